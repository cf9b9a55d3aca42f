// Surfaces of the game's graphics layer: creation, bitmap loading, containers and release.
#include "game/graphics/dd_surface.h"

#include <d3dx9.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_quad.h"

namespace {

// Copies at most 259 characters into a 260-byte name field; a null source gives an empty name.
void CopyName(char (&dst)[260], const char* src) {
  std::strncpy(dst, src ? src : "", sizeof dst - 1);
  // strncpy writes no terminator when the source has 259 characters or more, so the last byte is
  // set by hand.
  dst[sizeof dst - 1] = '\0';
}

// Ends the program when a texture that the game cannot do without was not made.
void FatalTextureStop() {
  // The stored texture error text is shown first, because FatalStop ends the program; without a
  // text it stops with no box.
  if (lpDTCon && !lpDTCon->strTextureError.empty()) {
    ErrorBoxText(lpDTCon->strTextureError.c_str());
  }
  FatalStop();
}

// Only logs a warning; the caller still tries to make the texture, and the device's answer
// decides. It expects the adjusted texture size, not the picture's own. With a limit of 2048, a
// width of 2048 passes and 2049 is reported.
void CheckTextureSize(int w, int h, const char* what) {
  if (!lpDTCon) return;
  bool over = false;
  if (w > static_cast<int>(lpDTCon->Caps.MaxTextureWidth)) {
    LogReport("このビデオカードでは横幅%dを超える画像はサポートされていません！",
              (int)lpDTCon->Caps.MaxTextureWidth);
    over = true;
  }
  if (h > static_cast<int>(lpDTCon->Caps.MaxTextureHeight)) {
    LogReport("このビデオカードでは縦幅%dを超える画像はサポートされていません！",
              (int)lpDTCon->Caps.MaxTextureHeight);
    over = true;
  }
  if (over) LogReport("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)", what);
}

// Reads a bitmap file's size (and depth) without keeping it.
bool ReadBitmapSize(const char* lpFile, int* w, int* h, int* bpp) {
  // LR_CREATEDIBSECTION keeps the bitmap in its file format, so GetObjectA can fill a whole
  // DIBSECTION. On failure the outputs are left untouched.
  HBITMAP bmp = static_cast<HBITMAP>(
      LoadImageA(nullptr, lpFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!bmp) return false;
  DIBSECTION ds;
  std::memset(&ds, 0, sizeof ds);
  GetObjectA(bmp, sizeof ds, &ds);
  *w = ds.dsBm.bmWidth;
  *h = ds.dsBm.bmHeight;
  if (bpp) *bpp = ds.dsBm.bmBitsPixel;
  DeleteObject(bmp);
  return true;
}

// Forgets the pointers without releasing them, so it suits only a record that owns nothing yet;
// DDLoadSurfaces releases an entry before making it again for this reason.
void ClearD3DInterfaces(DTDATA* dt) {
  dt->lpSurface = nullptr;
  dt->lpSystemSurface = nullptr;
  dt->lpVB = nullptr;
  dt->lpTexture = nullptr;
}

// The first steps of a new Direct3D surface: its names, memory type and colour key, no
// interfaces yet and, unless it has no texture, an id and its own vertex buffer. False, with
// the device's answer in *lpHr (when given), when the buffer cannot be made.
bool StartSurfaceD3D(DDSURFACEDATA* lpSD, const char* name, const char* file, int nMemoryType,
                     int bColorKey, int bNoTexture, HRESULT* lpHr) {
  DTDATA* dt = lpSD->lpDT;
  CopyName(lpSD->szName, name);
  CopyName(lpSD->szFileName, file);
  dt->nMemoryType = nMemoryType;
  ClearD3DInterfaces(dt);
  // Only the value 1 switches the key on; other non-zero values count as no key.
  dt->bColorKey = bColorKey == 1;
  if (lpHr) *lpHr = S_OK;
  if (bNoTexture) return true;
  // The id lets DDFreeSurfaceData find list entries that share these interfaces. An entry without
  // a texture returns before using one up.
  dt->nId = lpDTCon->nNextSurfaceId++;
  const HRESULT hr = CreateQuadBuffer(g_DD.lpDevice, &dt->lpVB);
  if (lpHr) *lpHr = hr;
  return SUCCEEDED(hr);
}

// Takes the pointer by reference so that it ends up null, which makes a second call harmless. The
// map must come from new[].
void FreeIndexMap(BYTE*& map) {
  delete[] map;
  map = nullptr;
}

// A surface record moved by a growing vector: the texture list follows it.
void RebaseTextureList(const DDSURFACEDATA* oldBegin, size_t count, DDSURFACEDATA* newBegin) {
  // Nothing to do when the vector grew within its capacity or had no storage before.
  if (oldBegin == newBegin || !oldBegin) return;
  for (DDSURFACEDATA*& p : g_TextureList) {
    // Each pointer keeps its index: an entry that was oldBegin + 2 becomes newBegin + 2. Pointers
    // outside the old block belong to other containers and stay as they are.
    if (p >= oldBegin && p < oldBegin + count) p = newBegin + (p - oldBegin);
  }
}

// Makes a blank texture: a render target in video memory first, system memory when that runs out,
// then the level surface, the system copy and the clear. With bRestore the record keeps its names,
// id, vertex buffer and list entry, and only the video texture is made again.
bool CreateSurfaceD3D(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey,
                      int nDDMemory, int nMemoryType, int bNoTexture, int bRestore) {
  if (!g_DD.lpDevice) return false;
  DDEnsureSurfaceParts(lpSD);
  DTDATA* dt = lpSD->lpDT;
  // A restore skips this step because the vertex buffer is in the managed pool and survives a
  // device reset; running it again would also drop the pointers still held.
  if (!bRestore &&
      !StartSurfaceD3D(lpSD, "OffScreen", "E", nMemoryType, bColorKey, bNoTexture, nullptr)) {
    LogReport("CreateVertexBuffer Err");
    return false;
  }
  // An entry without a texture records its sizes only; it gets no interfaces and does not enter
  // g_TextureList.
  if (bNoTexture) {
    lpSD->nWidth = lpSD->nTexWidth = nWidth;
    lpSD->nHeight = lpSD->nTexHeight = nHeight;
    lpSD->nDDMemory = nDDMemory;
    return true;
  }
  int tw = nWidth, th = nHeight;
  // tw and th are the texture's size under the device's limits, while nWidth and nHeight stay the
  // size the caller asked for; both pairs are stored below.
  AdjustTextureSize(&tw, &th, lpDTCon->bPow2Only, lpDTCon->bSquareOnly);
  CheckTextureSize(tw, th, "空");

  int type = bRestore ? dt->nMemoryType : nMemoryType;
  // Both video types take the render-target path, and the record then stores VIDEO_RT, so a later
  // restore takes the same path.
  if (type == DTMEMORYTYPE_VIDEO_NORT) type = DTMEMORYTYPE_VIDEO_RT;
  bool madeTexture = false;
  if (type == DTMEMORYTYPE_VIDEO_RT) {
    dt->bRenderTarget = 1;
    // Direct3D 9 allows render targets only in the default pool, whose contents are lost on a
    // device reset; that is why bRestore exists.
    HRESULT hr = D3DXCreateTexture(g_DD.lpDevice, tw, th, 1, D3DUSAGE_RENDERTARGET,
                                   lpDTCon->fmtTexture, D3DPOOL_DEFAULT, &dt->lpTexture);
    // Only a lack of video memory falls back. Changing type is what lets the system-memory block
    // below run; other failures end the call.
    if (hr == D3DERR_OUTOFVIDEOMEMORY) {
      LogReport("VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
      type = DTMEMORYTYPE_SYSTEM;
    } else if (FAILED(hr)) {
      return false;
    } else {
      madeTexture = true;
    }
  }
  // System-memory textures survive a device reset, so a restore has nothing to make here.
  if (type == DTMEMORYTYPE_SYSTEM && !bRestore) {
    dt->bRenderTarget = 0;
    HRESULT hr = D3DXCreateTexture(g_DD.lpDevice, tw, th, 1, D3DUSAGE_DYNAMIC,
                                   lpDTCon->fmtTexture, D3DPOOL_SYSTEMMEM, &dt->lpTexture);
    if (FAILED(hr)) {
      LogReport("D3DXCreateTexture Err hr = %x", (unsigned)hr);
      FatalTextureStop();
      return false;
    }
    madeTexture = true;
  }
  dt->nMemoryType = type;
  if (madeTexture) {
    // GetSurfaceLevel adds a reference of its own, so the old level surface is released before the
    // pointer is overwritten, and DDFreeSurfaceData releases the new one apart from the texture.
    SafeRelease(dt->lpSurface);
    HRESULT hr = dt->lpTexture->GetSurfaceLevel(0, &dt->lpSurface);
    if (FAILED(hr)) {
      LogReport("GetSurfaceLevel Err hr = %x", (unsigned)hr);
      return false;
    }
    // D3DX may adjust the size or format it was asked for, so the real values are read back and
    // used for the system copy and nTexWidth/nTexHeight.
    dt->lpTexture->GetLevelDesc(0, &dt->desc);
  }
  // A default-pool render target cannot be locked, and Direct3D reads it back only into a
  // system-memory surface of the same size and format, hence the values from desc. This copy
  // survives a reset, so a restore keeps it.
  if (type == DTMEMORYTYPE_VIDEO_RT && !bRestore) {
    HRESULT hr = g_DD.lpDevice->CreateOffscreenPlainSurface(
        dt->desc.Width, dt->desc.Height, dt->desc.Format, D3DPOOL_SYSTEMMEM,
        &dt->lpSystemSurface, nullptr);
    if (FAILED(hr)) {
      LogReport("CreateOffscreenPlainSurface Err hr = %x", (unsigned)hr);
      FatalTextureStop();
      return false;
    }
  }
  lpSD->nWidth = nWidth;
  lpSD->nHeight = nHeight;
  lpSD->nTexWidth = static_cast<int>(dt->desc.Width);
  lpSD->nTexHeight = static_cast<int>(dt->desc.Height);
  lpSD->nDDMemory = nDDMemory;
  // A new render target has undefined contents, so it is filled with the transparent colour; the
  // default target is then set again so that later drawing does not land in this texture.
  if (DDSetRenderTarget(lpSD)) {
    g_DD.lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, lpDTCon->dwTransmitARGB, 1.0f, 0);
    DDSetRenderTarget(lpDTCon->lpDefaultTarget);
  }
  // A restored surface is already in the list; adding it again would make it appear twice.
  if (!bRestore) g_TextureList.push_back(lpSD);
  return true;
}

// Tries the requested memory first and falls back to system memory. The record stores what was
// really used: a request of 0 that fails in video memory but succeeds in system memory ends with
// nDDMemory 1.
bool CreateSurfaceDD(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey,
                     int nDDMemory) {
  if (!g_DD.lpDirectDraw) return false;
  DDEnsureSurfaceParts(lpSD);
  // The record may still hold a surface from an earlier creation; it is released before
  // CreateSurface overwrites the pointer.
  SafeRelease(lpSD->lpDD->lpSurface);
  DDSURFACEDESC2 desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = nWidth;
  desc.dwHeight = nHeight;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (nDDMemory == 1 ? DDSCAPS_SYSTEMMEMORY : 0);
  int used = nDDMemory == 1 ? 1 : 0;
  HRESULT hr = g_DD.lpDirectDraw->CreateSurface(&desc, &lpSD->lpDD->lpSurface, nullptr);
  if (FAILED(hr)) {
    // The first attempt was already in system memory, so a second one would repeat the same
    // request.
    if (used == 1) {
      LogReport("CreateSurface System Err");
      return false;
    }
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    hr = g_DD.lpDirectDraw->CreateSurface(&desc, &lpSD->lpDD->lpSurface, nullptr);
    if (FAILED(hr)) {
      LogReport("CreateSurface Video -> System Err");
      return false;
    }
    used = 1;
  }
  if (bColorKey == 1) {
    // Low and high value are equal, so exactly one colour is transparent. A failure here is only
    // logged and the surface is kept.
    DDCOLORKEY key = {g_DD.dwTransColor, g_DD.dwTransColor};
    if (FAILED(lpSD->lpDD->lpSurface->SetColorKey(DDCKEY_SRCBLT, &key))) {
      LogReport("SetColorKey Err");
    }
  }
  // Names already in the record are kept. The file name "E" marks a blank surface, for which
  // DDRestoreFileSurface copies no bitmap.
  if (lpSD->szName[0] == '\0') CopyName(lpSD->szName, "OffScreen");
  if (lpSD->szFileName[0] == '\0') CopyName(lpSD->szFileName, "E");
  lpSD->nWidth = lpSD->nTexWidth = nWidth;
  lpSD->nHeight = lpSD->nTexHeight = nHeight;
  // DirectDraw does not clear new surface memory, so it is filled here before anyone draws from
  // it.
  DDFillRect(lpSD, 0, 0, nWidth, nHeight, 0);
  lpSD->nDDMemory = used;
  return true;
}

// Reverses every mirror cell of a locked surface in place (per axis whose cell size is set).
void MirrorCellsInPlace(BYTE* bits, int pitch, int bytesPerPixel, int w, int h, int mw,
                        int mh) {
  if (mw > 0) {
    for (int y = 0; y < h; ++y) {
      BYTE* row = bits + static_cast<size_t>(y) * pitch;
      for (int x = 0; x < w; ++x) {
        int m = MirrorCoord(x, mw);
        // m > x swaps each pair once; without it the second visit would undo the first. With cells
        // of 4, x = 0 swaps with 3 and 1 with 2, then 2 and 3 are skipped. m < w leaves a cut-off
        // cell alone: at w = 6, x = 4 would pair with 7, outside the row.
        if (m > x && m < w) {
          for (int b = 0; b < bytesPerPixel; ++b) {
            std::swap(row[x * bytesPerPixel + b], row[m * bytesPerPixel + b]);
          }
        }
      }
    }
  }
  if (mh > 0) {
    for (int y = 0; y < h; ++y) {
      int m = MirrorCoord(y, mh);
      if (m > y && m < h) {
        BYTE* a = bits + static_cast<size_t>(y) * pitch;
        BYTE* b = bits + static_cast<size_t>(m) * pitch;
        // Swaps only the w pixels of the two rows; the padding up to the pitch is not touched.
        for (int i = 0; i < w * bytesPerPixel; ++i) std::swap(a[i], b[i]);
      }
    }
  }
}

}  // namespace

// Under Direct3D an entry with an alias answers for the alias, one step deep, since that is where
// its texture is. A texture or a level surface alone is enough.
bool DDHasSurface(const DDSURFACEDATA* lpSD) {
  if (!lpSD) return false;
  if (lpDTCon) {
    if (lpSD->lpAlias) lpSD = lpSD->lpAlias;
    return lpSD->lpDT && (lpSD->lpDT->lpTexture || lpSD->lpDT->lpSurface);
  }
  if (lpDDCon) return lpSD->lpDD && lpSD->lpDD->lpSurface;
  return false;
}

// Adds the part for the running mode and keeps one that is already there. The record's pointers
// must therefore be null or valid beforehand, which is why new records are zeroed;
// DDFreeSurfaceData deletes the part.
void DDEnsureSurfaceParts(DDSURFACEDATA* lpSD) {
  if (lpDTCon && !lpSD->lpDT) {
    lpSD->lpDT = new DTDATA();
  } else if (lpDDCon && !lpSD->lpDD) {
    lpSD->lpDD = new DDDATA();
  }
}

// Chooses the path by the active container. DirectDraw takes no notice of nMemoryType, bNoTexture
// and bRestore.
bool DDCreateSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey,
                     int nDDMemory, int nMemoryType, int bNoTexture, int bRestore) {
  if (!lpSD) return false;
  if (lpDTCon) {
    return CreateSurfaceD3D(lpSD, nWidth, nHeight, bColorKey, nDDMemory, nMemoryType,
                            bNoTexture, bRestore);
  }
  if (lpDDCon) return CreateSurfaceDD(lpSD, nWidth, nHeight, bColorKey, nDDMemory);
  return false;
}

