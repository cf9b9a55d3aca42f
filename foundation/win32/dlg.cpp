// The dialog base: runs, own scroll bars, key and scroll handling, control dispatch.
#include "foundation/win32/dlg.h"

#include <prsht.h>

#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "foundation/win32/app.h"

namespace {
// Ties each dialog window to a cDlg object through a window property and turns its messages into
// calls on that object and its bound controls. A run parks the object in a thread-local pointer,
// the first message to reach DlgProc adopts it, and OnInitDialog then registers, subclasses and
// places the window. Later messages go through DlgProc to the object's WindowProc, while BaseProc
// and OnCommand offer them to the control list. That list is emptied on Close and again at
// initialisation, so one object can be run repeatedly.
const char kDlgProp[] = "DLG_CLASS";

// Item numbers of the dialogs' own scroll bars.
int g_nHScrollId = 0;
int g_nVScrollId = 0;

// Drag-scroll counters shared by all dialogs: left, right, top, bottom edge.
int g_nEdgeCount[4] = {0, 0, 0, 0};

// The dialog whose window the current thread is creating: its first message adopts it.
thread_local cDlg* t_pCreating = nullptr;

// > 0 while a property-sheet page handles being shown or left: the pages then show their
// records again (and hand them to each other), which is none of the user's changes.
thread_local int t_nPageSwitch = 0;

// Counts a call at one edge; true when the bar should move now.
bool EdgeStep(int edge, int distance) {
  // The count survives between calls and restarts only on a step or a reset. At distance 5 the
  // eighth call moves the bar; at distance 33 every call does.
  ++g_nEdgeCount[edge];
  if (distance > 32 || g_nEdgeCount[edge] >= 8) {
    g_nEdgeCount[edge] = 0;
    return true;
  }
  return false;
}
}  // namespace

// OnInitDialog reads these numbers when it binds the bars, so they must be set before a dialog
// with own bars opens.
void SetDlgScrollIds(int horizontal, int vertical) {
  g_nHScrollId = horizontal;
  g_nVScrollId = vertical;
}

cDlg::cDlg(int resId, cDlg* parent, int kind, cApp* app) { InitDlg(resId, parent, kind, app); }

cDlg::cDlg(int resId, cDlg* parent, int kind, cApp* app, int left, int top) : cWnd(left, top) {
  InitDlg(resId, parent, kind, app);
}

cDlg::cDlg(int resId, cDlg* parent, int kind, cApp* app, cWnd* reference, int centre)
    : cWnd(reference, centre) {
  InitDlg(resId, parent, kind, app);
}

cDlg::cDlg(int resId, cDlg* parent, int kind, cApp* app, cCtrl* anchor, int centre)
    : cWnd(anchor, centre) {
  InitDlg(resId, parent, kind, app);
}

cDlg::~cDlg() {
  // Concrete destructors close and unregister first; this is the net under them, so that no
  // window and no list of the application keeps a pointer to a freed object.
  Detach();
}

void cDlg::Detach() {
  if (t_pCreating == this) t_pCreating = nullptr;
  if (m_hWnd && IsWindow(m_hWnd)) {
    // The old procedure goes back before the property is removed, because DlgClassProc finds the
    // saved procedure through that property.
    if (m_pfnSavedProc) {
      SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSavedProc));
      m_pfnSavedProc = nullptr;
    }
    if (FromHandle(m_hWnd) == this) RemovePropA(m_hWnd, kDlgProp);
    m_Hook.Forget();
    // By now the property is gone, so the messages sent during destruction no longer lead to this
    // object. A modal window is left to the loop of DialogBoxParamA and a page to its sheet.
    if (m_bModeless && m_nKind != kWndSheetPage) DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
  }
  if (m_pApp && m_pApp->HasWindow(this)) m_pApp->RemoveWindow(this);
}

void cDlg::InitDlg(int resId, cDlg* parent, int kind, cApp* app) {
  m_nKind = kind;
  m_bInit = 0;
  m_bModeless = 0;
  m_nRunFlags = 0;
  m_bUpdating = 0;
  m_pParentDlg = parent;
  // The parent's handle is read once, at construction; a parent that has no window yet counts as
  // none.
  HWND parentWnd = parent ? parent->m_hWnd : nullptr;
  m_pfnSavedProc = nullptr;
  Init(resId, parentWnd, app);
  m_pfnProc = reinterpret_cast<void*>(&DlgProc);
}

