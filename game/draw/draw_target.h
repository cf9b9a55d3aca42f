// cDrawTarget: the few drawing operations that stage drawing needs, so that a frame can be
// drawn onto a graphics-layer surface or recorded by tests.
#pragma once

#include <string>

#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_types.h"

class Font;

class cDrawTarget {
 public:
  virtual ~cDrawTarget() = default;
  // Copies the source rectangle (sx, sy, sw, sh) of `src` onto (x, y, w, h); sizes that
  // differ stretch. Flags 1 keeps the source's transparent colour out. `colour` (may be
  // null) tints the blit under Direct3D.
  virtual void Blt(DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy, int sw,
                   int sh, int flags, const DDBLTCOLOR* colour) = 0;
  // Fills a rectangle with a palette colour.
  virtual void Fill(int x, int y, int w, int h, int palNum) = 0;
  // Fills the whole target with a palette colour.
  virtual void Clear(int palNum) = 0;
  // A text in the font with its top-left at (x, y).
  virtual void Text(Font& font, int x, int y, const std::string& text) = 0;
};

// Draws into a surface of the graphics layer (the back buffer in play).
class cSurfaceTarget : public cDrawTarget {
 public:
  explicit cSurfaceTarget(DDSURFACEDATA* dst) : m_lpDst(dst) {}
  void Blt(DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
           int flags, const DDBLTCOLOR* colour) override;
  void Fill(int x, int y, int w, int h, int palNum) override;
  void Clear(int palNum) override;
  void Text(Font& font, int x, int y, const std::string& text) override;

  DDSURFACEDATA* m_lpDst;
};
