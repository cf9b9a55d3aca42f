// The status operation and the status condition over one table of statuses.
#include "game/engine/status_ops.h"

#include <cstdint>

#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/engine/action_cmds.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/engine/movement.h"
#include "game/engine/positions.h"
#include "game/stage/stage_play.h"
#include "model/command_kinds.h"
#include "model/condition.h"
#include "script/status_arith.h"

namespace {

constexpr int32_t kVarMin = -999999, kVarMax = 999999;
constexpr int kReportParam = 24;

SightMaskRebuild SightRebuild = nullptr;

// The range an operation keeps each status in.
struct cStatusInfo {
  int32_t min, max;
};
constexpr int kStatusKinds = 17;
const cStatusInfo kCharaStatus[kStatusKinds] = {
    {kVarMin, kVarMax}, {0, kVarMax}, {0, kVarMax}, {0, kVarMax}, {0, kVarMax},
    {0, 99}, {-16384, 16384}, {-16384, 16384}, {0, 7}, {0, 119}, {0, 40},
    {kVarMin, kVarMax}, {-20, 20}, {0, kVarMax}, {0, 20}, {0, 200}, {kVarMin, kVarMax},
};
const cStatusInfo kSystemValue[] = {
    {0, 999}, {-480, 480}, {-480, 480}, {0, kVarMax}, {0, 99},
};

// The fields behind the one- and two-byte statuses and the four-byte settings.
int8_t* ByteField(cChara& c, int kind) {
  switch (kind) {
    case kStCharaId: return &c.m_Data.m_cCharaId;
    case kStZ: return &c.m_Data.m_cZ;
    case kStSight: return &c.m_Data.m_cViewRange;
    case kStBodyImpact: return &c.m_Data.m_cBodyImpact;
    case kStImpactResist: return &c.m_Data.m_cImpactResist;
    default: return nullptr;
  }
}
int16_t* ShortField(cChara& c, int kind) {
  switch (kind) {
    case kStMark: return &c.m_Data.m_sMarkNo;
    case kStInertiaStop: return &c.m_Data.m_sInertiaStop;
    default: return nullptr;
  }
}
int32_t* IntField(cChara& c, int kind, int number) {
  switch (kind) {
    case kStCharaVar: return &GameAt(c.m_vCharaVar, number);
    case kStHP: return &c.m_nHP;
    case kStSP: return &c.m_nSP;
    case kStMaxHP: return &c.m_Data.m_nHp;
    case kStMaxSP: return &c.m_Data.m_nSp;
    case kStBodyPower: return &c.m_Data.m_nBodyPower;
    case kStDefence: return &c.m_Data.m_nDefence;
    case kStScore: return &c.m_Data.m_nScore;
    default: return nullptr;
  }
}

bool ComputerOperated(const cChara& c) { return c.m_nAttr1 != 0; }

// The character an object names: the running character or one of its target slots.
cChara* StatusObject(cChara& chara, int object) {
  if (object == kStatusObjSelf) return &chara;
  if (object >= 1 && object <= kTargetSlotCount) return chara.TargetSlot(object - 1);
  return nullptr;
}

// Common variable (kind 0) or stage variable (kind 1) n; null for another kind, or for a
// stage variable without a play state.
int32_t* Variable(int kind, int number) {
  if (kind == 0) return &GameAt(Progress.m_vnCommonVars, number);
  if (kind == 1 && LiveStagePlay) return &GameAt(LiveStagePlay->m_vStageVars, number);
  return nullptr;
}

bool UnlimitedLives() { return Progress.m_nLives == kUnlimitedLives; }

// The storage of a system value; null for another kind or without a play state where one
// is needed.
int32_t* SystemField(int kind) {
  switch (kind) {
    case kSysTime: return LiveStagePlay ? &LiveStagePlay->m_nTimer : nullptr;
    case kSysScrollX: return &PlayStage.m_nAutoScrollX;
    case kSysScrollY: return &PlayStage.m_nAutoScrollY;
    case kSysScore: return &Progress.m_nScore;
    case kSysLives: return &Progress.m_nLives;
    default: return nullptr;
  }
}

// One side of an operation or a condition as its fields name it.
struct cOperand {
  int source = 0;  // 0 constant, 1 random, 2 status, 3 variable, 4 flow variable
  int32_t constant = 0, randA = 0, randB = 0;
  int varKind = 0, number = 0, object = 0, status = 0, flowVar = 0, frame = 0, point = 0;
};

// A character status as a source. `forCond`: reading "止まりやすさ" also sets the braking.
bool ReadCharaStatus(cChara& c, const cOperand& o, cChara& runner, bool forCond, int32_t* out) {
  const int kind = o.status;
  if (kind == kStX) return GetCenterX(out, &c, o.frame, &runner) != 0;
  if (kind == kStY) return GetCenterY(out, &c, o.frame, o.point, &runner) != 0;
  if (kind == kStSight && ComputerOperated(c)) return false;
  if (int8_t* b = ByteField(c, kind)) {
    *out = *b;
  } else if (int16_t* s = ShortField(c, kind)) {
    *out = *s;
    if (forCond && kind == kStInertiaStop) c.m_dFriction = RealSetting(*s);
  } else if (int32_t* i = IntField(c, kind, o.number)) {
    *out = *i;
  } else {
    return false;
  }
  return true;
}

// A system value as a source: no time without a time limit, unlimited lives as 100 (0 with
// the older rule).
bool ReadSystemSource(int kind, int32_t* out) {
  if (kind == kSysTime && !PlayStage.m_nTimeLimitOn) {
    *out = 0;
    return true;
  }
  if (kind == kSysLives && UnlimitedLives()) {
    *out = SystemData.m_bCompat818InfLives ? 0 : 100;
    return true;
  }
  const int32_t* field = SystemField(kind);
  if (!field) return false;
  *out = *field;
  return true;
}

// Reads a value source; false when it cannot be read.
bool ReadSource(const cOperand& o, cChara& runner, const int32_t* flowVars, bool forCond,
                int32_t* out) {
  *out = 0;
  switch (o.source) {
    case 0:
      *out = o.constant;
      return true;
    case 1:
      *out = RandomRange(o.randA, o.randB);
      return true;
    case 2: {
      if (o.object == kStatusObjSystem) return ReadSystemSource(o.status, out);
      cChara* c = StatusObject(runner, o.object);
      return c && ReadCharaStatus(*c, o, runner, forCond, out);
    }
    case 3:
      if (const int32_t* v = Variable(o.varKind, o.number)) *out = *v;
      return true;
    case 4:
      if (!flowVars) return false;
      if (o.flowVar == 1 || o.flowVar == 2) *out = flowVars[o.flowVar - 1];
      return true;
    default:
      return true;
  }
}

int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The report of a successful operation: A := 1, B := after - before. Unless the older rule
// is on, A is written first and B read back from the target, so a target of A itself gives
// B = 1 - before.
void Report(const cFlowCmd& cmd, int32_t* flowVars, int32_t before, int32_t after,
            bool targetIsA) {
  if (!CmdParamAt(cmd, kReportParam) || !flowVars) return;
  if (SystemData.m_bCompat980FlowVarRet) {
    flowVars[1] = Wrap(int64_t(after) - before);
    flowVars[0] = 1;
    return;
  }
  flowVars[0] = 1;
  flowVars[1] = Wrap(int64_t(targetIsA ? flowVars[0] : after) - before);
}

// A 32-bit target: percent of its current value with the flag, the arithmetic, the report.
void Operate32(int32_t* target, int32_t v, const cFlowCmd& cmd, int32_t* flowVars,
               int32_t min, int32_t max, bool targetIsA = false) {
  const int32_t old = *target;
  if (CmdParamAt(cmd, 16)) v = PercentOf32(old, v);
  ApplyStatusOp32(target, v, CmdParamAt(cmd, 6), min, max);
  Report(cmd, flowVars, old, *target, targetIsA);
}

// Asks stage play to check for defeats after a target's HP reached 0.
void RequestDeathCheck(const cChara& c, const cChara& runner) {
  if (&c != &runner && c.m_nHP < 1 && LiveStagePlay) LiveStagePlay->m_bHpChangedByCommand = 1;
}

// HP or SP: the operand by the percent mode, the arithmetic on a copy, then the change
// through AddHP / AddSP (forced, with the gauge when asked).
void OperateLife(cChara& c, cChara& runner, bool hp, int32_t v, const cFlowCmd& cmd,
                 int32_t* flowVars) {
  const int32_t current = hp ? c.m_nHP : c.m_nSP;
  const int32_t maximum = hp ? c.m_Data.m_nHp : c.m_Data.m_nSp;
  int32_t operand = v;
  switch (CmdParamAt(cmd, 17)) {
    case 1: operand = PercentOf32(maximum, v); break;
    case 2: operand = PercentOf32(current, v); break;
    default: break;
  }
  int32_t now = current;
  ApplyStatusOp32(&now, operand, CmdParamAt(cmd, 6), 0, kVarMax);
  Report(cmd, flowVars, current, now, false);
  const bool gauge = CmdParamAt(cmd, 18) != 0;
  if (hp) {
    // A death by the change is taken by the death check that follows.
    (void)c.AddHP(Wrap(int64_t(now) - c.m_nHP), true, gauge);
    RequestDeathCheck(c, runner);
  } else {
    c.AddSP(Wrap(int64_t(now) - c.m_nSP), gauge);
  }
}

// A position: the screen centre as the old value, the arithmetic on a copy, then a warp in
// the command's frame. A failed warp reports failure into A whether or not reports are on.
void OperatePosition(cChara& c, bool xAxis, int32_t v, const cFlowCmd& cmd, int32_t* flowVars) {
  const int32_t old = xAxis ? c.m_nScrLeft + ((c.m_nScrRight - c.m_nScrLeft + 1) >> 1)
                            : c.m_nScrTop + ((c.m_nScrBottom - c.m_nScrTop + 1) >> 1);
  int32_t now = old;
  if (CmdParamAt(cmd, 16)) v = PercentOf32(old, v);
  ApplyStatusOp32(&now, v, CmdParamAt(cmd, 6), -16384, 16384);
  Report(cmd, flowVars, old, now, false);
  const int ok = xAxis ? WarpToX(now, &c, CmdParamAt(cmd, 20))
                       : WarpToY(now, &c, CmdParamAt(cmd, 20), CmdParamAt(cmd, 22));
  if (!ok && flowVars) flowVars[0] = 2;
}

void OperateSystem(int kind, int32_t v, const cFlowCmd& cmd, int32_t* flowVars) {
  int32_t* field = SystemField(kind);
  if (!field) return;
  if (kind == kSysLives && UnlimitedLives()) {
    StatusOpFail(cmd, flowVars);
    return;
  }
  Operate32(field, v, cmd, flowVars, kSystemValue[kind].min, kSystemValue[kind].max);
  if ((kind == kSysScrollX || kind == kSysScrollY) && LiveStagePlay) {
    const bool x = kind == kSysScrollX;
    (x ? LiveStagePlay->m_Cam.x : LiveStagePlay->m_Cam.y)
        .SetAutoScroll(x ? PlayStage.m_nScrollKindX : PlayStage.m_nScrollKindY, *field,
                       PlayStage.m_nSubSteps);
  }
}

void OperateChara(cChara& c, cChara& runner, int32_t v, const cFlowCmd& cmd, int32_t* flowVars) {
  const int kind = CmdParamAt(cmd, 4);
  if (kind < 0 || kind >= kStatusKinds) return;
  const cStatusInfo& info = kCharaStatus[kind];
  const int op = CmdParamAt(cmd, 6);
  const bool percent = CmdParamAt(cmd, 16) != 0;
  switch (kind) {
    case kStHP:
    case kStSP:
      OperateLife(c, runner, kind == kStHP, v, cmd, flowVars);
      return;
    case kStX:
    case kStY:
      OperatePosition(c, kind == kStX, v, cmd, flowVars);
      return;
    default:
      break;
  }
  if (kind == kStSight && ComputerOperated(c)) {
    StatusOpFail(cmd, flowVars);
    return;
  }
  if (int8_t* b = ByteField(c, kind)) {
    const int8_t old = *b;
    int8_t operand = NarrowTo8(v);
    if (percent) operand = NarrowTo8(PercentOf8(old, operand));
    ApplyStatusOp8(b, operand, op, info.min, info.max);
    Report(cmd, flowVars, old, *b, false);
    if (kind == kStSight) {
      c.SetSightRange(*b);
      RebuildSightMaskOf(c);
    }
    return;
  }
  if (int16_t* s = ShortField(c, kind)) {
    const int16_t old = *s;
    int16_t operand = NarrowTo16(v);
    if (percent) operand = NarrowTo16(PercentOf16(old, operand));
    ApplyStatusOp16(s, operand, op, info.min, info.max);
    Report(cmd, flowVars, old, *s, false);
    if (kind == kStInertiaStop) c.m_dFriction = RealSetting(*s);
    return;
  }
  Operate32(IntField(c, kind, CmdParamAt(cmd, 2)), v, cmd, flowVars, info.min, info.max);
  if (kind == kStMaxHP) {
    if (c.m_nHP > c.m_Data.m_nHp) c.m_nHP = c.m_Data.m_nHp;
    RequestDeathCheck(c, runner);
  } else if (kind == kStMaxSP && c.m_nSP > c.m_Data.m_nSp) {
    c.m_nSP = c.m_Data.m_nSp;
  }
}

// The right-hand side of a status operation.
cOperand CmdSource(const cFlowCmd& cmd) {
  cOperand o;
  o.source = CmdParamAt(cmd, 7);
  o.constant = CmdParamAt(cmd, 8);
  o.randA = CmdParamAt(cmd, 9);
  o.randB = CmdParamAt(cmd, 10);
  o.varKind = CmdParamAt(cmd, 11);
  o.number = CmdParamAt(cmd, 12);
  o.object = CmdParamAt(cmd, 13);
  o.status = CmdParamAt(cmd, 14);
  o.flowVar = CmdParamAt(cmd, 15);
  o.frame = CmdParamAt(cmd, 21);
  o.point = CmdParamAt(cmd, 23);
  return o;
}

// The right-hand side of a status condition.
cOperand CondSource(const cCond& c) {
  cOperand o;
  o.source = c.m_cRightKind;
  o.constant = c.m_nValue;
  o.randA = c.m_nRandMin;
  o.randB = c.m_nRandMax;
  o.varKind = c.m_cRightVarType;
  o.number = c.m_sRightVar;
  o.object = c.m_cRightSubject;
  o.status = c.m_cRightItem;
  o.flowVar = c.m_cRightFlowVar;
  o.frame = c.m_cRightCoord;
  o.point = c.m_cRightGiantPos;
  return o;
}

// A character status on the left of a condition against R (in cond.m_nValue).
bool CompareCharaStatus(cChara& c, cChara& runner, const cCond& cond) {
  const int kind = cond.m_cItem;
  const int32_t r = cond.m_nValue;
  const int32_t plain = cond.m_cPercent ? 0 : r;
  int32_t left = 0;
  switch (kind) {
    case kStHP:
    case kStSP: {
      const int32_t maximum = kind == kStHP ? c.m_Data.m_nHp : c.m_Data.m_nSp;
      int32_t right = r;
      if (cond.m_cPercent) {
        right = PercentOf32(maximum, r);
        ClampInt(&right, 0, kVarMax);
      }
      return CompareStatus32(kind == kStHP ? c.m_nHP : c.m_nSP, right, cond.m_cCompare);
    }
    case kStX:
      if (!GetCenterX(&left, &c, cond.m_cLeftCoord, &runner)) return false;
      return CompareStatus32(left, plain, cond.m_cCompare);
    case kStY:
      if (!GetCenterY(&left, &c, cond.m_cLeftCoord, cond.m_cLeftGiantPos, &runner)) return false;
      return CompareStatus32(left, plain, cond.m_cCompare);
    case kStScore:
      return CompareCondValue(c.m_Data.m_nScore, 0, cond, 0, kVarMax);
    default:
      break;
  }
  if (kind == kStSight && ComputerOperated(c)) return false;
  if (const int8_t* b = ByteField(c, kind)) return CompareStatus8(*b, plain, cond.m_cCompare);
  if (const int16_t* s = ShortField(c, kind)) return CompareStatus16(*s, plain, cond.m_cCompare);
  if (const int32_t* i = IntField(c, kind, cond.m_sVar))
    return CompareStatus32(*i, plain, cond.m_cCompare);
  return false;
}

bool CompareSystemValue(int kind, const cCond& cond) {
  const int32_t right = cond.m_cPercent ? 0 : cond.m_nValue;
  int32_t left = 0;
  if (kind == kSysLives && UnlimitedLives()) {
    if (SystemData.m_bCompat818InfLives) return false;
    left = 100;
  } else {
    const int32_t* field = SystemField(kind);
    if (!field) return false;
    left = *field;
  }
  return CompareStatus32(left, right, cond.m_cCompare);
}

int StatusCondTestHook(const cCond& cond, cChara* subject) {
  return subject && EvalStatusCond(cond, *subject, EvalContext().m_lpResult) ? 1 : 0;
}

}  // namespace

