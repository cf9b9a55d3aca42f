// Window layout, first placement, the mouse record and toolbars.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "foundation/win32/wnd.h"
#include "test_dialog.h"

namespace {

const char kClass[] = "MlLayoutTestWnd";

// Counts the tooltip windows that hold one tool.
BOOL CALLBACK CountTooltips(HWND wnd, LPARAM p) {
  char cls[64];
  GetClassNameA(wnd, cls, sizeof cls);
  if (lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0 && SendMessageA(wnd, TTM_GETTOOLCOUNT, 0, 0) == 1) {
    ++*reinterpret_cast<int*>(p);
  }
  return TRUE;
}

// A window of the tests' own class over the window base, as the editor's frame window is
// one: its procedure finds the object through a window property set at creation.
class cTestWnd : public cWnd {
 public:
  static constexpr int kThrowingCommand = 900;
  static constexpr char kProp[] = "ML_LAYOUT_TEST_WND";

  static bool RegisterWndClass() {
    WNDCLASSEXA wc{};
    HINSTANCE inst = GetModuleHandleA(nullptr);
    if (GetClassInfoExA(inst, kClass, &wc)) return true;
    wc = WNDCLASSEXA{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &StaticProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = kClass;
    return RegisterClassExA(&wc) != 0;
  }
  HWND Create(const char* title, DWORD style, int x, int y, int w, int h, HMENU menu) {
    m_hMenu = menu;
    return CreateWindowExA(0, kClass, title, style, x, y, w, h, nullptr, menu,
                           GetModuleHandleA(nullptr), this);
  }

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override {
    return WindowBaseProc(wnd, msg, wp, lp) ? 0 : DefWindowProcA(wnd, msg, wp, lp);
  }
  void OnCommand(WPARAM wp, LPARAM) override {
    ++commands;
    if (LOWORD(wp) == kThrowingCommand) throw std::out_of_range("bad position");
  }
  int commands = 0;

 private:
  static LRESULT CALLBACK StaticProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = static_cast<cTestWnd*>(GetPropA(wnd, kProp));
    if (!self && msg == WM_NCCREATE) {
      self = static_cast<cTestWnd*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
      SetPropA(wnd, kProp, self);
    }
    if (msg == WM_NCDESTROY) RemovePropA(wnd, kProp);
    if (!self || msg == WM_NCCREATE || msg == WM_NCDESTROY) return DefWindowProcA(wnd, msg, wp, lp);
    try {
      return self->WindowProc(wnd, msg, wp, lp);
    } catch (...) {
      return 0;  // an error must not unwind through the system's code
    }
  }
};

class LayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cTestWnd::RegisterWndClass());
    cWnd::ResetMouseLatches();
  }
  // A window of the given style with its layout.
  HWND Make(cTestWnd* w, DWORD style, int menu, int toolbar, int status, int x = 100,
            int y = 100) {
    w->SetLayout(300, 200, 100, 80, 800, 600, style, menu, toolbar, status, 0);
    HMENU m = nullptr;
    if (menu) {
      m = CreateMenu();
      AppendMenuA(m, MF_STRING, 1, "File");
    }
    // Left hidden: hiding a shown top-level window costs seconds under Wine without a
    // window manager.
    return w->Create("layout", style, x, y, 400, 300, m);
  }
};

TEST_F(LayoutTest, ThrowingCommandHandlerLeavesLaterCommandsHandled) {
  cTestWnd w;
  HWND h = Make(&w, WS_POPUP, 0, 0, 0);
  ASSERT_NE(h, nullptr);
  SendMessageA(h, WM_COMMAND, MAKEWPARAM(cTestWnd::kThrowingCommand, 0), 0);
  EXPECT_EQ(w.commands, 1);
  EXPECT_EQ(w.m_bInCommand, 0);
  SendMessageA(h, WM_COMMAND, MAKEWPARAM(1, 0), 0);
  EXPECT_EQ(w.commands, 2);
  DestroyWindow(h);
}

