// The modal sub-loop on a real thPause over the demo stage drawn by the graphics layer: a
// paused choice message holds the game while the loop draws it (kept as
// "choice_message_<back end>.bmp" in the test folder to be looked at), reads the keys and
// ends on decide; closing the window while it runs ends it within two seconds.
#include "game/app/pause_menu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/clock.h"
#include "foundation/fatal.h"
#include "game/app/game_main.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/worker_pause.h"
#include "game/data/stage_bitmaps.h"
#include "game/data/stage_data.h"
#include "game/draw/play_screen.h"
#include "game/engine/flow_engine.h"
#include "game/engine/message_cmds.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_surface.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/graphics_fixture.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/game_stage.h"
#include "model/stage_file.h"
#include "script/pause_rules.h"
#include "support/win32/test_deadline.h"
#include "tools/gen/art.h"
#include "tools/gen/project.h"

namespace {

// What the loop's frames do: the frame count, the keys each frame holds, the frame kept.
std::atomic<int> g_nFrames{0};
std::atomic<int> g_nKeys{0};  // bit 0 decide (Z), bit 1 down
int g_nShotFrame = -1;
std::vector<uint32_t> g_Shot;
std::vector<uint64_t> g_Hashes;
cStageHarness* g_pHarness = nullptr;

bool ScriptedKeys(int vk) {
  const int keys = g_nKeys.load();
  if (vk == 'Z') return keys & 1;
  if (vk == VK_DOWN) return (keys & 2) != 0;
  return false;
}

std::vector<uint32_t> ReadFrame() {
  std::vector<uint32_t> frame(640 * 480, 0);
  DDLockScope lock;
  if (!lock.Lock(&BackBuffer) || lock.m_nBytesPerPixel != 4) return frame;
  for (int y = 0; y < 480; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(lock.m_lpBits + y * lock.m_nPitch);
    for (int x = 0; x < 640; ++x) frame[y * 640 + x] = row[x] & 0xFFFFFF;
  }
  return frame;
}
uint32_t ShotPixel(int x, int y) { return g_Shot[y * 640 + x]; }

// The loop's drawer: the real play screen, then the script of the keys for the next frame:
// down at frame 25, decide at frame 30.
void ScriptedDrawer(cSceneStage& scene, int, int frozen, int, int) {
  cSurfaceTarget target(&BackBuffer);
  cPlayScreenOptions o;
  o.frozen = frozen;
  ::DrawPlayScreen(scene.Play(), target, o);
  const int frame = g_nFrames.fetch_add(1);
  if (g_pHarness) g_Hashes.push_back(g_pHarness->StateHash());
  if (frame == g_nShotFrame) g_Shot = ReadFrame();
  g_nKeys.store(frame == 25 ? 2 : frame == 30 ? 1 : 0);
}

class PauseLoopTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    for (const char* f : {"bmp", "data", "default"}) std::filesystem::remove_all(f);
    for (const char* f : {"bmp/plt", "bmp/effect", "e_bmp"}) std::filesystem::create_directories(f);
    for (DDSURFACEDATA& s : SurfaceTable) std::memset(&s, 0, sizeof s);
    LinkSharedSurfaces();
    g_DD.lpBmpTable = BitmapTable;
    g_DD.lpSurfaceTable = SurfaceTable;
    g_DD.nBmpCount = kBitmapCount;
    m_nSavedRate = SceneManager.m_nFrameRate;
    m_nSavedActive = g_bAppActive.load();
    m_pSavedMain = g_hMainWnd;
    SceneManager.m_nFrameRate = 60;
    g_bAppActive.store(1);
    g_hMainWnd = m_hWnd;
    g_nFrames = 0;
    g_nKeys = 0;
    g_Hashes.clear();
    SetKeyStateQuery(ScriptedKeys);
    SetPlayScreenDrawer(ScriptedDrawer);
  }
  void TearDown() override {
    SetPlayScreenDrawer(nullptr);
    SetKeyStateQuery(nullptr);
    g_pHarness = nullptr;
    StagePlay = nullptr;
    m_pScene.reset();
    m_pHarness.reset();
    SceneManager.m_nFrameRate = m_nSavedRate;
    g_bAppActive.store(m_nSavedActive);
    g_hMainWnd = m_pSavedMain;
    g_bFatal = 0;
    for (DDSURFACEDATA& s : SurfaceTable) DDReleaseSurface(&s);
    for (DDSURFACEDATA& s : SurfaceTable) std::memset(&s, 0, sizeof s);
    g_DD.lpBmpTable = nullptr;
    g_DD.lpSurfaceTable = nullptr;
    g_DD.nBmpCount = 0;
    Fonts[0].Release();
    Fonts[1].Release();
    Database.SetDefault();
    AnimeSequences.clear();
    EffectSequences.clear();
    for (const char* f : {"bmp", "data", "default"}) std::filesystem::remove_all(f);
    DDSetTransmit(255, 0, 255);
    GraphicsTest::TearDown();
  }
  // The demo stage with its pictures and fonts, a stage-play scene over a harness's play
  // state as the live scene (its construction makes thPause the modal runner).
  void StartDemo() {
    std::string failed;
    ASSERT_TRUE(WritePictures(".", &failed)) << failed;
    for (const std::string& f : DefaultDataList())
      std::filesystem::create_directories(std::filesystem::path(f).parent_path());
    ASSERT_TRUE(WriteDefaultData(".", &failed)) << failed;
    std::filesystem::copy("default", "data", std::filesystem::copy_options::recursive);
    ASSERT_TRUE(LoadGameDatabase());
    const std::string path = "data\\stg4\\Demo-1." + StageFileExtension();
    ASSERT_EQ(LoadStage(path.c_str(), 0, LoadedStage, PlayerCharaData), 1);
    const cEdStage demo = PlayStage;
    const int entries[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                           17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                           33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46, 47, 50, 52, 64, 65};
    ASSERT_TRUE(DDSetTransmit("bmp\\plt\\Palette.bmp"));
    ASSERT_TRUE(DDLoadSurfaces(SurfaceTable, entries, static_cast<int>(std::size(entries))));
    PaletteTable[241] = {255, 255, 255, 0};
    Fonts[0].Create("ＭＳ ゴシック", 0, 10, 10, 10, 241, 0, nullptr, 0, 240, nullptr, 0);
    Fonts[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, 0, &SurfaceTable[46], 2, 240, nullptr, 0);
    // The harness hashes the program-wide objects the scene's play state sets up; the scene,
    // made last, owns the live play state.
    m_pHarness.reset(new cStageHarness());
    m_pHarness->Load(demo);
    g_pHarness = m_pHarness.get();
    m_pScene.reset(new cSceneStage(m_Services));
    StagePlay = m_pScene.get();
    m_pScene->Play().SetupStage(0, 1);
  }
  // A paused key-wait choice message with the result into A, shown in a window.
  cFlowCmd ChoiceMessage() {
    cFlowCmd c;
    c.m_cKind = kCmdMessage;
    c.m_vParam.assign(21, 0);
    c.m_vParam[8] = 1;    // pause
    c.m_vParam[14] = 1;   // window
    c.m_vParam[19] = 1;   // choices
    c.m_vParam[20] = 1;   // A := the choice
    c.m_strText = "Go on?\n#R1.yes\n#R2.no";
    return c;
  }

  cNullStageServices m_Services;
  std::unique_ptr<cSceneStage> m_pScene;
  std::unique_ptr<cStageHarness> m_pHarness;
  int m_nSavedRate = 0;
  int m_nSavedActive = 0;
  void* m_pSavedMain = nullptr;
};

