// The game player's frame timing (lap times, a frame divider, the Direct3D frame pacer) and
// its file and shell utilities.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "game/graphics/dd_types.h"

// Milliseconds since the stopwatch start; with the flag the stopwatch restarts.
int GetElapsed(int bRestart);
// With the flag: the milliseconds since the stopwatch start become the last lap and are
// returned; without it the last lap is returned.
int GetLapTime(int bTake);

// The frame plan of the Direct3D pacer: frame k of a one-second window is due at
// window start + k x 1000 / fps. Pure state, driven with the current time.
struct FramePacer {
  uint32_t dwWindowStart = 0;
  int nFrame = 0;
  bool bStarted = false;
  // True (and the frame counted) when the next frame is due at `now`.
  bool Step(uint32_t now, int nFps);
};

// Ring of the last 16 samples with their average (taken each time the ring wraps).
struct SampleRing {
  uint32_t adwValue[16] = {};
  int nIndex = 0;
  uint32_t dwAverage = 0;
  void Put(uint32_t v);
};

// The Direct3D frame pacer: true when the next frame may be drawn (always under DirectDraw
// or at 0 fps). With `bShow` and a font sheet it draws its statistics onto the back buffer.
bool PaceFrame(int nFps, int bShow, DDSURFACEDATA* lpFont);
// Forgets the pacer's window and statistics (a new start, and between tests).
void ResetFramePacing();

bool FileExists(const char* lpPath);
// Opens the file for reading without sharing and reads its three times; 0 when it cannot.
int GetFileTimes(const char* lpPath, FILETIME* lpCreation, FILETIME* lpAccess,
                 FILETIME* lpWrite);
// MakeAbsolutePath on a string (1 done, 0 unchanged).
int MakeAbsolutePathStr(std::string& path);

// Moves the window, keeping its size, to the centre of the desktop window.
void CenterOnDesktop(HWND hWnd);
// What ShowInExplorer starts: the explorer program, its parameters ("/select,"<file>"", the name quoted) and
// its working folder.
void ExplorerCommand(const char* lpPath, std::string* lpProgram, std::string* lpParameters,
                     std::string* lpFolder);
// Opens the system file explorer on the file's folder with the file selected.
void ShowInExplorer(const char* lpPath, HWND hOwner);
// What starts the explorer for ShowInExplorer: program, parameters, working folder, owner.
using ExplorerLauncher = void (*)(const char* program, const char* parameters,
                                  const char* folder, HWND owner);
// Tests record the start in place of the shell (null: the shell starts it).
void SetExplorerLauncher(ExplorerLauncher launcher);
