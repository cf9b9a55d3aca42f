// The open stage document: layer, pen and brush state, and the undo and redo snapshots.
#include "model/stage_doc.h"

#include <climits>
#include <cstdint>
#include <new>

#include "foundation/message_box.h"
#include "foundation/system_report.h"
#include "model/palette.h"
#include "model/stage.h"

namespace {

// Restores one grid of the stage from a snapshot, sharing its tiles and records, and
// re-applies the inheritance of the non-empty records it brought back. Records that link to
// no palette entry are not written, so they stay shared with the snapshots.
template <class R>
void RestoreCells(cCellGrid<R>& grid, const cCellGrid<R>& snapshot) {
  grid.RestoreFrom(snapshot, [&](int i, const R& r) {
    if (r.m_sGraphic != 0 && LinksToPalette(r)) grid[i].ApplyInheritance();
  });
}

// True when the stack's snapshots and the stage's three grids all hold pitch x height cells.
bool SnapshotsFit(const cStageDoc::SnapshotStack& s, const cEdStage& stage) {
  const size_t cells = static_cast<size_t>(stage.CellCount());
  return s.Slots() > 0 && stage.m_vBlock.size() == cells && stage.m_vChara.size() == cells &&
         stage.m_vItem.size() == cells && s.blocks[0].size() == cells;
}

// No snapshot is left; the slots keep their size for the next ones.
void EmptySnapshots(cStageDoc::SnapshotStack& s) {
  for (int i = 0; i < s.Slots(); ++i) {
    s.blocks[i].ReleaseCells();
    s.charas[i].ReleaseCells();
    s.items[i].ReleaseCells();
  }
  s.count = 0;
  s.head = 0;
}

template <class R>
void FillSlots(cEdVector<cCellGrid<R>>& slots, int count, size_t cells) {
  slots.assign(count, cCellGrid<R>(cells));
}

// A slot's grid: the stage's grid shared when the kinds name it, else empty, so that the
// slot holds no records it does not need.
template <class R>
void TakeGrid(cCellGrid<R>& slot, const cCellGrid<R>& grid, bool named) {
  if (named) {
    slot = grid;
  } else {
    slot.ReleaseCells();
  }
}

}  // namespace

void cStageDoc::SnapshotStack::Release() {
  cEdVector<cCellGrid<cEdBlock>>().swap(blocks);
  cEdVector<cCellGrid<cEdChara>>().swap(charas);
  cEdVector<cCellGrid<cEdItem>>().swap(items);
  cEdVector<int32_t>().swap(kinds);
  count = 0;
  head = 0;
}

cStageDoc::cStageDoc() : m_LayerStates(3), m_pFreeMemory(&GetFreeMemory) { Reset(); }

void cStageDoc::SetFreeMemorySource(FreeMemoryFn fn) { m_pFreeMemory = fn ? fn : &GetFreeMemory; }

void cStageDoc::Reset() {
  m_strPath.clear();
  m_bStageOpen = 0;
  m_nLayer = m_nReturnLayer = 0;
  m_nPen = m_nDrawMode = m_nClickMode = 0;
  for (int32_t& v : m_nWork) v = 0;
  ClearHeld();
  cEdVector<cEdBlock>(1).swap(m_vBrushBlock);
  cEdVector<cEdChara>(1).swap(m_vBrushChara);
  cEdVector<cEdItem>(1).swap(m_vBrushItem);
  m_nSelectedPalette = m_nSelectedEntry = 0;
  m_nMarker[0] = m_nMarker[1] = -1;
  m_nBrushWidth = m_nBrushHeight = 1;
  EmptySnapshots(m_Undo);
  EmptySnapshots(m_Redo);
}

void cStageDoc::SwitchLayer(int layer) {
  m_nReturnLayer = m_nLayer;
  SelectLayer(layer);
}

void cStageDoc::SetLayer(int layer) {
  m_nReturnLayer = layer;
  SelectLayer(layer);
}


void cStageDoc::SelectLayer(int layer) {
  if (layer >= kLayerBlock && layer <= kLayerItem) {
    if (layer != m_nLayer) {
      SaveLayerState(m_nLayer);
      RestoreLayerState(layer);
    }
    m_nLayer = layer;
    if (m_pView) {
      m_pView->CheckLayerMenu();
      m_pView->CheckLayerButtons();
      m_pView->ShowLayerPalettes(layer);
    }
    SetPen(m_nPen);
    if (m_pView) m_pView->CheckPenButton(m_nPen);
    SetClickMode(m_nClickMode);
    if (m_pView) m_pView->CheckClickModeButton(m_nClickMode);
  }
  ClearHeld();
}

void cStageDoc::SetPen(int pen) {
  m_nPen = pen;
  if (pen >= kPenFree && pen <= kPenRect) m_nDrawMode = pen;
  if (pen == kPenFill || pen == kPenParam) m_nDrawMode = kPenFill;
}

void cStageDoc::SetClickMode(int mode) {
  m_nClickMode = mode;
  ClearHeld();
}

void cStageDoc::ClearHeld() {
  m_Pending[0].active = m_Pending[1].active = 0;
  m_pHeldBlock.reset();
  m_pHeldChara.reset();
  m_pHeldItem.reset();
}

void cStageDoc::SaveLayerState(int layer) {
  LayerState& s = m_LayerStates[layer];
  s.selectedEntry = m_nSelectedEntry;
  s.brushWidth = m_nBrushWidth;
  s.brushHeight = m_nBrushHeight;
}

