// The command picker and the move command dialogs, built from the editor's resources: the
// bound items and their classes, new-command defaults, OK and Cancel, the ratio lines and
// checks, and the picker's dispatch run modally as the flow page runs it.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/db_combo.h"
#include "editor/commands/win32/move_dlgs.h"
#include "editor/controls/win32/data_binding.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/chara.h"
#include "model/create_shared.h"
#include "model/database_global.h"
#include "support/win32/test_deadline.h"

namespace {

struct DlgCase {
  eMoveDlg dlg;
  int resId;
  int kind;
};
// Several tests pick a dialog by its position: 0 is the straight move, 1 the ground turn, 2 the
// circle and 3 the charge. New rows belong at the end, or those tests would run on another dialog.
const DlgCase kDlgs[] = {
    {kMoveDlgStraight, kDlgMoveStraight, kCmdMoveStraight},
    {kMoveDlgGroundTurn, kDlgMoveGroundTurn, kCmdMoveGroundTurn},
    {kMoveDlgCircle, kDlgMoveCircle, kCmdMoveCircle},
    {kMoveDlgCharge, kDlgMoveCharge, kCmdMoveCharge},
    {kMoveDlgHoming, kDlgMoveHoming, kCmdMoveHoming},
    {kMoveDlgOffscreen, kDlgMoveOffscreen, kCmdMoveAvoidScreen},
};

std::string ClassOf(HWND w) {
  char buf[64] = "";
  GetClassNameA(w, buf, sizeof buf);
  return buf;
}

std::string TextOf(HWND w) {
  char buf[512] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

// The steps a test plays into modal dialogs, one per timer tick once it can act (it returns
// true). Actions are posted, so that a step never runs inside a dialog it opened.
std::deque<std::function<bool()>> g_Steps;
// The limit of each test's waits for its dialogs; each test starts it again.
cTestDeadline g_Deadline;

// A step that returns false stays at the front and is called again on the next tick, so waiting
// for a dialog needs no loop of its own. Once the deadline has passed, the closing messages are
// posted on every tick until the modal loops have ended.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_Steps.empty() && g_Steps.front()()) g_Steps.pop_front();
  if (g_Deadline.Passed()) {
    // A run that went astray: close whatever is open so that the test ends and fails.
    if (cCmdDlg* d = cCmdDlg::Current()) {
      if (d->m_hWnd) PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
    }
    if (cCmdPickerDlg* p = cCmdPickerDlg::Current()) {
      if (p->m_hWnd) PostMessageA(p->m_hWnd, WM_CLOSE, 0, 0);
    }
  }
}

HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }

// The user's typing over the box's whole text, one WM_CHAR a byte.
void Type(cDlg* d, int id, const std::string& text) {
  HWND box = Item(d, id);
  // Selecting everything makes the first character replace the old text. Without it, typing "45"
  // into a box that holds "30" would add to the number.
  SendMessageA(box, EM_SETSEL, 0, -1);
  for (unsigned char ch : text) SendMessageA(box, WM_CHAR, ch, 1);
}

// The open command dialog once it is initialised, or null.
cCmdDlg* OpenCmdDlg() {
  cCmdDlg* d = cCmdDlg::Current();
  // A window handle exists before the controls have been filled, so `m_bInit` is required too. A
  // step that acted earlier could have its input overwritten by the initialisation.
  return d && d->m_hWnd && d->m_bInit ? d : nullptr;
}

// The result is that of a step: false when no dialog is ready, so that a step can return it
// directly and be tried again. Posting lets the step finish before the command is handled.
bool PostToCmdDlg(int id) {
  cCmdDlg* d = OpenCmdDlg();
  if (!d) return false;
  PostMessageA(d->m_hWnd, WM_COMMAND, WPARAM(id), 0);
  return true;
}

class CmdDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    g_hMainWnd = nullptr;
    MessageBoxTestMode();
    // Drops message boxes recorded by an earlier test. Several tests count the boxes exactly, and
    // a leftover one would spoil the count.
    TakeRecordedMessageBoxes();
    g_Steps.clear();
    g_Deadline.Restart();
    // Only the anime list is saved for every test. A test that changes another list of the
    // database must put it back itself, as the sound preview test does.
    savedAnime = Database.m_vAnime;
  }
  void TearDown() override {
    Database.m_vAnime = savedAnime;
    g_Steps.clear();
    MessageBoxTestMode();
    g_bFatal = 0;
  }

  // Runs a picker over `cmd` as the flow page does; the steps play into it.
  int RunPicker(cFlowCmd* cmd, int isNew) {
    cCmdEditInfo info;
    info.m_lpCmd = cmd;
    info.m_bNew = isNew;
    // DoModal returns only when the picker has closed, so the timer has to be running and the
    // steps queued before the call. The timer callback is then dispatched by the modal loop.
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &Tick);
    int result = -1;
    {
      cCmdPickerDlg picker(kPickerDialogId, nullptr, kWndDialog, &info, &app, nullptr, 0);
      result = picker.DoModal(0);
    }
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_Steps.empty()) << g_Steps.size() << " steps did not run";
    EXPECT_TRUE(g_Deadline.Kept("the picker's dialogs to come up and take the test's steps"));
    return result;
  }

  // A modeless move dialog over `cmd`, for the checks of controls and rules.
  cCmdMoveDlg* Open(const DlgCase& c, cFlowCmd* cmd, int isNew) {
    // Builds the move dialog directly, without the picker, so the kind that the picker would write
    // is set here. The caller owns the dialog and deletes it. `cmd` must outlive it, as OK writes
    // into that command.
    cmd->m_cKind = int8_t(c.kind);
    cCmdEditInfo info;
    info.m_lpCmd = cmd;
    info.m_bNew = isNew;
    auto* d = new cCmdMoveDlg(c.dlg, c.resId, nullptr, kWndDialog, &info, &app, nullptr, 1);
    d->CreateModeless(0, false);
    EXPECT_TRUE(d->m_hWnd);
    return d;
  }
  void Choose(cDlg* d, int id, int pos) {
    SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
    // The notification is sent by hand because CB_SETCURSEL raises none. The dialog applies its
    // rules on the notification, not on the changed choice.
    SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
  }
  void Click(cDlg* d, int id) {
    SendMessageA(Item(d, id), BM_CLICK, 0, 0);
  }
  bool Enabled(cDlg* d, int id) { return IsWindowEnabled(Item(d, id)) != 0; }
  bool Visible(cDlg* d, int id) {
    // Reads the control's own style bit. IsWindowVisible would also ask whether the dialog itself
    // is shown, and so could not tell a hidden line from a hidden dialog.
    return (GetWindowLongA(Item(d, id), GWL_STYLE) & WS_VISIBLE) != 0;
  }

  cApp app;
  decltype(Database.m_vAnime) savedAnime;
};

TEST_F(CmdDlgTest, EveryBoundItemExistsWithItsClass) {
  for (const DlgCase& c : kDlgs) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    cCmdMoveDlg* d = Open(c, &cmd, 1);
    ASSERT_TRUE(d->m_hWnd);
    EXPECT_EQ(CmdKindName(0, c.kind), TextOf(d->m_hWnd)) << "caption is the kind's name";
    const cCmdDlgTable& t = MoveDlgTable(c.dlg);
    for (const cCmdEditBind& b : t.edits) {
      EXPECT_EQ("Edit", ClassOf(Item(d, b.id))) << b.id;
      EXPECT_EQ("msctls_updown32", ClassOf(Item(d, b.spin))) << b.spin;
    }
    for (const cCmdDoubleBind& b : t.doubles) {
      EXPECT_EQ("Edit", ClassOf(Item(d, b.id))) << b.id;
      EXPECT_EQ("msctls_updown32", ClassOf(Item(d, b.spin))) << b.spin;
    }
    for (const cCmdCheckBind& b : t.checks) {
      ASSERT_EQ("Button", ClassOf(Item(d, b.id))) << b.id;
      EXPECT_EQ(BS_AUTOCHECKBOX, GetWindowLongA(Item(d, b.id), GWL_STYLE) & 0xF) << b.id;
    }
    for (const cCmdComboBind& b : t.combos) {
      EXPECT_EQ("ComboBox", ClassOf(Item(d, b.id))) << b.id;
      // The word list ends with an empty string. The number of words before it must match the
      // number of entries in the combo box.
      int words = 0;
      while (b.words[words][0]) ++words;
      EXPECT_EQ(words, SendMessageA(Item(d, b.id), CB_GETCOUNT, 0, 0)) << b.id;
    }
    EXPECT_EQ("ComboBox", ClassOf(Item(d, t.animeCombo)));
    for (int id : t.statics) EXPECT_EQ("Static", ClassOf(Item(d, id))) << id;
    for (int id : {1000, 1001, 1006}) EXPECT_TRUE(Item(d, id)) << id;
    // The 1 stands for the anime combo box, which the table names in a field of its own. Comparing
    // the sum with the dialog's registered controls finds a binding that was skipped or registered
    // twice.
    const size_t bound = t.edits.size() + t.doubles.size() + t.checks.size() +
                         t.combos.size() + 1 + t.statics.size();
    EXPECT_EQ(bound, d->m_Ctrls.size());
    EXPECT_EQ(0, g_bFatal);
    delete d;
  }
}

