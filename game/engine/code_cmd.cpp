// The code-execution command's host of the expression language.
#include "game/engine/code_cmd.h"

#include <algorithm>

#include "foundation/fatal.h"
#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/data/records/progress.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/engine/movement.h"
#include "game/engine/positions.h"
#include "game/engine/status_ops.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"
#include "model/command_kinds.h"
#include "script/expression.h"

namespace {

// Runs the text of a code command as an expression against the live game. RunCode builds a host
// around the running character and hands it to RunExpression, which reaches the game through the
// host's Read, Write and Random. Each slot is sorted by kind into common or stage variables, the
// flow's own variables, a character's status or the system values. Position words go through the
// function table below, which RegisterCodeHandlers fills together with the command handler; until
// then they cannot be read and assigning them does nothing. Once the text has run, RunCode shows
// the net HP and SP change of the runner.
cCodePositionAccess Positions;

// Indexes of the status words (kExprStatusWords) and system words (kExprSystemWords).
enum {
  // Indexes 0 to 7 belong to the character variables, so the named words start at 8. The three X
  // words and the three Y words must stay consecutive and in this order, because the coordinate
  // frame is computed by subtraction: kWordXScr - kWordXRel = 15 - 13 = 2.
  kWordHp = 8, kWordSp, kWordMhp, kWordMsp, kWordCid, kWordXRel, kWordXAbs, kWordXScr,
  kWordYRel, kWordYAbs, kWordYScr, kWordZ, kWordMark, kWordSight, kWordPower, kWordImp,
  kWordDef, kWordImpd, kWordStop, kWordGetsc,
};
enum { kSysTime = 0, kSysScrollX, kSysScrollY, kSysScore, kSysLife };

// The vertical point option a position word assigns with: the bottom point (2), or the
// centre (0) under the switch for tall walkers' positions of older versions.
int AssignPointOption() { return SystemData.m_bCompat890GiantWalkY ? 0 : 2; }

class cGameExprHost : public cExprHost {
 public:
  // Keeps a reference, so the character must outlive the host; RunCode holds both only for one
  // call.
  explicit cGameExprHost(cChara& runner) : m_Runner(runner) {}

  // False means the slot has no value now, for example a stage variable outside play or an empty
  // target slot. The bounds are written only for words that have one (HP, SP and unlimited lives)
  // and otherwise keep what the caller put there.
  bool Read(const ExprSlot& slot, int32_t* value, int32_t* minimum, int32_t* maximum) override {
    switch (slot.kind) {
      case kExprVariable:
        if (int32_t* v = Variable(slot)) {
          *value = *v;
          return true;
        }
        return false;
      case kExprFlowVariable: {
        // Flow variables live in the result array of the current evaluation context, which may be
        // absent. The mask keeps the index on the first two entries, so index 3 uses entry 1;
        // Write applies the same mask.
        int32_t* vars = EvalContext().m_lpResult;
        if (!vars) return false;
        *value = vars[slot.index & 1];
        return true;
      }
      case kExprStatus: {
        cChara* c = Object(slot.object);
        return c && ReadStatus(*c, slot.index, value, maximum);
      }
      case kExprSystem:
        return ReadSystem(slot.index, value, minimum, maximum);
      default:
        return false;
    }
  }

  // Has no way to report failure: a slot whose target is missing is skipped silently.
  void Write(const ExprSlot& slot, int32_t value) override {
    switch (slot.kind) {
      case kExprVariable:
        if (int32_t* v = Variable(slot)) *v = value;
        break;
      case kExprFlowVariable:
        if (int32_t* vars = EvalContext().m_lpResult) vars[slot.index & 1] = value;
        break;
      case kExprStatus:
        if (cChara* c = Object(slot.object)) WriteStatus(*c, slot.index, value);
        break;
      case kExprSystem:
        WriteSystem(slot.index, value);
        break;
      default:
        break;
    }
  }

  int32_t Random(int32_t a, int32_t b) override {
    // The bounds are sorted first, so a text may give them in either order: 6 and 1 draw from the
    // same range as 1 and 6.
    return RandomRange(std::min(a, b), std::max(a, b));
  }

 private:
  // A common ("C") or stage ("S") variable through the checked access; a stage variable
  // needs the play state.
  int32_t* Variable(const ExprSlot& slot) {
    // Any prefix other than 'C' is taken as a stage variable.
    if (slot.prefix == 'C') return &GameAt(Progress.m_vnCommonVars, slot.index);
    if (!LiveStagePlay) return nullptr;
    return &GameAt(LiveStagePlay->m_vStageVars, slot.index);
  }

  // The character an object prefix names; null for an empty target slot and for "sys".
  cChara* Object(int object) {
    switch (object) {
      case kExprMy: return &m_Runner;
      // The unnumbered target prefix is the same slot as target 1; target n is slot n - 1.
      case kExprTg:
      case kExprTg1: return m_Runner.TargetSlot(0);
      case kExprTg2: return m_Runner.TargetSlot(1);
      case kExprTg3: return m_Runner.TargetSlot(2);
      case kExprTg4: return m_Runner.TargetSlot(3);
      case kExprPl: return &GameAt(Players, 0);
      default: return nullptr;
    }
  }

