// Requests to the main window: served only when the program's own threads sent them through
// SendRequest, dialog requests answered through their flags, and the notices to the editor.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/win32/thread.h"
#include "game/app/game_wnd.h"
#include "game/data/worker_pause.h"
#include "support/win32/editor_window_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

// A main window that counts the requests it would serve.
std::atomic<int> g_nServed{0};

// Returns 0 for a refused request as well, so the refusal shows only in g_nServed. The count rises
// when TakeRequestTicket accepts this very combination of message and parameters.
LRESULT CALLBACK CountingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= kMsgRequestFirst && msg <= kMsgRequestLast) {
    if (TakeRequestTicket(msg, wp, lp)) g_nServed.fetch_add(1);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

// The result of RegisterClassA is left unread: from the second test on, the class name is already
// registered, and CreateWindowExA uses the class of the first call. A real failure shows as a null
// window.
HWND MakeWindow(const char* className, WNDPROC proc, const char* title) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return CreateWindowExA(0, className, title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Lives on the stack of the test that starts the thread, so the thread must be joined before it
// goes out of scope.
struct SenderArg {
  bool throughRequest;
  UINT msg;
  std::atomic<int> done{0};
};

unsigned __stdcall SenderBody(void* p) {
  SenderArg& a = *static_cast<SenderArg*>(p);
  if (a.throughRequest) {
    SendRequest(a.msg, 7, 0);
  } else {
    // A message sent to a window of another thread blocks the sender until that thread has handled
    // it. done is therefore set only after CountingProc has returned.
    SendMessageA(static_cast<HWND>(g_hMainWnd), a.msg, 7, 0);
  }
  a.done.store(1);
  return 0;
}

// Serves the main window's incoming sent messages until the sender is done.
void ServeUntil(std::atomic<int>& done) {
  while (!done.load()) {
    MSG msg;
    // Windows delivers messages sent from other threads while the receiver is inside a message
    // call such as this one. Joining the sender without this loop would leave both threads waiting
    // for each other. PM_QS_SENDMESSAGE with PM_NOREMOVE leaves posted messages in the queue.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    Sleep(1);
  }
}

class Requests : public testing::Test {
 protected:
  void SetUp() override {
    m_hWnd = MakeWindow("RequestCountingWindow", CountingProc, "");
    ASSERT_NE(m_hWnd, nullptr);
    g_hMainWnd = m_hWnd;
    g_nServed.store(0);
  }
  void TearDown() override {
    DestroyWindow(m_hWnd);
    g_hMainWnd = nullptr;
  }
  HWND m_hWnd = nullptr;
};

}  // namespace

TEST_F(Requests, OnlyRequestsOfTheProgramsOwnThreadsAreServed) {
  struct Case {
    const char* name;
    bool throughRequest;
    UINT msg;
    int served;
  };
  const Case cases[] = {
      {"SendRequest from a worker, sound", true, kMsgPlaySound, 1},
      {"SendRequest from a worker, device reset", true, kMsgDeviceReset, 1},
      {"bare SendMessageA from a worker, sound", false, kMsgPlaySound, 0},
      {"bare SendMessageA from a worker, ranking dialog", false, kMsgRankingName, 0},
  };
  for (const Case& c : cases) {
    g_nServed.store(0);
    SenderArg arg;
    arg.throughRequest = c.throughRequest;
    arg.msg = c.msg;
    cThread sender;
    ASSERT_EQ(sender.Start(SenderBody, &arg), 1);
    ServeUntil(arg.done);
    sender.Join();
    EXPECT_EQ(g_nServed.load(), c.served) << c.name;
  }
  // The main thread's own request is served, once; a posted copy of it never is.
  g_nServed.store(0);
  // The window belongs to this thread, so the request is handled inside the call and the count can
  // be read at once, without ServeUntil.
  SendRequest(kMsgMusic, 1, 0);
  EXPECT_EQ(g_nServed.load(), 1);
  PostMessageA(m_hWnd, kMsgMusic, 1, 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // The posted and the bare sent copy both carry the values of the request just served, so a count
  // still at 1 shows that matching values alone do not get a message served.
  SendMessageA(m_hWnd, kMsgMusic, 1, 0);
  EXPECT_EQ(g_nServed.load(), 1);
}

namespace {
struct Seen {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Seen> seen;
LRESULT CALLBACK RecordingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= kMsgRequestFirst && msg <= kMsgRequestLast) {
    // Keeps the parameters instead of counting, since the test using it checks what a request
    // carries.
    if (TakeRequestTicket(msg, wp, lp)) seen.push_back({msg, wp, lp});
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}
}  // namespace

TEST_F(Requests, SoundAndMusicRequestsCarryTheirSlots) {
  seen.clear();
  HWND recorder = MakeWindow("RequestRecordingWindow", RecordingProc, "");
  g_hMainWnd = recorder;
  PlaySe(2);
  // Slot 5 is expected one higher in wParam (6) and unchanged in lParam (5). Of 0x101 only the low
  // byte should reach g_nDatabaseBgmLoop: 1, not 257.
  PlayDatabaseBgm(5, 0x101);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].msg, kMsgPlaySound);
  EXPECT_EQ(seen[0].wp, 2u);
  EXPECT_EQ(seen[1].msg, kMsgMusic);
  EXPECT_EQ(seen[1].wp, 6u);
  EXPECT_EQ(seen[1].lp, 5);
  EXPECT_EQ(g_nDatabaseBgmLoop, 1) << "the loop byte";
  DestroyWindow(recorder);
}

