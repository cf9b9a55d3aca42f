// Host stand-in for the machine probes: no Windows to name, the steady clock as counters.
#include <chrono>
#include <cstring>

#include "foundation/platform.h"

namespace plat {

bool GetOsVersion(OsVersion* out) {
  std::memset(out, 0, sizeof *out);
  return false;
}

bool CpuIdAvailable() { return false; }

void CpuId(uint32_t, uint32_t regs[4]) { std::memset(regs, 0, 4 * sizeof regs[0]); }

int64_t PerformanceCounter() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t PerformanceFrequency() { return 1000000000; }

// Counts nanoseconds, so the measured "clock" is 1 GHz.
uint64_t ReadCycleCounter() { return static_cast<uint64_t>(PerformanceCounter()); }

void MemoryStatus32(uint32_t out[8]) {
  std::memset(out, 0, 8 * sizeof out[0]);
  out[0] = 32;
}

bool DiskFreeForCaller(const char*, uint64_t*) { return false; }

void ScreenSize(int* width, int* height) {
  *width = 0;
  *height = 0;
}

bool GetIconTitleFont(IconFont* out) {
  std::memset(out, 0, sizeof *out);
  return false;
}

}  // namespace plat
