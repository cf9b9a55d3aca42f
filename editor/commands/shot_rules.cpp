// The rules of the shot, sword, summon, warp and target setting dialogs.
#include "editor/commands/shot_rules.h"

#include <initializer_list>

// Computes what the shot, sword, summon, warp and target dialogs should do to their controls,
// without touching a control itself. Each rule function asks the reader for current values and
// appends enable and value entries to a CmdCtrlEffects, where the last entry for an item counts.
// PlanShotRows does the same job for the three parameter rows, from a pattern table. Values
// outside the known ranges mostly add no entry, so the items concerned stay as they are. Item
// numbers repeat between dialogs, so a rule may only be used with a reader for its own dialog.
const ShotParamRowIds kFormationRows = {{1041, 1042, 1043}, {1151, 1152, 1153}};
const ShotParamRowIds kMoveTypeRows = {{1044, 1058, 1060}, {1154, 1155, 1156}};

// Entry i stands for the square of i + 1, so index 9 reads "×100". The closing empty text is part
// of the declared size of 11.
const char* const GiantSizeNames[11] = {
    "しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", "",
};
const char* const ShotItemPaletteNamesCommon[3] = {"なし", "コモンパレット", ""};
const char* const SummonPaletteNamesCommon[2] = {"コモンパレット", ""};

namespace {
void EnableAll(CmdCtrlEffects& fx, std::initializer_list<int> ids, bool on) {
  for (int id : ids) fx.enable.push_back({id, on});
}
// Formations 3 and 5 share these rules; 4 lies between them but is handled apart, so this is no
// range check.
bool Lightning(int f) { return f == 3 || f == 5; }

// The aim target of the launch group, from the formation, its object and the aim check.
bool AimTargetOn(int formation, int subject, int aim) {
  // The aim check is not consulted for these formations; only object 0 opens the target.
  if (Lightning(formation)) return subject == 0;
  if (formation == 4) return false;
  return aim != 0;
}

// Item palette kind 0 greys the item combo box, 1 and 2 enable it.
void ItemComboRule(CmdCtrlEffects& fx, int kind) {
  const int list = ItemListOfKind(kind);
  if (list >= 0) fx.enable.push_back({kIdShotItem, list != 0});
}
}  // namespace

ShotRowPlan PlanShotRows(const cShotPattern* table, int count, int value, int last) {
  ShotRowPlan plan;
  // Leaves `known` false and the rows at their initial values, which are not meant to be applied.
  if (!table || value < 0 || value >= count) return plan;
  plan.known = true;
  for (int k = 0; k < 3; ++k) {
    const cShotParamDesc& d = table[value].param[k];
    plan.row[k].label = d.label;
    // An empty label marks a parameter the pattern does not use: its row is disabled, though its
    // range and default are still copied.
    plan.row[k].enabled = d.label[0] != '\0';
    plan.row[k].min = d.min;
    plan.row[k].max = d.max;
    plan.row[k].def = d.def;
  }
  // Going from pattern 2 to 5 loads the defaults; choosing 5 again, or the first call after
  // opening, does not, so values already entered survive.
  plan.setDefaults = last != kNoPatternApplied && last != value;
  return plan;
}

int ItemListOfKind(int kind) { return kind >= 0 && kind <= 2 ? kind : -1; }

CmdCtrlEffects ShotFormationRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  const int f = read(kIdShotFormation);
  int aim = read(kIdShotAim);
  if (Lightning(f) || f == 4) {
    // Lightning and siege always aim; the explosion never does.
    aim = f == 4 ? 0 : 1;
    fx.values.push_back({kIdShotAim, aim});
    fx.enable.push_back({kIdShotAim, false});
  } else if (f >= 0 && f <= 2) {
    // Only gives the choice back: no value is written, so the box keeps whatever it holds,
    // including a value forced earlier.
    fx.enable.push_back({kIdShotAim, true});
  }
  fx.enable.push_back({kIdShotAimTarget, AimTargetOn(f, read(kIdShotSubject), aim)});
  fx.enable.push_back({kIdShotPosByAngle, f == 0 || f == 2});
  fx.enable.push_back({kIdShotSubject, Lightning(f)});
  return fx;
}

