// Numbered item texts of the database combo boxes.
#include "editor/commands/db_item_texts.h"

#include <gtest/gtest.h>

#include "model/db_entries.h"

namespace {

// Each name carries its entry's index, so a text shows both the printed number and the entry it
// was taken from.
cVector<cEdSound> Sounds(int n) {
  cVector<cEdSound> list(n);
  for (int i = 0; i < n; ++i) list.At(i).m_strName = "音" + std::to_string(i);
  return list;
}

// The printed number is the entry's index plus base, padded with zeros to width: with base 1,
// entry 0 becomes "001 音0". The replacement stands in for entry 0 without a number, and an empty
// list gives no replacement either.
TEST(DbItemTexts, TableOfCases) {
  struct Case {
    const char* name;
    int entries;
    const char* replacement;
    int first, width, base;
    std::vector<std::string> expected;
  } cases[] = {
      {"replacement first", 3, "なし", 0, 2, 0, {"なし", "01 音1", "02 音2"}},
      {"base 1 runs ahead", 2, nullptr, 0, 3, 1, {"001 音0", "002 音1"}},
      {"first 1 skips entry 0", 3, nullptr, 1, 3, 0, {"001 音1", "002 音2"}},
      {"only entry 0", 1, "なし", 0, 2, 0, {"なし"}},
      {"no entries past first", 1, nullptr, 1, 3, 0, {}},
      {"empty list", 0, "なし", 0, 2, 0, {}},
  };
  for (const Case& c : cases) {
    // The output starts with five old strings, so any that survive the call show up in the
    // comparison.
    cVector<std::string> out(5, "stale");
    MakeDbItemTexts(out, Sounds(c.entries), c.replacement, c.first, c.width, c.base);
    EXPECT_EQ(c.expected, std::vector<std::string>(out.begin(), out.end())) << c.name;
  }
}

// The width is a minimum, so index 100 keeps its three digits at width 2.
TEST(DbItemTexts, WideNumberIsWrittenInFull) {
  cVector<std::string> out;
  MakeDbItemTexts(out, Sounds(101), "なし", 0, 2, 0);
  ASSERT_EQ(101u, out.size());
  EXPECT_EQ("100 音100", out.At(100));
  EXPECT_EQ("09 音9", out.At(9));
}

}  // namespace
