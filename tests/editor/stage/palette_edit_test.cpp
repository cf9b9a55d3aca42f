// The palette windows' editing rules: the copy buffer, insert and delete with their
// renumbering, the pen, the entry count with its links, and the data move.
#include "editor/stage/palette_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/datadoc/block_doc.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/stage_doc_reset.h"

namespace {

// Names "0", "1", ... make the order of a list readable.
void FillNamed(cEdVector<cEdBlock>& list, int count) {
  // The list is emptied first, so a test can refill a palette that SetUp has already filled.
  list.clear();
  for (int i = 0; i < count; ++i) {
    cEdBlock b;
    b.m_strName = std::to_string(i);
    b.m_sGraphic = int16_t(i);
    list.push_back(b);
  }
}

// Joins the names with blanks, so one string comparison checks order and entry count together. An
// entry without a name shows as "-": the names "0", "" and "2" give "0 - 2".
std::string Order(const cEdVector<cEdBlock>& list) {
  std::string s;
  for (const cEdBlock& b : list) s += (s.empty() ? "" : " ") + (b.m_strName.empty() ? "-" : b.m_strName);
  return s;
}

// The calls under test work on global objects, so the fixture saves the block lists and options
// and puts them back. Both sides start with ten entries named after their positions, which lets a
// later order be read from the names. Side 0 is the common palette and side 1 the stage palette;
// with the second argument 0 the calls work on the block lists.
class PaletteEditTest : public testing::Test {
 protected:
  void SetUp() override {
    savedStage = EdStage.m_Palette.m_vBlock;
    savedCommon = CommonPalette.m_vBlock;
    savedOptions = PrjPaletteOptions;
    ResetStageDoc();
    FillNamed(CommonPalette.m_vBlock, 10);
    FillNamed(EdStage.m_Palette.m_vBlock, 10);
  }
  void TearDown() override {
    EdStage.m_Palette.m_vBlock = savedStage;
    CommonPalette.m_vBlock = savedCommon;
    PrjPaletteOptions = savedOptions;
    ResetStageDoc();
    // DataMoveTable sets this number to 9; back at 0 it does not carry over into a later test.
    BlockDoc.m_nEntry = 0;
  }
  cEdVector<cEdBlock> savedStage, savedCommon;
  cPrjPaletteOptions savedOptions;
};

// Cutting leaves the list alone until the insert. Entry 5 then lands in front of entry 2 and its
// old place closes up, so the count stays at ten.
TEST_F(PaletteEditTest, InsertingACutMovesTheEntryAndEmptiesTheBuffer) {
  CopyPaletteEntry(0, 0, 5, true);
  EXPECT_FALSE(GetPalettePopupState(2).paste);  // paste stays greyed while the cut is pending
  EXPECT_TRUE(GetPalettePopupState(2).insertCopied);
  StageDoc.m_nSelectedPalette = 0;
  StageDoc.m_nSelectedEntry = 2;
  InsertCopiedPaletteEntry(0, 0, 2);
  EXPECT_EQ(Order(CommonPalette.m_vBlock), "0 1 5 2 3 4 6 7 8 9");
  EXPECT_FALSE(GetPaletteClip().copied);
  EXPECT_FALSE(GetPaletteClip().cut);
  EXPECT_FALSE(GetPalettePopupState(2).insertCopied);
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1);
}

// A copy stays in the buffer after an insert. Each insert at 1 lies before the source, so the
// source number goes from 4 to 5 and then to 6.
TEST_F(PaletteEditTest, ACopyInsertsTwiceAndItsSourceFollowsTheEntries) {
  CopyPaletteEntry(0, 0, 4, false);
  InsertCopiedPaletteEntry(0, 0, 1);
  EXPECT_EQ(GetPaletteClip().entry, 5);  // the source moved up with its entry
  InsertCopiedPaletteEntry(0, 0, 1);
  EXPECT_EQ(Order(CommonPalette.m_vBlock), "0 4 4 1 2 3 4 5 6 7 8 9");
  EXPECT_TRUE(GetPaletteClip().copied);
  EXPECT_EQ(GetPaletteClip().entry, 6);
  EXPECT_TRUE(GetPalettePopupState(3).paste);
  // The other side's buffer source is not renumbered.
  InsertNewPaletteEntry(1, 0, 1);
  // Position 1 lies before 6, so on side 0 this insert would have moved the source to 7; the
  // different side keeps it at 6.
  EXPECT_EQ(GetPaletteClip().entry, 6);
}

