// Project path table, "data" made from "default", and backups that keep the last good copy.
#include "foundation/project_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/message_box.h"
#include "foundation/platform.h"
#include "support/file_fixture.h"

namespace {

// A string shorter than the prefix gives false without throwing, because compare clamps the length
// to what is there: "dat" against "data\" compares unequal.
bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

TEST(ProjectPaths, TableOrderAndDefaultPairs) {
  struct { int id; const char* path; } fixed[] = {
      {kPathData, "data\\"}, {kPathDefault, "default\\"}, {kPathDataBackup, "data_backup\\"},
      {kPathEData, "e_data\\"}, {kPathEDataBackup, "e_data_backup\\"},
      {kPathDefaultStage, "data\\stg4\\Default.stg4_***"},
      {kPathAnimeSet, "data\\database\\AnimeSet.dat"}, {kPathBgm, "data\\database\\Bgm.dat"},
      {kPathSystem, "data\\System.dat"}, {kPathStagePrefix, "data\\stg4\\c"},
      {kPathStoryPrefix, "user_data\\story\\Story"}, {kPathUserData, "user_data\\"},
      {kPathWindowData, "user_data\\Window.dat"},
  };
  for (const auto& f : fixed) EXPECT_STREQ(ProjectPaths[f.id], f.path) << f.id;
  // Adding or removing a path stops the build here, before a shifted index can pick the wrong file
  // at run time.
  static_assert(kProjectPathCount == 56, "both programs hold 56 project paths");

  // From 10 to 41 every "data\" entry is followed by its "default\" twin.
  for (int i = kPathPrjOption; i <= kPathSystem; i += 2) {
    std::string data = ProjectPaths[i], def = ProjectPaths[i + 1];
    ASSERT_TRUE(StartsWith(data, "data\\")) << i;
    // substr(5) drops the five characters of "data\", so "data\System.dat" must be paired with
    // "default\System.dat".
    EXPECT_EQ(def, "default\\" + data.substr(5)) << i;
  }
  // The ten database files sit in data\database\ in their load order.
  const char* databases[] = {"AnimeSet", "Anime", "Bmp_CharaExc", "SwordType", "Effect",
                             "CharaEffect", "ScrEffect", "Picture", "Sound", "Bgm"};
  // The step of 2 skips the "default\" twin after each entry: k = 3 reads kPathAnimeSet + 6, which
  // must be SwordType.
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(std::string(ProjectPaths[kPathAnimeSet + 2 * k]),
              std::string("data\\database\\") + databases[k] + ".dat");
  }
  // Extensions are stored without a leading dot.
  EXPECT_STREQ(SystemExtensions[kExtStage], "stg4");
  EXPECT_STREQ(SystemExtensions[kExtRanking], "rkg");
}

// Runs in the test program's scratch folder, where "data", "default" and the backups are
// made fresh for each test.
class ProjectFolders : public testing::Test {
 protected:
  // Also called by TearDown, so the folders are removed both before and after a test. Leftovers of
  // an interrupted run therefore cannot decide a result, and the ASSERT ends the setup if a folder
  // will not go.
  void SetUp() override {
    MessageBoxTestMode();
    for (const char* f : {"data", "default", "data_backup", "e_data", "e_data_backup"}) {
      if (plat::PathExists(f)) {
        ASSERT_EQ(DeleteFolder(f), 1) << f;
      }
    }
  }
  // The fatal flag and the progress callbacks are global, so they are put back here. Otherwise a
  // test that sets g_bFatal would make backups in later tests return 0.
  void TearDown() override {
    g_bFatal = 0;
    SetBackupProgress(nullptr, nullptr);
    SetUp();
  }
  // Parent folders come before the files in them. One file sits at the top and one in a subfolder,
  // so a copy that does not descend is noticed.
  void MakeDefault() {
    ASSERT_TRUE(plat::MakeFolder("default"));
    ASSERT_TRUE(plat::MakeFolder("default\\database"));
    ASSERT_TRUE(WriteTestFile("default\\System.dat", "system"));
    ASSERT_TRUE(WriteTestFile("default\\database\\Bgm.dat", "bgm"));
  }
};

TEST_F(ProjectFolders, ExistingDataIsKeptWithoutAsking) {
  MakeDefault();
  ASSERT_TRUE(plat::MakeFolder("data"));
  EXPECT_EQ(CreateDefaultData(nullptr), 1);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  // The data folder was left empty on purpose: its mere existence counts as success, and nothing
  // is filled in from default.
  EXPECT_FALSE(plat::PathExists("data\\System.dat"));
}

TEST_F(ProjectFolders, WithoutDefaultNothingIsAsked) {
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_FALSE(plat::PathExists("data"));
}

