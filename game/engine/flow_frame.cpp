// The characters' flows in stage play's frame.
#include "game/engine/flow_frame.h"

#include "game/data/game_globals.h"
#include "game/engine/chara.h"

namespace {

cChara* FirstPlayer() { return Players.empty() ? nullptr : &Players[0]; }

// The always timing and one flow step; 1 when the character's death ended the stage.
int ActStep(cChara& c) {
  if (c.m_bDead) return 0;
  c.Trigger(kTimingAlways);
  return c.RunFlows(false) ? c.Kill() : 0;
}

}  // namespace

void BeginCharaFrame() {
  if (cChara* p = FirstPlayer()) {
    p->ResetFlowMarks();
    p->m_bScreenLockX = p->m_bScreenLockY = 0;
  }
  for (cCharaCom& c : Charas) {
    if (!c.m_bDead) c.ResetFlowMarks();
    c.m_bScreenLockX = c.m_bScreenLockY = 0;
  }
}

int StepCharaFlows() {
  cChara* player = FirstPlayer();
  for (cCharaCom& c : Charas) {
    c.ClearContacts();
    c.SavePosition();
  }
  if (player) {
    player->ClearContacts();
    player->SavePosition();
  }
  // Without a first player character, or once it is dead, nothing acts.
  if (!player || player->m_bDead) return 0;
  for (cCharaCom& c : Charas)
    if (c.m_Data.m_cActsAsBlock && ActStep(c)) return 1;
  if (ActStep(*player)) return 1;
  for (cCharaCom& c : Charas)
    if (!c.m_Data.m_cActsAsBlock && ActStep(c)) return 1;
  return 0;
}
