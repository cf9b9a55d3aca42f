// Graphics device of the game: set-up, end of frame, virtual back buffer and release.
//
// One back end is active at a time: Direct3D 9 while `lpDTCon` is set, DirectDraw 7 while
// `lpDDCon` is set. The main thread sets the layer up and releases it; in between one thread
// at a time draws (the layer takes no locks).
#pragma once

#include "game/graphics/dd_types.h"

// Sets up the chosen back end on `hWnd` and stores every argument in g_DD. Does not load the
// surface table. False (with report lines) when the back end cannot be started; the caller
// then calls DDRelease and may try again with DirectDraw.
bool DDInit(bool bUseD3D, HWND hWnd, int nWidth, int nHeight, int nBpp, bool bVSync,
            int nWindowMode, int nBackBufferMode, int nRefreshRate, bool bUseRefreshRate,
            DDSURFACEDATA* lpSurfaceTable, DDBMPDATA* lpBmpTable, int nBmpCount);

// Releases everything DDInit created; safe to call again and before any DDInit.
void DDRelease();

// Ends a Direct3D frame: flushes the virtual back buffer, paces when vsync is off, presents.
// 1 = shown (or DirectDraw, nothing to do), 0 = the device is lost.
int DDPresent(int nFps, int bShow, DDSURFACEDATA* lpFont);

void DDSetVirBackBuffer(bool bOn);
// Whether the virtual back buffer can take drawing as a render target: Direct3D, with it made
// as a render-target texture (not in system memory for want of video memory).
bool DDVirBackBufferIsTarget();
// Replaces a pointer to BackBuffer by VirBackBuffer while the virtual back buffer is on;
// 1 when it was replaced.
int DDRedirectBackBuffer(DDSURFACEDATA** lplpSD);
void DDFlushVirBackBuffer(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc);

bool DDBeginScene();
void DDEndScene();
// Makes a render-target surface the device's render target; false for other surfaces.
bool DDSetRenderTarget(DDSURFACEDATA* lpSD);
void DDSetDefaultRenderStates();

// DirectDraw: reads the screen format of the primary surface into the table (field shift
// and maximum per channel; alpha untouched). Does nothing under Direct3D.
void DDGetPixelFormat(PixelFormat* lpFormat);

// Hides the mouse cursor until its display count is negative.
void HideCursor();
// Shows the mouse cursor until its display count is not negative.
void ShowCursorAlways();

// True when the surface is BackBuffer and the display is full screen.
bool DDIsFullScreenBackBuffer(const DDSURFACEDATA* lpSD);

// ---- Test seams -----------------------------------------------------------------------
// Makes the next presents report a lost device (as Present's D3DERR_DEVICELOST would), and
// makes DDIsSurfaceLost report DDERR_SURFACELOST for the given surfaces (each call adds one),
// so that the loss and restore paths can run in tests. Only DDClearForcedLoss ends the loss:
// the restore paths never touch these switches.
void DDForceDeviceLost(bool bLost);
void DDForceSurfaceLost(const DDSURFACEDATA* lpSD);
// DDERR_SURFACELOST when the surface's DirectDraw surface is lost (or forced lost), else DD_OK.
HRESULT DDIsSurfaceLost(const DDSURFACEDATA* lpSD);
// Whether DDForceDeviceLost currently forces the device lost.
bool DDIsDeviceLostForced();
// Ends every forced loss of device and surfaces.
void DDClearForcedLoss();
