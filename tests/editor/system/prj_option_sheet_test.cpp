// The project options window under Wine: opening from the stage editor's menu, the general
// page's rules, the inheritance check boxes and combos, OK writing "data\PrjOption.dat" and a
// write that fails.
#include "editor/system/prj_option_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/block/win32/block_sheet.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/datadoc/block_doc.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/project_windows_fixture.h"
#include "editor/stage/palette_wnd.h"
#include "model/prj_option.h"
#include "support/win32/dialog_driver.h"

namespace {

// Fixture for the options window. Tests change the shared record returned by PrjOption(), open the
// sheet through the stage editor's menu command, drive its controls with window messages, and then
// check the record in memory or the file on disk. The sheet is always looked up again through the
// slot in stage_, because closing the window sets that slot to null.
class PrjOptionSheetTest : public ProjectWindowsTest {
 protected:
  // The options are reset before the project is set up, so that values left by an earlier test
  // cannot reach it.
  void SetUp() override {
    PrjOption().SetDefault();
    SetUpProject("prj_option_sheet");
  }
  // The windows go first, then the record returns to its defaults. ApplyToPalettes is needed as
  // well, because new palette entries start from the default records and would otherwise carry a
  // test's values into the next one.
  void TearDown() override {
    ProjectWindowsTest::TearDown();
    PrjOption().SetDefault();
    ApplyToPalettes(PrjOption());
  }

  // Null while the window is closed. The cast is unchecked, so the slot must hold nothing but a
  // cPrjOptionSheet.
  cPrjOptionSheet* Sheet() const {
    return static_cast<cPrjOptionSheet*>(stage_->m_pPrjOptionSheet);
  }
  cPrjOptionSheet* Open() {
    Command(kCmdProjectOptions);
    return Sheet();
  }
  // Needs an open sheet. Index 0 is the general page, any other index the inheritance page.
  // Returns null when the page has no window yet, so callers can assert on the result before using
  // its controls.
  cDlg* ShowPage(int index) {
    Sheet()->SetCurPage(index);
    Pump();
    cDlg* page = index == 0 ? static_cast<cDlg*>(Sheet()->m_pGeneral) : Sheet()->m_pInherit;
    return page && page->m_hWnd ? page : nullptr;
  }
  // BM_CLICK acts like a user's click and returns only after the page has handled it. A click that
  // opens a modal dialog therefore blocks until that dialog ends.
  static void Click(cDlg* page, int item) {
    SendMessageA(GetDlgItem(page->m_hWnd, item), BM_CLICK, 0, 0);
  }
  // Gives 0 for a clear box and 1 for a ticked one, so the result compares directly with a stored
  // inheritance byte.
  static int Check(cDlg* page, int item) {
    return int(SendDlgItemMessageA(page->m_hWnd, item, BM_GETCHECK, 0, 0));
  }
  static bool Enabled(cDlg* page, int item) {
    return IsWindowEnabled(GetDlgItem(page->m_hWnd, item)) != 0;
  }
  // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand. Without it the page
  // would not learn of the new choice.
  static void Choose(cDlg* page, int item, int position) {
    HWND combo = GetDlgItem(page->m_hWnd, item);
    SendMessageA(combo, CB_SETCURSEL, WPARAM(position), 0);
    SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(item, CBN_SELCHANGE), LPARAM(combo));
  }
};

TEST_F(PrjOptionSheetTest, TheMenuCommandOpensTwoPagesAndClosingBringsTheEditorBack) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(WindowText(Sheet()->m_hSheet), "プロジェクトオプション");
  const std::vector<std::string> tabs = {"全般", "継承のデフォルト"};
  EXPECT_EQ(TabTexts(Sheet()->m_hSheet), tabs);
  EXPECT_FALSE(IsWindowVisible(stage_->m_hWnd));
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  EXPECT_EQ(stage_->m_pPrjOptionSheet, nullptr);
  EXPECT_TRUE(StageShownAndEnabled());
  EXPECT_FALSE(Exists("data\\PrjOption.dat"));
}