TEST_F(CmdDlgTest, NewCommandGetsItsDialogsDefaults) {
  for (const DlgCase& c : kDlgs) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    // Any value other than 1 would do: it shows that opening a new command overwrites the time.
    cmd.m_sTime = 77;
    cCmdMoveDlg* d = Open(c, &cmd, 1);
    ASSERT_TRUE(cmd.m_spMove);
    const cEdMove& m = *cmd.m_spMove;
    EXPECT_EQ(1, cmd.m_sTime);
    // The circle has defaults of its own: speed 20, a full turn of 360 and radius 6. The other
    // five dialogs share a speed of 10 and a maximum of 200.
    if (c.dlg == kMoveDlgCircle) {
      EXPECT_EQ(1, m.m_cTimeType);
      EXPECT_EQ(20, m.m_sSpeed);
      EXPECT_EQ(0, m.m_sAngle);
      EXPECT_EQ(360, m.m_sDistance);
      EXPECT_EQ(6, m.m_sRadius);
    } else {
      EXPECT_EQ(200, m.m_sMaxSpeed);
      EXPECT_EQ(10, m.m_sSpeed);
    }
    // Cancel keeps the defaults; the caller decides about the new command.
    SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
    EXPECT_EQ(0, d->m_nResult);
    EXPECT_EQ(1, cmd.m_sTime);
    delete d;
  }
}

TEST_F(CmdDlgTest, ParameterVectorTakesItsKindsLength) {
  // From 2 to 5 parameters, the two 9s stay and three zeros follow. From 7 to 5 the surplus is cut
  // off, and kind 2 takes none, so its vector is emptied. Stored values must never move to another
  // position.
  struct Case { int kind, before, after; } cases[] = {{10, 2, 5}, {10, 7, 5}, {2, 3, 0}};
  for (const Case& c : cases) {
    cFlowCmd cmd;
    cmd.m_cKind = int8_t(c.kind);
    cmd.m_vParam.assign(size_t(c.before), 9);
    cCmdEditInfo info{&cmd, 0};
    // Building the object is enough: the vector has its new length before any window is created.
    cCmdDlg d(kDlgMoveStraight, nullptr, kWndDialog, &info, &app, nullptr, 1);
    ASSERT_EQ(size_t(c.after), cmd.m_vParam.size()) << c.kind;
    for (int i = 0; i < std::min(c.before, c.after); ++i) EXPECT_EQ(9, cmd.m_vParam.At(i));
    for (int i = c.before; i < c.after; ++i) EXPECT_EQ(0, cmd.m_vParam.At(i));
  }
}

TEST_F(CmdDlgTest, OkWritesTheControlsAndCancelWritesNothing) {
  for (int ok : {1, 0}) {
    cFlowCmd cmd;
    CreateShared(cmd.m_spMove);
    cmd.m_sTime = 30;
    cmd.m_spMove->m_sSpeed = 12;
    cmd.m_spMove->m_dTurnCorrection = 2.5;
    cmd.m_spMove->m_cInertia = 1;
    // Opened as an existing command, so the stored 30 and 2.5 appear instead of the defaults of a
    // new one.
    cCmdMoveDlg* d = Open(kDlgs[0], &cmd, 0);
    EXPECT_EQ("30", TextOf(Item(d, kIdMoveTime)));
    EXPECT_EQ("2.5", TextOf(Item(d, kIdMoveTurnCorrection)));
    Type(d, kIdMoveTime, "45");
    Type(d, kIdMoveSpeed, "999");  // clamped to 200 when written
    Click(d, kIdMoveParallel);
    SendMessageA(d->m_hWnd, WM_COMMAND, ok ? 1000 : 1001, 0);
    EXPECT_EQ(ok ? IDOK : 0, d->m_nResult);
    EXPECT_EQ(ok ? 45 : 30, cmd.m_sTime);
    EXPECT_EQ(ok ? 200 : 12, cmd.m_spMove->m_sSpeed);
    EXPECT_EQ(ok ? 1 : 0, cmd.m_cParallel);
    // The fraction goes into the box as text and comes back through OK. It has to be exactly 2.5
    // again, as a user who changes only the time must not alter it.
    EXPECT_EQ(2.5, cmd.m_spMove->m_dTurnCorrection);
    delete d;
  }
}