TEST_P(PauseLoopTest, AChoiceMessageHoldsTheGameUntilDecide) {
  StartDemo();
  if (HasFatalFailure()) return;
  cStagePlay& play = m_pScene->Play();
  int32_t vars[2] = {0, 0};
  EvalContext().m_lpResult = vars;
  g_nShotFrame = 24;
  const uint64_t before = m_pHarness->StateHash();
  DoMessage(Players[0], ChoiceMessage(), 0);
  EvalContext() = cEvalContext();
  EXPECT_EQ(thPause.m_hThread, nullptr) << "joined";
  EXPECT_EQ(g_nFrames.load(), 31) << "20 frames of delay, a move, then decide";
  ASSERT_FALSE(g_Hashes.empty());
  for (uint64_t h : g_Hashes) EXPECT_EQ(h, before) << "the game is held";
  EXPECT_EQ(vars[0], 2) << "the second choice";
  EXPECT_EQ(play.m_vChoiceLog, cVector<int32_t>({1}));
  EXPECT_TRUE(play.m_lstMessage.empty());
  EXPECT_TRUE(TextPictureSurfaces.empty()) << "the message took its surface with it";
  ASSERT_EQ(g_Shot.size(), 640u * 480u);
  WriteBitmap24(std::string("choice_message_") + (UseD3D() ? "d3d" : "dd") + ".bmp", 640, 480,
                ShotPixel);
  // The window stands in the middle of the screen and differs from the bare frame there.
  int lit = 0;
  for (int y = 220; y < 260; ++y)
    for (int x = 280; x < 360; ++x) {
      const uint32_t p = g_Shot[y * 640 + x];
      lit += (p & 0xFF) > 0x60 && ((p >> 8) & 0xFF) > 0x60 && ((p >> 16) & 0xFF) > 0x60;
    }
  EXPECT_GT(lit, 20) << "light text in the window";
}

