// Evaluation of code-execution expressions in the editor's check and in the game.
#include "script/expression.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/msgbox_layer.h"
#include "support/expression_reference.h"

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
    EXPECT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.messages, std::vector<std::string>{}) << c.text;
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
    EXPECT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.messages, std::vector<std::string>{}) << c.text;
    EXPECT_EQ(stage.common[1], c.c1) << c.text;
    EXPECT_EQ(stage.hp, c.hp) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
  }
  // An operator as the left side of "=" has no target; one at either end has no operand.
  // The check refuses both, and the game fails the text with the same message, in an error
  // box, keeping what was assigned before.
  struct Refused {
    const char* text;
    const char* message;
    int32_t c1;  // C1 starts at 9
  };
  const Refused refused[] = {
      {"C1 = = = 5", "代入先が不正です！", 0},  // C1 took the second "=" (0) first
      {"C1 = 5 *", "演算子 \"*\" の使い方が不正です！", 9},
      {"hp =", "演算子 \"=\" の使い方が不正です！", 9},
      {"= 5", "演算子 \"=\" の使い方が不正です！", 9},
      {"C1 = 2 + 3 -", "演算子 \"-\" の使い方が不正です！", 9},
      {"(C1 = 4) + 1 *", "演算子 \"*\" の使い方が不正です！", 4},
  };
  for (const Refused& r : refused) {
    MessageBoxTestMode();
    EXPECT_EQ(CheckExpression(r.text, false), 0) << r.text;
    std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << r.text;
    EXPECT_EQ(boxes[0].text, r.message) << r.text;
    for (bool oldOrder : {false, true}) {
      cFakeStage stage;
      stage.common[1] = 9;
      EXPECT_FALSE(RunExpression(r.text, stage, oldOrder)) << r.text;
      boxes = TakeRecordedMessageBoxes();
      ASSERT_EQ(boxes.size(), 1u) << r.text;
      EXPECT_EQ(boxes[0].text, r.message) << r.text;
      EXPECT_EQ(boxes[0].caption, "エラー");
      EXPECT_EQ(stage.common[1], r.c1) << r.text;
      EXPECT_EQ(stage.hp, 50) << r.text;
    }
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

// In the game a group or a function's argument that fails counts as 0 and the text goes on;
// the evaluation still fails. A failure outside the groups ends the text.
TEST(Expression, GameGoesOnAfterAFailingGroupOrArgument) {
  const std::string div = "0除算が行われました！";
  const std::string randArgs = "関数 rand の引数が不正です！";
  struct Case {
    const char* text;
    std::vector<std::string> messages;
    int32_t c1, c2;  // both start at 9
    std::vector<std::pair<int32_t, int32_t>> draws;
  };
  const Case cases[] = {
      {"C1 = 5 / 0", {div + "(C1 = 5 / 0)"}, 9, 9, {}},
      {"C1 = (5 / 0)", {div + "(5 / 0)"}, 0, 9, {}},
      {"C1 = ((5 / 0) + 3) * 2", {div + "(5 / 0)"}, 6, 9, {}},
      {"C1 = (((C2 = 4) % 0) + 1)", {div + "(4 % 0)"}, 1, 4, {}},
      // The message shows the text after its groups and calls were replaced by their values.
      {"C1 = (2) + 7 / 0", {div + "(C1 = 2 + 7 / 0)"}, 9, 9, {}},
      {"C2 = ((2) + 7 / 0) + 1", {div + "(2 + 7 / 0)"}, 9, 1, {}},
      {"C1 = (rand(1,2) + C2 / 0)", {div + "(4 + C2 / 0)"}, 0, 9, {{1, 2}}},
      // A failing argument counts as 0; a wrong count fails the text holding the call.
      {"C1 = rand(5 / 0, 3)", {div + "(5 / 0)"}, 4, 9, {{0, 3}}},
      {"C1 = rand(1)", {randArgs}, 9, 9, {}},
      {"C1 = (rand(1)) + 2", {randArgs}, 2, 9, {}},
      {"C1 = (rand((1 / 0))) + (C2 = 3)", {div + "(1 / 0)", randArgs}, 3, 3, {}},
      // Silent failures stay silent inside a group.
      {"C1 = (tg.v1) + 3", {}, 3, 9, {}},
      {"C1 = (tg.v1 = 2) + (C2 = 5)", {}, 5, 5, {}},
      // An operator without an operand is reported in the game too.
      {"C1 = (+) + 2", {"演算子 \"+\" の使い方が不正です！"}, 2, 9, {}},
      // Several failures, each with its message, in order.
      {"C1 = (1 / 0) + (C2 = 2) + (3 % 0)", {div + "(1 / 0)", div + "(3 % 0)"}, 2, 2, {}},
      {"C1 = (5 = 1) + (x.hp) + (C2 = 7)",
       {"代入先が不正です！", "オブジェクト \"x.\" が認識できません！"}, 7, 7, {}},
      {"(C2 = (1 / 0) + 1) + (5 % 0)", {div + "(1 / 0)", div + "(5 % 0)"}, 9, 1, {}},
      {"C1 = (C2 = 6) + (1 + 2", {"\")\"が見つかりません！"}, 9, 6, {}},
  };
  for (const Case& c : cases) {
    cFakeStage stage;
    stage.common[1] = stage.common[2] = 9;
    stage.nextRandom = 4;
    ExprResult r = Game(c.text, stage);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.messages, c.messages) << c.text;
    EXPECT_EQ(stage.common[1], c.c1) << c.text;
    EXPECT_EQ(stage.common[2], c.c2) << c.text;
    EXPECT_EQ(stage.randomCalls, c.draws) << c.text;
  }

  // The game shows one box per message, in order; the editor's check stops at the first.
  MessageBoxTestMode();
  cFakeStage stage;
  EXPECT_FALSE(RunExpression("C1 = (1 / 0) + (C2 = 2) + (rand(1))", stage, false));
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, div + "(1 / 0)");
  EXPECT_EQ(boxes[1].text, randArgs);
  EXPECT_EQ(boxes[1].caption, "エラー");
  EXPECT_EQ(stage.common[1], 2);
  EXPECT_EQ(CheckExpression("C1 = (rand(1)) + (x.hp)", false), 0);
  boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, randArgs);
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

