// The game progress file: its exact layout, older versions, damaged files, the consistency
// pass, the story slots, and the operations between stages.
#include "game/data/records/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/fatal.h"
#include "foundation/platform.h"
#include "foundation/project_paths.h"
#include "model/system_data.h"
#include "model/world_map.h"
#include "tests/model/record_bytes.h"
#include "tests/support/file_fixture.h"
#include "tests/support/resave_kinds.h"

namespace {
// The 40 integer fields of a current file, in file order.
int32_t* const* Fields(cProgress& p) {
  // The array is static, so a second call overwrites the pointers handed out by the first. Finish
  // with one progress before asking for the fields of another.
  static int32_t* f[40];
  // The order here must match the file. The version table for older files uses the same indexes,
  // so an added or moved entry shifts both.
  int32_t* list[40] = {
      &p.m_bStockUsed, &p.m_nMapX, &p.m_nMapY, &p.m_nGameClear, &p.m_nRound, &p.m_bInStage,
      &p.m_bVariation, &p.m_nVariationVar, &p.m_nVariationValue, &p.m_nWorld, &p.m_nStage,
      &p.m_nStartLives, &p.m_nLives, &p.m_nValue14, &p.m_nScore, &p.m_nTotalScore,
      &p.m_nTimeLeft, &p.m_nClearTime, &p.m_nHpLeft, &p.m_nSpLeft, &p.m_bCourse,
      &p.m_nNextStage, &p.m_nValue23, &p.m_nValue24, &p.m_nMapFacing, &p.m_bBackToMap,
      &p.m_nPrevMapX, &p.m_nPrevMapY, &p.m_nOpenStages, &p.m_nLivesBackup,
      &p.m_nScoreBackup, &p.m_nSaveSlot, &p.m_bAutoSave, &p.m_bRankingPanel,
      &p.m_nRankingGenre, &p.m_bStartForced, &p.m_nStartCol, &p.m_nStartRow, &p.m_nStartFacing,
      &p.m_nValue40};
  for (int i = 0; i < 40; ++i) f[i] = list[i];
  return f;
}

// Field values that are distinct and valid where the field is an index: genre 4 (field
// 35), facing 3 (25), slot 5 (32).
int FieldValue(int i) {
  // The indexes here count from 0, so 24 is field 25. These three fields need small values because
  // loading replaces an index out of range: 1024 as a facing would come back as 0 and fail the
  // round trip.
  if (i == 24) return 3;
  if (i == 31) return 5;
  if (i == 34) return 4;
  // A different number in each field makes two swapped fields show up.
  return 1000 + i;
}

// A progress with a distinct value in every field and one or more entries in every list.
void FillProgress(cProgress& p) {
  int32_t* const* f = Fields(p);
  for (int i = 0; i < 40; ++i) *f[i] = FieldValue(i);
  p.m_strStagePath = "Forest.";
  p.m_strStageKey = "Forest_c001_20.";
  p.m_strNextStage = "Next";
  p.m_strPlayerName = "bob";
  p.m_Time = {2026, 12, 1, 14, 13, 45, 30, 500};
  p.m_vnStockFlags.assign(kStockItemCount, 0);
  // Only flag 3 is set, so a list written in the wrong order or at the wrong place is noticed.
  p.m_vnStockFlags[3] = 1;
  p.m_vStock[0].m_nHp = 11;
  p.m_vStock[0].m_nMusic = 15;
  cStageResult r;
  r.m_bVariation = 1;
  r.m_nVariationVar = 2;
  r.m_nVariationValue = 3;
  r.m_nBestScore = 4000;
  r.m_strStagePath = "Forest.";
  r.m_strStageKey = "Forest_c002_3.";
  p.m_vResults.assign(1, r);
  p.m_vStates.assign(2, cStageState());
  p.m_vStates[1].m_nState = 7;
  p.m_vStates[1].m_nScore = 8;
  // These lists are much shorter than the ones Reset makes. The file stores each list's length,
  // and loading a current file must keep it.
  p.m_vnWorldFlags = {1, 0, 1};
  p.m_vnCommonVars = {5, -6};
  p.m_vnCommonBackup = {9};
}

// The current file of FillProgress, written field by field.
Bytes ExpectedFile(cProgress& p) {
  // The progress is used only for the bytes of the stocked character. Everything else is written
  // as plain numbers, so that a mistake in the writer is not repeated in the expectation.
  cByteWriter w;
  // The version comes first, then the number of integer fields that follow.
  w.U32(987).U32(40);
  for (int i = 0; i < 40; ++i) w.U32(FieldValue(i));
  w.U32(4).Str("Forest.").Str("Forest_c001_20.").Str("Next").Str("bob");
  // The time stamp is eight 16-bit words without a count, unlike the lists around it.
  for (uint16_t v : {2026, 12, 1, 14, 13, 45, 30, 500}) w.U16(v);
  w.U32(25);
  for (int i = 0; i < 25; ++i) w.U32(i == 3 ? 1 : 0);
  // One stock entry with five integers, of which the hit points 11 come first and the music 15
  // last, followed by a 0 and the character's own bytes.
  w.U32(1).U32(5).U32(11).U32(0).U32(0).U32(0).U32(15).U32(0);
  w.Raw(SavedBody(p.m_vStock[0].m_Chara));
  // One result: a count of 4 and its integers, then a count of 2 and its strings.
  w.U32(1).U32(4).U32(1).U32(2).U32(3).U32(4000).U32(2).Str("Forest.").Str("Forest_c002_3.");
  // Two states, each written as a count of 2, its state and score, and a closing 0.
  w.U32(2).U32(2).U32(0).U32(0).U32(0).U32(2).U32(7).U32(8).U32(0);
  w.U32(3).U32(1).U32(0).U32(1);
  // The negative value is stored as its 32-bit two's complement pattern.
  w.U32(2).U32(5).U32(static_cast<uint32_t>(-6));
  w.U32(1).U32(9);
  return w.bytes();
}

// A world map of 10 x 8 cells starting at (2, 3) with one event of the given pages.
cEdWorldMap MapWithPages(const cVector<cEdWorldEventEntry>& pages) {
  cEdWorldMap map;
  map.SetSize(10, 8);
  map.m_nStartX = 2;
  map.m_nStartY = 3;
  cEdWorldEvent event;
  event.m_Pages = pages;
  map.m_Events.assign(1, event);
  return map;
}

cEdWorldEventEntry WorldPage(const char* file, int variation, int var, int value,
                             int type = 0) {
  // Type 0 makes the page a world; a test passes another type to get a page that must not count as
  // one.
  cEdWorldEventEntry page;
  page.m_nType = type;
  page.m_strStartStage = file;
  page.m_nVariation = variation;
  page.m_nVariationVar = var;
  page.m_nVariationValue = value;
  return page;
}
// The records are read and written as they stand: no world map or System data to
// normalise against (the game's own is set back afterwards).
class ProgressTest : public testing::Test {
 protected:
  // The context is static and would outlast the test, so the old pointers are kept here and put
  // back in TearDown.
  void SetUp() override {
    map_ = cProgress::ContextMap();
    system_ = cProgress::ContextSystem();
    cProgress::SetContext(nullptr, nullptr);
  }
  void TearDown() override { cProgress::SetContext(map_, system_); }

