// Drawing onto a graphics-layer surface.
#include "game/draw/draw_target.h"

#include <algorithm>
#include <cstdlib>

#include "game/data/game_globals.h"
#include "game/draw/draw_source.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_effects.h"
#include "game/graphics/dd_pixel_effects.h"
#include "game/graphics/dd_text.h"

// Passes drawing requests on to the graphics layer, with m_lpDst as the destination of each.
// Single sprites go through Blt, which picks the layer call by tint and size. TransformFrame works
// on the whole 640 by 480 picture: it copies the destination to a work surface, then redraws the
// destination from that copy, so the effect never reads pixels it has already overwritten.
void cSurfaceTarget::Blt(DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy,
                         int sw, int sh, int flags, const DDBLTCOLOR* colour) {
  if (!src) return;  // the layer itself skips entries without a surface
  // The tint is tested first because the two calls below take no colour; DDBltColor receives both
  // sizes and so covers stretched cels too.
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

void cSurfaceTarget::Text(Font& font, int x, int y, const std::string& text) {
  font.Draw(m_lpDst, x, y, text.c_str());
}

void cSurfaceTarget::Number(DDSURFACEDATA* sheet, int x, int y, int cellW, int cellH,
                            int sheetX, int sheetY, int value, int digits) {
  if (!sheet) return;
  DDDrawNumber(m_lpDst, x, y, cellW, cellH, sheet, sheetX, sheetY, 1, value, digits, 0);
}

void cSurfaceTarget::Tint(int level, uint8_t red, uint8_t green, uint8_t blue) {
  // Level 255 and above means no change, which saves the pass over the full screen.
  if (level >= 255) return;
  DDChangeColor(m_lpDst, 0, 0, 640, 480, level, red, green, blue);
}

void cSurfaceTarget::TransformFrame(const cFrameTransform& t) {
  // The copy goes to the screen effects' work surface of the frame's size (the device's own
  // work surface while that one is not made).
  DDSURFACEDATA* work = &SurfaceTable[kSurfScreenWork];
  if (!work->lpDT && !work->lpDD) work = &WorkSD;
  if (!work->lpDT && !work->lpDD) return;
  // The frame must not be its own copy, or the fill and the effect would destroy their source.
  if (!m_lpDst || m_lpDst == work) return;
  DDBltFast(work, 0, 0, 640, 480, m_lpDst, 0, 0, 0);
  // Without keep, whatever the effect leaves uncovered shows colour 16; with keep, the old picture
  // stays there.
  if (!t.keep) DDFillSurface(m_lpDst, 16);
  // Everything from here on must reach DDResetAlphaOp at the end, so the cases break and do not
  // return.
  DDSetAlphaOp(static_cast<D3DTEXTUREOP>(1));
  switch (t.op) {
    case kFrameMove:
      // Clipped here: DirectDraw refuses a fast blit that reaches past the surface.
      if (t.x > -640 && t.x < 640 && t.y > -480 && t.y < 480) {
        // For x = 100, columns 0 to 539 of the copy land at 100 to 639; for x = -100, columns 100
        // to 639 land at 0 to 539.
        DDBltFast(m_lpDst, std::max(0, t.x), std::max(0, t.y), 640 - std::abs(t.x),
                  480 - std::abs(t.y), work, std::max(0, -t.x), std::max(0, -t.y), 0);
      }
      // With keep the surface was not filled beforehand, so the strips uncovered by the move are
      // painted here: x = -100 fills columns 540 to 639.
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
      // The frame turns about its own centre, 320, 240, in both the copy and the destination.
      DDRotate(m_lpDst, 320, 240, 640, 480, 320, 240, t.amount, work, 0, 0, 0);
      break;
    case kFrameCircle:
      // The copy is read at the same position it is drawn to, so the picture inside the circle
      // does not shift.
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
    // An unknown operation draws nothing: the frame stays as it was with keep, and is plain colour
    // 16 without.
    default:
      break;
  }
  DDResetAlphaOp();
}
