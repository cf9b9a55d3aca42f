// Character conditions and key-input conditions.
#include "game/engine/chara_conds.h"

#include <cmath>
#include <cstdint>

#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/data/records/replay.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/stage/chara_kinds.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"
#include "model/condition.h"
#include "model/flow.h"
#include "script/status_arith.h"

namespace {

constexpr int kSystemSubject = 5;
constexpr int kMaxKeySegments = kKeyLogLength;  // 32 segments of history

cChara* Subject(cChara& chara, int subject) {
  if (subject == 0) return &chara;
  if (subject >= 1 && subject <= kTargetSlotCount) return chara.TargetSlot(subject - 1);
  return nullptr;
}

bool Inverted(const cCond& cond, bool answer) { return cond.m_cCompare == 1 ? !answer : answer; }

const cKeyLogList& KeyLog(const cInput& input, int log) {
  return log < kDirectionLogCount ? GameAt(input.m_vDirLogs, log)
                                  : GameAt(input.m_vButtonLogs, log - kDirectionLogCount);
}

// The log of key `k` of a condition: facing left, the direction keys of a facing-relative
// condition swap sides (left and right, up-left and up-right, down-left and down-right).
int KeyLogOf(const cKeyCond& cond, int k, bool facingLeft) {
  static const int kSwap[kDirectionLogCount] = {0, 2, 1, 3, 4, 7, 8, 5, 6, 9};
  return k < kDirectionLogCount && cond.m_cFrontBack && facingLeft ? kSwap[k] : k;
}

int SegmentLength(const cKeyLogList& log, int index) {
  return index >= 0 && index < static_cast<int>(log.size()) ? log[index].m_nFrames : 0;
}

// The oldest segment a cursor may stand on.
int OldestSegment(const cKeyLogList& log) {
  const int n = static_cast<int>(log.size());
  return (n < kMaxKeySegments ? n : kMaxKeySegments) - 1;
}

// One key: wanted 1 pressed for a time in the range (any time with the open flag), 2
// released.
bool TestKeyState(const cKeyLogList& log, const cKeyCursor& at, const cKeyCond& cond,
                  int wanted) {
  if (at.frames < 0 || at.index < 0 || at.index >= static_cast<int>(log.size())) return false;
  const bool pressed = log[at.index].m_nState != 0;
  const int d = at.frames;
  if (wanted == 1) {
    return pressed && ((cond.m_cPressOpen && d >= 1) ||
                       (cond.m_sPressMin <= d && d <= cond.m_sPressMax));
  }
  if (wanted == 2) return !pressed && d >= 1;
  return false;
}

// How far a band shape 0 to 5 of a distance condition reaches before and after the
// character on each axis (the front follows the facing); false for another shape.
struct cBandReach {
  int beforeX = 0, afterX = 0, beforeY = 0, afterY = 0;
  bool vertical = false;  // reaches along y, else along x
};
bool BandReach(const cChara& c, int shape, int r, cBandReach& b) {
  const bool right = c.m_nDir == 1;
  switch (shape) {
    case 0: b.beforeX = b.afterX = r; break;             // "横": both sides
    case 1: (right ? b.afterX : b.beforeX) = r; break;   // "前": in front
    case 2: (right ? b.beforeX : b.afterX) = r; break;   // "後": behind
    case 3: b.beforeY = b.afterY = r; break;             // "縦": above and below
    case 4: (right ? b.afterY : b.beforeY) = r; break;   // "前Y": below facing right
    case 5: (right ? b.beforeY : b.afterY) = r; break;   // "後Y"
    default: return false;
  }
  b.vertical = shape >= 3;
  return true;
}

// The test of a distance condition's shape against the target, or for the circle between
// the centres. A band reaches out along its axis and spans the character itself across it;
// it must reach the target's collision box inside its picture (the vertical bands by the
// height rule of the sight ranges).
bool InRange(const cChara& c, const cChara& t, int shape, int r) {
  if (shape == 6) {
    const double cx = c.m_dX + c.m_nW / 2.0, cy = c.m_dY + c.m_nH / 2.0;
    const double tx = t.m_dX + t.m_nW / 2.0, ty = t.m_dY + t.m_nH / 2.0;
    return std::hypot(tx - cx, ty - cy) <= r;
  }
  cBandReach b;
  if (!BandReach(c, shape, r, b)) return false;
  return cObject::RangesOverlap(c.m_nScrLeft, c.m_nPicW, t.m_nScrLeft, t.m_nScrRight,
                                t.m_nPicOffX, b.beforeX, b.afterX, b.vertical, 0, &t) &&
         cObject::RangesOverlap(c.m_nScrTop, c.m_nPicH, t.m_nScrTop, t.m_nScrBottom,
                                t.m_nPicOffY, b.beforeY, b.afterY, !b.vertical, b.vertical,
                                &t);
}

// The first player character, through the checked access when there is none.
cChara* FirstPlayer() {
  if (Players.empty()) {
    GameAt(static_cast<cVector<cCharaPlayer>&>(Players), 0);
    return nullptr;
  }
  return &Players[0];
}

int Cond2Test(const cCond& c, cChara* s) { return s && EvalStatusCond2(c, *s) ? 1 : 0; }
int Cond3Test(const cCond& c, cChara* s) { return s && EvalStatusCond3(c, *s) ? 1 : 0; }
int DistanceTest(const cCond& c, cChara* s) { return s && EvalDistanceCond(c, *s) ? 1 : 0; }

}  // namespace

