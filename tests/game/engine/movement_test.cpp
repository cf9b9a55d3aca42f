// Movement and physics: the velocities of the movement commands, the common tail with
// inertia and animation requests, command preparation with its zero and endless divisors,
// jumps, impacts, and per-step speed tables of every movement handler, over a set-up stage
// of the headless harness.
#include "game/engine/movement.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "foundation/version.h"
#include "game/app/replay_game.h"
#include "game/data/game_globals.h"
#include "game/engine/flow_engine.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"

namespace {

// Each test works on one character of its own, one command and that command's run state, and calls
// handlers or helpers by hand instead of running the flow engine. Nothing here moves the character
// by its speed, so a test can step a handler repeatedly from the same spot and read just the
// speeds it produced.
class MovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Other tests put their own handlers into the tables.
    RegisterMoveHandlers(CmdHandlerTable, CmdInitTable);
    h.Load(MakeTestStage(20, 15));
    // The step settings are written after the load, so these values are in force whatever the
    // stage held. Most expected numbers below assume them: one step per frame, and gravity 1 per
    // step.
    SetSteps(1, 1.0);
    c = MakeChara(480, 480);
  }
  void TearDown() override {
    // SystemData is global and many tests switch its older-rule flags on. Without this reset the
    // next test would run under the rules of the last one.
    SystemData = cEdSysData();
    SetCharaTriggerHook(nullptr);
  }
  // L sub-steps per frame and gravity per frame K.
  static void SetSteps(int l, double gravity) {
    PlayStage.m_nHitLevel = l;
    PlayStage.m_dGravity = gravity;
    // Comes last because the per-step values are worked out from the two fields above. With L = 2
    // and gravity 1, the gravity of one step becomes 0.25.
    PlayStage.DeriveHitLevel();
  }
  // x and y are the top left corner of a 32 pixel square, so a character at 480 covers 480 to 511
  // and has its centre at 496. It faces left and its facing is not fixed; tests change what they
  // need afterwards.
  static cCharaCom MakeChara(double x, double y) {
    cCharaCom ch;
    ch.m_nW = ch.m_nH = ch.m_nBaseW = ch.m_nBaseH = 32;
    ch.m_nAttr1 = 1;
    ch.m_nAttr3 = 1;
    ch.m_Data.m_cFacingFixed = 0;
    ch.m_Data.m_cFaceRight = 0;
    ch.m_dX = x;
    ch.m_dY = y;
    ch.ClampX(2);
    ch.ClampY(2);
    return ch;
  }
  // The record starts with its optional behaviour switched off, so a test turns on just the switch
  // it measures.
  static cEdMove Move() {
    cEdMove m;
    m.m_cAnime = 2;  // no animation request unless a test asks for one
    m.m_cTargetUnit = 1;
    m.m_cAngleReverse = m.m_cUntilReached = m.m_cMirrorX = m.m_cReverseOnTurn = 0;
    m.m_cTargetXOn = m.m_cTargetYOn = 0;
    return m;
  }
  // Runs a handler for `steps` steps, starting every step's frame speed afresh as the flow
  // engine does, and gives the speeds of each step.
  template <class F>
  std::vector<std::pair<double, double>> Steps(int steps, F handler) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < steps; ++i) {
      // The speed is cleared before the handler runs, so an entry holds what that one step gave
      // and not what an earlier step left.
      c.m_dSpeedX = 0;
      // A walker's vertical speed carries over from step to step, as a fall must. The second
      // number of a walker's entry can therefore date from before the handler ran.
      if (c.m_bFlying) c.m_dSpeedY = 0;
      handler();
      out.emplace_back(c.m_dSpeedX, c.m_dSpeedY);
    }
    return out;
  }

  // Sets the command state up for a command of `type` with move record `m` and `time`
  // tenths of a second, as flow set-up does: the state's set-up values, then the type's entry
  // of the set-up table.
  void Setup(int type, const cEdMove& m, int time, cChara* who = nullptr) {
    cmd = cFlowCmd();
    cmd.m_cKind = static_cast<int8_t>(type);
    cmd.m_sTime = static_cast<int16_t>(time);
    // The command owns a copy, so a test may change its record for the next set-up without
    // touching the command already prepared.
    cmd.m_spMove.reset(new cEdMove(m));
    Bind(who ? *who : c);
  }
  // The same for a command whose parameters matter and that has no move record.
  void SetupParams(int type, const cVector<int32_t>& params, int time, cChara* who = nullptr) {
    cmd = cFlowCmd();
    cmd.m_cKind = static_cast<int8_t>(type);
    cmd.m_sTime = static_cast<int16_t>(time);
    cmd.m_vParam = params;
    Bind(who ? *who : c);
  }
  // The state is filled from the command first, because the type's set-up entry then works on
  // those values. The state is given the address of cmd, and set-up can write back into it, as a
  // jump does with its time, so cmd has to stay in place while st is in use.
  void Bind(cChara& who) {
    st = cRunCmd();
    st.Init(&cmd, who.m_sParam, cStepScale{PlayStage.m_nSubSteps});
    const int type = FlowCmdType(cmd);
    // An entry may be null: the cancel move, type 8, has none and runs on the plain set-up values.
    if (CmdInitTable[type]) CmdInitTable[type](st, who);
  }
  // One step of the command's handler from the flow engine's table.
  void Run(cChara& who) { CmdHandlerTable[FlowCmdType(cmd)](who, st); }

  cStageHarness h;
  // Belongs to the fixture and is not entered in Charas, so stepping the stage would not reach it.
  cCharaCom c;
  cFlowCmd cmd;
  cRunCmd st;
};

// One component of a diagonal move at speed 2: 2 × cos 45° = √2, about 1.414.
const double kR2 = std::sqrt(2.0);

// The result lies in one turn. Mirroring 30 gives 360 - 30 = 330, 750 loses two full turns and
// leaves 30, and clone 3 with 100 degrees per clone gives 10 + 3 × 100 = 310. Mirroring needs both
// the record's switch and a character placed facing right.
TEST_F(MovementTest, InitMoveAngleMirrorsAndWraps) {
  struct Case {
    int angle, reverse, faceRight, clone, angleClone, want;
    const char* name;
  } cases[] = {
      {30, 1, 1, 0, 0, 330, "mirrored for a character placed facing right"},
      {30, 1, 0, 0, 0, 30, "placed facing left: not mirrored"},
      {750, 0, 0, 0, 0, 30, "750 wraps to 30"},
      {10, 0, 0, 3, 100, 310, "per-clone increase"},
  };
  for (const Case& k : cases) {
    cEdMove m = Move();
    m.m_sAngle = static_cast<int16_t>(k.angle);
    m.m_cAngleReverse = static_cast<int8_t>(k.reverse);
    m.m_sAngleClone = static_cast<int16_t>(k.angleClone);
    c.m_Data.m_cFaceRight = static_cast<int8_t>(k.faceRight);
    c.m_sParam = k.clone;
    InitMoveAngle(c, st, m);
    EXPECT_EQ(st.m_nAngle, k.want) << k.name;
  }
}

