// The number and text input dialogs.
#include "editor/base/win32/input_dlg.h"

#include <new>

#include "foundation/fatal.h"

namespace {

// The one shown instance of each dialog.
cInputValueDlg* g_pInputValueDlg = nullptr;
cInputStringDlg* g_pInputStringDlg = nullptr;

// Makes the dialog object; an allocation failure stops the editor.
template <class D, class... A>
D* NewDialog(A&&... args) {
  // With nothrow a failed allocation arrives as null and reaches FatalOutOfMemory instead of
  // raising an exception.
  D* dlg = new (std::nothrow) D(args...);
  if (!dlg) FatalOutOfMemory();
  return dlg;
}

}  // namespace

// The window is closed in the destructor body, while the caption and the edit item still exist;
// members are destroyed only after it.
template <class Edit>
cInputDlg<Edit>::~cInputDlg() {
  CloseAndUnregister();
}

// OK takes the edit, Cancel takes nothing.
template <class Edit>
void cInputDlg<Edit>::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  switch (LOWORD(wp)) {
    case kInputOkId:
      // The edit has to be read before Close, while its control is still there. Cancel skips this
      // step, which is what leaves the caller's variable unchanged.
      UpdateData();
      Close(IDOK);
      break;
    case kInputCancelId:
      Close(0);
      break;
    default:
      break;
  }
}

template <class Edit>
LRESULT cInputDlg<Edit>::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  // The close box ends the dialog with the same result as Cancel, and 1 replaces the base's
  // answer.
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  return handled;
}

template <class Edit>
void cInputDlg<Edit>::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vEdit);
  SetWindowTextA(m_hWnd, m_sCaption.c_str());
  UpdateCtrls();
  // The whole text is selected, so that typing replaces it.
  SendDlgItemMessageA(m_hWnd, kInputEditId, EM_SETSEL, 0, 99);
  m_bInit = 1;
}

// The member bodies are in this source file, so the template links only for the edit types
// instantiated here. A dialog with another edit type needs its own line.
template class cInputDlg<cCtrlEditVal<int>>;
template class cInputDlg<cCtrlEdit>;

cInputValueDlg::cInputValueDlg(cDlg* parent, cApp* app, const InputPlacement& where)
    : cInputDlg(kInputValueDlgId, parent, kWndDialog, app) {
  // An anchor takes precedence: x and y count only when there is none.
  if (where.anchor) {
    m_pAnchor = where.anchor;
    m_bCentre = where.centre;
  } else {
    m_ptFixed = {where.x, where.y};
  }
}

cInputStringDlg::cInputStringDlg(cDlg* parent, cApp* app, cCtrl* anchor, int centre)
    : cInputDlg(kInputStringDlgId, parent, kWndDialog, app, anchor, centre) {}

int InputValue(cDlg* parent, cApp* app, int* value, int minimum, int maximum,
               const char* caption, const InputPlacement& where) {
  // Removes a dialog still held from a call that has not finished; deleting null does nothing.
  delete g_pInputValueDlg;
  g_pInputValueDlg = NewDialog<cInputValueDlg>(parent, app, where);
  cInputValueDlg* dlg = g_pInputValueDlg;
  dlg->m_sCaption = caption ? caption : "";
  dlg->m_vEdit.resize(1);
  // The item holds the caller's pointer, so the variable must stay alive until DoModal returns.
  dlg->m_vEdit.At(0).param.Set(kInputEditId, value, minimum, maximum, kInputSpinId, 1);
  int result = dlg->DoModal(0);
  delete g_pInputValueDlg;
  g_pInputValueDlg = nullptr;
  return result == IDOK ? IDOK : 0;
}

int InputString(cDlg* parent, cApp* app, std::string* text, int maxLengthPlusOne,
                int limitLength, const char* caption, cCtrl* anchor, int centre) {
  delete g_pInputStringDlg;
  g_pInputStringDlg = NewDialog<cInputStringDlg>(parent, app, anchor, centre);
  cInputStringDlg* dlg = g_pInputStringDlg;
  dlg->m_sCaption = caption ? caption : "";
  dlg->m_vEdit.resize(1);
  // The caller passes one more than the limit: 13 allows 12 bytes.
  dlg->m_vEdit.At(0).param.Set(kInputEditId, text, maxLengthPlusOne - 1, limitLength);
  int result = dlg->DoModal(0);
  delete g_pInputStringDlg;
  g_pInputStringDlg = nullptr;
  return result == IDOK ? IDOK : 0;
}
