// Per-pixel effects: bytes of each effect on small surfaces for every layout, and the fast
// loops checked byte for byte on random surfaces against plain per-pixel versions and
// against the table loops they replaced.
#include "foundation/pixel_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/pixel_effects_reference.h"

namespace {

// The initialisers give the shifts of red, green, blue and alpha, then the field maxima in the
// same order. An alpha maximum of 0, as in kR5G6B5, means that the format has no alpha bit, and
// ComputedAlpha then adds none.
constexpr FieldFormat kA1R5G5B5 = {10, 5, 0, 15, 31, 31, 31, 1};
constexpr FieldFormat kR5G6B5 = {11, 5, 0, 16, 31, 63, 31, 0};
constexpr FieldFormat kArgb = {16, 8, 0, 24, 255, 255, 255, 255};
constexpr uint32_t kTrans16 = 0xF81F;      // magenta in R5G6B5
constexpr uint32_t kTrans32 = 0x00FF00FF;  // magenta
// Not index 0, because the two play different parts at 8 bits: the half blend skips index 0 and
// mixes this colour, while the other keyed effects skip this colour and draw index 0.
constexpr uint32_t kTrans8 = 0xF0;

const char* Name(PixelLayout l) {
  switch (l) {
    case PixelLayout::kD3D16: return "D3D16";
    case PixelLayout::kD3D32: return "D3D32";
    case PixelLayout::kDD8: return "DD8";
    case PixelLayout::kDD16: return "DD16";
    case PixelLayout::kDD32: return "DD32";
  }
  return "?";
}

int BytesOf(PixelLayout l) {
  switch (l) {
    case PixelLayout::kDD8: return 1;
    case PixelLayout::kD3D16:
    case PixelLayout::kDD16: return 2;
    default: return 4;
  }
}

// Builds the setup the tests start from. DD8 gets kArgb as well, but the plain rules read no
// format at 8 bits. `converted` matters at Direct3D 16 alone, since Dst() ignores dstFormat in the
// other layouts.
PixelSetup LayoutSetup(PixelLayout l, bool converted = false) {
  PixelSetup s{};
  s.layout = l;
  s.format = l == PixelLayout::kD3D16 ? kA1R5G5B5 : l == PixelLayout::kDD16 ? kR5G6B5 : kArgb;
  s.dstConverted = converted;
  s.dstFormat = converted ? kR5G6B5 : s.format;
  // The Direct3D layouts get a key colour too. Transparent() judges them by their alpha bits and
  // never looks at it, but RefRotate compares with transColor in every layout.
  s.transColor = BytesOf(l) == 1 ? kTrans8 : BytesOf(l) == 2 ? kTrans16 : kTrans32;
  return s;
}

// A pixel block in memory whose rows carry 3 guard pixels past their end.
struct Surface {
  // `bytes` counts per pixel, and `pitch` is in bytes with the guard pixels included: a width of 4
  // at 2 bytes per pixel gives (4 + 3) * 2 = 14.
  int w, h, bytes, pitch;
  std::vector<uint8_t> data;
  // The constructor's fill goes through Set and a copied surface takes the count along, so it has
  // to be set to 0 before a drawing is measured. Pixels written through Block() are not counted.
  int writes = 0;  // calls of Set
  Surface(int width, int height, int bytesPerPixel, uint32_t fill = 0)
      : w(width), h(height), bytes(bytesPerPixel), pitch((width + 3) * bytesPerPixel) {
    // The whole buffer starts as 0xA5 and the fill below covers only the w pixels of each row.
    // ExpectSame compares the guards as well, so a write past a row's end by one version alone
    // shows up as a difference.
    data.assign(static_cast<size_t>(pitch) * (height > 0 ? height : 0), 0xA5);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) Set(x, y, fill);
    }
  }
  // Tells the effect the width without the guards, so a loop that respects `w` never touches them.
  // The block points into `data`: it must not be used after the surface is gone or its vector is
  // reassigned.
  PixelBlock Block() { return {data.data(), pitch, w, h}; }
  // Checks no bounds, so callers ask In() first. ExpectSame may pass an x of up to w + 2 to show a
  // guard pixel, which still lies within the row's pitch.
  uint32_t Get(int x, int y) const {
    const uint8_t* p = &data[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytes];
    uint32_t v = 0;
    std::memcpy(&v, p, bytes);  // little-endian, as the targets are
    return v;
  }
  // Stores just the low `bytes` bytes of v, so 0x1F81F becomes 0xF81F on a 16-bit surface. The
  // count rises even when the pixel already held v: `writes` tells whether a rule drew, not
  // whether it changed something.
  void Set(int x, int y, uint32_t v) {
    ++writes;
    std::memcpy(&data[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytes], &v,
                bytes);
  }
  // Takes 64-bit positions so that source coordinates worked out in 64 bits are tested before they
  // are narrowed to int for Get().
  bool In(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};

// ---- Plain per-pixel versions, written from the rules --------------------------------

uint32_t Field(uint32_t p, int shift, uint32_t max) { return (p >> shift) & max; }

// Direct3D 16 looks at bits 15 and 13 together: 0x5FFF has both clear and is transparent despite
// its colour, 0x2000 is opaque. The DirectDraw layouts compare the whole pixel, so at 32 bits
// 0x11FF00FF does not match the key 0x00FF00FF.
bool Transparent(const PixelSetup& s, uint32_t p) {
  switch (s.layout) {
    case PixelLayout::kD3D16: return (p & 0xA000) == 0;
    case PixelLayout::kD3D32: return (p >> 24) == 0;
    default: return p == s.transColor;
  }
}

// The 32-bit layouts are read as kArgb whatever setup.format says, so a test that changes the
// format affects the 16-bit layouts alone.
const FieldFormat& Src(const PixelSetup& s) { return BytesOf(s.layout) == 4 ? kArgb : s.format; }
// Only a converted Direct3D 16 destination differs from the source format. Everywhere else ToDst
// leaves the fields as they are.
const FieldFormat& Dst(const PixelSetup& s) {
  return s.layout == PixelLayout::kD3D16 && s.dstConverted ? s.dstFormat : Src(s);
}

// Red, green and blue in that order, in the units of some field format rather than in bytes: 31 is
// full red in a 5-bit field. The format has to be carried along by the caller.
struct Rgb {
  uint32_t c[3];
};
// A field's maximum also serves as its mask. With a maximum that is not all ones some bits drop
// out: under 200 a stored 12 reads as 8, because only bits 7, 6 and 3 pass. The tests with maxima
// such as 200 or 211 need every version to mask alike.
Rgb Fields(const FieldFormat& f, uint32_t p) {
  return {{Field(p, f.shiftR, f.maxR), Field(p, f.shiftG, f.maxG), Field(p, f.shiftB, f.maxB)}};
}
uint32_t MaxOf(const FieldFormat& f, int c) { return c == 0 ? f.maxR : c == 1 ? f.maxG : f.maxB; }
// Neither masks nor clamps: a value above its field's maximum would run into the next field, so
// callers clamp first. Alpha bits come out as 0 and have to be added with ComputedAlpha or from
// the source.
uint32_t Pack(const FieldFormat& f, const Rgb& v) {
  return (v.c[0] << f.shiftR) | (v.c[1] << f.shiftG) | (v.c[2] << f.shiftB);
}
// Source fields into the destination's format (green doubled for the back buffer).
Rgb ToDst(const PixelSetup& s, Rgb v) {
  // Scales by field sizes, not by maxima: a 5-bit green of 31 becomes 31 * 64 / 32 = 62, never 63,
  // so white arrives in R5G6B5 as 0xFFDF. The multiplication comes first because the division
  // truncates.
  for (int c = 0; c < 3; ++c) v.c[c] = v.c[c] * (MaxOf(Dst(s), c) + 1) / (MaxOf(Src(s), c) + 1);
  return v;
}
// The alpha of a pixel that was computed rather than copied. At 16 bits it is a single bit at
// shiftA, even if the alpha field is wider: a format with 4 alpha bits at 12 gets 0x1000.
// DirectDraw pixels get none.
uint32_t ComputedAlpha(const PixelSetup& s) {
  if (s.layout == PixelLayout::kD3D32) return 0xFF000000u;
  if (s.layout == PixelLayout::kD3D16 && Dst(s).maxA) return 1u << Dst(s).shiftA;
  return 0;
}
// Adds the colour in source units, so it has to run before ToDst: the clamp uses the source
// maximum and would cut a widened green at 31. The bytes are scaled down first. With a 5-bit
// field, 100 becomes 100 * 31 / 255 = 12, and 24 + 12 = 36 is clamped to 31. Without an addition
// the fields pass through.
Rgb Added(const PixelSetup& s, Rgb v, const PixelColourAdd* add) {
  if (!add) return v;
  const uint8_t a[3] = {add->r, add->g, add->b};
  for (int c = 0; c < 3; ++c) {
    const uint32_t m = MaxOf(Src(s), c);
    v.c[c] = std::min(v.c[c] + a[c] * m / 255, m);
  }
  return v;
}

// Source position of area offset (i, j), mirrored as asked.
void SourceAt(int sx, int sy, int w, int h, int flip, int i, int j, int64_t* px, int64_t* py) {
  *px = (flip & kPixelFlipX) ? int64_t{sx} + w - 1 - i : int64_t{sx} + i;
  *py = (flip & kPixelFlipY) ? int64_t{sy} + h - 1 - j : int64_t{sy} + j;
}

// Visits each offset of the area, drops those outside either surface and works out one pixel at a
// time. A `continue` inside the switch belongs to the inner loop, so a skipped pixel is neither
// written nor counted. The cost grows with the area, not with its visible part, so callers keep
// areas small.
void RefBltAlpha(const PixelSetup& s, Surface& dst, int x, int y, int w, int h,
                 const Surface& src, int sx, int sy, bool key, const uint8_t* table, int flip) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (!dst.In(x + i, y + j)) continue;
      int64_t px, py;
      SourceAt(sx, sy, w, h, flip, i, j, &px, &py);
      if (!src.In(px, py)) continue;
      const uint32_t sp = src.Get(int(px), int(py)), dp = dst.Get(x + i, y + j);
      uint32_t out = dp;
      switch (s.layout) {
        case PixelLayout::kDD8:
          // Index 0 is the transparent one here, and over a destination index 0 the source is
          // copied without the table. Otherwise the destination picks the row and the source the
          // column: 5 and 9 read entry 5 * 256 + 9 = 1289. Swapping the two would give another
          // mix.
          if (key && sp == 0) continue;
          out = dp == 0 ? sp : table[dp * 256 + sp];
          break;
        case PixelLayout::kD3D32:
        case PixelLayout::kD3D16: {
          if (key && Transparent(s, sp)) continue;
          // The source is brought into the destination's format before the average, as the two
          // greens may have different scales. White over black in R5G6B5: green 31 becomes 62 and
          // halves to 31, red and blue halve to 15, which packs to 0x7BEF.
          const Rgb a = ToDst(s, Fields(Src(s), sp)), b = Fields(Dst(s), dp);
          Rgb m;
          for (int c = 0; c < 3; ++c) m.c[c] = (a.c[c] + b.c[c]) >> 1;
          out = Pack(Dst(s), m) | ComputedAlpha(s);
          break;
        }
        case PixelLayout::kDD32:
          if (key && sp == s.transColor) continue;
          // A destination that still holds the key colour counts as empty, whether or not `key` is
          // set: it takes the source's colour whole and keeps its own fourth byte. Mixing would
          // leave a tint of the key colour behind.
          if (dp == s.transColor) {
            out = (dp & 0xFF000000u) | (sp & 0xFFFFFF);
          } else {
            out = 0;
            // Averages all four bytes, the fourth included, each on its own so that no carry
            // passes into its neighbour.
            for (int k = 0; k < 32; k += 8) out |= ((((sp >> k) & 255) + ((dp >> k) & 255)) >> 1) << k;
          }
          break;
        case PixelLayout::kDD16: {
          if (key && sp == s.transColor) continue;
          // The same rule for an empty destination as at 32 bits, but here the whole 16-bit pixel
          // is taken over.
          if (dp == s.transColor) {
            out = sp;
            break;
          }
          const Rgb a = Fields(s.format, sp), b = Fields(s.format, dp);
          Rgb m;
          for (int c = 0; c < 3; ++c) {
            const uint32_t mx = MaxOf(s.format, c);
            // Both fields are spread to 0..255, averaged and scaled back, and each division
            // truncates. The result can fall below a direct average: 31 and 1 spread to 255 and 8,
            // average to 131 and return as 131 * 31 / 255 = 15, where (31 + 1) >> 1 is 16. A
            // faster form has to keep these truncations.
            m.c[c] = ((a.c[c] * 255 / mx + b.c[c] * 255 / mx) >> 1) * mx / 255;
          }
          out = Pack(s.format, m);
          break;
        }
      }
      dst.Set(x + i, y + j, out);
    }
  }
}

