// The shots' movement types: straight, one re-aim, homing, wave and fall.
#include <cmath>

#include "foundation/report_log.h"
#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/movement.h"
#include "game/engine/shot.h"
#include "game/stage/aiming.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int16_t Param(const cShot& s, int i) { return s.m_Data.m_sMoveParam[i]; }

// Aim speed and the turn and homing-end steps, on the first step.
void CommonStart(cShot& s, bool homing) {
  // Later steps keep the values worked out here, so the step count must stay 0 until this has run.
  if (s.m_nStepCount != 0) return;
  const double d = ShotTimeScale();
  // Tenths of a pixel per frame become pixels per logic step: speed 40 with no clone share and D =
  // 2 gives 2.
  s.m_dAimSpeed = (s.m_Data.m_sSpeed + s.m_Data.m_sSpeedClone * s.m_sParam) * 0.1 / d;
  const double a = s.m_dAimSpeed;
  // Half blocks become steps: 5 x 16 pixels at 2 per step is step 40. A standing shot gets 0, and
  // a zero parameter leaves the field as it was.
  if (Param(s, 0) != 0) s.m_nTurnStep = a != 0 ? SafeTrunc(Param(s, 0) * 16 / a) : 0;
  if (homing && Param(s, 1) != 0) s.m_nHomingEnd = a != 0 ? SafeTrunc(Param(s, 1) * 16 / a) : 0;
}

cChara* FirstPlayer() { return Players.empty() ? nullptr : &Players[0]; }

// The character of `force` nearest to the shot's screen centre.
cChara* Nearest(cShot& s, int force) {
  if (!LiveStagePlay || force < 0 || force >= kFactionCount) return nullptr;
  // The search measures from the screen rectangle, which must match the current position and
  // camera.
  s.UpdateScreenRect();
  return FindNearestFromScreen(s, LiveStagePlay->m_vFactionCharas[force]);
}

cChara* LiveTarget(const cShot& s) { return s.m_lpTarget && !s.m_lpTarget->m_bDead ? s.m_lpTarget : nullptr; }

void AimAt(cShot& s, cChara& target, double& vx, double& vy) {
  s.UpdateScreenRect();
  target.UpdateScreenPos();
  int dirCode = 0;
  const double sx = s.m_nScrLeft + s.m_nW / 2, sy = s.m_nScrTop + s.m_nH / 2;
  // The edges are inclusive, hence the + 1: 100 to 131 is 32 wide, with its centre at 116.
  const double tx = target.m_nScrLeft + (target.m_nScrRight - target.m_nScrLeft + 1) / 2;
  const double ty = target.m_nScrTop + (target.m_nScrBottom - target.m_nScrTop + 1) / 2;
  s.CalcAimVelocity(vx, vy, dirCode, &target, sx, sy, tx, ty, s.m_dAimSpeed,
                    s.m_bScrollCarried, 1, 0);
}

void Count(cShot& s) { ++s.m_nStepCount; }

template <int Kind>
void MoveAim(cShot& s) {
  if (s.m_bMoveDone) return;
  CommonStart(s, false);
  if (s.m_nStepCount == s.m_nTurnStep) {
    // Kind is fixed at compile time, and parameter 1 is a force only for kind 2.
    cChara* t = Kind == 1 ? FirstPlayer() : Kind == 2 ? Nearest(s, Param(s, 1)) : LiveTarget(s);
    if (t) {
      AimAt(s, *t, s.m_dVX, s.m_dVY);
      // The acceleration must turn with the velocity, or it would keep pulling along the old
      // course.
      if (s.m_bAccel) s.SetAccelVector(s.m_dAccelX, s.m_dAccelY, s.m_dVX, s.m_dVY);
    }
    // Set even when no target was found: the shot gets one chance to aim and otherwise keeps its
    // course.
    s.m_bMoveDone = 1;
    return;
  }
  Count(s);
}

void HomingStep(cShot& s, cChara& t) {
  double vx = 0, vy = 0;
  AimAt(s, t, vx, vy);
  // An accelerating shot takes the aimed velocity only on the turn step; afterwards just its
  // acceleration is re-aimed, so it curves towards the target. Without acceleration the velocity
  // itself is re-aimed on each homing step.
  if (!s.m_bAccel || s.m_nStepCount == s.m_nTurnStep) {
    s.m_dVX = vx;
    s.m_dVY = vy;
  }
  if (s.m_bAccel) s.SetAccelVector(s.m_dAccelX, s.m_dAccelY, vx, vy);
}

