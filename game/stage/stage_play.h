// cStagePlay, the play state of one stage: camera, per-faction lists, counters, sub-step
// flags and stage variables, with stage set-up (SetupStage) building it from PlayStage.
//
// The stage-play scene owns one; while it lives its camera is the one objects clamp
// against (StageCamera). What set-up asks of the rest of the program (music, the memory
// error) goes through cStageServices, so that the state also runs without a window.
// Game thread only.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "game/data/checked_access.h"
#include "game/data/effect_states.h"
#include "game/stage/chara_kinds.h"
#include "game/stage/effect_inst.h"
#include "game/stage/message.h"
#include "game/stage/picture.h"
#include "game/stage/screen_tint.h"
#include "game/stage/stage_camera.h"
#include "script/pause_rules.h"
#include "script/stage_clear.h"

constexpr int kFactionCount = 8;
constexpr int kSwitchCount = 60;
constexpr int kTimerOff = 999;

class cStagePlay;

// What stage play needs from the program around it: the application's implementation is
// GameStageServices (game/app/stage_services.h).
class cStageServices {
 public:
  virtual ~cStageServices() = default;
  // Music last requested (number), and a request for database music with its loop flag.
  virtual int LastMusic() = 0;
  virtual void RequestMusic(int number, int loop) = 0;
  // The seed of a play that is not a replay.
  virtual uint32_t NewSeed() = 0;
  // The block grid could not be allocated: the error box and the fatal stop.
  virtual void OutOfMemory() = 0;
  // The frames per second the frame step paces play at.
  virtual void SetFrameRate(int fps) = 0;
  // A system sound effect of stage play (slot of the System data's sound list).
  virtual void PlaySystemSound(int slot) = 0;
  // Story play: a game started new or continued on the title. Only there a stage clear
  // moves the world-map marker and may save.
  virtual bool StoryMode() = 0;
  // The editor's test play of one stage.
  virtual bool EditorStageTest() = 0;
  // The start of an attempt: a replay's playback takes its seed and choices from the replay,
  // a recording starts anew. The seed the attempt plays with.
  virtual uint32_t BeginReplay(cStagePlay& play, uint32_t newSeed) = 0;
  // The data version of the replay being played back (the rules of older versions follow
  // it); 0 while none is.
  virtual int ReplayVersion() = 0;
};

// The per-sub-step flags of `subSteps` sub-steps for supported speed `speed` (0: every
// sub-step; 1..5: that many spread evenly, the last sub-step added when too few were set).
cVector<int8_t> MakeSubStepFlags(int subSteps, int speed);

class cStagePlay {
 public:
  explicit cStagePlay(cStageServices& services);
  ~cStagePlay();
  cStagePlay(const cStagePlay&) = delete;
  cStagePlay& operator=(const cStagePlay&) = delete;

  // Builds the play state from PlayStage: empties the lists, restores the stage from
  // LoadedStage when `restart` is set, seeds the random generator, requests the music
  // (always with `newMusic`, unless the stage keeps the same music), sets the camera, builds
  // BlockTable, sets up the player, spawns the computer characters with their carried
  // items and the free items, builds the faction lists and resets the counters.
  void SetupStage(int restart, int newMusic);

  // Cell index of stage-space cell (column, row) in BlockTable.
  int CellIndex(int column, int row) const { return column + (row << m_Cam.x.m_nRowShift); }
  // The interval counter the timer and its warning share. Mode 0 resets it (gives 0); mode 2
  // gives 1 while it is 0; any other mode counts a frame and gives 1 when it reaches
  // `period`, starting again from 0.
  int IntervalTimer(int mode, int period);

  cStageServices& m_Services;
  cStageCamera m_Cam;
  cGameVector<cVector<cChara*>> m_vFactionCharas;  // kFactionCount lists
  int m_nCharaCounter = 0;
  int m_nItemCounter = 0;
  int m_nShotCounter = 0;
  uint32_t m_nSeed = 0;
  cVector<int32_t> m_vStageVars;
  int m_nVanish[3] = {};            // characters, block characters, items
  cVector<int8_t> m_vSubStepFlags;
  cVector<int8_t> m_vSwitches;
  // Cells the toggling block summon handled since its command emptied the list, which each
  // summon command does first.
  cVector<int32_t> m_vSummonedCells;
  int m_nPlayFrame = 0;
  int m_nEndRequest = 0;
  cStageClearRequest m_ClearRequest;  // what a stage clear asks of the scene
  int m_nTimer = 0;
  int m_bTimerStopped = 0;
  int m_nPlayedFrames = 0;
  int m_nPlayTime = 0;
  int m_nSubStep = 0;
  int m_bShowStatus = 0;
  // The character whose frame update runs, or null (cleared on every return of it).
  cChara* m_lpCurrentChara = nullptr;
  int m_bHpChangedByCommand = 0;
  int m_bHeldSuppress = 0;  // buttons stay cleared until all are released
  int m_nSecondCounter = 0;  // the interval counter: frames towards the next second
  cScrEffect m_ScrEffect;         // the screen effect in force (none without a record)
  cScreenTint m_ScreenTint;       // the screen colour the screen-colour command asks for
  cEffectInstList m_lstEffect;    // running effect animations, oldest first
  cPictureList m_lstPicture;      // pictures shown, oldest first
  cTextPictureList m_lstMessage;  // messages and rising texts, oldest first
  cModalWait m_Modal;             // what the modal sub-loop shows and waits for
  int m_bShutDown = 0;            // closing: the message, effect and picture commands do nothing
  int m_bInCombat = 0;            // the combat passes run: vanished shots are only marked ended
  int m_bShowRanges = 0;          // distance ranges shown in test-play mode are drawn
  // The choices made in the play's choice windows, in order; in replay playback they are read
  // back from m_nChoiceRead instead of being recorded.
  cVector<int32_t> m_vChoiceLog;
  int m_nChoiceRead = 0;
  int m_bReplayPlayback = 0;
  int m_nReplayAutoProgress = 21;  // "Replay_AutomaticMessageProgress" (21: off)
};

// The live play state, or null.
extern cStagePlay* LiveStagePlay;
// The data version of the replay the live play state plays back (its services'
// ReplayVersion); 0 without a live play state.
int LiveReplayVersion();
// The live play state's current character (nothing without a live play state).
void SetCurrentChara(cChara* chara);
