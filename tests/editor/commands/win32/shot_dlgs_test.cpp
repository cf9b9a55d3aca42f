// The shot, sword, summon, warp and target setting dialogs, built from the editor's resources
// and driven by messages: bound items, new-command defaults, the formation and move-type
// rows, enabling rules, the graphic preview, the sword's time, palette lists, OK and Cancel.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/graphic_picker.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/shot_dlgs.h"
#include "editor/commands/win32/warp_target_dlgs.h"
#include "editor/datadoc/chara_doc.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "model/stage.h"
#include "support/win32/dialog_driver.h"

namespace {

// The buffer holds 63 characters and the terminator. A window that does not exist leaves it empty,
// so a missing control shows up as a mismatch against "Edit" or "Static".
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
HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }
std::string Text(cDlg* d, int id) { return TextOf(Item(d, id)); }
bool Enabled(cDlg* d, int id) { return IsWindowEnabled(Item(d, id)) != 0; }
int Checked(cDlg* d, int id) { return int(SendMessageA(Item(d, id), BM_GETCHECK, 0, 0)); }
// CB_GETCURSEL returns CB_ERR, -1, when no row is chosen. The tests use that -1 to see that a
// stored value has no row in its list.
int CurSel(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCURSEL, 0, 0)); }
int Count(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCOUNT, 0, 0)); }
// The default -2 asks for the chosen row. It differs from -1 because CurSel gives -1 for an empty
// choice, and that must yield an empty string rather than a lookup. CB_GETLBTEXT copies without a
// length limit, so a row's text has to fit in buf with its terminator.
std::string ComboText(cDlg* d, int id, int pos = -2) {
  char buf[256] = "";
  if (pos == -2) pos = CurSel(d, id);
  if (pos >= 0) SendMessageA(Item(d, id), CB_GETLBTEXT, WPARAM(pos), LPARAM(buf));
  return buf;
}
// CB_SETCURSEL changes the row without telling the parent, so the CBN_SELCHANGE a user's choice
// would cause is sent by hand. The row is set first, so that the dialog's handler already finds
// the new choice.
void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}
// BM_CLICK acts like a mouse click: an automatic check box toggles and the parent gets BN_CLICKED
// before the call returns. If the handler opens a modal dialog, Click returns once that dialog is
// closed.
void Click(cDlg* d, int id) { SendMessageA(Item(d, id), BM_CLICK, 0, 0); }
// Selecting the whole text makes the first character replace it, and WM_CHAR takes the edit's
// normal typing path with its change notices. The unsigned char keeps bytes above 127 from being
// sign-extended. An empty text sends no character and so leaves the old contents.
void Type(cDlg* d, int id, const std::string& text) {
  HWND box = Item(d, id);
  SendMessageA(box, EM_SETSEL, 0, -1);
  for (unsigned char ch : text) SendMessageA(box, WM_CHAR, ch, 1);
}
// The dialogs use 1000 for OK and 1001 for Cancel, not IDOK and IDCANCEL. The message is sent, not
// posted, so the command can be checked as soon as the call returns. The dialog object remains and
// the test still deletes it.
void Ok(cDlg* d) { SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0); }
void Cancel(cDlg* d) { SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0); }

struct DlgCase {
  int resId, kind;
  const char* caption;
};
// Each row ties a dialog resource to the command kind it edits and to the exact window caption
// expected.
const DlgCase kDlgs[] = {
    {kDlgShot, kCmdShot, "ショット"},
    {kDlgSword, kCmdSword, "ソード"},
    {kDlgSummonChara, kCmdSummonChara, "キャラ召喚"},
    {kDlgSummonBlock, kCmdSummonBlock, "ブロック召喚"},
    {kDlgSummonItem, kCmdSummonItem, "アイテム召喚"},
    {kDlgWarp, kCmdWarp, "ワープ"},
    {kDlgTarget, kCmdSetTarget, "ターゲットの設定"},
};

template <class L>
void Names(L& list, int n, const char* stem) {
  // Entries that already exist keep their other fields, since only the size and the names change.
  // Names(list, 3, "an") gives an0, an1 and an2.
  list.resize(size_t(n));
  for (int i = 0; i < n; ++i) list[size_t(i)].m_strName = stem + std::to_string(i);
}

// The dialogs read the global database, both palettes and the source mode. The fixture saves
// these, puts short lists with known names in their place, and restores them after each test, so
// expected row counts and texts don't depend on loaded data.
class ShotDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    // The saving has to come before the first call of Names, which resizes and renames the global
    // lists in place.
    savedSound = Database.m_vSound;
    savedAnime = Database.m_vAnime;
    savedEffect = Database.m_vEffect;
    savedSword = Database.m_vSwordType;
    savedCommon = {CommonPalette.m_vBlock, CommonPalette.m_vChara, CommonPalette.m_vItem};
    savedStage = {EdStage.m_Palette.m_vBlock, EdStage.m_Palette.m_vChara,
                  EdStage.m_Palette.m_vItem};
    savedSource = EditSourceMode;
    Names(Database.m_vSound, 4, "se");
    Names(Database.m_vAnime, 3, "an");
    Names(Database.m_vEffect, 5, "ef");
    // Sword types: all frames 0; frames over 9999; 5 + 7; no frames.
    Names(Database.m_vSwordType, 4, "sw");
    // The frame times add up to 0, 11000, 12 and 0. The sword dialog keeps its time within
    // 1..9999, so these types should show 1, 9999, 12 and 1.
    const std::vector<std::vector<int>> times = {{0, 0, 0}, {6000, 3000, 2000}, {5, 7}, {}};
    for (size_t t = 0; t < times.size(); ++t) {
      auto& frames = Database.m_vSwordType[t].m_vFrame;
      frames.resize(times[t].size());
      for (size_t f = 0; f < times[t].size(); ++f) frames[f].m_nTime = times[t][f];
    }
    Names(CommonPalette.m_vItem, 4, "citem");  // entries 1..3
    // Palette lists offer entries from 1, so three items make two rows. The two palettes have
    // different sizes for each kind (items 3 and 2 rows, characters 2 and 5, blocks 1 and 3),
    // which lets a row count tell which palette is shown.
    Names(EdStage.m_Palette.m_vItem, 3, "sitem");
    Names(CommonPalette.m_vChara, 3, "cchara");
    Names(EdStage.m_Palette.m_vChara, 6, "schara");
    Names(CommonPalette.m_vBlock, 2, "cblock");
    Names(EdStage.m_Palette.m_vBlock, 4, "sblock");
    // With this mode the dialogs offer the stage palette beside the common one. The tests of the
    // narrower choice switch to kSrcCommonPalette themselves.
    EditSourceMode = kSrcPlaced;
  }
  // Google Test runs this even when a test stops at a failed ASSERT, so the globals are restored
  // for the next test. The fatal flag is checked and then cleared, so that it is reported by the
  // test that raised it.
  void TearDown() override {
    Database.m_vSound = savedSound;
    Database.m_vAnime = savedAnime;
    Database.m_vEffect = savedEffect;
    Database.m_vSwordType = savedSword;
    savedCommon.Restore(CommonPalette);
    savedStage.Restore(EdStage.m_Palette);
    EditSourceMode = savedSource;
    MessageBoxTestMode();
    EXPECT_EQ(0, g_bFatal);
    g_bFatal = 0;
  }

  // Creates a modeless dialog on cmd, which the test drives by messages and deletes. cmd has to
  // outlive the dialog, because OK writes into it. With isNew set the dialog fills in defaults;
  // with 0 it shows the stored values.
  cCmdDlg* Open(int resId, int kind, cFlowCmd* cmd, int isNew) {
    cmd->m_cKind = int8_t(kind);
    cCmdEditInfo info;
    info.m_lpCmd = cmd;
    info.m_bNew = isNew;
    cCmdDlg* d = NewCmdDlg(resId, nullptr, &info, &app, nullptr);
    // EXPECT is used because Google Test's ASSERT macros need a function that returns void.
    // Callers therefore check the returned pointer themselves.
    EXPECT_TRUE(d) << resId;
    if (!d) return nullptr;
    d->CreateModeless(0, false);
    EXPECT_TRUE(d->m_hWnd);
    return d;
  }
  // A stored command of `kind` with a shot record `shot`.
  static cFlowCmd StoredShot(int kind, const cEdShot& shot) {
    cFlowCmd cmd;
    cmd.m_cKind = int8_t(kind);
    // The command gets a record of its own, so one cEdShot can seed several commands in a loop and
    // OK on one does not change the next.
    cmd.m_spShot.reset(new cEdShot(shot));
    cmd.m_sTime = 5;
    return cmd;
  }

  cApp app;
  decltype(Database.m_vSound) savedSound;
  decltype(Database.m_vAnime) savedAnime;
  decltype(Database.m_vEffect) savedEffect;
  decltype(Database.m_vSwordType) savedSword;
  // Holds just the three palette lists that SetUp replaces. The member order matters: SetUp fills
  // the struct with a braced list of blocks, characters and items.
  struct SavedPalette {
    decltype(CommonPalette.m_vBlock) blocks;
    decltype(CommonPalette.m_vChara) charas;
    decltype(CommonPalette.m_vItem) items;
    void Restore(cEdPalette& p) const {
      p.m_vBlock = blocks;
      p.m_vChara = charas;
      p.m_vItem = items;
    }
  } savedCommon, savedStage;
  int32_t savedSource = 0;
};

