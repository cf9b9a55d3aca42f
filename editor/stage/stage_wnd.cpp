// The stage editor window: layout, menu, toolbar, commands, keys, scrolling, the view and
// the save questions.
#include "editor/stage/stage_wnd.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "editor/base/win32/cell_draw.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/progress_dlg.h"
#include "editor/database/database_sheet.h"
#include "editor/datadoc/data_doc.h"
#include "editor/stage/group_wnd.h"
#include "editor/stage/new_stage_dlg.h"
#include "editor/stage/palette_edit.h"
#include "editor/stage/palette_wnd.h"
#include "editor/stage/project_windows.h"
#include "editor/stage/stage_option_dlg.h"
#include "editor/stage/stage_setting_sheet.h"
#include "editor/system/prj_option_sheet.h"
#include "editor/system/sys_data_sheet.h"
#include "editor/tools/win32/bitmap_convert_dlg.h"
#include "editor/worldmap/world_map_wnd.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/project_paths.h"
#include "foundation/win32/app.h"
#include "foundation/win32/file_dialogs.h"
#include "foundation/win32/prop_sheet.h"
#include "model/edit_config.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/stage_file.h"

namespace {

// The one shown instance.
cStageWnd* g_pStageWndInstance = nullptr;

// A cell is 32 pixels square, so the largest view of 640 x 480 shows 20 x 15 cells and the
// smallest, 384 x 160, shows 12 x 5. PlayerViewOrigin relies on the 20 x 15 figure.
constexpr int kCell = 32;
constexpr int kDefaultX = 50, kDefaultY = 50;
constexpr int kMaxViewW = 640, kMaxViewH = 480;
constexpr int kMinViewW = 384, kMinViewH = 160;
constexpr char kProgramTitle[] = "Marrowlantern";
constexpr int kSaveQuestionFlags = kMbYesNoCancel | kMbIconQuestion;

// Menu items enabled only while a stage is open.
const int kStageOnlyItems[] = {
    kCmdCloseStage, kCmdSaveAllAs, kCmdSaveAll, kCmdUndo, kCmdRedo, kCmdLayerBlock,
    kCmdLayerChara, kCmdLayerItem, kCmdClearBlocks, kCmdClearCharas, kCmdClearItems,
    kCmdStageSettings, kCmdLoadStagePalette, kCmdSaveStagePalette, kCmdStageOptions,
    kCmdTestPlay,
};
// Toolbar buttons enabled only while a stage is open.
const int kStageOnlyButtons[] = {
    kCmdSaveAll, kCmdUndo, kCmdRedo, kCmdLayerBlockButton, kCmdLayerCharaButton,
    kCmdLayerItemButton, kCmdTestPlayButton,
};
// Indexed by layer number: entry i of this array and of kLayerItems belongs to the layer for which
// StageDoc.m_nLayer == i, so the order here must follow the layer numbering.
const int kLayerButtons[3] = {kCmdLayerBlockButton, kCmdLayerCharaButton, kCmdLayerItemButton};
const int kLayerItems[3] = {kCmdLayerBlock, kCmdLayerChara, kCmdLayerItem};

// The braces zero the whole record first, so the fields not set here hold 0. The tooltip text
// travels beside the button in ToolbarButton, not in this record.
TBBUTTON Button(int image, int command, BYTE style) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = command;
  b.fsState = TBSTATE_ENABLED;
  b.fsStyle = style;
  return b;
}

// For a separator the toolbar reads iBitmap as a width in pixels; the 0 left here gives the
// default width.
TBBUTTON Separator() {
  TBBUTTON b{};
  b.fsStyle = TBSTYLE_SEP;
  return b;
}

// The single test for an open stage. EdStage still holds a default stage after a close, so its
// contents cannot tell whether one is open.
bool StageOpen() { return StageDoc.m_bStageOpen != 0; }

// The lower bound is applied last and wins if the bounds ever cross. A saved width of 900 with
// bounds 384 and 640 gives 640, and 100 gives 384.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// The palette-window slot of (side, kind): side 0 common, 1 stage.
int PaletteSlot(int side, int kind) { return side * 3 + kind; }

}  // namespace

// Finds the top left cell of a 20 x 15 view with the player near its middle, 10 columns and 7 rows
// in. In a stage 100 wide, a player at column 50 gives 40, one at 95 gives min(85, 80) = 80, and
// one at 3 gives 0.
void PlayerViewOrigin(int playerX, int playerY, int width, int height, int* column, int* row) {
  // Clamp to the far edge first, so that a stage narrower than the view starts at 0.
  *column = std::max(0, std::min(playerX - 10, width - 20));
  *row = std::max(0, std::min(playerY - 7, height - 15));
}

// The high word holds the signed wheel delta but is read unsigned here. A forward turn of 240
// gives 2. A backward turn of -120 reads as 65416, and 65416 / 120 = 545 is above 9, so it becomes
// -1. Backward turns of several notches also count as one, and a forward delta under 120 gives 0.
int WheelNotches(WPARAM wp) {
  const unsigned notches = static_cast<unsigned>(HIWORD(wp)) / 120u;
  return notches <= 9 ? static_cast<int>(notches) : -1;
}

// Only the layout is prepared here; the bars, the picture control and the scroll positions follow
// in OnInitDialog, once there is a window.
cStageWnd::cStageWnd(HWND owner, cApp* app)
    : cDlg(kStageWndResId, nullptr, kWndDialog, app), m_Edit(EdStage, StageDoc, *this) {
  m_hParent = owner;
  g_pStageWndInstance = this;
  const cEdWndPos& pos = g_EditConfig.m_WndPos[cEdEditConfig::kWndStage];
  int x = kDefaultX, y = kDefaultY, w = kMaxViewW, h = kMaxViewH;
  // The saved width and height are those of the view, as WM_DESTROY stores them, so they are held
  // to the view limits. Without a valid record the window opens at 50, 50 with the largest view.
  if (pos.m_bValid) {
    x = pos.m_nX;
    y = pos.m_nY;
    w = Clamp(pos.m_nWidth, kMinViewW, kMaxViewW);
    h = Clamp(pos.m_nHeight, kMinViewH, kMaxViewH);
  }
  m_ptFixed = {x, y};
  SetLayout(w, h, kMinViewW, kMinViewH, kMaxViewW, kMaxViewH,
            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME, 1, 1, 1, 3);
  // The view surface covers the largest view.
  m_Picture.param.Set(kStagePictureId, kMaxViewW, kMaxViewH, -1, -1);
  if (m_pApp) {
    // The frame window focuses this window, not the world map editor.
    g_FrameHost.m_nFocusTarget = 0;
  }
  m_nOriginX = m_nOriginY = 0;
  // From here on the document can call back into this window; the destructor withdraws the pointer
  // again.
  StageDoc.SetView(this);
}

