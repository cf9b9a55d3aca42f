// The stage editor's mouse editing rules: the pens' cells and stamp positions, clipping, the
// fill with its refusal and depth limit, the right-button selection with cut, erase and turn,
// and undo and redo of the edits.
#include "editor/stage/stage_pens.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/cell_grid_compare.h"

namespace {

// One gigabyte, far above what four undo steps of these small stages take, so memory does not
// limit the snapshots here.
unsigned PlentyOfMemory() { return 1u << 30; }

// Sets the graphic alone. Graphic 0 counts as an empty cell throughout these tests, so pens and
// walls use other numbers.
cEdBlock Block(int graphic) {
  cEdBlock b;
  b.m_sGraphic = int16_t(graphic);
  return b;
}

// Operator 0 makes the character a player, which the fill refuses and FindPlayer looks for; tests
// that want an ordinary character pass 1.
cEdChara Chara(int graphic, int op) {
  cEdChara c;
  c.m_sGraphic = int16_t(graphic);
  c.m_cOperator = int8_t(op);
  return c;
}

cEdItem Item(int graphic) {
  cEdItem it;
  it.m_sGraphic = int16_t(graphic);
  return it;
}

// Records what the rules ask of the window.
struct RecordingHost : cStageEditHost {
  void SetBusy(bool) override {}
  void RepaintPalettes() override { ++repaints; }
  void UndoStatesChanged() override { ++undoChanges; }
  // Kept as std::string, so the text is copied and can be compared after the call has ended.
  void ShowFillRefusal(const char* text) override { refusals.push_back(text); }
  void OpenCellData(int column, int row) override { opened.push_back({column, row}); }
  void CopyCellToBuffer(int column, int row) override { buffered.push_back({column, row}); }
  int repaints = 0, undoChanges = 0;
  std::vector<std::string> refusals;
  std::vector<std::pair<int, int>> opened, buffered;
};

class StagePensTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeStage(20, 15); }
  void TearDown() override { doc_.ClearUndo(); }

  // Gives a fresh stage and document with four undo steps; table tests call it once per case so
  // that cells and history of the last case do not count. A failed ASSERT in here leaves this
  // helper only, not the calling test.
  void MakeStage(int w, int h) {
    doc_.ClearUndo();
    stage_.SetDefault();
    ASSERT_EQ(stage_.SetSize(w, h, 0, 0), 1);
    stage_.m_nUndoCount = 4;
    doc_.Reset();
    doc_.SetFreeMemorySource(&PlentyOfMemory);
    ASSERT_EQ(doc_.SizeUndoBuffers(4, stage_.m_nWidth, stage_.m_nHeight, &stage_.m_nUndoCount),
              4);
  }
  // A block pen of width x height records with graphic numbers 10, 11, 12, ... in row order.
  void BlockPen(int width, int height) {
    // A 2 x 2 pen becomes 10, 11 over 12, 13, so the graphic found in a stage cell tells which pen
    // record was stamped there.
    doc_.m_vBrushBlock.clear();
    for (int k = 0; k < width * height; ++k) doc_.m_vBrushBlock.push_back(Block(10 + k));
    doc_.m_nBrushWidth = width;
    doc_.m_nBrushHeight = height;
  }
  // Goes through CellIndex because rows lie m_nPitch cells apart, which can be more than the
  // width; y * width + x could hit the wrong cell.
  int BlockAt(int x, int y) const { return stage_.m_vBlock.Get(stage_.CellIndex(x, y)).m_sGraphic; }
  int CharaAt(int x, int y) const { return stage_.m_vChara.Get(stage_.CellIndex(x, y)).m_sGraphic; }
  int ItemAt(int x, int y) const { return stage_.m_vItem.Get(stage_.CellIndex(x, y)).m_sGraphic; }
  // Counts each nonzero graphic within width and height, walls included, so a test that builds
  // walls has to subtract them. Padding cells beyond the width are not seen.
  int PlacedBlocks() const {
    int n = 0;
    for (int y = 0; y < stage_.m_nHeight; ++y) {
      for (int x = 0; x < stage_.m_nWidth; ++x) n += BlockAt(x, y) != 0;
    }
    return n;
  }
  // Takes cell coordinates, not pixels. Press and drag calls with the left button pass left as
  // true; releases leave it false.
  void Mouse(int message, int x, int y, bool left = false, bool shift = false) {
    edit_.OnMouse(message, x, y, left, shift);
  }

  cEdStage stage_;
  cStageDoc doc_;
  RecordingHost host_;
  // Works on the three members above by reference, so it is declared after them: members are built
  // in this order and destroyed in reverse.
  cStageMouseEdit edit_{stage_, doc_, host_};
};

