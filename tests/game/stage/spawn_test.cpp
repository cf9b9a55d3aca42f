// Summons: the unstick sequence of a summoned character, block summon actions, refusals,
// crush marks and the cell rounding; the straight-move rule for spawn offsets.
#include "game/stage/spawn.h"

#include <gtest/gtest.h>

#include "game/data/game_globals.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"

namespace {

cEdShot SummonData(int type) {
  cEdShot d;
  d.m_cSummonType = static_cast<int8_t>(type);
  d.m_cFailOnHero = d.m_cFailOnEnemy = 0;
  d.m_cRangeOn = 0;
  d.m_cNoScore = 0;
  return d;
}

// A flying character that hits blocks: 16 by 16 box at offset (8, 8) of its picture.
cEdChara Flyer() {
  cEdChara c = MakePlacedChara(0, 0, 1);
  c.m_cFlight = 2;
  return c;
}

// Stage cells (stage-space cell - 10) of the blocks around the summon point.
struct UnstickCase {
  cVector<int> blocks;  // pairs of stage-space (column, row)
  double dx, dy;        // expected move of the box
  bool kept;
  const char* name;
};

TEST(SummonCharacterTest, ACaughtCharacterMovesUpThenLeftThenBothOrDisappears) {
  // The box's bottom-right pixel sits on the corner of stage-space cell (15, 15).
  const double boxX = 15 * 32 - 15, boxY = 15 * 32 - 15;
  const UnstickCase cases[] = {
      {{}, 0, 0, true, "free: not moved"},
      {{15, 15}, 0, -1, true, "one pixel up frees it"},
      {{15, 15, 15, 14}, -1, 0, true, "wall on the right: one pixel left"},
      {{15, 15, 15, 14, 14, 15}, -1, -1, true, "corner: up and left"},
      {{15, 15, 15, 14, 14, 15, 14, 14}, 0, 0, false, "walled in: removed"},
  };
  for (const UnstickCase& c : cases) {
    cEdStage s = MakeTestStage(20, 15);
    s.m_vChara[0].m_sCellX = 0;
    for (size_t i = 0; i < c.blocks.size(); i += 2)
      s.m_vBlock.push_back(MakePlacedBlock(c.blocks[i] - 10, c.blocks[i + 1] - 10, 1));
    cStageHarness h;
    h.Load(s);
    int counter = 7;
    cEdShot data = SummonData(0);
    data.m_cRangeOn = 1;
    data.m_sRange = 5;
    SummonCharacter(Charas, boxX - 8, boxY - 8, 4, 1, data, Flyer(), counter, nullptr);
    ASSERT_EQ(Charas.size(), c.kept ? 1u : 0u) << c.name;
    EXPECT_EQ(counter, c.kept ? 8 : 7) << c.name;
    if (!c.kept) {
      EXPECT_TRUE(h.m_Play.m_vFactionCharas[4].empty());
      continue;
    }
    const cCharaCom& ch = Charas.front();
    EXPECT_DOUBLE_EQ(ch.m_dX, boxX + c.dx) << c.name;
    EXPECT_DOUBLE_EQ(ch.m_dY, boxY + c.dy) << c.name;
    EXPECT_EQ(ch.m_nAttr3, 4);
    EXPECT_EQ(ch.m_nDir, 1);
    EXPECT_EQ(ch.m_nRemain, 5 * PlayStage.m_nSubSteps * 6);
    ASSERT_EQ(h.m_Play.m_vFactionCharas[4].size(), 1u);
    EXPECT_EQ(h.m_Play.m_vFactionCharas[4][0], &ch);
  }
}

class SummonBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cEdStage s = MakeTestStage(20, 15);
    s.m_vChara[0].m_sCellX = 2;  // player's box spans stage-space column 12, rows 10 and 11
    s.m_vChara[0].m_sCellY = 1;
    h.Load(s);
    block = MakePlacedBlock(0, 0, 1);
    block.m_sGraphic = 7;
  }
  // Pixel point inside stage-space cell (column, row) for a summon.
  static double Px(int column) { return column * 32.0; }
  const cBlockCell& Cell(int column, int row) { return BlockTable[h.m_Play.CellIndex(column, row)]; }
  cStageHarness h;
  cEdBlock block;
};