namespace {
std::atomic<int> g_nDialogResult{-1};
// Plays the game worker: the scope covers the whole request, so the test can follow the thread
// through State(kWorkerGame). The result stays -1 until RequestDialog returns.
unsigned __stdcall DialogRequester(void*) {
  cWorkerScope scope(WorkerPause(), kWorkerGame);
  g_nDialogResult.store(RequestDialog(g_bReplayLoadRequest));
  return 0;
}
}  // namespace

TEST_F(Requests, DialogRequestWaitsForTheMainThread) {
  g_nDialogResult.store(-1);
  g_bRequestDone.store(1);  // left over from an earlier request
  cThread worker;
  ASSERT_EQ(worker.Start(DialogRequester, nullptr), 1);
  // The request is raised, then the worker waits on the main thread.
  const cTestDeadline deadline;
  // Both conditions are needed: a raised flag alone could be seen before the worker has begun to
  // wait.
  ASSERT_TRUE(WaitUntil(deadline, "the worker to wait on its request", [] {
    return g_bReplayLoadRequest.load() == 1 &&
           WorkerPause().State(kWorkerGame) == cWorkerPause::kWaitingOnMain;
  }));
  Sleep(20);  // a while in which it must not end
  EXPECT_EQ(g_nDialogResult.load(), -1) << "still waiting: the done flag was cleared";
  EXPECT_EQ(WorkerPause().State(kWorkerGame), cWorkerPause::kWaitingOnMain);
  // The main thread answers: OK before done.
  g_bReplayLoadRequest.store(0);
  // The worker waits for done and may read OK the moment it is set. In the other order it could
  // take the old 0 as its answer.
  g_bRequestOK.store(1);
  g_bRequestDone.store(1);
  worker.Join();
  EXPECT_EQ(g_nDialogResult.load(), 1);
  g_bRequestOK.store(0);
}

TEST_F(Requests, NoticesReachTheEditorWindowWhenThereIsOne) {
  // The two notices counted at the end show that this one was not kept back for the editor window
  // created next.
  GameNotice(kNoticeKindStarted, 1);  // no editor window: dropped
  cTestEditorWindow editor;
  ASSERT_NE(editor.m_hWnd, nullptr);
  GameNotice(kNoticeKindStarted, 1);
  // With no main window the ended notice must still arrive, carrying a null sender.
  g_hMainWnd = nullptr;
  GameNotice(kNoticeKindEnded, 0);
  const auto& notices = cTestEditorWindow::s_Notices;
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].kind, 1u);
  EXPECT_EQ(notices[0].value, 1);
  EXPECT_EQ(notices[0].sender, m_hWnd) << "the started notice carries the game's window";
  EXPECT_EQ(notices[1].kind, 0u);
  EXPECT_EQ(notices[1].value, 0);
  EXPECT_EQ(notices[1].sender, nullptr);
  g_hMainWnd = m_hWnd;
}
