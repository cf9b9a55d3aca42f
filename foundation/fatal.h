// The fatal flag, the fatal stop of both programs, the out-of-memory stop and RandomRange.
#pragma once

#include <cstdint>

// 0 at start, 1 after any fatal stop; never cleared. While it is 1 no data file is opened
// for writing, the editor skips its folder backups and its shutdown saves nothing. A plain
// integer: any thread may set it, and it only ever goes to 1.
extern int g_bFatal;

// The program's main window (an HWND), the target of the fatal stop; set by each program's
// start-up. Null until then, when the stop only sets the flag.
extern void* g_hMainWnd;

// How a fatal stop closes the main window.
enum eFatalStop {
  kStopPostClose,  // post WM_CLOSE (library code and the whole game player)
  kStopDestroy,    // destroy the window at once (the editor's data-model and dialog code)
  kStopModel,      // the data model both programs share: the way its program chose
};

// The way kStopModel closes the main window: the editor installs kStopDestroy at start-up,
// the game player kStopPostClose, which holds until a program installs its own. Set once,
// before any data file is read.
void SetModelFatalStop(eFatalStop how);

// Sets the fatal flag and posts WM_CLOSE to the main window. Returns to the caller, which
// carries on with the value it was given. Any thread.
void FatalStop();

// Sets the fatal flag and destroys the main window at once. A thread that does not own the
// window cannot destroy it: from there it posts WM_CLOSE instead.
void FatalStopDestroy();

// The stop of the given kind.
void FatalStopBy(eFatalStop how);

// After an allocation that returned nothing: the error box "メモリが不足しています！" owned by
// the active window, then the fatal stop posting WM_CLOSE. The caller gives up its operation.
void FatalOutOfMemory();

// A random integer between a and b inclusive, the bounds in either order, from the calling
// thread's generator (RandomNext). Spans wider than 32768 never reach their upper part.
int RandomRange(int a, int b);

// The calling thread's generator, as the C run time of both programs defines it: a 32-bit
// state per thread (1 until the thread seeds it); each draw sets
// state = state * 214013 + 2531011 and yields bits 16 to 30, 0..32767. Replays depend on this
// exact sequence, on every platform.
int RandomNext();
void RandomSeed(uint32_t seed);
