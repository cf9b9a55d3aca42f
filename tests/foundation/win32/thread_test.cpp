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

// A worker that, on WM_QUIT, first posts and then sends a message to a window of the thread
// that asked it to end, and returns only once the send has been answered; the worker of
// `next` (if any) is started at that point and joined before the return.
struct SendingWorker {
  HWND target = nullptr;
  cThread* next = nullptr;
  Worker* nextWorker = nullptr;
  std::atomic<int> answered{0};
};

constexpr UINT kPostedNote = WM_APP + 1;
constexpr UINT kSentNote = WM_APP + 2;

unsigned __stdcall SendOnQuitWorker(void* argument) {
  SendingWorker* w = static_cast<SendingWorker*>(argument);
  for (;;) {
    MSG msg;
    if (GetMessageA(&msg, nullptr, 0, 0) > 0) continue;
    PostMessageA(w->target, kPostedNote, 0, 0);
    w->answered = static_cast<int>(SendMessageA(w->target, kSentNote, 0, 0));
    if (w->next) {
      if (w->next->Start(&PumpingWorker, w->nextWorker) != 1) return 2;
      w->next->Join();
    }
    return 9;
  }
}

std::atomic<int> g_nPostedNotes{0};
std::atomic<int> g_nSentNotes{0};

LRESULT CALLBACK NoteProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kPostedNote) ++g_nPostedNotes;
  if (msg == kSentNote) {
    ++g_nSentNotes;
    return 1;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

HWND MakeNoteWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = NoteProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ThreadTestNotes";
    registered = RegisterClassA(&wc) != 0;
  }
  return CreateWindowExA(0, "ThreadTestNotes", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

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

TEST(Thread, QuitAndWaitLetsWorkersEndOnTheirOwnWhileServingTheirSends) {
  const cTestDeadline deadline;
  HWND notes = MakeNoteWindow();
  ASSERT_NE(notes, nullptr);
  struct Case {
    const char* name;
    bool sends;       // the first worker sends to the waiting thread on WM_QUIT
    bool startsNext;  // ... and then starts the second one and joins it
  };
  const Case cases[] = {
      {"a worker that returns on WM_QUIT", false, false},
      {"a worker blocked in a send to the waiting thread", true, false},
      {"a worker that starts another one while the wait runs", true, true},
  };
  for (const Case& c : cases) {
    g_nPostedNotes = 0;
    g_nSentNotes = 0;
    Worker pumping, second;
    SendingWorker sending;
    sending.target = notes;
    cThread first, next;
    if (c.startsNext) {
      sending.next = &next;
      sending.nextWorker = &second;
    }
    if (c.sends) {
      ASSERT_EQ(first.Start(&SendOnQuitWorker, &sending), 1) << c.name;
    } else {
      ASSERT_EQ(first.Start(&PumpingWorker, &pumping), 1) << c.name;
      ASSERT_TRUE(WaitForSteps(deadline, pumping, 0)) << c.name;
    }
    HANDLE watched = Watch(first);
    cThread* const threads[] = {&next, &first};
    EXPECT_TRUE(QuitAndWait(threads, 2, cTestDeadline::kGenerousMs))
        << c.name << ": " << deadline.Kept("the workers' end").message();
    EXPECT_NE(first.m_hThread, nullptr) << c.name << ": the handle is left to Exit";
    EXPECT_EQ(ExitCodeOf(watched), c.sends ? 9u : 7u) << c.name << ": returned by itself";
    if (c.sends) {
      EXPECT_EQ(sending.answered.load(), 1) << c.name;
      EXPECT_EQ(g_nSentNotes.load(), 1) << c.name;
      EXPECT_EQ(g_nPostedNotes.load(), 0) << c.name << ": posted messages stay queued";
    }
    if (c.startsNext) {
      EXPECT_TRUE(second.sawQuit.load()) << c.name;
    }
    first.Exit();
    next.Exit();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (c.sends) {
      EXPECT_EQ(g_nPostedNotes.load(), 1) << c.name;
    }
  }
  DestroyWindow(notes);
}

TEST(Thread, QuitAndWaitGivesUpOnADeafWorkerAndLeavesItToExit) {
  const cTestDeadline deadline;
  Worker w;
  cThread t, idle;
  ASSERT_EQ(t.Start(&DeafWorker, &w), 1);
  HANDLE watched = Watch(t);
  ASSERT_TRUE(WaitForSteps(deadline, w, 0));
  cThread* const threads[] = {&idle, &t};
  EXPECT_FALSE(QuitAndWait(threads, 2, 50));
  EXPECT_EQ(WaitForSingleObject(watched, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "still running";
  t.Exit();
  EXPECT_EQ(ExitCodeOf(watched), 0u) << "terminated by Exit";
  cThread* const none[] = {&idle};
  EXPECT_TRUE(QuitAndWait(none, 1, 0)) << "no thread runs: nothing to wait for";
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
