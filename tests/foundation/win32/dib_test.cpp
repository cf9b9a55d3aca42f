// cDib surfaces: creation, and BMP files of 8, 24 and 32 bits loaded with keys, masks,
// divisors and mirrored cells; damaged and unsupported files refused with their messages.
#include "foundation/win32/dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/msgbox_layer.h"
#include "support/bmp_writer.h"
#include "support/win32/dib_record.h"

namespace {

constexpr uint32_t kKeyRgb = 0xFF00FF;  // the project's transparent colour in these tests

// Pixel of a surface's image or mask: an index at 8 bits, else 0xRRGGBB.
uint32_t PixelOf(const DibPixels& view, int x, int y) {
  // GDI may still hold batched drawing calls; without the flush the bytes read here could predate
  // them.
  GdiFlush();
  const uint8_t* p = view.At(x, y);
  if (view.bytesPerPixel == 1) return p[0];
  // Bytes run blue, green, red, so the colour 0x123456 is stored as 56 34 12. The fourth byte at
  // 32 bits is left out of the comparison.
  return static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16;
}

// Every test starts from one program palette: entry 0 the key colour, entry 15 black
// (the mask index), entry 255 a non-white grey, the rest distinct colours.
class DibTest : public testing::Test {
 protected:
  void SetUp() override {
    MessageBoxTestMode();
    ResetBitmapColours();
    BmpFixture palette;
    // Entry 100 becomes 0x649B07. The low byte 7 occurs in none of the three special colours set
    // below, so no ordinary entry can be taken for one of them.
    for (int i = 0; i < 256; ++i) palette.colours.push_back(0x010000u * i + 0x000100u * (255 - i) + 7);
    palette.colours[0] = kKeyRgb;
    palette.colours[15] = 0x000000;
    palette.colours[255] = 0x808080;
    WriteTestFile("palette.bmp", MakeBmp(palette));
    ASSERT_TRUE(SetPaletteFromBmp("palette.bmp"));
    // The key and the mask index are taken from the loaded palette, so SetPaletteFromBmp has to
    // come first.
    SetPaletteKeyColour(ProgramPalette()[0]);
    SetMaskIndexColour(ProgramPalette()[15]);
    BmpColour key;
    key.red = 0xFF;
    key.blue = 0xFF;
    SetTrueColourKey(key);
  }
  // The palette and keys live outside the fixture and would carry over into the next test, as
  // would message boxes nobody has taken.
  void TearDown() override {
    ResetBitmapColours();
    TakeRecordedMessageBoxes();
  }

  // Taking the boxes empties the record, so each call reports just what came up since the last
  // one.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : TakeRecordedMessageBoxes()) {
      EXPECT_EQ(box.caption, "エラー");
      texts.push_back(box.text);
    }
    return texts;
  }
};

// Pixel at (x, y) from the top: the key on a diagonal stripe, otherwise a colour telling its
// place (8 bits: index 1 + (x + 3y) mod 200, never the key index 0).
uint32_t Pattern(int bits, int x, int y) {
  // Row 0 has the key at x = 0, 3, 6 and row 1 at x = 2, 5, so rows swapped or shifted by one show
  // up.
  if ((x + y) % 3 == 0) return bits == 8 ? 0u : kKeyRgb;
  if (bits == 8) return 1 + (x + 3 * y) % 200;
  // The fixed red part 0x20 keeps ordinary pixels apart from both the key and the black that
  // replaces it on loading.
  return 0x200000u | (y & 0xFF) << 8 | (x & 0xFF);
}

std::string WritePattern(int width, int height, int bits) {
  BmpFixture f;
  f.width = width;
  f.height = height;
  f.bitCount = bits;
  if (bits == 8) f.colours.assign(256, 0x123456);  // ignored: pixels index the program palette
  f.pixel = [bits](int x, int y) { return Pattern(bits, x, y); };
  const std::string path =
      "pattern_" + std::to_string(bits) + "_" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
  WriteTestFile(path, MakeBmp(f));
  return path;
}

}  // namespace

