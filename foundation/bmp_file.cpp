// BMP files: reading a file's bytes and checking its headers before any pixel is touched.
#include "foundation/bmp_file.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/file_util.h"
#include "foundation/platform.h"

namespace {

// Little-endian fields; the caller has checked that the bytes are there.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;

// Information headers of every Windows version share the first 40 bytes.
bool KnownInfoHeaderSize(uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

// The result is reset first and filled only after the last check, so an error leaves it at its
// defaults. The order of checks matters: each size test comes before the reads that depend on it.
BmpError ParseBmpHeader(const uint8_t* data, size_t size, BmpInfo* info) {
  *info = BmpInfo();
  if (size < static_cast<size_t>(kBmpFileHeaderSize + kBmpInfoHeaderSize)) {
    return BmpError::kTooShort;
  }
  if (data[0] != 'B' || data[1] != 'M') return BmpError::kNotBmp;
  const uint32_t pixelOffset = Get32(data + 10);
  const uint8_t* h = data + kBmpFileHeaderSize;
  const uint32_t headerSize = Get32(h);
  if (!KnownInfoHeaderSize(headerSize)) return BmpError::kBadHeader;
  // The first test covered only the short header; a longer one must also lie wholly inside the
  // file before its masks are read.
  if (size < kBmpFileHeaderSize + static_cast<size_t>(headerSize)) return BmpError::kTooShort;

  const int32_t width = static_cast<int32_t>(Get32(h + 4));
  const int32_t height = static_cast<int32_t>(Get32(h + 8));
  const uint16_t planes = Get16(h + 12);
  const uint16_t bitCount = Get16(h + 14);
  const uint32_t compression = Get32(h + 16);
  const uint32_t coloursUsed = Get32(h + 32);

  if (planes != 1) return BmpError::kBadHeader;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32) {
    return BmpError::kBadHeader;
  }
  // Rows stored top-down (a negative height) count as a non-positive size.
  if (width <= 0 || height <= 0 || width > kBmpMaxSide || height > kBmpMaxSide) {
    return BmpError::kBadSize;
  }

  // Bit fields are accepted only where they describe the plain 32-bit layout (blue in the
  // low byte), which some painting programs write; anything else is a packing we don't read.
  uint64_t tableOffset = kBmpFileHeaderSize + static_cast<uint64_t>(headerSize);
  if (compression == kCompressionBitFields && bitCount == 32) {
    // The masks sit at the same place in both cases: right after a 40-byte header, or inside a
    // longer one, where the size check above already covers them.
    const uint8_t* masks = h + kBmpInfoHeaderSize;
    if (headerSize == 40) {
      tableOffset += 12;  // the three masks follow the short header
      if (size < tableOffset) return BmpError::kTooShort;
    }
    if (Get32(masks) != 0x00FF0000u || Get32(masks + 4) != 0x0000FF00u ||
        Get32(masks + 8) != 0x000000FFu) {
      return BmpError::kCompressed;
    }
  } else if (compression != kCompressionNone) {
    return BmpError::kCompressed;
  }

  // A 4-bit image can index 16 colours. Above 8 bits pixels need no table, but a file may still
  // carry one of up to 256 entries.
  const uint32_t indexable = bitCount <= 8 ? 1u << bitCount : 256u;
  if (coloursUsed > indexable) return BmpError::kBadColourTable;
  // A stored count of 0 means the full table up to 8 bits, so 256 entries at 8 bits, and no table
  // above that.
  const uint32_t colourCount = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? indexable : 0);
  const uint64_t tableEnd = tableOffset + 4ull * colourCount;
  if (tableEnd > size) return BmpError::kBadColourTable;
  // A gap between table and pixels is accepted, an overlap is not.
  if (pixelOffset < tableEnd) return BmpError::kBadHeader;

  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is 3,
  // so the stride is 12 bytes.
  const uint64_t rowStride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  // The sum is made in 64 bits so that a large offset cannot wrap round and pass. The padding of
  // the last row must be in the file too.
  if (static_cast<uint64_t>(pixelOffset) + rowStride * static_cast<uint64_t>(height) > size) {
    return BmpError::kPixelsOutside;
  }

