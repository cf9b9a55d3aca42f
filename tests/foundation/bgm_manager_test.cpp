// Slot and channel rules of the music manager, with recording stand-ins for both libraries.
#include "foundation/bgm_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "support/smf_writer.h"

namespace {

std::vector<std::string> g_calls;

// A Vox player that opens only files whose name begins with "good".
class cFakeVox final : public IVoxPlayer {
 public:
  int Open(const void* slot) override {
    // The slot is read as text from its first byte, so the path has to stay at the start of the
    // slot structure.
    std::string path(static_cast<const char*>(slot));
    g_calls.push_back("open " + path);
    // A search limited to position 0 is a prefix test; nonzero means opened.
    return path.rfind("good", 0) == 0;
  }
  int Play() override { return Log("play"); }
  int Stop() override { return Log("stop"); }
  int Reset() override { return Log("reset"); }
  int SetLoop(int n) override { return Log("loop " + std::to_string(n)); }
  int Reserved5() override { return 0; }
  // Adding 0.5 rounds to the nearest percent, so a float just under a whole number is not cut down
  // to the one below.
  int SetVolume(float v) override { return Log("volume " + std::to_string(int(v * 100 + 0.5f))); }
  int Reserved7() override { return 0; }
  int IsPlaying() override { return 0; }
  // The player destroys itself, matching the new in CreateFakeVox; the pointer must not be used
  // after this call.
  void Release() override {
    g_calls.push_back("release");
    delete this;
  }

 private:
  int Log(const std::string& s) {
    g_calls.push_back(s);
    return 1;
  }
};

IVoxPlayer* CreateFakeVox() { return new cFakeVox; }

class cFakeGgs : public cGgsBinding {
 public:
  // 0 means the device opened and other values refuse it, the reverse of the Vox player, where 1
  // is success.
  int openResult = 0;
  int OpenDevice(int id) override {
    g_calls.push_back("ggs open " + std::to_string(id));
    return openResult;
  }
  void CloseDevice() override { g_calls.push_back("ggs close"); }
  int AddListFromFile(const char* path, int, int id) override {
    g_calls.push_back(std::string("ggs add ") + path + " " + std::to_string(id));
    return 0;
  }
  void SetMasterVolume(int v) override { g_calls.push_back("ggs volume " + std::to_string(v)); }
  int Play(int option, int) override {
    g_calls.push_back("ggs play " + std::to_string(option));
    return 0;
  }
  void Stop() override { g_calls.push_back("ggs stop"); }
  void Pause() override { g_calls.push_back("ggs pause"); }
};

// Matches the whole text but ignores position and repeats, so it also serves to show that a call
// was not made.
bool Called(const std::string& call) {
  for (const std::string& c : g_calls)
    if (c == call) return true;
  return false;
}

class BgmManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_bFatal = 0;
    // Message boxes are recorded from here on, which is what lets a test read back the error Init
    // raises.
    MessageBoxTestMode();
    std::memset(ogg_, 0, sizeof ogg_);
    std::memset(midi_, 0, sizeof midi_);
    settings_.channels = 1;
    settings_.oggSlots = ogg_;
    settings_.midiSlots = midi_;
    // Must match the length of ogg_ and midi_, as the manager gets them as bare pointers.
    settings_.slotCount = 3;
  }
  void TearDown() override {
    // The manager lets go of its players before the libraries they came from are taken away.
    manager_.Release();
    SetMusicLibrariesForTesting(false, nullptr, nullptr);
  }
  void Start(cGgsBinding* ggs) {
    SetMusicLibrariesForTesting(true, ggs, &CreateFakeVox);
    ASSERT_EQ(manager_.Init(settings_), 1);
    // Drops whatever Init recorded, so a test sees just the calls it causes itself.
    g_calls.clear();
  }

  OggSlot ogg_[3];
  MidiSlot midi_[3];
  BgmSettings settings_;
  // Declared last and therefore destroyed first, while the slot arrays still exist.
  cBgmManager manager_;
};

}  // namespace

TEST_F(BgmManagerTest, SetFileChoosesTheSlotByExtension) {
  Start(nullptr);
  struct Case { const char* path; int result; int kind; const char* ogg; const char* midi; };
  const Case cases[] = {
      {"bgm\\a.OGG", 1, 1, "bgm\\a.OGG", ""},
      {"bgm\\b.MID", 1, 2, "", "bgm\\b.mid"},  // stored with the extension rewritten
      {"bgm\\c.wav", 0, 0, "bgm\\c.wav", "bgm\\c.wav"},
      {"bgm\\noext", 0, 0, "", ""},
  };
  // The manager is not restarted between cases, so SetFile has to rewrite the slot kind each time:
  // .wav must turn the 2 left by .MID back into 0. An unknown extension returns 0 yet stores the
  // path in both arrays, which lets Play try both players.
  for (const Case& c : cases) {
    std::memset(ogg_, 0, sizeof ogg_);
    std::memset(midi_, 0, sizeof midi_);
    EXPECT_EQ(manager_.SetFile(1, c.path, 70), c.result) << c.path;
    EXPECT_EQ(manager_.SlotKind(1), c.kind) << c.path;
    EXPECT_STREQ(ogg_[1].path, c.ogg) << c.path;
    EXPECT_STREQ(midi_[1].path, c.midi) << c.path;
  }
  std::string tooLong(300, 'a');
  tooLong += ".ogg";
  // A path that does not fit is refused whole, not stored cut short.
  EXPECT_EQ(manager_.SetFile(1, tooLong.c_str(), 70), 0);
  EXPECT_STREQ(ogg_[1].path, "");
  EXPECT_EQ(manager_.SlotKind(1), 0);
}

