// The ranking tables and files: places and insertion, the exact file layout, older and
// damaged files, the file names per mode, the clear-time text and the genre stepping.
#include "game/data/records/rankings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "model/system_data.h"
#include "tests/model/record_bytes.h"
#include "tests/support/file_fixture.h"

namespace {
// One expected row: the name and the value of a used entry. Unused entries have no Place;
// WriteTable adds them by number instead.
struct Place {
  const char* name;
  int value;
};

// A table of exactly the given used places.
cRankTable Table(int largerBetter, const std::vector<Place>& places) {
  // A new table already comes with 20 unused places, so the list is cleared first. Otherwise the
  // given places would stand behind those 20 and the table would not have the length the cases
  // count on.
  cRankTable t;
  t.m_bLargerBetter = largerBetter;
  t.m_vEntries.clear();
  for (const Place& p : places) {
    cRankEntry e;
    e.m_bUsed = 1;
    e.m_strName = p.name;
    e.m_nValue = p.value;
    t.m_vEntries.push_back(e);
  }
  return t;
}

// An unused place is shown as "-", whatever name it still holds, so one list comparison checks
// both the order and the used flags.
std::vector<std::string> Names(const cRankTable& t) {
  std::vector<std::string> out;
  for (const cRankEntry& e : t.m_vEntries) out.push_back(e.m_bUsed ? e.m_strName : "-");
  return out;
}

// One table's bytes: flag, entry count, each entry (2 fields, 1 string).
void WriteTable(cByteWriter& w, int flag, const std::vector<Place>& places, int unused = 0) {
  // The table header is one field holding the flag and zero strings; the entry count follows. That
  // count covers the used and unused places together, and the entries must then come in exactly
  // that number.
  w.U32(1).U32(flag).U32(0);
  w.U32(static_cast<uint32_t>(places.size() + unused));
  // A used entry is a field count of 2, the used flag 1, the value, a string count of 1 and the
  // name.
  for (const Place& p : places) w.U32(2).U32(1).U32(p.value).U32(1).Str(p.name);
  // An unused entry keeps the full shape with zeros and an empty name, so the byte layout does not
  // depend on the used flag.
  for (int i = 0; i < unused; ++i) w.U32(2).U32(0).U32(0).U32(1).Str("");
}

// Data files are read and written by the program's paths as they are.
const char kFreeFile[] = "user_data\\free\\Forest.rkg";

// This is a function of its own returning void because ASSERT_TRUE leaves by a plain return. A
// failed write is reported here, but the calling test goes on with its next statement.
void WriteFree(const Bytes& b) {
  ASSERT_TRUE(WriteFileBytes(kFreeFile, b));
}

class RankFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parent folder comes first, since the free folder lies inside it.
    ResetTestFolder("user_data");
    ResetTestFolder("user_data\\free");
    // The result is ignored because the file need not exist. Removing it keeps a test from reading
    // the rankings that an earlier test left behind.
    std::remove(kFreeFile);
  }
};
}  // namespace