// Codes 0 and 1 depend on where the character faces, the others do not. A walker going up-left
// loses the vertical part but keeps √2 sideways; the speed is not raised back to 2.
TEST_F(MovementTest, DirectionVelocityTable) {
  struct Case {
    int code, flying, dir, fixed;
    double x, y;
    int facing;
    const char* name;
  } cases[] = {
      {8, 0, 0, 0, -kR2, 0, kFaceLeft, "up-left walking: no vertical part"},
      {8, 1, 0, 0, -kR2, -kR2, kFaceLeft, "up-left flying"},
      {11, 1, 0, 0, kR2, kR2, kFaceRight, "down-right flying"},
      {0, 0, 1, 0, 2, 0, kFaceRight, "front of a right-facing character"},
      {1, 0, 1, 0, -2, 0, kFaceLeft, "back of a right-facing character"},
      {6, 0, 0, 0, 0, 0, kFaceNone, "up for a walking character: nothing"},
      {7, 1, 0, 0, 0, 2, kFaceNone, "down flying"},
      {3, 0, 0, 1, 2, 0, 99, "fixed facing: no facing result"},
      {12, 1, 0, 0, -2, 0, kFaceLeft, "input direction with no key recorded: forward"},
  };
  for (const Case& k : cases) {
    c.m_bFlying = k.flying;
    c.m_nDir = k.dir;
    c.m_Data.m_cFacingFixed = static_cast<int8_t>(k.fixed);
    // Start values no case expects from the call, so an output that is left unwritten shows up.
    // With fixed facing the 99 must survive, which differs from kFaceNone being written.
    double x = 9, y = 9;
    int facing = 99;
    DirectionVelocity(c, 2, k.code, x, y, facing);
    EXPECT_NEAR(x, k.x, 1e-12) << k.name;
    EXPECT_NEAR(y, k.y, 1e-12) << k.name;
    EXPECT_EQ(facing, k.facing) << k.name;
  }
}

TEST_F(MovementTest, AngleVelocityTurnsFromTheDirectionsBaseAngle) {
  c.m_bFlying = 1;
  double x, y;
  int facing = 0;
  // Left counts as 180 degrees and y grows downwards, so turning by 90 gives 270: x = 3 × cos 270°
  // = 0 and y = 3 × sin 270° = -3, straight up. The facing still comes from the base direction,
  // not from the turned angle.
  AngleVelocity(c, 3, kDirLeft, 90, x, y, facing);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, -3, 1e-12);
  EXPECT_EQ(facing, kFaceLeft);
  AngleVelocity(c, 3, kDirRight, 0, x, y, facing);
  EXPECT_NEAR(x, 3, 1e-12);
  EXPECT_EQ(facing, kFaceRight);
  c.m_bFlying = 0;
  AngleVelocity(c, 3, kDirLeft, 90, x, y, facing);
  EXPECT_EQ(y, 0) << "a walking character gets no vertical speed";
}

TEST_F(MovementTest, TargetPointVelocityAndStepsToReachIt) {
  cEdMove m = Move();
  m.m_cTargetType = 1;  // relative
  m.m_cTargetXOn = m.m_cTargetYOn = 1;
  m.m_cUntilReached = 1;
  double x, y;
  int facing = 0, steps = -1;
  // A distance of 0 would make the direction 0 / 0; speeds and step count must come out as 0
  // instead.
  TargetPointVelocity(c, 4, 0, 0, m, x, y, facing, &steps);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(steps, 0) << "the target at the centre";
  // The distance is √(6² + 8²) = 10, so x = 6 / 10 × 4 = 2.4 and y = 8 / 10 × 4 = 3.2. The step
  // count is 10 / 4 = 2.5, cut to 2.
  TargetPointVelocity(c, 4, 6, 8, m, x, y, facing, &steps);
  EXPECT_DOUBLE_EQ(x, 2.4);
  EXPECT_DOUBLE_EQ(y, 3.2);
  EXPECT_EQ(steps, 2) << "distance 10 at speed 4";
  EXPECT_EQ(facing, kFaceRight);
  m.m_cNoJitter = 1;
  // One step of 40 would overshoot the 10 pixels left and the character would swing around the
  // point, so the no-jitter switch holds it still and gives no facing.
  TargetPointVelocity(c, 40, 6, 8, m, x, y, facing, &steps);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(x, 0) << "less than a step left: held still";
  EXPECT_EQ(y, 0);
  EXPECT_EQ(facing, kFaceNone);
  m.m_cTargetType = 0;  // from the placement origin
  // The distance is measured from the character's centre, 16 pixels in from its corner. The
  // placement origin is thus 5 pixels to the left and level with it, which gives x = -1 at speed
  // 1. The step count may be left out with a null pointer.
  c.m_dPlacedX = c.m_dX + 16 - 5;
  c.m_dPlacedY = c.m_dY + 16;
  TargetPointVelocity(c, 1, 0, 0, m, x, y, facing, nullptr);
  EXPECT_DOUBLE_EQ(x, -1);
  EXPECT_EQ(facing, kFaceLeft);
}

TEST_F(MovementTest, ApplyMoveWithInertiaCorrectsTurnsAndHoldsTheMaximum) {
  cEdMove m = Move();
  m.m_cInertia = 1;
  m.m_dTurnCorrection = 2;
  // High enough that the limit plays no part until it is lowered further down.
  st.m_dMaxSpeed = 100;
  c.m_dInertiaX = 3;
  c.m_bNotAccel[0] = 1;
  // The inertia runs right at 3 and the move pushes left, so the push is multiplied by the turn
  // correction of 2 before it is added.
  ApplyMove(c, -1, 0, kFaceNone, st, m, 0);
  EXPECT_DOUBLE_EQ(c.m_dInertiaX, 3 + 2 * cObject::ToFrameSpeed(-1));
  EXPECT_EQ(c.m_bNotAccel[0], 1) << "a turn keeps the not-accelerated word";
  EXPECT_EQ(c.m_dSpeedX, 0) << "with inertia the frame speed is left alone";
  // The inertia is still positive, so this push agrees with it: it counts as acceleration and
  // clears the word.
  ApplyMove(c, 1, 0, kFaceNone, st, m, 0);
  EXPECT_EQ(c.m_bNotAccel[0], 0);
  st.m_dMaxSpeed = 0.01;
  // The limit applies to each axis with its sign kept. It also brings an inertia already above it,
  // here nearly 3, down to 0.01.
  for (int i = 0; i < 10; ++i) ApplyMove(c, 60, -60, kFaceNone, st, m, 0);
  EXPECT_DOUBLE_EQ(c.m_dInertiaX, 0.01);
  EXPECT_DOUBLE_EQ(c.m_dInertiaY, -0.01);
}

// The calls build on each other: facing and animation request carry over from one to the next, so
// their order matters.
TEST_F(MovementTest, ApplyMoveFacingAndAnimationPriority) {
  cEdMove m = Move();
  m.m_cAnime = 0;
  // The facing follows the argument and not the sign of the speed: x is -1, yet the character
  // turns right.
  ApplyMove(c, -1, 0, kFaceRight, st, m, 0);
  EXPECT_EQ(c.m_nDir, 1);
  EXPECT_EQ(c.m_nMoveAnime, 1);
  EXPECT_EQ(c.m_nMoveAnimePriority, 2);
  m.m_cAnime = 1;
  ApplyMove(c, 0, 0, kFaceNone, st, m, 0);
  EXPECT_EQ(c.m_nMoveAnime, 1) << "a later standing request does not replace moving";
  EXPECT_EQ(c.m_nMoveAnimePriority, 2);
  c.m_Data.m_cFacingFixed = 1;
  ApplyMove(c, 0, 0, kFaceLeft, st, m, 0);
  EXPECT_EQ(c.m_nDir, 1) << "fixed facing";
  // The last argument forces the turn past a fixed facing, but not past the record's keep-facing
  // switch tested next.
  ApplyMove(c, 0, 0, kFaceLeft, st, m, 1);
  EXPECT_EQ(c.m_nDir, 0) << "forced";
  m.m_cKeepFacing = 1;
  ApplyMove(c, 0, 0, kFaceRight, st, m, 1);
  EXPECT_EQ(c.m_nDir, 0) << "keep facing wins even when forced";
}

