// Records as the game holds them: working copies assigned from list entries, and stages with
// the game's defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/serial_record.h"
#include "game/data/game_globals.h"

namespace {

TEST(GameRecordsTest, RecordAssignedFromAListEntryIsAnIndependentCopy) {
  cVector<cEdChara> placed(3);
  placed[1].m_strName = "主人公";
  placed[1].m_nHp = 30;
  placed[1].m_nScore = 500;

  cEdChara copy;
  copy = placed[1];
  placed[1].m_nHp = 1;  // a later change of the source
  placed[1].m_strName = "別人";
  placed.resize(50);    // and the source's storage moved away
  EXPECT_EQ(copy.m_nHp, 30);
  EXPECT_EQ(copy.m_strName, "主人公");

  // Saving the copy writes its own values.
  g_bFatal = 0;
  std::filesystem::remove("copied_chara.dat");
  ASSERT_EQ(copy.SaveFile("copied_chara.dat"), 1);
  cEdChara loaded;
  ASSERT_EQ(loaded.LoadFile("copied_chara.dat"), 1);
  EXPECT_EQ(loaded.m_nHp, 30);
  EXPECT_EQ(loaded.m_nScore, 500);
  EXPECT_EQ(loaded.m_strName, "主人公");
  EXPECT_TRUE(IsSameRecord(loaded, copy));
}

// The game's two stages as the test program started, taken before any test runs: a run of
// the player in an earlier test loads stages into them.
struct StageStart {
  bool noVarInfo, noBlocks, noCharas, noItems;
  int frameRate;
};
std::vector<StageStart> g_StagesAtStart;

class StageStartSnapshot : public testing::Environment {
 public:
  void SetUp() override {
    for (const cEdStage* s : {&PlayStage, &LoadedStage})
      g_StagesAtStart.push_back({s->m_vVarInfo.empty(), s->m_vBlock.empty(),
                                 s->m_vChara.empty(), s->m_vItem.empty(), s->m_nFrameRate});
  }
};
testing::Environment* const g_StageSnapshot =
    testing::AddGlobalTestEnvironment(new StageStartSnapshot);

TEST(GameRecordsTest, GameStagesStartWithoutCellsOrVariableNames) {
  ASSERT_EQ(g_StagesAtStart.size(), 2u);
  for (const StageStart& s : g_StagesAtStart) {
    EXPECT_TRUE(s.noVarInfo);
    EXPECT_TRUE(s.noBlocks);
    EXPECT_TRUE(s.noCharas);
    EXPECT_TRUE(s.noItems);
    EXPECT_EQ(s.frameRate, 60);  // the settings do have their defaults
  }
}

TEST(GameRecordsTest, GameDefaultsKeepTheVariableNamesAStageHad) {
  cEdStage stage;
  stage.m_vVarInfo.resize(37);
  stage.m_nFrameRate = 90;
  stage.SetDefaultSettings();
  EXPECT_EQ(stage.m_vVarInfo.size(), 37u);
  EXPECT_EQ(stage.m_nFrameRate, 60);
}

}  // namespace
