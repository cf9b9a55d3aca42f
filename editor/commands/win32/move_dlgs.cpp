// The move command dialogs: one binding table per dialog over one class.
#include "editor/commands/win32/move_dlgs.h"

#include "foundation/message_box.h"
#include "model/create_shared.h"

namespace {
using C = cFlowCmd;
using M = cEdMove;

// Rows every linear move shares.
const cCmdEditBind kTime = {kIdMoveTime, 1114, &C::m_sTime, nullptr, 1, 9999};
// A row gives the control, its spin control, then a field of the command or of the move record,
// and the range. Exactly one of the two field pointers is set: the times belong to the command,
// the other rows to the move record.
const cCmdEditBind kTimeClone = {kIdMoveTimeClone, 1116, &C::m_sTimeClone, nullptr, -500, 500};
const cCmdEditBind kSpeed = {kIdMoveSpeed, 1119, nullptr, &M::m_sSpeed, -200, 200};
const cCmdEditBind kSpeedClone = {kIdMoveSpeedClone, 1121, nullptr, &M::m_sSpeedClone, -200, 200};
const cCmdEditBind kDistance = {kIdMoveDistance, 1123, nullptr, &M::m_sDistance, 1, 64};
const cCmdEditBind kDistanceClone = {kIdMoveDistanceClone, 11270, nullptr, &M::m_sDistanceClone,
                                     -40, 40};
const cCmdEditBind kAngle = {1130, 1132, nullptr, &M::m_sAngle, -7200, 7200};
const cCmdEditBind kAngleClone = {1133, 1134, nullptr, &M::m_sAngleClone, -7200, 7200};
const cCmdEditBind kTargetX = {kIdMoveTargetX, 1136, nullptr, &M::m_sTargetX, -16383, 16383};
const cCmdEditBind kTargetY = {kIdMoveTargetY, 1389, nullptr, &M::m_sTargetY, -16383, 16383};
// These two rows use the same controls and fields as kTargetX and kTargetY but with a range of 640
// instead of 16383 either way. Charge and homing use these, the straight move the wide ones; a
// table must hold only one of each pair.
const cCmdEditBind kTargetXBlocks = {kIdMoveTargetX, 1136, nullptr, &M::m_sTargetX, -640, 640};
const cCmdEditBind kTargetYBlocks = {kIdMoveTargetY, 1389, nullptr, &M::m_sTargetY, -640, 640};
const cCmdEditBind kTargetXDot = {kIdMoveTargetXDot, 1138, nullptr, &M::m_sTargetXDot, -640, 640};
const cCmdEditBind kTargetYDot = {kIdMoveTargetYDot, 1391, nullptr, &M::m_sTargetYDot, -640, 640};
const cCmdEditBind kMaxSpeed = {kIdMoveMaxSpeed, 1140, nullptr, &M::m_sMaxSpeed, 0, 200};
// The last three numbers are the lowest value, the highest value and the step.
const cCmdDoubleBind kTurnCorrection = {kIdMoveTurnCorrection, 1142, &M::m_dTurnCorrection,
                                        0.0, 9.9, 0.1};

const cCmdCheckBind kParallel = {kIdMoveParallel, &C::m_cParallel, nullptr};
const cCmdCheckBind kInertia = {kIdMoveInertia, nullptr, &M::m_cInertia};
const cCmdCheckBind kMirrorX = {kIdMoveMirrorX, nullptr, &M::m_cMirrorX};
const cCmdCheckBind kMirrorY = {kIdMoveMirrorY, nullptr, &M::m_cMirrorY};
const cCmdCheckBind kAngleReverse = {kIdMoveAngleReverse, nullptr, &M::m_cAngleReverse};
// Control kIdMoveUntilReached has two uses: here it edits m_cNoMoveX, while StraightTable binds it
// to m_cUntilReached and puts m_cNoMoveX on control 1396. This row therefore must not go into the
// straight table.
const cCmdCheckBind kNoMoveXAt1146 = {kIdMoveUntilReached, nullptr, &M::m_cNoMoveX};
const cCmdCheckBind kNoMoveY = {1148, nullptr, &M::m_cNoMoveY};
const cCmdCheckBind kKeepFacing = {1399, nullptr, &M::m_cKeepFacing};
const cCmdCheckBind kNoJitter = {kIdMoveNoJitter, nullptr, &M::m_cNoJitter};

// The control names and field names cross over: kIdMoveSetType edits m_cTimeType, while the field
// m_cSetType belongs to kIdMoveDirSetting in the straight table.
const cCmdComboBind kSetType = {kIdMoveSetType, &M::m_cTimeType, MoveTimeTypeNames};
const cCmdComboBind kDistanceUnit = {kIdMoveDistanceUnit, &M::m_cDistanceUnit,
                                     MoveDistanceUnitNames};
const cCmdComboBind kAnimeType = {kIdMoveAnimeType, &M::m_cAnime, MoveAnimeNames};
const cCmdComboBind kTarget = {1483, &M::m_cTarget, TargetNoNames};

const std::vector<int> kRatioLines = {kIdMoveRatioLine, kIdMoveRuleLine};

cCmdDlgTable StraightTable() {
  cCmdDlgTable t;
  t.edits = {kTime, kTimeClone, kSpeed, kSpeedClone, kDistance, kDistanceClone, kAngle,
             kAngleClone, kTargetX, kTargetXDot, kTargetY, kTargetYDot, kMaxSpeed};
  t.doubles = {kTurnCorrection};
  t.checks = {kParallel,
              {kIdMoveReverseOnTurn, nullptr, &M::m_cReverseOnTurn},
              {kIdMoveTargetXOn, nullptr, &M::m_cTargetXOn},
              kMirrorX,
              {kIdMoveTargetYOn, nullptr, &M::m_cTargetYOn},
              kMirrorY,
              {kIdMoveUntilReached, nullptr, &M::m_cUntilReached},
              kNoJitter,
              kAngleReverse,
              {1396, nullptr, &M::m_cNoMoveX},
              kNoMoveY,
              kKeepFacing,
              kInertia};
  t.combos = {kSetType,
              {kIdMoveDirSetting, &M::m_cSetType, MoveSetTypeNames},
              {kIdMoveDirection, &M::m_cDirection, MoveDirectionNames},
              {kIdMoveTargetType, &M::m_cTargetType, MoveTargetTypeNames},
              {kIdMoveTargetUnit, &M::m_cTargetUnit, MoveTargetUnitNames},
              kDistanceUnit,
              kAnimeType};
  t.animeCombo = kIdMoveAnime;
  t.statics = kRatioLines;
  return t;
}

// The linear rows without any angle, target, direction or mirror settings; ReadState accordingly
// does not ask this dialog for them.
cCmdDlgTable GroundTurnTable() {
  cCmdDlgTable t;
  t.edits = {kTime, kTimeClone, kSpeed, kSpeedClone, kDistance, kDistanceClone, kMaxSpeed};
  t.doubles = {kTurnCorrection};
  t.checks = {kParallel, kInertia};
  t.combos = {kSetType, kDistanceUnit, kAnimeType};
  t.animeCombo = kIdMoveAnime;
  t.statics = kRatioLines;
  return t;
}

// The circle reuses the fields of the linear moves with its own controls and limits: speed stays
// within 180 either way, and m_sDistance may go from -7200 to 7200 instead of 1 to 64. It has no
// maximum speed, turn correction or distance unit.
cCmdDlgTable CircleTable() {
  cCmdDlgTable t;
  t.edits = {kTime,
             kTimeClone,
             {kIdMoveSpeed, 1119, nullptr, &M::m_sSpeed, -180, 180},
             {kIdMoveSpeedClone, 1121, nullptr, &M::m_sSpeedClone, -180, 180},
             {1382, 1383, nullptr, &M::m_sAngle, -7200, 7200},
             {1384, 1385, nullptr, &M::m_sAngleClone, -7200, 7200},
             {1124, 1125, nullptr, &M::m_sDistance, -7200, 7200},
             {11241, 11271, nullptr, &M::m_sDistanceClone, -7200, 7200},
             {1183, 1184, nullptr, &M::m_sRadius, 0, 20},
             {1386, 1387, nullptr, &M::m_sRadiusClone, -20, 20}};
  t.checks = {kParallel, kMirrorX, kMirrorY, kNoMoveXAt1146, kNoMoveY, kKeepFacing};
  // In this dialog kIdMoveAnimeType chooses the rotation, stored in m_cDirection, and the
  // animation type sits on kIdMoveCircleAnimeType. ReadState picks the control by dialog for this
  // reason.
  t.combos = {{kIdMoveSetType, &M::m_cTimeType, CircleTimeTypeNames},
              {kIdMoveAnimeType, &M::m_cDirection, RotationNames},
              {kIdMoveCircleAnimeType, &M::m_cAnime, MoveAnimeNames}};
  t.animeCombo = kIdMoveAnime;
  return t;
}

// Charge and homing share everything but the homing inaccuracy and the jitter check.
cCmdDlgTable TargetMoveTable(bool homing) {
  cCmdDlgTable t;
  t.edits = {kTime, kTimeClone, kSpeed, kSpeedClone, kDistance, kDistanceClone};
  // The inaccuracy of the homing move is kept in m_sRadius and m_sRadiusClone, the fields the
  // circle uses for its radius, here limited to 0 to 10.
  if (homing) {
    t.edits.push_back({1169, 1170, nullptr, &M::m_sRadius, 0, 10});
    t.edits.push_back({1171, 1172, nullptr, &M::m_sRadiusClone, 0, 10});
  }
  for (const cCmdEditBind& b : {kTargetXBlocks, kTargetYBlocks, kTargetXDot, kTargetYDot}) {
    t.edits.push_back(b);
  }
  if (!homing) {
    t.edits.push_back(kAngle);
    t.edits.push_back(kAngleClone);
  }
  t.edits.push_back(kMaxSpeed);
  t.doubles = {kTurnCorrection};
  t.checks = {kParallel, kMirrorX, kMirrorY};
  // Both dialogs have the same number of checks; only this one differs, the jitter check for
  // homing and the angle reversal for charge.
  t.checks.push_back(homing ? kNoJitter : kAngleReverse);
  for (const cCmdCheckBind& b : {kNoMoveXAt1146, kNoMoveY, kKeepFacing, kInertia}) {
    t.checks.push_back(b);
  }
  t.combos = {kTarget, kSetType, kDistanceUnit, kAnimeType};
  t.animeCombo = kIdMoveAnime;
  t.statics = kRatioLines;
  return t;
}

// The ground turnaround's rows plus a direction and the facing check.
cCmdDlgTable OffscreenTable() {
  cCmdDlgTable t;
  t.edits = {kTime, kTimeClone, kSpeed, kSpeedClone, kDistance, kDistanceClone, kMaxSpeed};
  t.doubles = {kTurnCorrection};
  t.checks = {kParallel, kKeepFacing, kInertia};
  t.combos = {{kIdMoveDirection, &M::m_cDirection, MoveDirectionNames}, kSetType,
              kDistanceUnit, kAnimeType};
  t.animeCombo = kIdMoveAnime;
  t.statics = kRatioLines;
  return t;
}
}  // namespace

