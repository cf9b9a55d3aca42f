// Word tables of character variables, flow variables, operators, comparisons and outcomes,
// and the arithmetic and tests that the operator and comparison codes stand for.
#pragma once

#include <cstdint>

#include "model/word_table.h"

// Each table ends with one empty entry; the stored code is the index. Read them through
// WordAt/WordCount (model/word_table.h).
extern const char* const CharaVarNames[9];   // "1 キャラ変数-1" .. "8 キャラ変数-8"
extern const char* const FlowVarNames[3];    // "1 フロー変数A", "2 フロー変数B"
extern const char* const OperatorWords[8];   // "＝" .. "X ％"
extern const char* const CompareWords[9];    // "である" .. "の倍数でない"
extern const char* const OutcomeWords[3];    // "なら", "でないなら"

// Operator codes (OperatorWords).
enum : int {
  kOpSet = 0, kOpAdd = 1, kOpSub = 2, kOpMul = 3, kOpDiv = 4, kOpMod = 5, kOpPercent = 6,
};
// Comparison codes (CompareWords).
enum : int {
  kCmpEqual = 0, kCmpNotEqual = 1, kCmpAtLeast = 2, kCmpAtMost = 3, kCmpAbove = 4,
  kCmpBelow = 5, kCmpMultiple = 6, kCmpNotMultiple = 7,
};

// The new value of a target whose value is v after applying operator `code` with operand
// x, clamped to [min, max]. Division and remainder by 0 keep v; "×" works in 32-bit
// arithmetic and turns a product whose sign came out wrong into max (same signs) or min
// (different signs); "X ％" rounds v × x × 0.01 to the nearest integer, halves away from
// zero. An unknown code keeps v (then clamps).
int32_t ApplyOperator(int code, int32_t v, int32_t x, int32_t min, int32_t max);

// Whether tested value v stands in comparison `code` to the condition's number a. An
// unknown code never holds.
bool CompareHolds(int code, int32_t v, int32_t a);
