// Per-pixel effects of the graphics layer: the Direct3D quad paths, the locking frame of the
// processor paths, and the 8-bit half-blend table.
#include "game/graphics/dd_pixel_effects.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/pixel_effects.h"
#include "foundation/report_log.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_quad.h"
#include "game/graphics/dd_surface.h"

BYTE BlendTable[65536];

namespace {

// ---- Direct3D quad path -----------------------------------------------------------------

// Resolves aliases and the virtual back buffer of a Direct3D draw.
void ResolveD3D(DDSURFACEDATA** lplpSD) {
  DDResolveAlias(lplpSD);
  DDRedirectBackBuffer(lplpSD);
}

bool TakesQuadPath(const DDSURFACEDATA* dst, const DDSURFACEDATA* src) {
  return lpDTCon && DDHasSurface(dst) && DDHasSurface(src) && dst->lpDT->bRenderTarget &&
         src->lpDT->nMemoryType != DTMEMORYTYPE_SYSTEM && src->lpDT->lpTexture;
}

// Under Direct3D: mirrors an aliased source, resolves both surfaces and tells whether the
// draw can take the quad path.
bool PrepareQuadPath(DDSURFACEDATA** dst, DDSURFACEDATA** src, int* sx, int* sy, int* sw,
                     int* sh) {
  if (!lpDTCon) return false;
  DDApplyAliasMirror(*src, sx, sy, sw, sh);
  ResolveD3D(dst);
  ResolveD3D(src);
  return TakesQuadPath(*dst, *src);
}

// Corners in strip order: top-left, bottom-left, top-right, bottom-right of the picture. A
// buffer that cannot be locked is traced.
bool WriteVertices(IDirect3DVertexBuffer9* vb, const QuadVertex (&q)[4]) {
  if (!vb) return false;
  if (WriteQuadVertices(vb, q)) return true;
  TraceLog("FAILED( lpVB->Lock )");
  return false;
}

// Texture coordinates of the source rectangle (a negative extent flips the picture).
void TexCoords(const DDSURFACEDATA* src, int sx, int sy, int sw, int sh, float* u0, float* v0,
               float* u1, float* v1) {
  const float tw = static_cast<float>(src->nTexWidth), th = static_cast<float>(src->nTexHeight);
  *u0 = sx / tw;
  *v0 = sy / th;
  *u1 = (sx + sw) / tw;
  *v1 = (sy + sh) / th;
}

// Draws the quad already in the source's vertex buffer onto the destination with the stage-0
// states that `states` sets, then gives the device back its default target.
template <class States>
bool DrawQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, States states) {
  if (!DDBeginScene() || !DDSetRenderTarget(dst)) return false;
  IDirect3DDevice9* d = g_DD.lpDevice;
  states(d);
  d->SetTexture(0, src->lpDT->lpTexture);
  d->SetStreamSource(0, src->lpDT->lpVB, 0, sizeof(QuadVertex));
  d->SetFVF(kQuadFvf);
  d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  return DDSetRenderTarget(lpDTCon->lpDefaultTarget);
}

bool WriteRectQuad(DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy, int sw,
                   int sh, DWORD colour) {
  float u0, v0, u1, v1;
  TexCoords(src, sx, sy, sw, sh, &u0, &v0, &u1, &v1);
  QuadVertex q[4];
  PutQuad(q, x, y, w, h, u0, v0, u1, v1, colour);
  return WriteVertices(src->lpDT->lpVB, q);
}

// ---- Processor path ----------------------------------------------------------------------

FieldFormat ToFieldFormat(const PixelFormat& f) {
  return {f.nShiftR, f.nShiftG, f.nShiftB, f.nShiftA, f.dwMaskR, f.dwMaskG, f.dwMaskB, f.dwMaskA};
}

// The layout of the active back end and depth; false at depths without a processor path.
bool LayoutFor(const DDSURFACEDATA* lockedDst, PixelSetup* s) {
  std::memset(s, 0, sizeof *s);
  s->transColor = g_DD.dwTransColor;
  s->format = ToFieldFormat(g_SurfaceFormat);
  s->dstFormat = s->format;
  if (lpDTCon) {
    if (g_DD.nBpp == 16) {
      s->layout = PixelLayout::kD3D16;
      if (DDIsFullScreenBackBuffer(lockedDst)) {
        s->dstConverted = true;
        s->dstFormat = ToFieldFormat(g_BackBufferFormat);
      }
      return true;
    }
    if (g_DD.nBpp == 32) {
      s->layout = PixelLayout::kD3D32;
      return true;
    }
    return false;
  }
  switch (g_DD.nBpp) {
    case 8: s->layout = PixelLayout::kDD8; return true;
    case 16: s->layout = PixelLayout::kDD16; return true;
    case 32: s->layout = PixelLayout::kDD32; return true;
    default: return false;
  }
}

