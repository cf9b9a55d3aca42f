// The flow engine's tables, evaluation context, condition check and arrangements.
#include "game/engine/flow_engine.h"

#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/stage/conditions.h"
#include "game/stage/stage_play.h"
#include "script/param_table.h"
#include "script/status_arith.h"

CmdHandler CmdHandlerTable[kCmdTypeCount] = {};
CmdInit CmdInitTable[kCmdTypeCount] = {};

void SetupCmdTables() {
  // Each command family registers its handlers and set-up hooks here, one line per family.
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

constexpr int kFirstStatusCond = 4;  // condition kinds 4 .. 7 are the engine's tests
constexpr int kStatusCondCount = 4;
StatusCondTest StatusTests[kStatusCondCount] = {};

int32_t CommonVarSource(int index) { return GameAt(Progress.m_vnCommonVars, index); }

int32_t CharaVarSource(const cChara& subject, int index) { return subject.m_vCharaVar.At(index); }

int EngineTestSource(const cCond& entry, cChara* subject, const void*) {
  const int k = entry.m_cKind - kFirstStatusCond;
  if (k < 0 || k >= kStatusCondCount || !StatusTests[k]) return 0;
  return StatusTests[k](entry, subject);
}

// Variable `number` (from 1) of a list; false when there is no such variable.
bool ReadVar(const cVector<int32_t>& vars, int number, int32_t* out) {
  if (number <= 0 || number >= static_cast<int>(vars.size()) + 1) return false;
  *out = vars[number - 1];
  return true;
}

// The value an arrangement takes from its source; false leaves the parameter unchanged.
bool ArrangementValue(const cVector<int32_t>& a, cChara& chara, cRunFlow* flow, int32_t* v) {
  const int number = a[4];
  switch (a[3]) {
    case 0:  // common variable 1 ..; element 0 of the list is not used
      if (number <= 0 || number >= static_cast<int>(Progress.m_vnCommonVars.size())) return false;
      *v = Progress.m_vnCommonVars[number];
      return true;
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

}  // namespace

void SetFlowConditionCheck(FlowConditionCheck check) {
  ConditionCheck = check ? check : StageFlowConditions;
}

bool FlowConditionsHold(cChara& chara, cRunFlow& flow) { return ConditionCheck(chara, flow); }

bool StageFlowConditions(cChara& chara, cRunFlow& flow) {
  const cFlow* f = flow.m_lpFlow;
  if (!f) return false;
  uint8_t held = static_cast<uint8_t>(flow.m_cCondHeld);
  const int holds =
      CheckHolderConds(f->m_vCond, f->m_cCondType, f->m_cCondLatch, held, &chara, nullptr);
  flow.m_cCondHeld = static_cast<int8_t>(held);
  return holds && KeyCheck(chara, flow);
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
  cCondSources sources;
  sources.commonVar = CommonVarSource;
  sources.charaVar = CharaVarSource;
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
  SetParam(type, index, cmd, value);
}

void ApplyArrangements(cFlowCmd& cmd, cChara& chara, cRunFlow& flow) {
  for (const cVector<int32_t>& a : flow.m_lstArrange) ApplyArrangement(cmd, a, chara, &flow);
}
