// Base operations shared by every bound control, and the scroll bar control.
#include "foundation/win32/ctrl_base.h"

#include "foundation/win32/dlg.h"

namespace {
// Binds control objects to the windows of dialog items and carries out their operations as Win32
// calls. Attach comes first, since it fills in the handles the other methods test. A picture
// control adds a device context and a drawing surface, remade at each Attach. A scroll bar control
// replaces its item's window procedure and stores its own address in a window property of this
// name; SubclassProc reads it to find the object, and Unsubclass takes both away again.
const char kScrollProp[] = "CTRL_SCROLL_CLASS";
}

void cCtrl::Enable(BOOL enable) {
  if (m_hWnd) EnableWindow(m_hWnd, enable);
}

void cCtrl::HoldDrawing() {
  if (m_hWnd) SendMessageA(m_hWnd, WM_SETREDRAW, FALSE, 0);
}

void cCtrl::Attach(cDlg* dlg, int item) {
  m_pDlg = dlg;
  m_hDlg = dlg ? dlg->m_hWnd : nullptr;
  // Item numbers keep their low 16 bits, so -1 becomes 65535.
  m_wId = uint16_t(item);
  m_hWnd = m_hDlg ? GetDlgItem(m_hDlg, m_wId) : nullptr;
  UpdatePos();
}

void cCtrl::UpdatePos() {
  RECT rc{};
  if (m_hWnd && GetWindowRect(m_hWnd, &rc)) {
    m_ptScreen = {rc.left, rc.top};
  }
}

int cCtrl::Show(bool show) { return m_hWnd ? ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE) : 0; }

void cCtrl::RemoveStyle(DWORD bits) {
  if (!m_hWnd) return;
  SetWindowLongA(m_hWnd, GWL_STYLE, GetWindowLongA(m_hWnd, GWL_STYLE) & ~LONG(bits));
}

bool cCtrl::HasStyle(DWORD bits) const {
  if (!m_hWnd) return false;
  // Every bit asked for must be set: with two bits given and one present the answer is false.
  return (DWORD(GetWindowLongA(m_hWnd, GWL_STYLE)) & bits) == bits;
}

// HasStyle gives false without a window, so an unbound control counts as enabled.
bool cCtrl::IsEnabled() const { return !HasStyle(WS_DISABLED); }

void cCtrl::MoveTo(int x, int y) {
  if (!m_hWnd) return;
  RECT rc{};
  // The rectangle is in screen coordinates, but only its differences are used, which give the size
  // to keep.
  GetWindowRect(m_hWnd, &rc);
  SetWindowPos(m_hWnd, nullptr, x, y, rc.right - rc.left, rc.bottom - rc.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  UpdatePos();
}

int cCtrl::GetCheck() const { return m_hWnd ? int(SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)) : 0; }

void cCtrl::SetCheck(char state) {
  if (m_hWnd) SendMessageA(m_hWnd, BM_SETCHECK, WPARAM(state), 0);
}

// ---- Picture control ----

cCtrlPicture::cCtrlPicture(cCtrlPicture&& other) noexcept
    : cCtrl(other), m_Surface(std::move(other.m_Surface)), m_hDCWnd(other.m_hDCWnd),
      m_hItemDC(other.m_hItemDC) {
  // The base part is copied, so both objects still name the same item window. Only the device
  // context changes hands, and the source must forget it or its destructor would release it a
  // second time.
  other.m_hDCWnd = nullptr;
  other.m_hItemDC = nullptr;
}

void cCtrlPicture::ReleaseItemDC() {
  // ReleaseDC needs the window the context came from. Attach has already bound m_hWnd anew when it
  // calls this, which is why that window is kept separately.
  if (m_hItemDC) ReleaseDC(m_hDCWnd, m_hItemDC);
  m_hItemDC = nullptr;
  m_hDCWnd = nullptr;
}

