// The conditions that look at a character ("ステータス条件2", "ステータス条件3" and the
// distance condition, condition kinds 5 to 7) and the key-input conditions of flows over
// player 1's key logs: key sequences with their frame window, held keys and hold-to-repeat.
// Game thread only.
#pragma once

#include "foundation/containers.h"
#include "game/data/input.h"

class cChara;
class cCond;
class cKeyCond;
class cRunFlow;

// Condition kind 5: a state of the character or a target slot (1 transparent, 2 fixed
// facing, 3 flying, 4 invincible, 5 size, 6 scroll synchronisation), or with subject 5 the
// horizontal (0) or vertical (1) scroll mode, against the condition's constant.
bool EvalStatusCond2(const cCond& cond, cChara& chara);
// Condition kind 6: 0 faces left, 1 faces right, 2 stands on a block, 3 on the screen,
// 4 exists; result mode 1 inverts (an empty target slot is false before that, except for 4).
bool EvalStatusCond3(const cCond& cond, cChara& chara);
// Condition kind 7: the first player (subject 0) or a target slot within the range of
// half blocks x 16 + dots of the character, by the range's shape; result mode 1 inverts.
bool EvalDistanceCond(const cCond& cond, cChara& chara);
// The range of a distance condition in pixels.
int DistanceRange(const cCond& cond);
// The screen rectangle that the band shapes 0 to 5 of a distance condition cover around
// `chara` (left, top, right, bottom, edges included); false for another shape.
bool DistanceRangeRect(const cChara& chara, int shape, int range, int rect[4]);

// Where a cursor stands in one key log: the segment (0 the current one, higher older) and
// the frames of that segment up to the cursor (negative after a move back past the oldest
// segment: no key matches there).
struct cKeyCursor {
  int index = 0;
  int frames = 0;
};
constexpr int kKeyLogs = kDirectionLogCount + kButtonLogCount;
struct cKeyCursors {
  cKeyCursor log[kKeyLogs];
};
// Cursors at the present of every log of `input`.
cKeyCursors StartKeyCursors(const cInput& input);
// Moves every cursor: f < 0 toward older segments, f > 0 toward the present. A move back
// stops at the oldest segment the log holds (at most 32).
void ShiftKeyCursors(cKeyCursors& cursors, const cInput& input, int f);
// One key condition at the cursors; *frames gets the frames the next move back takes.
bool MatchKeyStep(const cKeyCond& cond, const cKeyCursors& cursors, const cInput& input,
                  bool facingLeft, int* frames);
// One key condition against the current segment of each of `input`'s logs, whatever the
// hold times: every wanted key pressed or released as wanted, by the combination mode (0
// all, 1 at least one, 2 exactly one). The player's jump reads it while the key is held.
bool TestKeyNow(const cKeyCond& cond, const cInput& input, bool facingLeft);
// The flow's key conditions as a sequence over `input`'s logs, the last one holding now.
bool MatchKeySequence(const cChara& chara, const cRunFlow& flow, const cInput& input);
// The flow-start check: the sequence, with hold-to-repeat or once per press.
bool CheckKeyConditions(cChara& chara, cRunFlow& flow);

// The input direction a flow records when it starts: the first direction log (0 none, 1 to 8
// the single directions and diagonals, 9 any) whose current segment is pressed, else 0.
int InputIndex(const cInput& input);

// Enters the tests of condition kinds 5 to 7 into the flow engine.
void RegisterCharaCondTests();
