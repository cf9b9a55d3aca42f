// cEdItem, one item a character can take: its look, how often it can be taken, what is shown
// and heard then, the commands it runs, and its link to a palette entry.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"
#include "model/block.h"
#include "model/condition.h"
#include "model/flow.h"

constexpr int kItemInheritCount = 13;  // groups of m_bbInherit
constexpr int kItemCommandsGroup = 12;  // the group that carries the commands

// An item of a palette (common or stage) or of a stage's item grid; graphic number 0 is an
// empty cell. Copies are deep (conditions and commands included).
//
// References into the palettes are checked against the common palette and the registered
// stage palette (model/palette.h) as they stand.
class cEdItem : public cSerialRecord {
 public:
  cEdItem();

  void RegisterFields(int version) override;
  // Every registered member to its default, 13 flags of 0; conditions and commands emptied.
  void SetDefault();
  // Reads one body, upgrades an older file's graphic, then applies the inheritance and
  // validates. False when the file is damaged.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  // Validates, then writes one body.
  [[nodiscard]] bool Save(cDataFile* fp) override;

  // First pass: drops a link past the end of its palette and database references past
  // their lists; validates the commands (their parameter counts from the item table).
  void Validate();
  // Second pass, once both palettes are in place: the palette references of the commands.
  void ValidateCommands();
  // Copies the groups whose flag is set from the linked palette entry; a link past the end
  // of its palette is dropped (kind 0, the index kept) and nothing is copied.
  void ApplyInheritance();
  // Copies inheritance group `group` (0..12) from `src`; other numbers copy nothing.
  void CopyGroup(int group, const cEdItem& src);

  // Two empty cells are equal whatever else they hold.
  bool operator==(const cEdItem& other) const;

  int8_t m_cLinkKind;     // kLink* (model/block.h)
  int16_t m_sLinkIndex;   // entry of the linked palette; 0 no link
  std::string m_strName;  // at most 20 characters
  int8_t m_cCondType;     // 0 all conditions must hold, 1 one or more
  int8_t m_cCondLatch;    // once the conditions held, they hold for good
  int16_t m_sOffsetX;     // initial position offset, dots, -640..640
  int16_t m_sOffsetY;
  int16_t m_sGraphic;     // 1..999; 0 an empty cell
  int8_t m_cGraphicKind;  // 0 blocks, 1 characters, 2 items, 3 shots, 4 own bitmap
  int16_t m_sFrame;
  int8_t m_cZ;            // 0..7
  int8_t m_cTransparent;
  int8_t m_cMark;         // 0 hidden, 1 shown, 2 in the editor only
  int16_t m_sMarkNo;      // 0..119
  int8_t m_cShowAbove;    // shown above the taker's head when taken
  int8_t m_cTakeType;     // 0 once, 1 any number of times, 2 cannot be taken
  int8_t m_cGiant;        // enlargement, stored as choice + 1
  int16_t m_sSe;          // Sound database index

  int16_t m_sCellX = 0;   // grid position, set when the stage is saved
  int16_t m_sCellY = 0;
  cVector<int8_t> m_bbInherit;  // 1: the group comes from the linked entry
  cVector<cCond> m_vCond;       // appearance conditions
  cVector<cFlowCmd> m_vCmd;     // run when taken; every command has m_cItemCmd 1
};

inline const std::string& RecordName(const cEdItem& r) { return r.m_strName; }
