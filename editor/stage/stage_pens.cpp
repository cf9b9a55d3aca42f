// The stage editor's mouse editing rules: pens, range selection, selection keys and undo.
#include "editor/stage/stage_pens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "foundation/fatal.h"

const char kFillPlayerRefusal[] = "プレイヤーキャラは塗りつぶしモードで配置できません！";

namespace {

constexpr int kCell = 32;

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// Stepping cyclically through 0 .. n - 1.
int Wrap(int v, int n) {
  // An empty cycle gives 0 and keeps the remainder below from dividing by zero.
  if (n <= 0) return 0;
  v %= n;
  // The C++ remainder keeps the sign of v, so -1 with n = 3 leaves -1 here and becomes 2.
  return v < 0 ? v + n : v;
}

// The three layers as their grid and pen: f(grid, pen, layer) for the edit layer, or for all
// three with `allLayers`.
template <class F>
void ForLayers(cEdStage& stage, const cStageDoc& doc, bool allLayers, F f) {
  // The three tests are independent, so with `allLayers` f runs for blocks, characters and items
  // in that order, and otherwise for the edit layer alone. Each call gets a different record type,
  // so f has to be generic.
  if (allLayers || doc.m_nLayer == kLayerBlock) f(stage.m_vBlock, doc.m_vBrushBlock, kLayerBlock);
  if (allLayers || doc.m_nLayer == kLayerChara) f(stage.m_vChara, doc.m_vBrushChara, kLayerChara);
  if (allLayers || doc.m_nLayer == kLayerItem) f(stage.m_vItem, doc.m_vBrushItem, kLayerItem);
}

// Plain records are just assigned. For a character grid the non-template overload below matches
// equally well and therefore wins, so callers need not know which layer they write.
template <class R>
void PutRecord(cEdStage&, cCellGrid<R>& grid, int cell, const R& record) {
  grid[cell] = record;
}
// A character goes through the stage's placement rule, which keeps one player character.
void PutRecord(cEdStage& stage, cCellGrid<cEdChara>&, int cell, const cEdChara& record) {
  stage.PlaceChara(cell, record);
}

// The iterative form of the fill's depth-first recursion: the same order (left, right, up,
// down) and the same depth limit, without a deep call stack.
template <class R>
void FillGrid(cEdStage& stage, cCellGrid<R>& grid, const cEdVector<R>& pen, int stampW,
              int stampH, int column, int row) {
  // A copy, not a reference: the first enter() overwrites this very cell, and the comparison must
  // go on using the old record.
  const R seed = grid[stage.CellIndex(column, row)];
  std::vector<char> visited;
  try {
    // A pen record may equal the seed, so comparing records alone cannot tell a filled cell from
    // an untouched one. Without these marks such cells would be entered again and again.
    visited.assign(static_cast<size_t>(stage.CellCount()), 0);
  } catch (const std::bad_alloc&) {
    FatalOutOfMemory();
    return;
  }
  struct Frame {
    int x, y, a, b, next;
  };
  // The frames form the path from the seed to the current cell; `next` is the direction each one
  // tries next. The size of the vector is therefore the nesting depth.
  std::vector<Frame> frames;
  // Enters cell (x, y) with stamp position (a, b) at the nesting of frames.size().
  auto enter = [&](int x, int y, int a, int b) {
    const int cell = stage.CellIndex(x, y);
    // A cell turned away for depth is not marked, so a shorter path can still fill it later.
    if (visited[static_cast<size_t>(cell)] || int(frames.size()) >= kFillDepthLimit) return;
    if (!(grid[cell] == seed)) return;
    // The pen is stored row by row: with a stamp 3 wide, position (2, 1) is record 5. Where the
    // pen has no such record the cell keeps its content, but it is still marked and the fill goes
    // on through it.
    const int k = a + b * stampW;
    if (k < int(pen.size())) grid[cell] = pen[k];
    visited[static_cast<size_t>(cell)] = 1;
    frames.push_back({x, y, a, b, 0});
  };
  enter(column, row, 0, 0);
  while (!frames.empty()) {
    Frame& f = frames.back();
    // All four directions are used up, so control goes back to the cell this one was entered from.
    if (f.next >= 4) {
      frames.pop_back();
      continue;
    }
    // The direction is advanced before enter() runs, because its push_back may move the frames and
    // leave `f` dangling. `f` must not be used after that call.
    const int dir = f.next++;
    const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    const int x = f.x + dx[dir], y = f.y + dy[dir];
    if (!InsideStage(stage, x, y)) continue;
    // The stamp position moves with the cell and wraps: one step left from stamp column 0 of a
    // stamp 3 wide gives column 2, so the pattern stays aligned in all directions from the seed.
    enter(x, y, Wrap(f.a + dx[dir], stampW), Wrap(f.b + dy[dir], stampH));
  }
}

// A pen vector replaced by count default records, then filled from the rectangle's cells.
template <class R>
void CopyCells(const cEdStage& stage, const cCellGrid<R>& grid, cEdVector<R>& pen, int left,
               int top, int width, int height) {
  // Swapping in a fresh vector drops the old records, and cells of the rectangle beyond the
  // stage's right or bottom edge keep their default record.
  cEdVector<R>(static_cast<size_t>(width) * static_cast<size_t>(height)).swap(pen);
  for (int i = 0; i < height && top + i < stage.m_nHeight; ++i) {
    for (int j = 0; j < width && left + j < stage.m_nWidth; ++j) {
      // Only the right and bottom edges are checked by the loops, so `left` and `top` must not be
      // negative.
      pen[i * width + j] = grid[stage.CellIndex(left + j, top + i)];
    }
  }
}

}  // namespace

