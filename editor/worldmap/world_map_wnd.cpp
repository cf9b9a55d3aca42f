// The world map editor window.
#include "editor/worldmap/world_map_wnd.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/stage_host.h"
#include "editor/worldmap/world_chip_palette_wnd.h"
#include "editor/worldmap/world_event_dlg.h"
#include "editor/worldmap/world_event_palette_wnd.h"
#include "editor/worldmap/world_map_setting_dlg.h"
#include "foundation/dib_pixels.h"
#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/msgbox_layer.h"
#include "foundation/project_paths.h"
#include "foundation/win32/app.h"
#include "model/edit_config.h"

// Runs the window in which the world map is edited: mouse messages become a cursor cell, where the
// left button paints chips or places events and the right button picks a brush or opens the event
// popup. The map, and the mode, brush, undo history and clipboard, are globals that outlive the
// window. Edits to cells and events take a snapshot before they touch the map, so they can be
// undone. Opening one palette deletes the other. The modified flag decides whether closing asks to
// save, and destruction stores the window's place and returns to the stage editor.
int g_bWorldMapModified = 0;

namespace {

constexpr int kMinViewW = 192, kMinViewH = 160, kMaxViewW = 640, kMaxViewH = 480;
constexpr COLORREF kEventFrameColour = RGB(255, 255, 0);
constexpr COLORREF kPickFrameColour = RGB(255, 0, 128);
constexpr COLORREF kBrushFrameColour = RGB(128, 0, 255);

TBBUTTON Button(int image, int command, BYTE style) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = command;
  b.fsState = TBSTATE_ENABLED;
  b.fsStyle = style;
  return b;
}

TBBUTTON Separator() {
  TBBUTTON b{};
  b.fsStyle = TBSTYLE_SEP;
  return b;
}

// The mask keeps any number inside 256 entries: 300 reads entry 44.
COLORREF PaletteColour(int number) {
  const BmpColour& c = ProgramPalette()[number & 255];
  return RGB(c.red, c.green, c.blue);
}

// Returns a reference into the configuration, so that setting it on destruction changes the very
// record that is then saved.
cEdWndPos& Placement() { return g_EditConfig.m_WndPos[cEdEditConfig::kWndWorldMap]; }

// Whether a press in event mode at the cell edits the event placed there in the world event
// dialog.
bool EditsPlacedEvent(int x, int y) {
  return g_EditConfig.m_bEditPlacedEvent && g_WorldMap.HasEventAt(x, y);
}

}  // namespace

cWorldMapWnd::cWorldMapWnd(cDlg* parent, cStageHost* stage, cApp* app)
    : cDlg(kWorldMapDlgId, parent, kWndDialog, app), m_pStage(stage) {
  const cEdWndPos& pos = Placement();
  int x = 0, y = 0, w = kMaxViewW, h = kMaxViewH;
  if (pos.m_bValid) {
    x = pos.m_nX;
    y = pos.m_nY;
    // Saved sizes are those of the view and are held to the layout's limits, so a stored width of
    // 900 opens as 640. Without a valid record the window takes the parent's top-left corner and
    // the largest view.
    w = std::clamp(pos.m_nWidth, kMinViewW, kMaxViewW);
    h = std::clamp(pos.m_nHeight, kMinViewH, kMaxViewH);
  } else if (parent && parent->m_hWnd) {
    RECT r{};
    GetWindowRect(parent->m_hWnd, &r);
    x = r.left;
    y = r.top;
  }
  m_ptFixed = {x, y};
  SetLayout(w, h, kMinViewW, kMinViewH, kMaxViewW, kMaxViewH,
            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME, 1, 1, 1, 3);
  m_Picture.param.Set(kWorldMapPictureId, kMaxViewW, kMaxViewH, -1, -1);
  g_bWorldMapModified = 0;
  // The edit state is global and keeps this pointer, so the destructor has to clear it again.
  g_WorldMapEdit.SetView(this);
}

// The palettes go first, since they were built with a pointer to this window. Their pointers are
// cleared before CloseAndUnregister because the WM_DESTROY handler also deletes the chip palette
// and must find null.
cWorldMapWnd::~cWorldMapWnd() {
  delete m_pChipPalette;
  m_pChipPalette = nullptr;
  delete m_pEventPalette;
  m_pEventPalette = nullptr;
  CloseAndUnregister();
  g_WorldMapEdit.SetView(nullptr);
  // The popup menu is never attached to the window, so Windows does not free it along with the
  // window as it does the menu bar.
  if (m_hPopupRoot) DestroyMenu(m_hPopupRoot);
}

