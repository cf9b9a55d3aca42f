// The run-time object kinds that stage set-up and spawning create: items, the character
// base and its computer-operated and player kinds.
//
// The character base is cChara (game/engine/chara.h), whose movement and physics are in
// game/engine/movement.h; the kinds add the boxes from the stage's hit ranges, the carried
// item, their activation, their frame update (base speeds, flows, animation) and their moves;
// the player also its jump and its box against items.
#pragma once

#include <list>

#include "game/data/input.h"
#include "game/engine/chara.h"
#include "game/stage/object.h"
#include "model/chara.h"
#include "model/item.h"

// A run-time item: a free item of the stage, a summoned one or the item a character carries.
class cItem : public cObject {
 public:
  // Copies the record (an enlargement of 0 is taken as 1), with the item animation and the
  // stage's item hit range against characters centred in its 32 by 32 cell, unrolls the
  // loops of its command list and clears its two values. `carried` is 1 for an item that a
  // character carries: it is active at once and keeps scale 1; any other item takes its
  // enlargement as its scale.
  void Setup(int id, const cEdItem& record, int carried);
  // On cell (column, row) of the stage: x = the cell's stage x + box offset + 0.5, y = the
  // cell's stage y + box offset; an enlargement e moves x left by (e - 1) half box widths
  // and keeps the box's bottom edge; then both clamps of mode 2. The y clamp's code.
  int PlaceAtCell(int column, int row);
  // The bottom edge of the box stays where it is when the scale changes.
  void AdjustPosForScale(int newScale, int oldScale, int flag) override;
  // Draws the item and its mark (game/draw/item_draw.cpp); with `hold` the animation does
  // not advance.
  void Draw(cDrawTarget& target, int hold);

  cEdItem m_Record;
  int32_t m_nVar[2] = {};  // the item's flow variables A and B while its commands run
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
  // The boxes against characters and against shots at a new scale (a block character's are
  // its collision box), then both clamps.
  void OnScaleChanged(int scale) override;
  // The two boxes' stage rectangles from the truncated position.
  void UpdateRectX() override;
  void UpdateRectY() override;
  // Moves by impact or inertia and speed: 0 inside, 1 off the scroll range, 2 in the margin,
  // 4 held at the edge of the coordinate space (it is to vanish).
  int MoveX() override;
  // As MoveX on y: a flyer held at the top or bottom edge gives 8, a walker fallen below the
  // stage 7.
  int MoveY() override;

  // Visible for activation this frame (on screen on the axes not ignored); a visible
  // character of a group sets its group's switch. 1 when visible.
  int UpdateVisibility(cVector<int8_t>& switches);
  // 1 when the character runs this frame: visible, its group's switch set, or a walker that
  // is jumping or was awake and is in the air. Stay-active makes it visible anywhere from
  // then on.
  int CheckAwake(cVector<int8_t>& switches);
  // One frame: base speeds, flows, animation. 1 when the hit points are gone or the
  // character was removed by its flows.
  [[nodiscard]] int UpdateFrame(int onlyKind5);
  // One step of a running jump command: the jump starts when the character stands; a
  // character that cannot jump gives up after four frames' worth of steps. Under the older
  // enemy-jump rule the second jump-blocking state, not the jumping flag, holds it back.
  void UpdateJump(cRunCmd* state) override;
  // The carried item's icon above the character (game/draw/item_draw.cpp), for an item shown
  // on its carrier and not hidden, while the character is on the screen and not hidden: each
  // call counts a frame, and the icon shows for the 64th to the 96th of every 96.
  void ShowItemIcon(cDrawTarget& target);

  cItem m_Item;
  int m_bCarries = 0;
  int m_nItemIconCount = 0;
  int m_bIgnoreX = 0, m_bIgnoreY = 0;
  int m_bWasAwake = 0;
  int m_bVisible = 0;
  int m_bAwake = 0;
  int m_nJumpWait = 0;     // steps the running jump command has waited to start

 private:
  // The unscaled boxes against characters and against shots from the record's setting and
  // the stage's enemy hit ranges.
  void SetExtraBoxes(const cEdChara& record);
};

