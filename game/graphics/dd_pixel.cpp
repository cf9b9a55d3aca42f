// Pixel arithmetic of the game's graphics layer (see dd_pixel.h).
#include "game/graphics/dd_pixel.h"

#include <cstdlib>

// Each initialiser lists the shifts of red, green, blue and alpha, then the field maxima in the
// same order. R5G6B5 has an alpha maximum of 0, so scaled alpha is 0 there and its shift of 16
// adds no bits.
const PixelFormat kPixelFormatA1R5G5B5 = {10, 5, 0, 15, 31, 31, 31, 1};
const PixelFormat kPixelFormatR5G6B5 = {11, 5, 0, 16, 31, 63, 31, 0};
const PixelFormat kPixelFormatA8R8G8B8 = {16, 8, 0, 24, 255, 255, 255, 255};

namespace {

// Multiplying before dividing keeps the precision, and the division truncates: 128 into a 5-bit
// field gives 128 * 31 / 255 = 15. Just 255 reaches the full maximum.
uint32_t Scale(uint32_t v, uint32_t mask) { return v * mask / 255; }

}  // namespace

void SetFormatFromMasks(PixelFormat* lpFormat, int nBits, uint32_t r, uint32_t g, uint32_t b) {
  const uint32_t masks[3] = {r, g, b};
  int* shifts[3] = {&lpFormat->nShiftR, &lpFormat->nShiftG, &lpFormat->nShiftB};
  uint32_t* fields[3] = {&lpFormat->dwMaskR, &lpFormat->dwMaskG, &lpFormat->dwMaskB};
  for (int c = 0; c < 3; ++c) {
    if (masks[c] == 0) {
      *shifts[c] = nBits;
      continue;
    }
    // Counts the zero bits below the field: mask 0x07E0 gives shift 5 and field maximum 63.
    int s = 0;
    while (s < nBits && ((masks[c] >> s) & 1u) == 0) ++s;
    *shifts[c] = s;
    *fields[c] = masks[c] >> s;
  }
}

uint32_t PackMasked(const PixelFormat& f, uint32_t r, uint32_t g, uint32_t b) {
  // Masking before the shift drops the excess bits of a value that is too large, so it cannot
  // spill into the neighbouring field.
  return ((b & f.dwMaskB) << f.nShiftB) | ((g & f.dwMaskG) << f.nShiftG) |
         ((r & f.dwMaskR) << f.nShiftR);
}

uint32_t PackScaled(const PixelFormat& f, uint32_t r, uint32_t g, uint32_t b) {
  return (Scale(r & 0xFF, f.dwMaskR) << f.nShiftR) | (Scale(g & 0xFF, f.dwMaskG) << f.nShiftG) |
         (Scale(b & 0xFF, f.dwMaskB) << f.nShiftB);
}

// A 1-bit alpha field is set by alpha 255 alone, because 254 * 1 / 255 truncates to 0. Thus
// 0x80FF0000 becomes 0x7C00 in A1R5G5B5.
uint32_t PackScaledArgb(const PixelFormat& f, uint32_t argb) {
  return PackScaled(f, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF) |
         (Scale(argb >> 24, f.dwMaskA) << f.nShiftA);
}

uint32_t FieldR(const PixelFormat& f, uint32_t pixel) { return (pixel >> f.nShiftR) & f.dwMaskR; }
uint32_t FieldG(const PixelFormat& f, uint32_t pixel) { return (pixel >> f.nShiftG) & f.dwMaskG; }
uint32_t FieldB(const PixelFormat& f, uint32_t pixel) { return (pixel >> f.nShiftB) & f.dwMaskB; }

uint32_t ExpandField(uint32_t field, uint32_t mask) {
  return mask == 0 ? 0 : field * 255 / mask;
}

