// The screen tint of stage play: the whole frame covered with a colour that fades in, fades
// back out or flashes, as the screen-colour command asks. The stage-play scene owns one.
#pragma once

#include <cstdint>

#include "game/render/draw_target.h"

class cScreenTint {
 public:
  // The command's parameters: red, green, blue, strength in percent, fade-back flag,
  // duration in tenths of a second, flash flag, repeat count. A fade-back while no tint is
  // active changes nothing.
  void Set(int red, int green, int blue, int strength, int fadeBack, int tenths, int flash,
           int repeat);
  // Draws this frame's tint (when active) and, unless `frozen`, advances it. Under 8-bit
  // DirectDraw the screen palette fades instead (nothing happens while frozen); on other
  // DirectDraw screens the tint ends at once.
  void Draw(cDrawTarget& target, int frozen);

  uint8_t m_Colour[3] = {0, 0, 0};
  int m_nStrength = 0;  // percent
  int m_bFadeBack = 0;
  int m_nDuration = 0;  // frames
  int m_bFlash = 0;
  int m_nRepeat = 0;
  int m_bActive = 0;
  int m_nCount = 0;
  int m_nRepeatCount = 0;
  int m_nLevel = 0;  // 0 full colour .. 255 none
  uint8_t m_PrevColour[3] = {0, 0, 0};
  int m_nPrevStrength = 0;
  int m_nPrevLevel = 255;
};
