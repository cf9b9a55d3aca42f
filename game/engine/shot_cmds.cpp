// Shot, sword and summon command handlers.
#include "game/engine/shot_cmds.h"

#include "foundation/containers.h"
#include "game/data/game_globals.h"
#include "game/engine/action_cmds.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/engine/formation.h"
#include "game/engine/shot.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"
#include "model/command_kinds.h"
#include "model/database_global.h"

namespace {

void Sound(cChara& c, const cFlowCmd& cmd) { PlayCmdSound(c, cmd.m_sSe, cmd.m_cSeOnScreen != 0); }

// Null when the run state has no command or the command carries no record; every handler below
// then returns 0 before any sound or spawn.
cEdShot* ShotOf(cRunCmd& st) { return st.m_lpCmd ? st.m_lpCmd->m_spShot.get() : nullptr; }

bool StoresResult(const cFlowCmd& cmd) { return !cmd.m_vParam.empty() && CmdParamAt(cmd, 0) != 0; }

}  // namespace

int CountPresentBlocks() {
  if (!LiveStagePlay) return 0;
  int n = 0;
  const int w = PlayStage.m_nWidth, h = PlayStage.m_nHeight;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      // Stage cell (0, 0) sits at (kStageMargin, kStageMargin) in the grid, so the margin around
      // the stage is left out of the count.
      const int i = LiveStagePlay->CellIndex(col + kStageMargin, row + kStageMargin);
      if (i < 0 || i >= static_cast<int>(BlockTable.size())) continue;
      cBlockCell& cell = BlockTable[i];
      if (cell.m_Block.m_sGraphic != 0 && HasPresentBlock(cell)) ++n;
    }
  return n;
}

int CountLiveCharas() {
  if (!LiveStagePlay) return 0;
  int n = 0;
  for (const auto& list : LiveStagePlay->m_vFactionCharas)
    for (const cChara* c : list)
      if (c && !c->m_bDead && !c->m_bKilled && c->m_nHP > 0) ++n;
  return n;
}

int CmdShot(cChara& c, cRunCmd& st) {
  cEdShot* rec = ShotOf(st);
  // Tested before the sound, so a call on which the command does not act is silent too.
  if (!rec || !ActsThisTimeUnit(c, st)) return 0;
  Sound(c, *st.m_lpCmd);
  FireShot(StageShots(), c, *rec);
  return 0;
}

int CmdSword(cChara& c, cRunCmd& st) {
  cEdShot* rec = ShotOf(st);
  if (!rec || !LiveStagePlay) return 0;
  // One sword per run of the command: only the call that finds 0 goes on. The checks above come
  // first, so a call without a record or a live stage does not use up that one chance.
  if (st.m_nStepCount++ != 0) return 0;
  Sound(c, *st.m_lpCmd);
  int type = static_cast<int8_t>(rec->m_cMoveType);
  const int count = static_cast<int>(Database.m_vSwordType.size());
  if (type < 0 || type >= count) {
    ReportBadPosition('V', type, count, 104, kStopPostClose);
    // Only the local type falls back to 0; the record passed to SpawnShot keeps its own.
    type = 0;
  }
  const cEdSwordType& sword = GameAt(Database.m_vSwordType, type);
  cShotParam p;
  // Without a cel the hit size stays 0 x 0, and the sword is still spawned.
  if (sword.m_vFrame.empty()) {
    ReportBadPosition('V', 0, 0, 76, kStopPostClose);
  } else {
    p.m_nHitW = sword.m_vFrame[0].m_nWidth;
    p.m_nHitH = sword.m_vFrame[0].m_nHeight;
  }
  SpawnShot(StageShots(), LiveStagePlay->m_nShotCounter++, c, kCmdKindSword, *rec, p);
  return 0;
}

int CmdSummonBlock(cChara& c, cRunCmd& st) {
  cEdShot* rec = ShotOf(st);
  if (!rec || !ActsThisTimeUnit(c, st)) return 0;
  Sound(c, *st.m_lpCmd);
  const bool store = StoresResult(*st.m_lpCmd);
  // The count walks the whole stage area, so it is made only when the result is wanted.
  const int before = store ? CountPresentBlocks() : 0;
  SummonBlockBy(c, *rec);
  // The net change is stored: 40 blocks before and 43 after give 3.
  if (store) StoreCmdResult(CountPresentBlocks() - before);
  return 0;
}

int CmdSummonChara(cChara& c, cRunCmd& st) {
  cEdShot* rec = ShotOf(st);
  if (!rec || !ActsThisTimeUnit(c, st)) return 0;
  Sound(c, *st.m_lpCmd);
  const bool store = StoresResult(*st.m_lpCmd);
  const int before = store ? CountLiveCharas() : 0;
  SummonCharaBy(c, *rec);
  if (store) StoreCmdResult(CountLiveCharas() - before);
  return 0;
}

int CmdSummonItem(cChara& c, cRunCmd& st) {
  cEdShot* rec = ShotOf(st);
  if (!rec || !ActsThisTimeUnit(c, st)) return 0;
  Sound(c, *st.m_lpCmd);
  // Unlike the other two summons, this one stores no result.
  SummonItemBy(c, *rec);
  return 0;
}

// Replaces whatever handlers the table held for these five kinds.
void RegisterShotHandlers() {
  CmdHandlerTable[kCmdShot] = CmdShot;
  CmdHandlerTable[kCmdSword] = CmdSword;
  CmdHandlerTable[kCmdSummonBlock] = CmdSummonBlock;
  CmdHandlerTable[kCmdSummonChara] = CmdSummonChara;
  CmdHandlerTable[kCmdSummonItem] = CmdSummonItem;
}
