// The status operation and the status condition in the headless stage: arithmetic with the
// status's range and width, percent modes, the death-check request, the report into the
// flow variables, system values with unlimited lives, and the conditions' right-hand sides.
#include "game/engine/status_ops.h"

#include <gtest/gtest.h>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/stage/conditions.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/condition.h"
#include "script/status_arith.h"
#include "support/report_log_fixture.h"

namespace {

// A status operation: left side `left` (0 status, 1 variable, 2 flow variable) with the
// given selectors, operator, a constant right side and the report flag on.
struct cOp {
  int left = 0, varKind = 0, number = 0, object = 0, status = 0, flowVar = 0;
  int op = 0, constant = 0;
  int percent = 0, lifeMode = 0, invincibleOff = 0;
  int source = 0;
};

cFlowCmd StatusCmd(const cOp& o) {
  cFlowCmd c;
  c.m_cKind = kCmdStatus;
  c.m_vParam.assign(25, 0);
  c.m_vParam[0] = o.left;
  c.m_vParam[1] = o.varKind;
  c.m_vParam[2] = o.number;
  c.m_vParam[3] = o.object;
  c.m_vParam[4] = o.status;
  c.m_vParam[5] = o.flowVar;
  c.m_vParam[6] = o.op;
  c.m_vParam[7] = o.source;
  c.m_vParam[8] = o.constant;
  c.m_vParam[16] = o.percent;
  c.m_vParam[17] = o.lifeMode;
  c.m_vParam[19] = o.invincibleOff;
  c.m_vParam[24] = 1;
  return c;
}

class StatusOpsTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    savedLives_ = Progress.m_nLives;
    savedScore_ = Progress.m_nScore;
    savedVars_ = Progress.m_vnCommonVars;
    Progress.m_vnCommonVars.assign(10, 0);
    cEdStage s = MakeTestStage(30, 15);
    s.m_nHitLevel = 1;
    s.m_vChara[0].m_sCellX = 4;
    s.m_vChara[0].m_sCellY = 2;
    s.m_vChara[0].m_nHp = 100;
    cEdChara e = MakePlacedChara(10, 3, 1);
    e.m_nHp = 700000;
    e.m_cCharaId = 10;
    s.m_vChara.push_back(e);
    h_.Load(s);
    ASSERT_EQ(Charas.size(), 1u);
    player_ = &Players[0];
    enemy_ = &Charas.front();
    player_->SetTargetSlot(0, enemy_);
  }
  void TearDown() override {
    SystemData.m_bCompat818InfLives = 0;
    SystemData.m_bCompat980FlowVarRet = 0;
    Progress.m_nLives = savedLives_;
    Progress.m_nScore = savedScore_;
    Progress.m_vnCommonVars = savedVars_;
    ReportLogTest::TearDown();
  }

  // Runs `o` for the player with flow variables A and B (starting at -7 and -7).
  void Run(const cOp& o) {
    vars_[0] = vars_[1] = -7;
    RunStatusOp(*player_, StatusCmd(o), vars_);
  }

  cStageHarness h_;
  cChara* player_ = nullptr;
  cChara* enemy_ = nullptr;
  int32_t vars_[2] = {};
  int32_t savedLives_ = 0, savedScore_ = 0;
  cVector<int32_t> savedVars_;
};

