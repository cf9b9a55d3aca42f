// World map editing under Wine: the world event dialog, the event palette, the world map
// settings dialog and the world chip page of the database window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/database/database_sheet.h"
#include "editor/database/world_chip_page.h"
#include "editor/project_windows_fixture.h"
#include "editor/worldmap/world_chip_palette_wnd.h"
#include "editor/worldmap/world_event_dlg.h"
#include "editor/worldmap/world_event_palette_wnd.h"
#include "editor/worldmap/world_map_paint.h"
#include "editor/worldmap/world_map_setting_dlg.h"
#include "editor/worldmap/world_map_wnd.h"
#include "foundation/msgbox_layer.h"
#include "foundation/project_paths.h"
#include "model/gval_info.h"
#include "support/win32/dialog_driver.h"

namespace {

// A sheet whose pixels tell their position (green, blue in 8-pixel units) and a tag (red).
void MakeSheet(cDib& dib, int width, int height, int tag) {
  ASSERT_TRUE(dib.Create(width, height, 32, false));
  DibPixels px = dib.ImagePixels();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = px.At(x, y);
      p[0] = uint8_t(y / 8);
      p[1] = uint8_t(x / 8);
      p[2] = uint8_t(tag);
    }
  }
}

// The sheet cell (column, row) the picture's surface shows, read from its top-left pixel.
std::pair<int, int> ShownCell(cCtrlPicture& picture) {
  GdiFlush();
  const uint8_t* p = picture.m_Surface.ImagePixels().At(0, 0);
  return {p[1] / 4, p[0] / 4};
}

cEdWorldEvent WorldEvent(int number, const char* name) {
  cEdWorldEvent e;
  e.m_strName = name;
  e.m_Pages.At(0).m_nType = 0;
  e.m_Pages.At(0).m_nWorldNumber = number;
  return e;
}

bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }

