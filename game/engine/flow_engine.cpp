// The flow engine's tables, evaluation context, condition check and arrangements.
#include "game/engine/flow_engine.h"

#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "game/data/game_globals.h"
#include "game/engine/action_cmds.h"
#include "game/engine/chara.h"
#include "game/engine/chara_conds.h"
#include "game/engine/code_cmd.h"
#include "game/engine/items.h"
#include "game/engine/message_cmds.h"
#include "game/engine/movement.h"
#include "game/engine/shot_cmds.h"
#include "game/engine/status_ops.h"
#include "game/engine/warp_cmds.h"
#include "game/stage/conditions.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "model/shot.h"
#include "script/param_table.h"
#include "script/status_arith.h"

CmdHandler CmdHandlerTable[kCmdTypeCount] = {};
CmdInit CmdInitTable[kCmdTypeCount] = {};

void SetupCmdTables() {
  // Each command family registers its handlers and set-up hooks here, one line per family.
  RegisterMoveHandlers(CmdHandlerTable, CmdInitTable);
  RegisterActionHandlers();
  RegisterShotHandlers();
  RegisterMessageHandlers();
  RegisterCodeHandlers();
  RegisterItemHandlers();
  RegisterStatusOpHandlers();
  RegisterWarpHandlers();
  RegisterCharaCondTests();
}

namespace {
// The tables are filled before main, so every play state and test starts from them.
[[maybe_unused]] const bool CmdTablesReady = (SetupCmdTables(), true);
}  // namespace

cEvalContext& EvalContext() {
  static cEvalContext context;
  return context;
}

namespace {

FlowConditionCheck ConditionCheck = StageFlowConditions;

bool NoKeyConditions(cChara&, cRunFlow& flow) { return flow.m_vKeyCond.empty(); }

KeyConditionCheck KeyCheck = NoKeyConditions;
InputIndexSource InputSource = nullptr;

constexpr int kGraphicCount = 120;  // graphic numbers of the shared sheets
constexpr int kFirstStatusCond = kCondStatus;  // the engine's tests: status .. distance
constexpr int kStatusCondCount = kCondDistance - kCondStatus + 1;
StatusCondTest StatusTests[kStatusCondCount] = {};

int EngineTestSource(const cCond& entry, cChara* subject, const void*) {
  const int k = entry.m_cKind - kFirstStatusCond;
  if (k < 0 || k >= kStatusCondCount || !StatusTests[k]) return 0;
  return StatusTests[k](entry, subject);
}

// Variable `number` of a common or stage variable list (element `number`; element 0 is not
// used); false when there is no such variable.
bool ReadVar(const cVector<int32_t>& vars, int number, int32_t* out) {
  if (number <= 0 || number >= static_cast<int>(vars.size())) return false;
  *out = vars[number];
  return true;
}

// The value an arrangement takes from its source; false leaves the parameter unchanged.
bool ArrangementValue(const cVector<int32_t>& a, cChara& chara, cRunFlow* flow, int32_t* v) {
  const int number = a[4];
  switch (a[3]) {
    case 0:  // common variable
      return ReadVar(Progress.m_vnCommonVars, number, v);
    case 1:  // stage variable
      return LiveStagePlay && ReadVar(LiveStagePlay->m_vStageVars, number, v);
    case 2:  // character variable 1 .. 8
      if (number <= 0 || number >= static_cast<int>(chara.m_vCharaVar.size())) return false;
      *v = chara.m_vCharaVar[number];
      return true;
    case 3:  // flow variable A or B
      if (!flow || (number != 1 && number != 2)) return false;
      *v = number == 1 ? flow->m_nVarA : flow->m_nVarB;
      DebugErrorBox("nValNum = %d, nPoint = %d", number, *v);
      return true;
    default:
      return false;
  }
}

// Size of a palette's list by selector (0 common, 1 stage); -1 for another selector, whose
// reference names no list and is not checked.
template <class T>
int PaletteCount(int selector, const cEdVector<T>& (*list)(const cEdPalette&)) {
  if (selector == 0) return static_cast<int>(list(CommonPalette).size());
  if (selector == 1) return static_cast<int>(list(PlayStage.m_Palette).size());
  return -1;
}
const cEdVector<cEdBlock>& Blocks(const cEdPalette& p) { return p.m_vBlock; }
const cEdVector<cEdChara>& Charas(const cEdPalette& p) { return p.m_vChara; }
const cEdVector<cEdItem>& Items(const cEdPalette& p) { return p.m_vItem; }

// The variables a status-operation variable number selects: common (scope 0) or stage
// (scope 1) variables, character variables 1 .. 8 or flow variables 1 and 2 (the list
// holds an unused element 0).
int StatusVarCount(int side, const cFlowCmd& cmd) {
  // What the side reads: left 0 status, 1 variable, 2 flow variable; right 2 status,
  // 3 variable, 4 flow variable (constants and random numbers read no variable).
  const int kind = CmdParam(cmd, side == 0 ? 0 : 7) - (side == 0 ? 0 : 2);
  switch (kind) {
    case 0: return kCharaVarCount;
    case 2: return 3;
    case 1: break;
    default: return -1;
  }
  switch (CmdParam(cmd, side == 0 ? 1 : 11)) {
    case 0: return static_cast<int>(Progress.m_vnCommonVars.size());
    case 1: return LiveStagePlay ? static_cast<int>(LiveStagePlay->m_vStageVars.size()) : -1;
    default: return -1;
  }
}

// The size of the database or palette list that setting `index` of a command of `type`
// refers to; -1 when the setting refers to none.
int ReferencedListSize(int type, int index, const cFlowCmd& cmd) {
  const auto size = [](const auto& v) { return static_cast<int>(v.size()); };
  const cEdShot* shot = cmd.m_spShot.get();
  struct cRef {
    int type, index;
  };
  static const cRef kSounds[] = {{9, 0}, {10, 0}, {35, 0}, {11, 14}, {12, 6},
                                 {13, 7}, {14, 9}, {15, 8}};
  for (const cRef& r : kSounds)
    if (r.type == type && r.index == index) return size(Database.m_vSound);
  if ((type == 11 && index == 30) || (type == 12 && index == 4) || (type == 29 && index == 0))
    return size(Database.m_vEffect);
  if (index == 0) {
    switch (type) {
      case 30: return size(Database.m_vCharaEffect);
      case 31: return size(Database.m_vScrEffect);
      case 32: return size(Database.m_vPicture);
      case 36: return size(Database.m_vBgm);
      case 13: return shot ? PaletteCount(shot->m_cSummonPalette, Blocks) : -1;
      case 14: return shot ? PaletteCount(shot->m_cSummonPalette, Charas) : -1;
      case 15: return shot ? PaletteCount(shot->m_cSummonPalette, Items) : -1;
      case 25: return PaletteCount(CmdParam(cmd, 0), Items);
      case 26: return CmdParam(cmd, 0) == 4 ? size(Database.m_vBmpCharaExc) : kGraphicCount;
      default: break;
    }
  }
  if ((type == 11 && index == 31) || (type == 12 && index == 5)) {
    const int selector = shot ? shot->m_cItemPalette : 0;
    return selector == 1 || selector == 2 ? PaletteCount(selector - 1, Items) : -1;
  }
  if (type == 22 && (index == 0 || index == 4)) return StatusVarCount(index == 0 ? 0 : 1, cmd);
  return -1;
}

}  // namespace

