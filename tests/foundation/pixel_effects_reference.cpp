// The per-pixel effect loops as they stood before their processor paths were rewritten: the
// reference the fast loops must match byte for byte. Table-driven, scalar, one pixel at a time.
#include "foundation/pixel_effects_reference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixel_reference {

namespace {

constexpr FieldFormat kArgb = {16, 8, 0, 24, 255, 255, 255, 255};

// Offsets [lo, hi) of one axis that are inside both blocks.
struct Span {
  int lo, hi;
  bool Empty() const { return hi <= lo; }
};

// Offsets i of 0..n-1 with 0 <= d0 + i < dLimit and the source position (s0 + i, or
// s0 + n - 1 - i when flipped) inside 0..sLimit-1.
Span ClipAxis(int n, int d0, int dLimit, int s0, int sLimit, bool flip) {
  int64_t lo = std::max<int64_t>(0, -static_cast<int64_t>(d0));
  int64_t hi = std::min<int64_t>(n, static_cast<int64_t>(dLimit) - d0);
  if (flip) {
    lo = std::max<int64_t>(lo, static_cast<int64_t>(s0) + n - sLimit);
    hi = std::min<int64_t>(hi, static_cast<int64_t>(s0) + n);
  } else {
    lo = std::max<int64_t>(lo, -static_cast<int64_t>(s0));
    hi = std::min<int64_t>(hi, static_cast<int64_t>(sLimit) - s0);
  }
  if (hi < lo) hi = lo;
  return {static_cast<int>(lo), static_cast<int>(std::max<int64_t>(lo, hi))};
}

// Offsets of 0..n-1 with 0 <= d0 + i < dLimit.
Span ClipDest(int64_t n, int64_t d0, int dLimit) {
  const int64_t lo = std::max<int64_t>(0, -d0);
  const int64_t hi = std::min<int64_t>(n, dLimit - d0);
  return {static_cast<int>(lo), static_cast<int>(std::max(lo, hi))};
}

template <class P>
P* Row(const PixelBlock& b, int y) {
  return reinterpret_cast<P*>(b.bits + static_cast<ptrdiff_t>(y) * b.pitch);
}

bool Is16(PixelLayout l) { return l == PixelLayout::kD3D16 || l == PixelLayout::kDD16; }
bool Is32(PixelLayout l) { return l == PixelLayout::kD3D32 || l == PixelLayout::kDD32; }
bool IsD3D(PixelLayout l) { return l == PixelLayout::kD3D16 || l == PixelLayout::kD3D32; }
bool KnownLayout(PixelLayout l) { return Is16(l) || Is32(l) || l == PixelLayout::kDD8; }

const FieldFormat& SourceFormat(const PixelSetup& s) {
  return Is32(s.layout) ? kArgb : s.format;
}
const FieldFormat& DestFormat(const PixelSetup& s) {
  return s.layout == PixelLayout::kD3D16 && s.dstConverted ? s.dstFormat : SourceFormat(s);
}

// Whether a source pixel counts as transparent under the family's common rule.
struct KeyTest {
  PixelLayout layout;
  uint32_t trans;
  bool operator()(uint32_t p) const {
    switch (layout) {
      case PixelLayout::kD3D16: return (p & 0xA000) == 0;
      case PixelLayout::kD3D32: return (p >> 24) == 0;
      default: return p == trans;
    }
  }
};

// The bits a computed pixel gets besides its colour fields: Direct3D's opaque alpha.
uint32_t ComputedAlpha(const PixelSetup& s) {
  if (s.layout == PixelLayout::kD3D32) return 0xFF000000u;
  if (s.layout == PixelLayout::kD3D16) {
    const FieldFormat& f = DestFormat(s);
    return f.maxA ? 1u << f.shiftA : 0u;
  }
  return 0;
}

// Per-channel table from a source field value to the destination field value.
struct ChannelMaps {
  std::vector<uint32_t> m[3];
  int shift[3];
  uint32_t max[3];
};

uint32_t ConvertField(uint32_t v, uint32_t fromMax, uint32_t toMax) {
  return v * (toMax + 1) / (fromMax + 1);
}

// Builds maps from each source field value v (0..max) to fn(channel, v) shifted into place in
// the destination format.
template <class Fn>
void BuildMaps(const FieldFormat& from, const FieldFormat& to, ChannelMaps* out, Fn fn) {
  const uint32_t fromMax[3] = {from.maxR, from.maxG, from.maxB};
  const int toShift[3] = {to.shiftR, to.shiftG, to.shiftB};
  const int fromShift[3] = {from.shiftR, from.shiftG, from.shiftB};
  for (int c = 0; c < 3; ++c) {
    out->m[c].resize(fromMax[c] + 1);
    for (uint32_t v = 0; v <= fromMax[c]; ++v) out->m[c][v] = fn(c, v) << toShift[c];
    out->shift[c] = fromShift[c];
    out->max[c] = fromMax[c];
  }
}

inline uint32_t Apply(const ChannelMaps& m, uint32_t p) {
  return m.m[0][(p >> m.shift[0]) & m.max[0]] | m.m[1][(p >> m.shift[1]) & m.max[1]] |
         m.m[2][(p >> m.shift[2]) & m.max[2]];
}

// The colour-op addition in field units of the format, per channel.
void AddAmounts(const FieldFormat& f, const PixelColourAdd* add, uint32_t out[3]) {
  out[0] = out[1] = out[2] = 0;
  if (!add) return;
  out[0] = add->r * f.maxR / 255;
  out[1] = add->g * f.maxG / 255;
  out[2] = add->b * f.maxB / 255;
}

uint32_t MaxOf(const FieldFormat& f, int c) { return c == 0 ? f.maxR : c == 1 ? f.maxG : f.maxB; }

// Byte-wise floor average of two 32-bit pixels.
inline uint32_t Average4(uint32_t a, uint32_t b) {
  return (a & b) + (((a ^ b) & 0xFEFEFEFEu) >> 1);
}

// Runs fn(dst pixel, src pixel) over the clipped area, reading the source mirrored as asked.
template <class P, class Fn>
void ForEachPair(const PixelBlock& dst, int x, int y, int w, int h, const PixelBlock& src,
                 int sx, int sy, int flip, Fn fn) {
  const bool fx = flip & kPixelFlipX, fy = flip & kPixelFlipY;
  const Span cols = ClipAxis(w, x, dst.width, sx, src.width, fx);
  const Span rows = ClipAxis(h, y, dst.height, sy, src.height, fy);
  if (cols.Empty() || rows.Empty()) return;
  const int n = cols.hi - cols.lo;
  for (int j = rows.lo; j < rows.hi; ++j) {
    const int srow = static_cast<int>(fy ? static_cast<int64_t>(sy) + h - 1 - j
                                         : static_cast<int64_t>(sy) + j);
    const P* s = Row<const P>(src, srow);
    P* d = Row<P>(dst, y + j) + (x + cols.lo);
    if (fx) {
      const int s0 = static_cast<int>(static_cast<int64_t>(sx) + w - 1 - cols.lo);
      for (int k = 0; k < n; ++k) fn(d[k], s[s0 - k]);
    } else {
      const P* sp = s + (sx + cols.lo);
      for (int k = 0; k < n; ++k) fn(d[k], sp[k]);
    }
  }
}

// `n` steps of v = (v + c) >> 1, stopping early once v no longer moves.
uint32_t HalveTowards(uint32_t v, uint32_t c, int n) {
  for (int i = 0; i < n; ++i) {
    const uint32_t next = (v + c) >> 1;
    if (next == v) break;
    v = next;
  }
  return v;
}

// `n` steps of v = table[v * 256 + c]; long runs are cut short by the cycle every such walk
// enters within 256 steps.
uint8_t WalkTable(const uint8_t* table, int c, uint8_t v, int n) {
  auto step = [&](uint8_t u) { return table[u * 256 + c]; };
  if (n <= 512) {
    for (int i = 0; i < n; ++i) v = step(v);
    return v;
  }
  for (int i = 0; i < 256; ++i) v = step(v);
  int cycle = 1;
  for (uint8_t u = step(v); u != v; u = step(u)) ++cycle;
  for (int i = 0, rest = (n - 256) % cycle; i < rest; ++i) v = step(v);
  return v;
}

}  // namespace

