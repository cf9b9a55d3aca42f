// The stage editor's test-play fixtures: a playable program folder and the recording frame.
#include "playable_project.h"

#include <tlhelp32.h>

#include <string>
#include <utility>

#include "editor/app/app_startup.h"
#include "editor/app/frame_wnd.h"
#include "foundation/platform.h"
#include "support/file_fixture.h"
#include "support/program_folder.h"
#include "tools/gen/art.h"
#include "tools/gen/audio.h"
#include "tools/gen/hbt.h"
#include "tools/gen/project.h"
#include "editor/toolbar_strips.h"

::testing::AssertionResult MakePlayableProject() {
  // Paths are relative, so the caller has to make the target folder current first. Each parent
  // stands before its subfolders, and the first folder that cannot be made ends the set-up.
  for (const char* f : {"default", "default/database", "default/stg4", "default/plt4", "bmp",
                        "bmp/plt", "bmp/hbt", "bmp/back", "bmp/chara_sp", "bmp/effect",
                        "bmp/picture", "bmp/sword", "bmp/convert", "e_bmp", "e_data", "wave",
                        "bgm"}) {
    if (!plat::MakeFolder(f)) return ::testing::AssertionFailure() << "folder " << f;
  }
  std::string failed;
  // The chain stops at the first writer that fails.
  if (!(WriteDefaultData(".", &failed) && WriteEditConfig(".", &failed) &&
        WritePictures(".", &failed) && WriteSounds(".", &failed) &&
        WriteBlendTables(".", &failed))) {
    return ::testing::AssertionFailure() << "generated project: " << failed;
  }
  if (!WriteTestFile("System.ini", SystemIniText(true))) {
    return ::testing::AssertionFailure() << "System.ini";
  }
  char here[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, here);
  // The data folder is a copy of default, so this has to come after the writers have filled
  // default.
  if (!plat::ShellCopyFolder(nullptr, (std::string(here) + "\\default").c_str(),
                             (std::string(here) + "\\data").c_str())) {
    return ::testing::AssertionFailure() << "copying default to data";
  }
  WriteToolbarStrips();
  const std::string game = TestProgramFolder() + "\\Marrowlantern_Game.exe";
  // FALSE lets the copy replace a program file left in the folder.
  if (!CopyFileA(game.c_str(), "Marrowlantern_Game.exe", FALSE)) {
    return ::testing::AssertionFailure() << "copying " << game << ": error " << GetLastError();
  }
  return ::testing::AssertionSuccess();
}

// Finds the players by program name, whatever folder they run from, and ends each one it may open.
void EndGamePlayer() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32 entry;
  // Process32First fails unless the structure's size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32First(snap, &entry); ok; ok = Process32Next(snap, &entry)) {
    if (lstrcmpiA(entry.szExeFile, "Marrowlantern_Game.exe") != 0) continue;
    // SYNCHRONIZE is needed for the wait below, in addition to the right to terminate.
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
    if (!process) continue;
    TerminateProcess(process, 1);
    // TerminateProcess does not wait for the process to be gone. The wait gives it up to five
    // seconds before the function goes on.
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
  }
  CloseHandle(snap);
}

// These are static because the window procedure that fills them gets no object pointer.
std::vector<ULONG_PTR> cPlayFrame::s_Notices;
int cPlayFrame::s_Rebuilds = 0;

namespace {

WNDPROC g_FrameProc = nullptr;

// Stands in front of the frame's own procedure. It notes the kind of each WM_COPYDATA and passes
// the message on, while WM_USER with 1 is counted and goes no further.
LRESULT CALLBACK RecordingFrameProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA && lp) {
    // Only the number is kept; the structure behind lp is valid just while the message is handled.
    cPlayFrame::s_Notices.push_back(reinterpret_cast<const COPYDATASTRUCT*>(lp)->dwData);
  }
  if (msg == WM_USER && wp == 1) {
    ++cPlayFrame::s_Rebuilds;
    return 0;
  }
  return CallWindowProcA(g_FrameProc, wnd, msg, wp, lp);
}

}  // namespace

