// Preparation of the character and screen effect start states.
#include "game/data/effect_states.h"

#include <cstdlib>
#include <utility>

#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "model/database_global.h"

namespace {
// One frame at 60 frames a second, in tenths of a second.
constexpr double kTimerStep = 1.0 / 6.0;

// Per-frame step that runs from start to end in `tenths` tenths of a second. A duration of 0
// or less has no frames to run in: the whole range, and stepping ends such a run at once.
double ValueStep(int start, int end, int tenths) {
  // Converting before the subtraction keeps far-apart int ends from overflowing. The step carries
  // no sign, because the Step methods choose between adding and subtracting. From 0 to 60 in 10
  // tenths gives 60 / (10 * 6) = 1 per frame.
  const double range = std::abs(static_cast<double>(end) - start);
  if (tenths <= 0) return range;
  return range / (static_cast<double>(tenths) * 6.0);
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
    // The exchange is written into the spare entry, so preparing the same index in reverse a
    // second time would turn it forwards again unless FillSpareEffectLists runs in between.
    if (reversed) std::swap(e.m_nParam[1], e.m_nParam[2]);
    m_nStart = e.m_nParam[1];
    m_nEnd = e.m_nParam[2];
    m_dValue = m_nStart;
    m_dStep = ValueStep(m_nStart, m_nEnd, e.m_nParam[0]);
    if (kind == 4 || kind == 5) m_nWork[0] = 0;
  } else if (IsCharaTimerKind(kind)) {
    // Counting up from 0 sends Step down its rising branch: 10 tenths at 1/6 per frame last about
    // 60 frames. Nothing is exchanged here, so both directions prepare the same timer.
    m_nStart = 0;
    m_nEnd = m_nDuration = e.m_nParam[0];
    m_dValue = 0;
    m_dStep = kTimerStep;
    m_nWork[0] = m_nWork[1] = 0;
  }
  // A ramp between equal ends would have step 0 and never pass its end, so time is counted
  // instead. Step repeats this equality test to choose m_dElapsed. Kind 0 is left out and keeps
  // the step it had.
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
    // The ends stay local because this class stores neither. Step gets its range from the caller,
    // so equal ends have to be remembered in m_bTimerMode.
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

// ---- Running ---------------------------------------------------------------------------

void cCharaEffect::CopyFrom(const cCharaEffect& p) {
  m_pData = p.m_pData;
  m_nStart = p.m_nStart;
  m_nEnd = p.m_nEnd;
  m_dValue = p.m_dValue;
  m_dStep = p.m_dStep;
  m_dElapsed = p.m_dElapsed;
  m_nDuration = p.m_nDuration;
  m_nWork[0] = p.m_nWork[0];
  m_nWork[1] = p.m_nWork[1];
}

void cCharaEffect::Start(int index, int execType, int loop) {
  m_bReversed = execType == 1 ? 1 : 0;
  CopyFrom(GameAt(EffectTemplatesA[m_bReversed], index));
  m_sIndex = static_cast<short>(index);
  m_nExecType = execType;
  m_bLoop = loop;
}

void cCharaEffect::Restart() {
  if (m_nExecType == 2) m_bReversed = !m_bReversed;
  CopyFrom(GameAt(EffectTemplatesA[m_bReversed ? 1 : 0], m_sIndex));
}

int cCharaEffect::Step() {
  bool running;
  if (m_nStart == m_nEnd) {
    m_dElapsed += m_dStep;
    running = m_dElapsed <= m_nDuration;
  } else if (m_nDuration <= 0) {
    // No time to run in: the run is over at once, at its end.
    m_dValue = m_nEnd;
    running = false;
  } else if (m_nEnd < m_nStart) {
    m_dValue -= m_dStep;
    running = m_dValue >= m_nEnd;
  } else {
    // The end value itself still counts as running: from 0 to 60 by 1, the 60th step reaches 60
    // and the 61st ends the run.
    m_dValue += m_dStep;
    running = m_dValue <= m_nEnd;
  }
  if (running) return 0;
  // With type 2 and no loop, the forward run ends with m_bReversed 0 and restarts backwards; when
  // that run ends the flag is 1 and the effect is over. With the loop flag set, Step never returns
  // 1.
  if (m_bLoop || (m_nExecType == 2 && !m_bReversed)) {
    Restart();
    return 0;
  }
  return 1;
}

void cScrEffect::CopyFrom(const cScrEffect& p) {
  m_pData = p.m_pData;
  m_dValue = p.m_dValue;
  m_dValue2 = p.m_dValue2;
  m_dStep = p.m_dStep;
  m_nWork[0] = p.m_nWork[0];
  m_nWork[1] = p.m_nWork[1];
  m_bTimerMode = p.m_bTimerMode;
  m_dElapsed = p.m_dElapsed;
  m_nDuration = p.m_nDuration;
}

void cScrEffect::Start(int index, int execType, int loop) {
  m_bReversed = execType == 1 ? 1 : 0;
  CopyFrom(GameAt(EffectTemplatesB[m_bReversed], index));
  m_nIndex = index;
  m_nExecType = execType;
  m_bLoop = loop;
}

void cScrEffect::Restart() {
  if (m_nExecType == 2) m_bReversed = !m_bReversed;
  CopyFrom(GameAt(EffectTemplatesB[m_bReversed ? 1 : 0], m_nIndex));
}

int cScrEffect::Step(double from, double to, double step) {
  bool running;
  if (m_bTimerMode) {
    m_dElapsed += m_dStep;
    running = m_dElapsed <= m_nDuration;
  } else if (m_nDuration <= 0 && m_pData && IsScrValueKind(m_pData->m_nKind)) {
    // The kind test above matters: Prepare sets no m_nDuration for kinds 1, 2, 3 and 8, so on the
    // duration alone they would end at their first frame.
    m_dValue = to;
    running = false;
  } else if (to < from) {
    m_dValue -= step;
    // Only the whole part is compared, and the cast cuts toward zero: falling to 0, a value of
    // -0.5 still runs and -1 ends the run.
    running = static_cast<int>(m_dValue) >= to;
  } else {
    m_dValue += step;
    running = to >= static_cast<int>(m_dValue);
  }
  if (running) return 0;
  if (m_bLoop || (m_nExecType == 2 && !m_bReversed)) {
    Restart();
    return 0;
  }
  return 1;
}
