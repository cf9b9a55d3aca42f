// The stage options' rule for raising the undo count: whether free memory holds the extra
// snapshots. No Windows header; tested natively.
#pragma once

// True when `freeBytes` holds the snapshots that raising the undo count from `oldCount` to
// `newCount` adds on a stage of width x height cells: two stacks of one snapshot per added
// step. Worked in 64 bits; no growth needs nothing.
bool UndoGrowthFits(int oldCount, int newCount, int width, int height, unsigned freeBytes);
