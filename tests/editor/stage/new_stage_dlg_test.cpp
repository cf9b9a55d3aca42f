// The new-stage dialog under Wine, run from the stage editor's menu: the save question over a
// changed stage, an empty template, the newest numbered template, the linked copy of the
// common palette, the failures that keep the open stage, the enabling rule and the browse
// buttons' filters.
#include "editor/stage/new_stage_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/project_windows_fixture.h"
#include "editor/stage/bg_layer_dlg.h"
#include "editor/stage/stage_setting_rules.h"
#include "support/win32/dialog_driver.h"

namespace {

// Sends EN_UPDATE itself, with the control's handle in lParam as an edit control does, so the
// dialog's handler has run by the time the call returns.
void TypeInto(HWND dlg, int id, const char* text) {
  SetDlgItemTextA(dlg, id, text);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), LPARAM(GetDlgItem(dlg, id)));
}
// CB_SETCURSEL does not raise CBN_SELCHANGE, so the notification is sent by hand. Without it the
// combo box would show the new choice while the dialog still acted on the old one.
void Choose(HWND dlg, int id, int position) {
  SendMessageA(GetDlgItem(dlg, id), CB_SETCURSEL, WPARAM(position), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(GetDlgItem(dlg, id)));
}
std::string ItemText(HWND dlg, int id) {
  char text[300] = "";
  GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}

// What the browse buttons asked for, and the absolute path they are given.
std::string g_folder, g_filter, g_answer;
// Stands in for the file chooser. It records the folder and filter the dialog passes in, answers
// with g_answer and returns 1 for a chosen file. Set g_answer before each browse click.
int RecordingChooser(HWND, char* buffer, int size, const char* folder, const char*,
                     const char* filter, const char*, int, std::vector<std::string>*) {
  g_folder = folder;
  // The filter is a list of null-terminated strings closed by one more null, so a plain assignment
  // would stop after the first. The loop copies up to the null that ends the last string and
  // leaves out the closing one: "A\0B\0\0" becomes the four characters "A\0B\0".
  g_filter.assign(filter, filter + 1);
  for (const char* p = filter; *p || p[1]; ++p) g_filter.push_back(p[1]);
  lstrcpynA(buffer, g_answer.c_str(), size);
  return 1;
}

class NewStageDlgTest : public ProjectWindowsTest {
 protected:
  void SetUp() override {
    SetUpProject("new_stage_dlg");
    // SetUpProject makes data\stg4 but not the folder of the palette files.
    CreateDirectoryA("data\\plt4", nullptr);
    // An open stage with unsaved edits, which every failure must keep.
    StageDoc.m_bStageOpen = 1;
    StageDoc.m_bStageChanged = 1;
    StageDoc.m_strPath = "data\\stg4\\Open.stg4_987";
    EdStage.m_strName = "open";
    // 60 by 20 differs from the default 20 by 15 and from the 33 by 16 of SaveStage, so the width
    // alone tells which stage is in EdStage.
    ASSERT_EQ(EdStage.SetSize(60, 20, 0, 0), 1);
  }
  void TearDown() override {
    // The chooser and the palette options are globals that the base fixture does not reset, so
    // they are put back here before its own cleanup runs.
    SetSettingFileChooser(nullptr);
    PrjPaletteOptions = cPrjPaletteOptions();
    ProjectWindowsTest::TearDown();
  }
  // Writes a stage from a local object, leaving EdStage alone. The name is what a test later reads
  // to tell which file was loaded.
  static void SaveStage(const char* path, const char* name) {
    cEdStage stage;
    stage.m_strName = name;
    ASSERT_EQ(stage.SetSize(33, 16, 0, 0), 1);
    ASSERT_EQ(stage.SaveFile(path), 1);
  }
  // Runs the menu command with the dialog filled in and OK pressed, No answering the save
  // question (the open stage's edits dropped); the boxes shown.
  std::vector<RecordedMessageBox> Create(const char* templ, int choice, const char* palette) {
    MessageBoxTestMode({kIdNo});
    cDialogDriver driver;
    // The step must be queued before the command is sent: Command uses SendMessage, so by the time
    // it returns the dialog has already come and gone.
    driver.Then([&](HWND dlg) {
      TypeInto(dlg, kNewTemplate, templ);
      // The choice goes before the palette path because it decides whether the path field is
      // enabled.
      Choose(dlg, kNewPaletteChoice, choice);
      TypeInto(dlg, kNewPaletteFilePath, palette);
      SendMessageA(dlg, WM_COMMAND, kNewOk, 0);
    });
    Command(kCmdNewStage);
    EXPECT_EQ(driver.Unexpected(), 0);
    // The save question is the first entry, as SetUp leaves the stage marked changed. An error
    // from the dialog therefore comes at index 1.
    return TakeRecordedMessageBoxes();
  }
  // Compares against the values SetUp gave the open stage, so the two must be edited together. The
  // changed flag is part of it: answering No to the save question must not clear it unless a new
  // stage is really made.
  void ExpectOpenStageKept(const char* what) {
    EXPECT_EQ(EdStage.m_strName, "open") << what;
    EXPECT_EQ(EdStage.m_nWidth, 60) << what;
    EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\Open.stg4_987") << what;
    EXPECT_EQ(StageDoc.m_bStageChanged, 1) << what;
    EXPECT_EQ(g_bFatal, 0) << what;
  }
};

