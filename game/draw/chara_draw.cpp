// Drawing of a run-time character: cel choice, draw source, display effect, mark, gauges,
// death display and the upkeep of its flow animations.
#include "game/draw/chara_draw.h"

#include <climits>
#include <utility>

#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/data/system_text.h"
#include "game/draw/chara_effects.h"
#include "game/engine/chara.h"
#include "game/graphics/dd_types.h"
#include "game/render/draw_source.h"
#include "game/render/draw_target.h"
#include "model/database_global.h"

// Turns a character's state into draw calls. Draw steps the animations to get a cel, has
// GetCelOffset add the state offsets and set the tint, builds the draw source from both and passes
// it to RunCharaFx, which draws the cel and advances the display effect. DrawDying takes the same
// path with cel 0. The gauges are placed from the screen rectangle, so they follow a screen lock
// only once Draw has applied it.
FlashColour DisplayEffectColours[kFlashColourCount];

namespace {
constexpr int kCell = 32;
constexpr int kEndOfAnime = -4;
constexpr int kDefaultFrameRate = 60;

// Ends the display effect when its handler reported the end.
int EndEffectIf(cChara& c, int ended) {
  // Index 0 means no effect, so the next RunCharaFx call draws the cel plainly.
  if (ended) c.m_CharaEffect.m_sIndex = 0;
  return ended;
}

bool IsComputer(const cChara& c) { return c.m_nAttr1 != 0; }
}  // namespace

cFlowAnime* ChooseFlowAnime(std::list<cFlowAnime>& animes) {
  cFlowAnime* chosen = nullptr;
  int value = INT_MAX;
  // Set once two entries with countdowns at or below zero have met; from then on only a countdown
  // closer to zero can take over.
  bool settled = false;
  for (cFlowAnime& a : animes) {
    if (a.m_bPaused) continue;
    const int k = a.m_nCountdown;
    if (settled) {
      if (k <= 0 && value <= 0 && k > value) {
        chosen = &a;
        value = k;
      }
    } else if (a.m_bInChoice == 1) {
      // INT_MAX at the start keeps the first entry out of this branch. Countdowns -5, -2, -9
      // choose -5 by the test below, then -2 here, and -9 loses because it is not above -2.
      if (k <= 0 && value <= 0) {
        chosen = &a;
        value = k;
        settled = true;
      } else if (k < value) {
        chosen = &a;
        value = k;
      }
    } else if (!chosen) {
      chosen = &a;
      // Leaving the value at INT_MAX lets a later entry with m_bInChoice set win with any smaller
      // countdown.
      value = INT_MAX;
    }
  }
  return chosen;
}

int cChara::StepAnimation(int noStep) {
  if (!noStep) {
    // The character's own animation runs on even while a flow animation hides it, so it is in step
    // when it shows again.
    m_Anime.Step();
    for (auto it = m_lstAnime.begin(); it != m_lstAnime.end();) {
      // A paused entry keeps its cel and its countdown, and stays in the list.
      if (it->m_bPaused) {
        ++it;
        continue;
      }
      if (it->m_Player.Step() == kEndOfAnime) {
        it = m_lstAnime.erase(it);
        continue;
      }
      --it->m_nCountdown;
      ++it;
    }
  }
  if (m_lstAnime.empty()) return m_Anime.GetCell();
  const cFlowAnime* chosen = ChooseFlowAnime(m_lstAnime);
  // With every remaining entry paused nothing is chosen, and the character's own cel is shown.
  return chosen ? chosen->m_Player.GetCell() : m_Anime.GetCell();
}

int cChara::GetCelOffset(cDrawSource* source) const {
  int offset = m_Data.m_sGraphicOffset;
  const cEdAnimeSet& set = GameAt(Database.m_vAnimeSet, m_Data.m_sAnimeSet);
  source->m_bTint = 0;
  if (m_Data.m_cFlight) offset += set.m_nFlyOffset;
  // The offsets add up: a flying, invincible character gets both of theirs.
  if (m_Data.m_cActsAsBlock) offset += set.m_nBlockOffset;
  if (m_Data.m_cInvincible) {
    offset += set.m_nInvincibleOffset;
    const int effect = m_Data.m_cInvincibleEffect;
    // Tinting needs Direct3D and a colour number from 1 to 9; 0 stands for none, and the upper
    // bound protects the table.
    if (lpDTCon && SystemData.m_bInvincibleEffect && effect > 0 && effect < kFlashColourCount) {
      source->m_bTint = 1;
      source->m_Tint = {DisplayEffectColours[effect].dwColour, DisplayEffectColours[effect].nBlend};
    }
  }
  return offset;
}

int cChara::StepEffectOnly(int noStep) {
  // Without a target the handlers skip drawing but still advance, so an effect runs out on time
  // while the character is hidden.
  return EndEffectIf(*this, RunCharaFx(*this, nullptr, nullptr, noStep, 0));
}