  bool ReadStatus(cChara& c, int index, int32_t* value, int32_t* maximum) {
    const cEdChara& d = c.m_Data;
    // Character variables are stored one element further on: index 0 is element 1 and index 7 is
    // element 8. WriteStatus uses the same shift.
    if (index >= 0 && index < 8) {
      *value = GameAt(c.m_vCharaVar, index + 1);
      return true;
    }
    switch (index) {
      // HP and SP also report their present maximum as the upper bound, since WriteStatus stores
      // the value it is given without limiting it.
      case kWordHp: *value = c.m_nHP; *maximum = d.m_nHp; return true;
      case kWordSp: *value = c.m_nSP; *maximum = d.m_nSp; return true;
      case kWordMhp: *value = d.m_nHp; return true;
      case kWordMsp: *value = d.m_nSp; return true;
      case kWordCid: *value = d.m_cCharaId; return true;
      case kWordXRel:
      case kWordXAbs:
      case kWordXScr: {
        if (!Positions.getX) return false;
        int v = 0;
        // The runner is passed along with the character being read, which may be a different one.
        // If the lookup fails, the caller's value stays unwritten.
        if (!Positions.getX(&v, &c, index - kWordXRel, &m_Runner)) return false;
        *value = v;
        return true;
      }
      case kWordYRel:
      case kWordYAbs:
      case kWordYScr: {
        if (!Positions.getY) return false;
        int v = 0;
        // Reading asks for point option 0, the centre, whereas assignment takes its option from
        // AssignPointOption, normally the bottom point.
        if (!Positions.getY(&v, &c, index - kWordYRel, 0, &m_Runner)) return false;
        *value = v;
        return true;
      }
      case kWordZ: *value = d.m_cZ; return true;
      case kWordMark: *value = d.m_sMarkNo; return true;
      case kWordSight: *value = d.m_cViewRange; return true;
      case kWordPower: *value = d.m_nBodyPower; return true;
      case kWordImp: *value = d.m_cBodyImpact; return true;
      case kWordDef: *value = d.m_nDefence; return true;
      case kWordImpd: *value = d.m_cImpactResist; return true;
      case kWordStop: *value = d.m_sInertiaStop; return true;
      case kWordGetsc: *value = d.m_nScore; return true;
      default: return false;
    }
  }

  void WriteStatus(cChara& c, int index, int32_t v) {
    cEdChara& d = c.m_Data;
    if (index >= 0 && index < 8) {
      GameAt(c.m_vCharaVar, index + 1) = v;
      return;
    }
    switch (index) {
      case kWordHp:
        c.m_nHP = v;
        // Another character brought to 0 by the text is defeated after this step.
        if (&c != &m_Runner && c.m_nHP < 1 && LiveStagePlay)
          LiveStagePlay->m_bHpChangedByCommand = 1;
        break;
      case kWordSp: c.m_nSP = v; break;
      case kWordMhp:
        d.m_nHp = v;
        c.m_nHP = std::clamp(c.m_nHP, 0, d.m_nHp);
        break;
      case kWordMsp:
        d.m_nSp = v;
        c.m_nSP = std::clamp(c.m_nSP, 0, d.m_nSp);
        break;
      // The cast keeps the low 8 bits, so 200 is stored as -56. The other byte-sized words behave
      // alike, and the mark and stop words keep 16 bits.
      case kWordCid: d.m_cCharaId = static_cast<int8_t>(v); break;
      case kWordXRel:
      case kWordXAbs:
      case kWordXScr:
        if (Positions.warpX) Positions.warpX(v, &c, index - kWordXRel);
        break;
      case kWordYRel:
      case kWordYAbs:
      case kWordYScr:
        if (Positions.warpY) Positions.warpY(v, &c, index - kWordYRel, AssignPointOption());
        break;
      case kWordZ: d.m_cZ = static_cast<int8_t>(v); break;
      case kWordMark: d.m_sMarkNo = static_cast<int16_t>(v); break;
      case kWordSight:
        // The sight range and its mask are derived from this field, so they are refreshed from the
        // narrowed value, range first. Characters whose m_nAttr1 is not 0 only get the field.
        d.m_cViewRange = static_cast<int8_t>(v);
        if (c.m_nAttr1 == 0) {
          c.SetSightRange(d.m_cViewRange);
          RebuildSightMaskOf(c);
        }
        break;
      case kWordPower: d.m_nBodyPower = v; break;
      case kWordImp: d.m_cBodyImpact = static_cast<int8_t>(v); break;
      case kWordDef: d.m_nDefence = v; break;
      case kWordImpd: d.m_cImpactResist = static_cast<int8_t>(v); break;
      case kWordStop:
        d.m_sInertiaStop = static_cast<int16_t>(v);
        // The friction is a separate value derived from the setting, so it has to be recomputed
        // here or the new setting would not reach it.
        c.m_dFriction = RealSetting(d.m_sInertiaStop);
        break;
      case kWordGetsc: d.m_nScore = v; break;
      default: break;
    }
  }

