// Records of the game's graphics layer: surfaces, bitmap definitions and back-end state.
#pragma once

#include <windows.h>
#include <d3d9.h>
#include <ddraw.h>

#include <list>
#include <string>

#include "game/graphics/dd_pixel.h"

// Releases a COM interface when there is one and clears the pointer.
template <class T>
void SafeRelease(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}

// How the texture of a Direct3D surface is kept.
enum DTMEMORYTYPE {
  DTMEMORYTYPE_VIDEO_RT = 0,    // empty surfaces: render target; bitmaps: managed pool
  DTMEMORYTYPE_SYSTEM = 1,      // dynamic texture in system memory, drawn by the processor
  DTMEMORYTYPE_VIDEO_NORT = 2,  // not supported: treated as 0
};

// Direct3D part of a surface.
struct DTDATA {
  int nId;                             // surface number; BackBuffer has 0
  IDirect3DSurface9* lpSurface;        // level 0 of the texture (BackBuffer: the back buffer)
  IDirect3DSurface9* lpSystemSurface;  // read-back copy of an empty video render target
  IDirect3DVertexBuffer9* lpVB;        // the surface's own 4-vertex buffer
  IDirect3DTexture9* lpTexture;
  D3DSURFACE_DESC desc;
  int nMemoryType;  // DTMEMORYTYPE actually used
  int bColorKey;
  int bRenderTarget;
  BYTE* lpIndexMap;  // palette index map or null
};

// DirectDraw part of a surface.
struct DDDATA {
  IDirectDrawSurface7* lpSurface;
  BYTE* lpIndexMap;  // palette index map or null
};

// One drawable surface of either back end. A zero-filled record means no surface.
struct DDSURFACEDATA {
  DTDATA* lpDT;  // Direct3D part, null under DirectDraw
  DDDATA* lpDD;  // DirectDraw part, null under Direct3D
  char szName[260];
  int nWidth, nHeight;        // size as requested, or the bitmap's size
  int nTexWidth, nTexHeight;  // size of the texture after rounding
  char szFileName[260];       // bitmap file; "E" for a blank surface
  int nDDMemory;              // DirectDraw memory kind used: 0 video, 1 system
  int nMirrorW, nMirrorH;     // mirror cell size, 0 = no mirroring on that axis
  DDSURFACEDATA* lpAlias;     // entry this one stands for (Direct3D), set by the owner
  int bRestored;              // set by the restore after a device loss
};

// One entry of the application's bitmap definition table.
struct DDBMPDATA {
  char szFileName[260];  // "E" = blank surface of nWidth x nHeight
  int bColorKey;
  int nDDMemory;
  int nDTMemoryType;
  int bNoTexture;
  int bIndexMap;
  int bTolerant;  // a load failure of this entry is not fatal
  int nMirrorW, nMirrorH;
  int nWidth, nHeight;
};

// Direct3D state, alive exactly while Direct3D is the back end.
struct DTCON {
  D3DFORMAT fmtBackBuffer;
  D3DFORMAT fmtTexture;
  D3DPRESENT_PARAMETERS PresentParams;
  UINT nAdapter;
  D3DDEVTYPE nDeviceType;
  D3DCAPS9 Caps;
  int bPow2Only, bSquareOnly, bDynamicTextures;
  int bVirBackBuffer;
  DDSURFACEDATA* lpDefaultTarget;
  int bFlushing;
  RGBTRIPLE rgbTransmit;
  RGBTRIPLE rgbTransmit16;
  DWORD dwTransmit;      // always 0
  DWORD dwTransmitARGB;  // transparent colour, opaque
  WORD wTransmit_16;     // always 0
  WORD wTransmitA16;     // transparent colour as a 16-bit texel with alpha set
  int bInScene;
  DWORD dwVertexColor;
  int nColorOp, nAlphaOp;
  int nNextSurfaceId;
  std::string strTextureError;
};

// DirectDraw state, alive exactly while DirectDraw is the back end.
struct DDCON {
  RGBTRIPLE rgbTransmit;
  RGBTRIPLE rgbTransmit16;
};

// The layer's global state, set by DDInit.
struct DDSTATE {
  int bUseD3D;
  HWND hWnd;
  int nWidth, nHeight;
  int nBpp;
  int nWindowMode;  // 0 full screen, 1 window
  int nBackBufferMode;
  int bVSync;
  int nRefreshRate, bUseRefreshRate;
  DDSURFACEDATA* lpSurfaceTable;
  DDBMPDATA* lpBmpTable;
  int nBmpCount;
  DWORD dwTransColor;
  int bStarted;
  int bInitialised;
  RECT rcClient;
  IDirect3D9* lpD3D;
  IDirect3DDevice9* lpDevice;
  IDirectDraw7* lpDirectDraw;
  IDirectDrawClipper* lpClipper;
  IDirectDrawPalette* lpPalette;
};

extern DDSTATE g_DD;
extern DTCON* lpDTCon;  // non-null exactly while Direct3D is in use
extern DDCON* lpDDCon;  // non-null exactly while DirectDraw is in use

extern DDSURFACEDATA PrimarySD, BackBuffer, VirBackBuffer, WorkSD, FadeSD;
extern PALETTEENTRY PaletteTable[256];

// Textures in creation order; the restore after a device loss walks it.
extern std::list<DDSURFACEDATA*> g_TextureList;

// Surface format: textures under Direct3D, the screen under DirectDraw. The back-buffer
// format is set only by Direct3D at 16 bits.
extern PixelFormat g_SurfaceFormat;
extern PixelFormat g_BackBufferFormat;
