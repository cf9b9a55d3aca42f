// Window layout, first placement, the mouse record, accelerators, toolbars and tooltips.
#include <windows.h>
#include <commctrl.h>

#include "foundation/report_log.h"
#include "foundation/win32/ctrl_base.h"
#include "foundation/win32/prop_sheet.h"
#include "foundation/win32/wnd.h"

namespace {
// Press-edge latches shared by all windows: a press is reported once, to the first window
// that refreshes its record while the button is held.
int g_nLeftLatch = 0;
int g_nRightLatch = 0;

// The cursor as last read on this thread, with the time and position of the queue message
// being handled then (see cWnd::UpdateMousePosForMessage).
struct CursorRead {
  bool valid;
  LONG time;
  DWORD pos;
  POINT pt;
};
thread_local CursorRead g_Cursor{};

int ChildHeight(HWND child) {
  RECT rc{};
  if (!child || !GetWindowRect(child, &rc)) return 0;
  return rc.bottom - rc.top;
}
}  // namespace

void cWnd::ComputeBarsAndExtras() {
  m_Frame.ownVBar = (m_nOwnBars & 2) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  m_Frame.ownHBar = (m_nOwnBars & 1) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  if (m_nStatusBar == 1) m_Frame.ownHBar += GetStatusBarHeight();
  m_Frame.toolbar = m_bToolbar ? GetToolbarHeight() : 0;
  m_Frame.viewW = m_Frame.ownVBar + m_Frame.widthAddend;
  m_Frame.viewH = m_Frame.ownHBar + m_Frame.toolbar;
  m_rcView.x = 0;
  m_rcView.y = m_Frame.toolbar;
}

void cWnd::SetLayout(int viewW, int viewH, int minW, int minH, int maxW, int maxH, DWORD style,
                     int menu, int toolbar, int statusBar, int ownBars) {
  m_dwStyle = style;
  m_bMenu = menu;
  m_bToolbar = toolbar;
  m_nStatusBar = statusBar;
  m_nOwnBars = ownBars;
  m_rcRequest = {0, 0, viewW, viewH};
  m_rcClient = {0, 0, viewW, viewH};
  m_szMin = {0, 0, minW, minH};
  m_szMax = {0, 0, maxW, maxH};
  ComputeBarsAndExtras();
  if (m_nKind == kWndCreated) Relayout();
}

void cWnd::ReadClientLayout() {
  if (m_hWnd) {
    m_dwStyle = DWORD(GetWindowLongA(m_hWnd, GWL_STYLE));
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    m_rcClient = {0, 0, rc.right - rc.left, rc.bottom - rc.top};
  }
  Relayout();
}

void cWnd::Relayout() {
  m_rcOuter = m_rcClient;
  m_Frame = FrameMetrics{};
  FrameMetrics& f = m_Frame;
  if (m_dwStyle & WS_CAPTION) f.top += GetSystemMetrics(SM_CYCAPTION);
  const bool thick = (m_dwStyle & WS_THICKFRAME) != 0;
  if (thick) {
    f.left += GetSystemMetrics(SM_CXFRAME);
    f.right += GetSystemMetrics(SM_CXFRAME);
    f.top += GetSystemMetrics(SM_CYFRAME);
    f.bottom += GetSystemMetrics(SM_CYFRAME);
  } else {
    f.left += GetSystemMetrics(SM_CXDLGFRAME);
    f.right += GetSystemMetrics(SM_CXDLGFRAME);
    f.top += GetSystemMetrics(SM_CYDLGFRAME);
    f.bottom += GetSystemMetrics(SM_CYDLGFRAME);
  }
  if (m_dwStyle & WS_HSCROLL) f.bottom += GetSystemMetrics(SM_CYHSCROLL);
  if (m_nOwnBars & 1) f.ownHBar += GetSystemMetrics(SM_CYHSCROLL);
  if (m_dwStyle & WS_VSCROLL) f.right += GetSystemMetrics(SM_CXVSCROLL);
  if (m_nOwnBars & 2) f.ownVBar += GetSystemMetrics(SM_CXVSCROLL);
  if (m_nStatusBar == 1) f.ownHBar += GetStatusBarHeight();
  if (m_bToolbar) f.toolbar = GetToolbarHeight();
  if (m_bMenu) {
    if (m_nKind == kWndCreated) {
      f.top += GetSystemMetrics(SM_CYMENU);
    } else if (m_hWnd) {
      RECT wr{}, cr{};
      GetWindowRect(m_hWnd, &wr);
      ::GetClientRect(m_hWnd, &cr);
      int frame = GetSystemMetrics(thick ? SM_CXFRAME : SM_CXDLGFRAME);
      f.top += (wr.bottom - wr.top) - (cr.bottom - cr.top) - GetSystemMetrics(SM_CYCAPTION) -
               2 * frame;
    }
  }
  f.frameW = f.left + f.right;
  f.frameH = f.top + f.bottom;
  f.viewW = f.ownVBar + f.widthAddend;
  f.viewH = f.ownHBar + f.toolbar;
  m_rcOuter.w = m_rcClient.w + f.frameW;
  m_rcOuter.h = m_rcClient.h + f.frameH;
  m_rcView = {0, f.toolbar, m_rcClient.w - f.viewW, m_rcClient.h - f.viewH};
}

