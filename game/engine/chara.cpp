// The run-time character: life cycle, links, status values, contacts and the flow engine.
#include "game/engine/chara.h"

#include <algorithm>

#include "foundation/report_log.h"
#include "game/data/game_globals.h"
#include "game/engine/flow_engine.h"
#include "game/engine/movement.h"
#include "game/engine/shot.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_camera.h"
#include "game/stage/stage_play.h"
#include "model/database_global.h"

namespace {

// What stepping a flow does to its character.
class cCharaStepHost : public cFlowStepHost {
 public:
  // Hosts are built on the stack around a single call and hold only a reference, so one must not
  // outlive its character.
  explicit cCharaStepHost(cChara& chara) : m_Chara(chara) {}
  void SetCurrentFlow(cRunFlow* flow) override {
    EvalContext().m_lpFlow = flow;
    // Commands write their results through this address, so it has to change together with the
    // current flow.
    EvalContext().m_lpResult = flow ? &flow->m_nVarA : nullptr;
  }
  void RunCommand(cRunCmd& cmd) override { m_Chara.RunCommand(&cmd); }
  void ApplyArrangements(cRunCmd& cmd, cRunFlow& flow) override {
    if (cmd.m_lpCmd) ::ApplyArrangements(*cmd.m_lpCmd, m_Chara, flow);
  }
  void MarkGroupStarted(int g) override {
    // The two marks have different lives: StepFlows clears the running mark after the group has
    // ended, ResetFlowMarks clears the started mark.
    m_Chara.m_vGroupRunning[g] = 1;
    m_Chara.m_vGroupStarted[g] = 1;
  }
  void MarkGroupEnded(int g) override {
    // Only noted here. The group stays marked as running until StepFlows clears it after all flows
    // have stepped.
    m_Chara.m_vGroupEnded[g] = 1;
    m_Chara.m_bGroupEnded = 1;
  }
  bool OldKeyHold() const override { return SystemData.m_bCompat873KeyHold != 0; }

 private:
  cChara& m_Chara;
};

ItemTaker TakeItemHook = nullptr;

constexpr int kAnimeFramesPerTenth = 6;
constexpr int64_t kMaxScore = 999999;

cStepScale StageScale() {
  cStepScale s;
  // At least 1, so durations counted in steps never shrink to nothing.
  s.steps = std::max(1, PlayStage.m_nSubSteps);
  return s;
}

}  // namespace

// ---- life cycle -------------------------------------------------------------------------

cChara::cChara() {}

// The copy aims at the same targets and parent as the original and registers itself with them.
// Nobody aims at the copy yet, so the copied incoming links are dropped before LinkOutgoing adds
// its own. A character that targets itself becomes a copy that targets itself. Shot links stay
// with the original.
cChara::cChara(const cChara& other) : cObject(other) {
  CopyMembers(other);
  m_vLinkedBy.clear();
  ReplaceSelf(&other);
  LinkOutgoing();
}

// A move carries the identity along: characters and shots that pointed at the source point here
// afterwards. The source's UnlinkAll comes last and then finds only its own outgoing links, whose
// back entries it removes.
cChara::cChara(cChara&& other) noexcept : cObject(other) {
  CopyMembers(other);
  ReplaceSelf(&other);
  LinkOutgoing();
  RepointIncoming(&other);
  TakeShotLinks(other);
  other.UnlinkAll();
}

// The old links have to go before the members are overwritten, or others would keep pointing here
// for a character that is gone. The test for self-assignment matters because UnlinkAll would
// otherwise wipe the source.
cChara& cChara::operator=(cChara&& other) noexcept {
  if (this == &other) return *this;
  UnlinkAll();
  cObject::operator=(other);
  CopyMembers(other);
  ReplaceSelf(&other);
  LinkOutgoing();
  RepointIncoming(&other);
  TakeShotLinks(other);
  other.UnlinkAll();
  return *this;
}

cChara::~cChara() { UnlinkAll(); }

