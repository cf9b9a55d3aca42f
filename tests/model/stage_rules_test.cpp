// The stage's placement rules: finding and keeping one player character, re-applied
// inheritance after palette changes, and validation over palettes and grids.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "model/palette.h"
#include "model/stage.h"

namespace {

using Cell = std::pair<int, int>;

// Builds the three kinds of cell these tests use: graphic 0 is an empty cell whatever the
// operator, any other graphic with operator 0 is a player, and operator 1 is a computer character.
cEdChara Chara(int graphic, int op) {
  cEdChara c;
  c.m_sGraphic = static_cast<int16_t>(graphic);
  c.m_cOperator = static_cast<int8_t>(op);
  return c;
}
// The default graphics differ (7 here, 9 for a computer), so an expected graphic tells which
// character ended up in a cell.
cEdChara Player(int graphic = 7) { return Chara(graphic, 0); }
cEdChara Computer(int graphic = 9) { return Chara(graphic, 1); }

class StageRulesTest : public testing::Test {
 protected:
  // Every test starts from a new 20 x 15 stage. The fatal assertion matters: if the size is
  // refused, the test body is not run and no cell is indexed in a grid of another size.
  void SetUp() override {
    stage_ = std::make_unique<cEdStage>();
    ASSERT_EQ(stage_->SetSize(20, 15, 0, 0), 1);
  }
  // CommonPalette is global and outlives the stage, so it is reset here. This also happens after a
  // failed assertion, which keeps one test's entries out of the next.
  void TearDown() override { CommonPalette.SetDefault(); }

  // Goes through CellIndex because the grid's rows can be longer than the stage's width, so y *
  // width + x would be wrong. The reference points into the vector: do not keep it across a
  // resize.
  cEdChara& At(int x, int y) { return stage_->m_vChara[stage_->CellIndex(x, y)]; }
  // The cells holding a player character, in row order.
  std::vector<Cell> Players() {
    std::vector<Cell> cells;
    // Only cells inside the stage's width and height are scanned, so a player put past the edge
    // would be missing from the result. Expected lists must be written with y ascending, then x.
    for (int y = 0; y < stage_->m_nHeight; ++y) {
      for (int x = 0; x < stage_->m_nWidth; ++x) {
        // Both conditions are needed, since an emptied cell can still have operator 0.
        if (At(x, y).m_sGraphic != 0 && At(x, y).m_cOperator == 0) cells.push_back({x, y});
      }
    }
    return cells;
  }

  std::unique_ptr<cEdStage> stage_;
};

}  // namespace

TEST_F(StageRulesTest, FindPlayerTakesTheFirstPlayerInRowOrder) {
  int x = 0, y = 0;
  EXPECT_FALSE(stage_->FindPlayer(&x, &y));
  // A failed search overwrites both outputs with -1, not leaving the 0 they started with.
  EXPECT_EQ(Cell(x, y), Cell(-1, -1));
  EXPECT_EQ(stage_->HasPlayer(), 0);

  At(0, 0) = Computer();
  At(1, 0) = Chara(0, 0);  // empty, whatever its operator says
  At(15, 4) = Player(3);
  At(2, 9) = Player(4);
  // Set last and furthest right, yet found first: row 3 comes before row 4 of (15, 4) and row 9 of
  // (2, 9).
  At(19, 3) = Player(5);
  EXPECT_TRUE(stage_->FindPlayer(&x, &y));
  EXPECT_EQ(Cell(x, y), Cell(19, 3));
  EXPECT_EQ(stage_->HasPlayer(), 1);
}

TEST_F(StageRulesTest, ComputerOnThePlayersCellMovesThePlayerToTheFirstEmptyCell) {
  At(0, 0) = Computer(1);
  At(1, 0) = Computer(2);
  At(2, 0) = Player(7);
  // Cells 0 and 1 of the row are taken and cell 2 is the target, so the search for an empty cell
  // ends at (3, 0).
  stage_->PlaceChara(stage_->CellIndex(2, 0), Computer(8));
  EXPECT_EQ(At(2, 0).m_sGraphic, 8);
  EXPECT_EQ(At(3, 0).m_sGraphic, 7);
  EXPECT_EQ(Players(), std::vector<Cell>({{3, 0}}));
  EXPECT_EQ(At(0, 0).m_sGraphic, 1);
  EXPECT_EQ(At(1, 0).m_sGraphic, 2);
}

