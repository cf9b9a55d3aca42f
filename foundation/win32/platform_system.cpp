// Win32 implementation of the machine probes of the system report.
#include <windows.h>

#include <cpuid.h>
#include <x86intrin.h>

#include <cstring>

#include "foundation/platform.h"

namespace plat {

// Gathers facts about the machine: system version, processor, clocks, memory, disk space, screen
// and icon font. The probes share no state and can run in any order, except that CpuId needs
// CpuIdAvailable to have said yes. The version and font probes clear their output first, so a
// failed query leaves zeros instead of old data.
bool GetOsVersion(OsVersion* out) {
  std::memset(out, 0, sizeof *out);
  OSVERSIONINFOA info;
  std::memset(&info, 0, sizeof info);
  // The call recognises the structure by this size and fails without it.
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return false;
  out->major = info.dwMajorVersion;
  out->minor = info.dwMinorVersion;
  out->build = info.dwBuildNumber;
  out->platformId = info.dwPlatformId;
  // Equal sizes keep the copy below within both buffers.
  static_assert(sizeof out->servicePack == sizeof info.szCSDVersion, "service-pack text");
  std::memcpy(out->servicePack, info.szCSDVersion, sizeof out->servicePack);
  out->servicePack[sizeof out->servicePack - 1] = '\0';
  return true;
}

// The compiler's helper toggles the identification flag to find out.
bool CpuIdAvailable() { return __get_cpuid_max(0, nullptr) != 0; }

// The order is eax, ebx, ecx, edx. The vendor text of leaf 0 runs ebx, edx, ecx, so it is read
// from regs 1, 3, 2.
void CpuId(uint32_t leaf, uint32_t regs[4]) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid(leaf, a, b, c, d);
  regs[0] = a;
  regs[1] = b;
  regs[2] = c;
  regs[3] = d;
}

// The instruction does not wait for earlier ones to finish, so very short intervals are imprecise.
uint64_t ReadCycleCounter() { return __rdtsc(); }

int64_t PerformanceCounter() {
  LARGE_INTEGER v;
  return QueryPerformanceCounter(&v) ? v.QuadPart : 0;
}

// Test for 0 before dividing a counter difference by it.
int64_t PerformanceFrequency() {
  LARGE_INTEGER v;
  return QueryPerformanceFrequency(&v) ? v.QuadPart : 0;
}

void MemoryStatus32(uint32_t out[8]) {
  MEMORYSTATUS status;
  std::memset(&status, 0, sizeof status);
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  // The eight values follow the field order of MEMORYSTATUS, length first.
  out[0] = status.dwLength;
  out[1] = status.dwMemoryLoad;
  out[2] = static_cast<uint32_t>(status.dwTotalPhys);
  out[3] = static_cast<uint32_t>(status.dwAvailPhys);
  out[4] = static_cast<uint32_t>(status.dwTotalPageFile);
  out[5] = static_cast<uint32_t>(status.dwAvailPageFile);
  out[6] = static_cast<uint32_t>(status.dwTotalVirtual);
  out[7] = static_cast<uint32_t>(status.dwAvailVirtual);
}

bool DiskFreeForCaller(const char* path, uint64_t* bytes) {
  // Looked up at run time: the oldest systems lack it.
  using DiskFreeEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
  // Every Win32 process has kernel32 loaded, so no reference is taken and none must be freed.
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (!kernel) return false;
  auto query = reinterpret_cast<DiskFreeEx>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
  if (!query) return false;
  ULARGE_INTEGER available;  // the totals are optional and not asked for
  // The figure respects the user's disk quota and can be below the volume's free space. On failure
  // the caller's value stays untouched.
  if (!query(path, &available, nullptr, nullptr)) return false;
  *bytes = available.QuadPart;
  return true;
}

void ScreenSize(int* width, int* height) {
  *width = GetSystemMetrics(SM_CXSCREEN);
  *height = GetSystemMetrics(SM_CYSCREEN);
}

bool GetIconTitleFont(IconFont* out) {
  std::memset(out, 0, sizeof *out);
  LOGFONTA font;
  if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0)) return false;
  static_assert(sizeof out->face == sizeof font.lfFaceName, "face name");
  std::memcpy(out->face, font.lfFaceName, sizeof out->face);
  out->face[sizeof out->face - 1] = '\0';
  out->width = font.lfWidth;
  out->height = font.lfHeight;
  out->pitchAndFamily = font.lfPitchAndFamily;
  return true;
}

}  // namespace plat
