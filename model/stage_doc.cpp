// The open stage document: layer, pen and brush state, and the undo and redo snapshots.
#include "model/stage_doc.h"

#include <new>

#include "foundation/message_box.h"
#include "foundation/system_report.h"
#include "model/stage.h"

cStageDoc StageDoc;

namespace {

// Estimated bytes one cell costs in a snapshot: a block, a character with its flows, an
// item.
constexpr unsigned kSnapshotCellBytes = 459 + 276 + 1137 + 453;

// The snapshot copy of one grid: a non-empty cell is assigned whole; of an empty one only the
// graphic number is set to 0, which is all an empty cell has to say. Cells beyond the width
// are not touched.
template <class R>
void CopyCells(cEdVector<R>& dst, const cEdVector<R>& src, const cEdStage& stage) {
  for (int y = 0; y < stage.m_nHeight; ++y) {
    for (int x = 0; x < stage.m_nWidth; ++x) {
      const int i = stage.CellIndex(x, y);
      const R& s = src[i];
      if (s.m_sGraphic != 0) {
        dst[i] = s;
      } else {
        dst[i].m_sGraphic = 0;
      }
    }
  }
}

template <class R>
void ApplyInheritanceOfPlaced(cEdVector<R>& grid) {
  for (R& r : grid) {
    if (r.m_sGraphic != 0) r.ApplyInheritance();
  }
}

// True when the stack's snapshots and the stage's three grids all hold pitch x height cells.
bool SnapshotsFit(const cStageDoc::SnapshotStack& s, const cEdStage& stage) {
  const size_t cells = static_cast<size_t>(stage.CellCount());
  return s.Slots() > 0 && stage.m_vBlock.size() == cells && stage.m_vChara.size() == cells &&
         stage.m_vItem.size() == cells && s.blocks[0].size() == cells;
}

template <class R>
void FillSlots(cEdVector<cEdVector<R>>& slots, int count, size_t cells) {
  // Copies of one default record: much cheaper than building each record afresh.
  const R blank;
  slots.assign(count, cEdVector<R>());
  for (cEdVector<R>& s : slots) s.assign(cells, blank);
}

}  // namespace

void cStageDoc::SnapshotStack::Release() {
  cEdVector<cEdVector<cEdBlock>>().swap(blocks);
  cEdVector<cEdVector<cEdChara>>().swap(charas);
  cEdVector<cEdVector<cEdItem>>().swap(items);
  cEdVector<int32_t>().swap(kinds);
  count = 0;
  head = 0;
}

cStageDoc::cStageDoc() : m_LayerStates(3), m_pFreeMemory(&GetFreeMemory) { Reset(); }

void cStageDoc::SetFreeMemorySource(FreeMemoryFn fn) { m_pFreeMemory = fn ? fn : &GetFreeMemory; }

void cStageDoc::Reset() {
  m_strPath.clear();
  m_bStageOpen = m_bStageChanged = m_bCommonPaletteChanged = m_bWorldMapChanged = 0;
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
  m_nWorkExtra = 0;
}

void cStageDoc::SwitchLayer(int layer) {
  m_nReturnLayer = m_nLayer;
  SelectLayer(layer);
}

void cStageDoc::SetLayer(int layer) {
  m_nReturnLayer = layer;
  SelectLayer(layer);
}

void cStageDoc::NextLayer() { SetLayer(m_nLayer >= kLayerItem ? kLayerBlock : m_nLayer + 1); }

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
  if (kinds & kGridBlocks) CopyCells(s.blocks[slot], stage.m_vBlock, stage);
  if (kinds & kGridCharas) CopyCells(s.charas[slot], stage.m_vChara, stage);
  if (kinds & kGridItems) CopyCells(s.items[slot], stage.m_vItem, stage);
  if (s.count < limit) ++s.count;
  if (s.count > limit) s.count = limit;
  return 1;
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
    if (kinds & kGridBlocks) {
      CopyCells(stage.m_vBlock, from.blocks[slot], stage);
      ApplyInheritanceOfPlaced(stage.m_vBlock);
    }
    if (kinds & kGridCharas) {
      CopyCells(stage.m_vChara, from.charas[slot], stage);
      ApplyInheritanceOfPlaced(stage.m_vChara);
    }
    if (kinds & kGridItems) {
      CopyCells(stage.m_vItem, from.items[slot], stage);
      ApplyInheritanceOfPlaced(stage.m_vItem);
    }
  }
  from.head = (from.head + 1) % from.Slots();
  --from.count;
  stage.RemoveExtraPlayers();
}

void cStageDoc::ClearUndo() {
  m_Undo.Release();
  m_Redo.Release();
}

unsigned cStageDoc::SnapshotBytes(int width, int height) {
  const int pitch = ComputePitch(width, nullptr);
  return static_cast<unsigned>(pitch) * static_cast<unsigned>(height < 0 ? 0 : height) *
         kSnapshotCellBytes;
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

int SizeUndoBuffers(int count, int pitch, int height) {
  return StageDoc.SizeUndoBuffers(count, pitch, height, &EdStage.m_nUndoCount);
}
