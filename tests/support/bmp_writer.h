// Writes small BMP files for tests: any size and depth, with a chosen colour table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct BmpFixture {
  int width = 1;
  int height = 1;       // written bottom-up, as BMP files store rows
  int bitCount = 8;     // 1, 4, 8, 16, 24 or 32
  // Colour table entries as 0x00RRGGBB; written as blue, green, red, 0.
  std::vector<uint32_t> colours;
  // Pixel at column x, row y counted from the top of the picture: a palette index for 1 to
  // 8 bits, a 16-bit value, or 0xAARRGGBB (the top byte only at 32 bits).
  std::function<uint32_t(int x, int y)> pixel = [](int, int) { return 0u; };
};

// The whole file: file header, 40-byte information header, colour table, padded rows.
std::vector<uint8_t> MakeBmp(const BmpFixture& fixture);

// Byte offsets of header fields, for tests that damage a file.
enum BmpField : size_t {
  kBmpFieldPixelOffset = 10,
  kBmpFieldHeaderSize = 14,
  kBmpFieldWidth = 18,
  kBmpFieldHeight = 22,
  kBmpFieldPlanes = 26,
  kBmpFieldBitCount = 28,
  kBmpFieldCompression = 30,
  kBmpFieldColoursUsed = 46,
};
void PutLe32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value);
void PutLe16(std::vector<uint8_t>* bytes, size_t offset, uint16_t value);

// Writes bytes to a file (binary); fails the current test when it cannot.
void WriteTestFile(const std::string& path, const std::vector<uint8_t>& bytes);
