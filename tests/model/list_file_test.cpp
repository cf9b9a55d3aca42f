// List files: entries load in place over the list's own, counts and lengths are bounded.
#include "model/list_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/fatal.h"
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