// The order matters: the tool windows and the project windows hold a pointer to this window, so
// they go while it is still whole, and the document's view is reset before this window is closed.
cStageWnd::~cStageWnd() {
  // The windows closed below (palettes, data windows) no longer reach this window.
  if (g_pStageWndInstance == this) g_pStageWndInstance = nullptr;
  for (cPaletteWnd*& p : m_pPalettes) {
    delete p;
    p = nullptr;
  }
  delete m_pGroupWnd;
  m_pGroupWnd = nullptr;
  // A measuring sheet not yet retired goes with this window; its destructor takes it off the
  // application's list.
  delete m_pMeasureSheet;
  m_pMeasureSheet = nullptr;
  CloseProjectWindows(this);
  CloseStageSettings(this);
  StageDoc.SetView(nullptr);
  CloseAndUnregister();
  // The icon was loaded without sharing, so this object owns it. It is destroyed last because the
  // window still refers to it through WM_SETICON.
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

// Null before a stage window is built and again once its destructor has begun, so callers have to
// test the result.
cStageHost* CurrentStageHost() { return g_pStageWndInstance; }

// Called for an edit already made to the stage: it only brings the undo buttons and the view up to
// date, and does nothing while there is no window.
void cStageWnd::ShowAppliedEdit() {
  if (!m_hWnd) return;
  UpdateUndoStates();
  OnPaint();
}

// Each bar may fail to be created without stopping the editor: the handles stay null and the
// update methods test them before use.
void cStageWnd::CreateBars() {
  // Not shared: a shared small copy would be what later loads of the icon get.
  if (!m_hSmallIcon) {
    m_hSmallIcon = static_cast<HICON>(
        LoadImageA(m_hInst, MAKEINTRESOURCEA(kStageIconId), IMAGE_ICON, 16, 16, 0));
  }
  if (m_hSmallIcon) {
    SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));
  }
  m_hStatusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", m_hWnd, 1);
  // Simple mode makes the status bar show one text instead of parts. OnPaint writes to that text
  // through part number 255, so the two belong together.
  if (m_hStatusBar) SendMessageA(m_hStatusBar, SB_SIMPLE, TRUE, 0);
  m_hMenu = LoadMenuA(m_hInst, MAKEINTRESOURCEA(kStageMenuId));
  if (m_hMenu) SetMenu(m_hWnd, m_hMenu);
  m_hToolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                               WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT, 0, 0, 0, 0,
                               m_hWnd, reinterpret_cast<HMENU>(kStageToolbarId), m_hInst, nullptr);
  if (!m_hToolbar) return;
  // The toolbar must be told the size of TBBUTTON before the first button is added, since it uses
  // that size to tell which version of the common controls it is serving.
  SendMessageA(m_hToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ToolbarButton standard[] = {
      {Button(STD_FILENEW, kCmdNewStage, TBSTYLE_BUTTON), "新規作成"},
      {Button(STD_FILEOPEN, kCmdOpenStage, TBSTYLE_BUTTON), "開く"},
      {Button(STD_FILESAVE, kCmdSaveAll, TBSTYLE_BUTTON), "上書き保存"},
      {Separator(), ""},
      {Button(STD_UNDO, kCmdUndo, TBSTYLE_BUTTON), "元に戻す"},
      {Button(STD_REDOW, kCmdRedo, TBSTYLE_BUTTON), "やり直し"},
      {Separator(), ""},
  };
  AddStdToolbarButtons(standard, int(sizeof standard / sizeof standard[0]));
  // The check group lets just one of the three stay pressed. Adjoining buttons form the group, and
  // the separators before and after keep it apart from the other buttons. The picture numbers
  // start at 0 again because these buttons come with their own bitmap.
  ToolbarButton layers[] = {
      {Button(0, kCmdLayerBlockButton, TBSTYLE_CHECKGROUP), "ブロックパレット"},
      {Button(1, kCmdLayerCharaButton, TBSTYLE_CHECKGROUP), "キャラパレット"},
      {Button(2, kCmdLayerItemButton, TBSTYLE_CHECKGROUP), "アイテムパレット"},
  };
  AddToolbarButtons(layers, 3, "e_bmp\\ToolBar_Palette.bmp");
  TBBUTTON sep = Separator();
  SendMessageA(m_hToolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&sep));
  ToolbarButton plays[] = {
      {Button(0, kCmdTestPlayButton, TBSTYLE_BUTTON), "テストプレイ"},
      {Button(1, kCmdGameTestPlayButton, TBSTYLE_BUTTON), "ゲーム全体のテストプレイ"},
  };
  AddToolbarButtons(plays, 2, "e_bmp\\ToolBar_TestPlay.bmp");
  // The toolbar was created with a size of 0 x 0 and takes its real size here, after the last
  // button has been added.
  SendMessageA(m_hToolbar, TB_AUTOSIZE, 0, 0);
}