// Walks the binding tables the dialogs themselves use and checks that each bound id exists in the
// resource with the right kind of control. A binding added to a table is covered here without a
// change to the test.
TEST_F(ShotDlgTest, EveryBoundItemExistsWithItsClass) {
  for (const DlgCase& c : kDlgs) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    cCmdDlg* d = Open(c.resId, c.kind, &cmd, 1);
    ASSERT_TRUE(d && d->m_hWnd);
    EXPECT_EQ(c.caption, TextOf(d->m_hWnd));
    cShotDlgTable t;
    // The warp and target dialogs have no shot table. Their own functions supply the command part,
    // and the other lists of t stay as constructed.
    if (!ShotDlgTable(c.resId, false, &t)) {
      t.cmd = c.resId == kDlgWarp ? WarpDlgTable() : TargetDlgTable();
    }
    auto edit = [&](int id, int spin) {
      EXPECT_EQ("Edit", ClassOf(Item(d, id))) << id;
      EXPECT_EQ("msctls_updown32", ClassOf(Item(d, spin))) << spin;
    };
    auto check = [&](int id) {
      // The low four bits of a button's style hold its type, and the mask drops the unrelated
      // style bits above them.
      EXPECT_EQ(BS_AUTOCHECKBOX, GetWindowLongA(Item(d, id), GWL_STYLE) & 0xF) << id;
    };
    for (const auto& b : t.cmd.edits) edit(b.id, b.spin);
    for (const auto& b : t.cmd.paramEdits) edit(b.id, b.spin);
    for (const auto& b : t.edits) edit(b.id, b.spin);
    for (const auto& b : t.edits8) edit(b.id, b.spin);
    for (const auto& b : t.paramRows) edit(b.id, b.spin);
    for (const auto& b : t.cmd.checks) check(b.id);
    for (const auto& b : t.cmd.paramChecks) check(b.id);
    for (const auto& b : t.checks) check(b.id);
    auto words = [](const char* const* w) {
      // A word list ends with an empty string, which is not counted. The combo must have exactly
      // as many rows as there are words before it.
      int n = 0;
      while (w[n][0]) ++n;
      return n;
    };
    for (const auto& b : t.cmd.combos) EXPECT_EQ(words(b.words), Count(d, b.id)) << b.id;
    for (const auto& b : t.cmd.paramCombos) EXPECT_EQ(words(b.words), Count(d, b.id)) << b.id;
    for (const auto& b : t.combos) EXPECT_EQ(words(b.words), Count(d, b.id)) << b.id;
    for (int id : t.cmd.statics) EXPECT_EQ("Static", ClassOf(Item(d, id))) << id;
    if (t.cmd.animeCombo) EXPECT_EQ("なし（変更しない）", ComboText(d, t.cmd.animeCombo, 0));
    if (t.cmd.soundCombo) EXPECT_EQ(4, Count(d, t.cmd.soundCombo));
    for (int id : {1000, 1001, 1075}) EXPECT_TRUE(Item(d, id)) << id;
    delete d;
  }
}

