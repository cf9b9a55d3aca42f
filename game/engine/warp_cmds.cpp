// Warp, target setting, status operation 2 and vanish.
#include "game/engine/warp_cmds.h"

#include <cmath>

#include "game/data/checked_access.h"
#include "game/data/game_globals.h"
#include "game/engine/action_cmds.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/engine/movement.h"
#include "game/engine/positions.h"
#include "game/engine/shot.h"
#include "game/engine/shot_cmds.h"
#include "game/stage/aiming.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"
#include "model/command_kinds.h"
#include "model/move.h"

namespace {

constexpr double kDiagonal = 0.7071067811865475;  // 1 / sqrt(2)

// A warp direction: the input direction keeps its diagonals unless the older rule for
// walkers is on; every other code resolves as the movement commands resolve it.
int WarpDirection(const cChara& c, int code) {
  if (code != kDirInput) return ResolveDirection(c, code);
  const cRunFlow* flow = EvalContext().m_lpFlow;
  int d = InputDirToCode(flow ? flow->m_nInputIndex : 0, 1, c.m_nDir);
  if (SystemData.m_bCompat720WarpInput && !CharaFlies(c)) {
    if (d == kDirUpLeft || d == kDirDownLeft) d = kDirLeft;
    if (d == kDirUpRight || d == kDirDownRight) d = kDirRight;
  }
  return d;
}

// Moves by distance d along a resolved direction, each axis followed by its OnMoved.
void MoveAlong(cChara& c, int direction, double d) {
  double dx = 0, dy = 0;
  switch (direction) {
    case kDirLeft: dx = -d; break;
    case kDirRight: dx = d; break;
    case kDirUp: dy = -d; break;
    case kDirDown: dy = d; break;
    case kDirUpLeft: dx = -d * kDiagonal, dy = -d * kDiagonal; break;
    case kDirDownLeft: dx = -d * kDiagonal, dy = d * kDiagonal; break;
    case kDirUpRight: dx = d * kDiagonal, dy = -d * kDiagonal; break;
    case kDirDownRight: dx = d * kDiagonal, dy = d * kDiagonal; break;
    default: return;
  }
  if (dx != 0) {
    c.m_dX += dx;
    c.OnMovedX();
  }
  if (dy != 0) {
    c.m_dY += dy;
    c.OnMovedY();
  }
}

// The box edges and block cells from the position, then the boxes and the screen rectangle.
void UpdateRects(cChara& c) {
  c.m_dRight = c.m_dX + c.m_nW - 1;
  c.m_dBottom = c.m_dY + c.m_nH - 1;
  c.m_nColL = static_cast<int>(c.m_dX) >> 5;
  c.m_nColR = static_cast<int>(c.m_dRight) >> 5;
  c.m_nRowT = static_cast<int>(c.m_dY) >> 5;
  c.m_nRowB = static_cast<int>(c.m_dBottom) >> 5;
  c.UpdateRectX();
  c.UpdateRectY();
  c.UpdateScreenPos();
}

// Setting type 5: the enabled axes to target coordinates in the record's frame.
void PlaceByCoordinates(cChara& c, const cEdMove& m, int fromStatus) {
  const bool xOn = m.m_cTargetXOn != 0, yOn = m.m_cTargetYOn != 0;
  double x = 0, y = 0, correction = 16;
  switch (m.m_cTargetUnit) {
    case 0:
      x = m.m_sTargetX * kCellPixels + m.m_sTargetXDot;
      y = m.m_sTargetY * kCellPixels + m.m_sTargetYDot;
      break;
    case 1:
      x = m.m_sTargetX + m.m_sTargetXDot;
      y = m.m_sTargetY + m.m_sTargetYDot;
      correction = 0;
      break;
    default:
      break;
  }
  // The coordinates place the character's picture, its box lying at the picture offset: the
  // position readers measure the picture, so a position set through a warp reads back the
  // same whatever the hit box's size and place.
  const cStageCamera& cam = StageCamera();
  const int halfW = c.m_nPicW >> 1, halfH = c.m_nPicH >> 1, h = c.m_nPicH;
  const double offX = c.m_nPicOffX, offY = c.m_nPicOffY;
  const bool bottom = UseBottomPoint(m.m_cGiantPos, c.m_bFlying);
  switch (m.m_cTargetType) {
    case kFrameRelative:
      if (c.m_nDir == 1) {
        if (m.m_cMirrorX) x = -x;
        if (m.m_cMirrorY) y = -y;
      }
      if (xOn) c.m_dX += x;
      if (yOn) c.m_dY += y;
      break;
    case kFrameAbsolute:
      if (SystemData.m_bCompat821WarpCoord || (fromStatus && SystemData.m_bCompat890GiantXY)) {
        // The older rule: the record's block cell as a placed character stands on it (the
        // giant size's shift included), then its dots.
        if (xOn) {
          c.SetCellX(m.m_sTargetX);
          c.m_dX += m.m_sTargetXDot;
        }
        if (yOn) {
          c.SetCellY(m.m_sTargetY, bottom ? 1 : 0);
          c.m_dY += m.m_sTargetYDot;
        }
      } else {
        if (xOn) c.m_dX = cam.x.m_nOrigin + x - halfW + correction + 0.5 + offX;
        if (yOn) {
          c.m_dY = (bottom ? cam.y.m_nOrigin + y + 16 - h : cam.y.m_nOrigin + y - halfH) +
                   correction + 0.5 + offY;
        }
      }
      break;
    case kFrameScreen:
      if (SystemData.m_bCompat821WarpCoord) {
        // The older rule puts the picture's top-left corner on the point.
        if (xOn) c.m_dX = x + offX + cam.x.m_dPos;
        if (yOn) c.m_dY = y + offY + cam.y.m_dPos;
      } else {
        if (xOn) c.m_dX = x + cam.x.m_dPos - halfW + correction + 0.5 + offX;
        if (yOn) {
          const double rise = SystemData.m_bCompat890GiantWarp ? -(h - 32) : 16 - h;
          c.m_dY = (bottom ? y + cam.y.m_dPos + rise : y + cam.y.m_dPos - halfH) + correction +
                   0.5 + offY;
        }
      }
      break;
    default:
      break;
  }
  if (xOn) c.OnMovedX();
  if (yOn) c.OnMovedY();
}

// The filters of target setting: ID, not itself, the invincible kinds, block characters,
// the character-variable condition.
cCharaFilter TargetFilter(const cChara& self, const cFlowCmd& cmd) {
  cCharaFilter f;
  f.m_bGroupOn = CmdParamAt(cmd, 9);
  f.m_nGroup = CmdParamAt(cmd, 10);
  f.m_bExcludeIdOn = CmdParamAt(cmd, 5);
  f.m_nExcludedId = self.m_nId;
  f.m_bExcludeKind1 = CmdParamAt(cmd, 6);
  f.m_bExcludeKind2 = CmdParamAt(cmd, 7);
  f.m_bExcludeBlockCharas = CmdParamAt(cmd, 8);
  f.m_bVarOn = CmdParamAt(cmd, 11);
  f.m_nVarIndex = CmdParamAt(cmd, 12);
  f.m_nValue = CmdParamAt(cmd, 13);
  f.m_nCompare = CmdParamAt(cmd, 14);
  return f;
}

cVector<cChara*> NoCharas;
const cVector<cChara*>& ForceList(int force) {
  if (!LiveStagePlay || force < 0 || force >= kFactionCount) return NoCharas;
  return LiveStagePlay->m_vFactionCharas[force];
}

// The first player character; an empty player list reports through the checked access and
// gives none.
cChara* FirstPlayer() {
  if (Players.empty()) {
    GameAt(static_cast<cVector<cCharaPlayer>&>(Players), 0);
    return nullptr;
  }
  return &Players[0];
}

cChara* ChooseTarget(cChara& c, const cFlowCmd& cmd) {
  const int what = CmdParamAt(cmd, 1);
  const int force = CmdParamAt(cmd, 2);
  const bool allForces = CmdParamAt(cmd, 3) != 0;
  const int range = CmdParamAt(cmd, 4);
  const cCharaFilter filter = TargetFilter(c, cmd);
  switch (what) {
    case 0: return FirstPlayer();
    case 1: return &c;
    case 2: {
      // From the screen centre; with every force, the nearest of each force's nearest.
      const int w = c.m_nScrRight - c.m_nScrLeft + 1, h = c.m_nScrBottom - c.m_nScrTop + 1;
      const double x = c.m_nScrLeft + (w >> 1), y = c.m_nScrTop + (h >> 1);
      if (!allForces) return FindNearestChara(x, y, ForceList(force), range, filter);
      cVector<cChara*> winners;
      for (int f = 0; f < kFactionCount; ++f)
        if (cChara* n = FindNearestChara(x, y, ForceList(f), range, filter)) winners.push_back(n);
      return FindNearestChara(x, y, winners, range, filter);
    }
    case 3:
      for (int f = allForces ? 0 : force; f < (allForces ? kFactionCount : force + 1); ++f)
        if (cChara* first = FindFirstChara(ForceList(f), filter)) return first;
      return nullptr;
    case 4: return c.m_lpParent;
    case 5:
      for (size_t i = c.m_vLinkedBy.size(); i-- > 0;)
        if (c.m_vLinkedBy[i].kind == kLinkParent) return c.m_vLinkedBy[i].other;
      return nullptr;
    case 6: return FindFirstLinked(c.m_vLinkedBy, kLinkParent, force, allForces, filter);
    case 7: case 8: case 9: case 10:
      return c.TargetSlot(what - 7);
    default:
      return nullptr;
  }
}

// Removal by command: a computer character is removed in its own update, a player loses
// its HP; stage play checks the defeats when it was not the running character.
void KillByCommand(cChara& target, const cChara& runner) {
  if (target.m_nAttr1 != 0) target.m_bKilled = 1;
  else target.m_nHP = 0;
  if (&target != &runner && LiveStagePlay) LiveStagePlay->m_bHpChangedByCommand = 1;
}

bool ShotAlive(const cShot& s) { return s.m_bListed && !s.m_bRemove; }

// A vanished shot leaves its lists, or, while the combat passes walk them, is marked ended
// for the combat to remove.
void EndShot(cShot& s) {
  if (LiveStagePlay && LiveStagePlay->m_bInCombat) s.m_bRemove = 1;
  else RemoveShot(StageShots(), s);
}

// Every live child shot of `c`, taken out of the lists. Removing a shot unlinks it from
// `c`, so the walk starts again after each removal.
int VanishChildShots(cChara& c) {
  int removed = 0;
  for (bool again = true; again;) {
    again = false;
    for (const cChara::cShotLink& l : c.m_vLinkedShot) {
      if (l.role != kShotLinkOwner || !l.shot || !ShotAlive(*l.shot)) continue;
      EndShot(*l.shot);
      ++removed;
      again = true;
      break;
    }
  }
  return removed;
}

void VanishDescendants(cChara& c, const cChara& runner, bool withShots, int depth) {
  if (depth > kVanishDepthLimit) return;
  // The links change as children go: walk a copy of the children known now.
  cVector<cChara*> children;
  for (const cChara::cLink& l : c.m_vLinkedBy)
    if (l.kind == kLinkParent && l.other) children.push_back(l.other);
  for (cChara* d : children) {
    if (d->m_bDead) continue;
    if (withShots) VanishChildShots(*d);
    VanishDescendants(*d, runner, withShots, depth + 1);
    KillByCommand(*d, runner);
  }
}

// Vanish options 0 and 1 over one force: characters or shots, on the screen with range 0.
void VanishForce(cChara& c, int what, int force, bool screenOnly) {
  if (what == 0) {
    for (cChara* o : ForceList(force))
      if (o && o->m_bActive && !o->m_bDead && (!screenOnly || o->IsOnScreen())) KillByCommand(*o, c);
    return;
  }
  cShotList& shots = StageShots();
  cVector<cShot*> doomed;
  for (cShot* s : GameAt(shots.m_vForce, force))
    if (s && ShotAlive(*s) && (!screenOnly || s->IsOnScreen())) doomed.push_back(s);
  for (cShot* s : doomed) EndShot(*s);
}

template <int (*Worker)(cChara&, const cFlowCmd&)>
int RunWorker(cChara& chara, cRunCmd& state) {
  return state.m_lpCmd ? Worker(chara, *state.m_lpCmd) : 0;
}

}  // namespace

