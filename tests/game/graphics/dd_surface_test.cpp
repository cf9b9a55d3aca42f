// Surfaces: loading tables and bitmaps, mirrored sheets, containers and the texture list.
#include "game/graphics/dd_surface.h"

#include <list>
#include <vector>

#include "foundation/msgbox_layer.h"
#include "game/graphics/dd_palette.h"
#include "graphics_fixture.h"

namespace {

// Takes surfaces through loading, drawing, growth, restoring and release, reading pixels back to
// prove the result and using UseD3D() where the two back ends differ. The state at risk is global:
// g_DD points at the tables, PaletteTable and the transparent colour affect later creations, and
// g_TextureList holds raw pointers to surface records. A record that is moved or released
// therefore has to be followed in that list. Each test sets such globals before creating the
// surfaces that depend on them.
DDBMPDATA Definition(const char* file, int tolerant = 0, int w = 0, int h = 0) {
  DDBMPDATA b;
  // Zeroing first gives the fields not set below, such as the memory and mirror options, their
  // defaults.
  std::memset(&b, 0, sizeof b);
  std::strcpy(b.szFileName, file);
  b.bColorKey = 1;
  b.bTolerant = tolerant;
  b.nWidth = w;
  b.nHeight = h;
  return b;
}

// Every texture-list entry is an internal surface or lies inside the given records.
bool TextureListPointsInto(const DDSURFACEDATA* begin, size_t count) {
  // The list stores addresses, so an entry left pointing into a vector's old buffer falls outside
  // the range and is caught here. VirBackBuffer and WorkSD are the layer's own entries.
  for (DDSURFACEDATA* p : g_TextureList) {
    if (p == &VirBackBuffer || p == &WorkSD) continue;
    if (p < begin || p >= begin + count) return false;
  }
  return true;
}

}  // namespace

TEST_P(GraphicsTest, TablesLoadBitmapsAndBlankEntriesAndStopAtAMissingFile) {
  WriteSprite("sheet.bmp");
  // The name "E" asks for a blank surface of the given size instead of a file. The 1 marks
  // gone.bmp as tolerated when missing, while lost.bmp is not.
  DDBMPDATA bmps[4] = {Definition("sheet.bmp"), Definition("E", 0, 50, 40),
                       Definition("gone.bmp", 1), Definition("lost.bmp", 0)};
  DDSURFACEDATA table[4];
  std::memset(table, 0, sizeof table);
  // The globals borrow these local arrays, so they have to be cleared again before the test
  // returns.
  g_DD.lpBmpTable = bmps;
  g_DD.lpSurfaceTable = table;
  g_DD.nBmpCount = 4;
  // Empties the record so that only boxes from the loads below are counted.
  TakeRecordedMessageBoxes();
  const int first[] = {0, 1, 2};
  EXPECT_TRUE(DDLoadSurfaces(table, first, 3));
  // The definition gives 0 x 0, so the size comes from the bitmap.
  EXPECT_EQ(64, table[0].nWidth);
  EXPECT_EQ(32, table[0].nHeight);
  EXPECT_STREQ("OffScreenFromFile", table[0].szName);
  EXPECT_TRUE(DDHasSurface(&table[0]));
  EXPECT_EQ(50, table[1].nWidth);
  EXPECT_EQ(40, table[1].nHeight);
  EXPECT_STREQ("E", table[1].szFileName);
  EXPECT_TRUE(DDHasSurface(&table[1]));
  EXPECT_FALSE(DDHasSurface(&table[2]));  // tolerated: left empty
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());

  const int last[] = {3};
  // Without the tolerant flag a missing file fails the load and shows exactly one box naming the
  // file.
  EXPECT_FALSE(DDLoadSurfaces(table, last, 1));
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("lost.bmp の読み込みに失敗！", boxes[0].text);
  EXPECT_EQ("エラー", boxes[0].caption);

  // A number outside the bitmap table is refused, not read.
  const int bad[] = {4};
  // 4 equals nBmpCount, the first index past the end.
  EXPECT_FALSE(DDLoadSurfaces(table, bad, 1));
  // Release goes through the whole table.
  DDRelease();
  // Release has to cope with the entries that never got a surface as well, and leaves both
  // back-end pointers null.
  for (const DDSURFACEDATA& sd : table) {
    EXPECT_EQ(nullptr, sd.lpDT);
    EXPECT_EQ(nullptr, sd.lpDD);
  }
  g_DD.lpBmpTable = nullptr;
  g_DD.lpSurfaceTable = nullptr;
  g_DD.nBmpCount = 0;
}

