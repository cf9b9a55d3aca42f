// The run-time object base.
#include "game/stage/object.h"

#include <cmath>

#include "game/data/game_globals.h"
#include "game/graphics/dd_surface.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_camera.h"

namespace {

// Cuts towards zero, so -0.5 becomes 0 and not -1; the screen and cell positions below depend on
// this.
int Trunc(double v) { return static_cast<int>(v); }

// The stage's time scale: sub-steps per frame, never below 1.
double TimeScale() { return PlayStage.m_dSubSteps > 0 ? PlayStage.m_dSubSteps : 1.0; }
}  // namespace

// Position, edges and block cells are not written here. The caller has to place the object and run
// ClampX and ClampY before the cells or m_dRight and m_dBottom are used.
void cObject::Setup(int id, int attr1, int attr2, int attr3, int param2,
                    const int32_t* const* patternTable, int sequence, int picOffX, int picOffY,
                    int w, int h, int picW, int picH, int dir, int moveType, int16_t sParam) {
  m_nId = id;
  m_nAttr1 = attr1;
  m_nAttr2 = attr2;
  m_nAttr3 = attr3;
  m_nRemain = kNoLifeLimit;
  m_nParam2 = param2;
  if (patternTable) {
    m_Anime.SetPatterns(patternTable);
    m_Anime.SetAnime(sequence, true);
  }
  // The base copies hold the unscaled sizes that SetScale multiplies, so they must not be
  // overwritten with scaled values.
  m_nPicOffX = m_nBasePicOffX = picOffX;
  m_nPicOffY = m_nBasePicOffY = picOffY;
  m_nPicW = m_nBasePicW = picW;
  m_nPicH = m_nBasePicH = picH;
  m_nW = m_nBaseW = w;
  m_nH = m_nBaseH = h;
  m_dSpeedX = m_dSpeedY = 0;
  m_dInertiaX = m_dInertiaY = 0;
  m_nDir = dir;
  m_sParam = sParam;
  m_bActive = m_bOnScreen = 0;
  m_cCondMark = 0;
  SetMoveMode(moveType);
}

void cObject::SetMoveMode(int type) {
  // Indexed by movement type. Type 0 also stores fly type 1, but with m_bFlying at 0.
  static const int8_t kFlyType[4] = {1, 0, 1, 2};
  if (type < 0 || type > 3) return;
  m_bFlying = type == 0 ? 0 : 1;
  m_cFlyType = kFlyType[type];
}

// Sizes are multiplied from the base values, so repeated changes do not add up. They must be set
// before ApplyScaleChange, because its clamp already works with the new width.
void cObject::SetScale(int newScale, int oldScale, int flag) {
  if (newScale == oldScale) return;
  m_nW = newScale * m_nBaseW;
  m_nH = newScale * m_nBaseH;
  m_nPicOffX = newScale * m_nBasePicOffX;
  m_nPicOffY = newScale * m_nBasePicOffY;
  m_nPicW = newScale * m_nBasePicW;
  m_nPicH = newScale * m_nBasePicH;
  ApplyScaleChange(newScale, oldScale, flag);
  OnScaleChanged(newScale);
}

void cObject::ApplyScaleChange(int newScale, int oldScale, int flag) {
  if (newScale == oldScale) return;
  KeepCentreX(newScale, oldScale);
  AdjustPosForScale(newScale, oldScale, flag);
}

void cObject::KeepCentreX(int newScale, int oldScale) {
  if (newScale == oldScale) return;
  // Moves the left edge by half of the growth. With a base width of 32, going from scale 1 to 2
  // shifts x by -16 while the width becomes 64, so the centre stays at the old x + 16. The clamp
  // that follows may still push the object off that centre at the edge of the space.
  m_dX -= static_cast<double>(newScale - oldScale) * (m_nBaseW >> 1);
  ClampX(2);
}