TEST_F(CmdDlgTest, ExistingCommandWithoutMoveGetsADefaultOne) {
  cFlowCmd cmd;  // a kind-0 command given a move kind from the picker: no move record yet
  cCmdMoveDlg* d = Open(kDlgs[3], &cmd, 0);
  ASSERT_TRUE(cmd.m_spMove);
  // The missing record is filled with the same speed of 10 that a new command gets, and OK can
  // then write into it without a fatal error.
  EXPECT_EQ(10, cmd.m_spMove->m_sSpeed);
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(IDOK, d->m_nResult);
  EXPECT_EQ(0, g_bFatal);
  delete d;
}

TEST_F(CmdDlgTest, RatioLineFollowsTheControls) {
  cFlowCmd cmd;
  cCmdMoveDlg* d = Open(kDlgs[1], &cmd, 1);
  // Time and speed: the lines are hidden, the distance row is off.
  EXPECT_FALSE(Visible(d, kIdMoveRatioLine));
  EXPECT_FALSE(Enabled(d, kIdMoveDistance));
  EXPECT_TRUE(Enabled(d, kIdMoveSpeed));
  Choose(d, kIdMoveSetType, kMoveSpeedDistance);
  // With unit 1 the distance counts in dots, so distance 1 at speed 10 gives 1 / 10, shown as
  // 0.10.
  Choose(d, kIdMoveDistanceUnit, 1);
  Type(d, kIdMoveDistance, "1");
  Type(d, kIdMoveSpeed, "10");
  EXPECT_TRUE(Visible(d, kIdMoveRatioLine));
  EXPECT_FALSE(Enabled(d, kIdMoveTime));
  EXPECT_EQ("距離(dot)÷速度　＝　0.10 (※分身は無視)", TextOf(Item(d, kIdMoveRatioLine)));
  // A clone multiplier takes no part.
  Type(d, kIdMoveSpeedClone, "50");
  EXPECT_EQ("距離(dot)÷速度　＝　0.10 (※分身は無視)", TextOf(Item(d, kIdMoveRatioLine)));
  Choose(d, kIdMoveSetType, kMoveTimeDistance);
  Choose(d, kIdMoveDistanceUnit, 0);
  // With unit 0 one step of distance is 16 dots. The time is still the default of 1, so the line
  // shows 64 x 16 / 1 = 1024.0. That is outside the -600 to 600 named by the rule line.
  Type(d, kIdMoveDistance, "64");
  EXPECT_EQ("距離(dot)÷時間　＝　1024.0 (※分身は無視)", TextOf(Item(d, kIdMoveRatioLine)));
  EXPECT_EQ("※距離(dot)÷時間を-600～600にすること", TextOf(Item(d, kIdMoveRuleLine)));
  // Inertia and the anime type enable their controls.
  EXPECT_FALSE(Enabled(d, kIdMoveMaxSpeed));
  Click(d, kIdMoveInertia);
  EXPECT_TRUE(Enabled(d, kIdMoveMaxSpeed));
  EXPECT_FALSE(Enabled(d, kIdMoveAnime));
  Choose(d, kIdMoveAnimeType, 2);
  EXPECT_TRUE(Enabled(d, kIdMoveAnime));
  // The lines are computed from the boxes alone. Nothing may reach the command before OK, or
  // Cancel could not abandon the changes.
  EXPECT_EQ(0, cmd.m_spMove->m_sDistance) << "the command is untouched before OK";
  delete d;
}

