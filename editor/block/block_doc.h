// What the block data window edits: the source of the edited block, the write-back of an
// applied edit by source mode, and the value rules of the block's actions.
#pragma once

#include <cstdint>

#include "editor/chara/chara_doc.h"
#include "foundation/containers.h"
#include "model/block.h"
#include "model/condition.h"

// The block data window's state. One global instance (BlockDoc); UI thread only. The source
// modes are those of the character data window (kSrc*).
struct cBlockDoc {
  int32_t m_nSource = kSrcPlaced;
  // Modes 1, 2, 3: the record edited. Mode 0: null; the record is the stage's block cell
  // m_nCell, written only when the edit is applied.
  cEdBlock* m_pTarget = nullptr;
  int32_t m_nCell = -1;
  int32_t m_nEntry = 0;      // palette entry number (modes 1, 2)
  int32_t m_bSheetOpen = 0;  // a block data window is open

  // The record the window opens on: the target, or the placed cell's record.
  const cEdBlock* Source() const;
};
extern cBlockDoc BlockDoc;

// Points the state at a record: mode 0 with a cell index of the open stage, the other modes
// with the record itself and (modes 1, 2) its palette entry number.
void SetBlockSource(int mode, cEdBlock* target, int cell, int entry);

// Writes an applied edit back by the source mode: mode 0 pushes an undo snapshot of the
// blocks and writes the placed cell; modes 1 and 2 store `edit` into the palette copy at the
// entry number, make the copy the palette's block list and re-apply the inheritance that
// follows it; mode 3 writes the target. Sets the stage-changed (modes 0, 1) or
// common-palette-changed (mode 2) flag. A cell or entry outside its list writes nothing.
void ApplyBlockEdit(const cEdBlock& edit, cEdVector<cEdBlock>* paletteCopy);

// The value X of a block action: its range and the value shown when the action is chosen.
// Actions without a value (and unknown ones) have 0, 0, 0.
struct BlockActionValues {
  int lowest, highest, shown;
  bool HasValue() const { return lowest != 0 || highest != 0; }
};
constexpr int kBlockActionCount = 6;
BlockActionValues GetBlockActionValues(int action);

// Distance conditions belong to flows; a block's condition list refuses to paste them.
bool HoldsDistanceCond(const cVector<cCond>& conds);
