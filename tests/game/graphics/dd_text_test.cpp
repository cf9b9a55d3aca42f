// Text on game surfaces, on both back ends: measures, glyph cells read back from the pixels,
// icons, glyph sheets, window pictures, digit sheets and Japanese faces.
#include "game/graphics/dd_text.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/file_util.h"
#include "foundation/report_log.h"
#include "graphics_fixture.h"

namespace {


// A copy of a surface's pixels as 0x00RRGGBB, taken with one lock.
struct Pixels {
  int w = 0, h = 0;
  std::vector<uint32_t> p;
  uint32_t At(int x, int y) const { return p[size_t(y) * w + x]; }
  // Pixels of the colour inside the rectangle.
  int Count(int x, int y, int cw, int ch, uint32_t colour) const {
    int n = 0;
    for (int j = y; j < y + ch; ++j)
      for (int i = x; i < x + cw; ++i)
        if (At(i, j) == colour) ++n;
    return n;
  }
  // Text pixels: light in every channel (text is white, possibly smoothed at its edges;
  // the backgrounds used here are blue, yellow, red, green or magenta).
  int Lit(int x, int y, int cw, int ch) const {
    int n = 0;
    for (int j = y; j < y + ch; ++j)
      for (int i = x; i < x + cw; ++i)
        if (IsLit(At(i, j))) ++n;
    return n;
  }
  static bool IsLit(uint32_t c) {
    return (c >> 16 & 0xFF) >= 0x80 && (c >> 8 & 0xFF) >= 0x80 && (c & 0xFF) >= 0x80;
  }
  // Leftmost column of the rectangle holding text; -1 when none.
  int Leftmost(int x, int y, int cw, int ch) const {
    for (int i = x; i < x + cw; ++i)
      for (int j = y; j < y + ch; ++j)
        if (IsLit(At(i, j))) return i;
    return -1;
  }
};

Pixels Read(DDSURFACEDATA* sd) {
  Pixels out;
  DDLockScope lock;
  if (!lock.Lock(sd)) {
    ADD_FAILURE() << "surface cannot be locked";
    return out;
  }
  out.w = sd->nWidth;
  out.h = sd->nHeight;
  out.p.resize(size_t(out.w) * out.h);
  for (int y = 0; y < out.h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(lock.m_lpBits + size_t(y) * lock.m_nPitch);
    for (int x = 0; x < out.w; ++x) out.p[size_t(y) * out.w + x] = row[x] & 0xFFFFFF;
  }
  return out;
}

class TextTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    PaletteTable[0] = PALETTEENTRY{255, 0, 255, 0};  // transparent colour
    PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
    PaletteTable[2] = PALETTEENTRY{0, 255, 0, 0};
    PaletteTable[3] = PALETTEENTRY{255, 0, 0, 0};
  }
  void TearDown() override {
    for (Font* f : m_fonts) {
      f->Release();
      FontList.remove(f);  // the list holds fonts of this test only
      delete f;
    }
    GraphicsTest::TearDown();
  }
  // A font in white: GDI and Direct3D height 16 unless given.
  Font* Make(const char* face, int cell, int line, int fast = 0, int height = 16,
             DDSURFACEDATA* window = nullptr, int frame = 0, DDSURFACEDATA* icons = nullptr) {
    Font* f = new Font;
    m_fonts.push_back(f);
    f->Create(face, 0, height, cell, line, 1, 0, window, frame, 3, icons, fast);
    return f;
  }
  // A surface of the size filled with blue; `type` is the Direct3D memory type.
  void Canvas(DDSURFACEDATA* sd, int w, int h, int type = DTMEMORYTYPE_VIDEO_RT) {
    ASSERT_TRUE(DDCreateSurface(sd, w, h, 0, 0, type, 0, 0));
    DDFillRectRGB(sd, 0, 0, w, h, Colour(kBlue));
  }
  std::vector<Font*> m_fonts;
};

