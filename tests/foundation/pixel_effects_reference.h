// The per-pixel effect loops as they stood before their processor paths were rewritten, kept
// as the reference of the randomised comparison. Same arguments and results as the functions
// of foundation/pixel_effects.h.
#pragma once

#include "foundation/pixel_effects.h"

namespace pixel_reference {

bool PixelBltAlpha(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w, int h,
                   const PixelBlock& src, int sx, int sy, bool key, const uint8_t* blendTable,
                   int flip = 0);

// The 8-bit layout blends through `blendTable` with `colourIndex`. The others use `colour`, read
// as field values at DirectDraw 16 and as bytes 0..255 elsewhere.
bool PixelBlendColor(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w,
                     int h, const PixelBlock& src, int sx, int sy, bool key,
                     const uint8_t colour[3], int colourIndex, const uint8_t* blendTable,
                     int strength, const PixelColourAdd* add, int flip = 0);

bool PixelBlur(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w, int h,
               int rx, int ry, const PixelBlock& src, int sx, int sy, bool key,
               const PixelColourAdd* add);

bool PixelMosaic(const PixelSetup& setup, const PixelBlock& dst, int x, int y, int w, int h,
                 int cell, const PixelBlock& src, int sx, int sy, bool key,
                 const PixelColourAdd* add);

bool PixelLens(const PixelSetup& setup, const PixelBlock& dst, int cx, int cy, int r,
               int distance, const PixelBlock& src, int scx, int scy, bool key, bool clear,
               const PixelColourAdd* add);

bool PixelRotate(const PixelSetup& setup, const PixelBlock& dst, int cx, int cy, int w, int h,
                 int px, int py, double degrees, const PixelBlock& src, int sx, int sy,
                 bool key, int flip = 0);

// Gives sine and cosine as integers in units of 1/1024. RefRotate multiplies offsets by them and
// shifts right by 10 bits to get back to pixels, so a change of scale has to be made in both.
void RotationSteps(double degrees, int* sine, int* cosine);

// Takes the steps of RotationSteps, so that call comes first. The bounds are offsets from the
// destination point on which the pivot (px, py) falls, and RefRotate walks them with both ends
// included.
void RotationBox(int w, int h, int px, int py, int sine, int cosine, int* left, int* top,
                 int* right, int* bottom);

}  // namespace pixel_reference
