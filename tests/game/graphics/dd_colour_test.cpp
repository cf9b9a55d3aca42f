// Palette mixing and rotation, the per-pixel fade and the Direct3D tint.
#include "game/graphics/dd_colour.h"

#include "game/graphics/dd_pixel.h"
#include "graphics_fixture.h"

namespace {

// Red alone names an entry: it runs 0 to 255 without a repeat. The flags are 0, so a PC_RESERVED
// in a result has to come from the call under test.
void Ramp(PALETTEENTRY* p) {
  for (int i = 0; i < 256; ++i) {
    p[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
  }
}

}  // namespace

// The level is the weight of the source in 256ths, and the colour gets the other 256 - level.
TEST(DDColour, BlendPaletteMixesTheRangeWithTheColour) {
  PALETTEENTRY src[256], out[256];
  Ramp(src);
  struct Case {
    int level;
    int first, last;
    int index;  // entry checked
    PALETTEENTRY want;
  };
  // At level 128 entry 100 has source red 100 and colour red 10, so it becomes (1280 + 12800) >> 8
  // = 55; green comes to 175 * 128 >> 8 = 87, the half being dropped.
  const Case cases[] = {
      {256, 0, 255, 200, {200, 55, 100, PC_RESERVED}},  // the source itself
      {0, 0, 255, 200, {10, 20, 30, PC_RESERVED}},      // the colour
      {128, 0, 255, 100, {(10 * 128 + 100 * 128) >> 8, (20 * 128 + 155 * 128) >> 8,
                          (30 * 128 + 50 * 128) >> 8, PC_RESERVED}},
      {0, 10, 20, 9, {1, 1, 1, 7}},    // outside the range: untouched
      {0, 10, 20, 21, {1, 1, 1, 7}},
      {0, 20, 10, 15, {1, 1, 1, 7}},   // last below first: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level * 1000 + c.index);
    // Refilled for each case, so that an entry still reading {1, 1, 1, 7} was not written by this
    // call and nothing is left over from the case before.
    for (auto& e : out) e = {1, 1, 1, 7};
    DDBlendPalette(out, c.first, c.last, c.level, 10, 20, 30, src);
    EXPECT_EQ(c.want.peRed, out[c.index].peRed);
    EXPECT_EQ(c.want.peGreen, out[c.index].peGreen);
    EXPECT_EQ(c.want.peBlue, out[c.index].peBlue);
    EXPECT_EQ(c.want.peFlags, out[c.index].peFlags);
  }
}

TEST(DDColour, RotatePaletteMovesEntriesWithinTheRange) {
  PALETTEENTRY src[256], out[256];
  Ramp(src);
  struct Case {
    int first, last, count, direction;
    int to, from;  // out[to] must equal src[from]
  };
  // Direction 1 takes each entry from count places further on, direction 0 from count places back,
  // and both wrap inside the range. For 16..207 (192 entries), entry 192 reads 16 because (176 +
  // 16) mod 192 is 0. In 10..13 a count of 5 wraps to 1. Direction 2 leaves the order as it is.
  const Case cases[] = {
      {16, 207, 16, 1, 16, 32},    {16, 207, 16, 1, 192, 16},  {16, 207, 16, 1, 207, 31},
      {16, 207, 16, 0, 32, 16},    {16, 207, 16, 0, 16, 192},  {208, 211, 1, 0, 208, 211},
      {208, 211, 1, 0, 211, 210},  {16, 207, 16, 2, 16, 16},   {16, 207, 16, 2, 100, 100},
      {16, 207, 16, 1, 0, 0},      {16, 207, 16, 1, 255, 255}, {10, 13, 5, 0, 11, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " by " << c.count << " dir "
                                    << c.direction << ": " << c.to << " <- " << c.from);
    // The output is not initialised here, so the cases for entries 0 and 255 pass because the call
    // copies what lies outside the range too.
    DDRotatePalette(out, c.first, c.last, c.count, c.direction, src);
    EXPECT_EQ(src[c.from].peRed, out[c.to].peRed);
  }
  // The output may be the source itself.
  PALETTEENTRY same[256];
  Ramp(same);
  DDRotatePalette(same, 16, 207, 16, 1, same);
  EXPECT_EQ(src[32].peRed, same[16].peRed);
  // Entry 16 has received the old entry 32 by now, so this holds only if its old value was read
  // before being overwritten.
  EXPECT_EQ(src[16].peRed, same[192].peRed);
}

TEST(DDColour, PerPixelFadeMixesChannelsInTheirFieldUnits) {
  const PixelFormat& f = kPixelFormatR5G6B5;
  const uint32_t white = (31u << 11) | (63u << 5) | 31u;
  const uint32_t mid = (16u << 11) | (32u << 5) | 8u;
  struct Case {
    uint32_t pixel;
    int level;
    BYTE r, g, b;
    uint32_t want;
  };
  const Case cases16[] = {
      {white, 256, 0, 0, 0, white},  // the source unchanged
      // Through 0..255 and back both round down: 16 -> 131 -> 15, 32 -> 129 -> 31, 8 -> 65 -> 7.
      {mid, 256, 0, 0, 0, (15u << 11) | (31u << 5) | 7u},
      {mid, 0, 255, 0, 0, 31u << 11},
      {white, 0, 100, 200, 50, ((100u * 31 / 255) << 11) | ((200u * 63 / 255) << 5) | (50u * 31 / 255)},
      {white, 128, 0, 0, 0, ((127u * 31 / 255) << 11) | ((127u * 63 / 255) << 5) | (127u * 31 / 255)},
  };
  for (const Case& c : cases16) {
    EXPECT_EQ(c.want, FadePixel16(f, c.pixel, c.level, c.r, c.g, c.b)) << std::hex << c.pixel;
  }
  // The second argument supplies the top byte of the result. At level 256 the colour 9, 9, 9 has
  // no weight, and the pixel comes back unchanged below that byte.
  EXPECT_EQ(0x77123456u, FadePixel32(0x00123456u, 0x77000000u, 256, 9, 9, 9));
  EXPECT_EQ(0x000A141Eu, FadePixel32(0x00FFFFFFu, 0, 0, 10, 20, 30));
  // 255 * 128 >> 8 is 127, or 0x7F, in each channel.
  EXPECT_EQ(0x007F7F7Fu, FadePixel32(0x00FFFFFFu, 0, 128, 0, 0, 0));
}

TEST_P(GraphicsTest, FadeUnPalMixesTheSourceIntoTheDestination) {
  ScopedSurface src;
  ASSERT_TRUE(DDCreateSurface(&src.sd, 640, 480, 0, 1, 0, 0, 0));
  FillWholeRGB(&src.sd, Colour(0x804020));
  Clear(kBlue);
  EXPECT_EQ(1, DDFade_UnPal(&BackBuffer, 128, 0xFF, 0, 0, &src.sd));
  if (UseD3D()) {
    EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 5, 5)) << "Direct3D does not fade per pixel";
    return;
  }
  // Red is (0xFF * 128 + 0x80 * 128) >> 8 = 191 = 0xBF, while green and blue are half the
  // source's. The blue laid down by Clear has no share in the result.
  EXPECT_EQ(0xBF2010u, PixelAt(&BackBuffer, 5, 5));
  EXPECT_EQ(1, DDFade_UnPal(&BackBuffer, 256, 0, 0, 0, &src.sd));
  EXPECT_EQ(0x804020u, PixelAt(&BackBuffer, 639, 479));
}

