// The palette windows.
#include "editor/stage/palette_wnd.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "editor/base/win32/cell_draw.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/input_dlg.h"
#include "editor/block/win32/block_sheet.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/datadoc/block_doc.h"
#include "editor/datadoc/chara_doc.h"
#include "editor/datadoc/item_doc.h"
#include "editor/item/win32/item_sheet.h"
#include "editor/stage/data_move_dlg.h"
#include "editor/stage/palette_edit.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/project_paths.h"
#include "foundation/win32/app.h"
#include "model/edit_config.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"

namespace {

constexpr int kCell = 32;
constexpr int kViewWidth = kPaletteColumns * kCell;  // 256
// Thirty rows of cells.
constexpr int kMaxViewHeight = 960;
constexpr int kGap = 8;

// Indexed by side, then kind, like kPlacementSlots.
const char* const kTitles[2][3] = {
    {"[コモン]ブロックパレット", "[コモン]キャラパレット", "[コモン]アイテムパレット"},
    {"[ステージ]ブロックパレット", "[ステージ]キャラパレット", "[ステージ]アイテムパレット"},
};
// The position in this array is the pen number given to StageDoc.SetPen, and kClickCommands does
// the same for the click mode, so their order must not change on its own.
const int kPenCommands[5] = {kCmdPenFree, kCmdPenLine, kCmdPenRect, kCmdPenFill, kCmdPenParam};
const int kClickCommands[2] = {kCmdClickEdit, kCmdClickMenu};
// Commands of the stage editor's accelerator table that the stage editor window acts on.
const int kForwarded[] = {kCmdNewStageKey, kCmdOpenStageKey, kCmdSaveAllKey, kCmdTestPlayKey,
                          kCmdRedoKey, kCmdUndoKey, kCmdGameTestPlayKey};

// Placement records by side and kind.
const int kPlacementSlots[2][3] = {
    {cEdEditConfig::kWndCommonBlock, cEdEditConfig::kWndCommonChara,
     cEdEditConfig::kWndCommonItem},
    {cEdEditConfig::kWndStageBlock, cEdEditConfig::kWndStageChara, cEdEditConfig::kWndStageItem},
};

cEdPalette& SidePalette(int side) { return side == 0 ? CommonPalette : EdStage.m_Palette; }

TBBUTTON CheckButton(int image, int command) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = command;
  b.fsState = TBSTATE_ENABLED;
  // In a check group the toolbar itself releases the other buttons when one is clicked.
  b.fsStyle = TBSTYLE_CHECKGROUP;
  return b;
}

// Shows `chosen` pressed among `group` on a toolbar, the others enabled and released.
void PressInGroup(HWND toolbar, const int* group, int count, int chosen) {
  if (!toolbar) return;
  for (int i = 0; i < count; ++i) {
    // TB_SETSTATE replaces the whole state, so the enabled bit has to be sent along or the button
    // would be disabled.
    LPARAM state = TBSTATE_ENABLED | (group[i] == chosen ? TBSTATE_CHECKED : 0);
    SendMessageA(toolbar, TB_SETSTATE, WPARAM(group[i]), state);
  }
}

}  // namespace

// Returns true for a stage command even when there is no stage window to receive it, so the caller
// does not go on to treat it as its own.
bool ForwardStageAccelerator(cStageWnd* stage, WPARAM wp, LPARAM lp) {
  for (int forwarded : kForwarded) {
    if (LOWORD(wp) != forwarded) continue;
    if (stage && stage->m_hWnd) SendMessageA(stage->m_hWnd, WM_COMMAND, wp, lp);
    return true;
  }
  return false;
}

int PaletteCellAt(int x, int y, int topRow) {
  // An x past the right edge would count as a cell of the next row, and a small negative y would
  // round to row 0, so both are refused. At x 70, y 40 with top row 2, the cell is 2 + (1 + 2) * 8
  // = 26. The result has no upper limit; callers compare it with Count().
  if (x < 0 || x >= kViewWidth || y < 0) return -1;
  return x / kCell + (y / kCell + topRow) * kPaletteColumns;
}

