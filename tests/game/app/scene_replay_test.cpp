// The stage-play scene's replay paths: a death while a replay is played back goes on with the
// replay instead of using a life, the replay's ready phase, player 1's input recorded as live
// play took it (held-button suppression, key locks), a clean key state for every attempt,
// the cleared mark only from a clear that asks for it, an automatic save refused when every
// numbered name is taken, and a next replay that cannot be read named and passed over.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/msgbox_layer.h"
#include "foundation/platform.h"
#include "foundation/report_log.h"
#include "game/app/game_main.h"
#include "game/app/replay_game.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/stage_bitmaps.h"
#include "game/data/user_data.h"
#include "game/engine/status_ops.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/game_stage.h"
#include "model/system_data.h"
#include "script/pause_rules.h"
#include "script/run_flow.h"
#include "script/status_arith.h"
#include "support/file_fixture.h"
#include "support/win32/replay_files.h"

namespace {

int g_nDraws = 0;
void CountDraw(cSceneStage&, int, int, int, int) { ++g_nDraws; }

constexpr char kFloorFile[] = "data\\stg4\\Floor.stg4_987";

cEdStage FloorStage() {
  cEdStage s = MakeTestStage(30, 15);
  for (int c = 0; c < s.m_nWidth; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 14, 1));
  s.m_vChara[0].m_sCellX = 3;
  s.m_vChara[0].m_sCellY = 13;
  s.m_nAllowReplay = 1;
  s.m_nShowStageX = s.m_nShowReady = 0;  // no banners: one ready frame outside replays
  s.m_strLoadPath = kFloorFile;
  return s;
}

std::vector<std::string> ReplayFiles() {
  std::vector<std::string> files;
  ListFiles(files, "user_data\\rpl4", "rpl4*");
  return files;
}

// A scene over the floor stage with replays recorded; what it changes of the program-wide
// state comes back afterwards.
class SceneReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_SavedPlay = PlayStage;
    m_SavedLoaded = LoadedStage;
    m_SavedPlayer = PlayerCharaData;
    m_SavedInputs = Inputs;
    m_SavedProgress = Progress;
    m_SavedStart = ProgressAtStart;
    m_SavedPrevStart = ProgressAtPrevStart;
    m_SavedSystem = SystemData;
    m_SavedOption = OptionData;
    m_SavedList = ReplayData;
    m_nSavedKind = SceneManager.m_nPlayKind;
    m_nSavedEditor = g_bStartedByEditor;
    std::memcpy(m_SavedBackDefs, &BitmapTable[kBmpBackground], sizeof m_SavedBackDefs);
    Inputs.assign(1, cInput());
    g_bStartedByEditor = 0;
    g_bFatal = 0;
    g_bReplaySaved = 0;
    SystemData.m_bReplaySave = 1;
    SystemData.m_bSpacePause = 1;
    SystemData.m_bOldFileDialog = 0;
    OptionData.m_nReplayAutoSave = 0;
    SceneManager.m_nPlayKind = kPlayFree;
    Progress.m_nLives = 3;  // a death in free play uses one and starts again
    Replay.Empty();
    PrevReplay.Empty();
    ReplayList.clear();
    MessageBoxTestMode();
    plat::MakeFolder("user_data");
    plat::MakeFolder("user_data\\rpl4");
    RemoveReplayFiles("user_data\\rpl4");
    g_nDraws = 0;
    SetPlayScreenDrawer(CountDraw);
  }
  void TearDown() override {
    StagePlay = nullptr;
    FixReplayNameTime(nullptr);
    SetPlayScreenDrawer(nullptr);
    SetKeyStateQuery(nullptr);
    m_pScene.reset();
    Players.clear();
    Charas.clear();
    Items.clear();
    BlockTable.clear();
    PlayStage = m_SavedPlay;
    LoadedStage = m_SavedLoaded;
    PlayerCharaData = m_SavedPlayer;
    Inputs = m_SavedInputs;
    Progress = m_SavedProgress;
    ProgressAtStart = m_SavedStart;
    ProgressAtPrevStart = m_SavedPrevStart;
    SystemData = m_SavedSystem;
    OptionData = m_SavedOption;
    ReplayData = m_SavedList;
    SceneManager.m_nPlayKind = m_nSavedKind;
    g_bStartedByEditor = m_nSavedEditor;
    std::memcpy(&BitmapTable[kBmpBackground], m_SavedBackDefs, sizeof m_SavedBackDefs);
    Replay.Empty();
    PrevReplay.Empty();
    ReplayList.clear();
    g_bReplaySaved = 0;
    g_bFatal = 0;
    TakeRecordedMessageBoxes();
    RemoveReplayFiles("user_data\\rpl4");
  }

  // The floor stage (or `s`) loaded and set up as stage entry does, in `phase`.
  cSceneStage& Start(int phase, const cEdStage& s = FloorStage()) {
    PlayStage = s;
    LoadedStage = s;
    PlayerCharaData = s.m_vChara.Get(0);
    return Enter(phase);
  }
  // The scene over the stage in memory.
  cSceneStage& Enter(int phase) {
    m_pScene.reset();
    m_pScene.reset(new cSceneStage(m_Services));
    m_pScene->Play().m_bReplayPlayback = SceneManager.m_nPlayKind == kPlayReplay ? 1 : 0;
    PrepareBackgroundBitmaps(PlayStage.m_vBgLayer, BitmapTable);
    m_pScene->Play().SetupStage(0, 1);
    m_pScene->m_nPhase = phase;
    return *m_pScene;
  }
  void FrameWith(uint16_t buttons, uint16_t dir = 0) {
    Inputs[0].m_wButtons = buttons;
    Inputs[0].m_wDirection = dir;
    m_pScene->Frame();
  }
  // Frames until the scene leaves `phase`, at most `limit`.
  int FramesIn(int phase, int limit) {
    int n = 0;
    for (; m_pScene->m_nPhase == phase && n < limit; ++n) FrameWith(0);
    return n;
  }

  cNullStageServices m_Services;
  std::unique_ptr<cSceneStage> m_pScene;
  cEdStage m_SavedPlay, m_SavedLoaded;
  cEdChara m_SavedPlayer;
  cGameVector<cInput> m_SavedInputs;
  cProgress m_SavedProgress, m_SavedStart, m_SavedPrevStart;
  cEdSysData m_SavedSystem;
  cOption m_SavedOption;
  cReplayListData m_SavedList;
  int m_nSavedKind = 0, m_nSavedEditor = 0;
  DDBMPDATA m_SavedBackDefs[8];
};

