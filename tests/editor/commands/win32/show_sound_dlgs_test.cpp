// The effect, character effect, screen effect, picture, screen colour, background, sound,
// music, code, arrange and loop dialogs, built from the editor's resources and driven by
// messages: bound items, new-command defaults, enabling rules, OK and Cancel, the music
// preview, the code check and the variable renaming.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/base/win32/editor_globals.h"
#include "editor/commands/win32/cmd_picker_dlg.h"
#include "editor/commands/win32/show_cmd_dlgs.h"
#include "editor/commands/win32/sound_cmd_dlgs.h"
#include "foundation/bgm_manager.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/gval_info.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "script/param_table.h"
#include "support/file_fixture.h"
#include "support/recording_vox.h"
#include "support/wave_writer.h"

namespace {

// Reads at most 4095 bytes; longer text is cut at the buffer's end. A missing item gives an empty
// string, because the buffer starts empty and GetWindowTextA then leaves it so or empties it.
std::string TextOf(HWND w) {
  char buf[4096] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}
std::string ClassOf(HWND w) {
  char buf[64] = "";
  GetClassNameA(w, buf, sizeof buf);
  return buf;
}
HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }
bool Enabled(cDlg* d, int id) { return IsWindowEnabled(Item(d, id)) != 0; }
// Gives the raw BST_ value, so callers compare with BST_CHECKED or BST_UNCHECKED rather than
// treating it as a bool.
int Checked(cDlg* d, int id) { return int(SendMessageA(Item(d, id), BM_GETCHECK, 0, 0)); }
int CurSel(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCURSEL, 0, 0)); }
int Count(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCOUNT, 0, 0)); }
// A `pos` of -2 means the current selection. With nothing selected CurSel gives -1, no message is
// sent and the result is empty. CB_GETLBTEXT takes no buffer size, so an entry must fit in 256
// bytes with its terminator.
std::string ComboText(cDlg* d, int id, int pos = -2) {
  char buf[256] = "";
  if (pos == -2) pos = CurSel(d, id);
  if (pos >= 0) SendMessageA(Item(d, id), CB_GETLBTEXT, WPARAM(pos), LPARAM(buf));
  return buf;
}
// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's pick would raise is sent
// by hand. Without it the dialog's enabling rules and refilled lists would not run. `pos` is the
// list position, which in several dialogs is one less than the stored number.
void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}
// BM_CLICK acts like a mouse press and release: an automatic check box toggles and the dialog gets
// BN_CLICKED. A test that needs a definite state must look at Checked first.
void Click(cDlg* d, int id) { SendMessageA(Item(d, id), BM_CLICK, 0, 0); }
// Selects the whole text so that the first character replaces it, then sends one WM_CHAR per byte.
// Going through the edit's own input handling keeps its length limit in force, which
// SetWindowTextA would bypass. The bytes are taken unsigned so that values from 0x80 up are not
// sign-extended. An empty `text` changes nothing.
void Type(cDlg* d, int id, const std::string& text) {
  HWND box = Item(d, id);
  SendMessageA(box, EM_SETSEL, 0, -1);
  for (unsigned char ch : text) SendMessageA(box, WM_CHAR, ch, 1);
}
// 1000 is the OK button's own id, not IDOK; IDOK is what `m_nResult` holds once the dialog has
// accepted. A refused OK leaves the window up, as the code dialog's test shows.
void Ok(cDlg* d) { SendMessageA(d->m_hWnd, WM_COMMAND, 1000, 0); }
void Cancel(cDlg* d) { SendMessageA(d->m_hWnd, WM_COMMAND, 1001, 0); }

// The dialogs under test, by resource, with the kind they edit and their caption.
struct DlgCase {
  int resId;
  int kind;
  const char* caption;
};
// Each caption must match both the window title in the resource and CmdKindName for the kind; the
// first test compares all three. A new dialog is added here to have its bound items checked.
const DlgCase kDlgs[] = {
    {kDlgEffect, kCmdEffect, "エフェクトの実行"},
    {kDlgCharaEffect, kCmdCharaEffect, "キャラエフェクトの実行"},
    {kDlgScrEffect, kCmdScrEffect, "画面エフェクトの実行"},
    {kDlgPicture, kCmdPicture, "ピクチャーの表示"},
    {kDlgScreenColor, kCmdScreenColor, "画面の色を変更"},
    {kDlgBackground, kCmdBackground, "背景の変更"},
    {kDlgSound, kCmdSound, "効果音の再生"},
    {kDlgBgm, kCmdBgm, "BGMの再生"},
    {kDlgCode, kCmdCode, "コードの実行"},
    {kDlgArrange, kCmdArrange, "アレンジ"},
    {kDlgLoop, kCmdLoop, "ループ"},
};

// Looks in the show dialogs' tables first and falls back to the sound dialogs'. The second result
// is dereferenced without a test, so `resId` must belong to one of the two groups.
const cCmdDlgTable& TableOf(int resId) {
  const cCmdDlgTable* t = ShowCmdDlgTable(resId);
  return t ? *t : *SoundCmdDlgTable(resId);
}