TEST_F(NewStageDlgTest, AnEmptyTemplateWithChoiceOneGivesTheDefaultsWithoutAFile) {
  const auto boxes = Create("", kNewPaletteEmpty, "");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ステージが変更された可能性があります。\n保存しますか？");
  EXPECT_EQ(boxes[0].caption, "保存確認");
  cEdStage expected;
  // The comparison is with a default stage that has been through Validate, so whatever Validate
  // adjusts counts as part of the expected result.
  expected.Validate();
  EXPECT_TRUE(IsSameRecord(EdStage, expected));
  EXPECT_EQ(EdStage.m_nWidth, 20);
  EXPECT_EQ(EdStage.m_nHeight, 15);
  EXPECT_EQ(EdStage.m_Palette.m_vBlock.size(), expected.m_Palette.m_vBlock.size());
  EXPECT_EQ(StageDoc.m_strPath, "");
  EXPECT_EQ(StageDoc.m_bStageOpen, 1);
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
  EXPECT_TRUE(IsWindowEnabled(stage_->m_hWnd));
  // The dialog's values are remembered in the editor configuration.
  cEdEditConfig saved;
  // Read back from disk into a separate object, which shows that the choice was written and not
  // merely set in g_EditConfig.
  ASSERT_EQ(saved.LoadFile("e_data\\EditConfig.dat"), 1);
  EXPECT_EQ(saved.m_nStagePaletteChoice, kNewPaletteEmpty);
}

TEST_F(NewStageDlgTest, TheNewestNumberedCopyOfTheTemplateIsLoaded) {
  SaveStage("data\\stg4\\Base.stg4_985", "985");
  SaveStage("data\\stg4\\Base.stg4_987", "987");
  // The path typed is the 985 file, yet the 987 file beside it must be loaded. The names stored in
  // the two files tell them apart.
  const auto boxes = Create("data\\stg4\\Base.stg4_985", kNewPaletteKeep, "");
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(EdStage.m_strName, "987");
  EXPECT_EQ(EdStage.m_nWidth, 33);
  // The stage came from a file but gets no path of its own, so the template is not taken for its
  // save file. The configuration keeps the path as typed, not the newer copy that was found.
  EXPECT_EQ(StageDoc.m_strPath, "");
  EXPECT_EQ(g_EditConfig.m_strTemplateStage, "data\\stg4\\Base.stg4_985");
}

TEST_F(NewStageDlgTest, ChoiceTwoLinksTheStagePaletteToTheCommonPalette) {
  PrjPaletteOptions.defaultLinkKind[0] = kLinkCommon;
  // Entry 0 is left as a default block and must arrive as one, without a link. Entries 1 to 4 get
  // names, so entry 3 must come out as "c3" with link index 3.
  CommonPalette.m_vBlock.resize(5);
  for (int i = 1; i < 5; ++i) CommonPalette.m_vBlock[i].m_strName = "c" + std::to_string(i);
  Create("", kNewPaletteCommon, "");
  ASSERT_EQ(EdStage.m_Palette.m_vBlock.size(), 5u);
  EXPECT_EQ(EdStage.m_Palette.m_vBlock[0], cEdBlock());
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(EdStage.m_Palette.m_vBlock[i].m_cLinkKind, kLinkCommon) << i;
    EXPECT_EQ(EdStage.m_Palette.m_vBlock[i].m_sLinkIndex, i) << i;
    EXPECT_EQ(EdStage.m_Palette.m_vBlock[i].m_strName, "c" + std::to_string(i)) << i;
  }
}

