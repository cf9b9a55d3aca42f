// BMP files: reading a file's bytes and checking its headers before any pixel is touched.
//
// Every loader of bitmap files goes through ParseBmpHeader, so a damaged or hostile file is
// refused here: compressed files, sizes that are not positive or are absurd, colour tables
// larger than the depth allows, and headers, colour tables or pixel rows that would reach
// past the end of the file. No Windows header: this builds natively and is fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kBmpFileHeaderSize = 14;
constexpr int kBmpInfoHeaderSize = 40;
// Largest width or height accepted; also the limit of a GDI surface side.
constexpr int kBmpMaxSide = 32767;
// Largest file read into memory.
constexpr uint32_t kBmpMaxFileBytes = 256u * 1024 * 1024;

// One colour table entry, in file order (the layout of a Windows RGBQUAD).
struct BmpColour {
  uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

enum class BmpError {
  kNone,
  kCannotOpen,      // the file cannot be opened or read
  kTooLarge,        // the file is larger than kBmpMaxFileBytes
  kOutOfMemory,     // no memory to hold the file
  kTooShort,        // the file ends inside the headers
  kNotBmp,          // no "BM" signature
  kBadHeader,       // unknown header size, planes not 1, a bit count BMP does not have,
                    // or pixel data that starts inside the headers or colour table
  kCompressed,      // run-length or other compressed pixels
  kBadSize,         // width or height not positive, or beyond kBmpMaxSide
  kBadColourTable,  // more entries than 256 or than the bit count can index
  kPixelsOutside,   // the pixel rows reach past the end of the file
};

// What the headers say, once checked.
struct BmpInfo {
  int width = 0;
  int height = 0;               // rows are stored bottom-up
  int bitCount = 0;             // 1, 4, 8, 16, 24 or 32
  int colourCount = 0;          // entries of the colour table (0 for none)
  uint32_t colourTableOffset = 0;
  uint32_t pixelOffset = 0;     // the file header's offset of the pixel data
  uint32_t rowStride = 0;       // bytes of one stored row, padded to 4 bytes
};

// Checks the headers of a whole BMP file held in memory. On kNone fills `info`: then the
// colour table and every pixel row lie inside `size` bytes. On an error `info` is unspecified.
BmpError ParseBmpHeader(const uint8_t* data, size_t size, BmpInfo* info);

// A short English description of an error, for trace lines.
const char* BmpErrorText(BmpError error);

// A checked BMP file in memory.
struct BmpImage {
  std::vector<uint8_t> bytes;
  BmpInfo info;

  // Stored row `fileRow` (0 is the first row in the file, the bottom of the picture).
  const uint8_t* Row(int fileRow) const {
    return bytes.data() + info.pixelOffset + static_cast<size_t>(info.rowStride) * fileRow;
  }
  // Colour table entry `i` (0 <= i < info.colourCount).
  BmpColour Colour(int i) const;
};

// Reads a whole file (opened in binary mode; the path is code page 932) and checks it.
[[nodiscard]] BmpError LoadBmpImage(const char* path, BmpImage* image);

// Reads the colour table of a BMP file into `dest` (room for 256 entries): the header's
// used-colour count of entries, or 2, 16 or 256 for 1, 4 or 8 bits when that count is 0,
// none for other depths; entries past those read keep their values. A relative path is
// made absolute first. False when the path cannot be made absolute or the file cannot be
// read or is refused by ParseBmpHeader.
[[nodiscard]] bool ReadBmpColourTable(BmpColour* dest, const char* path);
