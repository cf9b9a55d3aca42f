// The graphic picker (dialog 276): a modal window showing one whole graphic sheet of 32 x 32
// cells; the cell under the mouse is framed and a click returns its number.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/win32/dlg.h"

constexpr int kDlgGraphicPick = 276;
// The sheets the picker shows.
enum : int { kPickSheetBlocks = 0, kPickSheetCharas, kPickSheetItems, kPickSheetShots,
             kPickSheetMarks, kPickSheetCount };

// Cell numbers run down the columns: column x 15 + row, 0 to 119.
constexpr int kPickColumns = 8, kPickRows = 15, kPickCell = 32;
constexpr int kPickWidth = kPickColumns * kPickCell, kPickHeight = kPickRows * kPickCell;
// The cell under client point (x, y); points outside the sheet take the nearest cell.
int PickCellAt(int x, int y);

class cGraphicPickDlg : public cDlg {
 public:
  cGraphicPickDlg(int resId, cDlg* parent, int kind, cApp* app, cCtrl* anchor, int centre);
  ~cGraphicPickDlg() override;

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnPaint() override;

  static cGraphicPickDlg* Current();

  int16_t* m_pNumber = nullptr;  // the caller's number, written on a click
  int m_nSheet = 0;
  int m_nCell = 0;               // the cell framed at the last paint
  POINT m_ptMouse = {0, 0};      // last mouse position, client coordinates

 private:
  cGraphicPickDlg* m_pPrevCurrent = nullptr;
};

// Shows `sheet` (kPickSheet*) modally. 1 when a cell was clicked (*number holds its number),
// 0 when the window was closed (*number untouched).
int PickGraphicBySheet(int16_t* number, int sheet, cDlg* parent, cCtrl* owner);
// Kinds 0 to 3 show their sheet; "専用bmp" and any other kind return 0 without a window.
int PickGraphicByKind(int16_t* number, int kind, cDlg* parent, cCtrl* owner);
