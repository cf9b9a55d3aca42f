// Block collision on small grids: probe lines and standing cells, walls, floors and
// ceilings with the compatibility switches on and off, deadly blocks, exempt factions, the
// fall counter, and cells from positions outside the grid.
#include "game/stage/collision.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/data/game_globals.h"
#include "game/engine/movement.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "script/run_flow.h"

namespace {

// A 10 x 10 stage; stage cell (c, r) is grid cell (c + 10, r + 10), at pixel (c + 10) x 32.
class CollisionTest : public ::testing::Test {
 protected:
  // The stage is loaded first because the hit level and gravity are then written into PlayStage
  // directly. DeriveHitLevel has to follow such a write, so a test that changes m_nHitLevel later
  // calls it again.
  void SetUp() override {
    h.Load(MakeTestStage(10, 10));
    PlayStage.m_nHitLevel = 1;
    PlayStage.m_dGravity = 1;
    PlayStage.DeriveHitLevel();
  }
  // The tests turn compatibility switches on in the global SystemData. Resetting it here keeps one
  // test's older rules out of the next test.
  void TearDown() override { SystemData = cEdSysData(); }
  // Left or top pixel of a stage cell. Px(4) is (4 + 10) x 32 = 448, so the cell covers pixels 448
  // to 479.
  static double Px(int stageCell) { return (stageCell + 10) * 32.0; }
  cBlockCell& Cell(int c, int r) { return BlockTable.At(h.m_Play.CellIndex(c + 10, r + 10)); }
  // Writes the graphic, type and free faction of a cell and leaves its action and item fields
  // alone, so a test may set those before or after calling Put. The default of -1 exempts no
  // faction.
  void Put(int c, int r, int type, int freeForce = -1) {
    Cell(c, r).m_Block.m_sGraphic = 1;
    Cell(c, r).m_Block.m_cBlockType = static_cast<int8_t>(type);
    Cell(c, r).m_Block.m_cFreeForce = static_cast<int8_t>(freeForce);
  }
  // A 32 x 32 character with its top-left corner at (x, y); computer-operated unless
  // `player`.
  static cCharaCom At(double x, double y, int player = 0, int scale = 1) {
    cCharaCom ch;
    ch.m_nBaseW = ch.m_nBaseH = 32;
    ch.m_nW = ch.m_nH = 32 * scale;
    ch.m_nScale = scale;
    ch.m_nAttr1 = player ? 0 : 1;
    ch.m_nAttr3 = 1;
    ch.m_dX = x;
    ch.m_dY = y;
    // The clamps come last because they work from the size and position set above. They also bring
    // the far edges up to date: at scale 1, m_dRight is m_dX + 31 and m_dBottom is m_dY + 31.
    ch.ClampX(2);
    ch.ClampY(2);
    return ch;
  }
  cStageHarness h;
};

// A column or row taken from a pixel is clamped into the grid, even for NaN and for values too
// large for an int. A cell index is not clamped: outside the grid it is -1, which reads as
// passable.
TEST_F(CollisionTest, CellsFromPositionsAreClampedAtBothEnds) {
  const int last = StageCamera().x.m_nTotalBlocks - 1;
  EXPECT_EQ(ColumnOfPixel(-50), 0);
  EXPECT_EQ(ColumnOfPixel(NAN), 0);
  EXPECT_EQ(ColumnOfPixel(1e12), last);
  EXPECT_EQ(RowOfPixel(-1e12), 0);
  EXPECT_EQ(CellIndexAt(-1, 0), -1) << "outside the grid there is no block";
  EXPECT_EQ(CellIndexAt(0, StageCamera().y.m_nTotalBlocks), -1);
  EXPECT_EQ(CellBlockType(-1, 0), kBlockPassable);
  EXPECT_EQ(CellBlockType(1 << 30, 0), kBlockPassable);
  Put(-10, 0, kBlockSolid);  // the first column of the coordinate space
  cCharaCom o = At(0, Px(0));
  // The position is written after At so that its clamps do not move the character back into the
  // coordinate space.
  o.m_dX = -40;  // far left of the space: reads the edge column
  EXPECT_EQ(CellBlockType(ProbeBlockLine(o, o.m_dX, o.m_dY, o.m_dX, o.m_dY + 31), 1),
            kBlockSolid);
}

// The probe points lie 31 pixels apart. From the top at pixel 320, scale 1 reads 320 and 351, both
// in grid row 10. Scale 2 adds 382, which lies in row 11 (352 to 383), where the block is.
TEST_F(CollisionTest, ProbeLinesTouchScalePlusOnePoints) {
  Put(3, 1, kBlockSolid);  // the row below the character's first 32 pixels
  for (int scale = 1; scale <= 2; ++scale) {
    cCharaCom o = At(Px(3), Px(0), 0, scale);
    const int cell = ProbeBlockLine(o, o.m_dX, o.m_dY, o.m_dX, o.m_dBottom);
    // Scale 1 probes y and y + 31; scale 2 also y + 62, in the block's row.
    EXPECT_EQ(CellBlockType(cell, 1), scale == 2 ? kBlockSolid : kBlockPassable) << scale;
  }
}

TEST_F(CollisionTest, HorizontalProbePrefersHigherTypeThenTheMiddle) {
  Put(2, 3, kBlockSolid);
  Put(3, 3, kBlockDeadly);
  // The character covers pixels 394 to 425, so its left probe point meets the solid block (384 to
  // 415) and its right one the deadly block (416 to 447). The answer must be the deadly cell
  // although the solid one comes first.
  cCharaCom o = At(Px(2) + 10, Px(2));
  const int cell = ProbeBlockLine(o, o.m_dX, Px(3), o.m_dRight, Px(3));
  EXPECT_EQ(cell, h.m_Play.CellIndex(13, 13)) << "deadly wins";
  EXPECT_EQ(ProbeBlockLine(o, 1, 2, 3, 4), -1) << "neither vertical nor horizontal";
}

// Result 2 means death and 0 means the move goes on. Landing moves the character by whole pixels
// and keeps the fraction: the block starts at pixel 480, and a bottom of 483.5 becomes 479.5.
// Deadly blocks kill the player but act as plain floor for a computer character.
TEST_F(CollisionTest, FloorLandsAFallingWalker) {
  struct Case {
    int type, player, compat676;
    double speedY;
    int result, landed;
    const char* name;
  } cases[] = {
      {kBlockSolid, 0, 0, 2, 0, 1, "falling onto a solid block"},
      {kBlockSolid, 0, 0, -2, 0, 0, "rising through the underside: no landing"},
      {kBlockSolid, 0, 1, -2, 0, 1, "older ride check: lands while rising"},
      {kBlockDeadly, 1, 0, 2, 2, 0, "the player dies on a deadly block"},
      {kBlockDeadly, 0, 0, 2, 0, 1, "a computer character lands on it"},
  };
  for (const Case& k : cases) {
    SystemData.m_bCompat676BlockRide = k.compat676;
    Put(4, 5, k.type);
    cCharaCom o = At(Px(4), Px(5) - 32 + 4.5, k.player);  // bottom 4.5 pixels into the block
    o.m_dSpeedY = k.speedY;
    EXPECT_EQ(ResolveBlocksY(o), k.result) << k.name;
    EXPECT_EQ(o.m_bSqueezeY2, k.landed) << k.name;
    if (k.landed) {
      EXPECT_DOUBLE_EQ(o.m_dBottom, Px(5) - 0.5) << k.name;
      EXPECT_EQ(o.m_dSpeedY, 0) << k.name;
      // A landing records the grid cell landed on, here stage cell (4, 5), which is grid cell (14,
      // 15).
      EXPECT_EQ(o.m_nPrevStandCell, h.m_Play.CellIndex(14, 15)) << k.name;
    }
  }
}

TEST_F(CollisionTest, CeilingBumpsAndDeadlyCeilings) {
  struct Case {
    int type, player, compat780, result, bumped;
    const char* name;
  } cases[] = {
      {kBlockSolid, 0, 0, 0, 1, "solid ceiling"},
      {kBlockDeadly, 1, 0, 2, 0, "deadly ceiling kills the player"},
      {kBlockDeadly, 0, 0, 0, 1, "a computer character bumps"},
  };
  for (const Case& k : cases) {
    Put(4, 3, k.type);
    // The block above covers pixels 416 to 447 and the top is at 441.8. The bump moves it down 7
    // whole pixels to 448.8, just below the block.
    cCharaCom o = At(Px(4), Px(4) - 6.2, k.player);  // top 6.2 pixels into the block above
    o.m_dSpeedY = -3;
    // An upward impact is given as well as the upward speed, to show that a bump cancels both.
    o.m_dImpactY = -1;
    EXPECT_EQ(ResolveBlocksY(o), k.result) << k.name;
    EXPECT_EQ(o.m_bHeadBump, k.bumped) << k.name;
    if (k.bumped) {
      EXPECT_NEAR(o.m_dY, Px(4) + 0.8, 1e-9) << "to the next block line, fraction kept";
      EXPECT_EQ(o.m_dSpeedY, 0) << k.name;
      EXPECT_EQ(o.m_dImpactY, 0) << k.name;
    }
  }
}

// The block covers pixels 480 to 511. Against the right wall the right edge goes from 484 to
// 479.9, or to 479 under the older rule. Against the left wall m_dX goes from 508 to 512 under
// both rules, so the switch matters on one side only.
TEST_F(CollisionTest, WallsPushOutWithAndWithoutTheCrushSwitch) {
  Put(5, 4, kBlockSolid);
  struct Case {
    int right, compat911;
    double x, wantX;
    const char* name;
  } cases[] = {
      // Right wall at pixel Px(5): m_dRight = Px(5) + 4, whole-numbered.
      {1, 0, Px(5) + 4 - 31, Px(5) - 0.1 - 31, "right wall: 0.1 pixel off the wall"},
      {1, 1, Px(5) + 4 - 31, Px(5) - 1 - 31, "right wall, older rule: 1 pixel off"},
      // Left wall: m_dX 4 pixels inside the block's right end.
      {0, 0, Px(6) - 4, Px(6), "left wall"},
      {0, 1, Px(6) - 4, Px(6), "left wall, older rule"},
  };
  for (const Case& k : cases) {
    SystemData.m_bCompat911Crush = k.compat911;
    cCharaCom o = At(k.x, Px(4));
    // The speed points into the wall in each case. The inertia is set so that the test can see the
    // wall stop it too.
    o.m_dSpeedX = k.right ? 1 : -1;
    o.m_dInertiaX = 2;
    EXPECT_EQ(ResolveBlocksX(o), 0) << k.name;
    EXPECT_NEAR(o.m_dX, k.wantX, 1e-9) << k.name;
    EXPECT_EQ(k.right ? o.m_bSqueezeX2 : o.m_bSqueezeX1, 1) << k.name;
    // The last side is 1 for a wall on the right and 0 for one on the left, the same values as
    // k.right.
    EXPECT_EQ(o.m_nLastSideBlock, k.right) << k.name;
    EXPECT_EQ(o.m_dInertiaX, 0) << k.name;
  }
}

TEST_F(CollisionTest, ExemptFactionAndFlyTypes) {
  Put(5, 4, kBlockSolid, 1);  // lets faction 1 through
  // The right edge is at pixel 483, already inside the block that starts at 480. Without the
  // exemption this overlap would push the character out.
  cCharaCom o = At(Px(5) - 28, Px(4));
  o.m_dSpeedX = 1;
  const double x0 = o.m_dX;
  EXPECT_EQ(ResolveBlocksX(o), 0);
  EXPECT_EQ(o.m_dX, x0) << "walks through";
  // Takes the exemption away again, so from here on the fly type alone decides: 0 passes through
  // the block, 2 dies on it with result 2 and without the block having to be deadly.
  Cell(5, 4).m_Block.m_cFreeForce = -1;
  o.m_bFlying = 1;
  o.m_cFlyType = 0;
  EXPECT_EQ(ResolveBlocksX(o), 0);
  EXPECT_EQ(o.m_dX, x0) << "flies through";
  o.m_cFlyType = 2;
  EXPECT_EQ(ResolveBlocksX(o), 2) << "dies on blocks";
}

// The counter runs in sub-steps, not frames. At hit level 2 a frame has two of them, so eight
// frames are 16 calls: both flags are still 0 after call 15 and turn 1 on call 16.
TEST_F(CollisionTest, FallingAndInTheAirAfterEightFramesWithoutGround) {
  PlayStage.m_nHitLevel = 2;
  PlayStage.DeriveHitLevel();
  cCharaCom o = At(Px(4), Px(2));
  o.m_dSpeedY = 1;
  for (int i = 1; i <= 16; ++i) {
    ResolveBlocksY(o);
    EXPECT_EQ(o.m_bFalling, i >= 16 ? 1 : 0) << i;
    EXPECT_EQ(o.m_bInAir, i >= 16 ? 1 : 0) << i;
  }
  EXPECT_EQ(o.m_nStandCell, -1);
}

TEST_F(CollisionTest, KeepInScreenXHoldsFlyersOnScreen) {
  // Starts 10 pixels left of the camera's edge. The flyer is put exactly on the edge and marked as
  // squeezed from the left, while the walker below keeps its place.
  cCharaCom o = At(h.m_Play.m_Cam.x.m_dPos - 10, Px(4));
  o.m_bFlying = 1;
  EXPECT_EQ(KeepInScreenX(o), 0);
  EXPECT_DOUBLE_EQ(o.m_dX, h.m_Play.m_Cam.x.m_dPos);
  EXPECT_EQ(o.m_bSqueezeX1, 1);
  cCharaCom w = At(h.m_Play.m_Cam.x.m_dPos - 10, Px(4));
  EXPECT_EQ(KeepInScreenX(w), 0);
  EXPECT_DOUBLE_EQ(w.m_dX, h.m_Play.m_Cam.x.m_dPos - 10) << "walkers only on auto scroll";
}

}  // namespace

