// Text transfer between a control's window and strings.
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "foundation/file_util.h"
#include "foundation/win32/ctrl_base.h"

void cCtrl::SetText(const char* text) { SetWindowTextA(m_hWnd, text ? text : ""); }

void cCtrl::SetTextStr(const std::string& text) { SetWindowTextA(m_hWnd, text.c_str()); }

void cCtrl::SetTextF(const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buf, sizeof buf, format ? format : "", args);
  va_end(args);
  if (n < 0) buf[0] = '\0';
  SetWindowTextA(m_hWnd, buf);
}

void cCtrl::GetText(std::string& out) const {
  // The whole text, then at most 1023 bytes of it cut at a character boundary.
  const int length = GetWindowTextLengthA(m_hWnd);
  std::vector<char> buf(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  GetWindowTextA(m_hWnd, buf.data(), static_cast<int>(buf.size()));
  out = buf.data();
  CutToBytes(out, 1023);
}

void cCtrl::AppendText(const char* text) {
  // The whole current text, however long, so that appending never cuts it.
  int length = GetWindowTextLengthA(m_hWnd);
  std::vector<char> buf(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  GetWindowTextA(m_hWnd, buf.data(), static_cast<int>(buf.size()));
  std::string all = buf.data();
  all += text ? text : "";
  SetWindowTextA(m_hWnd, all.c_str());
}
