// The shot object, its flight and the stage's shot list.
#include "game/engine/shot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>
#include <utility>

#include "foundation/report_log.h"
#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/movement.h"
#include "game/stage/block_cell.h"
#include "game/stage/collision.h"
#include "game/stage/stage_camera.h"
#include "model/database_global.h"

namespace {

// ClampX compares a shot's width with this margin: a shot at least this wide may overhang the
// stage's left and right ends, a narrower one is held inside.
constexpr int kPlayMargin = 10;  // blocks of play area beside the stage

// The shot animation: sequence 0 (swords, never stepped), sequence 1 (shots, two cels).
const int32_t kSwordSeq[] = {0, 7, 0, 1, 7, 0, 2, 7, 0, -1, 0, 0};
const int32_t kShotSeq[] = {0, 8, 0, 1, 8, 0, -2, 0, 0};
const int32_t* const kShotAnime[] = {kSwordSeq, kShotSeq, nullptr};

// Pixel conversions go through SafeTrunc because a plain cast of NaN or an out-of-range double to
// int is undefined.
int Trunc(double v) { return SafeTrunc(v); }

const cEdSwordType* SwordTypeOf(int type) {
  if (Database.m_vSwordType.empty()) return nullptr;
  return &GameAt(Database.m_vSwordType, type);
}

}  // namespace

// Never below 1, so ShotTimeScale can be used as a divisor without a check.
int ShotSteps() { return PlayStage.m_nSubSteps > 0 ? PlayStage.m_nSubSteps : 1; }
double ShotTimeScale() { return static_cast<double>(ShotSteps()); }

// ---- the object ---------------------------------------------------------------------------

cShot::cShot() = default;

cShot::cShot(const cEdShot& record) : m_Data(record) {}

cShot::~cShot() { Unlink(); }

// Both pointers end as null, so a second call does nothing. Retire unlinks a shot, and the
// destructor calls this again when the spare is reused.
void cShot::Unlink() {
  if (m_lpTarget) m_lpTarget->RemoveShotLink(this, kShotLinkTarget);
  m_lpTarget = nullptr;
  if (m_lpOwner) m_lpOwner->RemoveShotLink(this, kShotLinkOwner);
  m_lpOwner = nullptr;
}

bool cShot::HasHit(const cChara* c) const {
  return std::find(m_lstHit.begin(), m_lstHit.end(), c) != m_lstHit.end();
}

