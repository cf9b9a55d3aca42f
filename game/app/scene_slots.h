// The scene classes in the eight slots of the scene manager. Only the title draws something
// (its picture); the other screens are built on these classes by their own modules.
#pragma once

#include "game/app/scene_base.h"

// Scene 0: the title picture, faded in and shown until the scene is left.
class cSceneTitle : public cScene {
 public:
  ~cSceneTitle() override;
  void Frame() override;
  void Enter() override;
  void FadeIn() override;
  void FadeOut() override;

 private:
  void PhaseShow();
  void Draw();
  Phase m_aPhases[3] = {&cScene::CallFadeIn, static_cast<Phase>(&cSceneTitle::PhaseShow),
                        &cScene::CallFadeOut};
};

// Scenes 1 to 5 and 7: empty until their screens are built.
class cSceneWorldMap : public cScene {};
class cSceneMapMenu : public cScene {};
class cSceneChallenge : public cScene {};
class cSceneFreeSelect : public cScene {};
class cSceneReplaySelect : public cScene {};
class cSceneOption : public cScene {};

// Scene 6, stage play: empty until stage play is built. The frame step stores the frame
// rate reached in it.
class cSceneStage : public cScene {
 public:
  int m_nMeasuredFps = 0;
};

// The built-in factory of the scene manager: the class of each id, null above 7.
cScene* CreateScene(int nId);
