// cAnimePlayer: steps through sequences of picture cells, one step per frame.
//
// A sequence is a list of entries {cell, duration in frames, uninterruptible flag}. Three
// control codes in the cell field steer it: -1 holds the entry before, -2 restarts the
// sequence, -3 jumps (forced) to the sequence named in the duration field. Any other cell,
// negative ones such as the game's end mark -4 included, is returned as it is.
#pragma once

#include <cstdint>

#include "foundation/containers.h"

// One entry of a sequence (12 bytes, as stored in the game's pattern tables).
struct cAnimeFrame {
  int32_t cell = 0;             // picture cell, or a control code
  int32_t duration = 0;         // frames; for the jump code: the target sequence
  int32_t uninterruptible = 0;  // non-zero: a change that is not forced is refused
};

enum : int32_t { kAnimeHold = -1, kAnimeRestart = -2, kAnimeJump = -3 };

using cAnimeSeq = cVector<cAnimeFrame>;

// A bad sequence number reports the element size of the 32-bit build (three pointers).
template <>
struct ReportedElementSize<cAnimeSeq> {
  static constexpr int value = 12;
};

class cAnimePlayer {
 public:
  // Replaces every sequence by a copy of the given ones; sequence, entry and counter to 0.
  void SetSequences(const cVector<cAnimeSeq>& sequences);

  // Selects sequence `sequence` at entry 0 with the counter at 0, also when it is already
  // current. Without `force` it is refused (false, nothing changes) while the current entry
  // is uninterruptible. The sequence number is not checked here: stepping a bad one makes the
  // checked access report it.
  bool SetAnime(int sequence, bool force);

  // Counts one frame; when the counter reaches the entry's duration, moves to the next entry
  // and applies its control code. Returns the current entry's cell; 0 without sequences.
  int Step();

  // The current entry's cell, without stepping; 0 without sequences.
  int GetCell() const;

  // ---- The game player's additions (defined in game/graphics/anime_patterns.cpp) ---------

  // Replaces every sequence from a pattern table: pointers to int32 arrays, ended by a null
  // pointer; each array holds rows {cell, duration, flag} up to and including the first row
  // whose cell is negative. Only the low byte of a flag is kept. A null table changes nothing.
  void SetPatterns(const int32_t* const* table);

  // As SetAnime, but a sequence that is already current runs on untouched. 1 when the
  // sequence is (now or already) current, 0 when the change was refused.
  int ChangeAnime(int sequence, bool force);

  // ---- State, for owners and tests ------------------------------------------------------
  const cVector<cAnimeSeq>& Sequences() const { return m_Seqs; }
  int CurrentSequence() const { return m_nSeq; }
  int CurrentEntry() const { return m_nEntry; }
  int FrameCounter() const { return m_nCount; }

 private:
  cAnimeFrame& Entry();
  // False when there is no sequence: with nothing playing nothing can be interrupted.
  bool CurrentIsUninterruptible();

  cVector<cAnimeSeq> m_Seqs;
  int m_nSeq = 0;
  int m_nEntry = 0;
  int m_nCount = 0;
};
