// Drawing of shots and swords (cShot::Draw) and of the stage's shots in one depth layer.
#include "game/data/game_globals.h"
#include "game/data/system_ini_game.h"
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
    // DirectDraw stretches in video memory when asked to, from the plain surface; otherwise
    // an enlarged sword is drawn from its stretch copy.
    const bool videoStretch = !lpDTCon && lpDDCon && SystemIni.DD_VideoStretch;
    const int stretchCopy = scale > 1 && !videoStretch ? 2 : 0;
    const int index = m_Data.m_cMoveType * kSwordSurfaces + m_nDir + stretchCopy;
    if (index < 0 || index >= static_cast<int>(SwordSurfaces.size())) return;
    target.Blt(&SwordSurfaces[index], m_nScrLeft, m_nScrTop, m_nPicW, m_nPicH, cel.m_nSrcX,
               cel.m_nSrcY, cel.m_nWidth, cel.m_nHeight, 1, nullptr);
    return;
  }
  const int cell = paused ? m_Anime.GetCell() : m_Anime.Step();
  const int graphic = m_Data.m_sGraphic;
  const int sx = (cell + (graphic / 30) * 2) * 16, sy = (graphic % 30) * 16;
  // An enlarged shot takes the sheet meant for stretching, unless Direct3D stretches the
  // plain sheet because DD_VideoStretch is on.
  const bool plainSheet = scale <= 1 || (lpDTCon && SystemIni.DD_VideoStretch);
  const int sheet = SelectShotSurface(kShotSheet + (m_nDir ? 1 : 0), plainSheet ? 0 : 1);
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
