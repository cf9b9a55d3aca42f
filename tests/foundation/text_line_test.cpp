// LineLength: bytes up to the first line feed or the end.
#include "foundation/text_line.h"

#include <gtest/gtest.h>

TEST(LineLength, CountsBytesBeforeTheFirstLineFeed) {
  struct Case { const char* text; int length; } cases[] = {
      {"", 0}, {"abc", 3}, {"ab\ncd", 2}, {"\nabc", 0}, {"abc\n", 3},
      {"表示\n", 4},  // double-byte characters count two bytes each
      {"a\r\nb", 2},  // a carriage return is part of the line
      {nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LineLength(c.text), c.length) << (c.text ? c.text : "null");
}
