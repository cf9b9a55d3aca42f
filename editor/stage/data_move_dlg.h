// The data move dialog (dialog 138, "データの移動"): moves, copies and inserts, or deletes a
// run of entries of one palette list, run modally by a palette window.
#pragma once

#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"

constexpr int kDlgDataMove = 138;
enum : int {
  kMoveFrom = 1038, kMoveFromSpin = 1039, kMoveTo = 1004, kMoveToSpin = 1012,
  kMoveDest = 1005, kMoveDestSpin = 1013, kMoveOp = 1040, kMoveOk = 1000, kMoveCancel = 1001,
};

class cDataMoveDlg : public cDlg {
 public:
  // side: 0 common, 1 stage; kind: 0 blocks, 1 characters, 2 items. The dialog opens at
  // (x, y) and works on that palette list; the ranges come from its size now.
  cDataMoveDlg(cDlg* parent, cApp* app, int side, int kind, int x, int y);
  ~cDataMoveDlg() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  int m_nSide, m_nKind, m_nCount;
  int m_nFrom = 1, m_nTo = 1, m_nDest = 1, m_nOp = 0;

 private:
  void UpdateEnabling();

  cVector<std::string> m_vOps;
  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vEdit;
  cVector<cCtrlItem<cCtrlCombo<int>>> m_vCombo;
};

// Runs the dialog modally over the palette list with every other window disabled; 1 when OK
// changed the palette (see ApplyDataMove), 0 after Cancel, closing, or OK on a palette with
// nothing to move.
int RunDataMove(cDlg* parent, cApp* app, int side, int kind, int x, int y);
