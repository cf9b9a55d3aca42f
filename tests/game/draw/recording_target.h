// A drawing target that records every operation, with the surfaces named by their role, so
// that tests compare what a frame drew as a list.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "game/data/game_globals.h"
#include "game/render/draw_target.h"

// Turns draw calls into a list of plain records, so that tests can compare a frame without looking
// at pixels. cRecordingTarget overrides the drawing interface and appends one cDrawOp per call,
// except for a circle, which becomes one fill per outline point. Surfaces are turned into names at
// the moment of the call, from their address in the global tables, and Lines later formats the
// records as text. cSheetSizes works apart from this: it changes sizes in the global SurfaceTable
// and restores the table when it is destroyed.
struct cDrawOp {
  // Tints, frame transformations and sprite effects are recorded too, as "tint", "frame" and
  // "sprite".
  std::string what;  // "blt", "fill", "clear", "text", "number"
  std::string src;   // "T<n>" for SurfaceTable entry n, "own<n>", "E<n>" effect, "S<n>" sword
                     // surface, "?" for others, "" none
  int x = 0, y = 0, w = 0, h = 0;
  int sx = 0, sy = 0, sw = 0, sh = 0;
  // For "tint" this holds the level, for "frame" and "sprite" the op of the transformation.
  int flags = 0;     // blit flags; the palette colour of fills; the value of numbers
  int tinted = 0;
  std::string text;
};

class cRecordingTarget : public cDrawTarget {
 public:
  void Blt(DDSURFACEDATA* src, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
           int flags, const DDBLTCOLOR* colour) override {
    cDrawOp op;
    op.what = "blt";
    op.src = Name(src);
    op.x = x, op.y = y, op.w = w, op.h = h, op.sx = sx, op.sy = sy, op.sw = sw, op.sh = sh;
    op.flags = flags;
    op.tinted = colour != nullptr;
    // The record keeps just the fact of a tint; the colour itself is held for the latest tinted
    // blit, and an untinted one leaves it unchanged.
    if (colour) m_Tint = *colour;
    ops.push_back(op);
  }
  void Fill(int x, int y, int w, int h, int palNum) override {
    cDrawOp op;
    op.what = "fill";
    op.x = x, op.y = y, op.w = w, op.h = h, op.flags = palNum;
    ops.push_back(op);
  }
  // The outline's points as 1 x 1 fills, in the order the graphics layer draws them.
  void Circle(int cx, int cy, int r, int palNum) override {
    DDCirclePoints(cx, cy, r, [&](int x, int y) { Fill(x, y, 1, 1, palNum); });
  }
  void Clear(int palNum) override {
    cDrawOp op;
    op.what = "clear";
    op.flags = palNum;
    ops.push_back(op);
  }
  void Text(Font&, int x, int y, const std::string& text) override {
    cDrawOp op;
    op.what = "text";
    op.x = x, op.y = y, op.text = text;
    ops.push_back(op);
  }
  void Number(DDSURFACEDATA* sheet, int x, int y, int cellW, int cellH, int sheetX, int sheetY,
              int value, int digits) override {
    cDrawOp op;
    op.what = "number";
    op.src = Name(sheet);
    op.x = x, op.y = y, op.w = cellW, op.h = cellH, op.sx = sheetX, op.sy = sheetY;
    // The digit count has no field of its own and goes into sw. Lines prints neither it nor the
    // cell size, so a test of those must read ops.
    op.flags = value, op.sw = digits;
    ops.push_back(op);
  }

