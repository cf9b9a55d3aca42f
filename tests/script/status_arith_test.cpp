// The status arithmetic: wrapping, narrowing, the multiply sign rule, rounding of percents,
// division by 0 and the comparisons.
#include "script/status_arith.h"

#include <gtest/gtest.h>

#include <climits>

#include "model/condition.h"

namespace {

// The narrow tests share this struct: value and operand are cast to the width under test, and the
// two results are compared after widening back to 32 bits.
struct OpCase {
  const char* name;
  int32_t value, operand;
  int op;
  int32_t minimum, maximum;
  int32_t before;  // returned: the value before the limit
  int32_t after;   // stored
};

constexpr int32_t kMin = -999999, kMax = 999999;

// Multiplying checks the sign of the wrapped product. 500000 x 5000 wraps to -1794967296, the
// wrong sign for two positive factors, so even the returned value is the maximum. 100000 x 100000
// wraps to 1410065408 with the right sign, so that number is returned and only the limit brings
// the stored value to 999999.
TEST(StatusArith, ApplyStatusOp32Table) {
  // Percent has no such sign rule: the wrapped product of 500000 and 5000 is simply divided by 100
  // and rounded to -17949673. An unknown operator skips the limit too, so 2000000 stays above the
  // maximum.
  const OpCase cases[] = {
      {"set", 5, -7, kStatusSet, kMin, kMax, -7, -7},
      {"set is limited", 5, 2000000, kStatusSet, kMin, kMax, 2000000, kMax},
      {"add", 5, 7, kStatusAdd, kMin, kMax, 12, 12},
      {"add wraps", INT_MAX, 1, kStatusAdd, kMin, kMax, INT_MIN, kMin},
      {"add beyond the range is limited", kMax, kMax, kStatusAdd, kMin, kMax, 1999998, kMax},
      {"subtract below the minimum is limited", 0, 20, kStatusSub, 0, 100, -20, 0},
      {"subtract wraps", INT_MIN, 1, kStatusSub, INT_MIN, INT_MAX, INT_MAX, INT_MAX},
      {"multiply", -6, 7, kStatusMul, kMin, kMax, -42, -42},
      {"multiply positives wrapping negative", 500000, 5000, kStatusMul, kMin, kMax, kMax, kMax},
      {"multiply negatives wrapping negative", -500000, -5000, kStatusMul, kMin, kMax, kMax,
       kMax},
      {"multiply mixed signs wrapping positive", 500000, -5000, kStatusMul, kMin, kMax, kMin,
       kMin},
      {"multiply zero by a negative", 0, -5, kStatusMul, kMin, kMax, 0, 0},
      {"multiply by zero", -5, 0, kStatusMul, kMin, kMax, 0, 0},
      {"100000 x 100000 gives the maximum", 100000, 100000, kStatusMul, kMin, kMax, 1410065408,
       kMax},
      {"multiply wraps in 32 bits", 100000, 100000, kStatusMul, INT_MIN, INT_MAX, 1410065408,
       1410065408},
      {"multiply wrapping with the right sign", 65536, 65537, kStatusMul, INT_MIN, INT_MAX,
       65536, 65536},
      {"product within range is then limited", 999, 2000, kStatusMul, kMin, kMax, 1998000, kMax},
      {"divide truncates towards zero", -7, 2, kStatusDiv, kMin, kMax, -3, -3},
      {"divide by 0 leaves the value", 1234, 0, kStatusDiv, kMin, kMax, 1234, 1234},
      {"remainder by 0 leaves the value", -1234, 0, kStatusRem, kMin, kMax, -1234, -1234},
      {"remainder has the sign of the value", -7, 3, kStatusRem, kMin, kMax, -1, -1},
      {"remainder of a positive by a negative", 7, -3, kStatusRem, kMin, kMax, 1, 1},
      {"smallest value divided by -1 wraps back", INT_MIN, -1, kStatusDiv, INT_MIN, INT_MAX,
       INT_MIN, INT_MIN},
      {"smallest value remainder by -1", INT_MIN, -1, kStatusRem, INT_MIN, INT_MAX, 0, 0},
      {"percent rounds half away from zero", 3, 50, kStatusPercent, kMin, kMax, 2, 2},
      {"negative percent rounds away from zero", -3, 50, kStatusPercent, kMin, kMax, -2, -2},
      {"percent below a half rounds down", 1, 49, kStatusPercent, kMin, kMax, 0, 0},
      {"50 percent of 5", 5, 50, kStatusPercent, kMin, kMax, 3, 3},
      {"50 percent of -5", -5, 50, kStatusPercent, kMin, kMax, -3, -3},
      {"50 percent of 200", 200, 50, kStatusPercent, kMin, kMax, 100, 100},
      {"percent with a negative percent", 3, -50, kStatusPercent, kMin, kMax, -2, -2},
      {"percent product wraps in 32 bits", 500000, 5000, kStatusPercent, kMin, kMax, -17949673,
       -999999},
      {"unknown operator changes nothing", 2000000, 5, 7, kMin, kMax, 2000000, 2000000},
      {"negative operator code changes nothing", 3, 5, -1, kMin, kMax, 3, 3},
  };
  // In plain C++ both INT_MIN / -1 and its remainder are undefined, as is a division by 0, so
  // those rows depend on the operation handling these operands before it divides.
  for (const OpCase& c : cases) {
    // The result is stored through the pointer, so each row works on its own copy. The returned
    // and the stored value differ where the limit acts.
    int32_t v = c.value;
    EXPECT_EQ(ApplyStatusOp32(&v, c.operand, c.op, c.minimum, c.maximum), c.before) << c.name;
    EXPECT_EQ(v, c.after) << c.name;
  }
}

TEST(StatusArith, NarrowWidthsWrapInTheirWidth) {
  // Narrowing keeps the low bits: 300 - 256 = 44, -129 + 256 = 127 and 40000 - 65536 = -25536.
  EXPECT_EQ(NarrowTo8(300), 44);
  EXPECT_EQ(NarrowTo8(-129), 127);
  EXPECT_EQ(NarrowTo16(40000), -25536);
  EXPECT_EQ(NarrowTo16(-32768), -32768);

  // The sign rule works on the narrowed product: 20 x 10 = 200 is -56 as a byte, so the maximum 20
  // results. A percent product is divided first and narrowed afterwards: 127 x 127 / 100 rounds to
  // 161, which is -95 as a byte.
  const OpCase bytes[] = {
      {"character id plus 300 adds 44, limited", 60, NarrowTo8(300), kStatusAdd, 0, 99, 104, 99},
      {"sum wraps in the byte before the limit", 90, 44, kStatusAdd, 0, 99, -122, 0},
      {"byte multiply of positives wrapping", 20, 10, kStatusMul, -20, 20, 20, 20},
      {"byte multiply of mixed signs wrapping", 20, -10, kStatusMul, -20, 20, -20, -20},
      {"smallest byte divided by -1", -128, -1, kStatusDiv, -128, 127, -128, -128},
      {"byte percent of 3 by 50", 3, 50, kStatusPercent, 0, 99, 2, 2},
      {"byte percent narrowed", 100, 127, kStatusPercent, -128, 127, 127, 127},
      {"byte percent product narrowed", 127, 127, kStatusPercent, -128, 127, -95, -95},
      {"byte divide by 0", 7, 0, kStatusDiv, 0, 99, 7, 7},
  };
  for (const OpCase& c : bytes) {
    int8_t v = static_cast<int8_t>(c.value);
    EXPECT_EQ(ApplyStatusOp8(&v, static_cast<int8_t>(c.operand), c.op, c.minimum, c.maximum),
              c.before)
        << c.name;
    EXPECT_EQ(v, c.after) << c.name;
  }

  // 300 x 200 = 60000 is -5536 as a short, so the sign rule gives the maximum. 300 x 300 = 90000
  // becomes 24464, keeps the right sign and is then limited to 200.
  const OpCase shorts[] = {
      {"short add wraps", 32767, 1, kStatusAdd, 0, 119, -32768, 0},
      {"short multiply of positives wrapping", 300, 200, kStatusMul, 0, 200, 200, 200},
      {"short product wrapping positive", 300, 300, kStatusMul, 0, 200, 24464, 200},
      {"smallest short remainder by -1", -32768, -1, kStatusRem, -32768, 32767, 0, 0},
      {"short remainder by 0", 150, 0, kStatusRem, 0, 200, 150, 150},
      {"short percent", 101, 50, kStatusPercent, 0, 200, 51, 51},
  };
  for (const OpCase& c : shorts) {
    int16_t v = static_cast<int16_t>(c.value);
    EXPECT_EQ(ApplyStatusOp16(&v, static_cast<int16_t>(c.operand), c.op, c.minimum, c.maximum),
              c.before)
        << c.name;
    EXPECT_EQ(v, c.after) << c.name;
  }
}

TEST(StatusArith, PercentOfRoundsHalfAwayFromZero) {
  // Only the base is narrowed, not the percent or the result. As a short 500000 is -24288, and
  // -24288 x 5000 / 100 = -1214400 comes back whole although it does not fit 16 bits. As a byte
  // the base is 32, which gives 1600.
  struct Case {
    int32_t base, percent, expected32, expected16, expected8;
  } cases[] = {
      {3, 50, 2, 2, 2},
      {-3, 50, -2, -2, -2},
      {300, 50, 150, 150, 22},          // 300 narrowed to a byte is 44
      {1, 149, 1, 1, 1},                // 1.49
      {1, 150, 2, 2, 2},                // 1.5
      {-1, 150, -2, -2, -2},
      {500000, 5000, -17949673, -1214400, 1600},  // 32 bits wrap; the base narrowed first
      {70000, 100, 70000, 4464, 112},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentOf32(c.base, c.percent), c.expected32) << c.base << " " << c.percent;
    EXPECT_EQ(PercentOf16(c.base, c.percent), c.expected16) << c.base << " " << c.percent;
    EXPECT_EQ(PercentOf8(c.base, c.percent), c.expected8) << c.base << " " << c.percent;
  }
}

