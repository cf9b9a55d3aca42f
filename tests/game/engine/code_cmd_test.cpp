// The code-execution command in the headless stage: every kind of word with its range and
// width, the after-assignment actions, the failures with and without a message, the objects
// before a period, the gauges after a run and the older operator order.
#include "game/engine/code_cmd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/msgbox_layer.h"
#include "game/data/game_globals.h"
#include "game/data/records/progress.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/engine/movement.h"
#include "game/engine/positions.h"
#include "game/engine/status_ops.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "support/report_log_fixture.h"

namespace {

// Runs code texts against a loaded stage with one player and one enemy. Each test passes a text to
// RunCode, then checks its result (1 for success, 0 for failure), the fields it should have
// changed and the message boxes it left. Much of that state is global, so SetUp gives it known
// values and TearDown puts it back for the tests that follow.
class CodeCmdTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    MessageBoxTestMode();
    m_SavedProgress = Progress;
    // Makes C0 to C100 exist, all at 0, before a text stores into them.
    Progress.m_vnCommonVars.assign(101, 0);
    Progress.m_nScore = 0;
    Progress.m_nLives = 3;
    cEdStage s = MakeTestStage(40, 15);
    s.m_vChara[0].m_sCellX = 4;
    s.m_vChara[0].m_sCellY = 2;
    // These are the maximum points of the player; the present ones are set to 90 and 10 after
    // loading. The gap lets a test see both a rise and the stop at the maximum.
    s.m_vChara[0].m_nHp = 100;
    s.m_vChara[0].m_nSp = 20;
    s.m_vChara[0].m_cViewShape = 1;
    cEdChara e = MakePlacedChara(8, 2, 1);
    e.m_nHp = 50;
    e.m_cCharaId = 55;
    s.m_vChara.push_back(e);
    h.Load(s);
    // Enemy() takes the front of this list, which must not be empty.
    ASSERT_EQ(Charas.size(), 1u);
    Players[0].m_nHP = 90;
    Players[0].m_nSP = 10;
  }
  void TearDown() override {
    // A test may have put in its own position functions or none at all; without this the next test
    // would go through them.
    SetCodePositionAccess(EnginePositionAccess());
    SetSightMaskRebuild(nullptr);
    SystemData.m_bCompat751CodeExpr = 0;
    SystemData.m_bCompat818InfLives = 0;
    SystemData.m_bCompat890GiantWalkY = 0;
    // The context may still point at an array local to the test that has just ended, so the
    // pointer must not outlive it.
    EvalContext() = cEvalContext();
    Progress = m_SavedProgress;
    TakeRecordedMessageBoxes();
    MessageBoxTestMode();  // the test programs' own mode
    ReportLogTest::TearDown();
  }

  static cChara& Player() { return Players[0]; }
  static cChara& Enemy() { return Charas.front(); }
  // Taking the boxes also empties the record, so each call returns just those shown since the last
  // one. A test can therefore check its texts one by one.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& b : TakeRecordedMessageBoxes()) texts.push_back(b.text);
    return texts;
  }

  cProgress m_SavedProgress;
  cStageHarness h;
};

