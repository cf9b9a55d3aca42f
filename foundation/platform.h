// The narrow layer through which portable code reaches the operating system.
//
// Portable code (records, containers, logs, model, script) includes this header and never
// a Windows header. Each function has a Win32 implementation in foundation/win32/ and a
// small host one in foundation/host/ used by the native test build; the host side is a
// stand-in for tests, not an emulation of Windows.
#pragma once

#include <cstdint>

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

}  // namespace plat