 private:
  const cEdWorldMap* map_ = nullptr;
  const cEdSysData* system_ = nullptr;
};
}  // namespace

TEST_F(ProgressTest, ResetIsANewGame) {
  cProgress p;
  // A value from an earlier game, to show that Reset clears it.
  p.m_nScore = 5;
  p.Reset(3);
  EXPECT_EQ(p.m_nScore, 0);
  EXPECT_EQ(p.m_vnStockFlags, cVector<int32_t>(25, 0));
  ASSERT_EQ(p.m_vStock.size(), 1u);
  EXPECT_EQ(p.m_vnWorldFlags.size(), 1000u);
  // World 0 counts as cleared from the start, while the other worlds begin uncleared.
  EXPECT_EQ(p.m_vnWorldFlags[0], 1);
  EXPECT_EQ(p.m_vnWorldFlags[1], 0);
  // Variables are used by their number, so 1001 entries cover 0 to 1000.
  EXPECT_EQ(p.m_vnCommonVars, cVector<int32_t>(1001, 0));
  EXPECT_TRUE(p.m_vResults.empty());
  EXPECT_EQ(p.m_vStates.size(), 3u);
  EXPECT_EQ(p.m_nOpenStages, 1);
  // The value -1 means that no save slot has been chosen.
  EXPECT_EQ(p.m_nSaveSlot, -1);
  EXPECT_EQ(p.m_strPlayerName, "aaa");
}

