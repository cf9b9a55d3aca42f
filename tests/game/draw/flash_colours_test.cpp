// The bounce of the flashing colours' pulses between their limits.
#include "game/draw/flash_colours.h"

#include <gtest/gtest.h>

namespace {

TEST(StepBounce, MovesBetweenItsLimitsAndTurns) {
  struct Case {
    int value, direction, step, min, max;
    int newValue, newDirection, result;
  };
  const Case cases[] = {
      {0, 0, 10, 0, 255, 10, 0, 0},       // rising
      {240, 0, 10, 0, 255, 250, 0, 0},    // 250 is still below the maximum
      {250, 0, 10, 0, 255, 250, 1, 0},    // 260 reaches it: keep and turn
      {245, 0, 10, 0, 255, 245, 1, 0},    // exactly 255 turns too
      {50, 1, 10, 0, 255, 40, 1, 0},      // falling
      {10, 1, 10, 0, 255, 10, 0, 1},      // 0 is not above the minimum: turn, result 1
      {5, 1, 10, 0, 255, 5, 0, 1},
      {100, 0, 0, 0, 255, 100, 0, 0},     // step 0 rising never turns
      {100, 1, 0, 0, 255, 100, 1, 0},     // nor falling
  };
  for (const Case& c : cases) {
    int v = c.value, d = c.direction;
    EXPECT_EQ(StepBounce(&v, &d, c.step, c.min, c.max), c.result) << c.value << "," << c.direction;
    EXPECT_EQ(v, c.newValue) << c.value << "," << c.direction;
    EXPECT_EQ(d, c.newDirection) << c.value << "," << c.direction;
  }
}

TEST(StepBounce, OvershootingStepTurnsBelowTheMaximum) {
  int v = 0, d = 0, highest = 0, turnsAtBottom = 0;
  for (int i = 0; i < 40; ++i) {
    turnsAtBottom += StepBounce(&v, &d, 100, 0, 255);
    if (v > highest) highest = v;
  }
  EXPECT_EQ(highest, 200);
  EXPECT_GT(turnsAtBottom, 0);
}

}  // namespace
