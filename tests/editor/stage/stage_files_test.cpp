// The stage editor window's files and test play under Wine: saving in place with a backup
// while writing, a failed write, saving an older version's file under the current extension,
// the dialogs' filters, opening, the test-play refusals, and a test play in the real game
// player of a stage placed with the pens.
#include "editor/stage/stage_files.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/stage/group_wnd.h"
#include "editor/stage/palette_wnd.h"
#include "editor/stage/stage_wnd.h"
#include "editor/toolbar_strips.h"
#include "foundation/clock.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/platform.h"
#include "foundation/project_paths.h"
#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "model/command_kinds.h"
#include "model/edit_config.h"
#include "model/flow.h"
#include "model/move.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "model/stage_file.h"
#include "playable_project.h"
#include "support/file_fixture.h"
#include "support/stage_doc_reset.h"
#include "support/win32/dialog_driver.h"

namespace {

// What the last file dialog was asked, and the scripted answer of the next one.
struct DialogRecord {
  std::string folder, title, filter, defaultExtension, proposed;
  int keep = 0;
  int calls = 0;
  bool answer = false;     // false: cancelled
  std::string chosen;      // the file chosen; empty: keep the proposed name
};
DialogRecord g_Dialog;

// A dialog filter up to the empty entry that ends it, with its zero bytes.
std::string FilterText(const char* filter) {
  std::string text;
  for (const char* p = filter; p && *p; p += std::strlen(p) + 1) text.append(p, std::strlen(p) + 1);
  text.push_back('\0');
  return text;
}

int FakeOpen(HWND, char* buffer, int size, const char* folder, const char* title,
             const char* filter, const char* ext, int, std::vector<std::string>*) {
  ++g_Dialog.calls;
  g_Dialog.folder = folder ? folder : "";
  g_Dialog.title = title ? title : "";
  g_Dialog.filter = FilterText(filter);
  g_Dialog.defaultExtension = ext ? ext : "";
  if (!g_Dialog.answer) return 0;
  lstrcpynA(buffer, g_Dialog.chosen.c_str(), size);
  return 1;
}

int FakeSave(HWND, char* buffer, const char* folder, const char* title, const char* filter,
             const char* ext, int keep) {
  ++g_Dialog.calls;
  g_Dialog.folder = folder ? folder : "";
  g_Dialog.title = title ? title : "";
  g_Dialog.filter = FilterText(filter);
  g_Dialog.defaultExtension = ext ? ext : "";
  g_Dialog.keep = keep;
  g_Dialog.proposed = keep ? buffer : "";
  if (!g_Dialog.answer) return 0;
  if (!g_Dialog.chosen.empty()) lstrcpynA(buffer, g_Dialog.chosen.c_str(), MAX_PATH);
  return 1;
}

const StageFileDialogs kFakeDialogs = {&FakeOpen, &FakeSave};

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

cEdChara Player() {
  cEdChara c;
  c.m_sGraphic = 1;
  c.m_cOperator = 0;
  return c;
}

cEdBlock Floor() {
  cEdBlock b;
  b.m_sGraphic = 1;
  return b;
}

// The last four bytes of a file, read as a little-endian word.
uint32_t LastWord(const std::string& content) {
  if (content.size() < 4) return 0;
  const unsigned char* p =
      reinterpret_cast<const unsigned char*>(content.data() + content.size() - 4);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

class StageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCommonControls();
    SetDlgScrollIds(1008, 1009);
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    previous_ = previous;
    ResetTestFolder("stage_files");
    SetCurrentDirectoryA("stage_files");
    for (const char* f : {"data", "data\\stg4", "data\\plt4", "e_data", "e_bmp"}) {
      CreateDirectoryA(f, nullptr);
    }
    WriteToolbarStrips();
    MessageBoxTestMode();
    g_EditConfig.SetDefault();
    CommonPalette.SetDefault();
    EdStage.SetDefault();
    ResetStageDoc();
    StageDoc.ClearUndo();
    PrjOption().SetDefault();
    g_StageCursor = StageCursor{};
    g_Dialog = DialogRecord{};
    SetStageFileDialogs(&kFakeDialogs);
    g_bTestPlay = 0;
  }
  void TearDown() override {
    EndGamePlayer();
    delete wnd_;
    wnd_ = nullptr;
    SetStageFileDialogs(nullptr);
    ResetStageDoc();
    StageDoc.ClearUndo();
    EdStage.SetDefault();
    CommonPalette.SetDefault();
    PrjOption().SetDefault();
    g_EditConfig.SetDefault();
    g_bFatal = 0;
    g_bTestPlay = 0;
    TakeRecordedMessageBoxes();
    MessageBoxNormalMode();
    SetCurrentDirectoryA(previous_.c_str());
  }

  void OpenStage(const char* path, bool withPlayer = true) {
    ASSERT_EQ(EdStage.SetSize(20, 15, 0, 0), 1);
    if (withPlayer) EdStage.PlaceChara(EdStage.CellIndex(2, 10), Player());
    StageDoc.m_bStageOpen = 1;
    StageDoc.m_strPath = path;
    StageDoc.m_bStageChanged = 1;
  }
  void Create() {
    wnd_ = new cStageWnd(nullptr, &g_App);
    wnd_->CreateModeless(0, true);
    ASSERT_TRUE(IsWindow(wnd_->m_hWnd));
    wnd_->CreateToolWindows();
  }
  // The test-play program found by the configured path: a file that is never started here.
  void ConfigureProgram() {
    ASSERT_TRUE(WriteTestFile("player.exe", "never started"));
    PrjOption().m_nAutoDetectGame = 0;
    PrjOption().m_strGamePath = "player.exe";
  }

  cStageWnd* wnd_ = nullptr;
  std::string previous_;
};

