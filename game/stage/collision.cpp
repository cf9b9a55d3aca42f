// Collision of characters with the run-time block grid.
#include "game/stage/collision.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/data/game_globals.h"
#include "game/engine/movement.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_camera.h"
#include "game/stage/stage_play.h"

namespace {
// Gives a whole pixel in 0..total - 1, so a later shift by 5 lands in a column or row of the
// stage: with total 640, both 639.7 and 700 give 639. The limit is applied before the cast,
// because casting a double beyond the int range is undefined.
int ClampPixel(double v, int total) {
  if (!(v >= 0)) return 0;  // also NaN
  const double last = total > 0 ? total - 1 : 0;
  return static_cast<int>(v > last ? last : v);
}

int Flies(const cChara& o) { return o.m_bFlying; }
// A flyer of type 0 ignores blocks: the collision routines below return early for it, before they
// move it or set a standing cell.
int PassesThrough(const cChara& o) { return o.m_bFlying && o.m_cFlyType == 0; }
// A flyer of type 2 dies on any cell that is not passable, computer-operated or not.
int DiesOnBlocks(const cChara& o) { return o.m_bFlying && o.m_cFlyType == 2; }
int IsComputer(const cChara& o) { return o.m_nAttr1 != 0; }
// The type depends on the character's faction, so one cell can be a wall for one character and
// passable for another.
int Type(int cell, const cChara& o) { return CellBlockType(cell, o.m_nAttr3); }

// Called once the position has been corrected. Triggers 11 and 12 fire for either side, 13 only
// for the left (0) and 14 only for the right (1).
void SideTriggers(cChara& o, int side) {
  o.m_nLastSideBlock = side;
  FireCharaTrigger(o, 11);
  FireCharaTrigger(o, 12);
  FireCharaTrigger(o, side == 0 ? 13 : 14);
}

// Nudges the object 0.1 pixel at a time (at most 15 times) off a block its corners touch.
void NudgeOff(cChara& o, double step) {
  // Moves 1.5 pixels at most, so a character wedged between blocks ends the loop where it is.
  // OnMovedX runs after each step to bring the clamps and, for the player, the camera along.
  for (int i = 0; i < 15 && o.TouchesActiveBlock(); ++i) {
    o.m_dX += step;
    o.OnMovedX();
  }
}
}  // namespace

int ColumnOfPixel(double x) { return ClampPixel(x, StageCamera().x.m_nTotal) >> 5; }
int RowOfPixel(double y) { return ClampPixel(y, StageCamera().y.m_nTotal) >> 5; }

// Rows lie a power of two apart in the table: with a row shift of 5, column 3 of row 2 is 3 + 64 =
// 67. Gives -1 outside the stage or past the end of the table.
int CellIndexAt(int column, int row) {
  const cStageCamera& cam = StageCamera();
  if (column < 0 || row < 0 || column >= cam.x.m_nTotalBlocks || row >= cam.y.m_nTotalBlocks)
    return -1;
  const int index = column + (row << cam.x.m_nRowShift);
  return index < static_cast<int>(BlockTable.size()) ? index : -1;
}

// A cell of -1 counts as passable, so callers can pass on a probe's result without testing it
// first.
int CellBlockType(int cell, int faction) {
  if (cell < 0 || cell >= static_cast<int>(BlockTable.size())) return kBlockPassable;
  return BlockTypeForFaction(BlockTable.At(cell), faction);
}

// Finds the cell of the highest block type along an edge, so the numeric order of the types
// decides which block counts. It samples scale + 1 points, one base size less a pixel apart: at
// scale 2 and base size 32 the offsets are 0, 31 and 62. An edge is upright or level by its
// clamped pixels; a slanting line gives -1.
int ProbeBlockLine(const cChara& o, double x1, double y1, double x2, double y2) {
  const cStageCamera& cam = StageCamera();
  const int n = o.m_nScale + 1;
  const int cx1 = ClampPixel(x1, cam.x.m_nTotal), cx2 = ClampPixel(x2, cam.x.m_nTotal);
  const int cy1 = ClampPixel(y1, cam.y.m_nTotal), cy2 = ClampPixel(y2, cam.y.m_nTotal);
  int best = -1, bestType = -1, bestDist = 0;
  if (cx1 == cx2) {
    for (int k = 0; k < n; ++k) {
      const int y = ClampPixel(cy1 + static_cast<double>(k) * (o.m_nBaseH - 1), cam.y.m_nTotal);
      const int cell = CellIndexAt(cx1 >> 5, y >> 5);
      const int t = Type(cell, o);
      // The strict comparison keeps the upper of two equal cells on an upright edge.
      if (t > bestType) best = cell, bestType = t;
    }
    return best;
  }
  if (cy1 != cy2) return -1;
  const int mid = (cx1 + cx2) >> 1;
  for (int k = 0; k < n; ++k) {
    const int x = ClampPixel(cx1 + static_cast<double>(k) * (o.m_nBaseW - 1), cam.x.m_nTotal);
    const int cell = CellIndexAt(x >> 5, cy1 >> 5);
    const int t = Type(cell, o);
    const int dist = std::abs(x - mid);
    // On a level edge the cell nearer the middle wins between equal types, so a character across
    // two blocks gets the one under most of it.
    if (t > bestType || (t == bestType && dist < bestDist)) {
      best = cell, bestType = t, bestDist = dist;
    }
  }
  return best;
}