// Mixes each opaque source pixel with one colour; the destination's old content plays no part. The
// meaning of `n` depends on the layout: a number of table steps or halvings under DirectDraw, one
// of five fixed mixes under Direct3D.
void RefBlendColor(const PixelSetup& s, Surface& dst, int x, int y, int w, int h,
                   const Surface& src, int sx, int sy, bool key, const uint8_t colour[3],
                   int index, const uint8_t* table, int n, const PixelColourAdd* add,
                   int flip) {
  if (n <= 0) return;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (!dst.In(x + i, y + j)) continue;
      int64_t px, py;
      SourceAt(sx, sy, w, h, flip, i, j, &px, &py);
      if (!src.In(px, py)) continue;
      const uint32_t sp = src.Get(int(px), int(py));
      if (key && Transparent(s, sp)) continue;
      uint32_t out;
      if (s.layout == PixelLayout::kDD8) {
        out = sp;
        // Here the pixel picks the row and the palette index the column, and each result feeds the
        // next step. With entry [33][7] = 40 and entry [40][7] = 41, strength 2 turns 33 into 41.
        for (int k = 0; k < n; ++k) out = table[out * 256 + index];
      } else if (s.layout == PixelLayout::kD3D16 || s.layout == PixelLayout::kD3D32) {
        // The addition is made in source fields and the sum is then converted. The blend colour is
        // scaled straight to destination fields below, so both sides of the mix have the same
        // unit.
        const Rgb v = ToDst(s, Added(s, Fields(Src(s), sp), add));
        Rgb m;
        for (int c = 0; c < 3; ++c) {
          const uint32_t col = colour[c] * MaxOf(Dst(s), c) / 255;
          if (n == 1) {
            m.c[c] = (v.c[c] + col) >> 1;
          } else {
            // The source's weight out of 255 falls with the strength, and from 5 upwards it is 0,
            // which leaves the colour itself.
            const int weight = n == 2 ? 64 : n == 3 ? 32 : n == 4 ? 16 : 0;
            const float k = weight / 255.0f;
            // Strength 2 with a source byte of 32 and a colour of 200: 32 * 0.251 + 200 * 0.749 =
            // 157.8, cut to 157 = 0x9D. The sum is truncated, so the single precision is part of
            // the rule: another precision or order of operations could land on the other side of a
            // whole number.
            m.c[c] = static_cast<uint32_t>(v.c[c] * k + col * (1.0f - k));
          }
        }
        out = Pack(Dst(s), m) | ComputedAlpha(s);
      } else if (s.layout == PixelLayout::kDD16) {
        const Rgb v = Added(s, Fields(s.format, sp), add);
        Rgb m;
        for (int c = 0; c < 3; ++c) {
          const uint32_t mx = MaxOf(s.format, c);
          // At DirectDraw 16 the colour is given in field units and is spread to 0..255 like the
          // pixel. A red of 24 out of 31 becomes 197, one halving from 0 gives 98, and 98 * 31 /
          // 255 = 11.
          uint32_t ch = v.c[c] * 255 / mx;
          for (int k = 0; k < n; ++k) ch = (ch + colour[c] * 255 / mx) >> 1;
          // An entry of 255 in a field that ends at 31 spreads to 2097. One halving from 0 gives
          // 1048, which scales back to 127, and without the clamp Pack would let it run into other
          // bits.
          m.c[c] = std::min(ch * mx / 255, mx);  // an entry beyond the field ends at its maximum
        }
        out = Pack(s.format, m);
      } else {
        const Rgb v = Added(s, Fields(kArgb, sp), add);
        Rgb m;
        for (int c = 0; c < 3; ++c) {
          m.c[c] = v.c[c];
          // Each halving truncates, so from below the colour is approached but not reached: from 0
          // towards 200 the steps are 100, 150, 175, 187, 193, 196, 198, 199 and then 199 for
          // good.
          for (int k = 0; k < n; ++k) m.c[c] = (m.c[c] + colour[c]) >> 1;
        }
        // The fourth byte comes from the source pixel, not from the destination, and takes no part
        // in the blend.
        out = Pack(kArgb, m) | (sp & 0xFF000000u);
      }
      dst.Set(x + i, y + j, out);
    }
  }
}

// Averages a window of 2 * rx by 2 * ry pixels around each pixel by adding them all up anew. The
// window runs from -rx to rx - 1, so it reaches one pixel further to the left and upwards: radius
// 1 covers the pixel, its left and upper neighbours and the one between them. Radii below 1 and
// the 8-bit layout draw nothing.
void RefBlur(const PixelSetup& s, Surface& dst, int x, int y, int w, int h, int rx, int ry,
             const Surface& src, int sx, int sy, bool key, const PixelColourAdd* add) {
  if (rx < 1 || ry < 1 || s.layout == PixelLayout::kDD8) return;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (!dst.In(x + i, y + j) || !src.In(sx + i, sy + j)) continue;
      // A pixel that is transparent itself keeps its destination, even with opaque neighbours in
      // its window. The blur therefore never spreads into a hole.
      if (key && Transparent(s, src.Get(sx + i, sy + j))) continue;
      uint64_t sum[4] = {0, 0, 0, 0}, n = 0;
      for (int b = -ry; b <= ry - 1; ++b) {
        for (int a = -rx; a <= rx - 1; ++a) {
          const int ai = i + a, bj = j + b;
          // The window is cut off at the area's edges as well as at the surface's. Source pixels
          // next to the area do not bleed in, although they could be read.
          if (ai < 0 || ai >= w || bj < 0 || bj >= h || !src.In(sx + ai, sy + bj)) continue;
          const uint32_t p = src.Get(sx + ai, sy + bj);
          // Transparent neighbours are left out of the sum and of the count, rather than counted
          // as black: 80 next to a hole stays 80.
          if (key && Transparent(s, p)) continue;
          const Rgb f = Fields(Src(s), p);
          for (int c = 0; c < 3; ++c) sum[c] += f.c[c];
          if (s.layout == PixelLayout::kDD32) sum[3] += p >> 24;
          ++n;
        }
      }
      // The pixel passed the key test above and lies in its own window, so n is at least 1 by now;
      // the check keeps the divisions below from depending on that.
      if (n == 0) continue;
      Rgb avg;
      for (int c = 0; c < 3; ++c) avg.c[c] = static_cast<uint32_t>(sum[c] / n);
      // sum[3] grows at DirectDraw 32 alone and ComputedAlpha is 0 there, so at most one of the
      // two adds bits to the packed pixel. Fourth bytes 0x10 and 0x30 average to 0x20.
      const uint32_t fourth = static_cast<uint32_t>(sum[3] / n) << 24;
      dst.Set(x + i, y + j, Pack(Dst(s), ToDst(s, Added(s, avg, add))) | fourth | ComputedAlpha(s));
    }
  }
}

// A copied pixel: with an addition the colour fields change (a computed pixel at Direct3D
// 16), and a converted destination takes it in its own format.
uint32_t RefCopy(const PixelSetup& s, uint32_t p, const PixelColourAdd* add) {
  // An 8-bit pixel is an index, so it has no fields to add to and is copied even when an addition
  // is given.
  if (s.layout == PixelLayout::kDD8) return p;
  const FieldFormat& f = Src(s);
  if (add) {
    // Masks the colour fields alone, so that the remaining bits survive the addition. At Direct3D
    // 16 the alpha bit is then set as well: 0x2000 with an addition of zeros comes out as 0xA000,
    // but without an addition it stays 0x2000.
    const uint32_t fields = Pack(f, {{f.maxR, f.maxG, f.maxB}});
    p = (p & ~fields) | Pack(f, Added(s, Fields(f, p), add));
    if (s.layout == PixelLayout::kD3D16) p |= 1u << f.shiftA;
  }
  // Pack writes no alpha, so the conversion clears bit 15 even when both formats are A1R5G5B5.
  // RefMosaic puts it back through ComputedAlpha; RefLens does not.
  if (s.layout == PixelLayout::kD3D16 && s.dstConverted) p = Pack(Dst(s), ToDst(s, Fields(f, p)));
  return p;
}

// Draws square cells that each repeat one source pixel, the one under the cell's top left corner.
// Cells at the right and bottom edges are cut off by the area.
void RefMosaic(const PixelSetup& s, Surface& dst, int x, int y, int w, int h, int cell,
               const Surface& src, int sx, int sy, bool key, const PixelColourAdd* add) {
  if (cell < 1) return;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (!dst.In(x + i, y + j)) continue;
      // Cells are counted from the area's origin, not from the surface's, so moving the area moves
      // the grid: with cell 2, columns 2 and 3 both read column sx + 2.
      const int64_t cx = sx + int64_t{i / cell} * cell, cy = sy + int64_t{j / cell} * cell;
      // The corner decides for the cell: if it lies outside the source or is transparent, nothing
      // of the cell is drawn, even where the cell's other source pixels could be read.
      if (!src.In(cx, cy)) continue;
      const uint32_t p = src.Get(int(cx), int(cy));
      if (key && Transparent(s, p)) continue;
      uint32_t v = RefCopy(s, p, add);
      // Direct3D copies turn fully opaque here, unlike those of the lens and of the rotation.
      if (s.layout == PixelLayout::kD3D32 || s.layout == PixelLayout::kD3D16) v |= ComputedAlpha(s);
      dst.Set(x + i, y + j, v);
    }
  }
}

// Walks the square of side 2 * r + 1 around (cx, cy) and fills the disc within it from source
// positions pulled towards (scx, scy). Returns false without drawing if the arguments are refused,
// and true otherwise, even if nothing was visible.
bool RefLens(const PixelSetup& s, Surface& dst, int cx, int cy, int r, int d, const Surface& src,
             int scx, int scy, bool key, bool clear, const PixelColourAdd* add) {
  if (r < 0 || d < 0) return false;
  // k is the root cut to a whole number. The call is accepted when k is at least d + 1, that is
  // when 2 * d + 1 <= r * r: with r = 10, d = 49 passes (99) and d = 100 is refused (201). A
  // radius of 0 is always refused.
  const int64_t k = static_cast<int64_t>(std::sqrt(double(d) * d + double(r) * r));
  if (d >= k) return false;
  // The clear flag has an effect in this one layout and is ignored in the others.
  clear = clear && s.layout == PixelLayout::kD3D32;
  for (int v = -r; v <= r; ++v) {
    for (int u = -r; u <= r; ++u) {
      if (!dst.In(cx + u, cy + v)) continue;
      bool drawn = false;
      if (u * u + v * v <= r * r) {
        // k is never below r, so the value under the root is not negative inside the disc. It is 0
        // only where k equals r and the pixel lies exactly on the rim; such a pixel keeps its own
        // offset instead of dividing by 0.
        const double z = std::sqrt(double(k * k - u * u - v * v));
        int64_t ou = u, ov = v;
        if (z != 0) {
          // Adding 0.5 and cutting towards 0 treats the two sides differently. With d = 2 and k =
          // 8, u = 4 gives 1.15 + 0.5, cut to 1, but u = -4 gives -1.15 + 0.5, cut to 0. A
          // symmetrical rounding would shift pixels on the left and upper sides.
          ou = static_cast<int64_t>(double(int64_t{u} * d) / z + 0.5);
          ov = static_cast<int64_t>(double(int64_t{v} * d) / z + 0.5);
        }
        if (src.In(scx + ou, scy + ov)) {
          const uint32_t p = src.Get(int(scx + ou), int(scy + ov));
          if (!(key && Transparent(s, p))) {
            dst.Set(cx + u, cy + v, RefCopy(s, p, add));
            drawn = true;
          }
        }
      }
      // Clearing covers what was not drawn for whatever reason: corners outside the disc,
      // positions outside the source and transparent pixels.
      if (clear && !drawn) dst.Set(cx + u, cy + v, 0);
    }
  }
  return true;
}

// Walks the destination box and maps each pixel back into the area, so the turned picture has no
// gaps. Pixels are copied as they are: no alpha is added and no format converted.
void RefRotate(const PixelSetup& s, Surface& dst, int cx, int cy, int w, int h, int px, int py,
               double degrees, const Surface& src, int sx, int sy, bool key, int flip) {
  if (w < 1 || h < 1) return;
  int sn, cs, l, t, r, b;
  RotationSteps(degrees, &sn, &cs);
  RotationBox(w, h, px, py, sn, cs, &l, &t, &r, &b);
  // The box may be larger than the turned area; the test of ax and ay below decides what is drawn.
  // Both bounds belong to the box.
  for (int oy = t; oy <= b; ++oy) {
    for (int ox = l; ox <= r; ++ox) {
      if (!dst.In(cx + ox, cy + oy)) continue;
      // The shift rounds down for negative sums too: -1 >> 10 is -1. A division would cut towards
      // 0 and show the pivot's row and column twice. The products are 64-bit because offsets in
      // the millions times 1024 exceed 32 bits.
      const int64_t ax = px + ((int64_t{ox} * cs - int64_t{oy} * sn) >> 10);
      const int64_t ay = py + ((int64_t{ox} * sn + int64_t{oy} * cs) >> 10);
      if (ax < 0 || ax >= w || ay < 0 || ay >= h) continue;
      int64_t qx, qy;
      // Mirroring applies to the area position after turning back, so the picture is flipped
      // within its own area first and the flipped picture is turned.
      SourceAt(sx, sy, w, h, flip, int(ax), int(ay), &qx, &qy);
      if (!src.In(qx, qy)) continue;
      const uint32_t p = src.Get(int(qx), int(qy));
      // Compares with the key colour in every layout instead of calling Transparent(), so Direct3D
      // pixels with an alpha of 0 are drawn.
      if (key && p == s.transColor) continue;
      dst.Set(cx + ox, cy + oy, p);
    }
  }
}

// ---- Random surfaces -----------------------------------------------------------------

const PixelLayout kLayouts[] = {PixelLayout::kD3D16, PixelLayout::kD3D32, PixelLayout::kDD8,
                                PixelLayout::kDD16, PixelLayout::kDD32};