TEST_F(StageFilesTest, SavingInPlaceWritesAWholeStageAndLeavesNoBackup) {
  const char* path = "data\\stg4\\Test.stg4_987";
  OpenStage(path);
  EdStage.m_vBlock[EdStage.CellIndex(3, 11)] = Floor();
  ASSERT_TRUE(WriteTestFile(path, "the previous file"));
  CreateDirectoryA("data\\work", nullptr);
  const std::string backup = StageBackupPath(path);
  ASSERT_TRUE(WriteTestFile(backup.c_str(), "a stale backup"));
  // What an earlier save cut short while writing left beside the stage: the next save of the
  // stage takes its place and leaves nothing of it.
  ASSERT_TRUE(WriteTestFile("data\\stg4\\Test.stg4_987.tmp", "cut short"));
  Create();
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, MAKEWPARAM(kCmdSaveAllKey, 1), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_EQ(g_Dialog.calls, 0);
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
  EXPECT_EQ(LastWord(ReadTestFile(path)), kStageEndMarker);
  cEdStage read;
  ASSERT_EQ(read.LoadFile(path), 1);
  EXPECT_TRUE(read.HasPlayer());
  EXPECT_EQ(read.m_vBlock.Get(read.CellIndex(3, 11)).m_sGraphic, 1);
  EXPECT_FALSE(Exists(backup.c_str()));
  EXPECT_FALSE(Exists("data\\stg4\\Test.stg4_987.tmp"));
  // An unchanged stage writes nothing.
  ASSERT_TRUE(DeleteFileA(path));
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, MAKEWPARAM(kCmdSaveAllKey, 1), 0);
  EXPECT_FALSE(Exists(path));
}

TEST_F(StageFilesTest, AFailedWriteKeepsThePreviousFileAndTheChangedFlag) {
  const char* path = "data\\stg4\\Test.stg4_987";
  OpenStage(path);
  ConfigureProgram();
  ASSERT_TRUE(WriteTestFile(path, "the previous file"));
  Create();
  // The fatal flag makes every data file write refuse.
  g_bFatal = 1;
  EXPECT_FALSE(wnd_->Save(1));
  g_bFatal = 0;
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "data\\stg4\\Test.stg4_987 の保存に失敗しました！");
  EXPECT_EQ(ReadTestFile(path), "the previous file");
  EXPECT_FALSE(Exists(StageBackupPath(path).c_str()));
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  // A test play does not start on a stage that could not be saved.
  g_bFatal = 1;
  wnd_->LaunchTestPlay(0);
  g_bFatal = 0;
  boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text,
            "ステージファイルのパスが無効です！\n1度ステージを保存する必要があります！");
  EXPECT_EQ(g_bTestPlay, 0);
  EXPECT_EQ(ReadTestFile(path), "the previous file");
}

TEST_F(StageFilesTest, ACommonPaletteThatCannotBeWrittenStopsTheTestPlay) {
  const char* path = "data\\stg4\\Test.stg4_987";
  OpenStage(path);
  ConfigureProgram();
  Create();
  StageDoc.m_bCommonPaletteChanged = 1;
  // A folder in the palette file's place: the stage is written, the palette is not.
  const char* palette = ProjectPaths[kPathCommonPalette];
  DeleteFileA(palette);
  ASSERT_TRUE(CreateDirectoryA(palette, nullptr));
  wnd_->LaunchTestPlay(0);
  ASSERT_TRUE(RemoveDirectoryA(palette));
  const auto boxes = TakeRecordedMessageBoxes();
  // Only the palette's box: the game program ("never started") was not asked to start.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string(palette) + " の保存に失敗しました！");
  EXPECT_EQ(g_bTestPlay, 0);
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1);
  // The stage itself was saved.
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
}

// ---- A save cut short ----------------------------------------------------------------------

namespace {

// The files of one stage as they stand on disk: the stage file, its backup and the file
// being written beside it ("" for a missing one).
struct StageFiles {
  std::string stage, backup, temp;
};

const char kCutStage[] = "data\\stg4\\Cut.stg4_987";
std::vector<StageFiles> g_Steps;

std::string ReadIfThere(const std::string& path) {
  return Exists(path.c_str()) ? ReadTestFile(path.c_str()) : std::string();
}

StageFiles FilesOf(const char* path) {
  return {ReadIfThere(path), ReadIfThere(StageBackupPath(path)),
          ReadIfThere(std::string(path) + ".tmp")};
}

void PutFile(const std::string& path, const std::string& content) {
  DeleteFileA(path.c_str());
  if (!content.empty()) ASSERT_TRUE(WriteTestFile(path.c_str(), content));
}

void PutFiles(const char* path, const StageFiles& files) {
  PutFile(path, files.stage);
  PutFile(StageBackupPath(path), files.backup);
  PutFile(std::string(path) + ".tmp", files.temp);
}

void NoteStep(eStageSaveStep, const char* path) { g_Steps.push_back(FilesOf(path)); }

// A stage file whose name is `name`.
std::string StageNamed(const char* name) {
  cEdStage stage;
  stage.m_strName = name;
  EXPECT_EQ(stage.SaveFile("data\\stg4\\named.tmp.stg4_987"), 1);
  const std::string bytes = ReadTestFile("data\\stg4\\named.tmp.stg4_987");
  DeleteFileA("data\\stg4\\named.tmp.stg4_987");
  return bytes;
}

}  // namespace

// Whatever step of a save in place the program dies after, the files on disk make a stage
// that the editor's open command reads: the previous one until the new one has replaced it
// whole, then the new one. A stage file that did not reach the disk whole, or that a save of
// the earlier design left missing, is recovered from its backup.
TEST_F(StageFilesTest, ASaveCutShortBetweenItsStepsLeavesAStageTheEditorOpens) {
  const std::string previous = StageNamed("previous");
  OpenStage(kCutStage);
  EdStage.m_strName = "new";
  ASSERT_TRUE(WriteTestFile(kCutStage, previous));
  Create();
  g_Steps.clear();
  SetStageSaveWatch(NoteStep);
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, MAKEWPARAM(kCmdSaveAllKey, 1), 0);
  SetStageSaveWatch(nullptr);
  ASSERT_EQ(g_Steps.size(), 2u);
  const StageFiles done = FilesOf(kCutStage);
  const std::string saved = done.stage;
  ASSERT_EQ(LastWord(saved), kStageEndMarker);
  EXPECT_EQ(done.backup, "") << "no backup after the save";
  EXPECT_EQ(done.temp, "");
  // After the backup: the stage file in place and a copy of it beside it.
  EXPECT_EQ(g_Steps[0].stage, previous);
  EXPECT_EQ(g_Steps[0].backup, previous);
  // After the write: the new file in place whole, the backup still there.
  EXPECT_EQ(g_Steps[1].stage, saved);
  EXPECT_EQ(g_Steps[1].backup, previous);

  struct Case {
    const char* name;
    StageFiles files;
    const char* opens;  // the stage name read
    bool recovered;     // with the recovery box
  };
  const Case cases[] = {
      {"cut after the backup", g_Steps[0], "previous", false},
      {"cut while writing", {previous, previous, saved.substr(0, saved.size() / 3)}, "previous",
       false},
      {"cut after the write", g_Steps[1], "new", false},
      {"the new file not whole on the disk", {saved.substr(0, saved.size() - 9), previous, ""},
       "previous", true},
      {"the stage moved away by an earlier save", {"", previous, ""}, "previous", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutFiles(kCutStage, c.files);
    EdStage.SetDefault();
    StageDoc.m_bStageOpen = 0;
    TakeRecordedMessageBoxes();
    g_Dialog.answer = true;
    g_Dialog.chosen = kCutStage;
    SendMessageA(wnd_->m_hWnd, WM_COMMAND, MAKEWPARAM(kCmdOpenStageKey, 1), 0);
    EXPECT_EQ(g_bFatal, 0);
    EXPECT_EQ(StageDoc.m_bStageOpen, 1);
    EXPECT_EQ(EdStage.m_strName, c.opens);
    const auto boxes = TakeRecordedMessageBoxes();
    if (c.recovered) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "ファイルの復旧");
      EXPECT_FALSE(Exists(StageBackupPath(kCutStage).c_str())) << "the backup was put back";
    } else {
      EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    }
  }
}

