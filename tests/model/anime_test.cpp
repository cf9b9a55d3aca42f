// Animations and animation sets: stored layout, defaults and upgrades of older files.
#include "model/anime.h"

#include <gtest/gtest.h>

#include "model_test_util.h"

// Checks the defaults of animations and their sets, the bytes they are stored as, and what loading
// makes of files from older versions. The upgrade tests fill a record with values unlike the
// defaults, write it at a chosen version and load it back, so a default in the result shows that
// the value was not taken from the file. Versions on both sides of a layout change are used to pin
// down where it happens. The last test covers copying, comparing and saving again after an
// upgrade.
TEST(Anime, DefaultsHaveOneFrameAndFourNamedSlots) {
  cEdAnime anime;
  ASSERT_EQ(anime.m_vFrame.size(), 1u);
  EXPECT_EQ(anime.m_vFrame.At(0).m_nCel, 0);
  EXPECT_EQ(anime.m_vFrame.At(0).m_nTime, 1);
  EXPECT_EQ(anime.m_vFrame.At(0).m_bCommand, 0);
  EXPECT_EQ(anime.m_nSampleKind, 1);

  cEdAnimeSet set;
  EXPECT_EQ(set.m_nInvincibleOffset, 4);
  EXPECT_EQ(set.m_nBlockOffset, 8);
  EXPECT_EQ(set.m_nFlyOffset, 0);
  ASSERT_EQ(set.m_vSlot.size(), 4u);
  const char* names[] = {"立ち", "立ち移動", "飛行", "飛行移動"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(set.m_vSlot.At(i).m_strName, names[i]);
    EXPECT_EQ(set.m_vSlot.At(i).m_vFrame.size(), 1u);
  }
}

TEST(Anime, BodySizesMatchTheFileLayout) {
  cEdAnimeFrame frame;
  frame.m_nCel = 7;
  ASSERT_EQ(frame.SaveFile("frame.dat"), 1);
  std::string bytes = ReadFileString("frame.dat");
  ASSERT_EQ(bytes.size(), 4u + 20u);  // version word, then a 20-byte body
  EXPECT_EQ(Int32At(bytes, 0), kProgramVersion);
  EXPECT_EQ(Int32At(bytes, 4), 3);   // three fields
  EXPECT_EQ(Int32At(bytes, 8), 7);   // cel
  EXPECT_EQ(Int32At(bytes, 12), 1);  // time
  // The third field fills bytes 16 to 19, which puts the string count at 20 and ends the file at
  // 24.
  EXPECT_EQ(Int32At(bytes, 20), 0);  // no strings

  // The nested frame adds only its 20-byte body; the version word is written once, for the whole
  // file.
  cEdAnime anime;  // empty name, one frame: 4 + 5 + 4 + 4 + 4 + 20 bytes
  ASSERT_EQ(anime.SaveFile("anime.dat"), 1);
  EXPECT_EQ(ReadFileString("anime.dat").size(), 4u + 41u);
}

TEST(Anime, VersionBeforePreviewSettingsLoadsTheirDefaults) {
  cEdAnime old;
  old.m_strName = "歩き";
  old.m_nSampleNo = 12;
  old.m_nSampleKind = 3;
  old.m_nSampleCel = 5;
  old.m_vFrame.At(0).m_nCel = 9;
  // The frame's cel must still arrive as 9, which shows that the reader stays in step when the
  // three sample values are absent.
  cEdAnime loaded = SaveAtThenLoad(54, old, "anime54.dat");
  EXPECT_EQ(loaded.m_strName, "歩き");
  EXPECT_EQ(loaded.m_nSampleNo, 0);
  EXPECT_EQ(loaded.m_nSampleKind, 1);
  EXPECT_EQ(loaded.m_nSampleCel, 0);
  EXPECT_EQ(loaded.m_vFrame.At(0).m_nCel, 9);

  // The same record one version later keeps all three values, so 55 is the first version that
  // stores them.
  cEdAnime kept = SaveAtThenLoad(55, old, "anime55.dat");
  EXPECT_EQ(kept.m_nSampleNo, 12);
  EXPECT_EQ(kept.m_nSampleKind, 3);
  EXPECT_EQ(kept.m_nSampleCel, 5);
}

