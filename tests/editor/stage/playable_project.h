// What the stage editor's test-play tests share: a program folder the real game player runs
// in, a frame window that records the player's notices, and ending the player.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "editor/base/win32/editor_globals.h"

// Makes the current folder a program folder as shipped: the generated project (copied to
// "data" as well), System.ini, the toolbar strips and a copy of the game player.
::testing::AssertionResult MakePlayableProject();

// Ends every game player still running (also one that never opened its window), so that none
// outlives the test holding the test run's output.
void EndGamePlayer();

// Runs the thread's messages (through the application's pre-translation, which retires a
// closed sheet) until `done` holds or `ms` pass; true when it held.
template <class F>
bool PumpUntil(F done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!g_App.PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    Sleep(10);
  }
  return true;
}

// The editor's frame window, attached as g_FrameWnd, recording the notices it receives and
// counting the rebuild requests (which are only recorded: a test keeps its one stage window).
// One at a time.
class cPlayFrame {
 public:
  cPlayFrame() = default;
  ~cPlayFrame() { Close(); }
  cPlayFrame(const cPlayFrame&) = delete;
  cPlayFrame& operator=(const cPlayFrame&) = delete;

  // Registers the editor's classes unless another test of this program already did, and
  // creates the window; clears the record.
  ::testing::AssertionResult Open();
  // Destroys the window, drops the quit message its end posts and unregisters the classes
  // registered by Open.
  void Close();

  static bool HasNotice(ULONG_PTR kind);

  HWND m_hWnd = nullptr;
  static std::vector<ULONG_PTR> s_Notices;
  static int s_Rebuilds;

 private:
  bool registeredHere_ = false;
};

// Follows a test play just started through the frame: the player's start notice, its window,
// closing that window, the end notice and the cleared test-play flag; then ends any player
// left. Failure names the steps that did not happen.
::testing::AssertionResult PlayUntilClosed();