// Returns 0 on success. DirectDraw creates a surface of the bitmap's size and copies the picture
// in; Direct3D lets D3DX load the file into a texture and then adds the mirror cells and the index
// map.
int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* lpFile, int bColorKey, int nBpp,
                            int nDDMemory, int nMemoryType, int bNoTexture, int bIndexMap,
                            int nMirrorW, int nMirrorH, int bRestore) {
  if (!lpSD || !lpFile) return DDSURF_NOSURFACE;
  if (lpDDCon) {
    int bw = 0, bh = 0;
    // The size is read first because the surface must exist, at the bitmap's size, before
    // CopyBitmap can fill it.
    if (!ReadBitmapSize(lpFile, &bw, &bh, nullptr)) {
      TraceLog("%s", lpFile);
      return DDSURF_NOIMAGE;
    }
    if (!DDCreateSurface(lpSD, bw, bh, bColorKey, nDDMemory, 0, 0, 0)) return DDSURF_NOSURFACE;
    if (!CopyBitmap(lpSD, lpFile, nBpp, bIndexMap, nMirrorW, nMirrorH)) return DDSURF_NOIMAGE;
    // CreateSurfaceDD fills in names only where they are empty, so the file's own names are
    // written over them here.
    CopyName(lpSD->szName, "OffScreenFromFile");
    CopyName(lpSD->szFileName, lpFile);
    lpSD->nMirrorW = nMirrorW;
    lpSD->nMirrorH = nMirrorH;
    lpSD->nWidth = lpSD->nTexWidth = bw;
    lpSD->nHeight = lpSD->nTexHeight = bh;
    return 0;
  }
  if (!lpDTCon || !g_DD.lpDevice) return DDSURF_NOSURFACE;

  DDEnsureSurfaceParts(lpSD);
  DTDATA* dt = lpSD->lpDT;
  // Left unset because it is read only after StartSurfaceD3D has failed, and that function stores
  // a value on each path.
  HRESULT vbHr;
  if (!bRestore && !StartSurfaceD3D(lpSD, "OffScreenFromFile", lpFile, nMemoryType, bColorKey,
                                    bNoTexture, &vbHr)) {
    LogReport("CreateVertexBuffer Err %x", (unsigned)vbHr);
    return DDSURF_NOSURFACE;
  }
  int bw = 0, bh = 0;
  if (!ReadBitmapSize(lpFile, &bw, &bh, nullptr)) {
    // An empty file name still counts as no image, but is not logged.
    if (lpFile[0] != '\0') LogReport("LoadImage Err %s", lpFile);
    return DDSURF_NOIMAGE;
  }
  // Only the bitmap's size is needed here, since such an entry is drawn through its alias.
  if (bNoTexture) {
    lpSD->nWidth = lpSD->nTexWidth = bw;
    lpSD->nHeight = lpSD->nTexHeight = bh;
  } else {
    int tw = bw, th = bh;
    AdjustTextureSize(&tw, &th, lpDTCon->bPow2Only, lpDTCon->bSquareOnly);
    CheckTextureSize(tw, th, lpFile);
    // D3DX replaces pixels of this colour with transparent black while loading.
    const D3DCOLOR key = DDLoadColorKey(g_DD.nBpp);
    int type = bRestore ? dt->nMemoryType : nMemoryType;
    if (type == DTMEMORYTYPE_VIDEO_NORT) {
      TraceLog("DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。"
               "DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。");
      type = DTMEMORYTYPE_VIDEO_RT;
    }
    bool madeTexture = false;
    if (type == DTMEMORYTYPE_VIDEO_RT) {
      // Unlike a blank surface, a file texture of type VIDEO_RT is a managed texture and not a
      // render target; Direct3D keeps its copy across a device reset.
      HRESULT hr = D3DXCreateTextureFromFileExA(g_DD.lpDevice, lpFile, tw, th, 1, 0,
                                                lpDTCon->fmtTexture, D3DPOOL_MANAGED,
                                                D3DX_FILTER_NONE, D3DX_DEFAULT, key, nullptr,
                                                nullptr, &dt->lpTexture);
      if (hr == D3DERR_OUTOFVIDEOMEMORY) {
        LogReport("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)", lpFile);
        type = DTMEMORYTYPE_SYSTEM;
      } else if (FAILED(hr)) {
        LogReport("テクスチャの作成に失敗。(%s)", lpFile);
        return hr;
      } else {
        madeTexture = true;
      }
    }
    if (type == DTMEMORYTYPE_SYSTEM && !bRestore) {
      HRESULT hr = D3DXCreateTextureFromFileExA(
          g_DD.lpDevice, lpFile, tw, th, 1, D3DUSAGE_DYNAMIC, lpDTCon->fmtTexture,
          D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE, D3DX_DEFAULT, key, nullptr, nullptr,
          &dt->lpTexture);
      if (FAILED(hr)) {
        LogReport("D3DXCreateTextureFromFileEx Err %x %s", (unsigned)hr, lpFile);
        FatalTextureStop();
        return hr;
      }
      madeTexture = true;
    }
    // Marks the texture as no render target, so with this surface as destination the pixel effects
    // lock it instead of drawing a quad.
    dt->bRenderTarget = 0;
    dt->nMemoryType = type;
    if (madeTexture) {
      SafeRelease(dt->lpSurface);
      dt->lpTexture->GetSurfaceLevel(0, &dt->lpSurface);
      dt->lpTexture->GetLevelDesc(0, &dt->desc);
    }
    lpSD->nWidth = bw;
    lpSD->nHeight = bh;
    lpSD->nTexWidth = static_cast<int>(dt->desc.Width);
    lpSD->nTexHeight = static_cast<int>(dt->desc.Height);
    if (nMirrorW != 0 || nMirrorH != 0) {
      // A mirrored picture needs an unmirrored source, so the file is loaded a second time into a
      // temporary record. Zeroing it gives it parts of its own, and mirror sizes of 0 stop the
      // call from recursing further. It gets type, not nMemoryType, so it follows a fallback to
      // system memory made above.
      DDSURFACEDATA copy;
      std::memset(&copy, 0, sizeof copy);
      if (DDCreateSurfaceFromFile(&copy, lpFile, bColorKey, nBpp, nDDMemory, type, 0, 0, 0, 0,
                                  0) == 0) {
        CreateMirror(lpSD, &copy, nMirrorW, nMirrorH);
      }
      // Runs even when the load failed, to free whatever was made; it also takes the temporary
      // record out of g_TextureList before the local variable disappears.
      DDFreeSurfaceData(&copy);
    }
    if (!bRestore) g_TextureList.push_back(lpSD);
  }
  lpSD->nDDMemory = nDDMemory;
  lpSD->nMirrorW = nMirrorW;
  lpSD->nMirrorH = nMirrorH;
  // A no-texture entry draws through its alias, whose own map serves it.
  if (bIndexMap && nBpp != 8 && !bNoTexture) {
    // Comes after the mirror cells are drawn and the sizes are stored, so the record is complete
    // when the map is built from it.
    DDBuildPaletteIndexMap(lpSD);
  } else {
    // Drops a map left from an earlier load, which would not match the new picture.
    FreeIndexMap(dt->lpIndexMap);
  }
  return 0;
}

