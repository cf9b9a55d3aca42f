// The game player's main window: procedure, zoom, "Window.dat", the close sequence, the
// requests it serves and the idle pass.
#include "game/app/game_wnd.h"

#include <algorithm>
#include <cstdio>

#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "game/app/game_dialogs.h"
#include "game/app/game_main.h"
#include "game/app/replay_dialogs.h"
#include "game/app/scene_manager.h"
#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"
#include "game/data/worker_pause.h"
#include "game/graphics/dd_fade.h"
#include "game/graphics/dd_msgbox.h"
#include "game/graphics/dd_types.h"
#include "game/graphics/ds_sound.h"
#include "game/graphics/frame_pacing.h"
#include "model/database_global.h"

// Constructed apart from game/data/game_globals.cpp; no constructor reads another file's
// program-wide objects (the data version is a constant), so that order does not matter.
cGameWnd MainWnd;

namespace {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr int kMaxZoomCommand = 20;
// How long the close waits for the workers to end on WM_QUIT before their Exit forces them
// down: far beyond a frame of a busy machine.
constexpr DWORD kWorkerEndLimitMs = 10000;

RECT WorkArea() {
  RECT work{0, 0, kScreenW, kScreenH};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// A dialog message's common frame: dialog mode on, workers paused; then the dialog; then
// dialog mode off and the workers resumed.
class cDialogFrame {
 public:
  cDialogFrame() {
    DDSetDialogBoxMode(true);
    SuspendWorkers();
  }
  ~cDialogFrame() {
    DDSetDialogBoxMode(false);
    ResumeWorkers();
  }
};

}  // namespace

// ---- Window.dat ----

void ClampWindowPos(int* x, int* y, int fullWidth, int fullHeight) {
  if (*x < 0) *x = 0;
  if (*x > fullWidth) *x = fullWidth;
  if (*y < 0) *y = 0;
  if (*y > fullHeight) *y = fullHeight;
}

cWindowData::cWindowData() { RegisterFields(g_nDataVersion); }

void cWindowData::RegisterFields(int) {
  ResetRegistry();
  RegisterInt(&m_nX, 1);
  RegisterInt(&m_nY, 1);
  RegisterInt(&m_nWidth, 1);
  RegisterInt(&m_nHeight, 1);
  RegisterInt(&m_bMaximized, 1);
}

bool cWindowData::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  ClampWindowPos(&m_nX, &m_nY, GetSystemMetrics(SM_CXFULLSCREEN),
                 GetSystemMetrics(SM_CYFULLSCREEN));
  return true;
}

StoredPlacement FitStoredWindow(const cWindowData& stored, int windowMode, const RECT& work,
                                int frameW, int frameH) {
  StoredPlacement p{false, stored.m_nX, stored.m_nY, stored.m_nWidth, stored.m_nHeight};
  const int workW = work.right - work.left, workH = work.bottom - work.top;
  if (windowMode == 1) {
    const int maxZoom = MaxZoomFor(work);
    const bool zoom = p.width > 0 && p.height > 0 && p.width % kScreenW == 0 &&
                      p.height % kScreenH == 0 && p.width / kScreenW <= maxZoom &&
                      p.height / kScreenH <= maxZoom;
    if (!zoom) {
      p.zoomToFit = true;
      return p;
    }
  } else {
    constexpr int kMinClient = 100;
    p.width = std::max(kMinClient, std::min(p.width, workW - frameW));
    p.height = std::max(kMinClient, std::min(p.height, workH - frameH));
  }
  // The far edges first, then the near ones: a window larger than the work area keeps its
  // top-left corner on it.
  p.x = std::max<int>(work.left, std::min<int>(p.x, work.right - (p.width + frameW)));
  p.y = std::max<int>(work.top, std::min<int>(p.y, work.bottom - (p.height + frameH)));
  return p;
}

// ---- Zoom ----

int MaxZoomFor(const RECT& work) {
  const int zx = work.right / kScreenW, zy = work.bottom / kScreenH;
  return zx < zy ? zx : zy;
}

int ZoomOf(int clientWidth, int clientHeight) {
  const int zx = clientWidth / kScreenW, zy = clientHeight / kScreenH;
  return zx < zy ? zx : zy;
}

