// One wall-clock limit for a whole test that drives windows, dialogs or programs. Every wait of
// the test runs against the same limit, so that a busy machine makes the test slower but not
// red, while a state that never comes fails the test, naming what it waited for.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

class cTestDeadline {
 public:
  // Far beyond what such a test takes on a quiet machine (a few seconds at most), so that a
  // machine loaded several times over still keeps within it.
  static constexpr DWORD kGenerousMs = 120000;
  // For a test that drives a hundred dialogs or more in turn, which takes a minute and a half
  // on a machine loaded three times over.
  static constexpr DWORD kManyDialogsMs = 600000;

  explicit cTestDeadline(DWORD limitMs = kGenerousMs) { Restart(limitMs); }
  // The limit counts again from now: each test of a fixture starts it in its set-up.
  void Restart(DWORD limitMs = kGenerousMs) {
    start_ = GetTickCount();
    limit_ = limitMs;
  }
  bool Passed() const { return GetTickCount() - start_ > limit_; }
  // Success while the limit has not passed; else a failure saying what the test waited for.
  ::testing::AssertionResult Kept(const std::string& what) const {
    if (!Passed()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "waited the test's whole limit of " << limit_ / 1000 << " s for " << what;
  }

 private:
  DWORD start_ = 0;  // GetTickCount: the unsigned difference survives its wrap
  DWORD limit_ = 0;
};

// Polls `done` until it holds or the deadline passes, running no messages: for a state that
// another thread or program produces.
template <class F>
::testing::AssertionResult WaitUntil(const cTestDeadline& deadline, const std::string& what,
                                     F done) {
  while (!done()) {
    if (deadline.Passed()) return done() ? ::testing::AssertionSuccess() : deadline.Kept(what);
    Sleep(10);
  }
  return ::testing::AssertionSuccess();
}

// Runs the calling thread's messages through `dispatch(msg)` until `done` holds or the
// deadline passes.
template <class F, class D>
::testing::AssertionResult PumpUntil(const cTestDeadline& deadline, const std::string& what,
                                     F done, D dispatch) {
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) dispatch(msg);
    if (done()) return ::testing::AssertionSuccess();
    if (deadline.Passed()) return deadline.Kept(what);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// The same, dispatching each message as a plain message loop does.
template <class F>
::testing::AssertionResult PumpUntil(const cTestDeadline& deadline, const std::string& what,
                                     F done) {
  return PumpUntil(deadline, what, done, [](MSG& msg) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  });
}