// One box of the player's hit-box display: which box, the stage's show setting for it (0
// hidden, 1 filled, 2 framed), the first of its four colours, its size, and the blink counter
// (0..31) whose eighths step through the four colours.
struct cHitBoxView {
  int m_nBox;  // 0 collision, 1 against items, 2 against characters, 3 against shots
  int m_nShow;
  int m_nColour;
  int m_nW, m_nH;
  int m_nBlink = 0;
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
  // Walking (0) or flying (1..3) with the stage's player hit ranges for it: the collision box
  // and the boxes against characters, shots and items (times the scale with `applyScale`).
  // `savePos` keeps the position for RestoreSavedPos; a change of the setting protects the
  // player for 2 frames, during which `restoreLater` lets RestoreSavedPos put it back.
  void SetMoveType(int type, int applyScale, int savePos, int restoreLater);
  // The hit-box display's four entries from the stage's settings, largest area first, so
  // that smaller boxes are drawn over larger ones.
  void BuildHitBoxView();
  // Draws the player (cChara::Draw), then over it each shown box of the hit-box display at
  // its place on the screen, filled or framed, in a colour that steps through its four shades
  // (the first only, while the 256-colour palette animates them); unless `frozen` the blink
  // counters advance (game/draw/range_draw.cpp).
  void DrawHitBoxes(cDrawTarget& target, int frozen);
  // The three extra boxes at a new scale, then the camera follow and clamps.
  void OnScaleChanged(int scale) override;
  void UpdateRectX() override;
  void UpdateRectY() override;
  // Impact or inertia into the speed, the stage's speed limit, the move and the camera.
  int MoveX() override;
  // A walker fallen below the stage gives 7; a flyer is kept in the scroll range.
  int MoveY() override;
  // One frame: base speeds, flows, queued work, animation, the jump key's release. 1 when
  // the hit points are gone.
  [[nodiscard]] int UpdateFrame(int onlyKind5);
  // One step of a running jump command: start, variable height, cut on release. Under the
  // older player-jump rule an already running jump does not keep a new one from starting.
  void UpdateJump(cRunCmd* state) override;

  // The screen rectangle of the picture from the camera; an automatically scrolling axis
  // truncates the position and the camera apart, so the player does not shake against it.
  void UpdateScreenPosSimple();
  // The input record of this player (Inputs element m_nAttr2).
  const cInput& Input() const;
  // 1 when the position saved by a movement-type change was put back (the change is
  // younger than its countdown); 0 when nothing protects the player.
  [[nodiscard]] int RestoreSavedPos();
  void SaveFacing() { m_nSavedDir = m_nDir; }

  int m_nSavedDir = 0;
  int m_bSavedPos = 0;
  double m_SavedBox[4] = {};
  int m_bRestorePending = 0;
  int m_nCountdown = 0;
  int m_bJumpDone = 0;
  int m_nJumpHold = 0;
  int m_bJumpExtend = 1;
  // Per second, the speed a speed-change block adds to or takes from the inertia per unit of
  // its factor away from 1 (4 / time scale).
  double m_dBlockEffectBase = 4.0;
  // The block action ran in this sub-step, before the move (RunBlockAction): a speed-change
  // block's effect on the inertia lasts every sub-step its timer covers, the last one too.
  int m_bBlockActionActed = 0;
  // A jump to start only at the last sub-step of the frame. Nothing in the game sets it yet:
  // the jump honours and clears it.
  int m_bPendingStart = 0;
  // While set, the play frame clears the direction word (m_nDirLock) or the button word
  // (m_nButtonLock) of this player's input before anything reads or records it.
  int m_nDirLock = 0;
  int m_nButtonLock = 0;
  // Flow changes of items taken while this player's flows ran, applied after them; the
  // arrangements items queued for their next command.
  cVector<cFlowCmd> m_vDeferredFlowChanges;
  std::list<cVector<int32_t>> m_lstItemArrange;
  cHitBox m_ItemHitBox;       // the box against items
  cGameVector<cHitBoxView> m_vHitBoxView;
};

// The collision box of a 32 by 32 picture from a hit range: centred in x, at the bottom or
// in the middle in y. Results in *offX, *offY.
void PlaceHitRange(int w, int h, int bottom, int* offX, int* offY);
