// Database stage of the game player: files written by the model, the failure texts, the
// spare effect lists and the run-time tables derived from the entries.
#include "game/data/database_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/msgbox_layer.h"
#include "foundation/version.h"
#include "game/data/game_globals.h"
#include "model/database_global.h"
#include "model/list_file.h"
#include "model/model_test_util.h"
#include "support/report_log_fixture.h"

namespace {

// Tests the path from database files to run-time tables. Most tests save a sample cDatabase under
// data/database, sometimes damage one file, then call LoadGameDatabase, which reads the lists into
// the global Database and derives the sequences, spare lists and effect templates from them.
// Others fill Database directly and call a single build step. These globals outlive a test, so the
// fixture resets them before and after it. Failures are checked through the recorded message boxes
// and the report log.
const char kShortText[] = "の読み込みに失敗しました！";
const char kNewerText[] =
    "の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。";

struct Frame {
  int cel, time, command;
};

cEdAnime MakeAnime(const std::vector<Frame>& frames) {
  cEdAnime a;
  a.m_vFrame.clear();  // a new entry has one frame
  for (const Frame& f : frames) {
    cEdAnimeFrame fr;
    fr.m_nCel = f.cel;
    fr.m_nTime = f.time;
    fr.m_bCommand = f.command;
    a.m_vFrame.push_back(fr);
  }
  return a;
}

// Takes the same Frame list as the animation builder but ignores its command value, so the effect
// data carries no hold request.
cEdEffect MakeEffect(const std::vector<Frame>& frames) {
  cEdEffect e;
  e.m_vFrame.clear();
  for (const Frame& f : frames) {
    cEdEffectFrame fr;
    fr.m_nCel = f.cel;
    fr.m_nTime = f.time;
    e.m_vFrame.push_back(fr);
  }
  return e;
}

template <class T>
T MakeEffectEntry(int kind, std::vector<int> params) {
  T e;
  e.m_nKind = kind;
  // Parameters beyond the given list keep the defaults of a new entry.
  for (size_t i = 0; i < params.size(); ++i) e.m_nParam[i] = params[i];
  return e;
}

// Comparable copy of the cAnimeFrame fields the tests look at; hold stands for uninterruptible.
struct Entry {
  int cell, duration, hold;
  bool operator==(const Entry& o) const {
    return cell == o.cell && duration == o.duration && hold == o.hold;
  }
};
// Lets gtest print readable values when a comparison of entries fails.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.cell << ", " << e.duration << ", " << e.hold << "}";
}
std::vector<Entry> EntriesOf(const cAnimeSeq& seq) {
  std::vector<Entry> out;
  for (const cAnimeFrame& f : seq) out.push_back({f.cell, f.duration, f.uninterruptible});
  return out;
}

class GameDatabaseTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    SetSerialOptions(kProgramVersion, 1);  // the game strips '\r' from what it reads
    std::filesystem::remove_all("data");
    std::filesystem::create_directories("data/database");
    Reset();
    TakeRecordedMessageBoxes();
  }
  void TearDown() override {
    Reset();
    std::filesystem::remove_all("data");
    SetSerialOptions(kProgramVersion, 0);
    ReportLogTest::TearDown();
  }
  // The templates hold m_pData pointers into the entry lists and the spare lists, so they have to
  // be cleared together with them.
  static void Reset() {
    Database.SetDefault();
    Database.m_vSpareCharaEffect.clear();
    Database.m_vSpareScrEffect.clear();
    AnimeSequences.clear();
    EffectSequences.clear();
    for (int k = 0; k < 2; ++k) {
      EffectTemplatesA[k].clear();
      EffectTemplatesB[k].clear();
    }
  }
  // A project database with animations, effects and effect entries worth deriving from.
  static cDatabase SampleDatabase() {
    // Entry 0 of the lists gets ordinary values on purpose, because loading and building treat it
    // differently from the rest. Times are in tenths of a second, which become frames at 60 per
    // second: 5 tenths give 30 frames.
    cDatabase db;
    db.m_vAnime.clear();
    db.m_vAnime.push_back(MakeAnime({{3, 5, 0}, {4, 2, 1}}));
    db.m_vAnime.push_back(MakeAnime({{6, 0, 1}}));
    db.m_vAnime.push_back(MakeAnime({{10, 5, 0}, {11, 1, 0}, {12, 2, 1}, {13, 3, 0}}));
    db.m_vEffect.clear();
    db.m_vEffect.push_back(MakeEffect({{1, 4}, {2, 9}}));
    db.m_vEffect.push_back(MakeEffect({{7, 5}, {8, 1}}));
    db.m_vEffect.push_back(MakeEffect({{5, 3}}));
    db.m_vCharaEffect.clear();
    db.m_vCharaEffect.push_back(MakeEffectEntry<cEdCharaEffect>(3, {10, 0, 64}));
    db.m_vCharaEffect.push_back(MakeEffectEntry<cEdCharaEffect>(11, {10, 0, 64}));
    db.m_vCharaEffect.push_back(MakeEffectEntry<cEdCharaEffect>(6, {12, 0, 0}));
    db.m_vScrEffect.clear();
    db.m_vScrEffect.push_back(MakeEffectEntry<cEdScrEffect>(0, {}));
    db.m_vScrEffect.push_back(MakeEffectEntry<cEdScrEffect>(1, {10, 1, 2, 3, 4}));
    return db;
  }
};

