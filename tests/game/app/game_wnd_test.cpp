// The main window: zoom arithmetic, "Window.dat", the notices to an editor window, requests
// served only for the program's own threads, the idle pass order and the close sequence.
#include "game/app/game_wnd.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/report_log.h"
#include "game/app/game_main.h"
#include "game/app/scene_manager.h"
#include "game/data/game_globals.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"
#include "game/data/worker_pause.h"
#include "support/file_fixture.h"
#include "support/win32/dialog_driver.h"
#include "support/win32/editor_window_fixture.h"
#include "support/win32/test_deadline.h"

namespace {


// The argument lives on the starting test's stack, so the thread must be joined before that scope
// ends. `done` points to a flag the test polls while it serves messages.
struct SenderArg {
  bool throughRequest;
  std::atomic<int>* done;
  WPARAM slot;
};

// Sends the same sound request in one of two ways, so that the way of sending is the only
// difference between the runs. SendMessageA to a window of another thread returns only after that
// thread has handled the message, so `done` is set once the window has answered, not when the
// request goes out.
unsigned __stdcall SenderBody(void* p) {
  SenderArg& a = *static_cast<SenderArg*>(p);
  if (a.throughRequest) {
    SendRequest(kMsgPlaySound, a.slot, 0);
  } else {
    SendMessageA(static_cast<HWND>(g_hMainWnd), kMsgPlaySound, a.slot, 0);
  }
  a.done->store(1);
  return 0;
}

// Plays the part of the game thread: the worker scope is entered before the dialog is requested
// and left only when the function returns. The result is stored while the scope still stands, so a
// caller that has read the result must still join the thread before it counts the worker as gone.
unsigned __stdcall DialogRequester(void* p) {
  cWorkerScope scope(WorkerPause(), kWorkerGame);
  static_cast<std::atomic<int>*>(p)->store(RequestDialog(g_bStageFileRequest));
  return 0;
}

// Handles what is queued for this thread, posted messages included. A WM_QUIT is taken out and
// dropped, so a test that wants to see it must look before calling this.
void DrainMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message != WM_QUIT) DispatchMessageA(&msg);
  }
}

// The main window without graphics, as after the entry point's window steps.
class GameWindowTest : public testing::Test {
 protected:
  // Tests whose cases close the window call this again from their own body to get a new one. It
  // resets the fatal flag, the message box script and the editor flag, so a case must set its own
  // values after the call, not before.
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    ASSERT_EQ(ReportLogCreate("window_report.txt"), 1);
    // A window class name can be registered only once per module while it stays registered, and
    // every test of the fixture runs this code. The static keeps the success for the whole
    // process, and a failed registration is tried again by the next call.
    static bool registered = false;
    if (!registered) registered = RegisterGameWndClass(GetModuleHandleA(nullptr));
    ASSERT_TRUE(registered);
    // The layout comes before the creation because CreateWindowExA takes the outer width and
    // height from m_rcOuter.
    MainWnd.SetLayout(640, 480, 100, 100, 640, 480, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                      0, 0);
    HWND wnd = CreateWindowExA(0, kGameWndClass, "", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100,
                               100, MainWnd.m_rcOuter.w, MainWnd.m_rcOuter.h, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(wnd, nullptr);
    g_hMainWnd = wnd;
    g_bStartedByEditor = 0;
  }
  // The editor flag is cleared before the window is destroyed, because destroying the window of a
  // game started by the editor sends a notice.
  void TearDown() override {
    g_bStartedByEditor = 0;
    g_bGameRunning = 0;
    // A test may have closed the window already, so both the stored handle and the window behind
    // it are checked.
    if (MainWnd.m_hWnd && IsWindow(MainWnd.m_hWnd)) DestroyWindow(MainWnd.m_hWnd);
    MSG msg;
    // Destroying the window queues a WM_QUIT for this thread; left there, it would be found by the
    // next test that looks at the queue.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_bFatal = 0;
    g_hMainWnd = nullptr;
  }
};

}  // namespace

