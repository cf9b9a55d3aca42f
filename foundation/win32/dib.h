// cDib: an off-screen surface (a DIB section in a memory device context, with an optional
// mask of the same size for transparent drawing), its loading from BMP files, and drawing.
//
// Surfaces belong to the thread that uses their device contexts (the editor's user-interface
// thread). The program's palette and transparent colours are those of foundation/dib_pixels.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/dib_pixels.h"

// What cDib::LoadBmp loads.
struct DibLoadRecord {
  char path[260] = {};    // "E": a blank surface instead of a file
  int bitCount = 0;       // bits per pixel of a blank surface
  int withMask = 0;       // build the transparency mask
  int cellWidth = 0;      // mirror cells (0: not on that axis)
  int cellHeight = 0;
  int blankWidth = 0;     // size of a blank surface
  int blankHeight = 0;
  int divisor = 1;        // down-scaling; values below 1 count as 1
  int widthMultiple = 0;  // with a divisor above 1, the picture is cut to these multiples
  int heightMultiple = 0;
};

class cDib {
 public:
  cDib();
  ~cDib();
  cDib(const cDib&) = delete;
  cDib& operator=(const cDib&) = delete;
  // Moving hands the handles over; the source is left empty.
  cDib(cDib&& other) noexcept;
  cDib& operator=(cDib&& other) noexcept;

  // ---- Surfaces and bitmap files ----------------------------------------------------------

  // Makes a surface of width x height at 8, 16, 24 or 32 bits, rows top-down, filled white;
  // 8-bit surfaces take the program palette with entry 0 black and entry 255 white. The mask,
  // when wanted, has the same layout. Releases what the surface held before. False on any
  // failure, when the surface is left empty.
  bool Create(int width, int height, int bitCount, bool withMask);

  // Loads a BMP file of 8, 24 or 32 bits (or makes a blank surface for the path "E"), scales
  // it down, mirrors its cells and builds its mask as the record says. False when the path
  // is empty (no message), when the file cannot be read or is damaged ("%s が読み込めません！"),
  // when its depth is another ("%s の読み込みに失敗しました！\n対応していない色数です。"),
  // when the surface cannot be made, or when there is no memory to read the file (then after
  // the out-of-memory stop).
  [[nodiscard]] bool LoadBmp(const DibLoadRecord& record);

  // Frees the image and the mask (the font and pen stay). Safe on an empty surface.
  void Release();

  // ---- Drawing --------------------------------------------------------------------------

  // Copies a rectangle of `src` to (x, y): through the source's mask (AND, then the image with
  // OR) when it has one and `ignoreMask` is 0, else opaquely. The last copy's result.
  BOOL Blt(int x, int y, int width, int height, const cDib& src, int srcX, int srcY,
           int ignoreMask);
  // The same rule with stretching (negative sizes mirror).
  BOOL StretchBlt(int x, int y, int width, int height, const cDib& src, int srcX, int srcY,
                  int srcWidth, int srcHeight, int ignoreMask);
  // Horizontal lines from `left` to `right` (exclusive) in rows 0 .. rows - 1 with a solid
  // 1-pixel pen of the colour, which stays selected. `top` is not used.
  void FillRows(int left, int top, int right, int rows, COLORREF colour);
  void Fill(COLORREF colour);
  // Creates and selects a pen, releasing the one made before; a dotted pen also makes the
  // background mode transparent. False when the pen cannot be created.
  bool SetPen(int style, int width, COLORREF colour);
  // Reselects the pen that SetPen replaced and deletes the created one: the deletion's result,
  // or 0 when no pen was created.
  int ReleasePen();
  // A line with the current pen; the end point is not drawn.
  void Line(int x1, int y1, int x2, int y2);
  // The closed outline through the four corners (x, y) and (x + width, y + height).
  void FrameRect(int x, int y, int width, int height);
  // Cell grid in a solid 1-pixel pen of the colour: vertical lines every cell width from x
  // (width / cell width + 1 of them) and at x + width - 1, horizontal ones likewise. Nothing
  // when a cell size is 0.
  void Grid(int x, int y, int width, int height, int cellWidth, int cellHeight,
            COLORREF colour);
  // A Shift-JIS font of the face, width and height, kept for Text and deleted with the
  // surface (or by the next CreateFont). Null on failure.
  HFONT CreateFont(const char* face, int charWidth, int charHeight);
  // Draws the text line by line (lines end at a line feed), each 20 pixels below the one
  // before, in the colour and background mode, with the surface's font when it has one.
  void Text(int x, int y, const char* text, COLORREF colour, int backgroundMode);
  // Formats (at most 255 bytes; longer texts are cut) and draws in white, transparently.
  void TextF(int x, int y, const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 4, 5)))
#endif
      ;

  // ---- State ----------------------------------------------------------------------------
  HDC DC() const { return m_hDC; }
  bool HasMask() const { return m_hMaskDC != nullptr; }
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  int CellWidth() const { return m_nCellWidth; }
  int CellHeight() const { return m_nCellHeight; }
  int BitCount() const { return m_Bitmap.bmBitsPixel; }
  HFONT Font() const { return m_hFont; }
  const BITMAP& Description() const { return m_Bitmap; }
  // Views on the pixels (rows top-down); empty views when there is no image or mask. Call
  // GdiFlush before reading what GDI drew.
  DibPixels ImagePixels() const;
  DibPixels MaskPixels() const;

 private:
  void Clear();
  DibPixels View(uint8_t* bits) const;

  HDC m_hDC;
  HBITMAP m_hBitmap;
  HGDIOBJ m_hOldBitmap;
  BITMAP m_Bitmap;
  uint8_t* m_pBits;
  int m_nWidth;
  int m_nHeight;
  int m_nCellWidth;
  int m_nCellHeight;
  HFONT m_hFont;
  HDC m_hMaskDC;
  HBITMAP m_hMaskBitmap;
  HGDIOBJ m_hOldMaskBitmap;
  uint8_t* m_pMaskBits;
  HPEN m_hPen;
  HGDIOBJ m_hOldPen;
};
