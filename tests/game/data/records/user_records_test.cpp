// The option and free-play files: their exact layouts, the upgrades of older option files,
// values out of range, and damaged files that must leave the records as they were.
#include "game/data/records/user_records.h"

#include <gtest/gtest.h>

#include "tests/model/record_bytes.h"
#include "tests/support/resave_kinds.h"

namespace {
// An option file body of the current layout, every field distinct.
Bytes OptionFile(int version, int gamepad, int colour, int bgm, int se, int ranking,
                 const std::string& name, int autoSave, int order, int wait) {
  // The body is the version, the number of integers, the integers themselves, then the number of
  // strings and the name. Fields a version lacks are left out entirely, so their arguments are
  // ignored.
  cByteWriter w;
  w.U32(version);
  // Each comparison adds 0 or 1, so the count matches the integers written below: 8 for version
  // 987, 7 for 951, 6 for 933 and 4 for 931. The conditions here and on the writes must change
  // together.
  const int fields = 4 + (version >= 952) + 2 * (version >= 932) + (version >= 934);
  w.U32(fields);
  if (version >= 952) w.U32(gamepad);
  w.U32(colour).U32(bgm).U32(se).U32(ranking);
  if (version >= 932) w.U32(autoSave).U32(order);
  if (version >= 934) w.U32(wait);
  w.U32(1).Str(name);
  return w.bytes();
}
}  // namespace

TEST(UserRecords, OptionFileLayoutIsTheRegistrationOrder) {
  // Each integer gets a different value, so two fields swapped in the file would change the bytes.
  cOption option;
  option.m_bGamepad = 0;
  option.m_nColor = 11;
  option.m_nBgmVolume = 6;
  option.m_nSeVolume = 9;
  option.m_nRankingEntry = 3;
  option.m_strRankingName = "zed";
  option.m_nReplayAutoSave = 1;
  option.m_nReplayOrder = 2;
  option.m_nReplayMessageWait = 17;
  ASSERT_EQ(option.SaveFile("option_layout.dat"), 1);
  EXPECT_EQ(ReadFileBytes("option_layout.dat"),
            OptionFile(987, 0, 11, 6, 9, 3, "zed", 1, 2, 17));

  cFreeData free;
  free.m_nListPos = 4;
  free.m_nReserved = 9;
  free.m_strStageFile = "data\\stg4\\a.stg4_987";
  ASSERT_EQ(free.SaveFile("free_layout.dat"), 1);
  cByteWriter w;
  // This file has the same shape as the option file: version, two integers counted first, then one
  // string counted first.
  w.U32(987).U32(2).U32(4).U32(9).U32(1).Str("data\\stg4\\a.stg4_987");
  EXPECT_EQ(ReadFileBytes("free_layout.dat"), w.bytes());
  // The resave tool writes both files back byte for byte.
  for (const char* kind : {"option", "free"}) {
    const std::string in = std::string(kind) + "_layout.dat";
    const std::string out = std::string(kind) + "_resaved.dat";
    std::string message;
    ASSERT_EQ(ResaveDataFile(kind, in.c_str(), out.c_str(), &message), 0) << message;
    EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(in)) << kind;
  }
  cFreeData back;
  ASSERT_EQ(back.LoadFile("free_layout.dat"), 1);
  EXPECT_EQ(back.m_nListPos, 4);
  EXPECT_EQ(back.m_nReserved, 9);
  EXPECT_EQ(back.m_strStageFile, "data\\stg4\\a.stg4_987");
}

TEST(UserRecords, OlderOptionFilesAreUpgraded) {
  struct Case {
    const char* name;
    int version, bgm, se;                         // as stored
    int gamepad, bgmAfter, seAfter, autoSave, order, wait;  // after reading
  };
  // Stored: gamepad 0, auto save 1, order 1, wait 5 where the version has them.
  const Case cases[] = {
      {"current", 987, 2, 5, 0, 2, 5, 1, 1, 5},
      {"before the volume steps", 985, 2, 5, 0, 7, 6, 1, 1, 5},
      {"muted music stays muted", 985, 0, 3, 0, 0, 3, 1, 1, 5},
      {"loudest effects stay in range", 985, 4, 10, 0, 7, 10, 1, 1, 5},
      {"no gamepad switch", 951, 7, 7, 1, 7, 8, 1, 1, 5},
      {"no message wait", 933, 7, 0, 1, 7, 0, 1, 1, 21},
      {"no replay choices", 931, 1, 4, 1, 7, 5, 0, 2, 21},
  };
  // Before the volume steps, any stored music volume but 0 comes back as 7 in these cases, while
  // effects 4, 5 and 7 become 5, 6 and 8, and 0, 3 and 10 stay. A field the version lacks takes a
  // fixed value instead: gamepad 1, auto save 0, order 2, wait 21.
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes("option_old.dat",
                               OptionFile(c.version, 0, 3, c.bgm, c.se, 1, "bob", 1, 1, 5)));
    cOption read;
    ASSERT_EQ(read.LoadFile("option_old.dat"), 1) << c.name;
    EXPECT_EQ(read.m_bGamepad, c.gamepad) << c.name;
    EXPECT_EQ(read.m_nColor, 3) << c.name;
    EXPECT_EQ(read.m_nBgmVolume, c.bgmAfter) << c.name;
    EXPECT_EQ(read.m_nSeVolume, c.seAfter) << c.name;
    EXPECT_EQ(read.m_nRankingEntry, 1) << c.name;
    EXPECT_EQ(read.m_strRankingName, "bob") << c.name;
    EXPECT_EQ(read.m_nReplayAutoSave, c.autoSave) << c.name;
    EXPECT_EQ(read.m_nReplayOrder, c.order) << c.name;
    EXPECT_EQ(read.m_nReplayMessageWait, c.wait) << c.name;
  }
}

