// The application object: accelerators, retiring closed property sheets, template scaling.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/msgbox_layer.h"
#include "foundation/win32/prop_sheet.h"
#include "test_dialog.h"

namespace {

// Drives a cApp with real dialogs and property sheets, handing messages straight to
// PreTranslateMessage instead of running a loop, so that each return value and its effect can be
// checked. That one call translates accelerators and also retires closed sheets. The template
// scale and the recorded message boxes outlive a single test, which is why the fixture resets them
// before each one. The app is a fixture member and so outlives the dialogs that tests create as
// locals.
class AppTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDlgScrollIds(IDC_TEST_HBAR, IDC_TEST_VBAR);
    TakeRecordedMessageBoxes();
    cPropSheet::SetScale(1.0, 1.0);
  }
  void TearDown() override {
    cPropSheet::SetScale(1.0, 1.0);
    UnhookKeyboard();
  }
  // A key-down message for `wnd` as the message loop would see it.
  static MSG Key(HWND wnd, WPARAM vk) {
    MSG m{};
    m.hwnd = wnd;
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    m.lParam = 1;
    return m;
  }
  cApp app;
};

TEST_F(AppTest, AcceleratorAppliesToActiveWindowOrItsFocusedTarget) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  SetActiveWindow(dlg.m_hWnd);
  ASSERT_EQ(GetActiveWindow(), dlg.m_hWnd);
  HWND edit = GetDlgItem(dlg.m_hWnd, IDC_TEST_EDIT);
  HWND list = GetDlgItem(dlg.m_hWnd, IDC_TEST_LIST);

  // Target: the window itself.
  EXPECT_EQ(dlg.AddAccelerator(dlg.m_hWnd, IDA_TEST), 1);
  SetFocus(list);
  MSG f5 = Key(list, VK_F5);
  EXPECT_EQ(app.PreTranslateMessage(&f5), 1);
  EXPECT_EQ(dlg.CountCommand(IDM_TEST_ACCEL), 1);
  MSG f6 = Key(list, VK_F6);
  app.PreTranslateMessage(&f6);  // may be taken as a dialog message, but is no accelerator
  EXPECT_EQ(dlg.CountCommand(IDM_TEST_ACCEL), 1);

  // Target: a child control; applies only while it has the focus.
  dlg.m_Accels.clear();
  dlg.AddAccelerator(edit, IDA_TEST);
  f5 = Key(list, VK_F5);
  app.PreTranslateMessage(&f5);
  EXPECT_EQ(dlg.CountCommand(IDM_TEST_ACCEL), 1);
  SetFocus(edit);
  f5 = Key(edit, VK_F5);
  EXPECT_EQ(app.PreTranslateMessage(&f5), 1);
  EXPECT_EQ(dlg.CountCommand(IDM_TEST_ACCEL), 2);

  // An inactive window translates nothing.
  cTestDlg other(&app, 0, IDD_TEST_SECOND);
  other.CreateModeless(0, false);
  SetActiveWindow(other.m_hWnd);
  // The message still names the edit control that is the accelerator's target, but its dialog is
  // no longer the active window, so the count stays at 2.
  f5 = Key(edit, VK_F5);
  app.PreTranslateMessage(&f5);
  EXPECT_EQ(dlg.CountCommand(IDM_TEST_ACCEL), 2);
}

// A sheet of two pages made from the test templates; counts its deletions.
class cTestSheet : public cPropSheet {
 public:
  // Registers with the app first, then makes the pages and lists them, and calls Create last, when
  // the list is complete. The slot is the address of the caller's own pointer: the app sets it to
  // null when it retires the sheet, so the variable must outlive the sheet.
  cTestSheet(cApp* app, cTestSheet** slot, int* deleted)
      : cPropSheet(1, nullptr, app), m_pDeleted(deleted) {
    m_pRegKey = this;
    app->AddSheet(this, reinterpret_cast<cPropSheet**>(slot));
    m_pPage1 = new cTestDlg(app, 0, IDD_TEST_PAGE1, nullptr, kWndSheetPage);
    m_pPage2 = new cTestDlg(app, 0, IDD_TEST_PAGE2, nullptr, kWndSheetPage);
    m_Pages.push_back(m_pPage1);
    m_Pages.push_back(m_pPage2);
    Create();
  }
  // The pages belong to this class and are freed here, before the base destructor runs.
  ~cTestSheet() override {
    delete m_pPage1;
    m_pPage1 = nullptr;
    delete m_pPage2;
    m_pPage2 = nullptr;
    ++*m_pDeleted;
  }
  cTestDlg* m_pPage1;
  cTestDlg* m_pPage2;
  int* m_pDeleted;
};