uint32_t ConvertTo16Keyed(const PixelFormat& f, uint8_t r, uint8_t g, uint8_t b, uint8_t keyR,
                          uint8_t keyG, uint8_t keyB, uint32_t transColor) {
  if (r == keyR && g == keyG && b == keyB) return transColor;
  // Scaling loses low bits, so a colour that differs from the key can still land on transColor. In
  // R5G6B5, (255, 3, 255) packs to 0xF81F, the same as pure magenta.
  uint32_t v = PackScaled(f, r, g, b);
  if (v == transColor) {
    // Adding 1 to a full blue field at shift 0 would carry into green, so the value steps down
    // instead: 0xF81F becomes 0xF81E.
    if (FieldB(f, v) == f.dwMaskB) {
      v -= 1;
    } else {
      v += 1;
    }
  }
  return v;
}

uint32_t ConvertSurfaceToBackBuffer(const PixelFormat& from, const PixelFormat& to,
                                    uint32_t pixel) {
  // The ratio uses the number of levels, not the maxima, so 5-bit green 31 becomes 31 * 64 / 32 =
  // 62 and not 63. Equal field widths leave the value unchanged. Alpha is not carried over.
  uint32_t r = FieldR(from, pixel) * (to.dwMaskR + 1) / (from.dwMaskR + 1);
  uint32_t g = FieldG(from, pixel) * (to.dwMaskG + 1) / (from.dwMaskG + 1);
  uint32_t b = FieldB(from, pixel) * (to.dwMaskB + 1) / (from.dwMaskB + 1);
  return PackMasked(to, r, g, b);
}

void CopyIndexedBitmap(const BitmapRows& src, uint8_t* dst, int pitch, int mirrorW,
                       int mirrorH) {
  for (int y = 0; y < src.nHeight; ++y) {
    const int my = mirrorH ? MirrorCoord(y, mirrorH) : y;
    // In a partial last cell the mirrored place can lie outside the bitmap. With height 10 and
    // cell 8, row 8 maps to 15 and is skipped, which keeps the write inside the surface.
    if (my >= src.nHeight) continue;
    const uint8_t* row = src.Row(y);
    uint8_t* out = dst + static_cast<size_t>(my) * pitch;
    for (int x = 0; x < src.nWidth; ++x) {
      const int mx = mirrorW ? MirrorCoord(x, mirrorW) : x;
      if (mx < src.nWidth) out[mx] = row[x];
    }
  }
}

void ConvertBitmapTo16(const BitmapRows& src, int bytesPerPixel, int w, int h, uint8_t* dst,
                       int pitch, int mirrorW, int mirrorH, const PixelFormat& f, uint8_t keyR,
                       uint8_t keyG, uint8_t keyB, uint32_t transColor) {
  for (int y = 0; y < h; ++y) {
    const int my = mirrorH ? MirrorCoord(y, mirrorH) : y;
    if (my >= h) continue;
    const uint8_t* row = src.Row(y);
    uint16_t* out = reinterpret_cast<uint16_t*>(dst + static_cast<size_t>(my) * pitch);
    for (int x = 0; x < w; ++x) {
      const int mx = mirrorW ? MirrorCoord(x, mirrorW) : x;
      if (mx >= w) continue;
      // The pixel bytes are stored blue, green, red, hence p[2] is passed as red. A fourth byte,
      // if present, is stepped over and not read.
      const uint8_t* p = row + x * bytesPerPixel;
      out[mx] = static_cast<uint16_t>(
          ConvertTo16Keyed(f, p[2], p[1], p[0], keyR, keyG, keyB, transColor));
    }
  }
}

void AdjustTextureSize(int* w, int* h, bool pow2, bool square) {
  if (pow2) {
    for (int* side : {w, h}) {
      unsigned v = static_cast<unsigned>(*side);
      if (v != 0 && (v & (v - 1)) != 0) {
        // The loop stops with top at the highest set bit of v: for 640, v >> 1 is 320, so top runs
        // up to 512 and the side becomes 1024.
        unsigned top = 1;
        while ((v >> 1) >= top) top <<= 1;
        *side = static_cast<int>(top << 1);
      }
    }
  }
  // This runs after the rounding, so the larger side that is copied is already a power of two when
  // both options are set.
  if (square) {
    if (*w < *h) {
      *w = *h;
    } else {
      *h = *w;
    }
  }
}

