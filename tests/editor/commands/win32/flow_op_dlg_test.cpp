// The flow operation dialog from its resource: whose and which flows, the condition list
// with its chooser scripted, and that only OK changes the command's conditions.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/flow_op_dlg.h"
#include "editor/datadoc/win32/cond_dlgs.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/create_shared.h"
#include "support/win32/test_deadline.h"

namespace {

// Drives a modeless dialog with window messages and compares its controls, its working condition
// list and the command it edits. Plain input is sent directly; a command that opens nested modal
// dialogs goes through Play, whose timer calls Tick from inside those dialogs' message loops. Tick
// takes its steps from the shared g_Steps queue, so a test fills the queue before calling Play.
// SetUp clears the queue and restarts the deadline, and each test deletes the dialog that Open
// hands it.
HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }
bool Enabled(cDlg* d, int id) { return IsWindowEnabled(Item(d, id)) != 0; }
int CurSel(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCURSEL, 0, 0)); }
// CB_SETCURSEL does not raise CBN_SELCHANGE, so the notification is sent by hand; without it the
// dialog would not react to the new selection.
void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}
void Click(cDlg* d, int id) { SendMessageA(Item(d, id), BM_CLICK, 0, 0); }
int Rows(cDlg* d) { return int(SendMessageA(Item(d, 1044), LB_GETCOUNT, 0, 0)); }

template <class D>
D* Ready(D* d) {
  // Null until the window exists and has finished initializing, which makes a step wait instead of
  // acting on half-built controls.
  return d && d->m_hWnd && d->m_bInit ? d : nullptr;
}

std::deque<std::function<bool()>> g_Steps;
// The limit of each test's waits for its dialogs; each test starts it again.
cTestDeadline g_Deadline;
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  // At most one step runs per tick, and it leaves the queue only after returning true; a step
  // whose dialog is not up yet is tried again on the next tick.
  if (!g_Steps.empty() && g_Steps.front()()) g_Steps.pop_front();
  if (g_Deadline.Passed()) {
    // Astray: close the nested dialogs so that the test ends and fails.
    cDlg* open[] = {cCondDlg::Current(), cCondKindDlg::Current()};
    for (cDlg* d : open) {
      if (d && d->m_hWnd) PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
    }
  }
}

// A step that acts on a modal dialog once it is up.
template <class Get>
std::function<bool()> When(Get get, std::function<void(cDlg*)> act) {
  return [get, act] {
    cDlg* d = get();
    if (!d) return false;
    act(d);
    return true;
  };
}
auto KindDlg = [] { return static_cast<cDlg*>(Ready(cCondKindDlg::Current())); };
auto CondDlg = [] { return static_cast<cDlg*>(Ready(cCondDlg::Current())); };
// Posted, not sent, so the step returns and is popped before the dialog handles the command and
// perhaps opens another modal dialog.
void Post(cDlg* d, int id) { PostMessageA(d->m_hWnd, WM_COMMAND, WPARAM(id), 0); }

class FlowOpDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    g_Steps.clear();
    g_Deadline.Restart();
  }
  void TearDown() override {
    MessageBoxTestMode();
    EXPECT_EQ(0, g_bFatal);
    g_bFatal = 0;
  }
  cCmdFlowOpDlg* Open(cFlowCmd* cmd, int isNew) {
    cmd->m_cKind = kCmdFlowOp;
    cCmdEditInfo info{cmd, isNew};
    auto* d = static_cast<cCmdFlowOpDlg*>(NewCmdDlg(kDlgFlowOp, nullptr, &info, &app, nullptr));
    d->CreateModeless(0, false);
    EXPECT_TRUE(d->m_hWnd);
    return d;
  }
  // Sends a command to the dialog while the steps play into the modal dialogs it opens.
  void Play(cDlg* d, int id) {
    // The timer must run before the send, which does not return until the modal dialogs have
    // closed. It has no window, so the message loop running on this thread dispatches Tick.
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &Tick);
    SendMessageA(d->m_hWnd, WM_COMMAND, WPARAM(id), 0);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_Steps.empty()) << g_Steps.size() << " steps did not run";
    EXPECT_TRUE(g_Deadline.Kept("the condition dialogs to come up and take the test's steps"));
    g_Steps.clear();
  }
  // A command with `n` common-variable conditions, values 1..n.
  static cFlowCmd WithConds(int n) {
    cFlowCmd cmd;
    cmd.m_cKind = kCmdFlowOp;
    cmd.m_vParam.assign(5, 0);
    CreateShared(cmd.m_spCond);
    cmd.m_spCond->m_cUse = 1;
    for (int i = 0; i < n; ++i) {
      cCond c;
      c.m_cKind = kCondCommonVar;
      c.m_sVar = 1;
      // Distinct values let a test tell which conditions remain.
      c.m_nValue = i + 1;
      cmd.m_spCond->m_vCond.push_back(c);
    }
    return cmd;
  }
  cApp app;
};

