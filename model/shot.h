// The shot record of shot, sword and summon commands, with its formation and move-type
// tables and the option tables of its settings.
#pragma once

#include <cstdint>

#include "foundation/serial_record.h"
#include "model/word_table.h"

// One of the three parameters of a formation or move type; an empty label marks an unused
// parameter. The dialogs apply the range, and the default when the user picks the row.
struct cShotParamDesc {
  const char* label;
  int16_t min, max, def;
};
// A formation or move type with its three parameters.
struct cShotPattern {
  cShotParamDesc param[3];
};
constexpr int kShotFormationCount = 6;
constexpr int kShotMoveTypeCount = 10;
extern const cShotPattern ShotFormationTable[kShotFormationCount];
extern const cShotPattern ShotMoveTypeTable[kShotMoveTypeCount];

// The same names as word tables for the combo boxes (closed by an empty entry).
extern const char* const ShotFormationNames[kShotFormationCount + 1];
extern const char* const ShotMoveTypeNames[kShotMoveTypeCount + 1];
// Choices of single members (model/word_table.h).
extern const char* const ShotSubjectNames[4];        // member m_cSubject
extern const char* const ShotItemPaletteNames[4];    // m_cItemPalette: "なし", common, stage
extern const char* const SummonTypeNames[4];         // m_cSummonType
extern const char* const SummonPaletteNames[3];      // m_cSummonPalette
extern const char* const SummonForceNames[4];        // m_cSummonForce

// Move types that home in on something; shots of these types follow automatic scrolling.
inline bool IsHomingMoveType(int t) { return t >= 4 && t <= 7; }

// Settings of one shot, sword or summon command (which members a command uses depends on
// its kind). No strings, no lists.
class cEdShot : public cSerialRecord {
 public:
  cEdShot();

  void RegisterFields(int version) override;
  // Reads one body, brings an older file's members up to date, then validates.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  // Validates, then writes one body.
  [[nodiscard]] bool Save(cDataFile* fp) override;
  // An enlargement of 0 or less becomes 1; an effect index outside the effect database
  // becomes 0 (none).
  void Validate();

  bool operator==(const cEdShot& other) const;

  int8_t m_cCount;             // shots fired; summons: number
  int8_t m_cFormation;         // ShotFormationTable
  int16_t m_sFormParam[3];
  int8_t m_cSubject;           // ShotSubjectNames
  int8_t m_cDirection;         // MoveDirectionNames (model/move.h)
  int8_t m_cAim;               // aim at the target to set the angle
  int8_t m_cAimTarget;         // TargetNoNames
  int16_t m_sAngle;            // angle offset
  int16_t m_sAngleClone;
  int8_t m_cAngleReverse;      // rotate the other way when the user faces right
  int16_t m_sSpread;
  int8_t m_cPosByAngle;        // move the firing position with the angle
  int8_t m_cClones;
  int16_t m_sOffsetX;          // firing or summoning position offset, dots
  int16_t m_sOffsetXClone;
  int16_t m_sOffsetY;
  int16_t m_sOffsetYClone;
  int8_t m_cMirrorX;           // mirror the offset when the user faces right
  int8_t m_cMirrorY;
  int16_t m_sGraphic;
  int8_t m_cZ;
  int8_t m_cTransparent;
  int8_t m_cSameForce;         // force the same as the user's
  int8_t m_cForce;
  int8_t m_cReserved1;         // stored and compared, set by no dialog
  int8_t m_cGiant;             // enlargement, stored as position + 1
  int8_t m_cReserved2;
  int8_t m_cMoveType;          // ShotMoveTypeTable; sword: sword type
  int16_t m_sMoveParam[3];
  int8_t m_cMoveTarget;        // TargetNoNames
  int8_t m_cScrollSync;        // synchronise with automatic scrolling
  int16_t m_sSpeed;
  int16_t m_sSpeedClone;
  int8_t m_cAccelOn;
  int16_t m_sAccel;
  int16_t m_sAccelClone;
  int8_t m_cRangeOn;           // range on; character and item summons: lifetime on
  int16_t m_sRange;            // half blocks; character and item summons: lifetime
  int16_t m_sRangeClone;
  int8_t m_cNoVanishAtEnd;
  int8_t m_cLifeOn;
  int16_t m_sLife;             // tenths of a second
  int16_t m_sLifeClone;
  int8_t m_cPierceBlock;
  int8_t m_cPierceChara;
  int8_t m_cPierceBlockChara;
  int8_t m_cVanishByShot;
  int8_t m_cVanishValue;
  int32_t m_nPower;
  int16_t m_sReserved3;
  int8_t m_cImpact;            // half blocks
  int16_t m_sEffect;           // effect database index; 0 none
  int8_t m_cItemPalette;       // ShotItemPaletteNames
  int16_t m_sItemIndex;
  int8_t m_cSummonType;        // SummonTypeNames
  int8_t m_cFailOnHero;
  int8_t m_cFailOnEnemy;
  int8_t m_cSummonPalette;     // SummonPaletteNames
  int16_t m_sSummonIndex;
  int8_t m_cSummonForce;       // SummonForceNames
  int8_t m_cNoScore;
  int8_t m_cFaceAway;
  int8_t m_cAttack;
  int8_t m_cValidFlow;         // FlowIdNamesAll: 0 all, 1..26 flow IDs A..Z
};
