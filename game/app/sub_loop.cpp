// One turn of the message pump of a stage sub-loop.
#include "game/app/sub_loop.h"

#include <windows.h>

#include "game/app/game_main.h"
#include "game/data/worker_pause.h"

SubLoopTurn PumpSubLoop() {
  WorkerPausePoint();
  MSG msg;
  if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    return msg.message == WM_QUIT ? SubLoopTurn::kQuit : SubLoopTurn::kAgain;
  }
  if (!g_bAppActive.load()) {
    Sleep(1);
    return SubLoopTurn::kAgain;
  }
  return SubLoopTurn::kFrame;
}
