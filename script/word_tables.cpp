// Word tables of variables, operators and comparisons, and what the codes compute.
#include "script/word_tables.h"

#include <cmath>
#include <cstdlib>

const char* const CharaVarNames[9] = {
    "1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3", "4 キャラ変数-4",
    "5 キャラ変数-5", "6 キャラ変数-6", "7 キャラ変数-7", "8 キャラ変数-8", "",
};

const char* const FlowVarNames[3] = {"1 フロー変数A", "2 フロー変数B", ""};

const char* const OperatorWords[8] = {"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％", ""};

const char* const CompareWords[9] = {
    "である", "でない", "以上", "以下", "より上", "より下", "の倍数である", "の倍数でない", "",
};

const char* const OutcomeWords[3] = {"なら", "でないなら", ""};

namespace {

// The product in 32-bit two's-complement arithmetic (wrapping, as the stored values are).
int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t Clamp(int64_t v, int32_t min, int32_t max) {
  if (v < min) return min;
  if (v > max) return max;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t ApplyOperator(int code, int32_t v, int32_t x, int32_t min, int32_t max) {
  int64_t r = v;
  switch (code) {
    case kOpSet: r = x; break;
    case kOpAdd: r = int64_t{v} + x; break;
    case kOpSub: r = int64_t{v} - x; break;
    case kOpMul: {
      int32_t p = WrapMul(v, x);
      bool same = (v < 0) == (x < 0);
      if (same && p < 0) r = max;
      else if (!same && p > 0) r = min;
      else r = p;
      break;
    }
    case kOpDiv:
      if (x != 0) r = int64_t{v} / x;  // 64-bit: INT32_MIN / -1 does not trap
      break;
    case kOpMod:
      if (x != 0) r = int64_t{v} % x;
      break;
    case kOpPercent: {
      double p = static_cast<double>(WrapMul(v, x)) * 0.01;
      r = static_cast<int64_t>(p < 0 ? -std::floor(-p + 0.5) : std::floor(p + 0.5));
      break;
    }
    default: break;
  }
  return Clamp(r, min, max);
}

bool CompareHolds(int code, int32_t v, int32_t a) {
  switch (code) {
    case kCmpEqual: return v == a;
    case kCmpNotEqual: return v != a;
    case kCmpAtLeast: return v >= a;
    case kCmpAtMost: return v <= a;
    case kCmpAbove: return v > a;
    case kCmpBelow: return v < a;
    case kCmpMultiple: return a == 0 || std::llabs(int64_t{v}) % a == 0;
    case kCmpNotMultiple: return a != 0 && std::llabs(int64_t{v}) % a != 0;
    default: return false;
  }
}
