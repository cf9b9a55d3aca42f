// cObject, the base of everything that moves in a stage: position and boxes in stage
// pixels, scale, clamps against the stage and the camera, the screen rectangle, movement by
// speed, gravity, friction, knock-back and wave motion.
//
// Positions are doubles in the coordinate space that surrounds the stage with a margin of
// 10 blocks (stage_camera.h); a block cell is the pixel coordinate shifted right by 5. The
// camera is the live one (StageCamera), the motion values those of PlayStage. Game thread
// only.
#pragma once

#include <cstdint>

#include "foundation/anime_player.h"
#include "model/stage.h"

// Codes of ClampX: 0 inside the view, 1 outside the scroll range, 2 in the margin, 3 held at
// the edge of the coordinate space. ClampY separates above (1, 2, 3) from below (4, 5, 6).
enum : int {
  kClampInside = 0,
  kClampOffView = 1,
  kClampMargin = 2,
  kClampEdge = 3,
  kClampOffViewBelow = 4,
  kClampMarginBelow = 5,
  kClampEdgeBelow = 6,
};

constexpr int kNoLifeLimit = 2147483647;

class cObject {
 public:
  cObject() = default;
  virtual ~cObject() = default;
  cObject(const cObject&) = default;
  cObject& operator=(const cObject&) = default;

  // Rescales the boxes from their unscaled values and keeps the centre; nothing when the two
  // scales are equal.
  virtual void SetScale(int newScale, int oldScale, int flag);
  virtual void OnScaleChanged(int) {}
  virtual void AdjustPosForScale(int, int, int) {}
  // Called by ClampX and ClampY after the right or bottom edge changed.
  virtual void UpdateRectX() {}
  virtual void UpdateRectY() {}

  // The common set-up of every object kind. A null pattern table leaves the frame-sequence
  // player as it is.
  void Setup(int id, int attr1, int attr2, int attr3, int param2,
             const int32_t* const* patternTable, int sequence, int picOffX, int picOffY, int w,
             int h, int picW, int picH, int dir, int moveType, int16_t sParam);
  // Movement type 0 walks; 1, 2 and 3 fly with fly type 0 (through blocks), 1 and 2. Other
  // values change nothing.
  void SetMoveMode(int type);

  void ApplyScaleChange(int newScale, int oldScale, int flag);
  void KeepCentreX(int newScale, int oldScale);

  int ClampX(int mode);
  int ClampY(int mode);
  void UpdateScreenPos();
  int IsOnScreen() const;
  int IsOnScreenAxes(int ignoreX, int ignoreY) const;
  int IsInsideStage(int whole) const;
  // Edge settings of the stage's vanish area for this kind of object.
  int IsPastVanishLine(const cEdVanishArea& settings) const;
  // 1 when a block under a corner of the collision box is solid or deadly for the faction.
  int TouchesActiveBlock() const;

  int MoveBySpeedX(int mode);
  int MoveBySpeedY(int mode);
  void ApplyFriction(double& speed, int on) const;
  int GetFacingSign() const { return m_nDir ? 1 : -1; }
  // Knock-back of `power` split along (dirX, dirY); power 0 writes nothing.
  void ImpactToSpeed(double& outX, double& outY, int8_t power, double dirX, double dirY,
                     double* extra) const;

  // ---- aiming (screen pixels) ----
  // The velocity of magnitude `speed` from (sx, sy) towards (tx, ty), corrected for the
  // automatic scroll: `keepScroll` is the mover's scroll-synchronisation word, `other` the
  // target (may be null), whose own synchronisation decides whether the scroll is taken out
  // or intercepted. A negative speed with `noFlee` 0 flees diagonally. dirCode: 1 left,
  // 2 right, 0 none. 1 when `testArrival` is set and the target is within one step.
  int CalcAimVelocity(double& vx, double& vy, int& dirCode, const cObject* other, double sx,
                      double sy, double tx, double ty, double speed, int keepScroll,
                      int noFlee, int testArrival) const;
  // The same along one axis; the other velocity is 0 (y: dirCode 0).
  int CalcAimVelocityX(double& vx, double& vy, int& dirCode, const cObject* other, double x,
                       double tx, double speed, int keepScroll, int testArrival) const;
  int CalcAimVelocityY(double& vx, double& vy, int& dirCode, const cObject* other, double y,
                       double ty, double speed, int keepScroll, int testArrival) const;
  // The object's screen centre plus (offX, offY): only x when `xOnly`, else only y when
  // `yOnly`, else both; an axis not written keeps its value.
  void GetAimPoint(double& x, double& y, double offX, double offY, int xOnly, int yOnly) const;