void SetSightMaskRebuild(SightMaskRebuild rebuild) { SightRebuild = rebuild; }

void RebuildSightMaskOf(cChara& chara) {
  if (SightRebuild) SightRebuild(chara);
}

void StatusOpFail(const cFlowCmd& cmd, int32_t* flowVars) {
  if (!CmdParamAt(cmd, kReportParam) || !flowVars) return;
  flowVars[0] = 2;
  flowVars[1] = 0;
}

void RunStatusOp(cChara& chara, const cFlowCmd& cmd, int32_t* flowVars) {
  int32_t v = 0;
  if (!ReadSource(CmdSource(cmd), chara, flowVars, false, &v)) {
    StatusOpFail(cmd, flowVars);
    return;
  }
  switch (CmdParamAt(cmd, 0)) {
    case 1:  // a common or stage variable
      if (int32_t* var = Variable(CmdParamAt(cmd, 1), CmdParamAt(cmd, 2)))
        Operate32(var, v, cmd, flowVars, kVarMin, kVarMax);
      return;
    case 2: {  // flow variable A or B
      if (!flowVars) {
        StatusOpFail(cmd, flowVars);
        return;
      }
      const int which = CmdParamAt(cmd, 5);
      if (which == 1 || which == 2)
        Operate32(&flowVars[which - 1], v, cmd, flowVars, kVarMin, kVarMax, which == 1);
      return;
    }
    case 0: {
      const int object = CmdParamAt(cmd, 3);
      if (object == kStatusObjSystem) {
        OperateSystem(CmdParamAt(cmd, 4), v, cmd, flowVars);
        return;
      }
      cChara* c = StatusObject(chara, object);
      if (!c || (CmdParamAt(cmd, 19) && c->m_Data.m_cInvincible)) {
        StatusOpFail(cmd, flowVars);
        return;
      }
      OperateChara(*c, chara, v, cmd, flowVars);
      return;
    }
    default:
      return;
  }
}

