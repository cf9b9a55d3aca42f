// The status operation dialogs, built from the editor's resources and driven by messages:
// new-command defaults, the status lists by owner, the enabling rules, the operand ranges
// (the system's own), renaming, OK and Cancel, and the picker's dispatch to them.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands/status_rules.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/status_op_dlgs.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/gval_info.h"
#include "model/stage.h"
#include "model/stage_doc.h"

namespace {

std::string TextOf(HWND w) {
  char buf[512] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}
HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }
int Enabled(cDlg* d, int id) { return IsWindowEnabled(Item(d, id)) ? 1 : 0; }
int CurSel(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCURSEL, 0, 0)); }
int Count(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCOUNT, 0, 0)); }
// Position -2 asks for the current choice. It can't be -1, because CurSel itself returns -1 for no
// choice; in that case no message is sent and the result is an empty string.
std::string ComboText(cDlg* d, int id, int pos = -2) {
  char buf[256] = "";
  if (pos == -2) pos = CurSel(d, id);
  if (pos >= 0) SendMessageA(Item(d, id), CB_GETLBTEXT, WPARAM(pos), LPARAM(buf));
  return buf;
}
// CB_SETCURSEL by itself doesn't notify the parent, so the selection change is sent by hand.
// Without it the combo would show the new position but the dialog's handler wouldn't run.
void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}
void Ok(cDlg* d) { SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0); }
// Puts a text into an edit as typing ends: the text, then the edit's update notice.
void Type(cDlg* d, int id, const std::string& text) {
  SetWindowTextA(Item(d, id), text.c_str());
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), LPARAM(Item(d, id)));
}

// A timer callback takes no parameter of the caller's own, so the name it types travels in this
// global; set it before starting the timer.
std::string g_sNewName;
// Answers the name box from inside that box's own message loop. The click on a rename button
// doesn't return until the box closes, so the test can't type the name itself; the timer ticks
// meanwhile, fills in the edit and confirms. A tick that finds no box does nothing and leaves it
// to the next.
void CALLBACK AnswerName(HWND, UINT, UINT_PTR, DWORD) {
  HWND input = FindWindowA(nullptr, "変数名の入力");
  if (!input) return;
  SetWindowTextA(GetDlgItem(input, 1003), g_sNewName.c_str());
  PostMessageA(input, WM_COMMAND, 1000, 0);
}

// Each test gets its own cApp, opens dialogs modeless on its own thread and drives them with
// messages. TearDown also fails a test that left g_bFatal set, so the tests needn't check it.
class StatusOpDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    BuildScrollStateTable();
  }
  void TearDown() override {
    EXPECT_EQ(0, g_bFatal);
    g_bFatal = 0;
  }
  // Writes the kind into the command first, so a test can pass a plain cFlowCmd. The caller
  // deletes the dialog and keeps the command alive until then, since OK writes its results there.
  cCmdDlg* Open(int resId, int kind, cFlowCmd* cmd, int isNew) {
    cmd->m_cKind = int8_t(kind);
    cCmdEditInfo info;
    info.m_lpCmd = cmd;
    info.m_bNew = isNew;
    cCmdDlg* d = NewCmdDlg(resId, nullptr, &info, &app, nullptr);
    EXPECT_TRUE(d) << resId;
    if (!d) return nullptr;
    d->CreateModeless(0, false);
    EXPECT_TRUE(d->m_hWnd);
    return d;
  }
  // A status operation command with the given parameters set on zeros.
  static cFlowCmd StatusCmd(std::vector<std::pair<int, int>> params) {
    cFlowCmd cmd;
    cmd.m_cKind = kCmdStatus;
    cmd.m_vParam.assign(size_t(CmdParamCount(0, kCmdStatus)), 0);
    // Each pair is a parameter index and its value, with the index below CmdParamCount; {{3, 1},
    // {4, 2}} sets those two slots and leaves the others 0. If an index is repeated, the last pair
    // wins.
    for (const auto& p : params) cmd.m_vParam.At(p.first) = p.second;
    return cmd;
  }
  cApp app;
};

