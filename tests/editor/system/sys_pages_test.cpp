// Pages "1", "2", "3" and "6" of the system settings sheet under Wine, driven by tab changes,
// control messages and the sheet's buttons: what reaches "data\System.dat", what Cancel
// leaves, the enabling rules, the font sample and the music test.
#include "editor/system/sys_general_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/project_windows_fixture.h"
#include "editor/system/sys_ini_page.h"
#include "editor/system/sys_page_rules.h"
#include "editor/system/sys_sound_page.h"
#include "foundation/bgm_manager.h"
#include "foundation/vox_api.h"
#include "model/system_vocab.h"
#include "support/recording_vox.h"
#include "support/wave_writer.h"
#include "support/win32/dialog_driver.h"
#include "support/win32/label_fit.h"

namespace {

// Zero-based tab positions, one less than the number on the tab: page "6" is 5 because pages "4"
// and "5" lie between.
enum : int { kPage1 = 0, kPage2 = 1, kPage3 = 2, kPage6 = 5 };

// Tests open the sheet, show a page and then work on the returned window. The helpers use
// SendMessage, so the page has handled an input by the time the helper returns. Values reach
// g_SysData only through the sheet's OK or Apply, which the tests press themselves.
class SysPagesTest : public ProjectWindowsTest {
 protected:
  void SetUp() override {
    SetUpProject("sys_pages");
    // Three entries give two real pieces of music. Entry 0 stays unnamed because the combos show
    // "なし" in its place.
    Database.m_vBgm.resize(3);
    Database.m_vBgm[1].m_strName = "Opening";
    Database.m_vBgm[2].m_strName = "Field";
  }

