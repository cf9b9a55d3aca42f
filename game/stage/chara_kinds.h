// The run-time object kinds that stage set-up and spawning create: items, the character
// base and its computer-operated and player kinds.
//
// The character base is cChara (game/engine/chara.h), whose movement and physics are in
// game/engine/movement.h; the kinds add the boxes from the stage's hit ranges, the carried
// item, and their flow step. The kinds' own moves, jumps and input are not part of these
// classes yet.
#pragma once

#include "game/engine/chara.h"
#include "game/stage/object.h"
#include "model/chara.h"
#include "model/item.h"

// A run-time item: a free item of the stage, a summoned one or the item a character carries.
class cItem : public cObject {
 public:
  // Copies the record (graphic, 32 by 32 box) and applies its scale. `carried` is 1 for an
  // item set up to be carried by a character.
  void Setup(int id, const cEdItem& record, int carried);
  // On cell (column, row) of the stage: x = the cell's stage x + picture offset + 0.5; then
  // both clamps of mode 2. The y clamp's code.
  int PlaceAtCell(int column, int row);

  cEdItem m_Record;
  int m_bCarried = 0;
  int m_nScale = 1;
};

// A computer-operated character.
class cCharaCom : public cChara {
 public:
  // Set-up from a placed record at (x, y): the enemy hit ranges of PlayStage give the box;
  // `item` (may be null) is copied as the carried item, else nothing is carried.
  void Setup(int id, const cEdChara& data, const cItem* item, double x, double y,
             int16_t spawnParam);
  // On cell (column, row): x = (column + 10) x 32 + picture offset + 16, y = (row + 10) x 32
  // + picture offset; scaled; both clamps.
  void PlaceAtCell(int column, int row);
  using cChara::PlaceAtCell;
  const cItem* GetExtra() const override { return &m_Item; }
  int OnMovedX() override { return ClampX(2); }
  int OnMovedY() override { return ClampY(2); }
  int RunFlows(bool deathOnly) override { return StepFlows(deathOnly, true); }

  cItem m_Item;
  int m_bCarries = 0;
  int m_bIgnoreX = 0, m_bIgnoreY = 0;
  int m_bWasAwake = 0;
};

// The player character.
class cCharaPlayer : public cChara {
 public:
  // Set-up from the placed player record at (x, y) (the placement origin) with the player
  // hit ranges of PlayStage; the caller places it.
  void Setup(int id, const cEdChara& data, double x, double y);
  // Camera follow on that axis (unless the axis scrolls automatically), then the clamp of
  // the movement kind.
  int OnMovedX() override;
  int OnMovedY() override;
  int RunFlows(bool deathOnly) override { return StepFlows(deathOnly, false); }
};

// The collision box of a 32 by 32 picture from a hit range: centred in x, at the bottom or
// in the middle in y. Results in *offX, *offY.
void PlaceHitRange(int w, int h, int bottom, int* offX, int* offY);
