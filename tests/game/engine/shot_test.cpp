// Shots over a set-up stage of the headless harness: the formations' placements and
// velocities, clone rounds, lifetime and flight distance in logic steps, the block test's
// probe points, the movement types, swords cel by cel, the shot links and the command
// handlers.
#include "game/engine/shot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "foundation/fatal.h"
#include "game/data/game_globals.h"
#include "game/engine/flow_engine.h"
#include "game/engine/formation.h"
#include "game/engine/shot_cmds.h"
#include "game/stage/play_objects.h"
#include "game/stage/spawn.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/database_global.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class ShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterShotHandlers();
    cEdStage s = MakeTestStage(40, 20);
    s.m_vChara[0].m_sCellX = 15;
    s.m_vChara[0].m_sCellY = 8;
    s.m_nHitLevel = 1;
    h.Load(s);
    SetSteps(1);
    user().m_nDir = 0;
    user().UpdateScreenPos();
    m_SavedSwords = Database.m_vSwordType;
  }
  void TearDown() override {
    StageShots().Clear();
    Database.m_vSwordType = m_SavedSwords;
    SystemData = cEdSysData();
    g_bFatal = 0;
  }
  static void SetSteps(int level) {
    PlayStage.m_nHitLevel = level;
    PlayStage.DeriveHitLevel();
  }
  static cCharaPlayer& user() { return Players[0]; }
  static cEdShot Record(int formation, int count, int direction) {
    cEdShot r;
    r.m_cFormation = static_cast<int8_t>(formation);
    r.m_cCount = static_cast<int8_t>(count);
    r.m_cDirection = static_cast<int8_t>(direction);
    r.m_cAngleReverse = 0;
    r.m_cMirrorX = 0;
    r.m_sSpeed = 40;  // 4 pixels per frame
    r.m_cGiant = 1;
    return r;
  }
  static std::vector<cShot*> Fired() {
    std::vector<cShot*> v;
    for (cShot& s : StageShots().m_lst) v.push_back(&s);
    return v;
  }
  // The flight angle of a shot in this system's convention (0 left, 90 up, 180 right).
  static double AngleOf(const cShot& s) {
    double a = std::atan2(-s.m_dVY, -s.m_dVX) * 180 / kPi;
    if (a < 0) a += 360;
    return a;
  }
  // Screen rectangle of the user in stage pixels.
  static double UserCentreY() {
    return StageCamera().y.m_dPos + user().m_nScrTop +
           (user().m_nScrBottom - user().m_nScrTop + 1) / 2;
  }

  cStageHarness h;
  cModelVector<cEdSwordType> m_SavedSwords;
};

TEST_F(ShotTest, StraightAToTheLeftStacksAColumnCentredOnTheUser) {
  cEdShot r = Record(0, 3, 2);  // 直進A, 左
  r.m_sFormParam[0] = 2;        // gap 32 pixels
  FireShot(StageShots(), user(), r);
  const auto shots = Fired();
  ASSERT_EQ(shots.size(), 3u);
  const double sx = StageCamera().x.m_dPos;
  for (cShot* s : shots) {
    EXPECT_EQ(s->m_dX, static_cast<int>(user().m_nScrLeft + sx + 1 - 16));
    EXPECT_LT(s->m_dVX, 0);
    EXPECT_EQ(s->m_dVY, 0);
  }
  EXPECT_EQ(shots[1]->m_dY - shots[0]->m_dY, 48);
  EXPECT_EQ(shots[2]->m_dY - shots[1]->m_dY, 48);
  // The middle shot's centre is the user's vertical centre.
  EXPECT_NEAR(shots[1]->m_dY + 8, UserCentreY(), 1.0);
}

TEST_F(ShotTest, SpreadFansTheShotsAroundTheBaseAngle) {
  struct Case {
    int count, step;
    std::vector<double> offsets;
  };
  const Case cases[] = {{4, 30, {-45, -15, 15, 45}}, {3, 30, {-30, 0, 30}}, {1, 30, {0}}};
  for (const Case& c : cases) {
    StageShots().Clear();
    cEdShot r = Record(2, c.count, 3);  // 拡散, 右: base angle 180
    r.m_sFormParam[0] = static_cast<int16_t>(c.step);
    FireShot(StageShots(), user(), r);
    const auto shots = Fired();
    ASSERT_EQ(shots.size(), c.offsets.size());
    for (size_t i = 0; i < shots.size(); ++i)
      EXPECT_NEAR(AngleOf(*shots[i]), 180 + c.offsets[i], 1e-6) << c.count << " " << i;
  }
}

TEST_F(ShotTest, ExplosionSendsEightShotsFromTheCentreEvery45Degrees) {
  cEdShot r = Record(4, 8, 2);  // 爆発, 左: base angle 0
  FireShot(StageShots(), user(), r);
  const auto shots = Fired();
  ASSERT_EQ(shots.size(), 8u);
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_NEAR(std::fmod(AngleOf(*shots[i]) + 360, 360), std::fmod(45.0 * i, 360), 1e-6);
    EXPECT_EQ(shots[i]->m_dX, shots[0]->m_dX);
    EXPECT_EQ(shots[i]->m_dY, shots[0]->m_dY);
  }
  // Seven shots divide the circle evenly (the step is a real division).
  StageShots().Clear();
  r.m_cCount = 7;
  FireShot(StageShots(), user(), r);
  const auto seven = Fired();
  ASSERT_EQ(seven.size(), 7u);
  EXPECT_NEAR(AngleOf(*seven[6]), 6 * 360.0 / 7, 1e-6);
}

