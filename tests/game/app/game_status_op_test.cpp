// The whole game player run in-process on the shipped demo stage whose player raises the
// score by a status operation in a flow of timing "always": the score shown grows by the
// operation's constant every frame.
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
#include "script/status_arith.h"
#include "support/file_fixture.h"
#include "support/win32/editor_window_fixture.h"

namespace {

constexpr int kScoreStep = 1234;

std::string DistFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p = path;
  p = p.substr(0, p.find_last_of('\\'));
  p = p.substr(0, p.find_last_of('\\'));
  return p + "\\dist";
}

struct cSeen {
  int ticks = 0;
  int frames = -1;
  int score = -1;
} g_Seen;

// Every 100 ms on the main thread: once stage play has run 30 frames, note the frame count
// and the score, then close the window.
void CALLBACK WatchScore(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  ++g_Seen.ticks;
  cSceneStage* scene = StagePlay;
  const int frames = scene ? scene->Play().m_nPlayFrame : 0;
  if (frames < 30 && g_Seen.ticks <= 100) return;
  g_Seen.frames = frames;
  g_Seen.score = Progress.m_nScore;
  KillTimer(nullptr, id);
  PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
}

TEST(GameStatusOp, AStatusOperationOnTheDemoStageRaisesTheScore) {
  ResetTestFolder("status_stage");
  SetCurrentDirectoryA("status_stage");
  const std::string dist = DistFolder();
  for (const char* folder : {"default", "bmp", "wave", "bgm"})
    ASSERT_EQ(CopyFolder(nullptr, folder, (dist + "\\" + folder).c_str()), 1) << folder;
  ASSERT_EQ(CopyFolder(nullptr, "data", "default"), 1);
  ASSERT_TRUE(WriteTestFile("System.ini",
                            "Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\nExit\n"));
  // The player's flow: always, "スコア" + 1234 with the status window shown.
  const char* stagePath = "data\\stg4\\Demo-1.stg4_987";
  cEdStage stage;
  ASSERT_EQ(stage.LoadFile(stagePath), 1);
  cFlowCmd op;
  op.m_cKind = kCmdStatus;
  op.m_vParam.assign(25, 0);
  op.m_vParam[3] = 5;  // the system
  op.m_vParam[4] = 3;  // "スコア"
  op.m_vParam[6] = kStatusAdd;
  op.m_vParam[8] = kScoreStep;
  cFlow flow;
  flow.m_cTiming = kTimingAlways;
  flow.m_vCmd.push_back(op);
  const int player = FindPlayerCharacter(stage);
  ASSERT_GE(player, 0);
  stage.m_vChara[player].m_vFlow.push_back(flow);
  stage.m_nShowStatus = 1;
  ASSERT_EQ(stage.SaveFile(stagePath), 1);

  g_bFatal = 0;
  MessageBoxTestMode({});
  SetModelFatalStop(kStopDestroy);
  cTestEditorWindow editor;
  g_Seen = cSeen();
  Progress.m_nScore = 0;
  SetTimer(nullptr, 0, 100, WatchScore);
  EXPECT_EQ(GameMain(GetModuleHandleA(nullptr), "data\\stg4\\Demo-1.stg4", SW_SHOW), 0);

  ASSERT_GE(g_Seen.frames, 30) << "stage play did not run";
  // One operation per play frame at least (the flow may run on every logic step).
  EXPECT_GE(g_Seen.score, 30 * kScoreStep);
  EXPECT_TRUE(g_Seen.score % kScoreStep == 0 || g_Seen.score == 999999) << g_Seen.score;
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
