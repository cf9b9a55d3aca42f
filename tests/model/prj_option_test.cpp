// The project option record: its file layout, round trips and the upgrades of older files.
#include "model/prj_option.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/palette.h"
#include "record_bytes.h"
#include "support/resave_kinds.h"

namespace {

// Checks the project option record through files that the tests write themselves, from the exact
// bytes of a current file to the upgrades of older ones. Older files come from the same class:
// OldFileInto saves under a set-back data version, then loads at the current one, so an upgrade
// shows as the difference between source and target. Several tests preset the target, because a
// load keeps its value for whatever the file does not carry. The data version and
// PrjPaletteOptions are state shared by the whole program, so version changes stay inside a scope
// and the palette options are reset after use.
cVector<int8_t> Flags(std::vector<int> values) {
  cVector<int8_t> v;
  for (int x : values) v.push_back(static_cast<int8_t>(x));
  return v;
}

// The length comes first and the value second; both are int, so swapped arguments would still
// compile.
cVector<int8_t> Filled(int length, int value) {
  return cVector<int8_t>(static_cast<size_t>(length), static_cast<int8_t>(value));
}

// Saves `source` as the program of `version` did and loads it into `target`.
bool OldFileInto(cEdPrjOption& source, int version, cEdPrjOption& target) {
  // A false result covers a failed save as well as a failed load. The older version is in force
  // only for the save.
  return WriteOldReadNew(source, version, target, "prjoption_old.dat");
}

// Every vector gets its own pattern so that a mix-up of columns or kinds shows.
void Scramble(cEdPrjOption& r) {
  // Entries are written in place, so each vector must already have its kind's length, as in a
  // newly built record. For blocks (k = 0) the stage column starts 0, 1, 0, 1, the common column
  // 1, 0, 0, 1, and the stage-to-stage column has ones only at 3 and 8.
  for (int k = 0; k < kPrjKindCount; ++k) {
    const int n = PrjInheritLength(k);
    for (int i = 0; i < n; ++i) {
      r.m_bbStageInherit[k][i] = static_cast<int8_t>((i + k) % 2);
      r.m_bbCommonInherit[k][i] = static_cast<int8_t>((i + k) % 3 == 0);
      r.m_bbStageToStageInherit[k][i] = static_cast<int8_t>((i * 7 + k) % 5 == 1);
    }
    // The link kinds and the plain fields below all differ from their defaults, so a value lost on
    // the way falls back to something the tests can tell apart.
    r.m_nStageLink[k] = 1;
    r.m_nCommonLink[k] = 0;
    r.m_nStageToStageLink[k] = 0;
  }
  r.m_nAutoDetectGame = 0;
  r.m_strGamePath = "game\\test.exe";
  r.m_nOldStagePolicy = kOldStageKeep;
  r.m_nBackupAtStart = 0;
  r.m_nBackupInterval = 999;
  r.m_nLastBackupMinute = 123456;
  r.m_DefBlock.m_sGraphic = 7;
  r.m_DefChara.m_sGraphic = 8;
  r.m_DefItem.m_sGraphic = 9;
}

}  // namespace