int PaletteInitialHeight(int count) {
  // 100 entries give 99 / 8 = 12 cells, 384 pixels; 8 or fewer give the minimum of one cell.
  return std::max(kCell, kCell * ((count - 1) / kPaletteColumns));
}

cPaletteWnd::cPaletteWnd(cStageWnd* stage, cApp* app, int side, int kind)
    : cDlg(kPaletteDlgId, stage, kWndDialog, app), m_nSide(side), m_nKind(kind), m_pStage(stage) {
  // Points into g_EditConfig, so WM_DESTROY can write the place back through it. The mask and the
  // remainder keep the indexes inside the table.
  m_pPlacement = &g_EditConfig.m_WndPos[kPlacementSlots[side & 1][kind % 3]];
  const cEdWndPos& pos = *m_pPlacement;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
  // A saved place restores the position and the height, raised to at least one cell; the width is
  // kViewWidth in either case.
  if (pos.m_bValid) {
    m_ptFixed = {pos.m_nX, pos.m_nY};
    SetLayout(kViewWidth, std::max(kCell, pos.m_nHeight), kViewWidth, kCell, kViewWidth,
              kMaxViewHeight, style, 1, 1, 1, 2);
  } else {
    SetLayout(kViewWidth, PaletteInitialHeight(Count()), kViewWidth, kCell, kViewWidth,
              kMaxViewHeight, style, 1, 1, 1, 2);
    RECT sr{};
    // Without a stage window the rectangle stays zero and the palette opens at 8, 8.
    if (stage && stage->m_hWnd) GetWindowRect(stage->m_hWnd, &sr);
    int y = sr.top + kGap;
    if (side == 1 && stage) {
      // Called for its effect on m_szMax.h; the returned height is not needed.
      MaxViewHeight();
      // The stage window numbers its palettes side * 3 + kind, so the bare kind names the common
      // palette. The stage palette opens below it: with the stage window's top at 100 and a common
      // window 400 high, y is 508.
      if (cPaletteWnd* common = stage->Palette(kind)) {
        RECT cr{};
        if (common->m_hWnd) GetWindowRect(common->m_hWnd, &cr);
        y = sr.top + (cr.bottom - cr.top) + kGap;
      }
    }
    m_ptFixed = {sr.right + kGap, y};
  }
  // The picture control is set up for the largest view; OnInitDialog and WM_SIZE move it to the
  // size actually shown.
  m_Picture.param.Set(1006, kViewWidth, kMaxViewHeight, -1, -1);
}

cPaletteWnd::~cPaletteWnd() { CloseAndUnregister(); }

// Includes entry 0, so valid entry numbers run from 0 to Count() - 1.
int cPaletteWnd::Count() const {
  const cEdPalette& p = SidePalette(m_nSide);
  switch (m_nKind) {
    case 0: return int(p.m_vBlock.size());
    case 1: return int(p.m_vChara.size());
    default: return int(p.m_vItem.size());
  }
}

bool cPaletteWnd::IsShownFlagOn() const { return m_pPlacement && m_pPlacement->m_bShow; }

cPaletteWnd* cPaletteWnd::Partner() const {
  // The palette of the same kind on the other side: common items (side 0, kind 2) give 5, stage
  // items give 2. The result can be null, and callers test it.
  return m_pStage ? m_pStage->Palette((1 - m_nSide) * 3 + m_nKind) : nullptr;
}

int cPaletteWnd::MaxViewHeight() {
  // Rounds up to whole rows: 100 entries need 13 rows, 416 pixels, while 300 need 38 rows, 1216
  // pixels, and are held to 960.
  const int rows = (Count() - 1) / kPaletteColumns + 1;
  int height = std::min(kMaxViewHeight, kCell * rows);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int frame = m_Frame.frameH + m_Frame.viewH;
  // The view and its frame must fit above the bottom of the work area: with the bottom at 800 and
  // 100 pixels of frame, a height of 960 becomes 700. At least one cell remains.
  if (height + frame > work.bottom) height = std::max(kCell, int(work.bottom) - frame);
  // WM_SIZE limits the scrolling with this value, so it has to be worked out again whenever the
  // entry count changes.
  m_szMax.h = height;
  return height;
}

