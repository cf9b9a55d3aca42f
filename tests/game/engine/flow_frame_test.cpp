// The characters' flows driven by the play frame in the headless stage harness: the order
// of the characters in a step, once-per-frame starts over several logic steps, flows before
// the stage starts, default links, and a death inside a step.
#include "game/engine/flow_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/cmd_table_guard.h"
#include "game/engine/flow_engine.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"

namespace {

std::string Ran;
int Closed = 0;  // the logic steps of the current frame that Ran has closed with a '.'

void CloseSteps(int upTo) {
  for (; Closed < upTo; ++Closed) Ran += '.';
}

// Records the command's tag after a '.' for each logic step of the frame before this one.
int Record(cChara&, cRunCmd& s) {
  if (LiveStagePlay) CloseSteps(LiveStagePlay->m_nSubStep - 1);
  Ran += static_cast<char>('A' + s.m_lpCmd->m_sSe);
  return 0;
}

int KillSelf(cChara& c, cRunCmd& s) {
  Record(c, s);
  EXPECT_TRUE(c.AddHP(-1000000, true, false));
  return 0;
}

cFlowCmd Cmd(int kind, int tag, int parallel = 0) {
  cFlowCmd c;
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_sSe = static_cast<int16_t>(tag);
  c.m_cParallel = static_cast<int8_t>(parallel);
  return c;
}

cFlow Flow(int timing, const cVector<cFlowCmd>& cmds) {
  cFlow f;
  f.m_cTiming = static_cast<int8_t>(timing);
  f.m_vCmd = cmds;
  return f;
}

// The frame step of these tests: the play frame, its L logic steps each closed by a '.' and
// the frame by a '|'.
void FlowStep(cStagePlay& play, const cStageInput& input) {
  Closed = 0;
  PlayFrameStep(play, input);
  CloseSteps(PlayStage.m_nSubSteps);
  Ran += '|';
}

class FlowFrameTest : public ::testing::Test {
 protected:
  cCmdTableGuard m_Tables;  // restores the registered handlers after each test
  void SetUp() override {
    CmdHandlerTable[1] = Record;
    CmdHandlerTable[22] = Record;
    CmdHandlerTable[2] = KillSelf;
    Ran.clear();
  }
  // A stage at hit-check level `level`, the player and two computer characters, the second
  // a block character listed after the first.
  static cEdStage Stage(int level, const cVector<cFlow>& player, const cVector<cFlow>& enemy,
                        const cVector<cFlow>& block) {
    cEdStage s = MakeTestStage(30, 15);
    s.m_nHitLevel = level;
    s.m_vChara[0].m_sCellX = 4;
    s.m_vChara[0].m_sCellY = 2;
    s.m_vChara[0].m_vFlow = player;
    s.m_vChara[0].m_nHp = 10;
    cEdChara e = MakePlacedChara(10, 3, 1);
    e.m_vFlow = enemy;
    e.m_nHp = 10;
    s.m_vChara.push_back(e);
    cEdChara b = MakePlacedChara(12, 3, 1);
    b.m_vFlow = block;
    b.m_nHp = 10;
    b.m_cActsAsBlock = 1;
    s.m_vChara.push_back(b);
    return s;
  }
};

TEST_F(FlowFrameTest, OrderOfCharactersAndOncePerFrame) {
  cStageHarness h;
  // Each always flow is one step long, so it ends in the first logic step of a frame and
  // may not start again before the next frame.
  h.Load(Stage(2, {Flow(0, {Cmd(1, 15)})}, {Flow(0, {Cmd(1, 4)})}, {Flow(0, {Cmd(1, 1)})}));
  ASSERT_EQ(Charas.size(), 2u);
  h.Run(cVector<cStageInput>(3), FlowStep);
  // Block character B, player P, enemy E in the first step; nothing in the second.
  EXPECT_EQ(Ran, "BPE..|BPE..|BPE..|");
}

TEST_F(FlowFrameTest, LongerFlowsRunEveryLogicStep) {
  cStageHarness h;
  h.Load(Stage(2, {Flow(0, {Cmd(1, 0), Cmd(1, 1), Cmd(1, 2)})}, {}, {}));
  h.Run(cVector<cStageInput>(3), FlowStep);
  // Three commands over two steps a frame. The flow ends in the first step of the second
  // frame and, having started in the frame before, starts again in its second step.
  EXPECT_EQ(Ran, "A.B.|C.A.|B.C.|");
}

TEST_F(FlowFrameTest, BeforeStageFlowsRunAtSetUpAndCharactersTargetThePlayer) {
  cStageHarness h;
  h.Load(Stage(1, {Flow(kTimingBeforeStage, {Cmd(22, 15, 1)})},
               {Flow(kTimingBeforeStage, {Cmd(22, 4, 1), Cmd(22, 5, 0)})}, {}));
  EXPECT_EQ(Ran, "PE");
  for (cCharaCom& c : Charas) EXPECT_EQ(c.TargetSlot(0), &Players[0]);
  EXPECT_EQ(Players[0].TargetSlot(0), &Players[0]);
  EXPECT_EQ(Players[0].m_vLinkedBy.size(), 3u) << "the player itself and the two characters";
}

TEST_F(FlowFrameTest, BeforeStageFlowsRunForPresentCharactersAndTheirRemovalsTakeEffect) {
  // The enemy's appearance condition (stage variable 5 is 1) fails; the block character has
  // none. Since 6.97 only present characters run these flows; with the older switch all do.
  const cEdSysData saved = SystemData;
  for (int old = 0; old < 2; ++old) {
    SystemData.m_bCompat696PreStageFlow = old;
    Ran.clear();
    cEdStage s = Stage(1, {Flow(kTimingBeforeStage, {Cmd(22, 15, 1)})},
                       {Flow(kTimingBeforeStage, {Cmd(22, 4, 1)})},
                       {Flow(kTimingBeforeStage, {Cmd(22, 1, 1)})});
    cCond absent;
    absent.m_cKind = 2;
    absent.m_sVar = 5;
    absent.m_nValue = 1;
    s.m_vChara[1].m_vCond = {absent};
    cStageHarness h;
    h.Load(s);
    EXPECT_EQ(Ran, old ? "PEB" : "PB") << old;
    ASSERT_EQ(Charas.size(), 2u);
    EXPECT_EQ(Charas.front().m_bActive, 0) << "the activity is marked again after the flows";
    EXPECT_EQ(Charas.back().m_bActive, 1);
  }
  SystemData = saved;
  // A character that its flow defeats is defeated (its death flows run) and taken out at
  // set-up; one that a command removed leaves without a defeat.
  // (Only parallel commands from type 16 on run before the stage starts.)
  CmdHandlerTable[23] = KillSelf;
  CmdHandlerTable[24] = [](cChara& c, cRunCmd& s) {
    Record(c, s);
    c.m_bKilled = 1;
    return 0;
  };
  Ran.clear();
  cStageHarness h;
  h.Load(Stage(1, {},
               {Flow(kTimingBeforeStage, {Cmd(23, 10, 1)}), Flow(kTimingDeath, {Cmd(1, 3)})},
               {Flow(kTimingBeforeStage, {Cmd(24, 1, 1)}), Flow(kTimingDeath, {Cmd(1, 5)})}));
  EXPECT_EQ(Ran, "KBD") << "the flows, then the defeat; no death flow of the removed one";
  EXPECT_TRUE(Charas.empty());
  // Their links to the player are gone; the player's own stays.
  ASSERT_EQ(Players[0].m_vLinkedBy.size(), 1u);
  EXPECT_EQ(Players[0].m_vLinkedBy[0].other, &Players[0]);
  for (const cVector<cChara*>& list : h.m_Play.m_vFactionCharas)
    for (const cChara* c : list) EXPECT_EQ(c, &Players[0]);
}

TEST_F(FlowFrameTest, ADeathKillsTheCharacterAndRunsItsDeathFlows) {
  // With the System data's death display for deaths by command the dead character stays to
  // show its death; without it, it is taken out at once.
  const cEdSysData saved = SystemData;
  for (int display : {0, 1}) {
    SystemData.m_bDeathEffectByCmd = display;
    Ran.clear();
    cStageHarness h;
    h.Load(Stage(1, {}, {Flow(0, {Cmd(2, 10)}), Flow(kTimingDeath, {Cmd(1, 3)})}, {}));
    h.Run(cVector<cStageInput>(2), FlowStep);
    EXPECT_EQ(Ran, "KD.|.|") << display;
    ASSERT_EQ(Charas.size(), display ? 2u : 1u) << display;
    if (display) {
      const cCharaCom& e = Charas.front();
      EXPECT_EQ(e.m_bDead, 1);
      EXPECT_EQ(e.TargetSlot(0), nullptr);  // unlinked
    } else {
      EXPECT_EQ(Charas.front().m_Data.m_cActsAsBlock, 1);
    }
    EXPECT_EQ(Players[0].m_vLinkedBy.size(), 2u) << "the player itself and the block character";
  }
  SystemData = saved;
}

TEST_F(FlowFrameTest, NoPlayerMeansNothingActs) {
  // Without a first player character, or once it is dead, no character steps its flows.
  for (bool dead : {false, true}) {
    Ran.clear();
    cStageHarness h;
    h.Load(Stage(2, {Flow(0, {Cmd(1, 15)})}, {Flow(0, {Cmd(1, 4)})}, {Flow(0, {Cmd(1, 1)})}));
    if (dead) {
      Players[0].m_bDead = 1;
    } else {
      Players.clear();
    }
    EXPECT_EQ(RunPlayFrame(h.m_Play), kFrameGoOn) << dead;
    EXPECT_EQ(Ran, "") << dead;
  }
}

// The step of the condition test: the enemy's character variable 1 is 1 in the second frame
// only.
int VarFrame = 0;
void VarStep(cStagePlay& play, const cStageInput& input) {
  Charas.front().m_vCharaVar[1] = VarFrame++ == 1 ? 1 : 0;
  FlowStep(play, input);
}

TEST_F(FlowFrameTest, CharacterVariableConditionsThroughStagePlayAndTheirOnceLatch) {
  cCond holds;
  holds.m_cKind = kCondCharaVar;
  holds.m_sVar = 1;
  holds.m_cCompare = 0;
  holds.m_nValue = 1;
  for (int latch : {0, 1}) {
    cFlow f = Flow(0, {Cmd(1, 4)});
    f.m_vCond = {holds};
    f.m_cCondLatch = static_cast<int8_t>(latch);
    cStageHarness h;
    h.Load(Stage(1, {}, {f}, {}));
    Ran.clear();
    VarFrame = 0;
    h.Run(cVector<cStageInput>(3), VarStep);
    EXPECT_EQ(Ran, latch ? ".|E.|E.|" : ".|E.|.|") << latch;
  }
}

TEST_F(FlowFrameTest, ADeathAddsTheCharactersScore) {
  const int32_t saved = Progress.m_nScore;
  cEdStage s = Stage(1, {}, {Flow(0, {Cmd(2, 10)})}, {});
  s.m_vChara[1].m_nScore = 250;
  cStageHarness h;
  h.Load(s);
  Progress.m_nScore = 1000;
  h.Run(cVector<cStageInput>(1), FlowStep);
  ASSERT_EQ(Charas.size(), 1u) << "the defeated character is gone";
  EXPECT_EQ(Charas.front().m_Data.m_cActsAsBlock, 1);
  EXPECT_EQ(Progress.m_nScore, 1250);
  Progress.m_nScore = saved;
}

}  // namespace
