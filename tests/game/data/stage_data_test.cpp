// Loading the stage to play: the play stage, the copy stage set-up starts from, and the
// player character taken from it; stages that cannot be played.
#include "game/data/stage_data.h"

#include <gtest/gtest.h>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/platform.h"
#include "game/data/game_globals.h"
#include "model/palette.h"

namespace {
// A stage of 20 x 15 blocks with the given placed characters (graphic, operator) in
// column order, one block, one item, and a stage palette of three characters.
cEdStage StageWithCharas(const int (*charas)[2], int n) {
  cEdStage s;
  for (int k = 0; k < n; ++k) {
    cEdChara& c = s.m_vChara[s.CellIndex(k, 3)];
    c.m_sGraphic = static_cast<int16_t>(charas[k][0]);
    c.m_cOperator = static_cast<int8_t>(charas[k][1]);
    c.m_nHp = 100 + k;
  }
  s.m_vBlock[s.CellIndex(4, 14)].m_sGraphic = 7;
  s.m_vItem[s.CellIndex(6, 2)].m_sGraphic = 3;
  s.m_Palette.m_vChara.resize(3);
  s.m_nFrameRate = 90;
  s.m_strName = "森";
  return s;
}

class StageDataTest : public testing::Test {
 protected:
  // The stage objects go back to their start-up state afterwards: other tests check it.
  void SetUp() override {
    g_bFatal = 0;
    TakeRecordedMessageBoxes();
  }
  void TearDown() override {
    g_bFatal = 0;
    PlayStage = cEdStage(kStageBare);
    LoadedStage = cEdStage(kStageBare);
    PlayerCharaData = cEdChara();
  }
};

TEST_F(StageDataTest, LoadedStageIsThePlayStageWithoutEntriesAndThePlayerIsTaken) {
  const int charas[][2] = {{5, 1}, {8, 0}, {9, 0}};
  cEdStage stage = StageWithCharas(charas, 3);
  ASSERT_EQ(stage.SaveFile("play.stg4_987"), 1);

  ASSERT_EQ(LoadStage("play.stg4_987", 0, LoadedStage, PlayerCharaData), 1);
  EXPECT_EQ(PlayStage.m_strName, "森");
  ASSERT_EQ(PlayStage.m_vChara.size(), 3u);
  EXPECT_EQ(PlayStage.m_vBlock.size(), 1u);
  EXPECT_EQ(PlayStage.m_vItem.size(), 1u);
  EXPECT_GE(PlayStage.m_Palette.m_vChara.size(), 3u);
  // The first player-operated character is the second; the third is not the player.
  EXPECT_EQ(PlayerCharaData.m_sGraphic, 8);
  EXPECT_EQ(PlayerCharaData.m_nHp, 101);

  for (size_t n : {LoadedStage.m_vBlock.size(), LoadedStage.m_vChara.size(),
                   LoadedStage.m_vItem.size(), LoadedStage.m_Palette.m_vBlock.size(),
                   LoadedStage.m_Palette.m_vChara.size(), LoadedStage.m_Palette.m_vItem.size()})
    EXPECT_EQ(n, 0u);
  EXPECT_EQ(LoadedStage.m_nFrameRate, 90);
  EXPECT_EQ(LoadedStage.m_strName, "森");
  EXPECT_EQ(LoadedStage.m_nWidth, PlayStage.m_nWidth);
  EXPECT_EQ(LoadedStage.m_vVarInfo.size(), PlayStage.m_vVarInfo.size());
  EXPECT_EQ(LoadedStage.m_nSubSteps, PlayStage.m_nSubSteps);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

TEST_F(StageDataTest, StagesThatCannotBePlayedAreRefused) {
  const int ok[][2] = {{4, 0}};
  ASSERT_EQ(LoadStage([&] {
              cEdStage s = StageWithCharas(ok, 1);
              EXPECT_EQ(s.SaveFile("before.stg4_987"), 1);
              return "before.stg4_987";
            }(),
                      0, LoadedStage, PlayerCharaData),
            1);
  const int none[][2] = {{6, 1}, {7, 1}};
  cEdStage noPlayer = StageWithCharas(none, 2);
  ASSERT_EQ(noPlayer.SaveFile("noplayer.stg4_987"), 1);
  EXPECT_EQ(LoadStage("noplayer.stg4_987", 0, LoadedStage, PlayerCharaData), 0);
  EXPECT_EQ(g_bFatal, 1);
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "主人公が配置されていないのでプレイできません！");
  EXPECT_EQ(PlayerCharaData.m_sGraphic, 4) << "the copies are not taken";
  EXPECT_EQ(LoadedStage.m_vChara.size(), 0u);

  g_bFatal = 0;
  EXPECT_EQ(LoadStage("missing.stg4_987", 0, LoadedStage, PlayerCharaData), 0);
  EXPECT_EQ(PlayerCharaData.m_sGraphic, 4);
  TakeRecordedMessageBoxes();
}

TEST_F(StageDataTest, ShortPaletteListsGetDefaultRecordsUpToTwoEntries) {
  // The game loads no project options: entry 1 of a short list is a default record.
  cDataFile* fp = OpenWriteFile("short.cplt4");
  ASSERT_NE(fp, nullptr);
  cEdVector<cEdBlock> blocks;
  cEdVector<cEdChara> charas(1);
  cEdVector<cEdItem> items(3);
  items[2].m_strName = "third";
  ASSERT_TRUE(fp->WriteUInt32(0) && fp->WriteUInt32(0));
  ASSERT_TRUE(cSerialRecord::SaveList(blocks, fp) && cSerialRecord::SaveList(charas, fp) &&
              cSerialRecord::SaveList(items, fp));
  ASSERT_EQ(CloseFile(fp), 1);

  cEdPalette palette;
  ASSERT_EQ(palette.LoadFile("short.cplt4"), 1);
  ASSERT_EQ(palette.m_vBlock.size(), 2u);
  ASSERT_EQ(palette.m_vChara.size(), 2u);
  ASSERT_EQ(palette.m_vItem.size(), 3u);
  EXPECT_EQ(palette.m_vItem[2].m_strName, "third");
  const cEdBlock block;
  const cEdChara chara;
  EXPECT_EQ(palette.m_vBlock[1].m_sGraphic, block.m_sGraphic);
  EXPECT_EQ(palette.m_vBlock[1].m_strName, block.m_strName);
  EXPECT_EQ(palette.m_vChara[1].m_strName, chara.m_strName);
  EXPECT_EQ(palette.m_vChara[1].m_nHp, chara.m_nHp);
}

}  // namespace
