// Dialogs from resources run modally and modelessly, route commands, keys and scrolling.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "support/win32/dialog_driver.h"
#include "test_dialog.h"

namespace {

class DlgTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDlgScrollIds(IDC_TEST_HBAR, IDC_TEST_VBAR);
    TakeRecordedMessageBoxes();
  }
  void TearDown() override { UnhookKeyboard(); }
  cApp app;
};

// ---- Command routing by item number, kind and notification code ----

struct RouteCase {
  const char* name;
  int firstKind, secondKind;  // two controls sharing one item number
  int code;
  int firstChange, firstKill, secondChange, secondKill;
};

// A notification code means something only together with the kind of control: LBN_SELCHANGE and
// CBN_SELCHANGE are both 1. In the first row the list comes first with the same number, but an
// edit code is nothing to it, so the search goes on to the edit; in the second row it ends at the
// first edit.
const RouteCase kRouteCases[] = {
    {"list passed over for an edit update", kCtrlList, kCtrlEdit, EN_UPDATE, 0, 0, 1, 0},
    {"edit update goes to the first edit only", kCtrlEdit, kCtrlEdit, EN_UPDATE, 1, 0, 0, 0},
    {"value edit kill focus", kCtrlEditVal, kCtrlEdit, EN_KILLFOCUS, 0, 1, 0, 0},
    {"combo selection change", kCtrlButton, kCtrlCombo, CBN_SELCHANGE, 0, 0, 1, 0},
    {"list selection change", kCtrlList, kCtrlEdit, LBN_SELCHANGE, 1, 0, 0, 0},
    {"list kill focus", kCtrlEdit, kCtrlList, LBN_KILLFOCUS, 0, 0, 0, 1},
    {"combo ignores its other codes", kCtrlCombo, kCtrlButton, 3, 0, 0, 0, 0},
    {"buttons get nothing", kCtrlButton, kCtrlCheck, BN_CLICKED, 0, 0, 0, 0},
};

TEST_F(DlgTest, CommandReachesFirstMatchingControlByKindAndCode) {
  for (const RouteCase& c : kRouteCases) {
    SCOPED_TRACE(c.name);
    cTestDlg dlg(&app);
    cRecordingCtrl other(kCtrlList, 99), first(c.firstKind, 50), second(c.secondKind, 50);
    dlg.m_Ctrls = {&other, &first, &second};
    // The qualified call runs the base class routing itself, past any override in cTestDlg, and
    // needs no window.
    dlg.cDlg::OnCommand(MAKEWPARAM(50, c.code), 0);
    EXPECT_EQ(first.changes, c.firstChange);
    EXPECT_EQ(first.killFocus, c.firstKill);
    EXPECT_EQ(second.changes, c.secondChange);
    EXPECT_EQ(second.killFocus, c.secondKill);
    EXPECT_EQ(other.changes + other.killFocus, 0);
    // Every list hears that a command passed, whatever its item number.
    EXPECT_EQ(other.afterCommand, 1);
  }
}

struct ChangedCase {
  int kind;
  int code;
  int expected;  // item number reported, 0 for none
};

TEST_F(DlgTest, ChangedControlIdFollowsKindAndCode) {
  // Edits report EN_UPDATE and not EN_CHANGE; the check box and the slider report with the codes
  // tried here, 7 and 0; a list's selection change reports nothing, although OnCommand does route
  // it.
  const ChangedCase cases[] = {
      {kCtrlButton, BN_CLICKED, 50}, {kCtrlButton, 1, 0},        {kCtrlEdit, EN_UPDATE, 50},
      {kCtrlEditVal, EN_UPDATE, 50}, {kCtrlEdit, EN_CHANGE, 0},  {kCtrlCheck, 7, 50},
      {kCtrlSlider, 0, 50},          {kCtrlCombo, CBN_SELCHANGE, 50},
      {kCtrlCombo, CBN_DROPDOWN, 0}, {kCtrlList, LBN_SELCHANGE, 0},
  };
  for (const ChangedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " code " << c.code);
    cTestDlg dlg(&app);
    cRecordingCtrl ctrl(c.kind, 50);
    dlg.m_Ctrls = {&ctrl};
    EXPECT_EQ(dlg.GetChangedCtrlId(MAKEWPARAM(50, c.code)), c.expected);
    EXPECT_EQ(dlg.GetChangedCtrlId(MAKEWPARAM(51, c.code)), 0);
  }
}

