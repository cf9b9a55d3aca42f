// Contacts of one character with the block characters: riding, pushing, head hits and
// crushing.
#include <algorithm>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/combat.h"
#include "game/engine/movement.h"
#include "game/stage/collision.h"
#include "game/stage/play_objects.h"

namespace {

// Resolves one character's contact with the characters that act as blocks. The walk over the list
// first collects squeeze flags and one candidate position per side, each with the block character
// it came from; only afterwards is the character moved, put on a ride or sent under a ceiling. The
// crush test then reads the flags, so it has to follow the walk, and small nudges out of stage
// blocks and the upkeep of an existing ride come last. Flying characters take a separate path
// without riding. The result is 2 for a crush, or for contact of a flying character with fly type
// 2, and 0 otherwise.
struct cBox {
  double l, t, r, b;
};

cBox BoxOf(const cChara& c) { return {c.m_dX, c.m_dY, c.m_dRight, c.m_dBottom}; }
// The edges stored by SavePosition, in the order left, top, right, bottom.
cBox StartBox(const cChara& c) {
  return {c.m_SavedPos[0], c.m_SavedPos[1], c.m_SavedPos[2], c.m_SavedPos[3]};
}
bool Overlaps(const cBox& a, const cBox& b) {
  return RectsOverlap(a.l, a.t, a.r, a.b, b.l, b.t, b.r, b.b) != 0;
}
bool Touches(const cChara& b, double l, double t, double r, double bottom) {
  return Overlaps(BoxOf(b), {l, t, r, bottom});
}

// Overlap depths of two boxes (0 and 0 when they do not overlap).
void Depths(const cBox& a, const cBox& b, double& dx, double& dy) {
  dx = dy = 0;
  if (!Overlaps(a, b)) return;
  // Edges are inclusive, hence the + 1: a spanning 0 to 31 and b spanning 30 to 61 overlap by 31 -
  // 30 + 1 = 2. The depth is measured from the side on which a enters b.
  dx = a.r >= b.l && b.l > a.l ? a.r - b.l + 1 : b.r - a.l + 1;
  dy = a.b >= b.t && b.t > a.t ? a.b - b.t + 1 : b.b - a.t + 1;
}

// A candidate position with the block character it came from.
struct cCand {
  bool set = false;
  double v = 0;
  cChara* from = nullptr;
  // Used for the left and top sides, where the largest position clears all the block characters
  // met there. Smallest does the same for the right and bottom. On a tie the first one found
  // stays.
  void Largest(double x, cChara* b) {
    if (!set || x > v) set = true, v = x, from = b;
  }
  void Smallest(double x, cChara* b) {
    if (!set || x < v) set = true, v = x, from = b;
  }
};

bool IsBlockChara(const cChara& b, const cChara& c) {
  // The id comparison keeps a character that acts as a block from colliding with itself.
  return b.m_Data.m_cActsAsBlock && !b.m_bDead && b.m_bActive && b.m_nId != c.m_nId;
}

void TakeRide(cChara& c, const cChara& b) {
  // The ride is remembered by id, not by pointer, and looked up again in the list; the box is the
  // ridden character's position at this moment.
  c.m_nRideCharaId = b.m_nId;
  c.m_RideWork[0] = b.m_dX;
  c.m_RideWork[1] = b.m_dY;
  c.m_RideWork[2] = b.m_dRight;
  c.m_RideWork[3] = b.m_dBottom;
}

// The jump ends as under a ceiling.
void EndJumpUnder(cChara& c, double speedY, double y) {
  c.m_dInertiaY = 0;
  c.m_bJumpCut = c.m_bJumping = c.m_bHeadBump = 1;
  if (!SystemData.m_bCompat807HeadBumpChara) c.CancelImpactY();
  // Taking over the block character's speed lets the character move down with it instead of being
  // hit again at once.
  c.m_dSpeedY = speedY;
  c.m_dY = y;
  c.OnMovedY();
}

// Tests the character as if it stood at y.
template <class F>
bool AtY(cChara& c, double y, F test) {
  // Only the top and bottom edges are swapped, without OnMovedY, and both are put back. The test
  // must therefore not move the character, since its change would be overwritten.
  const double oy = c.m_dY, ob = c.m_dBottom;
  c.m_dY = y;
  c.m_dBottom = y + c.m_nH - 1;
  const bool r = test();
  c.m_dY = oy;
  c.m_dBottom = ob;
  return r;
}

void Nudge(cChara& c, int axis, double step) {
  // At most 15 steps of 0.1, so 1.5 pixels in all, and none once the character is free of stage
  // blocks.
  for (int k = 0; k < 15 && c.TouchesActiveBlock(); ++k) {
    if (axis == 0) {
      c.m_dX += step;
      c.OnMovedX();
    } else {
      c.m_dY += step;
      c.OnMovedY();
    }
  }
}

int FlyingContact(cChara& c, cCharaList& list) {
  bool touched = false;
  cCand left, right, top, bottom;
  for (cCharaCom& b : BlockCharaWalk(list)) {
    if (!IsBlockChara(b, c) || !Overlaps(BoxOf(b), BoxOf(c))) continue;
    touched = true;
    double dx = 0, dy = 0;
    Depths(BoxOf(c), BoxOf(b), dx, dy);
    // An overlap wider than it is deep is a contact from above or below: 20 wide and 3 deep goes
    // to the vertical sides. The edge probes are shortened by a pixel at each end so that a corner
    // alone does not count.
    if (dx > dy) {
      if (Touches(b, c.m_dX + 1, c.m_dY, c.m_dRight - 1, c.m_dY)) {
        c.SetSqueezeY1(&b);
        top.Largest(b.m_dBottom + 1, &b);
      }
      if (Touches(b, c.m_dX + 1, c.m_dBottom, c.m_dRight - 1, c.m_dBottom)) {
        c.SetSqueezeY2(&b);
        bottom.Smallest(b.m_dY - c.m_nH, &b);
      }
    } else {
      if (Touches(b, c.m_dX, c.m_dY + 1, c.m_dX, c.m_dBottom - 1)) {
        c.SetSqueezeX1(&b);
        left.Largest(b.m_dRight + 1, &b);
      }
      if (Touches(b, c.m_dRight, c.m_dY + 1, c.m_dRight, c.m_dBottom - 1)) {
        c.SetSqueezeX2(&b);
        right.Smallest(b.m_dX - c.m_nW, &b);
      }
    }
  }
  if (touched) FireCharaTrigger(c, 7);
  // Fly type 2 reports any side contact without being moved; trigger 7 has already fired.
  if (c.m_cFlyType == 2) return left.set || right.set || top.set || bottom.set ? 2 : 0;
  // A block character that moves away from a side leaves the character pushed out of the
  // others along that side's own axis: pushing it out across the other axis would carry it
  // over or under the block character it touches sideways.
  if (left.set) {
    c.m_dInertiaX = 0;
    if (left.from->m_dSpeedX < 0 && c.m_dSpeedX >= 0) {
      // The side is giving way, so it must not count towards a squeeze.
      c.m_bSqueezeX1 = 0;
      PushOutOfBlockCharas(c, 0);
    } else {
      c.m_dX = left.v, c.m_bLeftBlockChara = 1, c.OnMovedX();
    }
  }
  if (right.set) {
    c.m_dInertiaX = 0;
    if (right.from->m_dSpeedX > 0 && c.m_dSpeedX <= 0) {
      c.m_bSqueezeX2 = 0;
      PushOutOfBlockCharas(c, 0);
    } else {
      c.m_dX = right.v, c.m_bLeftBlockChara = 1, c.OnMovedX();
    }
  }
  if (top.set) {
    c.m_dInertiaY = 0;
    if (top.from->m_dSpeedY < 0 && c.m_dSpeedY >= 0) {
      c.m_bSqueezeY1 = 0;
      PushOutOfBlockCharas(c, 1);
    } else {
      c.m_dY = top.v, c.OnMovedY();
    }
  }
  if (bottom.set) {
    c.m_dInertiaY = 0;
    if (bottom.from->m_dSpeedY > 0 && c.m_dSpeedY <= 0) {
      c.m_bSqueezeY2 = 0;
      PushOutOfBlockCharas(c, 1);
      return 0;
    }
    c.m_dY = bottom.v, c.OnMovedY();
  }
  return 0;
}

}  // namespace

