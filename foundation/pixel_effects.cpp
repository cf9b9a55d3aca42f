// Per-pixel effects over locked surface memory, for every pixel layout of the graphics layer.
//
// The loops clip their ranges once per axis, so that no pixel inside them needs a bounds
// test, and work on whole rows: the 16- and 32-bit layouts with SSE2 (which the programs
// require) a vector of pixels at a time, divisions as multiplications checked exact for the
// ranges they meet, and whatever has no exact vector form (8 bits, unusual formats, huge blur
// windows) through per-channel tables built once per call. The bytes written are those of
// the plain per-pixel rules described in the header.
#include "foundation/pixel_effects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <emmintrin.h>  // SSE2: the programs require it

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

// Sixteen bytes through a 256-entry table, two at a time from word lanes I..7 of `in`.
template <int I = 0>
inline __m128i MapBytes(__m128i in, const uint8_t* map, __m128i out = _mm_setzero_si128()) {
  const int pair = _mm_extract_epi16(in, I);
  out = _mm_insert_epi16(out, map[pair & 0xFF] | map[pair >> 8] << 8, I);
  if constexpr (I < 7) {
    return MapBytes<I + 1>(in, map, out);
  } else {
    return out;
  }
}

// The entries of a 65536-entry table at the sixteen word lanes of `low` and `high`, as
// bytes. Two entries go in per insertion: the shuffle unit, which bounds table walks, then
// does half the work of one insertion per entry.
template <int I = 0>
inline __m128i MapWordPairs(__m128i low, __m128i high, const uint8_t* table,
                            __m128i out = _mm_setzero_si128()) {
  const __m128i index = I < 4 ? low : high;
  const int pair = table[_mm_extract_epi16(index, 2 * I % 8)] |
                   table[_mm_extract_epi16(index, (2 * I + 1) % 8)] << 8;
  out = _mm_insert_epi16(out, pair, I);
  if constexpr (I < 7) {
    return MapWordPairs<I + 1>(low, high, table, out);
  } else {
    return out;
  }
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

// The pixels of a vector in reverse order (4 at 32 bits, 8 at 16 bits), for mirrored reading.
template <class P>
__m128i Reverse(__m128i v);
template <>
inline __m128i Reverse<uint32_t>(__m128i v) {
  return _mm_shuffle_epi32(v, 0x1B);
}
template <>
inline __m128i Reverse<uint16_t>(__m128i v) {
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
  return _mm_shuffle_epi32(v, 0x4E);
}

template <>
inline __m128i Reverse<uint8_t>(__m128i v) {
  return Reverse<uint16_t>(_mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)));
}

inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Byte-wise floor average of four 32-bit pixels.
inline __m128i Average4x4(__m128i a, __m128i b) {
  const __m128i low = _mm_set1_epi32(static_cast<int>(0xFEFEFEFEu));
  return _mm_add_epi32(_mm_and_si128(a, b),
                       _mm_srli_epi32(_mm_and_si128(_mm_xor_si128(a, b), low), 1));
}

// ForEachPair a vector at a time: `wide(source, destination)` gives the new destination
// vector (16 bytes of pixels), `fn` does the pixels left at the end of a row.
template <class P, class Fn, class Wide>
void ForEachPairWide(const PixelBlock& dst, int x, int y, int w, int h, const PixelBlock& src,
                     int sx, int sy, int flip, Fn fn, Wide wide) {
  constexpr int kLanes = 16 / sizeof(P);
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
    int k = 0;
    if (fx) {
      const P* s0 = s + static_cast<int>(static_cast<int64_t>(sx) + w - 1 - cols.lo);
      for (; k + kLanes <= n; k += kLanes) {
        const __m128i sv = Reverse<P>(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(s0 - k - (kLanes - 1))));
        __m128i* dp = reinterpret_cast<__m128i*>(d + k);
        _mm_storeu_si128(dp, wide(sv, _mm_loadu_si128(dp)));
      }
      for (; k < n; ++k) fn(d[k], s0[-k]);
    } else {
      const P* sp = s + (sx + cols.lo);
      for (; k + kLanes <= n; k += kLanes) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + k));
        __m128i* dp = reinterpret_cast<__m128i*>(d + k);
        _mm_storeu_si128(dp, wide(sv, _mm_loadu_si128(dp)));
      }
      for (; k < n; ++k) fn(d[k], sp[k]);
    }
  }
}

// The conversion of 16-bit pixels between field formats when every source field's range is
// a power of two: each field multiplied up and shifted down, eight pixels at a time.
struct Convert16 {
  bool ok = true;
  __m128i mask[3], mul[3], at[3], down[3], up[3];
  Convert16(const FieldFormat& from, const FieldFormat& to) {
    const uint32_t fm[3] = {from.maxR, from.maxG, from.maxB};
    const uint32_t tm[3] = {to.maxR, to.maxG, to.maxB};
    const int fs[3] = {from.shiftR, from.shiftG, from.shiftB};
    const int ts[3] = {to.shiftR, to.shiftG, to.shiftB};
    for (int c = 0; c < 3; ++c) {
      int bits = 0;
      while (bits < 16 && (1u << bits) < fm[c] + 1) ++bits;
      if ((1u << bits) != fm[c] + 1 || fm[c] * (tm[c] + 1) > 0xFFFF || tm[c] > 0xFFFF) ok = false;
      mask[c] = _mm_set1_epi16(static_cast<short>(fm[c]));
      mul[c] = _mm_set1_epi16(static_cast<short>(tm[c] + 1));
      at[c] = _mm_cvtsi32_si128(fs[c]);
      down[c] = _mm_cvtsi32_si128(bits);
      up[c] = _mm_cvtsi32_si128(ts[c]);
    }
  }
  // ConvertField of each field: v * (tm + 1) / (fm + 1), placed in the destination format.
  __m128i operator()(__m128i p) const {
    __m128i out = _mm_setzero_si128();
    for (int c = 0; c < 3; ++c) {
      const __m128i v = _mm_and_si128(_mm_srl_epi16(p, at[c]), mask[c]);
      out = _mm_or_si128(
          out, _mm_sll_epi16(_mm_srl_epi16(_mm_mullo_epi16(v, mul[c]), down[c]), up[c]));
    }
    return out;
  }
};

// x / d on 16-bit lanes for every x up to 255 x d: the high word of x times `mul`, shifted
// right by `shift`. `ok` is false where no such pair exists.
struct Divide16 {
  bool ok = false;
  int mul = 0, shift = 0;
};

// The multiplier of a divisor d of 1..255 for every dividend up to 255 x d: with
// m = ceil(2^k / d) and e = m d - 2^k, floor(x m / 2^k) = floor(x / d) whenever x e < 2^k,
// because x m / 2^k exceeds x / d by x e / (d 2^k) < 1 / d.
Divide16 DivideBy(uint32_t d) {
  Divide16 out;
  if (d == 0 || d > 255) return out;
  const uint64_t largest = 255 * uint64_t{d};
  for (int shift = 0; shift <= 16; ++shift) {
    const int k = 16 + shift;
    const uint64_t m = ((uint64_t{1} << k) + d - 1) / d;
    if (m > 0xFFFF) break;
    if (largest * (m * d - (uint64_t{1} << k)) < (uint64_t{1} << k)) {
      out.ok = true;
      out.mul = static_cast<int>(m);
      out.shift = shift;
      return out;
    }
  }
  return out;
}

// floor(v * num / den) for every v of 0..vmax on 16-bit lanes as the high word of
// (v << place) times `mul`; found by trying each place and checking every v. `ok` is false
// where no such pair exists.
struct FieldScale {
  bool ok = false;
  int place = 0, mul = 0;
};
FieldScale ScaleBy(uint32_t vmax, uint32_t num, uint32_t den) {
  FieldScale out;
  if (den == 0 || vmax > 0xFFFF) return out;
  int bits = 0;
  while ((vmax >> bits) != 0) ++bits;
  for (int place = 0; place + bits <= 16; ++place) {
    const uint64_t mul = ((uint64_t{num} << (16 - place)) + den - 1) / den;
    if (mul > 0xFFFF) continue;
    bool exact = true;
    for (uint32_t v = 0; v <= vmax && exact; ++v) {
      exact = (((uint64_t{v} << place) * mul) >> 16) == uint64_t{v} * num / den;
    }
    if (exact) {
      out.ok = true;
      out.place = place;
      out.mul = static_cast<int>(mul);
      return out;
    }
  }
  return out;
}

// One field of 16-bit pixels taken through 0..255 eight pixels at a time: spread up as
// field * 255 / max and brought back as v * max / 255, each by one high-word multiply found
// by ScaleBy. `ok` is false where either has none.
struct FieldThrough255 {
  bool ok = false;
  bool left = false;  // the multiplier's place is above the field's shift
  __m128i move, max, mask, spreadPlace, spreadMul, backPlace, backMul, at;
  FieldThrough255(uint32_t fieldMax, int shift) {
    const FieldScale spread = ScaleBy(fieldMax, 255, fieldMax), back = ScaleBy(255, fieldMax, 255);
    ok = fieldMax > 0 && spread.ok && back.ok;
    left = spread.place > shift;
    move = _mm_cvtsi32_si128(left ? spread.place - shift : shift - spread.place);
    max = _mm_set1_epi16(static_cast<short>(fieldMax));
    mask = _mm_set1_epi16(static_cast<short>(fieldMax << spread.place));
    spreadPlace = _mm_cvtsi32_si128(spread.place);
    spreadMul = _mm_set1_epi16(static_cast<short>(spread.mul));
    backPlace = _mm_cvtsi32_si128(back.place);
    backMul = _mm_set1_epi16(static_cast<short>(back.mul));
    at = _mm_cvtsi32_si128(shift);
  }
  // The field of pixels p, moved to the multiplier's place as it is taken out, spread.
  __m128i SpreadOf(__m128i p) const {
    const __m128i v = left ? _mm_sll_epi16(p, move) : _mm_srl_epi16(p, move);
    return _mm_mulhi_epu16(_mm_and_si128(v, mask), spreadMul);
  }
  // Field values 0..max (not in place) spread.
  __m128i Spread(__m128i v) const { return _mm_mulhi_epu16(_mm_sll_epi16(v, spreadPlace), spreadMul); }
  // The field value of v of 0..255, at the field's shift.
  __m128i Back(__m128i v) const {
    return _mm_sll_epi16(_mm_mulhi_epu16(_mm_sll_epi16(v, backPlace), backMul), at);
  }
};

// How one field of a DirectDraw 16 half blend is computed: its value through 0..255 (`pair`,
// indexed a * (max + 1) + b, field not in place) either equals the packed average of the two
// field values (`kSum`), equals it less one for an even sum other than 0 and twice the
// maximum (`kSumLess`, fields of `lessWidth` bits, e.g. 5-bit ones), or takes the multiplies.
enum class HalfMode { kSum, kSumLess, kThrough255 };

// The packed average of fields a and b (whose lowest bits `low` are dropped before halving)
// with one taken off the fields of `less`: those whose average is neither 0 nor all ones (its
// bits below the top not all equal to the ones above them, found by a carry into the top
// bit of `belowTop`, the bits under each such field's top) and whose sum is even. Nothing
// crosses between fields, so each field can be checked alone.
struct PackedHalf {
  uint32_t fields = 0, notLow = 0, less = 0, belowTop = 0;
  int topShift = 0;  // field width less one of the `less` fields
  __m128i fieldsV = _mm_setzero_si128(), notLowV = fieldsV, lessV = fieldsV, belowTopV = fieldsV,
          topShiftV = fieldsV;
  uint32_t operator()(uint32_t a, uint32_t b) const {
    const uint32_t x = a ^ b;
    const uint32_t avg = (a & b & fields) + ((x & notLow) >> 1);
    const uint32_t mixed = (((avg ^ (avg >> 1)) & belowTop) + belowTop) >> topShift;
    return (avg - (mixed & ~x & less)) & 0xFFFF;
  }
  __m128i operator()(__m128i a, __m128i b) const {
    const __m128i x = _mm_xor_si128(a, b);
    const __m128i avg = _mm_add_epi16(_mm_and_si128(_mm_and_si128(a, b), fieldsV),
                                      _mm_srli_epi16(_mm_and_si128(x, notLowV), 1));
    if (!less) return avg;
    const __m128i mixed = _mm_srl_epi16(
        _mm_add_epi16(_mm_and_si128(_mm_xor_si128(avg, _mm_srli_epi16(avg, 1)), belowTopV),
                      belowTopV),
        topShiftV);
    return _mm_sub_epi16(avg, _mm_and_si128(_mm_andnot_si128(x, mixed), lessV));
  }
  // Adds a field of maximum `max` and `width` bits at `shift`, computed in `mode`.
  void Add(HalfMode mode, uint32_t max, int shift, int width) {
    fields |= max << shift;
    notLow |= (max & ~1u) << shift;
    if (mode == HalfMode::kSumLess) {
      less |= 1u << shift;
      belowTop |= (max >> 1) << shift;
      topShift = width - 1;
    }
    fieldsV = _mm_set1_epi16(static_cast<short>(fields));
    notLowV = _mm_set1_epi16(static_cast<short>(notLow));
    lessV = _mm_set1_epi16(static_cast<short>(less));
    belowTopV = _mm_set1_epi16(static_cast<short>(belowTop));
    topShiftV = _mm_cvtsi32_si128(topShift);
  }
};

