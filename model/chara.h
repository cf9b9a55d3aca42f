// cEdChara, one character: the player character or a computer-controlled one, with its look,
// abilities, appearance conditions, flows and its link to a palette entry.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"
#include "model/block.h"
#include "model/condition.h"
#include "model/flow.h"

constexpr int kCharaInheritCount = 37;  // groups of m_bbInherit
constexpr int kCharaFlowsGroup = 36;    // the group that carries the flows

// A character of a palette (common or stage) or of a stage's character grid; graphic number
// 0 is an empty cell. Copies are deep (conditions and flows included).
//
// References into the palettes are checked against the common palette and the registered
// stage palette (model/palette.h) as they stand; a load drops the test-play-only flows while
// the game player asks for it (SetDropTestPlaySubFlows, model/flow.h).
class cEdChara : public cSerialRecord {
 public:
  cEdChara();

  // Members added by later versions are registered only for the versions that hold them.
  void RegisterFields(int version) override;
  // Held item 0, every registered member to its default, 37 flags of 0; the conditions and
  // flows are emptied.
  void SetDefault();
  // SetDefault, then graphic number 0: the record of an empty grid cell.
  void SetEmpty();
  // Reads one body, brings an older file's members and flags up to date, then applies the
  // inheritance and validates. False when the file is damaged.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  // Validates, then writes one body.
  [[nodiscard]] bool Save(cDataFile* fp) override;

  // First pass: drops a link past the end of its palette, database references past their
  // lists, and flows with nothing in them.
  void Validate();
  // Second pass, once both palettes are in place: the palette references of the flows.
  void ValidateFlows();
  // Copies the groups whose flag is set from the linked palette entry; a link past the end
  // of its palette is dropped (kind 0, the index kept) and nothing is copied.
  void ApplyInheritance();
  // Copies inheritance group `group` (0..36) from `src`; other numbers copy nothing.
  void CopyGroup(int group, const cEdChara& src);

  // Two empty cells are equal whatever else they hold.
  bool operator==(const cEdChara& other) const;

  int8_t m_cLinkKind;       // kLink* (model/block.h)
  int16_t m_sLinkIndex;     // entry of the linked palette; 0 no link
  std::string m_strName;    // at most 20 characters
  int8_t m_cCondType;       // appearance: 0 all conditions must hold, 1 one or more
  int8_t m_cCondLatch;      // once the conditions held, they hold for good
  int8_t m_cFaceRight;
  int8_t m_cClones;         // 0..32
  int16_t m_sOffsetX;       // initial position offset, dots
  int16_t m_sOffsetXClone;  // added per clone
  int16_t m_sOffsetY;
  int16_t m_sOffsetYClone;
  int8_t m_cMirrorX;        // mirror the offset when placed facing right
  int8_t m_cMirrorY;
  int16_t m_sGraphic;       // 1..999; 0 an empty cell
  int8_t m_cGraphicKind;    // 0 blocks, 1 characters, 2 items, 3 shots, 4 own bitmap
  int16_t m_sGraphicOffset;
  int16_t m_sAnimeSet;      // AnimeSet database index
  int8_t m_cZ;              // 0..7, higher in front
  int8_t m_cTransparent;
  int16_t m_sInitEffect;    // CharaEffect database index
  int8_t m_cInitEffectExec; // 0 normal, 1 reversed, 2 back and forth
  int8_t m_cInitEffectLoop;
  int16_t m_sDeathEffect;   // CharaEffect database index
  int8_t m_cDeathEffectExec;
  int8_t m_cMark;           // 0 hidden, 1 shown, 2 in the editor only
  int16_t m_sMarkNo;        // 0..119
  int8_t m_cOperator;       // 0 player, 1 computer
  int8_t m_cPlayerNo;
  int8_t m_cForce;          // 0..7
  int8_t m_cCharaId;        // 0..99
  int8_t m_cFlight;
  int8_t m_cFacingFixed;
  int8_t m_cInvincible;
  int8_t m_cInvincibleEffect;
  int8_t m_cActsAsBlock;
  int8_t m_cGiant;          // enlargement, stored as choice + 1
  int8_t m_cScrollSync;     // synchronise with automatic scrolling
  int8_t m_cViewShape;      // field of view
  int8_t m_cViewRange;      // half blocks, 0..40
  int32_t m_nHp;
  int32_t m_nSp;
  int16_t m_sInertiaStop;   // ease of stopping with inertia, 0..200
  int8_t m_cBodyHitRange;   // hit range of the body attack
  int32_t m_nBodyPower;
  int8_t m_cBodyImpact;     // half blocks, -20..20
  int16_t m_sBodyEffect;    // Effect database index
  int32_t m_nDefence;
  int8_t m_cImpactResist;   // 0..20
  int32_t m_nScore;
  int8_t m_cHoldsItem;      // holds the item placed at the same cell
  int8_t m_cHasGroup;
  int16_t m_sGroupNo;       // 0..59
  int8_t m_cActRange;       // range of the action condition
  int8_t m_cActJudge;       // judgement of the action condition

  int16_t m_sCellX = 0;     // grid position, set when the stage is saved
  int16_t m_sCellY = 0;
  int32_t m_nHeldItem = 0;  // position among the stage's placed items, or -1
  cVector<int8_t> m_bbInherit;  // 1: the group comes from the linked entry
  cVector<cCond> m_vCond;       // appearance conditions
  cVector<cFlow> m_vFlow;
};

inline const std::string& RecordName(const cEdChara& r) { return r.m_strName; }
