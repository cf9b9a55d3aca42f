// The stage-play scene's phases: the ready banners, play through the drawer, the result's
// wait for decide, the death display's end, the game over, and the frame's input handling.
#include "game/app/scene_stage.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "foundation/fatal.h"
#include "game/app/game_main.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/stage/modal_loop.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/system_data.h"
#include "script/pause_rules.h"

namespace {

// Runs a stage-play scene frame by frame over a small floor stage and checks the phase it reaches,
// the play state and the draw calls. Start builds the stage, sets it up and forces a phase; frames
// then run directly, through FramesIn or through FrameWith, with button words written into
// Inputs[0]. Much of what the scene reads is program-wide, so the fixture keeps the stages,
// inputs, Progress and the play mode aside and brings them back. SystemData is not among these, so
// a test that changes it puts it back itself at its end.
struct cDrawCall {
  int objectsInPause, frozen, warnSound, hintLine;
};
cVector<cDrawCall> g_draws;
// Stands in for the play screen's own drawing and leaves the scene untouched. Ending the death
// display is part of what it leaves out, so tests that need that set the drawer back to nullptr.
void RecordDraw(cSceneStage&, int objectsInPause, int frozen, int warnSound, int hintLine) {
  g_draws.push_back({objectsInPause, frozen, warnSound, hintLine});
}

// A scene over a small floor stage, entered without loading surfaces: the play state is set
// up directly and the phase set by the test. What the program-wide state was comes back.
class SceneStageTest : public ::testing::Test {
 protected:
  // The copies are taken before anything is changed. Inputs shrinks to one fresh entry, so
  // Inputs[0] exists and no button log from an earlier test makes a press look held.
  void SetUp() override {
    m_SavedPlay = PlayStage;
    m_SavedLoaded = LoadedStage;
    m_SavedPlayer = PlayerCharaData;
    m_SavedInputs = Inputs;
    m_SavedEditor = g_bStartedByEditor;
    m_SavedSingle = g_bSingleStage;
    m_SavedKind = SceneManager.m_nPlayKind;
    m_SavedMode = SceneManager.m_nGameMode;
    m_SavedProgress = Progress;
    Inputs.assign(1, cInput());
    g_bStartedByEditor = 0;
    g_bSingleStage = 0;
    g_draws.clear();
    SetPlayScreenDrawer(RecordDraw);
  }
  // GoogleTest also runs this when a fatal assertion has left the test early. The scene goes
  // before the object lists and the stage globals that it worked on.
  void TearDown() override {
    SetPlayScreenDrawer(nullptr);
    m_pScene.reset();
    Players.clear();
    Charas.clear();
    Items.clear();
    BlockTable.clear();
    PlayStage = m_SavedPlay;
    LoadedStage = m_SavedLoaded;
    PlayerCharaData = m_SavedPlayer;
    Inputs = m_SavedInputs;
    g_bStartedByEditor = m_SavedEditor;
    g_bSingleStage = m_SavedSingle;
    SceneManager.m_nPlayKind = m_SavedKind;
    SceneManager.m_nGameMode = m_SavedMode;
    Progress = m_SavedProgress;
  }
  // Takes the stage by value because it adds the floor and moves the player. The floor fills row
  // 14 over the whole width and the player's cell is (3, 13), so he stands right on it. The
  // returned reference is good only until the next Start, which replaces the scene.
  cSceneStage& Start(cEdStage s, int phase) {
    for (int c = 0; c < s.m_nWidth; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 14, 1));
    s.m_vChara[0].m_sCellX = 3;
    s.m_vChara[0].m_sCellY = 13;
    PlayStage = s;
    LoadedStage = s;
    PlayerCharaData = s.m_vChara.Get(0);
    m_pScene.reset(new cSceneStage(m_Services));
    m_pScene->Play().SetupStage(0, 1);
    // Set after SetupStage, so the phase the test asks for holds whatever the set-up left there.
    m_pScene->m_nPhase = phase;
    return *m_pScene;
  }
  // Frames until the scene leaves `phase` (at most `limit`).
  int FramesIn(int phase, int limit, uint16_t buttons = 0) {
    int n = 0;
    while (m_pScene->m_nPhase == phase && n < limit) {
      // The buttons go down on even counts and up on odd ones: pressed at n = 0, released at 1,
      // pressed again at 2. Each press is therefore a new one, where a button held throughout
      // would be new only once.
      Inputs[0].m_wButtons = n % 2 ? 0 : buttons;
      m_pScene->Frame();
      ++n;
    }
    // A result equal to the limit normally means that the phase was not left, so callers choose
    // limits above the count they expect, or exactly the limit to show that the scene stays.
    return n;
  }