int DoWarp(cChara& c, const cFlowCmd& cmd, int fromStatus) {
  const cEdMove* m = cmd.m_spMove.get();
  if (!m) return 0;
  c.m_bScreenLockX = c.m_bScreenLockY = 0;
  const double saved[4] = {c.m_dX, c.m_dY, c.m_dRight, c.m_dBottom};
  const double d = (double(m->m_sDistanceClone) * c.m_sParam + m->m_sDistance) * 16;
  const int type = m->m_cSetType;
  if (type == kWarpByDirection) {
    MoveAlong(c, WarpDirection(c, m->m_cDirection), d);
  } else if (type >= 1 && type <= kTargetSlotCount) {
    cChara* t = c.TargetSlot(type - 1);
    if (!t) return 0;
    const int direction = WarpDirection(*t, m->m_cDirection);
    c.m_dX = t->m_dX + (t->m_nW >> 1) - (c.m_nW >> 1);
    c.m_dY = t->m_dY + (t->m_nH >> 1) - (c.m_nH >> 1);
    c.OnMovedX();
    c.OnMovedY();
    MoveAlong(c, direction, d);
  } else if (type == kWarpByCoordinates) {
    PlaceByCoordinates(c, *m, fromStatus);
  }
  UpdateRects(c);
  if (!c.IsInsideStage(0) || c.TouchesActiveBlock()) {
    c.m_dX = saved[0], c.m_dY = saved[1], c.m_dRight = saved[2], c.m_dBottom = saved[3];
    c.OnMovedY();
    c.OnMovedX();
    UpdateRects(c);
  } else if (!c.m_bFlying) {
    c.m_dSpeedY = 0;
  }
  if (type == kWarpByCoordinates && m->m_cTargetType == kFrameScreen) {
    c.m_bScreenLockX = c.m_bScreenLockY = 1;
    c.m_nScreenLockX = c.m_nScrLeft;
    c.m_nScreenLockY = c.m_nScrTop;
  }
  return 1;
}

