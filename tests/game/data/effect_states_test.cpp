// Preparation of character and screen effect states by kind and direction.
#include "game/data/effect_states.h"

#include <gtest/gtest.h>

#include <vector>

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
    for (size_t i = 0; i < params.size(); ++i) e.m_nParam[i] = params[i];
    list.assign(2, T());
    list[1] = e;
    spare = list;
  }
};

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
    EXPECT_EQ(s.m_pData, c.reversed ? &Database.m_vSpareCharaEffect[1]
                                    : &Database.m_vCharaEffect[1])
        << c.name;
  }
}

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
    s.m_nWork[0] = s.m_nWork[1] = 7;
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

}  // namespace
