// The stage document: layers, pen and click mode, held copies, the undo and redo snapshots
// of the three grids and the sizing of their buffers against free memory.
#include "model/stage_doc.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/message_box.h"
#include "foundation/msgbox_layer.h"
#include "model/palette.h"
#include "model/stage.h"
#include "support/cell_grid_compare.h"

namespace {

unsigned g_freeMemory = 1u << 30;
unsigned FakeFreeMemory() { return g_freeMemory; }

// Records what the document asks the stage window to show.
class RecordingView : public cStageDocView {
 public:
  void CheckLayerMenu() override { calls.push_back("menu"); }
  void CheckLayerButtons() override { calls.push_back("buttons"); }
  void ShowLayerPalettes(int layer) override {
    calls.push_back("palettes " + std::to_string(layer));
  }
  void CheckPenButton(int pen) override { calls.push_back("pen " + std::to_string(pen)); }
  void CheckClickModeButton(int mode) override { calls.push_back("click " + std::to_string(mode)); }
  std::vector<std::string> calls;
};

class StageDocTest : public testing::Test {
 protected:
  void SetUp() override {
    g_freeMemory = 1u << 30;
    doc_ = std::make_unique<cStageDoc>();
    doc_->SetFreeMemorySource(&FakeFreeMemory);
    stage_ = std::make_unique<cEdStage>();
    ASSERT_EQ(stage_->SetSize(10, 6, 0, 0), 1);  // pitch 16
  }
  void TearDown() override {
    SetDebugErrorBoxes(false);
    TakeRecordedMessageBoxes();
  }

  // The stage window's sizing call for the stage as it stands.
  int SizeBuffers(int count) {
    stage_->m_nUndoCount = count;
    return doc_->SizeUndoBuffers(count, stage_->m_nPitch, stage_->m_nHeight,
                                 &stage_->m_nUndoCount);
  }
  // What the stage window does for an undoable edit: snapshot, forget the redo history,
  // then change the grids.
  void Edit(int kinds, const std::function<void()>& change) {
    EXPECT_EQ(doc_->PushSnapshot(kinds, kUndoStack, *stage_), 1);
    doc_->m_Redo.count = 0;
    change();
  }
  cEdBlock& Block(int x, int y) { return stage_->m_vBlock[stage_->CellIndex(x, y)]; }
  cEdChara& Chara(int x, int y) { return stage_->m_vChara[stage_->CellIndex(x, y)]; }
  cEdItem& Item(int x, int y) { return stage_->m_vItem[stage_->CellIndex(x, y)]; }
  int Players() {
    int n = 0;
    for (const cEdChara& c : stage_->m_vChara) n += (c.m_sGraphic != 0 && c.m_cOperator == 0);
    return n;
  }

  std::unique_ptr<cStageDoc> doc_;
  std::unique_ptr<cEdStage> stage_;
};

cEdChara MakeChara(int graphic, int op, const char* name) {
  cEdChara c;
  c.m_sGraphic = static_cast<int16_t>(graphic);
  c.m_cOperator = static_cast<int8_t>(op);
  c.m_strName = name;
  return c;
}

}  // namespace

TEST_F(StageDocTest, PensGiveTheirDrawingModes) {
  struct Case {
    int pen, modeBefore, mode;
  } cases[] = {
      {0, 3, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 0, 3}, {5, 2, 2}, {-1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pen);
    doc_->m_nDrawMode = c.modeBefore;
    doc_->SetPen(c.pen);
    EXPECT_EQ(doc_->m_nPen, c.pen);
    EXPECT_EQ(doc_->m_nDrawMode, c.mode);
  }
}