TEST(Rankings, PlacesAndInsertion) {
  struct Case {
    const char* name;
    cRankTable table;
    int value;
    // Places count from 0, and -1 means that the value does not enter the table.
    int place;
    // Names expected after the insertion; an empty list skips that comparison.
    std::vector<std::string> after;
  };
  std::vector<Place> better20;
  // Values 1000 down to 981: twenty used places, each better than the 5 tried below, so nothing
  // may be inserted and the twenty names must stay.
  for (int i = 0; i < 20; ++i) better20.push_back({"b", 1000 - i});
  std::vector<std::string> better20Names(20, "b");
  // With larger first, 300 goes behind the 500 and the equal 300, so its place is 2 and "c" drops
  // off the end. With smaller first, 4500 lies between 4000 and 5000, so its place is 1 and "b"
  // drops off.
  const Case cases[] = {
      {"equal score ranks behind", Table(1, {{"a", 500}, {"b", 300}, {"c", 100}}), 300, 2,
       {"a", "b", "new"}},
      {"clear time, smaller first", Table(0, {{"a", 4000}, {"b", 5000}}), 4500, 1,
       {"a", "new"}},
      {"full table of better values", Table(1, better20), 5, -1, better20Names},
      {"unused place is taken", Table(1, {{"a", 10}}), 3, -1, {"a"}},
      {"new table", cRankTable(), -7, 0, {}},
  };
  for (const Case& c : cases) {
    // Insert changes the table, so it works on a copy of the constant case.
    cRankTable t = c.table;
    EXPECT_EQ(t.FindPlace(c.value), c.place) << c.name;
    // The length is taken before the insertion because an inserted entry pushes the last one out
    // instead of making the list longer.
    const size_t size = t.m_vEntries.size();
    t.Insert("new", c.value);
    EXPECT_EQ(t.m_vEntries.size(), size) << c.name << ": keeps its length";
    if (!c.after.empty()) {
      EXPECT_EQ(Names(t), c.after) << c.name;
    }
  }
  // A fresh table takes the value at place 1 and keeps 19 unused places behind it.
  cRankTable fresh;
  fresh.Insert("abc", 42);
  ASSERT_EQ(fresh.m_vEntries.size(), 20u);
  EXPECT_EQ(fresh.m_vEntries[0].m_strName, "abc");
  EXPECT_EQ(fresh.m_vEntries[0].m_nValue, 42);
  EXPECT_EQ(fresh.m_vEntries[1].m_bUsed, 0);
  // The 500/300/100 table of 20 places: 300 at place 3, the others move down one.
  cRankTable score = Table(1, {{"a", 500}, {"b", 300}, {"c", 100}});
  // Table() gives three places. Reset fills the list up to 20 and keeps these three, but it also
  // sets the order flag back to 0, so the flag has to be set again before inserting. Left at 0,
  // the table would rank smaller values first.
  score.Reset();
  score.m_bLargerBetter = 1;
  score.Insert("new", 300);
  // The order is now 500, 300, the new 300, 100: index 2 is the newcomer behind its equal and
  // index 3 is "c", which stood at index 2 before.
  EXPECT_EQ(Names(score)[2], "new");
  EXPECT_EQ(Names(score)[3], "c");
  EXPECT_EQ(score.m_vEntries.size(), 20u);
}

TEST(Rankings, ResetGivesTwentyPlacesAndFiveTables) {
  // Starting with 25 places and the flag at 1 shows both effects of Reset: the list is cut to 20
  // and the flag returns to 0, while the entries that still fit are not emptied.
  cRankTable t = Table(1, std::vector<Place>(25, Place{"x", 1}));
  t.Reset();
  EXPECT_EQ(t.m_bLargerBetter, 0);
  EXPECT_EQ(t.m_vEntries.size(), 20u);
  EXPECT_EQ(t.m_vEntries[19].m_bUsed, 1) << "places within 20 stay";
  cRankFile file;
  ASSERT_EQ(file.m_vTables.size(), 5u);
  // Table 2 is the one that ranks smaller values first; the other four rank larger values first.
  const int flags[5] = {1, 1, 0, 1, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(file.m_vTables[i].m_bLargerBetter, flags[i]) << i;
    EXPECT_EQ(file.m_vTables[i].m_vEntries.size(), 20u) << i;
  }
}

TEST(Rankings, FormatClearTime) {
  const struct {
    int hundredths;
    const char* text;
  } cases[] = {{0, "00:00.00"},        {123456, "20:34.56"}, {600000, "100:00.00"},
               {5999, "00:59.99"},     {6000, "01:00.00"},   {-6000, "-01:00.00"},
               {7, "00:00.07"}};
  // 123456 hundredths are 1234.56 seconds, which is 20 minutes and 34.56 seconds. Minutes are not
  // carried into hours, so 600000 gives 100:00.00, and a negative time gets one minus sign in
  // front of the text for its absolute value.
  for (const auto& c : cases) EXPECT_EQ(FormatClearTime(c.hundredths), c.text) << c.hundredths;
}

