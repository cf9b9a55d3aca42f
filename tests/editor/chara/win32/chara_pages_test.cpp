// The display and ability pages of the character data window under Wine: ranges that follow
// the graphic kind, enabling by control type, mark and inheritance, combo values stored with
// their base, previews drawn from unsaved values, and edits kept across page switches.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/chara/win32/chara_ability_page.h"
#include "editor/chara/win32/chara_basic_page.h"
#include "editor/chara/win32/chara_display_page.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/chara/win32/data_page.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/cond_text.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/app.h"
#include "model/condition.h"
#include "model/database.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/win32/dialog_driver.h"

namespace {

// Returns null for an id the dialog does not have; Enabled then reads as false.
HWND Item(cDlg* d, int id) { return GetDlgItem(d->m_hWnd, id); }

// CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
// hand. Without it the page would not learn of the choice.
void Choose(cDlg* d, int id, int pos) {
  SendMessageA(Item(d, id), CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(Item(d, id)));
}

// Selects the old text so that the first character replaces it, then sends the rest one by one as
// a keyboard would. The page therefore sees the intermediate texts too: "-30" passes through "-"
// and "-3".
void Type(cDlg* d, int id, const std::string& text) {
  HWND box = Item(d, id);
  SendMessageA(box, EM_SETSEL, 0, -1);
  // The unsigned type keeps bytes above 127 from being sign-extended in the message parameter.
  for (unsigned char ch : text) SendMessageA(box, WM_CHAR, ch, 1);
}

// BM_CLICK acts like a mouse click: the button notifies its parent, and an automatic check box
// flips its tick.
void Click(cDlg* d, int id) { SendMessageA(Item(d, id), BM_CLICK, 0, 0); }

bool Enabled(cDlg* d, int id) { return IsWindowEnabled(Item(d, id)) != 0; }

std::string TextOf(HWND w) {
  char buf[512] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

// With ML_HOLD_MS set, the windows are shown and painted for that long (for looking at them).
void HoldForViewing() {
  // Without the variable the function returns at once, so a normal run is not slowed down.
  const char* hold = getenv("ML_HOLD_MS");
  if (!hold) return;
  const DWORD end = GetTickCount() + DWORD(atoi(hold));
  while (GetTickCount() < end) {
    // The queue must be pumped while waiting, or the windows would not be painted.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  }
}

// CB_GETLBTEXT is given no buffer size, so row texts must stay below 512 bytes. A position past
// the end leaves the buffer empty.
std::string ComboText(cDlg* d, int id, int pos) {
  char buf[512] = "";
  SendMessageA(Item(d, id), CB_GETLBTEXT, WPARAM(pos), LPARAM(buf));
  return buf;
}

// A character sheet whose cell column 0 is red and column 3 green, in both facings.
void PaintCharaSheets() {
  for (int s = 0; s < 2; ++s) {
    cDib& sheet = g_EditorDibs[kBmpCharacter + s];
    ASSERT_TRUE(sheet.Create(320, 480, 32, false));
    sheet.Fill(RGB(0, 0, 0));
    // Cells are 32 pixels wide, so column 3 spans x = 3 * 32 = 96 up to 128. FillRect leaves out
    // the right and bottom edges.
    RECT red = {0, 0, 32, 480}, green = {96, 0, 128, 480};
    HBRUSH r = CreateSolidBrush(RGB(255, 0, 0)), g = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(sheet.DC(), &red, r);
    FillRect(sheet.DC(), &green, g);
    DeleteObject(r);
    DeleteObject(g);
  }
}

// Gives each test one placed character at cell (3, 2) and a common palette of three entries, and
// puts the palette and database back afterwards. A test opens the window with Open or OpenCommon,
// works on the pages, and ends it with Press. Only then does it look at the stored data.
class CharaPagesTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    // Drops boxes recorded earlier, so that Check reports only those that appear from here on.
    TakeRecordedMessageBoxes();
    InstallEditorCondWording();
    // Both copies are taken before anything below changes the globals; TearDown writes them back.
    savedCommon = CommonPalette.m_vChara;
    savedDatabase = Database;
    EdStage.SetDefault();
    StageDoc.m_bStageChanged = 0;
    StageDoc.m_bCommonPaletteChanged = 0;
    StageDoc.m_nLayer = kLayerChara;
    g_EditConfig.m_nCharaPage = 0;
    // The placed character is computer-controlled (operator 1) and has no link set here. Tests
    // that need a link set its kind and index before opening the window.
    cEdChara c;
    c.SetDefault();
    c.m_strName = "placed";
    c.m_sGraphic = 3;
    c.m_cOperator = 1;
    EdStage.m_vChara[EdStage.CellIndex(3, 2)] = c;
    CommonPalette.m_vChara.clear();
    // Entry 0 has an empty name and is not offered as a link target, so tests work with entries 1
    // and 2.
    for (const char* n : {"", "one", "two"}) {
      cEdChara e;
      e.SetDefault();
      e.m_strName = n;
      e.m_sGraphic = 1;
      CommonPalette.m_vChara.push_back(e);
    }
  }
  void TearDown() override {
    // A test that stopped at an ASSERT leaves its window in the slot, and it is deleted here
    // before the palette is restored. After a normal Press the slot is already null and the delete
    // does nothing.
    delete g_pCharaSheetSlot;
    g_pCharaSheetSlot = nullptr;
    CommonPalette.m_vChara = savedCommon;
    Database = savedDatabase;
    MessageBoxTestMode();
    g_bFatal = 0;
  }

  // Looks the cell up on each call, so the result reflects what OK has just stored.
  cEdChara& Placed() { return EdStage.m_vChara[EdStage.CellIndex(3, 2)]; }

  // The start page is taken from the configuration, so it must be set before the window opens. The
  // result may be null, which callers catch with ASSERT_TRUE.
  cCharaDataSheet* Open(int page) {
    g_EditConfig.m_nCharaPage = page;
    cCharaDataSheet* sheet = OpenPlacedCharaData(nullptr, &app, 3, 2);
    Check(sheet, page);
    return sheet;
  }
  // The source has to be set before OpenCharaDataWindow, which takes no argument naming the
  // character.
  cCharaDataSheet* OpenCommon(int entry, int page) {
    g_EditConfig.m_nCharaPage = page;
    SetCharaSource(kSrcCommonPalette, &CommonPalette.m_vChara[entry], -1, entry);
    cCharaDataSheet* sheet = OpenCharaDataWindow(nullptr, &app);
    Check(sheet, page);
    return sheet;
  }
  // Uses only non-fatal checks, so a failed opening still returns to the test, whose own
  // ASSERT_TRUE then stops it.
  void Check(cCharaDataSheet* sheet, int page) {
    EXPECT_NE(sheet, nullptr);
    // A message box during opening counts as a failure, and its text goes into the report.
    for (const auto& box : TakeRecordedMessageBoxes()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(g_bFatal, 0);
    if (sheet) {
      EXPECT_NE(sheet->m_hSheet, nullptr);
      EXPECT_EQ(sheet->GetCurPage(), page);
    }
  }
  // Presses a button of the sheet and sees the window through to its end. The sheet pointer must
  // not be used after this; tests that go on open a new window.
  void Press(cCharaDataSheet* sheet, int button) {
    // The handle is copied first because the sheet may be gone by the time IsWindow needs it.
    HWND wnd = sheet->m_hSheet;
    SendMessageA(wnd, PSM_PRESSBUTTON, WPARAM(button), 0);
    // The button alone does not finish the job: the window is taken down when the application next
    // looks at a message. An empty WM_NULL message gives it that chance, and the result 1 says it
    // was consumed.
    MSG nothing{};
    nothing.message = WM_NULL;
    EXPECT_EQ(app.PreTranslateMessage(&nothing), 1);
    EXPECT_EQ(g_pCharaSheetSlot, nullptr);
    EXPECT_FALSE(IsWindow(wnd));
  }

  cApp app;
  cEdVector<cEdChara> savedCommon;
  cDatabase savedDatabase;
};

TEST_F(CharaPagesTest, GraphicKindSetsTheRangesOfNumberAndOffset) {
  // Two entries leave 1 as the only valid number for this kind, which is why the 5 typed below
  // turns into 1.
  Database.m_vBmpCharaExc.resize(2);  // entry 0 and one bitmap
  Placed().m_cGraphicKind = 0;
  // 100 lies outside the range of the next kind on purpose. It is shown unchanged at first and is
  // cut to 19 only when the kind changes.
  Placed().m_sGraphicOffset = 100;
  cCharaDataSheet* sheet = Open(kCharaPageDisplay);
  ASSERT_TRUE(sheet);
  cCharaDisplayPage* page = sheet->m_pDisplay;
  EXPECT_EQ(TextOf(sheet->m_hSheet), "キャラデータ");
  EXPECT_FALSE(Enabled(page, kDispOffset));  // blocks have no offset
  EXPECT_EQ(TextOf(Item(page, kDispOffset)), "100");
  Choose(page, kDispGraphicKind, 1);  // "キャラ"
  EXPECT_TRUE(Enabled(page, kDispOffset));
  EXPECT_EQ(TextOf(Item(page, kDispOffset)), "19");
  Type(page, kDispOffset, "-30");  // the offset shifts either way
  EXPECT_EQ(TextOf(Item(page, kDispOffset)), "-19");
  Type(page, kDispGraphic, "5");
  Choose(page, kDispGraphicKind, 4);  // "専用bmp": numbers 1 .. entries - 1
  EXPECT_EQ(TextOf(Item(page, kDispGraphic)), "1");
  EXPECT_FALSE(Enabled(page, kDispGraphicList));
  EXPECT_TRUE(Enabled(page, kDispOffset));
  // The offset limit depends on the kind: 19 either way for kind 1, but 239 either way for kind 4,
  // so -500 becomes -239.
  Type(page, kDispOffset, "-500");
  EXPECT_EQ(TextOf(Item(page, kDispOffset)), "-239");
  Choose(page, kDispGraphicKind, 2);
  EXPECT_FALSE(Enabled(page, kDispOffset));
  EXPECT_TRUE(Enabled(page, kDispGraphicList));
  // Kind 2 accepts numbers up to 119. The corrected value, not the typed 500, is what OK stores.
  Type(page, kDispGraphic, "500");
  EXPECT_EQ(TextOf(Item(page, kDispGraphic)), "119");
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(Placed().m_cGraphicKind, 2);
  EXPECT_EQ(Placed().m_sGraphic, 119);
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
}

// Checks how list positions map to stored numbers. Animation sets store the position itself,
// although their labels count from 01. Effect lists put "なし" at position 0, so position 1 is entry
// 1. The size list stores position + 1.
TEST_F(CharaPagesTest, CombosAreBuiltFromTheDatabasesAndStoredWithTheirBase) {
  Database.m_vAnimeSet.resize(2);
  Database.m_vAnimeSet[0].m_strName = "walk";
  Database.m_vAnimeSet[1].m_strName = "fly";
  Database.m_vCharaEffect.resize(2);
  Database.m_vCharaEffect[1].m_strName = "glow";
  Database.m_vEffect.resize(2);
  Database.m_vEffect[1].m_strName = "spark";
  cCharaDataSheet* sheet = Open(kCharaPageDisplay);
  ASSERT_TRUE(sheet);
  cCharaDisplayPage* page = sheet->m_pDisplay;
  EXPECT_EQ(ComboText(page, kDispAnimeSet, 0), "01 walk");
  EXPECT_EQ(ComboText(page, kDispAnimeSet, 1), "02 fly");
  EXPECT_EQ(ComboText(page, kDispInitEffect, 0), "なし");
  EXPECT_EQ(ComboText(page, kDispDeathEffect, 1), "001 glow");
  EXPECT_EQ(ComboText(page, kDispGiant, 9), "×100");
  // Position 9 is stored as 10; position 0, chosen after reopening, is stored as 1.
  Choose(page, kDispGiant, 9);
  Choose(page, kDispAnimeSet, 1);
  Choose(page, kDispInitEffect, 1);
  sheet->SetCurPage(kCharaPageAbility);
  cCharaAbilityPage* ability = sheet->m_pAbility;
  EXPECT_EQ(ComboText(ability, kAbilEffect, 0), "なし");
  EXPECT_EQ(ComboText(ability, kAbilEffect, 1), "01 spark");
  Choose(ability, kAbilEffect, 1);
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(Placed().m_cGiant, 10);
  EXPECT_EQ(Placed().m_sAnimeSet, 1);
  EXPECT_EQ(Placed().m_sInitEffect, 1);
  EXPECT_EQ(Placed().m_sBodyEffect, 1);

  // A second window on the same character, now holding size 10, shows that the size can be set
  // back.
  sheet = Open(kCharaPageDisplay);
  ASSERT_TRUE(sheet);
  Choose(sheet->m_pDisplay, kDispGiant, 0);  // "しない"
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(Placed().m_cGiant, 1);
}

// Works on a common palette entry because the control type of a placed character cannot be
// changed.
TEST_F(CharaPagesTest, ControlTypeDecidesViewBlockAndTheComputerOnlyAbilities) {
  // Starts from view 0, so that the 1 found at the end can only come from the choice made below.
  CommonPalette.m_vChara[1].m_cViewShape = 0;
  cCharaDataSheet* sheet = OpenCommon(1, kCharaPageBasic);
  ASSERT_TRUE(sheet);
  cCharaDisplayPage* display = sheet->m_pDisplay;
  cCharaAbilityPage* ability = sheet->m_pAbility;
  const int computerOnly[] = {kAbilActRange, kAbilActJudge, kAbilHasGroup, kAbilGroupNo,
                              kAbilScore, kAbilHoldsItem};
  // A player: the view is chosen, its range only for a shaped view; no block, no action
  // condition, group, score or item holding.
  Choose(sheet->m_pBasic, kBasicControl, 0);
  sheet->SetCurPage(kCharaPageDisplay);
  EXPECT_TRUE(Enabled(display, kDispView));
  EXPECT_FALSE(Enabled(display, kDispViewRange));
  EXPECT_FALSE(Enabled(display, kDispBlock));
  // The range becomes usable as soon as a shape is chosen, without leaving the page.
  Choose(display, kDispView, 1);
  EXPECT_TRUE(Enabled(display, kDispViewRange));
  sheet->SetCurPage(kCharaPageAbility);
  for (int id : computerOnly) EXPECT_FALSE(Enabled(ability, id)) << id;
  // A computer: no view; a block; the group number only with "グループあり".
  sheet->SetCurPage(kCharaPageBasic);
  Choose(sheet->m_pBasic, kBasicControl, 1);
  sheet->SetCurPage(kCharaPageDisplay);
  EXPECT_FALSE(Enabled(display, kDispView));
  EXPECT_FALSE(Enabled(display, kDispViewRange));
  EXPECT_TRUE(Enabled(display, kDispBlock));
  sheet->SetCurPage(kCharaPageAbility);
  for (int id : {kAbilActRange, kAbilActJudge, kAbilHasGroup, kAbilScore, kAbilHoldsItem}) {
    EXPECT_TRUE(Enabled(ability, id)) << id;
  }
  // The group number needs two things at once: computer control and the ticked group box. At this
  // point only the first holds.
  EXPECT_FALSE(Enabled(ability, kAbilGroupNo));
  Click(ability, kAbilHasGroup);
  EXPECT_TRUE(Enabled(ability, kAbilGroupNo));
  // 70 is above the limit and is stored as 59.
  Type(ability, kAbilGroupNo, "70");
  // The view chosen while a player survives the page switches.
  Press(sheet, PSBTN_OK);
  const cEdChara& entry = CommonPalette.m_vChara[1];
  EXPECT_EQ(entry.m_cOperator, 1);
  // The view combo is disabled for a computer, yet its value is kept: disabling a control does not
  // reset what it edits.
  EXPECT_EQ(entry.m_cViewShape, 1);
  EXPECT_EQ(entry.m_cHasGroup, 1);
  EXPECT_EQ(entry.m_sGroupNo, 59);
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1);
}

// Typed values outside a range end at the nearer limit: hit points 0 become 1, 1234567 becomes
// 999999, impact -30 becomes -20, resistance 25 becomes 20 and stop 300 becomes 200. Defence 5 is
// within range and stays.
TEST_F(CharaPagesTest, AbilityValuesAreHeldToTheirRanges) {
  cCharaDataSheet* sheet = Open(kCharaPageAbility);
  ASSERT_TRUE(sheet);
  cCharaAbilityPage* page = sheet->m_pAbility;
  struct Case {
    int id;
    const char* typed;
  } cases[] = {
      {kAbilHp, "0"},        {kAbilSp, "1234567"},  {kAbilPower, "-999999"},
      {kAbilScore, "-999999"}, {kAbilDefence, "5"}, {kAbilImpact, "-30"},
      {kAbilResist, "25"},   {kAbilStop, "300"},
  };
  for (const Case& c : cases) Type(page, c.id, c.typed);
  // Edits survive a switch to another page and back.
  sheet->SetCurPage(kCharaPageDisplay);
  sheet->SetCurPage(kCharaPageAbility);
  // Read before OK: the full negative limit, sign and six digits, must fit in the box and survive
  // the page switch.
  EXPECT_EQ(TextOf(Item(page, kAbilPower)), "-999999");
  Press(sheet, PSBTN_OK);
  const cEdChara& c = Placed();
  EXPECT_EQ(c.m_nHp, 1);
  EXPECT_EQ(c.m_nSp, 999999);
  EXPECT_EQ(c.m_nBodyPower, -999999);
  EXPECT_EQ(c.m_nScore, -999999);
  EXPECT_EQ(c.m_nDefence, 5);
  EXPECT_EQ(c.m_cBodyImpact, -20);
  EXPECT_EQ(c.m_cImpactResist, 20);
  EXPECT_EQ(c.m_sInertiaStop, 200);
}

TEST_F(CharaPagesTest, MarkDisplayEnablesTheMarkNumber) {
  cCharaDataSheet* sheet = Open(kCharaPageDisplay);
  ASSERT_TRUE(sheet);
  cCharaDisplayPage* page = sheet->m_pDisplay;
  const struct {
    int choice;
    bool enabled;
  } cases[] = {{0, false}, {1, true}, {2, true}, {0, false}};
  for (const auto& c : cases) {
    Choose(page, kDispMark, c.choice);
    EXPECT_EQ(Enabled(page, kDispMarkNo), c.enabled) << c.choice;
    EXPECT_EQ(Enabled(page, kDispMarkList), c.enabled) << c.choice;
  }
  Press(sheet, PSBTN_CANCEL);
}

TEST_F(CharaPagesTest, InheritChecksFollowTheLinkAndCopyTheirGroup) {
  // Without a link no group can be inherited.
  cCharaDataSheet* sheet = Open(kCharaPageDisplay);
  ASSERT_TRUE(sheet);
  // The check ids come from the pages' own tables, so a group added there is covered here without
  // a change.
  for (const CharaInheritGroup& g : kDisplayGroups) {
    EXPECT_FALSE(Enabled(sheet->m_pDisplay, g.check)) << g.check;
  }
  sheet->SetCurPage(kCharaPageAbility);
  for (const CharaInheritGroup& g : kAbilityGroups) {
    EXPECT_FALSE(Enabled(sheet->m_pAbility, g.check)) << g.check;
  }
  Press(sheet, PSBTN_CANCEL);

  // Linked to common entry 2: ticking copies the group and greys its controls.
  cEdChara& source = CommonPalette.m_vChara[2];
  source.m_cGraphicKind = 3;
  source.m_sGraphic = 44;
  source.m_cHasGroup = 1;
  source.m_sGroupNo = 12;
  Placed().m_cLinkKind = kLinkCommon;
  Placed().m_sLinkIndex = 2;
  sheet = Open(kCharaPageDisplay);
  ASSERT_TRUE(sheet);
  cCharaDisplayPage* display = sheet->m_pDisplay;
  for (const CharaInheritGroup& g : kDisplayGroups) EXPECT_TRUE(Enabled(display, g.check)) << g.check;
  // This check belongs to the graphic group: kind, number and offset are taken from the source
  // together, and their controls are locked together with the list button.
  Click(display, 1024);
  EXPECT_EQ(TextOf(Item(display, kDispGraphic)), "44");
  for (int id : {kDispGraphicKind, kDispGraphic, kDispGraphicList, kDispOffset}) {
    EXPECT_FALSE(Enabled(display, id)) << id;
  }
  sheet->SetCurPage(kCharaPageAbility);
  cCharaAbilityPage* ability = sheet->m_pAbility;
  Click(ability, 1034);
  // The copied group box is ticked, which would normally enable the number. Inheritance wins, so
  // both stay disabled.
  EXPECT_EQ(SendMessageA(Item(ability, kAbilHasGroup), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(TextOf(Item(ability, kAbilGroupNo)), "12");
  EXPECT_FALSE(Enabled(ability, kAbilHasGroup));
  EXPECT_FALSE(Enabled(ability, kAbilGroupNo));
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(Placed().m_cGraphicKind, 3);
  EXPECT_EQ(Placed().m_sGraphic, 44);
  EXPECT_EQ(Placed().m_sGroupNo, 12);
  // OK stores the copied values and also the flags of the two ticked groups: 9 for the graphic and
  // 33 for the group number.
  EXPECT_EQ(Placed().m_bbInherit.At(9), 1);
  EXPECT_EQ(Placed().m_bbInherit.At(33), 1);
}

// The list dialogs only change the number shown on the page. The character keeps graphic 3 while
// 18 is displayed, and Cancel drops the 18.
TEST_F(CharaPagesTest, ListButtonsShowThePickedNumberUntilOk) {
  Placed().m_cGraphicKind = 0;
  Placed().m_sGraphic = 3;
  Placed().m_cMark = 1;
  Placed().m_sMarkNo = 4;
  cCharaDataSheet* sheet = Open(kCharaPageDisplay);
  ASSERT_TRUE(sheet);
  cCharaDisplayPage* page = sheet->m_pDisplay;
  {
    // The steps are queued before the clicks, because a click does not return until its dialog has
    // closed. They are used up in order, one for each dialog.
    cDialogDriver driver;
    driver.Then([](HWND dlg) {  // second column, fourth row: cell 18
      // Cells are counted down the columns, 15 to a column, so the fourth row of the second column
      // is 15 + 3 = 18.
      SendMessageA(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 100));
    });
    driver.Then([](HWND dlg) { SendMessageA(dlg, WM_CLOSE, 0, 0); });
    Click(page, kDispGraphicList);
    Click(page, kDispMarkList);  // closed: the number stays
    // Both buttons must have opened a dialog; otherwise the unchanged mark number below would
    // prove nothing.
    EXPECT_EQ(driver.Seen().size(), 2u);
  }
  EXPECT_EQ(TextOf(Item(page, kDispGraphic)), "18");
  EXPECT_EQ(TextOf(Item(page, kDispMarkNo)), "4");
  EXPECT_EQ(Placed().m_sGraphic, 3);  // shown, not stored
  Press(sheet, PSBTN_CANCEL);
  EXPECT_EQ(Placed().m_sGraphic, 3);
}

TEST_F(CharaPagesTest, StagePaletteLinksSurviveOpeningAndTicking) {
  // Both palettes get the same entries, and then only the stage's entry 2 gets graphic 44. A link
  // wrongly resolved in the common palette would show 1 instead.
  EdStage.m_Palette.m_vChara = CommonPalette.m_vChara;
  EdStage.m_Palette.m_vChara[2].m_sGraphic = 44;
  Placed().m_cLinkKind = kLinkStage;
  Placed().m_sLinkIndex = 2;
  cCharaDataSheet* sheet = Open(kCharaPageDisplay);
  ASSERT_TRUE(sheet);
  Click(sheet->m_pDisplay, 1024);
  EXPECT_EQ(TextOf(Item(sheet->m_pDisplay, kDispGraphic)), "44");
  Press(sheet, PSBTN_OK);
  // Opening and storing must leave the link's kind and index as they were, not turn it into a
  // common palette link.
  EXPECT_EQ(Placed().m_cLinkKind, kLinkStage);
  EXPECT_EQ(Placed().m_sLinkIndex, 2);
  EXPECT_EQ(Placed().m_sGraphic, 44);
}

TEST_F(CharaPagesTest, PreviewsShowTheUnsavedFlight) {
  cDib saved[2];
  // The shared sheets are moved aside and replaced by painted ones, and the last line moves them
  // back for later tests.
  for (int s = 0; s < 2; ++s) saved[s] = std::move(g_EditorDibs[kBmpCharacter + s]);
  PaintCharaSheets();
  Database.m_vAnimeSet.resize(1);
  // Flying adds 3 to the cell column. The character uses column 0, so the preview changes from red
  // (column 0) to green (column 3).
  Database.m_vAnimeSet[0].m_nFlyOffset = 3;
  Placed().m_cGraphicKind = 1;
  Placed().m_sGraphic = 1;
  Placed().m_sGraphicOffset = 0;
  Placed().m_sAnimeSet = 0;
  Placed().m_cFlight = 0;
  cCharaDataSheet* sheet = Open(kCharaPageDisplay);
  ASSERT_TRUE(sheet);
  cCharaDisplayPage* page = sheet->m_pDisplay;
  // Reads the middle of a 32 pixel cell, away from its edges, from the picture's off-screen
  // surface, so nothing has to be visible on screen.
  auto probe = [page](int picture) {
    return GetPixel(page->m_vPicture.At(picture).ctrl.m_Surface.DC(), 16, 16);
  };
  // The first drawing is requested directly. After Choose there is no such call, so the page must
  // redraw by itself.
  page->DrawPreview();
  EXPECT_EQ(probe(0), RGB(255, 0, 0));
  EXPECT_EQ(probe(1), RGB(255, 0, 0));
  Choose(page, kDispFlight, 2);  // flying cells are three columns on
  EXPECT_EQ(probe(0), RGB(0, 255, 0));
  EXPECT_EQ(probe(1), RGB(0, 255, 0));
  EXPECT_EQ(Placed().m_cFlight, 0);  // nothing stored before OK
  HoldForViewing();
  Press(sheet, PSBTN_CANCEL);
  EXPECT_EQ(Placed().m_cFlight, 0);
  for (int s = 0; s < 2; ++s) g_EditorDibs[kBmpCharacter + s] = std::move(saved[s]);
}


// Gives -1 (CB_ERR) when no row is selected.
int ComboSel(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCURSEL, 0, 0)); }
int ComboCount(cDlg* d, int id) { return int(SendMessageA(Item(d, id), CB_GETCOUNT, 0, 0)); }
bool Ticked(cDlg* d, int id) {
  return SendMessageA(Item(d, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

TEST_F(CharaPagesTest, BasicPageValuesAreHeldToTheirRangesAndStored) {
  cCharaDataSheet* sheet = Open(kCharaPageBasic);
  ASSERT_TRUE(sheet);
  cCharaBasicPage* page = sheet->m_pBasic;
  // 26 letters are typed; the box keeps the first 20.
  Type(page, kBasicName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(TextOf(Item(page, kBasicName)), "ABCDEFGHIJKLMNOPQRST");
  struct Case {
    int id;
    const char* typed;
  } cases[] = {
      {kBasicForce, "9"},         {kBasicCharaId, "150"},       {kBasicClones, "40"},
      {kBasicOffsetX, "-700"},    {kBasicOffsetXClone, "700"},  {kBasicOffsetY, "-5"},
      {kBasicOffsetYClone, "12"},
  };
  // The limits met here are 7 for the force, 99 for the id, 32 for the clones and 640 either way
  // for the offsets. -5 and 12 are within range and must pass unchanged.
  for (const Case& c : cases) Type(page, c.id, c.typed);
  Click(page, kBasicFaceRight);
  Click(page, kBasicMirrorX);
  Click(page, kBasicCondLatch);
  Choose(page, kBasicCondType, 1);
  EXPECT_EQ(ComboText(page, kBasicCondType, 1), "1つ以上の条件が真なら成立");
  // The edits survive a look at another page.
  sheet->SetCurPage(kCharaPageAbility);
  sheet->SetCurPage(kCharaPageBasic);
  EXPECT_EQ(TextOf(Item(page, kBasicOffsetXClone)), "640");
  Press(sheet, PSBTN_OK);
  const cEdChara& c = Placed();
  EXPECT_EQ(c.m_strName, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(c.m_cForce, 7);
  EXPECT_EQ(c.m_cCharaId, 99);
  EXPECT_EQ(c.m_cClones, 32);
  EXPECT_EQ(c.m_sOffsetX, -640);
  EXPECT_EQ(c.m_sOffsetXClone, 640);
  EXPECT_EQ(c.m_sOffsetY, -5);
  EXPECT_EQ(c.m_sOffsetYClone, 12);
  EXPECT_EQ(c.m_cFaceRight, 1);
  EXPECT_EQ(c.m_cMirrorX, 1);
  // The vertical mirror was not clicked, so it shows that ticking one mirror box leaves the other
  // alone.
  EXPECT_EQ(c.m_cMirrorY, 0);
  EXPECT_EQ(c.m_cCondLatch, 1);
  EXPECT_EQ(c.m_cCondType, 1);
}

// The link kinds each source offers, and a link's entry chosen anew: the ticked groups
// follow the new entry at once; "継承しない" and back leaves the checks enabled but unticked.
TEST_F(CharaPagesTest, BasicPageLinkKindsByModeAndALinkedEntryChosenAnew) {
  // The stage palette is filled before the table below takes the address of one of its entries;
  // assigning it later could leave that pointer dangling.
  EdStage.m_Palette.m_vChara = CommonPalette.m_vChara;
  cEdChara defaultChara;
  defaultChara.SetDefault();
  // The more general the source, the fewer link kinds it offers: three for a placed character, two
  // for a stage palette entry and one for a common or default one. With one kind there is nothing
  // to choose, so the combo is disabled.
  struct Case {
    int mode;
    cEdChara* target;
    int entry;
    int kinds;
    bool enabled;
  } cases[] = {
      {kSrcPlaced, nullptr, 0, 3, true},
      {kSrcStagePalette, &EdStage.m_Palette.m_vChara[1], 1, 2, true},
      {kSrcCommonPalette, &CommonPalette.m_vChara[1], 1, 1, false},
      {kSrcDefault, &defaultChara, 0, 1, false},
  };
  for (const Case& c : cases) {
    cCharaDataSheet* sheet = nullptr;
    // A placed character is opened by its cell; the other sources are named through SetCharaSource
    // first.
    if (c.mode == kSrcPlaced) {
      sheet = Open(kCharaPageBasic);
    } else {
      SetCharaSource(c.mode, c.target, -1, c.entry);
      sheet = OpenCharaDataWindow(nullptr, &app);
      Check(sheet, kCharaPageBasic);
    }
    ASSERT_TRUE(sheet) << c.mode;
    cCharaBasicPage* page = sheet->m_pBasic;
    EXPECT_EQ(ComboCount(page, kBasicLinkKind), c.kinds) << c.mode;
    EXPECT_EQ(ComboText(page, kBasicLinkKind, 0), "継承しない") << c.mode;
    EXPECT_EQ(Enabled(page, kBasicLinkKind), c.enabled) << c.mode;
    // Placed and default characters never change who controls them.
    const bool ownsControl = c.mode == kSrcStagePalette || c.mode == kSrcCommonPalette;
    EXPECT_EQ(Enabled(page, kBasicControl), ownsControl) << c.mode;
    // Cancel closes the window in each round, so the next source starts without one open.
    Press(sheet, PSBTN_CANCEL);
  }

  Placed().m_cLinkKind = kLinkCommon;
  Placed().m_sLinkIndex = 1;
  cCharaDataSheet* sheet = Open(kCharaPageBasic);
  ASSERT_TRUE(sheet);
  cCharaBasicPage* page = sheet->m_pBasic;
  // Palette entry 0 is left out of the list, so position p stands for entry p + 1: link index 1 is
  // position 0, and position 1 is stored as 2.
  ASSERT_EQ(ComboCount(page, kBasicLinkEntry), 2);
  EXPECT_EQ(ComboText(page, kBasicLinkEntry, 0), "001 one");
  EXPECT_EQ(ComboText(page, kBasicLinkEntry, 1), "002 two");
  Click(page, kBasicInherit0);  // the name group
  EXPECT_EQ(TextOf(Item(page, kBasicName)), "one");
  EXPECT_FALSE(Enabled(page, kBasicName));
  // The name group is still ticked, so the new entry's name must appear without another click.
  Choose(page, kBasicLinkEntry, 1);
  EXPECT_EQ(TextOf(Item(page, kBasicName)), "two");

  // Dropping the link unlocks the name box but leaves the copied text in it.
  Choose(page, kBasicLinkKind, 0);
  EXPECT_FALSE(Enabled(page, kBasicLinkEntry));
  EXPECT_TRUE(Enabled(page, kBasicName));
  Choose(page, kBasicLinkKind, 1);
  EXPECT_TRUE(Enabled(page, kBasicLinkEntry));
  // Choosing a link kind again does not bring the earlier ticks back. Group 1 is the control
  // group, hence the exception.
  for (int g = 0; g < kBasicGroupCount; ++g) {
    EXPECT_FALSE(Ticked(page, kBasicInherit0 + g)) << g;
    // The control group of a placed character stays disabled.
    EXPECT_EQ(Enabled(page, kBasicInherit0 + g), g != 1) << g;
  }
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(Placed().m_cLinkKind, kLinkCommon);
  EXPECT_EQ(Placed().m_sLinkIndex, 2);
  // The name copied while inheriting is stored as the character's own value, although the flag of
  // its group ends up as 0.
  EXPECT_EQ(Placed().m_strName, "two");
  EXPECT_EQ(Placed().m_bbInherit.At(0), 0);
}

// Switching a palette entry from player to computer enables its appearance conditions and
// its clone count, except a group that is inherited.
TEST_F(CharaPagesTest, ComputerControlEnablesConditionsAndClonesUnlessInherited) {
  EdStage.m_Palette.m_vChara = CommonPalette.m_vChara;
  cEdChara& entry = EdStage.m_Palette.m_vChara[1];
  // The entry starts as a player, and its link is valid in both rounds. Only the inherit flag of
  // the condition group differs between them.
  entry.m_cOperator = 0;
  entry.m_cLinkKind = kLinkCommon;
  entry.m_sLinkIndex = 2;
  const int condControls[] = {kBasicCondList, kBasicCondInsert, kBasicCondEdit,
                              kBasicCondDelete, kBasicCondType, kBasicCondLatch};
  for (bool inherited : {false, true}) {
    // Flag 4 belongs to the condition group. Set before opening, it must lock the condition
    // controls even after the switch to computer.
    entry.m_bbInherit.At(4) = inherited ? 1 : 0;
    SetCharaSource(kSrcStagePalette, &entry, -1, 1);
    cCharaDataSheet* sheet = OpenCharaDataWindow(nullptr, &app);
    Check(sheet, kCharaPageBasic);
    ASSERT_TRUE(sheet);
    cCharaBasicPage* page = sheet->m_pBasic;
    for (int id : condControls) EXPECT_FALSE(Enabled(page, id)) << id << " " << inherited;
    EXPECT_FALSE(Enabled(page, kBasicClones)) << inherited;
    Choose(page, kBasicControl, 1);
    for (int id : condControls) EXPECT_EQ(Enabled(page, id), !inherited) << id << " " << inherited;
    // The clone count is not part of the inherited group, so it is enabled in both rounds.
    EXPECT_TRUE(Enabled(page, kBasicClones)) << inherited;
    Choose(page, kBasicControl, 0);
    EXPECT_FALSE(Enabled(page, kBasicClones)) << inherited;
    // Cancel drops the changed control type, so the second round starts from a player again.
    Press(sheet, PSBTN_CANCEL);
  }
}

// The facing check turns the preview before OK; nothing is stored on Cancel.
TEST_F(CharaPagesTest, FacingRedrawsTheBasicPreview) {
  cDib saved[2];
  // The same swap as in the flight preview test: the shared sheets are kept here and returned at
  // the end.
  for (int s = 0; s < 2; ++s) saved[s] = std::move(g_EditorDibs[kBmpCharacter + s]);
  PaintCharaSheets();
  // The second facing's sheet is blue where the first is red.
  {
    // After this, column 0 is red in the first sheet and blue in the second, so its colour tells
    // which facing was drawn.
    cDib& other = g_EditorDibs[kBmpCharacter + 1];
    RECT cell = {0, 0, 32, 480};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(other.DC(), &cell, blue);
    DeleteObject(blue);
  }
  Placed().m_cGraphicKind = 1;
  Placed().m_sGraphic = 1;
  Placed().m_sGraphicOffset = 0;
  Placed().m_cFaceRight = 0;
  cCharaDataSheet* sheet = Open(kCharaPageBasic);
  ASSERT_TRUE(sheet);
  cCharaBasicPage* page = sheet->m_pBasic;
  auto probe = [page] { return GetPixel(page->m_vPicture.At(0).ctrl.m_Surface.DC(), 16, 16); };
  page->DrawPreview();
  const COLORREF left = probe();
  Click(page, kBasicFaceRight);
  const COLORREF right = probe();
  // Only the change matters. Either order of red and blue is accepted, so the test does not depend
  // on which sheet holds which facing.
  EXPECT_NE(left, right);
  EXPECT_TRUE((left == RGB(255, 0, 0) && right == RGB(0, 0, 255)) ||
              (left == RGB(0, 0, 255) && right == RGB(255, 0, 0)))
      << std::hex << left << " " << right;
  // A second click must bring back the first picture, not just a different one.
  Click(page, kBasicFaceRight);
  EXPECT_EQ(probe(), left);
  Press(sheet, PSBTN_CANCEL);
  EXPECT_EQ(Placed().m_cFaceRight, 0);
  for (int s = 0; s < 2; ++s) g_EditorDibs[kBmpCharacter + s] = std::move(saved[s]);
}

// The ability page's combos are stored with their base; "グループあり" enables the group
// number; stepping to a player entry disables the computer-only controls, and stepping back
// shows the entry as it was edited.
TEST_F(CharaPagesTest, AbilityCombosGroupRuleAndStepping) {
  // Entry 1 is a computer and entry 2 a player, so stepping between them crosses the rule that
  // enables the controls.
  CommonPalette.m_vChara[1].m_cOperator = 1;
  CommonPalette.m_vChara[2].m_cOperator = 0;
  cCharaDataSheet* sheet = OpenCommon(1, kCharaPageBasic);
  ASSERT_TRUE(sheet);
  sheet->SetCurPage(kCharaPageAbility);
  cCharaAbilityPage* page = sheet->m_pAbility;
  EXPECT_EQ(ComboCount(page, kAbilHitRange), 4);
  EXPECT_EQ(ComboText(page, kAbilHitRange, 3), "32×32");
  EXPECT_EQ(ComboCount(page, kAbilActRange), 4);
  EXPECT_EQ(ComboText(page, kAbilActRange, 3), "全範囲");
  EXPECT_EQ(ComboCount(page, kAbilActJudge), 3);
  EXPECT_EQ(ComboText(page, kAbilActJudge, 2), "範囲とグループが偽なら成立");
  EXPECT_TRUE(Enabled(page, kAbilHoldsItem));
  // A new character holds the item of its cell: the box starts ticked and a click clears it.
  EXPECT_TRUE(Ticked(page, kAbilHoldsItem));
  Click(page, kAbilHoldsItem);
  Choose(page, kAbilHitRange, 3);
  Choose(page, kAbilActRange, 2);
  Choose(page, kAbilActJudge, 1);
  EXPECT_FALSE(Ticked(page, kAbilHoldsItem));
  EXPECT_FALSE(Enabled(page, kAbilGroupNo));
  Click(page, kAbilHasGroup);
  EXPECT_TRUE(Enabled(page, kAbilGroupNo));
  // The number may not be negative: -3 is stored as 0.
  Type(page, kAbilGroupNo, "-3");

  // Stepping happens inside the open window. The edits of entry 1 must be kept although OK has not
  // been pressed yet.
  Click(page, kDataPageNext);  // entry 2, a player
  for (int id : {kAbilActRange, kAbilActJudge, kAbilHasGroup, kAbilGroupNo, kAbilScore,
                 kAbilHoldsItem}) {
    EXPECT_FALSE(Enabled(page, id)) << id;
  }
  Click(page, kDataPagePrev);  // back to entry 1, as edited
  EXPECT_EQ(TextOf(Item(page, kDataPageNumber)), "No.1");
  EXPECT_EQ(ComboSel(page, kAbilHitRange), 3);
  // The group box was ticked before stepping away. That the number is enabled again shows that the
  // rule is applied anew for the entry now shown.
  EXPECT_TRUE(Enabled(page, kAbilGroupNo));
  EXPECT_FALSE(Ticked(page, kAbilHoldsItem));
  Press(sheet, PSBTN_OK);
  const cEdChara& c = CommonPalette.m_vChara[1];
  // Here the stored numbers equal the list positions: 3, 2 and 1.
  EXPECT_EQ(c.m_cBodyHitRange, 3);
  EXPECT_EQ(c.m_cActRange, 2);
  EXPECT_EQ(c.m_cActJudge, 1);
  EXPECT_EQ(c.m_cHoldsItem, 0);
  EXPECT_EQ(c.m_cHasGroup, 1);
  EXPECT_EQ(c.m_sGroupNo, 0);
}

// The three ways to a new appearance condition: the "挿入" button, the popup's "新規挿入"
// and Ctrl+I on the list (through the application's accelerators). Each opens the chooser
// on a blank condition at the current row; after OK the row after it is current. At 99
// conditions each is refused: no chooser, no condition.
TEST_F(CharaPagesTest, ConditionInsertByButtonPopupAndKeyStopsAt99) {
  // The value serves as a label: it shows later which of the old conditions stands in which row.
  auto condWith = [](int value) {
    cCond c;
    c.StartNew(kCondStatus3);
    c.m_nValue = value;
    return c;
  };
  // The routes capture nothing and so fit a plain function pointer; the sheet and the application
  // are passed in, because the second half of the test uses another window.
  struct Route {
    const char* name;
    void (*run)(cCharaDataSheet* sheet, cApp& app);
  } routes[] = {
      {"button", [](cCharaDataSheet* sheet, cApp&) { Click(sheet->m_pBasic, kBasicCondInsert); }},
      {"popup", [](cCharaDataSheet* sheet, cApp&) {
         // Sends the command as a menu would: the high word and the last parameter are 0, and no
         // popup has to be opened.
         SendMessageA(sheet->m_pBasic->m_hWnd, WM_COMMAND, WPARAM(kCondInsertPopup), 0);
       }},
      {"Ctrl+I", [](cCharaDataSheet* sheet, cApp& app) {
         HWND list = Item(sheet->m_pBasic, kBasicCondList);
         // The key belongs to the list on this sheet, so the sheet is made active and the list
         // gets the focus before the message is built.
         SetForegroundWindow(sheet->m_hSheet);
         SetActiveWindow(sheet->m_hSheet);
         SetFocus(list);
         // Accelerators check Ctrl in the thread's key state, not in the message. The high bit,
         // 0x80, marks the key as held down.
         BYTE keys[256];
         GetKeyboardState(keys);
         const BYTE saved = keys[VK_CONTROL];
         keys[VK_CONTROL] = 0x80;
         SetKeyboardState(keys);
         MSG key{};
         key.hwnd = list;
         key.message = WM_KEYDOWN;
         key.wParam = 'I';
         key.lParam = 1;
         // The message goes straight to the application's translation step, without passing
         // through the queue.
         const int translated = app.PreTranslateMessage(&key);
         // Ctrl is released again before the check, so that later routes and tests do not run with
         // it held down.
         keys[VK_CONTROL] = saved;
         SetKeyboardState(keys);
         EXPECT_EQ(translated, 1) << "the accelerator did not reach the page";
       }},
  };

  Placed().m_vCond.clear();
  Placed().m_vCond.push_back(condWith(1));
  Placed().m_vCond.push_back(condWith(2));
  cCharaDataSheet* sheet = Open(kCharaPageBasic);
  ASSERT_TRUE(sheet);
  cCharaBasicPage* page = sheet->m_pBasic;
  HWND list = Item(page, kBasicCondList);
  for (const Route& r : routes) {
    SCOPED_TRACE(r.name);
    // The page's working copy grows from route to route, so the size is taken anew for each one.
    const size_t before = page->m_Work.m_vCond.size();
    // Row 1 alone selected and current.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, 1);
    SendMessageA(list, LB_SETCARETINDEX, 1, FALSE);
    SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(kBasicCondList, LBN_SELCHANGE),
                 LPARAM(list));
    // Must exist before the route runs, because the route returns only when both dialogs have
    // closed. The steps can therefore refer to local variables.
    cDialogDriver driver;
    int rowsSeen = -1, blankSeen = -1;
    // Looks at the page while the chooser is still open: the new row is already in place at
    // position 1, before a kind has been picked.
    driver.Then([&](HWND chooser) {
      rowsSeen = int(page->m_Work.m_vCond.size());
      blankSeen = page->m_Work.m_vCond[1].m_nValue == 0 ? 1 : 0;
      // Posted rather than sent, so that this step returns before the chooser handles the command
      // and the next dialog opens.
      PostMessageA(chooser, WM_COMMAND, WPARAM(kCondKindButton0 + kCondStatus3), 0);
    });
    driver.Then([](HWND editor) { PostMessageA(editor, WM_COMMAND, 1000, 0); });
    r.run(sheet, app);
    EXPECT_EQ(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Unexpected(), 0);
    EXPECT_EQ(rowsSeen, int(before) + 1);
    EXPECT_EQ(blankSeen, 1);
    ASSERT_EQ(page->m_Work.m_vCond.size(), before + 1);
    EXPECT_EQ(page->m_Work.m_vCond[1].m_cKind, kCondStatus3);
    // The old first and last conditions keep their ends: 1, 2 becomes 1, new, 2, then 1, new, new,
    // 2.
    EXPECT_EQ(page->m_Work.m_vCond[0].m_nValue, 1);
    EXPECT_EQ(page->m_Work.m_vCond.back().m_nValue, 2);
    // The insertion was at row 1, so row 2 is now current.
    EXPECT_EQ(page->m_CondList.ctrl.GetCurDataIndex(), 2);
  }
  Press(sheet, PSBTN_OK);
  // Two conditions at the start and one from each of the three routes make five.
  EXPECT_EQ(Placed().m_vCond.size(), 5u);

  Placed().m_vCond.assign(99, condWith(7));
  sheet = Open(kCharaPageBasic);
  ASSERT_TRUE(sheet);
  page = sheet->m_pBasic;
  for (const Route& r : routes) {
    SCOPED_TRACE(r.name);
    SendMessageA(Item(page, kBasicCondList), LB_SETCARETINDEX, 0, FALSE);
    // No steps are queued: a refused insertion opens no dialog, so there is nothing to answer.
    cDialogDriver driver;
    r.run(sheet, app);
    EXPECT_TRUE(driver.Seen().empty());
    EXPECT_EQ(page->m_Work.m_vCond.size(), 99u);
  }
  // OK also accepts a full list and stores it with its length unchanged.
  Press(sheet, PSBTN_OK);
  EXPECT_EQ(Placed().m_vCond.size(), 99u);
}

}  // namespace
