// The value edit's window procedure, its subclassing and the up-down range.
#include "editor/controls/win32/ctrl_edit_val.h"

#include <imm.h>

#include <algorithm>

const char kEditValProp[] = "CTRL_EDITVAL_CLASS";

void SubclassEditVal(cCtrl* ctrl) {
  if (!ctrl->m_hWnd || ctrl->m_pfnPrevProc) return;
  SetPropA(ctrl->m_hWnd, kEditValProp, ctrl);
  ctrl->m_pfnPrevProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      ctrl->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CtrlEditValWndProc)));
}

void SetSpinRange(HWND spin, double minimum, double maximum) {
  if (spin) {
    SendMessageA(spin, UDM_SETRANGE32, WPARAM(ToIntSaturated(minimum)),
                 LPARAM(ToIntSaturated(maximum)));
  }
}

LRESULT CALLBACK CtrlEditValWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<cCtrl*>(GetPropA(wnd, kEditValProp));
  if (!self || !self->m_pfnPrevProc) return DefWindowProcA(wnd, msg, wp, lp);
  const WNDPROC prev = self->m_pfnPrevProc;
  switch (msg) {
    case WM_DESTROY:
      SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
      RemovePropA(wnd, kEditValProp);
      // A later window of the same item (the dialog opened again) is subclassed afresh.
      self->m_pfnPrevProc = nullptr;
      break;
    case WM_CHAR:
      if (!IsValueEditChar(unsigned(wp))) return 0;
      break;
    case WM_IME_COMPOSITION: {
      HIMC imc = ImmGetContext(wnd);
      if (!(lp & GCS_RESULTSTR)) {
        if (imc) ImmReleaseContext(wnd, imc);
        break;
      }
      // Only the converted characters of the result reach the box, through the WM_CHAR
      // filter; the composition itself is not passed on.
      char buf[1024];
      const LONG got = imc ? ImmGetCompositionStringA(imc, GCS_RESULTSTR, buf, sizeof buf) : 0;
      const std::string composed(buf, size_t(std::clamp<LONG>(got, 0, sizeof buf)));
      if (imc) ImmReleaseContext(wnd, imc);
      for (char c : ConvertFullWidthInput(composed)) {
        SendMessageA(wnd, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
      }
      return 0;
    }
    default:
      break;
  }
  return CallWindowProcA(prev, wnd, msg, wp, lp);
}