bool PixelBltAlpha(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w, int h,
                   const PixelBlock& src, int sx, int sy, bool key, const uint8_t* blendTable,
                   int flip) {
  const KeyTest transparent{setup.layout, setup.transColor};
  switch (setup.layout) {
    case PixelLayout::kDD8: {
      if (!blendTable) return false;
      ForEachPair<uint8_t>(dst, x, y, w, h, src, sx, sy, flip, [&](uint8_t& d, uint8_t s) {
        if (key && s == 0) return;
        d = d == 0 ? s : blendTable[d * 256 + s];
      });
      return true;
    }
    case PixelLayout::kD3D32:
      ForEachPair<uint32_t>(dst, x, y, w, h, src, sx, sy, flip, [&](uint32_t& d, uint32_t s) {
        if (key && (s >> 24) == 0) return;
        d = (Average4(s, d) & 0x00FFFFFFu) | 0xFF000000u;
      });
      return true;
    case PixelLayout::kDD32: {
      const uint32_t trans = setup.transColor;
      ForEachPair<uint32_t>(dst, x, y, w, h, src, sx, sy, flip, [&](uint32_t& d, uint32_t s) {
        if (key && s == trans) return;
        d = d == trans ? (d & 0xFF000000u) | (s & 0x00FFFFFFu) : Average4(s, d);
      });
      return true;
    }
    case PixelLayout::kD3D16: {
      // Source fields brought to the destination format, averaged with the destination's
      // field by field in one go: the lowest bit of each field is dropped before halving so
      // that nothing crosses into the field below.
      const FieldFormat& from = setup.format;
      const FieldFormat& to = DestFormat(setup);
      const uint32_t fields = (to.maxR << to.shiftR) | (to.maxG << to.shiftG) |
                              (to.maxB << to.shiftB);
      const uint32_t lowBits = (1u << to.shiftR) | (1u << to.shiftG) | (1u << to.shiftB);
      const uint32_t alpha = ComputedAlpha(setup);
      auto average = [&](uint32_t a, uint32_t b) {
        return static_cast<uint16_t>((((a & b) + (((a ^ b) & ~lowBits) >> 1)) & fields) | alpha);
      };
      if (!setup.dstConverted) {
        ForEachPair<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, [&](uint16_t& d, uint16_t s) {
          if (key && transparent(s)) return;
          d = average(s & fields, d & fields);
        });
        return true;
      }
      ChannelMaps conv;
      BuildMaps(from, to, &conv, [&](int c, uint32_t v) {
        return ConvertField(v, MaxOf(from, c), MaxOf(to, c));
      });
      ForEachPair<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, [&](uint16_t& d, uint16_t s) {
        if (key && transparent(s)) return;
        d = average(Apply(conv, s), d & fields);
      });
      return true;
    }
    case PixelLayout::kDD16: {
      // Per channel one table from the two field values to the field of their average
      // taken through 0..255.
      const FieldFormat& f = setup.format;
      const int sh[3] = {f.shiftR, f.shiftG, f.shiftB};
      const uint32_t mx[3] = {f.maxR, f.maxG, f.maxB};
      if (mx[0] > 255 || mx[1] > 255 || mx[2] > 255) return false;
      std::vector<uint16_t> pair[3];
      for (int c = 0; c < 3; ++c) {
        const uint32_t m = mx[c], n = m + 1;
        pair[c].resize(n * n);
        for (uint32_t a = 0; a <= m; ++a) {
          for (uint32_t b = 0; b <= m; ++b) {
            const uint32_t ea = m ? a * 255 / m : 0, eb = m ? b * 255 / m : 0;
            pair[c][a * n + b] = static_cast<uint16_t>((((ea + eb) >> 1) * m / 255) << sh[c]);
          }
        }
      }
      const uint32_t trans = setup.transColor;
      ForEachPair<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, [&](uint16_t& d, uint16_t s) {
        if (key && s == trans) return;
        if (d == trans) {
          d = s;
          return;
        }
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
          out |= pair[c][((s >> sh[c]) & mx[c]) * (mx[c] + 1) + ((d >> sh[c]) & mx[c])];
        }
        d = static_cast<uint16_t>(out);
      });
      return true;
    }
  }
  return false;
}

