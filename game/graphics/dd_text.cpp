// Fonts of the game's graphics layer: fixed-pitch and proportional text on both back ends,
// glyph sheets of fast mode, window pictures and digit sheets.
#include "game/graphics/dd_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <new>
#include <string>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/report_log.h"
#include "foundation/text_line.h"
#include "game/graphics/dd_batch.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_effects.h"
#include "game/graphics/dd_surface.h"

// Draws code page 932 text on two back ends, Direct3D when lpDTCon is set and GDI on DirectDraw
// surfaces otherwise. Font::Create sets up the font object, the Work surface and, in fast mode,
// two glyph sheets; it must run before Draw. Draw picks a route by back end and kind of target,
// DrawLines walks the text and places each character, and DrawIcons then fills the cells that
// DrawLines left blank for icons. Text that cannot go straight to its target is composed on Work
// and copied from there. In fast mode characters are blitted from the sheets, and the full-width
// sheet grows as new characters turn up. FontList holds plain pointers, so a listed font has to
// outlive its use through the list.
std::list<Font*> FontList;

// BuildFastFontFull reads this two bytes at a time, so it may hold double-byte characters only; a
// single half-width byte would put every later pair out of step.
const char kFastFontPreload[] =
    "０１２３４５６７８９ー～、。．！？「」（）｛｝・…※→↑↓←＋－＝○●×"
    "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
    "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょ"
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
    "ガギグゲゴザジズゼゾダヂヅデトバビブベボヴパピプペポァィゥェォッャュョ"
    "□■☆★％＆＜＞：";

namespace {

constexpr DWORD kSpriteFlags = D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE;  // 48
constexpr int kCentreSentinel = 10000;

// Bytes of the character at p: 2 for a lead byte with its trail byte, else 1.
int CharBytes(const char* p) { return IsDbcsPair(p) ? 2 : 1; }

// A device context of the DirectDraw surface, released with the scope.
class SurfaceDC {
 public:
  // The surface is remembered only when GetDC succeeds, so the destructor never releases a context
  // that was not obtained. After a failure Get() gives null, which callers test before drawing.
  explicit SurfaceDC(DDSURFACEDATA* lpSD) {
    if (lpDDCon && lpSD && lpSD->lpDD && lpSD->lpDD->lpSurface &&
        SUCCEEDED(lpSD->lpDD->lpSurface->GetDC(&m_hDC))) {
      m_lpSurface = lpSD->lpDD->lpSurface;
    } else {
      m_hDC = nullptr;
    }
  }
  ~SurfaceDC() {
    if (m_lpSurface) m_lpSurface->ReleaseDC(m_hDC);
  }
  SurfaceDC(const SurfaceDC&) = delete;
  SurfaceDC& operator=(const SurfaceDC&) = delete;
  HDC Get() const { return m_hDC; }

 private:
  IDirectDrawSurface7* m_lpSurface = nullptr;
  HDC m_hDC = nullptr;
};

// Clears a glyph sheet and draws `text` onto it as plain glyphs: icons and the glyph sheets
// are off meanwhile, so that no glyph is copied from the sheet being made.
void DrawSheetText(Font& font, FastFont* sheet, const std::string& text) {
  DDFillRect(&sheet->m_SD, 0, 0, sheet->m_SD.nWidth, sheet->m_SD.nHeight, 0);
  const int icon = font.m_bIcon, fast = font.m_nFastMode;
  font.m_bIcon = 0;
  // With fast mode off, Draw also opens the scene and the sprite itself under Direct3D, which
  // plain glyphs need.
  font.m_nFastMode = 0;
  font.Draw(&sheet->m_SD, 0, 0, text.c_str());
  font.m_bIcon = icon;
  font.m_nFastMode = fast;
}

}  // namespace

// ---- FastFont ---------------------------------------------------------------------------

FastFont::FastFont(int nCellWidth, int nCellHeight, int nCols, int nRows)
    : m_nCellWidth(nCellWidth),
      m_nCellHeight(nCellHeight),
      m_nCols(nCols),
      m_nMax(nCols * nRows),
      m_nCount(0) {
  std::memset(&m_SD, 0, sizeof m_SD);
  DDCreateSurface(&m_SD, nCols * nCellWidth, nRows * nCellHeight, 1, 0, 0, 0, 0);
}

FastFont::~FastFont() { DDFreeSurfaceData(&m_SD); }

