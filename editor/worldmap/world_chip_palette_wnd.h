// The map-chip palette beside the world map editor: every map chip as a 32 x 32 graphic,
// five to a row; a click picks the chip that the world map editor paints with.
#pragma once

#include <string>

#include "foundation/win32/dlg.h"

class cWorldMapWnd;

constexpr int kChipPaletteDlgId = 154;

class cWorldChipPaletteWnd : public cDlg {
 public:
  cWorldChipPaletteWnd(cWorldMapWnd* map, cApp* app);
  ~cWorldChipPaletteWnd() override;

  void OnLButtonDown(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;

  // The status text for the selected chip: "%d : %s" (number from 1, name), or empty when
  // no chip is selected or the number names none.
  static std::string StatusText(int selected);

  int m_nScrollRow = 0;  // first chip row shown

 private:
  // The tallest drawing area: every chip row, kept inside the desktop's work area.
  void LimitHeight();
};
