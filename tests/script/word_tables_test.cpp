// Word tables of variables, operators, comparisons and outcomes.
#include "script/word_tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Compares each word table with a hand-written length and its first and last words, then probes
// lookups at and beyond the ends. The first test runs one set of checks over rows of TableCase and
// pins a few lengths and words directly; the second covers WordAt with positions outside a table
// and with no table.
struct TableCase {
  const char* name;
  const char* const* table;
  int declared;  // array length including the closing empty entry
  int count;     // WordCount
  const char* first;
  const char* last;
};

}  // namespace

TEST(WordTables, CountsEndsAndTerminators) {
  const TableCase cases[] = {
      {"CharaVarNames", CharaVarNames, 9, WordCount(CharaVarNames), "1 キャラ変数-1", "8 キャラ変数-8"},
      {"FlowVarNames", FlowVarNames, 3, WordCount(FlowVarNames), "1 フロー変数A", "2 フロー変数B"},
      {"OperatorWords", OperatorWords, 8, WordCount(OperatorWords), "＝", "X ％"},
      {"CompareWords", CompareWords, 9, WordCount(CompareWords), "である", "の倍数でない"},
      {"OutcomeWords", OutcomeWords, 3, WordCount(OutcomeWords), "なら", "でないなら"},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.count, c.declared - 1);
    EXPECT_STREQ(c.table[0], c.first);
    EXPECT_STREQ(c.table[c.count - 1], c.last);
    // The entry just past the counted words must be the empty terminator, and the loop below
    // proves that no earlier entry is empty.
    EXPECT_STREQ(c.table[c.count], "");
    for (int i = 0; i < c.count; ++i) EXPECT_NE(std::strlen(c.table[i]), 0u) << i;
  }
  EXPECT_EQ(WordCount(CharaVarNames), 8);
  EXPECT_EQ(WordCount(OperatorWords), 7);
  EXPECT_EQ(WordCount(CompareWords), 8);
  EXPECT_STREQ(OperatorWords[5], "÷ X の余り");
  EXPECT_STREQ(CompareWords[6], "の倍数である");
}

TEST(WordTables, LookupOutsideTableGivesEmptyText) {
  EXPECT_STREQ(WordAt(CompareWords, 3), "以下");
  // With 8 words, position 8 is the terminator itself and 9 lies past the array.
  for (int n : {-1, 8, 9, 127, INT_MIN, INT_MAX}) {
    EXPECT_STREQ(WordAt(CompareWords, n), "") << n;
  }
  EXPECT_STREQ(WordAt(FlowVarNames, 2), "");
  EXPECT_STREQ(WordAt(nullptr, 3, 0), "");
  // The count comes before the position here: 7 of 8 is the last word, 8 is one too far.
  EXPECT_STREQ(WordAt(CharaVarNames, 8, 7), "8 キャラ変数-8");
  EXPECT_STREQ(WordAt(CharaVarNames, 8, 8), "");
}
