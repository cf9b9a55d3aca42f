// The flashing display-effect colours: their pulses move once per drawn frame, on the title,
// the menus, the world map and the play screen alike.
#pragma once

// Once per frame: moves the pulse of the flashing display-effect colours
// (DisplayEffectColours of game/draw/chara_draw.h) or, at 8 bits, turns the palette's flash
// entries.
void AnimateFlashColours();
// One step of a value bouncing between `nMin` and `nMax`: direction 0 rises, 1 falls; a step
// that would reach `nMax` or pass `nMin` keeps the value and turns. 1 when it turned at the
// minimum, else 0.
int StepBounce(int* lpValue, int* lpDirection, int nStep, int nMin, int nMax);
// Puts the pulses of the flashing colours back at their start (0, rising, four-colour red).
void ResetFlashColours();
