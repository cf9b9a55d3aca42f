// The wait, disable move, direction change, jump, stage clear, game wait and message
// dialogs, built from the editor's resources and driven by messages: bound items, new-command
// defaults, enabling rules, OK and Cancel, the stage file chooser, the text limits, the
// variable renaming and the picker's dispatch to them.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

#include "editor/commands/win32/basic_cmd_dlgs.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/message_dlg.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/gval_info.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/win32/test_deadline.h"

namespace {

// A missing item gives a null handle. GetClassNameA then fails and leaves the buffer empty, so a
// class check reports a plain mismatch with the item's id instead of crashing.
std::string ClassOf(HWND w) {
  char buf[64] = "";
  GetClassNameA(w, buf, sizeof buf);
  return buf;
}
std::string TextOf(HWND w) {
  char buf[4096] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}
HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }
bool Enabled(cDlg* d, int id) { return IsWindowEnabled(Item(d, id)) != 0; }
int Checked(cDlg* d, int id) { return int(SendMessageA(Item(d, id), BM_GETCHECK, 0, 0)); }
// CB_GETCURSEL answers -1 when no entry is chosen, and the test of a stored sound without an item
// relies on that value.
int CurSel(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCURSEL, 0, 0)); }
// Reads the chosen entry from the list itself. With nothing chosen the position is negative, the
// second message is skipped and the result is empty. CB_GETLBTEXT takes no buffer size, so the
// entries read here must be shorter than 256 bytes.
std::string ComboText(cDlg* d, int id) {
  char buf[256] = "";
  const LRESULT pos = SendMessageA(Item(d, id), CB_GETCURSEL, 0, 0);
  if (pos >= 0) SendMessageA(Item(d, id), CB_GETLBTEXT, WPARAM(pos), LPARAM(buf));
  return buf;
}
// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would cause
// is sent by hand. Without it the dialog's enabling rules would not see the change. Both messages
// are sent, not posted, so the rules have run when this returns.
void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}
// BM_CLICK acts as a press and release of the mouse: an automatic check box toggles and its parent
// is notified. The result therefore depends on the state before, and a disabled button does not
// react.
void Click(cDlg* d, int id) { SendMessageA(Item(d, id), BM_CLICK, 0, 0); }
// Selects the whole text so that the first character replaces it, then feeds the box one WM_CHAR a
// byte. The box's own input handling and limits thus take part, which SetWindowTextA would bypass.
// The unsigned type keeps bytes above 127 from being sign-extended. An empty `text` leaves the old
// contents in place.
void Type(cDlg* d, int id, const std::string& text) {
  HWND box = Item(d, id);
  SendMessageA(box, EM_SETSEL, 0, -1);
  for (unsigned char ch : text) SendMessageA(box, WM_CHAR, ch, 1);
}

// The dialogs under test, by resource, with the kind they edit and their caption.
struct DlgCase {
  int resId;
  int kind;
  const char* caption;
};
// The item test and the picker test run through every row. The picker test also derives the button
// it presses from `kind` and compares the caption, so a row must name a matching resource, kind
// and title.
const DlgCase kDlgs[] = {
    {kDlgWait, kCmdWait, "ウエイト"},           {kDlgDisableMove, kCmdMoveStop, "移動の無効化"},
    {kDlgDirection, kCmdTurn, "向き変更"},      {kDlgJump, kCmdJump, "ジャンプ"},
    {kDlgStageClear, kCmdStageClear, "ステージクリア"},
    {kDlgGameWait, kCmdGameWait, "ゲームウエイト"}, {kDlgMessage, kCmdMessage, "メッセージ"},
};

// The message dialog has a table of its own. For the others the lookup returns a pointer that is
// dereferenced unchecked, so `resId` must be one that BasicCmdDlgTable knows.
const cCmdDlgTable& TableOf(int resId) {
  return resId == kDlgMessage ? MessageDlgTable() : *BasicCmdDlgTable(resId);
}

