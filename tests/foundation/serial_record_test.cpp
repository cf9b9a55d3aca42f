// Saved records: the data-file layout to the byte, versions, upgrades, damaged files and the
// fatal flag's hold on writing.
#include "foundation/serial_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <direct.h>
#else
#include <sys/stat.h>

#include "foundation/host/host_file_steps.h"
#endif

#include "foundation/msgbox_layer.h"
#include "support/byte_file.h"
#include "support/report_log_fixture.h"
#include "support/sample_record.h"

namespace {

class SerialRecordTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    SetSerialOptions(987, 0);
    std::remove(kPath);
  }
  void TearDown() override {
    SetSerialOptions(987, 0);
    ReportLogTest::TearDown();
  }
  static constexpr const char* kPath = "sample.dat";
};

// Makes a folder in the scratch folder; false also when it exists already.
bool MakeFolder(const char* name) {
#if defined(_WIN32)
  return _mkdir(name) == 0;
#else
  return mkdir(name, 0755) == 0;
#endif
}

TEST_F(SerialRecordTest, SavedFileMatchesTheLayoutByteForByte) {
  cSampleRecord r;
  r.m_strTitle = "abc";
  cSampleChild child;
  child.m_nValue = -2;
  child.m_strName = "";
  r.m_vChildren.push_back(child);
  ASSERT_EQ(1, r.SaveFile(kPath));
  cByteWriter expected;
  expected.U32(987);
  expected.U32(5).U8(1).U16(10).U16(20).U16(30).U32(100).F64(0.5).U32(77);
  expected.U32(2).Raw({4, 0, 0, 0, 'a', 'b', 'c', 0}).Raw({1, 0, 0, 0});
  expected.U32(1).U32(1).U32(0xFFFFFFFEu).U32(1).Raw({1, 0, 0, 0});
  EXPECT_EQ(expected.bytes(), ReadFileBytes(kPath));
  EXPECT_FALSE(FileExists(std::string(kPath) + ".tmp"));
}

TEST_F(SerialRecordTest, LoadReadsEveryFieldStringAndListElement) {
  cByteWriter w;
  w.U32(987).U32(5).U8(9).U16(1).U16(2).U16(0xFFFF).U32(0x12345678).F64(-3.25).U32(5);
  w.U32(2).Str("タイトル").Str("note");
  w.U32(2).U32(1).U32(11).U32(1).Str("one").U32(1).U32(22).U32(1).Str("");
  ASSERT_TRUE(WriteFileBytes(kPath, w.bytes()));
  cSampleRecord r;
  ASSERT_EQ(1, r.LoadFile(kPath));
  EXPECT_EQ(9, r.m_cFlag);
  EXPECT_EQ(1, r.m_sTriple[0]);
  EXPECT_EQ(2, r.m_sTriple[1]);
  EXPECT_EQ(-1, r.m_sTriple[2]);
  EXPECT_EQ(0x12345678, r.m_nCount);
  EXPECT_EQ(-3.25, r.m_dRate);
  EXPECT_EQ(5, r.m_nLater);
  EXPECT_EQ("タイトル", r.m_strTitle);
  EXPECT_EQ("note", r.m_strNote);
  ASSERT_EQ(2u, r.m_vChildren.size());
  EXPECT_EQ(11, r.m_vChildren[0].m_nValue);
  EXPECT_EQ("one", r.m_vChildren[0].m_strName);
  EXPECT_EQ(22, r.m_vChildren[1].m_nValue);
  EXPECT_EQ("", r.m_vChildren[1].m_strName);
  EXPECT_EQ(987, g_nReadVersion);
  EXPECT_EQ(0, g_bFatal);
}

