// Drawing on cDib surfaces with GDI: copies through masks, fills, pens, lines, grids, text.
#include <cstdarg>
#include <cstdio>

#include "foundation/text_line.h"
#include "foundation/win32/dib.h"

namespace {

// Draws on a cDib through its device context, using GDI for copies, lines and text. Line and
// FrameRect use whichever pen SetPen last selected, and that pen stays until ReleasePen or the
// next SetPen. The font is handled differently: CreateFont only stores it, and Text selects it
// just while drawing.
constexpr int kTextLineStep = 20;  // pixels between the lines of a text
constexpr int kTextFBufferSize = 256;

}  // namespace

BOOL cDib::Blt(int x, int y, int width, int height, const cDib& src, int srcX, int srcY,
               int ignoreMask) {
  // White mask pixels keep the target and black ones clear it; the OR then adds the picture, which
  // must be black wherever its mask is white.
  if (src.m_hMaskDC && !ignoreMask) {
    BitBlt(m_hDC, x, y, width, height, src.m_hMaskDC, srcX, srcY, SRCAND);
    return BitBlt(m_hDC, x, y, width, height, src.m_hDC, srcX, srcY, SRCPAINT);
  }
  return BitBlt(m_hDC, x, y, width, height, src.m_hDC, srcX, srcY, SRCCOPY);
}

BOOL cDib::StretchBlt(int x, int y, int width, int height, const cDib& src, int srcX,
                      int srcY, int srcWidth, int srcHeight, int ignoreMask) {
  if (src.m_hMaskDC && !ignoreMask) {
    ::StretchBlt(m_hDC, x, y, width, height, src.m_hMaskDC, srcX, srcY, srcWidth, srcHeight,
                 SRCAND);
    return ::StretchBlt(m_hDC, x, y, width, height, src.m_hDC, srcX, srcY, srcWidth,
                        srcHeight, SRCPAINT);
  }
  return ::StretchBlt(m_hDC, x, y, width, height, src.m_hDC, srcX, srcY, srcWidth, srcHeight,
                      SRCCOPY);
}

void cDib::FillRows(int left, int /*top*/, int right, int rows, COLORREF colour) {
  SetPen(PS_SOLID, 1, colour);
  for (int y = 0; y < rows; ++y) Line(left, y, right, y);
}

// The pen of this colour remains selected afterwards.
void cDib::Fill(COLORREF colour) { FillRows(0, 0, m_nWidth, m_nHeight, colour); }

bool cDib::SetPen(int style, int width, COLORREF colour) {
  // The old pen goes first, so that m_hOldPen always records the context's original pen and not
  // one of ours.
  ReleasePen();
  HPEN pen = CreatePen(style, width, colour);
  if (!pen) return false;
  m_hPen = pen;
  m_hOldPen = SelectObject(m_hDC, pen);
  if (style == PS_DOT) SetBkMode(m_hDC, TRANSPARENT);
  return true;
}

int cDib::ReleasePen() {
  if (!m_hPen) return 0;
  // GDI does not delete a pen properly while it is selected, so the original is put back first.
  SelectObject(m_hDC, m_hOldPen);
  const int result = DeleteObject(m_hPen);
  m_hPen = nullptr;
  m_hOldPen = nullptr;
  return result;
}

// LineTo leaves out the end point: from (0, 5) to (10, 5) it colours x 0 to 9.
void cDib::Line(int x1, int y1, int x2, int y2) {
  MoveToEx(m_hDC, x1, y1, nullptr);
  LineTo(m_hDC, x2, y2);
}

// The far edges lie at x + width and y + height, so a size of 10 by 10 covers 11 by 11 pixels.
void cDib::FrameRect(int x, int y, int width, int height) {
  MoveToEx(m_hDC, x, y, nullptr);
  LineTo(m_hDC, x + width, y);
  LineTo(m_hDC, x + width, y + height);
  LineTo(m_hDC, x, y + height);
  LineTo(m_hDC, x, y);
}

void cDib::Grid(int x, int y, int width, int height, int cellWidth, int cellHeight,
                COLORREF colour) {
  if (cellWidth == 0 || cellHeight == 0) return;
  SetPen(PS_SOLID, 1, colour);
  // With width 100 and cells of 32, lines fall at 0, 32, 64 and 96; the extra line after the loop
  // closes the grid at 99.
  for (int i = 0; i <= width / cellWidth; ++i) {
    const int lineX = x + i * cellWidth;
    Line(lineX, y, lineX, y + height);
  }
  Line(x + width - 1, y, x + width - 1, y + height);
  for (int i = 0; i <= height / cellHeight; ++i) {
    const int lineY = y + i * cellHeight;
    Line(x, lineY, x + width, lineY);
  }
  Line(x, y + height - 1, x + width, y + height - 1);
  ReleasePen();
}

HFONT cDib::CreateFont(const char* face, int charWidth, int charHeight) {
  // Text never leaves the font selected, so the old one can be deleted here.
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = ::CreateFontA(charHeight, charWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
  return m_hFont;
}

void cDib::Text(int x, int y, const char* text, COLORREF colour, int backgroundMode) {
  if (!m_hDC || !text) return;
  SetTextColor(m_hDC, colour);
  SetBkMode(m_hDC, backgroundMode);
  HGDIOBJ oldFont = m_hFont ? SelectObject(m_hDC, m_hFont) : nullptr;
  // Each line is drawn separately because TextOutA does not break at '\n'. "AB\nC" at y 10 puts AB
  // at 10 and C at 30.
  for (const char* line = text;;) {
    const int length = LineLength(line);
    TextOutA(m_hDC, x, y, line, length);
    if (line[length] != '\n') break;
    line += length + 1;
    y += kTextLineStep;
  }
  if (oldFont) SelectObject(m_hDC, oldFont);
}

void cDib::TextF(int x, int y, const char* format, ...) {
  char buffer[kTextFBufferSize];
  va_list args;
  va_start(args, format);
  // Output beyond 255 bytes is cut, leaving room for the terminator.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  Text(x, y, buffer, RGB(255, 255, 255), TRANSPARENT);
}
