// Conditions and condition lists: registration per file version and upgrades of old files.
#include "model/condition.h"

#include "foundation/version.h"

const char* const g_strCondKindName[kCondKindCount + 1] = {
    "", "コモン変数条件", "ステージ変数条件", "キャラ変数条件", "ステータス条件",
    "ステータス条件2", "ステータス条件3", "距離条件", "",
};
const char* const g_strCondJudgeType[3] = {
    "全ての条件が真なら成立", "1つ以上の条件が真なら成立", "",
};
const char* const g_strCondDistanceTarget[6] = {
    "主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "",
};
const char* const g_strCondDistanceShape[8] = {"横", "前", "後", "縦", "前Y", "後Y", "円", ""};
const char* const g_strCondDistanceRange[3] = {"以内", "外", ""};
const char* const g_strCondRangeDisplay[4] = {"表示しない", "表示する", "テストプレイ時のみ表示", ""};

namespace {

// Status condition sources (m_cOpt1 on the left, m_cRightKind on the right).
constexpr int kLeftStatus = 0, kLeftFlowVar = 2;
constexpr int kRightStatus = 2, kRightFlowVar = 4;

}  // namespace

cCond::cCond()
    : m_cKind(0), m_nValue(0), m_nRandMin(0), m_nRandMax(0), m_cSubject(0), m_cItem(0),
      m_cOpt1(0), m_cVarType(0), m_sVar(0), m_cFlowVar(0), m_cRightKind(0),
      m_cRightSubject(0), m_cRightItem(0), m_cRightVarType(0), m_sRightVar(0),
      m_cRightFlowVar(0), m_cCompare(0), m_cPercent(0), m_cLeftCoord(0), m_cRightCoord(0),
      m_cLeftGiantPos(0), m_cRightGiantPos(0), m_cDirection(0) {
  Clear();
}

void cCond::RegisterFields(int v) {
  ResetRegistry();
  RegisterChar(&m_cKind, 1);
  RegisterInt(&m_nValue, 1);
  if (v >= 110) {
    RegisterInt(&m_nRandMin, 1);
    RegisterInt(&m_nRandMax, 1);
  }
  if (v < 110) {
    RegisterShort(&m_sDiscard, 1);
    RegisterShort(&m_sDiscard, 1);
  } else {
    RegisterChar(&m_cSubject, 1);
    RegisterChar(&m_cItem, 1);
  }
  if (v >= 110) {
    RegisterChar(&m_cOpt1, 1);
    RegisterChar(&m_cVarType, 1);
    RegisterShort(&m_sVar, 1);
    if (v >= 973) RegisterChar(&m_cFlowVar, 1);
    RegisterChar(&m_cRightKind, 1);
    RegisterChar(&m_cRightSubject, 1);
    RegisterChar(&m_cRightItem, 1);
    RegisterChar(&m_cRightVarType, 1);
    RegisterShort(&m_sRightVar, 1);
    if (v >= 970) RegisterChar(&m_cRightFlowVar, 1);
  }
  RegisterChar(&m_cCompare, 1);
  if (v >= 43) RegisterChar(&m_cPercent, 1);
  if (v >= 883) {
    RegisterChar(&m_cLeftCoord, 1);
    RegisterChar(&m_cRightCoord, 1);
  }
  if (v >= 893) {
    RegisterChar(&m_cLeftGiantPos, 1);
    RegisterChar(&m_cRightGiantPos, 1);
  }
  RegisterChar(&m_cDirection, 1);
}

