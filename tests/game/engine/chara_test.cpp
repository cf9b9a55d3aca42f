// The run-time character: links in both directions through copies, moves and destruction,
// HP and SP, squeeze tests, landing and head bumps, and the flow engine's triggers and steps
// (exclusive groups, once per frame, target restore, death stops the step).
#include "game/engine/chara.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/engine/cmd_table_guard.h"
#include "game/engine/flow_engine.h"
#include "game/engine/movement.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_camera.h"
#include "model/database_global.h"
#include "script/param_table.h"
#include "support/report_log_fixture.h"

namespace {

std::string Ran;  // tags of the commands the test handler ran

int RecordingHandler(cChara&, cRunCmd& s) {
  Ran += static_cast<char>('A' + s.m_lpCmd->m_sSe);
  return 0;
}

// A kill handler: the character loses all its HP.
int KillHandler(cChara& c, cRunCmd&) {
  EXPECT_TRUE(c.AddHP(-1000000, true, false));
  return 0;
}

cFlowCmd Cmd(int kind, int tag, int time = 0) {
  cFlowCmd c;
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_sSe = static_cast<int16_t>(tag);
  c.m_sTime = static_cast<int16_t>(time);
  return c;
}

cFlow Flow(int timing, int group, const cVector<cFlowCmd>& cmds) {
  cFlow f;
  f.m_cTiming = static_cast<int8_t>(timing);
  f.m_cGroup = static_cast<int8_t>(group);
  f.m_vCmd = cmds;
  return f;
}

class CharaTest : public ::testing::Test {
 protected:
  cCmdTableGuard m_Tables;  // restores the registered handlers after each test
  void SetUp() override {
    m_nSavedLevel = PlayStage.m_nHitLevel;
    PlayStage.m_nHitLevel = 1;
    PlayStage.DeriveHitLevel();
    CmdHandlerTable[1] = RecordingHandler;
    CmdHandlerTable[2] = KillHandler;
    Ran.clear();
  }
  void TearDown() override {
    PlayStage.m_nHitLevel = m_nSavedLevel;
    PlayStage.DeriveHitLevel();
    SetFlowConditionCheck(nullptr);
    Players.clear();
    SystemData.m_bCompat911Crush = 0;
    SystemData.m_bCompat780HeadBump = 0;
    SetCharaTriggerHook(nullptr);
  }
  static void SetUpChara(cCharaCom& c, const cVector<cFlow>& flows, int hp = 10) {
    cEdChara data;
    data.m_vFlow = flows;
    data.m_nHp = hp;
    c.Setup(1, data, nullptr, 0, 0, 0);
  }
  // One frame of one step: marks reset, the always timing, the flows stepped.
  static std::string Frame(cChara& c) {
    Ran.clear();
    c.ResetFlowMarks();
    c.Trigger(kTimingAlways);
    c.RunFlows(false);
    return Ran;
  }
  int m_nSavedLevel = 0;
};

TEST_F(CharaTest, LinksAreKeptInBothDirections) {
  Players.resize(1);
  cChara& player = Players[0];
  player.Setup(nullptr, 0, 0, 0);
  {
    cChara parent;
    parent.Setup(nullptr, 0, 0, 0);
    cChara child;
    child.Setup(nullptr, 0, 0, 0);
    child.LinkDefaults(&parent);
    EXPECT_EQ(child.TargetSlot(0), &player);
    EXPECT_EQ(child.m_lpParent, &parent);
    ASSERT_EQ(player.m_vLinkedBy.size(), 1u);
    EXPECT_EQ(player.m_vLinkedBy[0].kind, 0);
    // A copy registers itself with what it points at; the source keeps its own links.
    {
      cChara copy(child);
      EXPECT_EQ(player.m_vLinkedBy.size(), 2u);
      EXPECT_EQ(parent.m_vLinkedBy.size(), 2u);
      EXPECT_EQ(copy.m_lpParent, &parent);
    }
    // Destroying the copy took only its own back-links away.
    EXPECT_EQ(player.m_vLinkedBy.size(), 1u);
    EXPECT_EQ(parent.m_vLinkedBy.size(), 1u);
    // The player in slot 1 is re-pointed when the player vector grows and moves it.
    Players.resize(50);
    EXPECT_EQ(child.TargetSlot(0), &Players[0]);
    EXPECT_EQ(Players[0].m_vLinkedBy.size(), 1u);
  }
  // The child's destruction took its back-link away from the player.
  EXPECT_TRUE(Players[0].m_vLinkedBy.empty());

  // Destroying a target or a summoner leaves the slot or the parent null.
  cChara holder;
  holder.Setup(nullptr, 0, 0, 0);
  {
    cChara target, summoner;
    holder.SetTargetSlot(2, &target);
    holder.LinkDefaults(&summoner);
  }
  EXPECT_EQ(holder.TargetSlot(2), nullptr);
  EXPECT_EQ(holder.m_lpParent, nullptr);
}

TEST_F(CharaTest, ACharacterThatTargetsItselfIsMovedWhole) {
  cVector<cChara> v(1);
  v[0].Setup(nullptr, 0, 0, 0);
  v[0].SetTargetSlot(1, &v[0]);
  v.resize(40);  // moves the character
  EXPECT_EQ(v[0].TargetSlot(1), &v[0]);
  ASSERT_EQ(v[0].m_vLinkedBy.size(), 1u);
  EXPECT_EQ(v[0].m_vLinkedBy[0].other, &v[0]);
  const cChara copy(v[0]);
  EXPECT_EQ(copy.TargetSlot(1), &copy);
  EXPECT_EQ(v[0].m_vLinkedBy.size(), 1u);
}

TEST_F(CharaTest, HitAndSpecialPoints) {
  cChara c;
  cEdChara data;
  data.m_nHp = 100;
  data.m_nSp = 0;
  data.m_cInvincible = 1;
  c.Setup(&data, 0, 0, 0);
  c.m_nHP = 90;
  EXPECT_FALSE(c.AddHP(-50, false, true));  // invincible, not forced
  EXPECT_EQ(c.m_nHP, 90);
  EXPECT_FALSE(c.AddHP(100, false, true));
  EXPECT_EQ(c.m_nHP, 100);
  EXPECT_DOUBLE_EQ(c.m_HPGauge.m_dChange, 5.0);  // +10 x 50 / 100
  EXPECT_EQ(c.m_HPGauge.m_nFrames, 120);
  EXPECT_EQ(c.m_HPGauge.m_nLength, 50);
  EXPECT_FALSE(c.AddHP(-30, true, false));
  EXPECT_EQ(c.m_nHP, 70);
  EXPECT_TRUE(c.AddHP(-500, true, false));
  EXPECT_EQ(c.m_nHP, 0);
  EXPECT_TRUE(c.AddSP(5, true));  // no SP: the gauge is not divided by 0
  EXPECT_EQ(c.m_nSP, 0);
}

TEST_F(CharaTest, SqueezeTable) {
  struct Case {
    double x1, x2;
    int compat;
    bool squeezed;
  };
  const Case cases[] = {{2, -2, 0, true}, {2, 3, 0, false}, {0, 0, 0, false},
                        {2, -2, 1, false}, {0, -1, 0, true}};
  for (const Case& k : cases) {
    SystemData.m_bCompat911Crush = k.compat;
    cObject left, right;
    left.m_dSpeedX = k.x1;
    right.m_dSpeedX = k.x2;
    cChara c;
    c.ClearContacts();
    c.SetSqueezeX1(&left);
    c.SetSqueezeX2(&right);
    EXPECT_EQ(c.IsSqueezedX(), k.squeezed) << k.x1 << " " << k.x2 << " " << k.compat;
  }
}

TEST_F(CharaTest, LandAndHeadBumpMoveToTheBlockLineAndRaiseTheirTimings) {
  // The base's OnMovedY keeps the position as it is.
  cChara c;
  cEdChara data;
  data.m_vFlow = {Flow(17, 0, {Cmd(1, 0)}), Flow(16, 0, {Cmd(1, 1)})};
  c.Setup(&data, 0, 0, 0);
  c.AddFlows(c.m_Data.m_vFlow, false, -1);
  c.m_dY = 1000.0;
  c.m_dBottom = 95.5;
  c.m_dSpeedY = 3;
  c.m_bJumping = 1;
  c.Land();
  EXPECT_DOUBLE_EQ(c.m_dY, 1000.0 - 32);
  EXPECT_EQ(c.m_dSpeedY, 0);
  EXPECT_EQ(c.m_bJumping, 0);
  EXPECT_EQ(c.m_bSqueezeY2, 1);
  EXPECT_EQ(c.m_vRunFlow[0].m_bRunning, 1);
  EXPECT_EQ(c.m_vRunFlow[1].m_bRunning, 0);
  c.m_dY = 70.2;
  c.m_dImpactY = -2;
  c.HeadBump();
  EXPECT_NEAR(c.m_dY, 96.2, 1e-9);
  EXPECT_EQ(c.m_dImpactY, 0) << "the upward impact ends";
  EXPECT_EQ(c.m_bHeadBump, 1);
  EXPECT_EQ(c.m_bSqueezeY1, 1);
  EXPECT_EQ(c.m_vRunFlow[1].m_bRunning, 1);

  // The trigger kinds in order, through a hook that takes them instead of the flows.
  static std::vector<int>* seen;
  std::vector<int> triggers;
  seen = &triggers;
  SetCharaTriggerHook([](cChara&, int kind, cChara*) { seen->push_back(kind); });
  c.Land();
  c.HeadBump();
  EXPECT_EQ(triggers, (std::vector<int>{11, 15, 17, 11, 15, 16}));
  SystemData.m_bCompat780HeadBump = 1;
  c.m_dImpactY = -2;
  c.HeadBump();
  EXPECT_EQ(c.m_dImpactY, -2) << "older rule keeps the impact";
}

TEST_F(CharaTest, ExclusiveGroupStartsOnlyTheFirstFlow) {
  // Two always flows of group 1, each one step long. The first starts; the second waits
  // while the group runs; in the next frame the first starts again (its group ended).
  cCharaCom c;
  SetUpChara(c, {Flow(0, 1, {Cmd(1, 0), Cmd(1, 1)}), Flow(0, 1, {Cmd(1, 2)})});
  EXPECT_EQ(Frame(c), "A");
  EXPECT_EQ(Frame(c), "B");
  EXPECT_EQ(c.m_vGroupRunning[1], 0);  // the first ended in that step
  EXPECT_EQ(Frame(c), "A");
  EXPECT_EQ(c.m_vRunFlow[1].m_bRunning, 0);
}

TEST_F(CharaTest, AFlowStartsOncePerFrame) {
  cCharaCom c;
  SetUpChara(c, {Flow(6, 0, {Cmd(1, 0)})});
  c.ResetFlowMarks();
  c.Trigger(6);
  c.RunFlows(false);
  c.Trigger(6);  // the flow ended, but it started in this frame
  EXPECT_EQ(c.m_vRunFlow[0].m_bRunning, 0);
  c.ResetFlowMarks();
  c.Trigger(6);
  EXPECT_EQ(c.m_vRunFlow[0].m_bRunning, 1);
}

TEST_F(CharaTest, FailedConditionPutsTheTargetBack) {
  cCharaCom c, before, other;
  cFlow f = Flow(6, 0, {Cmd(1, 0)});
  f.m_cTimingTarget = 1;
  f.m_cTimingTargetNo = 2;
  SetUpChara(c, {f});
  c.SetTargetSlot(2, &before);
  SetFlowConditionCheck([](cChara&, cRunFlow&) { return false; });
  c.TriggerEx(6, &other, 0);
  EXPECT_EQ(c.TargetSlot(2), &before);
  EXPECT_TRUE(other.m_vLinkedBy.empty());
  SetFlowConditionCheck([](cChara&, cRunFlow&) { return true; });
  c.TriggerEx(6, &other, 0);
  EXPECT_EQ(c.TargetSlot(2), &other);
  EXPECT_EQ(c.m_vRunFlow[0].m_bRunning, 1);
}

TEST_F(CharaTest, DeathStopsTheStepAndOnlyDeathFlowsRunAfterwards) {
  cCharaCom c;
  SetUpChara(c, {Flow(0, 0, {Cmd(2, 0)}), Flow(0, 0, {Cmd(1, 1)}),
                 Flow(kTimingDeath, 0, {Cmd(1, 2)})});
  c.ResetFlowMarks();
  c.Trigger(kTimingAlways);
  EXPECT_EQ(c.RunFlows(false), 1);
  EXPECT_EQ(Ran, "");  // the second flow was not stepped
  c.Trigger(kTimingDeath);
  EXPECT_EQ(c.RunFlows(true), 1);
  EXPECT_EQ(Ran, "C");
}

TEST_F(CharaTest, CommandTypeOutsideTheTableDoesNothing) {
  cCharaCom c;
  SetUpChara(c, {Flow(0, 0, {Cmd(90, 0), Cmd(-3, 1), Cmd(1, 2)})});
  EXPECT_EQ(Frame(c), "");
  EXPECT_EQ(Frame(c), "");
  EXPECT_EQ(Frame(c), "C");
}

TEST_F(CharaTest, RemoveFlowsByIdKeepsRunFlowsAligned) {
  cCharaCom c;
  cFlow a = Flow(26, 0, {Cmd(1, 0)}), b = Flow(26, 0, {Cmd(1, 1)});
  a.m_cId = 3;
  SetUpChara(c, {b, a, b, a});
  EXPECT_EQ(c.RemoveFlowsById(3), 1);
  ASSERT_EQ(c.m_vRunFlow.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(c.m_vRunFlow[i].m_lpFlow, &c.m_Data.m_vFlow[i]);
    EXPECT_EQ(c.m_vRunFlow[i].m_vCmd[0].m_lpCmd, &c.m_Data.m_vFlow[i].m_vCmd[0]);
  }
  EXPECT_EQ(c.RemoveFlowsById(3), -1);
  // Copies bind their run flows to their own flows.
  cCharaCom copy(c);
  EXPECT_EQ(copy.m_vRunFlow[0].m_lpFlow, &copy.m_Data.m_vFlow[0]);
}

// The arrange command's handler queues its parameters on the running flow.
int QueueArrangement(cChara&, cRunCmd& s) {
  EvalContext().m_lpFlow->m_lstArrange.push_back(s.m_lpCmd->m_vParam);
  return 0;
}

cFlowCmd ShotCmd(int speed) {
  cFlowCmd c = Cmd(11, 0);
  c.m_spShot.reset(new cEdShot());
  c.m_spShot->m_sSpeed = static_cast<int16_t>(speed);
  return c;
}

TEST_F(CharaTest, ArrangementTable) {
  BuildParamTable();
  CmdHandlerTable[kCmdTypeArrange] = QueueArrangement;
  struct Case {
    const char* name;
    cVector<int32_t> arrangement;  // type, parameter, operation, source, number
    int charaVar1, flowVarB;
    int first, second;  // speeds of the two shots after the run
  };
  const Case cases[] = {
      {"add a character variable", {11, 19, 1, 2, 1}, 5, 0, 15, 10},
      {"multiply, limited to the range", {11, 19, 3, 2, 1}, 500, 0, 200, 10},
      {"set from flow variable B", {11, 19, 0, 3, 2}, 0, -7, -7, 10},
      {"another command type", {12, 19, 1, 2, 1}, 5, 0, 10, 10},
      {"no such parameter", {11, 99, 1, 2, 1}, 5, 0, 10, 10},
      {"no such variable", {11, 19, 1, 2, 9}, 5, 0, 10, 10},
      {"divide by 0 keeps the value", {11, 19, 4, 2, 1}, 0, 0, 10, 10},
      {"add common variable 3", {11, 19, 1, 0, 3}, 0, 0, 14, 10},
      {"common variable 0 is not used", {11, 19, 1, 0, 0}, 0, 0, 10, 10},
      {"common variable past the list", {11, 19, 1, 0, 1001}, 0, 0, 10, 10},
  };
  const cVector<int32_t> savedCommon = Progress.m_vnCommonVars;
  Progress.m_vnCommonVars.assign(1001, 0);
  Progress.m_vnCommonVars[3] = 4;
  Progress.m_vnCommonVars[0] = 50;
  for (const Case& k : cases) {
    cFlowCmd arrange = Cmd(kCmdTypeArrange, 0);
    arrange.m_vParam = k.arrangement;
    cChara c;
    cEdChara data;
    data.m_vFlow = {Flow(26, 0, {arrange, ShotCmd(10), ShotCmd(10)})};
    c.Setup(&data, 0, 0, 0);
    c.AddFlows(c.m_Data.m_vFlow, false, -1);
    c.m_vCharaVar[1] = k.charaVar1;
    cRunFlow& r = c.m_vRunFlow[0];
    r.m_nVarB = k.flowVarB;
    struct cHost : cFlowStepHost {
      explicit cHost(cChara& ch) : c(ch) {}
      void SetCurrentFlow(cRunFlow* f) override { EvalContext().m_lpFlow = f; }
      void RunCommand(cRunCmd& s) override { c.RunCommand(&s); }
      void ApplyArrangements(cRunCmd& s, cRunFlow& f) override {
        ::ApplyArrangements(*s.m_lpCmd, c, f);
      }
      void MarkGroupStarted(int) override {}
      void MarkGroupEnded(int) override {}
      bool OldKeyHold() const override { return false; }
      cChara& c;
    } host(c);
    r.Start(host);
    while (!r.Step(host)) {
    }
    EXPECT_EQ(c.m_Data.m_vFlow[0].m_vCmd[1].m_spShot->m_sSpeed, k.first) << k.name;
    EXPECT_EQ(c.m_Data.m_vFlow[0].m_vCmd[2].m_spShot->m_sSpeed, k.second) << k.name;
  }
  Progress.m_vnCommonVars = savedCommon;
}

TEST_F(CharaTest, InsertedFlowsPausedFlowsAndDeleteRequests) {
  cCharaCom c;
  SetUpChara(c, {Flow(0, 0, {Cmd(1, 0), Cmd(1, 0)}), Flow(0, 0, {Cmd(1, 1), Cmd(1, 1)})});
  cFlow added = Flow(0, 0, {Cmd(1, 2), Cmd(1, 2)});
  added.m_cKeyRepeat = 0;
  cVector<cFlow> more = {added};
  c.AddFlows(more, true, 1);  // before the second flow
  ASSERT_EQ(c.m_vRunFlow.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c.m_vRunFlow[i].m_lpFlow, &c.m_Data.m_vFlow[i]);
  }
  EXPECT_EQ(c.m_vRunFlow[1].m_bKeyHeld, 1);  // no hold-to-repeat
  EXPECT_EQ(c.m_vRunFlow[2].m_nSerial, 1);
  EXPECT_EQ(c.m_vRunFlow[1].m_nSerial, 2);  // serials count on
  EXPECT_EQ(Frame(c), "ACB");
  c.m_vRunFlow[1].Pause();
  EXPECT_EQ(Frame(c), "AB");
  c.m_vRunFlow[1].Resume();
  c.m_vRunFlow[0].m_bDeleteRequested = 1;
  c.m_bFlowDelete = 1;
  EXPECT_EQ(Frame(c), "ACB");  // the step runs before the requested removal
  ASSERT_EQ(c.m_vRunFlow.size(), 2u);
  EXPECT_EQ(c.m_vRunFlow[0].m_lpFlow->m_vCmd[0].m_sSe, 2);
}