// Only reserves a cell; the pixels are drawn afterwards by BuildFastFontFull or RenderNewGlyph.
// With 32 columns and 16 x 16 cells, the character added at count 33 gets column 1, row 1, that is
// (16, 16).
int FastFont::AddGlyph(const char* lpChar) {
  // This test also covers a sheet with no columns: its m_nMax is 0, so the divisions by m_nCols
  // below are not reached.
  if (m_nCount >= m_nMax) return 0;
  FastGlyph g = {};
  g.szChar[0] = lpChar[0];
  g.szChar[1] = lpChar[1];
  g.x = (m_nCount % m_nCols) * m_nCellWidth;
  g.y = (m_nCount / m_nCols) * m_nCellHeight;
  m_GlyphList.push_back(g);
  ++m_nCount;
  return 1;
}

// A linear search by both bytes. A result of 0 is what makes DrawLines add the character to the
// sheet.
int FastFont::DrawGlyph(DDSURFACEDATA* lpDst, int x, int y, const char* lpChar, int nFlags) {
  for (const FastGlyph& g : m_GlyphList) {
    if (g.szChar[0] == lpChar[0] && g.szChar[1] == lpChar[1]) {
      DDBltFast(lpDst, x, y, m_nCellWidth, m_nCellHeight, &m_SD, g.x, g.y, nFlags);
      return 1;
    }
  }
  return 0;
}

// The byte value itself is the cell index, so no list is needed. With 16 columns 'A' (65) is
// column 1, row 4. The parameter must stay unsigned, or bytes from 128 up would give negative
// cells.
void FastFont::DrawChar(DDSURFACEDATA* lpDst, int x, int y, unsigned char c, int nFlags) {
  DDBltFast(lpDst, x, y, m_nCellWidth, m_nCellHeight, &m_SD, (c % m_nCols) * m_nCellWidth,
            (c / m_nCols) * m_nCellHeight, nFlags);
}

// ---- Font: life cycle -------------------------------------------------------------------

Font::Font()
    : m_hFont(nullptr),
      lpFont(nullptr),
      m_lpSprite(nullptr),
      m_lpszFaceName(nullptr),
      m_nCellWidth(0),
      m_nLineHeight(0),
      m_nColor(0),
      m_dwColor(0),
      m_bShadow(0),
      m_dwShadowColor(0),
      m_bCenter(0),
      m_lpWindowSD(nullptr),
      m_nFrameWidth(0),
      m_nFrameColor(0),
      m_lpIconSD(nullptr),
      m_bIcon(0),
      m_nFastMode(0),
      m_lpFastFont_Half(nullptr),
      m_lpFastFont_Full(nullptr) {
  std::memset(&Work, 0, sizeof Work);
}

void Font::FreeSheets() {
  delete m_lpFastFont_Half;
  delete m_lpFastFont_Full;
  m_lpFastFont_Half = nullptr;
  m_lpFastFont_Full = nullptr;
}