// Random pixels of the layout, about one in five transparent under its rule.
Surface RandomSurface(std::mt19937& rng, const PixelSetup& s, int w, int h) {
  Surface out(w, h, BytesOf(s.layout));
  std::uniform_int_distribution<uint32_t> any;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t v = any(rng);
      if (out.bytes == 1) v &= 0xFF;
      if (out.bytes == 2) v &= 0xFFFF;
      if (s.layout == PixelLayout::kD3D32 && v % 5 == 0) v &= 0x00FFFFFF;
      // In about six pixels out of seven the fourth byte is 0, as in the key colour; the rest keep
      // a random one, which shows whether an effect carries that byte along.
      if (s.layout == PixelLayout::kDD32) v &= v % 7 == 0 ? 0xFFFFFFFF : 0x00FFFFFF;
      if ((s.layout == PixelLayout::kDD16 || s.layout == PixelLayout::kDD32 ||
           s.layout == PixelLayout::kDD8) && v % 5 == 1) {
        v = s.transColor;
      }
      // Index 0 is both the transparent source and the empty destination of the 8-bit half blend,
      // so it has to be frequent. Key pixels set just above survive, because 0xF0 = 240 leaves 6
      // when divided by 9, not 2.
      if (s.layout == PixelLayout::kDD8 && v % 9 == 2) v = 0;
      out.Set(x, y, v);
    }
  }
  return out;
}

// A fixed seed repeats the same cases on every run with the same standard library. The
// distribution's algorithm is left to the library, so another one may draw other cases. Each draw
// moves the generator on: an added or reordered In() changes all cases after it.
struct RandomCase {
  std::mt19937 rng;
  explicit RandomCase(unsigned seed) : rng(seed) {}
  int In(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
};

// Compares the whole buffers, guard pixels included, and reports the first difference alone. The
// size check leaves just this function when it fails, so callers that should stop have to ask
// HasFailure() themselves.
void ExpectSame(const Surface& want, const Surface& got, const std::string& what) {
  ASSERT_EQ(want.data.size(), got.data.size());
  for (size_t i = 0; i < want.data.size(); ++i) {
    if (want.data[i] != got.data[i]) {
      // Turns the byte offset back into a pixel: with a pitch of 14 and 2 bytes per pixel, byte 33
      // is in row 2, 5 bytes in, so x = 2. An x of w or more means that a guard pixel was written.
      const int y = int(i / want.pitch), x = int(i % want.pitch) / want.bytes;
      ADD_FAILURE() << what << ": first difference at pixel (" << x << ", " << y << "): want "
                    << std::hex << want.Get(x, y) << " got " << got.Get(x, y);
      return;
    }
  }
}

// A table of 256 rows by 256 columns, one result for each pair of indices. Random entries make a
// swapped row and column visible.
std::vector<uint8_t> RandomTable(std::mt19937& rng) {
  std::vector<uint8_t> t(65536);
  for (auto& b : t) b = static_cast<uint8_t>(rng());
  return t;
}

}  // namespace

// ---- Half-transparency ---------------------------------------------------------------

TEST(PixelEffects, HalfBlendOfEachLayout) {
  std::vector<uint8_t> table(65536, 0);
  table[5 * 256 + 9] = 77;
  struct Case {
    PixelLayout layout;
    bool converted;
    uint32_t dst, src;
    bool key;
    uint32_t want;
    const char* what;
  };
  // Two of the results traced: 0x60 and 0x20, 0x40 and 0x40, 0x20 and 0x60 all average to 0x40,
  // and the alpha becomes 255. At Direct3D 16, source 0x2000 holds a red of 8, which halves to 4
  // over black: 4 << 10 with the alpha bit is 0x9000.
  const Case cases[] = {
      {PixelLayout::kD3D32, false, 0xFF000000, 0xFFFFFFFF, true, 0xFF7F7F7F, "white over black"},
      {PixelLayout::kD3D32, false, 0x00204060, 0x80604020, true, 0xFF404040, "alpha 255"},
      {PixelLayout::kD3D32, false, 0xFF000000, 0x00FFFFFF, true, 0xFF000000, "alpha 0 skipped"},
      {PixelLayout::kD3D32, false, 0xFF000000, 0x00FFFFFF, false, 0xFF7F7F7F, "no key"},
      {PixelLayout::kDD32, false, 0x00000000, 0x00FFFFFF, true, 0x007F7F7F, "white over black"},
      {PixelLayout::kDD32, false, kTrans32, 0x00123456, true, 0x00123456, "over the key colour"},
      {PixelLayout::kDD32, false, 0x00000000, kTrans32, true, 0x00000000, "key source skipped"},
      {PixelLayout::kD3D16, false, 0x8000, 0xFFFF, true, 0xBDEF, "white over black"},
      {PixelLayout::kD3D16, false, 0x8000, 0x5FFF, true, 0x8000, "bits 15, 13 clear: skipped"},
      {PixelLayout::kD3D16, false, 0x0000, 0x2000, true, 0x9000, "bit 13 alone is opaque"},
      {PixelLayout::kD3D16, true, 0x0000, 0xFFFF, true, 0x7BEF, "back buffer: green doubled"},
      {PixelLayout::kDD16, false, 0x0000, 0xFFFF, true, 0x7BEF, "white over black"},
      {PixelLayout::kDD16, false, kTrans16, 0x1234, true, 0x1234, "over the key colour"},
      {PixelLayout::kDD8, false, 5, 9, true, 77, "through the table"},
      {PixelLayout::kDD8, false, 0, 9, true, 9, "over index 0"},
      {PixelLayout::kDD8, false, 5, 0, true, 5, "index 0 skipped"},
      {PixelLayout::kDD8, false, 5, kTrans8, true, 0, "the key colour is mixed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.layout)) + ": " + c.what);
    const PixelSetup s = LayoutSetup(c.layout, c.converted);
    // The surfaces are 3 wide and the rectangle starts at column 1, so column 0 has to keep its
    // value while (1, 1) lies inside.
    Surface dst(3, 2, BytesOf(c.layout), c.dst), src(3, 2, BytesOf(c.layout), c.src);
    EXPECT_TRUE(PixelBltAlpha(s, dst.Block(), 1, 0, 2, 2, src.Block(), 0, 0, c.key, table.data()));
    EXPECT_EQ(c.want, dst.Get(1, 1));
    EXPECT_EQ(c.dst, dst.Get(0, 0)) << "left of the rectangle";
  }
}

// The 8-bit mix has no meaning without its table, so the call has to refuse and leave the
// destination alone. The other layouts do not need one and are called with a null table in other
// tests.
TEST(PixelEffects, HalfBlendWithoutTableDrawsNothingAt8Bits) {
  Surface dst(2, 2, 1, 5), src(2, 2, 1, 9);
  EXPECT_FALSE(PixelBltAlpha(LayoutSetup(PixelLayout::kDD8), dst.Block(), 0, 0, 2, 2, src.Block(), 0,
                             0, true, nullptr));
  EXPECT_EQ(5u, dst.Get(1, 1));
}

TEST(PixelEffects, MirroredSourceIsReadBackwards) {
  const PixelSetup s = LayoutSetup(PixelLayout::kD3D32);
  Surface src(4, 2, 4);
  for (int y = 0; y < 2; ++y) {
    // Channels hold twice the coordinates, so a half blend over black brings them back: red reads
    // as the source column, blue as the source row.
    for (int x = 0; x < 4; ++x) src.Set(x, y, 0xFF000000u | (x * 2) << 16 | (y * 2));
  }
  Surface dst(4, 2, 4, 0xFF000000);
  PixelBltAlpha(s, dst.Block(), 0, 0, 3, 2, src.Block(), 1, 0, false, nullptr,
                kPixelFlipX | kPixelFlipY);
  // Area column 0 reads source column 3, row 0 reads source row 1.
  EXPECT_EQ(0xFF030001u, dst.Get(0, 0));
  EXPECT_EQ(0xFF010001u, dst.Get(2, 0));
  EXPECT_EQ(0xFF010000u, dst.Get(2, 1));
  EXPECT_EQ(0xFF000000u, dst.Get(3, 0));
}

// ---- Colour blend --------------------------------------------------------------------

TEST(PixelEffects, ColourBlendStrengths) {
  const uint8_t colour[3] = {200, 100, 0};
  std::vector<uint8_t> table(65536, 0);
  // Column 7 carries the chain 33 to 40 to 41, so strength 2 must apply the table twice; stopping
  // after one step would leave 40.
  table[33 * 256 + 7] = 40;
  table[40 * 256 + 7] = 41;
  struct Case {
    PixelLayout layout;
    uint32_t src;
    int strength;
    uint32_t want;
  };
  // The four halvings of 0x11204060 towards (200, 100, 0): red 32 goes to 116, 158, 179, 189 =
  // 0xBD, green 64 to 82, 91, 95, 97 = 0x61, and blue 96 to 48, 24, 12, 6.
  const Case cases[] = {
      {PixelLayout::kD3D32, 0xFF204060, 1, 0xFF745230},  // (pixel + colour) >> 1
      {PixelLayout::kD3D32, 0xFF204060, 2, 0xFF9D5A18},  // 64/255 source, rest colour
      {PixelLayout::kD3D32, 0x80204060, 5, 0xFFC86400},  // the colour itself
      {PixelLayout::kD3D32, 0xFF204060, 0, 0xFF010203},  // nothing drawn
      {PixelLayout::kDD32, 0x00204060, 1, 0x00745230},
      {PixelLayout::kDD32, 0x11204060, 4, 0x11BD6106},   // four halvings, fourth byte kept
      {PixelLayout::kDD32, 0x00000000, 5, 0x00C16000},   // 31/32 of the colour
      // Direct3D 16, colour in fields (24, 12, 0): (16 + 24) >> 1 = 20, (8 + 12) >> 1 = 10.
      {PixelLayout::kD3D16, 0x8000 | 16 << 10 | 8 << 5, 1, 0x8000 | 20 << 10 | 10 << 5},
      {PixelLayout::kD3D16, 0x8000 | 16 << 10 | 8 << 5, 7, 0x8000 | 24 << 10 | 12 << 5},
      // DirectDraw 16, colour given in fields (24, 12, 0) = (197, 48, 0) through 0..255:
      // red 197 >> 1 = 98 -> 11, green 48 >> 1 = 24 -> 5.
      {PixelLayout::kDD16, 0x0000, 1, 11u << 11 | 5 << 5},
      {PixelLayout::kDD8, 33, 2, 41},
      {PixelLayout::kDD8, kTrans8, 2, 0x01},  // the key colour is skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.layout)) + " strength " + std::to_string(c.strength));
    const PixelSetup s = LayoutSetup(c.layout);
    const uint32_t before = BytesOf(c.layout) == 4 ? 0xFF010203 : 1;
    Surface dst(2, 1, BytesOf(c.layout), before), src(2, 1, BytesOf(c.layout), c.src);
    const uint8_t dd16[3] = {24, 12, 0};
    // DirectDraw 16 reads the colour in field units, so it gets an array of its own; the other
    // layouts share the byte values.
    const uint8_t* col = c.layout == PixelLayout::kDD16 ? dd16 : colour;
    EXPECT_EQ(c.strength > 0, PixelBlendColor(s, dst.Block(), 0, 0, 2, 1, src.Block(), 0, 0,
                                              true, col, 7, table.data(), c.strength, nullptr));
    uint32_t want = c.want;
    if (c.layout == PixelLayout::kDD32 && c.strength == 0) want = before;
    EXPECT_EQ(want, dst.Get(1, 0));
  }
}

TEST(PixelEffects, ColourBlendAddsTheVertexColourFirst) {
  const uint8_t black[3] = {0, 0, 0};
  const PixelColourAdd add = {100, 255, 0};
  Surface dst(1, 1, 4), src(1, 1, 4, 0xFF204060);
  PixelBlendColor(LayoutSetup(PixelLayout::kD3D32), dst.Block(), 0, 0, 1, 1, src.Block(), 0, 0, true,
                  black, 0, nullptr, 1, &add);
  // (0x20 + 100) >> 1, min(0x40 + 255, 255) >> 1, 0x60 >> 1.
  EXPECT_EQ(0xFF427F30u, dst.Get(0, 0));
  // Strength counts halvings under DirectDraw; a huge one ends at the colour's neighbour.
  Surface dst8(1, 1, 1), src8(1, 1, 1, 3);
  std::vector<uint8_t> table(65536);
  // Column 2 sends i to (i + 1) % 5, so the chain runs round a ring of five values, and 1000000007
  // steps end where 2 steps do: 3, 4, 0.
  for (int i = 0; i < 256; ++i) table[i * 256 + 2] = static_cast<uint8_t>((i + 1) % 5);
  PixelBlendColor(LayoutSetup(PixelLayout::kDD8), dst8.Block(), 0, 0, 1, 1, src8.Block(), 0, 0, false,
                  black, 2, table.data(), 1000000007, nullptr);
  // 3 -> 4 -> 0 -> 1 -> 2 -> 3: after n steps (3 + n) % 5 = 0.
  EXPECT_EQ(0u, dst8.Get(0, 0));
}

// ---- Blur ----------------------------------------------------------------------------

TEST(PixelEffects, BlurAveragesTheWindowAboveAndLeft) {
  // Red channel 0, 40, 80 / 120, 160, 200; each pixel averages itself with the pixels left,
  // above and above-left of it that lie in the area.
  const uint32_t reds[2][3] = {{0, 40, 80}, {120, 160, 200}};
  struct Case {
    bool hole;  // (1, 0) transparent
    uint32_t want[2][3];
  };
  // With all four pixels opaque, (2, 1) is (40 + 80 + 160 + 200) / 4 = 120. With the hole its 40
  // is left out and the divisor shrinks: (80 + 160 + 200) / 3 = 146, and (1, 1) is (0 + 120 + 160)
  // / 3 = 93.
  const Case cases[] = {
      {false, {{0, 20, 60}, {60, 80, 120}}},
      {true, {{0, 0x11, 80}, {60, 93, 146}}},  // the hole keeps the destination (0x11)
  };
  for (const Case& c : cases) {
    Surface src(3, 2, 4), dst(5, 4, 4, 0xFF000011);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) src.Set(x, y, 0xFF000000u | reds[y][x] << 16);
    }
    if (c.hole) src.Set(1, 0, 0x00FFFFFF);
    EXPECT_TRUE(PixelBlur(LayoutSetup(PixelLayout::kD3D32), dst.Block(), 1, 1, 3, 2, 1, 1,
                          src.Block(), 0, 0, true, nullptr));
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        // 0x11 in the table marks a pixel that keeps the destination's 0xFF000011. It cannot be
        // mistaken for a red value, as none of the expected averages is 17.
        const uint32_t want = c.want[y][x] == 0x11 ? 0xFF000011 : 0xFF000000u | c.want[y][x] << 16;
        EXPECT_EQ(want, dst.Get(1 + x, 1 + y)) << x << "," << y << (c.hole ? " hole" : "");
      }
    }
    EXPECT_EQ(0xFF000011u, dst.Get(4, 1));
  }
}

