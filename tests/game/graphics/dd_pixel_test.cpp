// Pixel arithmetic of the graphics layer: formats, colour keys, clipping and mirroring.
#include "game/graphics/dd_pixel.h"

#include <gtest/gtest.h>

#include <set>

// Checks the layer's pixel and rectangle arithmetic by calling free functions directly, with no
// fixture, window or device. Most tests walk a table of named cases, so a failure prints the case
// that broke, and EXPECT lets the remaining cases run. The formats and packing come first, because
// the colour key and bitmap conversion tests build on the same truncating arithmetic. Mirroring
// appears as single coordinates, as negative source extents and as copied cells, and these have to
// agree with each other. Functions that take pointers rewrite their arguments in place, so those
// loops work on copies of the case.
TEST(DDPixel, FormatTablesFromScreenMasks) {
  struct Case {
    const char* name;
    int bits;
    uint32_t r, g, b;
    // Initialisers give the shifts of red, green, blue and alpha, then the masks in the same
    // order. Masks are stored shifted down to bit 0: 0xF800 becomes shift 11 and mask 31.
    PixelFormat expect;
  } cases[] = {
      {"R5G6B5", 16, 0xF800, 0x07E0, 0x001F, {11, 5, 0, 24, 31, 63, 31, 255}},
      {"X1R5G5B5", 16, 0x7C00, 0x03E0, 0x001F, {10, 5, 0, 24, 31, 31, 31, 255}},
      {"X8R8G8B8", 32, 0xFF0000, 0xFF00, 0xFF, {16, 8, 0, 24, 255, 255, 255, 255}},
      {"B8G8R8", 24, 0xFF, 0xFF00, 0xFF0000, {0, 8, 16, 24, 255, 255, 255, 255}},
      // A zero mask keeps its entry and shifts by the whole pixel.
      {"no blue", 16, 0xF800, 0x07E0, 0, {11, 5, 16, 24, 31, 63, 255, 255}},
  };
  for (const Case& c : cases) {
    // Alpha is not the screen's: the entries a format had stay.
    PixelFormat f = kPixelFormatA8R8G8B8;
    // Starting from A8R8G8B8 makes kept entries visible: in "no blue" the blue mask stays 255 from
    // the starting format, while its shift becomes 16, the pixel's bit count.
    SetFormatFromMasks(&f, c.bits, c.r, c.g, c.b);
    EXPECT_EQ(c.expect.nShiftA, f.nShiftA) << c.name;
    EXPECT_EQ(c.expect.dwMaskA, f.dwMaskA) << c.name;
    EXPECT_EQ(c.expect.nShiftR, f.nShiftR) << c.name;
    EXPECT_EQ(c.expect.nShiftG, f.nShiftG) << c.name;
    EXPECT_EQ(c.expect.nShiftB, f.nShiftB) << c.name;
    EXPECT_EQ(c.expect.dwMaskR, f.dwMaskR) << c.name;
    EXPECT_EQ(c.expect.dwMaskG, f.dwMaskG) << c.name;
    EXPECT_EQ(c.expect.dwMaskB, f.dwMaskB) << c.name;
  }
}

// The two packers take different units. PackMasked expects values already in field range and cuts
// off higher bits, while PackScaled expects 0 to 255. Mixing them up gives wrong colours without
// any error.
TEST(DDPixel, PackingMasksFieldValuesAndScalesByteValues) {
  // Field values are masked, not scaled: 255 & 31 = 31, 40 & 31 = 8.
  EXPECT_EQ(0x7C1Fu, PackMasked(kPixelFormatA1R5G5B5, 31, 0, 31));
  EXPECT_EQ((8u << 10), PackMasked(kPixelFormatA1R5G5B5, 40, 0, 0));
  // Byte values are scaled by mask / 255, truncated.
  EXPECT_EQ(0xF81Fu, PackScaled(kPixelFormatR5G6B5, 255, 0, 255));
  // 128 * 31 / 255 is 15.6 and 128 * 63 / 255 is 31.6; truncation gives 15 and 31, where rounding
  // would give 16 and 32.
  EXPECT_EQ((15u << 11) | (31u << 5) | 15u, PackScaled(kPixelFormatR5G6B5, 128, 128, 128));
  EXPECT_EQ(0x00123456u, PackScaled(kPixelFormatA8R8G8B8, 0x12, 0x34, 0x56));
  // A fill colour keeps its alpha at 16 bits: opaque and transparent red.
  EXPECT_EQ(0xFC00u, PackScaledArgb(kPixelFormatA1R5G5B5, 0xFFFF0000));
  // Alpha 0 clears only bit 15. The red field is still packed, so a transparent fill is not simply
  // zero.
  EXPECT_EQ(0x7C00u, PackScaledArgb(kPixelFormatA1R5G5B5, 0x00FF0000));
  EXPECT_EQ(255u, ExpandField(31, 31));
  // Expansion truncates as well: 16 * 255 / 31 is 131.6, giving 131. Palette lookups that compare
  // expanded fields exactly depend on this value.
  EXPECT_EQ(131u, ExpandField(16, 31));
  // A zero mask means the format lacks the field, and the result is 0 instead of a division by
  // zero.
  EXPECT_EQ(0u, ExpandField(5, 0));
}

