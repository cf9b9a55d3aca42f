// Host stand-in for the main-window and file-replacing functions of the platform layer.
#include <cstdio>

#include "foundation/platform.h"

namespace plat {

// The native build has no windows: the fatal stop only sets its flag there.
void PostCloseWindow(void*) {}
void DestroyWindowNow(void*) {}
bool IsWindowOfThisThread(void*) { return false; }

// rename() replaces an existing target in one step on POSIX systems.
bool ReplaceFileAtomic(const char* source, const char* target) {
  return std::rename(source, target) == 0;
}

}  // namespace plat
