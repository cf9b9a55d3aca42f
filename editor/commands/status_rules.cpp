// The enabling rules of the status operation dialogs.
#include "editor/commands/status_rules.h"

#include <initializer_list>

namespace {
// Works out which controls of the two status dialogs are usable, from control values fetched
// through a reader callback, without touching a window. Each rule function appends pairs of
// control id and on/off flag, which cCmdDlg::ApplyEffects can carry out. The row lookups choose a
// table by owner first, since the same status number means a different row for a character than
// for the system owner. StatusVarList decides a side's variable list and so also drives the
// variable box and rename button.
const cStatusDesc kNoRow = {"", 0, 0, 0, 0, 0, 0};

bool IsCharaOwner(int owner) { return owner >= 0 && owner < kSystemOwner; }

// Pushes a pair for false as well as true, so a control enabled by an earlier choice is switched
// off again when the choice changes.
void EnableAll(CmdCtrlEffects& fx, std::initializer_list<int> ids, bool on) {
  for (int id : ids) fx.enable.push_back({id, on});
}
}  // namespace

// An unknown owner gets the static kNoRow, so the reference stays valid and its percentInOp of 0
// keeps the percent control off.
const cStatusDesc& StatusRowOf(int owner, int status) {
  if (IsCharaOwner(owner)) return CharaStatusAt(status);
  if (owner == kSystemOwner) return SystemStatusAt(status);
  return kNoRow;
}

const cStateDesc* StateRowOf(int owner, int state) {
  if (IsCharaOwner(owner)) return &CharaStateAt(state);
  if (owner == kSystemOwner) return &ScrollStateAt(state);
  return nullptr;
}

// Left kind 0 with owner 2 and status 0 gives kVarListChara; kind 1 with variable kind 1 gives
// kVarListStage. A variable kind other than 1 counts as common.
int StatusVarList(const CmdCtrlReader& read, bool left) {
  const int kind = read(left ? kIdStLeftKind : kIdStSource);
  const int statusKind = left ? kStLeftStatus : kStSrcStatus;
  const int varKind = left ? kStLeftVar : kStSrcVar;
  if (kind == statusKind && IsCharaOwner(read(left ? kIdStOwner : kIdStOpOwner)) &&
      read(left ? kIdStStatus : kIdStOpStatus) == kStCharaVar) {
    return kVarListChara;
  }
  if (kind == varKind) {
    return read(left ? kIdStVarKind : kIdStOpVarKind) == 1 ? kVarListStage : kVarListCommon;
  }
  return kVarListNone;
}

CmdCtrlEffects StatusOpRules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  const int left = read(kIdStLeftKind);
  const int owner = read(kIdStOwner);
  const int status = read(kIdStStatus);
  const bool charaStatus = left == kStLeftStatus && IsCharaOwner(owner);
  const bool hpSp = charaStatus && (status == kStHp || status == kStSp);
  const bool xy = charaStatus && (status == kStX || status == kStY);
  auto screenOrAbsolute = [&](int id) { const int c = read(id); return c == 1 || c == 2; };
  EnableAll(fx, {kIdStOwner, kIdStStatus}, left == kStLeftStatus);
  fx.enable.push_back({kIdStVarKind, left == kStLeftVar});
  fx.enable.push_back({kIdStFlowVar, left == kStLeftFlowVar});
  fx.enable.push_back({kIdStCoord, xy});
  fx.enable.push_back({kIdStGiant, charaStatus && status == kStY && screenOrAbsolute(kIdStCoord)});
  bool percent = false;
  if (left == kStLeftStatus) {
    // HP and SP never get the percent control, whatever their row says; the calculation and bar
    // controls are enabled for them instead.
    percent = !hpSp && StatusRowOf(owner, status).percentInOp != 0;
  } else if (left == kStLeftVar || left == kStLeftFlowVar) {
    percent = true;
  }
  fx.enable.push_back({kIdStPercent, percent});
  EnableAll(fx, {kIdStCalc, kIdStBar}, hpSp);
  fx.enable.push_back({kIdStNoInvincible, charaStatus});
  const int leftVars = StatusVarList(read, true);
  fx.enable.push_back({kIdStVar, leftVars != kVarListNone});
  fx.enable.push_back({kIdStRename, leftVars == kVarListCommon || leftVars == kVarListStage});

  const int src = read(kIdStSource);
  const int opOwner = read(kIdStOpOwner);
  const int opStatus = read(kIdStOpStatus);
  const bool opChara = src == kStSrcStatus && IsCharaOwner(opOwner);
  fx.enable.push_back({kIdStConst, src == kStSrcConst});
  EnableAll(fx, {kIdStRandMin, kIdStRandMax}, src == kStSrcRandom);
  EnableAll(fx, {kIdStOpOwner, kIdStOpStatus}, src == kStSrcStatus);
  fx.enable.push_back({kIdStOpVarKind, src == kStSrcVar});
  fx.enable.push_back({kIdStOpFlowVar, src == kStSrcFlowVar});
  fx.enable.push_back({kIdStOpCoord, opChara && (opStatus == kStX || opStatus == kStY)});
  fx.enable.push_back(
      {kIdStOpGiant, opChara && opStatus == kStY && screenOrAbsolute(kIdStOpCoord)});
  const int opVars = StatusVarList(read, false);
  fx.enable.push_back({kIdStOpVar, opVars != kVarListNone});
  fx.enable.push_back({kIdStOpRename, opVars == kVarListCommon || opVars == kVarListStage});
  return fx;
}

CmdCtrlEffects Status2Rules(const CmdCtrlReader& read) {
  CmdCtrlEffects fx;
  const int owner = read(kIdSt2Owner);
  // State 3 counts for a character alone; for another owner the state control is not even read.
  const bool flight = IsCharaOwner(owner) && read(kIdSt2State) == 3;
  EnableAll(fx, {kIdSt2Remember, kIdSt2AvoidCrush, kIdSt2Note1, kIdSt2Note2}, flight);
  return fx;
}
