// Graphics device of the game: Direct3D 9 and DirectDraw 7 set-up, presentation, release.
#include "game/graphics/dd_device.h"

#include <cstring>
#include <vector>

#include "foundation/clock.h"
#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "foundation/win32/file_dialogs.h"
#include "game/graphics/dd_batch.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_msgbox.h"
#include "game/graphics/dd_quad.h"
#include "game/graphics/frame_pacing.h"
#include "game/graphics/dd_surface.h"
#include "game/graphics/game_report.h"

// Starts, presents and releases the game's screen through either Direct3D 9 or DirectDraw 7.
// DDInit stores the request in g_DD, from which the start functions read it, and creates lpDTCon
// or lpDDCon; the rest of the code tests these pointers to learn which interface is running. Under
// Direct3D, drawing happens inside a scene that DDBeginScene opens on demand and DDPresent closes,
// after copying VirBackBuffer to BackBuffer when that mode is on. DDRelease takes down whichever
// interface exists, surfaces before the objects that made them. The forced-loss functions imitate
// a lost device or surface.
DDSTATE g_DD;
DTCON* lpDTCon = nullptr;
DDCON* lpDDCon = nullptr;
DDSURFACEDATA PrimarySD, BackBuffer, VirBackBuffer, WorkSD, FadeSD;
PALETTEENTRY PaletteTable[256];
// The list does not own its records: DDRelease clears it without deleting them.
std::list<DDSURFACEDATA*> g_TextureList;
// Direct3D fills this from fixed formats, DirectDraw from the masks of the primary surface. The
// DirectDraw start does not fill it at 8 bits, where pixels are palette indices.
PixelFormat g_SurfaceFormat;
// At 16 bits in Direct3D full screen this differs from g_SurfaceFormat: the back buffer is R5G6B5
// while textures are A1R5G5B5.
PixelFormat g_BackBufferFormat;

namespace {

// Error codes of the DirectDraw start, turned into trace lines by DDCheckInitResult.
enum {
  kInitOk = 0, kCreateExErr = 1, kSetCoopLevelErr = 2, kSetDisplayModeErr = 3,
  kCreateSurfaceErr = 4, kGetAttachedSurfaceErr = 5, kCreatePaletteErr = 6,
  kSetPaletteErr = 7, kClipperErr = 10, kSetHWndErr = 11, kSetClipperErr = 12,
};

// The screen around the system's file dialogs: the classic dialog in full screen, and at 8
// bits palette entry 0 black while the dialog shows (the dialog draws with it).
bool g_bDialogEntryBlack = false;
bool DialogFullScreen() { return g_DD.nWindowMode == 0; }
void BeforeFileDialog() {
  if (g_DD.nBpp != 8 || !g_DD.lpPalette) return;
  PALETTEENTRY black = {0, 0, 0, 0};
  // The flag is set only if the entry really changed, so AfterFileDialog undoes nothing that was
  // not done.
  g_bDialogEntryBlack = SUCCEEDED(g_DD.lpPalette->SetEntries(0, 0, 1, &black));
}
void AfterFileDialog() {
  if (!g_bDialogEntryBlack) return;
  g_bDialogEntryBlack = false;
  // The colour comes back from PaletteTable, not from the palette object. The pointer is tested
  // again because the palette may have gone while the dialog was open.
  if (g_DD.lpPalette) g_DD.lpPalette->SetEntries(0, 0, 1, &PaletteTable[0]);
}
const DialogScreenRoute kFileDialogScreen = {DialogFullScreen, BeforeFileDialog,
                                             AfterFileDialog};

bool g_bForceDeviceLost = false;
// Records are matched by address alone and stay listed until DDClearForcedLoss.
std::vector<const DDSURFACEDATA*> g_ForcedLostSurfaces;

// Any code but kInitOk gives false, and a code without a table row does so without a trace line.
bool DDCheckInitResult(int code) {
  static const struct { int code; const char* text; } kLines[] = {
      {kCreateExErr, "CREATEEX_ERR"},         {kSetCoopLevelErr, "SETCOOPLEVEL_ERR"},
      {kSetDisplayModeErr, "SETDISPLAYMODE_ERR"}, {kCreateSurfaceErr, "CREATESURFACE_ERR"},
      {kGetAttachedSurfaceErr, "GETATTACHEDSURFACE_ERR"},
      {kCreatePaletteErr, "CREATEPALETTE_ERR"}, {kSetPaletteErr, "SETPALETTE_ERR"},
      {kClipperErr, "CLIPPER_ERR"},           {kSetHWndErr, "SETHWND_ERR"},
      {kSetClipperErr, "SETCLIPPER_ERR"},
  };
  if (code == kInitOk) return true;
  for (const auto& l : kLines) {
    if (l.code == code) TraceLog("%s", l.text);
  }
  return false;
}

// Zeroing drops the pointers in the record without releasing what they refer to, so that must be
// done beforehand.
void ResetSurfaceRecord(DDSURFACEDATA* lpSD) { std::memset(lpSD, 0, sizeof *lpSD); }

// ---- Direct3D ------------------------------------------------------------------------

bool DDInitD3D() {
  int ddi = GetDriverDdiVersion();
  if (ddi < 9) {
    LogReport("ビデオカードのドライバがDirectX9をサポートしていません！ %d", ddi);
    return false;
  }
  g_DD.lpD3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!g_DD.lpD3D) {
    LogReport("ビデオカードがDirectX9をサポートしていません！");
    return false;
  }
  lpDTCon = new DTCON();
  DTCON& con = *lpDTCon;
  con.nAdapter = D3DADAPTER_DEFAULT;
  con.nDeviceType = D3DDEVTYPE_HAL;
  D3DPRESENT_PARAMETERS& pp = con.PresentParams;
  std::memset(&pp, 0, sizeof pp);

