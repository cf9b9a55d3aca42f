// Drawing onto a graphics-layer surface.
#include "game/draw/draw_target.h"

#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_effects.h"
#include "game/graphics/dd_text.h"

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

void cSurfaceTarget::Text(Font& font, int x, int y, const std::string& text) {
  font.Draw(m_lpDst, x, y, text.c_str());
}

void cSurfaceTarget::Number(DDSURFACEDATA* sheet, int x, int y, int cellW, int cellH,
                            int sheetX, int sheetY, int value, int digits) {
  if (!sheet) return;
  DDDrawNumber(m_lpDst, x, y, cellW, cellH, sheet, sheetX, sheetY, 1, value, digits, 0);
}

void cSurfaceTarget::Tint(int level, uint8_t red, uint8_t green, uint8_t blue) {
  if (level >= 255) return;
  DDChangeColor(m_lpDst, 0, 0, 640, 480, level, red, green, blue);
}
