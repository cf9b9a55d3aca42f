// Text drawn onto game surfaces: fonts of both back ends, glyph sheets, window pictures and
// digit sheets.
//
// Texts are code page 932. Fonts are created at start-up on the main thread and then used by
// the one thread that runs the frame loop at the time; nothing here takes a lock.
#pragma once

#include <windows.h>
#include <d3dx9.h>

#include <list>

#include "game/graphics/dd_types.h"

// One font definition of the application (kept alive by it: a font points at szFaceName).
struct FONTDATA {
  char szFaceName[256];
  int nCharWidth;   // GDI character width, 0 = the face's own
  int nCharHeight;
  int nCellWidth;   // cell of fixed-pitch text; 0 = proportional text
  int nLineHeight;  // line advance, also the cell height
  int nColor;       // palette index of the text
  int bShadow;      // Direct3D shadow
  int nWindowSD;    // window picture: index into the surface table
  int nFrameWidth;
  int nFrameColor;
  int nIconSD;      // icon sheet: index into the surface table
  int nFastMode;
};

// A full-width character and the top-left pixel of its cell in the sheet.
struct FastGlyph {
  char szChar[4];
  int x, y;
};

// A pre-rendered glyph sheet: m_nCols columns of cells, m_nMax cells, colour-keyed.
class FastFont {
 public:
  FastFont(int nCellWidth, int nCellHeight, int nCols, int nRows);
  ~FastFont();
  FastFont(const FastFont&) = delete;
  FastFont& operator=(const FastFont&) = delete;

  // Appends the double-byte character at the next free cell; 0 when the sheet is full.
  int AddGlyph(const char* lpChar);
  // Blits the character's cell; 0 when it is not in the list.
  int DrawGlyph(DDSURFACEDATA* lpDst, int x, int y, const char* lpChar, int nFlags);
  // Blits the cell of the byte (half-width sheet).
  void DrawChar(DDSURFACEDATA* lpDst, int x, int y, unsigned char c, int nFlags);

  int m_nCellWidth, m_nCellHeight;
  int m_nCols;
  int m_nMax;
  DDSURFACEDATA m_SD;
  std::list<FastGlyph> m_GlyphList;
  int m_nCount;
};

class Font {
 public:
  Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  void Create(const char* lpFaceName, int nCharWidth, int nCharHeight, int nCellWidth,
              int nLineHeight, int nColor, int bShadow, DDSURFACEDATA* lpWindowSD,
              int nFrameWidth, int nFrameColor, DDSURFACEDATA* lpIconSD, int nFastMode);
  // Frees what Create made; the font stays in FontList.
  void Release();
  // After a lost device or lost surfaces: re-renders the glyph sheets.
  void Restore();

  // Draws the text with its top-left corner at (x, y). The result carries no meaning.
  int Draw(DDSURFACEDATA* lpDst, int x, int y, const char* lpText);
  // printf-style, at most 255 characters.
  int DrawFormat(DDSURFACEDATA* lpDst, int x, int y, const char* lpFormat, ...)
      __attribute__((format(printf, 5, 6)));
  // The window picture with its frame; x or y 10000 centres on the window picture's size.
  void DrawWindow(DDSURFACEDATA* lpDst, int x, int y, int w, int h);
  // The window picture (w or h 0: sized to the text), the text inside at x + nMargin and the
  // frame around it.
  void DrawWindowText(DDSURFACEDATA* lpDst, int x, int y, int w, int h, const char* lpText,
                      int nMargin);
  // printf-style, at most 511 characters, margin 0.
  void DrawWindowTextFormat(DDSURFACEDATA* lpDst, int x, int y, int w, int h,
                            const char* lpFormat, ...) __attribute__((format(printf, 7, 8)));

  // Fixed-pitch size: the longest line in characters x cell width, lines x line height.
  void MeasureFixed(SIZE* lpSize, const char* lpText) const;
  // Proportional size: widest line as the font draws it, lines x line height. hDC is used
  // under DirectDraw (null: a context of the screen).
  void MeasureGdi(SIZE* lpSize, HDC hDC, const char* lpText);
  // Text size by pitch: fixed, or proportional with the context.
  void Measure(SIZE* lpSize, HDC hDC, const char* lpText);

  // Inner steps, public for the restore and for tests.
  void DrawLines(DDSURFACEDATA* lpDst, HDC hDC, int x, int y, DDSURFACEDATA* lpFast, int tx,
                 int ty, const char* lpText);
  void DrawCell(DDSURFACEDATA* lpDst, HDC hDC, int x, int y, const char* lpChar, int nBytes);
  void DrawTextD3D(int x, int y, const char* lpText, int nCount);
  void DrawIcons(DDSURFACEDATA* lpDst, int x, int y, const char* lpText);
  void BuildFastFontHalf();
  void BuildFastFontFull(int bRebuild);
  // Shift of a bracket in its cell (a quarter cell for the proportional face), else 0.
  int BracketShift(const char* lpChar, int nBytes) const;
  // Shadow offset of Direct3D text: line height / 16, at least 1.
  int ShadowOffset() const;

  HFONT m_hFont;
  ID3DXFont* lpFont;
  ID3DXSprite* m_lpSprite;
  const char* m_lpszFaceName;
  int m_nCellWidth, m_nLineHeight;
  int m_nColor;
  DWORD m_dwColor;
  int m_bShadow;
  D3DCOLOR m_dwShadowColor;
  int m_bCenter;
  DDSURFACEDATA Work;
  DDSURFACEDATA* m_lpWindowSD;
  int m_nFrameWidth, m_nFrameColor;
  DDSURFACEDATA* m_lpIconSD;
  int m_bIcon;
  int m_nFastMode;
  FastFont* m_lpFastFont_Half;
  FastFont* m_lpFastFont_Full;

 private:
  void FreeSheets();
  bool IconsDrawable() const;
  void RenderNewGlyph(const FastGlyph& g);
  void WindowPosition(int* x, int* y, int w, int h) const;
};

// Every font that got past Create's work surface, in creation order; never shrinks.
extern std::list<Font*> FontList;

// The full-width characters every full-width sheet starts with.
extern const char kFastFontPreload[];

// Creates the fonts from their definitions; window and icon indexes point into the surface
// table given to DDInit. Gives 1.
int CreateFonts(Font* lpFonts, FONTDATA* lpData, int nCount);
// Makes sheet i of nCellWidth x 10 by nLineHeight of definition i (kind from bitmap entry i)
// and draws "0123456789" into it with font i. Gives 1.
int CreateDigitSheets(DDSURFACEDATA* lpSheets, DDBMPDATA* lpBmps, int nCount, Font* lpFonts,
                      FONTDATA* lpData);
void DrawDigitSheet(DDSURFACEDATA* lpSheet, Font* lpFont);