  cNullStageServices m_Services;
  std::unique_ptr<cSceneStage> m_pScene;
  cEdStage m_SavedPlay, m_SavedLoaded;
  cEdChara m_SavedPlayer;
  cGameVector<cInput> m_SavedInputs;
  int m_SavedEditor = 0, m_SavedSingle = 0, m_SavedKind = 0, m_SavedMode = 0;
  cProgress m_SavedProgress;
};

cEdStage Banners(int stageX, int ready) {
  cEdStage s = MakeTestStage(30, 15);
  s.m_nShowStageX = stageX;
  s.m_nShowReady = ready;
  return s;
}

TEST_F(SceneStageTest, TheReadyBannersTakeEightyFramesEach) {
  // The editor's test play of one stage starts at once; its test play of the whole game
  // shows the banners.
  struct Case {
    int stageX, ready, editor, single;
    int frames;
  };
  // One banner takes 80 frames, but both take 159 and not 160, since the pair costs one frame less
  // than twice 80. With none, the phase still uses one frame. The last two rows but one differ
  // from the last only in the single-stage flag: 1 skips the banners, 0 shows them.
  const Case cases[] = {{0, 0, 0, 0, 1},  {1, 0, 0, 0, 80}, {0, 1, 0, 0, 80},
                        {1, 1, 0, 0, 159}, {1, 1, 1, 1, 1},  {1, 1, 1, 0, 159}};
  for (const Case& c : cases) {
    g_bStartedByEditor = c.editor;
    g_bSingleStage = c.single;
    Start(Banners(c.stageX, c.ready), cSceneStage::kPhaseReady);
    EXPECT_EQ(FramesIn(cSceneStage::kPhaseReady, 400), c.frames)
        << c.stageX << c.ready << c.editor << c.single;
    EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhasePlay);
    // back() needs at least one entry. The list is cleared in SetUp and not between cases, so the
    // last entry is the one that belongs to this case.
    ASSERT_FALSE(g_draws.empty());
    EXPECT_EQ(g_draws.back().frozen, 1) << "the ready screen is frozen";
  }
}

TEST_F(SceneStageTest, PlayFramesDrawLiveAndAdvanceTheState) {
  Start(Banners(0, 0), cSceneStage::kPhasePlay);
  for (int i = 0; i < 10; ++i) m_pScene->Frame();
  EXPECT_EQ(m_pScene->Play().m_nPlayFrame, 10);
  // One draw for each play frame; the ready phase draws too, but with frozen set to 1.
  ASSERT_EQ(g_draws.size(), 10u);
  EXPECT_EQ(g_draws.back().frozen, 0);
  EXPECT_EQ(g_draws.back().warnSound, 1);
  EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhasePlay);
}

TEST_F(SceneStageTest, AButtonHeldWhenAMenuClosedWaitsForItsRelease) {
  Start(Banners(0, 0), cSceneStage::kPhasePlay);
  // Continue in the pause menu leaves this flag set. It masks the button word while a button is
  // down, the first frame without one clears it, and only the press after that reaches the log as
  // state 1.
  m_pScene->Play().m_bHeldSuppress = 1;
  Inputs[0].m_wButtons = 1;
  m_pScene->Frame();
  EXPECT_EQ(Inputs[0].m_wButtons, 0) << "suppressed while held";
  EXPECT_EQ(Inputs[0].m_vButtonLogs[1][0].m_nState, 0);
  Inputs[0].m_wButtons = 0;
  m_pScene->Frame();
  EXPECT_EQ(m_pScene->Play().m_bHeldSuppress, 0);
  Inputs[0].m_wButtons = 1;
  m_pScene->Frame();
  EXPECT_EQ(Inputs[0].m_vButtonLogs[1][0].m_nState, 1) << "a new press acts";
}