TEST_F(DibTest, CreateMakesWhiteTopDownSurfacesOfEachDepth) {
  // DIB rows are padded to 4 bytes: 5 pixels at 8 bits take 8 bytes and 3 at 24 bits take 12,
  // while 7 at 32 bits and 2 at 16 bits fit exactly.
  struct Case { int width, height, bits; bool mask; } cases[] = {
      {5, 3, 8, false}, {8, 2, 8, true}, {3, 3, 24, true}, {7, 1, 32, false}, {2, 9, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits");
    cDib dib;
    ASSERT_TRUE(dib.Create(c.width, c.height, c.bits, c.mask));
    EXPECT_NE(dib.DC(), nullptr);
    EXPECT_EQ(dib.HasMask(), c.mask);
    EXPECT_EQ(dib.Width(), c.width);
    EXPECT_EQ(dib.Height(), c.height);
    EXPECT_EQ(dib.Description().bmWidth, c.width);
    EXPECT_EQ(dib.Description().bmHeight, c.height);
    EXPECT_EQ(dib.BitCount(), c.bits);
    // White, read back through GDI so the colour table counts at 8 bits.
    EXPECT_EQ(GetPixel(dib.DC(), 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dib.DC(), c.width - 1, c.height - 1), RGB(255, 255, 255));
  }
}

// Entry 0 is the key colour in the program palette but black in the surface, so a key pixel can
// keep index 0 and still show black. The grey of entry 255 likewise gives way to white, which the
// mask uses.
TEST_F(DibTest, EightBitSurfacesTakeTheProgramPaletteWithBlackAndWhiteEnds) {
  cDib dib;
  ASSERT_TRUE(dib.Create(4, 4, 8, false));
  RGBQUAD table[256];
  ASSERT_EQ(GetDIBColorTable(dib.DC(), 0, 256, table), 256u);
  EXPECT_EQ(RGB(table[0].rgbRed, table[0].rgbGreen, table[0].rgbBlue), RGB(0, 0, 0));
  EXPECT_EQ(RGB(table[255].rgbRed, table[255].rgbGreen, table[255].rgbBlue),
            RGB(255, 255, 255));
  for (int i : {1, 15, 100, 254}) {
    EXPECT_EQ(table[i].rgbRed, ProgramPalette()[i].red) << i;
    EXPECT_EQ(table[i].rgbGreen, ProgramPalette()[i].green) << i;
    EXPECT_EQ(table[i].rgbBlue, ProgramPalette()[i].blue) << i;
  }
}

TEST_F(DibTest, CreateRefusesBadSizesAndDepthsAndLeavesTheSurfaceEmpty) {
  struct Case { int width, height, bits; } cases[] = {
      {0, 5, 8}, {5, 0, 24}, {-3, 4, 32}, {4, 4, 7}, {4, 4, 1}, {40000, 1, 8},
  };
  for (const Case& c : cases) {
    cDib dib;
    // A valid surface comes first, so the checks after the failed call show that it gives up the
    // old bitmap, mask and size instead of keeping them.
    ASSERT_TRUE(dib.Create(2, 2, 24, true));
    EXPECT_FALSE(dib.Create(c.width, c.height, c.bits, true)) << c.width << "x" << c.height;
    EXPECT_EQ(dib.DC(), nullptr);
    EXPECT_FALSE(dib.HasMask());
    EXPECT_EQ(dib.Width(), 0);
  }
}

TEST_F(DibTest, LoadedPixelsKeyAndMaskAtEveryDepthAndWidth) {
  for (int bits : {8, 24, 32}) {
    // At 24 bits these widths give rows of 9, 12, 15 and 24 bytes, stored in 12, 12, 16 and 24, so
    // both padded and unpadded rows are read.
    for (int width : {3, 4, 5, 8}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width));
      const std::string path = WritePattern(width, 3, bits);
      cDib dib;
      ASSERT_TRUE(dib.LoadBmp(DibRecord(path.c_str(), 0, true, 0, 0, 1, 0, 0)));
      ASSERT_EQ(dib.Width(), width);
      ASSERT_EQ(dib.Height(), 3);
      ASSERT_EQ(dib.BitCount(), bits);
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < width; ++x) {
          const uint32_t want = Pattern(bits, x, y);
          const bool key = (x + y) % 3 == 0;
          const uint32_t image = PixelOf(dib.ImagePixels(), x, y);
          const uint32_t mask = PixelOf(dib.MaskPixels(), x, y);
          // A key pixel is white in the mask and black in the image; ANDing the mask and then
          // ORing the image leaves the background there. Other pixels are black in the mask, so
          // the image replaces what lies beneath. At 8 bits these are the indices 255 and 15.
          if (bits == 8) {
            EXPECT_EQ(image, want) << x << "," << y;  // the key index stays; entry 0 is black
            EXPECT_EQ(mask, key ? 255u : 15u) << x << "," << y;
          } else {
            EXPECT_EQ(image, key ? 0u : want) << x << "," << y;
            EXPECT_EQ(mask, key ? 0xFFFFFFu : 0u) << x << "," << y;
          }
        }
      }
    }
  }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DibTest, KeyPixelsAreBlackEvenWithoutAMask) {
  const std::string path = WritePattern(4, 2, 24);
  cDib dib;
  ASSERT_TRUE(dib.LoadBmp(DibRecord(path.c_str(), 0, false, 0, 0, 1, 0, 0)));
  EXPECT_FALSE(dib.HasMask());
  EXPECT_EQ(PixelOf(dib.ImagePixels(), 0, 0), 0u);
  EXPECT_EQ(PixelOf(dib.ImagePixels(), 1, 0), Pattern(24, 1, 0));
}