TEST_F(StatusOpDlgTest, NewCommandsGetTheirDefaultsAndCancelKeepsThem) {
  cFlowCmd cmd;
  // 40 and 0 differ from the defaults expected below, 0 and 1. The dialog is cancelled, so finding
  // the defaults shows that opening a new command wrote them, not OK.
  cmd.m_sTime = 40;
  cmd.m_cParallel = 0;
  cCmdDlg* d = Open(kDlgStatusOp, kCmdStatus, &cmd, 1);
  ASSERT_TRUE(d);
  EXPECT_EQ("ステータスの操作", TextOf(d->m_hWnd));
  SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
  EXPECT_EQ(0, d->m_nResult);
  delete d;
  EXPECT_EQ(0, cmd.m_sTime);
  EXPECT_EQ(1, cmd.m_cParallel);
  ASSERT_EQ(size_t(CmdParamCount(0, kCmdStatus)), cmd.m_vParam.size());
  for (int i = 0; i < int(cmd.m_vParam.size()); ++i) {
    // Slots 2, 5, 12, 15 and 18 start at 1, slot 22 at 2 and the rest at 0. Slot 2 holds a
    // variable number counted from 1, so its 1 is the first variable, where 0 would show no
    // choice.
    const int want = (i == 2 || i == 5 || i == 12 || i == 15 || i == 18) ? 1 : i == 22 ? 2 : 0;
    EXPECT_EQ(want, cmd.m_vParam.At(i)) << i;
  }

  cFlowCmd cmd2;
  d = Open(kDlgStatusOp2, kCmdStatus2, &cmd2, 1);
  EXPECT_EQ("ステータスの操作2", TextOf(d->m_hWnd));
  SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
  delete d;
  EXPECT_EQ(0, cmd2.m_sTime);
  EXPECT_EQ(1, cmd2.m_cParallel);
  EXPECT_EQ(size_t(CmdParamCount(0, kCmdStatus2)), cmd2.m_vParam.size());
}