  if (g_DD.nWindowMode == 1) {
    pp.Windowed = TRUE;
    // In a window, a size of 0 makes Direct3D take the client area of the window, and the refresh
    // rate must be 0.
    pp.BackBufferWidth = 0;
    pp.BackBufferHeight = 0;
    pp.FullScreen_RefreshRateInHz = 0;
    if (g_DD.bVSync) {
      DEVMODEA dm;
      std::memset(&dm, 0, sizeof dm);
      dm.dmSize = 148;  // the DEVMODE size of the system this layer was made for
      dm.dmFields = DM_DISPLAYFREQUENCY;
      dm.dmDisplayFrequency = 60;
      // CDS_TEST asks whether the mode is possible without switching to it; the real change
      // follows only on success.
      if (ChangeDisplaySettingsA(&dm, CDS_TEST) != DISP_CHANGE_SUCCESSFUL) {
        LogReport("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL");
      } else {
        LONG r = ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN);
        if (r != DISP_CHANGE_SUCCESSFUL) LogReport("ChangeDisplaySettings Err = %x", (unsigned)r);
      }
      // The rate is read back from the adapter, whatever the calls above reported. Any value but
      // 60, even 59, clears bVSync. This has to precede the choice of PresentationInterval below,
      // and it also makes DDPresent pace the frames itself.
      D3DDISPLAYMODE mode;
      std::memset(&mode, 0, sizeof mode);
      g_DD.lpD3D->GetAdapterDisplayMode(con.nAdapter, &mode);
      LogReport("RefreshRate : %d", (int)mode.RefreshRate);
      if (mode.RefreshRate != 60) {
        g_DD.bVSync = 0;
        LogReport("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！");
      }
    }
  } else {
    pp.Windowed = FALSE;
    pp.BackBufferWidth = g_DD.nWidth;
    pp.BackBufferHeight = g_DD.nHeight;
    pp.FullScreen_RefreshRateInHz = 60;
  }
  pp.PresentationInterval =
      g_DD.bVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;

  if (FAILED(g_DD.lpD3D->GetDeviceCaps(con.nAdapter, con.nDeviceType, &con.Caps))) {
    TraceLog("GetDeviceCaps Err");
  }
  con.bPow2Only = (con.Caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
  con.bSquareOnly = (con.Caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
  con.bDynamicTextures = (con.Caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;
  // After Present, DISCARD leaves the content of the back buffer undefined, while COPY preserves
  // it.
  pp.SwapEffect = (con.Caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD)
                      ? D3DSWAPEFFECT_DISCARD
                      : D3DSWAPEFFECT_COPY;

  // Only 16 and 32 bits can start here; any other depth, 8-bit palette screens included, ends the
  // Direct3D start.
  if (g_DD.nBpp == 16) {
    con.fmtBackBuffer = g_DD.nWindowMode == 1 ? D3DFMT_A1R5G5B5 : D3DFMT_R5G6B5;
    con.fmtTexture = D3DFMT_A1R5G5B5;
    g_SurfaceFormat = kPixelFormatA1R5G5B5;
    g_BackBufferFormat = g_DD.nWindowMode == 1 ? kPixelFormatA1R5G5B5 : kPixelFormatR5G6B5;
  } else if (g_DD.nBpp == 32) {
    con.fmtBackBuffer = D3DFMT_X8R8G8B8;
    con.fmtTexture = D3DFMT_A8R8G8B8;
    g_SurfaceFormat = kPixelFormatA8R8G8B8;
  } else {
    return false;
  }

  pp.BackBufferFormat = con.fmtBackBuffer;
  pp.BackBufferCount = 1;
  pp.MultiSampleType = D3DMULTISAMPLE_NONE;
  // With a null window here Direct3D presents to the focus window given to CreateDevice, which is
  // g_DD.hWnd.
  pp.hDeviceWindow = nullptr;
  pp.EnableAutoDepthStencil = FALSE;
  pp.AutoDepthStencilFormat = con.fmtBackBuffer;
  // Direct3D refuses to lock a back buffer that was created without this flag.
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;

  // CreateDevice may write into the parameters it is given. Each attempt therefore gets a fresh
  // copy of pp, and only the values of the successful one are kept.
  D3DPRESENT_PARAMETERS tried = pp;
  HRESULT hr = g_DD.lpD3D->CreateDevice(con.nAdapter, con.nDeviceType, g_DD.hWnd,
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING, &tried,
                                        &g_DD.lpDevice);
  if (SUCCEEDED(hr)) {
    LogReport("Device HAL-HARD");
  } else {
    tried = pp;
    hr = g_DD.lpD3D->CreateDevice(con.nAdapter, con.nDeviceType, g_DD.hWnd,
                                  D3DCREATE_SOFTWARE_VERTEXPROCESSING, &tried,
                                  &g_DD.lpDevice);
    if (FAILED(hr)) {
      TraceLog("CreateDevice Err");
      return false;
    }
    LogReport("Device HAL-SOFT");
  }
  pp = tried;
  LogReport("%s", con.fmtBackBuffer == D3DFMT_X8R8G8B8   ? "X8R8G8B8"
                  : con.fmtBackBuffer == D3DFMT_R5G6B5 ? "R5G6B5"
                                                       : "A1R5G5B5");

  DDSetDefaultRenderStates();

  // The swap chain owns this buffer, so its record is built by hand and not by DDCreateSurface. It
  // takes id 0, which is why nNextSurfaceId starts at 1.
  ResetSurfaceRecord(&BackBuffer);
  BackBuffer.lpDT = new DTDATA();
  std::strcpy(BackBuffer.szName, "BackBuffer");
  BackBuffer.nWidth = BackBuffer.nTexWidth = g_DD.nWidth;
  BackBuffer.nHeight = BackBuffer.nTexHeight = g_DD.nHeight;
  BackBuffer.lpDT->nId = 0;
  BackBuffer.lpDT->nMemoryType = DTMEMORYTYPE_VIDEO_RT;
  BackBuffer.lpDT->bRenderTarget = 1;
  hr = CreateQuadBuffer(g_DD.lpDevice, &BackBuffer.lpDT->lpVB);
  if (FAILED(hr)) {
    LogReport("Back CreateVertexBuffer Err %x", (unsigned)hr);
    return false;
  }
  // GetBackBuffer adds a reference to the surface. DDRelease therefore releases the BackBuffer
  // record before the device.
  if (FAILED(g_DD.lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO,
                                          &BackBuffer.lpDT->lpSurface))) {
    return false;
  }
  BackBuffer.lpDT->lpSurface->GetDesc(&BackBuffer.lpDT->desc);
  con.nNextSurfaceId = 1;
  con.dwVertexColor = 0xFFFFFFFF;
  con.nColorOp = D3DTOP_MODULATE;
  con.nAlphaOp = D3DTOP_SELECTARG1;

  // On a first start VirBackBuffer has no surface yet, so this sets the flag and the default
  // target but leaves the device's target alone.
  DDSetVirBackBuffer(false);
  con.bFlushing = 0;
  if (!DDCreateSurface(&VirBackBuffer, g_DD.nWidth, g_DD.nHeight, 0, 0, 0, 0, 0)) return false;
  std::strcpy(VirBackBuffer.szName, "VirBackBuffer");
  if (!DDCreateSurface(&WorkSD, g_DD.nWidth, g_DD.nHeight, 0, 0, 0, 0, 0)) return false;
  std::strcpy(WorkSD.szName, "WorkSD");

  if (g_DD.nWindowMode == 0) HideCursor();
  return true;
}

// ---- DirectDraw ----------------------------------------------------------------------

int CreatePrimaryAndPalette(DWORD caps, DWORD backCount) {
  DDSURFACEDESC2 desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | (backCount ? DDSD_BACKBUFFERCOUNT : 0);
  desc.ddsCaps.dwCaps = caps;
  desc.dwBackBufferCount = backCount;
  // CreateSurface writes its result into lpDD, so that part must exist first.
  DDEnsureSurfaceParts(&PrimarySD);
  if (FAILED(g_DD.lpDirectDraw->CreateSurface(&desc, &PrimarySD.lpDD->lpSurface, nullptr))) {
    LogReport("Primary CreateSurface Err");
    return kCreateSurfaceErr;
  }
  return kInitOk;
}

// The order is fixed by DirectDraw: exclusive access comes before the mode change, and the
// flipping chain is made in the new mode. A failure returns its code at once and leaves the
// earlier objects in the globals.
int DDInitFullScreen() {
  PrimarySD.nWidth = BackBuffer.nWidth = FadeSD.nWidth = g_DD.nWidth;
  PrimarySD.nHeight = BackBuffer.nHeight = FadeSD.nHeight = g_DD.nHeight;
  if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_DD.lpDirectDraw),
                                IID_IDirectDraw7, nullptr))) {
    LogReport("DirectDrawCreateEx Err");
    return kCreateExErr;
  }
  if (FAILED(g_DD.lpDirectDraw->SetCooperativeLevel(
          g_DD.hWnd, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE))) {
    LogReport("SetCooperativeLevel Err");
    return kSetCoopLevelErr;
  }
  // Starting from a failure code lets the second SetDisplayMode serve two cases: no rate was
  // requested, or the requested rate was refused. Its rate of 0 leaves the choice to the driver.
  HRESULT hr = DDERR_GENERIC;
  if (g_DD.bUseRefreshRate) {
    hr = g_DD.lpDirectDraw->SetDisplayMode(g_DD.nWidth, g_DD.nHeight, g_DD.nBpp,
                                           g_DD.nRefreshRate, 0);
  }
  if (FAILED(hr)) {
    hr = g_DD.lpDirectDraw->SetDisplayMode(g_DD.nWidth, g_DD.nHeight, g_DD.nBpp, 0, 0);
  }
  if (FAILED(hr)) {
    LogReport("SetDisplayMode Err");
    return kSetDisplayModeErr;
  }
  // Mode 1 gives one back buffer, any other mode two.
  int r = CreatePrimaryAndPalette(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX,
                                  g_DD.nBackBufferMode == 1 ? 1 : 2);
  if (r != kInitOk) return r;
  DDSCAPS2 caps;
  std::memset(&caps, 0, sizeof caps);
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  DDEnsureSurfaceParts(&BackBuffer);
  // The back buffer was created with the primary surface as part of its chain, so it is fetched
  // here, not made.
  if (FAILED(PrimarySD.lpDD->lpSurface->GetAttachedSurface(&caps, &BackBuffer.lpDD->lpSurface))) {
    LogReport("GetAttachedSurface Err");
    return kGetAttachedSurfaceErr;
  }
  BackBuffer.nTexWidth = BackBuffer.nWidth;
  BackBuffer.nTexHeight = BackBuffer.nHeight;
  if (g_DD.nBpp > 8) DDGetPixelFormat(&g_SurfaceFormat);
  if (!DDCreateSurface(&FadeSD, g_DD.nWidth, g_DD.nHeight, 0, 1, 0, 0, 0)) {
    return kCreateSurfaceErr;
  }
  PALETTEENTRY pe[256];
  // The starting palette rises from black to yellow, entry 200 being (200, 200, 0), with entry 0
  // replaced by blue. It is created at every depth but attached only at 8 bits or less.
  for (int i = 0; i < 256; ++i) pe[i] = {BYTE(i), BYTE(i), 0, 1};
  pe[0] = {0, 0, 255, 1};
  if (FAILED(g_DD.lpDirectDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, pe,
                                              &g_DD.lpPalette, nullptr))) {
    LogReport("CreatePalette Err");
    return kCreatePaletteErr;
  }
  if (g_DD.nBpp <= 8 && FAILED(PrimarySD.lpDD->lpSurface->SetPalette(g_DD.lpPalette))) {
    LogReport("SetPalette Err");
    return kSetPaletteErr;
  }
  HideCursor();
  return kInitOk;
}

