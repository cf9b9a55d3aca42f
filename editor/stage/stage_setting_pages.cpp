// The page frame of the stage settings sheet and its two advanced pages.
#include "editor/stage/stage_setting_pages.h"

#include <prsht.h>

#include "editor/controls/win32/ctrl_find.h"
#include "editor/stage/stage_setting_rules.h"
#include "model/stage.h"

// The first ten entries raise the speed limit by 60 per level; the nine after them start again at
// level 1, all with the limit 600. The level number alone thus does not identify an entry, its
// place in the list does.
const std::string kHitLevelTexts[] = {
    "レベル1 (速度制限=60)",  "レベル2 (速度制限=120)", "レベル3 (速度制限=180)",
    "レベル4 (速度制限=240)", "レベル5 (速度制限=300)", "レベル6 (速度制限=360)",
    "レベル7 (速度制限=420)", "レベル8 (速度制限=480)", "レベル9 (速度制限=540)",
    "レベル10 (速度制限=600)", "レベル1 (速度制限=600)", "レベル2 (速度制限=600)",
    "レベル3 (速度制限=600)", "レベル4 (速度制限=600)", "レベル5 (速度制限=600)",
    "レベル6 (速度制限=600)", "レベル7 (速度制限=600)", "レベル8 (速度制限=600)",
    "レベル9 (速度制限=600)", ""};

namespace {

const std::string kShotPrecisionTexts[] = {
    "最大 (当たり判定レベルと同じ)", "1 (対応速度=60)", "2 (対応速度=最大120)",
    "3 (対応速度=最大180)", "4 (対応速度=最大240)", "5 (対応速度=最大300)", ""};
const std::string kHitPositionTexts[] = {"中央", "下", ""};
const std::string kHitDisplayTexts[] = {"表示しない", "表示する", "枠のみ表示", ""};
const std::string kDisplayColourTexts[] = {"赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹", ""};

// One row of "高度な設定2": a range of width x height, with its position when it has one.
struct HitRangeRow {
  // Control ids of the row's two edit fields and their spin buttons.
  int width, widthSpin, height, heightSpin;
  // The upper bound for the width and the height alike; the lower bound is 1.
  int max;
  int positionCombo;  // 0: none
  // Pointers to members keep the table constant and free of any stage object; the page joins them
  // to the stage with `s.*r.w`.
  int32_t cEdStage::*w;
  int32_t cEdStage::*h;
  int32_t cEdStage::*position;
  int defW, defH, defPosition;  // -1: no position
};

// A row's index also selects its label, kAdv2FirstLabel + index, so reordering rows means
// reordering the labels. A row without a position needs all three marks together: combo id 0, a
// null member pointer and a default of -1.
const HitRangeRow kHitRangeRows[kAdv2RowCount] = {
    {1312, 1313, 11232, 11177, 32, 1314, &cEdStage::m_nPlBlockWalkW, &cEdStage::m_nPlBlockWalkH,
     &cEdStage::m_nPlBlockWalkPos, 16, 24, 1},
    {1315, 1316, 11237, 11182, 32, 1317, &cEdStage::m_nPlBlockFlyW, &cEdStage::m_nPlBlockFlyH,
     &cEdStage::m_nPlBlockFlyPos, 16, 16, 0},
    {1270, 1271, 11224, 11169, 32, 1286, &cEdStage::m_nPlCharaWalkW, &cEdStage::m_nPlCharaWalkH,
     &cEdStage::m_nPlCharaWalkPos, 16, 24, 1},
    {1304, 1305, 11230, 11175, 32, 1306, &cEdStage::m_nPlCharaFlyW, &cEdStage::m_nPlCharaFlyH,
     &cEdStage::m_nPlCharaFlyPos, 16, 16, 0},
    {1272, 1273, 11225, 11170, 32, 0, &cEdStage::m_nPlItemW, &cEdStage::m_nPlItemH, nullptr, 16,
     16, -1},
    {1276, 1277, 11226, 11171, 32, 0, &cEdStage::m_nPlShotW, &cEdStage::m_nPlShotH, nullptr, 12, 8,
     -1},
    {1320, 1321, 11238, 11183, 32, 1322, &cEdStage::m_nEnBlockWalkW, &cEdStage::m_nEnBlockWalkH,
     &cEdStage::m_nEnBlockWalkPos, 16, 24, 1},
    {1323, 1324, 11239, 11184, 32, 1325, &cEdStage::m_nEnBlockFlyW, &cEdStage::m_nEnBlockFlyH,
     &cEdStage::m_nEnBlockFlyPos, 16, 16, 0},
    {1280, 1281, 11227, 11172, 32, 1310, &cEdStage::m_nEnCharaWalkW, &cEdStage::m_nEnCharaWalkH,
     &cEdStage::m_nEnCharaWalkPos, 12, 24, 1},
    {1307, 1309, 11231, 11176, 32, 1311, &cEdStage::m_nEnCharaFlyW, &cEdStage::m_nEnCharaFlyH,
     &cEdStage::m_nEnCharaFlyPos, 12, 16, 0},
    {1288, 1289, 11229, 11174, 32, 0, &cEdStage::m_nEnShotW, &cEdStage::m_nEnShotH, nullptr, 30,
     30, -1},
    {1282, 1283, 11228, 11173, 32, 0, &cEdStage::m_nItemCharaW, &cEdStage::m_nItemCharaH, nullptr,
     28, 28, -1},
    {1284, 1285, 11233, 11178, 16, 0, &cEdStage::m_nPlShotCharaW, &cEdStage::m_nPlShotCharaH,
     nullptr, 16, 16, -1},
    {1294, 1295, 11234, 11179, 16, 0, &cEdStage::m_nPlShotShotW, &cEdStage::m_nPlShotShotH,
     nullptr, 16, 16, -1},
    {1296, 1297, 11235, 11180, 16, 0, &cEdStage::m_nEnShotCharaW, &cEdStage::m_nEnShotCharaH,
     nullptr, 16, 16, -1},
    {1298, 1299, 11236, 11181, 16, 0, &cEdStage::m_nEnShotShotW, &cEdStage::m_nEnShotShotH,
     nullptr, 16, 16, -1},
};

// The hero's range display combos and their colour combos.
const struct {
  // Each entry pairs a display mode combo with the colour combo that depends on it, together with
  // the stage fields behind them.
  int show, colour;
  int32_t cEdStage::*showField;
  int32_t cEdStage::*colourField;
} kRangeDisplays[] = {
    {kAdv2BlockShow, kAdv2BlockColour, &cEdStage::m_nShowBlockRange, &cEdStage::m_nBlockRangeColor},
    {kAdv2CharaShow, kAdv2CharaColour, &cEdStage::m_nShowCharaRange, &cEdStage::m_nCharaRangeColor},
    {kAdv2ItemShow, kAdv2ItemColour, &cEdStage::m_nShowItemRange, &cEdStage::m_nItemRangeColor},
    {kAdv2ShotShow, kAdv2ShotColour, &cEdStage::m_nShowShotRange, &cEdStage::m_nShotRangeColor},
};

}  // namespace

