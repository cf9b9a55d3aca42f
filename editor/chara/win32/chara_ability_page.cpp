// The ability page of the character data window.
#include "editor/chara/win32/chara_ability_page.h"

#include "editor/chara/win32/chara_sheet.h"
#include "editor/commands/db_item_texts.h"
#include "editor/datadoc/chara_doc.h"
#include "model/database.h"
#include "model/database_global.h"

// Edits the fighting values of a character through controls bound to the fields of the page's
// working copy. Each row of this table gives an inherit check, the index of its flag and the
// controls it governs. FillBindings ties fields to controls with their limits, while
// UpdateControlDeps and OnGroupChanged decide which controls can be used. The character's operator
// is read from the working copy, since its combo is on the basic page.
const CharaInheritGroup kAbilityGroups[kAbilGroupCount] = {
    {1024, 23, {kAbilHp}},
    {1025, 24, {kAbilSp}},
    {1026, 25, {kAbilHitRange}},
    {1027, 26, {kAbilPower}},
    {1028, 27, {kAbilImpact}},
    {1029, 28, {kAbilEffect}},
    {1030, 29, {kAbilDefence}},
    {1031, 30, {kAbilResist}},
    {1032, 31, {kAbilStop}},
    {1033, 32, {kAbilActRange, kAbilActJudge}},
    {1034, 33, {kAbilHasGroup, kAbilGroupNo}},
    {1035, 34, {kAbilScore}},
    {11036, 35, {kAbilHoldsItem}},
};

namespace {
// The groups only a computer-controlled character uses.
constexpr int kComputerGroups[] = {9, 10, 11, 12};
// Row index in kAbilityGroups of check 1034, the group check and number; it must move with that
// row, as must the indices above.
constexpr int kGroupOfGroup = 10;
constexpr int32_t kMaxAbility = 999999;
}  // namespace

// Bind comes last, when the text lists are filled and virtual calls reach this class's overrides;
// from the base constructor they would not.
cCharaAbilityPage::cCharaAbilityPage(cApp* app)
    : cCharaDataPage(kDlgCharaAbility, kCharaPageAbility, kAbilityGroups, kAbilGroupCount, app) {
  m_Handlers[0] = {kCtrlButton, uint16_t(1021), &cCharaAbilityPage::OnStepPrev};
  m_Handlers[1] = {kCtrlButton, uint16_t(1022), &cCharaAbilityPage::OnStepNext};
  m_Handlers[2] = {kCtrlCombo, uint16_t(kAbilActRange), &cCharaAbilityPage::OnNothing};
  m_Handlers[3] = {kCtrlCheck, uint16_t(kAbilHasGroup), &cCharaAbilityPage::OnGroupChanged};
  m_Handlers[4] = {kCtrlCheck, uint16_t(kAbilHoldsItem), &cCharaAbilityPage::OnNothing};
  m_vHitRanges = {"キャラ対キャラの当たり判定範囲（推奨）", "キャラ対ショットの当たり判定範囲",
                  "ショット対キャラの当たり判定範囲", "32×32"};
  m_vActRanges = {"画面内", "X座標のみ画面内", "Y座標のみ画面内", "全範囲"};
  m_vJudges = {"範囲かグループが真なら成立", "一度範囲かグループが真になると、以後無条件で成立",
               "範囲とグループが偽なら成立"};
  Bind(CharaDoc.Source());
}

