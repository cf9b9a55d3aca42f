// The pages of the stage settings sheet "ステージの設定": the frame every page shares, and
// the advanced pages "高度な設定" (241) and "高度な設定2" (242). The basic page and the sheet
// are editor/stage/stage_setting_sheet.h.
#pragma once

#include <cstdint>
#include <string>

#include "editor/controls/win32/ctrl_combo.h"
#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"

constexpr int kDlgStageBasic = 144;
constexpr int kDlgStageAdvanced = 241;
constexpr int kDlgStageAdvanced2 = 242;

// Items of "高度な設定".
enum : int {
  kAdvFrameRate = 11222, kAdvFrameRateSpin = 11167, kAdvHitLevel = 1271,
  kAdvShotPrecision = 1279, kAdvUseZ = 1272, kAdvNoDamageOffScreen = 1273,
  kAdvVanishCheck = 1434,   // + group x 4 + side, 20 checks
  kAdvVanishEdit = 11223,   // + the same, 20 margins
  kAdvVanishSpin = 11168,
};
// Items of "高度な設定2" that are not rows: the hero's range display and colour combos.
enum : int {
  kAdv2BlockShow = 1318, kAdv2BlockColour = 1319, kAdv2CharaShow = 1268,
  kAdv2CharaColour = 1269, kAdv2ItemShow = 1274, kAdv2ItemColour = 1275,
  kAdv2ShotShow = 1278, kAdv2ShotColour = 1279,
  kAdv2FirstLabel = 1460,  // the sixteen row labels, in row order
};
constexpr int kAdv2RowCount = 16;

// What every page of the sheet does: the enabling rules after each change and when the page
// becomes active, the bound values shown again on activation when the page was marked for a
// refresh, and PSM_CHANGED after every change by the user. Controls are bound straight to the open
// stage (and the editor configuration) and written only when the sheet applies.
class cStageSettingPage : public cDlg {
 public:
  cStageSettingPage(int resId, cDlg* parent, cApp* app);
  ~cStageSettingPage() override;

  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnPaint() override {}

  // Attaches the page's controls (at initialisation).
  virtual void AttachPageCtrls() = 0;
  // The page's enabling rules, read from its controls.
  virtual void UpdateEnables() {}
  // After attaching and showing the values, before the page counts as initialised.
  virtual void AfterInit() {}
  // A command of the page, before the enabling rules and PSM_CHANGED.
  virtual void OnPageCommand(WPARAM /*wp*/) {}
  // A notification the frame does not handle; true when handled (the message result set).
  virtual bool OnPageNotify(HWND /*wnd*/, NMHDR* /*hdr*/) { return false; }

  int m_bRefresh = 0;  // show the bound values again when the page becomes active
};

class cStageAdvancedPage : public cStageSettingPage {
 public:
  cStageAdvancedPage(cDlg* parent, cApp* app);
  void AttachPageCtrls() override;
  void UpdateEnables() override;

 private:
  cVector<cCtrlItem<cCtrlEditVal<int32_t>>> m_vEdit;
  cVector<cCtrlItem<cCtrlCombo<int32_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlCheck<int32_t>>> m_vCheck;
};

class cStageAdvancedPage2 : public cStageSettingPage {
 public:
  cStageAdvancedPage2(cDlg* parent, cApp* app);
  void AttachPageCtrls() override;
  void UpdateEnables() override;
  // Appends each row's default range to its label.
  void AfterInit() override;

 private:
  cVector<cCtrlItem<cCtrlEditVal<int32_t>>> m_vEdit;
  cVector<cCtrlItem<cCtrlCombo<int32_t>>> m_vCombo;
  cVector<cCtrlItem<cCtrlStatic>> m_vStatic;
};

// The texts of the hit-check level combo: 19 texts, value position + 1.
extern const std::string kHitLevelTexts[];
