// Preparation of character and screen effect states by kind and direction.
#include "game/data/effect_states.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/game_globals.h"
#include "model/database_global.h"

namespace {

class EffectStatesTest : public testing::Test {
 protected:
  void TearDown() override {
    Database.SetDefault();
    Database.m_vSpareCharaEffect.clear();
    Database.m_vSpareScrEffect.clear();
  }
  // Puts one entry at index 1 of the list and of the spare list.
  template <class T>
  static void Put(cModelVector<T>& list, cModelVector<T>& spare, int kind, std::vector<int> params) {
    T e;
    e.m_nKind = kind;
    // One element of m_nParam is written for each value given, so the list must not be longer than
    // that array; parameters not listed keep their default.
    for (size_t i = 0; i < params.size(); ++i) e.m_nParam[i] = params[i];
    list.assign(2, T());
    list[1] = e;
    // The spare list starts as an equal copy. Reversed preparation swaps parameters in it, so each
    // case begins with a fresh Put.
    spare = list;
  }
};

// Timer kinds advance by a sixth each frame, so one unit of time lasts six frames: a time of 10
// takes 60 steps.
constexpr double kSixth = 1.0 / 6.0;

TEST_F(EffectStatesTest, CharacterEffectKinds) {
  struct Case {
    const char* name;
    int kind;
    std::vector<int> params;
    int reversed;
    int start, end;
    double value, step;
    int duration;
  };
  // The step of a value kind is the distance divided by time x 6 and stays positive in both
  // directions: 10 to 40 in time 5 gives 30 / 30 = 1, and 8 to 2 in time 2 gives 6 / 12 = 0.5. An
  // equal start and end would give a step of 0, so that case falls back to the timer's sixth.
  const Case cases[] = {
      {"value kind forwards", 1, {5, 10, 40}, 0, 10, 40, 10, 30.0 / 30, 5},
      {"value kind reversed", 1, {5, 10, 40}, 1, 40, 10, 40, 30.0 / 30, 5},
      {"wave runs its width", 4, {2, 8, 2}, 0, 8, 2, 8, 6.0 / 12, 2},
      {"blink is a timer", 6, {12, 3, 4}, 0, 0, 12, 0, kSixth, 12},
      {"half transparency is a timer", 14, {7}, 1, 0, 7, 0, kSixth, 7},
      {"start equal to end runs as a timer", 11, {3, 20, 20}, 0, 20, 20, 20, kSixth, 3},
      {"blur is a value kind", 16, {1, 0, 12}, 0, 0, 12, 0, 12.0 / 6, 1},
  };
  for (const Case& c : cases) {
    Put(Database.m_vCharaEffect, Database.m_vSpareCharaEffect, c.kind, c.params);
    cCharaEffect s;
    s.m_nWork[0] = 5;
    s.Prepare(1, c.reversed);
    EXPECT_EQ(s.m_sIndex, 1) << c.name;
    EXPECT_EQ(s.m_nStart, c.start) << c.name;
    EXPECT_EQ(s.m_nEnd, c.end) << c.name;
    EXPECT_DOUBLE_EQ(s.m_dValue, c.value) << c.name;
    EXPECT_DOUBLE_EQ(s.m_dStep, c.step) << c.name;
    EXPECT_EQ(s.m_nDuration, c.duration) << c.name;
    // The state keeps a pointer into the Database list, not a copy, so the list must not be
    // refilled while the state is still in use.
    EXPECT_EQ(s.m_pData, c.reversed ? &Database.m_vSpareCharaEffect[1]
                                    : &Database.m_vCharaEffect[1])
        << c.name;
  }
}

// Preparing backwards edits the stored spare entry itself: parameters 1 and 2 change there from 1,
// 9 to 9, 1, while the main entry keeps its order for the forwards state.
TEST_F(EffectStatesTest, ReversedPreparationSwapsOnlyTheSpareEntry) {
  Put(Database.m_vCharaEffect, Database.m_vSpareCharaEffect, 9, {4, 1, 9});
  cCharaEffect s;
  s.Prepare(1, 1);
  EXPECT_EQ(Database.m_vSpareCharaEffect[1].m_nParam[1], 9);
  EXPECT_EQ(Database.m_vSpareCharaEffect[1].m_nParam[2], 1);
  EXPECT_EQ(Database.m_vCharaEffect[1].m_nParam[1], 1);
  EXPECT_EQ(Database.m_vCharaEffect[1].m_nParam[2], 9);
}

TEST_F(EffectStatesTest, WaveKindsClearTheirFirstWordAndKindZeroSetsNothing) {
  Put(Database.m_vCharaEffect, Database.m_vSpareCharaEffect, 5, {2, 8, 2});
  cCharaEffect wave;
  wave.m_nWork[0] = 9;
  wave.Prepare(1, 0);
  EXPECT_EQ(wave.m_nWork[0], 0);

  Put(Database.m_vCharaEffect, Database.m_vSpareCharaEffect, 0, {2, 8, 2});
  cCharaEffect none;
  none.m_nStart = 3;
  none.m_nEnd = 4;
  none.m_dStep = 2.5;
  none.Prepare(1, 0);
  EXPECT_EQ(none.m_nStart, 3);
  EXPECT_EQ(none.m_nEnd, 4);
  EXPECT_DOUBLE_EQ(none.m_dStep, 2.5);
}

TEST_F(EffectStatesTest, ScreenEffectKinds) {
  struct Case {
    const char* name;
    int kind;
    std::vector<int> params;
    int reversed;
    double value, step;
    int timerMode, work0, work1;
  };
  // Move is a timer that copies coordinates into the work words, parameters 1 and 2 forwards and 3
  // and 4 reversed. Split covers 120 in time 10, so its step is 120 / 60 = 2 either way, and only
  // the starting value changes.
  const Case cases[] = {
      {"move starts at its start coordinates", 1, {10, 1, 2, 3, 4}, 0, 0, kSixth, 0, 1, 2},
      {"move reversed starts at the end ones", 1, {10, 1, 2, 3, 4}, 1, 0, kSixth, 0, 3, 4},
      {"shake", 2, {10, 6, 3}, 0, 0, kSixth, 0, 0, 7},
      {"split forwards", 4, {10, 0, 120}, 0, 0, 2.0, 0, 7, 7},
      {"split reversed", 4, {10, 0, 120}, 1, 120, 2.0, 0, 7, 7},
      {"wave clears its first word", 6, {5, 30, 0}, 0, 30, 1.0, 0, 0, 7},
      {"blink", 8, {10, 4}, 0, 0, kSixth, 0, 0, 0},
      {"start equal to end: timer mode", 9, {8, 90, 90}, 0, 90, kSixth, 1, 7, 7},
  };
  for (const Case& c : cases) {
    Put(Database.m_vScrEffect, Database.m_vSpareScrEffect, c.kind, c.params);
    cScrEffect s;
    // A 7 in the expected columns means that Prepare leaves that word alone.
    s.m_nWork[0] = s.m_nWork[1] = 7;
    // Starting from the opposite mode makes Prepare write the flag in every case, to 0 as well as
    // to 1.
    s.m_bTimerMode = 1 - c.timerMode;
    s.Prepare(1, c.reversed);
    EXPECT_EQ(s.m_nIndex, 1) << c.name;
    EXPECT_DOUBLE_EQ(s.m_dValue, c.value) << c.name;
    EXPECT_DOUBLE_EQ(s.m_dStep, c.step) << c.name;
    EXPECT_EQ(s.m_bTimerMode, c.timerMode) << c.name;
    EXPECT_EQ(s.m_nWork[0], c.work0) << c.name;
    EXPECT_EQ(s.m_nWork[1], c.work1) << c.name;
  }
}

// ---- Running: start, restart and steps ------------------------------------------------

// Prepares both directions of entry 1 into the game's start states, as the database stage
// does, and empties them again at the end.
class EffectRunTest : public EffectStatesTest {
 protected:
  void TearDown() override {
    // The prepared states point into the Database lists, so they go before the base class empties
    // those.
    for (auto& t : EffectTemplatesA) t.clear();
    for (auto& t : EffectTemplatesB) t.clear();
    EffectStatesTest::TearDown();
  }
  void PrepareChara(int kind, std::vector<int> params) {
    Put(Database.m_vCharaEffect, Database.m_vSpareCharaEffect, kind, params);
    // The first index is the direction, 0 forwards and 1 backwards. Start takes its state from
    // these lists, so they have to be filled before it is called.
    for (int r = 0; r < 2; ++r) {
      EffectTemplatesA[r].assign(2, cCharaEffect());
      EffectTemplatesA[r][1].Prepare(1, r);
    }
  }
  void PrepareScr(int kind, std::vector<int> params) {
    Put(Database.m_vScrEffect, Database.m_vSpareScrEffect, kind, params);
    for (int r = 0; r < 2; ++r) {
      EffectTemplatesB[r].assign(2, cScrEffect());
      EffectTemplatesB[r][1].Prepare(1, r);
    }
  }
};

// Frames are counted from 1, so -1 cannot be mistaken for one.
constexpr int kNever = -1;

// The reversed wave covers 48 in 6 frames, 8 a frame, and the seventh step reports the end. The
// round trip takes seven steps each way, the seventh of each passing the limit, so it ends on
// frame 14.
TEST_F(EffectRunTest, CharacterEffectTiming) {
  struct Case {
    const char* name;
    int kind;
    std::vector<int> params;
    int execType, loop;
    int endFrame;      // the frame whose step reports the end; kNever within 400 frames
    double lastValue;  // the value after the frame before the end (or after 400 frames)
  } cases[] = {
      {"enlarge by 1 a frame: 64 after 60 frames, ends on the 61st", 11, {10, 4, 64}, 0, 0, 61, 64},
      {"equal start and end: a timer of time x 6 frames", 11, {10, 20, 20}, 0, 0, 61, 20},
      {"blink with time 0 ends on its first frame", 6, {0, 3}, 0, 0, 1, 0},
      {"value kind with time 0 ends at once at its end", 1, {0, 0, 32}, 0, 0, 1, 32},
      {"reversed wave runs 48 down to 0", 4, {1, 0, 48, 2, 1}, 1, 0, 7, 0},
      {"round trip: forwards, backwards, ended", 11, {1, 0, 6}, 2, 0, 14, 0},
      {"round trip with loop never ends", 11, {1, 0, 6}, 2, 1, kNever, 0},
      {"loop never ends", 11, {1, 0, 6}, 0, 1, kNever, 0},
  };
  for (const Case& c : cases) {
    PrepareChara(c.kind, c.params);
    cCharaEffect e;
    e.Start(1, c.execType, c.loop);
    EXPECT_EQ(e.Kind(), c.kind) << c.name;
    int end = kNever;
    double before = e.m_dValue;
    for (int frame = 1; frame <= 400; ++frame) {
      // Read before the step, because the ending step may already have moved the value past the
      // end.
      const double value = e.m_dValue;
      if (e.Step()) {
        end = frame;
        before = value;
        break;
      }
    }
    EXPECT_EQ(end, c.endFrame) << c.name;
    // With time 0 the first step ends the effect, so there is no earlier frame to compare and the
    // value left by that step is checked instead.
    if (c.endFrame != kNever && c.params[0] > 0) EXPECT_DOUBLE_EQ(before, c.lastValue) << c.name;
    if (c.endFrame != kNever && c.params[0] == 0) EXPECT_DOUBLE_EQ(e.m_dValue, c.lastValue) << c.name;
  }
}

TEST_F(EffectRunTest, ReversedStartRunsTheBackwardsState) {
  PrepareChara(4, {1, 0, 32, 2, 1});
  cCharaEffect e;
  e.Start(1, 1, 0);
  EXPECT_EQ(e.m_bReversed, 1);
  EXPECT_EQ(e.m_nStart, 32);
  EXPECT_EQ(e.m_nEnd, 0);
  EXPECT_EQ(e.m_pData, &Database.m_vSpareCharaEffect[1]);
  e.Step();
  EXPECT_LT(e.m_dValue, 32);
}

TEST_F(EffectRunTest, RoundTripTurnsAtTheEnd) {
  PrepareChara(11, {1, 0, 6});
  cCharaEffect e;
  e.Start(1, 2, 0);
  std::vector<int> values;
  // Seven steps up and seven down; the step is 6 / 6 = 1, so the cast to int loses nothing. The
  // last value, -1, is the one that passes 0.
  for (int frame = 0; frame < 14; ++frame) {
    e.Step();
    values.push_back(static_cast<int>(e.m_dValue));
  }
  // Up by 1 a frame to 6, the seventh step passes the end and turns to the backwards start.
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, -1}));
  EXPECT_EQ(e.m_bReversed, 1);
}

