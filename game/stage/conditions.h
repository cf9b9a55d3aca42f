// Condition lists of stage play: one entry's test, a list's test by its mode, and the
// appearance tests of blocks, characters, items and flows with their once-met latches.
//
// Stage variables come from the live play state (LiveStagePlay), the common variables from
// the game progress (Progress) and the characters' variables from the subject character,
// each through the checked access; the status and distance tests belong to the character
// engine, which installs them through cCondSources. Game thread only.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "game/stage/block_cell.h"
#include "model/condition.h"

class cChara;
class cItem;
class cRunFlow;

// ---- Hooks into the game progress and the character engine --------------------------------
// A variable source set here replaces the program's own (tests); null engine tests do not
// hold.
struct cCondSources {
  int32_t (*commonVar)(int index) = nullptr;
  int32_t (*charaVar)(const cChara& subject, int index) = nullptr;
  // Kinds 4 to 7: non-zero when the engine's test holds. `target` is a flow's target record
  // or null.
  int (*engineTest)(const cCond& entry, cChara* subject, const void* target) = nullptr;
};
void SetCondSources(const cCondSources& sources);

enum : int { kCondModeAll = 0, kCondModeAny = 1 };

// Comparison `code` (0 equal .. 7 not a multiple) of v with c; other codes never hold.
int CompareCondValue(int32_t v, int code, int32_t c);
int CheckCond(const cCond& entry, cChara* subject, const void* target);
// Mode 0: every entry holds (an empty list holds); mode 1: one entry holds (an empty list
// does not); other modes never hold. Stops at the deciding entry.
int CheckCondList(const cVector<cCond>& list, int mode, cChara* subject, const void* target);
// The appearance test of a holder: an empty list holds; a latched list with the once flag
// holds without evaluation; otherwise the list's test, which sets the latch when it holds.
int CheckHolderConds(const cVector<cCond>& list, int mode, int once, uint8_t& latch,
                     cChara* subject, const void* target);

// Appearance tests; blocks and items test player 1, a character itself.
int IsBlockPresent(cBlockCell& cell);
int IsCharaPresent(cChara& chara);
int IsItemPresent(cItem& item);
// A flow's start test for `subject`, the character whose flows are triggered: the flow
// record's list with its mode and once flag, latched in the run flow (m_cCondHeld); the run
// flow is the target record the engine's tests receive. A run flow without its flow does not
// hold.
int IsFlowConditionMet(cRunFlow& flow, cChara& subject);