// Example: from (0.5, 0.5) toward cell (4, 2) at speed 1 the differences are 4 and 2, so the point
// moves to (1.5, 1.0), in cell (1, 1). The next step gives (2.5, 1.5), in cell (2, 1).
bool DdaStep(double* x, double* y, int column, int row, double speed) {
  // The ten sub-steps of a tenth of `speed` move along one straight line toward the centre
  // and stop there; taken as one move, so that no rounding of the sub-steps shifts a point
  // that lands on a cell edge.
  const double dx = column + 0.5 - *x, dy = row + 0.5 - *y;
  const double major = std::max(std::fabs(dx), std::fabs(dy));
  // At the centre both differences are 0, and the division below must be skipped.
  if (major > 0) {
    // The cap by the remaining distance stops the point at the centre, so it cannot overshoot and
    // swing back.
    const double move = std::min(speed, major);
    *x += dx / major * move;
    *y += dy / major * move;
  }
  return int(std::floor(*x)) == column && int(std::floor(*y)) == row;
}

bool CursorCellFromMouse(int originX, int originY, int x, int y, int viewWidth, int viewHeight,
                         int width, int height, int* column, int* row, int* px, int* py) {
  // Decided before the position is clamped, since it also picks the rule below: inside the view a
  // cell off the stage is refused, outside the view it is pulled back onto the stage.
  const bool inside = x >= 0 && y >= 0 && x < viewWidth && y < viewHeight;
  if (!inside) {
    // The inner max keeps the upper bound from falling below 0 when the view has no width.
    x = Clamp(x, 0, std::max(0, viewWidth - 1));
    y = Clamp(y, 0, std::max(0, viewHeight - 1));
  }
  // With originX 3, x = 70 lies in the view's third column: 3 + 70 / 32 = 5, and *px becomes (5 -
  // 3) * 32 = 64.
  int c = originX + x / kCell, r = originY + y / kCell;
  if (inside) {
    if (c < 0 || r < 0 || c >= width || r >= height) return false;
  } else {
    c = Clamp(c, 0, width - 1);
    r = Clamp(r, 0, height - 1);
  }
  *column = c;
  *row = r;
  *px = (c - originX) * kCell;
  *py = (r - originY) * kCell;
  return true;
}

void StampPen(cEdStage& stage, const cStageDoc& doc, int cell, int k, bool allLayers) {
  ForLayers(stage, doc, allLayers, [&](auto& grid, const auto& pen, int) {
    // The size is tested for each layer, because the three pens can differ in length:
    // CopySelection may replace one pen and leave the others as they were.
    if (k >= 0 && k < int(pen.size())) PutRecord(stage, grid, cell, pen[k]);
  });
}

void StampFree(cEdStage& stage, const cStageDoc& doc, int column, int row, bool allLayers) {
  const int w = StampWidth(doc), h = StampHeight(doc);
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      // Cells off the stage are skipped without shifting the stamp: with a stamp 3 wide at column
      // -1, j = 0 is dropped and stage column 0 receives record 1.
      if (!InsideStage(stage, column + j, row + i)) continue;
      StampPen(stage, doc, stage.CellIndex(column + j, row + i), j + i * w, allLayers);
    }
  }
}