// The bindings hold addresses of m_Work fields and of the text lists, so both must stay in place
// while the controls are in use.
void cCharaAbilityPage::FillBindings() {
  MakeDbItemTexts(m_vEffects, Database.m_vEffect, "なし", 0, 2, 0);
  cEdChara& w = m_Work;
  m_vEditVal32.resize(5);
  // HP starts at 1 while SP may be 0; body power and score also accept negative values, down to
  // -999999.
  m_vEditVal32.At(0).param.Set(kAbilHp, &w.m_nHp, 1, kMaxAbility, 1062, 1);
  m_vEditVal32.At(1).param.Set(kAbilSp, &w.m_nSp, 0, kMaxAbility, 1064, 1);
  m_vEditVal32.At(2).param.Set(kAbilPower, &w.m_nBodyPower, -kMaxAbility, kMaxAbility, 1066, 1);
  m_vEditVal32.At(3).param.Set(kAbilDefence, &w.m_nDefence, 0, kMaxAbility, 1082, 1);
  m_vEditVal32.At(4).param.Set(kAbilScore, &w.m_nScore, -kMaxAbility, kMaxAbility, 1072, 1);
  // int8_t and char are distinct types, so the field address needs a cast. The lower limit of -20
  // for the impact relies on plain char being signed.
  auto byte = [](int8_t& v) { return reinterpret_cast<char*>(&v); };
  m_vEditVal8.resize(2);
  m_vEditVal8.At(0).param.Set(kAbilImpact, byte(w.m_cBodyImpact), char(-20), char(20), 1068,
                              char(1));
  m_vEditVal8.At(1).param.Set(kAbilResist, byte(w.m_cImpactResist), char(0), char(20), 1070,
                              char(1));
  m_vEditVal16.resize(2);
  m_vEditVal16.At(0).param.Set(kAbilStop, &w.m_sInertiaStop, int16_t(0), int16_t(200), 1260,
                               int16_t(1));
  m_vEditVal16.At(1).param.Set(kAbilGroupNo, &w.m_sGroupNo, int16_t(0), int16_t(59), 1080,
                               int16_t(1));
  m_vCombo.resize(3);
  m_vCombo.At(0).param.Set(kAbilHitRange, &w.m_cBodyHitRange, &m_vHitRanges, 0);
  m_vCombo.At(1).param.Set(kAbilActRange, &w.m_cActRange, &m_vActRanges, 0);
  m_vCombo.At(2).param.Set(kAbilActJudge, &w.m_cActJudge, &m_vJudges, 0);
  m_vCombo16.resize(1);
  m_vCombo16.At(0).param.Set(kAbilEffect, &w.m_sBodyEffect, &m_vEffects, 0);
  m_vCheck.resize(2);
  m_vCheck.At(0).param.Set(kAbilHasGroup, &w.m_cHasGroup);
  m_vCheck.At(1).param.Set(kAbilHoldsItem, &w.m_cHoldsItem);
  m_vPicture.resize(1);
  m_vPicture.At(0).param.Set(kAbilPreview, 32, 32, -1, -1);
  SetButtons({});
}

bool cCharaAbilityPage::RunChangeHandler(WPARAM wp) {
  // The leading :: is needed: inside the class the member of the same name hides the free
  // function.
  return ::RunChangeHandler(m_Handlers, this, wp);
}

void cCharaAbilityPage::RunChangeHandlers() { RunNonButtonHandlers(m_Handlers, this); }

void cCharaAbilityPage::OnGroupChanged() {
  cCtrl* has = Item(kAbilHasGroup);
  // A disabled check (a player's character) or an inherited group leaves the number as it is;
  // otherwise the number is usable just while the check is ticked.
  if (!has->IsEnabled() || Inherited(kAbilityGroups[kGroupOfGroup].check)) return;
  Item(kAbilGroupNo)->Enable(has->GetCheck() == BST_CHECKED ? TRUE : FALSE);
}

// Operator 0 is the player, so groups 9 to 12 are disabled for it. For a computer character the
// group number is enabled whatever its check says; OnGroupChanged narrows that when it runs
// afterwards.
void cCharaAbilityPage::UpdateControlDeps() {
  const BOOL computer = m_Work.m_cOperator != 0 ? TRUE : FALSE;
  for (int g : kComputerGroups) {
    if (Inherited(kAbilityGroups[g].check)) continue;
    for (int id : kAbilityGroups[g].items) {
      // Unused places in the items array are 0 and name no control.
      if (id) Item(id)->Enable(computer);
    }
  }
}

void cCharaAbilityPage::DrawPreview() {
  if (!m_bInit || m_vPicture.empty()) return;
  DrawInto(m_vPicture.At(0).ctrl, m_Work);
}
