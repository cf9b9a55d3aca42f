// The undo sizing over the editor's open stage and stage document. Those two objects belong
// to the editor, so this file is linked only into programs that define them.
#include "model/stage.h"
#include "model/stage_doc.h"

int SizeUndoBuffers(int count, int pitch, int height) {
  return StageDoc.SizeUndoBuffers(count, pitch, height, &EdStage.m_nUndoCount);
}
