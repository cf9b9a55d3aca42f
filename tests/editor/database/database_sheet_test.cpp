// The database window under Wine: opening from the stage editor's menu, the picture page's
// list frame, OK, Apply and Cancel with the files they write, and a write that fails.
#include "editor/database/database_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/base/win32/input_dlg.h"
#include "editor/database/db_page_rules.h"
#include "foundation/project_paths.h"
#include "editor/project_windows_fixture.h"
#include "support/win32/dialog_driver.h"

namespace {

class DatabaseSheetTest : public ProjectWindowsTest {
 protected:
  void SetUp() override { SetUpProject("database_sheet"); }

  cDatabaseSheet* Sheet() const { return static_cast<cDatabaseSheet*>(stage_->m_pDatabaseSheet); }

  // Opens the window from the menu and shows the picture tab.
  cPictureDbPage* OpenPicturePage() {
    Command(kCmdDatabase);
    cDatabaseSheet* sheet = Sheet();
    if (!sheet || !sheet->m_hSheet) return nullptr;
    sheet->SetCurPage(kDbPagePicture);
    Pump();
    return static_cast<cPictureDbPage*>(sheet->Page(kDbPagePicture));
  }

  // Puts a text into a page's edit as typing does (the edit reports its change).
  static void Type(cDlg* page, int item, const char* text) {
    SetWindowTextA(GetDlgItem(page->m_hWnd, item), text);
  }
  static void Click(cDlg* page, int item) {
    SendMessageA(GetDlgItem(page->m_hWnd, item), BM_CLICK, 0, 0);
  }

  static std::vector<std::string> Rows(cPictureDbPage* page) {
    std::vector<std::string> rows;
    HWND list = GetDlgItem(page->m_hWnd, kPictureDbPageSpec.listId);
    const int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[128] = "";
      SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }

  // The bytes of the ten database files and the world map file.
  static std::vector<std::string> DataFiles() {
    std::vector<std::string> files;
    for (int i = 0; i < cDatabase::kListCount; ++i) {
      files.push_back(ReadTestFile(cDatabase::PathIn(nullptr, i).c_str()));
    }
    files.push_back(ReadTestFile(ProjectPaths[kPathWorldMap]));
    return files;
  }

  static void NamePictures(std::initializer_list<const char*> names) {
    Database.m_vPicture.resize(1);
    for (const char* name : names) {
      cEdPicture p;
      p.m_strName = name;
      Database.m_vPicture.push_back(p);
    }
  }
};

TEST(DbPageRules, TheNameFollowsTheFileWithoutFolderAndExtension) {
  struct Case {
    const char* path;
    bool taken;
    const char* name;
  } cases[] = {
      {"bmp\\picture\\Sky.bmp", true, "Sky"},
      {".\\bmp\\picture\\Forest.Night.bmp", true, "Forest.Night"},
      {"Cloud.bmp", true, "Cloud"},
      {"bmp\\picture\\NoExtension", false, "kept"},
      {"", false, "kept"},
  };
  for (const Case& c : cases) {
    std::string name = "kept";
    EXPECT_EQ(NameFromFilePath(c.path, &name), c.taken) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST_F(DatabaseSheetTest, TheMenuCommandOpensElevenTabsAndHidesTheStageEditor) {
  ASSERT_TRUE(StageShownAndEnabled());
  Command(kCmdDatabase);
  cDatabaseSheet* sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->m_hSheet, nullptr);
  EXPECT_EQ(WindowText(sheet->m_hSheet), "データベース");
  const std::vector<std::string> tabs = {
      "基本アニメセット", "アニメ", "キャラの専用bmp", "ソードタイプ", "エフェクト",
      "キャラエフェクト", "画面エフェクト", "ピクチャー", "効果音", "BGM", "ワールドチップ"};
  EXPECT_EQ(TabTexts(sheet->m_hSheet), tabs);
  EXPECT_EQ(sheet->GetCurPage(), 0);
  EXPECT_TRUE(sheet->PacesPreview());
  EXPECT_FALSE(IsWindowVisible(stage_->m_hWnd));

  // A second command drops the open window and starts again on the first tab.
  sheet->SetCurPage(kDbPagePicture);
  EXPECT_FALSE(sheet->PacesPreview());
  Command(kCmdDatabase);
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_EQ(Sheet()->GetCurPage(), 0);

  // Cancel closes it and brings the stage editor back.
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  EXPECT_EQ(stage_->m_pDatabaseSheet, nullptr);
  EXPECT_TRUE(StageShownAndEnabled());
}

TEST_F(DatabaseSheetTest, ThePictureListShowsNumberedEntriesAfterTheHiddenOne) {
  NamePictures({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
  Database.m_vPicture.At(0).m_strName = "reserved";
  cPictureDbPage* page = OpenPicturePage();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->m_hWnd, nullptr);
  const std::vector<std::string> rows = Rows(page);
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], "01 a");
  EXPECT_EQ(rows[11], "12 l");
  EXPECT_EQ(rows[12], std::string(64, '-'));
  // Row 0 is current and its entry is in the name edit.
  EXPECT_EQ(WindowText(GetDlgItem(page->m_hWnd, kDbNameEdit)), "a");
}

TEST_F(DatabaseSheetTest, APictureListWithOnlyTheReservedEntryGetsOneToShow) {
  Database.m_vPicture.resize(1);
  cPictureDbPage* page = OpenPicturePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Database.m_vPicture.size(), 2u);
  EXPECT_EQ(Rows(page).size(), 2u);  // the entry and the trailing row
}