// Truncation can pack a different colour to the same 16 bits as the key. Only the exact 24-bit key
// colour may yield the transparent value; another colour that lands there is moved by one blue
// step.
TEST(DDPixel, SixteenBitConversionNeverMakesAnOpaqueColourTransparent) {
  const PixelFormat& f = kPixelFormatR5G6B5;
  const uint32_t trans = PackScaled(f, 255, 0, 255);  // magenta on the screen: 0xF81F
  struct Case {
    const char* name;
    uint8_t r, g, b;
    uint32_t expect;
  } cases[] = {
      {"exact key colour", 255, 0, 255, trans},
      {"near magenta with blue at maximum moves down", 255, 3, 255, trans - 1},
      {"ordinary colour", 0, 255, 0, 0x07E0},
  };
  for (const Case& c : cases) {
    // For (255, 3, 255) green gives 3 * 63 / 255 = 0, so the pixel packs to 0xF81F like the key.
    // Blue is already 31 and adding 1 would carry into green, so it goes down to 0xF81E.
    EXPECT_EQ(c.expect, ConvertTo16Keyed(f, c.r, c.g, c.b, 255, 0, 255, trans)) << c.name;
  }
  // Blue below its maximum moves up instead.
  const uint32_t dark = PackScaled(f, 0, 0, 16);
  // Blue 16 packs to 1, which is passed as the transparent value. The key (1, 2, 3) differs from
  // the source, so the pixel counts as opaque and becomes 2.
  EXPECT_EQ(dark + 1, ConvertTo16Keyed(f, 0, 0, 16, 1, 2, 3, dark));
  // Every opaque source colour keeps away from the transparent value.
  for (int r = 0; r < 256; r += 3) {
    for (int b = 0; b < 256; b += 3) {
      // The step of 3 does reach 255, so the sweep meets the key colour itself, the one input that
      // has to give the transparent value.
      if (r == 255 && b == 255) continue;
      ASSERT_NE(trans, ConvertTo16Keyed(f, r, 0, b, 255, 0, 255, trans)) << r << "," << b;
    }
  }
}

TEST(DDPixel, SurfacePixelsGoToTheFullScreenBackBufferWithGreenDoubled) {
  const uint32_t argb1555 = (1u << 15) | (31u << 10) | (16u << 5) | 7u;
  // Red and blue keep their 5-bit values and only red's position changes. Green gains a bit, so 16
  // of 31 becomes 32 of 63, and the alpha bit is dropped.
  EXPECT_EQ((31u << 11) | (32u << 5) | 7u,
            ConvertSurfaceToBackBuffer(kPixelFormatA1R5G5B5, kPixelFormatR5G6B5, argb1555));
  EXPECT_TRUE(IsTransparent16(0x5FFF));  // neither bit 15 nor bit 13
  // Either bit alone makes a 16-bit pixel opaque: 0x2000 is bit 13 and 0x8000 is bit 15. At 32
  // bits the whole alpha byte decides, so an alpha of 1 is already opaque.
  EXPECT_FALSE(IsTransparent16(0x2000));
  EXPECT_FALSE(IsTransparent16(0x8000));
  EXPECT_TRUE(IsTransparent32(0x00FFFFFF));
  EXPECT_FALSE(IsTransparent32(0x01000000));
}

