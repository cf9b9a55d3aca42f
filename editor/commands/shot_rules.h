// The rules of the shot, sword, summon, warp and target setting dialogs, from the values
// their controls hold: the formation and move-type parameter rows, the enabling rules, the
// sword's execution time, and the option texts these dialogs add.
#pragma once

#include <string>

#include "editor/commands/cmd_rules.h"
#include "model/shot.h"

// Item ids the rules touch.
enum : int {
  // shot, sword and summons
  kIdShotTime = 1113, kIdShotTimeClone = 1115, kIdShotParallel = 1117, kIdShotGraphic = 1036,
  kIdShotGraphicList = 1446, kIdShotPreview = 1070, kIdShotZ = 1256,
  kIdShotFormation = 12641, kIdShotSubject = 1136, kIdShotAimTarget = 1484,
  kIdShotAim = 1063, kIdShotPosByAngle = 1062, kIdShotCount = 1069, kIdShotDirection = 1128,
  kIdShotSameForce = 1148, kIdShotForce = 1261, kIdShotMoveType = 1265,
  kIdShotMoveTarget = 1483, kIdShotAccelOn = 1177, kIdShotAccel = 1126,
  kIdShotAccelClone = 1129, kIdShotRangeOn = 1176, kIdShotRange = 1122,
  kIdShotRangeClone = 11240, kIdShotNoVanish = 1157, kIdShotLifeOn = 1393,
  kIdShotLife = 1394, kIdShotLifeClone = 11241, kIdShotVanishByShot = 1146,
  kIdShotVanishValue = 1124, kIdShotAttack = 1160, kIdShotValidFlow = 1231,
  kIdShotItemPalette = 1270, kIdShotItem = 12640, kIdShotEffect = 1230,
  kIdShotAnime = 1263, kIdShotSound = 1131, kIdShotSwordType = 1221,
  kIdShotPower = 1065, kIdShotImpact = 1067,
  // summons
  kIdSummonPalette = 1379, kIdSummonEntry = 1385, kIdSummonLifeOn = 1393,
  kIdSummonLife = 1394, kIdSummonForceMode = 1129, kIdSummonForce = 1261,
  kIdSummonType = 1129, kIdSummonFailHero = 1054, kIdSummonFailEnemy = 1057,
  kIdSummonAttack = 1160, kIdSummonValidFlow = 1231, kIdSummonReturn = 1241,
  // warp
  kIdWarpSetType = 1127, kIdWarpDirection = 1128, kIdWarpDistance = 1122,
  kIdWarpDistanceClone = 11240, kIdWarpCoordKind = 1129, kIdWarpUnit = 1151,
  kIdWarpGiantPos = 1130, kIdWarpXOn = 1397, kIdWarpX = 1135, kIdWarpXDot = 1137,
  kIdWarpMirrorX = 1144, kIdWarpYOn = 1149, kIdWarpY = 1388, kIdWarpYDot = 1390,
  kIdWarpMirrorY = 1145, kIdWarpResult = 1241,
  // target setting
  kIdTargetSlot = 1483, kIdTargetWhom = 1390, kIdTargetRange = 1391, kIdTargetForce = 1261,
  kIdTargetAllForces = 1397, kIdTargetIdOn = 1395, kIdTargetId = 1263,
  kIdTargetVarOn = 1398, kIdTargetVar = 1429, kIdTargetValue = 1477,
  kIdTargetCompare = 1479, kIdTargetNotSelf = 1392, kIdTargetNotHitInvincible = 1393,
  kIdTargetNotPassInvincible = 1396, kIdTargetNotBlockChara = 1394, kIdTargetNone = 1399,
  kIdTargetResult = 1241,
};

// The three parameter edits of a formation or move type and their labels.
struct ShotParamRowIds {
  int edit[3];
  int label[3];
};
extern const ShotParamRowIds kFormationRows;  // edits 1041..1043, labels 1151..1153
extern const ShotParamRowIds kMoveTypeRows;   // edits 1044, 1058, 1060, labels 1154..1156

// What choosing a formation or move type does to its three rows.
struct ShotRowPlan {
  // False for a value outside the table: the rows keep their labels, ranges and values.
  bool known = false;
  struct Row {
    std::string label;
    bool enabled = false;
    int min = 0, max = 0, def = 0;
  } row[3];
  // The rows take their defaults: the user chose another row than the one applied last.
  bool setDefaults = false;
};
// No formation or move type applied yet (the dialog has just opened).
constexpr int kNoPatternApplied = -1000;
// The plan for `value` of `table` (ShotFormationTable or ShotMoveTypeTable, `count` rows)
// after `last` was applied; kNoPatternApplied keeps the stored values (only clamped).
ShotRowPlan PlanShotRows(const cShotPattern* table, int count, int value, int last);

// The shot dialog's formation rule: the aim check and its target, the launch position check
// and the formation object.
CmdCtrlEffects ShotFormationRules(const CmdCtrlReader& read);
// The shot dialog's other rules (the aim target again, faction, acceleration, range,
// lifetime, vanish value, valid flow and the item combo box's state).
CmdCtrlEffects ShotRules(const CmdCtrlReader& read);
// The move-type rule: the move target only for the types that aim at or home in on a target.
CmdCtrlEffects ShotMoveTypeRules(const CmdCtrlReader& read);
// The sword dialog's rules.
CmdCtrlEffects SwordRules(const CmdCtrlReader& read);

// Which item list an item palette kind shows: 0 none (combo disabled), 1 common, 2 stage;
// -1 for another value (nothing changes).
int ItemListOfKind(int kind);

// The sword's execution time from its type's frame times (tenths of a second, in frame
// order): the sum, held at 9999 after every addition, then at least 1. The sum is kept wide,
// so that the stored times of a damaged file cannot overflow it.
template <class Frames>
int SwordExecTime(const Frames& frames) {
  long long sum = 0;
  for (const auto& f : frames) {
    sum += f.m_nTime;
    if (sum > 9999) sum = 9999;
  }
  return sum < 1 ? 1 : int(sum);
}

// The three summon dialogs.
enum eSummonDlg : int { kSummonChara = 0, kSummonBlock, kSummonItem };
// A summon dialog's formation rule (formation object and target slot).
CmdCtrlEffects SummonFormationRules(eSummonDlg dlg, const CmdCtrlReader& read);
// A summon dialog's other rules.
CmdCtrlEffects SummonRules(eSummonDlg dlg, const CmdCtrlReader& read);

CmdCtrlEffects WarpRules(const CmdCtrlReader& read);
CmdCtrlEffects TargetRules(const CmdCtrlReader& read);

// Option texts of the combo boxes (closed by an empty entry).
extern const char* const GiantSizeNames[11];       // "しない", "×4" .. "×100" (base 1)
extern const char* const ShotItemPaletteNamesCommon[3];  // without "ステージパレット"
extern const char* const SummonPaletteNamesCommon[2];    // "コモンパレット" only
