// The ten databases: defaults, load order and failures, upgrades on save, round trips.
#include "model/database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/msgbox_layer.h"
#include "model/list_file.h"
#include "model_test_util.h"

namespace {
// Both texts follow the path and one space in the message box, so the tests build the expected
// message as path, space, text.
const char kNewerText[] =
    "の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。";
// The same text is expected for a damaged file as for a missing one; only a file of a newer
// version gets the other message.
const char kMissingText[] =
    "の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイルをコピーして下さい。";

// Compares two lists entry by entry through their saved bytes (nested lists included).
template <class V>
std::string ListBytes(V& list) {
  // Both sides of a comparison go through the same scratch file, which is overwritten on each
  // call; that works because the bytes are returned as a string. EXPECT is used since ASSERT needs
  // a function returning void.
  EXPECT_EQ(SaveListFile(list, "compare.dat"), 1);
  return ReadFileString("compare.dat");
}

// The tests share the working folder and the global serial options, so the fixture resets the
// files before a test and the options after it.
class DatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all("data");
    // The paths contain backslashes. Where a backslash is not a separator they name files beside
    // the data folder, which removing that folder does not reach. remove_all also clears a
    // directory left in place of a file by the failed write test.
    for (int i = 0; i < cDatabase::kListCount; ++i)
      std::filesystem::remove_all(cDatabase::PathIn(nullptr, i).c_str());
    std::filesystem::create_directories("data/database");
    // Takes away boxes recorded earlier, so that the tests can count exactly their own.
    TakeRecordedMessageBoxes();
  }
  // One test switches on the stripping of carriage returns, which is global and would otherwise
  // change what later tests load.
  void TearDown() override { SetSerialOptions(kProgramVersion, 0); }

  // Writes the default database, every file at the current version.
  static void WriteDefaults() {
    // A fresh cDatabase already holds the defaults, so saving it is enough. Load needs all ten
    // files, so tests call this first and then replace the one they are about; in the other order
    // their file would be overwritten.
    cDatabase db;
    ASSERT_EQ(db.Save(0), 1);
  }
  // A missing file reads as an empty string, which the test of Save(1) relies on to see that a
  // removed file was not created again.
  static std::string FileOf(int i) { return ReadFileString(cDatabase::PathIn(nullptr, i).c_str()); }
};
}  // namespace

TEST_F(DatabaseTest, DefaultsHoldTheEntriesOfAFreshStart) {
  cDatabase db;
  EXPECT_EQ(db.m_vAnimeSet.size(), 1u);
  ASSERT_EQ(db.m_vAnime.size(), 2u);
  EXPECT_EQ(db.m_vAnime.At(0).m_strName, "なし");
  EXPECT_EQ(db.m_vAnime.At(1).m_strName, "アクションA");
  EXPECT_EQ(db.m_vBmpCharaExc.size(), 2u);
  EXPECT_EQ(db.m_vSwordType.size(), 1u);
  EXPECT_EQ(db.m_vEffect.size(), 2u);
  EXPECT_EQ(db.m_vCharaEffect.size(), 2u);
  EXPECT_EQ(db.m_vScrEffect.size(), 2u);
  EXPECT_EQ(db.m_vPicture.size(), 2u);
  EXPECT_EQ(db.m_vSound.size(), 2u);
  EXPECT_EQ(db.m_vBgm.size(), 2u);
  // Going from seven entries back to two shows that SetDefault replaces the list content and does
  // not add to it.
  db.m_vAnime.resize(7);
  db.SetDefault();
  EXPECT_EQ(db.m_vAnime.size(), 2u);
}

