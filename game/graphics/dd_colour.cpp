// Palette and colour operations of the graphics layer.
#include "game/graphics/dd_colour.h"

#include <algorithm>
#include <cstring>

#include "foundation/report_log.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_quad.h"
#include "game/graphics/dd_surface.h"

// Mixes a colour into palettes, locked pixels and Direct3D surfaces. The palette functions work on
// plain entry arrays, and they share MixChannel with the two pixel fades. DDFade_UnPal locks its
// surfaces and runs FadePixel16 or FadePixel32 over the area they have in common.
// DDChangeColorFrom leaves the mixing to the device by drawing a textured quad with a coloured
// vertex. The global lpDTCon keeps these two surface routes apart: the first refuses to run when
// it is set, the second when it is null.
PALETTEENTRY ScreenPalette[256];

namespace {

// A mask of 0, as in a format that was never filled in, gives 0 instead of a division by zero.
int FieldTo255(uint32_t field, uint32_t max) { return max ? static_cast<int>(field * 255 / max) : 0; }
uint32_t To255Field(int v, uint32_t max) { return static_cast<uint32_t>(v) * max / 255; }

}  // namespace

// Each entry depends only on the source entry of the same index, so lpOut may be lpSrc. The level
// is not clamped and must lie in 0..256: source 200 towards colour 0 at level 64 gives (0 * 192 +
// 200 * 64) >> 8 = 50.
void DDBlendPalette(PALETTEENTRY* lpOut, int nFirst, int nLast, int nLevel, BYTE bRed,
                    BYTE bGreen, BYTE bBlue, const PALETTEENTRY* lpSrc) {
  if (!lpOut || !lpSrc) return;
  nFirst = std::max(nFirst, 0);
  nLast = std::min(nLast, 255);
  for (int i = nFirst; i <= nLast; ++i) {
    lpOut[i].peRed = static_cast<BYTE>(MixChannel(bRed, lpSrc[i].peRed, nLevel));
    lpOut[i].peGreen = static_cast<BYTE>(MixChannel(bGreen, lpSrc[i].peGreen, nLevel));
    lpOut[i].peBlue = static_cast<BYTE>(MixChannel(bBlue, lpSrc[i].peBlue, nLevel));
    lpOut[i].peFlags = PC_RESERVED;
  }
}

void DDRotatePalette(PALETTEENTRY* lpOut, int nFirst, int nLast, int nCount, int nDirection,
                     const PALETTEENTRY* lpSrc) {
  if (!lpOut || !lpSrc) return;
  PALETTEENTRY copy[256];
  std::memcpy(copy, lpSrc, sizeof copy);  // the output may be the source
  std::memcpy(lpOut, copy, sizeof copy);
  if (nFirst < 0 || nLast > 255 || nLast < nFirst || (nDirection != 0 && nDirection != 1)) {
    return;
  }
  const int n = nLast - nFirst + 1;
  // The double remainder brings negative and oversized counts into 0..n-1: for n = 10, a count of
  // -3 becomes 7 and 23 becomes 3.
  int shift = ((nCount % n) + n) % n;
  // Going down by shift equals going up by n - shift. With the range 10..19 and a count of 3 the
  // shift becomes 7, so entry 13 lands on 10 and entry 10 on 17.
  if (nDirection == 1) shift = (n - shift) % n;
  for (int i = 0; i < n; ++i) lpOut[nFirst + (i + shift) % n] = copy[nFirst + i];
}

// The masks apply after the shift, so each is also the largest value of its field. A 5-bit 31
// widens to 255, fades towards black at level 128 to 127, and returns as 127 * 31 / 255 = 15. Bits
// outside the three fields come out as 0.
uint32_t FadePixel16(const PixelFormat& f, uint32_t dwPixel, int nLevel, BYTE bRed,
                     BYTE bGreen, BYTE bBlue) {
  const uint32_t r = (dwPixel >> f.nShiftR) & f.dwMaskR;
  const uint32_t g = (dwPixel >> f.nShiftG) & f.dwMaskG;
  const uint32_t b = (dwPixel >> f.nShiftB) & f.dwMaskB;
  const int mr = MixChannel(bRed, FieldTo255(r, f.dwMaskR), nLevel);
  const int mg = MixChannel(bGreen, FieldTo255(g, f.dwMaskG), nLevel);
  const int mb = MixChannel(bBlue, FieldTo255(b, f.dwMaskB), nLevel);
  return (To255Field(mr, f.dwMaskR) << f.nShiftR) | (To255Field(mg, f.dwMaskG) << f.nShiftG) |
         (To255Field(mb, f.dwMaskB) << f.nShiftB);
}

