// The run-time object base: clamp codes, scale, friction, knock-back, screen rectangles,
// movement modes and spawn offsets, against the camera of a set-up 20 x 15 stage.
#include "game/stage/object.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/data/game_globals.h"
#include "game/graphics/dd_types.h"
#include "game/stage/stage_harness.h"

namespace {

// Checks how a run-time object turns its position into edges, cells, zone codes and screen
// coordinates, and how it works out speeds for friction, knock-back and aiming. The tests write
// the object's fields directly, call one method and compare what it wrote or returned. Several
// methods also read the stage camera, so its scroll range, position, auto speed and limit flag are
// set first. Tables reuse the fixture's one object, so a row must set the fields it depends on.
// Picture choice and spawn offsets need no stage and run without the fixture.
class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Load(MakeTestStage(20, 15));
    // Stage area 320..960 in x and 320..800 in y; the coordinate space 1280 by 1120.
    o.Setup(1, 1, 0, 2, 0, nullptr, 0, 8, 8, 16, 16, 32, 32, 0, 0, 0);
  }
  cStageHarness h;
  cObject o;
};

TEST_F(ObjectTest, ClampXCodesTellWhereTheObjectIs) {
  cScrollAxis& x = h.m_Play.m_Cam.x;
  x.m_nMin = 400;  // a scroll range narrower than the stage area
  x.m_nMax = 900;
  // In mode 2 only the space's ends move the object: 1280 less the width of 16 holds it at 1264.
  // Positions between are just classed, as 2 in the margin, 1 in the stage but outside the scroll
  // range, and 0 in view. Modes 1 and 0 hold it in narrower ranges.
  struct Case {
    double x;
    int mode;
    double wantX;
    int code;
    const char* name;
  } cases[] = {
      {-5, 2, 0, 3, "left of the space: held at 0"},
      {1270, 2, 1264, 3, "past the space's end: held inside"},
      {100, 2, 100, 2, "in the margin"},
      {350, 2, 350, 1, "in the stage, left of the scroll range"},
      {500, 2, 500, 0, "in view"},
      {350, 1, 350, 1, "mode 1: outside the scroll range, not moved"},
      {100, 1, 320, 0, "mode 1: held in the stage area"},
      {350, 0, 400, 0, "mode 0: held in the scroll range"},
      {-5, 7, -5, 0, "other modes clamp nothing"},
  };
  for (const Case& c : cases) {
    o.m_dX = c.x;
    EXPECT_EQ(o.ClampX(c.mode), c.code) << c.name;
    EXPECT_DOUBLE_EQ(o.m_dX, c.wantX) << c.name;
    // The right edge is inclusive and the column is x divided by 32, rounded down. Both are
    // refreshed even when nothing is clamped: x -5 gives right 10 and column -1.
    EXPECT_DOUBLE_EQ(o.m_dRight, c.wantX + 15) << c.name;
    EXPECT_EQ(o.m_nColL, static_cast<int>(c.wantX) >> 5) << c.name;
  }
}

TEST_F(ObjectTest, ClampYSeparatesAboveFromBelowAndSparesTallObjects) {
  // Unlike x, the two ends have separate codes, 3 above and 6 below. The lowest position is 1120 -
  // 16 = 1104, with the bottom edge on pixel 1119. A height of 330 exceeds the 320 pixel margin,
  // and such an object keeps its place and gets code 0 even at 1000, beyond the stage's bottom at
  // 800.
  struct Case {
    int h;
    double y;
    double wantY;
    int code;
    const char* name;
  } cases[] = {
      {16, -4, 0, 3, "normal object above the space: moved to 0"},
      {330, -4, -4, 0, "object taller than the margin above the space: left alone"},
      {16, 810, 810, 5, "fell past the stage area's bottom"},
      {16, 1110, 1104, 6, "reached the end of the space"},
      {330, 1000, 1000, 0, "tall object past the end: left alone"},
      {16, 300, 300, 2, "margin above"},
  };
  for (const Case& c : cases) {
    o.m_nH = c.h;
    o.m_dY = c.y;
    EXPECT_EQ(o.ClampY(2), c.code) << c.name;
    EXPECT_DOUBLE_EQ(o.m_dY, c.wantY) << c.name;
    EXPECT_DOUBLE_EQ(o.m_dBottom, c.wantY + c.h - 1) << c.name;
  }
}

