// Writes small BMP files for tests.
#include "support/bmp_writer.h"

#include <gtest/gtest.h>

#include <cstdio>

// Builds a BMP image in memory and writes byte vectors to disk. MakeBmp allocates the full size
// first, then fills the headers, colour table and pixel rows in place. The little-endian writers
// never grow the vector, so the bytes at the given offset must already exist.
void PutLe32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutLe16(std::vector<uint8_t>* bytes, size_t offset, uint16_t value) {
  (*bytes)[offset] = static_cast<uint8_t>(value);
  (*bytes)[offset + 1] = static_cast<uint8_t>(value >> 8);
}

std::vector<uint8_t> MakeBmp(const BmpFixture& f) {
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 *
  // 4 = 16 bytes, 15 of them data.
  const size_t stride = (static_cast<size_t>(f.width) * f.bitCount + 31) / 32 * 4;
  const size_t tableBytes = 4 * f.colours.size();
  const size_t pixelOffset = 14 + 40 + tableBytes;
  // The zero fill supplies the row padding and the header fields not set below, compression among
  // them (0 is uncompressed), and lets small pixels be merged with OR.
  std::vector<uint8_t> out(pixelOffset + stride * f.height, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLe32(&out, 2, static_cast<uint32_t>(out.size()));
  PutLe32(&out, kBmpFieldPixelOffset, static_cast<uint32_t>(pixelOffset));
  PutLe32(&out, kBmpFieldHeaderSize, 40);
  PutLe32(&out, kBmpFieldWidth, static_cast<uint32_t>(f.width));
  PutLe32(&out, kBmpFieldHeight, static_cast<uint32_t>(f.height));
  PutLe16(&out, kBmpFieldPlanes, 1);
  PutLe16(&out, kBmpFieldBitCount, static_cast<uint16_t>(f.bitCount));
  PutLe32(&out, 34, static_cast<uint32_t>(stride * f.height));
  PutLe32(&out, kBmpFieldColoursUsed, static_cast<uint32_t>(f.colours.size()));
  for (size_t i = 0; i < f.colours.size(); ++i) {
    PutLe32(&out, 54 + 4 * i, f.colours[i] & 0xFFFFFFu);
  }
  for (int y = 0; y < f.height; ++y) {
    // The top row is stored last: with height 3, y = 0 lands in stored row 2.
    uint8_t* row = out.data() + pixelOffset + stride * (f.height - 1 - y);
    for (int x = 0; x < f.width; ++x) {
      const uint32_t v = f.pixel(x, y);
      switch (f.bitCount) {
        case 1: case 4: {
          const int perByte = 8 / f.bitCount;
          // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
          // 0.
          const int shift = 8 - f.bitCount * (x % perByte + 1);
          row[x / perByte] |= static_cast<uint8_t>((v & ((1u << f.bitCount) - 1)) << shift);
          break;
        }
        case 8: row[x] = static_cast<uint8_t>(v); break;
        case 16: row[2 * x] = static_cast<uint8_t>(v); row[2 * x + 1] = static_cast<uint8_t>(v >> 8); break;
        case 24: case 32: {
          uint8_t* p = row + x * (f.bitCount / 8);
          p[0] = static_cast<uint8_t>(v);
          p[1] = static_cast<uint8_t>(v >> 8);
          p[2] = static_cast<uint8_t>(v >> 16);
          if (f.bitCount == 32) p[3] = static_cast<uint8_t>(v >> 24);
          break;
        }
      }
    }
  }
  return out;
}

void WriteTestFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // A failed ASSERT returns from this function at once, so fwrite never gets a null file.
  ASSERT_NE(file, nullptr) << path;
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
}
