// Frame timing and the file and shell utilities of the game player.
#include "game/graphics/frame_pacing.h"

#include <cstdio>

#include "foundation/clock.h"
#include "foundation/timing.h"
#include "graphics_fixture.h"

TEST(FramePacing, FramesOfASecondAreSpreadEvenlyFromTheWindowStart) {
  FramePacer p;
  // 60 fps: frame k is due at 16.67 x k ms; frame 3 at 50 ms exactly, not 48.
  struct Step {
    uint32_t at;
    bool due;
  } steps[] = {{1000, true}, {1016, false}, {1017, true}, {1033, false}, {1034, true},
               {1049, false}, {1050, true}, {1066, false}, {1067, true}};
  for (const Step& s : steps) EXPECT_EQ(s.due, p.Step(s.at, 60)) << s.at;
  EXPECT_EQ(5, p.nFrame);
  EXPECT_EQ(1000u, p.dwWindowStart);
  // After the 60th frame the window starts again at that moment.
  FramePacer q;
  uint32_t t = 5000;
  for (int k = 0; k < 60; ++k) {
    while (!q.Step(t, 60)) ++t;
  }
  EXPECT_EQ(0, q.nFrame);
  EXPECT_EQ(t, q.dwWindowStart);
  EXPECT_EQ(5984u, t);  // frame 59 is due at 983.3 ms
  // Across the wrap of the millisecond counter.
  FramePacer w;
  EXPECT_TRUE(w.Step(0xFFFFFFF0u, 10));
  EXPECT_FALSE(w.Step(0x50u, 10));
  EXPECT_TRUE(w.Step(0x5Au, 10));
}

TEST(FramePacing, SampleRingsAverageEverySixteenSamples) {
  SampleRing r;
  for (uint32_t i = 0; i < 15; ++i) r.Put(32);
  EXPECT_EQ(0u, r.dwAverage);
  r.Put(48);
  EXPECT_EQ(33u, r.dwAverage);  // (15 x 32 + 48) / 16
  EXPECT_EQ(0, r.nIndex);
}

TEST(FramePacing, LapsAndElapsedTimesFollowTheStopwatch) {
  cManualClock clock(10000);
  StartStopwatch();
  clock.Advance(7);
  EXPECT_EQ(7, GetLapTime(1));
  clock.Advance(5);
  EXPECT_EQ(7, GetLapTime(0));  // the same until the next lap is taken
  EXPECT_EQ(12, GetElapsed(0));
  EXPECT_EQ(12, GetElapsed(1));  // and restart
  clock.Advance(3);
  EXPECT_EQ(3, GetElapsed(0));
  EXPECT_EQ(3, GetLapTime(1));
}

TEST_P(GraphicsTest, ThePacerRunsUnderDirect3DOnlyAndDrawsItsStatistics) {
  ResetFramePacing();
  cManualClock clock(2000);
  EXPECT_TRUE(PaceFrame(60, 0, nullptr));
  clock.Advance(10);
  EXPECT_EQ(!UseD3D(), PaceFrame(60, 0, nullptr));
  clock.Advance(7);
  EXPECT_TRUE(PaceFrame(60, 0, nullptr));
  EXPECT_TRUE(PaceFrame(0, 0, nullptr));
  if (!UseD3D()) return;
  // With the statistics on, the text lands on the back buffer at (0, 16).
  WriteBitmap24("font.bmp", 128, 256, [](int, int y) -> uint32_t {
    return y / 16 == 4 ? 0xFFFF00 : 0xFF00FF;  // row 4 (capitals) yellow, the rest clear
  });
  ScopedSurface font;
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&font, "font.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0));
  Clear(kBlue);
  clock.Advance(100);
  EXPECT_TRUE(PaceFrame(60, 1, &font));
  EXPECT_EQ(kYellow, PixelAt(&BackBuffer, 0, 16));   // 'F'
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 15));
  // A DDPresent with vsync off waits for the pacer, advancing the manual clock.
  const uint32_t before = clock.Now();
  EXPECT_EQ(1, DDPresent(60, 0, nullptr));
  EXPECT_GE(MsSince(clock.Now(), before), 0);
  ResetFramePacing();
}

TEST(ShellUtilities, FilesTheirTimesAndAbsolutePaths) {
  std::FILE* f = std::fopen("times.txt", "wb");
  ASSERT_NE(nullptr, f);
  std::fputs("x", f);
  std::fclose(f);
  EXPECT_TRUE(FileExists("times.txt"));
  EXPECT_FALSE(FileExists("absent.txt"));
  FILETIME c{}, a{}, w{};
  EXPECT_EQ(1, GetFileTimes("times.txt", &c, &a, &w));
  EXPECT_TRUE(w.dwLowDateTime != 0 || w.dwHighDateTime != 0);
  EXPECT_EQ(0, GetFileTimes("absent.txt", &c, &a, &w));
  // Opened without sharing: a file someone else holds open cannot be read.
  HANDLE held = CreateFileA("times.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  EXPECT_EQ(0, GetFileTimes("times.txt", &c, &a, &w));
  CloseHandle(held);
  std::string path = "times.txt";
  EXPECT_EQ(1, MakeAbsolutePathStr(path));
  EXPECT_EQ(':', path[1]);
  EXPECT_NE(std::string::npos, path.find("\\times.txt"));
}

TEST(ShellUtilities, ExplorerSelectsTheFileInItsFolder) {
  std::string program, parameters, folder;
  ExplorerCommand("C:\\game\\user_data\\rpl4\\rpl4_01", &program, &parameters, &folder);
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  EXPECT_EQ(std::string(windows) + "\\EXPLORER.EXE", program);
  EXPECT_EQ("/select,\"rpl4_01\"", parameters);
  EXPECT_EQ("C:\\game\\user_data\\rpl4\\", folder);
  // A name with blanks and a comma stays one quoted argument.
  ExplorerCommand("C:\\My Game\\user_data\\rpl4\\a b,c.rpl4_987", &program, &parameters,
                  &folder);
  EXPECT_EQ("/select,\"a b,c.rpl4_987\"", parameters);
  EXPECT_EQ("C:\\My Game\\user_data\\rpl4\\", folder);
}

TEST(ShellUtilities, WindowsCentreOnTheDesktop) {
  HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(nullptr, w);
  CenterOnDesktop(w);
  RECT desk, rc;
  GetWindowRect(GetDesktopWindow(), &desk);
  GetWindowRect(w, &rc);
  EXPECT_EQ((desk.right - 200) / 2, rc.left);
  EXPECT_EQ((desk.bottom - 100) / 2, rc.top);
  EXPECT_EQ(200, rc.right - rc.left);
  DestroyWindow(w);
}
