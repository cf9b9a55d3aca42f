// Scene 5, the replay selection: the replay files of "user_data\rpl4\" in one of four sort
// orders (only the cleared ones with playback order 1), the remembered file, the keys C
// (sort order), V (show in Explorer, windowed only) and A (list again), and the start of
// playback from the chosen file.
#pragma once

#include <string>
#include <vector>

#include "game/app/menu_scene.h"
#include "game/data/records/replay.h"

// Rebuilds ReplayList (game/app/replay_game.h) from the replay files of `folder`: filtered
// by the playback order option, each with its last write time (0 when it cannot be read),
// sorted by ReplayData's sort order. Gives the count.
int BuildReplayList(const char* folder);

class cSceneReplaySelect : public cMenuScene {
 public:
  enum : int { kPhaseList = 1, kPhaseFadeOut = 2 };
  static constexpr int kRows = 20;

  cSceneReplaySelect();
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
  // The list built again from the folder, the cursor on its first row.
  void Rebuild();

  bool m_bRedraw = false;
  Phase m_aPhases[3] = {&cScene::CallFadeIn,
                        static_cast<Phase>(&cSceneReplaySelect::PhaseList),
                        &cScene::CallFadeOut};
};