// Has to run after each change of the entry count, as the height limit and the scroll range both
// come from Count().
void cPaletteWnd::RelayoutPalette() {
  const int maxH = MaxViewHeight();
  int pos[2] = {m_ptPos.x, m_ptPos.y};
  if (m_hWnd) GetPos(pos);
  // A window above the top edge of the screen could not be reached by its title bar, so it is
  // brought down.
  if (pos[1] < 0) pos[1] = kGap;
  // Only shrinks the view; one that is lower than the limit keeps the height the user gave it.
  if (m_rcView.h > maxH) SetViewSize(m_rcView.w, maxH);
  Move(pos[0], pos[1]);
  // The scroll bar counts rows, not pixels: 100 entries give the range 0 to 12, and the page is
  // the number of whole rows in view.
  m_VScroll.ctrl.SetRange(0, std::max(0, (Count() - 1) / kPaletteColumns));
  m_VScroll.ctrl.SetPage(std::max(1, m_rcView.h / kCell));
}

void cPaletteWnd::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  SetWindowTextA(m_hWnd, kTitles[m_nSide & 1][m_nKind % 3]);
  m_hStatusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "DLG_PLT", m_hWnd, 1);
  // Simple mode shows one text across the whole bar; OnPaint writes to that part.
  if (m_hStatusBar) SendMessageA(m_hStatusBar, SB_SIMPLE, TRUE, 0);
  m_hMenu = LoadMenuA(m_hInst, MAKEINTRESOURCEA(kPaletteMenuId));
  if (m_hMenu) SetMenu(m_hWnd, m_hMenu);
  m_hToolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                               WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT, 0, 0, 0, 0,
                               m_hWnd, reinterpret_cast<HMENU>(kPaletteToolbarId), m_hInst, nullptr);
  if (m_hToolbar) {
    // A toolbar made with CreateWindowEx must be told the size of TBBUTTON before buttons are
    // added.
    SendMessageA(m_hToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ToolbarButton pens[] = {
        {CheckButton(0, kCmdPenFree), "普通"},
        {CheckButton(1, kCmdPenLine), "直線"},
        {CheckButton(2, kCmdPenRect), "矩形"},
        {CheckButton(3, kCmdPenFill), "塗り潰し"},
        {CheckButton(4, kCmdPenParam), "パラメーターの編集"},
    };
    AddToolbarButtons(pens, 5, "e_bmp\\ToolBar_Pen.bmp");
    TBBUTTON sep{};
    // The separator splits the check buttons into two groups; without it, choosing a click mode
    // would release the pen button.
    sep.fsStyle = TBSTYLE_SEP;
    SendMessageA(m_hToolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&sep));
    ToolbarButton modes[] = {
        {CheckButton(0, kCmdClickEdit), "右クリックでパレットデータの編集"},
        {CheckButton(1, kCmdClickMenu), "右クリックでメニュー"},
    };
    AddToolbarButtons(modes, 2, "e_bmp\\ToolBar_PltEdit.bmp");
    SendMessageA(m_hToolbar, TB_AUTOSIZE, 0, 0);
  }
  // The pen and click mode belong to the stage document and may have been changed before this
  // window opened.
  ShowPenPressed(StageDoc.m_nPen);
  ShowClickModePressed(StageDoc.m_nClickMode);
  // Read only now that the menu, status bar and toolbar exist, since they take room from the
  // client area; the layout and the picture's place depend on it.
  ReadClientLayout();
  RelayoutPalette();
  m_Picture.ctrl.Attach(this, &m_Picture.param);
  if (m_Picture.ctrl.m_hWnd) {
    MoveWindow(m_Picture.ctrl.m_hWnd, m_rcView.x, m_rcView.y, m_rcView.w, m_rcView.h, TRUE);
  }
  AddAccelerator(m_hWnd, kStageAccelId);
  UpdateCtrls();
  // Set last: OnPaint draws nothing before this.
  m_bInit = 1;
}

void cPaletteWnd::ShowPenPressed(int pen) {
  if (pen < 0 || pen > 4) return;
  PressInGroup(m_hToolbar, kPenCommands, 5, kPenCommands[pen]);
}

