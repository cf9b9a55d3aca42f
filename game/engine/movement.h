// Movement and physics of run-time characters: direction codes, the velocities of the
// movement commands, the common tail that turns a command's speed into motion, the
// preparation of a movement command when it starts, gravity, jumps and impacts, and the
// handlers of the movement commands (straight, ground turn-back, circle, charge, homing,
// avoid, cancel, turn, jump), registered in the flow engine's tables by RegisterMoveHandlers.
//
// Speeds are pixels per logic step; L is PlayStage's sub-steps per frame, D = L as a double,
// G the gravity per step. Every division guards its divisor, so no value that reaches a
// position or an integer conversion is infinite or NaN. Game thread only.
#pragma once

#include <cstdint>

#include "game/engine/flow_engine.h"
#include "game/stage/chara_kinds.h"
#include "model/move.h"
#include "script/run_flow.h"

// Direction codes after resolution.
enum : int {
  kDirLeft = 2, kDirRight = 3, kDirUp = 6, kDirDown = 7,
  kDirUpLeft = 8, kDirDownLeft = 9, kDirUpRight = 10, kDirDownRight = 11, kDirInput = 12,
};
// Facing results of the velocity operations.
enum : int { kFaceNone = 0, kFaceLeft = 1, kFaceRight = 2 };

// The movement commands keep their working values in the flow's command state (cRunCmd):
// m_cSetting holds the circle's rotation sense (0 clockwise, 1 counter-clockwise, 2 and 3 by
// facing) and m_nRadius the circle's radius or the homing move's step count.

// The move record of a command state; null when the command has none.
const cEdMove* MoveOf(const cRunCmd& st);

// ---- Hook into the flow engine ------------------------------------------------------------
// Movement and collisions raise flow triggers through FireCharaTrigger, which starts the
// character's flows (cChara::TriggerEx, no flow id filter). A hook installed here takes the
// triggers instead (tests observe them); null restores the flow engine.
// `other` is the character that caused the trigger, or null.
using CharaTriggerHook = void (*)(cChara& chara, int kind, cChara* other);
void SetCharaTriggerHook(CharaTriggerHook hook);
void FireCharaTrigger(cChara& chara, int kind, cChara* other = nullptr);

// ---- Shared numbers -----------------------------------------------------------------------
// a ÷ b with the sound results for a zero divisor: 0 ÷ 0 = 0, x ÷ 0 = ± `capped`.
double SafeDiv(double a, double b, double capped);
// A double as an int, truncated; NaN gives 0 and values beyond the int range the nearest
// end.
int SafeTrunc(double v);

// ---- Start of a move ----------------------------------------------------------------------
int CharaFlies(const cChara& c);
int CharaFacingFixed(const cChara& c);
void InitMoveAngle(const cChara& c, cRunCmd& st, const cEdMove& move);
void InitMoveOffset(const cChara& c, cRunCmd& st, const cEdMove& move);

// ---- Velocities ---------------------------------------------------------------------------
// The direction code of input direction index `index` (1 left, 2 right, 3 up, 4 down,
// 5 .. 8 the diagonals, 0 none): none gives the forward code of `facing`; index 9 gives it
// too, or no direction under the older rule (UsesOldInputDirRule of `flag` and the version
// of the replay being played back); others give no direction. Shots and summons pass flag 0.
int InputDirToCode(int index, int flag, int facing);
// The resolved direction code; code 12 (input direction) takes the input index that the
// running flow (the evaluation context's) recorded when it started, with flag 1, and a
// walker's diagonals become left or right.
int ResolveDirection(const cChara& c, int code);
void DirectionVelocity(const cChara& c, double speed, int code, double& x, double& y,
                       int& facing);
void AngleVelocity(const cChara& c, double speed, int code, int angle, double& x, double& y,
                   int& facing);
