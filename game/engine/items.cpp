// Item command lists and the take-item command.
#include "game/engine/items.h"

#include <list>

#include "foundation/report_log.h"
#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/engine/action_cmds.h"
#include "game/engine/chara.h"
#include "game/engine/code_cmd.h"
#include "game/engine/flow_engine.h"
#include "game/engine/flow_ops.h"
#include "game/engine/message_cmds.h"
#include "game/stage/chara_kinds.h"
#include "game/stage/message.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"
#include "model/command_kinds.h"

namespace {

// The per-run state: the message continuation flag and the values of the running item.
int MessageContinued = 0;
const int32_t* ItemValues = nullptr;

constexpr int kTakeNever = 2;

// Kinds whose flow workers belong to another command family run through the flow engine's
// handler table (a command state that carries only the command): warp, target, the two
// status operations and vanish.
int ThroughHandlerTable(cChara& taker, cFlowCmd& cmd) {
  const int type = FlowCmdType(cmd);
  if (type < 0 || type >= kCmdTypeCount || !CmdHandlerTable[type]) return 0;
  cRunCmd state;
  state.m_lpCmd = &cmd;
  cEvalContext& ctx = EvalContext();
  cRunCmd* const savedCmd = ctx.m_lpCmd;
  ctx.m_lpCmd = &state;
  CmdHandlerTable[type](taker, state);
  ctx.m_lpCmd = savedCmd;
  return 0;
}

int ItemNone(cChara&, cFlowCmd&) { return 0; }
int ItemChangeFlow(cChara& taker, cFlowCmd& cmd) { return ItemCmdChangeFlow(taker, cmd, 0); }
// The clear's result (1) ends the item's commands as the stage's end.
int ItemStageClear(cChara& taker, cFlowCmd& cmd) { return DoStageClear(taker, cmd); }
int ItemMessage(cChara& taker, cFlowCmd& cmd) {
  DoMessage(taker, cmd, MessageContinued);
  MessageContinued = 1;
  return 0;
}
int ItemGetItem(cChara& taker, cFlowCmd& cmd) {
  DoGetItem(taker, cmd);
  return 0;
}

template <int (*Worker)(cChara&, const cFlowCmd&)>
int Work(cChara& taker, cFlowCmd& cmd) {
  Worker(taker, cmd);
  return 0;
}

cCharaPlayer* FirstPlayer() { return Players.empty() ? nullptr : &Players[0]; }

}  // namespace

const ItemCmdHandler ItemCmdTable[kItemCmdKinds] = {
    ItemNone,                    // 0
    ItemChangeFlow,              // 1 "フローの変更"
    ItemStageClear,              // 2 "ステージクリア"
    Work<DoGameWait>,            // 3 "ゲームウエイト"
    ItemMessage,                 // 4 "メッセージ"
    ThroughHandlerTable,         // 5 "ワープ"
    ThroughHandlerTable,         // 6 "ターゲットの設定"
    ThroughHandlerTable,         // 7 "ステータスの操作"
    ThroughHandlerTable,         // 8 "ステータスの操作2"
    ThroughHandlerTable,         // 9 "消滅"
    ItemGetItem,                 // 10 "アイテムの取得"
    Work<DoChangeGraphic>,       // 11 "グラフィックの変更"
    Work<DoChangeAnimeSet>,      // 12 "基本アニメセットの変更"
    Work<DoRunAnime>,            // 13 "アニメの実行"
    Work<DoRunEffect>,           // 14 "エフェクトの実行"
    Work<DoRunCharaEffect>,      // 15 "キャラエフェクトの実行"
    Work<DoRunScrEffect>,        // 16 "画面エフェクトの実行"
    Work<DoShowPicture>,         // 17 "ピクチャーの表示"
    Work<DoScreenColor>,         // 18 "画面の色を変更"
    Work<DoChangeBackground>,    // 19 "背景の変更"
    Work<DoPlaySe>,              // 20 "効果音の再生"
    Work<DoPlayBgm>,             // 21 "BGMの再生"
    Work<DoRunCode>,             // 22 "コードの実行"
    Work<DoArrange>,             // 23 "アレンジ"
    ItemNone,                    // 24 "ループ": unrolled at set-up
};

int RunItemCmd(cChara& taker, cFlowCmd& cmd) {
  const int kind = cmd.m_cKind;
  if (kind < 0 || kind >= kItemCmdKinds) {
    LogReport("item command kind %d is not known; the command is skipped", kind);
    return 0;
  }
  return ItemCmdTable[kind](taker, cmd);
}

