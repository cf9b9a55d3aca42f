// The new-stage dialog (247, "ステージの新規作成"): replaces the open stage by a copy of a
// template stage or an empty stage, with the stage palette of the chosen kind.
#pragma once

#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"

constexpr int kDlgNewStage = 247;
enum : int {
  kNewTemplate = 1247, kNewTemplateBrowse = 1248, kNewPaletteChoice = 1310,
  kNewPaletteFilePath = 1311, kNewPaletteBrowse = 1312, kNewOk = 1000, kNewCancel = 1001,
};

class cNewStageDlg : public cDlg {
 public:
  cNewStageDlg(cDlg* parent, cApp* app);
  ~cNewStageDlg() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnPaint() override {}

  // The palette file's edit and "参照" are enabled only for choice 3.
  void UpdateEnables();

 private:
  // OK: the new stage made into the open stage; 1, or 0 when refused or failed
  // (the open stage then as it was).
  int Create();

  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlCombo<int>>> m_vCombo;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;
};

// Runs the dialog modally with the other windows disabled: 1 when a new stage is open, else 0.
int RunNewStageDialog(cDlg* parent, cApp* app);