// Cells of a 16-pixel grid that hold white pixels, row by row ('#' lit, '.' empty).
std::string LitCells(const Pixels& px, int cols, int rows, int cell) {
  std::string s;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) s += px.Lit(c * cell, r * cell, cell, cell) > 20 ? '#' : '.';
    s += '/';
  }
  return s;
}

}  // namespace

TEST(FontMeasure, FixedPitchSizes) {
  Font f;
  f.m_nCellWidth = 16;
  f.m_nLineHeight = 16;
  const std::string longLine(700, 'x');  // beyond the old 511-byte line buffer
  struct Case { const char* name; std::string text; int w, h; } cases[] = {
      {"empty text is one empty line", "", 0, 16},
      {"letter, line feed, letter", "A\nB", 16, 32},
      {"half-width and hiragana take one cell each", "Aあ", 32, 16},
      {"trailing line feed adds a line", "AB\n", 32, 32},
      {"widest line counts", "A\nあいう\nBC", 48, 48},
      {"half-width katakana is one byte", "\xB1\xB2", 32, 16},
      {"lead byte before a line feed is one character", "\x82\nA", 16, 32},
      {"lead byte at the end is one character", "A\x82", 32, 16},
      {"full-width space counts", "　　", 32, 16},
      {"a line longer than 511 bytes", longLine, 700 * 16, 16},
  };
  for (const Case& c : cases) {
    SIZE s = {-1, -1};
    f.MeasureFixed(&s, c.text.c_str());
    EXPECT_EQ(s.cx, c.w) << c.name;
    EXPECT_EQ(s.cy, c.h) << c.name;
  }
}

TEST(FontShift, BracketsMoveAQuarterCellOnlyForTheProportionalFace) {
  struct Case { const char* face; int centre; const char* ch; int bytes; int shift; } cases[] = {
      {"ＭＳ Ｐゴシック", 0, "（", 2, 4}, {"ＭＳ Ｐゴシック", 0, "）", 2, 4},
      {"ＭＳ Ｐゴシック", 0, "｛", 2, 4}, {"ＭＳ Ｐゴシック", 0, "｝", 2, 4},
      {"ＭＳ Ｐゴシック", 0, "(", 1, 4},   {"ＭＳ Ｐゴシック", 0, "}", 1, 4},
      {"ＭＳ Ｐゴシック", 0, "「", 2, 0}, {"ＭＳ Ｐゴシック", 0, "A", 1, 0},
      {"ＭＳ Ｐゴシック", 1, "（", 2, 0}, {"ＭＳ ゴシック", 0, "（", 2, 0},
      {"ＭＳ ゴシック", 0, "(", 1, 0},
  };
  for (const Case& c : cases) {
    Font f;
    f.m_lpszFaceName = c.face;
    f.m_bCenter = c.centre;
    f.m_nCellWidth = 18;
    EXPECT_EQ(f.BracketShift(c.ch, c.bytes), c.shift) << c.face << " " << c.ch;
  }
}

TEST(FontShadow, OffsetIsASixteenthOfTheLineAtLeastOne) {
  struct Case { int line, offset; } cases[] = {{16, 1}, {32, 2}, {8, 1}, {0, 1}, {48, 3}};
  for (const Case& c : cases) {
    Font f;
    f.m_nLineHeight = c.line;
    EXPECT_EQ(f.ShadowOffset(), c.offset) << c.line;
  }
}

TEST(FontPreload, TwoHundredFiftyEightDoubleByteCharacters) {
  int n = 0;
  const char* p = kFastFontPreload;
  for (; *p; p += 2, ++n) ASSERT_TRUE(IsDbcsPair(p)) << "character " << n;
  EXPECT_EQ(n, 258);
  EXPECT_EQ(std::string(kFastFontPreload, 4), "０１");
  EXPECT_EQ(std::string(p - 2), "：");
}

