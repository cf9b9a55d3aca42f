// The story of the shipped project played to its end through the whole game player, run
// in-process with the scripted player's keys only: a new game in slot 1, the first world
// asked for on arrival, its stage walked (jumping where a wall stops the player) with its
// coins raising the score up to the goal, the second world that the clear makes appear
// played the same way, the map menu's save, and a second run that continues the save with
// both worlds cleared. The walk is decided on the game thread play frame by play frame, so
// that a busy machine walks it the same way as an idle one.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/game_wnd.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_slots.h"
#include "game/app/scene_stage.h"
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/graphics/dd_types.h"
#include "game/stage/play_objects.h"

namespace {

// The road's limit, restarted by each test.
cTestDeadline g_Deadline;

constexpr char kSlotFile[] = "user_data\\story\\Story01.dat";
constexpr int kWorlds = 2;  // the worlds of the shipped map
constexpr int kCoinVariable = 1;  // the common variable "コイン"

// One world's stage as the play showed it.
struct StagePlayed {
  int world = 0;
  int startLives = -1;   // the lives in its first play frame
  int scoreAtStart = -1;
  int bestScore = 0;     // the highest score seen while it was played
  int coins = 0;         // the common variable "コイン" at its end
  int resultScore = -1;  // the score the result showed
  bool cleared = false;
  int lives = -1, furthestX = 0;  // the lives and the furthest x seen in play
  int retries = 0;                // ticks of the continue menu after a death
  bool gameOver = false;
};

struct StoryEnd : cRoadClock {
  bool continuing = false;
  // Each stage from its first play frame: begun and followed by the walk on the game thread,
  // ended by the driver on the main thread (the result, the continue menu, the game over);
  // both hold g_PlayedLock while they touch it.
  std::vector<StagePlayed> played;
  bool saved = false, done = false, timedOut = false;
  // Seen on the map when the last world is cleared (first run) or after continuing.
  std::vector<int> flagsSeen;
  int livesOnMap = -1;
};
StoryEnd g_Road;
std::mutex g_PlayedLock;

// The walk through a stage, decided on the game thread in the play-screen drawer after each
// play screen, so that it follows the play frames and not the main thread's timer: a step
// every kStepScreens play screens (the driver's 100 ms at 60 frames a second), the key of
// each step held until the next. Only the drawer touches it while the game runs.
constexpr int kStepScreens = 6;
struct Walk {
  int screensToStep = 0;  // play screens until the next step
  // The player's x at the last step, the steps it has not moved forward and the steps of a
  // jump still to hold.
  double lastX = -1;
  int stuckSteps = 0, jumpSteps = 0;
};
Walk g_Walk;

void Finish() {
  g_Road.done = true;
  CloseGame();
}

bool AllCleared() {
  for (int w = 1; w <= kWorlds; ++w) {
    if (Progress.m_vnWorldFlags.At(w) != 1) return false;
  }
  return true;
}

void NoteFlags(StoryEnd& r) {
  r.flagsSeen.clear();
  for (int w = 0; w <= kWorlds; ++w) r.flagsSeen.push_back(Progress.m_vnWorldFlags.At(w));
  r.livesOnMap = Progress.m_nLives;
}

void OnMap(cSceneWorldMap* map) {
  StoryEnd& r = g_Road;
  if (map->m_nPhase == cSceneWorldMap::kPhaseQuestion) return ChooseRow(0);  // "ステージに挑む"
  if (map->m_nPhase != cSceneWorldMap::kPhaseMap) return;
  if (r.continuing) {
    NoteFlags(r);
    return Finish();
  }
  if (AllCleared()) {
    if (r.flagsSeen.empty()) NoteFlags(r);
    return PressKey(KeysReleased() ? 'X' : 0);  // to the map menu
  }
  // Walk right along the road; an uncleared world asks by itself.
  PressKey(KeysReleased() ? VK_RIGHT : 0);
}

void OnMapMenu(cSceneMapMenu* menu) {
  StoryEnd& r = g_Road;
  if (menu->m_nPhase == cSceneMapMenu::kPhaseMenu) {
    if (!r.saved) return ChooseRow(0);  // "セーブ"
    return ChooseRow(menu->ShownCount() - 1);  // "タイトルへ"
  }
  if (menu->m_nPhase == cSceneMapMenu::kPhaseSave) {
    if (menu->m_nStep == 1) return PressKey(KeysReleased() ? (r.saved ? 'X' : 'Z') : 0);
    if (menu->m_nStep == 2) {
      if (MenuCursor.m_lpTop->nRow == 0 && KeysReleased()) r.saved = true;
      return ChooseRow(0);  // "セーブする"
    }
  }
  if (menu->m_nPhase == cSceneMapMenu::kPhaseTitle) ChooseRow(0);  // "タイトルへ戻る"
}

// One step of a newcomer's walk: right held; where the player stops moving forward (a wall,
// a step) or an enemy comes near, the keys released for a step and then Z held for three to
// jump before going on. Gives the key of the step.
int WalkStep(const cCharaPlayer& p) {
  Walk& w = g_Walk;
  if (w.jumpSteps > 0) {
    --w.jumpSteps;
    return 'Z';
  }
  const int x = static_cast<int>(p.m_dX);
  if (x < w.lastX - 64) w.lastX = x;  // started again after a death
  w.stuckSteps = x > w.lastX + 4 ? 0 : w.stuckSteps + 1;
  if (x > w.lastX + 4) w.lastX = x;
  // The nearest living enemy ahead of the player at about its height.
  int enemy = 1 << 20;
  for (const cCharaCom& c : Charas) {
    if (c.m_bDead || std::abs(c.m_dY - p.m_dY) > 48) continue;
    const int d = static_cast<int>(c.m_dX - p.m_dX);
    if (d > -8) enemy = std::min(enemy, d);
  }
  const bool standing = p.m_dSpeedY == 0 && !p.m_bJumping;
  if (standing && (w.stuckSteps >= 3 || (enemy > 0 && enemy < 80))) {
    w.stuckSteps = 0;
    w.jumpSteps = 3;
    return 0;  // released first, so that the jump is a new press
  }
  return VK_RIGHT;
}

// On the game thread after each play screen: the stage's record, then the key of the next
// frames. Every play frame that goes on draws its screen, however busy the machine (the
// frame that the player dies in, a clear's and one stopped early draw none, the same in every
// run); a message that holds the game draws the screens of its own loop, which count towards
// the steps too, as the driver's ticks went on while it showed.
void NotePlay(cSceneStage& scene) {
  switch (scene.m_nPhase) {
    case cSceneStage::kPhaseFadeIn:
    case cSceneStage::kPhaseReady:
      // Nothing held into the first play frame; the walk's first step comes after it.
      g_Walk.screensToStep = 0;
      return SetFrameKey(0);
    case cSceneStage::kPhasePlay:
      break;
    default:  // the result, the continue menu, the game over: the driver's keys
      return SetFrameKey(kScriptedKeys);
  }
  if (Players.empty()) return;
  const cCharaPlayer& p = Players[0];
  {
    std::lock_guard<std::mutex> lock(g_PlayedLock);
    std::vector<StagePlayed>& played = g_Road.played;
    if (played.empty() || played.back().cleared) {  // a new stage's first play frame
      played.push_back(StagePlayed());
      played.back().world = Progress.m_nWorld;
      played.back().startLives = Progress.m_nLives;
      played.back().scoreAtStart = Progress.m_nScore;
      g_Walk = Walk();
    }
    StagePlayed& s = played.back();
    s.bestScore = std::max(s.bestScore, Progress.m_nScore);
    s.lives = Progress.m_nLives;
    s.furthestX = std::max(s.furthestX, static_cast<int>(p.m_dX));
  }
  if (p.m_bDead) return SetFrameKey(0);  // its death shows: nothing held into what follows
  if (g_Walk.screensToStep-- > 0) return;
  g_Walk.screensToStep = kStepScreens - 1;
  SetFrameKey(WalkStep(p));
}

void WalkingDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                   int hintLine) {
  NotePlay(scene);
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
}

