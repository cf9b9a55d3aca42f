// The game's program-wide objects before start-up: the built-in bitmap and font tables, the
// shared-image links and the state every container starts in.
#include "game/data/game_globals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The tables as the test program started, taken before any test runs (StartState below).
const std::vector<DDBMPDATA>& StartBitmaps();
// These accessors return the copies in g_Start, which StartStateSnapshot fills before the first
// test; until then the vectors are empty. They are declared here because the tests on the tables
// come before that class.
const std::vector<FONTDATA>& StartFonts();
const std::vector<DDBMPDATA>& StartFontSurfaceDefs();

// One expected bitmap row, with the settings the table gives it.
struct Row {
  // The row finds its entry by this index, not by its place in kRows.
  int index;
  const char* file;
  // The columns stand for bColorKey, nDDMemory, nDTMemoryType, bNoTexture, bTolerant, nMirrorW,
  // nWidth and nHeight, in that order. Width and height are 0 for every bitmap file and set only
  // in the rows named E.
  int colourKey, systemMemory, textureMemory, sharesImage, optional, mirrorWidth, width,
      height;
};

// Every row of the table, written out from the list of fixed bitmaps.
const Row kRows[] = {
    {0, "bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0, 0},
    {1, "bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {2, "bmp\\Block.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {3, "bmp\\Block.bmp", 1, 1, 0, 1, 0, 0, 0, 0},
    {4, "bmp\\Character1.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {5, "bmp\\Character1.bmp", 1, 0, 0, 1, 0, 32, 0, 0},
    {6, "bmp\\Character2.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {7, "bmp\\Character2.bmp", 1, 0, 0, 1, 1, 32, 0, 0},
    {8, "bmp\\Character3.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {9, "bmp\\Character3.bmp", 1, 0, 0, 1, 1, 32, 0, 0},
    {10, "bmp\\Character4.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {11, "bmp\\Character4.bmp", 1, 0, 0, 1, 1, 32, 0, 0},
    {12, "bmp\\Character5.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {13, "bmp\\Character5.bmp", 1, 0, 0, 1, 1, 32, 0, 0},
    {14, "bmp\\Character6.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {15, "bmp\\Character6.bmp", 1, 0, 0, 1, 1, 32, 0, 0},
    {16, "bmp\\Character7.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {17, "bmp\\Character7.bmp", 1, 0, 0, 1, 1, 32, 0, 0},
    {18, "bmp\\Character8.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {19, "bmp\\Character8.bmp", 1, 0, 0, 1, 1, 32, 0, 0},
    {20, "bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {21, "bmp\\Shot.bmp", 1, 0, 0, 1, 0, 16, 0, 0},
    {22, "bmp\\Character1.bmp", 1, 1, 0, 1, 0, 0, 0, 0},
    {23, "bmp\\Character1.bmp", 1, 1, 0, 1, 0, 32, 0, 0},
    {24, "bmp\\Character2.bmp", 1, 1, 0, 1, 1, 0, 0, 0},
    {25, "bmp\\Character2.bmp", 1, 1, 0, 1, 1, 32, 0, 0},
    {26, "bmp\\Character3.bmp", 1, 1, 0, 1, 1, 0, 0, 0},
    {27, "bmp\\Character3.bmp", 1, 1, 0, 1, 1, 32, 0, 0},
    {28, "bmp\\Character4.bmp", 1, 1, 0, 1, 1, 0, 0, 0},
    {29, "bmp\\Character4.bmp", 1, 1, 0, 1, 1, 32, 0, 0},
    {30, "bmp\\Character5.bmp", 1, 1, 0, 1, 1, 0, 0, 0},
    {31, "bmp\\Character5.bmp", 1, 1, 0, 1, 1, 32, 0, 0},
    {32, "bmp\\Character6.bmp", 1, 1, 0, 1, 1, 0, 0, 0},
    {33, "bmp\\Character6.bmp", 1, 1, 0, 1, 1, 32, 0, 0},
    {34, "bmp\\Character7.bmp", 1, 1, 0, 1, 1, 0, 0, 0},
    {35, "bmp\\Character7.bmp", 1, 1, 0, 1, 1, 32, 0, 0},
    {36, "bmp\\Character8.bmp", 1, 1, 0, 1, 1, 0, 0, 0},
    {37, "bmp\\Character8.bmp", 1, 1, 0, 1, 1, 32, 0, 0},
    {38, "bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 0, 0},
    {39, "bmp\\Shot.bmp", 1, 1, 0, 1, 0, 16, 0, 0},
    {40, "bmp\\Item.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {41, "bmp\\Item.bmp", 1, 1, 0, 1, 0, 0, 0, 0},
    {42, "bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {43, "bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {44, "bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0, 0, 0},
    {45, "bmp\\Loading.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {46, "bmp\\Window.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {47, "bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {48, "bmp\\Title.bmp", 0, 0, 0, 0, 0, 0, 0, 0},
    {49, "bmp\\GameMode.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {50, "bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {51, "bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {52, "bmp\\Word.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {53, "bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0, 0, 0},
    {54, "bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0, 0, 0},
    {55, "bmp\\WorldBack.bmp", 0, 1, 0, 0, 1, 0, 0, 0},
    {56, "背景その1.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {57, "背景その2.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {58, "背景その3.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {59, "背景その4.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {60, "背景その5.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {61, "背景その6.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {62, "背景その7.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {63, "背景その8.bmp", 1, 0, 0, 0, 1, 0, 0, 0},
    {64, "E", 1, 1, 0, 0, 0, 0, 256, 960},
    {65, "E", 1, 1, 0, 0, 0, 0, 256, 960},
    {66, "E", 1, 1, 0, 0, 0, 0, 640, 480},
    {67, "E", 0, 1, 0, 0, 0, 0, 640, 480},
    {68, "E", 1, 0, 0, 0, 0, 0, 640, 480},
    {69, "E", 1, 1, 0, 1, 0, 0, 640, 480},
    {70, "E", 1, 0, 2, 0, 0, 0, 1024, 1024},
    {71, "E", 1, 1, 1, 0, 0, 0, 1024, 1024},
};
// A bitmap added to the table without a row here stops the build. Only the count is compared, so a
// new entry in the middle also means renumbering the rows after it.
static_assert(sizeof kRows / sizeof kRows[0] == kBitmapCount, "one expected row per entry");

// The tables as the test program started (see StartState below): a stage's and the world
// map's backgrounds are written into the bitmap table by any run of the player before.
TEST(GameGlobalsTest, BitmapTableHoldsTheFixedBitmaps) {
  // An assertion, because the loop below indexes the vector and must not run on a shorter one.
  ASSERT_EQ(StartBitmaps().size(), static_cast<size_t>(kBitmapCount));
  for (const Row& r : kRows) {
    const DDBMPDATA& d = StartBitmaps()[r.index];
    EXPECT_STREQ(d.szFileName, r.file) << r.index;
    EXPECT_EQ(d.bColorKey, r.colourKey) << r.index;
    EXPECT_EQ(d.nDDMemory, r.systemMemory) << r.index;
    EXPECT_EQ(d.nDTMemoryType, r.textureMemory) << r.index;
    EXPECT_EQ(d.bNoTexture, r.sharesImage) << r.index;
    // bIndexMap and nMirrorH are 0 in every entry, so they have no column in Row.
    EXPECT_EQ(d.bIndexMap, 0) << r.index;
    EXPECT_EQ(d.bTolerant, r.optional) << r.index;
    EXPECT_EQ(d.nMirrorW, r.mirrorWidth) << r.index;
    EXPECT_EQ(d.nMirrorH, 0) << r.index;
    EXPECT_EQ(d.nWidth, r.width) << r.index;
    EXPECT_EQ(d.nHeight, r.height) << r.index;
  }
}

TEST(GameGlobalsTest, OnlyTitlePaletteAndWorldBackHaveNoColourKeyAmongFiles) {
  ASSERT_EQ(StartBitmaps().size(), static_cast<size_t>(kBitmapCount));
  for (int i = 0; i < kBitmapCount; ++i) {
    const DDBMPDATA& d = StartBitmaps()[i];
    // Entry 67 is an E row without a colour key, so these rows are left out of the rule.
    if (std::strcmp(d.szFileName, "E") == 0) continue;
    const bool keyless = i == 0 || i == 48 || i == 55;
    EXPECT_EQ(d.bColorKey, keyless ? 0 : 1) << i;
  }
}

TEST(GameGlobalsTest, SharedImageLinksPairEachSharingEntryWithItsSource) {
  struct Link {
    int entry, source;
  };
  // Each source is an entry that shares nothing itself: 22 and 23 both point at 4, not at each
  // other or at 5. So one look-up reaches the real image and no chain has to be followed.
  const Link links[] = {{3, 2},   {5, 4},   {7, 6},   {9, 8},   {11, 10}, {13, 12},
                        {15, 14}, {17, 16}, {19, 18}, {21, 20}, {22, 4},  {23, 4},
                        {24, 6},  {25, 6},  {26, 8},  {27, 8},  {28, 10}, {29, 10},
                        {30, 12}, {31, 12}, {32, 14}, {33, 14}, {34, 16}, {35, 16},
                        {36, 18}, {37, 18}, {38, 20}, {39, 20}, {41, 40}, {44, 43},
                        {69, 68}};
  // -1 stands for no source, as in the result of SharedImageSource.
  int expected[kBitmapCount];
  for (int& e : expected) e = -1;
  for (const Link& l : links) expected[l.entry] = l.source;

  // The table is program-wide and may hold links from an earlier test; after clearing it, any
  // alias found below was set by LinkSharedSurfaces.
  for (DDSURFACEDATA& s : SurfaceTable) s.lpAlias = nullptr;
  LinkSharedSurfaces();
  for (int i = 0; i < kBitmapCount; ++i) {
    EXPECT_EQ(SharedImageSource(i), expected[i]) << i;
    DDSURFACEDATA* want = expected[i] < 0 ? nullptr : &SurfaceTable[expected[i]];
    EXPECT_EQ(SurfaceTable[i].lpAlias, want) << i;
    // A sharing entry creates no texture of its own, and only a sharing entry has a source.
    EXPECT_EQ(BitmapTable[i].bNoTexture, expected[i] >= 0 ? 1 : 0) << i;
    if (expected[i] >= 0) {
      EXPECT_STREQ(BitmapTable[i].szFileName, BitmapTable[expected[i]].szFileName) << i;
    }
  }
  // One below the first index and one past the last are both answered with -1, the same as an
  // entry without a source.
  EXPECT_EQ(SharedImageSource(-1), -1);
  EXPECT_EQ(SharedImageSource(kBitmapCount), -1);
  // The links are taken out again so that later tests find the surfaces without aliases.
  for (DDSURFACEDATA& s : SurfaceTable) s.lpAlias = nullptr;
}

TEST(GameGlobalsTest, FontTableHoldsTheThreeSizes) {
  struct FontRow {
    // The order is that of the got array below: four sizes, then colour, shadow, window bitmap,
    // frame width, frame colour, icon bitmap and fast mode. Between the fonts only sizes and the
    // last setting differ.
    int settings[11];
  };
  const FontRow rows[kFontCount] = {
      {{0, 10, 10, 10, 241, 1, 46, 1, 240, 51, 2}},
      {{0, 16, 16, 16, 241, 1, 46, 1, 240, 51, 2}},
      {{0, 30, 32, 32, 241, 1, 46, 1, 240, 51, 0}},
  };
  ASSERT_EQ(StartFonts().size(), static_cast<size_t>(kFontCount));
  ASSERT_EQ(StartFontSurfaceDefs().size(), static_cast<size_t>(kFontCount));
  for (int i = 0; i < kFontCount; ++i) {
    const FONTDATA& f = StartFonts()[i];
    // The comparison is byte for byte, so the full-width letters and the encoding of this source
    // have to match the table's.
    EXPECT_STREQ(f.szFaceName, "ＭＳ ゴシック") << i;
    const int got[11] = {f.nCharWidth, f.nCharHeight, f.nCellWidth,  f.nLineHeight,
                         f.nColor,     f.bShadow,     f.nWindowSD,   f.nFrameWidth,
                         f.nFrameColor, f.nIconSD,    f.nFastMode};
    for (int k = 0; k < 11; ++k) EXPECT_EQ(got[k], rows[i].settings[k]) << i << " setting " << k + 1;
  }
  // The windows and icons the fonts use are the window and symbol pictures.
  EXPECT_STREQ(StartBitmaps()[StartFonts()[0].nWindowSD].szFileName, "bmp\\Window.bmp");
  // The fonts hold bitmap table indices, 46 for the window and 51 for the icons. Looking at font 0
  // is enough, as the rows above require the same two numbers of all three.
  EXPECT_STREQ(StartBitmaps()[StartFonts()[0].nIconSD].szFileName, "bmp\\Symbol.bmp");
  for (int i = 0; i < kFontCount; ++i) {
    const DDBMPDATA& d = StartFontSurfaceDefs()[i];
    EXPECT_STREQ(d.szFileName, "") << i;
    EXPECT_EQ(d.bColorKey, 1) << i;
    EXPECT_EQ(d.nDDMemory + d.nDTMemoryType + d.bNoTexture + d.bTolerant + d.nMirrorW +
                  d.nWidth + d.nHeight,
              0)
        << i;
  }
}

// What the objects hold when the test program starts, taken before any test runs (tests of
// the start-up fill them later).
struct StartState {
  // The initial values of the plain fields differ from what the tests expect, for example depth 0
  // against 1 and slot 0 against -1, so a snapshot that never ran makes them fail.
  int cursorDepth = 0;
  bool cursorTopIsLevel0 = false, cursorHasBelow = true;
  int cursorSum = -1;
  bool threadsIdle = false, surfaceListsEmpty = false, soundsEmpty = false;
  bool stageFileArgEmpty = false, fontSurfacesEmpty = false, fontsEmpty = false;
  int worldWidth = 0, worldHeight = 0;
  // Per progress record (the one in force, at start, at the previous start): world count,
  // player name and save slot.
  struct ProgressStart {
    size_t states = 0;
    std::string name;
    int slot = 0;
  } progress[3];
  int worldCount = -1;  // the System data's, which the records are sized by
  size_t slotHeaders = 0;
  bool slotHeadersUnused = false;
  // The definition tables and the System data.
  std::vector<DDBMPDATA> bitmaps, fontSurfaceDefs;
  // Held by value, since later tests change the live objects.
  std::vector<FONTDATA> fonts;
  cEdSysData system;
};
StartState g_Start;

// GoogleTest calls SetUp after the static objects are constructed and before the first test, in
// whatever order the tests then run. It only records; the checks stay in the tests, so a wrong
// value is reported under the test it belongs to.
class StartStateSnapshot : public testing::Environment {
 public:
  void SetUp() override {
    StartState& s = g_Start;
    s.cursorDepth = MenuCursor.Depth();
    // The top level must be the cursor's own first array element, not merely an equal one, so
    // addresses are compared.
    s.cursorTopIsLevel0 = MenuCursor.m_lpTop == &MenuCursor.m_Levels[0];
    s.cursorHasBelow = MenuCursor.m_lpBelow != nullptr;
    const MenuCursorLevel& top = *MenuCursor.m_lpTop;
    // Absolute values keep a positive and a negative position from cancelling: the sum is 0 only
    // if all four are 0.
    s.cursorSum = std::abs(top.nCol) + std::abs(top.nRow) + std::abs(top.nX) + std::abs(top.nY);
    s.threadsIdle = true;
    // Idle means that neither an id nor a handle is set, and one busy thread clears the flag for
    // all four.
    for (cThread* t : {&thGame, &thPause, &thRanking, &thStageLoad})
      s.threadsIdle = s.threadsIdle && t->m_dwThreadId == 0 && t->m_hThread == nullptr;
    // Eleven lists share one flag, so a failing test says that some list was filled but not which
    // one.
    s.surfaceListsEmpty = StageBmpSurfaces.empty() && StageBmpDefs.empty() &&
                          SwordSurfaces.empty() && SwordDefs.empty() && EffectSurfaces.empty() &&
                          EffectDefs.empty() && SceneSurfaces.empty() && SceneDefs.empty() &&
                          PictureSurfaces.empty() &&
                          TextPictureSurfaces.empty() && TextPictureDefs.empty();
    // Besides the sounds this flag covers the animation and effect sequences and both directions
    // of the prepared effect states.
    s.soundsEmpty = SoundPlayers.empty() && SoundDefs.empty() && AnimeSequences.empty() &&
                    EffectSequences.empty() && EffectTemplatesA[0].empty() &&
                    EffectTemplatesA[1].empty() && EffectTemplatesB[0].empty() &&
                    EffectTemplatesB[1].empty();
    s.stageFileArgEmpty = StageFileArg.empty();
    s.fontSurfacesEmpty = true;
    for (const DDSURFACEDATA& f : FontSurfaces)
      s.fontSurfacesEmpty = s.fontSurfacesEmpty && !f.lpDT && !f.lpDD;
    s.fontsEmpty = true;
    for (const Font& f : Fonts)
      s.fontsEmpty = s.fontsEmpty && !f.m_hFont && !f.lpFont && !f.m_lpFastFont_Half;
    int k = 0;
    // This order fixes the indices of progress: 0 in force, 1 at start, 2 at the previous start.
    // The array has three elements, so a further record here needs a larger one.
    for (const cProgress* p : {&Progress, &ProgressAtStart, &ProgressAtPrevStart})
      s.progress[k++] = {p->m_vStates.size(), p->m_strPlayerName, p->m_nSaveSlot};
    s.worldCount = SystemData.m_nWorldCount;
    s.slotHeaders = SaveHeaders.size();
    s.slotHeadersUnused = true;
    for (const cSlotHeader& h : SaveHeaders)
      s.slotHeadersUnused = s.slotHeadersUnused && !h.m_bUsed;
    s.worldWidth = WorldMap.m_nWidth;
    s.worldHeight = WorldMap.m_nHeight;
    s.bitmaps.assign(BitmapTable, BitmapTable + kBitmapCount);
    s.fonts.assign(FontTable, FontTable + kFontCount);
    s.fontSurfaceDefs.assign(FontSurfaceDefs, FontSurfaceDefs + kFontCount);
    s.system = SystemData;
  }
};
// Registration has to happen before RUN_ALL_TESTS, which the initialiser of this variable ensures;
// the variable itself is not read. GoogleTest takes ownership of the object and deletes it.
testing::Environment* const g_StartSnapshot =
    testing::AddGlobalTestEnvironment(new StartStateSnapshot);

const std::vector<DDBMPDATA>& StartBitmaps() { return g_Start.bitmaps; }
const std::vector<FONTDATA>& StartFonts() { return g_Start.fonts; }
const std::vector<DDBMPDATA>& StartFontSurfaceDefs() { return g_Start.fontSurfaceDefs; }

TEST(GameGlobalsTest, ObjectsBeforeStartUp) {
  const StartState& s = g_Start;
  // An unused cursor already has one level, its first, with nothing below it.
  EXPECT_EQ(s.cursorDepth, 1);
  EXPECT_TRUE(s.cursorTopIsLevel0);
  EXPECT_FALSE(s.cursorHasBelow);
  EXPECT_EQ(s.cursorSum, 0);
  EXPECT_TRUE(s.threadsIdle);
  EXPECT_TRUE(s.surfaceListsEmpty);
  EXPECT_TRUE(s.soundsEmpty);
  EXPECT_TRUE(s.stageFileArgEmpty);
  EXPECT_TRUE(s.fontSurfacesEmpty);
  EXPECT_TRUE(s.fontsEmpty);
  EXPECT_EQ(s.worldWidth, 20);
  EXPECT_EQ(s.worldHeight, 15);
}

TEST(GameGlobalsTest, ProgressRecordsStartAsANewGameAndHeadersUnused) {
  for (const StartState::ProgressStart& p : g_Start.progress) {
    // Compared with the recorded world count rather than a number, so a different default in the
    // System data needs no change here.
    EXPECT_EQ(p.states, static_cast<size_t>(g_Start.worldCount));
    EXPECT_EQ(p.name, "aaa");
    EXPECT_EQ(p.slot, -1);
  }
  EXPECT_EQ(g_Start.slotHeaders, 99u);
  EXPECT_TRUE(g_Start.slotHeadersUnused);
}

TEST(GameGlobalsTest, SystemDataStartsAtTheRecordDefaults) {
  // A newly constructed record supplies the defaults, so they are not listed a second time.
  cEdSysData fresh;
  EXPECT_TRUE(IsSameRecord(g_Start.system, fresh));
}

}  // namespace
