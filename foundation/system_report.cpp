// The system report and the machine probes behind it.
#include "foundation/system_report.h"

#include <cstdio>
#include <cstring>

#include "foundation/report_log.h"

namespace {

// Bounded printf into a std::string.
template <class... Args>
std::string Format(const char* format, Args... args) {
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n < 0) return std::string();
  // snprintf returns the full length even when it cuts the text, so a result of 600 bytes is kept
  // as its first 511.
  return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

}  // namespace

std::string WindowsNameOf(const plat::OsVersion& v, int* major, int* minor) {
  int ma = static_cast<int>(v.major);
  int mi = static_cast<int>(v.minor);
  std::string name;
  auto unknown = [&] { return Format("Windows ？ (%d.%d)", ma, mi); };
  switch (v.platformId) {
    case 0:
      name = "Windows 3.1";
      ma = 1;
      mi = 0;
      break;
    case 1:
      if (mi == 0) {
        name = "Windows 95";
      } else if (mi == 10) {
        name = "Windows 98";
      } else if (mi == 90) {
        name = "Windows Me";
      } else {
        name = unknown();
        // Leaves before ma is set to 1, so an unknown minor keeps the reported major.
        break;
      }
      ma = 1;  // the 95 family answers no test for 4.0 or later
      break;
    case 2:
      if (ma == 3) {
        name = "Windows NT 3.51";
      } else if (ma == 4) {
        name = "Windows NT 4.0";
      } else if (ma == 5 && mi <= 2) {
        static const char* const kNames[] = {"Windows 2000", "Windows XP",
                                             "Windows XP Professional x64 Edition ?"};
        name = kNames[mi];
      } else if (ma == 6) {
        static const char* const kNames[] = {"Windows Vista", "Windows 7", "Windows 8.0？",
                                             "Windows 8.1？"};
        // The table has four names; a minor of 4 or more is printed as a number instead of
        // indexing past its end.
        name = mi <= 3 ? std::string(kNames[mi]) : Format("Windows 8.X？ (%d,%d)", ma, mi);
      } else if (ma == 10) {
        name = Format("Windows 10.%d？", mi);
      } else {
        name = unknown();
      }
      break;
    default:
      name = unknown();
      break;
  }
  if (major) *major = ma;
  if (minor) *minor = mi;
  // One zero byte longer than the field, so a service pack text that fills the field without a
  // terminator still ends.
  char servicePack[sizeof v.servicePack + 1] = {};
  std::memcpy(servicePack, v.servicePack, sizeof v.servicePack);
  return Format("%s %s PID %d Build %d", name.c_str(), servicePack,
                static_cast<int>(v.platformId), static_cast<int>(v.build));
}

void GetWindowsName(std::string* text, int* major, int* minor) {
  plat::OsVersion v;
  // A failed query leaves a zero record, which WindowsNameOf names Windows 3.1 with version 1.0,
  // so tests for later versions answer false.
  if (!plat::GetOsVersion(&v)) std::memset(&v, 0, sizeof v);
  std::string name = WindowsNameOf(v, major, minor);
  if (text) *text = name;
}

// Compares the version as rewritten by WindowsNameOf: Windows 98 arrives as 4.10 but counts as
// 1.10, so a test for 4.0 is false, while 5.1 passes a test for 5.0.
bool IsWindowsAtLeast(int major, int minor) {
  int ma = 0, mi = 0;
  GetWindowsName(nullptr, &ma, &mi);
  return ma > major || (ma == major && mi >= minor);
}

void GetMemoryStatus(MemoryStatus* status) {
  // Zeroed so that words the call leaves unset read 0. Words 0, 4 and 5 have no place in
  // MemoryStatus.
  uint32_t raw[8] = {};
  plat::MemoryStatus32(raw);
  status->dwMemoryLoad = raw[1];
  status->dwTotalPhys = raw[2];
  status->dwAvailPhys = raw[3];
  status->dwTotalVirtual = raw[6];
  status->dwAvailVirtual = raw[7];
}

unsigned GetFreeMemory() {
  MemoryStatus status;
  GetMemoryStatus(&status);
  return status.dwAvailPhys;
}

void ReadCpuId(CpuInfo* info, void (*cpuid)(uint32_t leaf, uint32_t regs[4])) {
  // Zeroing first ends the vendor text, which is copied without a terminator, and makes the early
  // returns report no features.
  std::memset(info, 0, sizeof *info);
  if (!cpuid) return;
  uint32_t r[4];
  cpuid(0, r);
  if (r[0] == 0) return;  // no standard leaves
  std::memcpy(info->vendor + 0, &r[1], 4);  // ebx, edx, ecx
  std::memcpy(info->vendor + 4, &r[3], 4);
  std::memcpy(info->vendor + 8, &r[2], 4);
  cpuid(1, r);
  info->mmx = (r[3] >> 23) & 1;
  info->sse = (r[3] >> 25) & 1;
  info->sse2 = (r[3] >> 26) & 1;
  cpuid(0x80000000u, r);
  // The reply to 0x80000000 is the highest extended leaf, and the blocks below ask only for leaves
  // within it. The brand string spans three leaves, so it waits for 0x80000004.
  uint32_t extended = r[0];
  if (extended >= 0x80000001u) {
    cpuid(0x80000001u, r);
    info->amd3dnow = (r[3] >> 31) & 1;
    info->amd3dnowExt = (r[3] >> 30) & 1;
  }
  if (extended >= 0x80000004u) {
    for (uint32_t leaf = 0; leaf < 3; ++leaf) {
      cpuid(0x80000002u + leaf, r);
      std::memcpy(info->brand + 16 * leaf, r, 16);  // eax, ebx, ecx, edx
    }
    info->brand[48] = '\0';
  }
}

