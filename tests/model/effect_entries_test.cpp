// Character and screen effect entries: layout, defaults and the fix of files before 511.
#include "model/effect_entries.h"

#include <gtest/gtest.h>

#include "model_test_util.h"

namespace {
template <class T>
T WithParams(int kind, std::initializer_list<int> params) {
  T entry;
  entry.m_nKind = kind;
  int j = 0;
  for (int p : params) entry.m_nParam[j++] = p;
  return entry;
}
}  // namespace

TEST(EffectEntries, DefaultAndLayout) {
  cEdScrEffect effect;
  EXPECT_EQ(effect.m_nKind, 1);
  for (int p : effect.m_nParam) EXPECT_EQ(p, 0);
  effect.m_nParam[4] = -7;
  ASSERT_EQ(effect.SaveFile("scr.dat"), 1);
  std::string bytes = ReadFileString("scr.dat");
  // Two fields (the kind and five parameters as one), then the name.
  ASSERT_EQ(bytes.size(), 4u + 4u + 4u + 20u + 4u + 4u);
  EXPECT_EQ(Int32At(bytes, 4), 2);
  EXPECT_EQ(Int32At(bytes, 8), 1);
  EXPECT_EQ(Int32At(bytes, 28), -7);
  EXPECT_EQ(Int32At(bytes, 32), 1);  // one string
  EXPECT_EQ(Int32At(bytes, 36), 1);  // empty
}

TEST(EffectEntries, FilesBefore511GetTheNewParameterDefaults) {
  struct Case {
    bool screen;
    int kind;
    int param;     // 0-based
    int expected;  // after loading a file of version 510
  } cases[] = {
      {false, 4, 4, 2}, {false, 5, 4, 2}, {false, 10, 3, 2},
      {true, 6, 4, 8},  {true, 7, 4, 10}, {true, 10, 3, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + (c.screen ? 100 : 0));
    int got510, got511;
    if (c.screen) {
      cEdScrEffect e = WithParams<cEdScrEffect>(c.kind, {3, 3, 3, 3, 3});
      e.m_nParam[c.param] = 0;
      got510 = SaveAtThenLoad(510, e, "fx.dat").m_nParam[c.param];
      got511 = SaveAtThenLoad(511, e, "fx.dat").m_nParam[c.param];
      EXPECT_EQ(SaveAtThenLoad(510, e, "fx.dat").m_nParam[0], 3);
    } else {
      cEdCharaEffect e = WithParams<cEdCharaEffect>(c.kind, {3, 3, 3, 3, 3});
      e.m_nParam[c.param] = 0;
      got510 = SaveAtThenLoad(510, e, "fx.dat").m_nParam[c.param];
      got511 = SaveAtThenLoad(511, e, "fx.dat").m_nParam[c.param];
      EXPECT_EQ(SaveAtThenLoad(510, e, "fx.dat").m_nParam[0], 3);
    }
    EXPECT_EQ(got510, c.expected);
    EXPECT_EQ(got511, 0);
  }
}

TEST(EffectEntries, KindsWithoutAFixKeepTheirParameters) {
  cEdCharaEffect colour = WithParams<cEdCharaEffect>(13, {1, 2, 3, 4, 5});
  cEdCharaEffect loaded = SaveAtThenLoad(300, colour, "fx300.dat");
  for (int j = 0; j < 5; ++j) EXPECT_EQ(loaded.m_nParam[j], j + 1);
  // Screen kind 4 shares its number with a fixed character kind but has no fix itself.
  cEdScrEffect split = WithParams<cEdScrEffect>(4, {1, 2, 3, 4, 0});
  EXPECT_EQ(SaveAtThenLoad(300, split, "fx300s.dat").m_nParam[4], 0);
  // Out-of-table kinds load as stored.
  cEdScrEffect odd = WithParams<cEdScrEffect>(-5, {1, 2, 3, 4, 0});
  EXPECT_EQ(SaveAtThenLoad(300, odd, "fx300o.dat").m_nKind, -5);
}