TEST_P(TextTest, FixedPitchGlyphsLandInTheirCells) {
  const int types[] = {DTMEMORYTYPE_VIDEO_RT, DTMEMORYTYPE_SYSTEM};  // in place, through Work
  for (int type : types) {
    if (!UseD3D() && type != DTMEMORYTYPE_VIDEO_RT) continue;
    ScopedSurface dst;
    Canvas(&dst, 128, 64, type);
    Font* f = Make("ＭＳ ゴシック", 16, 16);
    // Full-width blocks, a full-width space, half-width spaces and a line feed.
    f->Draw(&dst, 16, 16, "■■ ■\n　■");
    EXPECT_EQ(LitCells(Read(&dst), 8, 4, 16), "......../.##.#.../..#...../......../")
        << "memory type " << type;
    // A half-width letter followed by a hiragana: two cells.
    DDFillRectRGB(&dst, 0, 0, 128, 64, Colour(kBlue));
    f->Draw(&dst, 0, 0, "Aあ");
    const Pixels px = Read(&dst);
    EXPECT_GT(px.Lit(0, 0, 16, 16), 5);
    EXPECT_GT(px.Lit(16, 0, 16, 16), 5);
    EXPECT_EQ(px.Lit(32, 0, 96, 64), 0);
    // An empty text draws nothing.
    DDFillRectRGB(&dst, 0, 0, 128, 64, Colour(kBlue));
    f->Draw(&dst, 0, 0, "");
    EXPECT_EQ(Read(&dst).Lit(0, 0, 128, 64), 0);
  }
}

TEST_P(TextTest, ProportionalLinesAdvanceByTheLineHeight) {
  ScopedSurface dst;
  Canvas(&dst, 200, 80);
  Font* f = Make("ＭＳ Ｐゴシック", 0, 24);
  f->Draw(&dst, 10, 4, "■■■\n■");
  const Pixels px = Read(&dst);
  EXPECT_GT(px.Lit(10, 4, 60, 20), 100);
  EXPECT_GT(px.Lit(10, 28, 16, 20), 50);
  EXPECT_EQ(px.Lit(30, 28, 100, 20), 0);  // second line holds one block
  SIZE s;
  f->MeasureGdi(&s, nullptr, "■■■\n■");
  EXPECT_EQ(s.cy, 48);
  EXPECT_GE(s.cx, 36);
  EXPECT_LE(s.cx, 60);
}

TEST_P(TextTest, BracketShiftMovesTheDrawnGlyph) {
  ScopedSurface dst;
  Canvas(&dst, 64, 32);
  Font* f = Make("ＭＳ Ｐゴシック", 16, 16);
  f->Draw(&dst, 0, 0, "（");
  const int shifted = Read(&dst).Leftmost(0, 0, 32, 16);
  static const char kOther[] = "other face";  // the same font object, only the name differs
  f->m_lpszFaceName = kOther;
  DDFillRectRGB(&dst, 0, 0, 64, 32, Colour(kBlue));
  f->Draw(&dst, 0, 0, "（");
  const int plain = Read(&dst).Leftmost(0, 0, 32, 16);
  ASSERT_GE(plain, 0);
  EXPECT_EQ(shifted - plain, 4);

  // From the glyph sheet the bracket is a plain copy of its cell, not shifted.
  Font* fast = Make("ＭＳ Ｐゴシック", 16, 16, 1);
  ASSERT_NE(fast->m_lpFastFont_Full, nullptr);
  const FastGlyph* g = nullptr;
  for (const FastGlyph& e : fast->m_lpFastFont_Full->m_GlyphList)
    if (std::string(e.szChar) == "（") g = &e;
  ASSERT_NE(g, nullptr);
  ScopedSurface expected;
  Canvas(&expected, 64, 32);
  DDFillRectRGB(&dst, 0, 0, 64, 32, Colour(kBlue));
  fast->Draw(&dst, 0, 0, "（");
  DDBltFast(&expected, 0, 0, 16, 16, &fast->m_lpFastFont_Full->m_SD, g->x, g->y, 1);
  EXPECT_EQ(Read(&dst).p, Read(&expected).p);
}

