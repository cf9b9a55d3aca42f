// Block tests of the run-time block grid.
#include "game/stage/block_cell.h"

#include "game/stage/conditions.h"

// Reports a cell's presence and type; IsBlockPresent, which may set the latch, runs only for a
// nonzero graphic or existing conditions.
int HasPresentBlock(cBlockCell& cell) {
  return cell.m_Block.m_sGraphic != 0 && IsBlockPresent(cell) ? 1 : 0;
}

int BlockTypeForFaction(cBlockCell& cell, int faction) {
  if (!cell.m_Block.m_vCond.empty() && !IsBlockPresent(cell)) return kBlockPassable;
  if (cell.m_Block.m_cFreeForce == faction) return kBlockPassable;
  return cell.m_Block.m_cBlockType;
}