// The resistance is taken off the magnitude, the rest is held at 20 and the sign put back. 25 - 3
// = 22 becomes 20, -30 against 4 leaves 26 and becomes -20, and 2 - 5 is below 0 and gives 0, not
// a push the other way.
TEST_F(MovementTest, ApplyImpactAppliesTheResistance) {
  struct Case {
    int strength, resist, applied;
  } cases[] = {{25, 3, 20}, {-2, 5, 0}, {-30, 4, -20}, {5, 0, 5}};
  for (const Case& k : cases) {
    c.m_Data.m_cImpactResist = static_cast<int8_t>(k.resist);
    int applied = 99;
    c.ApplyImpact(static_cast<int8_t>(k.strength), 1, 0, &applied);
    EXPECT_EQ(applied, k.applied) << k.strength << " - " << k.resist;
  }
  int untouched = 99;
  // Strength 0 returns before the result is written, unlike a strength used up by resistance,
  // which reports 0.
  c.ApplyImpact(0, 1, 0, &untouched);
  EXPECT_EQ(untouched, 99) << "strength 0 does nothing";
  // The inertia points left and the impact right. The inertia is dropped entirely instead of being
  // added to the impact.
  c.m_dInertiaX = -1;
  c.m_Data.m_cImpactResist = 0;
  c.ApplyImpact(10, 1, 0, nullptr);
  EXPECT_GT(c.m_dImpactX, 0);
  EXPECT_EQ(c.m_dInertiaX, 0) << "an opposed inertia ends";
  EXPECT_EQ(c.m_bImpacted, 1);
}

// One call takes 1 off the magnitude at these settings. 1.5 becomes 0.5, while -0.5 would pass 0
// and stops there, so a decaying impact does not turn into one the other way.
TEST_F(MovementTest, ImpactsDecayLinearly) {
  c.m_dImpactX = 1.5;
  c.m_dImpactY = -0.5;
  c.m_dPrevImpactY = -0.5;
  c.DecayImpacts();
  EXPECT_DOUBLE_EQ(c.m_dImpactX, 0.5);
  EXPECT_EQ(c.m_dImpactY, 0);
  EXPECT_EQ(c.m_dPrevImpactY, 0) << "crossing 0 cancels the y impact";
  c.DecayImpacts();
  EXPECT_EQ(c.m_dImpactX, 0);
}

TEST_F(MovementTest, JumpSpeedsStepsAndTimes) {
  const double g = PlayStage.m_dGravityStep;
  // Speeds upwards are negative.
  EXPECT_DOUBLE_EQ(JumpSpeed(0, 0), -g) << "level 0 still rises one step of gravity";
  // L = 1, gravity 1: JumpSteps(v) = floor(1 - v / G), JumpTime = steps / 6 + 1.
  struct Case {
    int level, steps, time;
  } cases[] = {{0, 2, 1}, {1, 7, 2}, {2, 9, 2}, {4, 12, 3}, {10, 19, 4}};
  for (const Case& k : cases) {
    const double v = JumpSpeedForLevel(static_cast<int8_t>(k.level), 0);
    // Level 4 gives (-1 - √513) / 2, about -11.82. Then floor(1 + 11.82) = 12 steps, and 12 / 6 +
    // 1 = 3 tenths. The division is whole, so 7 and 9 steps both last 2 tenths.
    EXPECT_DOUBLE_EQ(v, (-1 - std::sqrt(128.0 * k.level + 1)) * 0.5) << k.level;
    EXPECT_EQ(JumpSteps(v), k.steps) << k.level;
    EXPECT_EQ(JumpTime(static_cast<int8_t>(k.level), 0), k.time) << k.level;
  }
  SetSteps(2, 1.0);  // G = 0.25, D = 2
  EXPECT_EQ(JumpSteps(JumpSpeedForLevel(4, 0)), 25);
  // 25 / 2 = 12 frames and 12 / 6 + 1 = 3, the same time as with one step per frame: the time must
  // not depend on the number of sub-steps.
  EXPECT_EQ(JumpTime(4, 0), 3) << "25 steps / 2 / 6 + 1";
  SystemData.m_bCompat844HeroJumpHeight = 1;
  // The factor is 0.99 - 0.025 = 0.965 at gravity 1. The second argument selects the player, and
  // the speed without it serves as the base of the comparison.
  EXPECT_DOUBLE_EQ(JumpSpeed(64, 1), JumpSpeed(64, 0) * (0.99 - 1.0 * 0.025))
      << "older player jump height";
}

// The step count divides the speed by gravity, so gravity 0 needs its own answer: no speed and one
// frame's worth of steps, here 3.
TEST_F(MovementTest, ZeroGravityJumpsAreFiniteAndLastOneTenth) {
  SetSteps(3, 0);
  EXPECT_EQ(JumpSpeed(64, 0), 0);
  EXPECT_EQ(JumpSteps(JumpSpeed(64, 0)), 3);
  EXPECT_EQ(JumpTime(4, 0), 1);
  // The third parameter is the jump level. The command is set up with time 0, the jump writes 1
  // into it, and the duration follows as 1 tenth × 6 frames × 3 steps = 18.
  SetupParams(10, {0, 0, 4}, 0);
  EXPECT_EQ(cmd.m_sTime, 1);
  EXPECT_EQ(st.m_nDuration, 18);
}

// Time type 1 works out the speed from distance and time, type 2 the duration from distance and
// speed. Unit 0 counts half blocks of 16 pixels: 2 × 16 / 8 = 4. With type 2, 10 / 4 = 2.5 is cut
// to 2 steps.
TEST_F(MovementTest, SpeedOrDurationGuardsZeroDivisors) {
  struct Case {
    int timeType, distance, unit;
    double speed;
    int duration, compat;
    double wantSpeed;
    int wantDuration;
    const char* name;
  } cases[] = {
      {1, 5, 1, 0, 10, 0, 0.5, 10, "distance and time"},
      {1, 2, 0, 0, 8, 0, 4, 8, "half blocks"},
      {1, 0, 1, 0, 0, 0, 0, 0, "0 / 0 is 0"},
      {1, 5, 1, 0, 0, 0, 6, 0, "x / 0 is held at the stage's largest step"},
      {1, -5, 1, 0, 0, 0, -6, 0, "-x / 0 likewise"},
      {2, 10, 1, 4, 0, 0, 4, 2, "speed and distance"},
      {2, 10, 1, -4, 0, 0, -4, 2, "negative speed: positive duration"},
      {2, 10, 1, -4, 0, 1, -4, -2, "older rule keeps it negative"},
      {2, 10, 1, 0, 0, 0, 0, 1, "speed 0: one step"},
  };
  for (const Case& k : cases) {
    SystemData.m_bCompat694NegSpeed = k.compat;
    cEdMove m = Move();
    m.m_cTimeType = static_cast<int8_t>(k.timeType);
    m.m_sDistance = static_cast<int16_t>(k.distance);
    m.m_cDistanceUnit = static_cast<int8_t>(k.unit);
    // A fresh state for every row, so that the speed or duration worked out for one row cannot
    // feed the next.
    st = cRunCmd();
    st.m_dSpeed = k.speed;
    st.m_nDuration = k.duration;
    SpeedOrDuration(st, m, 0);
    EXPECT_DOUBLE_EQ(st.m_dSpeed, k.wantSpeed) << k.name;
    EXPECT_EQ(st.m_nDuration, k.wantDuration) << k.name;
    EXPECT_TRUE(std::isfinite(st.m_dSpeed)) << k.name;
  }
}