bool DDCheckSurfaceResult(int nCode) {
  switch (nCode) {
    case DDSURF_NOSURFACE:
      TraceLog("CREATESURFACE_ERR");
      return false;
    case DDSURF_NOIMAGE:
      TraceLog("LOADIMAGE_ERR");
      return false;
    case DDSURF_NOCOLORKEY:
      TraceLog("SETCOLORKEY_ERR");
      return false;
    default:
      return true;
  }
}

// Each number indexes both lpTable and the bitmap definitions, but is checked only against
// nBmpCount, so lpTable must be at least that long. Loading stops at the first failure that is not
// tolerated; entries loaded before it stay loaded.
bool DDLoadSurfaces(DDSURFACEDATA* lpTable, const int* lpNumbers, int nCount) {
  for (int i = 0; i < nCount; ++i) {
    const int n = lpNumbers[i];
    if (!g_DD.lpBmpTable || n < 0 || n >= g_DD.nBmpCount) {
      LogReport("DDLoadSurfaces: no bitmap definition %d", n);
      return false;
    }
    DDSURFACEDATA* sd = &lpTable[n];
    const DDBMPDATA& b = g_DD.lpBmpTable[n];
    // Empties the entry first, since creation overwrites the Direct3D pointers without releasing
    // them.
    DDReleaseSurface(sd);
    // "E" stands for no file: the entry becomes a blank surface with the size from its definition.
    if (std::strcmp(b.szFileName, "E") != 0) {
      int r = DDCreateSurfaceFromFile(sd, b.szFileName, b.bColorKey, g_DD.nBpp, b.nDDMemory,
                                      b.nDTMemoryType, b.bNoTexture, b.bIndexMap, b.nMirrorW,
                                      b.nMirrorH, 0);
      if (!DDCheckSurfaceResult(r)) {
        DDReleaseSurface(sd);  // a failed entry stays empty
        if (!b.bTolerant) {
          ErrorBox("%s の読み込みに失敗！", b.szFileName);
          return false;
        }
      }
    } else if (!DDCreateSurface(sd, b.nWidth, b.nHeight, b.bColorKey, b.nDDMemory,
                                b.nDTMemoryType, b.bNoTexture, 0)) {
      DDReleaseSurface(sd);
      // A tolerant entry stays empty and the loop goes on; otherwise a blank surface that cannot
      // be made is treated as lack of memory.
      if (!b.bTolerant) {
        FatalOutOfMemory();
        return false;
      }
    }
  }
  return true;
}