// The cell start plus the distance from the cell's far end: c = 10 with n = 8 gives 8 + (7 - 2) =
// 13. Applying it twice returns c. A zero n would divide by zero, so the bitmap loops test the
// cell size first.
int MirrorCoord(int c, int n) { return n * (c / n) + (n - 1 - c % n); }

// Works in two branches: equal extents are clipped one to one, differing ones in proportion. The
// rectangles are changed in place even when the result is 0, so a caller must not use them after
// that.
int ClipBltRect(int dstW, int dstH, int srcW, int srcH, bool d3d, int* x, int* y, int* w,
                int* h, int* sx, int* sy, int* sw, int* sh) {
  if (*w <= 0 || *h <= 0 || *sw == 0 || *sh == 0) return 0;
  const bool swNeg = *sw < 0, shNeg = *sh < 0;
  if (*sw == *w && *sh == *h) {
    int left = *sx > 0 ? *sx : 0;
    int top = *sy > 0 ? *sy : 0;
    int right = *sx + *sw < srcW ? *sx + *sw : srcW;
    int bottom = *sy + *sh < srcH ? *sy + *sh : srcH;
    // Pixels cut off at the left of the screen are skipped in the source too: x = -10 with sx = 0
    // and width 50 gives left 10, x 0 and width 40.
    if (*x < 0) {
      left -= *x;
      *x = 0;
    }
    // Also a rectangle that starts left of the screen may reach past its right edge.
    if (right + *x - left > dstW) right = left + dstW - *x;
    if (*y < 0) {
      top -= *y;
      *y = 0;
    }
    if (bottom + *y - top > dstH) bottom = top + dstH - *y;
    *sx = left;
    *sy = top;
    *sw = *w = right - left;
    *sh = *h = bottom - top;
  } else {
    const int swIn = std::abs(*sw), shIn = std::abs(*sh);
    int left = *sx, right = *sx + *sw, top = *sy, bottom = *sy + *sh;
    // A mirrored source starts at its right edge and has a negative extent. Swapping puts the
    // edges in ascending order for the clipping below; without the swap, keptW is negative and
    // nothing is drawn, as happens under DirectDraw.
    if (d3d && swNeg) std::swap(left, right);
    if (d3d && shNeg) std::swap(top, bottom);
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > srcW) right = srcW;
    if (bottom > srcH) bottom = srcH;
    const int keptW = right - left, keptH = bottom - top;
    if (keptW <= 0 || keptH <= 0) return 0;
    // Restores the mirrored form, with the origin at the right edge and the extent negative, so
    // that the sign still tells the direction.
    if (d3d && swNeg) {
      *sx = right;
      *sw = left - right;
    } else {
      *sx = left;
      *sw = keptW;
    }
    if (d3d && shNeg) {
      *sy = bottom;
      *sh = top - bottom;
    } else {
      *sy = top;
      *sh = keptH;
    }
    *w = static_cast<int>(static_cast<int64_t>(*w) * keptW / swIn);
    *h = static_cast<int>(static_cast<int64_t>(*h) * keptH / shIn);
    if (!d3d) {
      if (*w <= 0 || *h <= 0) return 0;
      if (*x < 0) {
        // Converts the hidden destination part to source pixels, using the extents before they
        // change: x = -10, w = 40, sw = 20 gives cut 5, leaving sw 15 and w 30. The 64-bit product
        // avoids overflow.
        int cut = static_cast<int>(static_cast<int64_t>(-*x) * *sw / *w);
        *sx += cut;
        *sw -= cut;
        *w += *x;
        *x = 0;
      }
      // The left cut may have used up the whole width, so w is tested before it serves as divisor.
      if (*w > 0 && *x + *w > dstW) {
        *sw = static_cast<int>(static_cast<int64_t>(*sw) * (dstW - *x) / *w);
        *w = dstW - *x;
      }
      if (*y < 0) {
        int cut = static_cast<int>(static_cast<int64_t>(-*y) * *sh / *h);
        *sy += cut;
        *sh -= cut;
        *h += *y;
        *y = 0;
      }
      if (*h > 0 && *y + *h > dstH) {
        *sh = static_cast<int>(static_cast<int64_t>(*sh) * (dstH - *y) / *h);
        *h = dstH - *y;
      }
      // Catches rectangles wholly off the screen and source extents that truncated to 0.
      if (*w <= 0 || *h <= 0 || *sw == 0 || *sh == 0) return 0;
    }
  }
  // In the one-to-one branch, a rectangle outside the source or the screen ends with right below
  // left. The changed sign shows this.
  if ((*sw < 0) != swNeg || (*sh < 0) != shNeg || *sw == 0 || *sh == 0) return 0;
  return (*w > 0 && *h > 0) ? 1 : 0;
}