// Answers the variable-name input with `g_sNewName` (or cancels it) once it is up.
std::string g_sNewName;
bool g_bCancelName = false;
// Runs from a timer while the name input pumps messages. Until a window with that caption exists
// it does nothing, and the next tick tries again. The name is set before the command is posted, so
// OK finds it in the box.
void CALLBACK AnswerName(HWND, UINT, UINT_PTR, DWORD) {
  HWND input = FindWindowA(nullptr, "変数名の入力");
  if (!input) return;
  SetWindowTextA(GetDlgItem(input, 1003), g_sNewName.c_str());
  PostMessageA(input, WM_COMMAND, g_bCancelName ? 1001 : 1000, 0);
}

// The steps a picker test plays, one per timer tick once it can act.
std::deque<std::function<bool()>> g_Steps;
// The limit of each test's waits for its dialogs; each test starts it again.
cTestDeadline g_Deadline;
// The front step is tried on each tick and leaves the queue only after returning true, so a step
// must return false, without side effects, until its dialog is ready. Past the deadline every
// further tick asks the open dialogs to close. Otherwise a modal loop whose step never succeeds
// would hang the test run.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_Steps.empty() && g_Steps.front()()) g_Steps.pop_front();
  if (g_Deadline.Passed()) {
    if (cCmdDlg* d = cCmdDlg::Current()) {
      if (d->m_hWnd) PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
    }
    if (cCmdPickerDlg* p = cCmdPickerDlg::Current()) {
      if (p->m_hWnd) PostMessageA(p->m_hWnd, WM_CLOSE, 0, 0);
    }
  }
}

// The stage file chooser's scripted answer.
std::string g_sChosen;
int g_nChooserCalls = 0;
// An empty `g_sChosen` plays a cancelled chooser: the result is 0 and the buffer stays untouched.
// Otherwise lstrcpynA copies at most `size` - 1 bytes and the terminator. The call count lets a
// test tell a cancelled chooser from one that was not opened.
int FakeChooser(HWND, char* buffer, int size, const char*, const char* title, const char*,
                const char*, int, std::vector<std::string>*) {
  ++g_nChooserCalls;
  EXPECT_STREQ("ステージファイルの選択", title);
  if (g_sChosen.empty()) return 0;
  lstrcpynA(buffer, g_sChosen.c_str(), size);
  return 1;
}

class BasicCmdDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    // Database is global, so its lists are copied here and put back in TearDown. The sizes set
    // below, four sounds and three animes, are the entry counts that the item test expects in the
    // combo boxes.
    savedSound = Database.m_vSound;
    savedAnime = Database.m_vAnime;
    Database.m_vSound.resize(4);
    for (int i = 0; i < 4; ++i) Database.m_vSound[i].m_strName = "se" + std::to_string(i);
    Database.m_vAnime.resize(3);
    g_Steps.clear();
    g_Deadline.Restart();
  }
  void TearDown() override {
    Database.m_vSound = savedSound;
    Database.m_vAnime = savedAnime;
    // Takes FakeChooser out again, so that a later test in the same process does not get its
    // scripted answer.
    SetStageFileChooser(nullptr);
    MessageBoxTestMode();
    // Checked before it is cleared, so that a fatal error is charged to the test that raised it.
    // SetUp cleared the flag at the start for the same reason.
    EXPECT_EQ(0, g_bFatal);
    g_bFatal = 0;
  }

  // A modeless dialog of the picker's dispatch over `cmd`.
  cCmdDlg* Open(int resId, int kind, cFlowCmd* cmd, int isNew) {
    // The kind must be in the command before the dialog is built, because building a command
    // dialog fits the parameter vector to the length of its kind.
    cmd->m_cKind = int8_t(kind);
    cCmdEditInfo info;
    info.m_lpCmd = cmd;
    info.m_bNew = isNew;
    // The dialog comes from the heap and outlives its window: tests read `m_nResult` after OK or
    // Cancel, then delete it themselves. `cmd` belongs to the test and must live until then.
    cCmdDlg* d = NewCmdDlg(resId, nullptr, &info, &app, nullptr);
    EXPECT_TRUE(d) << resId;
    if (!d) return nullptr;
    d->CreateModeless(0, false);
    EXPECT_TRUE(d->m_hWnd);
    return d;
  }

  cApp app;
  decltype(Database.m_vSound) savedSound;
  decltype(Database.m_vAnime) savedAnime;
};

