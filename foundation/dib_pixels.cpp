// Pixel work of off-screen surfaces: program colours, BMP row copies, cell mirroring, masks.
#include "foundation/dib_pixels.h"

#include <algorithm>
#include <cstring>

namespace {

// One process-wide set without a lock. The two indexes are found by searching the palette at the
// moment a colour is set, so the palette has to be loaded first; loading another one later does
// not search again.
struct BitmapColours {
  BmpColour palette[256];
  BmpColour paletteKey;
  int paletteKeyIndex = 0;
  int maskIndex = 0;
  BmpColour trueColourKey;
};
BitmapColours g_colours;

bool SameColour(const BmpColour& a, const BmpColour& b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red;
}

bool IsTrueColourKey(const uint8_t* p, const BmpColour& key) {
  return p[0] == key.blue && p[1] == key.green && p[2] == key.red;
}

// Writes one value to blue, green and red, so white is 255, 255, 255; in 32-bit pixels the fourth
// byte becomes 0 even for white.
void SetPixel(uint8_t* p, int bytesPerPixel, uint8_t value) {
  std::memset(p, value, 3);
  if (bytesPerPixel == 4) p[3] = 0;
}

}  // namespace

int DibStride(int width, int bitCount) {
  // Rounds the row's bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) /
  // 32 gives 4 units, so 16 bytes. The 64-bit product keeps a wide row from overflowing int.
  return static_cast<int>((static_cast<long long>(width) * bitCount + 31) / 32 * 4);
}

// Points at the live table, not a snapshot: a later palette load or reset changes what the holder
// reads.
const BmpColour* ProgramPalette() { return g_colours.palette; }

bool SetPaletteFromBmp(const char* path) { return ReadBmpColourTable(g_colours.palette, path); }

void SetPaletteKeyColour(const BmpColour& colour) {
  g_colours.paletteKey = colour;
  for (int i = 0; i < 256; ++i) {
    // Compares the reserved byte too, unlike the mask index search, so an entry that differs only
    // there is passed over.
    if (std::memcmp(&g_colours.palette[i], &colour, sizeof colour) == 0) {
      g_colours.paletteKeyIndex = i;
      return;
    }
  }
}

void SetMaskIndexColour(const BmpColour& colour) {
  for (int i = 0; i < 256; ++i) {
    if (SameColour(g_colours.palette[i], colour)) {
      g_colours.maskIndex = i;
      return;
    }
  }
}

void SetTrueColourKey(const BmpColour& colour) { g_colours.trueColourKey = colour; }
BmpColour PaletteKeyColour() { return g_colours.paletteKey; }
int PaletteKeyIndex() { return g_colours.paletteKeyIndex; }
int MaskIndex() { return g_colours.maskIndex; }
void ResetBitmapColours() { g_colours = BitmapColours(); }

BmpLoadPlan PlanBmpLoad(const BmpInfo& info, int divisor, int widthMultiple,
                        int heightMultiple, int cellWidth, int cellHeight) {
  BmpLoadPlan plan;
  // A divisor of 0 or below counts as 1, which also keeps the divisions below from dividing by
  // zero.
  plan.divisor = std::max(divisor, 1);
  plan.usedWidth = info.width;
  plan.usedHeight = info.height;
  if (plan.divisor > 1) {
    // Cutting first keeps partial cells out of the reduced surface: width 100 with multiple 32 and
    // divisor 2 gives 96 used columns and 48 on the surface.
    if (widthMultiple > 0) plan.usedWidth -= plan.usedWidth % widthMultiple;
    if (heightMultiple > 0) plan.usedHeight -= plan.usedHeight % heightMultiple;
  }
  plan.surfaceWidth = plan.usedWidth / plan.divisor;
  plan.surfaceHeight = plan.usedHeight / plan.divisor;
  plan.cellWidth = cellWidth / plan.divisor;
  plan.cellHeight = cellHeight / plan.divisor;
  return plan;
}

