// The stage options and edit options dialogs.
#include "editor/stage/stage_option_dlg.h"

#include <new>

#include "editor/stage/stage_options.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "model/stage.h"
#include "model/stage_doc.h"

// Two modal dialogs share one pattern: OK closes with IDOK, while Cancel and WM_CLOSE close with
// 0. The stage dialog binds its controls to fields of EdStage, fills them on opening and writes
// them back through Store only on OK. The edit dialog stores nothing. The Run functions at the end
// create, run and delete either one through a single template.
cStageOptionDlg::cStageOptionDlg(cDlg* parent, cApp* app)
    : cDlg(kDlgStageOption, parent, kWndDialog, app) {
  m_vWheelTexts = {"水平方向", "垂直方向"};
  m_vEdit.resize(1);
  m_vEdit.At(0).param.Set(kStageOptionUndo, &EdStage.m_nUndoCount, 0, 9, kStageOptionUndoSpin,
                          1);
  m_vCombo.resize(1);
  m_vCombo.At(0).param.Set(kStageOptionWheel, &EdStage.m_nWheelDir, &m_vWheelTexts, 0);
}

cStageOptionDlg::~cStageOptionDlg() { CloseAndUnregister(); }

void cStageOptionDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCombo);
  UpdateCtrls();
  m_bInit = 1;
}

// Stores both controls into the stage and marks it changed. A larger undo count whose
// snapshots free memory cannot hold goes back to the old count with an error box; any
// other change of the count resizes the undo buffers.
void cStageOptionDlg::Store() {
  // Read before UpdateData, which overwrites the bound m_nUndoCount.
  const int oldCount = EdStage.m_nUndoCount;
  UpdateData();
  StageDoc.m_bStageChanged = 1;
  const int newCount = EdStage.m_nUndoCount;
  if (newCount == oldCount) return;
  // Going from 3 to 5 needs the memory check; going from 5 to 3 skips it and resizes directly.
  if (newCount > oldCount && !UndoGrowthFits(oldCount, newCount, EdStage.m_nWidth,
                                             EdStage.m_nHeight, StageDoc.FreeMemory())) {
    // Only the count is rolled back: the wheel direction stays stored, the stage stays marked
    // changed, and OnCommand still closes with IDOK.
    EdStage.m_nUndoCount = oldCount;
    ErrorBox("メモリ不足により、「元に戻せる回数」が変更できませんでした！");
    return;
  }
  SizeUndoBuffers(newCount, EdStage.m_nPitch, EdStage.m_nHeight);
}

void cStageOptionDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  switch (LOWORD(wp)) {
    case kStageOptionOk:
      Store();
      Close(IDOK);
      return;
    case kStageOptionCancel:
      Close(0);
      return;
    default:
      break;
  }
}

LRESULT cStageOptionDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  // The base has already seen the message; closing this way skips Store, so edits in the controls
  // are dropped.
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  return handled;
}

cEditOptionDlg::cEditOptionDlg(cDlg* parent, cApp* app)
    : cDlg(kDlgEditOption, parent, kWndDialog, app) {}

cEditOptionDlg::~cEditOptionDlg() { CloseAndUnregister(); }

void cEditOptionDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  m_bInit = 1;
}

void cEditOptionDlg::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  // OK and Cancel differ only in the result passed to Close.
  if (LOWORD(wp) == kStageOptionOk) Close(IDOK);
  if (LOWORD(wp) == kStageOptionCancel) Close(0);
}

LRESULT cEditOptionDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  return handled;
}

namespace {

// Dlg needs a (parent, app) constructor. A failed allocation returns 0, the same result as Cancel.
template <typename Dlg>
int RunOptionDialog(cDlg* parent, cApp* app) {
  auto* dlg = new (std::nothrow) Dlg(parent, app);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  const int result = dlg->DoModal(kRunDisableAll);
  delete dlg;
  return result;
}

}  // namespace

int RunStageOptions(cDlg* parent, cApp* app) { return RunOptionDialog<cStageOptionDlg>(parent, app); }
int RunEditOptions(cDlg* parent, cApp* app) { return RunOptionDialog<cEditOptionDlg>(parent, app); }