void cWorldMapWnd::CreateBars() {
  m_hStatusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", m_hWnd, 1);
  // Simple mode shows one text across the whole bar; OnPaint writes the coordinates to it.
  if (m_hStatusBar) SendMessageA(m_hStatusBar, SB_SIMPLE, TRUE, 0);
  m_hMenu = LoadMenuA(m_hInst, MAKEINTRESOURCEA(kWorldMapMenuId));
  if (m_hMenu) SetMenu(m_hWnd, m_hMenu);
  m_hToolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                               WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT, 0, 0, 0, 0,
                               m_hWnd, reinterpret_cast<HMENU>(kWorldMapToolbarId), m_hInst,
                               nullptr);
  if (!m_hToolbar) return;
  // The toolbar has to know the size of the button structure before buttons are added.
  SendMessageA(m_hToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ToolbarButton standard[] = {
      {Button(STD_FILESAVE, kWmCmdSave, TBSTYLE_BUTTON), "上書き保存"},
      {Separator(), ""},
      {Button(STD_UNDO, kWmCmdUndo, TBSTYLE_BUTTON), "元に戻す"},
      {Button(STD_REDOW, kWmCmdRedo, TBSTYLE_BUTTON), "やり直し"},
      {Separator(), ""},
  };
  AddStdToolbarButtons(standard, int(sizeof standard / sizeof standard[0]));
  ToolbarButton palettes[] = {
      {Button(0, kWmCmdChipModeButton, TBSTYLE_CHECKGROUP), "マップチップパレット"},
      {Button(1, kWmCmdEventModeButton, TBSTYLE_CHECKGROUP), "イベントパレット"},
  };
  AddToolbarButtons(palettes, 2, "e_bmp\\ToolBar_WorldPalette.bmp");
  SendMessageA(m_hToolbar, TB_AUTOSIZE, 0, 0);
}

void cWorldMapWnd::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  // The menu and toolbar must exist before the four updates below, which return at once without
  // their handles.
  CreateBars();
  UpdatePaletteMenu();
  UpdatePaletteButtons();
  UpdateUndoMenu();
  UpdateUndoButtons();
  ReadClientLayout();
  m_Picture.ctrl.Attach(this, &m_Picture.param);
  if (m_Picture.ctrl.m_hWnd) {
    MoveWindow(m_Picture.ctrl.m_hWnd, m_rcView.x, m_rcView.y, m_rcView.w, m_rcView.h, TRUE);
  }
  SetScrollRanges();
  ReadScroll();
  OpenChipPalette();
  AddAccelerator(m_hWnd, kStageAccelId);
  m_hPopupRoot = LoadMenuA(m_hInst, MAKEINTRESOURCEA(kWorldMapPopupId));
  UpdateCtrls();
  // Set last: until then OnPaint and OnIdle return at once, so nothing draws on a half-built
  // window.
  m_bInit = 1;
}

void cWorldMapWnd::SetScrollRanges() {
  // The range is inclusive. A map 100 cells wide gives 0..99, and a 640 pixel view gives a page of
  // 20, so a standard scroll bar stops at 80 with the last column at the view's right edge.
  m_HScroll.ctrl.SetRange(0, std::max(0, g_WorldMap.m_nWidth - 1));
  m_HScroll.ctrl.SetPage(std::max(1, m_rcView.w / kWorldCell));
  m_VScroll.ctrl.SetRange(0, std::max(0, g_WorldMap.m_nHeight - 1));
  m_VScroll.ctrl.SetPage(std::max(1, m_rcView.h / kWorldCell));
}

void cWorldMapWnd::ReadScroll() {
  // A bar without a window keeps the last known position.
  if (m_HScroll.ctrl.m_hWnd) m_nScrollX = m_HScroll.ctrl.GetPos();
  if (m_VScroll.ctrl.m_hWnd) m_nScrollY = m_VScroll.ctrl.GetPos();
}

void cWorldMapWnd::UpdateCursor() {
  m_Cursor = WorldCursorAt(m_Mouse.x, m_Mouse.y, m_rcView.w, m_rcView.h, m_nScrollX, m_nScrollY);
}

// The cursor is updated first because both tools work on m_Cursor. One message may go to both
// calls without conflict: PaintTool acts on moves and left presses, PickChips on right presses and
// releases.
void cWorldMapWnd::OnMouse(UINT msg) {
  UpdateCursor();
  const bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN;
  if (g_WorldMapEdit.m_nTool == 0) PaintTool(msg);
  if (g_WorldMapEdit.m_nMode == 0) PickChips(msg);
  if (press && m_hWnd) SetFocus(m_hWnd);
}

