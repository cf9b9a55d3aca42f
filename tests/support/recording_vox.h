// A music back end for tests: a Vox player that records its calls, and a music manager run on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/bgm_manager.h"
#include "foundation/vox_api.h"

// The calls of every recording player, oldest first: "open PATH", "play", "stop", "loop N" and
// "volume N" (in percent). Tests clear it.
extern std::vector<std::string> g_VoxCalls;

// A new recording player, for SetMusicLibrariesForTesting; it refuses to open a file whose
// path contains "bad". The caller releases it with Release.
IVoxPlayer* CreateRecordingVox();

// A music manager started on one slot whose players record their calls; Stop (or the end of
// the object) releases the manager and the test libraries.
class cRecordingMusic {
 public:
  cRecordingMusic() = default;
  ~cRecordingMusic() { Stop(); }
  cRecordingMusic(const cRecordingMusic&) = delete;
  cRecordingMusic& operator=(const cRecordingMusic&) = delete;

  ::testing::AssertionResult Start(cBgmManager& manager);
  void Stop();

  OggSlot ogg = {};
  MidiSlot midi = {};

 private:
  cBgmManager* manager_ = nullptr;
};