void CopyBmpPixels(const BmpImage& image, const BmpLoadPlan& plan, const DibPixels& dst) {
  const int bpp = image.info.bitCount / 8;
  if (bpp != 1 && bpp != 3 && bpp != 4) return;  // the loader reads no other depth
  const int d = plan.divisor;
  // The smaller of plan and surface wins, so a smaller surface gets the top-left part. Depth is
  // not converted: `out` advances by the file's bytes per pixel, which the surface must share.
  const int width = std::min(plan.surfaceWidth, dst.width);
  const int height = std::min(plan.surfaceHeight, dst.height);
  for (int r = 0; r < height; ++r) {
    // Picture row r*d from the top is file row (height - 1 - r*d): files store rows bottom-up.
    const uint8_t* src = image.Row(image.info.height - 1 - r * d);
    uint8_t* out = dst.Row(r);
    if (d == 1) {
      std::memcpy(out, src, static_cast<size_t>(width) * bpp);
      continue;
    }
    for (int c = 0; c < width; ++c) {
      // Takes the middle column of each group of d: with d = 3, column 2 reads file column 7 out
      // of 6 to 8.
      std::memcpy(out + c * bpp, src + (static_cast<size_t>(c) * d + d / 2) * bpp, bpp);
    }
  }
}

void MirrorCells(const DibPixels& pixels, int cellWidth, int cellHeight) {
  const int bpp = pixels.bytesPerPixel;
  const bool acrossX = cellWidth > 0;
  const bool acrossY = cellHeight > 0;
  if (!acrossX && !acrossY) return;
  // A strip mirrored on one axis only spans the whole surface on the other.
  const int cw = acrossX ? cellWidth : pixels.width;
  const int ch = acrossY ? cellHeight : pixels.height;
  if (cw <= 0 || ch <= 0) return;
  const int cellsX = pixels.width / cw;
  const int cellsY = pixels.height / ch;
  uint8_t tmp[4];
  for (int cy = 0; cy < cellsY; ++cy) {
    for (int cx = 0; cx < cellsX; ++cx) {
      const int x0 = cx * cw;
      const int y0 = cy * ch;
      // Swap each pixel with its mirror image once: the pair is taken from its lower index.
      const int count = cw * ch;
      for (int i = 0; i < count; ++i) {
        const int x = i % cw;
        const int y = i / cw;
        const int mx = acrossX ? cw - 1 - x : x;
        const int my = acrossY ? ch - 1 - y : y;
        const int j = my * cw + mx;
        // In a 4 x 2 cell turned on both axes, pixel 1 pairs with 6: they are swapped at i = 1 and
        // skipped at i = 6. A pixel that is its own image has j equal to i and stays.
        if (j <= i) continue;
        uint8_t* a = pixels.At(x0 + x, y0 + y);
        uint8_t* b = pixels.At(x0 + mx, y0 + my);
        std::memcpy(tmp, a, bpp);
        std::memcpy(a, b, bpp);
        std::memcpy(b, tmp, bpp);
      }
    }
  }
}

// Has to run before ClearKeyPixels changes the same pixels: once the key pixels are black, they no
// longer match a key of another colour.
void BuildMask(const DibPixels& image, const DibPixels& mask) {
  const int bpp = image.bytesPerPixel;
  const int width = std::min(image.width, mask.width);
  const int height = std::min(image.height, mask.height);
  const BmpColour key = g_colours.trueColourKey;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = image.Row(y);
    uint8_t* out = mask.Row(y);
    for (int x = 0; x < width; ++x) {
      if (bpp == 1) {
        out[x] = src[x] == g_colours.paletteKeyIndex ? 255
                                                      : static_cast<uint8_t>(g_colours.maskIndex);
      } else {
        SetPixel(out + x * bpp, bpp, IsTrueColourKey(src + x * bpp, key) ? 255 : 0);
      }
    }
  }
}

void ClearKeyPixels(const DibPixels& image) {
  const int bpp = image.bytesPerPixel;
  // Palette images are left as they are, since their pixels are indexes and not colours.
  if (bpp < 3) return;
  const BmpColour key = g_colours.trueColourKey;
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = image.Row(y);
    for (int x = 0; x < image.width; ++x) {
      if (IsTrueColourKey(row + x * bpp, key)) SetPixel(row + x * bpp, bpp, 0);
    }
  }
}