// Each field's mode, checked against every pair of its values; kThrough255 where neither sum
// form is exact (or a less field's width differs from the first's).
void ChooseHalfModes(const uint32_t* mx, const int* sh, const std::vector<uint16_t>* pair,
                     HalfMode* mode, PackedHalf* packed) {
  int lessWidth = 0;
  for (int c = 0; c < 3; ++c) {
    mode[c] = HalfMode::kThrough255;
    const uint32_t m = mx[c];
    int width = 0;
    while ((m >> width) != 0) ++width;
    if (m == 0 || m != (1u << width) - 1 || sh[c] + width > 16) continue;
    for (HalfMode tried : {HalfMode::kSum, HalfMode::kSumLess}) {
      if (tried == HalfMode::kSumLess && lessWidth && lessWidth != width) break;
      PackedHalf alone;
      alone.Add(tried, m, sh[c], width);
      bool exact = true;
      for (uint32_t a = 0; a <= m && exact; ++a) {
        for (uint32_t b = 0; b <= m && exact; ++b) {
          exact = alone(a << sh[c], b << sh[c]) == pair[c][a * (m + 1) + b];
        }
      }
      if (exact) {
        mode[c] = tried;
        if (tried == HalfMode::kSumLess) lessWidth = width;
        packed->Add(tried, m, sh[c], width);
        break;
      }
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
      // Sixteen pixels at a time: the table entries of every pair looked up (their indices
      // formed on 16-bit lanes), then the pixels chosen without branches.
      const __m128i zero = _mm_setzero_si128();
      ForEachPairWide<uint8_t>(
          dst, x, y, w, h, src, sx, sy, flip,
          [&](uint8_t& d, uint8_t s) {
            if (key && s == 0) return;
            d = d == 0 ? s : blendTable[d * 256 + s];
          },
          [=](__m128i s, __m128i d) {
            // Index d * 256 + s of each pair on word lanes, pixels 0..7 and 8..15.
            const __m128i blended =
                MapWordPairs(_mm_unpacklo_epi8(s, d), _mm_unpackhi_epi8(s, d), blendTable);
            const __m128i out = Select(_mm_cmpeq_epi8(d, zero), s, blended);
            return key ? Select(_mm_cmpeq_epi8(s, zero), d, out) : out;
          });
      return true;
    }
    case PixelLayout::kD3D32: {
      const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF);
      const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
      const __m128i zero = _mm_setzero_si128();
      ForEachPairWide<uint32_t>(
          dst, x, y, w, h, src, sx, sy, flip,
          [&](uint32_t& d, uint32_t s) {
            if (key && (s >> 24) == 0) return;
            d = (Average4(s, d) & 0x00FFFFFFu) | 0xFF000000u;
          },
          [=](__m128i s, __m128i d) {
            const __m128i out =
                _mm_or_si128(_mm_and_si128(Average4x4(s, d), colourBits), opaque);
            if (!key) return out;
            return Select(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero), d, out);
          });
      return true;
    }
    case PixelLayout::kDD32: {
      const uint32_t trans = setup.transColor;
      const __m128i transV = _mm_set1_epi32(static_cast<int>(trans));
      const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF);
      ForEachPairWide<uint32_t>(
          dst, x, y, w, h, src, sx, sy, flip,
          [&](uint32_t& d, uint32_t s) {
            if (key && s == trans) return;
            d = d == trans ? (d & 0xFF000000u) | (s & 0x00FFFFFFu) : Average4(s, d);
          },
          [=](__m128i s, __m128i d) {
            const __m128i over = Select(colourBits, s, d);  // onto the transparent colour
            const __m128i out = Select(_mm_cmpeq_epi32(d, transV), over, Average4x4(s, d));
            return key ? Select(_mm_cmpeq_epi32(s, transV), d, out) : out;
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
      // Eight pixels at a time: the same average on 16-bit lanes.
      const __m128i fieldsV = _mm_set1_epi16(static_cast<short>(fields));
      const __m128i notLow = _mm_set1_epi16(static_cast<short>(~lowBits));
      const __m128i alphaV = _mm_set1_epi16(static_cast<short>(alpha));
      const __m128i keyBits = _mm_set1_epi16(static_cast<short>(0xA000));
      const __m128i zero = _mm_setzero_si128();
      auto average8 = [&](__m128i s, __m128i d, __m128i a) {
        const __m128i b = _mm_and_si128(d, fieldsV);
        const __m128i avg = _mm_add_epi16(
            _mm_and_si128(a, b), _mm_srli_epi16(_mm_and_si128(_mm_xor_si128(a, b), notLow), 1));
        const __m128i out = _mm_or_si128(_mm_and_si128(avg, fieldsV), alphaV);
        if (!key) return out;
        return Select(_mm_cmpeq_epi16(_mm_and_si128(s, keyBits), zero), d, out);
      };
      if (!setup.dstConverted) {
        ForEachPairWide<uint16_t>(
            dst, x, y, w, h, src, sx, sy, flip,
            [&](uint16_t& d, uint16_t s) {
              if (key && transparent(s)) return;
              d = average(s & fields, d & fields);
            },
            [=](__m128i s, __m128i d) { return average8(s, d, _mm_and_si128(s, fieldsV)); });
        return true;
      }
      ChannelMaps conv;
      BuildMaps(from, to, &conv, [&](int c, uint32_t v) {
        return ConvertField(v, MaxOf(from, c), MaxOf(to, c));
      });
      auto one = [&](uint16_t& d, uint16_t s) {
        if (key && transparent(s)) return;
        d = average(Apply(conv, s), d & fields);
      };
      const Convert16 convert(from, to);
      if (convert.ok) {
        ForEachPairWide<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, one,
                                  [=](__m128i s, __m128i d) { return average8(s, d, convert(s)); });
      } else {
        ForEachPair<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, one);
      }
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
      auto one = [&](uint16_t& d, uint16_t s) {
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
      };
      const __m128i transV = _mm_set1_epi16(static_cast<short>(trans));
      // Eight pixels at a time: the fields whose result is a function of their sum (checked
      // for every pair) by one packed average, the others through 0..255 by multiplies.
      HalfMode mode[3];
      PackedHalf packed;
      ChooseHalfModes(mx, sh, pair, mode, &packed);
      FieldThrough255 through[3] = {{0, 0}, {0, 0}, {0, 0}};
      int multiplied = 0;
      bool throughOk = true;
      for (int c = 0; c < 3; ++c) {
        if (mode[c] != HalfMode::kThrough255) continue;
        through[multiplied] = FieldThrough255(mx[c], sh[c]);
        throughOk = throughOk && through[multiplied++].ok;
      }
      // The number of multiplied fields fixed at compile time, so that the loop unrolls.
      auto sumsFirst = [&](auto count) {
        ForEachPairWide<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, one, [=](__m128i s, __m128i d) {
          __m128i out = packed(s, d);
          for (int i = 0; i < decltype(count)::value; ++i) {
            const __m128i half =
                _mm_srli_epi16(_mm_add_epi16(through[i].SpreadOf(s), through[i].SpreadOf(d)), 1);
            out = _mm_or_si128(out, through[i].Back(half));
          }
          out = Select(_mm_cmpeq_epi16(d, transV), s, out);
          return key ? Select(_mm_cmpeq_epi16(s, transV), d, out) : out;
        });
        return true;
      };
      if (throughOk && multiplied == 0) return sumsFirst(std::integral_constant<int, 0>());
      if (throughOk && multiplied == 1) return sumsFirst(std::integral_constant<int, 1>());
      if (throughOk && multiplied == 2) return sumsFirst(std::integral_constant<int, 2>());
      // Otherwise each field spread to 0..255 and brought back by one high-word
      // multiply each, with the field moved to the multiplier's place as it is taken out.
      const FieldThrough255 field[3] = {{mx[0], sh[0]}, {mx[1], sh[1]}, {mx[2], sh[2]}};
      if (field[0].ok && field[1].ok && field[2].ok) {
        ForEachPairWide<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, one, [=](__m128i s, __m128i d) {
          __m128i out = _mm_setzero_si128();
#pragma GCC unroll 3
          for (int c = 0; c < 3; ++c) {
            const __m128i half =
                _mm_srli_epi16(_mm_add_epi16(field[c].SpreadOf(s), field[c].SpreadOf(d)), 1);
            out = _mm_or_si128(out, field[c].Back(half));
          }
          out = Select(_mm_cmpeq_epi16(d, transV), s, out);
          return key ? Select(_mm_cmpeq_epi16(s, transV), d, out) : out;
        });
        return true;
      }
      // Otherwise each field through 0..255 by multiplying and dividing.
      bool exact = DivideBy(255).ok;
      for (int c = 0; c < 3; ++c) exact = exact && mx[c] > 0 && DivideBy(mx[c]).ok;
      if (!exact) {
        ForEachPair<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, one);
        return true;
      }
      const __m128i full = _mm_set1_epi16(255);
      __m128i at[3], m[3], byMax[3], byMaxShift[3];
      for (int c = 0; c < 3; ++c) {
        at[c] = _mm_cvtsi32_si128(sh[c]);
        m[c] = _mm_set1_epi16(static_cast<short>(mx[c]));
        byMax[c] = _mm_set1_epi16(static_cast<short>(DivideBy(mx[c]).mul));
        byMaxShift[c] = _mm_cvtsi32_si128(DivideBy(mx[c]).shift);
      }
      const __m128i by255 = _mm_set1_epi16(static_cast<short>(DivideBy(255).mul));
      const __m128i by255Shift = _mm_cvtsi32_si128(DivideBy(255).shift);
      ForEachPairWide<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, one, [=](__m128i s, __m128i d) {
        __m128i out = _mm_setzero_si128();
        for (int c = 0; c < 3; ++c) {
          auto spread = [&](__m128i p) {  // field * 255 / max
            const __m128i v = _mm_mullo_epi16(_mm_and_si128(_mm_srl_epi16(p, at[c]), m[c]), full);
            return _mm_srl_epi16(_mm_mulhi_epu16(v, byMax[c]), byMaxShift[c]);
          };
          const __m128i half = _mm_srli_epi16(_mm_add_epi16(spread(s), spread(d)), 1);
          const __m128i back = _mm_srl_epi16(
              _mm_mulhi_epu16(_mm_mullo_epi16(half, m[c]), by255), by255Shift);
          out = _mm_or_si128(out, _mm_sll_epi16(back, at[c]));
        }
        out = Select(_mm_cmpeq_epi16(d, transV), s, out);
        return key ? Select(_mm_cmpeq_epi16(s, transV), d, out) : out;
      });
      return true;
    }
  }
  return false;
}