TEST_F(AppTest, SheetClosedByOkIsRetiredOnTheNextMessage) {
  int deleted = 0;
  cTestSheet* sheet = nullptr;
  sheet = new cTestSheet(&app, &sheet, &deleted);
  ASSERT_NE(sheet->m_hSheet, nullptr);
  // Kept apart because the sheet object is gone by the time the window is checked again.
  HWND sheetWnd = sheet->m_hSheet;
  EXPECT_EQ(GetWindowLongA(sheetWnd, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
  // The first page is registered at its initialisation.
  EXPECT_TRUE(app.HasWindow(sheet->m_pPage1));
  EXPECT_EQ(sheet->m_pPage1->m_bModeless, 1);
  EXPECT_EQ(sheet->m_pPage1->m_hSheet, sheetWnd);
  EXPECT_EQ(sheet->GetCurPage(), 0);
  // A property sheet creates a page's window when the page is first shown, so the second page
  // joins the app's list through this switch.
  sheet->SetCurPage(1);
  EXPECT_EQ(sheet->GetCurPage(), 1);
  EXPECT_TRUE(app.HasWindow(sheet->m_pPage2));

  MSG nothing{};
  nothing.message = WM_NULL;
  EXPECT_EQ(app.PreTranslateMessage(&nothing), 0);  // open: nothing to retire
  EXPECT_EQ(deleted, 0);

  // OK on a modeless sheet does not free the object. The next message does: PreTranslateMessage
  // deletes the sheet, clears the caller's pointer and returns 1 for having used the turn, while
  // the call after it finds nothing and returns 0.
  SendMessageA(sheetWnd, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_EQ(app.PreTranslateMessage(&nothing), 1);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(sheet, nullptr);
  EXPECT_FALSE(IsWindow(sheetWnd));
  EXPECT_TRUE(app.m_Sheets.empty());
  EXPECT_TRUE(app.m_Windows.empty());  // the pages left the list before they were freed
  EXPECT_EQ(app.PreTranslateMessage(&nothing), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

TEST_F(AppTest, PageThatIsNotCurrentTranslatesNoAccelerators) {
  int deleted = 0;
  cTestSheet* sheet = nullptr;
  sheet = new cTestSheet(&app, &sheet, &deleted);
  sheet->SetCurPage(1);
  sheet->SetCurPage(0);  // both pages registered, the first is current
  SetActiveWindow(sheet->m_hSheet);
  ASSERT_EQ(GetActiveWindow(), sheet->m_hSheet);
  sheet->m_pPage2->AddAccelerator(sheet->m_pPage2->m_hWnd, IDA_TEST);
  MSG f5 = Key(sheet->m_pPage1->m_hWnd, VK_F5);
  f5.message = WM_KEYDOWN;
  // Not translated by page 2 (the sheet may still take it as a dialog message).
  app.PreTranslateMessage(&f5);
  EXPECT_EQ(sheet->m_pPage2->CountCommand(IDM_TEST_ACCEL), 0);
  // The message is the same and still names a control of page 1, yet page 2 now translates it: the
  // current page decides, not the window in the message.
  sheet->SetCurPage(1);
  EXPECT_EQ(app.PreTranslateMessage(&f5), 1);
  EXPECT_EQ(sheet->m_pPage2->CountCommand(IDM_TEST_ACCEL), 1);
  delete sheet;
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(app.m_Windows.empty());
  EXPECT_TRUE(app.m_Sheets.empty());
}

TEST_F(AppTest, UnlistedSheetReportsOnDestruction) {
  int deleted = 0;
  cTestSheet* sheet = nullptr;
  sheet = new cTestSheet(&app, &sheet, &deleted);
  // Off the list beforehand, the sheet cannot be found when its destructor wants to remove it, and
  // that failure is reported in a message box.
  app.RemoveSheet(sheet);
  delete sheet;
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ウインドウの破棄に失敗！");
}

// A classic or an extended template header made by code: style, counts, x, y, cx, cy.
std::vector<unsigned char> TemplateHeader(bool extended, uint16_t cx, uint16_t cy) {
  std::vector<unsigned char> t(extended ? 40 : 32, 0);
  size_t at = 14;
  if (extended) {
    t[0] = 1;
    t[2] = 0xFF;
    t[3] = 0xFF;
    at = 22;
  }
  t[0 + (extended ? 12 : 0)] = 0xC0;  // some style bits
  t[at] = uint8_t(cx);
  t[at + 1] = uint8_t(cx >> 8);
  t[at + 2] = uint8_t(cy);
  t[at + 3] = uint8_t(cy >> 8);
  return t;
}

TEST_F(AppTest, TemplateScalingTouchesOnlyWidthAndHeight) {
  struct Case {
    bool extended;
    double h, v;
    uint16_t cx, cy;
  };
  const Case cases[] = {
      {false, 1.0, 1.0, 160, 80}, {false, 1.5, 1.0, 240, 80}, {false, 1.0, 1.25, 160, 100},
      {true, 1.0, 1.0, 160, 80},  {true, 1.1, 0.9, 176, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.extended ? "extended " : "classic ") << c.h << " "
                                    << c.v);
    std::vector<unsigned char> t = TemplateHeader(c.extended, 160, 80);
    // Built with the scaled size, for example 160 * 1.1 = 176 and 80 * 0.9 = 72. Comparing whole
    // headers shows that the other bytes stay as they were.
    const std::vector<unsigned char> expected = TemplateHeader(c.extended, c.cx, c.cy);
    cPropSheet::SetScale(c.h, c.v);
    cPropSheet::ScaleTemplate(t.data(), t.size());
    EXPECT_EQ(t, expected);
  }
  // Too short to hold the words: untouched.
  std::vector<unsigned char> tiny(10, 0x11);
  cPropSheet::SetScale(2.0, 2.0);
  cPropSheet::ScaleTemplate(tiny.data(), tiny.size());
  EXPECT_EQ(tiny, std::vector<unsigned char>(10, 0x11));
}

TEST_F(AppTest, ShowAndEnableAllReachWindowsAndSheets) {
  int deleted = 0;
  cTestSheet* sheet = nullptr;
  sheet = new cTestSheet(&app, &sheet, &deleted);
  cTestDlg dlg(&app, 0, IDD_TEST_SECOND);
  dlg.CreateModeless(0, false);
  app.EnableAllWindows(false);
  EXPECT_FALSE(IsWindowEnabled(dlg.m_hWnd));
  EXPECT_NE(GetWindowLongA(sheet->m_hSheet, GWL_STYLE) & WS_DISABLED, 0);
  app.EnableAllWindows(true);
  EXPECT_TRUE(IsWindowEnabled(dlg.m_hWnd));
  EXPECT_EQ(GetWindowLongA(sheet->m_hSheet, GWL_STYLE) & WS_DISABLED, 0);
  app.ShowAllWindows(false);
  EXPECT_FALSE(IsWindowVisible(dlg.m_hWnd));
  EXPECT_FALSE(IsWindowVisible(sheet->m_hSheet));
  app.ShowAllWindows(true);
  EXPECT_TRUE(IsWindowVisible(dlg.m_hWnd));
  EXPECT_TRUE(IsWindowVisible(sheet->m_hSheet));
  // The app holds the address of the local pointer and the sheet that of the counter, so the sheet
  // must go before this function returns.
  delete sheet;
}

}  // namespace