TEST_F(SceneStageTest, AClearAcceptsDecideFiftyFramesAfterItStarts) {
  for (int clearWord : {1, 0}) {
    cEdStage s = Banners(0, 0);
    s.m_nShowClear = clearWord;
    Start(s, cSceneStage::kPhasePlay);
    Progress.m_nScore = 120;
    Progress.m_nTotalScore = 1000;
    Players[0].m_nHP = 3;
    // Progress is not reset between the two rounds, so the hit points are checked as a difference:
    // the player's 3 are added to what was there. The score and the total are set afresh and can
    // be checked as 1000 + 120 = 1120.
    const int hpBefore = Progress.m_nHpLeft;
    m_pScene->ClearStage();
    EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseResult);
    EXPECT_EQ(Progress.m_nTotalScore, 1120);
    EXPECT_EQ(Progress.m_nHpLeft, hpBefore + 3);
    EXPECT_NE(std::find(m_Services.m_vSounds.begin(), m_Services.m_vSounds.end(), 14),
              m_Services.m_vSounds.end());
    // Decide is pressed every other frame from the start.
    const int frames = FramesIn(cSceneStage::kPhaseResult, 400, 1);
    EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseFadeOut);
    // FramesIn presses on even counts, so presses at n = 0 to 48 are ignored and the one at n =
    // 50, the 51st frame, is taken. Without the clear word there is no such wait.
    if (clearWord) EXPECT_EQ(frames, 51);
    else EXPECT_LE(frames, 3);
  }
}

// A character placed with no hit points is defeated at set-up and its carried item goes to
// the player. When the item's commands clear the stage, the first play frame takes the scene
// to the result with the clear's totals; an item that does not goes on playing.
TEST_F(SceneStageTest, ACharacterDefeatedAtSetUpWhoseItemClearsTheStageClearsItAtOnce) {
  cFlowCmd clear;
  clear.m_cItemCmd = 1;
  // An item command holds its kind less kItemCmdTypeShift, with m_cItemCmd marking it as such, so
  // the shift has to be taken off here for the command to be read as a stage clear.
  clear.m_cKind = static_cast<int8_t>(kCmdStageClear - kItemCmdTypeShift);
  clear.m_vParam.assign(11, 0);
  for (bool clears : {true, false}) {
    cEdStage s = Banners(0, 0);
    cEdItem item = MakePlacedItem(2, 3);
    if (clears) item.m_vCmd = {clear};
    s.m_vItem.push_back(item);
    cEdChara e = MakePlacedChara(8, 4, 1);
    e.m_nHp = 0;
    // Number 0 refers to the item placed above; this link is what hands the item to the player
    // when its holder is defeated.
    e.m_nHeldItem = 0;
    s.m_vChara.push_back(e);
    // Emptied before Start, so the count below covers this round alone and includes sounds made
    // during the set-up.
    m_Services.m_vSounds.clear();
    Start(s, cSceneStage::kPhasePlay);
    // The list is empty before any frame has run: the defeat belongs to the set-up, while the
    // clear waits for the first frame.
    EXPECT_TRUE(Charas.empty()) << clears;
    // Set between the set-up and the frame, because the clear adds the totals in that frame. A
    // clear carried out inside Start would have missed these values.
    Progress.m_nScore = 120;
    Progress.m_nTotalScore = 1000;
    m_pScene->Frame();
    EXPECT_EQ(m_pScene->m_nPhase, clears ? cSceneStage::kPhaseResult : cSceneStage::kPhasePlay)
        << clears;
    EXPECT_EQ(Progress.m_nTotalScore, clears ? 1120 : 1000) << clears;
    EXPECT_EQ(std::count(m_Services.m_vSounds.begin(), m_Services.m_vSounds.end(), 14),
              clears ? 1 : 0)
        << clears;
  }
}

TEST_F(SceneStageTest, TheEndOfTheDeathDisplayRestartsOrEndsTheGame) {
  // One-stage play (the stage given at start) always has another life.
  SceneManager.m_nPlayKind = 2;
  g_bSingleStage = 1;
  // With no lives left, one-stage play still restarts, and the count stays at 0 instead of going
  // below it.
  Progress.m_nLives = 0;
  Start(Banners(0, 0), cSceneStage::kPhasePlay);
  const double startX = Players[0].m_dX;
  // The player is moved and marked dead so that a real set-up can be told from a mere change of
  // phase: both must be undone afterwards.
  Players[0].m_dX += 64;
  Players[0].m_bDead = 1;
  m_pScene->PlayerDeathShown();
  EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseReady);
  EXPECT_EQ(Players[0].m_bDead, 0) << "the stage was set up again";
  EXPECT_EQ(Players[0].m_dX, startX);
  EXPECT_EQ(Progress.m_nLives, 0);
  // Free play chosen from the title's list counts its lives.
  g_bSingleStage = 0;
  Start(Banners(0, 0), cSceneStage::kPhasePlay);
  // Zero lives is a playable last attempt. The game over comes with the death that happens at 0,
  // not when the count gets there.
  Progress.m_nLives = 0;
  m_pScene->PlayerDeathShown();
  EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseGameOver);
  // Elsewhere lives run out, unless they are infinite (story play without the continue menu).
  const int savedMapOnDeath = SystemData.m_bMapOnDeath;
  // With this switch on, a story death opens the continue menu instead, and the count of lives
  // would not be reached directly.
  SystemData.m_bMapOnDeath = 0;
  SceneManager.m_nPlayKind = 0;
  Start(Banners(0, 0), cSceneStage::kPhasePlay);
  Progress.m_nLives = kInfiniteLives;
  m_pScene->PlayerDeathShown();
  EXPECT_EQ(Progress.m_nLives, kInfiniteLives);
  // From 1 the first death restarts the stage and leaves 0; the second one finds 0 and ends the
  // game.
  Progress.m_nLives = 1;
  m_pScene->PlayerDeathShown();
  EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseReady);
  EXPECT_EQ(Progress.m_nLives, 0);
  m_pScene->PlayerDeathShown();
  SystemData.m_bMapOnDeath = savedMapOnDeath;
  EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseGameOver);
  // The buttons stay up here, so using the whole limit of 10 shows that the game over does not
  // pass by itself. It also makes the press below a new one.
  EXPECT_EQ(FramesIn(cSceneStage::kPhaseGameOver, 10), 10) << "waits for decide";
  Inputs[0].m_wButtons = 1;
  m_pScene->m_nPhase = cSceneStage::kPhaseGameOver;
  m_pScene->Frame();
  EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseFadeOut);
  EXPECT_EQ(m_pScene->m_nNext, kSceneTitle);
}