// Answers the variable-name input with `g_sNewName` once it is up.
std::string g_sNewName;
// Runs on every timer tick and returns until a window with the input's title exists. OK is posted,
// not sent, so this callback has returned before the input dialog starts to close.
void CALLBACK AnswerName(HWND, UINT, UINT_PTR, DWORD) {
  HWND input = FindWindowA(nullptr, "変数名の入力");
  if (!input) return;
  SetWindowTextA(GetDlgItem(input, 1003), g_sNewName.c_str());
  PostMessageA(input, WM_COMMAND, 1000, 0);
}
// Presses a rename button while the input dialog is answered by the timer.
void Rename(cDlg* d, int button, const std::string& name) {
  g_sNewName = name;
  const UINT_PTR timer = SetTimer(nullptr, 0, 15, &AnswerName);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(Item(d, button)));
  KillTimer(nullptr, timer);
}

// Resizes the list and names every entry by its index, so 4 and "ef" give ef0 to ef3. Entry 0 is
// named too, though the combos never show that name: they put a fixed item in its place or start
// at entry 1.
template <class L>
void Name(L& list, int n, const std::string& prefix) {
  list.resize(n);
  for (int i = 0; i < n; ++i) list[i].m_strName = prefix + std::to_string(i);
}

class ShowSoundDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    // The database and the common variables are globals shared by all tests, so whole copies are
    // kept here and put back in TearDown. Tests may then change entries freely.
    saved = Database;
    Name(Database.m_vEffect, 4, "ef");
    Name(Database.m_vCharaEffect, 3, "ce");
    Name(Database.m_vScrEffect, 5, "se");
    Name(Database.m_vPicture, 4, "pic");
    Name(Database.m_vSound, 4, "snd");
    Name(Database.m_vBgm, 4, "bgm");
    BuildParamTable();
    savedCommon = g_CommonVarInfo;
    // Index 0 is not offered by the variable lists, so a list of kCommonVarCount entries shows
    // kCommonVarCount - 1 items, the first being variable 1.
    g_CommonVarInfo.resize(kCommonVarCount);
    EdStage.SetDefault();
    // The rename tests check that this flag turns to 1, so it has to start at 0.
    StageDoc.m_bStageChanged = 0;
  }
  void TearDown() override {
    Database = saved;
    g_CommonVarInfo = savedCommon;
    EdStage.SetDefault();
    StageDoc.m_bStageChanged = 0;
    MessageBoxTestMode();
    // Checked before it is cleared, so a fatal error raised anywhere in the test body fails that
    // test and does not carry over into the next.
    EXPECT_EQ(0, g_bFatal);
    g_bFatal = 0;
  }

  // A modeless dialog of the picker's dispatch over `cmd`.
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

  // Every dialog is given this object's address, so it lives in the fixture and outlasts the
  // dialogs a test opens.
  cApp app;
  cDatabase saved;
  cModelVector<cEdVarInfo> savedCommon;
};

TEST_F(ShowSoundDlgTest, EveryBoundItemExistsWithItsClass) {
  for (const DlgCase& c : kDlgs) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    cCmdDlg* d = Open(c.resId, c.kind, &cmd, 1);
    ASSERT_TRUE(d && d->m_hWnd);
    EXPECT_EQ(c.caption, TextOf(d->m_hWnd));
    EXPECT_STREQ(CmdKindName(0, c.kind), c.caption) << "the caption is the kind's name";
    const cCmdDlgTable& t = TableOf(c.resId);
    // Each numeric edit is bound together with a spin control, whose id must name a real up-down
    // control in the resource.
    auto spin = [&](int id) { EXPECT_EQ("msctls_updown32", ClassOf(Item(d, id))) << id; };
    for (const auto& b : t.paramEdits) { EXPECT_EQ("Edit", ClassOf(Item(d, b.id))) << b.id; spin(b.spin); }
    for (const auto& b : t.checks) {
      // The low four bits of a button's style hold its type. An exact match rejects a plain
      // BS_CHECKBOX, which would not toggle by itself when clicked.
      EXPECT_EQ(BS_AUTOCHECKBOX, GetWindowLongA(Item(d, b.id), GWL_STYLE) & 0xF) << b.id;
    }
    for (const auto& b : t.paramChecks) {
      EXPECT_EQ(BS_AUTOCHECKBOX, GetWindowLongA(Item(d, b.id), GWL_STYLE) & 0xF) << b.id;
    }
    for (const auto& b : t.paramCombos) {
      // The word list ends with an empty string, so {"a", "b", ""} counts as 2. The combo must
      // hold exactly that many items, otherwise positions and stored values would drift apart.
      int words = 0;
      while (b.words[words][0]) ++words;
      EXPECT_EQ(words, Count(d, b.id)) << b.id;
    }
    for (const auto& b : t.texts) EXPECT_EQ("Edit", ClassOf(Item(d, b.id))) << b.id;
    for (int id : t.buttons) EXPECT_EQ("Button", ClassOf(Item(d, id))) << id;
    for (int id : {1000, 1001, 1075}) EXPECT_TRUE(Item(d, id)) << id;
    delete d;
  }
}