POINT ZoomedWindowPos(int oldLeft, int oldTop, int oldClientWidth, int zoom, const RECT& work) {
  const int w = zoom * kScreenW, h = zoom * kScreenH;
  int left = oldLeft + oldClientWidth / 2 - zoom * kScreenW / 2;
  int top = oldTop;
  // The window's far edges stay inside the work area, and its near edges never go negative.
  if (left + w > work.right) left = work.right - w;
  if (top + h > work.bottom) top = work.bottom - h;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  return {left, top};
}

int cGameWnd::GetMaxZoom() const { return MaxZoomFor(WorkArea()); }

int cGameWnd::GetZoom() const {
  RECT rc{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
  return ZoomOf(rc.right - rc.left, rc.bottom - rc.top);
}

void cGameWnd::SetZoom(int zoom) {
  if (!m_hWnd || zoom < 1) return;
  RECT wr{}, cr{};
  GetWindowRect(m_hWnd, &wr);
  ::GetClientRect(m_hWnd, &cr);
  const POINT pos = ZoomedWindowPos(wr.left, wr.top, cr.right - cr.left, zoom, WorkArea());
  ReadClientLayout();
  SetViewRect(pos.x, pos.y, zoom * kScreenW, zoom * kScreenH);
}

void cGameWnd::PlaceAsStored(const cWindowData& stored, int windowMode) {
  if (!m_hWnd) return;
  ReadClientLayout();
  RECT outer{}, client{};
  GetWindowRect(m_hWnd, &outer);
  ::GetClientRect(m_hWnd, &client);
  const int frameW = (outer.right - outer.left) - (client.right - client.left);
  const int frameH = (outer.bottom - outer.top) - (client.bottom - client.top);
  const StoredPlacement p = FitStoredWindow(stored, windowMode, WorkArea(), frameW, frameH);
  if (p.zoomToFit) {
    ZoomToFit();
    return;
  }
  SetClientSize(p.width, p.height);
  Move(p.x, p.y);
}

void cGameWnd::ZoomToFit() {
  if (!m_hWnd) return;
  SendMessageA(m_hWnd, WM_SYSCOMMAND, static_cast<WPARAM>(GetMaxZoom()), 0);
  CenterOnDesktop(m_hWnd);
}

void cGameWnd::AddZoomEntries(HWND wnd) {
  HMENU menu = GetSystemMenu(wnd, FALSE);
  if (!menu) return;
  g_bZoomEntriesAdded = 1;
  InsertMenuA(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  const int max = GetMaxZoom();
  for (int z = max; z >= 1; --z) {
    char text[64];
    std::snprintf(text, sizeof text, "%d00%% (%d*%d)", z, z * kScreenW, z * kScreenH);
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(z), text);
  }
}

// ---- Music ----

void cGameWnd::SetMusicSlot(int slot, int number) {
  const cEdBgm& entry = GameAt(Database.m_vBgm, number);
  int level = OptionData.m_nBgmVolume;
  if (level < 0 || level > 7) level = 7;
  const int volume = kBgmVolumeLevels[level] * entry.m_nVolume / 100;
  BgmManager.SetFile(slot, entry.m_strPath.c_str(), volume);
}

void cGameWnd::PlayMusicSlot(int slot, LPARAM databaseMusic) {
  if (slot >= 0 && slot <= 5) {
    const int number = GameAt(SystemData.m_vnBgm, slot);
    if (number != 0) {
      SetMusicSlot(slot, number);
      BgmManager.Play(0, slot, GameAt(SystemData.m_vbBgmLoop, slot), 0, 1);
    } else {
      BgmManager.Stop();
    }
  } else if (slot == 6) {
    const int number = static_cast<int>(databaseMusic);
    SetMusicSlot(6, number);
    if (number != 0) {
      BgmManager.Play(0, 6, g_nDatabaseBgmLoop, 0, 1);
    } else {
      BgmManager.Stop();
    }
  }
}

// ---- The procedure ----

LRESULT CALLBACK GameWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = MainWnd.WindowProc(wnd, msg, wp, lp);
  return r;
}

bool RegisterGameWndClass(HINSTANCE inst) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExA(inst, kGameWndClass, &wc)) return true;  // a second start in-process
  wc = WNDCLASSEXA{};
  wc.cbSize = sizeof wc;
  wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = GameWndProc;
  wc.hInstance = inst;
  wc.hIcon = LoadIconA(inst, MAKEINTRESOURCEA(101));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kGameWndClass;
  return RegisterClassExA(&wc) != 0;
}

