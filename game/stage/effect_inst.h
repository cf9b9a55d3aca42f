// cEffectInst, one running effect animation of the effect database in the stage (hit
// sparks, explosions), placed in stage pixels and drawn frame by frame from the effect's two
// pictures in EffectSurfaces (effect n: surfaces 2n - 2 and 2n - 1). Game thread only.
#pragma once

#include <cstdint>
#include <list>

#include "foundation/anime_player.h"
#include "foundation/containers.h"
#include "game/graphics/dd_types.h"

class cDrawTarget;
class cStagePlay;

// A box in stage pixels: left, top, right, bottom.
struct cEffectRect {
  double l = 0, t = 0, r = 0, b = 0;
};

// Where effect pictures come from.
struct cEffectSheets {
  cVector<DDSURFACEDATA>* surfaces = nullptr;  // null: nothing is drawn
  int stretchFromFirst = 0;  // scaled instances stretch from the first picture
};

// The game's effect pictures; scaled instances stretch from the first picture under
// Direct3D with "DD_VideoStretch" on.
cEffectSheets GameEffectSheets();

enum : int { kEffectLayerBack = 0, kEffectLayerFront = 1 };

class cEffectInst {
 public:
  // An instance from explicit values (an effect of a flow command). False, with nothing
  // set up, for effect number 0 or less (it has no pictures).
  bool Setup(int effect, double x, double y, int w, int h, int layer, int alwaysAnimate);
  // An instance centred on the contact of boxes `a` and `b` (their overlap, edges included;
  // none gives the stage's (0, 0)), moved by a random -4s..4s pixels on each axis, where s is
  // `scale` for a scalable effect and 1 otherwise; a scalable effect with scale > 1 is drawn
  // that much larger. Front layer. False, with nothing set up, for effect number 0 or less
  // and for a scalable effect with scale 0 or less (there is no size to draw).
  bool SetupAtContact(int effect, const cEffectRect& a, const cEffectRect& b, int8_t scale);
  // Loads the effect's frame list as the player's only sequence, selected with force.
  void SetAnime(int effect);
  // Advances (unless paused and not always animating) and draws at the stage position less
  // the scroll. 1 when the animation has finished or has no frames: the caller removes it.
  int Draw(cDrawTarget& dst, int paused, double scrollX, double scrollY,
           const cEffectSheets& sheets);

  int16_t m_sEffect = 0;
  double m_dX = 0, m_dY = 0;
  int m_nW = 0, m_nH = 0;
  int m_bScaled = 0;
  int m_nLayer = kEffectLayerBack;
  cAnimePlayer m_Anime;
  int m_bAlwaysAnimate = 0;
};

using cEffectInstList = std::list<cEffectInst>;

// Starts an effect at the contact of two boxes in the play state's effect list (hits of
// shots and swords). False when the effect makes no instance.
bool StartContactEffect(cStagePlay& play, int effect, const cEffectRect& a,
                        const cEffectRect& b, int8_t scale);

// Draws the instances of one layer in list order, removing the finished ones; under
// Direct3D in one draw batch (the order kept, alike draws in a row sent as one).
void DrawEffectLayer(cEffectInstList& list, int layer, cDrawTarget& dst, int paused,
                     double scrollX, double scrollY, const cEffectSheets& sheets);