bool ArrangedValueFits(int type, int index, const cFlowCmd& cmd, int32_t value) {
  const int count = ReferencedListSize(type, index, cmd);
  return count < 0 || static_cast<uint32_t>(value) < static_cast<uint32_t>(count);
}

void SetFlowConditionCheck(FlowConditionCheck check) {
  ConditionCheck = check ? check : StageFlowConditions;
}

bool FlowConditionsHold(cChara& chara, cRunFlow& flow) { return ConditionCheck(chara, flow); }

bool StageFlowConditions(cChara& chara, cRunFlow& flow) {
  return IsFlowConditionMet(flow, chara) && KeyCheck(chara, flow);
}

void SetKeyConditionCheck(KeyConditionCheck check) { KeyCheck = check ? check : NoKeyConditions; }

void SetInputIndexSource(InputIndexSource source) { InputSource = source; }

int FlowInputIndex(const cChara& chara) {
  if (!InputSource) return 0;
  return InputSource(chara.m_nAttr1 == 0 ? chara.m_nAttr2 : 0);
}

void SetStatusCondTest(int kind, StatusCondTest test) {
  const int k = kind - kFirstStatusCond;
  if (k < 0 || k >= kStatusCondCount) {
    LogReport("condition kind %d has no status test", kind);
    return;
  }
  StatusTests[k] = test;
}

void InstallFlowEngineSources() {
  // The variables keep the condition lists' own sources (Progress and the subject).
  cCondSources sources;
  sources.engineTest = EngineTestSource;
  SetCondSources(sources);
  SetFlowConditionCheck(StageFlowConditions);
}

void ApplyArrangement(cFlowCmd& cmd, const cVector<int32_t>& a, cChara& chara, cRunFlow* flow) {
  if (a.size() < 5) return;
  const int type = FlowCmdType(cmd);
  if (a[0] != type || type < 0 || type >= kCmdTypeCount) return;
  const cVector<cParamDesc>& descs = ParamDescs(type);
  const int index = a[1];
  if (index < 0 || index >= static_cast<int>(descs.size())) return;
  int32_t value = 0;
  GetParam(type, index, cmd, value);
  int32_t operand = 0;
  if (!ArrangementValue(a, chara, flow, &operand)) return;
  ApplyStatusOp32(&value, operand, a[2], descs[index].min, descs[index].max);
  if (!ArrangedValueFits(type, index, cmd, value)) return;
  SetParam(type, index, cmd, value);
}

void ApplyArrangements(cFlowCmd& cmd, cChara& chara, cRunFlow& flow) {
  for (const cVector<int32_t>& a : flow.m_lstArrange) ApplyArrangement(cmd, a, chara, &flow);
}
