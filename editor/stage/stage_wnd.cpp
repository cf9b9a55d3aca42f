// The stage editor window: an empty modeless window for now.
#include "editor/stage/stage_wnd.h"

#include "foundation/win32/app.h"
#include "foundation/win32/prop_sheet.h"

namespace {
// The one shown instance, reached by the class's dialog procedure.
cStageWnd* g_pStageWndInstance = nullptr;
}  // namespace

cStageWnd::cStageWnd(HWND owner, cApp* app) : cDlg(kStageWndResId, nullptr, kWndDialog, app) {
  m_hParent = owner;
  g_pStageWndInstance = this;
}

cStageWnd::~cStageWnd() {
  // A measuring sheet still open leaves the application's list with this window.
  if (m_pMeasureSheet && m_pApp) m_pApp->RemoveSheet(m_pMeasureSheet->m_pRegKey);
  delete m_pMeasureSheet;
  m_pMeasureSheet = nullptr;
  if (g_pStageWndInstance == this) g_pStageWndInstance = nullptr;
}

LRESULT cStageWnd::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  return BaseProc(wnd, msg, wp, lp);
}

void cStageWnd::ShowWithToolWindows(bool show) {
  if (m_hWnd) ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE);
}
