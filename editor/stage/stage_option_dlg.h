// The stage options dialog (195, "ステージオプション": the undo count and the mouse-wheel
// direction of the open stage) and the edit options dialog (194, "エディットオプション",
// OK and Cancel only), run modally from the stage editor window.
#pragma once

#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"

constexpr int kDlgStageOption = 195;
constexpr int kDlgEditOption = 194;
enum : int {
  kStageOptionUndo = 1036, kStageOptionUndoSpin = 1037, kStageOptionWheel = 1288,
  kStageOptionOk = 1000, kStageOptionCancel = 1001,
};

class cStageOptionDlg : public cDlg {
 public:
  cStageOptionDlg(cDlg* parent, cApp* app);
  ~cStageOptionDlg() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

 private:
  void Store();

  cVector<std::string> m_vWheelTexts;
  cVector<cCtrlItem<cCtrlEditVal<int>>> m_vEdit;
  cVector<cCtrlItem<cCtrlCombo<int>>> m_vCombo;
};

class cEditOptionDlg : public cDlg {
 public:
  cEditOptionDlg(cDlg* parent, cApp* app);
  ~cEditOptionDlg() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
};

// Run the dialogs modally with the application's other windows disabled; the dialog's
// result (IDOK after OK, 0 after Cancel or closing).
int RunStageOptions(cDlg* parent, cApp* app);
int RunEditOptions(cDlg* parent, cApp* app);
