// The display effects of a character: the handler of each kind of the character-effect
// database draws the character's cel under the effect's running value and advances it.
// Game thread only.
#pragma once

class cChara;
class cDrawTarget;
class cDrawSource;

constexpr int kCharaFxKinds = 17;

// Speed priority: the System data's character drawing type "速度重視" under Direct3D. The
// play screen then draws the characters of a layer in one sorted draw batch, and every
// effect that first draws into a work surface suspends that batch meanwhile.
bool CharaSpeedPriority();

// The plain draw of a character from its draw source: stretched onto its on-screen
// rectangle when its scale differs from the sheet's, else a copy of its size.
void DrawCelPlain(const cChara& c, cDrawTarget& target, const cDrawSource& src);

// Runs the character's display effect: draws it when `draw` is set (target and source
// given) and, unless `noStep`, advances it after drawing. 1 when the effect has ended (the
// caller clears it), else 0. No effect, and kind 0, draw plainly and never end. A stored
// kind outside the table draws as kind 0 and writes a report line.
int RunCharaFx(cChara& c, cDrawTarget* target, const cDrawSource* src, int noStep, int draw);
