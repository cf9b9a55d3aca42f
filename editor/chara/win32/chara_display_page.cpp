// The display page of the character data window.
#include "editor/chara/win32/chara_display_page.h"

#include "editor/base/win32/graphic_picker.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/commands/db_item_texts.h"
#include "editor/datadoc/chara_doc.h"
#include "model/database.h"
#include "model/database_global.h"

// Binds the appearance and behaviour fields of a character to their controls and keeps a live
// preview of the result. The table gives, per inherit check, its flag and the controls it locks;
// the base class walks it, and this page looks up single rows by index. The constructor sets up
// handlers and choice texts, then binds the document's record. Changes run through the handler
// table, which adjusts dependent controls and redraws from the values on screen, while the working
// copy waits for the base class to store them.
const CharaInheritGroup kDisplayGroups[kDispGroupCount] = {
    {1024, 9, {kDispGraphicKind, kDispGraphic, kDispGraphicList, kDispOffset}},
    {1025, 10, {kDispAnimeSet}},
    {1026, 11, {kDispDepth}},
    {1027, 12, {kDispTransparent}},
    {1028, 13, {kDispInitEffect, kDispInitExec, kDispInitLoop}},
    {1029, 14, {kDispDeathEffect, kDispDeathExec}},
    {1030, 15, {kDispMark, kDispMarkNo, kDispMarkList}},
    {1031, 16, {kDispFacingFixed}},
    {1032, 17, {kDispFlight}},
    {1033, 18, {kDispInvincible, kDispInvEffect}},
    {1034, 19, {kDispBlock}},
    {1035, 20, {kDispGiant}},
    {11036, 21, {kDispScrollSync}},
    {1041, 22, {kDispView, kDispViewRange}},
};

namespace {
// Row indexes into kDisplayGroups, equal to the row's flag minus 9: the block row has flag 19 and
// so index 10. Moving a row means changing these too.
enum : int { kGroupGraphic = 0, kGroupBlock = 10, kGroupView = 13 };
}  // namespace

cCharaDisplayPage::cCharaDisplayPage(cApp* app)
    : cCharaDataPage(kDlgCharaDisplay, kCharaPageDisplay, kDisplayGroups, kDispGroupCount, app) {
  // Button entries run only on a click. The other entries also run on each refresh, so those
  // handlers must work without a real change by the user.
  m_Handlers[0] = {kCtrlButton, uint16_t(1021), &cCharaDisplayPage::OnStepPrev};
  m_Handlers[1] = {kCtrlButton, uint16_t(1022), &cCharaDisplayPage::OnStepNext};
  m_Handlers[2] = {kCtrlCombo, uint16_t(kDispGraphicKind), &cCharaDisplayPage::OnGraphicKindChanged};
  m_Handlers[3] = {kCtrlEditVal, uint16_t(kDispGraphic), &cCharaDisplayPage::OnRedraw};
  m_Handlers[4] = {kCtrlButton, uint16_t(kDispGraphicList), &cCharaDisplayPage::OnGraphicList};
  m_Handlers[5] = {kCtrlEditVal, uint16_t(kDispOffset), &cCharaDisplayPage::OnRedraw};
  m_Handlers[6] = {kCtrlCombo, uint16_t(kDispMark), &cCharaDisplayPage::OnMarkChanged};
  m_Handlers[7] = {kCtrlEditVal, uint16_t(kDispMarkNo), &cCharaDisplayPage::OnRedraw};
  m_Handlers[8] = {kCtrlButton, uint16_t(kDispMarkList), &cCharaDisplayPage::OnMarkList};
  m_Handlers[9] = {kCtrlCombo, uint16_t(kDispFlight), &cCharaDisplayPage::OnRedraw};
  m_Handlers[10] = {kCtrlCombo, uint16_t(kDispInvincible), &cCharaDisplayPage::OnRedraw};
  m_Handlers[11] = {kCtrlCombo, uint16_t(kDispBlock), &cCharaDisplayPage::OnRedraw};
  m_Handlers[12] = {kCtrlCombo, uint16_t(kDispView), &cCharaDisplayPage::OnViewChanged};
  // The choice texts below must keep their order, because a combo stores the position of the text
  // plus its first value. With first value 0, "キャラ" is stored as 1.
  m_vKinds = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp"};
  m_vOnOff = {"OFF", "ON"};
  m_vExec = {"通常実行", "反転実行", "往復実行"};
  m_vMarks = {"表示しない", "表示する", "エディターでのみ表示"};
  m_vFlight = {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)",
               "ON (ブロックに当たると即死)"};
  m_vInvincible = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)"};
  m_vInvEffects = {"なし", "白", "黒", "赤", "緑", "青", "黄", "赤紫", "青紫", "4色"};
  m_vGiant = {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100"};
  m_vViews = {"画面内全て", "キャラを中心とした円形", "キャラの前方に円形",
              "キャラを中心とした正方形", "キャラの前方に正方形"};
  // Done here and not in the base constructor, because Bind calls FillBindings, which is pure
  // virtual there. It follows the choice texts, whose addresses the combos receive.
  Bind(CharaDoc.Source());
}

