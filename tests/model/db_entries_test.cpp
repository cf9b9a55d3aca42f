// Media database entries: stored layout, defaults and fixes of older files.
#include "model/db_entries.h"

#include <gtest/gtest.h>

#include "model_test_util.h"

// Sword types and effects start with one frame whose time is 1, so the owner sets the time itself;
// a sword frame created alone has time 0.
TEST(DbEntries, DefaultsOfEveryEntry) {
  cEdSwordType sword;
  ASSERT_EQ(sword.m_vFrame.size(), 1u);
  EXPECT_EQ(sword.m_vFrame.At(0).m_bMirrorX, 1);
  EXPECT_EQ(sword.m_vFrame.At(0).m_bMirrorY, 0);
  EXPECT_EQ(sword.m_vFrame.At(0).m_nTime, 1);
  EXPECT_EQ(cEdSwordFrame().m_nTime, 0);  // a frame on its own keeps time 0

  cEdEffect effect;
  EXPECT_EQ(effect.m_nWidth, 32);
  EXPECT_EQ(effect.m_nHeight, 32);
  EXPECT_EQ(effect.m_bAllowGiant, 0);
  ASSERT_EQ(effect.m_vFrame.size(), 1u);
  EXPECT_EQ(effect.m_vFrame.At(0).m_nTime, 1);

  cEdBmpCharaExc bmp;
  EXPECT_EQ(bmp.m_bGiant, 0);
  EXPECT_EQ(bmp.m_nGiantSize, 2);
  EXPECT_EQ(cEdBgm().m_nVolume, 100);
  EXPECT_EQ(cEdPicture().m_bNameFromFile, 0);
}

// At version 137 the mirror flags are not stored, so they load as their defaults 1 and 0. The test
// sets them to 0 and 1, the opposite, so a flag that was stored after all would be noticed.
// Direction and time must still land in their own members.
TEST(DbEntries, SwordFrameBeforeMirroringHasEightFields) {
  cEdSwordType sword;
  cEdSwordFrame& frame = sword.m_vFrame.At(0);
  frame.m_nOffsetX = -5;
  frame.m_bMirrorX = 0;
  frame.m_bMirrorY = 1;
  frame.m_nDirection = 2;
  frame.m_nTime = 7;
  {
    cDataVersionScope scope(137);
    ASSERT_EQ(frame.SaveFile("frame137.dat"), 1);
  }
  std::string old = ReadFileString("frame137.dat");
  // Version word, field count, eight 4-byte fields and string count make 44 bytes. With the two
  // mirror flags the current layout has ten fields and 52 bytes.
  ASSERT_EQ(old.size(), 4u + 4u + 8u * 4u + 4u);
  EXPECT_EQ(Int32At(old, 4), 8);
  cEdSwordFrame loaded;
  ASSERT_EQ(loaded.LoadFile("frame137.dat"), 1);
  EXPECT_EQ(loaded.m_nOffsetX, -5);
  EXPECT_EQ(loaded.m_bMirrorX, 1);
  EXPECT_EQ(loaded.m_bMirrorY, 0);
  EXPECT_EQ(loaded.m_nDirection, 2);
  EXPECT_EQ(loaded.m_nTime, 7);
  ASSERT_EQ(loaded.SaveFile("frame987.dat"), 1);
  std::string current = ReadFileString("frame987.dat");
  EXPECT_EQ(current.size(), 4u + 4u + 10u * 4u + 4u);
  EXPECT_EQ(Int32At(current, 4), 10);
}

TEST(DbEntries, BgmVolumeCameIn814) {
  cEdBgm bgm;
  bgm.m_strName = "テーマ";
  bgm.m_strPath = "bgm\\theme.mid";
  // 0 differs from the default of 100, so the two versions can be told apart: 813 does not store
  // the volume and gives 100, 814 gives the 0 back. A loader that took 0 for "not set" would fail
  // the second check.
  bgm.m_nVolume = 0;
  cEdBgm old = SaveAtThenLoad(813, bgm, "bgm813.dat");
  EXPECT_EQ(old.m_nVolume, 100);
  EXPECT_EQ(old.m_strPath, "bgm\\theme.mid");
  EXPECT_EQ(SaveAtThenLoad(814, bgm, "bgm814.dat").m_nVolume, 0);
}