void cWnd::Move(int x, int y) {
  if (m_hWnd) {
    SetWindowPos(m_hWnd, nullptr, x, y, m_rcOuter.w, m_rcOuter.h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_ptPos = {x, y};
  Relayout();
}

void cWnd::SetViewSize(int w, int h) {
  RECT rc{};
  if (m_hWnd) GetWindowRect(m_hWnd, &rc);
  SetViewRect(rc.left, rc.top, w, h);
}

void cWnd::SetViewRect(int x, int y, int w, int h) {
  int cw = w + m_Frame.viewW, ch = h + m_Frame.viewH;
  int ww = cw + m_Frame.frameW, wh = ch + m_Frame.frameH;
  if (m_hWnd) SetWindowPos(m_hWnd, nullptr, x, y, ww, wh, SWP_NOZORDER | SWP_NOACTIVATE);
  m_rcClient = {0, 0, cw, ch};
  Relayout();
}

void cWnd::GetPos(int* xy) const {
  RECT rc{};
  if (m_hWnd) GetWindowRect(m_hWnd, &rc);
  xy[0] = rc.left;
  xy[1] = rc.top;
}

void cWnd::AddStyle(DWORD bits) {
  if (!m_hWnd) return;
  m_dwStyle = DWORD(GetWindowLongA(m_hWnd, GWL_STYLE)) | bits;
  SetWindowLongA(m_hWnd, GWL_STYLE, LONG(m_dwStyle));
  ReadClientLayout();
}

void cWnd::RemoveStyle(DWORD bits) {
  if (!m_hWnd) return;
  m_dwStyle = DWORD(GetWindowLongA(m_hWnd, GWL_STYLE)) & ~bits;
  SetWindowLongA(m_hWnd, GWL_STYLE, LONG(m_dwStyle));
  ReadClientLayout();
}

void cWnd::Show(bool show) {
  if (m_hWnd) ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE);
}

int cWnd::GetToolbarHeight() const { return ChildHeight(m_hToolbar); }
int cWnd::GetStatusBarHeight() const { return ChildHeight(m_hStatusBar); }

void cWnd::OnGetMinMaxInfo(MINMAXINFO* info) const {
  const int ew = m_Frame.frameW + m_Frame.viewW, eh = m_Frame.frameH + m_Frame.viewH;
  info->ptMinTrackSize = {m_szMin.w + ew, m_szMin.h + eh};
  info->ptMaxTrackSize = {m_szMax.w + ew, m_szMax.h + eh};
}

void cWnd::PlaceWindow() {
  int x = 0, y = 0;
  RECT self{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &self);
  const int halfW = (self.right - self.left) / 2, halfH = (self.bottom - self.top) / 2;
  if (m_pRef) {
    RECT wr{}, cr{};
    if (m_pRef->m_hWnd) {
      GetWindowRect(m_pRef->m_hWnd, &wr);
      ::GetClientRect(m_pRef->m_hWnd, &cr);
    }
    x = wr.left;
    y = wr.top;
    if (m_bCentre) {
      x += (cr.right - cr.left) / 2 - halfW;
      y += (cr.bottom - cr.top) / 2 - halfH;
    }
  } else if (m_pAnchor) {
    RECT wr{}, cr{};
    if (m_pAnchor->m_hWnd) {
      GetWindowRect(m_pAnchor->m_hWnd, &wr);
      ::GetClientRect(m_pAnchor->m_hWnd, &cr);
    }
    x = wr.left;
    y = wr.top;
    if (m_bCentre) {
      x += (cr.right - cr.left) / 2 - halfW;
      y += (cr.bottom - cr.top) / 2 - halfH;
    }
  } else if (m_ptFixed.x != -1000 && m_ptFixed.y != -1000) {
    x = m_ptFixed.x;
    y = m_ptFixed.y;
  } else {
    return;  // where the system put it
  }
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  if (x < 0) x = 0;
  else if (x + m_rcOuter.w >= work.right) x = work.right - m_rcOuter.w;
  if (y < 0) y = 0;
  else if (y + m_rcOuter.h >= work.bottom) y = work.bottom - m_rcOuter.h;
  if (!m_pRef && !m_pAnchor) m_ptFixed = {x, y};
  Move(x, y);
}

// ---- Mouse ----

bool cWnd::UpdateMousePos(bool always, int flags) {
  if (!m_hWnd) return false;
  POINT pt{};
  if (!GetCursorPos(&pt)) TraceLog("GetCursorPos failed");
  g_Cursor.pt = pt;
  if (!StoreMousePos(pt, always)) return false;
  UpdateMouseButtons(flags);
  return true;
}

namespace {
bool IsMouseMessage(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
         (msg >= WM_NCMOUSEMOVE && msg <= WM_NCXBUTTONDBLCLK) || msg == WM_NCHITTEST ||
         msg == WM_SETCURSOR || msg == WM_MOUSEACTIVATE || msg == WM_CONTEXTMENU ||
         msg == WM_CAPTURECHANGED || msg == WM_MOUSELEAVE || msg == WM_NCMOUSELEAVE;
}

// The buttons held as of the message being handled. A mouse message carries them in its key
// flags. The messages that come with one (hit test, cursor, activation) are sent while it is
// taken from the queue, when the thread's key state already holds its buttons: they keep the
// record's. For any other message the thread's key state has them as of the last input
// message taken from the queue. All of these follow the queue, so a click handled after the
// user has already let go, on a busy machine, still reads as a press and then a release.
void HeldButtons(UINT msg, WPARAM wp, const MouseRecord& record, bool* left, bool* right) {
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
    *left = (LOWORD(wp) & MK_LBUTTON) != 0;
    *right = (LOWORD(wp) & MK_RBUTTON) != 0;
  } else if (IsMouseMessage(msg)) {
    *left = record.lDown != 0;
    *right = record.rDown != 0;
  } else {
    *left = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    *right = (GetKeyState(VK_RBUTTON) & 0x8000) != 0;
  }
}
}  // namespace

