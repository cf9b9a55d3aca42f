// The whole game player run in-process on the shipped demo stage whose player shows a paused
// choice message at once: the message holds the game on thPause while the main thread goes
// on, and closing the window meanwhile ends the program within two seconds.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/data/game_globals.h"
#include "model/command_kinds.h"
#include "model/stage.h"
#include "support/win32/editor_window_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

// What the main thread saw while the message was up.
struct cSeen {
  int ticks = 0;
  int shownAtTick = -1;
  int playFrameAtShow = -1;
  int playFrameBeforeClose = -1;
  int pauseRunningBeforeClose = 0;
  DWORD closedAt = 0;
  std::string timedOut;  // what the watch waited for when the test's limit ran out
} g_Seen;
cTestDeadline g_Deadline;

// Every 100 ms on the main thread: once thPause runs, ten ticks (a second at least) later
// check that the game stood still, then close the window as the user would.
void CALLBACK WatchMessage(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  ++g_Seen.ticks;
  cSceneStage* scene = StagePlay;
  if (g_Seen.shownAtTick < 0) {
    if (thPause.m_hThread && scene) {
      g_Seen.shownAtTick = g_Seen.ticks;
      g_Seen.playFrameAtShow = scene->Play().m_nPlayFrame;
    } else if (g_Deadline.Passed()) {
      g_Seen.timedOut = g_Deadline.Kept("the message to hold the game").message();
      StopAndCloseGame(id);
    }
    return;
  }
  if (g_Seen.ticks < g_Seen.shownAtTick + 10) return;
  g_Seen.playFrameBeforeClose = scene ? scene->Play().m_nPlayFrame : -1;
  g_Seen.pauseRunningBeforeClose = thPause.m_hThread != nullptr;
  g_Seen.closedAt = GetTickCount();
  StopAndCloseGame(id);
}

TEST(GameMessage, AChoiceMessageOnTheDemoStageHoldsTheGameAndClosingEndsIt) {
  cShippedProject project("message_stage", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  // The player's first flow: always, a paused key-wait message with two choices.
  ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int player) {
    cFlowCmd message;
    message.m_cKind = kCmdMessage;
    message.m_vParam.assign(21, 0);
    message.m_vParam[8] = 1;   // pause
    message.m_vParam[14] = 1;  // window
    message.m_vParam[19] = 1;  // choices
    message.m_strText = "Go on?\n#R1.yes\n#R2.no";
    AddAlwaysFlow(stage, player, message);
  }));

  cGameRunScope run;
  MessageBoxTestMode({});
  cTestEditorWindow editor;
  g_Seen = cSeen();
  g_Deadline.Restart();
  EXPECT_EQ(RunGame(WatchMessage, kDemoStageArg, SW_SHOW), 0);
  const DWORD ended = GetTickCount();

  ASSERT_GE(g_Seen.shownAtTick, 0) << "the message never held the game: " << g_Seen.timedOut;
  EXPECT_EQ(g_Seen.pauseRunningBeforeClose, 1) << "the message waits for the key";
  EXPECT_EQ(g_Seen.playFrameBeforeClose, g_Seen.playFrameAtShow) << "no play frame meanwhile";
  EXPECT_LT(ended - g_Seen.closedAt, 2000u) << "closed within two seconds";
  EXPECT_EQ(g_bFatal, 0);
}

}  // namespace
