// The stage editor window and its palette windows under Wine: layout, menu and toolbar
// states, the view drawn from generated sheets, the save questions, and picking from the
// palettes.
#include "editor/stage/stage_wnd.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/block/win32/block_sheet.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/datadoc/block_doc.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/stage/palette_wnd.h"
#include "editor/toolbar_strips.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "model/edit_config.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/file_fixture.h"
#include "support/stage_doc_reset.h"

namespace {

constexpr int kBlockTag = 101;

// A sheet whose pixels tell their sheet (red) and position (green, blue in 16-pixel units).
void MakeSheet(cDib& dib, int width, int height, int tag) {
  ASSERT_TRUE(dib.Create(width, height, 32, false));
  DibPixels px = dib.ImagePixels();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = px.At(x, y);
      p[0] = uint8_t(y / 16);
      p[1] = uint8_t(x / 16);
      p[2] = uint8_t(tag);
    }
  }
}

COLORREF PixelAt(const cDib& dib, int x, int y) {
  GdiFlush();
  const uint8_t* p = dib.ImagePixels().At(x, y);
  return RGB(p[2], p[1], p[0]);
}

// A block of the block sheet, graphic n.
cEdBlock SheetBlock(int n) {
  cEdBlock b;
  b.m_cGraphicKind = 0;
  b.m_sGraphic = int16_t(n);
  b.m_sFrame = 0;
  b.m_cMark = 0;
  return b;
}

std::string MenuText(HMENU menu, int id) {
  char text[128] = "";
  GetMenuStringA(menu, UINT(id), text, sizeof text, MF_BYCOMMAND);
  return text;
}

bool MenuEnabled(HMENU menu, int id) {
  return !(GetMenuState(menu, UINT(id), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
}

bool MenuChecked(HMENU menu, int id) {
  return (GetMenuState(menu, UINT(id), MF_BYCOMMAND) & MF_CHECKED) != 0;
}

int ButtonState(HWND toolbar, int id) {
  return int(SendMessageA(toolbar, TB_GETSTATE, WPARAM(id), 0));
}

class StageWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCommonControls();
    SetDlgScrollIds(1008, 1009);
    ResetTestFolder("stage_wnd");
    SetCurrentDirectoryA("stage_wnd");
    for (const char* f : {"data", "data\\stg4", "e_data", "e_bmp"}) CreateDirectoryA(f, nullptr);
    WriteToolbarStrips();
    MessageBoxTestMode();
    g_EditConfig.SetDefault();
    MakeSheet(g_EditorDibs[kBmpBlock], 64, 480, kBlockTag);
    CommonPalette.SetDefault();
    EdStage.SetDefault();
    ResetStageDoc();
    g_StageCursor = StageCursor{};
  }
  void TearDown() override {
    delete wnd_;
    wnd_ = nullptr;
    g_EditorDibs[kBmpBlock].Release();
    ResetStageDoc();
    StageDoc.ClearUndo();
    EdStage.SetDefault();
    CommonPalette.SetDefault();
    g_EditConfig.SetDefault();
    g_bFatal = 0;
    TakeRecordedMessageBoxes();
    MessageBoxNormalMode();
    SetCurrentDirectoryA("..");
  }

  // A stage of w x h cells, open under `path`.
  void OpenStage(int w, int h, const char* path = "data\\stg4\\Test.stg4_987") {
    ASSERT_EQ(EdStage.SetSize(w, h, 0, 0), 1);
    StageDoc.m_bStageOpen = 1;
    StageDoc.m_strPath = path;
  }
  void Create() {
    wnd_ = new cStageWnd(nullptr, &g_App);
    wnd_->CreateModeless(0, true);
    ASSERT_TRUE(IsWindow(wnd_->m_hWnd));
    wnd_->CreateToolWindows();
    ASSERT_EQ(g_bFatal, 0);
  }
  std::string Title() const {
    char text[256] = "";
    GetWindowTextA(wnd_->m_hWnd, text, sizeof text);
    return text;
  }

  cStageWnd* wnd_ = nullptr;
};

TEST(StageWndRules, PlayerViewOriginKeepsTheViewInsideTheStage) {
  struct Case {
    int px, py, width, height, column, row;
  } cases[] = {
      {3, 2, 100, 100, 0, 0},     // near the top-left corner
      {50, 2, 100, 15, 40, 0},    // ten columns before the player
      {95, 90, 100, 100, 80, 83}, // against the far edges
      {15, 10, 20, 15, 0, 0},     // a stage no larger than the view
  };
  for (const Case& c : cases) {
    int column = -1, row = -1;
    PlayerViewOrigin(c.px, c.py, c.width, c.height, &column, &row);
    EXPECT_EQ(column, c.column) << c.px << "," << c.py;
    EXPECT_EQ(row, c.row) << c.px << "," << c.py;
  }
}