void cCtrlPicture::Attach(cDlg* dlg, const Param* param) {
  cCtrl::Attach(dlg, int(param->id));
  ReleaseItemDC();
  if (m_hWnd) {
    m_hItemDC = GetDC(m_hWnd);
    m_hDCWnd = m_hItemDC ? m_hWnd : nullptr;
  }
  int width = 0, height = 0;
  // Both sizes must be non-zero to count. With only one given, the item keeps its size and the
  // surface takes the client area.
  if (param->width && param->height) {
    width = param->width;
    height = param->height;
    if (m_hWnd) {
      // The item keeps its place in the dialog's client area and takes the new size.
      POINT at = m_ptScreen;
      if (m_hDlg) ScreenToClient(m_hDlg, &at);
      SetWindowPos(m_hWnd, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
      UpdatePos();
    }
  } else if (m_hWnd) {
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    width = rc.right;
    height = rc.bottom;
  }
  if (param->x != -1 && param->y != -1 && m_hDlg) {
    // Four by eight dialog units map to the dialog's base units in pixels. If they come out as 6
    // by 13, x = 10 gives 10 * 6 / 4 = 15 and y = 10 gives 10 * 13 / 8 = 16.
    RECT units = {0, 0, 4, 8};
    if (MapDialogRect(m_hDlg, &units)) MoveTo(param->x * units.right / 4, param->y * units.bottom / 8);
  }
  // Released even when no new surface follows, so an item without an area does not keep the
  // earlier picture.
  m_Surface.Release();
  if (width > 0 && height > 0) m_Surface.Create(width, height, 32, false);
}

// ---- Scroll bar control ----

void cCtrlScroll::Attach(cDlg* dlg, const Param* param) {
  cCtrl::Attach(dlg, int(param->id));
  m_phTarget = param->target;
  m_nBar = param->bar;
  m_nMin = param->min;
  m_nMax = param->max;
  m_nPage = param->page;
  m_bRedraw = param->redraw;
  // With a target set this is another window than the item: range and page go there, while the
  // subclass below still goes on the item.
  HWND bar = BarWindow();
  if (bar) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE};
    si.nMin = m_nMin;
    si.nMax = m_nMax;
    si.nPage = UINT(m_nPage);
    SetScrollInfo(bar, BarKind(), &si, m_bRedraw);
  }
  // The procedure is replaced once only. A second time on the same window would save SubclassProc
  // as its own predecessor, and each message would call it without end.
  if (m_hWnd && !m_pfnPrevProc) {
    SetPropA(m_hWnd, kScrollProp, this);
    m_pfnPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
  } else if (m_hWnd) {
    SetPropA(m_hWnd, kScrollProp, this);
  }
}

cCtrlScroll::~cCtrlScroll() { Unsubclass(); }

void cCtrlScroll::Unsubclass() {
  if (m_hWnd && IsWindow(m_hWnd) && GetPropA(m_hWnd, kScrollProp) == this) {
    // Only while this procedure is still the window's own: a later subclass on top stays in
    // place, and the bar then gets the default handling without reaching this object.
    if (m_pfnPrevProc && GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) ==
                             reinterpret_cast<LONG_PTR>(&SubclassProc)) {
      SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevProc));
    }
    RemovePropA(m_hWnd, kScrollProp);
  }
  m_pfnPrevProc = nullptr;
}

LRESULT CALLBACK cCtrlScroll::SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<cCtrlScroll*>(GetPropA(wnd, kScrollProp));
  if (!self || !self->m_pfnPrevProc) return DefWindowProcA(wnd, msg, wp, lp);
  // Taken before the WM_DESTROY branch, because Unsubclass clears the member and the message must
  // still reach the earlier procedure.
  WNDPROC prev = self->m_pfnPrevProc;
  if (msg == WM_DESTROY) {
    self->Unsubclass();
    // With the handle gone, the destructor's call to Unsubclass leaves the destroyed window alone.
    self->m_hWnd = nullptr;
  } else if (msg == WM_RBUTTONUP) {
    return 0;  // no context menu on the bar, and the dialog never sees it either
  }
  return CallWindowProcA(prev, wnd, msg, wp, lp);
}

int cCtrlScroll::GetPos() const {
  HWND bar = BarWindow();
  if (!bar) return 0;
  SCROLLINFO si{sizeof si, SIF_POS};
  GetScrollInfo(bar, BarKind(), &si);
  return si.nPos;
}

void cCtrlScroll::SetPage(int page) {
  // Stored before the window test, so the member holds the requested page even when there is no
  // bar yet.
  m_nPage = page;
  HWND bar = BarWindow();
  if (!bar) return;
  SCROLLINFO si{sizeof si, SIF_PAGE};
  si.nPage = UINT(page);
  SetScrollInfo(bar, BarKind(), &si, TRUE);
}

void cCtrlScroll::SetRange(int minimum, int maximum) {
  m_nMin = minimum;
  m_nMax = maximum;
  HWND bar = BarWindow();
  if (!bar) return;
  SCROLLINFO si{sizeof si, SIF_RANGE};
  si.nMin = minimum;
  si.nMax = maximum;
  SetScrollInfo(bar, BarKind(), &si, TRUE);
}

void cCtrlScroll::SetPos(int pos) {
  HWND bar = BarWindow();
  if (!bar) return;
  SCROLLINFO si{sizeof si, SIF_POS};
  si.nPos = pos;
  SetScrollInfo(bar, BarKind(), &si, TRUE);
}

int cCtrlScroll::ScrollBy(int delta) {
  HWND bar = BarWindow();
  if (!bar) return 0;
  SCROLLINFO si{sizeof si, SIF_POS};
  GetScrollInfo(bar, BarKind(), &si);
  si.fMask = SIF_POS;
  si.nPos += delta;
  SetScrollInfo(bar, BarKind(), &si, TRUE);
  // Read back because the system limits the position to maximum - page + 1 when a page is set.
  // With range 0 to 100, page 10 and position 85, a delta of 20 asks for 105 and returns 91.
  return GetPos();
}