// Where position 0 is a fixed item such as "none" or "erase", position and entry number agree and
// 4 entries give 4 items. The sound list has no such item: 4 entries give 3 items, and position 0
// is entry 1. That is why its expected first selection differs from the others.
TEST_F(ShowSoundDlgTest, DatabaseCombosListTheirEntries) {
  struct Case {
    int resId, kind, combo;
    int count;
    const char* first;
    const char* second;
  } cases[] = {
      {kDlgEffect, kCmdEffect, 1230, 4, "エフェクトの消去", "001 ef1"},
      {kDlgCharaEffect, kCmdCharaEffect, 1264, 3, "なし", "001 ce1"},
      {kDlgScrEffect, kCmdScrEffect, 1235, 5, "なし", "001 se1"},
      {kDlgPicture, kCmdPicture, 1234, 4, "ピクチャーの消去(ID非設定なら全消去)", "001 pic1"},
      {kDlgSound, kCmdSound, 1131, 3, "001 snd1", "002 snd2"},
      {kDlgBgm, kCmdBgm, 11222, 4, "BGMの停止", "001 bgm1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    cCmdDlg* d = Open(c.resId, c.kind, &cmd, 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(c.count, Count(d, c.combo));
    EXPECT_EQ(c.first, ComboText(d, c.combo, 0));
    EXPECT_EQ(c.second, ComboText(d, c.combo, 1));
    // Every new command starts on the first entry of its database.
    EXPECT_EQ(c.resId == kDlgSound ? "001 snd1" : ComboText(d, c.combo, 1), ComboText(d, c.combo));
    delete d;
  }
}

TEST_F(ShowSoundDlgTest, NewCommandsGetTheirDefaults) {
  struct Case {
    int resId, kind;
    std::vector<int> params;
  } cases[] = {
      {kDlgEffect, kCmdEffect, {1, 0, 0, 0, 0, 0, 1, 100, 0, 0}},
      {kDlgCharaEffect, kCmdCharaEffect, {1, 0, 0}},
      {kDlgScrEffect, kCmdScrEffect, {1, 0, 0}},
      {kDlgPicture, kCmdPicture, {1, 0, 0, 0, 0, 0, 1, 100, 0, 10, 0, 0, 0, 0, 0, 0}},
      {kDlgScreenColor, kCmdScreenColor, {0, 0, 0, 50, 0, 0, 0, 0}},
      {kDlgBackground, kCmdBackground, {1, 0}},
      {kDlgSound, kCmdSound, {1}},
      {kDlgBgm, kCmdBgm, {1, 0}},
      {kDlgCode, kCmdCode, {}},
      {kDlgArrange, kCmdArrange, {2, 0, 0, 0, 1}},
      {kDlgLoop, kCmdLoop, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    // Values that differ from the expected 0 and 1, so the checks below prove that opening a new
    // command really resets both fields.
    cmd.m_sTime = 55;
    cmd.m_cParallel = 0;
    cCmdDlg* d = Open(c.resId, c.kind, &cmd, 1);
    ASSERT_TRUE(d);
    // Cancel leaves the defaults: the caller keeps or discards the new command.
    Cancel(d);
    EXPECT_EQ(0, d->m_nResult);
    EXPECT_EQ(0, cmd.m_sTime);
    EXPECT_EQ(1, cmd.m_cParallel);
    // Asserted rather than expected, since the loop indexes by the expected size. The code dialog
    // edits text and has no parameters at all.
    ASSERT_EQ(c.params.size(), cmd.m_vParam.size());
    for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(c.params[i], cmd.m_vParam.At(int(i))) << i;
    delete d;
  }
}

TEST_F(ShowSoundDlgTest, EffectEraseAndPositions) {
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgEffect, kCmdEffect, &cmd, 1);
  EXPECT_EQ("001 ef1", ComboText(d, 1230));
  EXPECT_EQ("100", TextOf(Item(d, 1208)));
  EXPECT_EQ(BST_CHECKED, Checked(d, 1181));
  for (int pos = 0; pos <= 6; ++pos) {
    Choose(d, 1232, pos);
    // Positions 0 to 2 lock these three items and 3 to 6 open them. The loop ends on 6, which
    // matters below: once the erase item is left again, all nine items are expected to be enabled,
    // and that holds only with a position of 3 or more.
    for (int id : {1499, 1206, 1210}) EXPECT_EQ(pos >= 3, Enabled(d, id)) << pos << " " << id;
  }
  // Position 0 is the erase item. Nothing but the choice of effect itself makes sense then, so
  // every other setting is locked.
  Choose(d, 1230, 0);
  for (int id : {1232, 1499, 1206, 1210, 1040, 1048, 1208, 1181, 1231}) {
    EXPECT_FALSE(Enabled(d, id)) << id;
  }
  EXPECT_TRUE(Enabled(d, 1230));
  Choose(d, 1230, 2);
  for (int id : {1232, 1499, 1206, 1210, 1040, 1048, 1208, 1181, 1231}) {
    EXPECT_TRUE(Enabled(d, id)) << id;
  }
  delete d;
}

// The pause check is stored in a parameter and, reversed, in `m_cParallel`: a ticked pause gives 1
// and 0, an unticked one 0 and 1. The parameter's index depends on the kind, 8 for the effect and
// 10 for the picture.
TEST_F(ShowSoundDlgTest, PauseDecidesParallelOnOk) {
  struct Case {
    int resId, kind, pauseParam;
    bool tick;
  } cases[] = {{kDlgEffect, kCmdEffect, 8, true}, {kDlgEffect, kCmdEffect, 8, false},
               {kDlgPicture, kCmdPicture, 10, true}, {kDlgPicture, kCmdPicture, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.resId << " " << c.tick);
    cFlowCmd cmd;
    cCmdDlg* d = Open(c.resId, c.kind, &cmd, 1);
    // Positions 0 and 1 of the display time set the check themselves and lock it, so position 2
    // has to be chosen before a click can count.
    if (c.resId == kDlgPicture) Choose(d, 1233, 2);  // the pause is the user's choice
    // A click toggles, so it is sent only when the current state is not the wanted one.
    if (Checked(d, 1231) != (c.tick ? BST_CHECKED : BST_UNCHECKED)) Click(d, 1231);
    Ok(d);
    EXPECT_EQ(IDOK, d->m_nResult);
    EXPECT_EQ(c.tick ? 1 : 0, cmd.m_vParam.At(c.pauseParam));
    EXPECT_EQ(c.tick ? 0 : 1, cmd.m_cParallel);
    delete d;
  }
}

TEST_F(ShowSoundDlgTest, PictureDisplayTimeForcesThePause) {
  {
    // Until the advance key: paused, whatever the check held before.
    cFlowCmd cmd;
    cCmdDlg* d = Open(kDlgPicture, kCmdPicture, &cmd, 1);
    EXPECT_EQ("進行キーが押されるまで表示", ComboText(d, 1233));
    EXPECT_EQ(BST_CHECKED, Checked(d, 1231));
    for (int id : {1231, 1456, 1113, 1239}) EXPECT_FALSE(Enabled(d, id)) << id;
    for (int pos = 0; pos <= 6; ++pos) {
      Choose(d, 1232, pos);
      for (int id : {1499, 1206, 1210}) EXPECT_EQ(pos >= 3, Enabled(d, id)) << pos << " " << id;
    }
    Ok(d);
    // The new command's default for this parameter is 0. The 1 stored here comes from the check
    // that the display time forced on, not from the defaults.
    EXPECT_EQ(1, cmd.m_vParam.At(10));
    EXPECT_EQ(0, cmd.m_cParallel);
    delete d;
  }
  {
    // Until the stage ends: never paused.
    cFlowCmd cmd;
    cCmdDlg* d = Open(kDlgPicture, kCmdPicture, &cmd, 1);
    Choose(d, 1233, 1);
    EXPECT_EQ(BST_UNCHECKED, Checked(d, 1231));
    EXPECT_FALSE(Enabled(d, 1231));
    EXPECT_TRUE(Enabled(d, 1456));
    Ok(d);
    EXPECT_EQ(0, cmd.m_vParam.At(10));
    EXPECT_EQ(1, cmd.m_cParallel);
    delete d;
  }
  // For a time with one frame only: time 1 is stored.
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgPicture, kCmdPicture, &cmd, 1);
  Choose(d, 1233, 2);
  EXPECT_TRUE(Enabled(d, 1113));
  EXPECT_EQ("10", TextOf(Item(d, 1113)));
  // Ticking the one-frame check overwrites the time of 10 with 1 and locks the edit. OK then
  // stores the display choice 2 in parameter 8, the time 1 in parameter 9 and the check itself in
  // parameter 14.
  Click(d, 1239);
  EXPECT_EQ("1", TextOf(Item(d, 1113)));
  EXPECT_FALSE(Enabled(d, 1113));
  Ok(d);
  EXPECT_EQ(2, cmd.m_vParam.At(8));
  EXPECT_EQ(1, cmd.m_vParam.At(9));
  EXPECT_EQ(1, cmd.m_vParam.At(14));
  delete d;
}