CmdCtrlEffects ShotRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  // Repeats the target entry of ShotFormationRules, so that a change of the aim check or the
  // object is followed too. Both go through AimTargetOn and therefore agree.
  fx.enable.push_back({kIdShotAimTarget, AimTargetOn(read(kIdShotFormation),
                                                     read(kIdShotSubject), read(kIdShotAim))});
  fx.enable.push_back({kIdShotForce, read(kIdShotSameForce) == 0});
  EnableAll(fx, {kIdShotAccel, kIdShotAccelClone}, read(kIdShotAccelOn) != 0);
  EnableAll(fx, {kIdShotRange, kIdShotRangeClone, kIdShotNoVanish}, read(kIdShotRangeOn) != 0);
  EnableAll(fx, {kIdShotLife, kIdShotLifeClone}, read(kIdShotLifeOn) != 0);
  fx.enable.push_back({kIdShotVanishValue, read(kIdShotVanishByShot) != 0});
  fx.enable.push_back({kIdShotValidFlow, read(kIdShotAttack) != 0});
  ItemComboRule(fx, read(kIdShotItemPalette));
  return fx;
}

CmdCtrlEffects ShotMoveTypeRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  const int m = read(kIdShotMoveType);
  fx.enable.push_back({kIdShotMoveTarget, m == 3 || m == 6});
  return fx;
}

CmdCtrlEffects SwordRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  fx.enable.push_back({kIdShotForce, read(kIdShotSameForce) == 0});
  fx.enable.push_back({kIdShotValidFlow, read(kIdShotAttack) != 0});
  ItemComboRule(fx, read(kIdShotItemPalette));
  return fx;
}

CmdCtrlEffects SummonFormationRules(eSummonDlg dlg, const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  const bool on = Lightning(read(kIdShotFormation));
  fx.enable.push_back({kIdShotSubject, on});
  // Only a summoned character can take a target slot of the user's as its reference.
  const bool slot = dlg == kSummonChara ? on && read(kIdShotSubject) == 0 : on;
  fx.enable.push_back({kIdShotAimTarget, slot});
  return fx;
}

CmdCtrlEffects SummonRules(eSummonDlg dlg, const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  // Item 1129 is the force mode for a character but the type for a block, so each case must read
  // only the items of its own dialog.
  switch (dlg) {
    case kSummonChara: {
      fx.enable.push_back({kIdSummonLife, read(kIdSummonLifeOn) != 0});
      const int mode = read(kIdSummonForceMode);
      // Only mode 2 lets the user pick a force; a value outside 0 to 2 leaves the combo box alone.
      if (mode >= 0 && mode <= 2) fx.enable.push_back({kIdSummonForce, mode == 2});
      fx.enable.push_back({kIdSummonValidFlow, read(kIdSummonAttack) != 0});
      // Only the target slot is taken from the formation rule; its entry for the object is
      // dropped. Comparing with 1 turns the three-way result of Enabled into a bool.
      const CmdCtrlEffects form = SummonFormationRules(dlg, read);
      fx.enable.push_back({kIdShotAimTarget, form.Enabled(kIdShotAimTarget) == 1});
      break;
    }
    case kSummonBlock: {
      const int type = read(kIdSummonType);
      if (type >= 0 && type <= 2) {
        // Erasing names no block and cannot fail.
        EnableAll(fx, {kIdSummonPalette, kIdSummonEntry, kIdSummonFailHero, kIdSummonFailEnemy},
                  type != 1);
      }
      break;
    }
    case kSummonItem:
      fx.enable.push_back({kIdSummonLife, read(kIdSummonLifeOn) != 0});
      break;
  }
  return fx;
}

