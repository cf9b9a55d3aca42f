// The graphic picker.
#include "editor/base/win32/graphic_picker.h"

#include <algorithm>
#include <new>

#include "editor/base/win32/editor_bitmaps.h"
#include "editor/base/win32/editor_globals.h"
#include "foundation/fatal.h"

namespace {
// Shows one graphic sheet in a modal window and turns the mouse position into a cell number.
// PickGraphicByKind filters its kinds and passes them to PickGraphicBySheet, which builds the
// dialog, gives it the caller's number and the sheet, and runs it until Close. While it runs,
// WindowProc stores each mouse position and repaints, and OnPaint derives the framed cell from
// that position. A click writes the number and closes with 1, the close box with 0.
// g_pCurrentPicker names the newest picker, and each picker remembers the one before it.
cGraphicPickDlg* g_pCurrentPicker = nullptr;
constexpr int kPickPictureId = 1006;
}  // namespace

// Clamping before the division keeps the result within 0 to 119. Point (70, 40) gives column 2,
// row 1 and so cell 31; point (-5, 500) is taken as (0, 479) and gives cell 14.
int PickCellAt(int x, int y) {
  const int column = std::clamp(x, 0, kPickWidth - 1) / kPickCell;
  const int row = std::clamp(y, 0, kPickHeight - 1) / kPickCell;
  return column * kPickRows + row;
}

cGraphicPickDlg::cGraphicPickDlg(int resId, cDlg* parent, int kind, cApp* app, cCtrl* anchor,
                                 int centre)
    : cDlg(resId, parent, kind, app, anchor, centre) {
  SetLayout(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  m_Picture.param.Set(kPickPictureId, kPickWidth, kPickHeight, -1, -1);
  // The former picker is restored by the destructor, so nested pickers have to end in reverse
  // order of their creation.
  m_pPrevCurrent = g_pCurrentPicker;
  g_pCurrentPicker = this;
}

cGraphicPickDlg::~cGraphicPickDlg() {
  CloseAndUnregister();
  if (g_pCurrentPicker == this) g_pCurrentPicker = m_pPrevCurrent;
}

cGraphicPickDlg* cGraphicPickDlg::Current() { return g_pCurrentPicker; }

void cGraphicPickDlg::OnInitDialog(WPARAM wp, LPARAM lp) {
  cDlg::OnInitDialog(wp, lp);
  // The client area is exactly the sheet.
  RECT outer = {0, 0, kPickWidth, kPickHeight};
  // The rectangle grows outwards from the client size, so its left and top can turn negative; the
  // window size is therefore taken as differences.
  AdjustWindowRectEx(&outer, DWORD(GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
  SetWindowPos(m_hWnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_Picture.ctrl.Attach(this, &m_Picture.param);
  if (m_Picture.ctrl.m_hWnd) {
    MoveWindow(m_Picture.ctrl.m_hWnd, 0, 0, kPickWidth, kPickHeight, FALSE);
  }
  // Starts from the real cursor position, so the first frame is right before any mouse move
  // arrives. If either call fails, the point stays at (0, 0).
  POINT cursor = {0, 0};
  if (GetCursorPos(&cursor) && ScreenToClient(m_hWnd, &cursor)) m_ptMouse = cursor;
  UpdateCtrls();
  // Set last, because WindowProc repaints only from here on, when the picture control is attached.
  m_bInit = 1;
}

void cGraphicPickDlg::OnCommand(WPARAM wp, LPARAM lp) { cDlg::OnCommand(wp, lp); }

void cGraphicPickDlg::OnPaint() {
  cCtrlPicture& picture = m_Picture.ctrl;
  m_nCell = PickCellAt(m_ptMouse.x, m_ptMouse.y);
  cDib& surface = picture.m_Surface;
  if (!picture.ItemDC() || !surface.DC()) return;
  surface.Fill(RGB(0, 0, 0));
  // Keeps the index into g_EditorDibs within the picker's own sheets.
  const int sheet = std::clamp(m_nSheet, 0, kPickSheetCount - 1);
  const cDib& source = g_EditorDibs[kBmpPickerBlocks + sheet];
  if (source.DC()) surface.Blt(0, 0, source.Width(), source.Height(), source, 0, 0, 1);
  if (surface.SetPen(PS_SOLID, 2, RGB(255, 255, 255))) {
    // Reverses PickCellAt: cell 31 is column 31 / 15 = 2 and row 31 % 15 = 1, so its frame starts
    // at (64, 32).
    surface.FrameRect((m_nCell / kPickRows) * kPickCell, (m_nCell % kPickRows) * kPickCell,
                      kPickCell, kPickCell);
    surface.ReleasePen();
  }
  BitBlt(picture.ItemDC(), 0, 0, kPickWidth, kPickHeight, surface.DC(), 0, 0, SRCCOPY);
}

// The base handles each message first. Whatever does not return from the switch ends in a repaint,
// so the frame follows the mouse without a separate invalidation.
LRESULT cGraphicPickDlg::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_MOUSEMOVE:
      // The casts keep the sign: -1 left of the window would otherwise read as 65535 and clamp to
      // the last column instead of the first.
      m_ptMouse = POINT{short(LOWORD(lp)), short(HIWORD(lp))};
      break;
    case WM_LBUTTONDOWN:
      m_ptMouse = POINT{short(LOWORD(lp)), short(HIWORD(lp))};
      // The number is the cell framed for the user, i.e. the one under this click.
      m_nCell = PickCellAt(m_ptMouse.x, m_ptMouse.y);
      if (m_pNumber) *m_pNumber = int16_t(m_nCell);
      Close(1);
      return 1;
    case WM_CLOSE:
      Close(0);
      return 1;
    // Returns before the repaint, as the window is going away.
    case WM_DESTROY:
      return result;
    default:
      break;
  }
  if (m_bInit && m_hWnd) OnPaint();
  return result;
}

int PickGraphicBySheet(int16_t* number, int sheet, cDlg* parent, cCtrl* owner) {
  auto* dlg = new (std::nothrow)
      cGraphicPickDlg(kDlgGraphicPick, parent, kWndDialog, parent ? parent->m_pApp : nullptr,
                      owner, 1);
  if (!dlg) {
    FatalOutOfMemory();
    return 0;
  }
  dlg->m_pNumber = number;
  dlg->m_nSheet = sheet;
  const int result = dlg->DoModal(1);
  delete dlg;
  return result == 1 ? 1 : 0;
}

int PickGraphicByKind(int16_t* number, int kind, cDlg* parent, cCtrl* owner) {
  // Relies on the enum order, blocks 0 to shots 3. Kind 4 is refused here although 4 is also the
  // number of the marks sheet, which is reached only through PickGraphicBySheet.
  if (kind < kPickSheetBlocks || kind > kPickSheetShots) return 0;
  return PickGraphicBySheet(number, kind, parent, owner);
}