TEST_F(BasicCmdDlgTest, EveryBoundItemExistsWithItsClass) {
  for (const DlgCase& c : kDlgs) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    cCmdDlg* d = Open(c.resId, c.kind, &cmd, 1);
    ASSERT_TRUE(d && d->m_hWnd);
    EXPECT_EQ(c.caption, TextOf(d->m_hWnd));
    const cCmdDlgTable& t = TableOf(c.resId);
    auto spin = [&](int id) { EXPECT_EQ("msctls_updown32", ClassOf(Item(d, id))) << id; };
    for (const auto& b : t.edits) { EXPECT_EQ("Edit", ClassOf(Item(d, b.id))) << b.id; spin(b.spin); }
    for (const auto& b : t.paramEdits) { EXPECT_EQ("Edit", ClassOf(Item(d, b.id))) << b.id; spin(b.spin); }
    for (const auto& b : t.checks) {
      // The low four bits of a button's style hold its type. Masking them leaves flags such as
      // multi-line out of the comparison.
      EXPECT_EQ(BS_AUTOCHECKBOX, GetWindowLongA(Item(d, b.id), GWL_STYLE) & 0xF) << b.id;
    }
    for (const auto& b : t.paramChecks) {
      EXPECT_EQ(BS_AUTOCHECKBOX, GetWindowLongA(Item(d, b.id), GWL_STYLE) & 0xF) << b.id;
    }
    for (const auto& b : t.paramCombos) {
      // Each word list ends with an empty string, which is not an entry. Counting up to it gives
      // the number of items the combo box must hold.
      int words = 0;
      while (b.words[words][0]) ++words;
      EXPECT_EQ(words, SendMessageA(Item(d, b.id), CB_GETCOUNT, 0, 0)) << b.id;
    }
    for (const auto& b : t.texts) EXPECT_EQ("Edit", ClassOf(Item(d, b.id))) << b.id;
    for (int id : t.buttons) EXPECT_EQ("Button", ClassOf(Item(d, id))) << id;
    if (t.animeCombo) {
      EXPECT_EQ(3, SendMessageA(Item(d, t.animeCombo), CB_GETCOUNT, 0, 0));
    }
    if (t.soundCombo) {
      EXPECT_EQ(4, SendMessageA(Item(d, t.soundCombo), CB_GETCOUNT, 0, 0));
      // SetUp names sound 0 "se0", yet the list must show "なし" in its place: entry 0 stands for no
      // sound.
      EXPECT_EQ("なし", ComboText(d, t.soundCombo));
    }
    for (int id : {1000, 1001, 1075}) EXPECT_TRUE(Item(d, id)) << id;
    delete d;
  }
}

