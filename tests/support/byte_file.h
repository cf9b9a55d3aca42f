// Test helpers: building little-endian byte images and reading and writing whole files.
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

inline bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline bool FileExists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}
