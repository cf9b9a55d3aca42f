// A real window under Xvfb keeps its Japanese caption as code page 932 bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

TEST(Win32Window, JapaneseCaptionReadsBackAsCodePage932) {
  ASSERT_EQ(GetACP(), 932u) << "tests run under a Japanese locale";
  HWND wnd = CreateWindowExA(0, "STATIC", "表示テスト", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(wnd, nullptr);
  ShowWindow(wnd, SW_SHOW);
  char buf[64] = {};
  int n = GetWindowTextA(wnd, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), "\x95\x5C\x8E\xA6\x83\x65\x83\x58\x83\x67");
  DestroyWindow(wnd);
}
