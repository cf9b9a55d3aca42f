// The stage settings sheet under Wine: the basic page's size, limits, memory figures and
// enabling rules, the background-layer list and dialog, and the two advanced pages, driven
// by messages from the stage editor's menu to OK.
#include "editor/stage/stage_setting_sheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/project_windows_fixture.h"
#include "foundation/bgm_manager.h"
#include "foundation/dib_pixels.h"
#include "foundation/vox_api.h"
#include "support/recording_vox.h"
#include "support/win32/dialog_driver.h"
#include "support/win32/label_fit.h"

namespace {

// SetFreeMemorySource takes a plain function, so the figure it reports has to live in a global.
// Tests change it to make memory short or plentiful, even while the sheet is open.
unsigned g_freeBytes = 0;
unsigned FakeFreeMemory() { return g_freeBytes; }

// Sets the whole text at once and sends the EN_UPDATE that typing would cause, so the page's
// handler runs. Focus does not move, so nothing that depends on leaving the box happens here.
void TypeInto(HWND dlg, int id, const char* text) {
  SetDlgItemTextA(dlg, id, text);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), LPARAM(GetDlgItem(dlg, id)));
}
// BM_SETCHECK does not notify the parent, so the click is sent by hand. The state is set first
// because a handler that reads the box must find the new value.
void SetCheck(HWND dlg, int id, bool on) {
  SendMessageA(GetDlgItem(dlg, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dlg, id)));
}
// CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the notification follows by hand, after the
// selection is in place.
void Choose(HWND dlg, int id, int position) {
  SendMessageA(GetDlgItem(dlg, id), CB_SETCURSEL, WPARAM(position), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(GetDlgItem(dlg, id)));
}
// Sends only the notification and leaves a check box's state alone; SetCheck is for those.
// SendMessage returns once the handler is done, so when a button opens a modal dialog, its driver
// must be ready before this call.
void Click(HWND dlg, int id) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dlg, id)));
}
std::string ItemText(HWND dlg, int id) {
  char text[256] = "";
  GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}
bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }
// LB_GETTEXT is given no buffer size, so a row must fit in 256 bytes with its terminator. For a
// row that does not exist the text stays empty.
std::string ListRow(HWND list, int row) {
  char text[256] = "";
  SendMessageA(list, LB_GETTEXT, WPARAM(row), reinterpret_cast<LPARAM>(text));
  return text;
}

// The file chooser of the "参照" buttons: records what it was asked and answers `g_answer`.
std::string g_folder, g_filter, g_answer;
// Stands in for the file dialog and always reports a chosen file. The filter is a list of strings,
// each ended by a zero byte, with an empty string at the end. The loop steps from one string to
// the next and joins them with bars, giving for example "BitmapFile ( *.bmp )|*.bmp|", which a
// test can compare as one string.
int AnsweringChooser(HWND, char* buffer, int size, const char* folder, const char*,
                     const char* filter, const char*, int, std::vector<std::string>*) {
  g_folder = folder;
  g_filter.clear();
  for (const char* p = filter; *p; p += strlen(p) + 1) g_filter.append(p).push_back('|');
  lstrcpynA(buffer, g_answer.c_str(), size);
  return 1;
}

class StageSettingSheetTest : public ProjectWindowsTest {
 protected:
  void SetUp() override {
    SetUpProject("stage_setting_sheet");
    StageDoc.m_bStageOpen = 1;
    // Nearly 4 GB reported free, so memory limits come into play only in tests that lower the
    // figure.
    g_freeBytes = 0xF0000000u;
    StageDoc.SetFreeMemorySource(&FakeFreeMemory);
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave the sheet open. It is cancelled while the
    // project and its windows still exist, before the base class takes them down.
    if (g_pStageSettingsSheet) {
      Press(g_pStageSettingsSheet->m_hSheet, PSBTN_CANCEL);
    }
    // The memory source, the file chooser and the bitmap colours outlive a single test, so each is
    // reset for the next one.
    StageDoc.SetFreeMemorySource(nullptr);
    SetSettingFileChooser(nullptr);
    ResetBitmapColours();
    ProjectWindowsTest::TearDown();
  }

  // The cast is unchecked and keeps null as null, so the result can be compared with nullptr when
  // no sheet is open.
  cStageSettingsSheet* Sheet() const {
    return static_cast<cStageSettingsSheet*>(g_pStageSettingsSheet);
  }
  // Opens the sheet through the editor's menu command, as a user would. The result is null if no
  // sheet appeared, which is why tests assert on it before using Basic() or ShowPage().
  cStageSettingsSheet* Open() {
    Command(kCmdStageSettings);
    return Sheet();
  }
  HWND Basic() const { return Sheet()->Basic()->m_hWnd; }
  // Shows page `index` (so that it is created) and gives its window.
  HWND ShowPage(int index) {
    // The index must be 0 to 2, in the order of the tabs. Messages are pumped before the window
    // handle is read, because a property page gets its window only when it is first shown.
    Sheet()->SetCurPage(index);
    Pump();
    cDlg* pages[] = {Sheet()->Basic(), Sheet()->Advanced(), Sheet()->Advanced2()};
    return pages[index]->m_hWnd;
  }
};

