// A fresh stage document between editor tests: the document's own Reset (what a rebuild of
// the stage editor window does) and the changed flags it keeps.
#pragma once

#include "model/stage_doc.h"

inline void ResetStageDoc() {
  StageDoc.Reset();
  StageDoc.m_bStageChanged = 0;
  StageDoc.m_bCommonPaletteChanged = 0;
}
