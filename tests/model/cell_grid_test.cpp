// Cell grids: empty cells read as default records, first writes make them, cleared cells
// read empty again, and copies share what neither side changed.
#include "model/cell_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "model/block.h"
#include "model/chara.h"
#include "model/item.h"
#include "support/cell_grid_compare.h"

namespace {

// Four tiles, the last one partly used; cells A and A + 1 share a tile, B lies in another.
constexpr int kTile = cCellGrid<cEdBlock>::kTileCells;
constexpr int kCells = 3 * kTile + 10;
constexpr int kA = kTile + 6, kB = 2 * kTile + 2, kLast = kCells - 1;

// One step on a grid and on a copy of it taken at the 's' steps, then what both show.
struct Step {
  const char* what;
  char op;  // 'r' read, 'w' write the graphic, 'n' write the name, 'z' graphic 0,
            // 'e' erase, 'x' release the empty cells, 's' copy the grid
  int cell;
  int value;
  // Afterwards: the grid's cell, whether it holds a record, the copy's cell, and whether
  // the two hold the very same record.
  int graphic;
  bool stored;
  int copyGraphic;
  bool shared;
};

TEST(CellGridTest, EmptyReadsFirstWritesClearingAndCopiesThatShareThenDiverge) {
  const Step steps[] = {
      {"a cell never written reads as empty", 'r', kA, 0, 0, false, 0, false},
      {"a first write makes that cell", 'w', kA, 5, 5, true, 0, false},
      {"its neighbour in the same tile stays empty", 'r', kA + 1, 0, 0, false, 0, false},
      {"a cell in another tile", 'w', kB, 9, 9, true, 0, false},
      {"the copy shares the written cells", 's', kA, 0, 5, true, 5, true},
      {"and the other one", 'r', kB, 0, 9, true, 9, true},
      {"and reads empty where the grid is empty", 'r', kLast, 0, 0, false, 0, false},
      {"a write after the copy diverges from it", 'w', kA, 6, 6, true, 5, false},
      {"a cell the write did not touch stays shared", 'r', kB, 0, 9, true, 9, true},
      {"a second write to the diverged cell", 'n', kA, 0, 6, true, 5, false},
      {"clearing by the graphic number reads empty", 'z', kB, 0, 0, true, 9, false},
      {"releasing the empty cells lets it go", 'x', kB, 0, 0, false, 9, false},
      {"a written cell survives the release", 'r', kA, 0, 6, true, 5, false},
      {"erasing a cell empties it", 'e', kA, 0, 0, false, 5, false},
      {"erasing an empty cell changes nothing", 'e', 3, 0, 0, false, 0, false},
      {"writing again after the erase", 'w', kA, 8, 8, true, 5, false},
      {"a second copy shares it again", 's', kA, 0, 8, true, 8, true},
      {"a cell past the first copy's writes", 'w', 0, 4, 4, true, 0, false},
  };
  cCellGrid<cEdBlock> grid(kCells);
  cCellGrid<cEdBlock> copy(kCells);
  int rounds = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    switch (s.op) {
      case 'w': grid[s.cell].m_sGraphic = static_cast<int16_t>(s.value); break;
      case 'n': grid[s.cell].m_strName = "renamed"; break;
      case 'z': grid[s.cell].m_sGraphic = 0; break;
      case 'e': grid.Erase(s.cell); break;
      case 'x': grid.ReleaseEmpty(); break;
      case 's': copy = grid; break;
      default: break;
    }
    const cCellGrid<cEdBlock>& g = grid;
    EXPECT_EQ(g[s.cell].m_sGraphic, s.graphic);
    EXPECT_EQ(g.IsStored(s.cell), s.stored);
    EXPECT_EQ(copy.Get(s.cell).m_sGraphic, s.copyGraphic);
    EXPECT_EQ(SharesRecord(grid, s.cell, copy, s.cell), s.shared);
    EXPECT_EQ(grid.size(), static_cast<size_t>(kCells));
    ++rounds;
  }
  EXPECT_EQ(rounds, static_cast<int>(sizeof steps / sizeof steps[0]));
  // The renamed record went to the grid only.
  EXPECT_EQ(copy.Get(kA).m_strName, "");
  EXPECT_EQ(grid.Get(0).m_sGraphic, 4);
}

