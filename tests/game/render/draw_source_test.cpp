// Draw sources and graphic icons: which sheet and which cell each graphic kind, use, facing
// and cel address, the fall-backs for cells and sheets that are not there, and the icon
// rectangles.
#include "game/render/draw_source.h"

#include <gtest/gtest.h>

#include <string>

#include "game/draw/recording_target.h"
#include "game/render/graphic_icon.h"
#include "model/database_global.h"

namespace {

// One Build call and its expected result. Surfaces are compared by the names the recording target
// gives them; an empty name means that no sheet is expected. sx and sy are the source corner in
// pixels.
struct SourceCase {
  const char* name;
  int use, kind, number, offset, facing, cel;
  const char* primary;
  const char* secondary;
  const char* primaryOther;
  const char* stretch;
  int sx, sy;
};

std::string N(const DDSURFACEDATA* s) { return cRecordingTarget::Name(s); }

// Gives the sheets their usual sizes before each test. The object is a member so that a test can
// change one sheet afterwards.
class DrawSourceTest : public testing::Test {
 protected:
  void SetUp() override { m_Sizes.SetUsual(); }
  cSheetSizes m_Sizes;
};

// The expected cells follow from 15 rows of 32 pixels per sheet. Character 17 = 1 x 15 + 2 lies on
// the second sheet pair, T6 facing left and T7 facing right, in row 2 (y 64); offset 1 plus cel 2
// is column 3 (x 96). Character 120 = 8 x 15 would need a ninth pair.
TEST_F(DrawSourceTest, SheetsAndCellsByKindUseAndFacing) {
  // Blocks ignore offset, facing and cel. Items are two cels wide: 16 = 1 x 15 + 1 gives x 64, y
  // 32, and cel 1 adds 32 only when the item draws itself. A still image takes its facing from the
  // column: 23 means facing right in column 3, whatever facing and cel say. An impossible
  // character cell falls back to T4 at (0, 0), while an unknown kind gives no sheet.
  const SourceCase cases[] = {
      {"block 16 is column 1, row 1", kSourceChara, 0, 16, 5, 1, 3, "T2", "T3", "T2", "T3", 32, 32},
      {"character facing left", kSourceChara, 1, 17, 1, 0, 2, "T6", "T24", "T7", "T24", 96, 64},
      {"character facing right", kSourceChara, 1, 17, 1, 1, 2, "T7", "T25", "T6", "T25", 96, 64},
      {"still image, column below 20 faces left", kSourceStill, 1, 17, 3, 1, 9, "T6", "T24", "", "T24", 96, 64},
      {"still image, column 23 faces right", kSourceStill, 1, 17, 23, 0, 9, "T7", "T25", "", "T25", 96, 64},
      {"cel past the sheet's width falls back", kSourceChara, 1, 17, 0, 1, 16, "T4", "T22", "T4", "T22", 0, 0},
      {"negative column falls back", kSourceChara, 1, 17, -3, 1, 1, "T4", "T22", "T4", "T22", 0, 0},
      {"ninth sheet does not exist", kSourceChara, 1, 120, 0, 0, 0, "T4", "T22", "T4", "T22", 0, 0},
      {"item shows the first cel of its pair", kSourceChara, 2, 16, 0, 1, 1, "T40", "T41", "T40", "T41", 64, 32},
      {"an item drawing itself takes its cel", kSourceItem, 2, 16, 0, 0, 1, "T40", "T41", "T40", "T41", 96, 32},
      {"shot facing right", kSourceChara, 3, 31, 0, 1, 0, "T65", "T65", "T64", "T65", 64, 32},
      {"shot facing left", kSourceChara, 3, 31, 0, 0, 0, "T64", "T64", "T65", "T64", 64, 32},
      {"shot still image takes the first sheet", kSourceStill, 3, 31, 0, 1, 0, "T64", "T64", "T64", "T64", 64, 32},
      {"unknown kind 5 has no sheet", kSourceChara, 5, 1, 0, 0, 0, "", "", "", "", 0, 0},
      {"unknown kind -1 has no sheet", kSourceChara, -1, 1, 0, 0, 0, "", "", "", "", 0, 0},
      {"dedicated bitmap not loaded", kSourceChara, 4, 1, 0, 0, 0, "", "", "", "", 0, 0},
  };
  const cDrawSheets sheets = GameDrawSheets();
  for (const SourceCase& c : cases) {
    // A new source for each row, so no surface or position can carry over from the row before.
    cDrawSource s;
    s.Build(c.use, c.kind, c.number, c.offset, c.facing, c.cel, sheets);
    EXPECT_EQ(N(s.m_lpPrimary), c.primary) << c.name;
    EXPECT_EQ(N(s.m_lpSecondary), c.secondary) << c.name;
    EXPECT_EQ(N(s.m_lpPrimaryOther), c.primaryOther) << c.name;
    EXPECT_EQ(N(s.m_lpStretch), c.stretch) << c.name;
    EXPECT_EQ(s.m_nSrcX, c.sx) << c.name;
    EXPECT_EQ(s.m_nSrcY, c.sy) << c.name;
    EXPECT_EQ(s.m_cScale, 1) << c.name;
  }
}

// Character 31 = 2 x 15 + 1 would be row 1 of T8. With that sheet at size 0, the position falls
// back together with the sheet: keeping y 32 would show another character of T4.
TEST_F(DrawSourceTest, MissingSheetFallsBackToTheFirstCell) {
  m_Sizes.Set(8, 0, 0);  // character sheet 3 is not loaded
  cDrawSource s;
  s.Build(kSourceChara, 1, 31, 0, 0, 2, GameDrawSheets());
  EXPECT_EQ(N(s.m_lpPrimary), "T4");
  EXPECT_EQ(s.m_nSrcX, 0);
  EXPECT_EQ(s.m_nSrcY, 0);
}

// Without the switch, the table above expects the stretch sheet T25 for character 17 facing right.
// With it, stretching reads the primary sheet T7, and its counterpart for the other facing is T6.
TEST_F(DrawSourceTest, StretchSheetIsThePrimaryOneWithVideoStretch) {
  cDrawSheets sheets = GameDrawSheets();
  sheets.stretchFromPrimary = 1;
  cDrawSource s;
  s.Build(kSourceChara, 1, 17, 0, 1, 0, sheets);
  EXPECT_EQ(N(s.m_lpStretch), "T7");
  EXPECT_EQ(N(s.m_lpStretchOther), "T6");
}

// The tint belongs to the caller: it may be set before Build and survives it, both the flag and
// the colour.
TEST_F(DrawSourceTest, BuildLeavesTheTintAlone) {
  cDrawSource s;
  s.m_bTint = 1;
  s.m_Tint = {0xFF00FF00, 7};
  s.Build(kSourceChara, 0, 1, 0, 0, 0, GameDrawSheets());
  EXPECT_EQ(s.m_bTint, 1);
  EXPECT_EQ(s.m_Tint.dwVertexColor, 0xFF00FF00u);
}

// Two dedicated bitmaps: entry 1 of 400 pixels in 32-pixel cells, entry 2 a giant bitmap of
// 64-pixel cells (scale 2), and entry 3 a giant one whose stored scale is 0.
class OwnBitmapTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each bitmap owns four surfaces in a row: left and right, then left and right of the second
    // set. Number n starts at index (n - 1) x 4, so number 2 uses own4 to own7 and three bitmaps
    // need twelve surfaces.
    m_vOwn.resize(12);
    for (int i = 0; i < 12; ++i) {
      m_vOwn[i] = DDSURFACEDATA{};
      m_vOwn[i].nWidth = i < 4 ? 400 : 512;
      m_vOwn[i].nHeight = 512;
    }
    // Four records for three bitmaps, because records are indexed by the number itself and number
    // 0 is not a bitmap.
    m_vRecords.resize(4);
    m_vRecords[2].m_bGiant = 1;
    m_vRecords[2].m_nGiantSize = 2;
    m_vRecords[3].m_bGiant = 1;
    m_vRecords[3].m_nGiantSize = 0;
    m_Sheets.own = &m_vOwn;
    m_Sheets.ownRecords = &m_vRecords;
    cRecordingTarget::own = &m_vOwn;
  }
  // The pointer is static while m_vOwn dies with the fixture; without this reset it would dangle
  // in later tests.
  void TearDown() override { cRecordingTarget::own = nullptr; }
  cVector<DDSURFACEDATA> m_vOwn;
  cModelVector<cEdBmpCharaExc> m_vRecords;
  cDrawSheets m_Sheets;
};

