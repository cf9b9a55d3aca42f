// The flow operation and stage clear commands.
#include "game/engine/flow_ops.h"

#include "foundation/message_box.h"
#include "game/data/game_globals.h"
#include "game/data/records/course_rules.h"
#include "game/engine/action_cmds.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/stage/conditions.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"
#include "script/stage_clear.h"

namespace {

constexpr int kFlowOpParamStore = 4;

void StoreIfAsked(const cFlowCmd& cmd, int32_t result) {
  if (CmdParamAt(cmd, kFlowOpParamStore)) StoreCmdResult(result);
}

// One operation on run flow `index` of `owner`; `self` is the executing character. False
// when the flow left the vector (removed at once).
bool OperateFlow(int op, cChara& owner, int index, const cChara& self) {
  cRunFlow& flow = owner.m_vRunFlow[index];
  switch (op) {
    case kFlowOpStart:
      owner.EndRunFlow(flow);
      owner.RemoveFlowAnimes(flow.m_nSerial);
      owner.StartRunFlow(flow);
      flow.m_bStopStepping = 1;
      break;
    case kFlowOpEnd:
      owner.EndRunFlow(flow);
      owner.RemoveFlowAnimes(flow.m_nSerial);
      flow.m_bStopStepping = 1;
      break;
    case kFlowOpPause:
      flow.Pause();
      owner.PauseFlowAnimes(flow.m_nSerial);
      flow.m_bStopStepping = 1;
      break;
    case kFlowOpResume:
      flow.Resume();
      owner.ResumeFlowAnimes(flow.m_nSerial);
      break;
    case kFlowOpDelete:
      if (&owner == &self) {
        owner.m_bFlowDelete = 1;
        flow.m_bDeleteRequested = 1;
        flow.m_bStopStepping = 1;
        break;
      }
      owner.RemoveFlow(index);
      return false;
    case kFlowOpStop:
      owner.StopRunFlowForever(flow);
      owner.RemoveFlowAnimes(flow.m_nSerial);
      flow.m_bStopStepping = 1;
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

int CmdFlowOperation(cChara& chara, cRunCmd& state) {
  const cFlowCmd& cmd = *state.m_lpCmd;
  const int op = CmdParamAt(cmd, 0);
  const int scope = CmdParamAt(cmd, 1);
  const int id = CmdParamAt(cmd, 2);
  cEvalContext& ctx = EvalContext();
  const cCondList* cond = cmd.m_spCond.get();
  if (cond && cond->m_cUse &&
      !CheckCondList(cond->m_vCond, cond->m_cJudgeType, &chara, ctx.m_lpResult)) {
    StoreIfAsked(cmd, 2);
    return 0;
  }
  cChara* target = &chara;
  const int slot = CmdParamAt(cmd, 3);
  if (slot >= 1 && slot <= kTargetSlotCount) {
    target = chara.TargetSlot(slot - 1);
    if (!target) {
      StoreIfAsked(cmd, 2);
      return 0;
    }
  }
  // Starting a flow may run it at once and point the context at it; the command's own flow
  // stays the one that receives the result.
  cRunFlow* const current = ctx.m_lpFlow;
  int32_t* const result = ctx.m_lpResult;
  switch (scope) {
    case kFlowScopeThis:
      for (int i = 0; i < static_cast<int>(chara.m_vRunFlow.size()); ++i) {
        if (&chara.m_vRunFlow[i] != current) continue;
        OperateFlow(op, chara, i, chara);
        break;
      }
      break;
    case kFlowScopeOthers:
      for (int i = 0; i < static_cast<int>(chara.m_vRunFlow.size()); ++i) {
        if (&chara.m_vRunFlow[i] != current) OperateFlow(op, chara, i, chara);
      }
      break;
    case kFlowScopeId:
      // Flows without an ID never match; a removed flow's successor moves into its place.
      for (int i = 0; i < static_cast<int>(target->m_vRunFlow.size());) {
        const cFlow* f = target->m_vRunFlow[i].m_lpFlow;
        const bool match = f && f->m_cId != 0 && f->m_cId == id;
        if (!match || OperateFlow(op, *target, i, chara)) ++i;
      }
      break;
    default:
      break;
  }
  ctx.m_lpFlow = current;
  ctx.m_lpResult = result;
  StoreIfAsked(cmd, 1);
  return 0;
}

int DoStageClear(cChara&, cFlowCmd& cmd) {
  int32_t p[kStageClearParamCount];
  for (int i = 0; i < kStageClearParamCount; ++i) p[i] = CmdParamAt(cmd, i);
  cStageClearContext context;
  context.m_nStage = Progress.m_nStage;
  context.m_nPlayerFacing = Players.empty() ? 0 : Players[0].m_nDir;
  // Only story play moves the world-map marker and may save; a challenge keeps its own record.
  context.m_bMapMode = LiveStagePlay && LiveStagePlay->m_Services.StoryMode();
  context.m_bAlwaysAutoSave = SystemData.m_bAutoSaveEachStage != 0;
  context.m_nMapWidth = WorldMap.m_nWidth;
  context.m_nMapHeight = WorldMap.m_nHeight;
  cStageClearRequest unused;
  cStageClearRequest& request = LiveStagePlay ? LiveStagePlay->m_ClearRequest : unused;
  if (!ApplyStageClear(p, cmd.m_strText, context, Progress.m_nNextStage, Progress.m_strNextStage,
                       request)) {
    ErrorBox("ステージファイル %s が不正です。\nステージファイルとして認識できません。", "");
  }
  // The world map reads the marker from the progress when it is entered after the stage, and
  // the save made then or before the next stage keeps it; the marker faces down there.
  if (request.m_bMapMoved) {
    Progress.m_nMapX = request.m_nMapX;
    Progress.m_nMapY = request.m_nMapY;
    Progress.m_nMapFacing = kFacingDown;
  }
  // The forced start goes with the progress, so that it holds for every set-up of the next
  // stage and for a save made before it.
  Progress.m_bStartForced = request.m_bStartSet;
  if (request.m_bStartSet) {
    Progress.m_nStartCol = request.m_nStartX;
    Progress.m_nStartRow = request.m_nStartY;
    Progress.m_nStartFacing = request.m_nStartFacing;
  }
  return 1;
}

int CmdStageClear(cChara& chara, cRunCmd& state) {
  const int result = DoStageClear(chara, *state.m_lpCmd);
  if (LiveStagePlay) LiveStagePlay->m_nEndRequest = result;
  return 0;
}
