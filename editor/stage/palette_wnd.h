// A palette window: one palette (common or stage; blocks, characters or items) as a grid of
// 32 x 32 cells, eight a row, from which the user picks the entry the stage pens place. It
// also carries the pen buttons and the right-click mode buttons.
#pragma once

#include <windows.h>

#include "foundation/win32/dlg.h"

class cStageWnd;
class cEdWndPos;

constexpr int kPaletteDlgId = 103;
constexpr int kPaletteMenuId = 168;
constexpr int kPaletteToolbarId = 122;
constexpr int kPaletteColumns = 8;
constexpr int kPaletteMaxRows = 30;

// Commands of the palette windows.
enum : int {
  kCmdPenFree = 40044, kCmdPenLine = 40045, kCmdPenRect = 40046, kCmdPenFill = 40047,
  kCmdPenParam = 40087, kCmdClickEdit = 40139, kCmdClickMenu = 40140,
  kCmdPaletteCount = 40088, kCmdPaletteMove = 40089,
};
// The popup menu over an entry (menu 179) and its commands.
constexpr int kPaletteEntryMenuId = 179;
enum : int {
  kCmdEntryEdit = 40141, kCmdEntryCut = 40142, kCmdEntryCopy = 40143, kCmdEntryPaste = 40144,
  kCmdEntryDelete = 40145, kCmdEntryInsertNew = 40146, kCmdEntryInsertCopied = 40147,
  kCmdEntryAppendCopied = 40151, kCmdEntryAppendNew = 40152,
};

// The entry under view position (x, y) of a palette scrolled to `topRow`, or -1 when the
// position is outside the eight columns.
int PaletteCellAt(int x, int y, int topRow);
// The client height a palette of `count` entries asks for: one row per eight entries after
// entry 0, at least one row.
int PaletteInitialHeight(int count);

// The tool windows pass the stage editor's accelerators (new, open, save, test play, redo,
// undo, whole-game test play) on to the stage editor window; true when `wp` was one of them.
bool ForwardStageAccelerator(cStageWnd* stage, WPARAM wp, LPARAM lp);

class cPaletteWnd : public cDlg {
 public:
  // side: 0 common, 1 stage; kind: 0 blocks, 1 characters, 2 items. The stage palette window
  // of a kind places itself below the common one, which must exist already.
  cPaletteWnd(cStageWnd* stage, cApp* app, int side, int kind);
  ~cPaletteWnd() override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnLButtonDown(WPARAM wp, LPARAM lp) override;
  // Right button: in edit mode the press opens the entry's data window; in menu mode the
  // click, once released over the view, selects the entry (picking the pen) and opens the
  // entry's popup menu.
  void OnRButtonDown(WPARAM wp, LPARAM lp) override;
  void OnRButtonUp(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  // Number of entries of the bound palette.
  int Count() const;
  // Opens the data window of entry n of this palette: selects it, puts it in the pen with its
  // own link and opens the block, character or item window on the entry. Nothing past the end.
  void OpenEntryData(int n);
  // The popup menu 179 with its items enabled for entry n (the caller destroys it).
  HMENU MakeEntryMenu(int n);
  // After an edit of this palette (and of the partner's, which a cut may change): the
  // inheritance and validation, the layout, the stage view, and the pen unless `keepPen`.
  void RefreshAfterEdit(bool keepPen);
  // The shown flag of this window's placement record.
  bool IsShownFlagOn() const;
  // Recomputes the maximum height and the scroll range after the entry count changed.
  void RelayoutPalette();
  // Selects the entry under the mouse (nothing past the last entry) and picks it as the pen.
  void SelectUnderMouse();
  // Copies the selected entry into the pen record of this kind with the default link.
  void PickPen();
  // Shows the pen, or the right-click mode, pressed on this window's toolbar.
  void ShowPenPressed(int pen);
  void ShowClickModePressed(int mode);

  int m_nTopRow = 0;
  int m_nSide = 0;
  int m_nKind = 0;
  cEdWndPos* m_pPlacement = nullptr;

 private:
  cPaletteWnd* Partner() const;
  int MaxViewHeight();
  // The palette menu's entry count (40088) and data move (40089), and the popup commands.
  void ChangeCount();
  void MoveData();
  bool RunEntryCommand(int id);

  cStageWnd* m_pStage = nullptr;
  bool m_bRightPressed = false;  // a right press over the view waits for its release
};