TEST(StageWndRules, WheelNotchesReadTheHighWordUnsigned) {
  struct Case {
    int delta;
    int notches;
  } cases[] = {{120, 1}, {360, 3}, {0, 0}, {1080, 9}, {1200, -1}, {-120, -1}, {-1200, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(WheelNotches(MAKEWPARAM(0, static_cast<WORD>(c.delta))), c.notches) << c.delta;
  }
}

TEST_F(StageWndTest, WithoutAStageMostCommandsAreGreyedAndTheViewIsBlack) {
  Create();
  EXPECT_EQ(Title(), "Marrowlantern");
  HMENU menu = GetMenu(wnd_->m_hWnd);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 7);
  EXPECT_EQ(MenuText(menu, kCmdCloseStage), "ステージを閉じる(&C)");
  for (int id : {kCmdNewStage, kCmdOpenStage, kCmdSaveCommon, kCmdDatabase, kCmdShowCommon}) {
    EXPECT_TRUE(MenuEnabled(menu, id)) << id;
  }
  for (int id : {kCmdCloseStage, kCmdSaveAll, kCmdUndo, kCmdLayerBlock, kCmdTestPlay}) {
    EXPECT_FALSE(MenuEnabled(menu, id)) << id;
  }
  HWND toolbar = GetDlgItem(wnd_->m_hWnd, kStageToolbarId);
  ASSERT_NE(toolbar, nullptr);
  // 3 file buttons, 2 undo buttons, 3 layer buttons, 2 test plays and 3 separators.
  EXPECT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 13);
  EXPECT_TRUE(ButtonState(toolbar, kCmdNewStage) & TBSTATE_ENABLED);
  EXPECT_TRUE(ButtonState(toolbar, kCmdGameTestPlayButton) & TBSTATE_ENABLED);
  EXPECT_FALSE(ButtonState(toolbar, kCmdSaveAll) & TBSTATE_ENABLED);
  EXPECT_FALSE(ButtonState(toolbar, kCmdLayerBlockButton) & TBSTATE_ENABLED);
  // The default placement: a 640 x 480 view.
  EXPECT_EQ(wnd_->m_rcView.w, 640);
  EXPECT_EQ(wnd_->m_rcView.h, 480);
  // No palette window shows without a stage.
  for (int slot = 0; slot < cStageWnd::kPaletteCount; ++slot) {
    ASSERT_NE(wnd_->Palette(slot), nullptr);
    EXPECT_FALSE(IsWindowVisible(wnd_->Palette(slot)->m_hWnd)) << slot;
  }
  wnd_->OnPaint();
  EXPECT_EQ(PixelAt(wnd_->m_Picture.ctrl.m_Surface, 100, 100), RGB(0, 0, 0));
}

TEST_F(StageWndTest, AnOpenStageShowsItsPathLayerAndPalettes) {
  OpenStage(100, 30);
  EdStage.PlaceChara(EdStage.CellIndex(50, 2), [] {
    cEdChara c;
    c.m_sGraphic = 1;
    c.m_cOperator = 0;
    return c;
  }());
  StageDoc.SetLayer(kLayerChara);
  Create();
  EXPECT_EQ(Title(), "Marrowlantern  data\\stg4\\Test.stg4_987");
  HMENU menu = GetMenu(wnd_->m_hWnd);
  EXPECT_TRUE(MenuEnabled(menu, kCmdCloseStage));
  EXPECT_TRUE(MenuChecked(menu, kCmdLayerChara));
  EXPECT_FALSE(MenuChecked(menu, kCmdLayerBlock));
  // Undo and redo stay greyed while there is nothing to undo.
  EXPECT_FALSE(MenuEnabled(menu, kCmdUndo));
  HWND toolbar = GetDlgItem(wnd_->m_hWnd, kStageToolbarId);
  EXPECT_EQ(ButtonState(toolbar, kCmdLayerCharaButton), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_EQ(ButtonState(toolbar, kCmdLayerBlockButton), TBSTATE_ENABLED);
  EXPECT_FALSE(ButtonState(toolbar, kCmdUndo) & TBSTATE_ENABLED);
  // The view starts ten columns before the player.
  EXPECT_EQ(wnd_->m_nOriginX, 40);
  EXPECT_EQ(wnd_->m_nOriginY, 0);
  // The character layer's two palettes show; the others stay hidden.
  for (int slot = 0; slot < cStageWnd::kPaletteCount; ++slot) {
    const bool chara = slot == cStageWnd::kCommonCharaPal || slot == cStageWnd::kStageCharaPal;
    EXPECT_EQ(IsWindowVisible(wnd_->Palette(slot)->m_hWnd) != 0, chara) << slot;
  }
  // Switching the layer through the menu follows in the menu, buttons and palettes.
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, kCmdLayerItem, 0);
  EXPECT_EQ(StageDoc.m_nLayer, kLayerItem);
  EXPECT_TRUE(MenuChecked(menu, kCmdLayerItem));
  EXPECT_EQ(ButtonState(toolbar, kCmdLayerItemButton), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_TRUE(IsWindowVisible(wnd_->Palette(cStageWnd::kStageItemPal)->m_hWnd));
  EXPECT_FALSE(IsWindowVisible(wnd_->Palette(cStageWnd::kStageCharaPal)->m_hWnd));
  // The common palettes' switch flips all three flags but shows or hides only this layer's.
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, kCmdShowCommon, 0);
  EXPECT_EQ(g_EditConfig.m_WndPos[cEdEditConfig::kWndCommonBlock].m_bShow, 0);
  EXPECT_EQ(g_EditConfig.m_WndPos[cEdEditConfig::kWndCommonChara].m_bShow, 0);
  EXPECT_FALSE(IsWindowVisible(wnd_->Palette(cStageWnd::kCommonItemPal)->m_hWnd));
  EXPECT_FALSE(MenuChecked(menu, kCmdShowCommon));
}