TEST(StatusArith, CompareStatusTable) {
  // Any value counts as a multiple of 0, so 7 and 0 must be settled without a division. INT_MIN
  // and -1 also need care, because the plain remainder is undefined for them. Comparison codes
  // outside the known ones give false even for equal values.
  struct Case {
    int32_t left, right;
    int comparison;
    bool expected;
  } cases[] = {
      {5, 5, kCompareEqual, true},        {5, 6, kCompareEqual, false},
      {5, 6, kCompareNotEqual, true},     {5, 5, kCompareNotEqual, false},
      {5, 5, kCompareAtLeast, true},      {4, 5, kCompareAtLeast, false},
      {5, 5, kCompareAtMost, true},       {6, 5, kCompareAtMost, false},
      {6, 5, kCompareGreater, true},      {5, 5, kCompareGreater, false},
      {4, 5, kCompareLess, true},         {5, 5, kCompareLess, false},
      {12, 4, kCompareMultiple, true},    {13, 4, kCompareMultiple, false},
      {-12, 4, kCompareMultiple, true},   {12, -4, kCompareMultiple, true},
      {7, 0, kCompareMultiple, true},     {7, 0, kCompareNotMultiple, false},
      {13, 4, kCompareNotMultiple, true}, {-6, 4, kCompareNotMultiple, true},
      {INT_MIN, 2, kCompareMultiple, true}, {INT_MIN, -1, kCompareMultiple, true},
      {INT_MIN, 3, kCompareNotMultiple, true},
      {-6, 3, kCompareMultiple, true},    {0, 0, kCompareMultiple, true},
      {-7, 3, kCompareNotMultiple, true},
      {5, 5, 8, false},                   {5, 5, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareStatus32(c.left, c.right, c.comparison), c.expected)
        << c.left << " " << c.right << " " << c.comparison;
  }
  // The narrow forms compare in their width: 300 is 44 as a byte, 70000 is 4464 as a short.
  EXPECT_TRUE(CompareStatus8(44, 300, kCompareEqual));
  // In 32 bits nothing is narrowed, so the same pair differs.
  EXPECT_FALSE(CompareStatus32(44, 300, kCompareEqual));
  EXPECT_TRUE(CompareStatus16(4464, 70000, kCompareEqual));
  EXPECT_TRUE(CompareStatus8(-128, -1, kCompareMultiple));
  // As a short 65536 becomes 0, so the rule for a divisor of 0 applies.
  EXPECT_TRUE(CompareStatus16(5, 65536, kCompareMultiple));  // a multiple of 0
}