// Speeds in `p` are pixels per frame and are stored per step. The function only sets the target
// and owner pointers; LinkNewShot must follow to register the shot with those characters.
void cShot::Setup(int id, cChara& owner, int kind, cEdShot& s, const cShotParam& p) {
  const double d = ShotTimeScale();
  // The minimum scale of 1 is written into the caller's record too, before the copy is taken.
  if (s.m_cGiant <= 0) s.m_cGiant = 1;
  m_Data = s;
  const int dir = p.m_dVX > 0 ? 1 : p.m_dVX == 0 ? owner.m_nDir : 0;
  int w = 16, h = 16;
  if (kind == kCmdKindSword) {
    w = p.m_nHitW;
    h = p.m_nHitH;
    m_bIsShot = 0;
  } else {
    m_bIsShot = 1;
  }
  // A sword finds its owner by this number in every step and ends when the lookup gives null.
  m_nOwnerId = owner.m_nId;
  // A spare's animation keeps the patterns: only the sequence starts again.
  cObject::Setup(id, owner.m_nAttr1, owner.m_nAttr2, s.m_cForce, 0,
                 m_bPatterned ? nullptr : kShotAnime, m_bIsShot ? 1 : 0, 0, 0, w, h, 16, 16, dir,
                 1, 0);
  if (m_bPatterned) m_Anime.SetAnime(m_bIsShot ? 1 : 0, true);
  m_bPatterned = 1;
  m_nPicW = m_nBasePicW = 16;
  m_nPicH = m_nBasePicH = 16;
  m_sParam = static_cast<int16_t>(p.m_nClone);
  m_bMovesY = 1;
  // The force goes into the object as well as the record copy, because SpawnShot picks the force
  // list, and HitsBlock tests cells, by m_nAttr3.
  if (s.m_cSameForce) {
    m_Data.m_cForce = static_cast<int8_t>(owner.m_nAttr3);
    m_nAttr3 = owner.m_nAttr3;
  }
  if (!m_bIsShot) {
    m_HitBox[0] = m_HitBox[1] = 0;
    m_HitBox[2] = w;
    m_HitBox[3] = h;
  } else {
    const bool player = owner.m_nAttr1 == 0;
    const int bw = player ? PlayStage.m_nPlShotCharaW : PlayStage.m_nEnShotCharaW;
    const int bh = player ? PlayStage.m_nPlShotCharaH : PlayStage.m_nEnShotCharaH;
    // Centres the box in the 16-pixel picture: a width of 6 gives 8 - 3 = 5, so it covers columns
    // 5 to 10.
    m_HitBox[0] = 8 - (bw >> 1);
    m_HitBox[1] = 8 - (bh >> 1);
    m_HitBox[2] = bw;
    m_HitBox[3] = bh;
  }
  // OnScaleChanged multiplies this unscaled copy, so repeated scale changes do not compound.
  std::copy(m_HitBox, m_HitBox + 4, m_BaseHitBox);
  m_nScale = 1;
  const int scale = m_Data.m_cGiant;
  if (scale != 1) {
    m_nScale = scale;
    SetScale(scale, 1, 1);
  }
  m_dX = p.m_nX;
  ClampX();
  m_dY = p.m_nY;
  ClampY(2);
  m_dVX = p.m_dVX / d;
  m_dVY = p.m_dVY / d;
  if (s.m_cAccelOn) {
    m_bAccel = 1;
    // This division by d turns the speed gain into pixels per step, and SetAccelVector divides by
    // d again to spread it over the steps. With values 30 and 5 and clone number 2 it is (30 + 10)
    // * 0.1 = 4 pixels per frame, gained over 60 frames whatever d is.
    m_dAccel = (s.m_sAccel + s.m_sAccelClone * p.m_nClone) * 0.1 / d;
    SetAccelVector(m_dAccelX, m_dAccelY, p.m_dVX, p.m_dVY);
  } else {
    m_bAccel = 0;
    m_dAccel = m_dAccelX = m_dAccelY = 0;
  }
  m_dSpeedX = m_dSpeedY = 0;
  m_bScrollCarried = s.m_cScrollSync;
  // One lifetime unit is six frames: 10 units at 2 sub-steps give 120 steps.
  if (s.m_cLifeOn) m_nLifeSteps = p.m_nLifetime * ShotSteps() * 6;
  if (s.m_cRangeOn) {
    // The distance counts in 16 pixels and includes the shot's own width: distance 10 and width 16
    // leave 144 pixels, which at 4 pixels per step is a count of 36.
    const double remaining = std::max(0, p.m_nDistance * 16 - m_nW);
    const double sp = std::fabs(p.m_dSpeed / d);
    if (remaining > 0 && sp > 0) {
      m_nFlightSteps = Trunc(remaining / sp);
    } else {
      m_nFlightSteps = Trunc(d);
      if (sp > 0 && Trunc(d * sp) > m_nW) m_nFlightSteps = Trunc(m_nW / sp);
    }
    // A flight shorter than one frame is stretched to a whole frame and slowed to match. With 144
    // pixels left, 50 per step and d = 4, the count of 2 becomes 4 and a horizontal speed becomes
    // 144 / 4 = 36. Both axes share that amount by their part of |vx| + |vy|.
    if (m_nFlightSteps < d) {
      const double sum = std::fabs(p.m_dVX) + std::fabs(p.m_dVY);
      m_dVX = sum > 0 ? remaining / d * p.m_dVX / sum : 0;
      m_dVY = sum > 0 ? remaining / d * p.m_dVY / sum : 0;
      m_nFlightSteps = Trunc(d);
    }
  }
  m_nStepCount = m_nSwordCel = m_nTurnStep = m_nHomingEnd = m_bMoveDone = 0;
  m_lpTarget = GameAt(owner.m_vTarget, s.m_cMoveTarget);
  m_lpOwner = &owner;
  m_bRemove = 0;
  m_bAttack = s.m_cAttack;
  m_cAttackFlow = s.m_cValidFlow;
}

