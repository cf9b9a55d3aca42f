// The vanish, get item, graphic change, animation set change and animation dialogs, built
// from the editor's resources and driven by messages: captions and new-command defaults,
// their rules, the palette and database lists (a stored entry without an item kept), the
// graphic picker, the pickers' dispatch to them (and to the status operation dialogs), and
// commands of every one of these kinds saved with a stage, read back and summarised.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "editor/base/win32/graphic_picker.h"
#include "editor/commands/appearance_rules.h"
#include "editor/commands/item_flow_edit.h"
#include "editor/commands/status_rules.h"
#include "editor/commands/win32/appearance_dlgs.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/status_op_dlgs.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/stage/summary_names.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/platform.h"
#include "foundation/version.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "model/stage.h"
#include "script/command_summary.h"
#include "support/file_fixture.h"
#include "support/win32/dialog_driver.h"
#include "support/win32/test_deadline.h"
#include "tools/gen/project.h"

namespace {

// The buffer starts empty, so a window without text gives an empty string. Text beyond 511 bytes
// is cut.
std::string TextOf(HWND w) {
  char buf[512] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}
HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }
// IsWindowEnabled promises just a nonzero value, so it is turned into 1 to compare equal with the
// tables' 0 and 1.
int Enabled(cDlg* d, int id) { return IsWindowEnabled(Item(d, id)) ? 1 : 0; }
// The result is -1 when nothing is selected. The tests rely on this to recognise a stored value
// that has no item in the list.
int CurSel(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCURSEL, 0, 0)); }
int Count(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCOUNT, 0, 0)); }
// Without a selection the result is an empty string. CB_GETLBTEXT takes no buffer size, so an
// item's text must fit into the 256 bytes here.
std::string ComboText(cDlg* d, int id) {
  char buf[256] = "";
  const int pos = CurSel(d, id);
  if (pos >= 0) SendMessageA(Item(d, id), CB_GETLBTEXT, WPARAM(pos), LPARAM(buf));
  return buf;
}
// CB_SETCURSEL does not notify the parent, so the notice a user's choice would cause is sent by
// hand. SendMessage returns after the dialog has handled it, so the caller can check the results
// at once.
void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}
// Puts a text into an edit as typing ends: the text, then the edit's update notice.
void Type(cDlg* d, int id, const std::string& text) {
  SetWindowTextA(Item(d, id), text.c_str());
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), LPARAM(Item(d, id)));
}
// The dialogs' OK button has the id 1000 and Cancel has 1001. The dialog's result after OK is
// still IDOK.
void Ok(cDlg* d) { SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0); }

// The steps a picker test plays into the modal dialogs, one per timer tick once it can act.
std::deque<std::function<bool()>> g_Steps;
// The limit of each test's waits for its dialogs; each test starts it again.
cTestDeadline g_Deadline;
// DoModal blocks the test, so the steps run from this timer, which the dialog's own message loop
// dispatches. A step that returns false stays at the front and is tried again on the next tick;
// one that returns true is removed.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_Steps.empty() && g_Steps.front()()) g_Steps.pop_front();
  // Once the time is up, the open dialogs are told to close, on each tick for as long as they
  // remain. DoModal can then return and the test fails instead of hanging. The command dialog
  // comes first because the picker is waiting beneath it.
  if (g_Deadline.Passed()) {
    cDlg* open[] = {cCmdDlg::Current(), cCmdPickerDlg::Current()};
    for (cDlg* d : open) {
      if (d && d->m_hWnd) PostMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
    }
  }
}
// A dialog counts as ready once its window exists and its initialisation is done; until then the
// answer is null and the step waits. The common base pointer lets steps treat pickers and command
// dialogs alike.
template <class D>
cDlg* Ready(D* d) {
  return d && d->m_hWnd && d->m_bInit ? d : nullptr;
}

// Entry i is named prefix plus i, counted from 0, so three sets become set0, set1 and set2. The
// expected list texts in the tests are built on these names.
template <class V>
void Name(V& list, int count, const std::string& prefix) {
  list.resize(size_t(count));
  for (int i = 0; i < count; ++i) list[i].m_strName = prefix + std::to_string(i);
}