TEST_F(CodeCmdTest, WordsStoreWithinTheirRangesAndWidths) {
  struct Case {
    const char* text;
    // Called after the run, so that it sees the stored value and not the one from when the table
    // was built.
    std::function<int()> read;
    int expected;
  };
  cChara& p = Player();
  // The cases share one player and run in order: the first lifts hp from 90 to 100, so the second
  // already starts at the maximum. The id is cut to 8 bits before it is stored, 355 - 256 = 99.
  // Division and remainder round toward zero, so -7 / 2 is -3 and leaves -1.
  const Case cases[] = {
      {"hp = hp + 10", [&] { return p.m_nHP; }, 100},
      {"hp = hp + 50", [&] { return p.m_nHP; }, 100},  // never above the maximum
      {"hp = -5", [&] { return p.m_nHP; }, 0},
      {"sp = 30", [&] { return p.m_nSP; }, 20},
      {"mhp = 0", [&] { return p.m_Data.m_nHp; }, 1},
      {"cid = 55 + 300", [&] { return p.m_Data.m_cCharaId; }, 99},
      {"z = 9", [&] { return p.m_Data.m_cZ; }, 7},
      {"imp = -50", [&] { return p.m_Data.m_cBodyImpact; }, -20},
      {"impd = 30", [&] { return p.m_Data.m_cImpactResist; }, 20},
      {"mark = 500", [&] { return p.m_Data.m_sMarkNo; }, 119},
      {"power = 1234567", [&] { return p.m_Data.m_nBodyPower; }, 999999},
      {"def = -1", [&] { return p.m_Data.m_nDefence; }, 0},
      {"getsc = -5000000", [&] { return p.m_Data.m_nScore; }, -999999},
      {"v3 = 1000000", [&] { return p.m_vCharaVar[3]; }, 999999},
      {"v8 = -12", [&] { return p.m_vCharaVar[8]; }, -12},
      {"Score = 1", [&] { return h.m_Play.m_vStageVars[0]; }, 1},  // "S": stage variable 0
      {"S12 = 4", [&] { return h.m_Play.m_vStageVars[12]; }, 4},
      {"score = 1", [] { return Progress.m_nScore; }, 1},
      {"sys.score = 2000000", [] { return Progress.m_nScore; }, 999999},
      {"life = 200", [] { return Progress.m_nLives; }, 99},
      {"sys.time = 2000", [&] { return h.m_Play.m_nTimer; }, 999},
      {"C1 = 1 + 2 * 3", [] { return Progress.m_vnCommonVars[1]; }, 7},
      {"C1 = 10 - 2 - 3", [] { return Progress.m_vnCommonVars[1]; }, 5},
      {"C1 = -7 / 2", [] { return Progress.m_vnCommonVars[1]; }, -3},
      {"C1 = -7 % 2", [] { return Progress.m_vnCommonVars[1]; }, -1},
      {"C1 = 2 * (1 + 2)", [] { return Progress.m_vnCommonVars[1]; }, 6},
      {"C1 = (1 + 2) * 2", [] { return Progress.m_vnCommonVars[1]; }, 6},
      {"C1 = 2*(1+2)", [] { return Progress.m_vnCommonVars[1]; }, 2},  // one word
      {"C = 8", [] { return Progress.m_vnCommonVars[0]; }, 8},
      {"C2 = 1500000", [] { return Progress.m_vnCommonVars[2]; }, 999999},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunCode(c.text, p), 1) << c.text;
    EXPECT_EQ(c.read(), c.expected) << c.text;
  }
  // A value brought into its range is no failure and shows no message.
  EXPECT_TRUE(Boxes().empty());
  // The braking value follows "stop".
  EXPECT_EQ(RunCode("stop = 300", p), 1);
  EXPECT_EQ(p.m_Data.m_sInertiaStop, 200);
  // The friction comes from the limited 200, not from the 300 in the text.
  EXPECT_DOUBLE_EQ(p.m_dFriction, RealSetting(200));
  // Lowering the maximum limits the points.
  p.m_nHP = 90;
  // The table left the maximum at 1, and the direct write of 90 passes by the limits. The run must
  // bring the points down to the new maximum itself.
  EXPECT_EQ(RunCode("mhp = 40", p), 1);
  EXPECT_EQ(p.m_nHP, 40);
}

TEST_F(CodeCmdTest, TheCharacterIdPlus300Adds44) {
  cChara& e = Enemy();
  EXPECT_EQ(RunCode("cid = cid + 300", e), 1);
  EXPECT_EQ(e.m_Data.m_cCharaId, 55 + 44);
}