TEST_F(DatabaseTest, DefaultDatabaseRoundTripsByteForByte) {
  cDatabase saved;
  ASSERT_EQ(saved.Save(0), 1);
  std::string first[cDatabase::kListCount];
  for (int i = 0; i < cDatabase::kListCount; ++i) {
    first[i] = FileOf(i);
    EXPECT_EQ(Int32At(first[i], 0), kProgramVersion);
  }
  cDatabase loaded;
  // The constructor's defaults equal what was saved, so without this step a Load that read nothing
  // would still pass. One blank entry makes the size 2 and the name below come from the file.
  loaded.m_vAnime.clear();  // what is read must come from the files
  loaded.m_vAnime.resize(1);
  ASSERT_EQ(loaded.Load(), 1);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_EQ(loaded.m_vAnime.size(), 2u);
  EXPECT_EQ(loaded.m_vAnime.At(1).m_strName, "アクションA");
  EXPECT_EQ(ListBytes(loaded.m_vAnimeSet), ListBytes(saved.m_vAnimeSet));
  EXPECT_EQ(ListBytes(loaded.m_vSwordType), ListBytes(saved.m_vSwordType));
  EXPECT_EQ(ListBytes(loaded.m_vBgm), ListBytes(saved.m_vBgm));
  ASSERT_EQ(loaded.Save(0), 1);
  // The second save runs on loaded data, so equal files mean that neither reading nor writing
  // changed or lost anything.
  for (int i = 0; i < cDatabase::kListCount; ++i) EXPECT_EQ(FileOf(i), first[i]) << i;
}

// The edits reach nested frame lists, strings, arrays and negative numbers. Character effect entry
// 1 is changed and not entry 0, because the kind of entry 0 is reset on save and would not come
// back.
TEST_F(DatabaseTest, EditedDatabaseRoundTripsByteForByte) {
  cDatabase db;
  db.m_vAnimeSet.At(0).m_strName = "主人公";
  db.m_vAnime.At(1).m_vFrame.resize(4);
  db.m_vAnime.At(1).m_vFrame.At(3).m_bCommand = 1;
  db.m_vSwordType.At(0).m_vFrame.At(0).m_nOffsetY = -240;
  db.m_vEffect.At(1).m_strPath = "bmp\\effect\\boom.bmp";
  db.m_vCharaEffect.At(1).m_nKind = 12;
  db.m_vCharaEffect.At(1).m_nParam[3] = -16;
  db.m_vScrEffect.resize(5);
  db.m_vBgm.At(1).m_nVolume = 40;
  ASSERT_EQ(db.Save(0), 1);
  std::string first[cDatabase::kListCount];
  for (int i = 0; i < cDatabase::kListCount; ++i) first[i] = FileOf(i);
  cDatabase loaded;
  ASSERT_EQ(loaded.Load(), 1);
  EXPECT_EQ(loaded.m_vAnimeSet.At(0).m_strName, "主人公");
  EXPECT_EQ(loaded.m_vAnime.At(1).m_vFrame.At(3).m_bCommand, 1);
  EXPECT_EQ(loaded.m_vCharaEffect.At(1).m_nParam[3], -16);
  EXPECT_EQ(loaded.m_vScrEffect.size(), 5u);
  EXPECT_EQ(loaded.m_vBgm.At(1).m_nVolume, 40);
  ASSERT_EQ(loaded.Save(0), 1);
  for (int i = 0; i < cDatabase::kListCount; ++i) EXPECT_EQ(FileOf(i), first[i]) << i;
}

