// Pages "4", "5" and "7" to "10" of the system settings sheet under Wine, driven through the
// sheet (PSM_SETCURSEL, control messages, PSM_PRESSBUTTON), and the option explanation dialog.
#include <gtest/gtest.h>

#include <string>

#include "editor/project_windows_fixture.h"
#include "editor/system/sys_compat_pages.h"
#include "editor/system/sys_data_sheet.h"
#include "editor/system/sys_menu_pages.h"
#include "model/system_data.h"
#include "support/win32/dialog_driver.h"

namespace {

constexpr int kPage4 = 3, kPage5 = 4, kPage9 = 8;

class SysOwnPagesTest : public ProjectWindowsTest {
 protected:
  void SetUp() override { SetUpProject("sys_own_pages"); }

  cSysDataSheet* Sheet() const { return static_cast<cSysDataSheet*>(stage_->m_pSysDataSheet); }
  // Opens the sheet on page `index`; null when it did not open.
  cSysPage* OpenOn(int index) {
    Command(kCmdSystem);
    if (!Sheet()) return nullptr;
    Sheet()->SetCurPage(index);
    Pump();
    cSysPage* page = Sheet()->Page(index);
    return page && page->m_hWnd ? page : nullptr;
  }
  static void Click(cDlg* page, int item) {
    SendMessageA(GetDlgItem(page->m_hWnd, item), BM_CLICK, 0, 0);
  }
  static void Type(cDlg* page, int item, const char* text) {
    HWND edit = GetDlgItem(page->m_hWnd, item);
    SetWindowTextA(edit, text);
    SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(item, EN_UPDATE), LPARAM(edit));
  }
  static std::string Text(HWND dlg, int item) {
    char text[2048] = "";
    GetDlgItemTextA(dlg, item, text, sizeof text);
    return text;
  }
  static bool Enabled(cDlg* page, int item) {
    return IsWindowEnabled(GetDlgItem(page->m_hWnd, item)) != 0;
  }
};

