// Composite blit effects of the graphics layer.
#include "game/graphics/dd_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "game/graphics/dd_batch.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_surface.h"

namespace {

// Each effect works out source and destination rectangles and hands them to Fast or Stretch, which
// either draw them or append them to the recorder g_lpRecord. The wave, split, burst and circle
// effects put their blits between DDBeginBatch and DDEndBatch, so an early return must not fall
// between the two. Outlines go through the fill queue instead and do not reach the recorder.
// DDBltWave first tries a copy in locked memory and falls back to blits, with ForEachWaveBand
// giving both routes the same bands.
constexpr double kDegree = 0.017453292519943295;

// Not owned: the caller keeps the vector alive until it sets another recorder or null. Null means
// drawing.
std::vector<DDEffectBlit>* g_lpRecord = nullptr;

void Fast(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy,
          int flags) {
  if (g_lpRecord) {
    // A fast blit does not scale, so the record repeats w and h as the source size.
    g_lpRecord->push_back({false, dst, x, y, w, h, src, sx, sy, w, h, flags});
    return;
  }
  DDBltFast(dst, x, y, w, h, src, sx, sy, flags);
}

void Stretch(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy,
             int sw, int sh, int flags) {
  if (g_lpRecord) {
    g_lpRecord->push_back({true, dst, x, y, w, h, src, sx, sy, sw, sh, flags});
    return;
  }
  DDBlt(dst, x, y, w, h, src, sx, sy, sw, sh, flags);
}

}  // namespace

void DDSetEffectRecorder(std::vector<DDEffectBlit>* lpRecord) { g_lpRecord = lpRecord; }

// The strips lie inside the rectangle: with h = 20 and a thickness of 2 the bottom one starts at y
// + 18. The four fills are queued and leave together at the flush.
void DDFrameRect(DDSURFACEDATA* lpSD, int x, int y, int w, int h, int nThickness,
                 DWORD dwPalNum) {
  const int t = nThickness;
  DDBeginFillQueue();
  DDFillRect(lpSD, x, y, w, t, dwPalNum);
  DDFillRect(lpSD, x, y + h - t, w, t, dwPalNum);
  DDFillRect(lpSD, x, y, t, h, dwPalNum);
  DDFillRect(lpSD, x + w - t, y, t, h, dwPalNum);
  DDFlushFillQueue();
}

void DDBltWithFrame(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc,
                    int nThickness, DWORD dwPalNum) {
  Fast(lpDst, x, y, w, h, lpSrc, 0, 0, 1);
  const int t = nThickness;
  // DDFrameRect draws inwards, so the rectangle is grown by the thickness on each side. A 32 x 32
  // picture at (10, 10) with thickness 2 gets a 36 x 36 frame at (8, 8), which ends just where the
  // picture begins.
  DDFrameRect(lpDst, x - t, y - t, w + 2 * t, h + 2 * t, t, dwPalNum);
}

void DDDrawNumber(DDSURFACEDATA* lpDst, int x, int y, int nCellW, int nCellH,
                  DDSURFACEDATA* lpSheet, int nSheetX, int nSheetY, int nFlags, int nValue,
                  int nMinDigits, int bCentre) {
  // The magnitude, also of the most negative value.
  unsigned v = nValue < 0 ? 0u - static_cast<unsigned>(nValue) : static_cast<unsigned>(nValue);
  // Ten places hold the largest magnitude, 2147483648. Digits are stored lowest first, so 305
  // becomes 5, 0, 3 and the drawing loop reads them backwards.
  int digits[10];
  int n = 0;
  // The test comes after the body so that zero still yields one digit.
  do {
    digits[n++] = static_cast<int>(v % 10);
    v /= 10;
  } while (v != 0 && n < 10);
  int offset = 0;
  if (n < nMinDigits) {
    // The value 42 in a field of 5 cells of 8 pixels starts 24 pixels in, or 12 when centred. The
    // free cells stay undrawn, and a number longer than the field starts at x and runs out to the
    // right.
    offset = (nMinDigits - n) * nCellW;
    if (bCentre) offset /= 2;
  }
  for (int k = 0; k < n; ++k) {
    const int d = digits[n - 1 - k];
    Fast(lpDst, x + offset + k * nCellW, y, nCellW, nCellH, lpSheet, nSheetX + d * nCellW,
         nSheetY, nFlags);
  }
}

