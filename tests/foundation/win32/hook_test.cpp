// The keyboard hook: which keys reach the active dialog, and how.
#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include "support/win32/test_deadline.h"
#include "test_dialog.h"

namespace {

// The low bits of a key message's lParam hold the repeat count, here 1. Bits 30 and 31 are both
// clear for a fresh press and both set for a release.
constexpr LPARAM kDown = 0x00000001;
constexpr LPARAM kUp = LPARAM(0xC0000001);

class HookTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDlgScrollIds(IDC_TEST_HBAR, IDC_TEST_VBAR);
    // The Ctrl state outlives a single test and old key messages stay in the thread's queue, so
    // both are cleared before a test counts what the hook posted.
    SetCtrlHeld(0);
    PumpMessages();
  }
  void TearDown() override {
    SetCtrlHeld(0);
    UnhookKeyboard();
  }
  // The messages the hook posted to `wnd`, removed from the queue.
  static std::vector<MSG> Posted(HWND wnd) {
    // The two passes go by message number, so plain key messages come first and kMsgHookKey ones
    // after them, whatever the posting order. Nothing is dispatched, so the dialog does not act on
    // these messages.
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageA(&m, wnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) out.push_back(m);
    while (PeekMessageA(&m, wnd, kMsgHookKey, kMsgHookKey, PM_REMOVE)) out.push_back(m);
    return out;
  }
  cApp app;
};

struct KeyCase {
  WPARAM vk;
  LPARAM lp;
  UINT posted;  // 0: nothing posted
};

// The hook procedure is called directly, without a real keyboard. F8 still travels as kMsgHookKey
// while F9 keeps WM_KEYDOWN, and Tab is not posted at all; wParam and lParam arrive unchanged.
TEST_F(HookTest, KeysOfActiveDialogAreRepostedByKind) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  ASSERT_TRUE(IsKeyboardHooked());
  SetActiveWindow(dlg.m_hWnd);
  // The hook serves the active window; without this check a failed activation would let the Tab
  // case pass for the wrong reason.
  ASSERT_EQ(GetActiveWindow(), dlg.m_hWnd);
  const KeyCase cases[] = {
      {VK_DOWN, kDown, kMsgHookKey}, {VK_SPACE, kDown, kMsgHookKey},
      {VK_DELETE, kDown, kMsgHookKey}, {VK_F1, kDown, kMsgHookKey},
      {VK_F8, kDown, kMsgHookKey},   {VK_F9, kDown, WM_KEYDOWN},
      {'A', kDown, WM_KEYDOWN},      {VK_RETURN, kDown, WM_KEYDOWN},
      {VK_TAB, kDown, 0},            {'A', kUp, WM_KEYUP},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.vk << (c.lp == kUp ? " up" : " down"));
    KeyboardHookProc(HC_ACTION, c.vk, c.lp);
    std::vector<MSG> got = Posted(dlg.m_hWnd);
    if (c.posted == 0) {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].message, c.posted);
      EXPECT_EQ(got[0].wParam, c.vk);
      EXPECT_EQ(got[0].lParam, c.lp);
    }
  }
  // Hook codes that only peek are left alone.
  KeyboardHookProc(HC_NOREMOVE, 'A', kDown);
  EXPECT_TRUE(Posted(dlg.m_hWnd).empty());
}

TEST_F(HookTest, CtrlKeysAreNotRepostedToModelessDialog) {
  for (int modeless = 0; modeless <= 1; ++modeless) {
    SCOPED_TRACE(modeless ? "modeless" : "modal");
    cTestDlg dlg(&app, 0);
    dlg.CreateModeless(0, false);
    dlg.m_Hook.m_bModeless = modeless;  // the same window served as either kind
    SetActiveWindow(dlg.m_hWnd);
    KeyboardHookProc(HC_ACTION, VK_CONTROL, kDown);
    EXPECT_EQ(IsCtrlHeld(), 1);
    KeyboardHookProc(HC_ACTION, 'S', kDown);
    KeyboardHookProc(HC_ACTION, VK_CONTROL, kUp);
    EXPECT_EQ(IsCtrlHeld(), 0);
    std::vector<MSG> got = Posted(dlg.m_hWnd);
    // Modal: Ctrl down, S down, Ctrl up. Modeless: only the Ctrl release (flag cleared first).
    ASSERT_EQ(got.size(), modeless ? 1u : 3u);
    // The Ctrl release is the last event in both modes, so back() fits the list of three and the
    // list of one.
    EXPECT_EQ(got.back().message, UINT(WM_KEYUP));
    EXPECT_EQ(got.back().wParam, WPARAM(VK_CONTROL));
    dlg.CloseAndUnregister();
  }
}