// The flag is set to 1 before each save, and the default is 0. It survives from 153 on and is
// dropped up to 152, alike for the six entry types that have it.
TEST(DbEntries, NameFromFileFlagOfVersionsBefore153IsDropped) {
  struct Case {
    int version;
    int expected;
  } cases[] = {{150, 0}, {151, 0}, {152, 0}, {153, 1}, {987, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The entries are built anew for each version, so no flag from an earlier round can hide a
    // loss.
    cEdPicture picture;
    picture.m_bNameFromFile = 1;
    EXPECT_EQ(SaveAtThenLoad(c.version, picture, "picture.dat").m_bNameFromFile, c.expected);
    cEdSound sound;
    sound.m_bNameFromFile = 1;
    EXPECT_EQ(SaveAtThenLoad(c.version, sound, "sound.dat").m_bNameFromFile, c.expected);
    cEdBgm bgm;
    bgm.m_bNameFromFile = 1;
    EXPECT_EQ(SaveAtThenLoad(c.version, bgm, "bgm.dat").m_bNameFromFile, c.expected);
    cEdEffect effect;
    effect.m_bNameFromFile = 1;
    EXPECT_EQ(SaveAtThenLoad(c.version, effect, "effect.dat").m_bNameFromFile, c.expected);
    cEdSwordType sword;
    sword.m_bNameFromFile = 1;
    EXPECT_EQ(SaveAtThenLoad(c.version, sword, "sword.dat").m_bNameFromFile, c.expected);
    cEdBmpCharaExc bmp;
    bmp.m_bNameFromFile = 1;
    EXPECT_EQ(SaveAtThenLoad(c.version, bmp, "bmp.dat").m_bNameFromFile, c.expected);
  }
}

// The values 1 and 7 differ from the defaults 0 and 2. Version 171 must return the defaults and
// 172 the stored values, while the path is read correctly in both layouts.
TEST(DbEntries, CharaBitmapBeforeGiantsLoadsGiantDefaults) {
  cEdBmpCharaExc bmp;
  bmp.m_strName = "boss";
  bmp.m_strPath = "bmp\\chara_sp\\boss.bmp";
  bmp.m_bGiant = 1;
  bmp.m_nGiantSize = 7;
  cEdBmpCharaExc old = SaveAtThenLoad(171, bmp, "bmp171.dat");
  EXPECT_EQ(old.m_bGiant, 0);
  EXPECT_EQ(old.m_nGiantSize, 2);
  EXPECT_EQ(old.m_strPath, "bmp\\chara_sp\\boss.bmp");
  cEdBmpCharaExc current = SaveAtThenLoad(172, bmp, "bmp172.dat");
  EXPECT_EQ(current.m_bGiant, 1);
  EXPECT_EQ(current.m_nGiantSize, 7);
}

// The fixed-size fields come first and the strings after them, whatever the order of registration.
// Otherwise the flag would end up between the name and the path.
TEST(DbEntries, FlagRegisteredBetweenStringsStaysInTheFieldSection) {
  cEdSound sound;
  sound.m_strName = "ab";
  sound.m_strPath = "wave\\c.wav";
  sound.m_bNameFromFile = 1;
  ASSERT_EQ(sound.SaveFile("sound987.dat"), 1);
  std::string bytes = ReadFileString("sound987.dat");
  // In order: version, one field, its value 1, two strings, then each string with its length.
  // Lengths include the terminating zero, so "ab" counts 3 and the ten characters of the path
  // count 11; the explicit sizes keep that zero in the expected bytes.
  std::string expected = Int32Bytes(kProgramVersion) + Int32Bytes(1) + Int32Bytes(1) +
                         Int32Bytes(2) + Int32Bytes(3) + std::string("ab", 3) +
                         Int32Bytes(11) + std::string("wave\\c.wav", 11);
  EXPECT_EQ(bytes, expected);
}

// Nested frame lists are saved with their owner. Changing the last frame after a resize shows that
// both the number of frames and their order survive.
TEST(DbEntries, EffectAndSwordListsRoundTrip) {
  cEdEffect effect;
  effect.m_vFrame.resize(3);
  effect.m_vFrame.At(2).m_nCel = 12;
  effect.m_vFrame.At(2).m_nTime = 4;
  effect.m_bAllowGiant = 1;
  cEdEffect loaded = SaveAtThenLoad(kProgramVersion, effect, "effect987.dat");
  ASSERT_EQ(loaded.m_vFrame.size(), 3u);
  EXPECT_EQ(loaded.m_vFrame.At(2).m_nCel, 12);
  EXPECT_EQ(loaded.m_vFrame.At(2).m_nTime, 4);
  EXPECT_EQ(loaded.m_bAllowGiant, 1);

  cEdSwordType sword;
  sword.m_strLeftPath = "bmp\\sword\\l.bmp";
  sword.m_strRightPath = "bmp\\sword\\r.bmp";
  sword.m_vFrame.resize(2);
  sword.m_vFrame.At(1).m_nHeight = 480;
  cEdSwordType swordLoaded = SaveAtThenLoad(kProgramVersion, sword, "sword987.dat");
  EXPECT_EQ(swordLoaded.m_strLeftPath, "bmp\\sword\\l.bmp");
  EXPECT_EQ(swordLoaded.m_strRightPath, "bmp\\sword\\r.bmp");
  ASSERT_EQ(swordLoaded.m_vFrame.size(), 2u);
  EXPECT_EQ(swordLoaded.m_vFrame.At(1).m_nHeight, 480);
  // This frame came from resize and its flag was never assigned, so the 1 is the frame's own
  // default, carried through the file.
  EXPECT_EQ(swordLoaded.m_vFrame.At(1).m_bMirrorX, 1);
}
