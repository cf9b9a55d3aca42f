// The whole game player, run in-process on a copy of the shipped project, playing the demo
// stage as the editor's test play and as the stage "System.ini" names: holding the right
// arrow walks the player right and turns it that way, holding the left arrow walks it back.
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
#include "support/win32/editor_window_fixture.h"

TEST(WalkRoad, HeldArrowKeysWalkThePlayerInTestPlayAndInTheNamedStage) {
  struct Case {
    const char* folder;
    const char* freeStage;
    const char* commandLine;
    int showCommand;  // SW_SHOW: started by the editor
  };
  const Case cases[] = {
      {"walk_test_play", "", kDemoStageArg, SW_SHOW},
      {"walk_free_stage", kDemoStageArg, "", SW_SHOWNORMAL},
  };
  const cTestDeadline deadline;
  for (const Case& c : cases) {
    cShippedProject project(
        c.folder, std::string("Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\nFreeStage=") +
                      c.freeStage + "\nExit\n");
    ASSERT_TRUE(project.Made()) << c.folder;
    cGameRunScope run;
    MessageBoxTestMode({kIdYes});  // "data" is made from "default"
    cTestEditorWindow editor;
    // Right for the first 60 play frames, left for the next 60.
    const cKeyPlanRun walk =
        RunKeyPlan({{60, VK_RIGHT}, {120, VK_LEFT}}, c.commandLine, c.showCommand, deadline);
    EXPECT_EQ(walk.code, 0) << c.folder;
    EXPECT_TRUE(walk.timedOut.empty()) << c.folder << ": " << walk.timedOut;
    EXPECT_EQ(g_bFatal, 0) << c.folder;
    // A walk takes a few frames to start and to turn.
    EXPECT_TRUE(Walked(walk.trace, 10, 59, true)) << c.folder;
    EXPECT_TRUE(Walked(walk.trace, 70, 119, false)) << c.folder;
  }
}
