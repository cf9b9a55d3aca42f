// The stage editor window's mouse side: the cursor cell, mouse messages handed to the pens
// and the range selection, and the drag that goes on outside the view in the idle step.
#include <windowsx.h>

#include "editor/block/win32/block_sheet.h"
#include "editor/chara/win32/chara_sheet.h"
#include "editor/item/win32/item_sheet.h"
#include "editor/stage/palette_edit.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/message_box.h"
#include "foundation/win32/file_dialogs.h"
#include "model/stage.h"

namespace {

// Turns mouse input over the stage view into a cursor cell and edit events for m_Edit.
// OnStageMouse handles the window's mouse messages: it first moves the shared g_StageCursor, then
// passes the translated message on. While a drag is outside the view, OnIdle polls the mouse
// instead and may scroll. Both map view pixels to a cell through MoveCursor. The other methods
// answer requests of the editing side, such as opening a cell's data or holding a copy of it.
int MouseMessage(UINT msg) {
  switch (msg) {
    case WM_MOUSEMOVE: return kStageMouseMove;
    case WM_LBUTTONDOWN: return kStageLeftDown;
    case WM_LBUTTONUP: return kStageLeftUp;
    case WM_RBUTTONDOWN: return kStageRightDown;
    case WM_RBUTTONUP: return kStageRightUp;
    case WM_RBUTTONDBLCLK: return kStageRightDouble;
    default: return -1;
  }
}

bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

bool cStageWnd::MoveCursor(int x, int y, bool dragging) {
  const bool inside = x >= 0 && y >= 0 && x < m_rcView.w && y < m_rcView.h;
  if (!inside && !dragging) return false;
  // Works on a copy, so a false answer from CursorCellFromMouse leaves the shared cursor on its
  // old cell.
  StageCursor c = g_StageCursor;
  if (!CursorCellFromMouse(m_nOriginX, m_nOriginY, x, y, m_rcView.w, m_rcView.h, EdStage.m_nWidth,
                           EdStage.m_nHeight, &c.x, &c.y, &c.px, &c.py)) {
    return false;
  }
  g_StageCursor = c;
  return true;
}

void cStageWnd::OnStageMouse(UINT msg, WPARAM wp, LPARAM lp) {
  // The message's own position: the view lies below the toolbar.
  MoveCursor(GET_X_LPARAM(lp) - m_rcView.x, GET_Y_LPARAM(lp) - m_rcView.y, m_Edit.Dragging());
  const int message = MouseMessage(msg);
  // Messages without a pen meaning, such as WM_LBUTTONDBLCLK, give -1 and stop here, although the
  // cursor has already moved.
  if (message >= 0) {
    m_Edit.OnMouse(message, g_StageCursor.x, g_StageCursor.y, (wp & MK_LBUTTON) != 0,
                   (wp & MK_SHIFT) != 0);
  }
  if ((msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) && m_hWnd) SetFocus(m_hWnd);
}

void cStageWnd::OnIdle() {
  if (!m_bInit || !m_hWnd || !StageDoc.m_bStageOpen || !m_Edit.Dragging()) return;
  UpdateMousePos(true, 7);
  const bool inside =
      m_Mouse.x >= 0 && m_Mouse.y >= 0 && m_Mouse.x < m_rcView.w && m_Mouse.y < m_rcView.h;
  // Inside the view the mouse messages already drive the drag, so an idle step here would handle
  // it a second time.
  if (inside) return;
  MoveCursor(m_Mouse.x, m_Mouse.y, true);
  cStageMouseEdit::Buttons b;
  b.leftPressed = m_Mouse.lPressed != 0;
  b.leftHeld = m_Mouse.lDown != 0;
  b.leftReleased = m_Mouse.lReleased != 0;
  b.rightPressed = m_Mouse.rPressed != 0;
  b.rightHeld = m_Mouse.rDown != 0;
  b.rightReleased = m_Mouse.rReleased != 0;
  // The origin moves only when IdleDrag answers true; the repaint below follows either way, since
  // the cursor may have moved.
  if (m_Edit.IdleDrag(g_StageCursor.x, g_StageCursor.y, b, ShiftHeld())) {
    AutoScroll(&m_nOriginX, &m_nOriginY);
  }
  OnPaint();
}

void cStageWnd::SetBusy(bool busy) {
  if (busy) {
    SetWaitCursor();
  } else {
    SetArrowCursor();
  }
}

void cStageWnd::ShowFillRefusal(const char* text) { ErrorBoxFor(m_hWnd, "%s", text); }

void cStageWnd::OpenCellData(int column, int row) {
  // The layer found here may differ from the current one, so each branch switches the layer before
  // it opens the data window.
  const int layer = CellDataLayer(EdStage, StageDoc.m_nLayer, column, row);
  if (layer == kLayerBlock) {
    StageDoc.SwitchLayer(kLayerBlock);
    OpenPlacedBlockData(this, m_pApp, column, row);
    return;
  }
  if (layer == kLayerItem) {
    StageDoc.SwitchLayer(kLayerItem);
    OpenPlacedItemData(this, m_pApp, column, row);
    return;
  }
  if (layer != kLayerChara) return;
  StageDoc.SwitchLayer(kLayerChara);
  OpenPlacedCharaData(this, m_pApp, column, row);
}

void cStageWnd::CopyCellToBuffer(int column, int row) {
  // The InsideStage test must come before CellIndex, which turns column and row into an index for
  // the stage's vectors.
  if (StageDoc.m_nDrawMode != 5 || !InsideStage(EdStage, column, row)) return;
  const int cell = EdStage.CellIndex(column, row);
  switch (StageDoc.m_nLayer) {
    case kLayerBlock:
      // A graphic number of 0 counts as an empty cell: the record held before and the palette clip
      // then stay as they are.
      if (EdStage.m_vBlock.Get(cell).m_sGraphic != 0) {
        StageDoc.m_pHeldBlock.reset(new cEdBlock(EdStage.m_vBlock.Get(cell)));
        SetPaletteClip(true, false, StageDoc.m_nSelectedPalette, -1);
      }
      break;
    case kLayerChara:
      if (EdStage.m_vChara.Get(cell).m_sGraphic != 0) {
        StageDoc.m_pHeldChara.reset(new cEdChara(EdStage.m_vChara.Get(cell)));
        SetPaletteClip(true, false, StageDoc.m_nSelectedPalette, -1);
      }
      break;
    case kLayerItem:
      if (EdStage.m_vItem.Get(cell).m_sGraphic != 0) {
        StageDoc.m_pHeldItem.reset(new cEdItem(EdStage.m_vItem.Get(cell)));
        SetPaletteClip(true, false, StageDoc.m_nSelectedPalette, -1);
      }
      break;
    default:
      break;
  }
}