void cStageDoc::RestoreLayerState(int layer) {
  const LayerState& s = m_LayerStates[layer];
  m_nSelectedEntry = s.selectedEntry;
  m_nBrushWidth = s.brushWidth;
  m_nBrushHeight = s.brushHeight;
}

int cStageDoc::PushSnapshot(int kinds, int stack, const cEdStage& stage) {
  SnapshotStack& s = Stack(stack);
  const int slots = s.Slots();
  // A stack not (or not yet) sized for these grids takes nothing, rather than writing past
  // its snapshots.
  const bool testPlay = m_pTestPlay && *m_pTestPlay;
  if (stage.m_nUndoCount <= 0 || testPlay || !SnapshotsFit(s, stage)) return 1;
  const int limit = stage.m_nUndoCount < slots ? stage.m_nUndoCount : slots;
  // The slot that held the oldest snapshot (or none) becomes snapshot 0.
  s.head = (s.head + slots - 1) % slots;
  const int slot = s.head;
  s.kinds[slot] = kinds;
  TakeGrid(s.blocks[slot], stage.m_vBlock, (kinds & kGridBlocks) != 0);
  TakeGrid(s.charas[slot], stage.m_vChara, (kinds & kGridCharas) != 0);
  TakeGrid(s.items[slot], stage.m_vItem, (kinds & kGridItems) != 0);
  if (s.count < limit) ++s.count;
  if (s.count > limit) s.count = limit;
  return 1;
}

void cStageDoc::PushUndo(int kinds, const cEdStage& stage) {
  PushSnapshot(kinds, kUndoStack, stage);
  m_Redo.count = 0;
}

void cStageDoc::Undo(cEdStage& stage) { Restore(m_Undo, kRedoStack, stage); }

void cStageDoc::Redo(cEdStage& stage) { Restore(m_Redo, kUndoStack, stage); }

void cStageDoc::Restore(SnapshotStack& from, int toStack, cEdStage& stage) {
  if (stage.m_nUndoCount <= 0 || from.count <= 0 || !SnapshotsFit(from, stage)) return;
  const int slot = from.head;
  const int kinds = from.kinds[slot];
  PushSnapshot(kinds, toStack, stage);
  {
    cStagePaletteScope scope(stage);
    if (kinds & kGridBlocks) RestoreCells(stage.m_vBlock, from.blocks[slot]);
    if (kinds & kGridCharas) RestoreCells(stage.m_vChara, from.charas[slot]);
    if (kinds & kGridItems) RestoreCells(stage.m_vItem, from.items[slot]);
  }
  // The dropped snapshot lets go of its records.
  from.blocks[slot].ReleaseCells();
  from.charas[slot].ReleaseCells();
  from.items[slot].ReleaseCells();
  from.head = (from.head + 1) % from.Slots();
  --from.count;
  stage.RemoveExtraPlayers();
}

void cStageDoc::ClearUndo() {
  m_Undo.Release();
  m_Redo.Release();
}

unsigned cStageDoc::SnapshotBytes(int width, int height) {
  // A snapshot shares the stage's records when it is taken, but keeps every tile and record
  // that later edits replace; an edit of a whole layer (a fill, a clear) leaves it holding
  // its own copy of the grids. The undo count is measured against that, so that a small
  // machine is not promised more history than it can keep.
  const uint64_t cells = static_cast<uint64_t>(ComputePitch(width, nullptr)) *
                         static_cast<uint64_t>(height < 0 ? 0 : height);
  const uint64_t bytes = cCellGrid<cEdBlock>::FullBytesFor(cells) +
                         cCellGrid<cEdChara>::FullBytesFor(cells) +
                         cCellGrid<cEdItem>::FullBytesFor(cells);
  return bytes > UINT_MAX ? UINT_MAX : static_cast<unsigned>(bytes);
}

int cStageDoc::FittingUndoCount(int count, unsigned snapshotBytes, unsigned freeBytes) {
  if (count <= 0) return 0;
  // In 64 bits: nine snapshots of a 512 x 512 stage pass 2^32 bytes.
  const uint64_t size = snapshotBytes;
  const uint64_t free = freeBytes;
  if (free >= size + size * static_cast<uint64_t>(count) * 2) return count;
  if (free < size || size == 0) return 0;
  return static_cast<int>((free - size) / (2 * size));
}

int cStageDoc::SizeUndoBuffers(int count, int pitch, int height, int32_t* undoSetting) {
  ClearUndo();
  if (count <= 0) return 0;
  const int fitting = FittingUndoCount(count, SnapshotBytes(pitch, height), m_pFreeMemory());
  if (fitting != count) {
    count = fitting;
    if (undoSetting) *undoSetting = count;
    DebugErrorBox("元に戻せる回数を %d回 に強制変更！", count);
    if (count <= 0) return 0;
  }
  const size_t cells = static_cast<size_t>(ComputePitch(pitch, nullptr)) *
                       static_cast<size_t>(height < 0 ? 0 : height);
  try {
    for (SnapshotStack* s : {&m_Undo, &m_Redo}) {
      FillSlots(s->blocks, count, cells);
      FillSlots(s->charas, count, cells);
      FillSlots(s->items, count, cells);
      s->kinds.assign(count, 0);
    }
  } catch (const std::bad_alloc&) {
    // The estimate was too hopeful: undo goes off as with too little free memory.
    ClearUndo();
    if (undoSetting) *undoSetting = 0;
    DebugErrorBox("元に戻せる回数を %d回 に強制変更！", 0);
    return 0;
  }
  return count;
}