namespace {

// The share of the source in a Direct3D colour blend of strength 2 to 4 (64, 32, 16 of 255);
// 0 beyond, where the colour alone is drawn.
float MixWeight(int strength) {
  static const int kWeights[5] = {0, 0, 64, 32, 16};
  return static_cast<float>(strength < 5 ? kWeights[strength] : 0) / 255.0f;
}

// One field of a Direct3D colour blend of strength 2 or more: the source field s and the
// colour's field col mixed in single precision, truncated.
uint32_t MixField(uint32_t s, uint32_t col, float k) {
  return static_cast<uint32_t>(static_cast<float>(s) * k + static_cast<float>(col) * (1.0f - k));
}

// A field rule as integer arithmetic on 16-bit lanes: floor((v mul + add) / 65536) + base for
// every v of 0..last, checked against the rule's value for each v.
struct MixFit {
  bool ok = false;
  int mul = 0, add = 0, base = 0;
};

// `target` holds the rule's values for 0..last; `slope` is about how much each step adds.
MixFit FitLine(const uint32_t* target, uint32_t last, double slope) {
  MixFit fit;
  if (last > 255) return fit;
  for (uint32_t v = 0; v <= last; ++v) {
    if (target[v] < target[0] || target[v] - target[0] > 0x7FFF) return fit;
  }
  // Multipliers near the slope's: for each, the additions that meet every value form an
  // interval; the first non-empty one is taken.
  const int64_t around = std::llround(slope * 65536.0);
  for (int64_t step = 0; step <= 32; ++step) {
    for (int64_t mul : {around - step, around + step}) {
      if (mul < 0 || mul > 0xFFFF || (step == 0 && mul != around)) continue;
      int64_t lo = 0, hi = 0xFFFF;
      for (uint32_t v = 0; v <= last && lo <= hi; ++v) {
        const int64_t t = target[v] - target[0], vm = v * mul;
        lo = std::max(lo, t * 65536 - vm);
        hi = std::min(hi, (t + 1) * 65536 - 1 - vm);
      }
      if (lo <= hi && target[0] <= 0x7FFF) {
        fit.ok = true;
        fit.mul = static_cast<int>(mul);
        fit.add = static_cast<int>(lo);
        fit.base = static_cast<int>(target[0]);
        return fit;
      }
    }
  }
  return fit;
}

MixFit FitMix(uint32_t last, uint32_t col, float k) {
  uint32_t target[256];
  if (last > 255) return MixFit();
  for (uint32_t v = 0; v <= last; ++v) target[v] = MixField(v, col, k);
  return FitLine(target, last, k);
}

// Vectors of MixFit constants, lane by lane; MixFit8 applies them to eight 16-bit values.
struct MixLanes {
  __m128i mul, threshold, base;
};

void SetMixLanes(const MixFit* const lanes[8], MixLanes* out) {
  alignas(16) int16_t mul[8], threshold[8], base[8];
  for (int i = 0; i < 8; ++i) {
    const MixFit& f = *lanes[i];
    mul[i] = static_cast<int16_t>(f.mul);
    // The low word carries into the high one when it exceeds 65535 - add (compared signed
    // with the top bit flipped).
    threshold[i] = static_cast<int16_t>((0xFFFF - f.add) ^ 0x8000);
    base[i] = static_cast<int16_t>(f.base);
  }
  out->mul = _mm_load_si128(reinterpret_cast<const __m128i*>(mul));
  out->threshold = _mm_load_si128(reinterpret_cast<const __m128i*>(threshold));
  out->base = _mm_load_si128(reinterpret_cast<const __m128i*>(base));
}

inline __m128i MixFit8(__m128i v, const MixLanes& m) {
  const __m128i high = _mm_mulhi_epu16(v, m.mul);
  const __m128i low = _mm_mullo_epi16(v, m.mul);
  const __m128i carry = _mm_cmpgt_epi16(_mm_xor_si128(low, _mm_set1_epi16(-0x8000)), m.threshold);
  return _mm_add_epi16(_mm_sub_epi16(high, carry), m.base);
}

// A field rule as one high-word multiply on 16-bit lanes: floor(((v << place) + offset) *
// mul / 65536) for every v of 0..last, checked against the rule's value for each v. Cheaper than
// MixFit where it exists, which for the Direct3D mixes it does at the place that brings the
// multiplier near 257 (1/255 is about 257/65536).
struct PlacedFit {
  bool ok = false;
  int offset = 0, mul = 0;
};

// `target` holds the rule's values for 0..last; `slope` is about how much each step adds.
PlacedFit FitPlaced(const uint32_t* target, uint32_t last, double slope, int place) {
  PlacedFit fit;
  if ((int64_t{last} << place) > 0xFFFF) return fit;
  const int64_t around = std::llround(slope * 65536.0 / (1 << place));
  for (int64_t mul = std::max<int64_t>(1, around - 2); mul <= std::min<int64_t>(around + 2, 0xFFFF);
       ++mul) {
    // The products offset x mul that meet every value form an interval; the smallest offset
    // in it is taken if it leaves the shifted values room in a lane.
    int64_t lo = 0, hi = INT64_MAX;
    for (int64_t v = 0; v <= last && lo <= hi; ++v) {
      const int64_t xm = (v << place) * mul, t = target[v];
      lo = std::max(lo, t * 65536 - xm);
      hi = std::min(hi, (t + 1) * 65536 - 1 - xm);
    }
    const int64_t offset = (lo + mul - 1) / mul;
    if (lo <= hi && offset * mul <= hi && offset <= 0xFFFF - (int64_t{last} << place)) {
      fit.ok = true;
      fit.offset = static_cast<int>(offset);
      fit.mul = static_cast<int>(mul);
      return fit;
    }
  }
  return fit;
}

// FitPlaced at the highest place that brings the multiplier to 256 or more (where the mixes
// find theirs) or below it; the place found goes to `place`.
PlacedFit FitPlacedNear(const uint32_t* target, uint32_t last, double slope, int* place) {
  PlacedFit fit;
  *place = 0;
  while (*place < 15 && slope * 65536.0 / (2 << *place) >= 256) ++*place;
  for (; *place >= 0 && !fit.ok; --*place) fit = FitPlaced(target, last, slope, *place);
  ++*place;
  return fit;
}

// The colour blend at 16 bits eight pixels at a time where every field's rule (`field(c, u)`
// of the source field u after the addition) has an integer form on 16-bit lanes: each field
// taken out, added to, clamped, put through its form and placed in the destination format.
// False (nothing drawn) when some field has none.
template <class Field>
bool BlendFields16(const PixelSetup& setup, const FieldFormat& from, const FieldFormat& to,
                   const uint32_t plus[3], int strength, bool key, Field field,
                   const PixelBlock& dst, int x, int y, int w, int h, const PixelBlock& src,
                   int sx, int sy, int flip, const ChannelMaps& maps, uint32_t alpha) {
  struct Lane {
    __m128i at, mask, plus, up;
    MixLanes mix;
    __m128i place, offset, mul;  // the PlacedFit form
  } lane[3] = {};
  bool allPlaced = true;
  uint32_t target[3][256];
  double slope[3];
  const double stepDown = IsD3D(setup.layout)
                              ? (strength == 1 ? 0.5 : MixWeight(strength))
                              : std::ldexp(1.0, -std::min(strength, 30));
  for (int c = 0; c < 3; ++c) {
    const uint32_t m = MaxOf(from, c), tm = MaxOf(to, c);
    if (m == 0 || m > 255 || tm > 255) return false;
    for (uint32_t u = 0; u <= m; ++u) target[c][u] = field(c, u);
    slope[c] = stepDown * (tm + 1) / (m + 1);
    int place;
    const PlacedFit placed = FitPlacedNear(target[c], m, slope[c], &place);
    allPlaced = allPlaced && placed.ok;
    lane[c].place = _mm_cvtsi32_si128(place);
    lane[c].offset = _mm_set1_epi16(static_cast<short>(placed.offset));
    lane[c].mul = _mm_set1_epi16(static_cast<short>(placed.mul));
    const int fromShift[3] = {from.shiftR, from.shiftG, from.shiftB};
    const int toShift[3] = {to.shiftR, to.shiftG, to.shiftB};
    lane[c].at = _mm_cvtsi32_si128(fromShift[c]);
    lane[c].mask = _mm_set1_epi16(static_cast<short>(m));
    lane[c].plus = _mm_set1_epi16(static_cast<short>(plus[c]));
    lane[c].up = _mm_cvtsi32_si128(toShift[c]);
  }
  // Else the line form of every field.
  for (int c = 0; c < 3 && !allPlaced; ++c) {
    const MixFit fit = FitLine(target[c], MaxOf(from, c), slope[c]);
    if (!fit.ok) return false;
    const MixFit* order[8] = {&fit, &fit, &fit, &fit, &fit, &fit, &fit, &fit};
    SetMixLanes(order, &lane[c].mix);
  }
  const KeyTest transparent{setup.layout, setup.transColor};
  auto one = [&](uint16_t& d, uint16_t s) {
    if (key && transparent(s)) return;
    d = static_cast<uint16_t>(Apply(maps, s) | alpha);
  };
  const Lane r = lane[0], g = lane[1], b = lane[2];
  const __m128i alphaV = _mm_set1_epi16(static_cast<short>(alpha)), zero = _mm_setzero_si128();
  auto put = [](__m128i s, const Lane& l, auto adding, auto placed) {
    __m128i v = _mm_and_si128(_mm_srl_epi16(s, l.at), l.mask);
    if (adding) v = _mm_min_epi16(_mm_add_epi16(v, l.plus), l.mask);
    if (placed) {
      v = _mm_mulhi_epu16(_mm_add_epi16(_mm_sll_epi16(v, l.place), l.offset), l.mul);
    } else {
      v = MixFit8(v, l.mix);
    }
    return _mm_sll_epi16(v, l.up);
  };
  auto run = [&](auto adding, auto placed, auto transparent8) {
    ForEachPairWide<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, one, [=](__m128i s, __m128i d) {
      const __m128i out =
          _mm_or_si128(_mm_or_si128(put(s, r, adding, placed), put(s, g, adding, placed)),
                       _mm_or_si128(put(s, b, adding, placed), alphaV));
      return Select(transparent8(s), d, out);
    });
  };
  auto runKeyed = [&](auto adding, auto placed) {
    if (!key) {
      run(adding, placed, [zero](__m128i) { return zero; });
    } else if (setup.layout == PixelLayout::kD3D16) {
      const __m128i bits = _mm_set1_epi16(static_cast<short>(0xA000));
      run(adding, placed,
          [bits, zero](__m128i s) { return _mm_cmpeq_epi16(_mm_and_si128(s, bits), zero); });
    } else {
      const __m128i t = _mm_set1_epi16(static_cast<short>(setup.transColor));
      run(adding, placed, [t](__m128i s) { return _mm_cmpeq_epi16(s, t); });
    }
  };
  auto runAdding = [&](auto placed) {
    if (plus[0] | plus[1] | plus[2]) {
      runKeyed(std::true_type(), placed);
    } else {
      runKeyed(std::false_type(), placed);
    }
  };
  if (allPlaced) {
    runAdding(std::true_type());
  } else {
    runAdding(std::false_type());
  }
  return true;
}

}  // namespace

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
    // Sixteen pixels at a time: the entries looked up, the transparent ones (equal to the
    // key, which no index can be above 255) kept without branches.
    const bool keyed = key && setup.transColor <= 0xFF;
    const __m128i keyIndex = _mm_set1_epi8(static_cast<char>(setup.transColor));
    ForEachPairWide<uint8_t>(
        dst, x, y, w, h, src, sx, sy, flip,
        [&](uint8_t& d, uint8_t s) {
          if (key && transparent(s)) return;
          d = map[s];
        },
        [=](__m128i s, __m128i d) {
          const __m128i out = MapBytes(s, map);
          return keyed ? Select(_mm_cmpeq_epi8(s, keyIndex), d, out) : out;
        });
    return true;
  }
  const FieldFormat& from = SourceFormat(setup);
  const FieldFormat& to = DestFormat(setup);
  uint32_t plus[3];
  AddAmounts(from, add, plus);
  ChannelMaps maps;
  uint32_t keep = 0;  // bits of the source kept as they are
  const float k = MixWeight(strength);
  // 16 bits: the destination field of channel c from the source field u after the addition.
  auto field16 = [&](int c, uint32_t u) -> uint32_t {
    const uint32_t m = MaxOf(from, c), tm = MaxOf(to, c);
    if (IsD3D(setup.layout)) {
      // Colour in the destination's field units; strengths 2 to 4 mix in single precision.
      const uint32_t s = ConvertField(u, m, tm);
      const uint32_t col = colour[c] * tm / 255;
      if (strength == 1) return (s + col) >> 1;
      return MixField(s, col, k);
    }
    if (m == 0) return 0u;
    const uint32_t col = colour[c] * 255 / m;
    return std::min(HalveTowards(u * 255 / m, col, strength) * m / 255, m);
  };
  if (IsD3D(setup.layout) && !Is32(setup.layout)) {
    BuildMaps(from, to, &maps, [&](int c, uint32_t v) {
      return field16(c, std::min(v + plus[c], MaxOf(from, c)));
    });
  } else if (IsD3D(setup.layout)) {
    BuildMaps(from, to, &maps, [&](int c, uint32_t v) {
      const uint32_t s = std::min(v + plus[c], 255u), col = colour[c];
      if (strength == 1) return (s + col) >> 1;
      return MixField(s, col, k);
    });
  } else if (setup.layout == PixelLayout::kDD16) {
    BuildMaps(from, to, &maps, [&](int c, uint32_t v) {
      return field16(c, std::min(v + plus[c], MaxOf(from, c)));
    });
  } else {  // DirectDraw 32: bytes halved towards the entry's, the fourth byte kept
    BuildMaps(from, to, &maps, [&](int c, uint32_t v) {
      return HalveTowards(std::min<uint32_t>(v + plus[c], 255), colour[c], strength);
    });
    keep = 0xFF000000u;
  }
  const uint32_t alpha = ComputedAlpha(setup);
  if (Is16(setup.layout) && BlendFields16(setup, from, to, plus, strength, key, field16, dst, x, y,
                                          w, h, src, sx, sy, flip, maps, alpha)) {
    return true;
  }
  if (Is32(setup.layout)) {
    // The three byte tables copied beside the loop, where writes to the pixels cannot touch
    // them.
    uint32_t red[256], green[256], blue[256];
    std::copy(maps.m[0].begin(), maps.m[0].end(), red);
    std::copy(maps.m[1].begin(), maps.m[1].end(), green);
    std::copy(maps.m[2].begin(), maps.m[2].end(), blue);
    auto one = [&](uint32_t& d, uint32_t s) {
      if (key && transparent(s)) return;
      d = red[(s >> 16) & 0xFF] | green[(s >> 8) & 0xFF] | blue[s & 0xFF] | (s & keep) | alpha;
    };
    const __m128i plusBytes =
        _mm_set1_epi32(static_cast<int>(plus[2] | plus[1] << 8 | plus[0] << 16));
    if (setup.layout == PixelLayout::kDD32) {
      // n halvings towards c end at (v + c (2^n - 1)) >> n, and from the eighth on at the
      // point they stop moving: the bytes on 16-bit lanes, four pixels at a time.
      const int steps = std::min(strength, 8);
      const int times = (1 << steps) - 1;
      const __m128i toward = _mm_setr_epi16(
          static_cast<short>(colour[2] * times), static_cast<short>(colour[1] * times),
          static_cast<short>(colour[0] * times), 0, static_cast<short>(colour[2] * times),
          static_cast<short>(colour[1] * times), static_cast<short>(colour[0] * times), 0);
      const __m128i shift = _mm_cvtsi32_si128(steps), zero = _mm_setzero_si128();
      const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF);
      const __m128i transV = _mm_set1_epi32(static_cast<int>(setup.transColor));
      // Constants held by value, where writes to the pixels cannot touch them.
      ForEachPairWide<uint32_t>(dst, x, y, w, h, src, sx, sy, flip, one, [=](__m128i s, __m128i d) {
        const __m128i v = _mm_adds_epu8(s, plusBytes);
        const __m128i lo = _mm_srl_epi16(_mm_add_epi16(_mm_unpacklo_epi8(v, zero), toward), shift);
        const __m128i hi = _mm_srl_epi16(_mm_add_epi16(_mm_unpackhi_epi8(v, zero), toward), shift);
        const __m128i out = Select(colourBits, _mm_packus_epi16(lo, hi), s);
        return key ? Select(_mm_cmpeq_epi32(s, transV), d, out) : out;
      });
      return true;
    }
    // Direct3D 32: the same arithmetic on four pixels at a time, channels in float lanes as
    // in the tables.
    const __m128i colourBytes =
        _mm_set1_epi32(static_cast<int>(colour[2] | colour[1] << 8 | colour[0] << 16));
    const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF), byte = _mm_set1_epi32(0xFF);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u)), zero = _mm_setzero_si128();
    const __m128 weight = _mm_set1_ps(k);
    __m128 colourPart[3];  // blue, green, red
    for (int c = 0; c < 3; ++c) {
      colourPart[c] = _mm_set1_ps(static_cast<float>(colour[2 - c]) * (1.0f - k));
    }
    // Strengths 2 and more as one high-word multiply per channel where a place fits every
    // byte of all three: the bytes on 16-bit lanes (blue, green, red, fourth), four pixels at
    // a time; the fourth lane's multiplier is 0, so it comes out 0 for the opaque bits.
    PlacedFit placed[3];
    int place = 0;
    bool all = strength > 1;
    for (int c = 0; c < 3 && all; ++c) {
      uint32_t target[256];
      for (uint32_t v = 0; v <= 255; ++v) target[v] = MixField(v, colour[2 - c], k);
      // Every channel at the place of the first, which share one shift.
      placed[c] = c == 0 ? FitPlacedNear(target, 255, k, &place) : FitPlaced(target, 255, k, place);
      all = placed[c].ok;
    }
    if (all) {
      const __m128i at = _mm_cvtsi32_si128(place);
      const __m128i offset = _mm_setr_epi16(
          static_cast<short>(placed[0].offset), static_cast<short>(placed[1].offset),
          static_cast<short>(placed[2].offset), 0, static_cast<short>(placed[0].offset),
          static_cast<short>(placed[1].offset), static_cast<short>(placed[2].offset), 0);
      const __m128i mul = _mm_setr_epi16(
          static_cast<short>(placed[0].mul), static_cast<short>(placed[1].mul),
          static_cast<short>(placed[2].mul), 0, static_cast<short>(placed[0].mul),
          static_cast<short>(placed[1].mul), static_cast<short>(placed[2].mul), 0);
      ForEachPairWide<uint32_t>(dst, x, y, w, h, src, sx, sy, flip, one, [=](__m128i s, __m128i d) {
        const __m128i v = _mm_adds_epu8(s, plusBytes);
        auto mix = [&](__m128i bytes) {
          return _mm_mulhi_epu16(_mm_add_epi16(_mm_sll_epi16(bytes, at), offset), mul);
        };
        const __m128i out = _mm_or_si128(
            _mm_packus_epi16(mix(_mm_unpacklo_epi8(v, zero)), mix(_mm_unpackhi_epi8(v, zero))),
            opaque);
        return key ? Select(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero), d, out) : out;
      });
      return true;
    }
    // Otherwise the integer form of each channel's mix where one fits every byte.
    MixFit fits[4];
    bool fitted = strength > 1;
    for (int c = 0; c < 3 && fitted; ++c) {
      fits[c] = FitMix(255, colour[2 - c], k);
      fitted = fits[c].ok;
    }
    if (fitted) {
      MixLanes lanes;
      const MixFit* order[8] = {&fits[0], &fits[1], &fits[2], &fits[3],
                                &fits[0], &fits[1], &fits[2], &fits[3]};
      SetMixLanes(order, &lanes);
      ForEachPairWide<uint32_t>(dst, x, y, w, h, src, sx, sy, flip, one, [=](__m128i s, __m128i d) {
        const __m128i v = _mm_adds_epu8(s, plusBytes);
        const __m128i lo = MixFit8(_mm_unpacklo_epi8(v, zero), lanes);
        const __m128i hi = MixFit8(_mm_unpackhi_epi8(v, zero), lanes);
        const __m128i out =
            _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), colourBits), opaque);
        return key ? Select(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero), d, out) : out;
      });
      return true;
    }
    ForEachPairWide<uint32_t>(dst, x, y, w, h, src, sx, sy, flip, one, [=](__m128i s, __m128i d) {
      const __m128i v = _mm_adds_epu8(s, plusBytes);
      __m128i out;
      if (strength == 1) {
        out = _mm_and_si128(Average4x4(v, colourBytes), colourBits);
      } else {
        out = zero;
        for (int c = 0; c < 3; ++c) {
          const __m128i field = _mm_and_si128(_mm_srli_epi32(v, 8 * c), byte);
          const __m128 mixed =
              _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(field), weight), colourPart[c]);
          out = _mm_or_si128(out, _mm_slli_epi32(_mm_cvttps_epi32(mixed), 8 * c));
        }
      }
      out = _mm_or_si128(out, opaque);
      return key ? Select(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero), d, out) : out;
    });
    return true;
  }
  auto one = [&](uint16_t& d, uint16_t s) {
    if (key && transparent(s)) return;
    d = static_cast<uint16_t>(Apply(maps, s) | alpha);
  };
  const Convert16 convert(from, to);
  if (setup.layout == PixelLayout::kD3D16 && convert.ok) {
    // Direct3D 16: the tables' arithmetic eight pixels at a time, fields on 16-bit lanes
    // (their mixes in float lanes); the conversion multiplies up and shifts down.
    const __m128 weight = _mm_set1_ps(k);
    const uint32_t tm[3] = {to.maxR, to.maxG, to.maxB};
    const int ts[3] = {to.shiftR, to.shiftG, to.shiftB};
    __m128i plusV[3], colV[3];
    __m128 colourPart[3];
    for (int c = 0; c < 3; ++c) {
      const uint32_t col = colour[c] * tm[c] / 255;
      plusV[c] = _mm_set1_epi16(static_cast<short>(std::min<uint32_t>(plus[c], 0x7FFF)));
      colV[c] = _mm_set1_epi16(static_cast<short>(col));
      colourPart[c] = _mm_set1_ps(static_cast<float>(col) * (1.0f - k));
    }
    const __m128i alphaV = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i keyBits = _mm_set1_epi16(static_cast<short>(0xA000)), zero = _mm_setzero_si128();
    // Strengths 2 and more as the integer form of each field's mix where one fits every
    // value of the destination field.
    MixFit fits[3];
    MixLanes lanes[3];
    bool fitted = strength > 1;
    for (int c = 0; c < 3 && fitted; ++c) {
      fits[c] = FitMix(tm[c], colour[c] * tm[c] / 255, k);
      fitted = fits[c].ok;
      const MixFit* order[8] = {&fits[c], &fits[c], &fits[c], &fits[c],
                                &fits[c], &fits[c], &fits[c], &fits[c]};
      if (fitted) SetMixLanes(order, &lanes[c]);
    }
    ForEachPairWide<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, one, [=](__m128i s, __m128i d) {
      __m128i out = alphaV;
      for (int c = 0; c < 3; ++c) {
        __m128i v = _mm_and_si128(_mm_srl_epi16(s, convert.at[c]), convert.mask[c]);
        v = _mm_min_epi16(_mm_add_epi16(v, plusV[c]), convert.mask[c]);
        v = _mm_srl_epi16(_mm_mullo_epi16(v, convert.mul[c]), convert.down[c]);
        if (fitted) {
          v = MixFit8(v, lanes[c]);
        } else if (strength == 1) {
          v = _mm_srli_epi16(_mm_add_epi16(v, colV[c]), 1);
        } else {
          auto mix = [&](__m128i half) {
            return _mm_cvttps_epi32(
                _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(half), weight), colourPart[c]));
          };
          v = _mm_packs_epi32(mix(_mm_unpacklo_epi16(v, zero)), mix(_mm_unpackhi_epi16(v, zero)));
        }
        out = _mm_or_si128(out, _mm_sll_epi16(v, _mm_cvtsi32_si128(ts[c])));
      }
      return key ? Select(_mm_cmpeq_epi16(_mm_and_si128(s, keyBits), zero), d, out) : out;
    });
    return true;
  }
  const uint32_t fieldMax[3] = {from.maxR, from.maxG, from.maxB};
  bool exact = setup.layout == PixelLayout::kDD16 && DivideBy(255).ok;
  for (int c = 0; c < 3; ++c) {
    // A palette colour beyond the field's range halves towards more than 255: tables only.
    exact = exact && fieldMax[c] > 0 && colour[c] <= fieldMax[c] && DivideBy(fieldMax[c]).ok;
  }
  const FieldThrough255 through[3] = {
      {fieldMax[0], from.shiftR}, {fieldMax[1], from.shiftG}, {fieldMax[2], from.shiftB}};
  if (exact && through[0].ok && through[1].ok && through[2].ok) {
    // DirectDraw 16: each field through 0..255 by one high-word multiply each way, its
    // halvings in closed form as at 32 bits, eight pixels at a time.
    const int steps = std::min(strength, 8);
    __m128i plusV[3], toward[3];
    for (int c = 0; c < 3; ++c) {
      plusV[c] = _mm_set1_epi16(static_cast<short>(plus[c]));
      const uint32_t col = colour[c] * 255 / fieldMax[c];
      toward[c] = _mm_set1_epi16(static_cast<short>(col * ((1u << steps) - 1)));
    }
    const bool adding = (plus[0] | plus[1] | plus[2]) != 0;
    const __m128i shift = _mm_cvtsi32_si128(steps);
    const __m128i transV = _mm_set1_epi16(static_cast<short>(setup.transColor));
    ForEachPairWide<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, one, [=](__m128i s, __m128i d) {
      __m128i out = _mm_setzero_si128();
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        const FieldThrough255& f = through[c];
        __m128i v;
        if (adding) {
          v = _mm_and_si128(_mm_srl_epi16(s, f.at), f.max);
          v = f.Spread(_mm_min_epi16(_mm_add_epi16(v, plusV[c]), f.max));
        } else {
          v = f.SpreadOf(s);
        }
        out = _mm_or_si128(out, f.Back(_mm_srl_epi16(_mm_add_epi16(v, toward[c]), shift)));
      }
      return key ? Select(_mm_cmpeq_epi16(s, transV), d, out) : out;
    });
    return true;
  }
  if (exact) {
    // Otherwise each field through 0..255 multiplying and dividing exactly.
    const int steps = std::min(strength, 8);
    const int shifts[3] = {from.shiftR, from.shiftG, from.shiftB};
    __m128i at[3], m[3], plusV[3], byMax[3], byMaxShift[3], toward[3];
    for (int c = 0; c < 3; ++c) {
      at[c] = _mm_cvtsi32_si128(shifts[c]);
      m[c] = _mm_set1_epi16(static_cast<short>(fieldMax[c]));
      plusV[c] = _mm_set1_epi16(static_cast<short>(plus[c]));
      byMax[c] = _mm_set1_epi16(static_cast<short>(DivideBy(fieldMax[c]).mul));
      byMaxShift[c] = _mm_cvtsi32_si128(DivideBy(fieldMax[c]).shift);
      const uint32_t col = colour[c] * 255 / fieldMax[c];
      toward[c] = _mm_set1_epi16(static_cast<short>(col * ((1u << steps) - 1)));
    }
    const __m128i by255 = _mm_set1_epi16(static_cast<short>(DivideBy(255).mul));
    const __m128i by255Shift = _mm_cvtsi32_si128(DivideBy(255).shift);
    const __m128i full = _mm_set1_epi16(255), shift = _mm_cvtsi32_si128(steps);
    const __m128i transV = _mm_set1_epi16(static_cast<short>(setup.transColor));
    ForEachPairWide<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, one, [=](__m128i s, __m128i d) {
      __m128i out = _mm_setzero_si128();
      for (int c = 0; c < 3; ++c) {
        __m128i v = _mm_and_si128(_mm_srl_epi16(s, at[c]), m[c]);
        v = _mm_min_epi16(_mm_add_epi16(v, plusV[c]), m[c]);
        v = _mm_srl_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(v, full), byMax[c]), byMaxShift[c]);
        v = _mm_srl_epi16(_mm_add_epi16(v, toward[c]), shift);
        v = _mm_srl_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(v, m[c]), by255), by255Shift);
        out = _mm_or_si128(out, _mm_sll_epi16(v, at[c]));
      }
      return key ? Select(_mm_cmpeq_epi16(s, transV), d, out) : out;
    });
    return true;
  }
  // Over large areas one table of every 16-bit value costs less than three lookups a pixel.
  const Span cols = ClipAxis(w, x, dst.width, sx, src.width, flip & kPixelFlipX);
  const Span rows = ClipAxis(h, y, dst.height, sy, src.height, flip & kPixelFlipY);
  if (static_cast<int64_t>(cols.hi - cols.lo) * (rows.hi - rows.lo) < 32768) {
    ForEachPair<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, one);
    return true;
  }
  std::vector<uint16_t> whole(65536);
  for (uint32_t v = 0; v < 65536; ++v) whole[v] = static_cast<uint16_t>(Apply(maps, v) | alpha);
  const uint16_t* table = whole.data();
  // Without branches: transparent source pixels are common in pictures and random in order.
  const uint32_t trans = setup.transColor;
  auto run = [&](auto clear) {
    ForEachPair<uint16_t>(dst, x, y, w, h, src, sx, sy, flip, [&](uint16_t& d, uint16_t s) {
      const uint16_t drawn = static_cast<uint16_t>(clear(s) - 1);  // 0xFFFF unless clear
      d = static_cast<uint16_t>((table[s] & drawn) | (d & ~drawn));
    });
  };
  if (!key) {
    run([](uint16_t) { return 0; });
  } else if (setup.layout == PixelLayout::kD3D16) {
    run([](uint16_t s) { return (s & 0xA000) == 0 ? 1 : 0; });
  } else {
    run([trans](uint16_t s) { return s == trans ? 1 : 0; });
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

// The columns and rows a blur draws (inside the destination, with their own source pixel
// readable) and the area columns c0..c1-1 and rows r0..r1-1 it sums (inside the area and the
// source, within reach of a drawn pixel). False when there is nothing to draw.
struct BlurExtent {
  Span cols, rows;
  int c0, c1, r0, r1;
};
bool FindBlurExtent(const PixelBlock& dst, int x, int y, int w, int h, int rx, int ry,
                    const PixelBlock& src, int sx, int sy, BlurExtent* e) {
  e->cols = ClipAxis(w, x, dst.width, sx, src.width, false);
  e->rows = ClipAxis(h, y, dst.height, sy, src.height, false);
  if (e->cols.Empty() || e->rows.Empty()) return false;
  const Span scol = ClipAxis(w, 0, w, sx, src.width, false);
  const Span srow = ClipAxis(h, 0, h, sy, src.height, false);
  e->c0 = static_cast<int>(std::max<int64_t>(scol.lo, static_cast<int64_t>(e->cols.lo) - rx));
  e->c1 = static_cast<int>(std::min<int64_t>(scol.hi, static_cast<int64_t>(e->cols.hi) + rx - 1));
  e->r0 = static_cast<int>(std::max<int64_t>(srow.lo, static_cast<int64_t>(e->rows.lo) - ry));
  e->r1 = static_cast<int>(std::min<int64_t>(srow.hi, static_cast<int64_t>(e->rows.hi) + ry - 1));
  return e->c1 > e->c0 && e->r1 > e->r0;
}

// The blur for windows too large for the vector loop, as running sums: per column the sums
// over the window's rows (K - 1 channels and the count of usable pixels; red, green, blue
// and, for DirectDraw 32, the fourth byte), moved down one row at a time, then per output
// row their prefix sums across. Unsigned wrap-around keeps window differences exact as long
// as a window's true sum fits in S.
template <class S, int K, class P, class Decode, class Encode>
void BlurLoop(const PixelBlock& dst, int x, int y, int w, int h, int rx, int ry,
              const PixelBlock& src, int sx, int sy, bool key, const KeyTest& transparent,
              Decode decode, Encode encode) {
  BlurExtent e;
  if (!FindBlurExtent(dst, x, y, w, h, rx, ry, src, sx, sy, &e)) return;
  const Span cols = e.cols, rows = e.rows;
  const int c0 = e.c0, c1 = e.c1, r0 = e.r0, r1 = e.r1;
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

// Largest pixel count of a blur window the vector path divides by: below it, floor of
// (sum + 0.5) / n in single precision is exact for averages of bytes (the quotient stays
// more than half an ulp away from the next whole number).
constexpr int64_t kBlurVectorCount = 32768;
// Up to this count (sum + 0.5) times the rounded 1 / n is exact too: the two roundings stay
// within (255 n + 0.5) x 2^-23 < 0.5 of the quotient's distance from the next whole number.
constexpr int64_t kBlurReciprocalCount = 16384;

// Loads four pixels of a row as 32-bit lanes.
inline __m128i Load4(const uint32_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i Load4(const uint16_t* p) {
  return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_setzero_si128());
}

// Inclusive prefix sums of four lanes plus the carry of the lanes before.
inline __m128i ScanLanes(__m128i v, __m128i carry) {
  v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
  v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
  return _mm_add_epi32(v, carry);
}
inline __m128i LastLane(__m128i v) { return _mm_shuffle_epi32(v, 0xFF); }

// Widest reach of the vector blur: its column sums are padded by the reach on each side.
constexpr int kBlurVectorReach = 4096;

// The first n pixels of a row from p as 32-bit lanes (the rest 0), and the lanes in use.
template <class P>
inline __m128i LoadUpTo4(const P* p, int n, __m128i* lanes) {
  if (n >= 4) {
    *lanes = _mm_set1_epi32(-1);
    return Load4(p);
  }
  alignas(16) uint32_t buf[4] = {0, 0, 0, 0};
  alignas(16) int32_t use[4] = {0, 0, 0, 0};
  for (int i = 0; i < n; ++i) {
    buf[i] = p[i];
    use[i] = -1;
  }
  *lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(use));
  return _mm_load_si128(reinterpret_cast<const __m128i*>(buf));
}

// Writes the averages of four output pixels from their window sums (blue, green, red, the
// fourth byte and the count of usable pixels): the first n pixels of `d` whose own source
// pixel in `own` is usable. A pixel's window always holds its own source pixel (both reaches
// are at least 1 and the summed region covers every drawn pixel's source), so a usable own
// pixel means a count of at least 1; lanes left out are computed too (whatever their count)
// and only masked at the write, which costs less than testing for an all-unused group.
// Averages divide in single precision, or multiply by the reciprocal of the count when
// `reciprocal` (std::true_type or std::false_type, chosen per row) is set. With kBiased the
// channel sums come as the bits of the single 2^23 + sum (kBiasBits added to the whole sum,
// below 2^23), which gives sum + 0.5 by one exact subtraction instead of a conversion.
constexpr int32_t kBiasBits = 0x4B000000;
static_assert(255 * kBlurVectorCount < (int64_t{1} << 23), "biased sums stay below 2^23");
template <bool kFourth, bool kBiased, class P, class Reciprocal, class Transparent4, class Write4>
inline void BlurAverage4(const P* own, P* d, int n, const __m128i win[5], Reciprocal reciprocal,
                         const Transparent4& transparent4, const Write4& write4) {
  __m128i lanes;
  const __m128i mine = LoadUpTo4(own, n, &lanes);
  const __m128i use = _mm_andnot_si128(transparent4(mine), lanes);
  const __m128 count = _mm_cvtepi32_ps(win[4]);
  // Each channel's sum + 0.5, exact in single precision.
  auto plusHalf = [](__m128i v) {
    if (kBiased) return _mm_sub_ps(_mm_castsi128_ps(v), _mm_set1_ps(8388607.5f));
    return _mm_add_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(0.5f));
  };
  __m128i avg[4];
  avg[3] = _mm_setzero_si128();
  constexpr int kChannels = kFourth ? 4 : 3;
  if (reciprocal) {
    const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), count);