TEST_F(StageWndTest, TheViewDrawsCellsGridCentreBandAndLimits) {
  OpenStage(40, 20);
  EdStage.m_vBlock[EdStage.CellIndex(2, 1)] = SheetBlock(16);  // sheet cell (1, 1)
  EdStage.m_vBlock[EdStage.CellIndex(39, 19)] = SheetBlock(2);
  EdStage.m_nUseScrollMinX = 1;
  EdStage.m_nScrollMinX = 3;
  EdStage.m_nUseScrollMaxY = 0;
  Create();
  wnd_->OnPaint();
  const cDib& view = wnd_->m_Picture.ctrl.m_Surface;
  EXPECT_EQ(PixelAt(view, 2 * 32 + 4, 32 + 4), RGB(kBlockTag, 2, 2));
  EXPECT_EQ(PixelAt(view, 64, 100), kGridColour);
  EXPECT_EQ(PixelAt(view, 304, 100), kCentreColour);
  EXPECT_EQ(PixelAt(view, 100, 224), kCentreColour);
  EXPECT_EQ(PixelAt(view, 95, 100), kLimitColour);
  EXPECT_EQ(PixelAt(view, 200, 200), RGB(0, 0, 0));
  // Scrolled to the far corner, the last cell is in view.
  wnd_->m_HScroll.ctrl.SetPos(39);
  wnd_->m_VScroll.ctrl.SetPos(19);
  SendMessageA(wnd_->m_hWnd, WM_HSCROLL, SB_THUMBPOSITION, 0);
  SendMessageA(wnd_->m_hWnd, WM_VSCROLL, SB_THUMBPOSITION, 0);
  const int x = (39 - wnd_->m_nOriginX) * 32, y = (19 - wnd_->m_nOriginY) * 32;
  ASSERT_GE(x, 0);
  ASSERT_GE(y, 0);
  EXPECT_EQ(PixelAt(view, x + 4, y + 4), RGB(kBlockTag, 0, 4));
}

TEST_F(StageWndTest, TheWheelScrollsByTheStagesDirection) {
  OpenStage(100, 100);
  Create();
  EdStage.m_nWheelDir = 0;
  SendMessageA(wnd_->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0);
  EXPECT_EQ(wnd_->m_nOriginX, 1) << "a notch down scrolls one cell forward";
  EXPECT_EQ(wnd_->m_nOriginY, 0);
  EdStage.m_nWheelDir = 1;
  SendMessageA(wnd_->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(wnd_->m_nOriginY, 1);
  SendMessageA(wnd_->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(wnd_->m_nOriginY, 0);
  EdStage.m_nWheelDir = 2;
  SendMessageA(wnd_->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(wnd_->m_nOriginX, 1);
  EXPECT_EQ(wnd_->m_nOriginY, 0);
}

TEST_F(StageWndTest, SaveQuestionsYesSavesNoDiscardsCancelKeepsTheEditor) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    bool closes;
    bool stageWritten;
    bool paletteWritten;
  } cases[] = {
      {"cancel at the stage", {kIdCancel}, false, false, false},
      {"no, then cancel at the palette", {kIdNo, kIdCancel}, false, false, false},
      {"no to both discards", {kIdNo, kIdNo}, true, false, false},
      {"yes to both saves", {kIdYes, kIdOk, kIdYes}, true, true, true},
  };
  OpenStage(20, 15);
  Create();
  for (const Case& c : cases) {
    DeleteFileA("data\\stg4\\Test.stg4_987");
    DeleteFileA("data\\CommonPalette.cplt4");
    StageDoc.m_bStageChanged = 1;
    StageDoc.m_bCommonPaletteChanged = 1;
    MessageBoxTestMode(c.answers);
    EXPECT_EQ(wnd_->ConfirmSaves(), c.closes) << c.name;
    auto boxes = TakeRecordedMessageBoxes();
    ASSERT_GE(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, "ステージが変更された可能性があります。\n保存しますか？");
    EXPECT_EQ(boxes[0].caption, "保存確認");
    EXPECT_EQ(GetFileAttributesA("data\\stg4\\Test.stg4_987") != INVALID_FILE_ATTRIBUTES,
              c.stageWritten)
        << c.name;
    EXPECT_EQ(GetFileAttributesA("data\\CommonPalette.cplt4") != INVALID_FILE_ATTRIBUTES,
              c.paletteWritten)
        << c.name;
    EXPECT_EQ(StageDoc.m_bStageChanged, c.stageWritten ? 0 : 1) << c.name;
    EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, c.paletteWritten ? 0 : 1) << c.name;
  }
  // The stage written is read back whole.
  cEdStage back;
  EXPECT_EQ(back.LoadFile("data\\stg4\\Test.stg4_987"), 1);
  EXPECT_EQ(back.m_nWidth, 20);
}

TEST_F(StageWndTest, ACommonPaletteThatCannotBeWrittenKeepsItsFlagAndTheEditor) {
  Create();
  // A folder in the file's place: the write fails.
  ASSERT_TRUE(CreateDirectoryA("data\\CommonPalette.cplt4", nullptr));
  StageDoc.m_bCommonPaletteChanged = 1;
  MessageBoxTestMode({kIdYes});
  EXPECT_FALSE(wnd_->ConfirmSaves());
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, "エラー");
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1);
  // The menu command reports it the same way and keeps the flag.
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, kCmdSaveCommon, 0);
  EXPECT_EQ(TakeRecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1);
  RemoveDirectoryA("data\\CommonPalette.cplt4");
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, kCmdSaveCommon, 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 0);
}