uint32_t FadePixel32(uint32_t dwPixel, uint32_t dwKeep, int nLevel, BYTE bRed, BYTE bGreen,
                     BYTE bBlue) {
  const uint32_t r = static_cast<uint32_t>(MixChannel(bRed, (dwPixel >> 16) & 0xFF, nLevel));
  const uint32_t g = static_cast<uint32_t>(MixChannel(bGreen, (dwPixel >> 8) & 0xFF, nLevel));
  const uint32_t b = static_cast<uint32_t>(MixChannel(bBlue, dwPixel & 0xFF, nLevel));
  // DDFade_UnPal passes the old destination pixel as dwKeep, so the top byte of the destination
  // survives, not that of the source.
  return (dwKeep & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

int DDFade_UnPal(DDSURFACEDATA* lpDstSD, int nLevel, BYTE bRed, BYTE bGreen, BYTE bBlue,
                 DDSURFACEDATA* lpSrcSD) {
  if (lpDTCon) {
    TraceLog("D3DではDDFade_UnPalは未対応");
    return 1;
  }
  if (!lpDDCon || !DDHasSurface(lpDstSD) || !DDHasSurface(lpSrcSD)) return 1;
  const int bpp = g_DD.nBpp;
  if (bpp != 16 && bpp != 32) return 1;
  DDSURFACEDESC2 dd, sd;
  BYTE* dbits = nullptr;
  BYTE* sbits = nullptr;
  if (!DDLock(lpDstSD, &dd, &dbits, bpp)) return 1;
  // A surface that is already locked cannot be locked again, so fading in place takes one lock and
  // reads and writes through the same bits.
  const bool same = lpSrcSD == lpDstSD;
  if (!same && !DDLock(lpSrcSD, &sd, &sbits, bpp)) {
    // The destination is already locked here and would stay so if the source failed without this
    // Unlock.
    lpDstSD->lpDD->lpSurface->Unlock(nullptr);
    return 1;
  }
  if (same) {
    sd = dd;
    sbits = dbits;
  }
  // Only pixels both surfaces hold: a smaller source is never read past its end.
  const int w = std::min(lpDstSD->nWidth, lpSrcSD->nWidth);
  const int h = std::min(lpDstSD->nHeight, lpSrcSD->nHeight);
  for (int y = 0; dbits && sbits && y < h; ++y) {
    // Rows are stepped by lPitch, which counts bytes and may be larger than the visible row.
    BYTE* drow = dbits + static_cast<size_t>(y) * dd.lPitch;
    const BYTE* srow = sbits + static_cast<size_t>(y) * sd.lPitch;
    if (bpp == 16) {
      WORD* dp = reinterpret_cast<WORD*>(drow);
      const WORD* sp = reinterpret_cast<const WORD*>(srow);
      for (int x = 0; x < w; ++x) {
        dp[x] = static_cast<WORD>(FadePixel16(g_SurfaceFormat, sp[x], nLevel, bRed, bGreen, bBlue));
      }
    } else {
      DWORD* dp = reinterpret_cast<DWORD*>(drow);
      const DWORD* sp = reinterpret_cast<const DWORD*>(srow);
      for (int x = 0; x < w; ++x) dp[x] = FadePixel32(sp[x], dp[x], nLevel, bRed, bGreen, bBlue);
    }
  }
  if (!same) lpSrcSD->lpDD->lpSurface->Unlock(nullptr);
  lpDstSD->lpDD->lpSurface->Unlock(nullptr);
  return 1;
}

int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha,
                  BYTE bRed, BYTE bGreen, BYTE bBlue) {
  return DDChangeColorFrom(lpDstSD, x, y, nWidth, nHeight, lpDstSD, nAlpha, bRed, bGreen,
                           bBlue);
}

int DDChangeColorFrom(DDSURFACEDATA* lpDstSD, int, int, int, int, DDSURFACEDATA* lpSrcSD,
                      int nAlpha, BYTE bRed, BYTE bGreen, BYTE bBlue) {
  if (!lpDTCon) {
    TraceLog("DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int "
             "nHeight,int nAlpha,BYTE bRed,BYTE bGreen,BYTE bBlue) は未対応");
    return 1;
  }
  if (!lpDstSD || !lpSrcSD) return 1;
  DDResolveAlias(&lpDstSD);
  DDResolveAlias(&lpSrcSD);
  // The redirection compares the pointer with the address of BackBuffer, so it has to see the
  // pointer that DDResolveAlias leaves.
  DDRedirectBackBuffer(&lpDstSD);
  DDRedirectBackBuffer(&lpSrcSD);
  if (!DDHasSurface(lpDstSD) || !DDHasSurface(lpSrcSD)) return 1;
  DTDATA* s = lpSrcSD->lpDT;
  if (!s->lpVB || !s->lpTexture || lpSrcSD->nTexWidth <= 0 || lpSrcSD->nTexHeight <= 0) return 1;
  // The vertex alpha is the strength of the tint, so nAlpha is turned round: 64 gives 191.
  const DWORD colour = D3DCOLOR_ARGB(255 - std::clamp(nAlpha, 0, 255), bRed, bGreen, bBlue);
  // The image may fill only part of its texture: a width of 640 in a texture of 1024 gives u =
  // 0.625, which keeps the padding out of the quad.
  const float u = static_cast<float>(lpSrcSD->nWidth) / lpSrcSD->nTexWidth;
  const float v = static_cast<float>(lpSrcSD->nHeight) / lpSrcSD->nTexHeight;
  QuadVertex q[4];
  PutQuad(q, 0, 0, lpDstSD->nWidth, lpDstSD->nHeight, 0.f, 0.f, u, v, colour);
  if (!WriteQuadVertices(s->lpVB, q)) return 1;
  if (!DDBeginScene() || !DDSetRenderTarget(lpDstSD)) return 1;
  IDirect3DDevice9* d = g_DD.lpDevice;
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // Alpha must be multiplied too, or the strength held in the vertex colour would not reach the
  // blend.
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTexture(0, s->lpTexture);
  d->SetStreamSource(0, s->lpVB, 0, sizeof(QuadVertex));
  d->SetFVF(kQuadFvf);
  d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  DDSetRenderTarget(lpDTCon->lpDefaultTarget);
  return 1;
}
