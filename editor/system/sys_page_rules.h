// The window-free rules of the system settings pages "1", "2", "3" and "6": their enabling
// rules, the row tables of their controls, which "System.ini" rows bind, and which music
// selection a test playback takes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/containers.h"
#include "model/system_data.h"

// "target is enabled while source's value is set (or clear)"; with `clearWhenOff`, a
// disabled target check box is also cleared. A source value is a check state or a combo
// box's value; set means non-zero.
struct SysEnableRule {
  uint16_t target;
  uint16_t source;
  uint8_t whenSet;       // 1: enabled while the source is set; 0: while it is clear
  uint8_t clearWhenOff;
};

// What the rules make of one target.
struct SysEnableState {
  int target;
  bool enabled;
  bool clear;  // the target check box is to be cleared
};

// Evaluates the rules in order against the current control values (`value(id)`).
std::vector<SysEnableState> EvaluateSysEnableRules(const SysEnableRule* rules, int count,
                                                   const std::function<int(int)>& value);

// The rule tables of the pages ("4" to "10" have their own or none).
const SysEnableRule* SysGeneralRules(int* count);  // page "1"
const SysEnableRule* SysModeRules(int* count);     // page "2"
const SysEnableRule* SysSoundRules(int* count);    // page "3"

// ---- Page "1" and "2" bindings ----------------------------------------------------------

struct SysCheckRow {
  uint16_t id;
  int cEdSysData::*field;
};

// Page "1": the check boxes, in binding order.
const SysCheckRow* SysGeneralChecks(int* count);
// Page "2": the scalar check boxes, in binding order.
const SysCheckRow* SysModeChecks(int* count);

// Page "2": the controls of one mode (0 story, 1 challenge, 2 free).
struct SysModeRow {
  uint16_t lives, livesSpin, infinite, ranking;
  uint16_t flags[cEdFlagSet::kColumns];
};
constexpr int kSysEditedModes = 3;
extern const SysModeRow kSysModeRows[kSysEditedModes];

// ---- Page "3" -----------------------------------------------------------------------------

struct SysStockRow {
  uint16_t stock, reset;
};
extern const SysStockRow kSysStockRows[kStockCount];

struct SysSeRow {
  uint16_t edit, browse, play;
};
extern const SysSeRow kSysSeRows[kSeCount];

struct SysBgmRow {
  uint16_t combo, play, loop;
};
extern const SysBgmRow kSysBgmRows[kBgmSceneCount];

// Whether a music selection names a playable entry of a database of `count` entries (entry 0
// stands for none).
inline bool SysBgmPlayable(int value, int count) { return value >= 1 && value < count; }

// ---- Page "6" -----------------------------------------------------------------------------

// One "System.ini" row: the key name's edit and the default's item (a value edit with its
// spin for a numeric row, a text edit for the text row).
struct SysIniRow {
  uint16_t name, value, spin;
  int kind;  // 0 numeric, 1 text
};
extern const SysIniRow kSysIniRows[kIniKeyCount];

// Whether row `row` edits the key stored at the same index: the key exists and is of the
// row's kind. A row that does not is shown disabled and its key is written back unchanged.
bool SysIniRowBinds(const cVector<cEdIniKey>& keys, int row);