TEST_P(TextTest, IconLettersAreDrawnFromTheIconSheet) {
  ScopedSurface icons, dst;
  ASSERT_TRUE(DDCreateSurface(&icons, 16 * 26, 16, 1, 0, 0, 0, 0));
  DDFillRectRGB(&icons, 0, 0, 16, 16, Colour(kRed));
  DDFillRectRGB(&icons, 16, 0, 16, 16, Colour(kGreen));
  DDFillRectRGB(&icons, 32, 0, 16 * 24, 16, Colour(kYellow));
  Canvas(&dst, 128, 32);
  Font* f = Make("ＭＳ ゴシック", 16, 16, 0, 16, nullptr, 0, &icons);
  EXPECT_EQ(f->m_bIcon, 1);
  f->Draw(&dst, 8, 4, "a b\nA");
  Pixels px = Read(&dst);
  EXPECT_EQ(px.Count(8, 4, 16, 16, kRed), 256);
  EXPECT_EQ(px.Count(24, 4, 16, 16, kBlue), 256);  // the space draws nothing
  EXPECT_EQ(px.Count(40, 4, 16, 16, kGreen), 256);
  EXPECT_EQ(px.Count(8, 20, 16, 12, kRed) + px.Count(8, 20, 16, 12, kGreen), 0);
  EXPECT_GT(px.Lit(8, 20, 16, 12), 5);  // capital letters stay letters
  // Cleared, the letters are letters again.
  f->m_bIcon = 0;
  DDFillRectRGB(&dst, 0, 0, 128, 32, Colour(kBlue));
  f->Draw(&dst, 8, 4, "a");
  px = Read(&dst);
  EXPECT_EQ(px.Count(8, 4, 16, 16, kRed), 0);
  EXPECT_GT(px.Lit(8, 4, 16, 16), 5);
}

TEST_P(TextTest, FastModeDrawsFromTheGlyphSheets) {
  Font* f = Make("ＭＳ ゴシック", 16, 16, 1);
  ASSERT_NE(f->m_lpFastFont_Half, nullptr);
  ASSERT_NE(f->m_lpFastFont_Full, nullptr);
  FastFont* full = f->m_lpFastFont_Full;
  EXPECT_EQ(full->m_nCols, 32);
  EXPECT_EQ(full->m_nMax, 32 * (UseD3D() ? 32 : 30));  // the sheet's rows
  EXPECT_EQ(full->m_nCount, 258);
  EXPECT_EQ(f->m_lpFastFont_Half->m_nCols, 16);

  // The half-width katakana 0xB1 sits in column 1 of row 11 of the half-width sheet, and
  // drawing it is a colour-keyed copy of that cell.
  const Pixels half = Read(&f->m_lpFastFont_Half->m_SD);
  EXPECT_GT(half.Lit(16, 176, 16, 16), 5);
  EXPECT_EQ(half.Lit(0, 32, 16, 16), 0);  // the cell of the space, 0x20, stays empty
  ScopedSurface dst, expected;
  Canvas(&dst, 64, 32);
  Canvas(&expected, 64, 32);
  f->Draw(&dst, 16, 8, "\xB1");
  DDBltFast(&expected, 16, 8, 16, 16, &f->m_lpFastFont_Half->m_SD, 16, 176, 1);
  const Pixels got = Read(&dst);
  EXPECT_EQ(got.p, Read(&expected).p);
  EXPECT_LT(got.Count(16, 8, 16, 16, kBlue), 256);  // something was drawn

  // A character outside the preload list takes the next free cell at its first use.
  const int cols = full->m_nCols;
  f->Draw(&dst, 0, 0, "漢");
  ASSERT_EQ(full->m_nCount, 259);
  const FastGlyph& g = full->m_GlyphList.back();
  EXPECT_EQ(std::string(g.szChar), "漢");
  EXPECT_EQ(g.x, (258 % cols) * 16);
  EXPECT_EQ(g.y, (258 / cols) * 16);
  EXPECT_GT(Read(&full->m_SD).Lit(g.x, g.y, 16, 16), 20);
  f->Draw(&dst, 0, 0, "漢");
  EXPECT_EQ(full->m_nCount, 259);  // found the second time
}

