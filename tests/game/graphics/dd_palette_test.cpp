// Transparent colour forms, palette colours, palettes read from bitmaps and index maps.
#include "game/graphics/dd_palette.h"

#include "graphics_fixture.h"
#include "support/bmp_writer.h"

namespace {

// An 8-bit bitmap of 16 x 24 whose rows 8 to 23 hold the indices 0 to 255, and a colour
// table whose entry i is (i, 255 - i, i / 2).
void WritePaletteBitmap(const char* path) {
  BmpFixture f;
  f.width = 16;
  f.height = 24;
  f.bitCount = 8;
  for (uint32_t i = 0; i < 256; ++i) f.colours.push_back(i << 16 | (255 - i) << 8 | i / 2);
  f.pixel = [](int x, int y) -> uint32_t { return y >= 8 ? (y - 8) * 16 + x : 0; };
  WriteTestFile(path, MakeBmp(f));
}

}  // namespace

TEST(DDTransmitForms, Direct3D32BitsDerivesTheClearColours) {
  FakeBackEnd fake(true, 32, kPixelFormatA8R8G8B8);
  DDSetTransmit(255, 0, 255);
  EXPECT_EQ(255, lpDTCon->rgbTransmit.rgbtRed);
  EXPECT_EQ(0, lpDTCon->rgbTransmit.rgbtGreen);
  EXPECT_EQ(255, lpDTCon->rgbTransmit.rgbtBlue);
  EXPECT_EQ(0xFFFF00FFu, lpDTCon->dwTransmitARGB);
  EXPECT_EQ(0u, lpDTCon->dwTransmit);
  EXPECT_EQ(0, lpDTCon->wTransmit_16);
  EXPECT_EQ(0, lpDTCon->wTransmitA16);
  EXPECT_EQ(0u, g_DD.dwTransColor);
  EXPECT_EQ(0xFFFF00FFu, DDLoadColorKey(32));
}

TEST(DDTransmitForms, Direct3D16BitsTakesFieldValues) {
  FakeBackEnd fake(true, 16, kPixelFormatA1R5G5B5);
  DDSetTransmit(31, 0, 31);
  // The 16-bit texel with its alpha bit, and the same colour opaque on the screen.
  EXPECT_EQ(0xFC1F, lpDTCon->wTransmitA16);
  EXPECT_EQ(0xFFFF00FFu, lpDTCon->dwTransmitARGB);
  EXPECT_EQ(0x12345678u, g_DD.dwTransColor);  // set from the reference pixel, not here
  // The load colour key at 16 bits is the exact colour of the 8-bit reference's entry 0.
  lpDTCon->rgbTransmit16 = {0xF8, 0x00, 0xF8};
  EXPECT_EQ(0xFFF800F8u, DDLoadColorKey(16));
}

TEST(DDTransmitForms, DirectDrawStoresScreenPixels) {
  {
    FakeBackEnd fake(false, 32, kX8R8G8B8);
    DDSetTransmit(255, 0, 255);
    EXPECT_EQ(0xFF00FFu, g_DD.dwTransColor);
    EXPECT_EQ(255, lpDDCon->rgbTransmit.rgbtRed);
  }
  {
    FakeBackEnd fake(false, 16, kPixelFormatR5G6B5);
    DDSetTransmit(255, 0, 255);
    EXPECT_EQ(0xF81Fu, g_DD.dwTransColor);
    DDSetTransmit(128, 128, 128);
    EXPECT_EQ((15u << 11) | (31u << 5) | 15u, g_DD.dwTransColor);
  }
  {
    FakeBackEnd fake(false, 8, kPixelFormatR5G6B5);
    DDSetTransmit(255, 0, 255);
    EXPECT_EQ(0x12345678u, g_DD.dwTransColor);  // nothing at 8 bits
  }
}