// The line takes one cell per step along its longer axis and rounds the other. From (0,0) to (5,2)
// y runs 0, 0.4, 0.8, 1.2, 1.6, 2, giving rows 0, 0, 1, 1, 2, 2. Walking starts at the first point
// even when that is the lower right one.
TEST_F(StagePensTest, TheLineStampsBothEndsAndCyclesTheStampColumns) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1, stampWidth;
    std::vector<std::pair<int, int>> cells;  // in walk order
  } cases[] = {
      {"shallow", 0, 0, 5, 2, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {"backwards steep", 2, 4, 0, 0, 2, {{2, 4}, {2, 3}, {1, 2}, {1, 1}, {0, 0}}},
      {"one cell", 7, 7, 7, 7, 1, {{7, 7}}},
      {"vertical", 3, 1, 3, 4, 2, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
  };
  for (const Case& c : cases) {
    MakeStage(20, 15);
    BlockPen(c.stampWidth, 1);
    EXPECT_EQ(StampLine(stage_, doc_, c.x0, c.y0, c.x1, c.y1, false), int(c.cells.size()))
        << c.name;
    for (size_t i = 0; i < c.cells.size(); ++i) {
      // The pen column comes from the position in the walk, not from the stage column: with width
      // 3 the six cells of the shallow line get 10, 11, 12, 10, 11, 12. In the backwards case
      // (2,4) gets 10 and (2,3) gets 11.
      EXPECT_EQ(BlockAt(c.cells[i].first, c.cells[i].second), 10 + int(i) % c.stampWidth)
          << c.name << " cell " << i;
    }
    // Equal totals show that no cell off the expected path was touched.
    EXPECT_EQ(PlacedBlocks(), int(c.cells.size())) << c.name;
  }
}

TEST_F(StagePensTest, ALineLongerThanTwoHundredStepsStopsAfterTwoHundredCells) {
  MakeStage(300, 2);
  BlockPen(1, 1);
  // Columns 0 to 299 would be 300 cells. The cap ends the walk at column 199, so the far end of
  // the line stays unstamped.
  EXPECT_EQ(StampLine(stage_, doc_, 0, 0, 299, 0, false), 200);
  EXPECT_EQ(PlacedBlocks(), 200);
  EXPECT_NE(BlockAt(199, 0), 0);
  EXPECT_EQ(BlockAt(200, 0), 0);
}

TEST_F(StagePensTest, TheRectangleTilesTheStampFromItsTopLeftAndIsClipped) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    int left, top, right, bottom;  // the cells expected filled
  } cases[] = {
      {"dragged up and left", 5, 5, 2, 3, 2, 3, 5, 5},
      {"past the right and bottom edge", 17, 12, 25, 30, 17, 12, 19, 14},
      {"one cell", 4, 4, 4, 4, 4, 4, 4, 4},
  };
  for (const Case& c : cases) {
    MakeStage(20, 15);
    BlockPen(2, 2);
    StampRect(stage_, doc_, c.x0, c.y0, c.x1, c.y1, false);
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 20; ++x) {
        const bool in = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        // Pen row times the pen width of 2, plus pen column, both counted from the sorted top left
        // corner and not from where the drag began. In the first case that corner is (2,3), so
        // cell (4,4) is row 1, column 0 and holds 12.
        const int expected = in ? 10 + ((y - c.top) % 2) * 2 + (x - c.left) % 2 : 0;
        ASSERT_EQ(BlockAt(x, y), expected) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(StagePensTest, TheFreeStampIsClippedAtTheRightAndBottomEdge) {
  BlockPen(3, 2);
  // The pen's top left record goes on the given cell. Of the 3 x 2 pen, column 20 and row 15 lie
  // outside the stage, which leaves records 10 and 11.
  StampFree(stage_, doc_, 18, 14, false);
  EXPECT_EQ(BlockAt(18, 14), 10);
  EXPECT_EQ(BlockAt(19, 14), 11);
  // This count stops at the width, so it would miss a stamp that ran on into the padding; the loop
  // below looks there.
  EXPECT_EQ(PlacedBlocks(), 2);
  // Nothing leaks into the cells past the width that the pitch leaves in each row.
  for (int x = 20; x < stage_.m_nPitch; ++x) {
    EXPECT_EQ(stage_.m_vBlock.Get(stage_.CellIndex(x, 14)).m_sGraphic, 0) << x;
  }
}

TEST_F(StagePensTest, TheFillFollowsEqualCellsAndMovesTheStampWithItsSteps) {
  // A box of walls (graphic 5) around rows 2..4, columns 3..9; the seed at (6, 3).
  for (int x = 2; x <= 10; ++x) {
    stage_.m_vBlock[stage_.CellIndex(x, 1)] = Block(5);
    stage_.m_vBlock[stage_.CellIndex(x, 5)] = Block(5);
  }
  for (int y = 1; y <= 5; ++y) {
    stage_.m_vBlock[stage_.CellIndex(2, y)] = Block(5);
    stage_.m_vBlock[stage_.CellIndex(10, y)] = Block(5);
  }
  BlockPen(2, 1);
  // The seed cell is empty, so the fill spreads over empty cells and the closed ring of 5s holds
  // it in.
  EXPECT_EQ(FillArea(stage_, doc_, 6, 3), kFillDone);
  for (int y = 2; y <= 4; ++y) {
    for (int x = 3; x <= 9; ++x) {
      // Pen columns are counted from the seed. In C++ the remainder of a negative number is
      // negative, so 2 is added: x = 3 gives -3 % 2 = -1, then 1, and graphic 11. The pen is one
      // row high, so y plays no part.
      const int stampColumn = ((x - 6) % 2 + 2) % 2;
      EXPECT_EQ(BlockAt(x, y), 10 + stampColumn) << x << "," << y;
    }
  }
  EXPECT_EQ(BlockAt(0, 0), 0);
  EXPECT_EQ(BlockAt(11, 3), 0);
  EXPECT_EQ(BlockAt(2, 3), 5);
}

TEST_F(StagePensTest, TheFillStopsAtItsDepthLimit) {
  // A corridor that winds through every other row: 60 rows of 100 cells joined at alternate
  // ends, 6059 cells in one chain from (0, 0).
  MakeStage(100, 119);
  for (int y = 1; y < 119; y += 2) {
    // Row 1 is open at column 99, row 3 at column 0, and so on in turn. Each of the 59 wall rows
    // adds one joining cell to the 60 * 100 corridor cells. With one way through, the depth
    // reached equals the number of cells filled.
    const int gap = (y / 2) % 2 == 0 ? 99 : 0;
    for (int x = 0; x < 100; ++x) {
      if (x != gap) stage_.m_vBlock[stage_.CellIndex(x, y)] = Block(5);
    }
  }
  // Counted before the fill because PlacedBlocks takes walls and pen cells alike.
  const int walls = PlacedBlocks();
  BlockPen(1, 1);
  // Reaching the limit still reports kFillDone; the caller is not told that part of the area was
  // left.
  EXPECT_EQ(FillArea(stage_, doc_, 0, 0), kFillDone);
  EXPECT_EQ(PlacedBlocks() - walls, kFillDepthLimit);
  EXPECT_EQ(BlockAt(0, 0), 10);
  // Row 118 is entered from its opening at column 99, which makes (0,118) the last cell of the
  // chain and the furthest from the seed.
  EXPECT_EQ(BlockAt(0, 118), 0);
}

TEST_F(StagePensTest, TheFillRefusesPlayerCharactersAndDoesNothingWithAnEmptyPen) {
  doc_.SelectLayer(kLayerChara);
  doc_.m_vBrushChara.assign(2, Chara(3, 1));
  // Just the second of the two records is a player, so one player in the pen is enough to refuse
  // the whole fill.
  doc_.m_vBrushChara[1] = Chara(4, 0);
  doc_.m_nBrushWidth = 2;
  doc_.SetPen(kPenFill);
  Mouse(kStageLeftDown, 1, 1, true);
  ASSERT_EQ(host_.refusals.size(), 1u);
  EXPECT_EQ(host_.refusals[0], kFillPlayerRefusal);
  EXPECT_EQ(CharaAt(1, 1), 0);
  EXPECT_EQ(CharaAt(0, 0), 0);

  doc_.m_vBrushChara.clear();
  EXPECT_EQ(FillArea(stage_, doc_, 1, 1), kFillEmptyPen);
  EXPECT_EQ(CharaAt(1, 1), 0);

  // Without a player the same layer fills normally. The stage is empty, so the fill runs from
  // (1,1) to the far corner.
  doc_.m_vBrushChara.assign(1, Chara(3, 1));
  doc_.m_nBrushWidth = 1;
  EXPECT_EQ(FillArea(stage_, doc_, 1, 1), kFillDone);
  EXPECT_EQ(CharaAt(19, 14), 3);
}

TEST_F(StagePensTest, TheFreePenKeepsOnePlayerOnTheStage) {
  doc_.SelectLayer(kLayerChara);
  doc_.m_vBrushChara.assign(1, Chara(7, 0));
  doc_.SetPen(kPenFree);
  Mouse(kStageLeftDown, 2, 3, true);
  Mouse(kStageLeftUp, 2, 3);
  // The second press places the player again and must clear the one at (2,3). The release in
  // between ends the first stroke, so this is a new edit and not a drag.
  Mouse(kStageLeftDown, 12, 8, true);
  int x = -1, y = -1;
  ASSERT_TRUE(stage_.FindPlayer(&x, &y));
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 8);
  EXPECT_EQ(CharaAt(2, 3), 0);
}

