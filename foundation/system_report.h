// The machine probes behind the system report: Windows version, processor, memory, disk.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/platform.h"

struct CpuInfo {
  char brand[256];   // the 48-character brand string, or "" when the processor has none
  char vendor[256];  // the 12-character vendor string
  int mmx;
  int sse;
  int sse2;
  int amd3dnow;
  int amd3dnowExt;
  double clock;  // measured time-stamp-counter rate in hertz
};

// The platform's 32-bit memory status, as far as the system report uses it.
struct MemoryStatus {
  uint32_t dwMemoryLoad;
  uint32_t dwTotalPhys;
  uint32_t dwAvailPhys;
  uint32_t dwTotalVirtual;
  uint32_t dwAvailVirtual;
};

// Names the running Windows ("Windows 7 Service Pack 1 PID 2 Build 7601") and reports its
// version as the system report understands it (1.x for the 95/98/Me family). Each output
// may be null.
void GetWindowsName(std::string* text, int* major, int* minor);
// The same for a given version record.
std::string WindowsNameOf(const plat::OsVersion& v, int* major, int* minor);
// The running version, as GetWindowsName reports it, is at least major.minor.
bool IsWindowsAtLeast(int major, int minor);

void GetMemoryStatus(MemoryStatus* status);
// Available physical memory in bytes.
unsigned GetFreeMemory();

// Fills `info` from the processor identification instruction and MeasureCpuClock.
void GetCpuInfo(CpuInfo* info);
// The identification part of GetCpuInfo over a given instruction (null: not available);
// the clock is left 0.
void ReadCpuId(CpuInfo* info, void (*cpuid)(uint32_t leaf, uint32_t regs[4]));
// The time-stamp counter's rate in hertz, measured over one second of busy waiting.
double MeasureCpuClock();

// Bytes free for the caller on the drive of `path` (null: the current drive), at most
// 2147483647; 0 when the query is missing or fails.
int GetDiskFree(const char* path);
// The clamp of GetDiskFree: byte counts of 2^31 or more become 2147483647.
int DiskFreeFromBytes(uint64_t bytes);

// Everything the system report shows, gathered by the probes.
struct SystemFacts {
  std::string windowsName;
  CpuInfo cpu;
  MemoryStatus memory;
  int diskFree;
  int screenWidth, screenHeight;
  plat::IconFont font;
};
SystemFacts GatherSystemFacts();
// The report's lines, each ending in a newline.
std::string FormatSystemReport(const SystemFacts& facts);