// Erasing locks the display settings but leaves the id check available, because the id selects
// which picture to erase. The id edit opens only when that check is ticked; parameter 12 then
// holds the check and 13 the number.
TEST_F(ShowSoundDlgTest, PictureEraseKeepsTheId) {
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgPicture, kCmdPicture, &cmd, 1);
  EXPECT_FALSE(Enabled(d, 1461));
  Choose(d, 1234, 0);
  for (int id : {1232, 1499, 1206, 1210, 1040, 1048, 1181, 1456, 1208, 1233, 1113, 1239, 1231}) {
    EXPECT_FALSE(Enabled(d, id)) << id;
  }
  EXPECT_TRUE(Enabled(d, 1460));
  Click(d, 1460);
  EXPECT_TRUE(Enabled(d, 1461));
  Type(d, 1461, "7");
  Ok(d);
  EXPECT_EQ(0, cmd.m_vParam.At(0));
  EXPECT_EQ(1, cmd.m_vParam.At(12));
  EXPECT_EQ(7, cmd.m_vParam.At(13));
  delete d;
}

// The colour the screen colour dialog's swatch shows now, read back from its surface.
COLORREF SwatchColor(const cCmdScreenColorDlg* d) {
  if (d->m_vPicture.empty() || !d->m_vPicture.At(0).ctrl.m_Surface.DC()) return CLR_INVALID;
  return GetPixel(d->m_vPicture.At(0).ctrl.m_Surface.DC(), 0, 0);
}