TEST_F(StagePensTest, ARightDragMakesThePieceThePenAndTheFreePenStampsIt) {
  for (int y = 0; y < 2; ++y) {
    // The source piece is numbered 20 to 25 in row order, so the order of the copied records can
    // be checked.
    for (int x = 0; x < 3; ++x) stage_.m_vBlock[stage_.CellIndex(4 + x, 6 + y)] = Block(20 + y * 3 + x);
  }
  doc_.SetPen(kPenFree);
  // The drag starts at the lower right corner, so the selection has to sort its corners. The draw
  // mode reads 5 while it lasts, and the pen chosen before comes back on release.
  Mouse(kStageRightDown, 6, 7);
  EXPECT_EQ(doc_.m_nDrawMode, 5);
  EXPECT_EQ(doc_.m_nSelectedEntry, -1);
  Mouse(kStageMouseMove, 4, 6);
  // Both ends count: columns 4 to 6 are three, rows 6 and 7 are two.
  EXPECT_EQ(doc_.m_nBrushWidth, 3);
  EXPECT_EQ(doc_.m_nBrushHeight, 2);
  // Left presses during the selection place nothing.
  Mouse(kStageLeftDown, 10, 10, true);
  EXPECT_EQ(BlockAt(10, 10), 0);
  Mouse(kStageRightUp, 4, 6);
  EXPECT_EQ(doc_.m_nDrawMode, kPenFree);
  ASSERT_EQ(doc_.m_vBrushBlock.size(), 6u);
  // Records are stored from the top left in row order, whichever way the drag went.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(doc_.m_vBrushBlock[k].m_sGraphic, 20 + k) << k;
  Mouse(kStageLeftDown, 12, 1, true);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(BlockAt(12 + x, 1 + y), 20 + y * 3 + x);
  }
}