TEST_P(GraphicsTest, MirroredSheetsFlipEachCellInPlace) {
  WriteSprite("sheet.bmp");
  ScopedSurface s;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&s, "sheet.bmp", 1, 32, 1, 0, 0, 0, 32, 0, 0));
  EXPECT_EQ(32, s.sd.nMirrorW);
  // In the first cell, column x shows source column 31 - x, so 1 shows 30 and 20 shows 11. Rows do
  // not move, because only a mirror width is given.
  EXPECT_EQ(kGreen, PixelAt(&s, 1, 1));      // from (30, 1)
  EXPECT_EQ(kRed, PixelAt(&s, 20, 4));       // from (11, 4)
  EXPECT_EQ(kRed, PixelAt(&s, 27, 11));      // from (4, 11)
  // Column 28 shows source column 3, just left of the red that starts at 4; a flip off by one
  // would turn it red.
  EXPECT_NE(kRed, PixelAt(&s, 28, 4));
  EXPECT_EQ(kYellow, PixelAt(&s, 40, 20));   // the second cell stays yellow
}

TEST_P(GraphicsTest, TheReferenceBitmapChoosesTheTransparentColour) {
  // Top-left pixel green: green becomes transparent for every bitmap loaded afterwards.
  WriteBitmap24("reference.bmp", 8, 8, [](int, int) -> uint32_t { return kGreen; });
  // Has to run before the sheet is loaded, because the colour takes effect for later loads.
  ASSERT_TRUE(DDSetTransmit("reference.bmp"));
  if (UseD3D()) {
    EXPECT_EQ(0, lpDTCon->rgbTransmit.rgbtRed);
    EXPECT_EQ(255, lpDTCon->rgbTransmit.rgbtGreen);
    EXPECT_EQ(0xFF00FF00u, lpDTCon->dwTransmitARGB);
    EXPECT_EQ(0u, lpDTCon->dwTransmit);
  } else {
    // Direct3D keeps the key as opaque ARGB, DirectDraw as a screen pixel without alpha.
    EXPECT_EQ(kGreen, g_DD.dwTransColor);
    EXPECT_EQ(255, lpDDCon->rgbTransmit.rgbtGreen);
  }
  WriteSprite("sheet.bmp");
  ScopedSurface s;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&s, "sheet.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0));
  // With a blue background, blue at a blitted pixel means that the blit skipped it.
  Clear(kBlue);
  DDBltFast(&BackBuffer, 0, 0, 32, 32, &s, 0, 0, 1);
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 30, 1));     // green is transparent now
  EXPECT_EQ(kMagenta, PixelAt(&BackBuffer, 0, 0));   // magenta is an ordinary colour
  EXPECT_FALSE(DDSetTransmit("no such reference.bmp"));
}

TEST_P(GraphicsTest, Direct3DMakesTheTransparentColourTransparentEvenWithoutColourKey) {
  WriteSprite("sheet.bmp");
  ScopedSurface plain;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&plain, "sheet.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0));
  Clear(kBlue);
  DDBltFast(&BackBuffer, 0, 0, 32, 32, &plain, 0, 0, 1);
  // DirectDraw uses a surface's colour key only when it was made with one.
  EXPECT_EQ(UseD3D() ? kBlue : kMagenta, PixelAt(&BackBuffer, 0, 0));
  // Red arrives on both back ends, so the blue above is transparency and not a failed blit.
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 4, 4));
}