void cPaletteWnd::ShowClickModePressed(int mode) {
  if (mode < 0 || mode > 1) return;
  PressInGroup(m_hToolbar, kClickCommands, 2, kClickCommands[mode]);
}

void cPaletteWnd::PickPen() { PickPalettePen(m_nSide, m_nKind); }

void cPaletteWnd::SelectUnderMouse() {
  const int n = PaletteCellAt(m_Mouse.x, m_Mouse.y, m_nTopRow);
  if (n < 0 || n >= Count()) return;
  // The selection is stored before PickPen, which takes the entry number from StageDoc. A click
  // outside the entries keeps the old selection and pen.
  StageDoc.m_nSelectedPalette = m_nSide;
  StageDoc.m_nSelectedEntry = n;
  PickPen();
}

void cPaletteWnd::OnLButtonDown(WPARAM, LPARAM) {
  SelectUnderMouse();
  OnPaint();
}

void cPaletteWnd::OnRButtonDown(WPARAM, LPARAM) {
  const int n = PaletteCellAt(m_Mouse.x, m_Mouse.y, m_nTopRow);
  if (StageDoc.m_nClickMode == kClickEdit) {
    // The entry's data window opens (never on the empty entry 0).
    if (n > 0 && n < Count()) {
      OpenEntryData(n);
      StageDoc.m_bStageChanged = 1;
    }
    OnPaint();
    return;
  }
  // The popup comes with the completed click; the palette may be edited through it.
  m_bRightPressed = true;
  if (m_nSide == 0) {
    StageDoc.m_bCommonPaletteChanged = 1;
  } else {
    StageDoc.m_bStageChanged = 1;
  }
  OnPaint();
}

void cPaletteWnd::OnRButtonUp(WPARAM, LPARAM) {
  // A release whose press was not taken here, such as a button pressed elsewhere and let go over
  // the palette, opens no menu.
  if (!m_bRightPressed) return;
  m_bRightPressed = false;
  if (StageDoc.m_nClickMode != kClickMenu) return;
  // The selection must move first: RunEntryCommand works on the selected entry, not on the one the
  // menu was made for.
  SelectUnderMouse();
  OnPaint();
  const int n = PaletteCellAt(m_Mouse.x, m_Mouse.y, m_nTopRow);
  if (n < 0 || n >= Count()) return;
  if (HMENU menu = MakeEntryMenu(n)) {
    POINT at{m_Mouse.x, m_Mouse.y};
    // The mouse position is relative to the picture control, while the popup needs screen
    // coordinates.
    if (m_Picture.ctrl.m_hWnd) ClientToScreen(m_Picture.ctrl.m_hWnd, &at);
    m_ptPopup = at;
    // A loaded menu resource is a menu bar; the popup is its first submenu.
    PopupMenu(GetSubMenu(menu, 0));
    // The menu is not attached to a window, so Windows would not free it by itself.
    DestroyMenu(menu);
  }
}

// The caller owns the returned menu and must destroy it; null when the resource cannot be loaded.
HMENU cPaletteWnd::MakeEntryMenu(int n) {
  HMENU menu = LoadMenuA(m_hInst, MAKEINTRESOURCEA(kPaletteEntryMenuId));
  if (!menu) return nullptr;
  const PalettePopupState s = GetPalettePopupState(n);
  const struct {
    int id;
    bool on;
  } items[] = {
      {kCmdEntryEdit, s.edit},           {kCmdEntryCut, s.cut},
      {kCmdEntryCopy, s.copy},           {kCmdEntryPaste, s.paste},
      {kCmdEntryInsertCopied, s.insertCopied}, {kCmdEntryInsertNew, s.insertNew},
      {kCmdEntryDelete, s.remove},       {kCmdEntryAppendCopied, s.appendCopied},
      {kCmdEntryAppendNew, s.appendNew},
  };
  for (const auto& item : items) {
    // By command, an item is also found inside the submenus, so the items can be set from the top
    // menu.
    EnableMenuItem(menu, UINT(item.id), MF_BYCOMMAND | (item.on ? MF_ENABLED : MF_GRAYED));
  }
  return menu;
}