TEST(CellGridTest, AnEmptyCellReadsAsTheDefaultRecordWholeAndReadingMakesNothing) {
  cCellGrid<cEdChara> grid(64 * 3);
  const cCellGrid<cEdChara>& g = grid;
  const cEdChara fresh;
  for (int i : {0, 63, 64, 191}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g[i].m_sGraphic, 0);
    EXPECT_EQ(g[i].m_cOperator, fresh.m_cOperator);  // a computer character, as built
    EXPECT_TRUE(IsSameRecord(g[i], fresh));
    EXPECT_FALSE(g.IsStored(i));
  }
  int stored = 0;
  g.ForEachStored([&](int, const cEdChara&) { ++stored; });
  EXPECT_EQ(stored, 0);
  // A write starts from the default record.
  grid[64].m_sGraphic = 3;
  cEdChara want = fresh;
  want.m_sGraphic = 3;
  EXPECT_TRUE(IsSameRecord(grid.Get(64), want));
  EXPECT_TRUE(grid.IsStored(64));
  EXPECT_FALSE(grid.IsStored(65));
}

TEST(CellGridTest, WalksSeeStoredAndSharedCellsAlike) {
  cCellGrid<cEdBlock> a(kCells);
  a[10].m_sGraphic = 2;
  a[150].m_sGraphic = 7;
  a[150].m_strName = "gate";
  cCellGrid<cEdBlock> c = a;  // shares a's records

  // Stored cells are walked in index order; the full walk reads every cell.
  std::string walked;
  a.ForEachStored([&](int i, const cEdBlock& r) {
    walked += std::to_string(i) + ":" + std::to_string(r.m_sGraphic) + " ";
  });
  EXPECT_EQ(walked, "10:2 150:7 ");
  int cells = 0, placed = 0;
  for (const cEdBlock& r : c) {
    ++cells;
    placed += r.m_sGraphic != 0;
  }
  EXPECT_EQ(cells, kCells);
  EXPECT_EQ(placed, 2);
  EXPECT_EQ(a.FindStored([](const cEdBlock& r) { return r.m_sGraphic == 7; }), 150);
  EXPECT_EQ(a.FindStored([](const cEdBlock& r) { return r.m_sGraphic == 9; }), -1);
}

TEST(CellGridTest, RestoringACopyReportsOnlyTheCellsItBringsBack) {
  cCellGrid<cEdItem> grid(kCells);
  for (int i : {5, 6, 100, 190}) grid[i].m_sGraphic = static_cast<int16_t>(i);
  const cCellGrid<cEdItem> snapshot = grid;
  grid[6].m_sGraphic = 60;  // changed
  grid.Erase(100);          // erased
  grid[120].m_sGraphic = 1;  // painted onto an empty cell
  std::string changed;
  grid.RestoreFrom(snapshot,
                   [&](int i, const cEdItem&) { changed += std::to_string(i) + " "; });
  EXPECT_EQ(changed, "6 100 ");
  EXPECT_TRUE(SameCells(grid, snapshot));
  for (int i : {5, 6, 100, 120, 190}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(grid.IsStored(i), snapshot.IsStored(i));
    EXPECT_EQ(SharesRecord(grid, i, snapshot, i), snapshot.IsStored(i));
  }
}

TEST(CellGridTest, ListUseAppendsStoredCells) {
  cCellGrid<cEdBlock> list;
  EXPECT_TRUE(list.empty());
  cEdBlock b;
  for (int g = 1; g <= kTile + 44; ++g) {
    b.m_sGraphic = static_cast<int16_t>(g);
    list.push_back(b);
    EXPECT_EQ(list.back().m_sGraphic, g);
  }
  ASSERT_EQ(list.size(), static_cast<size_t>(kTile + 44));
  int n = 0;
  for (cEdBlock& r : list) EXPECT_EQ(r.m_sGraphic, ++n);
  list.clear();
  EXPECT_EQ(list.size(), 0u);
}

}  // namespace