// Copying and moving both go through this list, so a new member has to be added here or it is lost
// whenever a character moves within its container. m_vLinkedShot is absent because TakeShotLinks
// hands it over separately.
void cChara::CopyMembers(const cChara& o) {
  m_vTarget = o.m_vTarget;
  m_lpParent = o.m_lpParent;
  m_vLinkedBy = o.m_vLinkedBy;
  m_bSummonAttack = o.m_bSummonAttack;
  m_cSummonAttackFlow = o.m_cSummonAttackFlow;
  m_Data = o.m_Data;
  m_nFlowSerial = o.m_nFlowSerial;
  m_vRunFlow = o.m_vRunFlow;
  m_vGroupRunning = o.m_vGroupRunning;
  m_vGroupEnded = o.m_vGroupEnded;
  m_vGroupStarted = o.m_vGroupStarted;
  m_bGroupEnded = o.m_bGroupEnded;
  m_bFlowDelete = o.m_bFlowDelete;
  m_dPlacedX = o.m_dPlacedX;
  m_dPlacedY = o.m_dPlacedY;
  m_bMoveAnime = o.m_bMoveAnime;
  m_nMoveAnime = o.m_nMoveAnime;
  m_nMoveAnimePriority = o.m_nMoveAnimePriority;
  m_dImpactX = o.m_dImpactX;
  m_dImpactY = o.m_dImpactY;
  m_bImpacted = o.m_bImpacted;
  m_dPrevImpactY = o.m_dPrevImpactY;
  m_bNoGravity = o.m_bNoGravity;
  m_nLastSideBlock = o.m_nLastSideBlock;
  m_bInAir = o.m_bInAir;
  m_bJumpCut = o.m_bJumpCut;
  m_bJumping = o.m_bJumping;
  m_bHeadBump = o.m_bHeadBump;
  m_nJumpBlockSteps = o.m_nJumpBlockSteps;
  m_bJumpStarted = o.m_bJumpStarted;
  m_nAirSteps = o.m_nAirSteps;
  m_lpGroundBlock = o.m_lpGroundBlock;
  m_lpLandBlock = o.m_lpLandBlock;
  m_lpPrevLandBlock = o.m_lpPrevLandBlock;
  m_nResizeCountdown = o.m_nResizeCountdown;
  m_bScreenLockX = o.m_bScreenLockX;
  m_bScreenLockY = o.m_bScreenLockY;
  m_nScreenLockX = o.m_nScreenLockX;
  m_nScreenLockY = o.m_nScreenLockY;
  std::copy(o.m_bNotAccel, o.m_bNotAccel + 2, m_bNotAccel);
  m_bFalling = o.m_bFalling;
  m_nStandCell = o.m_nStandCell;
  m_nPrevStandCell = o.m_nPrevStandCell;
  m_nBlockAction = o.m_nBlockAction;
  m_dBlockActionAmount = o.m_dBlockActionAmount;
  m_nBlockActionTimer = o.m_nBlockActionTimer;
  m_bJumpHoldBlocked = o.m_bJumpHoldBlocked;
  m_nJumpLength = o.m_nJumpLength;
  m_nItemCooldown = o.m_nItemCooldown;
  m_nItemCell = o.m_nItemCell;
  m_vTouchedItems = o.m_vTouchedItems;
  m_bDead = o.m_bDead;
  m_nDeathFrames = o.m_nDeathFrames;
  m_lstAnime = o.m_lstAnime;
  m_CharaEffect = o.m_CharaEffect;
  m_nCrush = o.m_nCrush;
  m_bSqueezeX1 = o.m_bSqueezeX1;
  m_bSqueezeX2 = o.m_bSqueezeX2;
  m_bSqueezeY1 = o.m_bSqueezeY1;
  m_bSqueezeY2 = o.m_bSqueezeY2;
  m_dSqueezeX1 = o.m_dSqueezeX1;
  m_dSqueezeX2 = o.m_dSqueezeX2;
  m_dSqueezeY1 = o.m_dSqueezeY1;
  m_dSqueezeY2 = o.m_dSqueezeY2;
  m_bLeftBlockChara = o.m_bLeftBlockChara;
  m_lpRideChara = o.m_lpRideChara;
  m_nRideCharaId = o.m_nRideCharaId;
  std::copy(o.m_RideWork, o.m_RideWork + 4, m_RideWork);
  std::copy(o.m_SavedPos, o.m_SavedPos + 4, m_SavedPos);
  m_nHP = o.m_nHP;
  m_HPGauge = o.m_HPGauge;
  m_nSP = o.m_nSP;
  m_SPGauge = o.m_SPGauge;
  m_vCharaVar = o.m_vCharaVar;
  m_nImmunity = o.m_nImmunity;
  m_lstImmunity = o.m_lstImmunity;
  m_bKilled = o.m_bKilled;
  m_nScale = o.m_nScale;
  m_nScale16 = o.m_nScale16;
  m_BodyHitBox = o.m_BodyHitBox;
  m_ShotHitBox = o.m_ShotHitBox;
  // The copied run flows point into the source's flows until they are bound to ours.
  RebindRunFlows();
}

// A link is the pair of character and kind, so one character can be listed several times, once per
// target slot and once as a child. The search keeps a pair from being entered twice.
void cChara::AddLink(cChara* at, cChara* other, int kind) {
  const cLink link{other, kind};
  if (std::find(at->m_vLinkedBy.begin(), at->m_vLinkedBy.end(), link) == at->m_vLinkedBy.end())
    at->m_vLinkedBy.push_back(link);
}

void cChara::RemoveLink(cChara* at, cChara* other, int kind) {
  auto& v = at->m_vLinkedBy;
  v.erase(std::remove(v.begin(), v.end(), cLink{other, kind}), v.end());
}

// Repairs pointers to itself after a copy. The incoming list is corrected too, so LinkOutgoing
// finds the self link already there and does not double it.
void cChara::ReplaceSelf(const cChara* from) {
  for (cChara*& t : m_vTarget)
    if (t == from) t = this;
  if (m_lpParent == from) m_lpParent = this;
  for (cLink& l : m_vLinkedBy)
    if (l.other == from) l.other = this;
}

void cChara::LinkOutgoing() {
  // The slot number serves as the link's kind, which lets the other side find exactly the slot to
  // clear or re-point.
  for (int j = 0; j < static_cast<int>(m_vTarget.size()); ++j)
    if (m_vTarget[j]) AddLink(m_vTarget[j], this, j);
  if (m_lpParent) AddLink(m_lpParent, this, kLinkParent);
}

// Walks the incoming links taken over from the source and turns each pointer that still names the
// source towards this character.
void cChara::RepointIncoming(cChara* from) {
  for (cLink& l : m_vLinkedBy) {
    if (l.kind == kLinkParent) {
      if (l.other->m_lpParent == from) l.other->m_lpParent = this;
    } else if (l.kind >= 0 && l.kind < static_cast<int>(l.other->m_vTarget.size()) &&
               l.other->m_vTarget[l.kind] == from) {
      l.other->m_vTarget[l.kind] = this;
    }
  }
  // `from` no longer has these: its UnlinkAll must not clear the re-pointed slots.
  from->m_vLinkedBy.clear();
}

