// Music through the real libraries under Windows: our Vox.dll over wave output, and the
// stream player over the system's MIDI output (absent on the test machines).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/bgm_manager.h"
#include "foundation/midi_stream.h"
#include "foundation/msgbox_layer.h"
#include "support/report_log_fixture.h"
#include "support/smf_writer.h"
#include "support/win32/test_deadline.h"

TEST(VoxLibrary, PlaysTheToneOnceToItsEnd) {
  const cTestDeadline deadline;
  void* module = nullptr;
  CreateVoxFn create = LoadVoxLibrary(&module);
  ASSERT_NE(create, nullptr) << "Vox.dll sits beside the test program";
  IVoxPlayer* player = create();
  ASSERT_NE(player, nullptr);
  OggSlot slot = {};
  std::strcpy(slot.path, "tone.ogg");  // 0.5 s at 22050 Hz
  player->Reset();
  ASSERT_NE(player->Open(&slot), 0);
  player->SetLoop(0);
  DWORD start = GetTickCount();
  ASSERT_NE(player->Play(), 0);
  EXPECT_NE(player->IsPlaying(), 0);
  EXPECT_TRUE(WaitUntil(deadline, "the tone to end", [player] { return !player->IsPlaying(); }));
  DWORD elapsed = GetTickCount() - start;
  std::printf("tone of 500 ms played in %lu ms\n", static_cast<unsigned long>(elapsed));
  std::strcpy(slot.path, "missing.ogg");
  EXPECT_EQ(player->Open(&slot), 0);
  player->Release();
  FreeVoxLibrary(module);
}

TEST(VoxLibrary, TheManagerStartsWithoutAnErrorWhenVoxIsPresent) {
  MessageBoxTestMode();
  OggSlot ogg[1] = {};
  MidiSlot midi[1] = {};
  BgmSettings settings;
  settings.oggSlots = ogg;
  settings.midiSlots = midi;
  settings.slotCount = 1;
  cBgmManager manager;
  EXPECT_EQ(manager.Init(settings), 1);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  manager.SetFile(0, "tone.ogg", 80);
  EXPECT_EQ(manager.Play(0, 0, 1, 0, 1), 1);
  EXPECT_EQ(manager.ChannelState(0), 1);
  manager.Stop();
  manager.Release();
}

class SystemMidiTest : public ReportLogTest {};

TEST_F(SystemMidiTest, AMachineWithoutMidiOutputFailsCleanlyAndLogsIt) {
  ASSERT_TRUE(WriteFileBytes("sys.mid", SmfFile(0, {{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C,
                                                     0x00, 0x00, 0xFF, 0x2F, 0x00}})));
  bool hasDevice = midiOutGetNumDevs() > 0;
  {
    cMidiStream stream("sys.mid");
    ASSERT_TRUE(stream.HasImage());
    stream.Play(1);
    stream.Stop(1);
    stream.Stop(0);
  }
  if (!hasDevice) {
    // The failed open is reported once; nothing is then done with the stream it did not
    // give (each such call would add a line of its own).
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back());
    EXPECT_EQ(lines[0].rfind("Midi sys.mid Open ", 0), 0u) << lines[0];
  }
}