// A death takes back the score and, by the mode's switch, the common variables of the
// stage's start; lives stay as they are; a stage that takes its status from the stock forgets
// the items the System data resets after a death.
TEST_F(SceneStageTest, ADeathRestoresTheStageStartAndForgetsTheStock) {
  const cEdSysData savedSystem = SystemData;
  SystemData.m_bMapOnDeath = 0;
  SystemData.m_vbStockReset.assign(kStockItemCount, 0);
  // Only this item is marked for reset, so the flag of kStockSp serves as the control and must
  // stay 1 in every case.
  SystemData.m_vbStockReset[kStockHp] = 1;
  struct Case {
    const char* name;
    int kind, single, restoreSwitch, fromStock;
    int wantVar, wantHpFlag;
  };
  const Case cases[] = {
      {"free play with its restore switch", kPlayFree, 0, 1, 1, 5, 0},
      {"free play without it", kPlayFree, 0, 0, 1, 9, 0},
      {"one-stage play by its own switch", kPlayFree, 1, 1, 0, 5, 1},
      {"story play without its switch", kPlayStory, 0, 0, 0, 9, 1},
  };
  for (const Case& c : cases) {
    SceneManager.m_nPlayKind = c.kind;
    g_bSingleStage = c.single;
    // All the switches take the row's value, so whichever one the play mode reads, it finds the
    // value the row is about.
    SystemData.m_bFreeRestoreVars = SystemData.m_bTestRestoreVars = c.restoreSwitch;
    SystemData.m_bStoryRestoreVarsOnMap = c.restoreSwitch;
    cEdStage s = Banners(0, 0);
    s.m_nStatusFromStock = c.fromStock;
    // Everything up to Start becomes the stage's start: score 0, variable 4 at 5, all stock flags
    // 1. The changes after Start, to 500 and 9, are what the death either takes back or keeps, so
    // the order must not be swapped.
    Progress.Reset(0);
    Progress.m_nLives = 3;
    Progress.m_vnCommonVars.At(4) = 5;
    Progress.m_vnStockFlags.assign(kStockItemCount, 1);
    Start(s, cSceneStage::kPhasePlay);  // the stage's start is kept aside
    Progress.m_nScore = 500;
    Progress.m_vnCommonVars.At(4) = 9;
    m_pScene->PlayerDeathShown();
    EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseReady) << c.name;
    EXPECT_EQ(Progress.m_nScore, 0) << c.name;
    EXPECT_EQ(Progress.m_vnCommonVars.At(4), c.wantVar) << c.name;
    // The death itself costs one life, 3 to 2, except in one-stage play. The lives are not put
    // back to the stage's start as the score is.
    EXPECT_EQ(Progress.m_nLives, c.single ? 3 : 2) << c.name;
    EXPECT_EQ(Progress.m_vnStockFlags.At(kStockHp), c.wantHpFlag) << c.name;
    EXPECT_EQ(Progress.m_vnStockFlags.At(kStockSp), 1) << c.name;
  }
  SystemData = savedSystem;
}