#pragma GCC unroll 4
    for (int k = 0; k < kChannels; ++k) {
      avg[k] = _mm_cvttps_epi32(_mm_mul_ps(plusHalf(win[k]), inverse));
    }
  } else {
#pragma GCC unroll 4
    for (int k = 0; k < kChannels; ++k) {
      avg[k] = _mm_cvttps_epi32(_mm_div_ps(plusHalf(win[k]), count));
    }
  }
  write4(d, avg, use, n);
}

// The blur as running sums in planes (blue, green, red, the fourth byte of DirectDraw 32 and
// the count of usable pixels), four columns at a time: per column the sums over the window's
// rows, moved down one row at a time, then along each output row the window's sum slid across
// the column sums, which are padded with zeros so that no window needs clipping. Averages
// divide in single precision. `transparent4(lanes)` tells the pixels left out (never without
// the key); `write4(d, avg, use, n)` writes the first n of four pixels where `use` is set.
// Moves the summed rows [inLo, inHi) to the window of output row j, rows j - ry .. j + ry - 1
// within r0 .. r1; both ends only move down. `moveRows`(added, removed) takes one row in and
// one out together (-1: none). False when the window is empty.
template <class MoveRows>
bool SlideRowWindow(int j, int ry, int64_t r0, int64_t r1, int64_t& inLo, int64_t& inHi,
                    MoveRows& moveRows) {
  const int64_t tlo = std::max<int64_t>(static_cast<int64_t>(j) - ry, r0);
  const int64_t thi = std::min<int64_t>(static_cast<int64_t>(j) + ry, r1);
  int64_t outLo = inLo;
  const int64_t outHi = std::min(inHi, tlo);
  int64_t addLo = std::max(inHi, tlo);
  while (outLo < outHi || addLo < thi) {
    moveRows(addLo < thi ? addLo : -1, outLo < outHi ? outLo : -1);
    ++outLo;
    ++addLo;
  }
  inLo = tlo;
  inHi = std::max(std::max(inHi, tlo), thi);
  return thi > tlo;
}