TEST_F(SysOwnPagesTest, ASwitchTickedOnPageNineChangesOnlyThatField) {
  // A record with other switches and fields set, on disk as the sheet will write it.
  g_SysData.CompatSwitch(1) = 1;
  g_SysData.CompatSwitch(33) = 1;
  g_SysData.CompatSwitch(50) = 1;
  g_SysData.m_strGameTitle = "Kept";
  g_SysData.CompatSwitch(38) = 1;
  ASSERT_EQ(g_SysData.SaveFile("expected.dat"), 1);
  g_SysData.CompatSwitch(38) = 0;
  ASSERT_EQ(g_SysData.SaveFile("data\\System.dat"), 1);

  cSysPage* page = OpenOn(kPage9);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(SendDlgItemMessageA(page->m_hWnd, 1495, BM_GETCHECK, 0, 0), BST_CHECKED);  // 33
  EXPECT_EQ(SendDlgItemMessageA(page->m_hWnd, 1500, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  Click(page, 1500);  // switch 38
  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(stage_->m_pSysDataSheet, nullptr);
  EXPECT_EQ(ReadTestFile("data\\System.dat"), ReadTestFile("expected.dat"));
  cEdSysData read;
  ASSERT_EQ(read.LoadFile("data\\System.dat"), 1);
  for (int no = 1; no <= kCompatSwitchCount; ++no) {
    EXPECT_EQ(read.CompatSwitch(no), no == 1 || no == 33 || no == 38 || no == 50) << no;
  }
}

TEST_F(SysOwnPagesTest, TheFourPagesBindTheFiftySwitchesInNumberOrder) {
  int next = 1;
  for (int number = 7; number <= 10; ++number) {
    int count = 0;
    const SysCompatBox* boxes = SysCompatBoxes(number, &count);
    ASSERT_NE(boxes, nullptr);
    for (int i = 0; i < count; ++i) EXPECT_EQ(boxes[i].sw, next++) << number;
  }
  EXPECT_EQ(next, kCompatSwitchCount + 1);
  // Each box of each page exists in its dialog and shows its switch.
  for (int no = 1; no <= kCompatSwitchCount; ++no) g_SysData.CompatSwitch(no) = no % 2;
  Command(kCmdSystem);
  ASSERT_NE(Sheet(), nullptr);
  for (int number = 7; number <= 10; ++number) {
    Sheet()->SetCurPage(number - 1);
    Pump();
    cSysPage* page = Sheet()->Page(number - 1);
    ASSERT_NE(page->m_hWnd, nullptr);
    int count = 0;
    const SysCompatBox* boxes = SysCompatBoxes(number, &count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(SendDlgItemMessageA(page->m_hWnd, boxes[i].id, BM_GETCHECK, 0, 0),
                boxes[i].sw % 2)
          << number << " " << boxes[i].id;
    }
  }
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
}

TEST_F(SysOwnPagesTest, DigitEditsClampWhenStored) {
  cSysPage* page = OpenOn(kPage4);
  ASSERT_NE(page, nullptr);
  const struct {
    int item;
    const char* typed;
    int status, digits;
  } cases[] = {
      {1360, "10", 0, 9}, {1360, "0", 0, 1}, {1360, "5", 0, 5},
      {1363, "12", 1, 9}, {1372, "3", 4, 2}, {1372, "1", 4, 1},
  };
  for (const auto& c : cases) {
    Type(page, c.item, c.typed);
    Press(Sheet()->m_hSheet, PSBTN_APPLYNOW);
    EXPECT_EQ(g_SysData.m_vStatusItem.At(c.status).m_nDigits, c.digits)
        << c.item << " " << c.typed;
  }
  Type(page, 1392, "1234567");
  HWND unit = GetDlgItem(page->m_hWnd, 1464);
  SendMessageA(unit, CB_SETCURSEL, 1, 0);
  SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(1464, CBN_SELCHANGE), LPARAM(unit));
  Press(Sheet()->m_hSheet, PSBTN_APPLYNOW);
  EXPECT_EQ(g_SysData.m_vStatusItem.At(2).m_nColorLimit, 999999);
  EXPECT_EQ(g_SysData.m_vStatusItem.At(3).m_nColorLimitUnit, 1);  // "％"
  EXPECT_EQ(g_SysData.m_vStatusItem.At(2).m_nColorLimitUnit, 0);
  cEdSysData read;
  ASSERT_EQ(read.LoadFile("data\\System.dat"), 1);
  EXPECT_EQ(read.m_vStatusItem.At(4).m_nDigits, 1);
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
}

TEST_F(SysOwnPagesTest, PageFourEnablingFollowsTheCheckBoxes) {
  cSysPage* page = OpenOn(kPage4);
  ASSERT_NE(page, nullptr);
  // New record: everything shown, symbols on, so the label edits are off.
  EXPECT_TRUE(Enabled(page, 1359));
  EXPECT_FALSE(Enabled(page, 1002));
  EXPECT_TRUE(Enabled(page, 1360));
  Click(page, 1359);  // symbol off: the label can be typed
  EXPECT_TRUE(Enabled(page, 1002));
  Click(page, 1358);  // world score hidden
  EXPECT_FALSE(Enabled(page, 1359));
  EXPECT_FALSE(Enabled(page, 1002));
  EXPECT_FALSE(Enabled(page, 1360));
  EXPECT_FALSE(Enabled(page, 1373));  // its spin
  Click(page, 1359);  // symbol on again while hidden, then shown again
  Click(page, 1358);
  EXPECT_TRUE(Enabled(page, 1359));
  EXPECT_FALSE(Enabled(page, 1002));
  // HP: no digit edit; its colour limit is always enabled.
  Click(page, 1364);
  EXPECT_FALSE(Enabled(page, 1365));
  EXPECT_FALSE(Enabled(page, 1004));
  EXPECT_TRUE(Enabled(page, 1392));
  EXPECT_TRUE(Enabled(page, 1463));
  // Menu entries and the ranking kinds.
  Click(page, 1374);
  EXPECT_FALSE(Enabled(page, 1007));
  Click(page, 1388);
  for (int id : {1024, 1025, 1026, 1027}) EXPECT_FALSE(Enabled(page, id)) << id;
  for (int id : {1028, 1033, 1021}) EXPECT_EQ(Enabled(page, id), id != 1021) << id;
  Click(page, 1396);
  EXPECT_FALSE(Enabled(page, kSysMenuEditHelp));
  Click(page, 1396);
  EXPECT_TRUE(Enabled(page, kSysMenuEditHelp));
  // The unit combo offers two blanks and "％".
  EXPECT_EQ(SendDlgItemMessageA(page->m_hWnd, 1463, CB_GETCOUNT, 0, 0), 2);
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
}

TEST_F(SysOwnPagesTest, MenuTextsAndTermsAreStoredWithinTheirLimits) {
  cSysPage* page = OpenOn(kPage4);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(page->m_hWnd, 1007), "はじめから");
  Type(page, 1007, "START");
  Type(page, 1017, "abcdefghijklmnopqrs");  // option entries hold 19
  Click(page, 1383);  // "しゅうりょう" off
  Sheet()->SetCurPage(kPage5);
  Pump();
  cSysPage* terms = Sheet()->Page(kPage5);
  ASSERT_NE(terms->m_hWnd, nullptr);
  EXPECT_EQ(Text(terms->m_hWnd, 1375), "ワールド");
  // A text past the limit is refused and the box keeps what it held; one at the limit is
  // taken.
  Type(terms, 1375, "ABCDEFGHI");  // 8 characters
  EXPECT_EQ(Text(terms->m_hWnd, 1375), "ワールド");
  Type(terms, 1376, "ABCDEFGH");
  Type(terms, 1391, "012345678901234567890123456789");  // 30 characters
  Type(page, 1018, "abcdefghijklmnopqrst");
  EXPECT_EQ(Text(page->m_hWnd, 1018), "ゲームパッド");
  Press(Sheet()->m_hSheet, PSBTN_OK);
  cEdSysData read;
  ASSERT_EQ(read.LoadFile("data\\System.dat"), 1);
  EXPECT_EQ(read.m_vTitleMenu.At(0).m_strText, "START");
  EXPECT_EQ(read.m_vTitleMenu.At(6).m_bEnable, 0);
  EXPECT_EQ(read.m_vOptionMenu.At(0).m_strText, "abcdefghijklmnopqrs");
  EXPECT_EQ(read.m_vOptionMenu.At(1).m_strText, "ゲームパッド");
  EXPECT_EQ(read.m_vstrTerm.At(0), "ワールド");
  EXPECT_EQ(read.m_vstrTerm.At(1), "ABCDEFGH");
  EXPECT_EQ(read.m_vstrTerm.At(16), "012345678901234567890123456789");
}