TEST_F(StatusOpDlgTest, SystemOwnerSwitchesTheStatusListKeepingTheIndex) {
  cFlowCmd cmd = StatusCmd({{4, 3}});  // 最大HP of self
  cCmdDlg* d = Open(kDlgStatusOp, kCmdStatus, &cmd, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(17, Count(d, kIdStStatus));
  // The rows run in order on one open dialog, each starting from what the last one left. Index 10
  // becomes 4 in the system's list of five, and going back to a list of 17 keeps 4; the old 10
  // isn't remembered.
  struct Step {
    int owner, status;  // status -1: keep what is chosen
    int count, sel;
    const char* text;
  } steps[] = {
      {kSystemOwner, -1, 5, 3, "スコア"},
      {0, -1, 17, 3, "最大HP"},
      {0, 10, 17, 10, "視界範囲(hbl)"},
      {kSystemOwner, -1, 5, 4, "残り人数"},  // clamped into 0..4
      {2, -1, 17, 4, "最大SP"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.owner << " " << s.status);
    if (s.status >= 0) Choose(d, kIdStStatus, s.status);
    Choose(d, kIdStOwner, s.owner);
    EXPECT_EQ(s.count, Count(d, kIdStStatus));
    EXPECT_EQ(s.sel, CurSel(d, kIdStStatus));
    EXPECT_EQ(s.text, ComboText(d, kIdStStatus));
  }
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(IDOK, d->m_nResult);
  delete d;
  EXPECT_EQ(2, cmd.m_vParam.At(3));
  EXPECT_EQ(4, cmd.m_vParam.At(4));
}

TEST_F(StatusOpDlgTest, ControlChangesGiveTheRulesStates) {
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgStatusOp, kCmdStatus, &cmd, 1);
  ASSERT_TRUE(d);
  // States build up from step to step, so a step names just the combos it moves. "Y absolute"
  // relies on Y from the step before it, and "X never" still has coordinate choice 2 from "Y
  // screen", which proves that kIdStGiant depends on the status too.
  struct Step {
    const char* name;
    std::vector<std::pair<int, int>> choose;  // combo item, position
    std::vector<std::pair<int, int>> enabled;  // item, expected state
  } steps[] = {
      {"new: キャラ変数 of self",
       {},
       {{kIdStVar, 1}, {kIdStRename, 0}, {kIdStCalc, 0}, {kIdStBar, 0}, {kIdStPercent, 1},
        {kIdStNoInvincible, 1}, {kIdStConst, 1}, {kIdStRandMin, 0}}},
      {"system time: the variable combo off",
       {{kIdStOwner, kSystemOwner}},
       {{kIdStVar, 0}, {kIdStRename, 0}, {kIdStNoInvincible, 0}, {kIdStPercent, 1}}},
      {"HP of self",
       {{kIdStOwner, 0}, {kIdStStatus, kStHp}},
       {{kIdStPercent, 0}, {kIdStCalc, 1}, {kIdStBar, 1}, {kIdStVar, 0}, {kIdStCoord, 0}}},
      {"Y relative", {{kIdStStatus, kStY}, {kIdStCoord, 0}}, {{kIdStCoord, 1}, {kIdStGiant, 0}}},
      {"Y absolute", {{kIdStCoord, 1}}, {{kIdStGiant, 1}}},
      {"Y screen", {{kIdStCoord, 2}}, {{kIdStGiant, 1}}},
      {"X never", {{kIdStStatus, kStX}}, {{kIdStCoord, 1}, {kIdStGiant, 0}}},
      {"random", {{kIdStSource, kStSrcRandom}},
       {{kIdStConst, 0}, {kIdStRandMin, 1}, {kIdStRandMax, 1}, {kIdStOpOwner, 0},
        {kIdStOpStatus, 0}, {kIdStOpVarKind, 0}, {kIdStOpFlowVar, 0}, {kIdStOpVar, 0}}},
      {"flow variable", {{kIdStSource, kStSrcFlowVar}},
       {{kIdStConst, 0}, {kIdStRandMin, 0}, {kIdStOpOwner, 0}, {kIdStOpFlowVar, 1}}},
      {"operand Y of target", {{kIdStSource, kStSrcStatus}, {kIdStOpOwner, 1}, {kIdStOpStatus, kStY}, {kIdStOpCoord, 2}},
       {{kIdStOpOwner, 1}, {kIdStOpStatus, 1}, {kIdStOpCoord, 1}, {kIdStOpGiant, 1}}},
      {"operand variable", {{kIdStSource, kStSrcVar}},
       {{kIdStOpVarKind, 1}, {kIdStOpVar, 1}, {kIdStOpRename, 1}, {kIdStOpOwner, 0}}},
      {"left variable", {{kIdStLeftKind, kStLeftVar}},
       {{kIdStOwner, 0}, {kIdStStatus, 0}, {kIdStVarKind, 1}, {kIdStVar, 1}, {kIdStRename, 1},
        {kIdStPercent, 1}, {kIdStCalc, 0}, {kIdStBar, 0}, {kIdStNoInvincible, 0}, {kIdStCoord, 0}}},
      {"left flow variable", {{kIdStLeftKind, kStLeftFlowVar}},
       {{kIdStVarKind, 0}, {kIdStFlowVar, 1}, {kIdStVar, 0}, {kIdStRename, 0}, {kIdStPercent, 1}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    for (const auto& c : s.choose) Choose(d, c.first, c.second);
    for (const auto& e : s.enabled) EXPECT_EQ(e.second, Enabled(d, e.first)) << e.first;
  }
  delete d;
}

TEST_F(StatusOpDlgTest, CharacterVariableListHasEightChoices) {
  cFlowCmd cmd = StatusCmd({{2, 6}});
  cCmdDlg* d = Open(kDlgStatusOp, kCmdStatus, &cmd, 0);
  EXPECT_EQ(8, Count(d, kIdStVar));
  EXPECT_EQ("1 キャラ変数-1", ComboText(d, kIdStVar, 0));
  EXPECT_EQ("6 キャラ変数-6", ComboText(d, kIdStVar));
  EXPECT_EQ("2 フロー変数B", ComboText(d, kIdStFlowVar, 1));
  delete d;
}

TEST_F(StatusOpDlgTest, OperandRangesFollowTheLeftStatusAndClampOnOk) {
  // Slots 8, 9 and 10 hold the constant and the two random limits. Each case opens a fresh
  // command, applies the change if it has one, presses OK and compares what was stored: 5000 under
  // the system's first row comes back as 999, and limits of -900 and 900 as -480 and 480.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> params;
    std::function<void(cDlg*)> change;
    int constant, randMin, randMax;
  } cases[] = {
      // The system's own rows bound the operand; OK stores the value clamped.
      {"stored beyond 時間", {{3, kSystemOwner}, {4, 0}, {8, 5000}}, nullptr, 999, 0, 0},
      {"stored beyond the scroll speed", {{3, kSystemOwner}, {4, 1}, {7, 1}, {9, -900}, {10, 900}},
       nullptr, 0, -480, 480},
      {"a character's HP takes six digits", {{4, kStHp}, {8, 5000}}, nullptr, 5000, 0, 0},
      {"a change of row clamps what is shown",
       {{4, kStHp}, {8, 5000}},
       [](cDlg* d) { Choose(d, kIdStStatus, 5); },  // キャラID: -99..99
       99, 0, 0},
      {"system row chosen in the dialog",
       {{4, kStHp}, {8, -5000}},
       [](cDlg* d) { Choose(d, kIdStOwner, kSystemOwner); Choose(d, kIdStStatus, 2); },
       -480, 0, 0},
      {"typed beyond the range", {{3, kSystemOwner}, {4, 4}},
       [](cDlg* d) { Type(d, kIdStConst, "123"); }, 99, 0, 0},
      {"a variable on the left keeps the widest range", {{0, kStLeftVar}, {8, 777777}}, nullptr,
       777777, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cFlowCmd cmd = StatusCmd(c.params);
    cCmdDlg* d = Open(kDlgStatusOp, kCmdStatus, &cmd, 0);
    ASSERT_TRUE(d);
    if (c.change) c.change(d);
    SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
    EXPECT_EQ(IDOK, d->m_nResult);
    delete d;
    EXPECT_EQ(c.constant, cmd.m_vParam.At(8));
    EXPECT_EQ(c.randMin, cmd.m_vParam.At(9));
    EXPECT_EQ(c.randMax, cmd.m_vParam.At(10));
  }
}

TEST_F(StatusOpDlgTest, RenamesOutliveCancelAndMarkTheStage) {
  // The folder has to exist, or the later check that GValInfo.dat is absent would pass even if a
  // rename tried to write it.
  CreateDirectoryA("data", nullptr);
  // The common names are global, so they are kept here and put back at the end; renames would
  // otherwise leak into later tests.
  const auto savedCommon = g_CommonVarInfo;
  g_CommonVarInfo.resize(kCommonVarCount);
  EdStage.SetDefault();
  struct Case {
    bool left, common;
    int kindCombo, varCombo, button;
  } cases[] = {
      {true, true, kIdStVarKind, kIdStVar, kIdStRename},
      {true, false, kIdStVarKind, kIdStVar, kIdStRename},
      {false, true, kIdStOpVarKind, kIdStOpVar, kIdStOpRename},
      {false, false, kIdStOpVarKind, kIdStOpVar, kIdStOpRename},
  };
  // Gives each case its own name, 扉1 to 扉4, so a name left by an earlier case can't satisfy the
  // check.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << c.common);
    ++n;
    DeleteFileA("data\\GValInfo.dat");
    StageDoc.m_bStageChanged = 0;
    cFlowCmd cmd = StatusCmd({{0, kStLeftVar}, {7, kStSrcVar}, {2, 1}, {12, 1}});
    cCmdDlg* d = Open(kDlgStatusOp, kCmdStatus, &cmd, 0);
    ASSERT_TRUE(d);
    Choose(d, c.kindCombo, c.common ? 0 : 1);
    Choose(d, c.varCombo, 4);  // variable 5
    const int other = c.left ? kIdStOpVar : kIdStVar;
    // When both sides list the same kind, this entry is the variable being renamed, and the other
    // list is expected to go on showing its old name.
    const std::string otherBefore = ComboText(d, other, 4);
    g_sNewName = "扉" + std::to_string(n);
    // With no window given, Windows picks the timer id, so the returned value is what KillTimer
    // needs. The timer must run before the click, since the click blocks until the name box is
    // answered.
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &AnswerName);
    SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), LPARAM(Item(d, c.button)));
    KillTimer(nullptr, timer);
    EXPECT_EQ("005 " + g_sNewName, ComboText(d, c.varCombo)) << "the side's list is rebuilt";
    EXPECT_EQ(otherBefore, ComboText(d, other, 4)) << "the other side keeps its texts";
    SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
    EXPECT_EQ(0, d->m_nResult);
    delete d;
    // Variable 5 is at index 5 of either name table although its combo position is 4, because
    // variable numbers count from 1.
    const std::string name = c.common ? g_CommonVarInfo[5].m_strName : EdStage.m_vVarInfo[5].m_strName;
    EXPECT_EQ(g_sNewName, name) << "Cancel keeps the new name";
    // A common name waits for the shut-down write; a stage name marks the stage changed.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("data\\GValInfo.dat"));
    EXPECT_EQ(c.common ? 0 : 1, StageDoc.m_bStageChanged);
  }
  // No choice beeps and renames nothing; a side that is not a variable does nothing.
  const std::string before = g_CommonVarInfo[1].m_strName;
  cFlowCmd cmd = StatusCmd({{0, kStLeftVar}, {2, 0}});
  cCmdDlg* d = Open(kDlgStatusOp, kCmdStatus, &cmd, 0);
  EXPECT_EQ(-1, CurSel(d, kIdStVar));
  g_sNewName = "x";
  UINT_PTR timer = SetTimer(nullptr, 0, 15, &AnswerName);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(kIdStRename, BN_CLICKED), LPARAM(Item(d, kIdStRename)));
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(kIdStOpRename, BN_CLICKED), LPARAM(Item(d, kIdStOpRename)));
  KillTimer(nullptr, timer);
  EXPECT_EQ(before, g_CommonVarInfo[1].m_strName);
  delete d;
  g_CommonVarInfo = savedCommon;
  EdStage.SetDefault();
  StageDoc.m_bStageChanged = 0;
}

