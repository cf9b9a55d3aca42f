// Surfaces of the game's graphics layer: creating, loading from bitmaps, listing, releasing.
#pragma once

#include <list>
#include <vector>

#include "game/graphics/dd_types.h"

// Results of DDCreateSurfaceFromFile besides 0 (done) and a negative HRESULT.
enum { DDSURF_NOSURFACE = 4, DDSURF_NOIMAGE = 8, DDSURF_NOCOLORKEY = 9 };

// An empty surface of the active back end. False when it cannot be made.
bool DDCreateSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey,
                     int nDDMemory, int nMemoryType, int bNoTexture, int bRestore);
// A surface holding the bitmap file: 0 done, 4 no surface, 8 bitmap not read or copied,
// a negative HRESULT when no Direct3D texture was made.
[[nodiscard]] int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* lpFile, int bColorKey,
                                          int nBpp, int nDDMemory, int nMemoryType, int bNoTexture,
                                          int bIndexMap, int nMirrorW, int nMirrorH, int bRestore);
// False for 4, 8 and 9 (with a trace line); every other code counts as success.
bool DDCheckSurfaceResult(int nCode);

// Loads the listed entries of a surface table from the bitmap table given to DDInit.
[[nodiscard]] bool DDLoadSurfaces(DDSURFACEDATA* lpTable, const int* lpNumbers, int nCount);

bool DDPushSurface(std::vector<DDSURFACEDATA>& surfaces, std::vector<DDBMPDATA>& bmps,
                   int nWidth, int nHeight, int bColorKey, int nDDMemory, int nMemoryType,
                   int bNoTexture);
bool DDPushSurfaceList(std::list<DDSURFACEDATA>& surfaces, std::list<DDBMPDATA>& bmps,
                       int nWidth, int nHeight, int bColorKey, int nDDMemory,
                       int nMemoryType, int bNoTexture);
// Surfaces are only appended to the lists: no owner inserts one at a position.
// 1 when the surface was found in the list (by address), released and erased with its
// definition; 0 when not found.
int DDEraseSurface(std::list<DDSURFACEDATA>& surfaces, std::list<DDBMPDATA>& bmps,
                   DDSURFACEDATA* lpSD);

// Free both parts of an entry; safe on an empty record and on null.
void DDReleaseSurface(DDSURFACEDATA* lpSD);
void DDFreeSurfaceData(DDSURFACEDATA* lpSD);
void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& surfaces);
void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& surfaces);
// Allocates the missing part of the active back end.
void DDEnsureSurfaceParts(DDSURFACEDATA* lpSD);

// DirectDraw: writes the bitmap file into the surface (mirrored per cell when asked).
bool CopyBitmap(DDSURFACEDATA* lpSD, const char* lpFile, int nBpp, int bIndexMap,
                int nMirrorW, int nMirrorH);
[[nodiscard]] bool DDRestoreFileSurface(DDSURFACEDATA* lpSD, int nBpp);
// Direct3D: flips each cell column of the entry horizontally, drawing from the copy.
bool CreateMirror(DDSURFACEDATA* lpSD, DDSURFACEDATA* lpCopy, int nMirrorW, int nMirrorH);
// DirectDraw: whether the bitmap is wider or higher than the size (false: not loadable).
bool DDIsBitmapLarger(int* lpbLarger, const char* lpFile, int nWidth, int nHeight);
// Direct3D: replaces an alias entry by the entry it stands for.
void DDResolveAlias(DDSURFACEDATA** lplpSD);

// Whether the surface holds something drawable of the active back end (a texture, the back
// buffer's surface or a DirectDraw surface). Draws, locks and fills do nothing otherwise.
bool DDHasSurface(const DDSURFACEDATA* lpSD);
