// Stage loading steps shared by both programs: numbered files, recovery of a damaged file
// from its backup, and the game player's reader with its player rule and replay sections.
#include <gtest/gtest.h>

#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/platform.h"
#include "model/game_stage.h"
#include "model/stage.h"
#include "model/stage_file.h"
#include "model_test_util.h"
#include "support/cell_grid_compare.h"

namespace {

// Backups are written to and looked for under data\work, so the folders must exist before a test
// saves anything. The parent is made first, then the two folders in it.
class StageLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TakeRecordedMessageBoxes();
    plat::MakeFolder("data");
    plat::MakeFolder("data\\stg4");
    plat::MakeFolder("data\\work");
  }
};

// A program path with forward slashes, which the test's own file functions take on both
// systems.
std::string Slashed(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Where the backup of the stage file "data\stg4\<name>" waits.
std::string BackupOf(const char* name) {
  // StageBackupPath is given the path with backslashes, and only its result is turned to forward
  // slashes for the file functions of the test.
  return Slashed(StageBackupPath((std::string("data\\stg4\\") + name).c_str()));
}

// The name is the one thing that differs between such stages, so it shows which file a later load
// has read.
cEdStage NamedStage(const char* name) {
  cEdStage s;
  s.m_strName = name;
  return s;
}

// A numbered load has two steps: PrepareStageLoad chooses the path and RunStageLoad reads it. The
// asked name ends in 000, but 010 must be chosen because it is the highest number present.
TEST_F(StageLoadTest, NumberedLoadTakesTheHighestNumber) {
  // The highest number is written in the middle, so neither the first nor the last file written
  // would pass as the right answer.
  for (const char* n : {"000", "010", "003"}) {
    const std::string path = std::string("numbered.stg4_") + n;
    ASSERT_EQ(NamedStage(n).SaveFile(path.c_str()), 1);
  }
  cEdStage s;
  ASSERT_TRUE(PrepareStageLoad(s, "numbered.stg4_000", 1));
  EXPECT_EQ(s.m_strLoadPath, "numbered.stg4_010");
  EXPECT_EQ(s.m_nLoadNumbered, 1);
  RunStageLoad(s);
  EXPECT_EQ(s.m_nLoadResult, 1);
  EXPECT_EQ(s.m_strName, "010");

  cEdStage none;
  none.m_strLoadPath = "before";
  // With no file to find, the preparation returns false, keeps the earlier path and shows no
  // message.
  EXPECT_FALSE(PrepareStageLoad(none, "missing.stg4", 1));
  EXPECT_EQ(none.m_strLoadPath, "before");
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

TEST_F(StageLoadTest, FailedReadLeavesTheResultAtZeroAndTheStageAsItWas) {
  // The file has a version and the word 99 but stops before the settings, so it can be found but
  // not read to the end.
  ASSERT_TRUE(WriteFileBytes("broken.stg4_987", Int32Bytes(987) + Int32Bytes(99)));
  cEdStage s = NamedStage("kept");
  ASSERT_TRUE(PrepareStageLoad(s, "broken.stg4_987", 0));
  RunStageLoad(s);
  // The caller learns of the failure only from m_nLoadResult, since RunStageLoad is called without
  // a return value being used. The path stays set to the file that was tried.
  EXPECT_EQ(s.m_nLoadResult, 0);
  EXPECT_EQ(s.m_strName, "kept");
  EXPECT_EQ(s.m_strLoadPath, "broken.stg4_987");
}

// Writes a stage file under "data\stg4\" (through forward slashes, which both systems take).
std::string SaveInStageFolder(const cEdStage& stage, const char* name) {
  const std::string path = std::string("data/stg4/") + name;
  // The save works on a copy, so the stage of the caller keeps its own state.
  cEdStage copy = stage;
  EXPECT_EQ(copy.SaveFile(path.c_str()), 1);
  return ReadFileString(path.c_str());
}

// Both spellings of the path must find the same backup, and the message must repeat the spelling
// the caller used, not a cleaned-up one.
TEST_F(StageLoadTest, DamagedFileIsReplacedByItsBackupAndTheMessageNamesTheAskedPath) {
  for (const char* asked : {".\\data\\stg4\\cut.stg4_987", "data\\stg4\\cut.stg4_987"}) {
    SCOPED_TRACE(asked);
    // The older stage is saved under the same name first, only to get its bytes for the backup.
    // The newer save then overwrites it and is cut in half.
    const std::string backup = SaveInStageFolder(NamedStage("previous"), "cut.stg4_987");
    ASSERT_TRUE(WriteFileBytes(BackupOf("cut.stg4_987"), backup));
    const std::string whole = SaveInStageFolder(NamedStage("new"), "cut.stg4_987");
    ASSERT_TRUE(WriteFileBytes("data/stg4/cut.stg4_987", whole.substr(0, whole.size() / 2)));

    EXPECT_EQ(RecoverDamagedStage(asked), 1);
    EXPECT_EQ(ReadFileString("data/stg4/cut.stg4_987"), backup);
    // The backup is used up by the recovery. It must be gone, or a later damage check could bring
    // back the same old state again.
    EXPECT_FALSE(plat::PathExists(StageBackupPath(asked).c_str()));
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ファイルの復旧");
    EXPECT_EQ(boxes[0].text, std::string("破損ファイル ") + asked +
                                 " を復旧しました！\n※ただし、前回の更新内容が保存されていない"
                                 "可能性があります…");
  }
}

TEST_F(StageLoadTest, DamagedFileWithoutBackupStaysAndTheUserIsToldItWasNotRecovered) {
  const std::string whole = SaveInStageFolder(NamedStage("new"), "lost.stg4_987");
  // One missing byte is enough for damage, because the last word of the file is then no longer the
  // marker.
  const std::string cut = whole.substr(0, whole.size() - 1);
  ASSERT_TRUE(WriteFileBytes("data/stg4/lost.stg4_987", cut));
  // A backup left in the folder by an earlier run would let the recovery succeed, so it is removed
  // first.
  plat::RemoveFile(StageBackupPath("data\\stg4\\lost.stg4_987").c_str());

  // The result 0 means that the file is damaged and nothing could be done. The cut file is left in
  // place with its bytes unchanged.
  EXPECT_EQ(RecoverDamagedStage("data\\stg4\\lost.stg4_987"), 0);
  EXPECT_EQ(ReadFileString("data/stg4/lost.stg4_987"), cut);
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("復旧できませんでした"), std::string::npos);
}

// The result 1 covers files that need no recovery as well as recovered ones. The cases are files
// that look odd but must not be taken for damaged, such as a version above the program's own or
// one too short to hold a version word.
TEST_F(StageLoadTest, FilesThatAreNotDamagedAreLeftAlone) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string whole = SaveInStageFolder(NamedStage("ok"), "fine.stg4_987");
  std::string old173;
  {
    // Only this save is written as version 173, the last one whose marker is not checked; the
    // whole file above has the current version.
    cDataVersionScope scope(173);
    old173 = SaveInStageFolder(NamedStage("old"), "old.stg4_173");
  }
  const Case cases[] = {
      {"whole", whole},
      {"version 173 without its marker", old173.substr(0, old173.size() - 4)},
      {"newer than the program", Int32Bytes(988) + whole.substr(4, 100)},
      {"shorter than a version word", "ab"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes("data/stg4/alone.stg4_987", c.bytes));
    // A good backup waits in each case, so a wrong verdict of damage would replace the file and be
    // seen in its bytes.
    ASSERT_TRUE(WriteFileBytes(BackupOf("alone.stg4_987"), whole));
    EXPECT_EQ(RecoverDamagedStage("data\\stg4\\alone.stg4_987"), 1) << c.name;
    EXPECT_EQ(ReadFileString("data/stg4/alone.stg4_987"), c.bytes) << c.name;
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty()) << c.name;
  }
  EXPECT_EQ(RecoverDamagedStage("data\\stg4\\missing.stg4_987"), 1);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty()) << "a missing file without a backup is the load's";
}

