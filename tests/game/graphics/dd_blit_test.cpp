// Blits and fills on both back ends, checked by reading the back buffer's pixels.
#include "game/graphics/dd_blit.h"

#include <algorithm>
#include <cmath>

#include "game/graphics/dd_palette.h"
#include "graphics_fixture.h"

namespace {

// LoadSprite writes this file. The alias test also opens it directly, so it has to call LoadSprite
// first.
constexpr const char* kSprite = "sprite.bmp";

// Loads the sprite sheet (colour-keyed) into the record; `type` is the Direct3D memory type.
void LoadSprite(DDSURFACEDATA* sd, int type = DTMEMORYTYPE_VIDEO_RT, int mirrorW = 0) {
  WriteSprite(kSprite);
  // Here 0 means success, the reverse of DDCreateSurface, which returns nonzero when it succeeds.
  ASSERT_EQ(0, DDCreateSurfaceFromFile(sd, kSprite, 1, 32, 0, type, 0, 0, mirrorW, 0, 0));
}

}  // namespace

TEST_P(GraphicsTest, ColourKeyedBlitsSkipTransparentPixelsAndOpaqueCopiesKeepThem) {
  ScopedSurface sprite;
  LoadSprite(&sprite);
  Clear(kBlue);
  // The last argument chooses between a colour-keyed blit (1) and an opaque copy (0). The sprite's
  // red square covers pixels 4 to 11, so in this blit it runs from (104, 104) to (111, 111).
  DDBlt(&BackBuffer, 100, 100, 32, 32, &sprite, 0, 0, 32, 32, 1);
  DDBlt(&BackBuffer, 200, 100, 32, 32, &sprite, 0, 0, 32, 32, 0);
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 100, 100));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 104, 104));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 111, 111));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 112, 111));
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 130, 101));
  // An opaque copy shows the transparent colour where the sprite is transparent.
  EXPECT_EQ(kMagenta, PixelAt(&BackBuffer, 200, 100));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 205, 105));
  // Column 232 is the first one past the copy, 200 + 32.
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 232, 100));
}

TEST_P(GraphicsTest, PartlyVisibleSpritesAreClippedAtEveryEdge) {
  ScopedSurface sprite;
  LoadSprite(&sprite);
  Clear(kBlue);
  DDBltFast(&BackBuffer, -4, -4, 32, 32, &sprite, 0, 0, 1);  // red square at 0..7
  DDBltFast(&BackBuffer, 630, 470, 32, 32, &sprite, 0, 0, 1);  // red square from 634, 474
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 0, 0));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 7, 7));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 8, 7));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 633, 474));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 634, 474));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 639, 479));
  // Nothing of a sprite wholly off the screen is drawn, and nothing wraps around.
  Clear(kBlue);
  // A blit with nothing visible returns 0.
  EXPECT_EQ(0, DDBltFast(&BackBuffer, 640, 0, 32, 32, &sprite, 0, 0, 1));
  EXPECT_EQ(0, DDBltFast(&BackBuffer, -40, 0, 32, 32, &sprite, 0, 0, 1));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 4));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 639, 4));
}

TEST_P(GraphicsTest, APictureWiderThanTheScreenStartingLeftOfItIsClippedOnBothSides) {
  // The ten red columns are exactly the part that lies left of the screen. Red at column 0 would
  // mean that the destination was clipped without moving the source start along with it.
  WriteBitmap24("wide.bmp", 700, 4, [](int x, int) -> uint32_t {
    return x < 10 ? kRed : kYellow;
  });
  ScopedSurface wide;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&wide, "wide.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0));
  Clear(kBlue);
  // Source columns 10 to 649 are visible: 10 are cut on the left and 50 on the right.
  EXPECT_NE(0, DDBltFast(&BackBuffer, -10, 0, 700, 4, &wide, 0, 0, 0));
  EXPECT_EQ(kYellow, PixelAt(&BackBuffer, 0, 0));
  EXPECT_EQ(kYellow, PixelAt(&BackBuffer, 639, 3));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 4));
}