// Mode 0 holds the object in the scroll range, mode 1 inside the stage, mode 2 inside the whole
// coordinate space. Any other mode moves nothing but still refreshes the right edge and the cells,
// so call this after changing x or the width.
int cObject::ClampX(int mode) {
  const cScrollAxis& a = StageCamera().x;
  const int w = m_nW;
  int code = kClampInside;
  const auto offView = [&] { return m_dX < a.m_nMin || m_dX + w - 1 >= a.m_nMax; };
  switch (mode) {
    case 0:
      // The upper limits are exclusive. With m_nMax 640 and a width of 32, x = 609 has its last
      // pixel at 640 and is set back to 608. Mode 0 reports kClampInside even when it moved the
      // object.
      if (m_dX < a.m_nMin) m_dX = a.m_nMin;
      else if (m_dX + w - 1 >= a.m_nMax) m_dX = a.m_nMax - w;
      break;
    case 1:
      if (m_dX < a.m_nOrigin) m_dX = a.m_nOrigin;
      else if (m_dX + w - 1 >= a.m_nEnd) m_dX = a.m_nEnd - w;
      else if (offView()) code = kClampOffView;
      break;
    case 2:
      // Tested from the outermost limit inwards, so the code names the farthest limit crossed.
      if (m_dX < 0) {
        m_dX = 0;
        code = kClampEdge;
      } else if (m_dX + w - 1 >= a.m_nTotal) {
        m_dX = a.m_nTotal - w;
        code = kClampEdge;
      } else if (m_dX < a.m_nOrigin || m_dX + w - 1 >= a.m_nEnd) {
        code = kClampMargin;
      } else if (offView()) {
        code = kClampOffView;
      }
      break;
    default:
      break;
  }
  // The right edge is the last pixel covered, not one past it: x = 64 with width 32 gives 95, so
  // both columns are 2. UpdateRectX runs before the cells are refreshed, so an override still sees
  // the old columns.
  m_dRight = w + m_dX - 1.0;
  UpdateRectX();
  m_nColL = Trunc(m_dX) >> 5;
  m_nColR = Trunc(m_dRight) >> 5;
  return code;
}

// Works like ClampX with the same modes, but in modes 1 and 2 the code also tells above from
// below.
int cObject::ClampY(int mode) {
  const cScrollAxis& a = StageCamera().y;
  const int h = m_nH;
  int code = kClampInside;
  switch (mode) {
    case 0:
      if (m_dY < a.m_nMin) m_dY = a.m_nMin;
      else if (m_dY + h - 1 >= a.m_nMax) m_dY = a.m_nMax - h;
      break;
    case 1:
      if (m_dY < a.m_nOrigin) m_dY = a.m_nOrigin;
      else if (m_dY + h - 1 >= a.m_nEnd) m_dY = a.m_nEnd - h;
      else if (m_dY < a.m_nMin) code = kClampOffView;
      else if (m_dY + h - 1 >= a.m_nMax) code = kClampOffViewBelow;
      break;
    case 2: {
      // An object as tall as the margin or taller is not held at the space's edge.
      const bool small = h < a.m_nMargin * kCellPixels;
      if (m_dY < 0) {
        if (small) {
          m_dY = 0;
          code = kClampEdge;
        }
      } else if (m_dY + h - 1 >= a.m_nTotal) {
        if (small) {
          m_dY = a.m_nTotal - h;
          code = kClampEdgeBelow;
        }
      } else if (m_dY < a.m_nOrigin) {
        code = kClampMargin;
      } else if (m_dY + h - 1 >= a.m_nEnd) {
        code = kClampMarginBelow;
      } else if (m_dY < a.m_nMin) {
        code = kClampOffView;
      } else if (m_dY + h - 1 >= a.m_nMax) {
        code = kClampOffViewBelow;
      }
      break;
    }
    default:
      break;
  }
  m_dBottom = h + m_dY - 1.0;
  UpdateRectY();
  m_nRowT = Trunc(m_dY) >> 5;
  m_nRowB = Trunc(m_dBottom) >> 5;
  return code;
}

