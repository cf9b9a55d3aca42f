// Common variable names: the names file, its size rule, and the numbered texts.
#include "model/gval_info.h"

#include <gtest/gtest.h>

#include <string>

#include "model/numbered_names.h"
#include "record_bytes.h"

namespace {

// Exercises saving and loading the list of common variable names, and the numbered texts built
// from it. Names makes lists of a chosen length reading v0, v1 and so on; the tests save them,
// load them into another list and compare sizes, names or raw bytes. A load that succeeds here
// ends with 1000 entries whatever count the file holds, and one that fails leaves the list at its
// old size.
cVector<cEdVarInfo> Names(int count, const char* prefix = "v") {
  cVector<cEdVarInfo> list(count);
  for (int i = 0; i < count; ++i) list[i].m_strName = prefix + std::to_string(i);
  return list;
}

}  // namespace

TEST(GValInfo, TenNamesArePaddedToAThousand) {
  cVector<cEdVarInfo> ten = Names(10);
  ASSERT_EQ(SaveCommonVarInfo(ten, "gval10.dat"), 1);
  cVector<cEdVarInfo> list;
  ASSERT_EQ(LoadCommonVarInfo(list, "gval10.dat"), 1);
  ASSERT_EQ(list.size(), 1000u);
  EXPECT_EQ(list[9].m_strName, "v9");
  EXPECT_EQ(list[10].m_strName, "");
  EXPECT_EQ(list[999].m_strName, "");
  ASSERT_EQ(SaveCommonVarInfo(list, "gval1000.dat"), 1);
  // 8 bytes of version and count; each body: field count 0, string count 1, the length,
  // then the text and its 0 unless the name is empty.
  size_t expected = 8;
  // Ten names of two characters add three bytes each, so the sum comes to 8 + 12000 + 30 = 12038.
  for (int i = 0; i < 1000; ++i) {
    expected += 12 + (list[i].m_strName.empty() ? 0 : list[i].m_strName.size() + 1);
  }
  Bytes bytes = ReadFileBytes("gval1000.dat");
  EXPECT_EQ(bytes.size(), expected);
  EXPECT_EQ(U32At(bytes, 4), 1000u);
}

TEST(GValInfo, AThousandEmptyNamesTake12008Bytes) {
  cVector<cEdVarInfo> list(kCommonVarCount);
  ASSERT_EQ(SaveCommonVarInfo(list, "gval_empty.dat"), 1);
  Bytes bytes = ReadFileBytes("gval_empty.dat");
  // Twelve bytes an entry leave no room for text: an empty name stores the length 1 but not the
  // zero that it counts, so the next body follows at once.
  ASSERT_EQ(bytes.size(), 8u + 12000u);
  EXPECT_EQ(U32At(bytes, 0), unsigned(kProgramVersion));
  // One empty body: no fields, one string of length 1 (its terminating zero alone).
  EXPECT_EQ(U32At(bytes, 8), 0u);
  EXPECT_EQ(U32At(bytes, 12), 1u);
  EXPECT_EQ(U32At(bytes, 16), 1u);
}

TEST(GValInfo, CountZeroLeavesTheListThenPads) {
  // A file with a count of 0: version word and count only.
  cDataFile* fp = OpenWriteFile("gval_zero.dat");
  ASSERT_NE(fp, nullptr);
  // OpenWriteFile takes care of the version word, so the count is all that is written by hand.
  ASSERT_TRUE(fp->WriteInt32(0));
  ASSERT_EQ(CloseFile(fp), 1);

  cVector<cEdVarInfo> empty;
  ASSERT_EQ(LoadCommonVarInfo(empty, "gval_zero.dat"), 1);
  ASSERT_EQ(empty.size(), 1000u);
  EXPECT_EQ(empty[1].m_strName, "");

  // A count of 0 does not clear what the caller passed in: the three old names stay and entries 3
  // to 999 are added.
  cVector<cEdVarInfo> held = Names(3, "old");
  ASSERT_EQ(LoadCommonVarInfo(held, "gval_zero.dat"), 1);
  ASSERT_EQ(held.size(), 1000u);
  EXPECT_EQ(held[2].m_strName, "old2");
}

