// Blits, fills, pixels, circles, locks and bitmap text of the graphics layer.
#include "game/graphics/dd_blit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "game/graphics/dd_batch.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_quad.h"
#include "game/graphics/dd_surface.h"

namespace {

// Writes a screen-space quad into the 4-vertex buffer; texture coordinates are source
// pixels over the texture size.
bool WriteQuad(IDirect3DVertexBuffer9* vb, int x, int y, int w, int h, float u0, float v0,
               float u1, float v1, DWORD color) {
  QuadVertex q[4];
  PutQuad(q, x, y, w, h, u0, v0, u1, v1, color);
  return WriteQuadVertices(vb, q);
}

// D3DRECT takes two corners, not a size, and Clear acts on whichever render target is bound, so
// both callers call DDSetRenderTarget first.
void ClearRect(int x, int y, int w, int h, D3DCOLOR colour) {
  D3DRECT rc = {x, y, x + w, y + h};
  g_DD.lpDevice->Clear(1, &rc, D3DCLEAR_TARGET, colour, 1.0f, 0);
}

// Draws one blit as a textured quad on the card. The rectangles are clipped first, so the queue
// and the quad both get cut coordinates. The result is 1 for a drawn blit and also for one merely
// queued.
int CardBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx,
            int sy, int sw, int sh, int nFlags) {
  if (!DDClipBlt(dst, &x, &y, &w, &h, src, &sx, &sy, &sw, &sh)) return 0;
  DTDATA* s = src->lpDT;
  if (!s->lpTexture) return 0;  // only textures are drawn as quads
  if (DDQueueBatchSprite(dst, x, y, w, h, src, sx, sy, sw, sh, nFlags)) return 1;
  // Coordinates are divided by the texture size, which may be larger than the surface's nWidth x
  // nHeight. With sx = 32, sw = 32 and a 128-pixel texture, u runs from 0.25 to 0.5. A negative sw
  // puts u1 below u0, which mirrors the quad.
  const float tw = static_cast<float>(src->nTexWidth), th = static_cast<float>(src->nTexHeight);
  // The quad goes into the source's own vertex buffer, which is bound again below. It is written
  // before the target is switched, so a failure here leaves the device's target as it was.
  if (!WriteQuad(s->lpVB, x, y, w, h, sx / tw, sy / th, (sx + sw) / tw, (sy + sh) / th,
                 lpDTCon->dwVertexColor)) {
    return 0;
  }
  if (!DDBeginScene() || !DDSetRenderTarget(dst)) return 0;
  D3DCOLOR clear;
  // The clear has to follow the target switch, since it hits the bound target, and has to precede
  // the draw, which would otherwise be wiped.
  if (nFlags == 0 && s->bColorKey && DDKeyedCopyClearColour(dst, &clear)) {
    ClearRect(x, y, w, h, clear);
  }
  IDirect3DDevice9* d = g_DD.lpDevice;
  // Texture is argument 1 and vertex colour argument 2. With the reset values (modulate by white,
  // alpha from argument 1) the texture comes through unchanged.
  d->SetTextureStageState(0, D3DTSS_COLOROP, lpDTCon->nColorOp);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, lpDTCon->nAlphaOp);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTexture(0, s->lpTexture);
  d->SetStreamSource(0, s->lpVB, 0, sizeof(QuadVertex));
  d->SetFVF(kQuadFvf);
  d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  DDCountSpriteDraw();
  return DDSetRenderTarget(lpDTCon->lpDefaultTarget) ? 1 : 0;
}


// Source positions of each destination offset of one axis, -1 where nothing is written.
void MapAxis(int n, int s0, int sn, int srcLimit, std::vector<int>* out) {
  // Offsets start as -1, so those skipped below stay marked as not to be written.
  out->assign(n, -1);
  for (int j = 0; j < n; ++j) {
    int k = j;
    if (sn != n && !ScaledSourceOffset(j, n, sn, &k)) continue;
    // Offsets that fall outside the source are dropped one by one: with s0 = -2 and n = 4
    // unscaled, offsets 0 and 1 stay -1, while 2 and 3 read source pixels 0 and 1.
    const int p = s0 + k;
    if (p >= 0 && p < srcLimit) (*out)[j] = p;
  }
}

