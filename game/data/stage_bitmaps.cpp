// Per-stage pictures: background definitions, shot sheet, bitmap lists and the sight mask.
#include "game/data/stage_bitmaps.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/fatal.h"
#include "foundation/report_log.h"
#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_effects.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_surface.h"
#include "model/database_global.h"
#include "model/stage.h"

namespace {

// Prepares the pictures of a stage. The character, sword and effect loaders share one path: empty
// a pair of parallel lists, push a blank surface with each definition, create the surfaces from
// the definitions, then link the variants of an entry to the surface holding the same image
// through lpAlias. The other functions fill in background definitions, copy shot frames between
// existing SurfaceTable entries, and draw the sight mask into surfaces the caller supplies.
constexpr int kBackgroundCount = 8;
constexpr int kBlack = 16;

DDBMPDATA Definition(const std::string& file, int systemMemory, int mirrorW, int sharesImage,
                     int optional) {
  DDBMPDATA d;
  // Zeroing first keeps the name terminated, as the copy leaves the last byte alone, and makes the
  // fields not set here (nDTMemoryType, bIndexMap, nMirrorH) reach surface creation as 0.
  std::memset(&d, 0, sizeof d);
  std::strncpy(d.szFileName, file.c_str(), sizeof d.szFileName - 1);
  d.bColorKey = 1;
  d.nDDMemory = systemMemory;
  d.nMirrorW = mirrorW;
  // Only a variant whose image another surface already holds goes without a texture, and only
  // while lpDTCon is set.
  d.bNoTexture = sharesImage && lpDTCon ? 1 : 0;
  d.bTolerant = optional;
  return d;
}

// Where the definitions of a list come from: database list `list` (cDatabase's order), whose
// entries from `firstEntry` on have `perEntry` definitions each.
struct DefinitionSource {
  int list;
  int firstEntry;
  int perEntry;
};

// Creates the surfaces of a list from its definitions, the last first; each failure writes
// `message` with the file name (for an entry that names none, its database file and number).
void CreateFromDefinitions(cVector<DDSURFACEDATA>& surfaces, const cVector<DDBMPDATA>& defs,
                           const DefinitionSource& source, const char* message) {
  for (int i = static_cast<int>(defs.size()) - 1; i >= 0; --i) {
    const DDBMPDATA& d = defs[i];
    const int r = DDCreateSurfaceFromFile(&surfaces[i], d.szFileName, d.bColorKey, 0,
                                          d.nDDMemory, d.nDTMemoryType, d.bNoTexture,
                                          d.bIndexMap, d.nMirrorW, d.nMirrorH, 0);
    if (DDCheckSurfaceResult(r)) continue;
    // Turns the list index back into a database entry: with four definitions per entry from entry
    // 1 on, index 6 gives 1 + 6 / 4 = 2.
    const int entry = source.firstEntry + i / source.perEntry;
    LogReport(message, DatabaseEntryFileName(source.list, entry, d.szFileName).c_str());
  }
}

void ResetList(cVector<DDSURFACEDATA>& surfaces, cVector<DDBMPDATA>& defs, int reserve) {
  // Must come before the clear, which would drop the records that the release works through.
  DDReleaseSurfaceVector(surfaces);
  surfaces.clear();
  defs.clear();
  // The clamp matters for an empty database list, where a caller's 4 * (n - 1) is -4.
  surfaces.reserve(reserve > 0 ? reserve : 0);
  defs.reserve(reserve > 0 ? reserve : 0);
}

// Grows both lists together, so that index i names a surface and its own definition;
// CreateFromDefinitions relies on this.
void Push(cVector<DDSURFACEDATA>& surfaces, cVector<DDBMPDATA>& defs, const DDBMPDATA& d) {
  DDSURFACEDATA s;
  std::memset(&s, 0, sizeof s);
  surfaces.push_back(s);
  defs.push_back(d);
}

}  // namespace