TEST_F(ShotTest, SurroundPlacesARingOfRadius96FlyingToTheCentre) {
  cEdShot r = Record(5, 4, 2);  // 包囲, origin 自分
  r.m_sFormParam[0] = 6;
  r.m_cSubject = 2;
  FireShot(StageShots(), user(), r);
  const auto shots = Fired();
  ASSERT_EQ(shots.size(), 4u);
  double cx = 0, cy = 0;
  for (cShot* s : shots) cx += s->m_dX / 4, cy += s->m_dY / 4;
  for (cShot* s : shots) {
    const double dx = s->m_dX - cx, dy = s->m_dY - cy;
    EXPECT_NEAR(std::hypot(dx, dy), 96, 1.0);
    // The velocity points back to the centre.
    EXPECT_LT(dx * s->m_dVX + dy * s->m_dVY, 0);
    // Along the line to the centre, within the whole-pixel rounding of the positions.
    EXPECT_LT(std::fabs(dx * s->m_dVY - dy * s->m_dVX) / (96 * 4), 0.01);
  }
  // An empty target slot as origin fires nothing.
  StageShots().Clear();
  r.m_cSubject = 0;
  user().SetTargetSlot(0, nullptr);
  FireShot(StageShots(), user(), r);
  EXPECT_TRUE(StageShots().m_lst.empty());
}

TEST_F(ShotTest, LightningRowsSitAroundTheOriginsCentre) {
  struct Case {
    int rows;
    std::vector<double> offsets;
  };
  const Case cases[] = {{3, {-32, 0, 32}}, {2, {-16, 16}}, {1, {0}}};
  for (const Case& c : cases) {
    StageShots().Clear();
    cEdShot r = Record(3, 1, 2);  // 落雷 to the left
    r.m_cSubject = 2;
    r.m_sFormParam[1] = static_cast<int16_t>(c.rows);
    r.m_sFormParam[2] = 2;  // rows 32 pixels apart
    FireShot(StageShots(), user(), r);
    const auto shots = Fired();
    ASSERT_EQ(shots.size(), c.offsets.size());
    for (size_t i = 0; i < shots.size(); ++i) {
      EXPECT_NEAR(shots[i]->m_dY + 8 - UserCentreY(), c.offsets[i], 1.0) << c.rows;
      // They enter at the right edge of the screen.
      EXPECT_EQ(shots[i]->m_dX, static_cast<int>(StageCamera().x.m_dPos + 640 - 16));
    }
  }
}

TEST_F(ShotTest, TwoClonesGiveThreeRoundsEachWithItsPerCloneAmounts) {
  cEdShot r = Record(0, 1, 2);
  r.m_cClones = 2;
  r.m_sSpeedClone = 10;  // +1 pixel per frame a round
  r.m_cLifeOn = 1;
  r.m_sLife = 10;
  r.m_sLifeClone = 5;
  r.m_sOffsetY = 0;
  r.m_sOffsetYClone = 20;
  FireShot(StageShots(), user(), r);
  const auto shots = Fired();
  ASSERT_EQ(shots.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(shots[i]->m_dVX, -(4.0 + i));
    EXPECT_EQ(shots[i]->m_nLifeSteps, (10 + 5 * i) * 6);
    EXPECT_EQ(shots[i]->m_sParam, i);
  }
  EXPECT_EQ(shots[1]->m_dY - shots[0]->m_dY, 20);
  EXPECT_EQ(shots[2]->m_dY - shots[1]->m_dY, 20);
}

// Steps a shot until it asks to be removed; the steps it lived.
int StepsUntilRemoved(cShot& s, int limit) {
  for (int n = 0; n < limit; ++n)
    if (s.Move()) return n;
  return limit;
}

TEST_F(ShotTest, LifetimeAndFlightDistanceCountInLogicSteps) {
  SetSteps(2);  // L = 2
  cShotParam p;
  p.m_dSpeed = 4;
  p.m_dVX = -4;
  p.m_nX = 800;
  p.m_nY = 500;
  {
    cEdShot r = Record(0, 1, 2);
    r.m_cLifeOn = 1;
    p.m_nLifetime = 10;
    cShot s;
    s.Setup(0, user(), kCmdKindShot, r, p);
    EXPECT_EQ(s.m_nLifeSteps, 120);
    EXPECT_EQ(StepsUntilRemoved(s, 1000), 120);
  }
  // A distance not above the width: about one frame (L steps), with the short distance
  // covered then; with 最後に消滅しない the shot stops instead.
  for (int stay = 0; stay < 2; ++stay) {
    cEdShot r = Record(0, 1, 2);
    r.m_cRangeOn = 1;
    r.m_cNoVanishAtEnd = static_cast<int8_t>(stay);
    p.m_nDistance = 1;
    cShot s;
    s.Setup(0, user(), kCmdKindShot, r, p);
    EXPECT_EQ(s.m_nFlightSteps, 2);
    if (!stay) {
      EXPECT_EQ(StepsUntilRemoved(s, 1000), 1);
    } else {
      EXPECT_EQ(StepsUntilRemoved(s, 50), 50);
      EXPECT_EQ(s.m_dVX, 0);
      EXPECT_EQ(s.m_dSpeedX, 0);
    }
  }
  // A longer distance: (distance x 16 - width) / speed per step.
  {
    cEdShot r = Record(0, 1, 2);
    r.m_cRangeOn = 1;
    p.m_nDistance = 6;  // 96 - 16 = 80 pixels at 2 per step
    cShot s;
    s.Setup(0, user(), kCmdKindShot, r, p);
    EXPECT_EQ(s.m_nFlightSteps, 40);
    EXPECT_EQ(StepsUntilRemoved(s, 1000), 39);
  }
}

