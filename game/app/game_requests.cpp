// Requests of the program's threads to the main window, the dialog request flags, the
// notices to the editor, and the program-wide state of the game player's life cycle.
#include <vector>

#include "foundation/fatal.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/data/worker_pause.h"

const char kGameWndClass[] = "Marrowlantern";
const char kEditorWndClass[] = "Marrowlantern_Editor";
const char kEditorWndTitle[] = "Marrowlantern";

int g_bStartedByEditor = 0;
int g_bGameRunning = 0;
std::atomic<int> g_bAppActive{0};
int g_bWindowed = 0;
int g_nColorDepth = 0;
int g_bFlipOrBlit = 0;
int g_bSingleStage = 0;

std::atomic<int> g_bStageFileRequest{0};
std::atomic<int> g_bReplayLoadRequest{0};
std::atomic<int> g_bReplaySaveRequest{0};
std::atomic<int> g_nReplaySaveRecording{0};
std::atomic<int> g_bRequestDone{0};
std::atomic<int> g_bRequestOK{0};
std::atomic<int> g_bRankingNameDone{0};
std::atomic<int> g_bReplaySaveDone{0};
int g_bZoomEntriesAdded = 0;

int g_nDatabaseBgmLoop = 0;

namespace {

// Requests issued by SendRequest and not yet served: the issuing thread and the message.
struct RequestTicket {
  DWORD thread;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  bool taken;
};

class cRequestGate {
 public:
  cRequestGate() { InitializeCriticalSection(&m_Lock); }
  ~cRequestGate() { DeleteCriticalSection(&m_Lock); }

  size_t Issue(UINT msg, WPARAM wp, LPARAM lp) {
    EnterCriticalSection(&m_Lock);
    size_t id = ++m_nNextId;
    m_Tickets.push_back({id, {GetCurrentThreadId(), msg, wp, lp, false}});
    LeaveCriticalSection(&m_Lock);
    return id;
  }
  void Withdraw(size_t id) {
    EnterCriticalSection(&m_Lock);
    for (size_t i = 0; i < m_Tickets.size(); ++i) {
      if (m_Tickets[i].first == id) {
        m_Tickets.erase(m_Tickets.begin() + i);
        break;
      }
    }
    LeaveCriticalSection(&m_Lock);
  }
  // A message sent from another thread matches only another thread's ticket; one that did
  // not come from another thread (the main thread's own send, or a posted message) matches
  // only the main thread's own ticket.
  bool Take(UINT msg, WPARAM wp, LPARAM lp) {
    const bool fromOtherThread = InSendMessage() != FALSE;
    const DWORD self = GetCurrentThreadId();
    bool found = false;
    EnterCriticalSection(&m_Lock);
    for (auto& entry : m_Tickets) {
      RequestTicket& t = entry.second;
      if (t.taken || t.msg != msg || t.wp != wp || t.lp != lp) continue;
      if ((t.thread == self) == fromOtherThread) continue;
      t.taken = true;
      found = true;
      break;
    }
    LeaveCriticalSection(&m_Lock);
    return found;
  }

 private:
  CRITICAL_SECTION m_Lock;
  size_t m_nNextId = 0;
  std::vector<std::pair<size_t, RequestTicket>> m_Tickets;
};

cRequestGate& RequestGate() {
  static cRequestGate gate;
  return gate;
}

}  // namespace

// ---- Requests from the program's threads ----

LRESULT SendRequest(UINT msg, WPARAM wp, LPARAM lp) {
  HWND wnd = static_cast<HWND>(g_hMainWnd);
  if (!wnd) return 0;
  const size_t ticket = RequestGate().Issue(msg, wp, lp);
  LRESULT r;
  {
    cMainThreadWait wait;
    r = SendMessageA(wnd, msg, wp, lp);
  }
  RequestGate().Withdraw(ticket);
  return r;
}

bool TakeRequestTicket(UINT msg, WPARAM wp, LPARAM lp) { return RequestGate().Take(msg, wp, lp); }

int RequestDialog(std::atomic<int>& request) {
  g_bRequestDone.store(0);
  request.store(1);
  cMainThreadWait wait;
  while (!g_bRequestDone.load()) Sleep(1);
  return g_bRequestOK.load();
}

void PlaySe(int slot) { SendRequest(kMsgPlaySound, static_cast<WPARAM>(slot), 0); }

void PlayDatabaseBgm(int number, int loop) {
  g_nDatabaseBgmLoop = loop & 0xFF;
  SendRequest(kMsgMusic, 6, static_cast<LPARAM>(number));
}

// ---- Notices ----

void GameNotice(int kind, int value) {
  HWND editor = FindWindowA(kEditorWndClass, kEditorWndTitle);
  if (!editor) return;
  int data = value;
  COPYDATASTRUCT cds{};
  cds.dwData = static_cast<ULONG_PTR>(kind);
  cds.cbData = sizeof data;
  cds.lpData = &data;
  SendMessageA(editor, WM_COPYDATA, reinterpret_cast<WPARAM>(g_hMainWnd),
               reinterpret_cast<LPARAM>(&cds));
}