void PrepareBackgroundBitmaps(const cEdVector<cEdBgLayer>& layers, DDBMPDATA* table) {
  for (int j = 0; j < kBackgroundCount; ++j) {
    DDBMPDATA& d = table[kBmpBackground + j];
    const bool image = j < static_cast<int>(layers.size()) && !layers[j].m_nUseColor;
    // Cleared for every layer, so that a slot without an image does not keep the name of an
    // earlier stage's picture.
    std::memset(d.szFileName, 0, sizeof d.szFileName);
    if (!image) continue;
    std::strncpy(d.szFileName, layers[j].m_strImage.c_str(), sizeof d.szFileName - 1);
    if (lpDDCon) {
      int larger = 0;
      // A picture whose size cannot be determined gets 0, the same as one that fits.
      d.nDDMemory = DDIsBitmapLarger(&larger, d.szFileName, 640, 480) && larger ? 1 : 0;
    }
  }
}

void RelayShotSheet() {
  for (int side = 0; side < 2; ++side) {
    DDSURFACEDATA* dst = &SurfaceTable[kBmpShotRelaid + side];
    DDSURFACEDATA* src = &SurfaceTable[kBmpShotSheet + side];
    // The copies below cover only 16 x 16 of each 32 x 32 cell, so the margins keep this fill.
    DDFillSurface(dst, 0);
    for (int r = 0; r < 30; ++r) {
      for (int c = 0; c < 4; ++c) {
        // The offset 8 is (32 - 16) / 2. For c = 1, r = 2 the frame at (32, 32) goes to (72, 72),
        // and the next line takes its neighbour at (48, 32) to (104, 72).
        DDBltFast(dst, 8 + 64 * c, 8 + 32 * r, 16, 16, src, 32 * c, 16 * r, 1);
        DDBltFast(dst, 40 + 64 * c, 8 + 32 * r, 16, 16, src, 32 * c + 16, 16 * r, 1);
      }
    }
  }
}

void LoadCharaBitmaps() {
  const auto& entries = Database.m_vBmpCharaExc;
  const int n = static_cast<int>(entries.size());
  ResetList(StageBmpSurfaces, StageBmpDefs, 4 * (n - 1));
  for (int i = 1; i < n; ++i) {
    const std::string& file = entries[i].m_strPath;
    // The mirror width is one frame: 32 pixels, or 96 for a giant of size 3.
    const int w = entries[i].m_bGiant ? entries[i].m_nGiantSize * 32 : 32;
    // The order within the four is fixed: plain, mirrored, then the same two in system memory.
    // Only the first is not marked as sharing its image, and the alias step below counts on it
    // being first.
    Push(StageBmpSurfaces, StageBmpDefs, Definition(file, 0, 0, 0, 0));
    Push(StageBmpSurfaces, StageBmpDefs, Definition(file, 0, w, 1, 0));
    Push(StageBmpSurfaces, StageBmpDefs, Definition(file, 1, 0, 1, 0));
    Push(StageBmpSurfaces, StageBmpDefs, Definition(file, 1, w, 1, 0));
  }
  CreateFromDefinitions(StageBmpSurfaces, StageBmpDefs, {cDatabase::kListBmpCharaExc, 1, 4},
                        "専用bmp %s 読み込み失敗！");
  // The aliases point into the vector itself, so they are set after the last push; growing the
  // list later could move the surfaces and leave them dangling.
  for (int i = 0; i + 3 < static_cast<int>(StageBmpSurfaces.size()); i += 4)
    for (int k = 1; k < 4; ++k) StageBmpSurfaces[i + k].lpAlias = &StageBmpSurfaces[i];
}

void LoadSwordBitmaps() {
  const auto& entries = Database.m_vSwordType;
  const int n = static_cast<int>(entries.size());
  ResetList(SwordSurfaces, SwordDefs, 4 * n);
  for (int i = 0; i < n; ++i) {
    Push(SwordSurfaces, SwordDefs, Definition(entries[i].m_strLeftPath, 0, 0, 0, 0));
    Push(SwordSurfaces, SwordDefs, Definition(entries[i].m_strRightPath, 0, 0, 0, 0));
    Push(SwordSurfaces, SwordDefs, Definition(entries[i].m_strLeftPath, 1, 0, 1, 0));
    Push(SwordSurfaces, SwordDefs, Definition(entries[i].m_strRightPath, 1, 0, 1, 0));
  }
  CreateFromDefinitions(SwordSurfaces, SwordDefs, {cDatabase::kListSwordType, 0, 4},
                        "ソード %s 読み込み失敗！");
  for (int i = 0; i + 3 < static_cast<int>(SwordSurfaces.size()); i += 4) {
    // Left and right are separate files, so each system memory copy is linked to its own side: 2
    // to 0 and 3 to 1.
    SwordSurfaces[i + 2].lpAlias = &SwordSurfaces[i];
    SwordSurfaces[i + 3].lpAlias = &SwordSurfaces[i + 1];
  }
}

