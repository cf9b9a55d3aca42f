// Scene 0, the title: the title picture and menu, new game with the optional save-slot list,
// continue, and the ways into the other menu scenes; with the start of a new story game.
#pragma once

#include "game/app/menu_scene.h"

// The title commands by their number in the System data's title menu.
enum : int {
  kTitleNewGame = 0,
  kTitleContinue = 1,
  kTitleChallenge = 2,
  kTitleFree = 3,
  kTitleReplay = 4,
  kTitleOption = 5,
  kTitleQuit = 6,
  kTitleCommandCount = 7,
};

class cSceneTitle : public cMenuScene {
 public:
  enum : int { kPhaseMenu = 1, kPhaseNewGame = 2, kPhaseContinue = 3, kPhaseFadeOut = 4 };

  cSceneTitle();
  void Frame() override;
  void Enter() override;

  // The command numbers of the shown entries, in menu order.
  int ShownCount() const { return m_nShown; }
  int ShownCommand(int row) const { return m_anShown[row]; }
  int m_nSlotScroll = 0;
  int m_nSlotPage = 0;

 protected:
  void DrawPicture() override;
  void RedrawSurfaces() override { DrawMenuSurface(); }

 private:
  void PhaseMenu();
  void PhaseNewGame() { PhaseSlots(false); }
  void PhaseContinue() { PhaseSlots(true); }
  void PhaseSlots(bool continuing);
  void Decide(int command);
  // Makes the menu's work surface (Enter only: a failure throws the fatal stop's text) and
  // draws the menu into it.
  void BuildMenuSurface();
  void DrawMenuSurface();
  void DrawSlotScreen();

  int m_nShown = 0;
  int m_anShown[kTitleCommandCount] = {};
  int m_nMenuX = 192;
  int m_nMenuW = 0, m_nMenuH = 0;
  Phase m_aPhases[5] = {&cScene::CallFadeIn, static_cast<Phase>(&cSceneTitle::PhaseMenu),
                        static_cast<Phase>(&cSceneTitle::PhaseNewGame),
                        static_cast<Phase>(&cSceneTitle::PhaseContinue), &cScene::CallFadeOut};
};

// Set by a start straight into one stage that returns to the title afterwards: the first
// visit of the title starts on row 0 and clears it together with the single-stage flag.
extern int g_bTitleResetCursor;

// A new story game in Progress: reset, the world map's start position, round 0 and the story
// lives (999999 for both counts when the story's lives are unlimited, else the mode's life
// count and one less remaining).
void StartNewGame();
// The play kind and its ranking word (the System data's ranking setting of that mode).
void SetPlayKind(int kind);
// Asks the main thread for the stage-file dialog and waits for it; 1 when a stage was
// loaded through it.
int RequestStageFileDialog();