TEST_F(MovementTest, SafeNumbers) {
  // 0 / 0 gives 0 even though a limit is passed; the limit stands in just for a non-zero number
  // over 0 and takes that number's sign.
  EXPECT_EQ(SafeDiv(0, 0, 7), 0);
  EXPECT_EQ(SafeDiv(3, 0, 7), 7);
  EXPECT_EQ(SafeDiv(-3, 0, 7), -7);
  EXPECT_EQ(SafeDiv(3, INFINITY, 7), 0);
  EXPECT_EQ(SafeDiv(NAN, 2, 7), 0);
  EXPECT_EQ(SafeTrunc(NAN), 0);
  // Converting a double outside the range of int is undefined in C++, so the value is held at the
  // ends of the range and NaN becomes 0.
  EXPECT_EQ(SafeTrunc(1e300), INT_MAX);
  EXPECT_EQ(SafeTrunc(-1e300), INT_MIN);
  EXPECT_EQ(SafeTrunc(-2.7), -2);
}

// Of the impacts, an upward one (negative) suspends gravity, while a downward one lets it act as
// usual.
TEST_F(MovementTest, GravityIsSkippedWhileFlyingRidingCancelledOrKnockedUp) {
  struct Case {
    int flying, riding, noGravity;
    double impactY, want;
  } cases[] = {{0, 0, 0, 0, 1}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0},
               {0, 0, 0, -1, 0}, {0, 0, 0, 1, 1}};
  for (const Case& k : cases) {
    c.m_bFlying = k.flying;
    c.m_lpRideChara = k.riding;
    c.m_bNoGravity = k.noGravity;
    c.m_dImpactY = k.impactY;
    // Cleared for each row because gravity adds to the speed already there.
    c.m_dSpeedY = 0;
    c.ApplyGravity();
    EXPECT_EQ(c.m_dSpeedY, k.want);
  }
}

// ---- per-step speed tables of the handlers ------------------------------------------------

TEST_F(MovementTest, StraightMoveOfAWalkerNeverMovesVertically) {
  cEdMove m = Move();
  m.m_sSpeed = 20;  // 2 pixels per step at L = 1
  m.m_sAngle = 45;
  m.m_cDirection = 2;
  Setup(2, m, 1);
  // One tenth of a second is 6 frames, and with one step per frame that is 6 steps.
  EXPECT_EQ(st.m_nDuration, 6);
  const auto s = Steps(3, [&] { Run(c); });
  for (const auto& v : s) {
    EXPECT_NEAR(v.first, -std::cos(45 * 0.017453292519943278) * 2, 1e-12);
    EXPECT_EQ(v.second, 0);
  }
  // Left plus 45 degrees is 225, so both parts are -2 × cos 45° = -√2. The flyer keeps the
  // vertical one that the walker lost above.
  c.m_bFlying = 1;
  Setup(2, m, 1);
  const auto f = Steps(1, [&] { Run(c); });
  EXPECT_NEAR(f[0].second, -kR2, 1e-12);
}

TEST_F(MovementTest, StraightMoveReversesOnATurnOnlyWithFixedFacing) {
  cEdMove m = Move();
  m.m_sSpeed = 10;
  m.m_cDirection = 2;
  m.m_cReverseOnTurn = 1;
  for (int fixed = 0; fixed < 2; ++fixed) {
    c.m_nDir = 0;
    c.m_Data.m_cFacingFixed = static_cast<int8_t>(fixed);
    Setup(2, m, 1);
    int step = 0;
    const auto s = Steps(3, [&] {
      // The counter is 1 on the second call, so the first step still runs with the facing the
      // command was set up with.
      if (step++ == 1) c.m_nDir = 1;  // turned by something else before step 2
      Run(c);
    });
    EXPECT_EQ(s[0].first, -1);
    EXPECT_EQ(s[1].first, fixed ? 1 : -1) << fixed;
    // The reversal happens once per turn. The third step keeps the new sign because the facing has
    // not changed again.
    EXPECT_EQ(s[2].first, fixed ? 1 : -1) << fixed;
  }
}

// The record's switch against moving in x stops the move, except under the older rule, where a
// straight move ignores it.
TEST_F(MovementTest, StraightMoveAxisSwitchAndOlderRule) {
  cEdMove m = Move();
  m.m_sSpeed = 10;
  m.m_cDirection = 2;
  m.m_cNoMoveX = 1;
  for (int compat = 0; compat < 2; ++compat) {
    SystemData.m_bCompat772StraightAxis = compat;
    Setup(2, m, 1);
    const auto s = Steps(1, [&] { Run(c); });
    EXPECT_EQ(s[0].first, compat ? -1 : 0) << compat;
  }
}

TEST_F(MovementTest, StraightMoveToATargetLastsDistanceOverSpeedSteps) {
  cEdMove m = Move();
  m.m_cSetType = 1;
  m.m_cTargetType = 1;
  m.m_cTargetXOn = 1;
  m.m_sTargetXDot = 100;
  m.m_cUntilReached = 1;
  m.m_sSpeed = 40;  // 4 pixels per step
  Setup(2, m, 1);
  const auto s = Steps(1, [&] { Run(c); });
  // 100 pixels at 4 per step take 25 steps, and this count replaces the duration of 6 that one
  // tenth would give.
  EXPECT_EQ(st.m_nRemaining, 25) << "whatever the command's own duration of 6";
  EXPECT_EQ(s[0].first, 4);
}

TEST_F(MovementTest, GroundTurnMoveTurnsAtLedgesAndIgnoresFlyers) {
  // A ledge: solid cells under columns 5..6 of the stage, row 8.
  const cStagePlay& p = h.m_Play;
  for (int col = 15; col <= 16; ++col) {
    // Cell indices here run 10 ahead of the stage's own columns and rows, so column 5, row 8 of
    // the stage is cell (15, 18).
    BlockTable.At(p.CellIndex(col, 18)).m_Block.m_cBlockType = 1;
  }
  // The character covers x 532 to 563. Its left side is over cell 16, which is solid, and its
  // right side over cell 17, which is empty.
  c = MakeChara((16 * 32) + 20, 17 * 32);  // bottom 575; the right foot past the ledge
  c.m_nDir = 1;
  cEdMove m = Move();
  m.m_sSpeed = 10;
  Setup(3, m, 1);
  const auto s = Steps(2, [&] { Run(c); });
  // The speed is taken from the facing before the ledge is checked, so a turn shows in the speed
  // one step later.
  EXPECT_EQ(s[0].first, 1) << "moving right this step";
  EXPECT_EQ(c.m_nDir, 0) << "ground only under the left side turns it left";
  EXPECT_EQ(s[1].first, -1);
  SystemData.m_bCompat804TurnNeg = 0;
  // Written straight into the state. The character has not moved in the meantime, so the same
  // ledge is tested again and just the sign differs.
  st.m_dSpeed = -1;
  c.m_nDir = 1;
  Steps(1, [&] { Run(c); });
  EXPECT_EQ(c.m_nDir, 1) << "a negative speed swaps the turn";
  SystemData.m_bCompat804TurnNeg = 1;
  Steps(1, [&] { Run(c); });
  EXPECT_EQ(c.m_nDir, 0) << "older rule: not swapped";
  c.m_bFlying = 1;
  c.m_nDir = 1;
  const auto f = Steps(1, [&] { Run(c); });
  EXPECT_EQ(f[0].first, 0);
  EXPECT_EQ(c.m_nDir, 1);
}