  bool ReadSystem(int index, int32_t* value, int32_t* minimum, int32_t* maximum) {
    switch (index) {
      case kSysTime:
        if (!LiveStagePlay) return false;
        *value = LiveStagePlay->m_nTimer;
        return true;
      case kSysScrollX: *value = PlayStage.m_nAutoScrollX; return true;
      case kSysScrollY: *value = PlayStage.m_nAutoScrollY; return true;
      case kSysScore: *value = Progress.m_nScore; return true;
      case kSysLife:
        // m_nLives holds a marker here, not a count, so the text sees 100 instead, or 0 under the
        // switch. Both bounds are set to the marker, so limiting a result to them gives the marker
        // back; WriteSystem itself stores any value.
        if (Progress.m_nLives == kInfiniteLives) {
          // Unlimited lives stay unlimited whatever is assigned.
          *value = SystemData.m_bCompat818InfLives ? 0 : 100;
          *minimum = *maximum = kInfiniteLives;
        } else {
          *value = Progress.m_nLives;
        }
        return true;
      default:
        return false;
    }
  }

  void WriteSystem(int index, int32_t v) {
    // A step count of zero or less is passed to the camera as 1.
    const int subSteps = PlayStage.m_nSubSteps > 0 ? PlayStage.m_nSubSteps : 1;
    switch (index) {
      case kSysTime:
        if (LiveStagePlay) LiveStagePlay->m_nTimer = v;
        break;
      case kSysScrollX:
        // The speed is kept in two places: PlayStage, which ReadSystem reads back, and the live
        // camera, which is told at once. Without a running stage only the first changes.
        PlayStage.m_nAutoScrollX = v;
        if (LiveStagePlay) LiveStagePlay->m_Cam.x.SetAutoScroll(PlayStage.m_nScrollKindX, v, subSteps);
        break;
      case kSysScrollY:
        PlayStage.m_nAutoScrollY = v;
        if (LiveStagePlay) LiveStagePlay->m_Cam.y.SetAutoScroll(PlayStage.m_nScrollKindY, v, subSteps);
        break;
      case kSysScore: Progress.m_nScore = v; break;
      case kSysLife: Progress.m_nLives = v; break;
      default: break;
    }
  }

  cChara& m_Runner;
};

}  // namespace

int RunCode(const std::string& text, cChara& chara) {
  // Taken before the run because the text writes straight into the character.
  const int oldMhp = chara.m_Data.m_nHp, oldMsp = chara.m_Data.m_nSp;
  const int oldHp = chara.m_nHP, oldSp = chara.m_nSP;
  cGameExprHost host(chara);
  if (!RunExpression(text, host, SystemData.m_bCompat751CodeExpr != 0)) return 0;
  // Shown only if the maximum is unchanged, as a new maximum may itself have moved the current
  // value. HP going from 100 to 70 under the same maximum shows -30; changes that cancel out show
  // nothing, and other characters' changes are not shown here.
  if (chara.m_nHP != oldHp && chara.m_Data.m_nHp == oldMhp) chara.ShowHPChange(chara.m_nHP - oldHp);
  if (chara.m_nSP != oldSp && chara.m_Data.m_nSp == oldMsp) chara.ShowSPChange(chara.m_nSP - oldSp);
  return 1;
}

int DoRunCode(cChara& chara, const cFlowCmd& cmd) { return RunCode(cmd.m_strText, chara); }

void RegisterCodeHandlers() {
  CmdHandlerTable[kCmdCode] = [](cChara& chara, cRunCmd& state) {
    return state.m_lpCmd ? DoRunCode(chara, *state.m_lpCmd) : 0;
  };
  SetCodePositionAccess(EnginePositionAccess());
}

cCodePositionAccess EnginePositionAccess() {
  cCodePositionAccess a;
  a.getX = [](int* out, cChara* chara, int frame, cChara* runner) {
    // The engine function fills an int32_t, which is then copied to the int result. Starting from
    // 0 gives the result a defined value even if the lookup fails and writes nothing.
    int32_t v = 0;
    const int ok = GetCenterX(&v, chara, frame, runner);
    *out = v;
    return ok;
  };
  a.getY = [](int* out, cChara* chara, int frame, int option, cChara* runner) {
    int32_t v = 0;
    const int ok = GetCenterY(&v, chara, frame, option, runner);
    *out = v;
    return ok;
  };
  a.warpX = [](int value, cChara* chara, int frame) { return WarpToX(value, chara, frame); };
  a.warpY = [](int value, cChara* chara, int frame, int option) {
    return WarpToY(value, chara, frame, option);
  };
  return a;
}

// Replaces the whole table. An entry left empty makes its words unreadable and their assignments
// without effect.
void SetCodePositionAccess(const cCodePositionAccess& access) { Positions = access; }

