// Millisecond time base of both programs, with a manual clock for tests.
#pragma once

#include <cstdint>

// The current time in milliseconds (wraps at 2^32): the system clock, or the manual clock
// while one is installed. Compare times by their signed difference, never directly.
uint32_t NowMs();

// Waits about `ms` milliseconds; under a manual clock it advances that clock instead, so
// code that paces itself runs instantly and deterministically in tests.
void SleepMs(uint32_t ms);

// Signed distance from `earlier` to `later`, correct across the 2^32 wrap.
inline int32_t MsSince(uint32_t later, uint32_t earlier) {
  return static_cast<int32_t>(later - earlier);
}

// A clock that moves only when told. Installing one replaces the system clock for the
// whole process until it is destroyed; one at a time, from the test thread.
class cManualClock {
 public:
  explicit cManualClock(uint32_t start = 0);
  ~cManualClock();
  cManualClock(const cManualClock&) = delete;
  cManualClock& operator=(const cManualClock&) = delete;

  void Advance(uint32_t ms);
  void Set(uint32_t ms);
  uint32_t Now() const;
};