cDlg* cDlg::FromHandle(HWND wnd) { return static_cast<cDlg*>(GetPropA(wnd, kDlgProp)); }

INT_PTR CALLBACK cDlg::DlgProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  cDlg* self = FromHandle(wnd);
  if (!self) {
    // Windows sends messages before the creating call returns, and WM_INITDIALOG need not be the
    // first, so whichever comes first takes the parked object. The pointer is cleared at once, or
    // a dialog created during initialisation would adopt the same object.
    if (t_pCreating) {
      self = t_pCreating;
      t_pCreating = nullptr;
    } else if (msg == WM_INITDIALOG && lp) {
      // A property-sheet page: its object comes with its page record.
      auto* psp = reinterpret_cast<PROPSHEETPAGEA*>(lp);
      // lParam is taken for a cDlg only when the page record names this very procedure; the size
      // test comes first, so that the fields read are known to exist.
      if (psp->dwSize >= PROPSHEETPAGEA_V1_SIZE && psp->pfnDlgProc == &DlgProc) {
        self = reinterpret_cast<cDlg*>(psp->lParam);
      }
    }
    if (!self) return FALSE;
    SetPropA(wnd, kDlgProp, self);
  }
  // The destructor lowers the count on a normal return and on an exception alike, and a count
  // rather than a flag keeps nested notifications apart.
  struct cPageSwitchScope {
    bool on;
    ~cPageSwitchScope() {
      if (on) --t_nPageSwitch;
    }
  } pageSwitch{false};
  if (msg == WM_NOTIFY && lp) {
    const UINT code = reinterpret_cast<NMHDR*>(lp)->code;
    if (code == UINT(PSN_SETACTIVE) || code == UINT(PSN_KILLACTIVE)) {
      pageSwitch.on = true;
      ++t_nPageSwitch;
    }
  }
  try {
    return self->WindowProc(wnd, msg, wp, lp);
  } catch (...) {
    // The fatal stop has been made by then; the error must not unwind through the system.
    LogReportError("dialog procedure stopped by an error (message %u)", msg);
    return 0;
  }
}

LRESULT CALLBACK cDlg::DlgClassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  cDlg* self = FromHandle(wnd);
  // The saved procedure is copied to a local because WM_NCDESTROY clears the member before the
  // message is passed on.
  WNDPROC saved = self ? self->m_pfnSavedProc : nullptr;
  if (!saved) return DefDlgProcA(wnd, msg, wp, lp);
  // This is the last message a window gets. Clearing m_pfnSavedProc here lets OnInitDialog
  // subclass the next window of the same object.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
    RemovePropA(wnd, kDlgProp);
    self->m_pfnSavedProc = nullptr;
  }
  return CallWindowProcA(saved, wnd, msg, wp, lp);
}

// Called with false before a run and true after it; flags of 6 both hide and disable. A modal run
// can ask for the restore twice, on WM_DESTROY and again when DialogBoxParamA returns.
void cDlg::ApplyRunFlags(bool restore) {
  if (!m_pApp) return;
  if (m_nRunFlags & kRunHideAll) m_pApp->ShowAllWindows(restore);
  if (m_nRunFlags & kRunDisableAll) m_pApp->EnableAllWindows(restore);
}

int cDlg::DoModal(int runFlags) {
  if (m_hWnd) return 0;
  Close(0);
  m_bModeless = 0;
  m_nRunFlags = runFlags;
  // Remembers whether a hook was already in place, so that a dialog run on top of another does not
  // remove the hook the outer one still needs.
  const bool hooked = IsKeyboardHooked();
  ApplyRunFlags(false);
  t_pCreating = this;
  INT_PTR r = DialogBoxParamA(m_hInst, MAKEINTRESOURCEA(m_nResId), m_hParent, &DlgProc, 0);
  // Still set if creation failed before any message arrived; left so, the next dialog window would
  // adopt this object.
  t_pCreating = nullptr;
  m_hWnd = nullptr;
  ApplyRunFlags(true);
  if (!hooked) UnhookKeyboard();
  return int(r);
}