bool PixelBlendColor(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w,
                     int h, const PixelBlock& src, int sx, int sy, bool key,
                     const uint8_t colour[3], int colourIndex, const uint8_t* blendTable,
                     int strength, const PixelColourAdd* add, int flip) {
  if (strength <= 0 || !KnownLayout(setup.layout)) return false;
  const KeyTest transparent{setup.layout, setup.transColor};
  if (setup.layout == PixelLayout::kDD8) {
    if (!blendTable) return false;
    uint8_t map[256];
    for (int v = 0; v < 256; ++v) {
      map[v] = WalkTable(blendTable, colourIndex & 0xFF, static_cast<uint8_t>(v), strength);
    }
    ForEachPair<uint8_t>(dst, x, y, w, h, src, sx, sy, flip, [&](uint8_t& d, uint8_t s) {
      if (key && transparent(s)) return;
      d = map[s];
    });
    return true;
  }
  const FieldFormat& from = SourceFormat(setup);
  const FieldFormat& to = DestFormat(setup);
  uint32_t plus[3];
  AddAmounts(from, add, plus);
  ChannelMaps maps;
  uint32_t keep = 0;  // bits of the source kept as they are
  if (IsD3D(setup.layout)) {
    // Colour in the destination's field units; strengths 2 to 4 mix in single precision.
    static const int kWeights[5] = {0, 0, 64, 32, 16};
    const int weight = strength < 5 ? kWeights[strength] : 0;
    const float k = static_cast<float>(weight) / 255.0f;
    BuildMaps(from, to, &maps, [&](int c, uint32_t v) {
      const uint32_t m = MaxOf(from, c), tm = MaxOf(to, c);
      const uint32_t added = std::min(v + plus[c], m);
      const uint32_t s = ConvertField(added, m, tm);
      const uint32_t col = colour[c] * tm / 255;
      if (strength == 1) return (s + col) >> 1;
      return static_cast<uint32_t>(static_cast<float>(s) * k +
                                   static_cast<float>(col) * (1.0f - k));
    });
  } else if (setup.layout == PixelLayout::kDD16) {
    BuildMaps(from, to, &maps, [&](int c, uint32_t v) {
      const uint32_t m = MaxOf(from, c);
      if (m == 0) return 0u;
      const uint32_t ch = std::min(v + plus[c], m) * 255 / m;
      const uint32_t col = colour[c] * 255 / m;
      return std::min(HalveTowards(ch, col, strength) * m / 255, m);
    });
  } else {  // DirectDraw 32: bytes halved towards the entry's, the fourth byte kept
    BuildMaps(from, to, &maps, [&](int c, uint32_t v) {
      return HalveTowards(std::min<uint32_t>(v + plus[c], 255), colour[c], strength);
    });
    keep = 0xFF000000u;
  }
  const uint32_t alpha = ComputedAlpha(setup);
  if (Is32(setup.layout)) {
    ForEachPair<uint32_t>(dst, x, y, w, h, src, sx, sy, flip, [&](uint32_t& d, uint32_t s) {
      if (key && transparent(s)) return;
      d = Apply(maps, s) | (s & keep) | alpha;
    });
  } else {
    ForEachPair<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, [&](uint16_t& d, uint16_t s) {
      if (key && transparent(s)) return;
      d = static_cast<uint16_t>(Apply(maps, s) | alpha);
    });
  }
  return true;
}