// Font, sprite and Work are made only when missing, so calling this again with another face or
// size keeps the old font object until Release has run. The glyph sheets, by contrast, are rebuilt
// or dropped each time. Every call that passes the Work step appends the font to FontList.
void Font::Create(const char* lpFaceName, int nCharWidth, int nCharHeight, int nCellWidth,
                  int nLineHeight, int nColor, int bShadow, DDSURFACEDATA* lpWindowSD,
                  int nFrameWidth, int nFrameColor, DDSURFACEDATA* lpIconSD, int nFastMode) {
  m_lpszFaceName = lpFaceName;
  m_nCellWidth = nCellWidth;
  m_nLineHeight = nLineHeight;
  m_nColor = nColor;
  m_lpWindowSD = lpWindowSD;
  m_nFrameWidth = nFrameWidth;
  m_nFrameColor = nFrameColor;
  m_lpIconSD = lpIconSD;
  m_nFastMode = nFastMode;
  m_bIcon = lpIconSD != nullptr ? 1 : 0;

  // A colour index outside 0 to 255 gives an all-zero entry, so the text is black instead of
  // reading past the table.
  const PALETTEENTRY e = (nColor >= 0 && nColor < 256) ? PaletteTable[nColor] : PALETTEENTRY{};
  if (lpDTCon) {
    m_dwColor = D3DCOLOR_ARGB(255, e.peRed, e.peGreen, e.peBlue);
    m_bShadow = bShadow;
    // The shadow is the text colour at 40 percent: a component of 200 becomes 80. It is set on
    // this back end only, so under DirectDraw m_bShadow keeps the 0 of the constructor.
    m_dwShadowColor = D3DCOLOR_ARGB(255, int(e.peRed * 0.4), int(e.peGreen * 0.4),
                                    int(e.peBlue * 0.4));
    D3DXFONT_DESCA desc = {};
    desc.Height = nCharHeight;
    desc.Width = 0;
    desc.Weight = 400;
    desc.MipLevels = 0;
    desc.Italic = FALSE;
    desc.CharSet = SHIFTJIS_CHARSET;
    // Cuts a long face name to the size of the descriptor's field and turns a null name into an
    // empty one.
    std::snprintf(desc.FaceName, sizeof desc.FaceName, "%s", lpFaceName ? lpFaceName : "");
    if (lpFont == nullptr && g_DD.lpDevice) D3DXCreateFontIndirectA(g_DD.lpDevice, &desc, &lpFont);
    if (m_lpSprite == nullptr && g_DD.lpDevice) D3DXCreateSprite(g_DD.lpDevice, &m_lpSprite);
    if (!DDHasSurface(&Work))
      DDCreateSurface(&Work, BackBuffer.nWidth, BackBuffer.nHeight, 1, 0, 0, 0, 0);
  } else {
    if (g_DD.nBpp == 16) {
      const PixelFormat& f = g_SurfaceFormat;
      // Scales each component so that a value equal to its mask becomes 255: with a mask of 31, 31
      // gives 255 and 15 gives 123. A zero mask gives 0 and avoids dividing by zero. The result is
      // a GDI colour with red in the low byte, unlike the Direct3D value above.
      m_dwColor = RGB(f.dwMaskR ? e.peRed * 255 / f.dwMaskR : 0,
                      f.dwMaskG ? e.peGreen * 255 / f.dwMaskG : 0,
                      f.dwMaskB ? e.peBlue * 255 / f.dwMaskB : 0);
    } else {
      m_dwColor = RGB(e.peRed, e.peGreen, e.peBlue);
    }
    if (m_hFont == nullptr)
      m_hFont = CreateFontA(nCharHeight, nCharWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, 0, lpFaceName);
    // DirectDraw text is composed on Work, so the font is unusable without it. Returning here also
    // keeps the font out of FontList.
    if (!DDHasSurface(&Work) &&
        !DDCreateSurface(&Work, BackBuffer.nWidth, BackBuffer.nHeight, 1, 0, 0, 0, 0)) {
      TraceLog("DDCreateSurface Font::Work");
      FatalStop();
      return;
    }
  }
  FontList.push_back(this);

  if (nFastMode == 0) {
    FreeSheets();
    return;
  }
  // The cell sizes are divisors further down, and a sheet needs fixed cells, so a proportional
  // font gets no sheets.
  if (nCellWidth == 0 || nLineHeight == 0) {
    TraceLog("※フォントクラスで文字間が未設定！");
    return;
  }
  FreeSheets();
  m_lpFastFont_Half = new (std::nothrow) FastFont(nCellWidth, nLineHeight, 16, 16);
  if (m_lpFastFont_Half == nullptr) {
    TraceLog("m_lpFastFont_Half Err");
    FatalStop();
    return;
  }
  int cols, rows;
  if (lpDTCon) {
    cols = std::min(1024 / nCellWidth, 32);
    rows = std::min(1024 / nLineHeight, 32);
  } else {
    // Under DirectDraw the sheet is drawn by way of Work, which has the back buffer's size, so the
    // grid may not be larger than that. At 640 x 480 with 16 x 16 cells this gives 32 columns and
    // 30 rows, 960 characters.
    cols = std::min(BackBuffer.nWidth / nCellWidth, 32);
    rows = std::min(BackBuffer.nHeight / nLineHeight, 30);
  }
  m_lpFastFont_Full = new (std::nothrow) FastFont(nCellWidth, nLineHeight, cols, rows);
  if (m_lpFastFont_Full == nullptr) {
    FatalStop();
    return;
  }
  BuildFastFontHalf();
  BuildFastFontFull(0);
}

// There is no destructor that does this, so the owner has to call it. Each pointer is cleared
// after its release, which makes a second call harmless and lets Create build everything anew. The
// window and icon pictures belong to the surface table and are left alone.
void Font::Release() {
  if (lpFont) lpFont->Release();
  if (m_lpSprite) m_lpSprite->Release();
  lpFont = nullptr;
  m_lpSprite = nullptr;
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = nullptr;
  FreeSheets();
  DDFreeSurfaceData(&Work);
}