// Opens each kind of dialog on an empty command with isNew set. Some cases leave by Cancel and
// show that the defaults are already in the command; others leave by OK and show what is stored
// from the controls.
TEST_F(ShotDlgTest, NewCommandsGetTheirDefaults) {
  // Shot: Cancel keeps the defaults the constructor set, for the caller to keep or drop.
  {
    cFlowCmd cmd;
    cCmdDlg* d = Open(kDlgShot, kCmdShot, &cmd, 1);
    ASSERT_TRUE(d);
    // A row starts with a two-digit number and a space, which substr(3) drops. It would throw on a
    // text shorter than three characters.
    EXPECT_EQ("ef1", ComboText(d, kIdShotEffect).substr(3));
    Cancel(d);
    ASSERT_TRUE(cmd.m_spShot);
    const cEdShot& s = *cmd.m_spShot;
    EXPECT_EQ(1, s.m_nPower);
    EXPECT_EQ(20, s.m_sSpeed);
    EXPECT_EQ(3, s.m_cZ);
    EXPECT_EQ(1, s.m_cPierceBlock);
    EXPECT_EQ(1, s.m_sGraphic);
    EXPECT_EQ(1, s.m_sEffect);
    EXPECT_EQ(1, cmd.m_sAnime);
    EXPECT_EQ(1, cmd.m_sSe);
    EXPECT_EQ(1, cmd.m_sTime);
    EXPECT_EQ(1, s.m_cSameForce);
    EXPECT_EQ(1, s.m_cGiant);
    delete d;
  }
  // Sword: power 10, Z 3, both pierce flags, and the time of sword type 0 (all frames 0).
  {
    cFlowCmd cmd;
    cCmdDlg* d = Open(kDlgSword, kCmdSword, &cmd, 1);
    ASSERT_TRUE(d);
    // The label counts sword types from 1 while the stored index counts from 0, so type 0 reads
    // "01 sw0".
    EXPECT_EQ("01 sw0", ComboText(d, kIdShotSwordType));
    EXPECT_EQ("1", Text(d, kIdShotTime));
    EXPECT_FALSE(Enabled(d, kIdShotTime)) << "never typed";
    Ok(d);
    const cEdShot& s = *cmd.m_spShot;
    EXPECT_EQ(10, s.m_nPower);
    EXPECT_EQ(3, s.m_cZ);
    EXPECT_EQ(1, s.m_cPierceBlock);
    EXPECT_EQ(1, s.m_cPierceChara);
    EXPECT_EQ(0, s.m_cVanishByShot);
    EXPECT_EQ(1, s.m_sEffect);
    // A sword command keeps its sword type in m_cMoveType, the field that holds the move type in a
    // shot.
    EXPECT_EQ(0, s.m_cMoveType);
    EXPECT_EQ(1, cmd.m_sTime);
    EXPECT_EQ(1, cmd.m_sAnime);
    EXPECT_EQ(1, cmd.m_sSe);
    delete d;
  }
  // Summons.
  struct SummonCase {
    int resId, kind;
    // A summon has no life fields of its own here: lifeOn is checked against m_cRangeOn and life
    // against m_sRange. Blocks differ from characters and items in starting without a life and in
    // failing on enemies.
    int noScore, lifeOn, life, failHero, failEnemy, mirrorX;
  } summons[] = {
      {kDlgSummonChara, kCmdSummonChara, 1, 1, 100, 0, 0, 1},
      {kDlgSummonBlock, kCmdSummonBlock, 0, 0, 0, 0, 1, 1},
      {kDlgSummonItem, kCmdSummonItem, 1, 1, 100, 0, 0, 1},
  };
  for (const SummonCase& c : summons) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    cCmdDlg* d = Open(c.resId, c.kind, &cmd, 1);
    ASSERT_TRUE(d);
    Cancel(d);
    const cEdShot& s = *cmd.m_spShot;
    EXPECT_EQ(1, cmd.m_sTime);
    EXPECT_EQ(1, cmd.m_sAnime);
    EXPECT_EQ(1, cmd.m_sSe);
    EXPECT_EQ(1, s.m_sSummonIndex);
    EXPECT_EQ(c.noScore, s.m_cNoScore);
    EXPECT_EQ(c.lifeOn, s.m_cRangeOn);
    EXPECT_EQ(c.life, s.m_sRange);
    EXPECT_EQ(c.failHero, s.m_cFailOnHero);
    EXPECT_EQ(c.failEnemy, s.m_cFailOnEnemy);
    EXPECT_EQ(c.mirrorX, s.m_cMirrorX);
    delete d;
  }
  // Warp: by direction and distance 2, the coordinates greyed.
  {
    cFlowCmd cmd;
    // A time other than the default shows that the warp dialog sets it: after OK the time is 0 and
    // the command runs in parallel.
    cmd.m_sTime = 9;
    cCmdDlg* d = Open(kDlgWarp, kCmdWarp, &cmd, 1);
    ASSERT_TRUE(d);
    EXPECT_EQ("方向と距離で指定", ComboText(d, kIdWarpSetType));
    EXPECT_EQ("2", Text(d, kIdWarpDistance));
    for (int id : {kIdWarpXOn, kIdWarpX, kIdWarpYOn, kIdWarpCoordKind, kIdWarpGiantPos}) {
      EXPECT_FALSE(Enabled(d, id)) << id;
    }
    Ok(d);
    ASSERT_TRUE(cmd.m_spMove);
    EXPECT_EQ(0, cmd.m_sTime);
    EXPECT_EQ(1, cmd.m_cParallel);
    EXPECT_EQ(2, cmd.m_spMove->m_sDistance);
    EXPECT_EQ(0, cmd.m_spMove->m_cMirrorX);
    // The giant position and the X switch were greyed above, yet their defaults are stored all the
    // same.
    EXPECT_EQ(2, cmd.m_spMove->m_cGiantPos);
    EXPECT_EQ(1, cmd.m_spMove->m_cTargetXOn);
    delete d;
  }
  // Target setting: excludes itself and characters shots pass through; variable 1.
  {
    cFlowCmd cmd;
    cCmdDlg* d = Open(kDlgTarget, kCmdSetTarget, &cmd, 1);
    ASSERT_TRUE(d);
    EXPECT_EQ("1 キャラ変数-1", ComboText(d, kIdTargetVar));
    Ok(d);
    ASSERT_EQ(17u, cmd.m_vParam.size());
    // All seventeen parameters are compared, so a default written into the wrong slot fails as
    // well as one that is missing.
    for (int i = 0; i < 17; ++i) {
      EXPECT_EQ(i == 5 || i == 7 || i == 12 ? 1 : 0, cmd.m_vParam.At(i)) << i;
    }
    EXPECT_EQ(0, cmd.m_sTime);
    EXPECT_EQ(1, cmd.m_cParallel);
    delete d;
  }
}

// The three parameter edits under a formation or move type change their label, range and enabled
// state with the chosen row. The test first opens stored values, then switches rows, then stores
// the result.
TEST_F(ShotDlgTest, FormationAndMoveTypeRowsFollowTheChoice) {
  cEdShot stored;
  stored.m_cFormation = 0;
  stored.m_sFormParam[0] = 500;  // beyond "直進A"'s 40
  stored.m_sFormParam[1] = 7;
  stored.m_cMoveType = 5;
  stored.m_sMoveParam[0] = 12;
  stored.m_sMoveParam[1] = 300;
  stored.m_sMoveParam[2] = 9;   // beyond "対象勢力"'s 7
  cFlowCmd cmd = StoredShot(kCmdShot, stored);
  cCmdDlg* d = Open(kDlgShot, kCmdShot, &cmd, 0);
  ASSERT_TRUE(d);
  // Opening re-ranges and clamps the stored values; it sets no defaults.
  EXPECT_EQ("間隔(hbl)", Text(d, 1151));
  EXPECT_EQ("40", Text(d, 1041));
  // This formation has no second parameter: the label is empty, the edit is greyed, and the stored
  // 7 is cut to 0.
  EXPECT_EQ("", Text(d, 1152));
  EXPECT_FALSE(Enabled(d, 1042));
  EXPECT_EQ("0", Text(d, 1042));
  EXPECT_EQ("誘導開始(hbl)", Text(d, 1154));
  EXPECT_EQ("12", Text(d, 1044));
  EXPECT_EQ("300", Text(d, 1058));
  EXPECT_EQ("対象勢力", Text(d, 1156));
  EXPECT_EQ("7", Text(d, 1060));

  // Switching rows applies the defaults; re-choosing the row shown changes nothing.
  struct Step {
    // combo and pos name the choice to make. The lists hold the label, value and enabled state
    // wanted for the three parameter slots, in slot order.
    int combo, pos;
    std::vector<std::string> labels, values;
    std::vector<bool> enabled;
  } steps[] = {
      {kIdShotFormation, 2, {"角度", "", ""}, {"30", "0", "0"}, {true, false, false}},
      {kIdShotFormation, 3, {"間隔(hbl)", "列の数", "列の間隔(hbl)"}, {"0", "1", "0"}, {true, true, true}},
      {kIdShotFormation, 5, {"距離(hbl)", "", ""}, {"6", "0", "0"}, {true, false, false}},
      {kIdShotFormation, 4, {"", "", ""}, {"0", "0", "0"}, {false, false, false}},
      {kIdShotMoveType, 8, {"波の最大(hbl)", "波の速度", "開始角度"}, {"4", "4", "0"}, {true, true, true}},
      {kIdShotMoveType, 0, {"", "", ""}, {"0", "0", "0"}, {false, false, false}},
      {kIdShotMoveType, 4, {"誘導開始(hbl)", "誘導終了(hbl)", ""}, {"0", "999", "0"}, {true, true, false}},
  };
  // The steps share one dialog and build on each other. Each picks a row other than the one shown
  // in that combo, which is what makes the defaults apply. The last choices, formation 4 and move
  // type 4, are the state the checks after the loop rely on.
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.combo << " " << s.pos);
    Choose(d, s.combo, s.pos);
    const ShotParamRowIds& ids = s.combo == kIdShotFormation ? kFormationRows : kMoveTypeRows;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(s.labels[k], Text(d, ids.label[k])) << k;
      EXPECT_EQ(s.values[k], Text(d, ids.edit[k])) << k;
      EXPECT_EQ(s.enabled[k], Enabled(d, ids.edit[k])) << k;
    }
  }
  // 1058 is the second move-type slot, which the last step left at 999. Typing 500 and choosing
  // move type 4 again must not bring the 999 back.
  Type(d, 1058, "500");
  Choose(d, kIdShotMoveType, 4);
  EXPECT_EQ("500", Text(d, 1058)) << "the row shown again keeps its value";
  Ok(d);
  const cEdShot& s = *cmd.m_spShot;
  EXPECT_EQ(4, s.m_cFormation);
  EXPECT_EQ(0, s.m_sFormParam[0]);
  EXPECT_EQ(4, s.m_cMoveType);
  EXPECT_EQ(500, s.m_sMoveParam[1]);
  delete d;

  // A stored 500 with "直進A" stores 40 on OK, in the shot and the summons.
  for (int resId : {kDlgShot, kDlgSummonChara}) {
    cEdShot wide;
    wide.m_sFormParam[0] = 500;
    cFlowCmd c = StoredShot(resId == kDlgShot ? kCmdShot : kCmdSummonChara, wide);
    cCmdDlg* dd = Open(resId, c.m_cKind, &c, 0);
    ASSERT_TRUE(dd);
    Ok(dd);
    EXPECT_EQ(40, c.m_spShot->m_sFormParam[0]) << resId;
    delete dd;
  }
}

