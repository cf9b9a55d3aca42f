// Stage grids: pitch and grid index, resizing with anchored edges, the player kept through a
// shrink.
#include "model/stage.h"

#include <gtest/gtest.h>

#include "foundation/msgbox_layer.h"

namespace {

// The shift is the power of two that gives the pitch, so pitch == 1 << shift in each row.
struct PitchCase {
  int width, pitch, shift;
};

// The widths sit on both sides of the powers of two: 32 stays at 32 while 33 needs 64. Width 0
// gives pitch 1 and shift 0.
TEST(StageGridTest, PitchIsTheSmallestPowerOfTwoAtLeastTheWidth) {
  const PitchCase cases[] = {{1, 1, 0},   {2, 2, 1},     {3, 4, 2},     {20, 32, 5},
                             {32, 32, 5}, {33, 64, 6},   {64, 64, 6},   {65, 128, 7},
                             {257, 512, 9}, {511, 512, 9}, {512, 512, 9}, {0, 1, 0}};
  for (const PitchCase& c : cases) {
    // The start value of -1 is not a possible result, so the check below fails if the function
    // leaves shift unset.
    int shift = -1;
    EXPECT_EQ(ComputePitch(c.width, &shift), c.pitch) << c.width;
    EXPECT_EQ(shift, c.shift) << c.width;
  }
}

TEST(StageGridTest, NewStageIs20By15WithPitch32) {
  cEdStage s;
  EXPECT_EQ(s.m_nWidth, 20);
  EXPECT_EQ(s.m_nHeight, 15);
  EXPECT_EQ(s.m_nPitch, 32);
  EXPECT_EQ(s.m_nPitchShift, 5);
  EXPECT_EQ(s.m_nDotWidth, 640);
  EXPECT_EQ(s.m_nDotHeight, 480);
  // 14 * 32 + 19 = 467, the last used cell. The grid has 480 cells because each row ends with 12
  // unused ones.
  EXPECT_EQ(s.CellIndex(19, 14), 467);
  EXPECT_EQ(s.m_vBlock.size(), 32u * 15u);
  EXPECT_EQ(s.m_vChara.size(), 32u * 15u);
  EXPECT_EQ(s.m_vItem.size(), 32u * 15u);
  EXPECT_EQ(s.m_vVarInfo.size(), 1000u);
  ASSERT_EQ(s.m_vBgLayer.size(), 1u);
  EXPECT_EQ(s.m_vBgLayer[0].m_nUseColor, 1);
}

TEST(StageGridTest, WidthOf33GivesPitch64AndSizedGrids) {
  cEdStage s;
  ASSERT_EQ(s.SetSize(33, 2, 0, 0), 1);
  EXPECT_EQ(s.m_nPitch, 64);
  EXPECT_EQ(s.m_nPitchShift, 6);
  EXPECT_EQ(s.m_vBlock.size(), 128u);
  // A cell is 32 dots wide whatever the pitch is: 33 columns give 1056 dots although a grid row
  // has 64 cells.
  EXPECT_EQ(s.m_nDotWidth, 33 * 32);
  EXPECT_EQ(s.m_nDotHeight, 64);
}

TEST(StageGridTest, SizesOutsideTheRangeAreRefusedAndChangeNothing) {
  cEdStage s;
  s.m_vBlock[s.CellIndex(3, 3)].m_sGraphic = 7;
  // Each pair has one side out of the range 1 to 512 and the other side valid, so width and height
  // are shown to be checked separately.
  const int sizes[][2] = {{0, 15}, {20, 0}, {-1, 15}, {513, 15}, {20, 513}};
  for (const auto& size : sizes) {
    EXPECT_EQ(s.SetSize(size[0], size[1], 0, 0), 0) << size[0] << "x" << size[1];
    EXPECT_EQ(s.m_nWidth, 20);
    EXPECT_EQ(s.m_nHeight, 15);
    EXPECT_EQ(s.m_vBlock.size(), 480u);
    // The block is looked up through CellIndex, so this also fails if the pitch was changed by the
    // refused call.
    EXPECT_EQ(s.m_vBlock[s.CellIndex(3, 3)].m_sGraphic, 7);
  }
}

// Marks every cell of all three grids with a number made of its position.
void MarkAll(cEdStage& s) {
  for (int y = 0; y < s.m_nHeight; ++y) {
    for (int x = 0; x < s.m_nWidth; ++x) {
      // The leading 1 keeps cell (0, 0) from getting 0, which means empty. Marks stay distinct
      // while the width is at most 100, and they fit 16 bits for the sizes used here: (19, 17)
      // gives 1720.
      const int16_t mark = static_cast<int16_t>(1 + x + 100 * y);
      s.m_vBlock[s.CellIndex(x, y)].m_sGraphic = mark;
      s.m_vChara[s.CellIndex(x, y)].m_sGraphic = mark;
      s.m_vItem[s.CellIndex(x, y)].m_sGraphic = mark;
    }
  }
}

// An anchor of 0 keeps the left or top edge in place and 1 keeps the right or bottom one. With
// anchor 1 the offset is the new size less the old, so growing from 20 to 33 columns moves records
// right by 13.
struct ResizeCase {
  const char* name;
  int w0, h0, w1, h1, ax, ay;
  int dx, dy;  // where old cell (x, y) lands: (x + dx, y + dy)
};

// The expected content of each new cell is worked out backwards from its old position. The pitch
// change case matters because the same cell gets a new index: (0, 1) goes from 32 to 64.
TEST(StageGridTest, ResizeKeepsRecordsAtTheirAnchoredEdge) {
  const ResizeCase cases[] = {
      {"grow right", 20, 15, 25, 15, 0, 0, 0, 0},
      {"grow left", 20, 15, 25, 15, 1, 0, 5, 0},
      {"shrink right", 40, 15, 20, 15, 0, 0, 0, 0},
      {"shrink left", 40, 15, 20, 15, 1, 0, -20, 0},
      {"grow up", 20, 15, 20, 18, 0, 1, 0, 3},
      {"shrink top", 20, 18, 20, 15, 0, 1, 0, -3},
      {"grow both towards top left", 20, 15, 33, 16, 1, 1, 13, 1},
      {"pitch change", 31, 15, 40, 15, 0, 0, 0, 0},
  };
  for (const ResizeCase& c : cases) {
    cEdStage s;
    ASSERT_EQ(s.SetSize(c.w0, c.h0, 0, 0), 1);
    MarkAll(s);
    ASSERT_EQ(s.SetSize(c.w1, c.h1, c.ax, c.ay), 1) << c.name;
    ASSERT_EQ(s.m_vBlock.size(), static_cast<size_t>(s.m_nPitch * c.h1)) << c.name;
    for (int y = 0; y < c.h1; ++y) {
      // The loop runs to the pitch and not the width, so the unused cells at the end of each row
      // must be empty too.
      for (int x = 0; x < s.m_nPitch; ++x) {
        const int ox = x - c.dx, oy = y - c.dy;
        // The test of x against the new width is needed when shrinking from 40 to 20: at x = 25
        // the old stage had a record, but in the new one that cell lies beyond the width and must
        // be 0.
        const bool fromOld = x < c.w1 && ox >= 0 && ox < c.w0 && oy >= 0 && oy < c.h0;
        const int expected = fromOld ? 1 + ox + 100 * oy : 0;
        const int i = s.CellIndex(x, y);
        ASSERT_EQ(s.m_vBlock[i].m_sGraphic, expected) << c.name << " (" << x << "," << y << ")";
        ASSERT_EQ(s.m_vChara[i].m_sGraphic, expected) << c.name << " (" << x << "," << y << ")";
        ASSERT_EQ(s.m_vItem[i].m_sGraphic, expected) << c.name << " (" << x << "," << y << ")";
      }
    }
  }
}

// A shrink to 20 columns drops columns 20 to 39 with the left edge kept, or 0 to 19 with the right
// edge kept. A player in the dropped part must turn up at (0, 0).
TEST(StageGridTest, PlayerCutOffByAShrinkIsCopiedIntoTheFirstKeptCell) {
  struct Case {
    const char* name;
    int ax, ay, px, py;  // anchors, the player's old cell
    int kx, ky;          // new cell that holds the player afterwards
  } cases[] = {
      {"cut at the right", 0, 0, 30, 4, 0, 0},
      {"cut at the left", 1, 0, 5, 4, 0, 0},
      {"kept inside", 0, 0, 7, 4, 7, 4},
  };
  for (const Case& c : cases) {
    cEdStage s;
    ASSERT_EQ(s.SetSize(40, 15, 0, 0), 1);
    cEdChara& p = s.m_vChara[s.CellIndex(c.px, c.py)];
    p.m_sGraphic = 3;
    p.m_cOperator = 0;
    p.m_strName = "hero";
    ASSERT_EQ(s.SetSize(20, 15, c.ax, c.ay), 1);
    // The cell is looked up again here because the resize rebuilds the grids, and the reference p
    // from before it must not be used any more.
    const cEdChara& kept = s.m_vChara[s.CellIndex(c.kx, c.ky)];
    EXPECT_EQ(kept.m_strName, "hero") << c.name;
    EXPECT_EQ(kept.m_cOperator, 0) << c.name;
    int players = 0;
    for (const cEdChara& ch : s.m_vChara) players += ch.m_sGraphic != 0 && ch.m_cOperator == 0;
    // Exactly one player must be left, so the rescue may neither lose the player nor add a second
    // copy when the old cell was kept.
    EXPECT_EQ(players, 1) << c.name;
  }
}

// The upper limits end at the last cell, 39 and 19. The lower ones end where 20 columns and 15
// rows are still left, at 40 - 20 = 20 and 20 - 15 = 5.
TEST(StageGridTest, ShrinkClampsTheScrollLimits) {
  cEdStage s;
  ASSERT_EQ(s.SetSize(100, 50, 0, 0), 1);
  s.m_nScrollMinX = 70;
  s.m_nScrollMaxX = 99;
  s.m_nScrollMinY = 30;
  s.m_nScrollMaxY = 49;
  ASSERT_EQ(s.SetSize(40, 20, 0, 0), 1);
  EXPECT_EQ(s.m_nScrollMinX, 20);
  EXPECT_EQ(s.m_nScrollMaxX, 39);
  EXPECT_EQ(s.m_nScrollMinY, 5);
  EXPECT_EQ(s.m_nScrollMaxY, 19);
}

// Levels 1 to 10 and 20 give that many sub-steps and a limit of 6 per level, while 11 to 19 give
// the level less 10 with the limit held at 60. Levels below 1 act as 1. The huge level must stop
// at 100 sub-steps; eight times its own value would not fit an int.
TEST(StageGridTest, HitLevelGivesTheSubStepsAndSpeedLimit) {
  struct Case {
    int level, subSteps;
    double speedLimit;
  } cases[] = {{1, 1, 6.0},   {10, 10, 60.0}, {11, 1, 60.0},     {19, 9, 60.0},
               {20, 20, 120.0}, {0, 1, 6.0},  {-5, 1, 6.0},     {268435466, 100, 600.0}};
  for (const Case& c : cases) {
    cEdStage s;
    s.m_nHitLevel = c.level;
    s.m_dGravity = 0.4;
    s.DeriveHitLevel();
    EXPECT_EQ(s.m_nSubSteps, c.subSteps) << c.level;
    EXPECT_EQ(s.m_nSubSteps8, 8 * c.subSteps) << c.level;
    EXPECT_DOUBLE_EQ(s.m_dSubSteps2, c.subSteps * c.subSteps) << c.level;
    EXPECT_DOUBLE_EQ(s.m_dSpeedLimit, c.speedLimit) << c.level;
    EXPECT_DOUBLE_EQ(s.m_dSpeedStep, c.speedLimit / c.subSteps) << c.level;
    // Gravity is divided by the square of the sub-steps, while the speed limit is divided by them
    // once. At level 10 the values are 0.4 / 100 = 0.004 and 60 / 10 = 6.
    EXPECT_DOUBLE_EQ(s.m_dGravityStep, 0.4 / (c.subSteps * c.subSteps)) << c.level;
  }
}

}  // namespace