TEST(Rankings, FileNamePerMode) {
  const struct {
    int mode;
    const char* path;
    int variation;
    const char* name;
  } cases[] = {
      {0, "data\\stg4\\Forest.", 0, "user_data\\story\\Forest.rkg"},
      {0, "data\\stg4\\Forest.", 1, "user_data\\story\\Forest_c005_20.rkg"},
      {1, "data\\stg4\\c01-1.", 1, "user_data\\challenge\\c01-1.rkg"},
      {2, "data\\stg4\\Forest.", 0, "user_data\\free\\Forest.rkg"},
      {2, "Forest.", 1, "user_data\\free\\Forest.rkg"},
      {3, "data\\stg4\\Forest.", 0, ""},
      {-1, "data\\stg4\\Forest.", 0, ""},
  };
  for (const auto& c : cases) {
    // The base name is what stands between the last backslash and the dot, and a path without a
    // folder works too. Only mode 0 uses the variation: 5 and 20 become _c005_20, with the first
    // number padded to three digits. Modes outside 0 to 2 give an empty name.
    EXPECT_EQ(MakeRankingFileName(c.mode, c.path, c.variation, 5, 20), c.name)
        << c.mode << " " << c.path;
  }
}

TEST_F(RankFiles, LayoutIsFieldsThenCountedTables) {
  // Five tables, distinct values everywhere, one table of three places.
  cByteWriter w;
  // The file header is the version, zero fields, zero strings and the table count.
  w.U32(987).U32(0).U32(0).U32(5);
  WriteTable(w, 1, {{"AAA", 900}, {"BB", 800}}, 1);
  WriteTable(w, 1, {{"C", 77}});
  WriteTable(w, 0, {{"DDD", 4000}, {"EEE", 5000}});
  WriteTable(w, 1, {{"F", 3}});
  WriteTable(w, 1, {{"G", 2}});
  WriteFree(w.bytes());
  cRankFile file;
  // A table is loaded with the length it has in the file: the first one keeps its three places and
  // is not filled up to 20.
  ASSERT_EQ(LoadRankFile(file, 2, "data\\stg4\\Forest.", 0, 0, 0), 1);
  ASSERT_EQ(file.m_vTables.size(), 5u);
  const cRankTable& t0 = file.m_vTables[0];
  ASSERT_EQ(t0.m_vEntries.size(), 3u);
  EXPECT_EQ(t0.m_vEntries[0].m_strName, "AAA");
  EXPECT_EQ(t0.m_vEntries[1].m_nValue, 800);
  EXPECT_EQ(t0.m_vEntries[2].m_bUsed, 0);
  EXPECT_EQ(file.m_vTables[2].m_bLargerBetter, 0);
  EXPECT_EQ(file.m_vTables[2].m_vEntries[1].m_strName, "EEE");
  EXPECT_EQ(file.m_vTables[4].m_vEntries[0].m_nValue, 2);
  // Saved again, the file is the same bytes.
  ASSERT_TRUE(WriteFileBytes(kFreeFile, Bytes()));
  // The file was emptied just before, so the comparison below can succeed only if this save really
  // wrote it.
  ASSERT_EQ(SaveRankFile(file, 2, "data\\stg4\\Forest.", 0, 0, 0), 1);
  EXPECT_EQ(ReadFileBytes(kFreeFile), w.bytes());
}

TEST_F(RankFiles, InsertionSavesAndReadsBack) {
  cRankFile file;
  file.m_vTables[2].Insert("me", 4500);
  file.m_vTables[0].Insert("me", 1234);
  ASSERT_EQ(SaveRankFile(file, 2, "data\\stg4\\Forest.", 0, 0, 0), 1);
  cRankFile read;
  // Without tables of its own, the record can pass the checks below only with what the load puts
  // in.
  read.m_vTables.clear();
  ASSERT_EQ(LoadRankFile(read, 2, "data\\stg4\\Forest.", 0, 0, 0), 1);
  EXPECT_TRUE(IsSameRecord(read.m_vTables[0].m_vEntries[0], file.m_vTables[0].m_vEntries[0]));
  EXPECT_EQ(read.m_vTables[2].m_vEntries[0].m_nValue, 4500);
  EXPECT_EQ(read.m_vTables[2].m_bLargerBetter, 0);
  EXPECT_EQ(read.m_vTables[3].m_vEntries.size(), 20u);
  // Nothing to name: no file is written and the record is reset on reading.
  EXPECT_EQ(SaveRankFile(file, 3, "data\\stg4\\Forest.", 0, 0, 0), 0);
  // Mode 3 has no file name, so loading returns 0. It still resets the record, which is why the
  // entry read a moment ago is unused afterwards.
  EXPECT_EQ(LoadRankFile(read, 3, "data\\stg4\\Forest.", 0, 0, 0), 0);
  EXPECT_EQ(read.m_vTables[0].m_vEntries[0].m_bUsed, 0);
}