TEST_F(DlgTest, UpdateCtrlsRaisesUpdatingAndSkipsSameItemForOthers) {
  cTestDlg dlg(&app);
  // a and c share number 10, which is what DataToOtherCtrls goes by: called for a it skips c as
  // well, so b alone reaches 2 updates.
  cRecordingCtrl a(kCtrlEdit, 10), b(kCtrlCombo, 11), c(kCtrlCheck, 10);
  dlg.m_Ctrls = {&a, &b, &c};
  int seenUpdating = 0;
  // Each update of b overwrites the value, so the last check speaks for the update made by
  // DataToOtherCtrls.
  b.onUpdate = [&] { seenUpdating = dlg.m_bUpdating; };
  dlg.UpdateCtrls();
  EXPECT_EQ(a.updates + b.updates + c.updates, 3);
  EXPECT_EQ(dlg.m_bUpdating, 0);
  dlg.DataToOtherCtrls(&a);
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(b.updates, 2);
  EXPECT_EQ(c.updates, 1);
  EXPECT_EQ(seenUpdating, 1);
}

// ---- Modal runs ----

TEST_F(DlgTest, ModalRunRoutesEditNotificationToBoundControlAndReturnsResult) {
  cTestDlg dlg(&app);
  cRecordingCtrl* edit = dlg.AddCtrl(kCtrlEdit, IDC_TEST_EDIT);
  cDialogDriver driver;
  // DoModal does not return before the dialog closes, so what should happen inside is queued first
  // and run by the driver during the modal loop.
  driver.Then([&](HWND wnd) {
    EXPECT_EQ(wnd, dlg.m_hWnd);
    EXPECT_EQ(edit->m_hWnd, GetDlgItem(wnd, IDC_TEST_EDIT));
    // The edit box itself reports the change.
    SetDlgItemTextA(wnd, IDC_TEST_EDIT, "abc");
    EXPECT_GE(edit->changes, 1);
    dlg.Close(42);
  });
  EXPECT_EQ(dlg.DoModal(0), 42);
  EXPECT_EQ(dlg.inits, 1);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(driver.Unexpected(), 0);
  // Modal dialogs never enter the application's window list.
  EXPECT_TRUE(app.m_Windows.empty());
}

TEST_F(DlgTest, CommandSentWhileHandlingCommandIsDropped) {
  cTestDlg dlg(&app);
  LRESULT nested = -1;
  int depth = 0, maxDepth = 0;
  dlg.onCommand = [&](WPARAM wp, LPARAM) {
    maxDepth = std::max(maxDepth, ++depth);
    // SendMessage calls the window procedure at once, so 701 arrives while 700 is still being
    // handled. It is answered with 0 without reaching this handler, which leaves commands at 2,
    // for 700 and 702. The start value -1 shows that the reply really came.
    if (LOWORD(wp) == 700) nested = SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(701, 0), 0);
    --depth;
  };
  cDialogDriver driver;
  driver.Then([&](HWND wnd) {
    SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(700, 0), 0);
    // The flag is cleared again: the next command is handled.
    SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(702, 0), 0);
    dlg.Close(1);
  });
  dlg.DoModal(0);
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(dlg.commands, 2);
}

TEST_F(DlgTest, DoModalRefusesWhileWindowExists) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  ASSERT_NE(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.DoModal(0), 0);
  EXPECT_EQ(dlg.inits, 1);
  dlg.CloseAndUnregister();
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_TRUE(app.m_Windows.empty());
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

