// The scene manager: slot switching, the phase convention of a scene, fades and hand-over,
// the restore of lost surfaces, music requests and the small frame services.
#include "game/app/scene_manager.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/scene_slots.h"
#include "game/data/game_globals.h"
#include "game/data/system_ini_game.h"
#include "game/draw/flash_colours.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_fade.h"
#include "game/graphics/dd_pixel_effects.h"
#include "game/graphics/dd_surface.h"
#include "game/graphics/graphics_fixture.h"
#include "support/bmp_writer.h"
#include "support/file_fixture.h"

namespace {

// What the test scenes did, in order: "enter 3", "in 3", "work 3", "out 3", "delete 3".
std::vector<std::string> g_Events;

void Log(const char* what, int id) { g_Events.push_back(std::string(what) + " " + std::to_string(id)); }

// Set by a test: what the next scene made does.
struct Script {
  int workFrames = 2;  // frames of its own phase before it fades out
  int next = 0;        // the scene it hands over to
  bool throwOnEnter = false;
  bool realFades = false;  // the graphics layer's fades instead of one-frame fades
} g_Script;

// A scene with the usual three-phase table: fade in, work, fade out.
class cTestScene : public cScene {
 public:
  explicit cTestScene(int id) : m_nSerial(++s_nMade), m_nId(id), m_Script(g_Script) {}
  ~cTestScene() override { Log("delete", m_nId); }
  void Frame() override { RunPhases(m_aPhases, 3); }
  // Which object this is (an address can be reused by the next scene made).
  const int m_nSerial;
  void Enter() override {
    Log("enter", m_nId);
    if (m_Script.throwOnEnter) throw "test scene refused to enter";
  }
  void FadeIn() override {
    Log("in", m_nId);
    if (m_Script.realFades) {
      StepFadeIn();
    } else {
      m_nPhase = 1;
    }
  }
  void FadeOut() override {
    Log("out", m_nId);
    if (m_Script.realFades) {
      StepFadeOut(m_nId);
    } else {
      SceneManager.HandOver(m_nId);
    }
  }

 private:
  void Work() {
    Log("work", m_nId);
    if (++m_nStep >= m_Script.workFrames) {
      SceneManager.m_nNext = m_Script.next;
      m_nPhase = 2;
    }
  }
  static int s_nMade;
  int m_nId;
  Script m_Script;
  Phase m_aPhases[3] = {&cScene::CallFadeIn, static_cast<Phase>(&cTestScene::Work),
                        &cScene::CallFadeOut};
};

int cTestScene::s_nMade = 0;

enum FactoryFailure { kNone, kThrowText, kOutOfMemory };
FactoryFailure g_FactoryFailure = kNone;

cScene* TestFactory(int id) {
  if (g_FactoryFailure == kThrowText) throw "no scene today";
  if (g_FactoryFailure == kOutOfMemory) throw std::bad_alloc();
  if (id < 0 || id > 7) return nullptr;
  return new cTestScene(id);
}

// The manager reset around each test, with the test scenes in its slots.
class SceneManagerTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    Reset();
  }
  void TearDown() override {
    SceneManager.DeleteAll();
    SceneManager.SetFactory(nullptr);
    SystemIni.ShowFps = 0;
    ReportLogTest::TearDown();
  }
  static void Reset() {
    SceneManager.DeleteAll();
    SceneManager.SetFactory(TestFactory);
    SceneManager.m_nCurrent = SceneManager.m_nNext = SceneManager.m_nPrevious = 0;
    SceneManager.m_nFrameRate = 60;
    SceneManager.m_nFadeStep = 10;
    SystemIni.ShowFps = 0;
    g_Script = Script();
    g_FactoryFailure = kNone;
    g_Events.clear();
    DDResetFades();
  }
};

}  // namespace

