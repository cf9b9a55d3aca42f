// The status operation dialogs: a status, variable or flow variable computed from an
// operand ("ステータスの操作"), and a state of a character or a scroll mode set to a value
// ("ステータスの操作2").
#pragma once

#include <windows.h>

#include <string>

#include "editor/commands/win32/cmd_dlg.h"

constexpr int kDlgStatusOp = 215;
constexpr int kDlgStatusOp2 = 266;

// The binding tables (the status, variable and flow-variable combo boxes are bound apart).
const cCmdDlgTable& StatusOpDlgTable();
const cCmdDlgTable& StatusOp2DlgTable();

// New command: time 0, parallel; variable and flow-variable choices 1, the bar shown, the
// walking/flying anchor on the left. A variable renamed here stays renamed whatever the
// dialog's result; the common list is written at shut-down, the stage with the stage.
class cCmdStatusDlg : public cCmdDlg {
 public:
  cCmdStatusDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                cCtrl* place, int centre);
  void OnCommand(WPARAM wp, LPARAM lp) override;
  // Lists follow the owners and statuses, the operand ranges the left status, then the
  // enabling rules apply.
  void OnCtrlChanged() override;
  // Renames the variable chosen on the left (button 1405) or operand (1052) side.
  void RenameChosen(bool left);

 private:
  cCtrlCombo<int32_t>* Combo(int id);
  void UpdateStatusSide(bool left);
  void UpdateVariable(bool left);
  void UpdateRanges();
  void BuildVarTexts(int side, int type);

  cVector<std::string> m_vCharaStatus, m_vSysStatus, m_vCharaVars, m_vFlowVars;
  cVector<std::string> m_vVarTexts[2][2];  // [left, operand][common, stage]
  int m_nLastRow = -1;  // the left status row the ranges were last taken from
};

// New command: time 0, parallel. The value list follows the chosen state; the flight
// checks and notes apply to "飛行" of a character only.
class cCmdStatus2Dlg : public cCmdDlg {
 public:
  cCmdStatus2Dlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                 cCtrl* place, int centre);
  void OnCtrlChanged() override;
  void UpdateValueList();

 private:
  cCtrlCombo<int32_t>* Combo(int id);

  cVector<std::string> m_vCharaStates, m_vSysStates, m_vValueNames;
};