void cChara::Draw(cDrawTarget& target, int noStep) {
  const int cel = StepAnimation(noStep);
  if (m_Data.m_cTransparent) {
    StepEffectOnly(noStep);
    return;
  }
  // The caller placed the screen rectangle (the player and the other characters by their
  // own rules); a screen lock overrides it.
  if (m_bScreenLockX) {
    m_nScrLeft = m_nScreenLockX;
    // Right and bottom edges are inclusive: left 100 with width 32 gives right 131.
    m_nScrRight = m_nScrLeft + m_nPicW - 1;
  }
  if (m_bScreenLockY) {
    m_nScrTop = m_nScreenLockY;
    m_nScrBottom = m_nScrTop + m_nPicH - 1;
  }
  const cDrawSheets sheets = GameDrawSheets();
  cDrawSource src;
  const int offset = GetCelOffset(&src);
  src.Build(kSourceChara, m_Data.m_cGraphicKind, m_Data.m_sGraphic, offset, m_nDir, cel, sheets);
  EndEffectIf(*this, RunCharaFx(*this, &target, &src, noStep, 1));
  if (m_Data.m_cMark != 1) return;
  const int m = m_Data.m_sMarkNo < 0 ? 0 : m_Data.m_sMarkNo;
  // Marks run down the sheet in columns of 15: mark 17 is column 1, row 2, so its cell starts at
  // 32, 64.
  const int sx = m / 15 * kCell, sy = m % 15 * kCell;
  if (m_nScale > 1) {
    target.Blt(sheets.Entry(sheets.stretchFromPrimary ? kSurfMark : kSurfMark + 1), m_nScrLeft,
               m_nScrTop, m_nPicW, m_nPicH, sx, sy, m_nBasePicW, m_nBasePicH, 1, nullptr);
  } else {
    target.Blt(sheets.Entry(kSurfMark), m_nScrLeft, m_nScrTop, kCell, kCell, sx, sy, kCell,
               kCell, 1, nullptr);
  }
}

// Returns 1 when the death display is over. A character with m_nAttr1 set is done as soon as it
// has no effect left; any other first finishes its effect, then waits for m_nDeathFrames.
int cChara::DrawDying(cDrawTarget& target, int noStep) {
  cDrawSource src;
  const int offset = GetCelOffset(&src);
  src.Build(kSourceChara, m_Data.m_cGraphicKind, m_Data.m_sGraphic, offset, m_nDir, 0,
            GameDrawSheets());
  const bool effect = m_CharaEffect.m_sIndex != 0;
  if (IsComputer(*this)) {
    if (!effect) return 1;
    return EndEffectIf(*this, RunCharaFx(*this, &target, &src, noStep, 1));
  }
  if (effect) {
    EndEffectIf(*this, RunCharaFx(*this, &target, &src, noStep, 1));
    return 0;
  }
  if (noStep) return 0;
  const int rate = PlayStage.m_nFrameRate > 0 ? PlayStage.m_nFrameRate : kDefaultFrameRate;
  // At rate 60 the 61st counted call returns 1; calls with noStep do not count.
  return ++m_nDeathFrames > rate ? 1 : 0;
}

void cChara::DrawHpGauge(cDrawTarget& target) { DrawGauge(target, m_HPGauge, 0); }
void cChara::DrawSpGauge(cDrawTarget& target) { DrawGauge(target, m_SPGauge, 1); }

void cChara::DrawGauge(cDrawTarget& target, cGauge& gauge, int which) {
  if (gauge.m_nFrames <= 0 || m_bDead) return;
  DDSURFACEDATA* sheet = GameDrawSheets().Entry(kSurfAccessory);
  const bool tall = sheet && sheet->nHeight > 208;
  // The sheet's height decides where the bar rows lie: 208, 210, 212 on a tall one, 128, 144, 160
  // otherwise.
  const int firstRow = tall ? 208 : 128, spacing = tall ? 2 : 16;
  auto rowY = [&](int row) { return firstRow + row * spacing; };
  const int sx = which ? 64 : 0;
  const int x = m_nScrLeft + m_nPicW / 2 - 25;
  const int y = m_nScrTop - (which ? 7 : 3);
  const int value = which ? m_nSP : m_nHP;
  const int maximum = which ? m_Data.m_nSp : m_Data.m_nHp;
  target.Blt(sheet, x, y, kGaugePixels, 2, sx, rowY(0), kGaugePixels, 2, 1, nullptr);
  const int bar = gauge.m_nLength;
  const int barRow = IsHudWarning(which ? kStatusSP : kStatusHP, value, maximum) ? 2 : 1;
  if (bar > 0) target.Blt(sheet, x, y, bar, 2, sx, rowY(barRow), bar, 2, 1, nullptr);
  const double change = gauge.m_dChange;
  if (change >= 0) {
    const int l = static_cast<int>(change);
    // A gain recolours the end of the bar: length 30 and change 5.8 paint 5 pixels from x + 25. A
    // loss is painted beyond the bar's end instead.
    if (l > 0) target.Blt(sheet, x + bar - l, y, l, 2, sx, rowY(4), l, 2, 1, nullptr);
  } else {
    const int l = static_cast<int>(-change);
    if (l > 0) target.Blt(sheet, x + bar, y, l, 2, sx, rowY(3), l, 2, 1, nullptr);
  }
  --gauge.m_nFrames;
  // The change shrinks by m_dPerFrame with each draw and is dropped for good once fewer than 60
  // frames remain, leaving the plain bar until the count reaches 0.
  if (gauge.m_nFrames < 60) {
    gauge.m_dChange = 0;
  } else {
    gauge.m_dChange -= gauge.m_dPerFrame;
  }
}

