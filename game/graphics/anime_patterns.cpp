// The game player's additions to cAnimePlayer: pattern tables and a change that keeps a
// sequence already playing.
#include "foundation/anime_player.h"

namespace {

// Rows of one pattern array: up to and including the first row whose cell is negative.
int CountPatternRows(const int32_t* rows) {
  int count = 1;
  while (rows[3 * (count - 1)] >= 0) ++count;
  return count;
}

}  // namespace

void cAnimePlayer::SetPatterns(const int32_t* const* table) {
  if (!table) return;
  m_Seqs.clear();
  m_nSeq = 0;
  m_nEntry = 0;
  m_nCount = 0;
  int sequences = 0;
  while (table[sequences]) ++sequences;
  m_Seqs.resize(sequences);
  for (int j = 0; j < sequences; ++j) {
    m_Seqs.At(j).resize(CountPatternRows(table[j]));
  }
  for (int j = 0; j < sequences; ++j) {
    cAnimeSeq& seq = m_Seqs.At(j);
    const int32_t* rows = table[j];
    for (int r = 0; r < static_cast<int>(seq.size()); ++r) {
      cAnimeFrame& frame = seq.At(r);
      frame.cell = rows[3 * r];
      frame.duration = rows[3 * r + 1];
      frame.uninterruptible = rows[3 * r + 2] & 0xFF;
    }
  }
}

int cAnimePlayer::ChangeAnime(int sequence, bool force) {
  if (sequence == m_nSeq) return 1;
  if (!force && CurrentIsUninterruptible()) return 0;
  m_nSeq = sequence;
  m_nEntry = 0;
  m_nCount = 0;
  return 1;
}