TEST_F(StageDocTest, SelectingALayerKeepsEachLayersSelectionAndBrush) {
  RecordingView view;
  doc_->SetView(&view);
  doc_->m_nPen = 4;
  doc_->m_nClickMode = 1;
  doc_->m_nSelectedEntry = 12;
  doc_->m_nBrushWidth = 3;
  doc_->m_nBrushHeight = 2;
  doc_->m_pHeldChara.reset(new cEdChara);
  doc_->m_Pending[1].active = 1;

  doc_->SelectLayer(kLayerItem);
  EXPECT_EQ(doc_->m_nLayer, kLayerItem);
  EXPECT_EQ(doc_->m_nSelectedEntry, 0);  // the item layer's state as built
  EXPECT_EQ(doc_->m_nBrushWidth, 1);
  EXPECT_EQ(doc_->m_nDrawMode, 3);
  EXPECT_FALSE(doc_->m_pHeldChara);
  EXPECT_EQ(doc_->m_Pending[1].active, 0);
  EXPECT_EQ(view.calls, std::vector<std::string>(
                            {"menu", "buttons", "palettes 2", "pen 4", "click 1"}));

  doc_->m_nSelectedEntry = 5;
  doc_->SelectLayer(kLayerBlock);
  EXPECT_EQ(doc_->m_nSelectedEntry, 12);
  EXPECT_EQ(doc_->m_nBrushWidth, 3);
  EXPECT_EQ(doc_->m_nBrushHeight, 2);
  doc_->SelectLayer(kLayerItem);
  EXPECT_EQ(doc_->m_nSelectedEntry, 5);

  // Another value changes nothing but the held copies.
  view.calls.clear();
  doc_->m_pHeldBlock.reset(new cEdBlock);
  doc_->SelectLayer(3);
  EXPECT_EQ(doc_->m_nLayer, kLayerItem);
  EXPECT_EQ(doc_->m_nSelectedEntry, 5);
  EXPECT_FALSE(doc_->m_pHeldBlock);
  EXPECT_TRUE(view.calls.empty());
  doc_->SetView(nullptr);
}

