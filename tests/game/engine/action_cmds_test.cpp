// The action command handlers in the headless stage: dispatch by command type, every step of
// a command acting, repetition per time unit, results into the flow variables, checked
// parameters, and the graphic, background, sound, music, screen-colour and arrangement
// commands.
#include "game/engine/action_cmds.h"

#include <gtest/gtest.h>

#include <string>

#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/stage/conditions.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "script/param_table.h"
#include "support/report_log_fixture.h"

namespace {

cFlowCmd Cmd(int kind, const cVector<int32_t>& params, int time = 0) {
  cFlowCmd c;
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_vParam = params;
  c.m_sTime = static_cast<int16_t>(time);
  return c;
}

// A flow that only the flow operation starts.
cFlow Flow(const cVector<cFlowCmd>& cmds) {
  cFlow f;
  f.m_cTiming = 26;
  f.m_vCmd = cmds;
  return f;
}

class ActionCmdsTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    RegisterActionHandlers();
  }
  void TearDown() override {
    SystemData.m_bCompat980FlowVarRet = 0;
    ReportLogTest::TearDown();
  }

  // A 60 x 15 stage at hit-check level `level`: the player at column 4 with `player` flows,
  // a computer character far off the screen at column 50 that acts anywhere, with `enemy`
  // flows, and background layers shown as `layers` says.
  void Load(int level, const cVector<cFlow>& player, const cVector<cFlow>& enemy = {},
            const cVector<int32_t>& layers = {}) {
    cEdStage s = MakeTestStage(60, 15);
    s.m_nHitLevel = level;
    s.m_vChara[0].m_sCellX = 4;
    s.m_vChara[0].m_sCellY = 2;
    s.m_vChara[0].m_vFlow = player;
    s.m_vChara[0].m_nHp = 10;
    cEdChara e = MakePlacedChara(50, 3, 1);
    e.m_vFlow = enemy;
    e.m_nHp = 10;
    e.m_cActRange = 3;
    s.m_vChara.push_back(e);
    s.m_vBgLayer.clear();
    for (int32_t shown : layers) {
      cEdBgLayer l;
      l.m_nShown = shown;
      s.m_vBgLayer.push_back(l);
    }
    h.Load(s);
    h.m_Services.m_vSounds.clear();
    h.m_Services.m_vMusicRequests.clear();
  }

  // Runs one command through the handler table on `chara` with its first flow current.
  static void RunOne(cChara& chara, cFlowCmd& cmd) {
    cEvalContext& ctx = EvalContext();
    ctx.m_lpFlow = chara.m_vRunFlow.empty() ? nullptr : &chara.m_vRunFlow[0];
    ctx.m_lpResult = ctx.m_lpFlow ? &ctx.m_lpFlow->m_nVarA : nullptr;
    cRunCmd state;
    state.m_lpCmd = &cmd;
    chara.RunCommand(&state);
    ctx = cEvalContext();
  }

  // Starts the character's first flow and runs `frames` frames.
  void RunFlow(cChara& chara, int frames) {
    chara.StartRunFlow(chara.m_vRunFlow[0]);
    h.Run(cVector<cStageInput>(frames), PlayFrameStep);
  }

  cStageHarness h;
};

TEST_F(ActionCmdsTest, WaitLoopAndTypesOutsideTheTableChangeNothing) {
  Load(1, {Flow({Cmd(kCmdWait, {})})});
  struct Case {
    const char* name;
    int itemCmd, kind;
  };
  const Case cases[] = {
      {"none", 0, kCmdNone}, {"wait", 0, kCmdWait},  {"loop", 0, kCmdLoop},
      {"type 40", 0, 40},    {"type 127", 0, 127},   {"negative", 0, -3},
      {"item kind 30 is type 45", 1, 30},
  };
  for (const Case& c : cases) {
    cFlowCmd cmd = Cmd(c.kind, {3, 2, 1});
    cmd.m_cItemCmd = static_cast<int8_t>(c.itemCmd);
    const uint64_t before = h.StateHash();
    const int32_t a = Players[0].m_vRunFlow[0].m_nVarA;
    for (int i = 0; i < 5; ++i) RunOne(Players[0], cmd);
    EXPECT_EQ(h.StateHash(), before) << c.name;
    EXPECT_EQ(Players[0].m_vRunFlow[0].m_nVarA, a) << c.name;
    EXPECT_TRUE(h.m_Services.m_vSounds.empty()) << c.name;
  }
}