void cWnd::UpdateMousePosForMessage(UINT msg, WPARAM wp) {
  if (!m_hWnd) return;
  // The cursor is read again only when it can have moved since the last read: for a mouse
  // message, and for the first message after one was taken from the queue (its time or
  // position differs). Messages sent while one queue message is handled (a keystroke's edit
  // notifications, the controls' drawing requests) reuse that read: under Wine each read is
  // a round trip to the display server.
  const LONG time = GetMessageTime();
  const DWORD pos = GetMessagePos();
  if (!g_Cursor.valid || IsMouseMessage(msg) || time != g_Cursor.time || pos != g_Cursor.pos) {
    POINT pt{};
    if (!GetCursorPos(&pt)) TraceLog("GetCursorPos failed");
    g_Cursor = {true, time, pos, pt};
  }
  bool left = false, right = false;
  HeldButtons(msg, wp, m_Mouse, &left, &right);
  if (StoreMousePos(g_Cursor.pt, false)) ApplyMouseButtons(&m_Mouse, left, right, 7);
}

bool cWnd::StoreMousePos(POINT screen, bool always) {
  POINT pt = screen;
  ScreenToClient(m_hWnd, &pt);
  pt.x -= m_rcView.x;
  pt.y -= m_rcView.y;
  if (!always && (pt.x < 0 || pt.x >= m_rcView.w || pt.y < 0 || pt.y >= m_rcView.h)) {
    return false;
  }
  m_Mouse.x = pt.x;
  m_Mouse.y = pt.y;
  RECT wr{};
  GetWindowRect(m_hWnd, &wr);
  m_ptPopup = {wr.left + pt.x, wr.top + m_Frame.top + m_Frame.toolbar + pt.y};
  return true;
}