// Surface sizes come from the client area of the window, not from g_DD.nWidth and nHeight, and the
// colour depth is that of the desktop, since no display mode is set.
int DDInitWindow() {
  RECT rc;
  GetClientRect(g_DD.hWnd, &rc);
  POINT tl = {rc.left, rc.top}, br = {rc.right, rc.bottom};
  // GetClientRect counts from the window's own corner, so both corners are converted. A 640 by 480
  // client area at (100, 50) on the screen gives rcClient (100, 50, 740, 530).
  ClientToScreen(g_DD.hWnd, &tl);
  ClientToScreen(g_DD.hWnd, &br);
  g_DD.rcClient = {tl.x, tl.y, br.x, br.y};
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  PrimarySD.nWidth = BackBuffer.nWidth = FadeSD.nWidth = w;
  PrimarySD.nHeight = BackBuffer.nHeight = FadeSD.nHeight = h;
  HDC dc = GetDC(g_DD.hWnd);
  const int desktopBpp = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(g_DD.hWnd, dc);

  if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_DD.lpDirectDraw),
                                IID_IDirectDraw7, nullptr))) {
    LogReport("DirectDrawCreateEx Err");
    return kCreateExErr;
  }
  if (FAILED(g_DD.lpDirectDraw->SetCooperativeLevel(g_DD.hWnd, DDSCL_NORMAL))) {
    LogReport("SetCooperativeLevel Err");
    return kSetCoopLevelErr;
  }
  int r = CreatePrimaryAndPalette(DDSCAPS_PRIMARYSURFACE, 0);
  if (r != kInitOk) return r;
  // The format is read before the first surface is filled, so that fills convert colours
  // into it.
  if (desktopBpp > 8) DDGetPixelFormat(&g_SurfaceFormat);
  if (!DDCreateSurface(&BackBuffer, w, h, 0, 0, 0, 0, 0)) return kCreateSurfaceErr;
  if (!DDCreateSurface(&FadeSD, w, h, 0, 1, 0, 0, 0)) return kCreateSurfaceErr;
  PALETTEENTRY pe[256];
  for (int i = 0; i < 256; ++i) {
    // Windows keeps the first and last ten palette entries for itself. Flag 2 (PC_EXPLICIT) makes
    // these refer to the hardware entry of the same index; flag 1 (PC_RESERVED) marks the others
    // as free to change.
    const bool system = i <= 9 || i >= 246;
    pe[i] = system ? PALETTEENTRY{BYTE(i), 0, 0, 2} : PALETTEENTRY{BYTE(i), BYTE(i), 0, 1};
  }
  if (FAILED(g_DD.lpDirectDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, pe,
                                              &g_DD.lpPalette, nullptr))) {
    LogReport("CreatePalette Err");
    return kCreatePaletteErr;
  }
  if (desktopBpp <= 8 && FAILED(PrimarySD.lpDD->lpSurface->SetPalette(g_DD.lpPalette))) {
    LogReport("SetPalette Err");
    return kSetPaletteErr;
  }
  // The primary surface covers the whole desktop. The clipper, tied to the window, keeps blits
  // inside the parts of the window that are visible.
  if (FAILED(g_DD.lpDirectDraw->CreateClipper(0, &g_DD.lpClipper, nullptr))) {
    LogReport("CreateClipper Err");
    return kClipperErr;
  }
  if (FAILED(g_DD.lpClipper->SetHWnd(0, g_DD.hWnd))) {
    LogReport("SetHWnd Err");
    return kSetHWndErr;
  }
  if (FAILED(PrimarySD.lpDD->lpSurface->SetClipper(g_DD.lpClipper))) {
    LogReport("SetClipper Err");
    return kSetClipperErr;
  }
  ShowCursorAlways();
  return kInitOk;
}

}  // namespace

