// cEdStage, one stage: its settings, palettes, the three placement grids, background layers
// and variable names, with the stage file it is saved in.
//
// A stage file is a data file (foundation/serial_record.h): the version word, the stage's
// record body (99 settings and the name), the ranking items, five vanish areas, the three
// stage palette lists, the placed blocks, characters and items as (grid index, record) pairs
// of the non-empty cells, the background layers, the variable names and, from version 173 on,
// the end marker 123456789. A file of version 174 or later without the marker at its end is
// damaged (model/stage_file.h repairs it from its backup).
//
// The grids hold pitch x height cells each; cell (x, y) is element (y << pitch shift) + x,
// the pitch being the smallest power of two at least the width. Cells with x >= width stay
// empty. A cell is empty when its record's graphic number is 0. The grids store only the
// cells written (model/cell_grid.h): an unwritten cell reads as a default record, and copies
// of a grid (the undo snapshots) share what they did not change.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"
#include "model/block.h"
#include "model/cell_grid.h"
#include "model/chara.h"
#include "model/item.h"
#include "model/palette.h"
#include "model/var_info.h"

// The marker that ends every complete stage file of version 173 and later.
constexpr uint32_t kStageEndMarker = 123456789;
// First version whose files carry the marker, and first whose files are checked for it.
constexpr int kStageMarkerVersion = 173;
constexpr int kStageDamageCheckVersion = 174;
// Sizes in blocks a stage may have; a file outside them is damaged.
constexpr int kStageMaxSize = 512;
constexpr int kStageVarCount = 1000;
constexpr int kStageRankItemCount = 5;
constexpr int kBlockDots = 32;  // a block is 32 x 32 dots

// Pitch of a grid row for a width: the smallest power of two at least `width` (1 for a width
// of 1 or less), and its base-2 logarithm in `*shift` when not null.
int ComputePitch(int width, int* shift);

// Automatic vanishing of objects that leave the screen: four edge flags and four distances
// in blocks (0..99), left, right, top, bottom.
class cEdVanishArea : public cSerialRecord {
 public:
  cEdVanishArea();
  // The left flag; from version 125 the right, top and bottom flags; the four distances.
  void RegisterFields(int version) override;
  bool operator==(const cEdVanishArea& o) const { return IsSameRecord(*this, o) != 0; }

  int32_t m_nOn[4];        // vanish beyond the left, right, top, bottom edge
  int32_t m_nDistance[4];  // blocks beyond that edge
};

// The vanish areas of a stage, in file order.
enum : int {
  kVanishEnemy = 0,       // enemies that are not blocks
  kVanishBlockEnemy = 1,  // enemies that act as blocks
  kVanishItem = 2,
  kVanishPlayerShot = 3,
  kVanishEnemyShot = 4,
  kVanishAreaCount = 5
};

// One background layer, drawn behind (or in front of) the stage.
class cEdBgLayer : public cSerialRecord {
 public:
  cEdBgLayer();
  void RegisterFields(int version) override;
  void SetDefault();
  bool operator==(const cEdBgLayer& o) const { return IsSameRecord(*this, o) != 0; }

  int32_t m_nShown;        // shown from the start (from version 62)
  int32_t m_nUseColor;     // filled with a colour instead of an image
  int32_t m_nColor;        // colour number, 16..207
  int32_t m_nFront;        // drawn in front of the characters
  double m_dScrollX;       // scroll speed, 1.0 moves with the player character
  double m_dScrollY;
  int32_t m_nAutoScrollX;  // automatic scrolling on
  int32_t m_nAutoScrollY;
  double m_dAutoSpeedX;    // automatic scroll speed (from version 876)
  double m_dAutoSpeedY;
  std::string m_strImage;  // image file
  double m_dAutoOffsetX;   // automatic scroll offset in dots (from version 62)
  double m_dAutoOffsetY;
};

// How a stage is built: a new stage of 20 x 15 empty cells, or only the defaults of its
// settings, palettes and layers with no cells and no variable names (what the game player's
// stage holds before a file fills it, and the start of every read).
enum eStageInit { kStageNew, kStageBare };

class cEdStage : public cSerialRecord {
 public:
  // SetDefault, or with kStageBare SetDefaultSettings.
  explicit cEdStage(eStageInit init = kStageNew);

  // The name, then the 99 settings in file order, each added in its version.
  void RegisterFields(int version) override;
  // A new stage: defaults of every setting, one default entry per stage palette list, one
  // background layer filled with a colour, every ranking item recorded, 20 x 15 empty cells,
  // 1000 empty variable names.
  void SetDefault();
  // SetDefault without its last two steps: the grids are left empty (the size settings say
  // 20 x 15) and the variable names are not sized.
  void SetDefaultSettings();

  // Reads a whole stage after the version word into a stage of its own, which replaces this
  // one only when the read succeeded: a size outside 1..512, a count or grid index that does
  // not fit the stage, or a short file gives false and leaves this stage as it was. The
  // grids are sized from the width and height read; older files are upgraded, then the
  // stage is validated. The loader members and the mouse-wheel direction are kept. The
  // stage being read is the stage palette while it reads (model/palette.h).
  [[nodiscard]] bool Load(cDataFile* fp) override;
  // Validates, then writes the whole stage (only the non-empty cells, each with its cell
  // position stored in its record, characters with their held-item links set).
  [[nodiscard]] bool Save(cDataFile* fp) override;

