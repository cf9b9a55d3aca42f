// List files: entries load in place over the list's own, counts and lengths are bounded.
#include "model/list_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "model/anime.h"
#include "model/db_entries.h"
#include "model_test_util.h"

TEST(ListFile, EntriesLoadOverTheListsOwnAndTheListIsCutOrPadded) {
  {
    cDataVersionScope scope(813);  // no volume stored yet
    cVector<cEdBgm> old(2);
    old.At(0).m_strName = "first";
    old.At(1).m_strName = "second";
    ASSERT_EQ(SaveListFile(old, "bgm_list.dat"), 1);
  }
  cVector<cEdBgm> shorter(1);
  shorter.At(0).m_nVolume = 30;
  ASSERT_EQ(LoadListFile(shorter, "bgm_list.dat"), 1);
  ASSERT_EQ(shorter.size(), 2u);
  EXPECT_EQ(shorter.At(0).m_strName, "first");
  EXPECT_EQ(shorter.At(0).m_nVolume, 30);   // not in the file: the entry keeps its own
  EXPECT_EQ(shorter.At(1).m_nVolume, 100);  // appended as a default entry
  EXPECT_EQ(shorter.At(1).m_strName, "second");

  cVector<cEdBgm> longer(5);
  longer.At(4).m_strName = "dropped";
  ASSERT_EQ(LoadListFile(longer, "bgm_list.dat"), 1);
  ASSERT_EQ(longer.size(), 2u);
  EXPECT_EQ(longer.At(1).m_strName, "second");
}

TEST(ListFile, DamagedFilesFailAndLeaveTheListAsItWas) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t sizeAfter;  // of a list that held 1 entry
  } cases[] = {
      {"count beyond the file", Int32Bytes(kProgramVersion) + Int32Bytes(1 << 30), 1},
      {"no count", Int32Bytes(kProgramVersion), 1},
      {"field count beyond the file",
       Int32Bytes(kProgramVersion) + Int32Bytes(1) + Int32Bytes(1000) + std::string(8, '\0'), 1},
      {"string length beyond the file",
       Int32Bytes(kProgramVersion) + Int32Bytes(2) + Int32Bytes(0) + Int32Bytes(1) +
           Int32Bytes(0x7FFFFFFF) + std::string(12, 'a'),
       1},
  };
  // A whole first entry named "new", then a second one cut short.
  cVector<cEdSound> two(2);
  two.At(0).m_strName = "new";
  ASSERT_EQ(SaveListFile(two, "two_sounds.dat"), 1);
  std::string whole = ReadFileString("two_sounds.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileBytes("damaged_list.dat", c.bytes));
    cVector<cEdSound> list(1);
    EXPECT_EQ(LoadListFile(list, "damaged_list.dat"), 0);
    EXPECT_EQ(list.size(), c.sizeAfter);
  }
  ASSERT_TRUE(WriteFileBytes("damaged_list.dat", whole.substr(0, whole.size() - 2)));
  cVector<cEdSound> kept(3);
  kept.At(0).m_strName = "keep";
  EXPECT_EQ(LoadListFile(kept, "damaged_list.dat"), 0);
  EXPECT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept.At(0).m_strName, "keep");
  EXPECT_EQ(g_bFatal, 0);  // damage is a failed load, not an internal error
}

TEST(ListFile, SaveAfterFailedWriteKeepsTheOldFile) {
  cVector<cEdPicture> list(2);
  ASSERT_EQ(SaveListFile(list, "pictures.dat"), 1);
  std::string before = ReadFileString("pictures.dat");
  // A target that cannot be replaced: the old file stays whole.
  std::string bad = "no_such_folder/pictures.dat";
  EXPECT_EQ(SaveListFile(list, bad.c_str()), 0);
  EXPECT_EQ(ReadFileString("pictures.dat"), before);
}

namespace {
// An entry whose save gives up (as a record refusing an impossible state would) after
// writing its body whole.
class cRefusingPicture : public cEdPicture {
 public:
  bool refuse = false;
  bool Save(cDataFile* fp) override { return cEdPicture::Save(fp) && !refuse; }
};
}  // namespace

TEST(ListFile, SaveThatGivesUpKeepsTheOldFile) {
  cVector<cRefusingPicture> list(3);
  ASSERT_EQ(SaveListFile(list, "refusing.dat"), 1);
  const std::string before = ReadFileString("refusing.dat");
  list.At(1).refuse = true;
  list.At(2).m_strName = "changed";
  EXPECT_EQ(SaveListFile(list, "refusing.dat"), 0);
  EXPECT_EQ(ReadFileString("refusing.dat"), before);
  EXPECT_FALSE(std::filesystem::exists("refusing.dat.tmp"));
}

namespace {
// A list file of `count` animation sets with empty bodies and no slots: 12 bytes each, the
// smallest entries there are.
std::string MinimalAnimeSets(int count) {
  std::string f = Int32Bytes(kProgramVersion) + Int32Bytes(count);
  for (int i = 0; i < count; ++i) f += Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(0);
  return f;
}
uint64_t g_available = 0;
}  // namespace

// Minimal entries keep nothing of the default entries they were read over, so memory grows
// with the file, not with the defaults; counts beyond the memory left fail as damage.
TEST(ListFile, MinimalEntriesCostLittleAndCountsAreBoundedByMemory) {
  ASSERT_TRUE(WriteFileBytes("minimal_sets.dat", MinimalAnimeSets(100)));
  cVector<cEdAnimeSet> sets;
  ASSERT_EQ(LoadListFile(sets, "minimal_sets.dat"), 1);
  ASSERT_EQ(sets.size(), 100u);
  for (const cEdAnimeSet& set : sets) ASSERT_EQ(set.m_vSlot.capacity(), 0u);

  struct Case {
    uint64_t available;
    int loaded;
  };
  const Case cases[] = {{100 * sizeof(cEdAnimeSet), 1}, {99 * sizeof(cEdAnimeSet), 0}};
  for (const Case& c : cases) {
    g_available = c.available;
    SetAvailableMemorySource([] { return g_available; });
    cVector<cEdAnimeSet> kept(2);
    EXPECT_EQ(LoadListFile(kept, "minimal_sets.dat"), c.loaded) << c.available;
    SetAvailableMemorySource(nullptr);
    EXPECT_EQ(kept.size(), c.loaded ? 100u : 2u);
  }
  EXPECT_EQ(g_bFatal, 0);
}

namespace {
// An entry whose load runs out of memory.
class cOutOfMemoryPicture : public cEdPicture {
 public:
  bool Load(cDataFile*) override { throw std::bad_alloc(); }
};
}  // namespace

TEST(ListFile, AllocationFailureMakesTheOutOfMemoryStopAndKeepsTheList) {
  cVector<cEdPicture> pictures(3);
  ASSERT_EQ(SaveListFile(pictures, "oom_pictures.dat"), 1);
  TakeRecordedMessageBoxes();
  cVector<cOutOfMemoryPicture> list(1);
  list.At(0).m_strName = "keep";
  EXPECT_EQ(LoadListFile(list, "oom_pictures.dat"), 0);
  EXPECT_EQ(g_bFatal, 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.At(0).m_strName, "keep");
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "メモリが不足しています！");
  g_bFatal = 0;
}