LRESULT cGameWnd::WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCDESTROY) {
    // The last message of the window: the object keeps no handle of a destroyed window.
    m_hWnd = nullptr;
    return DefWindowProcA(wnd, msg, wp, lp);
  }
  m_hWnd = wnd;
  if (!g_bZoomEntriesAdded && lpDTCon && g_bWindowed) AddZoomEntries(wnd);
  UpdateMousePos(false, 7);

  switch (msg) {
    case WM_CREATE:
      return 0;
    case WM_DESTROY:
      TraceText("WM_DESTROY");
      m_hWnd = nullptr;
      g_hMainWnd = nullptr;
      if (g_bStartedByEditor) GameNotice(kNoticeKindEnded, 1);
      PostQuitMessage(0);
      return 0;
    case WM_MOVE: {
      RECT rc{};
      ::GetClientRect(wnd, &rc);
      MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
      g_DD.rcClient = rc;
      RECT wr{};
      GetWindowRect(wnd, &wr);
      m_ptPos = {wr.left, wr.top};
      return 0;
    }
    case WM_SIZE:
      ReadClientLayout();
      return 0;
    case WM_PAINT:
      if (lpDDCon) {
        PAINTSTRUCT ps;
        BeginPaint(wnd, &ps);
        if (g_bGameRunning && PrimarySD.lpDD && PrimarySD.lpDD->lpSurface && BackBuffer.lpDD &&
            BackBuffer.lpDD->lpSurface) {
          PrimarySD.lpDD->lpSurface->Blt(&g_DD.rcClient, BackBuffer.lpDD->lpSurface, nullptr,
                                        DDBLT_WAIT, nullptr);
        }
        EndPaint(wnd, &ps);
        return 0;
      }
      break;
    case WM_CLOSE:
      return OnClose(wnd);
    case WM_ACTIVATEAPP:
      if (wp && !g_bAppActive.load() && lpDTCon && !g_bWindowed) {
        SendRequest(kMsgDeviceReset, 0, 0);
      }
      g_bAppActive.store(wp ? 1 : 0);
      return 0;
    case WM_GETMINMAXINFO:
      if (lpDDCon) {
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lp));
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) PostMessageA(wnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_COMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
      return 0;
    case WM_SYSCOMMAND: {
      const WPARAM command = wp & 0xFFF0;
      if (command == SC_SCREENSAVE || command == SC_MONITORPOWER) return 0;
      if (wp >= 1 && wp <= kMaxZoomCommand) {
        if (IsZoomed(wnd)) ShowWindow(wnd, SW_RESTORE);
        SetZoom(static_cast<int>(wp));
        return 0;
      }
      break;
    }
    case WM_RBUTTONDOWN:
      if (g_bWindowed) {
        if (IsZoomed(wnd)) ShowWindow(wnd, SW_RESTORE);
        int zoom = GetZoom() + 1;
        if (zoom > GetMaxZoom()) zoom = 1;
        SetZoom(zoom);
      }
      return 0;
    case WM_PALETTECHANGED:
      if (reinterpret_cast<HWND>(wp) == wnd) break;
      // fall through
    case WM_QUERYNEWPALETTE:
      if (lpDDCon && PrimarySD.lpDD && PrimarySD.lpDD->lpSurface && g_DD.lpPalette) {
        PrimarySD.lpDD->lpSurface->SetPalette(g_DD.lpPalette);
      }
      return 0;
    default:
      if (msg >= kMsgRequestFirst && msg <= kMsgRequestLast) return OnRequest(wnd, msg, wp, lp);
      break;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

LRESULT cGameWnd::OnClose(HWND wnd) {
  // A close asked for while this one waits for the workers (by a dialog that a worker's
  // request opened) is the same close.
  if (m_bClosing) return 0;
  if (!g_bSingleStage && !g_bStartedByEditor && g_bWindowed && SceneManager.m_nCurrent != 0 &&
      !g_bFatal) {
    SuspendWorkers();
    const bool quit = ConfirmQuit(wnd, SystemIni.English != 0);
    ResumeWorkers();
    if (!quit) return 0;
  }
  if (SystemIni.WindowMode != 0 && g_bGameRunning && !g_bFatal && !IsIconic(wnd)) {
    int xy[2] = {0, 0};
    GetPos(xy);
    RECT cr{};
    ::GetClientRect(wnd, &cr);
    cWindowData data;
    data.m_nX = xy[0];
    data.m_nY = xy[1];
    data.m_nWidth = cr.right - cr.left;
    data.m_nHeight = cr.bottom - cr.top;
    data.m_bMaximized = IsZoomed(wnd) ? 1 : 0;
    m_bWindowDataUnsaved = data.SaveFile(kWindowFile) ? 0 : 1;
  }
  if (thPause.m_hThread) {
    // The pause loop ends first; stage play then closes the window again. The game thread
    // waits for the pause loop, so the scene stays.
    TraceText("WM_CLOSE thPause.m_hThread");
    RequestStagePlayClose();
    PostThreadMessageA(thPause.m_dwThreadId, WM_QUIT, 0, 0);
    return 0;
  }
  TraceText("WM_CLOSE 成功！");
  BgmManager.Stop();
  // The workers end their frame first. Exit forces down a thread that has not ended after
  // about 200 ms, and a frame can take longer on a busy machine or wait for a request that
  // only this thread answers: a thread forced down inside the graphics layer would leave
  // its lock taken, and shut-down's releases would wait for it for ever. Their requests are
  // served meanwhile.
  {
    cThread* const workers[] = {&thStageLoad, &thPause, &thRanking, &thGame};
    m_bClosing = 1;
    const bool ended = QuitAndWait(workers, 4, kWorkerEndLimitMs);
    m_bClosing = 0;
    if (!ended) LogReport("終了時に応答しないスレッドを強制終了します");
  }
  thStageLoad.Exit();
  thPause.Exit();
  thRanking.Exit();
  TraceText("thPause.Exit()");
  thGame.Exit();
  TraceText("thGame.Exit()");
  DestroyWindow(wnd);
  return 0;
}

LRESULT cGameWnd::OnRequest(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Any program can send these numbers to a window: only the requests of this program's own
  // threads are served, so that another program cannot open the dialogs, write replay files
  // or make the checked-access stop with a sound number of its choosing.
  if (!TakeRequestTicket(msg, wp, lp)) {
    TraceLog("request %u refused: not from the program's own threads", msg);
    return 0;
  }
  switch (msg) {
    case kMsgRankingName: {
      {
        cDialogFrame frame;
        RunRankingNameDialog();
      }
      g_bRankingNameDone.store(1);
      return 0;
    }
    case kMsgStageFile:
    case kMsgReplayLoad:
    case kMsgReplayFile: {
      int ok = 0;
      {
        cDialogFrame frame;
        const int mode = msg == kMsgStageFile    ? kFileSelectStage
                         : msg == kMsgReplayLoad ? kFileSelectReplay
                                                 : kFileSelectSaveReplay;
        ok = ServeFileSelectDialog(mode, static_cast<int>(wp));
      }
      g_bRequestOK.store(ok);
      g_bRequestDone.store(1);
      return 0;
    }
    case kMsgReplaySave: {
      {
        cDialogFrame frame;
        ServeReplaySaveDialog(static_cast<int>(wp));
      }
      g_bReplaySaveDone.store(1);
      return 0;
    }
    case kMsgPlaySound: {
      const int count = static_cast<int>(SoundPlayers.size());
      const int index = static_cast<int>(wp);
      if (index >= 0 && index < count) {
        DSPlay(&SoundPlayers[index], 0);
      } else {
        GameAt(SoundPlayers, index);  // the checked access's report line and fatal stop
      }
      return 0;
    }
    case kMsgMusic:
      PlayMusicSlot(static_cast<int>(wp), lp);
      return 0;
    case kMsgDeviceReset:
      DDRestoreSurface();
      return 0;
    default:
      return DefWindowProcA(wnd, msg, wp, lp);
  }
}

int cGameWnd::IdlePass() {
  if (!m_hWnd) return 1;
  if (g_bStageFileRequest.load()) {
    g_bStageFileRequest.store(0);
    SendRequest(kMsgStageFile, 0, 0);
  } else if (g_bReplayLoadRequest.load()) {
    g_bReplayLoadRequest.store(0);
    SendRequest(kMsgReplayLoad, 0, 0);
  } else if (g_bReplaySaveRequest.load()) {
    g_bReplaySaveRequest.store(0);
    SendRequest(kMsgReplayFile, static_cast<WPARAM>(g_nReplaySaveRecording.load()), 0);
  }
  return 1;
}