void cDlg::CreateModeless(int runFlags, bool show) {
  // Close destroys a modeless window, but EndDialog only marks a modal one for ending, so its
  // handle is still set at the next test.
  Close(0);
  if (m_hWnd) return;  // a modal run is under way
  m_bModeless = 1;
  m_nRunFlags = runFlags;
  ApplyRunFlags(false);
  t_pCreating = this;
  HWND wnd = CreateDialogParamA(m_hInst, MAKEINTRESOURCEA(m_nResId), m_hParent, &DlgProc, 0);
  t_pCreating = nullptr;
  if (!wnd) {
    if (m_pApp) m_pApp->EnableAllWindows(true);
    DebugErrorBox("システムリソース不足です！");
    MessageBeep(MB_OK);
    FatalStop();
    return;
  }
  ShowWindow(wnd, show ? SW_SHOW : SW_HIDE);
}

// The control list is emptied first, so messages sent during destruction find no control to go to.
// For a modal run `result` becomes the return value of DoModal. Without a window the answer is
// m_bModeless.
int cDlg::Close(int result) {
  m_nResult = result;
  m_Ctrls.clear();
  if (!m_hWnd) return m_bModeless;
  if (m_bModeless) return DestroyWindow(m_hWnd);
  return EndDialog(m_hWnd, result);
}

void cDlg::CloseAndUnregister() {
  if (m_bModeless && m_hWnd) {
    Close(0);
    // OnInitDialog stores the key under which the application knows the window; the object itself
    // stands in when none is stored.
    void* key = m_pRegKey ? m_pRegKey : this;
    if (!m_pApp || !m_pApp->RemoveWindow(key)) ErrorBoxText("ウインドウの破棄に失敗！");
    m_pRegKey = nullptr;
  } else if (m_pApp && m_pApp->HasWindow(this)) {
    // A page whose window went with its sheet, or a dialog destroyed from inside.
    m_pApp->RemoveWindow(this);
    m_pRegKey = nullptr;
  }
}

// Filling an edit box makes it send its change notices at once. While m_bUpdating is set,
// IsUserChange answers false and cCtrlEdit does not copy its box back into the string.
void cDlg::UpdateCtrls() {
  m_bUpdating = 1;
  for (int i = 0; i < int(m_Ctrls.size()); ++i) m_Ctrls.At(i)->UpdateCtrl();
  m_bUpdating = 0;
}

void cDlg::DataToOtherCtrls(cCtrl* ctrl) {
  m_bUpdating = 1;
  for (int i = 0; i < int(m_Ctrls.size()); ++i) {
    cCtrl* c = m_Ctrls.At(i);
    // Controls are compared by item number, not by address, so every control sharing the number is
    // skipped; a null `ctrl` updates them all.
    if (!ctrl || c->m_wId != ctrl->m_wId) c->UpdateCtrl();
  }
  m_bUpdating = 0;
}

void cDlg::UpdateData() {
  for (int i = 0; i < int(m_Ctrls.size()); ++i) m_Ctrls.At(i)->UpdateData();
}

void cDlg::RedrawList() {
  for (int i = 0; i < int(m_Ctrls.size()); ++i) {
    cCtrl* c = m_Ctrls.At(i);
    if (c->m_nKind == kCtrlList) c->Refresh();
  }
}

// Returns the item number when the notice means a change for that kind of control, otherwise 0.
// For a bound edit 101, wp 0x04000065 (EN_UPDATE) gives 101, while 0x03000065 (EN_CHANGE) gives 0.
// Check boxes and sliders count with any code.
int cDlg::GetChangedCtrlId(WPARAM wp) const {
  const uint16_t id = LOWORD(wp);
  const int code = HIWORD(wp);
  for (int i = 0; i < int(m_Ctrls.size()); ++i) {
    const cCtrl* c = m_Ctrls[i];
    if (c->m_wId != id) continue;
    switch (c->m_nKind) {
      case kCtrlButton: if (code == 0) return id; break;
      case kCtrlEditVal:
      case kCtrlEdit: if (code == EN_UPDATE) return id; break;
      case kCtrlCheck:
      case kCtrlSlider: return id;
      case kCtrlCombo: if (code == CBN_SELCHANGE) return id; break;
      default: break;
    }
  }
  return 0;
}

bool cDlg::IsEditChangeEcho(WPARAM wp) const {
  if (HIWORD(wp) != EN_CHANGE) return false;
  for (int i = 0; i < int(m_Ctrls.size()); ++i) {
    const cCtrl* c = m_Ctrls[i];
    if (c->m_wId == LOWORD(wp)) return c->m_nKind == kCtrlEditVal || c->m_nKind == kCtrlEdit;
  }
  return false;
}

