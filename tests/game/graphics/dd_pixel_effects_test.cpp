// Per-pixel effects on real surfaces: the processor paths of both back ends and the Direct3D
// quad paths, read back through the layer's own lock.
#include "game/graphics/dd_pixel_effects.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "graphics_fixture.h"

namespace {

// A system-memory surface (processor path under Direct3D) or a render target (quad path).
enum Kind { kSystem = 1, kTarget = 0 };

bool Make(ScopedSurface& s, int w, int h, Kind kind, int colorKey = 0) {
  return DDCreateSurface(&s.sd, w, h, colorKey, 1, kind, 0, 0);
}

bool Near(uint32_t got, uint32_t want, int slack) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int g = (got >> shift) & 255, w = (want >> shift) & 255;
    if (std::abs(g - w) > slack) return false;
  }
  return true;
}

// Writes a 32-bit pixel through the layer's lock.
void Poke(DDSURFACEDATA* sd, int x, int y, uint32_t v) {
  DDLockScope lock;
  ASSERT_TRUE(lock.Lock(sd));
  reinterpret_cast<uint32_t*>(lock.m_lpBits + static_cast<size_t>(y) * lock.m_nPitch)[x] = v;
}

}  // namespace

class PixelEffectsTest : public GraphicsTest {};
// Tests of the Direct3D quad paths (instantiated for Direct3D only).
class PixelEffectsQuadTest : public GraphicsTest {};
// Tests of DirectDraw settings (instantiated for DirectDraw only).
class PixelEffectsDirectDrawTest : public GraphicsTest {};

TEST_P(PixelEffectsTest, ProcessorPathsDrawOnLockedSurfaces) {
  ScopedSurface src, dst;
  ASSERT_TRUE(Make(src, 16, 16, kSystem));
  ASSERT_TRUE(Make(dst, 16, 16, kSystem));
  FillWholeRGB(&src.sd, Colour(0xFFFFFF));
  FillWholeRGB(&dst.sd, Colour(0x000000));
  EXPECT_TRUE(DDBltHalf(&dst.sd, 0, 0, 8, 16, &src.sd, 0, 0, 0, BlendTable));
  EXPECT_EQ(0x7F7F7Fu, PixelAt(&dst.sd, 3, 3)) << "white over black, half and half";
  EXPECT_EQ(0u, PixelAt(&dst.sd, 8, 3)) << "right of the rectangle";

  PALETTEENTRY palette[256] = {};
  palette[7] = {200, 100, 0, 0};
  FillWholeRGB(&src.sd, Colour(0x204060));
  EXPECT_TRUE(DDBlendColor(&dst.sd, 0, 0, 16, 16, &src.sd, 0, 0, 0, palette, BlendTable, 7, 1,
                           nullptr));
  EXPECT_EQ(0x745230u, PixelAt(&dst.sd, 15, 15)) << "strength 1: (pixel + colour) >> 1";
  EXPECT_FALSE(DDBlendColor(&dst.sd, 0, 0, 16, 16, &src.sd, 0, 0, 0, palette, BlendTable, 300,
                            1, nullptr));

  // Mosaic of a source whose pixel (x, y) is x * 16 + y in blue: cells of 4 take their corner.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) Poke(&src.sd, x, y, Colour(x * 16 + y));
  }
  EXPECT_TRUE(DDMosaic(&dst.sd, 0, 0, 16, 16, 4, &src.sd, 0, 0, 0, nullptr));
  EXPECT_EQ(static_cast<uint32_t>(4 * 16 + 8), PixelAt(&dst.sd, 6, 10));
  // Rotation by 90 degrees about the centre of the whole picture.
  EXPECT_TRUE(DDRotate(&dst.sd, 8, 8, 16, 16, 8, 8, 90.0, &src.sd, 0, 0, 0));
  // Destination (8 + ox, 8 + oy) shows area (8 + oy, 8 - ox).
  EXPECT_EQ(static_cast<uint32_t>((8 + 2) * 16 + (8 - 3)), PixelAt(&dst.sd, 11, 10));
  // Blur of radius 1 averages the pixel with the ones left, above and above-left of it.
  EXPECT_TRUE(DDBlur(&dst.sd, 0, 0, 16, 16, 1, 1, &src.sd, 0, 0, 0, nullptr));
  EXPECT_EQ(static_cast<uint32_t>((4 * 16 + 5 + 5 * 16 + 5 + 4 * 16 + 6 + 5 * 16 + 6) / 4),
            PixelAt(&dst.sd, 5, 6));
  // The lens at distance 0 fills its disc with the centre's source pixel.
  EXPECT_TRUE(DDLens(&dst.sd, 8, 8, 4, 0, &src.sd, 3, 2, 0, 0, nullptr));
  EXPECT_EQ(static_cast<uint32_t>(3 * 16 + 2), PixelAt(&dst.sd, 9, 7));
  EXPECT_FALSE(DDLens(&dst.sd, 8, 8, 10, 100, &src.sd, 3, 2, 0, 0, nullptr));
}

TEST_P(PixelEffectsTest, SourceThatIsTheDestinationIsReadBeforeDrawing) {
  ScopedSurface sd;
  ASSERT_TRUE(Make(sd, 8, 1, kSystem));
  for (int x = 0; x < 8; ++x) Poke(&sd.sd, x, 0, Colour(x * 10));
  // Each pixel takes its left neighbour's colour as it was before the effect.
  EXPECT_TRUE(DDRotate(&sd.sd, 5, 0, 8, 1, 4, 0, 0.0, &sd.sd, 0, 0, 0));
  EXPECT_EQ(30u, PixelAt(&sd.sd, 4, 0));
  EXPECT_EQ(60u, PixelAt(&sd.sd, 7, 0));
}

