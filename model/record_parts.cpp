// Body pieces shared by blocks, characters and items.
#include "model/record_parts.h"

#include <algorithm>

// Moves two-byte values and counted flag vectors between memory and a cDataFile, reporting failure
// through the bool result, and adapts older graphic numbers and flag vectors in place.
bool ReadInt16(cDataFile* fp, int16_t* value) { return fp->Read(value, 2); }

bool WriteInt16(cDataFile* fp, int16_t value) { return fp->Write(&value, 2); }

bool LoadInheritFlags(cVector<int8_t>& flags, cDataFile* fp) {
  int32_t n = 0;
  if (!fp->ReadCount(&n)) return false;
  if (n == 0) return true;
  if (!fp->CanHold(static_cast<uint64_t>(n), 1)) {
    fp->Fail();
    return false;
  }
  flags.resize(static_cast<size_t>(n));
  return fp->Read(flags.data(), flags.size());
}

bool SaveInheritFlags(const cVector<int8_t>& flags, cDataFile* fp) {
  if (!fp->WriteUInt32(static_cast<uint32_t>(flags.size()))) return false;
  return flags.empty() || fp->Write(flags.data(), flags.size());
}

void UpgradeShotGraphic(int8_t graphicKind, int16_t* graphic) {
  // For kind 3, graphic 5 becomes 6, while 118 and 119 both end at 119.
  if (graphicKind == 3) *graphic = static_cast<int16_t>(std::min(*graphic + 1, 119));
}

void InsertInheritFlag(cVector<int8_t>& flags, int count, int at) {
  flags.resize(static_cast<size_t>(count), 0);
  // Runs from the top down so that no flag is overwritten before it is copied: with count 4 and at
  // 1, a b c d becomes a 1 b c.
  for (int i = count - 1; i > at; --i) flags[i] = flags[i - 1];
  flags[at] = 1;
}