TEST_P(GraphicsTest, ChangeColorTintsOnlyUnderDirect3D) {
  ScopedSurface target;
  ASSERT_TRUE(DDCreateSurface(&target.sd, 16, 16, 0, 0, 0, 0, 0));
  FillWholeRGB(&target.sd, Colour(0xFFFFFF));
  ScopedSurface tinted;
  ASSERT_TRUE(DDCreateSurface(&tinted.sd, 16, 16, 0, 0, 0, 0, 0));
  FillWholeRGB(&tinted.sd, Colour(0x000000));
  // Alpha 0 lays the colour-modulated white source fully over the target; 255 draws nothing.
  EXPECT_EQ(1, DDChangeColorFrom(&tinted.sd, 0, 0, 16, 16, &target.sd, 0, 0xFF, 0x80, 0));
  EXPECT_EQ(UseD3D() ? 0xFF8000u : 0u, PixelAt(&tinted.sd, 3, 3));
  // Black again, or the tint of the first call would still be there and look like a drawing at
  // alpha 255.
  FillWholeRGB(&tinted.sd, Colour(0x000000));
  EXPECT_EQ(1, DDChangeColorFrom(&tinted.sd, 0, 0, 16, 16, &target.sd, 255, 0xFF, 0x80, 0));
  EXPECT_EQ(0u, PixelAt(&tinted.sd, 15, 15));
}
