// Loading rules of surfaces: program colours, row copies with scaling, cell mirroring, masks.
#include "foundation/dib_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/bmp_writer.h"

namespace {

// A surface in memory, laid out as a top-down DIB section of the given depth.
struct TestSurface {
  // Owns the storage that pixels.bits points into. Resizing it after construction could leave that
  // pointer dangling, and a copied TestSurface would still draw into the original's buffer.
  std::vector<uint8_t> bits;
  DibPixels pixels;
  TestSurface(int width, int height, int bitCount) {
    pixels.width = width;
    pixels.height = height;
    pixels.bytesPerPixel = bitCount / 8;
    pixels.stride = DibStride(width, bitCount);
    // The stride has to be known here, because it gives the size of a row with its padding. The
    // 0xCD fill makes an unwritten pixel read as 0xCDCDCD, or 205 at 8 bits, and not as a
    // plausible zero.
    bits.assign(static_cast<size_t>(pixels.stride) * height, 0xCD);
    pixels.bits = bits.data();
  }
  // 0xRRGGBB of a true-colour pixel, or the index of an 8-bit one.
  uint32_t Get(int x, int y) const {
    const uint8_t* p = pixels.At(x, y);
    if (pixels.bytesPerPixel == 1) return p[0];
    // The fourth byte of a 32-bit pixel is left out, so a test that cares about it has to read
    // At(x, y)[3] itself.
    return static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16;
  }
  void Put(int x, int y, uint32_t v) {
    uint8_t* p = pixels.At(x, y);
    if (pixels.bytesPerPixel == 1) {
      p[0] = static_cast<uint8_t>(v);
      return;
    }
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    // At 24 bits the next byte lies outside this pixel, so the top byte of v is dropped there.
    if (pixels.bytesPerPixel == 4) p[3] = static_cast<uint8_t>(v >> 24);
  }
};

BmpImage ImageOf(const BmpFixture& f) {
  BmpImage image;
  image.bytes = MakeBmp(f);
  // This is EXPECT and not ASSERT because the ASSERT macros return without a value, which a
  // function returning an image can't do.
  EXPECT_EQ(ParseBmpHeader(image.bytes.data(), image.bytes.size(), &image.info),
            BmpError::kNone);
  return image;
}

// Every pixel tells its place: x in the low byte, y in the next (true colour adds 0x30 << 16).
uint32_t PlaceColour(int x, int y) { return 0x300000u | (y & 0xFF) << 8 | (x & 0xFF); }

BmpColour Colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t reserved = 0) {
  BmpColour c;
  c.red = red;
  c.green = green;
  c.blue = blue;
  c.reserved = reserved;
  return c;
}

}  // namespace

