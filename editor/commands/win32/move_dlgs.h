// The six move command dialogs: straight, ground turnaround, circle, charge, homing and
// off-screen avoidance move.
#pragma once

#include "editor/commands/move_rules.h"
#include "editor/commands/win32/cmd_dlg.h"

// Dialog resources of the move commands.
enum : int {
  kDlgMoveStraight = 208, kDlgMoveGroundTurn = 259, kDlgMoveCircle = 260,
  kDlgMoveCharge = 261, kDlgMoveHoming = 214, kDlgMoveOffscreen = 262,
};

// The binding table of a move dialog.
const cCmdDlgTable& MoveDlgTable(eMoveDlg dlg);

// One move dialog: a new command gets a default move record, execution time 1 and its
// dialog's defaults; the rules follow the dialog's kind; the linear moves check the
// distance per speed (refused) and per time (warned) on OK.
class cCmdMoveDlg : public cCmdDlg {
 public:
  cCmdMoveDlg(eMoveDlg dlg, int resId, cDlg* parent, int kind, const cCmdEditInfo* info,
              cApp* app, cCtrl* place, int centre);
  void OnCtrlChanged() override;
  bool AcceptOk() override;
  // The controls' values as the rules read them.
  MoveCtrlState ReadState();

  eMoveDlg m_eDlg;
};

#define ML_MOVE_DLG(name, kind)                                                          \
  class name : public cCmdMoveDlg {                                                     \
   public:                                                                              \
    name(int resId, cDlg* parent, int mode, const cCmdEditInfo* info, cApp* app,       \
         cCtrl* place, int centre)                                                       \
        : cCmdMoveDlg(kind, resId, parent, mode, info, app, place, centre) {}           \
  };
ML_MOVE_DLG(cCmdStraightMoveDlg, kMoveDlgStraight)
ML_MOVE_DLG(cCmdGroundTurnMoveDlg, kMoveDlgGroundTurn)
ML_MOVE_DLG(cCmdCircleMoveDlg, kMoveDlgCircle)
ML_MOVE_DLG(cCmdChargeMoveDlg, kMoveDlgCharge)
ML_MOVE_DLG(cCmdHomingMoveDlg, kMoveDlgHoming)
ML_MOVE_DLG(cCmdOffscreenMoveDlg, kMoveDlgOffscreen)
#undef ML_MOVE_DLG