namespace {

// A walker standing on a floor of solid blocks jumps at level 4 (64 pixels); each frame
// runs L sub-steps of gravity, the vertical move and the vertical block collision.
class JumpRunTest : public ::testing::TestWithParam<int> {};

// Runs a whole jump through the same steps for different numbers of sub-steps per frame. Height
// and length must agree with JumpSpeedForLevel, JumpSteps and JumpTime whatever the number of
// sub-steps, so a change to one of these functions has to be matched in the others.
TEST_P(JumpRunTest, ALevelFourJumpRisesSixtyFourPixelsAndLandsAgain) {
  const int l = GetParam();
  cStageHarness h;
  cEdStage stage = MakeTestStage(10, 10);
  for (int c = 0; c < 10; ++c) stage.m_vBlock.push_back(MakePlacedBlock(c, 8, kBlockSolid));
  // The hit level and gravity are set in the stage before it is loaded, so no DeriveHitLevel call
  // is needed before the gravity step is read.
  stage.m_nHitLevel = l;
  stage.m_dGravity = 1;
  h.Load(stage);
  const double g = PlayStage.m_dGravityStep;
  cCharaCom o;
  o.m_nBaseW = o.m_nBaseH = o.m_nW = o.m_nH = 32;
  o.m_nAttr1 = 1;
  o.m_dX = 14 * 32;
  o.m_dY = 17 * 32 + 0.5;  // bottom 575.5, half a pixel above the floor row 18
  o.ClampX(2);
  o.ClampY(2);
  const double floor = o.m_dBottom;
  o.m_dSpeedY = JumpSpeedForLevel(4, 0);
  const int riseSteps = JumpSteps(o.m_dSpeedY);
  double top = o.m_dBottom;
  int steps = 0, landedAt = 0, topAt = 0;
  // Forty frames are an upper limit for the jump. Once landedAt is set no more sub-steps run, and
  // if the character never lands, landedAt stays 0 and the checks on the landing time fail.
  const cVector<cStageInput> frames(40);
  h.Run(frames, [&](cStagePlay&, const cStageInput&) {
    for (int s = 0; s < PlayStage.m_nSubSteps && !landedAt; ++s) {
      ++steps;
      // The order matters. Gravity changes the speed before the move, so the first step already
      // rises by less than the jump speed. OnMovedY follows the direct write to m_dY and must come
      // before the block check and the reading of m_dBottom.
      o.ApplyGravity();
      o.m_dY += o.m_dSpeedY;
      o.OnMovedY();
      ResolveBlocksY(o);
      // The strict comparison keeps the first step that reaches the highest point, so the later
      // fall cannot change topAt.
      if (o.m_dBottom < top) top = o.m_dBottom, topAt = steps;
      if (o.m_bSqueezeY2) landedAt = steps;
    }
  });
  // The speed changes in steps, so the height may miss 64 pixels by as much as one gravity step.
  EXPECT_NEAR(floor - top, 64, g + 1e-9) << "height of level 4";
  // JumpSteps counts one frame, l sub-steps, more than the rise itself. With a speed of -2.5 and a
  // gravity step of 1, for example, the moves are -1.5, -0.5 and 0.5: two rising steps, which is
  // floor(2.5).
  EXPECT_EQ(topAt, riseSteps - l) << "the rise lasts floor(-v / G) steps";
  // The fall takes about as long as the rise, so the landing must come between 2 x topAt and 2 x
  // topAt + 2 steps.
  EXPECT_GT(landedAt, 2 * topAt - 1);
  EXPECT_LE(landedAt, 2 * topAt + 2);
  EXPECT_NEAR(o.m_dBottom, floor, 1.0) << "back on the floor";
  EXPECT_EQ(o.m_dSpeedY, 0);
  // Both divisions drop the remainder: sub-steps become whole frames, then whole groups of six
  // frames, and one is added. For example, 65 steps at l = 5 are 13 frames, two full groups, so
  // the time is 3.
  EXPECT_EQ(JumpTime(4, 0), riseSteps / l / 6 + 1);
}

INSTANTIATE_TEST_SUITE_P(SubSteps, JumpRunTest, ::testing::Values(1, 2, 5));

}  // namespace