// Needs the current picture offsets and camera position. The branches differ in where they cut
// fractions, which decides whether a picture trembles against the scroll by a pixel.
void cObject::UpdateScreenPos() {
  const cStageCamera& cam = StageCamera();
  const double sx = cam.x.m_dPos, sy = cam.y.m_dPos;
  if (!m_bFlying) {
    m_nScrLeft = Trunc((m_dX - m_nPicOffX) - Trunc(sx));
    m_nScrTop = Trunc((m_dY - m_nPicOffY) - Trunc(sy));
  } else {
    if (cam.x.m_dAutoSpeed != 0 && !cam.x.m_bAtLimit) {
      // A carried object is cut after the subtraction. At x 100.3 and camera 50.6 that gives 49,
      // and still 49 once both have moved by 0.5; cutting each value first would give 50 and then
      // 49.
      m_nScrLeft = m_bScrollCarried ? Trunc(m_dX - sx) - m_nPicOffX
                                    : Trunc((m_dX - m_nPicOffX) - Trunc(sx));
    } else {
      m_nScrLeft = Trunc(m_dX) - Trunc(sx) - m_nPicOffX;
    }
    // Under a running vertical scroll the picture sits one pixel lower than the plain rule.
    if (cam.y.m_dAutoSpeed != 0 && !cam.y.m_bAtLimit)
      m_nScrTop = Trunc(m_dY - sy) - m_nPicOffY + 1;
    else
      m_nScrTop = Trunc(m_dY) - Trunc(sy) - m_nPicOffY;
  }
  m_nScrRight = m_nScrLeft + m_nPicW - 1;
  m_nScrBottom = m_nScrTop + m_nPicH - 1;
}

// Tests the collision box, not the picture, against the camera's view. An ignored axis counts as
// on screen, and one shared pixel column or row is enough.
int cObject::IsOnScreenAxes(int ignoreX, int ignoreY) const {
  const cStageCamera& cam = StageCamera();
  const double sx = cam.x.m_dPos, sy = cam.y.m_dPos;
  if (!ignoreX && !(m_dRight >= sx && sx + kScreenW > m_dX)) return 0;
  if (!ignoreY && !(m_dBottom >= sy && sy + kScreenH > m_dY)) return 0;
  return 1;
}

int cObject::IsOnScreen() const { return IsOnScreenAxes(0, 0); }

// The whole box must fit: with `whole` in the space including its margin, otherwise between the
// stage's origin and end.
int cObject::IsInsideStage(int whole) const {
  const cStageCamera& cam = StageCamera();
  if (whole)
    return m_dX >= 0 && m_dRight < cam.x.m_nTotal && m_dY >= 0 && m_dBottom < cam.y.m_nTotal;
  return cam.x.m_nOrigin <= m_dX && m_dRight < cam.x.m_nEnd && cam.y.m_nOrigin <= m_dY &&
         m_dBottom < cam.y.m_nEnd;
}

// An object whose m_bOnScreen is set does not vanish. Distances are in blocks beyond the view:
// with the camera at 400 and a left distance of 2, the right edge must be at 336 or less.
int cObject::IsPastVanishLine(const cEdVanishArea& v) const {
  if (m_bOnScreen) return 0;
  const cStageCamera& cam = StageCamera();
  const double sx = cam.x.m_dPos, sy = cam.y.m_dPos;
  enum { kLeft, kRight, kTop, kBottom };
  if (v.m_nOn[kLeft] && Trunc(sx - v.m_nDistance[kLeft] * kCellPixels) >= m_dRight) return 1;
  if (v.m_nOn[kRight] && Trunc(v.m_nDistance[kRight] * kCellPixels + sx + kScreenW) <= m_dX)
    return 1;
  if (v.m_nOn[kBottom] && Trunc(v.m_nDistance[kBottom] * kCellPixels + sy + kScreenH) <= m_dY)
    return 1;
  if (v.m_nOn[kTop] && Trunc(sy - v.m_nDistance[kTop] * kCellPixels) >= m_dBottom) return 1;
  // Applies even with no side switched on. Equality counts because ClampX in mode 2 holds an
  // object exactly at x 0 or at a right edge of total - 1.
  if (m_dX <= 0 || m_dRight >= cam.x.m_nTotal - 1 || m_dY <= 0 ||
      m_dBottom >= cam.y.m_nTotal - 1)
    return 1;
  return 0;
}