TEST(StatusArith, CompareCondValueTakesThePercentOfTheBase) {
  // One condition is reused for the whole test and only the fields that change are set again, so
  // each block builds on the one before it.
  cCond cond;
  cond.StartNew(kCondStatus);
  cond.m_nValue = 50;
  cond.m_cCompare = kCompareAtLeast;
  cond.m_cPercent = 1;
  // HP at least 50 % of a maximum HP of 300: compared with 150.
  EXPECT_TRUE(CompareCondValue(150, 300, cond, 0, 999999));
  EXPECT_FALSE(CompareCondValue(149, 300, cond, 0, 999999));
  // The percentage is limited to the range: 200 % of 999999 is 999999.
  cond.m_nValue = 200;
  cond.m_cCompare = kCompareEqual;
  // Unlimited, the percentage would be 1999998 and the comparison for equality would fail.
  EXPECT_TRUE(CompareCondValue(999999, 999999, cond, 0, 999999));
  // Without the flag the constant itself is compared; the base plays no part.
  cond.m_cPercent = 0;
  cond.m_nValue = 50;
  cond.m_cCompare = kCompareAtLeast;
  // With the percent flag still set, 50 would be compared with 150 and fail.
  EXPECT_TRUE(CompareCondValue(50, 300, cond, 0, 999999));
  EXPECT_FALSE(CompareCondValue(49, 300, cond, 0, 999999));
}

TEST(StatusArith, ClampLimitsInPlace) {
  int32_t i = 1000;
  // The limited value is returned and also stored through the pointer, so both are checked.
  EXPECT_EQ(ClampInt(&i, 0, 999), 999);
  EXPECT_EQ(i, 999);
  i = -5;
  EXPECT_EQ(ClampInt(&i, 0, 999), 0);
  int16_t s = 300;
  EXPECT_EQ(ClampShort(&s, 0, 200), 200);
  EXPECT_EQ(s, 200);
  int8_t b = -30;
  EXPECT_EQ(ClampChar(&b, -20, 20), -20);
  EXPECT_EQ(b, -20);
  b = 7;
  // A value already within the range comes back unchanged.
  EXPECT_EQ(ClampChar(&b, 0, 20), 7);
}

}  // namespace
