// The status operation ("ステータスの操作", command type 22) and the status condition
// (condition kind 4): one table of character statuses and system values, the value sources
// of the right-hand side, percentages, ranges and narrowing by the status's width, and the
// report into the running flow's variables. The arithmetic and the comparisons themselves
// are script/status_arith.h. Game thread only.
#pragma once

#include <cstdint>

#include "model/flow.h"

class cChara;
class cCond;
class cRunCmd;

// Objects of a status: the character itself, its target slots 1 .. 4, the system.
enum : int { kStatusObjSelf = 0, kStatusObjSystem = 5 };
// Character statuses by their stored kind.
enum : int {
  kStCharaVar = 0, kStHP = 1, kStSP = 2, kStMaxHP = 3, kStMaxSP = 4, kStCharaId = 5,
  kStX = 6, kStY = 7, kStZ = 8, kStMark = 9, kStSight = 10, kStBodyPower = 11,
  kStBodyImpact = 12, kStDefence = 13, kStImpactResist = 14, kStInertiaStop = 15,
  kStScore = 16,
};
// System values by their stored kind.
enum : int { kSysTime = 0, kSysScrollX = 1, kSysScrollY = 2, kSysScore = 3, kSysLives = 4 };
// Lives of this value are unlimited.
constexpr int32_t kUnlimitedLives = 999999;

// Performs the status operation `cmd` for `chara` (the running character, or the taker of
// an item). `flowVars` points at the current flow's variable A (B follows), or is null
// outside a flow. A failure changes nothing but the report (StatusOpFail).
void RunStatusOp(cChara& chara, const cFlowCmd& cmd, int32_t* flowVars);
// The failure exit: with the command's report flag and a current flow, A := 2 and B := 0.
void StatusOpFail(const cFlowCmd& cmd, int32_t* flowVars);
// Whether status condition `cond` holds for `chara`, with the current flow's variables (or
// null). A source that cannot be read makes it false.
bool EvalStatusCond(const cCond& cond, cChara& chara, const int32_t* flowVars);

// Stage play rebuilds its sight mask when a status operation changes a player-operated
// character's sight range; without one installed nothing is rebuilt (null restores that).
using SightMaskRebuild = void (*)(cChara& chara);
void SetSightMaskRebuild(SightMaskRebuild rebuild);
// Runs the installed rebuild for `chara` (the status operation and the code command call it
// after changing a sight range).
void RebuildSightMaskOf(cChara& chara);

// The handler of command type 22: RunStatusOp for the running character with the
// evaluation context's flow variables.
int CmdStatus(cChara& chara, cRunCmd& state);
// Enters the handler into the flow engine's table and the condition test of kind 4.
void RegisterStatusOpHandlers();