TEST_F(DlgTest, RunFlagsHideAndDisableRegisteredWindowsDuringModalRun) {
  cTestDlg modeless(&app, 0);
  modeless.CreateModeless(0, true);
  ASSERT_EQ(app.m_Windows.size(), 1u);
  ASSERT_TRUE(IsWindowVisible(modeless.m_hWnd));

  cTestDlg modal(&app, 0, IDD_TEST_SECOND);
  bool hiddenDuring = false, disabledDuring = false;
  cDialogDriver driver;
  driver.Then([&](HWND) {
    hiddenDuring = !IsWindowVisible(modeless.m_hWnd);
    disabledDuring = (GetWindowLongA(modeless.m_hWnd, GWL_STYLE) & WS_DISABLED) != 0;
    modal.Close(IDOK);
  });
  // The flags act on windows in the application's list, which is why the other dialog is modeless;
  // both effects must be undone when DoModal returns.
  modal.DoModal(kRunHideAll | kRunDisableAll);
  EXPECT_TRUE(hiddenDuring);
  EXPECT_TRUE(disabledDuring);
  EXPECT_TRUE(IsWindowVisible(modeless.m_hWnd));
  EXPECT_EQ(GetWindowLongA(modeless.m_hWnd, GWL_STYLE) & WS_DISABLED, 0);
}

TEST_F(DlgTest, MessageBoxInsideModalRunIsAnsweredFromTheScript) {
  cTestDlg outer(&app, 0);
  cTestDlg inner(&app, 0, IDD_TEST_SECOND, &outer);
  // The outer dialog asks before opening the inner one; the first answer is No.
  MessageBoxTestMode({kIdNo, kIdYes});
  std::vector<int> innerResults;
  cDialogDriver driver;
  driver.Then([&](HWND wnd) {
    for (int i = 0; i < 2; ++i) {
      // The first answer is No and skips the inner dialog, the second is Yes and opens it, so
      // innerResults gets one entry.
      if (ShowMessageBox(wnd, "開きますか？", "確認", kMbYesNo) == kIdYes) {
        innerResults.push_back(inner.DoModal(0));
      }
    }
    outer.Close(3);
  });
  // The driver's steps go to dialogs in the order they open: this one ends the inner dialog while
  // the outer step is still waiting in DoModal.
  driver.ThenEnd(IDCANCEL);
  EXPECT_EQ(outer.DoModal(0), 3);
  EXPECT_EQ(TakeRecordedMessageBoxes().size(), 2u);
  MessageBoxTestMode();
  EXPECT_EQ(innerResults, std::vector<int>{IDCANCEL});
  EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(DlgTest, NestedModalDialogsAreDrivenInOrder) {
  cTestDlg outer(&app, 0);
  cTestDlg inner(&app, 0, IDD_TEST_SECOND, &outer);
  int innerResult = 0;
  cDialogDriver driver;
  driver.Then([&](HWND) {
    innerResult = inner.DoModal(0);
    outer.Close(5);
  });
  driver.ThenEnd(IDOK);
  EXPECT_EQ(outer.DoModal(0), 5);
  EXPECT_EQ(innerResult, IDOK);
  EXPECT_EQ(driver.Seen().size(), 2u);
}

// ---- Modeless runs, keys and scrolling ----

TEST_F(DlgTest, TwoLiveDialogsOfOneClassEachReachTheirOwnObject) {
  cTestDlg a(&app, 0), b(&app, 0);
  a.CreateModeless(0, false);
  b.CreateModeless(0, false);
  ASSERT_NE(a.m_hWnd, b.m_hWnd);
  // Different counts, 1 and 2, reveal messages that end up at the wrong object or at both.
  SendMessageA(a.m_hWnd, WM_COMMAND, MAKEWPARAM(600, 0), 0);
  SendMessageA(b.m_hWnd, WM_COMMAND, MAKEWPARAM(600, 0), 0);
  SendMessageA(b.m_hWnd, WM_COMMAND, MAKEWPARAM(600, 0), 0);
  EXPECT_EQ(a.CountCommand(600), 1);
  EXPECT_EQ(b.CountCommand(600), 2);
  EXPECT_EQ(app.m_Windows.size(), 2u);
}

TEST_F(DlgTest, FreedDialogLeavesApplicationListAndItsWindow) {
  HWND wnd = nullptr;
  {
    // A dialog whose class does not unregister it in its destructor.
    struct cBareDlg : cDlg {
      explicit cBareDlg(cApp* app) : cDlg(IDD_TEST_SECOND, nullptr, kWndDialog, app) {}
      LRESULT WindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) override {
        return BaseProc(w, m, wp, lp);
      }
    } dlg(&app);
    dlg.CreateModeless(0, false);
    wnd = dlg.m_hWnd;
    ASSERT_TRUE(app.HasWindow(&dlg));
  }
  // Leaving the block runs the destructor, which has to drop the list entry and destroy the
  // window; a leftover of either would point to a dead object.
  EXPECT_TRUE(app.m_Windows.empty());
  EXPECT_FALSE(IsWindow(wnd));
}