CmdCtrlEffects WarpRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  const int s = read(kIdWarpSetType);
  // Types 0 to 4 work by direction and distance, 5 by coordinates. The mirror boxes are disabled
  // here but keep their ticks.
  if (s >= 0 && s <= 4) {
    EnableAll(fx, {kIdWarpDirection, kIdWarpDistance, kIdWarpDistanceClone}, true);
    EnableAll(fx, {kIdWarpXOn, kIdWarpX, kIdWarpXDot, kIdWarpMirrorX, kIdWarpYOn, kIdWarpY,
                   kIdWarpYDot, kIdWarpMirrorY, kIdWarpCoordKind, kIdWarpUnit, kIdWarpGiantPos},
              false);
    return fx;
  }
  // With any other value nothing has been added yet, so the dialog stays unchanged.
  if (s != 5) return fx;
  EnableAll(fx, {kIdWarpDirection, kIdWarpDistance, kIdWarpDistanceClone}, false);
  EnableAll(fx, {kIdWarpXOn, kIdWarpYOn, kIdWarpCoordKind, kIdWarpUnit}, true);
  const int k = read(kIdWarpCoordKind);
  // Mirroring only makes sense for a relative coordinate; the reference point of an enlarged
  // character only for an absolute or screen Y.
  if (read(kIdWarpXOn) != 0) {
    EnableAll(fx, {kIdWarpX, kIdWarpXDot}, true);
    if (k == 0) {
      fx.enable.push_back({kIdWarpMirrorX, true});
    } else if (k == 1 || k == 2) {
      fx.enable.push_back({kIdWarpMirrorX, false});
      fx.values.push_back({kIdWarpMirrorX, 0});
    }
  } else {
    EnableAll(fx, {kIdWarpX, kIdWarpXDot, kIdWarpMirrorX}, false);
    fx.values.push_back({kIdWarpMirrorX, 0});
  }
  // Same pattern as X, plus the reference point, which is the opposite of the mirror: off for kind
  // 0, on for 1 and 2, and off whenever Y is off.
  if (read(kIdWarpYOn) != 0) {
    EnableAll(fx, {kIdWarpY, kIdWarpYDot}, true);
    if (k == 0) {
      fx.enable.push_back({kIdWarpMirrorY, true});
      fx.enable.push_back({kIdWarpGiantPos, false});
    } else if (k == 1 || k == 2) {
      fx.enable.push_back({kIdWarpMirrorY, false});
      fx.values.push_back({kIdWarpMirrorY, 0});
      fx.enable.push_back({kIdWarpGiantPos, true});
    }
  } else {
    EnableAll(fx, {kIdWarpY, kIdWarpYDot, kIdWarpMirrorY, kIdWarpGiantPos}, false);
    fx.values.push_back({kIdWarpMirrorY, 0});
  }
  return fx;
}

CmdCtrlEffects TargetRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  const int w = read(kIdTargetWhom);
  // The array behind a braced list declared this way lives as long as the variable, so both
  // branches can use it, but it must not outlive the function.
  const std::initializer_list<int> checks = {kIdTargetAllForces, kIdTargetIdOn,
                                             kIdTargetVarOn, kIdTargetNotSelf,
                                             kIdTargetNotHitInvincible,
                                             kIdTargetNotPassInvincible, kIdTargetNotBlockChara};
  if (w == 2 || w == 3 || w == 6) {
    // The searching choices: the nearest character, a character by ID, a conditional child.
    fx.enable.push_back({kIdTargetRange, w == 2});
    EnableAll(fx, checks, true);
    // The edits depend on their checks as well as on the choice: the force opens only when "all
    // forces" is off, the ID and variable items only when their own check is on.
    fx.enable.push_back({kIdTargetForce, read(kIdTargetAllForces) == 0});
    fx.enable.push_back({kIdTargetId, read(kIdTargetIdOn) != 0});
    EnableAll(fx, {kIdTargetVar, kIdTargetValue, kIdTargetCompare}, read(kIdTargetVarOn) != 0);
  } else if (w >= 0 && w <= 10) {
    EnableAll(fx, checks, false);
    EnableAll(fx, {kIdTargetRange, kIdTargetForce, kIdTargetId, kIdTargetVar, kIdTargetValue,
                   kIdTargetCompare},
              false);
  }
  // Added for every value, even one outside 0 to 10, so the user can always get to the choice
  // itself.
  EnableAll(fx, {kIdTargetSlot, kIdTargetWhom, kIdTargetNone, kIdTargetResult}, true);
  return fx;
}