namespace {

// The bands of a wave, each the rectangle of one fast blit.
template <class Band>
void ForEachWaveBand(int x, int y, int w, int h, int nWaveCount, double dAmplitude,
                     double dPhase, int nBand, int sx, int sy, int bColumn, Band band) {
  // The factor covers the phase as well as the position: with a wave count of 2, a phase of 90
  // degrees moves the wave by half a period. nBand must be positive or the loop below does not
  // advance; DDBltWave checks this.
  const double f = nWaveCount * kDegree;
  const int length = bColumn ? w : h;
  double s = 0;
  for (int i = 0; i < length; i += nBand) {
    // The position is advanced before it is used, so the first band already has an angle. Bands of
    // 2 in a length of 240 are 3 degrees apart, starting at 3.
    s += nBand * 360.0 / length;
    const int shift = static_cast<int>(dAmplitude * std::sin(f * (dPhase + s)) + 0.5);
    // The last band is cut to what is left: a length of 101 in bands of 4 ends with a band of 1.
    const int size = std::min(nBand, length - i);
    if (bColumn) {
      // Just the destination moves, across the direction of the bands; the source position stays,
      // so the picture is bent rather than scrolled.
      band(x + i, y + shift, size, h, sx + i, sy);
    } else {
      band(x + shift, y + i, w, size, sx, sy + i);
    }
  }
}

// Copies the clipped rectangle row by row, skipping source pixels inside the key's range
// when `keyed`.
template <class P>
void CopyRows(const DDLockScope& dst, int x, int y, int w, int h, const DDLockScope& src,
              int sx, int sy, bool keyed, DWORD keyLow, DWORD keyHigh) {
  for (int r = 0; r < h; ++r) {
    // The pitch is in bytes, so the row is found on the byte pointer and x is added after the
    // cast, in pixels. The rectangle must already be clipped, as nothing is checked here.
    P* d = reinterpret_cast<P*>(dst.m_lpBits + static_cast<size_t>(y + r) * dst.m_nPitch) + x;
    const P* s =
        reinterpret_cast<const P*>(src.m_lpBits + static_cast<size_t>(sy + r) * src.m_nPitch) +
        sx;
    if (!keyed) {
      // memcpy needs areas that do not overlap; WaveInMemory ensures this by refusing a blit
      // within one surface.
      std::memcpy(d, s, sizeof(P) * static_cast<size_t>(w));
      continue;
    }
    for (int c = 0; c < w; ++c) {
      const DWORD v = s[c];
      // Both ends of the key range count as transparent.
      if (v < keyLow || v > keyHigh) d[c] = s[c];
    }
  }
}

// DirectDraw: the wave's bands copied in memory under one lock of each surface, exactly as
// their fast blits would draw them (each band clipped alike, the source's colour key
// skipped). One blit per band of two rows costs about as much as a frame has in all; this
// costs a small part of it. False, nothing drawn, when it cannot be done so: the bands are
// then blitted.
bool WaveInMemory(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nWaveCount,
                  double dAmplitude, double dPhase, int nBand, DDSURFACEDATA* lpSrc, int sx,
                  int sy, int nFlags, int bColumn) {
  // With a recorder set the bands must go through Fast, or they would be missing from the record.
  if (!lpDDCon || g_lpRecord || !DDHasSurface(lpDst) || !DDHasSurface(lpSrc)) return false;
  // A surface cannot be locked twice, and a blit from itself reads bands already drawn.
  if (lpDst->lpDD->lpSurface == lpSrc->lpDD->lpSurface) return false;
  DDCOLORKEY key = {};
  const bool keyed = nFlags == 1;
  // A source without a colour key is left to the blits, which decide what that draws.
  if (keyed && FAILED(lpSrc->lpDD->lpSurface->GetColorKey(DDCKEY_SRCBLT, &key))) return false;
  DDLockScope ld, ls;
  if (!ld.Lock(lpDst)) return false;
  // Pixels are copied without conversion, so both surfaces need the same depth.
  if (!ls.Lock(lpSrc) || ld.m_nBpp != ls.m_nBpp) return false;
  const int bpp = ld.m_nBpp;
  if (bpp != 8 && bpp != 16 && bpp != 32) return false;
  // A shift by 32 is undefined in C++, hence the separate case. At 16 bits the mask is 0xFFFF,
  // which drops key bits that no pixel could hold.
  const DWORD mask = bpp == 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
  const DWORD low = key.dwColorSpaceLowValue & mask, high = key.dwColorSpaceHighValue & mask;
  // A high end below the low end would match no pixel, so the key then becomes the single low
  // value.
  const DWORD keyHigh = high < low ? low : high;
  ForEachWaveBand(x, y, w, h, nWaveCount, dAmplitude, dPhase, nBand, sx, sy, bColumn,
                  [&](int bx, int by, int bw, int bh, int bsx, int bsy) {
                    int bsw = bw, bsh = bh;
                    // The return ends this band alone; the walk goes on with the next one, which
                    // may be visible again.
                    if (!DDClipBlt(lpDst, &bx, &by, &bw, &bh, lpSrc, &bsx, &bsy, &bsw, &bsh))
                      return;
                    switch (bpp) {
                      case 8:
                        CopyRows<uint8_t>(ld, bx, by, bw, bh, ls, bsx, bsy, keyed, low, keyHigh);
                        break;
                      case 16:
                        CopyRows<uint16_t>(ld, bx, by, bw, bh, ls, bsx, bsy, keyed, low,
                                           keyHigh);
                        break;
                      default:
                        CopyRows<uint32_t>(ld, bx, by, bw, bh, ls, bsx, bsy, keyed, low,
                                           keyHigh);
                        break;
                    }
                  });
  return true;
}

}  // namespace