TEST_F(StageDocTest, LayerCommandsSetTheReturnLayer) {
  struct Case {
    const char* name;
    std::function<void(cStageDoc&)> command;
    int layer, returnLayer;
  } cases[] = {
      {"switch", [](cStageDoc& d) { d.SwitchLayer(kLayerItem); }, kLayerItem, kLayerChara},
      {"set", [](cStageDoc& d) { d.SetLayer(kLayerBlock); }, kLayerBlock, kLayerBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc_->SetLayer(kLayerChara);
    c.command(*doc_);
    EXPECT_EQ(doc_->m_nLayer, c.layer);
    EXPECT_EQ(doc_->m_nReturnLayer, c.returnLayer);
  }
}

TEST_F(StageDocTest, ResetClearsTheEditingStateAndSnapshotsButNotTheChangedFlags) {
  SizeBuffers(2);
  Edit(kGridBlocks, [&] { Block(0, 0).m_sGraphic = 4; });
  doc_->m_strPath = ".\\data\\stg4\\a.stg4_987";
  doc_->m_bStageOpen = doc_->m_bStageChanged = 1;
  doc_->SetLayer(kLayerChara);
  doc_->SetPen(2);
  doc_->SetClickMode(1);
  doc_->m_vBrushChara.resize(6);
  doc_->m_nWork[3] = 8;
  doc_->m_pHeldItem.reset(new cEdItem);
  doc_->m_nMarker[1] = 4;
  doc_->m_nBrushWidth = 3;
  doc_->m_nSelectedPalette = 1;
  doc_->m_LayerStates[2].selectedEntry = 9;

  doc_->Reset();
  EXPECT_EQ(doc_->m_strPath, "");
  EXPECT_EQ(doc_->m_bStageOpen, 0);
  // A rebuild of the stage editor window keeps the questions the changed flags lead to.
  EXPECT_EQ(doc_->m_bStageChanged, 1);
  EXPECT_EQ(doc_->m_nLayer, 0);
  EXPECT_EQ(doc_->m_nReturnLayer, 0);
  EXPECT_EQ(doc_->m_nPen, 0);
  EXPECT_EQ(doc_->m_nDrawMode, 0);
  EXPECT_EQ(doc_->m_nClickMode, 0);
  EXPECT_EQ(doc_->m_vBrushChara.size(), 1u);
  EXPECT_EQ(doc_->m_vBrushChara[0], cEdChara());
  EXPECT_EQ(doc_->m_nWork[3], 0);
  EXPECT_FALSE(doc_->m_pHeldItem);
  EXPECT_EQ(doc_->m_nMarker[0], -1);
  EXPECT_EQ(doc_->m_nMarker[1], -1);
  EXPECT_EQ(doc_->m_nBrushWidth, 1);
  EXPECT_EQ(doc_->m_nSelectedPalette, 0);
  EXPECT_EQ(doc_->m_LayerStates[2].selectedEntry, 9);
  // The snapshots are emptied; their slots stay sized for the next edits.
  EXPECT_EQ(doc_->m_Undo.count, 0);
  EXPECT_EQ(doc_->m_Undo.Slots(), 2);
  Edit(kGridBlocks, [&] { Block(0, 0).m_sGraphic = 5; });
  EXPECT_EQ(doc_->m_Undo.count, 1);
}

TEST_F(StageDocTest, UndoSettingZeroDoesNothing) {
  SizeBuffers(2);
  Edit(kGridAll, [&] { Block(1, 1).m_sGraphic = 3; });
  stage_->m_nUndoCount = 0;
  Edit(kGridAll, [&] { Block(1, 1).m_sGraphic = 5; });
  EXPECT_EQ(doc_->m_Undo.count, 1);
  doc_->Undo(*stage_);
  EXPECT_EQ(Block(1, 1).m_sGraphic, 5);
  EXPECT_EQ(doc_->m_Undo.count, 1);
  doc_->m_Redo.count = 0;
  doc_->Redo(*stage_);
  EXPECT_EQ(Block(1, 1).m_sGraphic, 5);

  // Sized with a setting of 0: nothing is allocated at all.
  EXPECT_EQ(SizeBuffers(0), 0);
  EXPECT_EQ(doc_->m_Undo.Slots(), 0);
  EXPECT_EQ(doc_->m_Redo.Slots(), 0);
}

TEST_F(StageDocTest, WithThreeStepsTheFirstOfFourEditsCannotBeUndone) {
  SizeBuffers(3);
  for (int v = 1; v <= 4; ++v) Edit(kGridBlocks, [&] { Block(2, 3).m_sGraphic = v; });
  EXPECT_EQ(doc_->m_Undo.count, 3);
  for (int expected : {3, 2, 1}) {
    doc_->Undo(*stage_);
    EXPECT_EQ(Block(2, 3).m_sGraphic, expected);
  }
  doc_->Undo(*stage_);
  EXPECT_EQ(Block(2, 3).m_sGraphic, 1);
  EXPECT_EQ(doc_->m_Undo.count, 0);
  for (int expected : {2, 3, 4}) {
    doc_->Redo(*stage_);
    EXPECT_EQ(Block(2, 3).m_sGraphic, expected);
  }
  doc_->Redo(*stage_);
  EXPECT_EQ(Block(2, 3).m_sGraphic, 4);
}

TEST_F(StageDocTest, UndoAndRedoInterleavedWithEditsOverManyRounds) {
  // Each step: an edit to a value, an undo or a redo, and the value the cell shows after it.
  // The stacks rotate through their slots many times over.
  SizeBuffers(2);
  struct Step {
    char what;  // 'e' edit, 'u' undo, 'r' redo
    int value;  // the edit's value
    int shown;
  } steps[] = {
      {'e', 1, 1}, {'e', 2, 2}, {'e', 3, 3}, {'u', 0, 2}, {'u', 0, 1}, {'u', 0, 1},
      {'r', 0, 2}, {'e', 7, 7}, {'r', 0, 7}, {'u', 0, 2}, {'r', 0, 7}, {'e', 8, 8},
      {'e', 9, 9}, {'e', 10, 10}, {'u', 0, 9}, {'u', 0, 8}, {'r', 0, 9}, {'r', 0, 10},
      {'r', 0, 10}, {'u', 0, 9}, {'e', 11, 11}, {'u', 0, 9}, {'u', 0, 8}, {'u', 0, 8},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    if (s.what == 'e') Edit(kGridItems, [&] { Item(9, 5).m_sGraphic = s.value; });
    if (s.what == 'u') doc_->Undo(*stage_);
    if (s.what == 'r') doc_->Redo(*stage_);
    ASSERT_EQ(Item(9, 5).m_sGraphic, s.shown);
  }
}

TEST_F(StageDocTest, UndoThenRedoRestoresEveryCellAndEmptyCellsStayEmpty) {
  SizeBuffers(1);
  // Before: a mix of placed records, with names so that whole records are compared.
  Block(0, 0).m_sGraphic = 11;
  Block(0, 0).m_strName = "wall";
  Block(9, 5).m_sGraphic = 12;
  Block(9, 5).m_cBlockType = 2;
  Chara(3, 2) = MakeChara(21, 1, "bat");
  Chara(4, 2) = MakeChara(22, 0, "hero");
  Item(5, 5).m_sGraphic = 31;
  Item(5, 5).m_strName = "key";
  const cEdStage before = *stage_;

  Edit(kGridAll, [&] {
    Block(0, 0).m_sGraphic = 0;  // erased by the graphic number alone
    Block(9, 5).m_strName = "changed";
    Block(1, 1).m_sGraphic = 13;  // painted onto an empty cell
    Chara(3, 2).SetEmpty();
    Chara(6, 0) = MakeChara(23, 1, "new");
    Item(5, 5).m_strName = "lock";
    Item(0, 5).m_sGraphic = 32;
  });
  const cEdStage after = *stage_;

  auto expectGrids = [&](const cEdStage& want) {
    for (int y = 0; y < stage_->m_nHeight; ++y) {
      for (int x = 0; x < stage_->m_nWidth; ++x) {
        const int i = stage_->CellIndex(x, y);
        SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
        EXPECT_EQ(stage_->m_vBlock[i].m_sGraphic, want.m_vBlock[i].m_sGraphic);
        EXPECT_EQ(stage_->m_vChara[i].m_sGraphic, want.m_vChara[i].m_sGraphic);
        EXPECT_EQ(stage_->m_vItem[i].m_sGraphic, want.m_vItem[i].m_sGraphic);
        EXPECT_TRUE(stage_->m_vBlock[i] == want.m_vBlock[i]);
        EXPECT_TRUE(stage_->m_vChara[i] == want.m_vChara[i]);
        EXPECT_TRUE(stage_->m_vItem[i] == want.m_vItem[i]);
      }
    }
  };
  doc_->Undo(*stage_);
  expectGrids(before);
  EXPECT_EQ(doc_->m_Redo.count, 1);
  doc_->Redo(*stage_);
  expectGrids(after);
  doc_->Undo(*stage_);
  expectGrids(before);
}

TEST_F(StageDocTest, OnlyTheGridsOfASnapshotAreRestored) {
  SizeBuffers(1);
  Edit(kGridBlocks, [&] {
    Block(2, 2).m_sGraphic = 5;
    Chara(2, 2) = MakeChara(6, 1, "stays");
    Item(2, 2).m_sGraphic = 7;
  });
  doc_->Undo(*stage_);
  EXPECT_EQ(Block(2, 2).m_sGraphic, 0);
  EXPECT_EQ(Chara(2, 2).m_sGraphic, 6);
  EXPECT_EQ(Item(2, 2).m_sGraphic, 7);
}

TEST_F(StageDocTest, AnUndoOfACharacterEditLeavesAtMostOnePlayer) {
  // Three players, as an old file may bring them; the edit adds a computer character.
  SizeBuffers(2);
  Chara(1, 0) = MakeChara(1, 0, "first");
  Chara(5, 3) = MakeChara(2, 0, "second");
  Chara(8, 4) = MakeChara(3, 0, "last");
  Edit(kGridCharas, [&] { Chara(0, 5) = MakeChara(9, 1, "bat"); });
  doc_->Undo(*stage_);
  EXPECT_EQ(Players(), 1);
  EXPECT_EQ(Chara(8, 4).m_strName, "last");
  EXPECT_EQ(Chara(0, 5).m_sGraphic, 0);
  doc_->Redo(*stage_);
  EXPECT_EQ(Players(), 1);
  EXPECT_EQ(Chara(0, 5).m_sGraphic, 9);
}

TEST_F(StageDocTest, UndoTakesTheStagePalettesPresentValuesForLinkedGroups) {
  SizeBuffers(1);
  stage_->m_Palette.m_vItem.resize(2);
  stage_->m_Palette.m_vItem[1].m_sGraphic = 4;
  stage_->m_Palette.m_vItem[1].m_strName = "gem";
  cEdItem placed;
  placed.m_sGraphic = 4;
  placed.m_cLinkKind = kLinkStage;
  placed.m_sLinkIndex = 1;
  placed.m_bbInherit[0] = 1;  // the name
  placed.m_strName = "gem";
  Item(3, 3) = placed;
  Edit(kGridItems, [&] { Item(3, 3).m_sGraphic = 0; });
  stage_->m_Palette.m_vItem[1].m_strName = "ruby";  // the palette entry is edited meanwhile
  doc_->Undo(*stage_);
  EXPECT_EQ(Item(3, 3).m_sGraphic, 4);
  EXPECT_EQ(Item(3, 3).m_strName, "ruby");
}

TEST_F(StageDocTest, NoSnapshotsDuringATestPlayOrBeforeTheBuffersFitTheStage) {
  // Never sized: the stage's setting alone does not make snapshots.
  stage_->m_nUndoCount = 1;
  Edit(kGridAll, [&] { Block(0, 0).m_sGraphic = 1; });
  EXPECT_EQ(doc_->m_Undo.count, 0);
  doc_->Undo(*stage_);
  EXPECT_EQ(Block(0, 0).m_sGraphic, 1);

  SizeBuffers(1);
  int testPlay = 1;
  doc_->SetTestPlayFlag(&testPlay);
  Edit(kGridAll, [&] { Block(0, 0).m_sGraphic = 2; });
  EXPECT_EQ(doc_->m_Undo.count, 0);
  testPlay = 0;

  // Sized for another stage size: snapshots are refused, not written out of bounds.
  Edit(kGridAll, [&] { Block(0, 0).m_sGraphic = 3; });
  EXPECT_EQ(doc_->m_Undo.count, 1);
  ASSERT_EQ(stage_->SetSize(40, 6, 0, 0), 1);
  doc_->Undo(*stage_);
  EXPECT_EQ(Block(0, 0).m_sGraphic, 3);
  Edit(kGridAll, [&] { Block(0, 0).m_sGraphic = 4; });
  EXPECT_EQ(doc_->m_Undo.count, 1);
}

TEST_F(StageDocTest, ClearUndoEmptiesBothStacks) {
  SizeBuffers(2);
  Edit(kGridBlocks, [&] { Block(0, 0).m_sGraphic = 1; });
  Edit(kGridBlocks, [&] { Block(0, 0).m_sGraphic = 2; });
  doc_->Undo(*stage_);
  doc_->ClearUndo();
  EXPECT_EQ(doc_->m_Undo.count, 0);
  EXPECT_EQ(doc_->m_Redo.count, 0);
  EXPECT_EQ(doc_->m_Undo.Slots(), 0);
  EXPECT_EQ(doc_->m_Redo.blocks.capacity(), 0u);
  doc_->Undo(*stage_);
  doc_->Redo(*stage_);
  EXPECT_EQ(Block(0, 0).m_sGraphic, 1);
}

TEST(StageDocSizing, SnapshotEstimates) {
  // A snapshot is reckoned at what it holds after an edit replaced every cell: each of the
  // three grids with a record per cell and tiles of its own.
  struct Case {
    int width, height;
    uint64_t cells;  // pitch x height
  } cases[] = {
      {512, 512, 512u * 512}, {20, 15, 32u * 15}, {33, 1, 64u}, {1, 1, 1u},
      {10, 6, 16u * 6},       {300, 7, 512u * 7}, {0, 0, 0u},
  };
  const uint64_t recordBytes = sizeof(cEdBlock) + sizeof(cEdChara) + sizeof(cEdItem);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const uint64_t bytes = cStageDoc::SnapshotBytes(c.width, c.height);
    EXPECT_EQ(bytes, cCellGrid<cEdBlock>::FullBytesFor(c.cells) +
                         cCellGrid<cEdChara>::FullBytesFor(c.cells) +
                         cCellGrid<cEdItem>::FullBytesFor(c.cells));
    // Every record of every cell counts, and more than the tables of tiles alone (a shared
    // pointer per tile of each grid).
    EXPECT_GE(bytes, c.cells * recordBytes);
    const uint64_t tiles =
        (c.cells + cCellGrid<cEdBlock>::kTileCells - 1) / cCellGrid<cEdBlock>::kTileCells;
    if (c.cells) EXPECT_GT(bytes, 3 * tiles * sizeof(std::shared_ptr<cEdBlock>));
  }
  // Beyond 32 bits the figure stays at the largest one, never wrapping to a small one.
  EXPECT_EQ(cStageDoc::SnapshotBytes(512, 8000000), UINT_MAX);
}

