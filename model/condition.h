// Conditions (one test of the game state) and the condition list of flow commands, with
// their file layouts per version and the upgrades of older files.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/serial_record.h"
#include "model/word_table.h"

// Condition kinds (m_cKind); 0 is a new, empty condition.
enum : int {
  kCondNone = 0, kCondCommonVar = 1, kCondStageVar = 2, kCondCharaVar = 3, kCondStatus = 4,
  kCondStatus2 = 5, kCondStatus3 = 6, kCondDistance = 7,
};
constexpr int kCondKindCount = 8;  // kinds 0..7

// Word tables of conditions, each closed by an empty entry (model/word_table.h).
extern const char* const g_strCondKindName[kCondKindCount + 1];  // entry 0 is empty
extern const char* const g_strCondJudgeType[3];
extern const char* const g_strCondDistanceTarget[6];
extern const char* const g_strCondDistanceShape[8];
extern const char* const g_strCondDistanceRange[3];
extern const char* const g_strCondRangeDisplay[4];

// The name of a condition kind; "" for kind 0 and for a kind outside the table.
inline const char* CondKindName(int kind) { return WordAt(g_strCondKindName, kind); }

// One condition. What each member means depends on the kind (status conditions use the
// left and right operands; distance conditions reuse several members for the range display).
class cCond : public cSerialRecord {
 public:
  cCond();

  void RegisterFields(int version) override;
  // Reads one body and brings a condition of an older file to the current numbering.
  [[nodiscard]] bool Load(cDataFile* fp) override;

  bool operator==(const cCond& other) const;
  bool operator!=(const cCond& other) const { return !(*this == other); }

  // Makes this a new condition of `kind` as the condition editors start one: every member
  // 0, then the kind's first choices (variable 1, flag item 1, distance 10 with both show
  // flags on, and so on).
  void StartNew(int kind);

  int8_t m_cKind;           // kCond*
  int32_t m_nValue;         // compared value; distance in half blocks (kind 7)
  int32_t m_nRandMin;       // random right side, kind 4
  int32_t m_nRandMax;
  int8_t m_cSubject;        // target: 0..4 the character and targets 1..4, 5 the system
  int8_t m_cItem;           // status item, flag item, state or range colour by kind
  int8_t m_cOpt1;           // left source (kind 4); range display (kind 7)
  int8_t m_cVarType;        // left variable kind: 0 common, 1 stage
  int16_t m_sVar;           // variable number; flag value (kind 5)
  int8_t m_cFlowVar;        // left flow variable 1..2
  int8_t m_cRightKind;      // right source (kind 4); show while not appeared (kind 7)
  int8_t m_cRightSubject;   // right target; show while transparent (kind 7)
  int8_t m_cRightItem;
  int8_t m_cRightVarType;
  int16_t m_sRightVar;      // right variable number; extra dots of the distance (kind 7)
  int8_t m_cRightFlowVar;
  int8_t m_cCompare;        // comparison word; negation (kind 6); inside/outside (kind 7)
  int8_t m_cPercent;        // "％で指定"
  int8_t m_cLeftCoord;      // coordinate types of X and Y statuses
  int8_t m_cRightCoord;
  int8_t m_cLeftGiantPos;   // point taken for an enlarged character
  int8_t m_cRightGiantPos;
  int8_t m_cDirection;      // shape of the distance range (kind 7)

 private:
  // Files before version 110 hold two 2-byte values that later versions dropped; they are
  // read into this and discarded. It lives in the record, not in a shared variable, so that
  // reading old files never writes outside the record being read.
  int16_t m_sDiscard = 0;
};

// The execution conditions of a flow command: whether they apply, how they combine, and
// the conditions themselves.
class cCondList : public cSerialRecord {
 public:
  cCondList();

  void RegisterFields(int version) override;
  // Reads the two settings and, from files of version 766 on, the conditions.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;

  // Equal when the settings are equal and the conditions are equal one by one.
  bool operator==(const cCondList& other) const;

  int8_t m_cUse;        // "条件あり"
  int8_t m_cJudgeType;  // 0 all must hold, 1 one or more must hold
  cVector<cCond> m_vCond;
};