// Entry 0 ignores its saved times and commands: durations become 0, hold is 1 throughout and the
// terminator is -2. Later entries convert their times and end in -4. In entry 2 the command on cel
// 12 turns hold on, and cel 13 keeps it although its own command is 0; the terminator has hold 0
// again.
TEST_F(GameDatabaseTest, AnimationSequencesFollowFramesHoldLatchAndTerminators) {
  cDatabase db = SampleDatabase();
  ASSERT_EQ(db.Save(0), 1);
  ASSERT_TRUE(LoadGameDatabase());
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());

  struct Case {
    const char* name;
    int index;
    std::vector<Entry> expected;
  };
  const Case cases[] = {
      {"entry 0 holds every frame for 0 frames and loops", 0, {{3, 0, 1}, {4, 0, 1}, {-2, 0, 1}}},
      {"a command on the only frame holds it", 1, {{6, 0, 1}, {-4, 0, 0}}},
      {"hold latches at the third frame; 5 tenths = 30 frames",
       2,
       {{10, 30, 0}, {11, 6, 0}, {12, 12, 1}, {13, 18, 1}, {-4, 0, 0}}},
  };
  ASSERT_EQ(AnimeSequences.size(), 3u);
  for (const Case& c : cases) {
    EXPECT_EQ(EntriesOf(AnimeSequences[c.index]), c.expected) << c.name;
  }
}

// Frame times convert as for animations, so {7, 5} becomes {7, 30, 0}. Entry 0 drops its times of
// 4 and 9 tenths and ends in -2.
TEST_F(GameDatabaseTest, EffectSequencesHoldOnlyInTheFirstEntry) {
  cDatabase db = SampleDatabase();
  ASSERT_EQ(db.Save(0), 1);
  ASSERT_TRUE(LoadGameDatabase());
  ASSERT_EQ(EffectSequences.size(), 3u);
  EXPECT_EQ(EntriesOf(EffectSequences[0]), (std::vector<Entry>{{1, 0, 1}, {2, 0, 1}, {-2, 0, 1}}));
  EXPECT_EQ(EntriesOf(EffectSequences[1]), (std::vector<Entry>{{7, 30, 0}, {8, 6, 0}, {-4, 0, 0}}));
  EXPECT_EQ(EntriesOf(EffectSequences[2]), (std::vector<Entry>{{5, 18, 0}, {-4, 0, 0}}));
}

// Two entries are needed because the first and the later ones end in different terminators.
TEST_F(GameDatabaseTest, EntriesWithoutFramesGetOnlyTheirTerminator) {
  Database.m_vAnime.assign(2, MakeAnime({}));
  Database.m_vEffect.assign(2, MakeEffect({}));
  BuildAnimeSeqTable(AnimeSequences);
  BuildEffectSeqTable(EffectSequences);
  ASSERT_EQ(AnimeSequences.size(), 2u);
  ASSERT_EQ(EffectSequences.size(), 2u);
  for (cGameVector<cAnimeSeq>* table : {&AnimeSequences, &EffectSequences}) {
    EXPECT_EQ(EntriesOf((*table)[0]), (std::vector<Entry>{{-2, 0, 1}}));
    EXPECT_EQ(EntriesOf((*table)[1]), (std::vector<Entry>{{-4, 0, 0}}));
  }
}

// The nine stale sequences must go: a build that appended would leave nine too many.
TEST_F(GameDatabaseTest, RebuildReplacesTheOldTable) {
  AnimeSequences.resize(9);
  BuildAnimeSeqTable(AnimeSequences);
  EXPECT_EQ(AnimeSequences.size(), Database.m_vAnime.size());
}