// Like the level probe, but with an odd number of samples from scale 1 on, so that one falls near
// the middle: scales 1 and 2 take 3 samples, 3 and 4 take 5. With only the two ends, a block under
// the centre could be overlooked.
int ChooseStandingCell(const cChara& o) {
  const cStageCamera& cam = StageCamera();
  const int s = o.m_nScale;
  const int count = s < 1 ? 2 : s % 2 ? s + 2 : s + 1;
  const int step = o.m_nW / (count - 1);
  const int row = RowOfPixel(o.m_dBottom);
  const double mid = (o.m_dX + o.m_dRight) * 0.5;
  int best = -1, bestType = -1;
  double bestDist = 0;
  for (int k = 0; k < count; ++k) {
    // The last sample is the right edge itself, because the whole-number step can fall short of
    // it: a width of 31 in 2 steps gives offsets 0, 15 and 30.
    const double x = k == count - 1 ? o.m_dRight : o.m_dX + static_cast<double>(step) * k;
    const int cell = CellIndexAt(ClampPixel(x, cam.x.m_nTotal) >> 5, row);
    const int t = Type(cell, o);
    const double dist = std::fabs(x - mid);
    if (t > bestType || (t == bestType && dist < bestDist)) {
      best = cell, bestType = t, bestDist = dist;
    }
  }
  return best;
}

// Takes columns and rows, not pixels. Corners outside the grid count as passable, and between
// equal types the first in the order top left, top right, bottom left, bottom right stays.
int ProbeBlockCorners(int colL, int rowT, int colR, int rowB, int faction) {
  const int cells[4] = {CellIndexAt(colL, rowT), CellIndexAt(colR, rowT),
                        CellIndexAt(colL, rowB), CellIndexAt(colR, rowB)};
  int best = -1, bestType = -1;
  for (int cell : cells) {
    const int t = CellBlockType(cell, faction);
    if (t > bestType) best = cell, bestType = t;
  }
  return best;
}

// A solid block pushes the character out to the right. Any other type that is not passable kills
// the player but is a plain wall to a computer-operated character. A push still returns
// kCollideNone; only a death is reported.
int CollideLeftWall(cChara& o) {
  if (PassesThrough(o)) return kCollideNone;
  const int t = Type(ProbeBlockLine(o, o.m_dX, o.m_dY, o.m_dX, o.m_dBottom), o);
  if (t == kBlockPassable) return kCollideNone;
  if (t == kBlockSolid) {
    if (DiesOnBlocks(o)) return kCollideDies;
    // A map block does not move, so the side is marked as pressed with a speed of 0.
    o.m_bSqueezeX1 = 1;
    o.m_dSqueezeX1 = 0;
    // Moves the left edge into the next column and keeps the fraction: 70.4 is 6 pixels into
    // column 2, so 26 is added and the edge stands at 96.4, in column 3.
    o.m_dX += 32 - (SafeTrunc(o.m_dX) & 31);
    if (!SystemData.m_bCompat911Crush) {
      o.OnMovedX();
      NudgeOff(o, 0.1);
    }
  } else {
    if (!IsComputer(o) || DiesOnBlocks(o)) return kCollideDies;
    o.m_bSqueezeX1 = 1;
    o.m_dSqueezeX1 = 0;
    o.m_dX += 32 - (SafeTrunc(o.m_dX) & 31);
  }
  // Without this the inertia would drive the character into the wall again. The triggers come
  // last, so their flows start from the corrected position.
  o.m_dInertiaX = 0;
  o.OnMovedX();
  SideTriggers(o, 0);
  return kCollideNone;
}

// The mirror of CollideLeftWall, with the same deaths and the same order of correction, inertia
// and triggers.
int CollideRightWall(cChara& o) {
  if (PassesThrough(o)) return kCollideNone;
  const int t = Type(ProbeBlockLine(o, o.m_dRight, o.m_dY, o.m_dRight, o.m_dBottom), o);
  if (t == kBlockPassable) return kCollideNone;
  if (t == kBlockSolid) {
    if (DiesOnBlocks(o)) return kCollideDies;
    o.m_bSqueezeX2 = 1;
    o.m_dSqueezeX2 = 0;
    if (!SystemData.m_bCompat911Crush) {
      // Stops at the first pixel of the block's column: a right edge of 70.4 goes to 64.4, and
      // NudgeOff takes it back from there as long as it touches.
      o.m_dX -= SafeTrunc(o.m_dRight) & 31;
      o.OnMovedX();
      NudgeOff(o, -0.1);
    } else {
      // The older crush rule goes one pixel further at once: 70.4 goes to 63.4, already in the
      // column before, and no nudge follows.
      o.m_dX -= (SafeTrunc(o.m_dRight) & 31) + 1;
    }
  } else {
    if (!IsComputer(o) || DiesOnBlocks(o)) return kCollideDies;
    o.m_bSqueezeX2 = 1;
    o.m_dSqueezeX2 = 0;
    o.m_dX -= (SafeTrunc(o.m_dRight) & 31) + 1;
  }
  o.m_dInertiaX = 0;
  o.OnMovedX();
  SideTriggers(o, 1);
  return kCollideNone;
}

