// Word tables of variables, operators and comparisons, and what their codes compute.
#include "script/word_tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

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
  for (int n : {-1, 8, 9, 127, INT_MIN, INT_MAX}) {
    EXPECT_STREQ(WordAt(CompareWords, n), "") << n;
  }
  EXPECT_STREQ(WordAt(FlowVarNames, 2), "");
  EXPECT_STREQ(WordAt(nullptr, 3, 0), "");
  EXPECT_STREQ(WordAt(CharaVarNames, 8, 7), "8 キャラ変数-8");
  EXPECT_STREQ(WordAt(CharaVarNames, 8, 8), "");
}

TEST(WordTables, OperatorResults) {
  struct Case {
    const char* what;
    int code;
    int32_t v, x, min, max, expected;
  };
  const int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  const Case cases[] = {
      {"set", kOpSet, 7, -3, -10, 10, -3},
      {"set clamps", kOpSet, 7, 50, -10, 10, 10},
      {"add", kOpAdd, 7, 5, -100, 100, 12},
      {"add clamps", kOpAdd, 999999, 999999, -999999, 999999, 999999},
      {"add without overflow", kOpAdd, kMax, kMax, kMin, kMax, kMax},
      {"sub", kOpSub, 7, 10, -100, 100, -3},
      {"sub clamps to min", kOpSub, 0, 20, 0, 100, 0},
      {"mul", kOpMul, -6, 7, -100, 100, -42},
      {"mul 100000 x 100000 gives the maximum", kOpMul, 100000, 100000, -999999, 999999, 999999},
      {"mul wraps in 32 bits", kOpMul, 100000, 100000, kMin, kMax, 1410065408},
      {"mul same signs, negative product", kOpMul, 2, 1500000000, kMin, kMax, kMax},
      {"mul same negative signs", kOpMul, -2, -1500000000, kMin, kMax, kMax},
      {"mul signs differ, positive product", kOpMul, -2, 1500000000, kMin, kMax, kMin},
      {"mul by zero", kOpMul, -5, 0, -10, 10, 0},
      {"div toward zero", kOpDiv, -7, 2, -100, 100, -3},
      {"div by zero keeps", kOpDiv, 42, 0, -100, 100, 42},
      {"div of min by -1", kOpDiv, kMin, -1, kMin, kMax, kMax},
      {"mod keeps the sign of v", kOpMod, -7, 3, -100, 100, -1},
      {"mod by zero keeps", kOpMod, 42, 0, -100, 100, 42},
      {"mod of min by -1", kOpMod, kMin, -1, kMin, kMax, 0},
      {"percent 5 x 50", kOpPercent, 5, 50, -100, 100, 3},
      {"percent -5 x 50", kOpPercent, -5, 50, -100, 100, -3},
      {"percent rounds down below half", kOpPercent, 149, 1, -100, 100, 1},
      {"percent 200 of 50", kOpPercent, 200, 50, -1000, 1000, 100},
      {"unknown code keeps", 7, 42, 5, -100, 100, 42},
      {"negative code keeps", -1, 42, 5, -100, 100, 42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyOperator(c.code, c.v, c.x, c.min, c.max), c.expected) << c.what;
  }
}

TEST(WordTables, ComparisonResults) {
  struct Case {
    int code;
    int32_t v, a;
    bool holds;
  };
  const Case cases[] = {
      {kCmpEqual, 3, 3, true},          {kCmpEqual, 3, 4, false},
      {kCmpNotEqual, 3, 4, true},       {kCmpNotEqual, 3, 3, false},
      {kCmpAtLeast, 3, 3, true},        {kCmpAtLeast, 2, 3, false},
      {kCmpAtMost, 3, 3, true},         {kCmpAtMost, 4, 3, false},
      {kCmpAbove, 4, 3, true},          {kCmpAbove, 3, 3, false},
      {kCmpBelow, 2, 3, true},          {kCmpBelow, 3, 3, false},
      {kCmpMultiple, 12, 4, true},      {kCmpMultiple, 13, 4, false},
      {kCmpMultiple, -6, 3, true},      {kCmpMultiple, 123, 0, true},
      {kCmpMultiple, 0, 0, true},       {kCmpMultiple, 6, -3, true},
      {kCmpMultiple, INT32_MIN, 2, true},
      {kCmpNotMultiple, 13, 4, true},   {kCmpNotMultiple, 12, 4, false},
      {kCmpNotMultiple, 123, 0, false}, {kCmpNotMultiple, -7, 3, true},
      {8, 1, 1, false},                 {-1, 1, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareHolds(c.code, c.v, c.a), c.holds)
        << "code " << c.code << " v " << c.v << " a " << c.a;
  }
}