// The phase advances 60 degrees a step and the velocity is the tangent of the circle, so x follows
// -cos of 0, 60, 120, 180, 240 and 300 degrees. Six directions evenly spread over a turn add up to
// 0, which brings the character back to its start.
TEST_F(MovementTest, CircleMoveClosesItsCircle) {
  c.m_bFlying = 1;
  cEdMove m = Move();
  m.m_cTimeType = 1;       // speed given
  m.m_sSpeed = 600;        // 60 pixels of phase per step: 6 steps per turn
  m.m_sRadius = 2;         // 2 half blocks
  m.m_sDistance = 360;
  Setup(4, m, 1);
  EXPECT_EQ(st.m_nRadius, 32);
  EXPECT_EQ(st.m_nDuration, 6);
  const auto s = Steps(6, [&] { Run(c); });
  double sx = 0, sy = 0;
  const double want[6] = {-1, -0.5, 0.5, 1, 0.5, -0.5};  // × radius × π/180 × speed
  // The length of one step's velocity: radius 32 times 60 degrees in radians, about 33.51 pixels.
  const double k = 32 * 0.017453292519943278 * 60;
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(s[i].first, want[i] * k, 1e-9) << i;
    sx += s[i].first;
    sy += s[i].second;
  }
  EXPECT_NEAR(sx, 0, 1e-9);
  EXPECT_NEAR(sy, 0, 1e-9);
  // Changed after set-up, so the handler itself has to cope with a radius of 0.
  st.m_nRadius = 0;
  const auto z = Steps(1, [&] { Run(c); });
  EXPECT_EQ(z[0].first, 0) << "radius 0 does nothing";
}

// Each axis is judged on its own against the character's screen rectangle. At (620, 100) just the
// right margin is entered, so it moves left and not up. Both axes get the full speed of 1; it is
// not shared out as on a diagonal.
TEST_F(MovementTest, AvoidMoveLeavesTheScreenEdgeMargins) {
  c.m_bFlying = 1;
  cEdMove m = Move();
  m.m_sSpeed = 10;
  m.m_cDirection = 8;  // up-left
  Setup(7, m, 1);
  // Faces right while the move goes left, so a turn made by the handler would show.
  c.m_nDir = 1;
  struct Case {
    int left, top;
    double x, y;
  } cases[] = {{620, 460, -1, -1}, {100, 100, 0, 0}, {620, 100, -1, 0}};
  for (const Case& k : cases) {
    c.m_nScrLeft = k.left, c.m_nScrTop = k.top;
    c.m_nScrRight = k.left + 31, c.m_nScrBottom = k.top + 31;
    const auto s = Steps(1, [&] { Run(c); });
    EXPECT_EQ(s[0].first, k.x) << k.left;
    EXPECT_EQ(s[0].second, k.y) << k.top;
  }
  EXPECT_EQ(c.m_nDir, 1) << "an avoid move never turns the character";
}

TEST_F(MovementTest, CancelMoveStopsEverything) {
  c.m_dImpactX = c.m_dImpactY = c.m_dPrevImpactY = 2;
  c.m_dSpeedX = c.m_dSpeedY = c.m_dInertiaX = c.m_dInertiaY = 1;
  c.m_bScreenLockX = 1;
  SetupParams(8, {}, 1);
  Run(c);
  EXPECT_EQ(c.m_dImpactX + c.m_dImpactY + c.m_dPrevImpactY + c.m_dSpeedX + c.m_dSpeedY +
                c.m_dInertiaX + c.m_dInertiaY,
            0);
  EXPECT_EQ(c.m_bScreenLockX, 0);
  // The handler also leaves gravity switched off, otherwise this call would give the stopped
  // character a speed of 1 at once.
  c.ApplyGravity();
  EXPECT_EQ(c.m_dSpeedY, 0) << "no gravity for the rest of the frame";
}

// The turn command acts on characters whose facing is fixed and leaves the first row, with free
// facing, as it was. Parameters 1 and 0 mean right and left, 10 turns towards the side of the last
// side block and 11 away from it.
TEST_F(MovementTest, TurnOnlyWithFixedFacing) {
  struct Case {
    int fixed, param, wall, dir0, want;
  } cases[] = {{0, 1, 0, 0, 0}, {1, 1, 0, 0, 1}, {1, 0, 0, 1, 0}, {1, 10, 1, 0, 1},
               {1, 11, 1, 1, 0}, {1, 12, 0, 1, 1}};
  for (const Case& k : cases) {
    c.m_Data.m_cFacingFixed = static_cast<int8_t>(k.fixed);
    c.m_nLastSideBlock = k.wall;
    c.m_nDir = k.dir0;
    SetupParams(9, {k.param}, 1);
    Run(c);
    EXPECT_EQ(c.m_nDir, k.want) << k.param;
  }
}

}  // namespace

namespace {

TEST_F(MovementTest, JumpCommandIsPreparedFromItsLevel) {
  static int jumps;
  static double seenSpeed;
  // Overrides UpdateJump to record the call instead of jumping. The counters are static because a
  // class inside a function cannot use that function's ordinary locals.
  struct cJumper : cCharaCom {
    void UpdateJump(cRunCmd* state) override {
      ++jumps;
      seenSpeed = state->m_dSpeed;
    }
  } j;
  // Statics outlive the test, so a repeated run in the same program has to start from 0.
  jumps = 0;
  SetupParams(10, {0, 0, 4}, 0, &j);
  EXPECT_DOUBLE_EQ(st.m_dSpeed, JumpSpeedForLevel(4, 0));
  EXPECT_EQ(cmd.m_sTime, 3) << "the jump's time is written into the command";
  EXPECT_EQ(st.m_nDuration, 18);
  j.m_bScreenLockX = 1;
  Run(j);
  EXPECT_EQ(jumps, 1);
  EXPECT_DOUBLE_EQ(seenSpeed, st.m_dSpeed);
  // Like the cancel move, a jump releases the horizontal screen lock.
  EXPECT_EQ(j.m_bScreenLockX, 0);
  EXPECT_EQ(st.m_nStepCount, 1);
}

}  // namespace