TEST_P(PixelEffectsQuadTest, QuadPathsDrawOnRenderTargets) {
  ScopedSurface src, dst;
  ASSERT_TRUE(Make(src, 16, 16, kTarget));
  ASSERT_TRUE(Make(dst, 16, 16, kTarget));
  FillWholeRGB(&src.sd, Colour(0xFFFFFF));
  FillWholeRGB(&dst.sd, Colour(0x000000));
  EXPECT_TRUE(DDBltHalf(&dst.sd, 0, 0, 16, 16, &src.sd, 0, 0, 0, BlendTable));
  EXPECT_TRUE(Near(PixelAt(&dst.sd, 8, 8), 0x808080, 2)) << std::hex << PixelAt(&dst.sd, 8, 8);
  FillWholeRGB(&dst.sd, Colour(0x000000));
  EXPECT_TRUE(DDBltAlpha(&dst.sd, 0, 0, 16, 16, &src.sd, 0, 0, 0, BlendTable, 255));
  EXPECT_EQ(0u, PixelAt(&dst.sd, 8, 8)) << "transparency 255 draws nothing";

  // Strength 5 has no texture weight: the colour itself.
  PALETTEENTRY palette[256] = {};
  palette[3] = {200, 100, 0, 0};
  EXPECT_TRUE(DDBlendColor(&dst.sd, 0, 0, 16, 16, &src.sd, 0, 0, 0, palette, BlendTable, 3, 5,
                           nullptr));
  EXPECT_TRUE(Near(PixelAt(&dst.sd, 4, 4), 0xC86400, 2)) << std::hex << PixelAt(&dst.sd, 4, 4);

  // Rotation at 0 degrees puts the area centred on (cx, cy).
  FillWholeRGB(&src.sd, Colour(0x00FF00));
  FillWholeRGB(&dst.sd, Colour(0x000000));
  EXPECT_TRUE(DDRotate(&dst.sd, 8, 8, 4, 4, 2, 2, 0.0, &src.sd, 0, 0, 0));
  EXPECT_EQ(0x00FF00u, PixelAt(&dst.sd, 6, 6));
  EXPECT_EQ(0x00FF00u, PixelAt(&dst.sd, 9, 9));
  EXPECT_EQ(0u, PixelAt(&dst.sd, 10, 9));
  EXPECT_EQ(0u, PixelAt(&dst.sd, 5, 6));
}

TEST_P(PixelEffectsDirectDrawTest, DepthsWithoutAProcessorPathChangeNothing) {
  // A 24-bit DirectDraw setting: the surfaces are locked and left as they are.
  ASSERT_TRUE(Start(false, 24));
  ScopedSurface src, dst;
  ASSERT_TRUE(Make(src, 8, 8, kSystem));
  ASSERT_TRUE(Make(dst, 8, 8, kSystem));
  FillWholeRGB(&src.sd, 0xFFFFFF);
  FillWholeRGB(&dst.sd, 0x123456);
  PALETTEENTRY palette[256] = {};
  DDBltHalf(&dst.sd, 0, 0, 8, 8, &src.sd, 0, 0, 0, BlendTable);
  DDBlendColor(&dst.sd, 0, 0, 8, 8, &src.sd, 0, 0, 0, palette, BlendTable, 0, 1, nullptr);
  DDBlur(&dst.sd, 0, 0, 8, 8, 1, 1, &src.sd, 0, 0, 0, nullptr);
  DDMosaic(&dst.sd, 0, 0, 8, 8, 2, &src.sd, 0, 0, 0, nullptr);
  DDLens(&dst.sd, 4, 4, 3, 0, &src.sd, 4, 4, 0, 0, nullptr);
  DDRotate(&dst.sd, 4, 4, 8, 8, 4, 4, 0.0, &src.sd, 0, 0, 0);
  for (int y = 0; y < 8; y += 3) {
    for (int x = 0; x < 8; x += 3) EXPECT_EQ(0x123456u, PixelAt(&dst.sd, x, y)) << x << "," << y;
  }
  // The surfaces were unlocked again: another lock succeeds.
  DDLockScope lock;
  EXPECT_TRUE(lock.Lock(&src.sd));
}

TEST_P(PixelEffectsTest, BlendTableIsReadOnlyUnderDirectDraw) {
  std::vector<BYTE> table(65536, 0xEE);
  EXPECT_EQ(UseD3D(), DDLoadBlendTable(table.data(), "no_such_table.dat"));
  {
    FILE* fp = std::fopen("short_table.dat", "wb");
    ASSERT_NE(fp, nullptr);
    for (int i = 0; i < 300; ++i) std::fputc(i & 0xFF, fp);
    std::fclose(fp);
  }
  EXPECT_TRUE(DDLoadBlendTable(table.data(), "short_table.dat"));
  EXPECT_EQ(UseD3D() ? 0xEE : 0x2B, table[299]);
  EXPECT_EQ(0xEE, table[300]) << "a short file leaves the rest";
  std::remove("short_table.dat");
}

INSTANTIATE_TEST_SUITE_P(Backends, PixelEffectsTest, testing::Bool(), BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, PixelEffectsQuadTest, testing::Values(true), BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, PixelEffectsDirectDrawTest, testing::Values(false),
                         BackendName);
