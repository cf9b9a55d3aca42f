// Editor start-up, shut-down, frame window notices and the single-instance question, run
// in-process on small projects made by the tests.
#include "editor/app/app_startup.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "editor/app/frame_wnd.h"
#include "editor/app/sheet_measure.h"
#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/chara/win32/flow_page.h"
#include "editor/commands/cmd_picker_table.h"
#include "editor/commands/cmd_rules.h"
#include "editor/commands/item_flow_edit.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/item_flow_op_dlg.h"
#include "editor/database/database_sheet.h"
#include "editor/stage/palette_wnd.h"
#include "editor/stage/stage_files.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "model/database_global.h"
#include "model/db_entries.h"
#include "model/edit_config.h"
#include "model/gval_info.h"
#include "model/list_file.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "model/system_data.h"
#include "model/world_map.h"
#include "stage/playable_project.h"
#include "support/bmp_writer.h"
#include "support/byte_file.h"
#include "support/count_probe.h"
#include "support/file_fixture.h"
#include "support/stage_doc_reset.h"
#include "support/wave_writer.h"
#include "support/win32/dib_record.h"
#include "support/win32/test_deadline.h"

namespace {

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The project palette of the fixtures: entry 0 (the colour key) and entry 15 (the mask
// colour) are black, every other entry a colour of its own.
std::vector<uint32_t> FixturePalette() {
  std::vector<uint32_t> colours(256);
  for (uint32_t i = 0; i < 256; ++i) colours[i] = (i << 16) | (((i * 3) & 0xFF) << 8) | (255 - i);
  colours[0] = 0;
  colours[15] = 0;
  return colours;
}

// An 8-bit picture whose pixels differ along a row (never the key index 0 or the mask 15).
void WritePicture(const char* path, int width, int height, int seed) {
  BmpFixture bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.colours = FixturePalette();
  bmp.pixel = [seed](int x, int y) { return 16u + static_cast<uint32_t>(x * 3 + y + seed) % 200; };
  WriteTestFile(path, MakeBmp(bmp));
}

struct FixturePicture {
  const char* path;
  int width;
  int height;
};
// Every picture a project needs for the editor to start, each with a size of its own.
const FixturePicture kFixturePictures[] = {
    {"bmp\\plt\\Palette.bmp", 16, 16},  {"bmp\\plt\\Palette2.bmp", 16, 16},
    {"bmp\\Back.bmp", 64, 48},          {"bmp\\Block.bmp", 64, 64},
    {"bmp\\Character1.bmp", 64, 32},    {"bmp\\Character2.bmp", 64, 32},
    {"bmp\\Character3.bmp", 64, 32},    {"bmp\\Character4.bmp", 64, 32},
    {"bmp\\Character5.bmp", 64, 32},    {"bmp\\Character6.bmp", 64, 32},
    {"bmp\\Character7.bmp", 64, 32},    {"bmp\\Character8.bmp", 64, 32},
    {"bmp\\Item.bmp", 128, 32},         {"bmp\\Item_Mini.bmp", 32, 16},
    {"bmp\\Shot.bmp", 128, 480},        {"bmp\\Mark.bmp", 32, 64},
    {"bmp\\WorldBack.bmp", 32, 24},     {"bmp\\WorldMapChip.bmp", 32, 96},
    {"bmp\\WorldEvent.bmp", 64, 32},    {"bmp\\Symbol.bmp", 16, 16},
    {"bmp\\Accessory.bmp", 32, 40},
};

// A project folder holding what the editor loads: names, databases, system data, the
// common palette, the project options, the world map (with a background picture) and the
// pictures. The test runs inside it until the object is destroyed.
class cScratchProject {
 public:
  explicit cScratchProject(const char* name) {
    ResetTestFolder(name);
    SetCurrentDirectoryA(name);
    for (const char* folder : {"data", "data\\database", "bmp", "bmp\\plt"}) {
      CreateDirectoryA(folder, nullptr);
    }
    int seed = 0;
    for (const FixturePicture& p : kFixturePictures) {
      WritePicture(p.path, p.width, p.height, seed++);
    }
    cVector<cEdVarInfo> names(999);
    cEdWorldMap world;
    world.m_strBackImage = "bmp\\WorldBack.bmp";
    // The stage record's first layer names the stage background picture.
    EdStage.SetDefault();
    EdStage.m_vBgLayer[0].m_strImage = "bmp\\Back.bmp";
    // The default databases, not what an earlier test of this program left: an entry naming
    // a picture this folder lacks would fail the start-up.
    Database.SetDefault();
    ok = SaveCommonVarInfo(names, "data\\GValInfo.dat") == 1 && Database.Save(0) == 1 &&
         world.SaveFile("data\\WorldMap.dat") == 1 &&
         g_SysData.SaveFile("data\\System.dat") == 1 &&
         CommonPalette.SaveFile("data\\CommonPalette.cplt4") == 1 &&
         PrjOption().SaveFile("data\\PrjOption.dat") == 1;
  }
  ~cScratchProject() {
    EdStage.SetDefault();
    SetCurrentDirectoryA("..");
  }
  bool ok = false;
};

// Ends a started editor: destroys the frame window and runs the loop to its WM_QUIT.
int CloseEditor() {
  if (g_FrameWnd.m_hWnd && IsWindow(g_FrameWnd.m_hWnd)) DestroyWindow(g_FrameWnd.m_hWnd);
  return RunEditorLoop(nullptr);
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// The limit of each test's waits for the windows it drives.
cTestDeadline g_Deadline;

class EditorStartUp : public testing::Test {
 protected:
  void SetUp() override {
    g_Deadline.Restart();
    g_bFatal = 0;
    MessageBoxTestMode();
    // The class is registered once per process, as WinMain does.
    static const bool registered = RegisterEditorClasses(GetModuleHandleA(nullptr));
    ASSERT_TRUE(registered);
  }
  void TearDown() override {
    g_bFatal = 0;
    g_hMainWnd = nullptr;
    MessageBoxTestMode();
  }
};

}  // namespace

TEST_F(EditorStartUp, StartsOnAProjectAndEndsWithYes) {
  cScratchProject project("start_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(WriteTestFile("System.ini", "Midi_DirectMusic=0\nExit\n"));
  ASSERT_TRUE(PrepareEditorProcess());
  ASSERT_TRUE(AppStartUp());
  TakeRecordedMessageBoxes();

  const std::string report = ReadTestFile("Report_Editor.txt");
  EXPECT_EQ(report.rfind("App : ver 987", 0), 0u) << report;
  EXPECT_TRUE(Contains(report, "OS : ")) << report;
  EXPECT_TRUE(Contains(report, "Sheet Rate = (")) << report;
  EXPECT_FALSE(Contains(report, "Sheet Rate : OK")) << "the first start measures";
  EXPECT_TRUE(Exists("e_data\\SheetSize.dat"));
  for (int i = 0; EditorFolders[i][0]; ++i) EXPECT_TRUE(Exists(EditorFolders[i])) << i;
  EXPECT_EQ(g_CommonVarInfo.size(), 1000u);
  EXPECT_EQ(IniSettings.values[kIniMidiOption], 0) << "the file overrides the default 1";

  HWND frame = g_FrameWnd.m_hWnd;
  ASSERT_TRUE(IsWindow(frame));
  EXPECT_EQ(g_hMainWnd, frame);
  char text[64] = {};
  GetClassNameA(frame, text, sizeof text);
  EXPECT_STREQ(text, "Marrowlantern_Editor");
  GetWindowTextA(frame, text, sizeof text);
  EXPECT_STREQ(text, "Marrowlantern");
  RECT rc{};
  GetWindowRect(frame, &rc);
  EXPECT_EQ(rc.left, 9999);
  ASSERT_NE(g_pStageWnd, nullptr);
  EXPECT_EQ(g_pStageWnd, g_FrameWnd.m_pStageWnd);
  EXPECT_TRUE(IsWindow(g_pStageWnd->m_hWnd));
  EXPECT_TRUE(g_bStartUpComplete);

  // The same screen on the next start restores the scale from the file.
  const double x = SheetRateX, y = SheetRateY;
  EXPECT_FALSE(SetUpSheetScale());
  EXPECT_TRUE(Contains(ReadTestFile("Report_Editor.txt"), "Sheet Rate : OK"));
  EXPECT_EQ(SheetRateX, x);
  EXPECT_EQ(SheetRateY, y);

  // Escape asks the quit question; No keeps the editor.
  MessageBoxTestMode({kIdNo});
  SendMessageA(frame, WM_KEYDOWN, VK_ESCAPE, 0);
  MSG msg;
  while (PeekMessageA(&msg, frame, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "終了しますか？\n");
  EXPECT_EQ(boxes[0].caption, "終了確認");
  EXPECT_TRUE(IsWindow(frame));

  // Yes ends the loop with 0 and the names file is written again, and the configuration
  // with the open stage as the last one.
  StageDoc.m_strPath = "data\\stg4\\Last.stg4_987";
  ASSERT_TRUE(DeleteFileA("data\\GValInfo.dat"));
  MessageBoxTestMode({kIdYes});
  SendMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(RunEditorLoop(nullptr), 0);
  EXPECT_TRUE(Exists("data\\GValInfo.dat"));
  cEdEditConfig config;
  ASSERT_TRUE(config.LoadFile("e_data\\EditConfig.dat"));
  EXPECT_EQ(config.m_strLastStage, "data\\stg4\\Last.stg4_987");
  EXPECT_EQ(TakeRecordedMessageBoxes().size(), 1u);
  ResetStageDoc();
}

// A bad position in the databases or the common variable names closes the editor at once:
// no quit question comes whose No would keep it editing with every save refused.
TEST_F(EditorStartUp, BadPositionInTheSharedListsDestroysTheFrameAtOnce) {
  struct Case {
    const char* folder;
    void (*access)();
  };
  const Case cases[] = {
      {"fatal_bgm", [] { Database.m_vBgm.At(static_cast<int>(Database.m_vBgm.size())); }},
      {"fatal_names", [] { g_CommonVarInfo.At(-1); }},
  };
  for (const Case& c : cases) {
    SetModelFatalStop(kStopPostClose);  // as a library user would leave it
    g_bFatal = 0;
    cScratchProject project(c.folder);
    ASSERT_TRUE(project.ok) << c.folder;
    ASSERT_TRUE(AppStartUp()) << c.folder;
    TakeRecordedMessageBoxes();
    HWND frame = g_FrameWnd.m_hWnd;
    ASSERT_TRUE(IsWindow(frame));
    MessageBoxTestMode({kIdNo});
    c.access();
    EXPECT_EQ(g_bFatal, 1) << c.folder;
    EXPECT_FALSE(IsWindow(frame)) << c.folder;
    CloseEditor();
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty()) << c.folder;
    ResetStageDoc();
  }
}

// A save the editor could not finish (it was ended while writing) left "<file>.tmp" beside
// the file. The next start settles it before the project is read: beside a file it goes (the
// file is the last whole save); where the file is missing it becomes the file only when it
// reads whole with that file's reader, and is kept aside under a name no list shows
// otherwise, which one box tells, once. Other ".tmp" files stay.
TEST_F(EditorStartUp, LeftoversOfSavesCutShortAreSettledAtTheNextStart) {
  cScratchProject project("leftover_project");
  ASSERT_TRUE(project.ok);
  CreateDirectoryA("data\\stg4", nullptr);
  CreateDirectoryA("data\\plt4", nullptr);
  CreateDirectoryA("e_data", nullptr);
  const std::string system = ReadTestFile("data\\System.dat");
  ASSERT_FALSE(system.empty());
  cEdStage stage;
  stage.SetDefault();
  stage.SetSize(32, 32, 0, 0);
  ASSERT_EQ(stage.SaveFile("whole_stage.bin"), 1);
  const std::string wholeStage = ReadTestFile("whole_stage.bin");
  ASSERT_TRUE(DeleteFileA("whole_stage.bin"));
  // A stage palette file as the stage window saves it: the lists without a record head.
  ASSERT_EQ(stage.SavePalettes("whole_palette.bin"), 1);
  const std::string wholePalette = ReadTestFile("whole_palette.bin");
  ASSERT_TRUE(DeleteFileA("whole_palette.bin"));
  // The picture list's only save: its file is missing and the leftover holds it whole.
  const std::string pictures = ReadTestFile("data\\database\\Picture.dat");
  ASSERT_TRUE(DeleteFileA("data\\database\\Picture.dat"));
  struct Case {
    const char* path;     // a file written before the start
    std::string content;
    const char* settled;  // where its bytes are after the start; null: gone
  };
  const Case cases[] = {
      {"data\\stg4\\Kept.stg4_987", "whole", "data\\stg4\\Kept.stg4_987"},
      {"data\\stg4\\Kept.stg4_987.tmp", "cut", nullptr},
      {"data\\System.dat.tmp", "cut", nullptr},
      {"data\\stg4\\New.stg4_987.tmp", wholeStage, "data\\stg4\\New.stg4_987"},
      {"data\\database\\Picture.dat.tmp", pictures, "data\\database\\Picture.dat"},
      {"data\\stg4\\Orphan-1.stg4_987.tmp", "garbag", "data\\stg4\\Orphan-1.stg4_987.unreadable"},
      {"data\\stg4\\Half.stg4_987.tmp", wholeStage.substr(0, wholeStage.size() / 2),
       "data\\stg4\\Half.stg4_987.unreadable"},
      {"e_data\\EditConfig.dat.tmp", "cut", "e_data\\EditConfig.dat.unreadable"},
      {"data\\plt4\\Mine.plt4.tmp", wholePalette, "data\\plt4\\Mine.plt4"},
      {"data\\plt4\\Cut.plt4.tmp", wholePalette.substr(0, wholePalette.size() / 2),
       "data\\plt4\\Cut.plt4.unreadable"},
      {"data\\stg4\\Notes.tmp", "no save's", "data\\stg4\\Notes.tmp"},
  };
  for (const Case& c : cases) ASSERT_TRUE(WriteTestFile(c.path, c.content)) << c.path;
  ASSERT_TRUE(AppStartUp());
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  for (const Case& c : cases) {
    if (c.settled) EXPECT_EQ(ReadTestFile(c.settled), c.content) << c.path;
    if (!c.settled || std::string(c.settled) != c.path) EXPECT_FALSE(Exists(c.path)) << c.path;
  }
  EXPECT_EQ(ReadTestFile("data\\System.dat"), system);
  for (const char* never : {"data\\stg4\\Orphan-1.stg4_987", "data\\stg4\\Half.stg4_987"})
    EXPECT_FALSE(Exists(never)) << never;
  int told = 0;
  for (const RecordedMessageBox& box : boxes) {
    if (!Contains(box.text, "一時ファイル")) continue;
    ++told;
    for (const char* aside : {"data\\stg4\\Orphan-1.stg4_987.unreadable",
                              "data\\stg4\\Half.stg4_987.unreadable",
                              "e_data\\EditConfig.dat.unreadable",
                              "data\\plt4\\Cut.plt4.unreadable"})
      EXPECT_TRUE(Contains(box.text, aside)) << box.text;
  }
  EXPECT_EQ(told, 1);
  CloseEditor();
  ResetStageDoc();
  // The next start has nothing left to settle and says nothing of what was kept aside.
  ASSERT_TRUE(AppStartUp());
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
    EXPECT_FALSE(Contains(box.text, "一時ファイル")) << box.text;
  EXPECT_EQ(ReadTestFile("data\\stg4\\Orphan-1.stg4_987.unreadable"), "garbag");
  CloseEditor();
  ResetStageDoc();
}

namespace {

// The save dialog of the stage editor: takes the name it proposes.
int KeepProposedName(HWND, char*, const char*, const char*, const char*, const char*, int) {
  return 1;
}
const StageFileDialogs kKeepProposedName = {nullptr, &KeepProposedName};

}  // namespace

// The folder for stage files of an older version is made by the save that moves one there,
// not by the start-up, whose stage file dialogs would show it empty.
TEST_F(EditorStartUp, TheOlderVersionsFolderComesWithTheFirstFileMovedThere) {
  cScratchProject project("old_ver_project");
  ASSERT_TRUE(project.ok);
  PrjOption().m_nOldStagePolicy = kOldStageMove;
  ASSERT_EQ(PrjOption().SaveFile("data\\PrjOption.dat"), 1);
  CreateDirectoryA("data\\stg4", nullptr);
  CreateDirectoryA("e_data", nullptr);
  const char* older = "data\\stg4\\A.stg4_986";
  {
    cEdStage stage;
    ASSERT_EQ(stage.SetSize(20, 15, 0, 0), 1);
    cEdChara player;
    player.m_sGraphic = 1;
    player.m_cOperator = 0;
    stage.PlaceChara(stage.CellIndex(2, 10), player);
    ASSERT_EQ(stage.SaveFile(older), 1);
  }
  const std::string olderContent = ReadTestFile(older);
  g_EditConfig.m_strLastStage = older;
  ASSERT_EQ(g_EditConfig.SaveFile("e_data\\EditConfig.dat"), 1);

  ASSERT_TRUE(AppStartUp());
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  ASSERT_EQ(StageDoc.m_strPath, older);
  EXPECT_TRUE(Exists("data\\stg4"));
  EXPECT_FALSE(Exists("data\\stg4\\old_ver")) << "nothing was moved yet";

  // Saved under the current version's extension, the older file goes to the folder.
  SetStageFileDialogs(&kKeepProposedName);
  SendMessageA(g_pStageWnd->m_hWnd, WM_COMMAND, MAKEWPARAM(kCmdSaveAllKey, 1), 0);
  SetStageFileDialogs(nullptr);
  EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\A.stg4_987");
  EXPECT_FALSE(Exists(older));
  EXPECT_EQ(ReadTestFile("data\\stg4\\old_ver\\A.stg4_986"), olderContent);
  EXPECT_EQ(CloseEditor(), 0);
  g_EditConfig.SetDefault();
  PrjOption().SetDefault();
  StageDoc.ClearUndo();
  ResetStageDoc();
}

namespace {

// Cancels the flow page the first time it is up and counts that; once the test's limit has
// passed it closes whatever page is left, so that a stuck test ends.
int g_nFlowPagesSeen = 0;
void CALLBACK CancelFlowPage(HWND, UINT, UINT_PTR, DWORD) {
  cFlowPage* page = cFlowPage::Current();
  if (!page || !page->m_hWnd) return;
  if (page->m_bInit && g_nFlowPagesSeen == 0) {
    ++g_nFlowPagesSeen;
    PostMessageA(page->m_hWnd, WM_COMMAND, 1001, 0);
  } else if (g_Deadline.Passed()) {
    PostMessageA(page->m_hWnd, WM_CLOSE, 0, 0);
  }
}

}  // namespace

// The item flow change dialog reaches the character window's flow page only through the
// maker the start-up installs: with none before the start, the started editor opens it.
TEST_F(EditorStartUp, StartUpLetsTheItemFlowChangeOpenTheFlowPage) {
  cScratchProject project("item_flow_project");
  ASSERT_TRUE(project.ok);
  SetItemFlowPageMaker(nullptr);  // forget what earlier tests of this program installed
  ASSERT_TRUE(AppStartUp());
  TakeRecordedMessageBoxes();
  cFlowCmd cmd;
  cmd.m_cItemCmd = 1;
  cmd.m_cKind = 1;
  const cCmdEditInfo info{&cmd, 1};
  auto* d = static_cast<cItemFlowOpDlg*>(
      NewCmdDlg(kItemFlowOpDialogId, nullptr, &info, &g_App, nullptr));
  ASSERT_TRUE(d);
  d->CreateModeless(0, false);
  ASSERT_TRUE(d->m_hWnd);
  g_nFlowPagesSeen = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 15, &CancelFlowPage);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(kIdItemFlowEdit, BN_CLICKED),
               LPARAM(GetDlgItem(d->m_hWnd, kIdItemFlowEdit)));
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_nFlowPagesSeen, 1);
  EXPECT_TRUE(g_Deadline.Kept("the flow page to come up and be cancelled"));
  EXPECT_EQ(cmd.m_vSubFlow.size(), 1u) << "the page opened over one default flow";
  EXPECT_EQ(EditedItemFlows, nullptr);
  delete d;
  CloseEditor();
  ResetStageDoc();
}