TEST_F(StageFilesTest, AnOlderVersionsFileIsMovedKeptOrDeletedByTheOption) {
  struct Case {
    const char* name;
    int policy;
    const char* chosen;       // "" keeps the proposed name
    bool oldVerHolds;         // a file of that name already waits in "old_ver"
    bool previousStays, movedToOldVer;
  } cases[] = {
      {"moved", kOldStageMove, "", false, false, true},
      {"kept", kOldStageKeep, "", false, true, false},
      {"deleted", kOldStageDelete, "", false, false, false},
      {"another name leaves it alone", kOldStageDelete, "data\\stg4\\B.stg4_987", false, true,
       false},
      {"old_ver already holds one", kOldStageMove, "", true, true, false},
  };
  Create();
  for (const Case& c : cases) {
    ResetTestFolder("data\\stg4");
    const char* previous = "data\\stg4\\A.stg4_986";
    ASSERT_TRUE(WriteTestFile(previous, "older version"));
    if (c.oldVerHolds) {
      CreateDirectoryA("data\\stg4\\old_ver", nullptr);
      ASSERT_TRUE(WriteTestFile("data\\stg4\\old_ver\\A.stg4_986", "even older"));
    }
    EdStage.SetDefault();
    OpenStage(previous);
    PrjOption().m_nOldStagePolicy = c.policy;
    g_Dialog = DialogRecord{};
    g_Dialog.answer = true;
    g_Dialog.chosen = c.chosen;
    SendMessageA(wnd_->m_hWnd, WM_COMMAND, MAKEWPARAM(kCmdSaveAllKey, 1), 0);
    EXPECT_EQ(g_Dialog.calls, 1) << c.name;
    EXPECT_EQ(g_Dialog.proposed, "data\\stg4\\A.stg4_987") << c.name;
    EXPECT_EQ(g_Dialog.folder, "data\\stg4\\") << c.name;
    EXPECT_EQ(g_Dialog.title, "保存先のファイルの選択") << c.name;
    EXPECT_EQ(g_Dialog.filter, DialogFilter("StageFile ( *.stg4_987 )", "*.stg4_987")) << c.name;
    EXPECT_EQ(g_Dialog.defaultExtension, "stg4_987") << c.name;
    const std::string saved = c.chosen[0] ? c.chosen : "data\\stg4\\A.stg4_987";
    EXPECT_EQ(StageDoc.m_strPath, saved) << c.name;
    EXPECT_EQ(LastWord(ReadTestFile(saved)), kStageEndMarker) << c.name;
    EXPECT_EQ(Exists(previous), c.previousStays) << c.name;
    EXPECT_EQ(ReadTestFile("data\\stg4\\old_ver\\A.stg4_986"),
              c.movedToOldVer ? "older version" : c.oldVerHolds ? "even older" : "<missing>")
        << c.name;
  }
}

// The open command hands the loader the chosen file relative to the current folder with its
// leading ".\", and keeps that path; the older file of a stage opened so is still recognised
// when the stage is saved under the current version.
TEST_F(StageFilesTest, AnOpenedStageKeepsItsLeadingDotAndItsOlderFileIsStillHandled) {
  {
    cEdStage older;
    ASSERT_EQ(older.SetSize(20, 15, 0, 0), 1);
    older.PlaceChara(older.CellIndex(2, 10), Player());
    ASSERT_EQ(older.SaveFile("data\\stg4\\A.stg4_986"), 1);
  }
  char current[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, current);
  Create();
  g_Dialog.answer = true;
  g_Dialog.chosen = std::string(current) + "\\data\\stg4\\A.stg4_986";
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, kCmdOpenStageKey, 0);
  EXPECT_EQ(StageDoc.m_bStageOpen, 1);
  EXPECT_EQ(StageDoc.m_strPath, ".\\data\\stg4\\A.stg4_986");
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  PrjOption().m_nOldStagePolicy = kOldStageDelete;
  StageDoc.m_bStageChanged = 1;
  g_Dialog = DialogRecord{};
  g_Dialog.answer = true;
  g_Dialog.chosen = std::string(current) + "\\data\\stg4\\A.stg4_987";
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, kCmdSaveAllKey, 0);
  EXPECT_EQ(g_Dialog.calls, 1);
  EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\A.stg4_987");
  EXPECT_TRUE(Exists("data\\stg4\\A.stg4_987"));
  EXPECT_FALSE(Exists("data\\stg4\\A.stg4_986")) << "the older file goes by the option";
}