// The file is compared byte by byte before it is read back. A writer and a reader that share the
// same mistake would otherwise agree with each other.
TEST_F(ProgressTest, CurrentFileLayoutAndRoundTrip) {
  cProgress p;
  FillProgress(p);
  ASSERT_EQ(p.SaveFile("progress_layout.dat"), 1);
  const Bytes expected = ExpectedFile(p);
  ASSERT_EQ(ReadFileBytes("progress_layout.dat"), expected);

  cProgress back;
  ASSERT_EQ(back.LoadFile("progress_layout.dat"), 1);
  int32_t* const* f = Fields(back);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(*f[i], FieldValue(i)) << "field " << i + 1;
  EXPECT_EQ(back.m_strStageKey, "Forest_c001_20.");
  EXPECT_EQ(back.m_Time.wMilliseconds, 500);
  EXPECT_EQ(back.m_vStates[1].m_nScore, 8);
  EXPECT_EQ(back.m_vnCommonVars, (cVector<int32_t>{5, -6}));

  std::string message;
  // Loading and saving again through the resave helper must give the same bytes, so nothing is
  // lost or normalised on the way.
  ASSERT_EQ(ResaveDataFile("progress", "progress_layout.dat", "progress_resaved.dat", &message),
            0)
      << message;
  EXPECT_EQ(ReadFileBytes("progress_resaved.dat"), expected);
}

namespace {
// The version from which each of the 40 fields and the 4 strings is stored (0: always).
const int kFieldSince[40] = {0,   0,   0,   0,   0, 915, 758, 758, 758, 0,   0,   0,   0,   0,
                             0,   0,   0,   0,   182, 182, 0,   915, 0,   166, 194, 190, 191, 191,
                             0,   915, 915, 0,   169, 0,   0,   678, 678, 678, 679, 944};
const int kStringSince[4] = {0, 724, 915, 0};
const char* const kStrings[4] = {"Town.", "Town_c001_2.", "Next", "old"};

// A file of `version` written field by field: every stored field FieldValue, the strings
// of that version, a time stamp, the stock flags from 501, no stock, one stage result in
// that version's layout, no stage states, two world flags of 0, three common variables and,
// from 915, a backup of one value.
Bytes OldFile(int version) {
  cByteWriter w;
  w.U32(version);
  // The count in the file must match the fields actually written. Version 165 stores 20 fields and
  // 2 strings, while version 987 stores all 40 and 4.
  int fields = 0;
  for (int since : kFieldSince) fields += version >= since;
  w.U32(fields);
  for (int i = 0; i < 40; ++i)
    if (version >= kFieldSince[i]) w.U32(FieldValue(i));
  int strings = 0;
  for (int since : kStringSince) strings += version >= since;
  w.U32(strings);
  for (int i = 0; i < 4; ++i)
    if (version >= kStringSince[i]) w.Str(kStrings[i]);
  for (int i = 0; i < 8; ++i) w.U16(i + 1);
  // The flags begin with version 501. The test expects loading to fill them in for older files.
  if (version > 500) {
    w.U32(25);
    for (int i = 0; i < 25; ++i) w.U32(i == 2);
  }
  w.U32(0);  // stock list
  // After version 758 a result has four integers and two strings; up to 758 it has only the score
  // and the path.
  if (version > 758) {
    w.U32(1).U32(4).U32(1).U32(4).U32(5).U32(700).U32(2).Str("Town.").Str("Town_c004_5.");
  } else {
    w.U32(1).U32(1).U32(700).U32(1).Str("Town.");
  }
  w.U32(0);                         // stage states
  // Both flags are 0 on purpose, so that the upgrade of flag 0 in files before 804 can be seen.
  w.U32(2).U32(0).U32(0);           // world flags
  w.U32(3).U32(4).U32(5).U32(6);    // common variables
  if (version >= 915) w.U32(1).U32(9);
  return w.bytes();
}
}  // namespace

