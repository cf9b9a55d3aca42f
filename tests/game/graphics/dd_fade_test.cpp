// Screen fades (angle arithmetic and drawn steps) and the restores after a device loss.
#include "game/graphics/dd_fade.h"

#include <cstdlib>

#include "graphics_fixture.h"

namespace {

// Grey level of a pixel whose three channels must be equal within 2.
int Grey(uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  EXPECT_LE(std::abs(r - g), 2) << std::hex << rgb;
  EXPECT_LE(std::abs(r - b), 2) << std::hex << rgb;
  return r;
}

}  // namespace

TEST(DDFade, AnglesRunFromStartToEndAndReportTheLastStep) {
  struct Case {
    bool in;
    double step;
    std::vector<double> drawn;  // angles of the steps, the last one reporting true
  };
  const Case cases[] = {
      {false, 100, {90, 0}},
      {false, 30, {90, 60, 30, 0}},
      {false, 40, {90, 50, 10, 0}},
      {true, 100, {0, 90}},
      {true, 45, {0, 45, 90}},
  };
  for (const Case& c : cases) {
    double angle = c.in ? 0 : 90;
    for (size_t i = 0; i < c.drawn.size(); ++i) {
      SCOPED_TRACE(testing::Message() << (c.in ? "in" : "out") << " step " << c.step << " #" << i);
      EXPECT_DOUBLE_EQ(c.drawn[i], angle);
      EXPECT_EQ(i + 1 == c.drawn.size(), FadeAngleStep(&angle, c.step, c.in));
    }
    EXPECT_DOUBLE_EQ(c.in ? 0 : 90, angle) << "back at the start for the next fade";
  }
  EXPECT_EQ(255, FadeCoverLevel(90));
  EXPECT_EQ(0, FadeCoverLevel(0));
  EXPECT_EQ(220, FadeCoverLevel(60));
  EXPECT_EQ(256, FadeMixLevel(90));
  EXPECT_EQ(0, FadeMixLevel(0));
  EXPECT_EQ(127, FadeMixLevel(30)) << "sin 30 degrees is just below one half";
  EXPECT_EQ(221, FadeMixLevel(60));
}

TEST_P(GraphicsTest, FadeOutDarkensStepByStepAndFinishesAtOnce) {
  DDResetFades();
  PALETTEENTRY out[256] = {}, src[256] = {};
  const int want[] = {255, 220, 127, 0};  // the picture's share at 90, 60, 30 and 0 degrees
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Direct3D draws over what is on the screen; DirectDraw mixes from its first picture.
    Clear(UseD3D() || i == 0 ? 0xFFFFFF : kRed);
    const bool done = DDFadeOut(out, 0, 255, 0xFF, 0, 0, 30, src, false);
    EXPECT_EQ(i == 3, done);
    const uint32_t px = PixelAt(&BackBuffer, 320, 240);
    if (UseD3D()) {
      EXPECT_NEAR(want[i], Grey(px), 2) << "Direct3D fades to black whatever the colour";
    } else {
      const int r = static_cast<int>((0xFF * (256 - FadeMixLevel(90 - 30 * i)) +
                                      0xFF * FadeMixLevel(90 - 30 * i)) >> 8);
      const int gb = (0xFF * FadeMixLevel(90 - 30 * i)) >> 8;
      EXPECT_EQ(static_cast<uint32_t>(r << 16 | gb << 8 | gb), px) << std::hex << px;
    }
  }
  Clear(0xFFFFFF);
  EXPECT_TRUE(DDFadeOut(out, 0, 255, 0, 0, 0, 30, src, true));
  EXPECT_EQ(0u, PixelAt(&BackBuffer, 10, 10));
  // Fading in from black: the first step draws the end colour, the last the picture.
  Clear(0xFFFFFF);
  EXPECT_FALSE(DDFadeIn(out, 0, 255, 0, 0, 0, 100, src, false));
  EXPECT_EQ(0u, PixelAt(&BackBuffer, 10, 10));
  Clear(0xFFFFFF);
  EXPECT_TRUE(DDFadeIn(out, 0, 255, 0, 0, 0, 100, src, false));
  EXPECT_EQ(0xFFFFFFu, PixelAt(&BackBuffer, 10, 10));
}

