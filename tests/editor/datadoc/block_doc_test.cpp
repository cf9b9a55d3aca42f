// The block data window's write-back by source mode, its action value rules and the refusal
// of distance conditions.
#include <gtest/gtest.h>

#include "editor/datadoc/block_doc.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"

namespace {

// Blocks built here differ only in name, so the tests tell which entry was written by comparing
// m_strName.
cEdBlock Named(const char* name) {
  cEdBlock b;
  b.m_strName = name;
  b.m_sGraphic = 1;
  return b;
}

// Block windows work on global palettes and flags, so each test starts with both change flags at 0
// and gets the palettes put back afterwards. The palettes are not emptied in SetUp; a test that
// needs known entries fills them itself.
class BlockDocTest : public testing::Test {
 protected:
  void SetUp() override {
    savedStagePal = EdStage.m_Palette.m_vBlock;
    savedCommon = CommonPalette.m_vBlock;
    StageDoc.m_bStageChanged = 0;
    StageDoc.m_bCommonPaletteChanged = 0;
  }
  void TearDown() override {
    EdStage.m_Palette.m_vBlock = savedStagePal;
    CommonPalette.m_vBlock = savedCommon;
    StageDoc.m_bStageChanged = 0;
    StageDoc.m_bCommonPaletteChanged = 0;
    // Points BlockDoc away from whatever the test used: a local block such as def dies with the
    // test body, and the palette vectors have just been reassigned.
    SetBlockSource(kSrcPlaced, nullptr, -1, 0);
  }
  cEdVector<cEdBlock> savedStagePal, savedCommon;
};

TEST_F(BlockDocTest, PaletteModesWriteTheWholeCopyAndTheirFlag) {
  struct Case {
    int mode;
    cEdVector<cEdBlock>* palette;
    // The flag this mode must raise; other belongs to the other palette and must stay 0.
    int32_t* flag;
    int32_t* other;
  } cases[] = {
      {kSrcStagePalette, &EdStage.m_Palette.m_vBlock, &StageDoc.m_bStageChanged,
       &StageDoc.m_bCommonPaletteChanged},
      {kSrcCommonPalette, &CommonPalette.m_vBlock, &StageDoc.m_bCommonPaletteChanged,
       &StageDoc.m_bStageChanged},
  };
  for (const Case& c : cases) {
    StageDoc.m_bStageChanged = StageDoc.m_bCommonPaletteChanged = 0;
    c.palette->clear();
    for (const char* n : {"", "one", "two", "three"}) c.palette->push_back(Named(n));
    // Taken before the edit below, so the live palette still holds "one" at index 1 and "stepped"
    // can reach it only through Apply.
    cEdVector<cEdBlock> copy = *c.palette;
    copy[1].m_strName = "stepped";  // an entry edited before stepping on
    SetBlockSource(c.mode, &(*c.palette)[3], -1, 3);
    ASSERT_EQ(BlockDoc.Source(), &(*c.palette)[3]);
    // The copy still holds "three" at index 3, so finding "edited" there shows that the block
    // passed in wins over the copy's own entry for the target.
    BlockDoc.Apply(Named("edited"), &copy);
    EXPECT_EQ((*c.palette)[1].m_strName, "stepped") << c.mode;
    EXPECT_EQ((*c.palette)[3].m_strName, "edited") << c.mode;
    EXPECT_EQ((*c.palette)[2].m_strName, "two") << c.mode;
    EXPECT_EQ(BlockDoc.m_pTarget, &(*c.palette)[3]) << c.mode;
    EXPECT_EQ(*c.flag, 1) << c.mode;
    EXPECT_EQ(*c.other, 0) << c.mode;
    // Entry 0 and entries past the copy are never written.
    for (int entry : {0, 4}) {
      // Valid targets in this four-entry palette are 1 to 3; 4 is the first index past the end.
      // Apply must neither overwrite entry 0 nor grow the palette to make room.
      SetBlockSource(c.mode, nullptr, -1, entry);
      BlockDoc.Apply(Named("outside"), &copy);
    }
    EXPECT_EQ((*c.palette)[0].m_strName, "") << c.mode;
    EXPECT_EQ(c.palette->size(), 4u) << c.mode;
  }
}

TEST_F(BlockDocTest, DefaultBlockIsTheTargetAndSetsNoFlag) {
  cEdBlock def = Named("default");
  SetBlockSource(kSrcDefault, &def, -1, 0);
  // There is no palette behind a default block, so the copy argument is null and the write goes
  // straight through the pointer given to SetBlockSource.
  BlockDoc.Apply(Named("new default"), nullptr);
  EXPECT_EQ(def.m_strName, "new default");
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 0);
}