// The side the character moves towards is tested first, since its correction shifts the box the
// second test probes. A flyer starts with the right side whatever its speed, and a death ends the
// resolution at once.
int ResolveBlocksX(cChara& o) {
  if (PassesThrough(o)) return kCollideNone;
  const int rightFirst = Flies(o) || o.m_dSpeedX > 0;
  if (rightFirst) {
    if (CollideRightWall(o) == kCollideDies) return kCollideDies;
    return CollideLeftWall(o);
  }
  if (CollideLeftWall(o) == kCollideDies) return kCollideDies;
  return CollideRightWall(o);
}

// Unlike ResolveBlocksX, this starts with the right wall whatever the speed.
int RecheckBlocksX(cChara& o) {
  if (PassesThrough(o)) return kCollideNone;
  if (CollideRightWall(o) == kCollideDies) return kCollideDies;
  return CollideLeftWall(o);
}

namespace {
// The floor's rule for a cell of type t once the standing cells are set: deaths, the rising
// rule and the landing.
int LandOn(cChara& o, int t) {
  if (t == kBlockDeadly && !IsComputer(o)) return kCollideDies;
  if (DiesOnBlocks(o)) return kCollideDies;
  // A walker still rising does not land, or a jump would end on the block it starts from. The
  // deaths are tested before this, so a rising player still dies on a deadly block.
  if (!SystemData.m_bCompat676BlockRide && !Flies(o) && o.m_dSpeedY < 0) return kCollideNone;
  o.Land();
  return kCollideNone;
}
}  // namespace

// Sets the standing cell as well as landing the character, so ResolveBlocksY needs it even when
// nothing is hit.
int CollideFloor(cChara& o) {
  if (PassesThrough(o)) return kCollideNone;
  const int cell = ProbeBlockLine(o, o.m_dX, o.m_dBottom, o.m_dRight, o.m_dBottom);
  o.m_nStandCell = cell;
  const int t = Type(cell, o);
  if (t == kBlockPassable) {
    // The previous standing cell is left alone in the air; GiveBlockItem compares against it to
    // notice a change of block.
    o.m_nStandCell = -1;
    ++o.m_nAirSteps;
    // Eight frames without ground: the character is in the air (no jump starts, it does not
    // stand on a block) until it lands. A player riding a block character never is.
    if (o.m_nAirSteps >= PlayStage.m_nSubSteps8 && !(o.m_nAttr1 == 0 && o.m_lpRideChara))
      o.m_bFalling = o.m_bInAir = 1;
    return kCollideNone;
  }
  if (t == kBlockSolid) {
    if (DiesOnBlocks(o)) return kCollideDies;
    // Leaves before m_nPrevStandCell is updated, so a block merely passed on the way up does not
    // count as the last one stood on.
    if (!SystemData.m_bCompat676BlockRide && !Flies(o) && o.m_dSpeedY < 0) return kCollideNone;
    // Only the player gets the finer choice of cell, which decides the block whose action and item
    // it receives; the others keep the probe's cell.
    if (o.m_nAttr1 == 0) o.m_nStandCell = ChooseStandingCell(o);
    o.m_nPrevStandCell = o.m_nStandCell;
    o.Land();
    return kCollideNone;
  }
  o.m_nPrevStandCell = o.m_nStandCell;
  return LandOn(o, t);
}

// No speed is asked for here: a block at the top edge that does not kill gives a head bump,
// whether the character rises or not.
int CollideCeiling(cChara& o) {
  if (PassesThrough(o)) return kCollideNone;
  const int t = Type(ProbeBlockLine(o, o.m_dX, o.m_dY, o.m_dRight, o.m_dY), o);
  if (t == kBlockPassable) return kCollideNone;
  if (t == kBlockDeadly && !IsComputer(o)) return kCollideDies;
  if (DiesOnBlocks(o)) return kCollideDies;
  o.HeadBump();
  return kCollideNone;
}

