// Worker threads paused cooperatively around dialogs: no frame runs while paused, a worker
// never parks holding its lock, and a worker blocked on the main thread cannot hang the pause.
#include "game/data/worker_pause.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

#include "support/win32/test_deadline.h"

namespace {

// A worker loop as the game's: pause point at the top of each pass, then a "frame" done
// while holding a lock that the main thread also takes (as the heap or a device lock would).
struct FrameWorker {
  cWorkerPause* control = nullptr;
  int slot = kWorkerGame;
  std::mutex lock;
  std::atomic<int> frames{0};
  std::atomic<int> stop{0};
  HWND target = nullptr;         // when set, each frame also sends a message there
  std::atomic<int> markSends{1};  // sends inside cMainThreadWait
  std::atomic<int> hold{0};       // while set, the frame does not end
};

unsigned __stdcall FrameWorkerBody(void* argument) {
  FrameWorker& w = *static_cast<FrameWorker*>(argument);
  cWorkerScope scope(*w.control, w.slot);
  while (!w.stop.load()) {
    WorkerPausePoint();
    {
      std::lock_guard<std::mutex> hold(w.lock);
      Sleep(1);
      w.frames.fetch_add(1);
    }
    while (w.hold.load()) Sleep(1);
    if (w.target) {
      if (w.markSends.load()) {
        cMainThreadWait wait;
        SendMessageA(w.target, WM_USER + 5, 0, 0);
      } else {
        SendMessageA(w.target, WM_USER + 5, 0, 0);
      }
    }
  }
  return 0;
}

std::atomic<int> g_Answered{0};

LRESULT CALLBACK AnswerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 5) {
    g_Answered.fetch_add(1);
    return 1;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

HWND MakeAnswerWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = AnswerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WorkerPauseAnswer";
    registered = RegisterClassA(&wc) != 0;
  }
  return CreateWindowExA(0, "WorkerPauseAnswer", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Runs the main thread's message loop for about ms milliseconds (answers sent messages).
void PumpFor(int ms) {
  const DWORD end = GetTickCount() + ms;
  while (static_cast<int>(end - GetTickCount()) > 0) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(1);
  }
}

// The limit of the test that runs now, restarted by each test.
cTestDeadline g_Deadline;

// Runs the main thread's messages until the worker has run `count` more frames.
::testing::AssertionResult WaitFrames(FrameWorker& w, int count) {
  const int start = w.frames.load();
  return PumpUntil(g_Deadline, std::to_string(count) + " more frames of the worker",
                   [&] { return w.frames.load() >= start + count; },
                   [](MSG& msg) { DispatchMessageA(&msg); });
}

void StopWorker(FrameWorker& w, cThread& thread) {
  w.stop.store(1);
  while (WaitForSingleObject(thread.m_hThread, 0) == WAIT_TIMEOUT) PumpFor(1);
  CloseHandle(thread.m_hThread);
  thread.m_hThread = nullptr;
}

}  // namespace

TEST(WorkerPause, NoFrameRunsWhilePausedAndTheLockIsFree) {
  g_Deadline.Restart();
  cWorkerPause control;
  FrameWorker worker;
  worker.control = &control;
  cThread thread;
  control.SetThread(kWorkerGame, &thread);
  ASSERT_EQ(thread.Start(FrameWorkerBody, &worker), 1);
  ASSERT_TRUE(WaitFrames(worker, 3));

  for (int round = 0; round < 20; ++round) {
    control.Pause();
    EXPECT_EQ(control.State(kWorkerGame), cWorkerPause::kParked) << round;
    // A suspended thread could be stopped inside its frame with the lock held; a parked one
    // never is.
    ASSERT_TRUE(worker.lock.try_lock()) << round;
    worker.lock.unlock();
    const int frames = worker.frames.load();
    Sleep(15);
    EXPECT_EQ(worker.frames.load(), frames) << round;
    control.Resume();
    EXPECT_TRUE(WaitFrames(worker, 1)) << round;
  }
  StopWorker(worker, thread);
  EXPECT_EQ(control.State(kWorkerGame), cWorkerPause::kAbsent);
}