TEST_F(SceneManagerTest, SwitchKeepsOnlyTheSceneOfTheGivenId) {
  struct Case {
    int from;
    int to;
    bool keepsObject;  // the scene of `to` is the very object that existed before
  };
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {6, 7, false}, {7, 6, false},
                        {6, 6, true}, {5, 2, false}};
  for (const Case& c : cases) {
    Reset();
    SceneManager.Switch(c.from);
    ASSERT_NE(SceneManager.Scene(c.from), nullptr);
    const int before = static_cast<cTestScene*>(SceneManager.Scene(c.from))->m_nSerial;
    g_Events.clear();
    SceneManager.Switch(c.to);
    for (int id = 0; id < 8; ++id) {
      EXPECT_EQ(SceneManager.Scene(id) != nullptr, id == c.to) << c.from << "->" << c.to;
    }
    ASSERT_NE(SceneManager.Scene(c.to), nullptr);
    EXPECT_EQ(static_cast<cTestScene*>(SceneManager.Scene(c.to))->m_nSerial == before,
              c.keepsObject)
        << c.from << "->" << c.to;
    const std::vector<std::string> deleted =
        c.keepsObject ? std::vector<std::string>{}
                      : std::vector<std::string>{"delete " + std::to_string(c.from)};
    EXPECT_EQ(g_Events, deleted) << c.from << "->" << c.to;
  }
}