TEST_F(SceneStageTest, ATimeOutEndsInTheDeathDisplayWithoutDrawingThatFrame) {
  cEdStage s = Banners(0, 0);
  s.m_nTimeLimitOn = 1;
  s.m_nTimeLimit = 1;
  Start(s, cSceneStage::kPhasePlay);
  // A limit of 1 runs out on the 60th frame. That frame kills the player and skips its drawing,
  // which leaves 59 draws.
  for (int i = 0; i < 60; ++i) m_pScene->Frame();
  EXPECT_EQ(Players[0].m_bDead, 1);
  EXPECT_EQ(g_draws.size(), 59u) << "the frame of the death is not drawn";
}

TEST_F(SceneStageTest, ThePlayScreenDrawingEndsTheDeathDisplay) {
  // The scene's own drawing has to run here, since it is what brings the death display to its end;
  // the recorder would leave the scene in the play phase up to the limit of 200.
  SetPlayScreenDrawer(nullptr);
  SceneManager.m_nPlayKind = 2;
  g_bSingleStage = 1;
  Start(Banners(0, 0), cSceneStage::kPhasePlay);
  Players[0].m_bDead = 1;
  int frames = 0;
  while (m_pScene->m_nPhase == cSceneStage::kPhasePlay && frames < 200) {
    m_pScene->Frame();
    ++frames;
  }
  EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseReady);
  // The dying player stays until its frame count exceeds the frame rate (60).
  EXPECT_EQ(frames, 61);
}

}  // namespace

