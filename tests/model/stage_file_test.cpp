// The stage file: layout of its sections, save and load round trips, held-item links,
// upgrades of older versions, the end marker and damaged or hostile files.
#include "model/stage.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "model/game_stage.h"
#include "model/stage_file.h"
#include "model_test_util.h"
#include "support/cell_grid_compare.h"
#include "support/resave_kinds.h"

namespace {

// The code under test reads its palettes and project options from program globals, so each test
// starts with an empty message box record and ends by putting those globals back. Without that, a
// palette left by one test could change what a later test loads.
class StageFileTest : public ::testing::Test {
 protected:
  // The returned boxes are dropped on purpose; taking them is what empties the record.
  void SetUp() override { TakeRecordedMessageBoxes(); }
  void TearDown() override {
    SetStagePalette(nullptr);
    CommonPalette.SetDefault();
    PrjPaletteOptions = cPrjPaletteOptions();
  }
};

// IsSameRecord gives one verdict for the record part of a stage, and the containers are compared
// one by one after it. The checks are EXPECT, not ASSERT, so one run reports all the parts that
// differ.
void ExpectSameStage(const cEdStage& a, const cEdStage& b) {
  EXPECT_EQ(IsSameRecord(a, b), 1);
  EXPECT_EQ(a.m_vRankItem, b.m_vRankItem);
  for (int i = 0; i < kVanishAreaCount; ++i) EXPECT_EQ(a.m_VanishArea[i], b.m_VanishArea[i]);
  EXPECT_EQ(a.m_Palette.m_vBlock, b.m_Palette.m_vBlock);
  EXPECT_EQ(a.m_Palette.m_vChara, b.m_Palette.m_vChara);
  EXPECT_EQ(a.m_Palette.m_vItem, b.m_Palette.m_vItem);
  EXPECT_TRUE(SameCells(a.m_vBlock, b.m_vBlock));
  EXPECT_TRUE(SameCells(a.m_vChara, b.m_vChara));
  EXPECT_TRUE(SameCells(a.m_vItem, b.m_vItem));
  EXPECT_EQ(a.m_vBgLayer, b.m_vBgLayer);
  EXPECT_EQ(a.m_vVarInfo, b.m_vVarInfo);
}

// A stage with something of every kind: settings off their defaults, palette entries, placed
// blocks, characters (a player and one holding an item) and items, two layers, named
// variables.
cEdStage SampleStage() {
  cEdStage s;
  // A width of 45 gives a pitch of 64, so the grids hold unused cells to the right of each row.
  // The round trips therefore also cover a stage whose width is not its pitch.
  s.SetSize(45, 20, 0, 0);
  s.m_strName = "サンプル面";
  s.m_nTimeLimitOn = 1;
  s.m_nTimeLimit = 321;
  s.m_dGravity = 0.7;
  s.m_nHitLevel = 13;
  s.m_nUndoCount = 4;
  s.m_nPlInvAny = 12;
  // The fifth entry is 1 so that the version 150 test can see it come back as 0.
  s.m_vRankItem = {1, 0, 1, 0, 1};
  s.m_VanishArea[kVanishItem].m_nOn[2] = 1;
  s.m_VanishArea[kVanishItem].m_nDistance[2] = 7;
  cEdBlock pb;
  pb.m_sGraphic = 4;
  pb.m_strName = "床";
  s.m_Palette.m_vBlock.push_back(pb);
  cEdChara pc;
  pc.m_sGraphic = 9;
  pc.m_strName = "敵";
  s.m_Palette.m_vChara.push_back(pc);
  cEdItem pi;
  pi.m_sGraphic = 2;
  s.m_Palette.m_vItem.push_back(pi);
  for (int x = 0; x < 45; ++x) {
    cEdBlock& b = s.m_vBlock[s.CellIndex(x, 19)];
    // The graphic runs through 1 to 5 and so is not 0 in any column. A cell with graphic 0 counts
    // as empty and would not be written.
    b.m_sGraphic = static_cast<int16_t>(1 + x % 5);
  }
  cEdChara& hero = s.m_vChara[s.CellIndex(2, 17)];
  hero.m_sGraphic = 1;
  // Operator 0 marks the player, 1 a character that is not the player.
  hero.m_cOperator = 0;
  cEdChara& holder = s.m_vChara[s.CellIndex(30, 10)];
  holder.m_sGraphic = 5;
  holder.m_cOperator = 1;
  holder.m_cHoldsItem = 1;
  s.m_vItem[s.CellIndex(44, 3)].m_sGraphic = 3;
  // This item shares the cell (30, 10) with the character above whose m_cHoldsItem is set; the
  // held-item link is made from that shared cell.
  s.m_vItem[s.CellIndex(30, 10)].m_sGraphic = 6;
  s.m_vItem[s.CellIndex(1, 12)].m_sGraphic = 8;
  cEdBgLayer layer;
  layer.m_strImage = "bg\\sky.bmp";
  layer.m_dAutoSpeedX = -1.5;
  // A new stage already has one layer, so this one becomes the second.
  s.m_vBgLayer.push_back(layer);
  // The first and the last of the 1000 slots are named, so a section that is cut short or shifted
  // by one entry shows up in the comparison.
  s.m_vVarInfo[0].m_strName = "残り";
  s.m_vVarInfo[999].m_strName = "最後";
  return s;
}

// Comparing the stages finds values lost on the way, and comparing the two files also finds
// differences in parts that ExpectSameStage does not look at.
TEST_F(StageFileTest, SaveAndLoadGiveAnEqualStageAndAByteIdenticalSecondSave) {
  cEdStage s = SampleStage();
  ASSERT_EQ(s.SaveFile("round.stg4_987"), 1);
  cEdStage back;
  ASSERT_EQ(back.LoadFile("round.stg4_987"), 1);
  ExpectSameStage(s, back);
  ASSERT_EQ(back.SaveFile("round2.stg4_987"), 1);
  const std::string first = ReadFileString("round.stg4_987");
  // Two files that could not be read might both give an empty string and compare equal, so the
  // first is checked for content.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, ReadFileString("round2.stg4_987"));
}


// The same tool call is tried on a current file, where it must change nothing, and on a version
// 190 file, where the first pass upgrades and a second pass must leave the result alone.
TEST_F(StageFileTest, ResaveToolGivesIdenticalBytesAndUpgradesOlderFilesOnce) {
  cEdStage s = SampleStage();
  ASSERT_EQ(s.SaveFile("resave_in.stg4_987"), 1);
  std::string message;
  ASSERT_EQ(ResaveDataFile("stage", "resave_in.stg4_987", "resave_out.stg4_987", &message), 0)
      << message;
  EXPECT_EQ(ReadFileString("resave_out.stg4_987"), ReadFileString("resave_in.stg4_987"));
  {
    // While the scope lives, saves use the layout of version 190. The braces end it before the
    // tool runs, so that the tool writes the current version.
    cDataVersionScope scope(190);
    ASSERT_EQ(s.SaveFile("resave_old.stg4_190"), 1);
  }
  ASSERT_EQ(ResaveDataFile("stage", "resave_old.stg4_190", "resave_new.stg4_987", nullptr), 0);
  const std::string upgraded = ReadFileString("resave_new.stg4_987");
  // The first word of a stage file is its version, which shows that the output was really upgraded
  // and not just copied.
  EXPECT_EQ(Int32At(upgraded, 0), kProgramVersion);
  ASSERT_EQ(ResaveDataFile("stage", "resave_new.stg4_987", "resave_again.stg4_987", nullptr), 0);
  EXPECT_EQ(ReadFileString("resave_again.stg4_987"), upgraded);
}

// Bytes of the tail of an empty 987 stage file, from its end backwards: the marker, 1000
// empty variable names (12 bytes each) and their count, one background layer (84 bytes) and
// its count, then the three counts of placed records.
constexpr size_t kVarBytes = 4 + 1000 * 12;
// The count word, then one layer whose image name is empty. A longer name would make the record
// longer and move the offsets worked out from this number.
constexpr size_t kLayerBytes = 4 + 84;
// This comes to 4 + 12004 + 88 = 12096 bytes, so the tail begins at the layer count. The three
// counts of placed records lie just before it.
constexpr size_t kTailBytes = 4 + kVarBytes + kLayerBytes;

// The head is checked at fixed offsets from the start and the tail at offsets from the end, so the
// test does not need to know the size of the palettes that lie between them.
TEST_F(StageFileTest, EmptyStageWritesZeroCountsThenLayersVariablesAndTheMarker) {
  cEdStage s;
  ASSERT_EQ(s.SaveFile("empty.stg4_987"), 1);
  const std::string b = ReadFileString("empty.stg4_987");
  // The offsets below are unsigned subtractions, so a file shorter than the tail, the three counts
  // and the fixed head would wrap around and read far outside the string.
  ASSERT_GT(b.size(), kTailBytes + 12 + 436);
  EXPECT_EQ(Int32At(b, 0), kProgramVersion);
  EXPECT_EQ(Int32At(b, 4), 99);  // settings
  EXPECT_EQ(Int32At(b, 8), 20);  // width
  EXPECT_EQ(Int32At(b, 12), 32);
  EXPECT_EQ(Int32At(b, 16), 5);
  EXPECT_EQ(Int32At(b, 20), 15);
  // The offset is 428: the version word, the word holding 99, and 420 bytes of settings. The
  // string count here and the empty name after it take 4 bytes each, which puts the ranking count
  // at 436.
  EXPECT_EQ(Int32At(b, 4 + 4 + 420), 1);  // one string, the name, empty
  EXPECT_EQ(Int32At(b, 436), 5);          // ranking items
  EXPECT_EQ(b.substr(b.size() - 4), std::string("\x15\xCD\x5B\x07", 4));
  EXPECT_EQ(Int32At(b, b.size() - 4 - kVarBytes), 1000);
  EXPECT_EQ(Int32At(b, b.size() - 4 - kVarBytes - kLayerBytes), 1);
  // Counting back from the tail, k = 1 is the item count, k = 2 the character count and k = 3 the
  // block count.
  for (size_t k = 1; k <= 3; ++k) EXPECT_EQ(Int32At(b, b.size() - kTailBytes - 4 * k), 0) << k;
}

// Offset of the placed-blocks count in the file of a stage without placed records.
size_t PlacedCountsAt(const std::string& bytes) { return bytes.size() - kTailBytes - 12; }

// Three blocks are placed out of row order, and the file must still list them row by row, each
// with its grid index in front.
TEST_F(StageFileTest, PlacedRecordsAreWrittenInRowOrderWithTheirIndexAndCell) {
  cEdStage s;
  ASSERT_EQ(s.SaveFile("head.stg4_987"), 1);
  // The offset is taken from the empty stage, where it can be found from the end of the file. It
  // stays valid for the second save because placed blocks add bytes only behind their count.
  const size_t at = PlacedCountsAt(ReadFileString("head.stg4_987"));
  s.m_vBlock[s.CellIndex(19, 14)].m_sGraphic = 3;
  s.m_vBlock[s.CellIndex(5, 2)].m_sGraphic = 1;
  s.m_vBlock[s.CellIndex(0, 7)].m_sGraphic = 2;
  ASSERT_EQ(s.SaveFile("three.stg4_987"), 1);
  const std::string b = ReadFileString("three.stg4_987");
  EXPECT_EQ(Int32At(b, at), 3);
  // The index is row * pitch + column, here 2 * 32 + 5 = 69. The pitch of 32 is used, not the
  // width of 20.
  EXPECT_EQ(Int32At(b, at + 4), 2 * 32 + 5);  // (5, 2) first
  cEdStage back;
  ASSERT_EQ(back.LoadFile("three.stg4_987"), 1);
  const int cells[][2] = {{5, 2}, {0, 7}, {19, 14}};
  for (const auto& c : cells) {
    const cEdBlock& r = back.m_vBlock[back.CellIndex(c[0], c[1])];
    EXPECT_NE(r.m_sGraphic, 0);
    // The test sets only the graphics, so the cell numbers compared here were filled in by the
    // program on the way through save and load.
    EXPECT_EQ(r.m_sCellX, c[0]);
    EXPECT_EQ(r.m_sCellY, c[1]);
  }
}

// Three characters carry the holding flag: a player standing on an item, a character with an item
// in its cell and one without. Only the second may get a link.
TEST_F(StageFileTest, HeldItemLinkIsThePositionOfTheItemAmongTheWrittenItems) {
  cEdStage s = SampleStage();
  cEdChara& heroWithFlag = s.m_vChara[s.CellIndex(2, 17)];
  heroWithFlag.m_cHoldsItem = 1;  // a player never holds the item of its cell
  s.m_vItem[s.CellIndex(2, 17)].m_sGraphic = 4;
  cEdChara& noItem = s.m_vChara[s.CellIndex(40, 1)];
  noItem.m_sGraphic = 7;
  noItem.m_cHoldsItem = 1;
  ASSERT_EQ(s.SaveFile("held.stg4_987"), 1);

  cEdStage game;
  // The game's reader is used because it keeps the placed records as compact lists, where a link
  // can be used directly as an index into m_vItem.
  ASSERT_EQ(ReadGameStageFile(game, "held.stg4_987"), 1);
  // Items in row order: (44, 3), (30, 10), (1, 12), (2, 17).
  ASSERT_EQ(game.m_vItem.size(), 4u);
  ASSERT_EQ(game.m_vChara.size(), 3u);
  for (const cEdChara& c : game.m_vChara) {
    SCOPED_TRACE(testing::Message() << "character at " << c.m_sCellX << "," << c.m_sCellY);
    if (c.m_sCellX == 30) {
      // An ASSERT, because the next two lines use the value as an index.
      ASSERT_EQ(c.m_nHeldItem, 1);
      EXPECT_EQ(game.m_vItem[c.m_nHeldItem].m_sCellX, 30);
      EXPECT_EQ(game.m_vItem[c.m_nHeldItem].m_sCellY, 10);
    } else {
      // -1 means no item. It is expected for the player at (2, 17) although an item lies there,
      // and for the character at (40, 1), whose cell is empty.
      EXPECT_EQ(c.m_nHeldItem, -1);
    }
  }
}

// Saving at 150 drops the fields that layout does not hold, so the load has to fill them. Version
// 160 is then checked with the same stage to show that there the stored values are kept.
TEST_F(StageFileTest, Version150GetsFlyingRangesFromWalkingOnesAndCentredPositions) {
  cEdStage s = SampleStage();
  s.m_nPlCharaWalkW = 20, s.m_nPlCharaWalkH = 26;
  s.m_nEnCharaWalkW = 14, s.m_nEnCharaWalkH = 22;
  // The flying ranges differ from the walking ones set above, so the expected 20, 26, 14 and 22
  // can only have come from the walking fields.
  s.m_nPlCharaFlyW = 2, s.m_nPlCharaFlyH = 4;
  s.m_nEnCharaFlyW = 6, s.m_nEnCharaFlyH = 8;
  s.m_nPlCharaWalkPos = s.m_nPlCharaFlyPos = s.m_nEnCharaWalkPos = s.m_nEnCharaFlyPos = 1;
  const cEdStage old = SaveAtThenLoad(150, s, "v150.stg4_150");
  EXPECT_EQ(old.m_nPlCharaFlyW, 20);
  EXPECT_EQ(old.m_nPlCharaFlyH, 26);
  EXPECT_EQ(old.m_nEnCharaFlyW, 14);
  EXPECT_EQ(old.m_nEnCharaFlyH, 22);
  EXPECT_EQ(old.m_nPlCharaWalkPos + old.m_nPlCharaFlyPos, 0);
  EXPECT_EQ(old.m_nEnCharaWalkPos + old.m_nEnCharaFlyPos, 0);
  EXPECT_EQ(old.m_nBgmLoop, 1);
  // The sample has 1 in the fifth place. It comes back as 0, while the first four entries keep
  // their values.
  EXPECT_EQ(old.m_vRankItem, (cVector<int32_t>{1, 0, 1, 0, 0}));
  EXPECT_EQ(old.m_nAllowReplay, 1);
  EXPECT_EQ(old.m_nShowReady, 0);
  // The placed records came through the older layout too.
  EXPECT_EQ(old.m_vBlock[old.CellIndex(7, 19)].m_sGraphic, s.m_vBlock[s.CellIndex(7, 19)].m_sGraphic);
  EXPECT_EQ(old.m_vChara[old.CellIndex(2, 17)].m_cOperator, 0);

  const cEdStage v160 = SaveAtThenLoad(160, s, "v160.stg4_160");
  EXPECT_EQ(v160.m_nPlCharaFlyW, 2);
  EXPECT_EQ(v160.m_nEnCharaFlyH, 8);
  EXPECT_EQ(v160.m_nPlCharaWalkPos, 1);
  EXPECT_EQ(v160.m_nEnCharaFlyPos, 1);
}

TEST_F(StageFileTest, Version190GetsTheBlockRangesOfItsTime) {
  cEdStage s = SampleStage();
  // The value 2 appears nowhere in the expected list, so a range carried over from the saved stage
  // instead of being set by the upgrade would be noticed.
  s.m_nPlBlockWalkW = s.m_nPlBlockWalkH = s.m_nPlBlockFlyW = s.m_nPlBlockFlyH = 2;
  s.m_nEnBlockWalkW = s.m_nEnBlockWalkH = s.m_nEnBlockFlyW = s.m_nEnBlockFlyH = 2;
  s.m_nBlockRangeColor = 1;
  s.m_nEnBlockFlyPos = 0;
  const cEdStage old = SaveAtThenLoad(190, s, "v190.stg4_190");
  // The order is width then height, for the player walking and flying, then for the enemy walking
  // and flying. It must match the order of got below.
  const int expected[] = {16, 24, 16, 16, 16, 30, 16, 30};
  const int got[] = {old.m_nPlBlockWalkW, old.m_nPlBlockWalkH, old.m_nPlBlockFlyW,
                     old.m_nPlBlockFlyH,  old.m_nEnBlockWalkW, old.m_nEnBlockWalkH,
                     old.m_nEnBlockFlyW,  old.m_nEnBlockFlyH};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], expected[i]) << i;
  EXPECT_EQ(old.m_nBlockRangeColor, 5);
  EXPECT_EQ(old.m_nPlBlockWalkPos, 1);
  EXPECT_EQ(old.m_nEnBlockFlyPos, 1);
  EXPECT_EQ(old.m_nBgmKeep, 0);
  EXPECT_EQ(old.m_nShowStatus, 1);
}

