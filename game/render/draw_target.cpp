// Drawing onto a graphics-layer surface.
#include "game/render/draw_target.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/data/game_globals.h"
#include "game/graphics/dd_batch.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_effects.h"
#include "game/graphics/dd_pixel_effects.h"
#include "game/graphics/dd_text.h"
#include "game/render/draw_source.h"

void cSurfaceTarget::Blt(DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy,
                         int sw, int sh, int flags, const DDBLTCOLOR* colour) {
  if (!src) return;  // the layer itself skips entries without a surface
  if (colour) {
    DDBltColor(m_lpDst, x, y, w, h, src, sx, sy, sw, sh, flags, colour);
  } else if (sw == w && sh == h) {
    DDBltFast(m_lpDst, x, y, w, h, src, sx, sy, flags);
  } else {
    DDBlt(m_lpDst, x, y, w, h, src, sx, sy, sw, sh, flags);
  }
}

void cSurfaceTarget::Fill(int x, int y, int w, int h, int palNum) {
  DDFillRect(m_lpDst, x, y, w, h, static_cast<DWORD>(palNum));
}

void cSurfaceTarget::Clear(int palNum) { DDFillSurface(m_lpDst, static_cast<DWORD>(palNum)); }

void cSurfaceTarget::Circle(int cx, int cy, int r, int palNum) {
  DDCircle(m_lpDst, cx, cy, r, static_cast<DWORD>(palNum));
}

void cSurfaceTarget::Text(Font& font, int x, int y, const std::string& text) {
  font.Draw(m_lpDst, x, y, text.c_str());
}

void cSurfaceTarget::Number(DDSURFACEDATA* sheet, int x, int y, int cellW, int cellH,
                            int sheetX, int sheetY, int value, int digits) {
  if (!sheet) return;
  DDDrawNumber(m_lpDst, x, y, cellW, cellH, sheet, sheetX, sheetY, 1, value, digits, 0);
}

void cSurfaceTarget::Tint(int level, uint8_t red, uint8_t green, uint8_t blue) {
  if (level >= 255 || !m_lpDst) return;
  // Direct3D reads the frame as a texture, which the device's back buffer is not: the frame
  // drawn into the virtual back buffer goes to the back buffer, and the tint is laid over it
  // from there.
  if (lpDTCon && lpDTCon->bVirBackBuffer && m_lpDst == &BackBuffer) {
    DDSetVirBackBuffer(false);
    DDChangeColorFrom(&BackBuffer, 0, 0, 640, 480, &VirBackBuffer, level, red, green, blue);
    return;
  }
  DDChangeColor(m_lpDst, 0, 0, 640, 480, level, red, green, blue);
}

namespace {
bool IsMade(const DDSURFACEDATA* s) { return s->lpDT || s->lpDD; }

// The large work surface: entry 71 (1024 x 1024, system memory); null when not made.
DDSURFACEDATA* LargeWork() {
  DDSURFACEDATA* s = &SurfaceTable[kSurfLargeWork];
  return IsMade(s) ? s : nullptr;
}

// The screen effects' work surface that the frame is copied into. The first is the 640 x 480
// entry 68 (the device's own work surface while that one is not made). The pixel effects
// (rotation, lens, mosaic) read the second: under DirectDraw the large system-memory entry
// 71, under Direct3D the entry that stands for the first.
DDSURFACEDATA* ScreenWork(int op) {
  const bool second = op == kFrameRotate || op == kFrameLens || op == kFrameMosaic;
  if (second && !lpDTCon && LargeWork()) return LargeWork();
  DDSURFACEDATA* work = &SurfaceTable[kSurfScreenWork];
  if (!IsMade(work)) work = &WorkSD;
  return IsMade(work) ? work : nullptr;
}
}  // namespace