TEST_F(ShowSoundDlgTest, ScreenColorSlidersSwatchAndFlash) {
  cFlowCmd cmd;
  // The cast is unchecked and relies on NewCmdDlg building a cCmdScreenColorDlg for this resource.
  // The derived type is needed to reach the swatch.
  auto* d = static_cast<cCmdScreenColorDlg*>(Open(kDlgScreenColor, kCmdScreenColor, &cmd, 1));
  ASSERT_TRUE(d);
  EXPECT_EQ("msctls_trackbar32", ClassOf(Item(d, 1245)));
  EXPECT_EQ("50", TextOf(Item(d, 1250)));
  EXPECT_EQ(RGB(0, 0, 0), SwatchColor(d)) << "a new command shows black";
  // A slider moved by the user: the paired edit and the swatch follow; strength is not shown.
  const int moves[][2] = {{1245, 200}, {1246, 10}, {1247, 255}, {1251, 90}};
  for (const auto& m : moves) {
    // TBM_SETPOS moves the thumb without telling the parent, so the WM_HSCROLL that a drag would
    // cause is sent by hand, with the new position in the high word and the trackbar as its
    // sender.
    SendMessageA(Item(d, m[0]), TBM_SETPOS, TRUE, m[1]);
    SendMessageA(d->m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, m[1]), LPARAM(Item(d, m[0])));
  }
  EXPECT_EQ("200", TextOf(Item(d, 1242)));
  EXPECT_EQ(RGB(200, 10, 255), SwatchColor(d));
  // Flash count follows the flash check; restoring the colour clears and locks the flash.
  EXPECT_FALSE(Enabled(d, 1208));
  Click(d, 1248);
  EXPECT_TRUE(Enabled(d, 1208));
  Click(d, 1241);
  EXPECT_EQ(BST_UNCHECKED, Checked(d, 1248));
  for (int id : {1245, 1246, 1247, 1251, 1242, 1248, 1208}) EXPECT_FALSE(Enabled(d, id)) << id;
  Click(d, 1241);
  EXPECT_EQ(BST_UNCHECKED, Checked(d, 1248));
  EXPECT_TRUE(Enabled(d, 1248));
  EXPECT_FALSE(Enabled(d, 1208)) << "the count stays locked until flash is ticked again";
  Click(d, 1248);
  EXPECT_TRUE(Enabled(d, 1208));
  Ok(d);
  // The first four values are the slider positions, strength included. The last two rise from
  // their default 0 to 1 after the final tick of the flash check, although no count was typed.
  const std::vector<int> want = {200, 10, 255, 90, 0, 0, 1, 1};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i], cmd.m_vParam.At(int(i))) << i;
  delete d;
}

// Each case runs twice from the same zeroed parameters, once with OK and once with Cancel.
// `change` works the controls and `check` is told which way the dialog ended, so one lambda covers
// both outcomes.
TEST_F(ShowSoundDlgTest, OkStoresAndCancelKeeps) {
  struct Case {
    int resId, kind;
    std::function<void(cDlg*)> change;
    std::function<void(const cFlowCmd&, bool ok)> check;
  } cases[] = {
      {kDlgCharaEffect, kCmdCharaEffect, [](cDlg* d) { Choose(d, 1264, 2); Choose(d, 1178, 2); Click(d, 1168); },
       [](const cFlowCmd& c, bool ok) {
         EXPECT_EQ(ok ? 2 : 0, c.m_vParam.At(0));
         EXPECT_EQ(ok ? 2 : 0, c.m_vParam.At(1));
         EXPECT_EQ(ok ? 1 : 0, c.m_vParam.At(2));
       }},
      {kDlgScrEffect, kCmdScrEffect, [](cDlg* d) { Choose(d, 1235, 4); },
       [](const cFlowCmd& c, bool ok) { EXPECT_EQ(ok ? 4 : 0, c.m_vParam.At(0)); }},
      {kDlgBackground, kCmdBackground, [](cDlg* d) { Type(d, 1259, "12"); Choose(d, 1261, 2); },
       [](const cFlowCmd& c, bool ok) {
         EXPECT_EQ(ok ? 8 : 0, c.m_vParam.At(0)) << "clamped into 1..8";
         EXPECT_EQ(ok ? 2 : 0, c.m_vParam.At(1));
       }},
      {kDlgSound, kCmdSound, [](cDlg* d) { Choose(d, 1131, 2); Click(d, 1435); },
       [](const cFlowCmd& c, bool ok) {
         // The list starts at entry 1, so position 2 is stored as 3. The on-screen flag starts at
         // 1 in a fresh command, and the single click clears it.
         EXPECT_EQ(ok ? 3 : 0, c.m_vParam.At(0));
         EXPECT_EQ(ok ? 0 : 1, c.m_cSeOnScreen);
       }},
      {kDlgLoop, kCmdLoop, [](cDlg* d) { Type(d, 1183, "1500"); Type(d, 1261, "0"); },
       [](const cFlowCmd& c, bool ok) {
         // Both ends of the ranges are tried: 0 repeats become 1 and 1500 becomes 999. The repeats
         // come from edit 1261 and the other value from 1183, the reverse of the order in which
         // they are typed.
         EXPECT_EQ(ok ? 1 : 0, c.m_vParam.At(0)) << "repeats clamped into 1..99";
         EXPECT_EQ(ok ? 999 : 0, c.m_vParam.At(1));
       }},
      {kDlgEffect, kCmdEffect, [](cDlg* d) { Choose(d, 1232, 5); Choose(d, 1499, 1); Type(d, 1206, "20000"); Type(d, 1040, "-1000"); },
       [](const cFlowCmd& c, bool ok) {
         EXPECT_EQ(ok ? 5 : 0, c.m_vParam.At(1));
         EXPECT_EQ(ok ? 1 : 0, c.m_vParam.At(9));
         // 20000 lies above the upper limit and is stored as 16383; -1000 lies below the lower
         // limit of the other edit and is stored as -999.
         EXPECT_EQ(ok ? 16383 : 0, c.m_vParam.At(2));
         EXPECT_EQ(ok ? -999 : 0, c.m_vParam.At(4));
       }},
  };
  for (const Case& c : cases) {
    for (bool ok : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.resId << (ok ? " OK" : " Cancel"));
      cFlowCmd cmd;
      cmd.m_cKind = int8_t(c.kind);
      // Zero is outside some of the ranges, such as 1..8 for the background. Since the command is
      // opened as an existing one, Cancel must leave even these zeros alone.
      cmd.m_vParam.assign(size_t(CmdParamCount(0, c.kind)), 0);
      cCmdDlg* d = Open(c.resId, c.kind, &cmd, 0);
      ASSERT_TRUE(d);
      c.change(d);
      if (ok) Ok(d); else Cancel(d);
      EXPECT_EQ(ok ? IDOK : 0, d->m_nResult);
      c.check(cmd, ok);
      delete d;
    }
  }
}