namespace {

// Describes a surface made at run time. The file name and sizes stay zeroed; the sizes are kept in
// the surface record instead.
DDBMPDATA BlankDefinition(int bColorKey, int nDDMemory, int nMemoryType, int bNoTexture) {
  DDBMPDATA b;
  std::memset(&b, 0, sizeof b);
  b.bColorKey = bColorKey;
  b.nDDMemory = nDDMemory;
  b.nDTMemoryType = nMemoryType;
  b.bNoTexture = bNoTexture;
  return b;
}

// Null part pointers make DDEnsureSurfaceParts allocate new ones. Both records must remain plain
// data for memset to be valid.
DDSURFACEDATA EmptySurface() {
  DDSURFACEDATA sd;
  std::memset(&sd, 0, sizeof sd);
  return sd;
}

}  // namespace

// Adds a record to both containers so that they stay in step, even when creation then fails. The
// surface is created in its final place, because g_TextureList stores its address.
bool DDPushSurface(std::vector<DDSURFACEDATA>& surfaces, std::vector<DDBMPDATA>& bmps,
                   int nWidth, int nHeight, int bColorKey, int nDDMemory, int nMemoryType,
                   int bNoTexture) {
  // Taken before push_back, which may move the records and leave no way to find the old address
  // range.
  const DDSURFACEDATA* oldBegin = surfaces.data();
  const size_t oldCount = surfaces.size();
  surfaces.push_back(EmptySurface());
  // Must come before the new surface is created, so that the list holds no pointers into the freed
  // block.
  RebaseTextureList(oldBegin, oldCount, surfaces.data());
  bmps.push_back(BlankDefinition(bColorKey, nDDMemory, nMemoryType, bNoTexture));
  return DDCreateSurface(&surfaces.back(), nWidth, nHeight, bColorKey, nDDMemory, nMemoryType,
                         bNoTexture, 0);
}