TEST(WorkerPause, NestedPausesHoldUntilTheOuterResume) {
  g_Deadline.Restart();
  cWorkerPause control;
  FrameWorker worker;
  worker.control = &control;
  cThread thread;
  control.SetThread(kWorkerGame, &thread);
  ASSERT_EQ(thread.Start(FrameWorkerBody, &worker), 1);
  ASSERT_TRUE(WaitFrames(worker, 1));
  control.Pause();
  control.Pause();
  control.Resume();
  EXPECT_TRUE(control.IsPauseRequested());
  const int frames = worker.frames.load();
  Sleep(15);
  EXPECT_EQ(worker.frames.load(), frames);
  control.Resume();
  EXPECT_FALSE(control.IsPauseRequested());
  EXPECT_TRUE(WaitFrames(worker, 1));
  control.Resume();  // one too many does nothing
  EXPECT_FALSE(control.IsPauseRequested());
  StopWorker(worker, thread);
}

TEST(WorkerPause, WorkersThatSendToTheMainThreadCannotHangThePause) {
  g_Deadline.Restart();
  struct Case {
    const char* name;
    int markSends;
  };
  const Case cases[] = {{"send inside a main-thread wait", 1}, {"bare SendMessageA", 0}};
  HWND target = MakeAnswerWindow();
  ASSERT_NE(target, nullptr);
  for (const Case& c : cases) {
    cWorkerPause control;
    FrameWorker worker;
    worker.control = &control;
    worker.target = target;
    worker.markSends.store(c.markSends);
    cThread thread;
    control.SetThread(kWorkerGame, &thread);
    ASSERT_EQ(thread.Start(FrameWorkerBody, &worker), 1) << c.name;
    ASSERT_TRUE(WaitFrames(worker, 3)) << c.name;
    for (int round = 0; round < 10; ++round) {
      // The worker is usually blocked in its send right now: the main thread does not pump.
      control.Pause();
      const int frames = worker.frames.load();
      PumpFor(10);  // answers the pending send, as a dialog's own loop would
      EXPECT_EQ(worker.frames.load(), frames) << c.name << " " << round;
      control.Resume();
      ASSERT_TRUE(WaitFrames(worker, 1)) << c.name;
    }
    StopWorker(worker, thread);
  }
  DestroyWindow(target);
}

TEST(WorkerPause, EndedOrMissingWorkersAreNotWaitedFor) {
  g_Deadline.Restart();
  cWorkerPause control;
  // A slot whose worker left its scope, one that never ran, and one whose thread object
  // holds no thread: the pause returns at once.
  cThread none;
  control.SetThread(kWorkerPause, &none);
  control.Enter(kWorkerPause);  // as if its thread had been terminated inside its scope
  const DWORD start = GetTickCount();
  control.Pause();
  EXPECT_LT(GetTickCount() - start, 1000u);
  control.Resume();

  // A registered worker that is terminated while running does not hold the pause either.
  FrameWorker worker;
  worker.control = &control;
  cThread thread;
  control.SetThread(kWorkerGame, &thread);
  ASSERT_EQ(thread.Start(FrameWorkerBody, &worker), 1);
  ASSERT_TRUE(WaitFrames(worker, 1));
  worker.hold.store(1);  // keeps it inside its frame, short of the pause point
  Sleep(20);
  TerminateThread(thread.m_hThread, 0);
  WaitForSingleObject(thread.m_hThread, INFINITE);
  EXPECT_EQ(control.State(kWorkerGame), cWorkerPause::kRunning);
  const DWORD start2 = GetTickCount();
  control.Pause();
  EXPECT_LT(GetTickCount() - start2, 1000u);
  control.Resume();
  CloseHandle(thread.m_hThread);
  thread.m_hThread = nullptr;
}

TEST(WorkerPause, PausePointOutsideAWorkerDoesNothing) {
  WorkerPause().Pause();
  WorkerPausePoint();  // the main thread is no worker: returns at once
  cMainThreadWait wait;
  WorkerPause().Resume();
  EXPECT_FALSE(WorkerPause().IsPauseRequested());
}
