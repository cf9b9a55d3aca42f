// Stage set-up: grid pitch and cells, sub-step flags, clamps, carried items, clones, timer,
// music requests, faction lists, the restart from the loaded stage and the defeats of the
// flows before the stage.
#include "game/stage/stage_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/app/game_main.h"
#include "game/app/replay_game.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/draw/recording_target.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/graphics_fixture.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "script/run_flow.h"

namespace {

int CountShownCells() {
  int n = 0;
  for (const cBlockCell& c : BlockTable) n += c.m_Block.m_sGraphic != 0;
  return n;
}

TEST(StageSetupTest, RowPitchIsThePowerOfTwoAboveTheWidthWithItsMargin) {
  struct Case {
    int w, h, shift;
  } cases[] = {{20, 15, 6}, {12, 15, 5}, {1, 1, 5}, {44, 3, 6}, {45, 3, 7}, {512, 2, 10}};
  for (const Case& c : cases) {
    cStageHarness h;
    h.Load(MakeTestStage(c.w, c.h));
    EXPECT_EQ(h.m_Play.m_Cam.x.m_nRowShift, c.shift) << c.w;
    EXPECT_EQ(BlockTable.size(), static_cast<size_t>((1 << c.shift) * (c.h + 20))) << c.w;
    EXPECT_EQ(h.m_Play.m_Cam.x.m_nTotal, c.w * 32 + 640) << c.w;
    EXPECT_EQ(h.m_Play.m_Cam.y.m_nEnd, (c.h + 10) * 32) << c.w;
  }
}

TEST(StageSetupTest, PlacedBlocksLandInTheirCellAndLaterOnesWin) {
  cEdStage s = MakeTestStage(20, 15);
  s.m_vBlock.push_back(MakePlacedBlock(0, 0, 1));
  s.m_vBlock.push_back(MakePlacedBlock(19, 14, 1));
  s.m_vBlock.push_back(MakePlacedBlock(19, 14, 2));  // same cell: overwrites
  cStageHarness h;
  h.Load(s);
  EXPECT_EQ(BlockTable[10 + (10 << 6)].m_Block.m_cBlockType, 1);
  EXPECT_EQ(BlockTable[29 + (24 << 6)].m_Block.m_cBlockType, 2);
  EXPECT_EQ(CountShownCells(), 2);
}

TEST(StageSetupTest, PlacedEntriesOutsideTheStageAreSkipped) {
  cEdStage s = MakeTestStage(20, 15);
  s.m_vBlock.push_back(MakePlacedBlock(20, 0, 1));   // one column past the width
  s.m_vBlock.push_back(MakePlacedBlock(-1, 3, 1));
  s.m_vBlock.push_back(MakePlacedBlock(3, 15, 1));
  s.m_vBlock.push_back(MakePlacedBlock(30000, 30000, 1));
  s.m_vChara.push_back(MakePlacedChara(-5, 2, 1));
  s.m_vItem.push_back(MakePlacedItem(2, 400));
  s.m_vBlock.push_back(MakePlacedBlock(5, 5, 1));
  cStageHarness h;
  h.Load(s);
  EXPECT_EQ(CountShownCells(), 1);
  EXPECT_EQ(BlockTable[15 + (15 << 6)].m_Block.m_sGraphic, 1);
  EXPECT_TRUE(Charas.empty());
  EXPECT_TRUE(Items.empty());
}

TEST(StageSetupTest, SubStepFlagsSpreadTheSupportedSpeed) {
  struct Case {
    int subSteps, speed;
    cVector<int8_t> want;
  } cases[] = {
      {10, 2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {10, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
      {10, 4, {1, 0, 1, 0, 0, 1, 0, 1, 0, 0}},
      {10, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {3, 5, {1, 1, 1}},
      {1, 1, {1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeSubStepFlags(c.subSteps, c.speed), c.want) << c.subSteps << "/" << c.speed;
}

TEST(StageSetupTest, SetUpUsesTheStagesSubStepsAndClampsALevelBelowOne) {
  struct Case {
    int level, subSteps;
  } cases[] = {{10, 10}, {13, 3}, {0, 1}, {-7, 1}};
  for (const Case& c : cases) {
    cEdStage s = MakeTestStage(20, 15);
    s.m_nHitLevel = c.level;
    s.m_nShotPrecision = 0;
    cStageHarness h;
    h.Load(s);
    EXPECT_GE(PlayStage.m_nHitLevel, 1) << c.level;
    EXPECT_EQ(PlayStage.m_nSubSteps, c.subSteps) << c.level;
    EXPECT_EQ(h.m_Play.m_vSubStepFlags.size(), static_cast<size_t>(c.subSteps)) << c.level;
    EXPECT_GT(PlayStage.m_dSpeedStep, 0) << c.level;
  }
}

TEST(StageSetupTest, ACarriedItemGoesWithItsCharacterAndABadIndexCarriesNothing) {
  cEdStage s = MakeTestStage(20, 15);
  for (int i = 0; i < 5; ++i) s.m_vItem.push_back(MakePlacedItem(i + 2, 3));
  cEdChara carrier = MakePlacedChara(8, 3, 1);
  carrier.m_nHeldItem = 3;
  s.m_vChara.push_back(carrier);
  cEdChara bad = MakePlacedChara(9, 3, 1);
  bad.m_nHeldItem = 5;  // one past the placed items
  s.m_vChara.push_back(bad);
  bad.m_nHeldItem = -100;
  s.m_vChara.push_back(bad);
  cStageHarness h;
  h.Load(s);
  ASSERT_EQ(Charas.size(), 3u);
  EXPECT_EQ(Charas.front().m_bCarries, 1);
  EXPECT_EQ(Charas.front().m_Item.m_Record.m_sCellX, 5);  // placed item 3
  EXPECT_EQ(Charas.back().m_bCarries, 0);
  EXPECT_EQ(Charas.At(1).m_bCarries, 0);
  ASSERT_EQ(Items.size(), 4u);  // item 3 is not spawned on its own
  for (const cItem& it : Items) EXPECT_NE(it.m_Record.m_sCellX, 5);
}

TEST(StageSetupTest, CloneCountGivesThatManyExtraCopiesEachShifted) {
  struct Case {
    int clones;
    size_t count;
  } cases[] = {{2, 3}, {0, 1}, {-1, 0}};
  for (const Case& c : cases) {
    cEdStage s = MakeTestStage(20, 15);
    cEdChara e = MakePlacedChara(6, 4, 1);
    e.m_cClones = static_cast<int8_t>(c.clones);
    e.m_sOffsetX = 0;
    e.m_sOffsetXClone = 20;
    e.m_sOffsetYClone = -3;
    s.m_vChara.push_back(e);
    cStageHarness h;
    h.Load(s);
    ASSERT_EQ(Charas.size(), c.count) << c.clones;
    EXPECT_EQ(h.m_Play.m_nCharaCounter, static_cast<int>(c.count) + 1);  // + the player
    int i = 0;
    for (const cCharaCom& ch : Charas) {
      EXPECT_DOUBLE_EQ(ch.m_dX, Charas.front().m_dX + 20 * i) << i;
      EXPECT_DOUBLE_EQ(ch.m_dY, Charas.front().m_dY - 3 * i) << i;
      EXPECT_EQ(ch.m_sParam, i);
      ++i;
    }
  }
}

TEST(StageSetupTest, TimerMusicFactionsAndCounters) {
  cEdStage s = MakeTestStage(20, 15);
  s.m_nTimeLimitOn = 0;
  s.m_nBgm = 3;
  s.m_nBgmKeep = 0;
  cEdChara e = MakePlacedChara(6, 4, 1);
  e.m_cForce = 3;
  s.m_vChara.push_back(e);
  cStageHarness h;
  h.Load(s);
  EXPECT_EQ(h.m_Play.m_nTimer, 999);
  EXPECT_EQ(h.m_Play.m_bTimerStopped, 1);
  EXPECT_EQ(h.m_Play.m_vStageVars.size(), 1000u);
  EXPECT_EQ(h.m_Play.m_vSwitches.size(), 60u);
  EXPECT_EQ(h.m_Play.m_nSeed, 1000u);  // the manual clock's time
  ASSERT_EQ(h.m_Play.m_vFactionCharas[0].size(), 1u);
  EXPECT_EQ(h.m_Play.m_vFactionCharas[0][0], &Players[0]);
  ASSERT_EQ(h.m_Play.m_vFactionCharas[3].size(), 1u);
  EXPECT_EQ(h.m_Play.m_vFactionCharas[3][0], &Charas.front());
  EXPECT_EQ(h.m_Services.m_vMusicRequests, cVector<int>({3}));

  PlayStage.m_nTimeLimitOn = 1;
  PlayStage.m_nTimeLimit = 120;
  LoadedStage.m_nTimeLimitOn = 1;
  LoadedStage.m_nTimeLimit = 120;
  h.Restart(0);  // same music, not asked again
  EXPECT_EQ(h.m_Play.m_nTimer, 120);
  EXPECT_EQ(h.m_Play.m_bTimerStopped, 0);
  EXPECT_EQ(h.m_Services.m_vMusicRequests.size(), 1u);
}

TEST(StageSetupTest, AGridTooLargeToAllocateStopsSetUpWithTheMemoryError) {
  // 1024 x 60,000,040 cells: more than a 32-bit vector holds, and terabytes on x86_64.
  cEdStage s = MakeTestStage(512, 60000000);
  s.m_vChara.push_back(MakePlacedChara(3, 3, 1));
  cStageHarness h;
  h.Load(s);
  EXPECT_EQ(h.m_Services.m_nOutOfMemory, 1);
  EXPECT_TRUE(BlockTable.empty());
  EXPECT_TRUE(Players.empty());  // set-up ended before the player
  EXPECT_TRUE(Charas.empty());

  cStageHarness ok;
  ok.Load(MakeTestStage(20, 15));
  EXPECT_EQ(ok.m_Services.m_nOutOfMemory, 0);
  EXPECT_EQ(ok.m_Services.m_nFrameRate, PlayStage.m_nFrameRate);
}

TEST(StageSetupTest, MusicIsRequestedByTheKeepRule) {
  struct Case {
    int bgm, keep, last, newMusic, replay, asked;
    const char* name;
  } cases[] = {
      {3, 1, 3, 1, 0, 0, "kept music goes on"},
      {3, 0, 3, 1, 0, 1, "new music restarts the same music"},
      {3, 1, 2, 1, 0, 1, "kept but different"},
      {0, 1, 0, 1, 0, 1, "silence is asked for again"},
      {3, 0, 3, 0, 0, 0, "no new music: same is not asked"},
      {4, 0, 3, 0, 0, 1, "no new music: different is asked"},
      {3, 1, 3, 1, 1, 1, "a replay asks for kept music"},
      {3, 0, 3, 0, 1, 1, "a replay asks for the same music"},
  };
  for (const Case& c : cases) {
    cEdStage s = MakeTestStage(20, 15);
    s.m_nBgm = c.bgm;
    s.m_nBgmKeep = c.keep;
    cStageHarness h;
    h.m_Play.m_bReplayPlayback = c.replay;
    h.m_Services.m_nLastMusic = c.last;
    h.Load(s, c.newMusic);
    EXPECT_EQ(static_cast<int>(h.m_Services.m_vMusicRequests.size()), c.asked) << c.name;
  }
}

// Player 1 and every placed character start with player 1 as their first target, so that
// their flows read "tg" from the first play frame on, also after a retry.
TEST(StageSetupTest, EveryCharacterStartsTargetingPlayerOne) {
  struct Case {
    const char* name;
    int oper, var;
  };
  const Case cases[] = {{"player", 0, 1}, {"computer character", 1, 2}};
  cEdStage s = MakeTestStage(20, 15);
  s.m_vChara[0].m_nHp = 70;
  s.m_vChara.push_back(MakePlacedChara(8, 4, 1));
  for (const Case& c : cases) {
    cFlowCmd code;
    code.m_cKind = kCmdCode;
    code.m_strText = "C" + std::to_string(c.var) + " = tg.hp";
    cFlow flow;
    flow.m_cTiming = kTimingAlways;
    flow.m_vCmd.push_back(code);
    s.m_vChara[c.oper ? 1 : 0].m_vFlow.push_back(flow);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    cStageHarness h;
    Progress.m_vnCommonVars.assign(kProgressCommonVars, 0);
    h.Load(s);
    if (attempt) {
      Progress.m_vnCommonVars.assign(kProgressCommonVars, 0);
      h.Restart();
    }
    ASSERT_EQ(Charas.size(), 1u);
    EXPECT_EQ(Players[0].TargetSlot(0), &Players[0]);
    EXPECT_EQ(Charas.front().TargetSlot(0), &Players[0]);
    h.Run({cStageInput()}, PlayFrameStep);
    for (const Case& c : cases)
      EXPECT_EQ(Progress.m_vnCommonVars.At(c.var), 70) << c.name << " attempt " << attempt;
  }
}

// A screen colour fades the 256-colour palette of DirectDraw; the stage set up again starts
// with the loaded palette on the screen.
TEST(StageSetupTest, ARestartPutsTheLoadedPaletteBackInEightBitColour) {
  FakeBackEnd dd(false, 8, g_SurfaceFormat);
  PALETTEENTRY saved[256];
  std::copy(PaletteTable, PaletteTable + 256, saved);
  for (int i = 0; i < 256; ++i) PaletteTable[i] = {200, 100, 0, 0};
  std::copy(PaletteTable, PaletteTable + 256, ScreenPalette);
  cStageHarness h;
  h.Load(MakeTestStage(20, 15));
  h.m_Play.m_ScreenTint.Set(0, 0, 200, 100, 0, 10, 0, 0);  // towards blue, held
  cRecordingTarget t;
  for (int f = 0; f < 30; ++f) h.m_Play.m_ScreenTint.Draw(t, 0);
  ASSERT_NE(ScreenPalette[40].peBlue, 0) << "the tint faded the palette";
  h.Restart();
  EXPECT_EQ(h.m_Play.m_ScreenTint.m_bActive, 0);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(ScreenPalette[i].peRed, 200) << i;
    EXPECT_EQ(ScreenPalette[i].peBlue, 0) << i;
  }
  std::copy(saved, saved + 256, PaletteTable);
}

TEST(StageSetupTest, RestartGivesBackTheLoadedSettings) {
  cStageHarness h;
  h.Load(MakeTestStage(20, 15));
  const int loaded = PlayStage.m_nTimeLimit;
  PlayStage.m_nTimeLimit = loaded + 55;  // an event command changed it during play
  PlayStage.m_nTimeLimitOn = 1;
  LoadedStage.m_nTimeLimitOn = 1;
  h.Restart();
  EXPECT_EQ(PlayStage.m_nTimeLimit, loaded);
  EXPECT_EQ(h.m_Play.m_nTimer, loaded);
  EXPECT_EQ(Players.size(), 1u);
}

TEST(StageSetupTest, ThePlayerStandsInItsCellWithTheCameraOnIt) {
  cEdStage s = MakeTestStage(40, 30);
  s.m_vChara[0].m_sCellX = 25;
  s.m_vChara[0].m_sCellY = 20;
  cStageHarness h;
  h.Load(s);
  const cCharaPlayer& p = Players[0];
  EXPECT_EQ(p.m_nColL, 35);
  EXPECT_EQ(p.m_nRowB, 30);
  EXPECT_EQ(p.m_nAttr1, 0);
  EXPECT_DOUBLE_EQ(h.m_Play.m_Cam.x.m_dPos, p.m_dX - 320 + p.m_nW / 2);
  EXPECT_GE(p.m_nScrLeft, 0);
  EXPECT_LT(p.m_nScrRight, 640);
}

// A stage that inherits from the stock takes the status a clear kept: the player's record
// with its HP and SP, the stage's time limit and music, the lives; a start forced by the last
// clear puts the player in its cell facing its way. A restart (a retry, a death) does both
// again.
TEST(StageSetupTest, TheStockAndAForcedStartGoToThePlayer) {
  const cEdSysData savedSystem = SystemData;
  SystemData.m_vbStock.assign(kStockItemCount, 1);
  struct Case {
    const char* name;
    int fromStock, forced;
  };
  const Case cases[] = {
      {"neither", 0, 0}, {"from the stock", 1, 0}, {"a forced start", 0, 1}, {"both", 1, 1}};
  for (const Case& c : cases) {
    cEdStage s = MakeTestStage(40, 30);
    s.m_vChara[0].m_sCellX = 3;
    s.m_vChara[0].m_sCellY = 20;
    s.m_nStatusFromStock = c.fromStock;
    s.m_nTimeLimitOn = 1;
    s.m_nTimeLimit = 300;
    s.m_nBgm = 2;
    s.m_nBgmKeep = 0;
    const cEdChara placed = s.m_vChara[0];
    cStageHarness h;
    Progress.Reset(0);
    Progress.m_nLives = 3;
    cEdChara kept = placed;
    kept.m_sGraphic = 7;
    Progress.StoreStock(0, kept, 2, 4, 0, 0, 0, 55, 6, 9, SystemData);
    Progress.m_bStartForced = c.forced;
    Progress.m_nStartCol = 25;
    Progress.m_nStartRow = 12;
    Progress.m_nStartFacing = 1;
    h.Load(s);
    const cCharaPlayer& p = Players[0];
    EXPECT_EQ(p.m_nHP, c.fromStock ? 2 : placed.m_nHp) << c.name;
    EXPECT_EQ(p.m_nSP, c.fromStock ? 4 : placed.m_nSp) << c.name;
    EXPECT_EQ(p.m_Data.m_sGraphic, c.fromStock ? 7 : 1) << c.name;
    EXPECT_EQ(h.m_Play.m_nTimer, c.fromStock ? 55 : 300) << c.name;
    EXPECT_EQ(h.m_Services.m_vMusicRequests, cVector<int>({c.fromStock ? 9 : 2})) << c.name;
    EXPECT_EQ(Progress.m_nLives, c.fromStock ? 6 : 3) << c.name;
    EXPECT_EQ(p.m_nColL, c.forced ? 35 : 13) << c.name;
    EXPECT_EQ(p.m_nRowB, c.forced ? 22 : 30) << c.name;
    EXPECT_EQ(p.m_nDir, c.forced ? 1 : 0) << c.name;
    Players[0].m_nHP = 1;
    h.Restart(0);
    EXPECT_EQ(Players[0].m_nHP, c.fromStock ? 2 : placed.m_nHp) << c.name;
    EXPECT_EQ(Players[0].m_nColL, c.forced ? 35 : 13) << c.name;
  }
  SystemData = savedSystem;
}

// Set-up keeps the stage's start aside for a retry or a death (lives, score 0, common
// variables), ends the next-stage request of the last clear, marks a story game as inside a
// stage, and starts the totals again in a replay and in the editor's test play of one stage.
TEST(StageSetupTest, SetUpKeepsTheStageStartAsideAndEndsTheNextStageRequest) {
  const int savedMode = SceneManager.m_nGameMode;
  const int savedEditor = g_bStartedByEditor, savedSingle = g_bSingleStage;
  struct Case {
    const char* name;
    int gameMode, replay, editor, single;
    int inStage, totalsKept;
  };
  const Case cases[] = {
      {"a new story", 0, 0, 0, 0, 1, 1},
      {"a continued story", 1, 0, 0, 0, 1, 1},
      {"the challenge", 2, 0, 0, 0, 0, 1},
      {"free play", 3, 0, 0, 0, 0, 1},
      {"\"FreeStage\"", 3, 0, 0, 1, 0, 1},
      {"the editor's test play of one stage", 3, 0, 1, 1, 0, 0},
      {"replay playback", 4, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    cStageHarness h;
    Progress.Reset(0);
    Progress.m_nLives = 4;
    Progress.m_nScore = 700;
    Progress.m_nTotalScore = 1500;
    Progress.m_nHpLeft = 7;
    Progress.m_vnCommonVars.At(3) = 11;
    Progress.m_nNextStage = 5;
    Progress.m_strNextStage = "Next.";
    SceneManager.m_nGameMode = c.gameMode;
    g_bStartedByEditor = c.editor;
    g_bSingleStage = c.single;
    h.m_Play.m_bReplayPlayback = c.replay;
    h.Load(MakeTestStage(20, 15));
    EndReplayPlayback();
    EXPECT_EQ(Progress.m_nScore, 0) << c.name;
    EXPECT_EQ(Progress.m_nScoreBackup, 0) << c.name;
    EXPECT_EQ(Progress.m_nLivesBackup, 4) << c.name;
    ASSERT_EQ(Progress.m_vnCommonBackup.size(), Progress.m_vnCommonVars.size()) << c.name;
    EXPECT_EQ(Progress.m_vnCommonBackup.At(3), 11) << c.name;
    EXPECT_EQ(Progress.m_nNextStage, 0) << c.name;
    EXPECT_EQ(Progress.m_strNextStage, "") << c.name;
    EXPECT_EQ(Progress.m_bInStage, c.inStage) << c.name;
    EXPECT_EQ(Progress.m_nTotalScore, c.totalsKept ? 1500 : 0) << c.name;
    EXPECT_EQ(Progress.m_nHpLeft, c.totalsKept ? 7 : 0) << c.name;
  }
  SceneManager.m_nGameMode = savedMode;
  g_bStartedByEditor = savedEditor;
  g_bSingleStage = savedSingle;
}

}  // namespace

// A character that its flow before the stage brings to 0 hit points, or that is placed with
// none, is defeated at set-up as in play: its death flow runs, its carried item goes to the
// player, and it is taken out. When the item's commands clear the stage, the stage is cleared
// by the first play frame.
TEST(StageSetupTest, ACharacterDefeatedBeforeTheStageEndsItWhenItsDefeatDoes) {
  const auto code = [](const char* text, int parallel) {
    cFlowCmd c;
    c.m_cKind = kCmdCode;
    c.m_cParallel = static_cast<int8_t>(parallel);
    c.m_strText = text;
    return c;
  };
  const auto flow = [](int timing, const cFlowCmd& cmd) {
    cFlow f;
    f.m_cTiming = static_cast<int8_t>(timing);
    f.m_vCmd.push_back(cmd);
    return f;
  };
  cFlowCmd clear;
  clear.m_cItemCmd = 1;
  clear.m_cKind = static_cast<int8_t>(kCmdStageClear - kItemCmdTypeShift);
  cFlowCmd count = code("C6 = C6 + 1", 0);
  count.m_cItemCmd = 1;
  count.m_cKind = static_cast<int8_t>(kCmdCode - kItemCmdTypeShift);
  struct Case {
    const char* name;
    int hp;       // placed with; above 0 its flow before the stage takes them
    bool clears;  // the carried item clears the stage
    int frame;    // the first play frame's result
  };
  const Case cases[] = {{"an item that counts", 10, false, kFrameGoOn},
                        {"an item that clears the stage", 10, true, kFrameCleared},
                        {"placed at 0 HP, an item that clears", 0, true, kFrameCleared}};
  for (const Case& c : cases) {
    cEdStage s = MakeTestStage(20, 15);
    cEdItem item = MakePlacedItem(2, 3);
    item.m_vCmd = {count};
    if (c.clears) item.m_vCmd.push_back(clear);
    s.m_vItem.push_back(item);
    cEdChara e = MakePlacedChara(8, 4, 1);
    e.m_nHp = c.hp;
    e.m_nHeldItem = 0;
    e.m_vFlow = {flow(kTimingDeath, code("C5 = C5 + 1", 0))};
    if (c.hp > 0) e.m_vFlow.push_back(flow(kTimingBeforeStage, code("hp = 0", 1)));
    s.m_vChara.push_back(e);
    cStageHarness h;
    Progress.m_vnCommonVars.assign(kProgressCommonVars, 0);
    h.Load(s);
    EXPECT_TRUE(Charas.empty()) << c.name;
    EXPECT_TRUE(Items.empty()) << c.name << ": the carried item is not placed on its own";
    EXPECT_EQ(Progress.m_vnCommonVars.At(5), 1) << c.name << ": the death flow ran once";
    EXPECT_EQ(Progress.m_vnCommonVars.At(6), 1) << c.name << ": the player took the item";
    int result = -1;
    h.Run({cStageInput()}, [&](cStagePlay& play, const cStageInput&) {
      result = RunPlayFrame(play);
    });
    EXPECT_EQ(result, c.frame) << c.name;
  }
}
