// The system settings sheet under Wine: opening from the stage editor's menu, the ten pages,
// OK writing "data\System.dat", Cancel writing nothing, and a write that fails.
#include "editor/system/sys_data_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/project_windows_fixture.h"
#include "foundation/project_paths.h"

namespace {

class SysDataSheetTest : public ProjectWindowsTest {
 protected:
  void SetUp() override { SetUpProject("sys_data_sheet"); }

  cSysDataSheet* Sheet() const { return static_cast<cSysDataSheet*>(stage_->m_pSysDataSheet); }
  cSysDataSheet* Open() {
    Command(kCmdSystem);
    return Sheet();
  }
};

TEST_F(SysDataSheetTest, TheMenuCommandOpensTenPagesAndHidesTheStageEditor) {
  cSysDataSheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->m_hSheet, nullptr);
  EXPECT_EQ(WindowText(sheet->m_hSheet), "システムの設定");
  const std::vector<std::string> tabs = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  EXPECT_EQ(TabTexts(sheet->m_hSheet), tabs);
  EXPECT_FALSE(IsWindowVisible(stage_->m_hWnd));
  EXPECT_TRUE(IsWindowVisible(sheet->m_hSheet));
  // The pages that apply the sheet and bring the editor back: "1", "2" and "7" to "10".
  const bool duties[kSysPageCount] = {true, true, false, false, false, false,
                                      true, true, true, true};
  for (int i = 0; i < kSysPageCount; ++i) {
    EXPECT_EQ(sheet->Page(i)->HasSheetDuties(), duties[i]) << i + 1;
    EXPECT_EQ(sheet->Page(i)->m_nResId, kSysPageDlgIds[i]);
  }
}

TEST_F(SysDataSheetTest, OkWritesTheRecordAndBringsTheEditorBack) {
  g_SysData.m_strGameTitle = "Title";
  // A music number past the end of the music database is written as 0.
  g_SysData.m_vnBgm.At(0) = int(Database.m_vBgm.size()) + 5;
  cSysDataSheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  sheet->SetCurPage(2);  // a page without the apply duty, shown once
  Pump();
  ASSERT_FALSE(Exists("data\\System.dat"));
  Press(sheet->m_hSheet, PSBTN_OK);
  EXPECT_EQ(stage_->m_pSysDataSheet, nullptr);
  EXPECT_TRUE(StageShownAndEnabled());
  cEdSysData read;
  ASSERT_EQ(read.LoadFile("data\\System.dat"), 1);
  EXPECT_EQ(read.m_strGameTitle, "Title");
  EXPECT_EQ(read.m_vnBgm.At(0), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

TEST_F(SysDataSheetTest, CancelWritesNothing) {
  ASSERT_EQ(g_SysData.SaveFile("data\\System.dat"), 1);
  const std::string before = ReadTestFile("data\\System.dat");
  g_SysData.m_strGameTitle = "Changed in memory only";
  cSysDataSheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  Press(sheet->m_hSheet, PSBTN_CANCEL);
  EXPECT_EQ(stage_->m_pSysDataSheet, nullptr);
  EXPECT_EQ(ReadTestFile("data\\System.dat"), before);
  EXPECT_TRUE(StageShownAndEnabled());
}

TEST_F(SysDataSheetTest, AFailedWriteIsReportedAndKeepsTheSheetOpen) {
  ASSERT_TRUE(CreateDirectoryA("data\\System.dat", nullptr));
  cSysDataSheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  Press(sheet->m_hSheet, PSBTN_OK);
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "data\\System.dat の保存に失敗しました！");
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_NE(SendMessageA(Sheet()->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
  EXPECT_FALSE(IsWindowVisible(stage_->m_hWnd));

  ASSERT_TRUE(RemoveDirectoryA("data\\System.dat"));
  Press(Sheet()->m_hSheet, PSBTN_APPLYNOW);
  EXPECT_TRUE(Exists("data\\System.dat"));
  ASSERT_NE(Sheet(), nullptr);  // Apply keeps the sheet
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  EXPECT_EQ(stage_->m_pSysDataSheet, nullptr);
  EXPECT_TRUE(StageShownAndEnabled());
}

}  // namespace