TEST_P(GraphicsTest, SurfaceListsAppendAndEraseInStep) {
  std::list<DDSURFACEDATA> surfaces;
  std::list<DDBMPDATA> bmps;
  ASSERT_TRUE(DDPushSurfaceList(surfaces, bmps, 16, 16, 0, 0, 0, 0));  // B
  ASSERT_TRUE(DDPushSurfaceList(surfaces, bmps, 8, 8, 1, 0, 0, 0));    // A
  ASSERT_TRUE(DDPushSurfaceList(surfaces, bmps, 24, 24, 0, 1, 0, 0));  // C
  ASSERT_TRUE(DDPushSurfaceList(surfaces, bmps, 32, 32, 0, 0, 0, 0));  // D
  std::vector<int> widths;
  for (const auto& s : surfaces) widths.push_back(s.nWidth);
  EXPECT_EQ((std::vector<int>{16, 8, 24, 32}), widths);
  ASSERT_EQ(4u, bmps.size());
  // The options of each push are stored in the definition at the same position: the colour key
  // only for A, the memory choice only for C.
  EXPECT_EQ(0, std::next(bmps.begin(), 0)->bColorKey);
  EXPECT_EQ(1, std::next(bmps.begin(), 1)->bColorKey);
  EXPECT_EQ(1, std::next(bmps.begin(), 2)->nDDMemory);
  EXPECT_STREQ("", bmps.front().szFileName);

  DDSURFACEDATA* a = &*std::next(surfaces.begin(), 1);
  // The surface is found by address, and its definition is removed at the same position.
  // Afterwards a dangles and must not be used.
  EXPECT_EQ(1, DDEraseSurface(surfaces, bmps, a));
  EXPECT_EQ(3u, surfaces.size());
  EXPECT_EQ(3u, bmps.size());
  // Position 1 now holds C with key 0. Had only the surface been erased, A's key of 1 would still
  // be here.
  EXPECT_EQ(0, std::next(bmps.begin(), 1)->bColorKey);  // A's definition went with it
  DDSURFACEDATA stranger;
  std::memset(&stranger, 0, sizeof stranger);
  // A record outside the list is reported with 0.
  EXPECT_EQ(0, DDEraseSurface(surfaces, bmps, &stranger));
  DDReleaseSurfaceList(surfaces);
  for (const auto& s : surfaces) EXPECT_FALSE(DDHasSurface(&s));
}

// A growing vector reallocates and moves its records, so each push has to repair the addresses in
// g_TextureList. Checking after every push shows which growth broke it.
TEST_P(GraphicsTest, GrowingASurfaceVectorKeepsTheTextureListValid) {
  std::vector<DDSURFACEDATA> surfaces;
  std::vector<DDBMPDATA> bmps;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(DDPushSurface(surfaces, bmps, 8 + i, 8, 0, 0, 0, 0));
    ASSERT_TRUE(TextureListPointsInto(surfaces.data(), surfaces.size())) << i;
  }
  EXPECT_EQ(20u, bmps.size());
  if (UseD3D()) {
    // The 20 pushed surfaces plus VirBackBuffer and WorkSD; releasing the vector has to bring the
    // count back to those 2.
    EXPECT_EQ(22u, g_TextureList.size());
  }
  // Drawing each one still works after the moves.
  for (auto& s : surfaces) DDFillRectRGB(&s, 0, 0, 4, 4, Colour(kRed));
  EXPECT_EQ(kRed, PixelAt(&surfaces.back(), 0, 0));
  DDReleaseSurfaceVector(surfaces);
  if (UseD3D()) {
    EXPECT_EQ(2u, g_TextureList.size());
  }
}

