// The messages of the game player's real main window while the whole player runs in-process
// on the demo stage: activation holds and resumes the game thread, the window's size limits,
// the system menu's zoom commands and the right click, Esc that closes the window, and a close
// that comes while a frame of the game thread waits for the main window.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/game_wnd.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/data/game_globals.h"
#include "game/data/user_data.h"
#include "game/data/worker_pause.h"
#include "game/graphics/dd_types.h"
#include "support/win32/test_deadline.h"

namespace {

HWND Main() { return static_cast<HWND>(g_hMainWnd); }

SIZE ClientSize() {
  RECT rc{};
  GetClientRect(Main(), &rc);
  return {rc.right - rc.left, rc.bottom - rc.top};
}

POINT WindowPos() {
  RECT rc{};
  GetWindowRect(Main(), &rc);
  return {rc.left, rc.top};
}

// The window's frame: outer size less client size.
SIZE FrameSize() {
  RECT outer{}, client{};
  GetWindowRect(Main(), &outer);
  GetClientRect(Main(), &client);
  return {(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
}

// Play screens drawn by the game thread.
std::atomic<int> g_nDrawn{0};

void CountingDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                    int hintLine) {
  ++g_nDrawn;
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
}

int PlayFrame() {
  cSceneStage* stage = StagePlay;
  return stage && stage->m_nPhase == cSceneStage::kPhasePlay ? stage->Play().m_nPlayFrame : -1;
}

// What the driver saw, read after the run.
struct Seen {
  int activeAfterOff = -1, activeAfterOn = -1;
  int frameAtOff = -1, frameHeld = -1, frameResumed = -1;  // play screens drawn
  MINMAXINFO limits{};
  SIZE frame{};
  SIZE zoomedFromSmall{}, rightFromSmall{}, zoomTwo{}, rightFromTwo{}, afterMaximised{};
  POINT posFromSmall{}, posTwo{};
  bool wasMaximised = false, stillMaximised = true;
  int maxZoom = 0;
  int menuIds[3] = {-1, -1, -1};  // ids of the first entries of the system menu
  bool escSent = false;
};
Seen g_Seen;
int g_nTicks = 0;
int g_nStepTick = 0;
int g_nStep = 0;
// One limit for each run of the player: the driver waits for states, not for a count of its
// ticks.
cTestDeadline g_Deadline;
// What the driver was waiting for when the limit ran out; empty while it has not.
std::string g_strTimedOut;

void Next() {
  ++g_nStep;
  g_nStepTick = g_nTicks;
}

// One step per tick once the demo stage plays; the last one presses Esc on the window.
void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
  ++g_nTicks;
  if (g_Deadline.Passed()) {
    static const char* const kWaits[] = {"play frame 10 of the demo stage",
                                         "the driver's next tick",
                                         "the hold of the inactive game",
                                         "more than ten screens after activation"};
    g_strTimedOut = g_Deadline.Kept(g_nStep < 4 ? kWaits[g_nStep] : "the driver's next tick")
                        .message();
    return StopAndCloseGame(id);
  }
  HWND wnd = Main();
  if (!wnd) return;
  Seen& s = g_Seen;
  switch (g_nStep) {
    case 0:  // the program under test may not be the active application in a test process
      g_bAppActive.store(1);
      if (PlayFrame() > 10) Next();
      return;
    case 1:  // going inactive holds the game thread
      SendMessageA(wnd, WM_ACTIVATEAPP, FALSE, 0);
      s.activeAfterOff = g_bAppActive.load();
      s.frameAtOff = g_nDrawn.load();
      return Next();
    case 2:  // held for five ticks, half a second at least: no screen is drawn meanwhile
      if (g_nTicks - g_nStepTick < 5) return;
      s.frameHeld = g_nDrawn.load();
      SendMessageA(wnd, WM_ACTIVATEAPP, TRUE, 0);
      s.activeAfterOn = g_bAppActive.load();
      return Next();
    case 3: {
      // Resumed: the screens go on being drawn.
      if (g_nDrawn.load() - s.frameHeld <= 10) return;
      s.frameResumed = g_nDrawn.load();
      // The system's own values stand where the window gives none.
      s.limits = MINMAXINFO{};
      s.limits.ptMinTrackSize = {7, 7};
      s.limits.ptMaxTrackSize = {7777, 7777};
      SendMessageA(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&s.limits));
      s.frame = FrameSize();
      HMENU menu = GetSystemMenu(wnd, FALSE);
      for (int i = 0; i < 3; ++i) s.menuIds[i] = static_cast<int>(GetMenuItemID(menu, i));
      RECT work{};
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
      s.maxZoom = std::min(work.right / 640, work.bottom / 480);
      return Next();
    }
    case 4:  // a small window zoomed to 100% keeps its horizontal centre
      SetWindowPos(wnd, nullptr, 400, 50, 320 + s.frame.cx, 240 + s.frame.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      SendMessageA(wnd, WM_SYSCOMMAND, 1, 0);
      s.zoomedFromSmall = ClientSize();
      s.posFromSmall = WindowPos();
      return Next();
    case 5:  // a right click on a window smaller than 100% takes it to 100%
      SetWindowPos(wnd, nullptr, 400, 50, 320 + s.frame.cx, 240 + s.frame.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      SendMessageA(wnd, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));
      s.rightFromSmall = ClientSize();
      return Next();
    case 6:  // 200% by the menu's id even where the desktop is smaller, then the right click
      SendMessageA(wnd, WM_SYSCOMMAND, 2, 0);
      s.zoomTwo = ClientSize();
      s.posTwo = WindowPos();
      SendMessageA(wnd, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));
      s.rightFromTwo = ClientSize();
      return Next();
    case 7:  // a maximised window is restored before it zooms
      ShowWindow(wnd, SW_MAXIMIZE);
      s.wasMaximised = IsZoomed(wnd) != 0;
      SendMessageA(wnd, WM_SYSCOMMAND, 1, 0);
      s.stillMaximised = IsZoomed(wnd) != 0;
      s.afterMaximised = ClientSize();
      return Next();
    case 8:  // Esc on the window closes it, as the user's close does
      KillTimer(nullptr, id);
      s.escSent = true;
      SendMessageA(wnd, WM_KEYDOWN, VK_ESCAPE, 0);
      return Next();
    default:
      return;
  }
}

}  // namespace