namespace {

// A move towards a target ignores a turn made on the way and goes on at -1. Under the older rule
// it reverses to +1 and leaves the target behind.
TEST_F(MovementTest, ReverseOnTurnOfATargetMoveOnlyUnderTheOlderRule) {
  cEdMove m = Move();
  m.m_cSetType = 1;
  m.m_cTargetType = 1;
  m.m_cTargetXOn = 1;
  m.m_sTargetXDot = -100;
  m.m_sSpeed = 10;
  m.m_cReverseOnTurn = 1;
  // Reversing on a turn needs fixed facing, so without this neither rule would show a change.
  c.m_Data.m_cFacingFixed = 1;
  for (int compat = 0; compat < 2; ++compat) {
    SystemData.m_bCompat782StraightTarget = compat;
    c.m_nDir = 0;
    Setup(2, m, 1);
    int step = 0;
    const auto s = Steps(2, [&] {
      if (step++ == 1) c.m_nDir = 1;
      Run(c);
    });
    EXPECT_EQ(s[0].first, -1);
    EXPECT_EQ(s[1].first, compat ? 1 : -1) << compat;
  }
}

TEST_F(MovementTest, IntegrateImpactYCarriesTheImpactsChange) {
  // Cell (15, 16) starts at y = 512, right below a character that covers 480 to 511.
  BlockTable.At(h.m_Play.CellIndex(15, 16)).m_Block.m_cBlockType = 1;
  struct Case {
    int flying, onGround;
    double impact, prev, speed, wantSpeed, wantImpact;
    const char* name;
  } cases[] = {
      {1, 0, 2, 1, 0.5, 2.5, 2, "flying: the whole impact"},
      {0, 1, 2, 1, 0.5, 0.5, 0, "standing, knocked down: cancelled"},
      {0, 0, 1.5, 2, 3, 2.5, 1.5, "in the air: the change of the impact"},
      {0, 1, -2, 0, 0, -2, -2, "standing, knocked up"},
  };
  // A flyer takes the whole impact: 0.5 + 2 = 2.5. In the air a walker takes the change since the
  // last step, as its speed already holds the rest: 3 + (1.5 - 2) = 2.5. On the ground a downward
  // impact is dropped and the speed stays 0.5. The previous impact ends equal to the current one,
  // ready for the next difference.
  for (const Case& k : cases) {
    c.m_bFlying = k.flying;
    c.m_nStandCell = k.onGround ? h.m_Play.CellIndex(15, 16) : -1;
    c.m_dImpactY = k.impact;
    c.m_dPrevImpactY = k.prev;
    c.m_dSpeedY = k.speed;
    c.IntegrateImpactY();
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, k.wantSpeed) << k.name;
    EXPECT_DOUBLE_EQ(c.m_dImpactY, k.wantImpact) << k.name;
    EXPECT_DOUBLE_EQ(c.m_dPrevImpactY, k.wantImpact) << k.name;
  }
}

}  // namespace

namespace {

// ---- charge and homing --------------------------------------------------------------------

// A target for the aim: screen rectangle and stage box set directly.
void PlaceOnScreen(cChara& o, int left, int top) {
  o.m_nPicW = o.m_nPicH = 32;
  o.m_nScrLeft = left;
  o.m_nScrTop = top;
  // Right and bottom are the last pixels inside the rectangle, hence 31 for a width of 32.
  o.m_nScrRight = left + 31;
  o.m_nScrBottom = top + 31;
}

// The distance is √(30² + 40²) = 50, so speed 5 splits into 3 and 4. That course is 53.13 degrees;
// with a turn of 90 the expected values are 5 × cos and sin of 143, which is 53 + 90 in whole
// degrees. The older rule's values belong to 144 degrees.
TEST_F(MovementTest, ChargeAimsOnceAtItsTargetAndTurnsByItsAngle) {
  cCharaCom t = MakeChara(600, 480);
  c.SetTargetSlot(0, &t);
  struct Case {
    int flying, angle, compat, empty;
    double x, y;
    int dir;
    const char* name;
  } cases[] = {
      {1, 0, 0, 0, 3, 4, 1, "flying: towards the aim point"},
      {0, 0, 0, 0, 5, 0, 1, "walking: full speed along the ground"},
      {1, 90, 0, 0, -3.99318, 3.00908, 1, "turned by 90 degrees"},
      {1, 90, 1, 0, -4.04508, 2.93893, 1, "turned under the older rule"},
      {1, 0, 0, 1, 0, 0, 0, "no target: stands still"},
  };
  for (const Case& k : cases) {
    SystemData.m_bCompat722ChargeAngle = k.compat;
    c.m_bFlying = k.flying;
    c.m_nDir = 0;
    c.SetTargetSlot(0, k.empty ? nullptr : &t);
    PlaceOnScreen(c, 100, 100);
    PlaceOnScreen(t, 130, 140);  // 30 right and 40 down
    cEdMove m = Move();
    m.m_sSpeed = 50;  // 5 pixels per step
    m.m_sAngle = static_cast<int16_t>(k.angle);
    m.m_cTarget = 0;
    Setup(5, m, 1);
    const auto s = Steps(3, [&] {
      Run(c);
      // Moved after the first step has taken its aim. A handler that aimed again would change
      // course in steps two and three.
      PlaceOnScreen(t, 0, 0);  // the target moves away; the charge keeps its course
    });
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(s[i].first, k.x, 1e-4) << k.name << " step " << i;
      // A walker's vertical speed is not cleared between steps and may hold the value of an
      // earlier row, so it is compared for flyers alone.
      if (k.flying) EXPECT_NEAR(s[i].second, k.y, 1e-4) << k.name << " step " << i;
    }
    EXPECT_EQ(c.m_nDir, k.dir) << k.name;
  }
}

TEST_F(MovementTest, HomingFollowsTheTargetsPathStepsBehind) {
  cCharaCom t = MakeChara(600, 480);
  c.m_bFlying = 1;
  c.SetTargetSlot(1, &t);
  PlaceOnScreen(c, 100, 100);
  cEdMove m = Move();
  m.m_sSpeed = 50;
  m.m_cTarget = 1;
  m.m_sRadius = 3;  // three steps behind at L = 1
  Setup(6, m, 2);
  EXPECT_EQ(st.m_nRadius, 3);
  // The target walks down 10 pixels a step, 100 pixels to the right.
  int n = 0;
  const auto s = Steps(10, [&] {
    // The target is placed before the handler runs, so on step i it is 10 × i pixels lower than
    // the character.
    PlaceOnScreen(t, 200, 100 + 10 * n++);
    Run(c);
  });
  // Aimed at the points of steps 0, 0, 3, 6 on steps 0, 3, 6, 9; held in between.
  const double want[10] = {0, 0, 0, 0, 0, 0, 30, 30, 30, 60};
  for (int i = 0; i < 10; ++i) {
    const double dy = want[i];
    // The vertical share of speed 5 towards a point 100 right and dy down. For dy = 30 that is 30
    // / 104.4 × 5, about 1.44.
    EXPECT_NEAR(s[i].second, dy / std::sqrt(100 * 100 + dy * dy) * 5, 1e-9) << i;
  }
  // Without a delay every step aims at the target's point of that step.
  m.m_sRadius = 0;
  Setup(6, m, 2);
  n = 0;
  const auto now = Steps(3, [&] {
    PlaceOnScreen(t, 200, 100 + 10 * n++);
    Run(c);
  });
  // The third step aims at the third position, 20 pixels down, with no lag: 20 / 101.98 × 5, about
  // 0.98.
  EXPECT_NEAR(now[2].second, 20 / std::sqrt(100 * 100 + 20 * 20) * 5, 1e-9);
}

