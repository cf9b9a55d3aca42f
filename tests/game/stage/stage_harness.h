// Headless stage play for tests and benchmarks: the play state with services that request
// no music and open no box, a manual clock, stages built by code, scripted input frame by
// frame, and a hash of the play state after each frame.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/clock.h"
#include "foundation/containers.h"
#include "game/app/stage_services.h"
#include "game/data/records/progress.h"
#include "game/stage/stage_play.h"
#include "model/stage.h"

// Services that record what set-up asked for. The questions about the game's state (game
// mode, play kind, the editor's test play, the replay) are answered by the game's own
// services, so tests set that state as the program does.
class cNullStageServices : public cStageServices {
 public:
  int LastMusic() override { return m_nLastMusic; }
  void RequestMusic(int number, int loop) override;
  uint32_t NewSeed() override { return NowMs(); }
  void OutOfMemory() override { ++m_nOutOfMemory; }
  void SetFrameRate(int fps) override { m_nFrameRate = fps; }
  void PlaySystemSound(int slot) override { m_vSounds.push_back(slot); }
  bool StoryMode() override { return GameStageServices().StoryMode(); }
  bool EditorStageTest() override { return GameStageServices().EditorStageTest(); }
  uint32_t BeginReplay(cStagePlay& play, uint32_t newSeed) override {
    return GameStageServices().BeginReplay(play, newSeed);
  }
  int ReplayVersion() override { return GameStageServices().ReplayVersion(); }

  int m_nLastMusic = 0;
  int m_nFrameRate = 0;
  cVector<int> m_vMusicRequests;  // numbers, in request order
  int m_nOutOfMemory = 0;
  cVector<int> m_vSounds;  // sound-effect slots, in play order
};

// The scripted input of one frame: direction bits and button bits.
struct cStageInput {
  int dir = 0;
  int buttons = 0;
};

// ---- stages built by code ---------------------------------------------------------------
// A stage of w x h blocks with its defaults, one player at (0, 0), no other placements.
cEdStage MakeTestStage(int w, int h);
// A placed player or computer character (graphic 1, faces left, carries nothing; faction
// 0 for the player, 1 for a computer character).
cEdChara MakePlacedChara(int column, int row, int oper);
// A placed block of `type` (graphic 1, lets no faction through).
cEdBlock MakePlacedBlock(int column, int row, int type);
cEdItem MakePlacedItem(int column, int row);

class cStageHarness {
 public:
  // The step a frame runs on the play state with that frame's input.
  using FrameStep = std::function<void(cStagePlay&, const cStageInput&)>;

  // The stages, the progress and the play state's lists as the harness found them come
  // back at its end, so that tests after it see the program's start state.
  cStageHarness();
  ~cStageHarness();

  // Makes `stage` the loaded and the played stage and sets it up.
  void Load(const cEdStage& stage, int newMusic = 1);
  // Sets the stage up again from the loaded one (a retry).
  void Restart(int newMusic = 1) { m_Play.SetupStage(1, newMusic); }
  // Runs one frame per input: the clock advances by one frame of the stage's rate, `step`
  // runs, the state is hashed. The hashes in frame order.
  cVector<uint64_t> Run(const cVector<cStageInput>& script, const FrameStep& step);
  // A hash of the play state: camera, counters, timer, every player, character and item,
  // and the block grid.
  uint64_t StateHash() const;

  cManualClock m_Clock;
  cNullStageServices m_Services;
  cStagePlay m_Play;

 private:
  cEdStage m_SavedPlay;
  cEdStage m_SavedLoaded;
  cEdChara m_SavedPlayer;
  cProgress m_SavedProgress;
};

// The play frame as stage play runs it: the frame's input goes into player 1's input record
// (filtered by the player's locks, then its history and key logs) when there is one, then
// `RunPlayFrame` runs. Its result is dropped; tests that need it run the frame themselves.
void PlayFrameStep(cStagePlay& play, const cStageInput& input);

// A motion step for runs that need objects to move: the camera's automatic scroll, then
// for every sub-step of the frame gravity and the move by speed of every object, the
// player's speed taken from the input's direction bits (1 left, 2 right).
void MotionStep(cStagePlay& play, const cStageInput& input);
