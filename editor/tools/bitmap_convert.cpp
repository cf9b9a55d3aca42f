/*
 * Re-colours 8-bit bitmaps by giving every possible pixel number a new one and writing a new
 * 256-entry colour table. ConvertBitmapFile loads the whole input, builds a 256-entry map through
 * ConvertPixel, then assembles headers, table and mapped rows in memory before WriteReplacing puts
 * them on disk. ConvertPixel lets the transparent and line options decide first; other pixels go
 * to the nearest palette entry, which is then folded away from the reserved numbers. The functions
 * share no state, so options and palettes are passed in on each call.
 */
#include "editor/tools/bitmap_convert.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/file_util.h"

namespace {

constexpr int kTableBytes = 256 * 4;
// With the 14-byte and 40-byte BMP headers this is 14 + 40 + 1024 = 1078.
constexpr uint32_t kStandardPixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize + kTableBytes;

// Writes the low byte first whatever the machine's byte order: 1078 becomes 36 04 00 00 in
// hexadecimal.
void PutLe32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool WriteReplacing(const std::string& target, const std::vector<uint8_t>& bytes) {
  const std::string temp = ReplacingTempPath(target);
  std::FILE* fp = std::fopen(temp.c_str(), "wb");
  if (!fp) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
  // A short write does not return early: the result goes along with the open file and both paths,
  // so that the finishing step can decide about the replacement.
  return FinishReplacingWrite(fp, temp, target, ok);
}

}  // namespace

int FoldNearestIndex(int nearest) {
  // The tests ascend, so each needs only its upper bound: 207 is kept, while 208 falls through to
  // 16.
  if (nearest <= 0) return 52;
  if (nearest <= 15) return 16;
  if (nearest <= 207) return nearest;
  if (nearest <= 254) return 16;
  return 31;
}

int NearestPaletteIndex(const BmpColour* palette, const BmpColour& colour) {
  int best = 0;
  // The negative start value means that nothing has been measured yet, so entry 0 is taken
  // whatever its distance. Real distances reach at most 3 * 255 * 255 = 195075, which fits an int.
  int bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    int dr = palette[i].red - colour.red;
    int dg = palette[i].green - colour.green;
    int db = palette[i].blue - colour.blue;
    int distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void BuildOutputPalette(const BmpColour* conversion, const BmpColour* current,
                        BmpColour* out) {
  for (int i = 0; i < 256; ++i) {
    // FoldNearestIndex never yields a number in these two ranges, so nearest-colour pixels do not
    // depend on them; a line colour chosen by the user still can.
    bool fromCurrent = (i >= 10 && i <= 15) || (i >= 208 && i <= 239);
    out[i] = fromCurrent ? current[i] : conversion[i];
  }
}

int ConvertPixel(int p, const BmpColour* inputTable, const BmpColour* conversion,
                 const BmpConvertOptions& options) {
  // Tested first, so a number given as both transparent and line colour becomes 0. Returning here
  // also skips the fold, which would turn 0 into 52.
  if (options.useTransparent && p == options.transparent) return 0;
  // The chosen number is used without folding, so it may be a reserved entry; the mask keeps it
  // within the 256-entry table.
  if (options.replaceLine && p == options.lineIn) return options.lineOut & 0xff;
  return FoldNearestIndex(NearestPaletteIndex(conversion, inputTable[p & 0xff]));
}

bool BmpConvertOutputPath(const BmpConvertOptions& options, const std::string& input,
                          std::string* output) {
  if (options.sameAsInput) {
    *output = input;
    return true;
  }
  if (options.folder.empty()) return false;
  std::string name = input;
  StripPathStr(name);
  std::string path = options.folder;
  AddFinalSeparator(path);
  *output = path + name;
  return true;
}

bool IsDroppedBitmapName(const char* path) { return HasExtension(path, "bmp"); }

BmpConvertResult ConvertBitmapFile(const char* output, const char* input,
                                   const BmpColour* conversion, const BmpColour* current,
                                   const BmpConvertOptions& options) {
  BmpImage image;
  BmpError error = LoadBmpImage(input, &image);
  if (error != BmpError::kNone) return BmpConvertResult::kCannotLoad;
  const BmpInfo& info = image.info;
  if (info.bitCount != 8 || info.colourCount > 256) return BmpConvertResult::kNot256;

  BmpColour inputTable[256] = {};
  for (int i = 0; i < info.colourCount; ++i) inputTable[i] = image.Colour(i);
  int map[256];
  // The palette search runs once per pixel number instead of once per pixel, so its cost does not
  // grow with the picture.
  for (int p = 0; p < 256; ++p) map[p] = ConvertPixel(p, inputTable, conversion, options);

  // The cast comes before the multiplication so that the product is formed in 64 bits.
  uint64_t pixelBytes = static_cast<uint64_t>(info.rowStride) * info.height;
  std::vector<uint8_t> out;
  out.reserve(kStandardPixelOffset + pixelBytes);
  out.insert(out.end(), image.bytes.begin(),
             image.bytes.begin() + kBmpFileHeaderSize + kBmpInfoHeaderSize);
  // A file whose colour table or pixels lie elsewhere than straight after the two headers
  // is written in that plain layout, with the header fields that describe it.
  bool plain = info.colourTableOffset == kBmpFileHeaderSize + kBmpInfoHeaderSize &&
               info.colourCount == 256 && info.pixelOffset == kStandardPixelOffset;
  if (!plain) {
    // These offsets are the file size, the pixel offset and the info header size. A 16 by 16
    // picture has 256 pixel bytes and so a file size of 1078 + 256 = 1334.
    PutLe32(&out[2], static_cast<uint32_t>(kStandardPixelOffset + pixelBytes));
    PutLe32(&out[10], kStandardPixelOffset);
    PutLe32(&out[14], kBmpInfoHeaderSize);
    PutLe32(&out[46], 0);  // colours used: all 256
    PutLe32(&out[50], 0);  // colours important: all
  }
  BmpColour table[256];
  BuildOutputPalette(conversion, current, table);
  for (const BmpColour& c : table) {
    out.push_back(c.blue);
    out.push_back(c.green);
    out.push_back(c.red);
    out.push_back(c.reserved);
  }
  for (int row = 0; row < info.height; ++row) {
    const uint8_t* src = image.Row(row);
    // Taken before the row is appended, so that out[start + x] addresses this row. A row 5 pixels
    // wide has a stride of 8: bytes 0 to 4 are mapped and 5 to 7 are copied.
    size_t start = out.size();
    out.insert(out.end(), src, src + info.rowStride);
    // Only the picture's pixels change; a row's padding bytes stay as they were.
    for (int x = 0; x < info.width; ++x) out[start + x] = static_cast<uint8_t>(map[src[x]]);
  }
  if (!WriteReplacing(output, out)) return BmpConvertResult::kCannotWrite;
  return BmpConvertResult::kOk;
}
