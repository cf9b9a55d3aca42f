// The narrow layer through which portable code reaches the operating system.
//
// Portable code (records, containers, logs, model, script) includes this header and never
// a Windows header. Each function has a Win32 implementation in foundation/win32/ and a
// small host one in foundation/host/ used by the native test build; the host side is a
// stand-in for tests, not an emulation of Windows.
#pragma once

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// ---- Time ----------------------------------------------------------------------------
// Milliseconds of the system's multimedia clock; wraps at 2^32 (compare differences).
uint32_t SystemMs();
// Gives up the processor for about the given milliseconds.
void SystemSleep(uint32_t ms);

// ---- Message boxes ---------------------------------------------------------------------
// Shows a modal message box and returns the id of the chosen button (Windows IDOK etc.).
// `owner` is a window handle or null; text and caption are code page 932.
int SystemMessageBox(void* owner, const char* text, const char* caption, unsigned type);

// ---- Message-box owner (foundation/*/platform_message_box.cpp) --------------------------
// The calling thread's active window, or null (always null in the host build).
void* ActiveWindow();

// ---- Main window, fatal stop and data files (fatal.cpp, serial_record.cpp) -----------------
// Posts WM_CLOSE (wParam 0, lParam 0) to the window; nothing for a null handle. Any thread.
void PostCloseWindow(void* window);
// Destroys the window at once; only from the thread that owns it.
void DestroyWindowNow(void* window);
// True when the window exists and the calling thread created it.
bool IsWindowOfThisThread(void* window);
// Replaces `target` by `source` in one step (the old target stays whole until the move
// succeeds, and the move is written through to the disk); false on failure, when both files
// are left as they were.
bool ReplaceFileAtomic(const char* source, const char* target);
// Writes what an open stream holds through to the disk: the run time's buffer, then the
// system's cache of the file. False when either step fails.
bool FlushFileToDisk(std::FILE* fp);

// ---- Files and folders (foundation/*/platform_folders.cpp) --------------------------------
// Paths are code page 932 with backslash separators, as the programs spell them; the host
// build turns the separators (never a 0x5C trail byte) into its own.
// The current folder, without a final backslash (except at a root such as "C:\").
bool GetCurrentFolder(std::string& out);
// The path names a file or folder whose attributes can be read.
bool PathExists(const char* path);
struct FolderEntry {
  std::string name;
  bool folder = false;
  bool link = false;  // a link or junction: removing it must not touch its target
};
// The entries of a folder, without "." and "..". False when it cannot be listed.
bool ListFolder(const char* folder, std::vector<FolderEntry>& out);
bool RemoveFile(const char* path);
bool RemoveEmptyFolder(const char* path);
bool MakeFolder(const char* path);
// Renames a folder; false when the target exists.
bool MoveFolder(const char* from, const char* to);
// The system's copy of a whole folder: `dest` (which does not exist yet) becomes a copy of
// `source`, silently and without confirmation; `owner` owns any window the copy shows.
bool ShellCopyFolder(void* owner, const char* source, const char* dest);

// ---- Machine probes of the system report (foundation/*/platform_system.cpp) -----------------
// The running system's version record; false (and a zeroed record) when it cannot be read.
struct OsVersion {
  uint32_t major, minor, build, platformId;
  char servicePack[128];  // e.g. "Service Pack 1"; zero-terminated
};
bool GetOsVersion(OsVersion* out);
// True when the processor identification instruction is available (its flag can be toggled).
bool CpuIdAvailable();
// Runs it for `leaf`: regs = eax, ebx, ecx, edx. Only when CpuIdAvailable().
void CpuId(uint32_t leaf, uint32_t regs[4]);
uint64_t ReadCycleCounter();
int64_t PerformanceCounter();
int64_t PerformanceFrequency();
// The 32-bit memory status record: length (32), load, total and available physical memory,
// page file and virtual address space, in this order.
void MemoryStatus32(uint32_t out[8]);
// Bytes free for the calling user on the drive of `path` (null: the current drive); false
// when the query function is missing or fails.
bool DiskFreeForCaller(const char* path, uint64_t* bytes);
// The primary screen's size in pixels.
void ScreenSize(int* width, int* height);
// The desktop's icon-title font; false when it cannot be read.
struct IconFont {
  char face[32];
  int width, height;
  unsigned pitchAndFamily;
};
bool GetIconTitleFont(IconFont* out);

}  // namespace plat

// ---- Reading bitmap files (foundation/*/platform_bitmap_files.cpp) --------------------------
namespace plat {
// Opens a file for reading in binary mode; the path is code page 932 with backslash
// separators (the host build turns them into its own). Null when it cannot be opened.
std::FILE* OpenFileForRead(const char* path);
}  // namespace plat

namespace plat {

// ---- Screen ------------------------------------------------------------------------------
// Client area of a full-screen window on the primary display (the work area less the
// caption), in pixels. Restored window placements are kept inside it.
void FullScreenClientSize(int* width, int* height);

}  // namespace plat

namespace plat {

// ---- Stage file recovery (foundation/*/platform_stage_files.cpp) -------------------------
// Moves `source` onto `target`, replacing it (copying when they lie on different drives) and
// writing through to the disk; false, both files as they were, on failure.
bool MoveFileOver(const char* source, const char* target);
// Copies `source` onto `target`, replacing it, and writes the copy through to the disk;
// false on failure (a target that was being replaced may then be partial).
bool CopyFileOver(const char* source, const char* target);

}  // namespace plat