TEST_P(TextTest, AFullSheetDrawsNewCharactersTheSlowWayEveryTime) {
  // Cells this large leave room for fewer glyphs than the preload list holds.
  Font* f = Make("ＭＳ ゴシック", 240, 240, 1, 200);
  FastFont* full = f->m_lpFastFont_Full;
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->m_nCount, full->m_nMax);
  EXPECT_EQ(full->AddGlyph("漢"), 0);
  ScopedSurface dst;
  Canvas(&dst, 480, 240);
  for (int i = 0; i < 2; ++i) {
    DDFillRectRGB(&dst, 0, 0, 480, 240, Colour(kBlue));
    f->Draw(&dst, 240, 0, "■");
    EXPECT_GT(Read(&dst).Lit(240, 0, 240, 240), 1000) << "draw " << i;
    EXPECT_EQ(full->m_nCount, full->m_nMax);
  }
}

TEST_P(TextTest, FastModeWithoutLineHeightMakesNoSheetsAndDrawsSlowly) {
  std::remove("trace_text.txt");
  TraceLogInit(1, "trace_text.txt");
  Font* f = Make("ＭＳ ゴシック", 16, 0, 1);
  TraceLogInit(0, "trace_text.txt");
  EXPECT_EQ(f->m_lpFastFont_Half, nullptr);
  EXPECT_EQ(f->m_lpFastFont_Full, nullptr);
  const auto trace = ReadTextLines("trace_text.txt");
  ASSERT_EQ(trace.size(), 1u) << trace[0] << " / " << trace.back();
  EXPECT_EQ(trace[0], "※フォントクラスで文字間が未設定！");
  f->m_nLineHeight = 16;  // the sheets stay absent; drawing takes the slow way
  ScopedSurface dst;
  Canvas(&dst, 64, 32);
  f->Draw(&dst, 0, 0, "■");
  EXPECT_GT(Read(&dst).Lit(0, 0, 16, 16), 20);
}

TEST_P(TextTest, WindowTextIsSizedToTheTextWithTheFrameOutside) {
  ScopedSurface window, dst;
  ASSERT_TRUE(DDCreateSurface(&window, 640, 100, 1, 0, 0, 0, 0));
  DDFillRectRGB(&window, 0, 0, 640, 100, Colour(kYellow));
  Canvas(&dst, 320, 80);
  Font* f = Make("ＭＳ ゴシック", 10, 20, 0, 10, &window, 2);
  f->DrawWindowText(&dst, 20, 30, 0, 0, "■■■■■■■■■■", 8);  // 10 cells: 100 pixels
  const Pixels px = Read(&dst);
  const uint32_t frame = kRed;
  EXPECT_EQ(px.At(20, 30), kYellow);
  EXPECT_EQ(px.At(127, 49), kYellow);   // window 108 x 20
  EXPECT_EQ(px.At(128, 40), frame);     // frame right of it, 2 pixels
  EXPECT_EQ(px.At(129, 40), frame);
  EXPECT_EQ(px.At(130, 40), kBlue);
  EXPECT_EQ(px.At(18, 28), frame);      // and around the top-left corner
  EXPECT_EQ(px.At(20, 50), frame);
  EXPECT_EQ(px.At(20, 52), kBlue);
  EXPECT_EQ(px.Lit(20, 30, 8, 20), 0);  // the margin holds no text
  EXPECT_GT(px.Lit(28, 30, 100, 20), 100);

  // 10000 centres on the window picture: 640 wide, w 200 gives x 220.
  ScopedSurface wide;
  Canvas(&wide, 640, 60);
  f->DrawWindow(&wide, 10000, 10, 200, 20);
  const Pixels w = Read(&wide);
  EXPECT_EQ(w.At(219, 15), frame);
  EXPECT_EQ(w.At(220, 15), kYellow);
  EXPECT_EQ(w.At(419, 15), kYellow);
  EXPECT_EQ(w.At(420, 15), frame);
  EXPECT_EQ(w.At(422, 15), kBlue);
}

