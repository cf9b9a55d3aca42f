// The value edits' pure rules: filtering, reading, clamping, spin steps, decimal places and
// the number texts.
#include "editor/controls/value_text.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Each built-in type must map to its own code, and a type outside that set, here long long, must
// fall back to kValTypeOther.
TEST(ValueText, TypeCodesAndRanges) {
  EXPECT_EQ(kValTypeChar, GetValueTypeCode<char>());
  EXPECT_EQ(kValTypeUChar, GetValueTypeCode<unsigned char>());
  EXPECT_EQ(kValTypeShort, GetValueTypeCode<short>());
  EXPECT_EQ(kValTypeUShort, GetValueTypeCode<unsigned short>());
  EXPECT_EQ(kValTypeInt, GetValueTypeCode<int>());
  EXPECT_EQ(kValTypeUInt, GetValueTypeCode<unsigned int>());
  EXPECT_EQ(kValTypeFloat, GetValueTypeCode<float>());
  EXPECT_EQ(kValTypeDouble, GetValueTypeCode<double>());
  EXPECT_EQ(kValTypeOther, GetValueTypeCode<long long>());
  struct Case {
    int code;
    int64_t smallest, largest;
  };
  // Codes are raw numbers here, so renumbering the constants behind the range functions fails this
  // table. Codes 6, 7 and -1 have no integer range and answer -1 for both bounds. The bounds need
  // 64 bits because 4294967295 does not fit a signed 32-bit int.
  const Case cases[] = {
      {0, -128, 127},       {1, 0, 255},         {2, -32768, 32767},
      {3, 0, 65535},        {4, INT_MIN, INT_MAX}, {5, 0, 4294967295LL},
      {6, -1, -1},          {7, -1, -1},         {-1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.smallest, TypeCodeMin(c.code));
    EXPECT_EQ(c.largest, TypeCodeMax(c.code));
  }
}

TEST(ValueText, TypedCharacterFilter) {
  // The typed-character check is looser than FilterValueText: a space passes here, yet the filter
  // later turns " 7 " into "7". Control codes such as 8 (backspace) must pass so that editing keys
  // keep working.
  for (unsigned c : {unsigned('-'), unsigned('.'), unsigned('0'), unsigned('9'), 8u, 1u, 0x20u,
                     0x27u}) {
    EXPECT_TRUE(IsValueEditChar(c)) << c;
  }
  // These sit next to accepted values to catch off-by-one bounds: 0x28 follows 0x27, '/' precedes
  // '0' and ':' follows '9'.
  for (unsigned c : {0u, 0x28u, unsigned('a'), unsigned('+'), unsigned(','), unsigned('/'),
                     unsigned(':'), 0x82u}) {
    EXPECT_FALSE(IsValueEditChar(c)) << c;
  }
}

TEST(ValueText, FullWidthInputBecomesSingleByte) {
  struct Case {
    const char* name;
    const char* composed;
    const char* expected;
  };
  // A string may end after the first byte of a pair, so the converter must check for the end
  // before reading a second byte.
  const Case cases[] = {
      {"digits one and two", "１２", "12"},
      {"every table entry in order", "１２３４５６７８９０－．", "1234567890-."},
      {"a full-width letter is dropped", "１Ａ２", "12"},
      {"single-byte characters are dropped", "1a２", "2"},
      {"kana is dropped", "あ３", "3"},
      {"a lone lead byte at the end is dropped", "４\x82", "4"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, ConvertFullWidthInput(c.composed));
  }
}

// The minus counts as leading by what has been kept so far, not by its position: "a-5" gives "-5"
// because the letter is already gone, while "5-" loses its minus. Full-width digits are dropped,
// not converted; that is ConvertFullWidthInput's job.
TEST(ValueText, FilterKeepsDigitsDotsAndALeadingMinus) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"12a", "12"},       {"-5", "-5"},          {"5-", "5"},        {"--5", "-5"},
      {"a-5", "-5"},       {"1.2.3", "1.2.3"},    {"x1.5y", "1.5"},   {"１２", ""},
      {"1表2", "12"},      {"-ソ3", "-3"},        {" 7 ", "7"},       {"+3", "3"},
      {"", ""},           {"abc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, FilterValueText(c.text));
  }
}