template <class P, bool kFourth, class Transparent4, class Write4>
void BlurLoopVector(const FieldFormat& f, const PixelBlock& dst, int x, int y, int w, int h,
                    int rx, int ry, const PixelBlock& src, int sx, int sy,
                    Transparent4 transparent4, Write4 write4) {
  BlurExtent e;
  if (!FindBlurExtent(dst, x, y, w, h, rx, ry, src, sx, sy, &e)) return;
  const Span cols = e.cols, rows = e.rows;
  const int c0 = e.c0, c1 = e.c1, r0 = e.r0, r1 = e.r1;
  const bool reciprocal = std::min<int64_t>(2 * static_cast<int64_t>(rx), c1 - c0) *
                              std::min<int64_t>(2 * static_cast<int64_t>(ry), r1 - r0) <=
                          kBlurReciprocalCount;
  constexpr int kPlanes = 5;  // blue, green, red, fourth byte, count
  // Column c is entry c - base of each plane; the entries outside c0..c1-1 stay 0.
  const int base = cols.lo - rx - 1;
  const int length = (cols.hi - cols.lo) + 2 * rx + 12;
  std::vector<int32_t> store(static_cast<size_t>(length) * kPlanes, 0);
  int32_t* colSum[kPlanes];
  for (int k = 0; k < kPlanes; ++k) colSum[k] = store.data() + static_cast<size_t>(k) * length;
  auto at = [](int32_t* p) { return reinterpret_cast<__m128i*>(p); };
  const __m128i shiftB = _mm_cvtsi32_si128(f.shiftB), shiftG = _mm_cvtsi32_si128(f.shiftG),
                shiftR = _mm_cvtsi32_si128(f.shiftR);
  const __m128i maxB = _mm_set1_epi32(static_cast<int>(f.maxB)),
                maxG = _mm_set1_epi32(static_cast<int>(f.maxG)),
                maxR = _mm_set1_epi32(static_cast<int>(f.maxR));
  auto planes = [&](const P* row, int n, __m128i v[kPlanes]) {
    __m128i lanes;
    const __m128i p = LoadUpTo4(row, n, &lanes);
    const __m128i use = _mm_andnot_si128(transparent4(p), lanes);
    v[0] = _mm_and_si128(_mm_and_si128(_mm_srl_epi32(p, shiftB), maxB), use);
    v[1] = _mm_and_si128(_mm_and_si128(_mm_srl_epi32(p, shiftG), maxG), use);
    v[2] = _mm_and_si128(_mm_and_si128(_mm_srl_epi32(p, shiftR), maxR), use);
    v[3] = kFourth ? _mm_and_si128(_mm_srli_epi32(p, 24), use) : _mm_setzero_si128();
    v[4] = _mm_srli_epi32(use, 31);
  };
  // Adds source row `in` and takes away row `out` (-1: none) over columns c0..c1-1.
  auto moveRows = [&](int64_t in, int64_t out) {
    const P* a = in >= 0 ? Row<const P>(src, static_cast<int>(sy + in)) + sx : nullptr;
    const P* b = out >= 0 ? Row<const P>(src, static_cast<int>(sy + out)) + sx : nullptr;
    auto pass = [&](auto adding, auto removing) {
      for (int c = c0; c < c1; c += 4) {
        const int n = std::min(4, c1 - c);
        __m128i va[kPlanes], vb[kPlanes];
        if (adding) planes(a + c, n, va);
        if (removing) planes(b + c, n, vb);
#pragma GCC unroll 5
        for (int k = 0; k < kPlanes; ++k) {
          if (k == 3 && !kFourth) continue;
          __m128i sum = _mm_loadu_si128(at(colSum[k] + (c - base)));
          if (adding) sum = _mm_add_epi32(sum, va[k]);
          if (removing) sum = _mm_sub_epi32(sum, vb[k]);
          _mm_storeu_si128(at(colSum[k] + (c - base)), sum);
        }
      }
    };
    if (a && b) {
      pass(std::true_type(), std::true_type());
    } else if (a) {
      pass(std::true_type(), std::false_type());
    } else {
      pass(std::false_type(), std::true_type());
    }
  };
  int64_t inLo = r0, inHi = r0;  // rows [inLo, inHi) are in the column sums
  for (int j = rows.lo; j < rows.hi; ++j) {
    if (!SlideRowWindow(j, ry, r0, r1, inLo, inHi, moveRows)) continue;
    // The window of column cols.lo - 1 (entries 0 .. 2rx - 1), in the last lane.
    __m128i carry[kPlanes];
#pragma GCC unroll 5
    for (int k = 0; k < kPlanes; ++k) {
      if (k == 3 && !kFourth) continue;
      __m128i sum = _mm_setzero_si128();
      int e = 0;
      for (; e + 4 <= 2 * rx; e += 4) sum = _mm_add_epi32(sum, _mm_loadu_si128(at(colSum[k] + e)));
      int32_t rest = 0;
      for (; e < 2 * rx; ++e) rest += colSum[k][e];
      sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
      sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
      carry[k] = _mm_add_epi32(sum, _mm_set1_epi32(rest));
    }
    const P* own = Row<const P>(src, sy + j) + sx;
    P* d = Row<P>(dst, y + j) + x;
    auto row = [&](auto reciprocal) {
      for (int i = cols.lo; i < cols.hi; i += 4) {
        // Window of column i gains entry i + rx - 1 - base and loses entry i - rx - 1 - base.
        const int gain = i + rx - 1 - base, loss = i - rx - 1 - base;
        __m128i win[kPlanes];
#pragma GCC unroll 5
        for (int k = 0; k < kPlanes; ++k) {
          if (k == 3 && !kFourth) {
            win[k] = _mm_setzero_si128();
            continue;
          }
          const __m128i step = _mm_sub_epi32(_mm_loadu_si128(at(colSum[k] + gain)),
                                             _mm_loadu_si128(at(colSum[k] + loss)));
          win[k] = ScanLanes(step, carry[k]);
          carry[k] = LastLane(win[k]);
        }
        BlurAverage4<kFourth, false>(own + i, d + i, std::min(4, cols.hi - i), win, reciprocal,
                                     transparent4, write4);
      }
    };
    if (reciprocal) {
      row(std::true_type());
    } else {
      row(std::false_type());
    }
  }
}