// Uses the cells stored by the last ClampX and ClampY, so a position written directly is not seen
// until they run. The table index is the row shifted by m_nRowShift plus the column.
int cObject::TouchesActiveBlock() const {
  const int shift = StageCamera().x.m_nRowShift;
  const int cells[4][2] = {{m_nColL, m_nRowT}, {m_nColL, m_nRowB}, {m_nColR, m_nRowT},
                           {m_nColR, m_nRowB}};
  for (const auto& c : cells) {
    cBlockCell& cell = BlockTable.At((c[1] << shift) + c[0]);
    if (BlockTypeForFaction(cell, m_nAttr3) != kBlockPassable) return 1;
  }
  return 0;
}

// The limited speed is written back, so the excess is lost for later steps too. A clamp stops the
// position but leaves the speed as it is.
int cObject::MoveBySpeedX(int mode) {
  const double limit = PlayStage.m_dSpeedStep;
  if (m_dSpeedX > limit) m_dSpeedX = limit;
  if (m_dSpeedX < -limit) m_dSpeedX = -limit;
  m_dX += m_dSpeedX;
  const int code = ClampX(mode);
  return code >= kClampOffView && code <= kClampEdge ? code : kClampInside;
}

int cObject::MoveBySpeedY(int mode) {
  const double limit = PlayStage.m_dSpeedStep;
  if (m_dSpeedY > limit) m_dSpeedY = limit;
  if (m_dSpeedY < -limit) m_dSpeedY = -limit;
  m_dY += m_dSpeedY;
  const int code = ClampY(mode);
  return code >= kClampOffView && code <= kClampEdgeBelow ? code : kClampInside;
}

// Stops at 0 rather than turning the motion round: a speed of 0.3 with friction 0.5 becomes 0.
void cObject::ApplyFriction(double& speed, int on) const {
  if (!on) return;
  if (speed > 0) {
    speed -= m_dFriction;
    if (speed < 0) speed = 0;
  } else if (speed < 0) {
    speed += m_dFriction;
    if (speed > 0) speed = 0;
  }
}

void cObject::ImpactToSpeed(double& outX, double& outY, int8_t power, double dirX, double dirY,
                            double* extra) const {
  if (power == 0) return;
  if (!SystemData.m_bCompat840MultiImpact && extra) *extra = 0;
  // The power is shared by the sum of the absolute parts, not by the vector's length: power 10
  // along (3, -1) gives 7.5 and -2.5.
  const double s = std::fabs(dirX) + std::fabs(dirY);
  if (s == 0) {
    outX = outY = 0;
    return;
  }
  const double t = TimeScale();
  // The positive root of t·v² + v = 32·p, mirrored for a negative p. With t = 1 and p = 1 it gives
  // about 5.18, and 5.18² + 5.18 is about 32. The speed therefore grows roughly with the square
  // root of the power.
  const auto toSpeed = [t](double p) {
    if (p > 0) return (std::sqrt(1 + 128 * t * p) - 1) / (2 * t);
    if (p < 0) return -(std::sqrt(1 - 128 * t * p) - 1) / (2 * t);
    return 0.0;
  };
  outX = toSpeed(power * dirX / s);
  outY = toSpeed(power * dirY / s);
}

// ---- aiming -------------------------------------------------------------------------------

namespace {
constexpr double kInvSqrt2 = 0.7071067811865476;

// The automatic scroll speed of an axis that scrolls by itself, else 0.
double AutoSpeed(const cScrollAxis& a) { return a.m_dAutoSpeed != 0 && !a.m_bAtLimit ? a.m_dAutoSpeed : 0; }

int DirCodeOf(double vx) { return vx < 0 ? 1 : vx > 0 ? 2 : 0; }
}  // namespace