// Leaves lpFormat untouched under Direct3D, before the primary surface exists, or when the query
// fails.
void DDGetPixelFormat(PixelFormat* lpFormat) {
  if (lpDTCon || !PrimarySD.lpDD || !PrimarySD.lpDD->lpSurface) return;
  DDPIXELFORMAT pf;
  std::memset(&pf, 0, sizeof pf);
  pf.dwSize = sizeof pf;
  if (FAILED(PrimarySD.lpDD->lpSurface->GetPixelFormat(&pf))) return;
  SetFormatFromMasks(lpFormat, static_cast<int>(pf.dwRGBBitCount), pf.dwRBitMask,
                     pf.dwGBitMask, pf.dwBBitMask);
}

bool DDInit(bool bUseD3D, HWND hWnd, int nWidth, int nHeight, int nBpp, bool bVSync,
            int nWindowMode, int nBackBufferMode, int nRefreshRate, bool bUseRefreshRate,
            DDSURFACEDATA* lpSurfaceTable, DDBMPDATA* lpBmpTable, int nBmpCount) {
  // DDRelease clears bStarted but not bInitialised, so this tells whether any earlier start
  // succeeded, even if it has since been released.
  const bool wasInitialised = g_DD.bInitialised != 0;
  g_DD.bUseD3D = bUseD3D;
  g_DD.hWnd = hWnd;
  g_DD.nWidth = nWidth;
  g_DD.nHeight = nHeight;
  g_DD.nBpp = nBpp;
  g_DD.bVSync = bVSync;
  g_DD.nWindowMode = nWindowMode;
  g_DD.nBackBufferMode = nBackBufferMode;
  g_DD.nRefreshRate = nRefreshRate;
  g_DD.bUseRefreshRate = bUseRefreshRate;
  g_DD.lpSurfaceTable = lpSurfaceTable;
  g_DD.lpBmpTable = lpBmpTable;
  g_DD.nBmpCount = nBmpCount;
  LogReport("VSync : %d", g_DD.bVSync);

  if (bUseD3D) {
    if (!DDInitD3D()) return false;
  } else {
    int code;
    if (nWindowMode == 0) {
      if (wasInitialised) DDRelease();
      SetWindowLongA(hWnd, GWL_EXSTYLE, WS_EX_TOPMOST);
      SetWindowLongA(hWnd, GWL_STYLE, WS_POPUP);
      lpDDCon = new DDCON();
      code = DDInitFullScreen();
    } else {
      // Restoring the desktop mode needs the old DirectDraw object, which DDRelease frees, so it
      // goes first.
      if (g_DD.lpDirectDraw) g_DD.lpDirectDraw->RestoreDisplayMode();
      if (wasInitialised) DDRelease();
      lpDDCon = new DDCON();
      code = DDInitWindow();
    }
    // A failed start returns before bStarted is set and before the box and dialog routes are
    // installed.
    if (!DDCheckInitResult(code)) return false;
  }
  g_DD.bStarted = 1;
  g_DD.bInitialised = 1;
  // In full screen the message and error boxes must switch the display to show.
  SetFullScreenBoxRoute(nWindowMode == 0 ? &DDFullScreenBox : nullptr);
  SetDialogScreenRoute(&kFileDialogScreen);
  return true;
}