// C1 and C2 start at 9 and 4, and the values carry over from case to case. "C1 = C2 = 3" works
// from the left: C1 takes the 4 of C2, then the second "=" finds nothing it can store into. In the
// last case the group has already stored 7 when the dangling "-" fails.
TEST_F(CodeCmdTest, FailuresShowTheirMessageAndKeepEarlierAssignments) {
  cChara& p = Player();
  auto& c = Progress.m_vnCommonVars;
  c[1] = 9;
  c[2] = 4;
  struct Case {
    const char* text;
    std::vector<std::string> boxes;
    int c1;
  };
  const Case cases[] = {
      {"C1 = 5 / 0", {"0除算が行われました！(C1 = 5 / 0)"}, 9},
      {"C1 = C2 = 3", {"代入先が不正です！"}, 4},
      {"C1 = rand(1)", {"関数 rand の引数が不正です！"}, 4},
      {"C1 = (1 + 2", {"\")\"が見つかりません！"}, 4},
      {"foo.hp = 1", {"オブジェクト \"foo.\" が認識できません！"}, 4},
      {"C1 = 5 *", {"演算子 \"*\" の使い方が不正です！"}, 4},
      {"hp =", {"演算子 \"=\" の使い方が不正です！"}, 4},
      {"(C1 = 7) + 2 -", {"演算子 \"-\" の使い方が不正です！"}, 7},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(RunCode(k.text, p), 0) << k.text;
    EXPECT_EQ(Boxes(), k.boxes) << k.text;
    EXPECT_EQ(c[1], k.c1) << k.text;
  }
  // An empty text is a success that changes nothing.
  EXPECT_EQ(RunCode("", p), 1);
  // The bounds are given in falling order and must still yield 0 to 5, both ends included. One
  // draw would prove little, hence the repeats.
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(RunCode("C5 = rand(5,0)", p), 1);
    EXPECT_GE(c[5], 0);
    EXPECT_LE(c[5], 5);
  }
  EXPECT_TRUE(Boxes().empty());
}

// A group or a function's argument that fails counts as 0 and the rest of the text still
// runs; every failure shows its box, in order, and the command fails.
TEST_F(CodeCmdTest, AFailingGroupOrArgumentCountsAsZeroAndTheTextGoesOn) {
  cChara& e = Enemy();
  // Loading leaves the player in this slot; it has to be empty for "tg.hp" to fail.
  e.SetTargetSlot(0, nullptr);
  auto& c = Progress.m_vnCommonVars;
  const std::string div = "0除算が行われました！";
  const std::string randArgs = "関数 rand の引数が不正です！";
  struct Case {
    const char* text;
    std::vector<std::string> boxes;
    int c1, c2, hp;  // C1 and C2 start at 9, the enemy's hp at 50
  };
  // In the third case (5 / 0) counts as 0, so C1 becomes (0 + 3) * 2 = 6 although the command
  // fails. Without a group around it, as in the first case, the division stops the assignment and
  // C1 keeps 9. The message quotes the innermost group with its words already replaced, so hp
  // appears as 50.
  const Case cases[] = {
      {"C1 = 5 / 0", {div + "(C1 = 5 / 0)"}, 9, 9, 50},
      {"C1 = (5 / 0)", {div + "(5 / 0)"}, 0, 9, 50},
      {"C1 = ((5 / 0) + 3) * 2", {div + "(5 / 0)"}, 6, 9, 50},
      {"C2 = ((hp) + 7 % 0) + 1", {div + "(50 + 7 % 0)"}, 9, 1, 50},
      {"C1 = rand((7 % 0),0) + 5", {div + "(7 % 0)"}, 5, 9, 50},
      {"C1 = (rand(3)) + (C2 = 2)", {randArgs}, 2, 2, 50},
      {"C1 = (tg.hp) + (hp = 20)", {}, 20, 9, 20},  // an empty target slot stays silent
      {"C1 = (1 / 0) + (hp = 5) + (rand(1))", {div + "(1 / 0)", randArgs}, 5, 9, 5},
  };
  for (const Case& k : cases) {
    // Start values are set again for each case, so a 9 afterwards means that nothing was stored.
    c[1] = c[2] = 9;
    e.m_nHP = 50;
    EXPECT_EQ(RunCode(k.text, e), 0) << k.text;
    EXPECT_EQ(Boxes(), k.boxes) << k.text;
    EXPECT_EQ(c[1], k.c1) << k.text;
    EXPECT_EQ(c[2], k.c2) << k.text;
    EXPECT_EQ(e.m_nHP, k.hp) << k.text;
  }
}

