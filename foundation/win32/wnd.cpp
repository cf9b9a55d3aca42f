// The window base: construction and the base message procedure.
#include "foundation/win32/wnd.h"

// Holds a window's base state and turns its messages into handler calls. The constructors store
// how the window is to be placed, and Init adds resource, parent, application and module.
// WindowBaseProc takes each message, drops nested commands and passes the rest to
// DispatchBaseMessage, which finishes the layout once, updates the mouse position and calls the
// handler. There 1 means handled and 0 not handled.
cWnd::cWnd() = default;

cWnd::cWnd(int left, int top) { m_ptFixed = {left, top}; }

cWnd::cWnd(cWnd* reference, int centre) : m_pRef(reference), m_bCentre(centre) {}

cWnd::cWnd(cCtrl* anchor, int centre) : m_pAnchor(anchor), m_bCentre(centre) {}

cWnd::~cWnd() = default;

void cWnd::Init(int resId, HWND parent, cApp* app) {
  m_nResId = resId;
  m_hParent = parent;
  m_pApp = app;
  HWND main = static_cast<HWND>(g_hMainWnd);
  // Without a main window yet, the program's own module serves instead.
  m_hInst = main ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(main, GWLP_HINSTANCE)) : nullptr;
  if (!m_hInst) m_hInst = GetModuleHandleA(nullptr);
}

namespace {
// Clears the in-command flag on every way out, also when a handler throws: a flag left set
// would drop every later command of the window.
class cInCommandScope {
 public:
  explicit cInCommandScope(int* flag) : m_pFlag(flag) { *m_pFlag = 1; }
  ~cInCommandScope() { *m_pFlag = 0; }
  cInCommandScope(const cInCommandScope&) = delete;
  cInCommandScope& operator=(const cInCommandScope&) = delete;

 private:
  // Points into the window object, so a command handler must not delete its own cWnd.
  int* m_pFlag;
};
}  // namespace

LRESULT cWnd::WindowBaseProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Stored on each message because the first ones arrive before the creating call has returned the
  // handle.
  m_hWnd = wnd;
  if (msg == WM_COMMAND) {
    if (m_bInCommand) return 0;  // a command sent from inside a command handler is dropped
    const cInCommandScope inCommand(&m_bInCommand);
    return DispatchBaseMessage(wnd, msg, wp, lp);
  }
  return DispatchBaseMessage(wnd, msg, wp, lp);
}

LRESULT cWnd::DispatchBaseMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Waits until each requested bar exists; a window without bars passes at its first message.
  if (!m_bLaidOut && (m_hToolbar || !m_bToolbar) && (m_hStatusBar || !m_nStatusBar)) {
    // Set first: moving or sizing below can send messages that re-enter this function.
    m_bLaidOut = 1;
    if (m_bToolbar || m_nStatusBar) {
      ReadClientLayout();
      Move(m_ptPos.x, m_ptPos.y);
      if (m_rcRequest.w || m_rcRequest.h) SetViewSize(m_rcRequest.w, m_rcRequest.h);
    }
  }
  UpdateMousePosForMessage(msg, wp);

  switch (msg) {
    case WM_DESTROY:
      m_hWnd = nullptr;
      return 1;
    case WM_MOVE: {
      RECT rc{};
      // WM_MOVE itself carries the client area's position, but m_ptPos holds the outer corner.
      GetWindowRect(wnd, &rc);
      m_ptPos = {rc.left, rc.top};
      return 1;
    }
    case WM_SIZE:
      ReadClientLayout();
      if (m_hToolbar) SendMessageA(m_hToolbar, WM_SIZE, wp, lp);
      if (m_hStatusBar) {
        int h = GetStatusBarHeight();
        // Uses the height just read: 480 with a bar of 20 puts its top at 460.
        MoveWindow(m_hStatusBar, 0, m_rcClient.h - h, m_rcView.w, h, TRUE);
        SendMessageA(m_hStatusBar, WM_SIZE, wp, lp);
      }
      return 1;
    case WM_ACTIVATEAPP:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Marks the area as painted; without it the system would keep sending WM_PAINT.
      BeginPaint(wnd, &ps);
      OnPaint();
      EndPaint(wnd, &ps);
      return 1;
    }
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lp));
      return 1;
    case WM_COMMAND:
      OnCommand(wp, lp);
      return 1;
    case WM_MOUSEMOVE: OnMouseMove(wp, lp); return 1;
    case WM_LBUTTONDOWN: OnLButtonDown(wp, lp); return 1;
    case WM_RBUTTONDOWN: OnRButtonDown(wp, lp); return 1;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(wp, lp); return 1;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(wp, lp); return 1;
    case WM_LBUTTONUP: OnLButtonUp(wp, lp); return 1;
    case WM_RBUTTONUP: OnRButtonUp(wp, lp); return 1;
    default:
      return 0;
  }
}