TEST_F(ShowSoundDlgTest, StoredEntriesWithoutAnItemSurviveOk) {
  // Entries since cut from their database keep their numbers through OK.
  struct Case {
    int resId, kind, combo;
  } cases[] = {{kDlgEffect, kCmdEffect, 1230},   {kDlgCharaEffect, kCmdCharaEffect, 1264},
               {kDlgPicture, kCmdPicture, 1234}, {kDlgSound, kCmdSound, 1131},
               {kDlgBgm, kCmdBgm, 11222}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resId);
    cFlowCmd cmd;
    cmd.m_cKind = int8_t(c.kind);
    cmd.m_vParam.assign(size_t(CmdParamCount(0, c.kind)), 0);
    // The fixture's databases have 3 or 4 entries here, so 50 matches no item and the combo shows
    // no selection. OK must not turn that -1 into a stored number.
    cmd.m_vParam.At(0) = 50;
    cCmdDlg* d = Open(c.resId, c.kind, &cmd, 0);
    EXPECT_EQ(-1, CurSel(d, c.combo));
    Ok(d);
    EXPECT_EQ(IDOK, d->m_nResult);
    EXPECT_EQ(50, cmd.m_vParam.At(0));
    delete d;
  }
}

// Adds a recording music backend to the dialog fixture, so that each preview can be checked as a
// sequence of calls in `g_VoxCalls` without playing real music.
class BgmPreviewTest : public ShowSoundDlgTest {
 protected:
  void SetUp() override {
    // The base goes first because it resizes and names the music entries whose paths are set
    // below. The last clear drops whatever starting the backend recorded, so a test sees only its
    // own calls.
    ShowSoundDlgTest::SetUp();
    g_VoxCalls.clear();
    ASSERT_TRUE(music_.Start(g_BgmManager));
    Database.m_vBgm[1].m_strPath = "bgm\\good1.ogg";
    Database.m_vBgm[1].m_nVolume = 60;
    Database.m_vBgm[2].m_strPath = "bgm\\bad2.ogg";
    g_VoxCalls.clear();
  }
  void TearDown() override {
    // Taken down in the reverse order: the backend is stopped while the database it was used with
    // is still the test's own.
    music_.Stop();
    ShowSoundDlgTest::TearDown();
  }
  cRecordingMusic music_;
};

TEST_F(BgmPreviewTest, PlayPreviewsInSlotZeroLoopedAndForcedUntilOk) {
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgBgm, kCmdBgm, &cmd, 1);
  Click(d, 1309);
  EXPECT_EQ((std::vector<std::string>{"open bgm\\good1.ogg", "volume 60",
                                      "loop " + std::to_string(kVoxLoopEndless), "play"}),
            g_VoxCalls);
  EXPECT_EQ(0, g_BgmManager.CurrentSlot());
  EXPECT_STREQ("bgm\\good1.ogg", music_.ogg.path);
  // Forced: the same slot starts again.
  g_VoxCalls.clear();
  Click(d, 1309);
  ASSERT_FALSE(g_VoxCalls.empty());
  // A restart ends with the same four calls as the first play: open, volume, loop, play. Counting
  // back from the end finds the open whatever calls ended the earlier play.
  EXPECT_EQ("open bgm\\good1.ogg", g_VoxCalls[g_VoxCalls.size() - 4]);
  g_VoxCalls.clear();
  Ok(d);
  EXPECT_EQ(IDOK, d->m_nResult);
  EXPECT_EQ(std::vector<std::string>{"stop"}, g_VoxCalls) << "OK stops the preview";
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  delete d;
}

// Escape ends the dialog as Cancel does (the dialog manager hands it on as IDCANCEL), and the
// preview with it.
TEST_F(BgmPreviewTest, EscapeEndsThePreviewWithTheDialog) {
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgBgm, kCmdBgm, &cmd, 1);
  Click(d, 1309);
  // Makes sure that a preview is running before Escape is sent, so the single "stop" below is
  // known to end it.
  ASSERT_STREQ("bgm\\good1.ogg", music_.ogg.path);
  g_VoxCalls.clear();
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(0, d->m_nResult);
  EXPECT_EQ(std::vector<std::string>{"stop"}, g_VoxCalls) << "Escape stops the preview";
  delete d;
}

TEST_F(BgmPreviewTest, StopItemDoesNothingAndAnUnplayableFileSaysSo) {
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgBgm, kCmdBgm, &cmd, 1);
  // Position 0 is the item that stops the music. There is no file behind it, so the play button
  // must not reach the backend.
  Choose(d, 11222, 0);
  Click(d, 1309);
  EXPECT_TRUE(g_VoxCalls.empty());
  Choose(d, 11222, 2);
  Click(d, 1309);
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("読み込み失敗！", boxes[0].text);
  EXPECT_EQ("エラー", boxes[0].caption);
  EXPECT_TRUE(d->m_hWnd && IsWindow(d->m_hWnd)) << "the dialog stays open";
  // Cancel and the close box stop the music too.
  Choose(d, 11222, 1);
  Click(d, 1309);
  g_VoxCalls.clear();
  Cancel(d);
  EXPECT_EQ(std::vector<std::string>{"stop"}, g_VoxCalls);
  EXPECT_EQ(0, d->m_nResult);
  EXPECT_EQ(1, cmd.m_vParam.At(0)) << "Cancel stores nothing";
  delete d;
  // The close box.
  cFlowCmd other;
  d = Open(kDlgBgm, kCmdBgm, &other, 1);
  Click(d, 1309);
  g_VoxCalls.clear();
  SendMessageA(d->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(std::vector<std::string>{"stop"}, g_VoxCalls);
  EXPECT_EQ(0, d->m_nResult);
  delete d;
}

