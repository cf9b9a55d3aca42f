// The base of every screen of the game player: phase table, first-frame entry and fade steps.
#pragma once

// Scene ids, also the index the scene manager switches by.
enum eSceneId {
  kSceneTitle = 0,
  kSceneWorldMap = 1,
  kSceneMapMenu = 2,
  kSceneChallenge = 3,
  kSceneFreeSelect = 4,
  kSceneReplaySelect = 5,
  kSceneStage = 6,
  kSceneOption = 7,
  kSceneCount = 8,
};

// A scene runs on the game thread only. Its virtual operations, in this order: destructor,
// Frame, Enter, FadeIn, FadeOut; the base leaves the last four empty. A concrete scene keeps
// its phase table (entry 0 CallFadeIn, the last entry CallFadeOut, its own phases between)
// and runs it from Frame with RunPhases.
class cScene {
 public:
  typedef void (cScene::*Phase)();

  cScene() = default;
  virtual ~cScene() = default;
  cScene(const cScene&) = delete;
  cScene& operator=(const cScene&) = delete;

  virtual void Frame() {}
  virtual void Enter() {}
  virtual void FadeIn() {}
  virtual void FadeOut() {}

  // The two end entries of every phase table.
  void CallFadeIn() { FadeIn(); }
  void CallFadeOut() { FadeOut(); }

  int m_nPhase = -1;  // index into the phase table; -1 until Enter has run
  int m_nStep = 0;    // sub-step of the current phase

 protected:
  // The common frame: nothing while the fatal flag is set; on the first frame Enter (a text
  // it throws ends in the fatal stop) and phase 0; then, unless the fatal flag is now set,
  // the table entry of the current phase. A phase outside the table runs nothing.
  void RunPhases(const Phase* table, int count);

  // One step of the fade from black to the picture, at the scene manager's fade step; when
  // it completes the phase becomes 1. True on the completing step.
  bool StepFadeIn();
  // One step of the fade from the picture to black; when it completes the scene hands over
  // to the manager's next scene (HandOver with `ownId`). True on the completing step.
  bool StepFadeOut(int ownId);
};
