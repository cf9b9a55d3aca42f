// The game's rules over the System data: enabled choices, text columns and HUD warnings.
#include "game/data/records/system_rules.h"

#include <gtest/gtest.h>

#include "model/system_data.h"
#include "tests/model/record_bytes.h"

// The flags count only while the set's own m_nValue is nonzero: the first case has three flags set
// and still expects 0, and 1,0,1,1,0 with the value on gives 3.
TEST(SystemRules, CountEnabledChoices) {
  cEdSysData system;
  struct Case {
    int enabled;
    unsigned char flags[5];
    int expected;
  };
  const Case cases[] = {
      {0, {1, 1, 0, 1, 0}, 0}, {1, {1, 0, 1, 1, 0}, 3}, {1, {0, 0, 0, 0, 0}, 0},
      {1, {1, 1, 1, 1, 1}, 5},
  };
  for (const Case& c : cases) {
    system.m_vRanking[2].m_nValue = c.enabled;
    // The record is shared by the cases, so assign replaces all five flags and nothing carries
    // over from the case before.
    system.m_vRanking[2].m_vbFlags.assign(c.flags, c.flags + 5);
    EXPECT_EQ(CountEnabledChoices(system, 2), c.expected);
  }
}

TEST(SystemRules, TextColumnsCountCharactersNotBytes) {
  cEdSysData system;
  system.m_vstrTerm[10] = "ステージに挑む";
  system.m_vstrTerm[11] = "やっぱりやめる";
  system.m_vstrTerm[12] = "aあ";
  system.m_vstrTerm[13] = "";
  struct Case {
    int first, count, cursor, x, expected;
  };
  // Each character takes 16 pixels, half-width or not, and the column starts half its width left
  // of x: 7 x 16 = 112 gives 304 - 56 = 248 without the cursor.
  const Case cases[] = {
      {10, 2, 1, 304, 240},  // 7 characters and the cursor: 8 x 16 / 2
      {10, 2, 0, 304, 248},
      {12, 1, 0, 100, 84},   // a half-width and a full-width letter: 32 pixels
      {13, 1, 0, 100, 100},  // an empty text
      {10, 0, 1, 100, 92},   // no texts: the cursor column only
      {10, -3, 0, 100, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CenterTextColumnX(system, c.x, c.first, c.count, c.cursor), c.expected)
        << c.first << " " << c.count << " " << c.cursor;
  // The cursor puts one space before each row, the empty text's included, and each row ends in a
  // newline.
  EXPECT_EQ(TextColumnText(system, 12, 2, 1), " aあ\n \n");
  EXPECT_EQ(TextColumnText(system, 12, 2, 0), "aあ\n\n");
}

TEST(SystemRules, HudWarning) {
  cEdSysData system;
  struct Case {
    int percent, threshold, value, maximum, expected;
  };
  // With unit 0 the value itself is compared, and equality already warns. With unit 1 the share of
  // the maximum is compared without rounding down, or 51 of 200 would pass as 25.
  const Case cases[] = {
      {0, 10, 10, 100, 1}, {0, 10, 11, 100, 0}, {0, 10, -1, 0, 1},
      {1, 25, 50, 200, 1},  // 25.0 %
      {1, 25, 51, 200, 0},  // 25.5 %
      {1, 25, 0, 0, 0},     // no maximum: never
      {1, 25, -9, 0, 0},
  };
  for (const Case& c : cases) {
    system.m_vStatusItem[2].m_nColorLimitUnit = c.percent;
    system.m_vStatusItem[2].m_nColorLimit = c.threshold;
    EXPECT_EQ(IsHudWarning(system, 2, c.value, c.maximum), c.expected)
        << c.percent << " " << c.threshold << " " << c.value << "/" << c.maximum;
  }
}

TEST(SystemRules, SystemDataBefore186KeepsTheChoiceSetsOfANewRecord) {
  cEdSysData written;
  // Zeros differ from a new record's five enabled choices, so sets taken from the written record
  // would show up below.
  for (cEdFlagSet& set : written.m_vRanking) {
    set.m_nValue = 0;
    set.m_vbFlags.assign(5, 0);
  }
  {
    cDataVersionScope older(185);
    ASSERT_EQ(written.SaveFile("system_185.dat"), 1);
  }
  cEdSysData read;
  ASSERT_EQ(read.LoadFile("system_185.dat"), 1);
  const cEdSysData fresh;
  ASSERT_EQ(read.m_vRanking.size(), fresh.m_vRanking.size());
  for (size_t i = 0; i < fresh.m_vRanking.size(); ++i)
    EXPECT_TRUE(IsSameRecord(read.m_vRanking[i], fresh.m_vRanking[i])) << i;
  EXPECT_EQ(CountEnabledChoices(read, 0), 5);
}
