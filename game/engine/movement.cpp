// Movement and physics of run-time characters.
#include "game/engine/movement.h"

#include <climits>
#include <cmath>

#include "game/data/game_globals.h"
#include "game/data/records/replay.h"
#include "game/engine/action_cmds.h"
#include "game/stage/collision.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_camera.h"
#include "game/stage/stage_play.h"

namespace {
// Degrees to radians: angles in this file are kept in degrees and converted only at the sine or
// cosine call.
constexpr double kDegToRad = 0.017453292519943278;
// Dead band for sign tests. A speed or impact within it counts as zero, so rounding residue
// neither turns a character nor counts as opposing motion.
constexpr double kEps = 1e-8;

// While null, FireCharaTrigger goes straight to the character's own TriggerEx.
CharaTriggerHook TriggerHook = nullptr;

// Falls back to 1 so that callers can divide by it, as JumpTime does.
int SubSteps() { return PlayStage.m_nSubSteps > 0 ? PlayStage.m_nSubSteps : 1; }
// The step count as a real number, with the same fallback to 1, because DecayImpacts, CircleStep
// and others divide by it.
double TimeScaleD() { return PlayStage.m_dSubSteps > 0 ? PlayStage.m_dSubSteps : 1.0; }
double GravityStep() {
  // A non-finite value becomes 0, which stands for no gravity. JumpSteps and JumpTime test for
  // that 0 before they divide.
  const double g = PlayStage.m_dGravityStep;
  return std::isfinite(g) ? g : 0.0;
}
// The largest move of one step, which caps a speed that a zero divisor would make endless.
double MaxStepMove() {
  // Without a positive finite limit the cap is 0, so SafeDiv then answers a zero divisor with no
  // movement.
  const double m = PlayStage.m_dSpeedStep;
  return std::isfinite(m) && m > 0 ? m : 0.0;
}
// Reads the facing in the character's data record, not the current m_nDir, so mirroring doesn't
// change when the character turns during play.
int PlacedFacingRight(const cChara& c) { return c.m_Data.m_cFaceRight == 1; }
}  // namespace

void SetCharaTriggerHook(CharaTriggerHook hook) { TriggerHook = hook; }

const cEdMove* MoveOf(const cRunCmd& st) {
  // The pointer is borrowed from the command and is null when there is no command or it carries no
  // move record. Each caller has to test it.
  return st.m_lpCmd ? st.m_lpCmd->m_spMove.get() : nullptr;
}

void FireCharaTrigger(cChara& chara, int kind, cChara* other) {
  // The hook replaces the direct call, it doesn't run in addition to it. It receives the full int,
  // while TriggerEx gets the kind narrowed to 8 bits.
  if (TriggerHook)
    TriggerHook(chara, kind, other);
  else
    chara.TriggerEx(static_cast<int8_t>(kind), other, 0);
}

// Division that always yields a usable number. With a cap of 8, 5/0 gives 8, -5/0 gives -8 and 0/0
// gives 0. The cap stands in only for an infinite result; a large finite quotient is returned
// unchanged.
double SafeDiv(double a, double b, double capped) {
  if (b == 0 || !std::isfinite(b)) {
    if (b != 0 && std::isfinite(a)) return 0;  // finite ÷ infinite
    if (a == 0 || std::isnan(a)) return 0;
    return a > 0 ? capped : -capped;
  }
  const double q = a / b;
  if (std::isnan(q)) return 0;
  if (std::isinf(q)) return q > 0 ? capped : -capped;
  return q;
}

