// The flow engine's tables and shared state: the command handlers and set-up hooks by
// command type, the evaluation context that handlers, expressions and conditions read, the
// check of a flow's conditions, and the arrangements ("アレンジ") of command parameters.
// Game thread only.
#pragma once

#include <cstdint>

#include "script/run_flow.h"

class cChara;

// One step of a command of type t: CmdHandlerTable[t](character, state). A null entry does
// nothing.
using CmdHandler = int (*)(cChara& chara, cRunCmd& state);
extern CmdHandler CmdHandlerTable[kCmdTypeCount];
// Set-up of a new command state of type t (movement speeds and the like); most are null.
using CmdInit = void (*)(cRunCmd& state, cChara& chara);
extern CmdInit CmdInitTable[kCmdTypeCount];

// The evaluation context: valid only during one character's trigger check or flow step.
struct cEvalContext {
  cChara* m_lpChara = nullptr;   // the character whose flows are checked or run
  cRunFlow* m_lpFlow = nullptr;  // the flow being checked or stepped
  int32_t* m_lpResult = nullptr;  // that flow's variable A; B follows
  cRunCmd* m_lpCmd = nullptr;    // the command whose handler runs
  int32_t m_nStepWord = 0;       // cleared at the start of every RunFlows
};
cEvalContext& EvalContext();

// Whether a flow's conditions and key-input conditions hold for the character. The
// condition evaluator is installed by the code that owns conditions; until then a flow with
// no conditions and no key conditions holds and any other does not.
using FlowConditionCheck = bool (*)(cChara& chara, cRunFlow& flow);
void SetFlowConditionCheck(FlowConditionCheck check);
bool FlowConditionsHold(cChara& chara, cRunFlow& flow);

// Rewrites one parameter of `cmd` by `arrangement` ([0] target command type, [1] parameter
// index, [2] operation, [3] value source, [4] variable number). Arrangements for another type
// or parameter, or whose value source is missing, change nothing.
void ApplyArrangement(cFlowCmd& cmd, const cVector<int32_t>& arrangement, cChara& chara,
                      cRunFlow* flow);
// Every arrangement queued on `flow`, in queue order.
void ApplyArrangements(cFlowCmd& cmd, cChara& chara, cRunFlow& flow);