// Resets the character for play from its data record. With null data the record already in m_Data
// is kept and the hit and skill points start at 0.
void cChara::Setup(const cEdChara* data, double x, double y, int16_t clone) {
  m_sParam = clone;
  // Must precede the reset of the target slots: UnlinkAll needs the old pointers to remove this
  // character from the lists of its former targets.
  UnlinkAll();
  m_vTarget.assign(kTargetSlotCount, nullptr);
  m_nFlowSerial = 0;
  m_vGroupRunning.assign(kFlowGroupCount, 0);
  m_vGroupEnded.assign(kFlowGroupCount, 0);
  m_vGroupStarted.assign(kFlowGroupCount, 0);
  m_bGroupEnded = m_bFlowDelete = 0;
  m_dPlacedX = x;
  m_dPlacedY = y;
  m_dImpactX = m_dImpactY = m_dPrevImpactY = 0;
  m_bImpacted = 0;
  m_bJumpCut = m_bJumping = m_bHeadBump = m_nAirSteps = 0;
  m_nJumpBlockSteps = m_bJumpStarted = 0;
  m_bScreenLockX = m_bScreenLockY = m_nScreenLockX = m_nScreenLockY = 0;
  ClearContacts();
  m_lpGroundBlock = m_lpLandBlock = m_lpPrevLandBlock = nullptr;
  m_lpRideChara = m_nRideCharaId = 0;
  m_bLeftBlockChara = 0;
  m_nHP = m_nSP = 0;
  m_nLastSideBlock = -1;
  m_bNotAccel[0] = m_bNotAccel[1] = 0;
  m_bFalling = 0;
  m_nStandCell = m_nPrevStandCell = -1;
  m_nBlockAction = m_nBlockActionTimer = 0;
  m_dBlockActionAmount = 0;
  m_bJumpHoldBlocked = m_nJumpLength = 0;
  // A character starts in the air until a landing clears this.
  m_bInAir = 1;
  m_HPGauge = m_SPGauge = cGauge();
  m_vCharaVar.assign(kCharaVarCount, 0);
  if (data) {
    m_Data = *data;
    m_nHP = m_Data.m_nHp;
    m_nSP = m_Data.m_nSp;
  }
  m_bScrollCarried = static_cast<uint8_t>(m_Data.m_cScrollSync);
  m_dFriction = RealSetting(m_Data.m_sInertiaStop);
  m_nScale = m_Data.m_cGiant > 0 ? m_Data.m_cGiant : 1;
  m_nScale16 = m_nScale * 16;
  SetSightRange(m_Data.m_cViewRange);
  m_bKilled = 0;
  m_bDead = 0;
  m_nDeathFrames = 0;
  m_nCrush = 0;
  m_CharaEffect = cCharaEffect();
  if (m_Data.m_sInitEffect != 0)
    m_CharaEffect.Start(m_Data.m_sInitEffect, m_Data.m_cInitEffectExec, m_Data.m_cInitEffectLoop);
  m_nImmunity = 0;
  m_lstImmunity.clear();
  // Without animation sets (no database loaded) the animation table stays as it is.
  if (!Database.m_vAnimeSet.empty()) SetAnimeSet(m_Data.m_sAnimeSet, true);
  m_lstAnime.clear();
  m_bSummonAttack = 0;
  m_cSummonAttackFlow = 0;
}

void cChara::SetSightRange(int halfBlocks) {
  m_cSight = m_Data.m_cViewShape;
  // The range is limited to 0 to 40 half blocks of 16 pixels: 10 gives a radius of 160, and 50
  // gives 640.
  m_nSightRadius = std::clamp(halfBlocks, 0, 40) * 16;
  // The in-front kinds put the circle's or square's back edge on the character's back edge.
  m_nSightOffset = m_nSightRadius;
}

void cChara::SetAnimeSet(int16_t set, bool forced) {
  // Setup has to force the change, because m_Data already holds the set's number by then and the
  // table would never be built.
  if (!forced && set == m_Data.m_sAnimeSet) return;
  m_Data.m_sAnimeSet = set;
  const cEdAnimeSet& entry = GameAt(Database.m_vAnimeSet, set);
  cVector<cAnimeSeq> table;
  table.reserve(entry.m_vSlot.size());
  for (const cEdAnime& anime : entry.m_vSlot) {
    cAnimeSeq seq;
    seq.reserve(anime.m_vFrame.size() + 1);
    for (const cEdAnimeFrame& f : anime.m_vFrame)
      seq.push_back({f.m_nCel, f.m_nTime * kAnimeFramesPerTenth, 1});
    // Each sequence ends with a restart entry, the extra place reserved above.
    seq.push_back({kAnimeRestart, 0, 1});
    table.push_back(seq);
  }
  m_Anime.SetSequences(table);
}

// Moves the character vertically when its scale level changes. keepFeet uses the picture's height
// less its offset: one level up with picture height 32 and offset 4 moves y by 4 - 32 = -28.
// Otherwise the body height is used. The same level changes nothing.
void cChara::AdjustPosForScale(int newLevel, int oldLevel, int flag) {
  if (newLevel == oldLevel) return;
  const double d = newLevel - oldLevel;
  bool keepFeet = flag != 0;
  // With this switch on, the caller's flag is ignored and the second switch alone decides.
  if (SystemData.m_bCompat829GiantFly) keepFeet = !SystemData.m_bCompat260GiantFlyPos;
  if (keepFeet) {
    m_dY += d * m_nPicOffY - d * m_nPicH;
  } else {
    m_dY -= d * m_nH;
  }
  OnMovedY();
}

void cChara::LinkDefaults(cChara* parent) {
  // Without a player character the slot stays empty.
  SetTargetSlot(0, Players.empty() ? nullptr : &Players[0]);
  // The old parent's entry has to go before the pointer is overwritten, since afterwards it could
  // not be found.
  if (m_lpParent) RemoveLink(m_lpParent, this, kLinkParent);
  m_lpParent = parent;
  if (parent) AddLink(parent, this, kLinkParent);
}