TEST_F(StageSettingSheetTest, TheMenuOpensThreePagesAndATooSmallSizeAppliesAs20By15) {
  ASSERT_EQ(EdStage.SetSize(30, 20, 0, 0), 1);
  cStageSettingsSheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(WindowText(sheet->m_hSheet), "ステージの設定");
  const std::vector<std::string> tabs = {"基本設定", "高度な設定", "高度な設定2"};
  EXPECT_EQ(TabTexts(sheet->m_hSheet), tabs);
  // The stage editor's window is hidden while the sheet is open and must be back, shown and
  // enabled, after OK.
  EXPECT_FALSE(IsWindowVisible(stage_->m_hWnd));
  EXPECT_EQ(ItemText(Basic(), kBasicWidth), "30");

  // Both values stay below the minimum in their boxes, since focus never leaves them. Raising 19 x
  // 10 to 20 x 15 is therefore the work of applying.
  TypeInto(Basic(), kBasicWidth, "19");
  TypeInto(Basic(), kBasicHeight, "10");
  EXPECT_EQ(EdStage.m_nWidth, 30) << "nothing is written before the sheet applies";
  Press(sheet->m_hSheet, PSBTN_OK);
  EXPECT_EQ(g_pStageSettingsSheet, nullptr);
  EXPECT_EQ(EdStage.m_nWidth, 20);
  EXPECT_EQ(EdStage.m_nHeight, 15);
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  EXPECT_TRUE(StageShownAndEnabled());
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

TEST_F(StageSettingSheetTest, ALeftLimitOf500OnAStageOf100BlocksReads80) {
  ASSERT_EQ(EdStage.SetSize(100, 30, 0, 0), 1);
  ASSERT_NE(Open(), nullptr);
  SetCheck(Basic(), kBasicUseLeft, true);
  TypeInto(Basic(), kBasicLeft, "500");
  EXPECT_EQ(ItemText(Basic(), kBasicHiddenFirst), "隠れる幅 80(bl)");
  // Right limit 60 on 100 columns leaves columns 61 to 99 hidden, which is 39.
  TypeInto(Basic(), kBasicRight, "60");
  EXPECT_EQ(ItemText(Basic(), kBasicHiddenFirst + 1), "隠れる幅 39(bl)");
  // The typed width counts, not the stage's.
  TypeInto(Basic(), kBasicWidth, "50");
  // With 50 columns typed, the left limit can hide at most 50 - 20 = 30, although the stage still
  // has 100.
  EXPECT_EQ(ItemText(Basic(), kBasicHiddenFirst), "隠れる幅 30(bl)");
  TypeInto(Basic(), kBasicWidth, "100");
  // The stored left limit is the bounded 80, not the typed 500. The right limit of 60 survives the
  // detour over a width of 50, so typing a narrower size does not rewrite it.
  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(EdStage.m_nUseScrollMinX, 1);
  EXPECT_EQ(EdStage.m_nScrollMinX, 80);
  EXPECT_EQ(EdStage.m_nScrollMaxX, 60);
}

// A box whose minimum has two digits takes a value typed digit by digit; leaving it brings
// what was typed into range, which Apply stores, and its up-down button stays in range.
TEST_F(StageSettingSheetTest, BoxesWithTwoDigitMinimumsTakeTypedDigitsAndClampWhenLeft) {
  // The size is set once, before the loop, so each case starts from what the one before left in
  // EdStage.
  ASSERT_EQ(EdStage.SetSize(100, 30, 0, 0), 1);
  // A check of 0 means that the box needs no check box switched on first. The limits' minimums are
  // the last block of the smallest stage: 20 - 1 = 19 and 15 - 1 = 14. The pointer reads the
  // stored value directly from the global stage.
  const struct {
    const char* name;
    int page, check, id, spin;
    const char* minimum;
    const int32_t* stored;
  } cases[] = {
      {"width", 0, 0, kBasicWidth, kBasicWidthSpin, "20", &EdStage.m_nWidth},
      {"height", 0, 0, kBasicHeight, kBasicHeightSpin, "15", &EdStage.m_nHeight},
      {"right limit", 0, kBasicUseRight, kBasicRight, kBasicRightSpin, "19",
       &EdStage.m_nScrollMaxX},
      {"bottom limit", 0, kBasicUseBottom, kBasicBottom, kBasicBottomSpin, "14",
       &EdStage.m_nScrollMaxY},
      {"frame rate", 1, 0, kAdvFrameRate, kAdvFrameRateSpin, "30", &EdStage.m_nFrameRate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Open(), nullptr);
    const HWND sheet = Sheet()->m_hSheet;
    const HWND page = ShowPage(c.page);
    ASSERT_NE(page, nullptr);
    if (c.check) SetCheck(page, c.check, true);
    const HWND box = GetDlgItem(page, c.id);
    // The box must really hold the focus, because losing it later is what triggers the clamp.
    SetFocus(box);
    ASSERT_EQ(GetFocus(), box);
    // Selecting all the text makes the next character replace it instead of being added to it.
    SendMessageA(box, EM_SETSEL, 0, -1);
    SendMessageA(box, WM_CHAR, '4', 1);
    // The 4 is below every minimum in the table and must stay as typed. If each keystroke were
    // clamped, a width of 4 would turn into 20 at once and 40 could not be typed.
    EXPECT_EQ(ItemText(page, c.id), "4");
    SendMessageA(box, WM_CHAR, '0', 1);
    EXPECT_EQ(ItemText(page, c.id), "40");
    SendMessageA(box, EM_SETSEL, 0, -1);
    SendMessageA(box, WM_CHAR, '5', 1);
    EXPECT_EQ(ItemText(page, c.id), "5");
    // Moves the focus to OK without pressing it, so the change from 5 to the minimum comes from
    // leaving the box, before anything is applied.
    SetFocus(GetDlgItem(sheet, IDOK));
    ASSERT_NE(GetFocus(), box);
    EXPECT_EQ(ItemText(page, c.id), c.minimum);
    Press(sheet, PSBTN_APPLYNOW);
    EXPECT_EQ(std::to_string(*c.stored), c.minimum);
    EXPECT_EQ(ItemText(page, c.id), c.minimum);
    // Clicks on the up-down button, as it notifies the page: one up, two down.
    for (int delta : {1, -1, -1}) {
      NMUPDOWN click{};
      click.hdr.hwndFrom = GetDlgItem(page, c.spin);
      click.hdr.idFrom = UINT_PTR(c.spin);
      click.hdr.code = UDN_DELTAPOS;
      click.iDelta = delta;
      SendMessageA(page, WM_NOTIFY, WPARAM(c.spin), LPARAM(&click));
      if (delta > 0) {
        EXPECT_EQ(ItemText(page, c.id), std::to_string(std::stoi(c.minimum) + 1));
      }
    }
    EXPECT_EQ(ItemText(page, c.id), c.minimum);
    Press(sheet, PSBTN_CANCEL);
    ASSERT_EQ(g_pStageSettingsSheet, nullptr);
  }
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

// The background layer's colour number (16 to 207) takes a value typed digit by digit in the
// same way; OK stores the number brought into range when the box was left.
TEST_F(StageSettingSheetTest, TheLayerColourTakesTypedDigitsAndClampsWhenLeft) {
  ASSERT_NE(Open(), nullptr);
  cStageBasicPage* page = Sheet()->Basic();
  const size_t layers = page->m_vLayers.size();
  std::vector<std::string> shown;
  {
    // The steps are queued before the click, since the click does not return until the modal
    // dialog has closed.
    cDialogDriver driver;
    // An ASSERT in here ends only this lambda, not the test, so the texts are collected in a
    // vector and compared after the dialog is gone.
    driver.Then([&](HWND dlg) {
      SetCheck(dlg, kBgUseColour, true);
      const HWND box = GetDlgItem(dlg, kBgColour);
      SetFocus(box);
      ASSERT_EQ(GetFocus(), box);
      SendMessageA(box, EM_SETSEL, 0, -1);
      for (char ch : {'4', '0'}) {
        SendMessageA(box, WM_CHAR, WPARAM(ch), 1);
        shown.push_back(ItemText(dlg, kBgColour));
      }
      SendMessageA(box, EM_SETSEL, 0, -1);
      SendMessageA(box, WM_CHAR, '5', 1);
      shown.push_back(ItemText(dlg, kBgColour));
      // Leaving the colour box turns the 5 into 16, so the dialog already shows the value that OK
      // will store.
      SetFocus(GetDlgItem(dlg, kBgOk));
      shown.push_back(ItemText(dlg, kBgColour));
      SendMessageA(dlg, WM_COMMAND, kBgOk, 0);
    });
    Click(page->m_hWnd, kBasicLayerInsert);
    EXPECT_EQ(driver.Seen().size(), 1u);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"4", "40", "5", "16"}));
  // The new layer comes before the current row, the first.
  ASSERT_EQ(page->m_vLayers.size(), layers + 1);
  EXPECT_EQ(page->m_vLayers[0].m_nColor, 16);
}