void cWorldMapWnd::PaintTool(UINT msg) {
  if (msg != WM_MOUSEMOVE && msg != WM_LBUTTONDOWN) return;
  cWorldMapEdit& edit = g_WorldMapEdit;
  const bool eventMode = edit.m_nMode == 1;
  // A press's snapshot waits for its stroke's first change, so that a press changing nothing
  // leaves the undo history and the modified flag alone. A dialog that opens for this press
  // takes the snapshot itself, on OK.
  if (msg == WM_LBUTTONDOWN) {
    const bool dialog = eventMode && (EditsPlacedEvent(m_Cursor.x, m_Cursor.y) ||
                                      g_EditConfig.m_bEditBeforePlacing);
    m_bSnapshotDue = !dialog;
  }
  // Moves reach this point as well, so a drag with the left button held paints each cell it
  // reports, and a plain move paints nothing.
  if (!m_Mouse.lDown) return;
  if (!eventMode) {
    // The dry run comes first because the snapshot has to hold the map as it was before painting.
    // Dragging on inside cells that already show the brush counts 0 and does nothing.
    if (ChipBrushChanges(g_WorldMap, edit, m_Cursor.x, m_Cursor.y) > 0) {
      BeforeStrokeChange();
      PaintChipBrush(g_WorldMap, edit, m_Cursor.x, m_Cursor.y);
    }
  } else if (edit.m_nPaletteSelection != -1) {
    // The stamp's size sets how many cells get an event: 3 x 2 covers up to six, fewer at the
    // map's right and bottom edges. A selection of -1 means no template, and nothing is placed.
    for (int i = 0; i < edit.m_nStampHeight && m_Cursor.y + i < g_WorldMap.m_nHeight; ++i) {
      for (int j = 0; j < edit.m_nStampWidth && m_Cursor.x + j < g_WorldMap.m_nWidth; ++j) {
        const int x = m_Cursor.x + j, y = m_Cursor.y + i;
        if (EditsPlacedEvent(x, y)) {
          // The dialog gets the event in the map itself, so nothing is placed for this cell.
          RunEventDialog(g_WorldMap.FindEventAt(x, y));
          continue;
        }
        // A copy is edited and placed, which keeps the palette's template free of the cell's
        // position and of what the dialog changes.
        m_ScratchEvent = edit.m_WorkingEvent;
        if (g_EditConfig.m_bEditBeforePlacing) {
          m_ScratchEvent.m_nX = x;
          m_ScratchEvent.m_nY = y;
          if (g_EditConfig.m_bNumberWorlds) g_WorldMap.NumberWorlds(&m_ScratchEvent);
          if (RunEventDialog(&m_ScratchEvent) == IDOK) {
            // The last argument is 0 because numbering, if wanted, was done before the dialog;
            // numbering again would overwrite what the user entered there.
            PlaceWorldEvent(g_WorldMap, m_ScratchEvent, x, y, 0);
          }
          continue;
        }
        BeforeStrokeChange();
        PlaceWorldEvent(g_WorldMap, m_ScratchEvent, x, y, g_EditConfig.m_bNumberWorlds);
      }
    }
  }
  RefreshPalette();
}

// Called before each change of a stroke. The first call takes the snapshot and clears the flag, so
// a drag over twenty cells is undone in one step.
void cWorldMapWnd::BeforeStrokeChange() {
  if (m_bSnapshotDue) {
    TakeSnapshot();
    m_bSnapshotDue = false;
  }
  MarkModified();
}

void cWorldMapWnd::PickChips(UINT msg) {
  cWorldMapEdit& edit = g_WorldMapEdit;
  // The press only records the corner and drops the palette selection; the brush is read from the
  // map on release, once the opposite corner is known.
  if (msg == WM_RBUTTONDOWN) {
    edit.m_nPickAnchorX = m_Cursor.x;
    edit.m_nPickAnchorY = m_Cursor.y;
    edit.m_nPickFlag = 1;
    edit.m_nPaletteSelection = -1;
    edit.m_bPicking = 1;
  } else if (msg == WM_RBUTTONUP && edit.m_bPicking) {
    PickChipBrush(g_WorldMap, edit, edit.m_nPickAnchorX, edit.m_nPickAnchorY, m_Cursor.x,
                  m_Cursor.y);
    RefreshPalette();
    edit.SetTool(edit.m_nTool);
    edit.m_bPicking = 0;
  }
}

// Has to run before the map changes, as it stores the current state. The grid and the events are
// pushed together, so one undo restores both.
void cWorldMapWnd::TakeSnapshot() {
  cWorldMapEdit& edit = g_WorldMapEdit;
  edit.PushSnapshot(edit.m_UndoGrids, edit.m_UndoEvents, g_WorldMap.m_Grid, g_WorldMap.m_Events);
  // The redo steps lead on from a state that the coming change replaces, so they no longer apply.
  edit.m_RedoGrids.clear();
  edit.m_RedoEvents.clear();
  UpdateUndoButtons();
  UpdateUndoMenu();
}