// The add-scroll option of the aim is not among the System data's settings; aiming takes the
// scroll out (or intercepts) as it does with that option off.
int cObject::CalcAimVelocity(double& vx, double& vy, int& dirCode, const cObject* other,
                             double sx, double sy, double tx, double ty, double speed,
                             int keepScroll, int noFlee, int testArrival) const {
  const cStageCamera& cam = StageCamera();
  const double autoX = AutoSpeed(cam.x), autoY = AutoSpeed(cam.y);
  const double dx = tx - sx, dy = ty - sy;
  vx = vy = 0;
  // Each axis gets |speed| / √2, so the diagonal keeps the full magnitude: -4 gives about 2.83 per
  // axis. The scroll is taken out when just one of mover and target is carried by it, after
  // dirCode was chosen.
  if (!noFlee && speed < 0) {
    const double s = -speed * kInvSqrt2;
    vx = sx < tx ? -s : s;
    vy = sy < ty ? -s : s;
    dirCode = DirCodeOf(vx);
    if (other && ((keepScroll && !other->m_bScrollCarried) ||
                  (!keepScroll && other->m_bScrollCarried))) {
      vx -= autoX;
      vy -= autoY;
    }
    return 0;
  }
  double len = std::sqrt(dx * dx + dy * dy);
  // Source and target on the same point give a length of 0; dividing by 1 instead yields velocity
  // 0, not NaN.
  if (len == 0 || !std::isfinite(len)) len = 1;
  vx = dx / len * speed;
  vy = dy / len * speed;
  if (other) {
    // When both are carried the aim stays as it is. A target that is not carried has the scroll
    // subtracted for either kind of mover, and a carried target with a free mover is intercepted.
    if (keepScroll) {
      if (!other->m_bScrollCarried) vx -= autoX, vy -= autoY;
    } else if (other->m_bScrollCarried) {
      if (autoX != 0 || autoY != 0) {
        // Intercept a target that the scroll carries: the velocity of the same magnitude
        // that meets it, found from the quadratic of the meeting time.
        const double q = autoX, o = autoY, p = dx * dx, d = dy * dy;
        // The magnitude to keep. For a target 100 pixels below, a sideways scroll of 5 and speed
        // 13, the result is (5, 12), whose length is 13 again.
        const double u = std::sqrt(vx * vx + vy * vy);
        const double r = p * o * o + d * q * q - 2 * dx * dy * o * q;
        // Solved along the axis with the longer distance, because its square is the divisor. Each
        // early return below keeps the straight aim in vx and vy and leaves dirCode as the caller
        // passed it.
        if (std::fabs(dy) >= std::fabs(dx)) {
          if (d == 0) return 0;
          const double w = p / d + 1;
          const double b = (2 * o * p - 2 * dx * dy * q) / d;
          const double disc = b * b - 4 * w * (r / d - u * u);
          // A negative discriminant means that no velocity of this magnitude keeps up with the
          // target, for example speed 3 against a sideways scroll of 5 with the target straight
          // below.
          if (w == 0 || disc < 0) return 0;
          const double z = (-b - std::sqrt(disc)) / (2 * w);
          const double nvy = dy < 0 ? z : -z;
          if (o - nvy == 0) return 0;
          const double t = (sy - ty) / (o - nvy);
          if (t == 0) return 0;
          vy = nvy;
          vx = (dx + t * q) / t;
        } else {
          if (p == 0) return 0;
          const double w = d / p + 1;
          const double b = (2 * d * q - 2 * dx * dy * o) / p;
          const double disc = b * b - 4 * w * (r / p - u * u);
          if (w == 0 || disc < 0) return 0;
          const double z = (-b - std::sqrt(disc)) / (2 * w);
          const double nvx = dx < 0 ? z : -z;
          if (q - nvx == 0) return 0;
          const double t = (sx - tx) / (q - nvx);
          if (t == 0) return 0;
          vx = nvx;
          vy = (dy + t * o) / t;
        }
      }
    } else {
      vx -= autoX;
      vy -= autoY;
    }
  }
  if (!std::isfinite(vx)) vx = 0;
  if (!std::isfinite(vy)) vy = 0;
  dirCode = DirCodeOf(vx);
  // Compares each axis with the uncorrected speed, so the scroll does not count. At speed 5 an
  // offset of (5, 3) has arrived.
  return testArrival && !(std::fabs(dx) > std::fabs(speed)) && !(std::fabs(dy) > std::fabs(speed));
}