// The packed blur keeps each column's sums over the window's rows in four 16-bit lanes: blue,
// green, red and the count of usable pixels, or for DirectDraw 32 (kFourth) the fourth byte,
// whose counts then have a plane of 16-bit lanes of their own. It serves windows whose
// column sums fit in 15 bits, with half the vector work of the plane loop for the column
// sums and no scan across lanes for the window sums along a row.

// The first n (up to 8) pixels of a row from p as 16-bit lanes (the rest 0) and the lanes in
// use.
inline __m128i LoadUpTo8(const uint16_t* p, int n, __m128i* lanes) {
  if (n >= 8) {
    *lanes = _mm_set1_epi32(-1);
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  alignas(16) uint16_t buf[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  alignas(16) int16_t use[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < n; ++i) {
    buf[i] = p[i];
    use[i] = -1;
  }
  *lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(use));
  return _mm_load_si128(reinterpret_cast<const __m128i*>(buf));
}

// Decodes the first n (up to 8) pixels of a row into four vectors of two columns each, four
// 16-bit lanes a column as the packed blur sums them; with kFourth the counts (1 for a usable
// pixel) go to `count` as eight 16-bit lanes. Pixels left out and lanes past n are zeros.
// `transparent8` is the transparency rule for eight 16-bit pixels in 16-bit lanes.
template <bool kFourth, class Transparent4, class Transparent8>
inline void DecodePacked8(const uint32_t* p, int n, const FieldFormat&,
                          const Transparent4& transparent4, const Transparent8&, __m128i out[4],
                          __m128i* count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF), one = _mm_set1_epi32(0x01000000);
  __m128i use[2];
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h) {
    __m128i lanes;
    const __m128i v = LoadUpTo4(p + 4 * h, n - 4 * h, &lanes);
    use[h] = _mm_andnot_si128(transparent4(v), lanes);
    // The fourth byte becomes the count unless it is summed itself.
    const __m128i q = kFourth ? _mm_and_si128(v, use[h])
                              : _mm_and_si128(_mm_or_si128(_mm_and_si128(v, colour), one), use[h]);
    out[2 * h] = _mm_unpacklo_epi8(q, zero);
    out[2 * h + 1] = _mm_unpackhi_epi8(q, zero);
  }
  if (kFourth) *count = _mm_srli_epi16(_mm_packs_epi32(use[0], use[1]), 15);
}

template <bool kFourth, class Transparent4, class Transparent8>
inline void DecodePacked8(const uint16_t* p, int n, const FieldFormat& f, const Transparent4&,
                          const Transparent8& transparent8, __m128i out[4], __m128i*) {
  __m128i lanes;
  const __m128i v = LoadUpTo8(p, n, &lanes);
  const __m128i use = _mm_andnot_si128(transparent8(v), lanes);
  const __m128i q = _mm_and_si128(v, use);
  const __m128i b = _mm_and_si128(_mm_srl_epi16(q, _mm_cvtsi32_si128(f.shiftB)),
                                  _mm_set1_epi16(static_cast<short>(f.maxB)));
  const __m128i g = _mm_and_si128(_mm_srl_epi16(q, _mm_cvtsi32_si128(f.shiftG)),
                                  _mm_set1_epi16(static_cast<short>(f.maxG)));
  const __m128i r = _mm_and_si128(_mm_srl_epi16(q, _mm_cvtsi32_si128(f.shiftR)),
                                  _mm_set1_epi16(static_cast<short>(f.maxR)));
  const __m128i c = _mm_srli_epi16(use, 15);
  const __m128i bgLo = _mm_unpacklo_epi16(b, g), bgHi = _mm_unpackhi_epi16(b, g);
  const __m128i rcLo = _mm_unpacklo_epi16(r, c), rcHi = _mm_unpackhi_epi16(r, c);
  out[0] = _mm_unpacklo_epi32(bgLo, rcLo);
  out[1] = _mm_unpackhi_epi32(bgLo, rcLo);
  out[2] = _mm_unpacklo_epi32(bgHi, rcHi);
  out[3] = _mm_unpackhi_epi32(bgHi, rcHi);
}

// Whether the packed blur's 16-bit column sums hold every column of this window: the
// window's rows times the largest field value (at least a byte's, which also bounds the
// count) fit in 15 bits, so that the difference of two column sums fits 16 signed bits.
bool BlurFitsPacked(const FieldFormat& f, int ry, const PixelBlock& src) {
  const int64_t wy = std::min<int64_t>(2 * static_cast<int64_t>(ry), src.height);
  const int64_t top = std::max<uint32_t>(std::max(f.maxR, f.maxG), std::max(f.maxB, 255u));
  return wy * top <= 32767;
}

template <class P, bool kFourth, class Transparent4, class Transparent8, class Write4>
void BlurLoopPacked(const FieldFormat& f, const PixelBlock& dst, int x, int y, int w, int h,
                    int rx, int ry, const PixelBlock& src, int sx, int sy,
                    const Transparent4& transparent4, const Transparent8& transparent8,
                    const Write4& write4) {
  BlurExtent e;
  if (!FindBlurExtent(dst, x, y, w, h, rx, ry, src, sx, sy, &e)) return;
  const Span cols = e.cols, rows = e.rows;
  const int c0 = e.c0, c1 = e.c1, r0 = e.r0, r1 = e.r1;
  const bool reciprocal = std::min<int64_t>(2 * static_cast<int64_t>(rx), c1 - c0) *
                              std::min<int64_t>(2 * static_cast<int64_t>(ry), r1 - r0) <=
                          kBlurReciprocalCount;
  // Column c is entry c - base; the entries outside c0..c1-1 stay 0. Rows are summed eight
  // columns at a time from c0, windows slide four columns at a time from cols.lo.
  const int base = cols.lo - rx - 1;
  const int length = (cols.hi - cols.lo) + 2 * rx + 16;
  std::vector<uint16_t> sums(static_cast<size_t>(length) * 4, 0);
  std::vector<uint16_t> counts(kFourth ? static_cast<size_t>(length) : 0, 0);
  auto at = [](uint16_t* p) { return reinterpret_cast<__m128i*>(p); };
  // Adds source row `in` and takes away row `out` (-1: none) over columns c0..c1-1.
  auto moveRows = [&](int64_t in, int64_t out) {
    const P* a = in >= 0 ? Row<const P>(src, static_cast<int>(sy + in)) + sx : nullptr;
    const P* b = out >= 0 ? Row<const P>(src, static_cast<int>(sy + out)) + sx : nullptr;
    auto pass = [&](auto adding, auto removing) {
      // Whole groups of eight first, so that their loads need no tests of the row's end.
      auto group = [&](int c, int n) __attribute__((always_inline)) {
        __m128i va[4], vb[4], ca = _mm_setzero_si128(), cb = _mm_setzero_si128();
        if (adding) DecodePacked8<kFourth>(a + c, n, f, transparent4, transparent8, va, &ca);
        if (removing) DecodePacked8<kFourth>(b + c, n, f, transparent4, transparent8, vb, &cb);
        uint16_t* s = sums.data() + static_cast<size_t>(c - base) * 4;
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
          __m128i sum = _mm_loadu_si128(at(s + 8 * k));
          if (adding) sum = _mm_add_epi16(sum, va[k]);
          if (removing) sum = _mm_sub_epi16(sum, vb[k]);
          _mm_storeu_si128(at(s + 8 * k), sum);
        }
        if (kFourth) {
          uint16_t* cs = counts.data() + (c - base);
          __m128i sum = _mm_loadu_si128(at(cs));
          if (adding) sum = _mm_add_epi16(sum, ca);
          if (removing) sum = _mm_sub_epi16(sum, cb);
          _mm_storeu_si128(at(cs), sum);
        }
      };
      int c = c0;
      for (; c + 8 <= c1; c += 8) group(c, 8);
      if (c < c1) group(c, c1 - c);
    };
    if (a && b) {
      pass(std::true_type(), std::true_type());
    } else if (a) {
      pass(std::true_type(), std::false_type());
    } else {
      pass(std::false_type(), std::true_type());
    }
  };
  const __m128i zero = _mm_setzero_si128();
  auto wide = [&](const uint16_t* p) {  // four 16-bit lanes as 32-bit lanes
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
  };
  int64_t inLo = r0, inHi = r0;  // rows [inLo, inHi) are in the column sums
  for (int j = rows.lo; j < rows.hi; ++j) {
    if (!SlideRowWindow(j, ry, r0, r1, inLo, inHi, moveRows)) continue;
    // The window of column cols.lo - 1 (entries 0 .. 2rx - 1), its channel sums biased for
    // the averages (all four lanes with kFourth, where the count has its own plane).
    __m128i sum = kFourth ? _mm_set1_epi32(kBiasBits)
                          : _mm_set_epi32(0, kBiasBits, kBiasBits, kBiasBits);
    __m128i count = zero;
    for (int q = 0; q < 2 * rx; ++q) sum = _mm_add_epi32(sum, wide(&sums[q * 4]));
    if (kFourth) {
      int32_t n = 0;
      for (int q = 0; q < 2 * rx; ++q) n += counts[q];
      count = _mm_set1_epi32(n);
    }
    const P* own = Row<const P>(src, sy + j) + sx;
    P* d = Row<P>(dst, y + j) + x;
    // Four output pixels from column i; n of them are drawn.
    auto four = [&](int i, int n, auto reciprocal) __attribute__((always_inline)) {
      // Window of column i gains entry i + rx - 1 - base and loses entry i - rx - 1 - base.
      const uint16_t* gain = &sums[(i + rx - 1 - base) * 4];
      const uint16_t* loss = &sums[(i - rx - 1 - base) * 4];
      // The column sums are at most 32767, so their differences fit 16 signed bits.
      auto steps = [&](int k) {
        return _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gain + 4 * k)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(loss + 4 * k)));
      };
      if constexpr (kFourth) {
        // Each pixel's four channels are averaged in its own lanes and packed to its bytes,
        // so that no more than a few vectors are live and nothing needs transposing.
        const int at = i - base;
        const __m128i counts4 = ScanLanes(
            _mm_sub_epi32(wide(&counts[at + rx - 1]), wide(&counts[at - rx - 1])), count);
        count = LastLane(counts4);
        const __m128 n4 = _mm_cvtepi32_ps(counts4);
        const __m128 by = reciprocal ? _mm_div_ps(_mm_set1_ps(1.0f), n4) : n4;
        auto average = [&](auto k) __attribute__((always_inline)) {
          constexpr int q = decltype(k)::value;
          const __m128 plusHalf = _mm_sub_ps(_mm_castsi128_ps(sum), _mm_set1_ps(8388607.5f));
          const __m128 lane = _mm_shuffle_ps(by, by, _MM_SHUFFLE(q, q, q, q));
          return _mm_cvttps_epi32(reciprocal ? _mm_mul_ps(plusHalf, lane)
                                             : _mm_div_ps(plusHalf, lane));
        };
        __m128i step = steps(0);
        sum = _mm_add_epi32(sum, _mm_srai_epi32(_mm_unpacklo_epi16(step, step), 16));
        const __m128i a0 = average(std::integral_constant<int, 0>());
        sum = _mm_add_epi32(sum, _mm_srai_epi32(_mm_unpackhi_epi16(step, step), 16));
        const __m128i a01 = _mm_packs_epi32(a0, average(std::integral_constant<int, 1>()));
        step = steps(2);
        sum = _mm_add_epi32(sum, _mm_srai_epi32(_mm_unpacklo_epi16(step, step), 16));
        const __m128i a2 = average(std::integral_constant<int, 2>());
        sum = _mm_add_epi32(sum, _mm_srai_epi32(_mm_unpackhi_epi16(step, step), 16));
        const __m128i a23 = _mm_packs_epi32(a2, average(std::integral_constant<int, 3>()));
        __m128i lanes;
        const __m128i mine = LoadUpTo4(own + i, n, &lanes);
        write4(d + i, _mm_packus_epi16(a01, a23), _mm_andnot_si128(transparent4(mine), lanes), n);
      } else {
        __m128i px[4];
#pragma GCC unroll 2
        for (int k = 0; k < 4; k += 2) {
          const __m128i step = steps(k);
          sum = _mm_add_epi32(sum, _mm_srai_epi32(_mm_unpacklo_epi16(step, step), 16));
          px[k] = sum;
          sum = _mm_add_epi32(sum, _mm_srai_epi32(_mm_unpackhi_epi16(step, step), 16));
          px[k + 1] = sum;
        }
        // Pixels to planes: blue, green, red, and the count.
        const __m128i t0 = _mm_unpacklo_epi32(px[0], px[1]);
        const __m128i t1 = _mm_unpacklo_epi32(px[2], px[3]);
        const __m128i t2 = _mm_unpackhi_epi32(px[0], px[1]);
        const __m128i t3 = _mm_unpackhi_epi32(px[2], px[3]);
        __m128i win[5];
        win[0] = _mm_unpacklo_epi64(t0, t1);
        win[1] = _mm_unpackhi_epi64(t0, t1);
        win[2] = _mm_unpacklo_epi64(t2, t3);
        win[3] = zero;
        win[4] = _mm_unpackhi_epi64(t2, t3);
        BlurAverage4<false, true>(own + i, d + i, n, win, reciprocal, transparent4, write4);
      }
    };
    auto row = [&](auto reciprocal) {
      int i = cols.lo;
      for (; i + 4 <= cols.hi; i += 4) four(i, 4, reciprocal);
      if (i < cols.hi) four(i, cols.hi - i, reciprocal);
    };
    if (reciprocal) {
      row(std::true_type());
    } else {
      row(std::false_type());
    }
  }
}

