// cSceneStage, scene 6: the screen on which a stage is played. It owns the play state of one
// stage (cStagePlay), enters it (stage surfaces, stage set-up), and runs its phases once per
// frame on the game thread: fade-in, the ready banners, play (one play frame), the result
// with the CLEAR word, the game over, and the fade-out to the next scene.
//
// The play screen is drawn by DrawPlayScreen (game/draw/play_screen.h) unless a drawer is
// installed (SetPlayScreenDrawer; tests record the calls). The banners and the phase words
// are the scene's own.
#pragma once

#include <atomic>
#include <memory>

#include "foundation/containers.h"
#include "game/app/scene_base.h"
#include "game/app/stage_services.h"
#include "game/stage/stage_play.h"
#include "model/system_data.h"

class cSceneStage;

// Draws the play screen of the scene's state onto the back buffer: objects also while
// paused, frozen (display timers stand still), the timer's warning sound allowed, the hint
// line. A drawer that sees the end of player 1's death display calls
// cSceneStage::PlayerDeathShown.
using PlayScreenDrawer = void (*)(cSceneStage& scene, int objectsInPause, int frozen,
                                  int warnSound, int hintLine);
// Installs the drawer (null: the play screen drawing).
void SetPlayScreenDrawer(PlayScreenDrawer drawer);
// The play screen drawing itself, which an installed drawer may call.
void DrawStageScreen(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                     int hintLine);

class cSceneStage : public cScene {
 public:
  enum ePhase {
    kPhaseFadeIn = 0, kPhaseReady, kPhasePlay, kPhasePause, kPhaseResult, kPhaseContinue,
    kPhaseGameOver, kPhaseFadeOut, kPhaseCount
  };

  explicit cSceneStage(cStageServices& services = GameStageServices());
  ~cSceneStage() override;

  void Frame() override;
  void Enter() override;
  void FadeIn() override;
  void FadeOut() override;

  // The phases between the two fades.
  void PhaseReady();
  void PhasePlay();
  void PhasePause();
  void PhaseResult();
  void PhaseContinue();
  void PhaseGameOver();

  // A new press of SPACE where pausing is allowed (replay playback, or the System data's
  // switch): the menu-call sound, the phase and step kept to return to; true.
  bool CheckPauseKey();
  // Step 0 of the pause menu.
  void OpenPauseMenu();

  // The play screen through the installed drawer.
  void DrawPlayScreen(int objectsInPause, int frozen, int warnSound, int hintLine);
  // Player 1's death display has ended: the stage starts again while a life remains, else
  // the game is over. A replay being played back goes on with the next one instead.
  void PlayerDeathShown();
  // Stage set-up of the play state (cStagePlay::SetupStage) with the scene's own per-stage
  // state: both banner counters start again, so every attempt shows its banners, and player
  // 1's sight mask is built for its sight as set up. False, after the out-of-memory stop,
  // when the mask cannot be made.
  [[nodiscard]] bool SetupStage(int restart, int newMusic);
  // The replay that follows (StepReplayList: `manual` 0 by the playback order, 1 the pause
  // menu's `step` +1 or -1) with the background pictures of its stage loaded; a picture that
  // cannot be loaded stops the program (fatal flag, WM_CLOSE).
  void StepReplay(int manual, int step);
  // The stage is cleared: the clear sound, the result phase.
  void ClearStage();
  // Whether another life may be played (one-stage play and infinite lives always may); a
  // life is used up.
  [[nodiscard]] bool UseLife();
  // A new play of the stage: the map's variation value into its common variable, the
  // progress's lives and stage totals, the scene's counters and messages, the stage's
  // rankings, and the recordings of the stage before. A replay played back keeps the
  // progress and the recordings that its file gave.
  void ResetStageCounters();
  // RankingFile := the rankings of the progress's stage when the mode keeps rankings.
  void SelectRankTable();
  // The cleared stage's score, time, HP and SP added to the progress's totals, then the
  // extra lives the new total earns.
  void AddStageTotals();
  // One extra life per score step the total passed since `oldTotal` (when the System data
  // gives them at a clear and lives are not infinite): sound 15 and the rising mark over
  // player 1 for 30 frames while the game is held.
  void GrantScoreLives(int oldTotal);
  // One-stage play: the stage file given at start (the editor's test play or "FreeStage").
  bool OneStagePlay() const;
  // The one-stage play of "FreeStage" that goes to the title afterwards.
  bool OpeningPlay() const;
  // The scene after the result screen (0 title, 1 world map, 3 challenge, 6 stage play),
  // with the player's stock, the next stage of a course loaded, or the world's or challenge
  // stage's results kept (game/app/stage_course.cpp).
  [[nodiscard]] int DecideNextScene();

  cStagePlay& Play() { return *m_pPlay; }

  // After a clear: the result values and the place each ranked genre reaches in RankingFile
  // (none while the course goes on, rankings are off or the editor started the game).
  void FindRankPlaces();
  // Registers the result once: the name (fixed or asked for with dialog 102), sound 16, the
  // insertions, the saved file, then the ranking display on thRanking, which the game thread
  // waits for (stage_ranking.cpp).
  void RegisterRanking();

  int m_nSavedPhase = 0;
  int m_nSavedStep = 0;
  // The main window was closed while a sub-loop ran (written by the main thread).
  std::atomic<int> m_bCloseRequest{0};
  int m_nBanner = 0;
  int m_nBanner2 = 0;
  int m_nNext = 0;           // the scene that follows the fade-out
  cVector<cCmd> m_vPauseCmds;  // the pause menu's seven entries
  int m_bSpaceHeld = 0;
  int m_bRankEligible = 0;     // some genre reached a place
  int m_bRankRegistered = 0;   // this result is registered
  int m_anRankPlace[5] = {-1, -1, -1, -1, -1};
  int m_anRankValue[5] = {};

 private:
  // The replay being played back has ended (its last frame, or its player's death): the one
  // the playback order gives is set up and its ready phase starts.
  void PlayNextReplay();

  std::unique_ptr<cStagePlay> m_pPlay;
  Phase m_aPhases[kPhaseCount];
};
