// The whole game player run in-process on the shipped demo stage whose player raises the
// score by a status operation in a flow of timing "always": the score shown grows by the
// operation's constant every frame.
#include <gtest/gtest.h>
#include <windows.h>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/data/game_globals.h"
#include "model/command_kinds.h"
#include "model/stage.h"
#include "script/status_arith.h"
#include "support/win32/editor_window_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

constexpr int kScoreStep = 1234;

struct cSeen {
  int frames = -1;
  int score = -1;
} g_Seen;
cTestDeadline g_Deadline;

// Every 100 ms on the main thread: once stage play has run 30 frames (or the test's limit
// has run out), note the frame count and the score, then close the window.
void CALLBACK WatchScore(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  cSceneStage* scene = StagePlay;
  const int frames = scene ? scene->Play().m_nPlayFrame : 0;
  if (frames < 30 && !g_Deadline.Passed()) return;
  g_Seen.frames = frames;
  g_Seen.score = Progress.m_nScore;
  StopAndCloseGame(id);
}

TEST(GameStatusOp, AStatusOperationOnTheDemoStageRaisesTheScore) {
  cShippedProject project("status_stage", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  // The player's flow: always, "スコア" + 1234 with the status window shown.
  ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int player) {
    cFlowCmd op;
    op.m_cKind = kCmdStatus;
    op.m_vParam.assign(25, 0);
    op.m_vParam[3] = 5;  // the system
    op.m_vParam[4] = 3;  // "スコア"
    op.m_vParam[6] = kStatusAdd;
    op.m_vParam[8] = kScoreStep;
    AddAlwaysFlow(stage, player, op);
    stage.m_nShowStatus = 1;
  }));

  cGameRunScope run;
  MessageBoxTestMode({});
  cTestEditorWindow editor;
  g_Seen = cSeen();
  Progress.m_nScore = 0;
  g_Deadline.Restart();
  EXPECT_EQ(RunGame(WatchScore, kDemoStageArg, SW_SHOW), 0);

  ASSERT_GE(g_Seen.frames, 30) << "stage play did not run: "
                               << g_Deadline.Kept("play frame 30 of the demo stage").message();
  // One operation per play frame at least (the flow may run on every logic step).
  EXPECT_GE(g_Seen.score, 30 * kScoreStep);
  EXPECT_TRUE(g_Seen.score % kScoreStep == 0 || g_Seen.score == 999999) << g_Seen.score;
  EXPECT_EQ(g_bFatal, 0);
}

}  // namespace