// Replay files of the floor stage, 300 frames without keys, each with its seed and 2 lives
// at its start.
void WriteFloorReplays(const std::vector<int>& seeds, const cEdStage& stage = FloorStage()) {
  PlayStage = stage;
  LoadedStage = PlayStage;
  for (int seed : seeds) {
    Replay.Empty();
    for (int f = 0; f < 300; ++f) Replay.RecordFrame(0, 0);
    Replay.m_nSeed = seed;
    ProgressAtStart.m_nLives = 2;
    const std::string name = "r" + std::to_string(seed) + ".rpl4_987";
    ASSERT_EQ(WriteReplayTo(("user_data\\rpl4\\" + name).c_str(), 0), 1);
    cReplayListEntry e;
    e.name = name;
    e.path = "user_data\\rpl4\\" + name;
    ReplayList.push_back(e);
  }
  Replay.Empty();
}

// The floor stage whose player's flow, after a wait of `frames`, sets its own hit points to
// 0 by the status command: the player dies in play at that time.
cEdStage DyingStage(int frames) {
  cEdStage s = FloorStage();
  cFlowCmd wait;
  wait.m_cKind = kCmdWait;
  wait.m_sTime = static_cast<int16_t>(frames);
  cFlowCmd kill;
  kill.m_cKind = kCmdStatus;
  kill.m_vParam.assign(25, 0);
  kill.m_vParam[4] = kStHP;
  kill.m_vParam[6] = kStatusSet;
  cFlow flow;
  flow.m_cTiming = kTimingAlways;
  flow.m_vCmd = {wait, kill};
  s.m_vChara[0].m_vFlow.push_back(flow);
  return s;
}

