// The flow engine's tables and shared state: the command handlers and set-up hooks by
// command type, the evaluation context that handlers, expressions and conditions read, the
// check of a flow's conditions, and the arrangements ("アレンジ") of command parameters.
// Game thread only.
#pragma once

#include <cstdint>

#include "script/run_flow.h"

class cChara;
class cCond;

// One step of a command of type t: CmdHandlerTable[t](character, state). A null entry does
// nothing.
using CmdHandler = int (*)(cChara& chara, cRunCmd& state);
extern CmdHandler CmdHandlerTable[kCmdTypeCount];
// Set-up of a new command state of type t (movement speeds and the like); most are null.
using CmdInit = void (*)(cRunCmd& state, cChara& chara);
extern CmdInit CmdInitTable[kCmdTypeCount];
// Fills both tables with the handlers of every command family. Runs once before main; a
// test that replaces entries can call it again to restore them.
void SetupCmdTables();

// The evaluation context: valid only during one character's trigger check or flow step.
struct cEvalContext {
  cRunFlow* m_lpFlow = nullptr;  // the flow being checked or stepped
  int32_t* m_lpResult = nullptr;  // that flow's variable A; B follows
  cRunCmd* m_lpCmd = nullptr;    // the command whose handler runs
};
cEvalContext& EvalContext();

// Whether a flow's conditions and key-input conditions hold for the character. The default
// is StageFlowConditions; tests may install another (null restores the default).
using FlowConditionCheck = bool (*)(cChara& chara, cRunFlow& flow);
void SetFlowConditionCheck(FlowConditionCheck check);
bool FlowConditionsHold(cChara& chara, cRunFlow& flow);
// The flow-condition check of stage play: a flow without conditions holds; a flow whose
// conditions are kept once holds without evaluation once they have held (the run flow's
// m_cCondHeld); otherwise its list in its mode, for the character, setting m_cCondHeld when
// it holds. Then the key-input conditions (SetKeyConditionCheck).
bool StageFlowConditions(cChara& chara, cRunFlow& flow);

// The key-input conditions of a flow, installed by the key-input code. Until one is
// installed, a flow without key conditions passes and a flow with them does not (no keys
// are read).
using KeyConditionCheck = bool (*)(cChara& chara, cRunFlow& flow);
void SetKeyConditionCheck(KeyConditionCheck check);

// The input direction pressed now in the input of player `player` (0 = player 1), installed
// by stage play (InputIndex of the player's input record); 0 while none is installed.
using InputIndexSource = int (*)(int player);
void SetInputIndexSource(InputIndexSource source);
// The input index a flow of `chara` records when it starts: from the character's own player
// for a player-operated character, from player 1 for the others.
int FlowInputIndex(const cChara& chara);

// The engine's tests of condition kinds 4 to 7 (status, status 2, status 3, distance), each
// installed by the code that owns it; a kind without a test does not hold. Non-zero holds.
// The current flow's variables are those of the evaluation context.
using StatusCondTest = int (*)(const cCond& entry, cChara* subject);
void SetStatusCondTest(int kind, StatusCondTest test);
// The condition lists' hooks into the character engine and the game progress: common
// variables from Progress, character variables from the subject, kinds 4 to 7 through the
// status tests above; and StageFlowConditions as the flow-condition check. Stage play calls
// it when its play state is made.
void InstallFlowEngineSources();

// Rewrites one parameter of `cmd` by `arrangement` ([0] target command type, [1] parameter
// index, [2] operation, [3] value source, [4] variable number). Arrangements for another type
// or parameter, whose value source is missing or whose result names no entry of the list the
// parameter refers to (ArrangedValueFits), change nothing.
void ApplyArrangement(cFlowCmd& cmd, const cVector<int32_t>& arrangement, cChara& chara,
                      cRunFlow* flow);
// Whether `value` may be stored into setting `index` of `cmd` (flow type `type`): a setting
// that names an entry of a database or palette list (sounds, effects, character and screen
// effects, pictures, music, palette blocks, characters and items by the command's palette
// selector, dedicated bitmaps or graphic numbers below 120, the status operation's variable
// numbers) must lie inside that list, so an empty list takes nothing; other settings take
// any value.
bool ArrangedValueFits(int type, int index, const cFlowCmd& cmd, int32_t value);
// Every arrangement queued on `flow`, in queue order.
void ApplyArrangements(cFlowCmd& cmd, cChara& chara, cRunFlow& flow);