namespace {

// A host that logs every read, write and random draw, with values that depend on the slot
// and on what was written before, a missing fourth target and a narrowed HP maximum.
class cLoggingHost : public cExprHost {
 public:
  std::vector<std::string> log;
  std::map<std::string, int32_t> stored;
  int draws = 0;

  static std::string Key(const ExprSlot& s) {
    return std::to_string(s.kind) + (s.prefix ? std::string(1, s.prefix) : "") + ":" +
           std::to_string(s.index) + "@" + std::to_string(s.object);
  }
  bool Read(const ExprSlot& s, int32_t* value, int32_t* minimum, int32_t* maximum) override {
    const std::string key = Key(s);
    log.push_back("read " + key + " " + std::to_string(*minimum) + ".." + std::to_string(*maximum));
    if (s.object == kExprTg4) return false;
    if (s.kind == kExprStatus && s.index == 8) *maximum = 120;  // hp up to the maximum HP
    auto it = stored.find(key);
    *value = (it != stored.end()) ? it->second : static_cast<int32_t>(key.size() * 7 - 40);
    return true;
  }
  void Write(const ExprSlot& s, int32_t v) override {
    log.push_back("write " + Key(s) + " " + std::to_string(v));
    stored[Key(s)] = v;
  }
  int32_t Random(int32_t a, int32_t b) override {
    log.push_back("random " + std::to_string(a) + " " + std::to_string(b));
    return (++draws % 2) ? a - 1 : b * 3;
  }
};

struct Outcome {
  ExprResult result;
  std::vector<std::string> log;
};

Outcome RunParsed(const std::string& text, ExprMode mode, bool oldOrder) {
  cLoggingHost host;
  Outcome o{EvaluateExpression(text, host, mode, oldOrder), {}};
  o.log = host.log;
  return o;
}

Outcome RunReference(const std::string& text, ExprMode mode, bool oldOrder) {
  cLoggingHost host;
  Outcome o{expression_reference::Evaluate(text, host, mode, oldOrder), {}};
  o.log = host.log;
  return o;
}

// Counts of what the compared evaluations did, so that a test can show its texts reached
// every outcome.
struct Coverage {
  int ok = 0, failedWithMessage = 0, failedSilently = 0, wrote = 0, drew = 0;
  int severalMessages = 0;
};

// Evaluates a text in both modes and both operator orders, twice each (the second time from
// the cache), and compares everything with the text evaluator.
void ExpectSameAsReference(const std::string& text, Coverage* coverage) {
  for (ExprMode mode : {kExprCheck, kExprGame}) {
    for (bool oldOrder : {false, true}) {
      const Outcome expected = RunReference(text, mode, oldOrder);
      for (int pass = 0; pass < 2; ++pass) {
        const Outcome got = RunParsed(text, mode, oldOrder);
        const std::string where = "\"" + text + "\" mode " + std::to_string(mode) + " old " +
                                  std::to_string(oldOrder) + " pass " + std::to_string(pass);
        ASSERT_EQ(got.result.ok, expected.result.ok) << where;
        ASSERT_EQ(got.result.value, expected.result.value) << where;
        ASSERT_EQ(got.result.messages, expected.result.messages) << where;
        ASSERT_EQ(got.log, expected.log) << where;
      }
      if (expected.result.ok) ++coverage->ok;
      else if (!expected.result.messages.empty()) ++coverage->failedWithMessage;
      else ++coverage->failedSilently;
      if (expected.result.messages.size() > 1) ++coverage->severalMessages;
      for (const std::string& line : expected.log) {
        if (line.compare(0, 6, "write ") == 0) ++coverage->wrote;
        if (line.compare(0, 7, "random ") == 0) ++coverage->drew;
      }
    }
  }
}

}  // namespace