// A formation or move type outside the list must not be replaced merely by opening the dialog and
// pressing OK.
TEST_F(ShotDlgTest, AFormationWithoutARowIsKept) {
  // A damaged formation: no lookup, the rows keep their labels and 0..999 ranges, and the
  // stored values go back unchanged.
  cEdShot stored;
  stored.m_cFormation = 9;
  stored.m_sFormParam[0] = 123;
  stored.m_sFormParam[2] = 999;
  stored.m_cMoveType = 12;
  stored.m_sMoveParam[1] = 77;
  for (int resId : {kDlgShot, kDlgSummonBlock}) {
    SCOPED_TRACE(resId);
    cFlowCmd cmd = StoredShot(resId == kDlgShot ? kCmdShot : kCmdSummonBlock, stored);
    cCmdDlg* d = Open(resId, cmd.m_cKind, &cmd, 0);
    ASSERT_TRUE(d);
    // No row is chosen, and OK must then leave the stored 9 alone instead of writing the -1 of the
    // empty choice.
    EXPECT_EQ(-1, CurSel(d, kIdShotFormation));
    EXPECT_EQ("パラメータ", Text(d, 1151));
    EXPECT_EQ("123", Text(d, 1041));
    Ok(d);
    EXPECT_EQ(9, cmd.m_spShot->m_cFormation);
    EXPECT_EQ(123, cmd.m_spShot->m_sFormParam[0]);
    EXPECT_EQ(999, cmd.m_spShot->m_sFormParam[2]);
    // The move type is checked for the shot dialog alone, the one of the two in which a test here
    // chooses it.
    if (resId == kDlgShot) {
      EXPECT_EQ(12, cmd.m_spShot->m_cMoveType);
      EXPECT_EQ(77, cmd.m_spShot->m_sMoveParam[1]);
    }
    delete d;
  }
  // Choosing a real formation afterwards gives its defaults.
  cFlowCmd cmd = StoredShot(kCmdShot, stored);
  cCmdDlg* d = Open(kDlgShot, kCmdShot, &cmd, 0);
  ASSERT_TRUE(d);
  // Going from no row to a real one counts as a change, so the stored 123 gives way to the default
  // angle of 30.
  Choose(d, kIdShotFormation, 2);
  EXPECT_EQ("30", Text(d, 1041));
  delete d;
}

TEST_F(ShotDlgTest, ShotControlsEnableAndStore) {
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgShot, kCmdShot, &cmd, 1);
  ASSERT_TRUE(d);
  struct Step {
    // act makes one change. enabled and checked pair a control id with the state wanted
    // afterwards, and list just the controls that the step is about.
    std::function<void()> act;
    std::vector<std::pair<int, bool>> enabled;
    std::vector<std::pair<int, int>> checked;
  } steps[] = {
      // opening: formation 0, aim off, same faction, everything optional off
      {[] {},
       {{kIdShotAim, true}, {kIdShotAimTarget, false}, {kIdShotPosByAngle, true},
        {kIdShotSubject, false}, {kIdShotForce, false}, {kIdShotAccel, false},
        {kIdShotRange, false}, {kIdShotNoVanish, false}, {kIdShotLife, false},
        {kIdShotVanishValue, false}, {kIdShotValidFlow, false}, {kIdShotItem, false},
        {kIdShotMoveTarget, false}},
       {{kIdShotSameForce, 1}, {1149, 1}}},
      {[&] { Click(d, kIdShotAim); }, {{kIdShotAimTarget, true}}, {{kIdShotAim, 1}}},
      {[&] { Choose(d, kIdShotFormation, 4); },
       {{kIdShotAim, false}, {kIdShotAimTarget, false}, {kIdShotPosByAngle, false}},
       {{kIdShotAim, 0}}},
      {[&] { Choose(d, kIdShotFormation, 5); },
       {{kIdShotAim, false}, {kIdShotAimTarget, true}, {kIdShotSubject, true}},
       {{kIdShotAim, 1}}},
      {[&] { Choose(d, kIdShotSubject, 1); }, {{kIdShotAimTarget, false}}, {}},
      {[&] { Choose(d, kIdShotFormation, 3); }, {{kIdShotAim, false}}, {{kIdShotAim, 1}}},
      {[&] { Choose(d, kIdShotFormation, 1); },
       {{kIdShotAim, true}, {kIdShotAimTarget, true}, {kIdShotPosByAngle, false}},
       {{kIdShotAim, 1}}},
      {[&] { Click(d, kIdShotSameForce); }, {{kIdShotForce, true}}, {{kIdShotSameForce, 0}}},
      {[&] { Click(d, kIdShotAccelOn); }, {{kIdShotAccel, true}, {kIdShotAccelClone, true}}, {}},
      {[&] { Click(d, kIdShotRangeOn); }, {{kIdShotRange, true}, {kIdShotNoVanish, true}}, {}},
      {[&] { Click(d, kIdShotLifeOn); }, {{kIdShotLife, true}, {kIdShotLifeClone, true}}, {}},
      {[&] { Click(d, kIdShotVanishByShot); }, {{kIdShotVanishValue, true}}, {}},
      {[&] { Click(d, kIdShotAttack); }, {{kIdShotValidFlow, true}}, {}},
      {[&] { Choose(d, kIdShotMoveType, 3); }, {{kIdShotMoveTarget, true}}, {}},
      {[&] { Choose(d, kIdShotMoveType, 6); }, {{kIdShotMoveTarget, true}}, {}},
      {[&] { Choose(d, kIdShotMoveType, 7); }, {{kIdShotMoveTarget, false}}, {}},
      {[&] { Choose(d, kIdShotItemPalette, 2); }, {{kIdShotItem, true}}, {}},
  };
  // The order of the steps matters, as each starts from the state the last one left. The aim check
  // shows this: a click sets it, formation 4 clears and greys it, 5 sets it but keeps it greyed, 3
  // leaves it set and greyed, and 1 frees it, still set.
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    SCOPED_TRACE(i);
    steps[i].act();
    for (const auto& e : steps[i].enabled) EXPECT_EQ(e.second, Enabled(d, e.first)) << e.first;
    for (const auto& c : steps[i].checked) EXPECT_EQ(c.second, Checked(d, c.first)) << c.first;
  }
  // The stage palette's items from "001".
  EXPECT_EQ(2, Count(d, kIdShotItem));
  EXPECT_EQ("001 sitem1", ComboText(d, kIdShotItem));
  // The list starts at entry 1, so row 1 is entry 2, and 2 is the index stored.
  Choose(d, kIdShotItem, 1);
  Type(d, kIdShotForce, "5");
  Type(d, kIdShotPower, "-999999");
  // The impact goes down to -20, so -25 is cut to that limit on storing. The power above is within
  // its range and keeps its six digits.
  Type(d, kIdShotImpact, "-25");
  // The size combo stores its row plus one: row 9 gives an m_cGiant of 10, and the default 1 is
  // row 0.
  Choose(d, 1266, 9);
  Ok(d);
  const cEdShot& s = *cmd.m_spShot;
  // The formation, subject, move type and item palette checked here are the last choices made by
  // the steps, not defaults.
  EXPECT_EQ(1, s.m_cFormation);
  EXPECT_EQ(1, s.m_cSubject);
  EXPECT_EQ(1, s.m_cAim);
  EXPECT_EQ(0, s.m_cSameForce);
  EXPECT_EQ(5, s.m_cForce);
  EXPECT_EQ(-999999, s.m_nPower);
  EXPECT_EQ(-20, s.m_cImpact);
  EXPECT_EQ(10, s.m_cGiant);
  EXPECT_EQ(7, s.m_cMoveType);
  EXPECT_EQ(2, s.m_cItemPalette);
  EXPECT_EQ(2, s.m_sItemIndex);
  EXPECT_EQ(1, s.m_cAccelOn);
  EXPECT_EQ(1, s.m_cAttack);
  delete d;
}