TEST_F(DatabaseSheetTest, TypingRenamesTheEntryAndApplyWritesEveryFile) {
  NamePictures({"Sky", "Sea"});
  cPictureDbPage* page = OpenPicturePage();
  ASSERT_NE(page, nullptr);
  Type(page, kDbNameEdit, "Cloud");
  EXPECT_EQ(Rows(page)[0], "1 Cloud");
  // Nothing reaches the project before Apply.
  EXPECT_EQ(Database.m_vPicture.At(1).m_strName, "Sky");
  ASSERT_FALSE(Exists("data\\WorldMap.dat"));

  Press(Sheet()->m_hSheet, PSBTN_APPLYNOW);
  ASSERT_NE(Sheet(), nullptr);  // Apply keeps the window
  EXPECT_EQ(Database.m_vPicture.At(1).m_strName, "Cloud");
  for (int i = 0; i < cDatabase::kListCount; ++i) {
    EXPECT_TRUE(Exists(cDatabase::PathIn(nullptr, i).c_str())) << cDatabase::PathIn(nullptr, i).c_str();
  }
  EXPECT_TRUE(Exists("data\\WorldMap.dat"));
  cDatabase read;
  ASSERT_EQ(read.Load(), 1);
  EXPECT_EQ(read.m_vPicture.At(1).m_strName, "Cloud");
  EXPECT_EQ(read.m_vPicture.At(2).m_strName, "Sea");
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());

  // Edits after Apply are lost by Cancel; what was applied stays.
  Type(page, kDbNameEdit, "Rain");
  const std::vector<std::string> before = DataFiles();
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  EXPECT_EQ(stage_->m_pDatabaseSheet, nullptr);
  EXPECT_EQ(Database.m_vPicture.At(1).m_strName, "Cloud");
  EXPECT_EQ(DataFiles(), before);
  EXPECT_TRUE(StageShownAndEnabled());
}

TEST_F(DatabaseSheetTest, OkStoresWritesAndCloses) {
  NamePictures({"Sky"});
  cPictureDbPage* page = OpenPicturePage();
  ASSERT_NE(page, nullptr);
  Type(page, kDbNameEdit, "Dawn");
  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(stage_->m_pDatabaseSheet, nullptr);
  EXPECT_EQ(Database.m_vPicture.At(1).m_strName, "Dawn");
  cDatabase read;
  ASSERT_EQ(read.Load(), 1);
  EXPECT_EQ(read.m_vPicture.At(1).m_strName, "Dawn");
  EXPECT_TRUE(StageShownAndEnabled());
}

