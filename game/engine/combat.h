// Contacts between factions in every sub-step of play: shots against characters, body
// contact between characters, shots against shots. They decide the triggers, damage,
// immunity, defeats, piercing and vanishing; the damage itself is cChara's
// (game/engine/damage.h), the defeat DefeatCharacter's. Game thread only.
#pragma once

class cStagePlay;
struct cShotList;

// Results: 0, 1 the stage is cleared, 2 the player dies.
int ResolveCombat(cStagePlay& play, cShotList& shots);
// 1 while ResolveCombat runs: a command that erases shots then only marks them.
int CombatRunning();
