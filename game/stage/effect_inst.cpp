// Effect animation instances: placement, the frame player and drawing.
#include "game/stage/effect_inst.h"

#include <algorithm>

#include "foundation/fatal.h"
#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/data/system_ini_game.h"
#include "game/graphics/dd_batch.h"
#include "game/render/draw_target.h"
#include "game/stage/collision.h"
#include "game/stage/stage_play.h"
#include "model/database_global.h"

namespace {

// The cell that Step returns when the sequence is over; Draw turns it into the result 1, on which
// DrawEffectLayer erases the instance.
constexpr int kEffectEndMark = -4;

// Effect numbers index the database directly, while their pictures are counted from effect 1 (see
// Draw).
const cEdEffect& EffectEntry(int effect) { return GameAt(Database.m_vEffect, effect); }

}  // namespace

cEffectSheets GameEffectSheets() {
  cEffectSheets s;
  s.surfaces = &EffectSurfaces;
  s.stretchFromFirst = lpDTCon && SystemIni.DD_VideoStretch;
  return s;
}

bool cEffectInst::Setup(int effect, double x, double y, int w, int h, int layer,
                        int alwaysAnimate) {
  if (effect <= 0) return false;
  m_sEffect = static_cast<int16_t>(effect);
  m_dX = x;
  m_dY = y;
  m_nW = w;
  m_nH = h;
  m_nLayer = layer;
  m_bAlwaysAnimate = alwaysAnimate;
  m_bScaled = EffectEntry(effect).m_nWidth != w ? 1 : 0;
  SetAnime(effect);
  return true;
}

bool cEffectInst::SetupAtContact(int effect, const cEffectRect& a, const cEffectRect& b,
                                 int8_t scale) {
  if (effect <= 0) return false;
  const cEdEffect& e = EffectEntry(effect);
  const bool scalable = e.m_bAllowGiant != 0;
  // Refused before any member is written, so a failed call leaves the instance as it was.
  if (scalable && scale <= 0) return false;
  m_sEffect = static_cast<int16_t>(effect);
  m_nLayer = kEffectLayerFront;
  m_bAlwaysAnimate = 0;
  // The scale sets both the drawn size and the range of the random shift: scale 3 shifts by
  // -12..12 pixels, an effect that cannot scale by -4..4.
  const int s = scalable ? scale : 1;
  m_bScaled = scalable && scale > 1 ? 1 : 0;
  m_nW = m_bScaled ? s * e.m_nWidth : e.m_nWidth;
  m_nH = m_bScaled ? s * e.m_nHeight : e.m_nHeight;

  cEffectRect c;
  // The boxes' inclusive overlap, as combat finds contacts: touching edges share a pixel.
  if (RectsOverlap(a.l, a.t, a.r, a.b, b.l, b.t, b.r, b.b)) {
    c.l = std::max(a.l, b.l);
    c.r = std::min(a.r, b.r);
    c.t = std::max(a.t, b.t);
    c.b = std::min(a.b, b.b);
  }
  // The +1 counts both edge pixels. An overlap from 100 to 131 is 32 wide, so an effect 48 wide
  // starts at 100 + 16 - 24 = 92, before the random shift.
  m_dX = c.l + (static_cast<int>(c.r - c.l + 1) >> 1) - (m_nW >> 1);
  m_dY = c.t + (static_cast<int>(c.b - c.t + 1) >> 1) - (m_nH >> 1);
  m_dX += RandomRange(-4 * s, 4 * s);
  m_dY += RandomRange(-4 * s, 4 * s);
  SetAnime(effect);
  return true;
}

void cEffectInst::SetAnime(int effect) {
  m_Anime.SetSequences(cVector<cAnimeSeq>(1, GameAt(EffectSequences, effect)));
  m_Anime.SetAnime(0, true);
}

int cEffectInst::Draw(cDrawTarget& dst, int paused, double scrollX, double scrollY,
                      const cEffectSheets& sheets) {
  if (m_Anime.Sequences().empty() || m_Anime.Sequences()[0].empty()) return 1;
  int cell;
  if (m_bAlwaysAnimate || !paused) {
    // Each unpaused Draw call advances the animation, so an instance must be drawn once per frame
    // to keep its speed.
    cell = m_Anime.Step();
    if (cell == kEffectEndMark) return 1;
  } else {
    cell = m_Anime.GetCell();
  }
  // Checked after the step, so an effect that cannot be shown still runs to its end and gets
  // removed.
  if (m_nW <= 0 || m_nH <= 0 || !sheets.surfaces) return 0;
  const int x = static_cast<int>(m_dX - scrollX);
  const int y = static_cast<int>(m_dY - scrollY);
  // Effect 3 owns surfaces 4 and 5: the first for its normal size, the second for scaled drawing
  // unless stretchFromFirst is set.
  const int first = m_sEffect * 2 - 2;
  const int count = static_cast<int>(sheets.surfaces->size());
  if (!m_bScaled) {
    if (first < 0 || first >= count) return 0;
    // Frames lie side by side in one row: with a width of 32, cell 3 starts at 96.
    dst.Blt(&(*sheets.surfaces)[first], x, y, m_nW, m_nH, cell * m_nW, 0, m_nW, m_nH, 1,
            nullptr);
    return 0;
  }
  const cEdEffect& e = EffectEntry(m_sEffect);
  const int index = sheets.stretchFromFirst ? first : first + 1;
  if (index < 0 || index >= count) return 0;
  // The source frame keeps the database size and the target takes the instance's size, so the blit
  // does the scaling.
  dst.Blt(&(*sheets.surfaces)[index], x, y, m_nW, m_nH, cell * e.m_nWidth, 0, e.m_nWidth,
          e.m_nHeight, 1, nullptr);
  return 0;
}

bool StartContactEffect(cStagePlay& play, int effect, const cEffectRect& a,
                        const cEffectRect& b, int8_t scale) {
  cEffectInst inst;
  if (!inst.SetupAtContact(effect, a, b, scale)) return false;
  play.m_lstEffect.push_back(std::move(inst));
  return true;
}

void DrawEffectLayer(cEffectInstList& list, int layer, cDrawTarget& dst, int paused,
                     double scrollX, double scrollY, const cEffectSheets& sheets) {
  DDBatchScope batch;
  for (auto it = list.begin(); it != list.end();) {
    // The layer is compared first because Draw also advances the animation; otherwise drawing both
    // layers would step each instance twice.
    if (it->m_nLayer == layer && it->Draw(dst, paused, scrollX, scrollY, sheets)) {
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}
