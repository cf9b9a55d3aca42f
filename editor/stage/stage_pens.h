// The stage editor's mouse editing rules: the cursor cell, the five pens (free, line,
// rectangle, fill, parameter edit), the right-button range selection that turns a piece of
// the stage into the pen, its cut, erase and turn keys, and the undo snapshots taken before
// each change. Portable: they work on the stage and the stage document only, and reach the
// window through cStageEditHost.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/stage.h"
#include "model/stage_doc.h"

// The line pen's walk: moves the point (x, y) toward the centre of cell (column, row) by
// `speed` along the axis of the larger difference, in ten sub-steps of a tenth of it, the
// other axis in proportion. True when the point's integer parts reach the cell.
bool DdaStep(double* x, double* y, int column, int row, double speed);

// The cursor cell of a mouse position (x, y) in a view of viewWidth x viewHeight pixels whose
// first cell is (originX, originY), over a stage of width x height cells. Inside the view:
// the cell under the mouse, when it lies inside the stage (false and nothing written
// otherwise). Outside the view (only while dragging): the position clamped into the view,
// the cell clamped to the stage's last column and row. The cell's pixel position in the view
// goes to *px, *py.
bool CursorCellFromMouse(int originX, int originY, int x, int y, int viewWidth, int viewHeight,
                         int width, int height, int* column, int* row, int* px, int* py);

// Whether cell (column, row) lies inside the stage.
inline bool InsideStage(const cEdStage& stage, int column, int row) {
  return column >= 0 && row >= 0 && column < stage.m_nWidth && row < stage.m_nHeight;
}

// The stamp's size in cells (at least 1 x 1).
inline int StampWidth(const cStageDoc& doc) { return std::max(1, int(doc.m_nBrushWidth)); }
inline int StampHeight(const cStageDoc& doc) { return std::max(1, int(doc.m_nBrushHeight)); }

// The longest line the line pen walks, in cells.
constexpr int kLineLimit = 200;

// The cells the line pen walks from (x0, y0) to (x1, y1) with a stamp `stampWidth` cells
// wide: from the start cell's centre toward the end cell's, one cell a step, at most
// kLineLimit steps, both end cells included; f(column, row, stamp index) for every step
// inside the stage, the stamp column cycling from 0. Returns the number of steps. The line
// pen stamps these cells and the stage view previews them.
template <class F>
int WalkLine(const cEdStage& stage, int x0, int y0, int x1, int y1, int stampWidth, F f) {
  double x = x0 + 0.5, y = y0 + 0.5;
  // A line of one cell has reached its end before any step: it is walked once.
  bool reached = x0 == x1 && y0 == y1;
  int stampColumn = 0, walked = 0;
  for (int i = 0; i < kLineLimit; ++i) {
    const int cx = int(std::floor(x)), cy = int(std::floor(y));
    if (InsideStage(stage, cx, cy)) f(cx, cy, stampColumn);
    ++walked;
    if (reached) break;
    reached = DdaStep(&x, &y, x1, y1, 1.0);
    stampColumn = stampWidth > 0 ? (stampColumn + 1) % stampWidth : 0;
  }
  return walked;
}

// The cells of the rectangle pen over the corners (x0, y0) and (x1, y1) in any order, clipped
// at the stage's edges: f(column, row, stamp index), the stamp repeating as a tile from the
// top-left corner. The rectangle pen stamps these cells and the stage view previews them.
template <class F>
void WalkRect(const cEdStage& stage, int x0, int y0, int x1, int y1, int stampWidth,
              int stampHeight, F f) {
  const int left = std::min(x0, x1), top = std::min(y0, y1);
  const int width = std::abs(x1 - x0) + 1, height = std::abs(y1 - y0) + 1;
  const int w = std::max(1, stampWidth), h = std::max(1, stampHeight);
  for (int i = 0; i < height && top + i < stage.m_nHeight; ++i) {
    for (int j = 0; j < width && left + j < stage.m_nWidth; ++j) {
      if (InsideStage(stage, left + j, top + i)) f(left + j, top + i, i % h * w + j % w);
    }
  }
}

// Copies pen record k of the edit layer (with `allLayers`, of each of the three layers) into
// grid cell `cell`, each only when k is below that pen's size; characters keep one player.
void StampPen(cEdStage& stage, const cStageDoc& doc, int cell, int k, bool allLayers);
// The free pen: the whole stamp with its top-left at (column, row), clipped to the stage.
void StampFree(cEdStage& stage, const cStageDoc& doc, int column, int row, bool allLayers);
// The line pen from (x0, y0) to (x1, y1): both end cells and the cells between them, row 0 of
// the stamp cycling over its columns, at most 200 cells. Returns the number of cells walked.
int StampLine(cEdStage& stage, const cStageDoc& doc, int x0, int y0, int x1, int y1,
              bool allLayers);
// The rectangle pen over the corners (x0, y0) and (x1, y1) in any order: the stamp repeats
// as a tile from the top-left corner, clipped to the stage.
void StampRect(cEdStage& stage, const cStageDoc& doc, int x0, int y0, int x1, int y1,
               bool allLayers);