// The stage's menus on the main thread; the play itself is the walk's.
void OnStage() {
  cSceneStage* stage = StagePlay;
  if (!stage) return;
  std::lock_guard<std::mutex> lock(g_PlayedLock);
  if (g_Road.played.empty()) return;  // begun by the walk at its first play frame
  StagePlayed& s = g_Road.played.back();
  switch (stage->m_nPhase) {
    case cSceneStage::kPhaseContinue:
      ++s.retries;
      return ChooseRow(0);  // "リトライ"
    case cSceneStage::kPhaseGameOver:
      s.gameOver = true;
      return Finish();
    case cSceneStage::kPhaseResult:
      if (!s.cleared) {
        s.cleared = true;
        s.resultScore = Progress.m_nScore;
        s.coins = Progress.m_vnCommonVars.At(kCoinVariable);
        return ReleaseKeys();
      }
      return PressKey(KeysReleased() ? 'Z' : 0);
    default:
      return;
  }
}

void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD) {
  g_bAppActive.store(1);
  StoryEnd& r = g_Road;
  ++r.tick;
  if (r.done) {
    if (r.tick % 50 == 0) Finish();
    return;
  }
  if (g_Deadline.Passed()) {  // the road is lost; the screen shows where
    r.timedOut = true;
    SaveBackBuffer("story_end_lost.bmp");
    return Finish();
  }
  const bool changed = r.SeeScene();
  if (changed && r.scene == kSceneTitle && r.saved) return Finish();
  // The stage's menus are answered at once (its play walks on the game thread); the other
  // scenes' once their fade-in is over.
  if (r.scene == kSceneStage) return OnStage();
  if (!r.Settled()) return;
  switch (r.scene) {
    case kSceneTitle: {
      cScene* title = SceneManager.Scene(kSceneTitle);
      if (title && title->m_nPhase == cSceneTitle::kPhaseMenu)
        return ChooseRow(r.continuing ? kTitleContinue : kTitleNewGame);
      return ChooseRow(0);  // slot 1
    }
    case kSceneWorldMap:
      if (auto* map = dynamic_cast<cSceneWorldMap*>(SceneManager.Scene(kSceneWorldMap)))
        OnMap(map);
      return;
    case kSceneMapMenu:
      if (auto* menu = dynamic_cast<cSceneMapMenu*>(SceneManager.Scene(kSceneMapMenu)))
        OnMapMenu(menu);
      return;
    default:
      return;
  }
}