bool cCond::Load(cDataFile* fp) {
  bool ok = cSerialRecord::Load(fp);
  const int rv = g_nReadVersion;
  if (rv >= kProgramVersion) return ok;

  // 160: kinds 5 and 6 were inserted before the old kinds 5 and up.
  if (rv < 160 && m_cKind >= 5) m_cKind += 2;
  // 161: state 2 of the state condition had its negation the other way round.
  if (rv < 161 && m_cKind == kCondStatus3 && m_cItem == 2) m_cCompare ^= 1;
  // 168 and 203: a character status item was inserted at 10, then at 5. Target 2 was the
  // system until 767, and the system's items did not move.
  auto insertStatusItem = [this](int at) {
    if (m_cOpt1 == kLeftStatus && m_cSubject != 2 && m_cItem >= at) m_cItem += 1;
    if (m_cRightKind == kRightStatus && m_cRightSubject != 2 && m_cRightItem >= at)
      m_cRightItem += 1;
  };
  if (rv < 168 && m_cKind == kCondStatus) insertStatusItem(10);
  if (rv < 203 && m_cKind == kCondStatus) insertStatusItem(5);
  // 210: a character flag item was inserted at 6.
  if (rv < 210 && m_cKind == kCondStatus2 && m_cSubject != 2 && m_cItem >= 6) m_cItem += 1;
  // 657, 745, 746: the distance condition gained its target, range display and show flags.
  if (rv < 657 && m_cKind == kCondDistance) m_cSubject = 0;
  if (rv < 745 && m_cKind == kCondDistance) m_cOpt1 = 0;
  if (rv < 746 && m_cKind == kCondDistance) {
    m_cRightKind = 1;
    m_cRightSubject = 1;
  }
  // 767: targets 1..4 were inserted before the system, which moved from 2 to 5.
  if (rv < 767 && (m_cKind == kCondStatus || m_cKind == kCondStatus2)) {
    if (m_cSubject >= 2) m_cSubject += 3;
    if (m_cRightSubject >= 2) m_cRightSubject += 3;
  }
  if (m_cKind == kCondStatus) {
    // 883: coordinate types came, and two character status items were inserted at 6.
    if (rv < 883) {
      m_cLeftCoord = 0;
      m_cRightCoord = 0;
      if (m_cOpt1 == kLeftStatus && m_cSubject != 5 && m_cItem >= 6) m_cItem += 2;
      if (m_cRightKind == kRightStatus && m_cRightSubject != 5 && m_cRightItem >= 6)
        m_cRightItem += 2;
    }
    // 892: the point of an enlarged character came.
    if (rv < 892) {
      m_cLeftGiantPos = 0;
      m_cRightGiantPos = 0;
    }
    // 984: flow variables were counted from 0, now from 1.
    if (rv < 984) {
      if (m_cOpt1 == kLeftFlowVar) m_cFlowVar += 1;
      if (m_cRightKind == kRightFlowVar) m_cRightFlowVar += 1;
    }
    // 985: a flow variable of 0 (none) became the first one.
    if (rv < 985) {
      if (m_cFlowVar == 0) m_cFlowVar = 1;
      if (m_cRightFlowVar == 0) m_cRightFlowVar = 1;
    }
  }
  return ok;
}

void cCond::StartNew(int kind) {
  *this = cCond();
  m_cKind = static_cast<int8_t>(kind);
  switch (kind) {
    case kCondCommonVar:
    case kCondStageVar:
    case kCondCharaVar:
      m_sVar = 1;
      break;
    case kCondStatus:
      m_sVar = 1;
      m_sRightVar = 1;
      m_cFlowVar = 1;
      m_cRightFlowVar = 1;
      break;
    case kCondStatus2:
      m_cItem = 1;  // flag item 0 ("消滅") is not offered
      break;
    case kCondDistance:
      m_nValue = 10;
      m_sRightVar = 0;
      m_cRightKind = 1;     // show while not appeared
      m_cRightSubject = 1;  // show while transparent
      break;
    default:
      break;
  }
}

bool cCond::operator==(const cCond& other) const { return IsSameRecord(*this, other) != 0; }

cCondList::cCondList() : m_cUse(0), m_cJudgeType(0) { Clear(); }

void cCondList::RegisterFields(int) {
  ResetRegistry();
  RegisterChar(&m_cUse, 1);
  RegisterChar(&m_cJudgeType, 1);
}

bool cCondList::Load(cDataFile* fp) {
  bool ok = cSerialRecord::Load(fp);
  // Conditions of a command's list are stored from version 766 on.
  if (ok && g_nReadVersion >= 766) ok = LoadList(m_vCond, fp);
  return ok;
}

bool cCondList::Save(cDataFile* fp) {
  bool ok = cSerialRecord::Save(fp);
  return SaveList(m_vCond, fp) && ok;
}

bool cCondList::operator==(const cCondList& other) const {
  if (!IsSameRecord(*this, other) || m_vCond.size() != other.m_vCond.size()) return false;
  for (size_t i = 0; i < m_vCond.size(); ++i) {
    if (m_vCond[i] != other.m_vCond[i]) return false;
  }
  return true;
}
