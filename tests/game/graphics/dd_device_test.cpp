// Graphics device: start, release, fall-back and presentation on both back ends.
#include "game/graphics/dd_device.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "foundation/win32/file_dialogs.h"
#include "graphics_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

// Compares whole lines, so a log line that merely contains the text does not count.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST_P(GraphicsTest, StartsA640x480ScreenOnOneBackEnd) {
  ASSERT_TRUE(Start(UseD3D(), 32));
  // Exactly one of the two contexts exists after a start, and the checks on lpDTCon and lpDDCon
  // here tell which back end is running.
  EXPECT_EQ(UseD3D(), lpDTCon != nullptr);
  EXPECT_EQ(!UseD3D(), lpDDCon != nullptr);
  EXPECT_EQ(640, BackBuffer.nWidth);
  EXPECT_EQ(480, BackBuffer.nHeight);
  EXPECT_EQ(1, g_DD.bStarted);
  auto lines = LogLines();
  EXPECT_TRUE(HasLine(lines, "VSync : 0"));
  if (UseD3D()) {
    EXPECT_TRUE(HasLine(lines, "Device HAL-HARD") || HasLine(lines, "Device HAL-SOFT"));
    EXPECT_TRUE(HasLine(lines, "X8R8G8B8"));
    EXPECT_STREQ("BackBuffer", BackBuffer.szName);
    EXPECT_STREQ("VirBackBuffer", VirBackBuffer.szName);
    EXPECT_STREQ("WorkSD", WorkSD.szName);
    // Surface ids are given out in order of creation, starting with the back buffer at 0, which is
    // why the next free id below is 3.
    EXPECT_EQ(0, BackBuffer.lpDT->nId);
    EXPECT_TRUE(VirBackBuffer.lpDT->bRenderTarget);
    EXPECT_EQ(3, lpDTCon->nNextSurfaceId);  // VirBackBuffer 1, WorkSD 2
  } else {
    EXPECT_NE(nullptr, PrimarySD.lpDD);
    EXPECT_EQ(1, FadeSD.nDDMemory);
    EXPECT_EQ(16, g_SurfaceFormat.nShiftR);
    // The mask is the one for a channel already shifted down: 255, not 0xFF00.
    EXPECT_EQ(255u, g_SurfaceFormat.dwMaskG);
  }
  Clear(0x102030);
  // The far corner shows that the clear covers all 640 x 480 pixels, and three different byte
  // values would reveal swapped channels.
  EXPECT_EQ(0x102030u, PixelAt(&BackBuffer, 639, 479));
}

TEST_P(GraphicsTest, ReleasingTwiceIsHarmlessAndTheLayerStartsAgain) {
  DDRelease();
  EXPECT_EQ(nullptr, lpDTCon);
  EXPECT_EQ(nullptr, lpDDCon);
  EXPECT_EQ(nullptr, g_DD.lpDevice);
  EXPECT_EQ(nullptr, g_DD.lpDirectDraw);
  EXPECT_TRUE(g_TextureList.empty());
  DDRelease();
  EXPECT_EQ(nullptr, lpDTCon);
  EXPECT_EQ(nullptr, lpDDCon);
  // Every operation sees no back end now.
  EXPECT_EQ(1, DDPresent(60, 0, nullptr));
  // Without a back end the calls do not fail alike: presenting still returns 1, while a blit
  // returns 0. A 1 from DDPresent is therefore no sign that anything is running.
  EXPECT_FALSE(DDHasSurface(&BackBuffer));
  EXPECT_EQ(0, DDBltFast(&BackBuffer, 0, 0, 8, 8, &WorkSD, 0, 0, 0));
  ASSERT_TRUE(Start(UseD3D(), 32));
  Clear(kGreen);
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 10, 10));
}

TEST_P(GraphicsTest, Direct3DRefusesOtherDepthsAndTheGameFallsBackToDirectDraw) {
  for (int depth : {24, 8}) {
    // Needed on each pass, since the layer is running on entry and the pass before ends with
    // DirectDraw started.
    DDRelease();
    EXPECT_FALSE(DDInit(true, m_hWnd, 640, 480, depth, false, 1, 1, 60, false, nullptr, nullptr,
                        0))
        << depth;
    EXPECT_EQ(nullptr, g_DD.lpDevice) << "no device is made for " << depth << " bits";
    // What the game does next: release, then DirectDraw.
    DDRelease();
    // Before the release only the device pointer is checked; the context is required to be gone
    // only after it. A caller must therefore release after a failed start before trying the other
    // back end.
    EXPECT_EQ(nullptr, lpDTCon);
    ASSERT_TRUE(DDInit(false, m_hWnd, 640, 480, 32, false, 1, 1, 60, false, nullptr, nullptr, 0));
    EXPECT_NE(nullptr, lpDDCon);
    Clear(kRed);
    EXPECT_EQ(kRed, PixelAt(&BackBuffer, 1, 1));
  }
}

TEST_P(Direct3DTest, VSyncNeedsA60HzDisplayOrIsSwitchedOff) {
  DDRelease();
  ASSERT_TRUE(DDInit(true, m_hWnd, 640, 480, 32, true, 1, 1, 60, true, nullptr, nullptr, 0));
  auto lines = LogLines();
  EXPECT_TRUE(HasLine(lines, "VSync : 1"));
  // Whether the display runs at 60 Hz depends on the machine, so the log decides which outcome is
  // expected. The flag, the warning and the presentation interval must then all agree with it.
  const bool at60 = HasLine(lines, "RefreshRate : 60");
  EXPECT_EQ(at60, g_DD.bVSync != 0);
  EXPECT_EQ(!at60, HasLine(lines, "リフレッシュレートの変更に失敗しました！垂直同期が無効になります！"));
  EXPECT_EQ(at60 ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE,
            lpDTCon->PresentParams.PresentationInterval);
  EXPECT_EQ(1, DDPresent(60, 0, nullptr));
  // Puts the layer back into its usual state without vertical sync.
  ASSERT_TRUE(Start(true, 32));
}