TEST_F(CmdDlgTest, SpeedRatioRefusesAndTimeRatioWarns) {
  cFlowCmd cmd;
  cCmdMoveDlg* d = Open(kDlgs[0], &cmd, 1);
  Choose(d, kIdMoveSetType, kMoveSpeedDistance);
  // A speed of 0 leaves distance divided by speed without a usable value. OK must show one error
  // box and keep the dialog open, and the command must still hold its 10.
  Type(d, kIdMoveSpeed, "0");
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(kMoveSpeedRatioError, boxes[0].text);
  EXPECT_EQ("エラー", boxes[0].caption);
  ASSERT_TRUE(IsWindow(d->m_hWnd)) << "refused: the dialog stays open";
  EXPECT_EQ(10, cmd.m_spMove->m_sSpeed);

  Choose(d, kIdMoveSetType, kMoveTimeDistance);
  Type(d, kIdMoveDistance, "64");
  // Scripts the answer to the next box. A ratio over time is only a warning: No returns to the
  // dialog, while the Yes given further down lets the same values through. The 0 still in the
  // speed box no longer matters, as this setting uses time and distance.
  MessageBoxTestMode({kIdNo});
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(kMoveTimeRatioWarning, boxes[0].text);
  EXPECT_EQ(kMoveWarningCaption, boxes[0].caption);
  ASSERT_TRUE(IsWindow(d->m_hWnd)) << "No leaves the dialog open";
  MessageBoxTestMode({kIdYes});
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(1u, TakeRecordedMessageBoxes().size());
  EXPECT_EQ(IDOK, d->m_nResult);
  EXPECT_EQ(64, cmd.m_spMove->m_sDistance);
  EXPECT_EQ(kMoveTimeDistance, cmd.m_spMove->m_cTimeType);
  delete d;
}

TEST_F(CmdDlgTest, StraightTargetTypesClearTheFlipChecks) {
  cFlowCmd cmd;
  cCmdMoveDlg* d = Open(kDlgs[0], &cmd, 1);
  EXPECT_FALSE(Enabled(d, kIdMoveTargetType)) << "by direction at first";
  Choose(d, kIdMoveDirection, kMoveInputDirection);
  EXPECT_FALSE(Enabled(d, kIdMoveAngleReverse));
  // The target type stays locked until the input direction is chosen and this setting is 1. The
  // horizontal flip then starts enabled and checked, which gives the next choice something to
  // clear.
  Choose(d, kIdMoveDirSetting, 1);
  EXPECT_TRUE(Enabled(d, kIdMoveTargetType));
  EXPECT_TRUE(Enabled(d, kIdMoveMirrorX));
  EXPECT_EQ(BST_CHECKED, SendMessageA(Item(d, kIdMoveMirrorX), BM_GETCHECK, 0, 0));
  // This target type must clear the flip checks as well as disable them. A check that was only
  // disabled would still be stored as 1, and the command would go on flipping.
  Choose(d, kIdMoveTargetType, 2);
  EXPECT_FALSE(Enabled(d, kIdMoveMirrorX));
  EXPECT_FALSE(Enabled(d, kIdMoveMirrorY));
  EXPECT_EQ(BST_UNCHECKED, SendMessageA(Item(d, kIdMoveMirrorX), BM_GETCHECK, 0, 0));
  // The box starts checked, so one click turns it off, which locks the coordinate beside it and
  // stores 0.
  Click(d, kIdMoveTargetXOn);  // off
  EXPECT_FALSE(Enabled(d, kIdMoveTargetX));
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(0, cmd.m_spMove->m_cMirrorX);
  EXPECT_EQ(0, cmd.m_spMove->m_cTargetXOn);
  EXPECT_EQ(2, cmd.m_spMove->m_cTargetType);
  delete d;
}

TEST_F(CmdDlgTest, AnimeComboListsNumberedNames) {
  Database.m_vAnime.resize(3);
  Database.m_vAnime.At(1).m_strName = "歩く";
  Database.m_vAnime.At(2).m_strName = "走る";
  cFlowCmd cmd;
  // Set before the dialog opens, to show that a new command keeps its anime number through the
  // defaults. Position and entry number are equal in this list, so entry 2 is selected at position
  // 2.
  cmd.m_sAnime = 2;
  cCmdMoveDlg* d = Open(kDlgs[2], &cmd, 1);
  HWND combo = Item(d, kIdMoveAnime);
  ASSERT_EQ(3, SendMessageA(combo, CB_GETCOUNT, 0, 0));
  // Entry 0 is replaced by the text for no change and has no number. The others carry two digits
  // and their name.
  const char* expected[] = {"なし（変更しない）", "01 歩く", "02 走る"};
  for (int i = 0; i < 3; ++i) {
    char buf[128] = "";
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
    EXPECT_STREQ(expected[i], buf);
  }
  EXPECT_EQ(2, SendMessageA(combo, CB_GETCURSEL, 0, 0));
  delete d;
}

