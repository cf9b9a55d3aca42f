// Win32 implementation of the platform layer's screen size.
#include <windows.h>

#include "foundation/platform.h"

namespace plat {

void FullScreenClientSize(int* width, int* height) {
  *width = GetSystemMetrics(SM_CXFULLSCREEN);
  *height = GetSystemMetrics(SM_CYFULLSCREEN);
}

}  // namespace plat