TEST(GameZoom, MaxZoomZoomAndPlacement) {
  struct MaxCase {
    RECT work;
    int expected;
  };
  // The smaller whole quotient of width by 640 and height by 480 decides: 1920 x 1040 gives 3 and
  // 2, so 2, while 639 x 1000 gives 0 because not even 100% fits across.
  const MaxCase maxCases[] = {{{0, 0, 1280, 1024}, 2}, {{0, 0, 1024, 768}, 1},
                              {{0, 0, 639, 1000}, 0},  {{0, 0, 1920, 1040}, 2},
                              {{0, 0, 2560, 1440}, 3}};
  for (const MaxCase& c : maxCases) EXPECT_EQ(MaxZoomFor(c.work), c.expected) << c.work.right;

  EXPECT_EQ(ZoomOf(1280, 960), 2);
  EXPECT_EQ(ZoomOf(1280, 959), 1) << "the smaller axis decides";
  EXPECT_EQ(ZoomOf(100, 100), 0);

  struct PosCase {
    const char* name;
    int left, top, clientW, zoom;
    RECT work;
    POINT expected;
  };
  // The centre is kept first, then the window is pushed onto the work area, and 0 wins last.
  // Growing from 640 to 1280 at left 700 gives 700 + 320 - 640 = 380. At left 900 it gives 580,
  // whose right edge 1860 passes 1600, so x becomes 1600 - 1280 = 320. Zoom 3 is 1440 high on a
  // work area of 1000, which would give -440, so y is 0.
  const PosCase posCases[] = {
      {"centre kept", 700, 50, 640, 1, {0, 0, 2000, 1200}, {700, 50}},
      {"grows around the centre", 700, 50, 640, 2, {0, 0, 2000, 1200}, {380, 50}},
      {"pushed back from the right edge", 900, 50, 640, 2, {0, 0, 1600, 1200}, {320, 50}},
      {"pushed up from the bottom edge", 0, 500, 640, 2, {0, 0, 1600, 1200}, {0, 240}},
      {"never left of 0", 100, 10, 640, 2, {0, 0, 1280, 1024}, {0, 10}},
      {"never above 0 when it cannot fit", 0, 10, 640, 3, {0, 0, 2000, 1000}, {0, 0}},
  };
  for (const PosCase& c : posCases) {
    const POINT p = ZoomedWindowPos(c.left, c.top, c.clientW, c.zoom, c.work);
    EXPECT_EQ(p.x, c.expected.x) << c.name;
    EXPECT_EQ(p.y, c.expected.y) << c.name;
  }
}

TEST(GameWindowData, ClampAndFileLayout) {
  struct Case {
    int x, y, ex, ey;
  };
  // Both limits are inclusive: 1024 and 740 stay as they are, and larger values come down to them.
  const Case cases[] = {{-5, -1, 0, 0}, {100, 200, 100, 200}, {5000, 3000, 1024, 740},
                        {1024, 740, 1024, 740}};
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    ClampWindowPos(&x, &y, 1024, 740);
    EXPECT_EQ(x, c.ex);
    EXPECT_EQ(y, c.ey);
  }
  cWindowData data;
  EXPECT_EQ(data.m_nX, 0);
  EXPECT_EQ(data.m_nWidth, 0);
  data.m_nX = -30;
  data.m_nY = 40;
  data.m_nWidth = 1280;
  data.m_nHeight = 960;
  data.m_bMaximized = 1;
  ASSERT_EQ(data.SaveFile("window_test.dat"), 1);
  const std::string bytes = ReadTestFile("window_test.dat");
  // Four leading bytes, a four-byte field count, five fields of four bytes and a four-byte string
  // count make 32 bytes. The string count therefore starts at 4 + 4 + 20 = 28.
  ASSERT_EQ(bytes.size(), 4u + 4u + 20u + 4u);
  // The length is passed explicitly because a string built from the literal alone would end at its
  // first zero byte.
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x05\0\0\0", 4)) << "five fields";
  EXPECT_EQ(bytes.substr(28, 4), std::string("\0\0\0\0", 4)) << "no strings";
  cWindowData back;
  ASSERT_EQ(back.LoadFile("window_test.dat"), 1);
  EXPECT_EQ(back.m_nX, 0) << "a negative x is clamped on load";
  EXPECT_EQ(back.m_nY, 40);
  EXPECT_EQ(back.m_nWidth, 1280);
  EXPECT_EQ(back.m_nHeight, 960);
  EXPECT_EQ(back.m_bMaximized, 1);
}

