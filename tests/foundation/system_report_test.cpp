// The system report: Windows names, processor identification, the report's lines.
#include "foundation/system_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/report_log_fixture.h"

namespace {

// Feeds made-up version records, processor answers and system facts to the functions behind the
// report, so that exact results can be expected on whatever machine runs the tests. The last test
// is the exception: it lets SystemReport gather the real facts and write them to the log, and
// therefore checks the number of lines and how each begins, not the values.
plat::OsVersion Version(uint32_t id, uint32_t major, uint32_t minor, uint32_t build,
                        const char* servicePack) {
  plat::OsVersion v;
  std::memset(&v, 0, sizeof v);
  v.platformId = id;
  v.major = major;
  v.minor = minor;
  v.build = build;
  // The copy stops one byte short of the field, and the memset above left that byte zero, so a
  // long text is cut but still terminated.
  std::strncpy(v.servicePack, servicePack, sizeof v.servicePack - 1);
  return v;
}

TEST(WindowsName, NamesAndReportedVersions) {
  struct Case {
    plat::OsVersion version;
    const char* text;
    int major, minor;
  };
  // The numbers handed back are not always the raw ones: named systems of platform 0 and 1 report
  // major 1, so 4.10 becomes 1, 10, while the unknown 4.50 stays 4, 50. An empty service pack
  // leaves two spaces in the text.
  const Case cases[] = {
      {Version(2, 6, 1, 7601, "Service Pack 1"), "Windows 7 Service Pack 1 PID 2 Build 7601",
       6, 1},
      {Version(0, 3, 11, 1, ""), "Windows 3.1  PID 0 Build 1", 1, 0},
      {Version(1, 4, 0, 950, "B"), "Windows 95 B PID 1 Build 950", 1, 0},
      {Version(1, 4, 10, 2222, "A"), "Windows 98 A PID 1 Build 2222", 1, 10},
      {Version(1, 4, 90, 3000, ""), "Windows Me  PID 1 Build 3000", 1, 90},
      {Version(1, 4, 50, 1, ""), "Windows ？ (4.50)  PID 1 Build 1", 4, 50},
      {Version(2, 3, 51, 1057, ""), "Windows NT 3.51  PID 2 Build 1057", 3, 51},
      {Version(2, 4, 0, 1381, "Service Pack 6"), "Windows NT 4.0 Service Pack 6 PID 2 Build 1381",
       4, 0},
      {Version(2, 5, 0, 2195, ""), "Windows 2000  PID 2 Build 2195", 5, 0},
      {Version(2, 5, 1, 2600, "Service Pack 3"), "Windows XP Service Pack 3 PID 2 Build 2600", 5,
       1},
      {Version(2, 5, 2, 3790, ""), "Windows XP Professional x64 Edition ?  PID 2 Build 3790", 5,
       2},
      {Version(2, 5, 3, 1, ""), "Windows ？ (5.3)  PID 2 Build 1", 5, 3},
      {Version(2, 6, 0, 6002, ""), "Windows Vista  PID 2 Build 6002", 6, 0},
      {Version(2, 6, 2, 9200, ""), "Windows 8.0？  PID 2 Build 9200", 6, 2},
      {Version(2, 6, 3, 9600, ""), "Windows 8.1？  PID 2 Build 9600", 6, 3},
      {Version(2, 6, 4, 1, ""), "Windows 8.X？ (6,4)  PID 2 Build 1", 6, 4},
      {Version(2, 10, 0, 19045, ""), "Windows 10.0？  PID 2 Build 19045", 10, 0},
      {Version(2, 11, 2, 1, ""), "Windows ？ (11.2)  PID 2 Build 1", 11, 2},
      {Version(3, 5, 1, 1, ""), "Windows ？ (5.1)  PID 3 Build 1", 5, 1},
  };
  for (const Case& c : cases) {
    // No row expects -1, so a number that was not written shows up as a failure.
    int major = -1, minor = -1;
    EXPECT_EQ(c.text, WindowsNameOf(c.version, &major, &minor));
    EXPECT_EQ(c.major, major) << c.text;
    EXPECT_EQ(c.minor, minor) << c.text;
  }
  EXPECT_EQ("Windows 7 x PID 2 Build 1", WindowsNameOf(Version(2, 6, 1, 1, "x"), nullptr,
                                                       nullptr));
}

// A processor that answers leaf 0 with "GenuineIntel", leaf 1 with MMX and SSE2, and as many
// extended leaves as g_extended says.
uint32_t g_extended = 0;
void FakeCpuId(uint32_t leaf, uint32_t r[4]) {
  std::memset(r, 0, 16);
  if (leaf == 0) {
    r[0] = 1;
    // The vendor text is spread over the registers in the order EBX, EDX, ECX, hence the indices
    // 1, 3, 2.
    std::memcpy(&r[1], "Genu", 4);
    std::memcpy(&r[3], "ineI", 4);
    std::memcpy(&r[2], "ntel", 4);
  } else if (leaf == 1) {
    // Bit 25, SSE, stays clear between MMX and SSE2, so a reader testing the wrong bit is noticed.
    r[3] = (1u << 23) | (1u << 26);
  } else if (leaf == 0x80000000u) {
    r[0] = g_extended;
  } else if (leaf == 0x80000001u) {
    r[3] = 1u << 31;
  } else if (leaf >= 0x80000002u && leaf <= 0x80000004u) {
    const char* brand = "Sample(R) CPU Model 1234 @ 2.50GHz..............";
    // Each leaf delivers 16 of the 48 characters; 0x80000003 starts at character 16. No zero byte
    // is among them, so the string comparison also shows that the reader adds the terminator.
    std::memcpy(r, brand + 16 * (leaf - 0x80000002u), 16);
  }
}

TEST(CpuId, ReadsVendorFlagsAndBrandWhenPresent) {
  CpuInfo info;
  // The fake would still answer leaf 0x80000001 with the 3DNow! bit. The 0 expected for it below
  // shows that the reader respects the highest extended leaf.
  g_extended = 0;
  ReadCpuId(&info, FakeCpuId);
  EXPECT_STREQ("GenuineIntel", info.vendor);
  EXPECT_STREQ("", info.brand);
  EXPECT_EQ(1, info.mmx);
  EXPECT_EQ(0, info.sse);
  EXPECT_EQ(1, info.sse2);
  EXPECT_EQ(0, info.amd3dnow);

  g_extended = 0x80000004u;
  ReadCpuId(&info, FakeCpuId);
  EXPECT_STREQ("Sample(R) CPU Model 1234 @ 2.50GHz..............", info.brand);
  EXPECT_EQ(1, info.amd3dnow);
  EXPECT_EQ(0, info.amd3dnowExt);

  // The same record is used again, so this also proves that the earlier vendor and flags are
  // cleared.
  ReadCpuId(&info, nullptr);  // no identification instruction
  EXPECT_STREQ("", info.vendor);
  EXPECT_EQ(0, info.mmx);
}

SystemFacts SampleFacts() {
  SystemFacts f;
  f.windowsName = "Windows 7 Service Pack 1 PID 2 Build 7601";
  std::memset(&f.cpu, 0, sizeof f.cpu);
  std::strcpy(f.cpu.vendor, "GenuineIntel");
  f.cpu.clock = 2494987654.0;
  f.memory = {10, 2147483648u, 1073741824u + 262144u, 2147352576u, 2000000000u};
  f.diskFree = DiskFreeFromBytes(5ull << 30);
  f.screenWidth = 1024;
  f.screenHeight = 768;
  std::memset(&f.font, 0, sizeof f.font);
  std::strcpy(f.font.face, "ＭＳ Ｐゴシック");
  f.font.width = 0;
  f.font.height = -12;
  f.font.pitchAndFamily = 50;
  return f;
}

TEST(SystemReportText, LinesInOrderWithTheirFormats) {
  // The roundings differ by line. The clock is cut to whole megahertz, 2494.99 giving 2494,
  // whereas the disk value, clamped to 2147483647 bytes or just under 2048 MB, is rounded up to
  // 2048. The totals keep three decimals: 2147352576 / 1048576 is 2047.875.
  EXPECT_EQ(
      "OS : Windows 7 Service Pack 1 PID 2 Build 7601\n"
      "CPU : GenuineIntel  2494\n"
      "Mem Total : 2048.000MB\n"
      "Mem Free : 1024MB\n"
      "Vir Total : 2047.875MB\n"
      "Vir Free : 1907MB\n"
      "HD Free : 2048MB\n"
      "Display : (1024,768)\n"
      "System Font : ＭＳ Ｐゴシック (0,-12) 50\n",
      FormatSystemReport(SampleFacts()));
}

TEST(SystemReportText, DiskFreeIsClampedToTheLargestInt) {
  EXPECT_EQ(2147483647, DiskFreeFromBytes(5ull << 30));
  // One more than the largest int, the first value that has to be clamped.
  EXPECT_EQ(2147483647, DiskFreeFromBytes(0x80000000ull));
  EXPECT_EQ(2147483647 - 1, DiskFreeFromBytes(0x7FFFFFFEull));
  EXPECT_EQ(0, DiskFreeFromBytes(0));
}

using SystemReportLog = ReportLogTest;

TEST_F(SystemReportLog, AppendsNineLinesAfterWhatTheLogHolds) {
  ASSERT_EQ(1, LogReport("App : ver %s", "987"));
  ASSERT_EQ(1, SystemReport());
  auto lines = LogLines();
  ASSERT_EQ(10u, lines.size());
  EXPECT_EQ("App : ver 987", lines[0]);
  const char* starts[] = {"OS : ",     "CPU : ",   "Mem Total : ", "Mem Free : ",
                          "Vir Total : ", "Vir Free : ", "HD Free : ", "Display : (",
                          "System Font : "};
  for (int i = 0; i < 9; ++i) {
    // A find result of 0 means the line begins with the text; index 0 is skipped because it holds
    // the line logged beforehand.
    EXPECT_EQ(0u, lines[i + 1].find(starts[i])) << lines[i + 1];
  }
}

}  // namespace