namespace {

TEST_F(SceneStageTest, ACloseRequestClosesTheWindowInsteadOfPlaying) {
  // A real window is needed because the request is checked through its message queue. It has no
  // visible style, so nothing appears on the screen.
  HWND main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(main, nullptr);
  void* const saved = g_hMainWnd;
  g_hMainWnd = main;
  Start(Banners(0, 0), cSceneStage::kPhasePlay);
  m_pScene->Frame();
  EXPECT_EQ(m_pScene->Play().m_nPlayFrame, 1);
  // The flag is looked at before play: the next frame posts the close message and the play frame
  // count stays at 1.
  m_pScene->m_bCloseRequest.store(1);
  m_pScene->Frame();
  EXPECT_EQ(m_pScene->Play().m_nPlayFrame, 1) << "no play frame";
  MSG msg;
  // Peeking finds posted messages only, and the filter limits it to WM_CLOSE for this window. The
  // message is removed but never dispatched, so the window still exists and is destroyed by hand
  // below.
  EXPECT_TRUE(PeekMessageA(&msg, main, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  g_hMainWnd = saved;
  DestroyWindow(main);
}

}  // namespace

namespace {

bool g_bSpaceDown = false;
// Replaces the real keyboard: space follows the flag and every other key reads as up.
bool ScriptedKeys(int vk) { return vk == VK_SPACE && g_bSpaceDown; }

// Runs one frame of the scene with player 1's buttons and directions.
void FrameWith(cSceneStage& scene, uint16_t buttons, uint16_t dir = 0) {
  Inputs[0].m_wButtons = buttons;
  Inputs[0].m_wDirection = dir;
  scene.Frame();
}

TEST_F(SceneStageTest, SpaceOpensThePauseMenuWhereAllowedAndContinueReturns) {
  const int savedSpace = SystemData.m_bSpacePause;
  SetKeyStateQuery(ScriptedKeys);
  Progress.m_nWorld = 0;
  Progress.m_vnWorldFlags.assign(10, 0);  // story: the world is not cleared yet
  // The string has one digit for each pause command, in menu order; the first three are quit,
  // continue and retry. Story play in a world not yet cleared has no retry, hence 1100000. Replay
  // opens the menu even with the space switch at 0.
  struct Case {
    int kind, spacePause;
    bool opens;
    const char* enabled;
  } cases[] = {
      {kPlayFree, 1, true, "1110000"},
      {kPlayFree, 0, false, ""},
      {kPlayStory, 1, true, "1100000"},
      {kPlayReplay, 0, true, "1110000"},
  };
  for (const Case& c : cases) {
    SceneManager.m_nPlayKind = c.kind;
    SystemData.m_bSpacePause = c.spacePause;
    cSceneStage& scene = Start(Banners(0, 0), cSceneStage::kPhasePlay);
    // Space is down for a single frame, so the menu's own frames do not see it.
    g_bSpaceDown = true;
    FrameWith(scene, 0);
    g_bSpaceDown = false;
    if (!c.opens) {
      EXPECT_EQ(scene.m_nPhase, cSceneStage::kPhasePlay) << c.kind;
      // Where the menu may not open, the same frame is an ordinary play frame and counts as one.
      EXPECT_EQ(scene.Play().m_nPlayFrame, 1) << c.kind;
      continue;
    }
    EXPECT_EQ(scene.m_nPhase, cSceneStage::kPhasePause) << c.kind;
    EXPECT_EQ(scene.Play().m_nPlayFrame, 0) << "no play frame";
    FrameWith(scene, 0);
    std::string enabled;
    for (const cCmd& e : scene.m_vPauseCmds) enabled += e.m_bEnable ? '1' : '0';
    EXPECT_EQ(enabled, c.enabled) << c.kind;
    EXPECT_EQ(MenuCursor.m_lpTop->nRow, 1) << "the cursor starts on continue";
    FrameWith(scene, 1);  // continue
    EXPECT_EQ(scene.m_nPhase, cSceneStage::kPhasePlay) << c.kind;
    // The decide press that closed the menu must not act in play as well, so the button is held
    // back until its release.
    EXPECT_EQ(scene.Play().m_bHeldSuppress, 1);
  }
  SetKeyStateQuery(nullptr);
  SystemData.m_bSpacePause = savedSpace;
}

TEST_F(SceneStageTest, PauseMenuQuitRetryAndCancel) {
  const int savedSpace = SystemData.m_bSpacePause;
  SystemData.m_bSpacePause = 1;
  SceneManager.m_nPlayKind = kPlayFree;
  HWND main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  void* const saved = g_hMainWnd;
  // Quitting one-stage play posts WM_CLOSE to this handle, so it must be a window whose queue the
  // test can read.
  g_hMainWnd = main;
  // Opens the menu without the space key. The phase to return to must therefore be stored by hand
  // first, and one idle frame passes before the menu is given any input. Each call replaces the
  // scene, so a pointer from an earlier call must be renewed.
  auto open = [&]() -> cSceneStage& {
    cSceneStage& scene = Start(Banners(0, 0), cSceneStage::kPhasePlay);
    scene.m_nSavedPhase = cSceneStage::kPhasePlay;
    scene.OpenPauseMenu();
    FrameWith(scene, 0);
    return scene;
  };
  // Cancel returns to play.
  cSceneStage* scene = &open();
  FrameWith(*scene, 2);
  EXPECT_EQ(scene->m_nPhase, cSceneStage::kPhasePlay);
  // Up from continue reaches quit: one-stage play closes the program; free play chosen from
  // the title's list goes back to the title.
  for (int single : {1, 0}) {
    g_bSingleStage = single;
    SceneManager.m_nGameMode = kTitleFree;
    scene = &open();
    // A value that is no scene, so that finding kSceneTitle later proves that quitting set it.
    scene->m_nNext = -1;
    FrameWith(*scene, 0, kInUp);
    EXPECT_EQ(MenuCursor.m_lpTop->nRow, 0);
    FrameWith(*scene, 1);
    EXPECT_EQ(scene->m_nPhase, cSceneStage::kPhaseFadeOut);
    MSG msg;
    // Checks both ways: the message must be there for one-stage play and absent for free play.
    // Removing it also keeps the first round's message from showing up in the second.
    EXPECT_EQ(PeekMessageA(&msg, main, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0, single == 1);
    if (!single) {
      EXPECT_EQ(scene->m_nNext, kSceneTitle);
      EXPECT_EQ(MenuCursor.m_lpTop->nRow, kTitleFree) << "the title's row of free play";
    }
  }
  // Retry sets the stage up again with the lives, score and common variables of its start.
  Progress.Reset(0);
  // Set before the scene is opened, because the set-up keeps these values as the stage's start. A
  // retry gives back the lives too, 5 to 3, where a death would take one.
  Progress.m_nLives = 3;
  Progress.m_vnCommonVars.At(7) = 2;
  scene = &open();
  Players[0].m_dX += 64;
  const double moved = Players[0].m_dX;
  Progress.m_nLives = 5;
  Progress.m_nScore = 300;
  Progress.m_vnCommonVars.At(7) = 8;
  FrameWith(*scene, 0, kInDown);
  FrameWith(*scene, 1);
  EXPECT_EQ(scene->m_nPhase, cSceneStage::kPhaseReady);
  EXPECT_NE(Players[0].m_dX, moved);
  EXPECT_EQ(Progress.m_nLives, 3);
  EXPECT_EQ(Progress.m_nScore, 0);
  EXPECT_EQ(Progress.m_vnCommonVars.size(), static_cast<size_t>(kProgressCommonVars));
  EXPECT_EQ(Progress.m_vnCommonVars.At(7), 2);
  g_hMainWnd = saved;
  DestroyWindow(main);
  SystemData.m_bSpacePause = savedSpace;
}

// Every new attempt at the stage shows its banners again: a retry from the pause menu, a
// restart after the death display (drawn by the play screen), and a retry from the story's
// continue menu.
TEST_F(SceneStageTest, EveryAttemptShowsTheReadyBannerAgain) {
  const int savedSpace = SystemData.m_bSpacePause, savedMap = SystemData.m_bMapOnDeath;
  SystemData.m_bSpacePause = 1;
  struct Case {
    const char* name;
    int kind, mapOnDeath;
    // Brings a scene in the play phase to a new ready phase. The lambdas below capture nothing,
    // which is what lets them convert to this plain function pointer.
    void (*attempt)(cSceneStage& scene);
  };
  const Case cases[] = {
      {"pause menu retry", kPlayFree, 0,
       [](cSceneStage& scene) {
         scene.m_nSavedPhase = cSceneStage::kPhasePlay;
         scene.OpenPauseMenu();
         FrameWith(scene, 0);
         FrameWith(scene, 0, kInDown);  // continue -> retry
         FrameWith(scene, 1);
       }},
      {"death display ended", kPlayFree, 0,
       [](cSceneStage& scene) {
         // The death display ends only with the scene's own drawing, so the recorder is taken out
         // for these frames and put back afterwards. The loop has a limit in case the phase never
         // changes.
         SetPlayScreenDrawer(nullptr);
         Players[0].m_bDead = 1;
         for (int i = 0; i < 200 && scene.m_nPhase == cSceneStage::kPhasePlay; ++i)
           FrameWith(scene, 0);
         SetPlayScreenDrawer(RecordDraw);
       }},
      {"continue menu retry", kPlayStory, 1,
       [](cSceneStage& scene) {
         scene.PlayerDeathShown();
         FrameWith(scene, 0);
         FrameWith(scene, 1);
       }},
  };
  for (const Case& c : cases) {
    SceneManager.m_nPlayKind = c.kind;
    SystemData.m_bMapOnDeath = c.mapOnDeath;
    for (int stageX : {0, 1}) {
      // Two of the three ways go through a death, so the lives are filled up each time to keep the
      // scene away from the game over.
      Progress.m_nLives = 3;
      cSceneStage& scene = Start(Banners(stageX, 1), cSceneStage::kPhaseReady);
      const int first = FramesIn(cSceneStage::kPhaseReady, 400);
      EXPECT_EQ(first, stageX ? 159 : 80) << c.name;
      FrameWith(scene, 0);
      ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhasePlay) << c.name;
      c.attempt(scene);
      ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhaseReady) << c.name;
      // The second showing must last as long as the first, 80 or 159 frames. A banner counter left
      // at its end by the first attempt would cut this short.
      EXPECT_EQ(FramesIn(cSceneStage::kPhaseReady, 400), first) << c.name << " " << stageX;
    }
  }
  SystemData.m_bSpacePause = savedSpace;
  SystemData.m_bMapOnDeath = savedMap;
}

// The background layers scroll by themselves from their origin on every attempt, whatever
// offsets the stage file holds: on entry and after a retry from the pause menu.
TEST_F(SceneStageTest, BackgroundLayersScrollFromTheirOriginOnEveryAttempt) {
  const int savedSpace = SystemData.m_bSpacePause;
  SystemData.m_bSpacePause = 1;
  SceneManager.m_nPlayKind = kPlayFree;
  cEdStage s = Banners(0, 0);
  s.m_vBgLayer.resize(3);
  // Offsets other than 0 stand for a stage file that was saved in mid-scroll; the set-up has to
  // put them back to 0.
  for (cEdBgLayer& layer : s.m_vBgLayer) {
    layer.m_nAutoScrollX = layer.m_nAutoScrollY = 1;
    layer.m_dAutoOffsetX = 100;
    layer.m_dAutoOffsetY = 50;
  }
  const auto atOrigin = [](const char* when) {
    // Reads PlayStage, the stage in play, since that is the one whose offsets move.
    for (const cEdBgLayer& layer : PlayStage.m_vBgLayer) {
      EXPECT_EQ(layer.m_dAutoOffsetX, 0) << when;
      EXPECT_EQ(layer.m_dAutoOffsetY, 0) << when;
    }
  };
  cSceneStage& scene = Start(s, cSceneStage::kPhasePlay);
  atOrigin("entry");
  for (cEdBgLayer& layer : PlayStage.m_vBgLayer) layer.m_dAutoOffsetX = 7;  // as play scrolls
  scene.m_nSavedPhase = cSceneStage::kPhasePlay;
  scene.OpenPauseMenu();
  FrameWith(scene, 0);
  FrameWith(scene, 0, kInDown);  // continue -> retry
  FrameWith(scene, 1);
  ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhaseReady);
  atOrigin("retry");
  SystemData.m_bSpacePause = savedSpace;
}

TEST_F(SceneStageTest, AStoryDeathOffersRetryOrTheMap) {
  const int saved = SystemData.m_bMapOnDeath;
  SystemData.m_bMapOnDeath = 1;
  SceneManager.m_nPlayKind = kPlayStory;
  // Row 0 is retry, where the cursor starts, and row 1 is the map, one step down. The row also
  // serves as the expected value of m_bBackToMap.
  for (int row = 0; row < 2; ++row) {
    cSceneStage& scene = Start(Banners(0, 0), cSceneStage::kPhasePlay);
    Progress.m_nLives = 3;
    Progress.m_bBackToMap = 0;
    scene.PlayerDeathShown();
    EXPECT_EQ(scene.m_nPhase, cSceneStage::kPhaseContinue);
    FrameWith(scene, 0);
    FrameWith(scene, 0, row ? kInDown : 0);
    FrameWith(scene, 1);
    EXPECT_EQ(scene.m_nPhase, row ? cSceneStage::kPhaseFadeOut : cSceneStage::kPhaseReady);
    EXPECT_EQ(Progress.m_bBackToMap, row);
    if (row) EXPECT_EQ(scene.m_nNext, kSceneWorldMap);
  }
  SystemData.m_bMapOnDeath = saved;
}

}  // namespace

