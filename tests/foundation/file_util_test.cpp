// Path helpers with double-byte names, numbered files, folder delete and copy.
#include "foundation/file_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "foundation/platform.h"
#include "support/file_fixture.h"

namespace {

std::string Current() {
  std::string cwd;
  // The tests append a backslash to this path or cut its last part off, so they need a working
  // folder below the root of a drive.
  EXPECT_TRUE(plat::GetCurrentFolder(cwd));
  return cwd;
}

// "表" and "ソ" end in the byte 0x5C, the backslash.
TEST(FileUtil, DoubleByteNamesEndingIn5CAreOneCharacter) {
  // These two checks guard the tables below: if the compiler did not store the literals in the
  // double-byte code page, the names would hold no 0x5C byte and the cases would prove nothing.
  ASSERT_EQ(std::string("表"), "\x95\x5C");
  ASSERT_EQ(std::string("ソ"), "\x83\x5C");
  EXPECT_TRUE(IsDbcsPair("表"));
  // This and the next line take the edges of the ranges: the lowest lead byte of the upper block
  // with the lowest trail byte, then the highest of both.
  EXPECT_TRUE(IsDbcsPair("\xE0\x40"));
  EXPECT_TRUE(IsDbcsPair("\xFC\xFC"));
  EXPECT_FALSE(IsDbcsPair("\x80\x40"));   // not a lead byte
  EXPECT_FALSE(IsDbcsPair("\xA0\x5C"));   // half-width range
  EXPECT_FALSE(IsDbcsPair("\x81\x7F"));   // not a trail byte
  EXPECT_FALSE(IsDbcsPair("\x81"));       // lead byte at the end of the text
  // A backslash is valid as a trail byte but not as a lead byte, so two in a row remain two
  // characters.
  EXPECT_FALSE(IsDbcsPair("\\\\"));

  // A line feed is not counted but a carriage return is, so "abc\r\n" gives 4. A lead byte with
  // nothing after it counts as one character.
  struct { const char* text; int chars; } cases[] = {
      {"a表\n", 2}, {"", 0}, {"\n\n", 0}, {"ソ表a", 3}, {"\xB1\xB2", 2},  // half-width kana
      {"a\x81", 2}, {"abc\r\n", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(CountChars(c.text), c.chars) << c.text;
}

TEST(FileUtil, CutToBytesNeverSplitsADoubleBytePair) {
  // The limit is in bytes. "abあ" has 4, so a limit of 3 would fall inside the last character, and
  // the whole pair goes, leaving "ab".
  struct {
    const char* text;
    size_t maxBytes;
    const char* expected;
  } cases[] = {
      {"abあ", 3, "ab"},    {"abあ", 4, "abあ"},  {"aあい", 4, "aあ"}, {"ソ表", 3, "ソ"},
      {"abc", 10, "abc"},   {"abc", 0, ""},       {"あ", 1, ""},       {"a\x81", 1, "a"},
      {"\xB1\xB2\xB3", 2, "\xB1\xB2"},  // half-width kana are single bytes
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    CutToBytes(s, c.maxBytes);
    EXPECT_EQ(c.expected, s) << c.text << " " << c.maxBytes;
  }
}

TEST(FileUtil, StripPathAndRemoveFileNameHonourTrailBytes) {
  // In bytes "表ソ" is 95 5C 83 5C, so a plain search for a backslash would find two separators
  // where there are none. A final separator is treated differently by the two functions: "a\\b\\"
  // is stripped to "b\\", yet RemoveFileName keeps it whole, since no file name follows.
  struct { const char* path; const char* stripped; const char* folder; } cases[] = {
      {"data\\a.bmp", "a.bmp", "data\\"},
      {"data\\表", "表", "data\\"},
      {"表\\ソ", "ソ", "表\\"},
      {"表ソ", "表ソ", ""},                       // no separator at all
      {"data\\ソ表.bmp", "ソ表.bmp", "data\\"},
      {"a\\b\\", "b\\", "a\\b\\"},                // a final separator does not count
      {"data\\表\\", "表\\", "data\\表\\"},
      {"x", "x", ""},
      {"\\", "\\", "\\"},
      {"a.bmp", "a.bmp", ""},
      {"c:\\bmp\\表示\\ソース.bmp", "ソース.bmp", "c:\\bmp\\表示\\"},
  };
  for (const auto& c : cases) {
    char buf[kMaxPath];
    std::strcpy(buf, c.path);
    StripPath(buf);
    EXPECT_STREQ(buf, c.stripped) << c.path;
    std::string s = c.path;
    StripPathStr(s);
    EXPECT_EQ(s, c.stripped) << c.path;
    // StripPath worked in place, so the buffer has to be filled again before the next call.
    std::strcpy(buf, c.path);
    RemoveFileName(buf);
    EXPECT_STREQ(buf, c.folder) << c.path;
  }
}

TEST(FileUtil, ExtensionsUseTheLastPointOfTheWholePath) {
  // The folder part is not set apart: in "a.b\\c" the last point belongs to the folder, so the
  // extension is "b\\c" and changing it to "x" gives "a.x", which drops the file name.
  struct {
    const char* path;
    const char* extension;  // for ChangeExtension; null cuts the point off
    int changed;
    const char* out;
    const char* ext;        // what GetExtension reports, or null when none
  } cases[] = {
      {"a.b\\c", "x", 1, "a.x", "b\\c"},
      {"data\\stg4\\Default.stg4_***", "stg4", 1, "data\\stg4\\Default.stg4", "stg4_***"},
      {"表.bmp", "dat", 1, "表.dat", "bmp"},
      {"a.bmp", nullptr, 1, "a", "bmp"},
      {"noext", "x", 0, "noext", nullptr},
      {"dir.v2\\表", "txt", 1, "dir.txt", "v2\\表"},
      {"a.", "x", 1, "a.x", ""},
  };
  for (const auto& c : cases) {
    char out[kMaxPath];
    // With no extension to change the result is 0, but the output still receives the path as it
    // was.
    EXPECT_EQ(ChangeExtension(out, c.path, c.extension), c.changed) << c.path;
    EXPECT_STREQ(out, c.out) << c.path;
    char ext[kMaxPath] = "unchanged";
    EXPECT_EQ(GetExtension(ext, c.path), c.ext ? 1 : 0) << c.path;
    if (c.ext) {
      EXPECT_STREQ(ext, c.ext) << c.path;
    }
    std::string s = c.path;
    EXPECT_EQ(RemoveExtensionStr(s), c.ext ? 1 : 0) << c.path;
    // Joining base, point and extension must give the path back, which shows that the point itself
    // was removed. For "a." the extension is empty, so "a" + "." + "" is compared.
    EXPECT_EQ(c.ext ? s + "." + c.ext : s, c.path) << c.path;
  }
  EXPECT_TRUE(HasExtension("stage.stg4", "stg4"));
  EXPECT_FALSE(HasExtension("stage.STG4", "stg4"));  // case counts
  EXPECT_FALSE(HasExtension("stage", "stg4"));
  EXPECT_FALSE(HasExtension("a.stg4.bak", "stg4"));
}

TEST(FileUtil, ResultsThatDoNotFitAreRefused) {
  std::string longBase(250, 'a');
  char out[kMaxPath];
  std::string path = longBase + ".b";
  // 250 + 1 + 4 = 255 characters still fit.
  EXPECT_EQ(ChangeExtension(out, path.c_str(), "stg4"), 1);
  EXPECT_EQ(ChangeExtension(out, path.c_str(), "0123456789"), 0);  // 261 characters
  EXPECT_EQ(FindNumberedFile(out, (longBase + ".stg4_***").c_str(), "stg4verylong"), 0);

  char buf[kMaxPath];
  // This name fits the buffer on its own but leaves just 4 characters for the folder and its
  // separator, too few for a working folder below a drive root.
  std::string rel(kMaxPath - 1 - 4, 'r');
  std::strcpy(buf, rel.c_str());
  EXPECT_EQ(MakeAbsolutePath(buf), 0);
  // A refused conversion leaves the caller's path untouched.
  EXPECT_EQ(std::string(buf), rel);
}

TEST(FileUtil, MakeRelativePathAgainstTheCurrentFolder) {
  std::string cwd = Current();
  std::string parent = cwd.substr(0, cwd.rfind('\\'));
  std::string upper = cwd;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; });
  // The drive is chosen to differ from the current one. No relative path leads from one drive to
  // another, so the call must return 0 and keep the path.
  std::string otherDrive = (cwd[0] == 'Q' || cwd[0] == 'q') ? "R:\\x\\a.bmp" : "Q:\\x\\a.bmp";
  // The strip flag decides whether a result below the current folder begins with ".\\". It does
  // not touch "..\\", nor a ".\\" already present in a path that came in relative.
  struct { std::string path; int strip; int result; std::string out; } cases[] = {
      {cwd + "\\data\\a.bmp", 1, 1, "data\\a.bmp"},
      {cwd + "\\data\\a.bmp", 0, 1, ".\\data\\a.bmp"},
      {cwd + "\\表\\ソ.bmp", 1, 1, "表\\ソ.bmp"},
      {cwd + "\\data\\", 1, 1, "data\\"},
      {upper + "\\Data\\a.bmp", 1, 1, "Data\\a.bmp"},   // folders compare without case
      {parent + "\\other\\x.bmp", 1, 1, "..\\other\\x.bmp"},
      {parent + "\\other\\x.bmp", 0, 1, "..\\other\\x.bmp"},
      {"data\\a.bmp", 1, 1, "data\\a.bmp"},              // already relative
      {".\\data\\a.bmp", 1, 1, ".\\data\\a.bmp"},
      {otherDrive, 1, 0, otherDrive},
  };
  for (const auto& c : cases) {
    char buf[kMaxPath];
    std::strcpy(buf, c.path.c_str());
    EXPECT_EQ(MakeRelativePath(buf, c.strip), c.result) << c.path;
    EXPECT_EQ(std::string(buf), c.out) << c.path;
    // The string version runs on the same input and has to agree with the buffer version in both
    // result and text.
    std::string s = c.path;
    EXPECT_EQ(MakeRelativePathStr(s, c.strip), c.result) << c.path;
    EXPECT_EQ(s, c.out) << c.path;
  }
}

TEST(FileUtil, MakeAbsolutePathResolvesAgainstTheCurrentFolder) {
  std::string cwd = Current();
  std::string parent = cwd.substr(0, cwd.rfind('\\'));
  // A final separator survives, "..\\" is folded into its parent, and paths that begin with a
  // drive or a server name come back unchanged with a result of 1.
  struct { std::string path; std::string out; } cases[] = {
      {"data\\", cwd + "\\data\\"},
      {"data\\a.bmp", cwd + "\\data\\a.bmp"},
      {".\\x", cwd + "\\x"},
      {"a\\..\\b", cwd + "\\b"},
      {"..\\y", parent + "\\y"},
      {"表\\", cwd + "\\表\\"},
      {"表\\..\\z", cwd + "\\z"},   // "表" is one component, not "\x95" and a separator
      {"C:\\abs\\a.bmp", "C:\\abs\\a.bmp"},
      {"\\\\server\\share\\a", "\\\\server\\share\\a"},
  };
  for (const auto& c : cases) {
    char buf[kMaxPath];
    std::strcpy(buf, c.path.c_str());
    EXPECT_EQ(MakeAbsolutePath(buf), 1) << c.path;
    EXPECT_EQ(std::string(buf), c.out) << c.path;
  }
}

TEST(FileUtil, FindNumberedFileChoosesTheHighestNumberPresent) {
  ResetTestFolder("nf");
  plat::MakeFolder("nf\\表");
  // The suffixes 01 and 1000 do not have three digits and must be passed over, so 002 wins
  // although 1000 is the larger number.
  for (const char* name : {"nf\\stage.stg4_000", "nf\\stage.stg4_002", "nf\\stage.stg4_01",
                           "nf\\stage.stg4_1000", "nf\\表\\Default.stg4_007",
                           "nf\\表\\Default.stg4_010"}) {
    ASSERT_TRUE(WriteTestFile(name, "x")) << name;
  }
  // The path may end in "_***" or in the bare extension; both lead to the same search.
  struct { const char* path; const char* extension; const char* found; } cases[] = {
      {"nf\\stage.stg4_***", "stg4", "nf\\stage.stg4_002"},
      {"nf\\stage.stg4", "stg4", "nf\\stage.stg4_002"},
      {"nf\\表\\Default.stg4_***", "stg4", "nf\\表\\Default.stg4_010"},
      {"nf\\other.stg4_***", "stg4", nullptr},
      {"nf\\stage", "stg4", nullptr},  // no extension to replace
  };
  for (const auto& c : cases) {
    char out[kMaxPath] = "";
    std::string s;
    EXPECT_EQ(FindNumberedFile(out, c.path, c.extension), c.found ? 1 : 0) << c.path;
    EXPECT_EQ(FindNumberedFileStr(s, c.path, c.extension), c.found ? 1 : 0) << c.path;
    if (c.found) {
      EXPECT_STREQ(out, c.found);
      EXPECT_EQ(s, c.found);
    }
  }
}

TEST(FileUtil, ListFilesMatchesTheExtensionWithoutCase) {
  ResetTestFolder("lf");
  // A folder whose name matches the extension must not appear in a list of files.
  plat::MakeFolder("lf\\d.stg4");
  for (const char* name : {"lf\\a.stg4", "lf\\B.STG4", "lf\\c.txt", "lf\\表.stg4"}) {
    ASSERT_TRUE(WriteTestFile(name, "x"));
  }
  for (const char* folder : {"lf", "lf\\"}) {
    // The first entry shows that ListFiles appends. It is left out of the sorting because just the
    // found names come in no promised order.
    std::vector<std::string> list = {"kept"};
    EXPECT_EQ(ListFiles(list, folder, "stg4"), 1);
    std::sort(list.begin() + 1, list.end());
    std::vector<std::string> expected = {"kept", "lf\\B.STG4", "lf\\a.stg4", "lf\\表.stg4"};
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(list, expected) << folder;
  }
  std::vector<std::string> none;
  EXPECT_EQ(ListFiles(none, "lf", "bmp"), 0);
  EXPECT_EQ(ListFiles(none, "lf\\missing", "stg4"), 0);
  EXPECT_TRUE(none.empty());
}

// The file a replacing write leaves when it is cut short ("<target>.tmp") is listed only by
// a pattern that matches it as it is, never as the kind of file its target is.
TEST(FileUtil, ListFilesLeavesOutTheTemporaryFileOfASaveCutShort) {
  ResetTestFolder("lt");
  for (const char* name : {"lt\\a.stg4_987", "lt\\a.stg4_987.tmp", "lt\\b.stg4_986.TMP",
                           "lt\\表.stg4_987.tmp", "lt\\n.tmp", "lt\\~ml_save.tmp"}) {
    ASSERT_TRUE(WriteTestFile(name, "x"));
  }
  // As a plain pattern "stg4*" would also take in "a.stg4_987.tmp", so that row is the one that
  // needs the exclusion. Asking for "tmp" lists such files as what they are, in either case.
  const struct {
    const char* extension;
    std::vector<std::string> listed;
  } cases[] = {
      {"stg4*", {"lt\\a.stg4_987"}},
      {"stg4_987", {"lt\\a.stg4_987"}},
      {"tmp", {"lt\\a.stg4_987.tmp", "lt\\b.stg4_986.TMP", "lt\\n.tmp", "lt\\~ml_save.tmp",
               "lt\\表.stg4_987.tmp"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> list;
    ListFiles(list, "lt", c.extension);
    std::sort(list.begin(), list.end());
    std::vector<std::string> expected = c.listed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list, expected) << c.extension;
  }
}

TEST(FileUtil, DeleteFolderRemovesATreeWithDoubleByteNames) {
  ResetTestFolder("df");
  ASSERT_TRUE(plat::MakeFolder("df\\表"));
  ASSERT_TRUE(plat::MakeFolder("df\\表\\ソ"));
  ASSERT_TRUE(WriteTestFile("df\\表\\ソ\\a.dat", "a"));
  ASSERT_TRUE(WriteTestFile("df\\表\\b.dat", "b"));
  ASSERT_TRUE(WriteTestFile("df\\c.dat", "c"));
  // The double-byte folder name reached the disk as one name.
  std::vector<plat::FolderEntry> entries;
  ASSERT_TRUE(plat::ListFolder("df\\表", entries));
  // The two entries are the folder "ソ" and "b.dat", so the listing leaves out "." and "..".
  EXPECT_EQ(entries.size(), 2u);

  EXPECT_EQ(DeleteFolder("df"), 1);
  EXPECT_FALSE(plat::PathExists("df"));
  EXPECT_EQ(DeleteFolder("df"), 0);  // missing
}

TEST(FileUtil, CopyFolderReplacesTheDestination) {
  ResetTestFolder("cf");
  ASSERT_TRUE(plat::MakeFolder("cf\\src"));
  ASSERT_TRUE(plat::MakeFolder("cf\\src\\表"));
  ASSERT_TRUE(WriteTestFile("cf\\src\\new.dat", "new"));
  ASSERT_TRUE(WriteTestFile("cf\\src\\表\\s.dat", "deep"));
  ASSERT_TRUE(plat::MakeFolder("cf\\dst"));
  ASSERT_TRUE(WriteTestFile("cf\\dst\\stale.dat", "stale"));

  // The destination comes before the source, and both may end in a separator.
  EXPECT_EQ(CopyFolder(nullptr, "cf\\dst\\", "cf\\src\\"), 1);
  EXPECT_EQ(ReadTestFile("cf\\dst\\new.dat"), "new");
  EXPECT_EQ(ReadTestFile("cf\\dst\\表\\s.dat"), "deep");
  // The old contents are replaced and not merged with the new ones.
  EXPECT_FALSE(plat::PathExists("cf\\dst\\stale.dat"));
  EXPECT_FALSE(plat::PathExists("cf\\dst\\src"));  // the folder itself was copied
  EXPECT_EQ(ReadTestFile("cf\\src\\new.dat"), "new");

  // Into a destination that does not exist yet.
  EXPECT_EQ(CopyFolder(nullptr, "cf\\fresh", "cf\\src"), 1);
  EXPECT_EQ(ReadTestFile("cf\\fresh\\表\\s.dat"), "deep");

  std::vector<plat::FolderEntry> entries;
  ASSERT_TRUE(plat::ListFolder("cf", entries));
  EXPECT_EQ(entries.size(), 3u);  // src, dst, fresh: no working folders left behind
}

TEST(FileUtil, FailedCopyKeepsTheOldDestination) {
  ResetTestFolder("kf");
  ASSERT_TRUE(plat::MakeFolder("kf\\backup"));
  ASSERT_TRUE(WriteTestFile("kf\\backup\\good.dat", "last good"));

  EXPECT_EQ(CopyFolder(nullptr, "kf\\backup", "kf\\missing"), 0);
  EXPECT_EQ(ReadTestFile("kf\\backup\\good.dat"), "last good");
  std::vector<plat::FolderEntry> entries;
  ASSERT_TRUE(plat::ListFolder("kf", entries));
  // This must stop the test on a wrong count, because the next line reads entries[0].
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "backup");
}

TEST(FileUtil, LeftoversOfAnInterruptedCopyDoNotMix) {
  ResetTestFolder("lo");
  ASSERT_TRUE(plat::MakeFolder("lo\\src"));
  ASSERT_TRUE(WriteTestFile("lo\\src\\a.dat", "a"));
  // The test relies on the working names the copy uses, the destination plus ".new" and ".old". A
  // file left in ".new" must not slip into the finished folder.
  ASSERT_TRUE(plat::MakeFolder("lo\\dst.new"));
  ASSERT_TRUE(WriteTestFile("lo\\dst.new\\stray.dat", "stray"));
  ASSERT_TRUE(plat::MakeFolder("lo\\dst"));
  ASSERT_TRUE(plat::MakeFolder("lo\\dst.old"));

  EXPECT_EQ(CopyFolder(nullptr, "lo\\dst", "lo\\src"), 1);
  EXPECT_EQ(ReadTestFile("lo\\dst\\a.dat"), "a");
  EXPECT_FALSE(plat::PathExists("lo\\dst\\stray.dat"));
  EXPECT_FALSE(plat::PathExists("lo\\dst.new"));
  EXPECT_FALSE(plat::PathExists("lo\\dst.old"));
}

TEST(FileUtil, OldDestinationThatCannotBeMovedAsideStays) {
  ResetTestFolder("ma");
  ASSERT_TRUE(plat::MakeFolder("ma\\src"));
  ASSERT_TRUE(WriteTestFile("ma\\src\\a.dat", "new"));
  ASSERT_TRUE(plat::MakeFolder("ma\\dst"));
  ASSERT_TRUE(WriteTestFile("ma\\dst\\a.dat", "last good"));
  // A file under this name blocks the step that moves the old destination aside. The copy must
  // then fail, keep the old contents and clear away its own ".new" folder.
  ASSERT_TRUE(WriteTestFile("ma\\dst.old", "a file where the old copy would go"));

  EXPECT_EQ(CopyFolder(nullptr, "ma\\dst", "ma\\src"), 0);
  EXPECT_EQ(ReadTestFile("ma\\dst\\a.dat"), "last good");
  EXPECT_FALSE(plat::PathExists("ma\\dst.new"));
}

TEST(FileUtil, SelectedFilesFromTheOpenDialog) {
  // The buffer holds either one full path or a folder followed by names, each ended by a zero
  // byte. The lengths are given because a string built from the literal alone would stop at the
  // first zero. "C:\\" already ends in a separator and gets no second one, but "C:\\表" merely ends
  // in the byte 0x5C and does need one.
  struct { std::string buffer; std::vector<std::string> files; } cases[] = {
      {std::string("C:\\x\\a.bmp\0\0", 13), {"C:\\x\\a.bmp"}},
      {std::string("x\0a\0b\0\0", 8), {"x\\a", "x\\b"}},
      {std::string("C:\\表\0ソ.bmp\0b\0\0", 16), {"C:\\表\\ソ.bmp", "C:\\表\\b"}},
      {std::string("C:\\\0a\0\0", 7), {"C:\\a"}},
      {std::string("\0\0", 2), {}},
      {std::string("x\0a\0b", 5), {"x\\a", "x\\b"}},   // cut off without its end marks
  };
  for (const auto& c : cases) {
    std::vector<std::string> list;
    // The size bounds the scan, so a buffer without its end marks is not read past its last byte.
    AppendSelectedFiles(c.buffer.data(), static_cast<int>(c.buffer.size()), list);
    EXPECT_EQ(list, c.files) << c.buffer;
  }
}

}  // namespace
