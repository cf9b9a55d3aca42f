// The game player's life cycle: single instance, start-up, the game thread, the main pump and
// shut-down, with the program-wide state they share.
#pragma once

#include <windows.h>

#include <atomic>

#include "foundation/win32/thread.h"

// 1 when the show command was SW_SHOW: the editor started the game for a test play.
extern int g_bStartedByEditor;
// Set just before thGame starts; painting, "Window.dat" and shut-down read it.
extern int g_bGameRunning;
// The last wParam of WM_ACTIVATEAPP; while 0 the pump waits and the workers sleep.
extern std::atomic<int> g_bAppActive;
// Graphics in a window (1) or full screen (0); the colour depth in use (8, 16 or 32).
extern int g_bWindowed;
extern int g_nColorDepth;
// DirectDraw: the back buffer is presented by a blit rather than a flip.
extern int g_bFlipOrBlit;
// 1 when the game was started straight into one stage file.
extern int g_bSingleStage;

// Name of the mutex that keeps a second copy from running unasked.
extern const char kGameMutexName[];

// The entry point's first work: trace log name, report log with its version line and the
// system report, then the editor start and the stage file from the show command and the
// command line. False when the report log cannot be created.
bool PrepareGameProcess(const char* commandLine, int showCommand);

// The single-instance rule. Creates the mutex; when another copy holds it, asks whether to
// end that copy and restart. 1 to go on (mutex in *mutex), 0 when refused or the old copy
// could not be ended (nothing held).
int AcquireGameInstance(HANDLE* mutex);
void ReleaseGameInstance(HANDLE mutex);

// Registers the class and creates the hidden 640 x 480 main window at 100,100, centred on
// the desktop. False (with the error box when creation fails) when it cannot.
bool CreateGameWindow(HINSTANCE inst);

// The long initialisation on the main thread; true when the game can run. On false the
// caller runs ShutdownGame, which releases whatever was acquired.
bool InitGame(const char* commandLine, int showCommand);
// Play from a stage file: the progress is reset, the stage (with `numbered` its newest
// numbered copy, else the file itself) loaded into PlayStage and LoadedStage, the free-play
// lives set and the file stored in the progress relative to the current folder. False when
// it cannot be loaded (the loader has told why).
bool StartStageFile(const char* path, int numbered = 1);

// The fixed transparent colour of the 24-bit bitmap format at `depth` bits: at 16 bits the
// colour the bitmap copy and the load colour key take, at other depths the layer's transparent
// colour itself (DDSetTransmit by components). Start-up calls it after the layer has taken
// the reference bitmap's colour.
void ApplyConfiguredTransmit(int depth, BYTE red, BYTE green, BYTE blue);

// "Direct3D" after the drawing-mode question: values below 2 stay; 2 or more ask with the
// start-up dialog unless "user_data\Boot.dat" says not to, and take the drawing mode of that
// record (Direct3D when the file is missing). -1 when the player cancelled the start.
int ResolveDrawingMode(int direct3d);

// Starts the thread with the body and posts it WM_APP until its message queue exists. False
// when the thread cannot be started or ends before it took a message.
bool StartThreadWithQueue(cThread& thread, cThread::ThreadFunction body);

// Starts thGame with GameLoop and posts it WM_APP until its message queue exists. False when
// the thread cannot be started (then nothing was posted).
bool StartGameThread();

// The main thread's pump until WM_QUIT; gives its wParam.
int RunGamePump();

// Releases what InitGame acquired and writes "Replay.dat" and "Free.dat" when the game ran;
// safe after a partial InitGame and a second time.
void ShutdownGame();

// Body of thGame: a frame of the scene manager per pass while the program is active.
unsigned __stdcall GameLoop(void* argument);

// Pauses thGame, thPause, thRanking and thStageLoad (in this order) at their pause points,
// and lets them go on again. Main thread, around every modal dialog and the quit question.
void SuspendWorkers();
void ResumeWorkers();

// The whole entry point, for the program's WinMain and for tests.
int GameMain(HINSTANCE inst, const char* commandLine, int showCommand);
