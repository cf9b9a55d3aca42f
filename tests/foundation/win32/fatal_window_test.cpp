// The fatal stop's two ways of closing a real main window, from its own thread and others.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "foundation/containers.h"
#include "model/cell_grid.h"
#include "support/report_log_fixture.h"

namespace {

class FatalWindow : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    window_ = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, window_);
    g_hMainWnd = window_;
  }
  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_hMainWnd = nullptr;
    ReportLogTest::TearDown();
  }
  // True when a WM_CLOSE for the window waits in the queue (it is removed).
  bool TakeClose() {
    MSG msg;
    return PeekMessageA(&msg, window_, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0 &&
           msg.wParam == 0 && msg.lParam == 0;
  }
  HWND window_ = nullptr;
};

TEST_F(FatalWindow, LibraryVariantPostsClose) {
  cVector<int> v{1};
  v.At(3);
  EXPECT_EQ(1, g_bFatal);
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_TRUE(TakeClose());
}

TEST_F(FatalWindow, EditorVariantDestroysOnTheOwningThread) {
  cEdList<int> l;
  l.At(0);
  EXPECT_EQ(1, g_bFatal);
  EXPECT_FALSE(IsWindow(window_));
}

TEST_F(FatalWindow, EditorVariantFromAnotherThreadPostsClose) {
  std::thread([] {
    cEdVector<int> v{1, 2};
    v.At(2);
  }).join();
  EXPECT_EQ(1, g_bFatal);
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_TRUE(TakeClose());
  EXPECT_EQ("err V[2] ( 2 , 4 )", LogLines().back());
}

TEST_F(FatalWindow, ModelVariantClosesAsTheProgramInstalled) {
  // Before any program installs its way the model's lists post WM_CLOSE.
  {
    cModelVector<int> v{1};
    v.At(1);
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_TRUE(TakeClose());
  }
  SetModelFatalStop(kStopDestroy);  // the editor
  {
    cModelVector<int> v{1};
    v.At(-1);
    EXPECT_EQ(1, g_bFatal);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ("err V[-1] ( 1 , 4 )", LogLines().back());
  }
  window_ = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, window_);
  g_hMainWnd = window_;
  SetModelFatalStop(kStopPostClose);  // the game player
  {
    cModelVector<int> v{1, 2};
    v.At(2);
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_TRUE(TakeClose());
  }
}

// A stage's placement grid is data model too: a bad cell closes the window the way its program
// installed, not by destroying it in the game player.
TEST_F(FatalWindow, PlacementGridClosesAsTheProgramInstalled) {
  struct Cell {
    int value = 0;
  };
  SetModelFatalStop(kStopPostClose);  // the game player
  {
    cCellGrid<Cell> grid(4);
    grid[4].value = 7;
    EXPECT_EQ(1, g_bFatal);
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_TRUE(TakeClose());
    EXPECT_EQ("err V[4] ( 4 , 4 )", LogLines().back());
  }
  SetModelFatalStop(kStopDestroy);  // the editor
  {
    const cCellGrid<Cell> grid(2);
    grid[-1];
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ("err V[-1] ( 2 , 4 )", LogLines().back());
  }
  SetModelFatalStop(kStopPostClose);
}

}  // namespace