TEST_F(MovementTest, HomingWithoutATargetOrOnTheGround) {
  cCharaCom t = MakeChara(600, 480);
  cEdMove m = Move();
  m.m_sSpeed = 50;
  m.m_cAnime = 0;
  m.m_cTarget = 0;
  m.m_sRadius = 0;
  c.SetTargetSlot(0, nullptr);
  Setup(6, m, 1);
  // Cleared after set-up, so a request found later can have come from the handler alone.
  c.m_bMoveAnime = 0;
  const auto none = Steps(2, [&] { Run(c); });
  EXPECT_EQ(none[1].first, 0);
  EXPECT_EQ(c.m_bMoveAnime, 0) << "an empty slot asks for no animation";
  // The step is not counted while the slot is empty, so the first step with a target still counts
  // as the first.
  EXPECT_EQ(st.m_nStepCount, 0);
  // A walker homes along the ground; x disabled stops it without counting the step.
  c.SetTargetSlot(0, &t);
  Setup(6, m, 1);
  const auto walk = Steps(1, [&] { Run(c); });
  EXPECT_EQ(walk[0].first, 5) << "the target is to the right";
  EXPECT_EQ(c.m_bMoveAnime, 1);
  m.m_cNoMoveX = 1;
  Setup(6, m, 1);
  const auto stop = Steps(1, [&] { Run(c); });
  EXPECT_EQ(stop[0].first, 0);
  EXPECT_EQ(st.m_nStepCount, 0);
  // Within one step of the point, prevent-jitter sets the walker on it.
  m.m_cNoMoveX = 0;
  m.m_cNoJitter = 1;
  t.m_dX = c.m_dX + 3;
  Setup(6, m, 1);
  const double x0 = c.m_dX;
  const auto snap = Steps(1, [&] { Run(c); });
  EXPECT_EQ(snap[0].first, 0);
  // The target is 3 pixels away and a step is 5, so the position is set directly and the speed
  // stays 0; having both would carry the walker past the point.
  EXPECT_EQ(c.m_dX, x0 + 3);
}

// Mirroring acts on characters placed facing right. The x switch moves the start by 180 degrees,
// 30 to 210, and swaps rotation 0 and 1; the y switch swaps the rotation alone, so both together
// leave it as it was. Rotation 2 is not swapped.
TEST_F(MovementTest, CircleMirroredForACharacterPlacedFacingRight) {
  struct Case {
    int faceRight, mirrorX, mirrorY, rotation, wantRotation, wantStart;
  } cases[] = {
      {0, 1, 1, 0, 0, 30},  {1, 0, 0, 0, 0, 30},   {1, 1, 0, 0, 1, 210},
      {1, 1, 1, 0, 0, 210}, {1, 0, 1, 1, 0, 30},   {1, 1, 0, 2, 2, 210},
  };
  for (const Case& k : cases) {
    c.m_Data.m_cFaceRight = static_cast<int8_t>(k.faceRight);
    cEdMove m = Move();
    m.m_cDirection = static_cast<int8_t>(k.rotation);
    m.m_cMirrorX = static_cast<int8_t>(k.mirrorX);
    m.m_cMirrorY = static_cast<int8_t>(k.mirrorY);
    m.m_sAngle = 30;
    m.m_sDistance = 390;
    m.m_sRadius = 1;
    Setup(4, m, 1);
    EXPECT_EQ(st.m_cSetting, k.wantRotation) << k.faceRight << k.mirrorX << k.mirrorY;
    EXPECT_EQ(st.m_nStartAngle, k.wantStart) << k.faceRight << k.mirrorX << k.mirrorY;
    // The end moves along with the start: 30 to 390 becomes 210 to 570, so the arc keeps its 360
    // degrees.
    EXPECT_EQ(st.m_nEndAngle, k.wantStart + 360);
  }
}

TEST_F(MovementTest, TurnTowardsOrAwayFromATargetWithItsSound) {
  cCharaCom t = MakeChara(600, 480);
  c.m_Data.m_cFacingFixed = 1;
  struct Case {
    int option, targetRight, empty, want, count;
  } cases[] = {{2, 1, 0, 1, 1}, {2, 0, 0, 0, 1}, {3, 1, 0, 0, 1}, {9, 0, 0, 1, 1},
               {4, 1, 1, 0, 0}};
  for (const Case& k : cases) {
    t.m_dX = k.targetRight ? c.m_dX + 100 : c.m_dX - 100;
    // Options come in pairs per target slot, even for towards and odd for away: 2 and 3 use slot
    // 0, 4 uses slot 1, and 9 turns away from slot 3.
    const int slot = (k.option - 2) / 2;
    // The other slots are emptied so that a handler reading the wrong one finds no target.
    for (int i = 0; i < kTargetSlotCount; ++i) c.SetTargetSlot(i, nullptr);
    if (!k.empty) c.SetTargetSlot(slot, &t);
    c.m_nDir = 0;
    // The harness collects sounds over the whole test, so the list is cleared to count those of
    // this row.
    h.m_Services.m_vSounds.clear();
    SetupParams(9, {k.option}, 1);
    cmd.m_sSe = 5;
    Run(c);
    EXPECT_EQ(c.m_nDir, k.want) << k.option;
    EXPECT_EQ(st.m_nStepCount, k.count) << "an empty slot is tried again";
    EXPECT_EQ(h.m_Services.m_vSounds.size(), static_cast<size_t>(k.count)) << k.option;
    if (k.count) EXPECT_EQ(h.m_Services.m_vSounds[0], 21) << "database sound 5";
  }
}

// The horizontal speed is passed on every time. The vertical one passes from 8 upwards, the limit
// included, or at any downward speed tested if the source flies; a rising walker at -5 passes
// none.
TEST_F(MovementTest, ImpactFromACharacterPassesOnlyAFastFall) {
  cCharaCom a = MakeChara(400, 480);
  a.m_Data.m_cBodyImpact = 4;
  a.m_dSpeedX = 2;
  // N G = 8 steps of gravity 1 at L = 1.
  struct Case {
    int flight;
    double speedY;
    int passed;
  } cases[] = {{0, 7.9, 0}, {0, 8, 1}, {1, 0.5, 1}, {0, -5, 0}};
  for (const Case& k : cases) {
    a.m_Data.m_cFlight = static_cast<int8_t>(k.flight);
    a.m_dSpeedY = k.speedY;
    cCharaCom withY = MakeChara(480, 480), withoutY = MakeChara(480, 480);
    withY.m_Data.m_cImpactResist = withoutY.m_Data.m_cImpactResist = 0;
    int applied = 0;
    ApplyCharaImpact(withY, a, &applied);
    EXPECT_EQ(applied, 4);
    // The expected result comes from ApplyImpact itself, so this checks which speeds are handed on
    // and not the impact formula.
    withoutY.ApplyImpact(4, 2, k.passed ? k.speedY : 0, nullptr);
    EXPECT_DOUBLE_EQ(withY.m_dImpactX, withoutY.m_dImpactX) << k.speedY;
    EXPECT_DOUBLE_EQ(withY.m_dImpactY, withoutY.m_dImpactY) << k.speedY;
  }
}

// ---- movement commands in running flows ---------------------------------------------------

cFlowCmd MoveCmd(int type, int time, const cEdMove& m) {
  cFlowCmd c;
  c.m_cKind = static_cast<int8_t>(type);
  c.m_sTime = static_cast<int16_t>(time);
  c.m_spMove.reset(new cEdMove(m));
  return c;
}

// Runs without the fixture, whose SetUp would fill the tables itself.
TEST(MovementFlowTest, TheTablesHoldTheMovementHandlersFromTheStart) {
  // Types that no test replaces: entered when the program starts.
  EXPECT_EQ(CmdHandlerTable[5], &CmdChargeMove);
  EXPECT_EQ(CmdHandlerTable[6], &CmdHomingMove);
  EXPECT_EQ(CmdHandlerTable[10], &CmdJump);
  EXPECT_EQ(CmdInitTable[4], &PrepareCircle);
  EXPECT_EQ(CmdInitTable[6], &PrepareHoming);
  EXPECT_EQ(CmdInitTable[8], nullptr) << "the cancel move needs no set-up";
}

