// The world map settings dialog: the map's size, the start cell and the background colour
// and image. The record changes only on OK.
#pragma once

#include <windows.h>

#include <string>

#include "editor/controls/win32/ctrl_edit_val.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "foundation/win32/edit.h"

constexpr int kWorldMapSettingDlgId = 153;

enum : int {
  kWmsWidth = 11210, kWmsHeight = 11211, kWmsStartX = 1213, kWmsStartY = 1215,
  kWmsColour = 1257, kWmsSample = 1259, kWmsUseImage = 1035, kWmsImage = 1255,
  kWmsChoose = 1256, kWmsOk = 1000, kWmsCancel = 1001,
};

class cWorldMapSettingDlg : public cDlg {
 public:
  cWorldMapSettingDlg(cDlg* parent, cApp* app);
  ~cWorldMapSettingDlg() override;

  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint() override;

  // Fills the sample with the palette colour now typed in the colour edit (clamped to
  // 16..207 as the edit clamps it).
  void DrawColorSample();

  static cWorldMapSettingDlg* Current();

  cVector<cCtrlItem<cCtrlEditVal<int32_t>>> m_vValue;
  cVector<cCtrlItem<cCtrlEdit>> m_vEdit;
  cVector<cCtrlItem<cCtrlCheck<int32_t>>> m_vCheck;
  int32_t m_nWidth;
  int32_t m_nHeight;

 private:
  void ChooseImage();
  // OK: the controls into the record, the grid resized, the background reloaded.
  void Store();
};