// Each shot keeps the position of its link (by role) in the character's list, so adding,
// finding and removing a link take constant time however many shots a character fires;
// the list's order means nothing.
void cChara::AddShotLink(cShot* shot, int role) {
  // Position 0 belongs to the target link and position 1 to the owner link, so a shot can be
  // linked in both roles at once.
  int32_t& pos = shot->m_nLinkPos[role != kShotLinkTarget];
  const cShotLink link{shot, role};
  if (pos >= 0 && pos < static_cast<int>(m_vLinkedShot.size()) && m_vLinkedShot[pos] == link)
    return;
  pos = static_cast<int32_t>(m_vLinkedShot.size());
  m_vLinkedShot.push_back(link);
}

// The last link moves into the freed place and its shot learns the new position: removing the
// first of a, b, c leaves c, b with c at 0. A stale position or one that names another link is
// ignored.
void cChara::RemoveShotLink(cShot* shot, int role) {
  int32_t& pos = shot->m_nLinkPos[role != kShotLinkTarget];
  const cShotLink link{shot, role};
  if (pos < 0 || pos >= static_cast<int>(m_vLinkedShot.size()) || !(m_vLinkedShot[pos] == link))
    return;
  const cShotLink last = m_vLinkedShot.back();
  m_vLinkedShot[pos] = last;
  last.shot->m_nLinkPos[last.role != kShotLinkTarget] = pos;
  m_vLinkedShot.pop_back();
  // Has to come last: when the removed link is itself the last one, the line that updates the
  // moved shot writes this same field.
  pos = -1;
}

void cChara::UnlinkShots() {
  // Each pointer is cleared only if it still names this character, but the stored position is
  // reset in any case.
  for (const cShotLink& l : m_vLinkedShot) {
    if (l.role == kShotLinkTarget && l.shot->m_lpTarget == this) l.shot->m_lpTarget = nullptr;
    if (l.role == kShotLinkOwner && l.shot->m_lpOwner == this) l.shot->m_lpOwner = nullptr;
    l.shot->m_nLinkPos[l.role != kShotLinkTarget] = -1;
  }
  m_vLinkedShot.clear();
}

void cChara::TakeShotLinks(cChara& from) {
  // The list keeps its order, so the positions stored in the shots stay right and only their
  // pointers change.
  m_vLinkedShot = from.m_vLinkedShot;
  from.m_vLinkedShot.clear();
  for (const cShotLink& l : m_vLinkedShot) {
    if (l.shot->m_lpTarget == &from) l.shot->m_lpTarget = this;
    if (l.shot->m_lpOwner == &from) l.shot->m_lpOwner = this;
  }
}

// Cuts both directions: first the shots' and other characters' pointers to this one, then this
// one's own slots and parent together with their back entries. Afterwards no registered pointer
// leads here, which is why the destructor calls it.
void cChara::UnlinkAll() {
  UnlinkShots();
  for (const cLink& l : m_vLinkedBy) {
    if (l.kind == kLinkParent) {
      if (l.other->m_lpParent == this) l.other->m_lpParent = nullptr;
    } else if (l.kind >= 0 && l.kind < static_cast<int>(l.other->m_vTarget.size()) &&
               l.other->m_vTarget[l.kind] == this) {
      l.other->m_vTarget[l.kind] = nullptr;
    }
  }
  m_vLinkedBy.clear();
  for (int j = 0; j < static_cast<int>(m_vTarget.size()); ++j) {
    if (m_vTarget[j]) RemoveLink(m_vTarget[j], this, j);
    m_vTarget[j] = nullptr;
  }
  if (m_lpParent) RemoveLink(m_lpParent, this, kLinkParent);
  m_lpParent = nullptr;
}

// The way to change a slot: it keeps the back links in step with the pointer, and a null character
// empties the slot. A slot out of range is reported and changes nothing, whereas TargetSlot just
// returns null for one.
void cChara::SetTargetSlot(int slot, cChara* chara) {
  if (slot < 0 || slot >= kTargetSlotCount) {
    ReportBadPosition('V', slot, kTargetSlotCount, sizeof(cChara*), kStopPostClose);
    return;
  }
  if (static_cast<int>(m_vTarget.size()) < kTargetSlotCount)
    m_vTarget.resize(kTargetSlotCount, nullptr);
  cChara*& s = m_vTarget[slot];
  if (s == chara) return;
  if (s) RemoveLink(s, this, slot);
  s = chara;
  if (s) AddLink(s, this, slot);
}

cChara* cChara::TargetSlot(int slot) const {
  return slot >= 0 && slot < static_cast<int>(m_vTarget.size()) ? m_vTarget[slot] : nullptr;
}

// The position is worked out for scale 1 first and then adjusted to the actual scale, so the order
// of these lines matters.
void cChara::PlaceAtCell(int column, int row) {
  m_dX = (column + kStageMargin) * kCellPixels + m_nBasePicOffX + 0.5;
  m_dY = (row + kStageMargin) * kCellPixels + m_nBasePicOffY;
  ApplyScaleChange(m_nScale, 1, 1);
  OnMovedX();
  OnMovedY();
}

void cChara::SetCellX(int cell) {
  const int level = m_Data.m_cGiant > 0 ? m_Data.m_cGiant : 1;
  m_dX = (cell + kStageMargin) * kCellPixels + m_nBasePicOffX + 0.5;
  if (level != 1) {
    // Half of the added width goes to each side. At level 3 with a base width of 20, x moves left
    // by 2 * 10 = 20.
    m_dX -= (level - 1) * (m_nBaseW / 2.0);
    ClampX(2);
  }
  OnMovedX();
}

void cChara::SetCellY(int cell, int keepFeet) {
  const int level = m_Data.m_cGiant > 0 ? m_Data.m_cGiant : 1;
  m_dY = (cell + kStageMargin) * kCellPixels + m_nBasePicOffY;
  // y was set for level 1, so the adjustment starts from 1 and not from the previous level.
  AdjustPosForScale(level, 1, keepFeet);
  OnMovedY();
}

