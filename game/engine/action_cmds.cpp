// The action command handlers and the small commands' workers.
#include "game/engine/action_cmds.h"

#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/engine/flow_ops.h"
#include "game/engine/items.h"
#include "game/graphics/dd_device.h"
#include "game/stage/stage_play.h"
#include "model/command_kinds.h"

namespace {

// Connects command types to their handlers and carries out the small commands. RunWorker unwraps
// the command record for the flow engine, so the same workers can also be called directly with a
// command and no run state. Results, and the flow that an animation or arrangement belongs to,
// come from the shared EvalContext, which the caller has to set first; without a result slot a
// result is dropped. Screen effects, sounds and music go through LiveStagePlay and are skipped
// while it is null.
ScreenColorSink ScreenColor = nullptr;

// Sound slots below this belong to the system sounds; database sound n plays slot n + 16.
constexpr int kDatabaseSoundSlot = 16;

// Types 0, 1 ("ウエイト") and 39 ("ループ"): the engine counts the wait's duration and
// unrolls loops; the handler has nothing to do.
int CmdNone(cChara&, cRunCmd&) { return 0; }

// The handler of a command whose worker takes the command record.
template <int (*Worker)(cChara&, const cFlowCmd&)>
int RunWorker(cChara& chara, cRunCmd& state) {
  // A run state without a command record counts as done and returns 0.
  return state.m_lpCmd ? Worker(chara, *state.m_lpCmd) : 0;
}

}  // namespace

void RegisterActionHandlers() {
  struct Entry {
    int type;
    CmdHandler handler;
  };
  static const Entry kHandlers[] = {
      {kCmdNone, CmdNone},
      {kCmdWait, CmdNone},
      {kCmdFlowOp, CmdFlowOperation},
      {kCmdStageClear, CmdStageClear},
      {kCmdGraphic, RunWorker<DoChangeGraphic>},
      {kCmdAnimeSet, RunWorker<DoChangeAnimeSet>},
      {kCmdAnime, RunWorker<DoRunAnime>},
      {kCmdCharaEffect, RunWorker<DoRunCharaEffect>},
      {kCmdScrEffect, RunWorker<DoRunScrEffect>},
      {kCmdScreenColor, RunWorker<DoScreenColor>},
      {kCmdBackground, RunWorker<DoChangeBackground>},
      {kCmdSound, RunWorker<DoPlaySe>},
      {kCmdBgm, RunWorker<DoPlayBgm>},
      {kCmdArrange, RunWorker<DoArrange>},
      {kCmdLoop, CmdNone},
  };
  // Writes only the types listed above; other table entries keep what they had.
  for (const Entry& e : kHandlers) CmdHandlerTable[e.type] = e.handler;
}

// ---- shared mechanisms --------------------------------------------------------------------

int32_t CmdParamAt(const cFlowCmd& cmd, int i) { return GameAt(cmd.m_vParam, i); }

// The slot is the address of the running flow's m_nVarA, and slot[1] is the integer after it, so A
// and B must stay next to each other in the run flow.
void StoreCmdResult(int32_t value) {
  int32_t* slot = EvalContext().m_lpResult;
  if (!slot) return;
  slot[0] = value;
  if (SystemData.m_bCompat980FlowVarRet) slot[1] = 0;
}

void StoreCmdResults(int32_t a, int32_t b) {
  int32_t* slot = EvalContext().m_lpResult;
  if (!slot) return;
  slot[0] = a;
  slot[1] = b;
}

// The counter runs from 0 to 6 * steps - 1 and acts at 0: with 2 steps per frame it acts on one
// call in 12. It lives in the run state, so each running command keeps its own rhythm.
bool ActsThisTimeUnit(cChara& chara, cRunCmd& state) {
  const bool acts = state.m_nStepCount == 0;
  if (++state.m_nStepCount >= 6 * chara.StepsPerFrame()) state.m_nStepCount = 0;
  return acts;
}

void PlayCmdSound(const cChara& chara, int number, bool onScreenOnly) {
  // The number is cut to 16 bits before the test, so it is the cut value that decides whether
  // there is a sound.
  const int n = static_cast<int16_t>(number);
  if (n == 0 || !LiveStagePlay) return;
  if (onScreenOnly && !chara.IsOnScreen()) return;
  LiveStagePlay->m_Services.PlaySystemSound(n + kDatabaseSoundSlot);
}

void SetScreenColorSink(ScreenColorSink sink) { ScreenColor = sink; }

// ---- workers ------------------------------------------------------------------------------

