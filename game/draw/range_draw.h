// The on-screen display of the distance conditions' ranges around the characters.
#pragma once

class cChara;
class cCond;
class cDrawTarget;
class cStagePlay;

// Palette entries of the range colours: four shades per colour, which the blink steps.
constexpr int kRangeColourBase = 208;

// One distance condition's range around `chara` as an outline: a rectangle for the band
// shapes, a circle for shape 6. Nothing for display mode 0, or 2 while `showRanges` is off;
// a character whose action conditions do not hold is skipped unless the condition shows it
// then (its screen rectangle is refreshed first), a transparent one unless the condition
// shows it while transparent. True when something was drawn.
bool DrawDistanceRange(cDrawTarget& target, cChara& chara, const cCond& cond, int blink,
                       int showRanges);
// Advances the blink counter (0 .. 31; it stays while the 256-colour palette animates) and
// draws every distance condition of the action conditions of the live characters on the
// screen (keep-once conditions that have held are not shown).
void DrawDistanceRanges(cStagePlay& play, cDrawTarget& target);