TEST_F(NewStageDlgTest, FailuresAndCancelKeepTheOpenStage) {
  // The file exists but is only five bytes long and cannot be loaded, which sets the read failure
  // apart from the missing file in the row before.
  WriteTestFile("data\\plt4\\Broken.plt4", std::string("\xdb\x03\x00\x00\x05", 5));
  const struct {
    const char* name;
    const char* templ;
    int choice;
    const char* palette;
    const char* error;  // after the question
  } cases[] = {
      {"no template", "data\\stg4\\None.stg4_987", kNewPaletteKeep, "",
       "ステージファイル data\\stg4\\None.stg4_987 が見つかりません！"},
      {"no palette file", "", kNewPaletteFile, "data\\plt4\\None.plt4",
       "ステージパレットファイル data\\plt4\\None.plt4 が見つかりません！"},
      {"unreadable palette file", "", kNewPaletteFile, "data\\plt4\\Broken.plt4",
       "ステージパレットファイル data\\plt4\\Broken.plt4 の読み込みに失敗しました！"},
  };
  // The open stage is not rebuilt between rows. Each row relies on the one before having kept it,
  // changed flag included, or the save question would not be the first of the two boxes.
  for (const auto& c : cases) {
    const auto boxes = Create(c.templ, c.choice, c.palette);
    ASSERT_EQ(boxes.size(), 2u) << c.name;
    EXPECT_EQ(boxes[1].text, c.error) << c.name;
    ExpectOpenStageKept(c.name);
    EXPECT_TRUE(IsWindowEnabled(stage_->m_hWnd)) << c.name;
  }

  MessageBoxTestMode({kIdCancel});
  {
    // No step is queued, since no dialog may open; Seen() would list one that did.
    cDialogDriver driver;
    Command(kCmdNewStage);
    EXPECT_TRUE(driver.Seen().empty()) << "the dialog opened after Cancel";
  }
  EXPECT_EQ(TakeRecordedMessageBoxes().size(), 1u);
  ExpectOpenStageKept("answered cancel");
  // Here the question is answered No and the dialog itself is closed, this time through the
  // keyboard's command id. The edits must survive, because No alone does not drop them.
  MessageBoxTestMode({kIdNo});
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) { SendMessageA(dlg, WM_CLOSE, 0, 0); });
    Command(kCmdNewStageKey);
  }
  ExpectOpenStageKept("cancelled");
}

