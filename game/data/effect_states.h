// Prepared start states of character and screen effects, built once from the databases.
//
// The game keeps, for every character-effect and screen-effect entry, one state prepared in
// the entry's stored direction and one prepared in reverse; starting an effect copies one of
// them. These classes hold the timing state and its preparation; the stepping and drawing of
// a running effect belong to the character engine.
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