// Stages saved by older programs open through the open command with their commands in
// today's layout (the command rows of the load): the kind inserted at version 734, the
// status operation's slot opened at 973 and its defaults of 985, a warp's enlarged-character
// position from 892 in a character's flow and in an item's command list, and the charge
// move's angle settings from 514.
TEST_F(StageFilesTest, AnOlderStagesCommandsOpenInTodaysLayout) {
  auto command = [](int item, int kind, std::vector<int32_t> params) {
    cFlowCmd c;
    c.m_cItemCmd = int8_t(item);
    c.m_cKind = int8_t(kind);
    c.m_vParam.assign(params.begin(), params.end());
    return c;
  };
  auto withMove = [](cFlowCmd c, void (*set)(cEdMove&)) {
    c.m_spMove.reset(new cEdMove());
    set(*c.m_spMove);
    return c;
  };
  struct Case {
    int version;
    std::vector<cFlowCmd> flow;    // the placed character's flow as that program held it
    std::vector<cFlowCmd> taken;   // the placed item's commands
    void (*check)(const cVector<cFlowCmd>& flow, const cVector<cFlowCmd>& taken);
  };
  std::vector<int32_t> status(25, 0);
  status[6] = 7;  // p0 0, p5 0, p6 7
  const Case cases[] = {
      {733,
       {command(0, 30, {0, 0, 0}), command(0, kCmdStatus2, {1, 0, 0, 0, 0, 0})},
       {},
       [](const cVector<cFlowCmd>& flow, const cVector<cFlowCmd>&) {
         ASSERT_EQ(flow.size(), 2u);
         EXPECT_EQ(flow[0].m_cKind, kCmdScrEffect);
         EXPECT_EQ(flow[1].m_cKind, kCmdStatus2);
       }},
      {972,
       {command(0, kCmdStatus, status)},
       {},
       [](const cVector<cFlowCmd>& flow, const cVector<cFlowCmd>&) {
         ASSERT_EQ(flow.size(), 1u);
         ASSERT_EQ(flow[0].m_vParam.size(), 25u);
         EXPECT_EQ(flow[0].m_vParam[5], 1);
         EXPECT_EQ(flow[0].m_vParam[6], 0);
         EXPECT_EQ(flow[0].m_vParam[7], 7);
       }},
      {891,
       {withMove(command(0, kCmdWarp, {0}), [](cEdMove& m) { m.m_cGiantPos = 0; })},
       {withMove(command(1, 5, {0}), [](cEdMove& m) { m.m_cGiantPos = 0; })},
       [](const cVector<cFlowCmd>& flow, const cVector<cFlowCmd>& taken) {
         ASSERT_EQ(flow.size(), 1u);
         ASSERT_TRUE(flow[0].m_spMove);
         EXPECT_EQ(flow[0].m_spMove->m_cGiantPos, 2);
         EXPECT_EQ(flow[0].m_vParam.size(), 1u);
         ASSERT_EQ(taken.size(), 1u);
         ASSERT_TRUE(taken[0].m_spMove);
         EXPECT_EQ(taken[0].m_cKind, 5);
         EXPECT_EQ(taken[0].m_spMove->m_cGiantPos, 2);
       }},
      {513,
       {withMove(command(0, kCmdMoveCharge, {}),
                 [](cEdMove& m) {
                   m.m_sAngle = 45;
                   m.m_sAngleClone = 3;
                   m.m_cAngleReverse = 0;
                 })},
       {},
       [](const cVector<cFlowCmd>& flow, const cVector<cFlowCmd>&) {
         ASSERT_EQ(flow.size(), 1u);
         ASSERT_TRUE(flow[0].m_spMove);
         EXPECT_EQ(flow[0].m_spMove->m_sAngle, 0);
         EXPECT_EQ(flow[0].m_spMove->m_sAngleClone, 0);
         EXPECT_EQ(flow[0].m_spMove->m_cAngleReverse, 1);
       }},
  };
  Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string path = "data\\stg4\\Old.stg4_" + std::to_string(c.version);
    {
      cEdStage older;
      ASSERT_EQ(older.SetSize(20, 15, 0, 0), 1);
      cEdChara chara = Player();
      chara.m_cOperator = 1;
      chara.m_vFlow.assign(1, cFlow());
      for (const cFlowCmd& cmd : c.flow) chara.m_vFlow[0].m_vCmd.push_back(cmd);
      older.m_vChara[older.CellIndex(2, 10)] = chara;
      cEdItem item;
      item.m_sGraphic = 1;
      for (const cFlowCmd& cmd : c.taken) item.m_vCmd.push_back(cmd);
      older.m_vItem[older.CellIndex(4, 10)] = item;
      SetSerialOptions(c.version, 0);
      const int saved = older.SaveFile(path.c_str());
      SetSerialOptions(kProgramVersion, 0);
      ASSERT_EQ(saved, 1);
    }
    g_Dialog.answer = true;
    g_Dialog.chosen = path;
    SendMessageA(wnd_->m_hWnd, WM_COMMAND, kCmdOpenStageKey, 0);
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
    EXPECT_EQ(StageDoc.m_strPath, path);
    const cEdChara& chara = EdStage.m_vChara.Get(EdStage.CellIndex(2, 10));
    ASSERT_EQ(chara.m_vFlow.size(), 1u);
    c.check(chara.m_vFlow[0].m_vCmd, EdStage.m_vItem.Get(EdStage.CellIndex(4, 10)).m_vCmd);
  }
}

TEST_F(StageFilesTest, TheDialogsFilterTheirFilesAndCancelChangesNothing) {
  OpenStage("data\\stg4\\Test.stg4_987");
  Create();
  struct Case {
    const char* name;
    bool (cStageWnd::*run)();
    const char* folder;
    std::string filter;
    const char* defaultExtension;
  } cases[] = {
      {"open stage", &cStageWnd::OpenStage, "data\\stg4",
       DialogFilter("StageFile ( *.stg4_ )", "*.stg4_???"), ""},
      {"load stage palette", &cStageWnd::LoadStagePalette, "data\\plt4",
       DialogFilter("StagePaletteFile ( *.plt4 )", "*.plt4"), ""},
      {"save stage palette", &cStageWnd::SaveStagePalette, "data\\plt4\\",
       DialogFilter("StagePaletteFile ( *.plt4 )", "*.plt4"), "plt4"},
  };
  std::string openFilter;
  for (const Case& c : cases) {
    g_Dialog = DialogRecord{};
    EXPECT_FALSE((wnd_->*c.run)()) << c.name;
    EXPECT_EQ(g_Dialog.calls, 1) << c.name;
    EXPECT_EQ(g_Dialog.folder, c.folder) << c.name;
    EXPECT_EQ(g_Dialog.filter, c.filter) << c.name;
    EXPECT_EQ(g_Dialog.defaultExtension, c.defaultExtension) << c.name;
    if (c.run == &cStageWnd::OpenStage) openFilter = g_Dialog.filter;
  }
  // The open dialog offers every stored version of a stage, but not the file a save cut
  // short left beside one: its pattern as the system's dialog matches it.
  ASSERT_FALSE(openFilter.empty());
  const std::string pattern = openFilter.c_str() + std::strlen(openFilter.c_str()) + 1;
  for (const char* name : {"Demo-1.stg4_987", "Demo-1.stg4_986", "DEMO-1.STG4_001"})
    EXPECT_TRUE(PathMatchSpecA(name, pattern.c_str())) << name;
  for (const char* name : {"Demo-1.stg4_987.tmp", "~ml_save.tmp", "Demo-1.stg4"})
    EXPECT_FALSE(PathMatchSpecA(name, pattern.c_str())) << name;
  EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\Test.stg4_987");
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  // The cancelled open warned that the open stage's file is gone.
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "警告");
  EXPECT_EQ(boxes[0].text.rfind("現在編集中のステージのファイル名が変更された可能性があります。", 0),
            0u);
}

