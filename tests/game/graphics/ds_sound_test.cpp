// Sound effects: wave loading, round-robin play, volumes, refused files, message requests and
// a machine without a sound device.
#include "game/graphics/ds_sound.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/menu_cursor.h"
#include "graphics_fixture.h"
#include "support/wave_writer.h"
#include "support/win32/test_deadline.h"

namespace {

// Each test starts with a freshly opened sound device and ends with it released, so no buffer or
// registered player carries over. The assertion in SetUp is fatal: when the device cannot be
// opened, the test body is not run.
class SoundTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    // Function-local static: the window is created at the first test and shared by the later ones,
    // while the device is opened anew each time.
    static HWND window = CreateGameTestWindow();
    m_hWnd = window;
    // Cleared before DS_Init, since a forced absence left in place would make it fail.
    DSForceNoDevice(false);
    ASSERT_TRUE(DS_Init(m_hWnd, 22050, 8, 1)) << "no sound device (ALSA null device expected)";
  }
  // Runs after the locals of the test body are gone. A test that registers local players through
  // DSCreateSounds therefore has to call DSRelease itself, and the release here must tolerate
  // being the second one.
  void TearDown() override {
    DSRelease();
    DSForceNoDevice(false);
    ReportLogTest::TearDown();
  }
  static std::string Write(const char* name, const WaveSpec& spec) {
    WriteFileBytes(name, MakeWave(spec));
    return name;
  }
  // Zero filling gives a null lplpBuffer, the state in which DSCreateSounds will make a player.
  static DSSOUNDDATA Empty() {
    DSSOUNDDATA d;
    std::memset(&d, 0, sizeof d);
    return d;
  }
  bool LogHas(const std::string& text) const {
    for (const std::string& line : LogLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  HWND m_hWnd = nullptr;
};

DWORD Position(IDirectSoundBuffer* b) {
  DWORD play = 0, write = 0;
  b->GetCurrentPosition(&play, &write);
  return play;
}
DWORD Status(IDirectSoundBuffer* b) {
  DWORD s = 0;
  b->GetStatus(&s);
  return s;
}

}  // namespace