TEST(StageDocSizing, UndoCountThatFreeMemoryHolds) {
  const unsigned big = 609484800u;  // a snapshot size whose multiples pass 2^32
  struct Case {
    const char* name;
    int count;
    unsigned size, free;
    int expected;
  } cases[] = {
      {"plenty", 3, 1000, 7000, 3},
      {"one byte short", 3, 1000, 6999, 2},
      {"just two", 3, 1000, 5000, 2},
      {"below one snapshot", 3, 1000, 999, 0},
      {"exactly one snapshot", 3, 1000, 1000, 0},
      {"setting 0", 0, 1000, 1u << 30, 0},
      {"big with less free memory than a snapshot", 1, big, big - 1, 0},
      {"nine big ones would pass 2^32", 9, big, 4000000000u, 2},
      {"one big one", 1, big, 3 * big, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cStageDoc::FittingUndoCount(c.count, c.size, c.free), c.expected);
  }
}

TEST_F(StageDocTest, TooLittleFreeMemoryLowersTheStagesUndoSetting) {
  MessageBoxTestMode();
  SetDebugErrorBoxes(true);
  const unsigned snapshot = cStageDoc::SnapshotBytes(10, 6);
  ASSERT_GT(snapshot, 0u);
  struct Case {
    int setting;
    unsigned free;
    int slots;
  } cases[] = {
      {3, 7 * snapshot, 3},  // one snapshot and six more fit
      {3, 7 * snapshot - 1, 2},
      {3, snapshot - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free);
    g_freeMemory = c.free;
    EXPECT_EQ(SizeBuffers(c.setting), c.slots);
    EXPECT_EQ(stage_->m_nUndoCount, c.slots);
    EXPECT_EQ(doc_->m_Undo.Slots(), c.slots);
    EXPECT_EQ(doc_->m_Redo.Slots(), c.slots);
    EXPECT_EQ(doc_->m_Undo.count + doc_->m_Redo.count, 0);
    std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
    if (c.slots == c.setting) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text,
                "元に戻せる回数を " + std::to_string(c.slots) + "回 に強制変更！");
    }
    if (c.slots > 0) {
      EXPECT_EQ(doc_->m_Undo.blocks[0].size(), 96u);
      EXPECT_EQ(doc_->m_Redo.charas[c.slots - 1].size(), 96u);
    }
  }
  // With no snapshots the edits are not recorded.
  Edit(kGridAll, [&] { Block(0, 0).m_sGraphic = 1; });
  EXPECT_EQ(doc_->m_Undo.count, 0);
}