  // Clamps the scroll limits, derives the collision values, drops a music index past the
  // Bgm list, gives each stage palette list two entries (entry 1 the project's template,
  // linked as the project options say) and validates every palette entry and cell. Stored
  // cells that are empty are released first; cells never written hold default records, which
  // are left as they are.
  void Validate();
  // The derived collision values (settings 88 to 94 and the sub-step factor) from the
  // hit-judge level and the gravity.
  void DeriveHitLevel();

  // Resizes the stage to w x h blocks. Anchor 0 grows or cuts at the right (bottom) edge,
  // anchor 1 at the left (top) edge; placed records move with their anchored edge. A player
  // that a shrink would cut off at the right or bottom is copied into cell 0 first. 0 and
  // nothing changes for a size of 0 or less (or above 512); else 1.
  int SetSize(int w, int h, int anchorX, int anchorY);

  // Grid index of (x, y); no range check.
  int CellIndex(int x, int y) const { return (y << m_nPitchShift) + x; }
  // Number of records in each grid: pitch x height.
  int CellCount() const { return m_nPitch * m_nHeight; }

  // Parts of the file, for the readers of both programs (the game player's is
  // model/game_stage.h). ReadHead: the record body, the ranking items, the vanish areas and
  // the stage palettes (entry 0 of each reset); a size outside 1..512 fails it. ReadTail:
  // the background layers, the variable names and, from version 173, the end marker (its
  // value is the damage check's business). Each false once the file failed. UpgradeOlder:
  // the fix-ups of a file of `version`, oldest change first.
  bool ReadHead(cDataFile* fp);
  bool ReadTail(cDataFile* fp);
  void UpgradeOlder(int version);

  // The stage palette file (".plt4"): 1 when it was read whole (then the placed records
  // linked to the stage palette take its entries again), 0 and the palette unchanged when
  // it cannot be read. SavePalettes: 1 when the file now holds the three lists.
  [[nodiscard]] int LoadPalettes(const char* path, int stripCR);
  [[nodiscard]] int SavePalettes(const char* path);

  // ---- placement rules (model/stage_rules.cpp) ----------------------------------------
  // The first player character in row order; false and (-1, -1) when there is none.
  bool FindPlayer(int* x, int* y) const;
  int HasPlayer() const;
  // Puts a copy of `record` into character cell `index`, keeping one player character.
  void PlaceChara(int index, const cEdChara& record);
  // Leaves only the last player character in row order.
  void RemoveExtraPlayers();
  // After the common palette changed: stage palette entries linked to it, then placed
  // records linked to it, then placed records linked to the stage palette.
  void ReapplyBlockInheritance();
  void ReapplyCharaInheritance();
  void ReapplyItemInheritance();
  // After the stage palette changed: placed records linked to it.
  void ReapplyPlacedBlockInheritance();
  void ReapplyPlacedCharaInheritance();
  void ReapplyPlacedItemInheritance();
  // First validation pass of every stage palette entry and every stored cell; with
  // secondPass also the second pass of the same records in the same order.
  void ValidateAll(int secondPass);

  // ---- members -------------------------------------------------------------------------
  std::string m_strName;  // at most 30 characters; the one registered string

  // The grids, pitch x height cells each. The game player's stage holds its placed records
  // in them as lists instead, in file order (model/game_stage.h).
  cCellGrid<cEdBlock> m_vBlock;
  cCellGrid<cEdChara> m_vChara;
  cCellGrid<cEdItem> m_vItem;
  cEdPalette m_Palette;                // the stage palette
  cEdVector<cEdBgLayer> m_vBgLayer;    // drawn in list order
  cEdVector<cEdVarInfo> m_vVarInfo;    // names of the stage's variables, 1000

  // Settings 1 to 36.
  int32_t m_nWidth;           // blocks, 1..512
  int32_t m_nPitch;
  int32_t m_nPitchShift;
  int32_t m_nHeight;          // blocks, 1..512
  int32_t m_nUseScrollMinX;   // the scroll limits below are in use
  int32_t m_nUseScrollMaxX;
  int32_t m_nUseScrollMinY;
  int32_t m_nUseScrollMaxY;
  int32_t m_nScrollMinX;      // left, 0..492 blocks
  int32_t m_nScrollMaxX;      // right, 19..511
  int32_t m_nScrollMinY;      // top, 0..497
  int32_t m_nScrollMaxY;      // bottom, 14..511
  int32_t m_nFrameRate;       // 30..120
  int32_t m_nTimeLimitOn;
  int32_t m_nTimeLimit;       // 1..999
  int32_t m_nWarnTime;        // start of the warning sound, 0..999
  int32_t m_nScrollKindX;     // 0 follows the player character, 1 automatic
  int32_t m_nScrollKindY;
  int32_t m_nAutoScrollX;     // -480..480
  int32_t m_nAutoScrollY;
  double m_dGravity;          // 0.1..1.0
  int32_t m_nHitLevel;        // hit-judge level, 1..19
  int32_t m_nShotPrecision;   // character-versus-shot hit precision, 0..5
  int32_t m_nBgm;             // Bgm database index
  int32_t m_nBgmLoop;         // from version 166
  int32_t m_nBgmKeep;         // do not restart unchanged music (from 199)
  int32_t m_nUseZ;            // Z coordinates in use
  int32_t m_nStatusFromStock;
  int32_t m_nStatusToStock;
  int32_t m_nShowStatus;      // from 183
  int32_t m_nNoWaitAfterClear;  // from 184
  int32_t m_nAllowReplay;     // from 968
  int32_t m_nShowStageX;
  int32_t m_nShowReady;       // from 225
  int32_t m_nShowClear;
  int32_t m_nShowGameOver;