TEST_F(StageWndTest, ClearingAskesFirstAndCanBeUndone) {
  OpenStage(20, 15);
  EdStage.m_nUndoCount = 3;
  ASSERT_EQ(SizeUndoBuffers(3, EdStage.m_nPitch, EdStage.m_nHeight), 3);
  EdStage.m_vBlock[EdStage.CellIndex(1, 1)] = SheetBlock(4);
  Create();
  MessageBoxTestMode({kIdNo});
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, kCmdClearBlocks, 0);
  EXPECT_EQ(EdStage.m_vBlock[EdStage.CellIndex(1, 1)].m_sGraphic, 4);
  EXPECT_EQ(StageDoc.m_bStageChanged, 0);
  MessageBoxTestMode({kIdYes});
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, kCmdClearBlocks, 0);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "全てのブロックをクリアしますか？");
  EXPECT_EQ(boxes[0].caption, "データクリアの確認");
  EXPECT_EQ(EdStage.m_vBlock[EdStage.CellIndex(1, 1)].m_sGraphic, 0);
  EXPECT_EQ(StageDoc.m_bStageChanged, 1);
  HMENU menu = GetMenu(wnd_->m_hWnd);
  EXPECT_TRUE(MenuEnabled(menu, kCmdUndo));
  SendMessageA(wnd_->m_hWnd, WM_COMMAND, kCmdUndoKey, 0);  // Ctrl+Z
  EXPECT_EQ(EdStage.m_vBlock[EdStage.CellIndex(1, 1)].m_sGraphic, 4);
  EXPECT_FALSE(MenuEnabled(menu, kCmdUndo));
  EXPECT_TRUE(MenuEnabled(menu, kCmdRedo));
}