int DoChangeGraphic(cChara& chara, const cFlowCmd& cmd) {
  chara.m_Data.m_cGraphicKind = static_cast<int8_t>(CmdParamAt(cmd, 0));
  const int16_t graphic = static_cast<int16_t>(CmdParamAt(cmd, 1));
  // m_nParam2 and m_sGraphic hold the same number and have to change together.
  chara.m_nParam2 = graphic;
  chara.m_Data.m_sGraphic = graphic;
  chara.m_Data.m_sGraphicOffset = static_cast<int16_t>(CmdParamAt(cmd, 2));
  return 0;
}

int DoChangeAnimeSet(cChara& chara, const cFlowCmd& cmd) {
  // Unforced, so naming the set already in use leaves the running animation table alone.
  chara.SetAnimeSet(static_cast<int16_t>(CmdParamAt(cmd, 0)), false);
  return 0;
}

int DoRunAnime(cChara& chara, const cFlowCmd& cmd) {
  const int anime = CmdParamAt(cmd, 0);
  if (CmdParamAt(cmd, 1)) {  // "このアニメを終了する"
    chara.RemoveAnimes(anime);
    return 0;
  }
  cFlowAnime a;
  a.m_nAnime = anime;
  const cRunFlow* flow = EvalContext().m_lpFlow;
  // The serial ties the animation to its flow, and RemoveFlow uses it to end the flow's
  // animations. It stays valid when run flows move within their vector, which a pointer would not.
  // Serials start at 0, so -1 matches no flow.
  a.m_nFlowSerial = flow ? flow->m_nSerial : -1;
  // The player gets a table of just this one sequence, which is why it is started as number 0
  // below.
  a.m_Player.SetSequences(cVector<cAnimeSeq>(1, GameAt(AnimeSequences, anime)));
  chara.m_lstAnime.push_front(std::move(a));
  chara.m_lstAnime.front().m_Player.SetAnime(0, true);
  return 0;
}

int DoRunCharaEffect(cChara& chara, const cFlowCmd& cmd) {
  chara.m_CharaEffect.Start(static_cast<int16_t>(CmdParamAt(cmd, 0)), CmdParamAt(cmd, 1),
                            CmdParamAt(cmd, 2));
  return 0;
}

int DoRunScrEffect(cChara&, const cFlowCmd& cmd) {
  if (!LiveStagePlay) return 0;
  cScrEffect& effect = LiveStagePlay->m_ScrEffect;
  effect.Start(static_cast<int16_t>(CmdParamAt(cmd, 0)), CmdParamAt(cmd, 1), CmdParamAt(cmd, 2));
  // Drawing goes back to the real back buffer once no screen effect is in force.
  if (effect.Kind() == 0 && lpDTCon && lpDTCon->bVirBackBuffer) DDSetVirBackBuffer(false);
  return 0;
}

int DoScreenColor(cChara&, const cFlowCmd& cmd) {
  if (ScreenColor) ScreenColor(cmd);
  return 0;
}

int DoChangeBackground(cChara&, const cFlowCmd& cmd) {
  const int layer = CmdParamAt(cmd, 0);
  auto& layers = PlayStage.m_vBgLayer;
  // Layers are numbered from 1 in the command; 0 and numbers past the last layer are ignored.
  if (layer < 1 || layer > static_cast<int>(layers.size())) return 0;
  int32_t& shown = layers[layer - 1].m_nShown;
  switch (CmdParamAt(cmd, 1)) {
    case 0:  // "表示"
      shown = 1;
      break;
    case 1:  // "非表示"
      shown = 0;
      break;
    case 2:  // "反転(表示⇔非表示)"
      shown = shown ? 0 : 1;
      break;
    default:
      break;
  }
  return 0;
}

int DoPlaySe(cChara& chara, const cFlowCmd& cmd) {
  PlayCmdSound(chara, CmdParamAt(cmd, 0), cmd.m_cSeOnScreen != 0);
  return 0;
}

int DoPlayBgm(cChara&, const cFlowCmd& cmd) {
  if (LiveStagePlay) LiveStagePlay->m_Services.RequestMusic(CmdParamAt(cmd, 0), CmdParamAt(cmd, 1));
  return 0;
}

int DoArrange(cChara&, const cFlowCmd& cmd) {
  // An item's arrangements wait on the first player for the item's next command.
  if (cmd.m_cItemCmd) {
    QueueItemArrangement(cmd.m_vParam);
    return 0;
  }
  cRunFlow* flow = EvalContext().m_lpFlow;
  // The arrangement is only queued on the running flow here; without a flow it is dropped.
  if (flow) flow->m_lstArrange.push_back(cmd.m_vParam);
  return 0;
}
