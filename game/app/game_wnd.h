// The game player's main window: zoom, placement ("Window.dat"), the close sequence, the
// requests it serves for the worker threads, and the notices to the editor.
#pragma once

#include <windows.h>

#include <atomic>

#include "foundation/serial_record.h"
#include "foundation/win32/wnd.h"

// Window class of the main window, and the editor's frame window that receives the notices.
extern const char kGameWndClass[];
extern const char kEditorWndClass[];
extern const char kEditorWndTitle[];

// Requests of the worker threads to the main window (WM_USER + n).
enum : UINT {
  kMsgRankingName = WM_USER + 1,   // 1025 ranking-name dialog
  kMsgStageFile = WM_USER + 2,     // 1026 stage-file dialog
  kMsgReplayLoad = WM_USER + 3,    // 1027 load-replay dialog
  kMsgReplayFile = WM_USER + 4,    // 1028 save-replay file dialog; wParam recording 0 or 1
  kMsgPlaySound = WM_USER + 5,     // 1029 sound effect wParam
  kMsgMusic = WM_USER + 6,         // 1030 music slot wParam (0-6), lParam database music
  kMsgReplaySave = WM_USER + 9,    // 1033 replay-save dialog; wParam recording 0 or 1
  kMsgDeviceReset = WM_USER + 100, // 1124 Direct3D device reset
  kMsgRequestFirst = WM_USER + 1,
  kMsgRequestLast = WM_USER + 100,
};

// Notice kinds (COPYDATASTRUCT::dwData) and values sent to the editor.
enum : int { kNoticeKindEnded = 0, kNoticeKindStarted = 1 };

// "user_data\Window.dat": where the window was and how large its client area was.
class cWindowData : public cSerialRecord {
 public:
  cWindowData();
  void RegisterFields(int version) override;
  // Reads the record, then keeps x and y within 0 and the full-screen size.
  [[nodiscard]] bool Load(cDataFile* fp) override;

  int m_nX = 0;
  int m_nY = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_bMaximized = 0;
};

// Position limits of a loaded "Window.dat": 0 up to the full-screen width and height.
void ClampWindowPos(int* x, int* y, int fullWidth, int fullHeight);

// Where the window stored in "Window.dat" opens, kept on the desktop's work area `work`
// (`frameW` x `frameH` is what the frame adds to the client area). "WindowMode" 1: a client
// size that is not a zoom of 640 x 480 up to MaxZoomFor(work) is not taken (`zoomToFit`).
// "WindowMode" 2: the client size is kept between 100 x 100 and what the work area holds.
// Then the window is moved, as little as it can be, so that it lies on the work area (its
// top-left corner on it when the window is larger).
struct StoredPlacement {
  bool zoomToFit;
  int x, y, width, height;  // the window's top-left corner and its client size
};
StoredPlacement FitStoredWindow(const cWindowData& stored, int windowMode, const RECT& work,
                                int frameW, int frameH);

// Zoom arithmetic of the 640 x 480 screen, apart from the window for tests.
// The largest whole zoom whose client area fits the work area's right and bottom edges.
int MaxZoomFor(const RECT& work);
// The zoom the client size shows (the smaller of both axes).
int ZoomOf(int clientWidth, int clientHeight);
// Where the window goes for zoom z: centred on the old client centre horizontally, same top,
// kept within the work area (right and bottom first, then 0).
POINT ZoomedWindowPos(int oldLeft, int oldTop, int oldClientWidth, int zoom, const RECT& work);

class cGameWnd : public cWnd {
 public:
  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;

  // The main pump's idle pass: turns one pending dialog request into its message. Gives 1.
  int IdlePass();
  int GetMaxZoom() const;
  int GetZoom() const;
  void SetZoom(int zoom);
  void ZoomToFit();
  // Gives the music slot the file and volume of database music `number`.
  void SetMusicSlot(int slot, int number);
  // The client size of the window (SetViewSize keeps the position).
  void SetClientSize(int width, int height) { SetViewSize(width, height); }
  // Opens the window where "Window.dat" had it, kept on the desktop (FitStoredWindow), or
  // zoomed to fit.
  void PlaceAsStored(const cWindowData& stored, int windowMode);

  // Set when the close could not write "Window.dat"; shut-down tells it with the other
  // files it writes, in one message.
  int m_bWindowDataUnsaved = 0;

 private:
  int m_bClosing = 0;  // set while the close waits for the workers to end
  void AddZoomEntries(HWND wnd);
  LRESULT OnClose(HWND wnd);
  LRESULT OnRequest(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  void PlayMusicSlot(int slot, LPARAM databaseMusic);
};

// The one main window object.
extern cGameWnd MainWnd;

// The window class procedure: forwards to MainWnd.
LRESULT CALLBACK GameWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// Registers the class "Marrowlantern" with GameWndProc; false when it fails.
bool RegisterGameWndClass(HINSTANCE inst);

// Request flags of the dialog requests, polled by the main thread's idle pass.
extern std::atomic<int> g_bStageFileRequest;
extern std::atomic<int> g_bReplayLoadRequest;
extern std::atomic<int> g_bReplaySaveRequest;
extern std::atomic<int> g_nReplaySaveRecording;
extern std::atomic<int> g_bRequestDone;
extern std::atomic<int> g_bRequestOK;
extern std::atomic<int> g_bRankingNameDone;
extern std::atomic<int> g_bReplaySaveDone;
extern int g_bZoomEntriesAdded;

// Sends a request to the main window from any of the program's threads and gives the
// handler's result (0 when there is no main window). The window serves a request message
// only when it comes through here, so another process cannot make it open dialogs, play
// sounds or reset the device. A worker counts as waiting for the main thread meanwhile.
LRESULT SendRequest(UINT msg, WPARAM wp, LPARAM lp);
// True (once) when the message now being handled was issued by SendRequest on one of the
// program's threads; false for anything else (another process, a posted message).
bool TakeRequestTicket(UINT msg, WPARAM wp, LPARAM lp);

// Loop byte of the database music asked for through slot 6 (PlayDatabaseBgm).
extern int g_nDatabaseBgmLoop;

// Raises a dialog request flag and waits for the main thread to serve it; gives the OK flag.
int RequestDialog(std::atomic<int>& request);

// Sound effect of a fixed slot (0-16, the system sounds) or of the sound database (0 plays
// nothing; number n plays slot n + 16).
void PlaySe(int slot);
// Music of the music database through slot 6.
void PlayDatabaseBgm(int number, int loop);

// Sends one notice to the editor's frame window, if there is one. wParam is the game's main
// window handle (null once the window is destroyed).
void GameNotice(int kind, int value);