// A stored placement is brought onto the work area and within its size; a stored zoom the
// work area cannot show is not taken.
TEST(GameWindowData, StoredPlacementIsKeptOnTheWorkArea) {
  const RECT work{0, 0, 1600, 1170};  // zoom 2 at most; the frame adds 8 x 30
  struct Case {
    const char* name;
    int mode, x, y, w, h;
    bool zoomToFit;
    int ex, ey, ew, eh;
  };
  // Positions are limited by the outer size: 640 + 8 = 648 across and 480 + 30 = 510 down, hence
  // 952 and 660 at the far corner. Mode 1 accepts only whole zooms that fit, so 700 x 480 is
  // refused. Mode 2 cuts the client size to 1600 - 8 = 1592 by 1170 - 30 = 1140 and raises it to
  // 100 x 100 at least.
  const Case cases[] = {
      {"fits: as stored", 1, 100, 50, 1280, 960, false, 100, 50, 1280, 960},
      {"far right", 1, 45245, 50, 640, 480, false, 1600 - 648, 50, 640, 480},
      {"far below", 1, 10, 9000, 640, 480, false, 10, 1170 - 510, 640, 480},
      {"right edge at the full-screen width", 1, 1600, 1170, 640, 480, false, 952, 660, 640, 480},
      {"a zoom past the work area", 1, 0, 0, 1920000, 1440000, true, 0, 0, 0, 0},
      {"zoom 3 on a zoom-2 desktop", 1, 0, 0, 1920, 1440, true, 0, 0, 0, 0},
      {"not a zoom", 1, 0, 0, 700, 480, true, 0, 0, 0, 0},
      {"sizable: larger than the work area", 2, 10, 10, 1920000, 1440000, false, 0, 0, 1592,
       1140},
      {"sizable: too small", 2, 10, 10, 0, -5, false, 10, 10, 100, 100},
      {"sizable: fits", 2, 200, 100, 900, 700, false, 200, 100, 900, 700},
  };
  for (const Case& c : cases) {
    cWindowData d;
    d.m_nX = c.x;
    d.m_nY = c.y;
    d.m_nWidth = c.w;
    d.m_nHeight = c.h;
    const StoredPlacement p = FitStoredWindow(d, c.mode, work, 8, 30);
    EXPECT_EQ(p.zoomToFit, c.zoomToFit) << c.name;
    // Where zoomToFit is set the zeros in the table are no expectation, so the placement is not
    // compared.
    if (c.zoomToFit) continue;
    EXPECT_EQ(p.x, c.ex) << c.name;
    EXPECT_EQ(p.y, c.ey) << c.name;
    EXPECT_EQ(p.width, c.ew) << c.name;
    EXPECT_EQ(p.height, c.eh) << c.name;
  }
  // A work area that does not start at 0 (a taskbar at the left or top).
  const StoredPlacement p = FitStoredWindow(cWindowData(), 2, RECT{60, 40, 1600, 1200}, 8, 30);
  EXPECT_EQ(p.x, 60);
  EXPECT_EQ(p.y, 40);
}