TEST_F(SerialRecordTest, VersionWordDecidesAcceptance) {
  struct Case {
    int version;
    int loads;
    int newer;
  };
  const Case cases[] = {{988, 0, 1}, {987, 1, 0}, {5000, 0, 1}, {900, 1, 0}, {1, 1, 0},
                        {-5, 1, 0}};
  for (const Case& c : cases) {
    cByteWriter w;
    w.U32(static_cast<uint32_t>(c.version)).U32(0).U32(0).U32(0);
    ASSERT_TRUE(WriteFileBytes(kPath, w.bytes()));
    g_bNewerFile = c.newer ? 0 : 1;  // each check must set or clear it
    cSampleRecord r;
    EXPECT_EQ(c.loads, r.LoadFile(kPath)) << c.version;
    EXPECT_EQ(c.newer, g_bNewerFile) << c.version;
    EXPECT_EQ(c.version, g_nReadVersion) << c.version;
  }
  // A file that cannot be opened leaves the flag as it was.
  g_bNewerFile = 1;
  cSampleRecord r;
  EXPECT_EQ(0, r.LoadFile("missing.dat"));
  EXPECT_EQ(1, g_bNewerFile);
}

TEST_F(SerialRecordTest, OlderFileLoadsWithTheLaterMemberAtItsDefaultAndSavesItBack) {
  cSampleRecord old;
  old.m_nCount = 42;
  old.m_nLater = 1234;  // not stored at 813
  old.m_strTitle = "old";
  SetSerialOptions(813, 0);
  ASSERT_EQ(1, old.SaveFile(kPath));
  SetSerialOptions(987, 0);
  cByteWriter at813;
  at813.U32(813).U32(4).U8(1).U16(10).U16(20).U16(30).U32(42).F64(0.5);
  at813.U32(2).Str("old").Str("").U32(0);
  ASSERT_EQ(at813.bytes(), ReadFileBytes(kPath));

  cSampleRecord r;
  ASSERT_EQ(1, r.LoadFile(kPath));
  EXPECT_EQ(813, g_nReadVersion);
  EXPECT_EQ(42, r.m_nCount);
  EXPECT_EQ(77, r.m_nLater);
  EXPECT_EQ("old", r.m_strTitle);
  EXPECT_EQ(5, r.FieldCount());  // back at the current layout
  ASSERT_EQ(1, r.SaveFile(kPath));
  Bytes expected = cByteWriter().U32(987).bytes();
  cByteWriter body;
  body.U32(5).U8(1).U16(10).U16(20).U16(30).U32(42).F64(0.5).U32(77);
  body.U32(2).Str("old").Str("").U32(0);
  expected.insert(expected.end(), body.bytes().begin(), body.bytes().end());
  EXPECT_EQ(expected, ReadFileBytes(kPath));
}

TEST_F(SerialRecordTest, DroppedMemberOfAnOldLayoutIsReadAndDiscarded) {
  cByteWriter w;
  w.U32(700).U32(5).U8(2).U16(1).U16(2).U16(3).U32(4).U32(0xDEAD).F64(8.0);
  w.U32(2).Str("t").Str("n").U32(0);
  ASSERT_TRUE(WriteFileBytes(kPath, w.bytes()));
  cSampleRecord r;
  ASSERT_EQ(1, r.LoadFile(kPath));
  EXPECT_EQ(4, r.m_nCount);
  EXPECT_EQ(8.0, r.m_dRate);  // read after the dropped value, not in its place
  EXPECT_EQ(0xDEAD, cSampleRecord::s_nDropped);
  EXPECT_EQ(77, r.m_nLater);
  EXPECT_EQ("n", r.m_strNote);
}

TEST_F(SerialRecordTest, FewerFieldsAndStringsThanRegisteredKeepDefaults) {
  struct Case {
    const char* name;
    Bytes body;
    int count;
    double rate;
    const char* title;
  };
  const Case cases[] = {
      {"two fields", cByteWriter().U32(2).U8(3).U16(7).U16(8).U16(9).U32(0).U32(0).bytes(),
       100, 0.5, "title"},
      {"no fields, one string", cByteWriter().U32(0).U32(1).Str("x").U32(0).bytes(), 100, 0.5,
       "x"},
      {"four fields", cByteWriter().U32(4).U8(3).U16(7).U16(8).U16(9).U32(1).F64(2.5).U32(0)
                          .U32(0).bytes(),
       1, 2.5, "title"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes(kPath, cByteWriter().U32(987).Raw(c.body).bytes()));
    cSampleRecord r;
    ASSERT_EQ(1, r.LoadFile(kPath)) << c.name;
    EXPECT_EQ(c.count, r.m_nCount) << c.name;
    EXPECT_EQ(c.rate, r.m_dRate) << c.name;
    EXPECT_EQ(77, r.m_nLater) << c.name;
    EXPECT_EQ(c.title, r.m_strTitle) << c.name;
  }
  EXPECT_EQ(0, g_bFatal);
}