int ResolveBlocksY(cChara& o) {
  if (PassesThrough(o)) return kCollideNone;
  // Cleared first, so that a death at the ceiling, which skips the floor test, leaves no old cell
  // behind.
  o.m_nStandCell = -1;
  const int floorFirst = Flies(o) || o.m_dSpeedY > 0;
  if (floorFirst) {
    if (CollideFloor(o) == kCollideDies) return kCollideDies;
    return CollideCeiling(o);
  }
  if (CollideCeiling(o) == kCollideDies) return kCollideDies;
  return CollideFloor(o);
}

// Unlike CollideFloor, finding no ground changes neither the standing cell nor m_nAirSteps, so a
// second pass does not count the same sub-step in the air twice.
int RecheckBlocksY(cChara& o) {
  if (PassesThrough(o)) return kCollideNone;
  const int cell = ProbeBlockLine(o, o.m_dX, o.m_dBottom, o.m_dRight, o.m_dBottom);
  const int t = Type(cell, o);
  if (t == kBlockSolid) {
    if (DiesOnBlocks(o)) return kCollideDies;
    if (!SystemData.m_bCompat676BlockRide && !Flies(o) && o.m_dSpeedY < 0) return kCollideNone;
    o.m_nStandCell = o.m_nAttr1 == 0 ? ChooseStandingCell(o) : cell;
    o.m_nPrevStandCell = o.m_nStandCell;
    o.Land();
  } else if (t == kBlockDeadly) {
    if (o.m_nAttr1 == 0) o.m_nStandCell = ChooseStandingCell(o);
    o.m_nPrevStandCell = o.m_nStandCell;
    if (LandOn(o, t) == kCollideDies) return kCollideDies;
  }
  return CollideCeiling(o);
}

// Works for flyers, and for walkers only while the axis scrolls automatically. The screen edge
// acts as a wall at rest: it marks the side as pressed with speed 0 and sets the box just inside
// the camera's view. It reports no death.
int KeepInScreenX(cChara& o) {
  const cStageCamera& cam = StageCamera();
  if (!cam.x.m_bAuto && !Flies(o)) return kCollideNone;
  // The screen rectangle must be brought up to date first, since the tests below read it and not
  // the stage position.
  o.UpdateScreenPos();
  if (o.m_nScrLeft + o.m_nPicOffX < 0) {
    o.m_bSqueezeX1 = 1;
    o.m_dSqueezeX1 = 0;
    o.m_dX = cam.x.m_dPos;
    o.OnMovedX();
  } else if (o.m_nScrRight - o.m_nPicOffX + 1 >= kScreenW) {
    o.m_bSqueezeX2 = 1;
    o.m_dSqueezeX2 = 0;
    o.m_dX = cam.x.m_dPos + kScreenW - o.m_nW - 1;
    o.OnMovedX();
  }
  return kCollideNone;
}

int KeepInScreenY(cChara& o) {
  const cStageCamera& cam = StageCamera();
  if (!cam.y.m_bAuto && !Flies(o)) return kCollideNone;
  o.UpdateScreenPos();
  if (o.m_nScrTop + o.m_nPicOffY < 0) {
    o.m_bSqueezeY1 = 1;
    o.m_dSqueezeY1 = 0;
    o.m_dY = cam.y.m_dPos;
    o.OnMovedY();
  } else if (o.m_nScrBottom - o.m_nPicOffY + 1 >= kScreenH) {
    o.m_bSqueezeY2 = 1;
    o.m_dSqueezeY2 = 0;
    o.m_dY = cam.y.m_dPos + kScreenH - o.m_nH - 1;
    o.OnMovedY();
    // A walker reaching the bottom of an automatically scrolling screen dies; a flyer is merely
    // held there. The top edge holds both.
    if (!Flies(o)) return kCollideDies;
  }
  return kCollideNone;
}

// The edges are inclusive: spans 0..31 and 31..62 overlap, 0..31 and 32..63 do not. This lets
// callers pass a rectangle of no width or height to test a line or a single point.
int RectsOverlap(double l1, double t1, double r1, double b1, double l2, double t2, double r2,
                 double b2) {
  return l1 <= r2 && l2 <= r1 && t1 <= b2 && t2 <= b1 ? 1 : 0;
}

// ---- Block characters ---------------------------------------------------------------------