int StampLine(cEdStage& stage, const cStageDoc& doc, int x0, int y0, int x1, int y1,
              bool allLayers) {
  return WalkLine(stage, x0, y0, x1, y1, StampWidth(doc), [&](int column, int row, int k) {
    // WalkLine calls this only for steps inside the stage, so CellIndex gets a valid cell. A step
    // outside still counts toward the returned length and moves the stamp on.
    StampPen(stage, doc, stage.CellIndex(column, row), k, allLayers);
  });
}

void StampRect(cEdStage& stage, const cStageDoc& doc, int x0, int y0, int x1, int y1,
               bool allLayers) {
  WalkRect(stage, x0, y0, x1, y1, StampWidth(doc), StampHeight(doc),
           [&](int column, int row, int k) {
             StampPen(stage, doc, stage.CellIndex(column, row), k, allLayers);
           });
}

// Refusals are decided before the first write, so a refused fill leaves the stage untouched. A
// start cell outside the stage counts as done with nothing changed.
eFillResult FillArea(cEdStage& stage, const cStageDoc& doc, int column, int row) {
  if (!InsideStage(stage, column, row)) return kFillDone;
  const int w = StampWidth(doc), h = StampHeight(doc);
  switch (doc.m_nLayer) {
    case kLayerBlock:
      FillGrid(stage, stage.m_vBlock, doc.m_vBrushBlock, w, h, column, row);
      break;
    case kLayerChara:
      if (doc.m_vBrushChara.empty()) return kFillEmptyPen;
      for (const cEdChara& c : doc.m_vBrushChara) {
        // Records without a graphic are empty cells and do not count; a placed one with operator 0
        // is a player character. One such record anywhere in the pen refuses the whole fill.
        if (c.m_sGraphic != 0 && c.m_cOperator == 0) return kFillRefusedPlayer;
      }
      FillGrid(stage, stage.m_vChara, doc.m_vBrushChara, w, h, column, row);
      // FillGrid assigns records directly and bypasses PlaceChara, so the rule of one player is
      // applied afterwards over the whole stage.
      stage.RemoveExtraPlayers();
      break;
    case kLayerItem:
      FillGrid(stage, stage.m_vItem, doc.m_vBrushItem, w, h, column, row);
      break;
    default:
      break;
  }
  return kFillDone;
}

void CopySelection(cEdStage& stage, cStageDoc& doc, int x0, int y0, int x1, int y1,
                   bool allLayers) {
  const int left = std::min(x0, x1), top = std::min(y0, y1);
  // Both corners belong to the range: columns 5 and 3 give a width of 3.
  const int width = std::abs(x1 - x0) + 1, height = std::abs(y1 - y0) + 1;
  // The size is shared by the three pens, but only the chosen layers' records are replaced below.
  // A pen that is not copied may no longer match the new size.
  doc.m_nBrushWidth = width;
  doc.m_nBrushHeight = height;
  if (allLayers || doc.m_nLayer == kLayerBlock) {
    CopyCells(stage, stage.m_vBlock, doc.m_vBrushBlock, left, top, width, height);
  }
  if (allLayers || doc.m_nLayer == kLayerChara) {
    CopyCells(stage, stage.m_vChara, doc.m_vBrushChara, left, top, width, height);
  }
  if (allLayers || doc.m_nLayer == kLayerItem) {
    CopyCells(stage, stage.m_vItem, doc.m_vBrushItem, left, top, width, height);
  }
}

// The extent comes from the document's stamp size, not from the selection's corners, so the stamp
// size must match the selection when this is called.
void EraseSelection(cEdStage& stage, const cStageDoc& doc, int left, int top, bool allLayers) {
  const int w = StampWidth(doc), h = StampHeight(doc);
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      if (!InsideStage(stage, left + j, top + i)) continue;
      const int cell = stage.CellIndex(left + j, top + i);
      ForLayers(stage, doc, allLayers, [&](auto& grid, const auto&, int) { grid.Erase(cell); });
    }
  }
}

void TurnSelection(cEdStage& stage, const cStageDoc& doc, int left, int top, bool allLayers) {
  if (!allLayers && doc.m_nLayer != kLayerChara) return;
  // Inherit group 5 is the facing: such a character takes it from its palette entry.
  constexpr size_t kFacingGroup = 5;
  const int w = StampWidth(doc), h = StampHeight(doc);
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      if (!InsideStage(stage, left + j, top + i)) continue;
      const int cell = stage.CellIndex(left + j, top + i);
      const cEdChara& c = stage.m_vChara.Get(cell);
      if (c.m_sGraphic == 0) continue;
      // The size test comes first because the index is only valid when the record holds that
      // group.
      if (c.m_bbInherit.size() > kFacingGroup && c.m_bbInherit[kFacingGroup]) continue;
      cEdChara& turned = stage.m_vChara[cell];
      turned.m_cFaceRight = turned.m_cFaceRight ? 0 : 1;
    }
  }
}