TEST_F(ShotTest, AccelerationCountsTwiceInAStep) {
  cEdShot r = Record(0, 1, 3);
  r.m_cAccelOn = 1;
  r.m_sAccel = 600;  // 60 pixels per frame per second: 1 per frame at D = 1
  cShotParam p;
  p.m_dSpeed = 2;
  p.m_dVX = 2;
  p.m_nX = 800;
  p.m_nY = 500;
  cShot s;
  s.Setup(0, user(), kCmdKindShot, r, p);
  EXPECT_DOUBLE_EQ(s.m_dAccelX, 1.0);
  EXPECT_DOUBLE_EQ(s.m_dAccelY, 0.0);
  ASSERT_FALSE(s.Move());
  s.StepY();
  s.StepX();
  // Velocity 2 + 1, and the step acceleration once more.
  EXPECT_DOUBLE_EQ(s.m_dX, 800 + 3 + 1);
}

TEST_F(ShotTest, AWideShotProbesEveryThirtyTwoPixelsAndTheFarEdges) {
  cShot s;
  cEdShot r = Record(0, 1, 2);
  cShotParam p;
  p.m_nX = 640;  // cell column 20
  p.m_nY = 480;  // cell row 15
  s.Setup(0, user(), kCmdKindShot, r, p);
  s.m_nW = 64;
  s.m_nH = 16;
  // (dx, dy) of the probe points and cells that are not probed.
  struct Case {
    int dx, dy;
    bool hit;
  };
  const Case cases[] = {{0, 0, true},   {32, 0, true},  {63, 0, true}, {0, 15, true},
                        {32, 15, true}, {63, 15, true}, {64, 0, false}, {0, 32, false},
                        {-1, 0, false}};
  for (const Case& c : cases) {
    for (cBlockCell& cell : BlockTable) cell.m_Block.m_cBlockType = kBlockPassable;
    const int col = (640 + c.dx) >> 5, row = (480 + c.dy) >> 5;
    cBlockCell& cell = BlockTable[h.m_Play.CellIndex(col, row)];
    cell.m_Block.m_sGraphic = 1;
    cell.m_Block.m_cBlockType = kBlockSolid;
    EXPECT_EQ(s.HitsBlock(), c.hit) << c.dx << "," << c.dy;
    cell.m_Block.m_cBlockType = kBlockPassable;
  }
  // Piercing blocks: never a hit.
  BlockTable[h.m_Play.CellIndex(20, 15)].m_Block.m_cBlockType = kBlockSolid;
  EXPECT_TRUE(s.HitsBlock());
  s.m_Data.m_cPierceBlock = 1;
  EXPECT_FALSE(s.HitsBlock());
  // Outside the grid at either end there is no block.
  s.m_Data.m_cPierceBlock = 0;
  s.m_dX = -200;
  s.m_dY = -200;
  EXPECT_FALSE(s.HitsBlock());
  s.m_dX = 1e7;
  s.m_dY = 1e7;
  EXPECT_FALSE(s.HitsBlock());
}

TEST_F(ShotTest, MovementTypesOutsideTheTableFlyStraight) {
  for (int type : {-1, 10, 127}) {
    cEdShot r = Record(0, 1, 2);
    r.m_cMoveType = static_cast<int8_t>(type);
    cShotParam p;
    p.m_dVX = -3;
    p.m_dVY = 1;
    p.m_nX = 800;
    p.m_nY = 500;
    cShot s;
    s.Setup(0, user(), kCmdKindShot, r, p);
    for (int n = 0; n < 5; ++n) ASSERT_FALSE(s.Move());
    EXPECT_DOUBLE_EQ(s.m_dVX, -3);
    EXPECT_DOUBLE_EQ(s.m_dVY, 1);
  }
}

