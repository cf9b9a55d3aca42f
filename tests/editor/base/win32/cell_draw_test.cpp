// Cell drawing probed pixel by pixel on generated sheets: which sheet, which source cell,
// where in the cell, and what a graphic number or facing past the loaded sheets draws.
#include "editor/base/win32/cell_draw.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "model/anime.h"
#include "model/block.h"
#include "model/chara.h"
#include "model/item.h"

namespace {

// Every pixel of a sheet tells where it came from: red = the sheet's tag, green and blue =
// the pixel's column and row in 16-pixel units.
void MakeSheet(cDib& dib, int width, int height, int tag) {
  // An ASSERT leaves only the function it stands in, so a failed Create skips the painting of this
  // one sheet while SetUp carries on with the rest; the failure is still recorded.
  ASSERT_TRUE(dib.Create(width, height, 32, false));
  DibPixels px = dib.ImagePixels();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = px.At(x, y);
      // A 32-bit DIB stores blue, green, red, so the row lands in byte 0 and the tag in byte 2.
      // Pixel (36, 470) gets row 29 and column 2. The largest sheet here is 320 x 480, which gives
      // at most 19 and 29, far below the limit of a byte.
      p[0] = uint8_t(y / 16);
      p[1] = uint8_t(x / 16);
      p[2] = uint8_t(tag);
    }
  }
}

// Tag 0 can stand for the background because the sheets are tagged from 100 up and the destination
// is filled with black before drawing.
struct Probe {
  int tag, x16, y16;  // tag 0: the background (nothing drawn)
  bool operator==(const Probe& o) const { return tag == o.tag && x16 == o.x16 && y16 == o.y16; }
};
// GoogleTest prints both sides of a failed EXPECT_EQ through this operator; without it a mismatch
// would show only raw bytes.
std::ostream& operator<<(std::ostream& os, const Probe& p) {
  return os << "{tag " << p.tag << ", x16 " << p.x16 << ", y16 " << p.y16 << "}";
}

Probe ReadProbe(const cDib& dib, int x, int y) {
  // GDI may batch drawing calls, and this reads the pixel memory directly, so pending drawing has
  // to be flushed first or the probe could see the old pixels.
  GdiFlush();
  const uint8_t* p = dib.ImagePixels().At(x, y);
  return {p[2], p[1], p[0]};
}

// A tag is stored in one byte, so each sum must stay at 255 or below, and table indexes must stay
// below 100 to keep clear of the dedicated bitmaps' tags.
constexpr int kTagBase = 100;  // surface i of the table has tag 100 + i
constexpr int kExcTag = 200;   // dedicated bitmap surface j has tag 200 + j

class CellDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeSheet(dibs_[kBmpBlock], 64, 480, kTagBase + kBmpBlock);
    // The 16 character surfaces are pairs: sheet n has its plain picture at 2n and its mirrored
    // one at 2n + 1. Graphic 16 therefore expects surface 2 (second sheet, plain), and graphic 2
    // with facing 1 expects surface 1.
    for (int i = kBmpCharacter; i < kBmpCharacter + 16; ++i) {
      MakeSheet(dibs_[i], 320, 480, kTagBase + i);
    }
    MakeSheet(dibs_[kBmpItem], 256, 480, kTagBase + kBmpItem);
    MakeSheet(dibs_[kBmpItemMini], 128, 240, kTagBase + kBmpItemMini);
    MakeSheet(dibs_[kBmpShot], 128, 480, kTagBase + kBmpShot);
    MakeSheet(dibs_[kBmpShotMirrored], 128, 480, kTagBase + kBmpShotMirrored);
    MakeSheet(dibs_[kBmpMark], 128, 480, kTagBase + kBmpMark);
    // Two dedicated bitmaps: entry 0 is never loaded, entry 1 has 3 cells a row.
    exc_.resize(4);
    MakeSheet(exc_[2], 96, 64, kExcTag + 2);
    MakeSheet(exc_[3], 96, 64, kExcTag + 3);
    // Set 0 keeps its defaults. The offsets 1, 2 and 4 of set 1 give a different sum for each
    // combination, so one that is left out shows in the result: column 1 + 7 = 8 starts at x 256,
    // which probes as x16 16.
    anime_.resize(2);
    anime_[1].m_nInvincibleOffset = 1;
    anime_[1].m_nBlockOffset = 2;
    anime_[1].m_nFlyOffset = 4;
    // The sheets are handed over by pointer, so the arrays and lists must live as long as sheets_
    // is used; as members of the same fixture they do.
    sheets_ = {dibs_, kEditorBitmapCount, &exc_, &anime_};
    ASSERT_TRUE(dest_.Create(64, 64, 32, false));
    dest_.Fill(RGB(0, 0, 0));
  }

  cDib dibs_[kEditorBitmapCount];
  cVector<cDib> exc_;
  cModelVector<cEdAnimeSet> anime_;
  CellSheets sheets_{};
  cDib dest_;
};

