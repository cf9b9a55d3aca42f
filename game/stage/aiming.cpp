// Aiming, character searches and sight ranges.
#include "game/stage/aiming.h"

#include <cmath>
#include <cstdlib>

#include "game/stage/chara_kinds.h"
#include "game/stage/stage_camera.h"

namespace {

constexpr double kInvSqrt2 = 0.7071067811865476;

// The automatic scroll speed of an axis, 0 when it does not scroll or is held at a limit.
double AutoSpeed(const cScrollAxis& a) {
  return a.m_dAutoSpeed != 0 && !a.m_bAtLimit ? a.m_dAutoSpeed : 0.0;
}

int DirCodeOf(double vx) { return vx < 0 ? 1 : vx > 0 ? 2 : 0; }

bool CompareVar(int v, int value, int kind, bool& known) {
  known = true;
  switch (kind) {
    case 0: return v == value;
    case 1: return v != value;
    case 2: return v >= value;
    case 3: return v <= value;
    case 4: return v > value;
    case 5: return v < value;
    case 6: return value == 0 || std::llabs(static_cast<long long>(v)) % value == 0;
    case 7: return value != 0 && std::llabs(static_cast<long long>(v)) % value != 0;
    default: known = false; return false;
  }
}

double CentreX(const cObject& o) { return o.m_nScrLeft + (o.m_nPicW >> 1); }
double CentreY(const cObject& o) { return o.m_nScrTop + (o.m_nPicH >> 1); }

}  // namespace

int CalcAimVelocity(double& vx, double& vy, int& dirCode, const cObject* other, double sx,
                    double sy, double tx, double ty, double speed, int keepScroll, int noFlee,
                    int testArrival, const cAimRules& rules) {
  const double dx = tx - sx, dy = ty - sy;
  const double ax = AutoSpeed(StageCamera().x), ay = AutoSpeed(StageCamera().y);
  vx = vy = 0;
  if (!noFlee && speed < 0) {
    const double s = -speed * kInvSqrt2;
    vx = sx < tx ? -s : s;
    vy = sy < ty ? -s : s;
    dirCode = DirCodeOf(vx);
    if (rules.m_bAddScroll) {
      vx += ax;
      vy += ay;
    } else if (other && (keepScroll ? !other->m_bScrollCarried : other->m_bScrollCarried)) {
      vx -= ax;
      vy -= ay;
    }
    return 0;
  }
  double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) len = 1;
  vx = dx / len * speed;
  vy = dy / len * speed;
  if (rules.m_bAddScroll) {
    vx += ax;
    vy += ay;
  } else if (other) {
    if (keepScroll) {
      if (!other->m_bScrollCarried) {
        vx -= ax;
        vy -= ay;
      }
    } else if (other->m_bScrollCarried) {
      if (ax != 0 || ay != 0) {
        // Intercept: the velocity of this speed that meets a target moving at (ax, ay).
        const double Q = ax, O = ay, P = dx * dx, D = dy * dy;
        const double U = std::sqrt(vx * vx + vy * vy);
        const double R = P * O * O + D * Q * Q - 2 * dx * dy * O * Q;
        if (std::fabs(dy) >= std::fabs(dx)) {
          if (D == 0) return 0;
          const double W = P / D + 1;
          const double B = (2 * O * P - 2 * dx * dy * Q) / D;
          const double disc = B * B - 4 * W * (R / D - U * U);
          if (W == 0 || disc < 0) return 0;
          const double z = (-B - std::sqrt(disc)) / (2 * W);
          vy = dy < 0 ? z : -z;
          if (O - vy == 0) return 0;
          const double t = (sy - ty) / (O - vy);
          if (t == 0) return 0;
          vx = (dx + t * Q) / t;
        } else {
          if (P == 0) return 0;
          const double W = D / P + 1;
          const double B = (2 * D * Q - 2 * dx * dy * O) / P;
          const double disc = B * B - 4 * W * (R / P - U * U);
          if (W == 0 || disc < 0) return 0;
          const double z = (-B - std::sqrt(disc)) / (2 * W);
          vx = dx < 0 ? z : -z;
          if (Q - vx == 0) return 0;
          const double t = (sx - tx) / (Q - vx);
          if (t == 0) return 0;
          vy = (dy + t * O) / t;
        }
      }
    } else {
      vx -= ax;
      vy -= ay;
    }
  }
  dirCode = DirCodeOf(vx);
  return testArrival && !(std::fabs(dx) > std::fabs(speed)) && !(std::fabs(dy) > std::fabs(speed))
             ? 1
             : 0;
}