// Version 800 kept one speed per axis and a flag for automatic scrolling. With the flag set, the
// speed of 2.5 moves to the automatic speed and the scroll factor becomes 1.0; with the flag off,
// the axis stays as it was.
TEST_F(StageFileTest, LayersOfOldFilesMoveTheirSpeedIntoTheAutomaticSpeed) {
  cEdStage s;
  s.m_vBgLayer[0].m_nAutoScrollX = 1;
  s.m_vBgLayer[0].m_dScrollX = 2.5;
  s.m_vBgLayer[0].m_dScrollY = 0.5;
  // A count other than 1000 tells the two versions apart: at 800 the count of 10 comes back from
  // the file, at 700 the loaded stage has 1000 names whatever was saved.
  s.m_vVarInfo.resize(10);
  const cEdStage old = SaveAtThenLoad(800, s, "v800.stg4_800");
  EXPECT_EQ(old.m_vBgLayer[0].m_dAutoSpeedX, 2.5);
  EXPECT_EQ(old.m_vBgLayer[0].m_dScrollX, 1.0);
  EXPECT_EQ(old.m_vBgLayer[0].m_dScrollY, 0.5);  // vertical automatic scrolling is off
  EXPECT_EQ(old.m_vBgLayer[0].m_dAutoSpeedY, 0.0);
  EXPECT_EQ(old.m_vVarInfo.size(), 10u);  // 1000 names since 754
  const cEdStage older = SaveAtThenLoad(700, s, "v700.stg4_700");
  EXPECT_EQ(older.m_vVarInfo.size(), 1000u);
}

