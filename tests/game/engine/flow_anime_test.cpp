// Flow animations: each plays its own copy of its sequence (the shared table never changes),
// the hold frame lengthened for a command that lasts, the skip, and the list upkeep.
#include "game/engine/flow_anime.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "script/run_flow.h"
#include "support/report_log_fixture.h"

namespace {

// Animation 1: cels 10, 11 (lead), 12 (command frame, hold), 13, then the end mark.
cVector<cAnimeSeq> Table() {
  const cAnimeSeq empty;
  const cAnimeSeq one = {{10, 6, 0}, {11, 6, 0}, {12, 6, 1}, {13, 6, 1}, {-4, 0, 0}};
  return {empty, one};
}

cAnimeSchedule Entry(int skip, int length, int cmdTime, int loop) {
  cAnimeSchedule e;
  e.m_sAnime = 1;
  e.m_sSkip = static_cast<int16_t>(skip);
  e.m_sLength = static_cast<int16_t>(length);
  e.m_sCmdTime = static_cast<int16_t>(cmdTime);
  e.m_bLoop = loop;
  return e;
}

using FlowAnimeTest = ReportLogTest;

TEST_F(FlowAnimeTest, LengtheningTheHoldFrameChangesOnlyTheCopy) {
  const cVector<cAnimeSeq> table = Table();
  const cVector<cAnimeSeq> before = table;
  struct Case {
    int extra;
    int32_t held;  // duration of the hold frame in the copy
  };
  const Case cases[] = {{0, 6}, {-5, 6}, {29, 35}, {INT_MAX, INT_MAX}};
  for (const Case& k : cases) {
    const cAnimeSeq copy = LoopLengthenedCopy(table, 1, k.extra);
    ASSERT_EQ(copy.size(), 5u);
    EXPECT_EQ(copy[1].duration, 6) << k.extra;  // frames before the hold frame stay
    EXPECT_EQ(copy[2].duration, k.held) << k.extra;
    EXPECT_EQ(copy[3].duration, 6) << k.extra;  // only the first hold frame
  }
  // Twice the same command: the second copy starts again from the table.
  EXPECT_EQ(LoopLengthenedCopy(table, 1, 10)[2].duration, 16);
  EXPECT_EQ(LoopLengthenedCopy(table, 1, 10)[2].duration, 16);
  for (size_t i = 0; i < table.size(); ++i) {
    ASSERT_EQ(table[i].size(), before[i].size());
    for (size_t j = 0; j < table[i].size(); ++j)
      EXPECT_EQ(table[i][j].duration, before[i][j].duration) << i << " " << j;
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(FlowAnimeTest, ScheduledAnimationTakesTheEntrysTimesAndSkip) {
  const cVector<cAnimeSeq> table = Table();
  struct Case {
    int skip, cmdTime, loop;
    int cell;       // cel shown at the start
    int32_t held;   // hold frame in the animation's own table
  };
  const Case cases[] = {
      {0, 30, 1, 10, 35},   // lasts as long as the command
      {0, 30, 0, 10, 6},    // a jump or sword command does not hold
      {0, 1, 1, 10, 6},     // a command of one frame does not hold
      {7, 30, 1, 11, 35},   // seven frames skipped: on the second lead frame
      {12, 30, 1, 12, 35},  // the whole lead skipped
  };
  for (const Case& k : cases) {
    const cFlowAnime a = MakeScheduledAnime(Entry(k.skip, 12 - k.skip, k.cmdTime, k.loop),
                                           table, 7);
    EXPECT_EQ(a.m_nAnime, 1);
    EXPECT_EQ(a.m_bInChoice, 1);
    EXPECT_EQ(a.m_nCountdown, 12 - k.skip);
    EXPECT_EQ(a.m_nCountdownBias, k.cmdTime);
    EXPECT_EQ(a.m_nFlowSerial, 7);
    EXPECT_EQ(a.m_bPaused, 0);
    ASSERT_EQ(a.m_Player.Sequences().size(), 1u);
    EXPECT_EQ(a.m_Player.Sequences()[0][2].duration, k.held) << k.skip << " " << k.cmdTime;
    EXPECT_EQ(a.m_Player.GetCell(), k.cell) << k.skip;
  }
  EXPECT_EQ(table[1][2].duration, 6);
}

TEST_F(FlowAnimeTest, AnimationOutsideTheTableReportsAndPlaysEntryZero) {
  const cVector<cAnimeSeq> table = {{{5, 0, 1}, {-2, 0, 1}}};
  cAnimeSchedule e = Entry(0, 6, 30, 1);
  e.m_sAnime = 9;
  const cFlowAnime a = MakeScheduledAnime(e, table, 0);
  EXPECT_EQ(a.m_Player.GetCell(), 5);
  EXPECT_EQ(g_bFatal, 1);
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0], "err V[9] ( 1 , 12 )");
}

// The serials of a list, front first; paused ones marked with a minus sign.
std::vector<int> Serials(const cFlowAnimeList& list) {
  std::vector<int> out;
  for (const cFlowAnime& a : list) out.push_back(a.m_bPaused ? -a.m_nFlowSerial : a.m_nFlowSerial);
  return out;
}

cFlowAnimeList List() {
  cFlowAnimeList list;
  const int serials[] = {1, 2, 1, 3};
  const int countdowns[] = {5, 0, -9, 0};
  for (int i = 0; i < 4; ++i) {
    cFlowAnime a;
    a.m_nFlowSerial = serials[i];
    a.m_nAnime = 10 + serials[i];
    a.m_nCountdown = countdowns[i];
    a.m_nCountdownBias = 3;
    list.push_back(a);
  }
  return list;
}

TEST_F(FlowAnimeTest, ListUpkeepBySerialAndNumber) {
  cFlowAnimeList list = List();
  RemoveFlowAnimes(list, 1);
  EXPECT_EQ(Serials(list), (std::vector<int>{2, 3}));
  list = List();
  RemoveAnimesByNumber(list, 12);
  EXPECT_EQ(Serials(list), (std::vector<int>{1, 1, 3}));
  list = List();
  PauseFlowAnimes(list, 1, false);
  EXPECT_EQ(Serials(list), (std::vector<int>{-1, 2, -1, 3}));
  ResumeFlowAnimes(list, 1);
  EXPECT_EQ(Serials(list), (std::vector<int>{1, 2, 1, 3}));
  // The old pause drops an animation whose countdown and bias are used up (-9 + 3 - 1 < 0).
  PauseFlowAnimes(list, 1, true);
  EXPECT_EQ(Serials(list), (std::vector<int>{-1, 2, 3}));
}

}  // namespace