// Compares whole records, so a control bound to the wrong field, or a field changed without being
// edited, shows up even if no single check names it.
TEST_F(ShotDlgTest, OkAndCancelRoundTripTheShotRecord) {
  // Every bound field a value inside its range that no default gives.
  cEdShot s;
  // The values have to lie within the ranges of their controls. One outside would be clamped on
  // opening, and OK without a change would no longer give an equal record.
  s.m_cCount = 3; s.m_cFormation = 3; s.m_sFormParam[0] = 4; s.m_sFormParam[1] = 5;
  s.m_sFormParam[2] = 6; s.m_cSubject = 2; s.m_cDirection = 11; s.m_cAim = 1;
  s.m_cAimTarget = 2; s.m_sAngle = -100; s.m_sAngleClone = 7; s.m_cAngleReverse = 0;
  s.m_sSpread = 45; s.m_cPosByAngle = 1; s.m_cClones = 4; s.m_sOffsetX = -12;
  s.m_sOffsetXClone = 3; s.m_sOffsetY = 14; s.m_sOffsetYClone = -2; s.m_cMirrorX = 0;
  s.m_cMirrorY = 1; s.m_sGraphic = 31; s.m_cZ = 6; s.m_cTransparent = 1; s.m_cSameForce = 0;
  s.m_cForce = 3; s.m_cGiant = 4; s.m_cMoveType = 8; s.m_sMoveParam[0] = 10;
  s.m_sMoveParam[1] = 20; s.m_sMoveParam[2] = 300; s.m_cMoveTarget = 3; s.m_cScrollSync = 1;
  s.m_sSpeed = -50; s.m_sSpeedClone = 9; s.m_cAccelOn = 1; s.m_sAccel = -3;
  s.m_sAccelClone = 2; s.m_sRange = 30; s.m_cRangeOn = 1; s.m_sRangeClone = -5;
  s.m_cNoVanishAtEnd = 1; s.m_cLifeOn = 1; s.m_sLife = 250; s.m_sLifeClone = -9;
  s.m_cPierceBlock = 0; s.m_cPierceChara = 1; s.m_cPierceBlockChara = 1; s.m_cVanishByShot = 1;
  s.m_cVanishValue = 6; s.m_nPower = 123456; s.m_cImpact = -7; s.m_sEffect = 4;
  s.m_cItemPalette = 1; s.m_sItemIndex = 3; s.m_cAttack = 1; s.m_cValidFlow = 26;
  // Fields no control of the shot dialog binds keep what they hold.
  s.m_cSummonPalette = 1; s.m_sSummonIndex = 9; s.m_cReserved1 = 5;

  cFlowCmd cmd = StoredShot(kCmdShot, s);
  cmd.m_sTimeClone = -400; cmd.m_cParallel = 1; cmd.m_sSe = 3; cmd.m_cSeOnScreen = 0;
  cmd.m_sAnime = 2;
  // The comparisons need before to hold a shot record of its own. If both commands shared one, OK
  // would change both sides and the checks could not fail.
  const cFlowCmd before = cmd;
  cCmdDlg* d = Open(kDlgShot, kCmdShot, &cmd, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ("ターゲット3", ComboText(d, kIdShotAimTarget));
  // The stored value 26 shows as Z, the letters being counted from A as 1.
  EXPECT_EQ("Z", ComboText(d, kIdShotValidFlow));
  EXPECT_EQ("003 citem3", ComboText(d, kIdShotItem));
  Ok(d);
  delete d;
  EXPECT_TRUE(*cmd.m_spShot == *before.m_spShot) << "OK without a change keeps every field";
  EXPECT_TRUE(cmd == before);

  // Changes of every group, then Cancel: nothing reaches the record.
  d = Open(kDlgShot, kCmdShot, &cmd, 0);
  ASSERT_TRUE(d);
  Type(d, kIdShotGraphic, "77");
  // Switching the formation and the move type also resets their parameter edits, so Cancel has to
  // drop those changes along with the typed ones.
  Choose(d, kIdShotFormation, 0);
  Choose(d, kIdShotMoveType, 1);
  Click(d, 1149);
  Type(d, kIdShotPower, "5");
  Choose(d, kIdShotEffect, 0);
  Type(d, kIdShotCount, "100");
  Cancel(d);
  delete d;
  EXPECT_TRUE(cmd == before);

  // The same changes with OK, field by field.
  d = Open(kDlgShot, kCmdShot, &cmd, 0);
  ASSERT_TRUE(d);
  // The formation and move type are left alone in this run. Switching them would reset up to six
  // parameters and spoil the comparison with a record that differs in just five fields.
  Type(d, kIdShotGraphic, "77");
  Type(d, kIdShotCount, "100");
  // 1149 is the block-piercing check. The record was stored with it off, so one click turns it on.
  Click(d, 1149);
  Type(d, kIdShotPower, "5");
  Choose(d, kIdShotEffect, 0);
  Type(d, kIdShotTime, "42");
  Ok(d);
  delete d;
  const cEdShot& after = *cmd.m_spShot;
  EXPECT_EQ(77, after.m_sGraphic);
  EXPECT_EQ(100, after.m_cCount);
  EXPECT_EQ(1, after.m_cPierceBlock);
  EXPECT_EQ(5, after.m_nPower);
  EXPECT_EQ(0, after.m_sEffect);
  EXPECT_EQ(42, cmd.m_sTime);
  // The expected record is the old one with the five edits applied. The time belongs to the
  // command, not the shot record, and is checked separately above.
  cEdShot expect = *before.m_spShot;
  expect.m_sGraphic = 77;
  expect.m_cCount = 100;
  expect.m_cPierceBlock = 1;
  expect.m_nPower = 5;
  expect.m_sEffect = 0;
  EXPECT_TRUE(after == expect) << "no other field changed";
}

TEST_F(ShotDlgTest, StoredValuesWithoutAnItemSurviveOk) {
  // The stage palette kind where only the common palette is offered, database indexes past
  // lists that were cut, a sword type past its database.
  EditSourceMode = kSrcCommonPalette;
  cEdShot s;
  // 2 is the stage palette, which this source mode does not offer. The combo has two rows, so the
  // value has nothing to select.
  s.m_cItemPalette = 2;
  s.m_sItemIndex = 2;
  s.m_sEffect = 40;
  // For the sword dialog this is a sword type, and 9 is past the four that SetUp creates.
  s.m_cMoveType = 9;
  for (int resId : {kDlgShot, kDlgSword}) {
    SCOPED_TRACE(resId);
    cFlowCmd cmd = StoredShot(resId == kDlgShot ? kCmdShot : kCmdSword, s);
    cmd.m_sSe = 30;
    cmd.m_sAnime = 20;
    cmd.m_sTime = 77;
    cCmdDlg* d = Open(resId, cmd.m_cKind, &cmd, 0);
    ASSERT_TRUE(d);
    EXPECT_EQ(2, Count(d, kIdShotItemPalette)) << "no stage palette for the common palette";
    // Each of these stored values lies outside its list, so its combo must open without a choice.
    // Falling back to the first row would make OK overwrite the stored number.
    for (int id : {kIdShotItemPalette, kIdShotEffect, kIdShotSound, kIdShotAnime}) {
      EXPECT_EQ(-1, CurSel(d, id)) << id;
    }
    // Choosing a sound without an item plays nothing and shows no box.
    SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(kIdShotSound, CBN_SELCHANGE),
                 LPARAM(Item(d, kIdShotSound)));
    if (resId == kDlgSword) EXPECT_EQ("77", Text(d, kIdShotTime)) << "no type, no new time";
    Ok(d);
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
    EXPECT_EQ(2, cmd.m_spShot->m_cItemPalette);
    EXPECT_EQ(40, cmd.m_spShot->m_sEffect);
    EXPECT_EQ(30, cmd.m_sSe);
    EXPECT_EQ(20, cmd.m_sAnime);
    EXPECT_EQ(9, cmd.m_spShot->m_cMoveType);
    if (resId == kDlgSword) EXPECT_EQ(77, cmd.m_sTime);
    delete d;
  }
}