namespace {

// Exact x / n for 32-bit x by one multiplication: with m = ceil(2^64 / n), x / n is the top
// word of the 96-bit product m x (n >= 2), which 32-bit targets form from two products.
class Divider {
 public:
  explicit Divider(uint64_t maxCount) : m_(std::min<uint64_t>(maxCount, 65536) + 1, 0) {}
  uint32_t Divide(uint32_t x, uint32_t n) {
    if (n == 1) return x;
    uint64_t m = n < m_.size() ? m_[n] : 0;
    if (m == 0) {
      m = UINT64_MAX / n + 1;
      if (n < m_.size()) m_[n] = m;
    }
    const uint64_t low = (m & 0xFFFFFFFFu) * x;
    const uint64_t high = (m >> 32) * x;
    return static_cast<uint32_t>((high + (low >> 32)) >> 32);
  }
  uint64_t Divide(uint64_t x, uint64_t n) { return x / n; }

 private:
  std::vector<uint64_t> m_;
};

// The blur as running sums: per column the sums over the window's rows (K - 1 channels and
// the count of usable pixels; red, green, blue and, for DirectDraw 32, the fourth byte),
// moved down one row at a time, then per output row their prefix sums across. Unsigned
// wrap-around keeps window differences exact as long as a window's true sum fits in S.
template <class S, int K, class P, class Decode, class Encode>
void BlurLoop(const PixelBlock& dst, int x, int y, int w, int h, int rx, int ry,
              const PixelBlock& src, int sx, int sy, bool key, const KeyTest& transparent,
              Decode decode, Encode encode) {
  // The pixels drawn: inside the destination and with their own source pixel readable.
  const Span cols = ClipAxis(w, x, dst.width, sx, src.width, false);
  const Span rows = ClipAxis(h, y, dst.height, sy, src.height, false);
  if (cols.Empty() || rows.Empty()) return;
  // The pixels summed: inside the area and the source, within reach of a drawn pixel.
  const Span scol = ClipAxis(w, 0, w, sx, src.width, false);
  const Span srow = ClipAxis(h, 0, h, sy, src.height, false);
  const int c0 = static_cast<int>(std::max<int64_t>(scol.lo, static_cast<int64_t>(cols.lo) - rx));
  const int c1 = static_cast<int>(std::min<int64_t>(scol.hi, static_cast<int64_t>(cols.hi) + rx - 1));
  const int r0 = static_cast<int>(std::max<int64_t>(srow.lo, static_cast<int64_t>(rows.lo) - ry));
  const int r1 = static_cast<int>(std::min<int64_t>(srow.hi, static_cast<int64_t>(rows.hi) + ry - 1));
  if (c1 <= c0 || r1 <= r0) return;
  const int ncol = c1 - c0;
  std::vector<S> colSum(static_cast<size_t>(ncol) * K, 0);
  std::vector<S> prefix(static_cast<size_t>(ncol + 1) * K, 0);
  Divider divider(std::min<int64_t>(2 * static_cast<int64_t>(rx), ncol) *
                  std::min<int64_t>(2 * static_cast<int64_t>(ry), r1 - r0));
  // Adds (sign 1) or takes away (sign -1) one row of the summed region.
  auto addRow = [&](int64_t r, S sign) {
    const P* s = Row<const P>(src, static_cast<int>(sy + r)) + (sx + c0);
    S* cs = colSum.data();
    for (int c = 0; c < ncol; ++c, cs += K) {
      const uint32_t p = s[c];
      if (key && transparent(p)) continue;
      uint32_t ch[4];
      decode(p, ch);
      for (int k = 0; k < K - 1; ++k) cs[k] += sign * ch[k];
      cs[K - 1] += sign;
    }
  };
  int64_t inLo = r0, inHi = r0;  // rows [inLo, inHi) are in colSum
  for (int j = rows.lo; j < rows.hi; ++j) {
    // Window rows j - ry .. j + ry - 1 within the summed rows; both ends only move down.
    const int64_t tlo = std::max<int64_t>(static_cast<int64_t>(j) - ry, r0);
    const int64_t thi = std::min<int64_t>(static_cast<int64_t>(j) + ry, r1);
    for (int64_t r = inLo; r < std::min(inHi, tlo); ++r) addRow(r, static_cast<S>(-1));
    inHi = std::max(inHi, tlo);
    inLo = tlo;
    for (int64_t r = inHi; r < thi; ++r) addRow(r, 1);
    inHi = std::max(inHi, thi);
    if (thi <= tlo) continue;
    for (int c = 0; c < ncol; ++c) {
      for (int k = 0; k < K; ++k) prefix[(c + 1) * K + k] = prefix[c * K + k] + colSum[c * K + k];
    }
    const P* own = Row<const P>(src, sy + j);
    P* d = Row<P>(dst, y + j);
    for (int i = cols.lo; i < cols.hi; ++i) {
      if (key && transparent(own[sx + i])) continue;
      const int64_t wl = std::max<int64_t>(static_cast<int64_t>(i) - rx, c0) - c0;
      const int64_t wr = std::min<int64_t>(static_cast<int64_t>(i) + rx, c1) - c0;
      if (wr <= wl) continue;
      const S* a = &prefix[wr * K];
      const S* b = &prefix[wl * K];
      const S n = a[K - 1] - b[K - 1];
      if (n == 0) continue;
      uint32_t avg[4] = {0, 0, 0, 0};
      for (int k = 0; k < K - 1; ++k) {
        avg[k] = static_cast<uint32_t>(divider.Divide(S(a[k] - b[k]), n));
      }
      d[x + i] = static_cast<P>(encode(avg));
    }
  }
}

template <int K, class P, class Decode, class Encode>
void Blur(const PixelBlock& dst, int x, int y, int w, int h, int rx, int ry,
          const PixelBlock& src, int sx, int sy, bool key, const KeyTest& transparent,
          Decode decode, Encode encode) {
  // 32-bit sums hold any window of up to 2^32 / 255 pixels exactly.
  const int64_t wx = std::min<int64_t>(2 * static_cast<int64_t>(rx), src.width);
  const int64_t wy = std::min<int64_t>(2 * static_cast<int64_t>(ry), src.height);
  if (wx * wy <= int64_t{16843009}) {
    BlurLoop<uint32_t, K, P>(dst, x, y, w, h, rx, ry, src, sx, sy, key, transparent, decode,
                             encode);
  } else {
    BlurLoop<uint64_t, K, P>(dst, x, y, w, h, rx, ry, src, sx, sy, key, transparent, decode,
                             encode);
  }
}

}  // namespace