// Equal positions count as left. A negative speed reverses the velocity while dirCode still points
// at the target. Arrival is strict here: a distance of 5 at speed 5 is not yet there, unlike in
// CalcAimVelocity.
int cObject::CalcAimVelocityX(double& vx, double& vy, int& dirCode, const cObject*, double x,
                              double tx, double speed, int, int testArrival) const {
  if (x < tx) {
    dirCode = 2;
    vx = speed;
  } else {
    dirCode = 1;
    vx = -speed;
  }
  vy = 0;
  return testArrival && std::fabs(speed) > std::fabs(x - tx);
}

// Equal positions move up for a positive speed; arrival is strict as on the other axis.
int cObject::CalcAimVelocityY(double& vx, double& vy, int& dirCode, const cObject*, double y,
                              double ty, double speed, int, int testArrival) const {
  vy = y < ty ? speed : -speed;
  vx = 0;
  dirCode = 0;
  return testArrival && std::fabs(speed) > std::fabs(y - ty);
}

// Reads the screen rectangle, so UpdateScreenPos must have run for this frame. The centre is that
// of the picture, not of the collision box.
void cObject::GetAimPoint(double& x, double& y, double offX, double offY, int xOnly,
                          int yOnly) const {
  const double cx = m_nScrLeft + (m_nPicW >> 1), cy = m_nScrTop + (m_nPicH >> 1);
  if (xOnly) {
    x = cx + offX;
  } else if (yOnly) {
    y = cy + offY;
  } else {
    x = cx + offX;
    y = cy + offY;
  }
}

// ---- sight ranges -------------------------------------------------------------------------

void cObject::CalcSightRange(int& lo, int& hi, int start, int size, int before, int after,
                             int whole) {
  // With start 100, size 32, no reach before and 50 after, the centre is 116 and the range runs
  // from 116 to 182.
  const int half = size >> 1, centre = start + half;
  lo = hi = centre;
  if (before != 0) lo = start - before;
  if (after != 0) hi = centre + half + after;
  if (whole && before == 0 && after == 0) {
    lo = start;
    hi = centre + half;
  }
}

int cObject::RangesOverlap(int start, int size, int otherLo, int otherHi, int margin,
                           int before, int after, int whole, int useHeightRule,
                           const cObject* obj) {
  int lo = 0, hi = 0;
  CalcSightRange(lo, hi, start, size, before, after, whole);
  // A collision box that sits at its picture's bottom (a walker's) is met there, not a
  // margin above it.
  const bool boxAtBottom = useHeightRule && obj && !SystemData.m_bCompat732DistCond &&
                           Trunc(obj->m_dBottom - obj->m_dY) + margin + 1 >= obj->m_nPicH;
  // For a picture spanning 200 to 231 and a margin of 4, the range must reach at least 204 and
  // start no later than 227, or 231 under the box rule.
  const int lower = boxAtBottom ? otherHi : otherHi - margin;
  return lo <= lower && otherLo + margin <= hi ? 1 : 0;
}

// Per second to per sub-step at 60 frames: 120 with 2 sub-steps per frame becomes 1.
double cObject::ToFrameSpeed(double perSecond) { return perSecond / TimeScale() * (1.0 / 60); }

int cObject::SelectShotSurface(int index, int mode) {
  constexpr int kPartner = 18;
  // The partner's bounds are checked first because mode 1 reads that entry.
  if (!lpDTCon || index < 0 || index + kPartner >= kBitmapCount) return index;
  if (mode == 0 && !DDHasSurface(&SurfaceTable[index])) return index + kPartner;
  if (mode == 1 && DDHasSurface(&SurfaceTable[index + kPartner])) return index + kPartner;
  return index;
}

// Copy 0 sits at the base offset. Offset 10 with step 20 puts copy 2 at 50, or at -50 when
// mirrored.
double GetSpawnOffsetX(const cEdChara& r, int n, int dir) {
  const double v = r.m_sOffsetX + static_cast<double>(r.m_sOffsetXClone) * n;
  return dir == 1 && r.m_cMirrorX ? -v : v;
}

// The vertical offset is also flipped by the horizontal direction, under a mirror flag of its own.
double GetSpawnOffsetY(const cEdChara& r, int n, int dir) {
  const double v = r.m_sOffsetY + static_cast<double>(r.m_sOffsetYClone) * n;
  return dir == 1 && r.m_cMirrorY ? -v : v;
}
