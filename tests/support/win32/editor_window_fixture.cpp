// The test editor window: class "Marrowlantern_Editor", title "Marrowlantern".
#include "support/win32/editor_window_fixture.h"

std::vector<RecordedNotice> cTestEditorWindow::s_Notices;

namespace {

LRESULT CALLBACK TestEditorProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    int value = -1;
    // Only a payload of exactly 4 bytes is read; otherwise the value stays -1. It is copied out
    // here because the sender's data is valid only during this message.
    if (cds && cds->cbData == 4 && cds->lpData) value = *static_cast<const int*>(cds->lpData);
    cTestEditorWindow::s_Notices.push_back(
        {cds ? cds->dwData : 0, value, reinterpret_cast<HWND>(wp)});
    return 1;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

}  // namespace

cTestEditorWindow::cTestEditorWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestEditorProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "Marrowlantern_Editor";
    // Stays false when registration fails, so the next window tries again.
    registered = RegisterClassA(&wc) != 0;
  }
  m_hWnd = CreateWindowExA(0, "Marrowlantern_Editor", "Marrowlantern", WS_POPUP, 0, 0, 10, 10,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // The record is shared by all windows, so creating a second one also drops what the first
  // received.
  s_Notices.clear();
}

cTestEditorWindow::~cTestEditorWindow() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}
