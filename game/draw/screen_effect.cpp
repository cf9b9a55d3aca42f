// Screen effects: the transformation of each kind and its advance.
#include "game/draw/screen_effect.h"

#include <algorithm>
#include <cmath>

#include "game/data/game_globals.h"
#include "game/draw/play_screen.h"
#include "game/graphics/dd_device.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"

namespace {

// Turns the running screen effect into one transformation of the frame drawn so far and moves its
// state on by one step per draw. DrawScreenEffect takes the centre from the first player, asks
// ScreenEffectTransform for the present state's transformation and only then calls
// AdvanceScreenEffect, so a frame shows the state from before the step. The parameters change
// meaning with the kind, while m_dValue, m_dValue2 and m_nWork carry the state from frame to
// frame. A frozen draw returns before the advance, so the state holds.
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kZoomPerPixel = 0.0015625;  // 1 / 640

enum : int {
  kScrNone = 0, kScrMove = 1, kScrShakeX = 2, kScrShakeY = 3, kScrSplitX = 4,
  kScrSplitY = 5, kScrWaveX = 6, kScrWaveY = 7, kScrBlink = 8, kScrRotate = 9,
  kScrCircle = 10, kScrZoom = 11, kScrLens = 12, kScrMosaic = 13,
};

// Parameter n (1..5) of the entry; a duration, count or interval read as a divisor is at
// least 1.
int Param(const cScrEffect& e, int n) { return e.m_pData ? e.m_pData->m_nParam[n - 1] : 0; }
int AtLeast1(int v) { return v < 1 ? 1 : v; }

// Rounds up for positive operands, so the bands always cover the frame: 480 lines in 7 bands give
// 486 / 7 = 69, and 7 * 69 = 483.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

bool ScreenEffectHides(const cScrEffect& e) { return e.Kind() == kScrBlink && e.m_nWork[1]; }

bool ScreenEffectTransform(const cScrEffect& e, int cx, int cy, cFrameTransform* out) {
  cFrameTransform t;
  const double v = e.m_dValue;
  switch (e.Kind()) {
    case kScrMove: {
      // A double, so the slope keeps its fraction: 100 pixels over 40 at value 20 gives 2.5 * 20 =
      // 50, where an integer division would give 40.
      const double p1 = AtLeast1(Param(e, 1));
      t.op = kFrameMove;
      t.x = static_cast<int>((Param(e, 4) - Param(e, 2)) / p1 * v + Param(e, 2));
      t.y = static_cast<int>(v * (Param(e, 5) - Param(e, 3)) / p1 + Param(e, 3));
      break;
    }
    case kScrShakeX:
      t.op = kFrameMove;
      t.keep = 1;
      t.x = static_cast<int>(e.m_dValue2);
      break;
    case kScrShakeY:
      t.op = kFrameMove;
      t.y = static_cast<int>(e.m_dValue2);
      break;
    case kScrSplitX:
    case kScrSplitY:
      t.op = kFrameSplit;
      t.column = e.Kind() == kScrSplitY;
      t.band = CeilDiv(t.column ? 640 : 480, AtLeast1(Param(e, 4)));
      t.amount = static_cast<int>(v);
      break;
    case kScrWaveX:
    case kScrWaveY:
      t.op = kFrameWave;
      t.column = e.Kind() == kScrWaveY;
      t.count = Param(e, 4);
      t.amount = v;
      t.phase = e.m_nWork[0];
      t.band = AtLeast1(Param(e, 5));
      break;
    case kScrRotate:
      t.op = kFrameRotate;
      t.amount = v;
      break;
    case kScrCircle:
      t.op = kFrameCircle;
      t.x = cx, t.y = cy;
      // Distance to the farther edge on each axis: cx = 100 gives max(100, 540) = 540.
      t.w = std::max(cx, 640 - cx);
      t.h = std::max(cy, 480 - cy);
      t.band = AtLeast1(Param(e, 4));
      t.amount = static_cast<int>(v);
      break;
    case kScrZoom: {
      // The value is the width in pixels that the whole frame would take: 640 is scale 1, 1280 is
      // scale 2.
      const double z = v * kZoomPerPixel;
      t.op = kFrameStretch;
      if (z >= 1) {
        t.sw = static_cast<int>(640 / z);
        t.sh = static_cast<int>(480 / z);
        // The source part is held inside the frame. At scale 2 it is 320 wide, so cx = 50 gives 50
        // - 160 = -110, clamped to 0. The upper bound can't go negative, because sw is at most 640
        // when z is 1 or more.
        t.sx = std::clamp(cx - t.sw / 2, 0, 640 - t.sw);
        t.sy = std::clamp(cy - t.sh / 2, 0, 480 - t.sh);
      } else {
        // A width of 0 or less leaves the cleared frame.
        t.w = std::max(0, static_cast<int>(640 * z));
        t.h = std::max(0, static_cast<int>(480 * z));
        t.x = (640 - t.w) / 2;
        t.y = (480 - t.h) / 2;
      }
      break;
    }
    case kScrLens: {
      t.op = kFrameLens;
      t.x = cx + Param(e, 4);
      t.y = cy + Param(e, 5);
      // Neither axis distance to a corner exceeds this, so sqrt(2) times it reaches every corner:
      // from (320, 240) it is 452, and the corners are 400 away.
      const int farthest = std::max(std::max(t.x, 640 - t.x), std::max(t.y, 480 - t.y));
      t.count = static_cast<int>(kSqrt2 * farthest);
      t.amount = static_cast<int>(v);
      break;
    }
    case kScrMosaic:
      t.op = kFrameMosaic;
      t.band = AtLeast1(static_cast<int>(v));
      break;
    default:
      return false;
  }
  *out = t;
  return true;
}

bool AdvanceScreenEffect(cScrEffect& e) {
  const int kind = e.Kind();
  switch (kind) {
    case kScrShakeX:
    case kScrShakeY: {
      const double amp = Param(e, 2);
      // One full swing travels 4 * amp, and parameter 3 counts the swings in 6 * parameter 1
      // advances. With amp 10, 3 swings and parameter 1 at 5, the step is 3 * 10 * 4 / 30 = 4
      // pixels.
      const double c = Param(e, 3) * amp * 4.0 / (AtLeast1(Param(e, 1)) * 6.0);
      if (e.m_nWork[0] == 0) {
        e.m_dValue2 += c;
        // Clamping at the turn keeps the offset within the amplitude: 4, 8, then 10 instead of 12.
        if (e.m_dValue2 >= amp) e.m_dValue2 = amp, e.m_nWork[0] = 1;
      } else {
        e.m_dValue2 -= c;
        if (e.m_dValue2 <= -amp) e.m_dValue2 = -amp, e.m_nWork[0] = 0;
      }
      break;
    }
    case kScrWaveX:
    case kScrWaveY:
      if (++e.m_nWork[0] >= 360) e.m_nWork[0] = 0;
      break;
    case kScrBlink:
      // Visibility flips once every parameter 2 advances, and ScreenEffectHides reads the flag.
      if (++e.m_nWork[0] >= AtLeast1(Param(e, 2))) {
        e.m_nWork[0] = 0;
        e.m_nWork[1] = !e.m_nWork[1];
      }
      break;
    default:
      break;
  }
  switch (kind) {
    case kScrMove:
    case kScrShakeX:
    case kScrShakeY:
    case kScrBlink:
      // These kinds hand Step the limits 0 and parameter 1, the same number the move divides by;
      // the kinds below hand it parameters 2 and 3.
      return e.Step(0, AtLeast1(Param(e, 1)), e.m_dStep) != 0;
    case kScrSplitX: case kScrSplitY: case kScrWaveX: case kScrWaveY: case kScrRotate:
    case kScrCircle: case kScrZoom: case kScrLens: case kScrMosaic:
      return e.Step(Param(e, 2), Param(e, 3), e.m_dStep) != 0;
    default:
      return false;  // kind 0 stays until it is replaced
  }
}

bool ScreenEffectRuns(const cScrEffect& e) { return e.m_nIndex != 0 && e.m_pData != nullptr; }

void DrawScreenEffect(cStagePlay& play, cDrawTarget& target, int frozen) {
  cScrEffect& e = play.m_ScrEffect;
  if (!ScreenEffectRuns(e)) return;
  // The screen tint, when active, still reads this frame back from the virtual back buffer.
  const bool tinted = play.m_ScreenTint.m_bActive;
  if (e.Kind() == kScrNone) {
    if (DDVirBackBufferIsTarget() && !tinted) DDSetVirBackBuffer(false);
    return;
  }
  // The middle of the frame stands in when there is no player.
  int cx = 320, cy = 240;
  if (!Players.empty()) {
    const cChara& p = Players[0];
    cx = p.m_nScrLeft + p.m_nPicW / 2;
    cy = p.m_nScrTop + p.m_nPicH / 2;
  }
  cFrameTransform t;
  if (ScreenEffectTransform(e, cx, cy, &t)) {
    target.TransformFrame(t);
  } else if (ScreenEffectHides(e)) {
    // Blink has no transformation. Drawing both background layers again over the finished frame
    // covers the objects already on it.
    DrawBackgroundLayers(play, target, 0);
    DrawBackgroundLayers(play, target, 1);
  }
  if (frozen) return;
  if (AdvanceScreenEffect(e)) {
    // e refers to the play state's own effect, so this clears it there. The virtual back buffer
    // stays on while the tint still needs it.
    e = cScrEffect();
    if (!tinted) DDSetVirBackBuffer(false);
  }
}