void cChara::SetHitBox(bool bottomAligned, int width, int height) {
  // The box is centred on 16 horizontally and counted from the body's offset in the picture:
  // offset 6 and width 20 give 16 - 6 - 10 = 0. Bottom aligned, offset 4 and height 24 give 32 - 4
  // - 24 = 4. Each entry of the hit box gets the same rectangle.
  const int left = 16 - m_nBasePicOffX - (width >> 1);
  const int top = bottomAligned ? 32 - m_nBasePicOffY - height : 16 - m_nBasePicOffY - (height >> 1);
  for (auto& rel : m_BodyHitBox.m_nRel) {
    rel[0] = left;
    rel[1] = top;
    rel[2] = width;
    rel[3] = height;
  }
}

// Players are searched before the other characters; null when no one has the id.
cChara* FindCharaBySerial(int id) {
  for (cCharaPlayer& p : Players)
    if (p.m_nId == id) return &p;
  for (cCharaCom& c : Charas)
    if (c.m_nId == id) return &c;
  return nullptr;
}

// ---- status values ------------------------------------------------------------------------

bool cChara::AddHP(int amount, bool forced, bool showGauge) {
  const int maxHp = m_Data.m_nHp;
  // Invincibility stops losses that are not forced; gains pass.
  if (!forced && amount <= 0 && m_Data.m_cInvincible) return false;
  // A gain is cut to what fits, so the gauge shows the real change: 90 of 100 plus 30 counts as
  // 10.
  if (amount > 0) amount = std::min(amount, maxHp - m_nHP);
  m_nHP = std::max(0, std::min(maxHp, m_nHP + amount));
  // True tells the caller that the points have run out. No gauge is started then, and the death
  // itself is left to the caller.
  if (m_nHP <= 0) {
    m_nHP = 0;
    return true;
  }
  if (showGauge) ShowHPChange(amount);
  return false;
}

namespace {
void ShowGaugeChange(cGauge& g, int value, int maximum, int amount) {
  if (amount == 0) return;
  g.m_nFrames = kGaugeFrames;
  // The maximum can be 0 for a character without points: no gauge length then.
  g.m_nLength = maximum > 0 ? static_cast<int>(static_cast<int64_t>(value) * kGaugePixels / maximum) : 0;
  // The change in gauge pixels, signed like the amount. It runs off at a sixtieth per frame.
  g.m_dChange = maximum > 0 ? static_cast<double>(amount) * kGaugePixels / maximum : 0;
  g.m_dPerFrame = g.m_dChange * (1.0 / 60);
}
}  // namespace

void cChara::ShowHPChange(int amount) { ShowGaugeChange(m_HPGauge, m_nHP, m_Data.m_nHp, amount); }

bool cChara::AddSP(int amount, bool showGauge) {
  const int maxSp = m_Data.m_nSp;
  if (amount > 0) amount = std::min(amount, maxSp - m_nSP);
  m_nSP = std::max(0, std::min(maxSp, m_nSP + amount));
  // True here means the character has no skill points at all, not that they have run out as in
  // AddHP.
  if (maxSp <= 0) return true;
  if (showGauge) ShowSPChange(amount);
  return false;
}

void cChara::ShowSPChange(int amount) { ShowGaugeChange(m_SPGauge, m_nSP, m_Data.m_nSp, amount); }

// ---- death -------------------------------------------------------------------------------

void SetItemTaker(ItemTaker taker) { TakeItemHook = taker; }

// Without an installed taker nothing is taken and the result is 0.
int TakeItem(cItem& item, cChara& taker) { return TakeItemHook ? TakeItemHook(item, taker) : 0; }

// Runs the death flows while targets and parent are still linked, then adds the score and hands
// the carried item to the first player. Returns 1 when the stage is to end or the taker returned
// 1; the character is then neither unlinked nor marked dead. Otherwise it is marked dead and its
// death effect starts.
int cChara::Kill() {
  Trigger(kTimingDeath);
  RunFlows(true);
  // Added in 64 bits so that the sum cannot overflow before it is limited to 0 to 999999.
  const int64_t score = static_cast<int64_t>(Progress.m_nScore) + m_Data.m_nScore;
  Progress.m_nScore = static_cast<int32_t>(std::max<int64_t>(0, std::min(kMaxScore, score)));
  int taken = 0;
  if (const cItem* item = GetExtra()) {
    // The taker works on a copy, so the item held by the character is not changed by it.
    cItem carried = *item;
    if (!Players.empty()) taken = TakeItem(carried, Players[0]);
  }
  if ((LiveStagePlay && LiveStagePlay->m_nEndRequest == 1) || taken == 1) return 1;
  UnlinkAll();
  m_bDead = 1;
  if (m_Data.m_sDeathEffect != 0)
    m_CharaEffect.Start(m_Data.m_sDeathEffect, m_Data.m_cDeathEffectExec, 0);
  return 0;
}

// ---- contacts -----------------------------------------------------------------------------

void cChara::ClearContacts() {
  m_bSqueezeX1 = m_bSqueezeX2 = m_bSqueezeY1 = m_bSqueezeY2 = 0;
  m_dSqueezeX1 = m_dSqueezeX2 = m_dSqueezeY1 = m_dSqueezeY2 = 0;
}

// X1 is the left side and X2 the right, Y1 the top and Y2 the bottom. The flag is always set; the
// speed of the pressing object is kept only when there is one and the switch is off, and a later
// contact overwrites it.
void cChara::SetSqueezeX1(const cObject* o) {
  m_bSqueezeX1 = 1;
  if (!SystemData.m_bCompat911Crush && o) m_dSqueezeX1 = o->m_dSpeedX;
}
void cChara::SetSqueezeX2(const cObject* o) {
  m_bSqueezeX2 = 1;
  if (!SystemData.m_bCompat911Crush && o) m_dSqueezeX2 = o->m_dSpeedX;
}
void cChara::SetSqueezeY1(const cObject* o) {
  m_bSqueezeY1 = 1;
  if (!SystemData.m_bCompat911Crush && o) m_dSqueezeY1 = o->m_dSpeedY;
}
void cChara::SetSqueezeY2(const cObject* o) {
  m_bSqueezeY2 = 1;
  if (!SystemData.m_bCompat911Crush && o) m_dSqueezeY2 = o->m_dSpeedY;
}

