// The fatal stop's flag, the out-of-memory box and RandomRange's generator.
#include "foundation/fatal.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <thread>

#include "foundation/msgbox_layer.h"
#include "support/report_log_fixture.h"

namespace {

using FatalTest = ReportLogTest;

TEST_F(FatalTest, BothStopsSetTheFlagWithoutAWindow) {
  FatalStop();
  EXPECT_EQ(1, g_bFatal);
  g_bFatal = 0;
  FatalStopDestroy();
  EXPECT_EQ(1, g_bFatal);
}

TEST_F(FatalTest, OutOfMemoryShowsTheBoxThenStops) {
  TakeRecordedMessageBoxes();
  FatalOutOfMemory();
  EXPECT_EQ(1, g_bFatal);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("メモリが不足しています！", boxes[0].text);
  EXPECT_EQ("エラー", boxes[0].caption);
  EXPECT_EQ(static_cast<unsigned>(kMbOk), boxes[0].type);
}

// The generator of the C run time both programs were built with; replays depend on it.
int ReferenceDraw(uint32_t* state) {
  *state = *state * 214013u + 2531011u;
  return (*state >> 16) & 0x7FFF;
}

TEST(RandomTest, UnseededFirstDrawIs41AndSequenceFollowsTheRecurrence) {
  std::thread([] {
    EXPECT_EQ(41, RandomNext());  // a thread that never seeded starts from state 1
    uint32_t state = 2745024u;    // 1 * 214013 + 2531011
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(ReferenceDraw(&state), RandomNext()) << i;
  }).join();
}

TEST(RandomTest, SeedingIsPerThread) {
  RandomSeed(12345);
  int first = RandomNext();
  int otherThreadFirst = -1;
  std::thread([&] {
    RandomSeed(999);  // must not disturb the test thread's state
    otherThreadFirst = RandomNext();
  }).join();
  uint32_t state = 999;
  EXPECT_EQ(ReferenceDraw(&state), otherThreadFirst);
  state = 12345;
  EXPECT_EQ(ReferenceDraw(&state), first);
  EXPECT_EQ(ReferenceDraw(&state), RandomNext());
}

TEST(RandomTest, BoundsInEitherOrderDrawFromTheSameSet) {
  std::set<int> forward, backward;
  RandomSeed(7);
  for (int i = 0; i < 400; ++i) forward.insert(RandomRange(2, 5));
  RandomSeed(7);
  for (int i = 0; i < 400; ++i) backward.insert(RandomRange(5, 2));
  EXPECT_EQ((std::set<int>{2, 3, 4, 5}), forward);
  EXPECT_EQ(forward, backward);
}

TEST(RandomTest, RangeIsLowPlusDrawModuloSpan) {
  struct Case {
    int a, b;
  };
  const Case cases[] = {{0, 9}, {-50, 50}, {3, 3}, {-7, -2}, {0, 100000}, {100, -3}};
  for (const Case& c : cases) {
    RandomSeed(4242);
    uint32_t state = 4242;
    int lo = c.a < c.b ? c.a : c.b;
    int hi = c.a < c.b ? c.b : c.a;
    for (int i = 0; i < 50; ++i) {
      int expected = lo + ReferenceDraw(&state) % (hi - lo + 1);
      ASSERT_EQ(expected, RandomRange(c.a, c.b)) << c.a << "," << c.b << " draw " << i;
    }
  }
}

TEST(RandomTest, WholeIntRangeDoesNotDivideByZero) {
  // A span of 2^32 wraps to 0 in 32-bit arithmetic; the draw is then simply low + r.
  RandomSeed(1);
  EXPECT_EQ(INT_MIN + 41, RandomRange(INT_MIN, INT_MAX));
  RandomSeed(1);
  EXPECT_EQ(-1 + 41, RandomRange(INT_MAX, -1));
}

}  // namespace