TEST_F(SerialRecordTest, StringsStoreLengthPlusOneAndCutAtTheFirstZero) {
  cSampleRecord r;
  r.m_strTitle = std::string("ab\0cd", 5);
  r.m_strNote = "";
  ASSERT_EQ(1, r.SaveFile(kPath));
  EXPECT_EQ("ab", r.m_strTitle);  // the record keeps the cut text
  Bytes bytes = ReadFileBytes(kPath);
  EXPECT_EQ((Bytes{2, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 0, 1, 0, 0, 0, 0, 0, 0, 0}),
            Bytes(bytes.end() - 19, bytes.end()));
  // Loading takes the bytes up to the first 0, or all of them when there is none, and
  // consumes every byte either way.
  cByteWriter w;
  w.U32(987).U32(0).U32(2).U32(6).Raw({'x', 0, 'y', 'z', 0, 0}).U32(3).Raw({'p', 'q', 'r'});
  w.U32(0);
  ASSERT_TRUE(WriteFileBytes(kPath, w.bytes()));
  cSampleRecord loaded;
  ASSERT_EQ(1, loaded.LoadFile(kPath));
  EXPECT_EQ("x", loaded.m_strTitle);
  EXPECT_EQ("pqr", loaded.m_strNote);
  // A length word of 0 is an empty string as well.
  w = cByteWriter();
  w.U32(987).U32(0).U32(1).U32(0).U32(0);
  ASSERT_TRUE(WriteFileBytes(kPath, w.bytes()));
  ASSERT_EQ(1, loaded.LoadFile(kPath));
  EXPECT_EQ("", loaded.m_strTitle);
}

TEST_F(SerialRecordTest, CarriageReturnsAreStrippedOnlyWhenAsked) {
  cSampleRecord r;
  r.m_strTitle = "A\r\nB";
  r.m_strNote = "\r\r";
  cSampleChild child;
  child.m_strName = "c\r\n";
  r.m_vChildren.push_back(child);
  ASSERT_EQ(1, r.SaveFile(kPath));
  struct Case {
    int strip;
    const char* title;
    const char* note;
    const char* child;
  };
  const Case cases[] = {{0, "A\r\nB", "\r\r", "c\r\n"}, {1, "A\nB", "", "c\n"}};
  for (const Case& c : cases) {
    SetSerialOptions(987, c.strip);
    cSampleRecord loaded;
    ASSERT_EQ(1, loaded.LoadFile(kPath));
    EXPECT_EQ(c.title, loaded.m_strTitle) << c.strip;
    EXPECT_EQ(c.note, loaded.m_strNote) << c.strip;
    ASSERT_EQ(1u, loaded.m_vChildren.size());
    EXPECT_EQ(c.child, loaded.m_vChildren[0].m_strName) << c.strip;
  }
}

TEST_F(SerialRecordTest, NullOrEmptyPathReadsTheFileErr) {
  cSampleRecord r;
  r.m_nCount = 31;
  ASSERT_EQ(1, r.SaveFile("err"));
  for (const char* path : {static_cast<const char*>(nullptr), ""}) {
    cSampleRecord loaded;
    EXPECT_EQ(1, loaded.LoadFile(path));
    EXPECT_EQ(31, loaded.m_nCount);
  }
  std::remove("err");
}