void Font::Restore() {
  FastFont* sheets[2] = {m_lpFastFont_Half, m_lpFastFont_Full};
  if (lpDTCon) {
    for (FastFont* sheet : sheets) {
      // Only sheets flagged as restored are drawn again; the flag is cleared afterwards so that
      // the next call does not repeat the work.
      if (sheet == nullptr || !sheet->m_SD.bRestored) continue;
      if (sheet == m_lpFastFont_Half) {
        BuildFastFontHalf();
      } else {
        BuildFastFontFull(1);
      }
      sheet->m_SD.bRestored = 0;
    }
    return;
  }
  // Work comes first because the sheets are drawn through it. Restoring a DirectDraw surface
  // brings back its memory but not its picture; Work needs no redraw, since Draw clears the area
  // it uses each time.
  if (DDIsSurfaceLost(&Work) == DDERR_SURFACELOST) Work.lpDD->lpSurface->Restore();
  for (FastFont* sheet : sheets) {
    if (sheet == nullptr || !DDHasSurface(&sheet->m_SD)) continue;
    if (DDIsSurfaceLost(&sheet->m_SD) == DDERR_SURFACELOST) sheet->m_SD.lpDD->lpSurface->Restore();
    // Runs for each existing sheet, whether or not it was lost.
    if (sheet == m_lpFastFont_Half) {
      BuildFastFontHalf();
    } else {
      BuildFastFontFull(1);
    }
  }
}

// ---- Glyph sheets -----------------------------------------------------------------------

void Font::BuildFastFontHalf() {
  FastFont* sheet = m_lpFastFont_Half;
  if (sheet == nullptr) return;
  std::string text;
  for (int r = 0; r < 16; ++r) {
    // The text is still empty during the whole first row, so bytes 0 to 15 are left out and that
    // row is just a line break. This keeps the terminating 0 and the newline (10) out of the text.
    // From row 1 on all 16 bytes are added, and the break after each row puts byte b back at
    // column b % 16, row b / 16.
    for (int b = r * 16; b < r * 16 + 16; ++b)
      if (!text.empty()) text += static_cast<char>(b);
    text += '\n';
  }
  DrawSheetText(*this, sheet, text);
}

// A rebuild takes the characters from the glyph list in their old order and adds none, so each
// keeps the cell already recorded for it. A first build fills the list from the preload text and
// stops early when the sheet is full.
void Font::BuildFastFontFull(int bRebuild) {
  FastFont* sheet = m_lpFastFont_Full;
  if (sheet == nullptr) return;
  std::string chars;
  if (bRebuild) {
    for (const FastGlyph& g : sheet->m_GlyphList) chars.append(g.szChar, 2);
  } else {
    for (const char* p = kFastFontPreload; *p && sheet->AddGlyph(p); p += 2) chars.append(p, 2);
  }
  std::string text;
  int n = 0;
  for (size_t i = 0; i + 1 < chars.size() && n < sheet->m_nMax; i += 2) {
    text.append(chars, i, 2);
    // Breaks the line after each full row, so that Draw puts character n into the very cell
    // AddGlyph computed for it.
    if (++n % sheet->m_nCols == 0) text += '\n';
  }
  DrawSheetText(*this, sheet, text);
}

// Draws one newly added character into its cell without touching the others. It is called in the
// middle of DrawLines, so it puts back the render target or the palette entry it changes.
void Font::RenderNewGlyph(const FastGlyph& g) {
  FastFont* sheet = m_lpFastFont_Full;
  if (lpDTCon) {
    if (!DDBeginScene() || !DDSetRenderTarget(&sheet->m_SD)) return;
    if (m_lpSprite) m_lpSprite->Begin(kSpriteFlags);
    DrawTextD3D(g.x, g.y, g.szChar, 2);
    if (m_lpSprite) m_lpSprite->End();
    DDSetRenderTarget(lpDTCon->lpDefaultTarget);
    return;
  }
  // At 8 bits the sheet's text colour must be the font's entry while GDI draws. The entry
  // is put back as the screen had it: ScreenPalette's, except while a file dialog holds
  // entry 0 black.
  PALETTEENTRY saved = {};
  const bool paletted = g_DD.nBpp == 8 && g_DD.lpPalette && m_nColor >= 0 && m_nColor < 256;
  if (paletted) {
    g_DD.lpPalette->GetEntries(0, DWORD(m_nColor), 1, &saved);
    g_DD.lpPalette->SetEntries(0, DWORD(m_nColor), 1, &PaletteTable[m_nColor]);
  }
  {
    // The inner block releases the context before the palette entry is put back and before
    // DrawLines blits from the sheet; DirectDraw does not blit a surface while its context is
    // held.
    SurfaceDC dc(&sheet->m_SD);
    if (dc.Get()) {
      HGDIOBJ old = SelectObject(dc.Get(), m_hFont);
      SetBkMode(dc.Get(), TRANSPARENT);
      SetTextColor(dc.Get(), m_dwColor);
      DrawCell(&sheet->m_SD, dc.Get(), g.x, g.y, g.szChar, 2);
      SelectObject(dc.Get(), old);
    }
  }
  if (paletted) g_DD.lpPalette->SetEntries(0, DWORD(m_nColor), 1, &saved);
}

// ---- Measuring --------------------------------------------------------------------------