void SetTargetSlot(cChara& chara, int slot, cChara* target, bool clear) {
  if (!target && !clear) return;
  chara.SetTargetSlot(slot, target);
}

int DoSetTarget(cChara& c, const cFlowCmd& cmd) {
  const int slot = CmdParamAt(cmd, 0);
  cChara* candidate = ChooseTarget(c, cmd);
  cChara* old = c.TargetSlot(slot);
  switch (CmdParamAt(cmd, 15)) {
    case 0: SetTargetSlot(c, slot, candidate, true); break;
    case 1: SetTargetSlot(c, slot, candidate, false); break;
    default: break;
  }
  if (CmdParamAt(cmd, 16)) {
    cChara* now = c.TargetSlot(slot);
    StoreCmdResults(now ? 1 : 2, now == old ? 2 : 1);
  }
  return 0;
}

int DoStatus2(cChara& c, const cFlowCmd& cmd) {
  const int whose = CmdParamAt(cmd, 0);
  const int state = CmdParamAt(cmd, 1);
  const int value = CmdParamAt(cmd, 2);
  int result = 1;
  if (whose == 5) {
    if (LiveStagePlay && (state == 0 || state == 1)) {
      const bool x = state == 0;
      (x ? PlayStage.m_nScrollKindX : PlayStage.m_nScrollKindY) = value;
      (x ? LiveStagePlay->m_Cam.x : LiveStagePlay->m_Cam.y)
          .SetAutoScroll(value, x ? PlayStage.m_nAutoScrollX : PlayStage.m_nAutoScrollY,
                         PlayStage.m_nSubSteps);
    }
  } else {
    cChara* s = whose == 0 ? &c : (whose >= 1 && whose <= 4 ? c.TargetSlot(whose - 1) : nullptr);
    if (!s) {
      result = 2;
    } else {
      switch (state) {
        case 0: KillByCommand(*s, c); break;
        case 1: s->m_Data.m_cTransparent = static_cast<int8_t>(value); break;
        case 2: s->m_Data.m_cFacingFixed = static_cast<int8_t>(value); break;
        case 3:
          if (s->m_nAttr1 != 0) {
            result = 2;
          } else if (!Players.empty()) {
            // Always the first player character changes, whichever player was named.
            Players[0].SetMoveType(value, 1, CmdParamAt(cmd, 3), CmdParamAt(cmd, 4));
          }
          break;
        case 4: s->m_Data.m_cInvincible = static_cast<int8_t>(value); break;
        case 5: {
          const int old = s->m_nScale;
          // A real change keeps the character from being taken as crushed while its new
          // size settles (2 frames), unless the older rule for sized flyers applies.
          if (!SystemData.m_bCompat829GiantFly && value != old) s->m_nResizeCountdown = 2;
          s->SetScale(value, old, 0);
          s->m_nScale = value;
          s->m_nScale16 = value * 16;
          s->m_Data.m_cGiant = static_cast<int8_t>(value);
          // The first player's hit-box display follows the new box sizes.
          if (s->m_nAttr1 == 0 && !Players.empty()) Players[0].BuildHitBoxView();
          break;
        }
        case 6:
          s->m_Data.m_cScrollSync = static_cast<int8_t>(value);
          s->m_bScrollCarried = static_cast<uint8_t>(value);
          break;
        default: break;
      }
    }
  }
  if (CmdParamAt(cmd, 5)) StoreCmdResult(result);
  return 0;
}