TEST(DibStride, RowsArePaddedToFourBytes) {
  // Width 5 at 24 bits takes 15 bytes and is padded to 16, while width 3 at 32 bits takes 12 and
  // needs no padding.
  struct Case { int width, bits, stride; } cases[] = {
      {1, 8, 4}, {4, 8, 4}, {5, 8, 8}, {1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {3, 32, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(DibStride(c.width, c.bits), c.stride) << c.width;
}

TEST(BmpLoadPlan, DivisorCutsToMultiplesAndDividesCells) {
  // The first row of numbers is the input, the second the expected plan. For "100 wide cut to 96",
  // 100 / 32 leaves 3 whole multiples, so 96 columns are used; divided by 2 they give a surface 48
  // wide, and the cell shrinks from 32 to 16. An image narrower than its multiple has no whole
  // multiple at all and ends with width 0.
  struct Case {
    const char* name;
    int width, height, divisor, wMul, hMul, cellW, cellH;
    int usedW, usedH, surfW, surfH, outCellW, outCellH;
  } cases[] = {
      {"divisor 1 ignores multiples", 100, 50, 1, 32, 32, 32, 0, 100, 50, 100, 50, 32, 0},
      {"divisor below 1 counts as 1", 10, 6, 0, 4, 4, 8, 8, 10, 6, 10, 6, 8, 8},
      {"negative divisor", 10, 6, -3, 4, 4, 0, 0, 10, 6, 10, 6, 0, 0},
      {"64x32 halved", 64, 32, 2, 0, 0, 0, 0, 64, 32, 32, 16, 0, 0},
      {"100 wide cut to 96", 100, 40, 2, 32, 0, 32, 32, 96, 40, 48, 20, 16, 16},
      {"height multiple", 40, 70, 2, 0, 32, 0, 0, 40, 64, 20, 32, 0, 0},
      {"odd size by 3", 10, 11, 3, 0, 0, 7, 0, 10, 11, 3, 3, 2, 0},
      {"narrower than the multiple", 20, 20, 2, 32, 0, 0, 0, 0, 20, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpInfo info;
    info.width = c.width;
    info.height = c.height;
    const BmpLoadPlan p = PlanBmpLoad(info, c.divisor, c.wMul, c.hMul, c.cellW, c.cellH);
    EXPECT_EQ(p.usedWidth, c.usedW);
    EXPECT_EQ(p.usedHeight, c.usedH);
    EXPECT_EQ(p.surfaceWidth, c.surfW);
    EXPECT_EQ(p.surfaceHeight, c.surfH);
    EXPECT_EQ(p.cellWidth, c.outCellW);
    EXPECT_EQ(p.cellHeight, c.outCellH);
    // Divisors of 0 and -3 are among the cases, and code that divides by the planned value relies
    // on it being at least 1.
    EXPECT_GE(p.divisor, 1);
  }
}

TEST(CopyBmpPixels, FullSizeKeepsEveryPixelInPlaceForAnyWidth) {
  // Widths that are and are not multiples of 4 exercise the padding of file and surface rows.
  for (int bits : {8, 24, 32}) {
    for (int width : {1, 3, 4, 5, 7, 8}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width));
      BmpFixture f;
      f.width = width;
      f.height = 3;
      f.bitCount = bits;
      // The palette can be all black, because the copy is checked by pixel index and not by the
      // colour behind it.
      if (bits == 8) f.colours.assign(256, 0);
      f.pixel = [bits](int x, int y) {
        // At 8 bits the largest value is 16 * 2 + 7 = 39, so it fits in a byte and still differs
        // for each place in the image.
        return bits == 8 ? static_cast<uint32_t>(16 * y + x) : PlaceColour(x, y);
      };
      BmpImage image = ImageOf(f);
      const BmpLoadPlan plan = PlanBmpLoad(image.info, 1, 0, 0, 0, 0);
      TestSurface s(plan.surfaceWidth, plan.surfaceHeight, bits);
      CopyBmpPixels(image, plan, s.pixels);
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < width; ++x) {
          // Each value carries its own row and column, so a copy that flips the rows or slips by
          // the padding of one row fails here.
          ASSERT_EQ(s.Get(x, y), bits == 8 ? static_cast<uint32_t>(16 * y + x) : PlaceColour(x, y))
              << x << "," << y;
        }
      }
    }
  }
}

TEST(CopyBmpPixels, ThirtyTwoBitsKeepTheFourthByte) {
  BmpFixture f;
  f.width = 2;
  f.height = 1;
  f.bitCount = 32;
  f.pixel = [](int x, int) { return x == 0 ? 0x80112233u : 0x01445566u; };
  BmpImage image = ImageOf(f);
  const BmpLoadPlan plan = PlanBmpLoad(image.info, 1, 0, 0, 0, 0);
  TestSurface s(2, 1, 32);
  CopyBmpPixels(image, plan, s.pixels);
  // Get would hide the byte under test, so it is read straight from the surface.
  EXPECT_EQ(s.pixels.At(0, 0)[3], 0x80);
  EXPECT_EQ(s.pixels.At(1, 0)[3], 0x01);
}

