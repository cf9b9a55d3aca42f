// The record-independent part of the data pages.
#include "editor/chara/win32/data_page.h"

#include <prsht.h>

#include <algorithm>

#include "editor/base/win32/stage_host.h"
#include "editor/controls/win32/ctrl_combo.h"
#include "model/database.h"
#include "model/database_global.h"

// Gives the data pages what does not depend on their record class: control lookup, the entry
// number with its arrows, the graphic ranges and the notices to the sheet and the stage window.
// Controls are reached by dialog id through Item, so these helpers need the page's controls to be
// in m_Ctrls already. The cDataPage template adds the working copy and passes its palette mode and
// entry number down to the helpers here.
cDataPageBase::cDataPageBase(int resId, cDlg* parent, int kind, cApp* app)
    : cDlg(resId, parent, kind, app) {
  SetLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0);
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

bool cDataPageBase::ApplyGraphicKindRanges(int kindId, int numberId, int frameId, int listId,
                                           const FrameRanges& frames) {
  constexpr int kKindChara = 1, kKindOwnBitmap = 4;
  auto* kind = static_cast<cCtrlCombo<int8_t>*>(Item(kindId));
  if (!kind->IsEnabled()) return false;
  auto* number = static_cast<cCtrlEditVal<int16_t>*>(Item(numberId));
  auto* frame = static_cast<cCtrlEditVal<int16_t>*>(Item(frameId));
  cCtrl* list = Item(listId);
  switch (kind->GetCurValue()) {
    case kKindChara:
      frame->Enable(TRUE);
      frame->SetMinMax(frames.charaMin, frames.charaMax);
      number->SetMinMax(1, 119);
      list->Enable(TRUE);
      break;
    case kKindOwnBitmap: {
      frame->Enable(TRUE);
      frame->SetMinMax(frames.ownMin, frames.ownMax);
      // Entry 0 of the list is no bitmap; a list without further entries allows 1 only.
      const int last = std::max(1, int(Database.m_vBmpCharaExc.size()) - 1);
      // With only entry 0 in the list the limit is max(1, 0) = 1; 50 entries give 49, and 2000
      // entries give 1999, cut to 999.
      number->SetMinMax(1, int16_t(std::min(last, 999)));
      list->Enable(FALSE);
      break;
    }
    default:
      frame->Enable(FALSE);
      number->SetMinMax(1, 119);
      list->Enable(TRUE);
      break;
  }
  // Both edits are shown again only after their new ranges are set. A frame of 100, valid for an
  // own bitmap by default, becomes 39 when the kind changes to the character sheet.
  ShowClamped(number);
  ShowClamped(frame);
  return true;
}

void cDataPageBase::NotifySheetChanged(WPARAM wp, LPARAM lp) {
  if (m_hWnd) NotifySheetOfChange(GetParent(m_hWnd), wp, lp);
}

void NotifyDataWindowClosed(cApp* app, int kind, int source) {
  if (cStageHost* stage = CurrentStageHost()) {
    stage->OnDataWindowClosed(kind, source);
  } else if (app) {
    app->EnableAllWindows(true);
  }
}

void cDataPageBase::ShowAppliedEdit() {
  if (cStageHost* stage = CurrentStageHost()) stage->ShowAppliedEdit();
}

void cDataPageBase::FillLinkKinds(cVector<std::string>& kinds, int source) {
  static const char* const kLinks[] = {"継承しない", "コモンパレット", "ステージパレット"};
  // The count takes a prefix of kLinks, so the order of the texts matters: a stage palette entry
  // gets the first two and never the link to the stage palette itself.
  const int count = source == kSrcPlaced ? 3 : source == kSrcStagePalette ? 2 : 1;
  kinds.clear();
  for (int i = 0; i < count; ++i) kinds.push_back(kLinks[i]);
}