TEST_F(ShowSoundDlgTest, CodeIsCheckedOnOk) {
  // With the project's 7.51 switch an applied operator leaves its right operand behind,
  // so "2 + C1 = 3" assigns to C1; without it "=" has the constant 2 + C1 on its left.
  struct Case {
    const char* text;
    int compat751;
    bool accepted;
  } cases[] = {{"hp = hp + 10", 0, true},
               {"my.hp = (my.hp + 10", 0, false},
               {"2 + C1 = 3", 1, true},
               {"2 + C1 = 3", 0, false}};
  // The switch belongs to the global system data, which the fixture does not restore, so the test
  // keeps the old value and puts it back after the loop.
  const int savedCompat = g_SysData.m_bCompat751CodeExpr;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " switch " + std::to_string(c.compat751));
    g_SysData.m_bCompat751CodeExpr = c.compat751;
    cFlowCmd cmd;
    cmd.m_strText = "old";
    cCmdDlg* d = Open(kDlgCode, kCmdCode, &cmd, 0);
    EXPECT_EQ("old", TextOf(Item(d, 1377)));
    SetWindowTextA(Item(d, 1377), c.text);
    Ok(d);
    const auto boxes = TakeRecordedMessageBoxes();
    if (c.accepted) {
      EXPECT_EQ(IDOK, d->m_nResult);
      EXPECT_EQ(c.text, cmd.m_strText);
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_NE(IDOK, d->m_nResult);
      EXPECT_TRUE(IsWindow(d->m_hWnd)) << "a faulty line keeps the dialog open";
      EXPECT_EQ("old", cmd.m_strText) << "nothing is stored";
      EXPECT_EQ(c.text, TextOf(Item(d, 1377)));
      ASSERT_EQ(1u, boxes.size()) << "the check names the fault";
      // A refused line leaves `m_nResult` unset to IDOK and the window alive, so the dialog is
      // cancelled before it is deleted.
      Cancel(d);
      EXPECT_EQ(0, d->m_nResult);
    }
    delete d;
  }
  g_SysData.m_bCompat751CodeExpr = savedCompat;
  // The line is limited to 100 bytes.
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgCode, kCmdCode, &cmd, 1);
  // The limit applies to typed input and not to text set by the program, so the 120 characters
  // have to go through Type; the last 20 are dropped.
  Type(d, 1377, std::string(120, '1'));
  EXPECT_EQ(100u, TextOf(Item(d, 1377)).size());
  delete d;
}

// A rename takes effect when the name input is confirmed, not when the code dialog is, so Cancel
// cannot undo it. The two lists differ in how it is kept: a common variable's name is written to
// GValInfo.dat at once, while a stage variable's only marks the stage as changed.
TEST_F(ShowSoundDlgTest, CodeRenamesOutliveCancel) {
  CreateDirectoryA("data", nullptr);
  struct Case {
    int combo, button;
    bool common;
  } cases[] = {{1045, 1378, true}, {1049, 1051, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Removed before each case, so that a file found afterwards was written by this rename, and
    // its absence proves that the stage rename wrote none.
    DeleteFileA("data\\GValInfo.dat");
    StageDoc.m_bStageChanged = 0;
    cFlowCmd cmd;
    cCmdDlg* d = Open(kDlgCode, kCmdCode, &cmd, 1);
    EXPECT_EQ(0, CurSel(d, c.combo)) << "variable 1 at open";
    Choose(d, c.combo, 2);  // variable 3
    Rename(d, c.button, "鍵3");
    EXPECT_EQ("003 鍵3", ComboText(d, c.combo));
    Cancel(d);
    delete d;
    const std::string name = c.common ? g_CommonVarInfo[3].m_strName : EdStage.m_vVarInfo[3].m_strName;
    EXPECT_EQ("鍵3", name);
    if (c.common) {
      // Read back into a separate list, so the name has to come from the file and not from the
      // memory already checked.
      cModelVector<cEdVarInfo> loaded;
      ASSERT_EQ(1, LoadCommonVarInfo(loaded, "data\\GValInfo.dat"));
      EXPECT_EQ("鍵3", loaded[3].m_strName);
    } else {
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("data\\GValInfo.dat"));
      EXPECT_EQ(1, StageDoc.m_bStageChanged) << "the stage's rename must be saved with it";
    }
  }
  DeleteFileA("data\\GValInfo.dat");
}

