// Character display effects: one handler per kind in CharaFxTable.
#include "game/draw/chara_effects.h"

#include <cmath>
#include <cstdlib>

#include "foundation/report_log.h"
#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/graphics/dd_types.h"
#include "game/render/draw_source.h"
#include "game/render/draw_target.h"
#include "model/database_global.h"

namespace {

const double kSqrt2 = std::sqrt(2.0);
constexpr int kBlurColour8Bit = 31;

// What every handler is given.
struct cFx {
  cChara& c;
  cDrawTarget* target;
  const cDrawSource* src;
  int noStep;
  int draw;
  const cEdCharaEffect& e;

  bool Drawing() const { return draw && target && src && src->HasSheet(); }
  double Value() const { return c.m_CharaEffect.m_dValue; }
  int P(int n) const { return e.m_nParam[n - 1]; }
  int Giant() const { return c.m_nScale < 1 ? 1 : c.m_nScale; }
  bool Stretched() const {
    return src->m_bNativeScale ? src->m_cScale != Giant() : Giant() > 1;
  }
  const DDBLTCOLOR* Tint() const { return src->m_bTint ? &src->m_Tint : nullptr; }
  // The effect's cel on the screen from `sheet` (the primary or the secondary sheet); a
  // giant character's cel is stretched from the stretch sheet into a work surface first.
  cSpriteFx Sprite(int op, DDSURFACEDATA* sheet) const {
    cSpriteFx f;
    f.op = op;
    f.src = sheet;
    f.x = c.m_nScrLeft, f.y = c.m_nScrTop, f.w = c.m_nPicW, f.h = c.m_nPicH;
    f.sx = src->m_nSrcX, f.sy = src->m_nSrcY;
    f.tint = Tint();
    if (Stretched()) {
      f.src = src->m_lpStretch;
      f.celW = src->m_cScale * c.m_nBasePicW;
      f.celH = src->m_cScale * c.m_nBasePicH;
    }
    return f;
  }
  // The giant level that scales distances drawn from the work surface (1 otherwise).
  int WorkScale() const { return Stretched() ? Giant() : 1; }
  int Advance() const { return noStep ? 0 : c.m_CharaEffect.Step(); }
};

int AtLeast1(int v) { return v < 1 ? 1 : v; }

int FxNone(cFx& f) {
  if (f.Drawing()) DrawCelPlain(f.c, *f.target, *f.src);
  return 0;
}

int FxBurst(cFx& f) {
  if (f.Drawing()) {
    cSpriteFx s = f.Sprite(kSpriteBurst, f.src->m_lpPrimary);
    s.a = static_cast<int>(f.WorkScale() * f.Value());
    f.target->SpriteEffect(s);
  }
  return f.Advance();
}

int FxSplit(cFx& f, int column) {
  if (f.Drawing()) {
    cSpriteFx s = f.Sprite(kSpriteSplit, f.src->m_lpPrimary);
    const int parts = AtLeast1(f.P(4));
    s.a = (f.c.m_nPicH + parts - 1) / parts;  // from the height in both directions
    s.b = static_cast<int>(f.WorkScale() * f.Value());
    s.column = column;
    f.target->SpriteEffect(s);
  }
  return f.Advance();
}

int FxWave(cFx& f, int column) {
  cCharaEffect& st = f.c.m_CharaEffect;
  if (f.Drawing()) {
    cSpriteFx s = f.Sprite(kSpriteWave, f.src->m_lpPrimary);
    s.a = f.P(4);
    s.b = f.WorkScale() * AtLeast1(f.P(5));
    s.amount = f.WorkScale() * f.Value();
    s.phase = st.m_nWork[0];
    s.column = column;
    f.target->SpriteEffect(s);
  }
  if (f.noStep) return 0;
  if (++st.m_nWork[0] >= 360) st.m_nWork[0] = 0;
  return st.Step();
}

// The interval of the blink and the half-transparency: the toggle turns every p2 frames;
// it counts on while the character is hidden.
int IntervalAdvance(cFx& f) {
  cCharaEffect& st = f.c.m_CharaEffect;
  if (st.m_nWork[0] >= f.P(2)) {
    st.m_nWork[0] = 0;
    st.m_nWork[1] = !st.m_nWork[1];
  }
  if (f.noStep) return 0;
  ++st.m_nWork[0];
  return st.Step();
}

int FxBlink(cFx& f) {
  if (f.Drawing() && f.c.m_CharaEffect.m_nWork[1]) DrawCelPlain(f.c, *f.target, *f.src);
  return IntervalAdvance(f);
}

int FxRotate(cFx& f) {
  if (f.Drawing()) {
    cSpriteFx s = f.Sprite(kSpriteRotate, f.src->m_lpSecondary);
    s.a = static_cast<int>(f.Value());
    f.target->SpriteEffect(s);
  }
  return f.Advance();
}

// Rotation A: as B, except for a giant character under DirectDraw, whose cel is turned at
// the sheet's scale in a square work area sized from its width, which is then stretched.
int FxRotateA(cFx& f) {
  if (!f.Drawing() || lpDTCon || !f.Stretched()) return FxRotate(f);
  cSpriteFx s = f.Sprite(kSpriteRotateSquare, f.src->m_lpSecondary);
  s.src = f.src->m_lpSecondary;
  s.celW = s.celH = 0;  // turned from the sheet itself
  s.sw = f.src->m_cScale * f.c.m_nBasePicW;
  s.sh = f.src->m_cScale * f.c.m_nBasePicH;
  s.a = static_cast<int>(f.Value());
  s.b = static_cast<int>(s.sw * kSqrt2);
  f.target->SpriteEffect(s);
  return f.Advance();
}

int FxRotateDepth(cFx& f) {
  if (f.Drawing()) {
    cSpriteFx s = f.Sprite(kSpriteFold, f.src->m_lpStretch);
    s.src = f.src->m_lpStretch;
    s.celW = s.celH = 0;  // the fold stretches from the sheets itself
    s.src2 = f.src->m_lpStretchOther;
    s.sw = f.src->m_cScale * f.c.m_nBasePicW;
    s.sh = f.src->m_cScale * f.c.m_nBasePicH;
    s.a = static_cast<int>(f.Value());
    f.target->SpriteEffect(s);
  }
  return f.Advance();
}

// The circle cuts the cel straight from the primary sheet only for a character that needs no
// stretching under DirectDraw. Otherwise the cel goes into the work surface first (from the
// secondary sheet when it needs no stretching), and the radius and the band follow the giant
// level, also for a giant drawn from a sheet of its own scale.
int FxCircle(cFx& f) {
  if (f.Drawing()) {
    const bool direct = !lpDTCon && !f.Stretched();
    cSpriteFx s =
        f.Sprite(kSpriteCircle, direct ? f.src->m_lpPrimary : f.src->m_lpSecondary);
    const int scale = direct ? 1 : f.Giant();
    s.a = static_cast<int>(scale * f.Value());
    s.b = scale * AtLeast1(f.P(4));
    s.viaWork = !direct;
    f.target->SpriteEffect(s);
  }
  return f.Advance();
}

int FxEnlarge(cFx& f) {
  if (f.Drawing()) {
    const cChara& c = f.c;
    const int w = c.m_nPicW, h = c.m_nPicH;
    if (!f.Stretched()) {
      const int e = static_cast<int>(f.Value() - 32);
      if (w + e > 0 && h + e > 0)
        f.target->Blt(f.src->m_lpSecondary, c.m_nScrLeft - (e >> 1), c.m_nScrTop - (e >> 1),
                      w + e, h + e, f.src->m_nSrcX, f.src->m_nSrcY, w, h, 1, f.Tint());
    } else {
      // A giant character grows from its stretched sheet by its scale.
      const int e = static_cast<int>((f.Value() - 32) * f.Giant()) >> 1;
      const int sw = f.src->m_cScale * c.m_nBasePicW, sh = f.src->m_cScale * c.m_nBasePicH;
      if (w + e > 0 && h + e > 0)
        f.target->Blt(f.src->m_lpStretch, c.m_nScrLeft - (e >> 1), c.m_nScrTop - (e >> 1),
                      w + e, h + e, f.src->m_nSrcX, f.src->m_nSrcY, sw, sh, 1, f.Tint());
    }
  }
  return f.Advance();
}

int FxLens(cFx& f) {
  if (f.Drawing()) {
    cSpriteFx s = f.Sprite(kSpriteLens, f.src->m_lpPrimary);
    const int dx = f.P(4) * f.Giant(), dy = f.P(5) * f.Giant();
    s.sw = dx, s.sh = dy;
    s.a = static_cast<int>(kSqrt2 * (f.c.m_nPicW / 2 + std::max(std::abs(dx), std::abs(dy))));
    s.b = static_cast<int>(f.Value()) * f.WorkScale();
    f.target->SpriteEffect(s);
  }
  return f.Advance();
}

// The colour change and the half-transparency: with speed priority the cel always goes into
// the work surface with its tint, and the colour change blends it with the tint once more.
// Otherwise the tint colours only the cel in the work surface (a stretched cel, or under
// Direct3D a tinted one), and an untinted cel that needs no stretching is read from the
// secondary sheet.
cSpriteFx PixelEffectSprite(cFx& f, int op) {
  cSpriteFx s = f.Sprite(op, f.src->m_lpSecondary);
  if (CharaSpeedPriority()) {
    s.viaWork = 1;
  } else {
    s.tintInWork = 1;
  }
  return s;
}

int FxColourChange(cFx& f) {
  if (f.Drawing()) {
    cSpriteFx s = PixelEffectSprite(f, kSpriteBlend);
    s.a = f.P(4) & 0xFF;
    s.b = AtLeast1(static_cast<int>(f.Value()));
    f.target->SpriteEffect(s);
  }
  return f.Advance();
}

int FxTranslucent(cFx& f) {
  if (f.Drawing() && !f.c.m_CharaEffect.m_nWork[1])
    f.target->SpriteEffect(PixelEffectSprite(f, kSpriteHalf));
  return IntervalAdvance(f);
}

int FxMosaic(cFx& f) {
  if (f.Drawing()) {
    cSpriteFx s = f.Sprite(kSpriteMosaic, f.src->m_lpSecondary);
    s.a = AtLeast1(static_cast<int>(f.Value()));
    f.target->SpriteEffect(s);
  }
  return f.Advance();
}

int FxBlur(cFx& f) {
  if (f.Drawing()) {
    const int b = AtLeast1(static_cast<int>(f.Value()));
    cSpriteFx s = f.Sprite(kSpriteBlur, f.src->m_lpSecondary);
    s.a = b;
    if (g_DD.nBpp == 8) {
      // 8-bit colour has no blur: a blend towards palette colour 31 stands for it.
      s.op = kSpriteBlend;
      s.a = kBlurColour8Bit;
      s.b = b;
      s.tint = nullptr;
    }
    f.target->SpriteEffect(s);
  }
  return f.Advance();
}

using CharaFx = int (*)(cFx&);
const CharaFx CharaFxTable[kCharaFxKinds] = {
    FxNone,
    FxBurst,
    [](cFx& f) { return FxSplit(f, 0); },
    [](cFx& f) { return FxSplit(f, 1); },
    [](cFx& f) { return FxWave(f, 0); },
    [](cFx& f) { return FxWave(f, 1); },
    FxBlink,
    FxRotateA,
    FxRotate,
    FxRotateDepth,
    FxCircle,
    FxEnlarge,
    FxLens,
    FxColourChange,
    FxTranslucent,
    FxMosaic,
    FxBlur,
};

}  // namespace