TEST_F(StagePensTest, TheDKeyCutsTheSelectionAndOneUndoRestoresIt) {
  for (int x = 0; x < 3; ++x) stage_.m_vBlock[stage_.CellIndex(5 + x, 5)] = Block(30 + x);
  stage_.m_vChara[stage_.CellIndex(6, 5)] = Chara(9, 1);
  // A copy by value, so the later cut does not change it and it can be compared with the result of
  // Undo.
  const cCellGrid<cEdBlock> before = stage_.m_vBlock;
  doc_.SetPen(kPenLine);
  Mouse(kStageRightDown, 5, 5);
  Mouse(kStageMouseMove, 7, 6);
  // A key the selection does not know returns false and leaves it running, so the D that follows
  // still has an area to cut.
  EXPECT_FALSE(edit_.OnSelectionKey('X', 7, 6, false));
  EXPECT_TRUE(edit_.OnSelectionKey('D', 7, 6, false));
  EXPECT_EQ(doc_.m_nDrawMode, kPenLine);
  for (int x = 5; x <= 7; ++x) EXPECT_EQ(BlockAt(x, 5), 0) << x;
  // Only the edit layer was cut.
  EXPECT_EQ(CharaAt(6, 5), 9);
  // Columns 5 to 7 and rows 5 to 6 make six records, the lower three empty. The graphics are still
  // 30 to 32, so the piece is copied before its cells are cleared.
  ASSERT_EQ(doc_.m_vBrushBlock.size(), 6u);
  EXPECT_EQ(doc_.m_vBrushBlock[0].m_sGraphic, 30);
  EXPECT_EQ(doc_.m_vBrushBlock[2].m_sGraphic, 32);
  EXPECT_EQ(doc_.m_bStageChanged, 1);
  // The release after the cut does nothing; keys after it do nothing either.
  Mouse(kStageRightUp, 7, 6);
  EXPECT_EQ(doc_.m_vBrushBlock[0].m_sGraphic, 30);
  EXPECT_FALSE(edit_.OnSelectionKey('Q', 7, 6, false));
  ASSERT_EQ(doc_.m_Undo.count, 1);
  doc_.Undo(stage_);
  EXPECT_TRUE(SameCells(stage_.m_vBlock, before));
  // Undo moves the step over to the redo side, from where Redo cuts the cells again.
  EXPECT_EQ(doc_.m_Redo.count, 1);
  doc_.Redo(stage_);
  for (int x = 5; x <= 7; ++x) EXPECT_EQ(BlockAt(x, 5), 0) << x;
}