// Each half is guarded by its own interface pointer, not by the start flags. The box routes go
// first, so the leak message below no longer takes the full-screen route.
void DDRelease() {
  SetFullScreenBoxRoute(nullptr);
  SetDialogScreenRoute(nullptr);
  if (g_DD.lpDirectDraw) {
    for (int i = 0; g_DD.lpSurfaceTable && i < g_DD.nBmpCount; ++i) {
      DDReleaseSurface(&g_DD.lpSurfaceTable[i]);
    }
    // The primary surface holds a reference to its clipper, so it is detached before the clipper
    // is released.
    if (PrimarySD.lpDD && PrimarySD.lpDD->lpSurface) PrimarySD.lpDD->lpSurface->SetClipper(nullptr);
    SafeRelease(g_DD.lpClipper);
    SafeRelease(g_DD.lpPalette);
    // The attached back buffer of a flipping chain belongs to the primary surface.
    DDReleaseSurface(&BackBuffer);
    DDReleaseSurface(&PrimarySD);
    DDReleaseSurface(&FadeSD);
    // Release returns the number of references left; anything above 0 means some object still
    // holds on to DirectDraw, and a message box says so.
    ULONG left = g_DD.lpDirectDraw->Release();
    if (left != 0) ShowMessage(nullptr, "解放漏れがあります", "DirectDraw", MB_ICONERROR);
    g_DD.lpDirectDraw = nullptr;
  }
  delete lpDDCon;
  lpDDCon = nullptr;
  if (g_DD.lpD3D) {
    for (int i = 0; g_DD.lpSurfaceTable && i < g_DD.nBmpCount; ++i) {
      DDReleaseSurface(&g_DD.lpSurfaceTable[i]);
    }
    DDReleaseBatches();
    DDReleaseSurface(&WorkSD);
    DDReleaseSurface(&VirBackBuffer);
    DDReleaseSurface(&BackBuffer);
    SafeRelease(g_DD.lpDevice);
    SafeRelease(g_DD.lpD3D);
  }
  // The context goes last because the functions here take a null lpDTCon to mean that Direct3D is
  // not running.
  delete lpDTCon;
  lpDTCon = nullptr;
  g_TextureList.clear();
  g_DD.bStarted = 0;
}