TEST_F(EffectRunTest, ScreenEffectTiming) {
  struct Case {
    const char* name;
    int kind;
    std::vector<int> params;
    int execType, loop;
    // A screen effect's Step gets its range and step as arguments. The step is a positive size,
    // also for the range 64 down to 4.
    double from, to, step;
    int endFrame;
  } cases[] = {
      {"enlarge by 1 a frame ends on the 61st", 11, {10, 4, 64}, 0, 0, 4, 64, 1, 61},
      {"downwards range", 11, {10, 64, 4}, 0, 0, 64, 4, 1, 61},
      {"timer mode: time x 6 frames", 9, {10, 90, 90}, 0, 0, 90, 90, 0, 61},
      {"time 0 ends at once", 11, {0, 4, 64}, 0, 0, 4, 64, 60, 1},
      {"round trip over one range: turns, then passes it again", 11, {1, 0, 6}, 2, 0, 0, 6, 1, 8},
  };
  for (const Case& c : cases) {
    PrepareScr(c.kind, c.params);
    cScrEffect e;
    e.Start(1, c.execType, c.loop);
    int end = kNever;
    for (int frame = 1; frame <= 400; ++frame) {
      // The same 0 to 6 is passed after the turn at frame 7, so the round trip ends on frame 8
      // rather than on 14 as the character effect does.
      if (e.Step(c.from, c.to, c.step)) {
        end = frame;
        break;
      }
    }
    EXPECT_EQ(end, c.endFrame) << c.name;
  }
}

TEST_F(EffectRunTest, ScreenEffectTimeZeroEndsAtItsEndValue) {
  PrepareScr(11, {0, 4, 64});
  cScrEffect e;
  e.Start(1, 0, 0);
  // The whole distance is covered in one step, 4 + 60 = 64, and that same step reports the end.
  EXPECT_EQ(e.Step(4, 64, 60), 1);
  EXPECT_DOUBLE_EQ(e.m_dValue, 64);
}

}  // namespace