TEST_F(ActionCmdsTest, AWaitOnlyTakesItsTime) {
  // Time 2 at two logic steps a frame: 24 steps, so the flow still runs after 11 frames and
  // has ended after 12.
  Load(2, {Flow({Cmd(kCmdWait, {}, 2)})});
  RunFlow(Players[0], 11);
  EXPECT_EQ(Players[0].m_vRunFlow[0].m_bRunning, 1);
  h.Run(cVector<cStageInput>(1), PlayFrameStep);
  EXPECT_EQ(Players[0].m_vRunFlow[0].m_bRunning, 0);
}

TEST_F(ActionCmdsTest, RepetitionPerTimeUnit) {
  struct Case {
    int steps;  // L
    int total;  // steps run
    std::string acts;  // 'x' on the steps that act
  };
  const Case cases[] = {
      {1, 13, "x.....x.....x"},
      {2, 25, "x...........x...........x"},
      {1, 1, "x"},
  };
  for (const Case& c : cases) {
    Load(c.steps == 1 ? 1 : 2, {});
    ASSERT_EQ(Players[0].StepsPerFrame(), c.steps);
    cRunCmd state;
    std::string acts;
    for (int i = 0; i < c.total; ++i) acts += ActsThisTimeUnit(Players[0], state) ? 'x' : '.';
    EXPECT_EQ(acts, c.acts) << "L = " << c.steps;
  }
}

TEST_F(ActionCmdsTest, ResultsIntoTheFlowVariables) {
  struct Case {
    const char* name;
    int oldResults;  // the switch for the results of old versions
    bool two;
    int32_t wantA, wantB;
  };
  const Case cases[] = {
      {"one result keeps B", 0, false, 1, 77},
      {"old versions clear B", 1, false, 1, 0},
      {"two results", 0, true, 2, 5},
      {"two results with the switch", 1, true, 2, 5},
  };
  for (const Case& c : cases) {
    SystemData.m_bCompat980FlowVarRet = c.oldResults;
    cRunFlow flow;
    flow.m_nVarA = 66;
    flow.m_nVarB = 77;
    EvalContext().m_lpResult = &flow.m_nVarA;
    if (c.two) {
      StoreCmdResults(2, 5);
    } else {
      StoreCmdResult(1);
    }
    EvalContext() = cEvalContext();
    EXPECT_EQ(flow.m_nVarA, c.wantA) << c.name;
    EXPECT_EQ(flow.m_nVarB, c.wantB) << c.name;
  }
  // No result slot: nothing is written anywhere.
  StoreCmdResult(1);
  StoreCmdResults(1, 2);
}

TEST_F(ActionCmdsTest, ParametersAreReadWithABoundsCheck) {
  const cFlowCmd cmd = Cmd(kCmdGraphic, {7, 8});
  EXPECT_EQ(CmdParamAt(cmd, 1), 8);
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(CmdParamAt(cmd, 5), 7);
  EXPECT_NE(g_bFatal, 0);
  ASSERT_FALSE(LogLines().empty());
  EXPECT_EQ(LogLines()[0], "err V[5] ( 2 , 4 )");
  // A command without parameters reads 0.
  EXPECT_EQ(CmdParamAt(Cmd(kCmdGraphic, {}), 0), 0);
}

TEST_F(ActionCmdsTest, GraphicChange) {
  struct Case {
    const char* name;
    cVector<int32_t> params;
    int8_t kind;
    int16_t graphic, offset;
  };
  const Case cases[] = {
      {"character sheet", {1, 37, 5}, 1, 37, 5},
      {"own bitmap", {4, 2, -3}, 4, 2, -3},
      {"narrowed", {256 + 2, 65536 + 9, 65536 - 1}, 2, 9, -1},
  };
  for (const Case& c : cases) {
    Load(1, {});
    cFlowCmd cmd = Cmd(kCmdGraphic, c.params);
    RunOne(Players[0], cmd);
    EXPECT_EQ(Players[0].m_Data.m_cGraphicKind, c.kind) << c.name;
    EXPECT_EQ(Players[0].m_nParam2, c.graphic) << c.name;
    EXPECT_EQ(Players[0].m_Data.m_sGraphic, c.graphic) << c.name;
    EXPECT_EQ(Players[0].m_Data.m_sGraphicOffset, c.offset) << c.name;
  }
}