// The cut depends on the version in the file: 130 entries become 128 at 827 and at 100, but stay
// 130 at 828, the first version that keeps them.
TEST_F(DatabaseTest, OldSwordTypeFilesAreCutTo128Entries) {
  struct Case {
    int version;
    size_t expected;
  } cases[] = {{827, 128}, {828, 130}, {100, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    WriteDefaults();
    cVector<cEdSwordType> swords(130);
    swords.At(129).m_strName = "last";
    {
      // The old version applies only inside this block. The scope has to end before Load, which
      // runs at the current program version and learns the old one from the file.
      cDataVersionScope scope(c.version);
      ASSERT_EQ(SaveListFile(swords, cDatabase::PathIn(nullptr, 3).c_str()), 1);
    }
    cDatabase db;
    ASSERT_EQ(db.Load(), 1);
    EXPECT_EQ(db.m_vSwordType.size(), c.expected);
  }
}

// A count of 0 is accepted and leaves the two default entries in place; a count of -3 makes Load
// return 0.
TEST_F(DatabaseTest, CountZeroKeepsTheDefaultsWhichSaveThenWrites) {
  WriteDefaults();
  ASSERT_TRUE(WriteFileBytes(cDatabase::PathIn(nullptr, 1).c_str(), Int32Bytes(kProgramVersion) + Int32Bytes(0)));
  cDatabase db;
  ASSERT_EQ(db.Load(), 1);
  ASSERT_EQ(db.m_vAnime.size(), 2u);
  EXPECT_EQ(db.m_vAnime.At(0).m_strName, "なし");
  ASSERT_EQ(db.Save(0), 1);
  // The count sits at offset 4, after the version word. It was 0 in the file that was read and is
  // 2 now, so the save wrote the defaults that had been kept.
  EXPECT_EQ(Int32At(FileOf(1), 4), 2);
  // A negative count is damage: the file is refused, its list stays as it was.
  ASSERT_TRUE(WriteFileBytes(cDatabase::PathIn(nullptr, 1).c_str(), Int32Bytes(kProgramVersion) + Int32Bytes(-3)));
  cDatabase again;
  // Five entries differ both from an empty list and from the two defaults, so size 5 after the
  // failed load proves the list was not touched.
  again.m_vAnime.resize(5);
  EXPECT_EQ(again.Load([](const char*) {}), 0);
  EXPECT_EQ(again.m_vAnime.size(), 5u);
}

// Files are read in index order: 6 and 7 come before the newer file at 9, so their content is in
// memory although Load returns 0. The default of two music entries stays, not the three of the
// refused file.
TEST_F(DatabaseTest, NewerFileStopsTheLoadThereWithItsMessage) {
  WriteDefaults();
  cVector<cEdPicture> pictures(5);
  ASSERT_EQ(SaveListFile(pictures, cDatabase::PathIn(nullptr, 7).c_str()), 1);
  cVector<cEdScrEffect> screen(2);
  // SaveListFile writes the kind as it stands, unlike cDatabase::Save. Finding the 4 again after
  // the failed load shows that the reserved entries are reset only once the whole load has
  // succeeded.
  screen.At(0).m_nKind = 4;
  ASSERT_EQ(SaveListFile(screen, cDatabase::PathIn(nullptr, 6).c_str()), 1);
  {
    cDataVersionScope scope(kProgramVersion + 1);
    cVector<cEdBgm> music(3);
    ASSERT_EQ(SaveListFile(music, cDatabase::PathIn(nullptr, 9).c_str()), 1);
  }
  cDatabase db;
  EXPECT_EQ(db.Load(), 0);
  EXPECT_EQ(db.m_vPicture.size(), 5u);  // the lists before it were read
  EXPECT_EQ(db.m_vBgm.size(), 2u);
  EXPECT_EQ(db.m_vScrEffect.At(0).m_nKind, 4);  // read, but not normalised
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string("data\\database\\Bgm.dat ") + kNewerText);
}

// File 4 is removed and file 8 holds six sounds. The sound list still has its two defaults
// afterwards, so the load stopped at the gap and did not skip over it.
TEST_F(DatabaseTest, MissingFileStopsTheLoadThereWithTheCopyHint) {
  WriteDefaults();
  cVector<cEdSound> sounds(6);
  ASSERT_EQ(SaveListFile(sounds, cDatabase::PathIn(nullptr, 8).c_str()), 1);
  ASSERT_EQ(std::remove(cDatabase::PathIn(nullptr, 4).c_str()), 0);
  cDatabase db;
  EXPECT_EQ(db.Load(), 0);
  EXPECT_EQ(db.m_vSound.size(), 2u);  // later files are not read
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string("data\\database\\Effect.dat ") + kMissingText);
}