TEST(CopyBmpPixels, DivisorSamplesTopRowsAtCellCentres) {
  struct Case {
    const char* name;
    int width, height, bits, divisor, wMul, hMul;
  } cases[] = {
      {"8-bit 64x32 halved", 64, 32, 8, 2, 0, 0},
      {"24-bit 100 wide, multiple 32", 100, 8, 24, 2, 32, 0},
      {"32-bit by 3 with a height multiple", 13, 20, 32, 3, 0, 6},
      {"8-bit odd width by 4", 30, 9, 8, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFixture f;
    f.width = c.width;
    f.height = c.height;
    f.bitCount = c.bits;
    if (c.bits == 8) f.colours.assign(256, 0);
    // Capturing c by reference works because the lambda is used only within this turn of the loop.
    f.pixel = [&c](int x, int y) {
      return c.bits == 8 ? static_cast<uint32_t>((7 * y + x) & 0xFF) : PlaceColour(x, y);
    };
    BmpImage image = ImageOf(f);
    const BmpLoadPlan plan = PlanBmpLoad(image.info, c.divisor, c.wMul, c.hMul, 0, 0);
    TestSurface s(plan.surfaceWidth, plan.surfaceHeight, c.bits);
    CopyBmpPixels(image, plan, s.pixels);
    const int d = c.divisor;
    for (int r = 0; r < plan.surfaceHeight; ++r) {
      for (int col = 0; col < plan.surfaceWidth; ++col) {
        // A surface pixel takes the source column in the middle of its block and the block's top
        // row. With divisor 3, surface pixel (2, 1) comes from source x = 2 * 3 + 1 = 7 and y = 3.
        const uint32_t want = f.pixel(col * d + d / 2, r * d);
        ASSERT_EQ(s.Get(col, r), want) << col << "," << r;
      }
    }
  }
}

TEST(CopyBmpPixels, HalvedSixtyFourByThirtyTwoStartsAtTopRowColumnOne) {
  BmpFixture f;
  f.width = 64;
  f.height = 32;
  f.bitCount = 8;
  f.colours.assign(256, 0);
  // A single marked pixel pins down the sampling: surface column 0 reads source column 0 * 2 + 2 /
  // 2 = 1, in row 0.
  f.pixel = [](int x, int y) { return y == 0 && x == 1 ? 200u : 3u; };
  BmpImage image = ImageOf(f);
  const BmpLoadPlan plan = PlanBmpLoad(image.info, 2, 0, 0, 0, 0);
  ASSERT_EQ(plan.surfaceWidth, 32);
  ASSERT_EQ(plan.surfaceHeight, 16);
  TestSurface s(32, 16, 8);
  CopyBmpPixels(image, plan, s.pixels);
  EXPECT_EQ(s.Get(0, 0), 200u);
  // Surface row 15 comes from source row 30. It would show the mark if the rows were copied upside
  // down.
  EXPECT_EQ(s.Get(0, 15), 3u);
}

TEST(MirrorCells, MirrorsEachWholeCellOnItsOwn) {
  // A size of 0 means no mirroring in that direction. A width alone swaps left and right within
  // each strip, a height alone swaps top and bottom, and both together turn the cell by 180
  // degrees.
  struct Case {
    const char* name;
    int width, height, cellW, cellH;
  } cases[] = {
      {"column strips of 32 on 64", 64, 4, 32, 0},
      {"row strips", 4, 9, 0, 3},
      {"cells turned", 8, 6, 4, 3},
      {"odd cells turned", 6, 6, 3, 3},
      {"partial last strip stays", 10, 2, 4, 0},
      {"cell wider than the surface", 4, 2, 8, 0},
      {"no cells", 5, 5, 0, 0},
  };
  for (int bits : {8, 24, 32}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(bits) + " bits");
      TestSurface s(c.width, c.height, bits);
      // Gives the value a place held before mirroring, so the check needs no second copy of a
      // surface that is changed in place.
      auto value = [bits](int x, int y) {
        return bits == 8 ? static_cast<uint32_t>(16 * y + x) : PlaceColour(x, y);
      };
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) s.Put(x, y, value(x, y));
      MirrorCells(s.pixels, c.cellW, c.cellH);
      // The division counts whole cells: 10 columns in cells of 4 make 2, so columns 0 to 7 are
      // mirrored while 8 and 9 stay. A cell of 8 on a width of 4 gives 0, and nothing moves.
      const int cellsX = c.cellW > 0 ? c.width / c.cellW : 0;
      const int cellsY = c.cellH > 0 ? c.height / c.cellH : 0;
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
          int sx = x, sy = y;
          // When both cell sizes are set, a pixel moves only if it lies in a whole cell both
          // across and down.
          if (c.cellW > 0 && x < cellsX * c.cellW && (c.cellH == 0 || y < cellsY * c.cellH)) {
            // The first part is the cell's left edge, the rest the mirrored offset. With cells of
            // 32, x = 35 gives 32 + (31 - 3) = 60.
            sx = x / c.cellW * c.cellW + (c.cellW - 1 - x % c.cellW);
          }
          if (c.cellH > 0 && y < cellsY * c.cellH && (c.cellW == 0 || x < cellsX * c.cellW)) {
            sy = y / c.cellH * c.cellH + (c.cellH - 1 - y % c.cellH);
          }
          ASSERT_EQ(s.Get(x, y), value(sx, sy)) << x << "," << y;
        }
      }
    }
  }
}

