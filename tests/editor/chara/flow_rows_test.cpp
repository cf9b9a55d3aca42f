// Row texts of the flow page's lists.
#include <gtest/gtest.h>

#include <string>

#include "editor/chara/flow_rows.h"
#include "script/command_summary.h"

namespace {

// Builds a condition from the defaults. Each index in pressed becomes 1 and each in released
// becomes 2, so an index in both lists would end as 2. The int arguments are narrowed to 16 or 8
// bits.
cKeyCond Key(int lo, int hi, int open, int type, std::initializer_list<int> pressed,
             std::initializer_list<int> released = {}) {
  cKeyCond k;
  k.SetDefault();
  k.m_sPressMin = int16_t(lo);
  k.m_sPressMax = int16_t(hi);
  k.m_cPressOpen = int8_t(open);
  k.m_cKeyType = int8_t(type);
  for (int i : pressed) k.m_vKey.At(i) = 1;
  for (int i : released) k.m_vKey.At(i) = 2;
  return k;
}

// An open end replaces both numbers: 5 and 9 with open set read "1～∞", not "5～∞". The key type
// picks the separator: "+", "･" or "/".
TEST(FlowRows, KeyConditionRows) {
  struct Case {
    const char* name;
    cKeyCond key;
    const char* expected;
  } cases[] = {
      {"left and Z, all", Key(1, 10, 0, 0, {1, 11}), "1～10 ： ← + Z "},
      {"open end, no keys", Key(5, 9, 1, 0, {}), "1～∞ ： "},
      {"one or more", Key(2, 3, 0, 1, {0, 10, 18}), "2～3 ： 方n ･ アn ･ F "},
      {"only one", Key(1, 1, 1, 2, {5, 8}), "1～∞ ： ←↑ / →↓ "},
      {"released keys not shown", Key(1, 2, 0, 0, {9}, {12, 13}), "1～2 ： 方向 "},
      {"only released", Key(1, 2, 0, 0, {}, {4}), "1～2 ： "},
  };
  for (auto& c : cases) {
    // Starts with old text, so a row function that appended instead of replacing would fail.
    std::string text = "old";
    KeyCondRowText(&text, 0, &c.key);
    EXPECT_EQ(text, c.expected) << c.name;
  }
}

// Ids 1 and 26 give A and Z; group 0 gives "-" and group 2 gives "b".
TEST(FlowRows, FlowRowShowsCommandsGroupAndId) {
  cFlow f;
  f.m_cId = 1;
  f.m_cGroup = 0;
  f.m_vCmd.resize(3);
  std::string text;
  FlowRowText(&text, 0, &f);
  EXPECT_EQ(text, "×3 - A");
  f.m_cId = 26;
  f.m_cGroup = 2;
  f.m_vCmd.clear();
  FlowRowText(&text, 0, &f);
  EXPECT_EQ(text, "×0 b Z");
  f.m_cId = 40;  // damaged: no word
  FlowRowText(&text, 0, &f);
  EXPECT_EQ(text, "×0 b ");
}

TEST(FlowRows, CommandRowIsItsSummaryAndEmptyForKind0) {
  cFlowCmd cmd;
  std::string text = "old";
  FlowCmdRowText(&text, 0, &cmd);
  EXPECT_EQ(text, "");
  cmd.m_cKind = 1;
  FlowCmdRowText(&text, 0, &cmd);
  // The expected text comes from FormatCommand itself, so a reworded summary does not break this
  // test.
  std::string direct;
  FormatCommand(direct, cmd);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text, direct);
}

}  // namespace