// Texts where stage 1's substitutions meet the words around them.
TEST(ExpressionParsed, SubstitutionsNextToTextMatchTheTextEvaluator) {
  const char* const texts[] = {
      "(2)5",         "(0 - 2)5",      "C1 = (1)x",     "rand(1,2)(3)",  "(1).hp",
      "(0 - 3).hp",   "tg. hp = 5",    "my. (1)",       "rand (1,2)",    "my.rand(1,2)",
      "my.(1)",       "a(b",           "a(1 + 2) + 3",  "C1 = rand(1,2)rand(3,4)",
      "(1)(2)",       "((1)(2))",      "rand(rand(1,2),(3))", "rand(,1,,2,)", "rand(1,2,3)",
      "C1 = (C1 = 4) + C1", "hp = (hp = 500) + hp", "C2 = (1 / 0) + rand(1,2)",
      "rand(1,2) a(", "(C1 = 3) x.hp", "(C1 = 3) 5 = 4", "C1 = 2 +", "tg4.hp = rand(1,2)",
      "my..hp",       "my.tg.hp = 3",  "x.",            ".",             "C1 = (",
      ")",            "(1))",          "  (  1  )  ",   "C1=(2)",        "fA = (3) * rB",
      "sys.score = 2147483648", "-(5)", "+(5) + 1",    "(2147483647)1", "(-2147483648)",
      "Cx = 5",       "S = 1",         "C1 = 1 = 2",    "= =",           "",
      "C1 = (5 / 0)", "C1 = (2) + (3) / 0", "rand(1 / 0,(2 % 0))", "(tg4.hp) + (C1 = 2)",
      "((1 / 0) / 0) + (rand(1))", "C1 = (x.hp) (y.hp)", "(1)(2 / 0)", "(1 / 0)(2)",
      "rand((0 - 1) / 0,(1)) % 0",
  };
  Coverage coverage;
  for (const char* text : texts) ExpectSameAsReference(text, &coverage);
  EXPECT_GT(coverage.ok, 0);
  EXPECT_GT(coverage.failedWithMessage, 0);
  EXPECT_GT(coverage.failedSilently, 0);
  EXPECT_GT(coverage.wrote, 0);
  EXPECT_GT(coverage.drew, 0);
  EXPECT_GT(coverage.severalMessages, 0);
}