TEST_F(StageFilesTest, OpeningReadsTheStageAndABadFileKeepsTheEditorAndTheStage) {
  {
    cEdStage saved;
    ASSERT_EQ(saved.SetSize(30, 16, 0, 0), 1);
    saved.m_vBlock[saved.CellIndex(7, 8)] = Floor();
    ASSERT_EQ(saved.SaveFile("data\\stg4\\Good.stg4_987"), 1);
  }
  ASSERT_TRUE(WriteTestFile("data\\stg4\\Bad.stg4_987", "not a stage"));
  OpenStage("data\\stg4\\Mine.stg4_987");
  EdStage.m_vItem[EdStage.CellIndex(1, 1)].m_sGraphic = 5;
  Create();
  g_Dialog.answer = true;
  g_Dialog.chosen = "data\\stg4\\Bad.stg4_987";
  EXPECT_FALSE(wnd_->OpenStage());
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(TakeRecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\Mine.stg4_987");
  EXPECT_EQ(EdStage.m_vItem.Get(EdStage.CellIndex(1, 1)).m_sGraphic, 5);
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);

  g_Dialog.chosen = "data\\stg4\\Good.stg4_987";
  EXPECT_TRUE(wnd_->OpenStage());
  EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\Good.stg4_987");
  EXPECT_EQ(StageDoc.m_bStageOpen, 1);
  EXPECT_EQ(EdStage.m_nWidth, 30);
  EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(7, 8)).m_sGraphic, 1);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

// Opening another stage or closing the open one asks first while the open stage has unsaved
// changes, as closing the editor does: Yes saves them, No drops them, Cancel keeps the stage
// open and opens nothing.
TEST_F(StageFilesTest, OpeningOrClosingAChangedStageAsksToSaveIt) {
  {
    cEdStage other;
    ASSERT_EQ(other.SetSize(30, 16, 0, 0), 1);
    ASSERT_EQ(other.SaveFile("data\\stg4\\Other.stg4_987"), 1);
  }
  const char* mine = "data\\stg4\\Mine.stg4_987";
  struct Case {
    const char* name;
    int command;
    int answer;
    bool replaced;  // another stage opened, or none open
    bool saved;     // the unsaved item reached the file
  } cases[] = {
      {"open, cancel", kCmdOpenStageKey, kIdCancel, false, false},
      {"open, no", kCmdOpenStage, kIdNo, true, false},
      {"open, yes", kCmdOpenStageKey, kIdYes, true, true},
      {"close, cancel", kCmdCloseStage, kIdCancel, false, false},
      {"close, no", kCmdCloseStage, kIdNo, true, false},
      {"close, yes", kCmdCloseStage, kIdYes, true, true},
  };
  Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stage as saved, then an item placed and not saved.
    EdStage.SetDefault();
    OpenStage(mine);
    ASSERT_EQ(EdStage.SaveFile(mine), 1);
    EdStage.m_vItem[EdStage.CellIndex(4, 4)].m_sGraphic = 5;
    StageDoc.m_bStageChanged = 1;
    g_Dialog = DialogRecord{};
    g_Dialog.answer = true;
    g_Dialog.chosen = "data\\stg4\\Other.stg4_987";
    MessageBoxTestMode({c.answer});
    SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(c.command), 0);

    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ステージが変更された可能性があります。\n保存しますか？");
    EXPECT_EQ(boxes[0].caption, "保存確認");
    const bool opening = c.command != kCmdCloseStage;
    EXPECT_EQ(g_Dialog.calls, opening && c.replaced ? 1 : 0);
    if (!c.replaced) {
      EXPECT_EQ(StageDoc.m_bStageOpen, 1);
      EXPECT_EQ(StageDoc.m_strPath, mine);
      EXPECT_EQ(EdStage.m_vItem.Get(EdStage.CellIndex(4, 4)).m_sGraphic, 5);
      EXPECT_EQ(StageDoc.m_bStageChanged, 1);
    } else if (opening) {
      EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\Other.stg4_987");
      EXPECT_EQ(EdStage.m_nWidth, 30);
    } else {
      EXPECT_EQ(StageDoc.m_bStageOpen, 0);
      EXPECT_EQ(StageDoc.m_strPath, "");
    }
    cEdStage back;
    ASSERT_EQ(back.LoadFile(mine), 1);
    EXPECT_EQ(back.m_vItem.Get(back.CellIndex(4, 4)).m_sGraphic, c.saved ? 5 : 0);
    EXPECT_TRUE(IsWindowEnabled(wnd_->m_hWnd));
  }
}

TEST_F(StageFilesTest, TestPlayRefusalsLeaveTheFlagClear) {
  cManualClock clock(100000);
  struct Case {
    const char* name;
    bool program, withPlayer;
    const char* path;
    int flag;                 // the test-play flag before
    uint32_t sinceLaunch;     // ms since the last launch
    const char* message;      // "" for none
  } cases[] = {
      {"no game program", false, true, "data\\stg4\\T.stg4_987", 0, 0,
       "ゲームプログラムが見つかりません！"},
      {"never saved", true, true, "", 0, 0,
       "ステージファイルのパスが無効です！\n1度はステージを保存しないと、テストプレイは実行でき"
       "ません！"},
      {"no player", true, false, "data\\stg4\\T.stg4_987", 0, 0, "プレイヤーが配置されていません！"},
      {"again within three seconds", true, true, "data\\stg4\\T.stg4_987", 1, 2999, ""},
      {"again after three seconds", true, true, "data\\stg4\\T.stg4_987", 1, 3000,
       "二重起動はできません！\n\n二重起動ではないのにこのエラーが出る場合、次の原因が考えられます"
       "。\n・前回のテストプレイで不正終了している（この場合エディター再起動で直る）\n・エディター"
       "プログラムとゲームプログラムのバージョンが合っていない"},
  };
  Create();
  for (const Case& c : cases) {
    EdStage.SetDefault();
    PrjOption().SetDefault();
    DeleteFileA("player.exe");
    OpenStage(c.path, c.withPlayer);
    if (c.program) ConfigureProgram();
    g_bTestPlay = c.flag;
    g_nTestPlayLaunchMs = clock.Now() - c.sinceLaunch;
    const uint32_t launch = g_nTestPlayLaunchMs;
    SendMessageA(wnd_->m_hWnd, WM_COMMAND, MAKEWPARAM(kCmdTestPlayF5, 1), 0);
    auto boxes = TakeRecordedMessageBoxes();
    if (c.message[0]) {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].text, c.message) << c.name;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.name;
    }
    EXPECT_EQ(g_bTestPlay, c.flag) << c.name;
    // Nothing was saved; a repeated request does not count as a launch.
    EXPECT_EQ(StageDoc.m_bStageChanged, 1) << c.name;
    if (c.flag) {
      EXPECT_EQ(g_nTestPlayLaunchMs, launch) << c.name;
    }
  }
}