// Towards the target point of the move record; *steps (may be null) gets the steps to reach
// it when the record runs until it is reached, else stays.
void TargetPointVelocity(const cChara& c, double speed, double targetX, double targetY,
                         const cEdMove& move, double& x, double& y, int& facing, int* steps);
void GroundTurnStep(cChara& c, const cRunCmd& st, double& x, double& y, int& facing);
void AvoidVelocity(const cChara& c, const cRunCmd& st, const cEdMove& move, double& x,
                   double& y);
// The common tail: facing, speed or inertia, movement animation. Returns the animation
// request's priority result.
int ApplyMove(cChara& c, double x, double y, int facing, const cRunCmd& st,
              const cEdMove& move, int forced);

// ---- Preparation when a command starts (the set-up table's entries) --------------------------
// The speed or the duration from the other two of time, speed and distance.
void SpeedOrDuration(cRunCmd& st, const cEdMove& move, int clone);
// Types 2, 3, 5, 7: SpeedOrDuration unless the speed mode is 0.
void PrepareMoveSpeed(cRunCmd& st, cChara& c);
// Type 6: the homing delay in steps into m_nRadius, then as PrepareMoveSpeed.
void PrepareHoming(cRunCmd& st, cChara& c);
// Type 4: rotation sense (mirrored for a character placed facing right), radius, start and
// end angle, and the speed or the duration.
void PrepareCircle(cRunCmd& st, cChara& c);
// Type 10: speed and duration of a jump of the height in parameter 2; the jump's time in
// tenths of a second is written into the command record.
void PrepareJump(cRunCmd& st, cChara& c);

// ---- Jumps --------------------------------------------------------------------------------
double JumpSpeed(double heightPixels, int playerOperated);
double JumpSpeedForLevel(int8_t level, int playerOperated);
int JumpSteps(double v);
int JumpTime(int8_t level, int playerOperated);
double RealSetting(int16_t value);

// ---- Aiming (charge and homing) ------------------------------------------------------------
// Aims the character at (aimX, aimY) (screen pixels) with the object base's aim in the axes
// the move record leaves enabled, into the state's speeds and facing result; both axes
// disabled give no speed. With prevent-jitter, a character within one step of the point is
// set on it and its speeds become 0.
void AimVelocity(cChara& c, cRunCmd& st, const cEdMove& move, cChara* target, double aimX,
                 double aimY);

// ---- Impacts from other objects -------------------------------------------------------------
// The knock-back of a hit by `attacker`: its data's impact strength with its x speed, and its
// y speed only when it flies or falls at least as fast as after eight frames of free fall.
void ApplyCharaImpact(cChara& c, const cChara& attacker, int* applied);
// What a shot hands to a hit character; shots fill it in (their frame speeds when moving,
// else their facing sign as x speed).
struct cImpactSource {
  int8_t strength = 0;
  int moving = 0;
  double speedX = 0, speedY = 0;
  int facingSign = 1;
};
void ApplyShotImpact(cChara& c, const cImpactSource& shot, int* applied);

// ---- Command handlers (types 2 to 10) -------------------------------------------------------
// Each runs one step of its command on the flow's command state; a command without its move
// record does nothing. The result is 0.
int CmdStraightMove(cChara& c, cRunCmd& st);
int CmdGroundTurnMove(cChara& c, cRunCmd& st);
int CmdCircleMove(cChara& c, cRunCmd& st);
int CmdChargeMove(cChara& c, cRunCmd& st);
int CmdHomingMove(cChara& c, cRunCmd& st);
int CmdAvoidMove(cChara& c, cRunCmd& st);
int CmdCancelMove(cChara& c, cRunCmd& st);
int CmdTurn(cChara& c, cRunCmd& st);
int CmdJump(cChara& c, cRunCmd& st);

// Enters the movement handlers (types 2 to 10) and their set-up entries into the tables.
void RegisterMoveHandlers(CmdHandler* handlers, CmdInit* inits);
