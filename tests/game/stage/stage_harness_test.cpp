// The headless harness: the same scripted frames give the same state hashes, and the hash
// follows what changes.
#include "game/stage/stage_harness.h"

#include <gtest/gtest.h>

#include "game/data/game_globals.h"
#include "game/stage/play_objects.h"

namespace {

cEdStage HarnessStage() {
  cEdStage s = MakeTestStage(30, 15);
  s.m_vChara[0].m_sCellX = 4;
  s.m_vChara[0].m_sCellY = 2;
  for (int c = 0; c < 30; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 14, 1));
  s.m_vChara.push_back(MakePlacedChara(10, 3, 1));
  s.m_vItem.push_back(MakePlacedItem(6, 13));
  return s;
}

cVector<cStageInput> Script(int frames, int dir) {
  cVector<cStageInput> v(frames);
  for (int i = 0; i < frames; ++i) v[i].dir = (i / 10) % 2 ? dir : 0;
  return v;
}

TEST(StageHarnessTest, TwoRunsOfTheSameScriptGiveTheSameHashes) {
  cVector<uint64_t> first, second;
  {
    cStageHarness h;
    h.Load(HarnessStage());
    first = h.Run(Script(60, 2), MotionStep);
  }
  {
    cStageHarness h;
    h.Load(HarnessStage());
    second = h.Run(Script(60, 2), MotionStep);
  }
  ASSERT_EQ(first.size(), 60u);
  EXPECT_EQ(first, second);
  // Each frame moved something: no two consecutive hashes are equal while falling.
  EXPECT_NE(first[0], first[1]);
}

TEST(StageHarnessTest, ADifferentInputGivesADifferentState) {
  cVector<uint64_t> right, left;
  double xRight = 0, xLeft = 0;
  {
    cStageHarness h;
    h.Load(HarnessStage());
    right = h.Run(Script(30, 2), MotionStep);
    xRight = Players[0].m_dX;
  }
  {
    cStageHarness h;
    h.Load(HarnessStage());
    left = h.Run(Script(30, 1), MotionStep);
    xLeft = Players[0].m_dX;
  }
  EXPECT_LT(xLeft, xRight);
  EXPECT_EQ(right[5], left[5]);  // the first ten frames have no input
  EXPECT_NE(right[29], left[29]);
}

TEST(StageHarnessTest, AStateHashSeesABlockCellChange) {
  cStageHarness h;
  h.Load(HarnessStage());
  const uint64_t before = h.StateHash();
  BlockTable[h.m_Play.CellIndex(12, 12)].m_cLatch = 1;
  EXPECT_NE(h.StateHash(), before);
}

}  // namespace