// Two pixels side by side are enough: the right one's window takes in both, the left one's with
// radius 1 only itself. A larger radius gives the same average here, since the window is cut off
// at the area.
TEST(PixelEffects, BlurRadiusAndLayouts) {
  struct Case {
    PixelLayout layout;
    int rx, ry;
    uint32_t a, b;  // two pixels side by side
    bool drawn;
    uint32_t want;  // the right one
  };
  const Case cases[] = {
      {PixelLayout::kD3D32, 0, 1, 0xFF000000, 0xFFFFFFFF, false, 0},
      {PixelLayout::kD3D32, 1, 0, 0xFF000000, 0xFFFFFFFF, false, 0},
      {PixelLayout::kD3D32, 2, 2, 0x10000000, 0x20FFFFFF, true, 0xFF7F7F7F},
      {PixelLayout::kDD32, 1, 1, 0x10000000, 0x30FFFFFF, true, 0x207F7F7F},
      {PixelLayout::kD3D16, 1, 1, 0x8000, 0xFFFF, true, 0xBDEF},
      {PixelLayout::kD3D16, 1, 1, 0x8000, 0x0001, true, 0x8000},  // only the opaque one left
      {PixelLayout::kDD16, 1, 1, 0x0000, 0xFFFF, true, 0x7BEF},
      {PixelLayout::kDD8, 1, 1, 1, 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.layout)) + " radius " + std::to_string(c.rx) + "," +
                 std::to_string(c.ry));
    Surface src(2, 1, BytesOf(c.layout)), dst(2, 1, BytesOf(c.layout), 0x1);
    src.Set(0, 0, c.a);
    src.Set(1, 0, c.b);
    const bool drawn = PixelBlur(LayoutSetup(c.layout), dst.Block(), 0, 0, 2, 1, c.rx, c.ry,
                                 src.Block(), 0, 0, true, nullptr);
    EXPECT_EQ(c.drawn, drawn);
    // In this case the right pixel is the transparent one, so it keeps its destination and the
    // left one is checked instead: its window holds black alone, which comes out as 0x8000 with
    // the computed alpha bit.
    if (c.layout == PixelLayout::kD3D16 && c.b == 0x0001) {
      EXPECT_EQ(0x1u, dst.Get(1, 0)) << "its own pixel is transparent";
      EXPECT_EQ(c.want, dst.Get(0, 0));
      continue;
    }
    EXPECT_EQ(c.drawn ? c.want : 1u, dst.Get(1, 0));
  }
}

// ---- Mosaic --------------------------------------------------------------------------

TEST(PixelEffects, MosaicCellsTakeTheirCornerPixel) {
  struct Case {
    PixelLayout layout;
    int cell;
    uint32_t alpha;  // added to copied pixels
  };
  // Cell 9 is larger than the 5 x 5 area, so a single corner pixel fills it all. Cell 0 is refused
  // and the destination must keep its 0x03. The alpha column is what ComputedAlpha adds in each
  // layout.
  const Case cases[] = {{PixelLayout::kD3D32, 2, 0xFF000000}, {PixelLayout::kDD32, 2, 0},
                        {PixelLayout::kD3D16, 2, 0x8000},     {PixelLayout::kDD16, 2, 0},
                        {PixelLayout::kDD8, 2, 0},            {PixelLayout::kD3D32, 9, 0xFF000000},
                        {PixelLayout::kDD8, 3, 0},            {PixelLayout::kDD16, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.layout)) + " cell " + std::to_string(c.cell));
    const int bytes = BytesOf(c.layout);
    Surface src(6, 6, bytes), dst(7, 7, bytes, 0x03);
    // Pixel (x, y) holds 0x10 * y + x + 0x20 over a base that is opaque in the layout.
    const uint32_t base = bytes == 2 ? 0x2000 : bytes == 4 ? 0x01000000 : 0;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 6; ++x) src.Set(x, y, 0x10 * y + x + 0x20 + base);
    }
    EXPECT_EQ(c.cell > 0, PixelMosaic(LayoutSetup(c.layout), dst.Block(), 2, 2, 5, 5, c.cell,
                                      src.Block(), 1, 1, true, nullptr));
    for (int j = 0; j < 5; ++j) {
      for (int i = 0; i < 5; ++i) {
        // Keeps the divisions below from dividing by 0 in the refused case, where cx and cy are
        // not used.
        const int n = c.cell > 0 ? c.cell : 1;
        // The area starts at (1, 1) in the source: with cell 2, column 3 reads 1 + 3 / 2 * 2 = 3,
        // the first column of its cell.
        const int cx = 1 + i / n * n, cy = 1 + j / n * n;
        const uint32_t want =
            c.cell > 0 ? (0x10 * cy + cx + 0x20 + base) | c.alpha : 0x03;
        EXPECT_EQ(want, dst.Get(2 + i, 2 + j)) << i << "," << j;
      }
    }
    EXPECT_EQ(0x03u, dst.Get(1, 2));
  }
}

TEST(PixelEffects, MosaicTransparentCornerKeepsTheCell) {
  Surface src(4, 4, 4, 0xFF123456), dst(4, 4, 4, 0xFF000001);
  // Only the corner of the cell at (2, 0) is transparent; the other three source pixels of that
  // cell are opaque, and still the whole cell keeps the destination. The remaining cells get 0x12
  // + 0x10 = 0x22 as red.
  src.Set(2, 0, 0x00FFFFFF);
  const PixelColourAdd add = {0x10, 0, 0};
  PixelMosaic(LayoutSetup(PixelLayout::kD3D32), dst.Block(), 0, 0, 4, 4, 2, src.Block(), 0, 0, true,
              &add);
  EXPECT_EQ(0xFF223456u, dst.Get(1, 1));
  EXPECT_EQ(0xFF000001u, dst.Get(2, 0));
  EXPECT_EQ(0xFF000001u, dst.Get(3, 1));
  EXPECT_EQ(0xFF223456u, dst.Get(3, 3));
}

// ---- Lens ----------------------------------------------------------------------------

TEST(PixelEffects, LensFactorAndRefusals) {
  Surface src(21, 21, 4), dst(21, 21, 4, 0xFF0000EE);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) src.Set(x, y, 0xFF000000u | x << 8 | y);
  }
  const PixelSetup s = LayoutSetup(PixelLayout::kD3D32);
  // The three refusals: radius 0 with distance 5 gives k = 5, which is not above the distance;
  // radius 10 with distance 100 gives a root of 100.5, cut to 100; and a negative radius.
  EXPECT_FALSE(PixelLens(s, dst.Block(), 10, 10, 0, 5, src.Block(), 10, 10, true, false, nullptr));
  EXPECT_FALSE(PixelLens(s, dst.Block(), 10, 10, 10, 100, src.Block(), 10, 10, true, false, nullptr));
  EXPECT_FALSE(PixelLens(s, dst.Block(), 10, 10, -1, 0, src.Block(), 10, 10, true, false, nullptr));
  EXPECT_EQ(0xFF0000EEu, dst.Get(10, 10));
  // R 8, D 2: K 8. Source offset of u = trunc(u x 2 / sqrt(64 - u²) + 0.5); the rim keeps u.
  ASSERT_TRUE(PixelLens(s, dst.Block(), 10, 10, 8, 2, src.Block(), 10, 10, true, false, nullptr));
  // Each source pixel holds its column in the green byte, so the expected value names the column
  // read. For u = 7: 7 * 2 / sqrt(15) = 3.6, plus 0.5 and cut is 4, column 14. For u = -7 it is
  // -3.1, cut to -3, column 7.
  const struct {
    int u, x;
  } row[] = {{0, 10}, {4, 11}, {-4, 10}, {7, 14}, {-7, 7}, {8, 18}, {-8, 2}};
  for (const auto& c : row) EXPECT_EQ(0xFF000000u | c.x << 8 | 10, dst.Get(10 + c.u, 10)) << c.u;
  EXPECT_EQ(0xFF0000EEu, dst.Get(2, 2)) << "outside the disc";
  // With the clear flag the box corners outside the disc become 0.
  ASSERT_TRUE(PixelLens(s, dst.Block(), 10, 10, 8, 2, src.Block(), 10, 10, true, true, nullptr));
  // Position (2, 2) is offset (-8, -8), a corner of the box but outside the disc. The box ends
  // there, so (1, 1) has to survive the clearing.
  EXPECT_EQ(0u, dst.Get(2, 2));
  EXPECT_EQ(0xFF0000EEu, dst.Get(1, 1)) << "outside the box";
}

// With distance 0, k equals the radius and every offset inside the disc shrinks to 0, so the
// interior shows the source centre alone. Points exactly on the rim have z = 0 and keep their own
// offset: (3, -4) qualifies because 9 + 16 = 25.
TEST(PixelEffects, LensAtDistanceZeroFillsTheDiscButItsRim) {
  for (PixelLayout l : kLayouts) {
    SCOPED_TRACE(Name(l));
    const int bytes = BytesOf(l);
    Surface src(11, 11, bytes), dst(11, 11, bytes, 0x01);
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 11; ++x) src.Set(x, y, (bytes == 1 ? 0 : 0x2000) | x << 4 | y);
    }
    ASSERT_TRUE(PixelLens(LayoutSetup(l), dst.Block(), 5, 5, 5, 0, src.Block(), 5, 5, false, false,
                          nullptr));
    const uint32_t centre = (bytes == 1 ? 0 : 0x2000) | 5 << 4 | 5;
    EXPECT_EQ(centre, dst.Get(5, 5));
    EXPECT_EQ(centre, dst.Get(8, 8)) << "inside";
    EXPECT_EQ((bytes == 1 ? 0u : 0x2000u) | 8 << 4 | 1, dst.Get(8, 1)) << "rim (3, -4)";
    EXPECT_EQ((bytes == 1 ? 0u : 0x2000u) | 0 << 4 | 5, dst.Get(0, 5)) << "rim (-5, 0)";
    EXPECT_EQ(0x01u, dst.Get(1, 1)) << "outside";
  }
}

// ---- Rotation ------------------------------------------------------------------------

TEST(PixelEffects, RotationAtZeroAndNinetyDegrees) {
  for (PixelLayout l : kLayouts) {
    SCOPED_TRACE(Name(l));
    const int bytes = BytesOf(l);
    // A 4 x 3 area at (1, 1) of the source, pixel (x, y) = x << 4 | y + 1.
    auto area = [](int ax, int ay) { return static_cast<uint32_t>((ax << 4 | ay) + 1); };
    Surface src(6, 5, bytes);
    for (int y = 0; y < 5; ++y) {
      // Source pixels around the area hold 0x77, a value that no area pixel has, so a read beyond
      // the area would be noticed.
      for (int x = 0; x < 6; ++x) src.Set(x, y, x >= 1 && y >= 1 ? area(x - 1, y - 1) : 0x77);
    }
    Surface dst(20, 20, bytes);
    // The pivot (2, 1) of the area lands on (10, 10), which puts the area's first pixel at (8, 9).
    PixelRotate(LayoutSetup(l), dst.Block(), 10, 10, 4, 3, 2, 1, 0.0, src.Block(), 1, 1, false);
    for (int ay = 0; ay < 3; ++ay) {
      for (int ax = 0; ax < 4; ++ax) EXPECT_EQ(area(ax, ay), dst.Get(8 + ax, 9 + ay));
    }
    EXPECT_EQ(0u, dst.Get(12, 9)) << "right of the area";
    EXPECT_EQ(0u, dst.Get(8, 12)) << "below the area";
    // 90 degrees: destination (cx + ox, cy + oy) shows area (2 + oy, 1 - ox).
    Surface turned(20, 20, bytes);
    PixelRotate(LayoutSetup(l), turned.Block(), 10, 10, 4, 3, 2, 1, 90.0, src.Block(), 1, 1, false);
    // Destination (11, 8) is the offset (1, -2) from the centre and so shows area (2 - 2, 1 - 1) =
    // (0, 0). For (12, 10) the row would be 1 - 2 = -1, outside the area, and nothing is drawn.
    EXPECT_EQ(area(0, 0), turned.Get(11, 8));
    EXPECT_EQ(area(3, 2), turned.Get(9, 11));
    EXPECT_EQ(area(2, 1), turned.Get(10, 10));
    EXPECT_EQ(0u, turned.Get(12, 10)) << "the area is 3 wide after turning";
  }
}

