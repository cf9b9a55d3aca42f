// The screen effect of the play screen: the running cScrEffect of the play state transforms
// the frame drawn so far (move, shake, split, wave, blink, rotation, circle, zoom, lens,
// mosaic) before the status window is drawn over it. Game thread only.
#pragma once

#include "game/data/effect_states.h"
#include "game/render/draw_target.h"

class cStagePlay;

// Whether a screen effect runs: the play state's effect has a number other than 0.
bool ScreenEffectRuns(const cScrEffect& effect);
// Draws the play state's screen effect onto the frame and, unless `frozen`, advances it once.
// When it ends the play state's effect is cleared and drawing goes back to the real back
// buffer. Nothing without an effect. An effect of kind 0 ("none") never ends by itself; it
// only puts drawing back on the real back buffer where the virtual one is a render target.
void DrawScreenEffect(cStagePlay& play, cDrawTarget& target, int frozen);

// ---- The parts, for tests ---------------------------------------------------------------
// The frame transformation of the effect's current state around player 1's screen centre
// (cx, cy); false when the kind transforms nothing (none, blink, unknown kinds).
bool ScreenEffectTransform(const cScrEffect& effect, int cx, int cy, cFrameTransform* out);
// One advance of the effect's own state by kind (shake offset and direction, wave phase,
// blink visibility) and of its value through cScrEffect::Step. True when it has ended.
bool AdvanceScreenEffect(cScrEffect& effect);
// Whether a blink effect currently hides the objects.
bool ScreenEffectHides(const cScrEffect& effect);
