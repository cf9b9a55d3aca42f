// The whole game player run in-process on the shipped demo stage with an item placed where
// the player starts that shows itself over the taker's head: taking it adds its icon over the
// player, which a timed message holding the game keeps on the screen. The screen with the
// icon is saved as "taken_item.bmp" in the test folder; a second screen after the icon's
// life shows the same place without it. Both are kept by the game thread as it draws them.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/data/game_globals.h"
#include "game/engine/items.h"
#include "game/graphics/graphics_fixture.h"
#include "game/stage/message.h"
#include "game/stage/play_objects.h"
#include "model/command_kinds.h"
#include "model/game_stage.h"
#include "model/stage.h"
#include "script/status_arith.h"
#include "support/win32/editor_window_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

constexpr int kScoreGain = 77;

// What the game thread saw in the play screens, read after the run.
struct cSeen {
  bool held = false;  // the message held the game (its loop drew frozen screens)
  int frameAtRelease = -1;  // the first play frame drawn after the hold
  int icons = 0;      // icon pictures in the list while held
  int iconChara = 0, playerId = -1, iconKind = 0, iconNumber = 0, placed = 0;
  int x = 0, y = 0;   // where the icon was placed on the screen
  int score = -1;
  std::vector<uint32_t> withIcon, without;
  std::string failed;    // what went otherwise than the watch waited for
  std::string timedOut;  // the driver's: what the watch waited for when the limit ran out
} g_Seen;
cTestDeadline g_Deadline;

// How far the game thread's watch has come; the driver closes the window at kWatchDone.
enum : int { kWaitHold, kWaitIcon, kWaitRelease, kWaitIconGone, kWatchDone };
std::atomic<int> g_nWatch{kWaitHold};

// Whether the held screen has placed the taken item's icon (read while the list is still).
bool IconPlaced(cSceneStage& scene) {
  for (const cTextPicture& t : scene.Play().m_lstMessage)
    if (t.m_nKind == kTextKindIcon && t.m_bPlaced) return true;
  return false;
}

// On the game thread after each play screen, so that the watch follows the frames however
// slowly the main thread runs: while the message holds the game (its loop draws frozen
// screens and the list is still), the first screen that has placed the icon is noted and
// kept; once the game went on for longer than the icon's life, the screen is kept again.
void WatchingDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                    int hintLine) {
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
  if (scene.m_nPhase != cSceneStage::kPhasePlay) return;
  cSeen& s = g_Seen;
  const int frame = scene.Play().m_nPlayFrame;
  switch (g_nWatch.load()) {
    case kWaitHold:
      if (!frozen) return;
      s.held = true;
      g_nWatch.store(kWaitIcon);
      [[fallthrough]];
    case kWaitIcon:
      if (!frozen) {  // let go before the icon was seen: nothing more to wait for
        s.failed = "the message let the game go on before the icon was placed";
        return g_nWatch.store(kWatchDone);
      }
      if (!IconPlaced(scene)) return;
      for (const cTextPicture& t : scene.Play().m_lstMessage) {
        if (t.m_nKind != kTextKindIcon) continue;
        ++s.icons;
        s.iconChara = t.m_nCharaId;
        s.iconKind = t.m_nIconKind;
        s.iconNumber = t.m_nIconNumber;
        s.placed = t.m_bPlaced;
        s.x = t.m_nPlacedX;
        s.y = t.m_nPlacedY;
      }
      if (!Players.empty()) s.playerId = Players[0].m_nId;
      s.score = Progress.m_nScore;
      s.withIcon = BackBufferPixels();
      return g_nWatch.store(kWaitRelease);
    case kWaitRelease:
      if (frozen) return;
      s.frameAtRelease = frame;
      return g_nWatch.store(kWaitIconGone);
    case kWaitIconGone:
      // The icon ages only while the game goes on: gone after its life, shown a frame later.
      if (frame - s.frameAtRelease <= kTakenItemLife + 2) return;
      s.without = BackBufferPixels();
      return g_nWatch.store(kWatchDone);
    default:
      return;
  }
}

