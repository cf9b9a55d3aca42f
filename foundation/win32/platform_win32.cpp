// Win32 implementation of the platform layer's time and message-box functions.
#include <windows.h>
#include <mmsystem.h>

#include "foundation/platform.h"

namespace plat {

uint32_t SystemMs() { return timeGetTime(); }

void SystemSleep(uint32_t ms) { Sleep(ms); }

int SystemMessageBox(void* owner, const char* text, const char* caption, unsigned type) {
  return MessageBoxA(static_cast<HWND>(owner), text, caption, type);
}

}  // namespace plat