TEST_F(ShotTest, AimingTypeTurnsOnceAfterItsDistance) {
  // 主人公を狙う after 4 half blocks (64 pixels) at 8 per frame: straight for 8 steps, the
  // ninth aims at the player.
  cEdShot r = Record(0, 1, 2);
  r.m_cMoveType = 1;
  r.m_sMoveParam[0] = 4;
  r.m_sSpeed = 80;
  cShotParam p;
  p.m_dSpeed = 8;
  p.m_dVX = -8;
  p.m_nX = static_cast<int>(user().m_dX) + 200;
  p.m_nY = static_cast<int>(user().m_dY) - 200;
  cShot s;
  s.Setup(0, user(), kCmdKindShot, r, p);
  for (int n = 0; n < 8; ++n) {
    ASSERT_FALSE(s.Move());
    EXPECT_DOUBLE_EQ(s.m_dVY, 0) << n;
  }
  ASSERT_FALSE(s.Move());
  EXPECT_GT(s.m_dVY, 0);  // down towards the player
  EXPECT_NEAR(std::hypot(s.m_dVX, s.m_dVY), 8, 1e-9);
  EXPECT_EQ(s.m_bMoveDone, 1);
}

TEST_F(ShotTest, AimingAtTheNearestSkipsCharactersThatShotsPassThrough) {
  // 近いキャラを狙う at faction 1 from the player's place: a character shots pass through
  // 4 blocks to the right is nearer than one 5 blocks above, which is the one aimed at.
  cEdStage st = MakeTestStage(40, 20);
  st.m_vChara[0].m_sCellX = 15;
  st.m_vChara[0].m_sCellY = 8;
  st.m_vChara.push_back(MakePlacedChara(19, 8, 1));
  st.m_vChara.push_back(MakePlacedChara(15, 3, 1));
  st.m_nNoDamageOffScreen = 0;
  h.Load(st);
  SetSteps(1);
  ASSERT_EQ(Charas.size(), 2u);
  for (cCharaCom& c : Charas) {
    c.m_bActive = 1;
    c.UpdateScreenPos();
  }
  cCharaCom& through = Charas.front();
  cEdShot r = Record(0, 1, 2);
  r.m_cMoveType = 2;
  r.m_sMoveParam[1] = 1;  // faction 1
  r.m_sSpeed = 80;
  for (int kind : {0, 2}) {
    through.m_Data.m_cInvincible = static_cast<int8_t>(kind);
    cShotParam p;
    p.m_dSpeed = 8;
    p.m_dVX = -8;
    p.m_nX = static_cast<int>(user().m_dX);
    p.m_nY = static_cast<int>(user().m_dY);
    cShot s;
    s.Setup(0, user(), kCmdKindShot, r, p);
    ASSERT_FALSE(s.Move());
    if (kind == 0) {
      EXPECT_GT(s.m_dVX, 7.9) << "the nearer one, to the right";
    } else {
      EXPECT_LT(s.m_dVY, -7.9) << "the one above";
    }
  }
}

TEST_F(ShotTest, HomingWithEndZeroNeverHomesAndWaveSpeedZeroMakesNoWave) {
  cEdShot r = Record(0, 1, 2);
  r.m_cMoveType = 4;
  r.m_sMoveParam[0] = 0;
  r.m_sMoveParam[1] = 0;
  cShotParam p;
  p.m_dVX = -4;
  p.m_nX = 1000;
  p.m_nY = 300;
  cShot s;
  s.Setup(0, user(), kCmdKindShot, r, p);
  for (int n = 0; n < 10; ++n) ASSERT_FALSE(s.Move());
  EXPECT_DOUBLE_EQ(s.m_dVX, -4);
  EXPECT_DOUBLE_EQ(s.m_dVY, 0);

  cEdShot w = Record(0, 1, 2);
  w.m_cMoveType = 8;
  w.m_sMoveParam[0] = 4;
  w.m_sMoveParam[1] = 0;
  cShot ws;
  ws.Setup(0, user(), kCmdKindShot, w, p);
  for (int n = 0; n < 10; ++n) ASSERT_FALSE(ws.Move());
  EXPECT_DOUBLE_EQ(ws.m_dVX, -4);
  EXPECT_DOUBLE_EQ(ws.m_dVY, 0);
  EXPECT_EQ(ws.m_dWavePhase, 0);
  EXPECT_TRUE(std::isfinite(ws.m_dX));
}

TEST_F(ShotTest, WaveSwingsAcrossTheLineOfFlight) {
  cEdShot w = Record(0, 1, 2);
  w.m_cMoveType = 8;
  w.m_sMoveParam[0] = 4;  // 64 pixels
  w.m_sMoveParam[1] = 4;  // 4 degrees a frame
  cShotParam p;
  p.m_dVX = -2;
  p.m_nX = 1000;
  p.m_nY = 600;
  cShot s;
  s.Setup(0, user(), kCmdKindShot, w, p);
  double minY = 1e9, maxY = -1e9;
  for (int n = 0; n < 90; ++n) {
    ASSERT_FALSE(s.Move());
    s.StepY();
    s.StepX();
    minY = std::min(minY, s.m_dY);
    maxY = std::max(maxY, s.m_dY);
  }
  // A full swing of about twice the amplitude across the flight.
  EXPECT_GT(maxY - minY, 100);
  EXPECT_LT(maxY - minY, 140);
  EXPECT_LT(s.m_dX, 1000 - 150);
}