// The target list holds kinds by number minus one, which is why kCmdPicture - 1 is chosen and
// kCmdPicture stored. Picking a kind refills the parameter list and returns it to its first item.
TEST_F(ShowSoundDlgTest, ArrangeFollowsTheTargetKindAndVariableKind) {
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgArrange, kCmdArrange, &cmd, 1);
  EXPECT_EQ(39, Count(d, 1473));
  EXPECT_EQ("直線移動", ComboText(d, 1473));
  EXPECT_EQ("目標X", ComboText(d, 1470));
  EXPECT_EQ(int(ParamDescs(kCmdMoveStraight).size()), Count(d, 1470));
  EXPECT_EQ("001 ", ComboText(d, 1472).substr(0, 4));
  // A kind without numeric parameters.
  Choose(d, 1473, kCmdCode - 1);
  EXPECT_EQ(1, Count(d, 1470));
  EXPECT_EQ("×　非対応", ComboText(d, 1470));
  for (int id : {1174, 1471, 1472, 1050}) EXPECT_FALSE(Enabled(d, id)) << id;
  EXPECT_TRUE(Enabled(d, 1470));
  // A kind with parameters enables them again.
  Choose(d, 1473, kCmdPicture - 1);
  EXPECT_EQ(int(ParamDescs(kCmdPicture).size()), Count(d, 1470));
  EXPECT_EQ(0, CurSel(d, 1470));
  for (int id : {1174, 1471, 1472, 1050}) EXPECT_TRUE(Enabled(d, id)) << id;
  struct VarCase {
    int varKind, count;
    const char* first;
    bool rename;
  } vars[] = {{2, 8, "1 キャラ変数-1", false}, {3, 2, "1 フロー変数A", false},
              {1, int(EdStage.m_vVarInfo.size()) - 1, "001 ", true},
              {0, kCommonVarCount - 1, "001 ", true}};
  for (const VarCase& v : vars) {
    SCOPED_TRACE(v.varKind);
    Choose(d, 1471, v.varKind);
    EXPECT_EQ(v.count, Count(d, 1472));
    EXPECT_EQ(0, ComboText(d, 1472, 0).find(v.first));
    EXPECT_EQ(v.rename, Enabled(d, 1050));
  }
  // The variable kind goes first because choosing it refills the variable list. Position 7 is then
  // stored as variable 8, while the parameter, operator and variable kind are stored as their
  // plain positions 1, 6 and 2.
  Choose(d, 1471, 2);
  Choose(d, 1472, 7);
  Choose(d, 1174, 6);
  Choose(d, 1470, 1);
  Ok(d);
  const std::vector<int> want = {kCmdPicture, 1, 6, 2, 8};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i], cmd.m_vParam.At(int(i))) << i;
  delete d;
}

// Unlike the code dialog, this one does not write the common list on a rename. The new names are
// in the global lists at once and survive Cancel, but no file appears.
TEST_F(ShowSoundDlgTest, ArrangeRenameStaysInMemory) {
  CreateDirectoryA("data", nullptr);
  DeleteFileA("data\\GValInfo.dat");
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgArrange, kCmdArrange, &cmd, 1);
  Choose(d, 1472, 4);  // common variable 5
  Rename(d, 1050, "残機");
  EXPECT_EQ("005 残機", ComboText(d, 1472));
  Choose(d, 1471, 1);
  Choose(d, 1472, 1);  // stage variable 2
  Rename(d, 1050, "段");
  EXPECT_EQ("002 段", ComboText(d, 1472));
  Cancel(d);
  delete d;
  EXPECT_EQ("残機", g_CommonVarInfo[5].m_strName);
  EXPECT_EQ("段", EdStage.m_vVarInfo[2].m_strName);
  EXPECT_EQ(1, StageDoc.m_bStageChanged);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("data\\GValInfo.dat"))
      << "the common list is written at shut-down";
  EXPECT_EQ(2, cmd.m_vParam.At(0)) << "Cancel stores nothing";
}

// Picking an entry in the sound dialog plays it through the preview device at once; an
// entry whose file cannot be played is reported.
TEST_F(ShowSoundDlgTest, PickingASoundPlaysItOrReportsIt) {
  ResetTestFolder("sound_preview");
  const Bytes wave = MakeWave(WaveSpec{});
  const std::string tone(wave.begin(), wave.end());
  ASSERT_TRUE(WriteTestFile("sound_preview\\free.wav", tone));
  ASSERT_TRUE(WriteTestFile("sound_preview\\tone.wav", tone));
  Database.m_vSound.At(1).m_strPath = "sound_preview\\missing.txt";
  Database.m_vSound.At(2).m_strPath = "sound_preview\\tone.wav";
  g_Mci.Init();
  const char* const elements[] = {"sound_preview\\free.wav", nullptr};
  ASSERT_TRUE(g_Mci.Open("waveaudio", elements));
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgSound, kCmdSound, &cmd, 1);
  ASSERT_TRUE(d);
  // Discards any boxes recorded so far, so that the single one counted below comes from the pick.
  TakeRecordedMessageBoxes();
  Choose(d, 1131, 0);  // entry 1
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "読み込み失敗！");
  // A machine without a sound output cannot play even a good file, so the successful case is tried
  // only where a device exists.
  if (waveOutGetNumDevs() > 0) {
    Choose(d, 1131, 1);  // entry 2
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  }
  delete d;
  g_Mci.Close();
}

TEST_F(ShowSoundDlgTest, NewSoundAndLoopShowTheirDefaults) {
  {
    cFlowCmd cmd;
    cCmdDlg* d = Open(kDlgSound, kCmdSound, &cmd, 1);
    EXPECT_EQ("001 snd1", ComboText(d, 1131));
    EXPECT_EQ(BST_CHECKED, Checked(d, 1435));
    delete d;
  }
  cFlowCmd cmd;
  cCmdDlg* d = Open(kDlgLoop, kCmdLoop, &cmd, 1);
  // The defaults {2, 1} appear crosswise: the first parameter, the repeats, is in edit 1261 and
  // the second in 1183.
  EXPECT_EQ("1", TextOf(Item(d, 1183)));
  EXPECT_EQ("2", TextOf(Item(d, 1261)));
  delete d;
}

}  // namespace