// Gives 0 only when the device is lost; other Present errors, and a call without Direct3D, give 1.
// The flush draws, so it must come before DDEndScene, and Present must come after it.
int DDPresent(int nFps, int bShow, DDSURFACEDATA* lpFont) {
  if (!lpDTCon || !g_DD.lpDevice) return 1;
  if (lpDTCon->bVirBackBuffer && VirBackBuffer.lpDT && VirBackBuffer.lpDT->lpTexture) {
    DDFlushVirBackBuffer(&BackBuffer, &VirBackBuffer);
  }
  // Without vertical sync Present returns at once, so the frame rate is held here by asking
  // PaceFrame again after each 1 ms sleep.
  if (!g_DD.bVSync) {
    while (!PaceFrame(nFps, bShow, lpFont)) SleepMs(1);
  }
  DDEndScene();
  HRESULT hr = g_DD.lpDevice->Present(nullptr, nullptr, nullptr, nullptr);
  // The forced loss replaces the result after the real Present, so the frame is still shown and
  // the code below runs as for a true loss.
  if (g_bForceDeviceLost) hr = D3DERR_DEVICELOST;
  if (hr == D3DERR_DEVICELOST) {
    if (g_DD.nWindowMode == 0) ShowWindow(g_DD.hWnd, SW_SHOWMINNOACTIVE);
    return 0;
  }
  return 1;
}