void cPaletteWnd::OpenEntryData(int n) {
  if (n < 0 || n >= Count()) return;
  cEdPalette& palette = SidePalette(m_nSide);
  const int mode = m_nSide == 0 ? kSrcCommonPalette : kSrcStagePalette;
  // Selection, brush and data window are all brought to the same entry. In each case below, the
  // brush gets a copy of the record, while the data window gets the address of the entry in the
  // list itself.
  StageDoc.m_nSelectedPalette = m_nSide;
  StageDoc.m_nSelectedEntry = n;
  StageDoc.m_nBrushWidth = StageDoc.m_nBrushHeight = 1;
  switch (m_nKind) {
    case 0:
      StageDoc.m_vBrushBlock.assign(1, palette.m_vBlock[n]);
      SetBlockSource(mode, &palette.m_vBlock[n], -1, n);
      OpenBlockDataWindow(this, m_pApp);
      break;
    case 1:
      StageDoc.m_vBrushChara.assign(1, palette.m_vChara[n]);
      SetCharaSource(mode, &palette.m_vChara[n], -1, n);
      OpenCharaDataWindow(this, m_pApp);
      break;
    default:
      StageDoc.m_vBrushItem.assign(1, palette.m_vItem[n]);
      ItemDoc.SetSource(mode, &palette.m_vItem[n], -1, n);
      OpenItemDataWindow(this, m_pApp);
      break;
  }
}

// The inheritance is re-applied first, so that the pen picked at the end copies the final values.
// keepPen is for appending, which leaves the selected entry's number as it was; if a cut removes
// or shifts the selection, Delete has already picked the pen again.
void cPaletteWnd::RefreshAfterEdit(bool keepPen) {
  RefreshAfterPaletteEdit(m_nKind);
  RelayoutPalette();
  // The partner may have changed too: inserting a cut here can remove its source entry there.
  if (cPaletteWnd* partner = Partner()) {
    partner->RelayoutPalette();
    partner->OnPaint();
  }
  if (m_pStage && m_pStage->m_hWnd) InvalidateRect(m_pStage->m_hWnd, nullptr, FALSE);
  if (!keepPen) PickPen();
  OnPaint();
}

void cPaletteWnd::ChangeCount() {
  // The user sees the count without entry 0: 100 entries are shown as 99, and ResizePalette adds
  // the one back.
  int count = Count() - 1;
  if (m_pApp) m_pApp->EnableAllWindows(false);
  const int answer = InputValue(this, m_pApp, &count, 1, 9999, "データ数",
                                InputPlacement::At(m_ptPos.x, m_ptPos.y));
  // The windows are enabled again before the answer is looked at, so cancelling does not leave
  // them disabled.
  if (m_pApp) m_pApp->EnableAllWindows(true);
  if (answer != IDOK || !ResizePalette(m_nSide, m_nKind, count)) return;
  RefreshAfterEdit(false);
}

void cPaletteWnd::MoveData() {
  RefreshAfterPaletteEdit(m_nKind);
  RunDataMove(this, m_pApp, m_nSide, m_nKind, m_ptPos.x, m_ptPos.y);
  // Runs whether or not the dialog moved something, as RunDataMove's outcome is not looked at
  // here.
  RefreshAfterEdit(false);
}