void ChooseCombo(HWND dlg, int id, int pos) {
  HWND combo = GetDlgItem(dlg, id);
  SendMessageA(combo, CB_SETCURSEL, WPARAM(pos), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void Type(HWND dlg, int id, const char* text) { SetWindowTextA(GetDlgItem(dlg, id), text); }

void Click(HWND dlg, int id) { SendMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

std::string ItemText(HWND dlg, int id) {
  char text[256] = "";
  GetDlgItemTextA(dlg, id, text, int(sizeof text));
  return text;
}

// Clicks a row of a list control as the right button does before its popup: the row under
// the point becomes current and the dialog hears of the change.
template <class L>
void PickRow(L& list, int row) {
  RECT item{};
  SendMessageA(list.m_hWnd, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  POINT p{item.left + 5, (item.top + item.bottom) / 2};
  ClientToScreen(list.m_hWnd, &p);
  ASSERT_EQ(list.SelectAtPoint(&p), 1);
}

std::vector<std::string> ListRows(HWND list) {
  std::vector<std::string> rows;
  const int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[128] = "";
    SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    rows.push_back(text);
  }
  return rows;
}

class WorldEventTest : public ProjectWindowsTest {
 protected:
  void SetUp() override {
    SetUpProject("world_event");
    g_WorldMap.SetSize(20, 15);
    g_WorldMap.m_Chips.resize(3);
    MakeSheet(g_EditorDibs[kBmpWorldEvent], 64, 32 * 4, 9);
    MakeSheet(g_EditorDibs[kBmpWorldChip], 160, 480, 7);
    g_CommonVarInfo.resize(4);
    for (int i = 1; i < 4; ++i) g_CommonVarInfo[i].m_strName = "var" + std::to_string(i);
  }
  void TearDown() override {
    g_EditorDibs[kBmpWorldEvent].Release();
    g_EditorDibs[kBmpWorldChip].Release();
    g_bWorldMapModified = 0;
    ProjectWindowsTest::TearDown();
  }
  cWorldMapWnd* OpenMap() {
    Command(kCmdWorldMap);
    return stage_->m_pWorldMapWnd;
  }
  static void Send(cDlg* wnd, int id) { SendMessageA(wnd->m_hWnd, WM_COMMAND, WPARAM(id), 0); }
};

TEST_F(WorldEventTest, TheEventDialogsRulesFollowTheTypeTheConditionAndTheVariation) {
  cEdWorldEvent event = WorldEvent(3, "town");
  event.m_Pages.At(0).m_nGraphic = 2;
  const cEdWorldEvent before = event;
  int snapshots = 0;
  cDialogDriver driver;
  driver.Then([&](HWND dlg) {
    // No condition variable: value and comparison are off.
    EXPECT_FALSE(Enabled(dlg, kWevCondValue));
    EXPECT_FALSE(Enabled(dlg, kWevCompare));
    ChooseCombo(dlg, kWevCondVar, 2);
    EXPECT_TRUE(Enabled(dlg, kWevCondValue));
    EXPECT_TRUE(Enabled(dlg, kWevCompare));
    // A world: its controls on, the variation's only with the check.
    EXPECT_TRUE(Enabled(dlg, kWevWorldNumber));
    EXPECT_FALSE(Enabled(dlg, kWevVariationVar));
    Click(dlg, kWevVariation);
    EXPECT_TRUE(Enabled(dlg, kWevVariationVar));
    EXPECT_TRUE(Enabled(dlg, kWevVariationValue));
    // A road: world number 0 in a disabled edit, every world-only control off.
    ChooseCombo(dlg, kWevType, 1);
    EXPECT_EQ(ItemText(dlg, kWevWorldNumber), "0");
    for (int id : {kWevWorldNumber, kWevWorldName, kWevStartStage, kWevVariation, kWevPassable,
                   kWevPlayableAfter, kWevGameClear, kWevVariationVar, kWevVariationValue}) {
      EXPECT_FALSE(Enabled(dlg, id)) << id;
    }
    EXPECT_TRUE(Enabled(dlg, kWevChooseStage));
    EXPECT_TRUE(Enabled(dlg, kWevCondRename));
    // Back to a world: enabled again, the variation following its check.
    ChooseCombo(dlg, kWevType, 0);
    EXPECT_TRUE(Enabled(dlg, kWevWorldName));
    EXPECT_TRUE(Enabled(dlg, kWevVariationVar));
    // The preview: world number 0 shows the sheet's second column, row of the graphic.
    cWorldEventDlg* d = cWorldEventDlg::Current();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ShownCell(d->m_Picture.ctrl), std::make_pair(1, 2));
    Type(dlg, kWevWorldNumber, "7");
    EXPECT_EQ(ShownCell(d->m_Picture.ctrl), std::make_pair(0, 2));
    // The page's row follows the typed world number.
    EXPECT_EQ(ListRows(GetDlgItem(dlg, kWevPageList)).at(0), "1 ワールド番号 7");
    // One page cannot be deleted.
    Click(dlg, kWevDelete);
    EXPECT_EQ(ListRows(GetDlgItem(dlg, kWevPageList)).size(), 2u);
    SendMessageA(dlg, WM_COMMAND, kWevCancel, 0);
  });
  {
    cWorldEventDlg dlg(nullptr, &g_App, &event, [](void* n) { ++*static_cast<int*>(n); },
                       &snapshots);
    EXPECT_EQ(dlg.DoModal(0), 0);
  }
  EXPECT_TRUE(event == before) << "Cancel leaves the event";
  EXPECT_EQ(snapshots, 0);
  EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(WorldEventTest, OkStoresThePagesAfterASnapshotAndARenameStaysWhateverTheResult) {
  cEdWorldEvent event = WorldEvent(1, "castle");
  int snapshots = 0;
  cDialogDriver driver;
  driver.Then([&](HWND dlg) {
    Type(dlg, kWevName, "fort");
    Click(dlg, kWevInsert);  // a second page at row 0
    EXPECT_EQ(ListRows(GetDlgItem(dlg, kWevPageList)).size(), 3u);
    Type(dlg, kWevWorldNumber, "12");
    // Renaming common variable 2 through the text input dialog.
    ChooseCombo(dlg, kWevCondVar, 2);
    Click(dlg, kWevCondRename);
    EXPECT_EQ(g_CommonVarInfo[2].m_strName, "gold");
    SendMessageA(dlg, WM_COMMAND, kWevOk, 0);
  });
  driver.Then([](HWND input) {
    SetWindowTextA(GetDlgItem(input, kInputEditId), "gold");
    SendMessageA(input, WM_COMMAND, kInputOkId, 0);
  });
  {
    cWorldEventDlg dlg(nullptr, &g_App, &event, [](void* n) { ++*static_cast<int*>(n); },
                       &snapshots);
    EXPECT_EQ(dlg.DoModal(0), IDOK);
  }
  EXPECT_EQ(snapshots, 1);
  EXPECT_EQ(g_bWorldMapModified, 1);
  EXPECT_EQ(event.m_strName, "fort");
  ASSERT_EQ(event.m_Pages.size(), 2u);
  EXPECT_EQ(event.m_Pages.At(0).m_nWorldNumber, 12);
  EXPECT_EQ(event.m_Pages.At(0).m_nCondVar, 2);
  EXPECT_EQ(event.m_Pages.At(1).m_nWorldNumber, 1);
  // The rename was written at once.
  cModelVector<cEdVarInfo> saved;
  ASSERT_TRUE(LoadCommonVarInfo(saved, ProjectPaths[kPathGValInfo]));
  ASSERT_GT(saved.size(), 2u);
  EXPECT_EQ(saved[2].m_strName, "gold");
  EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(WorldEventTest, AGraphicWithoutASheetRowKeepsItsStoredNumber) {
  MakeSheet(g_EditorDibs[kBmpWorldEvent], 64, 20, 9);  // under one 32-pixel row
  cEdWorldEvent event = WorldEvent(1, "a");
  event.m_Pages.At(0).m_nGraphic = 5;
  cDialogDriver driver;
  driver.Then([](HWND dlg) {
    EXPECT_EQ(SendMessageA(GetDlgItem(dlg, kWevGraphic), CB_GETCOUNT, 0, 0), 0);
    SendMessageA(dlg, WM_COMMAND, kWevOk, 0);
  });
  cWorldEventDlg dlg(nullptr, &g_App, &event, nullptr, nullptr);
  EXPECT_EQ(dlg.DoModal(0), IDOK);
  EXPECT_EQ(event.m_Pages.At(0).m_nGraphic, 5);
}

TEST_F(WorldEventTest, TheEventPaletteEditsTheTemplatesAndChoosesWhatIsPlaced) {
  g_WorldMap.m_Templates.At(0) = WorldEvent(0, "first");
  g_EditConfig.m_bEditBeforePlacing = 0;
  g_EditConfig.m_bEditPlacedEvent = 0;
  cWorldMapWnd* map = OpenMap();
  ASSERT_NE(map, nullptr);
  Send(map, kWmCmdEventMode);
  cWorldEventPaletteWnd* palette = map->m_pEventPalette;
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(IsWindow(palette->m_hWnd));
  EXPECT_EQ(WindowText(palette->m_hWnd), "イベントパレット");
  HWND list = GetDlgItem(palette->m_hWnd, kEvpList);
  EXPECT_EQ(ListRows(list), (std::vector<std::string>{"1 first", std::string(64, '-')}));
  EXPECT_EQ(g_WorldMapEdit.m_nPaletteSelection, 0);
  EXPECT_EQ(g_WorldMapEdit.m_WorkingEvent.m_strName, "first");

  // The only template cannot be deleted.
  g_bWorldMapModified = 0;
  Send(palette, kEvpDelete);
  EXPECT_EQ(g_WorldMap.m_Templates.size(), 1u);
  EXPECT_EQ(g_bWorldMapModified, 1) << "every palette command marks the map";

  // Insert, then Cancel in the event dialog: the template goes again, and the map is not
  // modified by it.
  g_bWorldMapModified = 0;
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) { SendMessageA(dlg, WM_COMMAND, kWevCancel, 0); });
    Send(palette, kEvpInsert);
    EXPECT_EQ(driver.Seen().size(), 1u);
  }
  EXPECT_EQ(g_WorldMap.m_Templates.size(), 1u);
  EXPECT_EQ(g_bWorldMapModified, 0);
  EXPECT_EQ(g_WorldMapEdit.m_WorkingEvent.m_strName, "first");
  // Insert and OK: a new template named in the dialog.
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) {
      Type(dlg, kWevName, "second");
      SendMessageA(dlg, WM_COMMAND, kWevOk, 0);
    });
    Send(palette, kEvpInsert);
  }
  ASSERT_EQ(g_WorldMap.m_Templates.size(), 2u);
  EXPECT_EQ(g_WorldMap.m_Templates.At(0).m_strName, "second");

  // The trailing row: nothing is chosen and a press places nothing.
  PickRow(palette->m_List.ctrl, 2);
  EXPECT_EQ(g_WorldMapEdit.m_nPaletteSelection, -1);
  EXPECT_EQ(g_WorldMapEdit.m_nStampWidth, 0);
  map->m_Mouse.x = map->m_Mouse.y = 5;
  map->m_Mouse.lDown = true;
  map->OnMouse(WM_LBUTTONDOWN);
  EXPECT_TRUE(g_WorldMap.m_Events.empty());

  // A template copied in the list is pasted on the map through the map's popup.
  PickRow(palette->m_List.ctrl, 1);
  Send(palette, 40001);  // Ctrl+C
  EXPECT_EQ(g_WorldMapEdit.m_bClipboardFull, 1);
  EXPECT_EQ(g_WorldMapEdit.m_ClipboardEvent.m_strName, "first");
  map->m_PopupCell.x = map->m_PopupCell.y = 4;
  Send(map, kWmCmdPasteEvent);
  ASSERT_NE(g_WorldMap.FindEventAt(4, 4), nullptr);
  EXPECT_EQ(g_WorldMap.FindEventAt(4, 4)->m_strName, "first");

  // An event cut on the map and pasted into the list becomes a template.
  g_WorldMap.PutEvent(WorldEvent(5, "placed"), 6, 6);
  map->m_PopupCell.x = map->m_PopupCell.y = 6;
  Send(map, kWmCmdCutEvent);
  EXPECT_EQ(g_WorldMap.FindEventAt(6, 6), nullptr);
  PickRow(palette->m_List.ctrl, 0);
  Send(palette, 40007);  // Ctrl+V
  ASSERT_EQ(g_WorldMap.m_Templates.size(), 3u);
  EXPECT_EQ(g_WorldMap.m_Templates.At(0).m_strName, "placed");

  // At 99 templates insert opens no dialog.
  g_WorldMap.m_Templates.resize(99);
  palette->m_List.ctrl.Refill();
  {
    cDialogDriver driver;
    Send(palette, kEvpInsert);
    EXPECT_TRUE(driver.Seen().empty());
  }
  EXPECT_EQ(g_WorldMap.m_Templates.size(), 99u);

  // Back to chip mode: the event palette goes, the chip palette comes.
  Send(map, kWmCmdChipMode);
  EXPECT_EQ(map->m_pEventPalette, nullptr);
  EXPECT_NE(map->m_pChipPalette, nullptr);
}

