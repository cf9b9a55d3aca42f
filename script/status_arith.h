// The arithmetic and comparisons shared by the status operation, the status condition and
// every other script feature that changes or compares a status value.
#pragma once

#include <cstdint>

// Operators of the status operation, by their stored code.
enum StatusOp {
  kStatusSet = 0,      // "＝"
  kStatusAdd = 1,      // "＋"
  kStatusSub = 2,      // "－"
  kStatusMul = 3,      // "×"
  kStatusDiv = 4,      // "÷"
  kStatusRem = 5,      // "÷ X の余り"
  kStatusPercent = 6,  // "X ％"
};

// Comparisons of the status condition, by their stored code.
enum StatusCompare {
  kCompareEqual = 0,        // "である"
  kCompareNotEqual = 1,     // "でない"
  kCompareAtLeast = 2,      // "以上"
  kCompareAtMost = 3,       // "以下"
  kCompareGreater = 4,      // "より上"
  kCompareLess = 5,         // "より下"
  kCompareMultiple = 6,     // "の倍数である"
  kCompareNotMultiple = 7,  // "の倍数でない"
};

// Changes a 4-, 2- or 1-byte signed status in place by `op` with `operand` (both in the
// status's width), then limits it to minimum .. maximum. Returns the value before that limit.
// Add, subtract and multiply wrap in the width; a multiplication whose wrapped product has
// the wrong sign gives the maximum (operands of one sign) or the minimum (of two signs).
// Division and remainder by 0 leave the value as it was; the smallest value divided by -1
// wraps back to itself and its remainder is 0. An unknown operator changes nothing.
int32_t ApplyStatusOp32(int32_t* value, int32_t operand, int op, int32_t minimum,
                        int32_t maximum);
int16_t ApplyStatusOp16(int16_t* value, int16_t operand, int op, int32_t minimum,
                        int32_t maximum);
int8_t ApplyStatusOp8(int8_t* value, int8_t operand, int op, int32_t minimum, int32_t maximum);

// Compares left with right by a StatusCompare code; an unknown code is false. "A multiple
// of 0" is true for every value and "not a multiple of 0" false. The 16- and 8-bit forms
// narrow both sides to their width first.
bool CompareStatus32(int32_t left, int32_t right, int comparison);
bool CompareStatus16(int32_t left, int32_t right, int comparison);
bool CompareStatus8(int32_t left, int32_t right, int comparison);

// base x percent / 100, the product wrapping in 32 bits, rounded half away from zero. The
// 16- and 8-bit forms narrow the base first; their callers narrow the result.
int32_t PercentOf32(int32_t base, int32_t percent);
int32_t PercentOf16(int32_t base, int32_t percent);
int32_t PercentOf8(int32_t base, int32_t percent);

// Limit a value in place to minimum .. maximum and return it.
int32_t ClampInt(int32_t* value, int32_t minimum, int32_t maximum);
int16_t ClampShort(int16_t* value, int32_t minimum, int32_t maximum);
int8_t ClampChar(int8_t* value, int32_t minimum, int32_t maximum);

// Two's-complement narrowing, as a store into a shorter signed field does.
int16_t NarrowTo16(int32_t value);
int8_t NarrowTo8(int32_t value);
