// A bitmap load record from its fields in one call, for the tests that load pictures through
// cDib::LoadBmp.
#pragma once

#include <cstring>

#include "foundation/win32/dib.h"

inline DibLoadRecord DibRecord(const char* path, int bitCount, bool withMask, int cellWidth,
                               int cellHeight, int divisor, int widthMultiple,
                               int heightMultiple) {
  DibLoadRecord record;
  std::strncpy(record.path, path, sizeof record.path - 1);
  record.bitCount = bitCount;
  record.withMask = withMask ? 1 : 0;
  record.cellWidth = cellWidth;
  record.cellHeight = cellHeight;
  record.divisor = divisor;
  record.widthMultiple = widthMultiple;
  record.heightMultiple = heightMultiple;
  return record;
}