TEST_F(StageSettingSheetTest, GrowingIsRefusedWhenMemoryIsShortAndShrinkingNeverAsks) {
  // Snapshot size of the 40 x 15 stage. Growing needs two of them free, so 2 * s40 passes and one
  // byte less is refused.
  const unsigned s40 = cStageDoc::SnapshotBytes(40, 15);
  const struct {
    const char* name;
    int fromW, fromH;
    const char* typedW;
    unsigned freeBytes;
    int w, h;
    bool refused;
  } cases[] = {
      {"growing short by one byte", 20, 15, "40", 2 * s40 - 1, 20, 15, true},
      {"growing with room", 20, 15, "40", 2 * s40, 40, 15, false},
      {"shrinking with none", 60, 20, "40", 0, 40, 20, false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(EdStage.SetSize(c.fromW, c.fromH, 0, 0), 1);
    g_freeBytes = c.freeBytes;
    ASSERT_NE(Open(), nullptr) << c.name;
    TypeInto(Basic(), kBasicWidth, c.typedW);
    // Apply rather than OK keeps the sheet open, so the stage and the message box can be checked
    // before the sheet is cancelled. A refused resize must leave the stage at its former 20 x 15.
    Press(Sheet()->m_hSheet, PSBTN_APPLYNOW);
    EXPECT_EQ(EdStage.m_nWidth, c.w) << c.name;
    EXPECT_EQ(EdStage.m_nHeight, c.h) << c.name;
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u) << c.name;
    if (c.refused) {
      EXPECT_EQ(boxes[0].text, "メモリ不足により、サイズの変更に失敗しました！");
    }
    Press(Sheet()->m_hSheet, PSBTN_CANCEL);
    EXPECT_EQ(g_pStageSettingsSheet, nullptr) << c.name;
  }
}