TEST_F(EditorStartUp, GamePlayerNotices) {
  cScratchProject project("notice_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(AppStartUp());
  HWND frame = g_FrameWnd.m_hWnd;
  int value = 1;
  struct Case {
    const char* name;
    ULONG_PTR kind;
    DWORD bytes;
    bool withData;
    int expectedTestPlay;  // the flag was 1 before the notice
  };
  const Case cases[] = {
      {"ended clears the flag", kNoticeEnded, 4, true, 0},
      {"started changes nothing", kNoticeStarted, 4, true, 1},
      {"unknown kind is ignored", 7, 4, true, 1},
      {"too short to hold a value", kNoticeEnded, 3, true, 1},
      {"no data", kNoticeEnded, 4, false, 1},
  };
  for (const Case& c : cases) {
    g_bTestPlay = 1;
    COPYDATASTRUCT cds{c.kind, c.bytes, c.withData ? &value : nullptr};
    SendMessageA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    EXPECT_EQ(g_bTestPlay, c.expectedTestPlay) << c.name;
  }
  // The end of a test play sizes the undo snapshots again for an open stage only.
  for (const char* path : {"", "data\\stg4\\Open.stg4_987"}) {
    StageDoc.ClearUndo();
    StageDoc.m_strPath = path;
    EdStage.m_nUndoCount = 3;
    COPYDATASTRUCT cds{kNoticeEnded, 4, &value};
    SendMessageA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    EXPECT_EQ(StageDoc.Stack(kUndoStack).Slots(), path[0] ? 3 : 0) << path;
  }
  StageDoc.ClearUndo();
  ResetStageDoc();
  // Any position change marks the application active.
  g_bAppActive = 0;
  SetWindowPos(frame, nullptr, 9999, 9998, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(g_bAppActive, 1);
  EXPECT_EQ(CloseEditor(), 0);
  g_bTestPlay = 0;
}

namespace {
// What the idle step had done when the loop's timer ended the editor: whether the focus was
// in the stage editor window (the dialog hands it on to a control of its own), and whether
// the restore was still pending. The timer looks each time it fires and ends the editor once
// the idle step has handed the focus back, or when the test's limit has passed.
bool g_FocusInStageAtEnd = false;
bool g_RestoreAtEnd = true;
void CALLBACK EndEditorOnceFocused(HWND, UINT, UINT_PTR id, DWORD) {
  HWND stage = g_FrameWnd.m_pStageWnd ? g_FrameWnd.m_pStageWnd->m_hWnd : nullptr;
  HWND focus = GetFocus();
  g_FocusInStageAtEnd = stage && (focus == stage || IsChild(stage, focus));
  g_RestoreAtEnd = g_bFocusRestore;
  if ((g_FocusInStageAtEnd && !g_RestoreAtEnd) || g_Deadline.Passed()) {
    KillTimer(nullptr, id);
    DestroyWindow(g_FrameWnd.m_hWnd);
  }
}
}  // namespace

// The stage editor's minimise hides it with its tool windows and minimises the frame;
// leaving the application keeps them hidden, coming back shows them again, and the idle step
// of the main loop then gives the stage editor the focus. While the world map editor is the
// main window a restore shows nothing of the stage editor.
TEST_F(EditorStartUp, MinimiseActivationAndRestoreOfTheFrameWindow) {
  cScratchProject project("minimise_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(AppStartUp());
  TakeRecordedMessageBoxes();
  HWND frame = g_FrameWnd.m_hWnd;
  ASSERT_EQ(EdStage.SetSize(20, 15, 0, 0), 1);
  StageDoc.m_strPath = "data\\stg4\\Open.stg4_987";
  StageDoc.m_bStageOpen = 1;
  SendMessageA(frame, WM_USER, 1, 0);  // the stage editor built for the open stage
  cStageWnd* stage = g_FrameWnd.m_pStageWnd;
  ASSERT_TRUE(stage && IsWindow(stage->m_hWnd));
  HWND palette = stage->Palette(cStageWnd::kStageBlockPal)->m_hWnd;
  ASSERT_TRUE(IsWindowVisible(stage->m_hWnd));
  ASSERT_TRUE(IsWindowVisible(palette));
  const LPARAM otherThread = 1;

  SendMessageA(stage->m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(stage->m_bMinimized, 1);
  EXPECT_FALSE(IsWindowVisible(stage->m_hWnd));
  EXPECT_FALSE(IsWindowVisible(palette));
  EXPECT_TRUE(IsIconic(frame));

  // Leaving the application while minimised hides what was shown meanwhile again.
  ShowWindow(stage->m_hWnd, SW_SHOWNA);
  ShowWindow(palette, SW_SHOWNA);
  SendMessageA(frame, WM_ACTIVATEAPP, 0, otherThread);
  EXPECT_EQ(g_bAppActive, 0);
  EXPECT_FALSE(IsWindowVisible(stage->m_hWnd));
  EXPECT_FALSE(IsWindowVisible(palette));
  EXPECT_TRUE(IsIconic(frame));
  EXPECT_EQ(stage->m_bMinimized, 1);

  // A restore while the world map editor is the main window shows nothing of the stage
  // editor; the focus request is still made.
  g_bFocusRestore = false;
  g_FrameWnd.m_nFocusTarget = 1;
  SendMessageA(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(g_bFocusRestore);
  EXPECT_FALSE(IsWindowVisible(stage->m_hWnd));
  EXPECT_EQ(stage->m_bMinimized, 1);
  g_FrameWnd.m_nFocusTarget = 0;
  ShowWindow(frame, SW_MINIMIZE);

  // Coming back shows the stage editor and the tool windows of its layer.
  g_bFocusRestore = false;
  SendMessageA(frame, WM_ACTIVATEAPP, 1, otherThread);
  EXPECT_EQ(g_bAppActive, 1);
  EXPECT_FALSE(IsIconic(frame));
  EXPECT_TRUE(IsWindowVisible(stage->m_hWnd));
  EXPECT_TRUE(IsWindowVisible(palette));
  EXPECT_FALSE(IsWindowVisible(stage->Palette(cStageWnd::kStageCharaPal)->m_hWnd));
  EXPECT_EQ(stage->m_bMinimized, 0);
  EXPECT_TRUE(g_bFocusRestore);

  // The loop idles while the application is active: its idle step hands the focus back.
  SetFocus(frame);
  ASSERT_EQ(GetFocus(), frame);
  g_FocusInStageAtEnd = false;
  g_RestoreAtEnd = true;
  SetTimer(nullptr, 0, 15, &EndEditorOnceFocused);
  EXPECT_EQ(RunEditorLoop(nullptr), 0);
  EXPECT_TRUE(g_Deadline.Kept("the loop's idle step to give the stage editor the focus"));
  EXPECT_FALSE(g_RestoreAtEnd);
  EXPECT_TRUE(g_FocusInStageAtEnd);
  ResetStageDoc();
  EdStage.SetDefault();
}

TEST_F(EditorStartUp, RebuildRequestReplacesTheStageWindow) {
  cScratchProject project("rebuild_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(AppStartUp());
  HWND before = g_pStageWnd->m_hWnd;
  StageDoc.m_strPath = "data\\stg4\\Open.stg4_987";
  StageDoc.m_bStageOpen = 1;
  StageDoc.SetPen(kPenRect);
  SendMessageA(g_FrameWnd.m_hWnd, WM_USER, 1, 0);
  // The document starts afresh but still names the open stage.
  EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\Open.stg4_987");
  EXPECT_EQ(StageDoc.m_bStageOpen, 1);
  EXPECT_EQ(StageDoc.m_nPen, kPenFree);
  ResetStageDoc();
  ASSERT_NE(g_pStageWnd, nullptr);
  EXPECT_EQ(g_pStageWnd, g_FrameWnd.m_pStageWnd);
  EXPECT_FALSE(IsWindow(before));
  EXPECT_TRUE(IsWindow(g_pStageWnd->m_hWnd));
  EXPECT_EQ(CloseEditor(), 0);
}

namespace {

// The stage palette file dialog of the stage editor answered with one file.
std::string g_ChosenPalette;
int ChosenPaletteOpen(HWND, char* buffer, int size, const char*, const char*, const char*,
                      const char*, int, std::vector<std::string>*) {
  lstrcpynA(buffer, g_ChosenPalette.c_str(), size);
  return 1;
}
int NoSave(HWND, char*, const char*, const char*, const char*, const char*, int) { return 0; }
const StageFileDialogs kChosenPaletteDialogs = {&ChosenPaletteOpen, &NoSave};

// Runs the messages the stage editor posted to itself (the rebuild request among them). The
// display's pointer may rest over the new stage view: its mouse moves are dropped, so that
// they do not place the cursor.
void RunPostedMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

TEST_F(EditorStartUp, ARebuiltStageEditorKeepsTheChangedFlagsAndTheirQuestions) {
  cScratchProject project("rebuild_flags_project");
  ASSERT_TRUE(project.ok);
  CreateDirectoryA("data\\plt4", nullptr);
  ASSERT_EQ(SaveStagePaletteFile(EdStage.m_Palette, "data\\plt4\\Loaded.plt4"), 1);
  ASSERT_TRUE(AppStartUp());
  TakeRecordedMessageBoxes();
  SetStageFileDialogs(&kChosenPaletteDialogs);
  g_ChosenPalette = "data\\plt4\\Loaded.plt4";
  StageDoc.m_strPath = "data\\stg4\\Open.stg4_987";
  StageDoc.m_bStageOpen = 1;
  StageDoc.m_bCommonPaletteChanged = 1;  // a common palette edited before
  g_StageCursor = StageCursor{5, 4, 160, 128};
  HWND before = g_pStageWnd->m_hWnd;
  // "ステージパレットの読み込み" marks the stage changed and rebuilds the stage editor.
  SendMessageA(before, WM_COMMAND, kCmdLoadStagePalette, 0);
  RunPostedMessages();
  ASSERT_NE(g_pStageWnd, nullptr);
  EXPECT_FALSE(IsWindow(before)) << "rebuilt";
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1);
  EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\Open.stg4_987");
  EXPECT_EQ(g_StageCursor.x, 0) << "the cursor starts again at the first cell";
  EXPECT_EQ(g_StageCursor.y, 0);
  // Closing asks both questions (No to each), then whether to quit (No keeps the editor).
  MessageBoxTestMode({kIdNo, kIdNo, kIdNo});
  SendMessageA(g_FrameWnd.m_hWnd, WM_CLOSE, 0, 0);
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "ステージが変更された可能性があります。\n保存しますか？");
  EXPECT_EQ(boxes[1].text, "コモンパレットが変更された可能性があります。\n保存しますか？");
  EXPECT_EQ(boxes[2].text, "終了しますか？\n");
  // Closing the stage rebuilds again; the common palette's question stays.
  SendMessageA(g_pStageWnd->m_hWnd, WM_COMMAND, kCmdCloseStage, 0);
  RunPostedMessages();
  EXPECT_EQ(StageDoc.m_bStageOpen, 0);
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1);
  SetStageFileDialogs(nullptr);
  ResetStageDoc();
  EXPECT_EQ(CloseEditor(), 0);
}

TEST_F(EditorStartUp, MissingDataIsCreatedFromDefaultAfterTheQuestion) {
  cScratchProject project("default_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(MoveFileA("data", "default"));

  MessageBoxTestMode({kIdNo});
  EXPECT_FALSE(AppStartUp());
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "デフォルトデータ作成の確認");
  EXPECT_FALSE(Exists("data"));
  EXPECT_EQ(g_bFatal, 1);
  g_bFatal = 0;

  MessageBoxTestMode({kIdYes});
  ASSERT_TRUE(AppStartUp());
  EXPECT_TRUE(Exists("data\\WorldMap.dat"));
  EXPECT_EQ(CloseEditor(), 0);
}

TEST_F(EditorStartUp, ProjectLoadFailureEndsStartUpWithoutSaving) {
  cScratchProject project("broken_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(DeleteFileA("data\\WorldMap.dat"));
  g_FrameWnd.m_hWnd = nullptr;
  EXPECT_FALSE(AppStartUp());
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更された可能性が"
            "あります！");
  EXPECT_EQ(g_bFatal, 1);
  // The configuration was saved before the fatal stop; after it the shut-down writes nothing.
  EXPECT_TRUE(Exists("e_data\\EditConfig.dat"));
  ASSERT_TRUE(DeleteFileA("data\\GValInfo.dat"));
  ASSERT_TRUE(DeleteFileA("e_data\\EditConfig.dat"));
  AppShutDown();
  EXPECT_FALSE(Exists("data\\GValInfo.dat"));
  EXPECT_FALSE(Exists("e_data\\EditConfig.dat"));
}

TEST_F(EditorStartUp, EveryProjectFileIsRequired) {
  for (const char* file : {"data\\System.dat", "data\\CommonPalette.cplt4",
                           "data\\PrjOption.dat", "data\\WorldMap.dat"}) {
    cScratchProject project("required_files");
    ASSERT_TRUE(project.ok);
    ASSERT_TRUE(DeleteFileA(file));
    TakeRecordedMessageBoxes();
    EXPECT_FALSE(LoadProject()) << file;
    auto boxes = TakeRecordedMessageBoxes();
    ASSERT_FALSE(boxes.empty()) << file;
    EXPECT_NE(boxes.back().text.find(file), std::string::npos) << boxes.back().text;
  }
}

// A field count that a record cannot hold is a damaged file, refused through the load's own
// failure path: a project file ends the start with its message, the editor's configuration
// is left at its defaults and the editor starts. No record reads the extra fields, so no
// "err V" line is written and nothing is read into the wrong member.
TEST_F(EditorStartUp, DamagedFieldCountsAreRefusedThroughTheLoadsFailure) {
  struct Case {
    const char* file;
    size_t (*offset)();   // where the field count is
    uint32_t count;       // the count written there; 0: one more than it was
    bool starts;
  };
  auto first = [] { return size_t(4); };
  const Case cases[] = {
      {"data\\WorldMap.dat", [] { return FirstWorldChipFieldCount("data\\WorldMap.dat"); }, 255,
       false},
      {"data\\WorldMap.dat", first, 0, false},
      {"data\\System.dat", first, 0, false},
      {"data\\database\\Sound.dat", [] { return size_t(8); }, 0, false},
      {"data\\CommonPalette.cplt4", first, 0, false},
      {"data\\PrjOption.dat", first, 0, false},
      {"e_data\\EditConfig.dat", first, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    cScratchProject project("damaged_count");
    ASSERT_TRUE(project.ok);
    ASSERT_TRUE(WriteTestFile("System.ini", "Midi_DirectMusic=0\nExit\n"));
    cEdWorldMap world;
    world.m_Chips.resize(2);
    ASSERT_EQ(world.SaveFile("data\\WorldMap.dat"), 1);
    CreateDirectoryA("e_data", nullptr);
    cEdEditConfig config;
    config.m_strLastStage = "data\\stg4\\Remembered.stg4_987";
    ASSERT_EQ(config.SaveFile("e_data\\EditConfig.dat"), 1);
    const size_t at = c.offset();
    ASSERT_GT(at, 0u);
    ASSERT_TRUE(DamageFieldCount(c.file, at, c.count));
    ASSERT_TRUE(PrepareEditorProcess());
    TakeRecordedMessageBoxes();
    StageDoc.Reset();
    g_EditConfig.SetDefault();
    g_FrameWnd.m_hWnd = nullptr;
    EXPECT_EQ(AppStartUp(), c.starts);
    std::vector<std::string> texts;
    for (const auto& box : TakeRecordedMessageBoxes()) texts.push_back(box.text);
    const std::string report = ReadTestFile("Report_Editor.txt");
    EXPECT_FALSE(Contains(report, "err V[")) << report.substr(0, 300);
    if (c.starts) {
      EXPECT_EQ(g_bFatal, 0);
      EXPECT_EQ(g_EditConfig.m_strLastStage, "") << "the configuration's defaults";
      EXPECT_EQ(StageDoc.m_strPath, "") << "no remembered stage is opened";
      EXPECT_TRUE(texts.empty()) << texts[0];
      EXPECT_EQ(CloseEditor(), 0);
    } else {
      bool named = false;
      for (const std::string& t : texts)
        named = named || Contains(t, (std::string(c.file) + " の読み込みに失敗しました！").c_str());
      EXPECT_TRUE(named) << (texts.empty() ? "no box" : texts.back());
      EXPECT_FALSE(IsWindow(g_FrameWnd.m_hWnd));
      AppShutDown();
    }
    g_bFatal = 0;
    StageDoc.Reset();
  }
}

namespace {

// Where the counts of the scratch project's files lie (0 when not found).
size_t WorldGridCount() {
  return CountOffsetIn<cEdWorldMap>("data\\WorldMap.dat", [](cEdWorldMap& map) {
    map.m_Grid.push_back(0);
    return true;
  });
}
size_t OptionFlagCount() {
  return CountOffsetIn<cEdPrjOption>("data\\PrjOption.dat", [](cEdPrjOption& option) {
    option.m_bbStageInherit[kPrjKindBlock].push_back(0);
    return true;
  });
}
size_t SystemByteListCount() {
  return CountOffsetIn<cEdSysData>("data\\System.dat", [](cEdSysData& data) {
    data.m_vbStock.push_back(0);
    return true;
  });
}
size_t PaletteInheritCount() {
  return CountOffsetIn<cEdPalette>("data\\CommonPalette.cplt4", [](cEdPalette& palette) {
    if (palette.m_vBlock.size() < 2) return false;
    palette.m_vBlock[1].m_bbInherit.push_back(0);
    return true;
  });
}

}  // namespace

// A count read as negative (its top byte damaged) refuses the file in every reader the
// project's load uses: the start ends with the message naming the file, and nothing the
// editor would save afterwards (its close, the database window's OK, when it had started)
// writes over the user's file.
TEST_F(EditorStartUp, NegativeCountsRefuseTheFileAndNothingIsSavedOverIt) {
  struct Case {
    const char* name;
    const char* file;
    size_t (*offset)();  // where the count is
  };
  auto first = [] { return size_t(4); };
  const Case cases[] = {
      {"database list", "data\\database\\Picture.dat", first},
      {"variable names", "data\\GValInfo.dat", first},
      {"world map grid", "data\\WorldMap.dat", WorldGridCount},
      {"project option flags", "data\\PrjOption.dat", OptionFlagCount},
      {"system field count", "data\\System.dat", first},
      {"system byte list", "data\\System.dat", SystemByteListCount},
      {"palette inherit flags", "data\\CommonPalette.cplt4", PaletteInheritCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cScratchProject project("negative_count");
    ASSERT_TRUE(project.ok);
    cVector<cEdPicture> pictures(2);
    pictures.At(1).m_strName = "Sky";
    ASSERT_EQ(SaveListFile(pictures, "data\\database\\Picture.dat"), 1);
    const size_t at = c.offset();
    ASSERT_GT(at, 0u);
    ASSERT_TRUE(MakeCountNegative(c.file, at));
    const std::string damaged = ReadTestFile(c.file);
    ASSERT_TRUE(PrepareEditorProcess());
    TakeRecordedMessageBoxes();
    StageDoc.Reset();
    g_EditConfig.SetDefault();
    g_FrameWnd.m_hWnd = nullptr;
    const bool started = AppStartUp();
    EXPECT_FALSE(started);
    std::vector<std::string> texts;
    for (const auto& box : TakeRecordedMessageBoxes()) texts.push_back(box.text);
    bool named = false;
    for (const std::string& t : texts)
      named = named || Contains(t, (std::string(c.file) + " の読み込みに失敗しました！").c_str());
    EXPECT_TRUE(named) << (texts.empty() ? "no box" : texts.back());
    EXPECT_TRUE(Contains(ReadTestFile("Report_Editor.txt"),
                         (std::string(c.file) + " の読み込みに失敗しました！").c_str()));
    if (started) {
      // What the user would do next: the database window's OK, then the close.
      cStageWnd* stage = g_FrameWnd.m_pStageWnd;
      ASSERT_NE(stage, nullptr);
      SendMessageA(stage->m_hWnd, WM_COMMAND, WPARAM(kCmdDatabase), 0);
      auto* sheet = static_cast<cDatabaseSheet*>(stage->m_pDatabaseSheet);
      if (sheet && sheet->m_hSheet) SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
      TakeRecordedMessageBoxes();
      CloseEditor();
    } else {
      EXPECT_EQ(g_bFatal, 1);
      EXPECT_FALSE(IsWindow(g_FrameWnd.m_hWnd));
      AppShutDown();
    }
    EXPECT_EQ(ReadTestFile(c.file), damaged) << "the user's file is left as it was";
    g_bFatal = 0;
    StageDoc.Reset();
  }
}

TEST_F(EditorStartUp, SecondStartAsksAndNoEndsIt) {
  HANDLE first = nullptr;
  ASSERT_EQ(AcquireEditorInstance(&first), 1);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  MessageBoxTestMode({kIdNo, kIdYes});
  HANDLE second = nullptr;
  EXPECT_EQ(AcquireEditorInstance(&second), 0);
  EXPECT_EQ(second, nullptr);
  HANDLE third = nullptr;
  EXPECT_EQ(AcquireEditorInstance(&third), 1);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "二重起動");
  EXPECT_EQ(boxes[0].type & 0xF, static_cast<unsigned>(MB_YESNO));
  CloseHandle(third);
  CloseHandle(first);
}

TEST(EditorDefaultStage, NewestNumberedDefaultIsCopiedOnce) {
  ResetTestFolder("stage_project");
  SetCurrentDirectoryA("stage_project");
  CreateDirectoryA("data", nullptr);
  CreateDirectoryA("data\\stg4", nullptr);
  CreateDirectoryA("default", nullptr);
  CreateDirectoryA("default\\stg4", nullptr);
  ASSERT_TRUE(WriteTestFile("default\\stg4\\Default.stg4_002", "two"));
  ASSERT_TRUE(WriteTestFile("default\\stg4\\Default.stg4_005", "five"));
  ProvideDefaultStage();
  EXPECT_EQ(ReadTestFile("data\\stg4\\Default.stg4_005"), "five");
  EXPECT_FALSE(Exists("data\\stg4\\Default.stg4_002"));
  // A numbered stage already in "data\stg4" keeps the default from being copied.
  ASSERT_TRUE(DeleteFileA("data\\stg4\\Default.stg4_005"));
  ASSERT_TRUE(WriteTestFile("data\\stg4\\Default.stg4_001", "one"));
  ProvideDefaultStage();
  EXPECT_FALSE(Exists("data\\stg4\\Default.stg4_005"));
  SetCurrentDirectoryA("..");
}

TEST(EditorSheetScale, FactorsFromTheMeasuredClientSize) {
  struct Case {
    double reference;
    int measured;
    double expected;
  };
  const Case cases[] = {{393.0, 393, 1.0}, {393.0, 0, 1.0}, {393.0, -5, 1.0},
                        {235.0, 470, 0.5}, {393.0, 262, 1.5}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(SheetScaleFactor(c.reference, c.measured), c.expected) << c.measured;
  }
}

namespace {

COLORREF PixelOf(const cDib& dib, int x, int y) { return GetPixel(dib.DC(), x, y); }

// The boxes recorded since the last call, as their texts.
std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const auto& box : TakeRecordedMessageBoxes()) texts.push_back(box.text);
  return texts;
}

}  // namespace

TEST_F(EditorStartUp, ProjectPicturesAreLoadedWithTheirSizes) {
  cScratchProject project("picture_project");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(LoadProject());
  EXPECT_TRUE(BoxTexts().empty());
  struct Case {
    int index;
    int width;
    int height;
  };
  const Case cases[] = {
      {kBmpStageBack, 64, 48}, {kBmpBlock, 64, 64},       {kBmpCharacter, 64, 32},
      {3, 64, 32},             {17, 64, 32},              {kBmpItem, 128, 32},
      {kBmpItemMini, 32, 16},  {kBmpShot, 128, 480},      {kBmpShotMirrored, 128, 480},
      {kBmpMark, 32, 64},      {kBmpWorldBack, 32, 24},   {kBmpWorldChip, 32, 96},
      {kBmpWorldEvent, 64, 32}, {kBmpSymbol, 16, 16},     {kBmpAccessory, 32, 40},
      {kBmpPickerBlocks, 256, 480}, {kBmpPickerMarks, 256, 480},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g_EditorDibs[c.index].Width(), c.width) << c.index;
    EXPECT_EQ(g_EditorDibs[c.index].Height(), c.height) << c.index;
  }
  // Masks everywhere except on the two backgrounds.
  EXPECT_FALSE(g_EditorDibs[kBmpStageBack].HasMask());
  EXPECT_FALSE(g_EditorDibs[kBmpWorldBack].HasMask());
  EXPECT_TRUE(g_EditorDibs[kBmpBlock].HasMask());
  EXPECT_STREQ(g_EditorDibRecords[kBmpWorldBack].path, "bmp\\WorldBack.bmp");

  // The odd character entries and entry 21 hold the sheet before them with each cell
  // mirrored (32 pixels wide for characters, 16 for shots).
  for (int k = 0; k < 8; ++k) {
    const cDib& plain = g_EditorDibs[kBmpCharacter + 2 * k];
    const cDib& mirrored = g_EditorDibs[kBmpCharacter + 2 * k + 1];
    EXPECT_EQ(PixelOf(mirrored, 0, 5), PixelOf(plain, 31, 5)) << k;
    EXPECT_EQ(PixelOf(mirrored, 32, 5), PixelOf(plain, 63, 5)) << k;
    EXPECT_NE(PixelOf(mirrored, 0, 5), PixelOf(plain, 0, 5)) << k;
  }
  EXPECT_EQ(PixelOf(g_EditorDibs[kBmpShotMirrored], 16, 0),
            PixelOf(g_EditorDibs[kBmpShot], 31, 0));

  // The graphic picker's sheets: blocks and marks whole, the first 32-pixel column of each
  // character sheet side by side, every other 32-pixel column of the items, and 16 x 16
  // shot cells in a grid with an 8-pixel margin.
  const cDib* dibs = g_EditorDibs;
  EXPECT_EQ(PixelOf(dibs[kBmpPickerBlocks], 40, 50), PixelOf(dibs[kBmpBlock], 40, 50));
  EXPECT_EQ(PixelOf(dibs[kBmpPickerMarks], 7, 60), PixelOf(dibs[kBmpMark], 7, 60));
  EXPECT_EQ(PixelOf(dibs[kBmpPickerCharas], 32 * 5 + 3, 9),
            PixelOf(dibs[kBmpCharacter + 10], 3, 9));
  EXPECT_EQ(PixelOf(dibs[kBmpPickerItems], 32 + 4, 2), PixelOf(dibs[kBmpItem], 64 + 4, 2));
  EXPECT_EQ(PixelOf(dibs[kBmpPickerShots], 64 * 1 + 32 + 8 + 2, 32 * 1 + 8 + 3),
            PixelOf(dibs[kBmpShot], 32 * 1 + 2, 16 * 16 + 3));
  EXPECT_EQ(PixelOf(dibs[kBmpPickerShots], 8 + 1, 8 + 1), PixelOf(dibs[kBmpShot], 1, 1));
  EXPECT_EQ(PixelOf(dibs[kBmpPickerShots], 0, 0), RGB(0, 0, 0)) << "the margin stays blank";
}

TEST_F(EditorStartUp, MissingPicturesAndPalettes) {
  struct Case {
    const char* file;
    bool loads;
    std::vector<std::string> boxes;
    int fatal;
  };
  const Case cases[] = {
      {"bmp\\Item.bmp", false, {"bmp\\Item.bmp が読み込めません！", "bmp\\Item.bmp が読み込めません！"}, 0},
      {"bmp\\Character3.bmp", false,
       {"bmp\\Character3.bmp が読み込めません！", "bmp\\Character3.bmp が読み込めません！"}, 0},
      {"bmp\\Back.bmp", true, {"bmp\\Back.bmp が読み込めません！"}, 0},
      {"bmp\\WorldBack.bmp", true, {"bmp\\WorldBack.bmp が読み込めません！"}, 0},
      {"bmp\\plt\\Palette.bmp", false,
       {"パレットの生成に失敗！\nbmp\\plt\\Palette.bmp が見つかりません！"}, 0},
      {"bmp\\plt\\Palette2.bmp", false,
       {"パレットの生成に失敗！\nbmp\\plt\\Palette2.bmp が見つかりません！"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    cScratchProject project("missing_picture");
    ASSERT_TRUE(project.ok);
    ASSERT_TRUE(DeleteFileA(c.file));
    g_bFatal = 0;
    EXPECT_EQ(LoadProject(), c.loads);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(g_bFatal, c.fatal);
    g_bFatal = 0;
  }
}

TEST_F(EditorStartUp, MissingItemPictureEndsStartUpWithTheLongMessage) {
  cScratchProject project("missing_item");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(DeleteFileA("bmp\\Item.bmp"));
  g_FrameWnd.m_hWnd = nullptr;
  EXPECT_FALSE(AppStartUp());
  const std::vector<std::string> expected = {
      "bmp\\Item.bmp が読み込めません！", "bmp\\Item.bmp が読み込めません！",
      "プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更された可能性が"
      "あります！"};
  EXPECT_EQ(BoxTexts(), expected);
}

TEST_F(EditorStartUp, EmptyBackgroundNamesAreSkipped) {
  cScratchProject project("no_world_back");
  ASSERT_TRUE(project.ok);
  ASSERT_TRUE(LoadProject());
  EXPECT_NE(g_EditorDibs[kBmpWorldBack].DC(), nullptr);
  cEdWorldMap world;
  world.m_strBackImage.clear();
  ASSERT_EQ(world.SaveFile("data\\WorldMap.dat"), 1);
  // A new stage's first layer is a plain colour without a picture.
  EdStage.SetDefault();
  ASSERT_TRUE(LoadProject());
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(g_EditorDibs[kBmpWorldBack].DC(), nullptr) << "released";
  EXPECT_EQ(g_EditorDibs[kBmpStageBack].DC(), nullptr) << "released";
}

TEST(EditorCharaExcBitmaps, TwoSurfacesPerEntryInThirtyTwoPixelCells) {
  ResetTestFolder("chara_exc");
  SetCurrentDirectoryA("chara_exc");
  MessageBoxTestMode();
  WritePicture("plain.bmp", 64, 32, 1);
  WritePicture("giant.bmp", 128, 64, 2);
  struct Entry {
    const char* path;
    int giant;
    int size;
  };
  // Entry 0 is never loaded, even when it names a missing file. A size outside 1..10 comes
  // from a damaged file and counts as 1.
  const Entry entries[] = {{"missing.bmp", 0, 2}, {"plain.bmp", 0, 2}, {"", 0, 2},
                           {"giant.bmp", 1, 2},   {"plain.bmp", 1, 99}, {"plain.bmp", 1, -3}};
  cModelVector<cEdBmpCharaExc> list;
  for (const Entry& e : entries) {
    cEdBmpCharaExc record;
    record.m_strPath = e.path;
    record.m_bGiant = e.giant;
    record.m_nGiantSize = e.size;
    list.push_back(record);
  }
  cVector<cDib> dibs(3);
  ASSERT_TRUE(dibs[0].Create(8, 8, 8, false));
  ASSERT_TRUE(LoadCharaExcBitmaps(dibs, list));
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  ASSERT_EQ(dibs.size(), 12u);
  struct Size {
    int width;
    int height;
  };
  const Size sizes[12] = {{0, 0},   {0, 0},   {64, 32}, {64, 32}, {0, 0},   {0, 0},
                          {64, 32}, {64, 32}, {64, 32}, {64, 32}, {64, 32}, {64, 32}};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(dibs[i].Width(), sizes[i].width) << i;
    EXPECT_EQ(dibs[i].Height(), sizes[i].height) << i;
  }
  // The second surface of an entry mirrors each 32-pixel cell of the first.
  EXPECT_EQ(PixelOf(dibs[3], 0, 4), PixelOf(dibs[2], 31, 4));
  EXPECT_EQ(PixelOf(dibs[7], 33, 4), PixelOf(dibs[6], 62, 4));
  // The giant picture is scaled down by its size: column c comes from column 2c + 1.
  cDib whole;
  ASSERT_TRUE(whole.LoadBmp(DibRecord("giant.bmp", 8, false, 0, 0, 1, 0, 0)));
  EXPECT_EQ(PixelOf(dibs[6], 5, 0), PixelOf(whole, 11, 0));

  // A file that cannot be read fails the load after the loader's own box.
  list[3].m_strPath = "gone.bmp";
  EXPECT_FALSE(LoadCharaExcBitmaps(dibs, list));
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "gone.bmp が読み込めません！");
  EXPECT_EQ(boxes[1].text, "gone.bmp の読み込みに失敗！");
  SetCurrentDirectoryA("..");
}

TEST(EditorStartUpBackup, DueByIntervalOrAfterARestart) {
  struct Case {
    const char* name;
    int on;
    int hours;
    int last;
    long long now;
    bool due;
  };
  const Case cases[] = {
      {"off", 0, 0, 0, 500, false},
      {"interval 0 is due at every start", 1, 0, 100, 100, true},
      {"interval not yet passed", 1, 2, 100, 219, false},
      {"interval just passed", 1, 2, 100, 220, true},
      {"system restarted since", 1, 2, 100, 5, true},
      {"huge stored minute does not overflow", 1, 999, 0x7FFFFFFF, 0x7FFFFFFF, false},
  };
  for (const Case& c : cases) {
    cEdPrjOption option;
    option.m_nBackupAtStart = c.on;
    option.m_nBackupInterval = c.hours;
    option.m_nLastBackupMinute = c.last;
    EXPECT_EQ(IsStartUpBackupDue(option, c.now), c.due) << c.name;
  }
}

TEST_F(EditorStartUp, BackupRunsOnlyOnAStartThatRestoredTheScale) {
  cScratchProject project("backup_project");
  ASSERT_TRUE(project.ok);
  cEdPrjOption& option = PrjOption();
  option.m_nBackupAtStart = 1;
  option.m_nBackupInterval = 0;
  option.m_nLastBackupMinute = 0;
  ASSERT_EQ(option.SaveFile("data\\PrjOption.dat"), 1);

  // The first start measures the scale: no backup.
  ASSERT_TRUE(AppStartUp());
  EXPECT_FALSE(Exists("data_backup"));
  EXPECT_FALSE(Exists("e_data_backup"));
  EXPECT_EQ(CloseEditor(), 0);

  // The next start restores it and, with an interval of 0 hours, backs up both folders and
  // stores the minute of the backup (read around the start: it may cross a minute).
  const int before = static_cast<int>(UpTimeMinutes());
  ASSERT_TRUE(AppStartUp());
  const int after = static_cast<int>(UpTimeMinutes());
  EXPECT_TRUE(Exists("data_backup\\PrjOption.dat"));
  EXPECT_TRUE(Exists("e_data_backup\\SheetSize.dat"));
  cEdPrjOption stored;
  ASSERT_TRUE(stored.LoadFile("data\\PrjOption.dat"));
  EXPECT_GE(stored.m_nLastBackupMinute, before);
  EXPECT_LE(stored.m_nLastBackupMinute, after);
  EXPECT_EQ(CloseEditor(), 0);

  // With the option off nothing more is copied.
  ASSERT_TRUE(DeleteFileA("data_backup\\PrjOption.dat"));
  option.m_nBackupAtStart = 0;
  ASSERT_EQ(option.SaveFile("data\\PrjOption.dat"), 1);
  ASSERT_TRUE(AppStartUp());
  EXPECT_FALSE(Exists("data_backup\\PrjOption.dat"));
  EXPECT_EQ(CloseEditor(), 0);
  option.m_nBackupAtStart = 1;
}

TEST_F(EditorStartUp, StartUpOpensTheWaveDeviceAndShutDownClosesIt) {
  cScratchProject project("wave_project");
  ASSERT_TRUE(project.ok);
  CreateDirectoryA("wave", nullptr);
  WriteTestFile("wave\\free.wav", MakeWave(WaveSpec()));
  ASSERT_TRUE(AppStartUp());
  EXPECT_TRUE(g_Mci.IsEnabled());
  ASSERT_EQ(g_Mci.Count(), 1);
  EXPECT_NE(g_Mci.DeviceId(0), 0u) << "wave\\free.wav opened as waveaudio";
  EXPECT_EQ(CloseEditor(), 0);
  EXPECT_EQ(g_Mci.Count(), 0);
}

TEST(EditorResources, FrameWindowIconIsBuiltIn) {
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(103));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bm{};
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, GetSystemMetrics(SM_CXICON));
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

TEST_F(EditorStartUp, LastStageOpensOrLeavesAnEmptyStage) {
  cScratchProject project("last_stage");
  ASSERT_TRUE(project.ok);
  CreateDirectoryA("data\\stg4", nullptr);
  cEdStage saved;
  ASSERT_EQ(saved.SetSize(40, 12, 0, 0), 1);
  saved.m_nUndoCount = 2;
  ASSERT_EQ(saved.SaveFile("data\\stg4\\Last.stg4_987"), 1);
  ASSERT_TRUE(WriteTestFile("data\\stg4\\Broken.stg4_987", "not a stage"));
  struct Case {
    const char* path;
    bool loads;
    int width;
    int height;
    int undoSlots;
    const char* box;
  };
  const Case cases[] = {
      {"data\\stg4\\Last.stg4_987", true, 40, 12, 2, nullptr},
      {"", false, 32, 32, 1, nullptr},
      {"data\\stg4\\Gone.stg4_987", false, 32, 32, 1,
       "ステージファイル data\\stg4\\Gone.stg4_987 の読み込みに失敗しました！"},
      {"data\\stg4\\Broken.stg4_987", false, 32, 32, 1,
       "ステージファイル data\\stg4\\Broken.stg4_987 の読み込みに失敗しました！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EdStage.SetDefault();
    StageDoc.m_strPath = "stale";
    StageDoc.m_bStageOpen = 1;
    EXPECT_EQ(OpenLastStage(c.path), c.loads);
    EXPECT_EQ(StageDoc.m_bStageOpen, c.loads ? 1 : 0);
    EXPECT_EQ(StageDoc.m_strPath, c.loads ? c.path : "");
    EXPECT_EQ(EdStage.m_nWidth, c.width);
    EXPECT_EQ(EdStage.m_nHeight, c.height);
    EXPECT_EQ(StageDoc.Stack(kUndoStack).Slots(), c.undoSlots);
    auto boxes = BoxTexts();
    if (c.box) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes.back(), c.box);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }

  // The start-up opens the configuration's last stage; the project load before it leaves
  // no stage open.
  g_EditConfig.m_strLastStage = "data\\stg4\\Last.stg4_987";
  CreateDirectoryA("e_data", nullptr);
  ASSERT_EQ(g_EditConfig.SaveFile("e_data\\EditConfig.dat"), 1);
  ASSERT_TRUE(LoadProject());
  EXPECT_EQ(StageDoc.m_bStageOpen, 0);
  EXPECT_EQ(StageDoc.m_strPath, "");
  ASSERT_TRUE(AppStartUp());
  EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\Last.stg4_987");
  EXPECT_EQ(StageDoc.m_bStageOpen, 1);
  EXPECT_EQ(EdStage.m_nWidth, 40);
  EXPECT_EQ(CloseEditor(), 0);
  g_EditConfig.m_strLastStage.clear();
  StageDoc.ClearUndo();
  ResetStageDoc();
}

// The program folder as shipped: its editor configuration names the demo stage, which the
// start-up opens, so that the editor shows a stage and its palettes at once.
TEST_F(EditorStartUp, TheShippedProjectOpensWithItsDemoStage) {
  ResetTestFolder("shipped_start");
  SetCurrentDirectoryA("shipped_start");
  ASSERT_TRUE(MakePlayableProject());
  ASSERT_TRUE(WriteTestFile("System.ini", "Midi_DirectMusic=0\nExit\n"));
  ASSERT_TRUE(PrepareEditorProcess());
  ASSERT_TRUE(AppStartUp());
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
    ADD_FAILURE() << box.caption << ": " << box.text;
  EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\Demo-1.stg4_987");
  EXPECT_EQ(StageDoc.m_bStageOpen, 1);
  EXPECT_EQ(EdStage.m_nWidth, 60);
  int x = -1, y = -1;
  EXPECT_TRUE(EdStage.FindPlayer(&x, &y));
  EXPECT_EQ(CloseEditor(), 0);
  // Ending keeps it the last stage.
  cEdEditConfig config;
  ASSERT_TRUE(config.LoadFile("e_data\\EditConfig.dat"));
  EXPECT_EQ(config.m_strLastStage, "data\\stg4\\Demo-1.stg4_987");
  g_EditConfig.SetDefault();
  StageDoc.ClearUndo();
  ResetStageDoc();
  EdStage.SetDefault();
  SetCurrentDirectoryA("..");
}

TEST_F(EditorStartUp, ProjectLoadRewritesAnOlderWorldMap) {
  cScratchProject project("old_world");
  ASSERT_TRUE(project.ok);
  cEdWorldMap world;
  world.m_strBackImage = "bmp\\WorldBack.bmp";
  SetSerialOptions(900, 0);
  const int saved = world.SaveFile("data\\WorldMap.dat");
  SetSerialOptions(kProgramVersion, 0);
  ASSERT_EQ(saved, 1);
  ASSERT_EQ(IsDataFileOlder("data\\WorldMap.dat", kProgramVersion), 1);
  ASSERT_TRUE(LoadProject());
  EXPECT_EQ(IsDataFileOlder("data\\WorldMap.dat", kProgramVersion), 0);
}

// The move out of a development folder: only from that folder (spelt in any case, with either
// slash and with or without a final separator), only to an existing "..\Game".
TEST(EditorDevelopmentFolder, MovesToTheGameFolderBesideIt) {
  char start[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, start);
  ResetTestFolder("dev_switch");
  for (const char* f : {"dev_switch\\Work", "dev_switch\\Game", "dev_switch\\Lone",
                        "dev_switch\\Lone\\Work"}) {
    ASSERT_TRUE(CreateDirectoryA(f, nullptr)) << f;
  }
  const std::string root = std::string(start) + "\\dev_switch";
  auto upper = [](std::string s) {
    for (char& c : s) c = char(toupper(static_cast<unsigned char>(c)));
    return s;
  };
  auto slashes = [](std::string s) {
    for (char& c : s) c = c == '\\' ? '/' : c;
    return s;
  };
  struct Case {
    std::string started, devFolder;
    bool moves;
    std::string endsIn;
  };
  const Case cases[] = {
      {root + "\\Work", root + "\\Work", true, root + "\\Game"},
      {root + "\\Work", upper(root) + "\\WORK\\", true, root + "\\Game"},
      {root + "\\Work", slashes(root) + "/Work", true, root + "\\Game"},
      {root + "\\Work", root + "\\Other", false, root + "\\Work"},
      {root + "\\Work", "", false, root + "\\Work"},
      {root + "\\Work", root, false, root + "\\Work"},
      // No game folder beside it: the editor stays where it started.
      {root + "\\Lone\\Work", root + "\\Lone\\Work", false, root + "\\Lone\\Work"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetCurrentDirectoryA(c.started.c_str())) << c.started;
    EXPECT_EQ(LeaveDevelopmentFolder(c.devFolder.c_str()), c.moves) << c.devFolder;
    char now[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, now);
    EXPECT_EQ(upper(now), upper(c.endsIn)) << c.devFolder;
  }
  SetCurrentDirectoryA(start);
}
