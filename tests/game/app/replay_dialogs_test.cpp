// The replay-save dialog (105) and the file selection host (104), made from the game
// player's resources and answered as a player answers them: their texts, the paths they
// give, the replay files written, and nothing written on cancel.
#include "game/app/replay_dialogs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/replay_game.h"
#include "game/data/game_globals.h"
#include "game/data/system_ini_game.h"
#include "model/game_stage.h"
#include "support/file_fixture.h"
#include "support/win32/dialog_driver.h"
#include "support/win32/replay_files.h"

namespace {

constexpr int kFileNameCombo = 0x47C;  // the file name box of the Explorer-style dialog
constexpr int kFileNameEdit = 0x480;   // the same box in older templates

// A missing control leaves the buffer at its initial "", so the caller gets an empty string. The
// save dialog test relies on this to fall back from the combo box to the edit box.
std::string ItemText(HWND dlg, int id) {
  char text[1024] = "";
  GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}

std::string Caption(HWND dlg) {
  char text[256] = "";
  GetWindowTextA(dlg, text, sizeof text);
  return text;
}

// SendMessageA returns only after the dialog has handled the click, so a driver step must read the
// texts it needs before calling this.
void Command(HWND dlg, int id) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// The bytes of a text literal with its embedded zeros (without the final one).
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the literal's final zero, so N - 1 keeps only the zeros written in the text.
  // Bytes("a\0\0") has N = 4 and gives three bytes, whereas a string built from a plain pointer
  // would stop after "a".
  return std::string(text, N - 1);
}

// The path is relative, so the list is right only while the current directory is the one SetUp
// enters.
std::vector<std::string> ReplayFiles() {
  std::vector<std::string> files;
  ListFiles(files, "user_data\\rpl4", "rpl4_987");
  return files;
}

// Types `name` into an open or save dialog and presses OK.
void Answer(HWND dlg, const std::string& name) {
  // SetDlgItemTextA returns 0 when the dialog has no control with that id, and then the older id
  // is tried.
  if (!SetDlgItemTextA(dlg, kFileNameCombo, name.c_str()))
    SetDlgItemTextA(dlg, kFileNameEdit, name.c_str());
  // Posted, not sent: the driver's step returns first and the dialog handles OK later from its own
  // message loop.
  PostMessageA(dlg, WM_COMMAND, IDOK, 0);
}

// Each test runs with replay_dialogs as the current directory, so the game's relative paths such
// as user_data\rpl4 resolve inside it. The stage, player and progress globals are copied into
// members before SetUp changes them and are put back by TearDown.
class ReplayDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    // Still called from the parent directory, hence the longer path than in TearDown. It clears
    // replay files left by an earlier run before the folder itself is reset.
    RemoveReplayFiles("replay_dialogs\\user_data\\rpl4");
    ResetTestFolder("replay_dialogs");
    SetCurrentDirectoryA("replay_dialogs");
    CreateDirectoryA("user_data", nullptr);
    // CreateDirectoryA makes only one level at a time, so user_data has to exist before rpl4.
    CreateDirectoryA("user_data\\rpl4", nullptr);
    SystemIni.English = 0;
    g_bFatal = 0;
    // Saved before the checks below: a failed ASSERT leaves SetUp at once, but TearDown still runs
    // and restores from these members.
    m_SavedPlay = PlayStage;
    m_SavedLoaded = LoadedStage;
    m_SavedPlayer = PlayerCharaData;
    m_SavedProgress = Progress;
    m_SavedStart = ProgressAtStart;
    // A loaded stage with a player, as the game holds it.
    cEdStage editor;
    // The stage name and the file name in m_strLoadPath are both "Demo", which is the part the
    // tests look for in the replay names.
    editor.m_strName = "Demo";
    editor.m_vChara[editor.CellIndex(1, 1)].m_sGraphic = 1;
    editor.m_vChara[editor.CellIndex(1, 1)].m_cOperator = 0;
    ASSERT_EQ(editor.SaveFile("Demo.stg4_987"), 1);
    ASSERT_EQ(ReadGameStageFile(PlayStage, "Demo.stg4_987"), 1);
    LoadedStage = PlayStage;
    // Set after the copy above, so LoadedStage does not receive this path.
    PlayStage.m_strLoadPath = "data\\stg4\\Demo.stg4_987";
    // The two recordings differ in their seed, 31 for the current play and 30 for the previous
    // one, so the seed read back from a file tells which of them was written.
    Replay.Empty();
    Replay.RecordFrame(2, 1);
    Replay.m_nSeed = 31;
    Replay.m_bCleared = 1;
    PrevReplay.Empty();
    PrevReplay.RecordFrame(1, 0);
    PrevReplay.m_nSeed = 30;
  }
  void TearDown() override {
    // Lifts the fixed time that one test sets, which would otherwise reach the tests after it.
    FixReplayNameTime(nullptr);
    SystemIni.English = 0;
    PlayStage = m_SavedPlay;
    LoadedStage = m_SavedLoaded;
    PlayerCharaData = m_SavedPlayer;
    Progress = m_SavedProgress;
    ProgressAtStart = m_SavedStart;
    Replay.Empty();
    PrevReplay.Empty();
    g_bFatal = 0;
    // Must come before the directory changes back, because the path is relative to the test
    // folder.
    RemoveReplayFiles("user_data\\rpl4");
    SetCurrentDirectoryA("..");
  }

  // The replay file written by the last save: its seed and cleared flag.
  static void ExpectOneFile(const std::string& namePart, int seed) {
    const std::vector<std::string> files = ReplayFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find(namePart), std::string::npos) << files[0];
    cReplay back;
    cEdStage stage(kStageBare), settings(kStageBare);
    cProgress progress;
    ASSERT_EQ(back.ReadFile(files[0].c_str(), stage, settings, progress), 1);
    EXPECT_EQ(back.m_nSeed, seed);
    // Written read-only: cleared before the file can go.
    EXPECT_TRUE(GetFileAttributesA(files[0].c_str()) & FILE_ATTRIBUTE_READONLY);
    // DeleteFileA refuses a file that has the read-only attribute.
    SetFileAttributesA(files[0].c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(files[0].c_str());
  }

  cEdStage m_SavedPlay, m_SavedLoaded;
  cEdChara m_SavedPlayer;
  cProgress m_SavedProgress, m_SavedStart;
};

}  // namespace