void DDBltWave(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nWaveCount,
               double dAmplitude, double dPhase, int nBand, DDSURFACEDATA* lpSrc, int sx,
               int sy, int nFlags, int bColumn) {
  // A band size of zero would make the walk endless, so this guard stands before both routes.
  if (nBand <= 0 || w <= 0 || h <= 0) return;
  if (WaveInMemory(lpDst, x, y, w, h, nWaveCount, dAmplitude, dPhase, nBand, lpSrc, sx, sy,
                   nFlags, bColumn)) {
    return;
  }
  DDBeginBatch(0);
  ForEachWaveBand(x, y, w, h, nWaveCount, dAmplitude, dPhase, nBand, sx, sy, bColumn,
                  [&](int bx, int by, int bw, int bh, int bsx, int bsy) {
                    Fast(lpDst, bx, by, bw, bh, lpSrc, bsx, bsy, nFlags);
                  });
  DDEndBatch();
}

void DDBltSplit(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nStripe, int nOffset,
                DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags, int bColumn) {
  // Without a stripe width the division below is impossible, so the picture is drawn whole and
  // unmoved.
  if (nStripe <= 0) {
    Fast(lpDst, x, y, w, h, lpSrc, sx, sy, nFlags);
    return;
  }
  DDBeginBatch(0);
  // Whole stripes are counted: a width of 100 in stripes of 30 gives 3 stripes covering 90 pixels.
  const int count = (bColumn ? w : h) / nStripe;
  // Odd stripes move one way, then the even ones the other.
  for (int parity : {1, 0}) {
    const int move = parity ? -nOffset : nOffset;
    for (int k = parity; k < count; k += 2) {
      const int p = k * nStripe;
      if (bColumn) {
        Fast(lpDst, x + p, y + move, nStripe, h, lpSrc, sx + p, sy, nFlags);
      } else {
        Fast(lpDst, x + move, y + p, w, nStripe, lpSrc, sx, sy + p, nFlags);
      }
    }
  }
  DDEndBatch();
}