  // Null while no sheet is open: closing it by OK or Cancel resets the stage's pointer, which the
  // tests use as proof that it closed.
  cSysDataSheet* Sheet() const { return static_cast<cSysDataSheet*>(stage_->m_pSysDataSheet); }
  cSysDataSheet* Open() {
    Command(kCmdSystem);
    return Sheet();
  }
  // Shows the tab of the page (0-based) and returns the page's window.
  HWND Show(int index) {
    // A property sheet creates a page's window when its tab is first shown, so the handle is only
    // asked for after the switch and the pump. The sheet must already be open.
    Sheet()->SetCurPage(index);
    Pump();
    return Sheet()->Page(index)->m_hWnd;
  }
  static void Type(HWND page, int item, const char* text) {
    SetWindowTextA(GetDlgItem(page, item), text);
    // Sends the notification itself, so that the page's handler has certainly seen the new text
    // when the helper returns.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(item, EN_UPDATE), LPARAM(GetDlgItem(page, item)));
  }
  static void Click(HWND page, int item) { SendMessageA(GetDlgItem(page, item), BM_CLICK, 0, 0); }
  static void Choose(HWND page, int item, int row) {
    HWND combo = GetDlgItem(page, item);
    // CB_SETCURSEL does not notify the parent. Without the CBN_SELCHANGE that follows, the page
    // would not react to the new row, and neither the enabling rules nor the font sample would
    // change.
    SendMessageA(combo, CB_SETCURSEL, WPARAM(row), 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(item, CBN_SELCHANGE), LPARAM(combo));
  }
  static bool Checked(HWND page, int item) { return IsDlgButtonChecked(page, item) == BST_CHECKED; }
  static bool Enabled(HWND page, int item) { return IsWindowEnabled(GetDlgItem(page, item)) != 0; }
  static std::string Text(HWND page, int item) {
    char text[512] = "";
    GetDlgItemTextA(page, item, text, sizeof text);
    return text;
  }
  static std::vector<std::string> ComboTexts(HWND page, int item) {
    std::vector<std::string> out;
    HWND combo = GetDlgItem(page, item);
    const int n = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = "";
      SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  // Reads into a fresh record, so the result shows what the file holds and nothing left over in
  // g_SysData. The check is an EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  static cEdSysData Reloaded() {
    cEdSysData read;
    EXPECT_EQ(read.LoadFile("data\\System.dat"), 1);
    return read;
  }
};

// Page "3" is edited, but page "1" is in front when OK is pressed: the sheet must collect the
// values of every page that was shown and leave the fields of the others alone.
TEST_F(SysPagesTest, PageThreeValuesAreKeptWhenOkGoesThroughPageOne) {
  // Page "6" is never shown: its fields keep what the record holds, even in memory only.
  g_SysData.m_vIniKey.At(0).m_nValue = 7;
  g_SysData.m_vnBgm.At(5) = 40;  // past the music database's end
  ASSERT_NE(Open(), nullptr);
  HWND p3 = Show(kPage3);
  ASSERT_NE(p3, nullptr);
  // Stock boxes start at 1327 and reset boxes at 1457, so 1329 and 1459 are both entry 2 of their
  // arrays.
  Click(p3, 1329);                       // stock: Z position on
  Click(p3, 1459);                       // and its reset box
  Type(p3, 1358, "wave\\ok.wav");        // the "決定" sound
  Choose(p3, 1352, 2);                   // story music: entry 2
  Click(p3, 1454);                       // story music not looped
  Choose(p3, 1409, 1);                   // 24-bit bitmaps
  // Above the largest byte value, so 255 is expected in the file. Plain truncation to a byte would
  // give 44. The 12 typed next is in range and passes unchanged.
  Type(p3, 1410, "300");
  Type(p3, 1412, "12");
  EXPECT_EQ(ComboTexts(p3, 1420), (std::vector<std::string>{"なし", "001 Opening", "002 Field"}));
  EXPECT_EQ(SendMessageA(GetDlgItem(p3, 1420), CB_GETCURSEL, 0, 0), CB_ERR)
      << "a music entry past the database shows no item";
  ASSERT_NE(Show(kPage1), nullptr);
  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(stage_->m_pSysDataSheet, nullptr);
  const cEdSysData read = Reloaded();
  EXPECT_EQ(read.m_vbStock.At(2), 1);
  EXPECT_EQ(read.m_vbStockReset.At(2), 1);
  EXPECT_EQ(read.m_vstrSeFile.At(1), "wave\\ok.wav");
  EXPECT_EQ(read.m_vnBgm.At(1), 2);
  EXPECT_EQ(read.m_vbBgmLoop.At(1), 0);
  EXPECT_EQ(read.m_vbBgmLoop.At(0), 1);
  // Entry 40 does not exist among three, so the combo has no selection and the save turns the
  // field into "no music". Opening and closing the sheet is enough to change such a field.
  EXPECT_EQ(read.m_vnBgm.At(5), 0) << "written as 0";
  EXPECT_EQ(read.m_nBmpFormat, 1);
  EXPECT_EQ(read.m_cTransR, 255);
  EXPECT_EQ(read.m_cTransG, 12);
  EXPECT_EQ(read.m_vIniKey.At(0).m_nValue, 7);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

TEST_F(SysPagesTest, CancelLeavesTheFileAndTheRecordAsTheyWere) {
  // Writes the record first, so that there is a file to compare byte for byte after Cancel.
  ASSERT_EQ(g_SysData.Save(0), 1);
  const std::string before = ReadTestFile("data\\System.dat");
  ASSERT_NE(Open(), nullptr);
  // Changes at least one text, box or combo on each of the four pages, because every page holds
  // its own pending values that Cancel has to drop.
  HWND p1 = Show(kPage1);
  Type(p1, 1317, "Another title");
  Click(p1, 1320);
  Choose(p1, 1454, 3);
  HWND p2 = Show(kPage2);
  Click(p2, 1320);
  Type(p2, 1336, "12");
  HWND p3 = Show(kPage3);
  Click(p3, 1327);
  Choose(p3, 1349, 1);
  HWND p6 = Show(kPage6);
  Type(p6, 1418, "D3D");
  Type(p6, 1423, "5");
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  EXPECT_EQ(stage_->m_pSysDataSheet, nullptr);
  EXPECT_EQ(ReadTestFile("data\\System.dat"), before);
  // These are the values of a new record, which SetUp left in place. Looking at g_SysData as well
  // as the file catches a page that writes into the record before the apply.
  EXPECT_EQ(g_SysData.m_strGameTitle, "");
  EXPECT_EQ(g_SysData.m_nWorldCount, 40);
  EXPECT_EQ(g_SysData.m_vIniKey.At(0).m_strKey, "Direct3D");
  EXPECT_EQ(g_SysData.m_vnBgm.At(0), 0);
  EXPECT_TRUE(StageShownAndEnabled());
}

TEST_F(SysPagesTest, ValueEditsStoreWithinTheirRanges) {
  struct Case {
    const char* name;
    int page, item;
    const char* typed;
    // A plain function pointer, which the lambdas without captures convert to. The same reader is
    // used on the live record and on the reloaded file.
    int (*field)(const cEdSysData&);
    int expected;
  };
  // Nearly every input lies one step outside its range and must land on the nearest limit: 0
  // becomes 1, 33 becomes 32 and 100 becomes 99. The 42 of the last case is inside and must come
  // through untouched.
  const Case cases[] = {
      {"1UP score 0", kPage1, 1327, "0", [](const cEdSysData& s) { return s.m_nScorePer1Up; }, 1},
      {"1UP score 1000000", kPage1, 1327, "1000000",
       [](const cEdSysData& s) { return s.m_nScorePer1Up; }, 999999},
      {"effect speed 33", kPage1, 1329, "33",
       [](const cEdSysData& s) { return s.m_nInvincibleEffectSpeed; }, 32},
      {"worlds 0", kPage2, 1336, "0", [](const cEdSysData& s) { return s.m_nWorldCount; }, 1},
      {"challenge lives 100", kPage2, 1330, "100",
       [](const cEdSysData& s) { return s.m_vnInitialLives.At(1); }, 99},
      {"blue 256", kPage3, 1414, "256", [](const cEdSysData& s) { return int(s.m_cTransB); }, 255},
      {"Direct3D 100", kPage6, 1423, "100",
       [](const cEdSysData& s) { return s.m_vIniKey.At(0).m_nValue; }, 99},
      {"Direct3D -1", kPage6, 1423, "-1",
       [](const cEdSysData& s) { return s.m_vIniKey.At(0).m_nValue; }, 0},
      {"DirectMusic 42", kPage6, 1448, "42",
       [](const cEdSysData& s) { return s.m_vIniKey.At(10).m_nValue; }, 42},
  };
  ASSERT_NE(Open(), nullptr);
  // All cases share one open sheet. Apply stores without closing it, so each case starts from what
  // the previous ones stored, and the pages are shown again rather than created again.
  for (const Case& c : cases) {
    HWND page = Show(c.page);
    ASSERT_NE(page, nullptr) << c.name;
    Type(page, c.item, c.typed);
    Press(Sheet()->m_hSheet, PSBTN_APPLYNOW);
    ASSERT_NE(Sheet(), nullptr) << "Apply keeps the sheet";
    EXPECT_EQ(c.field(g_SysData), c.expected) << c.name;
    // Apply must update the record in memory and also write the file, hence the second look at the
    // same field.
    EXPECT_EQ(c.field(Reloaded()), c.expected) << c.name;
  }
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
}

TEST_F(SysPagesTest, PageOneEnablingFollowsItsCheckBoxes) {
  ASSERT_NE(Open(), nullptr);
  HWND p1 = Show(kPage1);
  // New record: no 1UP at clear, replay saving on, no invincibility effect.
  EXPECT_FALSE(Enabled(p1, 1327));
  EXPECT_TRUE(Enabled(p1, 1358));
  EXPECT_TRUE(Enabled(p1, 1456));
  EXPECT_FALSE(Enabled(p1, 1329));
  // Flips all three controlling boxes: 1357 goes on and releases the score edit, 1356 goes off and
  // locks the replay controls, 1361 goes on and releases the effect speed.
  Click(p1, 1357);
  Click(p1, 1356);
  Click(p1, 1361);
  // The title holds 30 characters, a double-byte one counting as one.
  std::string title;
  // 31 characters of two bytes each make 62 bytes. The limit counts characters, so 30 of them, the
  // first 60 bytes, are kept and the cut never splits a character. Unlike the terms on page "5", a
  // title that is too long is shortened, not refused.
  for (int i = 0; i < 31; ++i) title += "あ";
  Type(p1, 1317, title.c_str());
  EXPECT_TRUE(Enabled(p1, 1327));
  EXPECT_TRUE(Enabled(p1, 1328)) << "the spin follows its edit";
  EXPECT_FALSE(Enabled(p1, 1358));
  EXPECT_FALSE(Enabled(p1, 1456));
  EXPECT_TRUE(Enabled(p1, 1329));
  Press(Sheet()->m_hSheet, PSBTN_OK);
  const cEdSysData read = Reloaded();
  EXPECT_EQ(read.m_b1UpOnStageClear, 1);
  EXPECT_EQ(read.m_bReplaySave, 0);
  EXPECT_EQ(read.m_bInvincibleEffect, 1);
  EXPECT_EQ(read.m_strGameTitle, title.substr(0, 60));
}

TEST_F(SysPagesTest, PageTwoSharedLivesOffClearsTheMapBoxes) {
  ASSERT_NE(Open(), nullptr);
  HWND p2 = Show(kPage2);
  ASSERT_TRUE(Checked(p2, 1320));
  ASSERT_TRUE(Checked(p2, 1356));
  ASSERT_TRUE(Checked(p2, 1358));
  // One click has two effects on the map boxes: they lose their ticks and become disabled. On page
  // "3" a disabled box keeps its tick.
  Click(p2, 1320);
  EXPECT_FALSE(Checked(p2, 1356));
  EXPECT_FALSE(Checked(p2, 1358));
  EXPECT_FALSE(Enabled(p2, 1356));
  EXPECT_FALSE(Enabled(p2, 1358));
  // Infinite lives (on in a new record) disable a mode's lives, which are still written.
  EXPECT_FALSE(Enabled(p2, 1321));
  EXPECT_FALSE(Enabled(p2, 1330));
  // The edit is disabled at this point but still takes text from code, and 7 must reach the file
  // together with the infinite flag that is still set.
  Type(p2, 1321, "7");
  Click(p2, 1328);
  EXPECT_TRUE(Enabled(p2, 1330));
  EXPECT_TRUE(Enabled(p2, 1331)) << "the spin follows its edit";
  // Ranking off for the free mode disables its five columns.
  Click(p2, 1342);
  for (int id : {1339, 1340, 1341, 1354, 1355}) EXPECT_FALSE(Enabled(p2, id)) << id;
  EXPECT_TRUE(Enabled(p2, 1332));
  Click(p2, 1354);  // a disabled box still clicks from code: its value is written
  Press(Sheet()->m_hSheet, PSBTN_OK);
  const cEdSysData read = Reloaded();
  EXPECT_EQ(read.m_bShareLives, 0);
  EXPECT_EQ(read.m_bMapOnDeath, 0);
  EXPECT_EQ(read.m_bShowLivesOnMap, 0);
  EXPECT_EQ(read.m_vnInitialLives.At(0), 7);
  EXPECT_EQ(read.m_vbInfiniteLives.At(0), 1);
  EXPECT_EQ(read.m_vbInfiniteLives.At(1), 0);
  EXPECT_EQ(read.m_vRanking.At(2).m_nValue, 0);
  // 1354 is the fourth of the free mode's five columns, hence flag 3. Its click came while it was
  // disabled.
  EXPECT_EQ(read.m_vRanking.At(2).m_vbFlags.At(3), 0);
  EXPECT_EQ(read.m_vnInitialLives.At(3), 99) << "the fourth mode is not on the page";
}

// Each mode's ranking row on page "2" shows its five labels whole, "クリア時間" too, none
// running into the box beside it.
TEST_F(SysPagesTest, PageTwoRankingRowsShowEveryLabelWhole) {
  ASSERT_NE(Open(), nullptr);
  HWND p2 = Show(kPage2);
  // The ids follow the order of the labels on the screen. They are not consecutive: the two last
  // columns of all modes take 1350 to 1355 in pairs.
  const struct {
    const char* mode;
    int ids[5];  // スコア, 残り時間, クリア時間, 残りHP, 残りSP
  } rows[] = {{"story", {1326, 1323, 1324, 1350, 1351}},
              {"challenge", {1332, 1333, 1334, 1352, 1353}},
              {"free", {1339, 1340, 1341, 1354, 1355}}};
  for (const auto& row : rows) {
    for (int id : row.ids) EXPECT_TRUE(ShowsLabelWhole(GetDlgItem(p2, id))) << row.mode;
  }
}

TEST_F(SysPagesTest, TheFontSampleFollowsTheFontCombo) {
  ASSERT_EQ(g_SysData.m_nFont, kDefaultFontIndex);
  ASSERT_NE(Open(), nullptr);
  Show(kPage1);
  auto* page = static_cast<cSysGeneralDlg*>(Sheet()->Page(kPage1));
  // Kept as a reference, so that the second probe sees what the page drew after the combo changed
  // and not a copy of the first drawing.
  const cDib& surface = page->m_Sample.ctrl.m_Surface;
  // The sample's face and height, and white text drawn on black.
  auto probe = [&](const char* face) {
    ASSERT_NE(surface.Font(), nullptr);
    LOGFONTA font{};
    ASSERT_NE(GetObjectA(surface.Font(), sizeof font, &font), 0);
    EXPECT_STREQ(font.lfFaceName, face);
    EXPECT_EQ(font.lfHeight, kSysFontSampleHeight);
    // GDI may hold back drawing calls in a batch. They have to be finished before the pixels are
    // read straight from memory.
    GdiFlush();
    const DibPixels pixels = surface.ImagePixels();
    ASSERT_NE(pixels.bits, nullptr);
    int white = 0, black = 0;
    for (int y = 0; y < pixels.height; ++y) {
      for (int x = 0; x < pixels.width; ++x) {
        const uint8_t* p = pixels.At(x, y);
        // Only pure white and pure black are counted, so smoothed edges of the letters count as
        // neither. More than 20 white pixels prove that text was drawn, and more black than white
        // that it stands on a dark ground.
        if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++black;
      }
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(black, white);
  };
  probe(FontNameTable[kDefaultFontIndex]);
  EXPECT_EQ(Text(page->m_hWnd, 1454), FontNameTable[kDefaultFontIndex]);
  Choose(page->m_hWnd, 1454, 0);
  probe(FontNameTable[0]);
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  // The choice of row 0 reached the sample at once but must not have reached the record.
  EXPECT_EQ(g_SysData.m_nFont, kDefaultFontIndex);
}

TEST_F(SysPagesTest, IniRowsOfAnotherKindAreShownDisabledAndWrittenBackUnchanged) {
  // "Bpp" stored as a text key and "FreeStage" as a numeric one, one key more than the rows.
  cEdIniKey& bpp = g_SysData.m_vIniKey.At(2);
  bpp.m_nKind = 1;
  bpp.m_strValue = "deep";
  cEdIniKey& freeStage = g_SysData.m_vIniKey.At(8);
  freeStage.m_nKind = 0;
  freeStage.m_nValue = 5;
  // Takes index 11, one past the last row of the page. No control shows it, so it can only survive
  // if the page leaves the keys it has no row for in place.
  cEdIniKey extra;
  extra.SetString("Extra", "kept");
  g_SysData.m_vIniKey.push_back(extra);
  ASSERT_NE(Open(), nullptr);
  HWND p6 = Show(kPage6);
  auto* page = static_cast<cSysIniDlg*>(Sheet()->Page(kPage6));
  for (int row = 0; row < kIniKeyCount; ++row) {
    // Rows 2 and 8 are the two whose key was given the other kind above. Being unbound must not
    // spread to their neighbours.
    EXPECT_EQ(page->RowBound(row), row != 2 && row != 8) << row;
  }
  EXPECT_EQ(Text(p6, 1420), "Bpp");
  EXPECT_EQ(Text(p6, 1428), "deep");
  EXPECT_EQ(Text(p6, 1441), "FreeStage");
  EXPECT_EQ(Text(p6, 1442), "5");
  for (int id : {1420, 1428, 1429, 1441, 1442}) EXPECT_FALSE(Enabled(p6, id)) << id;
  EXPECT_TRUE(Enabled(p6, 1448));
  Type(p6, 1420, "Bits");  // a disabled box may still get text from code: it is not bound
  // Row 10 is bound, so its new name and value are stored. It is the counterpart to the text typed
  // into the unbound row 2, which must not be.
  Type(p6, 1447, "Music");
  Type(p6, 1448, "0");
  // These two controls belong to no key row and go to fields of their own, checked at the end as
  // m_nDDBpp0Depth and m_bFreeStageToTitle.
  Choose(p6, 1467, 0);
  Click(p6, 1497);
  Press(Sheet()->m_hSheet, PSBTN_OK);
  const cEdSysData read = Reloaded();
  // The size shows that the key without a row was neither dropped nor doubled.
  ASSERT_EQ(read.m_vIniKey.size(), size_t(kIniKeyCount + 1));
  EXPECT_EQ(read.m_vIniKey.At(2).m_strKey, "Bpp");
  EXPECT_EQ(read.m_vIniKey.At(2).m_nKind, 1);
  EXPECT_EQ(read.m_vIniKey.At(2).m_strValue, "deep");
  EXPECT_EQ(read.m_vIniKey.At(8).m_nKind, 0);
  EXPECT_EQ(read.m_vIniKey.At(8).m_nValue, 5);
  EXPECT_EQ(read.m_vIniKey.At(10).m_strKey, "Music");
  EXPECT_EQ(read.m_vIniKey.At(10).m_nValue, 0);
  EXPECT_EQ(read.m_vIniKey.At(11).m_strValue, "kept");
  EXPECT_EQ(read.m_nDDBpp0Depth, 0);
  EXPECT_EQ(read.m_bFreeStageToTitle, 1);
}

TEST_F(SysPagesTest, PageThreeEnablingKeepsTheValuesOfDisabledControls) {
  // A value other than the limits, so that finding 177 in the file means it was kept and not reset
  // or clamped.
  g_SysData.m_cTransG = 177;
  ASSERT_NE(Open(), nullptr);
  HWND p3 = Show(kPage3);
  // Remaining HP: not stocked, reset on (a new record's values).
  EXPECT_FALSE(Checked(p3, 1338));
  EXPECT_TRUE(Checked(p3, 1468));
  EXPECT_FALSE(Enabled(p3, 1468));
  EXPECT_TRUE(Enabled(p3, 1457)) << "graphic is stocked";
  Click(p3, 1327);
  EXPECT_FALSE(Enabled(p3, 1457));
  // On and off again: the reset box follows its stock box both ways and its own tick is never
  // touched, which the reloaded entry 11 confirms.
  Click(p3, 1338);
  EXPECT_TRUE(Enabled(p3, 1468));
  Click(p3, 1338);
  EXPECT_FALSE(Enabled(p3, 1468));
  for (int id : {1410, 1411, 1412, 1414}) EXPECT_FALSE(Enabled(p3, id)) << id;
  // Row 1 is the 24-bit format, the one in which the colour controls can be used. Going back to
  // row 0 disables them, yet the colour is still written.
  Choose(p3, 1409, 1);
  for (int id : {1410, 1411, 1412, 1414}) EXPECT_TRUE(Enabled(p3, id)) << id;
  Choose(p3, 1409, 0);
  EXPECT_FALSE(Enabled(p3, 1412));
  Press(Sheet()->m_hSheet, PSBTN_OK);
  const cEdSysData read = Reloaded();
  EXPECT_EQ(read.m_vbStock.At(0), 0);
  EXPECT_EQ(read.m_vbStock.At(11), 0);
  EXPECT_EQ(read.m_vbStockReset.At(11), 1);
  EXPECT_EQ(read.m_nBmpFormat, 0);
  EXPECT_EQ(read.m_cTransG, 177) << "written while disabled";
}

TEST_F(SysPagesTest, SoundEffectsAreChosenRelativeAndPlayedAsTyped) {
  CreateDirectoryA("wave", nullptr);
  WriteTestFile("wave\\free.wav", MakeWave(WaveSpec()));
  WriteTestFile("wave\\hit.wav", MakeWave(WaveSpec()));
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, folder);
  // The chooser is given a full path, while the page must end up with the path relative to the
  // project folder, which is the current directory.
  const std::string chosen = std::string(folder) + "\\wave\\hit.wav";
  ASSERT_NE(Open(), nullptr);
  HWND p3 = Show(kPage3);
  {
    // The chooser answers with a file of the project's wave folder, then is cancelled.
    cDialogDriver driver;
    // The chooser is modal, so the click that opens it returns only when it has closed. The answer
    // therefore has to be queued before the click.
    driver.Then([&](HWND dlg) {
      // The file name box of the common dialog is either a combo (0x47c) or an edit (0x480),
      // depending on its style. Setting both reaches whichever is there, as a missing item is
      // simply passed over.
      for (int id : {0x47c, 0x480}) SetDlgItemTextA(dlg, id, chosen.c_str());
      // Posted, not sent, so the dialog ends after this action has returned and not in the middle
      // of it.
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    Click(p3, 1374);  // "ページ切り替え"
    driver.ThenEnd(IDCANCEL);
    Click(p3, 1371);  // "セーブ"
    EXPECT_EQ(driver.Unexpected(), 0);
    // One dialog for each click. The cancelled one leaves its edit, 1370, empty.
    EXPECT_EQ(driver.Seen().size(), 2u);
  }
  EXPECT_EQ(Text(p3, 1373), ".\\wave\\hit.wav");
  EXPECT_EQ(Text(p3, 1370), "");

  // The preview device on for this test only (off again whatever happens).
  struct MciOn {
    MciOn() { g_Mci.Init(); }
    ~MciOn() { g_Mci.Destroy(); }
  } mciOn;
  const char* const elements[] = {"wave\\free.wav", nullptr};
  ASSERT_TRUE(g_Mci.Open("waveaudio", elements));
  // An empty path is no error and plays nothing without a word. A path that cannot be played gives
  // exactly one message box.
  const struct { const char* path; size_t boxes; } cases[] = {
      {"", 0}, {"wave\\hit.mp3", 1}, {"wave\\missing.wav", 1}};
  for (const auto& c : cases) {
    Type(p3, 1355, c.path);
    Click(p3, 1357);
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), c.boxes) << c.path;
    if (c.boxes) {
      EXPECT_EQ(boxes[0].text, "読み込み失敗！");
    }
  }
  // Playing needs a wave output device, which a test machine may lack, so this part runs only
  // where there is one.
  if (waveOutGetNumDevs() > 0) {
    Click(p3, 1375);  // the chosen path, not yet applied
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
    EXPECT_EQ(g_Mci.Playing(), 0);
  }
  EXPECT_EQ(g_SysData.m_vstrSeFile.At(6), "") << "the record waits for the apply";
  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(Reloaded().m_vstrSeFile.At(6), ".\\wave\\hit.wav");
}

// Puts a recorder in place of the music player, so the tests can compare the exact sequence of
// player calls in g_VoxCalls.
class SysMusicTest : public SysPagesTest {
 protected:
  void SetUp() override {
    // The base must run first: it sizes the music database whose entries are given paths and a
    // volume here.
    SysPagesTest::SetUp();
    ASSERT_TRUE(music_.Start(g_BgmManager));
    Database.m_vBgm[1].m_strPath = "bgm\\good1.ogg";
    Database.m_vBgm[1].m_nVolume = 60;
    Database.m_vBgm[2].m_strPath = "bgm\\bad2.ogg";
    // Drops whatever starting the player recorded, so that a test sees its own calls only.
    g_VoxCalls.clear();
  }
  void TearDown() override {
    // The recorder goes before the base is torn down, the reverse of the order in SetUp.
    music_.Stop();
    SysPagesTest::TearDown();
  }
  cRecordingMusic music_;
};

TEST_F(SysMusicTest, PlayTakesSlotZeroLoopedAndForcedWhateverTheLoopBox) {
  ASSERT_NE(Open(), nullptr);
  HWND p3 = Show(kPage3);
  Choose(p3, 1418, 1);  // the replay screen's row
  Click(p3, 1482);      // its loop box off: not consulted
  Click(p3, 1419);
  // The order counts too: volume and loop are set after the file is open and before it plays. The
  // loop is endless although the row's box has just been unticked.
  EXPECT_EQ((std::vector<std::string>{"open bgm\\good1.ogg", "volume 60",
                                      "loop " + std::to_string(kVoxLoopEndless), "play"}),
            g_VoxCalls);
  EXPECT_EQ(0, g_BgmManager.CurrentSlot());
  EXPECT_STREQ("bgm\\good1.ogg", music_.ogg.path);
  g_VoxCalls.clear();
  Click(p3, 1419);
  ASSERT_GE(g_VoxCalls.size(), 4u) << "forced: the same slot starts again";
  // Looks at the last four calls only, since calls that end the first playback may come before
  // them. The block must again begin with opening the file.
  EXPECT_EQ("open bgm\\good1.ogg", g_VoxCalls[g_VoxCalls.size() - 4]);

  // "なし" and a row whose selection is gone play nothing.
  g_VoxCalls.clear();
  Click(p3, 1350);
  EXPECT_TRUE(g_VoxCalls.empty());
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());

  // A file the player refuses says so and leaves the page as it was.
  Choose(p3, 1349, 2);
  Click(p3, 1350);
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "読み込み失敗！");
  EXPECT_EQ(boxes[0].caption, "エラー");
  ASSERT_NE(Sheet(), nullptr);

  // Music still playing stops when the sheet goes.
  Choose(p3, 1349, 1);
  Click(p3, 1350);
  ASSERT_FALSE(g_VoxCalls.empty());
  // Makes sure that music is running and the log ends with "play". After the log is cleared, a
  // "stop" can only come from closing the sheet.
  ASSERT_EQ(g_VoxCalls.back(), "play");
  g_VoxCalls.clear();
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  ASSERT_FALSE(g_VoxCalls.empty());
  EXPECT_EQ(g_VoxCalls.back(), "stop");
}

TEST_F(SysMusicTest, WithOnlyEntryZeroEveryComboOffersNone) {
  // Leaves entry 0 alone in the database, so each combo has the single row "なし", and pressing any
  // play button must neither call the player nor show a message.
  Database.m_vBgm.resize(1);
  ASSERT_NE(Open(), nullptr);
  HWND p3 = Show(kPage3);
  for (const SysBgmRow& row : kSysBgmRows) {
    EXPECT_EQ(ComboTexts(p3, row.combo), std::vector<std::string>{"なし"}) << row.combo;
    Click(p3, row.play);
  }
  EXPECT_TRUE(g_VoxCalls.empty());
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
}

}  // namespace
