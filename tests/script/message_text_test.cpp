// Expansion of message codes, choice marks and the placement rules of shown texts.
#include "script/message_text.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

// Checks how coded message text is rewritten for display and how shown text is placed. The arrays
// hold known values, which the getter wraps as the sources for ExpandText, leaving out the
// character or item part on request. The expansion tests compare the string, rewritten in place,
// and the choice list filled along with it. The remaining tests check placement and memory
// arithmetic from plain numbers.
struct Sources {
  int32_t common[4] = {0, 11, -3, 0};
  int32_t stage[3] = {0, 5, 0};
  int32_t chara[9] = {0, 0, 0, 45, 0, 0, 0, 0, 0};
  // Unlike the other arrays this has no filler in front, so #F1 reads element 0 and #F2 reads
  // element 1.
  int32_t item[2] = {7, -8};
  cTextSources Get(bool withChara = true, bool withItem = true) {
    cTextSources s;
    s.common = {common, 4};
    s.stage = {stage, 3};
    if (withChara) s.chara = {chara, 9};
    if (withItem) s.item = item;
    return s;
  }
};

std::string Expand(std::string text, Sources& s, int refreshing = 0, bool chara = true,
                   bool item = true) {
  ExpandText(text, 1, 1, nullptr, refreshing, s.Get(chara, item));
  return text;
}

// The number after the underscore is a digit width that leaves out the sign: -7 at width 3 gives a
// minus, two spaces and the 7. P puts a plus sign before zero too.
TEST(ExpandTextTest, ValueCodes) {
  struct Case {
    const char* text;
    int32_t charaVar3;
    const char* expected;
  } cases[] = {
      {"#V3.", 45, "45"},
      {"#V3_4", 45, "  45"},
      {"#V3_4Z", 45, "0045"},
      {"#V3_4P", 45, "+  45"},
      {"#V3_3", -7, "-  7"},
      {"#v3_23z.x", 45, "045x"},  // lower case; the last digit given counts
      {"a#V3b", 45, "a45b"},     // no full stop: the next character stays
      {"#V0", 45, "#V0"},        // index 0 is no element
      {"#V9", 45, "#V9"},        // past the end of the vector
      {"#C1#C2.#S1", 45, "11-35"},
      {"#F1/#F2.", 45, "7/-8"},
      {"#F3", 45, "#F3"},
      {"#Q1 #", 45, "#Q1 #"},    // no code: the '#' is text
      {"#V", 45, "#V"},          // no digits
      {"#V3_Z", 0, "0"},
      {"#V3_P", 0, "+0"},
  };
  for (const Case& c : cases) {
    Sources s;
    s.chara[3] = c.charaVar3;
    EXPECT_EQ(Expand(c.text, s), c.expected) << c.text;
  }
}

TEST(ExpandTextTest, CharacterAndItemCodesWithoutTheirOwnerShowAQuestionMark) {
  Sources s;
  EXPECT_EQ(Expand("#V3.#F1.#C1", s, 1), "??11");             // refreshing
  EXPECT_EQ(Expand("#V3.#F1.#C1", s, 0, false, false), "??11");  // none current
  // Index 0 is invalid whether or not a character is present, so the code stays as typed and gets
  // no question mark.
  EXPECT_EQ(Expand("#V0", s, 0, false, false), "#V0");
}

TEST(ExpandTextTest, ExtremeValuesKeepTheirDigits) {
  Sources s;
  s.chara[3] = INT_MIN;
  EXPECT_EQ(Expand("#V3", s), "-2147483648");
  s.chara[3] = INT_MAX;
  EXPECT_EQ(Expand("#V3_P", s), "+2147483647");
  // The ten digits get two zeros after the sign to reach width 12. Their magnitude, 2147483648,
  // does not fit in a 32-bit int, so plain negation cannot produce it.
  EXPECT_EQ(FormatCodeValue(INT_MIN, 12, false, true), "-002147483648");
}