TEST_F(FlowOpDlgTest, NewCommandDefaultsAndControls) {
  cFlowCmd cmd;
  // A nonzero time shows that opening a new command resets it at once, without waiting for OK.
  cmd.m_sTime = 9;
  cCmdFlowOpDlg* d = Open(&cmd, 1);
  EXPECT_EQ(0, cmd.m_sTime);
  EXPECT_EQ(1, cmd.m_cParallel);
  ASSERT_TRUE(cmd.m_spCond);
  EXPECT_TRUE(cmd.m_spCond->m_vCond.empty());
  EXPECT_EQ(5u, cmd.m_vParam.size());
  struct Combo { int id, count; } combos[] = {{11174, 5}, {11175, 3}, {1178, 6}, {1096, 27}, {1255, 2}};
  for (const Combo& c : combos) {
    EXPECT_EQ(c.count, SendMessageA(Item(d, c.id), CB_GETCOUNT, 0, 0)) << c.id;
    EXPECT_EQ(0, CurSel(d, c.id)) << c.id;
  }
  // Without "条件あり" the list and its buttons are off; self / this flow leaves the ID.
  for (int id : {1044, 1041, 1042, 1043, 1255}) EXPECT_FALSE(Enabled(d, id)) << id;
  EXPECT_TRUE(Enabled(d, 11175));
  Click(d, 1482);
  for (int id : {1044, 1041, 1042, 1043, 1255}) EXPECT_TRUE(Enabled(d, id)) << id;
  delete d;
}

TEST_F(FlowOpDlgTest, TargetFlowsCanOnlyBeNamedById) {
  cFlowCmd cmd;
  cCmdFlowOpDlg* d = Open(&cmd, 1);
  Choose(d, 11174, 2);  // ターゲット2
  EXPECT_EQ(2, CurSel(d, 11175));
  EXPECT_FALSE(Enabled(d, 11175));
  EXPECT_TRUE(Enabled(d, 1096));
  Choose(d, 11174, 0);  // back to 自分
  EXPECT_TRUE(Enabled(d, 11175));
  // Going back unlocks the combo but keeps the forced selection 2, so the ID combo stays enabled.
  EXPECT_EQ(2, CurSel(d, 11175));
  EXPECT_TRUE(Enabled(d, 1096));
  Choose(d, 11174, 3);
  Choose(d, 1096, 3);
  Choose(d, 1178, 5);
  Click(d, 1241);
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(IDOK, d->m_nResult);
  // The 5 comes from combo 1178, the 2 was forced by choosing a target in 11174, the two 3s are
  // the selections of 11174 and 1096, and the 1 is the checked box 1241.
  const int want[] = {5, 2, 3, 3, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(want[i], cmd.m_vParam.At(i)) << i;
  delete d;
}

TEST_F(FlowOpDlgTest, UncheckingKeepsTheConditionsAndOkStoresThem) {
  cFlowCmd cmd = WithConds(2);
  cCmdFlowOpDlg* d = Open(&cmd, 0);
  EXPECT_EQ(2, Rows(d) - 1) << "two rows and the row after them";
  // The command came with m_cUse 1, so this click clears the box.
  Click(d, 1482);
  EXPECT_FALSE(Enabled(d, 1044));
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(0, cmd.m_spCond->m_cUse);
  ASSERT_EQ(2u, cmd.m_spCond->m_vCond.size());
  EXPECT_EQ(2, cmd.m_spCond->m_vCond[1].m_nValue);
  delete d;
}

TEST_F(FlowOpDlgTest, CancelLeavesTheConditionsAsTheyWere) {
  cFlowCmd cmd = WithConds(3);
  // Copies the list itself, so later changes made through m_spCond would show in the comparison.
  const cCondList before = *cmd.m_spCond;
  cCmdFlowOpDlg* d = Open(&cmd, 0);
  // Delete the first, then insert one through the chooser and its editor.
  SendMessageA(d->m_hWnd, WM_COMMAND, 1043, 0);
  EXPECT_EQ(2u, d->m_vCondWork.size());
  g_Steps = {When(KindDlg, [](cDlg* k) { Post(k, kCondKindButton0 + kCondCommonVar); }),
             When(CondDlg, [](cDlg* c) { Post(c, 1000); })};
  Play(d, 1041);
  EXPECT_EQ(3u, d->m_vCondWork.size());
  // The working list went from 3 to 2 and back to 3, so the count alone proves nothing; the first
  // value, still 1, does.
  EXPECT_EQ(3u, cmd.m_spCond->m_vCond.size());
  EXPECT_EQ(1, cmd.m_spCond->m_vCond[0].m_nValue) << "the command waits for OK";
  SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
  EXPECT_EQ(0, d->m_nResult);
  EXPECT_TRUE(*cmd.m_spCond == before);
  delete d;
}

TEST_F(FlowOpDlgTest, CancelledChooserLeavesTheListAndTheHundredthIsRefused) {
  cFlowCmd cmd = WithConds(2);
  cCmdFlowOpDlg* d = Open(&cmd, 0);
  const cVector<cCond> before = d->m_vCondWork;
  g_Steps = {When(KindDlg, [](cDlg* k) { PostMessageA(k->m_hWnd, WM_CLOSE, 0, 0); })};
  Play(d, 1041);
  EXPECT_TRUE(d->m_vCondWork == before);
  // Two conditions plus the row after them.
  EXPECT_EQ(3, Rows(d));
  delete d;

  cFlowCmd full = WithConds(99);
  d = Open(&full, 0);
  // With no steps queued, a chooser that did open would stay up until the deadline closed it, and
  // Play's deadline check would fail.
  Play(d, 1041);  // no chooser opens
  EXPECT_EQ(99u, d->m_vCondWork.size());
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(99u, full.m_spCond->m_vCond.size());
  delete d;
}

}  // namespace