// The value 9 has an alpha of 0 in both Direct3D layouts, and the other keyed effects would skip
// it. The rotation has to draw it, since its key is the colour and not the alpha.
TEST(PixelEffects, RotationSkipsTheKeyColourInEveryLayout) {
  for (PixelLayout l : kLayouts) {
    const PixelSetup s = LayoutSetup(l);
    Surface src(2, 1, BytesOf(l)), dst(4, 4, BytesOf(l), 7);
    src.Set(0, 0, s.transColor);
    src.Set(1, 0, 9);
    PixelRotate(s, dst.Block(), 1, 1, 2, 1, 1, 0, 0.0, src.Block(), 0, 0, true);
    EXPECT_EQ(7u, dst.Get(0, 1)) << Name(l);
    EXPECT_EQ(9u, dst.Get(1, 1)) << Name(l);
  }
}

// ---- The fast loops against the plain rules and the kept table loops -----------------

namespace {

// The 16-bit formats the graphics layer hands out: textures are always A1R5G5B5, a converted
// back buffer A1R5G5B5 or R5G6B5, a DirectDraw screen R5G6B5 or X1R5G5B5.
constexpr FieldFormat kX1R5G5B5 = {10, 5, 0, 15, 31, 31, 31, 0};

// A layout with a random one of the formats it can meet.
PixelSetup RandomSetup(RandomCase& r, PixelLayout l) {
  // Half of the Direct3D 16 setups get a converted destination. A third of those keep A1R5G5B5 as
  // the destination format, the case in which the conversion changes no field but still drops the
  // alpha bit of copied pixels.
  PixelSetup s = LayoutSetup(l, l == PixelLayout::kD3D16 && r.In(0, 1));
  if (s.dstConverted && r.In(0, 2) == 0) s.dstFormat = kA1R5G5B5;
  if (l == PixelLayout::kDD16 && r.In(0, 2) == 0) s.format = s.dstFormat = kX1R5G5B5;
  return s;
}

// Random surface sizes: mostly small, now and then wide enough for long runs of pixels.
void RandomSize(RandomCase& r, int* w, int* h) {
  // About one size in six is wide; width and height follow the same choice, so a wide surface has
  // at most 12 rows.
  const bool wide = r.In(0, 5) == 0;
  *w = wide ? r.In(30, 90) : r.In(1, 24);
  *h = wide ? r.In(1, 12) : r.In(1, 24);
}

// One effect's rectangle, placed so that at least its pixel (i0, j0) lies inside both
// surfaces; the rest of it may hang over any edge.
struct Area {
  // Destination position, size and source position as the effects take them, with `flip` as their
  // mirror flags. CompareRounds' callers fill one in `pick` and read it in `run`.
  int x, y, w, h, sx, sy, flip;
};
Area OverlappingArea(RandomCase& r, const Surface& dst, const Surface& src, bool flips) {
  Area a;
  // The width may exceed the destination by 4 pixels, and never ends below 28 as an upper bound,
  // so areas that hang over both sides of a surface occur as well.
  a.w = r.In(1, std::max(28, dst.w + 4));
  a.h = r.In(1, 28);
  a.flip = flips ? r.In(0, 3) : 0;
  const int i0 = r.In(0, a.w - 1), j0 = r.In(0, a.h - 1);
  a.x = r.In(0, dst.w - 1) - i0;
  a.y = r.In(0, dst.h - 1) - j0;
  // Solves SourceAt for the start: the chosen area pixel has to land on the chosen source pixel.
  // Mirrored with width 10, i0 = 2 and source column 5, sx = 5 - 7 = -2, and reading back gives -2
  // + 10 - 1 - 2 = 5.
  a.sx = r.In(0, src.w - 1) - ((a.flip & kPixelFlipX) ? a.w - 1 - i0 : i0);
  a.sy = r.In(0, src.h - 1) - ((a.flip & kPixelFlipY) ? a.h - 1 - j0 : j0);
  return a;
}

PixelColourAdd RandomAdd(RandomCase& r) {
  return {uint8_t(r.In(0, 255)), uint8_t(r.In(0, 255)), uint8_t(r.In(0, 255))};
}

// Runs rounds of one effect over every layout. Each round draws its arguments with
// `pick` until the plain rule writes at least one pixel (a round that clips away proves
// nothing), then runs the plain rule, the fast loops and the kept table loops on copies of
// one destination and expects the same bytes from all three, and an untouched source.
// `run(which, dst, src)` draws with the arguments picked last: 0 plain, 1 fast, 2 kept;
// it returns what the call returned (the plain rule: whether it drew at all).
template <class Pick, class Run>
void CompareRounds(const char* effect, unsigned seed, int rounds, bool eightBits, Pick pick,
                   Run run) {
  RandomCase r(seed);
  int drawn = 0;
  for (int round = 0; round < rounds; ++round) {
    const PixelLayout l = kLayouts[round % 5];
    // DD8 is entry 2 of kLayouts, so rounds 2, 7, 12 and so on drop out for an effect that has no
    // 8-bit form. That is the (rounds + 2) / 5 taken off at the end: 80 of 400 rounds, which
    // leaves 320 that must have drawn.
    if (l == PixelLayout::kDD8 && !eightBits) continue;
    const std::string what =
        std::string(effect) + " " + Name(l) + " round " + std::to_string(round);
    // A round in which none of the 200 attempts draws passes without a message here, but then
    // `drawn` falls short and the count at the end fails. Setup, surfaces and arguments are all
    // drawn anew for each attempt.
    for (int attempt = 0; attempt < 200; ++attempt) {
      const PixelSetup s = RandomSetup(r, l);
      int sw, sh, dw, dh;
      RandomSize(r, &sw, &sh);
      RandomSize(r, &dw, &dh);
      Surface src = RandomSurface(r.rng, s, sw, sh);
      const Surface dst0 = RandomSurface(r.rng, s, dw, dh);
      pick(r, s, dst0, src, round);
      Surface plain = dst0, fast = dst0, kept = dst0;
      // The copies carry over the writes made while dst0 was built. Without the reset, a drawing
      // that was clipped away would count as drawn.
      plain.writes = 0;
      const bool plainResult = run(0, s, plain, src);
      if (plain.writes == 0) continue;
      ++drawn;
      // The kept copy is compared after both calls, so a write to the source by either the fast or
      // the kept loops is caught.
      const Surface srcBefore = src;
      const bool fastResult = run(1, s, fast, src);
      const bool keptResult = run(2, s, kept, src);
      EXPECT_TRUE(plainResult) << what;
      EXPECT_TRUE(fastResult) << what;
      EXPECT_TRUE(keptResult) << what;
      ExpectSame(plain, fast, what + " (plain rule)");
      ExpectSame(kept, fast, what + " (kept loops)");
      ASSERT_EQ(srcBefore.data, src.data) << what << ": the source was written";
      break;
    }
    // One failing round is enough to look at; the rounds after it would mostly repeat the message.
    if (::testing::Test::HasFailure()) return;
  }
  // Every round drew.
  EXPECT_EQ(eightBits ? rounds : rounds - (rounds + 2) / 5, drawn) << effect;
}

}  // namespace

TEST(PixelEffects, RandomHalfBlendsMatch) {
  std::vector<uint8_t> table;
  Area a{};
  bool key = false;
  CompareRounds(
      "half blend", 101, 500, true,
      [&](RandomCase& r, const PixelSetup&, const Surface& dst, const Surface& src, int) {
        table = RandomTable(r.rng);
        a = OverlappingArea(r, dst, src, true);
        key = r.In(0, 1);
      },
      [&](int which, const PixelSetup& s, Surface& dst, Surface& src) {
        if (which == 0) {
          RefBltAlpha(s, dst, a.x, a.y, a.w, a.h, src, a.sx, a.sy, key, table.data(), a.flip);
          return true;
        }
        // Both functions have the same type, so one pointer serves for either. A call through a
        // pointer has no default arguments, which is why `flip` is passed even where it is 0.
        auto* fn = which == 1 ? &PixelBltAlpha : &pixel_reference::PixelBltAlpha;
        return fn(s, dst.Block(), a.x, a.y, a.w, a.h, src.Block(), a.sx, a.sy, key,
                  table.data(), a.flip);
      });
}

TEST(PixelEffects, RandomColourBlendsMatchAtEveryStrength) {
  std::vector<uint8_t> table;
  Area a{};
  bool key = false;
  int strength = 1, index = 0;
  uint8_t entry[3] = {0, 0, 0};
  PixelColourAdd addColour{};
  const PixelColourAdd* add = nullptr;
  // Strength classes cycle with the round, independently of the layout (five layouts, eight
  // classes): every layout meets every class.
  std::set<std::pair<int, int>> met;  // (layout, strength class)
  CompareRounds(
      "colour blend", 202, 800, true,
      [&](RandomCase& r, const PixelSetup& s, const Surface& dst, const Surface& src,
          int round) {
        table = RandomTable(r.rng);
        a = OverlappingArea(r, dst, src, true);
        key = r.In(0, 1);
        // The layout follows round % 5 and the class round / 5 % 8, so 40 rounds go through all
        // pairs, and 800 rounds meet each pair 20 times. Classes 0 to 5 are the strengths 1 to 6,
        // the last two are long chains.
        const int strengthClass = round / 5 % 8;
        strength = strengthClass < 6 ? strengthClass + 1
                   : strengthClass == 6 ? r.In(7, 40) : r.In(500, 1100);
        met.insert({static_cast<int>(s.layout), strengthClass});
        index = r.In(0, 255);
        for (int c = 0; c < 3; ++c) entry[c] = uint8_t(r.In(0, 255));
        // Palette entries hold field values at DirectDraw 16 (now and then one out of range).
        if (s.layout == PixelLayout::kDD16 && r.In(0, 5) != 0) {
          // The remainder by maximum + 1 brings the entry into its field: 200 in a 5-bit field
          // becomes 200 % 32 = 8. About one round in six skips this and keeps bytes beyond the
          // fields, which reach the clamp.
          entry[0] = entry[0] % (s.format.maxR + 1);
          entry[1] = entry[1] % (s.format.maxG + 1);
          entry[2] = entry[2] % (s.format.maxB + 1);
        }
        addColour = RandomAdd(r);
        add = r.In(0, 1) ? &addColour : nullptr;
      },
      [&](int which, const PixelSetup& s, Surface& dst, Surface& src) {
        if (which == 0) {
          RefBlendColor(s, dst, a.x, a.y, a.w, a.h, src, a.sx, a.sy, key, entry, index,
                        table.data(), strength, add, a.flip);
          return true;
        }
        auto* fn = which == 1 ? &PixelBlendColor : &pixel_reference::PixelBlendColor;
        return fn(s, dst.Block(), a.x, a.y, a.w, a.h, src.Block(), a.sx, a.sy, key, entry,
                  index, table.data(), strength, add, a.flip);
      });
  // `met` is filled while arguments are picked, and CompareRounds fails if a round never draws, so
  // together they show that each pair was really compared.
  EXPECT_EQ(5u * 8u, met.size()) << "every strength class in every layout";
}

// The blur draws nothing at 8 bits, so that layout is left out; RefBlur would never write and its
// rounds would use up their attempts. The effect has no mirror flags either, hence the areas
// without flips.
TEST(PixelEffects, RandomBlursMatch) {
  Area a{};
  bool key = false;
  int rx = 1, ry = 1;
  PixelColourAdd addColour{};
  const PixelColourAdd* add = nullptr;
  CompareRounds(
      "blur", 303, 400, false,
      [&](RandomCase& r, const PixelSetup&, const Surface& dst, const Surface& src, int) {
        a = OverlappingArea(r, dst, src, false);
        key = r.In(0, 1);
        rx = r.In(1, 9);
        ry = r.In(1, 9);
        addColour = RandomAdd(r);
        add = r.In(0, 1) ? &addColour : nullptr;
      },
      [&](int which, const PixelSetup& s, Surface& dst, Surface& src) {
        if (which == 0) {
          RefBlur(s, dst, a.x, a.y, a.w, a.h, rx, ry, src, a.sx, a.sy, key, add);
          return true;
        }
        auto* fn = which == 1 ? &PixelBlur : &pixel_reference::PixelBlur;
        return fn(s, dst.Block(), a.x, a.y, a.w, a.h, rx, ry, src.Block(), a.sx, a.sy, key, add);
      });
}

TEST(PixelEffects, RandomMosaicsMatch) {
  Area a{};
  bool key = false;
  int cell = 1;
  PixelColourAdd addColour{};
  const PixelColourAdd* add = nullptr;
  CompareRounds(
      "mosaic", 404, 500, true,
      [&](RandomCase& r, const PixelSetup&, const Surface& dst, const Surface& src, int) {
        a = OverlappingArea(r, dst, src, false);
        key = r.In(0, 1);
        // Cell 1 makes the mosaic a plain copy with clipping and key, and 9 often exceeds what is
        // left of a small area, so cells cut off at the edges are common.
        cell = r.In(1, 9);
        addColour = RandomAdd(r);
        add = r.In(0, 1) ? &addColour : nullptr;
      },
      [&](int which, const PixelSetup& s, Surface& dst, Surface& src) {
        if (which == 0) {
          RefMosaic(s, dst, a.x, a.y, a.w, a.h, cell, src, a.sx, a.sy, key, add);
          return true;
        }
        auto* fn = which == 1 ? &PixelMosaic : &pixel_reference::PixelMosaic;
        return fn(s, dst.Block(), a.x, a.y, a.w, a.h, cell, src.Block(), a.sx, a.sy, key, add);
      });
}