TEST_F(StatusOpDlgTest, Status2ValueListFollowsTheState) {
  cFlowCmd cmd;
  cmd.m_cKind = kCmdStatus2;
  cmd.m_vParam.assign(size_t(CmdParamCount(0, kCmdStatus2)), 0);
  cmd.m_vParam.At(1) = 5;  // 巨大化 with a stored 0 (below its first value)
  cCmdDlg* d = Open(kDlgStatusOp2, kCmdStatus2, &cmd, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(7, Count(d, kIdSt2State));
  // A combo of 0 means check without choosing. The last field is the state expected of the four
  // controls that are enabled for 飛行 alone in these steps.
  struct Step {
    const char* name;
    int combo, pos;
    int values;
    const char* shown;
    int flight;
  } steps[] = {
      {"巨大化 at open", 0, 0, 10, "しない", 0},
      {"×100", kIdSt2Value, 9, 10, "×100", 0},
      {"消滅 has one value", kIdSt2State, 0, 1, "ON", 0},
      {"飛行", kIdSt2State, 3, 4, "OFF", 1},
      {"飛行 ON", kIdSt2Value, 3, 4, "ON (ブロックに当たると即死)", 1},
      {"無敵 clamps", kIdSt2State, 4, 3, "ON (ショットがすり抜ける)", 0},
      {"飛行 keeps the value 2", kIdSt2State, 3, 4, "ON (ブロックに当たる)", 1},
      {"system", kIdSt2Owner, kSystemOwner, 2, "オートスクロール", 0},
  };
  // The value's position carries over between states and is clamped: 3 under 飛行 becomes 2 among
  // the three values of 無敵, and returning to 飛行 keeps 2. Under the system owner, with two values,
  // it has to shrink again, and OK later stores 1.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.combo) Choose(d, s.combo, s.pos);
    EXPECT_EQ(s.values, Count(d, kIdSt2Value));
    EXPECT_EQ(s.shown, ComboText(d, kIdSt2Value));
    for (int id : {kIdSt2Remember, kIdSt2AvoidCrush, kIdSt2Note1, kIdSt2Note2}) {
      EXPECT_EQ(s.flight, Enabled(d, id)) << id;
    }
  }
  EXPECT_EQ(2, Count(d, kIdSt2State));
  EXPECT_EQ("縦スクロール", ComboText(d, kIdSt2State, 1));
  EXPECT_EQ(0, cmd.m_vParam.At(2)) << "nothing is stored before OK";
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  delete d;
  EXPECT_EQ(kSystemOwner, cmd.m_vParam.At(0));
  EXPECT_EQ(1, cmd.m_vParam.At(2));

  // 巨大化 stores 1..10 and 消滅 stores 0.
  struct Store {
    int state, pos, stored;
  } stores[] = {{5, 0, 1}, {5, 9, 10}, {0, 0, 0}};
  for (const Store& s : stores) {
    cFlowCmd c;
    c.m_cKind = kCmdStatus2;
    // The command has no parameters yet; opening it as new creates them, which the check of slot 2
    // below relies on.
    d = Open(kDlgStatusOp2, kCmdStatus2, &c, 1);
    Choose(d, kIdSt2State, s.state);
    Choose(d, kIdSt2Value, s.pos);
    SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
    delete d;
    EXPECT_EQ(s.stored, c.m_vParam.At(2)) << s.state << " " << s.pos;
  }
}