TEST_P(Direct3DTest, RestoreSurfaceWaitsForTheDeviceThenRecreatesTextures) {
  WriteSprite("restore_sprite.bmp");
  ScopedSurface blank, sprite;
  ASSERT_TRUE(DDCreateSurface(&blank.sd, 16, 16, 0, 0, 0, 0, 0));
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&sprite.sd, "restore_sprite.bmp", 1, 32, 0, 0, 0, 0, 0,
                                       0, 0));
  FillWholeRGB(&blank.sd, Colour(kGreen));
  DDForceDeviceLost(true);
  EXPECT_EQ(0, DDRestoreSurface()) << "the device cannot be reset yet";
  EXPECT_EQ(nullptr, blank.sd.lpDT->lpTexture);
  EXPECT_EQ(nullptr, sprite.sd.lpDT->lpTexture);
  EXPECT_EQ(0, blank.sd.bRestored);
  DDForceDeviceLost(false);
  EXPECT_EQ(1, DDRestoreSurface());
  ASSERT_NE(nullptr, blank.sd.lpDT->lpTexture);
  ASSERT_NE(nullptr, sprite.sd.lpDT->lpTexture);
  EXPECT_EQ(1, blank.sd.bRestored) << "its owner must draw it again";
  EXPECT_EQ(0, sprite.sd.bRestored) << "a bitmap is loaded again from its file";
  // The device draws again: the reloaded sprite onto the new back buffer.
  Clear(kBlue);
  DDBltFast(&BackBuffer, 0, 0, 32, 32, &sprite.sd, 0, 0, 1);
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 5, 5));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 0));
  EXPECT_EQ(1, DDRestore()) << "the DirectDraw restore does nothing under Direct3D";
}

TEST_P(GraphicsTest, DirectDrawRestoreActsOnlyOnLostSurfaces) {
  if (UseD3D()) {
    EXPECT_EQ(1, DDRestoreSurface()) << "nothing to reset";
    return;
  }
  EXPECT_EQ(1, DDRestoreSurface()) << "DirectDraw has no device to reset";
  // A surface table of a bitmap entry, an entry its owner draws, and a bitmap entry that is
  // not lost; each painted blue so that a reload shows.
  WriteSprite("restore_table.bmp");
  DDSURFACEDATA table[3];
  std::memset(table, 0, sizeof table);
  // Puts the layer's table back and releases the entries however the test ends.
  struct TableScope {
    explicit TableScope(DDSURFACEDATA* lpTable)
        : table(lpTable), saved(g_DD.lpSurfaceTable), count(g_DD.nBmpCount) {
      g_DD.lpSurfaceTable = lpTable;
      g_DD.nBmpCount = 3;
    }
    ~TableScope() {
      DDClearForcedLoss();
      g_DD.lpSurfaceTable = saved;
      g_DD.nBmpCount = count;
      for (int i = 0; i < 3; ++i) DDReleaseSurface(&table[i]);
    }
    DDSURFACEDATA* table;
    DDSURFACEDATA* saved;
    int count;
  } scope(table);
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&table[0], "restore_table.bmp", 1, 32, 0, 0, 0, 0, 0,
                                       0, 0));
  ASSERT_TRUE(DDCreateSurface(&table[1], 16, 16, 0, 0, 0, 0, 0));
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&table[2], "restore_table.bmp", 1, 32, 0, 0, 0, 0, 0,
                                       0, 0));
  for (DDSURFACEDATA& t : table) {
    FillWholeRGB(&t, Colour(kBlue));
    t.bRestored = 0;
  }
  DDForceSurfaceLost(&table[0]);
  DDForceSurfaceLost(&table[1]);
  // While the screen itself is not lost, nothing is restored.
  EXPECT_TRUE(DDRestore());
  EXPECT_EQ(kBlue, PixelAt(&table[0], 5, 5));
  EXPECT_EQ(0, table[1].bRestored);
  // A lost screen restores the lost entries: the bitmap is loaded again, the drawn entry is
  // marked for its owner, and the entry that was not lost keeps its pixels.
  DDForceSurfaceLost(&PrimarySD);
  EXPECT_TRUE(DDRestore());
  EXPECT_EQ(kRed, PixelAt(&table[0], 5, 5));
  EXPECT_EQ(kMagenta, PixelAt(&table[0], 0, 0));
  EXPECT_EQ(kYellow, PixelAt(&table[0], 40, 10));
  EXPECT_EQ(1, table[1].bRestored);
  EXPECT_EQ(0, table[0].bRestored) << "a bitmap entry is reloaded, not left to its owner";
  EXPECT_EQ(kBlue, PixelAt(&table[2], 5, 5));
  EXPECT_EQ(0, table[2].bRestored);
  // The restore leaves the test's switches alone.
  EXPECT_EQ(DDERR_SURFACELOST, DDIsSurfaceLost(&PrimarySD));
  EXPECT_EQ(DDERR_SURFACELOST, DDIsSurfaceLost(&table[0]));
  Clear(kGreen);
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 1, 1));
}
