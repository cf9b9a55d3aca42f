// The MIDI stream player's buffers, looping and stopping, over a recording MIDI output.
#include "foundation/midi_stream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/bgm_manager.h"
#include "foundation/serial_record.h"
#include "foundation/smf.h"
#include "support/recording_vox.h"
#include "support/report_log_fixture.h"
#include "support/smf_writer.h"

namespace {

// Records the calls; a queued buffer stays queued until the test "plays" it.
class cFakeMidiOut : public cMidiOut {
 public:
  static std::vector<std::string>* calls;
  static int openResult;  // what Open answers: 0 open, else the system's error code
  bool queued[2] = {false, false};
  uint32_t bytes[2] = {0, 0};

  int Open(cMidiStream*) override {
    Log("open");
    return openResult;
  }
  int SetTimeDivision(uint32_t d) override { return Log("division " + std::to_string(d)); }
  int Prepare(int i, uint8_t*, uint32_t n) override {
    bytes[i] = n;
    return Log("prepare " + std::to_string(i));
  }
  int Queue(int i) override {
    queued[i] = true;
    return Log("queue " + std::to_string(i));
  }
  bool IsQueued(int i) override { return queued[i]; }
  int Restart() override { return Log("restart"); }
  int Stop() override {
    queued[0] = queued[1] = false;  // the system returns every buffer
    return Log("stop");
  }
  int Pause() override { return Log("pause"); }
  int Reset() override { return Log("reset"); }
  int Unprepare(int i) override { return Log("unprepare " + std::to_string(i)); }
  int Close() override { return Log("close"); }
  void EndCallbacks() override { Log("end callbacks"); }
  std::string ErrorText(int) override { return "?"; }

 private:
  int Log(const std::string& s) {
    calls->push_back(s);
    return 0;
  }
};
std::vector<std::string>* cFakeMidiOut::calls = nullptr;
int cFakeMidiOut::openResult = 0;
cFakeMidiOut* g_last = nullptr;

std::unique_ptr<cMidiOut> MakeFake() {
  auto out = std::make_unique<cFakeMidiOut>();
  g_last = out.get();
  return out;
}

// Offset of the event word of the flagged (last) event in a filled buffer.
uint32_t FlaggedOffset(const uint8_t* data, uint32_t bytes) {
  uint32_t at = 0, flagged = 0;
  while (at < bytes) {
    uint32_t word = data[at + 8] | (data[at + 9] << 8) | (data[at + 10] << 16) |
                    (uint32_t(data[at + 11]) << 24);
    flagged = at;
    at += 12 + ((word & 0x80000000u) ? (((word & 0xFFFFFF) + 3) & ~3u) : 0);
  }
  return flagged;
}

class MidiStreamTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    cFakeMidiOut::calls = &calls_;
    cFakeMidiOut::openResult = 0;
    SetMidiOutFactory(&MakeFake);
    // 5000 note events: more than two 24000-byte buffers hold (2000 events each).
    Bytes track;
    for (int i = 0; i < 5000; ++i) track.insert(track.end(), {0x01, 0x90, 0x3C, 0x40});
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    ASSERT_TRUE(WriteFileBytes("long.mid", SmfFile(0, {track}, 6, 96)));
  }
  void TearDown() override {
    SetMidiOutFactory(nullptr);
    ReportLogTest::TearDown();
  }
  // Plays buffer i to its end: the output returns it and calls back on its flagged event.
  void PlayBuffer(cMidiStream& s, int i) {
    g_last->queued[i] = false;
    s.OnPositionCallback(i, FlaggedOffset(s.BufferData(i), g_last->bytes[i]));
  }
  std::vector<std::string> calls_;
};

}  // namespace

TEST_F(MidiStreamTest, OpensWithTheFirstBufferQueuedAndRefillsAsBuffersEnd) {
  cMidiStream s("long.mid");
  ASSERT_TRUE(s.HasImage());
  EXPECT_EQ(calls_, (std::vector<std::string>{"open", "division 96", "prepare 0", "queue 0"}));
  EXPECT_EQ(g_last->bytes[0], 24000u);
  s.Play(0);
  EXPECT_EQ(s.State(), cMidiStream::kPlaying);
  EXPECT_TRUE(g_last->queued[0] && g_last->queued[1]);  // both buffers from a stop
  PlayBuffer(s, 0);
  EXPECT_TRUE(g_last->queued[0]);  // refilled: the third part of the piece
  EXPECT_EQ(s.Position(), s.Image().size());
  PlayBuffer(s, 1);
  PlayBuffer(s, 0);  // holds the end of the piece
  EXPECT_EQ(s.State(), cMidiStream::kStopped);
  EXPECT_EQ(s.Position(), kSmfEventsOffset + 24000 / 12 * 4);  // rewound, first buffer queued
  EXPECT_TRUE(g_last->queued[0]);
  EXPECT_FALSE(g_last->queued[1]);
}

TEST_F(MidiStreamTest, LoopingRestartsAtTheEndAndPauseResumesWithoutRefill) {
  cMidiStream s("long.mid");
  s.Play(1);
  PlayBuffer(s, 0);
  PlayBuffer(s, 1);
  PlayBuffer(s, 0);
  EXPECT_EQ(s.State(), cMidiStream::kPlaying);  // restarted from the first event
  EXPECT_TRUE(g_last->queued[0] && g_last->queued[1]);

  calls_.clear();
  s.Stop(1);
  EXPECT_EQ(s.State(), cMidiStream::kPaused);
  s.Play(1);
  EXPECT_EQ(calls_, (std::vector<std::string>{"pause", "restart"}));
  s.Stop(1);
  s.Stop(0);
  s.Stop(1);  // pausing a stopped player does nothing
  EXPECT_EQ(s.State(), cMidiStream::kStopped);
}