TEST_F(RankFiles, OldFilesBecomeFiveTables) {
  // The table count in the file may be smaller or larger than five. With three stored, tables 0 to
  // 2 come from the file and 3 and 4 are new; with seven stored, the last two are dropped.
  const struct {
    const char* name;
    int version;
    int tables;
  } cases[] = {{"180 with three", 180, 3}, {"180 with seven", 180, 7},
               {"170 with none", 170, 0}, {"current with two", 987, 2}};
  for (const auto& c : cases) {
    cByteWriter w;
    w.U32(c.version).U32(0).U32(0).U32(c.tables);
    // Table i holds the single value 100 + i, so a table that ended up at the wrong index would
    // show. Index 2 gets flag 0, as in a new record.
    for (int i = 0; i < c.tables; ++i) WriteTable(w, i == 2 ? 0 : 1, {{"t", 100 + i}});
    WriteFree(w.bytes());
    cRankFile file;
    ASSERT_EQ(LoadRankFile(file, 2, "Forest.", 0, 0, 0), 1) << c.name;
    ASSERT_EQ(file.m_vTables.size(), 5u) << c.name;
    for (int i = 0; i < 5; ++i) {
      const cRankTable& t = file.m_vTables[i];
      EXPECT_EQ(t.m_bLargerBetter, i == 2 ? 0 : 1) << c.name << " table " << i;
      if (i < c.tables) {
        EXPECT_EQ(t.m_vEntries.size(), 1u) << c.name << " table " << i << " as stored";
        EXPECT_EQ(t.m_vEntries[0].m_nValue, 100 + i) << c.name;
      } else {
        EXPECT_EQ(t.m_vEntries.size(), 20u) << c.name << " table " << i << " new";
        EXPECT_EQ(t.m_vEntries[0].m_bUsed, 0) << c.name;
      }
    }
    // Every genre can be inserted into.
    for (cRankTable& t : file.m_vTables) t.Insert("x", 1);
  }
}

TEST_F(RankFiles, BadFilesGiveFiveEmptyTables) {
  cByteWriter good;
  good.U32(987).U32(0).U32(0).U32(5);
  for (int i = 0; i < 5; ++i) WriteTable(good, 1, {{"abc", 10}});
  const Bytes g = good.bytes();
  // The last two bytes belong to the name in the last table, so four good tables come before the
  // damage. They must not survive the refusal.
  Bytes truncated(g.begin(), g.end() - 2);
  cByteWriter hugeTables;
  // The header announces 2147483647 tables and the file ends there.
  hugeTables.U32(987).U32(0).U32(0).U32(0x7FFFFFFF);
  cByteWriter negativeEntries;
  // Read as a signed number, the entry count 0xFFFFFFFF is -1.
  negativeEntries.U32(987).U32(0).U32(0).U32(1).U32(1).U32(1).U32(0).U32(0xFFFFFFFF);
  cByteWriter hugeEntries;
  // A hundred million entries are announced and none follow, so the count has to be held against
  // the remaining bytes before a list is sized from it.
  hugeEntries.U32(987).U32(0).U32(0).U32(1).U32(1).U32(1).U32(0).U32(100000000);
  cByteWriter hugeName;
  hugeName.U32(987).U32(0).U32(0).U32(1).U32(1).U32(1).U32(0).U32(1);
  // The name claims 0x7FFFFFF0 bytes, but eight follow.
  hugeName.U32(2).U32(1).U32(5).U32(1).U32(0x7FFFFFF0).Raw(Bytes(8, 'a'));
  cByteWriter manyFields;
  manyFields.U32(987).U32(1000000).U32(0);
  // Bodies of another shape than the program writes.
  cByteWriter twoStrings;
  twoStrings.U32(987).U32(0).U32(0).U32(1).U32(1).U32(1).U32(0).U32(1);
  // From here on the counts agree with the bytes that follow, and just the shape differs: this
  // entry carries a second string.
  twoStrings.U32(2).U32(1).U32(5).U32(2).Str("ab").Str("cd");
  cByteWriter threeFields;
  threeFields.U32(987).U32(0).U32(0).U32(1).U32(1).U32(1).U32(0).U32(1);
  threeFields.U32(3).U32(1).U32(5).U32(7).U32(1).Str("ab");
  cByteWriter tableFields;
  tableFields.U32(987).U32(0).U32(0).U32(1).U32(2).U32(1).U32(1).U32(0).U32(0);
  cByteWriter fileString;
  fileString.U32(987).U32(0).U32(1).Str("x").U32(0);
  Bytes newer = g;
  // 987 is 0x3DB and is stored low byte first, so raising the first byte from 0xDB to 0xDC makes
  // 988 and leaves the rest of a good file alone.
  newer[0] = 0xDC;  // version 988
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {{"truncated", truncated},
               {"table count beyond the file", hugeTables.bytes()},
               {"negative entry count", negativeEntries.bytes()},
               {"entry count beyond the file", hugeEntries.bytes()},
               {"name length beyond the file", hugeName.bytes()},
               {"field count beyond the file", manyFields.bytes()},
               {"entry with two strings", twoStrings.bytes()},
               {"entry with three fields", threeFields.bytes()},
               {"table with two fields", tableFields.bytes()},
               {"file with a string", fileString.bytes()},
               {"newer", newer},
               {"empty", Bytes()}};
  for (const auto& c : cases) {
    WriteFree(c.bytes);
    cRankFile file;
    // An old entry goes in first, so a load that fails without resetting the record would be
    // noticed.
    file.m_vTables[0].Insert("old", 5);
    EXPECT_EQ(LoadRankFile(file, 2, "Forest.", 0, 0, 0), 0) << c.name;
    EXPECT_EQ(g_bFatal, 0) << c.name << ": refused quietly";
    // Cleared by hand so that one failing case does not make the following ones fail too.
    g_bFatal = 0;
    ASSERT_EQ(file.m_vTables.size(), 5u) << c.name;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(file.m_vTables[i].m_vEntries.size(), 20u) << c.name;
      // Place 0 for the value 0 means that nothing used is ahead of it. In table 0 a leftover
      // "old" with 5 would rank before it and give place 1.
      EXPECT_EQ(file.m_vTables[i].FindPlace(0), 0) << c.name << ": table " << i << " empty";
    }
  }
}