TEST(PixelEffects, RandomLensesMatch) {
  int cx = 0, cy = 0, radius = 0, dist = 0, scx = 0, scy = 0;
  bool key = false, clear = false;
  PixelColourAdd addColour{};
  const PixelColourAdd* add = nullptr;
  CompareRounds(
      "lens", 505, 500, true,
      [&](RandomCase& r, const PixelSetup&, const Surface& dst, const Surface& src, int) {
        radius = r.In(0, 16);
        // Some of these distances are refused, such as all of them at radius 0. RefLens then
        // writes nothing and the attempt is drawn again, so only accepted lenses are compared
        // here.
        dist = r.In(0, 2 * radius + 2);
        // The centre may lie up to a radius outside the destination, where the box still touches
        // an edge.
        cx = r.In(-radius, dst.w - 1 + radius);
        cy = r.In(-radius, dst.h - 1 + radius);
        scx = r.In(-4, src.w + 3);
        scy = r.In(-4, src.h + 3);
        key = r.In(0, 1);
        clear = r.In(0, 1);
        addColour = RandomAdd(r);
        add = r.In(0, 1) ? &addColour : nullptr;
      },
      [&](int which, const PixelSetup& s, Surface& dst, Surface& src) {
        if (which == 0) return RefLens(s, dst, cx, cy, radius, dist, src, scx, scy, key, clear, add);
        auto* fn = which == 1 ? &PixelLens : &pixel_reference::PixelLens;
        return fn(s, dst.Block(), cx, cy, radius, dist, src.Block(), scx, scy, key, clear, add);
      });
}

TEST(PixelEffects, LensesWithLongOffsetsMatchTheKeptLoops) {
  // Radius times distance past 2^30 and source centres far out: offsets and positions that
  // need more than 32 bits, with the destination near the disc's centre and near its rim.
  RandomCase r(515);
  // The plain rule is left out because it would visit 80001 x 80001 offsets. In the fourth case
  // destination column 0 on the centre row is u = 270: 270 * 100 / 164.2, plus 0.5 and cut, is
  // 164, and 2147483600 + 164 lies beyond a 32-bit int. A wrapped sum could turn up inside the
  // surface.
  const struct {
    int cx, cy, radius, dist, scx, scy;
  } cases[] = {{32, 24, 40000, 30000, 40, 30},
               {-39980, 20, 40000, 30000, 40000, 25},
               {20, -39985, 40000, 30000, 30, 39990},
               {-270, 20, 300, 100, 2147483600, 20},
               {30, -270, 300, 100, 20, -2147483600},
               {30, 20, 32768, 32768, 40, 30}};
  for (PixelLayout l : kLayouts) {
    const PixelSetup s = RandomSetup(r, l);
    Surface src = RandomSurface(r.rng, s, 80, 60);
    const Surface dst0 = RandomSurface(r.rng, s, 64, 48);
    for (const auto& c : cases) {
      for (bool clear : {false, true}) {
        Surface fast = dst0, kept = dst0;
        const bool keptResult = pixel_reference::PixelLens(s, kept.Block(), c.cx, c.cy, c.radius,
                                                           c.dist, src.Block(), c.scx, c.scy,
                                                           true, clear, nullptr);
        EXPECT_EQ(keptResult, PixelLens(s, fast.Block(), c.cx, c.cy, c.radius, c.dist,
                                        src.Block(), c.scx, c.scy, true, clear, nullptr));
        ExpectSame(kept, fast, std::string(Name(l)) + " radius " + std::to_string(c.radius) +
                                   " at " + std::to_string(c.scx) + "," + std::to_string(c.scy));
      }
    }
    if (HasFailure()) return;
  }
}

TEST(PixelEffects, RandomRotationsMatch) {
  Area a{};
  int cx = 0, cy = 0, px = 0, py = 0;
  double angle = 0;
  bool key = false;
  CompareRounds(
      "rotation", 606, 500, true,
      [&](RandomCase& r, const PixelSetup&, const Surface& dst, const Surface& src, int) {
        // The source is passed for both surfaces, since the area's place in the destination comes
        // from the centre and the angle. The x and y of the result are not used.
        a = OverlappingArea(r, src, src, true);  // the area within the source
        cx = r.In(-4, dst.w + 3);
        cy = r.In(-4, dst.h + 3);
        // The pivot may lie up to two pixels outside the area, so the turn does not have to be
        // about a point of the picture.
        px = r.In(-2, a.w + 2);
        py = r.In(-2, a.h + 2);
        // A quarter of the angles are whole quarter turns, from -360 to 360, where sums fall
        // exactly on pixel borders. The others come in half degrees over the same range.
        angle = r.In(0, 3) == 0 ? 90.0 * r.In(-4, 4) : r.In(-720, 720) * 0.5;
        key = r.In(0, 1);
      },
      [&](int which, const PixelSetup& s, Surface& dst, Surface& src) {
        if (which == 0) {
          RefRotate(s, dst, cx, cy, a.w, a.h, px, py, angle, src, a.sx, a.sy, key, a.flip);
          return true;
        }
        auto* fn = which == 1 ? &PixelRotate : &pixel_reference::PixelRotate;
        return fn(s, dst.Block(), cx, cy, a.w, a.h, px, py, angle, src.Block(), a.sx, a.sy, key,
                  a.flip);
      });
}

TEST(PixelEffects, ScreenSizedAreasMatchTheKeptLoops) {
  // Areas large enough for the loops' whole-area tables, at every layout and strength.
  RandomCase r(808);
  for (int round = 0; round < 20; ++round) {
    const PixelLayout l = kLayouts[round % 5];
    const PixelSetup s = RandomSetup(r, l);
    Surface src = RandomSurface(r.rng, s, 260, 150);
    const Surface dst0 = RandomSurface(r.rng, s, 250, 160);
    const std::vector<uint8_t> table = RandomTable(r.rng);
    const bool key = round % 2 == 0;
    // Four rounds per layout give the strengths 1 to 4, and 5 to 8 at DirectDraw 32, the fifth
    // layout.
    const int flip = r.In(0, 3), strength = round / 5 + 1 + (round % 5 == 4 ? 4 : 0);
    uint8_t entry[3] = {uint8_t(r.In(0, 255)), uint8_t(r.In(0, 255)), uint8_t(r.In(0, 255))};
    if (l == PixelLayout::kDD16) {
      entry[0] %= 32;
      entry[2] %= 32;
      entry[1] %= s.format.maxG + 1;
    }
    const PixelColourAdd add = RandomAdd(r);
    const std::string what = std::string(Name(l)) + " round " + std::to_string(round);
    // The six effects are drawn one after another on the same pair, so each starts from what the
    // previous one left. The comparison after each step names the effect that differed first;
    // messages after that one may just be its consequences.
    Surface fast = dst0, kept = dst0;
    EXPECT_EQ(pixel_reference::PixelBlendColor(s, kept.Block(), -3, 2, 256, 160, src.Block(), 1, 0,
                                               key, entry, 9, table.data(), strength, &add, flip),
              PixelBlendColor(s, fast.Block(), -3, 2, 256, 160, src.Block(), 1, 0, key, entry, 9,
                              table.data(), strength, &add, flip));
    ExpectSame(kept, fast, what + " colour blend " + std::to_string(strength));
    pixel_reference::PixelBltAlpha(s, kept.Block(), 1, -1, 255, 155, src.Block(), 2, 0, key,
                                   table.data(), flip);
    PixelBltAlpha(s, fast.Block(), 1, -1, 255, 155, src.Block(), 2, 0, key, table.data(), flip);
    ExpectSame(kept, fast, what + " half blend");
    pixel_reference::PixelBlur(s, kept.Block(), 0, 0, 250, 150, 3, 5, src.Block(), 4, 0, key, &add);
    PixelBlur(s, fast.Block(), 0, 0, 250, 150, 3, 5, src.Block(), 4, 0, key, &add);
    ExpectSame(kept, fast, what + " blur");
    pixel_reference::PixelLens(s, kept.Block(), 120, 80, 75, 30, src.Block(), 130, 70, key,
                               round % 3 == 0, &add);
    PixelLens(s, fast.Block(), 120, 80, 75, 30, src.Block(), 130, 70, key, round % 3 == 0, &add);
    ExpectSame(kept, fast, what + " lens");
    pixel_reference::PixelRotate(s, kept.Block(), 125, 80, 260, 150, 130, 75, 33.5, src.Block(), 0,
                                 0, key, flip);
    PixelRotate(s, fast.Block(), 125, 80, 260, 150, 130, 75, 33.5, src.Block(), 0, 0, key, flip);
    ExpectSame(kept, fast, what + " rotation");
    pixel_reference::PixelMosaic(s, kept.Block(), -1, 0, 256, 160, 5, src.Block(), 0, 0, key, &add);
    PixelMosaic(s, fast.Block(), -1, 0, 256, 160, 5, src.Block(), 0, 0, key, &add);
    ExpectSame(kept, fast, what + " mosaic");
    if (HasFailure()) break;
  }
}

TEST(PixelEffects, Direct3DMixesOfEveryColourMatchTheKeptLoops) {
  // Strengths that mix in single precision, for every colour byte and every source field
  // value (one pixel per value, with and without an addition), in each Direct3D format.
  struct Case {
    PixelLayout layout;
    bool converted;
    FieldFormat dstFormat;
  };
  const Case cases[] = {{PixelLayout::kD3D32, false, kArgb},
                        {PixelLayout::kD3D16, false, kA1R5G5B5},
                        {PixelLayout::kD3D16, true, kR5G6B5},
                        {PixelLayout::kD3D16, true, kA1R5G5B5}};
  const PixelColourAdd add = {3, 200, 40};
  for (const Case& c : cases) {
    PixelSetup s = LayoutSetup(c.layout, c.converted);
    s.dstFormat = c.dstFormat;
    const bool wide = c.layout == PixelLayout::kD3D32;
    const int values = wide ? 256 : 32;
    // Each field runs through every value, red, green and blue in different orders.
    Surface src(values, 1, BytesOf(c.layout));
    for (int i = 0; i < values; ++i) {
      // 7 shares no factor with 32 or 256, so i * 7 meets every value of the field once, as the
      // rising red and the falling green do.
      const int r = i, g = values - 1 - i, b = (i * 7) % values;
      src.Set(i, 0, wide ? 0xFF000000u | r << 16 | g << 8 | b : 0x8000u | r << 10 | g << 5 | b);
    }
    const Surface dst0(values, 1, BytesOf(c.layout), 0);
    for (int strength = 2; strength <= 5; ++strength) {
      for (int v = 0; v < 256; ++v) {
        // 13 is odd, so v * 13 in a byte also takes each of the 256 values once. Every channel
        // thus sees every colour byte, in combination with all field values of the row.
        const uint8_t entry[3] = {uint8_t(v), uint8_t(255 - v), uint8_t(v * 13)};
        // The cast gives both list entries the same type; a bare nullptr next to a pointer would
        // leave the list's type undetermined.
        for (const PixelColourAdd* plus : {static_cast<const PixelColourAdd*>(nullptr), &add}) {
          Surface fast = dst0, kept = dst0;
          pixel_reference::PixelBlendColor(s, kept.Block(), 0, 0, values, 1, src.Block(), 0, 0,
                                           false, entry, 0, nullptr, strength, plus);
          PixelBlendColor(s, fast.Block(), 0, 0, values, 1, src.Block(), 0, 0, false, entry, 0,
                          nullptr, strength, plus);
          ExpectSame(kept, fast, std::string(Name(c.layout)) + " strength " +
                                     std::to_string(strength) + " colour " + std::to_string(v) +
                                     (plus ? " added" : ""));
          if (HasFailure()) return;
        }
      }
    }
  }
}

TEST(PixelEffects, RandomRefusalsMatch) {
  // Arguments that draw nothing: all three agree on the result and leave the destination.
  RandomCase r(707);
  for (int round = 0; round < 100; ++round) {
    const PixelLayout l = kLayouts[round % 5];
    const PixelSetup s = RandomSetup(r, l);
    const Surface src = RandomSurface(r.rng, s, 8, 8), dst0 = RandomSurface(r.rng, s, 8, 8);
    const std::vector<uint8_t> table = RandomTable(r.rng);
    const uint8_t colour[3] = {1, 2, 3};
    // `kept` is not drawn on in this test: it is the untouched copy that `fast` has to equal after
    // all the refused calls.
    Surface fast = dst0, kept = dst0, src1 = src;
    const int strength = r.In(-3, 0), cell = r.In(-3, 0), radius = r.In(-3, 0);
    const std::string what = std::string(Name(l)) + " round " + std::to_string(round);
    EXPECT_FALSE(PixelBlendColor(s, fast.Block(), 0, 0, 8, 8, src1.Block(), 0, 0, false, colour,
                                 1, table.data(), strength, nullptr)) << what;
    EXPECT_FALSE(PixelMosaic(s, fast.Block(), 0, 0, 8, 8, cell, src1.Block(), 0, 0, false,
                             nullptr)) << what;
    EXPECT_FALSE(PixelBlur(s, fast.Block(), 0, 0, 8, 8, radius, 1, src1.Block(), 0, 0, false,
                           nullptr)) << what;
    // Radius 3 with distance 9 gives a root of sqrt(90) = 9.49, cut to 9, which is not above the
    // distance, so the lens is refused.
    EXPECT_FALSE(PixelLens(s, fast.Block(), 4, 4, 3, 9, src1.Block(), 4, 4, false, false,
                           nullptr)) << what;
    ExpectSame(kept, fast, what);
  }
}