TEST(PrjOption, Defaults) {
  cEdPrjOption r;
  EXPECT_EQ(r.m_DefBlock.m_sGraphic, 1);
  EXPECT_EQ(r.m_DefChara.m_sGraphic, 1);
  EXPECT_EQ(r.m_DefItem.m_sGraphic, 1);
  // Literal lengths in the order block, character, item. Taking them from PrjInheritLength would
  // let a changed length pass unnoticed, although stored files depend on it.
  const int lengths[] = {11, 37, 13};
  for (int k = 0; k < kPrjKindCount; ++k) {
    EXPECT_EQ(r.m_nStageLink[k], 0);
    EXPECT_EQ(r.m_nCommonLink[k], 1);
    EXPECT_EQ(r.m_nStageToStageLink[k], 2);
    EXPECT_EQ(r.m_bbStageInherit[k], Filled(lengths[k], 0));
    EXPECT_EQ(r.m_bbStageToStageInherit[k], r.m_bbCommonInherit[k]);
  }
  cVector<int8_t> block = Filled(11, 1), chara = Filled(37, 1), item = Filled(13, 1);
  // The common column inherits everything except these entries. The stage-to-stage column shares
  // the pattern, as the loop above compares the two.
  block[1] = item[1] = 0;
  chara[4] = chara[5] = chara[33] = chara[35] = 0;
  EXPECT_EQ(r.m_bbCommonInherit[kPrjKindBlock], block);
  EXPECT_EQ(r.m_bbCommonInherit[kPrjKindChara], chara);
  EXPECT_EQ(r.m_bbCommonInherit[kPrjKindItem], item);
  EXPECT_EQ(r.m_nAutoDetectGame, 1);
  EXPECT_EQ(r.m_strGamePath, "");
  EXPECT_EQ(r.m_nOldStagePolicy, kOldStageDelete);
  EXPECT_EQ(r.m_nBackupAtStart, 1);
  EXPECT_EQ(r.m_nBackupInterval, 0);
  EXPECT_EQ(r.m_nLastBackupMinute, 0);
}

// Pins the current format byte by byte: version word, field count, 14 four-byte fields, the string
// section, three default records, then nine counted vectors. A change in order or width breaks
// files already saved, even if a round trip still works.
TEST(PrjOption, CurrentFileLayout) {
  cEdPrjOption r;
  r.m_strGamePath = "a.exe";
  ASSERT_EQ(r.SaveFile("prjoption_layout.dat"), 1);
  Bytes b = ReadFileBytes("prjoption_layout.dat");
  ASSERT_GT(b.size(), 76u);
  EXPECT_EQ(U32At(b, 0), 987u);
  EXPECT_EQ(U32At(b, 4), 14u);
  // Fields: 3 stage, 3 common, 3 stage-to-stage link kinds, auto-detect, policy, backup x3.
  const unsigned fields[14] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 1, 2, 1, 0, 0};
  // The fields start at 8, after the two header words, and the last one is at 8 + 4 * 13 = 60, so
  // the string section begins at 64.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(U32At(b, 8 + 4 * i), fields[i]) << i;
  EXPECT_EQ(U32At(b, 64), 1u);  // one string
  EXPECT_EQ(U32At(b, 68), 6u);  // "a.exe" and its zero
  // The explicit length of 6 takes in the terminating zero, which a string built from the literal
  // alone would leave out.
  EXPECT_EQ(std::string(b.begin() + 72, b.begin() + 78), std::string("a.exe", 6));
  size_t at = 78;
  // The record sizes are measured by saving each one alone, without the file's version word, so
  // this test need not know their layouts.
  at += SavedBody(r.m_DefBlock).size() + SavedBody(r.m_DefChara).size() +
        SavedBody(r.m_DefItem).size();
  // One column after another, each in the order block, character, item. An entry takes one byte
  // after the four-byte count, so the block vector moves the position by 4 + 11 = 15.
  const unsigned lengths[9] = {11, 37, 13, 11, 37, 13, 11, 37, 13};
  for (unsigned length : lengths) {
    ASSERT_LE(at + 4, b.size());
    EXPECT_EQ(U32At(b, at), length);
    at += 4 + length;
  }
  // Ending exactly at the file size shows that nothing follows the last vector.
  EXPECT_EQ(at, b.size());
}