void DDSetVirBackBuffer(bool bOn) {
  if (!lpDTCon) return;
  // On switching off, what was drawn into VirBackBuffer is copied across first, while the flag is
  // still on, or that picture would not reach BackBuffer.
  if (lpDTCon->bVirBackBuffer && !bOn && VirBackBuffer.lpDT && VirBackBuffer.lpDT->lpSurface) {
    DDFlushVirBackBuffer(&BackBuffer, &VirBackBuffer);
  }
  lpDTCon->bVirBackBuffer = bOn;
  lpDTCon->lpDefaultTarget = bOn ? &BackBuffer : &VirBackBuffer;
  if (lpDTCon->lpDefaultTarget->lpDT && lpDTCon->lpDefaultTarget->lpDT->lpSurface) {
    DDSetRenderTarget(lpDTCon->lpDefaultTarget);
  }
}

// Tells whether VirBackBuffer can serve as a target, not whether the device is drawing to it now;
// bVirBackBuffer is not consulted.
bool DDVirBackBufferIsTarget() {
  return lpDTCon && VirBackBuffer.lpDT && VirBackBuffer.lpDT->bRenderTarget &&
         VirBackBuffer.lpDT->lpSurface;
}

// Swaps the caller's pointer only when it is exactly the address of BackBuffer, and gives 1 only
// then. Other records, and a null record pointer, pass unchanged.
int DDRedirectBackBuffer(DDSURFACEDATA** lplpSD) {
  if (lpDTCon && lpDTCon->bVirBackBuffer && *lplpSD == &BackBuffer) {
    *lplpSD = &VirBackBuffer;
    return 1;
  }
  return 0;
}