TEST_F(ShotTest, FallingShotTakesGravityFromStagePlay) {
  cEdShot r = Record(0, 1, 2);
  r.m_cMoveType = 9;
  cShotParam p;
  p.m_dVX = -2;
  p.m_nX = 800;
  p.m_nY = 200;
  cShot& s = SpawnShot(StageShots(), 0, user(), kCmdKindShot, r, p);
  StepShots(StageShots(), false);
  ASSERT_FALSE(StageShots().m_lst.empty());
  EXPECT_EQ(s.m_bMovesY, 0);
  const double y1 = s.m_dY;
  StepShots(StageShots(), false);
  StepShots(StageShots(), false);
  EXPECT_GT(s.m_dY - y1, 0);
  EXPECT_DOUBLE_EQ(s.m_dSpeedY, 3 * PlayStage.m_dGravityStep);
}

cEdSwordType SwordOf(std::vector<std::pair<int, int>> sizes, int time) {
  cEdSwordType t;
  t.m_vFrame.clear();
  for (auto [w, hgt] : sizes) {
    cEdSwordFrame f;
    f.m_nWidth = w;
    f.m_nHeight = hgt;
    f.m_nTime = time;
    t.m_vFrame.push_back(f);
  }
  return t;
}

TEST_F(ShotTest, ASwordFollowsItsOwnerCelByCelAndEndsAfterTheLast) {
  Database.m_vSwordType.clear();
  Database.m_vSwordType.push_back(SwordOf({{40, 20}, {24, 30}}, 1));
  cFlowCmd cmd;
  cmd.m_cKind = kCmdSword;
  cmd.m_spShot.reset(new cEdShot(Record(0, 1, 0)));
  cRunCmd st;
  st.m_lpCmd = &cmd;
  for (int n = 0; n < 5; ++n) CmdSword(user(), st);
  ASSERT_EQ(StageShots().m_lst.size(), 1u);  // one sword per command
  cShot& sword = StageShots().m_lst.front();
  EXPECT_EQ(sword.m_bIsShot, 0);
  EXPECT_EQ(sword.m_nW, 40);
  int steps = 0;
  while (!StageShots().m_lst.empty() && steps < 100) {
    if (steps == 0) {
      StepShots(StageShots(), false);
      // Facing left: the sword lies left of the owner, centred on it vertically.
      const double ownerLeft = user().m_nScrLeft + StageCamera().x.m_dPos;
      EXPECT_EQ(sword.m_dX, ownerLeft - 40);
    } else {
      if (steps == 7) {
        EXPECT_EQ(sword.m_nSwordCel, 1);
      }
      StepShots(StageShots(), false);
    }
    ++steps;
  }
  // Two cels of 6 x L steps each, shown one step longer than that.
  EXPECT_EQ(steps, 14);
  EXPECT_TRUE(user().m_vLinkedShot.empty());
}

TEST_F(ShotTest, ASwordTypeWithoutFramesEndsAtOnce) {
  Database.m_vSwordType.clear();
  Database.m_vSwordType.push_back(SwordOf({}, 1));
  cFlowCmd cmd;
  cmd.m_cKind = kCmdSword;
  cmd.m_spShot.reset(new cEdShot(Record(0, 1, 0)));
  cRunCmd st;
  st.m_lpCmd = &cmd;
  CmdSword(user(), st);
  EXPECT_NE(g_bFatal, 0);
  ASSERT_EQ(StageShots().m_lst.size(), 1u);
  StepShots(StageShots(), false);
  EXPECT_TRUE(StageShots().m_lst.empty());
}

TEST_F(ShotTest, LinksClearTheShotsPointersWhenTheCharacterGoes) {
  cEdShot r = Record(0, 1, 2);
  r.m_cMoveType = 6;  // homing on the target
  cCharaCom target;
  target.Setup(99, user().m_Data, nullptr, 600, 500, 0);
  user().SetTargetSlot(0, &target);
  FireShot(StageShots(), user(), r);
  ASSERT_EQ(StageShots().m_lst.size(), 1u);
  cShot& s = StageShots().m_lst.front();
  EXPECT_EQ(s.m_lpTarget, &target);
  EXPECT_EQ(s.m_lpOwner, &user());
  ASSERT_EQ(target.m_vLinkedShot.size(), 1u);
  target.UnlinkAll();
  EXPECT_EQ(s.m_lpTarget, nullptr);
  // Straight shots keep no target.
  StageShots().Clear();
  user().SetTargetSlot(0, &target);
  cEdShot straight = Record(0, 1, 2);
  FireShot(StageShots(), user(), straight);
  EXPECT_EQ(StageShots().m_lst.front().m_lpTarget, nullptr);
  EXPECT_TRUE(target.m_vLinkedShot.empty());
  StageShots().Clear();
  EXPECT_TRUE(user().m_vLinkedShot.empty());
  user().SetTargetSlot(0, nullptr);
}