TEST_F(BasicCmdDlgTest, NewCommandsGetTheirDefaults) {
  struct Case {
    int resId, kind;
    int time, parallel;
    std::vector<int> params;
  } cases[] = {
      {kDlgWait, kCmdWait, 1, 0, {}},
      {kDlgDisableMove, kCmdMoveStop, 1, 0, {}},
      {kDlgDirection, kCmdTurn, 1, 0, {11}},
      {kDlgJump, kCmdJump, 1, 1, {0, 100, 7, 0, 4}},
      {kDlgStageClear, kCmdStageClear, 0, 0, {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1}},
      {kDlgGameWait, kCmdGameWait, 0, 0, {20}},
      {kDlgMessage, kCmdMessage, 0, 0, {0, 0, 0, 0, 0, 1, 0, 30, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    // Values that differ from every expected default, so that a default the dialog fails to write
    // shows up as 55, 7 or "old".
    cmd.m_sTime = 55;
    cmd.m_cParallel = 7;
    cmd.m_strText = "old";
    cCmdDlg* d = Open(c.resId, c.kind, &cmd, 1);
    ASSERT_TRUE(d);
    // Cancel leaves the defaults: the caller keeps or discards the new command.
    SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
    EXPECT_EQ(0, d->m_nResult);
    EXPECT_EQ(c.time, cmd.m_sTime);
    // For these three kinds the 7 put in above must survive, which proves that the flag was left
    // alone. For the other kinds the expected preset replaces it.
    if (c.resId == kDlgWait || c.resId == kDlgDisableMove || c.resId == kDlgDirection) {
      EXPECT_EQ(7, cmd.m_cParallel) << "a parallel flag the dialog shows is not preset";
    } else {
      EXPECT_EQ(c.parallel, cmd.m_cParallel);
    }
    // An assertion rather than an expectation: the loop below indexes the vector with the
    // positions of `c.params`, so a shorter vector must end the test first.
    ASSERT_EQ(c.params.size(), cmd.m_vParam.size());
    for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(c.params[i], cmd.m_vParam.At(int(i))) << i;
    // Of the seven kinds, disabling movement is the one whose new command is expected to gain a
    // move record.
    EXPECT_EQ(c.resId == kDlgDisableMove, bool(cmd.m_spMove));
    if (c.resId == kDlgMessage) {
      EXPECT_EQ("", cmd.m_strText);
    }
    delete d;
  }
  // The new direction change shows its rule.
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgDirection, kCmdTurn, &cmd, 1);
  EXPECT_EQ("最後にブロックが当たった方の逆を向く", ComboText(d, 1127));
  delete d;
}

TEST_F(BasicCmdDlgTest, OkStoresTheControlsAndCancelKeepsTheCommand) {
  struct Case {
    int resId, kind;
    std::function<void(cDlg*)> change;
    std::function<void(const cFlowCmd&, bool ok)> check;
  } cases[] = {
      {kDlgWait, kCmdWait, [](cDlg* d) { Type(d, 1113, "12345"); Click(d, 1117); },
       [](const cFlowCmd& c, bool ok) {
         // The typed 12345 is stored as 9999, the upper limit. Cancel must leave the 3 that the
         // loop below puts into the command.
         EXPECT_EQ(ok ? 9999 : 3, c.m_sTime);
         EXPECT_EQ(ok ? 1 : 0, c.m_cParallel);
       }},
      {kDlgDirection, kCmdTurn, [](cDlg* d) { Choose(d, 1127, 4); Choose(d, 1131, 2); Choose(d, 1263, 1); },
       [](const cFlowCmd& c, bool ok) {
         EXPECT_EQ(ok ? 4 : 0, c.m_vParam.At(0));
         EXPECT_EQ(ok ? 2 : 0, c.m_sSe);
         EXPECT_EQ(ok ? 1 : 0, c.m_sAnime);
       }},
      {kDlgJump, kCmdJump, [](cDlg* d) { Type(d, 1305, "25"); Click(d, 1435); },
       [](const cFlowCmd& c, bool ok) {
         // Typing 25 stores 20, the limit of this box. One click on the sound check turns its
         // initial 1 into 0.
         EXPECT_EQ(ok ? 20 : 0, c.m_vParam.At(2));
         EXPECT_EQ(ok ? 0 : 1, c.m_cSeOnScreen);
       }},
      {kDlgGameWait, kCmdGameWait, [](cDlg* d) { Type(d, 1113, "0"); },
       [](const cFlowCmd& c, bool) { EXPECT_EQ(0, c.m_vParam.At(0)); }},
      {kDlgStageClear, kCmdStageClear,
       [](cDlg* d) { Choose(d, 1313, 2); Type(d, 1247, "a.stg4_1"); Click(d, 1437); Type(d, 1316, "1234"); },
       [](const cFlowCmd& c, bool ok) {
         EXPECT_EQ(ok ? 2 : 0, c.m_vParam.At(0));
         EXPECT_EQ(ok ? "a.stg4_1" : "", c.m_strText);
         EXPECT_EQ(ok ? 1 : 0, c.m_vParam.At(2));
         EXPECT_EQ(ok ? 999 : 0, c.m_vParam.At(3));
       }},
  };
  for (const Case& c : cases) {
    for (bool ok : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.resId << (ok ? " OK" : " Cancel"));
      // Each case runs twice on a fresh command, once to OK and once to Cancel. It opens as an
      // existing command, so no defaults are preset: an untouched direction parameter is 0 here,
      // not the 11 of a new command.
      cFlowCmd cmd;
      cmd.m_sTime = 3;
      cCmdDlg* d = Open(c.resId, c.kind, &cmd, 0);
      ASSERT_TRUE(d);
      c.change(d);
      SendMessageA(d->m_hWnd, WM_COMMAND, ok ? 1000 : 1001, 0);
      EXPECT_EQ(ok ? IDOK : 0, d->m_nResult);
      c.check(cmd, ok);
      delete d;
    }
  }
}

