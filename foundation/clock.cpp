// Millisecond time base with an installable manual clock.
#include "foundation/clock.h"

#include <atomic>

#include "foundation/platform.h"

namespace {
std::atomic<bool> g_manual{false};
std::atomic<uint32_t> g_manualNow{0};
}  // namespace

uint32_t NowMs() {
  return g_manual.load() ? g_manualNow.load() : plat::SystemMs();
}

void SleepMs(uint32_t ms) {
  if (g_manual.load()) {
    // The add wraps at 2^32, and being atomic it loses no step when several threads sleep at once.
    g_manualNow.fetch_add(ms);
    return;
  }
  plat::SystemSleep(ms);
}

cManualClock::cManualClock(uint32_t start) {
  // The time goes in before the flag is raised, so NowMs does not pair the new flag with a time
  // left by an earlier clock.
  g_manualNow.store(start);
  g_manual.store(true);
}

cManualClock::~cManualClock() { g_manual.store(false); }

void cManualClock::Advance(uint32_t ms) { g_manualNow.fetch_add(ms); }
void cManualClock::Set(uint32_t ms) { g_manualNow.store(ms); }
uint32_t cManualClock::Now() const { return g_manualNow.load(); }