bool EvalStatusCond2(const cCond& cond, cChara& chara) {
  int32_t value = 0;
  if (cond.m_cSubject == kSystemSubject) {
    switch (cond.m_cItem) {
      case 0: value = PlayStage.m_nScrollKindX; break;
      case 1: value = PlayStage.m_nScrollKindY; break;
      default: return false;
    }
    return CompareStatus32(value, cond.m_sVar, cond.m_cCompare);
  }
  const cChara* s = Subject(chara, cond.m_cSubject);
  if (!s) return false;
  const cEdChara& d = s->m_Data;
  switch (cond.m_cItem) {
    case 1: value = d.m_cTransparent; break;
    case 2: value = d.m_cFacingFixed; break;
    case 3: value = d.m_cFlight; break;
    case 4: value = d.m_cInvincible; break;
    case 5: value = d.m_cGiant; break;
    case 6: value = d.m_cScrollSync; break;
    default: return false;
  }
  return CompareStatus32(value, cond.m_sVar, cond.m_cCompare);
}

bool EvalStatusCond3(const cCond& cond, cChara& chara) {
  if (cond.m_cItem == 4) {  // "存在している"
    bool exists = true;
    if (cond.m_cSubject >= 1 && cond.m_cSubject <= kTargetSlotCount) {
      const cChara* t = chara.TargetSlot(cond.m_cSubject - 1);
      exists = t && !t->m_bDead;
    }
    return Inverted(cond, exists);
  }
  cChara* s = Subject(chara, cond.m_cSubject);
  if (!s) return false;
  bool answer = false;
  switch (cond.m_cItem) {
    case 0: answer = s->m_nDir == 0; break;
    case 1: answer = s->m_nDir == 1; break;
    case 2:
      if (s->m_bFlying) answer = false;
      else if (s->m_lpRideChara) answer = true;
      else answer = !s->m_bJumping && !s->m_bInAir;
      break;
    case 3: answer = s->m_nAttr1 == 0 ? s->IsOnScreen() != 0 : s->m_bOnScreen != 0; break;
    default: return false;
  }
  return Inverted(cond, answer);
}

int DistanceRange(const cCond& cond) {
  // Far beyond any stage, and no overflow for the values a damaged file may hold.
  constexpr int64_t kLimit = 1 << 20;
  const int64_t r = int64_t{cond.m_nValue} * 16 + cond.m_sRightVar;
  return static_cast<int>(r < -kLimit ? -kLimit : r > kLimit ? kLimit : r);
}