// Separates two cases: rules run by an unrelated control must leave an unknown item alone, while a
// new palette makes the old number meaningless and replaces it.
TEST_F(ShotDlgTest, AStoredItemWithoutAnEntryKeepsItsNumberUntilThePaletteChanges) {
  // The common palette's items are entries 1..3: item 9 has no entry in the list.
  cEdShot s;
  s.m_cItemPalette = 1;
  s.m_sItemIndex = 9;
  for (int resId : {kDlgShot, kDlgSword}) {
    SCOPED_TRACE(resId);
    cFlowCmd cmd = StoredShot(resId == kDlgShot ? kCmdShot : kCmdSword, s);
    cCmdDlg* d = Open(resId, cmd.m_cKind, &cmd, 0);
    ASSERT_TRUE(d);
    EXPECT_EQ(-1, CurSel(d, kIdShotItem));
    // Another control's change runs the dialog's rules; the item stays unchosen.
    Click(d, 1117);
    Click(d, kIdShotAttack);
    EXPECT_EQ(-1, CurSel(d, kIdShotItem));
    Ok(d);
    EXPECT_EQ(9, cmd.m_spShot->m_sItemIndex);
    delete d;
    // A change of palette refills the list, which then chooses its entry 1.
    d = Open(resId, cmd.m_cKind, &cmd, 0);
    ASSERT_TRUE(d);
    Choose(d, kIdShotItemPalette, 2);
    // Row 0 is entry 1, so OK stores 1 in place of the 9, together with the new palette.
    EXPECT_EQ(0, CurSel(d, kIdShotItem));
    Ok(d);
    EXPECT_EQ(2, cmd.m_spShot->m_cItemPalette);
    EXPECT_EQ(1, cmd.m_spShot->m_sItemIndex);
    delete d;
  }
}

// Draws a small sheet of plain colours and reads pixels back from the preview's own surface, so
// the test needs neither the real artwork nor a visible window.
TEST_F(ShotDlgTest, PreviewShowsTheGraphicsCell) {
  // A shot sheet whose cells at (0, 16) and (32, 16) are red and green.
  cDib& sheet = g_EditorDibs[kBmpShot];
  ASSERT_TRUE(sheet.Create(320, 480, 24, false));
  // The blue background marks every other cell, so a preview taken from the wrong place cannot
  // pass for red or green.
  sheet.Fill(RGB(0, 0, 255));
  const struct {
    RECT r;
    COLORREF c;
  } cells[] = {{{0, 16, 16, 32}, RGB(255, 0, 0)}, {{32, 16, 48, 32}, RGB(0, 255, 0)}};
  // Graphic numbers run down columns of fifteen 16-pixel cells. Graphic 1 is column 0, row 1, at
  // (0, 16); graphic 31 = 2 * 15 + 1 is column 2, row 1, at (32, 16).
  for (const auto& cell : cells) {
    HBRUSH brush = CreateSolidBrush(cell.c);
    FillRect(sheet.DC(), &cell.r, brush);
    DeleteObject(brush);
  }
  cEdShot s;
  s.m_sGraphic = 1;
  cFlowCmd cmd = StoredShot(kCmdShot, s);
  cCmdDlg* d = Open(kDlgShot, kCmdShot, &cmd, 0);
  ASSERT_TRUE(d);
  auto* shot = static_cast<cCmdShotDlg*>(d);
  ASSERT_EQ(1u, shot->m_vPicture.size());
  // This refers to a member of the dialog, so it may be used only until the dialog is deleted.
  const cCtrlPicture& picture = shot->m_vPicture.At(0).ctrl;
  ASSERT_TRUE(picture.m_Surface.DC());
  struct Case {
    const char* graphic;
    COLORREF want;
  } cases[] = {{"1", RGB(255, 0, 0)}, {"31", RGB(0, 255, 0)}, {"1", RGB(255, 0, 0)}};
  // Going from 1 to 31 and back shows that the preview is redrawn with each new number, not just
  // filled once.
  for (const Case& c : cases) {
    Type(d, kIdShotGraphic, c.graphic);
    // The first and last pixels of the 16-pixel diagonal and one in the middle show that the cell
    // fills the preview without an offset.
    for (POINT p : {POINT{0, 0}, POINT{8, 8}, POINT{15, 15}}) {
      EXPECT_EQ(c.want, GetPixel(picture.m_Surface.DC(), p.x, p.y)) << c.graphic << " " << p.x;
    }
  }
  Cancel(d);
  EXPECT_EQ(1, cmd.m_spShot->m_sGraphic);
  delete d;
  sheet.Release();
}