TEST(ExpandTextTest, ChoiceCodesRecordTheirLayoutPlace) {
  Sources s;
  // Each choice mark turns into one space, and each character here advances 16 pixels. #R9 comes
  // after two spaces, "no" and another space, five characters in all, hence x = 80.
  std::string text = "Go?\n#R5_C12 yes\n#R2_D. no #R9_V99 #R3";
  cChoiceList choices;
  ExpandText(text, 1, 1, &choices, 0, s.Get());
  EXPECT_EQ(text, "Go?\n  yes\n  no    ");
  ASSERT_EQ(choices.size(), 4u);
  struct Want {
    int x, y, value, kind, index;
  } want[] = {
      {0, 16, 5, kChoiceTargetCommon, 12},
      {0, 32, 2, kChoiceTargetDefault, 0},
      {80, 32, 9, kChoiceTargetChara, 8},  // limited to the character's last variable
      {112, 32, 3, kChoiceTargetNone, 0},
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(choices[i].x, want[i].x) << i;
    EXPECT_EQ(choices[i].y, want[i].y) << i;
    EXPECT_EQ(choices[i].value, want[i].value) << i;
    EXPECT_EQ(choices[i].kind, want[i].kind) << i;
    EXPECT_EQ(choices[i].index, want[i].index) << i;
  }
}

TEST(ExpandTextTest, ChoiceLimitsAndLayoutOfDoubleByteCharacters) {
  Sources s;
  // Two double-byte characters advance 32 pixels; values and indexes are limited.
  std::string text = "\x82\xA0\x82\xA2#R12345678_S0.#R1_F7.#R1_C5000";
  cChoiceList choices;
  ExpandText(text, 1, 1, &choices, 0, s.Get());
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].x, 32);
  EXPECT_EQ(choices[0].value, 999999);
  // Indexes are raised to at least 1. The upper limit for C is 1000, not the size of the common
  // array, which has only four elements here.
  EXPECT_EQ(choices[0].index, 1);
  EXPECT_EQ(choices[1].x, 48);
  EXPECT_EQ(choices[1].index, 2);
  EXPECT_EQ(choices[2].index, 1000);
}

TEST(ExpandTextTest, DisallowedCodesStay) {
  Sources s;
  std::string text = "#V3 #R1";
  // Starts with three entries to show that the list is emptied even when choice marks are not
  // allowed.
  cChoiceList choices(3);
  ExpandText(text, 0, 0, &choices, 0, s.Get());
  EXPECT_EQ(text, "#V3 #R1");
  EXPECT_TRUE(choices.empty());
}

// Text must stay within x 0 to 640 and y 20 to 480. The left edge wins when both limits clash: 640
// - 700 = -60, yet x ends at 0.
TEST(TextPlacementTest, ClampKeepsTheTextOnTheScreen) {
  struct Case {
    int x, y, w, h, wantX, wantY;
  } cases[] = {
      {-30, 100, 50, 20, 0, 100},
      {600, 100, 100, 20, 540, 100},
      {10, 5, 50, 20, 10, 20},
      {10, 470, 50, 20, 10, 460},
      {0, 100, 700, 20, 0, 100},  // wider than the screen
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    ClampTextPos(x, y, c.w, c.h);
    EXPECT_EQ(x, c.wantX) << c.x << "," << c.w;
    EXPECT_EQ(y, c.wantY) << c.y << "," << c.h;
  }
}

// Each side is the full size times step / 20 around a fixed centre. Step 1 gives a width of 80 /
// 20 = 4, so x = 140 - 2 = 138.
TEST(TextPlacementTest, WindowOpensFromTheCentre) {
  const cTextRect first = OpeningWindowRect(100, 200, 80, 40, 1);
  EXPECT_EQ(first.x, 138);
  EXPECT_EQ(first.y, 219);
  EXPECT_EQ(first.w, 4);
  EXPECT_EQ(first.h, 2);
  const cTextRect last = OpeningWindowRect(100, 200, 80, 40, 19);
  EXPECT_EQ(last.x, 102);
  EXPECT_EQ(last.w, 76);
  EXPECT_EQ(last.h, 38);
}

}  // namespace

namespace {
TEST(TextPlacementTest, VideoMemoryBelowAFifthOrUnknownIsLow) {
  EXPECT_FALSE(VideoMemoryLow(20, 100));
  EXPECT_TRUE(VideoMemoryLow(19, 100));
  EXPECT_TRUE(VideoMemoryLow(0, 0));  // no total: system memory, no division
  EXPECT_FALSE(VideoMemoryLow(512, 1024));
}
}  // namespace