TEST_F(StageWndTest, PalettesShowTheirEntriesAndSetThePen) {
  OpenStage(20, 15);
  CommonPalette.m_vBlock.resize(10);
  CommonPalette.m_vBlock.At(9) = SheetBlock(17);  // row 1, column 1 of the palette
  CommonPalette.m_vBlock.At(9).m_strName = "岩";
  Create();
  cPaletteWnd* common = wnd_->Palette(cStageWnd::kCommonBlockPal);
  cPaletteWnd* stage = wnd_->Palette(cStageWnd::kStageBlockPal);
  ASSERT_TRUE(IsWindowVisible(common->m_hWnd));
  ASSERT_TRUE(IsWindowVisible(stage->m_hWnd));
  char title[64] = "";
  GetWindowTextA(common->m_hWnd, title, sizeof title);
  EXPECT_STREQ(title, "[コモン]ブロックパレット");
  // Ten entries: two rows at most, placed right of the stage window.
  EXPECT_EQ(common->m_szMax.h, 64);
  EXPECT_EQ(common->m_rcView.w, 256);
  RECT sr{}, cr{};
  GetWindowRect(wnd_->m_hWnd, &sr);
  GetWindowRect(common->m_hWnd, &cr);
  EXPECT_EQ(cr.left, sr.right + 8);
  common->OnPaint();
  EXPECT_EQ(PixelAt(common->m_Picture.ctrl.m_Surface, 36, 36), RGB(kBlockTag, 2, 4));

  // A click on entry 9 selects it and makes it the pen.
  common->m_Mouse.x = 40;
  common->m_Mouse.y = 40;
  common->OnLButtonDown(MK_LBUTTON, 0);
  EXPECT_EQ(StageDoc.m_nSelectedPalette, 0);
  EXPECT_EQ(StageDoc.m_nSelectedEntry, 9);
  EXPECT_EQ(StageDoc.m_vBrushBlock[0].m_sGraphic, 17);
  EXPECT_EQ(StageDoc.m_vBrushBlock[0].m_strName, "岩");
  // A click below the last entry changes nothing.
  common->m_Mouse.x = 200;
  common->OnLButtonDown(MK_LBUTTON, 0);
  EXPECT_EQ(StageDoc.m_nSelectedEntry, 9);

  // A pen chosen in one window shows pressed in its partner.
  SendMessageA(common->m_hWnd, WM_COMMAND, kCmdPenRect, 0);
  EXPECT_EQ(StageDoc.m_nPen, kPenRect);
  EXPECT_EQ(StageDoc.m_nDrawMode, 2);
  HWND partnerBar = GetDlgItem(stage->m_hWnd, kPaletteToolbarId);
  EXPECT_EQ(ButtonState(partnerBar, kCmdPenRect), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_EQ(ButtonState(partnerBar, kCmdPenFree), TBSTATE_ENABLED);
  SendMessageA(stage->m_hWnd, WM_COMMAND, kCmdClickMenu, 0);
  EXPECT_EQ(StageDoc.m_nClickMode, kClickMenu);
  EXPECT_EQ(ButtonState(GetDlgItem(common->m_hWnd, kPaletteToolbarId), kCmdClickMenu),
            TBSTATE_ENABLED | TBSTATE_CHECKED);
  // The close box does nothing.
  SendMessageA(common->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(common->m_hWnd));
}

TEST_F(StageWndTest, EditClicksOpenTheDataWindowOfTheEntryOrCell) {
  OpenStage(20, 15);
  CommonPalette.m_vBlock.resize(3);
  CommonPalette.m_vBlock.At(2) = SheetBlock(5);
  EdStage.m_Palette.m_vChara.resize(3);
  EdStage.m_Palette.m_vChara.At(1).m_sGraphic = 1;
  EdStage.m_vBlock[EdStage.CellIndex(3, 2)] = SheetBlock(6);
  Create();
  StageDoc.SetClickMode(kClickEdit);
  struct Case {
    int palette, x;
    int blockMode, charaMode, entry;
  } cases[] = {
      {cStageWnd::kCommonBlockPal, 2 * 32 + 4, kSrcCommonPalette, -1, 2},
      {cStageWnd::kStageCharaPal, 32 + 4, -1, kSrcStagePalette, 1},
      {cStageWnd::kCommonBlockPal, 4, -1, -1, 0},  // the empty entry opens nothing
  };
  for (const Case& c : cases) {
    cPaletteWnd* palette = wnd_->Palette(c.palette);
    palette->m_Mouse.x = c.x;
    palette->m_Mouse.y = 4;
    palette->OnRButtonDown(MK_RBUTTON, 0);
    EXPECT_EQ(g_pBlockSheetSlot != nullptr, c.blockMode >= 0) << c.palette;
    EXPECT_EQ(g_pCharaSheetSlot != nullptr, c.charaMode >= 0) << c.palette;
    if (c.blockMode >= 0) {
      EXPECT_EQ(BlockDoc.m_nSource, c.blockMode);
      EXPECT_EQ(BlockDoc.m_nEntry, c.entry);
    }
    if (c.charaMode >= 0) {
      EXPECT_EQ(CharaDoc.m_nSource, c.charaMode);
      EXPECT_EQ(CharaDoc.m_nEntry, c.entry);
    }
    delete g_pBlockSheetSlot;
    g_pBlockSheetSlot = nullptr;
    delete g_pCharaSheetSlot;
    g_pCharaSheetSlot = nullptr;
  }
  // The parameter pen on a placed block opens the block's window on the block layer.
  StageDoc.m_nPen = kPenParam;
  StageDoc.m_nLayer = kLayerItem;
  wnd_->OpenCellData(3, 2);
  ASSERT_NE(g_pBlockSheetSlot, nullptr);
  EXPECT_EQ(BlockDoc.m_nSource, kSrcPlaced);
  EXPECT_EQ(BlockDoc.m_nCell, EdStage.CellIndex(3, 2));
  EXPECT_EQ(StageDoc.m_nLayer, kLayerBlock);
  delete g_pBlockSheetSlot;
  g_pBlockSheetSlot = nullptr;
  EXPECT_EQ(StageDoc.m_nLayer, kLayerItem) << "the layer before the window comes back";
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(StageWndTest, PlacementsAreKeptAcrossARebuild) {
  OpenStage(20, 15);
  Create();
  cPaletteWnd* common = wnd_->Palette(cStageWnd::kCommonBlockPal);
  common->Move(700, 300);
  wnd_->Move(20, 30);
  wnd_->SetViewSize(500, 300);
  delete wnd_;
  wnd_ = nullptr;
  const cEdWndPos& stagePos = g_EditConfig.m_WndPos[cEdEditConfig::kWndStage];
  EXPECT_EQ(stagePos.m_bValid, 1);
  EXPECT_EQ(stagePos.m_nWidth, 500);
  EXPECT_EQ(stagePos.m_nHeight, 300);
  const cEdWndPos& palettePos = g_EditConfig.m_WndPos[cEdEditConfig::kWndCommonBlock];
  EXPECT_EQ(palettePos.m_bValid, 1);
  EXPECT_EQ(palettePos.m_nX, 700);
  EXPECT_EQ(palettePos.m_nY, 300);
  // Written at once, so a restart finds them.
  cEdEditConfig stored;
  ASSERT_EQ(stored.LoadFile("e_data\\EditConfig.dat"), 1);
  EXPECT_EQ(stored.m_WndPos[cEdEditConfig::kWndCommonBlock].m_nX, 700);

  Create();
  EXPECT_EQ(wnd_->m_rcView.w, 500);
  EXPECT_EQ(wnd_->m_rcView.h, 300);
  RECT rc{};
  GetWindowRect(wnd_->m_hWnd, &rc);
  EXPECT_EQ(rc.left, 20);
  EXPECT_EQ(rc.top, 30);
  GetWindowRect(wnd_->Palette(cStageWnd::kCommonBlockPal)->m_hWnd, &rc);
  EXPECT_EQ(rc.left, 700);
  EXPECT_EQ(rc.top, 300);
}

TEST_F(StageWndTest, PaletteWheelScrollsRows) {
  OpenStage(20, 15);
  CommonPalette.m_vBlock.resize(300);
  Create();
  cPaletteWnd* common = wnd_->Palette(cStageWnd::kCommonBlockPal);
  ASSERT_LT(common->m_rcView.h, 38 * 32) << "more rows than the window shows";
  SendMessageA(common->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(common->m_nTopRow, 1);
  SendMessageA(common->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(common->m_nTopRow, 0);
  // Ten notches up in one message count as one row down.
  SendMessageA(common->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 1200), 0);
  EXPECT_EQ(common->m_nTopRow, 1);
}

// The client position of cell (column, row) of the stage window's view (a point inside it).
LPARAM CellPoint(const cStageWnd* wnd, int column, int row) {
  return MAKELPARAM(wnd->m_rcView.x + (column - wnd->m_nOriginX) * 32 + 8,
                    wnd->m_rcView.y + (row - wnd->m_nOriginY) * 32 + 8);
}

// A data window's page typed into and its sheet closed with OK; the application object
// retires the closed sheet as its message loop would.
void TypeInto(HWND box, const std::string& text) {
  SendMessageA(box, EM_SETSEL, 0, -1);
  for (unsigned char ch : text) SendMessageA(box, WM_CHAR, ch, 1);
}
void PressOk(cPropSheet* sheet) {
  SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  MSG nothing{};
  nothing.message = WM_NULL;
  g_App.PreTranslateMessage(&nothing);
}

TEST_F(StageWndTest, DraggedPensAndTheRangeSelectionShowTheirPreviewAndFrame) {
  OpenStage(20, 15);
  Create();
  StageDoc.m_vBrushBlock.assign(1, SheetBlock(16));
  HWND view = wnd_->m_hWnd;
  HWND palette = wnd_->Palette(cStageWnd::kCommonBlockPal)->m_hWnd;
  const cDib& shown = wnd_->m_Picture.ctrl.m_Surface;
  const COLORREF block = RGB(kBlockTag, 2, 2);
  auto inside = [&](int c, int r) { return PixelAt(shown, c * 32 + 8, r * 32 + 8); };
  auto topEdge = [&](int c, int r) { return PixelAt(shown, c * 32 + 16, r * 32); };
  auto leftEdge = [&](int c, int r) { return PixelAt(shown, c * 32, r * 32 + 16); };

  // The line pen dragged from (1, 1) to (5, 3) shows the cells it will stamp, each with the
  // pen record and a frame, and stamps nothing before the release.
  SendMessageA(palette, WM_COMMAND, kCmdPenLine, 0);
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(wnd_, 1, 1));
  SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, CellPoint(wnd_, 5, 3));
  const int line[5][2] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}};
  for (const auto& c : line) {
    EXPECT_EQ(inside(c[0], c[1]), block) << c[0] << "," << c[1];
    EXPECT_EQ(topEdge(c[0], c[1]), kCursorColour) << c[0] << "," << c[1];
  }
  EXPECT_EQ(inside(2, 1), RGB(0, 0, 0)) << "off the line";
  EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(3, 2)).m_sGraphic, 0);
  SendMessageA(view, WM_LBUTTONUP, 0, CellPoint(wnd_, 5, 3));
  EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(3, 2)).m_sGraphic, 16);
  EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(2, 1)).m_sGraphic, 0);

  // The rectangle pen dragged from (8, 5) to (10, 7): every cell shows the pen record, one
  // frame goes round the whole area.
  SendMessageA(palette, WM_COMMAND, kCmdPenRect, 0);
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(wnd_, 8, 5));
  SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, CellPoint(wnd_, 10, 7));
  for (int r = 5; r <= 7; ++r) {
    for (int c = 8; c <= 10; ++c) EXPECT_EQ(inside(c, r), block) << c << "," << r;
  }
  EXPECT_EQ(topEdge(9, 5), kCursorColour);
  EXPECT_EQ(leftEdge(8, 6), kCursorColour);
  EXPECT_NE(topEdge(9, 6), kCursorColour) << "no frame inside the area";
  EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(9, 6)).m_sGraphic, 0);
  SendMessageA(view, WM_LBUTTONUP, 0, CellPoint(wnd_, 10, 7));
  EXPECT_EQ(EdStage.m_vBlock.Get(EdStage.CellIndex(9, 6)).m_sGraphic, 16);

  // A right-button range selection from (2, 9) to (4, 11) shows its frame in the selection
  // colour while the button is held.
  SendMessageA(view, WM_RBUTTONDOWN, MK_RBUTTON, CellPoint(wnd_, 2, 9));
  SendMessageA(view, WM_MOUSEMOVE, MK_RBUTTON, CellPoint(wnd_, 4, 11));
  EXPECT_EQ(StageDoc.m_nDrawMode, 5);
  EXPECT_EQ(topEdge(3, 9), kSelectionColour);
  EXPECT_EQ(leftEdge(2, 10), kSelectionColour);
  EXPECT_EQ(topEdge(3, 10), kGridColour) << "no frame inside the selection";
  SendMessageA(view, WM_RBUTTONUP, 0, CellPoint(wnd_, 4, 11));
  EXPECT_EQ(StageDoc.m_nBrushWidth, 3);
  EXPECT_EQ(topEdge(3, 9), kGridColour) << "the frame goes with the release";
}