::testing::AssertionResult cPlayFrame::Open() {
  // The class goes again at the end, so that a later start-up registers it as the editor does.
  HINSTANCE inst = GetModuleHandleA(nullptr);
  WNDCLASSEXA known{};
  known.cbSize = sizeof known;
  // Remembers whether the class was missing, since Close may unregister it only if it was
  // registered here.
  registeredHere_ = !GetClassInfoExA(inst, kFrameWndClass, &known);
  if (registeredHere_ && !RegisterEditorClasses(inst)) {
    registeredHere_ = false;
    return ::testing::AssertionFailure() << "registering the editor's classes";
  }
  // The window has no visible style and stands at 9999, 9999, so it does not show during the
  // tests.
  m_hWnd = CreateWindowExA(0, kFrameWndClass, kFrameWndCaption, 0, 9999, 9999, 10, 10, nullptr,
                           nullptr, inst, nullptr);
  if (!m_hWnd) return ::testing::AssertionFailure() << "creating the frame window";
  g_FrameWnd.Attach(m_hWnd);
  // The records are static and outlive a frame, so they are emptied before the new window starts
  // recording.
  s_Notices.clear();
  s_Rebuilds = 0;
  g_FrameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingFrameProc)));
  return ::testing::AssertionSuccess();
}

void cPlayFrame::Close() {
  if (m_hWnd) {
    // The frame's own procedure goes back first, so destroying the window runs without the
    // recorder.
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_FrameProc));
    DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    g_FrameWnd.m_hWnd = nullptr;
    // The frame window's end posted the quit message; it is not for the test program.
    MSG msg;
    PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
  // A class cannot be unregistered while one of its windows exists, so this comes after
  // DestroyWindow.
  if (registeredHere_) UnregisterClassA(kFrameWndClass, GetModuleHandleA(nullptr));
  registeredHere_ = false;
}

bool cPlayFrame::HasNotice(ULONG_PTR kind) {
  for (ULONG_PTR k : s_Notices) {
    if (k == kind) return true;
  }
  return false;
}

::testing::AssertionResult PlayUntilClosed(const cTestDeadline& deadline) {
  std::string missed;
  // Each wait also ends when the test-play flag is 0, so a player that stops early does not use up
  // the deadline.
  const auto started = PumpEditorUntil(deadline, "the player's start notice", [] {
    return cPlayFrame::HasNotice(kNoticeStarted) || g_bTestPlay == 0;
  });
  if (!started) {
    // A missed step is noted instead of returned at once. The later steps still run, the player is
    // ended in any case, and the result names all that was missed.
    missed += std::string(" the start notice (") + started.message() + ");";
  } else if (!cPlayFrame::HasNotice(kNoticeStarted)) {
    missed += " the start notice (the player ended first);";
  }
  // The player runs until its window closes; it is closed once the player shows it, and its
  // end clears the flag.
  HWND player = nullptr;
  const auto shown = PumpEditorUntil(deadline, "the player's window to show", [&] {
    player = FindWindowA("Marrowlantern", nullptr);
    return (player && IsWindowVisible(player)) || g_bTestPlay == 0;
  });
  if (!shown) {
    missed += std::string(" the player's window (") + shown.message() + ");";
  } else if (!player) {
    missed += " the player's window (the player ended first);";
  }
  // Posting does not wait for the other process, so a player that does not answer cannot block the
  // test here.
  if (player) PostMessageA(player, WM_CLOSE, 0, 0);
  const auto cleared =
      PumpEditorUntil(deadline, "the cleared test-play flag", [] { return g_bTestPlay == 0; });
  if (!cleared) missed += std::string(" the cleared flag (") + cleared.message() + ");";
  if (!cPlayFrame::HasNotice(kNoticeEnded)) missed += " the end notice;";
  // Runs after a normal end too, so no player is left over when the next test starts.
  EndGamePlayer();
  if (missed.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the test play missed" << missed;
}
