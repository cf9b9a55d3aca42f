// Host (native test build) stand-in for the platform layer's screen size.
#include "foundation/platform.h"

namespace plat {

// A fixed 1024 x 768 display with a 20-pixel caption, the size the Windows tests run at.
void FullScreenClientSize(int* width, int* height) {
  *width = 1024;
  *height = 748;
}

}  // namespace plat