TEST_F(ObjectTest, DoubleScaleDoublesTheBoxesAndKeepsTheCentre) {
  o.m_dX = 500;
  o.SetScale(1, 1, 1);
  EXPECT_EQ(o.m_nW, 16);
  EXPECT_DOUBLE_EQ(o.m_dX, 500);
  // The centre stays at 508: 500 + 8 before, 492 + 16 after. The inclusive right edge becomes 492
  // + 31 = 523.
  o.SetScale(2, 1, 1);
  EXPECT_EQ(o.m_nW, 32);
  EXPECT_EQ(o.m_nH, 32);
  EXPECT_EQ(o.m_nPicW, 64);
  EXPECT_EQ(o.m_nPicOffX, 16);
  EXPECT_DOUBLE_EQ(o.m_dX, 492);  // half the unscaled width to the left
  EXPECT_DOUBLE_EQ(o.m_dRight, 523);
}

TEST_F(ObjectTest, FrictionNeverChangesTheSign) {
  o.m_dFriction = 0.5;
  struct Case {
    double speed;
    int on;
    double want;
  } cases[] = {{0.3, 1, 0}, {-0.3, 1, 0}, {2, 1, 1.5}, {-2, 1, -1.5}, {0, 1, 0}, {2, 0, 2}};
  for (const Case& c : cases) {
    double s = c.speed;
    o.ApplyFriction(s, c.on);
    EXPECT_DOUBLE_EQ(s, c.want) << c.speed << " on " << c.on;
  }
}

// skip
TEST_F(ObjectTest, KnockBackOfPowerZeroWritesNothingAndNoDirectionWritesZero) {
  double x = 7, y = 7, extra = 3;
  o.ImpactToSpeed(x, y, 0, 1, 0, &extra);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(extra, 3);
  o.ImpactToSpeed(x, y, 10, 0, 0, &extra);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(extra, 0);  // the extra value is not kept under the current rule
  // Power split by the direction, each share p giving (sqrt(1 + 128 T p) - 1) / 2T.
  const double t = PlayStage.m_dSubSteps;
  // Power 8 over two axes gives p = 4 on each. The expected speed v is the positive root of T * v
  // * v + v = 32 * p, here 128. The directions 1 and -1 give equal sizes with opposite signs, and
  // the extra output may be null.
  o.ImpactToSpeed(x, y, 8, 1, -1, nullptr);
  EXPECT_NEAR(x, (std::sqrt(1 + 128 * t * 4.0) - 1) / (2 * t), 1e-9);
  EXPECT_NEAR(y, -x, 1e-9);
}

TEST_F(ObjectTest, FlyingObjectUnderVerticalAutoScrollIsDrawnOnePixelLower) {
  o.m_dX = 500.7;
  o.m_dY = 500.7;
  h.m_Play.m_Cam.x.m_dPos = 320;
  h.m_Play.m_Cam.y.m_dPos = 320.5;
  h.m_Play.m_Cam.y.m_bAtLimit = 0;
  o.UpdateScreenPos();  // walking
  EXPECT_EQ(o.m_nScrLeft, static_cast<int>((500.7 - 8) - 320));
  EXPECT_EQ(o.m_nScrTop, static_cast<int>((500.7 - 8) - 320));
  EXPECT_EQ(o.m_nScrRight, o.m_nScrLeft + 31);
  o.SetMoveMode(2);
  o.UpdateScreenPos();
  // The picture starts 8 pixels above the object, so its top is 500 - 320 - 8 = 172.
  const int plain = 500 - 320 - 8;
  EXPECT_EQ(o.m_nScrTop, plain);
  // Position and camera stay the same, so the auto speed alone makes the difference: 500.7 - 320.5
  // is 180.2, cut to 180, less 8 and plus 1 gives 173.
  h.m_Play.m_Cam.y.m_dAutoSpeed = 0.5;
  o.UpdateScreenPos();
  EXPECT_EQ(o.m_nScrTop, static_cast<int>(500.7 - 320.5) - 8 + 1);
  EXPECT_EQ(o.m_nScrTop, plain + 1);
}

TEST_F(ObjectTest, MoveModesGiveFlyingAndFlyType) {
  struct Case {
    int type, flying, flyType;
  } cases[] = {{0, 0, 1}, {1, 1, 0}, {2, 1, 1}, {3, 1, 2}};
  for (const Case& c : cases) {
    o.SetMoveMode(c.type);
    EXPECT_EQ(o.m_bFlying, c.flying) << c.type;
    EXPECT_EQ(o.m_cFlyType, c.flyType) << c.type;
  }
  // Relies on the table ending with mode 3, whose flying 1 and fly type 2 must survive the unknown
  // mode.
  o.SetMoveMode(9);  // unknown: unchanged
  EXPECT_EQ(o.m_bFlying, 1);
  EXPECT_EQ(o.m_cFlyType, 2);
}