namespace {
// No scan runs; a scan has seen a block character in Charas; a scan has seen none yet.
enum { kNoScan, kScanFoundBlock, kScanFoundNone };
int ScanState = kNoScan;
bool WalksForced = false;
cCharaList NoCharas;

// The scan looked at Charas alone, so only walks over that very list may be skipped; any other
// list is walked in full.
bool SkipsBlockCharaWalk(const cCharaList& list) {
  return ScanState == kScanFoundNone && !WalksForced && &list == &Charas;
}

// Leaves out the character itself, which would otherwise always overlap its own box.
int IsLiveBlockChara(const cChara& q, const cChara& o) {
  return &q != &o && q.m_Data.m_cActsAsBlock && q.m_bActive && !q.m_bDead;
}
int BoxesOverlap(const cChara& a, const cChara& b) {
  return RectsOverlap(a.m_dX, a.m_dY, a.m_dRight, a.m_dBottom, b.m_dX, b.m_dY, b.m_dRight,
                      b.m_dBottom);
}
// Marks side `side` (0 left, 1 right, 2 top, 3 bottom) as pushed by `by`; the pusher's speed
// on that axis is kept for the crush test unless the older crush rule applies.
void MarkSqueeze(cChara& o, int side, const cChara& by) {
  switch (side) {
    case 0: o.SetSqueezeX1(&by); break;
    case 1: o.SetSqueezeX2(&by); break;
    case 2: o.SetSqueezeY1(&by); break;
    default: o.SetSqueezeY2(&by); break;
  }
}
// The strip reaches from the feet to 5 pixels below them, so a character set down one pixel above
// a block character still counts as standing on it.
int OverlapsStrip(const cChara& q, const cChara& o) {
  return RectsOverlap(q.m_dX, q.m_dY, q.m_dRight, q.m_dBottom, o.m_dX, o.m_dBottom, o.m_dRight,
                      o.m_dBottom + 5);
}
}  // namespace

cBlockCharaScan::cBlockCharaScan() {
  ScanState = kScanFoundNone;
  for (const cCharaCom& q : Charas) {
    // Only the record's flag is asked for, not whether the character is active or dead, so one
    // that wakes during the scan is still walked.
    if (q.m_Data.m_cActsAsBlock) {
      ScanState = kScanFoundBlock;
      break;
    }
  }
}

// The state is a single value without a count: when one scan ends, walks are no longer skipped,
// even if another scan object still lives.
cBlockCharaScan::~cBlockCharaScan() { ScanState = kNoScan; }

// Must be called for a character added during a scan that found none, or the walks would go on
// skipping it. Outside a scan it changes nothing.
void NoteCharaAdded(const cChara& c) {
  if (c.m_Data.m_cActsAsBlock && ScanState == kScanFoundNone) ScanState = kScanFoundBlock;
}

// Hands out an empty list when the walk can be skipped, so the callers' loops need no test of
// their own. It is for walking only: a character added to the result could end up in that shared
// empty list.
cCharaList& BlockCharaWalk(cCharaList& list) {
  return SkipsBlockCharaWalk(list) ? NoCharas : list;
}

const cCharaList& BlockCharaWalk(const cCharaList& list) {
  return SkipsBlockCharaWalk(list) ? NoCharas : list;
}

void SetBlockCharaWalksForced(bool forced) { WalksForced = forced; }

// The map is tested by the stored corner columns and rows, which must match the current position;
// block characters are tested by the box itself.
int OverlapsMapBlock(cChara& o) {
  if (PassesThrough(o)) return 0;
  const int cell = ProbeBlockCorners(o.m_nColL, o.m_nRowT, o.m_nColR, o.m_nRowB, o.m_nAttr3);
  if (CellBlockType(cell, o.m_nAttr3) != kBlockPassable) return 1;
  return OverlapsBlockChara(o, Charas);
}

// Gathers all pushes before moving, so each block character is tested against the same box. Of
// several on one side, the one that needs the largest shift decides.
void PushOutOfBlockCharas(cChara& o, int vertical) {
  double lowCand = -1, highCand = -1;  // x (or y) out of the left (top) and right (bottom)
  int lowId = 0, highId = 0;
  int haveLow = 0, haveHigh = 0;
  for (cCharaCom& q : BlockCharaWalk(Charas)) {
    if (!IsLiveBlockChara(q, o) || !BoxesOverlap(q, o)) continue;
    if (!vertical) {
      // The edge is tested as a line one pixel shorter at each end, so a block character touched
      // just at the feet or head does not push sideways.
      if (RectsOverlap(q.m_dX, q.m_dY, q.m_dRight, q.m_dBottom, o.m_dX, o.m_dY + 1, o.m_dX,
                       o.m_dBottom - 1)) {
        MarkSqueeze(o, 0, q);
        const double cand = q.m_dRight + 1;
        if (!haveLow || cand > lowCand) lowCand = cand, lowId = q.m_nId, haveLow = 1;
      }
      if (RectsOverlap(q.m_dX, q.m_dY, q.m_dRight, q.m_dBottom, o.m_dRight, o.m_dY + 1,
                       o.m_dRight, o.m_dBottom - 1)) {
        MarkSqueeze(o, 1, q);
        const double cand = q.m_dX - o.m_nW;
        if (!haveHigh || cand < highCand) highCand = cand, highId = q.m_nId, haveHigh = 1;
      }
    } else {
      if (RectsOverlap(q.m_dX, q.m_dY, q.m_dRight, q.m_dBottom, o.m_dX + 1, o.m_dY,
                       o.m_dRight - 1, o.m_dY)) {
        MarkSqueeze(o, 2, q);
        const double cand = q.m_dBottom + 1;
        if (!haveLow || cand > lowCand) lowCand = cand, haveLow = 1;
      }
      if (RectsOverlap(q.m_dX, q.m_dY, q.m_dRight, q.m_dBottom, o.m_dX + 1, o.m_dBottom,
                       o.m_dRight - 1, o.m_dBottom)) {
        MarkSqueeze(o, 3, q);
        const double cand = q.m_dY - o.m_nH;
        if (!haveHigh || cand < highCand) highCand = cand, haveHigh = 1;
      }
    }
  }
  if (!vertical) {
    const double cands[2] = {lowCand, highCand};
    const int have[2] = {haveLow, haveHigh}, ids[2] = {lowId, highId};
    for (int i = 0; i < 2; ++i) {
      if (!have[i]) continue;
      // A sideways push by any block character other than the one being ridden marks the rider as
      // having left its carrier.
      if (ids[i] != o.m_nRideCharaId || !o.m_lpRideChara) o.m_bLeftBlockChara = 1;
      o.m_dX = cands[i];
      o.OnMovedX();
    }
    return;
  }
  // With pushes from both sides the bottom one is applied last and settles the position, as the
  // right one does on x.
  if (haveLow) o.m_dY = lowCand, o.OnMovedY();
  if (haveHigh) o.m_dY = highCand, o.OnMovedY();
}