TEST_F(StagePensTest, QErasesAndRTurnsWhileTheSelectionGoesOn) {
  cEdChara fixedFacing = Chara(8, 1);
  // With m_bbInherit[5] set, R leaves this character's facing as it is, while its neighbour in the
  // same selection turns.
  fixedFacing.m_bbInherit[5] = 1;
  stage_.m_vChara[stage_.CellIndex(1, 1)] = Chara(7, 1);
  stage_.m_vChara[stage_.CellIndex(2, 1)] = fixedFacing;
  stage_.m_vBlock[stage_.CellIndex(1, 1)] = Block(4);
  doc_.SelectLayer(kLayerChara);
  Mouse(kStageRightDown, 1, 1);
  Mouse(kStageMouseMove, 2, 1);
  // Read before the key, so the test expects a flip from whatever facing a new character starts
  // with.
  const int facing = stage_.m_vChara.Get(stage_.CellIndex(1, 1)).m_cFaceRight;
  EXPECT_TRUE(edit_.OnSelectionKey('R', 2, 1, false));
  EXPECT_EQ(stage_.m_vChara.Get(stage_.CellIndex(1, 1)).m_cFaceRight, facing ? 0 : 1);
  EXPECT_EQ(stage_.m_vChara.Get(stage_.CellIndex(2, 1)).m_cFaceRight, fixedFacing.m_cFaceRight);
  EXPECT_EQ(doc_.m_nDrawMode, 5);
  // Shift erases all three layers.
  EXPECT_TRUE(edit_.OnSelectionKey('Q', 2, 1, true));
  EXPECT_EQ(CharaAt(1, 1), 0);
  EXPECT_EQ(CharaAt(2, 1), 0);
  EXPECT_EQ(BlockAt(1, 1), 0);
  EXPECT_EQ(doc_.m_nDrawMode, 5);
  // R and Q each take a step of their own, although both happen within one selection.
  EXPECT_EQ(doc_.m_Undo.count, 2);
  // The release still takes the (now empty) area as the pen.
  Mouse(kStageRightUp, 2, 1);
  ASSERT_EQ(doc_.m_vBrushChara.size(), 2u);
  EXPECT_EQ(doc_.m_vBrushChara[0].m_sGraphic, 0);
}

