// The message command dialog: the text with its codes, where and how long it shows, and a
// lookup of the common and stage variables the text names, with renaming.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "editor/commands/win32/cmd_dlg.h"

constexpr int kDlgMessage = 239;

// The binding table of the message dialog (the two variable combo boxes are bound apart).
const cCmdDlgTable& MessageDlgTable();

// New command: shown at the screen centre until the advance key, pausing the game, window
// shown, time 30. OK makes the command parallel exactly when it does not pause.
class cCmdMessageDlg : public cCmdDlg {
 public:
  cCmdMessageDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                 cCtrl* place, int centre);
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnCtrlChanged() override;
  // Renames the variable chosen beside button 1378 (common) or 1051 (stage).
  void RenameChosen(int type);

  int16_t m_sCommonVar = 1;
  int16_t m_sStageVar = 1;
  cVector<std::string> m_vVarTexts[2];  // common, stage
};