// The tables are built once, on the first call, and the returned reference stays valid until the
// program ends. The array is indexed directly by the enum value without a range check, so its
// order must match eMoveDlg, and a new dialog needs its table at the matching place.
const cCmdDlgTable& MoveDlgTable(eMoveDlg dlg) {
  static const cCmdDlgTable tables[] = {StraightTable(), GroundTurnTable(), CircleTable(),
                                        TargetMoveTable(false), TargetMoveTable(true),
                                        OffscreenTable()};
  return tables[dlg];
}

cCmdMoveDlg::cCmdMoveDlg(eMoveDlg dlg, int resId, cDlg* parent, int kind,
                         const cCmdEditInfo* info, cApp* app, cCtrl* place, int centre)
    : cCmdDlg(resId, parent, kind, info, app, place, centre), m_eDlg(dlg) {
  // The move record has to exist before Bind, since the rows bind to its fields. An existing
  // command keeps its values; if the record of a new one cannot be created, the defaults are
  // skipped.
  if (m_pCmd && m_Info.m_bNew && CreateShared(m_pCmd->m_spMove)) {
    cEdMove& move = *m_pCmd->m_spMove;
    m_pCmd->m_sTime = 1;
    if (dlg == kMoveDlgCircle) {
      move.m_cTimeType = 1;
      move.m_sSpeed = 20;
      move.m_sAngle = 0;
      move.m_sDistance = 360;
      move.m_sRadius = 6;
    } else {
      // 200 is the top of the range of this field and also of the speed field, so a new move
      // starts with the highest limit the dialog allows.
      move.m_sMaxSpeed = 200;
      if (dlg == kMoveDlgHoming) move.m_sRadius = 0;
    }
  }
  Bind(MoveDlgTable(dlg));
}

