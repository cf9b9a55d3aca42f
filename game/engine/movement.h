// Movement and physics of run-time characters: direction codes, the velocities of the
// movement commands, the common tail that turns a command's speed into motion, the
// preparation of a movement command when it starts, gravity, jumps and impacts, and the
// handlers of the movement commands (straight, ground turn-back, circle, avoid, cancel,
// turn, jump).
//
// Speeds are pixels per logic step; L is PlayStage's sub-steps per frame, D = L as a double,
// G the gravity per step. Every division guards its divisor, so no value that reaches a
// position or an integer conversion is infinite or NaN. Game thread only.
#pragma once

#include <cstdint>

#include "game/stage/chara_kinds.h"
#include "model/move.h"

// Direction codes after resolution.
enum : int {
  kDirLeft = 2, kDirRight = 3, kDirUp = 6, kDirDown = 7,
  kDirUpLeft = 8, kDirDownLeft = 9, kDirUpRight = 10, kDirDownRight = 11, kDirInput = 12,
};
// Facing results of the velocity operations.
enum : int { kFaceNone = 0, kFaceLeft = 1, kFaceRight = 2 };

// The working values of one movement command, from its start to its end.
struct cMoveCmdState {
  int m_bInit = 0;
  int m_nDuration = 0;        // steps
  int m_nRemain = 0;          // steps left; a move that runs until it reaches its target sets it
  double m_dSpeedX = 0, m_dSpeedY = 0;  // what this step hands to ApplyMove
  int m_nFacing = kFaceNone;  // facing result
  double m_dSpeed = 0;        // the command's speed
  double m_dMaxSpeed = 0;     // inertia limit
  int m_nAngle = 0;
  double m_dOffsetX = 0, m_dOffsetY = 0;
  double m_dRadius = 0, m_dStartAngle = 0;
  int m_nRotation = 0;        // 0 clockwise, 1 counter-clockwise, 2 and 3 by facing
  double m_dPhaseX = 0, m_dPhaseY = 0;
  int m_nPrevFacing = 0;
  int m_nStep = 0;
  int m_nTime = 0;            // the command's time in tenths of a second (jump: written here)
  int m_nParam = 0;           // the command's first parameter (turn option, jump kind)
  int m_nJumpLevel = 0;       // the jump's height level in half blocks
};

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
void InitMoveAngle(const cChara& c, cMoveCmdState& st, const cEdMove& move);
void InitMoveOffset(const cChara& c, cMoveCmdState& st, const cEdMove& move);

// ---- Velocities ---------------------------------------------------------------------------
// The resolved direction code; code 12 (input direction) resolves to the slot recorded for
// the running flow, which the flow engine provides through `inputCode` (0: none).
int ResolveDirection(const cChara& c, int code, int inputCode = 0);
void DirectionVelocity(const cChara& c, double speed, int code, double& x, double& y,
                       int& facing);
void AngleVelocity(const cChara& c, double speed, int code, int angle, double& x, double& y,
                   int& facing);
// Towards the target point of the move record; *steps (may be null) gets the steps to reach
// it when the record runs until it is reached, else stays.
void TargetPointVelocity(const cChara& c, double speed, double targetX, double targetY,
                         const cEdMove& move, double& x, double& y, int& facing, int* steps);
void GroundTurnStep(cChara& c, const cMoveCmdState& st, double& x, double& y, int& facing);
void AvoidVelocity(const cChara& c, const cMoveCmdState& st, const cEdMove& move, double& x,
                   double& y);
// The common tail: facing, speed or inertia, movement animation. Returns the animation
// request's priority result.
int ApplyMove(cChara& c, double x, double y, int facing, const cMoveCmdState& st,
              const cEdMove& move, int forced);

// ---- Preparation when a command starts ----------------------------------------------------
// Duration, speed and maximum speed of a movement command of `time` tenths of a second, then
// the preparation of its type (2, 3, 5, 7 speed; 4 circle; 10 jump). The other working
// values start afresh; m_nParam and m_nJumpLevel are kept.
void SetupMoveCmd(cMoveCmdState& st, const cChara& c, const cEdMove& move, int type, int time);
void SpeedOrDuration(cMoveCmdState& st, const cEdMove& move, int clone);
void PrepareCircle(cMoveCmdState& st, const cChara& c, const cEdMove& move);
void PrepareJump(cMoveCmdState& st, const cChara& c);

// ---- Jumps --------------------------------------------------------------------------------
double JumpSpeed(double heightPixels, int playerOperated);
double JumpSpeedForLevel(int8_t level, int playerOperated);
int JumpSteps(double v);
int JumpTime(int8_t level, int playerOperated);
double RealSetting(int16_t value);

// ---- Command handlers (types 2, 3, 4, 7, 8, 9, 10) ----------------------------------------
void CmdStraightMove(cChara& c, cMoveCmdState& st, const cEdMove& move);
void CmdGroundTurnMove(cChara& c, cMoveCmdState& st, const cEdMove& move);
void CmdCircleMove(cChara& c, cMoveCmdState& st, const cEdMove& move);
void CmdAvoidMove(cChara& c, cMoveCmdState& st, const cEdMove& move);
void CmdCancelMove(cChara& c);
void CmdTurn(cChara& c, cMoveCmdState& st);
void CmdJump(cChara& c, cMoveCmdState& st);