int CountLiveShots() {
  int n = 0;
  for (const cVector<cShot*>& list : StageShots().m_vForce)
    for (const cShot* s : list)
      if (s && !s->m_bRemove) ++n;
  return n;
}

int DoVanish(cChara& c, const cFlowCmd& cmd) {
  const bool report = CmdParamAt(cmd, 3) != 0;
  const int charasBefore = report ? CountLiveCharas() : 0;
  const int shotsBefore = report ? CountLiveShots() : 0;
  switch (CmdParamAt(cmd, 0)) {
    case 0:
    case 1:
      VanishForce(c, CmdParamAt(cmd, 0), CmdParamAt(cmd, 1), CmdParamAt(cmd, 2) == 0);
      break;
    case 2: VanishDescendants(c, c, false, 0); break;
    case 3: VanishChildShots(c); break;
    case 4:
      VanishChildShots(c);
      VanishDescendants(c, c, true, 0);
      break;
    case 5: VanishDescendants(c, c, true, 0); break;
    default: break;
  }
  if (report) StoreCmdResults(charasBefore - CountLiveCharas(), shotsBefore - CountLiveShots());
  return 0;
}

void RegisterWarpHandlers() {
  CmdHandlerTable[kCmdWarp] = [](cChara& c, cRunCmd& st) {
    if (!st.m_lpCmd) return 0;
    const int r = DoWarp(c, *st.m_lpCmd, 0);
    if (CmdParamAt(*st.m_lpCmd, 0)) StoreCmdResult(r ? 1 : 2);
    return 0;
  };
  CmdHandlerTable[kCmdSetTarget] = RunWorker<DoSetTarget>;
  CmdHandlerTable[kCmdStatus2] = RunWorker<DoStatus2>;
  CmdHandlerTable[kCmdErase] = RunWorker<DoVanish>;
}