// Converting an out-of-range double to int is undefined in C++, so the ends saturate and NaN
// becomes 0. Other values are cut towards zero: -2.7 gives -2.
int SafeTrunc(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

int CharaFlies(const cChara& c) { return c.m_bFlying ? 1 : 0; }
int CharaFacingFixed(const cChara& c) { return c.m_Data.m_cFacingFixed ? 1 : 0; }

// ---- Start of a move ----------------------------------------------------------------------

void InitMoveAngle(const cChara& c, cRunCmd& st, const cEdMove& move) {
  // m_sParam scales the per-clone part: with a clone angle of 15, a parameter of 2 and a base of
  // 30 the result is 60.
  int angle = move.m_sAngleClone * c.m_sParam + move.m_sAngle;
  // Mirrors the angle, so 30 becomes 330. An angle of 0 becomes 360, which the next line folds
  // back to 0, the value CmdStraightMove and CmdChargeMove take as "no angle".
  if (move.m_cAngleReverse && PlacedFacingRight(c)) angle = 360 - angle;
  if (angle >= 360) angle %= 360;
  st.m_nAngle = angle;
}

void InitMoveOffset(const cChara& c, cRunCmd& st, const cEdMove& move) {
  double x, y;
  if (move.m_cTargetUnit == 0) {
    // Unit 0 counts 32-pixel cells plus single dots: 3 cells and 5 dots make 101 pixels. With
    // another unit both fields are plain pixels and are simply added.
    x = move.m_sTargetXDot + move.m_sTargetX * 32.0;
    y = move.m_sTargetY * 32.0 + move.m_sTargetYDot;
  } else {
    x = static_cast<double>(move.m_sTargetXDot) + move.m_sTargetX;
    y = static_cast<double>(move.m_sTargetYDot) + move.m_sTargetY;
  }
  // Mirroring negates the offset about its own origin, whatever point the offset is later added
  // to.
  if (PlacedFacingRight(c)) {
    if (move.m_cMirrorX) x = -x;
    if (move.m_cMirrorY) y = -y;
  }
  st.m_nOffsetX = SafeTrunc(x);
  st.m_nOffsetY = SafeTrunc(y);
}

// ---- Velocities ---------------------------------------------------------------------------

int InputDirToCode(int index, int flag, int facing) {
  // Indexed by input index 1 to 8. Index 0 and 9 return before the lookup, and an index outside 0
  // to 9 yields 0.
  static const int kCodes[9] = {0, kDirLeft, kDirRight, kDirUp, kDirDown,
                                kDirUpLeft, kDirDownLeft, kDirUpRight, kDirDownRight};
  const int forward = facing ? kDirRight : kDirLeft;
  if (index == 0) return forward;
  // Index 9 depends on the rule in force for the live replay's version: the old one yields no
  // direction, the other the forward direction.
  if (index == 9) return UsesOldInputDirRule(flag, LiveReplayVersion()) ? 0 : forward;
  return index > 0 && index < 9 ? kCodes[index] : 0;
}

// Turns facing-relative codes into absolute ones: 0 is forward, 1 backward, 4 a quarter turn
// clockwise on screen and 5 a quarter turn the other way. Facing right, 4 is down; facing left, it
// is up. Other codes pass through, so callers must range-check the result.
int ResolveDirection(const cChara& c, int code) {
  const int right = c.m_nDir == 1;
  switch (code) {
    case 0: return right ? kDirRight : kDirLeft;
    case 1: return right ? kDirLeft : kDirRight;
    case 4: return right ? kDirDown : kDirUp;
    case 5: return right ? kDirUp : kDirDown;
    case kDirInput: {
      // Without a running flow the index is 0, which means forward.
      const cRunFlow* flow = EvalContext().m_lpFlow;
      int d = InputDirToCode(flow ? flow->m_nInputIndex : 0, 1, c.m_nDir);
      // A walker's diagonals collapse to plain left or right here, so it moves at full speed and
      // not at the 0.707 share a diagonal gives each axis.
      if (!CharaFlies(c)) {
        if (d == kDirUpLeft || d == kDirDownLeft) d = kDirLeft;
        if (d == kDirUpRight || d == kDirDownRight) d = kDirRight;
      }
      return d;
    }
    default: return code;
  }
}

void DirectionVelocity(const cChara& c, double speed, int code, double& x, double& y,
                       int& facing) {
  // The outputs are cleared first, so an unknown direction means standing still, with `facing`
  // left as the caller had it.
  x = y = 0;
  const int d = ResolveDirection(c, code);
  if (d < kDirLeft || d > kDirDownRight) return;
  const int fixed = CharaFacingFixed(c);
  const int flies = CharaFlies(c);
  // Splits a diagonal so that its total length stays `speed`: a speed of 10 gives about 7.07 on
  // each axis. A walker with a fixed diagonal code keeps only that horizontal share.
  const double k = 1 / std::sqrt(2.0);
  switch (d) {
    case kDirLeft:
      x = -speed;
      if (!fixed) facing = kFaceLeft;
      break;
    case kDirRight:
      x = speed;
      if (!fixed) facing = kFaceRight;
      break;
    case kDirUp:
    case kDirDown:
      if (flies) y = d == kDirUp ? -speed : speed;
      // kFaceNone makes ApplyMove leave m_nDir alone, so going straight up or down keeps the
      // current facing.
      if (!fixed) facing = kFaceNone;
      break;
    case kDirUpLeft: case kDirDownLeft: case kDirUpRight: case kDirDownRight: {
      const int toRight = d == kDirUpRight || d == kDirDownRight;
      const int down = d == kDirDownLeft || d == kDirDownRight;
      x = (toRight ? speed : -speed) * k;
      if (!fixed) facing = toRight ? kFaceRight : kFaceLeft;
      if (flies) y = (down ? speed : -speed) * k;
      break;
    }
    default:
      break;
  }
}

void AngleVelocity(const cChara& c, double speed, int code, int angle, double& x, double& y,
                   int& facing) {
  // Angles run clockwise on screen from 0 = left, so up is 90, right 180 and down 270. The move's
  // angle is added to the base of its direction: right (180) plus 90 is 270, which gives x = 0 and
  // y = +speed, downwards.
  const int d = ResolveDirection(c, code);
  int base = 0;
  switch (d) {
    case kDirLeft: base = 0; break;
    case kDirRight: base = 180; break;
    case kDirUp: base = 90; break;
    case kDirDown: base = 270; break;
    case kDirUpLeft: base = 45; break;
    case kDirDownLeft: base = 315; break;
    case kDirUpRight: base = 135; break;
    case kDirDownRight: base = 225; break;
    default: break;
  }
  const double t = (angle + base) * kDegToRad;
  x = -std::cos(t) * speed;
  y = CharaFlies(c) ? -std::sin(t) * speed : 0.0;
  // The facing follows the base direction, not the turned velocity: "left" with an angle of 180
  // moves right while facing left.
  if (d < kDirLeft || d > kDirDownRight || CharaFacingFixed(c)) return;
  if (d == kDirLeft || d == kDirUpLeft || d == kDirDownLeft) facing = kFaceLeft;
  else if (d == kDirRight || d == kDirUpRight || d == kDirDownRight) facing = kFaceRight;
  else facing = kFaceNone;
}

void TargetPointVelocity(const cChara& c, double speed, double targetX, double targetY,
                         const cEdMove& move, double& x, double& y, int& facing, int* steps) {
  const cStageCamera& cam = StageCamera();
  const double cx = c.m_dX + c.m_nW * 0.5, cy = c.m_dY + c.m_nH * 0.5;
  // Half of a 32-pixel cell, so that a target given in cells is its centre. It is added only for
  // stage and camera positions, not for the relative offsets of types 0 and 1.
  const double cell = move.m_cTargetUnit == 1 ? 0.0 : 16.0;
  double dx = 0, dy = 0;
  // Each type gives the vector from the character to the target: 0 is measured from the placed
  // position, 1 from the character itself, 2 from the stage origin behind its margin, 3 from the
  // camera position.
  switch (move.m_cTargetType) {
    case 0: dx = targetX + c.m_dPlacedX - cx; dy = targetY + c.m_dPlacedY - cy; break;
    case 1: dx = targetX; dy = targetY; break;
    case 2:
      dx = cell + kStageMargin * kCellPixels + targetX - cx;
      dy = cell + kStageMargin * kCellPixels + targetY - cy;
      break;
    case 3:
      dx = cell + targetX + cam.x.m_dPos - cx;
      dy = cell + targetY + cam.y.m_dPos - cy;
      break;
    default: break;
  }
  // An axis switched off here leaves the distance before it is normalised, whereas m_cNoMoveX and
  // m_cNoMoveY act afterwards. With dx 30, dy 40 and speed 5 the velocity is (3, 4); dropping the
  // x target gives (0, 5), forbidding x movement gives (0, 4).
  if (!move.m_cTargetXOn) dx = 0;
  if (!move.m_cTargetYOn) dy = 0;
  const double r = std::sqrt(dx * dx + dy * dy);
  x = y = 0;
  // At the target itself r is 0 and there is no direction to divide out, so the velocity stays
  // zero.
  if (r > 0 && std::isfinite(r)) {
    if (!move.m_cNoMoveX) x = dx / r * speed;
    if (!move.m_cNoMoveY) y = dy / r * speed;
  }
  if (!CharaFacingFixed(c)) facing = x < -kEps ? kFaceLeft : x > kEps ? kFaceRight : kFaceNone;
  if (move.m_cUntilReached && speed != 0 && std::isfinite(speed)) {
    // Whole steps until arrival: 50 pixels at speed 8 give 6. `steps` is written only in this
    // branch, so otherwise the caller's value stands.
    const int n = SafeTrunc(std::floor(std::fabs(r) / std::fabs(speed)));
    if (steps) *steps = n;
    // Less than one step away, a full step would overshoot, so the axes that are both aimed and
    // movable are stopped.
    if (move.m_cNoJitter && n < 1) {
      if (move.m_cTargetXOn && !move.m_cNoMoveX) {
        x = 0;
        if (!CharaFacingFixed(c)) facing = kFaceNone;
      }
      if (move.m_cTargetYOn && !move.m_cNoMoveY) y = 0;
    }
  }
}

void GroundTurnStep(cChara& c, const cRunCmd& st, double& x, double& y, int& facing) {
  // The walk uses the facing from before any turn found below. ApplyMove stores the new facing
  // afterwards, so an edge turn shows in the velocity from the next step on.
  x = c.GetFacingSign() * st.m_dSpeed;
  y = 0;
  // Blocked by a character: the walk is reversed at once, and the flag is cleared below so that
  // one block causes one turn.
  if (c.m_bLeftBlockChara) {
    facing = c.m_nDir == 0 ? kFaceRight : kFaceLeft;
    x = -x;
    for (const cCharaCom& q : Charas) {
      if (q.m_nId != c.m_nRideCharaId) continue;
      // Adds how far the character being ridden has moved from the x kept in m_RideWork[0],
      // doubled when that is the way the walker now turns. Facing right at speed 4, d = -1 gives
      // -4 - 2 = -6, while d = 1 gives -4 + 1 = -3.
      const double d = q.m_dX - c.m_RideWork[0];
      const int right = c.m_nDir == 1;
      x += (right && d < 0) || (!right && d > 0) ? 2 * d : d;
      break;
    }
    c.m_bLeftBlockChara = 0;
    return;
  }
  // The pixel row under the feet. The extra 0.1 lets a bottom slightly short of the ground still
  // find it: 318.95 probes row 320, as 319 does.
  const double below = std::floor(c.m_dBottom + 1.1);
  const int row = RowOfPixel(below);
  const int left = CellBlockType(CellIndexAt(ColumnOfPixel(c.m_dX), row), c.m_nAttr3) != 0;
  const int right =
      CellBlockType(CellIndexAt(ColumnOfPixel(c.m_dRight), row), c.m_nAttr3) != 0;
  int result = kFaceNone;
  // Ground under one side only means the other side hangs over an edge, so the character turns
  // back to the supported side. With both or neither supported there is no turn.
  if (left && !right) result = kFaceLeft;
  if (right && !left) result = kFaceRight;
  // With a negative speed the character walks backwards, so returning to the ground needs the
  // opposite facing. The compatibility flag keeps the plain result.
  if (st.m_dSpeed < 0 && !SystemData.m_bCompat804TurnNeg && result != kFaceNone)
    result = result == kFaceLeft ? kFaceRight : kFaceLeft;
  if (result != kFaceNone) facing = result;
}

void AvoidVelocity(const cChara& c, const cRunCmd& st, const cEdMove& move, double& x,
                   double& y) {
  x = y = 0;
  // The player's input direction has no fixed opposite edge to react to, so it yields no movement.
  if (move.m_cDirection == kDirInput) return;
  const int d = ResolveDirection(c, move.m_cDirection);
  const int wantL = d == kDirLeft || d == kDirUpLeft || d == kDirDownLeft;
  const int wantR = d == kDirRight || d == kDirUpRight || d == kDirDownRight;
  const int wantU = d == kDirUp || d == kDirUpLeft || d == kDirUpRight;
  const int wantD = d == kDirDown || d == kDirDownLeft || d == kDirDownRight;
  const double speed = st.m_dSpeed;
  const cStageCamera& cam = StageCamera();
  // Index 0 is x and index 1 is y in these arrays, so one loop serves both axes.
  const int lo[2] = {c.m_nScrLeft, c.m_nScrTop}, hi[2] = {c.m_nScrRight, c.m_nScrBottom};
  const int farEdge[2] = {kScreenW - 32, kScreenH - 32};
  const int wantNeg[2] = {wantL, wantU}, wantPos[2] = {wantR, wantD};
  double* out[2] = {&x, &y};
  const cScrollAxis* axes[2] = {&cam.x, &cam.y};
  // Decided from the x axis alone and then used for both axes.
  const int fixedMargins = cam.x.m_dAutoSpeed == 0 || cam.x.m_bAtLimit;
  for (int a = 0; a < 2; ++a) {
    if (fixedMargins) {
      // The character moves in its direction only while it is at the opposite screen edge: "left"
      // acts once its left side is beyond the last 32 pixels on the right.
      if (wantNeg[a] && lo[a] > farEdge[a]) *out[a] = -speed;
      else if (wantPos[a] && hi[a] < 32) *out[a] = speed;
      continue;
    }
    const cScrollAxis& ax = *axes[a];
    // p is how far the axis has scrolled from its origin and s how far it can: from 0 to 3200 with
    // a view of 640, s is 2560.
    const double v = ax.m_dAutoSpeed, p = ax.m_dPos - ax.m_nOrigin;
    const double s = (ax.m_nEnd - ax.m_nOrigin) - ax.m_nView;
    const double margin = std::fabs(v + 1);
    // The scroll speed is added so that `speed` holds relative to the moving screen: with v = 2
    // and speed 5 the result is -3 or 7. The margin grows by |v + 1|, here from 32 to 35 pixels.
    // The tests on p and s keep v out where the axis cannot scroll on.
    if (wantNeg[a] && lo[a] > farEdge[a] - margin && p > 0 && p + v <= s) *out[a] = v - speed;
    else if (wantPos[a] && hi[a] < margin + 32 && p + v > 0 && p < s) *out[a] = v + speed;
  }
}

int ApplyMove(cChara& c, double x, double y, int facing, const cRunCmd& st,
              const cEdMove& move, int forced) {
  // `forced` overrides the character's fixed facing, but the move's own m_cKeepFacing overrides
  // both.
  if ((!CharaFacingFixed(c) || forced) && !move.m_cKeepFacing) {
    if (facing == kFaceLeft) c.m_nDir = 0;
    if (facing == kFaceRight) c.m_nDir = 1;
  }
  if (!move.m_cInertia) {
    // Added, not assigned, so several moves running in the same step sum up.
    c.m_dSpeedX += x;
    c.m_dSpeedY += y;
  } else {
    double* inertia[2] = {&c.m_dInertiaX, &c.m_dInertiaY};
    const double add[2] = {x, y};
    for (int a = 0; a < 2; ++a) {
      double& in = *inertia[a];
      // With inertia the velocity acts as an acceleration on a stored speed, which persists
      // between steps.
      double acc = cObject::ToFrameSpeed(add[a]);
      // Only a push against the current motion is scaled by the turn correction. A push of 0
      // counts as not opposing and so clears m_bNotAccel as well.
      if ((in < 0 && add[a] > 0) || (in > 0 && add[a] < 0)) {
        acc *= move.m_dTurnCorrection;
      } else {
        c.m_bNotAccel[a] = 0;
      }
      in += acc;
      // The stored speed is held within the command's maximum in both directions: 3.5 plus 1 with
      // a maximum of 4 becomes 4.
      const double m = std::fabs(st.m_dMaxSpeed);
      if (in > m) in = m;
      if (in < -m) in = -m;
    }
  }
  const int flies = CharaFlies(c);
  // Setting 0 claims the animation at priority 2, setting 1 at priority 1, and other settings
  // leave it alone. An equal or higher claim wins, so the later of two equals stands. A refused
  // claim returns its own priority, but the velocity and facing above are already applied.
  if (move.m_cAnime == 0) {
    c.m_bMoveAnime = 1;
    if (c.m_nMoveAnimePriority > 2) return 2;
    c.m_nMoveAnimePriority = 2;
    c.m_nMoveAnime = flies ? 3 : 1;
  } else if (move.m_cAnime == 1) {
    c.m_bMoveAnime = 1;
    if (c.m_nMoveAnimePriority > 1) return 1;
    c.m_nMoveAnimePriority = 1;
    c.m_nMoveAnime = flies ? 2 : 0;
  }
  return 0;
}

// ---- Preparation --------------------------------------------------------------------------

void SpeedOrDuration(cRunCmd& st, const cEdMove& move, int clone) {
  double dist = move.m_sDistanceClone
                    ? static_cast<double>(move.m_sDistanceClone) * clone + move.m_sDistance
                    : move.m_sDistance;
  // Unless the unit is 1, a distance counts 16 pixels: 5 means 80.
  if (move.m_cDistanceUnit != 1) dist *= 16;
  if (move.m_cTimeType == 1) {
    // The distance spread over the duration: 80 pixels in 40 steps give 2 per step. With a
    // duration of 0 the speed is capped at the largest step move.
    st.m_dSpeed = SafeDiv(dist, st.m_nDuration, MaxStepMove());
  } else if (move.m_cTimeType == 2) {
    // A zero speed never covers the distance: the command lasts one step.
    int n = st.m_dSpeed == 0 ? 1 : SafeTrunc(dist / st.m_dSpeed);
    // Speed and distance of opposite sign give a negative count, which is made positive. INT_MIN
    // has no positive counterpart in int, hence INT_MAX.
    if (n < 0 && !SystemData.m_bCompat694NegSpeed) n = n == INT_MIN ? INT_MAX : -n;
    st.m_nDuration = n;
  }
}

void PrepareMoveSpeed(cRunCmd& st, cChara& c) {
  const cEdMove* move = MoveOf(st);
  // Time type 0 leaves both speed and duration as the command set them.
  if (move && move->m_cTimeType != 0) SpeedOrDuration(st, *move, c.m_sParam);
}

void PrepareHoming(cRunCmd& st, cChara& c) {
  const cEdMove* move = MoveOf(st);
  if (!move) return;
  // For homing, m_nRadius holds a delay in steps, not a length: a setting of 3 with 4 sub-steps
  // makes CmdHomingMove lag 12 steps. Zero or less means no lag.
  const double h = (static_cast<double>(move->m_sRadiusClone) * c.m_sParam + move->m_sRadius) *
                   SubSteps();
  st.m_nRadius = SafeTrunc(h);
  PrepareMoveSpeed(st, c);
}

void PrepareCircle(cRunCmd& st, cChara& c) {
  const cEdMove* mp = MoveOf(st);
  if (!mp) return;
  const cEdMove& move = *mp;
  const int d = c.m_sParam;
  const int l = SubSteps();
  const double dd = TimeScaleD();
  int rotation = move.m_cDirection;
  double base = 0;
  // Mirroring one axis reverses the rotation, mirroring both restores it, and the x mirror also
  // shifts the start by 180 degrees. Rotations 2 and 3 are left alone because CmdCircleMove
  // resolves them from the facing.
  if (PlacedFacingRight(c)) {
    if (move.m_cMirrorX) {
      if (rotation == 0 || rotation == 1) rotation ^= 1;
      base = 180;
    }
    if (move.m_cMirrorY && (rotation == 0 || rotation == 1)) rotation ^= 1;
  }
  st.m_cSetting = static_cast<int8_t>(rotation);
  double r = static_cast<double>(move.m_sRadiusClone) * d + move.m_sRadius;
  // The radius setting is held to 0 to 20 before scaling: 5 with 4 sub-steps is stored as 5 * 16 *
  // 4 = 320, and CircleStep divides the step scale out again.
  if (r < 0) r = 0;
  if (r > 20) r = 20;
  st.m_nRadius = SafeTrunc(r * 16 * l);
  const double angleSetting = static_cast<double>(move.m_sAngleClone) * d + move.m_sAngle;
  // For a circle the distance fields hold the end angle. Both angles are stored multiplied by the
  // sub-steps, the scale on which CircleStep advances its phase.
  const double distSetting = static_cast<double>(move.m_sDistanceClone) * d + move.m_sDistance;
  st.m_nStartAngle = SafeTrunc((base + angleSetting) * l);
  st.m_nEndAngle = SafeTrunc((base + distSetting) * l);
  // Takes the larger angle minus the smaller, so the span is positive whichever way the settings
  // run.
  const double span = distSetting > angleSetting
                          ? static_cast<double>(st.m_nEndAngle) - st.m_nStartAngle
                          : static_cast<double>(st.m_nStartAngle) - st.m_nEndAngle;
  // The time types differ from SpeedOrDuration: here 0 derives the speed and 1 the duration. A
  // full turn at 4 sub-steps spans 1440; over 240 steps that is 6 per step, or a speed of 1.5
  // after dividing by 4. Type 1 gets 240 back from 1.5.
  if (move.m_cTimeType == 0) {
    st.m_dSpeed = SafeDiv(SafeDiv(span, st.m_nDuration, MaxStepMove()), dd, MaxStepMove());
  } else if (move.m_cTimeType == 1) {
    const int n = st.m_dSpeed == 0 ? 1 : SafeTrunc(span / st.m_dSpeed / dd);
    st.m_nDuration = n < 0 ? (n == INT_MIN ? INT_MAX : -n) : n;
  }
}

void PrepareJump(cRunCmd& st, cChara& c) {
  // m_nAttr1 of 0 selects the player variant of the jump formula.
  const int player = c.m_nAttr1 == 0;
  const int8_t level = st.m_lpCmd ? static_cast<int8_t>(CmdParam(*st.m_lpCmd, 2)) : 0;
  st.m_dSpeed = JumpSpeedForLevel(level, player);
  const int time = JumpTime(level, player);
  // Writes into the command record itself, so whoever reads that command later sees the computed
  // time.
  if (st.m_lpCmd) st.m_lpCmd->m_sTime = static_cast<int16_t>(time);
  // The inverse of the divisions in JumpTime: a time of 5 with 4 sub-steps lasts 120 steps.
  st.m_nDuration = SafeTrunc(static_cast<double>(time) * SubSteps() * 6);
}

// ---- Jumps --------------------------------------------------------------------------------

double JumpSpeed(double h, int playerOperated) {
  // Solves for the upward speed whose steps add up to height h when gravity is added before each
  // move. For h = 3 and g = 1 the root is 25 and v is -3; the moves are then -2 and -1, together 3
  // pixels up.
  const double g = GravityStep();
  const double root = (8 * h + g) * g;
  // A negative height can make the root negative. It is then taken as 0, which leaves a speed of
  // -g / 2.
  double v = (-g - std::sqrt(root > 0 ? root : 0)) * 0.5;
  // This compatibility mode weakens the player's jump by at least one percent, and more as gravity
  // grows.
  if (SystemData.m_bCompat844HeroJumpHeight && playerOperated) {
    const double k = g * PlayStage.m_dSubSteps2;
    v *= 0.99 - k * 0.025;
  }
  return std::isfinite(v) ? v : 0.0;
}

double JumpSpeedForLevel(int8_t level, int playerOperated) {
  // One level is 16 pixels of height, so level 3 asks for 48.
  return JumpSpeed(level * 16.0, playerOperated);
}

int JumpSteps(double v) {
  const double g = GravityStep();
  if (g == 0) return SafeTrunc(TimeScaleD());  // nothing brings the character down
  // v is negative when rising, so this is the number of steps until gravity has used it up, plus
  // one time scale: v = -3, g = 1 and a scale of 1 give 4.
  return SafeTrunc(TimeScaleD() - v / g);
}

int JumpTime(int8_t level, int playerOperated) {
  if (GravityStep() == 0) return 1;
  // Integer division followed by + 1 rounds up to units of 6 * SubSteps: 100 steps with 4
  // sub-steps give 25, then 4, then 5. The 120 steps PrepareJump makes of that cover the whole
  // rise.
  return JumpSteps(JumpSpeedForLevel(level, playerOperated)) / SubSteps() / 6 + 1;
}

double RealSetting(int16_t value) {
  // The setting is in hundredths: 150 means 1.5, divided by the squared-scale field, which counts
  // as 1 if it isn't positive.
  const double d2 = PlayStage.m_dSubSteps2 > 0 ? PlayStage.m_dSubSteps2 : 1.0;
  return value * 0.01 / d2;
}

// ---- Character physics --------------------------------------------------------------------

void cChara::ApplyGravity() {
  // While an upward impact lasts, gravity is withheld, and DecayImpacts alone wears the impact
  // down.
  if (m_bFlying || m_lpRideChara || m_bNoGravity || m_dImpactY < 0) return;
  m_dSpeedY += GravityStep();
}

void cChara::ApplyImpact(int8_t strength, double srcSpeedX, double srcSpeedY, int* applied) {
  // Returns before `applied` is written, so the caller has to initialise that variable itself.
  if (strength == 0) return;
  int s = strength;
  // Resistance works towards zero and cannot flip the sign: strength 5 against 8 gives 0, and -5
  // against 2 gives -3. The result is held to -20 to 20, which also fits the 8-bit cast below.
  const int resist = m_Data.m_cImpactResist;
  if (s < 0) {
    s += resist;
    if (s < -20) s = -20;
    if (s > 0) s = 0;
  } else {
    s -= resist;
    if (s > 20) s = 20;
    if (s < 0) s = 0;
  }
  if (applied) *applied = s;
  ImpactToSpeed(m_dImpactX, m_dImpactY, static_cast<int8_t>(s), srcSpeedX, srcSpeedY,
                &m_dPrevImpactY);
  const auto opposed = [](double a, double b) {
    return (a > kEps && b < -kEps) || (a < -kEps && b > kEps);
  };
  // An impact wins over motion against it. Left in place, the opposing inertia or vertical speed
  // would eat up part of the push.
  if (opposed(m_dImpactX, m_dInertiaX)) m_dInertiaX = 0;
  if (opposed(m_dImpactY, m_dInertiaY)) m_dInertiaY = 0;
  if (opposed(m_dImpactY, m_dSpeedY)) m_dSpeedY = 0;
  // Set even when resistance has reduced the strength to 0.
  m_bImpacted = 1;
}

void cChara::CancelImpactY() {
  // Both values go together, because IntegrateImpactY takes the previous impact back out of the
  // speed and a stale one would distort the next impact.
  m_dImpactY = 0;
  m_dPrevImpactY = 0;
}

void cChara::DecayImpacts() {
  // Each step removes 1 / D, so an impact loses 1 per D steps however finely time is divided.
  const double step = 1 / TimeScaleD();
  if (m_dImpactX > 0) {
    m_dImpactX -= step;
    // Stops at zero: with a step of 0.25, an impact of 0.1 would otherwise become -0.15 and push
    // the other way.
    if (m_dImpactX < 0) m_dImpactX = 0;
  } else if (m_dImpactX < 0) {
    m_dImpactX += step;
    if (m_dImpactX > 0) m_dImpactX = 0;
  }
  if (m_dImpactY > 0) {
    m_dImpactY -= step;
    if (m_dImpactY < 0) CancelImpactY();
  } else if (m_dImpactY < 0) {
    m_dImpactY += step;
    if (m_dImpactY > 0) CancelImpactY();
  }
}

void cChara::IntegrateImpactY() {
  if (m_dImpactY != 0) {
    // Riding another character counts as standing on ground, as does a solid cell underfoot. A
    // downward impact is dropped there.
    const int onGround =
        m_lpRideChara || (m_nStandCell >= 0 && CellBlockType(m_nStandCell, m_nAttr3) != 0);
    if (m_bFlying) {
      m_dSpeedY += m_dImpactY;
    } else if (onGround && m_dImpactY > 0) {
      CancelImpactY();
    } else if (!(SystemData.m_bCompat896WalkImpact && !SystemData.m_bCompat840MultiImpact &&
                 m_dPrevImpactY - m_dSpeedY > 1 / TimeScaleD())) {
      // A walker's vertical speed already contains the last step's impact, so that share is
      // exchanged for the current one: speed 5 with previous 5 and current 4.75 becomes 4.75. A
      // flier, above, gets the whole impact added.
      m_dSpeedY = m_dSpeedY - m_dPrevImpactY + m_dImpactY;
    }
  }
  // Must come last, since the exchange above needs the value from the step before.
  m_dPrevImpactY = m_dImpactY;
}

// ---- Aiming -------------------------------------------------------------------------------

void cChara::SetCenterX(double x) {
  // x is a screen position, compared with the centre of the picture as last placed on screen.
  // m_nScrLeft must be current, which is why AimVelocity refreshes it before snapping.
  const double d = x - (m_nScrLeft + (m_nPicW >> 1));
  m_dX += d;
  // Both edges move by the same amount so the width is kept, and OnMovedX follows once they agree.
  m_dRight += d;
  OnMovedX();
}

void cChara::SetCenterY(double y) {
  const double d = y - (m_nScrTop + (m_nPicH >> 1));
  m_dY += d;
  m_dBottom += d;
  OnMovedY();
}

void cChara::SetCenter(double x, double y) {
  SetCenterX(x);
  SetCenterY(y);
}

void cChara::SetCenterStop(double x, double y, cRunCmd& state) {
  SetCenter(x, y);
  state.m_dSpeedX = state.m_dSpeedY = 0;
}

void cChara::SetCenterXStop(double x, cRunCmd& state) {
  SetCenterX(x);
  // Clears both axes although only x was placed, so the command adds no movement in this step.
  state.m_dSpeedX = state.m_dSpeedY = 0;
}

void cChara::SetCenterYStop(double y, cRunCmd& state) {
  SetCenterY(y);
  state.m_dSpeedX = state.m_dSpeedY = 0;
}

void AimVelocity(cChara& c, cRunCmd& st, const cEdMove& move, cChara* target, double aimX,
                 double aimY) {
  const int noX = move.m_cNoMoveX != 0, noY = move.m_cNoMoveY != 0;
  const int snap = move.m_cNoJitter != 0;
  // The centre of the picture in screen pixels, the same reference that SetCenterX and SetCenterY
  // measure from.
  const double cx = c.m_nScrLeft + (c.m_nPicW >> 1), cy = c.m_nScrTop + (c.m_nPicH >> 1);
  const int keep = c.m_bScrollCarried;
  int arrived = 0;
  // With both axes forbidden the command stands still and its facing is left as it was.
  if (noX && noY) {
    st.m_dSpeedX = st.m_dSpeedY = 0;
    return;
  }
  if (!noX && !noY) {
    arrived = c.CalcAimVelocity(st.m_dSpeedX, st.m_dSpeedY, st.m_nFacing, target, cx, cy, aimX,
                                aimY, st.m_dSpeed, keep, 0, snap);
  } else if (!noX) {
    arrived = c.CalcAimVelocityX(st.m_dSpeedX, st.m_dSpeedY, st.m_nFacing, target, cx, aimX,
                                 st.m_dSpeed, keep, snap);
  } else {
    arrived = c.CalcAimVelocityY(st.m_dSpeedX, st.m_dSpeedY, st.m_nFacing, target, cy, aimY,
                                 st.m_dSpeed, keep, snap);
  }
  // Without the prevent-jitter setting the computed velocity stands even on arrival.
  if (!arrived || !snap) return;
  // Within one step of the point: set the character on it instead of shaking around it.
  c.UpdateScreenPos();
  if (target) target->UpdateScreenPos();
  if (noY) {
    // Only the axis the move may use is placed, cut to a whole pixel.
    c.SetCenterXStop(SafeTrunc(aimX), st);
  } else if (noX) {
    c.SetCenterYStop(SafeTrunc(aimY), st);
  } else {
    c.SetCenterStop(SafeTrunc(aimX), SafeTrunc(aimY), st);
  }
}

namespace {
// The character in target slot `slot` of the move record, null for an empty or unknown slot.
cChara* MoveTarget(const cChara& c, int slot) {
  return slot >= 0 && slot < kTargetSlotCount ? c.TargetSlot(slot) : nullptr;
}

// The ground homing's point: the target's centre x (half its width as an integer) plus the
// command's x offset, in stage pixels.
double GroundPoint(const cChara& target, const cRunCmd& st) {
  return target.m_dX + (target.m_nW / 2) + st.m_nOffsetX;
}

// The ground homing of a walker towards stage x `tx`: full speed towards it; within one step
// and with prevent-jitter the character is set on the point and stops.
void GroundHoming(cChara& c, cRunCmd& st, const cEdMove& move, cChara* target, double tx) {
  // Halves the width as an integer, as GroundPoint does for the target, so two characters of equal
  // odd width line up exactly.
  const double cx = c.m_dX + (c.m_nW / 2);
  const int arrived = c.CalcAimVelocityX(st.m_dSpeedX, st.m_dSpeedY, st.m_nFacing, target, cx,
                                         tx, st.m_dSpeed, c.m_bScrollCarried,
                                         move.m_cNoJitter);
  if (arrived && move.m_cNoJitter) {
    // cx was read before the move, so both edges shift by the same distance.
    c.m_dX += tx - cx;
    c.m_dRight += tx - cx;
    c.OnMovedX();
    st.m_dSpeedX = st.m_dSpeedY = 0;
  }
}

void ReleaseScreenLock(cChara& c) { c.m_bScreenLockX = c.m_bScreenLockY = 0; }
}  // namespace

// ---- Impacts from other objects -------------------------------------------------------------

void ApplyCharaImpact(cChara& c, const cChara& attacker, int* applied) {
  double sy = attacker.m_dSpeedY;
  // A walking attacker passes on vertical speed only in a fast fall. With 4 sub-steps and a
  // gravity of 0.25 the limit is 8: falling at 9 counts, while 7 or any rising speed becomes 0.
  const double fall = 8.0 * SubSteps() * GravityStep();
  if (!attacker.m_Data.m_cFlight && sy < fall) sy = 0;
  c.ApplyImpact(attacker.m_Data.m_cBodyImpact, attacker.m_dSpeedX, sy, applied);
}

void ApplyShotImpact(cChara& c, const cImpactSource& shot, int* applied) {
  // A shot at rest has no direction of its own, so its facing supplies a unit push sideways. A
  // sign of 0 counts as right.
  if (shot.moving)
    c.ApplyImpact(shot.strength, shot.speedX, shot.speedY, applied);
  else
    c.ApplyImpact(shot.strength, shot.facingSign < 0 ? -1.0 : 1.0, 0, applied);
}

// ---- Command handlers ---------------------------------------------------------------------

int CmdStraightMove(cChara& c, cRunCmd& st) {
  const cEdMove* mp = MoveOf(st);
  if (!mp) return 0;
  const cEdMove& move = *mp;
  ReleaseScreenLock(c);
  // The velocity is worked out once, on the first step. Later steps reuse it, so the character
  // does not curve after a target point that moves.
  if (!st.m_bInitialised) {
    st.m_bInitialised = 1;
    st.m_nFacing = kFaceNone;
    InitMoveAngle(c, st, move);
    st.m_dSpeedX = st.m_dSpeedY = 0;
    if (move.m_cSetType == 0) {
      // With no angle the direction routine gives exact zeros, where the sine of 180 degrees would
      // leave a tiny remainder.
      if (st.m_nAngle != 0) {
        AngleVelocity(c, st.m_dSpeed, move.m_cDirection, st.m_nAngle, st.m_dSpeedX,
                      st.m_dSpeedY, st.m_nFacing);
      } else {
        DirectionVelocity(c, st.m_dSpeed, move.m_cDirection, st.m_dSpeedX, st.m_dSpeedY,
                          st.m_nFacing);
      }
    } else if (move.m_cSetType == 1) {
      // The offset must be ready before the velocity is derived from it. The step count to the
      // point goes into m_nRemaining.
      InitMoveOffset(c, st, move);
      TargetPointVelocity(c, st.m_dSpeed, st.m_nOffsetX, st.m_nOffsetY, move, st.m_dSpeedX,
                          st.m_dSpeedY, st.m_nFacing, &st.m_nRemaining);
    }
    if (!CharaFlies(c)) st.m_dSpeedY = 0;
  } else {
    if (!CharaFlies(c)) st.m_dSpeedY = 0;
    // A character with fixed facing that something else has turned since the last step runs its
    // course backwards. Moves to a target point do so only under the compatibility flag.
    if (move.m_cReverseOnTurn && CharaFacingFixed(c) &&
        (SystemData.m_bCompat782StraightTarget || move.m_cSetType == 0) &&
        c.m_nDir != st.m_nPrevFacing) {
      st.m_dSpeedX = -st.m_dSpeedX;
      st.m_dSpeedY = -st.m_dSpeedY;
    }
  }
  // The direction and angle routines ignore the axis switches, so they are applied here. Under the
  // flag only the target-point routine honours them.
  if (!SystemData.m_bCompat772StraightAxis) {
    if (move.m_cNoMoveX) st.m_dSpeedX = 0;
    if (move.m_cNoMoveY) st.m_dSpeedY = 0;
  }
  ApplyMove(c, st.m_dSpeedX, st.m_dSpeedY, st.m_nFacing, st, move, 0);
  // Recorded after ApplyMove, so a turn made by this move itself isn't mistaken for an outside one
  // on the next step.
  st.m_nPrevFacing = c.m_nDir;
  return 0;
}

int CmdGroundTurnMove(cChara& c, cRunCmd& st) {
  const cEdMove* mp = MoveOf(st);
  if (!mp || CharaFlies(c)) return 0;
  ReleaseScreenLock(c);
  int facing = kFaceNone;
  // During an impact the character keeps walking the way it faces, with no edge check and no turn.
  if (c.m_dImpactX != 0 || c.m_dImpactY != 0) {
    st.m_dSpeedX = c.GetFacingSign() * st.m_dSpeed;
    st.m_dSpeedY = 0;
  } else {
    GroundTurnStep(c, st, st.m_dSpeedX, st.m_dSpeedY, facing);
  }
  st.m_nFacing = facing;
  // Passed as forced, so the character turns at edges even when its facing is fixed.
  ApplyMove(c, st.m_dSpeedX, st.m_dSpeedY, facing, st, *mp, 1);
  return 0;
}

namespace {
// One step on the circle: advances the accumulator, wraps it at 360 D and gives the offset
// change of this step at the old phase.
double CircleStep(double radius, double& acc, double step, double phase) {
  // The phase is kept in degrees times D. With D = 4 a turn is 1440, so 1438 plus 6 wraps to 4 and
  // 2 minus 6 wraps to 1436.
  const double d = TimeScaleD();
  const double old = acc;
  acc += step;
  const double full = 360 * d;
  // A non-finite phase would stay so through fmod and spoil each later step, so the circle starts
  // again at 0.
  if (!std::isfinite(acc)) acc = 0;
  if (acc >= full || acc < 0) acc = std::fmod(acc, full) + (std::fmod(acc, full) < 0 ? full : 0);
  // The movement per degree of turn; the caller multiplies by degrees per step. A stored radius of
  // 320 with D = 4 at phase 0 and speed 1.5 gives about 2.09 pixels.
  return radius * kDegToRad * std::cos(kDegToRad * (old / d + phase)) / d;
}
}  // namespace

int CmdCircleMove(cChara& c, cRunCmd& st) {
  const cEdMove* mp = MoveOf(st);
  if (!mp || st.m_nRadius == 0) return 0;
  const cEdMove& move = *mp;
  ReleaseScreenLock(c);
  if (!st.m_bInitialised) {
    st.m_bInitialised = 1;
    // Each axis has its own phase, and one that isn't moved doesn't advance.
    st.m_dPhaseX = st.m_dPhaseY = st.m_nStartAngle;
  }
  int ccw = st.m_cSetting == 1;
  // Settings 2 and 3 are read from the facing on each step, so turning the character reverses the
  // circle midway.
  if (st.m_cSetting == 2) ccw = c.m_nDir == 1;
  if (st.m_cSetting == 3) ccw = c.m_nDir == 0;
  st.m_dSpeedX = st.m_dSpeedY = 0;
  const double step = TimeScaleD() * st.m_dSpeed;
  if (!move.m_cNoMoveX)
    st.m_dSpeedX = -CircleStep(st.m_nRadius, st.m_dPhaseX, step, 0) * st.m_dSpeed;
  // The quarter-turn shift of y against x makes the circle: 90 starts at the top and runs left and
  // down, 270 starts at the bottom and runs left and up.
  if (CharaFlies(c) && !move.m_cNoMoveY)
    st.m_dSpeedY = -CircleStep(st.m_nRadius, st.m_dPhaseY, step, ccw ? 90 : 270) * st.m_dSpeed;
  ApplyMove(c, st.m_dSpeedX, st.m_dSpeedY, kFaceNone, st, move, 0);
  return 0;
}

int CmdChargeMove(cChara& c, cRunCmd& st) {
  const cEdMove* mp = MoveOf(st);
  if (!mp) return 0;
  const cEdMove& move = *mp;
  ReleaseScreenLock(c);
  if (!st.m_bInitialised) {
    // Set before the target is looked up, so a target that appears later is not picked up by this
    // command.
    st.m_bInitialised = 1;
    InitMoveAngle(c, st, move);
    InitMoveOffset(c, st, move);
    // A charge without a living target stands still for the whole command.
    st.m_dSpeedX = st.m_dSpeedY = 0;
    st.m_nFacing = kFaceNone;
    cChara* target = MoveTarget(c, move.m_cTarget);
    if (!target || target->m_bDead) return 0;
    // The aim is taken once, so the charge goes on in a straight line even if the target moves
    // away.
    if (CharaFlies(c)) {
      double ax = 0, ay = 0;
      target->GetAimPoint(ax, ay, st.m_nOffsetX, st.m_nOffsetY, move.m_cNoMoveY,
                          move.m_cNoMoveX);
      AimVelocity(c, st, move, target, ax, ay);
    } else if (!move.m_cNoMoveX) {
      const double from = c.m_dX + c.m_nW * 0.5;
      const double to = target->m_dX + target->m_nW * 0.5 + st.m_nOffsetX;
      c.CalcAimVelocityX(st.m_dSpeedX, st.m_dSpeedY, st.m_nFacing, target, from, to,
                         st.m_dSpeed, c.m_bScrollCarried, 0);
    }
    if (st.m_nAngle != 0) {
      // The found direction turned by the move's angle, at the command's speed.
      const double v = st.m_dSpeed;
      const auto trunc16 = [](double t) { return static_cast<int16_t>(SafeTrunc(t)); };
      constexpr double kRadToDeg = 57.29577951308239;
      double a;
      double sign;
      if (SystemData.m_bCompat722ChargeAngle) {
        a = st.m_nAngle + trunc16(std::atan2(st.m_dSpeedX, st.m_dSpeedY) * kRadToDeg + 90);
        sign = 1;
      } else {
        // Converts the velocity to this file's angles, where 0 is left, cut to whole degrees.
        // Moving right at 5 gives 180; with an angle of 90 that is 270, so x becomes 0 and y +5,
        // downwards. A walker keeps only the horizontal part.
        a = trunc16(std::atan2(st.m_dSpeedY, st.m_dSpeedX) * kRadToDeg + 180) + st.m_nAngle;
        sign = -1;
      }
      st.m_dSpeedX = sign * v * std::cos(a * kDegToRad);
      if (CharaFlies(c)) st.m_dSpeedY = -v * std::sin(a * kDegToRad);
    }
  } else if (!CharaFlies(c)) {
    st.m_dSpeedY = 0;
  }
  ApplyMove(c, st.m_dSpeedX, st.m_dSpeedY, st.m_nFacing, st, move, 0);
  return 0;
}

int CmdHomingMove(cChara& c, cRunCmd& st) {
  const cEdMove* mp = MoveOf(st);
  if (!mp) return 0;
  const cEdMove& move = *mp;
  cChara* target = MoveTarget(c, move.m_cTarget);
  // Returns before the step count advances, so the delayed path waits while there is no living
  // target.
  if (!target || target->m_bDead) return 0;
  if (!st.m_bInitialised) {
    st.m_bInitialised = 1;
    st.m_nFacing = kFaceNone;
    st.m_dSpeedX = st.m_dSpeedY = 0;
    InitMoveOffset(c, st, move);
  }
  ReleaseScreenLock(c);
  const int h = st.m_nRadius;
  const int n = st.m_nStepCount;
  const int flies = CharaFlies(c);
  if (!flies && move.m_cNoMoveX) return 0;
  // The target's point now: its aim point in the air, its centre x on the ground.
  double px = 0, py = 0;
  if (flies) {
    target->GetAimPoint(px, py, st.m_nOffsetX, st.m_nOffsetY, move.m_cNoMoveY, move.m_cNoMoveX);
  } else {
    px = GroundPoint(*target, st);
    st.m_dSpeedY = 0;
  }
  const auto aim = [&](double x, double y) {
    if (flies) AimVelocity(c, st, move, target, x, y);
    else GroundHoming(c, st, move, target, x);
  };
  // Without a delay the aim is renewed on each step at the target's present point.
  if (h <= 0) {
    aim(px, py);
  } else if (n == 0) {
    st.m_lstAim.clear();
    st.m_lstAim.push_back({px, py});
    aim(px, py);
  } else if (n % h == 0) {
    // Follow the target's path h steps behind.
    const cRunCmd::cAimPoint oldest =
        st.m_lstAim.empty() ? cRunCmd::cAimPoint{px, py} : st.m_lstAim.front();
    aim(oldest.x, oldest.y);
    st.m_lstAim.push_back({px, py});
    // The newest point always stays, since the next turn needs it as its oldest.
    if (st.m_lstAim.size() > 1) st.m_lstAim.pop_front();
  }
  if (!flies) st.m_dSpeedY = 0;
  ApplyMove(c, st.m_dSpeedX, st.m_dSpeedY, st.m_nFacing, st, move, 0);
  // Wraps to 1 and not 0, because 0 would clear the recorded path and begin again.
  st.m_nStepCount = n == INT_MAX ? 1 : n + 1;
  return 0;
}

int CmdAvoidMove(cChara& c, cRunCmd& st) {
  const cEdMove* mp = MoveOf(st);
  if (!mp) return 0;
  ReleaseScreenLock(c);
  // Recomputed on each step, since it depends on where the character is on screen now.
  AvoidVelocity(c, st, *mp, st.m_dSpeedX, st.m_dSpeedY);
  if (!CharaFlies(c)) st.m_dSpeedY = 0;
  ApplyMove(c, st.m_dSpeedX, st.m_dSpeedY, st.m_nFacing, st, *mp, 0);
  ++st.m_nStepCount;
  return 0;
}

int CmdCancelMove(cChara& c, cRunCmd&) {
  c.m_dImpactX = c.m_dImpactY = 0;
  c.m_dSpeedX = c.m_dSpeedY = 0;
  c.m_dInertiaX = c.m_dInertiaY = 0;
  ReleaseScreenLock(c);
  // Makes ApplyGravity skip the character, which would otherwise start falling from the cleared
  // speed.
  c.m_bNoGravity = 1;
  c.CancelImpactY();
  return 0;
}

int CmdTurn(cChara& c, cRunCmd& st) {
  if (!CharaFacingFixed(c) || !st.m_lpCmd) return 0;
  // Turns on the first step and again each time the counter wraps below, with the sound each time.
  if (st.m_nStepCount == 0) {
    const int option = CmdParam(*st.m_lpCmd, 0);
    if (option >= 2 && option <= 9) {
      // Towards (even options) or away from (odd) target slot (option - 2) / 2; an empty
      // slot is tried again on the next step.
      const cChara* t = MoveTarget(c, (option - 2) / 2);
      // The counter stays 0, which is what makes the next step try again.
      if (!t) return 0;
      PlayCmdSound(c, st.m_lpCmd->m_sSe, false);
      const int greater = t->m_dX + t->m_nW * 0.5 > c.m_dX + c.m_nW * 0.5;
      const int towards = option % 2 == 0;
      // Facing right results when both tests agree. Option 5 means slot 1, away: a target on the
      // left gives 0 and 0, so the character faces right.
      c.m_nDir = greater == towards ? 1 : 0;
    } else {
      PlayCmdSound(c, st.m_lpCmd->m_sSe, false);
      switch (option) {
        case 0: c.m_nDir = 0; break;
        case 1: c.m_nDir = 1; break;
        case 10:
          // Any other value of the last blocked side leaves the facing unchanged.
          if (c.m_nLastSideBlock == 0 || c.m_nLastSideBlock == 1) c.m_nDir = c.m_nLastSideBlock;
          break;
        case 11:
          if (c.m_nLastSideBlock == 0 || c.m_nLastSideBlock == 1)
            c.m_nDir = 1 - c.m_nLastSideBlock;
          break;
        default:
          break;
      }
    }
  }
  ++st.m_nStepCount;
  // Restarts the cycle, so a command that runs on turns again after 6 * SubSteps steps.
  if (st.m_nStepCount >= 6 * SubSteps()) st.m_nStepCount = 0;
  return 0;
}

int CmdJump(cChara& c, cRunCmd& st) {
  ReleaseScreenLock(c);
  // The jump itself is carried out by the character, using the speed and duration PrepareJump left
  // in this state.
  c.UpdateJump(&st);
  ++st.m_nStepCount;
  return 0;
}

// Both tables are indexed by command type and must reach at least index 10. Types 8 and 9 get no
// preparation, so their entries in `inits` stay as the caller set them.
void RegisterMoveHandlers(CmdHandler* handlers, CmdInit* inits) {
  handlers[2] = CmdStraightMove;
  handlers[3] = CmdGroundTurnMove;
  handlers[4] = CmdCircleMove;
  handlers[5] = CmdChargeMove;
  handlers[6] = CmdHomingMove;
  handlers[7] = CmdAvoidMove;
  handlers[8] = CmdCancelMove;
  handlers[9] = CmdTurn;
  handlers[10] = CmdJump;
  inits[2] = inits[3] = inits[5] = inits[7] = PrepareMoveSpeed;
  inits[4] = PrepareCircle;
  inits[6] = PrepareHoming;
  inits[10] = PrepareJump;
}