// CreateBars comes first because the menu and button updates below do nothing without m_hMenu and
// m_hToolbar. UpdateUndoStates has to follow UpdateMenuStates, which enables undo and redo for any
// open stage, even when there is nothing to undo.
void cStageWnd::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  CreateBars();
  ReadClientLayout();
  UpdateTitle();
  UpdateMenuStates();
  UpdateViewMenu();
  CheckLayerMenu();
  CheckLayerButtons();
  UpdateUndoStates();
  m_Picture.ctrl.Attach(this, &m_Picture.param);
  if (m_Picture.ctrl.m_hWnd) {
    MoveWindow(m_Picture.ctrl.m_hWnd, m_rcView.x, m_rcView.y, m_rcView.w, m_rcView.h, TRUE);
  }
  // The view starts at the top left cell unless a stage is open and has a player to show.
  m_nOriginX = m_nOriginY = 0;
  int px = 0, py = 0;
  if (StageOpen() && EdStage.FindPlayer(&px, &py)) {
    PlayerViewOrigin(px, py, EdStage.m_nWidth, EdStage.m_nHeight, &m_nOriginX, &m_nOriginY);
  }
  // The ranges are set before the positions, because a scroll bar holds a position to the range it
  // has at that moment.
  SetScrollRanges();
  m_HScroll.ctrl.SetPos(m_nOriginX);
  m_VScroll.ctrl.SetPos(m_nOriginY);
  AddAccelerator(m_hWnd, kStageAccelId);
  UpdateCtrls();
  // Set last: until then OnPaint returns at once and WM_SIZE leaves the scroll bars alone, so a
  // size message during creation cannot replace the origin chosen above.
  m_bInit = 1;
}

void cStageWnd::UpdateTitle() {
  if (!m_hWnd) return;
  std::string title = kProgramTitle;
  if (!StageDoc.m_strPath.empty()) title += "  " + StageDoc.m_strPath;
  SetWindowTextA(m_hWnd, title.c_str());
}

// Looks at nothing but whether a stage is open. Undo and redo are in both lists, so a caller that
// enables them here needs UpdateUndoStates afterwards to grey out an empty step list.
void cStageWnd::UpdateMenuStates() {
  const bool open = StageOpen();
  if (m_hMenu) {
    for (int id : kStageOnlyItems) {
      EnableMenuItem(m_hMenu, UINT(id), MF_BYCOMMAND | (open ? MF_ENABLED : MF_GRAYED));
    }
  }
  if (m_hToolbar) {
    for (int id : kStageOnlyButtons) SendMessageA(m_hToolbar, TB_ENABLEBUTTON, WPARAM(id), open);
  }
}

