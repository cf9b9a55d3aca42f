// Scene 1, the story's world map: the marker walking over the map's cells, the stages of its
// world entries asked for or started on arrival, the lives, world name and best score, the
// ranking panel with its genre keys, the way to the map menu, and the automatic save after a
// stage.
#pragma once

#include "foundation/menu_cursor.h"
#include "game/app/menu_scene.h"

class cEdWorldEventEntry;

class cSceneWorldMap : public cMenuScene {
 public:
  enum : int { kPhaseMap = 1, kPhaseQuestion = 2, kPhaseFadeOut = 3, kPhaseCount = 4 };

  cSceneWorldMap();
  void Frame() override;
  void Enter() override;
  // Draws the map (details unless the game came back from a stage's menu), one fade step;
  // when the fade ends: the way back from a stage, or the start of an uncleared, impassable
  // stage the marker stands on.
  void FadeIn() override;
  void FadeOut() override;

  // The marker's cell (the menu cursor's first level) and facing.
  int MarkerCol() const;
  int MarkerRow() const;
  int m_nFacing = 0;
  // The active entry of the event at the marker, or null.
  const cEdWorldEventEntry* m_pEntry = nullptr;
  // The best score of the selected stage.
  int m_nBestScore = 0;
  // The map was drawn into the work surface for this view origin.
  int m_nViewCol = 0, m_nViewRow = 0;

 protected:
  void DrawPicture() override { DrawFrame(true); }

 private:
  void PhaseMap();
  void PhaseQuestion();

  // The marker's cell, as the menu cursor's first level keeps it.
  MenuCursorLevel& Marker();
  void SetMarker(int col, int row);
  // The event and its active entry at the marker; the view origin follows the marker and
  // the map is drawn again when the origin changed.
  void FindEntry();
  void FollowMarker();
  // The stage of the active world entry becomes the progress's stage, with its best score.
  void SelectEntry();
  // Loads the entry's stage file; on failure the error box and false.
  [[nodiscard]] bool LoadEntryStage();
  // The loaded stage becomes the game's: game clear, stage file, world and stage numbers,
  // the lives it starts with; the scene fades out towards stage play.
  void StartStage();
  // The frame: the map, the marker, the lives, and with details the world name and score.
  void DrawFrame(bool details);
  void DrawMap();
  void DrawQuestion();
  // The stage's ranking table of the genre shown into the panel surface.
  void DrawPanel();
  // Button 2 switches the ranking panel, button 3 steps its genre.
  void RankingKeys(uint16_t buttons);
  bool IsWorld() const;

  MenuCursorLevel m_Before = {};  // the marker before its last step
  int m_nSelCol = -1, m_nSelRow = -1;  // the cell selected last
  int m_nFrames = 0;                   // the marker's animation counter
  bool m_bLoadFailed = false;          // the question's stage file could not be read
  // The question does not open by itself on the cell it was closed on (or whose start on
  // arrival failed) until the marker has left it.
  bool m_bHoldQuestion = false;
  Phase m_aPhases[kPhaseCount] = {&cScene::CallFadeIn,
                                  static_cast<Phase>(&cSceneWorldMap::PhaseMap),
                                  static_cast<Phase>(&cSceneWorldMap::PhaseQuestion),
                                  &cScene::CallFadeOut};
};
