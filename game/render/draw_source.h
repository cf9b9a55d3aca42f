// cDrawSource: which sheet and which cell one draw of a stage object takes, built from a
// graphic kind, a graphic number, a column offset and a cel.
//
// The sheets are entries of the graphics layer's surface table (game_globals.h) and the four
// surfaces of each dedicated character bitmap. Everything is addressed from stored values, so
// every address is checked: an unknown graphic kind gives a source with no sheet (nothing is
// drawn), a character cell outside its sheet or on a sheet that is missing falls back to the
// first cell of the first character sheet, and a dedicated bitmap that is not loaded draws
// nothing. Game thread only.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_types.h"

class cEdBmpCharaExc;

// Graphic kinds of blocks, characters and items.
enum : int {
  kGraphicBlock = 0,
  kGraphicChara = 1,
  kGraphicItem = 2,
  kGraphicShot = 3,
  kGraphicOwnBitmap = 4,
};

// Uses of a draw source: a still image (status display), a character drawing itself (facing
// and cel apply), an item drawing itself (its two cels).
enum : int { kSourceStill = 0, kSourceChara = 1, kSourceItem = 2 };

// Roles of the surface table's entries.
enum : int {
  kSurfBlock = 2,          // and its secondary copy 3
  kSurfCharaFirst = 4,     // sheet k: 4 + 2k facing left, 5 + 2k facing right
  kSurfCharaSecond = 22,   // the secondary set, laid out alike
  kCharaSheetCount = 8,
  kSurfItem = 40,          // and 41
  kSurfItemSmall = 42,
  kSurfMark = 43,          // and 44
  kSurfWindow = 46,        // the text windows' picture
  kSurfStatusWindow = 47,
  kSurfAccessory = 50,
  kSurfWord = 52,
  kSurfBackground = 56,    // eight layers
  kSurfShotWork = 64,      // facing left; 65 facing right
  kSurfSightMask = 66,     // the player's sight mask
  kSurfScreenWork = 68,    // 640 x 480, the screen effects' copy of the frame
  kSurfLargeWork = 71,     // 1024 x 1024, display effects that read around the cel
};

// Where the sheets come from, and the settings that choose among them.
struct cDrawSheets {
  DDSURFACEDATA* table = nullptr;  // the surface table
  int tableCount = 0;
  // Dedicated character bitmaps: entry n (from 1) has surfaces 4(n - 1) .. 4(n - 1) + 3
  // (primary left, primary right, secondary left, secondary right). Null: none loaded.
  cVector<DDSURFACEDATA>* own = nullptr;
  const cModelVector<cEdBmpCharaExc>* ownRecords = nullptr;
  int stretchFromPrimary = 0;  // DirectDraw with "DD_VideoStretch" on
  int ownWidth512 = 0;         // dedicated bitmaps are read as 16 columns of cells
  // Table entry `index`, null outside the table.
  DDSURFACEDATA* Entry(int index) const;
  // Surface `index` of the dedicated bitmaps, null when not loaded.
  DDSURFACEDATA* Own(int index) const;
};

// The game's sheets and settings as they are now.
cDrawSheets GameDrawSheets();

class cDrawSource {
 public:
  // Fills the source (the tint stays as it is). `facing` 0 left, 1 right.
  void Build(int use, int kind, int number, int offset, int facing, int cel,
             const cDrawSheets& sheets);
  // Whether there is a sheet to draw from.
  bool HasSheet() const { return m_lpPrimary != nullptr; }

  DDSURFACEDATA* m_lpPrimary = nullptr;
  DDSURFACEDATA* m_lpSecondary = nullptr;
  DDSURFACEDATA* m_lpPrimaryOther = nullptr;
  DDSURFACEDATA* m_lpSecondaryOther = nullptr;
  DDSURFACEDATA* m_lpStretch = nullptr;
  DDSURFACEDATA* m_lpStretchOther = nullptr;
  int32_t m_bTint = 0;
  DDBLTCOLOR m_Tint = {0, 0};
  int32_t m_bNativeScale = 0;
  int8_t m_cScale = 1;
  int32_t m_nSrcX = 0, m_nSrcY = 0;

 private:
  void SetSheets(const cDrawSheets& sheets, int primary, int secondary, int primaryOther,
                 int secondaryOther);
  void Clear();
  void BuildChara(int use, int number, int offset, int facing, int cel,
                  const cDrawSheets& sheets);
  void BuildOwn(int use, int number, int offset, int facing, int cel,
                const cDrawSheets& sheets);
};