TEST_F(PaletteEditTest, DeletingTheSelectedEntrySelectsAndPicksEntryZero) {
  StageDoc.m_nSelectedPalette = 0;
  StageDoc.m_nSelectedEntry = 3;
  // The pen is loaded from the current selection, here entry 3 of the common palette.
  PickPalettePen(0, 0);
  ASSERT_EQ(StageDoc.m_vBrushBlock[0].m_strName, "3");
  DeletePaletteEntry(0, 0, 3);
  EXPECT_EQ(StageDoc.m_nSelectedEntry, 0);
  EXPECT_EQ(StageDoc.m_vBrushBlock[0].m_strName, "0");
  // A selection after the deleted entry moves down with its entry.
  StageDoc.m_nSelectedEntry = 6;
  DeletePaletteEntry(0, 0, 2);
  EXPECT_EQ(StageDoc.m_nSelectedEntry, 5);
  // The selection was written directly while the pen still held "0". The first delete had left "7"
  // at number 6, and the second moves it to 5, so this name also shows that a delete reloads the
  // pen.
  EXPECT_EQ(StageDoc.m_vBrushBlock[0].m_strName, "7");
  // Entry 0 is never deleted; a deleted buffer source empties the buffer.
  CopyPaletteEntry(0, 0, 1, false);
  DeletePaletteEntry(0, 0, 0);
  // Ten entries less the two deleted above; the call on entry 0 took nothing away.
  EXPECT_EQ(CommonPalette.m_vBlock.size(), 8u);
  DeletePaletteEntry(0, 0, 1);
  EXPECT_FALSE(GetPaletteClip().copied);
}

TEST_F(PaletteEditTest, AGrownStagePaletteLinksItsNewEntries) {
  FillNamed(CommonPalette.m_vBlock, 5);
  FillNamed(EdStage.m_Palette.m_vBlock, 3);
  PrjPaletteOptions.defaultLinkKind[0] = kLinkCommon;
  PrjPaletteOptions.defaultInherit[0].assign(kBlockInheritCount, 1);
  CopyPaletteEntry(1, 0, 1, false);
  // The last argument is the highest entry number, not the count: 5 gives six entries.
  ASSERT_TRUE(ResizePalette(1, 0, 5));  // entries 0 to 5
  // This refers to the list itself and not to an element, so it stays usable after the further
  // resize calls below.
  const cEdVector<cEdBlock>& stage = EdStage.m_Palette.m_vBlock;
  ASSERT_EQ(stage.size(), 6u);
  EXPECT_EQ(stage[3].m_cLinkKind, kLinkCommon);
  EXPECT_EQ(stage[3].m_sLinkIndex, 3);
  EXPECT_EQ(stage[3].m_strName, "3");  // inherited from common entry 3
  EXPECT_EQ(stage[4].m_sLinkIndex, 4);
  EXPECT_EQ(stage[5].m_cLinkKind, kLinkNone);  // the common palette has no entry 5
  EXPECT_EQ(stage[2].m_cLinkKind, kLinkNone);  // old entries keep what they had
  // The copied entry 1 still exists after the resize, yet the buffer is released.
  EXPECT_FALSE(GetPaletteClip().copied);
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  EXPECT_FALSE(ResizePalette(1, 0, 0));
  EXPECT_FALSE(ResizePalette(1, 0, 10000));
  EXPECT_EQ(stage.size(), 6u);
}

// The common palette keeps neither kind of link, and the stage palette keeps only links to the
// common palette. Only the link is dropped; the name still arrives with the paste.
TEST_F(PaletteEditTest, PastesClearLinksThatTheTargetPaletteCannotHold) {
  struct Case {
    int targetSide, linkKind, expectedKind;
  } cases[] = {
      {0, kLinkCommon, kLinkNone}, {0, kLinkStage, kLinkNone},
      {1, kLinkStage, kLinkNone},  {1, kLinkCommon, kLinkCommon},
  };
  // Each round sets the link of stage entry 4 again and pastes it over entry 7, so the cases do
  // not depend on each other.
  for (const Case& c : cases) {
    EdStage.m_Palette.m_vBlock[4].m_cLinkKind = int8_t(c.linkKind);
    EdStage.m_Palette.m_vBlock[4].m_sLinkIndex = 2;
    CopyPaletteEntry(1, 0, 4, false);
    PastePaletteEntry(c.targetSide, 0, 7);
    const cEdBlock& pasted = SidePaletteList<cEdBlock>(c.targetSide)[7];
    EXPECT_EQ(pasted.m_cLinkKind, c.expectedKind) << c.targetSide << " " << c.linkKind;
    EXPECT_EQ(pasted.m_strName, "4");
  }
  // A cut is not pasted over an entry.
  CopyPaletteEntry(0, 0, 3, true);
  PastePaletteEntry(0, 0, 8);
  // The loop pasted over entry 7 only, so entry 8 still has its first name unless the cut was
  // pasted.
  EXPECT_EQ(CommonPalette.m_vBlock[8].m_strName, "8");
}

