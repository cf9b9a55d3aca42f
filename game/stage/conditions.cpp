// Condition lists of stage play.
#include "game/stage/conditions.h"

#include <cstdlib>

#include "game/data/game_globals.h"
#include "game/stage/chara_kinds.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"

namespace {
// Hooks shared by the tests below. Until SetCondSources installs some, all three are null:
// variables are read from the game's own tables and kinds 4 to 7 do not hold.
cCondSources Sources;

cChara* PlayerOne() { return !Players.empty() ? &Players.At(0) : nullptr; }
}  // namespace

void SetCondSources(const cCondSources& sources) { Sources = sources; }

int CompareCondValue(int32_t v, int code, int32_t c) {
  // Magnitude and remainder in 64 bits: |INT_MIN| and INT_MIN % -1 stay defined.
  const int64_t mag = std::llabs(static_cast<int64_t>(v));
  switch (code) {
    case 0: return v == c;
    case 1: return v != c;
    case 2: return v >= c;
    case 3: return v <= c;
    case 4: return v > c;
    case 5: return v < c;
    // Testing c == 0 first avoids a division by zero and makes every value a multiple of 0, so
    // code 7 stays the exact opposite of code 6. With v = -9 and c = 3 the magnitude 9 leaves 0:
    // code 6 holds, code 7 does not.
    case 6: return c == 0 || mag % c == 0;
    case 7: return c != 0 && mag % c != 0;
    default: return 0;
  }
}

int CheckCond(const cCond& entry, cChara* subject, const void* target) {
  int32_t v = 0;
  switch (entry.m_cKind) {
    case kCondCommonVar:
      v = Sources.commonVar ? Sources.commonVar(entry.m_sVar)
                            : GameAt(Progress.m_vnCommonVars, entry.m_sVar);
      break;
    case kCondStageVar:
      // Without a live stage the entry fails whatever its comparison is; no substitute value is
      // compared.
      if (!LiveStagePlay) return 0;
      v = GameAt(LiveStagePlay->m_vStageVars, entry.m_sVar);
      break;
    case kCondCharaVar:
      // A missing subject leaves v at 0 and the comparison still runs, so "equal to 0" holds
      // without a character.
      if (!subject) break;
      v = Sources.charaVar ? Sources.charaVar(*subject, entry.m_sVar)
                           : GameAt(subject->m_vCharaVar, entry.m_sVar);
      break;
    case 4: case 5: case 6: case 7:
      return Sources.engineTest && Sources.engineTest(entry, subject, target) ? 1 : 0;
    default:
      return 0;
  }
  return CompareCondValue(v, entry.m_cCompare, entry.m_nValue);
}

int CheckCondList(const cVector<cCond>& list, int mode, cChara* subject, const void* target) {
  if (mode == kCondModeAll) {
    for (const cCond& e : list) {
      if (!CheckCond(e, subject, target)) return 0;
    }
    return 1;
  }
  if (mode == kCondModeAny) {
    for (const cCond& e : list) {
      if (CheckCond(e, subject, target)) return 1;
    }
  }
  return 0;
}

int CheckHolderConds(const cVector<cCond>& list, int mode, int once, uint8_t& latch,
                     cChara* subject, const void* target) {
  if (list.empty()) return 1;
  if (once && latch == 1) return 1;
  if (!CheckCondList(list, mode, subject, target)) return 0;
  // Set without the once flag too, but then the latch is not consulted and the list is tested
  // again on the next call. An empty list returns earlier and leaves the latch alone.
  latch = 1;
  return 1;
}

int IsBlockPresent(cBlockCell& cell) {
  const cEdBlock& b = cell.m_Block;
  return CheckHolderConds(b.m_vCond, b.m_cCondType, b.m_cCondLatch, cell.m_cLatch, PlayerOne(),
                          nullptr);
}

int IsCharaPresent(cChara& chara) {
  const cEdChara& r = chara.m_Data;
  // CheckHolderConds needs a uint8_t reference, so the signed mark goes through a local copy.
  // Without the write-back below, a once-only condition would be forgotten after this call.
  uint8_t latch = static_cast<uint8_t>(chara.m_cCondMark);
  const int held = CheckHolderConds(r.m_vCond, r.m_cCondType, r.m_cCondLatch, latch, &chara,
                                    nullptr);
  chara.m_cCondMark = static_cast<int8_t>(latch);
  return held;
}

int IsItemPresent(cItem& item) {
  const cEdItem& r = item.m_Record;
  uint8_t latch = static_cast<uint8_t>(item.m_cCondMark);
  // With no players the subject is null, so character variable entries compare as 0.
  const int held = CheckHolderConds(r.m_vCond, r.m_cCondType, r.m_cCondLatch, latch,
                                    PlayerOne(), nullptr);
  item.m_cCondMark = static_cast<int8_t>(latch);
  return held;
}

int IsFlowConditionMet(cRunFlow& flow, cChara& subject) {
  if (!flow.m_lpFlow) return 0;
  const cFlow& f = *flow.m_lpFlow;
  uint8_t latch = static_cast<uint8_t>(flow.m_cCondHeld);
  // The run flow travels as an untyped pointer and is read only by the engine test of kinds 4 to
  // 7.
  const int held = CheckHolderConds(f.m_vCond, f.m_cCondType, f.m_cCondLatch, latch, &subject,
                                    &flow);
  flow.m_cCondHeld = static_cast<int8_t>(latch);
  return held;
}