TEST_F(DibTest, DivisorScalesDownFromTheTopRows) {
  // 8 bits, 64 x 32, halved: pixel (0, 0) is the file's top-row pixel in column 1.
  BmpFixture f;
  f.width = 64;
  f.height = 32;
  f.bitCount = 8;
  f.colours.assign(256, 0);
  f.pixel = [](int x, int y) { return static_cast<uint32_t>(1 + (x + 5 * y) % 250); };
  WriteTestFile("halved.bmp", MakeBmp(f));
  cDib dib;
  ASSERT_TRUE(dib.LoadBmp(DibRecord("halved.bmp", 0, false, 0, 0, 2, 0, 0)));
  EXPECT_EQ(dib.Width(), 32);
  EXPECT_EQ(dib.Height(), 16);
  // Halving takes source column 2x + 1 and row 2y: (0, 0) reads index 2 from column 1, where
  // column 0 would give 1, and (31, 15) reads (63, 30).
  EXPECT_EQ(PixelOf(dib.ImagePixels(), 0, 0), f.pixel(1, 0));
  EXPECT_EQ(PixelOf(dib.ImagePixels(), 31, 15), f.pixel(63, 30));

  // 24 bits, 100 wide with width multiple 32, halved: cut to 96 columns, 48 pixels.
  BmpFixture wide;
  wide.width = 100;
  wide.height = 6;
  wide.bitCount = 24;
  wide.pixel = [](int x, int y) { return 0x100000u | (y << 8) | x; };
  WriteTestFile("wide.bmp", MakeBmp(wide));
  ASSERT_TRUE(dib.LoadBmp(DibRecord("wide.bmp", 0, false, 32, 0, 2, 32, 0)));
  EXPECT_EQ(dib.Width(), 48);
  EXPECT_EQ(dib.Height(), 3);
  EXPECT_EQ(dib.CellWidth(), 16);
  // Cells of 16 mirror: column 0 shows what column 15 sampled (file column 31).
  EXPECT_EQ(PixelOf(dib.ImagePixels(), 0, 1), wide.pixel(31, 2));
  // Column 47 ends the third cell, columns 32 to 47, so mirroring leads to column 32 and the
  // halving to file column 2 * 32 + 1 = 65; row 2 comes from row 4.
  EXPECT_EQ(PixelOf(dib.ImagePixels(), 47, 2), wide.pixel(65, 4));
}

TEST_F(DibTest, CellsAreMirroredEachOnItsOwn) {
  struct Case { int cellW, cellH; } cases[] = {{32, 0}, {0, 2}, {32, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cellW) + "x" + std::to_string(c.cellH));
    const std::string path = WritePattern(64, 4, 32);
    cDib dib;
    ASSERT_TRUE(dib.LoadBmp(DibRecord(path.c_str(), 0, true, c.cellW, c.cellH, 1, 0, 0)));
    EXPECT_EQ(dib.CellWidth(), c.cellW);
    EXPECT_EQ(dib.CellHeight(), c.cellH);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 64; ++x) {
        // For example x = 37 lies in the second cell and shows column 32 + 31 - 5 = 58; with rows
        // in pairs, y = 2 shows row 3.
        const int sx = c.cellW ? x / 32 * 32 + 31 - x % 32 : x;
        const int sy = c.cellH ? y / 2 * 2 + 1 - y % 2 : y;
        const bool key = (sx + sy) % 3 == 0;
        ASSERT_EQ(PixelOf(dib.ImagePixels(), x, y), key ? 0u : Pattern(32, sx, sy)) << x << "," << y;
        // The mask follows the mirrored image.
        ASSERT_EQ(PixelOf(dib.MaskPixels(), x, y), key ? 0xFFFFFFu : 0u) << x << "," << y;
      }
    }
  }
}