// Two writers as one: the 32-bit blur writes from planes of averages or from packed pixels.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// Runs the vector blur with the layout's transparency rule fixed for the whole loop: for
// pixels in 32-bit lanes, and for 16-bit pixels also in 16-bit lanes.
template <class P, bool kFourth, class Write4>
void BlurVector(const PixelSetup& setup, const FieldFormat& f, const PixelBlock& dst, int x,
                int y, int w, int h, int rx, int ry, const PixelBlock& src, int sx, int sy,
                bool key, Write4 write4) {
  const bool packed = BlurFitsPacked(f, ry, src);
  auto run = [&](auto transparent4, auto transparent8) {
    if (packed) {
      BlurLoopPacked<P, kFourth>(f, dst, x, y, w, h, rx, ry, src, sx, sy, transparent4,
                                 transparent8, write4);
    } else {
      BlurLoopVector<P, kFourth>(f, dst, x, y, w, h, rx, ry, src, sx, sy, transparent4, write4);
    }
  };
  const __m128i zero = _mm_setzero_si128();
  auto none = [zero](__m128i) { return zero; };
  if (!key) {
    run(none, none);
  } else if (setup.layout == PixelLayout::kD3D16) {
    const __m128i bits = _mm_set1_epi32(0xA000);
    const __m128i bits16 = _mm_set1_epi16(static_cast<short>(0xA000));
    run([bits, zero](__m128i p) { return _mm_cmpeq_epi32(_mm_and_si128(p, bits), zero); },
        [bits16, zero](__m128i p) { return _mm_cmpeq_epi16(_mm_and_si128(p, bits16), zero); });
  } else if (setup.layout == PixelLayout::kD3D32) {
    run([zero](__m128i p) { return _mm_cmpeq_epi32(_mm_srli_epi32(p, 24), zero); }, none);
  } else {
    const __m128i t = _mm_set1_epi32(static_cast<int>(setup.transColor));
    auto transparent4 = [t](__m128i p) { return _mm_cmpeq_epi32(p, t); };
    // A colour key beyond 16 bits matches no 16-bit pixel.
    if (setup.transColor > 0xFFFF) {
      run(transparent4, none);
    } else {
      const __m128i t16 = _mm_set1_epi16(static_cast<short>(setup.transColor));
      run(transparent4, [t16](__m128i p) { return _mm_cmpeq_epi16(p, t16); });
    }
  }
}

// Whether the vector blur's sums and divisions are exact for this window.
bool BlurFitsVector(int rx, int ry, const PixelBlock& src) {
  const int64_t wx = std::min<int64_t>(2 * static_cast<int64_t>(rx), src.width);
  const int64_t wy = std::min<int64_t>(2 * static_cast<int64_t>(ry), src.height);
  return wx * wy <= kBlurVectorCount && rx <= kBlurVectorReach;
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
  if (BlurFitsVector(rx, ry, src)) {
    if (Is32(setup.layout)) {
      const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(alpha));
      const bool adding = (plus[0] | plus[1] | plus[2]) != 0;
      // Four pixels with their average bytes in place (blue, green, red, the fourth byte): the
      // addition saturates at 255 in each byte; written where in use.
      const __m128i plusBytes =
          _mm_set1_epi32(static_cast<int>(plus[2] | plus[1] << 8 | plus[0] << 16));
      auto writePixels = [=](uint32_t* d, __m128i px, __m128i use, int n) {
        if (adding) px = _mm_adds_epu8(px, plusBytes);
        px = _mm_or_si128(px, alphaBits);
        if (n == 4) {
          const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Select(use, px, old));
          return;
        }
        alignas(16) uint32_t v[4], u[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(v), px);
        _mm_store_si128(reinterpret_cast<__m128i*>(u), use);
        for (int q = 0; q < n; ++q) {
          if (u[q]) d[q] = v[q];
        }
      };
      // From planes of averages (each at most 255).
      auto write4 = [=](uint32_t* d, const __m128i avg[4], __m128i use, int n) {
        const __m128i bg = _mm_or_si128(avg[0], _mm_slli_epi32(avg[1], 8));
        const __m128i ra = _mm_or_si128(_mm_slli_epi32(avg[2], 16), _mm_slli_epi32(avg[3], 24));
        writePixels(d, _mm_or_si128(bg, ra), use, n);
      };
      if (setup.layout == PixelLayout::kDD32) {
        BlurVector<uint32_t, true>(setup, from, dst, x, y, w, h, rx, ry, src, sx, sy, key,
                                   Overload{write4, writePixels});
      } else {
        BlurVector<uint32_t, false>(setup, from, dst, x, y, w, h, rx, ry, src, sx, sy, key, write4);
      }
    } else {
      // Each average with the addition (up to the field's maximum), converted by multiplying
      // up and shifting down where every source field's range is a power of two.
      const Convert16 convert(from, to);
      __m128i plusV[3], maxV[3], mulV[3], downV[3], upV[3];
      const uint32_t fm[3] = {from.maxB, from.maxG, from.maxR};
      const uint32_t tm[3] = {to.maxB, to.maxG, to.maxR};
      const int ts[3] = {to.shiftB, to.shiftG, to.shiftR};
      for (int c = 0; c < 3; ++c) {
        int bits = 0;
        while (bits < 16 && (1u << bits) < fm[c] + 1) ++bits;
        plusV[c] = _mm_set1_epi32(static_cast<int>(plus[2 - c]));
        maxV[c] = _mm_set1_epi32(static_cast<int>(fm[c]));
        mulV[c] = _mm_set1_epi32(static_cast<int>(tm[c] + 1));
        downV[c] = _mm_cvtsi32_si128(bits);
        upV[c] = _mm_cvtsi32_si128(ts[c]);
      }
      const __m128i bias = _mm_set1_epi32(0x8000), flipTop = _mm_set1_epi16(static_cast<short>(0x8000));
      const __m128i alphaV = _mm_set1_epi16(static_cast<short>(alpha));
      // Without a conversion every field keeps its value and is only moved into place.
      const bool same = fm[0] == tm[0] && fm[1] == tm[1] && fm[2] == tm[2];
      auto makeWrite4 = [&](auto adding, auto keep) {
        return [=](uint16_t* d, const __m128i avg[4], __m128i use, int n) {
        if (n == 4 && convert.ok) {
          __m128i px = _mm_setzero_si128();
#pragma GCC unroll 3
          for (int c = 0; c < 3; ++c) {
            __m128i v = avg[c];
            if (adding) {
              v = _mm_add_epi32(v, plusV[c]);
              v = Select(_mm_cmpgt_epi32(v, maxV[c]), maxV[c], v);
            }
            if (!keep) v = _mm_srl_epi32(_mm_mullo_epi16(v, mulV[c]), downV[c]);
            px = _mm_or_si128(px, _mm_sll_epi32(v, upV[c]));
          }
          // To 16-bit lanes: biased so that the signed packing keeps every value.
          const __m128i packed = _mm_xor_si128(
              _mm_packs_epi32(_mm_sub_epi32(px, bias), _mm_setzero_si128()), flipTop);
          const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d));
          const __m128i use16 = _mm_packs_epi32(use, use);
          _mm_storel_epi64(reinterpret_cast<__m128i*>(d),
                           Select(use16, _mm_or_si128(packed, alphaV), old));
          return;
        }
        alignas(16) uint32_t b[4], g[4], r[4], u[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(b), avg[0]);
        _mm_store_si128(reinterpret_cast<__m128i*>(g), avg[1]);
        _mm_store_si128(reinterpret_cast<__m128i*>(r), avg[2]);
        _mm_store_si128(reinterpret_cast<__m128i*>(u), use);
        for (int q = 0; q < n; ++q) {
          if (u[q]) d[q] = static_cast<uint16_t>(out.m[0][r[q]] | out.m[1][g[q]] | out.m[2][b[q]] | alpha);
        }
        };
      };
      auto run = [&](auto adding, auto keep) {
        BlurVector<uint16_t, false>(setup, from, dst, x, y, w, h, rx, ry, src, sx, sy, key,
                                    makeWrite4(adding, keep));
      };
      const bool adding = (plus[0] | plus[1] | plus[2]) != 0;
      if (adding) {
        run(std::true_type(), std::false_type());
      } else if (same) {
        run(std::false_type(), std::true_type());
      } else {
        run(std::false_type(), std::false_type());
      }
    }
    return true;
  }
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
  const FieldFormat& from;
  const FieldFormat& to;
  bool adding;
  uint32_t plus[3];
  bool convert;
  uint32_t computedAlpha;  // given to pixels the addition changed (Direct3D 16)

  CopyRule(const PixelSetup& s, const PixelColourAdd* add)
      : from(SourceFormat(s)), to(DestFormat(s)),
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

// A source position.
template <class I>
struct LensAt {
  I x, y;
};

// Source positions of one lens row pair by b = |u| (index b - blo), for each quarter: u = +b
// or -b on the row v = +a or -a.
template <class I>
struct LensRow {
  std::vector<LensAt<I>> rightDown, leftDown, rightUp, leftUp;
};

// Stores {cx + trunc(x), cy + trunc(y)} for both lanes (which fit I) at out[0] and out[1].
void StorePositions(__m128d x, __m128d y, int32_t cx, int32_t cy, LensAt<int32_t>* out) {
  const __m128i xs = _mm_add_epi32(_mm_cvttpd_epi32(x), _mm_set1_epi32(cx));
  const __m128i ys = _mm_add_epi32(_mm_cvttpd_epi32(y), _mm_set1_epi32(cy));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(xs, ys));
}
void StorePositions(__m128d x, __m128d y, int64_t cx, int64_t cy, LensAt<int64_t>* out) {
  double xs[2], ys[2];
  _mm_storeu_pd(xs, x);
  _mm_storeu_pd(ys, y);
  for (int i = 0; i < 2; ++i) {
    out[i] = {cx + static_cast<int64_t>(xs[i]), cy + static_cast<int64_t>(ys[i])};
  }
}