// The rectangle pen's frame while it is dragged spans exactly the cells from the press to the
// cursor, whichever way the drag goes: its four sides lie on those cells' outer edges, and
// neither the next column's nor the next row's edge is framed.
TEST_F(StageWndTest, TheDraggedRectangleIsFramedFromItsStartToTheCursor) {
  OpenStage(20, 15);
  Create();
  StageDoc.m_vBrushBlock.assign(1, SheetBlock(16));
  HWND view = wnd_->m_hWnd;
  SendMessageA(wnd_->Palette(cStageWnd::kCommonBlockPal)->m_hWnd, WM_COMMAND, kCmdPenRect, 0);
  const cDib& shown = wnd_->m_Picture.ctrl.m_Surface;
  // A vertical edge at the left of column c, beside row r; a horizontal one at the top of row
  // r, beside column c.
  auto vertical = [&](int c, int r) { return PixelAt(shown, c * 32, r * 32 + 16); };
  auto horizontal = [&](int c, int r) { return PixelAt(shown, c * 32 + 16, r * 32); };
  struct Case {
    const char* name;
    int fromX, fromY, toX, toY;
  } cases[] = {
      {"down and right", 8, 5, 10, 7},
      {"up and left", 10, 7, 8, 5},
      {"one row, wide", 2, 3, 7, 3},
      {"one cell", 4, 9, 4, 9},
      {"up and right, tall", 12, 11, 13, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(wnd_, c.fromX, c.fromY));
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, CellPoint(wnd_, c.toX, c.toY));
    const int left = std::min(c.fromX, c.toX), right = std::max(c.fromX, c.toX);
    const int top = std::min(c.fromY, c.toY), bottom = std::max(c.fromY, c.toY);
    for (int r = top; r <= bottom; ++r) {
      EXPECT_EQ(vertical(left, r), kCursorColour) << "left, row " << r;
      EXPECT_EQ(vertical(right + 1, r), kCursorColour) << "right, row " << r;
      EXPECT_NE(vertical(right + 2, r), kCursorColour) << "past the right, row " << r;
    }
    for (int col = left; col <= right; ++col) {
      EXPECT_EQ(horizontal(col, top), kCursorColour) << "top, column " << col;
      EXPECT_EQ(horizontal(col, bottom + 1), kCursorColour) << "bottom, column " << col;
      EXPECT_NE(horizontal(col, bottom + 2), kCursorColour) << "past the bottom, column " << col;
    }
    EXPECT_NE(vertical(left - 1, top), kCursorColour) << "before the left";
    EXPECT_NE(horizontal(left, top - 1), kCursorColour) << "above the top";
    // The release stamps the rectangle and ends the drag.
    SendMessageA(view, WM_LBUTTONUP, 0, CellPoint(wnd_, c.toX, c.toY));
  }
}