TEST_F(ActionCmdsTest, BackgroundLayers) {
  struct Case {
    const char* name;
    int32_t layer, op;
    cVector<int32_t> want;
  };
  const Case cases[] = {
      {"hide the first", 1, 1, {0, 0, 1}},
      {"show the second", 2, 0, {1, 1, 1}},
      {"toggle the third", 3, 2, {1, 0, 0}},
      {"toggle the second", 2, 2, {1, 1, 1}},
      {"layer 0", 0, 2, {1, 0, 1}},
      {"above the layer count", 4, 2, {1, 0, 1}},
      {"negative layer", -1, 0, {1, 0, 1}},
      {"unknown operation", 1, 3, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    Load(1, {}, {}, {1, 0, 1});
    cFlowCmd cmd = Cmd(kCmdBackground, {c.layer, c.op});
    RunOne(Players[0], cmd);
    cVector<int32_t> shown;
    for (const cEdBgLayer& l : PlayStage.m_vBgLayer) shown.push_back(l.m_nShown);
    EXPECT_EQ(shown, c.want) << c.name;
  }
}

TEST_F(ActionCmdsTest, AToggleActsOnEveryStepOfItsTime) {
  // Time 1 at one step a frame is 6 steps: an even number of toggles leaves the layer; a
  // second command of one step then shows the change.
  Load(1, {Flow({Cmd(kCmdBackground, {1, 2}, 1)}), Flow({Cmd(kCmdBackground, {1, 2})})}, {},
       {1});
  RunFlow(Players[0], 8);
  EXPECT_EQ(PlayStage.m_vBgLayer[0].m_nShown, 1);
  Players[0].StartRunFlow(Players[0].m_vRunFlow[1]);
  h.Run(cVector<cStageInput>(2), PlayFrameStep);
  EXPECT_EQ(PlayStage.m_vBgLayer[0].m_nShown, 0);
}

TEST_F(ActionCmdsTest, SoundsPlayOnEveryStepUnlessOffTheScreen) {
  struct Case {
    const char* name;
    bool enemy;  // the computer character far off the screen plays it
    int onScreenOnly;
    int32_t number;
    int level;
    int wantCount, wantSlot;
  };
  const Case cases[] = {
      {"on the screen", false, 1, 7, 1, 6, 23},
      {"two steps a frame", false, 1, 7, 2, 12, 23},
      {"off the screen", true, 1, 7, 1, 0, 0},
      {"off the screen, played anyway", true, 0, 7, 1, 6, 23},
      {"sound 0", false, 0, 0, 1, 0, 0},
      {"16-bit number", false, 1, 65536 + 3, 1, 6, 19},
  };
  for (const Case& c : cases) {
    cFlowCmd cmd = Cmd(kCmdSound, {c.number}, 1);
    cmd.m_cSeOnScreen = static_cast<int8_t>(c.onScreenOnly);
    const cVector<cFlow> flows = {Flow({cmd})};
    Load(c.level, c.enemy ? cVector<cFlow>() : flows, c.enemy ? flows : cVector<cFlow>());
    ASSERT_EQ(Charas.size(), 1u);
    cChara& who = c.enemy ? static_cast<cChara&>(Charas.front()) : Players[0];
    ASSERT_EQ(who.IsOnScreen() != 0, !c.enemy) << c.name;
    RunFlow(who, 8);
    EXPECT_EQ(static_cast<int>(h.m_Services.m_vSounds.size()), c.wantCount) << c.name;
    for (int slot : h.m_Services.m_vSounds) EXPECT_EQ(slot, c.wantSlot) << c.name;
  }
}

TEST_F(ActionCmdsTest, MusicIsRequestedOnEveryStep) {
  Load(1, {Flow({Cmd(kCmdBgm, {3, 1}), Cmd(kCmdBgm, {5, 0}, 1)})});
  RunFlow(Players[0], 8);
  const cVector<int> want = {3, 5, 5, 5, 5, 5, 5};
  EXPECT_EQ(h.m_Services.m_vMusicRequests, want);
}

TEST_F(ActionCmdsTest, ScreenColourGoesToTheScene) {
  // Red 255, green 128, blue 0, 50 %, no fade-back, 2 seconds, flashing 3 times.
  const cVector<int32_t> params = {255, 128, 0, 50, 0, 20, 1, 3};
  Load(1, {Flow({Cmd(kCmdScreenColor, params)})});
  const cScreenTint& tint = h.m_Play.m_ScreenTint;
  EXPECT_EQ(tint.m_bActive, 0);
  RunFlow(Players[0], 2);
  EXPECT_EQ(tint.m_bActive, 1);
  EXPECT_EQ(tint.m_Colour[0], 255);
  EXPECT_EQ(tint.m_Colour[1], 128);
  EXPECT_EQ(tint.m_Colour[2], 0);
  EXPECT_EQ(tint.m_nStrength, 50);
  EXPECT_EQ(tint.m_bFadeBack, 0);
  EXPECT_EQ(tint.m_nDuration, 120) << "tenths of a second at 60 frames";
  EXPECT_EQ(tint.m_bFlash, 1);
  EXPECT_EQ(tint.m_nRepeat, 3);
}

// Common and stage variable n are element n of their lists for an arrangement as for a
// condition; variable 0 and numbers past the list leave the command as it was.
TEST_F(ActionCmdsTest, AnArrangementReadsTheVariableAConditionReads) {
  BuildParamTable();
  const cVector<int32_t> savedCommon = Progress.m_vnCommonVars;
  Progress.m_vnCommonVars.assign(1001, 0);
  struct Case {
    int source, number;
    int32_t want;
  };
  // Graphic numbers stay below 120: stage variable n holds 20 + n % 50, common variable n
  // 60 + n % 50.
  const Case cases[] = {{0, 5, 65}, {1, 5, 25}, {1, 999, 69}, {0, 1000, 60},
                        {1, 0, 10}, {1, 1000, 10}, {0, 1001, 10}};
  for (const Case& c : cases) {
    const cVector<int32_t> arrange = {kCmdGraphic, 0, 0, c.source, c.number};
    Load(1, {Flow({Cmd(kCmdArrange, arrange), Cmd(kCmdGraphic, {1, 10, 0})})});
    ASSERT_EQ(h.m_Play.m_vStageVars.size(), 1000u);
    for (int i = 0; i < 1000; ++i) h.m_Play.m_vStageVars[i] = 20 + i % 50;
    for (int i = 0; i < 1001; ++i) Progress.m_vnCommonVars[i] = 60 + i % 50;
    RunFlow(Players[0], 1);
    h.Run(cVector<cStageInput>(2), PlayFrameStep);
    EXPECT_EQ(Players[0].m_nParam2, c.want) << c.source << " " << c.number;
    if (c.want == 10) continue;
    // A variable condition on the same number reads the same value.
    cCond cond;
    cond.m_cKind = static_cast<int8_t>(c.source == 0 ? kCondCommonVar : kCondStageVar);
    cond.m_sVar = static_cast<int16_t>(c.number);
    cond.m_cCompare = 0;
    cond.m_nValue = c.want;
    EXPECT_EQ(CheckCond(cond, &Players[0], nullptr), 1) << c.source << " " << c.number;
  }
  Progress.m_vnCommonVars = savedCommon;
}

TEST_F(ActionCmdsTest, AnArrangementRewritesTheNextCommand) {
  // Set the next graphic change's graphic from flow variable A.
  const cVector<int32_t> arrange = {kCmdGraphic, 0, 0, 3, 1};
  BuildParamTable();
  Load(1, {Flow({Cmd(kCmdArrange, arrange), Cmd(kCmdGraphic, {1, 10, 0})})});
  Players[0].m_vRunFlow[0].m_nVarA = 55;
  RunFlow(Players[0], 1);
  ASSERT_EQ(Players[0].m_vRunFlow[0].m_lstArrange.size(), 1u);
  h.Run(cVector<cStageInput>(2), PlayFrameStep);
  EXPECT_EQ(Players[0].m_nParam2, 55);

  // An item's arrangement does not go into the flow's queue.
  Load(1, {Flow({Cmd(kCmdWait, {})})});
  cFlowCmd item = Cmd(kCmdArrange, arrange);
  item.m_cItemCmd = 1;
  item.m_cKind = kCmdArrange - 15;
  RunOne(Players[0], item);
  EXPECT_TRUE(Players[0].m_vRunFlow[0].m_lstArrange.empty());
  cFlowCmd own = Cmd(kCmdArrange, arrange);
  RunOne(Players[0], own);
  ASSERT_EQ(Players[0].m_vRunFlow[0].m_lstArrange.size(), 1u);
  EXPECT_EQ(Players[0].m_vRunFlow[0].m_lstArrange.front(), arrange);
}

}  // namespace