TEST_F(DatabaseSheetTest, CancelLeavesTheFilesAndTheRecordsAsTheyWere) {
  NamePictures({"Sky", "Sea"});
  ASSERT_EQ(Database.Save(0), 1);
  ASSERT_EQ(g_WorldMap.SaveFile(ProjectPaths[kPathWorldMap]), 1);
  const std::vector<std::string> before = DataFiles();
  cPictureDbPage* page = OpenPicturePage();
  ASSERT_NE(page, nullptr);
  Type(page, kDbNameEdit, "Lost");
  Click(page, kDbNewButton);
  EXPECT_EQ(page->m_vWork.size(), 4u);
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  EXPECT_EQ(stage_->m_pDatabaseSheet, nullptr);
  EXPECT_EQ(DataFiles(), before);
  ASSERT_EQ(Database.m_vPicture.size(), 3u);
  EXPECT_EQ(Database.m_vPicture.At(1).m_strName, "Sky");
}

TEST_F(DatabaseSheetTest, ATabNeverShownStoresNothing) {
  NamePictures({"Sky"});
  Command(kCmdDatabase);
  ASSERT_NE(Sheet(), nullptr);
  // Changed behind the window's back after the page took its copy: a page that stored would
  // put its copy back.
  Database.m_vPicture.At(1).m_strName = "Changed";
  Press(Sheet()->m_hSheet, PSBTN_APPLYNOW);
  EXPECT_EQ(Database.m_vPicture.At(1).m_strName, "Changed");
  cDatabase read;
  ASSERT_EQ(read.Load(), 1);
  EXPECT_EQ(read.m_vPicture.At(1).m_strName, "Changed");
}