TEST_F(BasicCmdDlgTest, StoredSoundWithoutAnItemSurvivesOk) {
  cFlowCmd cmd;
  cmd.m_sSe = 50;  // an entry since cut from the database
  cCmdDlg* d = Open(kDlgDirection, kCmdTurn, &cmd, 0);
  EXPECT_EQ(-1, CurSel(d, 1131));
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(IDOK, d->m_nResult);
  // Only entries 0 to 3 exist, so 50 has no item and the combo box has no choice. OK must not
  // write that -1 over the stored number, or opening and confirming a dialog would lose data.
  EXPECT_EQ(50, cmd.m_sSe);
  delete d;
}

TEST_F(BasicCmdDlgTest, JumpThresholdsFollowTheTypeAndKeepTheirValues) {
  cFlowCmd cmd;
  cmd.m_cKind = kCmdJump;
  cmd.m_vParam.assign(5, 0);
  cmd.m_vParam.At(0) = 2;
  cmd.m_vParam.At(1) = 150;
  cmd.m_vParam.At(3) = 30;
  cmd.m_vParam.At(4) = 3;
  cCmdDlg* d = Open(kDlgJump, kCmdJump, &cmd, 0);
  for (int id : {1309, 1311, 1307, 1305}) EXPECT_TRUE(Enabled(d, id)) << id;
  // Type 0 disables three of the four boxes. Their texts must stay, because OK still stores them:
  // the 150 shown in the disabled box is back in parameter 1 afterwards, and switching the type
  // back loses nothing.
  Choose(d, 1178, 0);
  for (int id : {1309, 1311, 1307}) EXPECT_FALSE(Enabled(d, id)) << id;
  EXPECT_TRUE(Enabled(d, 1305));
  EXPECT_EQ("150", TextOf(Item(d, 1309)));
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(0, cmd.m_vParam.At(0));
  EXPECT_EQ(150, cmd.m_vParam.At(1));
  EXPECT_EQ(30, cmd.m_vParam.At(3));
  EXPECT_EQ(3, cmd.m_vParam.At(4));
  delete d;
}

