// cStageDoc, the editor's open stage document: path, layer, pen, brushes, held copies and the
// undo and redo snapshots of the stage's three placement grids, sized against free memory.
// A snapshot is a copy of the stage's grids that shares every tile and record the stage has
// not changed since (model/cell_grid.h): a push costs a pointer per tile, and an edit costs
// what it changes.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "foundation/containers.h"
#include "model/block.h"
#include "model/cell_grid.h"
#include "model/chara.h"
#include "model/item.h"

class cEdStage;

// Edit layers of the stage window.
enum : int { kLayerBlock = 0, kLayerChara = 1, kLayerItem = 2 };
// Pens, and the drawing modes they give (pens 3 and 4 both draw in mode 3).
enum : int { kPenFree = 0, kPenLine = 1, kPenRect = 2, kPenFill = 3, kPenParam = 4 };
// Right click in a palette window: edit the entry's data, or open the pop-up menu.
enum : int { kClickEdit = 0, kClickMenu = 1 };
// Which grids a snapshot holds.
enum : int { kGridBlocks = 1, kGridCharas = 2, kGridItems = 4, kGridAll = 7 };
// The two snapshot stacks.
enum : int { kUndoStack = 0, kRedoStack = 1 };

// What the stage window shows of the document's layer, pen and click mode. Installed by the
// stage window (cStageDoc::SetView); the document calls it from SelectLayer only.
class cStageDocView {
 public:
  virtual ~cStageDocView() = default;
  // Ticks the current layer's menu item and toolbar button, unticking the others.
  virtual void CheckLayerMenu() = 0;
  virtual void CheckLayerButtons() = 0;
  // Shows the common- and stage-palette windows of `layer` (each when its display is on) and
  // hides those of the other layers.
  virtual void ShowLayerPalettes(int layer) = 0;
  // Both palette windows of the current layer show the pen, or the click mode.
  virtual void CheckPenButton(int pen) = 0;
  virtual void CheckClickModeButton(int mode) = 0;
};

// The stage document. One global instance (StageDoc) lives as long as the editor; every
// member is used on the user-interface thread only.
class cStageDoc {
 public:
  // The saved selection and brush size of one layer.
  struct LayerState {
    int32_t selectedEntry = 0;
    int32_t brushWidth = 1;
    int32_t brushHeight = 1;
  };
  // A palette-window operation waiting for its second click.
  struct PendingOp {
    int32_t active = 0;
    int32_t sourceEntry = 0;
    int32_t sourcePalette = 0;
  };
  // One stack of snapshots of the three grids, newest first. The slots are made once
  // (SizeUndoBuffers) and rotate: snapshot n lives in slot (head + n) modulo the slot count,
  // so a push or a pop moves no snapshot. Only the grids named by a snapshot's kinds are
  // held in it (the others are empty), and of an empty cell only its graphic number is
  // meaningful.
  struct SnapshotStack {
    cEdVector<cCellGrid<cEdBlock>> blocks;  // per slot, pitch x height cells
    cEdVector<cCellGrid<cEdChara>> charas;
    cEdVector<cCellGrid<cEdItem>> items;
    cEdVector<int32_t> kinds;  // per slot: kGrid* bits
    int32_t count = 0;         // valid snapshots
    int32_t head = 0;          // slot of snapshot 0

    int Slots() const { return static_cast<int>(kinds.size()); }
    // The slot of snapshot n (n below Slots()).
    int Slot(int n) const { return (head + n) % Slots(); }
    // The kinds of snapshot n.
    int32_t Kinds(int n) const { return kinds[Slot(n)]; }
    // Empties the stack and releases its storage.
    void Release();
  };

  using FreeMemoryFn = unsigned (*)();

  // Reset, layer states {0, 0, 1, 1}, no snapshots.
  cStageDoc();

  // Path "" and the stage-open flag 0; layers, pen, drawing and click mode 0; working values
  // 0; held copies released, pending flags 0; each brush one default record; selected
  // palette and entry 0, markers -1, brush 1 x 1; both snapshot stacks emptied (their slots
  // stay sized). The changed flags of the stage, the common palette and the world map are
  // left alone: a rebuild of the stage editor window keeps the questions they lead to.
  // Layer states are left alone too.
  void Reset();

  // Return layer := current layer, then SelectLayer.
  void SwitchLayer(int layer);
  // Return layer := layer, then SelectLayer.
  void SetLayer(int layer);
  // Layer 0, 1 or 2: saves the current layer's state and restores the new one's when it
  // changes, makes it current and has the view show it, the pen and the click mode. Any
  // other value changes nothing. Either way the held copies are dropped.
  void SelectLayer(int layer);
  // Pen := pen; drawing mode 0, 1, 2 for pens 0, 1, 2, mode 3 for pens 3 and 4; another pen
  // leaves the drawing mode as it was.
  void SetPen(int pen);
  // Click mode := mode; ClearHeld.
  void SetClickMode(int mode);
  // Both pending flags 0; the three held copies released.
  void ClearHeld();
  // Copy {selected entry, brush width, brush height} into, or out of, layer's state.
  void SaveLayerState(int layer);
  void RestoreLayerState(int layer);

