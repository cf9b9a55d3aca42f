// Aiming velocities with and without the automatic scroll (the object base's aim), the
// character searches and their
// filters, and sight ranges.
#include "game/stage/aiming.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/data/game_globals.h"
#include "game/stage/chara_kinds.h"
#include "game/stage/stage_camera.h"

namespace {

// A camera scrolling by (ax, ay) per step while the test runs.
class AimingTest : public ::testing::Test {
 protected:
  void SetUp() override { SetStageCamera(&m_Cam); }
  void TearDown() override { SetStageCamera(nullptr); }
  void Scroll(double ax, double ay) {
    m_Cam.x.m_dAutoSpeed = ax;
    m_Cam.y.m_dAutoSpeed = ay;
  }
  cStageCamera m_Cam;
  cObject m_Self;  // the aiming object (its own position does not enter)
};

TEST_F(AimingTest, AimingTowardsAPointAtASpeed) {
  struct Case {
    double sx, sy, tx, ty, speed;
    double vx, vy;
    int dir;
  };
  const Case cases[] = {
      {0, 0, 30, 40, 5, 3, 4, 2},      // along the line, scaled to the speed
      {10, 10, 10, 10, 2, 0, 0, 0},    // on the target: no motion
      {0, 0, -8, 0, 4, -4, 0, 1},      // leftwards
      {0, 0, 10, 10, -2, -2 * 0.7071067811865476, -2 * 0.7071067811865476, 1},  // flees
  };
  for (const Case& c : cases) {
    double vx = 99, vy = 99;
    int dir = 99;
    m_Self.CalcAimVelocity(vx, vy, dir, nullptr, c.sx, c.sy, c.tx, c.ty, c.speed, 0, 0, 0);
    EXPECT_NEAR(vx, c.vx, 1e-9);
    EXPECT_NEAR(vy, c.vy, 1e-9);
    EXPECT_EQ(dir, c.dir);
  }
  // With noFlee a negative speed aims backwards along the line instead.
  double vx = 0, vy = 0;
  int dir = 0;
  m_Self.CalcAimVelocity(vx, vy, dir, nullptr, 0, 0, 30, 40, -5, 0, 1, 0);
  EXPECT_NEAR(vx, -3, 1e-9);
  EXPECT_NEAR(vy, -4, 1e-9);
}

TEST_F(AimingTest, ArrivalIsWithinOneStep) {
  double vx = 0, vy = 0;
  int dir = 0;
  EXPECT_EQ(m_Self.CalcAimVelocity(vx, vy, dir, nullptr, 0, 0, 3, 3, 4, 0, 0, 1), 1);
  EXPECT_EQ(m_Self.CalcAimVelocity(vx, vy, dir, nullptr, 0, 0, 5, 3, 4, 0, 0, 1), 0);
  EXPECT_EQ(m_Self.CalcAimVelocity(vx, vy, dir, nullptr, 0, 0, 3, 3, 4, 0, 0, 0), 0);
  EXPECT_EQ(m_Self.CalcAimVelocityX(vx, vy, dir, nullptr, 0, 3, 4, 0, 1), 1);
  EXPECT_EQ(dir, 2);
  EXPECT_EQ(vx, 4);
  EXPECT_EQ(vy, 0);
  EXPECT_EQ(m_Self.CalcAimVelocityY(vx, vy, dir, nullptr, 10, 0, 4, 0, 1), 0);
  EXPECT_EQ(vy, -4);
  EXPECT_EQ(vx, 0);
}

TEST_F(AimingTest, TheScrollIsTakenOffOrInterceptedByTheTargetsKind) {
  Scroll(1.0, 0.0);
  cObject still, carried;
  carried.m_bScrollCarried = 1;
  double vx = 0, vy = 0;
  int dir = 0;
  // A target that stays in the stage: the scroll is taken off.
  m_Self.CalcAimVelocity(vx, vy, dir, &still, 0, 0, 0, 100, 2, 0, 0, 0);
  EXPECT_NEAR(vx, -1, 1e-9);
  EXPECT_NEAR(vy, 2, 1e-9);
  // A target carried along: the velocity of this speed that meets it.
  m_Self.CalcAimVelocity(vx, vy, dir, &carried, 0, 0, 0, 100, 2, 0, 0, 0);
  const double t = 100 / vy;  // steps until the paths meet in y
  EXPECT_NEAR(vx * t, 0 + 1.0 * t, 1e-6) << "meets the target where it will be";
  // keepScroll: a carried target is aimed at plainly.
  m_Self.CalcAimVelocity(vx, vy, dir, &carried, 0, 0, 0, 100, 2, 1, 0, 0);
  EXPECT_NEAR(vx, 0, 1e-9);
  // A camera held at its limit scrolls nothing.
  m_Cam.x.m_bAtLimit = 1;
  m_Self.CalcAimVelocity(vx, vy, dir, &still, 0, 0, 0, 100, 2, 0, 0, 0);
  EXPECT_NEAR(vx, 0, 1e-9);
}

cCharaCom Candidate(int id, double cx, double cy, int active, int onScreen) {
  cCharaCom c;
  c.m_nId = id;
  c.m_nPicW = c.m_nPicH = 32;
  c.m_nScrLeft = static_cast<int>(cx) - 16;
  c.m_nScrTop = static_cast<int>(cy) - 16;
  c.m_bActive = active;
  c.m_bOnScreen = onScreen;
  c.m_vCharaVar.assign(kCharaVarCount, 0);
  return c;
}

TEST_F(AimingTest, TheNearestCharacterByMode) {
  cCharaCom a = Candidate(1, 100, 0, 1, 0);  // off screen, nearest
  cCharaCom b = Candidate(2, 200, 0, 1, 1);  // on screen
  cCharaCom c = Candidate(3, 200, 0, 1, 1);  // as near as b, later
  cCharaCom d = Candidate(4, 50, 0, 0, 1);   // not active
  const cVector<cChara*> list = {&a, &b, &c, &d};
  cCharaFilter none;
  EXPECT_EQ(FindNearestChara(0, 0, list, 0, none), &b) << "on screen first; the first of equals";
  EXPECT_EQ(FindNearestChara(0, 0, list, 1, none), &a);
  EXPECT_EQ(FindNearestChara(0, 0, list, 2, none), &b);
  EXPECT_EQ(FindNearestChara(0, 0, list, 5, none), nullptr);
  const cVector<cChara*> offOnly = {&a, &d};
  EXPECT_EQ(FindNearestChara(0, 0, offOnly, 0, none), &a) << "none on screen: off screen";
  EXPECT_EQ(FindNearestChara(0, 0, offOnly, 2, none), nullptr);
}

TEST_F(AimingTest, SearchFiltersSkipCandidates) {
  cCharaCom a = Candidate(1, 0, 0, 1, 1);
  cCharaCom b = Candidate(2, 0, 0, 1, 1);
  a.m_Data.m_cCharaId = 3;
  b.m_Data.m_cCharaId = 4;
  a.m_vCharaVar[2] = -9;
  b.m_vCharaVar[2] = 6;
  const cVector<cChara*> list = {&a, &b};
  struct Case {
    cCharaFilter filter;
    const cChara* first;
  };
  cCharaFilter group, id, var, multiple, badKind, block, kind1, kind2;
  group.m_bGroupOn = 1, group.m_nGroup = 4;
  id.m_bExcludeIdOn = 1, id.m_nExcludedId = 1;
  var.m_bVarOn = 1, var.m_nVarIndex = 2, var.m_nValue = 0, var.m_nCompare = 4;  // > 0
  multiple.m_bVarOn = 1, multiple.m_nVarIndex = 2, multiple.m_nValue = 3, multiple.m_nCompare = 6;
  badKind.m_bVarOn = 1, badKind.m_nVarIndex = 2, badKind.m_nCompare = 9;
  block.m_bExcludeBlockCharas = 1;
  kind1.m_bExcludeKind1 = 1;
  kind2.m_bExcludeKind2 = 1;
  a.m_Data.m_cInvincible = 1;  // shots still hit it
  b.m_Data.m_cInvincible = 2;  // shots pass through it
  const Case cases[] = {{cCharaFilter(), &a}, {group, &b}, {id, &b},    {var, &b},
                        {multiple, &a},      {badKind, nullptr},        {kind1, &b},
                        {kind2, &a}};
  for (const Case& c : cases) EXPECT_EQ(FindFirstChara(list, c.filter), c.first);
  a.m_Data.m_cActsAsBlock = 1;
  EXPECT_EQ(FindFirstChara(list, block), &b);
  b.m_bDead = 1;
  EXPECT_EQ(FindFirstChara(list, block), nullptr) << "dying characters are not chosen";
  b.m_bDead = 0;
  b.m_bKilled = 1;
  EXPECT_EQ(FindFirstChara(list, block), nullptr) << "removed characters never pass";
  EXPECT_EQ(FindNearestChara(0, 0, list, 1, block), nullptr);
}

TEST_F(AimingTest, TheDefaultSearchFollowsTheStagesOffScreenDamageSetting) {
  cCharaCom offNear = Candidate(1, 10, 0, 1, 0);  // off screen
  cCharaCom onFar = Candidate(2, 300, 0, 1, 1);   // on screen
  cCharaCom through = Candidate(3, 5, 0, 1, 1);  // shots pass through it
  through.m_Data.m_cInvincible = 2;
  const cVector<cChara*> list = {&offNear, &onFar, &through};
  const int saved = PlayStage.m_nNoDamageOffScreen;
  PlayStage.m_nNoDamageOffScreen = 1;
  EXPECT_EQ(FindNearestCharaDefault(0, 0, list), &onFar) << "only on the screen";
  PlayStage.m_nNoDamageOffScreen = 0;
  EXPECT_EQ(FindNearestCharaDefault(0, 0, list), &onFar) << "on the screen first";
  const cVector<cChara*> offOnly = {&offNear, &through};
  EXPECT_EQ(FindNearestCharaDefault(0, 0, offOnly), &offNear) << "none on the screen";
  // From an object's screen centre: (100, 100) with a 16 x 16 rectangle at (92, 92).
  cObject from;
  from.m_nScrLeft = from.m_nScrTop = 92;
  from.m_nScrRight = from.m_nScrBottom = 107;
  cCharaCom left = Candidate(4, 40, 100, 1, 1), right = Candidate(5, 150, 100, 1, 1);
  EXPECT_EQ(FindNearestFromScreen(from, {&left, &right}), &right);
  PlayStage.m_nNoDamageOffScreen = saved;
}

TEST_F(AimingTest, TheNewestLinkedCharacterOfAFaction) {
  cCharaCom a = Candidate(1, 0, 0, 1, 1), b = Candidate(2, 0, 0, 1, 1);
  cCharaCom c = Candidate(3, 0, 0, 1, 1);
  a.m_nAttr3 = 2;
  b.m_nAttr3 = 3;
  c.m_nAttr3 = 2;
  const cVector<cChara::cLink> links = {{&a, kLinkParent}, {&b, kLinkParent}, {&c, 0}};
  const cCharaFilter none;
  EXPECT_EQ(FindFirstLinked(links, kLinkParent, 2, 0, none), &a) << "c is a target link";
  EXPECT_EQ(FindFirstLinked(links, kLinkParent, 2, 1, none), &b) << "any faction: the newest";
  EXPECT_EQ(FindFirstLinked(links, kLinkParent, 4, 0, none), nullptr);
  b.m_bDead = 1;
  EXPECT_EQ(FindFirstLinked(links, kLinkParent, 2, 1, none), &a);
}

}  // namespace
