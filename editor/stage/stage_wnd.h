// The stage editor window: the editor's main working window. It shows the open stage as a
// grid of 32 x 32 cells with its menu, toolbar, status bar and scroll bars, turns menu,
// toolbar, accelerator and key input into commands, and owns the six palette windows.
#pragma once

#include "editor/base/win32/stage_host.h"
#include "editor/stage/stage_pens.h"
#include "foundation/win32/dlg.h"
#include "model/stage_doc.h"

class cGroupWnd;
class cPaletteWnd;
class cPropSheet;
class cWorldMapWnd;

// Resources of the stage editor window.
constexpr int kStageWndResId = 104;
constexpr int kStageMenuId = 128;
constexpr int kStageToolbarId = 124;
constexpr int kStageIconId = 103;
constexpr int kStagePictureId = 1006;

// Commands of the stage editor window's menu, toolbar and accelerator table.
enum : int {
  kCmdNewStage = 40079, kCmdNewStageKey = 40003,
  kCmdOpenStage = 40074, kCmdOpenStageKey = 40004,
  kCmdCloseStage = 40130,
  kCmdSaveAll = 40077, kCmdSaveAllKey = 40005, kCmdSaveAllAs = 40076, kCmdSaveCommon = 40129,
  kCmdUndo = 40052, kCmdUndoKey = 40011, kCmdRedo = 40053, kCmdRedoKey = 40010,
  kCmdLayerBlock = 40054, kCmdLayerChara = 40055, kCmdLayerItem = 40056,
  kCmdLayerBlockButton = 40048, kCmdLayerCharaButton = 40049, kCmdLayerItemButton = 40050,
  kCmdClearAll = 40161, kCmdClearBlocks = 40057, kCmdClearCharas = 40058, kCmdClearItems = 40059,
  kCmdShowCommon = 40148, kCmdShowStage = 40149, kCmdShowGroup = 40150,
  kCmdStageSettings = 40013, kCmdLoadStagePalette = 40083, kCmdSaveStagePalette = 40084,
  kCmdStageOptions = 40085, kCmdEditOptions = 40086,
  kCmdDatabase = 40063, kCmdWorldMap = 40064, kCmdSystem = 40122, kCmdProjectOptions = 40062,
  kCmdTestPlay = 40060, kCmdTestPlayKey = 40006, kCmdTestPlayButton = 40081,
  kCmdTestPlayF5 = 40165,
  kCmdGameTestPlay = 40131, kCmdGameTestPlayMenu = 40132, kCmdGameTestPlayKey = 40133,
  kCmdGameTestPlayButton = 40134,
  kCmdBitmapTool = 40061,
};

// The stage view's colours.
constexpr COLORREF kGridColour = RGB(255, 255, 255);
constexpr COLORREF kCentreColour = RGB(255, 64, 32);
constexpr COLORREF kLimitColour = RGB(32, 255, 64);
constexpr COLORREF kCursorColour = RGB(128, 0, 255);
constexpr COLORREF kSelectionColour = RGB(255, 0, 128);

// The cursor cell: column, row and its pixel position in the view.
struct StageCursor {
  int x = 0, y = 0;
  int px = 0, py = 0;
};
extern StageCursor g_StageCursor;

// The view origin that shows the player at (playerX, playerY) of a stage of width x height
// cells: ten columns and seven rows before it, kept inside the stage.
void PlayerViewOrigin(int playerX, int playerY, int width, int height, int* column, int* row);
// The scroll bar step of one mouse-wheel message: the high word of wParam read unsigned in
// notches of 120; 0 to 9 notches are kept, anything else counts as -1 (one notch back).
int WheelNotches(WPARAM wp);

class cStageWnd : public cDlg, public cStageDocView, public cStageEditHost, public cStageHost {
 public:
  // Slots of the six palette windows.
  enum { kCommonBlockPal, kCommonCharaPal, kCommonItemPal, kStageBlockPal, kStageCharaPal,
         kStageItemPal, kPaletteCount };

  // `owner`: the frame window, which owns this window and its taskbar entry.
  cStageWnd(HWND owner, cApp* app);
  ~cStageWnd() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  // While a pen or range selection is dragged outside the view: the cursor follows the
  // clamped mouse, the view scrolls, and the buttons' presses and releases act as messages.
  void OnIdle() override;

  // The save questions before the editor closes: Yes saves, No discards, Cancel (or a save
  // that failed) answers false and nothing closes.
  bool ConfirmSaves();
  // The stage's save question alone, asked before another stage is opened or made new or the
  // open one closed, as before the editor closes: false when the user cancels or the stage
  // could not be saved, and the open stage stays.
  bool ConfirmStageSave();
  // cStageHost. A data window has closed: the layer it switched from comes back, every
  // window is enabled again and, unless it edited the project's default record, the tool
  // windows are shown and repainted and its opener activated; a palette entry's window
  // leaves the entry, as edited, in the pen with the default link of its side.
  void OnDataWindowClosed(int kind, int source) override;
  void ShowAppliedEdit() override;
  // Hides or shows the window with its tool windows.
  void ShowWithToolWindows(bool show);

