// Previews of wave and MIDI files through MCI, on whatever devices the machine has.
#include "foundation/win32/mci_preview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put(std::vector<unsigned char>& b, uint32_t v, int bytes, bool big_endian = false) {
  for (int i = 0; i < bytes; ++i) {
    int shift = big_endian ? 8 * (bytes - 1 - i) : 8 * i;
    b.push_back(static_cast<unsigned char>(v >> shift));
  }
}

void WriteFile(const char* path, const std::vector<unsigned char>& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A tenth of a second of an 8-bit mono square wave at 8000 Hz.
void WriteWave(const char* path) {
  const uint32_t samples = 800;
  std::vector<unsigned char> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put(b, 36 + samples, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(b, 16, 4);
  Put(b, 1, 2);     // PCM
  Put(b, 1, 2);     // mono
  Put(b, 8000, 4);  // samples per second
  Put(b, 8000, 4);  // bytes per second
  Put(b, 1, 2);     // block align
  Put(b, 8, 2);     // bits per sample
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put(b, samples, 4);
  for (uint32_t i = 0; i < samples; ++i) b.push_back((i / 20) % 2 ? 0xC0 : 0x40);
  WriteFile(path, b);
}

// A format-0 standard MIDI file with one short note.
void WriteMidi(const char* path) {
  std::vector<unsigned char> b = {'M', 'T', 'h', 'd'};
  Put(b, 6, 4, true);
  Put(b, 0, 2, true);
  Put(b, 1, 2, true);
  Put(b, 96, 2, true);
  const unsigned char track[] = {0x00, 0x90, 60, 100, 0x30, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
  b.insert(b.end(), {'M', 'T', 'r', 'k'});
  Put(b, sizeof track, 4, true);
  b.insert(b.end(), track, track + sizeof track);
  WriteFile(path, b);
}

class MciPreviewTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteWave("tone.wav");
    WriteWave("TONE2.WAV");
    WriteMidi("song.MID");
    WriteMidi("song.mid");
    mci.Init();
  }
  void TearDown() override { mci.Destroy(); }
  cMci mci;
};

bool HasWaveOut() { return waveOutGetNumDevs() > 0; }

}  // namespace

TEST_F(MciPreviewTest, OpenMakesOneEntryPerElementAndZeroesTheFailedOnes) {
  const char* const elements[] = {"tone.wav", "missing.wav", nullptr};
  ASSERT_TRUE(mci.Open("waveaudio", elements));
  ASSERT_EQ(mci.Count(), 2);
  EXPECT_EQ(mci.DeviceId(1), 0u);  // no such file
  if (HasWaveOut()) {
    EXPECT_NE(mci.DeviceId(0), 0u);
  }
  EXPECT_EQ(mci.DeviceId(2), 0u);   // beyond the entries
  EXPECT_EQ(mci.Playing(), -1);
  // Opening again closes the former entries first.
  const char* const one[] = {"tone.wav", nullptr};
  ASSERT_TRUE(mci.Open("waveaudio", one));
  EXPECT_EQ(mci.Count(), 1);
}

TEST_F(MciPreviewTest, WaveFilePlaysOnItsEntryAndStops) {
  if (!HasWaveOut()) GTEST_SKIP() << "no wave output device";
  const char* const elements[] = {"tone.wav", nullptr};
  ASSERT_TRUE(mci.Open("waveaudio", elements));
  char path[MAX_PATH] = "TONE2.WAV";
  EXPECT_EQ(MciPlayFile(nullptr, mci, 0, path, 0), 1);
  EXPECT_STREQ(path, "TONE2.WAV");  // only MIDI paths are rewritten
  EXPECT_EQ(mci.Playing(), 0);
  EXPECT_NE(mci.DeviceId(0), 0u);
  mci.Stop(false);
  EXPECT_EQ(mci.Playing(), -1);
  // Pause, then resume from where it stood.
  EXPECT_TRUE(mci.Play(nullptr, 0, false, false, 0));
  mci.Stop(true);
  EXPECT_EQ(mci.Playing(), -1);
  EXPECT_TRUE(mci.Play(nullptr, 0, false, true, 0));
  EXPECT_EQ(mci.Playing(), 0);
}