TEST_F(LayoutTest, FrameExtrasOfThickFrameCaptionAndMenu) {
  cTestWnd w;
  HWND h = Make(&w, WS_OVERLAPPEDWINDOW, 1, 1, 1);
  // Toolbar and status bar as the concrete windows make them.
  w.m_hToolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0,
                                 0, h, nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(w.m_hToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  w.m_hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0,
                                   0, h, nullptr, GetModuleHandleA(nullptr), nullptr);
  w.ReadClientLayout();
  const int caption = GetSystemMetrics(SM_CYCAPTION), frame = GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(w.m_Frame.frameH, caption + 2 * frame + GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(w.m_Frame.frameW, 2 * GetSystemMetrics(SM_CXFRAME));
  const int tb = w.GetToolbarHeight(), sb = w.GetStatusBarHeight();
  EXPECT_GT(tb, 0);
  EXPECT_GT(sb, 0);
  EXPECT_EQ(w.m_rcView.y, tb);
  EXPECT_EQ(w.m_rcView.h, w.m_rcClient.h - tb - sb);
  EXPECT_EQ(w.m_rcOuter.h, w.m_rcClient.h + w.m_Frame.frameH);

  MINMAXINFO mmi{};
  w.OnGetMinMaxInfo(&mmi);
  EXPECT_EQ(mmi.ptMinTrackSize.x, 100 + w.m_Frame.frameW + w.m_Frame.viewW);
  EXPECT_EQ(mmi.ptMaxTrackSize.y, 600 + w.m_Frame.frameH + w.m_Frame.viewH);
  DestroyWindow(h);
}

TEST_F(LayoutTest, SetViewSizeGivesTheRequestedView) {
  cTestWnd w;
  HWND h = Make(&w, WS_OVERLAPPEDWINDOW, 0, 0, 0);
  w.SetViewSize(320, 240);
  RECT cr;
  ::GetClientRect(h, &cr);
  EXPECT_EQ(cr.right, 320);
  EXPECT_EQ(cr.bottom, 240);
  EXPECT_EQ(w.m_rcView.w, 320);
  EXPECT_EQ(w.m_rcView.h, 240);
  DestroyWindow(h);
}

TEST_F(LayoutTest, FixedPositionIsClampedToWorkAreaAndStored) {
  cTestWnd w;
  w.m_ptFixed = {-50, 20};
  HWND h = Make(&w, WS_POPUP | WS_CAPTION, 0, 0, 0);
  w.PlaceWindow();
  RECT wr;
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.left, 0);
  EXPECT_EQ(wr.top, 20);
  EXPECT_EQ(w.m_ptFixed.x, 0);
  EXPECT_EQ(w.m_ptFixed.y, 20);

  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  w.m_ptFixed = {work.right - 10, work.bottom + 5};
  w.PlaceWindow();
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.left, work.right - w.m_rcOuter.w);
  EXPECT_EQ(wr.top, work.bottom - w.m_rcOuter.h);
  DestroyWindow(h);
}

TEST_F(LayoutTest, CentringOnNarrowReferenceIsClampedAtLeftEdge) {
  cTestWnd ref;
  HWND hr = Make(&ref, WS_POPUP, 0, 0, 0);
  SetWindowPos(hr, nullptr, 10, 50, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  cTestWnd w;
  w.m_pRef = &ref;
  w.m_bCentre = 1;
  HWND h = Make(&w, WS_POPUP, 0, 0, 0);
  SetWindowPos(h, nullptr, 0, 0, 300, 60, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  w.ReadClientLayout();
  w.PlaceWindow();  // 10 + 100 - 150 = -40
  RECT wr;
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.left, 0);
  EXPECT_EQ(wr.top, 50 + 50 - 30);
  // Not centred: top-left corners align.
  w.m_bCentre = 0;
  w.PlaceWindow();
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.left, 10);
  EXPECT_EQ(wr.top, 50);
  DestroyWindow(h);
  DestroyWindow(hr);
}