// Reads only controls that the dialog has: the circle stops after the first four values, and the
// direction and target values are read for the straight move alone. Fields not read keep what
// MoveCtrlState gives them at construction.
MoveCtrlState cCmdMoveDlg::ReadState() {
  MoveCtrlState s;
  s.setType = CtrlValue(kIdMoveSetType);
  s.time = CtrlValue(kIdMoveTime);
  s.speed = CtrlValue(kIdMoveSpeed);
  s.animeType = CtrlValue(m_eDlg == kMoveDlgCircle ? kIdMoveCircleAnimeType : kIdMoveAnimeType);
  if (m_eDlg == kMoveDlgCircle) return s;
  s.distance = CtrlValue(kIdMoveDistance);
  s.distanceUnit = CtrlValue(kIdMoveDistanceUnit);
  s.inertia = CtrlValue(kIdMoveInertia);
  if (m_eDlg == kMoveDlgStraight) {
    s.dirSetting = CtrlValue(kIdMoveDirSetting);
    s.direction = CtrlValue(kIdMoveDirection);
    s.targetType = CtrlValue(kIdMoveTargetType);
    s.targetXOn = CtrlValue(kIdMoveTargetXOn);
    s.targetYOn = CtrlValue(kIdMoveTargetYOn);
  }
  return s;
}