bool PixelBlur(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w, int h,
               int rx, int ry, const PixelBlock& src, int sx, int sy, bool key,
               const PixelColourAdd* add) {
  if (rx < 1 || ry < 1 || w < 1 || h < 1) return false;
  if (!Is16(setup.layout) && !Is32(setup.layout)) return false;
  const KeyTest transparent{setup.layout, setup.transColor};
  const FieldFormat& from = SourceFormat(setup);
  const FieldFormat& to = DestFormat(setup);
  uint32_t plus[3];
  AddAmounts(from, add, plus);
  const uint32_t alpha = ComputedAlpha(setup);
  auto decode = [&](uint32_t p, uint32_t ch[4]) {
    ch[0] = (p >> from.shiftR) & from.maxR;
    ch[1] = (p >> from.shiftG) & from.maxG;
    ch[2] = (p >> from.shiftB) & from.maxB;
    ch[3] = setup.layout == PixelLayout::kDD32 ? p >> 24 : 0;
  };
  // Averages with the addition, in the destination's field units, already shifted.
  ChannelMaps out;
  BuildMaps(from, to, &out, [&](int c, uint32_t v) {
    return ConvertField(std::min(v + plus[c], MaxOf(from, c)), MaxOf(from, c), MaxOf(to, c));
  });
  auto encode = [&](const uint32_t avg[4]) {
    return out.m[0][avg[0]] | out.m[1][avg[1]] | out.m[2][avg[2]] | (avg[3] << 24) | alpha;
  };
  if (setup.layout == PixelLayout::kDD32) {
    Blur<5, uint32_t>(dst, x, y, w, h, rx, ry, src, sx, sy, key, transparent, decode, encode);
  } else if (Is32(setup.layout)) {
    Blur<4, uint32_t>(dst, x, y, w, h, rx, ry, src, sx, sy, key, transparent, decode, encode);
  } else {
    Blur<4, uint16_t>(dst, x, y, w, h, rx, ry, src, sx, sy, key, transparent, decode, encode);
  }
  return true;
}

namespace {

// A copied source pixel as the destination takes it: the colour-op addition (making the
// pixel a computed one), and the conversion to a converted 16-bit destination.
struct CopyRule {
  const PixelSetup& setup;
  const FieldFormat& from;
  const FieldFormat& to;
  bool adding;
  uint32_t plus[3];
  bool convert;
  uint32_t computedAlpha;  // given to pixels the addition changed (Direct3D 16)

  CopyRule(const PixelSetup& s, const PixelColourAdd* add)
      : setup(s), from(SourceFormat(s)), to(DestFormat(s)),
        adding(add != nullptr && s.layout != PixelLayout::kDD8),
        convert(s.layout == PixelLayout::kD3D16 && s.dstConverted) {
    AddAmounts(from, adding ? add : nullptr, plus);
    computedAlpha = s.layout == PixelLayout::kD3D16 && from.maxA ? 1u << from.shiftA : 0u;
  }

