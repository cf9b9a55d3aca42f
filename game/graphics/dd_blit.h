// Blits, fills, pixels, circles, surface locks and bitmap text of the graphics layer.
#pragma once

#include "game/graphics/dd_types.h"

// Blit arguments: destination rectangle (x, y, w, h) on lpDst, source rectangle
// (sx, sy, sw, sh) on lpSrc in its nWidth x nHeight; sw, sh differ from w, h to stretch and
// are negative (Direct3D) to read mirrored; flags 1 skips transparent source pixels.
// Results are 0 when nothing was drawn; callers use nothing else.
int DDBlt(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx,
          int sy, int sw, int sh, int nFlags);
int DDBltFast(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx,
              int sy, int nFlags);

// Vertex colour and colour operation for one blit (Direct3D; ignored by DirectDraw). A
// one-to-one tinted blit passes sw = w and sh = h; it has no name of its own.
struct DDBLTCOLOR {
  DWORD dwVertexColor;
  int nColorOp;
};
int DDBltColor(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx,
               int sy, int sw, int sh, int nFlags, const DDBLTCOLOR* lpColor);

void DDSetVertexColor(D3DCOLOR color);
void DDResetVertexColor();
void DDSetColorOp(D3DTEXTUREOP op);
void DDResetColorOp();
void DDSetAlphaOp(D3DTEXTUREOP op);
void DDResetAlphaOp();

// The colour an opaque copy of a colour-keyed texture clears its destination to first, so
// that its transparent texels leave the transparent colour (Direct3D); false at depths that
// clear nothing.
bool DDKeyedCopyClearColour(const DDSURFACEDATA* lpDst, D3DCOLOR* lpColour);

// Clips a blit in place against both surfaces; 0 = nothing left to draw.
int DDClipBlt(DDSURFACEDATA* lpDst, int* x, int* y, int* w, int* h, DDSURFACEDATA* lpSrc,
              int* sx, int* sy, int* sw, int* sh);
// Mirrors the source rectangle of an alias source (Direct3D).
void DDApplyAliasMirror(DDSURFACEDATA* lpSrc, int* sx, int* sy, int* sw, int* sh);

void DDFillRect(DDSURFACEDATA* lpSD, int x, int y, int w, int h, DWORD dwPalNum);
// One pixel of a palette colour; nothing outside the surface.
void DDSetPixel(DDSURFACEDATA* lpSD, int x, int y, DWORD dwPalNum);
// The points of the outline of a circle of radius r about (cx, cy), each given to
// plot(x, y), by the midpoint rule over the eight octants (points where octants meet come
// twice). None for r < 1.
template <class Plot>
void DDCirclePoints(int cx, int cy, int r, Plot plot) {
  if (r < 1) return;
  int x = 0, y = r, d = 3 - 2 * r;
  while (x <= y) {
    plot(cx + x, cy + y);
    plot(cx - x, cy + y);
    plot(cx + x, cy - y);
    plot(cx - x, cy - y);
    plot(cx + y, cy + x);
    plot(cx - y, cy + x);
    plot(cx + y, cy - x);
    plot(cx - y, cy - x);
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
}
// A circle outline of radius r about (cx, cy) in a palette colour, point by point; points
// outside the surface are left out, and nothing is drawn for r < 1.
void DDCircle(DDSURFACEDATA* lpSD, int cx, int cy, int r, DWORD dwPalNum);
void DDFillSurface(DDSURFACEDATA* lpSD, DWORD dwPalNum);
// A device colour fills rectangles only; nothing fills a whole surface with one.
void DDFillRectRGB(DDSURFACEDATA* lpSD, int x, int y, int w, int h, DWORD dwColor);
// The device colour of a palette index (D3DCOLOR, or a screen pixel under DirectDraw).
DWORD PalNumToRGB(DWORD dwPalNum);

// DirectDraw lock of the whole surface; under Direct3D only a trace line and true.
bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* lpDesc, BYTE** lplpBits, int nBpp);

// A lock of one surface of either back end, ended by Unlock or the destructor.
class DDLockScope {
 public:
  DDLockScope() = default;
  ~DDLockScope() { Unlock(); }
  DDLockScope(const DDLockScope&) = delete;
  DDLockScope& operator=(const DDLockScope&) = delete;

  // Locks the surface (after alias and back-buffer redirection); false when it cannot.
  bool Lock(DDSURFACEDATA* lpSD);
  void Unlock();

  DDSURFACEDATA* m_lpSD = nullptr;
  BYTE* m_lpBits = nullptr;
  int m_nPitch = 0;        // bytes
  int m_nPitchPixels = 0;  // pixels
  int m_nBpp = 0;
  int m_nBytesPerPixel = 0;

 private:
  bool m_bSystemCopy = false;  // a render target locked through its system-memory copy
};

// Text from a bitmap font sheet of 16 x 16 cells; a line break or the right edge starts a
// new line.
void DDDrawBitmapText(DDSURFACEDATA* lpDst, int x, int y, int nCellW, int nCellH,
                      DDSURFACEDATA* lpFont, const char* lpText);
void DDDrawBitmapTextFormat(DDSURFACEDATA* lpDst, int x, int y, int nCellW, int nCellH,
                            DDSURFACEDATA* lpFont, const char* lpFormat, ...)
    __attribute__((format(printf, 7, 8)));