// Puts back what the road changes beyond the run's own scope, also when a check stops it:
// the map names its background picture in entry 55 of the bitmap table, and the play screen
// is drawn through the road's drawer.
class StoryEndRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    m_BackDefinition = BitmapTable[55];
    SetPlayScreenDrawer(WalkingDrawer);
  }
  void TearDown() override {
    SetPlayScreenDrawer(nullptr);
    BitmapTable[55] = m_BackDefinition;
  }

 private:
  DDBMPDATA m_BackDefinition{};
};

}  // namespace

TEST_F(StoryEndRoad, NewGamePlaysEveryWorldToItsGoalSavesAndContinues) {
  g_Deadline.Restart(kRoadLimitMs);
  cShippedProject project("story_end_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  cGameRunScope run;
  UseScriptedKeys();
  MessageBoxTestMode({kIdYes});  // "data" is made from "default"
  g_Road = StoryEnd();
  g_Walk = Walk();
  SceneManager.m_nGameMode = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene << ", stages played "
                                << g_Road.played.size() << ", at x "
                                << (g_Road.played.empty() ? -1 : g_Road.played.back().furthestX)
                                << ", lives "
                                << (g_Road.played.empty() ? -1 : g_Road.played.back().lives)
                                << ", game over "
                                << (!g_Road.played.empty() && g_Road.played.back().gameOver);
  EXPECT_EQ(g_bFatal, 0);
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
    EXPECT_NE(box.caption, "エラー") << box.text;
  // Each world once, in order, cleared at its goal; the story counts three lives.
  std::string seen;  // each stage as the road saw it: world, cleared
  for (const StagePlayed& s : g_Road.played)
    seen += " " + std::to_string(s.world) + (s.cleared ? "+" : "-");
  ASSERT_EQ(g_Road.played.size(), size_t(kWorlds)) << "played:" << seen;
  int coins = 0;
  for (int w = 1; w <= kWorlds; ++w) {
    const StagePlayed& s = g_Road.played[w - 1];
    EXPECT_EQ(s.world, w);
    EXPECT_TRUE(s.cleared) << w;
    // Three lives at a new game, one of them in play; later worlds carry the rest over.
    if (w == 1) EXPECT_EQ(s.startLives, 2);
    EXPECT_LT(s.startLives, 999999) << w;
    // The coins on the way count: the score rose during the play and the result shows it.
    EXPECT_GT(s.bestScore, s.scoreAtStart) << w;
    EXPECT_EQ(s.resultScore, s.bestScore) << w;
    EXPECT_GT(s.coins, coins) << w;
    coins = s.coins;
  }
  EXPECT_EQ(g_Road.flagsSeen, (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(g_Road.saved);
  cProgress saved;
  ASSERT_EQ(saved.LoadFile(kSlotFile), 1);
  for (int w = 1; w <= kWorlds; ++w) EXPECT_EQ(saved.m_vnWorldFlags.At(w), 1) << w;
  EXPECT_EQ(saved.m_vnCommonVars.At(kCoinVariable), coins);

  // Second run: "つづきから" on slot 1 comes back with every world cleared.
  Progress.Reset(0);
  g_bFatal = 0;
  MessageBoxTestMode();
  g_Road = StoryEnd();
  g_Road.continuing = true;
  UseScriptedKeys();  // the keys back from the walk
  SceneManager.m_nGameMode = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene;
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(g_Road.flagsSeen, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(g_Road.livesOnMap, saved.m_nLives);
  EXPECT_LT(g_Road.livesOnMap, 999999) << "the story's lives are counted";
  TakeRecordedMessageBoxes();
}