TEST_P(GraphicsTest, PresentingReportsALostDeviceWithoutMinimisingAWindow) {
  EXPECT_EQ(1, DDPresent(0, 0, nullptr));
  DDForceDeviceLost(true);
  // The forced loss concerns the Direct3D device only, so DirectDraw goes on presenting.
  EXPECT_EQ(UseD3D() ? 0 : 1, DDPresent(0, 0, nullptr));
  EXPECT_FALSE(IsIconic(m_hWnd));
  if (UseD3D()) {
    // A full-screen game is minimised when its device is lost.
    g_DD.nWindowMode = 0;
    EXPECT_EQ(0, DDPresent(0, 0, nullptr));
    EXPECT_TRUE(IsIconic(m_hWnd));
    // The mode and the window are both put back here; the checks above are EXPECTs, so these lines
    // run even when one of them fails.
    g_DD.nWindowMode = 1;
    ShowWindow(m_hWnd, SW_RESTORE);
  }
  DDForceDeviceLost(false);
  EXPECT_EQ(1, DDPresent(0, 0, nullptr));
}

TEST_P(GraphicsTest, ASurfaceCanBeMadeLostForTheRestorePaths) {
  ScopedSurface s;
  ASSERT_TRUE(DDCreateSurface(&s, 16, 16, 0, 0, 0, 0, 0));
  if (UseD3D()) {
    EXPECT_EQ(DD_OK, DDIsSurfaceLost(&s));  // Direct3D surfaces have no DirectDraw part
    return;
  }
  EXPECT_EQ(DD_OK, DDIsSurfaceLost(&s));
  DDForceSurfaceLost(&s);
  EXPECT_EQ(DDERR_SURFACELOST, DDIsSurfaceLost(&s));
  // The forced loss belongs to one surface and does not spread to the others.
  EXPECT_EQ(DD_OK, DDIsSurfaceLost(&BackBuffer));
  DDClearForcedLoss();
  EXPECT_EQ(DD_OK, DDIsSurfaceLost(&s));
}

// While the layer runs, the system's file dialogs go through its screen preparations: at 8
// bits palette entry 0 is black while the dialog shows and comes back from PaletteTable
// however the dialog ends. (Windowed here: the palette of an 8-bit device stands in.)
TEST_P(GraphicsTest, AFileDialogBlackensPaletteEntryZeroAtEightBitsWhileItShows) {
  if (UseD3D()) GTEST_SKIP() << "a DirectDraw palette";
  PALETTEENTRY entries[256];
  for (PALETTEENTRY& e : entries) e = {200, 100, 50, 0};
  IDirectDrawPalette* palette = nullptr;
  ASSERT_EQ(DD_OK, g_DD.lpDirectDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries,
                                                     &palette, nullptr));
  // The layer's own palette and depth are kept aside and put back before the last checks.
  IDirectDrawPalette* const savedPalette = g_DD.lpPalette;
  const int savedBpp = g_DD.nBpp;
  g_DD.lpPalette = palette;
  g_DD.nBpp = 8;
  // Differs from the 200, 100, 50 held by the palette itself, so the final checks can tell that
  // entry 0 was restored from this table and not from its earlier contents.
  PaletteTable[0] = {10, 20, 30, 0};
  std::atomic<int> shown{0};
  PALETTEENTRY during = {};
  const cTestDeadline deadline;
  // FileDialog does not return until the dialog closes, so a second thread has to find it, look at
  // the palette and cancel it.
  std::thread driver([&] {
    HWND dlg = nullptr;
    if (!WaitUntil(deadline, "the file dialog",
                   [&dlg] { return (dlg = FindWindowA("#32770", "palette test")) != nullptr; }))
      return;
    // Read before the cancel is posted, because closing the dialog brings the entry back.
    palette->GetEntries(0, 0, 1, &during);
    shown = 1;
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  char buffer[MAX_PATH];
  EXPECT_EQ(0, FileDialog(m_hWnd, buffer, sizeof buffer, ".", "palette test", "All\0*\0\0",
                          nullptr, 0, nullptr));
  // Joined before anything can leave the function, since destroying a joinable std::thread ends
  // the process. After the join, during can be read without a lock.
  driver.join();
  PALETTEENTRY after = {};
  palette->GetEntries(0, 0, 1, &after);
  // The globals are restored and the palette released ahead of the ASSERT below, which returns at
  // once when it fails.
  g_DD.lpPalette = savedPalette;
  g_DD.nBpp = savedBpp;
  palette->Release();
  ASSERT_EQ(1, shown.load()) << deadline.Kept("the file dialog").message();
  EXPECT_EQ(0, during.peRed + during.peGreen + during.peBlue) << "black while shown";
  EXPECT_EQ(10, after.peRed);
  EXPECT_EQ(20, after.peGreen);
  EXPECT_EQ(30, after.peBlue);
}

INSTANTIATE_TEST_SUITE_P(Backends, GraphicsTest, testing::Bool(), BackendName);
// Runs with true only, so the bodies of these tests need no check of the back end.
INSTANTIATE_TEST_SUITE_P(Backends, Direct3DTest, testing::Values(true), BackendName);