  info->width = width;
  info->height = height;
  info->bitCount = bitCount;
  info->colourCount = static_cast<int>(colourCount);
  info->colourTableOffset = static_cast<uint32_t>(tableOffset);
  info->pixelOffset = pixelOffset;
  info->rowStride = static_cast<uint32_t>(rowStride);
  return BmpError::kNone;
}

const char* BmpErrorText(BmpError error) {
  switch (error) {
    case BmpError::kNone: return "no error";
    case BmpError::kCannotOpen: return "cannot be read";
    case BmpError::kTooLarge: return "file too large";
    case BmpError::kOutOfMemory: return "out of memory";
    case BmpError::kTooShort: return "file ends inside the headers";
    case BmpError::kNotBmp: return "not a BMP file";
    case BmpError::kBadHeader: return "bad header";
    case BmpError::kCompressed: return "compressed pixels";
    case BmpError::kBadSize: return "bad image size";
    case BmpError::kBadColourTable: return "bad colour table";
    case BmpError::kPixelsOutside: return "pixel rows past the end of the file";
  }
  return "unknown error";
}

// The index is not checked: it must be from 0 to below info.colourCount, the range ParseBmpHeader
// found to lie inside the bytes. Entries are stored blue first.
BmpColour BmpImage::Colour(int i) const {
  const uint8_t* p = bytes.data() + info.colourTableOffset + 4 * static_cast<size_t>(i);
  BmpColour c;
  c.blue = p[0];
  c.green = p[1];
  c.red = p[2];
  c.reserved = p[3];
  return c;
}

// After a successful open every path runs on to the one fclose, and any error then empties the
// image, so a caller never sees bytes without a valid header.
BmpError LoadBmpImage(const char* path, BmpImage* image) {
  image->bytes.clear();
  image->info = BmpInfo();
  std::FILE* f = plat::OpenFileForRead(path);
  if (!f) return BmpError::kCannotOpen;
  BmpError result = BmpError::kNone;
  // Stays -1 when the seek fails, so a failed seek and a failed ftell are caught by the same test.
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    result = BmpError::kCannotOpen;
  } else if (static_cast<unsigned long>(length) > kBmpMaxFileBytes) {
    // Checked before the buffer is sized, so an oversized file costs no allocation.
    result = BmpError::kTooLarge;
  } else {
    try {
      image->bytes.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
      result = BmpError::kOutOfMemory;
    }
    // An empty file skips the read and is reported as too short by ParseBmpHeader, which tests the
    // size before touching the data.
    if (result == BmpError::kNone && length > 0 &&
        std::fread(image->bytes.data(), 1, image->bytes.size(), f) != image->bytes.size()) {
      result = BmpError::kCannotOpen;
    }
  }
  std::fclose(f);
  if (result == BmpError::kNone) {
    result = ParseBmpHeader(image->bytes.data(), image->bytes.size(), &image->info);
  }
  if (result != BmpError::kNone) {
    image->bytes.clear();
    image->info = BmpInfo();
  }
  return result;
}

// The caller must provide room for the file's colour count, at most 256 entries. Nothing is
// written on failure, and entries past the count keep their old values.
bool ReadBmpColourTable(BmpColour* dest, const char* path) {
  char absolute[260];
  const size_t length = std::strlen(path);
  // The path is copied because MakeAbsolutePath rewrites its buffer in place; one of 260
  // characters or more would leave no room for the terminator.
  if (length >= sizeof absolute) return false;
  std::memcpy(absolute, path, length + 1);
  if (!MakeAbsolutePath(absolute)) return false;
  BmpImage image;
  if (LoadBmpImage(absolute, &image) != BmpError::kNone) return false;
  for (int i = 0; i < image.info.colourCount; ++i) dest[i] = image.Colour(i);
  return true;
}