// Three entries of each effect list, kinds 0, 1 and 9, and their prepared states.
void PutEffects() {
  Database.m_vCharaEffect.assign(3, cEdCharaEffect());
  Database.m_vScrEffect.assign(3, cEdScrEffect());
  for (int i = 1; i < 3; ++i) {
    Database.m_vCharaEffect[i].m_nKind = i == 1 ? 1 : 9;
    Database.m_vScrEffect[i].m_nKind = i == 1 ? 4 : 9;
    for (int p = 0; p < 4; ++p) {
      Database.m_vCharaEffect[i].m_nParam[p] = 1 + p * 10;
      Database.m_vScrEffect[i].m_nParam[p] = 1 + p * 10;
    }
  }
  FillSpareEffectLists();
  BuildCharaEffectStates(EffectTemplatesA[0], EffectTemplatesA[1]);
  BuildScrEffectStates(EffectTemplatesB[0], EffectTemplatesB[1]);
}

TEST_F(ActionCmdsTest, EffectsStartOnTheCharacterAndTheScreen) {
  struct Case {
    const char* name;
    cVector<int32_t> params;
    int index, execType, loop, reversed;
  };
  const Case cases[] = {
      {"forwards", {1, 0, 0}, 1, 0, 0, 0},
      {"backwards with loop", {2, 1, 1}, 2, 1, 1, 1},
      {"there and back", {2, 2, 0}, 2, 2, 0, 0},
      {"16-bit number", {65536 + 1, 0, 1}, 1, 0, 1, 0},
  };
  PutEffects();
  for (const Case& c : cases) {
    Load(1, {});
    cFlowCmd chara = Cmd(kCmdCharaEffect, c.params);
    RunOne(Players[0], chara);
    const cCharaEffect& ce = Players[0].m_CharaEffect;
    EXPECT_EQ(ce.m_sIndex, c.index) << c.name;
    EXPECT_EQ(ce.m_nExecType, c.execType) << c.name;
    EXPECT_EQ(ce.m_bLoop, c.loop) << c.name;
    EXPECT_EQ(ce.m_bReversed, c.reversed) << c.name;
    EXPECT_EQ(ce.m_pData, c.reversed ? &Database.m_vSpareCharaEffect[c.index]
                                     : &Database.m_vCharaEffect[c.index])
        << c.name;

    cFlowCmd screen = Cmd(kCmdScrEffect, c.params);
    ASSERT_EQ(LiveStagePlay, &h.m_Play);
    RunOne(Players[0], screen);
    const cScrEffect& se = h.m_Play.m_ScrEffect;
    EXPECT_EQ(se.m_nIndex, c.index) << c.name;
    EXPECT_EQ(se.m_nExecType, c.execType) << c.name;
    EXPECT_EQ(se.m_bLoop, c.loop) << c.name;
    EXPECT_EQ(se.Kind(), c.index == 1 ? 4 : 9) << c.name;
  }
  // Stage set-up ends the screen effect in force.
  Load(1, {});
  EXPECT_EQ(h.m_Play.m_ScrEffect.Kind(), 0);
  Database.SetDefault();
  EffectTemplatesA[0].clear();
  EffectTemplatesA[1].clear();
  EffectTemplatesB[0].clear();
  EffectTemplatesB[1].clear();
}

