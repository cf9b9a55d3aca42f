// Per-pixel effects of the graphics layer: half-transparency, colour blend, blur, mosaic,
// lens and rotation, with the 8-bit half-blend table.
//
// Each routine draws the w x h area of the source at (sx, sy) into the destination at
// (x, y), clipped pixel by pixel. Under Direct3D the half blend, the colour blend and the
// rotation draw a textured quad when the destination is a render target and the source is
// not a system-memory texture; everything else locks both surfaces and runs the processor
// loops of foundation/pixel_effects.h (24-bit screens: locked, left unchanged). A colour key
// of 1 skips transparent source pixels. Callers on the game thread only; results are true
// when something was attempted and are informative only.
#pragma once

#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_types.h"

// 256 rows of 256 palette indices: entry (d * 256 + s) shows the half-and-half mix of the
// colours of d and s. Used only by 8-bit DirectDraw.
extern BYTE BlendTable[65536];

// Reads a blend table file ("bmp\hbt\hbt%s.dat") into the 65536-byte table. Direct3D: true
// without reading. DirectDraw: false when the file cannot be opened; a shorter file leaves
// the rest of the table as it was.
[[nodiscard]] bool DDLoadBlendTable(BYTE* lpTable, const char* lpFileName);

// The source laid over the destination: half and half in software, by the transparency
// (0 opaque .. 255 invisible) on the Direct3D quad path.
bool DDBltAlpha(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc,
                int sx, int sy, int bColorKey, const BYTE* lpBlendTable, int nTransparency);
// DDBltAlpha with transparency 128.
bool DDBltHalf(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc,
               int sx, int sy, int bColorKey, const BYTE* lpBlendTable);

// The source tinted towards palette entry nColorIndex of lpPalette at strength 1 (half) to 4
// (mostly colour); a strength of 0 or less draws nothing, an index outside 0..255 too.
bool DDBlendColor(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc,
                  int sx, int sy, int bColorKey, const PALETTEENTRY* lpPalette,
                  const BYTE* lpBlendTable, int nColorIndex, int nStrength,
                  const DDBLTCOLOR* lpColor);

// Box blur over the window -rx..rx-1 by -ry..ry-1 (no 8-bit form; a radius below 1 draws
// nothing).
bool DDBlur(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nRadiusX, int nRadiusY,
            DDSURFACEDATA* lpSrc, int sx, int sy, int bColorKey, const DDBLTCOLOR* lpColor);

// Cells of nCell x nCell pixels, each the colour of its top-left source pixel.
bool DDMosaic(DDSURFACEDATA* lpDst, int x, int y, int w, int h, int nCell,
              DDSURFACEDATA* lpSrc, int sx, int sy, int bColorKey, const DDBLTCOLOR* lpColor);

// Spherical magnifier of radius nRadius around (cx, cy) showing the source around
// (scx, scy); false when the radius and distance give no lens (see PixelLens).
bool DDLens(DDSURFACEDATA* lpDst, int cx, int cy, int nRadius, int nDistance,
            DDSURFACEDATA* lpSrc, int scx, int scy, int bColorKey, int bClear,
            const DDBLTCOLOR* lpColor);

// The w x h source area rotated by dAngle degrees about (nPivotX, nPivotY) of the area and
// centred on (cx, cy).
bool DDRotate(DDSURFACEDATA* lpDst, int cx, int cy, int w, int h, int nPivotX, int nPivotY,
              double dAngle, DDSURFACEDATA* lpSrc, int sx, int sy, int bColorKey);
