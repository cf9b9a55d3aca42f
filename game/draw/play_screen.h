// The play screen: one 640 x 480 frame of the stage in its layer order (background layers,
// blocks, the player, items and characters by depth layer, the front layers, the status
// window, the stage timer, the hint line and the play's screen tint), drawn onto a
// cDrawTarget.
//
// The stage-play scene calls DrawPlayScreen once per frame of every phase; what follows the
// end of the player's death display (restart, continue, game over) is the scene's, told by
// the result. Game thread only.
#pragma once

#include "game/render/draw_source.h"
#include "game/render/draw_target.h"
#include "game/stage/stage_play.h"

class cChara;

struct cPlayScreenOptions {
  int objectsInPause = 1;  // 0 with pausePhase: the objects stay hidden while paused
  int frozen = 0;          // 1: nothing advances (every phase but play)
  int warnSound = 0;       // the timer's warning sound may play
  int pausePhase = 0;      // the pause menu is up (no automatic background scroll)
  int hintTerm = -1;       // System term drawn as the bottom hint line, -1 none
};

// The System term of the hint line: 30 in one-stage play outside the opening, else 29 when
// the editor started the game, else none (-1).
int HintLineTerm(int oneStagePlay, int opening, int fromEditor);

// Draws the frame. 1 when player 1's death display ended in this frame, else 0.
int DrawPlayScreen(cStagePlay& play, cDrawTarget& target, const cPlayScreenOptions& options);

// ---- The parts, in drawing order ------------------------------------------------------
// Automatic scroll of the background layers: offsets wrap within one surface width and
// height. A layer whose picture is missing (size 0) does not scroll.
void ScrollBackgrounds();
// The visible layers of the back (front 0) or front group. The back group clears to colour
// 16 when no layer is visible or none was drawn. A layer whose picture is missing is not
// drawn.
void DrawBackgroundLayers(cStagePlay& play, cDrawTarget& target, int front);
// One block's 32 x 32 tile at (x, y), with its mark when the mark is shown in play (kind 1);
// a graphic that names no sheet draws nothing.
void DrawBlockTile(const cEdBlock& block, cDrawTarget& target, int x, int y,
                   const cDrawSheets& sheets);
// The map blocks of `layer` (0 behind the objects, 1 in front) inside the screen, in one
// draw batch under Direct3D (the order kept, alike draws in a row sent as one).
void DrawBlocks(cStagePlay& play, cDrawTarget& target, int layer);
// Player 1, placed by its own screen rule, with its hit boxes and gauges; 1 when its death
// display ended.
int DrawPlayer(cDrawTarget& target, int frozen);
// One character with its gauges and its carried item's icon; true when its death display
// ended (the caller removes it).
bool DrawChara(cCharaCom& chara, cDrawTarget& target, int frozen);
// The stage's shots and swords of depth layer `z` (game/draw/shot_draw.cpp), in one draw
// batch under Direct3D as the blocks.
void DrawShots(cDrawTarget& target, int z, int frozen);
// The status window with the shown items of the System data, when the stage shows it.
void DrawStatusWindow(cStagePlay& play, cDrawTarget& target);
// Player 1's sight: the 640 x 480 window of the sight mask whose hole lies on the player (in
// front of it for sight kinds 2 and 4); nothing without a sight kind or a built mask.
void DrawSight(cDrawTarget& target);
// The stage timer; plays the warning sound once a second in the warning time.
void DrawTimer(cStagePlay& play, cDrawTarget& target, int warnSound);
