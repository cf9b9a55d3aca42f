// Contacts between factions in every sub-step of play: shots against characters, body
// contact between characters, shots against shots. They decide the triggers, damage,
// immunity, defeats, piercing and vanishing; the damage itself is cChara's
// (game/engine/damage.h), the defeat DefeatCharacter's. Game thread only.
#pragma once

#include "game/stage/collision.h"

class cChara;
class cStagePlay;
struct cShotList;

// Results: 0, 1 the stage is cleared, 2 the player dies.
[[nodiscard]] int ResolveCombat(cStagePlay& play, cShotList& shots);
// Contacts of `c` with the block characters of `list` (not `c` itself): landing on them and
// riding, being pushed, head hits, and the position corrections. 2 when `c` is crushed
// between them, else 0. Flying characters of fly type 0 are left alone; fly type 2 is
// crushed by any contact. The positions kept at the start of the sub-step
// (cChara::SavePosition) tell how the boxes met.
[[nodiscard]] int ResolveBlockCharaContact(cChara& c, cCharaList& list);