TEST_F(StagePensTest, AShiftSelectionCopiesAndStampsAllThreeLayers) {
  // The item sits one column right of the other two, so the pen is two cells wide and each layer
  // must keep its own offset: stamped at (10,10), the item lands on (11,10).
  stage_.m_vBlock[stage_.CellIndex(3, 3)] = Block(11);
  stage_.m_vChara[stage_.CellIndex(3, 3)] = Chara(12, 1);
  stage_.m_vItem[stage_.CellIndex(4, 3)] = Item(13);
  doc_.SetPen(kPenFree);
  Mouse(kStageRightDown, 3, 3, false, true);
  Mouse(kStageMouseMove, 4, 3, false, true);
  Mouse(kStageRightUp, 4, 3, false, true);
  Mouse(kStageLeftDown, 10, 10, true, true);
  EXPECT_EQ(BlockAt(10, 10), 11);
  EXPECT_EQ(CharaAt(10, 10), 12);
  EXPECT_EQ(ItemAt(11, 10), 13);
  // Without Shift only the edit layer is stamped.
  Mouse(kStageLeftDown, 0, 12, true, false);
  // The pen still holds all three layers from the Shift selection; Shift at the moment of stamping
  // decides how many of them are used.
  EXPECT_EQ(BlockAt(0, 12), 11);
  EXPECT_EQ(CharaAt(0, 12), 0);
}

TEST_F(StagePensTest, EveryPenEditUndoesAndRedoesAsOneStep) {
  struct Case {
    const char* name;
    int pen;
    std::vector<std::pair<int, int>> path;  // down, then up at the last point
  } cases[] = {
      {"free", kPenFree, {{2, 2}}},
      {"line", kPenLine, {{1, 1}, {8, 4}}},
      {"rectangle", kPenRect, {{1, 1}, {6, 5}}},
      {"fill", kPenFill, {{0, 0}}},
  };
  for (const Case& c : cases) {
    MakeStage(20, 15);
    // The rectangle from (1,1) to (6,5) covers this block, so its undo has to bring back a filled
    // cell and not merely empty some.
    stage_.m_vBlock[stage_.CellIndex(3, 3)] = Block(99);
    const cCellGrid<cEdBlock> before = stage_.m_vBlock;
    BlockPen(2, 1);
    doc_.SetPen(c.pen);
    Mouse(kStageLeftDown, c.path.front().first, c.path.front().second, true);
    // For the free pen and the fill, front and back are the same point, so this move stays on the
    // pressed cell and must add no second undo step.
    Mouse(kStageMouseMove, c.path.back().first, c.path.back().second, true);
    Mouse(kStageLeftUp, c.path.back().first, c.path.back().second);
    const cCellGrid<cEdBlock> after = stage_.m_vBlock;
    ASSERT_FALSE(SameCells(after, before)) << c.name;
    EXPECT_EQ(doc_.m_Undo.count, 1) << c.name;
    doc_.Undo(stage_);
    EXPECT_TRUE(SameCells(stage_.m_vBlock, before)) << c.name;
    doc_.Redo(stage_);
    EXPECT_TRUE(SameCells(stage_.m_vBlock, after)) << c.name;
    // The redone step leaves the redo side, so nothing remains to be repeated.
    EXPECT_EQ(doc_.m_Redo.count, 0) << c.name;
  }
}

