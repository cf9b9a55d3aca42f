// The enabling rules of the jump, flow operation, stage clear and message dialogs, from the
// values their controls hold, and the texts of their option combo boxes.
#pragma once

#include <functional>
#include <utility>
#include <vector>

// Item ids the rules touch.
enum : int {
  // jump
  kIdJumpType = 1178, kIdJumpHighSpeed = 1309, kIdJumpHighHeight = 1305,
  kIdJumpLowSpeed = 1311, kIdJumpLowHeight = 1307,
  // flow operation
  kIdFlowCondOn = 1482, kIdFlowCondList = 1044, kIdFlowCondInsert = 1041,
  kIdFlowCondEdit = 1042, kIdFlowCondDelete = 1043, kIdFlowJudge = 1255,
  kIdFlowWhose = 11174, kIdFlowWhich = 11175, kIdFlowOperation = 1178, kIdFlowId = 1096,
  kIdFlowStoreResult = 1241,
  // stage clear
  kIdClearTransition = 1313, kIdClearNumber = 1314, kIdClearPath = 1247,
  kIdClearBrowse = 1248, kIdClearForceStart = 1438, kIdClearStartX = 1320,
  kIdClearStartY = 1322, kIdClearDirection = 1324, kIdClearMapOn = 1437, kIdClearMapX = 1316,
  kIdClearMapY = 1318, kIdClearAutoSave = 1439, kIdClearReplayMark = 1440,
  // message
  kIdMsgText = 1002, kIdMsgShowVars = 1235, kIdMsgAutoUpdate = 1236, kIdMsgInterval = 1115,
  kIdMsgCommonVar = 1046, kIdMsgCommonRename = 1378, kIdMsgStageVar = 1050,
  kIdMsgStageRename = 1051, kIdMsgChoices = 1240, kIdMsgWindow = 1238, kIdMsgErase = 1237,
  kIdMsgHasId = 1457, kIdMsgId = 1458, kIdMsgPosition = 1232, kIdMsgUnit = 1499,
  kIdMsgX = 1206, kIdMsgY = 1210, kIdMsgOffsetX = 1040, kIdMsgOffsetY = 1048,
  kIdMsgKeepInside = 1234, kIdMsgFollow = 1456, kIdMsgTimeKind = 1233, kIdMsgTime = 1113,
  kIdMsgInstant = 1239, kIdMsgPause = 1231, kIdMsgStoreChoice = 1241,
};

// What a dialog's rules do to its controls, in order: enable or disable items, and give
// items a value (a check state, a combo box value or an edit's number).
struct CmdCtrlEffects {
  std::vector<std::pair<int, bool>> enable;
  std::vector<std::pair<int, int>> values;
  // The last entry of an item; -1 when never named.
  int Enabled(int id) const;
  int Value(int id) const;
};

// Reads the value a bound control holds now, by item id.
using CmdCtrlReader = std::function<int(int id)>;

CmdCtrlEffects JumpRules(const CmdCtrlReader& read);
CmdCtrlEffects FlowOpRules(const CmdCtrlReader& read);
CmdCtrlEffects StageClearRules(const CmdCtrlReader& read);
CmdCtrlEffects MessageRules(const CmdCtrlReader& read);

// Item flow change: the letter is for a change or a delete, the flows for an add or a change.
enum : int { kIdItemFlowOp = 1178, kIdItemFlowLetter = 1096, kIdItemFlowEdit = 1179 };
CmdCtrlEffects ItemFlowOpRules(const CmdCtrlReader& read);