TEST(Rankings, StepEnabledChoice) {
  cEdSysData system;
  cEdFlagSet& set = system.m_vRanking.At(1);
  // Genres 0, 2 and 4 are enabled.
  set.m_vbFlags = {1, 0, 1, 0, 1};
  // Zero steps still move off a disabled genre, to the next enabled one above: 1 becomes 2.
  // Further steps count enabled genres and wrap, so 0 by 2 goes over 2 to 4, and 4 by 1 goes to 0.
  // From -3 by 1, the start first becomes 4 and the step then leads to 0.
  const struct {
    int from, steps, to;
  } cases[] = {{1, 0, 2}, {2, 0, 2}, {2, 1, 4}, {4, 1, 0}, {0, -1, 4}, {3, -1, 2},
               {0, 2, 4},
               // A stored genre outside the five wraps first: above 4 to 0, below 0 to 4.
               {9, 0, 0}, {-3, 0, 4}, {-3, 1, 0}};
  for (const auto& c : cases) {
    int genre = c.from;
    StepEnabledChoice(system, 1, c.steps, &genre);
    EXPECT_EQ(genre, c.to) << c.from << " by " << c.steps;
  }
  // With nothing enabled the search has no goal, so it must end by itself and leave the genre as
  // it was.
  set.m_vbFlags = {0, 0, 0, 0, 0};
  int genre = 3;
  StepEnabledChoice(system, 1, 1, &genre);
  EXPECT_EQ(genre, 3) << "no genre enabled";
  set.m_vbFlags = {0, 0, 0, 1, 0};
  genre = 0;
  StepEnabledChoice(system, 1, 0, &genre);
  EXPECT_EQ(genre, 3);
  // The step goes once round the five genres and comes back to 3.
  StepEnabledChoice(system, 1, 1, &genre);
  EXPECT_EQ(genre, 3) << "the only genre stays";
  EXPECT_TRUE(RankGenreEnabled(system, 1, 3));
  // Index 5 lies behind the five flags and counts as not enabled.
  EXPECT_FALSE(RankGenreEnabled(system, 1, 5));
}