// Copies pixel by pixel through locked memory, for the surface pairs DDBlt cannot give to CardBlt.
// It does its own clipping through the two axis maps and the bounds tests in the loops, and
// returns 1 once at least one pixel was written.
int ProcessorBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx,
                 int sy, int sw, int sh, int nFlags) {
  // Only a zero source size is refused, as a negative one means mirrored reading; w and h must be
  // positive because they size the maps.
  if (w <= 0 || h <= 0 || sw == 0 || sh == 0) return 0;
  const int bpp = g_DD.nBpp;
  if (bpp != 16 && bpp != 32) return 0;
  DDLockScope ld, ls;
  if (!ld.Lock(dst)) return 0;
  const DDLockScope* lsrc = &ld;
  // A surface copied onto itself must not be locked twice, so the source is then read through the
  // destination's lock. The comparison uses the resolved source because Lock stores the resolved
  // surface in m_lpSD.
  if (ld.m_lpSD != src) {
    DDSURFACEDATA* s = src;
    DDResolveAlias(&s);
    if (s != ld.m_lpSD) {
      if (!ls.Lock(src)) return 0;
      lsrc = &ls;
    }
  }
  const DDSURFACEDATA* sd = lsrc->m_lpSD;
  const DDSURFACEDATA* dd = ld.m_lpSD;
  std::vector<int> cols, rows;
  // The maps are built once per blit, so the inner loop needs a single lookup per pixel, scaled or
  // not.
  MapAxis(w, sx, sw == w && sh == h ? w : sw, sd->nWidth, &cols);
  MapAxis(h, sy, sw == w && sh == h ? h : sh, sd->nHeight, &rows);
  const bool toFullScreenBack = bpp == 16 && DDIsFullScreenBackBuffer(dst);
  int drawn = 0;
  for (int i = 0; i < h; ++i) {
    const int dy = y + i, syy = rows[i];
    if (dy < 0 || dy >= dd->nHeight || syy < 0) continue;
    BYTE* drow = ld.m_lpBits + static_cast<size_t>(dy) * ld.m_nPitch;
    const BYTE* srow = lsrc->m_lpBits + static_cast<size_t>(syy) * lsrc->m_nPitch;
    // Limits j so that x + j stays on the destination: x = -3, w = 10 and a width of 5 give j from
    // 3 to 7, which are columns 0 to 4.
    const int j0 = std::max(0, -x), j1 = std::min(w, dd->nWidth - x);
    if (bpp == 32) {
      DWORD* dp = reinterpret_cast<DWORD*>(drow);
      const DWORD* sp = reinterpret_cast<const DWORD*>(srow);
      for (int j = j0; j < j1; ++j) {
        const int c = cols[j];
        if (c < 0) continue;
        const DWORD v = sp[c];
        if (nFlags == 1 && IsTransparent32(v)) continue;
        dp[x + j] = v;
        ++drawn;
      }
    } else {
      WORD* dp = reinterpret_cast<WORD*>(drow);
      const WORD* sp = reinterpret_cast<const WORD*>(srow);
      for (int j = j0; j < j1; ++j) {
        const int c = cols[j];
        if (c < 0) continue;
        WORD v = sp[c];
        // The transparency test comes before the conversion below because it has to see the pixel
        // in the surface format, not in the back buffer's.
        if (nFlags == 1 && IsTransparent16(v)) continue;
        if (toFullScreenBack) {
          v = static_cast<WORD>(ConvertSurfaceToBackBuffer(g_SurfaceFormat, g_BackBufferFormat, v));
        }
        dp[x + j] = v;
        ++drawn;
      }
    }
  }
  return drawn > 0 ? 1 : 0;
}