TEST_F(LayoutTest, PressEdgeGoesOnceToFirstWindowThatLooks) {
  MouseRecord a, b;
  // Left held: the first record to refresh sees the press, the second does not.
  cWnd::ApplyMouseButtons(&a, true, false, 7);
  cWnd::ApplyMouseButtons(&b, true, false, 7);
  EXPECT_EQ(a.lPressed, 1);
  EXPECT_EQ(b.lPressed, 0);
  EXPECT_EQ(b.lDown, 1);
  // Still held: no new press anywhere.
  cWnd::ApplyMouseButtons(&a, true, false, 7);
  EXPECT_EQ(a.lPressed, 0);
  // Released: both see the release edge once.
  cWnd::ApplyMouseButtons(&a, false, false, 7);
  cWnd::ApplyMouseButtons(&b, false, false, 7);
  EXPECT_EQ(a.lReleased, 1);
  EXPECT_EQ(b.lReleased, 1);
  cWnd::ApplyMouseButtons(&a, false, false, 7);
  EXPECT_EQ(a.lReleased, 0);
  // The next press goes to whoever looks first, and the right button keeps its own latch.
  cWnd::ApplyMouseButtons(&b, true, true, 7);
  cWnd::ApplyMouseButtons(&a, true, true, 7);
  EXPECT_EQ(b.lPressed, 1);
  EXPECT_EQ(b.rPressed, 1);
  EXPECT_EQ(a.lPressed, 0);
  EXPECT_EQ(a.rPressed, 0);
  // Flag 1 alone leaves the edges as they were.
  MouseRecord c;
  c.lPressed = 1;
  cWnd::ApplyMouseButtons(&c, false, true, 1);
  EXPECT_EQ(c.rDown, 1);
  EXPECT_EQ(c.lPressed, 1);
}