// Every 100 ms on the main thread: closes once the game thread's watch is done, or the test's
// limit has run out.
void CALLBACK CloseWhenWatched(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  const int watch = g_nWatch.load();
  if (watch == kWatchDone) return StopAndCloseGame(id);
  if (!g_Deadline.Passed()) return;
  static const char* const kWaits[] = {"the item's message to hold the game",
                                       "the icon placed on the held screen",
                                       "the message to let the game go on",
                                       "play frames past the icon's life"};
  g_Seen.timedOut = g_Deadline.Kept(kWaits[watch]).message();
  StopAndCloseGame(id);
}

TEST(GameTakenItem, ATakenItemShowsItsIconOverThePlayersHead) {
  cShippedProject project("taken_item_stage", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int player) {
    // An item on the player's cell, shown over the head when taken: it adds to the score and
    // shows a message that holds the game for 3 seconds.
    cEdItem item = ScoreItem(2, kScoreGain);
    item.m_cShowAbove = 1;
    cFlowCmd message = ItemCmd(4);
    message.m_vParam.assign(21, 0);
    message.m_vParam[6] = kLifeTimed;
    message.m_vParam[7] = 30;  // tenths of a second
    message.m_vParam[8] = 1;   // holds the game
    message.m_vParam[14] = 1;  // window
    message.m_strText = "アイテムを取った！";
    item.m_vCmd.push_back(message);
    stage.m_vItem[player] = item;  // the same cell of the grid
  }));

  cGameRunScope run;
  MessageBoxTestMode({});
  cTestEditorWindow editor;
  g_Seen = cSeen();
  g_nWatch.store(kWaitHold);
  SetPlayScreenDrawer(WatchingDrawer);
  g_Deadline.Restart();
  EXPECT_EQ(RunGame(CloseWhenWatched, kDemoStageArg, SW_SHOW), 0);
  SetPlayScreenDrawer(nullptr);

  EXPECT_TRUE(g_Seen.timedOut.empty()) << g_Seen.timedOut;
  EXPECT_TRUE(g_Seen.failed.empty()) << g_Seen.failed;
  ASSERT_TRUE(g_Seen.held) << "the item's message never held the game";
  EXPECT_EQ(g_Seen.score, kScoreGain) << "the item was taken";
  EXPECT_EQ(g_Seen.icons, 1);
  EXPECT_EQ(g_Seen.iconChara, g_Seen.playerId);
  EXPECT_EQ(g_Seen.iconKind, 2);
  EXPECT_EQ(g_Seen.iconNumber, 2);
  EXPECT_EQ(g_Seen.placed, 1) << "drawn while the game is held";
  ASSERT_EQ(g_Seen.withIcon.size(), 640u * 480u);
  WriteBitmap24("taken_item.bmp", 640, 480,
                [](int x, int y) { return g_Seen.withIcon[y * 640 + x]; });
  ASSERT_EQ(g_Seen.without.size(), 640u * 480u) << "the game did not go on after the message";
  WriteBitmap24("taken_item_gone.bmp", 640, 480,
                [](int x, int y) { return g_Seen.without[y * 640 + x]; });
  // The icon's 16 x 16 cell (risen by at most 7 pixels) differs from the same place once
  // the icon is gone.
  int differing = 0;
  for (int y = g_Seen.y - 8; y < g_Seen.y + 16; ++y)
    for (int x = g_Seen.x; x < g_Seen.x + 16; ++x)
      if (x >= 0 && x < 640 && y >= 0 && y < 480 &&
          g_Seen.withIcon[y * 640 + x] != g_Seen.without[y * 640 + x])
        ++differing;
  EXPECT_GT(differing, 20) << "the icon at " << g_Seen.x << ", " << g_Seen.y;
  EXPECT_EQ(g_bFatal, 0);
}

}  // namespace
