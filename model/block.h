// cEdBlock, one map block: its look, how it stops characters, what touching it does and the
// item it gives, with its link to a palette entry.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"
#include "model/condition.h"

constexpr int kBlockInheritCount = 11;  // groups of m_bbInherit

// Link kinds of blocks, characters and items (m_cLinkKind).
enum : int { kLinkNone = 0, kLinkCommon = 1, kLinkStage = 2 };

// A block of a palette (common or stage) or of a stage's block grid. A block whose graphic
// number is 0 is an empty cell. Copies are plain member copies (the registries are shared).
//
// References into the palettes are checked against the common palette and the registered
// stage palette (model/palette.h) as they stand when Validate, ValidateItemRef or
// ApplyInheritance runs.
class cEdBlock : public cSerialRecord {
 public:
  cEdBlock();

  void RegisterFields(int version) override;
  // Every registered member to its default, 11 inheritance flags of 0, no conditions.
  void SetDefault();
  // Reads one body (fields, cell, flags, conditions), upgrades an older file's graphic, then
  // applies the inheritance and validates. False when the file is damaged.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  // Validates, then writes one body.
  [[nodiscard]] bool Save(cDataFile* fp) override;

  // First pass: drops a link past the end of its palette, empties the settings that an
  // empty cell cannot have.
  void Validate();
  // Second pass, once both palettes are in place: an item reference past the end of its
  // item palette becomes none.
  void ValidateItemRef();
  // Copies the groups whose flag is set from the linked palette entry; a link past the end
  // of its palette is dropped (kind 0, the index kept) and nothing is copied.
  void ApplyInheritance();
  // Copies inheritance group `group` (0..10) from `src`; other numbers copy nothing.
  void CopyGroup(int group, const cEdBlock& src);

  // Two empty cells are equal whatever else they hold.
  bool operator==(const cEdBlock& other) const;

  int8_t m_cLinkKind;     // kLink*
  int16_t m_sLinkIndex;   // entry of the linked palette; 0 no link
  std::string m_strName;  // at most 20 characters
  int8_t m_cCondType;     // 0 all conditions must hold, 1 one or more
  int8_t m_cCondLatch;    // once the conditions held, they hold for good
  int16_t m_sGraphic;     // 1..999; 0 an empty cell
  int8_t m_cGraphicKind;  // 0 blocks, 1 characters, 2 items, 3 shots, 4 own bitmap
  int16_t m_sFrame;
  int8_t m_cFront;        // drawn in front of the characters
  int8_t m_cTransparent;
  int8_t m_cMark;         // 0 hidden, 1 shown, 2 in the editor only
  int16_t m_sMarkNo;      // 0..119
  int8_t m_cBlockType;    // 0 does not stop, 1 stops, 2 kills the player character
  int8_t m_cFreeForce;    // force it does not stop, 0..7; -1 (stored 255) none
  int8_t m_cAction;       // action on touch
  int32_t m_nActionX;     // X of the action, -999..999
  int8_t m_cItemPalette;  // item received: 0 none, 1 common palette, 2 stage palette
  int16_t m_sItemIndex;   // entry of that item palette
  int8_t m_cNoSummon;     // refuses block summons

  int16_t m_sCellX = 0;   // grid position, set when the stage is saved
  int16_t m_sCellY = 0;
  cVector<int8_t> m_bbInherit;  // 1: the group comes from the linked entry
  cVector<cCond> m_vCond;       // appearance conditions
};

inline const std::string& RecordName(const cEdBlock& r) { return r.m_strName; }
