// The condition summary text: every kind's reading, both subject wordings and damaged codes.
#include <gtest/gtest.h>

#include <string>

#include "editor/datadoc/cond_text.h"
#include "model/command_kinds.h"

namespace {

// A wording with fixed names: common variable 3 is カギ, stage variable 7 is 扉.
class TestWording : public cCondWording {
 public:
  // `chara` picks the subject wording: with true, subject 0 of a status condition reads 自分, with
  // false 主人公.
  explicit TestWording(bool chara) : chara_(chara) {}
  bool CharaContext() const override { return chara_; }
  bool FlowContext() const override { return false; }
  // Only one number has a name in each table, so a lookup in the wrong table shows up as a missing
  // name.
  std::string CommonVarName(int n) const override { return n == 3 ? "カギ" : ""; }
  std::string StageVarName(int n) const override { return n == 7 ? "扉" : ""; }

 private:
  bool chara_;
};

// Fields other than the kind keep the defaults of cCond, and the cases rely on that: those that
// leave m_cCompare alone expect the ending である.
cCond Make(int kind) {
  cCond c;
  c.m_cKind = int8_t(kind);
  return c;
}

struct TextCase {
  const char* name;
  cCond cond;
  bool chara;
  const char* expected;
};

// One `c` is reused throughout. Where it is not made afresh with Make, the next case inherits
// every field of the one before.
std::vector<TextCase> Cases() {
  std::vector<TextCase> v;
  cCond c = Make(1);
  c.m_sVar = 3; c.m_nValue = 1; c.m_cCompare = 2;
  v.push_back({"common variable", c, true, "コモン変数条件 ： 「003 カギ」 が 1 以上"});
  c = Make(4);
  c.m_cOpt1 = 0; c.m_cSubject = 0; c.m_cItem = 1; c.m_cRightKind = 0; c.m_nValue = 50;
  c.m_cPercent = 1; c.m_cCompare = 3;
  v.push_back({"status HP percent", c, true, "ステータス条件 ： 自分 の HP が 50% 以下"});
  v.push_back({"status outside a character", c, false, "ステータス条件 ： 主人公 の HP が 50% 以下"});
  c = Make(7);
  // Subject 0 reads 主人公 here although the context is a character's; the status kind with the same
  // subject and context reads 自分.
  c.m_cSubject = 0; c.m_cDirection = 0; c.m_nValue = 5; c.m_cCompare = 0;
  v.push_back({"distance", c, true, "距離条件 ： 主人公 が 横 5 以内"});
  c = Make(2);
  c.m_sVar = 7; c.m_nValue = -4; c.m_cCompare = 7;
  v.push_back({"stage variable", c, false, "ステージ変数条件 ： 「007 扉」 が -4 の倍数でない"});
  c = Make(3);
  // The number is not padded, unlike the 003 of a common variable, and the name is built from the
  // number: 2 gives キャラ変数-2.
  c.m_sVar = 2; c.m_nValue = 9; c.m_cCompare = 1;
  v.push_back({"character variable", c, true, "キャラ変数条件 ： 「2 キャラ変数-2」が 9 でない"});
  c = Make(4);
  c.m_cSubject = 2; c.m_cItem = 6; c.m_cLeftCoord = 1; c.m_cRightKind = 1;
  c.m_nRandMin = -3; c.m_nRandMax = 8; c.m_cCompare = 4;
  v.push_back({"X with coordinate", c, true,
               "ステータス条件 ： ターゲット2 の X座標 (絶対座標) が -3～8 より上"});
  // Only the item changes, so m_cLeftCoord is still 1, yet no coordinate wording appears: item 8
  // ignores the field that item 6 shows.
  c.m_cItem = 8;
  v.push_back({"Z without coordinate", c, true,
               "ステータス条件 ： ターゲット2 の Z座標 が -3～8 より上"});
  c = Make(4);
  c.m_cSubject = 0; c.m_cItem = 0; c.m_sVar = 4; c.m_cRightKind = 2; c.m_cRightSubject = 5;
  c.m_cRightItem = 3;
  v.push_back({"chara variable against system", c, true,
               "ステータス条件 ： 自分 の 「4 キャラ変数-4」 が スコア である"});
  c = Make(4);
  // Each side picks its own table: type 0 with number 3 finds the common カギ, type 1 with number 7
  // the stage's 扉.
  c.m_cOpt1 = 1; c.m_cVarType = 0; c.m_sVar = 3; c.m_cRightKind = 3; c.m_cRightVarType = 1;
  c.m_sRightVar = 7; c.m_cCompare = 5;
  v.push_back({"variables both sides", c, true,
               "ステータス条件 ： 「003 カギ」が 「007 扉」 より下"});
  c = Make(4);
  c.m_cOpt1 = 2; c.m_cFlowVar = 2; c.m_cRightKind = 4; c.m_cRightFlowVar = 1;
  v.push_back({"flow variables", c, true,
               "ステータス条件 ： 「2 フロー変数B」 が 「1 フロー変数A」 である"});
  c = Make(4);
  c.m_cOpt1 = 0; c.m_cSubject = 5; c.m_cItem = 0; c.m_cRightKind = 2; c.m_cRightSubject = 1;
  c.m_cRightItem = 7; c.m_cRightCoord = 2;
  v.push_back({"system against Y", c, false,
               "ステータス条件 ： 時間 が ターゲット1 の Y座標 (画面座標) である"});
  c = Make(5);
  // Item 5 counts its values from 1, so 1 is its first word, しない. The next case keeps the value 1
  // and reads ON for item 1.
  c.m_cSubject = 0; c.m_cItem = 5; c.m_sVar = 1;
  v.push_back({"giant first value", c, true, "ステータス条件2 ： 自分 の 巨大化 が しない である"});
  c.m_cItem = 1;
  v.push_back({"transparent on", c, true, "ステータス条件2 ： 自分 の 透明 が ON である"});
  c = Make(5);
  // Subject 5 switches to the system's own items: item 1 is now 縦スクロール, where a character subject
  // gives 透明.
  c.m_cSubject = 5; c.m_cItem = 1; c.m_sVar = 1; c.m_cCompare = 1;
  v.push_back({"system state", c, true,
               "ステータス条件2 ： 縦スクロール が オートスクロール でない"});
  c = Make(6);
  c.m_cSubject = 0; c.m_cItem = 2; c.m_cCompare = 1;
  v.push_back({"fact chara", c, true,
               "ステータス条件3 ： 自分 が ブロックに乗っている(ブロックキャラも含む) でないなら"});
  v.push_back({"fact block", c, false,
               "ステータス条件3 ： 主人公 が ブロックに乗っている(ブロックキャラも含む) でないなら"});
  v.push_back({"kind 0", Make(0), true, ""});
  c = Make(1);
  // A comparison of 99 has no wording, so the text stops after the value and its space; the value
  // is the default 0.
  c.m_sVar = 3; c.m_cCompare = 99;
  v.push_back({"damaged comparison", c, true, "コモン変数条件 ： 「003 カギ」 が 0 "});
  c = Make(4);
  // Operand kinds of 9 add no text on either side, which leaves just the heading and the
  // comparison.
  c.m_cOpt1 = 9; c.m_cRightKind = 9;
  v.push_back({"damaged operand kinds", c, true, "ステータス条件 ： である"});
  v.push_back({"kind above 7", Make(12), true, ""});
  return v;
}

TEST(CondText, EveryKindReadsAsItsEditor) {
  // Builds the scroll state names before any text is made, since the system state case expects one
  // of them.
  BuildScrollStateTable();
  for (const TextCase& t : Cases()) {
    const TestWording w(t.chara);
    EXPECT_EQ(CondText(t.cond, &w), t.expected) << t.name;
  }
}

TEST(CondText, ListCallbackUsesTheInstalledWording) {
  cCond c = Make(6);
  // The old content shows that the callback replaces the text instead of adding to it. The row
  // numbers passed, 5 and 0, leave no trace in the result.
  std::string text = "old";
  SetCondWording(nullptr);
  GetCondText(&text, 5, &c);
  EXPECT_EQ(text, "ステータス条件3 ： 主人公 が 左向き なら");
  const TestWording chara(true);
  SetCondWording(&chara);
  GetCondText(&text, 0, &c);
  EXPECT_EQ(text, "ステータス条件3 ： 自分 が 左向き なら");
  // `chara` is a local object, so the global wording must let go of it before the test returns.
  SetCondWording(nullptr);
}

TEST(CondText, SubjectWordsFollowTheContext) {
  EXPECT_STREQ(CondSubjectName(0, true), "自分");
  EXPECT_STREQ(CondSubjectName(0, false), "主人公");
  EXPECT_STREQ(CondSubjectName(5, false), "システム");
  // Subjects run from 0 to 5; a number on either side of that gives an empty string, not a null
  // pointer.
  EXPECT_STREQ(CondSubjectName(6, true), "");
  EXPECT_STREQ(CondSubjectName(-1, true), "");
}

}  // namespace