TEST_F(BasicCmdDlgTest, StageClearTransitionAndChecksEnable) {
  cFlowCmd cmd;
  cmd.m_strText = "keep.stg4_1";
  cCmdDlg* d = Open(kDlgStageClear, kCmdStageClear, &cmd, 1);
  struct Case { int transition; bool number, path; } cases[] = {
      {0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
  for (const auto& c : cases) {
    // Transition 1 frees the number box, 2 the path box with its chooser button, and 0 and 3
    // neither. The loop ends on 3, which is the value found in parameter 0 after OK.
    Choose(d, 1313, c.transition);
    EXPECT_EQ(c.number, Enabled(d, 1314)) << c.transition;
    EXPECT_EQ(c.path, Enabled(d, 1247)) << c.transition;
    EXPECT_EQ(c.path, Enabled(d, 1248)) << c.transition;
  }
  for (int id : {1320, 1322, 1324, 1316, 1318}) EXPECT_FALSE(Enabled(d, id)) << id;
  Click(d, 1438);
  for (int id : {1320, 1322, 1324}) EXPECT_TRUE(Enabled(d, id)) << id;
  Click(d, 1437);
  for (int id : {1316, 1318}) EXPECT_TRUE(Enabled(d, id)) << id;
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(3, cmd.m_vParam.At(0));
  EXPECT_EQ(1, cmd.m_vParam.At(1));
  EXPECT_EQ("keep.stg4_1", cmd.m_strText) << "a disabled path is stored unchanged";
  delete d;
}

TEST_F(BasicCmdDlgTest, StageFileChooserStoresARelativePathAtOnce) {
  char cwd[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, cwd);
  const std::string inside = std::string(cwd) + "\\data\\stg4\\w-1.stg4_1";
  // A path on another drive cannot be written relative to the current directory. The letter is Q,
  // or R when the test itself runs from Q, so the drives always differ. That choice must be
  // refused and "old" kept.
  const char other = (cwd[0] == 'Q' || cwd[0] == 'q') ? 'R' : 'Q';
  struct Case {
    std::string chosen;  // empty: the chooser is cancelled
    std::string stored;
  } cases[] = {
      {inside, ".\\data\\stg4\\w-1.stg4_1"},
      {"data\\x.stg4_1", "data\\x.stg4_1"},
      {std::string(1, other) + ":\\far\\y.stg4_1", "old"},
      {"", "old"},
  };
  SetStageFileChooser(&FakeChooser);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    cFlowCmd cmd;
    cmd.m_strText = "old";
    cmd.m_cKind = kCmdStageClear;
    cmd.m_vParam.assign(11, 0);
    // Transition 2 is the one that enables the chooser button. With another value the click would
    // do nothing and the chooser count would stay 0.
    cmd.m_vParam.At(0) = 2;
    cCmdDlg* d = Open(kDlgStageClear, kCmdStageClear, &cmd, 0);
    g_sChosen = c.chosen;
    g_nChooserCalls = 0;
    Click(d, 1248);
    EXPECT_EQ(1, g_nChooserCalls);
    EXPECT_EQ(c.stored, TextOf(Item(d, 1247)));
    EXPECT_EQ(c.stored, cmd.m_strText) << "the chosen path reaches the command at once";
    // Even Cancel keeps a path put in from the chooser.
    SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
    EXPECT_EQ(c.stored, cmd.m_strText);
    delete d;
  }
}

TEST_F(BasicCmdDlgTest, NewMessageOpensAsThePartSays) {
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgMessage, kCmdMessage, &cmd, 1);
  EXPECT_EQ("", TextOf(Item(d, 1002)));
  EXPECT_EQ("画面中央に表示", ComboText(d, 1232));
  EXPECT_EQ("進行キーが押されるまで表示", ComboText(d, 1233));
  // A new message waits for a key, so the pause check is set and locked. Parameter 8 stores that
  // check, and OK is expected to give it and the parallel flag opposite values: 1 and 0 here.
  EXPECT_EQ(BST_CHECKED, Checked(d, 1231));
  EXPECT_FALSE(Enabled(d, 1231));
  EXPECT_EQ("30", TextOf(Item(d, 1113)));
  EXPECT_FALSE(Enabled(d, 1113));
  EXPECT_EQ(BST_CHECKED, Checked(d, 1238));
  // OK of a pausing message: not parallel.
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(IDOK, d->m_nResult);
  EXPECT_EQ(1, cmd.m_vParam.At(8));
  EXPECT_EQ(0, cmd.m_cParallel);
  delete d;
}