TEST(GameWindowRun, ActivationLimitsZoomAndEscOnTheRunningWindow) {
  struct Case {
    const char* folder;
    const char* direct3d;
    bool d3d;
  };
  const Case cases[] = {{"window_run_dd", "0", false}, {"window_run_d3d", "1", true}};
  for (const Case& c : cases) {
    g_Deadline.Restart();
    cShippedProject project(c.folder, std::string("Direct3D=") + c.direct3d +
                                          "\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\n"
                                          "FreeStage=" + kDemoStageArg + "\nExit\n");
    ASSERT_TRUE(project.Made()) << c.folder;
    cGameRunScope run;
    MessageBoxTestMode({kIdYes});  // "data" is made from "default"
    UseScriptedKeys();
    SetPlayScreenDrawer(CountingDrawer);
    g_nDrawn = 0;
    g_Seen = Seen{};
    g_nTicks = g_nStepTick = g_nStep = 0;
    g_strTimedOut.clear();
    EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0) << c.folder;
    SetPlayScreenDrawer(nullptr);
    EXPECT_TRUE(g_strTimedOut.empty()) << c.folder << ": " << g_strTimedOut;
    EXPECT_EQ(g_bFatal, 0) << c.folder;
    EXPECT_EQ(g_DD.bUseD3D != 0, c.d3d) << c.folder;
    const Seen& s = g_Seen;
    ASSERT_TRUE(s.escSent) << c.folder;

    // Activation: the flag follows the message; the game thread stands while it is clear.
    EXPECT_EQ(s.activeAfterOff, 0) << c.folder;
    EXPECT_EQ(s.activeAfterOn, 1) << c.folder;
    EXPECT_LE(s.frameHeld - s.frameAtOff, 1)
        << c.folder << ": screens drawn while inactive, from " << s.frameAtOff;
    EXPECT_GT(s.frameResumed - s.frameHeld, 10)
        << c.folder << ": screens drawn after activation, from " << s.frameHeld;

    // Size limits: DirectDraw answers 100 x 100 to 640 x 480 client areas plus the frame;
    // Direct3D leaves the message to the default handling.
    if (!c.d3d) {
      EXPECT_EQ(s.limits.ptMinTrackSize.x, 100 + s.frame.cx) << c.folder;
      EXPECT_EQ(s.limits.ptMinTrackSize.y, 100 + s.frame.cy) << c.folder;
      EXPECT_EQ(s.limits.ptMaxTrackSize.x, 640 + s.frame.cx) << c.folder;
      EXPECT_EQ(s.limits.ptMaxTrackSize.y, 480 + s.frame.cy) << c.folder;
      for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(s.menuIds[i] >= 1 && s.menuIds[i] <= 20) << c.folder << ": no zoom entries";
    } else {
      EXPECT_EQ(s.limits.ptMinTrackSize.x, 7) << c.folder;
      EXPECT_EQ(s.limits.ptMaxTrackSize.x, 7777) << c.folder;
      // Direct3D in a window: the zoom entries from 100% up, then the separator.
      ASSERT_GE(s.maxZoom, 1);
      for (int i = 0; i < 3; ++i) {
        const int wanted = i < s.maxZoom ? i + 1 : i == s.maxZoom ? 0 : s.menuIds[i];
        EXPECT_EQ(s.menuIds[i], wanted) << c.folder << " entry " << i;
      }
    }

    // Zoom 1 from a 320 x 240 window at (400, 50): centre kept, top kept.
    EXPECT_EQ(s.zoomedFromSmall.cx, 640) << c.folder;
    EXPECT_EQ(s.zoomedFromSmall.cy, 480) << c.folder;
    EXPECT_EQ(s.posFromSmall.x, 400 + 160 - 320) << c.folder;
    EXPECT_EQ(s.posFromSmall.y, 50) << c.folder;
    EXPECT_EQ(s.rightFromSmall.cx, 640) << c.folder;
    EXPECT_EQ(s.rightFromSmall.cy, 480) << c.folder;
    // Zoom 2, kept on the work area; the right click goes up one step or back to 100% past
    // the largest zoom the work area takes.
    EXPECT_EQ(s.zoomTwo.cx, 1280) << c.folder;
    EXPECT_EQ(s.zoomTwo.cy, 960) << c.folder;
    EXPECT_GE(s.posTwo.x, 0) << c.folder;
    EXPECT_GE(s.posTwo.y, 0) << c.folder;
    const int afterTwo = 3 > s.maxZoom ? 1 : 3;
    EXPECT_EQ(s.rightFromTwo.cx, afterTwo * 640) << c.folder;
    EXPECT_EQ(s.rightFromTwo.cy, afterTwo * 480) << c.folder;
    EXPECT_TRUE(s.wasMaximised) << c.folder;
    EXPECT_FALSE(s.stillMaximised) << c.folder;
    EXPECT_EQ(s.afterMaximised.cx, 640) << c.folder;
    EXPECT_EQ(s.afterMaximised.cy, 480) << c.folder;

    // Esc closed the window: the placement of that moment was saved.
    cWindowData stored;
    ASSERT_EQ(stored.LoadFile(kWindowFile), 1) << c.folder;
    EXPECT_EQ(stored.m_nWidth, 640) << c.folder;
    EXPECT_EQ(stored.m_nHeight, 480) << c.folder;
    EXPECT_EQ(stored.m_bMaximized, 0) << c.folder;
  }
}