TEST_F(MidiStreamTest, PlayStreamNeedsAMidExtensionAndAReadableFile) {
  cMidiStreamSet set(2, nullptr);
  MidiSlot slot = {};
  std::strcpy(slot.path, "long.MID");
  EXPECT_EQ(PlayStream(set, 1, slot, 1), 0);
  std::strcpy(slot.path, "missing.mid");
  EXPECT_EQ(PlayStream(set, 1, slot, 1), 0);
  ASSERT_NE(set[1], nullptr);  // the player without image stays stored
  EXPECT_FALSE(set[1]->HasImage());
  std::strcpy(slot.path, "long.mid");
  EXPECT_EQ(PlayStream(set, 1, slot, 1), 1);
  EXPECT_EQ(set[1]->State(), cMidiStream::kPlaying);
  StopAllStreams(set, 0);
  EXPECT_EQ(set[1]->State(), cMidiStream::kStopped);
  DeleteAllStreams(set);
  EXPECT_EQ(set[1], nullptr);
  EXPECT_NE(LogLines().at(0).find("Midi missing.mid Create"), std::string::npos);
}

// A machine without a MIDI driver: the output refuses to open and hands back no stream.
// Nothing may then be prepared, queued, restarted, stopped, reset or closed on it, and the
// report log keeps the one line of the failed open.
TEST_F(MidiStreamTest, AFailedOpenLeavesNothingToCallOrReport) {
  cFakeMidiOut::openResult = 6;
  {
    cMidiStream s("long.mid");
    EXPECT_TRUE(s.HasImage());
    EXPECT_EQ(calls_, (std::vector<std::string>{"open", "end callbacks"}));
    calls_.clear();
    s.Play(1);
    s.Stop(1);
    s.Play(0);
    s.Stop(0);
    s.OnPositionCallback(0, 0);
    EXPECT_EQ(s.State(), cMidiStream::kStopped);
  }
  EXPECT_TRUE(calls_.empty()) << calls_.front();
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back());
  EXPECT_EQ(lines[0], "Midi long.mid Open ?");
}

// The same through the music manager, as the game plays its pieces: a MIDI slot is taken by
// the stream player, then stopped, stopped again by an Ogg piece and released.
TEST_F(MidiStreamTest, TheManagerMakesNoOutputCallsAfterAFailedOpen) {
  cFakeMidiOut::openResult = 6;
  cBgmManager manager;
  OggSlot ogg[2] = {};
  MidiSlot midi[2] = {};
  SetMusicLibrariesForTesting(true, nullptr, &CreateRecordingVox);
  BgmSettings settings;
  settings.oggSlots = ogg;
  settings.midiSlots = midi;
  settings.slotCount = 2;
  ASSERT_EQ(manager.Init(settings), 1);
  manager.SetFile(0, "long.mid", 100);
  manager.SetFile(1, "tune.ogg", 100);
  EXPECT_EQ(manager.Play(0, 0, 1, 0, 0), 1);
  EXPECT_EQ(manager.ChannelState(0), 2);
  EXPECT_EQ(calls_, (std::vector<std::string>{"open", "end callbacks"}));
  calls_.clear();
  manager.Stop();
  EXPECT_EQ(manager.Play(0, 1, 1, 1, 0), 1);  // the Ogg piece stops the MIDI side
  manager.Stop();
  manager.Release();
  SetMusicLibrariesForTesting(false, nullptr, nullptr);
  EXPECT_TRUE(calls_.empty()) << calls_.front();
  EXPECT_EQ(LogLines().size(), 1u);
}

// A MIDI file too large to convert in the memory left is refused, as a file that cannot be
// read is: the manager reports the play as failed with the channel silent and the report log
// says why, instead of the conversion running out of memory and ending the program. With the
// memory to spare the same slot plays.
TEST_F(MidiStreamTest, AFileTooLargeForTheMemoryLeftIsRefusedAndLogged) {
  cBgmManager manager;
  OggSlot ogg[1] = {};
  MidiSlot midi[1] = {};
  SetMusicLibrariesForTesting(true, nullptr, &CreateRecordingVox);
  BgmSettings settings;
  settings.oggSlots = ogg;
  settings.midiSlots = midi;
  settings.slotCount = 1;
  ASSERT_EQ(manager.Init(settings), 1);
  manager.SetFile(0, "long.mid", 100);  // 20 000 bytes of events

  static uint64_t s_available;
  SetAvailableMemorySource([] { return s_available; });
  struct Case {
    uint64_t available;
    int played;
  };
  for (const Case& c : {Case{64 * 1024, 0}, Case{64 * 1024 * 1024, 1}}) {
    SCOPED_TRACE(c.available);
    s_available = c.available;
    calls_.clear();
    EXPECT_EQ(manager.Play(0, 0, 1, 0, 1), c.played);
    EXPECT_EQ(manager.ChannelState(0), c.played ? 2 : 0);
    EXPECT_EQ(!calls_.empty(), c.played == 1);  // a refused file never opens the output
  }
  SetAvailableMemorySource(nullptr);
  manager.Release();
  SetMusicLibrariesForTesting(false, nullptr, nullptr);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Midi long.mid Create メモリが不足しています");
}