TEST(GValInfo, NamesFromAThousandOnAreDropped) {
  cVector<cEdVarInfo> many = Names(1005);
  ASSERT_EQ(SaveCommonVarInfo(many, "gval_many.dat"), 1);
  cVector<cEdVarInfo> list;
  ASSERT_EQ(LoadCommonVarInfo(list, "gval_many.dat"), 1);
  ASSERT_EQ(list.size(), 1000u);
  // Entry 999 is the last one kept; v1000 to v1004 are gone.
  EXPECT_EQ(list[999].m_strName, "v999");
}

TEST(GValInfo, CurrentFileResavesByteForByte) {
  cVector<cEdVarInfo> list = Names(kCommonVarCount, "名前");
  // One empty name among the others puts an entry without text bytes between entries that have
  // them.
  list[5].m_strName = "";
  ASSERT_EQ(SaveCommonVarInfo(list, "gval_a.dat"), 1);
  cVector<cEdVarInfo> back;
  ASSERT_EQ(LoadCommonVarInfo(back, "gval_a.dat"), 1);
  ASSERT_EQ(back.size(), list.size());
  for (size_t i = 0; i < list.size(); ++i) ASSERT_TRUE(back[i] == list[i]) << i;
  ASSERT_EQ(SaveCommonVarInfo(back, "gval_b.dat"), 1);
  EXPECT_EQ(ReadFileBytes("gval_a.dat"), ReadFileBytes("gval_b.dat"));
}

TEST(GValInfo, MissingOrNewerFileFails) {
  cVector<cEdVarInfo> list = Names(2);
  EXPECT_EQ(LoadCommonVarInfo(list, "no_such_gval.dat"), 0);
  // The failed load must not pad: the list still holds 2 entries, not 1000.
  EXPECT_EQ(list.size(), 2u);
  {
    cDataVersionScope newer(kProgramVersion + 1);  // a program newer than this one wrote it
    ASSERT_EQ(SaveCommonVarInfo(list, "gval_newer.dat"), 1);
  }
  EXPECT_EQ(LoadCommonVarInfo(list, "gval_newer.dat"), 0);
  EXPECT_TRUE(g_bNewerFile);
  EXPECT_EQ(list.size(), 2u);
}

TEST(GValInfo, NumberedNames) {
  cVector<cEdVarInfo> list = Names(kCommonVarCount);
  list[7].m_strName = "Coin";
  cVector<std::string> texts;
  // An entry already in the output has to disappear, since the texts replace it.
  texts.push_back("stale");
  BuildNumberedNames(texts, list);
  // Entry 0 gets no text, so text i belongs to entry i + 1: "007 Coin" sits at index 6.
  ASSERT_EQ(texts.size(), 999u);
  EXPECT_EQ(texts[0], "001 v1");
  EXPECT_EQ(texts[6], "007 Coin");
  EXPECT_EQ(texts[998], "999 v999");
  cEdVector<std::string> editorTexts;  // the editor's variant of the container
  BuildNumberedNames(editorTexts, list);
  ASSERT_EQ(editorTexts.size(), 999u);
  EXPECT_EQ(editorTexts[6], "007 Coin");

  cVector<cEdVarInfo> one(1);
  BuildNumberedNames(texts, one);
  EXPECT_TRUE(texts.empty());
  // With no entries, size() - 1 would wrap round in unsigned arithmetic; the result still has to
  // be empty.
  cVector<cEdVarInfo> none;
  BuildNumberedNames(texts, none);
  EXPECT_TRUE(texts.empty());
  // Three digits are the least width, not a limit, and the space stays even when the name is
  // empty.
  EXPECT_EQ(NumberedName(1000, "x"), "1000 x");
  EXPECT_EQ(NumberedName(12, ""), "012 ");
}