// The replay that follows may be of another stage: the background pictures are its stage's,
// not the ones of the stage played before.
TEST_F(SceneReplayTest, TheNextReplayOfAnotherStageTakesItsBackgrounds) {
  cEdStage other = FloorStage();
  other.m_vBgLayer.resize(8);
  other.m_vBgLayer[0].m_nShown = 1;
  other.m_vBgLayer[0].m_nUseColor = 0;
  other.m_vBgLayer[0].m_strImage = "bmp\\OtherBack.bmp";
  WriteFloorReplays({41}, DyingStage(20));
  WriteFloorReplays({43}, other);
  ASSERT_EQ(ReplayList.size(), 2u);
  // The surface table as the game has it (no device here: the pictures stay empty).
  const DDSTATE saved = g_DD;
  g_DD.lpBmpTable = BitmapTable;
  g_DD.lpSurfaceTable = SurfaceTable;
  g_DD.nBmpCount = kBitmapCount;
  ReplayData.m_nListPos = 0;
  OptionData.m_nReplayOrder = 0;
  SceneManager.m_nPlayKind = kPlayReplay;
  ASSERT_EQ(ReadReplayForPlayback(ReplayList[0].path.c_str()), 1);
  cSceneStage& scene = Enter(cSceneStage::kPhasePlay);
  EXPECT_STREQ(BitmapTable[kBmpBackground].szFileName, "");
  // The death display ends in the play screen's drawing.
  SetPlayScreenDrawer(nullptr);
  FramesIn(cSceneStage::kPhasePlay, 200);
  SetPlayScreenDrawer(CountDraw);
  g_DD = saved;
  ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhaseReady);
  EXPECT_EQ(Replay.m_nSeed, 43);
  EXPECT_STREQ(BitmapTable[kBmpBackground].szFileName, "bmp\\OtherBack.bmp");
  EXPECT_EQ(g_bFatal, 0);
}