TEST_F(StageDocTest, A512By512StageWithLessFreeMemoryThanOneSnapshotTurnsUndoOff) {
  // The sizing needs only the stage's pitch and height.
  int32_t setting = 1;
  g_freeMemory = cStageDoc::SnapshotBytes(512, 512) - 1;
  EXPECT_EQ(doc_->SizeUndoBuffers(setting, 512, 512, &setting), 0);
  EXPECT_EQ(setting, 0);
  EXPECT_EQ(doc_->m_Undo.Slots(), 0);
  EXPECT_EQ(doc_->m_Redo.Slots(), 0);
}

TEST_F(StageDocTest, SnapshotsShareWhatAnEditLeavesAndKeepWhatItReplaces) {
  SizeBuffers(2);
  const int kept = stage_->CellIndex(1, 1), edited = stage_->CellIndex(9, 5);
  Block(1, 1).m_sGraphic = 3;
  Block(9, 5).m_sGraphic = 4;
  Chara(2, 2) = MakeChara(5, 1, "bat");
  Edit(kGridBlocks, [&] { Block(9, 5).m_sGraphic = 6; });
  const cStageDoc::SnapshotStack& undo = doc_->m_Undo;
  const int slot = undo.Slot(0);
  // The snapshot holds the blocks only; the cell the edit left is the stage's own record.
  EXPECT_TRUE(SharesRecord(stage_->m_vBlock, kept, undo.blocks[slot], kept));
  EXPECT_FALSE(SharesRecord(stage_->m_vBlock, edited, undo.blocks[slot], edited));
  EXPECT_EQ(undo.blocks[slot].Get(edited).m_sGraphic, 4);
  EXPECT_FALSE(undo.charas[slot].IsStored(stage_->CellIndex(2, 2)));

  doc_->Undo(*stage_);
  EXPECT_EQ(Block(9, 5).m_sGraphic, 4);
  // The redo snapshot keeps the edit's record; the untouched cell is shared by all three.
  const cStageDoc::SnapshotStack& redo = doc_->m_Redo;
  EXPECT_EQ(redo.blocks[redo.Slot(0)].Get(edited).m_sGraphic, 6);
  EXPECT_TRUE(SharesRecord(stage_->m_vBlock, kept, redo.blocks[redo.Slot(0)], kept));
  // The undone snapshot let go of its records.
  EXPECT_FALSE(undo.blocks[slot].IsStored(kept));
  doc_->Redo(*stage_);
  EXPECT_EQ(Block(9, 5).m_sGraphic, 6);
  EXPECT_EQ(Block(1, 1).m_sGraphic, 3);
  EXPECT_EQ(Chara(2, 2).m_strName, "bat");
}