// One stage is saved at four versions around the layout changes. Each row of cases gives what must
// come back, either the saved value or the default for a field that version did not hold.
TEST_F(StageFileTest, LayersAndVanishAreasOfTheEarliestVersionsKeepTheirLaterFieldsAtDefaults) {
  cEdStage s;
  cEdBgLayer& l = s.m_vBgLayer[0];
  l.m_nShown = 0;
  l.m_dScrollX = 0.25;
  l.m_nAutoScrollY = 1;
  l.m_dAutoOffsetX = 33.0;
  l.m_strImage = "bg.bmp";
  s.m_VanishArea[kVanishEnemy].m_nOn[0] = 1;
  s.m_VanishArea[kVanishEnemy].m_nOn[1] = 1;
  s.m_VanishArea[kVanishEnemy].m_nDistance[3] = 9;
  struct Case {
    int version;
    int shown;
    double scrollX;
    int autoScrollY;
    double offsetX;
    // Expected m_nOn[1]. The flag of the first edge and the distance of the last one are kept in
    // all four versions; only this flag depends on the version.
    int rightEdge;
  } cases[] = {
      {60, 1, 0.1, 0, 0.0, 0},    // speeds were 4-byte values, offsets did not exist
      {61, 1, 0.25, 1, 0.0, 0},   // speeds as now; two 4-byte values where offsets are now
      {62, 0, 0.25, 1, 33.0, 0},  // the shown flag and the offsets came
      {125, 0, 0.25, 1, 33.0, 1}, // vanish areas got their other three edges
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string path = "layer.stg4_" + std::to_string(c.version);
    const cEdStage old = SaveAtThenLoad(c.version, s, path.c_str());
    ASSERT_EQ(old.m_vBgLayer.size(), 1u);
    const cEdBgLayer& o = old.m_vBgLayer[0];
    EXPECT_EQ(o.m_nShown, c.shown);
    // For version 60 the saved 0.25 is not taken over and the default of 0.1 is expected.
    EXPECT_EQ(o.m_dScrollX, c.scrollX);
    EXPECT_EQ(o.m_nAutoScrollY, c.autoScrollY);
    EXPECT_EQ(o.m_dAutoOffsetX, c.offsetX);
    EXPECT_EQ(o.m_strImage, "bg.bmp");
    EXPECT_EQ(old.m_VanishArea[kVanishEnemy].m_nOn[0], 1);
    EXPECT_EQ(old.m_VanishArea[kVanishEnemy].m_nOn[1], c.rightEdge);
    EXPECT_EQ(old.m_VanishArea[kVanishEnemy].m_nDistance[3], 9);
  }
}

