// String helpers of the data model.
#include "model/string_util.h"

#include <gtest/gtest.h>

TEST(StringUtil, NullAndEmptyTextsAreSafe) {
  std::string s = "old";
  StrSet(s, nullptr);
  EXPECT_EQ(s, "");
  StrSet(s, "ソ表");
  EXPECT_EQ(s, "ソ表");
}

TEST(StringUtil, FormatUsesPrintfRulesAndStopsAt5119Bytes) {
  std::string s;
  StrFormat(s, "%03d %s", 7, "なし");
  EXPECT_EQ(s, "007 なし");
  std::string longText(6000, 'a');
  StrFormat(s, "%s", longText.c_str());
  EXPECT_EQ(s.size(), 5119u);
  EXPECT_EQ(s, longText.substr(0, 5119));
}

TEST(StringUtil, AppendFormatAddsOnePieceAfterAnotherAndReturnsTheString) {
  std::string s = "距離条件";
  std::string& same = StrAppendFormat(StrAppendFormat(s, " ： %s が", "主人公"), " %d", 5);
  EXPECT_EQ(&same, &s);
  EXPECT_EQ(s, "距離条件 ： 主人公 が 5");
  // A piece longer than the formatting buffer of StrFormat is appended whole.
  const std::string longText(6000, 'b');
  StrAppendFormat(s, "%s", longText.c_str());
  EXPECT_EQ(s.size(), std::string("距離条件 ： 主人公 が 5").size() + 6000u);
}
