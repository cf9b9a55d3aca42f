// The rules of the move command dialogs.
#include "editor/commands/move_rules.h"

#include <cstdio>

// Turns a snapshot of the move dialogs' control values into a list of effects, and gives the
// verdict on OK. MoveCtrlRules is the entry point: the circle dialog has its own short branch, the
// straight dialog adds its direction rows, and the dialogs other than the circle share the time,
// speed and distance rules. Entries are appended in order and a later one for the same item
// overrules an earlier one, so the order of the steps matters. The ratio helpers feed both the
// live text lines and CheckMoveOk, which keeps the two on the same formula.
const char kMoveSpeedRatioError[] = "「距離÷速度」を0.10以上、または-0.10以下にして下さい！";
const char kMoveTimeRatioWarning[] =
    "なるべく「距離÷時間」を-600～600にして下さい！\n"
    "そうしないと速度制限がかかって、移動距離も指定した「距離」より短くなります。\n"
    "それでもこの設定でよろしいですか？";
const char kMoveWarningCaption[] = "警告";

// The scan runs to the end on purpose, because the last entry must win. With targetType 0 and
// targetXOn 0, the X mirror box is first enabled and then disabled, so the result is 0.
int MoveCtrlEffects::Enabled(int id) const {
  int r = -1;
  for (const auto& e : enable) {
    if (e.first == id) r = e.second ? 1 : 0;
  }
  return r;
}

int MoveCtrlEffects::Shown(int id) const {
  int r = -1;
  for (const auto& e : show) {
    if (e.first == id) r = e.second ? 1 : 0;
  }
  return r;
}

// The first hit settles it, since an entry can only clear a box and no later one takes that back.
bool MoveCtrlEffects::Unchecked(int id) const {
  for (int u : uncheck) {
    if (u == id) return true;
  }
  return false;
}

// The pointer refers into `texts`, so it lasts only while this object lives and the list is not
// changed; null when the item got no text.
const std::string* MoveCtrlEffects::Text(int id) const {
  const std::string* r = nullptr;
  for (const auto& t : texts) {
    if (t.first == id) r = &t.second;
  }
  return r;
}

// Any unit other than 1 counts as half blocks: a distance of 3 gives 48.0 dots.
double MoveDistanceDots(int distance, int unit) {
  return unit == 1 ? double(distance) : double(distance) * 16.0;
}

// The 0.0 for a zero speed falls inside the refused band of CheckMoveOk, so speed 0 is refused
// there.
double MoveDistancePerSpeed(const MoveCtrlState& s) {
  if (s.speed == 0) return 0.0;
  return MoveDistanceDots(s.distance, s.distanceUnit) / double(s.speed);
}

// Here the 0.0 for a zero time lies within the accepted range, so time 0 raises no warning.
double MoveDistancePerTime(const MoveCtrlState& s) {
  if (s.time == 0) return 0.0;
  return MoveDistanceDots(s.distance, s.distanceUnit) / double(s.time);
}

eMoveOk CheckMoveOk(const MoveCtrlState& s) {
  if (s.setType == kMoveSpeedDistance) {
    const double r = MoveDistancePerSpeed(s);
    return (r <= -0.1 || r >= 0.1) ? kMoveOkAccept : kMoveOkRefuse;
  }
  if (s.setType == kMoveTimeDistance) {
    const double r = MoveDistancePerTime(s);
    return (r >= -600.0 && r <= 600.0) ? kMoveOkAccept : kMoveOkWarn;
  }
  return kMoveOkAccept;
}