// One drawing and the one pixel checked afterwards. facing goes into the record's m_cFaceRight,
// and animeSet 1 also turns on the three states that add the set's offsets. Both matter only for
// kOwnerChara, since other owners are drawn without a record.
struct GraphicCase {
  const char* name;
  int owner, sheet, graphic, column, facing, animeSet, markOn, markNo;
  bool half;
  int probeX, probeY;  // pixel of the cell drawn at (0, 0)
  Probe expected;
};

// Expected values follow from 32-pixel cells numbered down columns of 15. Block graphic 15 is
// column 1, row 0, so probe (4, 4) reads source (36, 4), that is x16 2, y16 0. Character columns
// 20 and up mean the mirrored sheet: 23 - 20 = 3, x 96, x16 6. Shots have 30 rows of 16 pixels and
// columns 32 apart: 31 is column 1, row 1, read as (2, 1). A dedicated bitmap with 3 cells a row
// puts column 4 at column 1, row 1.
const GraphicCase kGraphicCases[] = {
    {"block sheet 15 is column 1 row 0", kOwnerBlock, kSheetBlock, 15, 0, 0, 0, 0, 0, false, 4, 4,
     {kTagBase + kBmpBlock, 2, 0}},
    {"block sheet 14 is column 0 row 14", kOwnerBlock, kSheetBlock, 14, 0, 0, 0, 0, 0, false, 20, 20,
     {kTagBase + kBmpBlock, 1, 29}},
    {"half size goes to the upper right quarter", kOwnerBlock, kSheetBlock, 1, 0, 0, 0, 0, 0, true,
     20, 4, {kTagBase + kBmpBlock, 0, 2}},
    {"half size leaves the left half", kOwnerBlock, kSheetBlock, 1, 0, 0, 0, 0, 0, true, 4, 4,
     {0, 0, 0}},
    {"block on character sheets column 23 is mirrored at x 96", kOwnerBlock, kSheetChara, 1, 23,
     0, 0, 0, 0, false, 4, 4, {kTagBase + kBmpCharacter + 1, 6, 2}},
    {"item on character sheet 2 column 3", kOwnerItem, kSheetChara, 16, 3, 0, 0, 0, 0, false, 4, 4,
     {kTagBase + kBmpCharacter + 2, 6, 2}},
    {"character facing 1 is mirrored", kOwnerChara, kSheetChara, 2, 1, 1, 0, 0, 0, false, 4, 4,
     {kTagBase + kBmpCharacter + 1, 2, 4}},
    {"character facing 5 counts as mirrored", kOwnerChara, kSheetChara, 2, 1, 5, 0, 0, 0, false, 4,
     4, {kTagBase + kBmpCharacter + 1, 2, 4}},
    {"character adds its animation set's offsets", kOwnerChara, kSheetChara, 2, 1, 0, 1, 0, 0,
     false, 4, 4, {kTagBase + kBmpCharacter, 16, 4}},
    {"character with an animation set past the list draws its mark only", kOwnerChara,
     kSheetChara, 2, 1, 0, 7, 1, 16, false, 4, 4, {kTagBase + kBmpMark, 2, 2}},
    {"character sheet past the eighth draws the mark only", kOwnerBlock, kSheetChara, 120, 0, 0,
     0, 1, 1, false, 4, 4, {kTagBase + kBmpMark, 0, 2}},
    {"character sheet past the table draws nothing without a mark", kOwnerBlock, kSheetChara,
     999, 0, 0, 0, 0, 0, false, 4, 4, {0, 0, 0}},
    {"item sheet full size steps 64 pixels a column", kOwnerItem, kSheetItem, 16, 0, 0, 0, 0, 0,
     false, 4, 4, {kTagBase + kBmpItem, 4, 2}},
    {"item sheet half size uses the mini sheet unstretched", kOwnerItem, kSheetItem, 16, 0, 0, 0,
     0, 0, true, 17, 1, {kTagBase + kBmpItemMini, 2, 1}},
    {"shot is a 16 x 16 cell at (8, 8)", kOwnerItem, kSheetShot, 31, 0, 0, 0, 0, 0, false, 9, 9,
     {kTagBase + kBmpShot, 2, 1}},
    {"shot leaves the cell border", kOwnerItem, kSheetShot, 31, 0, 0, 0, 0, 0, false, 4, 4,
     {0, 0, 0}},
    {"character shot facing 1 comes from the mirrored sheet", kOwnerChara, kSheetShot, 1, 0, 1, 0,
     0, 0, false, 9, 9, {kTagBase + kBmpShotMirrored, 0, 1}},
    {"dedicated bitmap wraps its column by cells a row", kOwnerBlock, kSheetCharaExc, 1, 4, 0, 0,
     0, 0, false, 4, 4, {kExcTag + 2, 2, 2}},
    {"dedicated bitmap of a character facing 1", kOwnerChara, kSheetCharaExc, 1, 0, 1, 0, 0, 0,
     false, 4, 4, {kExcTag + 3, 0, 0}},
    {"dedicated bitmap past the list draws the mark only", kOwnerBlock, kSheetCharaExc, 2, 0, 0, 0,
     1, 15, false, 4, 4, {kTagBase + kBmpMark, 2, 0}},
    {"graphic 0 draws nothing, not even the mark", kOwnerBlock, kSheetBlock, 0, 0, 0, 0, 1, 3,
     false, 4, 4, {0, 0, 0}},
    {"unknown sheet kind draws the mark only", kOwnerBlock, 9, 5, 0, 0, 0, 1, 0, false, 4, 4,
     {kTagBase + kBmpMark, 0, 0}},
};

