// Win32 implementation of the main-window and file-replacing functions of the platform layer.
#include <windows.h>

#include "foundation/platform.h"

namespace plat {

void PostCloseWindow(void* window) {
  if (window) PostMessageA(static_cast<HWND>(window), WM_CLOSE, 0, 0);
}

void DestroyWindowNow(void* window) {
  if (window) DestroyWindow(static_cast<HWND>(window));
}

bool IsWindowOfThisThread(void* window) {
  HWND hwnd = static_cast<HWND>(window);
  if (!hwnd || !IsWindow(hwnd)) return false;
  return GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId();
}

bool ReplaceFileAtomic(const char* source, const char* target) {
  return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace plat