// Index 0 of a template pair holds the plain states and index 1 the reversed ones. Reversing swaps
// parameters inside the entry it works on, so the reversed states use the spare lists and leave
// the database entries as loaded.
TEST_F(GameDatabaseTest, EffectStatesOnePerEntryAndTheDatabaseListsUnchanged) {
  cDatabase db = SampleDatabase();
  ASSERT_EQ(db.Save(0), 1);
  ASSERT_TRUE(LoadGameDatabase());

  ASSERT_EQ(EffectTemplatesA[0].size(), 3u);
  ASSERT_EQ(EffectTemplatesA[1].size(), 3u);
  ASSERT_EQ(EffectTemplatesB[0].size(), 2u);
  ASSERT_EQ(EffectTemplatesB[1].size(), 2u);
  // Entry 0 of each list was given kind 0 by the load; the others are as saved.
  EXPECT_EQ(Database.m_vCharaEffect[0].m_nKind, 0);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(Database.m_vCharaEffect[i].m_nParam[1], db.m_vCharaEffect[i].m_nParam[1]) << i;
    EXPECT_EQ(Database.m_vCharaEffect[i].m_nParam[2], db.m_vCharaEffect[i].m_nParam[2]) << i;
  }
  // The plain state runs 0 -> 64, the reversed one 64 -> 0, both over 10 tenths.
  const cCharaEffect& fwd = EffectTemplatesA[0][1];
  const cCharaEffect& back = EffectTemplatesA[1][1];
  EXPECT_EQ(fwd.m_pData, &Database.m_vCharaEffect[1]);
  EXPECT_EQ(back.m_pData, &Database.m_vSpareCharaEffect[1]);
  EXPECT_EQ(fwd.m_nStart, 0);
  EXPECT_EQ(fwd.m_nEnd, 64);
  EXPECT_EQ(back.m_nStart, 64);
  EXPECT_EQ(back.m_nEnd, 0);
  // 10 tenths are 60 frames, so the step is 64 / 60, about 1.07 per frame. It is positive both
  // ways; the direction shows only in start and end.
  EXPECT_DOUBLE_EQ(fwd.m_dStep, 64.0 / 60.0);
  EXPECT_DOUBLE_EQ(back.m_dStep, 64.0 / 60.0);
  // The spare entry was swapped once by its reversed preparation.
  EXPECT_EQ(Database.m_vSpareCharaEffect[1].m_nParam[1], 64);
  EXPECT_EQ(Database.m_vSpareCharaEffect[1].m_nParam[2], 0);
  // The screen move effect keeps its start position in its words, swapped when reversed.
  EXPECT_EQ(EffectTemplatesB[0][1].m_nWork[0], 1);
  EXPECT_EQ(EffectTemplatesB[0][1].m_nWork[1], 2);
  EXPECT_EQ(EffectTemplatesB[1][1].m_nWork[0], 3);
  EXPECT_EQ(EffectTemplatesB[1][1].m_nWork[1], 4);
  EXPECT_EQ(Database.m_vScrEffect[1].m_nParam[1], 1);
}

// Calls the copy step alone, since building the reversed states afterwards swaps parameters in the
// spares and they would no longer match.
TEST_F(GameDatabaseTest, SpareListsAreExactCopiesBeforeTheBuild) {
  Database = SampleDatabase();
  Database.m_vCharaEffect[2].m_strName = "点滅";
  FillSpareEffectLists();
  ASSERT_EQ(Database.m_vSpareCharaEffect.size(), Database.m_vCharaEffect.size());
  ASSERT_EQ(Database.m_vSpareScrEffect.size(), Database.m_vScrEffect.size());
  for (int i = 0; i < static_cast<int>(Database.m_vCharaEffect.size()); ++i) {
    EXPECT_TRUE(IsSameRecord(Database.m_vSpareCharaEffect[i], Database.m_vCharaEffect[i])) << i;
  }
  for (int i = 0; i < static_cast<int>(Database.m_vScrEffect.size()); ++i) {
    EXPECT_TRUE(IsSameRecord(Database.m_vSpareScrEffect[i], Database.m_vScrEffect[i])) << i;
  }
  // Working copies: a change of the copy does not reach the database entry.
  Database.m_vSpareCharaEffect[2].m_nParam[0] = 99;
  EXPECT_EQ(Database.m_vCharaEffect[2].m_nParam[0], 12);
  EXPECT_EQ(Database.m_vSpareCharaEffect[2].m_strName, "点滅");
}

