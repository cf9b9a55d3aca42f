// Fuzz target helpers (no gtest): the corpus folder a run names and the seed files put in it.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/byte_file.h"

// The corpus folder named on the fuzzer's command line (its last argument that is not an
// option), or "" when the run names none.
inline std::string CorpusFolder(int argc, char** argv) {
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') dir = argv[i];
  }
  return dir;
}

// The path of seed `n` in a corpus folder: "<dir>/seed<n><extension>".
inline std::string SeedPath(const std::string& dir, int n, const char* extension = "") {
  return dir + "/seed" + std::to_string(n) + extension;
}

// A seed for a target whose first input byte picks the reader: that byte, then the whole
// file at `path` as the program's own writer left it.
inline Bytes SelectorSeed(uint8_t selector, const std::string& path) {
  Bytes seed(1, selector);
  const Bytes file = ReadFileBytes(path);
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}