bool cDlg::IsUserChange(WPARAM wp, LPARAM lp) const {
  if (!m_bInit || m_bUpdating || t_nPageSwitch) return false;
  HWND from = reinterpret_cast<HWND>(lp);
  if (!from) return true;
  const UINT code = HIWORD(wp);
  char cls[16] = "";
  GetClassNameA(from, cls, sizeof cls);
  // The class must be known before the code is judged, because the numbers overlap: 5 is
  // CBN_EDITCHANGE from a combo box but BN_DOUBLECLICKED from a button.
  if (lstrcmpiA(cls, "Edit") == 0) return code == EN_UPDATE || code == EN_CHANGE;
  if (lstrcmpiA(cls, "ComboBox") == 0) {
    return code == CBN_SELCHANGE || code == CBN_EDITUPDATE || code == CBN_EDITCHANGE;
  }
  if (lstrcmpiA(cls, "ListBox") == 0) return code == LBN_SELCHANGE || code == LBN_DBLCLK;
  if (lstrcmpiA(cls, "Button") == 0) return code == BN_CLICKED || code == BN_DOUBLECLICKED;
  return true;
}

void cDlg::NotifySheetOfChange(HWND sheet, WPARAM wp, LPARAM lp) {
  if (sheet && IsUserChange(wp, lp)) {
    // The sheet identifies the changed page by its window handle, so the page must have its window
    // by now.
    SendMessageA(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
  }
}

void cDlg::OnCommand(WPARAM wp, LPARAM lp) {
  const uint16_t id = LOWORD(wp);
  const int code = HIWORD(wp);
  // At most one control handles the command. A control with the right number but another code does
  // not end the search, and buttons have no case here.
  for (int i = 0; i < int(m_Ctrls.size()); ++i) {
    cCtrl* c = m_Ctrls.At(i);
    if (c->m_wId != id) continue;
    bool change = false, killFocus = false;
    switch (c->m_nKind) {
      case kCtrlEditVal:
      case kCtrlEdit:
        change = code == EN_UPDATE;
        killFocus = code == EN_KILLFOCUS;
        break;
      case kCtrlCombo:
        change = code == CBN_SELCHANGE;
        break;
      case kCtrlList:
        change = code == LBN_SELCHANGE;
        killFocus = code == LBN_KILLFOCUS;
        break;
      default: break;
    }
    if (change) {
      c->OnChange();
      break;
    }
    if (killFocus) {
      c->OnKillFocus();
      break;
    }
  }
  // Every list gets its turn after each command, whichever control sent it.
  for (int i = 0; i < int(m_Ctrls.size()); ++i) {
    cCtrl* c = m_Ctrls.At(i);
    if (c->m_nKind != kCtrlList) continue;
    // Off only for a rebuild, not per command: each toggle repaints the list's scroll bar.
    c->HoldDrawing();
    c->OnAfterCommand();
  }
}

// The control keeps to a binding record inside the dialog object, so both last as long as the
// dialog.
void cDlg::BindOwnBar(cCtrlItem<cCtrlScroll>* item, int id) {
  item->param.Set(id, nullptr, SB_CTL, 0, 0, 0, TRUE);
  item->ctrl.Attach(this, &item->param);
  m_Ctrls.push_back(&item->ctrl);
}

// The bars lie just outside the view: for a view of 300 by 200 at (0, 0) the horizontal one starts
// at (0, 200) and the vertical one at (300, 0).
void cDlg::PlaceOwnBars() {
  if (HWND h = m_HScroll.ctrl.m_hWnd) {
    MoveWindow(h, m_rcView.x, m_rcView.y + m_rcView.h, m_rcView.w,
               GetSystemMetrics(SM_CYHSCROLL), TRUE);
  }
  if (HWND v = m_VScroll.ctrl.m_hWnd) {
    MoveWindow(v, m_rcView.x + m_rcView.w, m_rcView.y, GetSystemMetrics(SM_CXVSCROLL),
               m_rcView.h, TRUE);
  }
}

void cDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  m_Ctrls.clear();
  if (m_bModeless) {
    m_pRegKey = this;
    if (m_pApp && !m_pApp->HasWindow(this)) m_pApp->AddWindow(this);
  }
  // Subclassing twice would save DlgClassProc as its own predecessor, and it would then call
  // itself without end. The property is set before the swap because DlgClassProc depends on it.
  if (!m_pfnSavedProc) {
    SetPropA(m_hWnd, kDlgProp, this);
    m_pfnSavedProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DlgClassProc)));
  }
  ReadClientLayout();
  // Bit 1 asks for the horizontal bar and bit 2 for the vertical one, so 3 gives both.
  if (m_nOwnBars & 1) {
    BindOwnBar(&m_HScroll, g_nHScrollId);
    if (m_HScroll.ctrl.m_hWnd) {
      MoveWindow(m_HScroll.ctrl.m_hWnd, m_rcView.x, m_rcView.y + m_rcView.h, m_rcView.w,
                 GetSystemMetrics(SM_CYHSCROLL), TRUE);
      SetScrollPos(m_HScroll.ctrl.m_hWnd, SB_CTL, 0, TRUE);
    }
  }
  if (m_nOwnBars & 2) {
    BindOwnBar(&m_VScroll, g_nVScrollId);
    if (m_VScroll.ctrl.m_hWnd) {
      MoveWindow(m_VScroll.ctrl.m_hWnd, m_rcView.x + m_rcView.w, m_rcView.y,
                 GetSystemMetrics(SM_CXVSCROLL), m_rcView.h, TRUE);
      SetScrollPos(m_VScroll.ctrl.m_hWnd, SB_CTL, 0, TRUE);
    }
  }
  PlaceWindow();
  if (!m_Hook.Install(m_hWnd, m_bModeless)) ErrorBoxText("KeyboardHookに失敗!");
  UpdateMousePos(false, 7);
  // 0x8000 marks a button that is down now; a right button already held while the dialog opens
  // does not arm it here.
  if (!(GetAsyncKeyState(VK_RBUTTON) & 0x8000)) m_bRArmed = 1;
  if (m_rcRequest.w || m_rcRequest.h) SetViewSize(m_rcRequest.w, m_rcRequest.h);
}