bool DDPushSurfaceList(std::list<DDSURFACEDATA>& surfaces, std::list<DDBMPDATA>& bmps,
                       int nWidth, int nHeight, int bColorKey, int nDDMemory,
                       int nMemoryType, int bNoTexture) {
  // List nodes do not move when the list grows, so g_TextureList needs no correction here.
  surfaces.push_back(EmptySurface());
  bmps.push_back(BlankDefinition(bColorKey, nDDMemory, nMemoryType, bNoTexture));
  return DDCreateSurface(&surfaces.back(), nWidth, nHeight, bColorKey, nDDMemory, nMemoryType,
                         bNoTexture, 0);
}

int DDEraseSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDBMPDATA>& bmps,
                   DDSURFACEDATA* lpSD) {
  // The two lists are matched by position: the surface found at pos 2 also takes the third
  // definition with it.
  size_t pos = 0;
  for (auto it = surfaces.begin(); it != surfaces.end(); ++it, ++pos) {
    if (&*it != lpSD) continue;
    // Erasing the node frees no interfaces and would leave a dangling pointer in g_TextureList, so
    // the release comes first.
    DDReleaseSurface(lpSD);
    surfaces.erase(it);
    if (pos < bmps.size()) bmps.erase(std::next(bmps.begin(), pos));
    return 1;
  }
  return 0;
}