  // Pushes the grids of `stage` named by `kinds` onto `stack` (kUndoStack or kRedoStack) as
  // its newest snapshot, sharing their tiles and records; the oldest falls off a full stack.
  // Does nothing while the stage's undo setting is 0 or less, while a test play runs, or
  // while the stack's slots were not sized for this stage's grids (SizeUndoBuffers).
  // Returns 1.
  int PushSnapshot(int kinds, int stack, const cEdStage& stage);
  // The snapshot before an edit of the stage: PushSnapshot onto the undo stack, then the
  // redo history is dropped (the edit starts a new one).
  void PushUndo(int kinds, const cEdStage& stage);
  // Restores the grids of the newest undo snapshot into `stage`, after pushing their present
  // state onto the redo stack; re-applies the inheritance of every non-empty cell whose
  // record the restore brought back (the cells it left alone are the stage's own records,
  // kept up to date by the palette edits), drops that snapshot and leaves at most one player
  // character. Nothing when the undo setting is 0 or less, the stack is empty or its slots
  // do not fit the stage's grids. Redo is the same with the stacks exchanged.
  void Undo(cEdStage& stage);
  void Redo(cEdStage& stage);
  // Empties the six snapshot lists (storage released); both counts 0.
  void ClearUndo();

  // ClearUndo, then makes `count` empty snapshots of pitch x height cells in each stack.
  // When free memory cannot hold one snapshot of the stage and 2 x count more, count is
  // lowered to what it can hold (0 below one snapshot's worth) and stored into
  // *undoSetting (the stage's "元に戻せる回数"), with a developer box saying so. Returns the
  // number of snapshots each stack now holds.
  int SizeUndoBuffers(int count, int pitch, int height, int32_t* undoSetting);
  // Bytes one snapshot of a stage of width x height cells can come to hold: its three grids
  // of pitch(width) x height cells, each cell a record and each tile of its own, as after an
  // edit that replaced every cell. When taken it holds only its tables of tiles; the records
  // an edit replaces afterwards stay with it. Saturates at UINT_MAX.
  static unsigned SnapshotBytes(int width, int height);
  // The number of snapshots per stack that SizeUndoBuffers allocates for `count` asked and
  // the given snapshot size and free memory: count when free holds one snapshot and
  // 2 x count more, else (free - size) / (2 x size), and 0 when free is below one snapshot.
  static int FittingUndoCount(int count, unsigned snapshotBytes, unsigned freeBytes);

  // The stage window that shows layer changes (not owned; null while there is none).
  void SetView(cStageDocView* view) { m_pView = view; }
  // Where the free-memory figure comes from (null: GetFreeMemory). Tests inject one.
  void SetFreeMemorySource(FreeMemoryFn fn);
  // The free memory now, from that source.
  unsigned FreeMemory() const { return m_pFreeMemory(); }
  // The flag that is non-zero while the game player runs a test play (the editor's own,
  // not owned; null: never). No snapshots are taken while it is set.
  void SetTestPlayFlag(const int* flag) { m_pTestPlay = flag; }

  // The undo stack (kUndoStack) or the redo stack (kRedoStack). The stage window empties
  // the redo history after an edit by setting its count to 0.
  SnapshotStack& Stack(int stack) { return stack == kRedoStack ? m_Redo : m_Undo; }

  std::string m_strPath;
  int32_t m_bStageOpen = 0;
  int32_t m_bStageChanged = 0;
  int32_t m_bCommonPaletteChanged = 0;
  int32_t m_nLayer = 0;        // kLayer*
  int32_t m_nReturnLayer = 0;  // the layer to return to after a temporary switch
  int32_t m_nPen = 0;          // kPen*
  int32_t m_nDrawMode = 0;
  int32_t m_nClickMode = 0;    // kClick*
  cEdVector<cEdBlock> m_vBrushBlock;  // brush width x brush height records, row order
  cEdVector<cEdChara> m_vBrushChara;
  cEdVector<cEdItem> m_vBrushItem;
  int32_t m_nWork[6] = {};  // stage-window state
  cEdVector<cEdBlock> m_vWorkBlock[2];  // stage-window buffers
  cEdVector<cEdChara> m_vWorkChara[2];
  cEdVector<cEdItem> m_vWorkItem[2];
  boost::shared_ptr<cEdBlock> m_pHeldBlock;  // copies held by a click operation
  boost::shared_ptr<cEdChara> m_pHeldChara;
  boost::shared_ptr<cEdItem> m_pHeldItem;
  PendingOp m_Pending[2];
  int32_t m_nSelectedPalette = 0;
  int32_t m_nSelectedEntry = 0;
  int32_t m_nMarker[2] = {-1, -1};
  int32_t m_nBrushWidth = 1;
  int32_t m_nBrushHeight = 1;
  cEdVector<LayerState> m_LayerStates;
  SnapshotStack m_Undo;
  SnapshotStack m_Redo;

 private:
  // Undo (from = undo stack, to = redo stack) or Redo (the other way round).
  void Restore(SnapshotStack& from, int toStack, cEdStage& stage);

  cStageDocView* m_pView = nullptr;
  const int* m_pTestPlay = nullptr;
  FreeMemoryFn m_pFreeMemory;
};

// The editor's stage document, defined with the editor's other program-wide objects in their
// construction order (editor_globals.cpp).
extern cStageDoc StageDoc;

// StageDoc.SizeUndoBuffers over the editor's stage (EdStage): callers pass the stage's undo
// setting, pitch and height; a lowered count is stored into that stage's setting. Only a
// program that defines those two objects links it (model/editor_stage_undo.cpp).
int SizeUndoBuffers(int count, int pitch, int height);