int ResolveBlockCharaContact(cChara& c, cCharaList& list) {
  // Fly type 0 passes through block characters.
  if (c.m_bFlying) return c.m_cFlyType == 0 ? 0 : FlyingContact(c, list);

  // Speeds here are per sub-step, so the thresholds below are divided by this: 2 / n is 0.5 with 4
  // sub-steps. The fallback of 1 avoids a division by 0.
  const double n = PlayStage.m_dSubSteps > 0 ? PlayStage.m_dSubSteps : 1.0;
  const bool sw837 = SystemData.m_bCompat837BlockCharaTouch != 0;
  const int h = c.m_nH, w = c.m_nW;
  const cBox start = StartBox(c);
  // Where the character came into this call, after its moves of the sub-step: the crush
  // test's corners and the side squeeze's way back.
  const cBox entry = BoxOf(c);
  bool touched = false, landed = false;
  cCand L, R, T, G;
  const cBox upper{c.m_dX, c.m_dY, c.m_dRight, c.m_dY + h / 2};

  for (cCharaCom& b : BlockCharaWalk(list)) {
    if (!IsBlockChara(b, c) || !Overlaps(BoxOf(b), BoxOf(c))) continue;
    touched = true;
    const cBox bb = BoxOf(b), bStart = StartBox(b);
    // Of several block characters under the feet the highest wins, as it gives the smallest y.
    // Only a rising one counts as pressing from below, so resting on a still one is not half a
    // squeeze.
    const auto land = [&] {
      if (b.m_dSpeedY < 0) c.SetSqueezeY2(&b);
      if (!G.set || b.m_dY - h < G.v) {
        G.set = true, G.v = b.m_dY - h, G.from = &b;
        TakeRide(c, b);
      }
    };
    if (Overlaps(bb, upper)) {
      double dxU = 0, dyU = 0;
      Depths(upper, bb, dxU, dyU);
      // The columns from the start with the present rows. If this box meets the block character's
      // start box, the two already shared columns, so the contact came from above or below rather
      // than from the side.
      const cBox s{start.l, c.m_dY, start.r, c.m_dBottom};
      if (c.m_dSpeedY > 2 / n && Overlaps(s, bStart) && start.t < bStart.t &&
          (sw837 || start.b < bStart.b)) {
        land();
      } else if ((dxU - dyU > 0.4 / n && c.m_dBottom > b.m_dBottom && (sw837 || c.m_dY > b.m_dY)) ||
                 (Overlaps(s, bStart) && start.t > bStart.t && !Overlaps(start, bb))) {
        // A head hit: the overlap is clearly wider than deep with the character reaching below the
        // block character, or the character started lower in the same columns without touching it.
        if (b.m_dSpeedY > 0) c.SetSqueezeY1(&b);
        T.Largest(b.m_dBottom + 1, &b);
        // A rider moving up into something is held from below by its ride as well.
        if (c.m_lpRideChara && c.m_dSpeedY < 0) c.SetSqueezeY2(&b);
      } else {
        // Both side positions leave 1.5 pixels between the facing edges. For the right side, width
        // 32 and a block character at 100 give x = 67.5 and a right edge of 98.5.
        const auto leftHalf = [&] {
          if (!Touches(b, c.m_dX, c.m_dY, c.m_dX, c.m_dY + h / 2)) return false;
          c.SetSqueezeX1(&b);
          L.Largest(b.m_dRight + 1.5, &b);
          return true;
        };
        const auto rightHalf = [&] {
          if (!Touches(b, c.m_dRight, c.m_dY, c.m_dRight, c.m_dY + h / 2)) return false;
          c.SetSqueezeX2(&b);
          R.Smallest(b.m_dX - w - 0.5, &b);
          return true;
        };
        // The side facing the movement is tried first and the other only if that fails, so one
        // block character never squeezes from both sides here.
        if (c.m_dSpeedX < 0) {
          if (!leftHalf()) rightHalf();
        } else {
          if (!rightHalf()) leftHalf();
        }
      }
    } else {
      double dx = 0, dy = 0;
      Depths(BoxOf(c), bb, dx, dy);
      // Below the upper half, an overlap deeper than wide is a side contact. Otherwise only the
      // lowest third of the body can land, so a touch further up does not lift the character.
      if (dy > dx) {
        if (Touches(b, c.m_dRight, c.m_dY, c.m_dRight, c.m_dBottom)) {
          c.SetSqueezeX2(&b);
          R.Smallest(b.m_dX - w - 0.5, &b);
        }
        if (Touches(b, c.m_dX, c.m_dY, c.m_dX, c.m_dBottom)) {
          c.SetSqueezeX1(&b);
          L.Largest(b.m_dRight + 1.5, &b);
        }
      } else if (Touches(b, c.m_dX + 1, c.m_dBottom - h / 3, c.m_dRight - 1, c.m_dBottom)) {
        land();
      }
    }
  }

  // The first block character over the upper half takes the character under it.
  const auto goUnder = [&]() -> cChara* {
    for (cCharaCom& b : BlockCharaWalk(list)) {
      if (!IsBlockChara(b, c) || !Overlaps(BoxOf(b), upper)) continue;
      EndJumpUnder(c, b.m_dSpeedY, b.m_dBottom + 1);
      return &b;
    }
    return nullptr;
  };

  bool sides = true;
  if (T.set && !G.set) {
    const cChara* topB = T.from;
    // A block character that rises could pull the character up into a stage block or another block
    // character. In that case the character stays where it is.
    bool blocked = false;
    if (topB->m_dSpeedY < 0)
      blocked = AtY(c, T.v, [&] {
        return c.TouchesActiveBlock() || OverlapsOtherBlockChara(c, topB->m_nId);
      });
    if (!blocked) {
      EndJumpUnder(c, topB->m_dSpeedY, T.v);
      RecheckBlocksY(c);
    }
  } else if (L.set && R.set && !G.set) {
    // Held on both sides with nothing below or above: the character is taken under whatever
    // overlaps its upper half. Clearing the flags keeps the crush test from seeing a squeeze.
    goUnder();
    c.m_bSqueezeX1 = c.m_bSqueezeX2 = 0;
    L.set = R.set = false;
    sides = false;
  } else if (G.set && !(L.set && R.set)) {
    // A sinking block character must not carry its rider into a stage block, so the landing is
    // refused and the ride ends.
    const bool blocked =
        G.from->m_dSpeedY > 0 && AtY(c, G.v, [&] { return c.TouchesActiveBlock() != 0; });
    if (blocked) {
      c.m_lpRideChara = 0;
    } else {
      c.m_dInertiaY = 0;
      landed = true;
      if (!c.m_lpRideChara) {
        // m_lpRideChara serves as a flag, 0 or 1. Triggers 18 and 19 fire on the ridden character
        // only when it changes, not on every step of the ride.
        c.m_lpRideChara = 1;
        if (c.m_nAttr1 == 0) FireCharaTrigger(*G.from, 18, &c);
        FireCharaTrigger(*G.from, 19, &c);
      }
      c.m_dY = G.v;
      c.OnMovedY();
      c.m_dSpeedY = 0;
      c.m_nAirSteps = 0;
      c.m_bJumping = c.m_bInAir = c.m_bJumpCut = 0;
      if (c.m_nAttr1 == 0 && !Players.empty()) Players[0].m_bFalling = 0;
    }
  }

  if (sides) {
    for (cCand* side : {&L, &R}) {
      if (!side->set) continue;
      c.m_dInertiaX = 0;
      // A push from the character being ridden does not mark the ride as left.
      if (!(c.m_lpRideChara && side->from->m_nId == c.m_nRideCharaId)) c.m_bLeftBlockChara = 1;
      c.m_dX = side->v;
      c.OnMovedX();
    }
    if (L.set && R.set && !G.set) {
      // Reached with a head hit as well as both sides set. The two pushes contradict each other,
      // so x goes back to where it was on entry.
      c.m_dX = entry.l;
      c.OnMovedX();
      for (cCharaCom& b : BlockCharaWalk(list)) {
        if (!IsBlockChara(b, c) || !Overlaps(BoxOf(b), upper)) continue;
        if (b.m_dSpeedY > 0) c.SetSqueezeY1(&b);
        EndJumpUnder(c, b.m_dSpeedY, b.m_dBottom + 1);
        break;
      }
      c.m_bSqueezeX1 = c.m_bSqueezeX2 = 0;
    }
  }

  if (touched) FireCharaTrigger(c, 7);
  if (c.m_lpRideChara) {
    if (c.m_nAttr1 == 0 && !Players.empty()) Players[0].m_bFalling = 0;
    // Riding counts as contact even when the boxes do not overlap, and trigger 7 still fires just
    // once per call.
    if (!touched) FireCharaTrigger(c, 7);
    FireCharaTrigger(c, 8);
  }

  // The corners are those from before the corrections above, since the moved box may already be
  // clear. Returning here skips the nudges and the ride upkeep.
  if ((c.m_bSqueezeX1 && c.m_bSqueezeX2) || (c.m_bSqueezeY1 && c.m_bSqueezeY2) ||
      CornersCoveredByBlockCharas(c, entry.l, entry.t, entry.r, entry.b))
    return 2;

  if (!SystemData.m_bCompat816BlockCharaPos) {
    // The nudge goes back against the push: a character pushed right by its left side moves left
    // until it is out of the stage block. The other branch goes by squeeze flags instead of
    // candidate positions.
    if (L.set) Nudge(c, 0, -0.1);
    if (R.set) Nudge(c, 0, 0.1);
    if (T.set) Nudge(c, 1, -0.1);
    if (G.set) Nudge(c, 1, 0.1);
  } else {
    if (c.m_bSqueezeX1) Nudge(c, 0, -0.1);
    if (c.m_bSqueezeX2) Nudge(c, 0, 0.1);
    if (c.m_bSqueezeY1) Nudge(c, 1, -0.1);
    if (c.m_bSqueezeY2) Nudge(c, 1, 0.1);
  }

  // A ride from an earlier step is checked again: an upward impact ends it, otherwise the ridden
  // character or another one under the feet keeps it going.
  if (c.m_lpRideChara && !landed) {
    if (c.m_dImpactY < 0) {
      c.LeaveRide(true);
    } else if (IsOnRiddenBlockChara(c)) {
      for (cCharaCom& b : list)
        if (b.m_nId == c.m_nRideCharaId) TakeRide(c, b);
      c.m_nAirSteps = 0;
      c.m_bInAir = 0;
    } else if (cChara* under = FindBlockCharaUnderFeet(c)) {
      TakeRide(c, *under);
      c.m_nAirSteps = 0;
      c.m_bInAir = 0;
    } else {
      c.LeaveRide(true);
    }
  }
  return 0;
}