namespace {

class BlockCharaTest : public CollisionTest {
 protected:
  // A 32 x 32 block character at (x, y) in Charas.
  cCharaCom& AddBlockChara(int id, double x, double y) {
    cCharaCom q = At(x, y);
    q.m_nId = id;
    q.m_Data.m_cActsAsBlock = 1;
    q.m_bActive = 1;
    // Charas holds its own copy. The reference returned is to that stored element, so a test that
    // changes the speed or the dead flag through it changes what the collision functions read.
    Charas.push_back(q);
    return Charas.back();
  }
};

// Filled by the trigger hook, whose lambda captures nothing and so needs a variable outside the
// test. It is cleared before each case.
std::vector<std::pair<int, int>> Fired;  // (kind, other's id)

// The second argument of PushOutOfBlockCharas chooses the direction: 0 pushes sideways, 1 up or
// down. Sideways, m_dX goes from 468 to 480, just past q's right edge, and q's speed of -2 is kept
// in m_dSqueezeX1. Upwards, the top goes from 428 to 416, so the bottom rests at 447, one pixel
// above q.
TEST_F(BlockCharaTest, PushOutSidewaysAndUpwards) {
  cCharaCom& q = AddBlockChara(7, Px(4), Px(4));
  q.m_dSpeedX = -2;
  cCharaCom o = At(Px(4) + 20, Px(4));  // overlaps q's right part
  PushOutOfBlockCharas(o, 0);
  EXPECT_DOUBLE_EQ(o.m_dX, Px(5));
  EXPECT_EQ(o.m_bSqueezeX1, 1);
  EXPECT_EQ(o.m_dSqueezeX1, -2);
  EXPECT_EQ(o.m_bLeftBlockChara, 1);
  cCharaCom top = At(Px(4), Px(4) - 20);  // stands 12 pixels into q's top
  PushOutOfBlockCharas(top, 1);
  EXPECT_DOUBLE_EQ(top.m_dY, Px(4) - 32);
  EXPECT_EQ(top.m_bSqueezeY2, 1);
  SystemData.m_bCompat911Crush = 1;
  cCharaCom old = At(Px(4) + 20, Px(4));
  PushOutOfBlockCharas(old, 0);
  EXPECT_EQ(old.m_dSqueezeX1, 0) << "older crush rule keeps no speed";
  q.m_bDead = 1;
  cCharaCom none = At(Px(4) + 20, Px(4));
  PushOutOfBlockCharas(none, 0);
  EXPECT_DOUBLE_EQ(none.m_dX, Px(4) + 20) << "a dying block character pushes nothing";
}

TEST_F(BlockCharaTest, RidersFollowTheirBlockCharacter) {
  // The block character stands 3 pixels right of and 2 below the place stored in the rider's
  // m_RideWork. That difference becomes the rider's speed (3, 2), and the 0.5 it had in y is
  // replaced, not added to.
  cCharaCom& q = AddBlockChara(7, Px(4) + 3, Px(4) + 2);
  SetCharaTriggerHook([](cChara&, int kind, cChara* other) {
    Fired.emplace_back(kind, other ? other->m_nId : -1);
  });
  struct Case {
    int player, compat844, qFalling;
    double wantSpeedY;
    std::vector<std::pair<int, int>> fired;
  } cases[] = {
      {1, 0, 0, 2, {{18, 3}, {19, 3}}},
      {0, 0, 0, 2, {{19, 3}}},
      {0, 1, 0, 0.5, {{19, 3}}},  // older rule: a walking block character's fall is not passed on
      {0, 1, 1, 2, {{19, 3}}},
  };
  for (const Case& k : cases) {
    SystemData.m_bCompat844BlockCharaFall = k.compat844;
    q.m_bFalling = k.qFalling;
    Fired.clear();
    cCharaCom o = At(Px(4), Px(3), k.player);
    o.m_nId = 3;
    o.m_nRideCharaId = 7;
    o.m_RideWork[0] = Px(4);
    o.m_RideWork[1] = Px(4);
    o.m_dSpeedY = 0.5;
    RideBlockChara(o, Charas);
    EXPECT_DOUBLE_EQ(o.m_dSpeedX, 3);
    EXPECT_DOUBLE_EQ(o.m_dSpeedY, k.wantSpeedY);
    EXPECT_EQ(Fired, k.fired);
  }
  // The hook is global and would otherwise stay set for the tests that run later.
  SetCharaTriggerHook(nullptr);
}

TEST_F(BlockCharaTest, UnderFeetOverlapAndCorners) {
  AddBlockChara(7, Px(4), Px(5));
  // The bottom is at pixel 477 and q begins at 480. That is close enough to count as standing on q
  // but is not yet an overlap. Moving down 10 pixels puts the bottom at 487, inside q.
  cCharaCom o = At(Px(4) + 8, Px(5) - 34);  // bottom 2 pixels above q
  o.m_nRideCharaId = 7;
  EXPECT_EQ(IsOnRiddenBlockChara(o), 1);
  ASSERT_NE(FindBlockCharaUnderFeet(o), nullptr);
  EXPECT_EQ(FindBlockCharaUnderFeet(o)->m_nId, 7);
  EXPECT_EQ(OverlapsOtherBlockChara(o, 0), 0);
  o.m_dY += 10;
  // m_dY was changed directly, so the clamp has to bring m_dBottom up to date before the overlap
  // is checked.
  o.ClampY(2);
  EXPECT_EQ(OverlapsOtherBlockChara(o, 0), 1);
  EXPECT_EQ(OverlapsOtherBlockChara(o, 7), 0) << "the excluded id";
  EXPECT_EQ(OverlapsMapBlock(o), 1) << "through the block characters";
  // Corners: o between two block characters, each covering one side.
  cCharaCom m = At(Px(1) + 16, Px(1));
  AddBlockChara(8, Px(1), Px(1));
  // The character covers columns 368 to 399. Block character 8 (352 to 383) reaches its left
  // corners only, so the answer is 0. With 9 (384 to 415) the right corners are covered too.
  EXPECT_EQ(CornersCoveredByBlockCharas(m, m.m_dX, m.m_dY, m.m_dRight, m.m_dBottom), 0);
  AddBlockChara(9, Px(2), Px(1));
  EXPECT_EQ(CornersCoveredByBlockCharas(m, m.m_dX, m.m_dY, m.m_dRight, m.m_dBottom), 1);
}

}  // namespace

