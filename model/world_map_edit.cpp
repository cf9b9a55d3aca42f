// World-map editing state: modes, per-mode view state and the undo history.
#include "model/world_map_edit.h"

#include "foundation/system_report.h"

// Holds what is being edited on the world map and a history of whole snapshots. SetMode parks the
// live tool, palette and stamp values in the slot of the mode being left and loads the other slot
// before the view is told. Undo and Redo work on the caller's grid and events, storing the present
// state in the opposite pair of lists before restoring. A grid and its event list share a
// position, so both lists of a pair must grow and shrink together.
cWorldMapEdit::cWorldMapEdit() : m_pFreeMemory(&GetFreeMemory) { Reset(cEdWorldMap()); }

void cWorldMapEdit::SetFreeMemorySource(FreeMemoryFn fn) {
  m_pFreeMemory = fn ? fn : &GetFreeMemory;
}

void cWorldMapEdit::Reset(const cEdWorldMap& map) {
  m_pEventUnderCursor = nullptr;
  m_nMode = m_nTool = m_nPickFlag = 0;
  m_nPaletteSelection = m_nPaletteRow = 0;
  m_nStampWidth = m_nStampHeight = 1;
  m_nPickAnchorX = m_nPickAnchorY = -1;
  m_bPicking = 0;
  m_bClipboardFull = 0;
  // Slot 0 needs no reset: mode 0 is live now, and leaving it through SetMode overwrites the slot.
  ModeState& events = m_ModeStates[1];
  if (!map.m_Events.empty() && !map.m_Templates.empty()) {
    events.paletteSelection = events.paletteRow = 0;
    events.stampWidth = events.stampHeight = 1;
    m_WorkingEvent = map.m_Templates[0];
  } else {
    events.paletteSelection = events.paletteRow = -1;
    events.stampWidth = events.stampHeight = 0;
  }
  ClearHistory();
}

void cWorldMapEdit::SetMode(int mode) {
  if (mode != 0 && mode != 1) return;
  // Choosing the current mode again skips the swap but still has the view open its palette.
  if (mode != m_nMode) {
    SaveModeState(m_nMode);
    LoadModeState(mode);
  }
  m_nMode = mode;
  if (m_pView) {
    m_pView->UpdateModeMenu();
    m_pView->UpdateModeButtons();
    if (mode == 0) m_pView->OpenChipPalette();
    else m_pView->OpenEventPalette();
  }
}

void cWorldMapEdit::SetTool(int tool) {
  m_nTool = tool;
  if (tool == 0) m_nPickFlag = 0;
}

void cWorldMapEdit::SaveModeState(int index) {
  ModeState& s = m_ModeStates[index & 1];
  s = {m_nTool, m_nPickFlag, m_nPaletteSelection, m_nPaletteRow, m_nStampWidth, m_nStampHeight};
}

void cWorldMapEdit::LoadModeState(int index) {
  const ModeState& s = m_ModeStates[index & 1];
  m_nTool = s.tool;
  m_nPickFlag = s.pickFlag;
  m_nPaletteSelection = s.paletteSelection;
  m_nPaletteRow = s.paletteRow;
  m_nStampWidth = s.stampWidth;
  m_nStampHeight = s.stampHeight;
}

// Counts 4 bytes a cell, 76 an event and 16 a page: 480 cells and one event with two pages give
// 1920 + 76 + 32 = 2028.
unsigned cWorldMapEdit::EstimateSnapshot(const Grid& grid, const EventList& events) {
  unsigned bytes = 4u * static_cast<unsigned>(grid.size());
  for (const cEdWorldEvent& e : events) bytes += 76u + 16u * static_cast<unsigned>(e.m_Pages.size());
  return bytes;
}

int cWorldMapEdit::PushSnapshot(cList<Grid>& grids, cList<EventList>& events, const Grid& grid,
                                const EventList& eventList) {
  if (m_pFreeMemory() <= EstimateSnapshot(grid, eventList)) {
    ClearHistory();
    return 0;
  }
  // With three entries stored, the oldest goes first, from both lists.
  if (grids.size() >= kHistoryDepth) {
    grids.pop_front();
    events.pop_front();
  }
  grids.push_back(grid);
  events.push_back(eventList);
  return 1;
}

void cWorldMapEdit::Restore(cList<Grid>& grids, cList<EventList>& events, Grid& grid,
                            EventList& eventList) {
  grid = grids.At(static_cast<int>(grids.size()) - 1);
  grids.pop_back();
  eventList = events.At(static_cast<int>(events.size()) - 1);
  events.pop_back();
}

void cWorldMapEdit::Undo(Grid& grid, EventList& events) {
  if (m_UndoGrids.empty()) return;
  // A refused push has emptied the undo lists as well, so Restore would find no entry to take.
  if (!PushSnapshot(m_RedoGrids, m_RedoEvents, grid, events)) return;
  Restore(m_UndoGrids, m_UndoEvents, grid, events);
}

void cWorldMapEdit::Redo(Grid& grid, EventList& events) {
  if (m_RedoGrids.empty()) return;
  if (!PushSnapshot(m_UndoGrids, m_UndoEvents, grid, events)) return;
  Restore(m_RedoGrids, m_RedoEvents, grid, events);
}

void cWorldMapEdit::ClearHistory() {
  m_UndoGrids.clear();
  m_UndoEvents.clear();
  m_RedoGrids.clear();
  m_RedoEvents.clear();
}