bool cDlg::OnOwnScroll(UINT msg, WPARAM wp, LPARAM lp) {
  cCtrlScroll& own = msg == WM_HSCROLL ? m_HScroll.ctrl : m_VScroll.ctrl;
  // Only messages carrying the handle of the dialog's own bar are taken; those of other bars are
  // left to the control loop in BaseProc.
  if (!lp || reinterpret_cast<HWND>(lp) != own.m_hWnd) return false;
  HWND bar = own.BarWindow();
  const int kind = own.BarKind();
  SCROLLINFO si{sizeof si, SIF_ALL};
  GetScrollInfo(bar, kind, &si);
  const int old = si.nPos;
  int pos = old;
  switch (LOWORD(wp)) {
    case SB_LINEUP: pos = old - 1; break;
    case SB_LINEDOWN: pos = old + 1; break;
    case SB_PAGEUP: pos = old - int(si.nPage); break;
    case SB_PAGEDOWN: pos = old + int(si.nPage); break;
    // nTrackPos holds the full 32-bit position, whereas the message itself carries only 16 bits.
    case SB_THUMBTRACK: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: break;
  }
  SCROLLINFO set{sizeof set, SIF_POS};
  set.nPos = pos;
  // Windows clamps the position, so it is read back afterwards. With range 0 to 99 and page 10 the
  // highest position is 90: page down from 85 asks for 95, gets 90 and repaints; once more asks
  // for 100, stays at 90 and paints nothing.
  SetScrollInfo(bar, kind, &set, TRUE);
  if (own.GetPos() != old) OnPaint();
  return true;
}