// A retry from the pause menu plays the replay again from the progress it was recorded
// with, whatever the play changed of the progress since (here the stock, as a clear that
// keeps the player's status writes it), and with its player as placed.
TEST_F(SceneReplayTest, ARetryOfAReplayStartsFromTheProgressItWasRecordedWith) {
  SystemData.m_vbStock.assign(kStockItemCount, 0);
  SystemData.m_vbStock[kStockHp] = 1;
  cEdStage stage = FloorStage();
  stage.m_nStatusFromStock = 1;
  stage.m_vChara[0].m_nHp = 1000;
  ProgressAtStart.m_bStockUsed = 1;
  ProgressAtStart.m_vStock.assign(1, cStockRecord());
  ProgressAtStart.m_vStock[0].m_nHp = 5;
  ProgressAtStart.m_vnStockFlags.assign(kStockItemCount, 0);
  ProgressAtStart.m_vnStockFlags[kStockHp] = 1;
  WriteFloorReplays({41}, stage);
  for (int compat825 : {0, 1}) {
    SystemData.m_bCompat825StockReset = compat825;
    SceneManager.m_nPlayKind = kPlayReplay;
    ASSERT_EQ(ReadReplayForPlayback(ReplayList[0].path.c_str()), 1);
    cSceneStage& scene = Enter(cSceneStage::kPhasePlay);
    ASSERT_EQ(Players[0].m_nHP, 5) << "the stock of the replay's start";
    for (int f = 0; f < 10; ++f) FrameWith(0);
    Progress.m_vStock.At(0).m_nHp = 9;
    Progress.m_vnCommonVars.At(3) = 77;
    PlayStage.m_vChara[FindPlayerCharacter(PlayStage)].m_nHp = 300;
    scene.m_nSavedPhase = cSceneStage::kPhasePlay;
    scene.OpenPauseMenu();
    FrameWith(0);
    FrameWith(0, kInDown);  // continue -> retry
    FrameWith(1);
    ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhaseReady) << compat825;
    EXPECT_EQ(Players[0].m_nHP, 5) << compat825;
    EXPECT_EQ(Players[0].m_Data.m_nHp, 1000) << compat825;
    EXPECT_EQ(Progress.m_vnCommonVars.At(3), 0) << compat825;
    EXPECT_EQ(Replay.m_nHeldPos, 0) << "played from its start";
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(SceneReplayTest, ADeathInAReplayGoesOnWithTheReplayAndUsesNoLife) {
  WriteFloorReplays({41, 42}, DyingStage(20));
  const std::vector<cReplayListEntry> listed = ReplayList;
  struct Case {
    int order;     // the playback order option
    bool listed;   // the replay selection's list
    int32_t seed;  // of the replay that follows the death
  };
  // The same replay again (order 2, or no list), else the next one of the list.
  const Case cases[] = {{2, true, 41}, {0, false, 41}, {0, true, 42}};
  for (const Case& c : cases) {
    ReplayList = c.listed ? listed : std::vector<cReplayListEntry>();
    ReplayData.m_nListPos = 0;
    OptionData.m_nReplayOrder = c.order;
    OptionData.m_nReplayAutoSave = 2;  // ignored while a replay plays
    SceneManager.m_nPlayKind = kPlayReplay;
    ASSERT_EQ(ReadReplayForPlayback(listed[0].path.c_str()), 1);
    ASSERT_EQ(Progress.m_nLives, 2);
    cSceneStage& scene = Enter(cSceneStage::kPhasePlay);
    for (int f = 0; f < 10; ++f) FrameWith(0);
    ASSERT_EQ(Players[0].m_bDead, 0) << "alive until its flow's wait ends";
    ASSERT_GT(Players[0].m_nHP, 0);
    // The death display ends in the play screen's drawing.
    SetPlayScreenDrawer(nullptr);
    EXPECT_LT(FramesIn(cSceneStage::kPhasePlay, 200), 200);
    SetPlayScreenDrawer(CountDraw);
    EXPECT_EQ(scene.m_nPhase, cSceneStage::kPhaseReady) << c.order << c.listed;
    EXPECT_EQ(Progress.m_nLives, 2) << "no life used";
    EXPECT_EQ(Replay.m_nSeed, c.seed) << c.order << c.listed;
    EXPECT_EQ(Players[0].m_bDead, 0);
    EXPECT_EQ(Replay.m_nHeldPos, 0) << "played from its start";
    EXPECT_EQ(ReplayFiles().size(), 2u) << "nothing saved";
    // The replay word is shown for 80 frames, whatever banners the stage has.
    EXPECT_EQ(FramesIn(cSceneStage::kPhaseReady, 400), 80);
    EXPECT_EQ(scene.m_nPhase, cSceneStage::kPhasePlay);
  }
  EXPECT_EQ(g_bFatal, 0);
}

// A replay of the list that cannot be read is named in the error box and the report log when
// the playback order reaches it, and passed over: the next one that reads plays, or, when
// no other one does, the replay that ended plays again. The program goes on.
TEST_F(SceneReplayTest, AReplayThatCannotBeReadIsNamedAndPassedOverByTheNextReplay) {
  WriteFloorReplays({41, 42, 43}, DyingStage(20));
  const std::vector<cReplayListEntry> listed = ReplayList;
  const std::string damaged = listed[1].path;
  const std::string whole = ReadTestFile(damaged);
  ASSERT_GT(whole.size(), 64u);
  SetFileAttributesA(damaged.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(WriteTestFile(damaged, whole.substr(0, whole.size() / 2)));
  ASSERT_EQ(ReportLogCreate("scene_replay_report.txt"), 1);
  struct Case {
    std::vector<int> rows;  // of the replays written, in list order
    int32_t seed;           // of the replay that follows the death
    int position;           // the list position afterwards
  };
  const Case cases[] = {{{0, 1, 2}, 43, 2}, {{0, 1}, 41, 0}};
  for (const Case& c : cases) {
    ReplayList.clear();
    for (int row : c.rows) ReplayList.push_back(listed[static_cast<size_t>(row)]);
    ReplayData.m_nListPos = 0;
    OptionData.m_nReplayOrder = 0;
    SceneManager.m_nPlayKind = kPlayReplay;
    ASSERT_EQ(ReadReplayForPlayback(listed[0].path.c_str()), 1);
    TakeRecordedMessageBoxes();
    cSceneStage& scene = Enter(cSceneStage::kPhasePlay);
    for (int f = 0; f < 10; ++f) FrameWith(0);
    ASSERT_EQ(Players[0].m_bDead, 0) << "alive until its flow's wait ends";
    SetPlayScreenDrawer(nullptr);
    EXPECT_LT(FramesIn(cSceneStage::kPhasePlay, 200), 200);
    SetPlayScreenDrawer(CountDraw);
    EXPECT_EQ(g_bFatal, 0) << c.seed;
    EXPECT_EQ(scene.m_nPhase, cSceneStage::kPhaseReady) << c.seed;
    EXPECT_EQ(Replay.m_nSeed, c.seed);
    EXPECT_EQ(ReplayData.m_nListPos, c.position);
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.seed;
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_EQ(boxes[0].text, damaged + " の読み込みに失敗しました！");
    EXPECT_NE(ReadTestFile("scene_replay_report.txt").find(boxes[0].text), std::string::npos);
  }
  SetFileAttributesA(damaged.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SceneReplayTest, ButtonsHeldWhenAMenuClosedAreRecordedAsThePlayTookThem) {
  cSceneStage& scene = Start(cSceneStage::kPhasePlay);
  ASSERT_FALSE(Replay.HasHeldValue());
  scene.Play().m_bHeldSuppress = 1;  // as a closed menu leaves it
  // Decide still held for three frames, released, pressed again.
  for (uint16_t b : {1, 1, 1, 0, 1}) FrameWith(b);
  EXPECT_EQ(Replay.m_vPressed, cVector<uint16_t>({0, 1}));
  EXPECT_EQ(Replay.m_vPressedRun, cVector<int32_t>({4, 1}));
  // The locks of player 1 hold its direction and its buttons off, in play and record.
  struct Case {
    int dirLock, buttonLock;
    uint16_t wantDir, wantButtons;
  };
  const Case cases[] = {{0, 0, kInRight, 2}, {1, 0, 0, 2}, {0, 1, kInRight, 0}, {1, 1, 0, 0}};
  for (const Case& c : cases) {
    Players[0].m_nDirLock = c.dirLock;
    Players[0].m_nButtonLock = c.buttonLock;
    FrameWith(2, kInRight);
    EXPECT_EQ(Replay.m_vHeld.back(), c.wantDir) << c.dirLock << c.buttonLock;
    EXPECT_EQ(Replay.m_vPressed.back(), c.wantButtons) << c.dirLock << c.buttonLock;
    EXPECT_EQ(Inputs[0].m_vDirLogs[2][0].m_nState, c.wantDir ? 1 : 0) << "the right key's log";
    EXPECT_EQ(Inputs[0].m_vButtonLogs[2][0].m_nState, c.wantButtons ? 1 : 0);
  }
  // Played back, the recorded buttons act as recorded, whatever a menu left.
  Replay.Empty();
  for (int f = 0; f < 5; ++f) Replay.RecordFrame(0, 1);
  SceneManager.m_nPlayKind = kPlayReplay;
  cSceneStage& playback = Enter(cSceneStage::kPhasePlay);
  playback.Play().m_bHeldSuppress = 1;
  FrameWith(0);
  EXPECT_EQ(Inputs[0].m_wButtons, 1);
  EXPECT_EQ(Inputs[0].m_vButtonLogs[1][0].m_nState, 1);
}

namespace {
bool g_bSpaceDown = false;
bool SpaceKey(int vk) { return vk == VK_SPACE && g_bSpaceDown; }
}  // namespace

TEST_F(SceneReplayTest, EveryAttemptStartsWithACleanKeyStateAndARetryKeepsItsDecideHeld) {
  SetKeyStateQuery(SpaceKey);
  cSceneStage& scene = Start(cSceneStage::kPhasePlay, DyingStage(20));
  for (int f = 0; f < 10; ++f) FrameWith(1, kInRight);
  ASSERT_EQ(Inputs[0].GetPastWord(0, 3), kInRight);
  ASSERT_EQ(Players[0].m_bDead, 0) << "alive until its flow's wait ends";
  // A restart after the death display.
  SetPlayScreenDrawer(nullptr);
  int n = 0;
  for (; scene.m_nPhase == cSceneStage::kPhasePlay && n < 200; ++n) FrameWith(1, kInRight);
  SetPlayScreenDrawer(CountDraw);
  ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhaseReady);
  auto clean = [](const char* what) {
    const cInput& in = Inputs[0];
    EXPECT_EQ(in.m_wDirection, 0) << what;
    EXPECT_EQ(in.m_wButtons, 0) << what;
    EXPECT_EQ(in.GetPastWord(0, 3), 0) << what;
    EXPECT_EQ(in.GetPastWord(1, 3), 0) << what;
    EXPECT_EQ(in.m_vDirLogs[2][0].m_nFrames, 0) << what;
    EXPECT_EQ(in.m_vButtonLogs[1][0].m_nFrames, 0) << what;
  };
  clean("after a death");
  FramesIn(cSceneStage::kPhaseReady, 400);
  // Retry from the pause menu, decided with a button that stays held.
  for (int f = 0; f < 10; ++f) FrameWith(0, kInRight);
  g_bSpaceDown = true;
  FrameWith(0);
  g_bSpaceDown = false;
  ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhasePause);
  FrameWith(0);
  FrameWith(0, kInDown);  // continue -> retry
  FrameWith(1);
  ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhaseReady);
  clean("after a retry");
  while (scene.m_nPhase == cSceneStage::kPhaseReady) FrameWith(1);
  Replay.Empty();
  for (int f = 0; f < 3; ++f) FrameWith(1);
  EXPECT_EQ(Inputs[0].m_vButtonLogs[1][0].m_nState, 0) << "the retry's decide does not act";
  FrameWith(0);
  FrameWith(1);
  EXPECT_EQ(Inputs[0].m_vButtonLogs[1][0].m_nState, 1) << "a new press does";
  EXPECT_EQ(Replay.m_vPressed, cVector<uint16_t>({0, 1}));
}