TEST_F(StageDocTest, SavingAfterAPushLeavesTheSharedSnapshotAsItWas) {
  // Saving writes cell positions and validation into the stage's records; the records a
  // snapshot shares are copied first, so the snapshot keeps what it held at the push.
  SizeBuffers(1);
  const int bat = stage_->CellIndex(4, 1);
  Chara(4, 1) = MakeChara(6, 1, "bat");
  Block(3, 2).m_sGraphic = 5;
  Edit(kGridAll, [&] { Block(3, 2).m_sGraphic = 7; });
  const cStageDoc::SnapshotStack& undo = doc_->m_Undo;
  ASSERT_TRUE(SharesRecord(stage_->m_vChara, bat, undo.charas[undo.Slot(0)], bat));
  ASSERT_EQ(stage_->SaveFile("doc_shared_snapshot.stg4_987"), 1);
  EXPECT_EQ(stage_->m_vChara.Get(bat).m_sCellX, 4);
  EXPECT_EQ(undo.charas[undo.Slot(0)].Get(bat).m_sCellX, 0);
  EXPECT_EQ(undo.blocks[undo.Slot(0)].Get(stage_->CellIndex(3, 2)).m_sGraphic, 5);
  doc_->Undo(*stage_);
  EXPECT_EQ(Block(3, 2).m_sGraphic, 5);
  EXPECT_EQ(Chara(4, 1).m_strName, "bat");
  EXPECT_EQ(Chara(4, 1).m_sCellX, 0);
  std::remove("doc_shared_snapshot.stg4_987");
}
