// The per-stage pictures of stage play: the background bitmap definitions, the re-laid shot
// sheet, the dedicated character, sword and effect bitmaps, the picture lists and the sight
// mask. The stage-play scene calls them at its entry and at stage set-up. Game thread only.
#pragma once

#include "foundation/containers.h"
#include "game/graphics/dd_types.h"

class cEdBgLayer;

// Entries of SurfaceTable and BitmapTable used here.
enum : int {
  kBmpShotSheet = 20,     // and its mirrored copy 21
  kBmpBackground = 56,    // eight layers
  kBmpShotRelaid = 64,    // facing left; 65 facing right
  kBmpSightMask = 66,     // and its work surface 67
};

// The largest sight radius: 40 half blocks.
constexpr int kMaxSightRadius = 640;

// Sets the eight background definitions of `table` (entries 56..63) from the layers: the
// image file of a layer that exists and is not colour-only, else an empty name. Under
// DirectDraw a picture larger than 640 x 480 goes to system memory.
void PrepareBackgroundBitmaps(const cEdVector<cEdBgLayer>& layers, DDBMPDATA* table);

// Clears SurfaceTable entries 64 and 65 and lays the 16 x 16 frames of the shot sheets
// (entries 20 and 21) centred into 32 x 32 cells: cell (c, r) of the sheet's four 32-pixel
// columns of two frames goes to (8 + 64c, 8 + 32r) and (40 + 64c, 8 + 32r).
void RelayShotSheet();

// The dedicated character bitmaps (four surfaces per database entry from 1), the swords'
// (four per entry from 0) and the effects' (two per entry from 1), each list released and
// made again; a file that fails to load leaves its surface empty and writes a report line.
void LoadCharaBitmaps();
void LoadSwordBitmaps();
void LoadEffectBitmaps();

// Releases every list above and the picture surfaces: the stage-play scene calls it when it
// ends, so that no surface outlives the graphics device.
void ReleaseStageBitmaps();

// Releases and empties the picture command's surfaces and the text pictures.
void ClearPictureSurfaces();
void ClearTextPictures();

// Makes `mask` a (1280 + 2r) x (960 + 2r) black surface with a transparent hole of radius
// `radius` (clamped to 0..640) in its middle: round for sight kinds 1 and 2 (drawn through
// `work`), square otherwise; no hole for radius 0. The hole is the device's key colour when
// the System data keys by an RGB colour, else palette colour 0. False, after the
// out-of-memory stop, when a surface cannot be made.
bool BuildSightMask(DDSURFACEDATA* mask, DDSURFACEDATA* work, int radius, int kind);
