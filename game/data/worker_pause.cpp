// Cooperative pause of the worker threads: the request, the parking and the main thread's wait.
#include "game/data/worker_pause.h"

namespace {

// The control and slot of the calling thread while it runs as a registered worker.
thread_local cWorkerPause* t_pControl = nullptr;
thread_local int t_nSlot = -1;
// Depth of nested main-thread waits of the calling worker.
thread_local int t_nWaitDepth = 0;

}  // namespace

cWorkerPause::cWorkerPause() {
  for (auto& state : m_State) state.store(kAbsent);
  m_hResume = CreateEventA(nullptr, TRUE, TRUE, nullptr);
}

cWorkerPause::~cWorkerPause() {
  if (m_hResume) CloseHandle(m_hResume);
}

void cWorkerPause::SetThread(int slot, cThread* thread) {
  if (slot >= 0 && slot < kWorkerSlots) m_Threads[slot] = thread;
}

bool cWorkerPause::Settled(int slot) const {
  if (m_State[slot].load() != kRunning) return true;
  const cThread* thread = m_Threads[slot];
  if (!thread) return false;
  // A worker that ended without leaving its scope (terminated) must not hold the pause.
  if (!thread->m_hThread) return true;
  return WaitForSingleObject(thread->m_hThread, 0) != WAIT_TIMEOUT;
}

void cWorkerPause::Pause() {
  if (m_nDepth++ > 0) return;
  ResetEvent(m_hResume);
  m_Request.store(1);
  for (int slot = 0; slot < kWorkerSlots; ++slot) {
    if (slot == t_nSlot && t_pControl == this) continue;  // never wait for oneself
    while (!Settled(slot)) {
      // Serve messages that workers send meanwhile (sound, music): a worker blocked in
      // SendMessageA reaches its pause point only after the main thread has answered it.
      MSG msg;
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      Sleep(1);
    }
  }
}

void cWorkerPause::Resume() {
  if (m_nDepth == 0) return;
  if (--m_nDepth > 0) return;
  m_Request.store(0);
  SetEvent(m_hResume);
}

void cWorkerPause::Enter(int slot) { m_State[slot].store(kRunning); }

void cWorkerPause::Leave(int slot) { m_State[slot].store(kAbsent); }

void cWorkerPause::PausePoint(int slot) {
  for (;;) {
    // Running is stored before the request is read, and the main thread stores the request
    // before it reads the state: one of the two always sees the other.
    m_State[slot].store(kRunning);
    if (!m_Request.load()) return;
    m_State[slot].store(kParked);
    WaitForSingleObject(m_hResume, INFINITE);
  }
}

void cWorkerPause::BeginWaitOnMain(int slot) { m_State[slot].store(kWaitingOnMain); }

void cWorkerPause::EndWaitOnMain(int slot) { PausePoint(slot); }

cWorkerPause& WorkerPause() {
  static cWorkerPause control;
  return control;
}

cWorkerScope::cWorkerScope(cWorkerPause& control, int slot)
    : m_Control(control), m_nSlot(slot), m_pOuterControl(t_pControl), m_nOuterSlot(t_nSlot) {
  t_pControl = &control;
  t_nSlot = slot;
  control.Enter(slot);
}

cWorkerScope::~cWorkerScope() {
  m_Control.Leave(m_nSlot);
  t_pControl = m_pOuterControl;
  t_nSlot = m_nOuterSlot;
}

void WorkerPausePoint() {
  if (t_pControl) t_pControl->PausePoint(t_nSlot);
}

cMainThreadWait::cMainThreadWait() : m_pControl(t_pControl), m_nSlot(t_nSlot) {
  if (m_pControl && t_nWaitDepth++ == 0) m_pControl->BeginWaitOnMain(m_nSlot);
}

cMainThreadWait::~cMainThreadWait() {
  if (m_pControl && --t_nWaitDepth == 0) m_pControl->EndWaitOnMain(m_nSlot);
}