// A stage file that is missing while its backup waits (a save cut short after moving the file
// away) is put back from the backup, as a damaged one is.
TEST_F(StageLoadTest, MissingFileWithItsBackupIsPutBack) {
  // The file is written only for its bytes, which become the backup, and is then removed again.
  const std::string backup = SaveInStageFolder(NamedStage("previous"), "gone.stg4_987");
  ASSERT_TRUE(WriteFileBytes(BackupOf("gone.stg4_987"), backup));
  plat::RemoveFile("data\\stg4\\gone.stg4_987");
  EXPECT_EQ(RecoverDamagedStage(".\\data\\stg4\\gone.stg4_987"), 1);
  EXPECT_EQ(ReadFileString("data/stg4/gone.stg4_987"), backup);
  // The check uses another spelling of the path than the recovery did, and both must lead to the
  // same backup.
  EXPECT_FALSE(plat::PathExists(StageBackupPath("data\\stg4\\gone.stg4_987").c_str()));
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ファイルの復旧");
  cEdStage read;
  ASSERT_TRUE(PrepareStageLoad(read, "data/stg4/gone.stg4_987", 0));
  // The file put back is also read in full, which shows that it is a usable stage and not just
  // equal bytes.
  RunStageLoad(read);
  EXPECT_EQ(read.m_nLoadResult, 1);
  EXPECT_EQ(read.m_strName, "previous");
}

