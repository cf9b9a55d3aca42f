// The warp and target setting command dialogs.
#pragma once

#include <string>

#include "editor/commands/shot_rules.h"
#include "editor/commands/win32/cmd_dlg.h"

enum : int { kDlgWarp = 264, kDlgTarget = 265 };

// The binding tables (the target setting's character variable combo box is bound apart).
const cCmdDlgTable& WarpDlgTable();
const cCmdDlgTable& TargetDlgTable();

// New command: not timed, parallel; a default move record with distance 2, no X mirroring
// and the enlarged character's reference "歩行なら中央下、飛行なら中心".
class cCmdWarpDlg : public cCmdDlg {
 public:
  cCmdWarpDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
              cCtrl* place, int centre);
  void OnCtrlChanged() override;
};

// New command: not timed, parallel; excludes itself and the invincible characters shots pass
// through; character variable 1.
class cCmdTargetDlg : public cCmdDlg {
 public:
  cCmdTargetDlg(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,
                cCtrl* place, int centre);
  void OnCtrlChanged() override;

  cVector<std::string> m_vVarTexts;
};
