// The flow engine's tables, evaluation context, condition check and arrangements.
#include "game/engine/flow_engine.h"

#include "foundation/message_box.h"
#include "game/engine/action_cmds.h"
#include "game/engine/chara.h"
#include "game/stage/stage_play.h"
#include "script/param_table.h"
#include "script/status_arith.h"

CmdHandler CmdHandlerTable[kCmdTypeCount] = {};
CmdInit CmdInitTable[kCmdTypeCount] = {};

namespace {
// The tables are filled before any flow runs (they start out null, before any initialiser).
const bool TablesFilled = (RegisterActionHandlers(), true);
}  // namespace

cEvalContext& EvalContext() {
  static cEvalContext context;
  return context;
}

namespace {

bool NoConditionsOnly(cChara&, cRunFlow& flow) {
  return flow.m_lpFlow && flow.m_lpFlow->m_vCond.empty() && flow.m_vKeyCond.empty();
}

FlowConditionCheck ConditionCheck = NoConditionsOnly;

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
    default:  // the common variables are not kept by the game player yet
      return false;
  }
}

}  // namespace

void SetFlowConditionCheck(FlowConditionCheck check) {
  ConditionCheck = check ? check : NoConditionsOnly;
}

bool FlowConditionsHold(cChara& chara, cRunFlow& flow) { return ConditionCheck(chara, flow); }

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
