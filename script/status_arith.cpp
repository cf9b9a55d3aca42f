// Status arithmetic: every operation is formed in 64 bits and wrapped back to its width, so
// no input overflows or traps.
#include "script/status_arith.h"

#include "model/condition.h"

namespace {

// Wraps a 64-bit result to `bits` bits, sign-extended.
int32_t WrapTo(int64_t v, int bits) {
  // Changes, compares and limits status values of three widths through one shared core. The public
  // forms pass their width to Operate or narrow both sides for Compare, and the changing forms
  // clamp afterwards. WrapTo brings each 64-bit result back to its width: 40000 in 16 bits has the
  // sign bit set, so the upper bits are filled and -25536 comes out.
  const uint64_t mask = (bits == 32) ? 0xFFFFFFFFull : ((1ull << bits) - 1);
  uint64_t u = static_cast<uint64_t>(v) & mask;
  const uint64_t sign = 1ull << (bits - 1);
  if (u & sign) u |= ~mask;
  return static_cast<int32_t>(static_cast<int64_t>(u));
}

// x / 100 rounded half away from zero.
int32_t HundredthRounded(int32_t x) {
  // Division truncates toward zero and the remainder takes the sign of x, so each sign needs its
  // own test: -150 gives -1 and -50, then -2.
  int64_t q = x / 100;
  const int64_t r = x % 100;
  if (r >= 50) ++q;
  if (r <= -50) --q;
  return static_cast<int32_t>(q);
}

int32_t Clamp(int32_t v, int32_t minimum, int32_t maximum) {
  return v < minimum ? minimum : (v > maximum ? maximum : v);
}

// The value after `op`, in `bits` bits, before the limit; `*known` is false for an unknown
// operator.
int32_t Operate(int32_t value, int32_t operand, int op, int bits, int32_t minimum,
                int32_t maximum, bool* known) {
  const int64_t a = value, b = operand;
  *known = true;
  switch (op) {
    case kStatusSet: return operand;
    case kStatusAdd: return WrapTo(a + b, bits);
    case kStatusSub: return WrapTo(a - b, bits);
    case kStatusMul: {
      const int32_t product = WrapTo(a * b, bits);
      // Zero counts as positive here, but a zero product passes both tests below and is returned.
      // Only the sign reveals an overflow: in 8 bits 100 × 2 wraps to -56 and gives the maximum,
      // while 100 × 3 wraps to 44 and stays 44.
      const bool sameSign = (a >= 0) == (b >= 0);
      if (sameSign && product < 0) return maximum;
      if (!sameSign && product > 0) return minimum;
      return product;
    }
    // The 64-bit quotient matters for the smallest 32-bit value divided by -1, which has no 32-bit
    // result.
    case kStatusDiv: return b == 0 ? value : WrapTo(a / b, bits);
    case kStatusRem: return b == 0 ? value : WrapTo(a % b, bits);
    // The product wraps in 32 bits whatever the status's width; only the rounded quotient is cut
    // to it. In 8 bits, 127 percent of 120 is 15240, then 152, then -104.
    case kStatusPercent: return WrapTo(HundredthRounded(WrapTo(a * b, 32)), bits);
  }
  *known = false;
  return value;
}

bool Compare(int64_t left, int64_t right, int comparison) {
  switch (comparison) {
    case kCompareEqual: return left == right;
    case kCompareNotEqual: return left != right;
    case kCompareAtLeast: return left >= right;
    case kCompareAtMost: return left <= right;
    case kCompareGreater: return left > right;
    case kCompareLess: return left < right;
    // Zero is tested before the remainder is taken, which would otherwise divide by zero. Negating
    // left in 64 bits keeps the smallest 32-bit value representable.
    case kCompareMultiple: return right == 0 || (left < 0 ? -left : left) % right == 0;
    case kCompareNotMultiple: return right != 0 && (left < 0 ? -left : left) % right != 0;
  }
  return false;
}

}  // namespace

int32_t ApplyStatusOp32(int32_t* value, int32_t operand, int op, int32_t minimum,
                        int32_t maximum) {
  bool known = false;
  const int32_t v = Operate(*value, operand, op, 32, minimum, maximum, &known);
  // An unknown operator skips the limit too, so a value already outside the range stays there.
  if (known) {
    *value = v;
    ClampInt(value, minimum, maximum);
  }
  return v;
}

int16_t ApplyStatusOp16(int16_t* value, int16_t operand, int op, int32_t minimum,
                        int32_t maximum) {
  bool known = false;
  // Operate may return a limit as it was given, in 32 bits, so the result is narrowed here once
  // more.
  const int16_t v = NarrowTo16(Operate(*value, operand, op, 16, minimum, maximum, &known));
  if (known) {
    *value = v;
    ClampShort(value, minimum, maximum);
  }
  return v;
}

int8_t ApplyStatusOp8(int8_t* value, int8_t operand, int op, int32_t minimum, int32_t maximum) {
  bool known = false;
  const int8_t v = NarrowTo8(Operate(*value, operand, op, 8, minimum, maximum, &known));
  if (known) {
    *value = v;
    ClampChar(value, minimum, maximum);
  }
  return v;
}

bool CompareStatus32(int32_t left, int32_t right, int comparison) {
  return Compare(left, right, comparison);
}

bool CompareStatus16(int32_t left, int32_t right, int comparison) {
  return Compare(NarrowTo16(left), NarrowTo16(right), comparison);
}

bool CompareStatus8(int32_t left, int32_t right, int comparison) {
  return Compare(NarrowTo8(left), NarrowTo8(right), comparison);
}

bool CompareCondValue(int32_t left, int32_t base, const cCond& cond, int32_t minimum,
                      int32_t maximum) {
  int32_t right = cond.m_nValue;
  // Only a percentage is limited to the range; a plain value is compared as stored.
  if (cond.m_cPercent) right = Clamp(PercentOf32(base, right), minimum, maximum);
  return CompareStatus32(left, right, cond.m_cCompare);
}

int32_t PercentOf32(int32_t base, int32_t percent) {
  // Widening comes before the multiplication, so the wrap is defined: 50000000 × 100 becomes
  // 705032704 and the result is 7050327.
  return HundredthRounded(WrapTo(static_cast<int64_t>(base) * percent, 32));
}

int32_t PercentOf16(int32_t base, int32_t percent) {
  return PercentOf32(NarrowTo16(base), percent);
}

int32_t PercentOf8(int32_t base, int32_t percent) { return PercentOf32(NarrowTo8(base), percent); }

int32_t ClampInt(int32_t* value, int32_t minimum, int32_t maximum) {
  return *value = Clamp(*value, minimum, maximum);
}

int16_t ClampShort(int16_t* value, int32_t minimum, int32_t maximum) {
  // The limits are applied in 32 bits and the result is narrowed afterwards, so a maximum beyond
  // the 16-bit range leaves the value alone.
  return *value = NarrowTo16(Clamp(*value, minimum, maximum));
}

int8_t ClampChar(int8_t* value, int32_t minimum, int32_t maximum) {
  return *value = NarrowTo8(Clamp(*value, minimum, maximum));
}

int16_t NarrowTo16(int32_t value) { return static_cast<int16_t>(WrapTo(value, 16)); }

int8_t NarrowTo8(int32_t value) { return static_cast<int8_t>(WrapTo(value, 8)); }