TEST_F(ShotDlgTest, GraphicPickerFillsTheGraphicEdit) {
  cEdShot s;
  s.m_sGraphic = 5;
  cFlowCmd cmd = StoredShot(kCmdShot, s);
  cCmdDlg* d = Open(kDlgShot, kCmdShot, &cmd, 0);
  ASSERT_TRUE(d);
  {
    // A click on the second column, fourth row of the shot sheet.
    cDialogDriver driver;
    // The action has to be queued before the click: the picker runs inside Click, and without an
    // action to answer it the call would keep waiting.
    driver.Then([](HWND picker) {
      // The picker's cells are 32 pixels wide and high. The point (40, 104) lies in column 1, row
      // 3, and with fifteen cells to a column that is graphic 1 * 15 + 3 = 18.
      SendMessageA(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(32 + 8, 3 * 32 + 8));
    });
    Click(d, kIdShotGraphicList);
    EXPECT_EQ(0, driver.Unexpected());
  }
  EXPECT_EQ("18", Text(d, kIdShotGraphic));
  EXPECT_EQ(5, cmd.m_spShot->m_sGraphic) << "only OK stores it";
  {
    // Closing the picker keeps the number shown.
    cDialogDriver driver;
    driver.Then([](HWND picker) { SendMessageA(picker, WM_CLOSE, 0, 0); });
    Click(d, kIdShotGraphicList);
  }
  EXPECT_EQ("18", Text(d, kIdShotGraphic));
  // The 18 from the first picker is still in the edit after the second was closed, and OK is the
  // step that moves it into the record.
  Ok(d);
  EXPECT_EQ(18, cmd.m_spShot->m_sGraphic);
  delete d;
}

TEST_F(ShotDlgTest, SwordTimeFollowsTheType) {
  cEdShot s;
  s.m_cMoveType = 2;
  cFlowCmd cmd = StoredShot(kCmdSword, s);
  // The stored 500 does not match the type's frames. Opening replaces it with 5 + 7 = 12, the sum
  // for sword type 2.
  cmd.m_sTime = 500;
  cCmdDlg* d = Open(kDlgSword, kCmdSword, &cmd, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ("12", Text(d, kIdShotTime)) << "recomputed on opening";
  // The pairs cover the upper limit (11000 becomes 9999), the lower limit for zero times and for
  // no frames, and a plain sum. Each choice differs from the one before, so a time that failed to
  // update would show, except between types 0 and 3, which both give 1.
  const std::pair<int, const char*> types[] = {{1, "9999"}, {0, "1"}, {3, "1"}, {2, "12"}};
  for (const auto& t : types) {
    Choose(d, kIdShotSwordType, t.first);
    EXPECT_EQ(t.second, Text(d, kIdShotTime)) << t.first;
  }
  Choose(d, kIdShotSwordType, 1);
  // The enabling rules.
  EXPECT_FALSE(Enabled(d, kIdShotForce));
  Click(d, kIdShotSameForce);
  EXPECT_TRUE(Enabled(d, kIdShotForce));
  EXPECT_FALSE(Enabled(d, kIdShotValidFlow));
  Click(d, kIdShotAttack);
  EXPECT_TRUE(Enabled(d, kIdShotValidFlow));
  EXPECT_FALSE(Enabled(d, kIdShotItem));
  Choose(d, kIdShotItemPalette, 1);
  EXPECT_TRUE(Enabled(d, kIdShotItem));
  // The common palette has four items including entry 0, which is not offered, hence three rows.
  EXPECT_EQ(3, Count(d, kIdShotItem));
  Ok(d);
  EXPECT_EQ(9999, cmd.m_sTime);
  EXPECT_EQ(1, cmd.m_spShot->m_cMoveType);
  EXPECT_EQ(1, cmd.m_spShot->m_cItemPalette);
  EXPECT_EQ(1, cmd.m_spShot->m_sItemIndex);
  delete d;

  // An empty sword type database: no item, the stored time stays.
  Database.m_vSwordType.clear();
  cFlowCmd empty = StoredShot(kCmdSword, cEdShot());
  empty.m_sTime = 33;
  d = Open(kDlgSword, kCmdSword, &empty, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(0, Count(d, kIdShotSwordType));
  EXPECT_EQ("33", Text(d, kIdShotTime));
  Ok(d);
  EXPECT_EQ(33, empty.m_sTime);
  delete d;
}

// Covers how the entry list follows the palette and which controls each summon dialog greys, for
// characters, blocks and items in turn.
TEST_F(ShotDlgTest, SummonPalettesAndRules) {
  // An entry beyond the palette shows and stores 1.
  cEdShot s;
  s.m_cSummonPalette = 0;
  s.m_sSummonIndex = 50;
  cFlowCmd cmd = StoredShot(kCmdSummonChara, s);
  cCmdDlg* d = Open(kDlgSummonChara, kCmdSummonChara, &cmd, 0);
  ASSERT_TRUE(d);
  EXPECT_EQ(2, Count(d, kIdSummonEntry));
  EXPECT_EQ("001 cchara1", ComboText(d, kIdSummonEntry));
  // Row 1 is entry 2. The switch to the stage palette below keeps this entry number, not the name:
  // cchara2 becomes schara2.
  Choose(d, kIdSummonEntry, 1);
  // The stage palette keeps entry 2 where it has one; "包囲" with "主人公" greys the slot.
  Choose(d, kIdSummonPalette, 1);
  EXPECT_EQ(5, Count(d, kIdSummonEntry));
  EXPECT_EQ("002 schara2", ComboText(d, kIdSummonEntry));
  Choose(d, kIdSummonEntry, 4);
  Choose(d, kIdSummonPalette, 0);
  EXPECT_EQ("001 cchara1", ComboText(d, kIdSummonEntry)) << "entry 5 is not in the common list";
  // Falling back to entry 1 is final: returning to the stage palette does not bring entry 5 back,
  // and 1 is what OK stores.
  Choose(d, kIdSummonPalette, 1);
  Choose(d, kIdShotFormation, 5);
  EXPECT_TRUE(Enabled(d, kIdShotAimTarget));
  Choose(d, kIdShotSubject, 1);
  EXPECT_FALSE(Enabled(d, kIdShotAimTarget));
  struct Step {
    int check, target;
  } checks[] = {{kIdSummonLifeOn, kIdSummonLife}, {kIdSummonAttack, kIdSummonValidFlow}};
  for (const Step& c : checks) {
    // The starting state comes from the stored record, so it is read first and the click only has
    // to reverse it.
    const bool was = Enabled(d, c.target);
    Click(d, c.check);
    EXPECT_NE(was, Enabled(d, c.target)) << c.check;
  }
  // Mode 2 alone enables the faction edit. The order ends on 1, the value the check after OK
  // expects in m_cSummonForce.
  for (int mode : {2, 0, 1}) {
    Choose(d, kIdSummonForceMode, mode);
    EXPECT_EQ(mode == 2, Enabled(d, kIdSummonForce)) << mode;
  }
  Ok(d);
  EXPECT_EQ(1, cmd.m_spShot->m_cSummonPalette);
  EXPECT_EQ(1, cmd.m_spShot->m_sSummonIndex);
  EXPECT_EQ(5, cmd.m_spShot->m_cFormation);
  // Nobody typed this 6: it is the default distance that choosing formation 5 put into the first
  // parameter.
  EXPECT_EQ(6, cmd.m_spShot->m_sFormParam[0]);
  EXPECT_EQ(1, cmd.m_spShot->m_cSubject);
  EXPECT_EQ(1, cmd.m_spShot->m_cSummonForce);
  delete d;

  // Block summon: erasing greys the palette, the entry and both failure checks, and the
  // target slot follows the formation alone.
  cFlowCmd block;
  d = Open(kDlgSummonBlock, kCmdSummonBlock, &block, 1);
  ASSERT_TRUE(d);
  EXPECT_EQ("001 cblock1", ComboText(d, kIdSummonEntry));
  Choose(d, kIdSummonType, 1);
  for (int id : {kIdSummonPalette, kIdSummonEntry, kIdSummonFailHero, kIdSummonFailEnemy}) {
    EXPECT_FALSE(Enabled(d, id)) << id;
  }
  // The same two choices greyed the target slot in the character dialog above. Here the slot must
  // stay enabled, because the block dialog leaves the subject out of the rule.
  Choose(d, kIdShotFormation, 5);
  Choose(d, kIdShotSubject, 1);
  EXPECT_TRUE(Enabled(d, kIdShotAimTarget));
  Choose(d, kIdSummonType, 2);
  for (int id : {kIdSummonPalette, kIdSummonEntry, kIdSummonFailHero, kIdSummonFailEnemy}) {
    EXPECT_TRUE(Enabled(d, id)) << id;
  }
  Click(d, kIdSummonReturn);
  Ok(d);
  EXPECT_EQ(2, block.m_spShot->m_cSummonType);
  EXPECT_EQ(1, block.m_spShot->m_cFailOnEnemy);
  // The return check is stored as the command's one parameter, not in the shot record.
  ASSERT_EQ(1u, block.m_vParam.size());
  EXPECT_EQ(1, block.m_vParam.At(0));
  delete d;

  // A character of the common palette is offered only the common palette.
  EditSourceMode = kSrcCommonPalette;
  cFlowCmd item;
  d = Open(kDlgSummonItem, kCmdSummonItem, &item, 1);
  ASSERT_TRUE(d);
  EXPECT_EQ(1, Count(d, kIdSummonPalette));
  EXPECT_EQ("コモンパレット", ComboText(d, kIdSummonPalette));
  EXPECT_TRUE(Enabled(d, kIdSummonLife));
  // A new item summon starts with its life on, so this click turns it off. The edit is greyed, but
  // its 100 is still stored.
  Click(d, kIdSummonLifeOn);
  EXPECT_FALSE(Enabled(d, kIdSummonLife));
  Ok(d);
  EXPECT_EQ(0, item.m_spShot->m_cRangeOn);
  EXPECT_EQ(100, item.m_spShot->m_sRange);
  delete d;
}

// Follows the mirror checks and the giant position through the coordinate kinds and the Y switch,
// with the position set by coordinates throughout, so the distance stays greyed.
TEST_F(ShotDlgTest, WarpCoordinateControls) {
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgWarp, kCmdWarp, &cmd, 1);
  ASSERT_TRUE(d);
  Choose(d, kIdWarpSetType, 5);
  Choose(d, kIdWarpCoordKind, 1);
  struct Step {
    std::function<void()> act;
    bool mirrorX, mirrorY, giant;
    int mirrorXChecked, mirrorYChecked;
  } steps[] = {
      {[] {}, false, false, true, 0, 0},
      {[&] { Choose(d, kIdWarpCoordKind, 0); }, true, true, false, 0, 0},
      {[&] { Click(d, kIdWarpMirrorX); Click(d, kIdWarpMirrorY); }, true, true, false, 1, 1},
      {[&] { Click(d, kIdWarpYOn); }, true, false, false, 1, 0},
      {[&] { Choose(d, kIdWarpCoordKind, 2); }, false, false, false, 0, 0},
      {[&] { Click(d, kIdWarpYOn); }, false, false, true, 0, 0},
  };
  // Each step builds on the last. Kind 0 allows mirroring and greys the giant position. Turning Y
  // off greys and clears the Y mirror alone, and kind 2 clears the X mirror too. The giant
  // position returns under kind 2 once Y is on again.
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    SCOPED_TRACE(i);
    steps[i].act();
    EXPECT_EQ(steps[i].mirrorX, Enabled(d, kIdWarpMirrorX));
    EXPECT_EQ(steps[i].mirrorY, Enabled(d, kIdWarpMirrorY));
    EXPECT_EQ(steps[i].giant, Enabled(d, kIdWarpGiantPos));
    EXPECT_EQ(steps[i].mirrorXChecked, Checked(d, kIdWarpMirrorX));
    EXPECT_EQ(steps[i].mirrorYChecked, Checked(d, kIdWarpMirrorY));
    EXPECT_FALSE(Enabled(d, kIdWarpDistance));
  }
  Type(d, kIdWarpX, "-20000");
  Click(d, kIdWarpResult);
  Ok(d);
  const cEdMove& m = *cmd.m_spMove;
  EXPECT_EQ(5, m.m_cSetType);
  EXPECT_EQ(2, m.m_cTargetType);
  EXPECT_EQ(0, m.m_cMirrorX);
  EXPECT_EQ(0, m.m_cMirrorY);
  // The typed -20000 is below the range of the coordinate, so the limit -16383 is stored.
  EXPECT_EQ(-16383, m.m_sTargetX);
  EXPECT_EQ(1, cmd.m_vParam.At(0));
  delete d;
}

