// Drawing of a run-time item: its animation cell from the item's graphic, stretched when it
// is enlarged, and its mark.
#include "game/data/game_globals.h"
#include "game/draw/draw_source.h"
#include "game/draw/draw_target.h"
#include "game/stage/chara_kinds.h"

namespace {
constexpr int kCell = 32;
constexpr int kMarksPerColumn = 15;
constexpr int kColourKey = 1;
}  // namespace

void cItem::Draw(cDrawTarget& target, int hold) {
  if (m_Record.m_cTransparent) return;  // neither the graphic nor the mark
  const int cel = hold ? m_Anime.GetCell() : m_Anime.Step();
  const cDrawSheets sheets = GameDrawSheets();
  cDrawSource src;
  src.Build(kSourceItem, m_Record.m_cGraphicKind, m_nParam2, m_Record.m_sFrame, 0, cel, sheets);
  const int w = kCell * m_nScale, h = kCell * m_nScale;
  if (src.HasSheet()) {
    const int native = src.m_bNativeScale ? src.m_cScale : 1;
    const bool stretch = src.m_bNativeScale ? m_nScale != native : m_nScale > 1;
    if (stretch) {
      target.Blt(src.m_lpStretch, m_nScrLeft, m_nScrTop, w, h, src.m_nSrcX, src.m_nSrcY,
                 kCell * native, kCell * native, kColourKey, nullptr);
    } else {
      target.Blt(src.m_lpPrimary, m_nScrLeft, m_nScrTop, w, h, src.m_nSrcX, src.m_nSrcY, w, h,
                 kColourKey, nullptr);
    }
  }
  if (m_Record.m_cMark != 1) return;  // 2 is shown in the editor only
  const int m = m_Record.m_sMarkNo < 0 ? 0 : m_Record.m_sMarkNo;
  const int sx = m / kMarksPerColumn * kCell, sy = m % kMarksPerColumn * kCell;
  if (m_nScale <= 1) {
    target.Blt(sheets.Entry(kSurfMark), m_nScrLeft, m_nScrTop, kCell, kCell, sx, sy, kCell, kCell,
               kColourKey, nullptr);
  } else {
    target.Blt(sheets.Entry(sheets.stretchFromPrimary ? kSurfMark : kSurfMark + 1), m_nScrLeft,
               m_nScrTop, w, h, sx, sy, kCell, kCell, kColourKey, nullptr);
  }
}
