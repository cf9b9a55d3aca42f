// The flow operation ("フローの操作") and stage clear ("ステージクリア") commands. Game
// thread only.
#pragma once

#include <cstdint>

#include "model/flow.h"

class cChara;
class cRunCmd;

// "フローの操作" parameter 0.
enum : int {
  kFlowOpStart = 0,   // "開始"
  kFlowOpEnd = 1,     // "終了"
  kFlowOpPause = 2,   // "一時停止"
  kFlowOpResume = 3,  // "再開"
  kFlowOpDelete = 4,  // "削除"
  kFlowOpStop = 5,    // "永久停止"
};
// "フローの操作" parameter 1.
enum : int {
  kFlowScopeThis = 0,    // "このフロー"
  kFlowScopeOthers = 1,  // "このフロー以外全て": always the executing character's flows
  kFlowScopeId = 2,      // "指定IDのフロー": the flows of the chosen character with that ID
};

// Starts, ends, pauses, resumes, deletes or stops flows under the command's execution
// condition. A deletion marks the executing character's own flows for the engine's removal
// pass and removes another character's at once. With the store flag, flow variable A := 1,
// or 2 when the condition failed or the chosen target slot was empty.
int CmdFlowOperation(cChara& chara, cRunCmd& state);

// Decides the next stage and the requests of a stage clear (script/stage_clear.h): the next
// stage number and file name, the forced start and, in story and challenge play, a moved
// world-map marker (kept inside the map, facing down) go into the game progress, the rest
// into the play state's clear request. "パスで指定" rewrites the command's path text in
// place; without a path the error box is shown and the clear goes on. Returns 1.
[[nodiscard]] int DoStageClear(cChara& chara, cFlowCmd& cmd);
// DoStageClear, then the play state's stage-end request := its result.
int CmdStageClear(cChara& chara, cRunCmd& state);
