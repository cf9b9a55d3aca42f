// The block data window's state and write-back.
#include "editor/datadoc/block_doc.h"


cBlockDoc BlockDoc;

void SetBlockSource(int mode, cEdBlock* target, int cell, int entry) {
  BlockDoc.SetSource(mode, target, cell, entry);
}

BlockActionValues GetBlockActionValues(int action) {
  static const BlockActionValues kValues[kBlockActionCount] = {
      {0, 0, 0},      // none
      {1, 20, 7},     // jump, height in half blocks
      {0, 0, 0},      // no jumping
      {0, 500, 200},  // speed change, percent
      {1, 200, 30},   // move left, speed
      {1, 200, 30},   // move right, speed
  };
  if (action < 0 || action >= kBlockActionCount) return {0, 0, 0};
  return kValues[action];
}

bool HoldsDistanceCond(const cVector<cCond>& conds) {
  for (const cCond& c : conds) {
    if (c.m_cKind == kCondDistance) return true;
  }
  return false;
}
