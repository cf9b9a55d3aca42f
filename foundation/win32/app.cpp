// The application object: registered windows and sheets, and message pre-translation.
#include "foundation/win32/app.h"

#include <commctrl.h>
#include <prsht.h>

#include "foundation/win32/prop_sheet.h"
#include "foundation/win32/wnd.h"

// Keeps two lists of raw pointers, one of windows and one of property sheets, and passes idle,
// show and enable calls on to their entries. The constructor registers the common control classes.
// PreTranslateMessage offers a message to the accelerator tables first, then looks for a closed
// sheet to retire, and last tries dialog keyboard handling; the first step that takes the message
// ends the walk.
cApp::cApp() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
}

void cApp::AddWindow(cWnd* wnd) { m_Windows.push_back(wnd); }

// Compares addresses only, so the object behind the key is not read. Just the first match goes: a
// window added twice stays listed once.
bool cApp::RemoveWindow(void* key) {
  for (int i = 0; i < int(m_Windows.size()); ++i) {
    if (m_Windows.At(i) == key) {
      m_Windows.EraseAt(i);
      return true;
    }
  }
  return false;
}

bool cApp::HasWindow(const void* key) const {
  for (int i = 0; i < int(m_Windows.size()); ++i) {
    if (m_Windows[i] == key) return true;
  }
  return false;
}

void cApp::AddSheet(cPropSheet* sheet, cPropSheet** slot) {
  m_Sheets.push_back(SheetEntry{sheet, slot});
}

bool cApp::RemoveSheet(void* key) {
  for (int i = 0; i < int(m_Sheets.size()); ++i) {
    if (m_Sheets.At(i).sheet == key) {
      m_Sheets.EraseAt(i);
      return true;
    }
  }
  return false;
}

void cApp::IdleAllWindows() {
  for (int i = 0; i < int(m_Windows.size()); ++i) m_Windows.At(i)->OnIdle();
}

void cApp::ShowAllWindows(bool show) {
  for (int i = 0; i < int(m_Windows.size()); ++i) m_Windows.At(i)->Show(show);
  for (int i = 0; i < int(m_Sheets.size()); ++i) {
    cPropSheet* s = m_Sheets.At(i).sheet;
    if (s && s->m_hSheet) ShowWindow(s->m_hSheet, show ? SW_SHOW : SW_HIDE);
  }
}

void cApp::EnableAllWindows(bool enable) {
  for (int i = 0; i < int(m_Windows.size()); ++i) m_Windows.At(i)->Enable(enable);
  for (int i = 0; i < int(m_Sheets.size()); ++i) {
    cPropSheet* s = m_Sheets.At(i).sheet;
    if (s && s->m_hSheet) enable ? s->RemoveStyle(WS_DISABLED) : s->AddStyle(WS_DISABLED);
  }
}

int cApp::PreTranslateMessage(MSG* msg) {
  // Accelerators of the active registered window.
  HWND active = GetActiveWindow();
  for (int i = 0; i < int(m_Windows.size()); ++i) {
    cWnd* w = m_Windows.At(i);
    for (int k = 0; k < int(w->m_Accels.size()); ++k) {
      const AccelEntry e = w->m_Accels.At(k);
      if (!e.table) continue;
      bool isActive;
      // For a page the active window is its sheet, so the page must also be the one the sheet
      // currently shows.
      if (w->m_nKind == kWndSheetPage) {
        isActive = w->m_hSheet && w->m_hSheet == active &&
                   reinterpret_cast<HWND>(SendMessageA(w->m_hSheet, PSM_GETCURRENTPAGEHWND, 0,
                                                       0)) == w->m_hWnd;
      } else {
        isActive = w->m_hWnd && w->m_hWnd == active;
      }
      if (!isActive) continue;
      // A table whose target is the window itself works wherever the focus is; with another
      // target, that target must hold the focus.
      if (w->m_hWnd != e.target && GetFocus() != e.target) continue;
      if (TranslateAcceleratorA(w->m_hWnd, e.table, msg)) return 1;
    }
  }
  // A sheet closed by OK or Cancel is retired; the message is dropped.
  for (int i = 0; i < int(m_Sheets.size()); ++i) {
    const SheetEntry e = m_Sheets.At(i);
    cPropSheet* s = e.sheet;
    if (!s || !s->m_hSheet) continue;
    if (SendMessageA(s->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0) != 0) continue;
    s->DestroyWindowIfModeless();
    // The creator's pointer is cleared before the delete, so code run by the destructor already
    // finds it null. Without a slot the object is not deleted here.
    if (e.slot) {
      cPropSheet* owned = *e.slot;
      *e.slot = nullptr;
      delete owned;  // leaves the sheet list in its destructor
    }
    // The delete may have shortened the list, so the loop must not go on; another closed sheet
    // waits for the next message.
    return 1;
  }
  for (int i = 0; i < int(m_Windows.size()); ++i) {
    cWnd* w = m_Windows.At(i);
    if (w->m_hWnd && IsDialogMessageA(w->m_hWnd, msg)) return 1;
  }
  for (int i = 0; i < int(m_Sheets.size()); ++i) {
    cPropSheet* s = m_Sheets.At(i).sheet;
    if (s && s->m_hSheet &&
        SendMessageA(s->m_hSheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg))) {
      return 1;
    }
  }
  return 0;
}