// ---- the page frame ----------------------------------------------------------------------

cStageSettingPage::cStageSettingPage(int resId, cDlg* parent, cApp* app)
    : cDlg(resId, parent, kWndSheetPage, app) {}

cStageSettingPage::~cStageSettingPage() { CloseAndUnregister(); }

// The controls must be attached before they are filled, and filled before their enabled state is
// worked out from them. `m_bInit` is set last, so change notifications raised during the setup do
// not trigger UpdateEnables on a half-built page.
void cStageSettingPage::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachPageCtrls();
  UpdateCtrls();
  UpdateEnables();
  AfterInit();
  m_bInit = 1;
}

void cStageSettingPage::OnCommand(WPARAM wp, LPARAM lp) {
  // A page can stop a command here, before the base class, the page's own handler or the sheet
  // sees it.
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  OnPageCommand(wp);
  // A check box or combo may switch other controls on or off, so the enabled states are worked out
  // again after a change.
  if (m_bInit && GetChangedCtrlId(wp)) UpdateEnables();
  RedrawList();
  NotifySheetOfChange(m_hSheet, wp, lp);
}

LRESULT cStageSettingPage::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The base class handles the message first; its result is returned unless one of the cases below
  // answers instead.
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  if (msg == WM_CLOSE) {
    Close(0);
    return 1;
  }
  if (msg == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr && hdr->code == UINT(PSN_SETACTIVE)) {
      // A pending refresh waits until the page is shown, and the flag is cleared so that the
      // controls are refilled once. The enabled states follow on each activation, after the refill
      // they depend on.
      if (m_bRefresh) {
        UpdateCtrls();
        m_bRefresh = 0;
      }
      UpdateEnables();
      // A dialog procedure hands back a notification's result through DWLP_MSGRESULT; 0 accepts
      // the activation, and TRUE says the message was handled.
      SetWindowLongPtrA(wnd, DWLP_MSGRESULT, 0);
      return TRUE;
    }
    if (hdr && OnPageNotify(wnd, hdr)) return TRUE;
  }
  return handled;
}

// ---- "高度な設定" --------------------------------------------------------------------------