TEST(PrjOption, RoundTripIsByteIdentical) {
  cEdPrjOption source;
  Scramble(source);
  ASSERT_EQ(source.SaveFile("prjoption_rt1.dat"), 1);
  cEdPrjOption loaded;
  ASSERT_EQ(loaded.LoadFile("prjoption_rt1.dat"), 1);
  for (int k = 0; k < kPrjKindCount; ++k) {
    EXPECT_EQ(loaded.m_bbStageInherit[k], source.m_bbStageInherit[k]) << k;
    EXPECT_EQ(loaded.m_bbCommonInherit[k], source.m_bbCommonInherit[k]) << k;
    EXPECT_EQ(loaded.m_bbStageToStageInherit[k], source.m_bbStageToStageInherit[k]) << k;
    EXPECT_EQ(loaded.m_nStageLink[k], 1);
    EXPECT_EQ(loaded.m_nCommonLink[k], 0);
    EXPECT_EQ(loaded.m_nStageToStageLink[k], 0);
  }
  EXPECT_EQ(loaded.m_strGamePath, "game\\test.exe");
  EXPECT_EQ(loaded.m_nAutoDetectGame, 0);
  EXPECT_EQ(loaded.m_nOldStagePolicy, kOldStageKeep);
  EXPECT_EQ(loaded.m_nBackupInterval, 999);
  EXPECT_EQ(loaded.m_nLastBackupMinute, 123456);
  EXPECT_EQ(loaded.m_DefBlock.m_sGraphic, 7);
  EXPECT_EQ(loaded.m_DefChara.m_sGraphic, 8);
  EXPECT_EQ(loaded.m_DefItem.m_sGraphic, 9);
  // Saving the loaded record again also covers what has no check above. m_nBackupAtStart, for
  // example, was set to 0; had the load lost it, the default 1 would change the bytes.
  ASSERT_EQ(loaded.SaveFile("prjoption_rt2.dat"), 1);
  EXPECT_EQ(ReadFileBytes("prjoption_rt1.dat"), ReadFileBytes("prjoption_rt2.dat"));
}

// Whatever inherit flags the three default records held before saving, they are 0 after a save and
// a load. They are set to 1 here so that flags carried through would show.
TEST(PrjOption, DefaultRecordsNeverInherit) {
  cEdPrjOption source;
  source.m_DefBlock.m_bbInherit.assign(kBlockInheritCount, 1);
  source.m_DefChara.m_bbInherit.assign(kCharaInheritCount, 1);
  source.m_DefItem.m_bbInherit.assign(kItemInheritCount, 1);
  ASSERT_EQ(source.SaveFile("prjoption_inherit.dat"), 1);
  cEdPrjOption loaded;
  ASSERT_EQ(loaded.LoadFile("prjoption_inherit.dat"), 1);
  for (int8_t f : loaded.m_DefBlock.m_bbInherit) EXPECT_EQ(f, 0);
  for (int8_t f : loaded.m_DefChara.m_bbInherit) EXPECT_EQ(f, 0);
  for (int8_t f : loaded.m_DefItem.m_bbInherit) EXPECT_EQ(f, 0);
}

TEST(PrjOption, Version119SkipsWindowsAndKeepsDefaultRecords) {
  cEdPrjOption source;
  // Differs from the default 1 so that the check below can tell a kept target record from one read
  // out of the file.
  source.m_DefBlock.m_sGraphic = 5;
  source.m_bbStageInherit[kPrjKindChara] = Filled(37, 1);
  source.m_bbCommonInherit[kPrjKindChara] = Filled(37, 0);
  source.m_bbStageInherit[kPrjKindItem] = Flags({1, 1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1});
  source.m_nOldStagePolicy = kOldStageKeep;
  source.m_nAutoDetectGame = 0;
  source.m_strGamePath = "old.exe";
  cEdPrjOption loaded;
  ASSERT_TRUE(OldFileInto(source, 119, loaded));
  EXPECT_EQ(loaded.m_DefBlock.m_sGraphic, 1);
  EXPECT_EQ(loaded.m_nAutoDetectGame, 0);
  EXPECT_EQ(loaded.m_strGamePath, "old.exe");
  EXPECT_EQ(loaded.m_nOldStagePolicy, kOldStageMove);
  // The vectors after the eleven window records were read in place.
  EXPECT_EQ(loaded.m_bbStageInherit[kPrjKindItem], source.m_bbStageInherit[kPrjKindItem]);
  // Insertions at 27, 24 and 21 in that order: the stage column gets 0, the
  // common-to-stage column 1, at 21, 25 and 29 of the final vector.
  cVector<int8_t> stage = Filled(37, 1), common = Filled(37, 0);
  // An insertion pushes the earlier ones up: the entry put at 27 moves to 28 and then 29, the one
  // at 24 moves to 25, and the last stays at 21. The vector would then hold 40 entries and is cut
  // back to 37.
  for (int p : {21, 25, 29}) {
    stage[p] = 0;
    common[p] = 1;
  }
  EXPECT_EQ(loaded.m_bbStageInherit[kPrjKindChara], stage);
  EXPECT_EQ(loaded.m_bbCommonInherit[kPrjKindChara], common);
}

