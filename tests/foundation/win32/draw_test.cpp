// Drawing on cDib surfaces: masked and opaque copies, fills, pens, lines, grids and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/win32/dib.h"
#include "support/bmp_writer.h"
#include "support/win32/dib_record.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// 0xRRGGBB of a 24- or 32-bit surface pixel, read from its bits.
uint32_t Rgb(const cDib& dib, int x, int y) {
  // The pixels are read from memory, so batched GDI drawing has to be finished first.
  GdiFlush();
  const uint8_t* p = dib.ImagePixels().At(x, y);
  return static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16;
}

cDib Surface(int width, int height, COLORREF colour) {
  cDib dib;
  EXPECT_TRUE(dib.Create(width, height, 24, false));
  dib.Fill(colour);
  // Leaves the DC with its original pen, whatever Fill selected, so that the pen tests start from
  // a known state.
  dib.ReleasePen();
  return dib;
}

// All pixel values of a surface, to compare two drawings.
std::vector<uint32_t> Pixels(const cDib& dib) {
  std::vector<uint32_t> all;
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) all.push_back(Rgb(dib, x, y));
  return all;
}

class DrawTest : public testing::Test {
 protected:
  // The key has to be set before Sprite loads its file, since key pixels are turned black while
  // loading.
  void SetUp() override {
    ResetBitmapColours();
    BmpColour key;
    key.red = 0xFF;
    key.blue = 0xFF;
    SetTrueColourKey(key);
  }
  void TearDown() override { ResetBitmapColours(); }

  // A 4 x 2 sprite: the left half the key colour, the right half 0x336699.
  cDib Sprite(bool withMask) {
    BmpFixture f;
    f.width = 4;
    f.height = 2;
    f.bitCount = 24;
    f.pixel = [](int x, int) { return x < 2 ? 0xFF00FFu : 0x336699u; };
    WriteTestFile("sprite.bmp", MakeBmp(f));
    cDib dib;
    EXPECT_TRUE(dib.LoadBmp(DibRecord("sprite.bmp", 0, withMask, 0, 0, 1, 0, 0)));
    return dib;
  }
};

}  // namespace

