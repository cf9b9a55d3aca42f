// The editor's property sheets opened from the stage editor's menu at the scale that start-up
// measures on this screen: each lies within the work area, so that OK, Cancel and Apply can be
// reached.
#include <gtest/gtest.h>

#include <cstdio>

#include "editor/app/sheet_measure.h"
#include "editor/project_windows_fixture.h"
#include "foundation/win32/app.h"

namespace {

class SheetWorkAreaTest : public ProjectWindowsTest {
 protected:
  void SetUp() override { SetUpProject("sheet_work_area"); }
  void TearDown() override {
    cPropSheet::SetScale(1.0, 1.0);
    ProjectWindowsTest::TearDown();
  }
};

TEST_F(SheetWorkAreaTest, MenuSheetsLieWithinTheWorkArea) {
  double rateX = 1.0, rateY = 1.0;
  MeasureSheetScale(stage_, &rateX, &rateY);
  Pump();
  cPropSheet::SetScale(rateX, rateY);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  struct Case {
    const char* name;
    int command;
  };
  const Case cases[] = {
      {"system settings", kCmdSystem},
      {"project options", kCmdProjectOptions},
      {"database", kCmdDatabase},
  };
  for (const Case& c : cases) {
    const int before = int(g_App.m_Sheets.size());
    Command(c.command);
    ASSERT_EQ(int(g_App.m_Sheets.size()), before + 1) << c.name;
    HWND sheet = g_App.m_Sheets.At(before).sheet->m_hSheet;
    ASSERT_NE(sheet, nullptr) << c.name;
    RECT rc{};
    ASSERT_TRUE(GetWindowRect(sheet, &rc));
    std::printf("%s at scale (%f, %f): (%ld, %ld)-(%ld, %ld) in (%ld, %ld)-(%ld, %ld)\n", c.name,
                rateX, rateY, rc.left, rc.top, rc.right, rc.bottom, work.left, work.top,
                work.right, work.bottom);
    EXPECT_GE(rc.left, work.left) << c.name;
    EXPECT_GE(rc.top, work.top) << c.name;
    EXPECT_LE(rc.right, work.right) << c.name;
    EXPECT_LE(rc.bottom, work.bottom) << c.name;
    Press(sheet, PSBTN_CANCEL);
    EXPECT_EQ(int(g_App.m_Sheets.size()), before) << c.name;
  }
}

}  // namespace
