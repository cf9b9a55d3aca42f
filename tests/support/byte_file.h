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