// Offset plus cel runs on through the rows. With 400 pixels there are 400 / 32 = 12 whole columns,
// so 1 + 12 = 13 is column 1, row 1, at (32, 32). With the width switch, 13 stays in row 0 of 16
// columns, at x 416. Giant cells of 64 pixels make 8 columns, so cel 9 is at (64, 64).
TEST_F(OwnBitmapTest, CellsByWidthScaleAndSwitch) {
  struct Case {
    const char* name;
    int number, offset, facing, cel, width512;
    const char* primary;
    const char* secondary;
    const char* other;
    int sx, sy, scale;
  } cases[] = {
      {"400 pixels wide: 12 columns", 1, 1, 0, 12, 0, "own0", "own2", "own1", 32, 32, 1},
      {"facing right takes the next surface", 1, 1, 1, 12, 0, "own1", "own3", "own0", 32, 32, 1},
      {"the width switch reads 16 columns", 1, 1, 0, 12, 1, "own0", "own2", "own1", 416, 0, 1},
      {"giant cells of 64 pixels, 8 columns", 2, 0, 0, 9, 0, "own4", "own6", "own5", 64, 64, 2},
      {"giant cells with the switch: 16 / 2 columns", 2, 0, 0, 9, 1, "own4", "own6", "own5", 64, 64, 2},
      {"scale 0 counts as 1", 3, 0, 0, 17, 0, "own8", "own10", "own9", 32, 32, 1},
      {"entry 0 is not a bitmap", 0, 0, 0, 0, 0, "", "", "", 0, 0, 1},
      {"entry past the list", 4, 0, 0, 0, 0, "", "", "", 0, 0, 1},
      {"negative column", 1, -5, 0, 1, 0, "", "", "", 0, 0, 1},
  };
  for (const Case& c : cases) {
    // m_Sheets is shared by all rows, so the switch is set anew for each one.
    m_Sheets.ownWidth512 = c.width512;
    cDrawSource s;
    s.Build(kSourceChara, kGraphicOwnBitmap, c.number, c.offset, c.facing, c.cel, m_Sheets);
    EXPECT_EQ(N(s.m_lpPrimary), c.primary) << c.name;
    EXPECT_EQ(N(s.m_lpSecondary), c.secondary) << c.name;
    EXPECT_EQ(N(s.m_lpPrimaryOther), c.other) << c.name;
    EXPECT_EQ(s.m_nSrcX, c.sx) << c.name;
    EXPECT_EQ(s.m_nSrcY, c.sy) << c.name;
    EXPECT_EQ(s.m_cScale, c.scale) << c.name;
    // Numbers 2 and 3 are the giant records. The flag follows m_bGiant and not the size, so number
    // 3 has it although its stored scale of 0 counts as 1.
    EXPECT_EQ(s.m_bNativeScale, c.number >= 2 && c.number <= 3 ? 1 : 0) << c.name;
  }
}

