#include "support/win32/label_fit.h"

#include <string>

namespace {

std::string TextOf(HWND w) {
  char text[512] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

bool IsGroupBox(HWND w) {
  char name[32] = "";
  GetClassNameA(w, name, sizeof name);
  return lstrcmpiA(name, "Button") == 0 &&
         (GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

}  // namespace

::testing::AssertionResult ShowsLabelWhole(HWND control) {
  if (!IsWindow(control)) return ::testing::AssertionFailure() << "no such control";
  const std::string text = TextOf(control);
  const int id = GetDlgCtrlID(control);
  char cls[32] = "";
  GetClassNameA(control, cls, sizeof cls);
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  const bool button = lstrcmpiA(cls, "Button") == 0;
  // Static text and multi-line buttons wrap; a plain check box keeps its label on one line.
  const bool wraps = !button || (style & BS_MULTILINE) != 0;
  HDC dc = GetDC(control);
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  // A button's glyph is 13 pixels at 96 dots an inch; the label starts half an average
  // character after it, and keeps the same half character clear of the right edge so that
  // it never runs up against the control beside it.
  const int glyph =
      button ? MulDiv(12, GetDeviceCaps(dc, LOGPIXELSX), 96) + 1 + metrics.tmAveCharWidth / 2
             : 0;
  const int margin = button ? metrics.tmAveCharWidth / 2 : 0;
  RECT client{};
  GetClientRect(control, &client);
  RECT label{0, 0, client.right - glyph - margin, 0};
  if (wraps) {
    DrawTextA(dc, text.c_str(), int(text.size()), &label, DT_CALCRECT | DT_WORDBREAK);
  } else {
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
    label.right = extent.cx;
    label.bottom = extent.cy;
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  const int needed = glyph + label.right + margin;
  if (needed > client.right) {
    return ::testing::AssertionFailure() << "control " << id << " \"" << text << "\" needs "
                                         << needed << " pixels, has " << client.right;
  }
  if (wraps && label.bottom > client.bottom) {
    return ::testing::AssertionFailure() << "control " << id << " \"" << text << "\" needs "
                                         << label.bottom << " pixels of height, has "
                                         << client.bottom;
  }
  RECT own{};
  GetWindowRect(control, &own);
  for (HWND w = GetWindow(GetParent(control), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == control || IsGroupBox(w) || !IsWindowVisible(w)) continue;
    RECT other{}, both{};
    GetWindowRect(w, &other);
    if (IntersectRect(&both, &own, &other)) {
      return ::testing::AssertionFailure() << "control " << id << " \"" << text
                                           << "\" overlaps control " << GetDlgCtrlID(w)
                                           << " \"" << TextOf(w) << "\"";
    }
  }
  return ::testing::AssertionSuccess() << "control " << id << " shows \"" << text << "\"";
}
