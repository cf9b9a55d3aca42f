// The build turns every string literal into code page 932 bytes.
#include <gtest/gtest.h>

#include <string>

TEST(Charset, JapaneseLiteralsAreCodePage932) {
  struct Case { const char* literal; std::string bytes; };
  const Case cases[] = {
      {"表示", "\x95\x5C\x8E\xA6"},          // trail byte 0x5C
      {"ソ表", "\x83\x5C\x95\x5C"},
      {"エラー", "\x83\x47\x83\x89\x81\x5B"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(c.literal), c.bytes) << c.bytes.size();
}
