// The keyboard hook that re-posts keys to the active dialog and keeps the Ctrl state.
#pragma once

#include <windows.h>

// The private message a re-posted key arrives as (wParam and lParam of the key event).
constexpr UINT kMsgHookKey = 2024;

// One per dialog: the window it serves and whether that dialog is modeless.
class cHook {
 public:
  virtual ~cHook() = default;
  // Marks the window as served by this object ("cHook" window property) and installs the
  // thread's keyboard hook when none is installed; false only when that installation fails.
  bool Install(HWND wnd, int modeless);
  // Removes the window property when the window still names this object.
  void Forget();

  HWND m_hWnd = nullptr;
  int m_bModeless = 0;
};

// Removes the keyboard hook when installed.
void UnhookKeyboard();
bool IsKeyboardHooked();
// 1 after a Ctrl key-down seen by the hook, 0 after a Ctrl key-up.
int IsCtrlHeld();
void SetCtrlHeld(int held);

// The hook procedure itself, for the hook and for tests that feed it key events.
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wp, LPARAM lp);
// True for the keys that arrive as kMsgHookKey.
bool IsHookRepostedKey(WPARAM vk);
