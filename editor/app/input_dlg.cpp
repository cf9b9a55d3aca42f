// The number and text input dialogs.
#include "editor/app/input_dlg.h"

#include <new>

#include "foundation/fatal.h"

namespace {

// The one shown instance of each dialog.
cInputValueDlg* g_pInputValueDlg = nullptr;
// Both pointers are null outside a running dialog, because InputValue and InputString delete their
// object and clear the pointer before returning.
cInputStringDlg* g_pInputStringDlg = nullptr;

// Makes the dialog object; an allocation failure stops the editor.
template <class D, class... A>
D* NewDialog(A&&... args) {
  // The nothrow form makes a failed allocation come back as null, so the check below can report it
  // instead of an exception leaving this function.
  D* dlg = new (std::nothrow) D(args...);
  if (!dlg) FatalOutOfMemory();
  return dlg;
}

// The dialogs' common command and close handling: OK takes the edit, Cancel takes nothing.
void InputCommand(cDlg* dlg, WPARAM wp) {
  // The low word of a WM_COMMAND wParam is the control id; the notification code in the high word
  // is not looked at.
  switch (LOWORD(wp)) {
    case kInputOkId:
      // The edit has to be read before Close, and the Cancel branch leaves this call out, so the
      // caller's variable is not updated from the edit there.
      dlg->UpdateData();
      dlg->Close(IDOK);
      break;
    case kInputCancelId:
      dlg->Close(0);
      break;
    default:
      break;
  }
}

// Last step of both OnInitDialog handlers. The edit must already be attached, because UpdateCtrls
// fills it and the selection below needs its text in place.
void InitInput(cDlg* dlg, const std::string& caption) {
  SetWindowTextA(dlg->m_hWnd, caption.c_str());
  dlg->UpdateCtrls();
  // The whole text is selected, so that typing replaces it.
  SendDlgItemMessageA(dlg->m_hWnd, kInputEditId, EM_SETSEL, 0, 99);
  dlg->m_bInit = 1;
}

}  // namespace

cInputValueDlg::cInputValueDlg(cDlg* parent, cApp* app, const InputPlacement& where)
    : cDlg(kInputValueDlgId, parent, kWndDialog, app) {
  // An anchor control takes precedence: where.x and where.y are used only when there is none, and
  // where.centre only when there is one.
  if (where.anchor) {
    m_pAnchor = where.anchor;
    m_bCentre = where.centre;
  } else {
    m_ptFixed = {where.x, where.y};
  }
}

cInputValueDlg::~cInputValueDlg() { CloseAndUnregister(); }

void cInputValueDlg::OnCommand(WPARAM wp, LPARAM lp) {
  // A false result drops the command completely: neither the base class nor the OK and Cancel
  // handling sees it.
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  InputCommand(this, wp);
}

LRESULT cInputValueDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  // Closing by the title bar ends like Cancel, with result 0, and reports the message as handled
  // whatever BaseProc returned.
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  return handled;
}

void cInputValueDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  // Ties the entries of m_vEdit to the controls of the window just created; InputValue must
  // therefore fill them before it calls DoModal.
  AttachCtrls(m_vEdit);
  InitInput(this, m_sCaption);
}

cInputStringDlg::cInputStringDlg(cDlg* parent, cApp* app, cCtrl* anchor, int centre)
    : cDlg(kInputStringDlgId, parent, kWndDialog, app, anchor, centre) {}

// Closing in this destructor, not in the base one, means virtual calls made meanwhile still
// resolve to this class.
cInputStringDlg::~cInputStringDlg() { CloseAndUnregister(); }

void cInputStringDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  InputCommand(this, wp);
}

LRESULT cInputStringDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  return handled;
}

void cInputStringDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vEdit);
  InitInput(this, m_sCaption);
}

int InputValue(cDlg* parent, cApp* app, int* value, int minimum, int maximum,
               const char* caption, const InputPlacement& where) {
  delete g_pInputValueDlg;
  g_pInputValueDlg = NewDialog<cInputValueDlg>(parent, app, where);
  cInputValueDlg* dlg = g_pInputValueDlg;
  dlg->m_sCaption = caption ? caption : "";
  dlg->m_vEdit.resize(1);
  // The parameter keeps the caller's pointer, so `value` must stay valid until DoModal has
  // returned.
  dlg->m_vEdit.At(0).param.Set(kInputEditId, value, minimum, maximum, kInputSpinId, 1);
  int result = dlg->DoModal(0);
  delete g_pInputValueDlg;
  g_pInputValueDlg = nullptr;
  // Every result other than IDOK, including a dialog that failed to open, becomes 0.
  return result == IDOK ? IDOK : 0;
}

int InputString(cDlg* parent, cApp* app, std::string* text, int maxLengthPlusOne,
                int limitLength, const char* caption, cCtrl* anchor, int centre) {
  delete g_pInputStringDlg;
  g_pInputStringDlg = NewDialog<cInputStringDlg>(parent, app, anchor, centre);
  cInputStringDlg* dlg = g_pInputStringDlg;
  dlg->m_sCaption = caption ? caption : "";
  dlg->m_vEdit.resize(1);
  // The caller's limit counts one more than the characters allowed: 33 is passed on as 32.
  dlg->m_vEdit.At(0).param.Set(kInputEditId, text, maxLengthPlusOne - 1, limitLength);
  int result = dlg->DoModal(0);
  delete g_pInputStringDlg;
  g_pInputStringDlg = nullptr;
  return result == IDOK ? IDOK : 0;
}