TEST_F(PrjOptionSheetTest, TheInheritanceBoxesShowAndStoreTheNineVectors) {
  cEdPrjOption& o = PrjOption();
  // The default of this byte is 1. Storing 0 makes the box open clear, so that the single click
  // further down has a visible effect.
  o.m_bbStageToStageInherit[kPrjKindChara].At(36) = 0;
  o.m_bbStageInherit[kPrjKindBlock].At(10) = 1;
  ASSERT_NE(Open(), nullptr);
  cDlg* page = ShowPage(1);
  ASSERT_NE(page, nullptr);
  // Every box shows its byte: k runs over the vectors end to end.
  int k = 0;
  for (int kind = 0; kind < kPrjKindCount; ++kind) {
    // The order of this list must match InheritCheckIds: for each kind the stage vector, then the
    // common one, then stage-to-stage.
    for (const cVector<int8_t>* v : {&o.m_bbStageInherit[kind], &o.m_bbCommonInherit[kind],
                                     &o.m_bbStageToStageInherit[kind]}) {
      for (int row = 0; row < PrjInheritLength(kind); ++row, ++k) {
        ASSERT_NE(GetDlgItem(page->m_hWnd, InheritCheckIds[k]), nullptr) << InheritCheckIds[k];
        EXPECT_EQ(Check(page, InheritCheckIds[k]), v->At(row)) << InheritCheckIds[k];
      }
    }
  }
  // The walk must use up the whole id table, and the entry after the last id is the -1 that ends
  // it.
  EXPECT_EQ(k, kInheritCheckCount);
  EXPECT_EQ(InheritCheckIds[k], -1);
  char label[64] = "";
  GetDlgItemTextA(page->m_hWnd, 1377, label, sizeof label);
  EXPECT_STREQ(label, "行動");

  Click(page, 1377);  // character stage-to-stage, row 36
  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(stage_->m_pPrjOptionSheet, nullptr);
  // A separate record is loaded, so the checks see what reached the file and not what is in
  // memory.
  cEdPrjOption read;
  ASSERT_EQ(read.LoadFile("data\\PrjOption.dat"), 1);
  EXPECT_EQ(read.m_bbStageToStageInherit[kPrjKindChara].At(36), 1);
  EXPECT_EQ(read.m_bbStageInherit[kPrjKindBlock].At(10), 1);
  cEdPrjOption defaults;
  // The click on row 36 must leave rows 0 to 35 of the same vector at their defaults.
  for (int row = 0; row < 36; ++row) {
    EXPECT_EQ(read.m_bbStageToStageInherit[kPrjKindChara].At(row),
              defaults.m_bbStageToStageInherit[kPrjKindChara].At(row))
        << row;
  }
}

TEST_F(PrjOptionSheetTest, StageToStageCombosStoreZeroOrTwo) {
  ASSERT_NE(Open(), nullptr);
  cDlg* page = ShowPage(1);
  ASSERT_NE(page, nullptr);
  for (int kind = 0; kind < kPrjKindCount; ++kind) {
    // Going 1, 0, 1 covers both directions of change. Apply writes the file each time and leaves
    // the sheet open for the next round.
    for (int position : {1, 0, 1}) {
      Choose(page, kInheritComboIds[kind][2], position);
      Choose(page, kInheritComboIds[kind][0], position);
      Press(Sheet()->m_hSheet, PSBTN_APPLYNOW);
      cEdPrjOption read;
      ASSERT_EQ(read.LoadFile("data\\PrjOption.dat"), 1);
      // The same position means different values in the two combos: position 1 stores kLinkStage
      // in the stage-to-stage column but kLinkCommon in the stage column. Position 0 stores
      // kLinkNone in both.
      EXPECT_EQ(read.m_nStageToStageLink[kind], position ? kLinkStage : kLinkNone) << kind;
      EXPECT_EQ(read.m_nStageLink[kind], position ? kLinkCommon : kLinkNone) << kind;
    }
  }
  // A stored 2 shows as "ステージパレット".
  PrjOption().m_nStageToStageLink[kPrjKindItem] = kLinkStage;
  // The value was set behind the open window, so the sheet is closed and opened again to make the
  // page read it.
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  ASSERT_NE(Open(), nullptr);
  page = ShowPage(1);
  ASSERT_NE(page, nullptr);
  // The list position is 1 although the stored value is 2, so the two must not be taken for each
  // other.
  EXPECT_EQ(SendDlgItemMessageA(page->m_hWnd, 1254, CB_GETCURSEL, 0, 0), 1);
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
}

