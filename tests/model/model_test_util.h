// Helpers of the model tests: raw file bytes, data versions set back, older saves loaded again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "foundation/serial_record.h"
#include "foundation/version.h"
#include "tests/model/record_bytes.h"
#include "tests/support/byte_file.h"

inline int32_t Int32At(const std::string& bytes, size_t offset) {
  int32_t value = 0;
  if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

inline std::string Int32Bytes(int32_t value) {
  return std::string(reinterpret_cast<const char*>(&value), 4);
}

// Saves `record` as the program of `version` did, then loads it with the current program.
template <class T>
T SaveAtThenLoad(int version, T record, const char* path) {
  {
    cDataVersionScope scope(version);
    EXPECT_EQ(record.SaveFile(path), 1);
  }
  T loaded;
  EXPECT_EQ(loaded.LoadFile(path), 1);
  return loaded;
}