// Entry 0 of the character and screen effects is reserved and its kind is forced to 0 on both
// paths. Entry 1 keeps its kind 1, so the reset does not spread to ordinary entries.
TEST_F(DatabaseTest, ReservedEffectEntriesAreNormalisedOnLoadAndSave) {
  cVector<cEdCharaEffect> chara(3);
  chara.At(0).m_nKind = 5;
  cVector<cEdScrEffect> screen(2);
  screen.At(0).m_nKind = 9;
  WriteDefaults();
  ASSERT_EQ(SaveListFile(chara, cDatabase::PathIn(nullptr, 5).c_str()), 1);
  ASSERT_EQ(SaveListFile(screen, cDatabase::PathIn(nullptr, 6).c_str()), 1);
  cDatabase db;
  ASSERT_EQ(db.Load(), 1);
  EXPECT_EQ(db.m_vCharaEffect.At(0).m_nKind, 0);
  EXPECT_EQ(db.m_vScrEffect.At(0).m_nKind, 0);
  EXPECT_EQ(db.m_vCharaEffect.At(1).m_nKind, 1);
  db.m_vCharaEffect.At(0).m_nKind = 5;
  ASSERT_EQ(db.Save(0), 1);
  // Reading with LoadListFile goes around the reset done in cDatabase::Load, so the 0 found here
  // must have been written by Save.
  cVector<cEdCharaEffect> reread;
  ASSERT_EQ(LoadListFile(reread, cDatabase::PathIn(nullptr, 5).c_str()), 1);
  EXPECT_EQ(reread.At(0).m_nKind, 0);
}

// Save(1) decides by the version word on disk and not by changes in memory: the renamed picture is
// not written as long as its file is current. Once that file is at version 900, it is the one
// rewritten.
TEST_F(DatabaseTest, SaveOfOlderFilesRewritesOnlyThose) {
  WriteDefaults();
  cDatabase db;
  ASSERT_EQ(db.Load(), 1);
  db.m_vPicture.At(1).m_strName = "changed in memory";
  std::string before[cDatabase::kListCount];
  for (int i = 0; i < cDatabase::kListCount; ++i) before[i] = FileOf(i);
  ASSERT_EQ(db.Save(1), 1);
  for (int i = 0; i < cDatabase::kListCount; ++i) EXPECT_EQ(FileOf(i), before[i]) << i;

  {
    cDataVersionScope scope(900);
    cVector<cEdPicture> pictures(3);
    ASSERT_EQ(SaveListFile(pictures, cDatabase::PathIn(nullptr, 7).c_str()), 1);
  }
  cDatabase older;
  ASSERT_EQ(older.Load(), 1);
  ASSERT_EQ(std::remove(cDatabase::PathIn(nullptr, 2).c_str()), 0);  // a missing file is not created
  older.m_vPicture.At(2).m_strName = "rewritten";
  ASSERT_EQ(older.Save(1), 1);
  for (int i = 0; i < cDatabase::kListCount; ++i) {
    if (i == 7) continue;
    // File 2 was deleted after the load and must still be absent, because a missing file does not
    // count as older.
    EXPECT_EQ(FileOf(i), i == 2 ? std::string() : before[i]) << i;
  }
  std::string rewritten = FileOf(7);
  EXPECT_EQ(Int32At(rewritten, 0), kProgramVersion);
  cVector<cEdPicture> pictures;
  ASSERT_EQ(LoadListFile(pictures, cDatabase::PathIn(nullptr, 7).c_str()), 1);
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures.At(2).m_strName, "rewritten");
}