TEST_F(StageSettingSheetTest, TheMemoryFiguresFollowTheTypedSizeWithoutWrapping) {
  EdStage.m_nUndoCount = 3;
  // With nothing free, the limit is just the current 20 x 15 stage's own snapshot, far below two
  // snapshots of 512 x 512. The possible count must then read 0 instead of a wrapped difference.
  g_freeBytes = 0;
  ASSERT_NE(Open(), nullptr);
  TypeInto(Basic(), kBasicWidth, "512");
  TypeInto(Basic(), kBasicHeight, "512");
  const uint64_t need = 2ull * cStageDoc::SnapshotBytes(512, 512);
  const uint64_t limit = cStageDoc::SnapshotBytes(20, 15);
  char expected[96];
  snprintf(expected, sizeof expected, "%9u KB\r\n%9u KB\r\n", unsigned(need / 1024),
           unsigned(limit / 1024));
  EXPECT_EQ(ItemText(Basic(), kBasicMemory), expected);
  EXPECT_EQ(ItemText(Basic(), kBasicUndoNote), "※元に戻せる回数 3 → 0");
  // Changing the figure alone updates nothing on the page. Typing the width next makes it ask for
  // the free memory again, and with room for all three undo steps the note disappears.
  g_freeBytes = 0xF0000000u;
  TypeInto(Basic(), kBasicWidth, "21");
  EXPECT_EQ(ItemText(Basic(), kBasicUndoNote), "");
}

TEST_F(StageSettingSheetTest, ChecksEnableTheirControls) {
  ASSERT_NE(Open(), nullptr);
  const HWND page = Basic();
  // Each row sets a check and then looks at one control that depends on it. "No wait" works in
  // reverse: switching it on disables the ranking boxes.
  const struct { int check; bool on; int item; bool enabled; } cases[] = {
      {kBasicNoWait, true, kBasicRankFirst, false},
      {kBasicNoWait, true, kBasicRankFirst + 4, false},
      {kBasicNoWait, false, kBasicRankFirst + 2, true},
      {kBasicTimeLimitOn, false, kBasicTimeLimit, false},
      {kBasicTimeLimitOn, false, kBasicWarnTime, false},
      {kBasicTimeLimitOn, true, kBasicWarnTime, true},
      {kBasicUseBottom, false, kBasicBottom, false},
      {kBasicUseBottom, true, kBasicBottom, true},
  };
  for (const auto& c : cases) {
    SetCheck(page, c.check, c.on);
    EXPECT_EQ(Enabled(page, c.item), c.enabled) << c.check << " " << c.on << " -> " << c.item;
  }
  // The hidden-width texts run left, right, top, bottom, so + 2 is the top one. Unlike the limit
  // boxes, which are greyed, this text is hidden altogether.
  SetCheck(page, kBasicUseTop, false);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, kBasicHiddenFirst + 2)));
  SetCheck(page, kBasicUseTop, true);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, kBasicHiddenFirst + 2)));
}