  // ---- sight ranges (screen pixels, one axis) ----
  // The range [lo, hi] seen by an object that spans `size` pixels from `start`: `before`
  // pixels before its start and `after` past its end; a side without a reach ends at the
  // centre, and `whole` with neither reach spans the object itself.
  static void CalcSightRange(int& lo, int& hi, int start, int size, int before, int after,
                             int whole);
  // 1 when that range meets [otherLo, otherHi], the picture of `obj`, at least `margin`
  // pixels inside it on both sides. With `useHeightRule` (unless the System data keeps the
  // rule of 7.32 and earlier), an `obj` whose collision box reaches to within `margin` of its
  // picture's height counts up to its picture's lower edge.
  static int RangesOverlap(int start, int size, int otherLo, int otherHi, int margin,
                           int before, int after, int whole, int useHeightRule,
                           const cObject* obj);

  static double ToFrameSpeed(double perSecond);
  // Sine-wave motion has no helper here: the circle move (game/engine/movement.cpp) and the
  // shots' wave (game/engine/shot_move.cpp) work out the velocity and its change in place, in
  // the operand order their own rules give, which a shared helper would round differently.
  // The SurfaceTable entry a shot picture is drawn from. Under Direct3D, mode 0 takes the
  // entry 18 further on when `index` holds no picture, mode 1 when that entry holds one;
  // otherwise, and for an index whose partner lies outside the table, `index`.
  static int SelectShotSurface(int index, int mode);

  int m_nId = 0;
  int m_nRemain = 0;
  int m_nDir = 0;
  int16_t m_sParam = 0;
  int m_nParam2 = 0;
  cAnimePlayer m_Anime;
  int m_nScrLeft = 0, m_nScrTop = 0, m_nScrRight = 0, m_nScrBottom = 0;
  int m_nPicOffX = 0, m_nPicOffY = 0, m_nPicW = 0, m_nPicH = 0;
  int m_nBasePicOffX = 0, m_nBasePicOffY = 0, m_nBasePicW = 0, m_nBasePicH = 0;
  int m_nAttr1 = 0;  // operator: 0 player, otherwise computer
  int m_nAttr2 = 0;  // player number
  int m_nAttr3 = 0;  // faction 0..7
  double m_dX = 0, m_dY = 0;
  double m_dRight = 0, m_dBottom = 0;
  int m_nColL = 0, m_nRowT = 0, m_nColR = 0, m_nRowB = 0;
  double m_dSpeedX = 0, m_dSpeedY = 0;
  double m_dInertiaX = 0, m_dInertiaY = 0;
  double m_dFriction = 0;
  int m_bFrictionX = 0, m_bFrictionY = 0;
  int m_bScrollCarried = 0;
  int m_nW = 0, m_nH = 0;
  int m_nBaseW = 0, m_nBaseH = 0;
  int m_bFlying = 0;
  int8_t m_cFlyType = 0;
  int m_bActive = 0;
  int m_bOnScreen = 0;
  int8_t m_cCondMark = 0;
};

// Offset of copy `n` of a placed character: base + step x n, mirrored when placed facing
// right (dir 1) with the record's mirror flag.
double GetSpawnOffsetX(const cEdChara& record, int n, int dir);
double GetSpawnOffsetY(const cEdChara& record, int n, int dir);
