// The in-game menus of stage play and the modal sub-loop's thread: the command list window,
// the pause and continue phases of cSceneStage (defined in pause_menu.cpp) and PauseLoop,
// the body of thPause.
#pragma once

#include "foundation/containers.h"
#include "game/graphics/dd_types.h"
#include "model/system_data.h"

class cSceneStage;

// Draws the window of the enabled commands with its top left at (x, y): (widest + 1) x 16
// wide, 16 per command, texts at x + 16. Nothing when every enabled text is empty.
void DrawCmdList(DDSURFACEDATA* dst, int x, int y, const cVector<cCmd>& cmds);

// thPause's loop over the live scene's modal wait: paces, reads input, draws the frozen play
// screen with its messages and presents until the wait ends. 0 at once when the scene is
// closing, else 1. Ends by itself 2 seconds after a close request.
int PauseLoop(cSceneStage& scene);

// The modal runner of the game thread: starts thPause with PauseLoop, waits for its end and,
// when the window was closed meanwhile, closes it again. A thread that cannot be started is
// reported and skipped.
void RunPauseThread(cSceneStage& scene);
// Makes RunPauseThread the modal runner of stage play (the stage-play scene's construction).
void InstallPauseThreadRunner();
