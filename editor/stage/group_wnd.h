// The character group window ("キャラのグループ情報", dialog 271): 60 buttons that show which
// character groups the characters placed on the open stage use. A display only: clicks
// change nothing.
#pragma once

#include <windows.h>

#include <cstdint>

#include "editor/controls/win32/ctrl_simple.h"
#include "editor/controls/win32/data_binding.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "model/stage.h"

class cStageWnd;

constexpr int kGroupDlgId = 271;
constexpr int kGroupCount = 60;

// The dialog item of group g's button: 1453 for group 0, 1412 + g for 1 to 40, 1413 + g for
// 41 to 59.
int GroupButtonId(int g);
// Marks in used[0..59] the groups of the characters placed on the stage that have their
// group flag set; the other flags are cleared.
void FindUsedGroups(const cEdStage& stage, int8_t* used);

class cGroupWnd : public cDlg {
 public:
  explicit cGroupWnd(cStageWnd* stage, cApp* app);
  ~cGroupWnd() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  // Sets the buttons from the stage's placed characters.
  void OnPaint() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  int8_t m_bbUsed[kGroupCount] = {};

 private:
  cStageWnd* m_pStage;
  cVector<cCtrlItem<cCtrlCheck<int8_t>>> m_vCheck;
};
