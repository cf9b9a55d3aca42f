// One play frame of stage play: the stage timer, the frame's preparations and its sub-steps
// (activity, life timers, immunity, camera, each object's frame update and moves with block
// and block-character collision, shots, vanish margins, combat, defeats, the player's death
// and the stage clear).
//
// Works on the live play state (cStagePlay) and the program-wide lists (Players, Charas,
// Items). The input of player 1 has been read and recorded by the caller. Game thread only.
#pragma once

#include "game/stage/stage_play.h"

class cInput;

// How a frame or sub-step ended.
enum : int {
  kFrameGoOn = 0,        // the frame went on to its end; the play screen is drawn
  kFrameCleared = 1,     // the stage is cleared
  kFramePlayerDied = 2,  // player 1 died (its death display runs)
  kFrameStopped = 3,     // the frame ended early; nothing else to do
};

// Played frames and play time in hundredths of a second, which stops at 99:59.99.
void CountPlayTime(cStagePlay& play);
// Once per second (every 60th call) the timer moves by `delta` within 0..999; true when it
// reached 0. Nothing while the timer is stopped.
[[nodiscard]] bool TickStageTimer(cStagePlay& play, int delta);

// Player 1's input as live play takes it, before it is read or recorded: the direction and
// the buttons player 1's locks hold are cleared, and after a menu closed the buttons stay
// cleared until all of them have been released.
void FilterPlayerInput(cStagePlay& play, cInput& in);

// The simulation of one frame after its input: play time, timer, preparations, then the
// stage's sub-steps. The result says how it ended.
[[nodiscard]] int RunPlayFrame(cStagePlay& play);
// One sub-step (play.m_nSubStep already set).
[[nodiscard]] int RunSubStep(cStagePlay& play);

// The activity of every object for this sub-step: present characters active, their
// visibility and awake flags; present items; player 1 always; every shot, with whether it
// is on the screen.
void MarkActiveObjects(cStagePlay& play);
// The flows of "ステージ開始前", once at stage set-up: player 1's, then those of the
// characters whose appearance conditions hold (of every character with the System data's
// switch of 6.96 and earlier); the characters they removed or brought to 0 hit points are
// taken out, the latter after their defeat; then the activity of every object. A defeat
// that ends the stage leaves the stage's end request (1 clear, 2 the player's death),
// which the first play frame carries out.
void RunBeforeStageFlows(cStagePlay& play);
// Takes a character out of the game: its links, its faction list, Charas.
void RemoveChara(cStagePlay& play, cList<cCharaCom>::iterator it);
