// The event palette window.
#include "editor/worldmap/world_event_palette_wnd.h"

#include <new>

#include "editor/base/win32/editor_globals.h"
#include "editor/base/win32/input_dlg.h"
#include "editor/worldmap/world_event_dlg.h"
#include "editor/worldmap/world_map_wnd.h"
#include "foundation/fatal.h"
#include "foundation/project_paths.h"
#include "foundation/win32/app.h"
#include "model/edit_config.h"

namespace {

// Lists the map's event templates and keeps the chosen one ready in g_WorldMapEdit as the event to
// place. The list works directly on g_WorldMap.m_Templates, so inserting, deleting and editing
// take effect at once, with no OK step. OnCommand performs the operation and then normally calls
// SelectTemplate, which brings the shared selection, stamp and working event back in line with the
// list. Copying in the list also fills the clipboard in g_WorldMapEdit, and the check boxes write
// straight into g_EditConfig.
constexpr int kMaxTemplates = 99;

cEdWndPos& Placement() { return g_EditConfig.m_WndPos[cEdEditConfig::kWndWorldEvent]; }

void TemplateRowText(std::string* text, int, cEdWorldEvent* event) { *text = event->m_strName; }

}  // namespace

cWorldEventPaletteWnd::cWorldEventPaletteWnd(cWorldMapWnd* map, cApp* app)
    : cDlg(kEventPaletteDlgId, map, kWndDialog, app), m_pMap(map) {
  // No separate source is given: the rows are the map's own templates, unlike the event dialog,
  // whose list has a vector of its own.
  m_List.param.Set(kEvpList, nullptr, &g_WorldMap.m_Templates, nullptr, 1, &TemplateRowText, 1,
                   1, kMaxTemplates, 0, 1, 0);
  m_vCheck.resize(3);
  m_vCheck.At(0).param.Set(kEvpEditPlaced, &g_EditConfig.m_bEditPlacedEvent);
  m_vCheck.At(1).param.Set(kEvpEditBefore, &g_EditConfig.m_bEditBeforePlacing);
  m_vCheck.At(2).param.Set(kEvpNumberWorlds, &g_EditConfig.m_bNumberWorlds);
  m_vButton.resize(1);
  m_vButton.At(0).param.Set(kEvpCount);
  const cEdWndPos& pos = Placement();
  int x = 0, y = 0;
  // Only the position is taken from the saved place, although WM_DESTROY stores a size as well.
  if (pos.m_bValid) {
    x = pos.m_nX;
    y = pos.m_nY;
  } else if (cDlg* stage = map ? map->m_pParentDlg : nullptr) {
    // Unlike the chip palette, the first placement follows the stage editor window (the world
    // map window's parent), as the stage palettes do.
    RECT r{};
    if (stage->m_hWnd) GetWindowRect(stage->m_hWnd, &r);
    x = r.left + stage->m_rcView.w;
    y = r.top + 10;
  }
  m_ptFixed = {x, y};
}

// Closes the window while this class's WindowProc is still the one in effect, so that WM_DESTROY
// can store the place.
cWorldEventPaletteWnd::~cWorldEventPaletteWnd() { CloseAndUnregister(); }

void cWorldEventPaletteWnd::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  AttachCtrl(this, m_List);
  AttachCtrls(m_vCheck);
  AttachCtrls(m_vButton);
  m_List.ctrl.SetAccel(108, 40009, 40001, 40007, 0, 0, 0, 40032);
  m_List.ctrl.SetPopupMenu(115, 40038, 40039, 40040, 0, 0, 0, 40043);
  const int row = g_WorldMapEdit.m_nPaletteRow;
  // The remembered row outlives this window, and the template list may have become shorter since;
  // a row that no longer exists falls back to the first.
  m_List.ctrl.SetCurSel(row >= 0 && row < m_List.ctrl.RowCount() ? row : 0, 0);
  UpdateCtrls();
  // Must follow SetCurSel, because it reads the current row back from the list.
  SelectTemplate();
  m_bInit = 1;
}

// Row and data index are kept apart: a current row without data gives a negative index, which
// clears the selection and makes the stamp 0 x 0, leaving nothing to place.
void cWorldEventPaletteWnd::SelectTemplate() {
  cWorldMapEdit& edit = g_WorldMapEdit;
  auto& list = m_List.ctrl;
  const int row = list.GetCurRow();
  edit.m_nPaletteRow = row;
  const int index = list.GetCurDataIndex();
  if (index < 0) {
    edit.m_nPaletteSelection = -1;
    edit.m_nStampWidth = edit.m_nStampHeight = 0;
  } else {
    edit.m_nPaletteSelection = index;
    // This is a copy, so later changes to the template do not reach it by themselves; OnCommand
    // therefore calls this method again after an edit.
    edit.m_WorkingEvent = g_WorldMap.m_Templates.At(index);
    edit.m_nStampWidth = edit.m_nStampHeight = 1;
  }
  g_bWorldMapModified = 1;
}