  // (Re)creates the six palette windows; each is shown only when a stage is open, it
  // belongs to the current layer and its shown flag is on.
  void CreateToolWindows();
  // Shows this window and the tool windows of the current layer.
  void ShowToolWindows();
  // Repaints the two palette windows of the current layer.
  void RefreshPalettes();
  // Repaints every palette window: stage and common block, character, item.
  void RepaintAllPalettes();
  // Menu and toolbar states that follow the stage-open flag and the undo counts.
  void UpdateMenuStates();
  void UpdateUndoStates();
  void UpdateViewMenu();
  void UpdateTitle();
  // Writes the common palette; clears its changed flag only when the write succeeded,
  // otherwise shows an error box and answers false.
  [[nodiscard]] bool SaveCommonPalette();
  // Writes the open stage: with `overwrite` in place when its file has the current
  // extension (nothing when unchanged), otherwise under a name asked for. An older version's
  // file of the same name is then moved, kept or deleted by the project option. True when
  // the stage counts as saved; a failed write shows an error, keeps the previous file and
  // the changed flag, and answers false.
  [[nodiscard]] bool Save(int overwrite);
  // Asks for a stage file and loads it; true when a stage was opened. A file that cannot be
  // read ends the editor.
  bool OpenStage();
  // Warns when the open stage's file is no longer where its path says.
  void CheckStagePath();
  // Loads the stage palette from, or saves it to, a file asked for; true on success.
  [[nodiscard]] bool LoadStagePalette();
  [[nodiscard]] bool SaveStagePalette();
  // Starts the game player: on the open stage (saved first), or with `wholeGame` on the
  // whole game. Refusals show their message and leave the test-play flag clear.
  void LaunchTestPlay(int wholeGame);
  // Sends the rebuild request to the frame window.
  void PostRebuild();

  // cStageDocView: the stage document's layer and pen changes.
  void CheckLayerMenu() override;
  void CheckLayerButtons() override;
  void ShowLayerPalettes(int layer) override;
  void CheckPenButton(int pen) override;
  void CheckClickModeButton(int mode) override;

  // cStageEditHost: what the mouse editing asks of this window.
  void SetBusy(bool busy) override;
  void RepaintPalettes() override { RefreshPalettes(); }
  void UndoStatesChanged() override { UpdateUndoStates(); }
  void ShowFillRefusal(const char* text) override;
  void OpenCellData(int column, int row) override;
  void CopyCellToBuffer(int column, int row) override;

  cPaletteWnd* Palette(int slot) const { return m_pPalettes[slot]; }
  cGroupWnd* GroupWnd() const { return m_pGroupWnd; }
  // The view origin, in cells.
  int m_nOriginX = 0;
  int m_nOriginY = 0;
  int m_bMinimized = 0;
  // The dialog-unit measuring sheet while it exists; cleared by the application object.
  cPropSheet* m_pMeasureSheet = nullptr;

  // The project windows opened from the menu (editor/database, editor/worldmap,
  // editor/system). The two sheets are owner slots that the application object clears when
  // a sheet closes; the world map window object stays until the next opening.
  cPropSheet* m_pDatabaseSheet = nullptr;
  cPropSheet* m_pSysDataSheet = nullptr;
  cPropSheet* m_pPrjOptionSheet = nullptr;  // the project options window (editor/system)
  cWorldMapWnd* m_pWorldMapWnd = nullptr;
  // cStageHost: the project windows have closed (editor/stage/project_windows.cpp).
  void OnDatabaseClosed() override;
  void OnSettingsChanged() override;
  void ReturnFromWorldMap() override;

 private:
  void ClearLayers(int kinds, const char* question);
  void ToggleShown(int firstSlot, int kind);
  void SetScrollRanges();
  void ReadOrigin();
  void DrawView(cDib& view, int width, int height);
  // The cursor by drawing mode: the stamp's frame (free pen), the line or rectangle being
  // dragged with what it will place, the range selection's frame, else the cursor cell.
  void DrawCursor(cDib& view);
  // Pen record k drawn at cell (column, row) of the view: the edit layer's, or with Shift
  // held each layer's that has one (blocks and characters full size, items half).
  void DrawPenPreview(cDib& view, int column, int row, int k, bool allLayers);
  // The line pen's cells from its start to the cursor, each with its pen record and frame.
  void DrawLinePreview(cDib& view, bool allLayers);
  // The rectangle pen's cells with their pen records, then one frame around the area.
  void DrawRectPreview(cDib& view, bool allLayers);
  // The range selection's frame from its start to the cursor cell.
  void DrawSelectionFrame(cDib& view);
  // The frame of `columns` x `rows` cells from cell (column, row), in the current pen.
  void FrameCells(cDib& view, int column, int row, int columns, int rows);
  void CreateBars();
  // A mouse message of an open stage (WM_MOUSEMOVE .. WM_RBUTTONDBLCLK) at its position.
  void OnStageMouse(UINT msg, WPARAM wp, LPARAM lp);
  // The cursor cell of view position (x, y); false when it stays as it was.
  bool MoveCursor(int x, int y, bool dragging);

  cPaletteWnd* m_pPalettes[kPaletteCount] = {};
  cGroupWnd* m_pGroupWnd = nullptr;
  // The group window shows on the character layer of an open stage with its switch on.
  void ShowGroupWnd(bool allowed);
  HICON m_hSmallIcon = nullptr;
  cStageMouseEdit m_Edit;
};