TEST_F(PrjOptionSheetTest, GeneralPageRulesAndStoredValues) {
  PrjOption().m_nAutoDetectGame = 1;
  PrjOption().m_nBackupAtStart = 0;
  PrjOption().m_strGamePath = "game.exe";
  ASSERT_NE(Open(), nullptr);
  cDlg* page = ShowPage(0);
  ASSERT_NE(page, nullptr);
  // Automatic detection locks the path, and backup switched off locks the interval and its spin
  // control. The two clicks below reverse both states.
  EXPECT_FALSE(Enabled(page, kPrjGamePath));
  EXPECT_FALSE(Enabled(page, kPrjBackupInterval));
  EXPECT_FALSE(Enabled(page, kPrjBackupSpin));
  Click(page, kPrjAutoDetect);
  Click(page, kPrjBackupAtStart);
  EXPECT_TRUE(Enabled(page, kPrjGamePath));
  EXPECT_TRUE(Enabled(page, kPrjBackupInterval));
  EXPECT_TRUE(Enabled(page, kPrjBackupSpin));
  HWND edit = GetDlgItem(page->m_hWnd, kPrjBackupInterval);
  // One above the limit: 1000 is entered and 999 is read back from the file.
  SetWindowTextA(edit, "1000");
  SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(kPrjBackupInterval, EN_UPDATE), LPARAM(edit));
  Choose(page, kPrjOldStagePolicy, 2);
  EXPECT_EQ(SendDlgItemMessageA(page->m_hWnd, kPrjOldStagePolicy, CB_GETCOUNT, 0, 0), 3);
  Press(Sheet()->m_hSheet, PSBTN_OK);
  cEdPrjOption read;
  ASSERT_EQ(read.LoadFile("data\\PrjOption.dat"), 1);
  EXPECT_EQ(read.m_nAutoDetectGame, 0);
  EXPECT_EQ(read.m_nBackupAtStart, 1);
  EXPECT_EQ(read.m_nBackupInterval, 999);
  EXPECT_EQ(read.m_nOldStagePolicy, kOldStageDelete);
  EXPECT_EQ(read.m_strGamePath, "game.exe");
}