TEST_F(ProjectFolders, RefusingLeavesTheDiskUntouched) {
  MakeDefault();
  // Queues the answer that the confirmation box will return, so no real box waits for a user.
  MessageBoxTestMode({kIdNo});
  EXPECT_EQ(CreateDefaultData(nullptr), 0);
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "データが存在しません！デフォルトデータを作成しますか？\n");
  EXPECT_EQ(boxes[0].caption, "デフォルトデータ作成の確認");
  // The low four bits of a Windows message box type hold the button set; the mask leaves icon and
  // default button flags out of the comparison.
  EXPECT_EQ(boxes[0].type & 0xF, static_cast<unsigned>(kMbYesNo));
  EXPECT_FALSE(plat::PathExists("data"));
  EXPECT_EQ(ReadTestFile("default\\System.dat"), "system");
}

TEST_F(ProjectFolders, DataIsCreatedFromDefault) {
  MakeDefault();
  MessageBoxTestMode({kIdYes});
  EXPECT_EQ(CreateDefaultData(nullptr), 1);
  EXPECT_EQ(TakeRecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(ReadTestFile("data\\System.dat"), "system");
  EXPECT_EQ(ReadTestFile("data\\database\\Bgm.dat"), "bgm");
  EXPECT_FALSE(plat::PathExists("data\\default"));  // the folder itself took the new name
  // The source must survive, so the folder is copied and not moved.
  EXPECT_EQ(ReadTestFile("default\\System.dat"), "system");
}

// The callbacks are plain function pointers without captures, so what they see goes into globals.
// Only the text's address is kept, and it is read after BackupData has returned; that works for
// text that outlives the call, such as a literal.
const char* g_progressText = nullptr;
int g_progressShown = 0, g_progressClosed = 0;
void FakeShowProgress(void*, const char* text, const char* title) {
  ++g_progressShown;
  g_progressText = text;
  EXPECT_STREQ(title, "バックアップ");
}
void FakeCloseProgress() { ++g_progressClosed; }

TEST_F(ProjectFolders, BackupReplacesTheOldBackupAndShowsProgress) {
  ASSERT_TRUE(plat::MakeFolder("data"));
  ASSERT_TRUE(WriteTestFile("data\\System.dat", "v2"));
  ASSERT_TRUE(plat::MakeFolder("data_backup"));
  ASSERT_TRUE(WriteTestFile("data_backup\\System.dat", "v1"));
  // This file exists only in the old backup. If the new copy were merged over the old one it would
  // remain, so its absence shows a full replacement.
  ASSERT_TRUE(WriteTestFile("data_backup\\Removed.dat", "old"));
  // Globals keep their values between tests and repeated runs, so the counts start from zero here.
  g_progressShown = g_progressClosed = 0;
  SetBackupProgress(&FakeShowProgress, &FakeCloseProgress);

  EXPECT_EQ(BackupData(nullptr), 1);
  EXPECT_EQ(ReadTestFile("data_backup\\System.dat"), "v2");
  EXPECT_FALSE(plat::PathExists("data_backup\\Removed.dat"));
  EXPECT_EQ(g_progressShown, 1);
  EXPECT_EQ(g_progressClosed, 1);
  EXPECT_STREQ(g_progressText, "エディットデータをバックアップしています...");
}

TEST_F(ProjectFolders, NoBackupAfterAFatalStopOrWithoutSource) {
  ASSERT_TRUE(plat::MakeFolder("data"));
  ASSERT_TRUE(WriteTestFile("data\\System.dat", "possibly damaged"));
  ASSERT_TRUE(plat::MakeFolder("data_backup"));
  ASSERT_TRUE(WriteTestFile("data_backup\\System.dat", "last good"));
  ASSERT_TRUE(plat::MakeFolder("e_data"));
  ASSERT_TRUE(WriteTestFile("e_data\\EditConfig.dat", "config"));

  // Both sources exist at this point, so the flag alone must cause the two refusals. After a fatal
  // stop the data may be damaged, and copying it would destroy the last good backup.
  g_bFatal = 1;
  EXPECT_EQ(BackupData(nullptr), 0);
  EXPECT_EQ(BackupEData(nullptr), 0);
  EXPECT_EQ(ReadTestFile("data_backup\\System.dat"), "last good");
  EXPECT_FALSE(plat::PathExists("e_data_backup"));

  g_bFatal = 0;
  // The same call with the same folders now succeeds, which confirms that the flag was the cause.
  EXPECT_EQ(BackupEData(nullptr), 1);
  EXPECT_EQ(ReadTestFile("e_data_backup\\EditConfig.dat"), "config");
  // With the source gone, the backup must fail before it touches the old copy; deleting the old
  // copy first would lose the only one left.
  ASSERT_EQ(DeleteFolder("e_data"), 1);
  EXPECT_EQ(BackupEData(nullptr), 0);
  EXPECT_EQ(ReadTestFile("e_data_backup\\EditConfig.dat"), "config");
}

}  // namespace
