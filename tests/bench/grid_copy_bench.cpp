// Prints what one copy of a 512 x 512 grid of blocks, characters and items costs as a plain
// vector of records, and as the stage's cell grid with a quarter of its cells placed (what an
// undo snapshot copies), and the size of each record.
#include <chrono>
#include <cstdio>
#include <vector>

#include "model/cell_grid.h"
#include "model/palette.h"

namespace {
template <class R>
void Measure(const char* name, const R& cell) {
  using clock = std::chrono::steady_clock;
  std::vector<R> grid(512 * 512, cell);
  int copies = 0;
  auto start = clock::now();
  double seconds = 0;
  do {
    std::vector<R> copy = grid;
    if (copy.size() != grid.size()) return;
    ++copies;
    seconds = std::chrono::duration<double>(clock::now() - start).count();
  } while (seconds < 0.5);
  std::printf("%s: %zu bytes per record, %.1f ms per 512x512 grid copy\n", name, sizeof(R),
              1000.0 * seconds / copies);
}
// The same for a cell grid holding `cell` in every fourth cell.
template <class R>
void MeasureCellGrid(const char* name, const R& cell) {
  using clock = std::chrono::steady_clock;
  cCellGrid<R> grid(512 * 512);
  for (int i = 0; i < 512 * 512; i += 4) grid[i] = cell;
  int copies = 0;
  auto start = clock::now();
  double seconds = 0;
  do {
    cCellGrid<R> copy = grid;
    if (copy.size() != grid.size()) return;
    ++copies;
    seconds = std::chrono::duration<double>(clock::now() - start).count();
  } while (seconds < 0.5);
  std::printf("%s: %.3f ms per 512x512 cell grid copy, a quarter placed\n", name,
              1000.0 * seconds / copies);
}
}  // namespace

int main() {
  cEdBlock block;
  block.m_sGraphic = 3;
  Measure("block", block);
  Measure("character", cEdChara());
  Measure("item", cEdItem());
  MeasureCellGrid("block", block);
  MeasureCellGrid("character", cEdChara());
  MeasureCellGrid("item", cEdItem());
  return 0;
}