TEST_F(ShotTest, ManyShotsOfOneOwnerLeaveItsLinksInAnyOrder) {
  cEdShot r = Record(0, 1, 2);
  for (int n = 0; n < 60; ++n) FireShot(StageShots(), user(), r);
  ASSERT_EQ(StageShots().m_lst.size(), 60u);
  ASSERT_EQ(user().m_vLinkedShot.size(), 60u);
  // Every third shot goes, then the first and the last that are left.
  int n = 0;
  for (auto it = StageShots().m_lst.begin(); it != StageShots().m_lst.end();)
    it = n++ % 3 == 1 ? RemoveShot(StageShots(), it) : std::next(it);
  RemoveShot(StageShots(), StageShots().m_lst.begin());
  RemoveShot(StageShots(), std::prev(StageShots().m_lst.end()));
  std::vector<const cShot*> left, linked;
  for (const cShot& s : StageShots().m_lst) left.push_back(&s);
  for (const cChara::cShotLink& l : user().m_vLinkedShot) {
    EXPECT_EQ(l.role, kShotLinkOwner);
    linked.push_back(l.shot);
  }
  std::sort(left.begin(), left.end());
  std::sort(linked.begin(), linked.end());
  EXPECT_EQ(linked, left);
  EXPECT_EQ(left.size(), 38u);
  // A shot linked again is not entered twice; the owner going clears every shot's pointer.
  LinkNewShot(StageShots().m_lst.front());
  EXPECT_EQ(user().m_vLinkedShot.size(), 38u);
  cCharaPlayer moved(std::move(user()));
  for (const cShot& s : StageShots().m_lst) EXPECT_EQ(s.m_lpOwner, &moved);
  RemoveShot(StageShots(), std::next(StageShots().m_lst.begin(), 5));
  EXPECT_EQ(moved.m_vLinkedShot.size(), 37u);
  moved.UnlinkAll();
  for (const cShot& s : StageShots().m_lst) EXPECT_EQ(s.m_lpOwner, nullptr);
  StageShots().Clear();
  EXPECT_TRUE(moved.m_vLinkedShot.empty());
}

TEST_F(ShotTest, AShotSetUpInASparesPlaceIsAsAFreshOne) {
  cEdShot r = Record(0, 1, 2);
  r.m_cPierceChara = 1;
  FireShot(StageShots(), user(), r);
  cShot& old = StageShots().m_lst.front();
  for (int n = 0; n < 7; ++n) old.Move(), old.m_Anime.Step();
  old.m_lstHit.push_back(&user());
  old.m_bRemove = 1;
  const cShot* place = &old;
  RemoveShot(StageShots(), StageShots().m_lst.begin());
  EXPECT_TRUE(user().m_vLinkedShot.empty());
  ASSERT_EQ(StageShots().m_lstSpare.size(), 1u);
  // The next shot takes the spare's place; a shot of another list is set up fresh.
  cEdShot r2 = Record(0, 1, 3);
  FireShot(StageShots(), user(), r2);
  cShotList fresh;
  FireShot(fresh, user(), r2);
  ASSERT_EQ(StageShots().m_lst.size(), 1u);
  ASSERT_EQ(fresh.m_lst.size(), 1u);
  EXPECT_TRUE(StageShots().m_lstSpare.empty());
  const cShot& a = StageShots().m_lst.front();
  const cShot& b = fresh.m_lst.front();
  EXPECT_EQ(&a, place);
  EXPECT_EQ(a.m_dX, b.m_dX);
  EXPECT_EQ(a.m_dY, b.m_dY);
  EXPECT_EQ(a.m_dVX, b.m_dVX);
  EXPECT_EQ(a.m_dVY, b.m_dVY);
  EXPECT_EQ(a.m_nStepCount, 0);
  EXPECT_EQ(a.m_bRemove, 0);
  EXPECT_TRUE(a.m_lstHit.empty());
  EXPECT_EQ(a.m_Data, b.m_Data);
  EXPECT_EQ(a.m_Anime.Sequences().size(), b.m_Anime.Sequences().size());
  EXPECT_EQ(a.m_Anime.CurrentSequence(), b.m_Anime.CurrentSequence());
  EXPECT_EQ(a.m_Anime.CurrentEntry(), 0);
  EXPECT_EQ(a.m_Anime.FrameCounter(), 0);
  EXPECT_EQ(a.m_lpOwner, &user());
  EXPECT_EQ(user().m_vLinkedShot.size(), 2u);  // both new shots
  fresh.Clear();
  // Removal by address: a shot of the same record outside the list stays; the listed shot
  // leaves.
  {
    cShot stranger(a.m_Data);
    RemoveShot(StageShots(), stranger);
    EXPECT_EQ(StageShots().m_lst.size(), 1u);
  }
  RemoveShot(StageShots(), StageShots().m_lst.front());
  EXPECT_TRUE(StageShots().m_lst.empty());
  EXPECT_TRUE(StageShots().m_vForce[a.m_nAttr3].empty());
  FireShot(StageShots(), user(), r2);
  // Shots that leave in a step become spares; the list's clearing empties them.
  StageShots().m_lst.front().m_Data.m_cLifeOn = 1;
  StageShots().m_lst.front().m_nLifeSteps = 0;
  StepShots(StageShots(), false);
  EXPECT_TRUE(StageShots().m_lst.empty());
  EXPECT_EQ(StageShots().m_lstSpare.size(), 1u);
  EXPECT_TRUE(user().m_vLinkedShot.empty());
  StageShots().Clear();
  EXPECT_TRUE(StageShots().m_lstSpare.empty());
}