cStageAdvancedPage::cStageAdvancedPage(cDlg* parent, cApp* app)
    : cStageSettingPage(kDlgStageAdvanced, parent, app) {
  cEdStage& s = EdStage;
  // The frame rate takes slot 0, followed by four distance fields per vanish area, one for each
  // side. The check boxes below have two single ones in front instead.
  m_vEdit.resize(1 + kVanishAreaCount * 4);
  m_vEdit.At(0).param.Set(kAdvFrameRate, &s.m_nFrameRate, 30, 120, kAdvFrameRateSpin, 1);
  m_vEdit.At(0).param.clampOnLeave = 1;  // a minimum of two digits: typed "6" is not raised
  m_vCheck.resize(2 + kVanishAreaCount * 4);
  m_vCheck.At(0).param.Set(kAdvUseZ, &s.m_nUseZ);
  m_vCheck.At(1).param.Set(kAdvNoDamageOffScreen, &s.m_nNoDamageOffScreen);
  for (int g = 0; g < kVanishAreaCount; ++g) {
    for (int side = 0; side < 4; ++side) {
      // A running number over areas and sides. Area 0, side 3 gives i = 3: check box slot 5, edit
      // slot 4, and control ids 3 above each base. The ids in the dialog resource must therefore
      // be consecutive in this order.
      const int i = g * 4 + side;
      m_vCheck.At(2 + i).param.Set(kAdvVanishCheck + i, &s.m_VanishArea[g].m_nOn[side]);
      m_vEdit.At(1 + i).param.Set(kAdvVanishEdit + i, &s.m_VanishArea[g].m_nDistance[side], 0,
                                  99, kAdvVanishSpin + i, 1);
    }
  }
  m_vCombo.resize(2);
  m_vCombo.At(0).param.Set(kAdvHitLevel, &s.m_nHitLevel, kHitLevelTexts, 1);
  m_vCombo.At(1).param.Set(kAdvShotPrecision, &s.m_nShotPrecision, kShotPrecisionTexts, 0);
}

void cStageAdvancedPage::AttachPageCtrls() {
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vCheck);
}

void cStageAdvancedPage::UpdateEnables() {
  for (int i = 0; i < kVanishAreaCount * 4; ++i) {
    // A distance can be edited only while its check box is ticked; a check box that is not found
    // counts as unticked.
    auto* check = FindCtrl(m_vCheck, kAdvVanishCheck + i);
    EnableCtrl(m_vEdit, kAdvVanishEdit + i, check && check->GetCheck() == BST_CHECKED);
  }
}

// ---- "高度な設定2" -------------------------------------------------------------------------

cStageAdvancedPage2::cStageAdvancedPage2(cDlg* parent, cApp* app)
    : cStageSettingPage(kDlgStageAdvanced2, parent, app) {
  cEdStage& s = EdStage;
  // Row i keeps its width in slot 2i and its height in slot 2i + 1, so row 3 uses slots 6 and 7.
  m_vEdit.resize(kAdv2RowCount * 2);
  m_vStatic.resize(kAdv2RowCount);
  int positions = 0;
  // Only rows with a position own a combo, so they are counted first to size the vector.
  for (const HitRangeRow& r : kHitRangeRows) positions += r.positionCombo ? 1 : 0;
  // The 8 are the four range displays with two combos each. It must grow with kRangeDisplays, or
  // the last loop would run past the end.
  m_vCombo.resize(positions + 8);
  int combo = 0;
  for (int i = 0; i < kAdv2RowCount; ++i) {
    const HitRangeRow& r = kHitRangeRows[i];
    m_vEdit.At(2 * i).param.Set(r.width, &(s.*r.w), 1, r.max, r.widthSpin, 1);
    m_vEdit.At(2 * i + 1).param.Set(r.height, &(s.*r.h), 1, r.max, r.heightSpin, 1);
    m_vStatic.At(i).param.Set(kAdv2FirstLabel + i);
    // Besides skipping rows without a combo, this test keeps their null member pointer from being
    // applied to the stage.
    if (r.positionCombo) {
      m_vCombo.At(combo++).param.Set(r.positionCombo, &(s.*r.position), kHitPositionTexts, 0);
    }
  }
  for (const auto& d : kRangeDisplays) {
    m_vCombo.At(combo++).param.Set(d.show, &(s.*d.showField), kHitDisplayTexts, 0);
    m_vCombo.At(combo++).param.Set(d.colour, &(s.*d.colourField), kDisplayColourTexts, 0);
  }
}

void cStageAdvancedPage2::AttachPageCtrls() {
  AttachCtrls(m_vEdit);
  AttachCtrls(m_vCombo);
  AttachCtrls(m_vStatic);
}

// The default sizes are appended to the label text, so this belongs in the one-time setup. In
// UpdateCtrls, which runs again on a refresh, the text would be added a second time.
void cStageAdvancedPage2::AfterInit() {
  for (int i = 0; i < kAdv2RowCount; ++i) {
    const HitRangeRow& r = kHitRangeRows[i];
    if (auto* label = FindCtrl(m_vStatic, kAdv2FirstLabel + i)) {
      label->AppendText(HitRangeDefaultText(r.defW, r.defH, r.defPosition).c_str());
    }
  }
}

void cStageAdvancedPage2::UpdateEnables() {
  for (const auto& d : kRangeDisplays) {
    // The value 0 means the range is not displayed, so its colour has no use and the combo is
    // disabled. The same happens when the display combo is not found.
    auto* show = FindCtrl(m_vCombo, d.show);
    EnableCtrl(m_vCombo, d.colour, show && show->GetCurValue() != 0);
  }
}