// Every stage has a backup of its own: two stages of one name in different folders never share
// one, and every spelling of one file names the same.
TEST_F(StageLoadTest, EachStageHasItsOwnBackup) {
  const std::string a = StageBackupPath("data\\stg4\\Same.stg4_987");
  // Searching backwards from position 0 can match only at the start, so this asks whether the path
  // begins with the work folder.
  EXPECT_EQ(a.rfind("data\\work\\", 0), 0u) << a;
  EXPECT_EQ(a.substr(a.size() - std::string("_Same.stg4_987").size()), "_Same.stg4_987") << a;
  for (const char* other : {"data\\stg4\\sub\\Same.stg4_987", "data\\Same.stg4_987",
                            "Same.stg4_987", "data\\stg4\\Other.stg4_987"}) {
    EXPECT_NE(StageBackupPath(other), a) << other;
  }
  // The spellings differ by a leading dot folder, the kind of slash, the letter case of the
  // folders, and a step into a folder and out again. All four must give one backup path.
  for (const char* same : {".\\data\\stg4\\Same.stg4_987", "data/stg4/Same.stg4_987",
                           "DATA\\STG4\\Same.stg4_987", "data\\sub\\..\\stg4\\Same.stg4_987"}) {
    EXPECT_EQ(StageBackupPath(same), a) << same;
  }
  // Two stages of one name: each save and recovery keeps to its own backup.
  plat::MakeFolder("data\\stg4\\sub");
  const std::string top = SaveInStageFolder(NamedStage("top"), "Same.stg4_987");
  const std::string sub = SaveInStageFolder(NamedStage("sub"), "sub/Same.stg4_987");
  ASSERT_TRUE(WriteFileBytes(BackupOf("Same.stg4_987"), top));
  ASSERT_TRUE(WriteFileBytes(BackupOf("sub\\Same.stg4_987"), sub));
  // Both files are damaged before either is recovered, so a backup shared between them would show
  // up as the wrong bytes in one of the two.
  ASSERT_TRUE(WriteFileBytes("data/stg4/Same.stg4_987", top.substr(0, top.size() - 2)));
  ASSERT_TRUE(WriteFileBytes("data/stg4/sub/Same.stg4_987", sub.substr(0, sub.size() - 2)));
  EXPECT_EQ(RecoverDamagedStage("data\\stg4\\Same.stg4_987"), 1);
  EXPECT_EQ(RecoverDamagedStage("data\\stg4\\sub\\Same.stg4_987"), 1);
  EXPECT_EQ(ReadFileString("data/stg4/Same.stg4_987"), top);
  EXPECT_EQ(ReadFileString("data/stg4/sub/Same.stg4_987"), sub);
  // Both recoveries put up a message; the boxes are taken here without checking their text, which
  // other tests do.
  TakeRecordedMessageBoxes();
}

