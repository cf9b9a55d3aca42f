// The whole game player run in-process on a copy of the shipped project whose scene music is
// a standard MIDI file: the title's music request reaches the program's own MIDI player, which
// opens the output, hands it the converted file and queues it; the end of the program stops
// and closes it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/midi_stream.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/data/game_globals.h"
#include "model/database.h"
#include "model/system_data.h"
#include "support/win32/test_deadline.h"

namespace {

std::mutex g_Lock;
std::vector<std::string> g_Calls;

// The MIDI output as the player drives it, recorded; buffers stay queued until stopped.
class cRecordingMidiOut : public cMidiOut {
 public:
  int Open(cMidiStream*) override { return Log("open"); }
  int SetTimeDivision(uint32_t d) override { return Log("division " + std::to_string(d)); }
  int Prepare(int i, uint8_t*, uint32_t n) override {
    return Log("prepare " + std::to_string(i) + (n > 0 ? "" : " empty"));
  }
  int Queue(int i) override {
    m_bQueued[i] = true;
    return Log("queue " + std::to_string(i));
  }
  bool IsQueued(int i) override { return m_bQueued[i]; }
  int Restart() override { return Log("restart"); }
  int Stop() override {
    m_bQueued[0] = m_bQueued[1] = false;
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
    std::lock_guard<std::mutex> lock(g_Lock);
    g_Calls.push_back(s);
    return 0;
  }
  bool m_bQueued[2] = {false, false};
};

std::unique_ptr<cMidiOut> MakeRecording() { return std::make_unique<cRecordingMidiOut>(); }

size_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

cTestDeadline g_Deadline;

// Every 100 ms on the main thread: closes once the output has been started, or the test's
// limit has run out.
void CALLBACK CloseOnceStarted(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  bool started = false;
  {
    std::lock_guard<std::mutex> lock(g_Lock);
    started = IndexOf(g_Calls, "restart") < g_Calls.size();
  }
  if (started || g_Deadline.Passed()) StopAndCloseGame(id);
}

}  // namespace

TEST(GameMusicRun, TheTitlesMidiMusicPlaysThroughTheProgramsOwnPlayer) {
  cShippedProject project("music_midi", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  // Every scene's music: the database entry of a MIDI file that has no Ogg beside it.
  int midi = -1;
  {
    cDatabase database;
    ASSERT_EQ(database.Load(), 1);
    for (int i = 1; i < static_cast<int>(database.m_vBgm.size()) && midi < 0; ++i) {
      if (database.m_vBgm.At(i).m_strPath.find("World.mid") != std::string::npos) midi = i;
    }
  }
  ASSERT_GT(midi, 0) << "the shipped database names bgm\\World.mid";
  ASSERT_TRUE(EditSystemData([midi](cEdSysData& system) {
    for (int& music : system.m_vnBgm) music = midi;
  }));

  cGameRunScope run;
  MessageBoxTestMode({});
  {
    std::lock_guard<std::mutex> lock(g_Lock);
    g_Calls.clear();
  }
  SetMidiOutFactory(&MakeRecording);
  g_Deadline.Restart();
  EXPECT_EQ(RunGame(CloseOnceStarted, "", SW_SHOWNORMAL), 0);
  SetMidiOutFactory(nullptr);
  EXPECT_EQ(g_bFatal, 0);

  std::vector<std::string> calls;
  {
    std::lock_guard<std::mutex> lock(g_Lock);
    calls = g_Calls;
  }
  std::string all;
  for (const std::string& c : calls) all += c + "; ";
  EXPECT_LT(IndexOf(calls, "restart"), calls.size())
      << g_Deadline.Kept("the title's music to start").message() << "; " << all;
  // Opened, given the file's time division, its first buffer prepared and queued, then
  // started; at the end stopped and closed.
  const size_t open = IndexOf(calls, "open"), queued = IndexOf(calls, "queue 0"),
               restart = IndexOf(calls, "restart"), stop = IndexOf(calls, "stop"),
               close = IndexOf(calls, "close");
  ASSERT_LT(open, calls.size()) << all;
  EXPECT_LT(open, IndexOf(calls, "prepare 0")) << all;
  EXPECT_LT(IndexOf(calls, "prepare 0"), queued) << all;
  EXPECT_LT(queued, restart) << all;
  EXPECT_LT(restart, stop) << all;
  EXPECT_LT(stop, close) << all;
  EXPECT_LT(close, calls.size()) << all;
}