// Both surfaces locked for one effect: the destination first, then the source; the source
// is unlocked first. A source that is the destination itself is read from a copy taken
// before drawing, since one surface cannot be locked twice.
class EffectLocks {
 public:
  bool Lock(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc) {
    if (!lpDst || !lpSrc || !m_dst.Lock(lpDst)) return false;
    DDSURFACEDATA* s = lpSrc;
    if (lpDTCon) ResolveD3D(&s);
    if (s == m_dst.m_lpSD) {
      const size_t bytes = static_cast<size_t>(m_dst.m_nPitch) * m_dst.m_lpSD->nHeight;
      m_copy.assign(m_dst.m_lpBits, m_dst.m_lpBits + bytes);
      m_srcBlock = {m_copy.data(), m_dst.m_nPitch, s->nWidth, s->nHeight};
    } else {
      if (!m_src.Lock(lpSrc)) return false;
      m_srcBlock = {m_src.m_lpBits, m_src.m_nPitch, m_src.m_lpSD->nWidth, m_src.m_lpSD->nHeight};
    }
    m_dstBlock = {m_dst.m_lpBits, m_dst.m_nPitch, m_dst.m_lpSD->nWidth, m_dst.m_lpSD->nHeight};
    return LayoutFor(m_dst.m_lpSD, &m_setup);
  }
  const PixelSetup& Setup() const { return m_setup; }
  const PixelBlock& Dst() const { return m_dstBlock; }
  const PixelBlock& Src() const { return m_srcBlock; }

 private:
  DDLockScope m_dst;
  DDLockScope m_src;  // declared after m_dst: unlocked first
  std::vector<uint8_t> m_copy;
  PixelBlock m_dstBlock{}, m_srcBlock{};
  PixelSetup m_setup{};
};

// The vertex colour of a colour-op record whose operation is addition.
const PixelColourAdd* AddedColour(const DDBLTCOLOR* lpColor, PixelColourAdd* out) {
  if (!lpColor || lpColor->nColorOp != D3DTOP_ADD) return nullptr;
  out->r = static_cast<uint8_t>(lpColor->dwVertexColor >> 16);
  out->g = static_cast<uint8_t>(lpColor->dwVertexColor >> 8);
  out->b = static_cast<uint8_t>(lpColor->dwVertexColor);
  return out;
}

// Direct3D source rectangles of an alias entry are mirrored inside its cells: the processor
// path reads such a rectangle backwards from its left (top) edge.
int MirrorFlags(int* sx, int* sy, int sw, int sh) {
  int flip = 0;
  if (sw < 0) {
    *sx += sw;
    flip |= kPixelFlipX;
  }
  if (sh < 0) {
    *sy += sh;
    flip |= kPixelFlipY;
  }
  return flip;
}

}  // namespace

bool DDLoadBlendTable(BYTE* lpTable, const char* lpFileName) {
  if (lpDTCon) return true;
  if (!lpTable || !lpFileName) return false;
  FILE* fp = std::fopen(lpFileName, "rb");
  if (!fp) return false;
  const size_t got = std::fread(lpTable, 1, 65536, fp);
  std::fclose(fp);
  (void)got;  // a short table keeps the rest of the previous one
  return true;
}

bool DDBltAlpha(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc,
                int sx, int sy, int bColorKey, const BYTE* lpBlendTable, int nTransparency) {
  if (!lpDst || !lpSrc) return false;
  int sw = w, sh = h;
  if (PrepareQuadPath(&lpDst, &lpSrc, &sx, &sy, &sw, &sh)) {
    const int t = nTransparency < 0 ? 0 : nTransparency > 255 ? 255 : nTransparency;
    const DWORD colour = D3DCOLOR_ARGB(255 - t, 255, 255, 255);
    if (!WriteRectQuad(lpSrc, x, y, w, h, sx, sy, sw, sh, colour)) return false;
    const bool ok = DrawQuad(lpDst, lpSrc, [](IDirect3DDevice9* d) {
      d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
      d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
      d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
      d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    });
    g_DD.lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    g_DD.lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    return ok;
  }
  const int flip = MirrorFlags(&sx, &sy, sw, sh);
  EffectLocks locks;
  if (!locks.Lock(lpDst, lpSrc)) return false;
  return PixelBltAlpha(locks.Setup(), locks.Dst(), x, y, w, h, locks.Src(), sx, sy,
                       bColorKey == 1, lpBlendTable, flip);
}

bool DDBltHalf(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc,
               int sx, int sy, int bColorKey, const BYTE* lpBlendTable) {
  return DDBltAlpha(lpDst, x, y, w, h, lpSrc, sx, sy, bColorKey, lpBlendTable, 128);
}