TEST_F(StagePensTest, TheIdleStepCarriesADragOutsideTheView) {
  using Buttons = cStageMouseEdit::Buttons;
  // Stands for the button state seen in one idle step: newly pressed, still down, or let go since
  // the last one.
  auto left = [](bool pressed, bool held, bool released) {
    Buttons b;
    b.leftPressed = pressed;
    b.leftHeld = held;
    b.leftReleased = released;
    return b;
  };
  auto right = [](bool pressed, bool held, bool released) {
    Buttons b;
    b.rightPressed = pressed;
    b.rightHeld = held;
    b.rightReleased = released;
    return b;
  };
  struct Case {
    const char* name;
    bool selection;      // a right-button range selection, else the rectangle pen
    // Held carries the drag on and returns true, so that the view scrolls. Released finishes it as
    // a normal release would. A new press drops the drag without stamping.
    Buttons buttons;
    bool scrolls, dragging;
    // From (2,2) to (5,4) is 4 columns by 3 rows, hence 12 blocks when the rectangle is released.
    int blocksPlaced;    // after the step
    // Columns 2 to 5 give a width of 4. A cancelled selection keeps the width of 1 it had from the
    // press on a single cell.
    int brushWidth;      // after the step (selection only)
  } cases[] = {
      {"rectangle held moves", false, left(false, true, false), true, true, 0, 0},
      {"rectangle released stamps", false, left(false, false, true), false, false, 12, 0},
      {"rectangle new press cancels", false, left(true, true, false), false, false, 0, 0},
      {"selection held resizes", true, right(false, true, false), true, true, 0, 4},
      {"selection released takes the piece", true, right(false, false, true), false, false, 0, 4},
      {"selection new press cancels", true, right(true, true, false), false, false, 0, 1},
  };
  for (const Case& c : cases) {
    MakeStage(20, 15);
    BlockPen(1, 1);
    if (c.selection) {
      Mouse(kStageRightDown, 2, 2);
    } else {
      doc_.SetPen(kPenRect);
      Mouse(kStageLeftDown, 2, 2, true);
    }
    ASSERT_TRUE(edit_.Dragging()) << c.name;
    // The clamped cursor: column 5, row 4.
    EXPECT_EQ(edit_.IdleDrag(5, 4, c.buttons, false), c.scrolls) << c.name;
    EXPECT_EQ(edit_.Dragging(), c.dragging) << c.name;
    EXPECT_EQ(PlacedBlocks(), c.blocksPlaced) << c.name;
    if (c.selection) EXPECT_EQ(doc_.m_nBrushWidth, c.brushWidth) << c.name;
    // edit_ lives through all cases and MakeStage does not touch it, so a drag left going by a
    // "held" case has to end before the next one.
    edit_.CancelDrag();
    doc_.SetPen(kPenFree);
  }
}

TEST_F(StagePensTest, NoSnapshotIsTakenWhileATestPlayRuns) {
  // The document keeps the address of this local, so the flag is unset at the end of the test,
  // before the variable goes away.
  int testPlay = 1;
  doc_.SetTestPlayFlag(&testPlay);
  BlockPen(1, 1);
  Mouse(kStageLeftDown, 1, 1, true);
  // The edit itself goes through during a test play; just its undo step is left out.
  EXPECT_EQ(BlockAt(1, 1), 10);
  EXPECT_EQ(doc_.m_Undo.count, 0);
  doc_.SetTestPlayFlag(nullptr);
}