  uint32_t operator()(uint32_t p) const {
    if (adding) {
      const uint32_t r = std::min(((p >> from.shiftR) & from.maxR) + plus[0], from.maxR);
      const uint32_t g = std::min(((p >> from.shiftG) & from.maxG) + plus[1], from.maxG);
      const uint32_t b = std::min(((p >> from.shiftB) & from.maxB) + plus[2], from.maxB);
      const uint32_t fields = (from.maxR << from.shiftR) | (from.maxG << from.shiftG) |
                              (from.maxB << from.shiftB);
      p = (p & ~fields) | (r << from.shiftR) | (g << from.shiftG) | (b << from.shiftB) |
          computedAlpha;
    }
    if (convert) {
      p = (ConvertField((p >> from.shiftR) & from.maxR, from.maxR, to.maxR) << to.shiftR) |
          (ConvertField((p >> from.shiftG) & from.maxG, from.maxG, to.maxG) << to.shiftG) |
          (ConvertField((p >> from.shiftB) & from.maxB, from.maxB, to.maxB) << to.shiftB);
    }
    return p;
  }
};

template <class P>
void MosaicLoop(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w, int h,
                int cell, const PixelBlock& src, int sx, int sy, bool key,
                const PixelColourAdd* add) {
  const KeyTest transparent{setup.layout, setup.transColor};
  const CopyRule copy(setup, add);
  // Direct3D mosaic pixels are computed ones: opaque alpha at 32 bits, alpha field at 16.
  uint32_t alpha = 0;
  if (setup.layout == PixelLayout::kD3D32) alpha = 0xFF000000u;
  if (setup.layout == PixelLayout::kD3D16) alpha = ComputedAlpha(setup);
  const Span cols = ClipDest(w, x, dst.width);
  const Span rows = ClipDest(h, y, dst.height);
  if (cols.Empty() || rows.Empty()) return;
  for (int cy = rows.lo / cell; static_cast<int64_t>(cy) * cell < rows.hi; ++cy) {
    const int64_t cornerY = static_cast<int64_t>(sy) + static_cast<int64_t>(cy) * cell;
    if (cornerY < 0 || cornerY >= src.height) continue;
    const int j0 = std::max(rows.lo, cy * cell);
    const int j1 = static_cast<int>(std::min<int64_t>(rows.hi, static_cast<int64_t>(cy) * cell + cell));
    const P* srow = Row<const P>(src, static_cast<int>(cornerY));
    for (int cx = cols.lo / cell; static_cast<int64_t>(cx) * cell < cols.hi; ++cx) {
      const int64_t cornerX = static_cast<int64_t>(sx) + static_cast<int64_t>(cx) * cell;
      if (cornerX < 0 || cornerX >= src.width) continue;
      const uint32_t p = srow[cornerX];
      if (key && transparent(p)) continue;
      const P v = static_cast<P>(copy(p) | alpha);
      const int i0 = std::max(cols.lo, cx * cell);
      const int i1 = static_cast<int>(std::min<int64_t>(cols.hi, static_cast<int64_t>(cx) * cell + cell));
      for (int j = j0; j < j1; ++j) std::fill_n(Row<P>(dst, y + j) + (x + i0), i1 - i0, v);
    }
  }
}

}  // namespace

bool PixelMosaic(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w, int h,
                 int cell, const PixelBlock& src, int sx, int sy, bool key,
                 const PixelColourAdd* add) {
  if (cell < 1 || !KnownLayout(setup.layout)) return false;
  if (Is32(setup.layout)) {
    MosaicLoop<uint32_t>(setup, dst, x, y, w, h, cell, src, sx, sy, key, add);
  } else if (Is16(setup.layout)) {
    MosaicLoop<uint16_t>(setup, dst, x, y, w, h, cell, src, sx, sy, key, add);
  } else {
    MosaicLoop<uint8_t>(setup, dst, x, y, w, h, cell, src, sx, sy, key, add);
  }
  return true;
}