bool cWorldMapWnd::Save() {
  const char* path = ProjectPaths[kPathWorldMap];
  if (!g_WorldMap.SaveFile(path)) {
    ErrorBoxFor(m_hWnd, "%s の保存に失敗しました！", path);
    return false;
  }
  // Cleared only after a successful write, so a failed save still makes closing ask.
  g_bWorldMapModified = 0;
  return true;
}

// Returns 1 when the window may close and 0 when it must stay open. Cancel and a failed save both
// give 0.
int cWorldMapWnd::QuerySave() {
  if (!g_bWorldMapModified) return 1;
  const int answer = ShowMessage(m_hWnd, "ワールドマップが変更された可能性があります。\n保存しますか？",
                                 "保存確認", kMbYesNoCancel);
  if (answer == kIdCancel) return 0;
  if (answer == kIdYes) return Save() ? 1 : 0;
  // No: the changes leave memory as well. A file that cannot be read back would leave them
  // there, unseen, for the next save to write: the window stays open after the box.
  const char* path = ProjectPaths[kPathWorldMap];
  if (!g_WorldMap.LoadFile(path)) {
    ErrorBoxFor(m_hWnd, "%s の読み込みに失敗しました！", path);
    return 0;
  }
  return 1;
}

// Only the palette of the current mode is refreshed; either pointer may be null, so both are
// tested.
void cWorldMapWnd::RefreshPalette() {
  if (g_WorldMapEdit.m_nMode == 0) {
    if (m_pChipPalette) m_pChipPalette->OnPaint();
  } else if (m_pEventPalette && m_pEventPalette->m_hWnd) {
    // The templates may have changed behind the list (a dialog, the settings).
    m_pEventPalette->m_List.ctrl.Refill();
    m_pEventPalette->m_List.ctrl.Refresh();
  }
}

void cWorldMapWnd::ShowAll(bool show) {
  Show(show);
  if (m_pChipPalette) m_pChipPalette->Show(show);
  if (m_pEventPalette) m_pEventPalette->Show(show);
}

void cWorldMapWnd::EnableAll(bool enable) {
  Enable(enable);
  if (m_pChipPalette) m_pChipPalette->Enable(enable);
  if (m_pEventPalette) m_pEventPalette->Enable(enable);
}

namespace {
// The event dialog takes a plain function and a context pointer, so the window travels as void*
// and is cast back here.
void SnapshotFor(void* wnd) { static_cast<cWorldMapWnd*>(wnd)->TakeSnapshot(); }
}  // namespace

// Edits the event in place, so the pointer must stay valid until the dialog ends. A null event
// returns 0, which callers cannot confuse with IDOK.
int cWorldMapWnd::RunEventDialog(cEdWorldEvent* event) {
  if (!event) return 0;
  auto* dlg = new (std::nothrow) cWorldEventDlg(this, m_pApp, event, &SnapshotFor, this);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  // The palettes are separate windows, so the whole application is disabled while the dialog runs
  // and enabled again right after it.
  if (m_pApp) m_pApp->EnableAllWindows(false);
  const int result = dlg->DoModal(0);
  if (m_pApp) m_pApp->EnableAllWindows(true);
  delete dlg;
  if (m_hWnd && m_bInit) OnPaint();
  return result;
}

void cWorldMapWnd::RunSettings() {
  ShowAll(false);
  EnableAll(false);
  auto* dlg = new (std::nothrow) cWorldMapSettingDlg(this, m_pApp);
  if (!dlg) {
    FatalOutOfMemory();
    return;
  }
  if (dlg->DoModal(0)) {
    // The dialog has already resized the grid and stored the start cell by now, so the check sees
    // the final values; the view is laid out after it.
    g_WorldMap.Validate();
    if (m_hWnd) SendMessageA(m_hWnd, WM_SIZE, 0, 0);
    RefreshPalette();
    // Snapshots hold the grid and events but not the map's size, so undoing past a resize would
    // bring back a grid that does not fit the new dimensions.
    g_WorldMapEdit.ClearHistory();
    UpdateUndoButtons();
    UpdateUndoMenu();
    MarkModified();
  }
  delete dlg;
  ShowAll(true);
  EnableAll(true);
}

void cWorldMapWnd::UpdatePaletteButtons() {
  if (!m_hToolbar) return;
  const int mode = g_WorldMapEdit.m_nMode;
  // TB_SETSTATE replaces the whole state, so the enabled flag is sent again along with the check
  // mark.
  SendMessageA(m_hToolbar, TB_SETSTATE, kWmCmdChipModeButton,
               TBSTATE_ENABLED | (mode == 0 ? TBSTATE_CHECKED : 0));
  SendMessageA(m_hToolbar, TB_SETSTATE, kWmCmdEventModeButton,
               TBSTATE_ENABLED | (mode == 1 ? TBSTATE_CHECKED : 0));
}