void cWorldEventPaletteWnd::SetListClipboard(const cEdWorldEvent& event) {
  // Replaces whatever the list had copied with this single event, so that the list's own paste can
  // use an event that was not copied from it.
  m_List.ctrl.m_vCopy.assign(1, event);
}

// Returns 0 when there is no template or no map window, which callers treat like a cancelled
// dialog. The pointer handed over leads into the template vector, so nothing may resize that
// vector while the dialog runs.
int cWorldEventPaletteWnd::EditCurrent() {
  const int index = m_List.ctrl.GetCurDataIndex();
  if (index < 0) return 0;
  return m_pMap ? m_pMap->RunEventDialog(&g_WorldMap.m_Templates.At(index)) : 0;
}

void cWorldEventPaletteWnd::OnCommand(WPARAM wp, LPARAM lp) {
  cDlg::OnCommand(wp, lp);
  const int id = LOWORD(wp), code = HIWORD(wp);
  auto& list = m_List.ctrl;
  switch (id) {
    case kEvpCount: {
      int count = int(g_WorldMap.m_Templates.size());
      if (InputValue(this, m_pApp, &count, 1, kMaxTemplates, "データ数",
                     InputPlacement::On(&m_vButton.At(0).ctrl, 0))) {
        // A smaller count can remove the current template, so the selection is taken again
        // afterwards.
        list.SetCount(count);
        SelectTemplate();
      }
      break;
    }
    case kEvpList:
      if (code == LBN_SELCHANGE) {
        list.OnSelChange();
        SelectTemplate();
      } else if (code == LBN_DBLCLK) {
        // The rows show template names, which an accepted edit may have changed; after a cancelled
        // one there is nothing to refill.
        if (EditCurrent()) list.Refill();
        SelectTemplate();
      }
      break;
    case kEvpEdit:
      if (list.GetCurDataIndex() >= 0) {
        if (EditCurrent()) list.Refill();
        SelectTemplate();
      }
      break;
    case kEvpDelete:
      list.Delete(-1, 0);
      SelectTemplate();
      break;
    case kEvpInsert:
    case kEvpNewInsert:
      // A new template edited at once; cancelled, it goes again and the map is as it was.
      if (list.Insert()) {
        if (EditCurrent()) {
          list.Refill();
          SelectTemplate();
        } else {
          list.Delete(list.m_nCur, 1);
        }
      }
      break;
    case kEvpEditPlaced:
    case kEvpEditBefore:
    case kEvpNumberWorlds:
      for (int i = 0; i < int(m_vCheck.size()); ++i) {
        // Reads only the box that was clicked; its option changes at once, and the file is written
        // when the window is destroyed.
        if (int(m_vCheck.At(i).param.id) == id) m_vCheck.At(i).ctrl.UpdateData();
      }
      break;
    default:
      if (list.OnAccelCommand(unsigned(wp)) || list.OnMenuCommand(unsigned(wp))) SelectTemplate();
      break;
  }
  // The first two ids come from SetAccel and the other two from SetPopupMenu. The test stands
  // after the switch because the list fills m_vCopy while handling the command there.
  const bool copies = id == 40001 || id == 40009 || id == 40038 || id == 40039;
  if (copies && list.GetCurDataIndex() >= 0 && !list.m_vCopy.empty()) {
    // Only the first copied event is passed on, since the shared clipboard holds a single one.
    g_WorldMapEdit.m_ClipboardEvent = list.m_vCopy.At(0);
    g_WorldMapEdit.m_bClipboardFull = 1;
  }
  RedrawList();
}

LRESULT cWorldEventPaletteWnd::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT handled = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_CONTEXTMENU: {
      POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
      auto& list = m_List.ctrl;
      if (reinterpret_cast<HWND>(wp) == list.m_hWnd && list.SelectAtPoint(&pt)) {
        PopupMenu(list.m_hPopup);
      }
      handled = 1;
      break;
    }
    case WM_DESTROY:
      // Without a window handle the last stored place is kept, and the configuration is still
      // written.
      if (m_hWnd) {
        RECT r{};
        GetWindowRect(m_hWnd, &r);
        // Stores the outer window rectangle, whereas the chip palette stores its view size.
        Placement().Set(r.left, r.top, r.right - r.left, r.bottom - r.top);
      }
      // Best effort: the window places are written again by the next window that closes.
      (void)g_EditConfig.SaveFile(ProjectPaths[kPathEditConfig]);
      return handled;
    case WM_CLOSE:
      // The world map editor closes its palette; the user cannot.
      handled = 1;
      break;
    default:
      break;
  }
  return handled;
}
