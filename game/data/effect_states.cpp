// Preparation of the character and screen effect start states.
#include "game/data/effect_states.h"

#include <cstdlib>
#include <utility>

#include "game/data/checked_access.h"
#include "model/database_global.h"

namespace {
// One frame at 60 frames a second, in tenths of a second.
constexpr double kTimerStep = 1.0 / 6.0;

// Per-frame step that runs from start to end in `tenths` tenths of a second. Worked in
// floating point: a duration of 0 gives an infinite step, which ends the run at once.
double ValueStep(int start, int end, int tenths) {
  return std::abs(static_cast<double>(end) - start) / (static_cast<double>(tenths) * 6.0);
}

bool IsCharaValueKind(int kind) {
  return (kind >= 1 && kind <= 5) || (kind >= 7 && kind <= 13) || kind == 15 || kind == 16;
}
bool IsCharaTimerKind(int kind) { return kind == 6 || kind == 14; }
bool IsScrValueKind(int kind) { return (kind >= 4 && kind <= 7) || (kind >= 9 && kind <= 13); }
}  // namespace

void cCharaEffect::Prepare(int index, int reversed) {
  m_sIndex = static_cast<short>(index);
  cEdCharaEffect& e = GameAt(reversed ? Database.m_vSpareCharaEffect : Database.m_vCharaEffect,
                             index);
  m_pData = &e;
  const int kind = e.m_nKind;
  if (IsCharaValueKind(kind)) {
    m_nDuration = e.m_nParam[0];
    if (reversed) std::swap(e.m_nParam[1], e.m_nParam[2]);
    m_nStart = e.m_nParam[1];
    m_nEnd = e.m_nParam[2];
    m_dValue = m_nStart;
    m_dStep = ValueStep(m_nStart, m_nEnd, e.m_nParam[0]);
    if (kind == 4 || kind == 5) m_nWork[0] = 0;
  } else if (IsCharaTimerKind(kind)) {
    m_nStart = 0;
    m_nEnd = m_nDuration = e.m_nParam[0];
    m_dValue = 0;
    m_dStep = kTimerStep;
    m_nWork[0] = m_nWork[1] = 0;
  }
  if (kind != 0 && m_nStart == m_nEnd) {
    m_dStep = kTimerStep;
    m_dElapsed = 0;
  }
}

void cScrEffect::Prepare(int index, int reversed) {
  m_nIndex = index;
  cEdScrEffect& e = GameAt(reversed ? Database.m_vSpareScrEffect : Database.m_vScrEffect, index);
  m_pData = &e;
  m_bTimerMode = 0;
  const int kind = e.m_nKind;
  if (IsScrValueKind(kind)) {
    m_nDuration = e.m_nParam[0];
    if (reversed) std::swap(e.m_nParam[1], e.m_nParam[2]);
    const int start = e.m_nParam[1];
    const int end = e.m_nParam[2];
    m_dValue = start;
    m_dStep = ValueStep(start, end, e.m_nParam[0]);
    if (kind == 6 || kind == 7) m_nWork[0] = 0;
    if (start == end) {
      m_bTimerMode = 1;
      m_dStep = kTimerStep;
      m_dElapsed = 0;
      m_nDuration = e.m_nParam[0];
    }
  } else if (kind == 1) {
    if (reversed) {
      std::swap(e.m_nParam[1], e.m_nParam[3]);
      std::swap(e.m_nParam[2], e.m_nParam[4]);
    }
    m_dValue = 0;
    m_dStep = kTimerStep;
    m_nWork[0] = e.m_nParam[1];
    m_nWork[1] = e.m_nParam[2];
  } else if (kind == 2 || kind == 3) {
    m_dValue = 0;
    m_dValue2 = 0;
    m_dStep = kTimerStep;
    m_nWork[0] = 0;
  } else if (kind == 8) {
    m_dValue = 0;
    m_dStep = kTimerStep;
    m_nWork[0] = m_nWork[1] = 0;
  }
}
