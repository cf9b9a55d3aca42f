// The enabling rules of the two status operation dialogs, from the values their controls
// hold, and the status and state rows their lists and ranges follow.
#pragma once

#include "editor/commands/cmd_rules.h"
#include "model/command_kinds.h"

// Item ids of the status operation dialog.
enum : int {
  kIdStLeftKind = 11175, kIdStOwner = 1400, kIdStStatus = 1401, kIdStVarKind = 11176,
  kIdStVar = 1402, kIdStRename = 1405, kIdStFlowVar = 11182, kIdStOperator = 1174,
  kIdStSource = 11177, kIdStConst = 1403, kIdStRandMin = 1048, kIdStRandMax = 1054,
  kIdStOpOwner = 11178, kIdStOpStatus = 1176, kIdStOpVarKind = 11179, kIdStOpVar = 1051,
  kIdStOpRename = 1052, kIdStOpFlowVar = 11181, kIdStPercent = 1175, kIdStCalc = 11180,
  kIdStBar = 1398, kIdStNoInvincible = 1399, kIdStCoord = 1498, kIdStOpCoord = 1499,
  kIdStGiant = 1500, kIdStOpGiant = 1501, kIdStStore = 1241,
};
// Item ids of the status operation 2 dialog.
enum : int {
  kIdSt2Owner = 11174, kIdSt2State = 1173, kIdSt2Value = 1397, kIdSt2Remember = 1492,
  kIdSt2AvoidCrush = 1493, kIdSt2Store = 1241, kIdSt2Note1 = 1494, kIdSt2Note2 = 1495,
};

// Left side kinds and operand sources of the status operation.
constexpr int kStLeftStatus = 0, kStLeftVar = 1, kStLeftFlowVar = 2;
constexpr int kStSrcConst = 0, kStSrcRandom = 1, kStSrcStatus = 2, kStSrcVar = 3,
              kStSrcFlowVar = 4;
// Character status rows the rules name.
constexpr int kStCharaVar = 0, kStHp = 1, kStSp = 2, kStX = 6, kStY = 7;

// The row of a status: the character table for owners 0..4, the system table for the system
// owner (its own operand ranges and percentage flags); an empty row for any other owner.
const cStatusDesc& StatusRowOf(int owner, int status);
// The state row of "ステータスの操作2": the character table for owners 0..4, the scroll
// table for the system owner; null for any other owner.
const cStateDesc* StateRowOf(int owner, int state);

// Which list a side's variable combo box shows.
enum : int { kVarListNone = 0, kVarListChara = 1, kVarListCommon = 2, kVarListStage = 3 };
// The list of the left (left true) or operand side's variable combo box.
int StatusVarList(const CmdCtrlReader& read, bool left);

// Every enabling rule of the status operation dialog.
CmdCtrlEffects StatusOpRules(const CmdCtrlReader& read);
// The flight controls of the status operation 2 dialog: on exactly for "飛行" of a character.
CmdCtrlEffects Status2Rules(const CmdCtrlReader& read);
