// The record-independent part of the data pages.
#include "editor/chara/win32/data_page.h"

#include <prsht.h>

cDataPageBase::cDataPageBase(int resId, cDlg* parent, int kind, cApp* app)
    : cDlg(resId, parent, kind, app) {
  SetLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
  m_Picture.param.Set(1006, 200, 20, -1, -1);
}

cCtrl* cDataPageBase::Item(int id) {
  for (cCtrl* c : m_Ctrls) {
    if (c->m_wId == uint16_t(id)) return c;
  }
  ReportMissingCtrl(unsigned(id));
  return nullptr;
}

void cDataPageBase::InitEntryNumber(bool paletteMode, int entry) {
  if (paletteMode) {
    Item(kDataPageNumber)->SetTextF("No.%d", entry);
  } else {
    Item(kDataPageNumber)->Show(false);
    Item(kDataPagePrev)->Show(false);
    Item(kDataPageNext)->Show(false);
  }
}

void cDataPageBase::ShowEntryNumber(bool paletteMode, int entry) {
  if (paletteMode) Item(kDataPageNumber)->SetTextF("No.%d", entry);
}

void cDataPageBase::NotifySheetChanged() {
  if (m_hWnd) SendMessageA(GetParent(m_hWnd), PSM_CHANGED, WPARAM(m_hWnd), 0);
}

void cDataPageBase::FillLinkKinds(cVector<std::string>& kinds, int source) {
  static const char* const kLinks[] = {"継承しない", "コモンパレット", "ステージパレット"};
  const int count = source == kSrcPlaced ? 3 : source == kSrcStagePalette ? 2 : 1;
  kinds.clear();
  for (int i = 0; i < count; ++i) kinds.push_back(kLinks[i]);
}
