// Drawing of a run-time item: its animation cell from the item's graphic, stretched when it
// is enlarged, and its mark; and the icon of the item a character carries.
#include "game/data/game_globals.h"
#include "game/render/draw_source.h"
#include "game/render/draw_target.h"
#include "game/render/graphic_icon.h"
#include "game/stage/chara_kinds.h"

namespace {
constexpr int kCell = 32;
constexpr int kMarksPerColumn = 15;
constexpr int kColourKey = 1;
// The carried-item icon shows from the 64th to the 96th frame of every 96.
constexpr int kIconFirstFrame = 64;
constexpr int kIconPeriod = 96;
}  // namespace

void cCharaCom::ShowItemIcon(cDrawTarget& target) {
  const cEdItem& item = m_Item.m_Record;
  // Picture number 0: nothing is carried.
  if (!m_bCarries || m_Item.m_nParam2 == 0 || !item.m_cShowAbove || item.m_cTransparent) return;
  if (!IsOnScreen() || m_Data.m_cTransparent) return;
  if (++m_nItemIconCount < kIconFirstFrame) return;
  DrawGraphicIcon(target, m_nScrLeft + (m_nPicW >> 1) - (m_Item.m_nPicW >> 2),
                  m_nScrTop - (m_Item.m_nPicH >> 1), item.m_cGraphicKind, m_Item.m_nParam2,
                  item.m_sFrame, GameDrawSheets());
  if (m_nItemIconCount >= kIconPeriod) m_nItemIconCount = 0;
}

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