void cCharaDisplayPage::FillBindings() {
  // The database lists may have changed since the window opened.
  MakeDbItemTexts(m_vAnimeSets, Database.m_vAnimeSet, nullptr, 0, 2, 1);
  MakeDbItemTexts(m_vEffects, Database.m_vCharaEffect, "なし", 0, 3, 0);
  cEdChara& w = m_Work;
  // The sizes here must cover the indexes set below. The bound addresses stay valid across binds,
  // since a new record is assigned into the same m_Work.
  m_vCombo.resize(11);
  m_vCombo.At(0).param.Set(kDispGraphicKind, &w.m_cGraphicKind, &m_vKinds, 0);
  m_vCombo.At(1).param.Set(kDispTransparent, &w.m_cTransparent, &m_vOnOff, 0);
  m_vCombo.At(2).param.Set(kDispInitExec, &w.m_cInitEffectExec, &m_vExec, 0);
  m_vCombo.At(3).param.Set(kDispDeathExec, &w.m_cDeathEffectExec, &m_vExec, 0);
  m_vCombo.At(4).param.Set(kDispMark, &w.m_cMark, &m_vMarks, 0);
  m_vCombo.At(5).param.Set(kDispFlight, &w.m_cFlight, &m_vFlight, 0);
  m_vCombo.At(6).param.Set(kDispInvincible, &w.m_cInvincible, &m_vInvincible, 0);
  m_vCombo.At(7).param.Set(kDispInvEffect, &w.m_cInvincibleEffect, &m_vInvEffects, 0);
  m_vCombo.At(8).param.Set(kDispBlock, &w.m_cActsAsBlock, &m_vOnOff, 0);
  // Value 1 is "not giant", 2 to 10 the multiples.
  m_vCombo.At(9).param.Set(kDispGiant, &w.m_cGiant, &m_vGiant, 1);
  m_vCombo.At(10).param.Set(kDispView, &w.m_cViewShape, &m_vViews, 0);
  m_vCombo16.resize(3);
  m_vCombo16.At(0).param.Set(kDispAnimeSet, &w.m_sAnimeSet, &m_vAnimeSets, 0);
  m_vCombo16.At(1).param.Set(kDispInitEffect, &w.m_sInitEffect, &m_vEffects, 0);
  m_vCombo16.At(2).param.Set(kDispDeathEffect, &w.m_sDeathEffect, &m_vEffects, 0);
  m_vCheck.resize(3);
  m_vCheck.At(0).param.Set(kDispInitLoop, &w.m_cInitEffectLoop);
  m_vCheck.At(1).param.Set(kDispFacingFixed, &w.m_cFacingFixed);
  m_vCheck.At(2).param.Set(kDispScrollSync, &w.m_cScrollSync);
  // int8_t and char are distinct types, so the pointer needs a cast to fit the char edit control.
  // Both ranges used, 0 to 7 and 0 to 40, fit in either type.
  auto byte = [](int8_t& v) { return reinterpret_cast<char*>(&v); };
  m_vEditVal8.resize(2);
  m_vEditVal8.At(0).param.Set(kDispDepth, byte(w.m_cZ), char(0), char(7), 1257, char(1));
  m_vEditVal8.At(1).param.Set(kDispViewRange, byte(w.m_cViewRange), char(0), char(40), 1269,
                              char(1));
  m_vEditVal16.resize(3);
  // These are the starting limits; OnGraphicKindChanged passes the graphic and offset controls to
  // ApplyGraphicKindRanges for limits by kind.
  m_vEditVal16.At(0).param.Set(kDispGraphic, &w.m_sGraphic, int16_t(1), int16_t(999), 1037,
                               int16_t(1));
  m_vEditVal16.At(1).param.Set(kDispOffset, &w.m_sGraphicOffset, int16_t(-999), int16_t(999),
                               1039, int16_t(1));
  m_vEditVal16.At(2).param.Set(kDispMarkNo, &w.m_sMarkNo, int16_t(0), int16_t(119), 1047,
                               int16_t(1));
  m_vPicture.resize(2);
  // The size matches the 32 by 32 area that DrawInto copies.
  m_vPicture.At(0).param.Set(kDispPreview, 32, 32, -1, -1);
  m_vPicture.At(1).param.Set(kDispPreview2, 32, 32, -1, -1);
  SetButtons({kDispGraphicList, kDispMarkList});
}

bool cCharaDisplayPage::RunChangeHandler(WPARAM wp) {
  // The leading :: picks the shared function; without it the name would find this method, which
  // takes other arguments.
  return ::RunChangeHandler(m_Handlers, this, wp);
}

// Leaving out the buttons keeps a refresh from stepping to another record or opening a graphic
// list.
void cCharaDisplayPage::RunChangeHandlers() { RunNonButtonHandlers(m_Handlers, this); }

