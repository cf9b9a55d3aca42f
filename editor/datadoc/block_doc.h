// What the block data window edits: the source of the edited block, the write-back of an
// applied edit by source mode, and the value rules of the block's actions.
#pragma once

#include <cstdint>

#include "editor/datadoc/data_doc.h"
#include "foundation/containers.h"
#include "model/block.h"
#include "model/condition.h"

// The block data window's state (see cDataDoc). One global instance; UI thread only.
using cBlockDoc = cDataDoc<cEdBlock>;
extern cBlockDoc BlockDoc;

// BlockDoc.SetSource.
void SetBlockSource(int mode, cEdBlock* target, int cell, int entry);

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