  cVector<int32_t> m_vRankItem;  // score, time left, clear time, HP left, SP left: 1 recorded
  cEdVanishArea m_VanishArea[kVanishAreaCount];

  // Settings 37 to 85: hit ranges (width, height), their positions (0 centre, 1 bottom),
  // display modes and colours in test play, and the undo count.
  int32_t m_nPlBlockWalkW, m_nPlBlockWalkH, m_nPlBlockFlyW, m_nPlBlockFlyH;  // from 200
  int32_t m_nPlCharaWalkW, m_nPlCharaWalkH;
  int32_t m_nPlCharaFlyW, m_nPlCharaFlyH;  // from 155
  int32_t m_nPlShotW, m_nPlShotH;
  int32_t m_nPlItemW, m_nPlItemH;
  int32_t m_nPlBlockWalkPos, m_nPlBlockFlyPos;  // from 200
  int32_t m_nPlCharaWalkPos, m_nPlCharaFlyPos;  // from 155
  int32_t m_nShowBlockRange;                    // from 200
  int32_t m_nShowCharaRange, m_nShowShotRange, m_nShowItemRange;
  int32_t m_nBlockRangeColor;                   // from 200
  int32_t m_nCharaRangeColor, m_nShotRangeColor, m_nItemRangeColor;
  int32_t m_nEnBlockWalkW, m_nEnBlockWalkH, m_nEnBlockFlyW, m_nEnBlockFlyH;  // from 200
  int32_t m_nEnCharaWalkW, m_nEnCharaWalkH;
  int32_t m_nEnCharaFlyW, m_nEnCharaFlyH;  // from 155
  int32_t m_nEnShotW, m_nEnShotH;
  int32_t m_nEnBlockWalkPos, m_nEnBlockFlyPos;  // from 200
  int32_t m_nEnCharaWalkPos, m_nEnCharaFlyPos;  // from 155
  int32_t m_nItemCharaW, m_nItemCharaH;
  int32_t m_nPlShotCharaW, m_nPlShotCharaH, m_nPlShotShotW, m_nPlShotShotH;
  int32_t m_nEnShotCharaW, m_nEnShotCharaH, m_nEnShotShotW, m_nEnShotShotH;
  int32_t m_nUndoCount;  // "元に戻せる回数", 0..9

  int32_t m_nWheelDir = 0;  // mouse-wheel scroll: 0 horizontal, 1 vertical; not saved

  // The loader's state (model/stage_file.h).
  std::string m_strLoadPath;
  int32_t m_nLoadNumbered = 0;
  int32_t m_nLoadResult = 0;

  // Settings 86 and 87, then the derived ones and the damage options.
  int32_t m_nDotWidth;   // width x 32
  int32_t m_nDotHeight;  // height x 32
  int32_t m_nSubSteps;
  double m_dSubSteps;
  double m_dSubSteps2;      // sub-steps squared
  double m_dSpeedLimit;
  double m_dGravityStep;    // gravity / sub-steps squared
  double m_dSpeedStep;      // speed limit / sub-steps
  int32_t m_nSubSteps8;     // 8 x sub-steps
  int32_t m_nNoDamageOffScreen;
  int32_t m_nPlInvSame;     // player: invulnerable time after damage from the same character
  int32_t m_nPlInvAny;      // player: after any damage
  int32_t m_nEnInvSame;     // enemies
  int32_t m_nEnInvAny;
};

// The editor's one stage. The stage's own reads, saves and checks make its palette the stage
// palette for their duration (cStagePaletteScope); windows that resolve links of kind 2 on
// their own need it registered (SetStagePalette) while the stage is open. Defined with the
// editor's other program-wide objects, in their construction order (editor_globals.cpp).
extern cEdStage EdStage;

// While alive, `stage`'s palette is the stage palette that links of kind 2 name; the one
// registered before comes back at the end of the scope.
class cStagePaletteScope {
 public:
  explicit cStagePaletteScope(cEdStage& stage);
  ~cStagePaletteScope();
  cStagePaletteScope(const cStagePaletteScope&) = delete;
  cStagePaletteScope& operator=(const cStagePaletteScope&) = delete;

 private:
  cEdPalette* previous_;
};
