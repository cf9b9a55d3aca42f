// A music back end for tests: a Vox player that records its calls, and a music manager run on it.
#include "support/recording_vox.h"

// Replaces the music players with ones that only log their calls, and runs a music manager on
// them. The log is shared by all players and outlives them, so entries remain readable after a
// release.
std::vector<std::string> g_VoxCalls;

namespace {

class cRecordingVox final : public IVoxPlayer {
 public:
  int Open(const void* slot) override {
    const std::string path(static_cast<const char*>(slot));
    // Logged before the path is judged, so a refused open appears too.
    g_VoxCalls.push_back("open " + path);
    return path.find("bad") == std::string::npos;
  }
  int Play() override { return Log("play"); }
  int Stop() override { return Log("stop"); }
  int Reset() override { return 1; }
  int SetLoop(int n) override { return Log("loop " + std::to_string(n)); }
  int Reserved5() override { return 0; }
  // Adding 0.5 rounds to the nearest percent: 0.706 gives 71, not 70.
  int SetVolume(float v) override { return Log("volume " + std::to_string(int(v * 100 + 0.5f))); }
  int Reserved7() override { return 0; }
  int IsPlaying() override { return 0; }
  // Deletes itself, so a player must come from new.
  void Release() override { delete this; }

 private:
  int Log(const std::string& s) {
    g_VoxCalls.push_back(s);
    return 1;
  }
};

}  // namespace

IVoxPlayer* CreateRecordingVox() { return new cRecordingVox; }

::testing::AssertionResult cRecordingMusic::Start(cBgmManager& manager) {
  SetMusicLibrariesForTesting(true, nullptr, &CreateRecordingVox);
  // Kept before Init so that Stop also cleans up after a failed start.
  manager_ = &manager;
  BgmSettings settings;
  settings.oggSlots = &ogg;
  settings.midiSlots = &midi;
  settings.slotCount = 1;
  if (manager.Init(settings) != 1) return ::testing::AssertionFailure() << "the music manager";
  return ::testing::AssertionSuccess();
}

void cRecordingMusic::Stop() {
  // Makes a repeated Stop, or the destructor after it, harmless.
  if (!manager_) return;
  manager_->Release();
  manager_ = nullptr;
  SetMusicLibrariesForTesting(false, nullptr, nullptr);
}