TEST_F(DrawTest, BltDrawsThroughTheMaskUnlessToldOrThereIsNone) {
  struct Case {
    const char* name;
    bool mask;
    int ignoreMask;
    uint32_t keyPart;  // what the key half leaves on a background of 0x204060
  } cases[] = {
      {"masked", true, 0, 0x204060},
      {"mask ignored", true, 1, 0x000000},
      {"no mask", false, 0, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cDib sprite = Sprite(c.mask);
    cDib dst = Surface(8, 4, RGB(0x20, 0x40, 0x60));
    // Sprite columns 0 and 1, the key half, land on 2 and 3, the coloured half on 4 and 5. Without
    // the mask the key half comes out black, not in the key colour, since loading has blackened
    // it.
    EXPECT_TRUE(dst.Blt(2, 1, 4, 2, sprite, 0, 0, c.ignoreMask));
    EXPECT_EQ(Rgb(dst, 2, 1), c.keyPart);
    EXPECT_EQ(Rgb(dst, 3, 2), c.keyPart);
    EXPECT_EQ(Rgb(dst, 4, 1), 0x336699u);
    EXPECT_EQ(Rgb(dst, 5, 2), 0x336699u);
    EXPECT_EQ(Rgb(dst, 1, 1), 0x204060u);  // outside the rectangle
    EXPECT_EQ(Rgb(dst, 6, 1), 0x204060u);
  }
}

TEST_F(DrawTest, StretchBltFollowsTheSameMaskRule) {
  for (int ignoreMask : {0, 1}) {
    cDib sprite = Sprite(true);
    cDib dst = Surface(8, 4, RGB(0x20, 0x40, 0x60));
    // Doubling 4 x 2 to 8 x 4 puts the key half on columns 0 to 3 and the coloured half on 4 to 7.
    EXPECT_TRUE(dst.StretchBlt(0, 0, 8, 4, sprite, 0, 0, 4, 2, ignoreMask));
    EXPECT_EQ(Rgb(dst, 0, 0), ignoreMask ? 0u : 0x204060u);
    EXPECT_EQ(Rgb(dst, 3, 3), ignoreMask ? 0u : 0x204060u);
    EXPECT_EQ(Rgb(dst, 4, 0), 0x336699u);
    EXPECT_EQ(Rgb(dst, 7, 3), 0x336699u);
  }
}

TEST_F(DrawTest, FillRowsCoversLeftToRightOfTheFirstRows) {
  cDib dib = Surface(6, 4, kBlack);
  dib.FillRows(1, 3, 4, 2, kWhite);  // top is not used: rows start at 0
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      // The third and fourth arguments are the right edge, itself left out, and the number of
      // rows: columns 1 to 3 of rows 0 and 1.
      const bool inside = y < 2 && x >= 1 && x < 4;
      EXPECT_EQ(Rgb(dib, x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
  }
}

TEST_F(DrawTest, PensAreCreatedReplacedAndReleased) {
  cDib dib = Surface(4, 4, kBlack);
  EXPECT_EQ(dib.ReleasePen(), 0);  // none made
  HGDIOBJ original = GetCurrentObject(dib.DC(), OBJ_PEN);
  // OPAQUE makes the mode change visible: the solid pen leaves it alone, the dotted pen switches
  // to TRANSPARENT so that its gaps do not get filled with the background colour.
  SetBkMode(dib.DC(), OPAQUE);
  ASSERT_TRUE(dib.SetPen(PS_SOLID, 1, kWhite));
  EXPECT_EQ(GetBkMode(dib.DC()), OPAQUE);
  HGDIOBJ first = GetCurrentObject(dib.DC(), OBJ_PEN);
  EXPECT_NE(first, original);
  // The new pen has to be selected before the old one is deleted, as GDI does not delete a pen
  // still selected into a DC.
  ASSERT_TRUE(dib.SetPen(PS_DOT, 1, kWhite));
  EXPECT_EQ(GetBkMode(dib.DC()), TRANSPARENT);
  EXPECT_EQ(GetObjectType(first), 0u);  // the first pen was deleted
  EXPECT_NE(dib.ReleasePen(), 0);
  EXPECT_EQ(GetCurrentObject(dib.DC(), OBJ_PEN), original);
  EXPECT_EQ(dib.ReleasePen(), 0);
}

TEST_F(DrawTest, LinesLeaveOutTheEndPointAndFramesClose) {
  cDib dib = Surface(12, 10, kBlack);
  ASSERT_TRUE(dib.SetPen(PS_SOLID, 1, kWhite));
  dib.Line(2, 1, 8, 1);
  EXPECT_EQ(Rgb(dib, 2, 1), 0xFFFFFFu);
  EXPECT_EQ(Rgb(dib, 7, 1), 0xFFFFFFu);
  EXPECT_EQ(Rgb(dib, 8, 1), 0u);

  // The right column is 2 + 5 = 7 and the bottom row 3 + 4 = 7, both drawn, so the frame covers 6
  // x 5 pixels. A closing line that stops short would miss a corner.
  dib.FrameRect(2, 3, 5, 4);
  for (int x = 2; x <= 7; ++x) {
    EXPECT_EQ(Rgb(dib, x, 3), 0xFFFFFFu) << x;
    EXPECT_EQ(Rgb(dib, x, 7), 0xFFFFFFu) << x;
  }
  for (int y = 3; y <= 7; ++y) {
    EXPECT_EQ(Rgb(dib, 2, y), 0xFFFFFFu) << y;
    EXPECT_EQ(Rgb(dib, 7, y), 0xFFFFFFu) << y;
  }
  EXPECT_EQ(Rgb(dib, 4, 5), 0u);
  EXPECT_EQ(Rgb(dib, 8, 3), 0u);
  EXPECT_EQ(Rgb(dib, 2, 8), 0u);
}

TEST_F(DrawTest, GridDrawsCellLinesAndTheLastPixelLines) {
  cDib dib = Surface(80, 80, kBlack);
  HGDIOBJ original = GetCurrentObject(dib.DC(), OBJ_PEN);
  // Cells of 32 give lines at 0, 32 and 64; the extra line at 63 marks the last pixel inside the
  // 64 wide area, as 64 already lies outside it.
  dib.Grid(0, 0, 64, 64, 32, 32, kWhite);
  EXPECT_EQ(GetCurrentObject(dib.DC(), OBJ_PEN), original);  // the pen is released
  std::vector<int> columns, rows;
  for (int x = 0; x < 80; ++x) {
    if (Rgb(dib, x, 10) == 0xFFFFFFu) columns.push_back(x);
  }
  for (int y = 0; y < 80; ++y) {
    if (Rgb(dib, 10, y) == 0xFFFFFFu) rows.push_back(y);
  }
  EXPECT_EQ(columns, (std::vector<int>{0, 32, 63, 64}));
  EXPECT_EQ(rows, (std::vector<int>{0, 32, 63, 64}));
  EXPECT_EQ(Rgb(dib, 10, 70), 0u);  // lines run from y to y + height only
  EXPECT_EQ(Rgb(dib, 70, 10), 0u);

  cDib none = Surface(40, 40, kBlack);
  // One zero cell size suppresses the lines of both directions, even though the other size is
  // valid.
  none.Grid(0, 0, 32, 32, 0, 16, kWhite);
  none.Grid(0, 0, 32, 32, 16, 0, kWhite);
  EXPECT_EQ(Pixels(none), Pixels(Surface(40, 40, kBlack)));
}

TEST_F(DrawTest, TextDrawsEachLineTwentyPixelsLower) {
  cDib twoLines = Surface(40, 50, kBlack);
  cDib byHand = Surface(40, 50, kBlack);
  cDib oneLine = Surface(40, 50, kBlack);
  for (cDib* dib : {&twoLines, &byHand, &oneLine}) {
    ASSERT_NE(dib->CreateFont("ＭＳ ゴシック", 6, 12), nullptr);
  }
  twoLines.Text(2, 3, "AB\nCD", kWhite, TRANSPARENT);
  byHand.Text(2, 3, "AB", kWhite, TRANSPARENT);
  byHand.Text(2, 23, "CD", kWhite, TRANSPARENT);
  oneLine.Text(2, 3, "AB", kWhite, TRANSPARENT);
  EXPECT_EQ(Pixels(twoLines), Pixels(byHand));
  // These guard the comparison above, which would also hold if the second line fell outside the
  // surface or no text showed at all.
  EXPECT_NE(Pixels(twoLines), Pixels(oneLine));
  EXPECT_NE(Pixels(oneLine), Pixels(Surface(40, 50, kBlack)));
  // The surface's font is selected only while drawing.
  EXPECT_NE(GetCurrentObject(twoLines.DC(), OBJ_FONT), twoLines.Font());
}

TEST_F(DrawTest, TextFFormatsInWhiteAndCutsLongTexts) {
  cDib formatted = Surface(60, 20, kBlack);
  cDib plain = Surface(60, 20, kBlack);
  formatted.TextF(1, 1, "%d-%s", 42, "x");
  plain.Text(1, 1, "42-x", kWhite, TRANSPARENT);
  EXPECT_EQ(Pixels(formatted), Pixels(plain));
  EXPECT_EQ(GetBkMode(formatted.DC()), TRANSPARENT);

  // A text longer than the buffer: only its first 255 bytes are drawn. The 256th byte is
  // where a line feed and a second line would start.
  const std::string longText = std::string(255, ' ') + "\nW";
  cDib cut = Surface(60, 40, kBlack);
  // 255 spaces leave nothing white on the black surface, so one white pixel would betray the W of
  // the second line.
  cut.TextF(0, 0, "%s", longText.c_str());
  EXPECT_EQ(Pixels(cut), Pixels(Surface(60, 40, kBlack)));
  // The same text uncut shows the W in the line starting at row 20, proving the surface is tall
  // enough for it.
  cDib uncut = Surface(60, 40, kBlack);
  uncut.Text(0, 0, longText.c_str(), kWhite, TRANSPARENT);
  EXPECT_NE(Pixels(uncut), Pixels(Surface(60, 40, kBlack)));
}

TEST_F(DrawTest, CreateFontKeepsTheNewestFont) {
  cDib dib = Surface(4, 4, kBlack);
  HFONT first = dib.CreateFont("ＭＳ ゴシック", 8, 16);
  ASSERT_NE(first, nullptr);
  HFONT second = dib.CreateFont("ＭＳ ゴシック", 6, 12);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(dib.Font(), second);
  EXPECT_EQ(GetObjectType(first), 0u);  // the older font was deleted
  // The arguments are width and then height: 6 and 12 arrive as lfWidth and lfHeight. A positive
  // lfHeight asks for a cell height.
  LOGFONTA lf;
  ASSERT_EQ(GetObjectA(second, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, 12);
  EXPECT_EQ(lf.lfWidth, 6);
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_FALSE(lf.lfItalic);
}
