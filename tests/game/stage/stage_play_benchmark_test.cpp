// Benchmark (prints figures, never fails on time): set-up of a 512 x 512 stage with a floor
// row of blocks and 500 computer characters, then 300 headless frames of the motion step.
#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>

#include "game/data/game_globals.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"

namespace {

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TEST(StagePlayBenchmark, SetUpAndFramesOfALargeStage) {
  cEdStage s = MakeTestStage(512, 512);
  for (int c = 0; c < 512; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 511, 1));
  for (int i = 0; i < 500; ++i) s.m_vChara.push_back(MakePlacedChara(i + 1, 500, 1));
  cStageHarness h;
  const double t0 = Seconds();
  h.Load(s);
  const double t1 = Seconds();
  const cVector<uint64_t> hashes = h.Run(cVector<cStageInput>(300), MotionStep);
  const double t2 = Seconds();
  std::printf("stage set-up 512 x 512, %zu cells, %zu characters: %.1f ms\n",
              BlockTable.size(), Charas.size(), (t1 - t0) * 1000);
  std::printf("300 motion frames at %d sub-steps: %.2f ms a frame\n", PlayStage.m_nSubSteps,
              (t2 - t1) * 1000 / 300);
  EXPECT_EQ(Charas.size(), 500u);
  EXPECT_EQ(hashes.size(), 300u);
}

}  // namespace
