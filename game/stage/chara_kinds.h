// The run-time object kinds that stage set-up and spawning create: items, the character
// base and its computer-operated and player kinds.
//
// They hold what set-up, spawning and the collision tests of stage play read: the record
// copy, the boxes from the stage's hit ranges, the placement origin, the dying, removed and
// crush marks, the life timer and the summon links. Behaviour during play (flows, moves,
// jumps, input) is not part of these classes yet.
#pragma once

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

// The character base.
class cChara : public cObject {
 public:
  virtual void Assign(const cChara& other) { *this = other; }
  virtual const cItem* GetExtra() const { return nullptr; }
  // Called after a move on that axis; the kinds clamp and move the camera there.
  virtual int OnMovedX() { return 0; }
  virtual int OnMovedY() { return 0; }
  virtual int MoveX() { return 0; }
  virtual int MoveY() { return 0; }
  virtual int UpdateFrame(int) { return 0; }
  virtual void UpdateJump(void*) {}

  // The record copy, hit points, score, scale byte and placement origin of a character set
  // up at (x, y).
  void SetupBase(const cEdChara& record, double x, double y);
  // On cell (column, row): x = the cell's stage x + picture offset + 0.5, y = the cell's
  // stage y + picture offset, scaled; then OnMovedX and OnMovedY.
  void PlaceAtCell(int column, int row);

  cEdChara m_Record;
  double m_dOriginX = 0, m_dOriginY = 0;  // relative move targets are measured from here
  int m_bDying = 0;
  int m_bRemoved = 0;
  int m_nCrush = 0;    // 2: a summoned block caught the character; the next pass crushes it
  int m_nHp = 0;
  int m_nScore = 0;
  int m_nScale = 1;
  int m_nLink[2] = {};  // link settings copied from the summon that created it

  // ---- Movement, physics and block contacts (game/engine/movement.cpp,
  // game/stage/collision.cpp) ----------------------------------------------------------
  // Gravity for this step unless the character flies, rides a block character, was stopped
  // by a cancel-move command or is knocked upwards.
  void ApplyGravity();
  // The impact strength after the data's resistance (-20..20), then the knock-back speeds;
  // strength 0 does nothing. The applied strength goes to *applied (may be null).
  void ApplyImpact(int8_t strength, double srcSpeedX, double srcSpeedY, int* applied);
  // The y impact and its share of the speed end.
  void CancelImpactY();
  // One step of the impacts' linear decay towards 0.
  void DecayImpacts();
  // The y impact's change of this step into the y speed.
  void IntegrateImpactY();
  // Standing on a floor: bottom contact, speeds and fall state cleared, aligned onto the
  // cell row, triggers 11, 15, 17.
  void Land();
  // A ceiling: top contact, jump ended, speeds cleared, aligned below the cell row,
  // triggers 11, 15, 16.
  void HeadBump();

  int m_bNoGravity = 0;        // no gravity for the rest of the frame
  double m_dImpactX = 0, m_dImpactY = 0, m_dPrevImpactY = 0;
  int m_bImpacted = 0;
  int m_bMoveAnime = 0;        // a movement animation was asked for this step
  int m_nMoveAnime = 0;        // 0 walk-stand, 1 walk, 2 fly-stand, 3 fly
  int m_nMoveAnimePriority = 0;
  int m_bJumping = 0, m_bJumpCut = 0, m_bHeadBump = 0, m_bInAir = 0;
  int m_nAirSteps = 0;
  int m_nClone = 0;            // clone value of a placed copy
  int m_bNotAccel[2] = {};     // x, y: no inertia acceleration this step
  int m_bFalling = 0;
  int m_nNoGround = 0;         // sub-steps without ground under the feet
  int m_nStandCell = -1;       // BlockTable index under the feet, -1 none
  int m_nPrevStandCell = -1;
  int m_bRiding = 0;           // rides a block character
  int m_bLeftBlockChara = 0;   // just stepped off a block character
  int m_nRideCharaId = 0;
  double m_RideWork[2] = {};   // ride reference position
  int m_nLastWallSide = 0;     // 0 left, 1 right
  int m_bContact[4] = {};      // squeeze marks: left, right, top, bottom
  double m_dContactSpeed[4] = {};  // speed of what touches that side
  int m_bScreenLockX = 0, m_bScreenLockY = 0;
  int m_bPushedByBlockChara = 0;
  int m_nBlockAction = 0;      // running block action: 3 speed change, 4 left, 5 right
  double m_dBlockActionAmount = 0;
  int m_nBlockActionTimer = 0; // sub-steps
  int m_bJumpDisabled = 0;
  int m_nJumpLength = 0;       // steps of a jump started by a jump block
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
};

// The collision box of a 32 by 32 picture from a hit range: centred in x, at the bottom or
// in the middle in y. Results in *offX, *offY.
void PlaceHitRange(int w, int h, int bottom, int* offX, int* offY);