TEST_P(TextTest, FormattedTextsAreBoundedAndMatchPlainDraws) {
  ScopedSurface a, b;
  Canvas(&a, 128, 32);
  Canvas(&b, 128, 32);
  Font* f = Make("ＭＳ ゴシック", 8, 16);
  f->DrawFormat(&a, 0, 0, "%d%s", 42, "■");
  f->Draw(&b, 0, 0, "42■");
  EXPECT_EQ(Read(&a).p, Read(&b).p);
  // Message texts from stage files may be longer than the buffers: cut after 255 (plain) and
  // 511 (window) characters, never overrun. Lines of 19 letters show where the cut falls: a
  // 5,000-character text draws exactly what its first 255 or 511 characters draw.
  std::string huge;
  while (huge.size() < 5000) huge += std::string(19, 'x') + "\n";
  struct Case { bool window; size_t kept; } cases[] = {{false, 255}, {true, 511}};
  for (const Case& c : cases) {
    ScopedSurface formatted, cut, longer;
    for (DDSURFACEDATA* s : {&formatted, &cut, &longer}) Canvas(s, 160, 480);
    if (c.window) {
      f->DrawWindowTextFormat(&formatted, 0, 0, 0, 0, "%s", huge.c_str());
      f->DrawWindowText(&cut, 0, 0, 0, 0, huge.substr(0, c.kept).c_str(), 0);
      f->DrawWindowText(&longer, 0, 0, 0, 0, huge.substr(0, c.kept + 1).c_str(), 0);
    } else {
      f->DrawFormat(&formatted, 0, 0, "%s", huge.c_str());
      f->Draw(&cut, 0, 0, huge.substr(0, c.kept).c_str());
      f->Draw(&longer, 0, 0, huge.substr(0, c.kept + 1).c_str());
    }
    const Pixels px = Read(&formatted);
    EXPECT_GT(px.Lit(0, 0, 160, 480), 0) << c.kept;
    EXPECT_EQ(px.p, Read(&cut).p) << c.kept;
    EXPECT_NE(px.p, Read(&longer).p) << c.kept;
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(TextTest, DigitSheetsHoldTheTenDigitsInCells) {
  FONTDATA data = {};
  std::snprintf(data.szFaceName, sizeof data.szFaceName, "ＭＳ ゴシック");
  data.nCharHeight = 16;
  data.nCellWidth = 16;
  data.nLineHeight = 16;
  data.nColor = 1;
  data.nWindowSD = -1;
  data.nIconSD = -1;
  Font* f = new Font;
  m_fonts.push_back(f);
  const size_t listed = FontList.size();
  EXPECT_EQ(CreateFonts(f, &data, 1), 1);
  ASSERT_EQ(FontList.size(), listed + 1);
  EXPECT_EQ(FontList.back(), f);
  EXPECT_EQ(f->m_lpIconSD, nullptr);
  EXPECT_EQ(f->m_nCellWidth, 16);
  DDBMPDATA bmp = {};
  bmp.bColorKey = 1;
  ScopedSurface sheet, seven;
  EXPECT_EQ(CreateDigitSheets(&sheet, &bmp, 1, f, &data), 1);
  EXPECT_EQ(sheet.sd.nWidth, 160);
  EXPECT_EQ(sheet.sd.nHeight, 16);
  Canvas(&seven, 16, 16);
  DDFillRectRGB(&seven, 0, 0, 16, 16, Colour(kMagenta));
  f->Draw(&seven, 0, 0, "7");
  const Pixels s = Read(&sheet), one = Read(&seven);
  // Digit 7 fills the cell at x = 112, pixel for pixel as the digit drawn alone.
  int same = 0, lit = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      lit += Pixels::IsLit(one.At(x, y));
      same += Pixels::IsLit(s.At(112 + x, y)) == Pixels::IsLit(one.At(x, y));
    }
  EXPECT_GT(lit, 5);
  EXPECT_EQ(same, 256);
  for (int d = 0; d < 10; ++d) EXPECT_GT(s.Lit(d * 16, 0, 16, 16), 0) << d;
}

TEST_P(TextTest, RestoreRebuildsTheSheets) {
  Font* f = Make("ＭＳ ゴシック", 16, 16, 1);
  FastFont* full = f->m_lpFastFont_Full;
  ScopedSurface dst;
  Canvas(&dst, 32, 32);
  f->Draw(&dst, 0, 0, "漢");
  const Pixels before = Read(&full->m_SD);
  DDFillRectRGB(&full->m_SD, 0, 0, full->m_SD.nWidth, full->m_SD.nHeight, Colour(kBlue));
  full->m_SD.bRestored = 1;
  f->Restore();  // Direct3D rebuilds what the restore re-created; DirectDraw rebuilds all
  if (UseD3D()) {
    EXPECT_EQ(full->m_SD.bRestored, 0);
  }
  const Pixels after = Read(&full->m_SD);
  const FastGlyph& g = full->m_GlyphList.back();
  EXPECT_EQ(after.Lit(g.x, g.y, 16, 16), before.Lit(g.x, g.y, 16, 16));
  EXPECT_EQ(after.Count(0, 0, full->m_SD.nWidth, full->m_SD.nHeight, kBlue), 0);
}

// Under Wine the Japanese face names must reach the installed IPA fonts: text in the
// Japanese names draws exactly as text in the IPA names.
TEST_P(TextTest, JapaneseFaceNamesDrawWithTheInstalledJapaneseFonts) {
  if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") == nullptr)
    GTEST_SKIP() << "only meaningful under Wine";
  struct Case { const char* face; const char* installed; } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
  };
  for (const Case& c : cases) {
    ScopedSurface a, b;
    Canvas(&a, 320, 32);
    Canvas(&b, 320, 32);
    Make(c.face, 0, 24, 0, 20)->Draw(&a, 0, 0, "日本語のテキスト表示");
    Make(c.installed, 0, 24, 0, 20)->Draw(&b, 0, 0, "日本語のテキスト表示");
    const Pixels pa = Read(&a), pb = Read(&b);
    EXPECT_GT(pa.Lit(0, 0, 320, 32), 200) << c.face;
    EXPECT_EQ(pa.p, pb.p) << c.face;
  }
}