// The player's flow: at once, the stage-clear command with its "_CLEAR_" setting.
cEdStage ClearingStage(int clearTag) {
  cEdStage s = FloorStage();
  cFlowCmd clear;
  clear.m_cKind = kCmdStageClear;
  clear.m_vParam.assign(11, 0);
  clear.m_vParam[10] = clearTag;
  cFlow flow;
  flow.m_cTiming = kTimingAlways;
  flow.m_vCmd.push_back(clear);
  s.m_vChara[0].m_vFlow.push_back(flow);
  return s;
}

TEST_F(SceneReplayTest, OnlyAClearThatAsksForItMarksTheReplayCleared) {
  for (int tag : {0, 1}) {
    cSceneStage& scene = Start(cSceneStage::kPhasePlay, ClearingStage(tag));
    for (int f = 0; f < 5 && scene.m_nPhase == cSceneStage::kPhasePlay; ++f) FrameWith(0);
    ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhaseResult) << tag;
    EXPECT_EQ(Replay.m_bCleared, tag);
  }
}

TEST_F(SceneReplayTest, AnAutomaticSaveIsRefusedWhenEveryNumberedNameIsTaken) {
  OptionData.m_nReplayAutoSave = 2;
  cSceneStage& scene = Start(cSceneStage::kPhasePlay);
  for (int f = 0; f < 10; ++f) FrameWith(0, kInRight);
  cReplayNameParts now;  // one second for the whole test
  now.year = 2024;
  now.month = now.day = 1;
  FixReplayNameTime(&now);
  std::string plain;
  MakeReplayFileName(plain, kFloorFile, 0);
  ASSERT_EQ(TakeEveryReplayName(plain), 999);
  // Retry from the pause menu ends the play: its automatic save finds no free name.
  scene.m_nSavedPhase = cSceneStage::kPhasePlay;
  scene.OpenPauseMenu();
  FrameWith(0);
  FrameWith(0, kInDown);
  FrameWith(1);
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(scene.m_nPhase, cSceneStage::kPhaseReady) << "play goes on";
  const std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kReplayNamesTakenText);
  EXPECT_EQ(ReplayFiles().size(), 999u) << "nothing written";
  for (const std::string& f : ReplayFiles()) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(f.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 0u) << f;
  }
}

