// The manual clock replaces the system clock and makes sleeps instant.
#include "foundation/clock.h"

#include <gtest/gtest.h>

TEST(Clock, ManualClockAdvancesOnSleepAndWrapsSafely) {
  {
    cManualClock clock(0xFFFFFFF0u);
    uint32_t start = NowMs();
    SleepMs(100);  // returns at once, moving the clock
    EXPECT_EQ(NowMs(), 0xFFFFFFF0u + 100u);
    EXPECT_EQ(MsSince(NowMs(), start), 100);
    clock.Advance(5);
    EXPECT_EQ(MsSince(start, NowMs()), -105);
  }
  uint32_t a = NowMs();
  SleepMs(2);
  EXPECT_GE(MsSince(NowMs(), a), 1);  // the system clock is back
}