// Splits m_dAccel, which must be set beforehand, along the direction of flight; a shot without
// velocity has no direction and gets none. For velocity (3, 4), m_dAccel 60 and d = 1 the result
// is (0.6, 0.8). A negative m_dAccel slows the shot.
void cShot::SetAccelVector(double& ax, double& ay, double vx, double vy) const {
  const double d = ShotTimeScale();
  const auto f = [d](double v) { return v / d / 60.0; };
  if (vx == 0 && vy == 0) {
    ax = ay = 0;
  } else if (vx == 0) {
    ax = 0;
    ay = vy < 0 ? -f(m_dAccel) : f(m_dAccel);
  } else if (vy == 0) {
    ay = 0;
    ax = vx < 0 ? -f(m_dAccel) : f(m_dAccel);
  } else {
    const double n = std::sqrt(vx * vx + vy * vy);
    ax = f(vx / n * m_dAccel);
    ay = f(vy / n * m_dAccel);
  }
}

// Also refreshes the right edge, the hit rectangle and the 32-pixel block columns, so it must
// follow every change of m_dX or the width. At x = 90 and width 16 the right edge is 105, giving
// columns 2 and 3.
void cShot::ClampX() {
  const cScrollAxis& a = StageCamera().x;
  const int limit = a.m_nTotal;
  const bool small = m_nW < kPlayMargin * kCellPixels;
  if (m_dX < 0) {
    if (small) m_dX = 0;
  } else if (m_dX + m_nW - 1 >= limit && small) {
    m_dX = limit - m_nW;
  }
  m_dRight = m_dX + m_nW - 1;
  UpdateRectX();
  m_nColL = Trunc(m_dX) >> 5;
  m_nColR = Trunc(m_dRight) >> 5;
}

void cShot::UpdateRectX() {
  m_dHitL = Trunc(m_dX) + m_HitBox[0];
  m_dHitR = m_dHitL + m_HitBox[2] - 1;
}

void cShot::UpdateRectY() {
  m_dHitT = Trunc(m_dY) + m_HitBox[1];
  m_dHitB = m_dHitT + m_HitBox[3] - 1;
}

void cShot::OnScaleChanged(int scale) {
  for (int i = 0; i < 4; ++i) m_HitBox[i] = m_BaseHitBox[i] * scale;
  ClampX();
  ClampY(2);
}

// Raises the shot by half its base height per scale step, so its middle stays in place as it
// grows: base height 16 from scale 1 to 3 moves it up 2 * 8 = 16 pixels.
void cShot::AdjustPosForScale(int newScale, int oldScale, int) {
  if (newScale == oldScale) return;
  m_dY -= static_cast<double>(newScale - oldScale) * (m_nBaseH / 2);
  ClampY(2);
}

// Position and camera are truncated separately, so the result can differ from truncating their
// difference: 100.9 and 0.95 give 100, not 99.
void cShot::UpdateScreenRect() {
  const cStageCamera& cam = StageCamera();
  m_nScrLeft = Trunc(m_dX) - Trunc(cam.x.m_dPos);
  m_nScrTop = Trunc(m_dY) - Trunc(cam.y.m_dPos);
  m_nScrRight = m_nScrLeft + m_nW - 1;
  m_nScrBottom = m_nScrTop + m_nH - 1;
}

