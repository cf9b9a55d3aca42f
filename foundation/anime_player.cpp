// cAnimePlayer: steps through sequences of picture cells, one step per frame.
#include "foundation/anime_player.h"

// The new list is copied after the old one is cleared, so the argument must not be this player's
// own Sequences().
void cAnimePlayer::SetSequences(const cVector<cAnimeSeq>& sequences) {
  m_Seqs.clear();
  m_nSeq = 0;
  m_nEntry = 0;
  m_nCount = 0;
  m_Seqs = sequences;
}

cAnimeFrame& cAnimePlayer::Entry() { return m_Seqs.At(m_nSeq).At(m_nEntry); }

bool cAnimePlayer::CurrentIsUninterruptible() {
  return !m_Seqs.empty() && Entry().uninterruptible != 0;
}

bool cAnimePlayer::SetAnime(int sequence, bool force) {
  if (!force && CurrentIsUninterruptible()) return false;
  m_nSeq = sequence;
  m_nEntry = 0;
  m_nCount = 0;
  return true;
}

int cAnimePlayer::Step() {
  if (m_Seqs.empty()) return 0;
  ++m_nCount;
  // The counter restarts at 0 on entry, so duration 3 ends on the third count; a duration of 0 is
  // already passed by the first.
  if (m_nCount == Entry().duration) {
    m_nCount = 0;
    ++m_nEntry;
    const cAnimeFrame next = Entry();
    switch (next.cell) {
      case kAnimeJump: SetAnime(next.duration, true); break;
      case kAnimeRestart: m_nEntry = 0; break;
      // Back on the entry before with the counter at 0, its duration runs again and meets this
      // code again.
      case kAnimeHold: --m_nEntry; break;
      default: break;
    }
  }
  return Entry().cell;
}

int cAnimePlayer::GetCell() const {
  if (m_Seqs.empty()) return 0;
  return m_Seqs.At(m_nSeq).At(m_nEntry).cell;
}