TEST_F(CmdDlgTest, PickerInsertsAndKeepsOrDropsByTheDialogsResult) {
  for (int ok : {1, 0}) {
    cFlowCmd cmd;
    bool pickerShown = false;
    g_Steps.push_back([] {
      cCmdPickerDlg* p = cCmdPickerDlg::Current();
      if (!p || !p->m_hWnd || !p->m_bInit) return false;
      char name[64] = "";
      GetDlgItemTextA(p->m_hWnd, 1268, name, sizeof name);
      EXPECT_STREQ(CmdKindName(0, kCmdMoveStraight), name);
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(p->m_hWnd, 1307))) << "spare buttons hidden";
      PostMessageA(p->m_hWnd, WM_COMMAND, 1268, 0);
      return true;
    });
    g_Steps.push_back([&] {
      if (!OpenCmdDlg()) return false;
      // Set once the command dialog that the picker's button opened is ready. It stays false if
      // the run ends without one.
      pickerShown = true;
      return PostToCmdDlg(ok ? 1000 : 1001);
    });
    EXPECT_EQ(ok ? IDOK : 0, RunPicker(&cmd, 1));
    EXPECT_TRUE(pickerShown);
    // Kind and defaults are in the command after Cancel too. A caller must therefore go by the
    // result, 0 or IDOK, and not by the command's contents, to decide whether to keep it.
    EXPECT_EQ(kCmdMoveStraight, cmd.m_cKind) << "the kind is written before the dialog runs";
    EXPECT_EQ(0, cmd.m_cItemCmd);
    ASSERT_TRUE(cmd.m_spMove);
    EXPECT_EQ(200, cmd.m_spMove->m_sMaxSpeed);
  }
}

TEST_F(CmdDlgTest, PickerEditsAnExistingCommandWithoutShowingItself) {
  cFlowCmd cmd;
  cmd.m_cKind = kCmdMoveCircle;
  CreateShared(cmd.m_spMove);
  cmd.m_spMove->m_sRadius = 3;
  bool pickerHidden = false;
  // One step is enough: for an existing command the picker goes straight to the dialog of its
  // kind. The picker object still exists behind it, but its window is not shown.
  g_Steps.push_back([&] {
    cCmdDlg* d = OpenCmdDlg();
    if (!d) return false;
    cCmdPickerDlg* p = cCmdPickerDlg::Current();
    pickerHidden = p && !IsWindowVisible(p->m_hWnd);
    Type(d, 1183, "9");
    return PostToCmdDlg(1000);
  });
  EXPECT_EQ(IDOK, RunPicker(&cmd, 0));
  EXPECT_TRUE(pickerHidden);
  EXPECT_EQ(9, cmd.m_spMove->m_sRadius);
  EXPECT_EQ(kCmdMoveCircle, cmd.m_cKind);
}

TEST_F(CmdDlgTest, PickerClosedOrSpareButtonsOpenNothing) {
  cFlowCmd cmd;
  cmd.m_cKind = 42;  // a spare kind: the picker stays up as for a new command
  g_Steps.push_back([] {
    cCmdPickerDlg* p = cCmdPickerDlg::Current();
    if (!p || !p->m_hWnd || !p->m_bInit) return false;
    // The three commands are only posted here. Timer messages come after posted ones, so the next
    // step runs when the commands have been handled and can check that no dialog came up.
    for (int id : {1307, 1312, 1299}) PostMessageA(p->m_hWnd, WM_COMMAND, WPARAM(id), 0);
    return true;
  });
  g_Steps.push_back([] {
    EXPECT_FALSE(cCmdDlg::Current()) << "a spare button opened a dialog";
    cCmdPickerDlg* p = cCmdPickerDlg::Current();
    if (!p || !p->m_hWnd) return false;
    PostMessageA(p->m_hWnd, WM_CLOSE, 0, 0);
    return true;
  });
  EXPECT_EQ(0, RunPicker(&cmd, 0));
  // Neither the spare buttons nor closing the picker may write a kind, so the command keeps its
  // 42.
  EXPECT_EQ(42, cmd.m_cKind);
  EXPECT_EQ(0, g_bFatal);
}

TEST_F(CmdDlgTest, CommandDialogCloseBoxAbandons) {
  cFlowCmd cmd;
  g_Steps.push_back([] {
    cCmdPickerDlg* p = cCmdPickerDlg::Current();
    if (!p || !p->m_hWnd || !p->m_bInit) return false;
    PostMessageA(p->m_hWnd, WM_COMMAND, 1273, 0);
    return true;
  });
  g_Steps.push_back([] {
    cCmdDlg* d = OpenCmdDlg();
    if (!d) return false;
    // The 5 goes into the box but must not reach the command: the close box ends the dialog like
    // Cancel, with result 0, and the time stays at the default of 1.
    Type(d, kIdMoveTime, "5");
    PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
    return true;
  });
  EXPECT_EQ(0, RunPicker(&cmd, 1));
  EXPECT_EQ(kCmdMoveAvoidScreen, cmd.m_cKind);
  EXPECT_EQ(1, cmd.m_sTime) << "only the defaults were written";
}

}  // namespace