// Works out this step's speeds without moving a shot; StepY and StepX apply them afterwards. True
// means that the caller must remove the object.
bool cShot::Move() {
  if (!m_bIsShot) return FollowOwner();
  const cStageCamera& cam = StageCamera();
  const double scrollX = cam.x.m_bAtLimit ? 0 : cam.x.m_dAutoSpeed;
  const double scrollY = cam.y.m_bAtLimit ? 0 : cam.y.m_dAutoSpeed;
  // The step speed restarts from the scroll speed or zero, and m_dVX is added below. Without
  // m_bMovesY the vertical speed is left alone, because gravity builds up in it from step to step.
  if (!SystemData.m_bCompat212ScrollSpeed && m_bScrollCarried) {
    m_dSpeedX = scrollX;
    if (m_bMovesY) m_dSpeedY = scrollY;
  } else {
    m_dSpeedX = 0;
    if (m_bMovesY) m_dSpeedY = 0;
  }
  ShotMoveRoutineAt(m_Data.m_cMoveType)(*this);
  if (m_bAccel) {
    m_dVX += m_dAccelX;
    if (m_bMovesY) m_dVY += m_dAccelY;
    else m_dSpeedY += m_dAccelY;
  }
  m_dSpeedX += m_dVX;
  if (m_bMovesY) m_dSpeedY = m_dVY + m_dSpeedY;
  if (m_Data.m_cLifeOn) {
    // Tested before counting down, so a count of N allows N moves and the next call ends the shot.
    if (m_nLifeSteps <= 0) return true;
    --m_nLifeSteps;
  }
  if (m_dSpeedX != 0) m_nDir = m_dSpeedX < 0 ? 0 : 1;
  if (m_Data.m_cRangeOn) {
    // The step that brings the count to zero already ends the flight, before StepX and StepY run
    // for it.
    if (m_nFlightSteps > 0) --m_nFlightSteps;
    if (m_nFlightSteps == 0) {
      if (!m_Data.m_cNoVanishAtEnd) return true;
      // The count stays at zero, so this branch runs again in each later step and clears the
      // velocity that acceleration has added meanwhile.
      m_dVX = m_dVY = 0;
      m_Data.m_cMoveType = 0;
      if (m_bScrollCarried) {
        if (!cam.x.m_bAtLimit) m_dSpeedX = cam.x.m_dAutoSpeed;
        if (m_bMovesY && !cam.y.m_bAtLimit) m_dSpeedY = cam.y.m_dAutoSpeed;
      } else {
        m_dSpeedX = 0;
        if (m_bMovesY) m_dSpeedY = 0;
      }
    }
  }
  return false;
}

void cShot::StepX() {
  if (m_dAccelX != 0) m_dSpeedX += m_dAccelX;
  if (m_dSpeedX == 0) return;
  const double limit = PlayStage.m_dSpeedStep;
  // The cap applies to this step's speed and leaves m_dVX as it is; a limit of zero or less means
  // no cap.
  if (limit > 0) m_dSpeedX = std::clamp(m_dSpeedX, -limit, limit);
  m_dX += m_dSpeedX;
  ClampX();
}

void cShot::StepY() {
  if (m_dAccelY != 0) m_dSpeedY += m_dAccelY;
  if (m_dSpeedY == 0) return;
  const double limit = PlayStage.m_dSpeedStep;
  // For a shot under gravity m_dSpeedY carries over to the next step, so this cap also bounds its
  // falling speed.
  if (limit > 0) m_dSpeedY = std::clamp(m_dSpeedY, -limit, limit);
  m_dY += m_dSpeedY;
  ClampY(2);
}

bool cShot::HitsBlock() const {
  if (m_Data.m_cPierceBlock) return false;
  const int x = Trunc(m_dX), y = Trunc(m_dY);
  const auto stops = [&](int dx, int dy) {
    // Cells outside the grid hold no block (CellIndexAt gives -1 there).
    const int px = x + dx, py = y + dy;
    if (px < 0 || py < 0) return false;
    return CellBlockType(CellIndexAt(px >> 5, py >> 5), m_nAttr3) != kBlockPassable;
  };
  // Wide shots are probed every 32 pixels and at the last column and row, so no block between two
  // probes is missed. A width of 80 probes columns 0, 32, 64 and 79.
  if (m_nW > 32) {
    for (int dx = 0;; dx += 32) {
      const int cx = std::min(dx, m_nW - 1);
      for (int dy = 0;; dy += 32) {
        const int cy = std::min(dy, m_nH - 1);
        if (stops(cx, cy)) return true;
        if (cy >= m_nH - 1) break;
      }
      if (cx >= m_nW - 1) break;
    }
    return false;
  }
  const int r = m_nW - 1, b = m_nH - 1;
  return stops(0, 0) || stops(0, b) || stops(r, 0) || stops(r, b);
}

