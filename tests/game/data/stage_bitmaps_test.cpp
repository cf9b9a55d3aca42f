// Per-stage pictures on both back ends: the dedicated, sword and effect bitmap lists from
// generated databases (a missing file logs and loading goes on), the re-laid shot sheet,
// the sight mask and the background definitions.
#include "game/data/stage_bitmaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/game_globals.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/graphics_fixture.h"
#include "model/database_global.h"
#include "model/stage.h"

namespace {

// Either pointer being set counts as made, so the same check serves both back ends.
bool Made(const DDSURFACEDATA& s) { return s.lpDT != nullptr || s.lpDD != nullptr; }

class StageBitmapsTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    std::filesystem::create_directories("bmp");
    WriteSprite("bmp\\Sprite.bmp");
  }
  // Surfaces are released while their list entries still exist and before the base class ends the
  // graphics. The lists, the surface table and Database are global, so anything left in them would
  // reach the next test.
  void TearDown() override {
    for (auto* list : {&StageBmpSurfaces, &SwordSurfaces, &EffectSurfaces}) {
      DDReleaseSurfaceVector(*list);
      list->clear();
    }
    StageBmpDefs.clear(), SwordDefs.clear(), EffectDefs.clear();
    for (int i : {20, 21, 64, 65, 66, 67}) DDReleaseSurface(&SurfaceTable[i]);
    // Clearing the entries after the release leaves no old sizes or pointers for the next test;
    // clearing them first would lose the pointers that the release needs.
    for (int i : {20, 21, 64, 65, 66, 67}) std::memset(&SurfaceTable[i], 0, sizeof SurfaceTable[i]);
    Database.SetDefault();
    std::filesystem::remove_all("bmp");
    GraphicsTest::TearDown();
  }
  // Report lines equal to `line`.
  int Count(const std::string& line) {
    int n = 0;
    // The whole line must match; the comparison adds 1 or 0.
    for (const std::string& l : LogLines()) n += l == line;
    return n;
  }
};

// Character and effect lists skip record 0, while the sword list starts at it. Three character
// records give 2 x 4 = 8 entries, two sword records 2 x 4 = 8, and three effect records 2 x 2 = 4.
// Entries that reuse a picture point to the owning surface through lpAlias.
TEST_P(StageBitmapsTest, ListsFromTheDatabases) {
  Database.m_vBmpCharaExc.assign(3, cEdBmpCharaExc());
  Database.m_vBmpCharaExc[1].m_strPath = "bmp\\Sprite.bmp";
  Database.m_vBmpCharaExc[2].m_strPath = "bmp\\Missing.bmp";
  LoadCharaBitmaps();
  ASSERT_EQ(StageBmpSurfaces.size(), 8u);
  ASSERT_EQ(StageBmpDefs.size(), 8u);
  EXPECT_TRUE(Made(StageBmpSurfaces[0]));
  EXPECT_EQ(StageBmpSurfaces[0].nWidth, 64);
  // Entries 4 to 7 belong to record 2, whose file is missing: the alias is set even though its
  // picture failed to load.
  EXPECT_EQ(StageBmpSurfaces[5].lpAlias, &StageBmpSurfaces[4]);
  EXPECT_EQ(StageBmpDefs[1].nMirrorW, 32);
  EXPECT_EQ(StageBmpDefs[2].nDDMemory, 1);
  EXPECT_GE(Count("専用bmp bmp\\Missing.bmp 読み込み失敗！"), 1);
  EXPECT_EQ(Count("専用bmp bmp\\Sprite.bmp 読み込み失敗！"), 0);

  Database.m_vSwordType.assign(2, cEdSwordType());
  Database.m_vSwordType[0].m_strLeftPath = "bmp\\Sprite.bmp";
  Database.m_vSwordType[0].m_strRightPath = "bmp\\Sprite.bmp";
  Database.m_vSwordType[1].m_strLeftPath = "bmp\\NoSword.bmp";
  Database.m_vSwordType[1].m_strRightPath = "bmp\\Sprite.bmp";
  LoadSwordBitmaps();
  ASSERT_EQ(SwordSurfaces.size(), 8u);
  EXPECT_TRUE(Made(SwordSurfaces[0]));
  // Entry 5 is the right-hand picture of record 1, made although the left-hand one before it is
  // missing, so one failure does not stop the rest.
  EXPECT_TRUE(Made(SwordSurfaces[5]));
  EXPECT_EQ(SwordSurfaces[7].lpAlias, &SwordSurfaces[5]);
  EXPECT_GE(Count("ソード bmp\\NoSword.bmp 読み込み失敗！"), 1);

  Database.m_vEffect.assign(3, cEdEffect());
  Database.m_vEffect[1].m_strPath = "bmp\\NoEffect.bmp";
  Database.m_vEffect[2].m_strPath = "bmp\\Sprite.bmp";
  LoadEffectBitmaps();
  ASSERT_EQ(EffectSurfaces.size(), 4u);
  EXPECT_TRUE(Made(EffectSurfaces[2]));
  EXPECT_EQ(EffectSurfaces[3].lpAlias, &EffectSurfaces[2]);
  EXPECT_EQ(EffectDefs[0].bTolerant, 1);
  EXPECT_GE(Count("エフェクト bmp\\NoEffect.bmp 読み込み失敗！"), 1);

  // Loading again replaces the lists.
  LoadEffectBitmaps();
  // Appending to the old list instead of replacing it would give 8.
  EXPECT_EQ(EffectSurfaces.size(), 4u);
}