// Contact on both sides is not enough: at least one side must move inwards and the gap must not
// widen. Left speed 2 and right speed 1 is a squeeze, left 1 and right 2 is not, and two resting
// sides never are.
bool cChara::IsSqueezedX() const {
  return m_bSqueezeX1 && m_bSqueezeX2 && (m_dSqueezeX1 > 1e-8 || m_dSqueezeX2 < -1e-8) &&
         m_dSqueezeX1 >= m_dSqueezeX2;
}
bool cChara::IsSqueezedY() const {
  return m_bSqueezeY1 && m_bSqueezeY2 && (m_dSqueezeY1 > 1e-8 || m_dSqueezeY2 < -1e-8) &&
         m_dSqueezeY1 >= m_dSqueezeY2;
}

void cChara::Land() {
  m_dSqueezeY2 = 0;
  m_bSqueezeY2 = 1;
  m_dSpeedY = m_dInertiaY = 0;
  m_nAirSteps = m_bInAir = m_bJumping = m_bJumpCut = m_bImpacted = 0;
  m_bFalling = 0;
  if (m_nAttr1 != 0) m_bHeadBump = 0;
  // Puts the bottom edge just above the 32-pixel cell it entered: 325.4 lies 5 into its cell, so y
  // moves up by 6 and the bottom becomes 319.4. This precedes the triggers, so their flows see the
  // final position.
  m_dY -= (SafeTrunc(m_dBottom) & 31) + 1;
  OnMovedY();
  FireCharaTrigger(*this, 11);
  FireCharaTrigger(*this, 15);
  FireCharaTrigger(*this, 17);
}

void cChara::HeadBump() {
  m_bJumpCut = m_bJumping = m_bSqueezeY1 = m_bHeadBump = 1;
  m_dSpeedY = m_dInertiaY = 0;
  if (!SystemData.m_bCompat780HeadBump) CancelImpactY();
  // Puts the top edge into the next cell down: 325.4 lies 5 into its cell, so y moves by 27 to
  // 352.4.
  m_dY += 32 - (SafeTrunc(m_dY) & 31);
  OnMovedY();
  FireCharaTrigger(*this, 11);
  FireCharaTrigger(*this, 15);
  FireCharaTrigger(*this, 16);
}

void cChara::LeaveRide(bool flag) {
  m_lpRideChara = 0;
  // The speed is dropped only without a vertical impact, so a knock that ends the ride keeps its
  // speed.
  if (m_dImpactY == 0) m_dSpeedY = 0;
  if (flag) m_bLeftBlockChara = 1;
}

void cChara::SavePosition() {
  m_SavedPos[0] = m_dX;
  m_SavedPos[1] = m_dY;
  m_SavedPos[2] = m_dRight;
  m_SavedPos[3] = m_dBottom;
}

// Writes all four edges directly, so they match the saved box without a call to OnMovedX or
// OnMovedY.
void cChara::RestorePosition() {
  m_dX = m_SavedPos[0];
  m_dY = m_SavedPos[1];
  m_dRight = m_SavedPos[2];
  m_dBottom = m_SavedPos[3];
}

// ---- flows --------------------------------------------------------------------------------

int cChara::StepsPerFrame() const { return StageScale().steps; }

// Builds a fresh run state for a flow. It is bound first, then its commands are set up and given
// their type's initialiser, and the animation schedule is built last.
void cChara::InitRunFlow(cRunFlow& run, cFlow& flow, bool insert) {
  run = cRunFlow();
  run.Bind(&flow);
  // Serials count up for the life of the character, so a removed flow's number is not handed to a
  // later one until Setup starts again at 0.
  run.m_nSerial = m_nFlowSerial++;
  run.InitCommands(m_sParam, StageScale());
  for (cRunCmd& c : run.m_vCmd) {
    if (!c.m_lpCmd) continue;
    const int type = FlowCmdType(*c.m_lpCmd);
    if (type >= 0 && type < kCmdTypeCount && CmdInitTable[type]) CmdInitTable[type](c, *this);
  }
  run.BuildSchedule(Database.m_vAnime, StageScale());
  // An inserted flow starts with the key marked as held unless it allows key repeat.
  if (insert) run.m_bKeyHeld = 1 - (flow.m_cKeyRepeat ? 1 : 0);
}

// Without insert the run states are rebuilt and bound straight to the flows passed in, which must
// therefore stay in place. With insert the flows are copied into the character's own list at the
// position, or at the end for -1 or a position out of range. Either way the loops are unrolled in
// the caller's flows first.
void cChara::AddFlows(cVector<cFlow>& flows, bool insert, int position) {
  for (cFlow& f : flows) ExpandLoops(f.m_vCmd);
  cVector<cFlow>& own = m_Data.m_vFlow;
  if (!insert) {
    m_vRunFlow.clear();
    m_vRunFlow.resize(flows.size());
    for (size_t i = 0; i < flows.size(); ++i) InitRunFlow(m_vRunFlow[i], flows[i], false);
    return;
  }
  const int count = static_cast<int>(flows.size());
  const bool inside = position != -1 && position >= 0 && position < static_cast<int>(own.size());
  const int at = inside ? position : static_cast<int>(own.size());
  const cVector<cFlow> added = flows;  // `flows` may be our own vector
  own.insert(own.begin() + at, added.begin(), added.end());
  m_vRunFlow.insert(m_vRunFlow.begin() + std::min<size_t>(at, m_vRunFlow.size()), count, cRunFlow());
  for (int i = 0; i < count; ++i) InitRunFlow(m_vRunFlow[at + i], own[at + i], true);
  // The insertion may have moved every flow in memory, so all run states are bound again, not just
  // the new ones.
  RebindRunFlows();
}