namespace {
void Enable(MoveCtrlEffects& fx, std::initializer_list<int> ids, bool on) {
  for (int id : ids) fx.enable.emplace_back(id, on);
}

// The format must take exactly one double; a result longer than 127 bytes is cut.
std::string Format(const char* format, double v) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// The straight move's direction rows.
void StraightDirectionRules(MoveCtrlEffects& fx, const MoveCtrlState& s) {
  if (s.dirSetting == 0) {
    Enable(fx, {kIdMoveDirection, kIdMoveReverseOnTurn}, true);
    Enable(fx, {kIdMoveTargetType, kIdMoveTargetUnit, kIdMoveTargetXOn, kIdMoveMirrorX,
                kIdMoveTargetYOn, kIdMoveMirrorY, kIdMoveUntilReached, kIdMoveNoJitter,
                kIdMoveTargetX, kIdMoveTargetXDot, kIdMoveTargetY, kIdMoveTargetYDot},
           false);
    Enable(fx, {kIdMoveAngleReverse}, s.direction != kMoveInputDirection);
    return;
  }
  Enable(fx, {kIdMoveDirection, kIdMoveReverseOnTurn}, false);
  Enable(fx, {kIdMoveTargetType, kIdMoveTargetUnit, kIdMoveTargetXOn, kIdMoveTargetYOn,
              kIdMoveUntilReached, kIdMoveNoJitter},
         true);
  if (s.targetType == 2 || s.targetType == 3) {
    // Absolute and screen coordinates are never mirrored.
    Enable(fx, {kIdMoveMirrorX, kIdMoveMirrorY}, false);
    // Disabling alone would leave the tick set, so the boxes are cleared too.
    fx.uncheck.push_back(kIdMoveMirrorX);
    fx.uncheck.push_back(kIdMoveMirrorY);
  } else {
    Enable(fx, {kIdMoveMirrorX, kIdMoveMirrorY}, true);
  }
  Enable(fx, {kIdMoveTargetX, kIdMoveTargetXDot}, s.targetXOn != 0);
  // Must follow the mirror rule above, whose entry may have enabled the box. The tick itself
  // stays.
  if (!s.targetXOn) Enable(fx, {kIdMoveMirrorX}, false);
  Enable(fx, {kIdMoveTargetY, kIdMoveTargetYDot}, s.targetYOn != 0);
  if (!s.targetYOn) Enable(fx, {kIdMoveMirrorY}, false);
  Enable(fx, {kIdMoveAngleReverse}, true);
}

// Time, speed and distance rows, inertia and anime of the linear moves.
void LinearRules(MoveCtrlEffects& fx, const MoveCtrlState& s) {
  // Each quantity is off only for the one setting type that omits it, so exactly two rows are on
  // for types 0 to 2.
  const bool time = s.setType != kMoveSpeedDistance;
  const bool speed = s.setType != kMoveTimeDistance;
  const bool distance = s.setType != kMoveTimeSpeed;
  Enable(fx, {kIdMoveTime, kIdMoveTimeClone}, time);
  Enable(fx, {kIdMoveSpeed, kIdMoveSpeedClone}, speed);
  Enable(fx, {kIdMoveDistance, kIdMoveDistanceClone, kIdMoveDistanceUnit}, distance);
  fx.show.emplace_back(kIdMoveRatioLine, distance);
  fx.show.emplace_back(kIdMoveRuleLine, distance);
  // Time with speed sets no texts, because both lines are hidden in that case.
  if (s.setType == kMoveTimeDistance) {
    fx.texts.emplace_back(kIdMoveRatioLine,
                          Format("距離(dot)÷時間　＝　%0.1lf (※分身は無視)",
                                 MoveDistancePerTime(s)));
    fx.texts.emplace_back(kIdMoveRuleLine, "※距離(dot)÷時間を-600～600にすること");
  } else if (s.setType == kMoveSpeedDistance) {
    fx.texts.emplace_back(kIdMoveRatioLine,
                          Format("距離(dot)÷速度　＝　%0.2lf (※分身は無視)",
                                 MoveDistancePerSpeed(s)));
    fx.texts.emplace_back(kIdMoveRuleLine, "※距離(dot)÷速度を0.10以上(-0.10以下)にすること");
  }
  Enable(fx, {kIdMoveMaxSpeed, kIdMoveTurnCorrection}, s.inertia != 0);
  Enable(fx, {kIdMoveAnime}, s.animeType == 2);
}
}  // namespace

MoveCtrlEffects MoveCtrlRules(eMoveDlg dlg, const MoveCtrlState& s) {
  MoveCtrlEffects fx;
  // Returns before the linear rules, which would read the same setType numbers with another
  // meaning.
  if (dlg == kMoveDlgCircle) {
    // Setting type 0 gives the time, 1 the angle step.
    Enable(fx, {kIdMoveTime, kIdMoveTimeClone}, s.setType == 0);
    Enable(fx, {kIdMoveSpeed, kIdMoveSpeedClone}, s.setType != 0);
    Enable(fx, {kIdMoveAnime}, s.animeType == 2);
    return fx;
  }
  if (dlg == kMoveDlgStraight) StraightDirectionRules(fx, s);
  LinearRules(fx, s);
  return fx;
}