// Random texts from fragments that reach every rule: words of every kind, objects (a missing
// target too), operators, groups, calls, stray parentheses, commas and periods.
TEST(ExpressionParsed, RandomTextsMatchTheTextEvaluator) {
  const char* const fragments[] = {
      "C1", "S12", "C", "Cq", "fA", "rB", "fB", "hp", "sp", "v3", "cid", "mark", "time",
      "score", "my.", "tg.", "tg4.", "pl.", "sys.", "xx.", "tg2.", ".", "12", "-3", "+4", "0",
      "2147483648", "-2147483648", "abc", "5x", "=", "=", "+", "-", "*", "/", "%", "(", ")",
      "rand(", "rand", ",", "(1)", "(C1 = 3)", "rand(1,5)", "rand(-2,2)", "(hp = 7)", "((",
      "))", "(0)", "(fA + 1)", "tg4.hp", "(tg4.v1)",
  };
  const size_t count = sizeof(fragments) / sizeof(fragments[0]);
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  Coverage coverage;
  for (int round = 0; round < 6000; ++round) {
    std::string text;
    const uint32_t length = 1 + next(12);
    for (uint32_t k = 0; k < length; ++k) {
      text += fragments[next(count)];
      if (next(4) != 0) text += ' ';
    }
    ExpectSameAsReference(text, &coverage);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // Each outcome came up often: the rounds did not all stop at the same early error.
  EXPECT_GT(coverage.ok, 2000);
  EXPECT_GT(coverage.failedWithMessage, 2000);
  EXPECT_GT(coverage.failedSilently, 500);
  EXPECT_GT(coverage.wrote, 500);
  EXPECT_GT(coverage.drew, 500);
  EXPECT_GT(coverage.severalMessages, 10);
}

TEST(ExpressionParsed, CacheIsBoundedAndEvictedTextsEvaluateAgain) {
  cLoggingHost host;
  for (size_t k = 0; k < kExprCacheCapacity + 100; ++k) {
    const std::string text = "C1 = " + std::to_string(k) + " + 1";
    ExprResult r = EvaluateExpression(text, host, kExprGame, false);
    ASSERT_TRUE(r.ok) << text;
    ASSERT_EQ(r.value, static_cast<int32_t>(k + 1)) << text;
  }
  EXPECT_EQ(CachedExpressionCount(), kExprCacheCapacity);
  // The first texts were dropped; they are parsed again with the same result.
  EXPECT_EQ(EvaluateExpression("C1 = 0 + 1", host, kExprGame, false).value, 1);
  EXPECT_EQ(CachedExpressionCount(), kExprCacheCapacity);

  // Long texts are kept only up to the characters the cache holds together.
  for (int k = 0; k < 400; ++k) {
    std::string text = "C1 = " + std::to_string(k);
    text += std::string(1000 - text.size(), ' ');
    ASSERT_EQ(EvaluateExpression(text, host, kExprGame, false).value, k);
  }
  EXPECT_LE(CachedExpressionCount() * 1000, kExprCacheCharacters);
  EXPECT_GT(CachedExpressionCount() * 1000, kExprCacheCharacters - 1000 * 16);

  // A text beyond the cached length is evaluated all the same and not kept.
  std::string longText = "C1 = 1";
  while (longText.size() <= kExprMaxCachedLength) longText += " + 1";
  Coverage coverage;
  ExpectSameAsReference(longText, &coverage);
  EXPECT_EQ(coverage.ok, 4);
  EXPECT_EQ(EvaluateExpression(longText, host, kExprGame, false).value,
            static_cast<int32_t>(1 + (longText.size() - 6) / 4));
}