TEST_F(DlgTest, UnregisteringAnUnlistedDialogReportsAndGoesOn) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  // Taken off the list beforehand, the dialog cannot be found by CloseAndUnregister, which reports
  // this in a box and still destroys the window.
  app.RemoveWindow(&dlg);
  dlg.CloseAndUnregister();
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ウインドウの破棄に失敗！");
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DlgTest, ArrowKeyInModelessDialogScrollsButReachesNoControl) {
  for (int modeless = 0; modeless <= 1; ++modeless) {
    SCOPED_TRACE(modeless ? "modeless" : "modal");
    cTestDlg dlg(&app, 3);
    cRecordingCtrl* ctrl = dlg.AddCtrl(kCtrlList, IDC_TEST_LIST);
    int pos = -1;
    auto drive = [&] {
      SetScrollRange(dlg.m_VScroll.ctrl.m_hWnd, SB_CTL, 0, 10, FALSE);
      SendMessageA(dlg.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
      PumpMessages();  // the posted scroll message
      pos = dlg.m_VScroll.ctrl.GetPos();
    };
    if (modeless) {
      dlg.CreateModeless(0, false);
      drive();
    } else {
      cDialogDriver driver;
      driver.Then([&](HWND) {
        drive();
        dlg.Close(1);
      });
      dlg.DoModal(0);
    }
    EXPECT_EQ(pos, 1);
    // The modal run passes the key to the control once, the modeless run not at all. The scroll
    // reaches it either way.
    EXPECT_EQ(ctrl->keys.size(), modeless ? 0u : 1u);
    EXPECT_GE(ctrl->scrolls, 1);
  }
}

TEST_F(DlgTest, OwnScrollBarFollowsScrollCodes) {
  struct Case {
    int code;
    int start;
    int expected;
    bool repaint;
  };
  // Range 0..20, page 5.
  const Case cases[] = {
      {SB_LINEDOWN, 3, 4, true},      {SB_LINEUP, 3, 2, true},     {SB_PAGEDOWN, 3, 8, true},
      {SB_PAGEUP, 7, 2, true},        {SB_TOP, 7, 0, true},        {SB_BOTTOM, 3, 16, true},
      {SB_THUMBPOSITION, 3, 3, false}, {SB_ENDSCROLL, 3, 3, false}, {SB_LINEUP, 0, 0, false},
  };
  cTestDlg dlg(&app, 3);
  dlg.CreateModeless(0, false);
  HWND bar = dlg.m_VScroll.ctrl.m_hWnd;
  ASSERT_NE(bar, nullptr);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE};
  si.nMin = 0;
  si.nMax = 20;
  si.nPage = 5;
  // With a page the greatest position is nMax - nPage + 1, here 20 - 5 + 1 = 16, which is where
  // SB_BOTTOM ends. Paging moves by nPage, from 3 to 8 and from 7 to 2.
  SetScrollInfo(bar, SB_CTL, &si, FALSE);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.start);
    SetScrollPos(bar, SB_CTL, c.start, FALSE);
    dlg.paints = 0;
    // The bar's handle in lParam marks the message as coming from the dialog's own bar. The high
    // word is 0, so a thumb code that took its position from the message would move to 0; the case
    // expects 3 to stay.
    SendMessageA(dlg.m_hWnd, WM_VSCROLL, MAKEWPARAM(c.code, 0), reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(dlg.m_VScroll.ctrl.GetPos(), c.expected);
    EXPECT_EQ(dlg.paints, c.repaint ? 1 : 0);
  }
  // A bar that is not the dialog's own is left to the controls.
  SetScrollPos(bar, SB_CTL, 3, FALSE);
  SendMessageA(dlg.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(dlg.m_VScroll.ctrl.GetPos(), 3);
}

