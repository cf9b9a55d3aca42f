// The scrolling file lists' rules: the remembered row checked at both ends and by name, where
// the list opens on it, and the rows shown from the first shown one.
#include "game/data/records/list_rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// The two functions work as a pair: RememberedRow gives the row or -1, and OpenListOn turns that
// into row and scroll and, on -1, forgets the position and name.
TEST(ListRowsTest, TheRememberedRowOpensTheListOnlyInsideItAndOnTheSameName) {
  std::vector<std::string> names;
  for (int i = 0; i < 25; ++i) names.push_back("f" + std::to_string(i));
  // The index is not checked here. RememberedRow must therefore test the range before it asks for
  // a name, or the cases with INT_MIN and INT_MAX would read outside the vector.
  const auto nameAt = [&names](int row) -> const std::string& {
    return names[static_cast<size_t>(row)];
  };
  struct Case {
    const char* what;
    int position;
    std::string name;
    int count;
    int row, scroll;  // where the list opens
    bool kept;        // the remembered position and name are kept
  };
  // The scroll follows the row but stops at count minus page: 25 - 20 = 5, so row 10 opens at
  // scroll 5 and row 3 at scroll 3. In the shorter list f7 does exist in the names, and only the
  // count of 5 rules it out.
  const Case cases[] = {
      {"first row", 0, "f0", 25, 0, 0, true},
      {"inside the first page", 3, "f3", 25, 3, 3, true},
      {"scrolled as far as the end allows", 10, "f10", 25, 10, 5, true},
      {"last row", 24, "f24", 25, 24, 5, true},
      {"a short list never scrolls", 4, "f4", 5, 4, 0, true},
      {"a list of exactly one page", 19, "f19", 20, 19, 0, true},
      {"another file at the position", 3, "f4", 25, 0, 0, false},
      {"one past the end", 25, "f24", 25, 0, 0, false},
      {"past the end of a shorter list", 7, "f7", 5, 0, 0, false},
      {"below the start", -1, "f0", 25, 0, 0, false},
      {"the smallest number", INT_MIN, "f0", 25, 0, 0, false},
      {"the largest number", INT_MAX, "f0", 25, 0, 0, false},
      {"an empty list", 0, "f0", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    int position = c.position;
    std::string name = c.name;
    const int remembered = RememberedRow(position, name, c.count, nameAt);
    EXPECT_EQ(remembered, c.kept ? c.position : -1) << c.what;
    const ListOpening at = OpenListOn(remembered, c.count, 20, position, name);
    EXPECT_EQ(at.row, c.row) << c.what;
    EXPECT_EQ(at.scroll, c.scroll) << c.what;
    EXPECT_EQ(position, c.kept ? c.position : 0) << c.what;
    EXPECT_EQ(name, c.kept ? c.name : "") << c.what;
  }
}

TEST(ListRowsTest, ShownRowsAreAPageAtMostAndNonePastTheEnd) {
  struct Case {
    int scroll, count, shown;
  };
  // The result is the smaller of 20 and count minus scroll, but not below 0: 25 - 10 gives 15, and
  // 25 - 30 gives 0.
  const Case cases[] = {
      {0, 0, 0}, {0, 5, 5}, {0, 20, 20}, {0, 25, 20}, {5, 25, 20},
      {10, 25, 15}, {24, 25, 1}, {25, 25, 0}, {30, 25, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShownRows(c.scroll, c.count, 20), c.shown) << c.scroll << " of " << c.count;
}

}  // namespace
