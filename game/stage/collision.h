// Collision of characters with the cells of the run-time block grid: probe lines, walls,
// floors and ceilings, keeping characters inside an automatically scrolling screen.
//
// Work on BlockTable with the live camera's geometry (StageCamera). Pixels are clamped into
// the coordinate space at both ends before they become cells, so a position outside the
// grid reads the nearest edge cell, and a cell index outside the grid reads no block.
// Results of the block routines: 0 nothing special, 2 the object dies. Game thread only.
#pragma once

#include "foundation/containers.h"
#include "game/stage/chara_kinds.h"

enum : int { kCollideNone = 0, kCollideDies = 2 };

// The grid cell of a stage pixel, each axis clamped into the coordinate space.
int ColumnOfPixel(double x);
int RowOfPixel(double y);
// Index into BlockTable of cell (column, row); -1 outside the grid.
int CellIndexAt(int column, int row);
// The block type of a cell for `faction`; 0 for -1 or an index outside the grid.
int CellBlockType(int cell, int faction);

// Probes (no side effects). The result is a BlockTable index, -1 when nothing was probed.
int ProbeBlockLine(const cChara& o, double x1, double y1, double x2, double y2);
int ChooseStandingCell(const cChara& o);
int ProbeBlockCorners(int colL, int rowT, int colR, int rowB, int faction);

int ResolveBlocksX(cChara& o);
int RecheckBlocksX(cChara& o);
int CollideLeftWall(cChara& o);
int CollideRightWall(cChara& o);
int ResolveBlocksY(cChara& o);
int RecheckBlocksY(cChara& o);
int CollideFloor(cChara& o);
int CollideCeiling(cChara& o);
int KeepInScreenX(cChara& o);
int KeepInScreenY(cChara& o);

// ---- Blocks under the player ------------------------------------------------------------
// The action of the solid or deadly block the player stands on (1 jump, 2 no jumping,
// 3 speed change, 4 and 5 conveyors), then one sub-step of a running action. The result of
// the item a jump block gives (1 the stage is cleared, 2 the hit points are gone), else 0.
// `acted`, when given, becomes 1 when a running action acted in this sub-step (also in the
// sub-step its timer runs out in, which at one sub-step a frame is the one it starts in),
// else 0: the player's move of the sub-step follows it.
[[nodiscard]] int RunBlockAction(cChara& player, int* acted = nullptr);
// After an action: a walker about to step onto a floor is pulled down onto it.
void StickToFloor(cChara& o);
// The item of the block the player stands on, at most once a second while it keeps
// standing there; leaving the block (or falling) lets it give again. 0 or the take's result
// (1 the stage is cleared, 2 the player is gone).
[[nodiscard]] int GiveBlockItem(cChara& player);

// ---- Items and defeats --------------------------------------------------------------------
// Gives a run-time item to the player and returns the take's result (0, or 1 the stage is
// cleared, 2 the player is gone) through `TakeItem` (game/engine/chara.h); for an item that
// cannot be given (no picture, take type 2, not active) nothing is taken and the result is 0.
[[nodiscard]] int GiveItemToPlayer(cItem& item, cChara& player);
// Every active item of Items whose box overlaps `box` (the player's box against items):
// trigger 10, then the take; an item taken once is removed from Items, one taken any number
// of times is taken again only after the box has let go of it (the player keeps the ids of
// the items it still touches). 0 or the first non-zero take result, which ends the pass.
[[nodiscard]] int PickUpItems(cChara& player, const cHitBox& box);
// 2 for a player character; otherwise the character's death (cChara::Kill: 1 when it ends
// the stage), or 0 when it is already dead.
[[nodiscard]] int DefeatCharacter(cChara& chara);

// ---- Block characters (characters whose data makes them act as blocks) --------------------
// The list is the stage's computer-operated characters.
using cCharaList = cList<cCharaCom>;
// The walks over Charas look only at block characters, so a play sub-step that begins with
// none skips them: the scan counts Charas' block characters at its start and keeps the
// answer until it ends (a spawned block character raises it). Outside a scan, and for any
// other list, the walks always run. Scans do not nest.
class cBlockCharaScan {
 public:
  cBlockCharaScan();
  ~cBlockCharaScan();
  cBlockCharaScan(const cBlockCharaScan&) = delete;
  cBlockCharaScan& operator=(const cBlockCharaScan&) = delete;
};
// A character added to Charas: a block character ends the skipping of the current scan.
void NoteCharaAdded(const cChara& c);
// `list`, or an empty list when it is known to hold no block character.
cCharaList& BlockCharaWalk(cCharaList& list);
const cCharaList& BlockCharaWalk(const cCharaList& list);
// For tests: every walk runs, as if every scan had found a block character.
void SetBlockCharaWalksForced(bool forced);
// Corners of the object's block columns and rows, then the block characters of Charas.
int OverlapsMapBlock(cChara& o);
// Pushes the object out of every overlapping block character along one axis (vertical 0: x,
// 1: y), marking the squeezed sides.
void PushOutOfBlockCharas(cChara& o, int vertical);
// Carries a rider with the block character it rides (id m_nRideCharaId, reference position
// m_RideWork); triggers 18 (a player rider) and 19 on the ridden character.
void RideBlockChara(cChara& o, cCharaList& list);
int IsOnRiddenBlockChara(const cChara& o);
cChara* FindBlockCharaUnderFeet(const cChara& o);
int OverlapsOtherBlockChara(const cChara& o, int excludedId);
int OverlapsBlockChara(const cChara& o, const cCharaList& list);
// 1 when each of the four corner positions of the object's box or of the box
// (l, t, r, b) is covered by some block character.
int CornersCoveredByBlockCharas(const cChara& o, double l, double t, double r, double b);

// Inclusive overlap of two boxes.
int RectsOverlap(double l1, double t1, double r1, double b1, double l2, double t2, double r2,
                 double b2);