bool cPaletteWnd::RunEntryCommand(int id) {
  // A selection in the other side's palette counts as entry 0 here, so the commands that need an
  // entry do nothing and only the append commands can act.
  const int n = StageDoc.m_nSelectedPalette == m_nSide ? StageDoc.m_nSelectedEntry : 0;
  // OnCommand passes on each command it does not know, with or without the popup, so the states
  // are tested here again and not left to the greyed menu items.
  const PalettePopupState s = GetPalettePopupState(n);
  switch (id) {
    case kCmdEntryEdit:
      if (!s.edit) break;
      OpenEntryData(n);
      RefreshAfterPaletteEdit(m_nKind);
      StageDoc.ClearHeld();
      if (m_pStage && m_pStage->m_hWnd) InvalidateRect(m_pStage->m_hWnd, nullptr, FALSE);
      break;
    case kCmdEntryCut:
    case kCmdEntryCopy:
      // The cut and copy states are set together, so testing one covers both.
      if (s.copy) CopyPaletteEntry(m_nSide, m_nKind, n, id == kCmdEntryCut);
      break;
    case kCmdEntryPaste:
      if (!s.paste) break;
      PastePaletteEntry(m_nSide, m_nKind, n);
      RefreshAfterEdit(false);
      break;
    case kCmdEntryInsertCopied:
      if (!s.insertCopied) break;
      InsertCopiedPaletteEntry(m_nSide, m_nKind, n);
      RefreshAfterEdit(false);
      break;
    case kCmdEntryAppendCopied:
      if (!s.appendCopied) break;
      // InsertCopied turns kPaletteEnd into the index just after the last entry.
      InsertCopiedPaletteEntry(m_nSide, m_nKind, kPaletteEnd);
      RefreshAfterEdit(true);
      break;
    case kCmdEntryInsertNew:
      if (!s.insertNew) break;
      InsertNewPaletteEntry(m_nSide, m_nKind, n);
      RefreshAfterEdit(false);
      break;
    case kCmdEntryAppendNew:
      InsertNewPaletteEntry(m_nSide, m_nKind, kPaletteEnd);
      RefreshAfterEdit(true);
      break;
    case kCmdEntryDelete:
      if (!s.remove) break;
      DeletePaletteEntry(m_nSide, m_nKind, n);
      RefreshAfterEdit(false);
      break;
    default:
      // Tells the caller that the id is not an entry command.
      return false;
  }
  return true;
}

void cPaletteWnd::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp);
  // Keys meant for the stage editor, such as undo or save, are sent on and end here.
  if (ForwardStageAccelerator(m_pStage, wp, lp)) return;
  for (int pen = 0; pen < 5; ++pen) {
    if (id != kPenCommands[pen]) continue;
    StageDoc.SetPen(pen);
    // A click has already pressed the button on this window's toolbar; the partner's toolbar has
    // to be told.
    if (cPaletteWnd* partner = Partner()) partner->ShowPenPressed(pen);
    return;
  }
  for (int mode = 0; mode < 2; ++mode) {
    if (id != kClickCommands[mode]) continue;
    StageDoc.SetClickMode(mode);
    if (cPaletteWnd* partner = Partner()) partner->ShowClickModePressed(mode);
    return;
  }
  if (id == kCmdPaletteCount) ChangeCount();
  else if (id == kCmdPaletteMove) MoveData();
  else RunEntryCommand(id);
}

LRESULT cPaletteWnd::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_DESTROY:
      if (m_pPlacement) {
        m_pPlacement->m_nX = m_ptPos.x;
        m_pPlacement->m_nY = m_ptPos.y;
        m_pPlacement->m_nWidth = m_rcView.w;
        m_pPlacement->m_nHeight = m_rcView.h;
        m_pPlacement->m_bValid = 1;
        // Best effort: the window places are written again by the next window that closes.
        (void)g_EditConfig.SaveFile(ProjectPaths[kPathEditConfig]);
      }
      // Returns at once, skipping the repaint at the end while the window is being torn down.
      return handled;
    case WM_SIZE: {
      if (m_Picture.ctrl.m_hWnd) {
        MoveWindow(m_Picture.ctrl.m_hWnd, m_rcView.x, m_rcView.y, m_rcView.w, m_rcView.h, TRUE);
      }
      // Keeps a taller view from running past the last row: with a limit of 416, a view of 128 and
      // top row 10, 320 + 128 passes the limit and the top row becomes (416 - 128) / 32 = 9.
      if (m_nTopRow * kCell + m_rcView.h >= m_szMax.h) {
        m_nTopRow = std::max(0, (m_szMax.h - m_rcView.h) / kCell);
      }
      if (m_VScroll.ctrl.m_hWnd) m_VScroll.ctrl.SetPage(std::max(1, m_rcView.h / kCell));
      handled = 1;
      break;
    }
    case WM_CLOSE:
      // The stage editor window hides and destroys its palettes; the user cannot close one.
      handled = 1;
      break;
    case WM_KEYDOWN:
      if (wp == VK_F7 && m_pStage && m_pStage->m_hWnd) {
        SendMessageA(m_pStage->m_hWnd, WM_COMMAND, kCmdGameTestPlayKey, 0);
      }
      handled = 1;
      break;
    case WM_MOUSEWHEEL:
      // Turning the wheel forward gives positive notches and must lower the row number, hence the
      // minus. The top row is then read back from the scroll bar, so the two agree.
      m_VScroll.ctrl.ScrollBy(-WheelNotches(wp));
      m_nTopRow = m_VScroll.ctrl.GetPos();
      handled = 1;
      break;
    case WM_VSCROLL:
      m_nTopRow = m_VScroll.ctrl.GetPos();
      handled = 1;
      break;
    default:
      break;
  }
  // The changes made above show only through this repaint; m_bInit keeps it from running before
  // OnInitDialog is done.
  if (handled && m_bInit && m_hWnd) OnPaint();
  return handled;
}