TEST_F(SceneManagerTest, SwitchAboveSevenDeletesAllAndCreatesNone) {
  SceneManager.Switch(3);
  SceneManager.Switch(8);
  for (int id = 0; id < 8; ++id) EXPECT_EQ(SceneManager.Scene(id), nullptr) << id;
  EXPECT_EQ(g_Events, (std::vector<std::string>{"delete 3"}));
  SceneManager.Switch(-1);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(SceneManagerTest, BuiltInSlotsHoldTheirClassesAndTheStagePlayPointer) {
  SceneManager.SetFactory(nullptr);
  SceneManager.Switch(kSceneStage);
  ASSERT_NE(StagePlay, nullptr);
  EXPECT_EQ(static_cast<cScene*>(StagePlay), SceneManager.Scene(kSceneStage));
  EXPECT_EQ(StagePlay->m_nPhase, -1);
  SceneManager.Switch(kSceneOption);
  EXPECT_EQ(StagePlay, nullptr) << "the pointer goes with the stage-play scene";
  EXPECT_NE(SceneManager.Scene(kSceneOption), nullptr);
  SceneManager.DeleteAll();
  for (int id = 0; id < 8; ++id) EXPECT_EQ(SceneManager.Scene(id), nullptr) << id;
}

TEST_F(SceneManagerTest, FramesRunEnterPhasesAndHandOverToTheNextScene) {
  g_Script.workFrames = 2;
  g_Script.next = 4;
  SceneManager.m_nCurrent = 1;
  cManualClock clock(1000);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(SceneManager.Frame(), 1);
  // Frame 1: enter and the (one-frame) fade in; 2-3: work; 4: fade out and hand-over; 5: the
  // switch replaces scene 1 by scene 4, which enters and fades in; 6: scene 4 works.
  EXPECT_EQ(g_Events, (std::vector<std::string>{"enter 1", "in 1", "work 1", "work 1", "out 1",
                                                 "delete 1", "enter 4", "in 4", "work 4"}));
  EXPECT_EQ(SceneManager.m_nPrevious, 1);
  EXPECT_EQ(SceneManager.m_nCurrent, 4);
}

TEST_F(SceneManagerTest, FatalFlagStopsEveryScenePhase) {
  SceneManager.Frame();
  ASSERT_EQ(g_Events, (std::vector<std::string>{"enter 0", "in 0"}));
  g_bFatal = 1;
  SceneManager.Frame();
  SceneManager.Frame();
  EXPECT_EQ(g_Events.size(), 2u);
  // A scene made under the fatal flag is never entered.
  SceneManager.m_nCurrent = 2;
  SceneManager.Frame();
  EXPECT_EQ(g_Events.back(), "delete 0");
  EXPECT_EQ(SceneManager.Scene(2)->m_nPhase, -1);
}

TEST_F(SceneManagerTest, TextThrownByEnterIsAFatalStop) {
  g_Script.throwOnEnter = true;
  EXPECT_EQ(SceneManager.Frame(), 1);
  EXPECT_EQ(g_bFatal, 1);
  EXPECT_EQ(g_Events, (std::vector<std::string>{"enter 0"})) << "no phase runs after the stop";
  EXPECT_EQ(SceneManager.Scene(0)->m_nPhase, 0);
}

TEST_F(SceneManagerTest, FailedSceneCreationIsAFatalStop) {
  struct Case {
    FactoryFailure failure;
    int boxes;  // the out-of-memory stop shows its box
  };
  for (const Case& c : {Case{kThrowText, 0}, Case{kOutOfMemory, 1}}) {
    Reset();
    g_bFatal = 0;
    TakeRecordedMessageBoxes();
    g_FactoryFailure = c.failure;
    EXPECT_EQ(SceneManager.Frame(), 1);
    EXPECT_EQ(g_bFatal, 1);
    EXPECT_EQ(SceneManager.Scene(0), nullptr);
    EXPECT_TRUE(g_Events.empty());
    EXPECT_EQ(static_cast<int>(TakeRecordedMessageBoxes().size()), c.boxes);
  }
}

namespace {

// Music requests (message 1030) that reached the window: their slots; and the device
// resets asked for (message 1124).
std::vector<int> g_MusicSlots;
int g_nDeviceResets = 0;

LRESULT CALLBACK MusicRecorderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 6) {
    g_MusicSlots.push_back(static_cast<int>(w));
    return 0;
  }
  if (m == WM_USER + 100) {
    ++g_nDeviceResets;
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

HWND CreateMusicRecorder() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = MusicRecorderProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "MLSceneMusicRecorder";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

}  // namespace

TEST_F(SceneManagerTest, MusicRequestsSkipTheSameLoopingMusic) {
  HWND recorder = CreateMusicRecorder();
  ASSERT_NE(recorder, nullptr);
  g_hMainWnd = recorder;
  struct Request {
    int number, loop, slot, force;
    bool sent;
  };
  // From the world map (slot 1) to its menu (slot 1) and back, then other cases.
  const Request requests[] = {
      {5, 1, 1, 0, true},    // first request
      {5, 1, 1, 0, false},   // same looping music: goes on
      {5, 1, 1, 1, true},    // forced
      {5, 0, 1, 0, true},    // not looping: always sent
      {5, 1, 1, 0, true},    // the last request did not loop
      {5, 1, 1, 0, false},
      {6, 1, 2, 0, true},    // other music
      {0, 1, 0, 0, true},    // no music (stops it)
      {0, 1, 0, 0, true},    // number 0 is always sent
      {6, 256, 3, 0, true},  // the loop is kept as a byte: 256 counts as not looping
      {6, 1, 3, 0, true},
  };
  SceneManager.m_nLastMusic = SceneManager.m_nLastMusicLoop = 0;
  int i = 0;
  for (const Request& r : requests) {
    ++i;
    g_MusicSlots.clear();
    SceneManager.RequestMusic(r.number, r.loop, r.slot, r.force);
    EXPECT_EQ(g_MusicSlots, r.sent ? std::vector<int>{r.slot} : std::vector<int>{}) << i;
  }
  g_hMainWnd = nullptr;
  DestroyWindow(recorder);
}

TEST(PaletteBand, RotatesOrRepeatsEntries16To207) {
  PALETTEENTRY base[256];
  for (int i = 0; i < 256; ++i) base[i] = {static_cast<BYTE>(i), 0, 0, 0};
  struct Case {
    int number;
    bool done;
    int entry;     // entry checked
    int expected;  // its red byte = the entry it came from
  };
  const Case cases[] = {
      {0, true, 16, 16},    {0, true, 207, 207},
      {5, true, 16, 96},    {5, true, 127, 207},  {5, true, 128, 16},
      {11, true, 16, 192},  {11, true, 31, 207},  {11, true, 32, 16},
      {12, true, 16, 16},   {12, true, 48, 16},   {12, true, 207, 31},
      {23, true, 16, 192},  {23, true, 207, 207}, {26, true, 16, 240},
      {27, false, 16, 16},  {-1, false, 100, 100},
      {5, true, 15, 15},    {5, true, 208, 208},  // outside the band nothing moves
  };
  for (const Case& c : cases) {
    PALETTEENTRY p[256];
    std::memcpy(p, base, sizeof p);
    EXPECT_EQ(ArrangePaletteBand(p, c.number), c.done) << c.number;
    EXPECT_EQ(p[c.entry].peRed, c.expected) << c.number << " entry " << c.entry;
  }
}

// ---- With the graphics layer ------------------------------------------------------------

namespace {

class SceneGraphicsTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    SceneManager.DeleteAll();
    SceneManager.SetFactory(TestFactory);
    SceneManager.m_nCurrent = SceneManager.m_nNext = SceneManager.m_nPrevious = 0;
    SceneManager.m_nFrameRate = 60;
    SceneManager.m_nFadeStep = 10;
    SystemIni.ShowFps = 0;
    g_Script = Script();
    g_FactoryFailure = kNone;
    g_Events.clear();
    DDResetFades();
  }
  void TearDown() override {
    SceneManager.DeleteAll();
    SceneManager.SetFactory(nullptr);
    SetSurfaceLostQuery(nullptr);
    DDReleaseSurfaceVector(SceneSurfaces);
    SceneSurfaces.clear();
    SceneDefs.clear();
    GraphicsTest::TearDown();
  }
};

