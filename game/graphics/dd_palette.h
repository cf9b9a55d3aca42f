// Transparent colour, the 256-colour palette and palette index maps of the graphics layer.
#pragma once

#include "game/graphics/dd_types.h"

// The transparent colour from the top-left pixel of a reference bitmap. False (trace line)
// when the bitmap cannot be loaded or locked.
bool DDSetTransmit(const char* lpFile);
// The transparent colour from its components (see the state records for their forms).
void DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue);
// A configured transparent colour at 16 bits, into `rgbTransmit16` of the active back end's
// record: the colour the 16-bit bitmap copy turns transparent (DirectDraw) and the 16-bit
// load colour key (Direct3D).
void DDSetTransmit16(BYTE cbRed, BYTE cbGreen, BYTE cbBlue);
// The colour the DirectDraw 16-bit bitmap copy turns transparent ({0, 0, 0} under Direct3D).
RGBTRIPLE DDCopyKey16();
// The device colour that a colour-keyed surface other than the back buffer shows as
// transparent, for DDFillRectRGB: the DirectDraw colour key, under Direct3D the transparent
// value (0). 0 without a back end.
DWORD DDKeyColour();

// Reads a 256-colour palette from a bitmap (colour table, or its pixels on true-colour
// screens). False when the file cannot be loaded.
[[nodiscard]] bool DDLoadPaletteFromFile(PALETTEENTRY* lpPalette, const char* lpFile);

// Builds or rebuilds the surface's palette index map: per pixel the first PaletteTable entry
// of its colour.
bool DDBuildPaletteIndexMap(DDSURFACEDATA* lpSD);

// Reads the 256 entries from the 16 x 16 pixels at (0, 8) of a picture (entry n at
// (n mod 16, 8 + n div 16)), by back end and depth; entries of skipped pixels keep their
// values. Gives 1.
int DDSetPalette_UnPal(PALETTEENTRY* lpPalette, DDSURFACEDATA* lpSD);
// A palette entry in field units as a 16-bit DirectDraw pixel (0 under Direct3D).
WORD DDPalToRGB16(const PALETTEENTRY& entry);

// The palette index of a 16-bit Direct3D texel: each field expanded to 0..255 and compared
// with the 8-bit entries; -1 when none matches.
int PaletteIndexOf16(const PixelFormat& f, uint32_t pixel, const PALETTEENTRY* lpPalette);
// The load colour key of Direct3D: opaque ARGB of the transparent colour of the depth.
D3DCOLOR DDLoadColorKey(int nBpp);