TEST_F(LayoutTest, MouseRecordIsInViewCoordinatesAndOnlyInsideTheView) {
  cTestWnd w;
  HWND h = Make(&w, WS_POPUP, 0, 0, 0, 100, 100);
  SetWindowPos(h, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  w.ReadClientLayout();
  ASSERT_TRUE(SetCursorPos(130, 150));
  EXPECT_TRUE(w.UpdateMousePos(false, 7));
  // A frameless window: its client area starts at the window's corner.
  EXPECT_EQ(w.m_Mouse.x, 30);
  EXPECT_EQ(w.m_Mouse.y, 50);
  SetCursorPos(20, 20);  // outside the view
  const int x = w.m_Mouse.x;
  EXPECT_FALSE(w.UpdateMousePos(false, 7));
  EXPECT_EQ(w.m_Mouse.x, x);
  EXPECT_TRUE(w.UpdateMousePos(true, 7));
  EXPECT_LT(w.m_Mouse.x, 0);
  DestroyWindow(h);
}

// The record the base procedure refreshes for every message: a mouse message and a message
// taken from the queue read the cursor where it is now; a message sent while the same queue
// message is handled (a keystroke's notifications) keeps the position read for it.
TEST_F(LayoutTest, EveryMessageRefreshesTheMouseRecordReadingTheCursorWhenItCanHaveMoved) {
  cTestWnd w;
  HWND h = Make(&w, WS_POPUP, 0, 0, 0, 100, 100);
  SetWindowPos(h, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  w.ReadClientLayout();
  auto pump = [] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  };
  pump();
  struct Step {
    POINT cursor;    // where the cursor is put (screen)
    bool post;       // the message is taken from the queue, else sent
    UINT msg;
    POINT expected;  // the record afterwards (view coordinates)
  };
  const Step steps[] = {
      {{130, 150}, false, WM_MOUSEMOVE, {30, 50}},  // a mouse message: read now
      {{140, 160}, false, WM_USER + 1, {30, 50}},   // sent, no queue message: kept
      {{140, 160}, false, WM_SETCURSOR, {40, 60}},  // a mouse notification: read now
      {{150, 170}, true, WM_USER + 2, {50, 70}},    // taken from the queue: read now
      {{160, 180}, false, WM_COMMAND, {50, 70}},    // a command sent meanwhile: kept
      {{20, 20}, true, WM_USER + 3, {50, 70}},      // outside the view: the record stays
      {{170, 190}, true, WM_NULL, {70, 90}},        // back inside, by a queue message
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(SetCursorPos(s.cursor.x, s.cursor.y));
    if (s.post) {
      Sleep(20);  // a later message time, as a new message of the queue has
      PostMessageA(h, s.msg, 0, 0);
      pump();
    } else {
      SendMessageA(h, s.msg, s.msg == WM_SETCURSOR ? WPARAM(h) : 0, 0);
    }
    EXPECT_EQ(w.m_Mouse.x, s.expected.x) << "message " << s.msg;
    EXPECT_EQ(w.m_Mouse.y, s.expected.y) << "message " << s.msg;
  }
  // The window's own read (idle drag scrolling) takes the cursor where it is.
  ASSERT_TRUE(SetCursorPos(180, 200));
  EXPECT_TRUE(w.UpdateMousePos(false, 7));
  EXPECT_EQ(w.m_Mouse.x, 80);
  EXPECT_EQ(w.m_Mouse.y, 100);
  DestroyWindow(h);
}

TEST_F(LayoutTest, RightClickDetectionArmsThenFiresOnReleaseWhileActive) {
  cTestWnd w;
  HWND h = Make(&w, WS_POPUP, 0, 0, 0);
  SetActiveWindow(h);
  ASSERT_EQ(GetActiveWindow(), h);
  w.m_Mouse.rReleased = 1;
  EXPECT_FALSE(w.IsReactivated());  // not initialised
  w.m_bInit = 1;
  w.m_Mouse.rDown = 1;
  EXPECT_FALSE(w.IsReactivated());  // right button down: not armed
  w.m_Mouse.rDown = 0;
  EXPECT_FALSE(w.IsReactivated());  // arms
  w.m_Mouse.lDown = 1;
  EXPECT_FALSE(w.IsReactivated());  // left held
  w.m_Mouse.lDown = 0;
  EXPECT_TRUE(w.IsReactivated());
  EXPECT_FALSE(w.IsReactivated());  // disarmed by firing
  DestroyWindow(h);
}

TEST_F(LayoutTest, StandardToolbarButtonsGetImageOffsetAndTooltips) {
  cTestWnd w;
  HWND h = Make(&w, WS_OVERLAPPEDWINDOW, 0, 1, 0);
  w.m_hToolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0,
                                 0, h, nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(w.m_hToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // An image already present, so the standard strip does not start at 0.
  TBADDBITMAP first{HINST_COMMCTRL, IDB_VIEW_SMALL_COLOR};
  const int before = int(SendMessageA(w.m_hToolbar, TB_ADDBITMAP, 0, LPARAM(&first)));
  ASSERT_EQ(before, 0);
  ToolbarButton buttons[] = {
      {{STD_FILENEW, 10, TBSTATE_ENABLED, TBSTYLE_BUTTON, {0}, 0, 0}, "新規"},
      {{0, 0, 0, TBSTYLE_SEP, {0}, 0, 0}, nullptr},
      {{STD_FILESAVE, 11, TBSTATE_ENABLED, TBSTYLE_BUTTON, {0}, 0, 0}, "保存"},
  };
  w.AddStdToolbarButtons(buttons, 3);
  EXPECT_EQ(SendMessageA(w.m_hToolbar, TB_BUTTONCOUNT, 0, 0), 3);
  EXPECT_GT(buttons[0].button.iBitmap, STD_FILENEW);
  EXPECT_EQ(buttons[2].button.iBitmap - buttons[0].button.iBitmap, STD_FILESAVE - STD_FILENEW);
  EXPECT_EQ(buttons[1].button.iBitmap, 0);
  // One tooltip window per button, each with its tool.
  int tips = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountTooltips, LPARAM(&tips));
  EXPECT_EQ(tips, 3);
  DestroyWindow(h);
}

}  // namespace