const DDSURFACEDATA* g_lpLostListed = nullptr;

// The primary surface and one listed surface count as lost.
HRESULT PrimaryAndOneLost(const DDSURFACEDATA* lpSD) {
  return lpSD == &PrimarySD || lpSD == g_lpLostListed ? DDERR_SURFACELOST : DD_OK;
}

}  // namespace

TEST_P(SceneGraphicsTest, FadesTakeTheirStepsThenHandOver) {
  g_Script.realFades = true;
  g_Script.workFrames = 1;
  g_Script.next = 5;
  int frames = 0;
  while (SceneManager.m_nCurrent == 0 && frames < 100) {
    ASSERT_EQ(SceneManager.Frame(), 1);
    ++frames;
  }
  // At fade step 10 a fade runs its angle from 0 to 90 over 10 frames.
  int fadeIns = 0, fadeOuts = 0;
  for (const std::string& e : g_Events) {
    fadeIns += e == "in 0";
    fadeOuts += e == "out 0";
  }
  EXPECT_EQ(fadeIns, 10);
  EXPECT_EQ(fadeOuts, 10);
  EXPECT_EQ(SceneManager.m_nPrevious, 0);
  EXPECT_EQ(SceneManager.m_nCurrent, 5);
  SceneManager.Frame();
  EXPECT_EQ(SceneManager.Scene(0), nullptr);
  EXPECT_NE(SceneManager.Scene(5), nullptr);
}

TEST_P(SceneGraphicsTest, LostSurfaceThatCannotBeReloadedEndsTheFrameWithZero) {
  WriteSprite("scene_sprite.bmp");
  SceneSurfaces.resize(1);
  std::memset(&SceneSurfaces[0], 0, sizeof(DDSURFACEDATA));
  ASSERT_EQ(DDCreateSurfaceFromFile(&SceneSurfaces[0], "scene_sprite.bmp", 1, 32, 0, 0, 0, 0,
                                    0, 0, 0),
            0);
  g_lpLostListed = &SceneSurfaces[0];
  SetSurfaceLostQuery(PrimaryAndOneLost);
  SceneSurfaces[0].bRestored = 0;
  // With its bitmap at hand the surface is restored and the frame goes on.
  EXPECT_EQ(SceneManager.Frame(), 1);
  EXPECT_EQ(SceneManager.CheckLostSurfaces(), true);
  if (UseD3D()) {
    EXPECT_EQ(SceneSurfaces[0].bRestored, 0) << "Direct3D has no lost surfaces to check";
    return;
  }
  EXPECT_EQ(SceneSurfaces[0].bRestored, 1);
  // Without it the check fails and so does the frame; no scene frame runs.
  g_Events.clear();
  ASSERT_EQ(0, std::remove("scene_sprite.bmp"));
  EXPECT_EQ(SceneManager.CheckLostSurfaces(), false);
  EXPECT_EQ(SceneManager.Frame(), 0);
  EXPECT_TRUE(g_Events.empty());
  // A primary surface that is not lost leaves the listed surfaces alone.
  g_lpLostListed = nullptr;
  SetSurfaceLostQuery(nullptr);
  EXPECT_EQ(SceneManager.Frame(), 1);
}

TEST_P(SceneGraphicsTest, LoadingPictureCoversTheBackBuffer) {
  // The Direct3D back buffer is not kept across a present, so only DirectDraw reads it back.
  if (UseD3D()) GTEST_SKIP();
  Clear(kBlue);
  DDReleaseSurface(&SurfaceTable[45]);
  ShowLoadingPicture();  // no picture: nothing drawn
  EXPECT_EQ(PixelAt(&BackBuffer, 10, 10), kBlue);
  WriteBitmap24("loading_test.bmp", 640, 480,
                [](int x, int) -> uint32_t { return x < 320 ? kRed : kGreen; });
  ASSERT_EQ(DDCreateSurfaceFromFile(&SurfaceTable[45], "loading_test.bmp", 0, 32, 0, 0, 0, 0,
                                    0, 0, 0),
            0);
  ShowLoadingPicture();
  EXPECT_EQ(PixelAt(&BackBuffer, 10, 10), kRed);
  EXPECT_EQ(PixelAt(&BackBuffer, 630, 470), kGreen);
  DDReleaseSurface(&SurfaceTable[45]);
}