TEST_F(WorldEventTest, TheEventPaletteFirstSitsBesideTheStageEditorWindow) {
  // No stored placement: the event palette goes beside the stage editor window, the chip
  // palette beside the world map window, which the user has moved away from it.
  g_EditConfig.m_WndPos[cEdEditConfig::kWndWorldEvent].m_bValid = 0;
  g_EditConfig.m_WndPos[cEdEditConfig::kWndMapChip].m_bValid = 0;
  SetWindowPos(stage_->m_hWnd, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  cWorldMapWnd* map = OpenMap();
  ASSERT_NE(map, nullptr);
  SetWindowPos(map->m_hWnd, nullptr, 60, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Send(map, kWmCmdEventMode);
  ASSERT_NE(map->m_pEventPalette, nullptr);
  RECT stage{}, palette{};
  GetWindowRect(stage_->m_hWnd, &stage);
  GetWindowRect(map->m_pEventPalette->m_hWnd, &palette);
  EXPECT_EQ(palette.left, stage.left + stage_->m_rcView.w);
  EXPECT_EQ(palette.top, stage.top + 10);

  g_EditConfig.m_WndPos[cEdEditConfig::kWndMapChip].m_bValid = 0;
  Send(map, kWmCmdChipMode);
  ASSERT_NE(map->m_pChipPalette, nullptr);
  RECT world{}, chips{};
  GetWindowRect(map->m_hWnd, &world);
  GetWindowRect(map->m_pChipPalette->m_hWnd, &chips);
  EXPECT_EQ(chips.left, world.left + map->m_rcView.w);
  EXPECT_EQ(chips.top, world.top + 10);
}

TEST_F(WorldEventTest, PressesInEventModeOpenTheEventDialogAsTheOptionsSay) {
  g_WorldMap.m_Templates.At(0) = WorldEvent(0, "tmpl");
  g_WorldMap.PutEvent(WorldEvent(1, "old"), 2, 2);
  g_EditConfig.m_bNumberWorlds = 1;
  g_EditConfig.m_bEditBeforePlacing = 1;
  g_EditConfig.m_bEditPlacedEvent = 1;
  cWorldMapWnd* map = OpenMap();
  ASSERT_NE(map, nullptr);
  Send(map, kWmCmdEventMode);
  auto press = [&](int x, int y) {
    map->m_Mouse.x = x * kWorldCell + 5;
    map->m_Mouse.y = y * kWorldCell + 5;
    map->m_Mouse.lDown = true;
    map->OnMouse(WM_LBUTTONDOWN);
  };
  const size_t undo = g_WorldMapEdit.m_UndoGrids.size();
  {
    // On a placed event: the dialog edits it; Cancel changes nothing and takes no snapshot.
    cDialogDriver driver;
    driver.Then([](HWND dlg) {
      EXPECT_EQ(ItemText(dlg, kWevName), "old");
      Type(dlg, kWevName, "renamed");
      SendMessageA(dlg, WM_COMMAND, kWevCancel, 0);
    });
    press(2, 2);
  }
  EXPECT_EQ(g_WorldMap.FindEventAt(2, 2)->m_strName, "old");
  EXPECT_EQ(g_WorldMapEdit.m_UndoGrids.size(), undo);
  {
    // On an empty cell: the template, numbered, is placed after OK, with one snapshot.
    cDialogDriver driver;
    driver.Then([](HWND dlg) {
      EXPECT_EQ(ItemText(dlg, kWevWorldNumber), "2");
      SendMessageA(dlg, WM_COMMAND, kWevOk, 0);
    });
    press(5, 5);
  }
  ASSERT_NE(g_WorldMap.FindEventAt(5, 5), nullptr);
  EXPECT_EQ(g_WorldMap.FindEventAt(5, 5)->m_strName, "tmpl");
  EXPECT_EQ(g_WorldMapEdit.m_UndoGrids.size(), undo + 1);
  Send(map, kWmCmdUndo);
  EXPECT_EQ(g_WorldMap.FindEventAt(5, 5), nullptr);
  {
    // The popup's "新規作成": a new event placed at the remembered cell on OK.
    cDialogDriver driver;
    driver.Then([](HWND dlg) {
      Type(dlg, kWevName, "new");
      SendMessageA(dlg, WM_COMMAND, kWevOk, 0);
    });
    map->m_PopupCell.x = 8;
    map->m_PopupCell.y = 3;
    Send(map, kWmCmdNewEvent);
  }
  ASSERT_NE(g_WorldMap.FindEventAt(8, 3), nullptr);
  EXPECT_EQ(g_WorldMap.FindEventAt(8, 3)->m_strName, "new");
}

TEST_F(WorldEventTest, TheSettingsResizeKeepingChipsAndCancelKeepsEverything) {
  for (int x = 0; x < 20; ++x) g_WorldMap.Cell(x, 14) = 2;
  g_WorldMap.m_nStartX = 19;
  cWorldMapWnd* map = OpenMap();
  ASSERT_NE(map, nullptr);
  // A step of history to be cleared by the settings' OK.
  map->TakeSnapshot();
  ASSERT_FALSE(g_WorldMapEdit.m_UndoGrids.empty());
  const cEdWorldMap before = g_WorldMap;
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) {
      EXPECT_EQ(ItemText(dlg, kWmsWidth), "20");
      Type(dlg, kWmsWidth, "30");
      Type(dlg, kWmsImage, ".\\bmp\\Other.bmp");
      Click(dlg, kWmsUseImage);
      SendMessageA(dlg, WM_COMMAND, kWmsCancel, 0);
    });
    Send(map, kWmCmdSettings);
  }
  EXPECT_TRUE(g_WorldMap == before);
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) {
      Type(dlg, kWmsWidth, "30");
      Type(dlg, kWmsHeight, "20");
      // The sample follows the typed colour at once.
      Type(dlg, kWmsColour, "40");
      cWorldMapSettingDlg* d = cWorldMapSettingDlg::Current();
      ASSERT_NE(d, nullptr);
      GdiFlush();
      const uint8_t* p = d->m_Picture.ctrl.m_Surface.ImagePixels().At(5, 5);
      const BmpColour& c = ProgramPalette()[40];
      EXPECT_EQ(RGB(p[2], p[1], p[0]), RGB(c.red, c.green, c.blue));
      Type(dlg, kWmsStartX, "25");
      SendMessageA(dlg, WM_COMMAND, kWmsOk, 0);
    });
    Send(map, kWmCmdSettings);
  }
  EXPECT_EQ(g_WorldMap.m_nWidth, 30);
  EXPECT_EQ(g_WorldMap.m_nHeight, 20);
  EXPECT_EQ(g_WorldMap.Cell(19, 14), 2) << "chips of the old area stay";
  EXPECT_EQ(g_WorldMap.Cell(25, 14), 0);
  EXPECT_EQ(g_WorldMap.Cell(5, 19), 0);
  EXPECT_EQ(g_WorldMap.m_nStartX, 25);
  EXPECT_EQ(g_WorldMap.m_nBackColour, 40);
  EXPECT_TRUE(g_WorldMapEdit.m_UndoGrids.empty());
  EXPECT_EQ(g_bWorldMapModified, 1);
  EXPECT_TRUE(IsWindowVisible(map->m_hWnd));
}

