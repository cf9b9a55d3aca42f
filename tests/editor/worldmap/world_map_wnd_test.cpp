// The world map editor under Wine: its painting rules, painting chips and events with undo
// and redo, range picking, the event popup's commands, saving and the save question, and
// the map-chip palette.
#include "editor/worldmap/world_map_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/app/frame_wnd.h"
#include "editor/base/win32/editor_bitmaps.h"
#include "editor/stage/group_wnd.h"
#include "editor/stage/palette_wnd.h"
#include "editor/worldmap/world_chip_palette_wnd.h"
#include "editor/worldmap/world_event_palette_wnd.h"
#include "editor/worldmap/world_map_paint.h"
#include "foundation/project_paths.h"
#include "editor/editor_pump.h"
#include "editor/project_windows_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

cEdWorldMap MapWithChips(int chips, int width = 20, int height = 15) {
  cEdWorldMap map;
  map.SetSize(width, height);
  map.m_Chips.resize(size_t(chips));
  for (int i = 0; i < chips; ++i) {
    map.m_Chips.At(i).m_nGraphic = i;
    map.m_Chips.At(i).m_strName = "chip" + std::to_string(i);
  }
  return map;
}

cEdWorldEvent WorldEvent(int number, const char* name) {
  cEdWorldEvent e;
  e.m_strName = name;
  e.m_Pages.At(0).m_nType = 0;
  e.m_Pages.At(0).m_nWorldNumber = number;
  return e;
}

TEST(WorldMapPaintRules, TheCursorCellFollowsTheMouseClampedIntoTheArea) {
  struct Case {
    int mx, my, scrollX, scrollY;
    int x, y, px, py;
  } cases[] = {
      {5, 5, 0, 0, 0, 0, 0, 0},
      {70, 40, 0, 0, 2, 1, 64, 32},
      {70, 40, 3, 4, 5, 5, 64, 32},
      {-20, -1, 2, 2, 2, 2, 0, 0},          // left of and above the area
      {1000, 1000, 0, 0, 9, 7, 288, 224},   // beyond a 320 x 240 area
  };
  for (const Case& c : cases) {
    const WorldCursor w = WorldCursorAt(c.mx, c.my, 320, 240, c.scrollX, c.scrollY);
    EXPECT_EQ(w.x, c.x) << c.mx << "," << c.my;
    EXPECT_EQ(w.y, c.y) << c.mx << "," << c.my;
    EXPECT_EQ(w.px, c.px) << c.mx << "," << c.my;
    EXPECT_EQ(w.py, c.py) << c.mx << "," << c.my;
  }
}

TEST(WorldMapPaintRules, TheBrushIsCutAtTheEdgesAndSkipsValuesNamingNoChip) {
  cEdWorldMap map = MapWithChips(4, 6, 5);
  cWorldMapEdit edit;
  edit.m_nStampWidth = 3;
  edit.m_nStampHeight = 2;
  const int stamp[2][3] = {{1, 2, 9}, {3, -1, 1}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) edit.m_Stamp[i][j] = stamp[i][j];
  // At (4, 4) only the two cells (4, 4) and (5, 4) lie inside. The count of changes comes
  // without painting; painted once, the brush changes nothing there any more.
  EXPECT_EQ(ChipBrushChanges(map, edit, 4, 4), 2);
  EXPECT_EQ(map.Cell(4, 4), 0);
  EXPECT_EQ(PaintChipBrush(map, edit, 4, 4), 2);
  EXPECT_EQ(map.Cell(4, 4), 1);
  EXPECT_EQ(map.Cell(5, 4), 2);
  EXPECT_EQ(ChipBrushChanges(map, edit, 4, 4), 0);
  // At (0, 0): 9 and -1 name no chip and leave their cells.
  map.Cell(2, 0) = 3;
  map.Cell(1, 1) = 2;
  EXPECT_EQ(ChipBrushChanges(map, edit, 0, 0), 4);
  EXPECT_EQ(PaintChipBrush(map, edit, 0, 0), 4);
  EXPECT_EQ(map.Cell(0, 0), 1);
  EXPECT_EQ(map.Cell(1, 0), 2);
  EXPECT_EQ(map.Cell(2, 0), 3);
  EXPECT_EQ(map.Cell(0, 1), 3);
  EXPECT_EQ(map.Cell(1, 1), 2);
  EXPECT_EQ(map.Cell(2, 1), 1);
}

