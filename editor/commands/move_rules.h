// The rules of the move command dialogs: which controls are enabled and shown, the live
// ratio lines and the check on OK, from the values the controls hold.
#pragma once

#include <string>
#include <vector>

// The six move dialogs.
enum eMoveDlg : int {
  kMoveDlgStraight, kMoveDlgGroundTurn, kMoveDlgCircle, kMoveDlgCharge, kMoveDlgHoming,
  kMoveDlgOffscreen,
};

// Item ids of the controls the rules touch.
enum : int {
  kIdMoveTime = 1113, kIdMoveTimeClone = 1115, kIdMoveParallel = 1117, kIdMoveSpeed = 1118,
  kIdMoveSpeedClone = 1120, kIdMoveDistance = 1122, kIdMoveDistanceClone = 11240,
  kIdMoveSetType = 1126, kIdMoveDirSetting = 1127, kIdMoveDirection = 1128,
  kIdMoveTargetType = 1129, kIdMoveDistanceUnit = 1131, kIdMoveTargetX = 1135,
  kIdMoveTargetXDot = 1137, kIdMoveMaxSpeed = 1139, kIdMoveTurnCorrection = 1141,
  kIdMoveInertia = 1143, kIdMoveMirrorX = 1144, kIdMoveMirrorY = 1145,
  kIdMoveUntilReached = 1146, kIdMoveNoJitter = 1147, kIdMoveTargetYOn = 1149,
  kIdMoveAngleReverse = 1150, kIdMoveTargetUnit = 1151, kIdMoveAnime = 1263,
  kIdMoveAnimeType = 1264, kIdMoveCircleAnimeType = 1265, kIdMoveTargetY = 1388,
  kIdMoveTargetYDot = 1390, kIdMoveTargetXOn = 1397, kIdMoveReverseOnTurn = 1398,
  kIdMoveRatioLine = 1440, kIdMoveRuleLine = 1441,
};

// Setting types of the linear moves: which two of time, speed and distance are given.
enum : int { kMoveTimeSpeed = 0, kMoveTimeDistance = 1, kMoveSpeedDistance = 2 };
constexpr int kMoveInputDirection = 12;  // "入力方向"

// What the controls hold, as the rules read them.
struct MoveCtrlState {
  int setType = 0;
  int dirSetting = 0;
  int direction = 0;
  int targetType = 0;
  int targetXOn = 0;
  int targetYOn = 0;
  int inertia = 0;
  int animeType = 0;
  int time = 0;
  int speed = 0;
  int distance = 0;
  int distanceUnit = 0;
};

// What the rules do to the controls, in order.
struct MoveCtrlEffects {
  std::vector<std::pair<int, bool>> enable;  // item, enabled
  std::vector<std::pair<int, bool>> show;    // item, shown
  std::vector<int> uncheck;                  // check boxes cleared
  std::vector<std::pair<int, std::string>> texts;
  // The last enable entry of an item (the rules may set one twice); -1 when never named.
  int Enabled(int id) const;
  int Shown(int id) const;
  bool Unchecked(int id) const;
  const std::string* Text(int id) const;
};

MoveCtrlEffects MoveCtrlRules(eMoveDlg dlg, const MoveCtrlState& s);

// The distance in dots: dots as given with unit 1, else half blocks of 16 dots.
double MoveDistanceDots(int distance, int unit);
// Distance in dots per speed and per execution time; 0.0 when the divisor is 0. The clone
// multipliers take no part.
double MoveDistancePerSpeed(const MoveCtrlState& s);
double MoveDistancePerTime(const MoveCtrlState& s);

// The check of OK in the linear move dialogs.
enum eMoveOk : int { kMoveOkAccept, kMoveOkRefuse, kMoveOkWarn };
eMoveOk CheckMoveOk(const MoveCtrlState& s);

// The texts of the refusal and of the warning (caption "警告", Yes/No).
extern const char kMoveSpeedRatioError[];
extern const char kMoveTimeRatioWarning[];
extern const char kMoveWarningCaption[];