// Runs without the fixture, so it resets the stage, the memory source, the change flag and the
// block source itself at the end.
TEST(BlockDocUndo, ApplyToAPlacedCellLeavesOneUndoStepOfTheBlocks) {
  EdStage.SetDefault();
  EdStage.m_nUndoCount = 3;
  // A fixed figure of 512 * 1048576 = 536870912 keeps the undo sizing independent of the machine;
  // it has to be in place before SizeUndoBuffers, which must grant all 3 steps asked for.
  StageDoc.SetFreeMemorySource([]() -> unsigned { return 512u << 20; });
  ASSERT_EQ(SizeUndoBuffers(3, EdStage.m_nPitch, EdStage.m_nHeight), 3);
  const int cell = EdStage.CellIndex(2, 1);
  // Written straight into the grid, bypassing Apply, so the single step counted below is the one
  // Apply records.
  EdStage.m_vBlock[cell] = Named("before");
  SetBlockSource(kSrcPlaced, nullptr, cell, 0);
  ASSERT_NE(BlockDoc.Source(), nullptr);
  BlockDoc.Apply(Named("after"), nullptr);
  EXPECT_EQ(StageDoc.Stack(kUndoStack).count, 1);
  EXPECT_EQ(StageDoc.Stack(kUndoStack).Kinds(0), kGridBlocks);
  EXPECT_EQ(EdStage.m_vBlock.Get(cell).m_strName, "after");
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  StageDoc.Undo(EdStage);
  EXPECT_EQ(EdStage.m_vBlock.Get(cell).m_strName, "before");
  // A cell outside the stage writes nothing and leaves no step.
  StageDoc.ClearUndo();
  // Index 1048576 lies outside the stage, so Source() is null and Apply has to return without
  // recording. The stack was cleared first so that a count of 0 proves this.
  SetBlockSource(kSrcPlaced, nullptr, 1 << 20, 0);
  EXPECT_EQ(BlockDoc.Source(), nullptr);
  BlockDoc.Apply(Named("x"), nullptr);
  EXPECT_EQ(StageDoc.Stack(kUndoStack).count, 0);
  StageDoc.SetFreeMemorySource(nullptr);
  EdStage.SetDefault();
  StageDoc.m_bStageChanged = 0;
  SetBlockSource(kSrcPlaced, nullptr, -1, 0);
}

TEST(BlockActions, ValueRangesAndShownValues) {
  struct Case {
    int action, lowest, highest, shown;
    bool hasValue;
  } cases[] = {
      {0, 0, 0, 0, false},  {1, 1, 20, 7, true},   {2, 0, 0, 0, false},
      {3, 0, 500, 200, true}, {4, 1, 200, 30, true}, {5, 1, 200, 30, true},
      {6, 0, 0, 0, false},  {-1, 0, 0, 0, false},  // from a damaged file
  };
  // Action 3 has a lowest of 0 yet takes a value, so a zero lower bound alone doesn't mean "no
  // value". Numbers outside the known actions, 6 and -1, must give all zeros like actions 0 and 2.
  for (const Case& c : cases) {
    const BlockActionValues v = GetBlockActionValues(c.action);
    EXPECT_EQ(v.lowest, c.lowest) << c.action;
    EXPECT_EQ(v.highest, c.highest) << c.action;
    EXPECT_EQ(v.shown, c.shown) << c.action;
    EXPECT_EQ(v.HasValue(), c.hasValue) << c.action;
  }
}

TEST(BlockConditions, DistanceConditionsAreFound) {
  cVector<cCond> conds;
  EXPECT_FALSE(HoldsDistanceCond(conds));
  cCond c;
  c.m_cKind = kCondStatus2;
  conds.push_back(c);
  EXPECT_FALSE(HoldsDistanceCond(conds));
  c.m_cKind = kCondDistance;
  // The list now holds kCondStatus2 followed by kCondDistance, so the search has to look beyond
  // the first entry to find it.
  conds.push_back(c);
  EXPECT_TRUE(HoldsDistanceCond(conds));
}

}  // namespace