void Font::MeasureFixed(SIZE* lpSize, const char* lpText) const {
  // Counted in place, line by line: the same counts as copying each line out and counting
  // it, with no limit on the length of a line.
  int lines = 1, widest = 0, count = 0;
  for (const char* p = lpText ? lpText : ""; *p;) {
    if (*p == '\n') {
      if (count > widest) widest = count;
      count = 0;
      ++lines;
      ++p;
      continue;
    }
    p += CharBytes(p);
    ++count;
  }
  if (count > widest) widest = count;
  lpSize->cx = widest * m_nCellWidth;
  lpSize->cy = lines * m_nLineHeight;
}

// Measures line by line with the same font that draws. A passed context gets its former font back
// and stays with the caller; only a screen context fetched here is released here.
void Font::MeasureGdi(SIZE* lpSize, HDC hDC, const char* lpText) {
  int lines = 0, widest = 0;
  const char* p = lpText ? lpText : "";
  HDC screen = nullptr;
  HGDIOBJ old = nullptr;
  if (lpDDCon) {
    if (hDC == nullptr) hDC = screen = GetDC(nullptr);
    old = SelectObject(hDC, m_hFont);
  }
  for (;;) {
    const int n = LineLength(p);
    int w = 0;
    if (n > 0) {
      if (lpDTCon && lpFont) {
        RECT rc = {0, 0, 0, 0};
        // DT_CALCRECT only computes the rectangle and draws nothing, so neither sprite nor scene
        // is needed.
        lpFont->DrawTextA(nullptr, p, n, &rc, DT_CALCRECT, 0);
        w = rc.right - rc.left;
      } else if (hDC) {
        SIZE s = {0, 0};
        GetTextExtentPoint32A(hDC, p, n, &s);
        w = s.cx;
      }
    }
    if (w > widest) widest = w;
    ++lines;
    if (p[n] != '\n') break;
    p += n + 1;
  }
  if (lpDDCon) {
    SelectObject(hDC, old);
    if (screen) ReleaseDC(nullptr, screen);
  }
  lpSize->cx = widest;
  lpSize->cy = lines * m_nLineHeight;
}

void Font::Measure(SIZE* lpSize, HDC hDC, const char* lpText) {
  if (m_nCellWidth != 0) {
    MeasureFixed(lpSize, lpText);
  } else {
    MeasureGdi(lpSize, hDC, lpText);
  }
}

// ---- Drawing ----------------------------------------------------------------------------

int Font::ShadowOffset() const {
  const int d = m_nLineHeight / 16;
  return d < 1 ? 1 : d;
}

// Applies to one face only, and not to centred text, which DrawCell places by the measured glyph.
// A 16-pixel cell gives a shift of 4. DrawLines adds it for plain glyphs only; sheet glyphs carry
// it already, because the sheets are filled by plain drawing.
int Font::BracketShift(const char* lpChar, int nBytes) const {
  if (m_bCenter || m_lpszFaceName == nullptr ||
      std::strcmp(m_lpszFaceName, "ＭＳ Ｐゴシック") != 0) {
    return 0;
  }
  static const char* const kWide[] = {"（", "）", "｛", "｝"};
  if (nBytes == 2) {
    for (const char* w : kWide)
      if (lpChar[0] == w[0] && lpChar[1] == w[1]) return m_nCellWidth >> 2;
    return 0;
  }
  const char c = lpChar[0];
  return (c == '(' || c == ')' || c == '{' || c == '}') ? m_nCellWidth >> 2 : 0;
}

bool Font::IconsDrawable() const { return m_bIcon && DDHasSurface(m_lpIconSD); }

void Font::DrawTextD3D(int x, int y, const char* lpText, int nCount) {
  if (lpFont == nullptr) return;
  if (m_bShadow) {
    const int d = ShadowOffset();
    // The rectangle has no size and serves as an anchor; DT_NOCLIP keeps the text from being
    // clipped to it. The shadow goes first so that the text lies over it.
    RECT rc = {x + d, y + d, x + d, y + d};
    lpFont->DrawTextA(m_lpSprite, lpText, nCount, &rc, DT_NOCLIP, m_dwShadowColor);
  }
  RECT rc = {x, y, x, y};
  lpFont->DrawTextA(m_lpSprite, lpText, nCount, &rc, DT_NOCLIP, m_dwColor);
}

