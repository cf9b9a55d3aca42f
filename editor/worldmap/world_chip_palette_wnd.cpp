// The map-chip palette window.
#include "editor/worldmap/world_chip_palette_wnd.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/worldmap/world_map_paint.h"
#include "editor/worldmap/world_map_wnd.h"
#include "foundation/dib_pixels.h"
#include "foundation/project_paths.h"
#include "foundation/win32/app.h"
#include "model/edit_config.h"

namespace {

// Draws the world map's chips as a scrolling grid and turns a click into the one-chip stamp held
// in g_WorldMapEdit. The constructor picks the window's place and size, OnInitDialog builds the
// status bar and picture, and only then does m_bInit let OnPaint work. WindowProc hands sizing and
// scrolling on to a repaint, and OnPaint composes the grid off screen before copying it to the
// window. The place and size live in g_EditConfig and are stored when the window is destroyed.
constexpr int kViewWidth = kChipPaletteColumns * kWorldCell;  // 160
constexpr int kMaxViewHeight = 480;
constexpr int kRowsDrawn = kMaxViewHeight / kWorldCell;        // 15
constexpr int kBackColourNumber = 53;
constexpr COLORREF kSelectionColour = RGB(127, 0, 255);

cEdWndPos& Placement() { return g_EditConfig.m_WndPos[cEdEditConfig::kWndMapChip]; }

int ChipCount() { return int(g_WorldMap.m_Chips.size()); }
// Rounds up: 5 chips give 1 row, 6 give 2. With no chips, -1 / 5 truncates to 0, so there is still
// one row.
int ChipRows() { return (ChipCount() - 1) / kChipPaletteColumns + 1; }

}  // namespace

cWorldChipPaletteWnd::cWorldChipPaletteWnd(cWorldMapWnd* map, cApp* app)
    : cDlg(kChipPaletteDlgId, map, kWndDialog, app) {
  const cEdWndPos& pos = Placement();
  int x = 0, y = 0, h = kMaxViewHeight;
  if (pos.m_bValid) {
    x = pos.m_nX;
    y = pos.m_nY;
    // The saved height is held between one cell and the tallest view, whatever the configuration
    // contains.
    h = std::clamp(pos.m_nHeight, kWorldCell, kMaxViewHeight);
  } else if (map) {
    RECT r{};
    if (map->m_hWnd) GetWindowRect(map->m_hWnd, &r);
    // First placement: at the map window's left edge plus its view width, 10 pixels below its top.
    // Without a window handle the rectangle stays zero.
    x = r.left + map->m_rcView.w;
    y = r.top + 10;
  }
  m_ptFixed = {x, y};
  SetLayout(kViewWidth, h, kViewWidth, kWorldCell, kViewWidth, kMaxViewHeight,
            WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 0, 1, 2);
  m_Picture.param.Set(1006, kViewWidth, kMaxViewHeight, -1, -1);
}

// Closing belongs in this destructor: once it ends, virtual calls reach cDlg's versions, and a
// later WM_DESTROY would miss the code below that stores the place.
cWorldChipPaletteWnd::~cWorldChipPaletteWnd() { CloseAndUnregister(); }

void cWorldChipPaletteWnd::LimitHeight() {
  int height = std::min(kMaxViewHeight, ChipRows() * kWorldCell);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int frame = m_Frame.frameH + m_Frame.viewH;
  // On a low desktop the view gives way to the frame: with work.bottom 500 and a frame of 60, a
  // height of 480 becomes 440. One cell is the least.
  if (height + frame > work.bottom) height = std::max(kWorldCell, int(work.bottom) - frame);
  m_szMax.h = height;
  int pos[2] = {m_ptPos.x, m_ptPos.y};
  if (m_hWnd) GetPos(pos);
  // A window above the screen's top edge is brought down, so that its caption can be reached.
  if (pos[1] < 0) pos[1] = 8;
  if (m_rcView.h > height) SetViewSize(m_rcView.w, height);
  Move(pos[0], pos[1]);
  // The range ends at the last row's index: 23 chips give 22 / 5 = 4, rows 0 to 4.
  m_VScroll.ctrl.SetRange(0, (ChipCount() - 1) / kChipPaletteColumns);
  m_VScroll.ctrl.SetPage(std::max(1, m_rcView.h / kWorldCell));
}

void cWorldChipPaletteWnd::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  m_hStatusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", m_hWnd, 1);
  if (m_hStatusBar) SendMessageA(m_hStatusBar, SB_SIMPLE, TRUE, 0);
  ReadClientLayout();
  LimitHeight();
  m_Picture.ctrl.Attach(this, &m_Picture.param);
  if (m_Picture.ctrl.m_hWnd) {
    MoveWindow(m_Picture.ctrl.m_hWnd, m_rcView.x, m_rcView.y, m_rcView.w, m_rcView.h, TRUE);
  }
  UpdateCtrls();
  // Set last, because WindowProc and OnPaint test it: messages arriving while the controls are
  // being built paint nothing.
  m_bInit = 1;
}

