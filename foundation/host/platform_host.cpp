// Host (native test build) implementation of the platform layer's time and message boxes.
#include <chrono>
#include <cstdio>
#include <thread>

#include "foundation/msgbox_layer.h"
#include "foundation/platform.h"

namespace plat {

uint32_t SystemMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemSleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// There is no screen: the box is written to stderr and answered by its default button.
int SystemMessageBox(void*, const char* text, const char* caption, unsigned type) {
  std::fprintf(stderr, "[message box] %s: %s\n", caption, text);
  return DefaultMessageBoxAnswer(type);
}

}  // namespace plat
