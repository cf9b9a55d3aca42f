// Distance ranges drawn as outlines around the characters, and the player's hit boxes.
#include "game/draw/range_draw.h"

#include <cmath>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/chara_conds.h"
#include "game/graphics/dd_device.h"
#include "game/render/draw_target.h"
#include "game/stage/chara_kinds.h"
#include "game/stage/stage_play.h"
#include "model/condition.h"

namespace {

int g_nBlink = 0;

// In this mode AnimateFlashColours turns the palette entries themselves, so the drawing code keeps
// a fixed colour number instead of stepping through shades.
bool PaletteAnimates() {
  return SystemData.m_bColorAnime256 && !lpDTCon && g_DD.nBpp == 8;
}

// Right and bottom are inclusive. The side lines leave out the corner rows, and a box one pixel
// high or wide gets no doubled line.
void Outline(cDrawTarget& t, int l, int top, int r, int b, int colour) {
  const int w = r - l + 1, h = b - top + 1;
  if (w <= 0 || h <= 0) return;
  t.Fill(l, top, w, 1, colour);
  if (h > 1) t.Fill(l, b, w, 1, colour);
  if (h > 2) {
    t.Fill(l, top + 1, 1, h - 2, colour);
    if (w > 1) t.Fill(r, top + 1, 1, h - 2, colour);
  }
}

}  // namespace

bool DrawDistanceRange(cDrawTarget& target, cChara& c, const cCond& cond, int blink,
                       int showRanges) {
  const int mode = cond.m_cOpt1;
  if (mode == 0 || (mode == 2 && !showRanges)) return false;
  if (!c.m_bActive) {
    // A character that is not active shows its range only when the condition's m_cRightKind is
    // set, and its screen position is then refreshed here.
    if (!cond.m_cRightKind) return false;
    c.UpdateScreenPos();
  }
  if (!cond.m_cRightSubject && c.m_Data.m_cTransparent) return false;
  const int shade = PaletteAnimates() ? 0 : blink / 8;
  // Each of eight colours has four shades. Item 2 at blink 17 gives 4 * 2 + 17 / 8 = 10 above the
  // base.
  const int colour = kRangeColourBase + 4 * (cond.m_cItem & 7) + shade;
  const int r = DistanceRange(cond);
  if (cond.m_cDirection == 6) {
    const int cx = c.m_nScrLeft + ((c.m_nScrRight - c.m_nScrLeft + 1) >> 1);
    const int cy = c.m_nScrTop + ((c.m_nScrBottom - c.m_nScrTop + 1) >> 1);
    target.Circle(cx, cy, r, colour);
    return true;
  }
  int rect[4];
  if (!DistanceRangeRect(c, cond.m_cDirection, r, rect)) return false;
  Outline(target, rect[0], rect[1], rect[2], rect[3], colour);
  return true;
}

void DrawDistanceRanges(cStagePlay& play, cDrawTarget& target) {
  // One counter from 0 to 31 serves all ranges, so they flash in step, eight frames to a shade.
  if (!PaletteAnimates()) g_nBlink = (g_nBlink + 1) & 31;
  for (const cVector<cChara*>& list : play.m_vFactionCharas) {
    for (cChara* c : list) {
      if (!c || c->m_bDead || !c->IsOnScreen()) continue;
      if (c->m_Data.m_cCondLatch && c->m_cCondMark) continue;
      for (const cCond& cond : c->m_Data.m_vCond)
        if (cond.m_cKind == kCondDistance)
          DrawDistanceRange(target, *c, cond, g_nBlink, play.m_bShowRanges);
    }
  }
}

void cCharaPlayer::DrawHitBoxes(cDrawTarget& target, int frozen) {
  // The picture goes first so that the boxes lie over it.
  Draw(target, frozen);
  // The collision box's top-left on the screen; the other boxes are placed from it.
  const int left = m_nScrLeft + m_nPicOffX, top = m_nScrTop + m_nPicOffY;
  const bool plain = PaletteAnimates();
  for (cHitBoxView& v : m_vHitBoxView) {
    if (v.m_nShow == 1 || v.m_nShow == 2) {
      // Any other box number gives no offset, which puts the view at the collision box's corner.
      const cHitBox* box = v.m_nBox == 1   ? &m_ItemHitBox
                           : v.m_nBox == 2 ? &m_BodyHitBox
                           : v.m_nBox == 3 ? &m_ShotHitBox
                                           : nullptr;
      const int x = left + (box ? box->m_nRel[0][0] : 0);
      const int y = top + (box ? box->m_nRel[0][1] : 0);
      const int colour = plain ? v.m_nColour : v.m_nColour + (v.m_nBlink >> 3);
      if (v.m_nShow == 1) {
        target.Fill(x, y, v.m_nW, v.m_nH, colour);
      } else {
        Outline(target, x, y, x + v.m_nW - 1, y + v.m_nH - 1, colour);
      }
    }
    // Hidden views count on too; only a frozen frame holds the blink.
    if (!frozen) v.m_nBlink = (v.m_nBlink + 1) & 31;
  }
}
