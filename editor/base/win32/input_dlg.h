// The modal dialogs that ask for one number (dialog 101) or one line of text (dialog 102).
#pragma once

#include <string>

#include "editor/controls/win32/ctrl_edit_val.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"

class cApp;
class cCtrl;

constexpr int kInputValueDlgId = 101;
constexpr int kInputStringDlgId = 102;
// Items of both dialogs.
enum : int { kInputEditId = 1003, kInputSpinId = 1011, kInputOkId = 1000, kInputCancelId = 1001 };

// Where an input dialog opens: at a screen position (kept inside the work area), or at a
// control of the parent (its top-left corner, or centred on it).
struct InputPlacement {
  int x = 0, y = 0;
  cCtrl* anchor = nullptr;
  int centre = 0;
  static InputPlacement At(int px, int py) { return {px, py, nullptr, 0}; }
  static InputPlacement On(cCtrl* control, int centreOn) { return {0, 0, control, centreOn}; }
};

// Edits *value within minimum..maximum. IDOK after OK (the value then holds the edited
// number, limited as the value edit limits it); 0 after Cancel or the close box, with the
// value unchanged. The caption replaces the template's.
int InputValue(cDlg* parent, cApp* app, int* value, int minimum, int maximum,
               const char* caption, const InputPlacement& where);
// Edits *text, at most maxLengthPlusOne - 1 bytes when limitLength is set. Results as above.
int InputString(cDlg* parent, cApp* app, std::string* text, int maxLengthPlusOne,
                int limitLength, const char* caption, cCtrl* anchor, int centre);

// The dialog objects, exposed for the tests that drive them. Both share the caption, the one
// edit, OK and Cancel, and the close box (which cancels).
template <class Edit>
class cInputDlg : public cDlg {
 public:
  using cDlg::cDlg;
  ~cInputDlg() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  std::string m_sCaption;
  cVector<cCtrlItem<Edit>> m_vEdit;
};

class cInputValueDlg : public cInputDlg<cCtrlEditVal<int>> {
 public:
  cInputValueDlg(cDlg* parent, cApp* app, const InputPlacement& where);
};

class cInputStringDlg : public cInputDlg<cCtrlEdit> {
 public:
  cInputStringDlg(cDlg* parent, cApp* app, cCtrl* anchor, int centre);
};