// Places a sword beside its owner for the current cel. True ends it: the owner or the sword type
// is not found, or the cels have run out.
bool cShot::FollowOwner() {
  cChara* owner = FindCharaBySerial(m_nOwnerId);
  if (!owner) return true;
  const cEdSwordType* type = SwordTypeOf(m_Data.m_cMoveType);
  if (!type || type->m_vFrame.empty() || m_nSwordCel >= static_cast<int>(type->m_vFrame.size()))
    return true;
  const cEdSwordFrame& cel = type->m_vFrame[m_nSwordCel];
  // The placement below is derived from the owner's screen rectangle, so that must be brought up
  // to date first.
  owner->UpdateScreenPos();
  m_nDir = owner->m_nDir;
  // The size changes only on the first step of a cel, when the counter has just been reset.
  if (m_nStepCount == 0) {
    m_nBaseW = m_nBasePicW = m_BaseHitBox[2] = cel.m_nWidth;
    m_nBaseH = m_nBasePicH = m_BaseHitBox[3] = cel.m_nHeight;
    m_nW = m_nPicW = m_HitBox[2] = m_nScale * cel.m_nWidth;
    m_nH = m_nPicH = m_HitBox[3] = m_nScale * cel.m_nHeight;
  }
  const cStageCamera& cam = StageCamera();
  const double sx = cam.x.m_dPos, sy = cam.y.m_dPos;
  const int ol = owner->m_nScrLeft, ot = owner->m_nScrTop, orr = owner->m_nScrRight,
            ob = owner->m_nScrBottom;
  const int ow = orr - ol + 1, oh = ob - ot + 1;
  const bool left = owner->m_nDir == 0;
  // Adding the camera position turns screen edges into stage coordinates. By default the sword
  // lies in front: an owner facing left at screen x 100 with the camera at 320 and a sword 48 wide
  // gives x = 372, so it ends at 419, just beside the owner at 420. Case 1 is behind, 2 above and
  // 3 below.
  switch (cel.m_nDirection) {
    case 1:
      m_nDir = left ? 1 : 0;
      m_dX = left ? orr + sx + 1 : ol + sx - m_nW;
      m_dY = ot + oh / 2 + sy - m_nH / 2;
      break;
    case 2:
      m_dX = ol + ow / 2 + sx - m_nW / 2;
      m_dY = ot + sy - m_nH;
      break;
    case 3:
      m_dX = ol + ow / 2 + sx - m_nW / 2;
      m_dY = ob + sy + 1;
      break;
    default:
      m_dX = left ? ol + sx - m_nW : orr + sx + 1;
      m_dY = ot + oh / 2 + sy - m_nH / 2;
      break;
  }
  const double ox = m_nScale * cel.m_nOffsetX, oy = m_nScale * cel.m_nOffsetY;
  // Offsets are given for an owner facing left; facing right negates those whose mirror flag is
  // set.
  m_dX += left || !cel.m_bMirrorX ? ox : -ox;
  m_dY += left || !cel.m_bMirrorY ? oy : -oy;
  ClampX();
  ClampY(2);
  // With m_nTime 1 and one sub-step the limit is 6, so the cel changes on the seventh call.
  if (++m_nStepCount > cel.m_nTime * ShotSteps() * 6) {
    m_nStepCount = 0;
    if (++m_nSwordCel >= static_cast<int>(type->m_vFrame.size())) return true;
  }
  return false;
}

// ---- the shot list ------------------------------------------------------------------------

void cShotList::Clear() {
  // The force lists hold bare pointers into m_lst, so they are emptied first. Destroying a shot
  // unlinks it, so the characters it still points to must be alive here.
  for (auto& v : m_vForce) v.clear();
  m_lst.clear();
  m_lstSpare.clear();
}

namespace {

// Ends a shot: unlinked and moved to the spares (its force list is the caller's). The
// following element.
std::list<cShot>::iterator Retire(cShotList& list, std::list<cShot>::iterator it) {
  it->Unlink();
  it->m_lstHit.clear();
  it->m_bListed = 0;
  // Taken before the splice, since afterwards the iterator would lead on through the spare list.
  const auto next = std::next(it);
  list.m_lstSpare.splice(list.m_lstSpare.end(), list.m_lst, it);
  return next;
}

}  // namespace

cShotList& StageShots() {
  static cShotList list;
  return list;
}

