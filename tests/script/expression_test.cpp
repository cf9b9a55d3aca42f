// Evaluation of code-execution expressions in the editor's check and in the game.
#include "script/expression.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/msgbox_layer.h"

namespace {

// A stage with common variables, one character and an optional target.
class cFakeStage : public cExprHost {
 public:
  std::map<int, int32_t> common;
  int32_t hp = 50, maxHp = 100, flowA = 0;
  bool hasTarget = false;
  int32_t targetV1 = 0;
  int32_t nextRandom = 0;
  std::vector<std::pair<int32_t, int32_t>> randomCalls;

  bool Read(const ExprSlot& s, int32_t* value, int32_t* minimum, int32_t* maximum) override {
    switch (s.kind) {
      case kExprVariable: *value = common[s.index]; return true;
      case kExprFlowVariable: *value = flowA; return true;
      case kExprStatus:
        if (s.object != kExprMy && s.object != kExprPl) {
          if (!hasTarget) return false;
          *value = targetV1;
          return true;
        }
        if (s.index == 8) {  // hp
          *maximum = maxHp;
          *value = hp;
          return true;
        }
        *value = 0;
        return true;
      default: *value = 0; return true;
    }
  }
  int writes = 0;
  void Write(const ExprSlot& s, int32_t v) override {
    ++writes;
    if (s.kind == kExprVariable) common[s.index] = v;
    if (s.kind == kExprFlowVariable) flowA = v;
    if (s.kind == kExprStatus && s.index == 8) hp = v;
    if (s.kind == kExprStatus && s.object != kExprMy) targetV1 = v;
  }
  int32_t Random(int32_t a, int32_t b) override {
    randomCalls.push_back({a, b});
    return nextRandom;
  }
};

ExprResult Game(const std::string& text, cFakeStage& stage, bool oldOrder = false) {
  return EvaluateExpression(text, stage, kExprGame, oldOrder);
}

}  // namespace

TEST(Expression, AssignmentsAndOperatorOrder) {
  struct Case { const char* text; int32_t c1; bool oldOrder; };
  const Case cases[] = {
      {"C1 = 1 + 2 * 3", 7, false},
      {"C1 = 1 - 2 - 3", -4, false},       // left to right within a level
      {"C1 = (1 + 2) * 3", 9, false},
      {"C1 = ((2))", 2, false},
      {"C1 = 7 / 2", 3, false},
      {"C1 = -7 / 2", -3, false},          // toward zero
      {"C1 = -7 % 2", -1, false},          // sign of the left value
      {"C1 = 1 + 2 + 3", 6, false},
      {"C1 = 1 + 2 + 3", 3, true},         // the old order keeps the right operand
      {"C1 = 5000000", 999999, false},     // clamped to the variable's range
      {"C1 = -5000000", -999999, false},
      {"C1 = +5", 5, false},
  };
  for (const Case& c : cases) {
    cFakeStage stage;
    ExprResult r = Game(c.text, stage, c.oldOrder);
    EXPECT_TRUE(r.ok) << c.text << ": " << r.message;
    EXPECT_EQ(stage.common[1], c.c1) << c.text;
  }
}

TEST(Expression, ValuesAreReadWhenTheirTokenIsMade) {
  cFakeStage stage;
  stage.hp = 95;
  EXPECT_TRUE(Game("hp = hp + 10", stage).ok);
  EXPECT_EQ(stage.hp, 100);  // not beyond the maximum HP
  stage.hp = 20;
  EXPECT_TRUE(Game("hp = hp + 10", stage).ok);
  EXPECT_EQ(stage.hp, 30);
  EXPECT_TRUE(Game("hp = 0 - 5", stage).ok);
  EXPECT_EQ(stage.hp, 0);
}

TEST(Expression, RandomTakesTwoArgumentsInEitherOrder) {
  for (const char* text : {"C5 = rand(0,5)", "C5 = rand(5,0)", "C5 = rand( 0 , (2 + 3) )"}) {
    cFakeStage stage;
    stage.nextRandom = 4;
    ASSERT_TRUE(Game(text, stage).ok) << text;
    ASSERT_EQ(stage.randomCalls.size(), 1u) << text;
    int32_t lo = std::min(stage.randomCalls[0].first, stage.randomCalls[0].second);
    int32_t hi = std::max(stage.randomCalls[0].first, stage.randomCalls[0].second);
    EXPECT_EQ(lo, 0) << text;
    EXPECT_EQ(hi, 5) << text;
    EXPECT_EQ(stage.common[5], 4) << text;
  }
}

