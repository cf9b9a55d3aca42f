// Character drawing: the choice of the cel among a character's own and its flow animations,
// the display-effect colours that tint invincible characters, the status warning test of the
// gauges, and the drawing operations of cChara (declared in game/engine/chara.h).
#pragma once

#include <windows.h>

#include <list>

#include "game/engine/flow_anime.h"

// The display-effect colours: ARGB and blend kind per colour number (0 none, 1 white,
// 2 black, 3 red, 4 green, 5 blue, 6 yellow, 7 red-violet, 8 blue-violet, 9 four colours).
// AnimateFlashColours (game/draw/flash_colours.h) moves them once per frame.
struct FlashColour {
  DWORD dwColour;
  int nBlend;
};
constexpr int kFlashColourCount = 10;
extern FlashColour DisplayEffectColours[kFlashColourCount];

// The flow animation whose cel is shown, among the unpaused ones of the list (newest
// first): a flow command's animation by its countdown, the animation command's only while
// no flow command's animation competes. Null when none is chosen.
cFlowAnime* ChooseFlowAnime(std::list<cFlowAnime>& animes);

// Status-window items.
enum : int {
  kStatusWorldScore = 0,
  kStatusScore = 1,
  kStatusHP = 2,
  kStatusSP = 3,
  kStatusLives = 4,
};