namespace {

TEST_F(CmdDlgTest, SoundPreviewPlaysOnlyEntriesOfTheDatabase) {
  const auto savedSound = Database.m_vSound;
  Database.m_vSound.resize(2);
  Database.m_vSound.At(1).m_strPath = "se\\missing.xyz";  // a file no device plays
  cFlowCmd cmd;
  cCmdMoveDlg* d = Open(kDlgs[1], &cmd, 1);
  cCtrlCombo<int16_t>& combo = d->m_vCombo16.At(0).ctrl;  // stands in for a sound combo box
  // The database has two entries here. Value 0 means no sound and 2 lies past the end, so both
  // must be refused silently. Value 1 is a real entry whose file cannot be loaded, which must show
  // one box. The result is 0 in all three cases, so only the box count tells them apart.
  struct Case { int value, result; size_t boxes; } cases[] = {{0, 0, 0}, {2, 0, 0}, {1, 0, 1}};
  // The anime entries are replaced by three items whose positions match the values tried, so that
  // setting the choice also sets the value.
  SendMessageA(combo.m_hWnd, CB_RESETCONTENT, 0, 0);
  for (const char* item : {"なし", "01", "02"}) {
    SendMessageA(combo.m_hWnd, CB_ADDSTRING, 0, LPARAM(item));
  }
  for (const Case& c : cases) {
    SendMessageA(combo.m_hWnd, CB_SETCURSEL, WPARAM(c.value), 0);
    EXPECT_EQ(c.result, PlayDbSound(d->m_hWnd, d->m_vCombo16, kIdMoveAnime)) << c.value;
    const auto boxes = TakeRecordedMessageBoxes();
    EXPECT_EQ(c.boxes, boxes.size()) << c.value;
    if (c.boxes && !boxes.empty()) {
      EXPECT_EQ("読み込み失敗！", boxes[0].text);
    }
  }
  delete d;
  // TearDown restores the anime list only, so this one is put back here.
  Database.m_vSound = savedSound;
}

TEST_F(CmdDlgTest, PaletteComboListsNumberedNamesFromEntryOne) {
  cVector<cEdChara> palette(3);
  palette.At(1).m_strName = "スライム";
  palette.At(2).m_strName = "コウモリ";
  cFlowCmd cmd;
  cCmdMoveDlg* d = Open(kDlgs[1], &cmd, 1);
  cVector<std::string> texts;
  SetComboNumberedNames(d->m_vCombo16, kIdMoveAnime, texts, palette);
  HWND combo = GetDlgItem(d->m_hWnd, kIdMoveAnime);
  // Three palette entries give two items, as entry 0 is left out. Positions therefore run one
  // behind the entry numbers: position 1 holds entry 2, written with three digits as "002".
  ASSERT_EQ(2, SendMessageA(combo, CB_GETCOUNT, 0, 0));
  char buf[64] = "";
  SendMessageA(combo, CB_GETLBTEXT, 1, LPARAM(buf));
  EXPECT_STREQ("002 コウモリ", buf);
  delete d;
}

}  // namespace

namespace {

// Counts the runs of the enabling rules.
class cCountingMoveDlg : public cCmdMoveDlg {
 public:
  using cCmdMoveDlg::cCmdMoveDlg;
  // Counts first and then runs the real rules, so the dialog behaves as usual. The last check of
  // the test below needs that: inertia must still have enabled the maximum speed.
  void OnCtrlChanged() override {
    ++runs;
    cCmdMoveDlg::OnCtrlChanged();
  }
  int runs = 0;
};

TEST_F(CmdDlgTest, RulesRunOnceAtStartAndAfterChangesOfBoundControlsOnly) {
  cFlowCmd cmd;
  cmd.m_cKind = kCmdMoveGroundTurn;
  cCmdEditInfo info{&cmd, 1};
  cCountingMoveDlg d(kMoveDlgGroundTurn, kDlgMoveGroundTurn, nullptr, kWndDialog, &info, &app,
                     nullptr, 1);
  d.CreateModeless(0, false);
  ASSERT_TRUE(d.m_hWnd);
  EXPECT_EQ(1, d.runs) << "once while initialising";
  // Commands of items that are not bound, and a static's notification, change nothing.
  for (int id : {1006, 4242, 1440}) SendMessageA(d.m_hWnd, WM_COMMAND, WPARAM(id), 0);
  EXPECT_EQ(1, d.runs);
  Choose(&d, kIdMoveSetType, kMoveTimeDistance);
  EXPECT_EQ(2, d.runs);
  Click(&d, kIdMoveInertia);
  EXPECT_EQ(3, d.runs);
  Type(&d, kIdMoveDistance, "7");  // one EN_UPDATE per typed character
  // A lower bound, because the number of runs for a typed character depends on the box's
  // notifications. One run more than the three so far proves that typing is noticed.
  EXPECT_GE(d.runs, 4);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d.m_hWnd, kIdMoveMaxSpeed)));
}

}  // namespace

