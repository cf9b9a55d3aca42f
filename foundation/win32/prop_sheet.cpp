// Modeless property sheets: template copies, scaling, creation and retirement.
#include "foundation/win32/prop_sheet.h"

#include <commctrl.h>

#include <cstring>

#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "foundation/win32/app.h"
#include "foundation/win32/dlg.h"

namespace {
// Builds modeless property sheets from dialog resources and takes them down again. Create prepares
// the page dialogs, copies and scales each one's template, and hands all pages to PropertySheetA;
// then the pages learn the sheet's window. The template copies stay in m_Templates as long as the
// window may need them, and Destroy frees them after it. The scale factors are shared by all
// sheets and act when a template is copied, so SetScale has to come before Create.
double g_dScaleH = 1.0;
double g_dScaleV = 1.0;

int CALLBACK SheetCallback(HWND wnd, UINT msg, LPARAM) {
  // The earlier PSCB_PRECREATE notice comes without a window; this is the first one with a handle
  // to change.
  if (msg == PSCB_INITIALIZED) {
    // No help button in the caption.
    SetWindowLongA(wnd, GWL_EXSTYLE, GetWindowLongA(wnd, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);
  }
  return 0;
}

// Moves a window that reaches past the right or bottom edge of its monitor's work area back
// inside it, its top-left corner kept within the work area.
void KeepWithinWorkArea(HWND wnd) {
  RECT rc{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetWindowRect(wnd, &rc) ||
      !GetMonitorInfoA(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &monitor))
    return;
  const RECT& work = monitor.rcWork;
  LONG x = rc.left, y = rc.top;
  // With a work area 1920 wide, a window from 1700 to 2100 moves left by 180 to 1520.
  if (rc.right > work.right) x -= rc.right - work.right;
  if (rc.bottom > work.bottom) y -= rc.bottom - work.bottom;
  // Checked last, so a window larger than the work area overflows at the right and bottom and its
  // caption stays reachable.
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  if (x != rc.left || y != rc.top)
    SetWindowPos(wnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Joins single bytes, low one first, so the address needs no alignment.
uint16_t ReadWord(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
void WriteWord(unsigned char* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
}  // namespace

void cPropSheet::SetScale(double horizontal, double vertical) {
  g_dScaleH = horizontal;
  g_dScaleV = vertical;
}

void cPropSheet::ScaleTemplate(unsigned char* tmpl, size_t size) {
  // The width and height words sit at 14 and 16 in a classic template, at 22 and 24 in an
  // extended one (which starts with version 1 and signature 0xFFFF).
  const bool extended = size >= 4 && ReadWord(tmpl) == 1 && ReadWord(tmpl + 2) == 0xFFFF;
  const size_t cx = extended ? 22 : 14, cy = cx + 2;
  // Both words must lie inside the buffer: 18 bytes for a classic template, 26 for an extended
  // one.
  if (size < cy + 2) return;
  if (g_dScaleH != 1.0) {
    // The fraction is cut off: 201 at 1.25 gives 251. The dialog's own size changes, while the
    // controls in it keep their places and sizes.
    WriteWord(tmpl + cx, uint16_t(int(ReadWord(tmpl + cx) * g_dScaleH)));
    for (int i = 0; i < 20 && size_t(i) * 2 + 2 <= size; ++i) {
      const unsigned char* w = tmpl + i * 2;
      const uint16_t word = ReadWord(w);
      // Bounds the text search for the trace, as the template's words need not contain a 0 byte
      // before its end.
      const size_t left = size - size_t(i) * 2;
      TraceLog("pNext_t[%d] = %.*s, (short)%d, (WORD)%u", i, int(strnlen(reinterpret_cast<const char*>(w), left)),
               reinterpret_cast<const char*>(w), int(int16_t(word)), unsigned(word));
    }
  }
  if (g_dScaleV != 1.0) WriteWord(tmpl + cy, uint16_t(int(ReadWord(tmpl + cy) * g_dScaleV)));
}

// The parent's handle is read once here, so the parent needs its window before the sheet object is
// made.
cPropSheet::cPropSheet(int mode, cDlg* parent, cApp* app)
    : m_nMode(mode), m_hParent(parent ? parent->m_hWnd : nullptr), m_pParent(parent),
      m_pApp(app) {}

cPropSheet::~cPropSheet() { Destroy(); }

void cPropSheet::Create() {
  m_nMode = 1;
  const int count = int(m_Pages.size());
  for (int i = 0; i < count; ++i) {
    cDlg* page = m_Pages.At(i);
    // Set before PropertySheetA, which runs the first page's procedure before it returns.
    page->m_bModeless = 1;
    page->m_pSheet = this;
    page->m_pParentDlg = m_pParent;
  }
  HINSTANCE inst = m_hParent
                       ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(m_hParent, GWLP_HINSTANCE))
                       : nullptr;
  if (!inst) inst = GetModuleHandleA(nullptr);
  delete[] m_phPages;
  // An empty sheet still gets one element, so null means out of memory and nothing else.
  m_phPages = new (std::nothrow) HPROPSHEETPAGE[count > 0 ? count : 1];
  if (!m_phPages) FatalOutOfMemory();
  m_Templates.resize(size_t(count), nullptr);
  for (int i = 0; i < count; ++i) {
    cDlg* page = m_Pages.At(i);
    // A page may bring its template from another module than the sheet's.
    HINSTANCE pageInst = page->m_hInst ? page->m_hInst : inst;
    HRSRC res = FindResourceA(pageInst, MAKEINTRESOURCEA(page->m_nResId), MAKEINTRESOURCEA(5));
    HGLOBAL data = res ? LoadResource(pageInst, res) : nullptr;
    const void* src = data ? LockResource(data) : nullptr;
    const DWORD size = res ? SizeofResource(pageInst, res) : 0;
    unsigned char* copy = nullptr;
    if (src && size) {
      // Resource memory is read-only, so scaling needs a copy of its own.
      copy = new (std::nothrow) unsigned char[size];
      if (!copy) FatalOutOfMemory();
      std::memcpy(copy, src, size);
      ScaleTemplate(copy, size);
    }
    m_Templates.At(i) = copy;
    PROPSHEETPAGEA psp{};
    psp.dwSize = sizeof psp;
    // The system uses the template in memory as it stands, without copying it; the copy must
    // outlive the page.
    psp.dwFlags = PSP_DLGINDIRECT;
    psp.hInstance = pageInst;
    psp.pResource = reinterpret_cast<LPCDLGTEMPLATEA>(copy);
    psp.pfnDlgProc = reinterpret_cast<DLGPROC>(page->m_pfnProc);
    // WM_INITDIALOG passes the page structure, and this field leads the dialog procedure to its
    // cDlg.
    psp.lParam = reinterpret_cast<LPARAM>(page);
    m_phPages[i] = copy ? CreatePropertySheetPageA(&psp) : nullptr;
  }
  PROPSHEETHEADERA psh{};
  psh.dwSize = sizeof psh;
  psh.dwFlags = PSH_MODELESS | PSH_USECALLBACK;
  psh.hwndParent = m_hParent;
  psh.hInstance = inst;
  psh.nPages = UINT(count);
  psh.nStartPage = 0;
  psh.phpage = m_phPages;
  psh.pfnCallback = &SheetCallback;
  m_hSheet = reinterpret_cast<HWND>(PropertySheetA(&psh));
  // Both failure values become null, the one value the other methods test for.
  if (!m_hSheet || m_hSheet == reinterpret_cast<HWND>(-1)) {
    m_hSheet = nullptr;
    ErrorBoxText("ウインドウの生成に失敗！");
    g_bFatal = 1;
    PostMessageA(m_hParent, WM_CLOSE, 0, 0);
    return;
  }
  // Page code that runs during creation, such as WM_INITDIALOG, comes before this and cannot use
  // m_hSheet yet.
  for (int i = 0; i < count; ++i) m_Pages.At(i)->m_hSheet = m_hSheet;
  // The system places a new sheet below and right of its last one: a large sheet would leave
  // its buttons off the screen.
  KeepWithinWorkArea(m_hSheet);
}

void cPropSheet::SetCurPage(int index) {
  if (m_hSheet) SendMessageA(m_hSheet, PSM_SETCURSEL, WPARAM(index), LPARAM(-1));
}

// Gives -1 without a sheet, without a tab control or with no tab selected.
int cPropSheet::GetCurPage() const {
  if (!m_hSheet) return -1;
  HWND tab = reinterpret_cast<HWND>(SendMessageA(m_hSheet, PSM_GETTABCONTROL, 0, 0));
  return tab ? int(SendMessageA(tab, TCM_GETCURSEL, 0, 0)) : -1;
}

void cPropSheet::AddStyle(DWORD bits) {
  if (m_hSheet) SetWindowLongA(m_hSheet, GWL_STYLE, GetWindowLongA(m_hSheet, GWL_STYLE) | LONG(bits));
}

void cPropSheet::RemoveStyle(DWORD bits) {
  if (m_hSheet) SetWindowLongA(m_hSheet, GWL_STYLE, GetWindowLongA(m_hSheet, GWL_STYLE) & ~LONG(bits));
}

void cPropSheet::DestroyWindowIfModeless() {
  if (m_nMode == 1 && m_hSheet) {
    DestroyWindow(m_hSheet);
    // Makes a second call harmless, as when Destroy is called and the destructor runs it again.
    m_hSheet = nullptr;
  }
}

void cPropSheet::Destroy() {
  // A sheet freed while open takes its window with it: the pages' objects are gone by now.
  DestroyWindowIfModeless();
  delete[] m_phPages;
  m_phPages = nullptr;
  // Has to follow the window's end, since pages not yet visited are created from these copies on
  // demand.
  for (int i = 0; i < int(m_Templates.size()); ++i) {
    delete[] m_Templates.At(i);
    m_Templates.At(i) = nullptr;
  }
  // A sheet without a key was not registered and gives no message. Clearing the key below keeps a
  // repeated Destroy silent.
  const bool removed = m_pApp && m_pRegKey && m_pApp->RemoveSheet(m_pRegKey);
  if (m_pRegKey && !removed) ErrorBoxText("ウインドウの破棄に失敗！");
  m_pRegKey = nullptr;
  m_Templates.clear();
  m_Pages.clear();
  m_Pages.shrink_to_fit();
}