TEST_F(SerialRecordTest, WrittenFileReplacesTheTargetOnlyWhenClosedWhole) {
  ASSERT_TRUE(WriteFileBytes(kPath, Bytes{1, 2, 3}));
  cDataFile* out = OpenWriteFile(kPath);
  ASSERT_NE(nullptr, out);
  EXPECT_TRUE(out->WriteInt32(-2));
  EXPECT_EQ((Bytes{1, 2, 3}), ReadFileBytes(kPath));  // untouched until closed
  out->Fail();                                       // the writer gives up
  EXPECT_FALSE(out->WriteInt32(5));
  EXPECT_EQ(0, CloseFile(out));
  EXPECT_EQ((Bytes{1, 2, 3}), ReadFileBytes(kPath));
  EXPECT_FALSE(FileExists(std::string(kPath) + ".tmp"));

  out = OpenWriteFile(kPath);
  ASSERT_NE(nullptr, out);
  EXPECT_TRUE(out->WriteInt32(-2));
  EXPECT_EQ(1, CloseFile(out));
  EXPECT_EQ(cByteWriter().U32(987).U32(0xFFFFFFFEu).bytes(), ReadFileBytes(kPath));
  EXPECT_EQ(0, CloseFile(nullptr));
}

TEST_F(SerialRecordTest, FileShorterThanItsVersionWordIsNotOpened) {
  for (const Bytes& bytes : {Bytes{}, Bytes{0xDB, 0x03, 0x00}}) {
    ASSERT_TRUE(WriteFileBytes(kPath, bytes));
    g_bNewerFile = 1;
    EXPECT_EQ(nullptr, OpenReadFile(kPath)) << bytes.size();
    EXPECT_EQ(1, g_bNewerFile);
  }
  SetSerialOptions(987, 1);
  EXPECT_EQ(0, g_bNewerFile);
  EXPECT_EQ(1, g_bStripCR);
}