// What a fill did.
enum eFillResult {
  kFillDone,            // the area was filled
  kFillEmptyPen,        // the character pen holds nothing: nothing happened
  kFillRefusedPlayer,   // the character pen holds a player character: nothing happened
};
// The fill's deepest nesting: cells further along a path stay unfilled.
constexpr int kFillDepthLimit = 5000;
// The text of the player refusal, shown by the window.
extern const char kFillPlayerRefusal[];
// The fill pen on the edit layer from (column, row): every cell reachable through cells equal
// to the seed cell's record takes the pen record of its stamp position (stamp column and row
// moving with each step, wrapping).
eFillResult FillArea(cEdStage& stage, const cStageDoc& doc, int column, int row);

// The range selection with corners (x0, y0), (x1, y1): the stamp becomes its size and the
// pen records of the edit layer (with `allLayers`, of all three) copies of its cells.
void CopySelection(cEdStage& stage, cStageDoc& doc, int x0, int y0, int x1, int y1,
                   bool allLayers);
// Empties the cells of the stamp-sized rectangle from (left, top): the edit layer's, or with
// `allLayers` all three.
void EraseSelection(cEdStage& stage, const cStageDoc& doc, int left, int top, bool allLayers);
// Turns the placed characters of the stamp-sized rectangle from (left, top) that do not take
// their facing from their palette entry; only on the character layer or with `allLayers`.
void TurnSelection(cEdStage& stage, const cStageDoc& doc, int left, int top, bool allLayers);

// The layer whose data window a request on (column, row) opens: the edit layer when its cell
// is not empty, else the first non-empty of the other two in a fixed order; -1 when all three
// cells are empty.
int CellDataLayer(const cEdStage& stage, int layer, int column, int row);

// What the mouse editing asks of the stage window.
class cStageEditHost {
 public:
  virtual ~cStageEditHost() = default;
  // Busy (wait) or arrow cursor around the longer edits.
  virtual void SetBusy(bool busy) = 0;
  // The palette windows of the current layer repaint (the pen changed, or the stage did).
  virtual void RepaintPalettes() = 0;
  // The undo and redo counts changed.
  virtual void UndoStatesChanged() = 0;
  // The fill refused the pen: an error box with this text.
  virtual void ShowFillRefusal(const char* text) = 0;
  // Opens the data window of the placed record at (column, row).
  virtual void OpenCellData(int column, int row) = 0;
  // Right-click mode 1: the record under the cursor goes into the palette copy buffer.
  virtual void CopyCellToBuffer(int column, int row) = 0;
};

// The mouse messages the editing handles.
enum eStageMouse {
  kStageMouseMove, kStageLeftDown, kStageLeftUp, kStageRightDown, kStageRightUp,
  kStageRightDouble,
};

// The mouse editing of the open stage: the pens, the range selection and their drag state.
// The stage window owns one and passes it the mouse messages and keys of an open stage.
class cStageMouseEdit {
 public:
  cStageMouseEdit(cEdStage& stage, cStageDoc& doc, cStageEditHost& host)
      : stage_(stage), doc_(doc), host_(host) {}

  // One mouse message (eStageMouse) at the cursor cell (column, row); `leftHeld`: the left
  // button is held, `shift`: Shift is held.
  void OnMouse(int message, int column, int row, bool leftHeld, bool shift);
  // The selection keys 'D' (cut), 'Q' (erase) and 'R' (turn), acting only while a range
  // selection is active; the cursor cell is the selection's other corner. True when acted.
  bool OnSelectionKey(int key, int column, int row, bool shift);
  // An undo snapshot of the layers in `kinds` (kGrid* bits); the redo history is dropped.
  void PushUndo(int kinds);
  // The snapshot before an edit: all three layers with `allLayers`, else the edit layer.
  void PushUndoForEdit(bool allLayers);

  // The button edges of one mouse reading.
  struct Buttons {
    bool leftPressed = false, leftHeld = false, leftReleased = false;
    bool rightPressed = false, rightHeld = false, rightReleased = false;
  };
  // The idle step while the mouse is outside the view during a drag, the cursor clamped to
  // (column, row): in a range selection a new right press cancels the drag, the held right
  // button moves it and its release ends it; with the line or rectangle pen the same with
  // the left button. True when the view should scroll (a button is held and the drag goes on).
  bool IdleDrag(int column, int row, const Buttons& b, bool shift);

  bool Dragging() const { return drag_; }
  // Ends the drag without acting; the tests end a case's drag with it.
  void CancelDrag() { drag_ = false; }
  // Where the dragged line, rectangle or range selection started, for the view: it frames
  // the area from there to the cursor cell.
  int RectStartX() const { return rectX_; }
  int RectStartY() const { return rectY_; }
  int LineStartX() const { return lineX_; }
  int LineStartY() const { return lineY_; }
  int SelectionStartX() const { return selX_; }
  int SelectionStartY() const { return selY_; }

 private:
  void PenMessage(int message, int column, int row, bool leftHeld, bool shift);
  void SelectionMessage(int message, int column, int row, bool shift);

  cEdStage& stage_;
  cStageDoc& doc_;
  cStageEditHost& host_;
  bool drag_ = false;
  int selX_ = 0, selY_ = 0;    // range selection start
  int lineX_ = 0, lineY_ = 0;  // line start
  int rectX_ = 0, rectY_ = 0;  // rectangle start
};
