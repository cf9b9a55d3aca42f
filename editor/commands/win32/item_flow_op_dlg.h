// The item flow change dialog: add, change or delete flows of the character that takes the
// item, and the flows the command carries, edited on a nested flow page.
#pragma once

#include <windows.h>

#include <string>

#include "editor/commands/win32/cmd_dlg.h"

// The binding table of the dialog.
const cCmdDlgTable& ItemFlowOpDlgTable();

// Makes the nested flow page, a modal dialog of `parent` over the flows EditedItemFlows points
// at; null when out of memory. The flow page belongs to the character data window, a level
// above the command dialogs, so the editor installs its maker at start-up
// (InstallItemFlowPage, editor/chara/win32/flow_page.h); until then the flows open nothing.
using ItemFlowPageMaker = cDlg* (*)(cDlg* parent, cApp* app);
void SetItemFlowPageMaker(ItemFlowPageMaker make);

// A new command starts as an add of all flows (both parameters 0).
class cItemFlowOpDlg : public cCmdDlg {
 public:
  cItemFlowOpDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                 cCtrl* place, int centre);
  ~cItemFlowOpDlg() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;
  // Runs the flow page modally over the command's flows (one default flow first when it has
  // none) with the operation and letter the controls show; the page writes the flows on its
  // OK, whatever this dialog's result. Nothing happens while no maker is installed.
  void EditFlows();

  cDlg* m_pFlowPage = nullptr;
};
