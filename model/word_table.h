// Bounded access to the fixed word tables: static text arrays closed by one empty entry.
#pragma once

#include <cstddef>

// A word table is `const char* const name[N]` whose last entry is "" (a combo-box fill
// stops there); a stored code n picks entry n. Codes come from files that may be damaged
// or hand-made, so every lookup goes through these helpers and never indexes directly.

// Number of choices: the entries before the closing empty one.
template <size_t N>
constexpr int WordCount(const char* const (&)[N]) {
  static_assert(N >= 1, "a word table holds at least its closing empty entry");
  return static_cast<int>(N) - 1;
}

// The word of code n, or "" when n is not one of the table's choices.
template <size_t N>
const char* WordAt(const char* const (&table)[N], int n) {
  return (n >= 0 && n < static_cast<int>(N) - 1) ? table[n] : "";
}

// The same for a table known only by its pointer and choice count.
inline const char* WordAt(const char* const* table, int count, int n) {
  return (table != nullptr && n >= 0 && n < count) ? table[n] : "";
}
