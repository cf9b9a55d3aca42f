// The game progress in force with the save slots, and the game's uses of the System data
// and the world map. The slots' code is in game/app; this file keeps its place among the data
// tests, whose run order its first test (the records' starting state) depends on.
#include "game/app/save_slots.h"

#include <gtest/gtest.h>

#include "foundation/fatal.h"
#include "foundation/platform.h"
#include "game/data/system_text.h"
#include "tests/support/file_fixture.h"

namespace {

TEST(SaveSlotsTest, ProgressRecordsStartAsANewGameAndHeadersUnused) {
  for (const cProgress* p : {&Progress, &ProgressAtStart, &ProgressAtPrevStart}) {
    EXPECT_EQ(p->m_vStates.size(), static_cast<size_t>(SystemData.m_nWorldCount));
    EXPECT_EQ(p->m_strPlayerName, "aaa");
    EXPECT_EQ(p->m_nSaveSlot, -1);
  }
  ASSERT_EQ(SaveHeaders.size(), 99u);
  for (const cSlotHeader& h : SaveHeaders) EXPECT_EQ(h.m_bUsed, 0);
}

TEST(SaveSlotsTest, SaveAndLoadTheProgressInForce) {
  g_bFatal = 0;
  ResetTestFolder("user_data");
  plat::MakeFolder("user_data\\story");
  plat::MakeFolder("user_data\\challenge");
  const cProgress kept = Progress;

  Progress.m_nScore = 4321;
  Progress.m_nMapX = 500;  // outside the map: saved at the map's start
  Progress.m_vStates.resize(3);
  ASSERT_EQ(SaveStorySlot(4), 1);
  EXPECT_EQ(SaveHeaders[4].m_bUsed, 1);
  EXPECT_GE(SaveHeaders[4].m_Time.wYear, 2024);
  EXPECT_EQ(Progress.m_nMapX, WorldMap.m_nStartX);
  EXPECT_EQ(Progress.m_vStates.size(), static_cast<size_t>(SystemData.m_nWorldCount));

  // A refused write keeps the slot's header and file.
  const cSlotHeader header = SaveHeaders[4];
  Progress.m_nScore = 1;
  g_bFatal = 1;
  EXPECT_EQ(SaveStorySlot(4), 0);
  g_bFatal = 0;
  EXPECT_EQ(SaveHeaders[4].m_Time.wSecond, header.m_Time.wSecond);
  EXPECT_EQ(SaveHeaders[4].m_Time.wMilliseconds, header.m_Time.wMilliseconds);

  SaveHeaders[4].m_bUsed = 0;
  ScanStorySlots(SaveHeaders);
  EXPECT_EQ(SaveHeaders[4].m_bUsed, 1);
  EXPECT_EQ(SaveHeaders[3].m_bUsed, 0);

  EXPECT_EQ(LoadStorySlot(4), 1);
  EXPECT_EQ(Progress.m_nScore, 4321);
  EXPECT_EQ(LoadStorySlot(5), 0);
  EXPECT_EQ(Progress.m_nScore, 4321);
  EXPECT_EQ(LoadChallenge(), 0);
  Progress = kept;
  for (cSlotHeader& h : SaveHeaders) h.m_bUsed = 0;
}

TEST(SaveSlotsTest, SystemDataAndWorldMapLookupsOfTheGame) {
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
