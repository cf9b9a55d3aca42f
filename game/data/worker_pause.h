// Cooperative pause of the game player's worker threads while the main thread runs a dialog.
//
// The main thread never suspends a worker at an arbitrary point (a worker stopped inside the
// heap or the graphics layer would hold a lock the dialog then needs), so the thread object
// has no Suspend: this pause stands in for it wherever a dialog stops the game. Instead it raises a
// pause request and waits until every running worker has either parked at its pause point,
// is blocked in a request to the main thread, or has ended. Workers call WorkerPausePoint at
// the top of each frame or sub-loop pass.
#pragma once

#include <windows.h>

#include <atomic>

#include "foundation/win32/thread.h"

// The worker slots, in the order the main thread pauses and resumes them.
enum eWorkerSlot : int {
  kWorkerGame = 0,
  kWorkerPause = 1,
  kWorkerRanking = 2,
  kWorkerStageLoad = 3,
  kWorkerSlots = 4,
};

class cWorkerPause {
 public:
  // What a registered worker is doing, as the main thread sees it.
  enum eState : int { kAbsent = 0, kRunning = 1, kParked = 2, kWaitingOnMain = 3 };

  cWorkerPause();
  ~cWorkerPause();
  cWorkerPause(const cWorkerPause&) = delete;
  cWorkerPause& operator=(const cWorkerPause&) = delete;

  // The thread object of a slot (null: none). A slot whose object holds no running thread
  // is never waited for, so a worker that was ended or terminated cannot block a pause.
  void SetThread(int slot, cThread* thread);

  // Main thread. Raises the pause request and returns once every running worker has parked,
  // is waiting for the main thread or has ended. While it waits, messages sent to the main
  // thread are served, so a worker blocked in SendMessageA cannot deadlock it. Nested calls
  // only count; the request stays until the matching Resume.
  void Pause();
  // Main thread. Ends one Pause; the last one lets the parked workers go on.
  void Resume();
  bool IsPauseRequested() const { return m_Request.load() != 0; }
  int State(int slot) const { return m_State[slot].load(); }

  // Worker side, through the free functions and scopes below.
  void Enter(int slot);
  void Leave(int slot);
  void PausePoint(int slot);
  void BeginWaitOnMain(int slot);
  void EndWaitOnMain(int slot);

 private:
  bool Settled(int slot) const;

  std::atomic<int> m_State[kWorkerSlots];
  std::atomic<int> m_Request{0};
  int m_nDepth = 0;  // main thread only
  HANDLE m_hResume = nullptr;  // manual-reset event, set while no pause is requested
  cThread* m_Threads[kWorkerSlots] = {};
};

// The program's pause control.
cWorkerPause& WorkerPause();

// Registers the calling thread as the worker of a slot for the life of the scope. A thread
// body's first statement.
class cWorkerScope {
 public:
  cWorkerScope(cWorkerPause& control, int slot);
  ~cWorkerScope();
  cWorkerScope(const cWorkerScope&) = delete;
  cWorkerScope& operator=(const cWorkerScope&) = delete;

 private:
  cWorkerPause& m_Control;
  int m_nSlot;
  cWorkerPause* m_pOuterControl;
  int m_nOuterSlot;
};

// Parks the calling worker while a pause is requested. Does nothing on a thread that is not
// a registered worker (the main thread).
void WorkerPausePoint();

// Marks the calling worker as blocked on the main thread (a SendMessageA to the main window,
// or a poll of a request flag that only the main thread can answer) or on another worker
// that the pause waits for in its own slot (the end of thPause or thRanking) for the life of
// the scope; at its end the worker parks if a pause is requested. Nothing on other threads.
class cMainThreadWait {
 public:
  cMainThreadWait();
  ~cMainThreadWait();
  cMainThreadWait(const cMainThreadWait&) = delete;
  cMainThreadWait& operator=(const cMainThreadWait&) = delete;

 private:
  cWorkerPause* m_pControl;
  int m_nSlot;
};
