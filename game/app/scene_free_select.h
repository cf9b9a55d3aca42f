// Scene 4, the free-play stage list: every stored version of every stage in the stage
// folder, the remembered file, and the start of play from the chosen one.
#pragma once

#include <string>

#include "foundation/containers.h"
#include "game/app/menu_scene.h"

// One row of the list: the file's path and its name without the folder.
struct FreeStageEntry {
  std::string strPath;
  std::string strName;
};

// The list as the last entry of the scene built it (directory order, unsorted).
extern cVector<FreeStageEntry> FreeStageList;

// Rebuilds FreeStageList from the files "*.stg4*" of `folder`; gives the count.
int BuildFreeStageList(const char* folder);

class cSceneFreeSelect : public cMenuScene {
 public:
  enum : int { kPhaseList = 1, kPhaseFadeOut = 2 };
  static constexpr int kRows = 20;

  cSceneFreeSelect();
  void Frame() override;
  void Enter() override;

  int m_nScroll = 0;  // first shown row
  int m_nCount = 0;   // files
  int m_nShown = 0;   // rows shown: at most 20

 protected:
  void DrawPicture() override;
  void RedrawSurfaces() override { DrawList(); }

 private:
  void PhaseList();
  void DrawList();
  void UpdateShown();

  bool m_bRedraw = false;
  Phase m_aPhases[3] = {&cScene::CallFadeIn, static_cast<Phase>(&cSceneFreeSelect::PhaseList),
                        &cScene::CallFadeOut};
};