// Runs the whole path from stage data through the flow engine to the position. 30 frames at 2
// pixels give 60, and 6 more frames upwards give -12. Both step levels must agree, as a speed is
// meant per frame however finely the frame is divided.
TEST(MovementFlowTest, AFlowWithAStraightMoveMovesItsCharacter) {
  RegisterMoveHandlers(CmdHandlerTable, CmdInitTable);
  for (int level : {1, 2}) {
    cStageHarness h;
    cEdStage s = MakeTestStage(30, 15);
    s.m_nHitLevel = level;
    cEdChara e = MakePlacedChara(10, 3, 1);
    // A flyer, so gravity stays out of the result and the upward command has an effect.
    e.m_cFlight = 1;
    e.m_cFacingFixed = 0;
    cEdMove m;
    m.m_cAnime = 2;
    m.m_cDirection = 3;  // right
    m.m_sSpeed = 20;     // 2 pixels a frame
    cEdMove up = m;
    up.m_cDirection = 6;
    cFlow f;
    f.m_cTiming = kTimingAlways;
    // Half a second to the right, then a tenth upwards.
    f.m_vCmd = {MoveCmd(2, 5, m), MoveCmd(2, 1, up)};
    e.m_vFlow = {f};
    s.m_vChara.push_back(e);
    h.Load(s);
    ASSERT_EQ(Charas.size(), 1u);
    const double x0 = Charas.front().m_dX, y0 = Charas.front().m_dY;
    h.Run(cVector<cStageInput>(30), PlayFrameStep);
    EXPECT_DOUBLE_EQ(Charas.front().m_dX - x0, 60) << "L = " << level;
    // No rise yet: the second command must not begin within the 30 frames of the first.
    EXPECT_DOUBLE_EQ(Charas.front().m_dY - y0, 0) << "L = " << level;
    EXPECT_EQ(Charas.front().m_nDir, 1);
    h.Run(cVector<cStageInput>(6), PlayFrameStep);
    EXPECT_DOUBLE_EQ(Charas.front().m_dY - y0, -12) << "L = " << level;
  }
}

}  // namespace

namespace {

// A moving shot pushes along its own speeds even when its facing says otherwise, as in the first
// row. A still shot pushes sideways by its facing sign with no vertical part, whatever its speeds
// hold.
TEST_F(MovementTest, ShotImpactUsesItsSpeedsOrItsFacing) {
  struct Case {
    int moving, facing;
    double sx, sy;
    double wantSx, wantSy;
  } cases[] = {{1, 1, -2, 3, -2, 3}, {0, -1, -2, 3, -1, 0}, {0, 1, 5, 5, 1, 0}};
  for (const Case& k : cases) {
    cImpactSource shot;
    shot.strength = 6;
    shot.moving = k.moving;
    shot.speedX = k.sx;
    shot.speedY = k.sy;
    shot.facingSign = k.facing;
    cCharaCom hit = MakeChara(480, 480), want = MakeChara(480, 480);
    // No resistance, so the full strength of 6 reaches both characters.
    hit.m_Data.m_cImpactResist = want.m_Data.m_cImpactResist = 0;
    ApplyShotImpact(hit, shot, nullptr);
    want.ApplyImpact(6, k.wantSx, k.wantSy, nullptr);
    EXPECT_DOUBLE_EQ(hit.m_dImpactX, want.m_dImpactX) << k.moving << k.facing;
    EXPECT_DOUBLE_EQ(hit.m_dImpactY, want.m_dImpactY) << k.moving << k.facing;
    EXPECT_NE(hit.m_dImpactX, 0);
  }
}

}  // namespace

namespace {

// For a walker the up-right key becomes plain right and gives the full 2, unlike a fixed diagonal
// direction, which leaves √2.
TEST_F(MovementTest, InputDirectionOfTheRunningFlow) {
  struct Case {
    int index, flying, dir;
    double x, y;
    const char* name;
  } cases[] = {
      {1, 0, 1, -2, 0, "left key"},
      {4, 1, 0, 0, 2, "down key, flying"},
      {7, 1, 0, kR2, -kR2, "up-right, flying"},
      {7, 0, 0, 2, 0, "up-right, walking: right"},
      {0, 0, 1, 2, 0, "none: forward"},
      {9, 0, 1, 0, 0, "index 9 under the older rule: none"},
  };
  cRunFlow flow;
  // The input direction is read from the flow in this global context. It points at a local
  // variable, so it is set back to null before the test ends.
  EvalContext().m_lpFlow = &flow;
  for (const Case& k : cases) {
    flow.m_nInputIndex = k.index;
    c.m_bFlying = k.flying;
    c.m_nDir = k.dir;
    double x = 9, y = 9;
    int facing = 0;
    DirectionVelocity(c, 2, kDirInput, x, y, facing);
    EXPECT_NEAR(x, k.x, 1e-12) << k.name;
    EXPECT_NEAR(y, k.y, 1e-12) << k.name;
  }
  EvalContext().m_lpFlow = nullptr;
  EXPECT_EQ(InputDirToCode(9, 0, 1), kDirRight) << "index 9 is forward under the newer rule";
  EXPECT_EQ(InputDirToCode(12, 0, 1), 0);
}

// Index 9 under the older rule gives no direction: with a replay of 777 or lower played back
// whatever the flag, with the flag unless a replay of 778 or 779 is played back.
TEST_F(MovementTest, IndexNineFollowsTheVersionOfTheReplayPlayedBack) {
  struct Case {
    int version;  // of the replay file played back; 0: no playback
    int flag0;    // InputDirToCode(9, 0, facing right): shots and summons
    int flag1;    // with flag 1, as the movement commands' input direction
  } cases[] = {
      {0, kDirRight, 0},   {777, 0, 0},         {778, kDirRight, kDirRight},
      {779, kDirRight, kDirRight},  {780, kDirRight, 0}, {781, kDirRight, 0},
      {782, kDirRight, 0}, {987, kDirRight, 0},
  };
  // Replay is global, so it is kept here and put back at the end for the tests that follow.
  const cReplay saved = Replay;
  cRunFlow flow;
  flow.m_nInputIndex = 9;
  EvalContext().m_lpFlow = &flow;
  c.m_nDir = 1;
  for (const Case& k : cases) {
    // The playback flag and file version are set before BeginReplayPlay, which settles the version
    // that PlayedReplayVersion reports. Version 0 turns playback off and covers normal play.
    h.m_Play.m_bReplayPlayback = k.version != 0;
    Replay.m_nFileVersion = k.version;
    BeginReplayPlay(h.m_Play, 1);
    EXPECT_EQ(PlayedReplayVersion(), k.version);
    EXPECT_EQ(InputDirToCode(9, 0, 1), k.flag0) << k.version;
    // Versions 778 and 779 are the ones where the flag makes no difference and both callers go
    // forward. From 780 on the results equal those without playback, and at 777 both give no
    // direction.
    EXPECT_EQ(InputDirToCode(9, 1, 1), k.flag1) << k.version;
    EXPECT_EQ(ResolveDirection(c, kDirInput), k.flag1) << k.version;
  }
  EvalContext().m_lpFlow = nullptr;
  // A replay recorded by this program plays back as this program's version.
  Replay.m_nFileVersion = 0;
  h.m_Play.m_bReplayPlayback = 1;
  BeginReplayPlay(h.m_Play, 1);
  EXPECT_EQ(PlayedReplayVersion(), kProgramVersion);
  // Ends the playback so that the played version is 0 again and later tests follow the rules of
  // normal play.
  EndReplayPlayback();
  EXPECT_EQ(PlayedReplayVersion(), 0);
  h.m_Play.m_bReplayPlayback = 0;
  Replay = saved;
}

}  // namespace