void cSurfaceTarget::TransformFrame(const cFrameTransform& t) {
  DDSURFACEDATA* work = ScreenWork(t.op);
  if (!work || !m_lpDst || m_lpDst == work) return;
  if (t.op == kFrameLens) {
    // The lens may read past the frame's copy: the square it can reach is cleared first
    // (twice as wide at 16 bits).
    const int side = (g_DD.nBpp == 16 ? 4 : 2) * t.count;
    DDFillRect(work, 0, 0, side, side, 0);
  }
  DDBltFast(work, 0, 0, 640, 480, m_lpDst, 0, 0, 0);
  if (!t.keep) DDFillSurface(m_lpDst, 16);
  DDSetAlphaOp(static_cast<D3DTEXTUREOP>(1));
  switch (t.op) {
    case kFrameMove:
      // Clipped here: DirectDraw refuses a fast blit that reaches past the surface.
      if (t.x > -640 && t.x < 640 && t.y > -480 && t.y < 480) {
        DDBltFast(m_lpDst, std::max(0, t.x), std::max(0, t.y), 640 - std::abs(t.x),
                  480 - std::abs(t.y), work, std::max(0, -t.x), std::max(0, -t.y), 0);
      }
      if (t.keep && t.x > 0) DDFillRect(m_lpDst, 0, 0, t.x, 480, 16);
      if (t.keep && t.x < 0) DDFillRect(m_lpDst, 640 + t.x, 0, -t.x, 480, 16);
      if (t.keep && t.y > 0) DDFillRect(m_lpDst, 0, 0, 640, t.y, 16);
      if (t.keep && t.y < 0) DDFillRect(m_lpDst, 0, 480 + t.y, 640, -t.y, 16);
      break;
    case kFrameSplit:
      DDBltSplit(m_lpDst, 0, 0, 640, 480, t.band, static_cast<int>(t.amount), work, 0, 0, 0,
                 t.column);
      break;
    case kFrameWave:
      DDBltWave(m_lpDst, 0, 0, 640, 480, t.count, t.amount, t.phase, t.band, work, 0, 0, 0,
                t.column);
      break;
    case kFrameRotate:
      DDRotate(m_lpDst, 320, 240, 640, 480, 320, 240, t.amount, work, 0, 0, 0);
      break;
    case kFrameCircle:
      DDBltCircle(m_lpDst, t.x, t.y, t.w, t.h, static_cast<int>(t.amount), t.band, work, t.x,
                  t.y, 0);
      break;
    case kFrameStretch:
      DDBlt(m_lpDst, t.x, t.y, t.w, t.h, work, t.sx, t.sy, t.sw, t.sh, 0);
      break;
    case kFrameLens:
      DDLens(m_lpDst, t.x, t.y, t.count, static_cast<int>(t.amount), work, t.x, t.y, 0, 0,
             nullptr);
      break;
    case kFrameMosaic:
      DDMosaic(m_lpDst, 0, 0, 640, 480, t.band, work, 0, 0, 0, nullptr);
      break;
    default:
      break;
  }
  DDResetAlphaOp();
}

namespace {
// The tint of an effect routine that takes none of its own (Direct3D only).
class cTintScope {
 public:
  explicit cTintScope(const DDBLTCOLOR* tint) : m_bOn(tint != nullptr) {
    if (!m_bOn) return;
    DDSetVertexColor(tint->dwVertexColor);
    DDSetColorOp(static_cast<D3DTEXTUREOP>(tint->nColorOp));
  }
  ~cTintScope() {
    if (!m_bOn) return;
    DDResetVertexColor();
    DDResetColorOp();
  }

 private:
  bool m_bOn;
};
}  // namespace

void cSurfaceTarget::SpriteEffect(const cSpriteFx& fx) {
  if (!m_lpDst || !fx.src || fx.w <= 0 || fx.h <= 0) return;
  cSpriteFx f = fx;
  const bool stretched = fx.celW > 0 && fx.celH > 0;
  const bool toWork = stretched || fx.viaWork || (fx.tintInWork && fx.tint && lpDTCon);
  if (toWork) {
    // The stretched (or tinted) cel goes into the work surface first, outside the open draw
    // batch, so that it is complete before the effect reads it.
    DDSURFACEDATA* work = LargeWork();
    if (!work || fx.w > work->nWidth || fx.h > work->nHeight) return;
    const int celW = stretched ? fx.celW : fx.w, celH = stretched ? fx.celH : fx.h;
    DDSuspendBatch();
    DDFillRect(work, 0, 0, fx.w, fx.h, 0);
    if (fx.tint) {
      DDBltColor(work, 0, 0, fx.w, fx.h, fx.src, fx.sx, fx.sy, celW, celH, 0, fx.tint);
    } else {
      DDBlt(work, 0, 0, fx.w, fx.h, fx.src, fx.sx, fx.sy, celW, celH, 0);
    }
    if (!fx.viaWork) DDResumeBatch();
    f.src = work;
    f.sx = f.sy = 0;
  }
  if (fx.tintInWork) f.tint = nullptr;
  DrawSpriteEffect(f);
  if (fx.viaWork) DDResumeBatch();
}

