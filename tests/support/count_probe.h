// Test helper: where a count lies in a project file, found through the program's own writer.
#pragma once

#include <cstdio>
#include <string>

#include "tests/support/byte_file.h"

// Loads the record file `path` into an R, saves it back in place, saves it again with
// `grow` (one element more in the counted part) beside it and gives the offset of that count:
// the first byte at which the two differ. 0 when a step fails.
template <class R, class Grow>
size_t CountOffsetIn(const char* path, Grow grow) {
  static const char kProbe[] = "count_probe.bin";
  R record;
  if (record.LoadFile(path) != 1 || record.SaveFile(path) != 1) return 0;
  const Bytes whole = ReadFileBytes(path);
  if (!grow(record) || record.SaveFile(kProbe) != 1) return 0;
  const Bytes longer = ReadFileBytes(kProbe);
  std::remove(kProbe);
  const size_t at = FirstDifference(whole, longer);
  return at + 4 <= whole.size() ? at : 0;
}