void cWorldMapWnd::UpdatePaletteMenu() {
  if (!m_hMenu) return;
  const int mode = g_WorldMapEdit.m_nMode;
  CheckMenuItem(m_hMenu, kWmCmdChipMode, MF_BYCOMMAND | (mode == 0 ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(m_hMenu, kWmCmdEventMode, MF_BYCOMMAND | (mode == 1 ? MF_CHECKED : MF_UNCHECKED));
}

void cWorldMapWnd::UpdateUndoButtons() {
  if (!m_hToolbar) return;
  // Testing the grid stack is enough, because TakeSnapshot pushes grids and events in pairs.
  SendMessageA(m_hToolbar, TB_ENABLEBUTTON, kWmCmdUndo, !g_WorldMapEdit.m_UndoGrids.empty());
  SendMessageA(m_hToolbar, TB_ENABLEBUTTON, kWmCmdRedo, !g_WorldMapEdit.m_RedoGrids.empty());
}

void cWorldMapWnd::UpdateUndoMenu() {
  if (!m_hMenu) return;
  auto state = [](bool on) { return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED); };
  EnableMenuItem(m_hMenu, kWmCmdUndo, state(!g_WorldMapEdit.m_UndoGrids.empty()));
  EnableMenuItem(m_hMenu, kWmCmdRedo, state(!g_WorldMapEdit.m_RedoGrids.empty()));
}

void cWorldMapWnd::OpenChipPalette() {
  if (m_pChipPalette) return;
  // The palettes exclude each other. If the allocation below fails, neither exists, which is why
  // the users of these pointers test them.
  delete m_pEventPalette;
  m_pEventPalette = nullptr;
  auto* palette = new (std::nothrow) cWorldChipPaletteWnd(this, m_pApp);
  if (!palette) {
    FatalOutOfMemory();
    return;
  }
  m_pChipPalette = palette;
  palette->CreateModeless(0, true);
}

void cWorldMapWnd::OpenEventPalette() {
  if (m_pEventPalette) return;
  delete m_pChipPalette;
  m_pChipPalette = nullptr;
  auto* palette = new (std::nothrow) cWorldEventPaletteWnd(this, m_pApp);
  if (!palette) {
    FatalOutOfMemory();
    return;
  }
  // Stored before the window is created, so code reached during creation already finds the
  // palette.
  m_pEventPalette = palette;
  palette->CreateModeless(0, true);
}

bool cWorldMapWnd::AskClear(const char* question) {
  return ShowMessage(m_hWnd, question, "データクリアの確認", kMbYesNo) == kIdYes;
}

void cWorldMapWnd::OnCommand(WPARAM wp, LPARAM lp) {
  if (!BeforeCommand(wp)) return;
  cDlg::OnCommand(wp, lp);
  cWorldMapEdit& edit = g_WorldMapEdit;
  switch (LOWORD(wp)) {
    case kWmCmdSave:
    case kWmCmdSaveKey:
      (void)Save();  // a failed write has shown its box and keeps the modified flag
      break;
    case kWmCmdUndo:
    case kWmCmdUndoKey:
    case kWmCmdRedo:
    case kWmCmdRedoKey: {
      const bool undo = LOWORD(wp) == kWmCmdUndo || LOWORD(wp) == kWmCmdUndoKey;
      // With its history empty the command changes nothing, and the map stays unmodified.
      const bool any = undo ? !edit.m_UndoGrids.empty() : !edit.m_RedoGrids.empty();
      // Whether a step exists was read before this call, because undoing the last step empties the
      // stack.
      if (undo) edit.Undo(g_WorldMap.m_Grid, g_WorldMap.m_Events);
      else edit.Redo(g_WorldMap.m_Grid, g_WorldMap.m_Events);
      UpdateUndoButtons();
      UpdateUndoMenu();
      if (any) MarkModified();
      break;
    }
    case kWmCmdExit:
      if (m_hWnd) SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
      // Returns instead of breaking, since the window may be gone after WM_CLOSE and must not be
      // repainted below.
      return;
    case kWmCmdClearChips:
      if (AskClear("全てのマップチップをクリアしますか？")) {
        // Taken after the confirmation, so answering no adds no undo step and keeps the redo
        // steps.
        TakeSnapshot();
        g_WorldMap.ClearGrid();
        MarkModified();
      }
      break;
    case kWmCmdClearEvents:
      if (AskClear("全てのイベントをクリアしますか？")) {
        TakeSnapshot();
        g_WorldMap.m_Events.clear();
        MarkModified();
      }
      break;
    case kWmCmdChipMode:
    case kWmCmdChipModeButton:
      edit.SetMode(0);
      if (m_hWnd) SetFocus(m_hWnd);
      break;
    case kWmCmdEventMode:
    case kWmCmdEventModeButton:
      edit.SetMode(1);
      if (m_hWnd) SetFocus(m_hWnd);
      break;
    case kWmCmdSpaceKey:
      // Space switches between the chip and the event palette.
      edit.ToggleMode();
      if (m_hWnd) SetFocus(m_hWnd);
      break;
    case kWmCmdCutEvent:
    case kWmCmdCopyEvent:
    case kWmCmdPasteEvent:
    case kWmCmdDeleteEvent:
    case kWmCmdEditEvent:
    case kWmCmdNewEvent:
      OnEventCommand(LOWORD(wp));
      break;
    case kWmCmdSettings:
      RunSettings();
      break;
    default:
      break;
  }
  if (m_hWnd && m_bInit) OnPaint();
}

// Works on the cell stored when the popup opened, because the mouse has since moved to the menu.
// The event is looked up afresh and is null for an empty cell.
void cWorldMapWnd::OnEventCommand(int id) {
  cWorldMapEdit& edit = g_WorldMapEdit;
  const int x = m_PopupCell.x, y = m_PopupCell.y;
  cEdWorldEvent* event = g_WorldMap.FindEventAt(x, y);
  switch (id) {
    case kWmCmdEditEvent:
      RunEventDialog(event);
      break;
    case kWmCmdNewEvent:
      m_ScratchEvent = cEdWorldEvent();
      m_ScratchEvent.m_nX = x;
      m_ScratchEvent.m_nY = y;
      if (g_EditConfig.m_bNumberWorlds) g_WorldMap.NumberWorlds(&m_ScratchEvent);
      // The new event stays outside the map until OK, so cancelling leaves nothing behind.
      if (RunEventDialog(&m_ScratchEvent) == IDOK) {
        PlaceWorldEvent(g_WorldMap, m_ScratchEvent, x, y, 0);
        MarkModified();
      }
      break;
    case kWmCmdCutEvent:
      edit.m_bClipboardFull = 1;
      if (event) {
        TakeSnapshot();
        // Copied before RemoveEvent, because the pointer refers to the event inside the map.
        edit.m_ClipboardEvent = *event;
        if (m_pEventPalette) m_pEventPalette->SetListClipboard(*event);
        g_WorldMap.RemoveEvent(event);
        MarkModified();
      }
      break;
    case kWmCmdCopyEvent:
      edit.m_bClipboardFull = 1;
      if (event) {
        edit.m_ClipboardEvent = *event;
        if (m_pEventPalette) m_pEventPalette->SetListClipboard(*event);
      }
      break;
    case kWmCmdPasteEvent:
      if (edit.m_bClipboardFull) {
        TakeSnapshot();
        // The clipboard event is passed by value and keeps its own numbers. With numbering on,
        // each pasted copy gets a number that is free at that moment.
        PlaceWorldEvent(g_WorldMap, edit.m_ClipboardEvent, x, y, g_EditConfig.m_bNumberWorlds);
        MarkModified();
      }
      break;
    case kWmCmdDeleteEvent:
      if (event) {
        TakeSnapshot();
        g_WorldMap.RemoveEventsAt(x, y);
        MarkModified();
      }
      break;
    default:
      break;
  }
  // The command may have removed or replaced the event this pointer names, so it is dropped
  // whatever was chosen.
  edit.m_pEventUnderCursor = nullptr;
}

void cWorldMapWnd::OpenEventPopup() {
  cWorldMapEdit& edit = g_WorldMapEdit;
  m_PopupCell = m_Cursor;
  edit.m_pEventUnderCursor = g_WorldMap.FindEventAt(m_Cursor.x, m_Cursor.y);
  // A menu resource loads as a bar; the popup to show is its first submenu.
  HMENU popup = m_hPopupRoot ? GetSubMenu(m_hPopupRoot, 0) : nullptr;
  if (!popup) return;
  auto state = [](bool on) { return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED); };
  const bool there = edit.m_pEventUnderCursor != nullptr;
  EnableMenuItem(popup, kWmCmdEditEvent, state(there));
  EnableMenuItem(popup, kWmCmdNewEvent, state(true));
  EnableMenuItem(popup, kWmCmdCutEvent, state(there));
  EnableMenuItem(popup, kWmCmdCopyEvent, state(there));
  EnableMenuItem(popup, kWmCmdDeleteEvent, state(there));
  EnableMenuItem(popup, kWmCmdPasteEvent, state(edit.m_bClipboardFull != 0));
  PopupMenu(popup);
}

