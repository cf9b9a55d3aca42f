// The warp ("ワープ", type 20), target setting ("ターゲットの設定", type 21), status
// operation 2 ("ステータスの操作2", type 23) and vanish ("消滅", type 24) commands, with
// their workers. Game thread only.
#pragma once

#include <cstdint>

#include "model/flow.h"

class cChara;
class cRunCmd;

// Setting types of a warp's move record.
enum : int { kWarpByDirection = 0, kWarpByCoordinates = 5 };
constexpr int kVanishDepthLimit = 1000;

// Moves `chara` by the warp settings of `cmd`'s move record; `fromStatus` is set when a
// script position change runs it. 0 when the reference target slot is empty (or the command
// has no move record), else 1, also when a destination outside the stage or inside blocks
// had to be undone. A warp to screen coordinates pins the character to the screen.
int DoWarp(cChara& chara, const cFlowCmd& cmd, int fromStatus);
// Slot `slot` of `chara` := `target` with the back-links kept; a null target empties the
// slot with `clear`, and changes nothing without it.
void SetTargetSlot(cChara& chara, int slot, cChara* target, bool clear);
// The workers of types 21, 23 and 24 (results into the flow variables when asked).
int DoSetTarget(cChara& chara, const cFlowCmd& cmd);
int DoStatus2(cChara& chara, const cFlowCmd& cmd);
int DoVanish(cChara& chara, const cFlowCmd& cmd);
// Characters of every force list that exist, are not removed by a command and have HP;
// shots of every force list not marked for removal.
int CountLiveShots();

// Enters the four handlers into the flow engine's table.
void RegisterWarpHandlers();