TEST_F(ShotDlgTest, TargetFiltersFollowTheChoice) {
  cFlowCmd cmd;
  cmd.m_cKind = kCmdSetTarget;
  cmd.m_vParam.resize(17);
  // With these parameters on, the character ID, variable and value edits open as soon as the
  // filters apply, while the faction edit stays greyed because all factions are accepted.
  for (int i : {3, 9, 11}) cmd.m_vParam.At(i) = 1;
  cmd.m_vParam.At(10) = 42;
  // Parameter 1 holds the choice of whom to target, and 0 is the hero, for whom no filter applies.
  cmd.m_vParam.At(1) = 0;
  cCmdDlg* d = Open(kDlgTarget, kCmdSetTarget, &cmd, 0);
  ASSERT_TRUE(d);
  // The controls that narrow a search among characters. They are greyed together when the choice
  // already names one target, as the hero or another target slot does.
  const std::vector<int> filters = {kIdTargetRange, kIdTargetForce, kIdTargetAllForces,
                                    kIdTargetIdOn, kIdTargetId, kIdTargetVarOn, kIdTargetVar,
                                    kIdTargetValue, kIdTargetCompare, kIdTargetNotSelf,
                                    kIdTargetNotHitInvincible, kIdTargetNotPassInvincible,
                                    kIdTargetNotBlockChara};
  for (int id : filters) EXPECT_FALSE(Enabled(d, id)) << "主人公 " << id;
  Choose(d, kIdTargetWhom, 3);  // by character ID: the range greyed, the filters on
  EXPECT_FALSE(Enabled(d, kIdTargetRange));
  EXPECT_FALSE(Enabled(d, kIdTargetForce)) << "all factions";
  for (int id : {kIdTargetId, kIdTargetVar, kIdTargetValue, kIdTargetNotSelf}) {
    EXPECT_TRUE(Enabled(d, id)) << id;
  }
  Choose(d, kIdTargetWhom, 2);
  EXPECT_TRUE(Enabled(d, kIdTargetRange));
  Choose(d, kIdTargetWhom, 8);
  for (int id : filters) EXPECT_FALSE(Enabled(d, id)) << "ターゲット2 " << id;
  // These do not filter, so they stay usable whatever target is chosen.
  for (int id : {kIdTargetSlot, kIdTargetWhom, kIdTargetNone, kIdTargetResult}) {
    EXPECT_TRUE(Enabled(d, id)) << id;
  }
  Ok(d);
  EXPECT_EQ(8, cmd.m_vParam.At(1));
  // Nothing was typed, so the 42 and the switches must come back as stored. Greying a filter must
  // not clear it, or passing through another choice would lose the settings.
  EXPECT_EQ(42, cmd.m_vParam.At(10)) << "greyed filters keep their values";
  EXPECT_EQ(1, cmd.m_vParam.At(3));
  EXPECT_EQ(1, cmd.m_vParam.At(11));
  delete d;
}

}  // namespace
