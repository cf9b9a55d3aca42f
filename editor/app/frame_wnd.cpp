// The editor's frame window: quit confirmation, activation, minimise and restore, the game
// player's notices and the rebuild request of the stage editor window.
#include "editor/app/frame_wnd.h"

#include <string>

#include "editor/base/win32/editor_globals.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/message_box.h"
#include "model/stage.h"
#include "model/stage_doc.h"

const char kFrameWndClass[] = "Marrowlantern_Editor";
const char kFrameWndCaption[] = "Marrowlantern";

cFrameWnd::~cFrameWnd() {
  delete m_pStageWnd;
  m_pStageWnd = nullptr;
}

bool cFrameWnd::RegisterClass(HINSTANCE inst) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &StaticProc;
  wc.hInstance = inst;
  wc.hIcon = LoadIconA(inst, MAKEINTRESOURCEA(103));
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kFrameWndClass;
  return RegisterClassExA(&wc) != 0;
}

LRESULT CALLBACK cFrameWnd::StaticProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  return g_FrameWnd.WindowProc(wnd, msg, wp, lp);
}

void cFrameWnd::Attach(HWND wnd) {
  InitBase(0, nullptr);
  m_hWnd = wnd;
  m_pfnProc = reinterpret_cast<void*>(&StaticProc);
}

LRESULT cFrameWnd::BaseProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Before Attach the messages of the window's creation belong to no object yet.
  if (wnd != m_hWnd) return 0;
  return WindowBaseProc(wnd, msg, wp, lp);
}

LRESULT cFrameWnd::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT base = BaseProc(wnd, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      return 0;
    case WM_DESTROY:
      g_StageLoader.Exit();
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      // The stage editor window's save questions come first; their Cancel keeps the editor.
      if (m_pStageWnd && !m_pStageWnd->ConfirmSaves()) return 0;
      if (ConfirmQuit(wnd, false)) DestroyWindow(wnd);
      return 0;
    case WM_ACTIVATEAPP:
      g_bAppActive = static_cast<int>(wp);
      if (!m_pStageWnd || !m_pStageWnd->m_hWnd || lp == 0) return 0;
      if (wp) {
        RestoreWindows();
      } else if (m_nFocusTarget == 0 && m_pStageWnd->m_bMinimized) {
        m_pStageWnd->ShowWithToolWindows(false);
        ShowWindow(wnd, SW_MINIMIZE);
      }
      return 0;
    case WM_WINDOWPOSCHANGING:
      SendMessageA(wnd, WM_ACTIVATEAPP, 1, 0);
      return 0;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_RESTORE && m_pStageWnd && m_pStageWnd->m_hWnd) RestoreWindows();
      return 0;
    case WM_COPYDATA:
      OnCopyData(wp, reinterpret_cast<const COPYDATASTRUCT*>(lp));
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) PostMessageA(wnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_USER:
      ReloadStage(wp);
      return 0;
    case WM_MOVE:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      return 0;
    default:
      break;
  }
  return base ? 0 : DefWindowProcA(wnd, msg, wp, lp);
}

void cFrameWnd::OnCopyData(WPARAM, const COPYDATASTRUCT* data) {
  // The notice carries a 32-bit value; a structure too small to hold it is not a notice.
  if (!data || !data->lpData || data->cbData < 4) return;
  if (data->dwData != kNoticeEnded) return;
  // The test play ended or the game failed to start (the value says which; both are handled
  // alike). The test play emptied the undo snapshots.
  if (!StageDoc.m_strPath.empty()) {
    SizeUndoBuffers(EdStage.m_nUndoCount, EdStage.m_nPitch, EdStage.m_nHeight);
  }
  if (m_pStageWnd && m_pStageWnd->m_hWnd) SetActiveWindow(m_pStageWnd->m_hWnd);
  g_bTestPlay = 0;
}

void cFrameWnd::CreateStageWnd() {
  delete m_pStageWnd;
  m_pStageWnd = new cStageWnd(m_hWnd, &g_App);
  m_pStageWnd->CreateModeless(0, true);
  g_pStageWnd = m_pStageWnd;
  m_pStageWnd->CreateToolWindows();
}

void cFrameWnd::ReloadStage(WPARAM) {
  Sleep(100);
  delete m_pStageWnd;
  m_pStageWnd = nullptr;
  g_pStageWnd = nullptr;
  // The new window starts on a fresh document that still names the open stage (and keeps
  // its changed flags), with the cursor on the first cell.
  const std::string path = StageDoc.m_strPath;
  const int32_t open = StageDoc.m_bStageOpen;
  StageDoc.Reset();
  StageDoc.m_strPath = path;
  StageDoc.m_bStageOpen = open;
  g_StageCursor = StageCursor{};
  CreateStageWnd();
  g_pStageWnd = m_pStageWnd;
  if (m_pStageWnd->m_hWnd) SetFocus(m_pStageWnd->m_hWnd);
}

void cFrameWnd::RestoreWindows() {
  ShowWindow(m_hWnd, SW_RESTORE);
  g_bFocusRestore = true;
  if (m_nFocusTarget != 0) return;
  if (m_pStageWnd && m_pStageWnd->m_hWnd && m_pStageWnd->m_bInit && m_pStageWnd->m_bMinimized) {
    m_pStageWnd->ShowWithToolWindows(true);
    m_pStageWnd->m_bMinimized = 0;
  }
}