// Fills `row` for b over [blo, bhi] at row distance a: the centre plus trunc(±b D / z + 0.5)
// and trunc(±a D / z + 0.5) with z = sqrt(K² - b² - a²), two b at a time in double lanes (the
// same operations as one at a time); where z is 0 the offsets stay b and a.
template <class I>
void LensPositions(I a, I blo, I bhi, I dist, I kk, I centreX, I centreY, LensRow<I>* row) {
  const size_t nb = static_cast<size_t>(bhi - blo + 1);
  // Room for the second lane past bhi (its z may be negative: a NaN that nothing reads).
  for (auto* quarter : {&row->rightDown, &row->leftDown, &row->rightUp, &row->leftUp}) {
    quarter->resize(nb + 1);
  }
  const __m128d distance = _mm_set1_pd(static_cast<double>(a * dist));
  const __m128d half = _mm_set1_pd(0.5);
  for (size_t i = 0; i < nb; i += 2) {
    const I b0 = static_cast<I>(blo + static_cast<I>(i)), b1 = static_cast<I>(b0 + 1);
    const I z0 = kk - b0 * b0 - a * a, z1 = kk - b1 * b1 - a * a;
    const __m128d z = _mm_sqrt_pd(_mm_setr_pd(static_cast<double>(z0), static_cast<double>(z1)));
    const __m128d du = _mm_setr_pd(static_cast<double>(b0 * dist), static_cast<double>(b1 * dist));
    const __m128d qu = _mm_div_pd(du, z), qv = _mm_div_pd(distance, z);
    // 0.5 - q is exactly -q + 0.5.
    const __m128d right = _mm_add_pd(qu, half), left = _mm_sub_pd(half, qu);
    const __m128d down = _mm_add_pd(qv, half), up = _mm_sub_pd(half, qv);
    StorePositions(right, down, centreX, centreY, &row->rightDown[i]);
    StorePositions(left, down, centreX, centreY, &row->leftDown[i]);
    StorePositions(right, up, centreX, centreY, &row->rightUp[i]);
    StorePositions(left, up, centreX, centreY, &row->leftUp[i]);
  }
  // z falls as b grows and is not negative inside the disc: only b = bhi can have z = 0.
  if (kk - bhi * bhi - a * a == 0) {
    row->rightDown[nb - 1] = {centreX + bhi, centreY + a};
    row->leftDown[nb - 1] = {centreX - bhi, centreY + a};
    row->rightUp[nb - 1] = {centreX + bhi, centreY - a};
    row->leftUp[nb - 1] = {centreX - bhi, centreY - a};
  }
}

// Narrows [*lo, *hi) of a run of t, monotone in `field`, to the entries whose `field` lies
// inside 0..limit-1 (one range, as the run is monotone).
template <class I>
void InsideRun(const LensAt<I>* t, I LensAt<I>::*field, I limit, size_t* lo, size_t* hi) {
  if (*hi <= *lo) return;
  const LensAt<I>* first = t + *lo;
  const LensAt<I>* last = t + *hi;
  auto below = [field](I value) { return [=](const LensAt<I>& p) { return p.*field < value; }; };
  auto atLeast = [field](I value) { return [=](const LensAt<I>& p) { return p.*field >= value; }; };
  if ((*first).*field <= last[-1].*field) {
    first = std::partition_point(first, last, below(0));
    last = std::partition_point(first, last, below(limit));
  } else {
    first = std::partition_point(first, last, atLeast(limit));
    last = std::partition_point(first, last, atLeast(0));
  }
  *lo = static_cast<size_t>(first - t);
  *hi = static_cast<size_t>(last - t);
}

// `skip(p)` tells the source pixels left out (the key's transparent ones).
template <class I, class P, class Copy, class Skip>
void LensLoop(const PixelBlock& dst, int cx, int cy, int64_t r, int64_t dist, int64_t kk,
              const PixelBlock& src, int scx, int scy, bool clear, Copy copy, Skip skip) {
  const int64_t r2 = r * r;
  // Rows +a and -a share their source offsets but for the sign: walk a = |v|.
  int64_t vlo, vhi;
  ClipReach(r, cy, dst.height, &vlo, &vhi);
  if (vhi < vlo) return;
  const int64_t alo = vlo <= 0 && vhi >= 0 ? 0 : std::min(std::abs(vlo), std::abs(vhi));
  const int64_t ahi = std::max(std::abs(vlo), std::abs(vhi));
  const I width = static_cast<I>(src.width), height = static_cast<I>(src.height);
  // One pixel from source position `at`, or none where that is outside the source. The
  // source is taken by value, as writes through P* could change its fields for the compiler.
  auto draw = [&, src = src](P* out, LensAt<I> at, bool tested) {
    if (tested && (at.x < 0 || at.x >= width || at.y < 0 || at.y >= height)) {
      if (clear) *out = 0;
      return;
    }
    // Without a branch on the key: transparent pixels come in no predictable order.
    const uint32_t p = Row<const P>(src, static_cast<int>(at.y))[at.x];
    const P kept = clear ? P{0} : *out;
    *out = skip(p) ? kept : static_cast<P>(copy(p));
  };
  LensRow<I> quarters;
  for (int64_t a = alo; a <= ahi; ++a) {
    const int64_t reach = FloorSqrt(r2 - a * a);  // disc half-width of this row
    int64_t ulo, uhi;
    ClipReach(clear ? r : reach, cx, dst.width, &ulo, &uhi);
    if (uhi < ulo) continue;
    // The u inside the disc, and their |u| = b.
    const int64_t dlo = std::max(ulo, -reach), dhi = std::min(uhi, reach);
    const int64_t blo = dlo <= 0 && dhi >= 0 ? 0 : std::min(std::abs(dlo), std::abs(dhi));
    const int64_t bhi = std::max(std::abs(dlo), std::abs(dhi));
    if (dhi >= dlo) {
      LensPositions<I>(static_cast<I>(a), static_cast<I>(blo), static_cast<I>(bhi),
                       static_cast<I>(dist), static_cast<I>(kk), static_cast<I>(scx),
                       static_cast<I>(scy), &quarters);
    }
    for (int sign = 1; sign >= -1; sign -= 2) {
      if (sign < 0 && a == 0) break;
      const int64_t v = sign * a;
      if (v < vlo || v > vhi) continue;
      P* row = Row<P>(dst, static_cast<int>(cy + v)) + cx;
      if (clear) {
        for (int64_t u = ulo; u < std::min(dlo, uhi + 1); ++u) row[u] = 0;
        for (int64_t u = std::max(dhi + 1, ulo); u <= uhi; ++u) row[u] = 0;
      }
      if (dhi < dlo) continue;
      // The quarter u >= 0 or u < 0 of this row, over the b of [b0, b1].
      auto quarter = [&](auto step, int64_t b0, int64_t b1, const LensAt<I>* at) {
        if (b1 < b0) return;
        // Positions are monotone in b (b D grows and z falls as exact integers, and rounding
        // to double, sqrt, division and truncation all keep order), so those inside the
        // source form one run, except at the rim where z may be 0 (b == reach): that pixel is
        // drawn apart, with its own test.
        if (b1 == reach) {
          draw(row + step * b1, at[b1 - blo], true);
          --b1;
        }
        const size_t end = static_cast<size_t>(b1 + 1 - blo);
        size_t lo = static_cast<size_t>(b0 - blo), hi = end;
        InsideRun(at, &LensAt<I>::x, width, &lo, &hi);
        InsideRun(at, &LensAt<I>::y, height, &lo, &hi);
        if (hi <= lo) lo = hi = end;
        P* out = row + step * (blo + static_cast<int64_t>(lo));
        if (clear) {
          for (P* o = row + step * b0; o != out; o += step) *o = 0;
        }
        for (const LensAt<I>*p = at + lo, *last = at + hi; p != last; ++p, out += step) {
          draw(out, *p, false);
        }
        if (clear) {
          for (size_t i = hi; i < end; ++i, out += step) *out = 0;
        }
      };
      const bool down = sign > 0;
      quarter(std::integral_constant<int, 1>(), std::max<int64_t>(dlo, 0), dhi,
              (down ? quarters.rightDown : quarters.rightUp).data());
      quarter(std::integral_constant<int, -1>(), std::max<int64_t>(-dhi, 1), -dlo,
              (down ? quarters.leftDown : quarters.leftUp).data());
    }
  }
}

// Whether every offset, source position, loop count and K² of a lens fits 32 bits: offsets are
// at most r D (z is 0 or at least 1), positions the centre plus an offset.
bool LensFits32(int64_t r, int64_t dist, int64_t kk, int scx, int scy) {
  const int64_t limit = int64_t{1} << 30;
  return r < limit && dist < limit && r * dist < limit && kk <= INT32_MAX &&
         std::abs(int64_t{scx}) < limit && std::abs(int64_t{scy}) < limit;
}

template <class P, class Copy>
void LensLoop(const PixelSetup& setup, const PixelBlock& dst, int cx, int cy, int64_t r,
              int64_t dist, int64_t kk, const PixelBlock& src, int scx, int scy, bool key,
              bool clear, Copy copy) {
  auto run = [&](auto skip) {
    if (LensFits32(r, dist, kk, scx, scy)) {
      LensLoop<int32_t, P>(dst, cx, cy, r, dist, kk, src, scx, scy, clear, copy, skip);
    } else {
      LensLoop<int64_t, P>(dst, cx, cy, r, dist, kk, src, scx, scy, clear, copy, skip);
    }
  };
  // The key's rule fixed for the whole loop.
  const uint32_t trans = setup.transColor;
  if (!key) {
    run([](uint32_t) { return false; });
  } else if (setup.layout == PixelLayout::kD3D16) {
    run([](uint32_t p) { return (p & 0xA000) == 0; });
  } else if (setup.layout == PixelLayout::kD3D32) {
    run([](uint32_t p) { return (p >> 24) == 0; });
  } else {
    run([trans](uint32_t p) { return p == trans; });
  }
}

template <class P>
void LensLoop(const PixelSetup& setup, const PixelBlock& dst, int cx, int cy, int64_t r,
              int64_t dist, int64_t kk, const PixelBlock& src, int scx, int scy, bool key,
              bool clear, const PixelColourAdd* add) {
  const CopyRule copy(setup, add);
  if (copy.adding || copy.convert) {
    LensLoop<P>(setup, dst, cx, cy, r, dist, kk, src, scx, scy, key, clear, copy);
  } else {  // pixels copied as they are
    LensLoop<P>(setup, dst, cx, cy, r, dist, kk, src, scx, scy, key, clear,
                [](uint32_t p) { return p; });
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
  const P trans = static_cast<P>(setup.transColor);
  // The source row of each area row in reach, and the source column of area column px.
  std::vector<const P*> srcRows(static_cast<size_t>(arow.hi - arow.lo));
  for (int ay = arow.lo; ay < arow.hi; ++ay) {
    const int64_t srcY = fy ? static_cast<int64_t>(sy) + h - 1 - ay : static_cast<int64_t>(sy) + ay;
    srcRows[ay - arow.lo] = Row<const P>(src, static_cast<int>(srcY));
  }
  const int64_t column0 = fx ? static_cast<int64_t>(sx) + w - 1 - px : static_cast<int64_t>(sx) + px;
  const int64_t row0 = static_cast<int64_t>(py) - arow.lo;
  const P* const* rowsAt = srcRows.data();
  auto run = [&](auto skip) {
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
      P* d = Row<P>(dst, static_cast<int>(dy)) + xlo0 + klo;
      const int64_t count = khi - klo + 1;
      // Source column and area row of each step as one shift each, their starts folded into
      // the sums: (c * 1024 + n) >> 10 is c + (n >> 10), and (c * 1024 + 1023 - n) >> 10 is
      // c - (n >> 10) for the mirrored column.
      const int64_t nxa = nx0 + klo * cosine, nya = ny0 + klo * sine;
      const int64_t xa = fx ? column0 * 1024 + 1023 - nxa : column0 * 1024 + nxa;
      const int64_t ya = row0 * 1024 + nya;
      const int64_t xstep = fx ? -int64_t{cosine} : cosine;
      const int64_t xb = xa + (count - 1) * xstep, yb = ya + (count - 1) * sine;
      // Steps in 32 bits where every value of the row fits (with room for one step past the
      // last), as 32-bit programs do 64-bit arithmetic in pairs of instructions.
      auto walk = [&](auto x, auto y, auto xs, auto ys) {
        for (P *out = d, *end = d + count; out != end; ++out, x += xs, y += ys) {
          const P p = rowsAt[y >> 10][x >> 10];
          if (skip(p)) continue;
          *out = p;
        }
      };
      auto fits = [](int64_t v) { return v >= INT32_MIN / 2 && v <= INT32_MAX / 2; };
      if (fits(xa) && fits(xb) && fits(ya) && fits(yb)) {
        walk(static_cast<int32_t>(xa), static_cast<int32_t>(ya), static_cast<int32_t>(xstep),
             static_cast<int32_t>(sine));
      } else {
        walk(xa, ya, xstep, int64_t{sine});
      }
    }
  };
  if (key) {
    run([trans](P p) { return p == trans; });
  } else {
    run([](P) { return false; });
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