void cCharaDisplayPage::OnGraphicKindChanged() {
  // The offset shifts the character's graphic either way.
  static constexpr FrameRanges kOffsets = {-19, 19, -239, 239};
  // An inherited graphic skips the range update and is just redrawn. Otherwise the preview is
  // redrawn only if ApplyGraphicKindRanges returns true.
  if (Inherited(kDisplayGroups[kGroupGraphic].check) ||
      ApplyGraphicKindRanges(kDispGraphicKind, kDispGraphic, kDispOffset, kDispGraphicList,
                             kOffsets)) {
    DrawPreview();
  }
}

void cCharaDisplayPage::OnGraphicList() {
  auto* kind = static_cast<cCtrlCombo<int8_t>*>(Item(kDispGraphicKind));
  auto* number = static_cast<cCtrlEditVal<int16_t>*>(Item(kDispGraphic));
  // The picker starts from the number as typed, even if it is not stored yet. The control is
  // written only when a pick is reported.
  int16_t n = number->ParseText();
  if (PickGraphicByKind(&n, kind->GetCurValue(), this, Item(kDispGraphicList))) {
    number->SetValue(n);
  }
  DrawPreview();
}

void cCharaDisplayPage::OnMarkChanged() {
  auto* mark = static_cast<cCtrlCombo<int8_t>*>(Item(kDispMark));
  // A disabled mark combo means that the group is inherited, and UpdateInheritGroup has already
  // locked the number and list, so they must not be enabled again here.
  if (!mark->IsEnabled()) return;
  // Value 0, "表示しない", needs no mark number. Values 1 and 2 both show a mark somewhere, so they
  // open the number and its list.
  const BOOL shown = mark->GetCurValue() != 0 ? TRUE : FALSE;
  Item(kDispMarkNo)->Enable(shown);
  Item(kDispMarkList)->Enable(shown);
  DrawPreview();
}

void cCharaDisplayPage::OnMarkList() {
  auto* number = static_cast<cCtrlEditVal<int16_t>*>(Item(kDispMarkNo));
  int16_t n = number->ParseText();
  if (PickGraphicBySheet(&n, kPickSheetMarks, this, Item(kDispMarkList))) number->SetValue(n);
  DrawPreview();
}

void cCharaDisplayPage::OnViewChanged() {
  if (Inherited(kDisplayGroups[kGroupView].check)) return;
  auto* view = static_cast<cCtrlCombo<int8_t>*>(Item(kDispView));
  if (!view->IsEnabled()) return;
  // The view can be edited only while m_cOperator is 0, and the range only for a shape other than
  // 0, "画面内全て". Once disabled here, the combo is enabled again by UpdateInheritGroup, which is why
  // that has to run before this handler.
  if (m_Work.m_cOperator == 0) {
    view->Enable(TRUE);
    Item(kDispViewRange)->Enable(view->GetCurValue() != 0 ? TRUE : FALSE);
  } else {
    view->Enable(FALSE);
    Item(kDispViewRange)->Enable(FALSE);
  }
}

void cCharaDisplayPage::UpdateControlDeps() {
  // An inherited block setting was already locked by its group, and going on could unlock it.
  // m_cOperator has no control on this page, so its value comes from the bound record.
  if (Inherited(kDisplayGroups[kGroupBlock].check)) return;
  Item(kDispBlock)->Enable(m_Work.m_cOperator != 0 ? TRUE : FALSE);
}

cEdChara cCharaDisplayPage::ShownRecord() {
  // Works on a copy, so drawing a preview never stores an edit. Fields not overwritten below, such
  // as the giant size, show their last stored value.
  cEdChara shown = m_Work;
  auto combo = [this](int id) { return static_cast<cCtrlCombo<int8_t>*>(Item(id))->GetCurValue(); };
  auto edit = [this](int id) { return static_cast<cCtrlEditVal<int16_t>*>(Item(id))->ParseText(); };
  shown.m_cGraphicKind = combo(kDispGraphicKind);
  shown.m_sGraphic = edit(kDispGraphic);
  shown.m_sGraphicOffset = edit(kDispOffset);
  // This combo holds int16_t values, so the combo helper above does not fit. Each cast must match
  // the vector in which FillBindings placed the control.
  shown.m_sAnimeSet = static_cast<cCtrlCombo<int16_t>*>(Item(kDispAnimeSet))->GetCurValue();
  shown.m_cFlight = combo(kDispFlight);
  shown.m_cInvincible = combo(kDispInvincible);
  shown.m_cActsAsBlock = combo(kDispBlock);
  shown.m_cMark = combo(kDispMark);
  shown.m_sMarkNo = edit(kDispMarkNo);
  return shown;
}

void cCharaDisplayPage::DrawPreview() {
  // ShownRecord reads the controls directly, so nothing may be drawn until they are attached.
  if (!m_bInit || m_vPicture.size() < 2) return;
  const cEdChara shown = ShownRecord();
  DrawInto(m_vPicture.At(0).ctrl, shown);
  DrawInto(m_vPicture.At(1).ctrl, shown);
}