// Only shots of move types 3 and 6 keep a target. For a sword the same field is an index into the
// sword types, hence the m_bIsShot test. Clearing the pointer keeps Unlink from removing a link
// that was never added.
void LinkNewShot(cShot& shot) {
  const int type = shot.m_Data.m_cMoveType;
  if (shot.m_bIsShot && (type == 3 || type == 6) && shot.m_lpTarget)
    shot.m_lpTarget->AddShotLink(&shot, kShotLinkTarget);
  else
    shot.m_lpTarget = nullptr;
  if (shot.m_lpOwner) shot.m_lpOwner->AddShotLink(&shot, kShotLinkOwner);
}

// Takes the shot out of its force list before retiring it and returns the following element, so a
// caller can go on iterating.
std::list<cShot>::iterator RemoveShot(cShotList& list, std::list<cShot>::iterator it) {
  const int force = it->m_nAttr3;
  if (force >= 0 && force < static_cast<int>(list.m_vForce.size())) {
    cVector<cShot*>& v = list.m_vForce[force];
    auto p = std::find(v.begin(), v.end(), &*it);
    if (p != v.end()) v.erase(p);
  }
  return Retire(list, it);
}

void RemoveShot(cShotList& list, cShot& shot) {
  // m_itSelf is an iterator into the live list only while m_bListed is set, so removing a retired
  // shot again does nothing.
  if (shot.m_bListed) RemoveShot(list, shot.m_itSelf);
}

// While the loop runs, the force lists may still point to shots already retired, so nothing called
// from it may rely on them.
void StepShots(cShotList& list, bool firstStepOfFrame) {
  // Removed shots leave the list at once; the force lists, which hold the shots in list
  // order, are rebuilt once at the end, so a mass removal stays linear.
  bool removed = false;
  const auto remove = [&](std::list<cShot>::iterator it) {
    removed = true;
    return Retire(list, it);
  };
  for (auto it = list.m_lst.begin(); it != list.m_lst.end();) {
    cShot& s = *it;
    if (s.Move()) {
      it = remove(it);
      continue;
    }
    // Gravity comes after Move and before StepY, so it counts in the same step.
    if (!s.m_bMovesY) s.m_dSpeedY += PlayStage.m_dGravityStep;
    s.StepY();
    s.StepX();
    // The vanish lines are tested once per frame and not for swords; the area depends on whether
    // m_nAttr1 is 0.
    if (firstStepOfFrame && s.m_bIsShot) {
      const int area = s.m_nAttr1 == 0 ? 3 : 4;
      if (s.IsPastVanishLine(PlayStage.m_VanishArea[area])) {
        it = remove(it);
        continue;
      }
    }
    if (s.HitsBlock()) {
      it = remove(it);
      continue;
    }
    ++it;
  }
  if (!removed) return;
  for (auto& v : list.m_vForce) v.clear();
  for (cShot& s : list.m_lst) GameAt(list.m_vForce, s.m_nAttr3).push_back(&s);
}

// The returned reference stays valid when other shots come and go, because list elements do not
// move; after the shot is retired, a later spawn may reuse its place.
cShot& SpawnShot(cShotList& list, int id, cChara& owner, int kind, cEdShot& record,
                 const cShotParam& p) {
  if (list.m_lstSpare.empty()) {
    list.m_lst.emplace_back(record);
  } else {
    // A fresh shot in a spare's place, with the spare's animation patterns.
    list.m_lst.splice(list.m_lst.end(), list.m_lstSpare, list.m_lstSpare.begin());
    cShot& spare = list.m_lst.back();
    cAnimePlayer anime = std::move(spare.m_Anime);
    const int32_t patterned = spare.m_bPatterned;
    // Rebuilding the object in the same list node resets every field, so no state of the earlier
    // shot survives except the animation and its flag, which are saved above.
    spare.~cShot();
    new (&spare) cShot(record);
    spare.m_Anime = std::move(anime);
    spare.m_bPatterned = patterned;
  }
  cShot& added = list.m_lst.back();
  added.m_itSelf = std::prev(list.m_lst.end());
  added.m_bListed = 1;
  // Setup must come before the next two calls: it settles m_nAttr3, which selects the force list,
  // and the pointers that LinkNewShot registers.
  added.Setup(id, owner, kind, record, p);
  GameAt(list.m_vForce, added.m_nAttr3).push_back(&added);
  LinkNewShot(added);
  return added;
}