// The dialogs read global databases, palettes and the character document. The fixture swaps in
// small lists with known names and puts the old contents back afterwards, so tests do not affect
// each other.
class AppearanceDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    g_Deadline.Restart();
    g_bFatal = 0;
    MessageBoxTestMode();
    // The copies must be taken before Name() runs, as it resizes and renames the global lists in
    // place.
    savedAnimeSet = Database.m_vAnimeSet;
    savedAnime = Database.m_vAnime;
    savedExc = Database.m_vBmpCharaExc;
    savedItems = CommonPalette.m_vItem;
    savedDoc = CharaDoc;
    // The sizes decide the expected counts. Palette lists start at entry 1, so 6 common entries
    // show 5 items and 12 stage entries show 11. The animation list also starts at entry 1, but
    // the animation set list starts at entry 0.
    Name(Database.m_vAnimeSet, 3, "set");
    Name(Database.m_vAnime, 4, "anime");
    Name(Database.m_vBmpCharaExc, 10, "exc");
    Name(CommonPalette.m_vItem, 6, "common");
    Name(stagePalette.m_vItem, 12, "stage");
    // The palette is registered by address and belongs to the fixture, so TearDown has to
    // unregister it before the fixture is destroyed.
    SetStagePalette(&stagePalette);
    CharaDoc.m_bSheetOpen = 1;
    savedSource = EditSourceMode;
    EditSourceMode = kSrcStagePalette;
  }
  void TearDown() override {
    Database.m_vAnimeSet = savedAnimeSet;
    Database.m_vAnime = savedAnime;
    Database.m_vBmpCharaExc = savedExc;
    CommonPalette.m_vItem = savedItems;
    CharaDoc = savedDoc;
    EditSourceMode = savedSource;
    SetStagePalette(nullptr);
    // A fatal error raised anywhere in the test shows up here. The flag is then cleared so that it
    // does not carry over into later tests.
    EXPECT_EQ(0, g_bFatal);
    g_bFatal = 0;
  }
  // The kind is stored in the command before the dialog is created. The dialog is modeless, so the
  // test can send it messages directly without a modal loop. The caller deletes the dialog and
  // must keep the command alive while it is open, as OK writes into it. With isNew set, the
  // command's contents are replaced by the kind's defaults. Null is returned if no dialog could be
  // made.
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
  static cFlowCmd Cmd(int kind, std::vector<int> params) {
    cFlowCmd cmd;
    cmd.m_cKind = int8_t(kind);
    // The list is brought to the parameter count of a flow command of this kind: missing values
    // become 0 and surplus ones are dropped. Cmd(kCmdAnime, {50}) thus gives 50 and 0.
    params.resize(size_t(CmdParamCount(0, kind)), 0);
    cmd.m_vParam.assign(params.size(), 0);
    for (int i = 0; i < int(params.size()); ++i) cmd.m_vParam.At(i) = params[size_t(i)];
    return cmd;
  }

  cApp app;
  cEdPalette stagePalette;
  // These hold the global contents between SetUp and TearDown. Their types are taken from the
  // globals, so they follow any change there.
  decltype(Database.m_vAnimeSet) savedAnimeSet;
  decltype(Database.m_vAnime) savedAnime;
  decltype(Database.m_vBmpCharaExc) savedExc;
  decltype(CommonPalette.m_vItem) savedItems;
  cCharaDoc savedDoc;
  int32_t savedSource = 0;
};

