// The stage's placement rules: one player character at most, and the re-application of
// palette inheritance and validation over the stage palette and the three grids.
#include "model/stage.h"

namespace {

bool IsPlayer(const cEdChara& c) { return c.m_sGraphic != 0 && c.m_cOperator == 0; }

// The inheritance group of a character's operator and player number.
constexpr int kOperatorGroup = 1;

// ApplyInheritance on every non-empty record of `list` linked to palette `kind`.
template <class R>
void ApplyLinked(cEdVector<R>& list, int kind) {
  for (R& r : list) {
    if (r.m_sGraphic != 0 && r.m_cLinkKind == kind) r.ApplyInheritance();
  }
}

// The same over the stored cells of a grid; only the cells it applies to are written.
template <class R>
void ApplyLinked(cCellGrid<R>& grid, int kind) {
  grid.ForEachStored([&](int i, const R& r) {
    if (r.m_sGraphic != 0 && r.m_cLinkKind == kind) grid[i].ApplyInheritance();
  });
}

// The grid indices of the player characters, in row order.
cVector<int> PlayerCells(const cCellGrid<cEdChara>& grid) {
  cVector<int> cells;
  grid.ForEachStored([&](int i, const cEdChara& c) {
    if (IsPlayer(c)) cells.push_back(i);
  });
  return cells;
}

// Common palette changed: the stage palette takes it first, then the placed records linked
// to either palette, so that they see the refreshed stage palette.
template <class R>
void ReapplyAll(cEdStage& stage, cCellGrid<R>& grid) {
  cStagePaletteScope scope(stage);
  ApplyLinked(stage.m_Palette.List<R>(), kLinkCommon);
  ApplyLinked(grid, kLinkCommon);
  ApplyLinked(grid, kLinkStage);
}

template <class R>
void ReapplyPlaced(cEdStage& stage, cCellGrid<R>& grid) {
  cStagePaletteScope scope(stage);
  ApplyLinked(grid, kLinkStage);
}

// One validation step on every stored cell of a grid.
template <class R, class F>
void ValidateCells(cCellGrid<R>& grid, F step) {
  grid.ForEachStored([&](int i, const R&) { step(grid[i]); });
}

}  // namespace

bool cEdStage::FindPlayer(int* x, int* y) const {
  const int i = m_vChara.FindStored(IsPlayer);
  if (i >= 0) {
    if (x) *x = i & ((1 << m_nPitchShift) - 1);
    if (y) *y = i >> m_nPitchShift;
    return true;
  }
  if (x) *x = -1;
  if (y) *y = -1;
  return false;
}

int cEdStage::HasPlayer() const { return FindPlayer(nullptr, nullptr) ? 1 : 0; }

void cEdStage::PlaceChara(int index, const cEdChara& record) {
  cEdChara placed = record;
  // A placed character never takes its operator from its palette entry.
  if (placed.m_bbInherit.size() > static_cast<size_t>(kOperatorGroup)) {
    placed.m_bbInherit[kOperatorGroup] = 0;
  }
  const cEdChara& cell = m_vChara.Get(index);
  // Emptiness counts: an empty cell is never the player, whatever its operator says, so
  // placing the player on such a cell still removes the other players.
  if (!(IsPlayer(cell) && IsPlayer(placed))) {
    if (IsPlayer(cell)) {
      // Move the player out of the way, to the first empty cell inside the stage's width
      // (a cell beyond it is never shown nor saved), or into cell 0 when there is none.
      int target = 0;
      bool found = false;
      for (int y = 0; y < m_nHeight && !found; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
          const int i = CellIndex(x, y);
          if (i != index && m_vChara.Get(i).m_sGraphic == 0) {
            target = i;
            found = true;
            break;
          }
        }
      }
      m_vChara.ShareCell(target, m_vChara, index);
    }
    if (IsPlayer(placed)) {
      const cEdVector<cEdChara>& palette = m_Palette.m_vChara;
      for (int i : PlayerCells(m_vChara)) {
        cEdChara& c = m_vChara[i];
        // The empty entry; should it itself be a player, the cell is emptied outright.
        if (!palette.empty() && !IsPlayer(palette[0])) {
          c = palette[0];
        } else {
          c.SetEmpty();
        }
      }
    }
  }
  m_vChara[index] = placed;
}

void cEdStage::RemoveExtraPlayers() {
  const cVector<int> players = PlayerCells(m_vChara);
  // Every player but the last in row order is emptied.
  for (size_t k = 0; k + 1 < players.size(); ++k) {
    m_vChara[players[static_cast<int>(k)]].SetEmpty();
  }
}

void cEdStage::ReapplyBlockInheritance() { ReapplyAll(*this, m_vBlock); }
void cEdStage::ReapplyCharaInheritance() { ReapplyAll(*this, m_vChara); }
void cEdStage::ReapplyItemInheritance() { ReapplyAll(*this, m_vItem); }
void cEdStage::ReapplyPlacedBlockInheritance() { ReapplyPlaced(*this, m_vBlock); }
void cEdStage::ReapplyPlacedCharaInheritance() { ReapplyPlaced(*this, m_vChara); }
void cEdStage::ReapplyPlacedItemInheritance() { ReapplyPlaced(*this, m_vItem); }

void cEdStage::ValidateAll(int secondPass) {
  cStagePaletteScope scope(*this);
  for (cEdBlock& b : m_Palette.m_vBlock) b.Validate();
  for (cEdChara& c : m_Palette.m_vChara) c.Validate();
  for (cEdItem& i : m_Palette.m_vItem) i.Validate();
  ValidateCells(m_vBlock, [](cEdBlock& b) { b.Validate(); });
  ValidateCells(m_vChara, [](cEdChara& c) { c.Validate(); });
  ValidateCells(m_vItem, [](cEdItem& i) { i.Validate(); });
  if (!secondPass) return;
  for (cEdBlock& b : m_Palette.m_vBlock) b.ValidateItemRef();
  for (cEdChara& c : m_Palette.m_vChara) c.ValidateFlows();
  for (cEdItem& i : m_Palette.m_vItem) i.ValidateCommands();
  ValidateCells(m_vBlock, [](cEdBlock& b) { b.ValidateItemRef(); });
  ValidateCells(m_vChara, [](cEdChara& c) { c.ValidateFlows(); });
  ValidateCells(m_vItem, [](cEdItem& i) { i.ValidateCommands(); });
}