int CellDataLayer(const cEdStage& stage, int layer, int column, int row) {
  // The layer indexes `order` below, so it must be checked first. The tables rely on the layer
  // constants being 0 to 2 in the order block, character, item.
  if (!InsideStage(stage, column, row) || layer < kLayerBlock || layer > kLayerItem) return -1;
  const int cell = stage.CellIndex(column, row);
  const bool filled[3] = {stage.m_vBlock.Get(cell).m_sGraphic != 0,
                          stage.m_vChara.Get(cell).m_sGraphic != 0,
                          stage.m_vItem.Get(cell).m_sGraphic != 0};
  // From blocks: characters, items; from characters: items, blocks; from items: characters,
  // blocks.
  const int order[3][3] = {{kLayerBlock, kLayerChara, kLayerItem},
                           {kLayerChara, kLayerItem, kLayerBlock},
                           {kLayerItem, kLayerChara, kLayerBlock}};
  // Each row starts with the asked layer. From an empty character cell over a filled item and a
  // filled block, the item layer is returned.
  for (int l : order[layer]) {
    if (filled[l]) return l;
  }
  return -1;
}

// The snapshot copies the stage as it stands, so this has to run before the edit it is meant to
// undo.
void cStageMouseEdit::PushUndo(int kinds) {
  doc_.PushUndo(kinds, stage_);
  host_.UndoStatesChanged();
}

void cStageMouseEdit::PushUndoForEdit(bool allLayers) {
  // A layer's grid bit is 1 shifted by its layer number, so the two sets of constants must stay in
  // step.
  PushUndo(allLayers ? kGridAll : (1 << doc_.m_nLayer));
}

void cStageMouseEdit::OnMouse(int message, int column, int row, bool leftHeld, bool shift) {
  if (message == kStageLeftDown) doc_.m_bStageChanged = 1;
  // The pen sees the message before the selection does. A right release that ends a selection is
  // therefore tested while draw mode 5 is still set, and cannot reach the pen within the same
  // message.
  if (doc_.m_nDrawMode != 5) PenMessage(message, column, row, leftHeld, shift);
  if (message == kStageRightDouble) {
    host_.OpenCellData(column, row);
  } else {
    SelectionMessage(message, column, row, shift);
  }
}

void cStageMouseEdit::PenMessage(int message, int column, int row, bool leftHeld, bool shift) {
  switch (doc_.m_nPen) {
    case kPenFree:
      if (message == kStageLeftDown) {
        // One snapshot covers the whole stroke. It takes all layers because Shift is read anew
        // with each move, so a stroke begun on one layer can spread to all three.
        PushUndo(kGridAll);
        // The press is turned into a move with the button held, so the first cell is stamped at
        // once by the same code as the rest of the stroke.
        leftHeld = true;
        message = kStageMouseMove;
      }
      if (message == kStageMouseMove && leftHeld) {
        StampFree(stage_, doc_, column, row, shift);
        host_.RepaintPalettes();
      }
      break;
    case kPenLine:
      if (message == kStageLeftDown) {
        // The press only records the start; the stage is not changed until the release. The
        // `drag_` test there ignores a release whose press was not seen here or whose drag was
        // cancelled.
        lineX_ = column;
        lineY_ = row;
        drag_ = true;
      } else if (message == kStageLeftUp && drag_) {
        host_.SetBusy(true);
        PushUndoForEdit(shift);
        StampLine(stage_, doc_, lineX_, lineY_, column, row, shift);
        host_.RepaintPalettes();
        drag_ = false;
        host_.SetBusy(false);
      }
      break;
    case kPenRect:
      if (message == kStageLeftDown) {
        rectX_ = column;
        rectY_ = row;
        drag_ = true;
      } else if (message == kStageLeftUp && drag_) {
        host_.SetBusy(true);
        PushUndoForEdit(shift);
        StampRect(stage_, doc_, rectX_, rectY_, column, row, shift);
        host_.RepaintPalettes();
        drag_ = false;
        host_.SetBusy(false);
      }
      break;
    case kPenFill:
      if (message != kStageLeftDown) break;
      host_.SetBusy(true);
      // FillArea works on the edit layer alone, with or without Shift, so one layer's snapshot is
      // enough.
      PushUndo(1 << doc_.m_nLayer);
      // Only a player character in the pen is reported; an empty character pen passes silently.
      if (FillArea(stage_, doc_, column, row) == kFillRefusedPlayer) {
        host_.ShowFillRefusal(kFillPlayerRefusal);
      }
      host_.RepaintPalettes();
      host_.SetBusy(false);
      break;
    case kPenParam:
      if (message == kStageLeftDown) host_.OpenCellData(column, row);
      break;
    default:
      break;
  }
}