// The game player's reader.

cEdStage StageWithBlocksAt(const int (*cells)[2], int n) {
  cEdStage s;
  for (int k = 0; k < n; ++k) {
    cEdBlock& b = s.m_vBlock[s.CellIndex(cells[k][0], cells[k][1])];
    // The graphic records the order of placing, 10 for the first cell given, so a test can tell
    // which record ended up where in a sorted list.
    b.m_sGraphic = static_cast<int16_t>(10 + k);
  }
  return s;
}

// The test follows the same three blocks through a stage file, a replay written from the game's
// list, and the editor's reader, which treats index words differently from the game's.
TEST_F(StageLoadTest, GameReaderKeepsPlacedRecordsAsAListInRowOrder) {
  const int cells[][2] = {{19, 14}, {5, 2}, {0, 7}};
  cEdStage s = StageWithBlocksAt(cells, 3);
  ASSERT_EQ(s.SaveFile("game.stg4_987"), 1);
  cEdStage game(kStageBare);
  ASSERT_EQ(ReadGameStageFile(game, "game.stg4_987"), 1);
  // Each row is column, row and graphic. The block placed second, with graphic 11, comes first
  // because row 2 is the lowest row used.
  const int expected[][3] = {{5, 2, 11}, {0, 7, 12}, {19, 14, 10}};
  ASSERT_EQ(game.m_vBlock.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(game.m_vBlock[k].m_sCellX, expected[k][0]) << k;
    EXPECT_EQ(game.m_vBlock[k].m_sCellY, expected[k][1]) << k;
    EXPECT_EQ(game.m_vBlock[k].m_sGraphic, expected[k][2]) << k;
  }
  EXPECT_TRUE(game.m_vChara.empty());
  EXPECT_TRUE(game.m_vItem.empty());
  EXPECT_EQ(game.m_vVarInfo.size(), 1000u);

  // A replay holds them with index word 0 each; reading it back gives the same list.
  cEdStage play = game;
  play.m_nTimeLimit = 77;  // changed during play: the replay keeps the play data's settings
  cDataFile* out = OpenWriteFile("replay.dat");
  ASSERT_NE(out, nullptr);
  // The settings are taken from the first stage and the placed records from the second, so the
  // replay keeps the changed time limit of 77 together with the records as they were loaded.
  ASSERT_TRUE(WriteReplayStage(play, game, out));
  ASSERT_EQ(CloseFile(out), 1);
  const std::string bytes = ReadFileString("replay.dat");
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x15\xCD\x5B\x07", 4));
  cDataFile* in = OpenReadFile("replay.dat");
  ASSERT_NE(in, nullptr);
  cEdStage back(kStageBare);
  // The game's reader takes the cell from the record itself and drops the index word, so a list in
  // which all index words are 0 still comes back complete.
  ASSERT_TRUE(ReadGameStage(back, in));
  EXPECT_EQ(CloseFile(in), 1);
  EXPECT_TRUE(SameCells(back.m_vBlock, game.m_vBlock));
  EXPECT_EQ(back.m_nTimeLimit, 77);
  // The editor reads every index word 0 as cell (0, 0): the last of the three stays there.
  cEdStage editor;
  ASSERT_EQ(editor.LoadFile("replay.dat"), 1);
  // Graphic 10 belongs to (19, 14), the last in the list, which overwrote the other two in cell 0.
  // The cell (5, 2) therefore stays empty.
  EXPECT_EQ(editor.m_vBlock[0].m_sGraphic, 10);
  EXPECT_EQ(editor.m_vBlock[editor.CellIndex(5, 2)].m_sGraphic, 0);

}

