// Comparisons of cell grids for tests: every cell equal, and a cell that two grids share.
#pragma once

#include "model/cell_grid.h"

// Same size and every cell equal by the record's operator== (a cell not stored reads as the
// empty record).
template <class R>
bool SameCells(const cCellGrid<R>& a, const cCellGrid<R>& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < static_cast<int>(a.size()); ++i) {
    if (!(a.Get(i) == b.Get(i))) return false;
  }
  return true;
}

// True when cell i of `a` and cell j of `b` are the very same stored record: a copy of the
// grid shares it until one of them writes the cell.
template <class R>
bool SharesRecord(const cCellGrid<R>& a, int i, const cCellGrid<R>& b, int j) {
  return a.IsStored(i) && b.IsStored(j) && &a.Get(i) == &b.Get(j);
}
