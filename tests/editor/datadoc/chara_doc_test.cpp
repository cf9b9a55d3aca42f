// The character data window's write-back by source mode, and one flow per character.
#include <gtest/gtest.h>

#include "editor/datadoc/chara_doc.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"

namespace {

// Exercises the path from SetCharaSource, which picks the record being edited, to CharaDoc.Apply,
// which writes a new character there and raises the changed flag of the data it belongs to. A
// placed cell is reached by its index, a palette entry by pointer and number together with a copy
// of the whole palette, and a default record by pointer alone. The stage, the palettes and the
// document are globals, so the fixture saves them before each test and puts them back afterwards.
// The source has to be set before Apply.
class CharaDocTest : public testing::Test {
 protected:
  void SetUp() override {
    savedStage = EdStage.m_vChara;
    savedStagePal = EdStage.m_Palette.m_vChara;
    savedCommon = CommonPalette.m_vChara;
    StageDoc.m_bStageChanged = 0;
    StageDoc.m_bCommonPaletteChanged = 0;
    // Four cells, 0 to 3, are enough: the tests write to cell 2 and use 99 as a cell outside the
    // grid.
    EdStage.m_vChara.Reset(4);
  }
  void TearDown() override {
    EdStage.m_vChara = savedStage;
    EdStage.m_Palette.m_vChara = savedStagePal;
    CommonPalette.m_vChara = savedCommon;
    StageDoc.m_bStageChanged = 0;
    StageDoc.m_bCommonPaletteChanged = 0;
    // The source is global and may still point at a record local to a test, such as `def` in the
    // default mode, so it is moved to no cell at all.
    SetCharaSource(kSrcPlaced, nullptr, -1, 0);
  }
  static cEdChara Named(const char* name) {
    cEdChara c;
    c.m_strName = name;
    c.m_sGraphic = 1;
    return c;
  }
  cCellGrid<cEdChara> savedStage;
  cEdVector<cEdChara> savedStagePal, savedCommon;
};

TEST_F(CharaDocTest, PlacedCellIsWrittenOnlyOnApply) {
  EdStage.m_vChara[2] = Named("before");
  SetCharaSource(kSrcPlaced, nullptr, 2, 0);
  ASSERT_NE(CharaDoc.Source(), nullptr);
  EXPECT_EQ(CharaDoc.Source()->m_strName, "before");
  CharaDoc.Apply(Named("after"), nullptr);
  EXPECT_EQ(EdStage.m_vChara.Get(2).m_strName, "after");
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 0);
}

TEST_F(CharaDocTest, CellOutsideTheStageWritesNothing) {
  SetCharaSource(kSrcPlaced, nullptr, 99, 0);
  EXPECT_EQ(CharaDoc.Source(), nullptr);
  CharaDoc.Apply(Named("x"), nullptr);
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
}

TEST_F(CharaDocTest, PaletteModesWriteTheWholeCopyAndTheirFlag) {
  struct Case {
    int mode;
    cEdVector<cEdChara>* palette;
    int32_t* flag;
    int32_t* other;
  } cases[] = {
      {kSrcStagePalette, &EdStage.m_Palette.m_vChara, &StageDoc.m_bStageChanged,
       &StageDoc.m_bCommonPaletteChanged},
      {kSrcCommonPalette, &CommonPalette.m_vChara, &StageDoc.m_bCommonPaletteChanged,
       &StageDoc.m_bStageChanged},
  };
  for (const Case& c : cases) {
    StageDoc.m_bStageChanged = StageDoc.m_bCommonPaletteChanged = 0;
    c.palette->clear();
    for (const char* n : {"", "one", "two", "three"}) c.palette->push_back(Named(n));
    cEdVector<cEdChara> copy = *c.palette;
    copy[1].m_strName = "stepped";  // an entry edited before stepping on
    // The entry's address is taken only after the palette has been filled, because adding entries
    // may move them.
    SetCharaSource(c.mode, &(*c.palette)[3], -1, 3);
    // The copy supplies every entry but the one being edited: entry 1 becomes "stepped", entry 2
    // stays "two", and entry 3, still "three" in the copy, becomes "edited".
    CharaDoc.Apply(Named("edited"), &copy);
    EXPECT_EQ((*c.palette)[1].m_strName, "stepped") << c.mode;
    EXPECT_EQ((*c.palette)[3].m_strName, "edited") << c.mode;
    EXPECT_EQ((*c.palette)[2].m_strName, "two") << c.mode;
    EXPECT_EQ(*c.flag, 1) << c.mode;
    EXPECT_EQ(*c.other, 0) << c.mode;
    // Entry 0 and entries past the copy are never written.
    SetCharaSource(c.mode, nullptr, -1, 0);
    CharaDoc.Apply(Named("zero"), &copy);
    EXPECT_EQ((*c.palette)[0].m_strName, "") << c.mode;
  }
}

TEST_F(CharaDocTest, DefaultRecordIsTheTarget) {
  cEdChara def = Named("default");
  SetCharaSource(kSrcDefault, &def, -1, 0);
  CharaDoc.Apply(Named("new default"), nullptr);
  EXPECT_EQ(def.m_strName, "new default");
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
}

TEST_F(CharaDocTest, EveryCharacterKeepsOneFlow) {
  cEdChara c;
  // Starts from no flows, so the one found afterwards was added by EnsureOneFlow; with two flows
  // the second call must add nothing.
  c.m_vFlow.clear();
  EnsureOneFlow(c);
  ASSERT_EQ(c.m_vFlow.size(), 1u);
  c.m_vFlow.push_back(cFlow());
  EnsureOneFlow(c);
  EXPECT_EQ(c.m_vFlow.size(), 2u);
}

}  // namespace

namespace {

TEST(CharaDocUndo, ApplyToAPlacedCellLeavesOneUndoStepOfTheCharacters) {
  EdStage.SetDefault();
  EdStage.m_nUndoCount = 3;
  // A fixed answer of 536870912 keeps the undo sizing below independent of the memory the machine
  // has free.
  StageDoc.SetFreeMemorySource([]() -> unsigned { return 512u << 20; });
  ASSERT_EQ(SizeUndoBuffers(3, EdStage.m_nPitch, EdStage.m_nHeight), 3);
  const int cell = EdStage.CellIndex(2, 1);
  cEdChara before;
  before.m_strName = "before";
  before.m_sGraphic = 4;
  // Written straight into the grid, which leaves no undo step, so the single step counted later
  // comes from Apply.
  EdStage.m_vChara[cell] = before;
  SetCharaSource(kSrcPlaced, nullptr, cell, 0);
  cEdChara after = before;
  after.m_strName = "after";
  CharaDoc.Apply(after, nullptr);
  EXPECT_EQ(StageDoc.Stack(kUndoStack).count, 1);
  EXPECT_EQ(StageDoc.Stack(kUndoStack).Kinds(0), kGridCharas);
  EXPECT_EQ(EdStage.m_vChara.Get(cell).m_strName, "after");
  // The snapshot kept what the cell held: undo brings it back.
  StageDoc.Undo(EdStage);
  EXPECT_EQ(EdStage.m_vChara.Get(cell).m_strName, "before");
  // This test has no fixture, so it has to put the undo stack, the memory source, the stage and
  // the source back itself.
  StageDoc.ClearUndo();
  StageDoc.SetFreeMemorySource(nullptr);
  EdStage.SetDefault();
  StageDoc.m_bStageChanged = 0;
  SetCharaSource(kSrcPlaced, nullptr, -1, 0);
}

}  // namespace
