// The screen tint's levels over its duration.
#include "game/stage/screen_tint.h"

#include <algorithm>

#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_types.h"

namespace {
// Turns a colour command into a level from 0 (full colour) to 255 (none) for each drawn frame. Set
// stores the command and keeps the tint it replaces, which is where a fade-back starts. Draw works
// out the level from m_nCount over m_nDuration, applies it through the palette or the target, and
// advances the count last, so the first draw shows the starting level.
constexpr int kNone = 255;
uint8_t Channel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
}  // namespace

void cScreenTint::Set(int red, int green, int blue, int strength, int fadeBack, int tenths,
                      int flash, int repeat) {
  if (fadeBack && !m_bActive) return;
  std::copy(m_Colour, m_Colour + 3, m_PrevColour);
  m_nPrevStrength = m_nStrength;
  m_nPrevLevel = m_nLevel;
  m_Colour[0] = Channel(red);
  m_Colour[1] = Channel(green);
  m_Colour[2] = Channel(blue);
  m_nStrength = strength;
  m_bFadeBack = fadeBack;
  // A tenth of a second is 6 frames at 60 per second, so 5 tenths last 30 frames.
  m_nDuration = tenths * 6;
  m_bFlash = flash;
  m_nRepeat = repeat;
  m_bActive = 1;
  m_nCount = 0;
  m_nRepeatCount = 0;
  if (!fadeBack) {
    m_nLevel = 0;
  } else {
    // A fade-back ignores the colour and strength it was given and goes on from the tint already
    // showing.
    std::copy(m_PrevColour, m_PrevColour + 3, m_Colour);
    m_nStrength = m_nPrevStrength;
    m_nLevel = m_nPrevLevel;
  }
}

void cScreenTint::Draw(cDrawTarget& target, int frozen) {
  if (!m_bActive) return;
  const bool palette = !lpDTCon && g_DD.nBpp == 8;
  if (!lpDTCon) {
    if (frozen) return;  // the palette keeps its state while nothing advances
    if (!palette) {
      m_bActive = 0;  // true-colour DirectDraw screens have no tint
      return;
    }
  }
  const double k = 2.55 * m_nStrength;
  const bool atEnd = m_nCount >= m_nDuration;
  // A duration of 0 counts as complete at once, which also avoids dividing by zero.
  const double t =
      m_nDuration > 0 ? std::min(1.0, static_cast<double>(m_nCount) / m_nDuration) : 1.0;
  const uint8_t* colour = m_Colour;
  bool advance = !frozen;
  bool periodEnd = false;
  if (m_bFlash) {
    m_nLevel = atEnd ? kNone : static_cast<int>(kNone - t * k);
    if (atEnd && !frozen) {
      // The count restarts at 0 without advancing, so the next period begins from its first step.
      m_nCount = 0;
      advance = false;
      periodEnd = true;
      if (++m_nRepeatCount >= m_nRepeat) m_bActive = 0;
    }
  } else if (m_bFadeBack) {
    m_nLevel = static_cast<int>(t * (kNone - m_nPrevLevel) + m_nPrevLevel);
    colour = m_PrevColour;
    if (atEnd) m_bActive = 0;
  } else {
    // At strength 50, k is 127.5: halfway through the level is 191, at the end 127. The tint then
    // stays active at that level unless the strength is 0.
    m_nLevel = static_cast<int>(kNone - t * k);
    if (atEnd && m_nStrength == 0) m_bActive = 0;
  }
  const int level = std::clamp(m_nLevel, 0, kNone);
  if (palette) {
    // 8-bit colour: the palette itself fades towards the colour; the flash puts the loaded
    // palette back at the end of each period.
    if (periodEnd) {
      std::copy(PaletteTable, PaletteTable + 256, ScreenPalette);
    } else {
      DDBlendPalette(ScreenPalette, 0, 255, level >= kNone ? 256 : level, colour[0], colour[1],
                     colour[2], PaletteTable);
    }
    if (g_DD.lpPalette) g_DD.lpPalette->SetEntries(0, 0, 256, ScreenPalette);
  } else {
    target.Tint(level, colour[0], colour[1], colour[2]);
  }
  if (advance) ++m_nCount;
}