// Carries the rider by the distance its carrier moved since the position kept in m_RideWork: from
// 100 to 101.5 adds 1.5 to the x speed. On x it is added, so the rider can walk on its carrier; on
// y it replaces the speed, so the rider stays level with it.
void RideBlockChara(cChara& o, cCharaList& list) {
  if (Flies(o)) return;
  for (cCharaCom& q : BlockCharaWalk(list)) {
    if (q.m_nId != o.m_nRideCharaId || !q.m_Data.m_cActsAsBlock) continue;
    o.m_dSpeedX += q.m_dX - o.m_RideWork[0];
    // Under the older rule a walking carrier that is not falling leaves the rider's y speed alone.
    if (q.m_bFlying || !SystemData.m_bCompat844BlockCharaFall || q.m_bFalling)
      o.m_dSpeedY = q.m_dY - o.m_RideWork[1];
    // Both triggers fire on the carrier, with the rider passed along: 18 for the player only, 19
    // for every rider.
    if (o.m_nAttr1 == 0) FireCharaTrigger(q, 18, &o);
    FireCharaTrigger(q, 19, &o);
    return;
  }
}

int IsOnRiddenBlockChara(const cChara& o) {
  for (const cCharaCom& q : BlockCharaWalk(Charas)) {
    if (q.m_nId == o.m_nRideCharaId && IsLiveBlockChara(q, o)) return OverlapsStrip(q, o);
  }
  return 0;
}

// The first match in list order is returned, not the nearest.
cChara* FindBlockCharaUnderFeet(const cChara& o) {
  for (cCharaCom& q : BlockCharaWalk(Charas)) {
    if (IsLiveBlockChara(q, o) && OverlapsStrip(q, o)) return &q;
  }
  return nullptr;
}

int OverlapsOtherBlockChara(const cChara& o, int excludedId) {
  if (PassesThrough(o)) return 0;
  for (const cCharaCom& q : BlockCharaWalk(Charas)) {
    if (q.m_nId != excludedId && IsLiveBlockChara(q, o) && BoxesOverlap(q, o)) return 1;
  }
  return 0;
}

int OverlapsBlockChara(const cChara& o, const cCharaList& list) {
  if (PassesThrough(o)) return 0;
  for (const cCharaCom& q : BlockCharaWalk(list)) {
    if (IsLiveBlockChara(q, o) && BoxesOverlap(q, o)) return 1;
  }
  return 0;
}

// Gives 1 when every corner of the character, or the same corner of the given rectangle, lies in
// some block character. Different ones may cover different corners, and the first uncovered corner
// gives 0.
int CornersCoveredByBlockCharas(const cChara& o, double l, double t, double r, double b) {
  if (PassesThrough(o)) return 0;
  const double inX = SystemData.m_bCompat911Crush ? 0 : 1;
  const double ox[4] = {o.m_dX, o.m_dRight - inX, o.m_dX, o.m_dRight - inX};
  const double oy[4] = {o.m_dY, o.m_dY, o.m_dBottom - 1, o.m_dBottom - 1};
  const double bx[4] = {l, r - inX, l, r - inX};
  const double by[4] = {t, t, b - 1, b - 1};
  for (int k = 0; k < 4; ++k) {
    int covered = 0;
    for (const cCharaCom& q : BlockCharaWalk(Charas)) {
      if (&q == &o || !q.m_Data.m_cActsAsBlock || !q.m_bActive || q.m_bDead) continue;
      if (RectsOverlap(q.m_dX, q.m_dY, q.m_dRight, q.m_dBottom, ox[k], oy[k], ox[k], oy[k]) ||
          RectsOverlap(q.m_dX, q.m_dY, q.m_dRight, q.m_dBottom, bx[k], by[k], bx[k], by[k])) {
        covered = 1;
        break;
      }
    }
    if (!covered) return 0;
  }
  return 1;
}

