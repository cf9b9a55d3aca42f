// The stage editor window: for now an empty modeless window that the frame window owns.
#pragma once

#include "foundation/win32/dlg.h"

class cPropSheet;

// Dialog resource of the stage editor window.
constexpr int kStageWndResId = 104;

class cStageWnd : public cDlg {
 public:
  // `owner`: the frame window, which owns this window and its taskbar entry.
  cStageWnd(HWND owner, cApp* app);
  ~cStageWnd() override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  // Runs the save questions before the editor closes; false when the user cancelled. This
  // window holds no stage yet, so there is nothing to ask.
  bool ConfirmSaves() { return true; }
  // Hides or shows the window with its tool windows (it has none yet).
  void ShowWithToolWindows(bool show);

  int m_bMinimized = 0;
  // The dialog-unit measuring sheet while it exists; cleared by the application object.
  cPropSheet* m_pMeasureSheet = nullptr;
};