TEST_F(DlgTest, HookKeyMessageTakesOnlyKeysTheHookReposts) {
  cTestDlg dlg(&app, 3);
  dlg.CreateModeless(0, false);
  SetScrollRange(dlg.m_HScroll.ctrl.m_hWnd, SB_CTL, 0, 10, FALSE);
  struct Case {
    WPARAM vk;
    int keyDowns;
  };
  const Case cases[] = {{VK_RIGHT, 1}, {VK_SPACE, 1}, {VK_F8, 1}, {VK_DELETE, 1},
                        {'A', 0},      {VK_RETURN, 0}, {VK_F9, 0}, {VK_ESCAPE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.vk);
    const int before = dlg.Count(WM_KEYDOWN);
    SendMessageA(dlg.m_hWnd, kMsgHookKey, c.vk, 1);
    // Read before any pumping, so an accepted key has to arrive as WM_KEYDOWN within the
    // SendMessage call itself. The letter A, Enter, F9 and Escape add none.
    EXPECT_EQ(dlg.Count(WM_KEYDOWN) - before, c.keyDowns);
  }
  PumpMessages();
  EXPECT_EQ(dlg.m_HScroll.ctrl.GetPos(), 1);  // the one Right arrow
}

TEST_F(DlgTest, ErrorInsideHandlerStopsAtTheDialogProcedure) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  // The exception must not unwind through the system's frames between SendMessage and the window
  // procedure, so the dialog catches it and answers 0.
  dlg.onCommand = [](WPARAM, LPARAM) { throw std::out_of_range("invalid vector<T> subscript"); };
  EXPECT_EQ(SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(600, 0), 0), 0);
  // The in-command flag is cleared on the way out, and the dialog goes on answering.
  EXPECT_EQ(dlg.m_bInCommand, 0);
  dlg.onCommand = nullptr;
  SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(601, 0), 0);
  EXPECT_EQ(dlg.CountCommand(600), 1);
  EXPECT_EQ(dlg.CountCommand(601), 1);
}

TEST_F(DlgTest, ModelessCreationFailureMakesResourceStop) {
  // g_bFatal is global and would still be set in later tests, hence the restore at the end.
  const int saved = g_bFatal;
  cTestDlg dlg(&app, 0, 9999);  // no such template
  dlg.CreateModeless(0, false);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(g_bFatal, 1);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());  // the developer box stays silent
  g_bFatal = saved;
}

// ---- Drag scrolling and the scroll bar control ----