TEST_F(CharaTest, NoPlayerLeavesTheFirstTargetSlotEmpty) {
  Players.clear();
  cChara c;
  c.Setup(nullptr, 0, 0, 0);
  c.LinkDefaults(nullptr);
  EXPECT_EQ(c.TargetSlot(0), nullptr);
  EXPECT_EQ(c.m_vTarget.size(), 4u);
}

// Animation 1 of the database: three frames of a tenth of a second each, the third the
// command frame; animation 0 is the standing one.
void SetUpAnimations() {
  Database.m_vAnime.assign(2, cEdAnime());
  cEdAnime& a = Database.m_vAnime[1];
  a.m_vFrame.assign(3, cEdAnimeFrame());
  for (int i = 0; i < 3; ++i) {
    a.m_vFrame[i].m_nCel = 10 + i;
    a.m_vFrame[i].m_nTime = 1;
  }
  a.m_vFrame[2].m_bCommand = 1;
  BuildAnimeSeqTable(AnimeSequences);
}

TEST_F(CharaTest, ScheduledAnimationsStartWhenDueAndLeaveTheSharedTableAlone) {
  SetUpAnimations();
  // A wait of two tenths (12 steps) covers the 12 lead frames of the command's animation,
  // which therefore starts with the flow; the command lasts five tenths (30 frames).
  cFlowCmd shown = Cmd(1, 1, 5);
  shown.m_sAnime = 1;
  cCharaCom c;
  SetUpChara(c, {Flow(0, 0, {Cmd(1, 0, 2), shown})});
  const int held = AnimeSequences[1][2].duration;
  ASSERT_EQ(c.m_vRunFlow[0].m_vSchedule.size(), 1u);
  EXPECT_EQ(c.m_vRunFlow[0].m_vSchedule[0].m_nStart, 0);
  c.ResetFlowMarks();
  c.Trigger(kTimingAlways);
  EXPECT_TRUE(c.m_lstAnime.empty());  // started at the next step of the flows
  c.RunFlows(false);
  ASSERT_EQ(c.m_lstAnime.size(), 1u);
  const cFlowAnime& a = c.m_lstAnime.front();
  EXPECT_EQ(a.m_nAnime, 1);
  EXPECT_EQ(a.m_nFlowSerial, c.m_vRunFlow[0].m_nSerial);
  EXPECT_EQ(a.m_nCountdown, 12);
  EXPECT_EQ(a.m_nCountdownBias, 30);
  EXPECT_EQ(a.m_Player.Sequences()[0][2].duration, held + 29);
  EXPECT_EQ(AnimeSequences[1][2].duration, held) << "the shared table is not lengthened";
  // Not due again while the flow runs on.
  for (int i = 0; i < 5; ++i) c.RunFlows(false);
  EXPECT_EQ(c.m_lstAnime.size(), 1u);
  // A paused flow starts none; removing the flow removes its animations.
  c.m_vRunFlow[0].m_nFrame = 0;
  c.m_vRunFlow[0].Pause();
  c.RunFlows(false);
  EXPECT_EQ(c.m_lstAnime.size(), 1u);
  c.RemoveFlow(0);
  EXPECT_TRUE(c.m_lstAnime.empty());
  EXPECT_EQ(AnimeSequences[1][2].duration, held);
  Database.m_vAnime.clear();
  AnimeSequences.clear();
}

