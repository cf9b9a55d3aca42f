// The characters' flows in stage play's frame.
#include "game/engine/flow_frame.h"

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/stage/play_objects.h"

// Clears per-frame state: among the players only the first is reset, and dead characters keep
// their flow marks but still lose their screen locks.
void BeginCharaFrame() {
  if (!Players.empty()) {
    cChara& p = Players[0];
    p.ResetFlowMarks();
    p.m_bScreenLockX = p.m_bScreenLockY = 0;
  }
  for (cCharaCom& c : Charas) {
    if (!c.m_bDead) c.ResetFlowMarks();
    c.m_bScreenLockX = c.m_bScreenLockY = 0;
  }
}