void cSurfaceTarget::DrawSpriteEffect(const cSpriteFx& f) {
  switch (f.op) {
    case kSpriteBurst: {
      cTintScope tint(f.tint);
      DDBltBurst(m_lpDst, f.x, f.y, f.w, f.h, f.src, f.sx, f.sy, f.a, 1);
      break;
    }
    case kSpriteSplit: {
      cTintScope tint(f.tint);
      DDBltSplit(m_lpDst, f.x, f.y, f.w, f.h, f.a, f.b, f.src, f.sx, f.sy, 1, f.column);
      break;
    }
    case kSpriteWave: {
      cTintScope tint(f.tint);
      DDBltWave(m_lpDst, f.x, f.y, f.w, f.h, f.a, f.amount, f.phase, f.b, f.src, f.sx, f.sy, 1,
                f.column);
      break;
    }
    case kSpriteRotate: {
      cTintScope tint(f.tint);
      DDRotate(m_lpDst, f.x + f.w / 2, f.y + f.h / 2, f.w, f.h, f.w / 2, f.h / 2, f.a, f.src,
               f.sx, f.sy, 1);
      break;
    }
    case kSpriteRotateSquare: {
      DDSURFACEDATA* work = LargeWork();
      const int q = f.b;
      if (!work || q <= 0 || q > work->nWidth || q > work->nHeight) break;
      DDSuspendBatch();
      DDFillRect(work, 0, 0, q, q, 0);
      DDRotate(work, q / 2, q / 2, f.sw, f.sh, f.sw / 2, f.sh / 2, f.a, f.src, f.sx, f.sy, 0);
      DDResumeBatch();
      const int r = static_cast<int>(std::sqrt(2.0) * f.w);
      DDBlt(m_lpDst, f.x + f.w / 2 - r / 2, f.y + f.h / 2 - r / 2, r, r, work, 0, 0, q, q, 1);
      break;
    }
    case kSpriteFold: {
      if (!f.src2) break;
      cTintScope tint(f.tint);
      DDBltFold(m_lpDst, f.x, f.y, f.w, f.h, f.src, f.sx, f.sy, f.src2, f.sx, f.sy, f.sw, f.sh,
                1, f.a, 0);
      break;
    }
    case kSpriteCircle:
      DDBltCircle(m_lpDst, f.x + f.w / 2, f.y + f.h / 2, f.w / 2, f.h / 2, f.a, f.b, f.src,
                  f.sx + f.w / 2, f.sy + f.h / 2, 1);
      break;
    case kSpriteLens: {
      // The lens reads around the cel, so the cel goes alone into the large work surface,
      // cleared over the lens's square (clipped to the surface).
      DDSURFACEDATA* work = LargeWork();
      if (!work || f.a <= 0) break;
      const int side = std::min(4 * f.a, std::min(work->nWidth, work->nHeight));
      if (f.src != work) {
        DDFillRect(work, 0, 0, side, side, 0);
        DDBltFast(work, 0, 0, std::min(f.w, work->nWidth), std::min(f.h, work->nHeight),
                  f.src, f.sx, f.sy, 0);
      }
      DDLens(m_lpDst, f.x + f.w / 2 + f.sw, f.y + f.h / 2 + f.sh, f.a, f.b, work,
             f.w / 2 + f.sw, f.h / 2 + f.sh, 1, 0, f.tint);
      break;
    }
    case kSpriteBlend:
      DDBlendColor(m_lpDst, f.x, f.y, f.w, f.h, f.src, f.sx, f.sy, 1, ScreenPalette, BlendTable,
                   f.a, f.b, f.tint);
      break;
    case kSpriteHalf:
      DDBltHalf(m_lpDst, f.x, f.y, f.w, f.h, f.src, f.sx, f.sy, 1, BlendTable);
      break;
    case kSpriteMosaic:
      DDMosaic(m_lpDst, f.x, f.y, f.w, f.h, f.a, f.src, f.sx, f.sy, 1, f.tint);
      break;
    case kSpriteBlur:
      DDBlur(m_lpDst, f.x, f.y, f.w, f.h, f.a, f.a, f.src, f.sx, f.sy, 1, f.tint);
      break;
    default:
      break;
  }
}