TEST(AnimeSet, SetBeforeFlyingGainsTwoDefaultFlyingSlots) {
  cEdAnimeSet old;
  old.m_nFlyOffset = 6;
  // A new set already has four slots, so it is cut to two to look like a set from before flying.
  old.m_vSlot.resize(2);
  old.m_vSlot.At(0).m_strName = "A";
  old.m_vSlot.At(1).m_vFrame.At(0).m_nCel = 11;
  cEdAnimeSet loaded = SaveAtThenLoad(100, old, "set100.dat");
  ASSERT_EQ(loaded.m_vSlot.size(), 4u);
  EXPECT_EQ(loaded.m_vSlot.At(0).m_strName, "A");
  EXPECT_EQ(loaded.m_vSlot.At(1).m_vFrame.At(0).m_nCel, 11);
  EXPECT_EQ(loaded.m_vSlot.At(2).m_strName, "飛行");
  EXPECT_EQ(loaded.m_vSlot.At(3).m_strName, "飛行移動");
  EXPECT_EQ(loaded.m_vSlot.At(2).m_vFrame.size(), 1u);
  EXPECT_EQ(loaded.m_nFlyOffset, 0);  // not stored before 119
}

TEST(AnimeSet, SetBefore128RenamesFlyingSlotsOnly) {
  cEdAnimeSet old;
  for (int i = 0; i < 4; ++i) old.m_vSlot.At(i).m_strName = "slot" + std::to_string(i);
  old.m_vSlot.At(2).m_vFrame.At(0).m_nTime = 30;
  old.m_vSlot.At(3).m_vFrame.resize(3);
  old.m_nFlyOffset = 6;
  // Version 120 lies between the two changes: the flying offset is already stored, but the names
  // of slots 2 and 3 are still replaced.
  cEdAnimeSet loaded = SaveAtThenLoad(120, old, "set120.dat");
  ASSERT_EQ(loaded.m_vSlot.size(), 4u);
  EXPECT_EQ(loaded.m_vSlot.At(0).m_strName, "slot0");
  EXPECT_EQ(loaded.m_vSlot.At(1).m_strName, "slot1");
  EXPECT_EQ(loaded.m_vSlot.At(2).m_strName, "飛行");
  EXPECT_EQ(loaded.m_vSlot.At(3).m_strName, "飛行移動");
  // Only the names are replaced; the frames of the flying slots come through as saved.
  EXPECT_EQ(loaded.m_vSlot.At(2).m_vFrame.At(0).m_nTime, 30);
  EXPECT_EQ(loaded.m_vSlot.At(3).m_vFrame.size(), 3u);
  EXPECT_EQ(loaded.m_nFlyOffset, 6);

  // From 128 on a set is taken as stored, however many slots it holds.
  old.m_vSlot.resize(5);
  // Five slots with their own names show that nothing is added, cut or renamed at 128.
  cEdAnimeSet current = SaveAtThenLoad(128, old, "set128.dat");
  ASSERT_EQ(current.m_vSlot.size(), 5u);
  EXPECT_EQ(current.m_vSlot.At(2).m_strName, "slot2");
}

TEST(AnimeSet, CopiesAndComparesEveryMemberAndNestedList) {
  cEdAnimeSet a;
  a.m_strName = "勇者";
  a.m_vSlot.At(1).m_vFrame.At(0).m_bCommand = 1;
  cEdAnimeSet b(a);
  EXPECT_EQ(IsSameRecord(a, b), 1);
  EXPECT_EQ(b.m_vSlot.At(1).m_vFrame.At(0).m_bCommand, 1);
  cEdAnimeSet c;
  c = a;
  c.m_nBlockOffset = 9;  // the copy's registry points into the copy
  EXPECT_EQ(a.m_nBlockOffset, 8);
  // If c's registry pointed into a, a comparison through it would find 8 on both sides and miss
  // the change.
  EXPECT_EQ(IsSameRecord(a, c), 0);
  // After loading an older file the registries are back at the current layout.
  cEdAnimeSet loaded = SaveAtThenLoad(100, a, "set100b.dat");
  // Version 100 leaves out the flying offset, so this save and reload needs the full field list
  // back in place.
  ASSERT_EQ(loaded.SaveFile("set987.dat"), 1);
  cEdAnimeSet again;
  ASSERT_EQ(again.LoadFile("set987.dat"), 1);
  EXPECT_EQ(IsSameRecord(loaded, again), 1);
}