TEST_F(StageRulesTest, TheMovedPlayerStaysInsideTheStagesWidth) {
  // Row 0 is full up to the width; the cells past it exist in the grid but are never
  // shown nor saved, so the player goes to the next row.
  for (int x = 0; x < 20; ++x) At(x, 0) = Computer(10 + x);
  // Replaces one of the 20 computers, so the row stays full and (0, 1) is the first empty cell
  // within the width.
  At(5, 0) = Player(7);
  stage_->PlaceChara(stage_->CellIndex(5, 0), Computer(99));
  EXPECT_EQ(Players(), std::vector<Cell>({{0, 1}}));
  EXPECT_EQ(At(0, 1).m_sGraphic, 7);
  EXPECT_EQ(At(5, 0).m_sGraphic, 99);
}

TEST_F(StageRulesTest, WithNoEmptyCellThePlayerGoesIntoCellZero) {
  ASSERT_EQ(stage_->SetSize(2, 1, 0, 0), 1);
  At(0, 0) = Computer(1);
  At(1, 0) = Player(7);
  // Index 1 is cell (1, 0), the player's. Both cells are occupied, so the player overwrites
  // computer 1 in cell 0: keeping the player wins over keeping that computer.
  stage_->PlaceChara(1, Computer(8));
  EXPECT_EQ(Players(), std::vector<Cell>({{0, 0}}));
  EXPECT_EQ(At(1, 0).m_sGraphic, 8);
}

TEST_F(StageRulesTest, PlacingAPlayerRemovesEveryOtherPlayer) {
  At(0, 0) = Player(1);
  At(4, 2) = Player(2);
  At(6, 6) = Computer(3);
  stage_->PlaceChara(stage_->CellIndex(10, 10), Player(5));
  EXPECT_EQ(Players(), std::vector<Cell>({{10, 10}}));
  EXPECT_EQ(At(0, 0).m_sGraphic, 0);
  EXPECT_EQ(At(4, 2).m_sGraphic, 0);
  EXPECT_EQ(At(6, 6).m_sGraphic, 3);
}

TEST_F(StageRulesTest, PlacingAPlayerOnAnEmptyCellMarkedAsPlayerStillRemovesTheOthers) {
  // An undo leaves the operator of an emptied cell as it was.
  At(3, 3) = Chara(0, 0);
  At(8, 1) = Player(1);
  // The target has operator 0 but graphic 0. Judging it by the operator alone would take this for
  // replacing the player in place, and the one at (8, 1) would remain.
  stage_->PlaceChara(stage_->CellIndex(3, 3), Player(2));
  EXPECT_EQ(Players(), std::vector<Cell>({{3, 3}}));
}

TEST_F(StageRulesTest, PlacingThePlayerOnThePlayersCellOnlyReplacesIt) {
  At(2, 2) = Player(1);
  At(3, 2) = Computer(4);
  stage_->PlaceChara(stage_->CellIndex(2, 2), Player(6));
  EXPECT_EQ(Players(), std::vector<Cell>({{2, 2}}));
  EXPECT_EQ(At(2, 2).m_sGraphic, 6);
  EXPECT_EQ(At(3, 2).m_sGraphic, 4);
}

TEST_F(StageRulesTest, OtherPlayersAreEmptiedWhenThePalettesEmptyEntryCannotServe) {
  // A stage palette file may leave the character list empty, or entry 0 a player.
  struct Case {
    const char* name;
    std::vector<cEdChara> palette;
  } cases[] = {
      {"no entries", {}},
      {"entry 0 is a player", {Player(4), Computer(5)}},
  };
  // In neither case can entry 0 be copied to clear a cell: it is absent, or copying it would put
  // another player there. The old player's cell must still end with graphic 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage_->m_Palette.m_vChara.assign(c.palette.begin(), c.palette.end());
    At(1, 1) = Player(1);
    stage_->PlaceChara(stage_->CellIndex(6, 6), Player(2));
    EXPECT_EQ(Players(), std::vector<Cell>({{6, 6}}));
    EXPECT_EQ(At(1, 1).m_sGraphic, 0);
    // Leaves (1, 1) as the only player when the next case begins.
    At(6, 6).SetEmpty();
  }
}