void cWorldChipPaletteWnd::OnLButtonDown(WPARAM, LPARAM) {
  const int chip = ChipAtPalettePoint(m_Mouse.x, m_Mouse.y, m_nScrollRow);
  // A click outside the grid leaves the current stamp as it was.
  if (chip < 0) return;
  // Taken as it comes: a number past the last chip paints nothing.
  cWorldMapEdit& edit = g_WorldMapEdit;
  edit.m_nPaletteSelection = chip;
  edit.m_Stamp[0][0] = chip;
  edit.m_nStampWidth = edit.m_nStampHeight = 1;
  OnPaint();
}

LRESULT cWorldChipPaletteWnd::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_DESTROY:
      // The height kept is the view's, not the whole window's, because the constructor passes it
      // back to SetLayout as a view height.
      Placement().Set(m_ptPos.x, m_ptPos.y, m_rcView.w, m_rcView.h);
      // Best effort: the window places are written again by the next window that closes.
      (void)g_EditConfig.SaveFile(ProjectPaths[kPathEditConfig]);
      return handled;
    case WM_SIZE:
      if (m_Picture.ctrl.m_hWnd) {
        MoveWindow(m_Picture.ctrl.m_hWnd, m_rcView.x, m_rcView.y, m_rcView.w, m_rcView.h, TRUE);
      }
      if (m_VScroll.ctrl.m_hWnd) m_VScroll.ctrl.SetPage(std::max(1, m_rcView.h / kWorldCell));
      handled = 1;
      break;
    case WM_CLOSE:
      // The world map editor closes its palette; the user cannot.
      handled = 1;
      break;
    case WM_VSCROLL:
      m_nScrollRow = m_VScroll.ctrl.GetPos();
      handled = 1;
      break;
    default:
      break;
  }
  // Any message that ends with a nonzero result repaints, including those that BaseProc alone
  // handled.
  if (handled && m_bInit && m_hWnd) OnPaint();
  return handled;
}

std::string cWorldChipPaletteWnd::StatusText(int selected) {
  if (selected < 0 || selected >= ChipCount()) return std::string();
  char text[96];
  std::snprintf(text, sizeof text, "%d : %s", selected + 1,
                g_WorldMap.m_Chips[selected].m_strName.c_str());
  return text;
}

void cWorldChipPaletteWnd::OnPaint() {
  if (!m_bInit || !m_Picture.ctrl.ItemDC()) return;
  cDib& view = m_Picture.ctrl.m_Surface;
  if (!view.DC()) return;
  const BmpColour& back = ProgramPalette()[kBackColourNumber];
  view.Fill(RGB(back.red, back.green, back.blue));
  const cDib& sheet = g_EditorDibs[kBmpWorldChip];
  const int count = ChipCount();
  for (int i = 0; i < kRowsDrawn; ++i) {
    for (int j = 0; j < kChipPaletteColumns; ++j) {
      // With scroll row 2, the cell at i = 1, j = 3 shows chip (2 + 1) * 5 + 3 = 18.
      const int n = (m_nScrollRow + i) * kChipPaletteColumns + j;
      if (n >= count) break;
      if (!sheet.DC()) continue;
      const int g = g_WorldMap.m_Chips[n].m_nGraphic;
      // The sheet is also five cells wide: graphic 7 is column 2, row 1, taken from (64, 32).
      view.Blt(j * kWorldCell, i * kWorldCell, kWorldCell, kWorldCell, sheet,
               g % kChipPaletteColumns * kWorldCell, g / kChipPaletteColumns * kWorldCell, 0);
    }
  }
  const int selected = g_WorldMapEdit.m_nPaletteSelection;
  if (selected != -1) {
    view.SetPen(PS_SOLID, 2, kSelectionColour);
    // Chip 18 with scroll row 2 is framed at (96, 32). A selection scrolled away gets coordinates
    // outside the visible rows, even negative ones, and its frame does not show.
    view.FrameRect(selected % kChipPaletteColumns * kWorldCell,
                   (selected / kChipPaletteColumns - m_nScrollRow) * kWorldCell, kWorldCell,
                   kWorldCell);
    view.ReleasePen();
  }
  const int w = std::min(m_rcView.w, view.Width()), h = std::min(m_rcView.h, view.Height());
  BitBlt(m_Picture.ctrl.ItemDC(), 0, 0, w, h, view.DC(), 0, 0, SRCCOPY);
  if (m_hStatusBar) {
    const std::string text = StatusText(selected);
    SendMessageA(m_hStatusBar, SB_SETTEXTA, 255, reinterpret_cast<LPARAM>(text.c_str()));
  }
}