// ---- Blocks under the player --------------------------------------------------------------

int RunBlockAction(cChara& p, int* acted) {
  if (acted) *acted = 0;
  if (Flies(p)) return 0;
  const int l = PlayStage.m_nSubSteps > 0 ? PlayStage.m_nSubSteps : 1;
  int result = 0;
  // A timed action is not read again until its timer has run out, so it lasts a full frame of
  // sub-steps even if the character leaves the block meanwhile.
  if (p.m_nStandCell >= 0 && p.m_nBlockActionTimer == 0 &&
      Type(p.m_nStandCell, p) != kBlockPassable) {
    const cEdBlock& b = BlockTable.At(p.m_nStandCell).m_Block;
    const int x = b.m_nActionX;
    switch (b.m_cAction) {
      case 1:
        if (LiveStagePlay) LiveStagePlay->m_Services.PlaySystemSound(10);
        // The jump is set up whole here, speed, flags and length, without a jump command. A block
        // that also holds an item gives it now, while the standing cell is still known.
        p.m_dSpeedY = JumpSpeedForLevel(static_cast<int8_t>(x), p.m_nAttr1 == 0);
        p.m_bJumping = p.m_bInAir = 1;
        p.m_bFalling = 0;
        p.m_nJumpLength = JumpSteps(p.m_dSpeedY);
        if (b.m_cItemPalette != 0) result = GiveBlockItem(p);
        break;
      case 2:
        p.m_bJumpHoldBlocked = 1;
        break;
      case 3:
        p.m_nBlockAction = 3;
        // A percentage: 50 gives 0.5, which multiplies the x speed in each sub-step.
        p.m_dBlockActionAmount = x * 0.01;
        p.m_nBlockActionTimer = l;
        break;
      case 4:
      case 5:
        p.m_nBlockAction = b.m_cAction;
        // Tenths of a pixel per frame, shared among the sub-steps: 20 with 4 sub-steps gives 0.5
        // each, 2 pixels in the frame.
        p.m_dBlockActionAmount = x * 0.1 / l;
        p.m_nBlockActionTimer = l;
        break;
      default:
        break;
    }
    // Standing on a block with another action lifts the hold; in the air it stays as it was.
    if (b.m_cAction != 2) p.m_bJumpHoldBlocked = 0;
  }
  // Runs in the sub-step that started the action too, so a timer of 4 acts exactly 4 times.
  if (p.m_nBlockActionTimer > 0) {
    if (acted) *acted = 1;
    switch (p.m_nBlockAction) {
      case 3:
        p.m_dSpeedX *= p.m_dBlockActionAmount;
        break;
      case 4:
        p.m_dSpeedX -= p.m_dBlockActionAmount;
        // Inertia against the push is dropped, or it would work against the block's movement.
        if (p.m_dInertiaX > 0) p.m_dInertiaX = 0;
        break;
      case 5:
        p.m_dSpeedX += p.m_dBlockActionAmount;
        if (p.m_dInertiaX < 0) p.m_dInertiaX = 0;
        break;
      default:
        break;
    }
    if (--p.m_nBlockActionTimer == 0) StickToFloor(p);
  }
  return result;
}

void StickToFloor(cChara& o) {
  if (SystemData.m_bCompat792Gravity) {
    if (o.m_dSpeedY >= 0) o.m_dSpeedY += 1;
    return;
  }
  const double l = PlayStage.m_dSubSteps > 0 ? PlayStage.m_dSubSteps : 1.0;
  // Leaves alone a character that rises, rides, is in the air or already falls faster than a pixel
  // per frame.
  if (o.m_dSpeedY < 0 || o.m_dSpeedY > 1 / l || o.m_lpRideChara || o.m_bFalling) return;
  // Looks 4 pixels below the feet at the place the x speed is about to lead to, so ground that
  // ends there does not pull the character down.
  const double y = SafeTrunc(o.m_dBottom) + 4;
  const int cell = ProbeBlockLine(o, o.m_dX + o.m_dSpeedX, y, o.m_dRight + o.m_dSpeedX, y);
  // The pull is 7 pixels per frame: with 4 sub-steps, 1.75 in each.
  if (Type(cell, o) != kBlockPassable) o.m_dSpeedY = 7 / l;
}

// ---- Items and defeats --------------------------------------------------------------------

namespace {
// The item record a block names (common or stage palette); null for none or an index
// outside that palette.
const cEdItem* BlockItemRecord(const cEdBlock& b) {
  const cEdVector<cEdItem>* list = b.m_cItemPalette == 1   ? &CommonPalette.m_vItem
                                   : b.m_cItemPalette == 2 ? &PlayStage.m_Palette.m_vItem
                                                           : nullptr;
  if (!list || b.m_sItemIndex < 0 || b.m_sItemIndex >= static_cast<int>(list->size()))
    return nullptr;
  return &(*list)[b.m_sItemIndex];
}

constexpr int kTakeOnce = 0, kTakeAgain = 1, kTakeNever = 2;
}  // namespace

