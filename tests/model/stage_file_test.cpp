// The stage file: layout of its sections, save and load round trips, held-item links,
// upgrades of older versions, the end marker and damaged or hostile files.
#include "model/stage.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "model_test_util.h"
#include "support/resave_kinds.h"

namespace {

class StageFileTest : public ::testing::Test {
 protected:
  void SetUp() override { TakeRecordedMessageBoxes(); }
  void TearDown() override {
    SetStagePalette(nullptr);
    CommonPalette.SetDefault();
    PrjPaletteOptions = cPrjPaletteOptions();
  }
};

void ExpectSameStage(const cEdStage& a, const cEdStage& b) {
  EXPECT_EQ(IsSameRecord(a, b), 1);
  EXPECT_EQ(a.m_vRankItem, b.m_vRankItem);
  for (int i = 0; i < kVanishAreaCount; ++i) EXPECT_EQ(a.m_VanishArea[i], b.m_VanishArea[i]);
  EXPECT_EQ(a.m_Palette.m_vBlock, b.m_Palette.m_vBlock);
  EXPECT_EQ(a.m_Palette.m_vChara, b.m_Palette.m_vChara);
  EXPECT_EQ(a.m_Palette.m_vItem, b.m_Palette.m_vItem);
  EXPECT_EQ(a.m_vBlock, b.m_vBlock);
  EXPECT_EQ(a.m_vChara, b.m_vChara);
  EXPECT_EQ(a.m_vItem, b.m_vItem);
  EXPECT_EQ(a.m_vBgLayer, b.m_vBgLayer);
  EXPECT_EQ(a.m_vVarInfo, b.m_vVarInfo);
}

// A stage with something of every kind: settings off their defaults, palette entries, placed
// blocks, characters (a player and one holding an item) and items, two layers, named
// variables.
cEdStage SampleStage() {
  cEdStage s;
  s.SetSize(45, 20, 0, 0);
  s.m_strName = "サンプル面";
  s.m_nTimeLimitOn = 1;
  s.m_nTimeLimit = 321;
  s.m_dGravity = 0.7;
  s.m_nHitLevel = 13;
  s.m_nUndoCount = 4;
  s.m_nPlInvAny = 12;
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
    b.m_sGraphic = static_cast<int16_t>(1 + x % 5);
  }
  cEdChara& hero = s.m_vChara[s.CellIndex(2, 17)];
  hero.m_sGraphic = 1;
  hero.m_cOperator = 0;
  cEdChara& holder = s.m_vChara[s.CellIndex(30, 10)];
  holder.m_sGraphic = 5;
  holder.m_cOperator = 1;
  holder.m_cHoldsItem = 1;
  s.m_vItem[s.CellIndex(44, 3)].m_sGraphic = 3;
  s.m_vItem[s.CellIndex(30, 10)].m_sGraphic = 6;
  s.m_vItem[s.CellIndex(1, 12)].m_sGraphic = 8;
  cEdBgLayer layer;
  layer.m_strImage = "bg\\sky.bmp";
  layer.m_dAutoSpeedX = -1.5;
  s.m_vBgLayer.push_back(layer);
  s.m_vVarInfo[0].m_strName = "残り";
  s.m_vVarInfo[999].m_strName = "最後";
  return s;
}

TEST_F(StageFileTest, SaveAndLoadGiveAnEqualStageAndAByteIdenticalSecondSave) {
  cEdStage s = SampleStage();
  ASSERT_EQ(s.SaveFile("round.stg4_987"), 1);
  cEdStage back;
  ASSERT_EQ(back.LoadFile("round.stg4_987"), 1);
  ExpectSameStage(s, back);
  ASSERT_EQ(back.SaveFile("round2.stg4_987"), 1);
  const std::string first = ReadBytes("round.stg4_987");
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, ReadBytes("round2.stg4_987"));
}

}  // namespace