TEST_F(ShotTest, ShotCommandFiresOncePerTimeUnit) {
  cFlowCmd cmd;
  cmd.m_cKind = kCmdShot;
  cmd.m_spShot.reset(new cEdShot(Record(0, 1, 2)));
  cRunCmd st;
  st.m_lpCmd = &cmd;
  ASSERT_EQ(CmdHandlerTable[kCmdShot], &CmdShot);
  for (int n = 0; n < 12; ++n) CmdHandlerTable[kCmdShot](user(), st);
  EXPECT_EQ(StageShots().m_lst.size(), 2u);
  EXPECT_EQ(h.m_Play.m_nShotCounter, 2);
}

TEST_F(ShotTest, FormationsAndDirectionsOutsideTheirTablesAreHarmless) {
  cEdShot r = Record(9, 3, 2);
  FireShot(StageShots(), user(), r);
  EXPECT_TRUE(StageShots().m_lst.empty());
  r.m_cFormation = -1;
  FireShot(StageShots(), user(), r);
  EXPECT_TRUE(StageShots().m_lst.empty());
  EXPECT_EQ(DirAngle(-5), 0);
  EXPECT_EQ(DirAngle(12), 0);
  EXPECT_EQ(DirAngle(7), 270);
  EXPECT_EQ(ShotDirCode(user(), 4), 6);  // 前Y facing left: up
  user().m_nDir = 1;
  EXPECT_EQ(ShotDirCode(user(), 4), 7);  // facing right: down
}

TEST_F(ShotTest, SummonsWithANegativePaletteIndexSummonNothing) {
  const size_t before = Charas.size();
  const size_t items = Items.size();
  for (int index : {-1, -32768, 30000}) {
    cEdShot r = Record(4, 1, 2);
    r.m_sSummonIndex = static_cast<int16_t>(index);
    r.m_cSummonPalette = 1;
    SummonCharaBy(user(), r);
    SummonItemBy(user(), r);
    SummonBlockBy(user(), r);
  }
  EXPECT_EQ(Charas.size(), before);
  EXPECT_EQ(Items.size(), items);
  EXPECT_EQ(g_bFatal, 0);
}

}  // namespace

namespace {

TEST_F(ShotTest, BlockSummonStoresTheChangeInBlocksIntoA) {
  cEdBlock block = MakePlacedBlock(0, 0, 1);
  PlayStage.m_Palette.m_vBlock.push_back(block);
  const int index = static_cast<int>(PlayStage.m_Palette.m_vBlock.size()) - 1;
  cFlowCmd cmd;
  cmd.m_cKind = kCmdSummonBlock;
  cmd.m_vParam.assign(1, 1);  // store the result
  cEdShot r = Record(0, 2, 6);  // two blocks side by side above the user
  r.m_cSummonPalette = 1;
  r.m_sSummonIndex = static_cast<int16_t>(index);
  cmd.m_spShot.reset(new cEdShot(r));
  int32_t vars[2] = {99, 99};
  EvalContext().m_lpResult = vars;
  const int before = CountPresentBlocks();
  struct Case {
    int mode;
    int stored;
  };
  for (const Case& c : {Case{0, 2}, Case{0, 0}, Case{1, -2}}) {
    cmd.m_spShot->m_cSummonType = static_cast<int8_t>(c.mode);
    cRunCmd st;
    st.m_lpCmd = &cmd;
    CmdSummonBlock(user(), st);
    EXPECT_EQ(vars[0], c.stored) << c.mode;
  }
  EXPECT_EQ(CountPresentBlocks(), before);
  // Without the store flag A stays.
  cmd.m_vParam.assign(1, 0);
  vars[0] = 77;
  cRunCmd st;
  st.m_lpCmd = &cmd;
  CmdSummonBlock(user(), st);
  EXPECT_EQ(vars[0], 77);
  EvalContext().m_lpResult = nullptr;
  PlayStage.m_Palette.m_vBlock.pop_back();
}

// The toggling block summon run as a command places the block on a free cell and takes it
// away again the next time, every time: each summon starts with an empty list of toggled
// cells, so only the summons of one command share it. A block another summon erased comes
// back at the next toggle.
TEST_F(ShotTest, AToggleSummonFiredAgainSwitchesTheBlockOnAndOff) {
  cEdBlock block = MakePlacedBlock(0, 0, 1);
  block.m_sGraphic = 7;
  PlayStage.m_Palette.m_vBlock.push_back(block);
  cFlowCmd cmd;
  cmd.m_cKind = kCmdSummonBlock;
  cmd.m_vParam.assign(1, 1);  // store the change in blocks
  cEdShot r = Record(0, 1, 6);  // one block above the user
  r.m_cSummonPalette = 1;
  r.m_sSummonIndex = static_cast<int16_t>(PlayStage.m_Palette.m_vBlock.size() - 1);
  cmd.m_spShot.reset(new cEdShot(r));
  int32_t vars[2] = {99, 99};
  EvalContext().m_lpResult = vars;
  const int before = CountPresentBlocks();
  struct Step {
    int mode;
    int stored;
  };
  const Step steps[] = {{kSummonToggle, 1}, {kSummonToggle, -1}, {kSummonToggle, 1},
                        {kSummonErase, -1}, {kSummonToggle, 1},  {kSummonToggle, -1}};
  int n = 0;
  for (const Step& k : steps) {
    cmd.m_spShot->m_cSummonType = static_cast<int8_t>(k.mode);
    cRunCmd st;
    st.m_lpCmd = &cmd;
    CmdHandlerTable[kCmdSummonBlock](user(), st);
    EXPECT_EQ(vars[0], k.stored) << "summon " << n;
    ++n;
  }
  EXPECT_EQ(CountPresentBlocks(), before);
  EvalContext().m_lpResult = nullptr;
  PlayStage.m_Palette.m_vBlock.pop_back();
}

}  // namespace