// The sizes and the background colour have minimums of two digits: a value typed digit by
// digit stays as typed, leaving the box brings it into range, the up-down buttons stay in
// range, and OK stores what the boxes show.
TEST_F(WorldEventTest, TheSettingsBoxesWithTwoDigitMinimumsTakeTypedDigitsAndClampWhenLeft) {
  g_WorldMap.m_nBackColour = 100;
  cWorldMapWnd* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const struct {
    int id, spin;
    const char* minimum;
  } cases[] = {{kWmsWidth, 11212, "20"}, {kWmsHeight, 11166, "15"}, {kWmsColour, 1258, "16"}};
  {
    cDialogDriver driver;
    driver.Then([&](HWND dlg) {
      for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const HWND box = GetDlgItem(dlg, c.id);
        SetFocus(box);
        ASSERT_EQ(GetFocus(), box);
        SendMessageA(box, EM_SETSEL, 0, -1);
        SendMessageA(box, WM_CHAR, '4', 1);
        EXPECT_EQ(ItemText(dlg, c.id), "4");
        SendMessageA(box, WM_CHAR, '0', 1);
        EXPECT_EQ(ItemText(dlg, c.id), "40");
        SendMessageA(box, EM_SETSEL, 0, -1);
        SendMessageA(box, WM_CHAR, '5', 1);
        EXPECT_EQ(ItemText(dlg, c.id), "5");
        SetFocus(GetDlgItem(dlg, kWmsOk));
        ASSERT_NE(GetFocus(), box);
        EXPECT_EQ(ItemText(dlg, c.id), c.minimum);
        // Clicks on the up-down button, as it notifies the dialog: one up, two down.
        for (int delta : {1, -1, -1}) {
          NMUPDOWN click{};
          click.hdr.hwndFrom = GetDlgItem(dlg, c.spin);
          click.hdr.idFrom = UINT_PTR(c.spin);
          click.hdr.code = UDN_DELTAPOS;
          click.iDelta = delta;
          SendMessageA(dlg, WM_NOTIFY, WPARAM(c.spin), LPARAM(&click));
          if (delta > 0) {
            EXPECT_EQ(ItemText(dlg, c.id), std::to_string(std::stoi(c.minimum) + 1));
          }
        }
        EXPECT_EQ(ItemText(dlg, c.id), c.minimum);
      }
      SendMessageA(dlg, WM_COMMAND, kWmsOk, 0);
    });
    Send(map, kWmCmdSettings);
    EXPECT_EQ(driver.Seen().size(), 1u);
  }
  EXPECT_EQ(g_WorldMap.m_nWidth, 20);
  EXPECT_EQ(g_WorldMap.m_nHeight, 15);
  EXPECT_EQ(g_WorldMap.m_nBackColour, 16);
}

