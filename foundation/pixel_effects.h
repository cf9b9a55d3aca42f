// Per-pixel effects over locked surface memory: half-transparency, colour blend, blur, mosaic,
// lens and rotation, for every pixel layout of the game's graphics layer.
//
// These are the processor paths of the graphics layer's effect routines, kept free of any
// device so that they run (and are tested) anywhere. Each takes the destination and source
// pixel blocks as they are while locked, the effect's rectangle and arguments, and writes the
// destination. Arguments outside the surfaces are clipped pixel by pixel: a destination pixel
// outside the destination is not written and a source pixel outside the source is not read.
// Source and destination must not share memory (the caller copies the source first).
#pragma once

#include <cstdint>

// How the pixels of both blocks are stored.
enum class PixelLayout {
  kD3D16,  // Direct3D texture, 16 bits (transparent: neither bit 15 nor bit 13 set)
  kD3D32,  // Direct3D texture, A8R8G8B8 (transparent: alpha 0)
  kDD8,    // DirectDraw palette indices
  kDD16,   // DirectDraw screen format, 16 bits (transparent: equal to the key colour)
  kDD32,   // DirectDraw X8R8G8B8 (transparent: equal to the key colour)
};

// Field shifts and maxima of a pixel format (maximum 31 for a 5-bit field; 0 = no field).
struct FieldFormat {
  int shiftR, shiftG, shiftB, shiftA;
  uint32_t maxR, maxG, maxB, maxA;
};

// The layout and formats both blocks are read and written in.
struct PixelSetup {
  PixelLayout layout;
  // 16-bit layouts: the format of the source (and of the destination unless converted).
  FieldFormat format;
  // Direct3D 16 only: when set, the destination is the full-screen back buffer and is read
  // and written in `dstFormat` (a 5-bit green of the source is doubled into a 6-bit one);
  // every effect but rotation converts, rotation copies the 16-bit values as they are.
  bool dstConverted;
  FieldFormat dstFormat;
  // The transparent colour of DirectDraw sources, and of rotation sources in every layout.
  uint32_t transColor;
};

// One locked pixel block: rows of `pitch` bytes, width x height pixels.
struct PixelBlock {
  uint8_t* bits;
  int pitch;
  int width, height;
};

// The vertex colour of a colour-operation record whose operation is "add": its red, green
// and blue are added to source pixels (clamped to each field's maximum; 16-bit layouts scale
// them to field units first). Ignored at 8 bits. Pass null for no addition.
struct PixelColourAdd {
  uint8_t r, g, b;
};

// Source rectangle read mirrored (an alias entry's mirror cell): sx, sy stay the left and
// top of the source rectangle, whose columns (rows) are then read from right to left
// (bottom to top).
enum : int { kPixelFlipX = 1, kPixelFlipY = 2 };

// Half-transparent copy: each source pixel that is not transparent (with `key`; at 8 bits
// transparent means index 0) is averaged with the destination pixel. 8 bits: a destination
// index 0 takes the source index, any other becomes blendTable[dst * 256 + src] (null
// table: nothing drawn). DirectDraw 16 and 32: a destination equal to the transparent colour
// takes the source's colour; 16 bits average through 0..255. Direct3D writes computed pixels
// opaque. False when nothing could be drawn (unknown layout, no table).
bool PixelBltAlpha(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w, int h,
                   const PixelBlock& src, int sx, int sy, bool key, const uint8_t* blendTable,
                   int flip = 0);

// The source tinted towards a colour and written over the destination. `colour` holds the
// palette entry's red, green and blue (field units at DirectDraw 16, bytes elsewhere);
// `colourIndex` is that entry's index for the 8-bit table. Direct3D: strength 1 halves,
// 2 to 4 mix with weights 64, 32, 16 of 255, any other strength gives the colour.
// DirectDraw: `strength` halving steps towards the colour (8 bits through the table).
// Nothing is drawn (false) for a strength of 0 or less.
bool PixelBlendColor(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w,
                     int h, const PixelBlock& src, int sx, int sy, bool key,
                     const uint8_t colour[3], int colourIndex, const uint8_t* blendTable,
                     int strength, const PixelColourAdd* add, int flip = 0);

// Box blur: each area pixel whose own source pixel is not transparent becomes the average of
// the usable source pixels of the window -rx..rx-1 by -ry..ry-1 around it (inside the area,
// inside the source, not transparent). No 8-bit form. False for a radius below 1.
bool PixelBlur(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w, int h,
               int rx, int ry, const PixelBlock& src, int sx, int sy, bool key,
               const PixelColourAdd* add);

// Mosaic: cells of cell x cell pixels from the area's top-left corner, each filled with its
// corner's source pixel; a transparent or unreadable corner leaves the cell as it is. False
// for a cell size below 1.
bool PixelMosaic(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w, int h,
                 int cell, const PixelBlock& src, int sx, int sy, bool key,
                 const PixelColourAdd* add);

// Spherical lens of radius r around (cx, cy) showing the source around (scx, scy), magnified
// by K / distance with K = trunc(sqrt(distance² + r²)). False (nothing drawn) for a negative
// radius or distance and whenever distance >= K. With `clear` at Direct3D 32 bits, box pixels
// outside the disc or without a usable source pixel become 0.
bool PixelLens(const PixelSetup& setup, const PixelBlock& dst, int cx, int cy, int r,
               int distance, const PixelBlock& src, int scx, int scy, bool key, bool clear,
               const PixelColourAdd* add);

// Rotation of the w x h source area at (sx, sy) by `degrees` about its pivot (px, py), the
// pivot drawn at (cx, cy); nearest pixel, no filtering, pixels copied as they are. With
// `key` source pixels equal to the transparent colour are skipped.
bool PixelRotate(const PixelSetup& setup, const PixelBlock& dst, int cx, int cy, int w, int h,
                 int px, int py, double degrees, const PixelBlock& src, int sx, int sy,
                 bool key, int flip = 0);

// The sine and cosine of the negated angle as rotation uses them (x 1024, truncated).
void RotationSteps(double degrees, int* sine, int* cosine);

// The destination box rotation considers, relative to (cx, cy): the bounding box of the
// area's rotated corner pixels widened by 2 on every side. Inclusive bounds.
void RotationBox(int w, int h, int px, int py, int sine, int cosine, int* left, int* top,
                 int* right, int* bottom);