// Divides cycles by seconds of the performance counter; the millisecond clock only decides when to
// stop, so its coarse steps do not enter the result. With a frequency of 10000000, an elapsed
// count of 10000000 and 3000000000 cycles, the result is 3.0e9.
double MeasureCpuClock() {
  int64_t c1 = plat::PerformanceCounter();
  int64_t c2 = plat::PerformanceCounter();
  uint64_t t1 = plat::ReadCycleCounter();
  uint32_t start = plat::SystemMs();
  // Unsigned subtraction keeps the wait right when the millisecond count wraps.
  while (plat::SystemMs() - start < 1000) {
  }
  int64_t c3 = plat::PerformanceCounter();
  uint64_t t2 = plat::ReadCycleCounter();
  int64_t frequency = plat::PerformanceFrequency();
  // Less the cost of one counter read.
  int64_t elapsed = (c3 - c2) - (c2 - c1);
  // A counter that stands still or reports no frequency gives 0 instead of a division by zero.
  if (elapsed <= 0 || frequency <= 0) return 0.0;
  return static_cast<double>(t2 - t1) /
         (static_cast<double>(elapsed) / static_cast<double>(frequency));
}

void GetCpuInfo(CpuInfo* info) {
  ReadCpuId(info, plat::CpuIdAvailable() ? plat::CpuId : nullptr);
  // Has to follow ReadCpuId, which clears the whole record including clock.
  info->clock = MeasureCpuClock();
}

int GetDiskFree(const char* path) {
  uint64_t bytes = 0;
  if (!plat::DiskFreeForCaller(path, &bytes)) return 0;
  return DiskFreeFromBytes(bytes);
}

int DiskFreeFromBytes(uint64_t bytes) {
  return bytes >= 0x80000000ull ? 2147483647 : static_cast<int>(bytes);
}

SystemFacts GatherSystemFacts() {
  SystemFacts facts;
  GetWindowsName(&facts.windowsName, nullptr, nullptr);
  GetCpuInfo(&facts.cpu);
  GetMemoryStatus(&facts.memory);
  facts.diskFree = GetDiskFree(nullptr);
  plat::ScreenSize(&facts.screenWidth, &facts.screenHeight);
  if (!plat::GetIconTitleFont(&facts.font)) std::memset(&facts.font, 0, sizeof facts.font);
  return facts;
}

std::string FormatSystemReport(const SystemFacts& f) {
  const double kMB = 1024.0 * 1024.0;
  // One byte longer, as in WindowsNameOf, because the face name may fill its field.
  char face[sizeof f.font.face + 1] = {};
  std::memcpy(face, f.font.face, sizeof f.font.face);
  std::string out;
  out += Format("OS : %s\n", f.windowsName.c_str());
  // The clock is in hertz and the cast drops the fraction: 2999900000 prints 2999.
  out += Format("CPU : %s %s %d\n", f.cpu.vendor, f.cpu.brand,
                static_cast<int>(f.cpu.clock / 1000000.0));
  out += Format("Mem Total : %.3fMB\n", f.memory.dwTotalPhys / kMB);
  out += Format("Mem Free : %3.fMB\n", f.memory.dwAvailPhys / kMB);
  out += Format("Vir Total : %.3fMB\n", f.memory.dwTotalVirtual / kMB);
  out += Format("Vir Free : %3.fMB\n", f.memory.dwAvailVirtual / kMB);
  out += Format("HD Free : %3.fMB\n", f.diskFree / kMB);
  out += Format("Display : (%d,%d)\n", f.screenWidth, f.screenHeight);
  out += Format("System Font : %s (%d,%d) %u\n", face, f.font.width, f.font.height,
                f.font.pitchAndFamily);
  return out;
}

int SystemReport() {
  const char* path = ReportLogPath();
  if (!*path) return 0;
  // Probe first: the clock measurement takes a second, and the log is opened only once.
  std::string text = FormatSystemReport(GatherSystemFacts());
  // This mode opens only an existing file, so without a log the report is dropped and 0 is
  // returned. Writing would start at the beginning, hence the seek to the end.
  FILE* file = std::fopen(path, "rt+");
  if (!file) return 0;
  std::fseek(file, 0, SEEK_END);
  std::fputs(text.c_str(), file);
  std::fclose(file);
  return 1;
}
