// The game's lookups in the System data: enabled choices, centred text columns and the
// status display's warning colour.
#include "game/data/system_text.h"

#include <gtest/gtest.h>

#include "game/data/game_globals.h"

namespace {

TEST(SystemTextTest, ChoicesColumnsAndWarningsFollowTheSystemData) {
  const cEdSysData kept = SystemData;
  SystemData.m_vRanking[1].m_nValue = 1;
  SystemData.m_vRanking[1].m_vbFlags = {1, 0, 1, 1, 0};
  EXPECT_EQ(CountEnabledChoices(1), 3);
  SystemData.m_vstrTerm[10] = "ステージに挑む";
  SystemData.m_vstrTerm[11] = "やっぱりやめる";
  EXPECT_EQ(CenterTextColumnX(304, 10, 2, 1), 240);
  SystemData.m_vStatusItem[3].m_nColorLimitUnit = 1;
  SystemData.m_vStatusItem[3].m_nColorLimit = 25;
  EXPECT_EQ(IsHudWarning(3, 50, 200), 1);
  EXPECT_EQ(IsHudWarning(3, 51, 200), 0);
  SystemData = kept;
}

}  // namespace