TEST_F(ObjectTest, MoveBySpeedHoldsTheSpeedLimit) {
  const double limit = PlayStage.m_dSpeedStep;
  o.m_dX = 500;
  // Three times the limit is cut to the limit before the move, and the cut value is stored back,
  // so x advances by one limit and the excess is gone.
  o.m_dSpeedX = limit * 3;
  EXPECT_EQ(o.MoveBySpeedX(2), 0);
  EXPECT_DOUBLE_EQ(o.m_dSpeedX, limit);
  EXPECT_DOUBLE_EQ(o.m_dX, 500 + limit);
}

TEST_F(ObjectTest, VanishLineAndScreenTests) {
  h.m_Play.m_Cam.x.m_dPos = 320;
  h.m_Play.m_Cam.y.m_dPos = 320;
  // The edges are written by hand along with the position, because no clamp or move runs here to
  // refresh them.
  o.m_dX = 500, o.m_dRight = 515, o.m_dY = 500, o.m_dBottom = 515;
  EXPECT_EQ(o.IsOnScreen(), 1);
  cEdVanishArea v;
  v.m_nOn[1] = 1;
  // Distances count cells of 32 pixels: camera 320 + screen width 640 + 2 * 32 = 1024.
  v.m_nDistance[1] = 2;  // 64 pixels right of the screen: x >= 1024
  EXPECT_EQ(o.IsPastVanishLine(v), 0);
  o.m_dX = 1024, o.m_dRight = 1039;
  EXPECT_EQ(o.IsOnScreen(), 0);
  // The object is outside in x but inside in y, so with these arguments x does not count.
  EXPECT_EQ(o.IsOnScreenAxes(1, 0), 1);
  EXPECT_EQ(o.IsPastVanishLine(v), 1);
  // The stored flag wins over the position: an object marked as on screen is not past the line,
  // although x is still 1024.
  o.m_bOnScreen = 1;
  EXPECT_EQ(o.IsPastVanishLine(v), 0);
}

TEST(ShotSurfaceTest, Direct3DTakesThePartnerEntryByWhichHoldsAPicture) {
  EXPECT_EQ(cObject::SelectShotSurface(20, 0), 20);  // no Direct3D: always the index
  // Only the pointers are looked at: a stand-in context and a texture mark for entry 38.
  DTCON* saved = lpDTCon;
  DTDATA texture{};
  texture.lpTexture = reinterpret_cast<IDirect3DTexture9*>(&texture);
  lpDTCon = reinterpret_cast<DTCON*>(&texture);
  SurfaceTable[38].lpDT = &texture;
  // Mode 0 leaves an empty entry for its partner, and mode 1 takes the partner but falls back to
  // the index when the partner is empty. Results are collected first and checked after the globals
  // are restored, so the fake pointers do not outlast these calls.
  const int mode0 = cObject::SelectShotSurface(20, 0);  // 20 holds nothing
  const int mode1 = cObject::SelectShotSurface(20, 1);  // 38 holds a picture
  const int mode1Empty = cObject::SelectShotSurface(21, 1);
  const int outside = cObject::SelectShotSurface(60, 0);
  SurfaceTable[38].lpDT = nullptr;
  lpDTCon = saved;
  EXPECT_EQ(mode0, 38);
  EXPECT_EQ(mode1, 38);
  EXPECT_EQ(mode1Empty, 21);
  EXPECT_EQ(outside, 60);
}

TEST(SpawnOffsetTest, CopiesAreShiftedByBasePlusStepAndMirroredFacingRight) {
  cEdChara r = MakePlacedChara(0, 0, 1);
  r.m_sOffsetX = 4, r.m_sOffsetXClone = 10, r.m_sOffsetY = -2, r.m_sOffsetYClone = 3;
  r.m_cMirrorX = 1;
  // Copy 2 is shifted by 4 + 2 * 10 = 24, and the mirror flips the whole sum. In y it is -2 + 2 *
  // 3 = 4.
  EXPECT_EQ(GetSpawnOffsetX(r, 2, 0), 24);
  EXPECT_EQ(GetSpawnOffsetX(r, 2, 1), -24);
  EXPECT_EQ(GetSpawnOffsetY(r, 2, 1), 4);  // no y mirror
}

}  // namespace