LRESULT cDlg::BaseProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = WindowBaseProc(wnd, msg, wp, lp);
  // A scroll bar with the focus would take the arrow keys itself, so the focus is handed to the
  // picture.
  if (m_bInit && m_Picture.ctrl.m_hWnd) {
    HWND focus = GetFocus();
    if (focus && (focus == m_HScroll.ctrl.m_hWnd || focus == m_VScroll.ctrl.m_hWnd)) {
      SetFocus(m_Picture.ctrl.m_hWnd);
    }
  }
  switch (msg) {
    case WM_DESTROY:
      // A modeless run ends here, long after CreateModeless returned, so this is where its hidden
      // or disabled windows come back.
      ApplyRunFlags(true);
      break;
    case WM_SIZE:
      PlaceOwnBars();
      break;
    case WM_NOTIFY:
      for (int i = 0; i < int(m_Ctrls.size()); ++i) {
        if (m_Ctrls.At(i)->OnNotify(UINT(wp), reinterpret_cast<NMHDR*>(lp))) break;
      }
      break;
    case WM_KEYDOWN: {
      // The bar's handle travels as lParam, which is how OnOwnScroll recognises the posted message
      // as its own.
      const LPARAM h = reinterpret_cast<LPARAM>(m_HScroll.ctrl.m_hWnd);
      const LPARAM v = reinterpret_cast<LPARAM>(m_VScroll.ctrl.m_hWnd);
      switch (wp) {
        case VK_PRIOR: PostMessageA(wnd, WM_VSCROLL, SB_PAGEUP, v); break;
        case VK_NEXT: PostMessageA(wnd, WM_VSCROLL, SB_PAGEDOWN, v); break;
        case VK_UP: PostMessageA(wnd, WM_VSCROLL, SB_LINEUP, v); break;
        case VK_DOWN: PostMessageA(wnd, WM_VSCROLL, SB_LINEDOWN, v); break;
        // Home and End move the horizontal bar by one page, not to its ends.
        case VK_HOME: PostMessageA(wnd, WM_HSCROLL, SB_PAGELEFT, h); break;
        case VK_END: PostMessageA(wnd, WM_HSCROLL, SB_PAGERIGHT, h); break;
        case VK_LEFT: PostMessageA(wnd, WM_HSCROLL, SB_LINELEFT, h); break;
        case VK_RIGHT: PostMessageA(wnd, WM_HSCROLL, SB_LINERIGHT, h); break;
        default: break;
      }
      if (!m_bModeless) {
        for (int i = 0; i < int(m_Ctrls.size()); ++i) {
          m_Ctrls.At(i)->OnKeyDown(UINT(wp), lp, IsCtrlHeld());
        }
      }
      break;
    }
    case WM_INITDIALOG:
      OnInitDialog(wp, lp);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      OnOwnScroll(msg, wp, lp);
      for (int i = 0; i < int(m_Ctrls.size()); ++i) {
        if (m_Ctrls.At(i)->OnScroll(UINT(wp), reinterpret_cast<HWND>(lp))) break;
      }
      break;
    case WM_DRAWITEM:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM: {
      HWND from = msg == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem
                                     : reinterpret_cast<HWND>(lp);
      for (int i = 0; i < int(m_Ctrls.size()); ++i) {
        cCtrl* c = m_Ctrls.At(i);
        LRESULT answer = 0;
        // The control's answer replaces the base result, since for these messages the sender acts
        // on the returned value.
        if (from && c->m_hWnd == from && c->OnItemMessage(msg, wp, lp, &answer)) return answer;
      }
      break;
    }
    case kMsgHookKey:
      // Only what the keyboard hook re-posts is taken; other senders get nothing.
      if (IsHookRepostedKey(wp)) SendMessageA(wnd, WM_KEYDOWN, wp, lp);
      break;
    default: break;
  }
  return result;
}

void cDlg::ResetAutoScrollCounters() {
  for (int& c : g_nEdgeCount) c = 0;
}

// Writes *x or *y only when a bar is stepped, so the caller must preset both. With a view 300
// wide, a mouse at 300 is 1 pixel outside and waits for eight calls, while at 332 the distance is
// 33 and the bar moves at once.
void cDlg::AutoScroll(int* x, int* y) {
  const int mx = m_Mouse.x, my = m_Mouse.y;
  if (mx < 0) {
    if (EdgeStep(0, -mx)) *x = m_HScroll.ctrl.ScrollBy(-1);
  } else if (mx >= m_rcView.w) {
    if (EdgeStep(1, mx - m_rcView.w + 1)) *x = m_HScroll.ctrl.ScrollBy(1);
  }
  if (my < 0) {
    if (EdgeStep(2, -my)) *y = m_VScroll.ctrl.ScrollBy(-1);
  } else if (my >= m_rcView.h) {
    if (EdgeStep(3, my - m_rcView.h + 1)) *y = m_VScroll.ctrl.ScrollBy(1);
  }
}
