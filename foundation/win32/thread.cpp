// Worker thread start, resumption and the two-stage stop.
#include "foundation/win32/thread.h"

#include <process.h>

#include <vector>

#include "foundation/report_log.h"

namespace {
// Polls of Exit after which a thread that ignores WM_QUIT is terminated.
constexpr int kPollsBeforeTerminate = 200;
// A handle we own cannot make ResumeThread fail; the bound only keeps a broken one from
// hanging the caller.
constexpr int kResumeAttempts = 100;
}  // namespace

int cThread::Start(ThreadFunction function, void* argument) {
  unsigned id = 0;
  uintptr_t handle = _beginthreadex(nullptr, 0, function, argument, 0, &id);
  if (handle == 0) {
    m_hThread = nullptr;
    return 0;
  }
  m_hThread = reinterpret_cast<HANDLE>(handle);
  m_dwThreadId = id;
  return 1;
}

bool cThread::Resume() { return !m_hThread || ResumeThread(m_hThread) != static_cast<DWORD>(-1); }

void cThread::Join() {
  if (!m_hThread) return;
  while (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) Sleep(1);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

void cThread::Exit() {
  if (!m_hThread) return;
  // A suspended thread must run to see its WM_QUIT.
  for (int i = 0; i < kResumeAttempts && !Resume(); ++i) {
  }
  TraceText("Exit A");
  PostThreadMessageA(m_dwThreadId, WM_QUIT, 0, 0);
  TraceText("Exit B");
  TraceText("Exit C");
  // Posting again covers a thread that had no message queue yet at the first post.
  int polls = 0;
  while (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) {
    Sleep(1);
    PostThreadMessageA(m_dwThreadId, WM_QUIT, 0, 0);
    ++polls;
    if (polls >= kPollsBeforeTerminate) TerminateThread(m_hThread, 0);
  }
  TraceText("Exit D");
  CloseHandle(m_hThread);
  m_hThread = nullptr;
  TraceText("Exit E");
}

bool QuitAndWait(cThread* const* threads, int count, DWORD limitMs) {
  // The thread each object was last asked to end: an object started again holds a new one.
  std::vector<DWORD> asked(count > 0 ? count : 0, 0);
  const DWORD start = GetTickCount();
  for (;;) {
    bool running = false;
    for (int i = 0; i < count; ++i) {
      const HANDLE thread = threads[i]->m_hThread;
      if (!thread || WaitForSingleObject(thread, 0) != WAIT_TIMEOUT) continue;
      running = true;
      const DWORD id = threads[i]->m_dwThreadId;
      // A post that fails (no queue yet) is tried again on the next pass.
      if (id != asked[i] && PostThreadMessageA(id, WM_QUIT, 0, 0)) asked[i] = id;
    }
    if (!running) return true;
    if (GetTickCount() - start >= limitMs) return false;
    // Wakes for a message sent to this thread, which the peek serves; nothing posted is taken.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_SENDMESSAGE);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}
