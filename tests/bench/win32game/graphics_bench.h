// The game drawing benchmarks' common parts: a bare 640 x 480 window for the graphics layer
// and the timing of a drawing call until its result has reached the back buffer.
#pragma once

#include <windows.h>

#include <functional>

#include "../bench_timing.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_types.h"

// The frame budget at 60 frames a second.
inline constexpr double kBenchBudgetMs = 1000.0 / 60;

// A visible borderless window of 640 x 480 at the top left, of a class named `className`.
inline HWND MakeBenchWindow(const char* className) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return CreateWindowExA(0, className, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Milliseconds per call of `fn`, each followed by a lock of the back buffer so that the device
// has finished it: the best of five batches of at least `batchSeconds` each.
inline double MeasureDrawMs(const std::function<void()>& fn, double batchSeconds) {
  return BestMsPerCall(
      [&] {
        fn();
        DDLockScope lock;
        lock.Lock(&BackBuffer);
      },
      batchSeconds);
}
