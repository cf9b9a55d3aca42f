// The database window's world chip page: the world map's chips with name, graphic of the
// chip sheet and the impassable flag.
#pragma once

#include "editor/database/db_list_page.h"
#include "model/world_map.h"

extern const DbPageSpec kWorldChipDbPageSpec;

enum : int { kChipGraphicEdit = 1488, kChipImpassableCheck = 1487, kChipPreview = 1070 };

class cWorldChipDbPage : public cDbListPage<cEdWorldChip, cVector<cEdWorldChip>> {
 public:
  // A map without chips gets one default chip at once.
  cWorldChipDbPage(cDlg* parent, cApp* app);

  // Every chip of the working list takes its position as its own index before it is stored.
  void StoreList() override;
  void OnInitDialog(WPARAM wp, LPARAM lp) override;
  void OnCommand(WPARAM wp, LPARAM lp) override;
  void OnPaint() override;

  // The 32 x 32 cell of the chip sheet for the graphic number now typed: column g mod 5,
  // row g div 5.
  void DrawPreview();

  cVector<cCtrlItem<cCtrlEditVal<int32_t>>> m_vValue;
  cVector<cCtrlItem<cCtrlCheck<int32_t>>> m_vChipCheck;
};
