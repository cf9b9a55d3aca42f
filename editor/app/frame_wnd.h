// The editor's off-screen frame window: taskbar entry, quit, activation, the game player's
// notices and the rebuild of the stage editor window.
#pragma once

#include <windows.h>

#include "editor/base/win32/frame_host.h"

class cStageWnd;

// The frame window's class name and caption.
extern const char kFrameWndClass[];
extern const char kFrameWndCaption[];

// Data kinds of the game player's WM_COPYDATA notices.
enum : ULONG_PTR { kNoticeEnded = 0, kNoticeStarted = 1 };

class cFrameWnd : public cFrameHost {
 public:
  cFrameWnd() = default;
  ~cFrameWnd() override;

  LRESULT WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override;
  LRESULT BaseProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

  // Registers the window class with the static procedure below; false when it fails.
  static bool RegisterClass(HINSTANCE inst);
  // Forwards every message to the one global frame window object.
  static LRESULT CALLBACK StaticProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

  // Takes the created window: a top-level window without parent or application object.
  void Attach(HWND wnd);
  // Replaces the stage editor window by a new one, created modeless and shown.
  void CreateStageWnd();
  void OnCopyData(WPARAM wp, const COPYDATASTRUCT* data);
  void ReloadStage(WPARAM wp);
  void RestoreWindows();

  cStageWnd* m_pStageWnd = nullptr;
};

// The one frame window, defined with the other program-wide objects (editor_globals.cpp).
extern cFrameWnd g_FrameWnd;
