// One turn of the message pump of a stage sub-loop (the pause menu, the ranking screen) on the
// game thread.
#pragma once

enum class SubLoopTurn {
  kQuit,   // WM_QUIT arrived: the loop returns 1
  kAgain,  // a message was taken, or the window is inactive: the loop turns again
  kFrame,  // a frame may run
};

// Stops at the worker pause point, takes one message of the thread, and sleeps a millisecond
// while the game window is inactive.
SubLoopTurn PumpSubLoop();
