// Prepared start states of character and screen effects, built once from the databases.
//
// The game keeps, for every character-effect and screen-effect entry, one state prepared in
// the entry's stored direction and one prepared in reverse; starting an effect copies one of
// them. These classes hold the timing state: its preparation, its start from a prepared state
// and its stepping, one step per displayed frame. What each kind draws with the running values
// belongs to the character drawing and to the play screen.
#pragma once

#include "model/effect_entries.h"

// The running state of a character effect.
class cCharaEffect {
 public:
  // Prepares the state from entry `index` of the character-effect list (reversed 0) or of
  // the spare list (reversed 1). Value kinds run parameter 2 to parameter 3 over parameter
  // 1 tenths of a second; reversed, the two are first exchanged in that spare entry. The
  // blink kinds (6, 14) run a timer of parameter 1 frames. Kind 0 sets no values. A value
  // kind whose start equals its end runs as a timer (step 1/6, elapsed 0).
  void Prepare(int index, int reversed);

  // Starts entry `index` from its prepared state (EffectTemplatesA): the backwards one for
  // execution type 1, else the forwards one. A bad index is a checked-access failure (entry
  // 0 is used).
  void Start(int index, int execType, int loop);
  // Begins the next run: a round trip (type 2) flips direction; the prepared state of the
  // direction in force is copied again.
  void Restart();
  // One frame. 1 when the effect has ended (nothing changes any more until the next Start),
  // else 0. A value run of duration 0 or less ends at once at its end value.
  int Step();
  // Takes the record pointer, values, step, timer fields and per-kind words of a prepared
  // state; index, execution type, loop and direction stay.
  void CopyFrom(const cCharaEffect& prepared);
  // The effect's kind (0 without a record).
  int Kind() const { return m_pData ? m_pData->m_nKind : 0; }

  short m_sIndex = 0;                  // database entry
  cEdCharaEffect* m_pData = nullptr;   // the entry prepared from; lives as long as the lists
  int m_nExecType = 0;                 // 0 forwards, 1 backwards, 2 there and back
  int m_bLoop = 0;
  int m_bReversed = 0;                 // 1 while the backwards state is in use
  int m_nStart = 0;
  int m_nEnd = 0;
  double m_dValue = 0;                 // current value
  double m_dStep = 0;                  // per frame
  double m_dElapsed = 0;
  int m_nDuration = 0;                 // parameter 1
  int m_nWork[2] = {0, 0};             // words of the display effect
};

// The running state of a screen effect.
class cScrEffect {
 public:
  // Prepares the state from entry `index` of the screen-effect list (reversed 0) or of the
  // spare list (reversed 1). Value kinds (4 to 7, 9 to 13) as for character effects, the
  // start equal to the end switching to timer mode; kind 1 (move) keeps its position in the
  // two words, starting at its start coordinates (exchanged with the end ones when
  // reversed); the shake kinds (2, 3) and the blink (8) run from 0 by 1/6.
  void Prepare(int index, int reversed);

  // As cCharaEffect::Start, from EffectTemplatesB.
  void Start(int index, int execType, int loop);
  void Restart();
  // One frame over the range the caller names: from `from` to `to` by `step` per frame
  // (the timer mode uses its own step and duration). 1 when ended, else 0. A value run of
  // duration 0 or less ends at once at `to`.
  int Step(double from, double to, double step);
  void CopyFrom(const cScrEffect& prepared);
  int Kind() const { return m_pData ? m_pData->m_nKind : 0; }

  int m_nIndex = 0;                    // database entry
  cEdScrEffect* m_pData = nullptr;     // the entry prepared from
  int m_nExecType = 0;
  int m_bLoop = 0;
  int m_bReversed = 0;
  double m_dValue = 0;                 // current value
  double m_dValue2 = 0;                // second value (0 for the shake kinds)
  double m_dStep = 0;
  int m_nWork[2] = {0, 0};
  int m_bTimerMode = 0;
  double m_dElapsed = 0;
  int m_nDuration = 0;
};
