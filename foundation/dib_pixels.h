// Pixel work of off-screen surfaces that needs no Windows: the program's palette and
// transparent colours, copying BMP rows into a surface, mirroring cells and building masks.
//
// The surface class (foundation/win32/dib.h) owns the bits; these functions work on a view
// of them, so that the loading rules run and are tested in the native build too.
#pragma once

#include <cstdint>

#include "foundation/bmp_file.h"

// A view on the pixels of a surface with rows top-down and `stride` bytes per row.
struct DibPixels {
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int bytesPerPixel = 0;  // 1, 3 or 4
  int stride = 0;

  uint8_t* Row(int y) const { return bits + static_cast<long long>(stride) * y; }
  uint8_t* At(int x, int y) const { return Row(y) + x * bytesPerPixel; }
};

// Bytes of one surface row: rows of device-independent bitmaps are padded to 4 bytes.
int DibStride(int width, int bitCount);

// ---- The program's bitmap colours --------------------------------------------------------
// Set once by the editor's project loading, read by every surface made afterwards.

// The 256-colour palette; entries not yet set are zero.
const BmpColour* ProgramPalette();
// Reads the palette from a BMP file's colour table; false when it cannot be read.
bool SetPaletteFromBmp(const char* path);
// Stores the key colour of 8-bit images and takes as key index the first palette entry equal
// to it in all four bytes; when there is none the previous index stays.
void SetPaletteKeyColour(const BmpColour& colour);
// Takes as mask index the first palette entry whose blue, green and red equal the colour's;
// unchanged when there is none.
void SetMaskIndexColour(const BmpColour& colour);
// Stores the transparent colour of 24- and 32-bit images (blue, green, red are compared).
void SetTrueColourKey(const BmpColour& colour);
BmpColour PaletteKeyColour();
int PaletteKeyIndex();
int MaskIndex();
// Back to the start-up state (zero palette and colours, indexes 0); for tests.
void ResetBitmapColours();

// ---- Loading a BMP file into a surface ---------------------------------------------------

// Sizes of one load. With a divisor above 1 the used part of the file is cut to a multiple
// of the width and height multiples (when positive), keeping its top-left corner.
struct BmpLoadPlan {
  int divisor = 1;        // at least 1
  int usedWidth = 0;      // columns of the file taken
  int usedHeight = 0;     // rows of the file taken, counted from the top of the picture
  int surfaceWidth = 0;   // usedWidth / divisor
  int surfaceHeight = 0;  // usedHeight / divisor
  int cellWidth = 0;      // mirroring cells, divided by the divisor
  int cellHeight = 0;
};
BmpLoadPlan PlanBmpLoad(const BmpInfo& info, int divisor, int widthMultiple,
                        int heightMultiple, int cellWidth, int cellHeight);

// Copies the file's pixels into a surface of plan.surfaceWidth x plan.surfaceHeight with the
// file's bytes per pixel. The file's bottom row becomes the surface's bottom row; with a
// divisor d, surface pixel (row r, column c) is the picture's pixel (row r*d, column
// c*d + d/2), rows counted from the top.
void CopyBmpPixels(const BmpImage& image, const BmpLoadPlan& plan, const DibPixels& dst);

// Mirrors every whole cell in place: both sizes set turns each cell by 180 degrees, only a
// width mirrors each column strip left-right, only a height each row strip top-bottom.
// Columns or rows past the last whole cell stay as they are.
void MirrorCells(const DibPixels& pixels, int cellWidth, int cellHeight);

// Builds the transparency mask from a copy of the image (`mask` has the image's size and
// depth). 8 bits: the key index becomes 255 (white), every other pixel the mask index.
// 24 and 32 bits: pixels of the true-colour key become white, all others black.
void BuildMask(const DibPixels& image, const DibPixels& mask);

// 24 and 32 bits: pixels of the true-colour key become black, so that drawing the mask with
// AND and the image with OR leaves the background visible.
void ClearKeyPixels(const DibPixels& image);
