// Win32 implementation of the message-box owner lookup.
#include <windows.h>

#include "foundation/platform.h"

namespace plat {

void* ActiveWindow() { return GetActiveWindow(); }

}  // namespace plat