TEST_F(StageWndTest, ADataWindowsEditOfAPlacedBlockEndsTheRedoHistory) {
  OpenStage(20, 15);
  EdStage.m_nUndoCount = 3;
  ASSERT_EQ(SizeUndoBuffers(3, EdStage.m_nPitch, EdStage.m_nHeight), 3);
  cEdBlock placed = SheetBlock(6);
  placed.m_strName = "placed";
  EdStage.m_vBlock[EdStage.CellIndex(3, 2)] = placed;
  Create();
  HWND view = wnd_->m_hWnd;
  HMENU menu = GetMenu(view);
  HWND toolbar = GetDlgItem(view, kStageToolbarId);
  const int drawn = EdStage.CellIndex(6, 6), edited = EdStage.CellIndex(3, 2);
  // Draw a block, then undo it: one step waits to be redone.
  StageDoc.m_vBrushBlock.assign(1, SheetBlock(4));
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(wnd_, 6, 6));
  SendMessageA(view, WM_LBUTTONUP, 0, CellPoint(wnd_, 6, 6));
  ASSERT_EQ(EdStage.m_vBlock.Get(drawn).m_sGraphic, 4);
  SendMessageA(view, WM_COMMAND, kCmdUndoKey, 0);
  ASSERT_EQ(EdStage.m_vBlock.Get(drawn).m_sGraphic, 0);
  ASSERT_TRUE(MenuEnabled(menu, kCmdRedo));
  // The placed block edited in its data window (right double click) and applied with OK.
  SendMessageA(view, WM_RBUTTONDBLCLK, MK_RBUTTON, CellPoint(wnd_, 3, 2));
  auto* sheet = static_cast<cBlockDataSheet*>(g_pBlockSheetSlot);
  ASSERT_NE(sheet, nullptr);
  TypeInto(GetDlgItem(sheet->m_pPage->m_hWnd, kBlkName), "edited");
  PressOk(sheet);
  ASSERT_EQ(g_pBlockSheetSlot, nullptr);
  EXPECT_EQ(EdStage.m_vBlock.Get(edited).m_strName, "edited");
  // The edit is a new step: nothing is left to redo, and the buttons say so.
  EXPECT_EQ(StageDoc.Stack(kRedoStack).count, 0);
  EXPECT_EQ(StageDoc.Stack(kUndoStack).count, 1);
  EXPECT_FALSE(MenuEnabled(menu, kCmdRedo));
  EXPECT_FALSE(ButtonState(toolbar, kCmdRedo) & TBSTATE_ENABLED);
  EXPECT_TRUE(ButtonState(toolbar, kCmdUndo) & TBSTATE_ENABLED);
  // Ctrl+Y keeps the edit.
  SendMessageA(view, WM_COMMAND, kCmdRedoKey, 0);
  EXPECT_EQ(EdStage.m_vBlock.Get(edited).m_strName, "edited");
  EXPECT_EQ(EdStage.m_vBlock.Get(drawn).m_sGraphic, 0);
  // Ctrl+Z takes the edit back.
  SendMessageA(view, WM_COMMAND, kCmdUndoKey, 0);
  EXPECT_EQ(EdStage.m_vBlock.Get(edited).m_strName, "placed");
}