TEST(WorldMapPaintRules, APickFromEitherCornerGivesTheSameBrush) {
  cEdWorldMap map = MapWithChips(50, 8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) map.Cell(x, y) = y * 8 + x;
  struct Case {
    int x0, y0, x1, y1, w, h, first;
  } cases[] = {
      {2, 1, 4, 3, 3, 3, 10}, {4, 3, 2, 1, 3, 3, 10}, {4, 1, 2, 3, 3, 3, 10},
      {5, 5, 5, 5, 1, 1, 45}, {0, 0, 7, 5, 8, 6, 0},
  };
  for (const Case& c : cases) {
    cWorldMapEdit edit;
    PickChipBrush(map, edit, c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(edit.m_nStampWidth, c.w);
    EXPECT_EQ(edit.m_nStampHeight, c.h);
    EXPECT_EQ(edit.m_Stamp[0][0], c.first);
    EXPECT_EQ(edit.m_Stamp[c.h - 1][c.w - 1], c.first + (c.h - 1) * 8 + c.w - 1);
  }
}

TEST(WorldMapPaintRules, APlacedEventReplacesTheCellsEventAndItsNumberIsFree) {
  cEdWorldMap map = MapWithChips(1);
  map.PutEvent(WorldEvent(1, "one"), 1, 1);
  map.PutEvent(WorldEvent(2, "two"), 2, 2);
  // Numbered: the event at (2, 2) is being replaced, so its 2 is free again.
  PlaceWorldEvent(map, WorldEvent(0, "new"), 2, 2, 1);
  ASSERT_EQ(map.m_Events.size(), 2u);
  const cEdWorldEvent* placed = map.FindEventAt(2, 2);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->m_strName, "new");
  EXPECT_EQ(placed->m_Pages.At(0).m_nWorldNumber, 2);
  // Not numbered: the copy keeps its number.
  PlaceWorldEvent(map, WorldEvent(7, "kept"), 3, 3, 0);
  EXPECT_EQ(map.FindEventAt(3, 3)->m_Pages.At(0).m_nWorldNumber, 7);
}

TEST(WorldMapPaintRules, ThePalettePointNamesRowTimesFivePlusColumn) {
  struct Case {
    int x, y, scroll, chip;
  } cases[] = {{0, 0, 0, 0}, {40, 0, 0, 1}, {159, 31, 0, 4}, {0, 32, 0, 5},
               {5, 5, 3, 15}, {70, 70, 1, 17}, {-1, 0, 0, -1}, {0, -1, 0, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChipAtPalettePoint(c.x, c.y, c.scroll), c.chip) << c.x << "," << c.y;
  }
}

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

COLORREF PixelAt(const cDib& dib, int x, int y) {
  GdiFlush();
  const uint8_t* p = dib.ImagePixels().At(x, y);
  return RGB(p[2], p[1], p[0]);
}

class WorldMapWndTest : public ProjectWindowsTest {
 protected:
  void SetUp() override {
    SetUpProject("world_map_wnd");
    g_WorldMap = MapWithChips(12);
    MakeSheet(g_EditorDibs[kBmpWorldChip], 160, 96, 77);
  }
  void TearDown() override {
    g_EditorDibs[kBmpWorldChip].Release();
    g_bWorldMapModified = 0;
    ProjectWindowsTest::TearDown();
  }