int CalcAimVelocityX(double& vx, double& vy, int& dirCode, const cObject* other, double x,
                     double tx, double speed, int keepScroll, int testArrival,
                     const cAimRules& rules) {
  if (x < tx) {
    dirCode = 2;
    vx = speed;
  } else {
    dirCode = 1;
    vx = -speed;
  }
  if (!keepScroll && other && other->m_bScrollCarried && rules.m_bAddScroll)
    vx += AutoSpeed(StageCamera().x);
  vy = 0;
  return testArrival && std::fabs(speed) > std::fabs(x - tx) ? 1 : 0;
}

int CalcAimVelocityY(double& vx, double& vy, int& dirCode, const cObject* other, double y,
                     double ty, double speed, int keepScroll, int testArrival,
                     const cAimRules& rules) {
  vy = y < ty ? speed : -speed;
  if (!keepScroll && other && other->m_bScrollCarried && rules.m_bAddScroll)
    vy += AutoSpeed(StageCamera().y);
  vx = 0;
  dirCode = 0;
  return testArrival && std::fabs(speed) > std::fabs(y - ty) ? 1 : 0;
}

bool PassesCharaFilter(const cChara& c, const cCharaFilter& f) {
  const cCharaCom* com = dynamic_cast<const cCharaCom*>(&c);
  if (com && com->m_bRemoved) return false;
  if (f.m_bGroupOn && c.m_Data.m_sGroupNo != f.m_nGroup) return false;
  if (f.m_bExcludeIdOn && c.m_nId == f.m_nExcludedId) return false;
  if (f.m_bExcludeBlockCharas && c.m_Data.m_cActsAsBlock) return false;
  if (f.m_bVarOn) {
    bool known = false;
    const int v = GameAt(c.m_vCharaVar, f.m_nVarIndex);
    if (!CompareVar(v, f.m_nValue, f.m_nCompare, known) || !known) return false;
  }
  return true;
}

cChara* FindNearestChara(double x, double y, const cVector<cChara*>& list, int mode,
                         const cCharaFilter& filter) {
  auto nearest = [&](int onScreen) {  // -1 any, 0 off, 1 on
    cChara* best = nullptr;
    double bestD = 0;
    for (cChara* c : list) {
      if (!c || !c->m_bActive || !PassesCharaFilter(*c, filter)) continue;
      if (onScreen >= 0 && (c->m_bOnScreen != 0) != (onScreen == 1)) continue;
      const double d = std::fabs(CentreX(*c) - x) + std::fabs(CentreY(*c) - y);
      if (!best || d < bestD) {
        best = c;
        bestD = d;
      }
    }
    return best;
  };
  switch (mode) {
    case 0: {
      cChara* c = nearest(1);
      return c ? c : nearest(0);
    }
    case 1: return nearest(-1);
    case 2: return nearest(1);
    default: return nullptr;
  }
}

cChara* FindFirstChara(const cVector<cChara*>& list, const cCharaFilter& filter) {
  for (cChara* c : list)
    if (c && PassesCharaFilter(*c, filter)) return c;
  return nullptr;
}

void CalcSightRange(int& lo, int& hi, int start, int size, int before, int after, int whole) {
  const int half = size >> 1, centre = start + half;
  lo = hi = centre;
  if (before != 0) lo = start - before;
  if (after != 0) hi = centre + half + after;
  if (whole && before == 0 && after == 0) {
    lo = start;
    hi = centre + half;
  }
}

int RangesOverlap(int start, int size, int otherLo, int otherHi, int margin, int before,
                  int after, int whole, int useHeightRule, const cObject* obj,
                  const cAimRules& rules) {
  int lo = 0, hi = 0;
  CalcSightRange(lo, hi, start, size, before, after, whole);
  const bool plain = rules.m_bPlainOverlap || !useHeightRule || !obj ||
                     static_cast<int>(obj->m_dBottom - obj->m_dY) + margin + 1 < obj->m_nPicH;
  if (plain) return lo <= otherHi - margin && otherLo + margin <= hi ? 1 : 0;
  return lo <= otherHi && otherLo + margin <= hi ? 1 : 0;
}