void DDBltFold(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpFront,
               int nFrontX, int nFrontY, DDSURFACEDATA* lpBack, int nBackX, int nBackY,
               int nSrcW, int nSrcH, int nFlags, int nPhase, int nDirection) {
  if (nDirection != 0 && nDirection != 1) return;
  const int full = nDirection == 0 ? w : h;
  const int half = full / 2;
  if (half <= 0) {
    // Too small to fold: the plain picture (a fold here would divide by zero).
    Stretch(lpDst, x, y, w, h, lpFront, nFrontX, nFrontY, nSrcW, nSrcH, nFlags);
    return;
  }
  // A negative phase would give negative remainders below and so stretch the picture beyond its
  // area.
  const int phase = std::max(nPhase, 0);
  // The inset rises and falls again: with a full size of 100 it is 0 at phase 0, 49 at phases 49
  // and 50, and 0 again at 99.
  const int v = (phase / half) % 2 == 0 ? phase % half : half - phase % half - 1;
  // The picture changes where it is narrowest: with a full size of 100 the back shows for phases
  // 50 to 149, then the front again, repeating every 200.
  const bool back = ((phase + half) / full) % 2 == 1;
  DDSURFACEDATA* src = back ? lpBack : lpFront;
  const int px = back ? nBackX : nFrontX, py = back ? nBackY : nFrontY;
  if (nDirection == 0) {
    Stretch(lpDst, x + v, y, w - 2 * v, h, src, px, py, nSrcW, nSrcH, nFlags);
  } else {
    Stretch(lpDst, x, y + v, w, h - 2 * v, src, px, py, nSrcW, nSrcH, nFlags);
  }
}

void DDBltBurst(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx,
                int sy, int nDistance, int nFlags) {
  // The halves are rounded down, and each quarter moves away from the centre by the distance on
  // both axes.
  const int c = w / 2, d = h / 2, e = nDistance;
  DDBeginBatch(0);
  Fast(lpDst, x - e, y - e, c, d, lpSrc, sx, sy, nFlags);
  Fast(lpDst, x + c + e, y - e, c, d, lpSrc, sx + c, sy, nFlags);
  Fast(lpDst, x - e, y + d + e, c, d, lpSrc, sx, sy + d, nFlags);
  Fast(lpDst, x + c + e, y + d + e, c, d, lpSrc, sx + c, sy + d, nFlags);
  DDEndBatch();
}

void DDBltCircle(DDSURFACEDATA* lpDst, int cx, int cy, int nHalfW, int nHalfH, int nRadius,
                 int nBand, DDSURFACEDATA* lpSrc, int scx, int scy, int nFlags) {
  if (nRadius <= 0 || nBand <= 0 || !lpDst || !lpSrc) return;
  // Aliases are resolved first because the clipping below reads the source's own width.
  DDResolveAlias(&lpDst);
  DDResolveAlias(&lpSrc);
  const int left = std::max(scx - nHalfW, 0);
  const int right = std::min(scx + nHalfW, lpSrc->nWidth);
  const bool d3d = lpDTCon != nullptr;
  const double r2 = static_cast<double>(nRadius) * nRadius;
  DDBeginBatch(0);
  // Bands run from the bottom of the disc upwards, with i as the top row of a band relative to the
  // centre.
  for (int i = nRadius - nBand; i >= -nRadius; i -= nBand) {
    int top = i;
    if (top >= nHalfH) continue;  // a band wholly outside the window
    // A band across the lower window edge is moved up to end on it: with a half height of 8, the
    // band of 4 at row 6 starts at row 4.
    if (top + nBand > nHalfH) top = nHalfH - nBand;
    if (top < -nHalfH) {
      // Later bands lie higher still, so the first one wholly above the window ends the loop.
      if (i + nBand <= -nHalfH) break;
      top = -nHalfH;
    }
    const int rows = std::min(nBand, nHalfH - top);
    if (rows <= 0) continue;
    const double m = top + nBand / 2;
    // Half the chord at the band's middle row: radius 10 with a band of 4 from row 6 has its
    // middle at 8, giving 6. The maximum with zero keeps rounding or moved bands from taking the
    // root of a negative number.
    int c = static_cast<int>(std::sqrt(std::max(0.0, r2 - m * m)));
    if (c == nRadius) --c;
    int start = scx - c, end = scx + c;
    if (start < left) start = left;
    if (end > right) end = right;
    if (end <= start) continue;
    // The destination follows whatever clipping took off the left, so the picture stays in
    // register with its centre.
    const int dx = cx + (start - scx);
    if (d3d) {
      Stretch(lpDst, dx, cy + top, end - start, rows, lpSrc, start, scy + top, end - start, rows,
              nFlags);
    } else {
      Fast(lpDst, dx, cy + top, end - start, rows, lpSrc, start, scy + top, nFlags);
    }
  }
  DDEndBatch();
}