TEST_F(PrjOptionSheetTest, AProgramChosenWithBrowseStaysInMemoryAfterCancel) {
  ASSERT_TRUE(CreateDirectoryA("tools", nullptr));
  ASSERT_TRUE(WriteTestFile("tools\\game.exe", "MZ"));
  char here[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, here);
  const std::string chosen = std::string(here) + "\\tools\\game.exe";
  PrjOption().m_nAutoDetectGame = 0;
  ASSERT_NE(Open(), nullptr);
  cDlg* page = ShowPage(0);
  ASSERT_NE(page, nullptr);
  {
    // The driver must be ready before the click, which does not return until the chooser has
    // closed.
    cDialogDriver driver;
    driver.Then([&](HWND dlg) {
      char title[128] = "";
      GetWindowTextA(dlg, title, sizeof title);
      EXPECT_STREQ(title, "ゲームプログラムの選択");
      // The file name box of the open dialog (explorer and old style).
      for (int box : {1148, 1152}) SetDlgItemTextA(dlg, box, chosen.c_str());
      SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    Click(page, kPrjBrowse);
    EXPECT_EQ(driver.Unexpected(), 0);
  }
  char shown[MAX_PATH] = "";
  GetDlgItemTextA(page->m_hWnd, kPrjGamePath, shown, sizeof shown);
  EXPECT_STREQ(shown, ".\\tools\\game.exe");
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  // Browse stores the path in the shared record at once, in its relative form. Cancel does not
  // take it back, but no file is written.
  EXPECT_EQ(PrjOption().m_strGamePath, ".\\tools\\game.exe");
  EXPECT_FALSE(Exists("data\\PrjOption.dat"));
}

TEST_F(PrjOptionSheetTest, BrowseEnablesApplyUnlessTheChosenFileCannotBeMadeRelative) {
  // A cancelled chooser ends the click as any other command of the page: Apply becomes
  // available. A file on another drive is not taken and the command ends without notice.
  const struct Case {
    const char* name;
    const char* file;  // typed into the chooser; null cancels it
    bool applyEnabled;
  } cases[] = {{"cancelled", nullptr, true}, {"other drive", "C:\\windows\\notepad.exe", false}};
  for (const Case& c : cases) {
    ASSERT_NE(Open(), nullptr) << c.name;
    cDlg* page = ShowPage(0);
    ASSERT_NE(page, nullptr) << c.name;
    // 0x3021 is the id of the property sheet's own Apply button.
    HWND apply = GetDlgItem(Sheet()->m_hSheet, 0x3021);
    ASSERT_FALSE(IsWindowEnabled(apply)) << c.name;
    {
      cDialogDriver driver;
      driver.Then([&](HWND dlg) {
        if (c.file) {
          for (int box : {1148, 1152}) SetDlgItemTextA(dlg, box, c.file);
          SendMessageA(dlg, WM_COMMAND, IDOK, 0);
        } else {
          SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        }
      });
      Click(page, kPrjBrowse);
      EXPECT_EQ(driver.Unexpected(), 0) << c.name;
    }
    EXPECT_EQ(IsWindowEnabled(apply) != 0, c.applyEnabled) << c.name;
    EXPECT_EQ(PrjOption().m_strGamePath, "") << c.name;
    // Closing the sheet gives the next case a new one, whose Apply button starts disabled.
    Press(Sheet()->m_hSheet, PSBTN_CANCEL);
    ASSERT_EQ(stage_->m_pPrjOptionSheet, nullptr) << c.name;
  }
}

TEST_F(PrjOptionSheetTest, DefaultRecordButtonsOpenTheDataWindowsOnTheDefaults) {
  ASSERT_NE(Open(), nullptr);
  cDlg* page = ShowPage(0);
  ASSERT_NE(page, nullptr);
  Click(page, kPrjDefBlockButton);
  Pump();
  ASSERT_NE(g_pBlockSheetSlot, nullptr);
  EXPECT_EQ(BlockDoc.m_nSource, kSrcDefault);
  // The data window works on the option record's own default block, as the equal addresses show.
  EXPECT_EQ(BlockDoc.m_pTarget, &PrjOption().m_DefBlock);
  Click(page, kPrjDefCharaButton);
  Pump();
  ASSERT_NE(g_pCharaSheetSlot, nullptr);
  EXPECT_EQ(CharaDoc.m_nSource, kSrcDefault);
  EXPECT_EQ(CharaDoc.m_pTarget, &PrjOption().m_DefChara);
  // Closing the options window takes the data windows it opened with it.
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  EXPECT_EQ(stage_->m_pPrjOptionSheet, nullptr);
  EXPECT_EQ(g_pBlockSheetSlot, nullptr);
  EXPECT_EQ(g_pCharaSheetSlot, nullptr);
  EXPECT_TRUE(StageShownAndEnabled());
}

TEST_F(PrjOptionSheetTest, ADefaultBlockEditedInItsWindowIsWhereNewEntriesStart) {
  ASSERT_NE(Open(), nullptr);
  cDlg* page = ShowPage(0);
  ASSERT_NE(page, nullptr);
  Click(page, kPrjDefBlockButton);
  Pump();
  auto* sheet = static_cast<cBlockDataSheet*>(g_pBlockSheetSlot);
  ASSERT_NE(sheet, nullptr);
  HWND graphic = GetDlgItem(sheet->m_pPage->m_hWnd, kBlkGraphic);
  // Selecting everything first makes the typed digits replace the old number instead of joining
  // it.
  SendMessageA(graphic, EM_SETSEL, 0, -1);
  for (char ch : std::string("12")) SendMessageA(graphic, WM_CHAR, WPARAM(ch), 1);
  Press(sheet->m_hSheet, PSBTN_OK);
  ASSERT_EQ(g_pBlockSheetSlot, nullptr);
  EXPECT_EQ(PrjOption().m_DefBlock.m_sGraphic, 12);
  // The options window's Cancel leaves the default record as its window applied it.
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  ASSERT_EQ(stage_->m_pPrjOptionSheet, nullptr);
  // A new palette entry starts from it at once, without a restart.
  cPaletteWnd* common = stage_->Palette(cStageWnd::kCommonBlockPal);
  const size_t before = CommonPalette.m_vBlock.size();
  SendMessageA(common->m_hWnd, WM_COMMAND, kCmdEntryAppendNew, 0);
  ASSERT_EQ(CommonPalette.m_vBlock.size(), before + 1);
  EXPECT_EQ(CommonPalette.m_vBlock.At(int(before)).m_sGraphic, 12);
}

TEST_F(PrjOptionSheetTest, ClosingTheStageEditorTakesTheOpenWindowWithIt) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_NE(ShowPage(1), nullptr);
  // The handle is saved now because Sheet() reads through stage_, which is deleted next.
  HWND sheet = Sheet()->m_hSheet;
  delete stage_;
  stage_ = nullptr;
  Pump();
  EXPECT_FALSE(IsWindow(sheet));
}

// A folder in the place of the file makes the write fail (the read-only attribute does not
// stop a replacing write under Wine run by the superuser).
TEST_F(PrjOptionSheetTest, AFailedWriteIsReportedAndKeepsTheSheetOpen) {
  ASSERT_TRUE(CreateDirectoryA("data\\PrjOption.dat", nullptr));
  ASSERT_NE(Open(), nullptr);
  cDlg* page = ShowPage(1);
  ASSERT_NE(page, nullptr);
  Click(page, 1377);
  Press(Sheet()->m_hSheet, PSBTN_OK);
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "data\\PrjOption.dat の保存に失敗しました！");
  ASSERT_NE(Sheet(), nullptr);
  // A property sheet answers this message with null once it has been dismissed, so a non-null page
  // shows that OK did not end it.
  EXPECT_NE(SendMessageA(Sheet()->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);

  // With the folder gone, a second OK succeeds. The earlier click was kept through the failure, so
  // the file holds 0 for row 36.
  ASSERT_TRUE(RemoveDirectoryA("data\\PrjOption.dat"));
  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(stage_->m_pPrjOptionSheet, nullptr);
  cEdPrjOption read;
  ASSERT_EQ(read.LoadFile("data\\PrjOption.dat"), 1);
  EXPECT_EQ(read.m_bbStageToStageInherit[kPrjKindChara].At(36), 0);  // default 1, unticked
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

}  // namespace