// Every case checks all the texts but presses a single button, and the written file then shows
// that the button chose the name and the previous flag chose the recording. The second case, for
// example, presses the not-cleared button for the previous play and expects "_Demo.rpl4_987" with
// seed 30.
TEST_F(ReplayDialogTest, TheSaveDialogShowsBothNamesAndSavesTheChosenOne) {
  struct Case {
    int english, previous;
    const char* caption;
    const char* question;
    const char* cleared;
    const char* notCleared;
    const char* cancel;
    int button;       // the button pressed
    const char* part; // in the written file's name
    int seed;
  };
  // The part "_Demo.rpl4_987" cannot match a cleared name by accident, since there "_Demo" is
  // followed by "_CLEAR_" and not by the dot.
  const Case cases[] = {
      {0, 0, "今回のプレイを保存", "今回のプレイを保存しますか？",
       "ステージクリアしたリプレイデータとして保存\nファイル名： ",
       "ステージクリアしていないリプレイデータとして保存\nファイル名： ", "キャンセル",
       kReplaySaveCleared, "_Demo_CLEAR_.rpl4_987", 31},
      {0, 1, "1つ前のプレイを保存", "1つ前のプレイを保存しますか？",
       "ステージクリアしたリプレイデータとして保存\nファイル名： ",
       "ステージクリアしていないリプレイデータとして保存\nファイル名： ", "キャンセル",
       kReplaySaveNotCleared, "_Demo.rpl4_987", 30},
      // A cleared play saved as not cleared: no "_CLEAR_" although its flag is set.
      {1, 0, "Save the Current Play", "Save the current play?",
       "Save as cleared replay (passed replay)\nFile name: ",
       "Save as not cleared replay (not passed replay)\nFile name: ", "Cancel",
       kReplaySaveNotCleared, "_Demo.rpl4_987", 31},
      {1, 1, "Save the Previous Play", "Save the previous play?",
       "Save as cleared replay (passed replay)\nFile name: ",
       "Save as not cleared replay (not passed replay)\nFile name: ", "Cancel",
       kReplaySaveCleared, "_Demo_CLEAR_.rpl4_987", 30},
  };
  for (const Case& c : cases) {
    SystemIni.English = c.english;
    // Collected while the dialog is open and compared afterwards, when its controls are gone.
    std::string caption, question, cleared, notCleared, cancel;
    cDialogDriver driver;
    // The step has to be queued before the dialog is served, because the serving call does not
    // return until the dialog is answered.
    driver.Then([&](HWND dlg) {
      caption = Caption(dlg);
      question = ItemText(dlg, kReplaySaveQuestion);
      cleared = ItemText(dlg, kReplaySaveCleared);
      notCleared = ItemText(dlg, kReplaySaveNotCleared);
      cancel = ItemText(dlg, kReplaySaveCancel);
      Command(dlg, c.button);
    });
    EXPECT_EQ(ServeReplaySaveDialog(c.previous), 1) << c.caption;
    EXPECT_EQ(driver.Unexpected(), 0);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(question, c.question);
    EXPECT_EQ(cancel, c.cancel);
    // The texts name the files without their folder.
    EXPECT_EQ(cleared.rfind(c.cleared, 0), 0u) << cleared;
    // rfind with position 0 can match only at the very start, so this is a prefix test. The file
    // name that follows holds the time and is not known in advance.
    EXPECT_EQ(notCleared.rfind(c.notCleared, 0), 0u) << notCleared;
    EXPECT_NE(cleared.find("_Demo_CLEAR_.rpl4_987"), std::string::npos) << cleared;
    EXPECT_NE(notCleared.find("_Demo.rpl4_987"), std::string::npos) << notCleared;
    EXPECT_EQ(cleared.find('\\'), std::string::npos) << cleared;
    ExpectOneFile(c.part, c.seed);
  }
  EXPECT_EQ(g_bFatal, 0);
}