bool DistanceRangeRect(const cChara& c, int shape, int r, int rect[4]) {
  cBandReach b;
  if (!BandReach(c, shape, r, b)) return false;
  cObject::CalcSightRange(rect[0], rect[2], c.m_nScrLeft, c.m_nPicW, b.beforeX, b.afterX,
                          b.vertical);
  cObject::CalcSightRange(rect[1], rect[3], c.m_nScrTop, c.m_nPicH, b.beforeY, b.afterY,
                          !b.vertical);
  return true;
}

bool EvalDistanceCond(const cCond& cond, cChara& chara) {
  cChara* t = cond.m_cSubject == 0 ? FirstPlayer() : Subject(chara, cond.m_cSubject);
  if (!t) return false;
  chara.UpdateScreenPos();
  if (!SystemData.m_bCompat781ScrollWarp && !KeepsDistanceTargetRect(LiveReplayVersion()))
    t->UpdateScreenPos();
  return Inverted(cond, InRange(chara, *t, cond.m_cDirection, DistanceRange(cond)));
}

// ---- key-input conditions -----------------------------------------------------------------

cKeyCursors StartKeyCursors(const cInput& input) {
  cKeyCursors c;
  for (int i = 0; i < kKeyLogs; ++i) c.log[i] = {0, SegmentLength(KeyLog(input, i), 0)};
  return c;
}

void ShiftKeyCursors(cKeyCursors& cursors, const cInput& input, int f) {
  for (int i = 0; i < kKeyLogs; ++i) {
    const cKeyLogList& log = KeyLog(input, i);
    cKeyCursor& c = cursors.log[i];
    c.frames += f;
    if (f < 0) {
      const int oldest = OldestSegment(log);
      while (c.frames < 0 && c.index < oldest) {
        ++c.index;
        c.frames += SegmentLength(log, c.index);
      }
      if (c.frames == 0 && c.index < oldest) {
        ++c.index;
        c.frames = SegmentLength(log, c.index);
      }
    } else if (f > 0) {
      while (c.index > 0 && c.frames > SegmentLength(log, c.index)) {
        c.frames -= SegmentLength(log, c.index);
        --c.index;
      }
    }
  }
}

bool MatchKeyStep(const cKeyCond& cond, const cKeyCursors& cursors, const cInput& input,
                  bool facingLeft, int* frames) {
  int matches = 0, misses = 0, back = 0;
  const int keys = static_cast<int>(cond.m_vKey.size());
  for (int k = 0; k < keys && k < kKeyCount; ++k) {
    const int wanted = cond.m_vKey[k];
    if (wanted == 0) continue;
    const int log = KeyLogOf(cond, k, facingLeft);
    const cKeyCursor& at = cursors.log[log];
    if (!TestKeyState(KeyLog(input, log), at, cond, wanted)) {
      ++misses;
      continue;
    }
    switch (cond.m_cKeyType) {
      case 1: back = matches == 0 || at.frames > back ? at.frames : back; break;
      case 2: back = at.frames; break;
      default: back = matches == 0 || at.frames < back ? at.frames : back; break;
    }
    ++matches;
  }
  if (frames) *frames = back;
  switch (cond.m_cKeyType) {
    case 1: return matches > 0;
    case 2: return matches == 1;
    default: return misses == 0;
  }
}

bool TestKeyNow(const cKeyCond& cond, const cInput& input, bool facingLeft) {
  int matches = 0, misses = 0;
  const int keys = static_cast<int>(cond.m_vKey.size());
  for (int k = 0; k < keys && k < kKeyCount; ++k) {
    const int wanted = cond.m_vKey[k];
    if (wanted != 1 && wanted != 2) continue;
    const cKeyLogList& log = KeyLog(input, KeyLogOf(cond, k, facingLeft));
    const bool pressed = !log.empty() && log[0].m_nState != 0;
    if (pressed != (wanted == 1)) {
      ++misses;
      continue;
    }
    ++matches;
    if (cond.m_cKeyType == 1) return true;
  }
  switch (cond.m_cKeyType) {
    case 1: return false;
    case 2: return matches == 1;
    default: return misses == 0;
  }
}

