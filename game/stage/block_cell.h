// One cell of the run-time block grid and the block tests that stage play asks of it.
#pragma once

#include <cstdint>

#include "model/block.h"

// A cell of BlockTable: the block record and its condition latch (set once the block's
// appearance conditions held).
struct cBlockCell {
  cEdBlock m_Block;
  uint8_t m_cLatch = 0;
};

// Block types for a faction; the higher one wins every collision choice.
enum : int { kBlockPassable = 0, kBlockSolid = 1, kBlockDeadly = 2 };

// The cell shows a block whose appearance conditions hold (may set the cell's latch).
int HasPresentBlock(cBlockCell& cell);
// The block's type for `faction`: 0 when it has conditions that do not hold or the faction
// is the one it lets through, otherwise its block type (0 passable, 1 solid, 2 deadly).
// Evaluating the conditions may set the cell's latch.
int BlockTypeForFaction(cBlockCell& cell, int faction);