TEST_F(StageRulesTest, ThePlacedCopyNeverInheritsItsOperator) {
  cEdChara c = Computer();
  // With every flag set beforehand, the checks show that flag 1, the operator's, is cleared while
  // its neighbours 0 and 2 survive. An inherited operator could later turn the record into a
  // player or a computer without passing through PlaceChara.
  c.m_bbInherit.assign(kCharaInheritCount, 1);
  stage_->PlaceChara(5, c);
  const cEdChara& placed = stage_->m_vChara[5];
  EXPECT_EQ(placed.m_bbInherit[1], 0);
  EXPECT_EQ(placed.m_bbInherit[0], 1);
  EXPECT_EQ(placed.m_bbInherit[2], 1);
}

TEST_F(StageRulesTest, RemoveExtraPlayersKeepsTheLastInRowOrder) {
  struct Case {
    const char* name;
    // Listed in the order they are set, which need not be row order: of (7, 0), (1, 3) and (18, 2)
    // the middle one is kept, because row 3 is the lowest.
    std::vector<Cell> players;
    std::vector<Cell> kept;
  } cases[] = {
      {"none", {}, {}},
      {"one", {{4, 4}}, {{4, 4}}},
      {"three from an old file", {{7, 0}, {1, 3}, {18, 2}}, {{1, 3}}},
      {"two in one row", {{2, 5}, {9, 5}}, {{9, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Cell& p : c.players) At(p.first, p.second) = Player();
    // The computer stands in the last row, after every player, so it would be the one kept if the
    // operator were ignored.
    At(0, 14) = Computer();
    stage_->RemoveExtraPlayers();
    EXPECT_EQ(Players(), c.kept);
    EXPECT_EQ(At(0, 14).m_sGraphic, 9);
    for (cEdChara& ch : stage_->m_vChara) ch.SetEmpty();
  }
}

TEST_F(StageRulesTest, ThreePlayersReadFromAFileAreReducedToTheLast) {
  At(12, 1) = Player(1);
  At(3, 7) = Player(2);
  At(0, 11) = Player(3);
  ASSERT_EQ(stage_->SaveFile("three_players.stg4_987"), 1);
  cEdStage loaded;
  ASSERT_EQ(loaded.LoadFile("three_players.stg4_987"), 1);
  // Wipes the stage that was saved, so the players checked next can only come from the file.
  stage_->SetDefault();
  *stage_ = loaded;
  // Loading keeps all three players; the reduction is a separate call made afterwards.
  ASSERT_EQ(Players(), std::vector<Cell>({{12, 1}, {3, 7}, {0, 11}}));
  stage_->RemoveExtraPlayers();
  EXPECT_EQ(Players(), std::vector<Cell>({{0, 11}}));
  EXPECT_EQ(At(0, 11).m_sGraphic, 3);
}

TEST_F(StageRulesTest, CommonPaletteChangesReachStageEntriesThenPlacedRecords) {
  CommonPalette.m_vBlock.resize(3);
  CommonPalette.m_vBlock[2].m_sGraphic = 4;
  CommonPalette.m_vBlock[2].m_strName = "old";
  stage_->m_Palette.m_vBlock.resize(2);
  // Taken after the resize, which may move the entries.
  cEdBlock& stageEntry = stage_->m_Palette.m_vBlock[1];
  stageEntry.m_sGraphic = 4;
  stageEntry.m_cLinkKind = kLinkCommon;
  stageEntry.m_sLinkIndex = 2;
  stageEntry.m_bbInherit[0] = 1;  // the name

  cEdBlock viaCommon = stageEntry;  // placed, linked to the common entry
  cEdBlock viaStage;                // placed, linked to the stage entry
  // A non-zero graphic, because inheritance skips empty cells.
  viaStage.m_sGraphic = 5;
  viaStage.m_cLinkKind = kLinkStage;
  viaStage.m_sLinkIndex = 1;
  viaStage.m_bbInherit.assign(kBlockInheritCount, 0);
  viaStage.m_bbInherit[0] = 1;
  stage_->m_vBlock[3] = viaCommon;
  stage_->m_vBlock[40] = viaStage;

  CommonPalette.m_vBlock[2].m_strName = "new";
  // Cell 40 copies from the stage entry, which still lacks the new name, and this pass does not
  // refresh cell 3 from the common palette either.
  stage_->ReapplyPlacedBlockInheritance();  // the stage palette did not change
  EXPECT_EQ(stage_->m_vBlock[3].m_strName, viaCommon.m_strName);
  EXPECT_EQ(stage_->m_vBlock[40].m_strName, viaStage.m_strName);

  // Order matters here: "new" goes from common entry 2 to stage entry 1, and only then from there
  // to cell 40. With placed records done first, cell 40 would get the stage entry's outdated name.
  stage_->ReapplyBlockInheritance();
  EXPECT_EQ(stage_->m_Palette.m_vBlock[1].m_strName, "new");
  EXPECT_EQ(stage_->m_vBlock[3].m_strName, "new");
  EXPECT_EQ(stage_->m_vBlock[40].m_strName, "new");
}

TEST_F(StageRulesTest, StagePaletteChangesReachPlacedRecordsOfEveryKind) {
  stage_->m_Palette.m_vChara.resize(3);
  stage_->m_Palette.m_vItem.resize(3);
  stage_->m_Palette.m_vChara[2].m_strName = "guard";
  stage_->m_Palette.m_vItem[2].m_strName = "coin";
  cEdChara c = Computer();
  c.m_cLinkKind = kLinkStage;
  c.m_sLinkIndex = 2;
  c.m_bbInherit[0] = 1;
  cEdItem i;
  i.m_sGraphic = 3;
  i.m_cLinkKind = kLinkStage;
  i.m_sLinkIndex = 2;
  i.m_bbInherit[0] = 1;
  stage_->m_vChara[7] = c;
  stage_->m_vItem[7] = i;
  // Same link and flag as the item in cell 7, so the graphic of 0 is the only reason its name
  // stays blank.
  cEdItem emptyItem = i;  // empty cells are left alone
  emptyItem.m_sGraphic = 0;
  stage_->m_vItem[8] = emptyItem;

  stage_->ReapplyPlacedCharaInheritance();
  stage_->ReapplyPlacedItemInheritance();
  EXPECT_EQ(stage_->m_vChara[7].m_strName, "guard");
  EXPECT_EQ(stage_->m_vItem[7].m_strName, "coin");
  EXPECT_EQ(stage_->m_vItem[8].m_strName, "");
}

TEST_F(StageRulesTest, ValidateAllRunsTheSecondPassOnlyWhenAsked) {
  for (int second : {0, 1}) {
    SCOPED_TRACE(second);
    // Built anew for each run, since validation changes the stored records in place.
    cEdBlock b;
    b.m_sGraphic = 2;
    b.m_cLinkKind = kLinkStage;
    b.m_sLinkIndex = 50;  // past the stage palette's end
    b.m_cItemPalette = kLinkStage;
    b.m_sItemIndex = 50;  // past the item palette's end
    stage_->m_vBlock[1] = b;
    // Two entries make 0 and 1 the only valid links, so 50 is out of range for the placed record
    // and the palette entry alike.
    stage_->m_Palette.m_vBlock.resize(2);
    stage_->m_Palette.m_vBlock[1] = b;
    stage_->ValidateAll(second);
    for (const cEdBlock* r : {&stage_->m_vBlock[1], &stage_->m_Palette.m_vBlock[1]}) {
      EXPECT_EQ(r->m_cLinkKind, kLinkNone);
      EXPECT_EQ(r->m_sLinkIndex, 0);
      // The link is repaired in both runs, but the item index belongs to the second pass: it stays
      // 50 when second is 0 and becomes 0 when second is 1.
      EXPECT_EQ(r->m_sItemIndex, second ? 0 : 50);
    }
  }
}
