// Aiming and character searches.
#include "game/stage/aiming.h"

#include <cmath>

#include "game/data/game_globals.h"
#include "script/status_arith.h"

namespace {

// Searches character lists for a target, skipping null and dead entries and applying one shared
// filter. The nearest searches compare screen centres and funnel into FindNearestChara, while the
// first-match searches stop at the earliest hit. Screen rectangles must be up to date before a
// nearest search, because distances are read from them.
double CentreX(const cObject& o) { return o.m_nScrLeft + (o.m_nPicW >> 1); }
double CentreY(const cObject& o) { return o.m_nScrTop + (o.m_nPicH >> 1); }

}  // namespace

bool PassesCharaFilter(const cChara& c, const cCharaFilter& f) {
  if (c.m_bKilled) return false;
  if (f.m_bGroupOn && c.m_Data.m_cCharaId != f.m_nGroup) return false;
  if (f.m_bExcludeIdOn && c.m_nId == f.m_nExcludedId) return false;
  if (f.m_bExcludeKind1 && c.m_Data.m_cInvincible == 1) return false;
  if (f.m_bExcludeKind2 && c.m_Data.m_cInvincible == 2) return false;
  if (f.m_bExcludeBlockCharas && c.m_Data.m_cActsAsBlock) return false;
  // The variable is read only when this filter is on, so the index matters only then.
  if (f.m_bVarOn &&
      !CompareStatus32(GameAt(c.m_vCharaVar, f.m_nVarIndex), f.m_nValue, f.m_nCompare))
    return false;
  return true;
}

cChara* FindNearestChara(double x, double y, const cVector<cChara*>& list, int mode,
                         const cCharaFilter& filter) {
  auto nearest = [&](int onScreen) {  // -1 any, 0 off, 1 on
    cChara* best = nullptr;
    double bestD = 0;
    for (cChara* c : list) {
      if (!c || !c->m_bActive || c->m_bDead || !PassesCharaFilter(*c, filter)) continue;
      if (onScreen >= 0 && (c->m_bOnScreen != 0) != (onScreen == 1)) continue;
      const double d = std::fabs(CentreX(*c) - x) + std::fabs(CentreY(*c) - y);
      // Distance is not straight-line: an offset of (30, 30) counts 60 and loses to (50, 0) at 50.
      if (!best || d < bestD) {
        best = c;
        bestD = d;
      }
    }
    return best;
  };
  switch (mode) {
    case 0: {
      // The second pass runs only when the first finds nobody, so a distant on-screen character
      // beats a close off-screen one.
      cChara* c = nearest(1);
      return c ? c : nearest(0);
    }
    case 1: return nearest(-1);
    case 2: return nearest(1);
    default: return nullptr;
  }
}

cChara* FindNearestCharaDefault(double x, double y, const cVector<cChara*>& list) {
  cCharaFilter filter;
  filter.m_bExcludeKind2 = 1;
  return FindNearestChara(x, y, list, PlayStage.m_nNoDamageOffScreen ? 2 : 0, filter);
}

cChara* FindNearestFromScreen(const cObject& from, const cVector<cChara*>& list) {
  // Edges are inclusive, hence the + 1: left 10 and right 41 give width 32 and centre 26.
  const int w = from.m_nScrRight - from.m_nScrLeft + 1;
  const int h = from.m_nScrBottom - from.m_nScrTop + 1;
  return FindNearestCharaDefault(from.m_nScrLeft + (w >> 1), from.m_nScrTop + (h >> 1), list);
}

cChara* FindFirstChara(const cVector<cChara*>& list, const cCharaFilter& filter) {
  for (cChara* c : list)
    if (c && !c->m_bDead && PassesCharaFilter(*c, filter)) return c;
  return nullptr;
}

cChara* FindFirstLinked(const cVector<cChara::cLink>& table, int key, int attrKey, int anyAttr,
                        const cCharaFilter& filter) {
  // Testing before decrementing keeps the unsigned index from wrapping on an empty table.
  for (size_t i = table.size(); i-- > 0;) {
    cChara* c = table[i].other;
    if (table[i].kind != key || !c || c->m_bDead) continue;
    if (!anyAttr && c->m_nAttr3 != attrKey) continue;
    if (PassesCharaFilter(*c, filter)) return c;
  }
  return nullptr;
}
