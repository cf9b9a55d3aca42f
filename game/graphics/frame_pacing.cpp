// The game player's frame timing and its file and shell utilities.
#include "game/graphics/frame_pacing.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "foundation/clock.h"
#include "foundation/file_util.h"
#include "foundation/timing.h"
#include "game/graphics/dd_blit.h"

namespace {

// Decides when the next Direct3D frame is due and measures lap times, beside some file and shell
// helpers. PaceFrame is polled with the wanted rate, asks FramePacer::Step and, on an accepted
// frame, may draw averages from two SampleRings; its state stays in g_Pacing until
// ResetFramePacing. GetElapsed and GetLapTime read one stopwatch shared by the program, and this
// variable keeps the last lap between calls.
int g_nLastLap = 0;

// bStatsDrawn is set when statistics are drawn and cleared by the next showing call, which takes
// one sample; further polls before the next drawn frame add none.
struct PacerState {
  FramePacer pacer;
  SampleRing laps, rates;
  bool bStatsDrawn = false;
};
PacerState g_Pacing;

}  // namespace

bool FramePacer::Step(uint32_t now, int nFps) {
  if (!bStarted) {
    bStarted = true;
    dwWindowStart = now;
  }
  // At 60 fps frame 3 is due 50 ms after the window start. Counting in double from that start
  // keeps the fractions: whole steps of 16 ms would put frame 59 at 944 ms instead of 983.3.
  const double due = nFrame * 1000.0 / nFps;
  if (due > static_cast<double>(MsSince(now, dwWindowStart))) return false;
  if (++nFrame >= nFps) {
    nFrame = 0;
    dwWindowStart = now;
  }
  return true;
}

// dwAverage stays 0 until 16 samples are in and then changes once per 16. Sixteen samples of 17
// sum to 272, and 272 >> 4 is 17.
void SampleRing::Put(uint32_t v) {
  adwValue[nIndex++] = v;
  if (nIndex > 15) {
    nIndex = 0;
    uint32_t sum = 0;
    for (uint32_t x : adwValue) sum += x;
    dwAverage = sum >> 4;
  }
}

bool PaceFrame(int nFps, int bShow, DDSURFACEDATA* lpFont) {
  if (!lpDTCon || nFps == 0) return true;
  const uint32_t now = NowMs();
  PacerState& s = g_Pacing;
  if (!s.pacer.bStarted) {
    s.pacer.bStarted = true;
    s.pacer.dwWindowStart = now;
  }
  const bool show = bShow && lpFont;
  if (show && s.bStatsDrawn) {
    s.bStatsDrawn = false;
    s.laps.Put(static_cast<uint32_t>(GetLapTime(0)));
    s.rates.Put(static_cast<uint32_t>(GetFps(false)));
  }
  if (!s.pacer.Step(now, nFps)) return false;
  if (show) {
    DDDrawBitmapTextFormat(&BackBuffer, 0, 16, 8, 16, lpFont,
                           "FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u",
                           s.rates.dwAverage, s.laps.dwAverage, s.pacer.dwWindowStart,
                           (unsigned)s.pacer.nFrame);
    s.bStatsDrawn = true;
  }
  return true;
}

void ResetFramePacing() {
  g_Pacing = PacerState();
}

// True for a folder as well, since folders have attributes too.
bool FileExists(const char* lpPath) {
  return lpPath && GetFileAttributesA(lpPath) != INVALID_FILE_ATTRIBUTES;
}

int GetFileTimes(const char* lpPath, FILETIME* lpCreation, FILETIME* lpAccess,
                 FILETIME* lpWrite) {
  HANDLE h = CreateFileA(lpPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  const BOOL ok = GetFileTime(h, lpCreation, lpAccess, lpWrite);
  CloseHandle(h);
  return ok ? 1 : 0;
}

int MakeAbsolutePathStr(std::string& path) {
  char buf[kMaxPath];
  // Leaves room for the terminating zero; path itself is changed only after MakeAbsolutePath
  // succeeds.
  if (path.size() >= sizeof buf) return 0;
  std::strcpy(buf, path.c_str());
  if (!MakeAbsolutePath(buf)) return 0;
  path = buf;
  return 1;
}

void CenterOnDesktop(HWND hWnd) {
  RECT desk, rc;
  GetWindowRect(GetDesktopWindow(), &desk);
  GetWindowRect(hWnd, &rc);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // An 800 x 600 window on a 1920 x 1080 desktop goes to (560, 240); a window larger than the
  // desktop gets a negative position.
  MoveWindow(hWnd, (desk.right - w) / 2, (desk.bottom - h) / 2, w, h, TRUE);
}

void ExplorerCommand(const char* lpPath, std::string* lpProgram, std::string* lpParameters,
                     std::string* lpFolder) {
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  *lpProgram = std::string(windows) + "\\EXPLORER.EXE";
  char name[kMaxPath] = {}, folder[kMaxPath] = {};
  std::strncpy(name, lpPath, kMaxPath - 1);
  std::strncpy(folder, lpPath, kMaxPath - 1);
  // The parameters carry the bare name and lpFolder the rest of the path, so a launcher needs both
  // to find the file.
  StripPath(name);
  RemoveFileName(folder);
  // Quoted: a name with blanks or commas is still one argument.
  *lpParameters = std::string("/select,\"") + name + "\"";
  *lpFolder = folder;
}

namespace {

void ShellStartsExplorer(const char* program, const char* parameters, const char* folder,
                         HWND hOwner) {
  SHELLEXECUTEINFOA info;
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.hwnd = hOwner;
  info.lpVerb = "open";
  info.lpFile = program;
  info.lpParameters = parameters;
  info.lpDirectory = folder;
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExA(&info);
}

ExplorerLauncher g_pExplorerLauncher = nullptr;

}  // namespace

void SetExplorerLauncher(ExplorerLauncher launcher) { g_pExplorerLauncher = launcher; }

// The strings live only during the call, so a launcher that keeps them must copy them.
void ShowInExplorer(const char* lpPath, HWND hOwner) {
  std::string program, parameters, folder;
  ExplorerCommand(lpPath, &program, &parameters, &folder);
  (g_pExplorerLauncher ? g_pExplorerLauncher : ShellStartsExplorer)(
      program.c_str(), parameters.c_str(), folder.c_str(), hOwner);
}

int GetElapsed(int bRestart) {
  // Taken before the restart, which would otherwise move the start this time is measured from.
  const int elapsed = MsSince(NowMs(), ProgramTimeBase().StopwatchStart());
  if (bRestart) StartStopwatch();
  return elapsed;
}

int GetLapTime(int bTake) {
  if (bTake) g_nLastLap = MsSince(NowMs(), ProgramTimeBase().StopwatchStart());
  return g_nLastLap;
}