// With an empty buffer, entry 0 offers nothing but appending a new entry.
TEST_F(PaletteEditTest, AppendingANewEntryWorksFromEntryZero) {
  const PalettePopupState onZero = GetPalettePopupState(0);
  EXPECT_TRUE(onZero.appendNew);
  EXPECT_FALSE(onZero.edit || onZero.cut || onZero.copy || onZero.paste || onZero.insertNew ||
               onZero.remove || onZero.insertCopied || onZero.appendCopied);
  InsertNewPaletteEntry(0, 0, kPaletteEnd);
  ASSERT_EQ(CommonPalette.m_vBlock.size(), 11u);
  EXPECT_EQ(CommonPalette.m_vBlock[10].m_strName, PrjPaletteOptions.templateBlock.m_strName);
}

// The destination is counted in the numbers before the move, and the range goes in front of that
// entry. Moving 3..4 to 8 puts them before the old entry 8, at numbers 6 and 7. A destination from
// the range's start to just behind its end changes nothing, and one equal to the list size, here
// 10, means the end.
TEST_F(PaletteEditTest, DataMoveTable) {
  struct Case {
    const char* name;
    int from, to, dest, op;
    const char* order;
  } cases[] = {
      {"move 3..4 to 8", 3, 4, 8, kMoveRangeMove, "0 1 2 5 6 7 3 4 8 9"},
      {"move 3..4 to 1", 3, 4, 1, kMoveRangeMove, "0 3 4 1 2 5 6 7 8 9"},
      {"move 3..5 to 3", 3, 5, 3, kMoveRangeMove, "0 1 2 3 4 5 6 7 8 9"},
      {"move 3..5 to 6", 3, 5, 6, kMoveRangeMove, "0 1 2 3 4 5 6 7 8 9"},
      {"copy 2..3 to 10", 2, 3, 10, kMoveRangeCopyInsert, "0 1 2 3 4 5 6 7 8 9 2 3"},
      {"delete 1..9", 1, 9, 1, kMoveRangeErase, "0"},
      {"to below from", 5, 4, 1, kMoveRangeErase, "0 1 2 3 4 5 6 7 8 9"},
      {"entry 0 is never moved", 0, 2, 5, kMoveRangeMove, "0 1 2 3 4 5 6 7 8 9"},
      {"destination past the end", 1, 2, 11, kMoveRangeMove, "0 1 2 3 4 5 6 7 8 9"},
  };
  for (const Case& c : cases) {
    FillNamed(CommonPalette.m_vBlock, 10);
    StageDoc.m_bCommonPaletteChanged = 0;
    BlockDoc.m_nEntry = 9;
    CopyPaletteEntry(0, 0, 2, false);
    // The call returns true and sets the changed flag for each row, also for the three whose range
    // or destination is refused.
    EXPECT_TRUE(ApplyDataMove(0, 0, c.from, c.to, c.dest, c.op)) << c.name;
    EXPECT_EQ(Order(CommonPalette.m_vBlock), c.order) << c.name;
    EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1) << c.name;
    // The held copy named its source by a number the move may have given to another entry:
    // it is released, also when nothing moved.
    EXPECT_FALSE(GetPaletteClip().copied) << c.name;
    EXPECT_TRUE(StageDoc.m_pHeldBlock == nullptr) << c.name;
    // Deleting 1..9 leaves one entry, so the number 9 set above has to come down to 0.
    EXPECT_LT(BlockDoc.m_nEntry, int(CommonPalette.m_vBlock.size())) << c.name;
  }
  // The last row moves nothing, so the number set before it is still there.
  EXPECT_EQ(BlockDoc.m_nEntry, 9);
}

// Here the call returns false, and unlike in the table above it leaves both the changed flag and
// the copy buffer as they were.
TEST_F(PaletteEditTest, DataMoveOnAPaletteOfOnlyEntryZeroDoesNothing) {
  FillNamed(EdStage.m_Palette.m_vBlock, 1);
  StageDoc.m_bStageChanged = 0;
  CopyPaletteEntry(0, 0, 2, false);
  // What the dialog's edits hold on such a palette: the range 1..0 and destination 1.
  for (int op : {kMoveRangeMove, kMoveRangeCopyInsert, kMoveRangeErase}) {
    EXPECT_FALSE(ApplyDataMove(1, 0, 1, 0, 1, op)) << op;
    EXPECT_FALSE(ApplyDataMove(1, 0, 1, 1, 1, op)) << op;
  }
  EXPECT_EQ(Order(EdStage.m_Palette.m_vBlock), "0");
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
  EXPECT_TRUE(GetPaletteClip().copied);
}

}  // namespace