TEST(Expression, CheckMessages) {
  struct Case { const char* text; const char* message; };
  const Case cases[] = {
      {"C1 = rand(1)", "関数 rand の引数が不正です！"},
      {"C1 = rand()", "関数 rand の引数が不正です！"},
      {"C1 = rand(1,2,3)", "関数 rand の引数が不正です！"},
      {"C1 = rand(1,2", "\")\"が見つかりません！"},
      {"C1 = (1 + 2", "\")\"が見つかりません！"},
      {"5 = 3", "代入先が不正です！"},
      {"hp =", "演算子 \"=\" の使い方が不正です！"},
      {"= 5", "演算子 \"=\" の使い方が不正です！"},
      {"+ 3", "演算子 \"+\" の使い方が不正です！"},
      {"hp=5", "定数 \"hp=5\" が認識できません！"},
      {"x.hp = 5", "オブジェクト \"x.\" が認識できません！"},
      {"C1 = --5", "定数 \"--5\" が認識できません！"},
  };
  for (const Case& c : cases) {
    MessageBoxTestMode();
    EXPECT_EQ(CheckExpression(c.text, false), 0) << c.text;
    std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.text;
    EXPECT_EQ(boxes[0].text, c.message) << c.text;
    EXPECT_EQ(boxes[0].caption, "エラー");
  }
}

TEST(Expression, CheckAcceptsWhatOnlyTheGameCanJudge) {
  MessageBoxTestMode();
  for (const char* text : {"", "C1 = 10 / 0", "C1 = 5 % 0", "sys.hp = 5", "Cabc = 1",
                           "tg3.v1 = my.hp", "sys.time = tg1.v3", "-5", "+5", "fA = rB * 2"})
    EXPECT_EQ(CheckExpression(text, false), 1) << text;
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

// An operator next to another takes the other as an operand of value 0 and without a
// target: the check passes such texts and the game applies them as written.
TEST(Expression, OperatorBesideAnotherIsAnOperandOfValueZero) {
  struct Case { const char* text; int32_t c1; int32_t hp; int32_t value; };
  const Case cases[] = {
      {"C1 = = 5", 0, 50, 0},       // C1 takes the second "=" (0); 5 is left over
      {"hp = - 5", 9, 50, -5},      // "-" goes first: 0 - 5 stands beside hp, nothing assigned
      {"C1 = 2 * * 3", 0, 50, 0},   // 2 * 0, then assigned
      {"hp = + 7", 9, 50, 7},
  };
  for (const Case& c : cases) {
    MessageBoxTestMode();
    EXPECT_EQ(CheckExpression(c.text, false), 1) << c.text;
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty()) << c.text;
    cFakeStage stage;
    stage.common[1] = 9;
    ExprResult r = Game(c.text, stage);
    EXPECT_TRUE(r.ok) << c.text << ": " << r.message;
    EXPECT_EQ(stage.common[1], c.c1) << c.text;
    EXPECT_EQ(stage.hp, c.hp) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
  }
  // An operator as the left side of "=" has no target; one at either end has no operand.
  const char* const refused[][2] = {
      {"C1 = = = 5", "代入先が不正です！"},
      {"C1 = 5 *", "演算子 \"*\" の使い方が不正です！"},
  };
  for (const auto& r : refused) {
    MessageBoxTestMode();
    EXPECT_EQ(CheckExpression(r[0], false), 0) << r[0];
    std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << r[0];
    EXPECT_EQ(boxes[0].text, r[1]) << r[0];
  }
}

TEST(Expression, GameReportsDivisionByZeroWithTheWholeText) {
  MessageBoxTestMode();
  cFakeStage stage;
  stage.common[1] = 8;
  EXPECT_FALSE(RunExpression("C2 = 3 + C1 / 0", stage, false));
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "0除算が行われました！(C2 = 3 + C1 / 0)");
  EXPECT_EQ(stage.writes, 0);
}

TEST(Expression, GameFailsSilentlyForAMissingTargetAndReadsLeadingDigits) {
  MessageBoxTestMode();
  cFakeStage stage;
  EXPECT_FALSE(RunExpression("tg2.v1 = 5", stage, false));
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  stage.hasTarget = true;
  EXPECT_TRUE(RunExpression("tg2.v1 = 5", stage, false));
  EXPECT_EQ(stage.targetV1, 5);
  // An unknown constant counts as its leading digits in the game.
  EXPECT_TRUE(RunExpression("C1 = 12ab", stage, false));
  EXPECT_EQ(stage.common[1], 12);
  EXPECT_TRUE(RunExpression("C1 = ab", stage, false));
  EXPECT_EQ(stage.common[1], 0);
}

TEST(Expression, ArithmeticWrapsWithoutUndefinedBehaviour) {
  struct Case { const char* text; int32_t value; };
  const Case cases[] = {
      {"2147483647 + 1", INT32_MIN},
      {"-2147483648 - 1", INT32_MAX},
      {"65536 * 65536", 0},
      {"-2147483648 / -1", INT32_MIN},
      {"-2147483648 % -1", 0},
      {"99999999999", static_cast<int32_t>(99999999999LL & 0xFFFFFFFF)},
  };
  for (const Case& c : cases) {
    cFakeStage stage;
    ExprResult r = Game(c.text, stage);
    EXPECT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
  }
}

TEST(Expression, DeepNestingIsRefusedNotOverflowed) {
  std::string deep(5000, '(');
  deep += "1";
  deep += std::string(5000, ')');
  MessageBoxTestMode();
  EXPECT_EQ(CheckExpression(deep, false), 0);
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\")\"が見つかりません！");
  std::string ok(30, '(');
  ok += "2" + std::string(30, ')');
  cFakeStage stage;
  EXPECT_EQ(Game(ok, stage).value, 2);
}