TEST(MirrorCells, ThirtyTwoWideCellsOfA64WideImageSwapTheirOwnEdges) {
  TestSurface s(64, 1, 24);
  for (int x = 0; x < 64; ++x) s.Put(x, 0, PlaceColour(x, 0));
  MirrorCells(s.pixels, 32, 0);
  // Mirroring the whole row at once would put column 63 here instead of 31.
  EXPECT_EQ(s.Get(0, 0), PlaceColour(31, 0));
  EXPECT_EQ(s.Get(31, 0), PlaceColour(0, 0));
  EXPECT_EQ(s.Get(32, 0), PlaceColour(63, 0));
  EXPECT_EQ(s.Get(63, 0), PlaceColour(32, 0));
}

TEST(BitmapColours, KeyAndMaskIndexesFollowThePalette) {
  // Palette, key and mask colours are shared by the whole program, so the test resets them before
  // and after to stay independent of its neighbours.
  ResetBitmapColours();
  BmpFixture f;
  f.width = 1;
  f.height = 1;
  // The filler differs from the colours looked up below, so a search can't hit it by chance.
  f.colours.assign(256, 0x010101);
  f.colours[0] = 0xFF00FF;
  f.colours[7] = 0x00FF00;
  // Black stands at 15 and again at 16, so the mask lookup below shows that the lower index is
  // taken.
  f.colours[15] = 0x000000;
  f.colours[16] = 0x000000;
  f.colours[40] = 0xFF00FF;
  WriteTestFile("palette.bmp", MakeBmp(f));
  ASSERT_TRUE(SetPaletteFromBmp("palette.bmp"));
  EXPECT_EQ(ProgramPalette()[7].green, 0xFF);
  EXPECT_EQ(ProgramPalette()[0].red, 0xFF);

  SetPaletteKeyColour(ProgramPalette()[40]);  // equal to entry 0: the first one wins
  EXPECT_EQ(PaletteKeyIndex(), 0);
  // Moving the index away from 0 lets the next step tell "unchanged" from "reset to 0".
  SetPaletteKeyColour(ProgramPalette()[7]);
  EXPECT_EQ(PaletteKeyIndex(), 7);
  SetPaletteKeyColour(Colour(1, 2, 3));  // absent: the index stays
  EXPECT_EQ(PaletteKeyIndex(), 7);
  // The colour itself is stored even though the palette lacks it, so key colour and key index can
  // disagree after a failed lookup.
  EXPECT_EQ(PaletteKeyColour().red, 1);
  SetPaletteKeyColour(Colour(0, 0xFF, 0, 9));  // the fourth byte counts too
  EXPECT_EQ(PaletteKeyIndex(), 7);

  SetMaskIndexColour(Colour(0, 0, 0, 0x55));  // only blue, green and red count
  EXPECT_EQ(MaskIndex(), 15);
  SetMaskIndexColour(Colour(9, 9, 9));
  EXPECT_EQ(MaskIndex(), 15);

  // A failed load must leave the palette loaded before it in place.
  EXPECT_FALSE(SetPaletteFromBmp("no_palette.bmp"));
  EXPECT_EQ(ProgramPalette()[7].green, 0xFF);
  ResetBitmapColours();
}