TEST_F(DlgTest, AutoScrollSpeedDependsOnDistanceBeyondEdge) {
  cTestDlg dlg(&app, 3);
  dlg.CreateModeless(0, false);
  SetScrollRange(dlg.m_HScroll.ctrl.m_hWnd, SB_CTL, 0, 100, FALSE);
  SetScrollRange(dlg.m_VScroll.ctrl.m_hWnd, SB_CTL, 0, 100, FALSE);
  struct Case {
    int mx, my;
    int calls;
    int hPos, vPos;  // expected positions from 50, 50
  };
  const int w = dlg.m_rcView.w, h = dlg.m_rcView.h;
  // Just beyond an edge a step comes every 8 calls: 10 pixels out, 16 calls move 50 to 48, and 7
  // calls at 1 pixel out move nothing. At 33 and 40 pixels each call moves by one. The right edge
  // is exclusive, so x = w is already outside.
  const Case cases[] = {
      {-10, 10, 16, 48, 50},   // once every 8 calls
      {-40, 10, 16, 34, 50},   // every call
      {w, 10, 8, 51, 50},      {w + 40, 10, 3, 53, 50},
      {10, -1, 7, 50, 50},     {10, h + 33, 2, 50, 52},
      {-33, -33, 2, 48, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mouse " << c.mx << "," << c.my);
    // The counters belong to the class, not to the dialog; calls left over from the last case
    // would make the next step come too early.
    cDlg::ResetAutoScrollCounters();
    SetScrollPos(dlg.m_HScroll.ctrl.m_hWnd, SB_CTL, 50, FALSE);
    SetScrollPos(dlg.m_VScroll.ctrl.m_hWnd, SB_CTL, 50, FALSE);
    dlg.m_Mouse.x = c.mx;
    dlg.m_Mouse.y = c.my;
    // AutoScroll writes the new position to x when the horizontal bar moves; -1 shows that it left
    // x alone.
    int x = -1, y = -1;
    for (int i = 0; i < c.calls; ++i) dlg.AutoScroll(&x, &y);
    EXPECT_EQ(dlg.m_HScroll.ctrl.GetPos(), c.hPos);
    EXPECT_EQ(dlg.m_VScroll.ctrl.GetPos(), c.vPos);
    if (c.hPos != 50) {
      EXPECT_EQ(x, c.hPos);
    }
    else EXPECT_EQ(x, -1);
  }
}

TEST_F(DlgTest, RightButtonReleaseOnOwnScrollBarGoesNowhere) {
  cTestDlg dlg(&app, 3);
  dlg.CreateModeless(0, false);
  HWND bar = dlg.m_HScroll.ctrl.m_hWnd;
  ASSERT_NE(bar, nullptr);
  // By default Windows turns a right-button release into WM_CONTEXTMENU, which would climb to the
  // parent dialog; the bar has to swallow the release.
  EXPECT_EQ(SendMessageA(bar, WM_RBUTTONUP, 0, MAKELPARAM(2, 2)), 0);
  PumpMessages();
  EXPECT_EQ(dlg.Count(WM_CONTEXTMENU), 0);
  EXPECT_EQ(dlg.rButtonUps, 0);
  // The bar's own messages still pass.
  SetScrollRange(bar, SB_CTL, 0, 9, FALSE);
  // ScrollBy returns the position reached, held within the range: 4 - 10 stops at 0.
  EXPECT_EQ(dlg.m_HScroll.ctrl.ScrollBy(4), 4);
  EXPECT_EQ(dlg.m_HScroll.ctrl.ScrollBy(-10), 0);
}

TEST_F(DlgTest, ScrollBarDrivingAWindowBarUsesThatWindow) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  HWND target = GetDlgItem(dlg.m_hWnd, IDC_TEST_PICTURE);
  cCtrlScroll scroll;
  cCtrlScroll::Param p;
  // With a target window and SB_VERT the control works on that window's built-in bar, using range
  // 0 to 30 and page 4, rather than on a scroll bar control.
  p.Set(IDC_TEST_HBAR, &target, SB_VERT, 0, 30, 4, TRUE);
  scroll.Attach(&dlg, &p);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE};
  GetScrollInfo(target, SB_VERT, &si);
  EXPECT_EQ(si.nMax, 30);
  EXPECT_EQ(si.nPage, 4u);
  EXPECT_EQ(scroll.ScrollBy(7), 7);
  EXPECT_EQ(GetScrollPos(target, SB_VERT), 7);
  // The page is kept twice, in the window and in m_nPage, and both have to change together.
  scroll.SetPage(9);
  GetScrollInfo(target, SB_VERT, &si);
  EXPECT_EQ(si.nPage, 9u);
  EXPECT_EQ(scroll.m_nPage, 9);
}

