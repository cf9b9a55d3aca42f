// The game progress in force saved to and loaded from the story save slots and the challenge
// record, with the slots' headers.
#include "game/app/save_slots.h"

#include <gtest/gtest.h>

#include "foundation/fatal.h"
#include "foundation/platform.h"
#include "tests/support/file_fixture.h"

namespace {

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

}  // namespace
