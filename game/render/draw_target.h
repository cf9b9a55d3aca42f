// cDrawTarget: the few drawing operations that stage drawing needs, so that a frame can be
// drawn onto a graphics-layer surface or recorded by tests.
#pragma once

#include <cstdint>
#include <string>

#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_types.h"

class Font;

// One transformation of the whole 640 x 480 frame drawn so far (the screen effects): the
// frame is copied to a work surface, cleared to colour 16 unless `keep` is set, and the copy
// drawn back transformed.
enum : int {
  kFrameMove = 0,     // the copy at (x, y); with `keep` the uncovered strip becomes colour 16
  kFrameSplit = 1,    // bands of `band` pixels (columns with `column`) shifted by +-amount
  kFrameWave = 2,     // `count` waves of amplitude `amount` at phase `phase`, rows of `band`
  kFrameRotate = 3,   // rotated by `amount` degrees about (320, 240)
  kFrameCircle = 4,   // only the disc of radius `amount` about (x, y) within w x h half
                      // extents, in rows of `band`
  kFrameStretch = 5,  // the source rectangle (sx, sy, sw, sh) stretched onto (x, y, w, h)
  kFrameLens = 6,     // a lens of radius `count` and strength `amount` about (x, y)
  kFrameMosaic = 7,   // cells of `band` pixels
};
struct cFrameTransform {
  int op = kFrameMove;
  int keep = 0;
  int x = 0, y = 0, w = 640, h = 480;
  int sx = 0, sy = 0, sw = 640, sh = 480;
  int band = 1;
  int column = 0;
  int count = 0;
  double amount = 0;
  double phase = 0;
};

// One character cel drawn through a per-pixel or composite effect: the w x h cel at
// (sx, sy) of `src` onto (x, y), with its colour key. `a`, `b`, `amount`, `phase` and
// `column` are the effect's own values (see each kind).
enum : int {
  kSpriteBurst = 0,     // quarters pushed out by a
  kSpriteSplit = 1,     // stripes of a pixels shifted by +-b (columns with `column`)
  kSpriteWave = 2,      // a waves of amplitude `amount` at `phase`, bands of b
  kSpriteRotate = 3,    // turned by a degrees about its middle
  kSpriteFold = 4,      // turned into depth by phase a; `src2` the other facing's sheet,
                        // (sw, sh) the cel's size on the sheets
  kSpriteCircle = 5,    // only the disc of radius a about its middle, bands of b
  kSpriteLens = 6,      // lens of radius a and distance b about its middle moved by (sw, sh)
  kSpriteBlend = 7,     // mixed with palette colour a at level b
  kSpriteHalf = 8,      // half-transparent
  kSpriteMosaic = 9,    // cells of a pixels
  kSpriteBlur = 10,     // box blur of strength a
  kSpriteRotateSquare = 11,  // the (sw, sh) cel turned by a degrees into a work square of
                             // side b, then that square stretched to sqrt(2) x w about the
                             // middle
};
struct cSpriteFx {
  int op = kSpriteBurst;
  DDSURFACEDATA* src = nullptr;
  DDSURFACEDATA* src2 = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  int sx = 0, sy = 0, sw = 0, sh = 0;
  int a = 0, b = 0;
  int column = 0;
  double amount = 0, phase = 0;
  const DDBLTCOLOR* tint = nullptr;
  // A giant character: the cel is (sx, sy, celW, celH) of `src`, first drawn stretched to
  // w x h into a work surface, which the effect then reads from (0, 0). 0: read `src`.
  int celW = 0, celH = 0;
  // The tint colours the cel as it is drawn into the work surface (under Direct3D also a cel
  // that needs no stretching), and the effect then reads the tinted cel without a tint of
  // its own: the colour change and the half-transparency.
  int tintInWork = 0;
  // The cel goes into the work surface first also when it needs no stretching (with its
  // tint), and the effect reads it there; the work and the effect are drawn outside the open
  // draw batch. The effect keeps its own tint unless `tintInWork` is set.
  int viaWork = 0;
};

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
  // A circle outline of radius r about (cx, cy) in a palette colour (DDCircle); nothing for
  // r < 1.
  virtual void Circle(int cx, int cy, int r, int palNum) = 0;
  // A text in the font with its top-left at (x, y).
  virtual void Text(Font& font, int x, int y, const std::string& text) = 0;
  // Covers the whole 640 x 480 frame with a colour: level 0 the colour alone, 255 nothing.
  virtual void Tint(int level, uint8_t red, uint8_t green, uint8_t blue) = 0;
  // A decimal number from a digit sheet (digits 0 to 9 side by side from (sheetX, sheetY),
  // cells of cellW x cellH), right-aligned in a field of `digits` cells.
  virtual void Number(DDSURFACEDATA* sheet, int x, int y, int cellW, int cellH, int sheetX,
                      int sheetY, int value, int digits) = 0;
  // Transforms the frame drawn so far.
  virtual void TransformFrame(const cFrameTransform& t) = 0;
  // Draws a character cel through an effect.
  virtual void SpriteEffect(const cSpriteFx& fx) = 0;
};

// Draws into a surface of the graphics layer (the back buffer in play).
class cSurfaceTarget : public cDrawTarget {
 public:
  explicit cSurfaceTarget(DDSURFACEDATA* dst) : m_lpDst(dst) {}
  void Blt(DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
           int flags, const DDBLTCOLOR* colour) override;
  void Fill(int x, int y, int w, int h, int palNum) override;
  void Clear(int palNum) override;
  void Circle(int cx, int cy, int r, int palNum) override;
  void Text(Font& font, int x, int y, const std::string& text) override;
  void Number(DDSURFACEDATA* sheet, int x, int y, int cellW, int cellH, int sheetX, int sheetY,
              int value, int digits) override;
  void Tint(int level, uint8_t red, uint8_t green, uint8_t blue) override;
  void TransformFrame(const cFrameTransform& t) override;
  void SpriteEffect(const cSpriteFx& fx) override;

  DDSURFACEDATA* m_lpDst;

 private:
  // The effect itself, from the source that SpriteEffect settled on.
  void DrawSpriteEffect(const cSpriteFx& f);
};