namespace {

// Before a shot fires, the computer-operated targets of its angle-target and movement-target
// slots are seen where they are now: their screen rectangles are refreshed, the others not.
TEST_F(ShotTest, FiringRefreshesTheScreenRectanglesOfComputerTargets) {
  cCharaCom first, second;
  for (cCharaCom* t : {&first, &second}) {
    t->Setup(98, user().m_Data, nullptr, 0, 0, 0);
    t->m_nAttr1 = 1;
    t->m_dX = user().m_dX;
    t->m_dY = user().m_dY;
  }
  user().SetTargetSlot(0, &first);
  user().SetTargetSlot(1, &second);
  struct Case {
    int aimSlot, moveSlot;
    bool firstSeen, secondSeen;
  };
  const Case cases[] = {{0, 1, true, true}, {1, 0, true, true}, {1, 1, false, true},
                        {0, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slots " << c.aimSlot << " " << c.moveSlot);
    first.UpdateScreenPos();
    second.UpdateScreenPos();
    const int firstLeft = first.m_nScrLeft, secondLeft = second.m_nScrLeft;
    first.m_dX += 40;
    second.m_dX += 40;
    cEdShot r = Record(0, 1, 2);
    r.m_cAimTarget = static_cast<int8_t>(c.aimSlot);
    r.m_cMoveTarget = static_cast<int8_t>(c.moveSlot);
    FireShot(StageShots(), user(), r);
    EXPECT_EQ(first.m_nScrLeft, firstLeft + (c.firstSeen ? 40 : 0));
    EXPECT_EQ(second.m_nScrLeft, secondLeft + (c.secondSeen ? 40 : 0));
    StageShots().Clear();
  }
  user().SetTargetSlot(0, nullptr);
  user().SetTargetSlot(1, nullptr);
}

TEST_F(ShotTest, AimAngleTowardsTheTargetAndAroundTheAutomaticScroll) {
  cCharaCom target;
  target.Setup(98, user().m_Data, nullptr, 0, 0, 0);
  target.m_nW = target.m_nH = 32;
  target.m_nPicOffX = target.m_nPicOffY = 0;  // the screen rectangle is the box
  target.m_nPicW = target.m_nPicH = 32;
  user().SetTargetSlot(0, &target);
  h.m_Play.m_Cam.x.m_dPos = std::floor(h.m_Play.m_Cam.x.m_dPos);
  h.m_Play.m_Cam.y.m_dPos = std::floor(h.m_Play.m_Cam.y.m_dPos);
  const cStageCamera& cam = StageCamera();
  const double px = cam.x.m_dPos + 100, py = cam.y.m_dPos + 100;
  const auto place = [&](double sx, double sy) {
    target.m_dX = cam.x.m_dPos + sx;
    target.m_dY = cam.y.m_dPos + sy;
    target.m_dRight = target.m_dX + 31;
    target.m_dBottom = target.m_dY + 31;
  };
  cEdShot r = Record(0, 1, 2);
  cShotParam p;
  p.m_dSpeed = 4;
  // Right of the point: 180; below: 270; left: 0 (each + 0.5 for the callers' truncation).
  place(284, 84);
  EXPECT_NEAR(AimAngle(px, py, user(), r, p), 180.5, 1e-9);
  place(84, 284);
  EXPECT_NEAR(AimAngle(px, py, user(), r, p), 270.5, 1e-9);
  place(-116, 84);
  EXPECT_NEAR(std::fmod(AimAngle(px, py, user(), r, p), 360), 0.5, 1e-9);
  // With the screen scrolling and the target carried by it, a shot that does not follow
  // the scroll leads the target: another angle, and the speed of that course.
  place(284, 284);
  EXPECT_NEAR(AimAngle(px, py, user(), r, p), 225.5, 1e-9);
  target.m_bScrollCarried = 1;
  h.m_Play.m_Cam.x.m_dAutoSpeed = 2;
  h.m_Play.m_Cam.x.m_bAtLimit = 0;
  const double led = AimAngle(px, py, user(), r, p);
  EXPECT_GT(std::fabs(led - 225.5), 1);
  EXPECT_GT(p.m_dSpeed, 0);
  // A scroll-synced record aims straight as without the scroll.
  r.m_cScrollSync = 1;
  EXPECT_NEAR(AimAngle(px, py, user(), r, p), 225.5, 1e-9);
  h.m_Play.m_Cam.x.m_dAutoSpeed = 0;
  user().SetTargetSlot(0, nullptr);
}

}  // namespace