void LoadEffectBitmaps() {
  const auto& entries = Database.m_vEffect;
  const int n = static_cast<int>(entries.size());
  ResetList(EffectSurfaces, EffectDefs, 2 * (n - 1));
  for (int i = 1; i < n; ++i) {
    // Effects are the one list here whose definitions are marked tolerant (bTolerant).
    Push(EffectSurfaces, EffectDefs, Definition(entries[i].m_strPath, 0, 0, 0, 1));
    Push(EffectSurfaces, EffectDefs, Definition(entries[i].m_strPath, 1, 0, 1, 1));
  }
  CreateFromDefinitions(EffectSurfaces, EffectDefs, {cDatabase::kListEffect, 1, 2},
                        "エフェクト %s 読み込み失敗！");
  for (int i = 0; i + 1 < static_cast<int>(EffectSurfaces.size()); i += 2)
    EffectSurfaces[i + 1].lpAlias = &EffectSurfaces[i];
}

void ReleaseStageBitmaps() {
  ResetList(StageBmpSurfaces, StageBmpDefs, 0);
  ResetList(SwordSurfaces, SwordDefs, 0);
  ResetList(EffectSurfaces, EffectDefs, 0);
  ClearPictureSurfaces();
  ClearTextPictures();
}

void ClearPictureSurfaces() {
  DDReleaseSurfaceList(PictureSurfaces);
  PictureSurfaces.clear();
}

void ClearTextPictures() {
  DDReleaseSurfaceList(TextPictureSurfaces);
  TextPictureSurfaces.clear();
  TextPictureDefs.clear();
}

namespace {
// Makes a rectangle of a colour-keyed surface transparent. Palette colour 0 is the key only
// while the key comes from the bitmaps; with the System data's RGB key the device's key
// colour is written instead.
void FillTransparent(DDSURFACEDATA* s, int x, int y, int w, int h) {
  if (SystemData.m_nBmpFormat != 0) {
    DDFillRectRGB(s, x, y, w, h, DDKeyColour());
  } else {
    DDFillRect(s, x, y, w, h, 0);
  }
}
}  // namespace

bool BuildSightMask(DDSURFACEDATA* mask, DDSURFACEDATA* work, int radius, int kind) {
  const int r = std::clamp(radius, 0, kMaxSightRadius);
  // Both go before anything is made, so a square hole or radius 0 leaves `work` released.
  DDReleaseSurface(mask);
  DDReleaseSurface(work);
  // The centre lies 640 + r from the sides and 480 + r from top and bottom, so with the hole
  // centred anywhere in a 640 x 480 view the mask still covers all of it. Radius 100 gives 1480 x
  // 1160 with the hole from (640, 480) to (840, 680).
  const int w = 1280 + 2 * r, h = 960 + 2 * r;
  if (!DDCreateSurface(mask, w, h, 1, 1, 0, 0, 0)) {
    FatalOutOfMemory();
    return false;
  }
  DDFillSurface(mask, kBlack);
  if (r == 0) return true;
  if (kind != 1 && kind != 2) {
    FillTransparent(mask, w / 2 - r, h / 2 - r, 2 * r, 2 * r);
    return true;
  }
  if (!DDCreateSurface(work, 2 * r, 2 * r, 1, 1, 0, 0, 0)) {
    FatalOutOfMemory();
    return false;
  }
  FillTransparent(work, 0, 0, 2 * r, 2 * r);
  // Copies a disc from the middle (r, r) of the transparent square onto the middle of the mask,
  // which leaves the black outside the circle.
  DDBltCircle(mask, w / 2, h / 2, r, r, r, 1, work, r, r, 0);
  return true;
}