TEST_P(GraphicsTest, StretchingRepeatsEverySourcePixel) {
  ScopedSurface sprite;
  LoadSprite(&sprite);
  Clear(kBlue);
  DDBlt(&BackBuffer, 300, 300, 64, 64, &sprite, 0, 0, 32, 32, 0);
  // Direct3D samples the nearest texel; DirectDraw's stretch may smooth colour edges here,
  // so under it only pixels inside areas of one colour are compared.
  auto uniform = [](int sx, int sy) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        // Neighbours are clamped to the sheet. The x limit is 63 and not 31, so column 31 is also
        // compared with column 32, just outside the part being stretched.
        int x = std::min(63, std::max(0, sx + dx)), y = std::min(31, std::max(0, sy + dy));
        if (SpriteColour(x, y) != SpriteColour(sx, sy)) return false;
      }
    }
    return true;
  };
  int compared = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // At twice the size, destination pixel (x, y) comes from source pixel (x / 2, y / 2).
      if (!UseD3D() && !uniform(x / 2, y / 2)) continue;
      ASSERT_EQ(SpriteColour(x / 2, y / 2), PixelAt(&BackBuffer, 300 + x, 300 + y))
          << x << "," << y;
      ++compared;
    }
  }
  // Guards against the filter skipping nearly everything, which would let the test pass without
  // comparing much: more than 3000 of the 4096 pixels must be checked.
  EXPECT_GT(compared, 3000);
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 364, 300));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 300, 364));
}

TEST_P(GraphicsTest, FillsClipLikeDirectDrawAndUsePaletteColours) {
  Clear(kBlue);
  // The part left of the surface shortens the fill instead of shifting it: -10 + 30 = 20, so
  // columns 0 to 19 are filled.
  DDFillRectRGB(&BackBuffer, -10, 0, 30, 5, Colour(kYellow));
  EXPECT_EQ(kYellow, PixelAt(&BackBuffer, 0, 0));
  EXPECT_EQ(kYellow, PixelAt(&BackBuffer, 19, 4));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 20, 0));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 5));
  // Entries are in red, green, blue order: 10, 20, 30 reads back as 0x0A141E.
  PaletteTable[5] = {10, 20, 30, 0};
  DDFillRect(&BackBuffer, 630, 470, 40, 40, 5);
  EXPECT_EQ(0x0A141Eu, PixelAt(&BackBuffer, 639, 479));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 629, 479));
  // A one-pixel fill must leave the far end of its row and the start of the next row untouched.
  DDFillRect(&BackBuffer, 3, 100, 1, 1, 5);
  EXPECT_EQ(0x0A141Eu, PixelAt(&BackBuffer, 3, 100));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 639, 100));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 101));
}

TEST_P(GraphicsTest, PixelsAndCircleOutlinesLeaveOutWhatLiesOffTheSurface) {
  // Set again here, so that this test does not depend on the fill test having run first.
  PaletteTable[5] = {10, 20, 30, 0};
  const uint32_t ink = 0x0A141Eu;
  // Pixels: drawn inside the surface, nothing at all outside it.
  Clear(kBlue);
  DDSetPixel(&BackBuffer, 639, 479, 5);
  DDSetPixel(&BackBuffer, 0, 0, 5);
  // One point just beyond each of the four edges.
  for (const POINT p : {POINT{-1, 0}, POINT{640, 5}, POINT{5, -1}, POINT{7, 480}}) {
    DDSetPixel(&BackBuffer, p.x, p.y, 5);
  }
  EXPECT_EQ(ink, PixelAt(&BackBuffer, 639, 479));
  EXPECT_EQ(ink, PixelAt(&BackBuffer, 0, 0));
  // Includes the pixels that clamping would hit: (640, 5) would become (639, 5), (5, -1) would
  // become (5, 0), and (7, 480) would become (7, 479).
  for (const POINT p : {POINT{1, 0}, POINT{639, 5}, POINT{5, 0}, POINT{7, 479}, POINT{0, 1}}) {
    EXPECT_EQ(kBlue, PixelAt(&BackBuffer, p.x, p.y)) << p.x << "," << p.y;
  }
  // Circles: the outline's points at the radius, nothing inside; radius 0 draws nothing.
  const struct {
    int cx, cy, r;
    int drawn;  // pixels in the 15 x 15 square about the centre
  } cases[] = {{100, 100, 0, 0}, {100, 100, 1, 4}, {100, 100, 5, 28}, {0, 0, 5, 8}};
  // Radius 5 has 28 outline pixels, 4 on the axes and 6 in each quadrant. Centred on the corner
  // (0, 0), one quadrant and two axis points remain visible, which gives 8.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "r=" << c.r << " at " << c.cx);
    Clear(kBlue);
    DDCircle(&BackBuffer, c.cx, c.cy, c.r, 5);
    int drawn = 0;
    for (int y = c.cy - 7; y <= c.cy + 7; ++y) {
      for (int x = c.cx - 7; x <= c.cx + 7; ++x) {
        // The bounds are tested first, so PixelAt is not asked for a negative position when the
        // circle sits in the corner.
        if (x < 0 || y < 0 || PixelAt(&BackBuffer, x, y) != ink) continue;
        ++drawn;
        const int dx = x - c.cx, dy = y - c.cy;
        // Outline points are rounded to whole pixels, so their distance from the centre may differ
        // from the radius by up to one.
        EXPECT_NEAR(std::sqrt(double(dx * dx + dy * dy)), c.r, 1.0) << x << "," << y;
      }
    }
    EXPECT_EQ(drawn, c.drawn);
    if (c.r > 0) {
      // The right and lower axis points are used because they lie on the surface for every case,
      // including the circle in the corner.
      EXPECT_EQ(ink, PixelAt(&BackBuffer, c.cx + c.r, c.cy));
      EXPECT_EQ(ink, PixelAt(&BackBuffer, c.cx, c.cy + c.r));
    }
  }
}

