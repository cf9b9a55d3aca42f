// The move record of a movement or warp command, and the option tables of its settings.
#pragma once

#include <cstdint>

#include "foundation/serial_record.h"
#include "model/word_table.h"

// Option tables of the move record; a stored value is the position in its table. Each is
// closed by an empty entry (model/word_table.h).
extern const char* const MoveSetTypeNames[3];      // straight move: by direction or target
extern const char* const WarpSetTypeNames[7];      // warp: from itself, targets 1..4, target
extern const char* const MoveDirectionNames[14];   // "前" .. "入力方向"
extern const char* const MoveTargetTypeNames[5];   // straight move target coordinates
extern const char* const MoveTargetUnitNames[3];   // "(bl)で指定", "(dot)で指定"
extern const char* const WarpTargetTypeNames[4];   // warp target coordinates
extern const char* const GiantPosNames[4];         // point taken for an enlarged character
extern const char* const TargetNoNames[5];         // "ターゲット1" .. "ターゲット4"
extern const char* const RotationNames[5];         // circular move direction of rotation
extern const char* const MoveAnimeNames[4];        // "移動アニメ", "静止アニメ", "その他"
extern const char* const DirChangeNames[13];       // "向き変更" choices
extern const char* const MoveTimeTypeNames[4];     // which two of time, speed and distance
extern const char* const CircleTimeTypeNames[3];   // circular move: time or speed
extern const char* const JumpTypeNames[4];         // "ジャンプ" types
extern const char* const MoveDistanceUnitNames[3]; // "(hbl)で指定", "(dot)で指定"

// Settings of one movement command (straight, ground turn-back, circular, homing, charge,
// off-screen avoidance) or warp. Several members change meaning with the command kind.
class cEdMove : public cSerialRecord {
 public:
  cEdMove();

  void RegisterFields(int version) override;
  // Reads one body, fills the members older files lack, then validates.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  // Validates, then writes one body.
  [[nodiscard]] bool Save(cDataFile* fp) override;
  // The record has no references to check; kept as the common step of load and save.
  void Validate() {}

  bool operator==(const cEdMove& other) const;

  int8_t m_cSetType;        // MoveSetTypeNames; warp: WarpSetTypeNames
  int8_t m_cDirection;      // MoveDirectionNames; circular move: RotationNames
  int16_t m_sAngle;         // angle; circular move: start angle
  int16_t m_sAngleClone;    // added per clone value
  int8_t m_cAngleReverse;   // rotate the other way when placed facing right
  int8_t m_cTargetXOn;
  int8_t m_cTargetYOn;
  int16_t m_sTargetX;       // target, or the target's offset in blocks (homing, charge)
  int16_t m_sTargetY;
  int16_t m_sTargetXDot;    // dots added to the target
  int16_t m_sTargetYDot;
  int8_t m_cTargetType;     // MoveTargetTypeNames; warp: WarpTargetTypeNames
  int8_t m_cTargetUnit;     // MoveTargetUnitNames
  int8_t m_cGiantPos;       // warp: GiantPosNames
  int8_t m_cUntilReached;   // run until the target is reached
  int8_t m_cNoMoveX;
  int8_t m_cNoMoveY;
  int8_t m_cMirrorX;        // mirror target X when placed facing right
  int8_t m_cMirrorY;
  int8_t m_cReverseOnTurn;  // reverse the speed when the character turns
  int8_t m_cNoJitter;
  int8_t m_cKeepFacing;
  int8_t m_cTimeType;       // MoveTimeTypeNames; circular move: CircleTimeTypeNames
  int16_t m_sSpeed;         // speed; circular move: angle added per step
  int16_t m_sSpeedClone;
  int16_t m_sDistance;      // distance; circular move: end angle
  int16_t m_sDistanceClone;
  int8_t m_cDistanceUnit;   // MoveDistanceUnitNames
  int16_t m_sRadius;        // circular move: radius (hbl); homing: inaccuracy
  int16_t m_sRadiusClone;
  int8_t m_cInertia;
  int16_t m_sMaxSpeed;
  double m_dTurnCorrection; // speed correction on turning, 0.0 .. 9.9
  int8_t m_cAnime;          // MoveAnimeNames
  int8_t m_cTarget;         // homing and charge: TargetNoNames
};
