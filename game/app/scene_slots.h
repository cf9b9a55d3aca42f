// The scene classes in the eight slots of the scene manager. Only the title draws something
// (its picture); the other screens are built on these classes by their own modules.
#pragma once

#include "game/app/scene_base.h"
#include "game/stage/scene_stage.h"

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

// Scenes 1 to 5 and 7: empty until their screens are built. Scene 6 is stage play
// (game/stage/scene_stage.h).
class cSceneWorldMap : public cScene {};
class cSceneMapMenu : public cScene {};
class cSceneChallenge : public cScene {};
class cSceneFreeSelect : public cScene {};
class cSceneReplaySelect : public cScene {};
class cSceneOption : public cScene {};

// The built-in factory of the scene manager: the class of each id, null above 7.
cScene* CreateScene(int nId);
