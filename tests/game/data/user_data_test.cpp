// The player's records: defaults of a new installation, the fields older option files lack,
// and the exact layout of "Replay.dat".
#include "game/data/user_data.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/version.h"
#include "support/file_fixture.h"

TEST(UserData, NewInstallationDefaults) {
  cOption option;
  EXPECT_EQ(option.m_bGamepad, 1);
  EXPECT_EQ(option.m_nColor, 0);
  EXPECT_EQ(option.m_nBgmVolume, 7);
  EXPECT_EQ(option.m_nSeVolume, 7);
  EXPECT_EQ(option.m_nRankingEntry, 0);
  EXPECT_EQ(option.m_strRankingName, "aaa");
  EXPECT_EQ(option.m_nReplayAutoSave, 0);
  EXPECT_EQ(option.m_nReplayOrder, 0);
  EXPECT_EQ(option.m_nReplayMessageWait, 21);
  cFreeData free;
  EXPECT_EQ(free.m_nListPos, 0);
  EXPECT_EQ(free.m_strStageFile, "");
  cReplayListData replays;
  EXPECT_EQ(replays.m_nSortOrder, 0);
  EXPECT_FALSE(option.LoadFile("no_such_file.dat"));
  EXPECT_EQ(option.m_nBgmVolume, 7) << "a missing file leaves the defaults";
}

TEST(UserData, OlderOptionFilesKeepTheDefaultsOfLaterFields) {
  struct Case {
    int version;
    int gamepad;       // expected after loading
    int autoSave;
    int messageWait;
    int bgmVolume;  // files before 986 had coarser music steps: any sound is full volume
  };
  // Each file is written at its version with every field set to a non-default value.
  const Case cases[] = {
      {987, 0, 2, 5, 2}, {951, 1, 2, 5, 7}, {933, 1, 2, 21, 7}, {931, 1, 0, 21, 7}};
  for (const Case& c : cases) {
    cOption written;
    written.m_bGamepad = 0;
    written.m_nColor = 3;
    written.m_nBgmVolume = 2;
    written.m_nReplayAutoSave = 2;
    written.m_nReplayOrder = 1;
    written.m_nReplayMessageWait = 5;
    written.m_strRankingName = "bob";
    // Written as the program of that version wrote it.
    SetSerialOptions(c.version, 0);
    const int ok = written.SaveFile("option_old.dat");
    SetSerialOptions(kProgramVersion, 0);
    ASSERT_EQ(ok, 1) << c.version;
    cOption read;
    ASSERT_EQ(read.LoadFile("option_old.dat"), 1) << c.version;
    EXPECT_EQ(read.m_bGamepad, c.gamepad) << c.version;
    EXPECT_EQ(read.m_nColor, 3) << c.version;
    EXPECT_EQ(read.m_nBgmVolume, c.bgmVolume) << c.version;
    EXPECT_EQ(read.m_strRankingName, "bob") << c.version;
    EXPECT_EQ(read.m_nReplayAutoSave, c.autoSave) << c.version;
    EXPECT_EQ(read.m_nReplayMessageWait, c.messageWait) << c.version;
  }
}

TEST(UserData, ReplayListFileLayout) {
  cReplayListData data;
  data.m_nListPos = 5;
  data.m_nSortOrder = 3;
  data.m_strFileName = "ab";
  ASSERT_EQ(data.SaveFile("replay_list.dat"), 1);
  const std::string bytes = ReadTestFile("replay_list.dat");
  // version, field count 2, position, sort order, string count 1, length 3, "ab\0"
  const std::string expected = std::string("\xDB\x03\0\0", 4) + std::string("\x02\0\0\0", 4) +
                               std::string("\x05\0\0\0", 4) + std::string("\x03\0\0\0", 4) +
                               std::string("\x01\0\0\0", 4) + std::string("\x03\0\0\0", 4) +
                               std::string("ab\0", 3);
  EXPECT_EQ(bytes, expected);
  cReplayListData back;
  ASSERT_EQ(back.LoadFile("replay_list.dat"), 1);
  EXPECT_EQ(back.m_nListPos, 5);
  EXPECT_EQ(back.m_nSortOrder, 3);
  EXPECT_EQ(back.m_strFileName, "ab");
}