// Called directly after changes as well as for painting. Everything is drawn on the off-screen
// surface and copied to the control in one step, so half-drawn states do not show.
void cPaletteWnd::OnPaint() {
  if (!m_bInit || !m_Picture.ctrl.ItemDC()) return;
  cDib& view = m_Picture.ctrl.m_Surface;
  if (!view.DC()) return;
  view.Fill(RGB(0, 0, 0));
  const cEdPalette& p = SidePalette(m_nSide);
  const int count = Count();
  for (int row = 0; row < kPaletteMaxRows; ++row) {
    for (int col = 0; col < kPaletteColumns; ++col) {
      const int n = (m_nTopRow + row) * kPaletteColumns + col;
      // Leaves only the current row; each later row starts past the end too and stops at its first
      // cell.
      if (n >= count) break;
      const int x = col * kCell, y = row * kCell;
      switch (m_nKind) {
        case 0: DrawBlockPreview(view, x, y, p.m_vBlock[n], false); break;
        case 1: DrawCharaPreview(view, x, y, p.m_vChara[n], false); break;
        default: DrawItemPreview(view, x, y, p.m_vItem[n], false); break;
      }
    }
  }
  const int selected = StageDoc.m_nSelectedEntry;
  if (StageDoc.m_nSelectedPalette == m_nSide) {
    view.SetPen(PS_SOLID, 2, RGB(255, 255, 255));
    // Entry 26 with top row 2 is framed at x 2 * 32 = 64, y (3 - 2) * 32 = 32. An entry scrolled
    // off the top gets a negative y and falls outside the surface.
    view.FrameRect(selected % kPaletteColumns * kCell,
                   (selected / kPaletteColumns - m_nTopRow) * kCell, kCell, kCell);
    view.ReleasePen();
  }
  // The entry a copy or cut was taken from.
  const PaletteClip clip = GetPaletteClip();
  // A copy taken from a stage cell has the entry number -1 and no place in the palette to frame.
  if (clip.copied && clip.side == m_nSide && clip.entry >= 0) {
    view.SetPen(PS_DOT, 1, RGB(255, 255, 255));
    view.FrameRect(clip.entry % kPaletteColumns * kCell,
                   (clip.entry / kPaletteColumns - m_nTopRow) * kCell, kCell, kCell);
    view.ReleasePen();
  }
  // Limited to the smaller of view and surface, so the copy does not read beyond the surface.
  const int w = std::min(m_rcView.w, view.Width()), h = std::min(m_rcView.h, view.Height());
  BitBlt(m_Picture.ctrl.ItemDC(), 0, 0, w, h, view.DC(), 0, 0, SRCCOPY);
  if (m_hStatusBar) {
    // Stays empty when the selection is in the other palette or out of range, which clears the
    // status bar.
    char text[96] = "";
    if (StageDoc.m_nSelectedPalette == m_nSide && selected >= 0 && selected < count) {
      const std::string& name = m_nKind == 0   ? p.m_vBlock[selected].m_strName
                                : m_nKind == 1 ? p.m_vChara[selected].m_strName
                                               : p.m_vItem[selected].m_strName;
      // Longer names are cut to fit the buffer, always with a closing zero.
      std::snprintf(text, sizeof text, "%d : %s", selected, name.c_str());
    }
    // Part 255 is the text shown in the simple mode set in OnInitDialog.
    SendMessageA(m_hStatusBar, SB_SETTEXTA, 255, reinterpret_cast<LPARAM>(text));
  }
}
