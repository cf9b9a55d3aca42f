// Flow animations: per-instance sequences from the shared animation table, and list upkeep.
#include "game/engine/flow_anime.h"

#include <algorithm>
#include <climits>

#include "game/data/checked_access.h"
#include "script/run_flow.h"

// Builds a flow command's animations and maintains the list that holds them. MakeScheduledAnime
// takes a private copy of a table sequence from LoopLengthenedCopy and stamps it with its flow's
// serial. The remove, pause and resume functions later find it by that serial, or by animation
// number.
cAnimeSeq LoopLengthenedCopy(const cVector<cAnimeSeq>& table, int anime, int extra) {
  cAnimeSeq seq = GameAt(table, anime);
  if (extra <= 0) return seq;
  for (cAnimeFrame& f : seq) {
    if (f.uninterruptible == 0) continue;
    // Added in 64 bits and capped, since a 32-bit sum past INT32_MAX would overflow.
    f.duration = static_cast<int32_t>(
        std::min<int64_t>(INT32_MAX, static_cast<int64_t>(f.duration) + extra));
    break;
  }
  return seq;
}

cFlowAnime MakeScheduledAnime(const cAnimeSchedule& entry, const cVector<cAnimeSeq>& table,
                              int serial) {
  cFlowAnime a;
  a.m_nAnime = entry.m_sAnime;
  a.m_bInChoice = 1;
  a.m_nCountdown = entry.m_sLength;
  a.m_nCountdownBias = entry.m_sCmdTime;
  a.m_nFlowSerial = serial;
  // Command time 5 on a looping entry gives 4 extra frames; time 1 gives 0.
  const int extra = entry.m_sCmdTime > 1 && entry.m_bLoop ? entry.m_sCmdTime - 1 : 0;
  a.m_Player.SetSequences(
      cVector<cAnimeSeq>(1, LoopLengthenedCopy(table, entry.m_sAnime, extra)));
  for (int i = 0; i < entry.m_sSkip; ++i) a.m_Player.Step();
  return a;
}

void RemoveFlowAnimes(cFlowAnimeList& list, int serial) {
  list.remove_if([serial](const cFlowAnime& a) { return a.m_nFlowSerial == serial; });
}

void RemoveAnimesByNumber(cFlowAnimeList& list, int anime) {
  list.remove_if([anime](const cFlowAnime& a) { return a.m_nAnime == anime; });
}

void PauseFlowAnimes(cFlowAnimeList& list, int serial, bool dropFinished) {
  for (auto it = list.begin(); it != list.end();) {
    if (it->m_nFlowSerial != serial) {
      ++it;
    } else if (dropFinished &&
               static_cast<int64_t>(it->m_nCountdown) + it->m_nCountdownBias - 1 < 0) {
      // Countdown 0 with bias 0 gives -1 and is dropped; bias 1 gives 0 and is paused. erase
      // returns the next element.
      it = list.erase(it);
    } else {
      it->m_bPaused = 1;
      ++it;
    }
  }
}

void ResumeFlowAnimes(cFlowAnimeList& list, int serial) {
  for (cFlowAnime& a : list)
    if (a.m_nFlowSerial == serial) a.m_bPaused = 0;
}