TEST_F(WorldEventTest, ABackgroundImageThatCannotBeReadIsReportedOnceByItsLoader) {
  cWorldMapWnd* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const DibLoadRecord saved = g_EditorDibRecords[kBmpWorldBack];
  TakeRecordedMessageBoxes();
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) {
      Type(dlg, kWmsImage, ".\\bmp\\Missing.bmp");
      SendMessageA(dlg, WM_COMMAND, kWmsOk, 0);
    });
    Send(map, kWmCmdSettings);
  }
  const std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  g_EditorDibRecords[kBmpWorldBack] = saved;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, ".\\bmp\\Missing.bmp が読み込めません！");
  EXPECT_EQ(g_WorldMap.m_strBackImage, ".\\bmp\\Missing.bmp") << "the path stays as entered";
}

TEST_F(WorldEventTest, TheChipPageShowsTheSheetCellAndNumbersTheChipsOnOk) {
  g_WorldMap.m_Chips.clear();
  Command(kCmdDatabase);
  auto* sheet = static_cast<cDatabaseSheet*>(stage_->m_pDatabaseSheet);
  ASSERT_NE(sheet, nullptr);
  // A map without chips gets one at once, even if the window is then cancelled.
  EXPECT_EQ(g_WorldMap.m_Chips.size(), 1u);
  sheet->SetCurPage(kDbPageWorldChip);
  Pump();
  auto* page = static_cast<cWorldChipDbPage*>(sheet->Page(kDbPageWorldChip));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(IsWindow(page->m_hWnd));
  struct Case {
    const char* typed;
    std::pair<int, int> cell;
  } cases[] = {{"74", {4, 14}}, {"5", {0, 1}}, {"0", {0, 0}}};
  for (const Case& c : cases) {
    Type(page->m_hWnd, kChipGraphicEdit, c.typed);
    EXPECT_EQ(ShownCell(page->m_Picture.ctrl), c.cell) << c.typed;
  }
  Type(page->m_hWnd, kDbNameEdit, "grass");
  Click(page->m_hWnd, kChipImpassableCheck);
  Click(page->m_hWnd, kDbNewButton);
  Click(page->m_hWnd, kDbNewButton);
  EXPECT_EQ(page->m_vWork.size(), 3u);
  // Delete on the list resets the chip instead of removing it.
  page->m_List.ctrl.SetCurSel(0, 1);
  SetFocus(GetDlgItem(page->m_hWnd, kWorldChipDbPageSpec.listId));
  SendMessageA(page->m_hWnd, WM_COMMAND, WPARAM(page->m_List.ctrl.m_wAccel[kListClear]), 0);
  EXPECT_EQ(page->m_vWork.size(), 3u);
  EXPECT_EQ(page->m_vWork.At(0).m_strName, "");
  page->m_vWork.At(2).m_nReserved = 77;
  ASSERT_TRUE(sheet->Apply());
  ASSERT_EQ(g_WorldMap.m_Chips.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(g_WorldMap.m_Chips.At(k).m_nReserved, k);
  EXPECT_EQ(g_WorldMap.m_Chips.At(0).m_nImpassable, 0) << "reset by the delete key";
}

}  // namespace
