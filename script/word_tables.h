// Word tables of character variables, flow variables, operators, comparisons and outcomes.
// What the operator and comparison codes compute is the status arithmetic
// (script/status_arith.h), which every caller uses.
#pragma once

#include "model/word_table.h"

// Each table ends with one empty entry; the stored code is the index. Read them through
// WordAt/WordCount (model/word_table.h).
extern const char* const CharaVarNames[9];   // "1 キャラ変数-1" .. "8 キャラ変数-8"
extern const char* const FlowVarNames[3];    // "1 フロー変数A", "2 フロー変数B"
extern const char* const OperatorWords[8];   // "＝" .. "X ％"
extern const char* const CompareWords[9];    // "である" .. "の倍数でない"
extern const char* const OutcomeWords[3];    // "なら", "でないなら"