TEST_F(ActionCmdsTest, AnimationSetAndRunAnimation) {
  const cGameVector<cAnimeSeq> savedTable = AnimeSequences;
  // Animation n shows cell 10 n for one tenth of a second, then ends.
  AnimeSequences.clear();
  for (int n = 0; n < 3; ++n) AnimeSequences.push_back({{10 * n, 6, 0}, {-4, 0, 0}});
  Load(1, {Flow({Cmd(kCmdWait, {}, 5)})});
  cChara& p = Players[0];
  p.StartRunFlow(p.m_vRunFlow[0]);
  const int serial = p.m_vRunFlow[0].m_nSerial;
  p.m_lstAnime.clear();

  cFlowCmd run2 = Cmd(kCmdAnime, {2, 0});
  RunOne(p, run2);
  cFlowCmd run1 = Cmd(kCmdAnime, {1, 0});
  RunOne(p, run1);
  RunOne(p, run2);
  ASSERT_EQ(p.m_lstAnime.size(), 3u);
  const cFlowAnime& front = p.m_lstAnime.front();
  EXPECT_EQ(front.m_nAnime, 2);
  EXPECT_EQ(front.m_nFlowSerial, serial);
  EXPECT_EQ(front.m_bInChoice, 0);
  EXPECT_EQ(front.m_nCountdown, 0);
  EXPECT_EQ(front.m_bPaused, 0);
  ASSERT_EQ(front.m_Player.Sequences().size(), 1u);
  EXPECT_EQ(front.m_Player.GetCell(), 20);
  EXPECT_EQ(std::next(p.m_lstAnime.begin())->m_nAnime, 1);

  // Ending animation 2 removes both of them.
  cFlowCmd end2 = Cmd(kCmdAnime, {2, 1});
  RunOne(p, end2);
  ASSERT_EQ(p.m_lstAnime.size(), 1u);
  EXPECT_EQ(p.m_lstAnime.front().m_nAnime, 1);

  // Without a current flow the serial is -1; a number past the table reports and plays
  // entry 0.
  p.m_vRunFlow.clear();
  cFlowCmd bad = Cmd(kCmdAnime, {7, 0});
  RunOne(p, bad);
  EXPECT_EQ(p.m_lstAnime.front().m_nFlowSerial, -1);
  EXPECT_EQ(p.m_lstAnime.front().m_nAnime, 7);
  EXPECT_EQ(p.m_lstAnime.front().m_Player.GetCell(), 0);
  ASSERT_FALSE(LogLines().empty());
  EXPECT_EQ(LogLines().back(), "err V[7] ( 3 , 12 )");
  AnimeSequences = savedTable;
}