TEST(DDTransmitForms, PaletteIndicesBecomeDeviceColoursOfEachMode) {
  PALETTEENTRY saved[256];
  std::memcpy(saved, PaletteTable, sizeof saved);
  PaletteTable[9] = {200, 100, 50, 0};
  PaletteTable[0] = {1, 2, 3, 0};
  struct Case {
    const char* name;
    bool d3d;
    int bpp;
    PixelFormat format;
    DWORD index, expect;
  } cases[] = {
      {"Direct3D", true, 32, kPixelFormatA8R8G8B8, 9, 0xFFC86432},
      {"Direct3D index 0 is transparent", true, 32, kPixelFormatA8R8G8B8, 0, 0},
      {"Direct3D beyond the palette", true, 16, kPixelFormatA1R5G5B5, 256, 0},
      {"DirectDraw 8 bits", false, 8, kPixelFormatR5G6B5, 9, 9},
      // At 16 bits the palette holds field units: masked, not scaled.
      {"DirectDraw 16 bits", false, 16, kPixelFormatR5G6B5, 9,
       (200u & 31) << 11 | (100u & 63) << 5 | (50u & 31)},
      {"DirectDraw 32 bits", false, 32, kPixelFormatA8R8G8B8, 9, 0xC86432},
      {"DirectDraw 24 bits", false, 24, kPixelFormatA8R8G8B8, 0, 0x010203},
      {"DirectDraw beyond the palette", false, 32, kPixelFormatA8R8G8B8, 300, 0},
      {"DirectDraw other depth", false, 4, kPixelFormatA8R8G8B8, 9, 0},
  };
  for (const Case& c : cases) {
    FakeBackEnd fake(c.d3d, c.bpp, c.format);
    if (c.d3d) DDSetTransmit(255, 0, 255);
    EXPECT_EQ(c.expect, PalNumToRGB(c.index)) << c.name;
  }
  std::memcpy(PaletteTable, saved, sizeof saved);
}

TEST(DDTransmitForms, SixteenBitIndexLookupsExpandFieldsExactly) {
  PALETTEENTRY pal[256] = {};
  pal[3] = {255, 0, 255, 0};
  pal[4] = {131, 131, 131, 0};
  pal[5] = {132, 132, 132, 0};
  const PixelFormat& f = kPixelFormatA1R5G5B5;
  EXPECT_EQ(3, PaletteIndexOf16(f, 0xFC1F, pal));
  EXPECT_EQ(4, PaletteIndexOf16(f, (16u << 10) | (16u << 5) | 16u, pal));
  // A field whose expansion is not exactly an entry's value matches nothing.
  EXPECT_EQ(-1, PaletteIndexOf16(f, (17u << 10) | (17u << 5) | 17u, pal));
  {
    FakeBackEnd fake(false, 16, kPixelFormatR5G6B5);
    EXPECT_EQ(0xF81F, DDPalToRGB16({31, 0, 31, 0}));
  }
}

TEST_P(GraphicsTest, PalettesComeFromTheReferenceBitmap) {
  WritePaletteBitmap("palette.bmp");
  PALETTEENTRY pal[256] = {};
  ASSERT_TRUE(DDLoadPaletteFromFile(pal, "palette.bmp"));
  for (int i : {0, 1, 100, 200, 255}) {
    EXPECT_EQ(i, pal[i].peRed) << i;
    EXPECT_EQ(255 - i, pal[i].peGreen) << i;
    EXPECT_EQ(i / 2, pal[i].peBlue) << i;
  }
  if (UseD3D()) {
    EXPECT_EQ(0xFF, pal[100].peFlags);
  }
  EXPECT_FALSE(DDLoadPaletteFromFile(pal, "no palette.bmp"));
}

TEST_P(GraphicsTest, IndexMapsRecordThePaletteIndexOfEveryPixel) {
  WritePaletteBitmap("palette.bmp");
  ASSERT_TRUE(DDLoadPaletteFromFile(PaletteTable, "palette.bmp"));
  // A picture of palette colours 10, 20 and 30, and one colour of no entry.
  WriteBitmap24("mapped.bmp", 8, 4, [](int x, int y) -> uint32_t {
    const uint32_t i = y == 3 && x == 7 ? 999 : 10 * (1 + x % 3);
    if (i == 999) return 0x010203;
    return i << 16 | (255 - i) << 8 | i / 2;
  });
  ScopedSurface s;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&s, "mapped.bmp", 0, 32, 1, 1, 0, 1, 0, 0, 0));
  const BYTE* map = UseD3D() ? s.sd.lpDT->lpIndexMap : s.sd.lpDD->lpIndexMap;
  ASSERT_NE(nullptr, map);
  DDLockScope lock;
  ASSERT_TRUE(lock.Lock(&s));
  const int pitch = lock.m_nPitchPixels;
  lock.Unlock();
  EXPECT_EQ(10, map[0]);
  EXPECT_EQ(20, map[1]);
  EXPECT_EQ(30, map[2 * pitch + 2]);
  EXPECT_EQ(0, map[3 * pitch + 7]);  // no entry: the fixed value 0
  // Without the flag there is no map.
  ScopedSurface plain;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&plain, "mapped.bmp", 0, 32, 1, 1, 0, 0, 0, 0, 0));
  EXPECT_EQ(nullptr, UseD3D() ? plain.sd.lpDT->lpIndexMap : plain.sd.lpDD->lpIndexMap);
}
