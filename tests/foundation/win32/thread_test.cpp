// Worker threads: start, suspend, resume, and both ways of ending them.
#include "foundation/win32/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "foundation/report_log.h"
#include "support/file_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

struct Worker {
  std::atomic<int> steps{0};
  std::atomic<bool> sawQuit{false};
};

// A well-behaved worker: a step of work, then the messages of its queue.
unsigned __stdcall PumpingWorker(void* argument) {
  Worker* w = static_cast<Worker*>(argument);
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        w->sawQuit = true;
        return 7;
      }
    }
    ++w->steps;
    Sleep(1);
  }
}

// A worker that never looks at its messages.
unsigned __stdcall DeafWorker(void* argument) {
  Worker* w = static_cast<Worker*>(argument);
  for (;;) {
    ++w->steps;
    Sleep(1);
  }
}

using ThreadBody = cThread::ThreadFunction;

unsigned __stdcall ShortWorker(void* argument) {
  Sleep(20);
  static_cast<Worker*>(argument)->steps = 1;
  return 3;
}

// Waits, within the test's limit, for the worker to pass `steps`.
::testing::AssertionResult WaitForSteps(const cTestDeadline& deadline, const Worker& w,
                                        int steps) {
  return WaitUntil(deadline, "the worker to pass step " + std::to_string(steps),
                   [&w, steps] { return w.steps.load() > steps; });
}

// Suspends the thread and returns once it has stopped: SuspendThread only asks for the stop,
// and reading the thread's context waits until it has happened.
bool SuspendAndWait(HANDLE thread) {
  if (SuspendThread(thread) == static_cast<DWORD>(-1)) return false;
  CONTEXT context = {};
  context.ContextFlags = CONTEXT_CONTROL;
  return GetThreadContext(thread, &context) != 0;
}

// A second handle to the thread, to look at it after cThread has closed its own.
HANDLE Watch(const cThread& t) {
  HANDLE dup = nullptr;
  DuplicateHandle(GetCurrentProcess(), t.m_hThread, GetCurrentProcess(), &dup, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  return dup;
}

DWORD ExitCodeOf(HANDLE watched) {
  EXPECT_EQ(WaitForSingleObject(watched, 0), WAIT_OBJECT_0) << "the thread has ended";
  DWORD code = 12345;
  GetExitCodeThread(watched, &code);
  CloseHandle(watched);
  return code;
}

TEST(Thread, StartSuspendResumeAndExit) {
  const cTestDeadline deadline;
  Worker w;
  cThread t;
  ASSERT_EQ(t.Start(&PumpingWorker, &w), 1);
  ASSERT_NE(t.m_hThread, nullptr);
  EXPECT_NE(t.m_dwThreadId, 0u);
  HANDLE watched = Watch(t);
  ASSERT_TRUE(WaitForSteps(deadline, w, 0)) << "the worker runs";

  ASSERT_TRUE(SuspendAndWait(t.m_hThread));
  int frozen = w.steps.load();
  Sleep(60);
  EXPECT_EQ(w.steps.load(), frozen) << "no progress while suspended";

  ASSERT_TRUE(t.Resume());
  EXPECT_TRUE(WaitForSteps(deadline, w, frozen)) << "progress again after resuming";

  t.Exit();
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_TRUE(w.sawQuit.load());
  EXPECT_EQ(ExitCodeOf(watched), 7u) << "it ended by itself";
}

TEST(Thread, ExitOfASuspendedWorkerLetsItSeeTheQuit) {
  const cTestDeadline deadline;
  Worker w;
  cThread t;
  ASSERT_EQ(t.Start(&PumpingWorker, &w), 1);
  HANDLE watched = Watch(t);
  ASSERT_TRUE(WaitForSteps(deadline, w, 0));
  ASSERT_TRUE(SuspendAndWait(t.m_hThread));
  t.Exit();
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_TRUE(w.sawQuit.load());
  EXPECT_EQ(ExitCodeOf(watched), 7u);
}

TEST(Thread, ExitTerminatesAWorkerThatIgnoresTheQuit) {
  const cTestDeadline deadline;
  Worker w;
  cThread t;
  ASSERT_EQ(t.Start(&DeafWorker, &w), 1);
  HANDLE watched = Watch(t);
  ASSERT_TRUE(WaitForSteps(deadline, w, 0));
  DWORD started = GetTickCount();
  t.Exit();
  DWORD took = GetTickCount() - started;
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_EQ(ExitCodeOf(watched), 0u) << "terminated, not returned";
  int stopped = w.steps.load();
  Sleep(20);
  EXPECT_EQ(w.steps.load(), stopped);
  std::printf("[thread] a deaf worker was terminated after %lu ms\n",
              static_cast<unsigned long>(took));
}

TEST(Thread, DestroyingTheObjectStopsItsThread) {
  const cTestDeadline deadline;
  struct Case {
    const char* name;
    ThreadBody body;
    DWORD code;  // 7: returned on WM_QUIT; 0: terminated
  };
  const Case cases[] = {{"pumping", &PumpingWorker, 7u}, {"deaf", &DeafWorker, 0u}};
  for (const Case& c : cases) {
    Worker w;
    HANDLE watched = nullptr;
    {
      cThread t;
      ASSERT_EQ(t.Start(c.body, &w), 1) << c.name;
      watched = Watch(t);
      ASSERT_TRUE(WaitForSteps(deadline, w, 0)) << c.name;
    }
    EXPECT_EQ(ExitCodeOf(watched), c.code) << c.name;
    const int stopped = w.steps.load();
    Sleep(20);
    EXPECT_EQ(w.steps.load(), stopped) << c.name;
  }
}

TEST(Thread, JoinWaitsForTheWorkerToReturn) {
  Worker w;
  cThread t;
  ASSERT_EQ(t.Start(&ShortWorker, &w), 1);
  t.Join();
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_EQ(w.steps.load(), 1);
  t.Join();  // idle: nothing to wait for
}

TEST(Thread, IdleObjectAnswersAndTracesNothing) {
  const char* trace = "thread_trace.txt";
  DeleteFileA(trace);
  TraceLogInit(1, trace);
  cThread idle;
  EXPECT_TRUE(idle.Resume());
  idle.Exit();
  EXPECT_EQ(ReadTestFile(trace), "<missing>");
  // No trace line may be written here: the first line of a run empties the trace file,
  // which other tests of this program check.
  TraceLogInit(0, "");
}

}  // namespace