// Three changes are tried on each version: none, a wrong last word, and a missing last word.
// Version 173 is the case between, since it has the marker but a wrong one does not count as
// damage.
TEST_F(StageFileTest, MarkerIsReadFrom173AndCheckedFrom174) {
  struct Case {
    int version;
    bool hasMarker;   // the file ends with it
    bool damagedWhenWrong;  // a wrong last word makes the file damaged
  } cases[] = {{172, false, false}, {173, true, false}, {174, true, true}, {987, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string path = "marker.stg4_" + std::to_string(c.version);
    {
      cEdStage s;
      // The scope covers the save alone, so the loads and the damage checks below run at the
      // program's own version.
      cDataVersionScope scope(c.version);
      ASSERT_EQ(s.SaveFile(path.c_str()), 1);
    }
    std::string b = ReadFileString(path.c_str());
    EXPECT_EQ(b.substr(b.size() - 4) == std::string("\x15\xCD\x5B\x07", 4), c.hasMarker);
    EXPECT_EQ(IsStageFileDamaged(path.c_str()), 0);
    cEdStage back;
    EXPECT_EQ(back.LoadFile(path.c_str()), 1);

    // The last word replaced: the reader does not check the marker, the damage check does
    // (in a file without a marker the word belongs to the last variable name).
    b.replace(b.size() - 4, 4, Int32Bytes(7));
    ASSERT_TRUE(WriteFileBytes(path.c_str(), b));
    EXPECT_EQ(IsStageFileDamaged(path.c_str()), c.damagedWhenWrong ? 1 : 0);
    // In a 172 file the replaced word is part of the last variable name, so the load fails. From
    // 173 on the names are intact and the load succeeds even with a wrong marker.
    EXPECT_EQ(back.LoadFile(path.c_str()), c.hasMarker ? 1 : 0);
    // Without its last word no file reads whole.
    b.resize(b.size() - 4);
    ASSERT_TRUE(WriteFileBytes(path.c_str(), b));
    EXPECT_EQ(back.LoadFile(path.c_str()), 0);
  }
}

// Each case overwrites one 4-byte word of a good file. A refused load must leave the target stage
// as it was, and the game's reader is run on the same bytes because its rules for index words
// differ.
TEST_F(StageFileTest, SizesCountsAndIndicesOutOfRangeFailTheLoadAndKeepTheStage) {
  cEdStage plain;
  ASSERT_EQ(plain.SaveFile("hostile.stg4_987"), 1);
  const std::string good = ReadFileString("hostile.stg4_987");
  const size_t counts = PlacedCountsAt(good);
  cEdStage one;
  one.m_vBlock[one.CellIndex(1, 1)].m_sGraphic = 5;
  ASSERT_EQ(one.SaveFile("one.stg4_987"), 1);
  const std::string placed = ReadFileString("one.stg4_987");
  ASSERT_EQ(Int32At(placed, counts), 1);
  // Cell (1, 1) has index 1 * 32 + 1 = 33. This check proves that counts + 4 really is the index
  // word that the cases below replace.
  ASSERT_EQ(Int32At(placed, counts + 4), 33);

  struct Case {
    const char* name;
    const std::string* base;
    // Offsets 8 and 20 are the width and height, 436 is the ranking count, and counts is the block
    // count with the character count 4 bytes behind it. In the placed file, counts + 4 is the
    // index of its block instead.
    size_t offset;
    int32_t value;
    int gameResult;  // the game's reader, which drops the index words; -1: either
  } cases[] = {
      {"width 0", &good, 8, 0, 0},
      {"width 513", &good, 8, 513, 0},
      {"width negative", &good, 8, -20, 0},
      {"height 0", &good, 20, 0, 0},
      {"height 100000", &good, 20, 100000, 0},
      {"ranking count beyond the file", &good, 436, 0x10000000, 0},
      {"block count beyond the grid", &good, counts, 32 * 15 + 1, -1},
      {"character count huge", &good, counts + 4, -1, 0},
      {"index beyond the grid", &placed, counts + 4, 32 * 15, 1},
      {"index past the width", &placed, counts + 4, 25, 1},
      {"index negative", &placed, counts + 4, -1, 1},
      {"layer count negative", &good, good.size() - kTailBytes, -3, 0},
  };
  // The limits are tested just past their ends: width 513, 481 blocks for 480 cells, and index
  // 480. Index 25 lies inside the grid but is refused too, because column 25 of the first row is
  // beyond the width of 20.
  for (const Case& c : cases) {
    std::string b = *c.base;
    b.replace(c.offset, 4, Int32Bytes(c.value));
    ASSERT_TRUE(WriteFileBytes("hostile.stg4_987", b));
    // A stage of 45 by 20 differs from the 20 by 15 of the file, so even a load that changed only
    // the size before failing would be seen.
    cEdStage s = SampleStage();
    EXPECT_EQ(s.LoadFile("hostile.stg4_987"), 0) << c.name;
    EXPECT_EQ(s.m_nWidth, 45) << c.name;
    EXPECT_EQ(s.m_vBlock.size(), 64u * 20u) << c.name;
    EXPECT_EQ(s.m_strName, "サンプル面") << c.name;
    cEdStage game;
    cDataFile* fp = OpenReadFile("hostile.stg4_987");
    ASSERT_NE(fp, nullptr);
    const int read = ReadGameStage(game, fp) ? 1 : 0;
    // The caller closes the file after a failed read as well.
    EXPECT_EQ(CloseFile(fp), 1);
    if (c.gameResult >= 0) {
      EXPECT_EQ(read, c.gameResult) << c.name;
    }
    if (!read) {
      // 480 is the grid of a new stage, 32 * 15. It shows that a failed read did not swap the grid
      // for a half-read list.
      EXPECT_EQ(game.m_vBlock.size(), 480u) << c.name;  // left as it was
    }
  }
  // Bad input must be reported by the return value alone, without raising the program's fatal
  // flag.
  EXPECT_EQ(g_bFatal, 0);
}

// Each cut length from 0 to one byte less than the whole file is tried with both readers. One
// target stage is used for all the loads, so any change left by a failed one is still there at the
// end.
TEST_F(StageFileTest, EveryTruncationOfASampleFileFailsWithoutHarm) {
  cEdStage s = SampleStage();
  // Kept small so that every prefix can be read: three names stand for the 1000 of the
  // variable section, which repeat one layout, and a narrower stage keeps some of each kind
  // of placed record.
  s.m_vVarInfo.resize(3);
  // The right edge is kept, so columns move left by 25: the holder goes from (30, 10) to (5, 10)
  // and the item from (44, 3) to (19, 3).
  ASSERT_EQ(s.SetSize(20, 20, 1, 0), 1);
  // Clearing the even columns leaves 10 floor blocks, which shortens the file and with it the
  // number of passes.
  for (int x = 0; x < 20; x += 2) s.m_vBlock[s.CellIndex(x, 19)].m_sGraphic = 0;
  ASSERT_EQ(s.SaveFile("whole.stg4_987"), 1);
  const std::string b = ReadFileString("whole.stg4_987");
  cEdStage target;
  target.m_strName = "untouched";
  for (size_t n = 0; n < b.size(); ++n) {
    ASSERT_TRUE(WriteFileBytes("cut.stg4_987", b.substr(0, n)));
    ASSERT_EQ(target.LoadFile("cut.stg4_987"), 0) << n;
    cDataFile* fp = OpenReadFile("cut.stg4_987");
    // Opening may give no file for some lengths, which is accepted here; the reader is tried only
    // when there is one.
    if (fp) {
      cEdStage game;
      EXPECT_FALSE(ReadGameStage(game, fp)) << n;
      EXPECT_EQ(CloseFile(fp), 1);
    }
  }
  EXPECT_EQ(target.m_strName, "untouched");
  EXPECT_EQ(target.m_vBlock.size(), 480u);
  EXPECT_EQ(g_bFatal, 0);
}

}  // namespace