// Draws Japanese text on the screen; with ML_HOLD_SCREEN=<seconds> it stays shown so that a
// screenshot can be taken.
TEST_P(TextTest, JapaneseTextOnTheScreen) {
  Clear(kBlue);
  Font* p = Make("ＭＳ Ｐゴシック", 0, 32, 0, 24);
  Font* fixed = Make("ＭＳ ゴシック", 20, 28, 1, 20);
  p->Draw(&BackBuffer, 20, 20, UseD3D() ? "Direct3D：日本語の文字を表示します。" :
                                          "DirectDraw：日本語の文字を表示します。");
  fixed->Draw(&BackBuffer, 20, 60, "固定幅：ゲームスタート　ｱｲｳ 123\n（かっこ）漢字テスト");
  const Pixels px = Read(&BackBuffer);
  EXPECT_GT(px.Lit(20, 20, 600, 30), 300);
  EXPECT_LT(px.Count(20, 60, 600, 56, kBlue), 600 * 56 - 300);  // sheet glyphs are blended
  DDPresent(60, 0, nullptr);
  if (!UseD3D()) DDBlt(&PrimarySD, 0, 0, 640, 480, &BackBuffer, 0, 0, 640, 480, 0);
  if (const char* hold = std::getenv("ML_HOLD_SCREEN")) Sleep(DWORD(std::atoi(hold)) * 1000);
}

INSTANTIATE_TEST_SUITE_P(Backends, TextTest, testing::Bool(), BackendName);
