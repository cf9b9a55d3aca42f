// The whole game player run in-process on the shipped demo stage with an item placed where
// the player starts: taking it runs its commands, a code command that adds to the score and
// a paused key-wait message. The screen is saved as "item_message.bmp" in the test folder
// while the message holds the game, then the window is closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/data/game_globals.h"
#include "game/graphics/graphics_fixture.h"
#include "game/stage/message.h"
#include "model/command_kinds.h"
#include "model/stage.h"
#include "script/status_arith.h"
#include "support/win32/editor_window_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

constexpr int kScoreGain = 1234;

struct cSeen {
  int ticks = 0;
  int shown = 0;
  int scoreAtShow = -1;
  int messages = 0;
  int icons = 0;
  std::string text;
  int lit = 0;  // light pixels in the window's middle band
  std::string timedOut;  // what the watch waited for when the test's limit ran out
} g_Seen;
cTestDeadline g_Deadline;

std::vector<uint32_t> g_Shot;
uint32_t ShotPixel(int x, int y) { return g_Shot[y * 640 + x]; }

// Every 100 ms on the main thread: once the message holds the game, note the score and the
// message, then take the screen until the message window shows its light text, and close.
void CALLBACK WatchItem(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  ++g_Seen.ticks;
  cSceneStage* scene = StagePlay;
  if (g_Deadline.Passed()) {
    g_Seen.timedOut = g_Deadline.Kept(g_Seen.shown ? "light text in the message window"
                                                   : "the item's message to hold the game")
                          .message();
    return StopAndCloseGame(id);
  }
  if (!g_Seen.shown) {
    if (thPause.m_hThread && scene) {
      g_Seen.shown = g_Seen.ticks;
      g_Seen.scoreAtShow = Progress.m_nScore;
      for (const cTextPicture& t : scene->Play().m_lstMessage) {
        if (t.m_nKind == kTextKindIcon) ++g_Seen.icons;  // the item over the player's head
        if (t.m_nKind != kTextKindText) continue;
        ++g_Seen.messages;
        g_Seen.text = t.m_strText;
      }
    }
    return;
  }
  // The window opens over a few frames of thPause.
  g_Shot = CaptureGameWindow();
  g_Seen.lit = 0;
  for (int y = 200; y < 280; ++y)
    for (int x = 160; x < 480; ++x) {
      const uint32_t c = g_Shot[y * 640 + x];
      g_Seen.lit += (c & 0xFF) > 0xA0 && ((c >> 8) & 0xFF) > 0xA0 && ((c >> 16) & 0xFF) > 0xA0;
    }
  if (g_Seen.lit > 20) StopAndCloseGame(id);
}

TEST(GameItem, TakingAnItemOnTheDemoStageAddsToTheScoreAndShowsItsMessage) {
  cShippedProject project("item_stage", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int player) {
    // An item on the player's cell: a status operation adds to the score, a code command
    // puts the score into the item's first value, then a paused key-wait message in a window
    // shows it.
    cEdItem item = ScoreItem(1, kScoreGain);
    cFlowCmd code = ItemCmd(22);
    code.m_strText = "fA = score";
    cFlowCmd message = ItemCmd(4);
    message.m_vParam.assign(21, 0);
    message.m_vParam[8] = 1;   // pause
    message.m_vParam[9] = 1;   // values
    message.m_vParam[14] = 1;  // window
    message.m_strText = "アイテムを取った！\nSCORE +#F1";
    item.m_vCmd.push_back(code);
    item.m_vCmd.push_back(message);
    stage.m_vItem[player] = item;  // the same cell of the grid
  }));

  cGameRunScope run;
  MessageBoxTestMode({});
  cTestEditorWindow editor;
  g_Seen = cSeen();
  g_Deadline.Restart();
  EXPECT_EQ(RunGame(WatchItem, kDemoStageArg, SW_SHOW), 0);

  EXPECT_TRUE(g_Seen.timedOut.empty()) << g_Seen.timedOut;
  ASSERT_GT(g_Seen.shown, 0) << "the item's message never held the game";
  EXPECT_EQ(g_Seen.scoreAtShow, kScoreGain) << "the item's status operation added to the score";
  EXPECT_EQ(g_Seen.messages, 1);
  EXPECT_EQ(g_Seen.icons, 1) << "a new item shows itself over the head by default";
  EXPECT_EQ(g_Seen.text, "アイテムを取った！\nSCORE +1234");
  ASSERT_EQ(g_Shot.size(), 640u * 480u);
  WriteBitmap24("item_message.bmp", 640, 480, ShotPixel);
  EXPECT_GT(g_Seen.lit, 20) << "light text in the message window";
  EXPECT_EQ(g_bFatal, 0);
}

}  // namespace