// A changed stage is asked about before the dialog opens, as opening another stage asks: Yes
// saves it and a save that fails makes nothing, No drops its edits, Cancel keeps it and opens
// no dialog. An unchanged stage is not asked about.
TEST_F(NewStageDlgTest, AChangedStageIsOfferedASaveBeforeTheDialogOpens) {
  const char* path = "data\\stg4\\Open.stg4_987";
  const struct Case {
    const char* name;
    bool changed;
    int answer;
    bool blocked;  // the stage file's place taken by a folder: the save fails
    bool made;     // the dialog opened and its OK made the new stage
    bool saved;    // the unsaved item reached the file
  } cases[] = {
      {"cancel", true, kIdCancel, false, false, false},
      {"no", true, kIdNo, false, true, false},
      {"yes", true, kIdYes, false, true, true},
      {"yes, the save fails", true, kIdYes, true, false, false},
      {"unchanged", false, kIdCancel, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The open stage as saved, with a player, then an item placed and not saved.
    EdStage.SetDefault();
    EdStage.m_strName = "open";
    ASSERT_EQ(EdStage.SetSize(60, 20, 0, 0), 1);
    cEdChara player;
    player.m_sGraphic = 1;
    player.m_cOperator = 0;
    EdStage.PlaceChara(EdStage.CellIndex(2, 10), player);
    StageDoc.m_bStageOpen = 1;
    StageDoc.m_strPath = path;
    // Clears the folder left by the blocked row so that the next row can save to the same path. If
    // the path holds a file, the call merely fails.
    RemoveDirectoryA(path);
    if (c.blocked) {
      // A folder cannot be created while a file has its name, so the file of the previous row goes
      // first.
      DeleteFileA(path);
      ASSERT_TRUE(CreateDirectoryA(path, nullptr));
    } else {
      ASSERT_EQ(EdStage.SaveFile(path), 1);
    }
    // Placed after the save, so memory holds 5 at cell (4, 4) while the file still holds 0. The
    // check at the end of the loop reads that difference.
    if (c.changed) EdStage.m_vItem[EdStage.CellIndex(4, 4)].m_sGraphic = 5;
    StageDoc.m_bStageChanged = c.changed ? 1 : 0;

    // In the unchanged row the scripted Cancel is a trap: if the question were asked after all, no
    // dialog would open and the row would fail.
    MessageBoxTestMode({c.answer});
    bool opened = false;
    {
      cDialogDriver driver;
      driver.Then([&](HWND dlg) {
        opened = true;
        TypeInto(dlg, kNewTemplate, "");
        Choose(dlg, kNewPaletteChoice, kNewPaletteEmpty);
        SendMessageA(dlg, WM_COMMAND, kNewOk, 0);
      });
      Command(kCmdNewStage);
      EXPECT_EQ(driver.Unexpected(), 0);
    }
    const auto boxes = TakeRecordedMessageBoxes();
    if (c.changed) {
      ASSERT_GE(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "ステージが変更された可能性があります。\n保存しますか？");
      EXPECT_EQ(boxes[0].caption, "保存確認");
      EXPECT_EQ(boxes[0].type, unsigned(kMbYesNoCancel | kMbIconQuestion));
      // A failed save adds its error box after the question; the other changed rows show the
      // question alone.
      ASSERT_EQ(boxes.size(), c.blocked ? 2u : 1u);
      if (c.blocked) EXPECT_EQ(boxes[1].text, std::string(path) + " の保存に失敗しました！");
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(opened, c.made);
    if (c.made) {
      EXPECT_EQ(StageDoc.m_bStageOpen, 1);
      EXPECT_EQ(StageDoc.m_strPath, "");
      EXPECT_EQ(EdStage.m_nWidth, 20);
      EXPECT_EQ(StageDoc.m_bStageChanged, 0);
    } else {
      EXPECT_EQ(StageDoc.m_strPath, path);
      EXPECT_EQ(EdStage.m_nWidth, 60);
      EXPECT_EQ(EdStage.m_vItem.Get(EdStage.CellIndex(4, 4)).m_sGraphic, 5);
      EXPECT_EQ(StageDoc.m_bStageChanged, 1);
    }
    // In the blocked row the path is a folder, so there is no file to read. Elsewhere the file
    // shows 5 only after Yes; after Cancel the item stays in memory and the file keeps 0.
    if (!c.blocked) {
      cEdStage back;
      ASSERT_EQ(back.LoadFile(path), 1);
      EXPECT_EQ(back.m_vItem.Get(back.CellIndex(4, 4)).m_sGraphic, c.saved ? 5 : 0);
    }
    EXPECT_TRUE(IsWindowEnabled(stage_->m_hWnd));
  }
}

TEST_F(NewStageDlgTest, ThePaletteFileIsOnlyForChoiceThreeAndTheBrowseFiltersMatchFiles) {
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, folder);
  SetSettingFileChooser(&RecordingChooser);
  std::vector<std::string> shown;
  std::string folders[2], filters[2];
  cDialogDriver driver;
  driver.Then([&](HWND dlg) {
    // Goes through all four positions, and just kNewPaletteFile may enable the path field and its
    // button. The last position stays selected for the clicks below.
    for (int choice = 0; choice < 4; ++choice) {
      Choose(dlg, kNewPaletteChoice, choice);
      const bool on = choice == kNewPaletteFile;
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, kNewPaletteFilePath)) != 0, on) << choice;
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, kNewPaletteBrowse)) != 0, on) << choice;
    }
    g_answer = std::string(folder) + "\\data\\stg4\\Chosen.stg4_987";
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kNewTemplateBrowse, BN_CLICKED), 0);
    // Copied at once, because the second browse click overwrites the recorded globals.
    folders[0] = g_folder;
    filters[0] = g_filter;
    g_answer = std::string(folder) + "\\data\\plt4\\Chosen.plt4";
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kNewPaletteBrowse, BN_CLICKED), 0);
    folders[1] = g_folder;
    filters[1] = g_filter;
    shown = {ItemText(dlg, kNewTemplate), ItemText(dlg, kNewPaletteFilePath)};
    SendMessageA(dlg, WM_COMMAND, kNewCancel, 0);
  });
  MessageBoxTestMode({kIdNo});
  Command(kCmdNewStage);
  // Stops here if the dialog step never ran, since the lines below index into the vector.
  ASSERT_EQ(shown.size(), 2u);
  // The chooser answered with an absolute path; the field must show it relative to the project
  // folder.
  EXPECT_EQ(shown[0], "data\\stg4\\Chosen.stg4_987");
  EXPECT_EQ(shown[1], "data\\plt4\\Chosen.plt4");
  EXPECT_EQ(folders[0], "data\\stg4\\");
  EXPECT_EQ(folders[1], "data\\plt4\\");
  // The length is given because the text contains nulls: 22 characters, a null, 10 characters and
  // a null make 34.
  EXPECT_EQ(filters[0], std::string("StageFile ( *.stg4_* )\0*.stg4_???\0", 34));
  EXPECT_EQ(filters[1], std::string("PaletteFile ( *.plt4 )\0*.plt4\0", 30));
  ExpectOpenStageKept("browsing only");
}

}  // namespace
