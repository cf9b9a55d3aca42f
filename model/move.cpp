// The move record: its layout per file version, defaults and upgrades, and option tables.
#include "model/move.h"

#include "foundation/version.h"

// Saved records hold positions in these tables, so reordering entries or inserting one in the
// middle changes what existing files mean.
const char* const MoveSetTypeNames[3] = {"方向で指定", "目標座標で指定", ""};
const char* const WarpSetTypeNames[7] = {
    "方向と距離で指定",
    "ターゲット1からの方向と距離で指定",
    "ターゲット2からの方向と距離で指定",
    "ターゲット3からの方向と距離で指定",
    "ターゲット4からの方向と距離で指定",
    "目標座標で指定",
    "",
};
// m_cDirection is a position in this table for straight moves but in RotationNames for circular
// ones: a stored 1 is "後" here and "左回り" there.
const char* const MoveDirectionNames[14] = {
    "前", "後", "左", "右", "前Y", "後Y", "上", "下", "左上", "左下", "右上", "右下", "入力方向", "",
};
const char* const MoveTargetTypeNames[5] = {
    "配置位置からの相対座標", "相対座標", "絶対座標", "画面座標", "",
};
const char* const MoveTargetUnitNames[3] = {"(bl)で指定", "(dot)で指定", ""};
// The relative-to-placement choice of MoveTargetTypeNames is absent, so the numbers differ by one:
// m_cTargetType 1 means "相対座標" for a straight move but "絶対座標" for a warp.
const char* const WarpTargetTypeNames[4] = {"相対座標", "絶対座標", "画面座標", ""};
const char* const GiantPosNames[4] = {
    "キャラの中心", "キャラの中央下", "歩行なら中央下、飛行なら中心", "",
};
const char* const TargetNoNames[5] = {"ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
const char* const RotationNames[5] = {
    "右回り", "左回り", "左向きなら右回り、右向きなら左回り", "左向きなら左回り、右向きなら右回り", "",
};
// A stored 1 had another meaning in files before version 830; cEdMove::Load turns it into 2.
const char* const MoveAnimeNames[4] = {"移動アニメ", "静止アニメ", "その他", ""};
// For target k, position 2k faces it and 2k + 1 faces away: 6 is toward target 3, 7 away from it.
const char* const DirChangeNames[13] = {
    "左を向く",
    "右を向く",
    "ターゲット1がいる方を向く",
    "ターゲット1がいる方の逆を向く",
    "ターゲット2がいる方を向く",
    "ターゲット2がいる方の逆を向く",
    "ターゲット3がいる方を向く",
    "ターゲット3がいる方の逆を向く",
    "ターゲット4がいる方を向く",
    "ターゲット4がいる方の逆を向く",
    "最後にブロックが当たった方を向く",
    "最後にブロックが当たった方の逆を向く",
    "",
};
const char* const MoveTimeTypeNames[4] = {"時間と速度を指定", "時間と距離を指定", "速度と距離を指定", ""};
// Shares m_cTimeType with MoveTimeTypeNames, so a stored 1 means time and distance there but speed
// here.
const char* const CircleTimeTypeNames[3] = {"時間を指定", "速度を指定", ""};
const char* const JumpTypeNames[4] = {
    "高さがキーで調節できない",
    "高さがキーで調節できる(主人公のみ有効)",
    "慣性移動速度に応じて高さを決定(主人公のみ有効)",
    "",
};
const char* const MoveDistanceUnitNames[3] = {"(hbl)で指定", "(dot)で指定", ""};

cEdMove::cEdMove()
    : m_cSetType(0), m_cDirection(0), m_sAngle(0), m_sAngleClone(0), m_cAngleReverse(0),
      m_cTargetXOn(0), m_cTargetYOn(0), m_sTargetX(0), m_sTargetY(0), m_sTargetXDot(0),
      m_sTargetYDot(0), m_cTargetType(0), m_cTargetUnit(0), m_cGiantPos(0),
      m_cUntilReached(0), m_cNoMoveX(0), m_cNoMoveY(0), m_cMirrorX(0), m_cMirrorY(0),
      m_cReverseOnTurn(0), m_cNoJitter(0), m_cKeepFacing(0), m_cTimeType(0), m_sSpeed(0),
      m_sSpeedClone(0), m_sDistance(0), m_sDistanceClone(0), m_cDistanceUnit(0),
      m_sRadius(0), m_sRadiusClone(0), m_cInertia(0), m_sMaxSpeed(0),
      m_dTurnCorrection(0.0), m_cAnime(0), m_cTarget(0) {
  // The non-zero defaults have to follow Clear, which would otherwise reset them.
  Clear();
  m_cAngleReverse = 1;
  m_cTargetXOn = 1;
  m_cTargetYOn = 1;
  m_cUntilReached = 1;
  m_cMirrorX = 1;
  m_cReverseOnTurn = 1;
  m_sSpeed = 10;
  m_dTurnCorrection = 1.0;
}

// Each version test stands at the member's place in the body, so the thresholds do not rise down
// the list. A version 160 body, for example, holds m_cAngleReverse and m_cDistanceUnit but not
// m_cKeepFacing, m_cAnime, m_cTargetUnit, m_cGiantPos or m_cTarget.
void cEdMove::RegisterFields(int v) {
  ResetRegistry();
  RegisterChar(&m_cSetType, 1);
  RegisterChar(&m_cDirection, 1);
  RegisterShort(&m_sAngle, 1);
  RegisterShort(&m_sAngleClone, 1);
  if (v >= 158) RegisterChar(&m_cAngleReverse, 1);
  RegisterChar(&m_cTargetXOn, 1);
  RegisterChar(&m_cTargetYOn, 1);
  RegisterShort(&m_sTargetX, 1);
  RegisterShort(&m_sTargetY, 1);
  RegisterShort(&m_sTargetXDot, 1);
  RegisterShort(&m_sTargetYDot, 1);
  RegisterChar(&m_cTargetType, 1);
  if (v >= 891) RegisterChar(&m_cTargetUnit, 1);
  if (v >= 892) RegisterChar(&m_cGiantPos, 1);
  RegisterChar(&m_cUntilReached, 1);
  RegisterChar(&m_cNoMoveX, 1);
  RegisterChar(&m_cNoMoveY, 1);
  RegisterChar(&m_cMirrorX, 1);
  RegisterChar(&m_cMirrorY, 1);
  RegisterChar(&m_cReverseOnTurn, 1);
  RegisterChar(&m_cNoJitter, 1);
  if (v >= 162) RegisterChar(&m_cKeepFacing, 1);
  RegisterChar(&m_cTimeType, 1);
  RegisterShort(&m_sSpeed, 1);
  RegisterShort(&m_sSpeedClone, 1);
  RegisterShort(&m_sDistance, 1);
  RegisterShort(&m_sDistanceClone, 1);
  if (v >= 159) RegisterChar(&m_cDistanceUnit, 1);
  RegisterShort(&m_sRadius, 1);
  RegisterShort(&m_sRadiusClone, 1);
  RegisterChar(&m_cInertia, 1);
  RegisterShort(&m_sMaxSpeed, 1);
  RegisterDouble(&m_dTurnCorrection, 1);
  if (v >= 162) RegisterChar(&m_cAnime, 1);
  if (v >= 767) RegisterChar(&m_cTarget, 1);
}

bool cEdMove::Load(cDataFile* fp) {
  bool ok = cSerialRecord::Load(fp);
  // The version is that of the file opened last, kept in a global, so it must still belong to this
  // stream.
  const int rv = g_nReadVersion;
  if (rv < kProgramVersion) {
    // Members that older files lack behave as they did then, not as the new defaults.
    if (rv < 158) m_cAngleReverse = 0;
    // Zero is written although the constructor gives it too, because a list may load a record over
    // earlier contents and a member missing from the file would keep its old value.
    if (rv < 159) m_cDistanceUnit = 0;
    // Setting m_cAnime to 0 here also keeps a leftover 1 from being turned into 2 by the version
    // 830 step below.
    if (rv < 162) {
      m_cKeepFacing = 0;
      m_cAnime = 0;
    }
    // 830: the stored value 1 stands for "その他" (2) since then.
    if (rv < 830 && m_cAnime == 1) m_cAnime = 2;
  }
  Validate();
  return ok;
}

bool cEdMove::Save(cDataFile* fp) {
  Validate();
  return cSerialRecord::Save(fp);
}

bool cEdMove::operator==(const cEdMove& other) const { return IsSameRecord(*this, other) != 0; }
