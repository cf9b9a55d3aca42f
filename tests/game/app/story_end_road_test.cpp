// The story of the shipped project played to its end through the whole game player, run
// in-process with the scripted player's keys only: a new game in slot 1, the first world
// asked for on arrival, its stage walked (jumping where a wall stops the player) with its
// coins raising the score up to the goal, the second world that the clear makes appear
// played the same way, the map menu's save, and a second run that continues the save with
// both worlds cleared.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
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

// The play as the game thread last drew it: the first player's place, whether it stands
// (no vertical speed), and the distance to the nearest living enemy ahead of it at about its
// height (a large value when none is).
std::atomic<int> g_nPlayerX{0}, g_nPlayerY{0}, g_bStanding{0}, g_nEnemyAhead{1 << 20};

void NotePlay(cSceneStage& scene, int objectsInPause, int frozen, int warnSound, int hintLine) {
  if (scene.m_nPhase == cSceneStage::kPhasePlay && !Players.empty()) {
    const cCharaPlayer& p = Players[0];
    g_nPlayerX.store(static_cast<int>(p.m_dX));
    g_nPlayerY.store(static_cast<int>(p.m_dY));
    g_bStanding.store(p.m_dSpeedY == 0 && !p.m_bJumping);
    int ahead = 1 << 20;
    for (const cCharaCom& c : Charas) {
      if (c.m_bDead || std::abs(c.m_dY - p.m_dY) > 48) continue;
      const int d = static_cast<int>(c.m_dX - p.m_dX);
      if (d > -8) ahead = std::min(ahead, d);
    }
    g_nEnemyAhead.store(ahead);
  }
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
}

struct StoryEnd : cRoadClock {
  bool continuing = false;
  std::vector<StagePlayed> played;
  bool saved = false, done = false, timedOut = false;
  // Seen on the map when the last world is cleared (first run) or after continuing.
  std::vector<int> flagsSeen;
  int livesOnMap = -1;
  // The walk: the player's x at the last look, the ticks it has not moved forward and the
  // ticks of a jump still to hold.
  double lastX = -1;
  int stuckTicks = 0, jumpTicks = 0;
};
StoryEnd g_Road;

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

// Plays like a newcomer: right held; where the player stops moving forward (a wall, a step)
// or an enemy comes near, Z held for a few ticks to jump before going on.
void WalkToTheGoal(StoryEnd& r, StagePlayed& s) {
  if (s.startLives < 0) {
    s.startLives = Progress.m_nLives;
    s.scoreAtStart = Progress.m_nScore;
  }
  s.bestScore = std::max(s.bestScore, Progress.m_nScore);
  s.lives = Progress.m_nLives;
  if (r.jumpTicks > 0) {
    --r.jumpTicks;
    return HoldKey('Z');
  }
  const int x = g_nPlayerX.load();
  s.furthestX = std::max(s.furthestX, x);
  if (x < r.lastX - 64) r.lastX = x;  // started again after a death
  r.stuckTicks = x > r.lastX + 4 ? 0 : r.stuckTicks + 1;
  if (x > r.lastX + 4) r.lastX = x;
  const int enemy = g_nEnemyAhead.load();
  if (g_bStanding.load() && (r.stuckTicks >= 3 || (enemy > 0 && enemy < 80))) {
    r.stuckTicks = 0;
    r.jumpTicks = 3;
    return HoldKey(0);  // released first, so that the jump is a new press
  }
  HoldKey(VK_RIGHT);
}

void OnStage(StoryEnd& r) {
  cSceneStage* stage = StagePlay;
  if (!stage) return;
  if (r.played.empty() || (r.played.back().cleared && stage->m_nPhase == cSceneStage::kPhasePlay)) {
    if (stage->m_nPhase != cSceneStage::kPhasePlay) return;
    r.played.push_back(StagePlayed());
    r.played.back().world = Progress.m_nWorld;
    r.lastX = -1;
    r.stuckTicks = r.jumpTicks = 0;
  }
  StagePlayed& s = r.played.back();
  switch (stage->m_nPhase) {
    case cSceneStage::kPhasePlay:
      return WalkToTheGoal(r, s);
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
  // Stage play is driven from its first play frame; the menus once their fade-in is over.
  if (r.scene == kSceneStage) return OnStage(r);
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
    SetPlayScreenDrawer(NotePlay);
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
  ReleaseKeys();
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
