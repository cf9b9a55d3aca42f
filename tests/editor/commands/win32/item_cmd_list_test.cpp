// The item command list and the item flow change from their resources: the 24 item kinds,
// the dispatch to the character commands' dialogs, the flow change's rules and its nested
// flow page scripted.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

#include "editor/chara/win32/flow_page.h"
#include "editor/commands/item_flow_edit.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/item_flow_op_dlg.h"
#include "editor/commands/win32/message_dlg.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "support/win32/test_deadline.h"

namespace {

// Drives real dialogs through window messages and checks both their controls and the command they
// edit. A test queues steps in g_Steps and calls Play, whose timer runs Tick inside whichever
// modal loop is active; Tick retries the front step until its dialog is ready, then drops it. The
// flow change dialog is instead created modeless, so a test can send to it directly and needs Play
// only while its nested flow page is open. Queue the steps before Play starts, because it blocks
// until the dialogs end.
HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }
bool Enabled(cDlg* d, int id) { return IsWindowEnabled(Item(d, id)) != 0; }
// Reads the style bit because IsWindowVisible is also false while a parent is hidden, and these
// dialogs may be created without being shown.
bool Visible(cDlg* d, int id) { return (GetWindowLongA(Item(d, id), GWL_STYLE) & WS_VISIBLE) != 0; }
std::string TextOf(HWND w) {
  char buf[256] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}
std::string ComboText(cDlg* d, int id) {
  char buf[256] = "";
  const LRESULT pos = SendMessageA(Item(d, id), CB_GETCURSEL, 0, 0);
  // With nothing selected CB_GETCURSEL gives CB_ERR (-1), and the result stays empty.
  if (pos >= 0) SendMessageA(Item(d, id), CB_GETLBTEXT, WPARAM(pos), LPARAM(buf));
  return buf;
}
void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE itself, so the dialog has to be told for its dependent
  // controls to update.
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}

template <class D>
D* Ready(D* d) {
  // A window can exist before its initialisation has finished; until m_bInit is set the dialog
  // counts as absent and the step waits for a later tick.
  return d && d->m_hWnd && d->m_bInit ? d : nullptr;
}

std::deque<std::function<bool()>> g_Steps;
// The limit of each test's waits for its dialogs; each test starts it again.
cTestDeadline g_Deadline;
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  // A step leaves the queue only after it has returned true, so at most one step completes per
  // tick and a dialog that isn't up yet is simply tried again.
  if (!g_Steps.empty() && g_Steps.front()()) g_Steps.pop_front();
  if (g_Deadline.Passed()) {
    cDlg* open[] = {cFlowPage::Current(), cCmdDlg::Current(), cCmdPickerDlg::Current()};
    for (cDlg* d : open) {
      // Closing whatever is open lets the blocked modal calls return; the steps left in the queue
      // then fail the test in Play.
      if (d && d->m_hWnd) PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
    }
  }
}
template <class Get>
std::function<bool()> When(Get get, std::function<void(cDlg*)> act) {
  // `get` runs anew on each tick, since the dialog usually doesn't exist yet when the step is
  // queued.
  return [get, act] {
    cDlg* d = get();
    if (!d) return false;
    act(d);
    return true;
  };
}
auto PageDlg = [] { return static_cast<cDlg*>(Ready(cFlowPage::Current())); };
auto CmdDlg = [] { return static_cast<cDlg*>(Ready(cCmdDlg::Current())); };
auto ListDlg = [] { return static_cast<cDlg*>(Ready(cCmdPickerDlg::Current())); };
// Posted, not sent: a command that opens a modal dialog would otherwise keep the step from
// returning, and Tick would run the same step again from the nested loop.
void Post(cDlg* d, int id) { PostMessageA(d->m_hWnd, WM_COMMAND, WPARAM(id), 0); }

class ItemCmdListTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    // The flow change opens its flows on the flow page as the editor installs it.
    InstallItemFlowPage();
    g_Steps.clear();
    g_Deadline.Restart();
  }
  void TearDown() override {
    MessageBoxTestMode();
    // The flow page must have let go of the command's flows, which belong to a test's local
    // command.
    EXPECT_EQ(nullptr, EditedItemFlows);
    EXPECT_EQ(0, g_bFatal);
    g_bFatal = 0;
  }
  // Runs `run` while the steps play into the modal dialogs it opens.
  void Play(const std::function<void()>& run) {
    // A timer without a window is served by any message loop on this thread, including those of
    // nested modal dialogs.
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &Tick);
    run();
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_Steps.empty()) << g_Steps.size() << " steps did not run";
    EXPECT_TRUE(g_Deadline.Kept("the list's dialogs to come up and take the test's steps"));
    // Steps hold references to the test's locals, so none may stay queued after the run.
    g_Steps.clear();
  }
  // The caller deletes the returned dialog and keeps `cmd` alive meanwhile, as OK writes into it.
  cItemFlowOpDlg* OpenFlowOp(cFlowCmd* cmd, int isNew) {
    cmd->m_cItemCmd = 1;
    cmd->m_cKind = 1;
    cCmdEditInfo info{cmd, isNew};
    auto* d = static_cast<cItemFlowOpDlg*>(
        NewCmdDlg(kItemFlowOpDialogId, nullptr, &info, &app, nullptr));
    d->CreateModeless(0, false);
    EXPECT_TRUE(d->m_hWnd);
    return d;
  }
  // Runs the item command list over `cmd` as the item's command page does.
  int RunList(cFlowCmd* cmd, int isNew) {
    cCmdEditInfo info{cmd, isNew};
    // Differs from both IDOK and the 0 of a cancel, so a list that never ran can't pass for
    // either.
    int result = -1;
    Play([&] {
      cItemCmdListDlg list(kItemPickerDialogId, nullptr, kWndDialog, &info, &app, nullptr, 1);
      result = list.DoModal(0);
    });
    return result;
  }
  cApp app;
};

TEST_F(ItemCmdListTest, ShowsTheTwentyFourItemKinds) {
  cFlowCmd cmd;
  cCmdEditInfo info{&cmd, 1};
  cItemCmdListDlg list(kItemPickerDialogId, nullptr, kWndDialog, &info, &app, nullptr, 1);
  list.CreateModeless(0, false);
  ASSERT_TRUE(list.m_hWnd);
  EXPECT_EQ("コマンド", TextOf(list.m_hWnd));
  int shown = 0;
  for (int k = 1; k < kPickerDescCount; ++k) {
    const int button = list.m_vDesc.At(k).m_wButtonId;
    ASSERT_TRUE(Item(&list, button)) << button;
    if (Visible(&list, button)) {
      ++shown;
      EXPECT_EQ(CmdKindName(1, k), TextOf(Item(&list, button))) << k;
    }
    // The template has buttons for all descriptions, but those from kItemKindCount upwards stay
    // hidden.
    EXPECT_EQ(k < kItemKindCount, Visible(&list, button)) << k;
  }
  EXPECT_EQ(24, shown);
  EXPECT_EQ("フローの変更", TextOf(Item(&list, 1267)));
  EXPECT_EQ("ループ", TextOf(Item(&list, 1290)));
}