TEST_F(ProgressTest, OlderFilesAreUpgraded) {
  // Many of these versions are neighbours on either side of a layout change, such as 500 and 501
  // for the stock flags or 914 and 915 for the backup.
  const int versions[] = {165, 166, 168, 169, 181, 182, 189, 190, 193, 194, 500, 501,
                          723, 724, 753, 754, 757, 758, 759, 803, 804, 914, 915, 943, 987};
  for (int v : versions) {
    ASSERT_TRUE(WriteFileBytes("progress_old.dat", OldFile(v)));
    cProgress p;
    ASSERT_EQ(p.LoadFile("progress_old.dat"), 1) << v;
    int32_t* const* f = Fields(p);
    for (int i = 0; i < 40; ++i) {
      // A field that the version does not store must load as 0, with the one exception below.
      int expected = v >= kFieldSince[i] ? FieldValue(i) : 0;
      if (i == 23 && v < 166) expected = 1;  // field 24 of the oldest files
      EXPECT_EQ(*f[i], expected) << "version " << v << " field " << i + 1;
    }
    const std::string* strings[4] = {&p.m_strStagePath, &p.m_strStageKey, &p.m_strNextStage,
                                     &p.m_strPlayerName};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(*strings[i], v >= kStringSince[i] ? kStrings[i] : "") << v << " string " << i;
    EXPECT_EQ(p.m_Time.wMilliseconds, 8) << v;

    // Files up to version 500 have no flags, and all 25 are then taken as set.
    cVector<int32_t> flags(25, v > 500 ? 0 : 1);
    if (v > 500) flags[2] = 1;
    EXPECT_EQ(p.m_vnStockFlags, flags) << v;
    ASSERT_EQ(p.m_vResults.size(), 1u) << v;
    const cStageResult& r = p.m_vResults[0];
    EXPECT_EQ(r.m_nBestScore, 700) << v;
    // Without a stored key the path serves as the key, and the variation stays off.
    EXPECT_EQ(r.m_strStageKey, v > 758 ? "Town_c004_5." : "Town.") << v;
    EXPECT_EQ(r.m_bVariation, v > 758 ? 1 : 0) << v;
    // Before version 804 the first flag is set on loading, because world 0 counts as cleared.
    EXPECT_EQ(p.m_vnWorldFlags, (cVector<int32_t>{v < 804 ? 1 : 0, 0})) << v;
    // Before version 754 the three stored variables are filled up with zeros to 1000 and a backup
    // of the same length is made. From 754 the list keeps its stored length, and the backup stays
    // empty until 915 stores one.
    if (v < 754) {
      ASSERT_EQ(p.m_vnCommonVars.size(), 1000u) << v;
      EXPECT_EQ(p.m_vnCommonVars[2], 6);
      EXPECT_EQ(p.m_vnCommonVars[999], 0);
      EXPECT_EQ(p.m_vnCommonBackup, cVector<int32_t>(1000, 0)) << v;
    } else {
      EXPECT_EQ(p.m_vnCommonVars, (cVector<int32_t>{4, 5, 6})) << v;
      EXPECT_EQ(p.m_vnCommonBackup, v >= 915 ? cVector<int32_t>{9} : cVector<int32_t>()) << v;
    }
  }
}

// The valid ranges are 0 to 3 for the facing, -1 to 98 for the slot and 0 to 4 for the genre. A
// value outside becomes 0, -1 and 0 respectively.
TEST_F(ProgressTest, IndexesFromTheFileAreCheckedAtBothEnds) {
  struct Case {
    int facing, slot, genre;
    int expectFacing, expectSlot, expectGenre;
  };
  const Case cases[] = {
      {3, 98, 4, 3, 98, 4}, {4, 99, 5, 0, -1, 0}, {-1, -2, -1, 0, -1, 0}, {0, -1, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    cProgress p;
    p.m_nMapFacing = c.facing;
    p.m_nSaveSlot = c.slot;
    p.m_nRankingGenre = c.genre;
    ASSERT_EQ(p.SaveFile("progress_index.dat"), 1);
    cProgress back;
    ASSERT_EQ(back.LoadFile("progress_index.dat"), 1);
    EXPECT_EQ(back.m_nMapFacing, c.expectFacing) << c.facing;
    EXPECT_EQ(back.m_nSaveSlot, c.expectSlot) << c.slot;
    EXPECT_EQ(back.m_nRankingGenre, c.expectGenre) << c.genre;
  }
}

// Loading must be all or nothing: a file that fails halfway may not leave part of its values in
// the record.
TEST_F(ProgressTest, DamagedFilesAreRefusedAndLeaveTheRecord) {
  cProgress good;
  FillProgress(good);
  ASSERT_EQ(good.SaveFile("progress_good.dat"), 1);
  const Bytes bytes = ReadFileBytes("progress_good.dat");
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Two bytes less cuts into the last 32-bit value, the single backup variable, so everything
  // before it still reads well.
  Bytes truncated(bytes.begin(), bytes.end() - 2);
  Bytes hugeCount = bytes;
  // The world-flag count (three values and a backup section of 8 bytes behind it).
  const size_t worldCount = bytes.size() - 8 - 12 - 16;
  // Confirms the offset, so that a changed layout fails here instead of damaging some other field.
  ASSERT_EQ(U32At(bytes, worldCount), 3u);
  // The highest byte of the little-endian count turns 3 into 0x70000003, far more entries than the
  // file can hold. With 0x80 below, the count is negative as a signed number.
  hugeCount[worldCount + 3] = 0x70;
  Bytes negative = bytes;
  negative[worldCount + 3] = 0x80;
  const Case cases[] = {{"truncated", truncated},
                        {"count beyond the file", hugeCount},
                        {"negative count", negative},
                        {"version word only", Bytes(bytes.begin(), bytes.begin() + 4)}};
  cEdSysData system;
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes("progress_bad.dat", c.bytes));
    cProgress p;
    // The score of 77 and the 1001 variables mark the untouched record. The saved file has only
    // two variables, so a list taken from it would show.
    p.m_nScore = 77;
    EXPECT_EQ(p.LoadProgressFile("progress_bad.dat", kModeStory, system), 0) << c.name;
    EXPECT_EQ(p.m_nScore, 77) << c.name;
    EXPECT_EQ(p.m_vnCommonVars.size(), 1001u) << c.name;
  }
}