namespace {

TEST_F(CollisionTest, BlockActionsUnderThePlayer) {
  PlayStage.m_nHitLevel = 10;
  PlayStage.DeriveHitLevel();
  struct Case {
    int action, x;
    double speedX0;
    int steps;
    double wantSpeedX;
    int jumpDisabled;
    const char* name;
  } cases[] = {
      {4, 10, 0, 1, -0.1, 0, "conveyor left: 0.1 per sub-step at 10 sub-steps"},
      {4, 10, 0, 10, -1.0, 0, "for the ten sub-steps of one frame"},
      {5, 10, 0, 3, 0.3, 0, "conveyor right"},
      {3, 50, 2, 2, 1.0, 0, "speed change to 50 percent, each sub-step"},
      {2, 0, 0, 1, 0, 1, "jumping forbidden"},
  };
  for (const Case& k : cases) {
    // The cell is used again by each case. Put does not touch the action fields, so they may be
    // written before it.
    Cell(4, 5).m_Block.m_cAction = static_cast<int8_t>(k.action);
    Cell(4, 5).m_Block.m_nActionX = k.x;
    Put(4, 5, kBlockSolid);
    cCharaCom p = At(Px(4), Px(5) - 32, 1);
    p.m_nStandCell = h.m_Play.CellIndex(14, 15);
    // Starts with the opposite of the expected value, so the test sees that the no-jump block sets
    // the flag and that the other actions clear it.
    p.m_bJumpHoldBlocked = k.action == 2 ? 0 : 1;
    for (int s = 0; s < k.steps; ++s) {
      if (k.action != 3) p.m_dSpeedX = s == 0 ? k.speedX0 : p.m_dSpeedX;
      else p.m_dSpeedX = k.speedX0;
      // The speed change applies its percentage on each call. The loop therefore restores the
      // starting speed of 2 every time, giving 1 again; otherwise two calls would leave 0.5.
      // Conveyor speed is left to add up from call to call.
      EXPECT_EQ(RunBlockAction(p), 0) << k.name;
    }
    EXPECT_NEAR(p.m_dSpeedX, k.wantSpeedX, 1e-12) << k.name;
    EXPECT_EQ(p.m_bJumpHoldBlocked, k.jumpDisabled) << k.name;
    // For conveyors and speed changes the timer counts down from the ten sub-steps of a frame:
    // after 3 calls it is 7, after 10 it is 0. The no-jump block leaves it at 0.
    EXPECT_EQ(p.m_nBlockActionTimer, k.action >= 3 ? 10 - k.steps : 0) << k.name;
  }
}

// For a jump block m_nActionX is the jump level. The jump clears the falling flag and sets the
// speed and length together, so that m_nJumpLength matches m_dSpeedY.
TEST_F(CollisionTest, JumpBlockPlaysItsSoundAndJumps) {
  Put(4, 5, kBlockSolid);
  Cell(4, 5).m_Block.m_cAction = 1;
  Cell(4, 5).m_Block.m_nActionX = 4;
  cCharaCom p = At(Px(4), Px(5) - 32, 1);
  p.m_nStandCell = h.m_Play.CellIndex(14, 15);
  p.m_bFalling = 1;
  EXPECT_EQ(RunBlockAction(p), 0);
  EXPECT_EQ(h.m_Services.m_vSounds, cVector<int>{10});
  EXPECT_DOUBLE_EQ(p.m_dSpeedY, JumpSpeedForLevel(4, 1));
  EXPECT_EQ(p.m_bJumping, 1);
  EXPECT_EQ(p.m_bFalling, 0);
  EXPECT_EQ(p.m_nJumpLength, JumpSteps(p.m_dSpeedY));
  // Still on the same block, but flying now, so the count of sounds must stay at one.
  p.m_bFlying = 1;
  EXPECT_EQ(RunBlockAction(p), 0);
  EXPECT_EQ(h.m_Services.m_vSounds.size(), 1u) << "a flying player takes no block action";
}

TEST_F(CollisionTest, StickToFloorPullsAWalkerOntoTheNextFloor) {
  Put(4, 5, kBlockSolid);
  struct Case {
    int compat;
    double speedX, speedY, want;
    const char* name;
  } cases[] = {
      {0, 48, 0, 7, "the floor ahead: pulled down"},
      {0, 0, 0, 0, "no floor under the next step"},
      {0, 48, 2, 2, "falling faster than one step"},
      {1, 0, 0.5, 1.5, "older rule: one more"},
  };
  for (const Case& k : cases) {
    SystemData.m_bCompat792Gravity = k.compat;
    // The box covers x from 408 to 439, left of the block that starts at 448. A speed of 48
    // carries it over the block, so the floor is found at the next position and not at the present
    // one. A fall of 7 then takes the bottom from 477 to 484, into the floor's row.
    cCharaCom o = At(Px(3) - 8, Px(5) - 34);  // bottom 2 pixels above the floor's row
    o.m_dSpeedX = k.speedX;
    o.m_dSpeedY = k.speedY;
    StickToFloor(o);
    EXPECT_DOUBLE_EQ(o.m_dSpeedY, k.want) << k.name;
  }
}

}  // namespace