TEST_F(StageWndTest, AnEntryEditedInItsWindowIsThePenItPlacesLinkedToTheEntry) {
  OpenStage(20, 15);
  EdStage.m_Palette.m_vBlock.resize(3);
  EdStage.m_Palette.m_vBlock.At(2) = SheetBlock(5);
  EdStage.m_Palette.m_vBlock.At(2).m_strName = "before";
  Create();
  cPaletteWnd* palette = wnd_->Palette(cStageWnd::kStageBlockPal);
  ASSERT_TRUE(IsWindowVisible(palette->m_hWnd));
  StageDoc.SetClickMode(kClickEdit);
  // A right click on entry 2 opens its data window (the cursor tells the window where).
  POINT at{palette->m_rcView.x + 2 * 32 + 8, palette->m_rcView.y + 8};
  ClientToScreen(palette->m_hWnd, &at);
  ASSERT_TRUE(SetCursorPos(at.x, at.y));
  SendMessageA(palette->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  SendMessageA(palette->m_hWnd, WM_RBUTTONUP, 0, 0);
  auto* sheet = static_cast<cBlockDataSheet*>(g_pBlockSheetSlot);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(BlockDoc.m_nSource, kSrcStagePalette);
  TypeInto(GetDlgItem(sheet->m_pPage->m_hWnd, kBlkName), "after");
  TypeInto(GetDlgItem(sheet->m_pPage->m_hWnd, kBlkGraphic), "7");
  PressOk(sheet);
  ASSERT_EQ(g_pBlockSheetSlot, nullptr);
  EXPECT_EQ(EdStage.m_Palette.m_vBlock.At(2).m_sGraphic, 7);
  // The pen is the entry as edited, linked to it with the "ステージ→配置" defaults.
  const cEdBlock& pen = StageDoc.m_vBrushBlock.At(0);
  EXPECT_EQ(pen.m_strName, "after");
  EXPECT_EQ(pen.m_sGraphic, 7);
  EXPECT_EQ(pen.m_cLinkKind, kLinkStage);
  EXPECT_EQ(pen.m_sLinkIndex, 2);
  // Placed with the free pen, the cell is that linked record...
  SendMessageA(palette->m_hWnd, WM_COMMAND, kCmdPenFree, 0);
  SendMessageA(wnd_->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(wnd_, 4, 4));
  SendMessageA(wnd_->m_hWnd, WM_LBUTTONUP, 0, CellPoint(wnd_, 4, 4));
  const int cell = EdStage.CellIndex(4, 4);
  EXPECT_EQ(EdStage.m_vBlock.Get(cell).m_sGraphic, 7);
  EXPECT_EQ(EdStage.m_vBlock.Get(cell).m_cLinkKind, kLinkStage);
  EXPECT_EQ(EdStage.m_vBlock.Get(cell).m_sLinkIndex, 2);
  // ...so a later edit of the entry reaches it.
  SendMessageA(palette->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  SendMessageA(palette->m_hWnd, WM_RBUTTONUP, 0, 0);
  sheet = static_cast<cBlockDataSheet*>(g_pBlockSheetSlot);
  ASSERT_NE(sheet, nullptr);
  TypeInto(GetDlgItem(sheet->m_pPage->m_hWnd, kBlkGraphic), "9");
  PressOk(sheet);
  EXPECT_EQ(EdStage.m_vBlock.Get(cell).m_sGraphic, 9);
  EXPECT_EQ(g_bFatal, 0);
}

// Timer callbacks are stdcall on i686: a named CALLBACK function, not a lambda.
int g_popupMenus = 0;
void CALLBACK CountAndEndMenu(HWND, UINT, UINT_PTR, DWORD) {
  ++g_popupMenus;
  EndMenu();
}

TEST_F(StageWndTest, MenuModeRightClickPicksTheEntryAndOpensThePopupOnRelease) {
  OpenStage(20, 15);
  CommonPalette.m_vBlock.resize(4);
  CommonPalette.m_vBlock.At(3) = SheetBlock(8);
  Create();
  cPaletteWnd* palette = wnd_->Palette(cStageWnd::kCommonBlockPal);
  StageDoc.SetClickMode(kClickMenu);
  StageDoc.m_nSelectedEntry = 0;
  POINT at{palette->m_rcView.x + 3 * 32 + 8, palette->m_rcView.y + 8};
  ClientToScreen(palette->m_hWnd, &at);
  ASSERT_TRUE(SetCursorPos(at.x, at.y));
  // A popup menu's own loop runs the timer, which counts the menu and closes it.
  g_popupMenus = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, CountAndEndMenu);
  // The press selects nothing yet and opens no menu.
  SendMessageA(palette->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  EXPECT_EQ(g_popupMenus, 0);
  EXPECT_EQ(StageDoc.m_nSelectedEntry, 0);
  EXPECT_EQ(StageDoc.m_bCommonPaletteChanged, 1) << "the menu may change the common palette";
  // The release picks entry 3 as the pen and opens the popup.
  SendMessageA(palette->m_hWnd, WM_RBUTTONUP, 0, 0);
  KillTimer(nullptr, timer);
  EXPECT_GE(g_popupMenus, 1) << "the popup opened";
  EXPECT_EQ(StageDoc.m_nSelectedPalette, 0);
  EXPECT_EQ(StageDoc.m_nSelectedEntry, 3);
  EXPECT_EQ(StageDoc.m_vBrushBlock.At(0).m_sGraphic, 8);
  EXPECT_EQ(StageDoc.m_vBrushBlock.At(0).m_cLinkKind, kLinkCommon);
  EXPECT_EQ(StageDoc.m_vBrushBlock.At(0).m_sLinkIndex, 3);
}

TEST(PaletteRules, CellsAndHeights) {
  EXPECT_EQ(PaletteCellAt(40, 40, 0), 9);
  EXPECT_EQ(PaletteCellAt(0, 0, 2), 16);
  EXPECT_EQ(PaletteCellAt(256, 0, 0), -1);
  EXPECT_EQ(PaletteCellAt(5, -1, 0), -1);
  EXPECT_EQ(PaletteInitialHeight(1), 32);
  EXPECT_EQ(PaletteInitialHeight(9), 32);
  EXPECT_EQ(PaletteInitialHeight(17), 64);
}

}  // namespace