TEST_F(MciPreviewTest, MidiFileClosesEveryWaveEntryAndFailsCleanlyWithoutADevice) {
  const char* const elements[] = {"tone.wav", "tone.wav", nullptr};
  ASSERT_TRUE(mci.Open("waveaudio", elements));
  char path[MAX_PATH] = "song.MID";
  int result = MciPlayFile(nullptr, mci, 0, path, 0);
  EXPECT_STREQ(path, "song.mid");  // the sequencer is given the lower-case extension
  // The system allows one open sequencer: every wave entry was closed for it.
  EXPECT_EQ(mci.DeviceId(1), 0u);
  // Without a MIDI output the system may refuse the sequencer at open or at play (Wine's
  // accepts both and plays to nothing); a refused preview plays nothing.
  if (result == 0) {
    EXPECT_EQ(mci.Playing(), -1);
  } else {
    EXPECT_NE(mci.DeviceId(0), 0u);
    EXPECT_EQ(mci.Playing(), 0);
  }
  // A wave file on entry 0 opens "waveaudio" again.
  char wave[MAX_PATH] = "tone.wav";
  if (HasWaveOut()) {
    EXPECT_EQ(MciPlayFile(nullptr, mci, 0, wave, 0), 1);
    EXPECT_NE(mci.DeviceId(0), 0u);
  }
}

TEST_F(MciPreviewTest, OtherExtensionsAreRefusedWithoutTouchingTheDevices) {
  const char* const elements[] = {"tone.wav", nullptr};
  ASSERT_TRUE(mci.Open("waveaudio", elements));
  const MCIDEVICEID before = mci.DeviceId(0);
  for (const char* name : {"music.mp3", "noext", "a.Wav", "b.Mid"}) {
    char path[MAX_PATH];
    std::strcpy(path, name);
    EXPECT_EQ(MciPlayFile(nullptr, mci, 0, path, 0), 0) << name;
    EXPECT_STREQ(path, name);
    EXPECT_EQ(mci.DeviceId(0), before) << name;
    EXPECT_EQ(mci.Playing(), -1);
  }
  // An entry the array does not have is refused as well.
  char path[MAX_PATH] = "tone.wav";
  EXPECT_EQ(MciPlayFile(nullptr, mci, 5, path, 0), 0);
  EXPECT_EQ(mci.DeviceId(0), before);
}

TEST_F(MciPreviewTest, StopWithNothingPlayingDoesNothing) {
  const char* const elements[] = {"tone.wav", nullptr};
  ASSERT_TRUE(mci.Open("waveaudio", elements));
  const MCIDEVICEID before = mci.DeviceId(0);
  mci.Stop(false);
  mci.Stop(true);
  EXPECT_EQ(mci.Playing(), -1);
  EXPECT_EQ(mci.DeviceId(0), before);
}

TEST_F(MciPreviewTest, BeforeInitAndAfterDestroyEverythingReportsSuccessAndDoesNothing) {
  mci.Destroy();
  EXPECT_FALSE(mci.IsEnabled());
  const char* const elements[] = {"tone.wav", nullptr};
  EXPECT_TRUE(mci.Open("waveaudio", elements));
  EXPECT_EQ(mci.Count(), 0);
  EXPECT_TRUE(mci.ChangeSound(0, "waveaudio", "tone.wav"));
  EXPECT_EQ(mci.Count(), 0);
  mci.Init();
  EXPECT_TRUE(mci.IsEnabled());
  EXPECT_TRUE(mci.Open("waveaudio", elements));
  EXPECT_EQ(mci.Count(), 1);
  mci.Close();
  EXPECT_EQ(mci.Count(), 0);
}