TEST_F(StatusOpDlgTest, DamagedOwnersAndIndexesAreKeptByOk) {
  // Values no dialog writes, from a damaged or foreign file: shown as no choice, kept.
  cFlowCmd cmd = StatusCmd({{0, 0}, {3, 9}, {4, 30}, {7, 2}, {13, -1}, {14, 40}, {6, 12}});
  cCmdDlg* d = Open(kDlgStatusOp, kCmdStatus, &cmd, 0);
  ASSERT_TRUE(d);
  // An index outside its list selects nothing. The controls that depend on the status are then
  // off, since no known status allows them.
  EXPECT_EQ(-1, CurSel(d, kIdStOwner));
  EXPECT_EQ(-1, CurSel(d, kIdStStatus));
  EXPECT_EQ(0, Enabled(d, kIdStCoord));
  EXPECT_EQ(0, Enabled(d, kIdStNoInvincible));
  Ok(d);
  EXPECT_EQ(IDOK, d->m_nResult);
  delete d;
  // OK must leave a slot alone when its combo has no choice; writing back the position would turn
  // owner 9 into -1. Operand numbers are clamped, but these indexes aren't.
  for (const auto& p : std::vector<std::pair<int, int>>{{3, 9}, {4, 30}, {13, -1}, {14, 40}, {6, 12}}) {
    EXPECT_EQ(p.second, cmd.m_vParam.At(p.first)) << p.first;
  }

  cFlowCmd cmd2;
  cmd2.m_cKind = kCmdStatus2;
  cmd2.m_vParam.assign(size_t(CmdParamCount(0, kCmdStatus2)), 0);
  cmd2.m_vParam.At(0) = 9;
  cmd2.m_vParam.At(1) = 30;
  cmd2.m_vParam.At(2) = 77;
  d = Open(kDlgStatusOp2, kCmdStatus2, &cmd2, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(-1, CurSel(d, kIdSt2Owner));
  Ok(d);
  delete d;
  EXPECT_EQ(9, cmd2.m_vParam.At(0));
  EXPECT_EQ(30, cmd2.m_vParam.At(1));
  EXPECT_EQ(77, cmd2.m_vParam.At(2));
}

}  // namespace