// An entry that names no picture file is named in the failure line by its database file
// and its number: every line names a file to look at.
TEST_P(StageBitmapsTest, AnEntryWithoutAFileIsNamedByItsDatabaseFile) {
  // The lambdas below capture nothing, so they convert to plain function pointers.
  struct Case {
    void (*fill)();
    void (*load)();
    const char* line;
  };
  const Case cases[] = {
      {[] { Database.m_vBmpCharaExc.assign(3, cEdBmpCharaExc()); }, LoadCharaBitmaps,
       "専用bmp data\\database\\Bmp_CharaExc.dat の 2 番 (ファイル名なし) 読み込み失敗！"},
      {[] { Database.m_vSwordType.assign(1, cEdSwordType()); }, LoadSwordBitmaps,
       "ソード data\\database\\SwordType.dat の 0 番 (ファイル名なし) 読み込み失敗！"},
      {[] {
         Database.m_vEffect.assign(3, cEdEffect());
         Database.m_vEffect[1].m_strPath = "bmp\\Sprite.bmp";
       },
       LoadEffectBitmaps,
       "エフェクト data\\database\\Effect.dat の 2 番 (ファイル名なし) 読み込み失敗！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    c.fill();
    c.load();
    EXPECT_GE(Count(c.line), 1);
  }
  // Two spaces in a row are what a line would have if the empty path were printed as it is; no
  // such line may appear.
  EXPECT_EQ(Count("専用bmp  読み込み失敗！") + Count("ソード  読み込み失敗！") +
                Count("エフェクト  読み込み失敗！"),
            0);
}

TEST_P(StageBitmapsTest, ShotSheetIsRelaidIntoCentredCells) {
  // The source sheets hold 16 x 16 frames and the targets are twice as large each way, so each
  // frame gets a 32 x 32 cell with a margin of 8 on every side.
  for (int i : {20, 21}) ASSERT_TRUE(DDCreateSurface(&SurfaceTable[i], 128, 480, 1, 1, 0, 0, 0));
  for (int i : {64, 65}) ASSERT_TRUE(DDCreateSurface(&SurfaceTable[i], 256, 960, 1, 1, 0, 0, 0));
  for (int i : {20, 21}) FillWholeRGB(&SurfaceTable[i], Colour(kBlue));
  // Frame (column 1, second half, row 2) of the sheet is red; the mirrored sheet's first
  // frame is green.
  DDFillRectRGB(&SurfaceTable[20], 48, 32, 16, 16, Colour(kRed));
  // The red frame above at 48,32 is the fourth across and third down. Its cell starts at 96,64, so
  // the frame lands at 104,72, which the probes write as 40 + 64 and 8 + 64.
  DDFillRectRGB(&SurfaceTable[21], 0, 0, 16, 16, Colour(kGreen));
  // Yellow stands for old contents: a margin that the relay failed to clear would still show it.
  FillWholeRGB(&SurfaceTable[64], Colour(kYellow));
  RelayShotSheet();
  struct Probe {
    int surface, x, y;
    uint32_t want;
  };
  const Probe probes[] = {
      {64, 40 + 64 + 8, 8 + 64 + 8, kRed},   // its 32 x 32 cell's middle
      {64, 40 + 64, 8 + 64, kRed},
      {64, 40 + 64 + 15, 8 + 64 + 15, kRed},
      {64, 40 + 64 - 1, 8 + 64, PixelAt(&SurfaceTable[64], 0, 0)},  // the cleared margin
      {64, 8, 8, kBlue},
      {65, 8, 8, kGreen},
      {65, 40, 8, kBlue},
  };
  const uint32_t cleared = PixelAt(&SurfaceTable[64], 0, 0);
  EXPECT_NE(cleared, kYellow);
  for (const Probe& p : probes)
    EXPECT_EQ(PixelAt(&SurfaceTable[p.surface], p.x, p.y), p.want) << p.surface << " " << p.x << "," << p.y;
}

TEST_P(StageBitmapsTest, SightMask) {
  // The transparent colour 0 and the black 16 told apart.
  const PALETTEENTRY saved0 = PaletteTable[0], saved16 = PaletteTable[16];
  PaletteTable[0] = {255, 0, 255, 0};
  PaletteTable[16] = {0, 0, 0, 0};
  DDSURFACEDATA* mask = &SurfaceTable[66];
  DDSURFACEDATA* work = &SurfaceTable[67];
  // Radius 0 leaves no hole: the mask is 1280 x 960 and black at each sampled point.
  ASSERT_TRUE(BuildSightMask(mask, work, 0, 1));
  EXPECT_EQ(mask->nWidth, 1280);
  EXPECT_EQ(mask->nHeight, 960);
  const uint32_t black = PixelAt(mask, 0, 0);
  for (int y = 0; y < 960; y += 97)
    for (int x = 0; x < 1280; x += 101) ASSERT_EQ(PixelAt(mask, x, y), black) << x << "," << y;

  struct Case {
    int radius, kind, size;
    bool cornerOpen;  // the hole's corner inside the square is open
  };
  // The mask is 1280 plus twice the radius wide, 1408 for 64. A radius of 5000 is cut to the
  // maximum first, and the expected 2560 makes that 640.
  const Case cases[] = {{64, 0, 1280 + 128, true}, {64, 1, 1280 + 128, false},
                        {5000, 3, 1280 + 1280, true}};
  // The mask laid with its colour key over a red screen, its middle on the screen's.
  for (const Case& c : cases) {
    ASSERT_TRUE(BuildSightMask(mask, work, c.radius, c.kind));
    const int r = std::min(c.radius, kMaxSightRadius);
    ASSERT_EQ(mask->nWidth, c.size);
    Clear(kRed);
    // The source offset puts the middle of the mask at 320,240 on the screen. The colour key
    // leaves the hole's pixels undrawn, so red shows through there and black covers the rest.
    DDBltFast(&BackBuffer, 0, 0, 640, 480, mask, mask->nWidth / 2 - 320,
              mask->nHeight / 2 - 240, 1);
    EXPECT_EQ(PixelAt(&BackBuffer, 320, 240), kRed) << c.kind;
    // For radius 64 this probes x = 254, two pixels outside the hole. For the largest radius the
    // point is off the screen, so it is skipped.
    if (320 - r - 2 >= 0) {
      EXPECT_EQ(PixelAt(&BackBuffer, 320 - r - 2, 240), 0u) << c.kind;
    }
    // For radius 64 the point is 259,179, which is 61 pixels from the middle each way, or about 86
    // in a straight line: inside a square hole but outside a round one.
    if (240 - r + 3 >= 0) {
      EXPECT_EQ(PixelAt(&BackBuffer, 320 - r + 3, 240 - r + 3) == kRed, c.cornerOpen) << c.kind;
    }
  }
  PaletteTable[0] = saved0;
  PaletteTable[16] = saved16;
}

TEST_P(StageBitmapsTest, BackgroundDefinitions) {
  DDBMPDATA table[kBitmapCount];
  std::memset(table, 0, sizeof table);
  cEdVector<cEdBgLayer> layers(3);
  layers[0].m_nUseColor = 0, layers[0].m_strImage = "bmp\\Sprite.bmp";
  layers[1].m_nUseColor = 1, layers[1].m_strImage = "bmp\\Other.bmp";
  layers[2].m_nUseColor = 0, layers[2].m_strImage = "bmp\\Back.bmp";
  // An old name in the slot after the last layer shows that unused background slots are emptied
  // too.
  std::strcpy(table[59].szFileName, "old");
  // Layer i goes to slot 56 + i. Layer 1 uses a colour, so its slot stays empty although it names
  // an image.
  PrepareBackgroundBitmaps(layers, table);
  EXPECT_STREQ(table[56].szFileName, "bmp\\Sprite.bmp");
  EXPECT_STREQ(table[57].szFileName, "");
  EXPECT_STREQ(table[58].szFileName, "bmp\\Back.bmp");
  EXPECT_STREQ(table[59].szFileName, "");
  EXPECT_EQ(table[56].nDDMemory, 0);
}

// Each test above runs twice, once with each value of the bool parameter.
INSTANTIATE_TEST_SUITE_P(Backends, StageBitmapsTest, testing::Bool(), BackendName);

}  // namespace