// Run states and own flows belong together by index; a run state beyond the last flow is left
// without one.
void cChara::RebindRunFlows() {
  cVector<cFlow>& own = m_Data.m_vFlow;
  for (size_t i = 0; i < m_vRunFlow.size(); ++i) {
    cRunFlow& r = m_vRunFlow[i];
    if (i < own.size()) {
      r.Bind(&own[i]);
    } else {
      r.m_lpFlow = nullptr;
    }
  }
}

// The flow is ended first so that its group is marked as ended, then its animations go by serial.
// Both lists lose the same index to stay parallel, and the rest is bound again because the flows
// have shifted.
void cChara::RemoveFlow(int index) {
  if (index < 0 || index >= static_cast<int>(m_vRunFlow.size())) {
    ReportBadPosition('V', index, static_cast<int>(m_vRunFlow.size()),
                      ReportedElementSize<cRunFlow>::value, kStopPostClose);
    return;
  }
  cCharaStepHost host(*this);
  m_vRunFlow[index].End(host);
  RemoveFlowAnimes(m_vRunFlow[index].m_nSerial);
  m_vRunFlow.erase(m_vRunFlow.begin() + index);
  if (index < static_cast<int>(m_Data.m_vFlow.size()))
    m_Data.m_vFlow.erase(m_Data.m_vFlow.begin() + index);
  RebindRunFlows();
}

// Id 0 removes all flows and animations and returns 0. Any other id removes the matching flows and
// returns the index of the first one, or -1 for none.
int cChara::RemoveFlowsById(int8_t id) {
  cCharaStepHost host(*this);
  if (id == 0) {
    for (cRunFlow& r : m_vRunFlow) r.End(host);
    m_vRunFlow.clear();
    m_Data.m_vFlow.clear();
    m_lstAnime.clear();
    return 0;
  }
  int first = -1;
  for (int i = 0; i < static_cast<int>(m_vRunFlow.size());) {
    if (m_vRunFlow[i].m_lpFlow && m_vRunFlow[i].m_lpFlow->m_cId == id) {
      if (first < 0) first = i;
      // The index does not advance here, because the next flow has moved into this place.
      RemoveFlow(i);
    } else {
      ++i;
    }
  }
  return first;
}

void cChara::StartScheduledAnimations() {
  for (const cRunFlow& r : m_vRunFlow) {
    if (!r.m_bRunning || r.m_bPaused) continue;
    for (const cAnimeSchedule& e : r.m_vSchedule) {
      // An animation number past the table has nothing to play.
      if (e.m_sAnime < 0 || e.m_sAnime >= static_cast<int>(AnimeSequences.size())) continue;
      // Entries start on an exact match of the frame, so a frame that is passed over starts
      // nothing.
      if (e.m_nStart == r.m_nFrame)
        m_lstAnime.push_front(MakeScheduledAnime(e, AnimeSequences, r.m_nSerial));
    }
  }
}

void cChara::PauseFlowAnimes(int serial) {
  ::PauseFlowAnimes(m_lstAnime, serial, SystemData.m_bCompat903FlowPause != 0);
}

void cChara::StartRunFlow(cRunFlow& flow) {
  cCharaStepHost host(*this);
  flow.Start(host);
}

void cChara::EndRunFlow(cRunFlow& flow) {
  cCharaStepHost host(*this);
  flow.End(host);
}

void cChara::StopRunFlowForever(cRunFlow& flow) {
  cCharaStepHost host(*this);
  flow.StopForever(host);
}

// Allows the flows to be tried and started again. Running, paused and stopped states are
// untouched.
void cChara::ResetFlowMarks() {
  for (cRunFlow& r : m_vRunFlow) r.m_bTried = r.m_bStarted = 0;
  std::fill(m_vGroupStarted.begin(), m_vGroupStarted.end(), 0);
}

int cChara::RunCommand(cRunCmd* state) {
  // Set before the checks, so the context names this command even when no handler runs; StepFlows
  // and TriggerEx clear it at the end.
  EvalContext().m_lpCmd = state;
  if (!state || !state->m_lpCmd) return 0;
  const int type = FlowCmdType(*state->m_lpCmd);
  if (type < 0 || type >= kCmdTypeCount) {
    // A stored kind that no handler knows does nothing.
    LogReport("command type %d has no handler", type);
    return 0;
  }
  return CmdHandlerTable[type] ? CmdHandlerTable[type](*this, *state) : 0;
}

