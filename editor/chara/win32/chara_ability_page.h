// The ability page of the character data window: HP, SP, body attack, defence, impact
// resistance, stopping, the action condition, the group, the score and item holding.
#pragma once

#include <string>

#include "editor/chara/win32/chara_data_page.h"

constexpr int kDlgCharaAbility = 143;

enum : int {
  kAbilHp = 1061, kAbilSp = 1063, kAbilHitRange = 1231, kAbilPower = 1065, kAbilImpact = 1067,
  kAbilEffect = 1230, kAbilDefence = 1081, kAbilResist = 1069, kAbilStop = 1259,
  kAbilActRange = 1257, kAbilActJudge = 1078, kAbilHasGroup = 1180, kAbilGroupNo = 1079,
  kAbilScore = 1071, kAbilHoldsItem = 1077, kAbilPreview = 1060,
};
constexpr int kAbilGroupCount = 13;
// The inherit checks of the page, in flag order (flags 23 to 35).
extern const CharaInheritGroup kAbilityGroups[kAbilGroupCount];

class cCharaAbilityPage : public cCharaDataPage {
 public:
  explicit cCharaAbilityPage(cApp* app);

  void RunChangeHandlers() override;
  void DrawPreview() override;
  void UpdateControlDeps() override;

  cVector<std::string> m_vHitRanges, m_vEffects, m_vActRanges, m_vJudges;

 protected:
  void FillBindings() override;
  bool RunChangeHandler(WPARAM wp) override;

 private:
  void OnStepPrev() { Step(-1); }
  void OnStepNext() { Step(+1); }
  void OnGroupChanged();
  void OnNothing() {}

  CHANGEHANDLER<cCharaAbilityPage> m_Handlers[5];
};
