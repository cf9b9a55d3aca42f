// The world map editor window: the project's world map drawn as 32 x 32 cells with its
// events, painted with map chips or events, with undo and redo, range picking, the event
// popup menu and the save question. It keeps one palette window beside it.
#pragma once

#include "editor/worldmap/world_map_paint.h"
#include "foundation/win32/dlg.h"
#include "model/world_map_edit.h"

class cStageHost;
class cWorldChipPaletteWnd;
class cWorldEventPaletteWnd;

// Resources of the window.
constexpr int kWorldMapDlgId = 152;
constexpr int kWorldMapMenuId = 155;
constexpr int kWorldMapPopupId = 163;
constexpr int kWorldMapToolbarId = 132;
constexpr int kWorldMapPictureId = 1006;

// Commands of the menu, the toolbar, the accelerator table and the event popup.
enum : int {
  kWmCmdSave = 40015, kWmCmdSaveKey = 40005,
  kWmCmdUndo = 40052, kWmCmdUndoKey = 40011, kWmCmdRedo = 40053, kWmCmdRedoKey = 40010,
  kWmCmdExit = 40055, kWmCmdSettings = 40056,
  kWmCmdClearChips = 40066, kWmCmdClearEvents = 40068,
  kWmCmdChipMode = 40073, kWmCmdChipModeButton = 40071,
  kWmCmdEventMode = 40050, kWmCmdEventModeButton = 40072,
  kWmCmdEditEvent = 50059, kWmCmdNewEvent = 40028, kWmCmdCutEvent = 40038,
  kWmCmdCopyEvent = 40039, kWmCmdPasteEvent = 40040, kWmCmdDeleteEvent = 40043,
  kWmCmdSpaceKey = 40163,  // Space, turned into a command by the shared accelerator table
};

// 1 while the world map in memory has changes not written to "data\WorldMap.dat".
extern int g_bWorldMapModified;

class cWorldMapWnd : public cDlg, public cWorldMapModeView {
 public:
  // `stage`: the stage editor window that opened it (`parent`), told when it closes.
  cWorldMapWnd(cDlg* parent, cStageHost* stage, cApp* app);
  ~cWorldMapWnd() override;

  void OnIdle() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  // A mouse message over the drawing area, with m_Mouse as last sampled: cursor, the painting
  // tool, range picking in chip mode, focus.
  void OnMouse(UINT msg);
  void UpdateCursor();
  void PaintTool(UINT msg);
  void PickChips(UINT msg);
  // The chip grid and placed events onto the undo history; the redo history emptied.
  void TakeSnapshot();
  // Writes "data\WorldMap.dat". False when it could not be written: the failure has been
  // reported and the modified flag stays set.
  [[nodiscard]] bool Save();
  // The unsaved-changes question; 0 when the window must stay open.
  int QuerySave();
  void RefreshPalette();
  void ShowAll(bool show);
  void EnableAll(bool enable);
  void UpdatePaletteButtons();
  void UpdatePaletteMenu();
  void UpdateUndoButtons();
  void UpdateUndoMenu();

  // cWorldMapModeView
  void UpdateModeMenu() override { UpdatePaletteMenu(); }
  void UpdateModeButtons() override { UpdatePaletteButtons(); }
  void OpenChipPalette() override;
  void OpenEventPalette() override;

  // Runs the world event dialog on `event` with the application's windows disabled; on OK
  // the map takes an undo snapshot before the event changes. The dialog's result.
  int RunEventDialog(cEdWorldEvent* event);
  // The world map settings dialog; after OK the map is normalised, the scroll bars re-ranged
  // and the undo history cleared.
  void RunSettings();

  cWorldChipPaletteWnd* m_pChipPalette = nullptr;
  cWorldEventPaletteWnd* m_pEventPalette = nullptr;
  int m_nScrollX = 0;               // first visible column
  int m_nScrollY = 0;               // first visible row
  cEdWorldEvent m_ScratchEvent;
  WorldCursor m_Cursor;
  WorldCursor m_PopupCell;          // the cell the event popup was opened on
  cStageHost* m_pStage;             // cleared when the stage editor window goes first

 private:
  void CreateBars();
  void SetScrollRanges();
  void ReadScroll();
  // The event popup's cut, copy, paste and delete on the remembered cell.
  void OnEventCommand(int id);
  void OpenEventPopup();
  bool AskClear(const char* question);
  void MarkModified() { g_bWorldMapModified = 1; }
  // Before a press's stroke changes the map: the snapshot the press left due, and the
  // modified flag.
  void BeforeStrokeChange();

  bool m_bSnapshotDue = false;      // the press's stroke has not changed the map yet

  HMENU m_hPopupRoot = nullptr;     // menu resource 163; its first submenu is the popup
};