TEST_F(CharaTest, SizeLevelKeepsFeetOrCentre) {
  struct Case {
    int compat829, compat260, flag, from, to;
    double y;
  };
  // Hit-box y offset 8, cell height 64, hit-box height 60; y starts at 1000.
  const Case cases[] = {
      {0, 0, 1, 1, 2, 1000 + 8 - 64}, {0, 0, 0, 1, 2, 1000 - 60},  {0, 1, 1, 1, 2, 944},
      {1, 1, 1, 1, 2, 940},           {1, 0, 0, 1, 2, 944},         {1, 1, 0, 1, 2, 940},
      {0, 0, 1, 2, 1, 1000 - 8 + 64}, {0, 0, 0, 3, 1, 1000 + 120}, {0, 0, 1, 2, 2, 1000},
  };
  for (const Case& k : cases) {
    SystemData.m_bCompat829GiantFly = k.compat829;
    SystemData.m_bCompat260GiantFlyPos = k.compat260;
    cChara c;
    c.m_nPicOffY = 8;
    c.m_nPicH = 64;
    c.m_nH = 60;
    c.m_dY = 1000;
    c.AdjustPosForScale(k.to, k.from, k.flag);
    EXPECT_DOUBLE_EQ(c.m_dY, k.y) << k.compat829 << k.compat260 << k.flag << k.from << k.to;
  }
  SystemData.m_bCompat829GiantFly = SystemData.m_bCompat260GiantFlyPos = 0;
}