TEST_P(GraphicsTest, NothingIsBlittedAfterTheFatalFlagExceptDirectDrawFastCopies) {
  ScopedSurface sprite;
  LoadSprite(&sprite);
  Clear(kBlue);
  g_bFatal = 1;
  // DDBlt refuses on both back ends while the flag is set. DDBltFast stops under Direct3D but
  // still copies under DirectDraw, which the last check relies on.
  EXPECT_EQ(0, DDBlt(&BackBuffer, 0, 0, 32, 32, &sprite, 0, 0, 32, 32, 1));
  DDBltFast(&BackBuffer, 100, 0, 32, 32, &sprite, 0, 0, 1);
  g_bFatal = 0;
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 5, 5));
  EXPECT_EQ(UseD3D() ? kBlue : kRed, PixelAt(&BackBuffer, 105, 5));
}

TEST_P(GraphicsTest, ASurfaceWithoutItsPictureDrawsLocksAndFillsNothing) {
  ScopedSurface missing;
  // A missing picture is reported by its own return code, and the record is left without a
  // surface. The calls that follow must accept such a record and do nothing.
  EXPECT_EQ(DDSURF_NOIMAGE, DDCreateSurfaceFromFile(&missing, "no such file.bmp", 1, 32, 0, 0,
                                                    0, 0, 0, 0, 0));
  EXPECT_FALSE(DDHasSurface(&missing));
  Clear(kBlue);
  EXPECT_EQ(0, DDBlt(&BackBuffer, 0, 0, 32, 32, &missing, 0, 0, 32, 32, 1));
  EXPECT_EQ(0, DDBltFast(&BackBuffer, 0, 0, 32, 32, &missing, 0, 0, 0));
  DDFillRect(&missing, 0, 0, 10, 10, 3);
  DDFillRectRGB(&missing, 0, 0, 10, 10, Colour(kRed));
  DDLockScope lock;
  EXPECT_FALSE(lock.Lock(&missing));
  // And nothing can be drawn into it from a good source either.
  ScopedSurface sprite;
  LoadSprite(&sprite);
  EXPECT_EQ(0, DDBlt(&missing, 0, 0, 32, 32, &sprite, 0, 0, 32, 32, 1));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 0));
}

TEST_P(GraphicsTest, BitmapTextDrawsOneCellPerCharacterAndBreaksLines) {
  // Font sheet of 16 x 16 cells of 8 x 16: each cell filled with a colour naming it.
  WriteBitmap24("font.bmp", 128, 256, [](int x, int y) -> uint32_t {
    // Red holds the column and green the row, so a pixel names the cell it came from: column 1,
    // row 4 gives 0x010440.
    return static_cast<uint32_t>((x / 8) << 16 | (y / 16) << 8 | 0x40);
  });
  ScopedSurface font;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&font, "font.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0));
  Clear(kBlue);
  // The format expands to A, 7, a line break and one katakana byte. The break goes back to x = 10
  // and down one cell height, from 20 to 36.
  DDDrawBitmapTextFormat(&BackBuffer, 10, 20, 8, 16, &font, "A%d\n%c", 7, 0xB1);
  EXPECT_EQ(0x010440u, PixelAt(&BackBuffer, 10, 20));   // 'A': column 1, row 4
  EXPECT_EQ(0x070340u, PixelAt(&BackBuffer, 18, 20));   // '7': column 7, row 3
  EXPECT_EQ(0x010140u, PixelAt(&BackBuffer, 10, 36));   // katakana 0xB1: column 1, row 1
  // The third cell of the first line stays empty: the line break draws no character.
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 26, 20));
}

