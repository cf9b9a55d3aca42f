// The Apply button of every property sheet the stage editor opens, under Wine: opened as the
// user opens it (menu command or the parameter pen) and each page visited, Apply stays
// disabled; typing into one field enables it.
#include <gtest/gtest.h>

#include <windows.h>
#include <prsht.h>

#include <functional>
#include <string>

#include "editor/block/win32/block_sheet.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/item/win32/item_sheet.h"
#include "editor/project_windows_fixture.h"
#include "editor/stage/stage_setting_sheet.h"
#include "editor/system/prj_option_sheet.h"
#include "model/command_kinds.h"

namespace {

constexpr int kApplyButton = 0x3021;

class SheetApplyTest : public ProjectWindowsTest {
 protected:
  void SetUp() override {
    SetUpProject("sheet_apply");
    BuildScrollStateTable();
    InstallEditorCondWording();
    // An open stage with a character, a block and an item placed at (3, 2).
    StageDoc.m_bStageOpen = 1;
    ASSERT_EQ(EdStage.SetSize(20, 15, 0, 0), 1);
    cEdChara chara;
    chara.SetDefault();
    chara.m_sGraphic = 3;
    chara.m_cOperator = 1;
    EdStage.m_vChara[EdStage.CellIndex(3, 2)] = chara;
    cEdBlock block;
    block.m_sGraphic = 1;
    EdStage.m_vBlock[EdStage.CellIndex(3, 2)] = block;
    cEdItem item;
    item.m_sGraphic = 1;
    EdStage.m_vItem[EdStage.CellIndex(3, 2)] = item;
  }
  void TearDown() override {
    for (cPropSheet** slot : {&g_pCharaSheetSlot, &g_pBlockSheetSlot, &g_pItemSheetSlot}) {
      delete *slot;
      *slot = nullptr;
    }
    ProjectWindowsTest::TearDown();
  }

  // The parameter pen's click on the record placed at (3, 2) of a layer.
  void ClickPlaced(int layer) {
    StageDoc.m_nPen = kPenParam;
    StageDoc.m_nLayer = layer;
    const LPARAM at =
        MAKELPARAM(stage_->m_rcView.x + 3 * 32 + 5, stage_->m_rcView.y + 2 * 32 + 5);
    SendMessageA(stage_->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(stage_->m_hWnd, WM_LBUTTONUP, 0, at);
  }

  static bool ApplyEnabled(cPropSheet* sheet) {
    return IsWindowEnabled(GetDlgItem(sheet->m_hSheet, kApplyButton)) != 0;
  }
};

struct SheetCase {
  const char* name;
  std::function<cPropSheet*()> open;
  int changePage, changeEdit;  // the field typed into
};

TEST_F(SheetApplyTest, ApplyIsEnabledOnlyByAChange) {
  auto command = [this](int id, cPropSheet* cStageWnd::*slot) {
    return [this, id, slot] {
      Command(id);
      return stage_->*slot;
    };
  };
  auto placed = [this](int layer, cPropSheet** slot) {
    return [this, layer, slot] {
      ClickPlaced(layer);
      return *slot;
    };
  };
  const SheetCase cases[] = {
      {"system settings", command(kCmdSystem, &cStageWnd::m_pSysDataSheet), 0, 1317},
      {"project options", command(kCmdProjectOptions, &cStageWnd::m_pPrjOptionSheet), 0,
       kPrjBackupInterval},
      {"stage settings",
       [this] {
         Command(kCmdStageSettings);
         return g_pStageSettingsSheet;
       },
       0, kBasicName},
      {"character data", placed(kLayerChara, &g_pCharaSheetSlot), 0, 1002},
      {"block data", placed(kLayerBlock, &g_pBlockSheetSlot), 0, 1002},
      {"item data", placed(kLayerItem, &g_pItemSheetSlot), 0, 1002},
  };
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(c.name);
    cPropSheet* sheet = c.open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->m_hSheet, nullptr);
    ASSERT_TRUE(IsWindowVisible(sheet->m_hSheet));
    Pump();
    EXPECT_FALSE(ApplyEnabled(sheet)) << "as the sheet opened";
    const int pages = int(sheet->m_Pages.size());
    // Every page in turn, as a click on its tab shows it, then the first again.
    for (int i = 0; i <= pages; ++i) {
      SendMessageA(sheet->m_hSheet, PSM_SETCURSEL, WPARAM(i % pages), 0);
      Pump();
      EXPECT_FALSE(ApplyEnabled(sheet)) << "after showing page " << i % pages + 1;
    }
    SendMessageA(sheet->m_hSheet, PSM_SETCURSEL, WPARAM(c.changePage), 0);
    Pump();
    HWND page =
        reinterpret_cast<HWND>(SendMessageA(sheet->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND edit = GetDlgItem(page, c.changeEdit);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CHAR, '7', 1);
    Pump();
    EXPECT_TRUE(ApplyEnabled(sheet)) << "after typing into item " << c.changeEdit;
    SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    Pump();
    TakeRecordedMessageBoxes();
  }
  EXPECT_EQ(g_bFatal, 0);
}

}  // namespace