TEST_F(DatabaseSheetTest, AFailedWriteIsReportedAndKeepsTheWindowAndTheEdits) {
  NamePictures({"Sky"});
  // A folder where the world map file belongs cannot be written over.
  ASSERT_TRUE(CreateDirectoryA("data\\WorldMap.dat", nullptr));
  cPictureDbPage* page = OpenPicturePage();
  ASSERT_NE(page, nullptr);
  Type(page, kDbNameEdit, "Kept");
  Press(Sheet()->m_hSheet, PSBTN_OK);
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "data\\WorldMap.dat の保存に失敗しました！");
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_NE(SendMessageA(Sheet()->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
  EXPECT_EQ(Database.m_vPicture.At(1).m_strName, "Kept");
  EXPECT_EQ(WindowText(GetDlgItem(page->m_hWnd, kDbNameEdit)), "Kept");

  // Once the file can be written, OK goes through.
  ASSERT_TRUE(RemoveDirectoryA("data\\WorldMap.dat"));
  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(stage_->m_pDatabaseSheet, nullptr);
  EXPECT_TRUE(Exists("data\\WorldMap.dat"));
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

TEST_F(DatabaseSheetTest, TheNameFollowsTheFileWhileTheCheckIsTicked) {
  NamePictures({"Sky"});
  cPictureDbPage* page = OpenPicturePage();
  ASSERT_NE(page, nullptr);
  HWND name = GetDlgItem(page->m_hWnd, kDbNameEdit);
  Type(page, kDbPathEdit, "bmp\\picture\\Sunset.bmp");
  EXPECT_EQ(WindowText(name), "Sky");  // not ticked: the name stays
  EXPECT_TRUE(IsWindowEnabled(name));
  Click(page, kDbNameFromFileCheck);
  EXPECT_FALSE(IsWindowEnabled(name));
  EXPECT_EQ(WindowText(name), "Sunset");
  EXPECT_EQ(page->m_vWork.At(1).m_strName, "Sunset");
  EXPECT_EQ(page->m_vWork.At(1).m_strPath, "bmp\\picture\\Sunset.bmp");
  EXPECT_EQ(page->m_vWork.At(1).m_bNameFromFile, 1);
  // A path without an extension leaves the name as it was.
  Type(page, kDbPathEdit, "bmp\\picture\\Plain");
  EXPECT_EQ(page->m_vWork.At(1).m_strName, "Sunset");
  Click(page, kDbNameFromFileCheck);
  EXPECT_TRUE(IsWindowEnabled(name));
}

TEST_F(DatabaseSheetTest, TheCountButtonResizesTheShownEntries) {
  NamePictures({"a", "b", "c"});
  cPictureDbPage* page = OpenPicturePage();
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* typed;
    size_t entries;  // with the hidden entry 0
  } cases[] = {{"5", 6u}, {"5", 6u}, {"2", 3u}};
  for (const Case& c : cases) {
    std::string caption, shown;
    cDialogDriver driver;
    driver.Then([&](HWND dlg) {
      caption = WindowText(dlg);
      shown = WindowText(GetDlgItem(dlg, kInputEditId));
      SetWindowTextA(GetDlgItem(dlg, kInputEditId), c.typed);
      SendMessageA(dlg, WM_COMMAND, kInputOkId, 0);
    });
    Click(page, kDbCountButton);
    EXPECT_EQ(caption, "データ数");
    EXPECT_EQ(page->m_vWork.size(), c.entries) << c.typed;
    EXPECT_EQ(driver.Unexpected(), 0);
  }
  EXPECT_EQ(page->m_vWork.At(1).m_strName, "a");
  EXPECT_EQ(page->m_vWork.At(2).m_strName, "b");
}

TEST_F(DatabaseSheetTest, NewAndClearWorkOnTheWorkingList) {
  NamePictures({"a", "b"});
  cPictureDbPage* page = OpenPicturePage();
  ASSERT_NE(page, nullptr);
  Click(page, kDbNewButton);
  ASSERT_EQ(page->m_vWork.size(), 4u);
  EXPECT_EQ(page->m_vWork.At(3).m_strName, "");
  // The new entry is current: typing names it.
  Type(page, kDbNameEdit, "c");
  EXPECT_EQ(page->m_vWork.At(3).m_strName, "c");
  EXPECT_EQ(Rows(page)[2], "3 c");
  // Clear resets the current entry to its defaults.
  Click(page, kDbClearButton);
  EXPECT_EQ(page->m_vWork.At(3).m_strName, "");
  EXPECT_EQ(page->m_vWork.At(1).m_strName, "a");
  // The hidden entry is never touched.
  EXPECT_EQ(page->m_vWork.At(0).m_strName, Database.m_vPicture.At(0).m_strName);
}

TEST_F(DatabaseSheetTest, TheListKeysCutAndPasteButKeepOneEntry) {
  NamePictures({"a", "b", "c"});
  cPictureDbPage* page = OpenPicturePage();
  ASSERT_NE(page, nullptr);
  const int listId = kPictureDbPageSpec.listId;
  HWND list = GetDlgItem(page->m_hWnd, listId);
  auto selectRows = [&](std::initializer_list<int> rows) {
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    for (int row : rows) SendMessageA(list, LB_SETSEL, TRUE, row);
    SendMessageA(list, LB_SETCARETINDEX, WPARAM(*rows.begin()), FALSE);
    SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  };
  auto key = [&](int command) {
    SetFocus(list);
    SendMessageA(page->m_hWnd, WM_COMMAND, WPARAM(command), 0);
  };
  // Ctrl+X with every shown entry selected removes all but the last of them.
  selectRows({0, 1, 2});
  key(40009);
  ASSERT_EQ(page->m_vWork.size(), 2u);
  EXPECT_EQ(page->m_vWork.At(1).m_strName, "c");
  // Ctrl+X on the only shown entry removes nothing.
  selectRows({0});
  key(40009);
  ASSERT_EQ(page->m_vWork.size(), 2u);
  // That refused cut still copied "c"; after a copy of "c" as well, Ctrl+V puts the
  // clipboard before the current row.
  key(40001);
  page->m_vWork.At(1).m_strName = "d";
  page->m_List.ctrl.Refill();
  selectRows({0});
  key(40007);
  ASSERT_EQ(page->m_vWork.size(), 3u);
  EXPECT_EQ(page->m_vWork.At(1).m_strName, "c");
  EXPECT_EQ(page->m_vWork.At(2).m_strName, "d");
  // The hidden entry stayed where it was.
  EXPECT_EQ(page->m_vWork.At(0).m_strName, Database.m_vPicture.At(0).m_strName);
  // The trailing row shows a blank entry whose edits are not stored.
  selectRows({2});
  EXPECT_EQ(WindowText(GetDlgItem(page->m_hWnd, kDbNameEdit)), "");
  Type(page, kDbNameEdit, "ignored");
  ASSERT_EQ(page->m_vWork.size(), 3u);
  for (int i = 1; i < 3; ++i) EXPECT_NE(page->m_vWork.At(i).m_strName, "ignored");
}

}  // namespace