TEST_P(GraphicsTest, DirectDrawLocksGiveThePixelsDirect3DLocksNothing) {
  Clear(kGreen);
  DDSURFACEDESC2 desc;
  BYTE* bits = nullptr;
  // Under Direct3D, locking the back buffer succeeds but gives a null pointer, so a caller has to
  // check the pointer as well as the result.
  ASSERT_TRUE(DDLock(&BackBuffer, &desc, &bits, 32));
  if (UseD3D()) {
    EXPECT_EQ(nullptr, bits);
    return;
  }
  ASSERT_NE(nullptr, bits);
  // The mask drops the top byte, which is not part of the colour.
  EXPECT_EQ(kGreen, *reinterpret_cast<const uint32_t*>(bits) & 0xFFFFFF);
  // The plain DDLock call has no scope object to release it, so the surface is unlocked by hand.
  BackBuffer.lpDD->lpSurface->Unlock(nullptr);
  ScopedSurface none;
  EXPECT_FALSE(DDLock(&none, &desc, &bits, 32));
}

// ---- Direct3D only --------------------------------------------------------------------

TEST_P(Direct3DTest, NegativeSourceExtentsReadMirrored) {
  ScopedSurface sprite, system;
  LoadSprite(&sprite);
  LoadSprite(&system, DTMEMORYTYPE_SYSTEM);
  // Makes sure the second sprite really stayed in system memory; otherwise both blits would take
  // the card path.
  ASSERT_EQ(DTMEMORYTYPE_SYSTEM, system.sd.lpDT->nMemoryType);
  Clear(kBlue);
  // Card path and processor path alike: column j of the destination reads column 31 - j.
  DDBlt(&BackBuffer, 0, 0, 32, 32, &sprite, 32, 0, -32, 32, 1);
  DDBlt(&BackBuffer, 100, 0, 32, 32, &system, 32, 0, -32, 32, 1);
  for (int base : {0, 100}) {
    // Column 1 reads source column 30, which is green. Columns 20 and 27 read 11 and 4, the two
    // edges of the red square, and column 28 reads 3, which is transparent.
    EXPECT_EQ(kGreen, PixelAt(&BackBuffer, base + 1, 1)) << base;
    EXPECT_EQ(kRed, PixelAt(&BackBuffer, base + 20, 4)) << base;
    EXPECT_EQ(kRed, PixelAt(&BackBuffer, base + 27, 11)) << base;
    EXPECT_EQ(kBlue, PixelAt(&BackBuffer, base + 28, 4)) << base;
  }
  // Rows 15 down to 0 with sh = -16 from sy = 16 on the processor path.
  Clear(kBlue);
  DDBlt(&BackBuffer, 200, 0, 16, 16, &system, 0, 16, 16, -16, 0);
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 204, 4));   // source row 11
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 204, 11));  // source row 4
  // Rows 3 and 12 read source rows 12 and 3, just outside the square. The copy is opaque, so the
  // transparent colour itself appears.
  EXPECT_EQ(kMagenta, PixelAt(&BackBuffer, 204, 3));
  EXPECT_EQ(kMagenta, PixelAt(&BackBuffer, 204, 12));
}

TEST_P(Direct3DTest, ProcessorPathSkipsTransparentTexelsAndStretchesByTruncation) {
  ScopedSurface system;
  LoadSprite(&system, DTMEMORYTYPE_SYSTEM);
  Clear(kBlue);
  DDBlt(&BackBuffer, 0, 0, 64, 64, &system, 0, 0, 32, 32, 1);
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 0));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 8, 8));
  // 23 / 2 truncates to 11, the square's last column, while 24 / 2 is 12, already outside it.
  // Rounding 11.5 up would lose the red here.
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 23, 23));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 24, 23));
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 61, 3));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 59, 3));
}

