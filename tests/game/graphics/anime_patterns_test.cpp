// Pattern tables loaded into cAnimePlayer, and the sequence change that keeps a running one.
#include "foundation/anime_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/report_log_fixture.h"

namespace {

// A plain aggregate with readable ints, so the expected tables below can be written as brace lists
// in the same order as the pattern data.
struct Row {
  int cell, duration, flag;
};

// Widens the stored flag back to int, so the comparison shows exactly what the player kept of the
// value in the table.
std::vector<Row> RowsOf(const cAnimeSeq& seq) {
  std::vector<Row> rows;
  for (const cAnimeFrame& f : seq) rows.push_back({f.cell, f.duration, f.uninterruptible});
  return rows;
}

// Lets two vectors of Row be compared with ==. It has to stay in the same namespace as Row, where
// argument-dependent lookup finds it from inside the standard library.
bool operator==(const Row& a, const Row& b) {
  return a.cell == b.cell && a.duration == b.duration && a.flag == b.flag;
}

using AnimePatternsTest = ReportLogTest;

}  // namespace

TEST_F(AnimePatternsTest, TablesBecomeSequencesEndingWithTheirControlRow) {
  // Rows after the control row belong to no sequence.
  static const int32_t walk[] = {0, 5, 0, 1, 5, 0, -2, 0, 0, 99, 99, 99};
  // A sequence may consist of its control row alone; the row of 42s after it is dropped.
  static const int32_t alone[] = {-1, 0, 0, 42, 42, 42};
  // The flag keeps its low eight bits: 257 is 0x101 and loads as 1, 0x1FF loads as 255.
  static const int32_t flags[] = {3, 4, 257, 0, 0, 0x1FF, -3, 0, 0};
  static const int32_t endMark[] = {7, 10, 1, -4, 0, 0};
  // The null pointer ends the table, so four sequences are expected.
  static const int32_t* const table[] = {walk, alone, flags, endMark, nullptr};
  cAnimePlayer player;
  player.SetPatterns(table);
  // An ASSERT, because the loop below indexes the sequences by the expected count.
  ASSERT_EQ(player.Sequences().size(), 4u);
  const std::vector<std::vector<Row>> want = {
      {{0, 5, 0}, {1, 5, 0}, {-2, 0, 0}},
      {{-1, 0, 0}},
      {{3, 4, 1}, {0, 0, 255}, {-3, 0, 0}},
      {{7, 10, 1}, {-4, 0, 0}},
  };
  for (size_t j = 0; j < want.size(); ++j) {
    EXPECT_TRUE(RowsOf(player.Sequences()[static_cast<int>(j)]) == want[j]) << "sequence " << j;
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(AnimePatternsTest, PatternsReplaceSequencesAndResetThePosition) {
  static const int32_t a[] = {1, 2, 0, 2, 2, 0, -2, 0, 0};
  static const int32_t b[] = {8, 1, 0, -1, 0, 0};
  static const int32_t* const two[] = {a, b, nullptr};
  static const int32_t* const one[] = {b, nullptr};
  cAnimePlayer player;
  player.SetPatterns(two);
  // Moves the player off its starting position first. Sequence 1 does not exist in the next table,
  // so the position has to go back to 0.
  player.SetAnime(1, true);
  player.Step();
  player.SetPatterns(one);
  EXPECT_EQ(player.Sequences().size(), 1u);
  EXPECT_EQ(player.CurrentSequence(), 0);
  EXPECT_EQ(player.CurrentEntry(), 0);
  EXPECT_EQ(player.FrameCounter(), 0);

  player.SetPatterns(nullptr);  // a null table changes nothing
  EXPECT_EQ(player.Sequences().size(), 1u);
  EXPECT_EQ(player.GetCell(), 8);

  // Unlike a null table pointer, a table whose first entry is null is a valid empty one: it
  // removes the sequences, and Step then returns 0.
  static const int32_t* const none[] = {nullptr};
  player.SetPatterns(none);
  EXPECT_TRUE(player.Sequences().empty());
  EXPECT_EQ(player.Step(), 0);
}

TEST_F(AnimePatternsTest, LoadedPatternsStepLikeTheirRows) {
  static const int32_t walk[] = {0, 2, 0, 1, 2, 0, -2, 0, 0};
  static const int32_t jump[] = {5, 1, 0, -3, 0, 0};
  static const int32_t* const table[] = {walk, jump, nullptr};
  cAnimePlayer player;
  player.SetPatterns(table);
  player.SetAnime(1, true);
  std::vector<int> got;
  // The first step uses up the single frame of cell 5 and follows the -3 row into sequence 0, so 5
  // is not returned. Cells 0 and 1 then last two steps each, and -2 loops back to cell 0.
  for (int i = 0; i < 6; ++i) got.push_back(player.Step());
  EXPECT_EQ(got, (std::vector<int>{0, 0, 1, 1, 0, 0}));
}

TEST_F(AnimePatternsTest, ChangeAnimeKeepsARunningSequenceWhereSetAnimeRestartsIt) {
  static const int32_t walk[] = {0, 3, 0, 1, 3, 0, -2, 0, 0};
  static const int32_t stand[] = {9, 1, 0, -1, 0, 0};
  static const int32_t* const table[] = {walk, stand, nullptr};
  cAnimePlayer player;
  player.SetPatterns(table);
  // The third step completes entry 0's duration of 3 and enters entry 1 with the counter at 0; the
  // fourth counts it to 1.
  for (int i = 0; i < 4; ++i) player.Step();
  ASSERT_EQ(player.CurrentEntry(), 1);
  ASSERT_EQ(player.FrameCounter(), 1);

  // Asking for the sequence that is already running reports success and leaves entry and counter
  // alone.
  EXPECT_EQ(player.ChangeAnime(0, false), 1);
  EXPECT_EQ(player.CurrentEntry(), 1);
  EXPECT_EQ(player.FrameCounter(), 1);

  // SetAnime rewinds even when the sequence is the current one.
  EXPECT_TRUE(player.SetAnime(0, false));
  EXPECT_EQ(player.CurrentEntry(), 0);
  EXPECT_EQ(player.FrameCounter(), 0);

  EXPECT_EQ(player.ChangeAnime(1, false), 1);
  EXPECT_EQ(player.CurrentSequence(), 1);
  EXPECT_EQ(player.GetCell(), 9);
}

TEST_F(AnimePatternsTest, ChangeAnimeOnAnUninterruptibleEntryNeedsForce) {
  static const int32_t attack[] = {4, 10, 1, 5, 10, 0, -2, 0, 0};
  static const int32_t stand[] = {9, 1, 0, -1, 0, 0};
  static const int32_t* const table[] = {attack, stand, nullptr};
  cAnimePlayer player;
  player.SetPatterns(table);
  // One of ten frames has passed, so the player is still on entry 0, whose flag is 1.
  player.Step();
  // A refused change returns 0 and leaves the running position as it was.
  EXPECT_EQ(player.ChangeAnime(1, false), 0);
  EXPECT_EQ(player.CurrentSequence(), 0);
  EXPECT_EQ(player.FrameCounter(), 1);
  // Already current: 1 even while uninterruptible.
  EXPECT_EQ(player.ChangeAnime(0, false), 1);
  // Force overrides the flag, and the new sequence starts with its counter at 0.
  EXPECT_EQ(player.ChangeAnime(1, true), 1);
  EXPECT_EQ(player.CurrentSequence(), 1);
  EXPECT_EQ(player.FrameCounter(), 0);
  EXPECT_EQ(player.GetCell(), 9);
}