namespace {

// The extra-life display run inline: its kind, frames and the mark shown meanwhile.
struct cExtraLifeRun {
  int kind, frames, marks;
};
cVector<cExtraLifeRun> g_runs;
// Called in place of the modal loop and returns at once. The marks are counted here because the
// message list is empty again after the display.
void RecordModal(cStagePlay& play) {
  int marks = 0;
  for (const cTextPicture& t : play.m_lstMessage) marks += t.m_nKind == kTextKindMark;
  g_runs.push_back({play.m_Modal.kind, play.m_Modal.frames, marks});
}

TEST_F(SceneStageTest, ScoreStepsPassedAtAClearGiveExtraLives) {
  const int savedOn = SystemData.m_b1UpOnStageClear, savedStep = SystemData.m_nScorePer1Up;
  SystemData.m_b1UpOnStageClear = 1;
  SystemData.m_nScorePer1Up = 1000;
  SceneManager.m_nPlayKind = kPlayStory;
  struct Case {
    int total, score, lives, wantLives, wantRuns;
  } cases[] = {
      {900, 1200, 2, 4, 2},         // 900 -> 2100 passes 1000 and 2000
      {1000, 999, 2, 2, 0},         // 1999: no step passed
      {0, 5000, 98, 99, 5},         // at most 99 lives, every step still shown
      {0, 5000, kInfiniteLives, kInfiniteLives, 0},
  };
  for (const Case& c : cases) {
    cSceneStage& scene = Start(Banners(0, 0), cSceneStage::kPhasePlay);
    SetModalLoopRunner(RecordModal);
    g_runs.clear();
    m_Services.m_vSounds.clear();
    Progress.m_nTotalScore = c.total;
    Progress.m_nScore = c.score;
    Progress.m_nLives = c.lives;
    scene.AddStageTotals();
    EXPECT_EQ(Progress.m_nLives, c.wantLives) << c.total << "+" << c.score;
    // The number of displays follows the steps passed and not the lives gained: 0 to 5000 passes
    // five steps of 1000 and shows five, though the lives only go from 98 to 99. Infinite lives
    // show none.
    ASSERT_EQ(static_cast<int>(g_runs.size()), c.wantRuns);
    for (const cExtraLifeRun& r : g_runs) {
      EXPECT_EQ(r.kind, kModalExtraLife);
      EXPECT_EQ(r.frames, 30);
      // Exactly one mark in every run also shows that each display removes its mark before the
      // next one starts.
      EXPECT_EQ(r.marks, 1);
    }
    EXPECT_EQ(static_cast<int>(std::count(m_Services.m_vSounds.begin(),
                                          m_Services.m_vSounds.end(), 15)),
              c.wantRuns);
    EXPECT_TRUE(scene.Play().m_lstMessage.empty());
  }
  SystemData.m_b1UpOnStageClear = savedOn;
  SystemData.m_nScorePer1Up = savedStep;
}

}  // namespace