TEST_F(DlgTest, DeletedScrollBarControlLeavesItsWindowAlone) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  HWND bar = GetDlgItem(dlg.m_hWnd, IDC_TEST_HBAR);
  ASSERT_NE(bar, nullptr);
  const LONG_PTR ownProc = GetWindowLongPtrA(bar, GWLP_WNDPROC);
  // The control lives in storage that is overwritten once it is gone, so a window that still
  // reached it would call a garbage procedure.
  alignas(cCtrlScroll) unsigned char storage[sizeof(cCtrlScroll)];
  auto* scroll = new (storage) cCtrlScroll;
  cCtrlScroll::Param p;
  p.Set(IDC_TEST_HBAR, nullptr, SB_CTL, 0, 10, 1, FALSE);
  scroll->Attach(&dlg, &p);
  ASSERT_NE(GetWindowLongPtrA(bar, GWLP_WNDPROC), ownProc);
  // Destroying the object by hand leaves the bar alive, so the destructor itself has to undo the
  // subclassing and remove the property.
  scroll->~cCtrlScroll();
  std::memset(storage, 0xFF, sizeof storage);
  EXPECT_EQ(GetWindowLongPtrA(bar, GWLP_WNDPROC), ownProc);
  EXPECT_EQ(GetPropA(bar, "CTRL_SCROLL_CLASS"), nullptr);
  // The bar works on as a plain scroll bar and is destroyed with its dialog.
  SetScrollPos(bar, SB_CTL, 3, FALSE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 3);
  dlg.Close(0);
  EXPECT_FALSE(IsWindow(bar));
}

TEST_F(DlgTest, ControlPositionFollowsDialogMove) {
  cTestDlg dlg(&app, 0);
  dlg.CreateModeless(0, false);
  cCtrl ctrl;
  ctrl.Attach(&dlg, IDC_TEST_PICTURE);
  ASSERT_NE(ctrl.m_hWnd, nullptr);
  // The control's offset from the dialog's window stays while its screen position follows.
  RECT before{}, after{};
  GetWindowRect(dlg.m_hWnd, &before);
  const POINT screen = ctrl.m_ptScreen;
  dlg.Move(screen.x + 30, screen.y + 20);
  // m_ptScreen is a stored value, so UpdatePos has to refresh it after a move.
  ctrl.UpdatePos();
  GetWindowRect(dlg.m_hWnd, &after);
  EXPECT_EQ(ctrl.m_ptScreen.x - after.left, screen.x - before.left);
  EXPECT_EQ(ctrl.m_ptScreen.y - after.top, screen.y - before.top);
  EXPECT_NE(ctrl.m_ptScreen.x, screen.x);

  EXPECT_TRUE(ctrl.IsEnabled());
  ctrl.Enable(FALSE);
  EXPECT_FALSE(ctrl.IsEnabled());
  EXPECT_TRUE(ctrl.HasStyle(WS_DISABLED | WS_CHILD));
  // Enabling goes by the WS_DISABLED style bit, so clearing the bit directly counts as enabling.
  ctrl.RemoveStyle(WS_DISABLED);
  EXPECT_TRUE(ctrl.IsEnabled());
  ctrl.Show(false);
  EXPECT_FALSE(IsWindowVisible(ctrl.m_hWnd));
}

}  // namespace