TEST_F(StageSettingSheetTest, LayersAreInsertedThroughTheirDialogAndTheNinthBeeps) {
  // A palette whose entries differ, so that the preview colour shows which entry it took.
  BmpFixture bmp;
  bmp.width = 2;
  bmp.height = 2;
  // Entry i has red i, green 255 - i and blue 7, so a pixel tells which entry it came from. Entry
  // 207 is red 207 and green 48.
  for (uint32_t i = 0; i < 256; ++i) bmp.colours.push_back((i << 16) | ((255 - i) << 8) | 7u);
  WriteTestFile("palette.bmp", MakeBmp(bmp));
  ASSERT_TRUE(SetPaletteFromBmp("palette.bmp"));

  // Seven layers leave room for exactly one more, so a single insertion reaches the limit of
  // eight.
  EdStage.m_vBgLayer.resize(7);
  ASSERT_NE(Open(), nullptr);
  cStageBasicPage* page = Sheet()->Basic();
  HWND list = GetDlgItem(page->m_hWnd, kBasicLayerList);
  ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 8);  // seven layers and the new-entry row

  int preview = -1;
  uint32_t pixel = 0;
  bool greyedAtOnce = false;
  {
    cDialogDriver driver;
    // Cancelled: the list stays as it was.
    driver.Then([](HWND dlg) { SendMessageA(dlg, WM_COMMAND, kBgCancel, 0); });
    driver.Then([&](HWND dlg) {
      SetCheck(dlg, kBgUseColour, true);
      // Read straight after the check is set, to show that the picture and scroll controls are
      // disabled at once and only the colour box is available.
      greyedAtOnce = !Enabled(dlg, kBgFile) && !Enabled(dlg, kBgBrowse) &&
                     !Enabled(dlg, kBgScrollX) && !Enabled(dlg, kBgAutoX) && Enabled(dlg, kBgColour);
      // The preview must hold 300 to 207 while the number is still being typed, without waiting
      // for the box to lose focus.
      TypeInto(dlg, kBgColour, "300");
      auto* self = static_cast<cBgLayerDlg*>(cDlg::FromHandle(dlg));
      preview = self->m_nPreviewColour;
      const DibPixels px = self->m_Preview.ctrl.m_Surface.ImagePixels();
      if (px.bits && px.bytesPerPixel >= 3) {
        // DIB pixels are stored blue, green, red. They are put together as red, green, blue to
        // match the palette values built above. Without a readable surface the pixel stays 0 and
        // the comparison below fails.
        const uint8_t* p = px.At(5, 5);
        pixel = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      }
      TypeInto(dlg, kBgColour, "20");
      SendMessageA(dlg, WM_COMMAND, kBgOk, 0);
    });
    Click(page->m_hWnd, kBasicLayerInsert);
    EXPECT_EQ(page->m_vLayers.size(), 7u);
    Click(page->m_hWnd, kBasicLayerInsert);
    EXPECT_EQ(driver.Unexpected(), 0);
    EXPECT_EQ(driver.Seen().size(), 2u);
  }
  EXPECT_TRUE(greyedAtOnce);
  EXPECT_EQ(preview, 207);
  EXPECT_EQ(pixel, (207u << 16) | (48u << 8) | 7u);
  ASSERT_EQ(page->m_vLayers.size(), 8u);
  // The list puts a number counted from 1 before the layer's own row text. The new layer is in row
  // 0, ahead of the seven older ones.
  EXPECT_EQ(ListRow(list, 0), "1 ○ 色番号20");

  // The ninth beeps, opens nothing and adds nothing.
  const int beeps = page->LayerList().ctrl.m_nBeeps;
  {
    cDialogDriver driver;
    Click(page->m_hWnd, kBasicLayerInsert);
    EXPECT_TRUE(driver.Seen().empty());
  }
  EXPECT_EQ(page->LayerList().ctrl.m_nBeeps, beeps + 1);
  EXPECT_EQ(page->m_vLayers.size(), 8u);
  EXPECT_EQ(EdStage.m_vBgLayer.size(), 7u) << "the stage takes the layers when the sheet applies";
  Press(Sheet()->m_hSheet, PSBTN_OK);
  ASSERT_EQ(EdStage.m_vBgLayer.size(), 8u);
  EXPECT_EQ(EdStage.m_vBgLayer[0].m_nUseColor, 1);
  EXPECT_EQ(EdStage.m_vBgLayer[0].m_nColor, 20);
}

