// Loading the stage to play and the copies stage set-up starts from.
#include "game/data/stage_data.h"

#include <utility>

#include "game/data/game_globals.h"
#include "model/game_stage.h"
#include "model/win32/stage_loader.h"

void CopyStageWithoutEntries(cEdStage& from, cEdStage& to) {
  // The six lists are set aside for the copy, so that they are never copied at all.
  cCellGrid<cEdBlock> blocks;
  cCellGrid<cEdChara> charas;
  cCellGrid<cEdItem> items;
  cEdVector<cEdBlock> paletteBlocks;
  cEdVector<cEdChara> paletteCharas;
  cEdVector<cEdItem> paletteItems;
  blocks.swap(from.m_vBlock);
  charas.swap(from.m_vChara);
  items.swap(from.m_vItem);
  std::swap(paletteBlocks, from.m_Palette.m_vBlock);
  std::swap(paletteCharas, from.m_Palette.m_vChara);
  std::swap(paletteItems, from.m_Palette.m_vItem);
  to = from;
  blocks.swap(from.m_vBlock);
  charas.swap(from.m_vChara);
  items.swap(from.m_vItem);
  std::swap(paletteBlocks, from.m_Palette.m_vBlock);
  std::swap(paletteCharas, from.m_Palette.m_vChara);
  std::swap(paletteItems, from.m_Palette.m_vItem);
}

int LoadStage(const char* path, int numbered, cEdStage& loaded, cEdChara& player) {
  if (!LoadGameStage(PlayStage, thStageLoad, path, numbered)) return 0;
  CopyStageWithoutEntries(PlayStage, loaded);
  player = PlayStage.m_vChara.Get(FindPlayerCharacter(PlayStage));
  return 1;
}