TEST_F(CellDrawTest, GraphicsComeFromTheirSheetCells) {
  for (const GraphicCase& c : kGraphicCases) {
    // Several cases expect the background or only a mark, so pixels left by the case before would
    // spoil them.
    dest_.Fill(RGB(0, 0, 0));
    cEdChara chara;
    chara.m_cFaceRight = int8_t(c.facing);
    chara.m_sAnimeSet = int16_t(c.animeSet);
    // Only set 1 turns the states on. Set 7, which lies past the two-entry list, is drawn with
    // them off, so that case tests the set number alone.
    int8_t withOffsets = c.animeSet == 1 ? 1 : 0;
    chara.m_cInvincible = withOffsets;
    chara.m_cActsAsBlock = withOffsets;
    chara.m_cFlight = withOffsets;
    DrawCellGraphic(dest_, 0, 0, c.owner, c.sheet, c.graphic, c.column,
                    c.owner == kOwnerChara ? &chara : nullptr, c.markOn, c.markNo, c.half,
                    sheets_);
    EXPECT_EQ(ReadProbe(dest_, c.probeX, c.probeY), c.expected) << c.name;
  }
}

TEST_F(CellDrawTest, CharacterOwnerWithoutRecordSkipsTheGraphic) {
  DrawCellGraphic(dest_, 0, 0, kOwnerChara, kSheetChara, 1, 0, nullptr, 0, 0, false, sheets_);
  // The second drawing goes to the neighbouring cell so that neither can hide the other. A shot
  // would start 8 pixels into its cell, at (40, 8), which is why the probe below reads (41, 9).
  DrawCellGraphic(dest_, 32, 0, kOwnerChara, kSheetShot, 1, 0, nullptr, 0, 0, false, sheets_);
  EXPECT_EQ(ReadProbe(dest_, 4, 4), (Probe{0, 0, 0}));
  EXPECT_EQ(ReadProbe(dest_, 41, 9), (Probe{0, 0, 0}));
}

TEST_F(CellDrawTest, UnloadedSheetsDrawNothing) {
  cDib none[kEditorBitmapCount];
  // The table has its full length but its surfaces were never created, and both lists are null.
  // The first drawing also asks for a mark, so the mark's sheet is covered too.
  CellSheets empty = {none, kEditorBitmapCount, nullptr, nullptr};
  DrawCellGraphic(dest_, 0, 0, kOwnerBlock, kSheetBlock, 3, 0, nullptr, 1, 2, false, empty);
  DrawCellGraphic(dest_, 0, 0, kOwnerBlock, kSheetCharaExc, 1, 0, nullptr, 0, 0, false, empty);
  EXPECT_EQ(ReadProbe(dest_, 4, 4), (Probe{0, 0, 0}));
}

// The three previews share one destination without a refill, so each uses a cell of its own: (0,
// 0), (32, 32) and (32, 0). Frame 21 of the block selects the mirrored sheet, column 1.
TEST_F(CellDrawTest, PreviewsTakeTheRecordsFields) {
  cEdBlock block;
  block.m_cGraphicKind = kSheetChara;
  block.m_sGraphic = 1;
  block.m_sFrame = 21;
  block.m_cMark = 0;
  DrawBlockPreview(dest_, 0, 0, block, false, sheets_);
  EXPECT_EQ(ReadProbe(dest_, 4, 4), (Probe{kTagBase + kBmpCharacter + 1, 2, 2}));

  cEdItem item;
  item.m_cGraphicKind = kSheetBlock;
  item.m_sGraphic = 2;
  item.m_cMark = 2;  // shown in the editor only: still drawn here
  item.m_sMarkNo = 17;
  // Half size fills the quarter starting at (48, 32). Pixel (52, 36) is 4 pixels into it, so 8
  // into the source cell; mark 17 is column 1, row 2, giving source (40, 72) and the probe (2, 4).
  DrawItemPreview(dest_, 32, 32, item, true, sheets_);
  // The mark is drawn over the graphic, both as half-size icons.
  EXPECT_EQ(ReadProbe(dest_, 52, 36), (Probe{kTagBase + kBmpMark, 2, 4}));
  EXPECT_EQ(ReadProbe(dest_, 36, 36), (Probe{0, 0, 0}));

  cEdChara chara;
  chara.m_cGraphicKind = kSheetBlock;
  chara.m_sGraphic = 16;
  chara.m_cMark = 0;
  DrawCharaPreview(dest_, 32, 0, chara, false, sheets_);
  EXPECT_EQ(ReadProbe(dest_, 36, 4), (Probe{kTagBase + kBmpBlock, 2, 2}));
}

}  // namespace
