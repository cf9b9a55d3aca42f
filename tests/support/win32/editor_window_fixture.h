// A stand-in for the editor's frame window: the class and title the game player looks for,
// recording every WM_COPYDATA notice it receives.
#pragma once

#include <windows.h>

#include <vector>

struct RecordedNotice {
  ULONG_PTR kind;  // dwData
  int value;       // the 4-byte value, -1 when the record holds none
  HWND sender;     // wParam
};

class cTestEditorWindow {
 public:
  cTestEditorWindow();  // clears the record
  ~cTestEditorWindow();
  cTestEditorWindow(const cTestEditorWindow&) = delete;
  cTestEditorWindow& operator=(const cTestEditorWindow&) = delete;

  HWND m_hWnd = nullptr;
  // Notices received by any test editor window, oldest first.
  static std::vector<RecordedNotice> s_Notices;
};
