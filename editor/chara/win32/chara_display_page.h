// The display page of the character data window: graphic, anime set, depth, transparency,
// character effects, mark, direction, flight, invincibility, block, giant size, auto-scroll
// and view.
#pragma once

#include <string>

#include "editor/chara/win32/chara_data_page.h"

constexpr int kDlgCharaDisplay = 200;

enum : int {
  kDispGraphicKind = 1254, kDispGraphic = 1036, kDispGraphicList = 1446, kDispOffset = 1038,
  kDispAnimeSet = 1263, kDispDepth = 1256, kDispTransparent = 1258, kDispInitEffect = 1270,
  kDispInitExec = 1452, kDispInitLoop = 1186, kDispDeathEffect = 1264, kDispDeathExec = 1179,
  kDispMark = 1260, kDispMarkNo = 11040, kDispMarkList = 1445, kDispFacingFixed = 1059,
  kDispFlight = 1265, kDispInvincible = 1261, kDispInvEffect = 1271, kDispBlock = 1262,
  kDispGiant = 1266, kDispScrollSync = 1061, kDispView = 1267, kDispViewRange = 1268,
  kDispPreview = 1060, kDispPreview2 = 1070,
};
constexpr int kDispGroupCount = 14;
// The inherit checks of the page, in flag order (flags 9 to 22).
extern const CharaInheritGroup kDisplayGroups[kDispGroupCount];

class cCharaDisplayPage : public cCharaDataPage {
 public:
  explicit cCharaDisplayPage(cApp* app);

  void RunChangeHandlers() override;
  void DrawPreview() override;
  void UpdateControlDeps() override;
  // The working copy with the values the controls show but have not stored.
  cEdChara ShownRecord();

  cVector<std::string> m_vKinds, m_vOnOff, m_vExec, m_vMarks, m_vFlight, m_vInvincible,
      m_vInvEffects, m_vGiant, m_vViews, m_vAnimeSets, m_vEffects;

 protected:
  void FillBindings() override;
  bool RunChangeHandler(WPARAM wp) override;

 private:
  void OnStepPrev() { Step(-1); }
  void OnStepNext() { Step(+1); }
  void OnGraphicKindChanged();
  void OnRedraw() { DrawPreview(); }
  void OnGraphicList();
  void OnMarkChanged();
  void OnMarkList();
  void OnViewChanged();

  CHANGEHANDLER<cCharaDisplayPage> m_Handlers[13];
};