int GiveItemToPlayer(cItem& item, cChara& player) {
  if (item.m_nParam2 == 0 || item.m_Record.m_cTakeType == kTakeNever || !item.m_bActive)
    return 0;
  return TakeItem(item, player);
}

// Gives the item of the block under the player, then waits 60 frames, counted in sub-steps, before
// giving again. Falling or a change of block ends the wait early.
int GiveBlockItem(cChara& p) {
  if (Flies(p)) return 0;
  const int l = PlayStage.m_nSubSteps > 0 ? PlayStage.m_nSubSteps : 1;
  int given = 0;
  if (p.m_nStandCell >= 0 && p.m_nItemCooldown == 0 && Type(p.m_nStandCell, p) != kBlockPassable) {
    if (const cEdItem* record = BlockItemRecord(BlockTable.At(p.m_nStandCell).m_Block)) {
      cItem item;
      item.Setup(0, *record, 0);
      // Set by hand, because an item set up as not carried is not active by itself and
      // GiveItemToPlayer refuses inactive ones.
      item.m_bActive = 1;
      const int r = GiveItemToPlayer(item, p);
      if (r) return r;
      p.m_nItemCooldown = 60 * l;
      // Keeps the test for another block below from ending the wait at once: m_nItemCell still
      // holds the cell of the call before.
      given = 1;
    }
  }
  if (p.m_nItemCooldown > 0) {
    if (p.m_bFalling) {
      p.m_nItemCooldown = 0;
    } else {
      --p.m_nItemCooldown;
      // Stepping onto another block ends the wait at once.
      if (p.m_nStandCell >= 0 && p.m_nPrevStandCell != p.m_nItemCell && !given) {
        p.m_nItemCooldown = 0;
        StickToFloor(p);
      }
    }
  }
  p.m_nItemCell = p.m_nPrevStandCell;
  return 0;
}

// An item that can be taken again is given once per contact: its id stays in the touched list
// until the box no longer overlaps it.
int PickUpItems(cChara& player, const cHitBox& box) {
  cVector<int32_t>& touched = player.m_vTouchedItems;
  const auto isTouched = [&](int id) {
    return std::find(touched.begin(), touched.end(), id) != touched.end();
  };
  // First the items the player touches, by id: a take may change the item list.
  cVector<int32_t> candidates;
  for (const cItem& item : Items) {
    const int take = item.m_Record.m_cTakeType;
    if (!item.m_bActive || take == kTakeNever) continue;
    if (RectsOverlap(box.m_dLeft, box.m_dTop, box.m_dRight, box.m_dBottom, item.m_dX, item.m_dY,
                     item.m_dRight, item.m_dBottom)) {
      candidates.push_back(item.m_nId);
    } else if (take == kTakeAgain) {
      touched.erase(std::remove(touched.begin(), touched.end(), item.m_nId), touched.end());
    }
  }
  for (const int id : candidates) {
    const auto find = [id] {
      return std::find_if(Items.begin(), Items.end(), [id](const cItem& i) {
        return i.m_nId == id && i.m_bActive && i.m_Record.m_cTakeType != kTakeNever;
      });
    };
    if (find() == Items.end()) continue;
    FireCharaTrigger(player, 10);
    const auto it = find();  // the flows the trigger starts may change the list
    if (it == Items.end()) continue;
    const int take = it->m_Record.m_cTakeType;
    if (take == kTakeAgain) {
      // Trigger 10 has fired by now, so it fires on each call while the item is touched, but the
      // take happens only on the first.
      if (isTouched(id)) continue;
      touched.push_back(id);
    }
    // Taken as a copy, since the erase below and the take itself can invalidate the iterator.
    cItem taken = *it;
    if (take == kTakeOnce) Items.erase(it);
    const int r = GiveItemToPlayer(taken, player);
    // An item taken again keeps what the take left in it: its own flow variables and the
    // commands its arrangements rewrote. The take may have changed the list: found anew.
    if (take == kTakeAgain) {
      const auto kept = find();
      if (kept != Items.end()) {
        std::copy(taken.m_nVar, taken.m_nVar + 2, kept->m_nVar);
        kept->m_Record.m_vCmd = taken.m_Record.m_vCmd;
      }
    }
    // A result other than 0 goes to the caller at once, and the remaining candidates are left for
    // a later call.
    if (r) return r;
  }
  return 0;
}

// The player is not killed here: the caller gets kCollideDies and acts on it. A character already
// dead gives 0, so it is not killed twice.
int DefeatCharacter(cChara& chara) {
  if (chara.m_nAttr1 == 0) return kCollideDies;
  if (chara.m_bDead) return 0;
  return chara.Kill();
}
