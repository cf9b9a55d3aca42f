// The character command picker: one button per command kind; a chosen kind is written into
// the command and that kind's edit dialog runs nested.
#pragma once

#include <windows.h>

#include "editor/commands/cmd_edit_info.h"
#include "editor/commands/cmd_picker_table.h"
#include "editor/commands/win32/cmd_dlg.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/win32/dlg.h"
#include "model/command_kinds.h"

// Creates the edit dialog of a dialog resource (parent the picker, mode 1, centred on
// `place`); null for a dialog id that has no dialog class. An allocation failure makes the
// out-of-memory stop and gives null. The caller owns the dialog.
cCmdDlg* NewCmdDlg(int dialogId, cDlg* picker, const cCmdEditInfo* info, cApp* app,
                   cCtrl* place);

// Constructed, run with DoModal(0) and deleted by the caller within one call. The result is
// the edit dialog's (IDOK keeps the command, 0 abandons it), or 0 when the picker is closed.
class cCmdPickerDlg : public cDlg {
 public:
  // `place` is the caller's command list: the picker sits on its top-left corner, or centred
  // on it with `centre`; the edit dialogs it opens are centred on it.
  cCmdPickerDlg(int resId, cDlg* parent, int kind, const cCmdEditInfo* info, cApp* app,
                cCtrl* place, int centre);
  ~cCmdPickerDlg() override;

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  // Names the buttons, hides the spare ones and, for an existing command, presses the
  // button of its kind at once, so that only its edit dialog is seen.
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  // Asks the parent to redraw its lists.
  void OnPaint() override;
  // Runs the edit dialog of command kind k in its slot; its result (0 when none ran).
  int OpenCmdDlg(int k);

  static cCmdPickerDlg* Current();

  cCmdEditInfo m_Info;
  int m_nItemCmd = 0;  // 1: the item command list (its kinds count in the item table)
  cVector<cCmdButtonDesc> m_vDesc;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
  cCmdDlg* m_pSlot[kFlowKindCount] = {};  // the open edit dialog of each kind

 protected:
  // The item command list's construction: the item kinds' descriptors and names.
  cCmdPickerDlg(int itemCmd, int resId, cDlg* parent, int kind, const cCmdEditInfo* info,
                cApp* app, cCtrl* place, int centre);

 private:
  cCtrl* m_pPlace = nullptr;
  cCmdPickerDlg* m_pPrevCurrent = nullptr;
};

// The item command list (dialog 216): the picker over the 24 item kinds. Kind 1, the flow
// change, opens dialog 217; the others the dialogs of the character commands of the same
// name. It does not ask its parent to redraw.
class cItemCmdListDlg : public cCmdPickerDlg {
 public:
  cItemCmdListDlg(int resId, cDlg* parent, int kind, const cCmdEditInfo* info, cApp* app,
                  cCtrl* place, int centre)
      : cCmdPickerDlg(1, resId, parent, kind, info, app, place, centre) {}
  void OnPaint() override {}
};