bool DDBlendColor(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc,
                  int sx, int sy, int bColorKey, const PALETTEENTRY* lpPalette,
                  const BYTE* lpBlendTable, int nColorIndex, int nStrength,
                  const DDBLTCOLOR* lpColor) {
  if (!lpDst || !lpSrc || !lpPalette || nStrength <= 0) return false;
  // The index names one of the 256 entries; another would read past the palette.
  if (nColorIndex < 0 || nColorIndex > 255) return false;
  const PALETTEENTRY& e = lpPalette[nColorIndex];
  int sw = w, sh = h;
  if (PrepareQuadPath(&lpDst, &lpSrc, &sx, &sy, &sw, &sh)) {
    static const int kLevels[5] = {0, 128, 80, 48, 16};
    const int level = nStrength <= 4 ? kLevels[nStrength] : 0;
    if (!WriteRectQuad(lpSrc, x, y, w, h, sx, sy, sw, sh, 0xFFFFFFFF)) return false;
    const DWORD factor = D3DCOLOR_ARGB(level, e.peRed, e.peGreen, e.peBlue);
    return DrawQuad(lpDst, lpSrc, [factor](IDirect3DDevice9* d) {
      d->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
      d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
      d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
      d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    });
  }
  const int flip = MirrorFlags(&sx, &sy, sw, sh);
  EffectLocks locks;
  if (!locks.Lock(lpDst, lpSrc)) return false;
  const uint8_t colour[3] = {e.peRed, e.peGreen, e.peBlue};
  PixelColourAdd add;
  return PixelBlendColor(locks.Setup(), locks.Dst(), x, y, w, h, locks.Src(), sx, sy,
                         bColorKey == 1, colour, nColorIndex, lpBlendTable, nStrength,
                         AddedColour(lpColor, &add), flip);
}

bool DDBlur(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nRadiusX, int nRadiusY,
            DDSURFACEDATA* lpSrc, int sx, int sy, int bColorKey, const DDBLTCOLOR* lpColor) {
  if (!lpDst || !lpSrc) return false;
  EffectLocks locks;
  if (!locks.Lock(lpDst, lpSrc)) return false;
  PixelColourAdd add;
  return PixelBlur(locks.Setup(), locks.Dst(), x, y, w, h, nRadiusX, nRadiusY, locks.Src(), sx,
                   sy, bColorKey == 1, AddedColour(lpColor, &add));
}

bool DDMosaic(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nCell,
              DDSURFACEDATA* lpSrc, int sx, int sy, int bColorKey, const DDBLTCOLOR* lpColor) {
  if (!lpDst || !lpSrc) return false;
  EffectLocks locks;
  if (!locks.Lock(lpDst, lpSrc)) return false;
  PixelColourAdd add;
  return PixelMosaic(locks.Setup(), locks.Dst(), x, y, w, h, nCell, locks.Src(), sx, sy,
                     bColorKey == 1, AddedColour(lpColor, &add));
}

bool DDLens(DDSURFACEDATA* lpDst, int cx, int cy, int nRadius, int nDistance,
            DDSURFACEDATA* lpSrc, int scx, int scy, int bColorKey, int bClear,
            const DDBLTCOLOR* lpColor) {
  if (!lpDst || !lpSrc || nRadius < 0 || nDistance < 0) return false;
  EffectLocks locks;
  if (!locks.Lock(lpDst, lpSrc)) return false;
  PixelColourAdd add;
  return PixelLens(locks.Setup(), locks.Dst(), cx, cy, nRadius, nDistance, locks.Src(), scx,
                   scy, bColorKey == 1, bClear != 0, AddedColour(lpColor, &add));
}

bool DDRotate(DDSURFACEDATA* lpDst, int cx, int cy, int w, int h, int nPivotX, int nPivotY,
              double dAngle, DDSURFACEDATA* lpSrc, int sx, int sy, int bColorKey) {
  if (!lpDst || !lpSrc) return false;
  int sw = w, sh = h;
  if (PrepareQuadPath(&lpDst, &lpSrc, &sx, &sy, &sw, &sh)) {
    const double a = dAngle * 0.017453292519943278;
    const double c = std::cos(a), s = std::sin(a);
    // The pivot stays where the unturned area centred on (cx, cy) has it.
    const double ox = cx - w / 2 + nPivotX - 0.5, oy = cy - h / 2 + nPivotY - 0.5;
    float u0, v0, u1, v1;
    TexCoords(lpSrc, sx, sy, sw, sh, &u0, &v0, &u1, &v1);
    const DWORD colour = lpDTCon->dwVertexColor;
    auto corner = [&](double px, double py, float u, float v) {
      return QuadVertex{static_cast<float>(px * c - py * s + ox),
                        static_cast<float>(px * s + py * c + oy), 0.f, 1.f, colour, u, v};
    };
    const double l = -nPivotX, t = -nPivotY, r = w - nPivotX, b = h - nPivotY;
    const QuadVertex q[4] = {corner(l, t, u0, v0), corner(l, b, u0, v1), corner(r, t, u1, v0),
                             corner(r, b, u1, v1)};
    if (!WriteVertices(lpSrc->lpDT->lpVB, q)) return false;
    const int colourOp = lpDTCon->nColorOp, alphaOp = lpDTCon->nAlphaOp;
    return DrawQuad(lpDst, lpSrc, [colourOp, alphaOp](IDirect3DDevice9* d) {
      d->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
      d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
      d->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
      d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    });
  }
  const int flip = MirrorFlags(&sx, &sy, sw, sh);
  EffectLocks locks;
  if (!locks.Lock(lpDst, lpSrc)) return false;
  return PixelRotate(locks.Setup(), locks.Dst(), cx, cy, w, h, nPivotX, nPivotY, dAngle,
                     locks.Src(), sx, sy, bColorKey == 1, flip);
}
