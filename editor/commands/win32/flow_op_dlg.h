// The flow operation command dialog: whose flows, which flows and what to do with them,
// optionally only while a list of conditions holds.
#pragma once

#include <windows.h>

#include <string>

#include "editor/commands/win32/cmd_dlg.h"
#include "editor/controls/win32/ctrl_list.h"
#include "model/condition.h"

constexpr int kDlgFlowOp = 225;

// The binding table of the dialog (the condition list and its two settings are bound apart).
const cCmdDlgTable& FlowOpDlgTable();

// New command: not timed, parallel, a fresh condition list. The list edits a working copy
// of the conditions, which reaches the command only on OK.
class cCmdFlowOpDlg : public cCmdDlg {
 public:
  cCmdFlowOpDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                cCtrl* place, int centre);
  ~cCmdFlowOpDlg() override;

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;
  void AttachExtraCtrls() override;
  cCtrl* FindExtra(int id) override;

  // Inserts a default condition at the current row and edits it through the condition-kind
  // chooser (refused with a beep at 99); a cancelled chooser takes it out again.
  int InsertCond();
  // Edits the current condition through the chooser; 0 without a current row.
  int EditCond();

  cVector<cCond> m_vCondWork;
  cCtrlItem<cCtrlList<cCond>> m_CondList;
  cVector<std::string> m_vJudgeTexts;
  cDlg* m_pCondSub = nullptr;
};