TEST_F(BasicCmdDlgTest, MessageDisplayTimeDecidesPauseAndParallel) {
  {
    cFlowCmd cmd;
    cCmdDlg* d = Open(kDlgMessage, kCmdMessage, &cmd, 1);
    // Display choice 1 also locks the pause check, but cleared, so parameter 8 becomes 0 and the
    // command runs in parallel. Choice 2, tried further down, frees both the check and the time
    // box.
    Choose(d, 1233, 1);
    EXPECT_EQ(BST_UNCHECKED, Checked(d, 1231));
    EXPECT_FALSE(Enabled(d, 1231));
    EXPECT_TRUE(Enabled(d, 1456));
    EXPECT_FALSE(Enabled(d, 1240));
    SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
    EXPECT_EQ(0, cmd.m_vParam.At(8));
    EXPECT_EQ(1, cmd.m_cParallel);
    EXPECT_EQ(1, cmd.m_vParam.At(6));
    delete d;
  }
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgMessage, kCmdMessage, &cmd, 1);
  Choose(d, 1233, 2);
  EXPECT_TRUE(Enabled(d, 1113));
  EXPECT_TRUE(Enabled(d, 1231));
  Click(d, 1239);
  // The click replaces the default of 30 with 1 and locks the time box. The 1 is still stored in
  // parameter 7 by OK, although the box is disabled by then.
  EXPECT_EQ("1", TextOf(Item(d, 1113)));
  EXPECT_FALSE(Enabled(d, 1113));
  // Coordinates only for the four coordinate kinds.
  for (int pos = 0; pos <= 10; ++pos) {
    Choose(d, 1232, pos);
    // Positions 7 to 10 are the kinds with coordinates. Running through all eleven checks that the
    // boxes are disabled below 7 and enabled from 7 on.
    for (int id : {1499, 1206, 1210}) EXPECT_EQ(pos >= 7, Enabled(d, id)) << pos << " " << id;
  }
  // Erasing leaves the ID, the variable lookup and OK/Cancel.
  Click(d, 1457);
  Click(d, 1237);
  for (int id : {1002, 1235, 1238, 1232, 1233, 1113, 1231, 1239, 1040, 1234}) {
    EXPECT_FALSE(Enabled(d, id)) << id;
  }
  for (int id : {1458, 1046, 1378, 1050, 1051, 1000, 1001}) EXPECT_TRUE(Enabled(d, id)) << id;
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  EXPECT_EQ(1, cmd.m_vParam.At(15));
  EXPECT_EQ(1, cmd.m_vParam.At(7));
  EXPECT_EQ(1, cmd.m_vParam.At(17));
  delete d;
}

TEST_F(BasicCmdDlgTest, MessageTextKeepsItsLineLimits) {
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgMessage, kCmdMessage, &cmd, 1);
  // 40 characters on one line: the 40th starts a second line.
  Type(d, 1002, std::string(40, 'a'));
  EXPECT_EQ(std::string(39, 'a') + "\r\na", TextOf(Item(d, 1002)));
  // 29 lines are taken; a 30th is not.
  std::string lines;
  for (int i = 0; i < 29; ++i) lines += (i ? "\r" : "") + std::string(3, char('A' + i % 26));
  SetWindowTextA(Item(d, 1002), "");
  Type(d, 1002, lines);
  // The text has 29 x 3 letters and 28 x 2 line-break bytes, 143 in all. A position of 4096 is
  // past its end, so the caret lands behind the last letter.
  SendMessageA(Item(d, 1002), EM_SETSEL, 4096, 4096);
  SendMessageA(Item(d, 1002), WM_CHAR, '\r', 1);
  SendMessageA(Item(d, 1002), WM_CHAR, 'z', 1);
  EXPECT_EQ(29, SendMessageA(Item(d, 1002), EM_GETLINECOUNT, 0, 0));
  SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
  // The refused line break leaves the 'z' on the 29th line.
  std::string stored;
  for (int i = 0; i < 29; ++i) stored += (i ? "\r\n" : "") + std::string(3, char('A' + i % 26));
  EXPECT_EQ(stored + "z", cmd.m_strText);
  delete d;
}