TEST_F(CodeCmdTest, TargetsFailSilentlyWhenEmptyAndAnotherCharactersDeathIsChecked) {
  cChara& e = Enemy();
  cChara& p = Player();
  // "tg" goes through slot 0, so the checks below on the player's points depend on this.
  ASSERT_EQ(e.TargetSlot(0), &p);
  // The runner's own hit points at 0 request nothing; another character's do.
  h.m_Play.m_bHpChangedByCommand = 0;
  EXPECT_EQ(RunCode("hp = 0", e), 1);
  EXPECT_EQ(h.m_Play.m_bHpChangedByCommand, 0);
  EXPECT_EQ(RunCode("tg.hp = 0", e), 1);
  EXPECT_EQ(p.m_nHP, 0);
  EXPECT_EQ(h.m_Play.m_bHpChangedByCommand, 1);
  h.m_Play.m_bHpChangedByCommand = 0;
  p.m_nHP = 90;
  e.SetTargetSlot(0, nullptr);
  // Writing and reading through an empty slot both fail, and the read leaves C1 at 0.
  for (const char* text : {"tg.hp = 0", "tg1.hp = 0", "tg4.v1 = 3", "C1 = tg2.hp"}) {
    EXPECT_EQ(RunCode(text, e), 0) << text;
  }
  EXPECT_EQ(p.m_nHP, 90);
  EXPECT_EQ(Progress.m_vnCommonVars[1], 0);
  EXPECT_EQ(h.m_Play.m_bHpChangedByCommand, 0);
  // "pl" names the first player; a character status after "sys." names nobody.
  EXPECT_EQ(RunCode("pl.v2 = 6", e), 1);
  EXPECT_EQ(p.m_vCharaVar[2], 6);
  EXPECT_EQ(RunCode("sys.hp = 1", e), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(CodeCmdTest, AnEmptyPlayerListIsReportedNotRead) {
  cChara& e = Enemy();
  cGameVector<cCharaPlayer> keep;
  // Swapping hands over the storage without moving the elements, so pointers to the player, such
  // as the enemy's target, stay valid.
  keep.swap(Players);  // the elements keep their places
  const int result = RunCode("pl.hp = 5", e);
  // Put back before any check, since the checks and later code use Players[0].
  keep.swap(Players);
  EXPECT_EQ(result, 1);  // the spare element takes the write
  EXPECT_EQ(Players[0].m_nHP, 90);
  EXPECT_EQ(g_bFatal, 1);
  ASSERT_FALSE(LogLines().empty());
  EXPECT_NE(LogLines().back().find("err V[0] ( 0 ,"), std::string::npos);
}

TEST_F(CodeCmdTest, LivesUnlimitedStayUnlimited) {
  cChara& p = Player();
  Progress.m_nLives = kInfiniteLives;
  EXPECT_EQ(RunCode("C1 = life", p), 1);
  // Unlimited lives read as 100, one above the highest count that can be stored, 99. Under the
  // older switch they read as 0.
  EXPECT_EQ(Progress.m_vnCommonVars[1], 100);
  // The write reports success but has no effect.
  EXPECT_EQ(RunCode("sys.life = 5", p), 1);
  EXPECT_EQ(Progress.m_nLives, kInfiniteLives);
  SystemData.m_bCompat818InfLives = 1;
  EXPECT_EQ(RunCode("C1 = life", p), 1);
  EXPECT_EQ(Progress.m_vnCommonVars[1], 0);
}

TEST_F(CodeCmdTest, FlowVariablesNeedARunningFlowOrItem) {
  cChara& p = Player();
  EXPECT_EQ(RunCode("fA = 3", p), 0);
  EXPECT_TRUE(Boxes().empty());
  int32_t vars[2] = {0, 0};
  EvalContext().m_lpResult = vars;
  EXPECT_EQ(RunCode("fA = 3", p), 1);
  // Both prefixes reach the same array: rA and fA each read the 3 stored above, and rB becomes 6.
  EXPECT_EQ(RunCode("rB = rA + fA", p), 1);
  EXPECT_EQ(vars[0], 3);
  EXPECT_EQ(vars[1], 6);
}

TEST_F(CodeCmdTest, GaugesShowAChangeOfPointsWhoseMaximumStayed) {
  cChara& p = Player();
  struct Case {
    const char* text;
    int hpGauge, spGauge;
  };
  // The points carry over: 90 falls to 80, and the maximum of 50 then pulls them to 50. In the
  // fifth case hp is assigned 10 directly, yet no gauge appears because the same run changes the
  // maximum to 60.
  const Case cases[] = {
      {"hp = hp - 10", 1, 0},
      {"sp = sp + 5", 0, 1},
      {"mhp = 50", 0, 0},       // the points fell with the maximum
      {"hp = hp", 0, 0},        // no change
      {"mhp = 60 + 0 * (hp = 10)", 0, 0},
      {"C1 = (hp = 20) + (1 / 0)", 0, 0},  // the run failed: no gauge
  };
  for (const Case& c : cases) {
    // Fresh gauges for each case, as frames left from an earlier one would look like a new
    // display.
    p.m_HPGauge = cGauge();
    p.m_SPGauge = cGauge();
    RunCode(c.text, p);
    EXPECT_EQ(p.m_HPGauge.m_nFrames > 0, c.hpGauge != 0) << c.text;
    EXPECT_EQ(p.m_SPGauge.m_nFrames > 0, c.spGauge != 0) << c.text;
  }
}

TEST_F(CodeCmdTest, OlderOperatorOrderStoresTheLeftmostOperation) {
  cChara& p = Player();
  EXPECT_EQ(RunCode("C1 = 1 + 2 + 3", p), 1);
  EXPECT_EQ(Progress.m_vnCommonVars[1], 6);
  // With the switch on, just 1 + 2 reaches C1 and the last + 3 is lost to it.
  SystemData.m_bCompat751CodeExpr = 1;
  EXPECT_EQ(RunCode("C1 = 1 + 2 + 3", p), 1);
  EXPECT_EQ(Progress.m_vnCommonVars[1], 3);
}

// The hooks below capture nothing, so what they record has to live outside the tests.
int RebuiltSight = 0;
struct cPositionLog {
  static inline std::vector<std::vector<int>> calls;
};

TEST_F(CodeCmdTest, SightOfThePlayerRebuildsItsMask) {
  RebuiltSight = 0;
  SetSightMaskRebuild([](cChara&) { ++RebuiltSight; });
  EXPECT_EQ(RunCode("sight = 50", Player()), 1);
  EXPECT_EQ(Player().m_Data.m_cViewRange, 40);
  EXPECT_EQ(Player().m_nSightRadius, 40 * 16);
  EXPECT_EQ(RebuiltSight, 1);
  // For a character other than the player the range is stored, but neither the radius nor the mask
  // follows.
  const int radius = Enemy().m_nSightRadius;
  EXPECT_EQ(RunCode("sight = 5", Enemy()), 1);
  EXPECT_EQ(Enemy().m_Data.m_cViewRange, 5);
  EXPECT_EQ(Enemy().m_nSightRadius, radius);
  EXPECT_EQ(RebuiltSight, 1);
}

TEST_F(CodeCmdTest, PositionWordsGoThroughThePositionCode) {
  cChara& e = Enemy();
  SetCodePositionAccess(cCodePositionAccess());
  EXPECT_EQ(RunCode("C1 = x_abs", e), 0);  // nothing installed: fails like an empty target
  EXPECT_TRUE(Boxes().empty());
  cPositionLog::calls.clear();
  cCodePositionAccess a;
  // The results encode the arguments: 102 means x was asked for with frame 2, and 210 means y with
  // frame 1 and option 0.
  a.getX = [](int* out, cChara*, int frame, cChara*) {
    *out = 100 + frame;
    return 1;
  };
  a.getY = [](int* out, cChara*, int frame, int option, cChara*) {
    *out = 200 + frame * 10 + option;
    return 1;
  };
  a.warpX = [](int value, cChara*, int frame) {
    cPositionLog::calls.push_back({0, value, frame, -1});
    return 1;
  };
  a.warpY = [](int value, cChara*, int frame, int option) {
    cPositionLog::calls.push_back({1, value, frame, option});
    return 1;
  };
  SetCodePositionAccess(a);
  EXPECT_EQ(RunCode("C1 = x_scr", e), 1);
  EXPECT_EQ(Progress.m_vnCommonVars[1], 102);
  EXPECT_EQ(RunCode("C1 = y_abs", e), 1);
  EXPECT_EQ(Progress.m_vnCommonVars[1], 210);
  EXPECT_EQ(RunCode("x_rel = 20000", e), 1);
  EXPECT_EQ(RunCode("y_scr = -20000", e), 1);
  SystemData.m_bCompat890GiantWalkY = 1;
  EXPECT_EQ(RunCode("y_abs = 7", e), 1);
  // Each entry holds the axis (0 for x, 1 for y), value, frame and option, with -1 where x has no
  // option. The values 20000 and -20000 arrive limited to 16384 and -16384. The last write, made
  // with the switch on, passes option 0.
  const std::vector<std::vector<int>> expected = {
      {0, 16384, 0, -1}, {1, -16384, 2, 2}, {1, 7, 1, 0}};
  EXPECT_EQ(cPositionLog::calls, expected);
}

TEST_F(CodeCmdTest, PositionWordsReadTheEnginesPositions) {
  // Without a test hook the words read through the engine's position code.
  cChara& p = Player();
  EXPECT_EQ(RunCode("C1 = x_rel", p), 1);
  EXPECT_EQ(Progress.m_vnCommonVars[1], 0);
  int32_t x = 0, y = 0;
  ASSERT_EQ(GetCenterX(&x, &p, 1, &p), 1);
  ASSERT_EQ(GetCenterY(&y, &p, 1, 0, &p), 1);
  // A position of 0 could not be told from a variable that was never written.
  ASSERT_NE(x, 0);
  EXPECT_EQ(RunCode("C2 = x_abs", p), 1);
  EXPECT_EQ(RunCode("C3 = y_abs", p), 1);
  EXPECT_EQ(Progress.m_vnCommonVars[2], x);
  EXPECT_EQ(Progress.m_vnCommonVars[3], y);
}

TEST_F(CodeCmdTest, TheCommandRunsThroughTheHandlerTable) {
  cFlowCmd cmd;
  cmd.m_cKind = kCmdCode;
  cmd.m_strText = "C4 = 12 + v1";
  Player().m_vCharaVar[1] = 30;
  cRunCmd state;
  // The state points at the command, so a later change of its text is what the next call runs.
  state.m_lpCmd = &cmd;
  ASSERT_NE(CmdHandlerTable[kCmdCode], nullptr);
  CmdHandlerTable[kCmdCode](Player(), state);
  EXPECT_EQ(Progress.m_vnCommonVars[4], 42);
  EXPECT_EQ(cmd.m_strText, "C4 = 12 + v1");
  // Automatic scroll speed: stored within its range and set again on the camera.
  cmd.m_strText = "scrlx = 600";
  CmdHandlerTable[kCmdCode](Player(), state);
  EXPECT_EQ(PlayStage.m_nAutoScrollX, 480);
  // Works on a copy of the camera's axis, so the expected speed is computed by the same function
  // without touching the stage.
  cScrollAxis expected = h.m_Play.m_Cam.x;
  expected.SetAutoScroll(PlayStage.m_nScrollKindX, 480, PlayStage.m_nSubSteps);
  EXPECT_EQ(h.m_Play.m_Cam.x.m_dAutoSpeed, expected.m_dAutoSpeed);
  // An operator without an operand fails the command with its message in an error box.
  TakeRecordedMessageBoxes();
  cmd.m_strText = "C4 = 12 +";
  CmdHandlerTable[kCmdCode](Player(), state);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"演算子 \"+\" の使い方が不正です！"});
  // The addition lacks its operand, so nothing is stored and the earlier 42 remains.
  EXPECT_EQ(Progress.m_vnCommonVars[4], 42);
}

}  // namespace
