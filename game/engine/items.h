// Taking an item: its command list runs on the taking character through the item command
// table, one handler per item kind; the change of flows with its deferral while the first
// player's flows run; arrangements queued on the first player for the item's next command;
// the take-item command. Game thread only.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "model/flow.h"

class cChara;
class cCharaPlayer;
class cItem;

// Item kinds 0 .. 24; kind k from 2 on does the work of flow command type k + 15.
constexpr int kItemCmdKinds = 25;
using ItemCmdHandler = int (*)(cChara& taker, cFlowCmd& cmd);
extern const ItemCmdHandler ItemCmdTable[kItemCmdKinds];

// One item command by its stored kind: the handler's result (non-zero ends the run). A kind
// outside the table (a damaged file) writes one report line and does nothing.
int RunItemCmd(cChara& taker, cFlowCmd& cmd);

// The item's commands in order on `taker`, the play state's result slot on the item's two
// values and the message continuation starting at 0; before every command but an
// arrangement, the arrangements queued on the first player are applied to it and dropped.
// 2 as soon as the taker's hit points are 0 or less, else the first non-zero handler result
// (1: a stage clear ended the run), else 0.
[[nodiscard]] int RunItemCommands(cItem& item, cChara& taker);

// The taking of an item, placed or left by a defeated character (installed with
// SetItemTaker when a play state is made): the item's picture over the taker's head when
// the item asks for it, its sound effect, then RunItemCommands. Nothing for an item without
// a graphic, one that cannot be taken or one that is not present.
[[nodiscard]] int TakeItemByCommands(cItem& item, cChara& taker);

// How many frames a taken item's picture stays over the taker's head.
constexpr int kTakenItemLife = 30;
// Appends to the play's text pictures the icon of graphic `kind`, `number`, frame `sub`,
// placed above `taker` where it first shows, rising for kTakenItemLife frames. Nothing
// without a live play.
void ShowTakenItem(const cChara& taker, int kind, int number, int sub);

// "フローの変更" (kind 1): with apply 0 while the first player's flows run, the command waits
// on that player until its flows have run this frame; otherwise operation 0 adds the
// command's flows, 1 replaces the flows of the ID (0: all) where the first of them stood, 2
// removes them; other operations do nothing. 0.
int ItemCmdChangeFlow(cChara& taker, const cFlowCmd& cmd, int apply);
// The first player's waiting flow changes, in order with apply 1; the list is emptied.
void ApplyDeferredFlowChanges(cCharaPlayer& player);

// An item's arrangement waits on the first player for the next item command.
void QueueItemArrangement(const cVector<int32_t>& arrangement);
// The arrangements waiting on the first player, applied to `cmd` in order; the queue empties.
void ApplyArrangementsForItem(cFlowCmd& cmd, cChara& chara);

// The two values of the item whose commands run now, null when none runs; messages read
// them for their F codes.
const int32_t* RunningItemValues();

// The take-item command (flow type 25, item kind 10): the first player takes item param 1 of
// the common (param 0 = 0) or stage (1) palette; a result of 1 or 2 becomes the play state's
// stage-end request.
int DoGetItem(cChara& chara, const cFlowCmd& cmd);
// Enters the take-item command in the flow engine's table.
void RegisterItemHandlers();