// Carries on a brush pick once the mouse has left the view. Inside the view the window messages do
// this work, so the function stops early there.
void cWorldMapWnd::OnIdle() {
  if (!m_hWnd || !m_bInit) return;
  cWorldMapEdit& edit = g_WorldMapEdit;
  UpdateMousePos(true, 7);
  if (IsReactivated() && edit.m_nMode == 1) OpenEventPopup();
  // The right and bottom limits are exclusive: in a view 640 wide, x = 639 is inside and 640 is
  // not.
  const bool inside = m_Mouse.x >= 0 && m_Mouse.x < m_rcView.w && m_Mouse.y >= 0 &&
                      m_Mouse.y < m_rcView.h;
  if (inside || !edit.m_bPicking) return;
  // The position is clamped to the view, so the pick reaches to the cell at the nearest edge.
  UpdateCursor();
  if (edit.m_nPickFlag) {
    // A new right press outside the view cancels the pick; a release there finishes it as one
    // inside would.
    if (m_Mouse.rPressed) {
      edit.m_bPicking = 0;
      return;
    }
    if (m_Mouse.rReleased) PickChips(WM_RBUTTONUP);
  }
  if (m_Mouse.rDown) {
    AutoScroll(&m_nScrollX, &m_nScrollY);
    // The cursor cell depends on the scroll position, so it is read back at once for the painting
    // and the next pass.
    ReadScroll();
  }
  OnPaint();
}