TEST_F(StageFilesTest, TheWindowHandsMouseMessagesAndSelectionKeysToThePens) {
  OpenStage("data\\stg4\\Test.stg4_987");
  EdStage.m_nUndoCount = 3;
  SizeUndoBuffers(EdStage.m_nUndoCount, EdStage.m_nPitch, EdStage.m_nHeight);
  StageDoc.m_bStageChanged = 0;
  Create();
  HWND stage = wnd_->m_hWnd;
  const int vx = wnd_->m_rcView.x, vy = wnd_->m_rcView.y;
  auto at = [&](int column, int row) {
    return MAKELPARAM(vx + column * 32 + 5, vy + row * 32 + 5);
  };
  StageDoc.m_vBrushBlock.assign(1, Floor());
  StageDoc.SetPen(kPenLine);
  SendMessageA(stage, WM_LBUTTONDOWN, MK_LBUTTON, at(1, 1));
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  SendMessageA(stage, WM_LBUTTONUP, 0, at(5, 1));
  EXPECT_EQ(g_StageCursor.x, 5);
  EXPECT_EQ(g_StageCursor.y, 1);
  for (int x = 1; x <= 5; ++x) EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(x, 1)).m_sGraphic, 1);
  HMENU menu = GetMenu(stage);
  EXPECT_FALSE(GetMenuState(menu, kCmdUndo, MF_BYCOMMAND) & MF_GRAYED);
  // A right drag over three cells, cut with D while the button is held.
  SendMessageA(stage, WM_RBUTTONDOWN, MK_RBUTTON, at(2, 1));
  SendMessageA(stage, WM_MOUSEMOVE, MK_RBUTTON, at(4, 1));
  SendMessageA(stage, WM_KEYDOWN, 'D', 0);
  SendMessageA(stage, WM_RBUTTONUP, 0, at(4, 1));
  EXPECT_EQ(StageDoc.m_nBrushWidth, 3);
  EXPECT_EQ(StageDoc.m_nDrawMode, kPenLine);
  for (int x = 2; x <= 4; ++x) EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(x, 1)).m_sGraphic, 0);
  EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(5, 1)).m_sGraphic, 1);
  // Undo brings the cut cells back, then the line goes.
  SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdUndoKey, 1), 0);
  EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(3, 1)).m_sGraphic, 1);
  SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdUndoKey, 1), 0);
  EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(1, 1)).m_sGraphic, 0);
  EXPECT_TRUE(GetMenuState(menu, kCmdUndo, MF_BYCOMMAND) & MF_GRAYED);
  SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdRedoKey, 1), 0);
  EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(1, 1)).m_sGraphic, 1);
  // A fill with a player character pen is refused with the error box.
  StageDoc.SetLayer(kLayerChara);
  StageDoc.m_vBrushChara.assign(1, Player());
  StageDoc.SetPen(kPenFill);
  SendMessageA(stage, WM_LBUTTONDOWN, MK_LBUTTON, at(8, 8));
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "プレイヤーキャラは塗りつぶしモードで配置できません！");
  EXPECT_EQ(boxes[0].caption, "エラー");
}

// ---- A test play in the real game player -----------------------------------------------

