// Map blocks: defaults, layout, round trip, the shot-graphic upgrade, both validation passes
// and inheritance from palette entries.
#include "model/block.h"

#include <gtest/gtest.h>

#include "model/numbered_names.h"
#include "model/palette.h"
#include "record_bytes.h"

namespace {

cEdBlock FullBlock() {
  cEdBlock b;
  b.m_strName = "Wall";
  b.m_cCondType = 1;
  b.m_cCondLatch = 1;
  b.m_sGraphic = 12;
  b.m_cGraphicKind = 4;
  b.m_sFrame = 999;
  b.m_cFront = 1;
  b.m_cTransparent = 1;
  b.m_cMark = 2;
  b.m_sMarkNo = 119;
  b.m_cBlockType = 2;
  b.m_cFreeForce = 7;
  b.m_cAction = 5;
  b.m_nActionX = -999;
  b.m_cItemPalette = 1;
  b.m_sItemIndex = 0;
  b.m_cNoSummon = 1;
  b.m_sCellX = 511;
  b.m_sCellY = 300;
  b.m_bbInherit[10] = 1;
  cCond c;
  c.StartNew(kCondStageVar);
  b.m_vCond.push_back(c);
  return b;
}

// A palette whose lists have `n` default entries each.
void SizePalette(cEdPalette& p, int n) {
  p.m_vBlock.assign(n, cEdBlock());
  p.m_vChara.assign(n, cEdChara());
  p.m_vItem.assign(n, cEdItem());
}

// Registers a stage palette for the life of a test, and resets the common one after it.
class BlockTest : public ::testing::Test {
 protected:
  void SetUp() override { SetStagePalette(&stage_); }
  void TearDown() override {
    SetStagePalette(nullptr);
    CommonPalette.SetDefault();
  }
  cEdPalette stage_;
};

TEST_F(BlockTest, NewBlockStopsCharactersAndHasNoUnstoppedForce) {
  cEdBlock b;
  EXPECT_EQ(b.m_cBlockType, 1);
  EXPECT_EQ(b.m_cFreeForce, -1);
  EXPECT_EQ(b.m_sGraphic, 0);
  EXPECT_EQ(b.m_cItemPalette, 0);
  EXPECT_EQ(b.m_bbInherit.size(), 11u);
  EXPECT_EQ(b.FieldCount(), 18);
  EXPECT_EQ(b.StringCount(), 1);
}

TEST_F(BlockTest, BodyHoldsFieldsCellFlagsAndConditions) {
  cEdBlock b = FullBlock();
  Bytes body = SavedBody(b);
  // 18 fields of 26 bytes, one string "Wall", cell, 11 flags, one 42-byte condition.
  const size_t fields = 4 + 26, strings = 4 + 4 + 5;
  ASSERT_EQ(body.size(), fields + strings + 4 + 4 + 11 + 4 + 42);
  EXPECT_EQ(U32At(body, 0), 18u);
  EXPECT_EQ(body[4 + 16], 7);       // the unstopped force, after the block type
  EXPECT_EQ(U32At(body, fields), 1u);
  EXPECT_EQ(body[fields + strings], 0xFF);  // cell x 511, little-endian
  EXPECT_EQ(body[fields + strings + 1], 0x01);
  EXPECT_EQ(U32At(body, fields + strings + 4), 11u);
  EXPECT_EQ(body[fields + strings + 8 + 10], 1);
  EXPECT_EQ(U32At(body, fields + strings + 8 + 11), 1u);

  cEdBlock fresh;
  EXPECT_EQ(SavedBody(fresh)[4 + 16], 0xFF);  // "none" is stored as 255
}

TEST_F(BlockTest, RoundTripKeepsEveryMember) {
  cEdBlock b = FullBlock();
  ASSERT_TRUE(SaveRecordFile(b, "block.dat"));
  cEdBlock back;
  ASSERT_TRUE(LoadRecordFile(back, "block.dat"));
  EXPECT_TRUE(back == b);
  EXPECT_EQ(back.m_sCellX, 511);
  EXPECT_EQ(back.m_sCellY, 300);
  EXPECT_EQ(SavedBody(back), SavedBody(b));
}

TEST_F(BlockTest, FlagVectorsAreReadAsTheyStand) {
  cEdBlock b = FullBlock();
  b.m_bbInherit.assign(3, 1);
  cEdBlock back;
  ASSERT_TRUE(WriteOldReadNew(b, kProgramVersion, back));
  EXPECT_EQ(back.m_bbInherit, cVector<int8_t>(3, 1));
  // No flags in the file: the reader's flags stay as they were.
  b.m_bbInherit.clear();
  back.m_bbInherit.assign(11, 1);
  ASSERT_TRUE(WriteOldReadNew(b, kProgramVersion, back));
  EXPECT_EQ(back.m_bbInherit, cVector<int8_t>(11, 1));
  // A count the file cannot hold fails the load.
  Bytes body = SavedBody(b);
  const size_t flagCount = 4 + 26 + 4 + 4 + 5 + 4;
  ASSERT_EQ(U32At(body, flagCount), 0u);
  body[flagCount + 2] = 1;
  Bytes file = {0xDB, 0x03, 0, 0};
  file.insert(file.end(), body.begin(), body.end());
  FILE* fp = std::fopen("big_flags.dat", "wb");
  ASSERT_NE(fp, nullptr);
  std::fwrite(file.data(), 1, file.size(), fp);
  std::fclose(fp);
  EXPECT_FALSE(LoadRecordFile(back, "big_flags.dat"));
}

TEST_F(BlockTest, EmptyCellKeepsNoBlockTypeOrSummonRefusal) {
  cEdBlock b;
  b.m_cBlockType = 2;
  b.m_cNoSummon = 1;
  cEdBlock back;
  ASSERT_TRUE(WriteOldReadNew(b, kProgramVersion, back));
  EXPECT_EQ(back.m_cBlockType, 0);
  EXPECT_EQ(back.m_cNoSummon, 0);
  EXPECT_EQ(b.m_cBlockType, 0);  // Save validated the record itself
}

TEST_F(BlockTest, ShotGraphicsOfOlderFilesMoveUpByOne) {
  struct Case {
    int version, kind, graphic, expected;
  } cases[] = {
      {218, 3, 5, 6}, {218, 3, 119, 119}, {218, 3, 118, 119},
      {218, 0, 5, 5}, {219, 3, 5, 5},     {100, 3, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version * 1000 + c.graphic);
    cEdBlock b;
    b.m_cGraphicKind = static_cast<int8_t>(c.kind);
    b.m_sGraphic = static_cast<int16_t>(c.graphic);
    cEdBlock back;
    ASSERT_TRUE(WriteOldReadNew(b, c.version, back));
    EXPECT_EQ(back.m_sGraphic, c.expected);
  }
}

TEST_F(BlockTest, ItemReferencesPastTheirPaletteAreDroppedInTheSecondPass) {
  SizePalette(stage_, 4);
  SizePalette(CommonPalette, 10);
  struct Case {
    int palette, index, palAfter, indexAfter;
  } cases[] = {
      {2, 9, 0, 0}, {2, 4, 0, 0}, {2, 3, 2, 3}, {2, -1, 0, 0},
      {1, 9, 1, 9}, {1, 10, 0, 0}, {0, 77, 0, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.palette * 100 + c.index);
    cEdBlock b;
    b.m_sGraphic = 1;
    b.m_cItemPalette = static_cast<int8_t>(c.palette);
    b.m_sItemIndex = static_cast<int16_t>(c.index);
    b.Validate();
    EXPECT_EQ(b.m_cItemPalette, c.palette);  // the first pass leaves it alone
    b.ValidateItemRef();
    EXPECT_EQ(b.m_cItemPalette, c.palAfter);
    EXPECT_EQ(b.m_sItemIndex, c.indexAfter);
  }
}

TEST_F(BlockTest, LinksPastTheirPaletteAreDropped) {
  SizePalette(stage_, 5);
  cEdBlock b = FullBlock();
  b.m_cLinkKind = kLinkStage;
  b.m_sLinkIndex = 7;
  b.m_bbInherit.assign(11, 1);
  b.ApplyInheritance();
  EXPECT_EQ(b.m_cLinkKind, kLinkNone);
  EXPECT_EQ(b.m_sLinkIndex, 7);  // inheritance keeps the index, ...
  EXPECT_EQ(b.m_strName, "Wall");
  EXPECT_EQ(b.m_sGraphic, 12);
  b.m_cLinkKind = kLinkStage;
  b.Validate();  // ... validation clears both
  EXPECT_EQ(b.m_cLinkKind, kLinkNone);
  EXPECT_EQ(b.m_sLinkIndex, 0);
}

TEST_F(BlockTest, FlaggedGroupsComeFromTheLinkedEntry) {
  SizePalette(stage_, 3);
  cEdBlock& entry = stage_.m_vBlock[2];
  entry = FullBlock();
  entry.m_bbInherit.assign(11, 0);
  cEdBlock placed;
  placed.m_sGraphic = 1;
  placed.m_cLinkKind = kLinkStage;
  placed.m_sLinkIndex = 2;
  placed.m_bbInherit[2] = 1;   // graphic kind, number and frame
  placed.m_bbInherit[7] = 1;   // unstopped force
  placed.m_bbInherit[1] = 1;   // judgement, latch and conditions
  placed.ApplyInheritance();
  EXPECT_EQ(placed.m_sGraphic, 12);
  EXPECT_EQ(placed.m_cGraphicKind, 4);
  EXPECT_EQ(placed.m_sFrame, 999);
  EXPECT_EQ(placed.m_cFreeForce, 7);
  EXPECT_EQ(placed.m_cCondType, 1);
  EXPECT_EQ(placed.m_vCond, entry.m_vCond);
  // Groups without their flag stay the record's own.
  EXPECT_EQ(placed.m_strName, "");
  EXPECT_EQ(placed.m_cBlockType, 1);
  EXPECT_EQ(placed.m_cMark, 0);
  EXPECT_EQ(placed.m_nActionX, 0);
  EXPECT_EQ(placed.m_cLinkKind, kLinkStage);

  // Every group in turn: after copying group g, the records differ only in other groups.
  cEdBlock base;
  base.m_sGraphic = 1;
  for (int g = 0; g < 11; ++g) {
    SCOPED_TRACE(g);
    cEdBlock r = base;
    r.CopyGroup(g, entry);
    EXPECT_FALSE(r == base) << "group " << g << " copied nothing";
  }
  cEdBlock r;
  r.m_sGraphic = 1;
  cEdBlock before = r;
  r.CopyGroup(11, entry);
  EXPECT_TRUE(r == before);
}

TEST_F(BlockTest, EmptyCellsAreEqualWhateverTheyHold) {
  cEdBlock a, b;
  a.m_strName = "x";
  b.m_bbInherit[3] = 1;
  EXPECT_TRUE(a == b);
  a.m_sGraphic = b.m_sGraphic = 3;
  EXPECT_FALSE(a == b);
  a.m_strName = "";
  EXPECT_FALSE(a == b);  // the flags differ
  b.m_bbInherit[3] = 0;
  EXPECT_TRUE(a == b);
  a.m_vCond.push_back(cCond());
  EXPECT_FALSE(a == b);
}

TEST_F(BlockTest, NumberedNamesListPaletteBlocks) {
  cEdVector<cEdBlock> list(3);
  list[2].m_strName = "Lava";
  cVector<std::string> names;
  BuildNumberedNames(names, list);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "002 Lava");
}

}  // namespace