TEST(PixelEffects, WideBlurWindowsMatchThePlainRule) {
  // Large sums and counts through the division of the running sums.
  RandomCase r(99);
  // The first window has 64 x 64 = 4096 pixels, with byte sums of up to 1044480. The others are
  // long in one direction or uneven, so a mix-up of rx and ry would show.
  const struct {
    PixelLayout layout;
    int rx, ry;
  } cases[] = {{PixelLayout::kD3D32, 32, 32}, {PixelLayout::kDD32, 1, 40},
               {PixelLayout::kDD16, 40, 1},   {PixelLayout::kD3D16, 33, 17}};
  for (const auto& c : cases) {
    const PixelSetup s = LayoutSetup(c.layout);
    Surface src = RandomSurface(r.rng, s, 64, 64);
    const Surface dst0 = RandomSurface(r.rng, s, 60, 70);
    for (bool key : {false, true}) {
      Surface want = dst0, got = dst0;
      RefBlur(s, want, -2, 3, 64, 64, c.rx, c.ry, src, 0, 0, key, nullptr);
      PixelBlur(s, got.Block(), -2, 3, 64, 64, c.rx, c.ry, src.Block(), 0, 0, key, nullptr);
      ExpectSame(want, got, std::string(Name(c.layout)) + (key ? " keyed" : ""));
    }
  }
  // Tall windows on both sides of the 16-bit column sums' limit (256 rows of bytes).
  const struct {
    PixelLayout layout;
    int ry;
  } tall[] = {{PixelLayout::kD3D32, 128}, {PixelLayout::kDD32, 128},
              {PixelLayout::kD3D32, 129}, {PixelLayout::kDD32, 129}};
  // A radius of 128 means 256 rows, and 256 * 255 = 65280 still fits in 16 bits; 129 means 258
  // rows and 65790, which does not. The surface has 300 rows, so whole windows of both heights fit
  // in it.
  for (const auto& c : tall) {
    const PixelSetup s = LayoutSetup(c.layout);
    // Three columns in four white, so that their sums reach the limit.
    Surface src = RandomSurface(r.rng, s, 20, 300);
    for (int yy = 0; yy < 300; ++yy) {
      for (int xx = 0; xx < 20; ++xx) {
        // The fourth columns stay one tenth random, so the averages are not all 255 and a lost
        // carry in a column sum cannot hide.
        if (xx % 4 != 0 || r.In(0, 9) != 0) src.Set(xx, yy, 0xFFFFFFFFu);
      }
    }
    const Surface dst0 = RandomSurface(r.rng, s, 20, 300);
    Surface want = dst0, got = dst0;
    RefBlur(s, want, 0, 0, 20, 300, 2, c.ry, src, 0, 0, true, nullptr);
    PixelBlur(s, got.Block(), 0, 0, 20, 300, 2, c.ry, src.Block(), 0, 0, true, nullptr);
    ExpectSame(want, got, std::string(Name(c.layout)) + " rows " + std::to_string(2 * c.ry));
  }
}

TEST(PixelEffects, LargeBlurWindowsMatchTheKeptLoops) {
  // Windows past the vector loop's reciprocal (80), its exact division (100) and its reach
  // (5000), against the table loops.
  RandomCase r(909);
  const struct {
    int rx, ry;
  } windows[] = {{80, 80}, {100, 100}, {5000, 2}};
  for (PixelLayout l : kLayouts) {
    if (l == PixelLayout::kDD8) continue;
    const PixelSetup s = RandomSetup(r, l);
    Surface src = RandomSurface(r.rng, s, 200, 200);
    const Surface dst0 = RandomSurface(r.rng, s, 190, 210);
    const PixelColourAdd add = RandomAdd(r);
    // Radius 5000 reaches over the whole 200-pixel row from every column, so the window never
    // gains or loses a column while it slides.
    for (const auto& wnd : windows) {
      Surface fast = dst0, kept = dst0;
      pixel_reference::PixelBlur(s, kept.Block(), -5, 3, 200, 200, wnd.rx, wnd.ry, src.Block(), 0,
                                 0, true, &add);
      PixelBlur(s, fast.Block(), -5, 3, 200, 200, wnd.rx, wnd.ry, src.Block(), 0, 0, true, &add);
      ExpectSame(kept, fast, std::string(Name(l)) + " radius " + std::to_string(wnd.rx));
    }
  }
  // The widest window of the vector loop (128 x 256 pixels) over nearly white 32-bit pixels:
  // sums just below 2^23, the most its averages hold exactly.
  for (PixelLayout l : {PixelLayout::kD3D32, PixelLayout::kDD32}) {
    // 128 x 256 = 32768 pixels of 255 sum to 8355840, just under 2^23 = 8388608. Only the pixel at
    // (64, 128) has the full window, and the key is off so that no pixel is left out of its count.
    const PixelSetup s = LayoutSetup(l);
    Surface src = RandomSurface(r.rng, s, 128, 256);
    for (int yy = 0; yy < 256; ++yy) {
      for (int xx = 0; xx < 128; ++xx) {
        if (r.In(0, 499) != 0) src.Set(xx, yy, 0xFFFFFFFFu);
      }
    }
    const Surface dst0 = RandomSurface(r.rng, s, 128, 256);
    Surface fast = dst0, kept = dst0;
    pixel_reference::PixelBlur(s, kept.Block(), 0, 0, 128, 256, 64, 128, src.Block(), 0, 0,
                               false, nullptr);
    PixelBlur(s, fast.Block(), 0, 0, 128, 256, 64, 128, src.Block(), 0, 0, false, nullptr);
    ExpectSame(kept, fast, std::string(Name(l)) + " widest window");
  }
}

TEST(PixelEffects, FarAwayArgumentsAreClippedWithoutWalkingThem) {
  // Huge sizes and positions must cost no more than the destination they cover.
  const PixelSetup s = LayoutSetup(PixelLayout::kD3D32);
  Surface src(8, 8, 4, 0xFF808080), dst(8, 8, 4, 0xFF000000);
  // Two of these added together exceed a 32-bit int. The results say that the arguments are valid,
  // not that something was drawn: the mosaic's area ends at column -1 and still returns true.
  const int big = 2000000000;
  EXPECT_TRUE(PixelMosaic(s, dst.Block(), -big, -big, big, big, 1, src.Block(), 0, 0, true, nullptr));
  EXPECT_TRUE(PixelBlur(s, dst.Block(), 0, 0, big, big, big, big, src.Block(), 0, 0, true, nullptr));
  EXPECT_EQ(0xFF808080u, dst.Get(7, 7));
  EXPECT_TRUE(PixelLens(s, dst.Block(), big, big, big, 1, src.Block(), 0, 0, true, true, nullptr));
  EXPECT_TRUE(PixelRotate(s, dst.Block(), 4, 4, big, big, big / 2, big / 2, 33.0, src.Block(),
                          0, 0, true));
  EXPECT_TRUE(PixelBltAlpha(s, dst.Block(), big, big, big, big, src.Block(), -big, -big, true,
                            nullptr, kPixelFlipX));
}

TEST(PixelEffects, DirectDraw16HalfBlendsOfEveryFieldWidthMatchTheKeptLoops) {
  // Field maxima whose spreading multiplier is found (31, 63, 7, 1) and ones where only the
  // divisions serve (211, 254), each as red above a 4-bit green and blue.
  RandomCase r(1212);
  for (uint32_t maxR : {31u, 63u, 7u, 1u, 211u, 254u}) {
    PixelSetup s = LayoutSetup(PixelLayout::kDD16);
    // Red sits above 8 bits of green and blue, so maxima of up to 255 fit into the pixel. Random
    // pixels are masked by the maximum when read, also by those that are not all ones.
    s.format = s.dstFormat = FieldFormat{8, 4, 0, 0, maxR, 15, 15, 0};
    s.transColor = 0x1234;
    Surface src = RandomSurface(r.rng, s, 40, 9);
    const Surface dst0 = RandomSurface(r.rng, s, 40, 9);
    for (bool key : {false, true}) {
      Surface plain = dst0, fast = dst0, kept = dst0;
      // This layout uses no table, so all three versions get a null one.
      RefBltAlpha(s, plain, 0, 0, 40, 9, src, 0, 0, key, nullptr, 0);
      PixelBltAlpha(s, fast.Block(), 0, 0, 40, 9, src.Block(), 0, 0, key, nullptr);
      pixel_reference::PixelBltAlpha(s, kept.Block(), 0, 0, 40, 9, src.Block(), 0, 0, key, nullptr);
      const std::string what = "red maximum " + std::to_string(maxR) + (key ? " keyed" : "");
      ExpectSame(plain, fast, what);
      ExpectSame(kept, fast, what);
    }
  }
}

TEST(PixelEffects, DirectDraw16ColourBlendsOfEveryFieldWidthMatchTheKeptLoops) {
  // Field maxima whose multipliers through 0..255 are found (31, 63, 7, 1), ones where only
  // the divisions serve (211, 247) and one with neither (254), each as red above a 4-bit
  // green and blue; palette colours inside the fields and one beyond red's.
  RandomCase r(1313);
  const PixelColourAdd add = {40, 3, 9};
  for (uint32_t maxR : {31u, 63u, 7u, 1u, 211u, 247u, 254u}) {
    PixelSetup s = LayoutSetup(PixelLayout::kDD16);
    s.format = s.dstFormat = FieldFormat{8, 4, 0, 0, maxR, 15, 15, 0};
    s.transColor = 0x1234;
    Surface src = RandomSurface(r.rng, s, 40, 9);
    const Surface dst0 = RandomSurface(r.rng, s, 40, 9);
    // Two thirds of red's maximum, such as 20 for 31, and values within the 4-bit green and blue.
    const uint8_t inside[3] = {static_cast<uint8_t>(maxR * 2 / 3), 9, 15};
    // One step past red's maximum: 32 in a field that ends at 31 spreads to 263, above the 255 of
    // a regular entry, so results that count on bytes would differ.
    const uint8_t beyond[3] = {static_cast<uint8_t>(std::min(maxR + 1, 255u)), 0, 4};
    for (const uint8_t* entry : {inside, beyond}) {
      for (int strength : {1, 2, 3, 8, 9}) {
        for (const PixelColourAdd* plus : {static_cast<const PixelColourAdd*>(nullptr), &add}) {
          for (bool key : {false, true}) {
            Surface plain = dst0, fast = dst0, kept = dst0;
            RefBlendColor(s, plain, 0, 0, 40, 9, src, 0, 0, key, entry, 0, nullptr, strength, plus,
                          0);
            EXPECT_TRUE(PixelBlendColor(s, fast.Block(), 0, 0, 40, 9, src.Block(), 0, 0, key,
                                        entry, 0, nullptr, strength, plus));
            pixel_reference::PixelBlendColor(s, kept.Block(), 0, 0, 40, 9, src.Block(), 0, 0, key,
                                             entry, 0, nullptr, strength, plus);
            const std::string what = "red maximum " + std::to_string(maxR) + " colour " +
                                     std::to_string(entry[0]) + " strength " +
                                     std::to_string(strength) + (plus ? " added" : "") +
                                     (key ? " keyed" : "");
            ExpectSame(plain, fast, what);
            ExpectSame(kept, fast, what);
          }
        }
      }
    }
  }
}

TEST(PixelEffects, WideLensesMatchTheKeptLoops) {
  // Discs wide enough for long runs of source positions, the source centre placed so that the
  // runs inside the source end on either side and in either half of a row, at distances with
  // a rim where z is 0 (0 and 1) and without.
  RandomCase r(4401);
  for (PixelLayout l : kLayouts) {
    for (int round = 0; round < 40; ++round) {
      const PixelSetup s = RandomSetup(r, l);
      Surface src = RandomSurface(r.rng, s, 110, 80);
      const Surface dst0 = RandomSurface(r.rng, s, 140, 100);
      const int radius = r.In(20, 80);
      // The distances 0 and 1 take turns in every third round. The others stay below 3 * radius +
      // 1, and since the radius is at least 20, r * r is above 2 * d + 1 and no lens is refused,
      // as the assertions below require.
      const int dist = round % 3 == 0 ? round % 2 : r.In(2, 3 * radius);
      // Both centres inside their surfaces, so that the pixels near the disc's centre draw.
      const int cx = r.In(0, dst0.w - 1), cy = r.In(0, dst0.h - 1);
      const int scx = r.In(0, src.w - 1), scy = r.In(0, src.h - 1);
      // At the distances 0 and 1 most of the disc shows the source centre or its neighbours. If
      // that pixel were transparent, a keyed lens could draw nothing and the check for a changed
      // destination would fail, so the key stays off there.
      const bool key = dist > 1 && r.In(0, 1), clear = r.In(0, 1);
      const PixelColourAdd addColour = RandomAdd(r);
      const PixelColourAdd* add = r.In(0, 1) ? &addColour : nullptr;
      Surface plain = dst0, fast = dst0, kept = dst0;
      ASSERT_TRUE(RefLens(s, plain, cx, cy, radius, dist, src, scx, scy, key, clear, add));
      ASSERT_TRUE(PixelLens(s, fast.Block(), cx, cy, radius, dist, src.Block(), scx, scy, key,
                            clear, add));
      ASSERT_TRUE(pixel_reference::PixelLens(s, kept.Block(), cx, cy, radius, dist, src.Block(),
                                             scx, scy, key, clear, add));
      const std::string what = std::string(Name(l)) + " round " + std::to_string(round) +
                               " radius " + std::to_string(radius) + " distance " +
                               std::to_string(dist);
      EXPECT_NE(dst0.data, fast.data) << what << ": nothing drawn";
      ExpectSame(plain, fast, what + " (plain rule)");
      ExpectSame(kept, fast, what + " (kept loops)");
      if (HasFailure()) return;
    }
  }
}