namespace {

// A close that the game thread's frame asks for and then outlasts: the frame waits, still
// drawing, until the close has posted the thread's WM_QUIT, then sends a request that only
// the closing main thread can answer.
struct BusyClose {
  // 1: the frame asked for the close; 2: it saw its WM_QUIT; 3: its request was answered.
  std::atomic<int> step{0};
  HANDLE gameThread = nullptr;  // to read how the thread ended
  std::string timedOut;         // written by the game thread before step 2
};
BusyClose g_Busy;

void BusyCloseDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                     int hintLine) {
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
  if (g_Busy.step.load() != 0 || PlayFrame() < 10) return;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                  &g_Busy.gameThread, SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, 0);
  g_Busy.step.store(1);
  CloseGame();
  MSG msg;
  while (!PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
    if (g_Deadline.Passed()) {
      g_Busy.timedOut = g_Deadline.Kept("the close's WM_QUIT to the game thread").message();
      return;
    }
    Sleep(1);
  }
  g_Busy.step.store(2);
  PlaySe(0);
  g_Busy.step.store(3);
}

// Keeps the game active; past the limit it closes the window itself.
void CALLBACK DriveBusyClose(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  if (!g_Deadline.Passed()) return;
  if (g_Busy.step.load() == 0)
    g_strTimedOut = g_Deadline.Kept("play frame 10 of the demo stage").message();
  StopAndCloseGame(id);
}

}  // namespace

