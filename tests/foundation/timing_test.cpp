// Frame limiter, frames-per-second counter and the fixed-step mover, on the manual clock.
#include "foundation/timing.h"

#include <gtest/gtest.h>

#include "foundation/clock.h"

namespace {

TEST(Timing, FrameLimiterAtSixty) {
  cManualClock clock(5000);
  cTimeBase tb;
  EXPECT_TRUE(tb.IsFrameDue(60));
  clock.Advance(10);
  EXPECT_FALSE(tb.IsFrameDue(60));
  clock.Advance(6);  // 16 ms after the first frame
  EXPECT_TRUE(tb.IsFrameDue(60));
  EXPECT_FALSE(tb.IsFrameDue(60));
  EXPECT_TRUE(tb.IsFrameDue(0));  // no limit
}

// A paced loop as the game player runs it: sleep 1 ms until the next frame is due.
int FramesInOneSecond(uint32_t start, int fps) {
  cManualClock clock(start);
  cTimeBase tb;
  int frames = 0;
  // Bounded, so that a limiter that never (or always) lets a frame through fails here
  // instead of hanging.
  for (int checks = 0; checks < 5000 && MsSince(NowMs(), start) < 1000; ++checks) {
    if (tb.IsFrameDue(fps)) {
      ++frames;
    } else {
      SleepMs(1);
    }
  }
  return frames;
}

TEST(Timing, PacedLoopKeepsItsRateAcrossTheClockWrap) {
  struct { const char* name; uint32_t start; } cases[] = {
      {"ordinary", 1000},
      {"wrap during the second", 0xFFFFFF00u},
      {"wrap right after a frame", 0xFFFFFFFFu - 20},
      {"just below the wrap", 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    // Frames start at 0, 16, ..., 992 ms: 63 in the first second at 60 per second.
    EXPECT_EQ(FramesInOneSecond(c.start, 60), 63) << c.name;
    EXPECT_EQ(FramesInOneSecond(c.start, 30), 31) << c.name;  // 0, 33, ..., 990 ms
  }
}

TEST(Timing, FrameDueAfterTheCounterWrapped) {
  cManualClock clock(0xFFFFFFE0u);
  cTimeBase tb;
  EXPECT_TRUE(tb.IsFrameDue(60));  // next frame at 0xFFFFFFF0
  clock.Set(2);                    // 18 ms later, past the wrap
  EXPECT_TRUE(tb.IsFrameDue(60));
  clock.Set(0xFFFFFFF8u);          // the clock went back: not due until 2 + 16
  EXPECT_FALSE(tb.IsFrameDue(60));
}

TEST(Timing, FpsPublishesTheFramesOfEachSecond) {
  cManualClock clock(0xFFFFFD00u);  // the counting window crosses the wrap
  cTimeBase tb;
  for (int i = 0; i < 61; ++i) {
    EXPECT_EQ(tb.GetFps(true), 0);
    clock.Advance(16);
  }
  clock.Set(0xFFFFFD00u + 1000);
  EXPECT_EQ(tb.GetFps(true), 61);
  EXPECT_EQ(tb.LastCountTime(), 0xFFFFFD00u + 1000);
  EXPECT_EQ(tb.GetFps(false), 61);
  clock.Advance(500);
  tb.GetFps(true);
  tb.GetFps(true);
  clock.Advance(501);
  EXPECT_EQ(tb.GetFps(false), 61);  // only counting calls close a window
  EXPECT_EQ(tb.LastCountTime(), 0xFFFFFD00u + 1500);
  EXPECT_EQ(tb.GetFps(true), 2);
}

TEST(Timing, StopwatchStoresNow) {
  cManualClock clock(1234);
  cTimeBase tb;
  EXPECT_EQ(tb.StartStopwatch(), 1234u);
  clock.Advance(7);
  EXPECT_EQ(tb.StopwatchStart(), 1234u);
  EXPECT_EQ(StartStopwatch(), 1241u);
  EXPECT_EQ(ProgramTimeBase().StopwatchStart(), 1241u);
}

}  // namespace
