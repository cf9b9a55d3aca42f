// A worker thread with a stop protocol: ask with WM_QUIT, force it down after about 200 ms.
#pragma once

#include <windows.h>

class cThread {
 public:
  // The thread function runs a message loop (or peeks for messages between work steps) and
  // returns when WM_QUIT arrives.
  typedef unsigned(__stdcall* ThreadFunction)(void* argument);

  cThread() = default;
  // A thread still running when its object ends (the programs' thread objects end with the
  // program) is stopped as Exit stops it.
  ~cThread() { Exit(); }
  cThread(const cThread&) = delete;
  cThread& operator=(const cThread&) = delete;

  // Starts the thread at once through the C run time. 1 on success; 0, handle null, when it
  // cannot be created. Not guarded: Exit a running thread first.
  int Start(ThreadFunction function, void* argument);
  // Resumes a suspended thread; true when there is no thread or the call succeeded.
  bool Resume();
  // Waits until the thread has ended on its own, then closes its handle.
  void Join();
  // Resumes the thread, posts WM_QUIT to it every millisecond until it ends, and from the
  // 200th attempt terminates it. Nothing when no thread runs. Owner thread only.
  void Exit();

  DWORD m_dwThreadId = 0;     // target of thread messages
  HANDLE m_hThread = nullptr;  // null while no thread runs
};

// Asks each running thread of `threads` to end with one WM_QUIT (a thread that one of them
// starts meanwhile gets its own) and waits until all have ended, serving meanwhile the
// messages other threads send to the calling thread: a thread blocked in SendMessage to one
// of the caller's windows goes on to its end. Posted messages stay queued. True when all
// ended within `limitMs`; the objects keep their handles either way (Exit closes them, and
// forces down a thread that is still running).
bool QuitAndWait(cThread* const* threads, int count, DWORD limitMs);