bool EvalStatusCond(const cCond& cond, cChara& chara, const int32_t* flowVars) {
  int32_t r = 0;
  if (!ReadSource(CondSource(cond), chara, flowVars, true, &r)) return false;
  // The comparisons read the right-hand value from the condition's constant.
  cCond c = cond;
  c.m_nValue = r;
  switch (c.m_cOpt1) {
    case 2:
      if (!flowVars || (c.m_cFlowVar != 1 && c.m_cFlowVar != 2)) return false;
      return CompareCondValue(flowVars[c.m_cFlowVar - 1], 0, c, kVarMin, kVarMax);
    case 1: {
      const int32_t* var = Variable(c.m_cVarType, c.m_sVar);
      return var && CompareStatus32(*var, c.m_cPercent ? 0 : r, c.m_cCompare);
    }
    case 0: {
      if (c.m_cSubject == kStatusObjSystem) return CompareSystemValue(c.m_cItem, c);
      cChara* subject = StatusObject(chara, c.m_cSubject);
      return subject && CompareCharaStatus(*subject, chara, c);
    }
    default:
      return false;
  }
}

int CmdStatus(cChara& chara, cRunCmd& state) {
  if (state.m_lpCmd) RunStatusOp(chara, *state.m_lpCmd, EvalContext().m_lpResult);
  return 0;
}

void RegisterStatusOpHandlers() {
  CmdHandlerTable[kCmdStatus] = CmdStatus;
  SetStatusCondTest(kCondStatus, StatusCondTestHook);
}