INSTANTIATE_TEST_SUITE_P(Backends, SceneGraphicsTest, testing::Values(false, true), BackendName);

TEST_P(SceneGraphicsTest, FlashColoursPulseUnderDirect3D) {
  if (!UseD3D()) GTEST_SKIP() << "DirectDraw flashes only 8-bit palettes";
  const int savedSpeed = SystemData.m_nInvincibleEffectSpeed;
  SystemData.m_nInvincibleEffectSpeed = 100;
  ResetFlashColours();
  // Pulse values written by successive calls (the value before each step): up by 100, held
  // at 200 where 300 would reach 255, down again, held at 100 where 0 would not be above the
  // minimum; that turn at the bottom moves the four-colour entry from red to green.
  struct Step {
    DWORD v;
    DWORD fourColour;
  };
  const Step steps[] = {{0, 0xFF000000},   {100, 0xFF640000}, {200, 0xFFC80000},
                        {200, 0xFFC80000}, {100, 0xFF006400}, {100, 0xFF006400},
                        {200, 0xFF00C800}, {200, 0xFF00C800}};
  int call = 0;
  for (const Step& s : steps) {
    ++call;
    AnimateFlashColours();
    const DWORD v = s.v;
    EXPECT_EQ(DisplayEffectColours[1].dwColour, 0xFF000000 | v << 16 | v << 8 | v) << call;
    EXPECT_EQ(DisplayEffectColours[1].nBlend, 7);
    EXPECT_EQ(DisplayEffectColours[2].dwColour, DisplayEffectColours[1].dwColour) << call;
    EXPECT_EQ(DisplayEffectColours[2].nBlend, 10);
    EXPECT_EQ(DisplayEffectColours[3].dwColour, 0xFF000000 | v << 16) << call;
    EXPECT_EQ(DisplayEffectColours[4].dwColour, 0xFF000000 | v << 8) << call;
    EXPECT_EQ(DisplayEffectColours[5].dwColour, 0xFF000000 | v) << call;
    EXPECT_EQ(DisplayEffectColours[6].dwColour, 0xFF000000 | v << 16 | v << 8) << call;
    EXPECT_EQ(DisplayEffectColours[7].dwColour, 0xFF000000 | v << 16 | v / 4) << call;
    EXPECT_EQ(DisplayEffectColours[8].dwColour, 0xFF000000 | (v / 4) << 16 | v) << call;
    EXPECT_EQ(DisplayEffectColours[9].dwColour, s.fourColour) << call;
    EXPECT_EQ(DisplayEffectColours[9].nBlend, 7);
  }
  EXPECT_EQ(DisplayEffectColours[0].dwColour, 0u) << "entry 0 is never animated";
  SystemData.m_nInvincibleEffectSpeed = savedSpeed;
  ResetFlashColours();
}

TEST_P(SceneGraphicsTest, LostDeviceInAWindowAsksForAReset) {
  HWND recorder = CreateMusicRecorder();
  ASSERT_NE(recorder, nullptr);
  g_hMainWnd = recorder;
  g_nDeviceResets = 0;
  SceneManager.Present();
  EXPECT_EQ(g_nDeviceResets, 0);
  DDForceDeviceLost(true);
  SceneManager.Present();
  DDForceDeviceLost(false);
  // DirectDraw has no device to lose.
  EXPECT_EQ(g_nDeviceResets, UseD3D() ? 1 : 0);
  g_hMainWnd = nullptr;
  DestroyWindow(recorder);
}

