// The progress message dialog.
#include "editor/base/win32/progress_dlg.h"

#include <new>

#include "editor/base/win32/editor_globals.h"
#include "foundation/fatal.h"
#include "foundation/win32/file_dialogs.h"

namespace {
// Keeps at most one modeless message window, held in g_pProgressDlg, for the length of a long
// operation. ShowProgressMessage replaces the old dialog, fills in the texts and creates the
// window, whose OnInitDialog puts them on screen. The caller must end the operation with
// CloseProgressMessage, which deletes the dialog and resets the cursor.
cProgressDlg* g_pProgressDlg = nullptr;
}  // namespace

cProgressDlg::cProgressDlg(cDlg* parent, cApp* app, cWnd* reference, int centre)
    : cDlg(kProgressDlgId, parent, kWndDialog, app, reference, centre) {}

cProgressDlg::~cProgressDlg() { CloseAndUnregister(); }

void cProgressDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  // OK and Cancel close only the window; the object stays in g_pProgressDlg until it is replaced
  // or CloseProgressMessage deletes it.
  if (LOWORD(wp) == IDOK) {
    UpdateData();
    Close(IDOK);
  } else if (LOWORD(wp) == IDCANCEL) {
    Close(0);
  }
}

LRESULT cProgressDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  return handled;
}

void cProgressDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  SetWindowTextA(m_hWnd, m_sCaption.c_str());
  AttachCtrls(m_vText);
  UpdateCtrls();
  SetDlgItemTextA(m_hWnd, kProgressTextId, m_sMessage.c_str());
  m_bInit = 1;
}

void ShowProgressMessage(cDlg* parent, cApp* app, const char* message, const char* caption,
                         cWnd* reference, int centre, int waitCursor) {
  delete g_pProgressDlg;
  g_pProgressDlg = new (std::nothrow) cProgressDlg(parent, app, reference, centre);
  if (!g_pProgressDlg) FatalOutOfMemory();
  g_pProgressDlg->m_sMessage = message ? message : "";
  g_pProgressDlg->m_sCaption = caption ? caption : "";
  // The text item must exist before CreateModeless, because OnInitDialog attaches it.
  g_pProgressDlg->m_vText.resize(1);
  g_pProgressDlg->m_vText.At(0).param.Set(kProgressTextId);
  if (waitCursor) SetWaitCursor();
  g_pProgressDlg->CreateModeless(kRunDisableAll, true);
  // When no window was created the text is skipped, but the dialog object remains for
  // CloseProgressMessage to delete.
  if (g_pProgressDlg->m_hWnd) {
    SetDlgItemTextA(g_pProgressDlg->m_hWnd, kProgressTextId, g_pProgressDlg->m_sMessage.c_str());
  }
}

// May be called with no message open: the delete then does nothing and only the cursor changes.
void CloseProgressMessage() {
  delete g_pProgressDlg;
  g_pProgressDlg = nullptr;
  SetArrowCursor();
}

cProgressDlg* CurrentProgressMessage() { return g_pProgressDlg; }