TEST_F(ItemCmdListTest, ItemKindsOpenTheCharacterCommandsDialogs) {
  struct Case { int kind; const char* caption; size_t params; } cases[] = {
      {1, "フローの変更", 2}, {3, "ゲームウエイト", 1}, {4, "メッセージ", 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    cFlowCmd cmd;
    std::string caption;
    bool message = false;
    // Button ids follow the kinds from 1267, so kind 3 is pressed as 1266 + 3 = 1269.
    g_Steps = {When(ListDlg, [&](cDlg* d) { Post(d, 1266 + c.kind); }),
               When(CmdDlg, [&](cDlg* d) {
                 caption = TextOf(d->m_hWnd);
                 message = dynamic_cast<cCmdMessageDlg*>(d) != nullptr;
                 Post(d, 1000);
               })};
    EXPECT_EQ(IDOK, RunList(&cmd, 1));
    EXPECT_EQ(c.caption, caption);
    EXPECT_EQ(1, cmd.m_cItemCmd);
    EXPECT_EQ(c.kind, cmd.m_cKind);
    EXPECT_EQ(c.params, cmd.m_vParam.size());
    EXPECT_EQ(c.kind == 4, message) << "the same class as the character's message";
  }
  // An existing command opens its own dialog at once; Cancel gives 0.
  cFlowCmd cmd;
  cmd.m_cItemCmd = 1;
  cmd.m_cKind = 3;
  cmd.m_vParam.assign(1, 55);
  // No step answers the list: if it waited for a choice, this step would never find its dialog and
  // the deadline would end the run.
  g_Steps = {When(CmdDlg, [](cDlg* d) { Post(d, 1001); })};
  EXPECT_EQ(0, RunList(&cmd, 0));
  EXPECT_EQ(55, cmd.m_vParam.At(0));
}

TEST_F(ItemCmdListTest, FlowChangeRulesAndParameters) {
  cFlowCmd cmd;
  cItemFlowOpDlg* d = OpenFlowOp(&cmd, 1);
  EXPECT_EQ("フローの変更", TextOf(d->m_hWnd));
  EXPECT_EQ("追加", ComboText(d, 1178));
  EXPECT_EQ("全て削除", ComboText(d, 1096));
  struct Case { int op; bool letter, flows; } cases[] = {
      {0, false, true}, {1, true, true}, {2, true, false}};
  for (const Case& c : cases) {
    // Operation 0 acts on no existing flow and locks the letter; 2 needs a letter but no flows, so
    // it locks the flows button; 1 uses both.
    Choose(d, 1178, c.op);
    EXPECT_EQ(c.letter, Enabled(d, 1096)) << c.op;
    EXPECT_EQ(c.flows, Enabled(d, 1179)) << c.op;
  }
  Choose(d, 1096, 3);
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  // The last loop case left operation 2 selected, and position 3 was just chosen as the letter,
  // giving parameters 2 and 3.
  EXPECT_EQ(2, cmd.m_vParam.At(0));
  EXPECT_EQ(3, cmd.m_vParam.At(1));
  EXPECT_TRUE(cmd.m_vSubFlow.empty()) << "OK writes only the two parameters";
  delete d;
}

TEST_F(ItemCmdListTest, OpeningFlowsMakesOneDefaultFlowEvenWhenCancelled) {
  cFlowCmd cmd;
  cItemFlowOpDlg* d = OpenFlowOp(&cmd, 1);
  bool pointed = false, disabledMeanwhile = false, idFree = false;
  g_Steps = {When(PageDlg, [&](cDlg* page) {
    pointed = EditedItemFlows == &cmd.m_vSubFlow;
    disabledMeanwhile = !IsWindowEnabled(d->m_hWnd);
    idFree = Enabled(page, kFlowIdCombo);
    EXPECT_TRUE(Visible(page, 1000));
    Post(page, 1001);
  })};
  // Sent, so the call returns only once the nested page has closed; the page's own modal loop
  // plays the step meanwhile.
  Play([&] { SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(1179, BN_CLICKED), LPARAM(Item(d, 1179))); });
  EXPECT_TRUE(pointed);
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_TRUE(idFree) << "an add leaves the flow ID free";
  EXPECT_EQ(nullptr, EditedItemFlows);
  EXPECT_TRUE(IsWindowEnabled(d->m_hWnd));
  ASSERT_EQ(1u, cmd.m_vSubFlow.size());
  // Cancel on the page doesn't take back the flow that opening it added to the empty list.
  EXPECT_TRUE(cmd.m_vSubFlow[0] == cFlow());
  delete d;
}

TEST_F(ItemCmdListTest, ChangeFixesTheLetterAndThePageWritesTheFlows) {
  cFlowCmd cmd;
  cmd.m_vParam.assign(2, 0);
  cItemFlowOpDlg* d = OpenFlowOp(&cmd, 0);
  Choose(d, 1178, 1);  // 変更
  Choose(d, 1096, 3);  // C
  std::string shown;
  bool idFixed = false;
  g_Steps = {When(PageDlg, [&](cDlg* page) {
    shown = ComboText(page, kFlowIdCombo);
    idFixed = !Enabled(page, kFlowIdCombo);
    // Posted messages arrive in order, so the insert is handled before the OK that follows.
    Post(page, kFlowInsert);  // a second flow
    Post(page, 1000);
  })};
  Play([&] { SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(1179, BN_CLICKED), LPARAM(Item(d, 1179))); });
  EXPECT_EQ("C", shown);
  EXPECT_TRUE(idFixed);
  // One default flow made on opening plus the inserted one.
  EXPECT_EQ(2u, cmd.m_vSubFlow.size());
  // The flows stay whatever this dialog's result; the parameters wait for OK.
  SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
  EXPECT_EQ(2u, cmd.m_vSubFlow.size());
  // Operation 1 was selected in the combo, yet the parameter still holds its initial 0 after
  // Cancel.
  EXPECT_EQ(0, cmd.m_vParam.At(0));
  delete d;
}

}  // namespace