// Places one character within its cell. Centred, a glyph 9 wide in a 16-pixel cell starts at 8 - 4
// = 4. Otherwise a single byte moves right by an eighth of the cell, 2 of 16, and down by a
// sixteenth of the line height less 1, which is 0 at 16 and 1 at 32. Double-byte characters start
// at the corner.
void Font::DrawCell(DDSURFACEDATA* lpDst, HDC hDC, int x, int y, const char* lpChar,
                    int nBytes) {
  int px, py;
  if (m_bCenter) {
    int gw = 0, gh = 0;
    if (lpDTCon && lpFont) {
      RECT rc = {0, 0, 0, 0};
      lpFont->DrawTextA(nullptr, lpChar, nBytes, &rc, DT_CALCRECT, 0);
      gw = rc.right - rc.left;
      gh = rc.bottom - rc.top;
    } else if (hDC) {
      SIZE s = {0, 0};
      GetTextExtentPoint32A(hDC, lpChar, nBytes, &s);
      gw = s.cx;
      gh = s.cy;
    }
    px = x + (m_nCellWidth >> 1) - (gw >> 1);
    py = y + (m_nLineHeight >> 1) - (gh >> 1);
  } else if (nBytes == 1) {
    px = x + (m_nCellWidth >> 3);
    py = y + (m_nLineHeight >> 4) - 1;
  } else {
    px = x;
    py = y;
  }
  if (lpDTCon) {
    // Outside fast mode Draw has already set the target and begun the sprite, so the glyph simply
    // joins that sprite batch.
    if (!m_nFastMode) {
      DrawTextD3D(px, py, lpChar, nBytes);
      return;
    }
    // In fast mode no caller has opened a scene for this glyph.
    if (!DDBeginScene() || !DDSetRenderTarget(lpDst)) return;
    if (m_lpSprite) m_lpSprite->Begin(kSpriteFlags);
    DrawTextD3D(px, py, lpChar, nBytes);
    if (m_lpSprite) m_lpSprite->End();
    DDSetRenderTarget(lpDTCon->lpDefaultTarget);
    return;
  }
  if (hDC) TextOutA(hDC, px, py, lpChar, nBytes);
}

