// Aiming and character searches: the geometry that move and target commands use. Positions
// are screen pixels as doubles; the automatic scroll speeds come from the live camera
// (StageCamera). Game thread only.
#pragma once

#include "foundation/containers.h"
#include "game/engine/chara.h"

// Aimed velocities are the object base's (cObject::CalcAimVelocity and its axis forms).

// Filters of the character searches. A candidate that a command removed (m_bKilled) never
// passes.
struct cCharaFilter {
  int m_bGroupOn = 0;  // only the characters of this character ID
  int m_nGroup = 0;
  int m_bVarOn = 0;    // only those whose character variable passes the comparison
  int m_nVarIndex = 0;
  int m_nValue = 0;
  int m_nCompare = 0;  // 0 ==, 1 !=, 2 >=, 3 <=, 4 >, 5 <, 6 multiple of, 7 not a multiple
  int m_bExcludeIdOn = 0;
  int m_nExcludedId = 0;
  int m_bExcludeKind1 = 0;  // not the invincible characters that shots still hit
  int m_bExcludeKind2 = 0;  // not the invincible characters that shots pass through
  int m_bExcludeBlockCharas = 0;
};
bool PassesCharaFilter(const cChara& c, const cCharaFilter& f);

// The living candidate whose screen centre is nearest to the screen point (x, y) (|dx| +
// |dy|; the first of equals). Mode 0: the active candidates on the screen, else the active
// ones off it; 1: all active ones; 2: the active ones on the screen. Null when none.
cChara* FindNearestChara(double x, double y, const cVector<cChara*>& list, int mode,
                         const cCharaFilter& filter);
// FindNearestChara for the shots that aim at the nearest character: only the characters on
// the screen when the stage keeps damage off the screen, else mode 0; characters that shots
// pass through are not candidates.
cChara* FindNearestCharaDefault(double x, double y, const cVector<cChara*>& list);
// FindNearestCharaDefault from the centre of `from`'s screen rectangle.
cChara* FindNearestFromScreen(const cObject& from, const cVector<cChara*>& list);
// The first living candidate in list order that passes the filters.
cChara* FindFirstChara(const cVector<cChara*>& list, const cCharaFilter& filter);
// The newest living character linked to a character by link kind `key` (walking `table`,
// a character's back-links, from its end) that passes the filters and, unless `anyAttr`,
// belongs to faction `attrKey`.
cChara* FindFirstLinked(const cVector<cChara::cLink>& table, int key, int attrKey, int anyAttr,
                        const cCharaFilter& filter);
