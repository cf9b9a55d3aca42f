// Check of word tables in the tests: choice count, first and last word, closing empty entry.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "model/word_table.h"

// One word table under test, named for the failure trace.
struct WordTableCase {
  const char* name;
  const char* const* table;
  int count;
  const char* first;
  const char* last;
};

// A case for table `t` (a named array) with its expected first and last words.
#define ML_WORD_TABLE(t, first, last) WordTableCase{#t, t, WordCount(t), first, last}

// Expects case i to hold counts[i] choices, its first and last words, and "" after them.
template <size_t N>
void ExpectWordTables(const WordTableCase (&cases)[N], const int (&counts)[N]) {
  for (size_t i = 0; i < N; ++i) {
    const WordTableCase& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.count, counts[i]);
    EXPECT_STREQ(c.table[0], c.first);
    EXPECT_STREQ(c.table[c.count - 1], c.last);
    EXPECT_STREQ(c.table[c.count], "");  // the closing empty entry
  }
}
