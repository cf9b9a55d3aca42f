// The slider control.
#include "editor/controls/win32/ctrl_simple.h"

#include <commctrl.h>

// Binds a trackbar to an int and mirrors it in an optional edit. Attach sets the limits before the
// position, because a trackbar keeps its position inside its range, and ends in SetPos, which
// fills the edit and reports to the dialog. UpdateData later copies the thumb back into the int.
void cCtrlSlider::Attach(cDlg* dlg, const Param* p) {
  cCtrl::Attach(dlg, int(p->id));
  m_pValue = p->value;
  m_nMin = p->min;
  m_nMax = p->max;
  m_nPage = p->page;
  m_nLine = p->line;
  const int value = m_pValue ? *m_pValue : 0;
  if (m_hWnd) {
    // Both limits share one LPARAM, 16 bits each, so they must fit in 16 bits.
    SendMessageA(m_hWnd, TBM_SETRANGE, TRUE, MAKELPARAM(m_nMin, m_nMax));
    SendMessageA(m_hWnd, TBM_SETPAGESIZE, 0, m_nPage);
    SendMessageA(m_hWnd, TBM_SETLINESIZE, 0, m_nLine);
    SendMessageA(m_hWnd, TBM_SETPOS, TRUE, value);
  }
  if (p->editId) {
    cCtrlEditVal<int>::Param ep;
    ep.Set(p->editId, m_pValue, m_nMin, m_nMax, 0, 1);
    m_Edit.Attach(dlg, &ep);
    m_Edit.SetValue(value);
  }
  SetPos(value);
}

void cCtrlSlider::SetPos(int pos) {
  if (m_hWnd) SendMessageA(m_hWnd, TBM_SETPOS, TRUE, pos);
  if (m_Edit.m_hWnd) m_Edit.SetValue(pos);
  if (m_hDlg) SendMessageA(m_hDlg, WM_COMMAND, MAKEWPARAM(m_wId, 0), reinterpret_cast<LPARAM>(m_hWnd));
}

int cCtrlSlider::GetPos() const {
  return m_hWnd ? int(SendMessageA(m_hWnd, TBM_GETPOS, 0, 0)) : 0;
}

void cCtrlSlider::Enable(BOOL enable) {
  cCtrl::Enable(enable);
  m_Edit.Enable(enable);
}

void cCtrlSlider::UpdateCtrl() { SetPos(m_pValue ? *m_pValue : 0); }

void cCtrlSlider::UpdateData() {
  if (m_pDlg && m_pDlg->m_bUpdating) return;
  if (m_pValue && m_hWnd) *m_pValue = GetPos();
}

int cCtrlSlider::OnScroll(UINT code, HWND bar) {
  if (bar && bar == m_hWnd) {
    // The trackbar has already moved its thumb, so only the edit and the dialog are told.
    if (m_Edit.m_hWnd) m_Edit.SetValue(GetPos());
    if (m_hDlg) SendMessageA(m_hDlg, WM_COMMAND, MAKEWPARAM(m_wId, 0), reinterpret_cast<LPARAM>(m_hWnd));
  }
  return 0;  // every other control sees the scroll too
}
