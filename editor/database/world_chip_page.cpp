// The world chip page.
#include "editor/database/world_chip_page.h"

#include <cstdlib>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"

namespace {

// Edits the world map's chips: name, graphic number and an impassable flag, with a preview of the
// graphic. The base page manages the list, taken from g_WorldMap and not from the database. The
// preview is redrawn after each command and on paint, from the number currently shown.
constexpr int kCell = 32;
constexpr int kSheetColumns = 5;
constexpr int kChipNameLength = 8;

}  // namespace

// No leading entry is hidden, and the page has no file, so the chooser strings are null.
const DbPageSpec kWorldChipDbPageSpec = {283, 1486, 0, 999, 1, 0, 0,
                                         nullptr, nullptr, nullptr, nullptr};

cWorldChipDbPage::cWorldChipDbPage(cDlg* parent, cApp* app)
    : cDbListPage(kWorldChipDbPageSpec, &g_WorldMap.m_Chips, parent, app) {
  // Sets the base's name edit to 8 characters in place of the usual kDbNameLength.
  m_vEdit.At(0).param.Set(kDbNameEdit, &m_Edit.m_strName, kChipNameLength, 1);
  m_vValue.resize(1);
  m_vValue.At(0).param.Set(kChipGraphicEdit, &m_Edit.m_nGraphic, 0, 74, 1489, 1);
  m_vChipCheck.resize(1);
  m_vChipCheck.At(0).param.Set(kChipImpassableCheck, &m_Edit.m_nImpassable);
  m_Picture.param.Set(kChipPreview, kCell, kCell, -1, -1);
}

void cWorldChipDbPage::StoreList() {
  // Each chip's m_nReserved must equal its position, so it is renumbered before the base stores
  // the list.
  for (int i = 0; i < int(m_vWork.size()); ++i) m_vWork.At(i).m_nReserved = i;
  cDbListPage::StoreList();
}

void cWorldChipDbPage::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDbListPage::OnInitDialog(wp, lp);
  m_bReady = 0;
  AttachCtrls(m_vValue);
  AttachCtrls(m_vChipCheck);
  m_Picture.ctrl.Attach(this, &m_Picture.param);
  UpdateCtrls();
  m_bReady = 1;
  DrawPreview();
}

void cWorldChipDbPage::OnCommand(WPARAM wp, LPARAM lp) {
  cDbListPage::OnCommand(wp, lp);
  DrawPreview();
}

void cWorldChipDbPage::OnPaint() { DrawPreview(); }

void cWorldChipDbPage::DrawPreview() {
  cCtrlPicture& picture = m_Picture.ctrl;
  if (!m_hWnd || !picture.ItemDC() || !picture.m_Surface.DC()) return;
  char text[32] = "";
  GetDlgItemTextA(m_hWnd, kChipGraphicEdit, text, int(sizeof text));
  const int g = std::atoi(text);
  picture.m_Surface.Fill(RGB(0, 0, 0));
  const cDib& sheet = g_EditorDibs[kBmpWorldChip];
  if (g >= 0 && sheet.DC()) {
    // Cells run left to right in rows of five: graphic 74 is column 4, row 14, at pixel (128,
    // 448). A negative number leaves the square black.
    picture.m_Surface.Blt(0, 0, kCell, kCell, sheet, g % kSheetColumns * kCell,
                          g / kSheetColumns * kCell, 0);
  }
  BitBlt(picture.ItemDC(), 0, 0, kCell, kCell, picture.m_Surface.DC(), 0, 0, SRCCOPY);
}