TEST_F(CharaTest, SetUpTakesBrakingFromTheRecord) {
  PlayStage.m_nHitLevel = 2;
  PlayStage.DeriveHitLevel();
  cEdChara data;
  data.m_sInertiaStop = 50;
  cChara c;
  c.Setup(&data, 0, 0, 0);
  EXPECT_DOUBLE_EQ(c.m_dFriction, 50 * 0.01 / 4);  // per step at two steps a frame
}

TEST_F(CharaTest, KillAddsTheScoreAndHandsTheCarriedItemOver) {
  struct Case {
    int before, score, after;
  };
  const Case scores[] = {{999990, 100, 999999}, {3, -5, 0}, {10, 7, 17}};
  const int32_t saved = Progress.m_nScore;
  for (const Case& k : scores) {
    Progress.m_nScore = k.before;
    cEdChara data;
    data.m_nScore = k.score;
    cChara c;
    c.Setup(&data, 0, 0, 0);
    EXPECT_EQ(c.Kill(), 0);
    EXPECT_EQ(Progress.m_nScore, k.after) << k.before << " " << k.score;
    EXPECT_EQ(c.m_bDead, 1);
  }
  Progress.m_nScore = saved;

  // The item goes to the first player character; a take that ends the stage leaves the
  // character linked and alive.
  static int takes;
  static int result;
  static cChara* taker;
  takes = 0;
  SetItemTaker([](cItem&, cChara& who) {
    ++takes;
    taker = &who;
    return result;
  });
  Players.resize(1);
  static_cast<cChara&>(Players[0]).Setup(nullptr, 0, 0, 0);
  for (int r : {1, 0}) {
    result = r;
    cCharaCom c;
    SetUpChara(c, {});
    c.LinkDefaults(nullptr);
    EXPECT_EQ(c.Kill(), r);
    EXPECT_EQ(taker, &Players[0]);
    EXPECT_EQ(c.m_bDead, 1 - r);
    EXPECT_EQ(c.TargetSlot(0), r ? &Players[0] : nullptr);
  }
  EXPECT_EQ(takes, 2);
  Players.clear();
  cCharaCom alone;
  SetUpChara(alone, {});
  EXPECT_EQ(alone.Kill(), 0);  // no player character: nobody takes it
  EXPECT_EQ(takes, 2);
  SetItemTaker(nullptr);
}

class CharaAnimeSetTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    Database.m_vAnimeSet.assign(2, cEdAnimeSet());
    for (int s = 0; s < 2; ++s) {
      cEdAnimeSet& set = Database.m_vAnimeSet[s];
      set.m_vSlot.assign(kAnimeSetSlots, cEdAnime());
      for (int a = 0; a < kAnimeSetSlots; ++a) {
        set.m_vSlot[a].m_vFrame.assign(a + 1, cEdAnimeFrame());
        for (int f = 0; f <= a; ++f) {
          set.m_vSlot[a].m_vFrame[f].m_nCel = 100 * s + 10 * a + f;
          set.m_vSlot[a].m_vFrame[f].m_nTime = f + 1;
        }
      }
    }
  }
  void TearDown() override {
    Database.m_vAnimeSet.clear();
    ReportLogTest::TearDown();
  }
};

TEST_F(CharaAnimeSetTest, TheTableIsBuiltFromTheSet) {
  cEdChara data;
  data.m_sAnimeSet = 1;
  cChara c;
  c.Setup(&data, 0, 0, 0);
  const cVector<cAnimeSeq>& seqs = c.m_Anime.Sequences();
  ASSERT_EQ(seqs.size(), static_cast<size_t>(kAnimeSetSlots));
  for (int a = 0; a < kAnimeSetSlots; ++a) {
    ASSERT_EQ(seqs[a].size(), static_cast<size_t>(a + 2)) << a;
    for (int f = 0; f <= a; ++f) {
      EXPECT_EQ(seqs[a][f].cell, 100 + 10 * a + f);
      EXPECT_EQ(seqs[a][f].duration, (f + 1) * 6);
      EXPECT_EQ(seqs[a][f].uninterruptible, 1);
    }
    EXPECT_EQ(seqs[a].back().cell, kAnimeRestart);
    EXPECT_EQ(seqs[a].back().duration, 0);
    EXPECT_EQ(seqs[a].back().uninterruptible, 1);
  }
  // The same set again is no change unless forced.
  c.m_Anime.SetAnime(2, true);
  c.SetAnimeSet(1, false);
  EXPECT_EQ(c.m_Anime.CurrentSequence(), 2);
  c.SetAnimeSet(1, true);
  EXPECT_EQ(c.m_Anime.CurrentSequence(), 0);
  c.SetAnimeSet(0, false);
  EXPECT_EQ(c.m_Data.m_sAnimeSet, 0);
  EXPECT_EQ(c.m_Anime.Sequences()[3][0].cell, 30);
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(CharaAnimeSetTest, ASetOutsideTheListReportsAndUsesTheFirst) {
  for (int16_t bad : {int16_t(2), int16_t(-1)}) {
    g_bFatal = 0;
    cChara c;
    c.SetAnimeSet(bad, true);
    EXPECT_EQ(c.m_Data.m_sAnimeSet, bad);
    ASSERT_EQ(c.m_Anime.Sequences().size(), static_cast<size_t>(kAnimeSetSlots));
    EXPECT_EQ(c.m_Anime.Sequences()[1][0].cell, 10);
    EXPECT_EQ(g_bFatal, 1);
    EXPECT_EQ(LogLines().back().rfind("err V[" + std::to_string(bad) + "] ( 2 , ", 0), 0u)
        << LogLines().back();
  }
}

TEST_F(CharaTest, FrameSpeedsStartFromTheAutomaticScroll) {
  struct Case {
    int compat, attr1, flying, carried, atLimitX;
    double x, y;  // frame speeds after the start; y starts at 7 (gathered gravity)
  };
  // The camera scrolls 2 pixels a step in x and 3 in y.
  const Case cases[] = {
      {0, 1, 0, 1, 0, 2, 7}, {0, 1, 1, 1, 0, 2, 3}, {0, 1, 1, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 7}, {0, 1, 1, 1, 1, 0, 3}, {1, 1, 1, 1, 0, 0, 0},
      {1, 0, 1, 0, 0, 2, 3}, {1, 0, 0, 1, 0, 0, 7},
  };
  cStageCamera cam;
  cam.x.m_dAutoSpeed = 2;
  cam.y.m_dAutoSpeed = 3;
  SetStageCamera(&cam);
  for (const Case& k : cases) {
    SystemData.m_bCompat212ScrollSpeed = k.compat;
    cam.x.m_bAtLimit = k.atLimitX;
    cChara c;
    c.m_nAttr1 = k.attr1;
    c.m_bFlying = k.flying;
    c.m_bScrollCarried = k.carried;
    c.m_dSpeedX = 5;
    c.m_dSpeedY = 7;
    c.StartFrameSpeeds();
    const std::string name = std::to_string(k.compat) + std::to_string(k.attr1) +
                             std::to_string(k.flying) + std::to_string(k.carried) +
                             std::to_string(k.atLimitX);
    EXPECT_DOUBLE_EQ(c.m_dSpeedX, k.x) << name;
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, k.y) << name;
  }
  SystemData.m_bCompat212ScrollSpeed = 0;
  SetStageCamera(nullptr);
  // A step starts with both axes not accelerated.
  cCharaCom c;
  SetUpChara(c, {});
  c.m_bNotAccel[0] = c.m_bNotAccel[1] = 0;
  c.RunFlows(false);
  EXPECT_EQ(c.m_bNotAccel[0], 1);
  EXPECT_EQ(c.m_bNotAccel[1], 1);
}

}  // namespace