// At version 100 the volume 30 is not stored and loads as 100, and an animation set written with
// two slots comes back with four. Save(1) then brings the ten files to the current version, after
// which another Save(1) finds nothing to do.
TEST_F(DatabaseTest, OldProjectIsUpgradedOnceByTheSaveOfOlderFiles) {
  {
    cDataVersionScope scope(100);
    cDatabase old;
    old.m_vBgm.At(1).m_nVolume = 30;  // not stored before 814
    old.m_vAnimeSet.At(0).m_vSlot.resize(2);
    ASSERT_EQ(old.Save(0), 1);
  }
  for (int i = 0; i < cDatabase::kListCount; ++i) EXPECT_EQ(Int32At(FileOf(i), 0), 100);
  cDatabase db;
  ASSERT_EQ(db.Load(), 1);
  EXPECT_EQ(db.m_vBgm.At(1).m_nVolume, 100);
  EXPECT_EQ(db.m_vAnimeSet.At(0).m_vSlot.size(), 4u);
  ASSERT_EQ(db.Save(1), 1);
  std::string upgraded[cDatabase::kListCount];
  for (int i = 0; i < cDatabase::kListCount; ++i) {
    upgraded[i] = FileOf(i);
    EXPECT_EQ(Int32At(upgraded[i], 0), kProgramVersion) << i;
  }
  cDatabase again;
  ASSERT_EQ(again.Load(), 1);
  // A full save must reproduce the upgraded bytes, which shows that the upgrade reached its final
  // form in one pass.
  ASSERT_EQ(again.Save(0), 1);  // the upgraded files are in the current layout already
  for (int i = 0; i < cDatabase::kListCount; ++i) EXPECT_EQ(FileOf(i), upgraded[i]) << i;
  again.m_vSound.At(0).m_strName = "not written";
  ASSERT_EQ(again.Save(1), 1);  // nothing is older any more
  for (int i = 0; i < cDatabase::kListCount; ++i) EXPECT_EQ(FileOf(i), upgraded[i]) << i;
}

// Only a version strictly below the given one counts as older. An equal, missing or newer file
// gives 0, and for the newer one g_bNewerFile is true after the call.
TEST_F(DatabaseTest, IsDataFileOlderComparesTheVersionWord) {
  WriteDefaults();
  // The string is kept in a named variable because path points into it for the rest of the test.
  const std::string held = cDatabase::PathIn(nullptr, 0);
  const char* path = held.c_str();
  EXPECT_EQ(IsDataFileOlder(path, kProgramVersion), 0);
  EXPECT_EQ(IsDataFileOlder(path, kProgramVersion + 1), 1);
  EXPECT_EQ(IsDataFileOlder("data/database/none.dat", kProgramVersion), 0);
  {
    cDataVersionScope scope(kProgramVersion + 1);
    cVector<cEdAnimeSet> sets(1);
    ASSERT_EQ(SaveListFile(sets, path), 1);
  }
  EXPECT_EQ(IsDataFileOlder(path, kProgramVersion), 0);
  EXPECT_TRUE(g_bNewerFile);
}

TEST_F(DatabaseTest, DamagedFilesFailWithTheLoadMessage) {
  WriteDefaults();
  std::string good = FileOf(1);
  // Each row breaks the file at a different depth: the entry count, the end of the data, a string
  // length and the missing count. 0x7FFFFFF0 plus the 16 bytes present is 0x80000000, one past the
  // largest signed 32-bit value, so a length check that adds could overflow.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"count beyond the bytes left", Int32Bytes(kProgramVersion) + Int32Bytes(0x7FFFFFFF)},
      {"truncated entry", good.substr(0, good.size() - 3)},
      {"huge string length",
       Int32Bytes(kProgramVersion) + Int32Bytes(1) + Int32Bytes(0) + Int32Bytes(1) +
           Int32Bytes(0x7FFFFFF0) + std::string(16, 'x')},
      {"only a version word", Int32Bytes(kProgramVersion)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileBytes(cDatabase::PathIn(nullptr, 1).c_str(), c.bytes));
    cDatabase db;
    EXPECT_EQ(db.Load(), 0);
    // Taking the boxes also empties the record, so the count of 1 holds anew for the next case.
    std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("data\\database\\Anime.dat ") + kMissingText);
  }
}