// The stage that start-up plays before the title (a "FreeStage" that goes to the title after
// its clear) saves no replay when it ends; the same stage played alone, or in free play, does.
TEST_F(SceneReplayTest, TheOpeningPlaySavesNoReplay) {
  OptionData.m_nReplayAutoSave = 2;
  const struct {
    const char* name;
    int singleStage, titleAfter;
    size_t files;
  } cases[] = {
      {"free play", 0, 0, 1},
      {"one stage", 1, 0, 1},
      {"the opening", 1, 1, 0},
  };
  const int savedSingle = g_bSingleStage, savedTitle = g_bTitleResetCursor;
  for (const auto& c : cases) {
    RemoveReplayFiles("user_data\\rpl4");
    g_bSingleStage = c.singleStage;
    g_bTitleResetCursor = c.titleAfter;
    cSceneStage& scene = Start(cSceneStage::kPhasePlay, ClearingStage(1));
    StagePlay = &scene;
    for (int f = 0; f < 5 && scene.m_nPhase == cSceneStage::kPhasePlay; ++f) FrameWith(0);
    ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhaseResult) << c.name;
    FrameWith(0);
    EXPECT_EQ(ReplayFiles().size(), c.files) << c.name;
    StagePlay = nullptr;
  }
  g_bSingleStage = savedSingle;
  g_bTitleResetCursor = savedTitle;
  EXPECT_EQ(g_bFatal, 0);
}

}  // namespace