  void Tint(int level, uint8_t red, uint8_t green, uint8_t blue) override {
    cDrawOp op;
    op.what = "tint";
    op.flags = level;
    op.text = std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue);
    ops.push_back(op);
  }

  void TransformFrame(const cFrameTransform& t) override {
    cDrawOp op;
    op.what = "frame";
    op.x = t.x, op.y = t.y, op.w = t.w, op.h = t.h, op.sx = t.sx, op.sy = t.sy, op.sw = t.sw,
    op.sh = t.sh, op.flags = t.op;
    char b[160];
    // %g drops trailing zeros, so 7.0 prints as "7" and 4.5 as "4.5"; expected strings must be
    // written that way.
    std::snprintf(b, sizeof b, "keep %d band %d column %d count %d amount %g phase %g", t.keep,
                  t.band, t.column, t.count, t.amount, t.phase);
    op.text = b;
    ops.push_back(op);
  }

  void SpriteEffect(const cSpriteFx& f) override {
    cDrawOp op;
    op.what = "sprite";
    op.src = Name(f.src);
    op.x = f.x, op.y = f.y, op.w = f.w, op.h = f.h, op.sx = f.sx, op.sy = f.sy, op.sw = f.sw,
    op.sh = f.sh, op.flags = f.op;
    op.tinted = f.tint != nullptr;
    char b[160];
    const std::string cel =
        f.celW ? " cel " + std::to_string(f.celW) + "x" + std::to_string(f.celH) : "";
    // The temporary string behind " other " lives until the end of this full expression, so its
    // c_str() is still valid while snprintf reads it.
    std::snprintf(b, sizeof b, "a %d b %d column %d amount %g phase %g%s%s", f.a, f.b, f.column,
                  f.amount, f.phase, f.src2 ? (" other " + Name(f.src2)).c_str() : "",
                  cel.c_str());
    op.text = b;
    if (f.tintInWork && f.tint) op.text += " tint in work";
    if (f.viaWork) op.text += " via work";
    ops.push_back(op);
  }

  // One line per operation, for comparisons and failure messages.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    // snprintf cuts a line to 255 characters plus the terminator, so differences beyond that do
    // not show in a comparison.
    char b[256];
    for (const cDrawOp& o : ops) {
      if (o.what == "blt") {
        std::snprintf(b, sizeof b, "blt %s (%d,%d %dx%d) <- (%d,%d %dx%d) f%d%s", o.src.c_str(),
                      o.x, o.y, o.w, o.h, o.sx, o.sy, o.sw, o.sh, o.flags, o.tinted ? " tint" : "");
      } else if (o.what == "text") {
        std::snprintf(b, sizeof b, "text (%d,%d) %s", o.x, o.y, o.text.c_str());
      } else if (o.what == "tint") {
        std::snprintf(b, sizeof b, "tint %d %s", o.flags, o.text.c_str());
      } else if (o.what == "sprite") {
        std::snprintf(b, sizeof b, "sprite op%d %s (%d,%d %dx%d) <- (%d,%d %dx%d) %s%s", o.flags,
                      o.src.c_str(), o.x, o.y, o.w, o.h, o.sx, o.sy, o.sw, o.sh, o.text.c_str(),
                      o.tinted ? " tint" : "");
      } else if (o.what == "frame") {
        std::snprintf(b, sizeof b, "frame op%d (%d,%d %dx%d) <- (%d,%d %dx%d) %s", o.flags, o.x,
                      o.y, o.w, o.h, o.sx, o.sy, o.sw, o.sh, o.text.c_str());
      } else if (o.what == "number") {
        std::snprintf(b, sizeof b, "number %s (%d,%d) %d", o.src.c_str(), o.x, o.y, o.flags);
      } else {
        // Fills and clears show just their palette number here; the position and size of a fill
        // have to be checked in ops.
        std::snprintf(b, sizeof b, "%s %d", o.what.c_str(), o.flags);
      }
      out.push_back(b);
    }
    return out;
  }

  static std::string Name(const DDSURFACEDATA* s) {
    if (!s) return "";
    // Matching is by address: &SurfaceTable[20] gives "T20", while a copy of that entry held
    // outside the tables gives "?".
    if (s >= SurfaceTable && s < SurfaceTable + kBitmapCount)
      return "T" + std::to_string(s - SurfaceTable);
    if (own && s >= own->data() && s < own->data() + own->size())
      return "own" + std::to_string(s - own->data());
    if (!EffectSurfaces.empty() && s >= EffectSurfaces.data() &&
        s < EffectSurfaces.data() + EffectSurfaces.size())
      return "E" + std::to_string(s - EffectSurfaces.data());
    if (!SwordSurfaces.empty() && s >= SwordSurfaces.data() &&
        s < SwordSurfaces.data() + SwordSurfaces.size())
      return "S" + std::to_string(s - SwordSurfaces.data());
    return "?";
  }

  // Kept in call order. Nothing in the recorder empties it, so a test that reuses one clears it
  // between checks.
  std::vector<cDrawOp> ops;
  DDBLTCOLOR m_Tint = {0, 0};
  // Shared by all recorders and null until a test points it at a list; that list must still be
  // alive whenever a surface is named.
  static inline cVector<DDSURFACEDATA>* own = nullptr;
};

// Gives SurfaceTable entries sizes for the test (no surfaces are made) and puts the table
// back afterwards.
class cSheetSizes {
 public:
  // Whole entries are saved, so other changes made to the table during the object's life are
  // undone as well.
  cSheetSizes() { std::memcpy(m_Saved, SurfaceTable, sizeof m_Saved); }
  ~cSheetSizes() { std::memcpy(SurfaceTable, m_Saved, sizeof m_Saved); }
  // A copy would write the saved table back a second time when destroyed, over whatever was set
  // since.
  cSheetSizes(const cSheetSizes&) = delete;
  cSheetSizes& operator=(const cSheetSizes&) = delete;
  void Set(int index, int w, int h) {
    SurfaceTable[index].nWidth = w;
    SurfaceTable[index].nHeight = h;
  }
  // The sizes of the generated sheets: blocks, eight character sheets, items, marks, the
  // shot work sheets, the accessory sheet and the status window.
  void SetUsual() {
    Set(2, 512, 480);
    Set(3, 512, 480);
    // Entries not listed, such as 20 and 21, keep the size they had.
    for (int i = 4; i < 20; ++i) Set(i, 512, 480);
    for (int i = 22; i < 38; ++i) Set(i, 512, 480);
    Set(40, 512, 480);
    Set(41, 512, 480);
    Set(42, 256, 240);
    Set(43, 128, 480);
    Set(44, 128, 480);
    Set(47, 640, 20);
    Set(50, 128, 224);
    Set(52, 320, 192);
    Set(64, 256, 960);
    Set(65, 256, 960);
  }

 private:
  DDSURFACEDATA m_Saved[kBitmapCount];
};
