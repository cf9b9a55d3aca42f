// Scene 2, the world-map menu: save into a story slot, the automatic save switch, back to the
// map, and back to the title after a question.
#pragma once

#include "game/app/menu_scene.h"

// The map menu commands by their number in the System data's map menu.
enum : int { kMapMenuSave = 0, kMapMenuAutoSave = 1, kMapMenuBack = 2, kMapMenuTitle = 3 };

class cSceneMapMenu : public cMenuScene {
 public:
  enum : int {
    kPhaseMenu = 1, kPhaseSave = 2, kPhaseAutoSave = 3, kPhaseBack = 4, kPhaseTitle = 5,
    kPhaseFadeOut = 6, kPhaseCount = 7
  };

  cSceneMapMenu();
  void Frame() override;
  void Enter() override;
  void FadeIn() override;
  // The common fade-out, keeping the menu cursor; the phase goes back to -1.
  void FadeOut() override;

  int ShownCount() const { return m_nShown; }
  int ShownCommand(int row) const { return m_anShown[row]; }
  int m_nSlotScroll = 0;
  int m_nSlotPage = 0;

 protected:
  void DrawPicture() override;

 private:
  void PhaseMenu();
  void PhaseSave();
  void PhaseAutoSave();
  void PhaseBack();
  void PhaseTitle();
  // Pops the question's level and goes back to the menu.
  void BackToMenu();
  void DrawSlots();
  void DrawCursor();

  int m_nShown = 0;
  int m_anShown[4] = {};
  Phase m_aPhases[kPhaseCount] = {&cScene::CallFadeIn,
                                  static_cast<Phase>(&cSceneMapMenu::PhaseMenu),
                                  static_cast<Phase>(&cSceneMapMenu::PhaseSave),
                                  static_cast<Phase>(&cSceneMapMenu::PhaseAutoSave),
                                  static_cast<Phase>(&cSceneMapMenu::PhaseBack),
                                  static_cast<Phase>(&cSceneMapMenu::PhaseTitle),
                                  &cScene::CallFadeOut};
};