TEST_P(SceneGraphicsTest, TitleFadesInAndShowsItsPicture) {
  if (UseD3D()) GTEST_SKIP() << "the Direct3D back buffer is not kept across a present";
  CreateDirectoryA("bmp", nullptr);
  WriteBitmap24("bmp\\Title.bmp", 640, 480,
                [](int x, int y) -> uint32_t { return y < 240 ? kYellow : kBlue; });
  // The title's menu as pictures, its cursors and its window.
  WriteBitmap24("bmp\\GameMode.bmp", 128, 224, [](int, int) -> uint32_t { return kGreen; });
  WriteBitmap24("bmp\\Accessory.bmp", 96, 32, [](int, int) -> uint32_t { return kRed; });
  WriteBitmap24("bmp\\Window.bmp", 64, 64, [](int, int) -> uint32_t { return kGreen; });
  SystemData.m_bTitleImage = 1;
  DDRelease();
  ASSERT_TRUE(DDInit(false, m_hWnd, 640, 480, 32, false, 1, 1, 60, false, SurfaceTable,
                     BitmapTable, kBitmapCount));
  SceneManager.SetFactory(nullptr);
  SceneManager.m_nCurrent = kSceneTitle;
  Clear(kRed);
  for (int i = 0; i < 9; ++i) ASSERT_EQ(SceneManager.Frame(), 1);
  ASSERT_NE(SceneManager.Scene(kSceneTitle), nullptr);
  EXPECT_EQ(SceneManager.Scene(kSceneTitle)->m_nPhase, 0) << "fading in";
  SceneManager.Frame();
  EXPECT_EQ(SceneManager.Scene(kSceneTitle)->m_nPhase, 1) << "the tenth fade step completes";
  SceneManager.Frame();
  EXPECT_EQ(PixelAt(&BackBuffer, 5, 5), kYellow);
  EXPECT_EQ(PixelAt(&BackBuffer, 600, 470), kBlue);
  EXPECT_EQ(g_bFatal, 0);
  // The menu of pictures, centred at x 288 (its width 128 + 32, the cursor column first).
  EXPECT_EQ(PixelAt(&BackBuffer, 224 + 32 + 5, 245), kGreen);
  SystemData.m_bTitleImage = 0;
  // Leaving the title releases its pictures.
  SceneManager.Switch(kSceneChallenge);
  for (int entry : {46, 48, 49, 50}) EXPECT_FALSE(DDHasSurface(&SurfaceTable[entry])) << entry;
  ASSERT_TRUE(Start(false, 32));
}

TEST_P(SceneGraphicsTest, FrameRateFigureAsTextOrInAWindow) {
  if (UseD3D()) GTEST_SKIP() << "the Direct3D back buffer is not kept across a present";
  PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
  Fonts[0].Create("ＭＳ ゴシック", 0, 10, 10, 10, 1, 0, nullptr, 0, 3, nullptr, 0);
  Fonts[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 1, 0, nullptr, 1, 1, nullptr, 0);
  // Pixels that are not the blue the frame started from, in a rectangle of the back buffer.
  const auto changed = [](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += PixelAt(&BackBuffer, x, y) != kBlue;
    }
    return n;
  };
  struct Case {
    int showFps;
    bool plainText;  // something drawn right of 549 below 469
    bool window;     // something drawn between 495 and 549 from row 463
  };
  for (const Case& c : {Case{0, false, false}, Case{2, true, false}, Case{1, true, true}}) {
    SystemIni.ShowFps = c.showFps;
    Clear(kBlue);
    ASSERT_EQ(SceneManager.Frame(), 1);
    EXPECT_EQ(changed(549, 469, 640, 480) > 0, c.plainText) << c.showFps;
    EXPECT_EQ(changed(495, 463, 549, 469) > 0, c.window) << c.showFps;
    EXPECT_EQ(changed(0, 0, 480, 460), 0) << c.showFps << ": nothing else is drawn";
  }
  for (Font& f : Fonts) f.Release();
}