// Loading stops at the first file that fails, and the spare lists and tables are made only after
// the reading has succeeded. Lists read before the failure stay in Database.
TEST_F(GameDatabaseTest, MissingFileReportsItsPathWithTheShortTextAndStops) {
  cDatabase db = SampleDatabase();
  ASSERT_EQ(db.Save(0), 1);
  std::filesystem::remove("data\\database\\Picture.dat");
  ASSERT_FALSE(std::filesystem::exists("data\\database\\Picture.dat"));

  EXPECT_FALSE(LoadGameDatabase());
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string("data\\database\\Picture.dat ") + kShortText);
  EXPECT_EQ(boxes[0].caption, "エラー");
  ASSERT_FALSE(LogLines().empty());
  // The same text also goes to the report log, as its first line.
  EXPECT_EQ(LogLines()[0], std::string("data\\database\\Picture.dat ") + kShortText);
  // The seven lists before it are loaded; no table is built.
  EXPECT_EQ(Database.m_vAnime.size(), 3u);
  EXPECT_EQ(Database.m_vScrEffect.size(), 2u);
  EXPECT_EQ(Database.m_vScrEffect[1].m_nKind, 1);
  EXPECT_TRUE(AnimeSequences.empty());
  EXPECT_TRUE(EffectTemplatesA[0].empty());
  EXPECT_TRUE(Database.m_vSpareCharaEffect.empty());
}

TEST_F(GameDatabaseTest, NewerFileReportsTheVersionText) {
  cDatabase db = SampleDatabase();
  ASSERT_EQ(db.Save(0), 1);
  {
    // The inner block limits the raised version to this one save, so the load meets a file one
    // version above the program's own.
    cDataVersionScope newer(kProgramVersion + 1);
    ASSERT_EQ(SaveListFile(db.m_vEffect, "data\\database\\Effect.dat"), 1);
  }
  EXPECT_FALSE(LoadGameDatabase());
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string("data\\database\\Effect.dat ") + kNewerText);
  EXPECT_TRUE(EffectSequences.empty());
}

// Five sounds are saved and the last 9 bytes cut off, so the data ends inside the list. The
// entries read up to there must not replace the current list.
TEST_F(GameDatabaseTest, FileCutShortFailsWithTheShortTextAndKeepsTheList) {
  cDatabase db = SampleDatabase();
  db.m_vSound.assign(5, cEdSound());
  db.m_vSound[4].m_strPath = "wave\\last.wav";
  ASSERT_EQ(db.Save(0), 1);
  std::string bytes = ReadFileString("data\\database\\Sound.dat");
  // Also keeps the unsigned subtraction of 9 below from wrapping on a very short file.
  ASSERT_GT(bytes.size(), 20u);
  ASSERT_TRUE(WriteFileBytes("data\\database\\Sound.dat", bytes.substr(0, bytes.size() - 9)));

  EXPECT_FALSE(LoadGameDatabase());
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, std::string("data\\database\\Sound.dat ") + kShortText);
  EXPECT_EQ(Database.m_vSound.size(), 2u);  // the defaults, not a half-read list
  EXPECT_EQ(Database.m_vPicture.size(), db.m_vPicture.size());
  EXPECT_TRUE(AnimeSequences.empty());
}

// A stored count of 0 leaves the two default entries in place instead of emptying the list, so the
// derived tables also get two entries.
TEST_F(GameDatabaseTest, CountZeroKeepsTheDefaultEntriesTheTablesIndex) {
  cDatabase db;
  ASSERT_EQ(db.Save(0), 1);
  // An animation and a character-effect file that hold no entries.
  for (const char* path : {"data\\database\\Anime.dat", "data\\database\\CharaEffect.dat"}) {
    cDataFile* fp = OpenWriteFile(path);
    ASSERT_NE(fp, nullptr);
    ASSERT_TRUE(fp->WriteInt32(0));
    // The file has to be closed before the load opens it again.
    ASSERT_TRUE(CloseFile(fp));
  }
  ASSERT_TRUE(LoadGameDatabase());
  EXPECT_EQ(Database.m_vAnime.size(), 2u);
  EXPECT_EQ(AnimeSequences.size(), 2u);
  EXPECT_EQ(EffectTemplatesA[0].size(), 2u);
  EXPECT_EQ(Database.m_vSpareCharaEffect.size(), 2u);
}

// Relies on the option set in SetUp; the line feed stays and only the carriage return goes.
TEST_F(GameDatabaseTest, CarriageReturnsAreStrippedFromLoadedStrings) {
  cDatabase db = SampleDatabase();
  db.m_vAnime[1].m_strName = "一行目\r\n二行目";
  ASSERT_EQ(db.Save(0), 1);
  ASSERT_TRUE(LoadGameDatabase());
  EXPECT_EQ(Database.m_vAnime[1].m_strName, "一行目\n二行目");
}

}  // namespace
