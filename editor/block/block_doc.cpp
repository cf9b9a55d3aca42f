// The block data window's state and write-back.
#include "editor/block/block_doc.h"

#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"

// Holds which block record is being edited and writes the finished edit back to it. SetBlockSource
// must choose the record first; Source then supplies it for display, and ApplyBlockEdit stores the
// result according to the same mode. The remaining functions give the value limits of block
// actions and detect conditions that a block cannot take.
cBlockDoc BlockDoc;

// The cell is checked against the present list at each call. The pointer leads into that list, so
// it must not be kept across a change of the stage.
const cEdBlock* cBlockDoc::Source() const {
  if (m_nSource == kSrcPlaced) {
    if (m_nCell < 0 || m_nCell >= int(EdStage.m_vBlock.size())) return nullptr;
    return &EdStage.m_vBlock.Get(m_nCell);
  }
  return m_pTarget;
}

// Fills only the field its mode uses and resets the other, so no target or cell of an earlier edit
// lingers.
void SetBlockSource(int mode, cEdBlock* target, int cell, int entry) {
  BlockDoc.m_nSource = mode;
  BlockDoc.m_pTarget = mode == kSrcPlaced ? nullptr : target;
  BlockDoc.m_nCell = mode == kSrcPlaced ? cell : -1;
  BlockDoc.m_nEntry = entry;
}

void ApplyBlockEdit(const cEdBlock& edit, cEdVector<cEdBlock>* paletteCopy) {
  cBlockDoc& doc = BlockDoc;
  switch (doc.m_nSource) {
    case kSrcPlaced:
      if (doc.m_nCell < 0 || doc.m_nCell >= int(EdStage.m_vBlock.size())) return;
      // The snapshot has to be taken before the write, or undo would restore the edited block.
      StageDoc.PushSnapshot(kGridBlocks, kUndoStack, EdStage);
      EdStage.m_vBlock[doc.m_nCell] = edit;
      StageDoc.m_bStageChanged = 1;
      break;
    case kSrcStagePalette:
    case kSrcCommonPalette: {
      // Entry 0 is refused: a list of 5 accepts entries 1 to 4.
      if (!paletteCopy || doc.m_nEntry < 1 || doc.m_nEntry >= int(paletteCopy->size())) return;
      (*paletteCopy)[doc.m_nEntry] = edit;
      if (doc.m_nSource == kSrcStagePalette) {
        EdStage.m_Palette.m_vBlock = *paletteCopy;
        EdStage.ReapplyPlacedBlockInheritance();
        StageDoc.m_bStageChanged = 1;
      } else {
        CommonPalette.m_vBlock = *paletteCopy;
        EdStage.ReapplyBlockInheritance();
        StageDoc.m_bCommonPaletteChanged = 1;
      }
      // The target follows the palette list it now lives in.
      doc.m_pTarget = doc.m_nSource == kSrcStagePalette ? &EdStage.m_Palette.m_vBlock[doc.m_nEntry]
                                                       : &CommonPalette.m_vBlock[doc.m_nEntry];
      break;
    }
    // Writes straight to the target and sets no changed flag.
    case kSrcDefault:
      if (doc.m_pTarget) *doc.m_pTarget = edit;
      break;
    default:
      break;
  }
}

// Looks the action up by its number: action 1 allows 1 to 20 and starts at 7. An unknown action
// gets zeros, for which HasValue is false.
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
