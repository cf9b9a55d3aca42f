// Body pieces shared by blocks, characters and items: 16-bit cell positions, the
// inheritance flags, and the shot-graphic renumbering of older files.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/serial_record.h"

[[nodiscard]] bool ReadInt16(cDataFile* fp, int16_t* value);
[[nodiscard]] bool WriteInt16(cDataFile* fp, int16_t value);

// The flags: int32 n, then n bytes. A count of 0 leaves the flags as they were; a negative
// count or one the file cannot hold fails the load.
[[nodiscard]] bool LoadInheritFlags(cVector<int8_t>& flags, cDataFile* fp);
[[nodiscard]] bool SaveInheritFlags(const cVector<int8_t>& flags, cDataFile* fp);

// Files before 219 numbered the shot graphics from 0: graphic kind 3 moves up by one, to at
// most 119.
void UpgradeShotGraphic(int8_t graphicKind, int16_t* graphic);

// Makes room for a group added in a later version: the flags get `count` entries (new ones
// 0), those from `at` on move one place up (the last is lost), and flag `at` is set so that
// the new settings come from the linked entry.
void InsertInheritFlag(cVector<int8_t>& flags, int count, int at);

// A reference `index` into a list of `count` entries, compared as unsigned so that a
// negative index is out of range too.
inline bool IndexBelow(int index, size_t count) {
  return static_cast<uint32_t>(index) < count;
}