void ApplyAliasMirror(int mirrorW, int mirrorH, int* sx, int* sy, int* sw, int* sh) {
  if (mirrorW != 0) {
    // A rectangle of exactly one cell is read backwards from its right edge. A wider one than the
    // cell is left unchanged.
    if (*sw == mirrorW) {
      *sx += *sw;
      *sw = -*sw;
    } else if (*sw < mirrorW) {
      *sx = *sx + mirrorW - 2 * (*sx % mirrorW);
      *sw = -*sw;
    }
  }
  if (mirrorH != 0) {
    // The same reflection for rows. With cell 32, sy = 40 and sh = 10, the start becomes 40 + 32 -
    // 16 = 56 and the extent -10, which covers rows 46 to 55, the mirrored places of 40 to 49.
    if (*sh == mirrorH) {
      *sy += *sh;
      *sh = -*sh;
    } else if (*sh < mirrorH) {
      *sy = *sy + mirrorH - 2 * (*sy % mirrorH);
      *sh = -*sh;
    }
  }
}

bool ScaledSourceOffset(int j, int w, int sw, int* k) {
  const float factor = static_cast<float>(sw) / static_cast<float>(w);
  int v = static_cast<int>(static_cast<float>(j) * factor);
  if (sw > 0) {
    if (v < 0 || v >= sw) return false;
    *k = v;
  } else {
    // A mirrored source counts down from its exclusive right edge, hence the extra -1. With w = 4
    // and sw = -8, j = 0 gives -1 and j = 3 gives -7, while j = 4 reaches -8 and is refused.
    if (v <= sw || v > 0) return false;
    *k = v - 1;
  }
  return true;
}

void BitmapTextCell(unsigned char c, int* col, int* row) {
  *col = c % 16;
  int r = (c >> 4) % 16;
  // Rows 10 and 11 of the byte code move to sheet rows 0 and 1, so 0xB1 is at column 1, row 1. The
  // next range moves from rows 12 and 13 to 8 and 9; other bytes keep their row.
  if (c >= 0xA6 && c <= 0xBF) {
    r -= 10;
  } else if (c >= 0xC0 && c <= 0xDD) {
    r -= 4;
  }
  *row = r;
}

int ParseDdiVersion(const char* text) {
  int v = 0;
  for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
    // Tested before the multiplication, so v cannot overflow: five digits still fit, and a sixth
    // after 12345 gives 99999. Null text skips the loop and ends as 99999 too.
    if (v > 9999) return 99999;  // a longer number than any DDI level
    v = v * 10 + (*p - '0');
  }
  return v == 0 ? 99999 : v;
}