TEST_F(StageSettingSheetTest, TheAdvancedPagesStoreLevelsRangesAndGreyWhatIsOff) {
  ASSERT_NE(Open(), nullptr);
  HWND adv = ShowPage(1);
  ASSERT_NE(adv, nullptr);
  // Hit levels count from 1 and list positions from 0, so position 18 is stored as 19. Shot
  // precision is stored as its position, so 0 stays 0.
  Choose(adv, kAdvHitLevel, 18);
  Choose(adv, kAdvShotPrecision, 0);
  // Removal: the enemies' shots' top margin; switching the check off greys the margin.
  const int topOfEnemyShots = kVanishEnemyShot * 4 + 2;
  EXPECT_TRUE(Enabled(adv, kAdvVanishEdit + topOfEnemyShots));
  SetCheck(adv, kAdvVanishCheck + topOfEnemyShots, false);
  EXPECT_FALSE(Enabled(adv, kAdvVanishEdit + topOfEnemyShots));

  HWND adv2 = ShowPage(2);
  ASSERT_NE(adv2, nullptr);
  // The labels give the sizes in force. The first shows 16 wide and 24 high, the defaults of a new
  // stage.
  EXPECT_EQ(ItemText(adv2, kAdv2FirstLabel), "歩行時：対ブロック (16,24,下)");
  EXPECT_EQ(ItemText(adv2, kAdv2FirstLabel + 1), "飛行時：対ブロック (16,16,中)");
  EXPECT_EQ(ItemText(adv2, kAdv2FirstLabel + 5), "対ショット (12,8)");
  // The three values typed from here on lie outside their ranges and are corrected when stored:
  // the width 40 becomes 32, the height 0 becomes 1, and 40 for enemy shots against shots becomes
  // 16.
  TypeInto(adv2, 1312, "40");   // hero walking against blocks: width
  TypeInto(adv2, 11232, "0");   // and height
  TypeInto(adv2, 1298, "40");   // enemies' shots against shots: at most 16
  Choose(adv2, kAdv2CharaShow, 1);
  EXPECT_TRUE(Enabled(adv2, kAdv2CharaColour));
  Choose(adv2, kAdv2CharaShow, 0);
  EXPECT_FALSE(Enabled(adv2, kAdv2CharaColour));

  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(EdStage.m_nHitLevel, 19);
  EXPECT_EQ(EdStage.m_nShotPrecision, 0);
  EXPECT_EQ(EdStage.m_VanishArea[kVanishEnemyShot].m_nOn[2], 0);
  EXPECT_EQ(EdStage.m_VanishArea[kVanishEnemyShot].m_nDistance[2], 10) << "the margin stays";
  EXPECT_EQ(EdStage.m_nPlBlockWalkW, 32);
  EXPECT_EQ(EdStage.m_nPlBlockWalkH, 1);
  EXPECT_EQ(EdStage.m_nEnShotShotW, 16);
  EXPECT_EQ(EdStage.m_nShowCharaRange, 0);
}

TEST_F(StageSettingSheetTest, TheListsPopupAndDeleteButtonEditTheLayers) {
  EdStage.m_vBgLayer.resize(3);
  // Only the middle layer gets a picture, so it can be recognised after rows have moved.
  EdStage.m_vBgLayer[1].m_strImage = "bmp\\back\\B.bmp";
  ASSERT_NE(Open(), nullptr);
  cStageBasicPage* page = Sheet()->Basic();
  HWND list = GetDlgItem(page->m_hWnd, kBasicLayerList);
  // "新規挿入" of the popup menu puts a default layer at the current row of the focused list.
  SetFocus(list);
  SendMessageA(page->m_hWnd, WM_COMMAND, 40042, 0);
  // The new layer went in at row 0, which moved the picture layer from row 1 to row 2.
  ASSERT_EQ(page->m_vLayers.size(), 4u);
  EXPECT_EQ(ListRow(list, 0), "1 ○ ");
  // Row 2 (the layer with a picture) chosen and deleted with the button.
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  // The row is both selected and made the caret row, after the old selection was cleared. None of
  // these messages notifies the page, so LBN_SELCHANGE is sent by hand before the button is
  // pressed.
  SendMessageA(list, LB_SETSEL, TRUE, 2);
  SendMessageA(list, LB_SETCARETINDEX, 2, FALSE);
  SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(kBasicLayerList, LBN_SELCHANGE), LPARAM(list));
  Click(page->m_hWnd, kBasicLayerDelete);
  ASSERT_EQ(page->m_vLayers.size(), 3u);
  // The picture layer was the only one with a path, so finding none left proves that the selected
  // row was deleted and not one of its neighbours.
  for (const cEdBgLayer& l : page->m_vLayers) EXPECT_EQ(l.m_strImage, "");
  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(EdStage.m_vBgLayer.size(), 3u);
}

