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
  HDC dc = GetDC(control);
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  SIZE label{};
  GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &label);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  // The box's glyph is 13 pixels at 96 dots an inch; the label starts half an average
  // character after it.
  const int glyph =
      MulDiv(12, GetDeviceCaps(dc, LOGPIXELSX), 96) + 1 + metrics.tmAveCharWidth / 2;
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  RECT client{};
  GetClientRect(control, &client);
  // The text keeps the same half character clear of the control's right edge, so that it
  // never runs up against the control beside it.
  const int needed = glyph + label.cx + metrics.tmAveCharWidth / 2;
  if (needed > client.right) {
    return ::testing::AssertionFailure() << "control " << id << " \"" << text << "\" needs "
                                         << needed << " pixels, has " << client.right;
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