TEST_F(ActionCmdsTest, AnimationSetChange) {
  const auto savedSets = Database.m_vAnimeSet;
  // Set n: every slot shows cell 100 n.
  Database.m_vAnimeSet.assign(3, cEdAnimeSet());
  for (int n = 0; n < 3; ++n) {
    cEdAnime a;
    cEdAnimeFrame f;
    f.m_nCel = 100 * n;
    a.m_vFrame.assign(1, f);
    Database.m_vAnimeSet[n].m_vSlot.assign(4, a);
  }
  struct Case {
    const char* name;
    int32_t param;
    int16_t set;
    int cell;
  };
  const Case cases[] = {{"set 2", 2, 2, 200}, {"set 1", 1, 1, 100},
                        {"16-bit number", 65536 + 2, 2, 200}};
  for (const Case& c : cases) {
    Load(1, {});
    cChara& p = Players[0];
    p.SetAnimeSet(0, true);
    cFlowCmd cmd = Cmd(kCmdAnimeSet, {c.param});
    RunOne(p, cmd);
    EXPECT_EQ(p.m_Data.m_sAnimeSet, c.set) << c.name;
    ASSERT_EQ(p.m_Anime.Sequences().size(), 4u) << c.name;
    EXPECT_EQ(p.m_Anime.Sequences()[0][0].cell, c.cell) << c.name;
  }
  Database.m_vAnimeSet = savedSets;
}