// A how of 0 stands for closing the window instead of pressing a button. Both ways must return 0
// and leave the caller's string as it was, unlike the file selection dialog, which empties its
// string on cancel.
TEST_F(ReplayDialogTest, CancellingOrClosingTheSaveDialogWritesNothing) {
  for (int how : {static_cast<int>(kReplaySaveCancel), 0}) {
    std::string result = "untouched";
    cReplaySaveDlg dlg(nullptr, &App, &result, 0);
    cDialogDriver driver;
    driver.Then([how](HWND d) {
      if (how) {
        Command(d, how);
      } else {
        SendMessageA(d, WM_CLOSE, 0, 0);
      }
    });
    EXPECT_EQ(dlg.DoModal(0), 0) << how;
    EXPECT_EQ(result, "untouched") << how;
  }
  // The same cancel through the serving function. The folder is checked once after it and so
  // covers all three dialogs.
  cDialogDriver driver;
  driver.Then([](HWND d) { Command(d, kReplaySaveCancel); });
  EXPECT_EQ(ServeReplaySaveDialog(0), 0);
  EXPECT_TRUE(ReplayFiles().empty());
  EXPECT_EQ(g_bFatal, 0);
}

// Every name the save could try is occupied beforehand by an empty file, so the save has to give
// up with a message box and a result of 0, without stopping the program.
TEST_F(ReplayDialogTest, AChosenNameIsRefusedWhenEveryNumberedNameIsTaken) {
  cReplayNameParts now;  // one second for the whole test
  now.year = 2024;
  now.month = now.day = 1;
  // The name holds the time. Without a fixed second the dialog could build a fresh name that none
  // of the occupied files blocks.
  FixReplayNameTime(&now);
  std::string plain;
  MakeReplayFileName(plain, ReplayStageFile().c_str(), 0);
  ASSERT_EQ(TakeEveryReplayName(plain), 999);
  // Drops boxes recorded earlier, so the count of one below belongs to this save alone.
  TakeRecordedMessageBoxes();
  cDialogDriver driver;
  driver.Then([](HWND d) { Command(d, kReplaySaveNotCleared); });
  EXPECT_EQ(ServeReplaySaveDialog(1), 0);
  EXPECT_EQ(g_bFatal, 0);
  const std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kReplayNamesTakenText);
  EXPECT_EQ(boxes[0].caption, "エラー");
  // Nothing was written over the files that hold the names.
  const std::vector<std::string> files = ReplayFiles();
  EXPECT_EQ(files.size(), 999u);
  for (const std::string& f : files) {
    // The occupying files are empty, so a size above 0 would mean that a replay had been written
    // over one of them.
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(f.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 0u) << f;
  }
}

// The load modes accept any three characters after the underscore, while the save mode lists only
// the game's own rpl4_987.
TEST_F(ReplayDialogTest, TheFileDialogsTextsFollowTheMode) {
  struct Case {
    int mode, english;
    const char* title;
    const char* folder;
    // A string and not a pointer: the filter has zeros inside, and comparing it with a plain
    // pointer would stop at the first one.
    std::string filter;
  };
  const Case cases[] = {
      {kFileSelectStage, 0, "ステージファイルの読み込み", "data\\stg4\\",
       Bytes("StageFile ( *.stg4_* )\0*.stg4_???\0\0")},
      {kFileSelectReplay, 1, "load replay file", "user_data\\rpl4\\",
       Bytes("ReplayFile ( *.rpl4_* )\0*.rpl4_???\0\0")},
      {kFileSelectSaveReplay, 0, "リプレイファイルの保存", "user_data\\rpl4\\",
       Bytes("ReplayFile ( *.rpl4_987 )\0*.rpl4_987\0\0")},
      {kFileSelectSaveReplay, 1, "save replay file", "user_data\\rpl4\\",
       Bytes("ReplayFile ( *.rpl4_987 )\0*.rpl4_987\0\0")},
  };
  for (const Case& c : cases) {
    SystemIni.English = c.english;
    const FileSelectTexts t = FileSelectTextsFor(c.mode);
    EXPECT_EQ(t.title, c.title);
    EXPECT_EQ(t.folder, c.folder);
    EXPECT_EQ(t.filter, c.filter) << c.title;
  }
}