TEST(DDPixel, TextureSizesRoundToPowersOfTwoAndSquares) {
  struct Case {
    int w, h;
    bool pow2, square;
    int ew, eh;
  } cases[] = {
      {640, 480, false, false, 640, 480}, {640, 480, true, false, 1024, 512},
      {640, 480, true, true, 1024, 1024}, {256, 64, false, true, 256, 256},
      {0, 33, true, false, 0, 64},        {32, 32, true, true, 32, 32},
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    // Rounding to powers of two comes before squaring: 640 x 480 becomes 1024 x 512, then both
    // sides take the larger, 1024. A size of 0 stays 0, and a size that is already a power of two
    // is unchanged.
    AdjustTextureSize(&w, &h, c.pow2, c.square);
    EXPECT_EQ(c.ew, w) << c.w << "x" << c.h;
    EXPECT_EQ(c.eh, h) << c.w << "x" << c.h;
  }
}

TEST(DDPixel, MirrorCoordinatesStayInTheirCell) {
  EXPECT_EQ(31, MirrorCoord(0, 32));
  // Column 40 is offset 8 in the cell starting at 32, so it maps to 32 + (31 - 8) = 55.
  EXPECT_EQ(32 + 23, MirrorCoord(40, 32));
  EXPECT_EQ(0, MirrorCoord(0, 1));
  std::set<int> seen;
  for (int c = 0; c < 96; ++c) seen.insert(MirrorCoord(c, 32));
  EXPECT_EQ(96u, seen.size());  // a permutation of the cells' columns
}

// Filled by position, so the field order matters: the destination and source going in, the return
// value, then the same eight values expected afterwards.
struct ClipCase {
  const char* name;
  bool d3d;
  int x, y, w, h, sx, sy, sw, sh;
  // 1 when something is left to draw, 0 when the blit is to be skipped; the expected rectangles
  // are then mere filler.
  int result;
  int ex, ey, ew, eh, esx, esy, esw, esh;
};

