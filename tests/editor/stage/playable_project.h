// What the stage editor's test-play tests share: a program folder the real game player runs
// in, a frame window that records the player's notices, and ending the player.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "editor/base/win32/editor_globals.h"
#include "editor/editor_pump.h"
#include "support/win32/test_deadline.h"

// Makes the current folder a program folder as shipped: the generated project (copied to
// "data" as well), System.ini, the toolbar strips and a copy of the game player.
::testing::AssertionResult MakePlayableProject();

// Ends every game player still running (also one that never opened its window), so that none
// outlives the test holding the test run's output.
void EndGamePlayer();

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

// Follows a test play just started through the frame: the player's start notice, its window
// (closed once it is shown), the end notice and the cleared test-play flag; then ends any
// player left. Every wait runs against the test's deadline; failure names the steps that did
// not happen.
::testing::AssertionResult PlayUntilClosed(const cTestDeadline& deadline);

// A test that plays in the real game player: Wine may take long to start a program on a loaded
// machine, and a test plays up to twice.
constexpr DWORD kPlayTestLimitMs = 300000;