// The index refers to the list read by the game, which is in row order. With players at (9, 9) and
// (3, 2), the one at (3, 2) is entry 0 although it was placed second.
TEST_F(StageLoadTest, GamePlayerIsTheFirstListedPlayerCharacter) {
  struct Case {
    const char* name;
    int placed[3][3];  // x, y, operator; graphic 0 when x < 0
    int expected;
  } cases[] = {
      {"none", {{1, 1, 1}, {2, 2, 1}, {-1, 0, 0}}, -1},
      {"one", {{1, 1, 1}, {2, 2, 0}, {-1, 0, 0}}, 1},
      {"two: the first in row order", {{9, 9, 0}, {3, 2, 0}, {-1, 0, 0}}, 0},
  };
  for (const Case& c : cases) {
    cEdStage s;
    for (const auto& p : c.placed) {
      // A negative column marks an unused row of the case table.
      if (p[0] < 0) continue;
      cEdChara& ch = s.m_vChara[s.CellIndex(p[0], p[1])];
      ch.m_sGraphic = 4;
      ch.m_cOperator = static_cast<int8_t>(p[2]);
    }
    ASSERT_EQ(s.SaveFile("player.stg4_987"), 1);
    cEdStage game(kStageBare);
    ASSERT_EQ(ReadGameStageFile(game, "player.stg4_987"), 1) << c.name;
    const int found = FindPlayerCharacter(game);
    EXPECT_EQ(found, c.expected) << c.name;
    EXPECT_EQ(HasPlayerCharacter(game), c.expected >= 0 ? 1 : 0) << c.name;
    if (found >= 0) {
      EXPECT_EQ(game.m_vChara[found].m_cOperator, 0) << c.name;
    }
    // A missing player sets the fatal flag, so its value is kept here and put back at the end of
    // the pass. Otherwise later tests that expect the flag to be 0 would fail.
    const int fatal = g_bFatal;
    EXPECT_EQ(RequireGamePlayer(game), c.expected >= 0 ? 1 : 0) << c.name;
    const auto boxes = TakeRecordedMessageBoxes();
    if (c.expected >= 0) {
      EXPECT_TRUE(boxes.empty()) << c.name;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].text, "主人公が配置されていないのでプレイできません！");
      EXPECT_EQ(g_bFatal, 1);
    }
    g_bFatal = fatal;
  }
}

// The template is given a name and a graphic that no default entry has, so the content of a
// filled-up entry shows where it came from.
TEST_F(StageLoadTest, GameValidationGivesShortPalettesDefaultEntriesNotTemplates) {
  PrjPaletteOptions.templateBlock.m_strName = "template";
  PrjPaletteOptions.templateBlock.m_sGraphic = 5;
  cEdStage play(kStageBare), loaded(kStageBare);
  // The block palette is left one entry short of the two expected after reading, and the character
  // palette is emptied altogether.
  loaded.m_Palette.m_vBlock.resize(1);
  loaded.m_Palette.m_vChara.clear();
  cDataFile* out = OpenWriteFile("short.dat");
  ASSERT_NE(out, nullptr);
  // A replay is used because it writes the palettes of the loaded stage as they are, short ones
  // included.
  ASSERT_TRUE(WriteReplayStage(play, loaded, out));
  ASSERT_EQ(CloseFile(out), 1);
  cEdStage game(kStageBare);
  ASSERT_EQ(ReadGameStageFile(game, "short.dat"), 1);
  ASSERT_EQ(game.m_Palette.m_vBlock.size(), 2u);
  EXPECT_EQ(game.m_Palette.m_vBlock[1].m_strName, "");
  EXPECT_EQ(game.m_Palette.m_vBlock[1].m_sGraphic, 0);
  EXPECT_EQ(game.m_Palette.m_vChara.size(), 2u);
  // The editor fills them from the project's templates instead.
  cEdStage editor;
  ASSERT_EQ(editor.LoadFile("short.dat"), 1);
  EXPECT_EQ(editor.m_Palette.m_vBlock[1].m_strName, "template");
  // This fixture has no TearDown of its own, so the changed global options are put back by hand.
  PrjPaletteOptions = cPrjPaletteOptions();
}

}  // namespace
