// cAnimePlayer: step sequences with hold, restart and jump codes, refusals and bad positions.
#include "foundation/anime_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/report_log_fixture.h"

namespace {

// Plays short scripted step sequences through cAnimePlayer and compares the cells, position and
// reports that come out. A frame is written as cell, number of steps and a flag that blocks
// unforced changes, while a negative cell is a control code. SetSequences has to come first;
// SetAnime then picks a sequence, and Step counts one tick before returning the cell it lands on.
// Bad positions reach the checked container access, which writes a log line and raises g_bFatal,
// so the tests look at both.
cAnimeSeq Seq(std::initializer_list<cAnimeFrame> frames) { return cAnimeSeq(frames); }

using AnimePlayerTest = ReportLogTest;

}  // namespace

TEST_F(AnimePlayerTest, StepSequencesFollowTheControlCodes) {
  struct Case {
    const char* name;
    cVector<cAnimeSeq> sequences;
    int start;
    // One entry per Step. The tick is counted before the cell is read, so {5, 2} at the start
    // yields a single 5 and a one-step first frame is not returned at all: {1, 1}, {2, 1} begins
    // with 2.
    std::vector<int> cells;
  } cases[] = {
      {"restart", {Seq({{5, 2, 0}, {6, 2, 0}, {-2, 0, 0}})}, 0, {5, 6, 6, 5, 5, 6, 6, 5, 5}},
      {"hold a single cell", {Seq({{5, 1, 0}, {-1, 0, 0}})}, 0, {5, 5, 5, 5, 5}},
      {"hold the last of two", {Seq({{1, 1, 0}, {2, 3, 0}, {-1, 0, 0}})}, 0, {2, 2, 2, 2, 2}},
      {"jump then restart there",
       {Seq({{1, 1, 0}, {2, 1, 0}, {-3, 1, 0}}), Seq({{7, 1, 0}, {8, 2, 0}, {-2, 0, 0}})},
       0,
       {2, 7, 8, 8, 7, 8, 8}},
      {"started in the second sequence",
       {Seq({{1, 1, 0}, {-2, 0, 0}}), Seq({{4, 2, 0}, {-3, 0, 0}})},
       1,
       {4, 1, 1, 1}},
      {"end mark is returned and stays", {Seq({{3, 2, 0}, {-4, 0, 0}})}, 0, {3, -4, -4, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cAnimePlayer player;
    player.SetSequences(c.sequences);
    // Forced, so the start position does not depend on the flag of the frame the player stands on.
    ASSERT_TRUE(player.SetAnime(c.start, true));
    std::vector<int> got;
    for (size_t i = 0; i < c.cells.size(); ++i) got.push_back(player.Step());
    EXPECT_EQ(got, c.cells);
    EXPECT_EQ(player.GetCell(), c.cells.back());
  }
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(AnimePlayerTest, EmptyPlayerStepsAndReadsZero) {
  cAnimePlayer player;
  EXPECT_EQ(player.Step(), 0);
  EXPECT_EQ(player.GetCell(), 0);
  EXPECT_TRUE(player.SetAnime(3, false));  // nothing plays, so nothing is interrupted
  EXPECT_EQ(player.Step(), 0);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(AnimePlayerTest, RunningPastTheEndIsReportedByTheCheckedAccess) {
  cAnimePlayer player;
  player.SetSequences({Seq({{5, 1, 0}, {6, 1, 0}})});
  EXPECT_EQ(player.Step(), 6);
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(player.Step(), 5);  // entry 2 of 2: the line, the stop, then element 0
  EXPECT_EQ(g_bFatal, 1);
  ASSERT_FALSE(LogLines().empty());
  EXPECT_EQ(LogLines()[0], "err V[2] ( 2 , 12 )");
}

// Code -3 takes its target sequence from the second field, here 4 while only sequence 0 exists.
// The bad number stays as the current sequence. The logged 1 counts sequences and 12 is the size
// of one sequence object.
TEST_F(AnimePlayerTest, JumpToAMissingSequenceIsReported) {
  cAnimePlayer player;
  player.SetSequences({Seq({{5, 1, 0}, {-3, 4, 0}})});
  player.Step();
  EXPECT_EQ(player.CurrentSequence(), 4);
  EXPECT_EQ(g_bFatal, 1);
  ASSERT_FALSE(LogLines().empty());
  EXPECT_EQ(LogLines()[0], "err V[4] ( 1 , 12 )");
}

TEST_F(AnimePlayerTest, UninterruptibleEntryRefusesAChangeThatIsNotForced) {
  cAnimePlayer player;
  player.SetSequences({Seq({{1, 3, 1}, {2, 3, 0}, {-2, 0, 0}}), Seq({{9, 1, 0}, {-1, 0, 0}})});
  player.Step();
  // The refusal must leave sequence, entry and counter alone, so the interrupted frame still runs
  // its remaining steps.
  EXPECT_FALSE(player.SetAnime(1, false));
  EXPECT_EQ(player.CurrentSequence(), 0);
  EXPECT_EQ(player.CurrentEntry(), 0);
  EXPECT_EQ(player.FrameCounter(), 1);

  EXPECT_TRUE(player.SetAnime(1, true));
  EXPECT_EQ(player.CurrentSequence(), 1);
  EXPECT_EQ(player.FrameCounter(), 0);
  EXPECT_EQ(player.GetCell(), 9);

  // On an interruptible entry the change goes through.
  player.SetAnime(0, true);
  // The first frame lasts three steps, so the third tick moves to entry 1, whose flag is 0.
  for (int i = 0; i < 3; ++i) player.Step();
  ASSERT_EQ(player.GetCell(), 2);
  EXPECT_TRUE(player.SetAnime(1, false));
  EXPECT_EQ(player.GetCell(), 9);
}

TEST_F(AnimePlayerTest, SetAnimeRestartsTheCurrentSequence) {
  cAnimePlayer player;
  player.SetSequences({Seq({{1, 2, 0}, {2, 2, 0}, {-2, 0, 0}})});
  player.Step();
  player.Step();
  // With two steps per frame, the second tick enters entry 1 and this third one sets its counter
  // to 1, so both values have something to be reset from.
  player.Step();
  ASSERT_EQ(player.CurrentEntry(), 1);
  ASSERT_EQ(player.FrameCounter(), 1);
  EXPECT_TRUE(player.SetAnime(0, false));
  EXPECT_EQ(player.CurrentEntry(), 0);
  EXPECT_EQ(player.FrameCounter(), 0);
}

TEST_F(AnimePlayerTest, SetSequencesCopiesAndResetsThePosition) {
  cVector<cAnimeSeq> sequences{Seq({{1, 1, 0}, {-2, 0, 0}}), Seq({{4, 2, 0}, {5, 2, 0}, {-2, 0, 0}})};
  cAnimePlayer player;
  player.SetSequences(sequences);
  player.SetAnime(1, true);
  player.Step();
  player.Step();
  ASSERT_EQ(player.CurrentEntry(), 1);
  // Changed before the second SetSequences, so reading 77 afterwards proves that the new data was
  // taken, not just the position reset.
  sequences[0][0].cell = 77;
  player.SetSequences(sequences);
  EXPECT_EQ(player.CurrentSequence(), 0);
  EXPECT_EQ(player.CurrentEntry(), 0);
  EXPECT_EQ(player.FrameCounter(), 0);
  EXPECT_EQ(player.GetCell(), 77);
  sequences[0][0].cell = 78;  // the player holds its own copy
  EXPECT_EQ(player.GetCell(), 77);
  EXPECT_EQ(player.Sequences().size(), 2u);
}