TEST_F(StatusOpsTest, ArithmeticKeepsEachStatusInItsRangeAndWidth) {
  struct Case {
    const char* name;
    cOp op;
    int32_t start;   // the left side before
    int32_t expect;  // after
    int32_t b;       // flow variable B of the report
  };
  // Common variable 3.
  const Case cases[] = {
      {"product wraps, both positive: maximum", {1, 0, 3, 0, 0, 0, kStatusMul, 5000}, 500000,
       999999, 499999},
      {"product wraps, signs differ: minimum", {1, 0, 3, 0, 0, 0, kStatusMul, -5000}, 500000,
       -999999, -1499999},
      {"division by 0 leaves the value", {1, 0, 3, 0, 0, 0, kStatusDiv, 0}, 77, 77, 0},
      {"remainder by 0 leaves the value", {1, 0, 3, 0, 0, 0, kStatusRem, 0}, -77, -77, 0},
      {"50 percent of 3", {1, 0, 3, 0, 0, 0, kStatusPercent, 50}, 3, 2, -1},
      {"50 percent of -3", {1, 0, 3, 0, 0, 0, kStatusPercent, 50}, -3, -2, 1},
      {"percent flag: + 50 % of 40", {1, 0, 3, 0, 0, 0, kStatusAdd, 50, 1}, 40, 60, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Progress.m_vnCommonVars[3] = c.start;
    Run(c.op);
    EXPECT_EQ(Progress.m_vnCommonVars[3], c.expect);
    EXPECT_EQ(vars_[0], 1);
    EXPECT_EQ(vars_[1], c.b);
  }

  // One-byte status: 300 narrows to 44 before the addition, then the range 0 .. 99.
  const struct {
    int8_t id;
    int8_t expect;
  } ids[] = {{10, 54}, {60, 99}};
  for (const auto& c : ids) {
    enemy_->m_Data.m_cCharaId = c.id;
    Run({0, 0, 0, 1, 5, 0, kStatusAdd, 300});
    EXPECT_EQ(enemy_->m_Data.m_cCharaId, c.expect);
    EXPECT_EQ(vars_[1], c.expect - c.id);
  }
  // Two-byte status: the braking follows "止まりやすさ".
  enemy_->m_Data.m_sInertiaStop = 10;
  Run({0, 0, 0, 1, 15, 0, kStatusMul, 100});
  EXPECT_EQ(enemy_->m_Data.m_sInertiaStop, 200);
  EXPECT_DOUBLE_EQ(enemy_->m_dFriction, 2.0);
}

TEST_F(StatusOpsTest, HitPointsGoThroughTheCharacterAndRequestTheDeathCheck) {
  enemy_->m_nHP = 600000;
  Run({0, 0, 0, 1, 1, 0, kStatusMul, 2});
  EXPECT_EQ(vars_[0], 1);
  EXPECT_EQ(vars_[1], 399999);       // the operation's own limit
  EXPECT_EQ(enemy_->m_nHP, 700000);  // the character's maximum
  EXPECT_EQ(h_.m_Play.m_bHpChangedByCommand, 0);

  // Percent modes: of the maximum, of the current value.
  Run({0, 0, 0, 1, 1, 0, kStatusSub, 10, 0, 1});
  EXPECT_EQ(enemy_->m_nHP, 630000);
  Run({0, 0, 0, 1, 1, 0, kStatusSub, 10, 0, 2});
  EXPECT_EQ(enemy_->m_nHP, 567000);

  // "= 0" on a target requests the death check; on the running character it does not.
  Run({0, 0, 0, 1, 1, 0, kStatusSet, 0});
  EXPECT_EQ(enemy_->m_nHP, 0);
  EXPECT_EQ(h_.m_Play.m_bHpChangedByCommand, 1);
  h_.m_Play.m_bHpChangedByCommand = 0;
  Run({0, 0, 0, 0, 1, 0, kStatusSet, 0});
  EXPECT_EQ(player_->m_nHP, 0);
  EXPECT_EQ(h_.m_Play.m_bHpChangedByCommand, 0);

  // The maximum lowered below the HP takes the HP with it.
  player_->m_nHP = 100;
  Run({0, 0, 0, 0, 3, 0, kStatusSet, 40});
  EXPECT_EQ(player_->m_Data.m_nHp, 40);
  EXPECT_EQ(player_->m_nHP, 40);

  // An invincible target with "対象キャラ（左辺）が無敵なら無効" fails: A 2, B 0.
  enemy_->m_nHP = 5;
  enemy_->m_Data.m_cInvincible = 1;
  Run({0, 0, 0, 1, 1, 0, kStatusAdd, 1, 0, 0, 1});
  EXPECT_EQ(enemy_->m_nHP, 5);
  EXPECT_EQ(vars_[0], 2);
  EXPECT_EQ(vars_[1], 0);
  // An empty target slot fails the same way.
  Run({0, 0, 0, 2, 1, 0, kStatusAdd, 1});
  EXPECT_EQ(vars_[0], 2);
  EXPECT_EQ(vars_[1], 0);
}

TEST_F(StatusOpsTest, FlowVariablesAndTheReportOrder) {
  // Flow variable A as the target: the report writes A first, so B = 1 - old.
  vars_[0] = 5;
  vars_[1] = 0;
  RunStatusOp(*player_, StatusCmd({2, 0, 0, 0, 0, 1, kStatusAdd, 3}), vars_);
  EXPECT_EQ(vars_[0], 1);
  EXPECT_EQ(vars_[1], -4);
  // With the older rule B is computed first.
  SystemData.m_bCompat980FlowVarRet = 1;
  vars_[0] = 5;
  RunStatusOp(*player_, StatusCmd({2, 0, 0, 0, 0, 1, kStatusAdd, 3}), vars_);
  EXPECT_EQ(vars_[0], 1);
  EXPECT_EQ(vars_[1], 3);
  SystemData.m_bCompat980FlowVarRet = 0;

  // Outside a flow the operation on a flow variable and a flow-variable source fail quietly.
  Progress.m_vnCommonVars[2] = 9;
  RunStatusOp(*player_, StatusCmd({2, 0, 0, 0, 0, 1, kStatusAdd, 3}), nullptr);
  cOp fromB{1, 0, 2, 0, 0, 0, kStatusSet, 0};
  fromB.source = 4;
  cFlowCmd cmd = StatusCmd(fromB);
  cmd.m_vParam[15] = 2;
  RunStatusOp(*player_, cmd, nullptr);
  EXPECT_EQ(Progress.m_vnCommonVars[2], 9);
  vars_[1] = 123;
  RunStatusOp(*player_, cmd, vars_);
  EXPECT_EQ(Progress.m_vnCommonVars[2], 123);
}

TEST_F(StatusOpsTest, SystemValuesAndUnlimitedLives) {
  Progress.m_nScore = 999000;
  Run({0, 0, 0, 5, 3, 0, kStatusAdd, 5000});
  EXPECT_EQ(Progress.m_nScore, 999999);
  EXPECT_EQ(vars_[1], 999);

  // Lives as a source: 100 when unlimited, 0 with the older rule; changing them fails.
  Progress.m_nLives = 999999;
  cOp fromLives{1, 0, 1, 0, 0, 0, kStatusSet, 0};
  fromLives.source = 2;
  cFlowCmd cmd = StatusCmd(fromLives);
  cmd.m_vParam[13] = 5;
  cmd.m_vParam[14] = 4;
  RunStatusOp(*player_, cmd, vars_);
  EXPECT_EQ(Progress.m_vnCommonVars[1], 100);
  SystemData.m_bCompat818InfLives = 1;
  RunStatusOp(*player_, cmd, vars_);
  EXPECT_EQ(Progress.m_vnCommonVars[1], 0);
  Run({0, 0, 0, 5, 4, 0, kStatusAdd, 1});
  EXPECT_EQ(Progress.m_nLives, 999999);
  EXPECT_EQ(vars_[0], 2);
  EXPECT_EQ(vars_[1], 0);

  // The horizontal scroll speed re-arms the camera's automatic scroll.
  PlayStage.m_nScrollKindX = 1;
  Run({0, 0, 0, 5, 1, 0, kStatusSet, 900});
  EXPECT_EQ(PlayStage.m_nAutoScrollX, 480);
  EXPECT_DOUBLE_EQ(h_.m_Play.m_Cam.x.m_dAutoSpeed, 48.0 / PlayStage.m_nSubSteps);
}

TEST_F(StatusOpsTest, ConditionsCompareWithTheirRightHandSide) {
  struct Case {
    const char* name;
    int opt1, subject, item, compare, percent;
    int32_t value;
    bool expect;
  };
  enemy_->m_Data.m_nHp = 300;
  enemy_->m_Data.m_cCharaId = 44;
  Progress.m_vnCommonVars[4] = 12;
  const Case cases[] = {
      {"HP 150 >= 50 % of 300", 0, 1, 1, kCompareAtLeast, 1, 50, true},
      {"HP 149 >= 50 % of 300", 0, 1, 1, kCompareAtLeast, 1, 50, false},
      {"ID 44 = 300 narrowed", 0, 1, 5, kCompareEqual, 0, 300, true},
      {"12 a multiple of 0", 1, 0, 0, kCompareMultiple, 0, 0, true},
      {"12 not a multiple of 0", 1, 0, 0, kCompareNotMultiple, 0, 0, false},
      {"12 a multiple of -4", 1, 0, 0, kCompareMultiple, 0, -4, true},
      {"empty slot", 0, 2, 1, kCompareAtLeast, 0, 0, false},
  };
  int hp = 150;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enemy_->m_nHP = hp--;
    cCond cond;
    cond.m_cKind = kCondStatus;
    cond.m_cOpt1 = static_cast<int8_t>(c.opt1);
    cond.m_cSubject = static_cast<int8_t>(c.subject);
    cond.m_cItem = static_cast<int8_t>(c.item);
    cond.m_sVar = 4;
    cond.m_cCompare = static_cast<int8_t>(c.compare);
    cond.m_cPercent = static_cast<int8_t>(c.percent);
    cond.m_nValue = c.value;
    EXPECT_EQ(EvalStatusCond(cond, *player_, vars_), c.expect);
  }

  // A flow variable outside a flow is false; inside it compares.
  cCond flow;
  flow.m_cKind = kCondStatus;
  flow.m_cOpt1 = 2;
  flow.m_cFlowVar = 2;
  flow.m_cCompare = kCompareEqual;
  flow.m_nValue = 8;
  vars_[1] = 8;
  EXPECT_FALSE(EvalStatusCond(flow, *player_, nullptr));
  EXPECT_TRUE(EvalStatusCond(flow, *player_, vars_));
  // A right-hand variable: the stored condition keeps its own constant.
  flow.m_cRightKind = 3;
  flow.m_cRightVarType = 0;
  flow.m_sRightVar = 4;
  vars_[1] = 12;
  EXPECT_TRUE(EvalStatusCond(flow, *player_, vars_));
  EXPECT_EQ(flow.m_nValue, 8);
}

TEST_F(StatusOpsTest, HandlerAndConditionTestAreInstalled) {
  ASSERT_NE(CmdHandlerTable[kCmdStatus], nullptr);
  cFlowCmd cmd = StatusCmd({1, 0, 5, 0, 0, 0, kStatusSet, 31});
  cRunCmd state;
  state.m_lpCmd = &cmd;
  cEvalContext& ctx = EvalContext();
  ctx.m_lpResult = vars_;
  CmdHandlerTable[kCmdStatus](*player_, state);
  ctx = cEvalContext();
  EXPECT_EQ(Progress.m_vnCommonVars[5], 31);
  EXPECT_EQ(vars_[0], 1);

  // The condition lists reach the status condition through the engine's test.
  cCond cond;
  cond.m_cKind = kCondStatus;
  cond.m_cOpt1 = 1;
  cond.m_sVar = 5;
  cond.m_cCompare = kCompareEqual;
  cond.m_nValue = 31;
  EXPECT_NE(CheckCond(cond, player_, nullptr), 0);
  cond.m_nValue = 30;
  EXPECT_EQ(CheckCond(cond, player_, nullptr), 0);
}

}  // namespace