// A toggle skips the cells already in the play's list of toggled cells, which it fills: one
// summon command's summons do not toggle a cell back. (The command empties the list before
// each summon, so a toggle fired again does switch the block back: shot_test.cpp.)
TEST_F(SummonBlockTest, ToggleSkipsTheCellsInThePlaysToggleList) {
  EXPECT_EQ(SummonBlock(Px(15), Px(15), SummonData(2), block), 0);
  EXPECT_EQ(Cell(15, 15).m_Block.m_sGraphic, 7);
  EXPECT_EQ(SummonBlock(Px(15), Px(15), SummonData(1), block), 0);  // erased by another summon
  EXPECT_EQ(Cell(15, 15).m_Block.m_sGraphic, 0);
  EXPECT_EQ(SummonBlock(Px(15), Px(15), SummonData(2), block), 0);
  EXPECT_EQ(Cell(15, 15).m_Block.m_sGraphic, 0);  // in the list: nothing
  // A present block on a fresh cell is erased by the toggle.
  EXPECT_EQ(SummonBlock(Px(16), Px(15), SummonData(0), block), 0);
  EXPECT_EQ(SummonBlock(Px(16), Px(15), SummonData(2), block), 0);
  EXPECT_EQ(Cell(16, 15).m_Block.m_sGraphic, 0);
}

TEST_F(SummonBlockTest, SummonDisabledCellsRefuse) {
  cEdBlock disabled = block;
  disabled.m_sGraphic = 3;
  disabled.m_cNoSummon = 1;
  SummonBlock(Px(15), Px(15), SummonData(0), disabled);
  ASSERT_EQ(Cell(15, 15).m_Block.m_sGraphic, 3);
  SummonBlock(Px(15), Px(15), SummonData(1), block);
  EXPECT_EQ(Cell(15, 15).m_Block.m_sGraphic, 3);  // present and disabled: refused
  // An empty cell with the flag refuses only under the 6.16 rule.
  cBlockCell& empty = BlockTable[h.m_Play.CellIndex(17, 15)];
  empty.m_Block.m_cNoSummon = 1;
  SummonBlock(Px(17), Px(15), SummonData(0), block);
  EXPECT_EQ(Cell(17, 15).m_Block.m_sGraphic, 7);
  cBlockCell& empty2 = BlockTable[h.m_Play.CellIndex(18, 15)];
  empty2.m_Block.m_cNoSummon = 1;
  SystemData.m_bCompat616BlockSummon = 1;
  SummonBlock(Px(18), Px(15), SummonData(0), block);
  SystemData.m_bCompat616BlockSummon = 0;
  EXPECT_EQ(Cell(18, 15).m_Block.m_sGraphic, 0);
}

TEST_F(SummonBlockTest, PlayerFailureOptionRestoresTheCellButMarksThePlayer) {
  const cCharaPlayer& p = Players[0];
  const int col = p.m_nColL, row = p.m_nRowT;
  cEdShot data = SummonData(0);
  data.m_cFailOnHero = 1;
  EXPECT_EQ(SummonBlock(Px(col), Px(row), data, block), 1);
  EXPECT_EQ(Cell(col, row).m_Block.m_sGraphic, 0);
  EXPECT_EQ(p.m_nCrush, 2);
  // Without the option the block stays and the player is marked.
  Players[0].m_nCrush = 0;
  EXPECT_EQ(SummonBlock(Px(col), Px(row), SummonData(0), block), 0);
  EXPECT_EQ(Cell(col, row).m_Block.m_sGraphic, 7);
  EXPECT_EQ(p.m_nCrush, 2);
}