TEST_F(GameWindowTest, DestroyTellsTheEditorTheGameEnded) {
  cTestEditorWindow editor;
  ASSERT_NE(editor.m_hWnd, nullptr);
  // Destroying the window of a game started by the editor sends the ended notice, with no
  // window any more, and ends the pump.
  g_bStartedByEditor = 1;
  // DestroyWindow runs the window's destroy handling before it returns, so the notice and the
  // cleared handles can be checked at once.
  DestroyWindow(MainWnd.m_hWnd);
  EXPECT_EQ(MainWnd.m_hWnd, nullptr) << "no handle of a destroyed window is kept";
  ASSERT_EQ(cTestEditorWindow::s_Notices.size(), 1u);
  EXPECT_EQ(cTestEditorWindow::s_Notices[0].kind, 0u);
  EXPECT_EQ(cTestEditorWindow::s_Notices[0].value, 1);
  EXPECT_EQ(cTestEditorWindow::s_Notices[0].sender, nullptr);
  EXPECT_EQ(g_hMainWnd, nullptr);
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(GameWindowTest, RequestsAreServedOnlyWhenTheProgramSentThem) {
  // An out-of-range sound slot is the checked access's fatal stop: it shows whether the
  // request was served.
  const WPARAM bad = 999;
  struct Sender {
    const char* name;
    bool throughRequest;
    bool expectServed;
  };
  const Sender senders[] = {{"bare SendMessageA from another thread", false, false},
                            {"SendRequest from another thread", true, true}};
  for (const Sender& s : senders) {
    g_bFatal = 0;
    std::atomic<int> done{0};
    SenderArg arg{s.throughRequest, &done, bad};
    cThread sender;
    ASSERT_EQ(sender.Start(SenderBody, &arg), 1);
    // The sender stays blocked in its send until this thread serves the message, so the loop keeps
    // serving until the flag is set and only then joins.
    while (!done.load()) {
      MSG msg;
      // Only sent messages are served here; the fatal stop's WM_CLOSE stays queued.
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      Sleep(1);
    }
    sender.Join();
    EXPECT_EQ(g_bFatal, s.expectServed ? 1 : 0) << s.name;
  }
  // A posted request, as another process could post one, is not served either. (The fatal
  // stop's WM_CLOSE is dropped first.)
  g_bFatal = 0;
  MSG msg;
  // A WM_CLOSE left in the queue would be dispatched by DrainMessages ahead of the posted request
  // and could close the window, and the request would then go unserved for the wrong reason.
  while (PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
  }
  PostMessageA(MainWnd.m_hWnd, kMsgPlaySound, bad, 0);
  DrainMessages();
  EXPECT_EQ(g_bFatal, 0);
  // The main thread's own request is served.
  SendRequest(kMsgPlaySound, bad, 0);
  EXPECT_EQ(g_bFatal, 1);
  g_bFatal = 0;
}

TEST_F(GameWindowTest, IdlePassServesOneDialogRequestAtATime) {
  // Each request opens the file dialog inside its host; every file dialog is cancelled.
  cDialogDriver driver;
  // Three requests with two dialogs each, the file dialog and its host, need six endings.
  for (int i = 0; i < 6; ++i) driver.ThenEnd(IDCANCEL);
  g_bStageFileRequest.store(1);
  g_bReplayLoadRequest.store(1);
  g_bReplaySaveRequest.store(1);
  struct Step {
    int stage, load, save;
  };
  // All three requests are raised at once, and each pass clears just one: the stage file first,
  // then the replay to load, then the replay to save. The others keep their flag for a later pass.
  const Step steps[] = {{0, 1, 1}, {0, 0, 1}, {0, 0, 0}};
  for (const Step& s : steps) {
    // Cleared before each pass, so that a 1 afterwards comes from this pass and not from the one
    // before.
    g_bRequestDone.store(0);
    EXPECT_EQ(MainWnd.IdlePass(), 1);
    EXPECT_EQ(g_bStageFileRequest.load(), s.stage);
    EXPECT_EQ(g_bReplayLoadRequest.load(), s.load);
    EXPECT_EQ(g_bReplaySaveRequest.load(), s.save);
    EXPECT_EQ(g_bRequestDone.load(), 1) << "the request completed";
    EXPECT_EQ(g_bRequestOK.load(), 0);
  }
}

TEST_F(GameWindowTest, DialogRequestFromAWorkerCompletes) {
  cDialogDriver driver;  // the file dialog is cancelled (then its host)
  driver.ThenEnd(IDCANCEL);
  driver.ThenEnd(IDCANCEL);
  // -1 stands for no answer yet; a cancelled dialog gives 0, so the wait ends on any value from 0
  // up.
  std::atomic<int> result{-1};
  cThread worker;
  ASSERT_EQ(worker.Start(DialogRequester, &result), 1);
  const cTestDeadline deadline;
  // The condition does the work as well as the check: each poll runs an idle pass on the main
  // thread, which is what serves the worker's request.
  EXPECT_TRUE(WaitUntil(deadline, "the worker's dialog request to be served", [&result] {
    MainWnd.IdlePass();
    return result.load() >= 0;
  }));
  worker.Join();
  EXPECT_EQ(result.load(), 0) << "served as cancelled";
  EXPECT_EQ(g_bStageFileRequest.load(), 0);
}

TEST_F(GameWindowTest, CloseAsksOnlyOutsideTheTitleAndSavesThePlacement) {
  const int savedMode = SystemIni.WindowMode;
  SystemIni.WindowMode = 1;
  g_bWindowed = 1;
  g_bGameRunning = 1;
  // An old file is removed first, so that a file found after a close was written by that close.
  DeleteFileA(kWindowFile);
  CreateDirectoryA("user_data", nullptr);
  struct Case {
    const char* name;
    int scene;
    int startedByEditor;
    int singleStage;
    std::vector<int> answers;
    size_t boxes;
    bool closes;
  };
  // The first case leaves the window open and the second goes on with it; each closing case leaves
  // none, so the next round builds a new window. `boxes` counts the questions shown, and `answers`
  // holds the scripted replies.
  const Case cases[] = {
      {"world map, No keeps the window", 1, 0, 0, {kIdNo}, 1, false},
      {"title closes without asking", 0, 0, 0, {}, 0, true},
      {"started by the editor closes without asking", 1, 1, 0, {}, 0, true},
      {"single stage closes without asking", 6, 0, 1, {}, 0, true},
      {"world map, Yes closes", 1, 0, 0, {kIdYes}, 1, true},
  };
  for (const Case& c : cases) {
    if (!MainWnd.m_hWnd) SetUp();
    SceneManager.m_nCurrent = c.scene;
    g_bStartedByEditor = c.startedByEditor;
    g_bSingleStage = c.singleStage;
    g_bGameRunning = 1;
    MessageBoxTestMode(c.answers);
    // The handle is copied because MainWnd drops its own when the window is destroyed, and
    // IsWindow needs the old value.
    HWND wnd = MainWnd.m_hWnd;
    SendMessageA(wnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(TakeRecordedMessageBoxes().size(), c.boxes) << c.name;
    EXPECT_EQ(IsWindow(wnd) == FALSE, c.closes) << c.name;
    // Whether the answer is Yes, No or never asked for, no pause request may be left on the worker
    // threads.
    EXPECT_FALSE(WorkerPause().IsPauseRequested()) << c.name;
    if (c.closes) {
      cWindowData data;
      EXPECT_EQ(data.LoadFile(kWindowFile), 1) << c.name;
      EXPECT_EQ(data.m_nWidth, 640) << c.name;
      EXPECT_EQ(data.m_nHeight, 480) << c.name;
      DeleteFileA(kWindowFile);
      MSG msg;
      // Drops the WM_QUIT of the closed window before the next case creates another on the same
      // thread.
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      }
    }
  }
  g_bSingleStage = 0;
  SceneManager.m_nCurrent = 0;
  SystemIni.WindowMode = savedMode;
  g_bWindowed = 0;
}

// Each case closes the window with one reason not to save: window mode 0 without a fatal stop, or
// window mode 1 with one.
TEST_F(GameWindowTest, NoPlacementIsSavedAfterAFatalStopOrInFullScreen) {
  CreateDirectoryA("user_data", nullptr);
  const int savedMode = SystemIni.WindowMode;
  struct Case {
    const char* name;
    int windowMode;
    int fatal;
  };
  const Case cases[] = {{"full screen", 0, 0}, {"after a fatal stop", 1, 1}};
  for (const Case& c : cases) {
    if (!MainWnd.m_hWnd) SetUp();
    DeleteFileA(kWindowFile);
    SystemIni.WindowMode = c.windowMode;
    g_bGameRunning = 1;
    // Set after the possible SetUp call, which would clear it.
    g_bFatal = c.fatal;
    SendMessageA(MainWnd.m_hWnd, WM_CLOSE, 0, 0);
    // INVALID_FILE_ATTRIBUTES here means that no file exists; the old one was deleted above, so
    // the close wrote none.
    EXPECT_EQ(GetFileAttributesA(kWindowFile), INVALID_FILE_ATTRIBUTES) << c.name;
    g_bFatal = 0;
  }
  SystemIni.WindowMode = savedMode;
}
