// Test and fuzz helpers (no gtest): little-endian byte images; whole files read and written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// Builds a byte image field by field, little-endian.
class cByteWriter {
 public:
  cByteWriter& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  cByteWriter& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  cByteWriter& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  cByteWriter& F64(double v) {
    unsigned char raw[8];
    std::memcpy(raw, &v, 8);
    bytes_.insert(bytes_.end(), raw, raw + 8);
    return *this;
  }
  // A stored string: its length + 1 and, unless empty, the text and a 0 byte.
  cByteWriter& Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size() + 1));
    if (!s.empty()) {
      bytes_.insert(bytes_.end(), s.begin(), s.end());
      U8(0);
    }
    return *this;
  }
  cByteWriter& Raw(const Bytes& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// The whole file; empty when it cannot be read.
inline Bytes ReadFileBytes(const std::string& path) {
  Bytes out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  unsigned char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

// The whole file as a string of bytes; empty when it cannot be read.
inline std::string ReadFileString(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Writes exactly `size` bytes as the whole file; false when it could not be written in full.
inline bool WriteFileBytes(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

inline bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  return WriteFileBytes(path, bytes.data(), bytes.size());
}

inline bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  return WriteFileBytes(path, bytes.data(), bytes.size());
}

inline bool FileExists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// ---- Damaged data files ------------------------------------------------------------------

// The little-endian word at `at` (0 past the end).
inline uint32_t WordAt(const Bytes& bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

// Where a record body that starts at `at` ends, for a record whose fields are all 4 bytes
// wide: its field count and fields, its string count and strings.
inline size_t SkipBodyOfInts(const Bytes& bytes, size_t at) {
  at += 4 + 4 * size_t(WordAt(bytes, at));
  const uint32_t strings = WordAt(bytes, at);
  at += 4;
  for (uint32_t i = 0; i < strings; ++i) {
    const uint32_t length = WordAt(bytes, at);
    at += 4 + (length > 1 ? length : 0);
  }
  return at;
}

// Writes `count` over the field count at `at` of the data file `path`, or, when `count` is
// 0, one more than the count there: a field more than the record registers. False when the
// file is too short or cannot be written again.
inline bool DamageFieldCount(const std::string& path, size_t at, uint32_t count) {
  Bytes bytes = ReadFileBytes(path);
  if (bytes.size() < at + 4) return false;
  const uint32_t v = count ? count : WordAt(bytes, at) + 1;
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
  return WriteFileBytes(path, bytes);
}

// The first byte at which two images differ (the shorter one's size when it begins the
// other). Where `b` is `a` saved again with one element more in a counted part, the low byte
// of that count.
inline size_t FirstDifference(const Bytes& a, const Bytes& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// Sets the top byte of the count at `at` of the file `path` to 0xFF, as one damaged byte
// would: the count reads as negative. False when the file is too short or cannot be written.
inline bool MakeCountNegative(const std::string& path, size_t at) {
  Bytes bytes = ReadFileBytes(path);
  if (at == 0 || bytes.size() < at + 4) return false;
  bytes[at + 3] = 0xFF;
  return WriteFileBytes(path, bytes);
}

// The field count of the first chip of a world map file ("data\WorldMap.dat"): after the
// map's own body, the chip count. 0 when the map holds no chip.
inline size_t FirstWorldChipFieldCount(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  const size_t chips = SkipBodyOfInts(bytes, 4);
  return WordAt(bytes, chips) > 0 ? chips + 4 : 0;
}