TEST_P(PauseLoopTest, ClosingTheWindowEndsTheLoopWithinTwoSeconds) {
  StartDemo();
  if (HasFatalFailure()) return;
  g_nShotFrame = -1;
  // As the main window does on WM_CLOSE while thPause runs: the close request, WM_QUIT. The
  // loop ends on the quit message, before two seconds of its time base (the harness's manual
  // clock, which nothing moves while the loop closes) have passed. Should it not, the watch
  // moves the clock past the close request's grace after the test's limit, which ends it.
  cManualClock& clock = m_pHarness->m_Clock;
  std::atomic<bool> ended{false}, graceForced{false};
  std::thread closer([&] {
    while (g_nFrames.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RequestStagePlayClose();
    PostThreadMessageA(thPause.m_dwThreadId, WM_QUIT, 0, 0);
    const cTestDeadline limit;
    if (!WaitUntil(limit, "the loop's end", [&] { return ended.load(); })) {
      graceForced = true;
      clock.Advance(2000);
    }
  });
  cFlowCmd c = ChoiceMessage();
  c.m_vParam[20] = 0;
  DoMessage(Players[0], c, 0);
  ended = true;
  closer.join();
  EXPECT_FALSE(graceForced.load()) << "the loop did not end on the quit message";
  EXPECT_EQ(m_pScene->Play().m_bShutDown, 1);
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "closed again";
  // Later commands do nothing while the scene shuts down.
  const int frames = g_nFrames.load();
  DoMessage(Players[0], c, 0);
  EXPECT_EQ(g_nFrames.load(), frames);

  // A close request alone (no WM_QUIT): the loop ends by itself two seconds of the time base
  // later (the harness's manual clock, moved on by hand).
  m_pScene->m_bCloseRequest.store(0);
  m_pScene->Play().m_bShutDown = 0;
  g_nFrames = 0;
  std::atomic<int> runningAt1999{0}, runningAt2000{0};
  WorkerPause().SetThread(kWorkerPause, &thPause);
  // Each pass of the loop begins at its pause point, then takes one message of its queue or
  // else looks at the close request: a worker pause returns once the loop parks there (or
  // has ended), and the loop's state then tells which; after the resume, the loop leaving
  // its parked state shows it going on (a pause at once would otherwise find it still
  // parked from the last one). The queue holds at most the one message that started the
  // loop, so the third parking after the request comes after the loop noted it, however
  // slow the machine. Of three parkings after the clock moved, the last comes after a whole
  // pass that saw that time and the pass after it, which would have ended on a quit it
  // posted.
  const cTestDeadline passes;
  const auto parkedPass = [&passes] {
    WorkerPause().Pause();
    const bool parked = WorkerPause().State(kWorkerPause) == cWorkerPause::kParked;
    WorkerPause().Resume();
    EXPECT_TRUE(WaitUntil(passes, "the loop's going on after a worker pause", [] {
      return WorkerPause().State(kWorkerPause) != cWorkerPause::kParked;
    }));
    return parked;
  };
  std::thread requester([&] {
    while (g_nFrames.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RequestStagePlayClose();
    for (int i = 0; i < 3; ++i) parkedPass();
    clock.Advance(1999);
    runningAt1999 = parkedPass() && parkedPass() && parkedPass();
    clock.Advance(1);
    const cTestDeadline limit;
    runningAt2000 =
        !static_cast<bool>(WaitUntil(limit, "the loop's end", [] { return thPause.m_hThread == nullptr; }));
    if (runningAt2000) clock.Advance(2000);  // ends it after all, so that the test goes on
  });
  DoMessage(Players[0], c, 0);
  requester.join();
  EXPECT_EQ(runningAt1999.load(), 1);
  EXPECT_EQ(runningAt2000.load(), 0);
  EXPECT_EQ(m_pScene->Play().m_bShutDown, 1);
  PeekMessageA(&msg, m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE);
}

TEST_P(PauseLoopTest, EachMessageOwnsItsSurfaceThroughReplacementRemovalAndWaits) {
  StartDemo();
  if (HasFatalFailure()) return;
  cTextPictureList& list = m_pScene->Play().m_lstMessage;
  auto keyed = [](int id, const char* text, int erase = 0) {
    cFlowCmd c;
    c.m_cKind = kCmdMessage;
    c.m_vParam.assign(21, 0);
    c.m_vParam[12] = 1;
    c.m_vParam[13] = id;
    c.m_vParam[15] = erase;
    c.m_strText = text;
    return c;
  };
  DoMessage(Players[0], keyed(5, "abc"), 0);
  DoMessage(Players[0], keyed(6, "other"), 0);
  ASSERT_EQ(list.size(), 2u);
  DDSURFACEDATA* const first = list.front().m_pSurface;
  DDSURFACEDATA* const other = list.back().m_pSurface;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(TextPictureSurfaces.size(), 2u);
  DoMessage(Players[0], keyed(5, "xyz"), 0);  // the same size keeps the surface
  EXPECT_EQ(list.front().m_pSurface, first);
  EXPECT_EQ(TextPictureSurfaces.size(), 2u);
  DoMessage(Players[0], keyed(5, "a longer text"), 0);  // rebuilt at its place
  EXPECT_EQ(list.front().m_strText, "a longer text");
  EXPECT_EQ(list.back().m_pSurface, other);
  EXPECT_EQ(TextPictureSurfaces.size(), 2u);
  DoMessage(Players[0], keyed(5, "", 1), 0);  // erased: exactly its own surface goes
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(TextPictureSurfaces.size(), 1u);
  EXPECT_EQ(&TextPictureSurfaces.front(), other);
  EXPECT_EQ(list.front().m_pSurface, other);
  // A game wait leaves no surface behind.
  cFlowCmd wait;
  wait.m_cKind = kCmdGameWait;
  wait.m_vParam.assign(1, 1);
  DoGameWait(Players[0], wait);
  EXPECT_EQ(g_nFrames.load(), 6);
  EXPECT_EQ(TextPictureSurfaces.size(), 1u);
  EXPECT_EQ(list.size(), 1u);
}

// Every attempt at the stage builds player 1's sight mask for the sight it is set up with: a
// retry from the pause menu after a status operation rebuilt the mask for a wider range
// gives the placed range back.
TEST_P(PauseLoopTest, ARetryBuildsTheSightMaskOfThePlayerAsSetUp) {
  StartDemo();
  if (HasFatalFailure()) return;
  const int savedKind = SceneManager.m_nPlayKind;
  const cGameVector<cInput> savedInputs = Inputs;
  SceneManager.m_nPlayKind = kPlayFree;
  Inputs.assign(1, cInput());
  PlayerCharaData = LoadedStage.m_vChara.Get(FindPlayerCharacter(LoadedStage));
  PlayerCharaData.m_cViewShape = 1;
  PlayerCharaData.m_cViewRange = 5;  // half blocks: a radius of 80
  cSceneStage& scene = *m_pScene;
  const auto retry = [&] {
    scene.m_nSavedPhase = cSceneStage::kPhasePlay;
    scene.OpenPauseMenu();
    const uint16_t steps[][2] = {{0, 0}, {0, kInDown}, {1, 0}};  // continue -> retry
    for (const auto& s : steps) {
      Inputs[0].m_wButtons = s[0];
      Inputs[0].m_wDirection = s[1];
      scene.Frame();
    }
  };
  retry();
  ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhaseReady);
  EXPECT_EQ(Players[0].m_nSightRadius, 80);
  EXPECT_EQ(SurfaceTable[kBmpSightMask].nWidth, 1280 + 2 * 80);
  EXPECT_EQ(SurfaceTable[kBmpSightMask].nHeight, 960 + 2 * 80);
  // A status operation's rebuild for a range of 20 half blocks.
  ASSERT_TRUE(BuildSightMask(&SurfaceTable[kBmpSightMask], &SurfaceTable[kBmpSightMask + 1],
                             320, 1));
  scene.m_nPhase = cSceneStage::kPhasePlay;
  retry();
  ASSERT_EQ(scene.m_nPhase, cSceneStage::kPhaseReady);
  EXPECT_EQ(SurfaceTable[kBmpSightMask].nWidth, 1280 + 2 * 80);
  EXPECT_EQ(g_bFatal, 0);
  Inputs = savedInputs;
  SceneManager.m_nPlayKind = savedKind;
}

// The game thread of the test below: registered as the game player's game thread while it
// shows the message, as GameLoop is.
unsigned __stdcall ShowMessageOnGameThread(void* command) {
  cWorkerScope scope(WorkerPause(), kWorkerGame);
  DoMessage(Players[0], *static_cast<const cFlowCmd*>(command), 0);
  return 0;
}

// A dialog of the main thread (the close's question, a replay save asked for in the loop)
// pauses the workers while a message holds the game: the game thread only waits for thPause
// then, so the pause waits for the loop's next frame alone; no frame runs until the resume,
// and the message goes on after it.
TEST_P(PauseLoopTest, AWorkerPauseWhileAMessageHoldsTheGameWaitsForTheLoopAlone) {
  StartDemo();
  if (HasFatalFailure()) return;
  g_nShotFrame = -1;
  cFlowCmd c = ChoiceMessage();
  c.m_vParam[20] = 0;
  cThread game;
  WorkerPause().SetThread(kWorkerGame, &game);
  WorkerPause().SetThread(kWorkerPause, &thPause);
  ASSERT_TRUE(game.Start(ShowMessageOnGameThread, &c));
  const cTestDeadline limit;
  EXPECT_TRUE(WaitUntil(limit, "the loop's third frame", [] { return g_nFrames.load() >= 3; }));
  std::atomic<bool> paused{false};
  std::thread dialog([&] {
    WorkerPause().Pause();
    paused = true;
  });
  const bool settled = WaitUntil(limit, "the workers' pause", [&] { return paused.load(); });
  EXPECT_TRUE(settled) << "the pause waited for the game thread, which waits for thPause";
  const int frames = g_nFrames.load();
  Sleep(200);
  if (settled) {
    EXPECT_EQ(g_nFrames.load(), frames) << "no frame while paused";
  }
  EXPECT_EQ(WorkerPause().State(kWorkerPause), cWorkerPause::kParked);
  // Resumed, the loop goes on to the decide of frame 30 and the game thread ends.
  if (settled) dialog.join();
  WorkerPause().Resume();
  if (!settled) dialog.join();  // it ends once the game thread has
  EXPECT_TRUE(WaitUntil(limit, "the message's end", [&] {
    return WaitForSingleObject(game.m_hThread, 0) != WAIT_TIMEOUT;
  }));
  game.Join();
  EXPECT_EQ(g_nFrames.load(), 31);
  WorkerPause().SetThread(kWorkerGame, &thGame);
}

INSTANTIATE_TEST_SUITE_P(Backends, PauseLoopTest, testing::Bool(), BackendName);

}  // namespace