namespace {

// Largest a with a * a <= v (v >= 0).
int64_t FloorSqrt(int64_t v) {
  int64_t a = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
  while (a > 0 && a * a > v) --a;
  while ((a + 1) * (a + 1) <= v) ++a;
  return a;
}

// Offsets [lo, hi] of -reach..reach whose destination c + offset is inside 0..limit-1.
void ClipReach(int64_t reach, int64_t c, int limit, int64_t* lo, int64_t* hi) {
  *lo = std::max(-reach, -c);
  *hi = std::min(reach, static_cast<int64_t>(limit) - 1 - c);
}

template <class P>
void LensLoop(const PixelSetup& setup, const PixelBlock& dst, int cx, int cy, int64_t r,
              int64_t dist, int64_t kk, const PixelBlock& src, int scx, int scy, bool key,
              bool clear, const PixelColourAdd* add) {
  const KeyTest transparent{setup.layout, setup.transColor};
  const CopyRule copy(setup, add);
  const int64_t r2 = r * r;
  // Rows +a and -a share their source offsets but for the sign: walk a = |v|.
  int64_t vlo, vhi;
  ClipReach(r, cy, dst.height, &vlo, &vhi);
  if (vhi < vlo) return;
  const int64_t alo = vlo <= 0 && vhi >= 0 ? 0 : std::min(std::abs(vlo), std::abs(vhi));
  const int64_t ahi = std::max(std::abs(vlo), std::abs(vhi));
  std::vector<double> qu, qv;  // |u| x D / z and |v| x D / z for |u| from blo
  for (int64_t a = alo; a <= ahi; ++a) {
    const int64_t reach = FloorSqrt(r2 - a * a);  // disc half-width of this row
    int64_t ulo, uhi, blo, bhi;
    ClipReach(clear ? r : reach, cx, dst.width, &ulo, &uhi);
    if (uhi < ulo) continue;
    // Distances |u| needed inside the disc.
    const int64_t dlo = std::max(ulo, -reach), dhi = std::min(uhi, reach);
    blo = dlo <= 0 && dhi >= 0 ? 0 : std::min(std::abs(dlo), std::abs(dhi));
    bhi = std::max(std::abs(dlo), std::abs(dhi));
    if (dhi >= dlo) {
      qu.resize(static_cast<size_t>(bhi - blo + 1));
      qv.resize(qu.size());
      for (int64_t b = blo; b <= bhi; ++b) {
        const double z = std::sqrt(static_cast<double>(kk - b * b - a * a));
        qu[b - blo] = z == 0 ? -1.0 : static_cast<double>(b * dist) / z;
        qv[b - blo] = z == 0 ? -1.0 : static_cast<double>(a * dist) / z;
      }
    }
    for (int sign = 1; sign >= -1; sign -= 2) {
      if (sign < 0 && a == 0) break;
      const int64_t v = sign * a;
      if (v < vlo || v > vhi) continue;
      P* row = Row<P>(dst, static_cast<int>(cy + v));
      for (int64_t u = ulo; u <= uhi; ++u) {
        const bool inside = u >= -reach && u <= reach;
        bool drawn = false;
        if (inside) {
          const int64_t b = u < 0 ? -u : u;
          const double qx = qu[b - blo], qy = qv[b - blo];
          int64_t ou = u, ov = v;
          if (qx >= 0) {  // z > 0
            ou = static_cast<int64_t>((u < 0 ? -qx : qx) + 0.5);
            ov = static_cast<int64_t>((v < 0 ? -qy : qy) + 0.5);
          }
          const int64_t px = scx + ou, py = scy + ov;
          if (px >= 0 && px < src.width && py >= 0 && py < src.height) {
            const uint32_t p = Row<const P>(src, static_cast<int>(py))[px];
            if (!(key && transparent(p))) {
              row[cx + u] = static_cast<P>(copy(p));
              drawn = true;
            }
          }
        }
        if (clear && !drawn) row[cx + u] = 0;
      }
    }
  }
}

}  // namespace

bool PixelLens(const PixelSetup& setup, const PixelBlock& dst, int cx, int cy, int r,
               int distance, const PixelBlock& src, int scx, int scy, bool key, bool clear,
               const PixelColourAdd* add) {
  if (r < 0 || distance < 0 || !KnownLayout(setup.layout)) return false;
  const double dd = static_cast<double>(distance), rr = static_cast<double>(r);
  const int64_t k = static_cast<int64_t>(std::sqrt(dd * dd + rr * rr));
  if (distance >= k) return false;
  const bool clearing = clear && setup.layout == PixelLayout::kD3D32;
  if (Is32(setup.layout)) {
    LensLoop<uint32_t>(setup, dst, cx, cy, r, distance, k * k, src, scx, scy, key, clearing, add);
  } else if (Is16(setup.layout)) {
    LensLoop<uint16_t>(setup, dst, cx, cy, r, distance, k * k, src, scx, scy, key, false, add);
  } else {
    LensLoop<uint8_t>(setup, dst, cx, cy, r, distance, k * k, src, scx, scy, key, false, add);
  }
  return true;
}

void RotationSteps(double degrees, int* sine, int* cosine) {
  const double radians = degrees * 0.017453292519943278;
  *sine = static_cast<int>(std::sin(-radians) * 1024);
  *cosine = static_cast<int>(std::cos(-radians) * 1024);
}