TEST(BuildMask, EightBitsKeyIndexWhiteOthersMaskIndex) {
  ResetBitmapColours();
  BmpFixture f;
  f.colours.assign(256, 0x808080);
  f.colours[3] = 0x00FF00;
  f.colours[9] = 0x000000;
  WriteTestFile("mask_palette.bmp", MakeBmp(f));
  ASSERT_TRUE(SetPaletteFromBmp("mask_palette.bmp"));
  // The palette is loaded first because these two calls look their colours up in it.
  SetPaletteKeyColour(ProgramPalette()[3]);
  SetMaskIndexColour(Colour(0, 0, 0));
  ASSERT_EQ(PaletteKeyIndex(), 3);
  ASSERT_EQ(MaskIndex(), 9);

  // Width 5 gives a stride of 8, so the second row also checks that the 3 padding bytes are
  // skipped.
  TestSurface image(5, 2, 8), mask(5, 2, 8);
  const uint8_t values[] = {3, 0, 255, 9, 3};
  for (int x = 0; x < 5; ++x) {
    image.Put(x, 0, values[x]);
    image.Put(x, 1, 3);
  }
  BuildMask(image.pixels, mask.pixels);
  ClearKeyPixels(image.pixels);  // nothing to clear at 8 bits
  // Index 255 in the image is an ordinary colour and becomes 9 in the mask; the mask's own 255
  // marks the key.
  const uint32_t want[] = {255, 9, 9, 9, 255};
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(mask.Get(x, 0), want[x]) << x;
    EXPECT_EQ(mask.Get(x, 1), 255u);
    EXPECT_EQ(image.Get(x, 0), values[x]);
  }
  ResetBitmapColours();
}

TEST(BuildMask, TrueColourKeyIsBlackInImageAndWhiteInMask) {
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    ResetBitmapColours();
    // The key's fourth byte is 0x12, while the matching pixels below hold 0x00 and 0x77, so a
    // match must rest on red, green and blue alone.
    SetTrueColourKey(Colour(0xFF, 0x00, 0xFF, 0x12));
    TestSurface image(3, 2, bits), mask(3, 2, bits);
    // Key; key red with another reserved byte; almost-key; other colours.
    image.Put(0, 0, 0x00FF00FF);
    image.Put(1, 0, 0x77FF00FF);
    image.Put(2, 0, 0x00FF00FE);
    image.Put(0, 1, 0x00000000);
    image.Put(1, 1, 0x00FFFFFF);
    image.Put(2, 1, 0x00FE00FF);
    // The mask has to be built first: ClearKeyPixels turns key pixels black, after which they
    // can't be told from pixels that were black before.
    BuildMask(image.pixels, mask.pixels);
    ClearKeyPixels(image.pixels);
    const uint32_t wantMask[2][3] = {{0xFFFFFF, 0xFFFFFF, 0}, {0, 0, 0}};
    // Off by one in a single channel is enough to keep a pixel. Get leaves the fourth byte out of
    // this comparison.
    const uint32_t wantImage[2][3] = {{0, 0, 0xFF00FE}, {0, 0xFFFFFF, 0xFE00FF}};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(mask.Get(x, y), wantMask[y][x]) << x << "," << y;
        EXPECT_EQ(image.Get(x, y), wantImage[y][x]) << x << "," << y;
      }
    }
  }
  ResetBitmapColours();
}