void DDReleaseSurface(DDSURFACEDATA* lpSD) { DDFreeSurfaceData(lpSD); }

// Frees what the record owns and empties it, so a second call does nothing. The record itself
// belongs to its container.
void DDFreeSurfaceData(DDSURFACEDATA* lpSD) {
  if (!lpSD) return;
  if (DTDATA* dt = lpSD->lpDT) {
    // With an alias set, the interfaces and the index map are left alone and only the DTDATA
    // record is deleted.
    if (!lpSD->lpAlias) {
      SafeRelease(dt->lpTexture);
      SafeRelease(dt->lpVB);
      SafeRelease(dt->lpSystemSurface);
      SafeRelease(dt->lpSurface);
      const int id = dt->nId;
      // Also removes other entries with the same id, as they refer to interfaces just released. Id
      // 0 is not matched, otherwise freeing one surface without an id would remove all others like
      // it.
      g_TextureList.remove_if([&](DDSURFACEDATA* p) {
        return p == lpSD || (id != 0 && p->lpDT && p->lpDT->nId == id);
      });
      FreeIndexMap(dt->lpIndexMap);
    }
    delete dt;
    lpSD->lpDT = nullptr;
  }
  if (DDDATA* dd = lpSD->lpDD) {
    SafeRelease(dd->lpSurface);
    FreeIndexMap(dd->lpIndexMap);
    delete dd;
    lpSD->lpDD = nullptr;
  }
}