TEST_F(StagePensTest, TheParameterPenAndRightDoubleClickOpenTheCellData) {
  doc_.SetPen(kPenParam);
  Mouse(kStageLeftDown, 4, 5, true);
  // The right double-click opens the cell data by itself, while the left press needs the parameter
  // pen.
  Mouse(kStageRightDouble, 6, 7);
  ASSERT_EQ(host_.opened.size(), 2u);
  EXPECT_EQ(host_.opened[0], std::make_pair(4, 5));
  EXPECT_EQ(host_.opened[1], std::make_pair(6, 7));
  // In menu click mode the release also hands the cell to the palette copy buffer.
  doc_.SetClickMode(kClickMenu);
  Mouse(kStageRightDown, 2, 2);
  Mouse(kStageRightUp, 3, 2);
  ASSERT_EQ(host_.buffered.size(), 1u);
  // The cell handed over is the one under the release, (3,2), not the pressed (2,2).
  EXPECT_EQ(host_.buffered[0], std::make_pair(3, 2));
}

// The edit layer comes first, then a fixed order for each: blocks try characters, then items;
// characters try items, then blocks; items try characters, then blocks. An empty cell gives -1, so
// callers must check before using the layer.
TEST_F(StagePensTest, CellDataGoesToTheFirstFilledLayerInItsOrder) {
  struct Case {
    const char* name;
    int layer;
    bool block, chara, item;
    int expected;
  } cases[] = {
      {"own layer filled", kLayerBlock, true, true, true, kLayerBlock},
      {"blocks try characters first", kLayerBlock, false, true, true, kLayerChara},
      {"blocks then items", kLayerBlock, false, false, true, kLayerItem},
      {"characters try items first", kLayerChara, true, false, true, kLayerItem},
      {"characters then blocks", kLayerChara, true, false, false, kLayerBlock},
      {"items try characters first", kLayerItem, true, true, false, kLayerChara},
      {"items then blocks", kLayerItem, true, false, false, kLayerBlock},
      {"all empty", kLayerChara, false, false, false, -1},
  };
  for (const Case& c : cases) {
    MakeStage(20, 15);
    const int cell = stage_.CellIndex(5, 5);
    if (c.block) stage_.m_vBlock[cell] = Block(1);
    if (c.chara) stage_.m_vChara[cell] = Chara(1, 1);
    if (c.item) stage_.m_vItem[cell] = Item(1);
    EXPECT_EQ(CellDataLayer(stage_, c.layer, 5, 5), c.expected) << c.name;
  }
}

// Cells are 32 pixels wide and high. With the origin at column 2, x = 70 is view column 2, so
// stage column 4 drawn at pixel 64. Outside the view the mouse is clamped to the view and then to
// the stage: with origin 15, x = 900 ends at column 19, drawn at (19 - 15) * 32 = 128.
TEST(StageCursorTest, TheCursorCellFollowsTheMouseAndIsClampedWhileDragging) {
  struct Case {
    const char* name;
    int originX, originY, x, y;
    bool found;
    int column, row, px, py;
  } cases[] = {
      {"inside", 2, 1, 70, 40, true, 4, 2, 64, 32},
      {"inside the view, past the stage", 5, 0, 639, 10, false, 0, 0, 0, 0},
      {"left of the view", 3, 0, -50, 100, true, 3, 3, 0, 96},
      {"below the view", 0, 0, 10, 900, true, 0, 14, 0, 448},
      {"right of the view past the stage", 15, 0, 900, 0, true, 19, 0, 128, 0},
  };
  for (const Case& c : cases) {
    // -7 is a value no case expects, so it shows whether the outputs were written. When no cell is
    // found they must stay as they were: x = 639 with origin 5 is column 24 of a stage 20 wide.
    int column = -7, row = -7, px = -7, py = -7;
    EXPECT_EQ(CursorCellFromMouse(c.originX, c.originY, c.x, c.y, 640, 480, 20, 15, &column, &row,
                                  &px, &py),
              c.found)
        << c.name;
    if (!c.found) {
      EXPECT_EQ(column, -7) << c.name;
      continue;
    }
    EXPECT_EQ(column, c.column) << c.name;
    EXPECT_EQ(row, c.row) << c.name;
    EXPECT_EQ(px, c.px) << c.name;
    EXPECT_EQ(py, c.py) << c.name;
  }
}

}  // namespace