TEST_P(GraphicsTest, BlankSurfacesAreColourKeyedAndFilledWithPaletteIndexZero) {
  ScopedSurface s;
  // Set before creation, since the blank fill reads it at that moment; (1, 2, 3) appears as
  // 0x010203.
  PaletteTable[0] = {1, 2, 3, 0};
  ASSERT_TRUE(DDCreateSurface(&s, 40, 30, 1, 0, 0, 0, 0));
  EXPECT_EQ(40, s.sd.nWidth);
  EXPECT_EQ(30, s.sd.nHeight);
  EXPECT_STREQ("OffScreen", s.sd.szName);
  if (UseD3D()) {
    EXPECT_TRUE(s.sd.lpDT->bColorKey);
    // The texture may be larger than the picture, because sizes can be rounded up; nWidth keeps
    // the requested 40.
    EXPECT_GE(s.sd.nTexWidth, 40);
  } else {
    EXPECT_EQ(0x010203u, PixelAt(&s, 39, 29));
  }
  int larger = -1;
  WriteSprite("sheet.bmp");
  EXPECT_TRUE(DDIsBitmapLarger(&larger, "sheet.bmp", 32, 32));
  if (!UseD3D()) {
    // The sheet is 64 x 32: larger than 32 x 32, but an equal size does not count as larger.
    EXPECT_EQ(1, larger);
    EXPECT_TRUE(DDIsBitmapLarger(&larger, "sheet.bmp", 64, 32));
    EXPECT_EQ(0, larger);
    EXPECT_FALSE(DDIsBitmapLarger(&larger, "none.bmp", 64, 32));
  }
}

TEST_P(GraphicsTest, FileSurfacesAreRestoredFromTheirBitmap) {
  WriteSprite("sheet.bmp");
  ScopedSurface s;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&s, "sheet.bmp", 1, 32, 1, 0, 0, 0, 32, 0, 0));
  // Overwrites the picture so that a restore becomes visible.
  DDFillRectRGB(&s, 0, 0, 64, 32, Colour(kBlue));
  ASSERT_TRUE(DDRestoreFileSurface(&s, 32));
  // Under DirectDraw the picture (with its mirrored cells) is copied in again; Direct3D
  // textures restore themselves.
  EXPECT_EQ(UseD3D() ? kBlue : kGreen, PixelAt(&s, 1, 1));
  EXPECT_EQ(UseD3D() ? kBlue : kYellow, PixelAt(&s, 40, 1));
}

// Textures join the list at its end in creation order and leave it on release, without disturbing
// the others.
TEST_P(Direct3DTest, TheTextureListFollowsCreationAndRelease) {
  const size_t before = g_TextureList.size();
  ScopedSurface a, b, alias;
  WriteSprite("sheet.bmp");
  ASSERT_TRUE(DDCreateSurface(&a, 8, 8, 0, 0, 0, 0, 0));
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&b, "sheet.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0));
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&alias, "sheet.bmp", 1, 32, 0, 0, 1, 0, 32, 0, 0));
  ASSERT_EQ(before + 2, g_TextureList.size());  // a no-texture entry is not listed
  EXPECT_EQ(&b.sd, g_TextureList.back());
  EXPECT_NE(a.sd.lpDT->nId, b.sd.lpDT->nId);
  // An alias refers to another surface without owning it, so its release must leave b's texture
  // alive.
  alias.sd.lpAlias = &b.sd;
  DDReleaseSurface(&alias);  // frees only its own record
  EXPECT_NE(nullptr, b.sd.lpDT->lpTexture);
  DDReleaseSurface(&a);
  ASSERT_EQ(before + 1, g_TextureList.size());
  EXPECT_EQ(&b.sd, g_TextureList.back());
}

// Only 4, 8 and 9 count as failures. Any other value tested passes, even a failing HRESULT, so
// callers cannot use this to detect Direct3D errors.
TEST(DDSurfaceResults, OnlyTheThreeFailureCodesFail) {
  EXPECT_TRUE(DDCheckSurfaceResult(0));
  EXPECT_FALSE(DDCheckSurfaceResult(4));
  EXPECT_FALSE(DDCheckSurfaceResult(8));
  EXPECT_FALSE(DDCheckSurfaceResult(9));
  EXPECT_TRUE(DDCheckSurfaceResult(static_cast<int>(0x8876086C)));  // a texture HRESULT
  // Null and an all-zero record are both accepted, so cleanup may run on surfaces that were never
  // created.
  DDFreeSurfaceData(nullptr);
  DDSURFACEDATA empty;
  std::memset(&empty, 0, sizeof empty);
  DDReleaseSurface(&empty);
  EXPECT_EQ(nullptr, empty.lpDT);
}
