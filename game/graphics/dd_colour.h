// Palette and colour operations: palette mixing and rotation, the per-pixel fade of
// true-colour DirectDraw screens and the Direct3D tint of a whole surface.
#pragma once

#include <cstdint>

#include "game/graphics/dd_types.h"

// The entries last given to the DirectDraw palette; the 8-bit fades write mixed entries here.
extern PALETTEENTRY ScreenPalette[256];

// Entries first to last of lpOut become the mix of the colour and lpSrc: level 256 gives the
// source, 0 the colour; flags 1. Nothing happens when last is below first; the range is kept
// inside the 256 entries.
void DDBlendPalette(PALETTEENTRY* lpOut, int nFirst, int nLast, int nLevel, BYTE bRed,
                    BYTE bGreen, BYTE bBlue, const PALETTEENTRY* lpSrc);
// Copies all 256 source entries, then rotates first..last by count places: direction 0
// towards higher entries (the last ones wrap to the front), 1 towards lower ones; any other
// direction, or a range outside the palette, only copies.
void DDRotatePalette(PALETTEENTRY* lpOut, int nFirst, int nLast, int nCount, int nDirection,
                     const PALETTEENTRY* lpSrc);

// One channel mixed with the colour channel at a level of 0 to 256.
inline int MixChannel(int nColour, int nValue, int nLevel) {
  return (nColour * (256 - nLevel) + nValue * nLevel) >> 8;
}
// The per-pixel fade of one pixel: 16 bits through 0..255 and back to the field units of the
// format; 32 bits per byte, keeping the fourth byte of `dwKeep`.
uint32_t FadePixel16(const PixelFormat& f, uint32_t dwPixel, int nLevel, BYTE bRed,
                     BYTE bGreen, BYTE bBlue);
uint32_t FadePixel32(uint32_t dwPixel, uint32_t dwKeep, int nLevel, BYTE bRed, BYTE bGreen,
                     BYTE bBlue);

// DirectDraw: every pixel of the destination becomes the mix of the colour and the source
// pixel at the same place (16 and 32 bits). Gives 1.
int DDFade_UnPal(DDSURFACEDATA* lpDstSD, int nLevel, BYTE bRed, BYTE bGreen, BYTE bBlue,
                 DDSURFACEDATA* lpSrcSD);

// Direct3D: lays the source texture, modulated by the colour, over the whole destination;
// alpha 0 covers it fully, 255 draws nothing. The rectangle does not limit the quad. Gives 1.
int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha,
                  BYTE bRed, BYTE bGreen, BYTE bBlue);
int DDChangeColorFrom(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight,
                      DDSURFACEDATA* lpSrcSD, int nAlpha, BYTE bRed, BYTE bGreen, BYTE bBlue);