// Starts the flows with this timing whose conditions hold. m_bTried limits repeated attempts until
// ResetFlowMarks, and the switches decide when it is set: before the other checks, before the
// conditions, or only once the conditions have held.
void cChara::TriggerEx(int8_t kind, cChara* other, int8_t idFilter) {
  cEvalContext& ctx = EvalContext();
  const bool oldRepeat = SystemData.m_bCompat734FlowRepeat && !SystemData.m_bCompat523FlowCond;
  const bool newRepeat = !SystemData.m_bCompat734FlowRepeat && !SystemData.m_bCompat523FlowCond;
  const bool oldCond3 = SystemData.m_bCompat860StatusCond3 != 0;
  for (size_t i = 0; i < m_vRunFlow.size(); ++i) {
    cRunFlow& r = m_vRunFlow[i];
    if (!r.m_lpFlow || r.m_lpFlow->m_cTiming != kind) continue;
    ctx.m_lpFlow = &r;
    ctx.m_lpResult = &r.m_nVarA;
    if (oldRepeat) {
      if (r.m_bTried) continue;
      r.m_bTried = 1;
    }
    if (r.m_bRunning || r.m_bPaused || r.m_bStopped || r.m_bStarted) continue;
    // A flow with the timing kTimingAlways waits while another of its group runs or has started
    // since the last reset. Group 0 does not exclude anything.
    if (kind == kTimingAlways && r.Group() != 0 &&
        (m_vGroupRunning[r.Group()] || m_vGroupStarted[r.Group()]))
      continue;
    // A filter below 1 lets every id through.
    if (idFilter >= 1 && r.m_lpFlow->m_cId != idFilter) continue;
    if (newRepeat) {
      if (r.m_bTried) continue;
      if (oldCond3) r.m_bTried = 1;
    }
    if (r.m_lpFlow->m_cTimingTarget && other) {
      const int slot = r.m_lpFlow->m_cTimingTargetNo;
      cChara* before = TargetSlot(slot);
      // The other character goes into the slot before the test because the conditions may look at
      // it; if they fail, the previous target comes back.
      SetTargetSlot(slot, other);
      if (!FlowConditionsHold(*this, r)) {
        SetTargetSlot(slot, before);
        continue;
      }
    } else if (!FlowConditionsHold(*this, r)) {
      continue;
    }
    // Marked only after the conditions held, so a flow that failed can be tried again by a later
    // trigger.
    if (!oldCond3) r.m_bTried = 1;
    r.m_nInputIndex = FlowInputIndex(*this);
    cCharaStepHost host(*this);
    r.Start(host);
  }
  // The context points into the run flow list, so it is emptied before anyone can change that
  // list.
  ctx.m_lpFlow = nullptr;
  ctx.m_lpResult = nullptr;
  ctx.m_lpCmd = nullptr;
}

void cChara::StartFrameSpeeds() {
  const cStageCamera& cam = StageCamera();
  // A camera axis that has reached its limit no longer scrolls, so it carries no one.
  const double scrollX = cam.x.m_bAtLimit ? 0 : cam.x.m_dAutoSpeed;
  const double scrollY = cam.y.m_bAtLimit ? 0 : cam.y.m_dAutoSpeed;
  if (SystemData.m_bCompat212ScrollSpeed) {
    // As up to version 2.12: only a flying player character moves with the scroll.
    const bool carried = m_nAttr1 == 0 && m_bFlying;
    m_dSpeedX = carried ? scrollX : 0;
    if (m_bFlying) m_dSpeedY = carried ? scrollY : 0;
    return;
  }
  m_dSpeedX = m_bScrollCarried ? scrollX : 0;
  // Only flying characters have their vertical speed replaced; for the others it carries over from
  // the frame before.
  if (m_bFlying) m_dSpeedY = m_bScrollCarried ? scrollY : 0;
}

// Advances the running flows by one step and then picks the standing animation. Returns 1 when the
// character has no hit points left, or early when a flow has killed it; the clean-up after the
// loop is then left to a later call.
int cChara::StepFlows(bool deathOnly, bool stopOnKilled) {
  cEvalContext& ctx = EvalContext();
  StartFrameSpeeds();
  m_bNoGravity = 0;
  m_bNotAccel[0] = m_bNotAccel[1] = 1;
  m_bMoveAnime = m_nMoveAnime = m_nMoveAnimePriority = 0;
  if (m_nResizeCountdown > 0) --m_nResizeCountdown;
  // Precedes the stepping, so the schedule is compared with each flow's frame number before this
  // step changes it.
  StartScheduledAnimations();
  cCharaStepHost host(*this);
  for (size_t i = 0; i < m_vRunFlow.size(); ++i) {
    cRunFlow& r = m_vRunFlow[i];
    if (!r.m_bRunning) continue;
    // A running flow without commands ends at once, even when it is paused.
    if (r.m_vCmd.empty()) {
      r.End(host);
      continue;
    }
    if (r.m_bPaused || r.m_bStopped) continue;
    if (deathOnly && r.Timing() != kTimingDeath) continue;
    if (r.Step(host)) r.End(host);
    // Death flows are exempt from the hit point test, since they run when the points are already
    // gone.
    if ((stopOnKilled && m_bKilled) ||
        (!deathOnly && r.Timing() != kTimingDeath && m_nHP <= 0)) {
      ctx = cEvalContext();
      return 1;
    }
  }
  ctx.m_lpFlow = nullptr;
  ctx.m_lpResult = nullptr;
  ctx.m_lpCmd = nullptr;
  if (m_bFlowDelete) {
    // Removal waits until the loop is over, so the indexes and references in it stay valid. Going
    // backwards keeps the places still to be visited from shifting.
    for (int i = static_cast<int>(m_vRunFlow.size()) - 1; i >= 0; --i)
      if (m_vRunFlow[i].m_bDeleteRequested) RemoveFlow(i);
    m_bFlowDelete = 0;
  }
  if (m_bGroupEnded) {
    for (int g = 0; g < static_cast<int>(m_vGroupEnded.size()); ++g) {
      // The group becomes free only now, after all flows have stepped.
      if (m_vGroupEnded[g] == 1) m_vGroupRunning[g] = m_vGroupEnded[g] = 0;
    }
    m_bGroupEnded = 0;
  }
  // Forced: every frame of an animation set is marked uninterruptible, so an unforced change
  // would never take.
  if (m_bMoveAnime) {
    m_Anime.ChangeAnime(m_nMoveAnime, true);
  } else if (m_dInertiaX == 0 && m_dInertiaY == 0) {
    // The resting animation, 2 when flying and 0 otherwise, is chosen only when no inertia is
    // left. A character still sliding keeps its current one.
    m_Anime.ChangeAnime(m_bFlying ? 2 : 0, true);
  }
  return m_nHP <= 0;
}
