// The data move dialog.
#include "editor/stage/data_move_dlg.h"

#include <new>

#include "editor/stage/palette_edit.h"
#include "foundation/fatal.h"

// Asks for a run of palette entries, an operation and a destination, and passes them to
// ApplyDataMove on OK. RunDataMove creates the dialog, runs it modally and deletes it. The entry
// count is read once, here, and sets the ranges: with 10 entries, from and to accept 1 to 9, so
// entry 0 cannot be chosen, while the destination accepts 1 to 10, one past the last entry.
cDataMoveDlg::cDataMoveDlg(cDlg* parent, cApp* app, int side, int kind, int x, int y)
    : cDlg(kDlgDataMove, parent, kWndDialog, app),
      m_nSide(side),
      m_nKind(kind),
      m_nCount(PaletteCount(side, kind)) {
  m_ptFixed = {x, y};
  m_vOps = {"移動", "コピー＆挿入", "削除"};
  m_vEdit.resize(3);
  m_vEdit.At(0).param.Set(kMoveFrom, &m_nFrom, 1, m_nCount - 1, kMoveFromSpin, 1);
  m_vEdit.At(1).param.Set(kMoveTo, &m_nTo, 1, m_nCount - 1, kMoveToSpin, 1);
  m_vEdit.At(2).param.Set(kMoveDest, &m_nDest, 1, m_nCount, kMoveDestSpin, 1);
  m_vCombo.resize(1);
  m_vCombo.At(0).param.Set(kMoveOp, &m_nOp, &m_vOps, 0);
}

cDataMoveDlg::~cDataMoveDlg() { CloseAndUnregister(); }

void cDataMoveDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCombo);
  UpdateCtrls();
  UpdateEnabling();
  m_bInit = 1;
}

void cDataMoveDlg::UpdateEnabling() {
  const int op = m_vCombo.At(0).ctrl.GetCurValue();
  if (op < 0 || op > 2) return;
  // Deleting needs no destination, so that field is enabled only for the other two operations.
  EnableWindow(GetDlgItem(m_hWnd, kMoveDest), op != kMoveRangeErase);
}

void cDataMoveDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  switch (LOWORD(wp)) {
    case kMoveOk:
      // Must come before ApplyDataMove, which works from the members and not from the controls.
      UpdateData();
      Close(ApplyDataMove(m_nSide, m_nKind, m_nFrom, m_nTo, m_nDest, m_nOp) ? 1 : 0);
      return;
    case kMoveCancel:
      Close(0);
      return;
    default:
      break;
  }
  if (m_bInit && GetChangedCtrlId(wp)) UpdateEnabling();
}

LRESULT cDataMoveDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  return handled;
}

int RunDataMove(cDlg* parent, cApp* app, int side, int kind, int x, int y) {
  auto* dlg = new (std::nothrow) cDataMoveDlg(parent, app, side, kind, x, y);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  // The result is kept in a local because the dialog is deleted before returning.
  const int result = dlg->DoModal(kRunDisableAll);
  delete dlg;
  return result;
}