TEST_F(SummonBlockTest, EnemyFailureOptionCountsOnlyActiveCharacters) {
  int counter = 0;
  cEdChara e = MakePlacedChara(8, 8, 1);
  SpawnCharacter(Charas, 8, 8, counter, e, nullptr);
  ASSERT_EQ(Charas.size(), 1u);
  cCharaCom& c = Charas.front();
  const int col = c.m_nColL, row = c.m_nRowB;
  cEdShot data = SummonData(0);
  data.m_cFailOnEnemy = 1;
  EXPECT_EQ(SummonBlock(Px(col), Px(row), data, block), 0);  // not active: not caught
  EXPECT_EQ(c.m_nCrush, 0);
  SummonBlock(Px(col), Px(row), SummonData(1), block);
  c.m_bActive = 1;
  EXPECT_EQ(SummonBlock(Px(col), Px(row), data, block), 1);
  EXPECT_EQ(c.m_nCrush, 2);
  EXPECT_EQ(Cell(col, row).m_Block.m_sGraphic, 0);
  // A block the character's faction passes through catches nobody.
  c.m_nCrush = 0;
  cEdBlock free = block;
  free.m_cFreeForce = 1;
  EXPECT_EQ(SummonBlock(Px(col), Px(row), data, free), 0);
  EXPECT_EQ(c.m_nCrush, 0);
}

TEST_F(SummonBlockTest, CellRoundingAndOutsideTheGrid) {
  SummonBlock(15.4, Px(15), SummonData(0), block);
  EXPECT_EQ(Cell(0, 15).m_Block.m_sGraphic, 7);
  SummonBlock(15.5, Px(16), SummonData(0), block);
  EXPECT_EQ(Cell(0, 16).m_Block.m_sGraphic, 0);
  EXPECT_EQ(Cell(1, 16).m_Block.m_sGraphic, 7);
  // Outside the grid: refused, nothing written anywhere (column 40 would wrap into row 16).
  const double outside[][2] = {{-40, Px(15)}, {Px(40), Px(15)}, {Px(64), Px(15)},
                               {Px(5), -40}, {Px(5), Px(35)}, {1e9, 1e9}};
  for (const auto& o : outside) {
    EXPECT_EQ(SummonBlock(o[0], o[1], SummonData(0), block), 0);
  }
  int shown = 0;
  for (const cBlockCell& c : BlockTable) shown += c.m_Block.m_sGraphic == 7;
  EXPECT_EQ(shown, 2);
}

TEST(SpawnCharacterTest, TheStraightMoveRuleKeepsTheOriginUnshifted) {
  for (int compat = 0; compat <= 1; ++compat) {
    cStageHarness h;
    h.Load(MakeTestStage(20, 15));
    SystemData.m_bCompat759StraightRel = compat;
    cEdChara e = MakePlacedChara(5, 5, 1);
    e.m_sOffsetX = 12;
    int counter = 0;
    SpawnCharacter(Charas, 5, 5, counter, e, nullptr);
    SystemData.m_bCompat759StraightRel = 0;
    ASSERT_EQ(Charas.size(), 1u);
    EXPECT_DOUBLE_EQ(Charas.front().m_dPlacedX, CellPixelX(5) + (compat ? 0 : 12)) << compat;
  }
}

TEST(SummonItemTest, ItemsTakeTheOffsetAndLifeAndAreDroppedOutsideTheSpace) {
  cStageHarness h;
  h.Load(MakeTestStage(20, 15));
  cEdItem it = MakePlacedItem(0, 0);
  it.m_sOffsetX = 5;
  cEdShot data = SummonData(0);
  data.m_cRangeOn = 1;
  data.m_sRange = 2;
  int counter = 0;
  SummonItem(Items, 500, 500, data, it, counter);
  SummonItem(Items, -900, 500, data, it, counter);
  ASSERT_EQ(Items.size(), 1u);
  EXPECT_EQ(counter, 1);
  // The box is the stage's item hit range centred in the 32-dot cell.
  EXPECT_EQ(Items.front().m_nPicOffX, 16 - PlayStage.m_nItemCharaW / 2);
  EXPECT_DOUBLE_EQ(Items.front().m_dX, 500 + Items.front().m_nPicOffX + 5);
  EXPECT_EQ(Items.front().m_nRemain, 2 * PlayStage.m_nSubSteps * 6);
}

}  // namespace