// Unscaled blits cut both rectangles by the same amount: x = -10 with width 32 becomes x = 0,
// width 22 and source x 10. Scaled ones convert through the ratio: with 64 pixels drawn from 32,
// cutting 20 on the left moves the source by 10 and leaves widths 44 and 22. Negative source
// extents run leftwards or upwards from sx, sy and keep their sign.
TEST(DDPixel, ClippingKeepsTheVisiblePartOfEveryBlit) {
  // Destination 640 x 480, source 64 x 64.
  const ClipCase cases[] = {
      {"inside", false, 10, 20, 32, 32, 0, 0, 32, 32, 1, 10, 20, 32, 32, 0, 0, 32, 32},
      {"left of the screen", true, -10, 0, 32, 32, 0, 0, 32, 32, 1, 0, 0, 22, 32, 10, 0, 22, 32},
      {"above the screen", false, 0, -5, 32, 32, 32, 0, 32, 32, 1, 0, 0, 32, 27, 32, 5, 32, 27},
      {"past the right edge", false, 630, 0, 32, 32, 0, 0, 32, 32, 1, 630, 0, 10, 32, 0, 0, 10, 32},
      {"past the bottom edge", true, 0, 470, 32, 32, 0, 0, 32, 32, 1, 0, 470, 32, 10, 0, 0, 32, 10},
      {"wider than the screen from the left", false, -10, 0, 700, 10, 0, 0, 700, 10, 1,
       0, 0, 54, 10, 10, 0, 54, 10},
      {"source past its edge", false, 0, 0, 32, 32, 48, 0, 32, 32, 1, 0, 0, 16, 32, 48, 0, 16, 32},
      {"entirely off screen", false, 700, 0, 32, 32, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"empty", true, 0, 0, 0, 32, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"zero source height", true, 0, 0, 32, 32, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      // Scaled: clipped against the source; the destination shrinks by the kept fraction.
      {"stretch inside", true, 0, 0, 64, 64, 0, 0, 32, 32, 1, 0, 0, 64, 64, 0, 0, 32, 32},
      {"stretch past the source", true, 0, 0, 64, 64, 48, 0, 32, 32, 1,
       0, 0, 32, 64, 48, 0, 16, 32},
      {"Direct3D leaves a scaled destination to the device", true, -20, 0, 64, 64, 0, 0, 32, 32, 1,
       -20, 0, 64, 64, 0, 0, 32, 32},
      {"DirectDraw clips a scaled destination", false, -20, 0, 64, 64, 0, 0, 32, 32, 1,
       0, 0, 44, 64, 10, 0, 22, 32},
      {"DirectDraw scaled past the right edge", false, 600, 0, 64, 64, 0, 0, 32, 32, 1,
       600, 0, 40, 64, 0, 0, 20, 32},
      {"mirrored keeps its negative extent", true, 0, 0, 16, 16, 16, 16, -16, -16, 1,
       0, 0, 16, 16, 16, 16, -16, -16},
      {"mirrored past the source start", true, 0, 0, 32, 32, 16, 0, -32, 32, 1,
       0, 0, 16, 32, 16, 0, -16, 32},
  };
  for (const ClipCase& c : cases) {
    int x = c.x, y = c.y, w = c.w, h = c.h, sx = c.sx, sy = c.sy, sw = c.sw, sh = c.sh;
    int r = ClipBltRect(640, 480, 64, 64, c.d3d, &x, &y, &w, &h, &sx, &sy, &sw, &sh);
    EXPECT_EQ(c.result, r) << c.name;
    // Coordinates after a rejected blit are not part of the contract, so they are not compared.
    if (r == 0 || c.result == 0) continue;
    EXPECT_EQ(c.ex, x) << c.name;
    EXPECT_EQ(c.ey, y) << c.name;
    EXPECT_EQ(c.ew, w) << c.name;
    EXPECT_EQ(c.eh, h) << c.name;
    EXPECT_EQ(c.esx, sx) << c.name;
    EXPECT_EQ(c.esy, sy) << c.name;
    EXPECT_EQ(c.esw, sw) << c.name;
    EXPECT_EQ(c.esh, sh) << c.name;
  }
}

// The flipped start is the edge one past the first pixel read. For x = 40, width 8 in the cell
// from 32, it is 32 + (32 - 8) = 56 with width -8, so column 55 is read first, as MirrorCoord(40,
// 32) gives. A mirror size of 0 leaves its axis alone.
TEST(DDPixel, AliasSourcesFlipInsideTheirMirrorCell) {
  struct Case {
    const char* name;
    int mw, mh, sx, sy, sw, sh;
    int esx, esy, esw, esh;
  } cases[] = {
      {"whole cell", 32, 0, 32, 0, 32, 32, 64, 0, -32, 32},
      {"part of a cell", 32, 0, 40, 0, 8, 32, 56, 0, -8, 32},
      {"wider than the cell stays", 32, 0, 0, 0, 64, 32, 0, 0, 64, 32},
      {"vertical cell", 0, 16, 0, 16, 8, 16, 0, 32, 8, -16},
      {"no mirroring", 0, 0, 5, 6, 7, 8, 5, 6, 7, 8},
  };
  for (const Case& c : cases) {
    int sx = c.sx, sy = c.sy, sw = c.sw, sh = c.sh;
    ApplyAliasMirror(c.mw, c.mh, &sx, &sy, &sw, &sh);
    EXPECT_EQ(c.esx, sx) << c.name;
    EXPECT_EQ(c.esy, sy) << c.name;
    EXPECT_EQ(c.esw, sw) << c.name;
    EXPECT_EQ(c.esh, sh) << c.name;
  }
}

// The offset is position * source extent / destination extent, counted from the source start.
// ASSERT stops the test before a k left by a failed call is compared.
TEST(DDPixel, ScaledProcessorBlitsReadTheNearestSourcePixel) {
  int k = -1;
  // Doubling: each source column twice.
  for (int j = 0; j < 64; ++j) {
    ASSERT_TRUE(ScaledSourceOffset(j, 64, 32, &k));
    EXPECT_EQ(j / 2, k);
  }
  // Mirrored: sh = -16 reads rows 15 down to 0 from sy = 16.
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(ScaledSourceOffset(i, 16, -16, &k));
    // k is negative here, running from -1 to -16, because sy = 16 is the edge above which the
    // first row lies.
    EXPECT_EQ(16 + k, 15 - i);
  }
  // Halving: every other column.
  ASSERT_TRUE(ScaledSourceOffset(3, 16, 32, &k));
  EXPECT_EQ(6, k);
}

// ASCII uses the low four bits as column and the high four as row. The katakana from 0xA6 to 0xDD
// move to rows 0, 1, 8 and 9, where ASCII has no printable characters: 0xA6 goes to row 0 and 0xC0
// to row 8. 0xDE keeps its natural row 13.
TEST(DDPixel, BitmapTextCellsPlaceKatakanaBesideAscii) {
  struct Case {
    unsigned char c;
    int col, row;
  } cases[] = {{'A', 1, 4}, {'0', 0, 3}, {' ', 0, 2}, {0xA6, 6, 0}, {0xBF, 15, 1},
               {0xC0, 0, 8}, {0xDD, 13, 9}, {0xDE, 14, 13}};
  for (const Case& c : cases) {
    int col, row;
    BitmapTextCell(c.c, &col, &row);
    // Printed as a number, since an unsigned char would go to the stream as a raw character.
    EXPECT_EQ(c.col, col) << int(c.c);
    EXPECT_EQ(c.row, row) << int(c.c);
  }
}