bool MatchKeySequence(const cChara& chara, const cRunFlow& flow, const cInput& input) {
  const int n = static_cast<int>(flow.m_vKeyCond.size());
  if (n == 0) return true;
  const bool left = chara.m_nDir == 0;
  const int window = flow.m_lpFlow ? flow.m_lpFlow->m_cKeyEase : kDefaultKeyEase;
  cKeyCursors cursors = StartKeyCursors(input);
  const cKeyCond* last = flow.m_vKeyCond[n - 1];
  int back = 0;
  if (!last || !MatchKeyStep(*last, cursors, input, left, &back)) return false;
  if (flow.m_lpFlow && flow.m_lpFlow->m_cKeyRepeat && flow.m_nKeyRepeat) return true;
  for (int k = n - 2; k >= 0; --k) {
    const cKeyCond* cond = flow.m_vKeyCond[k];
    const cKeyCond* next = flow.m_vKeyCond[k + 1];
    if (!cond || !next) return false;
    ShiftKeyCursors(cursors, input, -back);
    if (MatchKeyStep(*cond, cursors, input, left, &back)) continue;
    if (window <= 0) return false;
    const cKeyCursors before = cursors;
    bool matched = false;
    for (int t = 0; t < window && !matched; ++t) {
      ShiftKeyCursors(cursors, input, -1);
      matched = MatchKeyStep(*cond, cursors, input, left, &back);
    }
    if (matched) continue;
    // One frame toward the present: this key must hold there, and unless the older rule is
    // on the next one must not, so that a key listed twice needs two presses.
    cursors = before;
    ShiftKeyCursors(cursors, input, 1);
    if (!MatchKeyStep(*cond, cursors, input, left, &back)) return false;
    int unused = 0;
    if (!SystemData.m_bCompat668KeyCond && MatchKeyStep(*next, cursors, input, left, &unused))
      return false;
  }
  return true;
}

bool CheckKeyConditions(cChara& chara, cRunFlow& flow) {
  if (flow.m_vKeyCond.empty()) return true;
  const cInput& input = GameAt(Inputs, 0);
  if (flow.m_lpFlow && flow.m_lpFlow->m_cKeyRepeat) {
    const bool matched = MatchKeySequence(chara, flow, input);
    flow.m_nKeyRepeat = matched ? 1 : 0;
    return matched;
  }
  flow.m_nKeyRepeat = 0;
  if (!MatchKeySequence(chara, flow, input)) {
    flow.m_bKeyHeld = 0;
    return false;
  }
  if (flow.m_bKeyHeld) {
    // Still held since the last match: the flow may not start again, and its exclusive
    // group stays blocked for this frame.
    const int group = flow.Group();
    if (flow.Timing() == 0 && group > 0) {
      GameAt(chara.m_vGroupRunning, group) = 1;
      GameAt(chara.m_vGroupEnded, group) = 1;
      chara.m_bGroupEnded = 1;
    }
    return false;
  }
  flow.m_bKeyHeld = 1;
  return true;
}

int InputIndex(const cInput& input) {
  for (int d = 0; d < kDirectionLogCount; ++d) {
    const cKeyLogList& log = GameAt(input.m_vDirLogs, d);
    if (!log.empty() && log[0].m_nState != 0) return d;
  }
  return 0;
}

void RegisterCharaCondTests() {
  SetStatusCondTest(kCondStatus2, Cond2Test);
  SetStatusCondTest(kCondStatus3, Cond3Test);
  SetStatusCondTest(kCondDistance, DistanceTest);
}
