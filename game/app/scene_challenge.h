// Scene 3, the challenge list: the numbered challenge stages ("data\stg4\c01-1.stg4", ...)
// with their cleared marks, best scores and the chosen stage's ranking, and the start of
// challenge play from the chosen one.
#pragma once

#include <string>

#include "game/app/menu_scene.h"

// The file of challenge stage `n` (from 1): "data\stg4\cNN-1.stg4".
std::string ChallengeStageFile(int n);

class cSceneChallenge : public cMenuScene {
 public:
  enum : int { kPhaseList = 1, kPhaseFadeOut = 2 };
  static constexpr int kRows = 10;

  cSceneChallenge();
  void Frame() override;
  void Enter() override;

  int m_nScroll = 0;  // first shown stage
  int m_nCount = 0;   // listed stages
  int m_nShown = 0;   // rows shown: at most 10

 protected:
  void DrawPicture() override;
  void RedrawSurfaces() override { DrawList(); }

 private:
  void PhaseList();
  void DrawList();
  void UpdateCounts();
  // The progress takes stage `n`'s file; its ranking is loaded when rankings are on.
  void SelectStage(int n);
  // Decide on the cursor's stage: loads it and starts challenge play, or the buzzer and the
  // error box when it cannot be loaded.
  void StartStage();

  bool m_bRedraw = false;
  Phase m_aPhases[3] = {&cScene::CallFadeIn, static_cast<Phase>(&cSceneChallenge::PhaseList),
                        &cScene::CallFadeOut};
};
