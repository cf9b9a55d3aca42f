// Pixel arithmetic of the game's graphics layer: formats, colour keys, clipping, mirroring.
//
// Everything here is a pure function over plain numbers so that the colour and clipping
// rules of every back end and depth (also full screen and 8 bits, which cannot be opened in
// the tests) can be checked without a device.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Shifts and field maxima of one pixel format (a mask is the field maximum after shifting,
// e.g. 31 for a 5-bit field).
struct PixelFormat {
  int nShiftR, nShiftG, nShiftB, nShiftA;
  uint32_t dwMaskR, dwMaskG, dwMaskB, dwMaskA;
};

extern const PixelFormat kPixelFormatA1R5G5B5;
extern const PixelFormat kPixelFormatR5G6B5;
extern const PixelFormat kPixelFormatA8R8G8B8;

// The red, green and blue entries of a DirectDraw surface's format table from its bit masks
// and pixel size: shift = the zero bits below the mask's lowest set bit among the first
// `nBits`, mask = mask >> shift. A zero mask keeps its mask entry and gets shift `nBits`; the
// alpha entries are not touched.
void SetFormatFromMasks(PixelFormat* lpFormat, int nBits, uint32_t r, uint32_t g, uint32_t b);

// (value & mask) << shift per channel: field values in, no scaling.
uint32_t PackMasked(const PixelFormat& f, uint32_t r, uint32_t g, uint32_t b);
// value x mask / 255 (truncated) << shift per channel: 8-bit values in.
uint32_t PackScaled(const PixelFormat& f, uint32_t r, uint32_t g, uint32_t b);
// A D3DCOLOR (ARGB) scaled into the format, alpha included.
uint32_t PackScaledArgb(const PixelFormat& f, uint32_t argb);
// One field of a pixel: (pixel >> shift) & mask.
uint32_t FieldR(const PixelFormat& f, uint32_t pixel);
uint32_t FieldG(const PixelFormat& f, uint32_t pixel);
uint32_t FieldB(const PixelFormat& f, uint32_t pixel);
// A field value brought back to 0..255: field x 255 / mask (0 when the mask is 0).
uint32_t ExpandField(uint32_t field, uint32_t mask);

// A true-colour bitmap pixel converted for a 16-bit DirectDraw screen: the exact transparent
// source colour becomes `transColor`; any other colour is scaled into the format and, when it
// would equal `transColor`, moved by one (down when its blue field is at its maximum, else up)
// so that no opaque pixel turns transparent.
uint32_t ConvertTo16Keyed(const PixelFormat& f, uint8_t r, uint8_t g, uint8_t b,
                          uint8_t keyR, uint8_t keyG, uint8_t keyB, uint32_t transColor);

// A 16-bit pixel of the surface format re-packed into the back-buffer format (a 5-bit green
// is doubled into a 6-bit field).
uint32_t ConvertSurfaceToBackBuffer(const PixelFormat& from, const PixelFormat& to,
                                    uint32_t pixel);

// The source rows of a bitmap's pixel block, top row first: rows of `stride` bytes stored
// bottom-up (the usual BMP order) or top-down.
struct BitmapRows {
  const uint8_t* pBits;
  int nStride;
  bool bBottomUp;
  int nWidth, nHeight;
  const uint8_t* Row(int y) const {
    return pBits + static_cast<size_t>(bBottomUp ? nHeight - 1 - y : y) * nStride;
  }
};

// Copies 8-bit palette indices into an 8-bit surface of `pitch` bytes per row, each pixel
// moved to its mirrored place inside its cell (per axis whose cell size is not 0).
void CopyIndexedBitmap(const BitmapRows& src, uint8_t* dst, int pitch, int mirrorW,
                       int mirrorH);
// Converts a 24- or 32-bit bitmap into a 16-bit surface (ConvertTo16Keyed per pixel),
// mirrored like CopyIndexedBitmap; w x h is the part that fits both.
void ConvertBitmapTo16(const BitmapRows& src, int bytesPerPixel, int w, int h, uint8_t* dst,
                       int pitch, int mirrorW, int mirrorH, const PixelFormat& f, uint8_t keyR,
                       uint8_t keyG, uint8_t keyB, uint32_t transColor);

// Processor-path transparency: a 16-bit pixel with neither bit 15 nor bit 13 set, a 32-bit
// pixel with alpha byte 0.
inline bool IsTransparent16(uint32_t pixel) { return (pixel & 0xA000) == 0; }
inline bool IsTransparent32(uint32_t pixel) { return (pixel >> 24) == 0; }

// Texture size rounding: with `pow2` a side that is not a power of two becomes twice its
// highest set bit (640 -> 1024; 0 stays 0); then with `square` the smaller side becomes the
// larger.
void AdjustTextureSize(int* w, int* h, bool pow2, bool square);

// Position of coordinate c mirrored inside its cell of size n (n > 0).
int MirrorCoord(int c, int n);

// Clips one blit in place against a source of srcW x srcH and a destination of dstW x dstH.
// `d3d` selects the Direct3D rules (mirrored axes allowed, a scaled blit is clipped against
// the source only). Returns 0 when nothing is left to draw.
int ClipBltRect(int dstW, int dstH, int srcW, int srcH, bool d3d, int* x, int* y, int* w,
                int* h, int* sx, int* sy, int* sw, int* sh);

// Flips the source rectangle of an alias source inside its mirror cells (0 = no mirroring
// on that axis).
void ApplyAliasMirror(int mirrorW, int mirrorH, int* sx, int* sy, int* sw, int* sh);

// Processor path of a scaled blit: the source offset read for destination offset j of a
// destination extent w and source extent sw (negative = mirrored). False when that
// destination pixel is not written.
bool ScaledSourceOffset(int j, int w, int sw, int* k);

// Cell of byte c in a bitmap font sheet of 16 columns: half-width katakana are moved next to
// the ASCII rows.
void BitmapTextCell(unsigned char c, int* col, int* row);

// The leading decimal digits of a driver's DDI version text; 99999 when there are none or
// they give 0.
int ParseDdiVersion(const char* text);