  cWorldMapWnd* Open() {
    Command(kCmdWorldMap);
    return stage_->m_pWorldMapWnd;
  }
  // A press or move over the cell (x, y) of the unscrolled view.
  static void Mouse(cWorldMapWnd* wnd, UINT msg, int x, int y, bool left) {
    wnd->m_Mouse.x = x * kWorldCell + 5;
    wnd->m_Mouse.y = y * kWorldCell + 5;
    wnd->m_Mouse.lDown = left;
    wnd->OnMouse(msg);
  }
  static void Send(cWorldMapWnd* wnd, int id) {
    SendMessageA(wnd->m_hWnd, WM_COMMAND, WPARAM(id), 0);
  }
  static bool ButtonEnabled(cWorldMapWnd* wnd, int id) {
    return (SendMessageA(wnd->m_hToolbar, TB_GETSTATE, WPARAM(id), 0) & TBSTATE_ENABLED) != 0;
  }
  static bool ButtonChecked(cWorldMapWnd* wnd, int id) {
    return (SendMessageA(wnd->m_hToolbar, TB_GETSTATE, WPARAM(id), 0) & TBSTATE_CHECKED) != 0;
  }
  static bool MenuChecked(cWorldMapWnd* wnd, int id) {
    return (GetMenuState(wnd->m_hMenu, UINT(id), MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  // Picks a chip by clicking the palette.
  static void PickChip(cWorldMapWnd* wnd, int chip) {
    cWorldChipPaletteWnd* palette = wnd->m_pChipPalette;
    ASSERT_NE(palette, nullptr);
    palette->m_Mouse.x = chip % kChipPaletteColumns * kWorldCell + 3;
    palette->m_Mouse.y = (chip / kChipPaletteColumns - palette->m_nScrollRow) * kWorldCell + 3;
    palette->OnLButtonDown(MK_LBUTTON, 0);
  }
};

TEST_F(WorldMapWndTest, TheMenuCommandOpensTheWindowWithItsChipPalette) {
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  ASSERT_TRUE(IsWindow(wnd->m_hWnd));
  EXPECT_EQ(WindowText(wnd->m_hWnd), "ワールドマップ");
  EXPECT_TRUE(IsWindowVisible(wnd->m_hWnd));
  EXPECT_FALSE(IsWindowVisible(stage_->m_hWnd));
  EXPECT_EQ(g_FrameWnd.m_nFocusTarget, 1);
  ASSERT_NE(wnd->m_pChipPalette, nullptr);
  EXPECT_TRUE(IsWindowVisible(wnd->m_pChipPalette->m_hWnd));
  EXPECT_EQ(WindowText(wnd->m_pChipPalette->m_hWnd), "マップチップパレット");
  EXPECT_TRUE(MenuChecked(wnd, kWmCmdChipMode));
  EXPECT_FALSE(MenuChecked(wnd, kWmCmdEventMode));
  EXPECT_TRUE(ButtonChecked(wnd, kWmCmdChipModeButton));
  EXPECT_FALSE(ButtonEnabled(wnd, kWmCmdUndo));
  EXPECT_FALSE(ButtonEnabled(wnd, kWmCmdRedo));
  EXPECT_EQ(g_bWorldMapModified, 0);

  // Closing with nothing changed asks nothing and brings the stage editor back.
  SendMessageA(wnd->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(wnd->m_hWnd));
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_TRUE(StageShownAndEnabled());
  EXPECT_EQ(g_FrameWnd.m_nFocusTarget, 0);
  EXPECT_EQ(wnd->m_pChipPalette, nullptr);
}

TEST_F(WorldMapWndTest, PaintingChipsCanBeUndoneAndRedone) {
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  PickChip(wnd, 7);
  EXPECT_EQ(g_WorldMapEdit.m_nPaletteSelection, 7);
  Mouse(wnd, WM_LBUTTONDOWN, 2, 1, true);
  Mouse(wnd, WM_MOUSEMOVE, 3, 1, true);   // a drag paints a trail
  Mouse(wnd, WM_MOUSEMOVE, 5, 1, false);  // the button is up: nothing
  EXPECT_EQ(g_WorldMap.Cell(2, 1), 7);
  EXPECT_EQ(g_WorldMap.Cell(3, 1), 7);
  EXPECT_EQ(g_WorldMap.Cell(5, 1), 0);
  EXPECT_EQ(g_bWorldMapModified, 1);
  EXPECT_TRUE(ButtonEnabled(wnd, kWmCmdUndo));

  Send(wnd, kWmCmdUndoKey);
  EXPECT_EQ(g_WorldMap.Cell(2, 1), 0);
  EXPECT_EQ(g_WorldMap.Cell(3, 1), 0);
  EXPECT_FALSE(ButtonEnabled(wnd, kWmCmdUndo));
  EXPECT_TRUE(ButtonEnabled(wnd, kWmCmdRedo));
  Send(wnd, kWmCmdRedo);
  EXPECT_EQ(g_WorldMap.Cell(2, 1), 7);
  EXPECT_EQ(g_WorldMap.Cell(3, 1), 7);

  // A chip number past the last chip paints nothing.
  PickChip(wnd, 13);
  Mouse(wnd, WM_LBUTTONDOWN, 2, 1, true);
  EXPECT_EQ(g_WorldMap.Cell(2, 1), 7);
}

TEST_F(WorldMapWndTest, UndoAndRedoWithAnEmptyHistoryLeaveTheMapUnmodified) {
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  for (int command : {kWmCmdUndo, kWmCmdUndoKey, kWmCmdRedo, kWmCmdRedoKey}) {
    Send(wnd, command);
    EXPECT_EQ(g_bWorldMapModified, 0) << command;
  }
  // So closing asks nothing.
  SendMessageA(wnd->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(wnd->m_hWnd));
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

TEST_F(WorldMapWndTest, ARangePickBecomesTheBrush) {
  for (int x = 0; x < 4; ++x) g_WorldMap.Cell(x, 2) = x + 1;
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  Mouse(wnd, WM_RBUTTONDOWN, 3, 2, false);
  EXPECT_EQ(g_WorldMapEdit.m_nPaletteSelection, -1);
  EXPECT_EQ(g_WorldMapEdit.m_nPickFlag, 1);
  Mouse(wnd, WM_RBUTTONUP, 1, 2, false);
  EXPECT_EQ(g_WorldMapEdit.m_nPickFlag, 0);
  EXPECT_EQ(g_WorldMapEdit.m_nStampWidth, 3);
  EXPECT_EQ(g_WorldMapEdit.m_nStampHeight, 1);
  EXPECT_EQ(cWorldChipPaletteWnd::StatusText(g_WorldMapEdit.m_nPaletteSelection), "");
  Mouse(wnd, WM_LBUTTONDOWN, 10, 8, true);
  EXPECT_EQ(g_WorldMap.Cell(10, 8), 2);
  EXPECT_EQ(g_WorldMap.Cell(11, 8), 3);
  EXPECT_EQ(g_WorldMap.Cell(12, 8), 4);
  EXPECT_EQ(g_WorldMap.Cell(13, 8), 0);
}

TEST_F(WorldMapWndTest, ClearingAsksAndCanBeUndone) {
  g_WorldMap.Cell(1, 1) = 5;
  g_WorldMap.PutEvent(WorldEvent(1, "e"), 4, 4);
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  MessageBoxTestMode({kIdNo, kIdYes, kIdYes});
  Send(wnd, kWmCmdClearChips);
  EXPECT_EQ(g_WorldMap.Cell(1, 1), 5);
  Send(wnd, kWmCmdClearChips);
  EXPECT_EQ(g_WorldMap.Cell(1, 1), 0);
  Send(wnd, kWmCmdClearEvents);
  EXPECT_TRUE(g_WorldMap.m_Events.empty());
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "全てのマップチップをクリアしますか？");
  EXPECT_EQ(boxes[0].caption, "データクリアの確認");
  EXPECT_EQ(boxes[2].text, "全てのイベントをクリアしますか？");
  Send(wnd, kWmCmdUndo);
  EXPECT_EQ(g_WorldMap.m_Events.size(), 1u);
  Send(wnd, kWmCmdUndo);
  EXPECT_EQ(g_WorldMap.Cell(1, 1), 5);
}

TEST_F(WorldMapWndTest, EventModePlacesTheTemplateAndThePopupCommandsMoveEvents) {
  g_WorldMap.m_Templates.At(0) = WorldEvent(0, "template");
  g_WorldMap.PutEvent(WorldEvent(1, "first"), 1, 1);
  g_EditConfig.m_bNumberWorlds = 1;
  g_EditConfig.m_bEditBeforePlacing = 0;
  g_EditConfig.m_bEditPlacedEvent = 0;
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  Send(wnd, kWmCmdEventModeButton);
  EXPECT_EQ(g_WorldMapEdit.m_nMode, 1);
  EXPECT_TRUE(MenuChecked(wnd, kWmCmdEventMode));
  EXPECT_TRUE(ButtonChecked(wnd, kWmCmdEventModeButton));
  EXPECT_EQ(wnd->m_pChipPalette, nullptr);

  Mouse(wnd, WM_LBUTTONDOWN, 5, 5, true);
  const cEdWorldEvent* placed = g_WorldMap.FindEventAt(5, 5);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->m_strName, "template");
  EXPECT_EQ(placed->m_Pages.At(0).m_nWorldNumber, 2);  // 1 is taken
  Send(wnd, kWmCmdUndo);
  EXPECT_EQ(g_WorldMap.FindEventAt(5, 5), nullptr);


  // Copy at (1, 1), paste at (6, 6), delete at (1, 1), cut at (6, 6).
  wnd->m_PopupCell.x = wnd->m_PopupCell.y = 1;
  Send(wnd, kWmCmdCopyEvent);
  wnd->m_PopupCell.x = wnd->m_PopupCell.y = 6;
  Send(wnd, kWmCmdPasteEvent);
  ASSERT_NE(g_WorldMap.FindEventAt(6, 6), nullptr);
  EXPECT_EQ(g_WorldMap.FindEventAt(6, 6)->m_strName, "first");
  wnd->m_PopupCell.x = wnd->m_PopupCell.y = 1;
  Send(wnd, kWmCmdDeleteEvent);
  EXPECT_EQ(g_WorldMap.FindEventAt(1, 1), nullptr);
  wnd->m_PopupCell.x = wnd->m_PopupCell.y = 6;
  Send(wnd, kWmCmdCutEvent);
  EXPECT_TRUE(g_WorldMap.m_Events.empty());
  EXPECT_EQ(g_WorldMapEdit.m_ClipboardEvent.m_strName, "first");
  // Delete on an empty cell changes nothing and takes no snapshot.
  const size_t undo = g_WorldMapEdit.m_UndoGrids.size();
  Send(wnd, kWmCmdDeleteEvent);
  EXPECT_EQ(g_WorldMapEdit.m_UndoGrids.size(), undo);

  // Back to chip mode: the palette comes back.
  Send(wnd, kWmCmdChipMode);
  EXPECT_NE(wnd->m_pChipPalette, nullptr);
}

TEST_F(WorldMapWndTest, AnEventPressWithNoTemplatePlacesNothingAndLeavesTheMapUnmodified) {
  g_EditConfig.m_bEditBeforePlacing = 0;
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  Send(wnd, kWmCmdEventMode);
  // The palette chooses the remembered first template; its trailing row chooses none.
  ASSERT_NE(wnd->m_pEventPalette, nullptr);
  EXPECT_EQ(g_WorldMapEdit.m_nPaletteSelection, 0);
  wnd->m_pEventPalette->m_List.ctrl.ResetSel(1, 0);
  wnd->m_pEventPalette->SelectTemplate();
  EXPECT_EQ(g_WorldMapEdit.m_nPaletteSelection, -1);
  g_bWorldMapModified = 0;
  Mouse(wnd, WM_LBUTTONDOWN, 3, 3, true);
  EXPECT_TRUE(g_WorldMap.m_Events.empty());
  EXPECT_EQ(g_bWorldMapModified, 0);
  EXPECT_TRUE(g_WorldMapEdit.m_UndoGrids.empty());
}

TEST_F(WorldMapWndTest, SaveWritesTheMapAndAFailedWriteKeepsTheModifiedFlag) {
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  PickChip(wnd, 3);
  Mouse(wnd, WM_LBUTTONDOWN, 4, 4, true);
  ASSERT_TRUE(CreateDirectoryA("data\\WorldMap.dat", nullptr));
  Send(wnd, kWmCmdSaveKey);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "data\\WorldMap.dat の保存に失敗しました！");
  EXPECT_EQ(g_bWorldMapModified, 1);

  ASSERT_TRUE(RemoveDirectoryA("data\\WorldMap.dat"));
  Send(wnd, kWmCmdSave);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_EQ(g_bWorldMapModified, 0);
  cEdWorldMap read;
  ASSERT_EQ(read.LoadFile("data\\WorldMap.dat"), 1);
  EXPECT_EQ(read.Cell(4, 4), 3);
  EXPECT_TRUE(read == g_WorldMap);
}

TEST_F(WorldMapWndTest, TheSaveQuestionKeepsSavesOrDropsTheChanges) {
  ASSERT_EQ(g_WorldMap.SaveFile("data\\WorldMap.dat"), 1);
  struct Case {
    const char* name;
    int answer;
    bool blockWrite;
    bool noFile;  // the file to read back is missing
    int result;
    int cellAfter;  // cell (0, 0) in memory afterwards
    int fileCell;   // cell (0, 0) in the file afterwards
  } cases[] = {
      {"cancel", kIdCancel, false, false, 0, 9, 0},
      {"no", kIdNo, false, false, 1, 0, 0},
      // The changes cannot be dropped: they stay, still marked, and the window stays open.
      {"no but the file cannot be read back", kIdNo, false, true, 0, 9, -1},
      {"yes but the write fails", kIdYes, true, false, 0, 9, -1},
      {"yes", kIdYes, false, false, 1, 9, 9},
  };
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  for (const Case& c : cases) {
    g_WorldMap.Cell(0, 0) = 9;
    g_bWorldMapModified = 1;
    if (c.blockWrite) {
      DeleteFileA("data\\WorldMap.dat");
      ASSERT_TRUE(CreateDirectoryA("data\\WorldMap.dat", nullptr));
    }
    if (c.noFile) ASSERT_TRUE(MoveFileA("data\\WorldMap.dat", "data\\WorldMap.away"));
    MessageBoxTestMode({c.answer});
    EXPECT_EQ(wnd->QuerySave(), c.result) << c.name;
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_FALSE(boxes.empty()) << c.name;
    EXPECT_EQ(boxes[0].caption, "保存確認");
    EXPECT_EQ(g_WorldMap.Cell(0, 0), c.cellAfter) << c.name;
    if (c.blockWrite) {
      ASSERT_TRUE(RemoveDirectoryA("data\\WorldMap.dat"));
      EXPECT_EQ(g_bWorldMapModified, 1);
      continue;
    }
    if (c.noFile) {
      ASSERT_EQ(boxes.size(), 2u) << c.name;
      EXPECT_EQ(boxes[1].text, "data\\WorldMap.dat の読み込みに失敗しました！");
      EXPECT_EQ(g_bWorldMapModified, 1);
      ASSERT_TRUE(MoveFileA("data\\WorldMap.away", "data\\WorldMap.dat"));
      continue;
    }
    cEdWorldMap read;
    ASSERT_EQ(read.LoadFile("data\\WorldMap.dat"), 1) << c.name;
    EXPECT_EQ(read.Cell(0, 0), c.fileCell) << c.name;
    if (c.blockWrite || c.answer != kIdYes) continue;
    EXPECT_EQ(g_bWorldMapModified, 0);
  }
  // Nothing modified: no question at all.
  g_bWorldMapModified = 0;
  EXPECT_EQ(wnd->QuerySave(), 1);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

TEST_F(WorldMapWndTest, TheViewDrawsTheChipGraphicsAndTheBrushFrame) {
  g_WorldMap.Cell(1, 0) = 6;  // graphic 6: sheet column 1, row 1
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  wnd->m_Cursor = WorldCursorAt(3 * kWorldCell + 4, 2 * kWorldCell + 4, wnd->m_rcView.w,
                                wnd->m_rcView.h, 0, 0);
  wnd->OnPaint();
  const cDib& view = wnd->m_Picture.ctrl.m_Surface;
  // Cell (1, 0) shows the graphic's pixels, cell (0, 0) chip 0's graphic 0.
  EXPECT_EQ(PixelAt(view, 32 + 10, 12), PixelAt(g_EditorDibs[kBmpWorldChip], 32 + 10, 32 + 12));
  EXPECT_EQ(PixelAt(view, 10, 12), PixelAt(g_EditorDibs[kBmpWorldChip], 10, 12));
  // The grid in white, the brush frame around the cursor cell.
  EXPECT_EQ(PixelAt(view, 64, 10), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(view, 3 * 32 + 10, 2 * 32), RGB(128, 0, 255));
}

TEST_F(WorldMapWndTest, ThePaletteSelectsByRowAndScrollAndNamesTheChip) {
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  cWorldChipPaletteWnd* palette = wnd->m_pChipPalette;
  ASSERT_NE(palette, nullptr);
  palette->m_nScrollRow = 1;
  palette->m_Mouse.x = 3;
  palette->m_Mouse.y = 3;
  palette->OnLButtonDown(MK_LBUTTON, 0);
  EXPECT_EQ(g_WorldMapEdit.m_nPaletteSelection, 5);
  EXPECT_EQ(g_WorldMapEdit.m_Stamp[0][0], 5);
  EXPECT_EQ(g_WorldMapEdit.m_nStampWidth, 1);
  EXPECT_EQ(g_WorldMapEdit.m_nStampHeight, 1);
  EXPECT_EQ(cWorldChipPaletteWnd::StatusText(0), "1 : chip0");
  EXPECT_EQ(cWorldChipPaletteWnd::StatusText(11), "12 : chip11");
  EXPECT_EQ(cWorldChipPaletteWnd::StatusText(12), "");
  // The selection frame is drawn where the click was.
  palette->OnPaint();
  const cDib& view = palette->m_Picture.ctrl.m_Surface;
  EXPECT_EQ(PixelAt(view, 10, 0), RGB(127, 0, 255));
}

// The client point of the view's cell (x, y), with the cursor put over it: a mouse message
// carries that point, and the window reads the cursor.
LPARAM OverCell(cWorldMapWnd* wnd, int x, int y) {
  POINT at{wnd->m_rcView.x + x * kWorldCell + 5, wnd->m_rcView.y + y * kWorldCell + 5};
  const LPARAM lp = MAKELPARAM(at.x, at.y);
  ClientToScreen(wnd->m_hWnd, &at);
  EXPECT_TRUE(SetCursorPos(at.x, at.y));
  return lp;
}

// A click whose messages are handled after the button is already up again, as on a busy
// machine: the press paints, as one undo step, and a move without the button paints nothing.
TEST_F(WorldMapWndTest, AClickActsOnTheButtonsItsMessagesCarry) {
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  PickChip(wnd, 7);
  g_bWorldMapModified = 0;
  ASSERT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
  const LPARAM at = OverCell(wnd, 2, 1);
  SendMessageA(wnd->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(wnd->m_hWnd, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(g_WorldMap.Cell(2, 1), 7);
  EXPECT_EQ(g_bWorldMapModified, 1);
  SendMessageA(wnd->m_hWnd, WM_MOUSEMOVE, 0, OverCell(wnd, 4, 1));
  EXPECT_EQ(g_WorldMap.Cell(4, 1), 0);
  EXPECT_EQ(g_WorldMapEdit.m_UndoGrids.size(), 1u);
  Send(wnd, kWmCmdUndo);
  EXPECT_EQ(g_WorldMap.Cell(2, 1), 0);
}

// Only a change marks the map and takes an undo snapshot, once per stroke, of the map as the
// stroke found it: a click of the chip a cell already holds leaves both alone, and so the
// close asks nothing.
TEST_F(WorldMapWndTest, OnlyAStrokeThatChangesACellMarksTheMapAndTakesASnapshot) {
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  g_WorldMap.Cell(2, 1) = 7;
  struct Step {
    const char* name;
    int chip;
    int pressX, moveX;  // the press on (pressX, 1), then a drag to (moveX, 1)
    int modified;
    size_t undoSteps;
  };
  const Step steps[] = {
      {"the chip the cell holds", 7, 2, 2, 0, 0},
      {"a right click picks the brush", -1, 3, 3, 0, 0},
      {"another chip", 4, 2, 2, 1, 1},
      {"a drag from a cell holding it to one that does not", 4, 2, 5, 1, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const LPARAM press = OverCell(wnd, s.pressX, 1), move = OverCell(wnd, s.moveX, 1);
    if (s.chip < 0) {
      SendMessageA(wnd->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, press);
      SendMessageA(wnd->m_hWnd, WM_RBUTTONUP, 0, press);
    } else {
      PickChip(wnd, s.chip);
      SendMessageA(wnd->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, press);
      SendMessageA(wnd->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, move);
      SendMessageA(wnd->m_hWnd, WM_LBUTTONUP, 0, move);
      EXPECT_EQ(g_WorldMap.Cell(s.pressX, 1), s.chip);
      EXPECT_EQ(g_WorldMap.Cell(s.moveX, 1), s.chip);
    }
    EXPECT_EQ(g_bWorldMapModified, s.modified);
    EXPECT_EQ(g_WorldMapEdit.m_UndoGrids.size(), s.undoSteps);
    EXPECT_EQ(ButtonEnabled(wnd, kWmCmdUndo), s.undoSteps > 0);
    if (s.undoSteps == 0) {
      // Nothing changed: the close asks no question.
      SendMessageA(wnd->m_hWnd, WM_CLOSE, 0, 0);
      EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
      wnd = Open();
      ASSERT_NE(wnd, nullptr);
    }
  }
  // The drag's one step brings back the map its press found: (2, 1) already held 4.
  Send(wnd, kWmCmdUndo);
  EXPECT_EQ(g_WorldMap.Cell(2, 1), 4);
  EXPECT_EQ(g_WorldMap.Cell(3, 1), 0);
  EXPECT_EQ(g_WorldMap.Cell(5, 1), 0);
  Send(wnd, kWmCmdUndo);
  EXPECT_EQ(g_WorldMap.Cell(2, 1), 7);
}

// Counts the popup menus open when the timer fires, and closes them.
int g_nPopups = 0;
void CALLBACK CountAndEndMenu(HWND, UINT, UINT_PTR, DWORD) {
  HWND menu = FindWindowA("#32768", nullptr);
  if (!menu || !IsWindowVisible(menu)) return;
  ++g_nPopups;
  EndMenu();
}

// A quick right click in event mode, both of its messages already waiting when the first is
// handled: the release opens the event popup on the clicked cell.
TEST_F(WorldMapWndTest, AQuickRightClickOpensTheEventPopup) {
  const cTestDeadline deadline;
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  Send(wnd, kWmCmdEventMode);
  SetForegroundWindow(wnd->m_hWnd);
  SetActiveWindow(wnd->m_hWnd);
  ASSERT_EQ(GetActiveWindow(), wnd->m_hWnd);
  OverCell(wnd, 3, 2);
  Pump();
  g_nPopups = 0;
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  ASSERT_EQ(SendInput(2, in, sizeof(INPUT)), 2u);
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, CountAndEndMenu);
  EXPECT_TRUE(PumpEditorUntil(deadline, "the event popup of the right click",
                              [] { return g_nPopups > 0; }));
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_nPopups, 1) << "the popup opened once";
  EXPECT_EQ(wnd->m_PopupCell.x, 3);
  EXPECT_EQ(wnd->m_PopupCell.y, 2);
}

// The event palette's list follows the templates whenever the map refreshes its palette, as
// after a press in event mode.
TEST_F(WorldMapWndTest, APressInEventModeRefillsTheTemplateList) {
  g_WorldMap.m_Templates.At(0) = WorldEvent(0, "before");
  g_EditConfig.m_bEditBeforePlacing = 0;
  g_EditConfig.m_bEditPlacedEvent = 0;
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  Send(wnd, kWmCmdEventMode);
  ASSERT_NE(wnd->m_pEventPalette, nullptr);
  HWND list = GetDlgItem(wnd->m_pEventPalette->m_hWnd, kEvpList);
  auto firstRow = [list] {
    char text[256] = "";
    SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  EXPECT_EQ(firstRow(), "1 before");
  g_WorldMap.m_Templates.At(0).m_strName = "after";
  SendMessageA(wnd->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, OverCell(wnd, 5, 5));
  SendMessageA(wnd->m_hWnd, WM_LBUTTONUP, 0, OverCell(wnd, 5, 5));
  ASSERT_NE(g_WorldMap.FindEventAt(5, 5), nullptr);
  EXPECT_EQ(firstRow(), "1 after");
}

// Every window a hook sees shown.
std::vector<HWND> g_Shown;
LRESULT CALLBACK RecordShown(int code, WPARAM wp, LPARAM lp) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
  if (code == HC_ACTION && m->message == WM_SHOWWINDOW && m->wParam) g_Shown.push_back(m->hwnd);
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Closing the world map brings back the stage editor with the tool windows of its layer
// only: the other layers' palettes and the group window are not shown on the way.
TEST_F(WorldMapWndTest, ClosingShowsOnlyTheCurrentLayersToolWindows) {
  StageDoc.m_bStageOpen = 1;
  ASSERT_EQ(EdStage.SetSize(20, 15, 0, 0), 1);
  stage_->CreateToolWindows();
  const HWND shown[] = {stage_->Palette(cStageWnd::kCommonBlockPal)->m_hWnd,
                        stage_->Palette(cStageWnd::kStageBlockPal)->m_hWnd};
  const HWND hidden[] = {stage_->Palette(cStageWnd::kCommonCharaPal)->m_hWnd,
                         stage_->Palette(cStageWnd::kStageCharaPal)->m_hWnd,
                         stage_->Palette(cStageWnd::kCommonItemPal)->m_hWnd,
                         stage_->Palette(cStageWnd::kStageItemPal)->m_hWnd,
                         stage_->GroupWnd()->m_hWnd};
  for (HWND w : shown) ASSERT_TRUE(IsWindowVisible(w));
  for (HWND w : hidden) ASSERT_FALSE(IsWindowVisible(w));
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  for (HWND w : shown) EXPECT_FALSE(IsWindowVisible(w));
  g_Shown.clear();
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, RecordShown, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  SendMessageA(wnd->m_hWnd, WM_CLOSE, 0, 0);
  UnhookWindowsHookEx(hook);
  EXPECT_FALSE(IsWindow(wnd->m_hWnd));
  EXPECT_TRUE(StageShownAndEnabled());
  for (HWND w : shown) EXPECT_TRUE(IsWindowVisible(w));
  for (HWND w : hidden) {
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(std::count(g_Shown.begin(), g_Shown.end(), w), 0) << "shown on the way";
  }
}

}  // namespace

TEST_F(WorldMapWndTest, SpaceSwitchesBetweenTheChipAndTheEventPalette) {
  cWorldMapWnd* wnd = Open();
  ASSERT_NE(wnd, nullptr);
  SetActiveWindow(wnd->m_hWnd);
  SetFocus(wnd->m_hWnd);
  ASSERT_EQ(GetActiveWindow(), wnd->m_hWnd);
  // The key goes the way of the message loop: the shared accelerator table turns it into a
  // command of the window.
  auto pressSpace = [&] {
    MSG msg = {};
    msg.hwnd = wnd->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_SPACE;
    msg.lParam = 1 | (LPARAM(MapVirtualKeyA(VK_SPACE, 0)) << 16);
    return g_App.PreTranslateMessage(&msg);
  };
  ASSERT_EQ(g_WorldMapEdit.m_nMode, 0);
  EXPECT_EQ(pressSpace(), 1);
  EXPECT_EQ(g_WorldMapEdit.m_nMode, 1);
  EXPECT_TRUE(MenuChecked(wnd, kWmCmdEventMode));
  EXPECT_EQ(wnd->m_pChipPalette, nullptr);
  EXPECT_NE(wnd->m_pEventPalette, nullptr);
  EXPECT_EQ(pressSpace(), 1);
  EXPECT_EQ(g_WorldMapEdit.m_nMode, 0);
  EXPECT_TRUE(MenuChecked(wnd, kWmCmdChipMode));
  EXPECT_NE(wnd->m_pChipPalette, nullptr);
}