void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& surfaces) {
  // The emptied records stay in the container; only their contents are freed.
  for (DDSURFACEDATA& sd : surfaces) DDReleaseSurface(&sd);
}

void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& surfaces) {
  for (DDSURFACEDATA& sd : surfaces) DDReleaseSurface(&sd);
}

// Fills an existing DirectDraw surface in one of three ways: palette indices copied directly, 24
// or 32 bits converted to 16, or GDI for other combinations. The first two mirror while copying,
// the last one afterwards.
bool CopyBitmap(DDSURFACEDATA* lpSD, const char* lpFile, int nBpp, int bIndexMap,
                int nMirrorW, int nMirrorH) {
  // Nothing to copy counts as success; DDRestoreFileSurface relies on this by passing an empty
  // name for blank surfaces.
  if (lpDTCon || !lpFile || lpFile[0] == '\0') return true;
  if (!lpSD || !lpSD->lpDD || !lpSD->lpDD->lpSurface) return false;
  HBITMAP bmp = static_cast<HBITMAP>(
      LoadImageA(nullptr, lpFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!bmp) return false;
  DIBSECTION ds;
  std::memset(&ds, 0, sizeof ds);
  GetObjectA(bmp, sizeof ds, &ds);
  const int bw = ds.dsBm.bmWidth, bh = ds.dsBm.bmHeight, bbpp = ds.dsBm.bmBitsPixel;
  const int stride = ds.dsBm.bmWidthBytes;
  // A positive biHeight means that the rows are stored bottom-up.
  const BitmapRows rows = {static_cast<const BYTE*>(ds.dsBm.bmBits), stride,
                           ds.dsBmih.biHeight > 0, bw, bh};

  // Palette indices come only from an 8-bit bitmap; at 8 bits any other goes through GDI,
  // which maps its colours onto the palette.
  if (nBpp == 8 && bbpp == 8 && rows.pBits) {
    DDLockScope lock;
    if (lock.Lock(lpSD)) {
      // CopyIndexedBitmap is given no size for the destination, so the copy goes ahead only when
      // both sizes match.
      if (lpSD->nWidth != bw || lpSD->nHeight != bh) {
        TraceLog("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", lpFile, lpSD->nWidth,
                 lpSD->nHeight, bw, bh);
      } else {
        CopyIndexedBitmap(rows, lock.m_lpBits, lock.m_nPitch, nMirrorW, nMirrorH);
      }
    }
  } else if (nBpp == 16 && (bbpp == 24 || bbpp == 32) && rows.pBits) {
    DDLockScope lock;
    if (lock.Lock(lpSD)) {
      const RGBTRIPLE key = DDCopyKey16();
      // bbpp / 8 is the source pixel size, 3 or 4 bytes. The smaller of the two sizes keeps the
      // writes inside the locked surface.
      ConvertBitmapTo16(rows, bbpp / 8, std::min(bw, lpSD->nWidth), std::min(bh, lpSD->nHeight),
                        lock.m_lpBits, lock.m_nPitch, nMirrorW, nMirrorH, g_SurfaceFormat,
                        key.rgbtRed, key.rgbtGreen, key.rgbtBlue, g_DD.dwTransColor);
    }
  } else {
    HDC dst = nullptr;
    if (SUCCEEDED(lpSD->lpDD->lpSurface->GetDC(&dst))) {
      HDC mem = CreateCompatibleDC(dst);
      HGDIOBJ old = SelectObject(mem, bmp);
      BitBlt(dst, 0, 0, bw, bh, mem, 0, 0, SRCCOPY);
      // A bitmap still selected into a device context cannot be deleted, so the old object goes
      // back before DeleteObject below.
      SelectObject(mem, old);
      DeleteDC(mem);
      // DirectDraw keeps the surface locked while its device context is out, so this must precede
      // the mirror step's own lock.
      lpSD->lpDD->lpSurface->ReleaseDC(dst);
    }
    if (nMirrorW || nMirrorH) {
      DDLockScope lock;
      if (lock.Lock(lpSD)) {
        MirrorCellsInPlace(lock.m_lpBits, lock.m_nPitch, lock.m_nBytesPerPixel,
                           std::min(bw, lpSD->nWidth), std::min(bh, lpSD->nHeight), nMirrorW,
                           nMirrorH);
      }
    }
  }
  // rows points into this bitmap's memory, so it is deleted only after the copying is done.
  DeleteObject(bmp);

  bool ok = true;
  if (bIndexMap && nBpp != 8) {
    ok = DDBuildPaletteIndexMap(lpSD);
  } else {
    FreeIndexMap(lpSD->lpDD->lpIndexMap);
  }
  lpSD->nWidth = bw;
  lpSD->nHeight = bh;
  lpSD->nMirrorW = nMirrorW;
  lpSD->nMirrorH = nMirrorH;
  CopyName(lpSD->szFileName, lpFile);
  return ok;
}

bool DDRestoreFileSurface(DDSURFACEDATA* lpSD, int nBpp) {
  if (lpDTCon) return true;
  if (!lpSD || !lpSD->lpDD) return false;
  // A blank surface ("E") has no bitmap to copy in again; its owner draws it anew.
  const char* file = lpSD->szFileName;
  // The empty name makes CopyBitmap return at once. An index map is rebuilt only if the surface
  // had one, and the stored mirror sizes repeat the original layout.
  return CopyBitmap(lpSD, std::strcmp(file, "E") == 0 ? "" : file, nBpp,
                    lpSD->lpDD->lpIndexMap != nullptr, lpSD->nMirrorW, lpSD->nMirrorH);
}

// Handles mirroring by width only; other combinations return true with nothing drawn. lpCopy must
// be a separate surface, because each cell is read from it while lpSD is overwritten.
bool CreateMirror(DDSURFACEDATA* lpSD, DDSURFACEDATA* lpCopy, int nMirrorW, int nMirrorH) {
  if (nMirrorW == 0 || nMirrorH != 0) return true;
  if (lpSD->lpDT && lpSD->lpDT->bRenderTarget && DDBeginScene() && DDSetRenderTarget(lpSD)) {
    g_DD.lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, lpDTCon->dwTransmit, 1.0f, 0);
    DDSetRenderTarget(lpDTCon->lpDefaultTarget);
  }
  const int w = nMirrorW;
  // Draws whole cells only. For a copy 100 wide and cells of 32, 100 / 32 - 1 = 2, so i runs 0 to
  // 2 and the last 4 columns stay as loaded. Cell 1 lands at x = 32 and is read from x = 64 with
  // width -32, which reverses it.
  for (int i = 0; i <= lpCopy->nWidth / w - 1; ++i) {
    DDBlt(lpSD, i * w, 0, w, lpCopy->nHeight, lpCopy, i * w + w, 0, -w, lpCopy->nHeight, 0);
  }
  return true;
}

// Under Direct3D it returns true without writing *lpbLarger, so the caller must set that
// beforehand. Otherwise one side exceeding the limit is enough, and an equal size is not larger.
bool DDIsBitmapLarger(int* lpbLarger, const char* lpFile, int nWidth, int nHeight) {
  if (lpDTCon) return true;
  int bw = 0, bh = 0;
  if (!ReadBitmapSize(lpFile, &bw, &bh, nullptr)) {
    *lpbLarger = 0;
    return false;
  }
  *lpbLarger = bw > nWidth || bh > nHeight;
  return true;
}

// Follows a single step, so an alias should point at a surface that has its own texture. A null
// surface pointer is left as it is.
void DDResolveAlias(DDSURFACEDATA** lplpSD) {
  if (lpDTCon && *lplpSD && (*lplpSD)->lpAlias) *lplpSD = (*lplpSD)->lpAlias;
}
