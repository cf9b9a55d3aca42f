// What the world-map window and its two palettes share: the editing mode, tool, stamp,
// selected template, event clipboard, per-mode view state and a three-step undo history.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "model/world_map.h"

// The world-map window's side of a mode change: menu checks, mode buttons and palettes.
class cWorldMapModeView {
 public:
  virtual ~cWorldMapModeView() = default;
  virtual void UpdateModeMenu() = 0;
  virtual void UpdateModeButtons() = 0;
  virtual void OpenChipPalette() = 0;
  virtual void OpenEventPalette() = 0;
};

class cWorldMapEdit {
 public:
  static constexpr int kStampWidth = 200;
  static constexpr int kStampHeight = 150;
  static constexpr int kHistoryDepth = 3;

  // What each mode keeps while the other mode is on.
  struct ModeState {
    int32_t tool = 0, pickFlag = 0, paletteSelection = 0, paletteRow = 0;
    int32_t stampWidth = 1, stampHeight = 1;
  };
  using Grid = cVector<int32_t>;
  using EventList = cVector<cEdWorldEvent>;

  // Members as a new editor has them, then Reset as for a map without events.
  cWorldMapEdit();

  void Reset(const cEdWorldMap& map);
  void SetMode(int mode);  // 0 map chips, 1 events; any other value does nothing
  void ToggleMode() { SetMode(m_nMode == 0 ? 1 : 0); }
  void SetTool(int tool);
  void SaveModeState(int index);
  void LoadModeState(int index);

  static unsigned EstimateSnapshot(const Grid& grid, const EventList& events);
  // Stores a copy of the grid and the events as the newest entry of the history (the undo or
  // the redo pair); 0 when memory is short, after emptying every history.
  int PushSnapshot(cList<Grid>& grids, cList<EventList>& events, const Grid& grid,
                   const EventList& eventList);
  void Undo(Grid& grid, EventList& events);
  void Redo(Grid& grid, EventList& events);
  void ClearHistory();

  // The window that shows mode changes (not owned; null while there is none).
  void SetView(cWorldMapModeView* view) { m_pView = view; }
  // Where the free-memory figure comes from (tests inject one).
  using FreeMemoryFn = unsigned (*)();
  void SetFreeMemorySource(FreeMemoryFn fn);

  int32_t m_nMode = 0;
  int32_t m_nTool = 0;
  int32_t m_nPickFlag = 0;
  int32_t m_Stamp[kStampHeight][kStampWidth] = {};
  cEdWorldEvent m_WorkingEvent;
  cEdWorldEvent* m_pEventUnderCursor = nullptr;  // in the map's event list; not owned
  int32_t m_bClipboardFull = 0;
  cEdWorldEvent m_ClipboardEvent;
  int32_t m_nPaletteSelection = 0;
  int32_t m_nPaletteRow = 0;
  int32_t m_nPickAnchorX = -1, m_nPickAnchorY = -1;
  int32_t m_nStampWidth = 1, m_nStampHeight = 1;
  int32_t m_bPicking = 0;
  ModeState m_ModeStates[2];
  cList<Grid> m_UndoGrids;
  cList<EventList> m_UndoEvents;
  cList<Grid> m_RedoGrids;
  cList<EventList> m_RedoEvents;

 private:
  void Restore(cList<Grid>& grids, cList<EventList>& events, Grid& grid, EventList& eventList);

  cWorldMapModeView* m_pView = nullptr;
  FreeMemoryFn m_pFreeMemory;
};
