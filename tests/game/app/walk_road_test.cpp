// The whole game player, run in-process on a copy of the shipped project, playing the demo
// stage as the editor's test play and as the stage "System.ini" names: holding the right
// arrow walks the player right and turns it that way, holding the left arrow walks it back.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_run_fixture.h"
#include "game/app/game_main.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/stage/scene_stage.h"
#include "support/win32/editor_window_fixture.h"

namespace {

std::vector<cPlayerAt> g_Trace;  // written by the game thread, read after the run
int g_nTicks = 0;
bool g_bTimedOut = false;

void TracingDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                   int hintLine) {
  NotePlayer(scene, g_Trace);
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
}

// Right for the first 60 play frames, left for the next 60, then the window is closed.
void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  if (++g_nTicks > 600) {
    g_bTimedOut = true;
    return StopAndCloseGame(id);
  }
  cSceneStage* stage = StagePlay;
  if (!stage || stage->m_nPhase != cSceneStage::kPhasePlay) return;
  const int frame = stage->Play().m_nPlayFrame;
  if (frame < 60) return HoldKey(VK_RIGHT);
  if (frame < 120) return HoldKey(VK_LEFT);
  ReleaseKeys();
  StopAndCloseGame(id);
}

}  // namespace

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
  for (const Case& c : cases) {
    cShippedProject project(
        c.folder, std::string("Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\nFreeStage=") +
                      c.freeStage + "\nExit\n");
    ASSERT_TRUE(project.Made()) << c.folder;
    cGameRunScope run;
    MessageBoxTestMode({kIdYes});  // "data" is made from "default"
    cTestEditorWindow editor;
    UseScriptedKeys();
    SetPlayScreenDrawer(TracingDrawer);
    g_Trace.clear();
    g_nTicks = 0;
    g_bTimedOut = false;
    EXPECT_EQ(RunGame(Drive, c.commandLine, c.showCommand), 0) << c.folder;
    SetPlayScreenDrawer(nullptr);
    EXPECT_FALSE(g_bTimedOut) << c.folder;
    EXPECT_EQ(g_bFatal, 0) << c.folder;
    // The keys reach the game up to a tick (six frames) after the frame that asked for them.
    EXPECT_TRUE(Walked(g_Trace, 10, 59, true)) << c.folder;
    EXPECT_TRUE(Walked(g_Trace, 70, 119, false)) << c.folder;
  }
}
