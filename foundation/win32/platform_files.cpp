// Win32 implementation of the main-window and file-replacing functions of the platform layer.
#include <windows.h>

#include <io.h>

#include <cstdint>
#include <cstdio>

#include "foundation/platform.h"

namespace plat {

// Closes or checks windows and brings files to disk with direct Win32 calls. FlushFileToDisk needs
// the stream still open, so it comes before the closing of a file that ReplaceFileAtomic then
// moves.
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
  // Without MOVEFILE_COPY_ALLOWED a target on another volume makes the move fail.
  return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool FlushFileToDisk(std::FILE* fp) {
  // fflush goes first: FlushFileBuffers does not see bytes still in the stream's buffer.
  if (!fp || std::fflush(fp) != 0) return false;
  const intptr_t handle = _get_osfhandle(_fileno(fp));
  if (handle == -1) return false;
  return FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) != 0;
}

}  // namespace plat