// Icons come from the second set and are always drawn at 16 x 16, whatever the source cell. Small
// item 17 = 1 x 15 + 2 sits in 16-pixel cells, two to an item: x 1 x 2 x 16 = 32, y 2 x 16 = 32.
// The dedicated bitmap counts 16 cells a row despite its 400 pixels, so cel 17 is at (32, 32).
TEST_F(OwnBitmapTest, IconRectangles) {
  cSheetSizes sizes;
  sizes.SetUsual();
  // Fixed sheets are reached through the table and its count, dedicated bitmaps through the lists
  // set in SetUp; the cases need both.
  m_Sheets.table = SurfaceTable;
  m_Sheets.tableCount = kBitmapCount;
  struct Case {
    const char* name;
    int kind, number, cel;
    const char* line;  // empty: nothing drawn
  } cases[] = {
      {"block 16", 0, 16, 0, "blt T3 (5,6 16x16) <- (32,32 32x32) f1"},
      {"character from the second set", 1, 17, 3, "blt T24 (5,6 16x16) <- (96,64 32x32) f1"},
      {"character of a ninth sheet", 1, 125, 0, ""},
      {"small item, plain copy", 2, 17, 0, "blt T42 (5,6 16x16) <- (32,32 16x16) f1"},
      {"shot", 3, 31, 0, "blt T64 (5,6 16x16) <- (64,32 32x32) f1"},
      {"dedicated bitmap, 16 cells a row", 4, 1, 17, "blt own2 (5,6 16x16) <- (32,32 32x32) f1"},
      {"giant bitmap: 8 cells a row, cel 9", 4, 2, 9, "blt own6 (5,6 16x16) <- (64,64 64x64) f1"},
      {"kind 5", 5, 1, 0, ""},
      {"kind -1", -1, 1, 0, ""},
      {"negative number", 0, -1, 0, ""},
  };
  for (const Case& c : cases) {
    // A new recorder per row, so its lines hold only the calls of this icon.
    cRecordingTarget t;
    DrawGraphicIcon(t, 5, 6, c.kind, c.number, c.cel, m_Sheets);
    const std::vector<std::string> lines = t.Lines();
    // An empty expected line means that no draw call at all may be recorded. Otherwise there must
    // be exactly one, checked before lines[0] is read.
    if (*c.line) {
      ASSERT_EQ(lines.size(), 1u) << c.name;
      EXPECT_EQ(lines[0], c.line) << c.name;
    } else {
      EXPECT_TRUE(lines.empty()) << c.name;
    }
  }
}

}  // namespace
