// The event palette beside the world map editor in event mode: the event templates that the
// editor places, with insert, edit, delete, cut, copy, paste and count, and three placing
// options.
#pragma once

#include <windows.h>

#include "editor/controls/win32/ctrl_list.h"
#include "editor/controls/win32/ctrl_simple.h"
#include "foundation/containers.h"
#include "foundation/win32/dlg.h"
#include "model/world_map.h"

class cWorldMapWnd;

constexpr int kEventPaletteDlgId = 158;

enum : int {
  kEvpEditPlaced = 1037, kEvpEditBefore = 1035, kEvpNumberWorlds = 1036, kEvpInsert = 1066,
  kEvpEdit = 1226, kEvpDelete = 1067, kEvpCount = 11071, kEvpList = 1241,
  kEvpNewInsert = 40042,
};

class cWorldEventPaletteWnd : public cDlg {
 public:
  cWorldEventPaletteWnd(cWorldMapWnd* map, cApp* app);
  ~cWorldEventPaletteWnd() override;

  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  // The list's current row becomes the template the map window places (none for no row or
  // the trailing row); the map is marked modified.
  void SelectTemplate();
  // The map window's copied or cut event becomes the list's only copied entry.
  void SetListClipboard(const cEdWorldEvent& event);

  cWorldMapWnd* m_pMap;
  cCtrlItem<cCtrlList<cEdWorldEvent>> m_List;
  cVector<cCtrlItem<cCtrlCheck<int>>> m_vCheck;
  cVector<cCtrlItem<cCtrlButton>> m_vButton;

 private:
  // The world event dialog on the current template; its result (0 without one).
  int EditCurrent();
};