void cStageMouseEdit::SelectionMessage(int message, int column, int row, bool shift) {
  if (message == kStageRightDown) {
    selX_ = column;
    selY_ = row;
    doc_.m_nDrawMode = 5;
    doc_.m_nSelectedEntry = -1;
    drag_ = true;
    // Handling the press as a move as well sets the stamp to 1 x 1 at once, so a selection that is
    // never dragged already has a valid size.
    message = kStageMouseMove;
  }
  if (message == kStageMouseMove && doc_.m_nDrawMode == 5 && drag_) {
    // The stamp size follows the drag, since the erase and turn keys take their extent from it.
    // From column 7 to column 4 the width is 4.
    doc_.m_nBrushWidth = std::abs(column - selX_) + 1;
    doc_.m_nBrushHeight = std::abs(row - selY_) + 1;
  } else if (message == kStageRightUp && drag_ && doc_.m_nDrawMode == 5) {
    host_.SetBusy(true);
    CopySelection(stage_, doc_, selX_, selY_, column, row, shift);
    host_.SetBusy(false);
    if (doc_.m_nClickMode == kClickMenu) host_.CopyCellToBuffer(column, row);
    doc_.SetPen(doc_.m_nPen);
    host_.RepaintPalettes();
    drag_ = false;
  }
}

bool cStageMouseEdit::IdleDrag(int column, int row, const Buttons& b, bool shift) {
  if (!drag_) return false;
  if (doc_.m_nDrawMode == 5) {
    // A new press means this drag's release was missed, so the drag is dropped without copying
    // anything.
    if (b.rightPressed) {
      drag_ = false;
      return false;
    }
    if (b.rightHeld) {
      // Steps outside the view go through OnMouse like ordinary messages, so both kinds of drag
      // finish by the same code.
      OnMouse(kStageMouseMove, column, row, b.leftHeld, shift);
    } else if (b.rightReleased) {
      OnMouse(kStageRightUp, column, row, b.leftHeld, shift);
    }
  } else if (doc_.m_nPen == kPenLine || doc_.m_nPen == kPenRect) {
    if (b.leftPressed) {
      drag_ = false;
      return false;
    }
    if (b.leftHeld) {
      OnMouse(kStageMouseMove, column, row, true, shift);
    } else if (b.leftReleased) {
      OnMouse(kStageLeftUp, column, row, false, shift);
    }
  }
  return b.leftHeld || b.rightHeld;
}

bool cStageMouseEdit::OnSelectionKey(int key, int column, int row, bool shift) {
  if (doc_.m_nDrawMode != 5) return false;
  const int left = std::min(selX_, column), top = std::min(selY_, row);
  switch (key) {
    case 'D':
      // The snapshot has to precede the erase, and the copy has to precede it too, or the pen
      // would receive empty cells. CopySelection also sets the stamp size that EraseSelection then
      // reads.
      PushUndoForEdit(shift);
      host_.SetBusy(true);
      CopySelection(stage_, doc_, selX_, selY_, column, row, shift);
      EraseSelection(stage_, doc_, left, top, shift);
      host_.SetBusy(false);
      doc_.SetPen(doc_.m_nPen);
      // The release that follows finds no selection and does nothing.
      drag_ = false;
      break;
    case 'Q':
      PushUndoForEdit(shift);
      host_.SetBusy(true);
      EraseSelection(stage_, doc_, left, top, shift);
      host_.SetBusy(false);
      break;
    case 'R':
      PushUndoForEdit(shift);
      TurnSelection(stage_, doc_, left, top, shift);
      break;
    default:
      // Other keys leave here, before the stage is marked as changed.
      return false;
  }
  doc_.m_bStageChanged = 1;
  host_.RepaintPalettes();
  return true;
}
