// The stage palette file of a stage: loading with the placed records' inheritance refreshed.
#include "model/stage.h"

int cEdStage::LoadPalettes(const char* path, int stripCR) {
  cStagePaletteScope scope(*this);
  if (!LoadStagePaletteFile(m_Palette, path, stripCR)) return 0;
  ReapplyPlacedBlockInheritance();
  ReapplyPlacedCharaInheritance();
  ReapplyPlacedItemInheritance();
  return 1;
}

int cEdStage::SavePalettes(const char* path) { return SaveStagePaletteFile(m_Palette, path); }
