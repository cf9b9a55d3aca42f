// The run-time play state that stage set-up builds: the player characters, the block grid
// (one cell per block of the stage and its margin; cell = column + (row << row shift)), the
// computer-operated characters and the free items. Empty until a stage is set up.
#pragma once

#include "foundation/containers.h"
#include "game/data/checked_access.h"
#include "game/stage/block_cell.h"
#include "game/stage/chara_kinds.h"

extern cGameVector<cCharaPlayer> Players;
extern cGameVector<cBlockCell> BlockTable;
extern cList<cCharaCom> Charas;
extern cList<cItem> Items;