TEST_F(StageSettingSheetTest, ThePreviewPlaysTheChosenMusicAndNothingForNone) {
  cRecordingMusic music;
  // Puts the recorder behind the global music manager, so the calls can be compared as text. Stop
  // at the end of the test takes it out again.
  ASSERT_TRUE(music.Start(g_BgmManager));
  CreateDirectoryA("bgm", nullptr);
  WriteTestFile("bgm\\song.ogg", "OggS");
  // Entry 0 stands for no music in the list, so the song is entry 1 and is listed as "001".
  Database.m_vBgm.resize(3);
  Database.m_vBgm.At(1).m_strPath = "bgm\\song.ogg";
  Database.m_vBgm.At(1).m_strName = "Song";
  Database.m_vBgm.At(1).m_nVolume = 80;
  // Entry 2 names no file: it cannot be played.
  ASSERT_NE(Open(), nullptr);
  HWND combo = GetDlgItem(Basic(), kBasicBgm);
  char first[64] = "", second[64] = "";
  SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(second));
  EXPECT_STREQ(first, "なし");
  EXPECT_STREQ(second, "001 Song");

  // Drops whatever was recorded before, so the empty list below speaks only for playing "none".
  g_VoxCalls.clear();
  Choose(Basic(), kBasicBgm, 0);
  Click(Basic(), kBasicBgmPlay);
  EXPECT_TRUE(g_VoxCalls.empty());
  Choose(Basic(), kBasicBgm, 1);
  Click(Basic(), kBasicBgmPlay);
  // The order matters: the file is opened first, then the entry's volume of 80 and endless looping
  // are set, and playing starts last.
  EXPECT_EQ(g_VoxCalls, (std::vector<std::string>{"open bgm\\song.ogg", "volume 80",
                                                "loop " + std::to_string(kVoxLoopEndless),
                                                "play"}));
  EXPECT_EQ(g_BgmManager.CurrentSlot(), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  g_VoxCalls.clear();
  Choose(Basic(), kBasicBgm, 2);
  Click(Basic(), kBasicBgmPlay);
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "読み込み失敗！");

  // The song is started again and the record cleared, so the only call expected while the sheet
  // closes is the stop.
  Choose(Basic(), kBasicBgm, 1);
  Click(Basic(), kBasicBgmPlay);
  g_VoxCalls.clear();
  Press(Sheet()->m_hSheet, PSBTN_OK);
  EXPECT_EQ(g_VoxCalls, std::vector<std::string>{"stop"}) << "the music stops with the page";
  EXPECT_EQ(EdStage.m_nBgm, 1);
  music.Stop();
}

TEST_F(StageSettingSheetTest, CancellingTheLayerDialogKeepsOnlyTheChosenFile) {
  EdStage.m_vBgLayer.assign(1, cEdBgLayer());
  // Plain colour is switched off, so the layer uses a picture and its scroll controls apply.
  EdStage.m_vBgLayer[0].m_nUseColor = 0;
  EdStage.m_vBgLayer[0].m_dScrollX = 0.5;
  char here[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, here);
  // The chooser answers with a full path below the current directory. The dialog must show and
  // store it relative to that directory.
  g_answer = std::string(here) + "\\bmp\\back\\Sky.bmp";
  SetSettingFileChooser(&AnsweringChooser);
  ASSERT_NE(Open(), nullptr);
  cStageBasicPage* page = Sheet()->Basic();
  std::string shown;
  bool autoSpeedOff = false, autoSpeedOn = false;
  {
    cDialogDriver driver;
    // Auto scrolling and a scroll speed are changed along with the file, and then the dialog is
    // closed like a cancel. The file is kept because browsing writes it to the layer at once; the
    // other two are written only by OK, so they keep 0 and 0.5.
    driver.Then([&](HWND dlg) {
      autoSpeedOff = !Enabled(dlg, kBgAutoSpeedX);
      SetCheck(dlg, kBgAutoX, true);
      autoSpeedOn = Enabled(dlg, kBgAutoSpeedX);
      TypeInto(dlg, kBgScrollX, "2.25");
      Click(dlg, kBgBrowse);
      shown = ItemText(dlg, kBgFile);
      SendMessageA(dlg, WM_CLOSE, 0, 0);
    });
    Click(page->m_hWnd, kBasicLayerEdit);
    EXPECT_EQ(driver.Seen().size(), 1u);
  }
  EXPECT_TRUE(autoSpeedOff);
  EXPECT_TRUE(autoSpeedOn);
  EXPECT_EQ(g_folder, "bmp\\back\\");
  EXPECT_EQ(g_filter, "BitmapFile ( *.bmp )|*.bmp|");
  EXPECT_EQ(shown, "bmp\\back\\Sky.bmp");
  ASSERT_EQ(page->m_vLayers.size(), 1u);
  EXPECT_EQ(page->m_vLayers[0].m_strImage, "bmp\\back\\Sky.bmp");
  EXPECT_EQ(page->m_vLayers[0].m_dScrollX, 0.5);
  EXPECT_EQ(page->m_vLayers[0].m_nAutoScrollX, 0);
  EXPECT_EQ(ListRow(GetDlgItem(page->m_hWnd, kBasicLayerList), 0), "1 ○ bmp\\back\\Sky.bmp");

  // Edited again and confirmed: every control is written.
  {
    cDialogDriver driver;
    driver.Then([&](HWND dlg) {
      TypeInto(dlg, kBgScrollX, "2.25");
      SetCheck(dlg, kBgShown, false);
      SendMessageA(dlg, WM_COMMAND, kBgOk, 0);
    });
    // Double-clicking a row opens the same dialog as the edit button, this time confirmed with OK.
    SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(kBasicLayerList, LBN_DBLCLK),
                 LPARAM(GetDlgItem(page->m_hWnd, kBasicLayerList)));
  }
  EXPECT_EQ(page->m_vLayers[0].m_dScrollX, 2.25);
  EXPECT_EQ(page->m_vLayers[0].m_nShown, 0);
  EXPECT_EQ(ListRow(GetDlgItem(page->m_hWnd, kBasicLayerList), 0), "1 ‐ bmp\\back\\Sky.bmp");
}