int RunItemCommands(cItem& item, cChara& taker) {
  cEvalContext& ctx = EvalContext();
  const cEvalContext saved = ctx;
  const int savedContinued = MessageContinued;
  const int32_t* const savedValues = ItemValues;
  MessageContinued = 0;
  ItemValues = item.m_nVar;
  ctx.m_lpResult = item.m_nVar;
  ctx.m_lpFlow = nullptr;
  int result = 0;
  // Arrangements rewrite the item's own commands, as they rewrite a flow's: an item taken
  // again runs its commands as the last take left them.
  cVector<cFlowCmd>& cmds = item.m_Record.m_vCmd;
  for (size_t i = 0; i < cmds.size(); ++i) {
    cFlowCmd& cmd = cmds[i];
    if (!(cmd.m_cItemCmd == 1 && cmd.m_cKind == kCmdArrange - kItemCmdTypeShift))
      ApplyArrangementsForItem(cmd, taker);
    const int r = RunItemCmd(taker, cmd);
    if (taker.m_nHP <= 0) {
      result = 2;
      break;
    }
    if (r != 0) {
      result = r;
      break;
    }
  }
  // The result slot goes back to the flow that was running: a later command of its step
  // stores there, never into this item.
  ctx = saved;
  MessageContinued = savedContinued;
  ItemValues = savedValues;
  return result;
}

int TakeItemByCommands(cItem& item, cChara& taker) {
  if (item.m_Record.m_sGraphic == 0 || item.m_Record.m_cTakeType == kTakeNever ||
      !item.m_bActive)
    return 0;
  const cEdItem& r = item.m_Record;
  if (r.m_cShowAbove) ShowTakenItem(taker, r.m_cGraphicKind, r.m_sGraphic, r.m_sFrame);
  PlayCmdSound(taker, item.m_Record.m_sSe, false);
  return RunItemCommands(item, taker);
}

void ShowTakenItem(const cChara& taker, int kind, int number, int sub) {
  if (!LiveStagePlay) return;
  constexpr int kPlaceAboveChara = 4;
  cTextSpec spec;
  spec.kind = kTextKindIcon;
  spec.iconKind = kind;
  spec.iconNumber = number;
  spec.iconSub = sub;
  spec.placeMode = kPlaceAboveChara;
  spec.charaId = taker.m_nId;
  spec.fixed = 1;
  spec.lifeMode = kLifeTimed;
  spec.life = kTakenItemLife;
  cTextPicture picture;
  picture.Setup(spec, nullptr, 0);
  LiveStagePlay->m_lstMessage.push_back(std::move(picture));
}

int ItemCmdChangeFlow(cChara& taker, const cFlowCmd& cmd, int apply) {
  cCharaPlayer* first = FirstPlayer();
  if (!apply && first && &taker == first && LiveStagePlay &&
      LiveStagePlay->m_lpCurrentChara == first) {
    first->m_vDeferredFlowChanges.push_back(cmd);
    return 0;
  }
  const int op = CmdParamAt(cmd, 0);
  const int8_t id = static_cast<int8_t>(CmdParamAt(cmd, 1));
  cVector<cFlow> flows = cmd.m_vSubFlow;
  switch (op) {
    case 0:
      taker.AddFlows(flows, true, -1);
      break;
    case 1: {
      const int at = taker.RemoveFlowsById(id);
      taker.AddFlows(flows, true, at);
      break;
    }
    case 2:
      taker.RemoveFlowsById(id);
      break;
    default:
      break;
  }
  return 0;
}

void ApplyDeferredFlowChanges(cCharaPlayer& player) {
  if (player.m_vDeferredFlowChanges.empty()) return;
  cVector<cFlowCmd> pending;
  pending.swap(player.m_vDeferredFlowChanges);
  for (const cFlowCmd& cmd : pending) ItemCmdChangeFlow(player, cmd, 1);
}

void QueueItemArrangement(const cVector<int32_t>& arrangement) {
  if (cCharaPlayer* first = FirstPlayer()) first->m_lstItemArrange.push_back(arrangement);
}

void ApplyArrangementsForItem(cFlowCmd& cmd, cChara& chara) {
  cCharaPlayer* first = FirstPlayer();
  if (!first || first->m_lstItemArrange.empty()) return;
  // The flow-variable value source reads the running item's values.
  cRunFlow values;
  if (const int32_t* slot = EvalContext().m_lpResult) {
    values.m_nVarA = slot[0];
    values.m_nVarB = slot[1];
  }
  std::list<cVector<int32_t>> queue;
  queue.swap(first->m_lstItemArrange);
  for (const cVector<int32_t>& a : queue) ApplyArrangement(cmd, a, chara, &values);
}

const int32_t* RunningItemValues() { return ItemValues; }

int DoGetItem(cChara&, const cFlowCmd& cmd) {
  cCharaPlayer* first = FirstPlayer();
  if (!first) return 0;
  const int source = CmdParamAt(cmd, 0);
  const int index = CmdParamAt(cmd, 1);
  cEdVector<cEdItem>& list =
      source == 1 ? PlayStage.m_Palette.m_vItem : CommonPalette.m_vItem;
  if (source != 0 && source != 1) return 0;
  if (list.empty()) {
    GameAt(list, index);  // the report line and the stop; there is no entry to take
    return 0;
  }
  cItem item;
  item.Setup(0, GameAt(list, index), 0);
  item.m_bActive = 1;
  const int r = RunItemCommands(item, *first);
  if ((r == 1 || r == 2) && LiveStagePlay) LiveStagePlay->m_nEndRequest = r;
  return 0;
}

void RegisterItemHandlers() {
  CmdHandlerTable[kCmdGetItem] = [](cChara& chara, cRunCmd& state) {
    return state.m_lpCmd ? DoGetItem(chara, *state.m_lpCmd) : 0;
  };
}