TEST_F(DatabaseTest, FailedWriteIsReportedAndTheOtherFilesAreStillWritten) {
  // A folder where the file should be: it cannot be replaced by the list file.
  ASSERT_TRUE(std::filesystem::create_directory(cDatabase::PathIn(nullptr, 3).c_str()));
  cDatabase db;
  // The result is 0 although most files were written: unlike Load, Save goes on after a failure,
  // as file 9 shows further down.
  EXPECT_EQ(db.Save(0), 0);
  EXPECT_TRUE(std::filesystem::is_directory(cDatabase::PathIn(nullptr, 3).c_str()));
  EXPECT_EQ(Int32At(FileOf(9), 0), kProgramVersion);
  EXPECT_EQ(SaveListFile(db.m_vSwordType, cDatabase::PathIn(nullptr, 3).c_str()), 0);
}

TEST_F(DatabaseTest, GamePlayerLoadStripsCarriageReturns) {
  cVector<cEdSound> sounds(2);
  sounds.At(1).m_strName = "A\r\nB";
  WriteDefaults();
  ASSERT_EQ(SaveListFile(sounds, cDatabase::PathIn(nullptr, 8).c_str()), 1);
  cDatabase editor;
  ASSERT_EQ(editor.Load(), 1);
  EXPECT_EQ(editor.m_vSound.At(1).m_strName, "A\r\nB");
  // The second argument turns the stripping on for later loads. The same file is read twice, so
  // the difference between the two results comes from this option alone.
  SetSerialOptions(kProgramVersion, 1);
  cDatabase game;
  ASSERT_EQ(game.Load(), 1);
  EXPECT_EQ(game.m_vSound.At(1).m_strName, "A\nB");
}

// Both saves must give the same bytes in either place. The reserved kinds 3 and 2 are set
// beforehand to show that a save into another folder resets them as well.
TEST_F(DatabaseTest, SaveIntoAProjectFolderWritesWhatTheDataSaveWrites) {
  std::filesystem::remove_all("other_project");
  std::filesystem::create_directories("other_project/database");
  cDatabase db;
  db.m_vCharaEffect.At(0).m_nKind = 3;  // the reserved entries are stored as "no effect"
  db.m_vScrEffect.At(0).m_nKind = 2;
  db.m_vBgm.At(1).m_strName = "曲";
  ASSERT_EQ(db.Save(0, "other_project"), 1);
  ASSERT_EQ(db.Save(0), 1);
  for (int i = 0; i < cDatabase::kListCount; ++i) {
    const std::string path = cDatabase::PathIn("other_project", i);
    // sizeof counts the terminating zero of the literal, hence the minus 1: 15 - 1 = 14 characters
    // of folder are cut and the bare file name is left. The project path joins that name with
    // forward slashes.
    const std::string name = std::string(cDatabase::PathIn(nullptr, i).c_str()).substr(sizeof("data\\database\\") - 1);
    EXPECT_EQ(path, "other_project/database/" + name);
    EXPECT_EQ(ReadFileString(path.c_str()), FileOf(i)) << i;
  }
  EXPECT_EQ(cDatabase::PathIn(nullptr, 4), cDatabase::PathIn(nullptr, 4).c_str());
  cVector<cEdCharaEffect> charaEffects;
  ASSERT_EQ(LoadListFile(charaEffects, cDatabase::PathIn("other_project", 5).c_str()), 1);
  EXPECT_EQ(charaEffects.At(0).m_nKind, 0);
  cVector<cEdScrEffect> screenEffects;
  ASSERT_EQ(LoadListFile(screenEffects, cDatabase::PathIn("other_project", 6).c_str()), 1);
  EXPECT_EQ(screenEffects.At(0).m_nKind, 0);
}