TEST_F(DibTest, BlankSurfacesAndEmptyPaths) {
  cDib dib;
  DibLoadRecord blank;
  // With the path E no file is read: the surface is made from blankWidth and blankHeight.
  std::strcpy(blank.path, "E");
  blank.bitCount = 24;
  blank.withMask = 1;
  blank.blankWidth = 10;
  blank.blankHeight = 7;
  ASSERT_TRUE(dib.LoadBmp(blank));
  EXPECT_EQ(dib.Width(), 10);
  EXPECT_EQ(dib.Height(), 7);
  EXPECT_TRUE(dib.HasMask());
  EXPECT_EQ(PixelOf(dib.ImagePixels(), 9, 6), 0xFFFFFFu);
  EXPECT_TRUE(BoxTexts().empty());

  // An empty path fails silently, unlike the zero width below, which is reported like an
  // unreadable file.
  EXPECT_FALSE(dib.LoadBmp(DibRecord("", 0, false, 0, 0, 1, 0, 0)));
  EXPECT_TRUE(BoxTexts().empty());

  blank.blankWidth = 0;
  EXPECT_FALSE(dib.LoadBmp(blank));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"E が読み込めません！"});
}

TEST_F(DibTest, UnreadableDamagedAndUnsupportedFilesAreRefusedWithTheirMessage) {
  const std::string cannot = " が読み込めません！";
  const std::string depth = " の読み込みに失敗しました！\n対応していない色数です。";
  auto bmp = [](int bits) {
    BmpFixture f;
    f.width = 6;
    f.height = 4;
    f.bitCount = bits;
    if (bits <= 8) f.colours.assign(static_cast<size_t>(1) << bits, 0);
    return MakeBmp(f);
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: the file is not written
    std::string message;
  };
  std::vector<Case> cases;
  cases.push_back({"missing.bmp", {}, cannot});
  cases.push_back({"four_bit.bmp", bmp(4), depth});
  cases.push_back({"one_bit.bmp", bmp(1), depth});
  cases.push_back({"sixteen_bit.bmp", bmp(16), depth});
  std::vector<uint8_t> rle = bmp(8);
  PutLe32(&rle, kBmpFieldCompression, 1);
  cases.push_back({"rle.bmp", rle, cannot});
  std::vector<uint8_t> cut = bmp(24);
  cut.resize(cut.size() - 1);
  cases.push_back({"cut.bmp", cut, cannot});
  std::vector<uint8_t> huge = bmp(32);
  // At 4 bytes a pixel one row would take 8589934588 bytes, which does not fit in 32 bits.
  PutLe32(&huge, kBmpFieldWidth, 0x7FFFFFFF);
  cases.push_back({"huge.bmp", huge, cannot});
  std::vector<uint8_t> table = bmp(8);
  PutLe32(&table, kBmpFieldColoursUsed, 1000);
  cases.push_back({"table.bmp", table, cannot});
  // One byte is written because an empty vector stands for a missing file; it is too short for any
  // header.
  cases.push_back({"empty.bmp", std::vector<uint8_t>(1, 'B'), cannot});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) WriteTestFile(c.name, c.bytes);
    cDib dib;
    EXPECT_FALSE(dib.LoadBmp(DibRecord(c.name, 0, true, 0, 0, 1, 0, 0)));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.name + c.message});
  }
}

// A surface owns its GDI handles, so a move has to hand them over and leave the source empty;
// otherwise both destructors would free the same DC.
TEST_F(DibTest, SurfacesMoveWithTheirHandles) {
  std::vector<cDib> surfaces;
  surfaces.emplace_back();
  ASSERT_TRUE(surfaces[0].Create(3, 3, 24, true));
  const HDC dc = surfaces[0].DC();
  surfaces.emplace_back();  // grows the vector: the first surface moves
  EXPECT_EQ(surfaces[0].DC(), dc);
  EXPECT_TRUE(surfaces[0].HasMask());
  cDib taken = std::move(surfaces[0]);
  EXPECT_EQ(taken.DC(), dc);
  EXPECT_EQ(surfaces[0].DC(), nullptr);
  EXPECT_EQ(GetPixel(taken.DC(), 2, 2), RGB(255, 255, 255));
}
