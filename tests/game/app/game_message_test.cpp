// The whole game player run in-process on the shipped demo stage whose player shows a paused
// choice message at once: the message holds the game on thPause while the main thread goes
// on, and closing the window meanwhile ends the program within two seconds.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/stage/scene_stage.h"
#include "model/command_kinds.h"
#include "model/game_stage.h"
#include "model/stage.h"
#include "script/run_flow.h"
#include "support/file_fixture.h"
#include "support/win32/editor_window_fixture.h"

namespace {

// build\win\dist beside the test program's bin folder: the shipped project.
std::string DistFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p = path;
  p = p.substr(0, p.find_last_of('\\'));
  p = p.substr(0, p.find_last_of('\\'));
  return p + "\\dist";
}

// What the main thread saw while the message was up.
struct cSeen {
  int ticks = 0;
  int shownAtTick = -1;
  int playFrameAtShow = -1;
  int playFrameBeforeClose = -1;
  int pauseRunningBeforeClose = 0;
  DWORD closedAt = 0;
} g_Seen;

// Every 100 ms on the main thread: once thPause runs, wait a second, check that the game
// stood still, then close the window as the user would.
void CALLBACK WatchMessage(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  ++g_Seen.ticks;
  cSceneStage* scene = StagePlay;
  if (g_Seen.shownAtTick < 0) {
    if (thPause.m_hThread && scene) {
      g_Seen.shownAtTick = g_Seen.ticks;
      g_Seen.playFrameAtShow = scene->Play().m_nPlayFrame;
    } else if (g_Seen.ticks > 100) {
      KillTimer(nullptr, id);
      PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
    }
    return;
  }
  if (g_Seen.ticks < g_Seen.shownAtTick + 10) return;
  g_Seen.playFrameBeforeClose = scene ? scene->Play().m_nPlayFrame : -1;
  g_Seen.pauseRunningBeforeClose = thPause.m_hThread != nullptr;
  KillTimer(nullptr, id);
  g_Seen.closedAt = GetTickCount();
  PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
}

TEST(GameMessage, AChoiceMessageOnTheDemoStageHoldsTheGameAndClosingEndsIt) {
  ResetTestFolder("message_stage");
  SetCurrentDirectoryA("message_stage");
  const std::string dist = DistFolder();
  for (const char* folder : {"default", "bmp", "wave", "bgm"})
    ASSERT_EQ(CopyFolder(nullptr, folder, (dist + "\\" + folder).c_str()), 1) << folder;
  ASSERT_EQ(CopyFolder(nullptr, "data", "default"), 1);
  ASSERT_TRUE(WriteTestFile("System.ini",
                            "Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\nExit\n"));
  // The player's first flow: always, a paused key-wait message with two choices.
  const char* stagePath = "data\\stg4\\Demo-1.stg4_987";
  cEdStage stage;
  ASSERT_EQ(stage.LoadFile(stagePath), 1);
  cFlowCmd message;
  message.m_cKind = kCmdMessage;
  message.m_vParam.assign(21, 0);
  message.m_vParam[8] = 1;   // pause
  message.m_vParam[14] = 1;  // window
  message.m_vParam[19] = 1;  // choices
  message.m_strText = "Go on?\n#R1.yes\n#R2.no";
  cFlow flow;
  flow.m_cTiming = kTimingAlways;
  flow.m_vCmd.push_back(message);
  const int player = FindPlayerCharacter(stage);
  ASSERT_GE(player, 0);
  stage.m_vChara[player].m_vFlow.push_back(flow);
  ASSERT_EQ(stage.SaveFile(stagePath), 1);

  g_bFatal = 0;
  MessageBoxTestMode({});
  SetModelFatalStop(kStopDestroy);
  cTestEditorWindow editor;
  g_Seen = cSeen();
  SetTimer(nullptr, 0, 100, WatchMessage);
  EXPECT_EQ(GameMain(GetModuleHandleA(nullptr), "data\\stg4\\Demo-1.stg4", SW_SHOW), 0);
  const DWORD ended = GetTickCount();

  ASSERT_GE(g_Seen.shownAtTick, 0) << "the message never held the game";
  EXPECT_EQ(g_Seen.pauseRunningBeforeClose, 1) << "the message waits for the key";
  EXPECT_EQ(g_Seen.playFrameBeforeClose, g_Seen.playFrameAtShow) << "no play frame meanwhile";
  EXPECT_LT(ended - g_Seen.closedAt, 2000u) << "closed within two seconds";
  EXPECT_EQ(g_bFatal, 0);
  TakeRecordedMessageBoxes();
  MessageBoxTestMode();
  SetModelFatalStop(kStopPostClose);
  g_bStartedByEditor = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  SceneManager.m_nPlayKind = 0;
  SetCurrentDirectoryA("..");
}

}  // namespace