template <int Kind>
void MoveHome(cShot& s) {
  if (s.m_bMoveDone) return;
  CommonStart(s, true);
  // Tested before the turn step: turn 40 and end 100 home on steps 40 to 99, while an end at or
  // before the turn step means no homing at all.
  if (s.m_nStepCount >= s.m_nHomingEnd) {
    s.m_bMoveDone = 1;
    return;
  }
  if (s.m_nStepCount >= s.m_nTurnStep) {
    cChara* t = Kind == 4 ? FirstPlayer() : Kind == 5 ? Nearest(s, Param(s, 2)) : LiveTarget(s);
    if (t) HomingStep(s, *t);
  }
  Count(s);
}

void MoveStraight(cShot&) {}

void MoveWave(cShot& s) {
  if (s.m_bMoveDone) return;
  const double d = ShotTimeScale();
  const double w = Param(s, 1);
  if (w == 0) return;  // no angular speed: no wave (and no division by it)
  const double omega = w * kPi / 180.0;
  if (s.m_nStepCount == 0) {
    // The amplitude goes from half blocks to pixels in the shot's own record, 3 becoming 48. The
    // step count set next keeps this from being repeated.
    s.m_Data.m_sMoveParam[0] = static_cast<int16_t>(Param(s, 0) * 16);
    s.m_nStepCount = 1;
    const double a = Param(s, 2) + (s.m_nDir == 0 ? 180 : 0);
    // The start angle as a number of steps: 180 degrees at 6 per frame with D = 2 is 60.
    s.m_dWavePhase = d * a / w;
    double dir = std::atan2(s.m_dVY, s.m_dVX);
    if (dir < 0) dir += 2 * kPi;
    // The wave swings at right angles to the flight: a course of 0 degrees gives an axis of -90,
    // straight up the screen.
    const double e = (dir * 180.0 / kPi - 90.0) * kPi / 180.0;
    s.m_dWaveCos = std::cos(e);
    s.m_dWaveSin = std::sin(e);
    // The first step adds the wave's full velocity; later steps add only its change, since the
    // velocity already carries the rest.
    const double u = omega * std::cos(omega * s.m_dWavePhase / d) * Param(s, 0) / d;
    s.m_dVX += u * s.m_dWaveCos;
    s.m_dVY += u * s.m_dWaveSin;
  } else {
    const double g = -(omega * std::sin(omega * s.m_dWavePhase / d) * (omega / d) * Param(s, 0)) / d;
    const double ox = s.m_dVX, oy = s.m_dVY;
    s.m_dVX += g * s.m_dWaveCos;
    s.m_dVY += g * s.m_dWaveSin;
    // A component that would change sign stops at 0 for one step: 0.2 going to -0.1 becomes 0.
    if ((ox < 0 && s.m_dVX > 0) || (ox > 0 && s.m_dVX < 0)) s.m_dVX = 0;
    if ((oy < 0 && s.m_dVY > 0) || (oy > 0 && s.m_dVY < 0)) s.m_dVY = 0;
  }
  s.m_dWavePhase += 1;
  // The angular speed is a whole number of degrees, so dropping 360 frames of phase removes whole
  // turns and leaves the sine unchanged.
  if (s.m_dWavePhase >= d * 360) s.m_dWavePhase -= d * 360;
  if (s.m_bAccel) s.SetAccelVector(s.m_dAccelX, s.m_dAccelY, s.m_dVX, s.m_dVY);
}

void MoveFall(cShot& s) {
  if (s.m_bMoveDone) return;
  CommonStart(s, false);
  if (s.m_nStepCount >= s.m_nTurnStep) {
    // The fall starts from the vertical speed the shot already had.
    s.m_dSpeedY = s.m_dVY;
    s.m_bMovesY = 0;
    s.m_bMoveDone = 1;
    return;
  }
  Count(s);
}

// Indexed by movement type, so the order matters; type 7 shares the routine of type 5.
const ShotMoveRoutine kMoveTypeTable[kShotMoveTypeCount] = {
    MoveStraight, MoveAim<1>, MoveAim<2>, MoveAim<3>, MoveHome<4>,
    MoveHome<5>,  MoveHome<6>, MoveHome<5>, MoveWave,  MoveFall,
};

}  // namespace

ShotMoveRoutine ShotMoveRoutineAt(int type) {
  if (type >= 0 && type < kShotMoveTypeCount) return kMoveTypeTable[type];
  static bool reported = false;
  if (!reported) {
    reported = true;
    LogReport("shot movement type %d unknown: flies straight", type);
  }
  return MoveStraight;
}