// Undo and redo need an open stage as well as a recorded step, so steps still counted in the
// buffers do not enable them once the stage is closed.
void cStageWnd::UpdateUndoStates() {
  const bool open = StageOpen();
  const bool undo = open && StageDoc.m_Undo.count > 0;
  const bool redo = open && StageDoc.m_Redo.count > 0;
  if (m_hToolbar) {
    SendMessageA(m_hToolbar, TB_ENABLEBUTTON, kCmdUndo, undo);
    SendMessageA(m_hToolbar, TB_ENABLEBUTTON, kCmdRedo, redo);
  }
  if (m_hMenu) {
    EnableMenuItem(m_hMenu, kCmdUndo, MF_BYCOMMAND | (undo ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(m_hMenu, kCmdRedo, MF_BYCOMMAND | (redo ? MF_ENABLED : MF_GRAYED));
  }
}

// One tick stands for the three palettes of a side and is read from the block palette's flag. That
// holds because ToggleShown writes the three flags together.
void cStageWnd::UpdateViewMenu() {
  if (!m_hMenu) return;
  const cEdWndPos* pos = g_EditConfig.m_WndPos;
  auto check = [this](int id, int on) {
    CheckMenuItem(m_hMenu, UINT(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  };
  check(kCmdShowCommon, pos[cEdEditConfig::kWndCommonBlock].m_bShow);
  check(kCmdShowStage, pos[cEdEditConfig::kWndStageBlock].m_bShow);
  check(kCmdShowGroup, pos[cEdEditConfig::kWndGroup].m_bShow);
}

void cStageWnd::CheckLayerMenu() {
  if (!m_hMenu) return;
  for (int i = 0; i < 3; ++i) {
    CheckMenuItem(m_hMenu, UINT(kLayerItems[i]),
                  MF_BYCOMMAND | (StageDoc.m_nLayer == i ? MF_CHECKED : MF_UNCHECKED));
  }
}

// TB_SETSTATE replaces the whole state of a button. With no stage the state is 0, which disables
// the button and also releases it; with a stage, all three are enabled and the current layer's one
// is pressed.
void cStageWnd::CheckLayerButtons() {
  if (!m_hToolbar) return;
  const bool open = StageOpen();
  for (int i = 0; i < 3; ++i) {
    LPARAM state = 0;
    if (open) state = TBSTATE_ENABLED | (StageDoc.m_nLayer == i ? TBSTATE_CHECKED : 0);
    SendMessageA(m_hToolbar, TB_SETSTATE, WPARAM(kLayerButtons[i]), state);
  }
}

// Shows a palette only if it belongs to the layer and its own show flag is on, and hides the rest.
// Without an open stage it changes nothing, unlike ShowToolWindows, which then hides the palettes.
void cStageWnd::ShowLayerPalettes(int layer) {
  if (!StageOpen()) return;
  for (int slot = 0; slot < kPaletteCount; ++slot) {
    cPaletteWnd* p = m_pPalettes[slot];
    if (!p) continue;
    p->Show(p->m_nKind == layer && p->IsShownFlagOn());
  }
  ShowGroupWnd(true);
}

// The group window appears only when the caller allows it, a stage is open, the character layer is
// current and its show flag is on. Passing false hides it whatever the flag says and skips the
// repaint.
void cStageWnd::ShowGroupWnd(bool allowed) {
  if (!m_pGroupWnd) return;
  const bool on = g_EditConfig.m_WndPos[cEdEditConfig::kWndGroup].m_bShow != 0;
  m_pGroupWnd->Show(allowed && StageOpen() && StageDoc.m_nLayer == kLayerChara && on);
  if (allowed) m_pGroupWnd->OnPaint();
}

// Palettes that are hidden are told too, so the right pen is already pressed when a change of
// layer brings them up.
void cStageWnd::CheckPenButton(int pen) {
  for (cPaletteWnd* p : m_pPalettes) {
    if (p) p->ShowPenPressed(pen);
  }
}

void cStageWnd::CheckClickModeButton(int mode) {
  for (cPaletteWnd* p : m_pPalettes) {
    if (p) p->ShowClickModePressed(mode);
  }
}

// May be called again: windows from an earlier call are deleted first, and their slots are cleared
// so that no stale pointer is left while the new ones are built.
void cStageWnd::CreateToolWindows() {
  for (cPaletteWnd*& p : m_pPalettes) {
    delete p;
    p = nullptr;
  }
  // Creation order: common and stage block, common and stage character, common and stage
  // item; a stage palette window places itself below its common partner.
  for (int kind = 0; kind < 3; ++kind) {
    for (int side = 0; side < 2; ++side) {
      cPaletteWnd* p = new (std::nothrow) cPaletteWnd(this, m_pApp, side, kind);
      if (!p) FatalOutOfMemory();
      // Common palettes take slots 0 to 2 and stage palettes 3 to 5, so side 1 with kind 2 gives
      // slot 5. The slot is filled before CreateModeless, so code that runs during the creation
      // already finds the window there.
      m_pPalettes[PaletteSlot(side, kind)] = p;
      const bool show = StageOpen() && kind == StageDoc.m_nLayer && p->IsShownFlagOn();
      p->CreateModeless(0, show);
    }
  }
  delete m_pGroupWnd;
  m_pGroupWnd = new (std::nothrow) cGroupWnd(this, m_pApp);
  if (!m_pGroupWnd) FatalOutOfMemory();
  // Created hidden; ShowGroupWnd then decides by its own conditions whether it appears.
  m_pGroupWnd->CreateModeless(0, false);
  ShowGroupWnd(true);
}

void cStageWnd::ShowToolWindows() {
  if (m_hWnd) ShowWindow(m_hWnd, SW_SHOW);
  for (cPaletteWnd* p : m_pPalettes) {
    if (!p) continue;
    p->Show(StageOpen() && p->m_nKind == StageDoc.m_nLayer && p->IsShownFlagOn());
  }
  ShowGroupWnd(true);
}

// The hiding half leaves the show flags in g_EditConfig unwritten, so a later call with true works
// out the visible set from the user's choice again.
void cStageWnd::ShowWithToolWindows(bool show) {
  if (show) {
    ShowToolWindows();
    return;
  }
  if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
  for (cPaletteWnd* p : m_pPalettes) {
    if (p) p->Show(false);
  }
  ShowGroupWnd(false);
}

// Repaints only the windows that can be visible for the current layer; RepaintAllPalettes does the
// six palettes whatever the layer.
void cStageWnd::RefreshPalettes() {
  for (cPaletteWnd* p : m_pPalettes) {
    if (p && p->m_nKind == StageDoc.m_nLayer) p->OnPaint();
  }
  if (m_pGroupWnd && StageDoc.m_nLayer == kLayerChara) m_pGroupWnd->OnPaint();
}

void cStageWnd::RepaintAllPalettes() {
  static const int kOrder[kPaletteCount] = {kStageBlockPal, kCommonBlockPal, kStageCharaPal,
                                            kCommonCharaPal, kStageItemPal, kCommonItemPal};
  for (int slot : kOrder) {
    if (m_pPalettes[slot]) m_pPalettes[slot]->OnPaint();
  }
}

// The changed flag is cleared only after a successful write, so after a failure ConfirmSaves still
// asks about the palette.
bool cStageWnd::SaveCommonPalette() {
  const char* path = ProjectPaths[kPathCommonPalette];
  if (!CommonPalette.SaveFile(path)) {
    ErrorBoxFor(m_hWnd, "%s の保存に失敗しました！", path);
    return false;
  }
  StageDoc.m_bCommonPaletteChanged = 0;
  return true;
}

// True means the caller may go on, which covers nothing to save, a finished save and the answer
// No. After No the changed flag stays set, so a caller that replaces the stage has to clear it
// once it has done so.
bool cStageWnd::ConfirmStageSave() {
  if (!StageOpen() || !StageDoc.m_bStageChanged) return true;
  const int answer = ShowMessage(m_hWnd, "ステージが変更された可能性があります。\n保存しますか？",
                                 "保存確認", kSaveQuestionFlags);
  if (answer == kIdCancel) return false;
  if (answer == kIdYes) {
    // A stage that could not be written stays open, so nothing is lost.
    if (!Save(1)) return false;
    StageDoc.m_bStageChanged = 0;
    UpdateTitle();
  }
  return true;
}

// The stage is asked about before the common palette. Cancelling at the second question still
// stops the close, but a stage saved at the first one stays saved, and one answered with No is
// asked about again next time.
bool cStageWnd::ConfirmSaves() {
  if (!ConfirmStageSave()) return false;
  if (StageDoc.m_bCommonPaletteChanged) {
    const int answer =
        ShowMessage(m_hWnd, "コモンパレットが変更された可能性があります。\n保存しますか？",
                    "保存確認", kSaveQuestionFlags);
    if (answer == kIdCancel) return false;
    if (answer == kIdYes && !SaveCommonPalette()) return false;
  }
  return true;
}

// Puts the editor back as it was before a data window opened. `source` tells where the window was
// opened from: a palette gets the focus back and its entry becomes the pen, kSrcDefault ends after
// the windows are enabled, and anything else returns to this window.
void cStageWnd::OnDataWindowClosed(int kind, int source) {
  auto returnLayer = [] {
    if (StageDoc.m_nReturnLayer != StageDoc.m_nLayer) StageDoc.SetLayer(StageDoc.m_nReturnLayer);
  };
  returnLayer();
  if (m_pApp) m_pApp->EnableAllWindows(true);
  if (source == kSrcDefault) return;
  ShowToolWindows();
  RefreshPalettes();
  if (source == kSrcStagePalette || source == kSrcCommonPalette) {
    // Side 1 is the stage palette and side 0 the common one, as PaletteSlot counts them.
    const int side = source == kSrcStagePalette ? 1 : 0;
    cPaletteWnd* opener = m_pPalettes[PaletteSlot(side, kind)];
    if (opener && opener->m_hWnd) SetActiveWindow(opener->m_hWnd);
    // The pen takes the entry as the window left it, linked as a palette pick links it.
    PickPalettePen(side, kind);
  } else if (m_hWnd) {
    SetActiveWindow(m_hWnd);
  }
  // Checked a second time so that the layer ends at m_nReturnLayer even if one of the steps above
  // switched it.
  returnLayer();
  if (m_hWnd) OnPaint();
}

// Posted rather than sent, so the frame window acts on it only after the current command has
// finished. The callers can therefore still set StageDoc.m_bStageChanged after this call.
void cStageWnd::PostRebuild() {
  if (g_FrameHost.m_hWnd) PostMessageA(g_FrameHost.m_hWnd, WM_USER, 1, 0);
}

// `kinds` is a set of grid bits, so one call can clear a single layer or several. The other
// windows are disabled while the question is open and enabled again before the answer is acted on.
void cStageWnd::ClearLayers(int kinds, const char* question) {
  if (m_pApp) m_pApp->EnableAllWindows(false);
  const int answer = ShowMessage(m_hWnd, question, "データクリアの確認", kMbYesNo);
  if (m_pApp) m_pApp->EnableAllWindows(true);
  if (answer != kIdYes) return;
  // The snapshot must be taken before the cells are released, or undo would bring back the emptied
  // grids.
  m_Edit.PushUndo(kinds);
  // A released cell reads as the empty record; the snapshot above keeps the placed ones.
  if (kinds & kGridBlocks) EdStage.m_vBlock.ReleaseCells();
  if (kinds & kGridCharas) EdStage.m_vChara.ReleaseCells();
  if (kinds & kGridItems) EdStage.m_vItem.ReleaseCells();
  StageDoc.m_bStageChanged = 1;
  UpdateUndoStates();
}

void cStageWnd::ToggleShown(int firstSlot, int kind) {
  // The three windows of a side (or the group window) switch together.
  cEdWndPos* pos = g_EditConfig.m_WndPos;
  if (kind == cEdEditConfig::kWndGroup) {
    pos[kind].m_bShow = !pos[kind].m_bShow;
    ShowGroupWnd(true);
  } else {
    // The new state comes from the first slot's flag alone and is written to all three, so flags
    // that had drifted apart agree again. With 1, 0, 1 stored, the next toggle gives 0, 0, 0.
    const int flip = !pos[firstSlot].m_bShow;
    const int slots[2][3] = {
        {cEdEditConfig::kWndCommonBlock, cEdEditConfig::kWndCommonChara,
         cEdEditConfig::kWndCommonItem},
        {cEdEditConfig::kWndStageBlock, cEdEditConfig::kWndStageChara,
         cEdEditConfig::kWndStageItem}};
    const int side = firstSlot == cEdEditConfig::kWndCommonBlock ? 0 : 1;
    for (int s : slots[side]) pos[s].m_bShow = flip;
    // Only the current layer's palette changes on screen at once. The other two of the side follow
    // their new flags when ShowLayerPalettes next runs for their layer.
    if (cPaletteWnd* p = m_pPalettes[PaletteSlot(side, StageDoc.m_nLayer)]) {
      p->Show(flip != 0);
    }
  }
  // Best effort: the editor's own settings, written again at its next change or shut-down.
  (void)g_EditConfig.SaveFile(ProjectPaths[kPathEditConfig]);
  UpdateViewMenu();
}

// Menu items, toolbar buttons and accelerator keys end up here. The keys have ids of their own
// that UpdateMenuStates does not grey out, so commands that need a stage test `open` again. That
// value is read once, before the command runs.
void cStageWnd::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const bool open = StageOpen();
  switch (LOWORD(wp)) {
    case kCmdCloseStage:
      // Unsaved changes are asked about first, as when the editor closes.
      if (!ConfirmStageSave()) break;
      SetWaitCursor();
      // The stage is marked closed before the undo states are refreshed, so both buttons turn
      // grey, and the undo buffers are sized again for the default stage that replaces the old
      // one.
      StageDoc.m_bStageOpen = 0;
      StageDoc.m_strPath.clear();
      EdStage.SetDefault();
      SizeUndoBuffers(EdStage.m_nUndoCount, EdStage.m_nPitch, EdStage.m_nHeight);
      UpdateUndoStates();
      PostRebuild();
      StageDoc.m_bStageChanged = 0;
      SetArrowCursor();
      break;
    case kCmdSaveAll:
    case kCmdSaveAllKey:
    case kCmdSaveAllAs: {
      if (!open) break;
      const bool overwrite = LOWORD(wp) != kCmdSaveAllAs;
      if (m_pApp) m_pApp->EnableAllWindows(false);
      // A failed write has shown its box and keeps the palette's changed flag.
      (void)SaveCommonPalette();
      // Saving under a new name passes 0, overwriting passes 1. The changed flag survives a save
      // that failed, so the question comes up again before the stage is closed.
      if (Save(overwrite ? 1 : 0)) StageDoc.m_bStageChanged = 0;
      if (m_pApp) m_pApp->EnableAllWindows(true);
      // The title is set again because a save may have given the stage another path.
      UpdateTitle();
      if (overwrite && m_hWnd) SetActiveWindow(m_hWnd);
      break;
    }
    case kCmdSaveCommon:
      (void)SaveCommonPalette();  // a failed write has shown its box and keeps the flag
      break;
    case kCmdUndo:
    case kCmdUndoKey:
    case kCmdRedo:
    case kCmdRedoKey: {
      if (!open) break;
      const bool undo = LOWORD(wp) == kCmdUndo || LOWORD(wp) == kCmdUndoKey;
      // The count is tested here as well, because the key commands arrive even while the buttons
      // are grey.
      if ((undo ? StageDoc.m_Undo.count : StageDoc.m_Redo.count) <= 0) break;
      if (undo) {
        StageDoc.Undo(EdStage);
      } else {
        StageDoc.Redo(EdStage);
      }
      UpdateUndoStates();
      RefreshPalettes();
      // Any undo or redo marks the stage as changed, even one that leads back to the state last
      // saved.
      StageDoc.m_bStageChanged = 1;
      break;
    }
    case kCmdLayerBlock:
    case kCmdLayerBlockButton:
    case kCmdLayerChara:
    case kCmdLayerCharaButton:
    case kCmdLayerItem:
    case kCmdLayerItemButton: {
      if (!open) break;
      const int id = LOWORD(wp);
      const int layer = (id == kCmdLayerBlock || id == kCmdLayerBlockButton)   ? kLayerBlock
                        : (id == kCmdLayerChara || id == kCmdLayerCharaButton) ? kLayerChara
                                                                               : kLayerItem;
      StageDoc.SetLayer(layer);
      // A click on the toolbar or a palette may have moved the focus; taking it back lets the D,
      // Q, R and function keys reach this window.
      if (m_hWnd) SetFocus(m_hWnd);
      break;
    }
    case kCmdClearAll:
      ClearLayers(kGridAll, "全ての配置データ（ブロック・キャラ・アイテム）をクリアしますか？");
      break;
    case kCmdClearBlocks:
      if (open) ClearLayers(kGridBlocks, "全てのブロックをクリアしますか？");
      break;
    case kCmdClearCharas:
      if (open) ClearLayers(kGridCharas, "全てのキャラをクリアしますか？");
      break;
    case kCmdClearItems:
      if (open) ClearLayers(kGridItems, "全てのアイテムをクリアしますか？");
      break;
    case kCmdShowCommon:
      if (open) ToggleShown(cEdEditConfig::kWndCommonBlock, 0);
      break;
    case kCmdShowStage:
      if (open) ToggleShown(cEdEditConfig::kWndStageBlock, 0);
      break;
    case kCmdShowGroup:
      if (open) ToggleShown(0, cEdEditConfig::kWndGroup);
      break;
    case kCmdOpenStage:
    case kCmdOpenStageKey: {
      if (!ConfirmStageSave()) break;
      if (m_pApp) m_pApp->EnableAllWindows(false);
      const bool opened = OpenStage();
      if (m_pApp) m_pApp->EnableAllWindows(true);
      // Only a successful open resizes the undo buffers for the new stage and clears the changed
      // flag. After a failure the flag stays as it was, so edits the user chose not to save are
      // still asked about later.
      if (opened) {
        SizeUndoBuffers(EdStage.m_nUndoCount, EdStage.m_nPitch, EdStage.m_nHeight);
        UpdateUndoStates();
        PostRebuild();
        StageDoc.m_bStageChanged = 0;
      }
      break;
    }
    case kCmdLoadStagePalette: {
      if (!open) break;
      if (m_pApp) m_pApp->EnableAllWindows(false);
      const bool loaded = LoadStagePalette();
      if (m_pApp) m_pApp->EnableAllWindows(true);
      if (loaded) {
        SizeUndoBuffers(EdStage.m_nUndoCount, EdStage.m_nPitch, EdStage.m_nHeight);
        UpdateUndoStates();
        PostRebuild();
        // Unlike opening a stage, a loaded palette alters the stage that is open, so it now needs
        // saving.
        StageDoc.m_bStageChanged = 1;
      }
      break;
    }
    case kCmdSaveStagePalette:
      if (!open) break;
      if (m_pApp) m_pApp->EnableAllWindows(false);
      (void)SaveStagePalette();  // a refused or failed save has shown its box
      if (m_pApp) m_pApp->EnableAllWindows(true);
      break;
    case kCmdTestPlay:
    case kCmdTestPlayKey:
    case kCmdTestPlayButton:
    case kCmdTestPlayF5:
      if (open) LaunchTestPlay(0);
      break;
    case kCmdGameTestPlay:
    case kCmdGameTestPlayKey:
    case kCmdGameTestPlayButton:
      // Testing the whole game does not depend on an open stage, so there is no test here as there
      // is for the single stage.
      LaunchTestPlay(1);
      break;
    case kCmdDatabase:
      OpenDatabaseWindow(this);
      break;
    case kCmdWorldMap:
      OpenWorldMapWindow(this);
      break;
    case kCmdSystem:
      OpenSysDataSheet(this);
      break;
    case kCmdProjectOptions:
      OpenPrjOptionSheet(this);
      break;
    case kCmdStageOptions:
      RunStageOptions(this, m_pApp);
      break;
    case kCmdEditOptions:
      RunEditOptions(this, m_pApp);
      break;
    case kCmdBitmapTool:
      RunBitmapConvertTool(this, m_pApp);
      break;
    case kCmdNewStage:
    case kCmdNewStageKey:
      // Unsaved changes are asked about before the dialog, as for opening another stage.
      if (!ConfirmStageSave()) break;
      if (m_pApp) m_pApp->EnableAllWindows(false);
      if (RunNewStageDialog(this, m_pApp)) {
        if (m_pApp) m_pApp->EnableAllWindows(true);
        SizeUndoBuffers(EdStage.m_nUndoCount, EdStage.m_nPitch, EdStage.m_nHeight);
        UpdateUndoStates();
        PostRebuild();
        StageDoc.m_bStageChanged = 0;
      }
      if (m_pApp) m_pApp->EnableAllWindows(true);
      break;
    case kCmdStageSettings:
      if (open) OpenStageSettings(this);
      break;
    default:
      break;
  }
  if (m_hWnd) OnPaint();
}

// A scroll bar stops at its maximum less the page plus 1. For a stage 100 wide in a view 640 wide,
// the range is 0 to 99 and the page 20, so the last position is 80, the same limit
// PlayerViewOrigin uses. Must run again whenever the stage or the view changes size.
void cStageWnd::SetScrollRanges() {
  const int cols = std::max(1, m_rcView.w / kCell), rows = std::max(1, m_rcView.h / kCell);
  m_HScroll.ctrl.SetRange(0, EdStage.m_nWidth - 1);
  m_HScroll.ctrl.SetPage(cols);
  m_VScroll.ctrl.SetRange(0, EdStage.m_nHeight - 1);
  m_VScroll.ctrl.SetPage(rows);
}

// The scroll bars hold the true position and the origin is a copy of it. Code that scrolls moves a
// bar and then calls this, so the origin stays within the range of the bars.
void cStageWnd::ReadOrigin() {
  m_nOriginX = m_HScroll.ctrl.GetPos();
  m_nOriginY = m_VScroll.ctrl.GetPos();
}

LRESULT cStageWnd::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The base class sees each message first; the cases below build on what it has done and may
  // change its result.
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_SIZE:
      if (m_Picture.ctrl.m_hWnd) {
        MoveWindow(m_Picture.ctrl.m_hWnd, m_rcView.x, m_rcView.y, m_rcView.w, m_rcView.h, TRUE);
      }
      if (m_bInit) {
        // A new page size can force a scroll bar to another position, so the origin is read back
        // after the ranges are set.
        SetScrollRanges();
        ReadOrigin();
      }
      handled = 1;
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      ReadOrigin();
      handled = 1;
      break;
    case WM_MOUSEWHEEL: {
      // Direction 0 scrolls sideways and 1 up and down, and holding Ctrl swaps the two. Any other
      // value leaves the wheel without effect.
      const int dir = EdStage.m_nWheelDir;
      if (dir != 0 && dir != 1) break;
      const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
      const bool horizontal = (dir == 0) != ctrl;
      cCtrlScroll& bar = horizontal ? m_HScroll.ctrl : m_VScroll.ctrl;
      // The sign is turned round: a forward notch gives -1 and moves towards column or row 0, a
      // backward one gives +1.
      bar.ScrollBy(-WheelNotches(wp));
      ReadOrigin();
      handled = 1;
      break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      if (StageOpen() && wnd == m_hWnd) {
        OnStageMouse(msg, wp, lp);
        handled = 1;
      }
      break;
    case WM_KEYDOWN:
      if ((wp == 'D' || wp == 'Q' || wp == 'R') && StageOpen()) {
        const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        handled = m_Edit.OnSelectionKey(int(wp), g_StageCursor.x, g_StageCursor.y, shift);
      } else if (wp == VK_F5) {
        // The function keys are sent on as commands, so they pass through the same checks in
        // OnCommand as the menu items.
        SendMessageA(wnd, WM_COMMAND, kCmdTestPlayKey, 0);
        handled = 1;
      } else if (wp == VK_F7) {
        SendMessageA(wnd, WM_COMMAND, kCmdGameTestPlayKey, 0);
        handled = 1;
      }
      break;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off before the
      // comparison.
      if ((wp & 0xFFF0) == SC_MINIMIZE) {
        ShowWithToolWindows(false);
        m_bMinimized = 1;
        if (g_FrameHost.m_hWnd) ShowWindow(g_FrameHost.m_hWnd, SW_MINIMIZE);
        // Result 0 with a return value of 1 marks the message as handled, so the dialog does not
        // minimize this window itself. It is hidden with its tool windows while the frame window
        // is minimized in its place.
        SetWindowLongPtrA(wnd, DWLP_MSGRESULT, 0);
        return 1;
      }
      break;
    case WM_CLOSE:
      if (ConfirmSaves()) {
        // The frame window's destruction ends the editor; this window goes with it.
        if (g_hMainWnd) DestroyWindow(static_cast<HWND>(g_hMainWnd));
      }
      // Returns here whatever the answer was. After Cancel this keeps the default close from
      // running, and after the frame window is destroyed no member of this object is touched
      // again.
      return 1;
    case WM_DESTROY: {
      // Keeps the position and the view size, not the outer window size, since the constructor
      // passes the same figures to SetLayout. This fills only the settings in memory.
      cEdWndPos& pos = g_EditConfig.m_WndPos[cEdEditConfig::kWndStage];
      pos.m_nX = m_ptPos.x;
      pos.m_nY = m_ptPos.y;
      pos.m_nWidth = m_rcView.w;
      pos.m_nHeight = m_rcView.h;
      pos.m_bValid = 1;
      // Best effort: the project options sheet wrote and checked its changes on apply.
      (void)PrjOption().SaveFile(ProjectPaths[kPathPrjOption]);
      if (g_pStageWnd == this) g_pStageWnd = nullptr;
      return handled;
    }
    default:
      break;
  }
  // A handled message may have moved the view or changed cells, so the view is redrawn once here
  // instead of in each case.
  if (handled && m_bInit && wnd == m_hWnd) OnPaint();
  return handled;
}

// Also called directly after edits and commands, not just for a paint message. The picture is
// built on an off-screen surface and copied in one step, so the half-drawn layers do not flicker.
void cStageWnd::OnPaint() {
  if (!m_bInit || !m_Picture.ctrl.ItemDC()) return;
  cDib& view = m_Picture.ctrl.m_Surface;
  if (!view.DC()) return;
  // The copied area is held to the surface, which is as large as the largest view.
  const int w = std::min(m_rcView.w, view.Width());
  const int h = std::min(m_rcView.h, view.Height());
  view.Fill(RGB(0, 0, 0));
  if (StageOpen()) DrawView(view, w, h);
  BitBlt(m_Picture.ctrl.ItemDC(), 0, 0, w, h, view.DC(), 0, 0, SRCCOPY);
  if (m_hStatusBar && StageOpen()) {
    char text[64];
    std::snprintf(text, sizeof text, "座標 (%d,%d)", g_StageCursor.x, g_StageCursor.y);
    SendMessageA(m_hStatusBar, SB_SETTEXTA, 255 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(text));
  }
}

void cStageWnd::DrawView(cDib& view, int width, int height) {
  const cEdStage& stage = EdStage;
  const int rows = height / kCell, cols = width / kCell;
  // Blocks, then characters, then items (as icons in the upper right quarter).
  for (int layer = 0; layer < 3; ++layer) {
    // The loop goes one row past the whole ones to fill a cut-off row at the bottom. A height of
    // 170 has 5 whole rows, and i = 5 draws the 10 pixels left from y = 160. The columns work the
    // same way.
    for (int i = 0; i <= rows; ++i) {
      const int y = m_nOriginY + i;
      if (y < 0 || y >= stage.m_nHeight) continue;
      for (int j = 0; j <= cols; ++j) {
        const int x = m_nOriginX + j;
        if (x < 0 || x >= stage.m_nWidth) continue;
        // The index is taken only after both range checks, because the view can reach past the
        // right or lower edge of the stage.
        const int index = stage.CellIndex(x, y);
        if (layer == 0) {
          const cEdBlock& b = stage.m_vBlock[index];
          if (b.m_sGraphic) DrawBlockPreview(view, j * kCell, i * kCell, b, false);
        } else if (layer == 1) {
          const cEdChara& c = stage.m_vChara[index];
          if (c.m_sGraphic) DrawCharaPreview(view, j * kCell, i * kCell, c, false);
        } else {
          const cEdItem& it = stage.m_vItem[index];
          if (it.m_sGraphic) DrawItemPreview(view, j * kCell, i * kCell, it, true);
        }
      }
    }
  }
  view.Grid(0, 0, width, height, kCell, kCell, kGridColour);
  // The centre cell of a 640 x 480 game screen.
  view.SetPen(PS_SOLID, 1, kCentreColour);
  // The cell reaches 16 pixels to each side of the screen's centre at 320, 240: 304 to 336 and 224
  // to 256. Across, it starts half a cell off the grid, as 304 / 32 = 9.5, while down it falls on
  // row 7.
  view.Line(304, 0, 304, 479);
  view.Line(336, 0, 336, 479);
  view.Line(0, 224, 639, 224);
  view.Line(0, 256, 639, 256);
  view.SetPen(PS_SOLID, 1, kLimitColour);
  // Each limit is drawn just outside the cells it includes. A left limit of 5 with the origin at 2
  // gives x = 3 * 32 - 1 = 95; a right limit of 12 gives (12 - 2 + 1) * 32 + 1 = 353, past the
  // right edge of column 12.
  if (stage.m_nUseScrollMinX) {
    const int x = (stage.m_nScrollMinX - m_nOriginX) * kCell - 1;
    view.Line(x, 0, x, 479);
  }
  if (stage.m_nUseScrollMaxX) {
    const int x = (stage.m_nScrollMaxX - m_nOriginX + 1) * kCell + 1;
    view.Line(x, 0, x, 479);
  }
  if (stage.m_nUseScrollMinY) {
    const int y = (stage.m_nScrollMinY - m_nOriginY) * kCell - 1;
    view.Line(0, y, 639, y);
  }
  if (stage.m_nUseScrollMaxY) {
    const int y = (stage.m_nScrollMaxY - m_nOriginY + 1) * kCell + 1;
    view.Line(0, y, 639, y);
  }
  // Released before DrawCursor, which selects a pen of its own.
  view.ReleasePen();
  DrawCursor(view);
}

// Takes stage cells and turns them into view pixels. With the origin at column 10, a frame of 2
// columns from column 12 starts at x = 64 and is 64 wide. The pen must already be set, as
// DrawCursor does.
void cStageWnd::FrameCells(cDib& view, int column, int row, int columns, int rows) {
  view.FrameRect((column - m_nOriginX) * kCell, (row - m_nOriginY) * kCell, columns * kCell,
                 rows * kCell);
}

// Draws what the current draw mode would touch: the brush size in mode 0, a preview while a line
// or rectangle is dragged in modes 1 and 2, the marked area in mode 5, and otherwise the one cell
// under the cursor. Mode 5 draws nothing until a drag begins.
void cStageWnd::DrawCursor(cDib& view) {
  const int mode = StageDoc.m_nDrawMode;
  const bool dragging = m_Edit.Dragging();
  // Holding Shift makes the line and rectangle previews show the brush of all three layers instead
  // of the current one.
  const bool allLayers = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  view.SetPen(PS_SOLID, 2, mode == 5 ? kSelectionColour : kCursorColour);
  const int x = g_StageCursor.x, y = g_StageCursor.y;
  switch (mode) {
    case 0:
      FrameCells(view, x, y, StageDoc.m_nBrushWidth, StageDoc.m_nBrushHeight);
      break;
    case 1:
      if (dragging) {
        DrawLinePreview(view, allLayers);
      } else {
        FrameCells(view, x, y, 1, 1);
      }
      break;
    case 2:
      if (dragging) {
        DrawRectPreview(view, allLayers);
      } else {
        FrameCells(view, x, y, 1, 1);
      }
      break;
    case 5:
      if (dragging) DrawSelectionFrame(view);
      break;
    default:
      FrameCells(view, x, y, 1, 1);
      break;
  }
  view.ReleasePen();
}

// `k` is the place within the brush. The three brush lists can differ in length, so each is
// checked on its own and a layer without an entry at `k` is left out. Blocks come first and items
// last, as in DrawView.
void cStageWnd::DrawPenPreview(cDib& view, int column, int row, int k, bool allLayers) {
  const int x = (column - m_nOriginX) * kCell, y = (row - m_nOriginY) * kCell;
  const int layer = StageDoc.m_nLayer;
  if ((allLayers || layer == kLayerBlock) && k < int(StageDoc.m_vBrushBlock.size())) {
    DrawBlockPreview(view, x, y, StageDoc.m_vBrushBlock[k], false);
  }
  if ((allLayers || layer == kLayerChara) && k < int(StageDoc.m_vBrushChara.size())) {
    DrawCharaPreview(view, x, y, StageDoc.m_vBrushChara[k], false);
  }
  if ((allLayers || layer == kLayerItem) && k < int(StageDoc.m_vBrushItem.size())) {
    DrawItemPreview(view, x, y, StageDoc.m_vBrushItem[k], true);
  }
}

// WalkLine names each cell of the line together with its place in the brush. Each cell gets its
// own frame, because a slanting line has no single rectangle around it.
void cStageWnd::DrawLinePreview(cDib& view, bool allLayers) {
  WalkLine(EdStage, m_Edit.LineStartX(), m_Edit.LineStartY(), g_StageCursor.x, g_StageCursor.y,
           StampWidth(StageDoc), [&](int column, int row, int k) {
             DrawPenPreview(view, column, row, k, allLayers);
             FrameCells(view, column, row, 1, 1);
           });
}

// The walk receives the corners as dragged, while the frame needs them sorted. From column 7 back
// to 4, the left edge is min(7, 4) = 4 and the width |4 - 7| + 1 = 4, which counts both end
// columns.
void cStageWnd::DrawRectPreview(cDib& view, bool allLayers) {
  const int x0 = m_Edit.RectStartX(), y0 = m_Edit.RectStartY();
  const int x1 = g_StageCursor.x, y1 = g_StageCursor.y;
  WalkRect(EdStage, x0, y0, x1, y1, StampWidth(StageDoc), StampHeight(StageDoc),
           [&](int column, int row, int k) { DrawPenPreview(view, column, row, k, allLayers); });
  FrameCells(view, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1,
             std::abs(y1 - y0) + 1);
}

// Only the outline is drawn, with the start and cursor cells both inside it, whichever way the
// drag goes. A drag that has not left its first cell gives a frame of 1 x 1.
void cStageWnd::DrawSelectionFrame(cDib& view) {
  const int x0 = m_Edit.SelectionStartX(), y0 = m_Edit.SelectionStartY();
  const int x1 = g_StageCursor.x, y1 = g_StageCursor.y;
  FrameCells(view, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1,
             std::abs(y1 - y0) + 1);
}
