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

// Common palette changed: the stage palette takes it first, then the placed records linked
// to either palette, so that they see the refreshed stage palette.
template <class R>
void ReapplyAll(cEdStage& stage, cEdVector<R>& grid) {
  cStagePaletteScope scope(stage);
  ApplyLinked(stage.m_Palette.List<R>(), kLinkCommon);
  ApplyLinked(grid, kLinkCommon);
  ApplyLinked(grid, kLinkStage);
}

template <class R>
void ReapplyPlaced(cEdStage& stage, cEdVector<R>& grid) {
  cStagePaletteScope scope(stage);
  ApplyLinked(grid, kLinkStage);
}

}  // namespace

bool cEdStage::FindPlayer(int* x, int* y) const {
  const int count = static_cast<int>(m_vChara.size());
  for (int i = 0; i < count; ++i) {
    if (!IsPlayer(m_vChara[i])) continue;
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
  cEdChara& cell = m_vChara[index];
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
          if (i != index && m_vChara[i].m_sGraphic == 0) {
            target = i;
            found = true;
            break;
          }
        }
      }
      m_vChara[target] = cell;
    }
    if (IsPlayer(placed)) {
      const cEdVector<cEdChara>& palette = m_Palette.m_vChara;
      for (cEdChara& c : m_vChara) {
        if (!IsPlayer(c)) continue;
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
  int players = 0;
  for (const cEdChara& c : m_vChara) players += IsPlayer(c) ? 1 : 0;
  for (cEdChara& c : m_vChara) {
    if (players < 2) break;
    if (IsPlayer(c)) {
      c.SetEmpty();
      --players;
    }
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
  for (cEdBlock& b : m_vBlock) b.Validate();
  for (cEdChara& c : m_vChara) c.Validate();
  for (cEdItem& i : m_vItem) i.Validate();
  if (!secondPass) return;
  for (cEdBlock& b : m_Palette.m_vBlock) b.ValidateItemRef();
  for (cEdChara& c : m_Palette.m_vChara) c.ValidateFlows();
  for (cEdItem& i : m_Palette.m_vItem) i.ValidateCommands();
  for (cEdBlock& b : m_vBlock) b.ValidateItemRef();
  for (cEdChara& c : m_vChara) c.ValidateFlows();
  for (cEdItem& i : m_vItem) i.ValidateCommands();
}