bool CharaSpeedPriority() { return lpDTCon && SystemData.m_nCharaDrawType == 0; }

void DrawCelPlain(const cChara& c, cDrawTarget& target, const cDrawSource& src) {
  if (!src.HasSheet()) return;
  const int giant = c.m_nScale < 1 ? 1 : c.m_nScale;
  const bool stretch = src.m_bNativeScale ? src.m_cScale != giant : giant > 1;
  const DDBLTCOLOR* tint = src.m_bTint ? &src.m_Tint : nullptr;
  if (stretch) {
    target.Blt(src.m_lpStretch, c.m_nScrLeft, c.m_nScrTop, c.m_nPicW, c.m_nPicH, src.m_nSrcX,
               src.m_nSrcY, src.m_cScale * c.m_nBasePicW, src.m_cScale * c.m_nBasePicH, 1, tint);
  } else {
    target.Blt(src.m_lpPrimary, c.m_nScrLeft, c.m_nScrTop, c.m_nPicW, c.m_nPicH, src.m_nSrcX,
               src.m_nSrcY, c.m_nPicW, c.m_nPicH, 1, tint);
  }
}

int RunCharaFx(cChara& c, cDrawTarget* target, const cDrawSource* src, int noStep, int draw) {
  if (c.m_CharaEffect.m_sIndex == 0) {
    if (draw && target && src) DrawCelPlain(c, *target, *src);
    return 0;
  }
  const cEdCharaEffect& e = GameAt(Database.m_vCharaEffect, c.m_CharaEffect.m_sIndex);
  int kind = e.m_nKind;
  if (kind < 0 || kind >= kCharaFxKinds) {
    LogReport("character effect kind %d has no handler", kind);
    kind = 0;
  }
  cFx f{c, target, src, noStep, draw, e};
  return CharaFxTable[kind](f);
}