// The result is held in 64 bits and limited to the type's range: 40000 read as a short gives
// 32767, where plain narrowing would wrap to -25536. Text of 30 digits overflows even 64 bits, so
// accumulation has to saturate before the clamp.
TEST(ValueText, IntegerReadingClampsToTheTypeRangeWithoutWrapping) {
  struct Case {
    const char* name;
    const char* raw;
    int code;
    bool empty;
    int64_t whole;
    const char* shown;
  };
  // The shown text is filled only for a minus with no nonzero digit after it. The value is then 0,
  // and rewriting the edit from the value would erase the minus before the user can type on.
  // "-00." is shortened to "-0".
  const Case cases[] = {
      {"canonical", "007", kValTypeInt, false, 7, ""},
      {"letters stop nothing, the filter removed them", "12a", kValTypeInt, false, 12, ""},
      {"a dot ends the number", "1.9", kValTypeInt, false, 1, ""},
      {"negative", "-42", kValTypeShort, false, -42, ""},
      {"lone minus is kept", "-", kValTypeShort, false, 0, "-"},
      {"minus and zero is kept", "-0", kValTypeShort, false, 0, "-0"},
      {"minus and zeros and dots", "-00.", kValTypeShort, false, 0, "-0"},
      {"short above its range", "40000", kValTypeShort, false, 32767, ""},
      {"short below its range", "-40000", kValTypeShort, false, -32768, ""},
      {"char above", "200", kValTypeChar, false, 127, ""},
      {"unsigned char below", "-1", kValTypeUChar, false, 0, ""},
      {"int past 32 bits", "99999999999", kValTypeInt, false, INT_MAX, ""},
      {"int far below", "-99999999999", kValTypeInt, false, INT_MIN, ""},
      {"past 64 bits saturates", "123456789012345678901234567890", kValTypeInt, false, INT_MAX,
       ""},
      {"past 64 bits negative", "-123456789012345678901234567890", kValTypeInt, false,
       INT_MIN, ""},
      {"int's own bounds", "-2147483648", kValTypeInt, false, INT_MIN, ""},
      {"unsigned int top", "4294967295", kValTypeUInt, false, 4294967295LL, ""},
      {"empty", "", kValTypeInt, true, 0, ""},
      {"nothing survives the filter", "abc", kValTypeInt, true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ValueTextRead r = ReadValueText(c.raw, c.code, 0);
    EXPECT_EQ(c.empty, r.empty);
    EXPECT_EQ(c.whole, r.whole);
    EXPECT_EQ(c.shown, r.shown);
  }
}

// The value is rounded to the given places, but the shown text stays as filtered: "1.26" at one
// place reads as 1.3 and still shows "1.26". A second dot ends the number without leaving the
// text, so "1.2.3" reads as 1.2.
TEST(ValueText, DecimalReadingRoundsThroughItsText) {
  struct Case {
    const char* raw;
    int places;
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {"1.26", 1, 1.3, "1.26"},  {"1.25", 2, 1.25, "1.25"}, {"ab1.5cd", 1, 1.5, "1.5"},
      {"1-.5", 1, 1.5, "1.5"},    {"-0.05", 1, -0.1, "-0.05"}, {"1.2.3", 2, 1.2, "1.2.3"},
      {".", 1, 0.0, "."},         {"-", 1, 0.0, "-"},        {"7", 0, 7.0, "7"},
      {"99999", 1, 99999.0, "99999"},
      {"99999999999", 0, 99999999999.0, "99999999999"},  // no type range for decimals
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    const ValueTextRead r = ReadValueText(c.raw, kValTypeDouble, c.places);
    EXPECT_FALSE(r.empty);
    EXPECT_DOUBLE_EQ(c.value, r.decimal);
    EXPECT_EQ(c.shown, r.shown);
  }
  // Empty means that nothing survived the filter. A lone "." or "-" is not empty and reads as 0.
  const ValueTextRead empty = ReadValueText("あ", kValTypeDouble, 1);
  EXPECT_TRUE(empty.empty);
  EXPECT_EQ("", empty.shown);
}

TEST(ValueText, DecimalPlacesFromTheStep) {
  struct Case {
    double step;
    int places;
  };
  // Only digits after the point count, so 100.25 gives 2. 1e300 is beyond any 64-bit integer and
  // must still give 0.
  const Case cases[] = {
      {0.1, 1},  {0.05, 2}, {0.25, 2}, {1.0, 0},   {10.0, 0},  {12.5, 1},
      {1.5, 1},  {-0.1, 2}, {0.0, 0},  {0.001, 3}, {100.25, 2}, {1e-10, 10},
      {1e10, 0}, {1e300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(c.places, GetDecimalPlacesOf(c.step));
  }
  EXPECT_EQ(0, GetDecimalPlaces<int>(5));
  EXPECT_EQ(1, GetDecimalPlaces<float>(0.5f));
}

TEST(ValueText, FormatDecimalWritesTheGivenPlaces) {
  EXPECT_EQ("1.0", FormatDecimal(1.0, 1));
  EXPECT_EQ("0.80", FormatDecimal(0.8, 2));
  EXPECT_EQ("3", FormatDecimal(3.0, 0));
  EXPECT_EQ("-2.5", FormatDecimal(-2.5, 1));
}

TEST(ValueText, ClampBelowThenAbove) {
  bool clamped = false;
  EXPECT_EQ(10, ClampValue<short>(25, -10, 10, &clamped));
  EXPECT_TRUE(clamped);
  EXPECT_EQ(-10, ClampValue<short>(-11, -10, 10, &clamped));
  EXPECT_TRUE(clamped);
  // The flag is still true from the call before, so this shows that ClampValue also writes it when
  // the value is in range.
  EXPECT_EQ(3, ClampValue<short>(3, -10, 10, &clamped));
  EXPECT_FALSE(clamped);
  EXPECT_DOUBLE_EQ(9.9, ClampValue<double>(12.0, 0.0, 9.9, &clamped));
  EXPECT_TRUE(clamped);
}

// The arguments are value, step size and signed step count. A result past the type's range stops
// at the bound: 120 + 5 * 2 = 130 becomes 127 for char, and 5 - 10 becomes 0 for unsigned char.
TEST(ValueText, SpinStepsStayWithinTheType) {
  EXPECT_EQ(INT_MAX, StepValue<int>(INT_MAX, 1, 1));
  EXPECT_EQ(INT_MAX, StepValue<int>(INT_MAX - 3, 10, 1));
  EXPECT_EQ(INT_MIN, StepValue<int>(INT_MIN, 1, -1));
  EXPECT_EQ(127, StepValue<char>(120, 5, 2));
  EXPECT_EQ(-128, StepValue<char>(-120, 5, -2));
  EXPECT_EQ(255, StepValue<unsigned char>(250, 10, 1));
  EXPECT_EQ(0, StepValue<unsigned char>(5, 10, -1));
  // 1000 * INT_MAX overflows 32 bits, so the product must be formed in a wider type before
  // clamping.
  EXPECT_EQ(32767, StepValue<short>(0, 1000, INT_MAX));
  EXPECT_EQ(-32768, StepValue<short>(0, 1000, INT_MIN));
  EXPECT_EQ(17, StepValue<int>(7, 5, 2));
  EXPECT_NEAR(0.8, StepValue<double>(0.7, 0.1, 1), 1e-12);
  EXPECT_NEAR(0.4, StepValue<double>(0.7, 0.1, -3), 1e-12);
  // Converting an out-of-range double to int is undefined in C++, so the limit has to be applied
  // before the cast. In-range values drop their fraction.
  EXPECT_EQ(INT_MAX, ToIntSaturated(1e12));
  EXPECT_EQ(INT_MIN, ToIntSaturated(-1e12));
  EXPECT_EQ(9, ToIntSaturated(9.9));
}

TEST(ValueText, DigitCounts) {
  struct Case {
    int v;
    int digits;
  };
  // The sign is not counted and 0 has one digit. INT_MIN has no positive int counterpart, so its
  // magnitude must be taken as unsigned or wider.
  const Case cases[] = {{0, 1}, {9, 1}, {10, 2}, {99999, 5}, {-7, 1}, {-100, 3},
                        {INT_MAX, 10}, {INT_MIN, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(c.digits, CountDigitsSigned(c.v));
  }
  EXPECT_EQ(1, CountDigits(0u));
  EXPECT_EQ(10, CountDigits(4294967295u));
  EXPECT_EQ(3, CountDigits(100u));
}

TEST(ValueText, DigitFormatting) {
  struct Case {
    int v, width, zeroPad, plus;
    const char* expected;
  };
  // Width is a minimum for the digits alone. The sign comes before the padding and adds a
  // character, so -7 at width 3 gives "-  7". The plus option also marks zero, and longer numbers
  // are never cut.
  const Case cases[] = {
      {7, 2, 1, 0, "07"},      {7, 3, 0, 0, "  7"},     {0, 3, 0, 0, "  0"},
      {0, 3, 1, 0, "000"},     {-7, 3, 0, 0, "-  7"},   {-7, 3, 1, 0, "-007"},
      {5, 0, 0, 1, "+5"},      {0, 2, 1, 1, "+00"},     {-5, 0, 0, 1, "-5"},
      {123, 2, 1, 0, "123"},   {105, 4, 0, 0, " 105"},  {INT_MIN, 0, 1, 0, "-2147483648"},
      {INT_MAX, 12, 1, 0, "002147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Starting from "old" shows that the output string is replaced, not appended to.
    std::string out = "old";
    FormatDigits(out, c.v, c.width, c.zeroPad, c.plus);
    EXPECT_EQ(c.expected, out);
  }
  std::string out;
  FormatZeroPadded(out, 7, 2);
  EXPECT_EQ("07", out);
  FormatZeroPadded(out, 42, 4);
  EXPECT_EQ("0042", out);
}

}  // namespace