TEST_F(AppearanceDlgTest, NewCommandsOpenWithTheirDefaults) {
  struct Case {
    int resId, kind;
    const char* caption;
    std::vector<int> params;
    std::vector<std::pair<int, std::string>> shown;  // combo item, text
  } cases[] = {
      {kDlgVanish, kCmdErase, "消滅", {0, 0, 0, 0}, {{kIdVanishTarget, "キャラ"}, {kIdVanishRange, "画面内"}}},
      {kDlgGetItem, kCmdGetItem, "アイテムの取得", {0, 1}, {{kIdGetItemPalette, "コモンパレット"}, {kIdGetItemEntry, "001 common1"}}},
      {kDlgGraphic, kCmdGraphic, "グラフィックの変更", {1, 1, 0}, {{kIdGraphicKind, "キャラ"}}},
      {kDlgAnimeSet, kCmdAnimeSet, "基本アニメセットの変更", {0}, {{kIdAnimeSetEntry, "001 set0"}}},
      {kDlgAnime, kCmdAnime, "アニメの実行", {1, 0}, {{kIdAnimeEntry, "001 anime1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    cFlowCmd cmd;
    // The command starts with values that differ from the defaults: time 30, not parallel, and
    // three parameters of 9. A default the dialog failed to write would show up below.
    cmd.m_sTime = 30;
    cmd.m_cParallel = 0;
    cmd.m_vParam.assign(3, 9);
    cCmdDlg* d = Open(c.resId, c.kind, &cmd, 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(c.caption, TextOf(d->m_hWnd));
    for (const auto& s : c.shown) EXPECT_EQ(s.second, ComboText(d, s.first)) << s.first;
    // Cancel gives the result 0 but does not undo the defaults, which were written on opening and
    // are checked after the dialog is gone. Dropping the command is up to the caller.
    SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
    EXPECT_EQ(0, d->m_nResult);
    delete d;
    EXPECT_EQ(0, cmd.m_sTime);
    EXPECT_EQ(1, cmd.m_cParallel);
    // The loop below indexes both lists, so a wrong length has to stop the test here.
    ASSERT_EQ(c.params.size(), cmd.m_vParam.size());
    for (int i = 0; i < int(c.params.size()); ++i) EXPECT_EQ(c.params[size_t(i)], cmd.m_vParam.At(i)) << i;
  }
}

TEST_F(AppearanceDlgTest, VanishOfChildrenGreysRangeAndFactionKeepingThem) {
  // The parameters are the target, the faction, the range and one this test never touches, which
  // must come back as 1.
  cFlowCmd cmd = Cmd(kCmdErase, {1, 5, 1, 1});
  cCmdDlg* d = Open(kDlgVanish, kCmdErase, &cmd, 0);
  ASSERT_TRUE(d);
  // The steps build on each other in one dialog. Targets 0 and 1 leave range and faction usable,
  // while 2, 3 and 5 grey them. Their contents must stay the same throughout, so switching the
  // target back and forth loses nothing.
  struct Step {
    int target, on;
  } steps[] = {{1, 1}, {2, 0}, {5, 0}, {0, 1}, {3, 0}};
  for (const Step& s : steps) {
    Choose(d, kIdVanishTarget, s.target);
    EXPECT_EQ(s.on, Enabled(d, kIdVanishRange)) << s.target;
    EXPECT_EQ(s.on, Enabled(d, kIdVanishFaction)) << s.target;
    EXPECT_EQ("全範囲", ComboText(d, kIdVanishRange));
    EXPECT_EQ("5", TextOf(Item(d, kIdVanishFaction)));
  }
  // The last step left target 3 chosen, so the faction edit is greyed, but messages still reach
  // it. The 9 is held to 7, and OK stores it although the control is disabled.
  Type(d, kIdVanishFaction, "9");
  Ok(d);
  delete d;
  EXPECT_EQ(3, cmd.m_vParam.At(0));
  EXPECT_EQ(7, cmd.m_vParam.At(1)) << "the faction is held within 0..7";
  EXPECT_EQ(1, cmd.m_vParam.At(2));
  EXPECT_EQ(1, cmd.m_vParam.At(3));
}

TEST_F(AppearanceDlgTest, GetItemPalettesAndTheirLists) {
  // The common palette's data offers the common palette only.
  EditSourceMode = kSrcCommonPalette;
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgGetItem, kCmdGetItem, &cmd, 1);
  // Just one palette is offered in this mode, and its 6 entries give 5 items because entry 0 is
  // not listed.
  EXPECT_EQ(1, Count(d, kIdGetItemPalette));
  EXPECT_EQ(5, Count(d, kIdGetItemEntry));
  delete d;
  EditSourceMode = kSrcStagePalette;

  // Common to stage keeps the number; back to the shorter list clamps it.
  cmd = Cmd(kCmdGetItem, {0, 4});
  d = Open(kDlgGetItem, kCmdGetItem, &cmd, 0);
  EXPECT_EQ(2, Count(d, kIdGetItemPalette));
  EXPECT_EQ("004 common4", ComboText(d, kIdGetItemEntry));
  // Entry 4 exists in both palettes, so the selection moves from common4 to stage4.
  Choose(d, kIdGetItemPalette, 1);
  EXPECT_EQ(11, Count(d, kIdGetItemEntry));
  EXPECT_EQ("004 stage4", ComboText(d, kIdGetItemEntry));
  // Position 9 is entry 10 of the stage palette, as the list starts at 1. The common palette ends
  // at 5, so going back to it selects entry 5.
  Choose(d, kIdGetItemEntry, 9);
  Choose(d, kIdGetItemPalette, 0);
  EXPECT_EQ("005 common5", ComboText(d, kIdGetItemEntry));
  Ok(d);
  delete d;
  EXPECT_EQ(0, cmd.m_vParam.At(0));
  EXPECT_EQ(5, cmd.m_vParam.At(1));

  // A stored entry the palette no longer has is kept by OK.
  cmd = Cmd(kCmdGetItem, {1, 40});
  d = Open(kDlgGetItem, kCmdGetItem, &cmd, 0);
  // Entry 40 lies beyond the stage palette's 11 items, so nothing is selected. OK must then keep
  // the stored number and not write one derived from position -1.
  EXPECT_EQ(-1, CurSel(d, kIdGetItemEntry));
  Ok(d);
  delete d;
  EXPECT_EQ(1, cmd.m_vParam.At(0));
  EXPECT_EQ(40, cmd.m_vParam.At(1));
}

TEST_F(AppearanceDlgTest, GetItemNoteForFlowsOnly) {
  cVector<cFlow> flows;
  // The note shows if the character sheet is open or the flows of an item are being edited. It is
  // hidden when neither holds.
  struct Case {
    int sheetOpen;
    cVector<cFlow>* itemFlows;
    bool shown;
  } cases[] = {{1, nullptr, true}, {0, &flows, true}, {0, nullptr, false}};
  for (const Case& c : cases) {
    CharaDoc.m_bSheetOpen = c.sheetOpen;
    EditedItemFlows = c.itemFlows;
    cFlowCmd cmd;
    cCmdDlg* d = Open(kDlgGetItem, kCmdGetItem, &cmd, 1);
    // The style bit tells whether the note itself is shown. IsWindowVisible would also depend on
    // the parent, which may be hidden.
    EXPECT_EQ(c.shown, (GetWindowLongA(Item(d, kIdGetItemNote), GWL_STYLE) & WS_VISIBLE) != 0)
        << c.sheetOpen;
    delete d;
  }
  // The pointer may refer to the local list above and TearDown does not reset it, so it is cleared
  // before that list goes away.
  EditedItemFlows = nullptr;
}

TEST_F(AppearanceDlgTest, GraphicKindSetsRangesAndTheListButton) {
  cFlowCmd cmd = Cmd(kCmdGraphic, {1, 100, 15});
  cCmdDlg* d = Open(kDlgGraphic, kCmdGraphic, &cmd, 0);
  ASSERT_TRUE(d);
  // Each step starts from the state the previous one left. The offset 15 becomes -19 when -50 is
  // typed, then kind 4 accepts -200. Kind 0 greys the edit but keeps -200, and kind 1 pulls it
  // back to -19. The list button is off just for kind 4 in these steps.
  struct Step {
    const char* name;
    int kind;  // -1: no kind change
    const char* number;
    const char* offset;  // typed into the offset edit, "" types nothing
    const char* offsetShown;
    int offsetOn, listOn;
  } steps[] = {
      {"キャラ at open", -1, "", "", "15", 1, 1},
      {"キャラ offset -19..19", -1, "", "-50", "-19", 1, 1},
      {"専用bmp widens the offset", 4, "", "-200", "-200", 1, 0},
      {"専用bmp number up to 9", -1, "500", "", "-200", 1, 0},
      {"ブロック greys the offset", 0, "", "", "-200", 0, 1},
      {"back to キャラ clamps", 1, "", "", "-19", 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The kind goes first because it sets the ranges that the typed number and offset are held to.
    if (s.kind >= 0) Choose(d, kIdGraphicKind, s.kind);
    if (s.number[0]) Type(d, kIdGraphicNumber, s.number);
    if (s.offset[0]) Type(d, kIdGraphicOffset, s.offset);
    EXPECT_EQ(s.offsetShown, TextOf(Item(d, kIdGraphicOffset)));
    EXPECT_EQ(s.offsetOn, Enabled(d, kIdGraphicOffset));
    EXPECT_EQ(s.listOn, Enabled(d, kIdGraphicList));
  }
  // The number began as 100, and the 500 typed under kind 4 was held to 9. Going back to kind 1
  // does not bring the 100 back: 9 is within that kind's range and stays.
  EXPECT_EQ("9", TextOf(Item(d, kIdGraphicNumber))) << "キャラ keeps 1..119";
  RECT preview = {};
  GetClientRect(Item(d, kIdGraphicPreview), &preview);
  // A client rectangle starts at 0, 0, so right and bottom are the width and height of the
  // preview.
  EXPECT_EQ(32, preview.right);
  EXPECT_EQ(32, preview.bottom);
  Ok(d);
  delete d;
  EXPECT_EQ(1, cmd.m_vParam.At(0));
  EXPECT_EQ(9, cmd.m_vParam.At(1));
  EXPECT_EQ(-19, cmd.m_vParam.At(2));
}

TEST_F(AppearanceDlgTest, GraphicListButtonPicksTheNumber) {
  cFlowCmd cmd = Cmd(kCmdGraphic, {1, 3, 0});
  cCmdDlg* d = Open(kDlgGraphic, kCmdGraphic, &cmd, 0);
  ASSERT_TRUE(d);
  {
    // The driver and its step must be in place before the button is pressed, because the
    // SendMessage below does not return until the picker has closed.
    cDialogDriver driver;
    driver.Then([](HWND picker) {
      // The pointer is moved to the same point that is then pressed, as with a real mouse. The
      // graphic there is number 18, which the edit must show afterwards.
      SendMessageA(picker, WM_MOUSEMOVE, 0, MAKELPARAM(40, 100));
      SendMessageA(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 100));
    });
    SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(kIdGraphicList, BN_CLICKED),
                 LPARAM(Item(d, kIdGraphicList)));
    EXPECT_EQ(0, driver.Unexpected());
    // Exactly one dialog may have appeared, and it was the one the step was waiting for.
    EXPECT_EQ(1u, driver.Seen().size());
  }
  EXPECT_EQ("18", TextOf(Item(d, kIdGraphicNumber)));
  EXPECT_EQ(3, cmd.m_vParam.At(1)) << "stored on OK only";
  Ok(d);
  delete d;
  EXPECT_EQ(18, cmd.m_vParam.At(1));
}

TEST_F(AppearanceDlgTest, DatabaseEntriesWithoutAnItemSurviveOk) {
  struct Case {
    int resId, kind, combo;
    // A position is not always the value. The animation list starts at entry 1, so position 2
    // stores 3, and a stored 0 has no item. The animation set list starts at 0, so position 2
    // stores 2 although its text counts from 1 and reads 003.
    int stored, pos, chosen;
    const char* text;
  } cases[] = {
      {kDlgAnimeSet, kCmdAnimeSet, kIdAnimeSetEntry, 50, 2, 2, "003 set2"},
      {kDlgAnimeSet, kCmdAnimeSet, kIdAnimeSetEntry, -3, 0, 0, "001 set0"},
      {kDlgAnime, kCmdAnime, kIdAnimeEntry, 50, 2, 3, "003 anime3"},
      {kDlgAnime, kCmdAnime, kIdAnimeEntry, 0, 0, 1, "001 anime1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.resId << " " << c.stored);
    // Untouched: the stored value stays.
    cFlowCmd cmd = Cmd(c.kind, {c.stored});
    cCmdDlg* d = Open(c.resId, c.kind, &cmd, 0);
    EXPECT_EQ(-1, CurSel(d, c.combo));
    Ok(d);
    delete d;
    EXPECT_EQ(c.stored, cmd.m_vParam.At(0));
    // Chosen: the entry's value.
    d = Open(c.resId, c.kind, &cmd, 0);
    Choose(d, c.combo, c.pos);
    EXPECT_EQ(c.text, ComboText(d, c.combo));
    Ok(d);
    delete d;
    EXPECT_EQ(c.chosen, cmd.m_vParam.At(0));
  }
  cFlowCmd cmd = Cmd(kCmdAnime, {2, 0});
  cCmdDlg* d = Open(kDlgAnime, kCmdAnime, &cmd, 0);
  // BM_CLICK toggles the check box and notifies the dialog like a real click. The second parameter
  // goes from 0 to 1, while the animation 2 must stay.
  SendMessageA(Item(d, kIdAnimeEnd), BM_CLICK, 0, 0);
  Ok(d);
  delete d;
  EXPECT_EQ(2, cmd.m_vParam.At(0));
  EXPECT_EQ(1, cmd.m_vParam.At(1));
}

TEST_F(AppearanceDlgTest, BothPickersRouteTheseKindsToTheirDialogs) {
  const int kinds[] = {kCmdStatus, kCmdStatus2, kCmdErase, kCmdGetItem,
                       kCmdGraphic, kCmdAnimeSet, kCmdAnime};
  // The kinds are listed with their flow command numbers. Item commands number the same kinds
  // lower by kItemKindOffset, so the second round subtracts it before pressing a button or looking
  // up a name.
  for (int itemCmd : {0, 1}) {
    for (int flowKind : kinds) {
      const int kind = itemCmd ? flowKind - kItemKindOffset : flowKind;
      SCOPED_TRACE(testing::Message() << itemCmd << " " << kind);
      cFlowCmd cmd;
      cmd.m_cItemCmd = int8_t(itemCmd);
      cCmdEditInfo info{&cmd, 1};
      std::string caption;
      // The kind's button, then Cancel in the dialog it opens: the caller drops the command.
      g_Steps = {[&] {
                   cDlg* p = Ready(cCmdPickerDlg::Current());
                   if (!p) return false;
                   // The button of a kind has the id 1266 plus the kind. The message is posted,
                   // not sent: pressing the button opens another modal dialog, and with
                   // SendMessage this step would not return and leave the queue until that dialog
                   // closed.
                   PostMessageA(p->m_hWnd, WM_COMMAND, WPARAM(1266 + kind), 0);
                   return true;
                 },
                 [&] {
                   cDlg* d = Ready(cCmdDlg::Current());
                   if (!d) return false;
                   // The caption has to be read before Cancel is posted, since the window is gone
                   // by the time the test compares it.
                   caption = TextOf(d->m_hWnd);
                   PostMessageA(d->m_hWnd, WM_COMMAND, 1001, 0);
                   return true;
                 }};
      // With no window given, the timer's messages reach Tick through whichever message loop is
      // running, so the same timer serves both the picker and the dialog above it.
      const UINT_PTR timer = SetTimer(nullptr, 0, 15, &Tick);
      // The start value -1 makes the expected 0 meaningful: it must come from DoModal.
      int result = -1;
      if (itemCmd) {
        cItemCmdListDlg list(kItemPickerDialogId, nullptr, kWndDialog, &info, &app, nullptr, 1);
        result = list.DoModal(0);
      } else {
        cCmdPickerDlg picker(kPickerDialogId, nullptr, kWndDialog, &info, &app, nullptr, 0);
        result = picker.DoModal(0);
      }
      KillTimer(nullptr, timer);
      EXPECT_TRUE(g_Steps.empty());
      EXPECT_TRUE(g_Deadline.Kept("the picker and the kind's dialog to come up and be answered"));
      // Cancel in the kind's dialog also ends the picker with 0. The command has its kind and
      // parameter count by then, so the caller has to go by the result, not by the command's
      // contents.
      EXPECT_EQ(0, result);
      EXPECT_EQ(CmdKindName(itemCmd, kind), caption);
      EXPECT_EQ(kind, cmd.m_cKind);
      EXPECT_EQ(size_t(CmdParamCount(itemCmd, kind)), cmd.m_vParam.size());
    }
  }
}

// Binary mode prevents line end translation, so the comparison is exact. A file that cannot be
// opened gives an empty string, so callers must first check that the saves succeeded.
std::string FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(AppearanceDlgTest, EditedCommandsSurviveSaveAndLoadWithTheirSummaries) {
  // The state table and the summary names have to be set up before the commands are edited and
  // their summary lines are formatted.
  BuildScrollStateTable();
  InstallEditorSummaryNames();
  char previous[MAX_PATH] = "";
  // The files are read and written by relative paths, so the test works inside a folder of its own
  // and returns to the previous one at the end.
  GetCurrentDirectoryA(MAX_PATH, previous);
  ResetTestFolder("appearance_stage");
  ASSERT_TRUE(SetCurrentDirectoryA("appearance_stage"));
  // Each parent folder comes before its children in this list.
  for (const char* f : {"default", "default/database", "default/stg4", "default/plt4"}) {
    ASSERT_TRUE(plat::MakeFolder(f)) << f;
  }
  std::string failed;
  ASSERT_TRUE(WriteDefaultData(".", &failed)) << failed;
  // Writing the default data leaves its databases in place: name the entries again.
  Name(Database.m_vAnimeSet, 3, "set");
  Name(Database.m_vAnime, 4, "anime");
  // The stage file's name ends in the program version, so it is built from the constant and stays
  // right when the version changes.
  const std::string demo = "default\\stg4\\Demo-1.stg4_" + std::to_string(kProgramVersion);
  cEdStage stage;
  ASSERT_EQ(1, stage.LoadFile(demo.c_str()));
  int cell = -1;
  // The search stops at the first placed character that has both a graphic and a flow. If there is
  // none, cell stays -1 and the assertion below stops the test before it is used as an index.
  for (int i = 0; i < int(stage.m_vChara.size()) && cell < 0; ++i) {
    if (stage.m_vChara[i].m_sGraphic != 0 && !stage.m_vChara[i].m_vFlow.empty()) cell = i;
  }
  ASSERT_GE(cell, 0);
  // The placed copy gets flows of its own, as when its flow inheritance is cleared: the
  // shipped copies follow their palette entries.
  cVector<int8_t>& inherit = stage.m_vChara[cell].m_bbInherit;
  inherit.assign(inherit.size(), 0);
  cFlow& flow = stage.m_vChara[cell].m_vFlow[0];
  // The stage's own commands stay in front. The new ones begin at this index, both here and in the
  // copy read back.
  const int first = int(flow.m_vCmd.size());

  // Each kind as a new command, edited in its dialog and kept with OK.
  struct Case {
    int resId, kind;
    // Each function works on a dialog that has just filled in the defaults, so it sets only what
    // should differ from them. The summary is the line expected after saving and loading.
    std::function<void(cDlg*)> edit;
    const char* summary;
  } cases[] = {
      {kDlgStatusOp, kCmdStatus,
       [](cDlg* d) {
         // With the system as owner, the default status is the time, whose operand range is
         // -999..999. The typed 3000 is therefore held to 999, which is what the summary shows.
         Choose(d, kIdStOwner, kSystemOwner);
         Choose(d, kIdStOperator, 1);
         Type(d, kIdStConst, "3000");
         SendMessageA(Item(d, kIdStStore), BM_CLICK, 0, 0);
       },
       "P-0 ◆ ステータスの操作 ◆ 時間 を ＋ 999 戻"},
      {kDlgStatusOp2, kCmdStatus2,
       [](cDlg* d) { Choose(d, kIdSt2State, 5); Choose(d, kIdSt2Value, 2); },
       "P-0 ◆ ステータスの操作2 ◆ 自分 の 巨大化 を ×9 にする"},
      {kDlgVanish, kCmdErase,
       [](cDlg* d) {
         Choose(d, kIdVanishTarget, 1);
         Choose(d, kIdVanishRange, 1);
         Type(d, kIdVanishFaction, "3");
       },
       "P-0 ◆ 消滅 ◆ ショット 全範囲 対象勢力3"},
      {kDlgGetItem, kCmdGetItem, [](cDlg* d) { Choose(d, kIdGetItemEntry, 3); },
       "P-0 ◆ アイテムの取得 ◆ 「004 common4」"},
      {kDlgGraphic, kCmdGraphic,
       [](cDlg* d) { Choose(d, kIdGraphicKind, 4); Type(d, kIdGraphicNumber, "7"); },
       "P-0 ◆ グラフィックの変更 ◆"},
      {kDlgAnimeSet, kCmdAnimeSet, [](cDlg* d) { Choose(d, kIdAnimeSetEntry, 2); },
       "P-0 ◆ 基本アニメセットの変更 ◆ set2"},
      {kDlgAnime, kCmdAnime,
       [](cDlg* d) {
         Choose(d, kIdAnimeEntry, 2);
         SendMessageA(Item(d, kIdAnimeEnd), BM_CLICK, 0, 0);
       },
       "P-0 ◆ アニメの実行 ◆ anime3 を 終了"},
  };
  const int count = int(sizeof cases / sizeof cases[0]);
  // The list gets its full length before the address of an element is handed to a dialog, because
  // growing a list can move its elements.
  for (int i = 0; i < count; ++i) flow.m_vCmd.push_back(cFlowCmd());
  for (int i = 0; i < count; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.summary);
    cCmdDlg* d = Open(c.resId, c.kind, &flow.m_vCmd[first + i], 1);
    ASSERT_TRUE(d);
    c.edit(d);
    Ok(d);
    EXPECT_EQ(IDOK, d->m_nResult);
    delete d;
  }

  ASSERT_EQ(1, stage.SaveFile("saved.stg4_1"));
  cEdStage back;
  ASSERT_EQ(1, back.LoadFile("saved.stg4_1"));
  // Saving what was read back must give the same bytes, so data lost or changed by loading shows
  // up even where the checks on the commands below do not look.
  ASSERT_EQ(1, back.SaveFile("again.stg4_1"));
  EXPECT_EQ(FileBytes("saved.stg4_1"), FileBytes("again.stg4_1"));
  const cFlow& loaded = back.m_vChara[cell].m_vFlow[0];
  // Equal lengths are required before the loop indexes both lists.
  ASSERT_EQ(flow.m_vCmd.size(), loaded.m_vCmd.size());
  for (int i = 0; i < count; ++i) {
    const cFlowCmd& cmd = loaded.m_vCmd[first + i];
    // The parameters are compared first, then the summary is formatted from the loaded command, so
    // the text is shown to survive the file as well.
    EXPECT_TRUE(cmd == flow.m_vCmd[first + i]) << i;
    std::string line;
    FormatCommand(line, cmd);
    EXPECT_EQ(cases[i].summary, line);
  }
  // The summary names are installed globally, so they are removed here for the tests that follow.
  SetSummaryNames(nullptr);
  SetCurrentDirectoryA(previous);
}

}  // namespace