TEST(PrjOption, Version60RunsEveryUpgradeInOrder) {
  cEdPrjOption source;
  // Ten entries, one fewer than the current block length, with distinct values instead of 0 and 1,
  // so the expected vectors show where each old entry ends up.
  source.m_bbStageInherit[kPrjKindBlock] = Flags({10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
  source.m_bbStageInherit[kPrjKindItem] = Flags({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  source.m_bbStageInherit[kPrjKindChara] = Flags({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                                  14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                  25, 26, 27, 28, 29, 30});
  // All zeros, because this column gets a 1 inserted at 5, which would not stand out among ones.
  source.m_bbStageToStageInherit[kPrjKindBlock] = Flags({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int k = 0; k < kPrjKindCount; ++k) {
    source.m_nStageLink[k] = 1;
    source.m_nCommonLink[k] = 0;
  }
  cEdPrjOption loaded;
  // The default item vector would hide the upgrade: it is all ones but for entry 1, so inserting a
  // 1 at 7 and cutting the end gives the same vector again. With zeros the inserted entry shows.
  loaded.m_bbCommonInherit[kPrjKindItem] = Filled(13, 0);
  ASSERT_TRUE(OldFileInto(source, 60, loaded));
  for (int k = 0; k < kPrjKindCount; ++k) {
    EXPECT_EQ(loaded.m_nStageLink[k], 1);   // carried since 51
    EXPECT_EQ(loaded.m_nCommonLink[k], 1);  // not carried before 70: kept
  }
  EXPECT_EQ(loaded.m_bbStageInherit[kPrjKindBlock],
            Flags({10, 11, 12, 13, 14, 0, 15, 16, 17, 18, 19}));
  EXPECT_EQ(loaded.m_bbStageToStageInherit[kPrjKindBlock],
            Flags({0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(loaded.m_bbStageInherit[kPrjKindItem],
            Flags({1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11, 12}));
  // The common-to-stage item vector was not in the file; its upgrade still runs.
  EXPECT_EQ(loaded.m_bbCommonInherit[kPrjKindItem],
            Flags({0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  // Characters: 30 entries grown to 37, then 0 inserted at 14, 3, 27, 24 and 21.
  EXPECT_EQ(loaded.m_bbStageInherit[kPrjKindChara],
            Flags({1,  2,  3,  0,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 0,  15, 16, 17,
                   18, 19, 0,  20, 21, 22, 0,  23, 24, 25, 0,  26, 27, 28, 29, 30, 0,  0}));
  // Neither side was set to this value; both records started with kOldStageDelete, so it comes
  // from the upgrade.
  EXPECT_EQ(loaded.m_nOldStagePolicy, kOldStageMove);
}

TEST(PrjOption, Version50HasVectorsButNoLinkKinds) {
  cEdPrjOption source;
  // These two differ from the defaults 0 and 2. The loaded record must still show the defaults,
  // since a file of version 50 does not carry link kinds.
  source.m_nStageLink[kPrjKindBlock] = 1;
  source.m_nStageToStageLink[kPrjKindItem] = 0;
  source.m_bbStageToStageInherit[kPrjKindItem] = Flags({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
  cEdPrjOption loaded;
  ASSERT_TRUE(OldFileInto(source, 50, loaded));
  EXPECT_EQ(loaded.m_nStageLink[kPrjKindBlock], 0);
  EXPECT_EQ(loaded.m_nStageToStageLink[kPrjKindItem], 2);
  // 12 entries read, then the item insertion at 7 (1 in this column) shifts the rest up.
  EXPECT_EQ(loaded.m_bbStageToStageInherit[kPrjKindItem],
            Flags({0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1}));
}

TEST(PrjOption, Version141PolicyBecomesMove) {
  cEdPrjOption source;
  source.m_nBackupInterval = 5;
  cEdPrjOption loaded;
  // The source holds kOldStageDelete and the target kOldStageKeep, so a result of kOldStageMove
  // can come from neither. The backup interval behaves differently: the target's 3 survives, not
  // the source's 5.
  loaded.m_nOldStagePolicy = kOldStageKeep;
  loaded.m_nBackupInterval = 3;
  ASSERT_TRUE(OldFileInto(source, 141, loaded));
  EXPECT_EQ(loaded.m_nOldStagePolicy, kOldStageMove);
  EXPECT_EQ(loaded.m_nBackupInterval, 3);  // backup fields start at 917
}

// Stored vector lengths: a count of 0 keeps the vector, a short or long one is brought to the
// kind's length, a negative count or one past the file fails the load.
TEST(PrjOption, StoredVectorLengths) {
  struct Case {
    const char* name;
    cVector<int8_t> stored;  // the block stage vector written
    int32_t patchedCount;    // when not 0: the count written in its place
    bool loads;
    cVector<int8_t> expected;
  };
  const cVector<int8_t> kept = Flags({1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
  const Case cases[] = {
      {"empty keeps", {}, 0, true, kept},
      {"negative fails", {}, -5, false, {}},
      {"short grows", Flags({1, 1, 1}), 0, true, Flags({1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"long is cut", Filled(50, 1), 0, true, Filled(11, 1)},
      {"huge count fails", Flags({1}), 0x7fffffff, false, {}},
  };
  for (const Case& c : cases) {
    cEdPrjOption source;
    // Saving writes the vector at whatever length it has; bringing it to the kind's length happens
    // on loading.
    source.m_bbStageInherit[kPrjKindBlock] = c.stored;
    ASSERT_EQ(source.SaveFile("prjoption_len.dat"), 1);
    if (c.patchedCount != 0) {
      Bytes b = ReadFileBytes("prjoption_len.dat");
      // An empty path takes no bytes beyond its length word, so the records start at 72 instead of
      // the 78 of the layout test. The block stage vector is the first one after them.
      size_t at = 78 - 6 + SavedBody(source.m_DefBlock).size() +
                  SavedBody(source.m_DefChara).size() + SavedBody(source.m_DefItem).size();
      // No path string: the string section is the count and one length word of 1.
      ASSERT_EQ(U32At(b, at), c.stored.size()) << c.name;
      // Low byte first, as U32At reads it: -5 becomes FB FF FF FF.
      for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(c.patchedCount >> (8 * i));
      FILE* fp = std::fopen("prjoption_len.dat", "wb");
      ASSERT_NE(fp, nullptr);
      std::fwrite(b.data(), 1, b.size(), fp);
      std::fclose(fp);
    }
    cEdPrjOption loaded;
    // The alternating pattern is neither the default nor any stored case, so "empty keeps" can
    // only pass if the target's own entries survive.
    loaded.m_bbStageInherit[kPrjKindBlock] = kept;
    ASSERT_EQ(loaded.LoadFile("prjoption_len.dat"), c.loads ? 1 : 0) << c.name;
    if (c.loads) {
      EXPECT_EQ(loaded.m_bbStageInherit[kPrjKindBlock], c.expected) << c.name;
      // An odd length in one vector must not disturb the others read from the same file.
      for (int k = 0; k < kPrjKindCount; ++k) {
        EXPECT_EQ(loaded.m_bbCommonInherit[k].size(), size_t(PrjInheritLength(k))) << c.name;
      }
    }
  }
}

TEST(PrjOption, NewerOrMissingFileFails) {
  cEdPrjOption r;
  EXPECT_EQ(r.LoadFile("prjoption_missing.dat"), 0);
  {
    // One above the current version, 987. The scope ends before the load, so the reader is back at
    // its own version and sees a file from a newer program.
    cDataVersionScope newer(988);
    ASSERT_EQ(r.SaveFile("prjoption_newer.dat"), 1);
  }
  // Set after the save, so the file holds 0. Still finding 42 after the failed load shows that
  // this field was not overwritten.
  r.m_nBackupInterval = 42;
  EXPECT_EQ(r.LoadFile("prjoption_newer.dat"), 0);
  EXPECT_EQ(g_bNewerFile, 1);
  EXPECT_EQ(r.m_nBackupInterval, 42);
}

TEST(PrjOptionResave, CurrentFileComesOutByteIdentical) {
  cEdPrjOption source;
  Scramble(source);
  ASSERT_EQ(source.SaveFile("prjoption_in.dat"), 1);
  std::string message;
  // ResaveDataFile returns 0 on success, the reverse of SaveFile and LoadFile, which return 1.
  ASSERT_EQ(ResaveDataFile("prjoption", "prjoption_in.dat", "prjoption_out.dat", &message), 0)
      << message;
  EXPECT_EQ(message, "");
  EXPECT_EQ(ReadFileBytes("prjoption_out.dat"), ReadFileBytes("prjoption_in.dat"));
}

TEST(PrjOptionResave, OlderFileComesOutCurrent) {
  cEdPrjOption source;
  {
    cDataVersionScope older(100);
    ASSERT_EQ(source.SaveFile("prjoption_v100.dat"), 1);
  }
  // The message pointer may be null when the caller does not want the text.
  ASSERT_EQ(ResaveDataFile("prjoption", "prjoption_v100.dat", "prjoption_v987.dat", nullptr), 0);
  Bytes bytes = ReadFileBytes("prjoption_v987.dat");
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(U32At(bytes, 0), 987u);
  EXPECT_EQ(U32At(bytes, 4), 14u);
  cEdPrjOption loaded;
  ASSERT_EQ(loaded.LoadFile("prjoption_v987.dat"), 1);
  // Loading a current file keeps the stored policy, as the round trip shows, so the upgraded value
  // must have been written into the new file.
  EXPECT_EQ(loaded.m_nOldStagePolicy, kOldStageMove);
  EXPECT_EQ(loaded.m_bbCommonInherit[kPrjKindChara].size(), 37u);
}

TEST(PrjOption, ApplyToPalettesGivesTheStageColumn) {
  cEdPrjOption option;
  Scramble(option);
  ApplyToPalettes(option);
  EXPECT_EQ(PrjPaletteOptions.templateBlock.m_sGraphic, 7);
  EXPECT_EQ(PrjPaletteOptions.templateChara.m_sGraphic, 8);
  EXPECT_EQ(PrjPaletteOptions.templateItem.m_sGraphic, 9);
  for (int k = 0; k < kPrjKindCount; ++k) {
    EXPECT_EQ(PrjPaletteOptions.defaultLinkKind[k], 1);
    EXPECT_EQ(PrjPaletteOptions.defaultInherit[k], option.m_bbStageInherit[k]);
    // Scramble gives the two columns different patterns for each kind, so taking the common column
    // by mistake would be caught.
    EXPECT_NE(PrjPaletteOptions.defaultInherit[k], option.m_bbCommonInherit[k]);
  }
  // ApplyToPalettes fills a global; without this reset, later tests in the same process would
  // start from the scrambled options.
  PrjPaletteOptions = cPrjPaletteOptions();
}