TEST(UserRecords, OptionValuesOutOfRangeAreClampedOnLoad) {
  // Every field gets the same stored value; each expectation lists the fields in order
  // gamepad, colour, music, effects, ranking, auto save, order, wait.
  const struct {
    int stored;
    int expected[8];
  } cases[] = {
      {-5, {0, 0, 0, 0, 0, 0, 0, 0}},
      {1000, {1, 23, 7, 10, 3, 2, 2, 21}},
      {-2147483647 - 1, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // The last case is the smallest int, written as a subtraction because 2147483648 does not fit an
  // int before the minus is applied. Both negative cases must end at 0, and 1000 shows each
  // field's own upper limit, such as 23 for the colour and 21 for the wait.
  for (const auto& c : cases) {
    const int v = c.stored;
    ASSERT_TRUE(WriteFileBytes("option_range.dat", OptionFile(987, v, v, v, v, v, "", v, v, v)));
    cOption read;
    ASSERT_EQ(read.LoadFile("option_range.dat"), 1) << v;
    const int got[8] = {read.m_bGamepad,      read.m_nColor,         read.m_nBgmVolume,
                        read.m_nSeVolume,     read.m_nRankingEntry,  read.m_nReplayAutoSave,
                        read.m_nReplayOrder,  read.m_nReplayMessageWait};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], c.expected[i]) << v << " field " << i;
  }
}

TEST(UserRecords, DamagedOrNewerFilesLeaveTheRecordAsItWas) {
  // These values differ from the ones expected after a refused load (colour 5 against 9, effects 3
  // against 7), so a field that slipped through from the file is noticed.
  const Bytes good = OptionFile(987, 0, 5, 3, 2, 1, "name", 1, 1, 4);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes truncated(good.begin(), good.end() - 3);  // the name's text cut short
  // With an empty name the file ends in the string's four length bytes, so the offsets from the
  // end below hit the lowest and the highest of them and make the length 0x7F0000FF.
  Bytes hugeName = OptionFile(987, 0, 5, 3, 2, 1, "", 1, 1, 4);
  hugeName[hugeName.size() - 4] = 0xFF;  // a string length far beyond the file
  hugeName[hugeName.size() - 1] = 0x7F;
  Bytes newer = good;
  // 987 is 0x03DB, stored low byte first, so changing the first byte alone raises the version by
  // one.
  newer[0] = 0xDC;  // version 988
  const Case cases[] = {{"truncated", truncated}, {"huge string", hugeName},
                        {"newer", newer}, {"empty", Bytes()}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes("option_bad.dat", c.bytes)) << c.name;
    // A new record for each case keeps a partial load in one from hiding in the next. In the
    // truncated file all the integers are intact and only the name fails, so the colour must stay
    // 9 even though a readable 5 came before the damage.
    cOption option;
    option.m_nColor = 9;
    option.m_strRankingName = "keep";
    EXPECT_EQ(LoadUserFile(option, "option_bad.dat"), 0) << c.name;
    EXPECT_EQ(option.m_nColor, 9) << c.name;
    EXPECT_EQ(option.m_strRankingName, "keep") << c.name;
    // This field was not set above: 7 is the value a new record has, and the files hold 3.
    EXPECT_EQ(option.m_nSeVolume, 7) << c.name;
  }
  // The undamaged bytes must load through the same call, which shows that the refusals above come
  // from the damage and not from the base file.
  ASSERT_TRUE(WriteFileBytes("option_good.dat", good));
  cOption option;
  ASSERT_EQ(LoadUserFile(option, "option_good.dat"), 1);
  EXPECT_EQ(option.m_nColor, 5);
  EXPECT_EQ(option.m_strRankingName, "name");
}