namespace {

// A multi-line check box whose label needs more height than the box has.
struct CrampedLabel {
  int id;
  int needed, height;  // pixels
};

// The multi-line check boxes of a dialog whose labels, wrapped to the width beside the box's
// glyph in the box's own font, need more lines than the box is high.
std::vector<CrampedLabel> CrampedCheckLabels(HWND dlg) {
  std::vector<CrampedLabel> cramped;
  HDC dc = GetDC(dlg);
  // Visits the dialog's direct children in their stacking order, which is enough for items made
  // from a dialog resource.
  for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    const LONG kind = style & BS_TYPEMASK;
    if (ClassOf(w) != "Button" || !(style & BS_MULTILINE) ||
        (kind != BS_AUTOCHECKBOX && kind != BS_CHECKBOX))
      continue;
    const std::string text = TextOf(w);
    // A fresh device context holds the system font. Measuring with that instead of the box's own
    // font would give wrong widths and line breaks.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)));
    SIZE zero{};
    GetTextExtentPoint32A(dc, "0", 1, &zero);
    RECT client{};
    GetClientRect(w, &client);
    // The box's glyph is 13 pixels at 96 dots an inch; the label starts half a digit on.
    const int glyph = MulDiv(12, GetDeviceCaps(dc, LOGPIXELSX), 96) + 1 + zero.cx / 2;
    // With a digit 7 pixels wide at 96 dots an inch, the glyph part is 12 + 1 + 3 = 16 pixels, so
    // a box 116 wide leaves 100 for its label. DT_CALCRECT draws nothing: it keeps that width for
    // wrapping and extends the bottom to the height needed.
    RECT label = {0, 0, client.right - glyph, 0};
    DrawTextA(dc, text.c_str(), -1, &label, DT_CALCRECT | DT_WORDBREAK);
    // The previous font goes back in before the next box is measured and the context is released.
    // The selected fonts belong to the controls, not to this function.
    SelectObject(dc, old);
    if (label.bottom > client.bottom)
      cramped.push_back({GetDlgCtrlID(w), int(label.bottom), int(client.bottom)});
  }
  ReleaseDC(dlg, dc);
  return cramped;
}

}  // namespace

// Opened as the flow page opens an existing command, every move dialog shows its multi-line
// check box labels whole: none needs more lines than its box has room for, so that none runs
// into the line below.
TEST_F(CmdDlgTest, MultiLineCheckLabelsFitTheirBoxes) {
  for (const DlgCase& c : kDlgs) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    cmd.m_cKind = int8_t(c.kind);
    CreateShared(cmd.m_spMove);
    std::vector<CrampedLabel> cramped;
    bool measured = false;
    // Measures inside the running modal dialog, when the controls have their final fonts and
    // sizes, then leaves through Cancel so that the command is not written.
    g_Steps.push_back([&] {
      cCmdDlg* d = OpenCmdDlg();
      if (!d) return false;
      measured = true;
      cramped = CrampedCheckLabels(d->m_hWnd);
      return PostToCmdDlg(1001);
    });
    EXPECT_EQ(0, RunPicker(&cmd, 0));
    // An empty list would also result if the dialog had never come up. This makes sure that the
    // labels were really measured.
    EXPECT_TRUE(measured);
    // Reports every cramped label of the dialog with its numbers, instead of stopping at the
    // first.
    for (const CrampedLabel& l : cramped) {
      ADD_FAILURE() << "check box " << l.id << " needs " << l.needed << " pixels, has "
                    << l.height;
    }
  }
}