TEST_F(HookTest, RepostedArrowScrollsTheDialog) {
  cTestDlg dlg(&app, 3);
  dlg.CreateModeless(0, false);
  SetActiveWindow(dlg.m_hWnd);
  // A scroll bar with an empty range cannot move, so the range is set before the key is expected
  // to give position 1.
  SetScrollRange(dlg.m_VScroll.ctrl.m_hWnd, SB_CTL, 0, 10, FALSE);
  KeyboardHookProc(HC_ACTION, VK_DOWN, kDown);
  PumpMessages();  // 2024 -> WM_KEYDOWN -> WM_VSCROLL
  EXPECT_EQ(dlg.m_VScroll.ctrl.GetPos(), 1);
}

TEST_F(HookTest, EscapeIsSwallowedInWindowsWithoutHookObject) {
  HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 100, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  SetActiveWindow(frame);
  ASSERT_EQ(GetActiveWindow(), frame);
  // A result of 1 makes Windows drop the key, while 0 lets it through.
  EXPECT_EQ(KeyboardHookProc(HC_ACTION, VK_ESCAPE, kDown), 1);
  EXPECT_EQ(KeyboardHookProc(HC_ACTION, 'A', kDown), 0);
  EXPECT_TRUE(Posted(frame).empty());
  DestroyWindow(frame);
}

TEST_F(HookTest, EscapeIsSwallowedInWindowWithoutInputContext) {
  HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 100, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // Detaches the input context so that ImmGetContext gives null; Escape must still be swallowed,
  // press and release alike. The old context is put back before the window is destroyed.
  HIMC own = ImmAssociateContext(frame, nullptr);
  SetActiveWindow(frame);
  ASSERT_EQ(GetActiveWindow(), frame);
  ASSERT_EQ(ImmGetContext(frame), nullptr);
  EXPECT_EQ(KeyboardHookProc(HC_ACTION, VK_ESCAPE, kDown), 1);
  EXPECT_EQ(KeyboardHookProc(HC_ACTION, VK_ESCAPE, kUp), 1);
  EXPECT_EQ(KeyboardHookProc(HC_ACTION, 'A', kDown), 0);
  EXPECT_TRUE(Posted(frame).empty());
  ImmAssociateContext(frame, own);
  DestroyWindow(frame);
}

TEST_F(HookTest, ModalRunRemovesHookItInstalled) {
  cTestDlg dlg(&app, 0, IDD_TEST_SECOND);
  bool hookedDuring = false;
  // Closes itself from inside its own initialisation: no user is needed.
  dlg.onInit = [&] {
    hookedDuring = IsKeyboardHooked();
    // Posted and not sent, so IDOK is handled after initialisation, once the modal loop runs.
    PostMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  ASSERT_FALSE(IsKeyboardHooked());
  EXPECT_EQ(dlg.DoModal(0), IDOK);
  EXPECT_TRUE(hookedDuring);
  EXPECT_FALSE(IsKeyboardHooked());

  // A hook that was there before the run stays.
  cTestDlg modeless(&app, 0);
  modeless.CreateModeless(0, false);
  ASSERT_TRUE(IsKeyboardHooked());
  // The same dialog runs again and closes itself through onInit as before. The hook now belongs to
  // the earlier modeless dialog, so DoModal must leave it installed.
  EXPECT_EQ(dlg.DoModal(0), IDOK);
  EXPECT_TRUE(IsKeyboardHooked());
}

}  // namespace

namespace {

TEST_F(HookTest, RealKeyPressReachesTheActiveDialogThroughTheHook) {
  const cTestDeadline deadline;
  cTestDlg dlg(&app, 3);
  cRecordingCtrl* ctrl = dlg.AddCtrl(kCtrlList, IDC_TEST_LIST);
  dlg.CreateModeless(0, true);
  SetForegroundWindow(dlg.m_hWnd);
  SetActiveWindow(dlg.m_hWnd);
  SetScrollRange(dlg.m_VScroll.ctrl.m_hWnd, SB_CTL, 0, 10, FALSE);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = VK_DOWN;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  // SendInput feeds the system's input, which goes to the foreground window, so the dialog is
  // shown and brought forward first. The keys arrive later, hence the wait with a deadline.
  ASSERT_EQ(SendInput(2, in, sizeof(INPUT)), 2u);
  EXPECT_TRUE(PumpUntil(deadline, "the key press to scroll the dialog",
                        [&dlg] { return dlg.m_VScroll.ctrl.GetPos() != 0; }));
  // The press scrolls one step and the release adds none.
  EXPECT_EQ(dlg.m_VScroll.ctrl.GetPos(), 1);
  EXPECT_TRUE(ctrl->keys.empty());  // modeless: keys are not handed to controls
}

}  // namespace