TEST_F(StageFilesTest, AStagePlacedWithThePensIsSavedAndPlayedInTheGamePlayer) {
  const cTestDeadline deadline(kPlayTestLimitMs);
  // A program folder as shipped: the generated project, the game player and its settings.
  SetCurrentDirectoryA(previous_.c_str());
  ResetTestFolder("test_play");
  SetCurrentDirectoryA("test_play");
  ASSERT_TRUE(MakePlayableProject());
  PrjOption().m_nAutoDetectGame = 1;

  // The frame window that receives the game player's notices.
  cPlayFrame frame;
  ASSERT_TRUE(frame.Open());

  // A new stage, open under its file name, with undo snapshots.
  const char* path = "data\\stg4\\Played.stg4_987";
  ASSERT_EQ(EdStage.SetSize(20, 15, 0, 0), 1);
  EdStage.m_nUndoCount = 5;
  SizeUndoBuffers(EdStage.m_nUndoCount, EdStage.m_nPitch, EdStage.m_nHeight);
  StageDoc.m_bStageOpen = 1;
  StageDoc.m_strPath = path;
  wnd_ = new cStageWnd(frame.m_hWnd, &g_App);
  wnd_->CreateModeless(0, true);
  ASSERT_TRUE(IsWindow(wnd_->m_hWnd));
  HWND stage = wnd_->m_hWnd;
  const int vx = wnd_->m_rcView.x, vy = wnd_->m_rcView.y;
  auto at = [&](int column, int row) {
    return MAKELPARAM(vx + column * 32 + 5, vy + row * 32 + 5);
  };

  // F5 before a player stands on the stage starts nothing.
  SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdTestPlayF5, 1), 0);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "プレイヤーが配置されていません！");
  EXPECT_EQ(g_bTestPlay, 0);

  // A floor along row 12 with the rectangle pen, the player above it with the free pen.
  StageDoc.SetLayer(kLayerBlock);
  StageDoc.m_vBrushBlock.assign(1, Floor());
  StageDoc.SetPen(kPenRect);
  SendMessageA(stage, WM_LBUTTONDOWN, MK_LBUTTON, at(0, 12));
  SendMessageA(stage, WM_MOUSEMOVE, MK_LBUTTON, at(19, 14));
  SendMessageA(stage, WM_LBUTTONUP, 0, at(19, 14));
  StageDoc.SetLayer(kLayerChara);
  StageDoc.m_vBrushChara.assign(1, Player());
  StageDoc.SetPen(kPenFree);
  SendMessageA(stage, WM_LBUTTONDOWN, MK_LBUTTON, at(3, 11));
  SendMessageA(stage, WM_LBUTTONUP, 0, at(3, 11));
  int px = -1, py = -1;
  ASSERT_TRUE(EdStage.FindPlayer(&px, &py));
  EXPECT_EQ(px, 3);
  EXPECT_EQ(py, 11);
  EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(19, 14)).m_sGraphic, 1);
  EXPECT_EQ(StageDoc.m_Undo.count, 2);
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);

  // Ctrl+S writes the stage whole.
  SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdSaveAllKey, 1), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_EQ(LastWord(ReadTestFile(path)), kStageEndMarker);
  {
    cEdStage read;
    ASSERT_EQ(read.LoadFile(path), 1);
    ASSERT_TRUE(read.FindPlayer(&px, &py));
    EXPECT_EQ(px, 3);
    EXPECT_EQ(read.m_vBlock.Get(read.CellIndex(0, 12)).m_sGraphic, 1);
  }

  // F5 starts the game player on the stage; a second F5 at once starts nothing.
  StageDoc.m_bStageChanged = 1;
  StageDoc.m_bCommonPaletteChanged = 1;
  SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdTestPlayF5, 1), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_EQ(g_bTestPlay, 1);
  EXPECT_EQ(StageDoc.m_Undo.Slots(), 0);
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 0);
  EXPECT_TRUE(GetMenuState(GetMenu(stage), kCmdUndo, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(GetMenu(stage), kCmdRedo, MF_BYCOMMAND) & MF_GRAYED);
  const uint32_t launched = g_nTestPlayLaunchMs;
  SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdTestPlayF5, 1), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_EQ(g_nTestPlayLaunchMs, launched);
  // The player runs until its window closes; its end clears the flag and sizes the undo
  // snapshots again.
  EXPECT_TRUE(PlayUntilClosed(deadline));
  EXPECT_EQ(StageDoc.m_Undo.Slots(), 5);

  // The whole game is played without an open stage too.
  cPlayFrame::s_Notices.clear();
  StageDoc.m_bStageOpen = 0;
  SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdGameTestPlayKey, 1), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_EQ(g_bTestPlay, 1);
  EXPECT_TRUE(PlayUntilClosed(deadline));

  delete wnd_;
  wnd_ = nullptr;
  frame.Close();
}

}  // namespace

namespace {
bool MenuChecked(HMENU menu, int id) {
  return (GetMenuState(menu, UINT(id), MF_BYCOMMAND) & MF_CHECKED) != 0;
}

cEdItem Coin() {
  cEdItem i;
  i.m_sGraphic = 2;
  return i;
}
}  // namespace

// The file commands of the menu: opening and saving under a name, when cancelled, warn that
// the open stage's file is gone, and only then; the stage palette is saved where the dialog
// says and only with a stage open.
TEST_F(StageFilesTest, CancelledFileCommandsWarnOfAVanishedStageFile) {
  {
    cEdStage here;
    ASSERT_EQ(here.SetSize(20, 15, 0, 0), 1);
    ASSERT_EQ(here.SaveFile("data\\stg4\\Here.stg4_987"), 1);
  }
  const std::string warning =
      "現在編集中のステージのファイル名が変更された可能性があります。\nステージファイルを開き直"
      "さないとデータの上書き保存やテストプレイに失敗する可能性があります。";
  struct Case {
    const char* path;
    int command;
    bool warns;
  } cases[] = {
      {"data\\stg4\\Gone.stg4_987", kCmdOpenStage, true},
      {"data\\stg4\\Gone.stg4_987", kCmdOpenStageKey, true},
      {"data\\stg4\\Gone.stg4_987", kCmdSaveAllAs, true},
      {"data\\stg4\\Here.stg4_987", kCmdOpenStage, false},
      {"data\\stg4\\Here.stg4_987", kCmdSaveAllAs, false},
      {"", kCmdOpenStage, false},
  };
  OpenStage("");
  StageDoc.m_bStageChanged = 0;  // no save question before the dialogs
  Create();
  for (const Case& c : cases) {
    StageDoc.m_strPath = c.path;
    g_Dialog = DialogRecord{};
    SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(c.command), 0);
    EXPECT_EQ(g_Dialog.calls, 1) << c.path << " " << c.command;
    const auto boxes = TakeRecordedMessageBoxes();
    if (c.warns) {
      ASSERT_EQ(boxes.size(), 1u) << c.path << " " << c.command;
      EXPECT_EQ(boxes[0].text, warning);
      EXPECT_EQ(boxes[0].caption, "警告");
    } else {
      EXPECT_TRUE(boxes.empty()) << c.path << " " << c.command;
    }
    EXPECT_EQ(StageDoc.m_strPath, c.path);
    EXPECT_TRUE(IsWindowEnabled(wnd_->m_hWnd)) << c.command;
  }

  // Saving the stage palette: where the dialog says, and not at all without a stage.
  EdStage.m_Palette.m_vBlock.push_back(Floor());
  const size_t blocks = EdStage.m_Palette.m_vBlock.size();
  g_Dialog = DialogRecord{};
  g_Dialog.answer = true;
  g_Dialog.chosen = "data\\plt4\\Mine.plt4";
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(kCmdSaveStagePalette), 0);
  EXPECT_EQ(g_Dialog.calls, 1);
  EXPECT_EQ(g_Dialog.folder, "data\\plt4\\");
  ASSERT_TRUE(Exists("data\\plt4\\Mine.plt4"));
  cEdStage reread;
  ASSERT_EQ(reread.LoadPalettes("data\\plt4\\Mine.plt4", 0), 1);
  EXPECT_EQ(reread.m_Palette.m_vBlock.size(), blocks);
  EXPECT_TRUE(IsWindowEnabled(wnd_->m_hWnd));
  StageDoc.m_bStageOpen = 0;
  g_Dialog = DialogRecord{};
  g_Dialog.answer = true;
  g_Dialog.chosen = "data\\plt4\\Closed.plt4";
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(kCmdSaveStagePalette), 0);
  EXPECT_EQ(g_Dialog.calls, 0);
  EXPECT_FALSE(Exists("data\\plt4\\Closed.plt4"));
}