LRESULT cWorldMapWnd::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Closing shows only the stage editor's windows of the current layer (ReturnFromWorldMap
  // below): undoing the hide of every window first would show the other layers' palettes
  // until they are hidden again.
  if (msg == WM_DESTROY) m_nRunFlags &= ~kRunHideAll;
  // The base runs first, so the cases below work with the state it leaves behind.
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_SIZE:
      if (m_Picture.ctrl.m_hWnd) {
        MoveWindow(m_Picture.ctrl.m_hWnd, m_rcView.x, m_rcView.y, m_rcView.w, m_rcView.h, TRUE);
      }
      // WM_SIZE can arrive while the window is still being created; OnInitDialog sets the ranges
      // itself in that case.
      if (m_bInit) {
        SetScrollRanges();
        ReadScroll();
      }
      handled = 1;
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      ReadScroll();
      handled = 1;
      break;
    case WM_CLOSE:
      if (QuerySave()) Close(0);
      return 1;
    case WM_DESTROY: {
      // The view's size is stored, not the outer window's, to match what the constructor reads
      // back.
      Placement().Set(m_ptPos.x, m_ptPos.y, m_rcView.w, m_rcView.h);
      // Best effort: the window places are written again by the next window that closes.
      (void)g_EditConfig.SaveFile(ProjectPaths[kPathEditConfig]);
      // The history is global and would otherwise still be there when the editor is opened again.
      g_WorldMapEdit.ClearHistory();
      delete m_pChipPalette;
      m_pChipPalette = nullptr;
      if (m_pStage) m_pStage->ReturnFromWorldMap();
      return 1;
    }
    // The system uses the low four bits of wParam itself, so they are masked off before the
    // comparison.
    case WM_SYSCOMMAND:
      // The window cannot be minimised.
      if ((wp & 0xFFF0) == SC_MINIMIZE) return 1;
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      OnMouse(msg);
      // A right click ended by this message opens the event popup at once: the idle pass
      // that also looks for it samples the buttons later and may no longer see the release.
      if (m_hWnd && IsReactivated() && g_WorldMapEdit.m_nMode == 1) OpenEventPopup();
      handled = 1;
      break;
    default:
      break;
  }
  if (handled && m_bInit && m_hWnd) OnPaint();
  return handled;
}

