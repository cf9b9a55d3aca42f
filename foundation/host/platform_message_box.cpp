// Host stand-in for the message-box owner lookup: the test build has no windows.
#include "foundation/platform.h"

namespace plat {

void* ActiveWindow() { return nullptr; }

}  // namespace plat