TEST_F(StageSettingSheetTest, TheSheetGoesWithTheStageEditorWindow) {
  ASSERT_NE(Open(), nullptr);
  TypeInto(Basic(), kBasicWidth, "99");
  // Deleting the editor window must close its sheet too. The fixture's pointer is then cleared so
  // that it does not refer to a deleted object.
  delete stage_;
  stage_ = nullptr;
  EXPECT_EQ(g_pStageSettingsSheet, nullptr);
  // Handles messages still waiting after the sheet has gone, before the stage is checked for the
  // typed 99.
  Pump();
  EXPECT_EQ(EdStage.m_nWidth, 20) << "dropped without applying";
}

TEST_F(StageSettingSheetTest, CancelWritesNothing) {
  const std::string name = EdStage.m_strName;
  ASSERT_NE(Open(), nullptr);
  TypeInto(Basic(), kBasicName, "changed");
  TypeInto(Basic(), kBasicWidth, "99");
  Press(Sheet()->m_hSheet, PSBTN_CANCEL);
  EXPECT_EQ(g_pStageSettingsSheet, nullptr);
  EXPECT_EQ(EdStage.m_strName, name);
  EXPECT_EQ(EdStage.m_nWidth, 20);
  // Cancelling must also leave the stage unmarked, so that typing which was thrown away does not
  // count as a change.
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
  EXPECT_TRUE(StageShownAndEnabled());
}

}  // namespace

// The ranking row of the basic page shows each of its five labels whole, "クリア時間" too,
// none running into the box beside it.
TEST_F(StageSettingSheetTest, TheRankingRowShowsEveryLabelWhole) {
  ASSERT_NE(Open(), nullptr);
  HWND basic = ShowPage(0);
  // These are the control ids of the five ranking labels.
  for (int id : {1316, 1317, 1318, 1319, 1320}) EXPECT_TRUE(ShowsLabelWhole(GetDlgItem(basic, id)));
}

// Every label of the three pages, static texts and check boxes alike, shows whole: the long
// damage-time labels and the scene-switch check box of the basic page once ran past their
// controls.
TEST_F(StageSettingSheetTest, EveryLabelOfTheSheetShowsWhole) {
  ASSERT_NE(Open(), nullptr);
  for (int page : {0, 1, 2}) {
    HWND shown = ShowPage(page);
    int labels = 0;
    // Walks the page's direct children from one sibling to the next, so labels added later are
    // covered without listing their ids.
    for (HWND w = GetWindow(shown, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      char cls[32] = "", text[256] = "";
      GetClassNameA(w, cls, sizeof cls);
      GetWindowTextA(w, text, sizeof text);
      const LONG type = GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK;
      // The type bits mean something else for other window classes, so the class is compared as
      // well. Push buttons and group boxes do not count as labels here.
      const bool box = lstrcmpiA(cls, "Button") == 0 &&
                       (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX ||
                        type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON);
      // Skips controls without text and every class except static texts and the chosen kinds of
      // button.
      if (!*text || !(box || lstrcmpiA(cls, "Static") == 0)) continue;
      ++labels;
      EXPECT_TRUE(ShowsLabelWhole(w)) << "page " << page;
    }
    EXPECT_GT(labels, 5) << "page " << page;  // the page's labels were found at all
  }
}