// Clearing every layer asks first; Yes empties the three grids in one undo step.
TEST_F(StageFilesTest, ClearingAllLayersAsksAndIsOneUndoStep) {
  OpenStage("data\\stg4\\T.stg4_987");
  EdStage.m_nUndoCount = 3;
  ASSERT_EQ(SizeUndoBuffers(3, EdStage.m_nPitch, EdStage.m_nHeight), 3);
  const int cell = EdStage.CellIndex(4, 4);
  EdStage.m_vBlock[cell] = Floor();
  EdStage.m_vItem[cell] = Coin();
  StageDoc.m_bStageChanged = 0;
  Create();
  MessageBoxTestMode({kIdNo});
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(kCmdClearAll), 0);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "全ての配置データ（ブロック・キャラ・アイテム）をクリアしますか？");
  EXPECT_EQ(boxes[0].caption, "データクリアの確認");
  EXPECT_EQ(EdStage.m_vBlock.Get(cell).m_sGraphic, 1);
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
  EXPECT_TRUE(IsWindowEnabled(wnd_->m_hWnd));

  MessageBoxTestMode({kIdYes});
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(kCmdClearAll), 0);
  EXPECT_EQ(EdStage.m_vBlock.Get(cell).m_sGraphic, 0);
  EXPECT_EQ(EdStage.m_vItem.Get(cell).m_sGraphic, 0);
  EXPECT_EQ(EdStage.m_vChara.Get(EdStage.CellIndex(2, 10)).m_sGraphic, 0);
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  EXPECT_EQ(StageDoc.m_Undo.count, 1);
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(kCmdUndo), 0);
  EXPECT_EQ(EdStage.m_vBlock.Get(cell).m_sGraphic, 1);
  EXPECT_EQ(EdStage.m_vItem.Get(cell).m_sGraphic, 2);
  EXPECT_EQ(EdStage.m_vChara.Get(EdStage.CellIndex(2, 10)).m_sGraphic, 1);
  EXPECT_EQ(StageDoc.m_Undo.count, 0);
}

// The view menu's stage palette and group switches flip their shown flags, write the
// configuration at once, check their item and show or hide the windows of the layer.
TEST_F(StageFilesTest, ViewSwitchesOfTheStagePalettesAndTheGroupWindow) {
  OpenStage("data\\stg4\\T.stg4_987");
  StageDoc.SetLayer(kLayerChara);
  Create();
  HMENU menu = GetMenu(wnd_->m_hWnd);
  cPaletteWnd* stageChara = wnd_->Palette(cStageWnd::kStageCharaPal);
  ASSERT_TRUE(stageChara && wnd_->GroupWnd());
  EXPECT_TRUE(IsWindowVisible(stageChara->m_hWnd));
  EXPECT_TRUE(IsWindowVisible(wnd_->GroupWnd()->m_hWnd));
  const int stageSlots[] = {cEdEditConfig::kWndStageBlock, cEdEditConfig::kWndStageChara,
                            cEdEditConfig::kWndStageItem};
  for (int round = 0; round < 2; ++round) {
    const int shown = round;  // the first press hides, the second shows again
    SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(kCmdShowStage), 0);
    cEdEditConfig stored;
    ASSERT_TRUE(stored.LoadFile("e_data\\EditConfig.dat"));
    for (int slot : stageSlots) {
      EXPECT_EQ(g_EditConfig.m_WndPos[slot].m_bShow, shown) << slot;
      EXPECT_EQ(stored.m_WndPos[slot].m_bShow, shown) << slot;
    }
    EXPECT_EQ(stored.m_WndPos[cEdEditConfig::kWndCommonChara].m_bShow, 1);
    EXPECT_EQ(MenuChecked(menu, kCmdShowStage), shown != 0);
    EXPECT_EQ(IsWindowVisible(stageChara->m_hWnd) != 0, shown != 0);
    EXPECT_TRUE(IsWindowVisible(wnd_->Palette(cStageWnd::kCommonCharaPal)->m_hWnd));

    SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(kCmdShowGroup), 0);
    ASSERT_TRUE(stored.LoadFile("e_data\\EditConfig.dat"));
    EXPECT_EQ(g_EditConfig.m_WndPos[cEdEditConfig::kWndGroup].m_bShow, shown);
    EXPECT_EQ(stored.m_WndPos[cEdEditConfig::kWndGroup].m_bShow, shown);
    EXPECT_EQ(MenuChecked(menu, kCmdShowGroup), shown != 0);
    EXPECT_EQ(IsWindowVisible(wnd_->GroupWnd()->m_hWnd) != 0, shown != 0);
  }
  // On the block layer the group switch changes the flag but shows no group window.
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(kCmdLayerBlock), 0);
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(kCmdShowGroup), 0);
  EXPECT_EQ(g_EditConfig.m_WndPos[cEdEditConfig::kWndGroup].m_bShow, 0);
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(kCmdShowGroup), 0);
  EXPECT_EQ(g_EditConfig.m_WndPos[cEdEditConfig::kWndGroup].m_bShow, 1);
  EXPECT_FALSE(IsWindowVisible(wnd_->GroupWnd()->m_hWnd));
}

// The options and the bitmap tool open their dialogs modally: the stage editor is disabled
// while they run and enabled again after.
TEST_F(StageFilesTest, OptionAndToolCommandsRunTheirDialogsModally) {
  OpenStage("data\\stg4\\T.stg4_987");
  Create();
  struct Case {
    int command;
    const char* caption;
  } cases[] = {
      {kCmdStageOptions, "ステージオプション"},
      {kCmdEditOptions, "エディットオプション"},
      {kCmdBitmapTool, "ビットマップ変換ツール"},
  };
  for (const Case& c : cases) {
    std::string caption;
    bool stageEnabled = true;
    {
      cDialogDriver driver;
      driver.Then([&](HWND dlg) {
        char text[128] = "";
        GetWindowTextA(dlg, text, sizeof text);
        caption = text;
        stageEnabled = IsWindowEnabled(wnd_->m_hWnd) != 0;
        SendMessageA(dlg, WM_CLOSE, 0, 0);
      });
      SendMessageA(wnd_->m_hWnd, WM_COMMAND, WPARAM(c.command), 0);
      EXPECT_EQ(driver.Seen().size(), 1u) << c.caption;
      EXPECT_EQ(driver.Unexpected(), 0) << c.caption;
    }
    EXPECT_EQ(caption, c.caption);
    EXPECT_FALSE(stageEnabled) << c.caption;
    EXPECT_TRUE(IsWindowEnabled(wnd_->m_hWnd)) << c.caption;
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty()) << c.caption;
  }
}