// Runs dialog 287 from page "4" with the action; the text its edit showed on opening.
std::string RunHelpDialog(cDlg* page, std::function<void(HWND)> action) {
  std::string shown;
  cDialogDriver driver;
  driver.Then([&](HWND dlg) {
    char text[2048] = "";
    GetDlgItemTextA(dlg, kOptionHelpEdit, text, sizeof text);
    shown = text;
    action(dlg);
  });
  SendMessageA(GetDlgItem(page->m_hWnd, kSysMenuEditHelp), BM_CLICK, 0, 0);
  EXPECT_EQ(driver.Unexpected(), 0);
  EXPECT_EQ(driver.Seen().size(), 1u);
  return shown;
}

TEST_F(SysOwnPagesTest, TheExplanationDialogEditsAPageCopyStoredOnlyWithTheSheet) {
  g_SysData.m_strOptionHelp = "old";
  cSysPage* page = OpenOn(kPage4);
  ASSERT_NE(page, nullptr);
  auto pressDefaultThen = [](int button) {
    return [button](HWND dlg) {
      SendMessageA(dlg, WM_COMMAND, kOptionHelpDefault, 0);
      SendMessageA(dlg, WM_COMMAND, button, 0);
    };
  };
  // Restore then Cancel: nothing changes anywhere.
  EXPECT_EQ(RunHelpDialog(page, pressDefaultThen(kOptionHelpCancel)), "old");
  EXPECT_EQ(g_SysData.m_strOptionHelp, "old");
  // Restore then OK: the page holds the default text, the record not yet.
  EXPECT_EQ(RunHelpDialog(page, pressDefaultThen(kOptionHelpOk)), "old");
  EXPECT_EQ(g_SysData.m_strOptionHelp, "old");
  EXPECT_EQ(RunHelpDialog(page, [](HWND dlg) { SendMessageA(dlg, WM_COMMAND, 1001, 0); }),
            cEdSysData::DefaultOptionHelp());
  // The sheet's Cancel drops it.
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  EXPECT_EQ(g_SysData.m_strOptionHelp, "old");
  EXPECT_FALSE(Exists("data\\System.dat"));

  // Typed text and OK, then the sheet's OK: stored and written.
  page = OpenOn(kPage4);
  ASSERT_NE(page, nullptr);
  RunHelpDialog(page, [](HWND dlg) {
    HWND edit = GetDlgItem(dlg, kOptionHelpEdit);
    SetWindowTextA(edit, "line one\r\nline two");
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kOptionHelpEdit, EN_UPDATE), LPARAM(edit));
    SendMessageA(dlg, WM_COMMAND, kOptionHelpOk, 0);
  });
  EXPECT_EQ(g_SysData.m_strOptionHelp, "old");
  // A line of 39 characters wraps after 38; a thirteenth line is refused.
  std::string thirteen;
  for (int i = 0; i < 13; ++i) thirteen += i ? "\r\nx" : "x";
  const struct {
    std::string typed, shown;
  } limits[] = {
      {std::string(39, 'x'), std::string(38, 'x') + "\r\nx"},
      {thirteen, "line one\r\nline two"},
  };
  for (const auto& c : limits) {
    std::string after;
    RunHelpDialog(page, [&](HWND dlg) {
      HWND edit = GetDlgItem(dlg, kOptionHelpEdit);
      SetWindowTextA(edit, c.typed.c_str());
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kOptionHelpEdit, EN_UPDATE), LPARAM(edit));
      char text[2048] = "";
      GetWindowTextA(edit, text, sizeof text);
      after = text;
      SendMessageA(dlg, WM_COMMAND, kOptionHelpCancel, 0);
    });
    EXPECT_EQ(after, c.shown);
  }
  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(g_SysData.m_strOptionHelp, "line one\r\nline two");
  cEdSysData read;
  ASSERT_EQ(read.LoadFile("data\\System.dat"), 1);
  EXPECT_EQ(read.m_strOptionHelp, "line one\r\nline two");
}

TEST_F(SysOwnPagesTest, OkWithoutShowingThesePagesKeepsTheirFields) {
  g_SysData.m_vTitleMenu.At(2).m_strText = "kept";
  g_SysData.m_vstrTerm.At(3) = "kept term";
  g_SysData.CompatSwitch(49) = 1;
  g_SysData.m_strOptionHelp = "kept help";
  Command(kCmdSystem);
  ASSERT_NE(Sheet(), nullptr);
  Press(Sheet()->m_hSheet, PSBTN_OK);
  cEdSysData read;
  ASSERT_EQ(read.LoadFile("data\\System.dat"), 1);
  EXPECT_EQ(read.m_vTitleMenu.At(2).m_strText, "kept");
  EXPECT_EQ(read.m_vstrTerm.At(3), "kept term");
  EXPECT_EQ(read.CompatSwitch(49), 1);
  EXPECT_EQ(read.m_strOptionHelp, "kept help");
}

}  // namespace
