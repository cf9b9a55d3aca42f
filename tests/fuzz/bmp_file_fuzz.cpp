// Fuzzes the BMP header checks and, for accepted files, the copy of their pixels into a
// surface with scaling, cell mirroring and masks: nothing may read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/bmp_file.h"
#include "foundation/dib_pixels.h"
#include "tests/support/fuzz_seeds.h"

namespace {

void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A small well-formed file to start from; the last byte doubles as the load settings.
std::vector<uint8_t> SeedBmp(int width, int height, int bits, int colours, uint8_t knobs) {
  const uint32_t stride = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
  const uint32_t offset = 54 + 4 * colours;
  std::vector<uint8_t> b(offset + stride * height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(&b, 2, static_cast<uint32_t>(b.size()));
  Put32(&b, 10, offset);
  Put32(&b, 14, 40);
  Put32(&b, 18, width);
  Put32(&b, 22, height);
  b[26] = 1;
  b[28] = static_cast<uint8_t>(bits);
  Put32(&b, 46, colours);
  for (size_t i = offset; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 37);
  b.back() = knobs;
  return b;
}

}  // namespace

// Seeds an empty corpus folder with generated files, so that a short run already starts
// from accepted headers.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string dir = CorpusFolder(*argc, *argv);
  if (dir.empty()) return 0;
  const std::vector<uint8_t> seeds[] = {
      SeedBmp(5, 3, 8, 4, 0x00),   SeedBmp(8, 6, 8, 256, 0x45),
      SeedBmp(3, 2, 24, 0, 0x26),  SeedBmp(7, 5, 24, 0, 0xE9),
      SeedBmp(2, 2, 32, 0, 0x61),  SeedBmp(6, 4, 32, 0, 0x8E),
      SeedBmp(9, 3, 4, 16, 0x01),  SeedBmp(4, 4, 16, 0, 0x02),
  };
  int n = 0;
  for (const std::vector<uint8_t>& seed : seeds) {
    WriteFileBytes(SeedPath(dir, n++, ".bmp"), seed);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BmpImage image;
  // An exact-size copy, so that the sanitizer sees any read past the file's end.
  image.bytes.assign(data, data + size);
  if (ParseBmpHeader(image.bytes.data(), image.bytes.size(), &image.info) != BmpError::kNone) {
    return 0;
  }
  const int bits = image.info.bitCount;
  if (bits != 8 && bits != 24 && bits != 32) return 0;
  // Load settings come from the last byte, so the fuzzer explores them too.
  const uint8_t knobs = data[size - 1];
  const int divisor = knobs & 3;          // 0 counts as 1
  const int multiple = (knobs >> 2) & 7;  // 0: no rounding
  const int cell = (knobs >> 5) & 7;
  const BmpLoadPlan plan = PlanBmpLoad(image.info, divisor, multiple, multiple + 1, cell,
                                       cell & 1 ? 0 : cell + 1);
  if (plan.surfaceWidth <= 0 || plan.surfaceHeight <= 0) return 0;

  DibPixels pixels;
  pixels.width = plan.surfaceWidth;
  pixels.height = plan.surfaceHeight;
  pixels.bytesPerPixel = bits / 8;
  pixels.stride = DibStride(pixels.width, bits);
  std::vector<uint8_t> surface(static_cast<size_t>(pixels.stride) * pixels.height);
  std::vector<uint8_t> maskBits(surface.size());
  pixels.bits = surface.data();
  DibPixels mask = pixels;
  mask.bits = maskBits.data();

  CopyBmpPixels(image, plan, pixels);
  MirrorCells(pixels, plan.cellWidth, plan.cellHeight);
  BuildMask(pixels, mask);
  ClearKeyPixels(pixels);
  return 0;
}