namespace {

// Covers a character moved into a block by something else. Its own speed is 0 and gives no
// direction, so the side must come from the overlap. The resting places are those of
// ResolveBlocksX. On death (result 2) the position stays and the side remains -1.
TEST_F(CollisionTest, RecheckBlocksXPushesOutWhateverTheSpeed) {
  Put(5, 4, kBlockSolid);
  Put(2, 4, kBlockDeadly);
  struct Case {
    double x;
    int player, flyType, flying, result;
    double wantX;
    int side;
    const char* name;
  } cases[] = {
      {Px(5) - 28, 0, 0, 0, 0, Px(5) - 0.1 - 31, 1, "a block char pushed it into the right wall"},
      {Px(6) - 4, 0, 0, 0, 0, Px(6), 0, "into the left wall"},
      {Px(5) - 28, 0, 0, 1, 0, Px(5) - 28, -1, "flying through blocks: untouched"},
      {Px(5) - 28, 0, 2, 1, 2, Px(5) - 28, -1, "flying, dies on blocks"},
      {Px(3) - 4, 1, 0, 0, 2, Px(3) - 4, -1, "the player pushed into a deadly block"},
  };
  for (const Case& k : cases) {
    cCharaCom o = At(k.x, Px(4), k.player);
    o.m_bFlying = k.flying;
    o.m_cFlyType = static_cast<int8_t>(k.flyType);
    o.m_dSpeedX = 0;  // no move of its own this step
    EXPECT_EQ(RecheckBlocksX(o), k.result) << k.name;
    EXPECT_NEAR(o.m_dX, k.wantX, 1e-9) << k.name;
    EXPECT_EQ(o.m_nLastSideBlock, k.side) << k.name;
  }
}

TEST_F(CollisionTest, RecheckBlocksYLandsBumpsAndLeavesTheFallCounter) {
  // The box's top is 3 pixels into row 5 and its bottom 3 pixels into row 6, or its top
  // 2 pixels into row 3.
  const double low = Px(6) - 29, high = Px(4) - 2;
  struct Case {
    double y;
    int floorType, ceilingRow, player, compat676;
    double speedY;
    int result, landed, bumped;
    const char* name;
  } cases[] = {
      {low, kBlockSolid, 0, 0, 0, 0, 0, 1, 0, "pushed into a floor: lands"},
      {low, kBlockSolid, 5, 0, 0, -1, 0, 0, 0, "rising: nothing, not even the ceiling"},
      {low, kBlockSolid, 0, 0, 1, -1, 0, 1, 0, "rising, older ride check: lands"},
      {low, kBlockDeadly, 0, 1, 0, 0, 2, 0, 0, "the player on a deadly floor"},
      {low, kBlockDeadly, 0, 0, 0, 0, 0, 1, 0, "a computer character lands on it"},
      {high, 0, 3, 0, 0, 0, 0, 0, 1, "pushed into a ceiling"},
  };
  for (const Case& k : cases) {
    SystemData.m_bCompat676BlockRide = k.compat676;
    // The cases share one stage, so the rows used by an earlier case are emptied before this one
    // places its own blocks.
    for (int r : {3, 5, 6}) Put(4, r, 0);
    if (k.floorType) Put(4, 6, k.floorType);
    if (k.ceilingRow) Put(4, k.ceilingRow, kBlockSolid);
    cCharaCom o = At(Px(4), k.y, k.player);
    o.m_dSpeedY = k.speedY;
    // A count that is neither 0 nor the limit shows both outcomes: a landing resets it to 0, and
    // any other result must leave exactly 5.
    o.m_nAirSteps = 5;
    EXPECT_EQ(RecheckBlocksY(o), k.result) << k.name;
    EXPECT_EQ(o.m_bSqueezeY2, k.landed) << k.name;
    EXPECT_EQ(o.m_bHeadBump, k.bumped) << k.name;
    if (k.landed) EXPECT_DOUBLE_EQ(o.m_dBottom, Px(6) - 1) << k.name;
    if (k.bumped) EXPECT_DOUBLE_EQ(o.m_dY, Px(4)) << k.name;
    // Only a landing clears the counter; without ground it is not counted here.
    EXPECT_EQ(o.m_nAirSteps, k.landed ? 0 : 5) << k.name;
    // Death on a deadly floor does not count as a landing, yet the cell that killed the player is
    // still recorded.
    if (k.player && k.floorType == kBlockDeadly)
      EXPECT_EQ(o.m_nPrevStandCell, h.m_Play.CellIndex(14, 16)) << k.name;
  }
}

// Offsets are measured from the camera's top edge, on a screen 480 pixels high. At 460 a 32-pixel
// box would reach 491, so it is moved up to 447. A walker under automatic scroll is moved as well,
// but the bottom edge also returns 2, its death, while the top edge just holds it.
TEST_F(CollisionTest, KeepInScreenYHoldsFlyersAndDropsWalkersOnAutoScroll) {
  cScrollAxis& cam = h.m_Play.m_Cam.y;
  struct Case {
    int flying, autoScroll;
    double offset;  // from the camera's top edge
    int result;
    double want;
    int top, bottom;
    const char* name;
  } cases[] = {
      {1, 0, -10, 0, 0, 1, 0, "a flyer above the screen comes down to its top"},
      {1, 0, 460, 0, 480 - 32 - 1, 0, 1, "a flyer below comes up to its bottom"},
      {1, 0, 100, 0, 100, 0, 0, "inside: untouched"},
      {0, 0, 460, 0, 460, 0, 0, "a walker without automatic scroll: untouched"},
      {0, 1, 460, 2, 480 - 32 - 1, 0, 1, "a walker pushed by the bottom falls out"},
      {0, 1, -10, 0, 0, 1, 0, "a walker held at the top"},
  };
  for (const Case& k : cases) {
    cam.m_bAuto = k.autoScroll;
    cCharaCom o = At(Px(4), cam.m_dPos + k.offset);
    o.m_bFlying = k.flying;
    o.m_nPicH = o.m_nBasePicH = 32;
    o.m_nPicW = o.m_nBasePicW = 32;
    EXPECT_EQ(KeepInScreenY(o), k.result) << k.name;
    EXPECT_DOUBLE_EQ(o.m_dY - cam.m_dPos, k.want) << k.name;
    EXPECT_EQ(o.m_bSqueezeY1, k.top) << k.name;
    EXPECT_EQ(o.m_bSqueezeY2, k.bottom) << k.name;
  }
  cam.m_bAuto = 0;
}

// ---- items and defeats --------------------------------------------------------------------

struct cTakeLog {
  static int results;  // what the take returns
  static std::vector<int> taken;  // graphic numbers, in take order
  // Stands in for the real item taker. It is static so that it can be handed to SetItemTaker as a
  // plain function, which is also why its log is kept in static members.
  static int Take(cItem& item, cChara&) {
    taken.push_back(item.m_Record.m_sGraphic);
    return results;
  }
};
int cTakeLog::results = 0;
std::vector<int> cTakeLog::taken;

int Item10Triggers = 0;
// Counts triggers of kind 10 and ignores the rest, so other events during a test do not disturb
// the number.
void CountItemTriggers(cChara&, int kind, cChara*) {
  if (kind == 10) ++Item10Triggers;
}

class ItemTest : public CollisionTest {
 protected:
  void SetUp() override {
    // The base class loads the stage first. The log and counter are cleared and the hooks set
    // after that, so each test starts counting from zero.
    CollisionTest::SetUp();
    cTakeLog::results = 0;
    cTakeLog::taken.clear();
    Item10Triggers = 0;
    SetItemTaker(cTakeLog::Take);
    SetCharaTriggerHook(CountItemTriggers);
  }
  void TearDown() override {
    // The taker and the hook are global, so they are removed before the next test can reach them.
    SetItemTaker(nullptr);
    SetCharaTriggerHook(nullptr);
    CollisionTest::TearDown();
  }
  // The take type decides how often an item can be picked up: 0 once, 1 any number of times, 2 not
  // at all.
  static cEdItem Record(int graphic, int take) {
    cEdItem r;
    r.m_sGraphic = static_cast<int16_t>(graphic);
    r.m_cTakeType = static_cast<int8_t>(take);
    return r;
  }
  // An active item of graphic `graphic` at stage cell (c, r).
  static void AddItem(int id, int graphic, int take, int c, int r) {
    cItem it;
    it.Setup(id, Record(graphic, take), 0);
    it.m_dX = Px(c);
    it.m_dY = Px(r);
    // The far edges are written by hand to match a 32-pixel item, and must be set again if the
    // item is moved.
    it.m_dRight = it.m_dX + 31;
    it.m_dBottom = it.m_dY + 31;
    it.m_bActive = 1;
    Items.push_back(it);
  }
  // A box against items equal to the character's collision box.
  static cHitBox ItemBox(const cChara& c) {
    // The box is a copy of the edges at the time of the call, so a test that moves the character
    // has to change m_dRight along with m_dX and build a new box.
    cHitBox b;
    b.m_dLeft = c.m_dX;
    b.m_dTop = c.m_dY;
    b.m_dRight = c.m_dRight;
    b.m_dBottom = c.m_dBottom;
    return b;
  }
};

TEST_F(ItemTest, ItemBlockGivesOnceASecondUntilThePlayerStepsOff) {
  PlayStage.m_Palette.m_vItem.resize(2);
  PlayStage.m_Palette.m_vItem[1] = Record(7, 0);
  Put(4, 5, kBlockSolid);
  Put(5, 5, kBlockSolid);
  for (int c : {4, 5}) {
    // Item palette 2 with index 1 leads to the second entry of the stage's own palette, the record
    // with graphic 7.
    Cell(c, 5).m_Block.m_cItemPalette = 2;
    Cell(c, 5).m_Block.m_sItemIndex = 1;
  }
  const int a = h.m_Play.CellIndex(14, 15), b = h.m_Play.CellIndex(15, 15);
  cCharaCom p = At(Px(4), Px(5) - 32, 1);
  p.m_nStandCell = p.m_nPrevStandCell = a;
  // The first call gives the item and the next 59 wait, so call 61 gives again and leaves a wait
  // of 59. The wait belongs to one cell, kept in m_nItemCell, so a different item block does not
  // have to wait for it.
  for (int s = 0; s < 60; ++s) EXPECT_EQ(GiveBlockItem(p), 0);
  EXPECT_EQ(cTakeLog::taken.size(), 1u) << "once in the first second (60 sub-steps at L = 1)";
  EXPECT_EQ(GiveBlockItem(p), 0);
  EXPECT_EQ(cTakeLog::taken.size(), 2u) << "and again after it";
  const cCharaCom copy = p;
  EXPECT_EQ(copy.m_nItemCooldown, 59) << "a copy keeps the wait";
  EXPECT_EQ(copy.m_nItemCell, a);
  // Onto the next item block: it gives at once.
  p.m_nStandCell = p.m_nPrevStandCell = b;
  EXPECT_EQ(GiveBlockItem(p), 0);
  EXPECT_EQ(GiveBlockItem(p), 0);
  EXPECT_EQ(cTakeLog::taken.size(), 3u);
  // Falling ends the wait too.
  p.m_bFalling = 1;
  EXPECT_EQ(GiveBlockItem(p), 0);
  p.m_bFalling = 0;
  cTakeLog::results = 1;
  EXPECT_EQ(GiveBlockItem(p), 1) << "the take's result comes back";
  EXPECT_EQ(cTakeLog::taken.size(), 4u);
  // A flyer, a passable cell and an index outside the palette give nothing.
  cTakeLog::results = 0;
  p.m_nItemCooldown = 0;
  // The palette has two entries, so index 9 lies outside it. The wait is cleared first, so that it
  // cannot be the reason why nothing is given.
  Cell(5, 5).m_Block.m_sItemIndex = 9;
  EXPECT_EQ(GiveBlockItem(p), 0);
  EXPECT_EQ(cTakeLog::taken.size(), 4u);
}

TEST_F(ItemTest, JumpBlockWithAnItemGivesIt) {
  PlayStage.m_Palette.m_vItem.resize(2);
  PlayStage.m_Palette.m_vItem[1] = Record(7, 0);
  Put(4, 5, kBlockSolid);
  Cell(4, 5).m_Block.m_cAction = 1;
  Cell(4, 5).m_Block.m_nActionX = 2;
  Cell(4, 5).m_Block.m_cItemPalette = 2;
  Cell(4, 5).m_Block.m_sItemIndex = 1;
  // A value other than 0 shows that RunBlockAction passes the take's result on to its caller and
  // does not drop it.
  cTakeLog::results = 2;
  cCharaCom p = At(Px(4), Px(5) - 32, 1);
  p.m_nStandCell = p.m_nPrevStandCell = h.m_Play.CellIndex(14, 15);
  EXPECT_EQ(RunBlockAction(p), 2);
  EXPECT_EQ(cTakeLog::taken, std::vector<int>{7});
}

// Taking and triggering follow different rules. An item of type 1 is taken once per contact,
// remembered by its id in m_vTouchedItems, but its trigger fires on every pass while it is
// touched. The second pass thus adds a trigger and no take. Items that cannot be taken or are not
// active do neither.
TEST_F(ItemTest, PickUpByTakeType) {
  Items.clear();
  AddItem(100, 1, 0, 4, 4);  // once
  AddItem(101, 2, 1, 4, 4);  // any number of times
  AddItem(102, 3, 2, 4, 4);  // cannot be taken
  AddItem(103, 4, 0, 4, 4);
  Items.back().m_bActive = 0;  // not shown
  cCharaCom p = At(Px(4) + 8, Px(4), 1);
  EXPECT_EQ(PickUpItems(p, ItemBox(p)), 0);
  EXPECT_EQ(cTakeLog::taken, (std::vector<int>{1, 2}));
  EXPECT_EQ(Items.size(), 3u) << "the once item is gone";
  EXPECT_EQ(Item10Triggers, 2);
  EXPECT_EQ(PickUpItems(p, ItemBox(p)), 0);
  EXPECT_EQ(cTakeLog::taken.size(), 2u) << "still touched: not taken again";
  EXPECT_EQ(Item10Triggers, 3);
  const cCharaCom copy = p;
  EXPECT_EQ(copy.m_vTouchedItems, cVector<int32_t>{101}) << "a copy keeps what it touches";
  // Away, then back: taken again.
  p.m_dX += 100;
  p.m_dRight += 100;
  EXPECT_EQ(PickUpItems(p, ItemBox(p)), 0);
  EXPECT_TRUE(p.m_vTouchedItems.empty());
  p.m_dX -= 100;
  p.m_dRight -= 100;
  EXPECT_EQ(PickUpItems(p, ItemBox(p)), 0);
  EXPECT_EQ(cTakeLog::taken, (std::vector<int>{1, 2, 2}));
}

// A take result other than 0 is returned at once. The first item has already been used up and
// removed by then, while the second stays in the list untaken.
TEST_F(ItemTest, ATakeResultEndsThePass) {
  Items.clear();
  AddItem(100, 1, 0, 4, 4);
  AddItem(101, 2, 0, 4, 4);
  cTakeLog::results = 1;
  cCharaCom p = At(Px(4), Px(4), 1);
  EXPECT_EQ(PickUpItems(p, ItemBox(p)), 1);
  EXPECT_EQ(cTakeLog::taken, std::vector<int>{1});
  ASSERT_EQ(Items.size(), 1u);
  EXPECT_EQ(Items.front().m_nId, 101);
  // Without a taker nothing is taken, and an item without a picture is never given.
  SetItemTaker(nullptr);
  EXPECT_EQ(PickUpItems(p, ItemBox(p)), 0);
  cItem none;
  none.Setup(1, Record(0, 0), 0);
  none.m_bActive = 1;
  SetItemTaker(cTakeLog::Take);
  EXPECT_EQ(GiveItemToPlayer(none, p), 0);
  EXPECT_EQ(cTakeLog::taken.size(), 1u);
}

TEST_F(CollisionTest, DefeatCharacter) {
  // A stage with a computer character whose death flow runs the stage clear command.
  cEdStage s = MakeTestStage(10, 10);
  // This character replaces the empty stage's cast: its death flow holds a stage clear command, so
  // defeating it ends the stage in the middle of DefeatCharacter.
  cEdChara clearing = MakePlacedChara(6, 4, 1);
  cFlow death;
  death.m_cTiming = kTimingDeath;
  cFlowCmd clear;
  clear.m_cKind = kCmdStageClear;
  clear.m_vParam.assign(11, 0);
  death.m_vCmd.push_back(clear);
  clearing.m_vFlow.push_back(death);
  s.m_vChara.push_back(clearing);
  h.Load(s);
  ASSERT_EQ(Charas.size(), 1u);
  cCharaPlayer& player = Players[0];
  // The result tells the caller what to do next: 2 for the player, whose dead flag is not set
  // here, 0 for an ordinary death, and 1 when the death has ended the stage.
  EXPECT_EQ(DefeatCharacter(player), 2);
  EXPECT_EQ(player.m_bDead, 0);
  cCharaCom enemy = At(Px(4), Px(4));
  EXPECT_EQ(DefeatCharacter(enemy), 0);
  EXPECT_EQ(enemy.m_bDead, 1);
  EXPECT_EQ(h.m_Play.m_nEndRequest, 0);
  cCharaCom& other = Charas.front();
  EXPECT_EQ(DefeatCharacter(other), 1) << "a death that ends the stage";
  EXPECT_EQ(h.m_Play.m_nEndRequest, 1) << "its death flow's stage clear";
  EXPECT_EQ(other.m_bDead, 0) << "the stage ends before its death display";
  // Once dead, the death does not run again: with the clear pending it would end the stage.
  EXPECT_EQ(DefeatCharacter(enemy), 0);
}

}  // namespace

namespace {

int ClearingTake(cItem& item, cChara&) {
  // The graphic number is read before the list is cleared, because the item passed in may be an
  // element of that list and is gone afterwards.
  cTakeLog::taken.push_back(item.m_Record.m_sGraphic);
  Items.clear();  // an item whose commands remove every item
  return 0;
}

// The taker removes every item while PickUpItems is still going through them, so the pass must not
// go on to item 101 or return to item 100. Item 100 can be taken repeatedly, so the pass has no
// removal of its own to do. One take and one trigger are left.
TEST_F(ItemTest, ATakeThatEmptiesTheItemListEndsThePassSafely) {
  Items.clear();
  AddItem(100, 1, 1, 4, 4);
  AddItem(101, 2, 0, 4, 4);
  SetItemTaker(ClearingTake);
  cCharaCom p = At(Px(4), Px(4), 1);
  EXPECT_EQ(PickUpItems(p, ItemBox(p)), 0);
  EXPECT_EQ(cTakeLog::taken, std::vector<int>{1});
  EXPECT_TRUE(Items.empty());
  EXPECT_EQ(Item10Triggers, 1);
}

}  // namespace