// Takes two destinations: plain glyphs go to lpDst at (x, y), sheet glyphs to lpFast at (tx, ty).
// When Draw composes on Work, sheet glyphs thus go straight to the final surface and only the
// plain ones pass through Work.
void Font::DrawLines(DDSURFACEDATA* lpDst, HDC hDC, int x, int y, DDSURFACEDATA* lpFast,
                     int tx, int ty, const char* lpText) {
  const char* p = lpText ? lpText : "";
  // Proportional text is drawn a whole line at a time, with no cells, icons or sheets.
  if (m_nCellWidth == 0) {
    for (;;) {
      const int n = LineLength(p);
      if (lpDTCon) {
        DrawTextD3D(x, y, p, n);
      } else if (hDC) {
        TextOutA(hDC, x, y, p, n);
      }
      y += m_nLineHeight;
      if (p[n] != '\n') break;
      p += n + 1;
    }
    return;
  }
  // Both sheets must exist; otherwise every character is drawn as a plain glyph.
  const bool fast = m_nFastMode && lpFast && m_lpFastFont_Half && m_lpFastFont_Full;
  const bool icons = IconsDrawable();
  int c = 0, l = 0;
  // The cells of one text are queued together, gathered by sheet.
  DDBeginBatch(1);
  while (*p) {
    const int n = CharBytes(p);
    if (n == 2) {
      // A full-width space only advances the cell, so it never takes up room in the sheet.
      if (!(p[0] == "　"[0] && p[1] == "　"[1])) {
        if (fast) {
          FastFont* full = m_lpFastFont_Full;
          if (!full->DrawGlyph(lpFast, tx + c, ty + l, p, 1)) {
            // A character not yet in the sheet is added, rendered once and then blitted like the
            // rest. When the sheet is full, it is drawn as a plain glyph each time instead.
            if (full->AddGlyph(p)) {
              RenderNewGlyph(full->m_GlyphList.back());
              full->DrawGlyph(lpFast, tx + c, ty + l, p, 1);
            } else {
              DrawCell(lpDst, hDC, x + c, y + l, p, 2);
            }
          }
        } else {
          DrawCell(lpDst, hDC, x + c + BracketShift(p, 2), y + l, p, 2);
        }
      }
      c += m_nCellWidth;
      p += 2;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(*p);
    if (b == '\n') {
      c = 0;
      l += m_nLineHeight;
    } else {
      // With icons on, the letters a to z leave their cell empty for DrawIcons.
      if (b != ' ' && !(icons && b >= 'a' && b <= 'z')) {
        if (fast) {
          m_lpFastFont_Half->DrawChar(lpFast, tx + c, ty + l, b, 1);
        } else {
          DrawCell(lpDst, hDC, x + c + BracketShift(p, 1), y + l, p, 1);
        }
      }
      c += m_nCellWidth;
    }
    ++p;
  }
  DDEndBatch();
}

// Steps through the text with the same cell rules as DrawLines, so each icon lands in the gap left
// for it; a change to the advance in one must be made in both. The letter selects the picture: 'c'
// is the third, starting at x = 32 for 16-pixel cells.
void Font::DrawIcons(DDSURFACEDATA* lpDst, int x, int y, const char* lpText) {
  if (!IconsDrawable() || m_nCellWidth == 0 || lpText == nullptr) return;
  int c = 0, l = 0;
  DDBeginBatch(0);
  for (const char* p = lpText; *p;) {
    const int n = CharBytes(p);
    const unsigned char b = static_cast<unsigned char>(*p);
    if (n == 1 && b >= 'a' && b <= 'z') {
      DDBltFast(lpDst, x + c, y + l, m_nCellWidth, m_nLineHeight, m_lpIconSD,
                (b - 'a') * m_nCellWidth, 0, 1);
      c += m_nCellWidth;
    } else if (n == 1 && b == '\n') {
      l += m_nLineHeight;
      c = 0;
    } else {
      c += m_nCellWidth;
    }
    p += n;
  }
  DDEndBatch();
}

int Font::Draw(DDSURFACEDATA* lpDst, int x, int y, const char* lpText) {
  if (lpDst == nullptr) return 0;
  if (lpText == nullptr) lpText = "";
  if (lpDTCon) {
    // The alias and the back buffer are resolved first, because the memory type tested below must
    // be that of the surface really drawn to.
    DDResolveAlias(&lpDst);
    DDRedirectBackBuffer(&lpDst);
    if (lpDst->lpDT == nullptr) return 0;
    // In fast mode no scene is opened here, since RenderNewGlyph and DrawCell open one for each
    // glyph they draw.
    const bool scene = !m_nFastMode;
    if (lpDst->lpDT->nMemoryType == DTMEMORYTYPE_VIDEO_RT) {
      if (scene) {
        if (!DDBeginScene()) return 0;
        DDSetRenderTarget(lpDst);
        if (m_lpSprite) m_lpSprite->Begin(kSpriteFlags);
      }
      DrawLines(lpDst, nullptr, x, y, lpDst, x, y, lpText);
      // Ending the sprite sends out the queued text, so it must come before the icons, while the
      // target is still set.
      if (scene && m_lpSprite) m_lpSprite->End();
      DrawIcons(lpDst, x, y, lpText);
      if (scene) DDSetRenderTarget(lpDTCon->lpDefaultTarget);
      return 1;
    }
    SIZE sz;
    Measure(&sz, nullptr, lpText);
    // Only the measured area is cleared, and only that area is copied below, so leftovers of
    // earlier texts elsewhere on Work do not show.
    DDFillRect(&Work, 0, 0, sz.cx, sz.cy, 0);
    if (scene) {
      if (!DDBeginScene()) return 0;
      DDSetRenderTarget(&Work);
      if (m_lpSprite) m_lpSprite->Begin(kSpriteFlags);
    }
    DrawLines(&Work, nullptr, 0, 0, lpDst, x, y, lpText);
    if (scene && m_lpSprite) m_lpSprite->End();
    DrawIcons(&Work, 0, 0, lpText);
    // Work must stop being the render target before the next line reads from it.
    if (scene) DDSetRenderTarget(lpDTCon->lpDefaultTarget);
    DDBltFast(lpDst, x, y, sz.cx, sz.cy, &Work, 0, 0, 1);
    return 1;
  }
  if (!lpDDCon || !DDHasSurface(&Work)) return 0;
  SIZE sz;
  if (m_nCellWidth != 0) {
    MeasureFixed(&sz, lpText);
  } else {
    // The context lives only for the measuring; it must be released before Work is filled.
    SurfaceDC dc(&Work);
    MeasureGdi(&sz, dc.Get(), lpText);
  }
  DDFillRect(&Work, 0, 0, sz.cx, sz.cy, 0);
  {
    SurfaceDC dc(&Work);
    if (dc.Get()) {
      HGDIOBJ old = SelectObject(dc.Get(), m_hFont);
      SetBkMode(dc.Get(), TRANSPARENT);
      SetTextColor(dc.Get(), m_dwColor);
      DrawLines(&Work, dc.Get(), 0, 0, lpDst, x, y, lpText);
      SelectObject(dc.Get(), old);
    }
  }
  // The block above has released the context, so Work can be read again. The icons follow as blits
  // straight onto the destination.
  DDBltFast(lpDst, x, y, sz.cx, sz.cy, &Work, 0, 0, 1);
  DrawIcons(lpDst, x, y, lpText);
  return 1;
}

int Font::DrawFormat(DDSURFACEDATA* lpDst, int x, int y, const char* lpFormat, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, lpFormat);
  std::vsnprintf(buf, sizeof buf, lpFormat, ap);  // longer texts are cut, never overrun
  va_end(ap);
  return Draw(lpDst, x, y, buf);
}