TEST_F(ProgressTest, NormalizeKeepsPositionsAndListsInRange) {
  cEdWorldMap map = MapWithPages({});
  cEdSysData system;
  system.m_nWorldCount = 3;
  struct Case {
    int x, y, open;
    int expectX, expectY, expectOpen;
  };
  // On the 10 x 8 map (9, 7) is the last valid cell, and a position outside goes back to the start
  // (2, 3). The open stages are held between 0 and the world count of 3.
  const Case cases[] = {
      {9, 7, 2, 9, 7, 2}, {10, 8, 3, 2, 3, 3}, {-1, -5, 9, 2, 3, 3}, {0, 0, -4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    cProgress p;
    // Five states against three worlds, so the list has to be shortened.
    p.m_vStates.assign(5, cStageState());
    p.m_nMapX = c.x;
    p.m_nMapY = c.y;
    p.m_nOpenStages = c.open;
    p.Normalize(map, system);
    EXPECT_EQ(p.m_nMapX, c.expectX);
    EXPECT_EQ(p.m_nMapY, c.expectY);
    EXPECT_EQ(p.m_nOpenStages, c.expectOpen);
    EXPECT_EQ(p.m_vStates.size(), 3u);
  }
}

TEST_F(ProgressTest, LifeRuleOfALoadedGame) {
  struct Case {
    int mode, unlimited, lives, startLives;
    int expectLives, expectStart;
  };
  // The number 999999 stands for unlimited lives. If the mode is no longer unlimited, such a count
  // falls back to that mode's initial lives, 3 for story and 6 for challenge, while an ordinary
  // count of 4 is kept. An unlimited mode sets both values to 999999.
  const Case cases[] = {
      {kModeStory, 0, 999999, 5, 3, 5},       {kModeStory, 0, 4, 5, 4, 5},
      {kModeStory, 1, 4, 5, 999999, 999999},  {kModeChallenge, 0, 999999, 2, 6, 2},
  };
  for (const Case& c : cases) {
    cEdSysData system;
    // The four values differ, so using another mode's entry would show.
    system.m_vnInitialLives = {3, 6, 9, 1};
    system.m_vbInfiniteLives = {0, 0, 0, 0};
    system.m_vbInfiniteLives[c.mode] = c.unlimited;
    cProgress p;
    p.m_nLives = c.lives;
    p.m_nStartLives = c.startLives;
    p.ApplyLifeRule(c.mode, system);
    EXPECT_EQ(p.m_nLives, c.expectLives);
    EXPECT_EQ(p.m_nStartLives, c.expectStart);
  }
}

TEST_F(ProgressTest, FormatNumber) {
  struct Case {
    int value, width, zero, plus;
    const char* expected;
  };
  // The width counts digits without the sign and only pads: 123 in width 2 is not cut, and 40 in
  // width 4 with a plus gives the sign before the spaces. The smallest integer has no positive
  // counterpart, so simply negating it would overflow.
  const Case cases[] = {
      {7, 2, 1, 0, "07"},   {7, 2, 0, 0, " 7"},   {0, 3, 0, 0, "  0"},
      {-5, 0, 1, 0, "-5"},  {5, 0, 1, 1, "+5"},   {123, 2, 1, 0, "123"},
      {-2147483647 - 1, 0, 1, 0, "-2147483648"},  {40, 4, 0, 1, "+  40"},
  };
  std::string out;
  for (const Case& c : cases) {
    FormatNumber(out, c.value, c.width, c.zero, c.plus);
    EXPECT_EQ(out, c.expected) << c.value;
  }
  const struct {
    int slot;
    const char* file;
  } slots[] = {{0, "Story01.dat"}, {9, "Story10.dat"}, {98, "Story99.dat"}, {99, "Story100.dat"}};
  // Slots count from 0 and file names from 1. Two digits are the minimum, so slot 99 would give a
  // three-digit name.
  for (const auto& s : slots) {
    MakeSlotFileName(out, s.slot);
    EXPECT_EQ(out, std::string("user_data\\story\\") + s.file);
  }
}

TEST_F(ProgressTest, StagePathsAndVariationKeys) {
  struct Case {
    const char* file;
    int variation, var, value;
    const char* path;
    const char* key;
    int course;
  };
  // The path is cut at the last hyphen, so x-1-1 becomes x-1 and a-1b becomes a; the closing dot
  // stays. A hyphen also marks the file as part of a course. The key adds the variable padded to
  // three digits and the value as it is, hence _c012_-3.
  const Case cases[] = {
      {"data\\stg4\\Forest-1.stg4_987", 0, 0, 0, "data\\stg4\\Forest.", "data\\stg4\\Forest.", 1},
      {"a-1b.stg4_987", 0, 0, 0, "a.", "a.", 1},
      {"Town.stg4_987", 1, 1, 20, "Town.", "Town_c001_20.", 0},
      {"x-1-1.stg4_987", 1, 12, -3, "x-1.", "x-1_c012_-3.", 1},
  };
  for (const Case& c : cases) {
    cProgress p;
    SetStageFile(p, c.file, c.variation, c.var, c.value);
    EXPECT_EQ(p.m_strStagePath, c.path) << c.file;
    EXPECT_EQ(p.m_strStageKey, c.key) << c.file;
    EXPECT_EQ(p.m_bCourse, c.course) << c.file;
    EXPECT_EQ(p.m_nVariationValue, c.value) << c.file;
  }
  std::string text = "plain";
  // With the variation off the text stays as it was, whatever the variable and value.
  AddVariationSuffix(text, 0, 1, 2);
  EXPECT_EQ(text, "plain");
}

TEST_F(ProgressTest, StageEntriesOnTheWorldMap) {
  const cEdWorldMap map = MapWithPages({WorldPage("Forest-1.stg4_987", 0, 0, 0),
                                        WorldPage("Cave.stg4_987", 1, 3, 20),
                                        WorldPage("Road.stg4_987", 0, 0, 0, 1)});
  struct Case {
    const char* path;
    int variation, var, value, expected;
  };
  // The page's file name is reduced to its path before comparing, so Forest-1 matches "Forest."
  // but not "forest.". The variation, its variable and its value must match as well: 21 instead of
  // 20 is another stage.
  const Case cases[] = {
      {"Forest.", 0, 0, 0, 1},  {"Forest.", 1, 0, 0, 0}, {"forest.", 0, 0, 0, 0},
      {"Cave.", 1, 3, 20, 1},   {"Cave.", 1, 3, 21, 0},  {"Cave.", 0, 0, 0, 0},
      {"Road.", 0, 0, 0, 0},  // only on a page that is not a world
  };
  for (const Case& c : cases)
    EXPECT_EQ(map.IsWorldStageSeries(c.path, c.variation, c.var, c.value), c.expected)
        << c.path << " " << c.variation << " " << c.value;
}

// The total moves only by the gain over the old best. After 500, a score of 300 or another 500
// adds nothing, 650 adds 150, and 40 for a second stage gives 690.
TEST_F(ProgressTest, BestScoresAndTheirTotal) {
  cProgress p;
  p.UpdateStageResult("Forest.", "Forest.", 0, 0, 0, 500);
  p.UpdateStageResult("Forest.", "Forest.", 0, 0, 0, 300);
  EXPECT_EQ(p.m_nTotalScore, 500);
  p.UpdateStageResult("Forest.", "Forest.", 0, 0, 0, 500);
  EXPECT_EQ(p.m_nTotalScore, 500);
  p.UpdateStageResult("Forest.", "Forest.", 0, 0, 0, 650);
  EXPECT_EQ(p.m_nTotalScore, 650);
  p.UpdateStageResult("Gone.", "Gone.", 0, 0, 0, 40);
  EXPECT_EQ(p.m_nTotalScore, 690);
  EXPECT_EQ(p.GetBestScore("Forest."), 650);
  EXPECT_EQ(p.GetBestScore("None."), 0);
  // Repeated clears update the existing entry, so four updates of Forest leave one result.
  ASSERT_EQ(p.m_vResults.size(), 2u);

  // The total is built again from the stages on the map, which drops the 40 of "Gone." and leaves
  // 650.
  p.RecomputeTotal(MapWithPages({WorldPage("Forest-1.stg4_987", 0, 0, 0)}));
  EXPECT_EQ(p.m_nTotalScore, 650) << "a stage no longer on the map does not count";
}

// An item is carried over only if it is a target in the System data and its flag was set when the
// stock was stored.
TEST_F(ProgressTest, StockKeepsOnlyTargetsWithTheirFlags) {
  cEdSysData system;
  system.m_vbStock.assign(kStockItemCount, 0);
  system.m_vbStock[0] = system.m_vbStock[1] = system.m_vbStock[4] = 1;
  system.m_vbStock[kStockHp] = system.m_vbStock[kStockLives] = 1;
  system.m_vbStock[kStockMusic] = 1;
  cEdChara hero;
  hero.m_sGraphic = 0;
  hero.m_cGraphicKind = 4;
  hero.m_sAnimeSet = 9;
  hero.m_cZ = 5;
  cProgress p;
  p.StoreStock(0, hero, 40, 30, 2, 1, 1, 600, 4, 8, system);
  EXPECT_EQ(p.m_bStockUsed, 1);
  EXPECT_EQ(p.m_vnStockFlags[1], 1);
  EXPECT_EQ(p.m_vnStockFlags[2], 0) << "Z is not a target";

  // Item 1 is no longer a target; music's flag was cleared.
  system.m_vbStock[1] = 0;
  // Item 1 now fails by its target and music by its flag, so each of the two conditions is tested
  // alone.
  p.m_vnStockFlags[kStockMusic] = 0;
  cEdChara next;
  next.m_sAnimeSet = 1;
  next.m_cZ = 2;
  // The value -1 marks an output that was not written, as the calls leave it alone when an item
  // does not apply.
  int timeLeft = -1, music = -1, hp = -1, sp = -1;
  p.ApplyStock(0, next, &timeLeft, &music, system);
  p.GetStockHpSp(0, &hp, &sp, system);
  EXPECT_EQ(next.m_sGraphic, 1) << "the empty graphic becomes 1";
  EXPECT_EQ(next.m_cGraphicKind, 4);
  // The next character keeps its own set 1 instead of the stored 9.
  EXPECT_EQ(next.m_sAnimeSet, 1);
  EXPECT_EQ(next.m_cZ, 2);
  EXPECT_EQ(next.m_sInitEffect, 2);
  EXPECT_EQ(p.m_nLives, 4);
  EXPECT_EQ(hp, 40);
  EXPECT_EQ(sp, -1) << "SP is not a target";
  EXPECT_EQ(music, -1);
  EXPECT_EQ(timeLeft, -1);

  system.m_vbStockReset.assign(kStockItemCount, 0);
  // Only hit points are marked for reset, so after a death their flag goes while flag 0 stays.
  system.m_vbStockReset[kStockHp] = 1;
  p.ForgetStockAfterDeath(system);
  hp = -1;
  p.GetStockHpSp(0, &hp, &sp, system);
  EXPECT_EQ(hp, -1);
  EXPECT_EQ(p.m_vnStockFlags[0], 1);

  cProgress unused;
  cEdChara untouched;
  untouched.m_sAnimeSet = 3;
  unused.ApplyStock(0, untouched, &timeLeft, &music, system);
  EXPECT_EQ(untouched.m_sAnimeSet, 3) << "a stock never written applies nothing";
}

TEST_F(ProgressTest, BackupAndRestore) {
  struct Case {
    const char* name;
    int full, mode, testPlay, storySwitch, testSwitch;
    int expectVar, expectLives;
  };
  // A full restore brings back everything, including the lives. After a death the lives stay at 2
  // and the variables depend on a switch: the story one, or the test one during test play. The two
  // switches have opposite values in the three death cases, so reading the wrong one would show.
  // Mode 3 restores the variables without asking either.
  const Case cases[] = {
      {"retry", 1, kModeStory, 0, 0, 0, 1, 3},
      {"story death, switch on", 0, kModeStory, 0, 1, 0, 1, 2},
      {"story death, switch off", 0, kModeStory, 0, 0, 1, 9, 2},
      {"test play uses its own switch", 0, kModeStory, 1, 1, 0, 9, 2},
      {"replay always restores", 0, 3, 0, 0, 0, 1, 2},
  };
  for (const Case& c : cases) {
    cEdSysData system;
    system.m_bStoryRestoreVarsOnMap = c.storySwitch;
    system.m_bTestRestoreVars = c.testSwitch;
    cProgress p;
    p.m_vnCommonVars[0] = 1;
    p.m_nLives = 3;
    p.m_nScore = 100;
    // The backup holds variable 1, lives 3 and score 100. The changes after it show which of them
    // come back.
    p.BackupAtStageStart();
    p.m_vnCommonVars[0] = 9;
    p.m_nLives = 2;
    p.m_nScore = 250;
    p.RestoreBackup(c.full, c.mode, c.testPlay, system);
    EXPECT_EQ(p.m_vnCommonVars[0], c.expectVar) << c.name;
    EXPECT_EQ(p.m_nLives, c.expectLives) << c.name;
    EXPECT_EQ(p.m_nScore, 100) << c.name;
  }
}

TEST_F(ProgressTest, NextRound) {
  cProgress p;
  // Flag 0 is cleared first, so the test sees the new round set it again and not just leave it.
  p.m_vnWorldFlags[0] = 0;
  p.m_vnWorldFlags[5] = 1;
  p.m_nRound = 2;
  p.BeginNextRound(MapWithPages({}));
  EXPECT_EQ(p.m_nRound, 3);
  EXPECT_EQ(p.m_vnWorldFlags[0], 1);
  EXPECT_EQ(p.m_vnWorldFlags[5], 0);
  EXPECT_EQ(p.m_nMapX, 2);
  EXPECT_EQ(p.m_nMapY, 3);
}

TEST_F(ProgressTest, StorySlotsAndTheChallengeFile) {
  ResetTestFolder("user_data");
  plat::MakeFolder("user_data\\story");
  plat::MakeFolder("user_data\\challenge");
  // Files of an earlier run (the host build's data files keep their backslash names).
  std::string name;
  for (int slot = 0; slot < 5; ++slot) {
    MakeSlotFileName(name, slot);
    std::remove(name.c_str());
  }
  // The challenge file must be absent at first, because the test expects its first load to fail.
  std::remove(ProjectPaths[kPathChallengeData]);
  cEdSysData system;
  const cEdWorldMap map = MapWithPages({WorldPage("Forest-1.stg4_987", 0, 0, 0)});
  cVector<cSlotHeader> headers(kSaveSlotCount);

  cProgress p;
  p.m_nScore = 321;
  // Two results, of which only Forest is on the map. Saving to a slot rebuilds the total from the
  // map, so 85 becomes 80.
  p.UpdateStageResult("Forest.", "Forest.", 0, 0, 0, 80);
  p.UpdateStageResult("Gone.", "Gone.", 0, 0, 0, 5);
  const cSaveTime now = {2026, 12, 1, 14, 13, 5, 0, 0};
  ASSERT_EQ(SaveProgressToSlot(p, 0, now, map, headers[0]), 1);
  EXPECT_EQ(p.m_nTotalScore, 80);
  EXPECT_EQ(headers[0].m_bUsed, 1);
  EXPECT_EQ(headers[0].m_Time.wMinute, 5);

  // A write that fails (here refused after a fatal stop) keeps the old file and header.
  std::string first;
  MakeSlotFileName(first, 0);
  const Bytes saved = ReadFileBytes(first);
  ASSERT_FALSE(saved.empty());
  const cSlotHeader header = headers[0];
  p.m_nScore = 999;
  const cSaveTime later = {2027, 1, 1, 1, 1, 1, 1, 1};
  // The flag is global, so it is raised only around this one save and lowered before anything else
  // uses files.
  g_bFatal = 1;
  const int refused = SaveProgressToSlot(p, 0, later, map, headers[0]);
  g_bFatal = 0;
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(headers[0].m_Time.wYear, header.m_Time.wYear);
  EXPECT_EQ(ReadFileBytes(first), saved);

  ASSERT_EQ(SaveProgressToSlot(p, 2, now, map, headers[2]), 1);
  // Slot 0 holds the score 321 and slot 2 holds 999. The 1 set here is written only to the
  // challenge file, so the score shows which file was loaded.
  p.m_nScore = 1;
  // A newer file is there but cannot be read: damaged, not free.
  Bytes newer = saved;
  // The first byte is the low byte of the version: 987 is 0x03DB, so 0xDC makes it 988, one above
  // the version written here.
  newer[0] = 0xDC;
  std::string fourth;
  MakeSlotFileName(fourth, 3);
  ASSERT_TRUE(WriteFileBytes(fourth, newer));
  headers[1].m_bUsed = 1;  // no file: the scan marks it unused

  // The scan fills the headers from the files and not from what they held before. Slot 0 shows the
  // year 2026 of the save that succeeded.
  ScanStorySlots(headers);
  EXPECT_EQ(headers[0].m_bUsed, 1);
  EXPECT_EQ(headers[0].m_Time.wYear, 2026);
  EXPECT_EQ(headers[1].m_bUsed, 0);
  EXPECT_EQ(headers[2].m_bUsed, 1);
  EXPECT_EQ(headers[3].m_bUsed, 1);
  EXPECT_EQ(headers[98].m_bUsed, 0);
  for (int slot : {0, 1, 2, 98}) EXPECT_EQ(headers[slot].m_bDamaged, 0) << slot;
  // A file that cannot be read is both used and damaged, so its slot does not look free.
  EXPECT_EQ(headers[3].m_bDamaged, 1);

  cProgress loaded;
  EXPECT_EQ(loaded.LoadStorySlot(0, system), 1);
  EXPECT_EQ(loaded.m_nScore, 321);
  EXPECT_EQ(loaded.LoadStorySlot(3, system), 0);
  EXPECT_EQ(loaded.m_nScore, 321) << "a failed load leaves the record";
  EXPECT_EQ(loaded.LoadChallenge(system), 0);
  ASSERT_EQ(p.SaveFile("user_data\\challenge\\Challenge.dat"), 1);
  EXPECT_EQ(loaded.LoadChallenge(system), 1);
  EXPECT_EQ(loaded.m_nScore, 1);
}
