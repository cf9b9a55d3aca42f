// Drawing of shots and swords (cShot::Draw) and of the stage's shots in one depth layer.
#include "game/data/game_globals.h"
#include "game/draw/play_screen.h"
#include "game/engine/shot.h"
#include "game/graphics/dd_batch.h"
#include "game/render/draw_target.h"
#include "model/database_global.h"

namespace {
constexpr int kShotSheet = 20;      // SurfaceTable entries 20 and 21: left and right facing
constexpr int kSwordSurfaces = 4;   // per sword type: two facings, then their stretch copies
}  // namespace

void cShot::Draw(cDrawTarget& target, int paused) {
  if (m_Data.m_cTransparent) return;
  UpdateScreenRect();
  const int scale = m_nScale > 1 ? m_nScale : 1;
  if (!m_bIsShot) {
    if (Database.m_vSwordType.empty()) return;
    const cEdSwordType& type = GameAt(Database.m_vSwordType, m_Data.m_cMoveType);
    if (m_nSwordCel < 0 || m_nSwordCel >= static_cast<int>(type.m_vFrame.size())) return;
    const cEdSwordFrame& cel = type.m_vFrame[m_nSwordCel];
    const int index = m_Data.m_cMoveType * kSwordSurfaces + m_nDir + (scale > 1 ? 2 : 0);
    if (index < 0 || index >= static_cast<int>(SwordSurfaces.size())) return;
    target.Blt(&SwordSurfaces[index], m_nScrLeft, m_nScrTop, m_nPicW, m_nPicH, cel.m_nSrcX,
               cel.m_nSrcY, cel.m_nWidth, cel.m_nHeight, 1, nullptr);
    return;
  }
  const int cell = paused ? m_Anime.GetCell() : m_Anime.Step();
  const int graphic = m_Data.m_sGraphic;
  const int sx = (cell + (graphic / 30) * 2) * 16, sy = (graphic % 30) * 16;
  const int sheet = SelectShotSurface(kShotSheet + (m_nDir ? 1 : 0), scale > 1 ? 1 : 0);
  target.Blt(&SurfaceTable[sheet], m_nScrLeft, m_nScrTop, m_nPicW, m_nPicH, sx, sy, 16, 16, 1,
             nullptr);
}

void DrawShots(cDrawTarget& target, int z, int frozen) {
  DDBatchScope batch;
  for (cShot& s : StageShots().m_lst) {
    const int depth = PlayStage.m_nUseZ ? s.m_Data.m_cZ : 0;
    if (depth == z) s.Draw(target, frozen);
  }
}