TEST(PixelEffects, RotationsFarAlongTheSourceMatchTheKeptLoops) {
  // Source columns past a million put the stepped column sums past 32 bits, so those steps run
  // in 64 bits; pivots millions of pixels away give sums that cancel to the source column.
  // Each turn is placed so that the area lands on the destination (far pivots only with whole
  // quarter turns, whose steps are exact at that distance).
  RandomCase r(4402);
  const int w = 40, h = 3;
  for (PixelLayout l : kLayouts) {
    const PixelSetup s = RandomSetup(r, l);
    Surface src = RandomSurface(r.rng, s, 1100000, h);
    const Surface dst0 = RandomSurface(r.rng, s, 70, 60);
    for (double angle : {0.0, 90.0, 180.0, 270.0, 33.5, -140.25}) {
      for (int px : {20, 3000000, -3000000}) {
        const bool quarter = std::fmod(angle, 90.0) == 0;
        // The steps are whole multiples of 1/1024. An error of half a step over 3000000 pixels is
        // already about 1465 pixels, far more than the 40 x 3 area, so with another angle the area
        // would miss the destination.
        if (px != 20 && !quarter) continue;
        for (int sx : {5, src.w - w - 3}) {
          for (int flip = 0; flip < 4; ++flip) {
            // The near pivot lies inside the area. The far ones are a million rows away as well,
            // so both products in the column sum and in the row sum can be large.
            const int py = px == 20 ? 1 : px / 3;
            int sine, cosine, left, top, right, bottom;
            RotationSteps(angle, &sine, &cosine);
            RotationBox(w, h, px, py, sine, cosine, &left, &top, &right, &bottom);
            // Moves the middle of the turned box to the middle of the destination. With a far
            // pivot the box lies millions of pixels from the centre, and cx and cy grow by as much
            // to bring it back into view.
            const int cx = dst0.w / 2 - (left + right) / 2;
            const int cy = dst0.h / 2 - (top + bottom) / 2;
            const bool key = flip % 2 == 0;
            Surface plain = dst0, fast = dst0, kept = dst0;
            RefRotate(s, plain, cx, cy, w, h, px, py, angle, src, sx, 0, key, flip);
            ASSERT_TRUE(PixelRotate(s, fast.Block(), cx, cy, w, h, px, py, angle, src.Block(), sx,
                                    0, key, flip));
            pixel_reference::PixelRotate(s, kept.Block(), cx, cy, w, h, px, py, angle,
                                         src.Block(), sx, 0, key, flip);
            const std::string what = std::string(Name(l)) + " angle " + std::to_string(angle) +
                                     " pivot " + std::to_string(px) + " column " +
                                     std::to_string(sx) + " flip " + std::to_string(flip);
            EXPECT_NE(dst0.data, fast.data) << what << ": nothing drawn";
            ExpectSame(plain, fast, what + " (plain rule)");
            ExpectSame(kept, fast, what + " (kept loops)");
            if (HasFailure()) return;
          }
        }
      }
    }
  }
}

TEST(PixelEffects, SixteenBitColourBlendsOfOtherFieldWidthsMatchTheKeptLoops) {
  // Every 16-bit pixel value blended in formats whose fields are 4, 3 or 2 bits wide as well
  // as 5 and 6, so that each field's multiplier sits at another place, at strengths that
  // halve and that mix, with and without an addition, keyed and not.
  const FieldFormat formats[] = {{8, 4, 0, 12, 15, 15, 15, 15},
                                 {5, 2, 0, 8, 7, 7, 3, 0},
                                 {11, 5, 0, 16, 31, 63, 31, 0}};
  const PixelColourAdd add = {90, 7, 255};
  Surface src(256, 256, 2);
  // Value v sits at column v % 256, row v / 256, so a reported position gives the source pixel
  // back: (5, 2) is 2 * 256 + 5 = 517.
  for (int v = 0; v < 65536; ++v) src.Set(v % 256, v / 256, uint32_t(v));
  const Surface dst0(256, 256, 2, 0x1234);
  for (PixelLayout layout : {PixelLayout::kD3D16, PixelLayout::kDD16}) {
    for (const FieldFormat& f : formats) {
      PixelSetup s = LayoutSetup(layout);
      s.format = s.dstFormat = f;
      for (int strength : {1, 2, 3, 4, 9}) {
        // Direct3D takes the colour in bytes, DirectDraw 16 in field units.
        const uint8_t entry[3] = {uint8_t(layout == PixelLayout::kDD16 ? f.maxR / 3 : 200),
                                  uint8_t(layout == PixelLayout::kDD16 ? f.maxG : 17),
                                  uint8_t(layout == PixelLayout::kDD16 ? 0 : 255)};
        for (const PixelColourAdd* plus : {static_cast<const PixelColourAdd*>(nullptr), &add}) {
          // Ties the key to the addition, which halves the number of runs: keyed rounds have an
          // addition, the others none.
          const bool key = plus != nullptr;
          Surface fast = dst0, kept = dst0;
          pixel_reference::PixelBlendColor(s, kept.Block(), 0, 0, 256, 256, src.Block(), 0, 0,
                                           key, entry, 0, nullptr, strength, plus);
          PixelBlendColor(s, fast.Block(), 0, 0, 256, 256, src.Block(), 0, 0, key, entry, 0,
                          nullptr, strength, plus);
          ExpectSame(kept, fast, std::string(Name(layout)) + " fields " +
                                     std::to_string(f.maxR) + "/" + std::to_string(f.maxG) +
                                     "/" + std::to_string(f.maxB) + " strength " +
                                     std::to_string(strength) + (plus ? " added" : ""));
          if (HasFailure()) return;
        }
      }
    }
  }
}

TEST(PixelEffects, BlurColumnSumsAtTheirLimitSlideAcrossWhiteAndEmptyStripes) {
  // Stripes of white and left-out pixels 48 columns wide, so that the windows sliding along a
  // row gain and lose the largest and the smallest column sums; windows of 128 rows (the most
  // whose column sums of bytes stay within 15 bits) and of 130.
  RandomCase r(4401);
  for (PixelLayout l : kLayouts) {
    if (l == PixelLayout::kDD8) continue;
    const PixelSetup s = LayoutSetup(l);
    const uint32_t white = BytesOf(l) == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    // The value that counts as left out: Direct3D goes by alpha bits, and 0 has them clear, while
    // DirectDraw needs the key colour itself. Without the key these pixels are averaged as
    // ordinary colours.
    const uint32_t left = l == PixelLayout::kD3D16 || l == PixelLayout::kD3D32 ? 0u : s.transColor;
    Surface src(200, 160, BytesOf(l));
    for (int yy = 0; yy < 160; ++yy) {
      for (int xx = 0; xx < 200; ++xx) src.Set(xx, yy, (xx / 48) % 2 == 0 ? white : left);
    }
    const Surface dst0 = RandomSurface(r.rng, s, 200, 160);
    // Radius 64 means 128 rows and a largest column sum of 128 * 255 = 32640, within the 32767 of
    // 15 bits; 65 means 130 rows and 33150, beyond it. The 160-row surface has room for full
    // windows of both.
    for (int ry : {64, 65}) {
      for (bool key : {true, false}) {
        Surface fast = dst0, kept = dst0;
        pixel_reference::PixelBlur(s, kept.Block(), 0, 0, 200, 160, 30, ry, src.Block(), 0, 0,
                                   key, nullptr);
        PixelBlur(s, fast.Block(), 0, 0, 200, 160, 30, ry, src.Block(), 0, 0, key, nullptr);
        ExpectSame(kept, fast, std::string(Name(l)) + " rows " + std::to_string(2 * ry) +
                                   (key ? " keyed" : ""));
      }
    }
  }
}

TEST(PixelEffects, SixteenBitBlurKeysBeyondSixteenBitsLeaveNoPixelOut) {
  // A DirectDraw 16 colour key whose low 16 bits name a colour of the source still matches
  // no 16-bit pixel; a key within 16 bits leaves that colour out.
  RandomCase r(4402);
  // Get() returns at most 0xFFFF here, so a comparison with 0x1F81F never holds. A loop that cut
  // the key to 16 bits would wrongly leave out the magenta pixels.
  for (uint32_t key : {kTrans16 | 0x10000u, kTrans16}) {
    PixelSetup s = LayoutSetup(PixelLayout::kDD16);
    s.transColor = key;
    // RandomSurface writes the key colour too, but Set keeps its low 16 bits, so with the wide key
    // those pixels become plain 0xF81F as well.
    Surface src = RandomSurface(r.rng, s, 40, 30);
    for (int yy = 0; yy < 30; ++yy) {
      for (int xx = 0; xx < 40; ++xx) {
        if (r.In(0, 2) == 0) src.Set(xx, yy, kTrans16);
      }
    }
    const Surface dst0 = RandomSurface(r.rng, s, 40, 30);
    Surface want = dst0, fast = dst0, kept = dst0;
    RefBlur(s, want, 0, 0, 40, 30, 3, 2, src, 0, 0, true, nullptr);
    pixel_reference::PixelBlur(s, kept.Block(), 0, 0, 40, 30, 3, 2, src.Block(), 0, 0, true,
                               nullptr);
    PixelBlur(s, fast.Block(), 0, 0, 40, 30, 3, 2, src.Block(), 0, 0, true, nullptr);
    const std::string what = "key " + std::to_string(key);
    ExpectSame(want, fast, what + " (plain rule)");
    ExpectSame(kept, fast, what + " (kept loops)");
  }
}

TEST(PixelEffects, DirectDraw16HalfBlendsOfEveryFieldPairMatchTheKeptLoops) {
  // Source pixel (x, y) holds x in every field and the destination y (each modulo the field's
  // size), so every pair of values of every field meets; one of each holds the key colour.
  // Formats whose fields are all of the sum kind, mixed with 6- and 3-bit ones, and maxima
  // that are not all ones.
  const FieldFormat formats[] = {kR5G6B5,
                                 kX1R5G5B5,
                                 {8, 4, 0, 16, 15, 15, 15, 0},
                                 {5, 2, 0, 16, 7, 7, 3, 0},
                                 {11, 8, 0, 16, 31, 7, 31, 0},
                                 {10, 5, 0, 16, 63, 31, 31, 0},
                                 {8, 4, 0, 16, 255, 15, 1, 0},
                                 {8, 4, 0, 16, 200, 5, 12, 0}};
  constexpr int kSide = 256;
  for (const FieldFormat& f : formats) {
    PixelSetup s = LayoutSetup(PixelLayout::kDD16);
    s.format = s.dstFormat = f;
    // Red 1 with green and blue 0. The grid never yields it, because in all these formats a red of
    // 1 comes with a green other than 0, so just the two pixels set below hold the key colour.
    s.transColor = 1u << f.shiftR;
    auto grid = [&](int v) {
      return (v % (f.maxR + 1)) << f.shiftR | (v % (f.maxG + 1)) << f.shiftG |
             (v % (f.maxB + 1)) << f.shiftB;
    };
    Surface src(kSide, kSide, 2), dst0(kSide, kSide, 2);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        src.Set(x, y, grid(x));
        dst0.Set(x, y, grid(y));
      }
    }
    // The source key pixel meets an ordinary destination and the destination key pixel an ordinary
    // source, so skipping and copying over the key colour are tested apart.
    src.Set(3, 5, s.transColor);
    dst0.Set(7, 2, s.transColor);
    for (bool key : {false, true}) {
      Surface plain = dst0, fast = dst0, kept = dst0;
      RefBltAlpha(s, plain, 0, 0, kSide, kSide, src, 0, 0, key, nullptr, 0);
      PixelBltAlpha(s, fast.Block(), 0, 0, kSide, kSide, src.Block(), 0, 0, key, nullptr);
      pixel_reference::PixelBltAlpha(s, kept.Block(), 0, 0, kSide, kSide, src.Block(), 0, 0, key,
                                     nullptr);
      const std::string what = "maxima " + std::to_string(f.maxR) + " " + std::to_string(f.maxG) +
                               " " + std::to_string(f.maxB) + (key ? " keyed" : "");
      ExpectSame(plain, fast, what + " (plain rule)");
      ExpectSame(kept, fast, what + " (kept loops)");
    }
  }
}

TEST(PixelEffects, WideShortBlurWindowsDivideLikeTheKeptLoops) {
  // Windows of at most 128 rows (column sums in 16 bits) but more pixels than the reciprocal
  // keeps exact, so every average divides; drawn widths that leave a partial group of four.
  RandomCase r(4403);
  // The widths 203, 250 and 101 leave 3, 2 and 1 pixels over after groups of four, so each size of
  // partial group is drawn once.
  const struct {
    int rx, ry, w;
  } windows[] = {{100, 60, 203}, {120, 64, 250}, {90, 64, 101}};
  for (PixelLayout l : kLayouts) {
    if (l == PixelLayout::kDD8) continue;
    const PixelSetup s = RandomSetup(r, l);
    Surface src = RandomSurface(r.rng, s, 250, 140);
    const Surface dst0 = RandomSurface(r.rng, s, 250, 140);
    const PixelColourAdd add = RandomAdd(r);
    for (const auto& wnd : windows) {
      for (bool key : {true, false}) {
        Surface fast = dst0, kept = dst0;
        pixel_reference::PixelBlur(s, kept.Block(), 0, 1, wnd.w, 130, wnd.rx, wnd.ry,
                                   src.Block(), 0, 0, key, &add);
        PixelBlur(s, fast.Block(), 0, 1, wnd.w, 130, wnd.rx, wnd.ry, src.Block(), 0, 0, key, &add);
        ExpectSame(kept, fast, std::string(Name(l)) + " window " + std::to_string(wnd.rx) + " x " +
                                   std::to_string(wnd.ry) + (key ? " keyed" : ""));
      }
    }
  }
}