TEST_P(Direct3DTest, ColourBlitsResetTheDrawStateToItsDefaults) {
  ScopedSurface sprite;
  LoadSprite(&sprite);
  Clear(kBlue);
  // Both values differ from the defaults, so the checks below can tell a reset from state that was
  // left alone.
  DDSetVertexColor(0x80FFFFFF);
  DDSetColorOp(D3DTOP_SELECTARG2);
  DDBLTCOLOR green = {0xFF00FF00, D3DTOP_MODULATE};
  DDBltColor(&BackBuffer, 0, 0, 32, 32, &sprite, 0, 0, 32, 32, 1, &green);
  // Modulation multiplies channel by channel, so pure red times pure green gives black, while the
  // green pixels stay green.
  EXPECT_EQ(0x000000u, PixelAt(&BackBuffer, 5, 5));  // red texel times green
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 30, 1));
  // The colour blit ends at the defaults, not at the values set before it, so a caller that needs
  // its own state must set it again.
  EXPECT_EQ(0xFFFFFFFFu, lpDTCon->dwVertexColor);
  EXPECT_EQ(D3DTOP_MODULATE, lpDTCon->nColorOp);
  DDBlt(&BackBuffer, 100, 0, 32, 32, &sprite, 0, 0, 32, 32, 1);
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 105, 5));
}

TEST_P(Direct3DTest, FillingAColourKeyedTargetWithItsTransparentValueClearsIt) {
  ScopedSurface target;
  ASSERT_TRUE(DDCreateSurface(&target, 32, 32, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  DDFillRectRGB(&target, 0, 0, 32, 32, 0xFFFF0000);
  DDFillRect(&target, 0, 0, 8, 8, 0);  // index 0 is the transparent value 0
  DDLockScope lock;
  // The surface is read through a lock because the check needs all 32 bits, including alpha: a
  // cleared pixel is 0 in every channel.
  ASSERT_TRUE(lock.Lock(&target));
  auto at = [&](int x, int y) {
    // The pitch counts bytes, so the row offset is added to the byte pointer before the cast to
    // 32-bit pixels.
    return reinterpret_cast<const uint32_t*>(lock.m_lpBits + y * lock.m_nPitch)[x];
  };
  EXPECT_EQ(0u, at(0, 0));
  EXPECT_EQ(0xFFFF0000u, at(8, 8));
  lock.Unlock();
  // Blended onto the back buffer, index 0 draws nothing visible.
  Clear(kBlue);
  DDFillRect(&BackBuffer, 0, 0, 8, 8, 0);
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 0));
}

TEST_P(Direct3DTest, AliasEntriesDrawTheirOwnersTextureFlippedInItsCell) {
  ScopedSurface sheet, alias;
  LoadSprite(&sheet);
  // The mirror width of 32 is the cell within which the columns are flipped.
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&alias, kSprite, 1, 32, 0, 0, 1, 0, 32, 0, 0));
  // Drawing follows this pointer to the owner's record, so the sheet has to outlive the alias. It
  // is declared first and is therefore destroyed last.
  alias.sd.lpAlias = &sheet.sd;
  Clear(kBlue);
  DDBlt(&BackBuffer, 0, 0, 32, 32, &alias, 0, 0, 32, 32, 1);
  // Column j reads column 31 - j of the cell: 1 reads 30, which is green, 20 reads 11, which is
  // red, and 5 reads 26, which is transparent.
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 1, 1));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 20, 4));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 5, 5));
}

TEST_P(Direct3DTest, TheVirtualBackBufferCollectsDrawsUntilItIsFlushed) {
  Clear(kBlue);
  DDSetVirBackBuffer(true);
  DDFillRectRGB(&BackBuffer, 0, 0, 16, 16, 0xFFFFFF00);
  lpDTCon->bVirBackBuffer = 0;  // look at the real back buffer without flushing
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 0));
  // The flag goes back on, so that the next call sees the mode as active and flushes what was
  // collected.
  lpDTCon->bVirBackBuffer = 1;
  DDSetVirBackBuffer(false);
  EXPECT_EQ(kYellow, PixelAt(&BackBuffer, 0, 0));
  // Turning the mode off flushes the picture, but the default target is still the virtual back
  // buffer's record.
  EXPECT_EQ(&VirBackBuffer, lpDTCon->lpDefaultTarget);
}