void DDFlushVirBackBuffer(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc) {
  if (!lpDTCon) return;
  lpDTCon->bFlushing = 1;
  // The alpha operation is changed for this copy only; without the reset, later draws would
  // inherit it.
  DDSetAlphaOp(D3DTOP_DISABLE);
  DDBltFast(lpDst, 0, 0, lpSrc->nWidth, lpSrc->nHeight, lpSrc, 0, 0, 0);
  DDResetAlphaOp();
  lpDTCon->bFlushing = 0;
}

// Direct3D rejects a BeginScene inside an open scene. The bInScene flag lets every drawing
// function call this first, and only the first call after DDEndScene reaches the device.
bool DDBeginScene() {
  if (!lpDTCon || !g_DD.lpDevice) return false;
  if (lpDTCon->bInScene) return true;
  HRESULT hr = g_DD.lpDevice->BeginScene();
  if (FAILED(hr)) {
    LogReport("BeginScene Err %x", (unsigned)hr);
    return false;
  }
  lpDTCon->bInScene = 1;
  return true;
}

void DDEndScene() {
  if (!lpDTCon || !g_DD.lpDevice || !lpDTCon->bInScene) return;
  g_DD.lpDevice->EndScene();
  lpDTCon->bInScene = 0;
}

// False means the device keeps its previous target. On success Direct3D also resets the viewport
// to the full size of the new target.
bool DDSetRenderTarget(DDSURFACEDATA* lpSD) {
  if (!lpDTCon || !g_DD.lpDevice || !lpSD || !lpSD->lpDT || !lpSD->lpDT->bRenderTarget ||
      !lpSD->lpDT->lpSurface) {
    return false;
  }
  HRESULT hr = g_DD.lpDevice->SetRenderTarget(0, lpSD->lpDT->lpSurface);
  if (FAILED(hr)) {
    LogReport("SetRenderTarget Err %x (%s)", (unsigned)hr, lpSD->szFileName);
    return false;
  }
  return true;
}

// Needs both the context and the device, so it runs after CreateDevice. Blending weighs the source
// by its alpha and the target by the rest, and point filtering copies texels without smoothing
// them.
void DDSetDefaultRenderStates() {
  if (!lpDTCon || !g_DD.lpDevice) return;
  IDirect3DDevice9* d = g_DD.lpDevice;
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
  for (DWORD s = 0; s < 2; ++s) {
    d->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    d->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    d->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  }
  DDResetVertexColor();
  DDResetColorOp();
  DDResetAlphaOp();
}

// ShowCursor changes a counter and Windows shows the cursor while it is 0 or more, so one call may
// not be enough: from 2 it takes three calls to reach -1.
void HideCursor() {
  while (ShowCursor(FALSE) >= 0) {
  }
}

// The reverse loop stops as soon as the counter reaches 0: from -2 that takes two calls.
void ShowCursorAlways() {
  while (ShowCursor(TRUE) < 0) {
  }
}

bool DDIsFullScreenBackBuffer(const DDSURFACEDATA* lpSD) {
  return lpSD == &BackBuffer && g_DD.nWindowMode == 0;
}

void DDForceDeviceLost(bool bLost) { g_bForceDeviceLost = bLost; }

bool DDIsDeviceLostForced() { return g_bForceDeviceLost; }

void DDForceSurfaceLost(const DDSURFACEDATA* lpSD) {
  if (lpSD) g_ForcedLostSurfaces.push_back(lpSD);
}

void DDClearForcedLoss() {
  g_bForceDeviceLost = false;
  g_ForcedLostSurfaces.clear();
}

// A record without a DirectDraw surface counts as not lost, even if it was forced. For the others
// the forced list is searched before the real surface is asked.
HRESULT DDIsSurfaceLost(const DDSURFACEDATA* lpSD) {
  if (!lpSD || !lpSD->lpDD || !lpSD->lpDD->lpSurface) return DD_OK;
  for (const DDSURFACEDATA* lost : g_ForcedLostSurfaces) {
    if (lost == lpSD) return DDERR_SURFACELOST;
  }
  return lpSD->lpDD->lpSurface->IsLost();
}