void RotationBox(int w, int h, int px, int py, int sine, int cosine, int* left, int* top,
                 int* right, int* bottom) {
  // Corners at the last pixel, relative to the pivot, turned forward (by the negated steps).
  const int64_t xs[2] = {-static_cast<int64_t>(px), static_cast<int64_t>(w) - 1 - px};
  const int64_t ys[2] = {-static_cast<int64_t>(py), static_cast<int64_t>(h) - 1 - py};
  int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
  for (int64_t cx : xs) {
    for (int64_t cy : ys) {
      const int64_t rx = (cx * cosine + cy * sine) >> 10;
      const int64_t ry = (cy * cosine - cx * sine) >> 10;
      l = std::min(l, rx);
      r = std::max(r, rx);
      t = std::min(t, ry);
      b = std::max(b, ry);
    }
  }
  auto clamp = [](int64_t v) {
    return static_cast<int>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, v)));
  };
  *left = clamp(l - 2);
  *top = clamp(t - 2);
  *right = clamp(r + 2);
  *bottom = clamp(b + 2);
}

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// Steps k (of lo..hi) for which lower <= (n0 + k * step) >> 10 <= upper; narrows [lo, hi].
void NarrowSteps(int64_t n0, int64_t step, int64_t lower, int64_t upper, int64_t* lo,
                 int64_t* hi) {
  // (n >> 10) in [lower, upper]  <=>  n in [lower * 1024, upper * 1024 + 1023].
  const int64_t a = lower * 1024 - n0, b = upper * 1024 + 1023 - n0;
  if (step == 0) {
    if (a > 0 || b < 0) *hi = *lo - 1;
    return;
  }
  int64_t klo, khi;
  if (step > 0) {
    klo = CeilDiv(a, step);
    khi = FloorDiv(b, step);
  } else {
    klo = CeilDiv(b, step);
    khi = FloorDiv(a, step);
  }
  *lo = std::max(*lo, klo);
  *hi = std::min(*hi, khi);
}

template <class P>
void RotateLoop(const PixelSetup& setup, const PixelBlock& dst, int cx, int cy, int w, int h,
                int px, int py, int sine, int cosine, const PixelBlock& src, int sx, int sy,
                bool key, int flip) {
  int left, top, right, bottom;
  RotationBox(w, h, px, py, sine, cosine, &left, &top, &right, &bottom);
  int64_t ylo, yhi, xlo0, xhi0;
  ylo = std::max<int64_t>(static_cast<int64_t>(cy) + top, 0);
  yhi = std::min<int64_t>(static_cast<int64_t>(cy) + bottom, dst.height - 1);
  xlo0 = std::max<int64_t>(static_cast<int64_t>(cx) + left, 0);
  xhi0 = std::min<int64_t>(static_cast<int64_t>(cx) + right, dst.width - 1);
  if (yhi < ylo || xhi0 < xlo0) return;
  const bool fx = flip & kPixelFlipX, fy = flip & kPixelFlipY;
  // Area columns and rows that are also inside the source (mirrored reading included).
  Span acol = ClipAxis(w, 0, w, sx, src.width, fx);
  Span arow = ClipAxis(h, 0, h, sy, src.height, fy);
  if (acol.Empty() || arow.Empty()) return;
  const uint32_t trans = setup.transColor;
  for (int64_t dy = ylo; dy <= yhi; ++dy) {
    const int64_t oy = dy - cy;
    const int64_t ox0 = xlo0 - cx;
    // Area point of step k: (px + (nx0 + k * cosine) >> 10, py + (ny0 + k * sine) >> 10).
    const int64_t nx0 = ox0 * cosine - oy * sine;
    const int64_t ny0 = ox0 * sine + oy * cosine;
    int64_t klo = 0, khi = xhi0 - xlo0;
    NarrowSteps(nx0, cosine, acol.lo - static_cast<int64_t>(px), acol.hi - 1 - static_cast<int64_t>(px), &klo, &khi);
    NarrowSteps(ny0, sine, arow.lo - static_cast<int64_t>(py), arow.hi - 1 - static_cast<int64_t>(py), &klo, &khi);
    if (khi < klo) continue;
    P* d = Row<P>(dst, static_cast<int>(dy)) + xlo0;
    int64_t nx = nx0 + klo * cosine, ny = ny0 + klo * sine;
    for (int64_t k = klo; k <= khi; ++k, nx += cosine, ny += sine) {
      const int ax = static_cast<int>(px + (nx >> 10));
      const int ay = static_cast<int>(py + (ny >> 10));
      const int srcX = fx ? sx + w - 1 - ax : sx + ax;
      const int srcY = fy ? sy + h - 1 - ay : sy + ay;
      const P p = Row<const P>(src, srcY)[srcX];
      if (key && p == trans) continue;
      d[k] = p;
    }
  }
}

}  // namespace

bool PixelRotate(const PixelSetup& setup, const PixelBlock& dst, int cx, int cy, int w, int h,
                 int px, int py, double degrees, const PixelBlock& src, int sx, int sy,
                 bool key, int flip) {
  if (w < 1 || h < 1 || !KnownLayout(setup.layout) || !std::isfinite(degrees)) return false;
  int sine, cosine;
  RotationSteps(degrees, &sine, &cosine);
  if (Is32(setup.layout)) {
    RotateLoop<uint32_t>(setup, dst, cx, cy, w, h, px, py, sine, cosine, src, sx, sy, key, flip);
  } else if (Is16(setup.layout)) {
    RotateLoop<uint16_t>(setup, dst, cx, cy, w, h, px, py, sine, cosine, src, sx, sy, key, flip);
  } else {
    RotateLoop<uint8_t>(setup, dst, cx, cy, w, h, px, py, sine, cosine, src, sx, sy, key, flip);
  }
  return true;
}

}  // namespace pixel_reference
