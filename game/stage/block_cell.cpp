// Block tests of the run-time block grid.
#include "game/stage/block_cell.h"

int BlockConditionsHold(const cBlockCell&) { return 1; }

int IsBlockPresent(const cBlockCell& cell) {
  return cell.m_Block.m_sGraphic != 0 && BlockConditionsHold(cell) ? 1 : 0;
}

int BlockTypeForFaction(const cBlockCell& cell, int faction) {
  if (!BlockConditionsHold(cell)) return kBlockPassable;
  if (cell.m_Block.m_cFreeForce == faction) return kBlockPassable;
  return cell.m_Block.m_cBlockType;
}