TEST_F(BasicCmdDlgTest, RenamedVariablesOutliveCancel) {
  // The rename of a common variable writes its file into this folder below the current directory.
  // The call fails without harm when the folder already exists.
  CreateDirectoryA("data", nullptr);
  const auto savedCommon = g_CommonVarInfo;
  g_CommonVarInfo.resize(kCommonVarCount);
  EdStage.SetDefault();
  struct Case {
    int combo, button;
    bool common;
  } cases[] = {{1046, 1378, true}, {1050, 1051, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The file is removed before each case, so its presence or absence afterwards shows what this
    // rename did: the common one writes it, the stage's one only marks the stage as changed.
    DeleteFileA("data\\GValInfo.dat");
    StageDoc.m_bStageChanged = 0;
    cFlowCmd cmd;
    cCmdDlg* d = Open(kDlgMessage, kCmdMessage, &cmd, 1);
    Choose(d, c.combo, 4);  // variable 5
    g_sNewName = "扉5";
    g_bCancelName = false;
    // The timer must run before the button is pressed, because the SendMessageA below does not
    // return until the name input has been answered.
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &AnswerName);
    SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), LPARAM(Item(d, c.button)));
    KillTimer(nullptr, timer);
    EXPECT_EQ("005 扉5", ComboText(d, c.combo)) << "the list is rebuilt, keeping the choice";
    SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
    EXPECT_EQ(0, d->m_nResult);
    delete d;
    const std::string name = c.common ? g_CommonVarInfo[5].m_strName : EdStage.m_vVarInfo[5].m_strName;
    EXPECT_EQ("扉5", name);
    if (c.common) {
      // The file holds the new name already.
      cModelVector<cEdVarInfo> loaded;
      ASSERT_EQ(1, LoadCommonVarInfo(loaded, "data\\GValInfo.dat"));
      EXPECT_EQ("扉5", loaded[5].m_strName);
      EXPECT_EQ(0, StageDoc.m_bStageChanged);
    } else {
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("data\\GValInfo.dat"));
      EXPECT_EQ(1, StageDoc.m_bStageChanged) << "the stage's rename must be saved with it";
    }
  }
  // A cancelled input and a rename without a choice change nothing.
  StageDoc.m_bStageChanged = 0;
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgMessage, kCmdMessage, &cmd, 1);
  Choose(d, 1050, 4);
  g_sNewName = "別名";
  g_bCancelName = true;
  UINT_PTR timer = SetTimer(nullptr, 0, 15, &AnswerName);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(1051, BN_CLICKED), LPARAM(Item(d, 1051)));
  KillTimer(nullptr, timer);
  EXPECT_EQ("扉5", EdStage.m_vVarInfo[5].m_strName);
  EXPECT_EQ(0, StageDoc.m_bStageChanged);
  SendMessageA(Item(d, 1050), CB_SETCURSEL, WPARAM(-1), 0);
  g_bCancelName = false;
  // With the choice cleared the button is expected to open no input, so no timer is started to
  // answer one.
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(1051, BN_CLICKED), LPARAM(Item(d, 1051)));
  EXPECT_EQ("扉5", EdStage.m_vVarInfo[5].m_strName);
  EXPECT_EQ(0, StageDoc.m_bStageChanged);
  delete d;
  g_bCancelName = false;
  g_CommonVarInfo = savedCommon;
  EdStage.SetDefault();
  StageDoc.m_bStageChanged = 0;
  DeleteFileA("data\\GValInfo.dat");
}

TEST_F(BasicCmdDlgTest, PickerOpensEachDialogOfItsKind) {
  for (const DlgCase& c : kDlgs) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    cCmdEditInfo info{&cmd, 1};
    std::string caption;
    // Press the kind's button, then OK in the dialog it opens.
    g_Steps = {
        [&] {
          cCmdPickerDlg* p = cCmdPickerDlg::Current();
          if (!p || !p->m_hWnd || !p->m_bInit) return false;
          // The picker's button for a kind has the item number 1266 plus that kind. The command is
          // posted, so this step returns and leaves the queue before the dialog opens.
          PostMessageA(p->m_hWnd, WM_COMMAND, WPARAM(1266 + c.kind), 0);
          return true;
        },
        [&] {
          cCmdDlg* d = cCmdDlg::Current();
          if (!d || !d->m_hWnd || !d->m_bInit) return false;
          caption = TextOf(d->m_hWnd);
          PostMessageA(d->m_hWnd, WM_COMMAND, 1000, 0);
          return true;
        }};
    const UINT_PTR timer = SetTimer(nullptr, 0, 15, &Tick);
    // A value that is neither IDOK nor 0, so that a run without a result cannot pass for a Cancel.
    int result = -1;
    {
      cCmdPickerDlg picker(kPickerDialogId, nullptr, kWndDialog, &info, &app, nullptr, 0);
      result = picker.DoModal(0);
    }
    // The steps hold references to `caption` and other locals of this pass. The timer therefore
    // has to stop before they go out of scope, even when steps are left over.
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_Steps.empty());
    // SetUp started the deadline once, so all seven picker runs of this test share it.
    EXPECT_TRUE(g_Deadline.Kept("the picker and the kind's dialog to come up and be answered"));
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(c.caption, caption);
    EXPECT_EQ(c.kind, cmd.m_cKind);
    EXPECT_EQ(size_t(CmdParamCount(0, c.kind)), cmd.m_vParam.size());
  }
}

}  // namespace