TEST(DDPixel, DdiVersionTextsParseTheirLeadingDigits) {
  struct Case {
    const char* text;
    int expect;
  } cases[] = {{"9.1", 9}, {"11", 11}, {"7", 7}, {"D3D9", 99999}, {"", 99999}, {"0.5", 99999},
               {"123456789", 99999}};
  // 99999 stands for no usable version: text without leading digits, a version of 0 and a number
  // that is too long all give it.
  for (const Case& c : cases) EXPECT_EQ(c.expect, ParseDdiVersion(c.text)) << c.text;
}

TEST(DDPixel, IndexedBitmapsCopyBottomUpRowsIntoMirroredCells) {
  // 4 x 2 picture stored bottom-up with a 4-byte stride: top row 1 2 3 4, bottom 5 6 7 8.
  const uint8_t bits[8] = {5, 6, 7, 8, 1, 2, 3, 4};
  // The fields are the bits, the stride in bytes, the bottom-up flag, the width and the height.
  const BitmapRows rows = {bits, 4, true, 4, 2};
  struct Case {
    const char* name;
    int mw, mh;
    uint8_t expect[2][6];
  } cases[] = {
      {"plain", 0, 0, {{1, 2, 3, 4, 0, 0}, {5, 6, 7, 8, 0, 0}}},
      {"cells of 2 flipped across", 2, 0, {{2, 1, 4, 3, 0, 0}, {6, 5, 8, 7, 0, 0}}},
      {"one cell of 4 flipped", 4, 0, {{4, 3, 2, 1, 0, 0}, {8, 7, 6, 5, 0, 0}}},
      {"flipped up and down", 0, 2, {{5, 6, 7, 8, 0, 0}, {1, 2, 3, 4, 0, 0}}},
      // A last cell that does not fit whole keeps only the pixels landing inside.
      {"cells of 3", 3, 0, {{3, 2, 1, 0, 0, 0}, {7, 6, 5, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    uint8_t dst[2][6] = {};
    // The destination is two columns wider than the picture, so a mix-up of stride and width would
    // show. With cells of 3, column 3 mirrors to column 5; the destination has room there, but it
    // lies beyond the picture's width of 4 and is dropped.
    CopyIndexedBitmap(rows, &dst[0][0], 6, c.mw, c.mh);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(c.expect[y][x], dst[y][x]) << c.name << " " << x << "," << y;
      }
    }
  }
}

TEST(DDPixel, TrueColourBitmapsConvertToSixteenBitsWithTheirKey) {
  // 3 x 1 top-down 24-bit picture: magenta (the key), white, near magenta.
  const uint8_t bits[9] = {255, 0, 255, 255, 255, 255, 255, 3, 255};
  // A 24-bit row of 9 bytes is padded to a stride of 12. With a single row the padding is never
  // reached, so the array can end at 9.
  const BitmapRows rows = {bits, 12, false, 3, 1};
  const PixelFormat& f = kPixelFormatR5G6B5;
  const uint32_t trans = 0xF81F;
  uint16_t out[4] = {};
  ConvertBitmapTo16(rows, 3, 3, 1, reinterpret_cast<uint8_t*>(out), 8, 0, 0, f, 255, 0, 255,
                    trans);
  EXPECT_EQ(trans, out[0]);
  EXPECT_EQ(0xFFFF, out[1]);
  EXPECT_EQ(trans - 1, out[2]);  // opaque, one step away from the key
  // The fourth texel lies outside the 3-pixel picture and has to stay untouched.
  EXPECT_EQ(0, out[3]);
  uint16_t mirrored[4] = {};
  ConvertBitmapTo16(rows, 3, 3, 1, reinterpret_cast<uint8_t*>(mirrored), 8, 3, 0, f, 255, 0,
                    255, trans);
  // A mirror cell of 3 sends source column 2 to column 0. The step away from the key happens there
  // too, so mirrored sheets keep near-key pixels opaque.
  EXPECT_EQ(trans - 1, mirrored[0]);
  EXPECT_EQ(trans, mirrored[2]);
}