// Between messages (the idle step, a window's own sampling) the buttons are read as they are
// now.
void cWnd::UpdateMouseButtons(int flags) {
  ApplyMouseButtons(&m_Mouse, (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0,
                    (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0, flags);
}

void cWnd::ApplyMouseButtons(MouseRecord* rec, bool leftHeld, bool rightHeld, int flags) {
  const int prevL = rec->lDown, prevR = rec->rDown;
  if (flags & 1) {
    rec->lDown = leftHeld;
    rec->rDown = rightHeld;
  }
  if (flags & 2) {
    rec->lPressed = leftHeld && g_nLeftLatch == 0;
    g_nLeftLatch = leftHeld;
    rec->rPressed = rightHeld && g_nRightLatch == 0;
    g_nRightLatch = rightHeld;
  }
  if (flags & 4) {
    rec->lReleased = prevL == 1 && rec->lDown == 0;
    rec->rReleased = prevR == 1 && rec->rDown == 0;
  }
}

void cWnd::ResetMouseLatches() { g_nLeftLatch = g_nRightLatch = 0; }

bool cWnd::IsReactivated() {
  if (!m_bInit) return false;
  if (!m_bRArmed) {
    if (!m_Mouse.rDown) m_bRArmed = 1;
    return false;
  }
  if (!m_Mouse.lDown && m_Mouse.rReleased) {
    bool active;
    if (m_nKind == kWndSheetPage) {
      active = m_hSheet && reinterpret_cast<HWND>(SendMessageA(
                               m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)) == m_hWnd;
    } else {
      active = GetActiveWindow() == m_hWnd;
    }
    if (active) {
      m_bRArmed = 0;
      return true;
    }
  }
  return false;
}

void cWnd::PopupMenu(HMENU menu) {
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, m_ptPopup.x, m_ptPopup.y, 0, m_hWnd, nullptr);
}

// ---- Accelerators, toolbars and tooltips ----

int cWnd::AddAccelerator(HWND target, int resId) {
  HACCEL table = LoadAcceleratorsA(m_hInst ? m_hInst : GetModuleHandleA(nullptr),
                                   MAKEINTRESOURCEA(resId));
  m_Accels.push_back(AccelEntry{table, target});
  return int(m_Accels.size());
}

void cWnd::AddStdToolbarButtons(ToolbarButton* buttons, int count) {
  if (!m_hToolbar) return;
  TBADDBITMAP ab{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
  int first = int(SendMessageA(m_hToolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&ab)));
  for (int i = 0; i < count; ++i) {
    if (buttons[i].button.fsStyle != TBSTYLE_SEP) buttons[i].button.iBitmap += first;
    SendMessageA(m_hToolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&buttons[i].button));
    AddTooltip(&buttons[i], -1);
  }
}

void cWnd::AddToolbarButtons(ToolbarButton* buttons, int count, const char* bitmapFile) {
  if (!m_hToolbar) return;
  HBITMAP bmp = static_cast<HBITMAP>(
      LoadImageA(nullptr, bitmapFile, IMAGE_BITMAP, count * 16, 15, LR_LOADFROMFILE | LR_SHARED));
  if (!bmp) return;
  TBADDBITMAP ab{nullptr, reinterpret_cast<UINT_PTR>(bmp)};
  int first = int(SendMessageA(m_hToolbar, TB_ADDBITMAP, WPARAM(count),
                               reinterpret_cast<LPARAM>(&ab)));
  for (int i = 0; i < count; ++i) {
    buttons[i].button.iBitmap += first;
    SendMessageA(m_hToolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&buttons[i].button));
    AddTooltip(&buttons[i], -1);
  }
}

void cWnd::AddTooltip(ToolbarButton* button, int index) {
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                             m_hInst, nullptr);
  if (!tip || !m_hToolbar) return;
  if (index < 0) index = int(SendMessageA(m_hToolbar, TB_BUTTONCOUNT, 0, 0)) - 1;
  TOOLINFOA ti{};
  ti.cbSize = TTTOOLINFOA_V1_SIZE;
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = m_hToolbar;
  ti.uId = reinterpret_cast<UINT_PTR>(button->tip);
  ti.hinst = m_hInst;
  ti.lpszText = const_cast<char*>(button->tip);
  SendMessageA(m_hToolbar, TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&ti.rect));
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}