TEST_P(SceneGraphicsTest, DirectDrawWindowPresentCopiesTheBackBufferToTheClientArea) {
  if (UseD3D()) GTEST_SKIP() << "Direct3D presents through its own device";
  WriteBitmap24("present_test.bmp", 640, 480,
                [](int x, int y) -> uint32_t { return x < 320 ? kGreen : kYellow; });
  ScopedSurface picture;
  ASSERT_EQ(DDCreateSurfaceFromFile(&picture, "present_test.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  DDBltFast(&BackBuffer, 0, 0, 640, 480, &picture, 0, 0, 0);
  SceneManager.Present();
  const RECT rc = g_DD.rcClient;
  EXPECT_EQ(PixelAt(&PrimarySD, rc.left + 10, rc.top + 10), kGreen);
  EXPECT_EQ(PixelAt(&PrimarySD, rc.left + 630, rc.top + 470), kYellow);
}

TEST_P(SceneGraphicsTest, PaletteFileOfEightBitModeNamesTheBlendTableByNumber) {
  CreateDirectoryA("bmp", nullptr);
  CreateDirectoryA("bmp\\plt", nullptr);
  CreateDirectoryA("bmp\\hbt", nullptr);
  BmpFixture palette;
  palette.width = palette.height = 16;
  for (uint32_t i = 0; i < 256; ++i) palette.colours.push_back(i << 16);  // red = entry
  WriteTestFile("bmp\\plt\\Palette.bmp", MakeBmp(palette));
  std::remove("bmp\\hbt\\hbt05.dat");
  std::vector<uint8_t> blend(65536);
  for (size_t i = 0; i < blend.size(); ++i) blend[i] = static_cast<uint8_t>(i * 7);
  WriteTestFile("bmp\\hbt\\hbt23.dat", blend);
  TakeRecordedMessageBoxes();
  if (UseD3D()) {
    EXPECT_EQ(LoadPaletteFile(5), 1) << "nothing to load outside 8-bit DirectDraw";
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
    return;
  }
  // The window runs at 32 bits; the palette file is read as in 8-bit mode.
  struct DepthScope {
    DepthScope() { g_DD.nBpp = 8; }
    ~DepthScope() { g_DD.nBpp = 32; }
  } depth;
  EXPECT_EQ(LoadPaletteFile(5), 0);
  const std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "bmp\\hbt\\hbt05.dat の読み込みに失敗！");
  EXPECT_EQ(LoadPaletteFile(23), 1);
  EXPECT_EQ(PaletteTable[15].peRed, 15);
  EXPECT_EQ(PaletteTable[16].peRed, 192);
  EXPECT_EQ(PaletteTable[207].peRed, 207);
  EXPECT_EQ(PaletteTable[208].peRed, 208);
  // The table is the layer's own, which the 8-bit mixing effects read.
  EXPECT_EQ(BlendTable[1], 7);
  EXPECT_EQ(BlendTable[65535], static_cast<uint8_t>(65535 * 7));
  // A short table file replaces its own bytes and keeps the rest of the old table.
  WriteTestFile("bmp\\hbt\\hbt05.dat", std::vector<uint8_t>(300, 0xAB));
  EXPECT_EQ(LoadPaletteFile(5), 1);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_EQ(PaletteTable[16].peRed, 96);
  EXPECT_EQ(BlendTable[299], 0xAB);
  EXPECT_EQ(BlendTable[300], static_cast<uint8_t>(300 * 7));
  EXPECT_EQ(BlendTable[65535], static_cast<uint8_t>(65535 * 7));
}

TEST_P(SceneGraphicsTest, EightBitPaletteFlashRotatesGroupsOfFourEverySixthCall) {
  if (UseD3D()) GTEST_SKIP() << "Direct3D pulses the colour table instead";
  struct DepthScope {
    DepthScope() { g_DD.nBpp = 8; }
    ~DepthScope() { g_DD.nBpp = 32; }
  } depth;
  const int savedSwitch = SystemData.m_bColorAnime256;
  ResetFlashColours();
  for (int i = 0; i < 256; ++i) PaletteTable[i] = {static_cast<BYTE>(i), 0, 0, 0};
  std::memcpy(ScreenPalette, PaletteTable, sizeof(ScreenPalette));
  struct Case {
    int colourAnime;
    int calls;
    int entry;
    int expected;  // red byte = the entry it came from
  };
  const Case cases[] = {
      {1, 5, 208, 208},  // five calls: nothing yet
      {1, 1, 208, 209},  // the sixth rotates each group by one
      {1, 0, 211, 208},  // the first entry of a group wraps to its last
      {1, 0, 236, 237},  {1, 0, 239, 236},
      {1, 0, 207, 207},  {1, 0, 240, 240},  // outside 208..239 nothing moves
      {1, 6, 208, 210},  // six more: the next step
      {0, 12, 208, 210},  // with the switch off nothing moves
  };
  for (const Case& c : cases) {
    SystemData.m_bColorAnime256 = c.colourAnime;
    for (int i = 0; i < c.calls; ++i) AnimateFlashColours();
    EXPECT_EQ(PaletteTable[c.entry].peRed, c.expected) << "entry " << c.entry;
    EXPECT_EQ(ScreenPalette[c.entry].peRed, PaletteTable[c.entry].peRed) << "entry " << c.entry;
  }
  SystemData.m_bColorAnime256 = savedSwitch;
  ResetFlashColours();
}
