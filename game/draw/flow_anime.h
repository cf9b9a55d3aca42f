// cFlowAnime: an animation that a flow command or the animation command attaches to a
// character, shown instead of the character's own animation while it runs.
#pragma once

#include <cstdint>

#include "foundation/anime_player.h"

struct cFlowAnime {
  cAnimePlayer m_Player;
  int32_t m_nAnime = 0;      // index into the game's animation table
  int32_t m_bInChoice = 0;   // 1: a flow command's animation, chosen by its countdown
  int32_t m_nCountdown = 0;  // frames of the schedule entry left; may go below 0
  int32_t m_nBias = 0;       // the schedule entry's command time x 6, frames
  int32_t m_nFlowSerial = -1;
  int32_t m_bPaused = 0;
};