TEST(LoadWaveFile, ReadsAGeneratedPcmWave) {
  WaveSpec spec;
  spec.junkBeforeFmt = true;
  WriteFileBytes("plain.wav", MakeWave(spec));
  WAVEDATA w;
  ASSERT_TRUE(LoadWave("plain.wav", &w));
  EXPECT_EQ(w.dwSize, 2205u);
  EXPECT_EQ(w.wfx.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(w.wfx.nSamplesPerSec, 22050u);
  EXPECT_EQ(w.wfx.wBitsPerSample, 8);
  // Unsigned 8-bit PCM is silent at 128, so these two samples lie 64 above and 64 below the
  // centre.
  EXPECT_EQ(w.lpData[0], 192);
  EXPECT_EQ(w.lpData[25], 64);
  FreeWave(&w);
  EXPECT_EQ(w.lpData, nullptr);
  EXPECT_FALSE(LoadWave("missing.wav", &w));
}

TEST_F(SoundTest, FourPlaysOnThreeBuffersReuseTheFirstFromItsStart) {
  WaveSpec spec;
  spec.samples = 22050 * 2;  // two seconds: still playing when the fourth play comes
  const std::string path = Write("long.wav", spec);
  DSSOUNDDATA s = Empty();
  ASSERT_TRUE(DSCreateSound(&s, path.c_str(), 3, 0));
  ASSERT_EQ(s.nBuffers, 3);
  EXPECT_STREQ(s.szName, path.c_str());
  for (int i = 0; i < 3; ++i) ASSERT_NE(s.lplpBuffer[i], nullptr);

  for (int i = 0; i < 3; ++i) {
    // nNext names the buffer the coming play will use. It runs 0, 1, 2 and is back at 0 after the
    // third play.
    EXPECT_EQ(s.nNext, i);
    DSPlay(&s, 0);
    EXPECT_TRUE(Status(s.lplpBuffer[i]) & DSBSTATUS_PLAYING) << "buffer " << i;
  }
  EXPECT_EQ(s.nNext, 0);
  // Let buffer 0 get well into its sound, then the fourth play must start it again.
  DWORD before = 0;
  const cTestDeadline deadline;
  // The wait makes the restart measurable: with a position still at 0, no later reading could be
  // smaller. The lambda keeps its last reading in `before` for the comparison after the fourth
  // play.
  ASSERT_TRUE(WaitUntil(deadline, "buffer 0 to advance past byte 4000", [&] {
    before = Position(s.lplpBuffer[0]);
    return before >= 4000;
  }));
  DSPlay(&s, 0);
  EXPECT_EQ(s.nNext, 1);
  EXPECT_LT(Position(s.lplpBuffer[0]), before);
  EXPECT_TRUE(Status(s.lplpBuffer[0]) & DSBSTATUS_PLAYING);
  EXPECT_TRUE(Status(s.lplpBuffer[1]) & DSBSTATUS_PLAYING);  // the others are left alone
  DSFreeSound(&s);
  EXPECT_EQ(s.lplpBuffer, nullptr);
  // nNext stood at 1 before the free, so finding 0 afterwards also shows that the index was reset.
  DSPlay(&s, 0);  // an empty player plays nothing and does not move on
  EXPECT_EQ(s.nNext, 0);
}

TEST_F(SoundTest, VolumesAreLimitedAndPerBuffer) {
  const std::string path = Write("vol.wav", WaveSpec());
  DSSOUNDDATA s = Empty();
  ASSERT_TRUE(DSCreateSound(&s, path.c_str(), 2, -200));
  EXPECT_EQ(DSGetVolume(&s, 0), -200);
  EXPECT_EQ(DSGetVolume(&s, 1), -200);
  // Volumes are hundredths of a decibel, from -10000 (silent) to 0 (full). Relative changes are
  // added first and then limited: -200 + 500 = 300 becomes 0, and -200 - 20000 = -20200 becomes
  // -10000. Absolute ones replace the old value.
  struct Case { int start, volume, relative, expected; } cases[] = {
      {-200, 500, 1, 0}, {-200, -20000, 1, -10000}, {-200, -300, 1, -500},
      {0, -20000, 0, -10000}, {0, 100, 0, 0}, {-5000, -1000, 0, -1000},
  };
  for (const Case& c : cases) {
    DSSetVolume(&s, 0, c.start, 0);
    EXPECT_EQ(DSSetVolume(&s, 0, c.volume, c.relative), c.expected);
    EXPECT_EQ(DSGetVolume(&s, 0), c.expected);
  }
  EXPECT_EQ(DSGetVolume(&s, 1), -200);
  // Two buffers allow indexes 0 and 1 only. The 0 returned for others equals full volume, so
  // callers cannot tell the two apart by the result.
  EXPECT_EQ(DSSetVolume(&s, 2, -100, 0), 0);  // no such buffer
  EXPECT_EQ(DSGetVolume(&s, -1), 0);
  DSFreeSound(&s);
}

TEST_F(SoundTest, RefusedFilesLeaveThePlayerEmpty) {
  WaveSpec ext;
  // 18 bytes of basic wave format plus 22 extra bytes make the 40-byte extensible header, which is
  // refused even though the file is otherwise well formed.
  ext.fmtSize = 40;
  ext.extraSize = 22;
  Bytes notWave = MakeWave(WaveSpec());
  // Byte 8 is the first letter of the WAVE form type, after the RIFF tag and the four-byte size.
  notWave[8] = 'X';
  WriteFileBytes("broken.wav", notWave);
  struct Case { std::string path; std::string message; } cases[] = {
      {Write("extensible.wav", ext),
       "extensible.wav の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。"
       "本ソフトではWave拡張フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。"},
      {"broken.wav", "broken.wav の読み込みに失敗しました…"},
      {"missing.wav", "missing.wav の読み込みに失敗しました！"},
  };
  for (const Case& c : cases) {
    DSSOUNDDATA s = Empty();
    EXPECT_FALSE(DSCreateSound(&s, c.path.c_str(), 3, 0)) << c.path;
    EXPECT_EQ(s.nBuffers, 0) << c.path;
    EXPECT_TRUE(LogHas(c.message)) << c.path;
    // The player's own message ends in a full-width exclamation mark and follows the loader's. For
    // missing.wav both checks look for the same text, so one line satisfies them.
    EXPECT_TRUE(LogHas(c.path + " の読み込みに失敗しました！")) << c.path;
    DSPlay(&s, 0);
    EXPECT_EQ(s.nNext, 0);
    // A refused file can leave the pointer array allocated with nBuffers at 0, so the player still
    // needs freeing.
    DSFreeSound(&s);
    EXPECT_EQ(s.lplpBuffer, nullptr);
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(SoundTest, CreateSoundsFromDefinitionsAndPlayRequests) {
  const std::string good = Write("se.wav", WaveSpec());
  WaveSpec ext;
  ext.fmtSize = 40;
  ext.extraSize = 22;
  const std::string bad = Write("se_ext.wav", ext);
  cVector<DSSOUNDINFO> infos(3);
  std::memset(infos.data(), 0, sizeof(DSSOUNDINFO) * 3);
  std::snprintf(infos[0].szFile, 260, "%s", good.c_str());
  infos[0].nBuffers = 2;
  infos[0].nVolume = -500;
  std::snprintf(infos[1].szFile, 260, "%s", bad.c_str());
  infos[1].nBuffers = 2;
  std::snprintf(infos[2].szFile, 260, "%s", good.c_str());
  infos[2].nBuffers = 1;
  infos[2].nVolume = -700;
  cVector<DSSOUNDDATA> players(3, Empty());
  // The result is 1 although the second file is refused: one bad sound does not stop the players
  // after it.
  EXPECT_EQ(DSCreateSounds(&players, &infos, 0), 1);
  EXPECT_EQ(players[0].nBuffers, 2);
  EXPECT_EQ(DSGetVolume(&players[0], 1), -500);
  EXPECT_EQ(players[1].nBuffers, 0);
  EXPECT_NE(players[1].lplpBuffer, nullptr);  // array made, file refused: stays empty
  EXPECT_EQ(DSGetVolume(&players[2], 0), -700);

  // A second call makes only players without an array, with the given volume.
  DSFreeSound(&players[2]);
  EXPECT_EQ(DSCreateSounds(&players, &infos, kSoundVolumeSteps[3]), 1);
  EXPECT_EQ(DSGetVolume(&players[2], 0), -1300);
  EXPECT_EQ(DSGetVolume(&players[0], 0), -500);

  DSPlay(&players[0], 0);
  EXPECT_EQ(players[0].nNext, 1);
  DSPlay(&players[2], 0);
  EXPECT_EQ(players[2].nNext, 0);  // one buffer: wraps at once
  DSRelease();  // frees the registered players
  EXPECT_EQ(players[0].lplpBuffer, nullptr);
  EXPECT_EQ(players[1].lplpBuffer, nullptr);
}

TEST_F(SoundTest, WithoutADeviceEverythingReturnsAtOnce) {
  DSRelease();
  DSForceNoDevice(true);
  EXPECT_FALSE(DSInitGame(m_hWnd));
  EXPECT_FALSE(DSIsAvailable());
  EXPECT_TRUE(LogHas("DSInit Err"));
  DSSOUNDDATA s = Empty();
  // The same missing name fails when a device is present. Here the call succeeds, so a machine
  // without sound runs on without errors.
  EXPECT_TRUE(DSCreateSound(&s, "missing.wav", 3, -100));  // success, nothing made
  EXPECT_EQ(s.lplpBuffer, nullptr);
  IDirectSoundBuffer* b = nullptr;
  EXPECT_TRUE(DSCreateBuffer(&b, "missing.wav"));
  DSPlay(&s, 0);
  EXPECT_EQ(DSSetVolume(&s, 0, -100, 0), 0);
  EXPECT_EQ(DSGetVolume(&s, 0), 0);
  DSFreeSound(&s);
  cVector<DSSOUNDINFO> infos(1);
  cVector<DSSOUNDDATA> players(1, Empty());
  EXPECT_EQ(DSCreateSounds(&players, &infos, 0), 1);
  DSPlay(&players[0], 0);
  DSRelease();
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(SoundTest, CursorSoundPlaysOncePerMovedAxis) {
  const std::string path = Write("cursor.wav", WaveSpec());
  cVector<DSSOUNDINFO> infos(2);
  std::memset(infos.data(), 0, sizeof(DSSOUNDINFO) * 2);
  // Four buffers let nNext serve as a play counter: a case plays at most twice, so wrapping cannot
  // hide a wrong count. From 3, two plays give (3 + 2) % 4 = 1.
  for (DSSOUNDINFO& i : infos) {
    std::snprintf(i.szFile, 260, "%s", path.c_str());
    i.nBuffers = 4;
  }
  cVector<DSSOUNDDATA> players(2, Empty());
  DSCreateSounds(&players, &infos, 0);
  ASSERT_EQ(players[1].nBuffers, 4);
  // Bit 1 of `axes` admits the left and right edges, bit 2 the up and down edges. Each admitted
  // axis sounds once however many of its edges are set: up, down and left with axes 3 give two
  // plays, not three.
  struct Case { int edge, axes, plays; } cases[] = {
      {kEdgeLeft, 1, 1}, {kEdgeRight, 1, 1}, {kEdgeUp, 1, 0},   {kEdgeDown, 2, 1},
      {kEdgeLeft, 2, 0}, {kEdgeLeft | kEdgeDown, 3, 2},         {kEdgeUp | kEdgeRight, 1, 1},
      {0, 3, 0},         {kEdgeUp | kEdgeDown | kEdgeLeft, 3, 2}, {kEdgeRight, 0, 0},
  };
  for (const Case& c : cases) {
    const int before = players[1].nNext;
    // Only the index 1 is passed, so the sound is found through the players DSCreateSounds
    // registered. Player 0 must stay untouched.
    PlayCursorSound(c.edge, c.axes, 1);
    EXPECT_EQ(players[1].nNext, (before + c.plays) % 4) << c.edge << " " << c.axes;
    EXPECT_EQ(players[0].nNext, 0);
  }
  DSRelease();  // frees the registered players while they still exist
}