// All the values are read once, before the first effect is applied, so the rules judge one
// consistent state even though unchecking a box changes what a later read would return.
void cCmdMoveDlg::OnCtrlChanged() {
  const MoveCtrlState s = ReadState();
  const MoveCtrlEffects fx = MoveCtrlRules(m_eDlg, s);
  for (int id : fx.uncheck) UncheckItem(id);
  for (const auto& e : fx.enable) EnableItem(e.first, e.second);
  for (const auto& e : fx.show) ShowItem(e.first, e.second);
  for (const auto& t : fx.texts) SetItemText(t.first, t.second);
}

// Checks the values as they stand when OK is pressed. The circle passes unchecked because
// ReadState does not collect its distance. A refusal and a warning answered with No both return
// false and keep the dialog open; a warning answered with Yes lets the OK through.
bool cCmdMoveDlg::AcceptOk() {
  if (m_eDlg == kMoveDlgCircle) return true;
  switch (CheckMoveOk(ReadState())) {
    case kMoveOkRefuse:
      // The text goes through "%s" so that a percent sign in it is not taken for a format code.
      ErrorBoxFor(m_hWnd, "%s", kMoveSpeedRatioError);
      return false;
    case kMoveOkWarn:
      return ShowMessage(m_hWnd, kMoveTimeRatioWarning, kMoveWarningCaption, kMbYesNo) != kIdNo;
    default:
      return true;
  }
}
