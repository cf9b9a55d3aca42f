// Scene 7, the options: the option commands of the System data with their values, edited in
// place; colours and sound-effect volume take effect at once, and "Option.dat" is written
// whenever the scene is left.
#pragma once

#include <string>

#include "game/app/menu_scene.h"

// The option kinds by their number in the System data's option menu.
enum : int {
  kOptionColour = 0,
  kOptionGamepad = 1,
  kOptionBgm = 2,
  kOptionSe = 3,
  kOptionRankingEntry = 4,
  kOptionRankingName = 5,
  kOptionReplaySave = 6,
  kOptionReplayOrder = 7,
  kOptionMessageWait = 8,
  kOptionBack = 9,
  kOptionCount = 10,
};

// The shown value of option `kind` (empty for the entry that only leaves).
std::string OptionValueText(int kind);

class cSceneOption : public cMenuScene {
 public:
  enum : int { kPhaseList = 1, kPhaseFadeOut = 2 };

  cSceneOption();
  void Frame() override;
  void Enter() override;

  int ShownCount() const { return m_nShown; }
  int m_nEditKind = -1;
  int m_nEditOld = 0;
  int* m_lpEdited = nullptr;
  int m_nEditMax = 0;

 protected:
  void DrawPicture() override;
  void RedrawSurfaces() override { DrawOptions(); }
  // Writes "user_data\Option.dat".
  void OnLeave() override;

 private:
  void PhaseList();
  void Choose();
  void Edit();
  void SetEdited(int value);
  void DrawOptions();

  int m_nShown = 0;
  int m_anShown[kOptionCount] = {};
  int m_nValueX = 224;
  bool m_bRedraw = false;
  Phase m_aPhases[3] = {&cScene::CallFadeIn, static_cast<Phase>(&cSceneOption::PhaseList),
                        &cScene::CallFadeOut};
};