// ---- Window pictures --------------------------------------------------------------------

void Font::WindowPosition(int* x, int* y, int w, int h) const {
  const int ww = m_lpWindowSD ? m_lpWindowSD->nWidth : 0;
  const int wh = m_lpWindowSD ? m_lpWindowSD->nHeight : 0;
  if (*x == kCentreSentinel) *x = (ww >> 1) - (w >> 1);
  if (*y == kCentreSentinel) *y = (wh >> 1) - (h >> 1);
}

void Font::DrawWindow(DDSURFACEDATA* lpDst, int x, int y, int w, int h) {
  WindowPosition(&x, &y, w, h);
  DDBltWithFrame(lpDst, x, y, w, h, m_lpWindowSD, m_nFrameWidth, DWORD(m_nFrameColor));
}

void Font::DrawWindowText(DDSURFACEDATA* lpDst, int x, int y, int w, int h,
                          const char* lpText, int nMargin) {
  // Each zero size is filled in on its own: a text 96 wide with a margin of 8 gives w = 104. This
  // has to happen before WindowPosition, which centres by the final size.
  if (w == 0 || h == 0) {
    SIZE sz;
    if (m_nCellWidth != 0) {
      MeasureFixed(&sz, lpText);
    } else {
      SurfaceDC dc(lpDst);
      MeasureGdi(&sz, dc.Get(), lpText);
    }
    if (w == 0) w = nMargin + sz.cx;
    if (h == 0) h = sz.cy;
  }
  WindowPosition(&x, &y, w, h);
  DDBltFast(lpDst, x, y, w, h, m_lpWindowSD, 0, 0, 1);
  Draw(lpDst, x + nMargin, y, lpText);
  const int t = m_nFrameWidth;
  // The frame lies outside the window: with t = 2 and w = 100 it starts at x - 2 and is 104 wide.
  DDFrameRect(lpDst, x - t, y - t, w + 2 * t, h + 2 * t, t, DWORD(m_nFrameColor));
}

void Font::DrawWindowTextFormat(DDSURFACEDATA* lpDst, int x, int y, int w, int h,
                                const char* lpFormat, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, lpFormat);
  std::vsnprintf(buf, sizeof buf, lpFormat, ap);  // longer texts are cut, never overrun
  va_end(ap);
  DrawWindowText(lpDst, x, y, w, h, buf, 0);
}

// ---- Application helpers ----------------------------------------------------------------

namespace {
// An index outside the table, such as -1, means no picture; for the icon sheet this also turns
// icons off in Create. The fonts keep the returned pointer, so the table must stay in place as
// long as they are used.
DDSURFACEDATA* TableEntry(int n) {
  if (g_DD.lpSurfaceTable == nullptr || n < 0 || n >= g_DD.nBmpCount) return nullptr;
  return &g_DD.lpSurfaceTable[n];
}
}  // namespace

int CreateFonts(Font* lpFonts, FONTDATA* lpData, int nCount) {
  for (int i = 0; i < nCount; ++i) {
    const FONTDATA& d = lpData[i];
    lpFonts[i].Create(d.szFaceName, d.nCharWidth, d.nCharHeight, d.nCellWidth, d.nLineHeight,
                      d.nColor, d.bShadow, TableEntry(d.nWindowSD), d.nFrameWidth,
                      d.nFrameColor, TableEntry(d.nIconSD), d.nFastMode);
  }
  return 1;
}

// Fonts must already be created, since each sheet is drawn with its font right away.
int CreateDigitSheets(DDSURFACEDATA* lpSheets, DDBMPDATA* lpBmps, int nCount, Font* lpFonts,
                      FONTDATA* lpData) {
  for (int i = 0; i < nCount; ++i) {
    DDCreateSurface(&lpSheets[i], lpData[i].nCellWidth * 10, lpData[i].nLineHeight,
                    lpBmps[i].bColorKey, lpBmps[i].nDDMemory, lpBmps[i].nDTMemoryType,
                    lpBmps[i].bNoTexture, 0);
    DrawDigitSheet(&lpSheets[i], &lpFonts[i]);
  }
  return 1;
}

void DrawDigitSheet(DDSURFACEDATA* lpSheet, Font* lpFont) {
  DDFillRect(lpSheet, 0, 0, lpSheet->nWidth, lpSheet->nHeight, 0);
  // Each digit takes one cell, so digit d starts at d times the cell width: with 12-pixel cells, 7
  // is at x = 84.
  lpFont->Draw(lpSheet, 0, 0, "0123456789");
}