// Resolves aliases and the back-buffer redirection of a Direct3D draw.
void ResolveD3DSurfaces(DDSURFACEDATA** dst, DDSURFACEDATA** src) {
  DDResolveAlias(dst);
  if (src) DDResolveAlias(src);
  // While bFlushing is set, every two-surface draw becomes a copy from VirBackBuffer to
  // BackBuffer, whatever surfaces were passed. Fills pass no source and so still take the normal
  // redirection.
  if (src && lpDTCon->bFlushing) {
    *dst = &BackBuffer;
    *src = &VirBackBuffer;
  } else {
    DDRedirectBackBuffer(dst);
    if (src) DDRedirectBackBuffer(src);
  }
}

// Both edges of each axis are cut to the surface, also for a rectangle that starts left of or
// above it: DirectDraw refuses a fill that reaches past the surface and would draw nothing.
void FillRectDD(DDSURFACEDATA* lpSD, int x, int y, int w, int h, DWORD colour) {
  if (!DDHasSurface(lpSD)) return;
  RECT rc = {x, y, x + w, y + h};
  // The far edges were computed from the uncut x and y, so cutting the near edge does not shift
  // the fill: x = -5, w = 20 covers columns 0 to 14.
  if (rc.left < 0) rc.left = 0;
  if (rc.top < 0) rc.top = 0;
  if (rc.right > lpSD->nWidth) rc.right = lpSD->nWidth;
  if (rc.bottom > lpSD->nHeight) rc.bottom = lpSD->nHeight;
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  DDBLTFX fx;
  std::memset(&fx, 0, sizeof fx);
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  lpSD->lpDD->lpSurface->Blt(&rc, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

}  // namespace

bool DDKeyedCopyClearColour(const DDSURFACEDATA* dst, D3DCOLOR* colour) {
  // On false *colour is left unwritten, so callers must test the result before using it.
  if (g_DD.nBpp != 16 && g_DD.nBpp != 32) return false;
  if (dst == &BackBuffer) {
    *colour = lpDTCon->dwTransmitARGB;
  } else {
    *colour = g_DD.nBpp == 16 ? lpDTCon->wTransmit_16 : lpDTCon->dwTransmit;
  }
  return true;
}

// All eight coordinates are both input and output. ClipBltRect is also told whether Direct3D is
// active, and a missing surface counts as nothing left to draw.
int DDClipBlt(DDSURFACEDATA* lpDst, int* x, int* y, int* w, int* h, DDSURFACEDATA* lpSrc,
              int* sx, int* sy, int* sw, int* sh) {
  if (!lpDst || !lpSrc) return 0;
  return ClipBltRect(lpDst->nWidth, lpDst->nHeight, lpSrc->nWidth, lpSrc->nHeight,
                     lpDTCon != nullptr, x, y, w, h, sx, sy, sw, sh);
}

// Needs the alias itself, because lpAlias, nMirrorW and nMirrorH are read from it. It must
// therefore run before the alias is resolved, as DDBlt does.
void DDApplyAliasMirror(DDSURFACEDATA* lpSrc, int* sx, int* sy, int* sw, int* sh) {
  if (!lpDTCon || !lpSrc || !lpSrc->lpAlias) return;
  ApplyAliasMirror(lpSrc->nMirrorW, lpSrc->nMirrorH, sx, sy, sw, sh);
}

// Entry point for both back ends. DirectDraw clips here and hands the blit to the surface.
// Direct3D resolves the surfaces first, then picks the card or the processor path, each of which
// clips for itself.
int DDBlt(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx,
          int sy, int sw, int sh, int nFlags) {
  if (g_bFatal) return 0;
  DDApplyAliasMirror(lpSrc, &sx, &sy, &sw, &sh);
  if (lpDDCon) {
    if (!DDHasSurface(lpDst) || !DDHasSurface(lpSrc)) return 0;
    if (!DDClipBlt(lpDst, &x, &y, &w, &h, lpSrc, &sx, &sy, &sw, &sh)) return 0;
    RECT d = {x, y, x + w, y + h}, s = {sx, sy, sx + sw, sy + sh};
    HRESULT hr = lpDst->lpDD->lpSurface->Blt(&d, lpSrc->lpDD->lpSurface, &s,
                                             DDBLT_WAIT | (nFlags == 1 ? DDBLT_KEYSRC : 0),
                                             nullptr);
    return SUCCEEDED(hr) ? 1 : 0;
  }
  if (!lpDTCon || !lpDst || !lpSrc) return 0;
  ResolveD3DSurfaces(&lpDst, &lpSrc);
  if (!DDHasSurface(lpDst) || !DDHasSurface(lpSrc)) return 0;
  // The card path needs a destination that can be a render target and a source outside system
  // memory; other pairs are copied by the processor.
  if (lpDst->lpDT->bRenderTarget && lpSrc->lpDT->nMemoryType != DTMEMORYTYPE_SYSTEM) {
    return CardBlt(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, nFlags);
  }
  return ProcessorBlt(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, nFlags);
}

int DDBltFast(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx,
              int sy, int nFlags) {
  if (!lpDDCon) return DDBlt(lpDst, x, y, w, h, lpSrc, sx, sy, w, h, nFlags);
  // DirectDraw's fast copy draws even after the fatal flag, as the full blit does not.
  if (!DDHasSurface(lpDst) || !DDHasSurface(lpSrc)) return 0;
  // The fast copy cannot stretch, so the source size starts equal to the destination size. After
  // clipping, only the position and the source rectangle are passed on.
  int sw = w, sh = h;
  if (!DDClipBlt(lpDst, &x, &y, &w, &h, lpSrc, &sx, &sy, &sw, &sh)) return 0;
  RECT s = {sx, sy, sx + sw, sy + sh};
  HRESULT hr = lpDst->lpDD->lpSurface->BltFast(
      x, y, lpSrc->lpDD->lpSurface, &s,
      DDBLTFAST_WAIT | (nFlags == 1 ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY));
  return SUCCEEDED(hr) ? 1 : 0;
}

int DDBltColor(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx,
               int sy, int sw, int sh, int nFlags, const DDBLTCOLOR* lpColor) {
  if (!lpDTCon || !lpColor) return DDBlt(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, nFlags);
  // Colour and operation are shared state in lpDTCon, read by CardBlt, so they must be set before
  // the blit. Afterwards they return to the defaults, not to earlier values: a colour the caller
  // had set with DDSetVertexColor is lost.
  DDSetVertexColor(lpColor->dwVertexColor);
  DDSetColorOp(static_cast<D3DTEXTUREOP>(lpColor->nColorOp));
  int r = DDBlt(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, nFlags);
  DDResetVertexColor();
  DDResetColorOp();
  return r;
}

void DDSetVertexColor(D3DCOLOR color) {
  if (lpDTCon) lpDTCon->dwVertexColor = color;
}
void DDResetVertexColor() { DDSetVertexColor(0xFFFFFFFF); }
void DDSetColorOp(D3DTEXTUREOP op) {
  if (lpDTCon) lpDTCon->nColorOp = op;
}
void DDResetColorOp() { DDSetColorOp(D3DTOP_MODULATE); }
void DDSetAlphaOp(D3DTEXTUREOP op) {
  if (lpDTCon) lpDTCon->nAlphaOp = op;
}
// Argument 1 is the texture, so by default the alpha of the vertex colour has no effect; fading
// through it needs another alpha operation.
void DDResetAlphaOp() { DDSetAlphaOp(D3DTOP_SELECTARG1); }

DWORD PalNumToRGB(DWORD dwPalNum) {
  if (dwPalNum > 255) {
    // DirectDraw would read past the palette here; both back ends give 0.
    TraceLog("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", (int)dwPalNum);
    return 0;
  }
  const PALETTEENTRY& e = PaletteTable[dwPalNum];
  if (lpDTCon) {
    // Index 0 stands for the transparent colour under Direct3D, whatever the palette entry holds.
    if (dwPalNum == 0) return lpDTCon->dwTransmit;
    // Alpha is forced to opaque: red 255, green 128, blue 0 give 0xFFFF8000. The DirectDraw
    // results below leave the top byte 0.
    return 0xFF000000u | (DWORD(e.peRed) << 16) | (DWORD(e.peGreen) << 8) | e.peBlue;
  }
  switch (g_DD.nBpp) {
    case 8:
      return dwPalNum;
    case 16:
      return PackMasked(g_SurfaceFormat, e.peRed, e.peGreen, e.peBlue);
    case 24:
    case 32:
      return (DWORD(e.peRed) << 16) | (DWORD(e.peGreen) << 8) | e.peBlue;
    default:
      return 0;
  }
}

void DDFillRect(DDSURFACEDATA* lpSD, int x, int y, int w, int h, DWORD dwPalNum) {
  if (lpDTCon) {
    DDFillRectRGB(lpSD, x, y, w, h, PalNumToRGB(dwPalNum));
  } else if (lpDDCon) {
    FillRectDD(lpSD, x, y, w, h, PalNumToRGB(dwPalNum));
  }
}

// A pixel is a 1 x 1 fill, so under Direct3D each one on a render target costs a draw call of its
// own unless the fill queue is on.
void DDSetPixel(DDSURFACEDATA* lpSD, int x, int y, DWORD dwPalNum) {
  if (!lpSD || x < 0 || y < 0 || x >= lpSD->nWidth || y >= lpSD->nHeight) return;
  DDFillRect(lpSD, x, y, 1, 1, dwPalNum);
}

// Points go through DDSetPixel, which drops those off the surface. Where octants meet, a pixel is
// filled twice: r = 1 makes eight fills for four pixels.
void DDCircle(DDSURFACEDATA* lpSD, int cx, int cy, int r, DWORD dwPalNum) {
  DDCirclePoints(cx, cy, r, [&](int x, int y) { DDSetPixel(lpSD, x, y, dwPalNum); });
}

void DDFillSurface(DDSURFACEDATA* lpSD, DWORD dwPalNum) {
  if (lpSD) DDFillRect(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, dwPalNum);
}

// Fills with a device colour in one of four ways: a DirectDraw colour fill, a clear for the
// transparent colour on a keyed render target, a queued or drawn quad for other render target
// fills, or a processor fill through a lock.
void DDFillRectRGB(DDSURFACEDATA* lpSD, int x, int y, int w, int h, DWORD dwColor) {
  if (!lpSD) return;
  if (lpDDCon) {
    FillRectDD(lpSD, x, y, w, h, dwColor);
    return;
  }
  if (!lpDTCon) return;
  ResolveD3DSurfaces(&lpSD, nullptr);
  if (!DDHasSurface(lpSD)) return;
  DTDATA* dt = lpSD->lpDT;
  if (dt->bRenderTarget) {
    // Moving the left edge to 0 has to shorten the width by the same amount: x = -5, w = 20
    // becomes x = 0, w = 15.
    if (x < 0) {
      w += x;
      x = 0;
    }
    // Clamping x first makes a rectangle right of the surface come out empty: x = 700, w = 10 on a
    // width of 640 gives x = 640, w = 0, and the test below returns.
    if (x > lpSD->nWidth) x = lpSD->nWidth;
    if (x + w > lpSD->nWidth) w = lpSD->nWidth - x;
    if (y < 0) {
      h += y;
      y = 0;
    }
    if (y > lpSD->nHeight) y = lpSD->nHeight;
    if (y + h > lpSD->nHeight) h = lpSD->nHeight - y;
    if (w <= 0 || h <= 0) return;
    const DWORD transparent = lpSD == &BackBuffer ? lpDTCon->dwTransmitARGB : lpDTCon->dwTransmit;
    // Clear stores the colour as it is, past blending and alpha testing, so the transparent value
    // really lands in the surface.
    if (dt->bColorKey && (g_DD.nBpp == 16 || g_DD.nBpp == 32) && dwColor == transparent) {
      if (DDBeginScene() && DDSetRenderTarget(lpSD)) {
        ClearRect(x, y, w, h, dwColor);
        DDSetRenderTarget(lpDTCon->lpDefaultTarget);
      }
      return;
    }
    if (DDQueueFill(lpSD, x, y, w, h, dwColor)) return;
    if (!WriteQuad(dt->lpVB, x, y, w, h, 0.f, 0.f, 0.f, 0.f, dwColor)) return;
    if (!DDBeginScene() || !DDSetRenderTarget(lpSD)) return;
    IDirect3DDevice9* d = g_DD.lpDevice;
    // The colour comes from the texture factor, not the vertices, and no texture is bound. These
    // stage settings stay behind; CardBlt sets all of its own before each draw.
    d->SetRenderState(D3DRS_TEXTUREFACTOR, dwColor);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    d->SetTexture(0, nullptr);
    d->SetStreamSource(0, dt->lpVB, 0, sizeof(QuadVertex));
    d->SetFVF(kQuadFvf);
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    DDSetRenderTarget(lpDTCon->lpDefaultTarget);
    return;
  }
  DDLockScope lock;
  if (!lock.Lock(lpSD)) return;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // The right and bottom limits are exclusive. A rectangle beyond the right edge gives x1 < x0,
  // which the std::max in the fills below turns into an empty range.
  const int x1 = std::min(x + w, lpSD->nWidth), y1 = std::min(y + h, lpSD->nHeight);
  if (g_DD.nBpp == 16) {
    const WORD v = static_cast<WORD>(PackScaledArgb(g_SurfaceFormat, dwColor));
    for (int yy = y0; yy < y1; ++yy) {
      WORD* row =
          reinterpret_cast<WORD*>(lock.m_lpBits + static_cast<size_t>(yy) * lock.m_nPitch);
      std::fill(row + x0, row + std::max(x0, x1), v);
    }
  } else if (g_DD.nBpp == 32) {
    for (int yy = y0; yy < y1; ++yy) {
      DWORD* row =
          reinterpret_cast<DWORD*>(lock.m_lpBits + static_cast<size_t>(yy) * lock.m_nPitch);
      std::fill(row + x0, row + std::max(x0, x1), dwColor);
    }
  }
}

bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* lpDesc, BYTE** lplpBits, int nBpp) {
  // Neither lpDesc nor lplpBits is written here, so true does not mean there are bits to use under
  // Direct3D.
  if (lpDTCon) {
    TraceLog("D3DではDDLockは未対応");
    return true;
  }
  if (!DDHasSurface(lpSD)) return false;
  std::memset(lpDesc, 0, sizeof *lpDesc);
  lpDesc->dwSize = sizeof *lpDesc;
  if (FAILED(lpSD->lpDD->lpSurface->Lock(nullptr, lpDesc, DDLOCK_WAIT, nullptr))) return false;
  // With another nBpp the surface is still locked and the result true, but *lplpBits keeps its old
  // value.
  if (nBpp == 8 || nBpp == 16 || nBpp == 24 || nBpp == 32) {
    *lplpBits = static_cast<BYTE*>(lpDesc->lpSurface);
  }
  return true;
}