TEST(GameWindowRun, CloseLetsAFrameWaitingForTheMainWindowEndAndTheGameThreadReturn) {
  struct Case {
    const char* folder;
    const char* direct3d;
  };
  const Case cases[] = {{"busy_close_dd", "0"}, {"busy_close_d3d", "1"}};
  for (const Case& c : cases) {
    g_Deadline.Restart();
    cShippedProject project(c.folder, std::string("Direct3D=") + c.direct3d +
                                          "\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\n"
                                          "FreeStage=" + kDemoStageArg + "\nExit\n");
    ASSERT_TRUE(project.Made()) << c.folder;
    cGameRunScope run;
    MessageBoxTestMode({kIdYes});  // "data" is made from "default"
    UseScriptedKeys();
    SetPlayScreenDrawer(BusyCloseDrawer);
    g_Busy.step.store(0);
    g_Busy.gameThread = nullptr;
    g_Busy.timedOut.clear();
    g_strTimedOut.clear();
    EXPECT_EQ(RunGame(DriveBusyClose, "", SW_SHOWNORMAL), 0) << c.folder;
    SetPlayScreenDrawer(nullptr);
    EXPECT_TRUE(g_strTimedOut.empty()) << c.folder << ": " << g_strTimedOut;
    EXPECT_TRUE(g_Busy.timedOut.empty()) << c.folder << ": " << g_Busy.timedOut;
    EXPECT_EQ(g_bFatal, 0) << c.folder;
    EXPECT_EQ(g_Busy.step.load(), 3) << c.folder << ": the frame's request was answered";
    ASSERT_NE(g_Busy.gameThread, nullptr) << c.folder;
    EXPECT_EQ(WaitForSingleObject(g_Busy.gameThread, 0), static_cast<DWORD>(WAIT_OBJECT_0))
        << c.folder;
    DWORD code = 12345;
    GetExitCodeThread(g_Busy.gameThread, &code);
    CloseHandle(g_Busy.gameThread);
    // GameLoop returns 1; a thread forced down ends with 0.
    EXPECT_EQ(code, 1u) << c.folder << ": the game thread returned on its WM_QUIT";
    EXPECT_EQ(WorkerPause().State(kWorkerGame), cWorkerPause::kAbsent)
        << c.folder << ": the game thread left its worker scope";
    EXPECT_EQ(thGame.m_hThread, nullptr) << c.folder;
  }
}