TEST_F(BgmManagerTest, OggPlaysThroughVoxAndTheSameSlotIsNotRestarted) {
  Start(nullptr);
  manager_.SetFile(0, "good.ogg", 50);
  EXPECT_EQ(manager_.Play(0, 0, 1, 0, 0), 1);
  // The order counts: the player is reset before opening, and volume and loop count are set before
  // playback starts. Looping is passed as the largest int, playing once as 0.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"reset", "open good.ogg", "volume 50",
                                               "loop 2147483647", "play"}));
  EXPECT_EQ(manager_.ChannelState(0), 1);
  g_calls.clear();
  EXPECT_EQ(manager_.Play(0, 0, 1, 0, 0), 1);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(manager_.Play(0, 0, 0, 0, 1), 1);  // forced: starts again, once, full volume kept
  EXPECT_TRUE(Called("loop 0"));
}

TEST_F(BgmManagerTest, AFileNeitherPlayerTakesLeavesTheChannelSilent) {
  Start(nullptr);
  manager_.SetFile(2, "bad.wav", 100);
  EXPECT_EQ(manager_.Play(0, 2, 1, 0, 0), 0);
  EXPECT_TRUE(Called("open bad.wav"));  // tried as Ogg, then as MIDI (not a .mid: refused)
  EXPECT_EQ(manager_.ChannelState(0), 0);
  EXPECT_EQ(manager_.CurrentSlot(), -1);
}

TEST_F(BgmManagerTest, MidiGoesToTheLibraryWhenItsDeviceOpens) {
  cFakeGgs ggs;
  SetMusicLibrariesForTesting(true, &ggs, &CreateFakeVox);
  // Has to be set before Init, which opens the device; Start is not used because it would clear
  // that recorded call.
  settings_.midiDevice = 1;
  ASSERT_EQ(manager_.Init(settings_), 1);
  EXPECT_TRUE(Called("ggs open -1100"));
  EXPECT_TRUE(manager_.UsesGgs());
  manager_.SetFile(0, "song.mid", 50);
  g_calls.clear();
  EXPECT_EQ(manager_.Play(0, 0, 1, 0, 0), 1);
  // 50 x 1.27 = 63, less 127: -64.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ggs pause", "ggs add song.mid 0",
                                               "ggs volume -64", "ggs play 1"}));
  EXPECT_EQ(manager_.ChannelState(0), 2);
  manager_.SetFile(1, "good.ogg", 100);
  g_calls.clear();
  EXPECT_EQ(manager_.Play(0, 1, 1, 1, 0), 1);
  EXPECT_FALSE(Called("volume 100"));  // full volume is not set
  EXPECT_TRUE(Called("ggs stop"));     // a known Ogg slot stops MIDI with mode 0
  // ggs is a local and is gone by the time TearDown runs, so the manager has to close the device
  // here; TearDown then releases a second time.
  manager_.Release();
  EXPECT_TRUE(Called("ggs close"));
}

TEST_F(BgmManagerTest, WithoutTheLibraryMidiFallsBackToTheStreamPlayer) {
  cFakeGgs ggs;
  ggs.openResult = 3;  // the device is refused: the library is not used
  SetMusicLibrariesForTesting(true, &ggs, &CreateFakeVox);
  ASSERT_EQ(manager_.Init(settings_), 1);
  EXPECT_FALSE(manager_.UsesGgs());
  ASSERT_TRUE(
      WriteFileBytes("stream.mid", SmfFile(0, {{0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}})));
  manager_.SetFile(0, "stream.mid", 100);
  // The stream player opens the system's MIDI output; where there is none it fails cleanly
  // and logs it, but the piece is still taken by the stream player.
  EXPECT_EQ(manager_.Play(0, 0, 1, 0, 0), 1);
  // State 2 means MIDI through either route, so the next check is what shows that the library was
  // bypassed.
  EXPECT_EQ(manager_.ChannelState(0), 2);
  EXPECT_FALSE(Called("ggs add stream.mid 0"));
}

TEST_F(BgmManagerTest, MissingVoxShowsTheErrorAndLeavesTheManagerInert) {
  SetMusicLibrariesForTesting(true, nullptr, nullptr);
  EXPECT_EQ(manager_.Init(settings_), 0);
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "oggの初期化に失敗！");
  // An inert manager still answers 1, so only the result of Init tells a caller that there is no
  // music.
  EXPECT_EQ(manager_.SetFile(0, "good.ogg", 100), 1);  // inert: success, nothing done
  EXPECT_EQ(manager_.Play(0, 0, 1, 0, 1), 1);
  EXPECT_EQ(g_bFatal, 0);
}