// Composes the picture on an off-screen surface and copies it in one go, so the layers do not
// flicker. Later layers cover earlier ones: background, chips, events, grid, then the brush or
// pick frame.
void cWorldMapWnd::OnPaint() {
  if (!m_bInit || !m_Picture.ctrl.ItemDC()) return;
  cDib& view = m_Picture.ctrl.m_Surface;
  if (!view.DC()) return;
  const cEdWorldMap& map = g_WorldMap;
  // The surface may be smaller than the view, so drawing and the final copy are held to both.
  const int w = std::min(m_rcView.w, view.Width()), h = std::min(m_rcView.h, view.Height());
  // Background: the colour, then the picture scrolled with the map.
  view.Fill(PaletteColour(map.m_nBackColour));
  const cDib& back = g_EditorDibs[kBmpWorldBack];
  // Without a loaded picture the plain colour stays visible.
  if (map.m_nUseBackImage && back.DC()) {
    view.Blt(0, 0, w, h, back, m_nScrollX * kWorldCell, m_nScrollY * kWorldCell, 1);
  }
  // Chips.
  const cDib& chips = g_EditorDibs[kBmpWorldChip];
  const int chipCount = int(map.m_Chips.size());
  // The limit is inclusive to cover a partly visible last row: a height of 170 draws rows 0..5,
  // the last showing 10 pixels.
  for (int i = 0; i <= h / kWorldCell; ++i) {
    for (int j = 0; j <= w / kWorldCell; ++j) {
      const int x = m_nScrollX + j, y = m_nScrollY + i;
      // At the end of the scroll range the view can reach past the map, so the bounds are tested
      // before the grid is indexed.
      if (x >= map.m_nWidth || y >= map.m_nHeight || !chips.DC()) continue;
      const int chip = map.m_Grid[x + (y << map.m_nPitchShift)];
      if (chip < 0 || chip >= chipCount) continue;
      const int g = map.m_Chips[chip].m_nGraphic;
      // The chip image holds five graphics per row: graphic 13 is column 3, row 2, at pixel (96,
      // 64).
      view.Blt(j * kWorldCell, i * kWorldCell, kWorldCell, kWorldCell, chips,
               g % kChipPaletteColumns * kWorldCell, g / kChipPaletteColumns * kWorldCell, 0);
    }
  }
  // Events: the first page's icon in the top right quarter of the cell, and its world number.
  const cDib& icons = g_EditorDibs[kBmpWorldEvent];
  view.SetPen(PS_SOLID, 1, kEventFrameColour);
  for (const cEdWorldEvent& e : map.m_Events) {
    if (e.m_Pages.empty()) continue;
    const cEdWorldEventEntry& page = e.m_Pages[0];
    const int x = (e.m_nX - m_nScrollX) * kWorldCell + 15;
    const int y = (e.m_nY - m_nScrollY) * kWorldCell + 1;
    if (icons.DC()) {
      // The icon sheet has two columns, the left for a page with a world number and the right for
      // one without; the graphic selects the row. Each 32 pixel icon is shrunk to 16.
      view.StretchBlt(x, y, 16, 16, icons, page.m_nWorldNumber != 0 ? 0 : kWorldCell,
                      page.m_nGraphic * kWorldCell, kWorldCell, kWorldCell, 1);
    }
    view.FrameRect(x, y, 16, 16);
    if (page.m_nType == 0 && page.m_nWorldNumber != 0) {
      const int n = page.m_nWorldNumber;
      // The start moves left as digits are added, keeping the number near the icon: 7 starts at x
      // + 4, 42 at x, 128 at x - 8.
      view.TextF(n < 10 ? x + 4 : n < 100 ? x : x - 8, y, "%d", n);
    }
  }
  view.ReleasePen();
  view.Grid(0, 0, w, h, kWorldCell, kWorldCell, RGB(255, 255, 255));
  // The brush frame at the cursor, or the picked rectangle.
  const cWorldMapEdit& edit = g_WorldMapEdit;
  view.SetPen(PS_SOLID, 2, edit.m_nPickFlag ? kPickFrameColour : kBrushFrameColour);
  if (!edit.m_nPickFlag) {
    if (edit.m_nStampWidth > 0 && edit.m_nStampHeight > 0) {
      view.FrameRect(m_Cursor.px, m_Cursor.py, edit.m_nStampWidth * kWorldCell,
                     edit.m_nStampHeight * kWorldCell);
    }
  } else if (edit.m_bPicking) {
    // The anchor is a map cell, so the frame stays on it while the view scrolls. With anchor 12,
    // cursor 9 and scroll 5, left is 9 and cols is 4, drawn from pixel 128 and 128 wide.
    const int left = std::min(edit.m_nPickAnchorX, m_Cursor.x);
    const int top = std::min(edit.m_nPickAnchorY, m_Cursor.y);
    const int cols = std::abs(m_Cursor.x - edit.m_nPickAnchorX) + 1;
    const int rows = std::abs(m_Cursor.y - edit.m_nPickAnchorY) + 1;
    view.FrameRect((left - m_nScrollX) * kWorldCell, (top - m_nScrollY) * kWorldCell,
                   cols * kWorldCell, rows * kWorldCell);
  }
  view.ReleasePen();
  BitBlt(m_Picture.ctrl.ItemDC(), 0, 0, w, h, view.DC(), 0, 0, SRCCOPY);
  if (m_hStatusBar) {
    char text[64];
    std::snprintf(text, sizeof text, "座標 (%d,%d)", m_Cursor.x, m_Cursor.y);
    // Part 255 addresses the text of a status bar in simple mode, which CreateBars turned on.
    SendMessageA(m_hStatusBar, SB_SETTEXTA, 255, reinterpret_cast<LPARAM>(text));
  }
}