namespace {

TEST_F(ObjectTest, AimVelocityTable) {
  cScrollAxis& x = h.m_Play.m_Cam.x;
  cObject carried, still;
  carried.m_bScrollCarried = 1;
  // The target (30, 40) is 50 away, so speed 5 splits into (3, 4); a scroll of 1 taken out leaves
  // 2 in x. To meet a carried target straight below, x must match the scroll's 1 and y gets the
  // rest, sqrt(25 - 1) = 4.899. The direction is 2 for right, 1 for left and 0 for no x speed.
  struct Case {
    double tx, ty, speed, autoX;
    int keepScroll;
    const cObject* other;
    double vx, vy;
    int dir, arrived;
    const char* name;
  } cases[] = {
      {0, 0, 3, 0, 0, nullptr, 0, 0, 0, 1, "on the point: no speed, arrived"},
      {30, 40, 5, 0, 0, nullptr, 3, 4, 2, 0, "towards the point"},
      {10, 10, -2, 0, 0, nullptr, -1.4142135623730951, -1.4142135623730951, 1, 0,
       "a negative speed flees diagonally"},
      {30, 40, 5, 1, 1, &still, 2, 4, 2, 0, "synchronised mover: the scroll taken out"},
      {30, 40, 5, 1, 0, &still, 2, 4, 2, 0, "a target the scroll leaves behind"},
      {0, 40, 5, 1, 0, &carried, 1, 4.898979485566356, 2, 0,
       "a carried target is intercepted at the same speed"},
      {0, 40, 5, 1, 1, &carried, 0, 5, 0, 0, "both carried: straight at it"},
  };
  for (const Case& k : cases) {
    x.m_dAutoSpeed = k.autoX;
    x.m_bAtLimit = 0;
    // Starting from 9, which no row expects, shows that the outputs are written even when the
    // speed is 0.
    double vx = 9, vy = 9;
    int dir = 9;
    const int r = o.CalcAimVelocity(vx, vy, dir, k.other, 0, 0, k.tx, k.ty, k.speed,
                                    k.keepScroll, 0, 1);
    EXPECT_NEAR(vx, k.vx, 1e-9) << k.name;
    EXPECT_NEAR(vy, k.vy, 1e-9) << k.name;
    EXPECT_EQ(dir, k.dir) << k.name;
    EXPECT_EQ(r, k.arrived) << k.name;
  }
  // At a scroll limit the axis is left alone.
  x.m_dAutoSpeed = 1;
  x.m_bAtLimit = 1;
  double vx = 0, vy = 0;
  int dir = 0;
  o.CalcAimVelocity(vx, vy, dir, &still, 0, 0, 30, 40, 5, 1, 0, 0);
  EXPECT_NEAR(vx, 3, 1e-12);
  x.m_dAutoSpeed = 0;
  x.m_bAtLimit = 0;
}

TEST_F(ObjectTest, AimAlongOneAxisAndTheAimPoint) {
  double vx = 9, vy = 9;
  int dir = 9;
  EXPECT_EQ(o.CalcAimVelocityX(vx, vy, dir, nullptr, 10, 20, 4, 0, 1), 0);
  EXPECT_EQ(vx, 4);
  EXPECT_EQ(vy, 0);
  EXPECT_EQ(dir, 2);
  // The distance of 3 is less than the step of 4, so it reports arrival, yet the full speed of -4
  // is still written.
  EXPECT_EQ(o.CalcAimVelocityX(vx, vy, dir, nullptr, 20, 17, 4, 0, 1), 1) << "within a step";
  EXPECT_EQ(vx, -4);
  EXPECT_EQ(dir, 1);
  // Aiming along y clears the x speed, and the direction is 0 because it tells only left from
  // right.
  EXPECT_EQ(o.CalcAimVelocityY(vx, vy, dir, nullptr, 20, 10, 4, 0, 0), 0);
  EXPECT_EQ(vy, -4);
  EXPECT_EQ(vx, 0);
  EXPECT_EQ(dir, 0);
  o.m_nScrLeft = 100;
  o.m_nScrTop = 50;
  o.m_nPicW = 33;
  o.m_nPicH = 20;
  double ax = -1, ay = -1;
  o.GetAimPoint(ax, ay, 5, 6, 0, 0);
  // Half the picture is a whole number: 100 + 33 / 2 + 5 = 121 and 50 + 20 / 2 + 6 = 66. An axis
  // left out by the flags keeps the -1 it started with.
  EXPECT_EQ(ax, 121);
  EXPECT_EQ(ay, 66);
  ax = ay = -1;
  o.GetAimPoint(ax, ay, 5, 6, 1, 0);
  EXPECT_EQ(ax, 121);
  EXPECT_EQ(ay, -1) << "x only";
  ax = ay = -1;
  o.GetAimPoint(ax, ay, 5, 6, 0, 1);
  EXPECT_EQ(ax, -1) << "y only";
  EXPECT_EQ(ay, 66);
}

}  // namespace
