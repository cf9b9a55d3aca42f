// Word tables of variables, operators, comparisons and outcomes.
#include "script/word_tables.h"

// Constant word lists looked up by stored code. The operator and comparison words must stay in the
// order of StatusOp and StatusCompare, or a code would show another operation's word.
const char* const CharaVarNames[9] = {
    "1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3", "4 キャラ変数-4",
    "5 キャラ変数-5", "6 キャラ変数-6", "7 キャラ変数-7", "8 キャラ変数-8", "",
};

const char* const FlowVarNames[3] = {"1 フロー変数A", "2 フロー変数B", ""};

const char* const OperatorWords[8] = {"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％", ""};

const char* const CompareWords[9] = {
    "である", "でない", "以上", "以下", "より上", "より下", "の倍数である", "の倍数でない", "",
};

const char* const OutcomeWords[3] = {"なら", "でないなら", ""};