bool DDLockScope::Lock(DDSURFACEDATA* lpSD) {
  // Ends a lock still held, so one scope can be used for several surfaces in turn.
  Unlock();
  if (!lpSD) return false;
  if (lpDTCon) {
    DDResolveAlias(&lpSD);
    DDRedirectBackBuffer(&lpSD);
    if (!DDHasSurface(lpSD)) return false;
    DTDATA* dt = lpSD->lpDT;
    D3DLOCKED_RECT lr;
    // A render target is read back into its system-memory surface, and that copy is locked. The
    // back buffer is the exception and is locked directly.
    if (dt->bRenderTarget && lpSD != &BackBuffer) {
      if (!dt->lpSystemSurface ||
          FAILED(g_DD.lpDevice->GetRenderTargetData(dt->lpSurface, dt->lpSystemSurface))) {
        TraceLog("FAILED( lpDevice->GetRenderTargetData(lpSD->lpDT->lpSurface,"
                 "lpSD->lpDT->lpSystemSurface) )");
        return false;
      }
      if (FAILED(dt->lpSystemSurface->LockRect(&lr, nullptr, 0))) {
        TraceLog("FAILED( lpSD->lpDT->lpSystemSurface->LockRect(&lock, NULL, 0) )");
        return false;
      }
      m_bSystemCopy = true;
    } else {
      if (!dt->lpSurface || FAILED(dt->lpSurface->LockRect(&lr, nullptr, 0))) {
        DebugErrorBox("FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
        return false;
      }
      m_bSystemCopy = false;
    }
    m_lpBits = static_cast<BYTE*>(lr.pBits);
    m_nPitch = lr.Pitch;
    m_nBpp = g_DD.nBpp;
  } else if (lpDDCon) {
    if (!DDHasSurface(lpSD)) return false;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (FAILED(lpSD->lpDD->lpSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return false;
    m_lpBits = static_cast<BYTE*>(desc.lpSurface);
    m_nPitch = desc.lPitch;
    m_nBpp = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
    if (m_nBpp == 0) m_nBpp = g_DD.nBpp;
  } else {
    return false;
  }
  // Set only once the lock has succeeded: a non-null m_lpSD is what tells Unlock there is
  // something to release. It holds the resolved surface, which may differ from the one passed in.
  m_lpSD = lpSD;
  m_nBytesPerPixel = m_nBpp / 8;
  m_nPitchPixels = m_nBytesPerPixel ? m_nPitch / m_nBytesPerPixel : 0;
  return true;
}

void DDLockScope::Unlock() {
  if (!m_lpSD) return;
  if (lpDTCon && m_lpSD->lpDT) {
    DTDATA* dt = m_lpSD->lpDT;
    if (m_lpSD == &BackBuffer) {
      if (FAILED(dt->lpSurface->UnlockRect())) {
        TraceLog("Back :: D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
      }
    } else if (m_bSystemCopy) {
      if (FAILED(dt->lpSystemSurface->UnlockRect())) {
        TraceLog("D3D_OK != m_lpSD->lpDT->lpSystemSurface->UnlockRect();");
      }
      // The copy must be unlocked before it can be sent back. The whole surface is written, even
      // after mere reading, so anything drawn to the target on the card during the lock is
      // overwritten.
      if (FAILED(g_DD.lpDevice->UpdateSurface(dt->lpSystemSurface, nullptr, dt->lpSurface,
                                              nullptr))) {
        DebugErrorBox("FAILED( lpDevice->UpdateSurface(m_lpSD->lpDT->lpSystemSurface, NULL, "
                      "m_lpSD->lpDT->lpSurface, NULL)");
      }
    } else if (FAILED(dt->lpSurface->UnlockRect())) {
      TraceLog("D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
    }
  } else if (m_lpSD->lpDD && m_lpSD->lpDD->lpSurface) {
    m_lpSD->lpDD->lpSurface->Unlock(nullptr);
  }
  m_lpSD = nullptr;
  m_lpBits = nullptr;
  m_bSystemCopy = false;
}

void DDDrawBitmapText(DDSURFACEDATA* lpDst, int x, int y, int nCellW, int nCellH,
                      DDSURFACEDATA* lpFont, const char* lpText) {
  if (!lpDst || !lpFont || !lpText || nCellW <= 0) return;
  // Glyphs share one font sheet, so queueing lets them be drawn in runs. The batch opens after the
  // argument checks, so each DDBeginBatch here meets its DDEndBatch.
  DDBeginBatch(0);
  int offset = 0;
  // Read as unsigned so that character codes above 127 do not reach BitmapTextCell as negative
  // numbers.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(lpText); *p; ++p) {
    if (*p == '\n') {
      y += nCellH;
      offset = 0;
      continue;
    }
    int col, row;
    BitmapTextCell(*p, &col, &row);
    DDBltFast(lpDst, x + offset, y, nCellW, nCellH, lpFont, col * nCellW, row * nCellH, 1);
    offset += nCellW;
    if (offset >= lpDst->nWidth) {
      y += nCellH;
      offset = 0;
    }
  }
  DDEndBatch();
}

void DDDrawBitmapTextFormat(DDSURFACEDATA* lpDst, int x, int y, int nCellW, int nCellH,
                            DDSURFACEDATA* lpFont, const char* lpFormat, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, lpFormat);
  // Longer text is cut to 255 characters plus the terminator.
  std::vsnprintf(buf, sizeof buf, lpFormat, ap);
  va_end(ap);
  DDDrawBitmapText(lpDst, x, y, nCellW, nCellH, lpFont, buf);
}