TEST_F(SerialRecordTest, RecordsBuiltOnSeveralThreadsShareOneLayout) {
  std::vector<std::thread> threads;
  std::vector<int> faults(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &faults] {
      for (int i = 0; i < 2000; ++i) {
        cSampleRecord r;
        r.m_nCount = i;
        cSampleRecord copy = r;
        if (r.FieldCount() != 5 || r.StringCount() != 2 || copy.m_nCount != i ||
            !IsSameRecord(r, copy)) {
          ++faults[t];
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(std::vector<int>(4, 0), faults);
}

TEST_F(SerialRecordTest, NumberedLoadTakesTheHighestNumber) {
  cSampleRecord r;
  EXPECT_EQ(0, r.LoadNumberedFile("numbered.stg4_***", "stg4"));
  r.m_nCount = 0;
  ASSERT_EQ(1, r.SaveFile("numbered.stg4_000"));
  r.m_nCount = 2;
  ASSERT_EQ(1, r.SaveFile("numbered.stg4_002"));
  cSampleRecord loaded;
  EXPECT_EQ(1, loaded.LoadNumberedFile("numbered.stg4_***", "stg4"));
  EXPECT_EQ(2, loaded.m_nCount);
  // The highest number is taken even when it cannot be read.
  ASSERT_TRUE(WriteFileBytes("numbered.stg4_003", cByteWriter().U32(988).bytes()));
  EXPECT_EQ(0, loaded.LoadNumberedFile("numbered.stg4_***", "stg4"));
  EXPECT_EQ(1, g_bNewerFile);
  for (const char* name : {"numbered.stg4_000", "numbered.stg4_002", "numbered.stg4_003"}) {
    std::remove(name);
  }
}

TEST_F(SerialRecordTest, NothingIsWrittenAfterAFatalStop) {
  cSampleRecord r;
  ASSERT_EQ(1, r.SaveFile(kPath));
  Bytes before = ReadFileBytes(kPath);
  cVector<int> v{1};
  v.At(1);
  ASSERT_EQ(1, g_bFatal);
  r.m_nCount = 999;
  EXPECT_EQ(0, r.SaveFile(kPath));
  EXPECT_EQ(nullptr, OpenWriteFile(kPath));
  EXPECT_EQ(0, r.SaveFile("other.dat"));
  EXPECT_FALSE(FileExists("other.dat"));
  EXPECT_EQ(before, ReadFileBytes(kPath));
}

// A record whose save makes a fatal stop half-way, as a failed check in its validation would.
class cStopsWhileSaving : public cSampleRecord {
 public:
  bool Save(cDataFile* fp) override {
    bool ok = cSerialRecord::Save(fp);
    cVector<int> one{1};
    one.At(7);
    return ok && SaveList(m_vChildren, fp);
  }
};

TEST_F(SerialRecordTest, FatalStopDuringASaveKeepsTheOldFile) {
  cSampleRecord r;
  ASSERT_EQ(1, r.SaveFile(kPath));
  Bytes before = ReadFileBytes(kPath);
  cStopsWhileSaving s;
  s.m_nCount = 5;
  EXPECT_EQ(0, s.SaveFile(kPath));
  EXPECT_EQ(before, ReadFileBytes(kPath));
  EXPECT_FALSE(FileExists(std::string(kPath) + ".tmp"));
}

// A record whose save gives up after its body for a reason of its own, with every write
// that it made succeeding.
class cGivesUpWhileSaving : public cSampleRecord {
 public:
  bool Save(cDataFile* fp) override {
    (void)cSerialRecord::Save(fp);  // its writes succeed: the giving up is the record's own
    return false;
  }
};

TEST_F(SerialRecordTest, SaveThatGivesUpKeepsTheOldFile) {
  cSampleRecord r;
  ASSERT_EQ(1, r.SaveFile(kPath));
  Bytes before = ReadFileBytes(kPath);
  cGivesUpWhileSaving s;
  s.m_nCount = 5;
  EXPECT_EQ(0, s.SaveFile(kPath));
  EXPECT_EQ(before, ReadFileBytes(kPath));
  EXPECT_FALSE(FileExists(std::string(kPath) + ".tmp"));
  EXPECT_EQ(0, s.SaveFile("given_up.dat"));
  EXPECT_FALSE(FileExists("given_up.dat"));
  EXPECT_EQ(0, g_bFatal);
}

// A record whose load runs out of memory, as a huge file in a 32-bit program would.
class cAllocationFails : public cSampleRecord {
 public:
  bool Load(cDataFile* fp) override {
    (void)cSerialRecord::Load(fp);  // whatever it read, the allocation after it fails
    throw std::bad_alloc();
  }
};

TEST_F(SerialRecordTest, AllocationFailureDuringALoadMakesTheOutOfMemoryStop) {
  cSampleRecord r;
  ASSERT_EQ(1, r.SaveFile(kPath));
  TakeRecordedMessageBoxes();
  cAllocationFails failing;
  EXPECT_EQ(0, failing.LoadFile(kPath));
  EXPECT_EQ(1, g_bFatal);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("メモリが不足しています！", boxes[0].text);
  // The file was closed: it can be replaced once the program runs again.
  g_bFatal = 0;
  EXPECT_EQ(1, r.SaveFile(kPath));
}

// Lists whose elements would take more memory than is left fail the load before anything is
// allocated for them, as damage does, with no stop.
TEST_F(SerialRecordTest, ListCountsAreBoundedByTheMemoryLeft) {
  struct Case {
    uint64_t available;
    int children;
    int loaded;
  };
  static uint64_t s_available = 0;
  const Case cases[] = {
      {0, 40, 1},                                // no figure: no bound
      {40 * sizeof(cSampleChild), 40, 1},        // exactly fits
      {40 * sizeof(cSampleChild) - 1, 40, 0},    // one byte short
      {1000 * sizeof(cSampleChild), 40, 1},
  };
  for (const Case& c : cases) {
    cSampleRecord r;
    r.m_vChildren.assign(c.children, cSampleChild());
    ASSERT_EQ(1, r.SaveFile(kPath));
    s_available = c.available;
    SetAvailableMemorySource([] { return s_available; });
    cSampleRecord back;
    back.m_vChildren.clear();
    EXPECT_EQ(c.loaded, back.LoadFile(kPath)) << c.available;
    SetAvailableMemorySource(nullptr);
    EXPECT_EQ(back.m_vChildren.size(), c.loaded ? 40u : 0u) << c.available;
    EXPECT_EQ(0, g_bFatal);
  }
  EXPECT_TRUE(MemoryCanHold(1u << 20, 4));  // the system's figure, or none natively
}

#if !defined(_WIN32)
// The written file reaches the disk before it takes the old one's place: a replace that got
// there first could leave the name over an empty file after a power cut. A save that fails
// (here after a fatal stop) reaches neither step.
TEST_F(SerialRecordTest, SaveFlushesTheWrittenFileToTheDiskBeforeItReplacesTheOld) {
  cSampleRecord r;
  TakeHostFileSteps();
  ASSERT_EQ(1, r.SaveFile(kPath));
  EXPECT_EQ(TakeHostFileSteps(), (std::vector<std::string>{"flush sample.dat.tmp",
                                                           "replace sample.dat.tmp sample.dat"}));
  cDataFile* fp = OpenWriteFile(kPath);
  ASSERT_NE(fp, nullptr);
  ASSERT_TRUE(r.Save(fp));
  g_bFatal = 1;
  EXPECT_EQ(0, CloseFile(fp));
  g_bFatal = 0;
  EXPECT_TRUE(TakeHostFileSteps().empty());
}
#endif

TEST_F(SerialRecordTest, FailedReplaceReportsFailureAndLeavesNoTemporaryFile) {
  // A folder cannot be replaced by a file; nor can a file be written into a missing folder.
  cSampleRecord r;
  const char* folder = "sample_folder.dat";
  ASSERT_EQ(1, r.SaveFile("probe.dat"));  // write access to the scratch folder itself
  std::remove("probe.dat");
  MakeFolder(folder);  // may be left from an earlier run
  EXPECT_EQ(0, r.SaveFile(folder));
  EXPECT_FALSE(FileExists(std::string(folder) + ".tmp"));
  EXPECT_EQ(0, r.SaveFile("no_such_folder/sample.dat"));
  EXPECT_EQ(nullptr, OpenWriteFile(nullptr));
  EXPECT_EQ(0, g_bFatal);
}

// A record with nothing registered: any field or string in its file is one too many.
class cEmptyRecord : public cSerialRecord {
 public:
  cEmptyRecord() { RegisterFields(987); }
  void RegisterFields(int) override { ResetRegistry(); }
};

// A field or string count beyond what the record registers for the file's version is damage:
// the load fails as for any damaged file, with no fatal stop and no report line, nothing is
// read into members the count does not name, and the file on disk stays as it was.
TEST_F(SerialRecordTest, CountsBeyondTheRegistryFailTheLoadWithoutAStop) {
  struct Case {
    const char* name;
    Bytes file;
    bool empty;  // read into a record with nothing registered
  };
  auto fields = [](int count) {
    cByteWriter w;
    w.U32(987).U32(static_cast<uint32_t>(count)).U8(0x42).U16(2).U16(3).U16(4).U32(5).F64(6.0);
    w.U32(7);
    for (int extra = 5; extra < count; ++extra) w.U8(0x41);  // bytes enough for entry 0
    return w.U32(0).U32(0).bytes();
  };
  const Case cases[] = {
      {"one field more than registered", fields(6), false},
      {"seven fields of five", fields(7), false},
      {"a count of 255 (a flipped byte)", fields(255), false},
      {"a field for a record with none",
       cByteWriter().U32(987).U32(1).U32(5).U32(0).bytes(), true},
      {"three strings of two",
       cByteWriter().U32(987).U32(0).U32(3).Str("a").Str("b").Str("c").U32(0).bytes(), false},
      {"a string for a record with none",
       cByteWriter().U32(987).U32(0).U32(1).Str("a").bytes(), true},
      {"an older version's six fields (it stores four before 814)",
       cByteWriter().U32(813).U32(6).U8(1).U16(2).U16(3).U16(4).U32(5).F64(6.0).U32(7).U32(8)
           .U32(0).bytes(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileBytes(kPath, c.file));
    int loaded = 0;
    if (c.empty) {
      cEmptyRecord r;
      loaded = r.LoadFile(kPath);
    } else {
      cSampleRecord r;
      loaded = r.LoadFile(kPath);
      EXPECT_EQ(r.m_cFlag, 1) << "entry 0 never stands in for an extra field";
      EXPECT_EQ(r.m_strTitle, "title");
      EXPECT_EQ(5, r.FieldCount()) << "registries back at the current layout";
    }
    EXPECT_EQ(0, loaded);
    EXPECT_EQ(0, g_bFatal);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(c.file, ReadFileBytes(kPath));
    // Saving still works: nothing stopped the program.
    cSampleRecord fresh;
    EXPECT_EQ(1, fresh.SaveFile("sample_saved.dat"));
  }
}

TEST_F(SerialRecordTest, ImpossibleCountsFailWithoutReadingOrAllocating) {
  struct Case {
    const char* name;
    Bytes body;
  };
  const Case cases[] = {
      {"field count beyond the file", cByteWriter().U32(0x7FFFFFFF).U8(1).bytes()},
      {"registered fields beyond the file", cByteWriter().U32(5).U8(1).U16(2).bytes()},
      {"string count beyond the file", cByteWriter().U32(0).U32(0xFFFFFFFF).Str("a").bytes()},
      {"string length beyond the file", cByteWriter().U32(0).U32(1).U32(0x7FFFFFF0).bytes()},
      {"list count beyond the file",
       cByteWriter().U32(0).U32(0).U32(0x10000000).U32(0).U32(0).bytes()},
      {"negative list count", cByteWriter().U32(0).U32(0).U32(0xFFFFFFFF).bytes()},
      {"negative field count", cByteWriter().U32(0x80000000u).U32(0).U32(0).bytes()},
      {"field count -1", cByteWriter().U32(0xFFFFFFFF).U32(0).U32(0).bytes()},
      {"list element cut short", cByteWriter().U32(0).U32(0).U32(1).U32(1).U32(5).bytes()},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes(kPath, cByteWriter().U32(987).Raw(c.body).bytes()));
    cSampleRecord r;
    EXPECT_EQ(0, r.LoadFile(kPath)) << c.name;
    EXPECT_EQ(5, r.FieldCount()) << c.name;  // registries back at the current layout
  }
  EXPECT_EQ(0, g_bFatal);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(SerialRecordTest, EveryCutOfASampleFileFailsToLoad) {
  cSampleRecord r;
  r.m_strTitle = "abc";
  r.m_strNote = "ノート";
  for (int i = 0; i < 3; ++i) {
    cSampleChild c;
    c.m_nValue = i;
    r.m_vChildren.push_back(c);
  }
  ASSERT_EQ(1, r.SaveFile(kPath));
  const Bytes whole = ReadFileBytes(kPath);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    ASSERT_TRUE(WriteFileBytes(kPath, Bytes(whole.begin(), whole.begin() + cut)));
    cSampleRecord loaded;
    EXPECT_EQ(0, loaded.LoadFile(kPath)) << "cut at " << cut;
  }
  ASSERT_TRUE(WriteFileBytes(kPath, whole));
  cSampleRecord loaded;
  EXPECT_EQ(1, loaded.LoadFile(kPath));
  EXPECT_EQ(1, IsSameRecord(r, loaded));
  EXPECT_EQ(3u, loaded.m_vChildren.size());
}

TEST_F(SerialRecordTest, CorruptedBytesNeverCrashAndLeaveTheRegistryAtRest) {
  cSampleRecord r;
  cSampleChild c;
  r.m_vChildren.push_back(c);
  ASSERT_EQ(1, r.SaveFile(kPath));
  const Bytes whole = ReadFileBytes(kPath);
  const unsigned char values[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
  for (size_t at = 4; at < whole.size(); ++at) {
    for (unsigned char v : values) {
      Bytes bad = whole;
      bad[at] = v;
      ASSERT_TRUE(WriteFileBytes(kPath, bad));
      cSampleRecord loaded;
      // Some changed bytes still make a readable file: either result keeps the registries.
      (void)loaded.LoadFile(kPath);
      EXPECT_EQ(5, loaded.FieldCount());
      EXPECT_EQ(2, loaded.StringCount());
    }
  }
}

TEST_F(SerialRecordTest, ClearZeroesFieldsAndEmptiesStrings) {
  cSampleRecord r;
  r.Clear();
  EXPECT_EQ(0, r.m_cFlag);
  EXPECT_EQ(0, r.m_sTriple[2]);
  EXPECT_EQ(0, r.m_nCount);
  EXPECT_EQ(0.0, r.m_dRate);
  EXPECT_EQ(0, r.m_nLater);
  EXPECT_EQ("", r.m_strTitle);
}

TEST_F(SerialRecordTest, IsSameRecordComparesEveryElementOfEveryField) {
  struct Case {
    const char* name;
    void (*change)(cSampleRecord&);
  };
  const Case cases[] = {
      {"char", [](cSampleRecord& r) { r.m_cFlag = 2; }},
      {"third short", [](cSampleRecord& r) { r.m_sTriple[2] = 31; }},
      {"int", [](cSampleRecord& r) { r.m_nCount = -1; }},
      {"double", [](cSampleRecord& r) { r.m_dRate = 0.25; }},
      {"later int", [](cSampleRecord& r) { r.m_nLater = 0; }},
      {"second string", [](cSampleRecord& r) { r.m_strNote = "x"; }},
  };
  for (const Case& c : cases) {
    cSampleRecord a, b;
    ASSERT_EQ(1, IsSameRecord(a, b)) << c.name;
    c.change(b);
    EXPECT_EQ(0, IsSameRecord(a, b)) << c.name;
    EXPECT_EQ(0, IsSameRecord(b, a)) << c.name;
  }
  // Doubles compare as numbers: 0.0 equals -0.0.
  cSampleRecord a, b;
  a.m_dRate = 0.0;
  b.m_dRate = -0.0;
  EXPECT_EQ(1, IsSameRecord(a, b));
  // Lists are not part of the registry.
  b.m_dRate = 0.0;
  b.m_vChildren.resize(2);
  EXPECT_EQ(1, IsSameRecord(a, b));
  EXPECT_EQ(0, g_bFatal);
}

TEST_F(SerialRecordTest, CopiesAndAssignmentsWorkOnTheirOwnMembers) {
  cSampleRecord a;
  a.m_nCount = 1;
  a.m_strTitle = "a";
  cSampleRecord b(a);  // registry copied from a
  b.m_nCount = 2;
  b.m_strTitle = "b";
  cSampleRecord c;
  c = b;  // registry taken from a record whose registry was copied from elsewhere
  c.m_nCount = 3;
  c.Clear();
  EXPECT_EQ(1, a.m_nCount);
  EXPECT_EQ(2, b.m_nCount);
  EXPECT_EQ("b", b.m_strTitle);
  EXPECT_EQ(0, c.m_nCount);
  ASSERT_EQ(1, b.SaveFile(kPath));
  cSampleRecord loaded;
  ASSERT_EQ(1, loaded.LoadFile(kPath));
  EXPECT_EQ(2, loaded.m_nCount);
  EXPECT_EQ("b", loaded.m_strTitle);
}

TEST_F(SerialRecordTest, LaterMemberIsLeftOutOfComparisonsOfAnOldLayoutOnlyWhileWriting) {
  // Registries follow g_nDataVersion: at 813 the later member is neither saved nor compared.
  cSampleRecord a, b;
  b.m_nLater = 1;
  SetSerialOptions(813, 0);
  EXPECT_EQ(1, IsSameRecord(a, b));
  EXPECT_EQ(4, a.FieldCount());
  SetSerialOptions(987, 0);
  EXPECT_EQ(0, IsSameRecord(a, b));
  EXPECT_EQ(5, a.FieldCount());
}

}  // namespace