// The name is typed without an extension and must come back as typed.rpl4_987 with seed 31, that
// of the current play.
TEST_F(ReplayDialogTest, TheSaveFileDialogProposesTheNameAndAddsTheExtension) {
  std::string proposed;
  {
    // The block ends the driver's life before the next one is made. Each driver gets two steps
    // because two dialogs appear, the system's file dialog and the host around it.
    cDialogDriver driver;
    driver.Then([&](HWND dlg) {
      proposed = ItemText(dlg, kFileNameCombo);
      if (proposed.empty()) proposed = ItemText(dlg, kFileNameEdit);
      Answer(dlg, "typed");
    });
    driver.Then([](HWND) {});  // the host, already ended
    EXPECT_EQ(ServeFileSelectDialog(kFileSelectSaveReplay, 0), 1);
  }
  EXPECT_NE(proposed.find("_Demo_CLEAR_.rpl4_987"), std::string::npos) << proposed;
  ExpectOneFile("typed.rpl4_987", 31);

  // Cancelled: nothing is written and the result is empty.
  std::string result = "proposed.rpl4_987";
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
    driver.Then([](HWND) {});
    // The string goes in with a proposed name, so finding it empty afterwards shows that
    // cancelling cleared it.
    cFileSelectDlg dlg(nullptr, &App, &result, kFileSelectSaveReplay);
    EXPECT_EQ(dlg.DoModal(0), 0);
  }
  EXPECT_EQ(result, "");
  EXPECT_TRUE(ReplayFiles().empty());
  EXPECT_EQ(g_bFatal, 0);
}

// The same dialog is answered three times, with a good file, with cancel and with a damaged file.
// Replay is empty before each answer, so its seed shows whether anything was read: 31 after the
// good file, 0 after the other two.
TEST_F(ReplayDialogTest, TheOpenDialogReadsTheChosenReplayForPlayback) {
  ASSERT_EQ(WriteReplayTo("user_data\\rpl4\\chosen.rpl4_987", 0), 1);
  Replay.Empty();
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) { Answer(dlg, "chosen.rpl4_987"); });
    driver.Then([](HWND) {});
    EXPECT_EQ(ServeFileSelectDialog(kFileSelectReplay, 0), 1);
  }
  EXPECT_EQ(Replay.m_nSeed, 31);
  EXPECT_NE(PlayStage.m_strLoadPath.find("chosen.rpl4_987"), std::string::npos);
  // Cancelled: nothing read.
  Replay.Empty();
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
    driver.Then([](HWND) {});
    EXPECT_EQ(ServeFileSelectDialog(kFileSelectReplay, 0), 0);
  }
  EXPECT_EQ(Replay.m_nSeed, 0);
  // A replay that cannot be read is named to the player; nothing of it is taken.
  const std::string whole = ReadTestFile("user_data\\rpl4\\chosen.rpl4_987");
  // Makes sure the half kept for the damaged file is not trivially short: at the smallest accepted
  // size of 65 bytes it still has 32.
  ASSERT_GT(whole.size(), 64u);
  ASSERT_TRUE(WriteTestFile("user_data\\rpl4\\cut.rpl4_987", whole.substr(0, whole.size() / 2)));
  TakeRecordedMessageBoxes();
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) { Answer(dlg, "cut.rpl4_987"); });
    driver.Then([](HWND) {});
    EXPECT_EQ(ServeFileSelectDialog(kFileSelectReplay, 0), 0);
  }
  EXPECT_EQ(Replay.m_nSeed, 0);
  const std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "エラー");
  EXPECT_NE(boxes[0].text.find("cut.rpl4_987 の読み込みに失敗しました！"), std::string::npos)
      << boxes[0].text;
  // An unreadable file chosen by the player is reported but is not a fatal error.
  EXPECT_EQ(g_bFatal, 0);
}
