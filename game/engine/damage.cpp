// Immunity, damage and the damage and impact triggers of cChara.
#include "game/engine/damage.h"

#include <algorithm>
#include <climits>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/movement.h"
#include "game/engine/shot.h"
#include "model/database_global.h"

namespace {

HitEffectStarter EffectStarter = nullptr;
HitTriggerHook TriggerHook = nullptr;

// Trigger kinds of damage and impact.
enum : int8_t {
  // The Set kinds fire when the attack has power or impact at all, even if nothing got through;
  // the Dealt kinds also need a result. 1 to 4 go to the character that was hit, 20 to 23 to the
  // attacking side.
  kTrigDamageSet = 1, kTrigDamageDealt = 2, kTrigImpactSet = 3, kTrigImpactDealt = 4,
  kTrigAttackDamageSet = 20, kTrigAttackDamageDealt = 21, kTrigAttackImpactSet = 22,
  kTrigAttackImpactDealt = 23,
};

// The HP change of damage d: a loss, or a heal for a negative d, within the int range.
int HpChange(int64_t d) {
  // Negated in 64 bits: a d of INT_MIN becomes 2147483648, which no int holds, and is clamped to
  // INT_MAX.
  return static_cast<int>(std::clamp<int64_t>(-d, INT_MIN, INT_MAX));
}

// The sword's attack direction as a step vector: its current cel's direction.
cImpactSource ImpactOf(const cShot& s) {
  cImpactSource src;
  src.strength = s.m_Data.m_cImpact;
  src.facingSign = s.m_nDir ? 1 : -1;
  if (s.m_bIsShot) {
    src.speedX = s.m_dVX;
    src.speedY = s.m_bMovesY ? s.m_dVY : s.m_dSpeedY;
    // A shot with no speed on either axis counts as not moving.
    src.moving = src.speedX != 0 || src.speedY != 0;
    return src;
  }
  // Stays 0 when there are no sword types or the cel lies outside the type's frames; the source
  // then carries just strength and facing.
  int direction = 0;
  if (!Database.m_vSwordType.empty()) {
    const cEdSwordType& type = GameAt(Database.m_vSwordType, s.m_Data.m_cMoveType);
    if (s.m_nSwordCel >= 0 && s.m_nSwordCel < static_cast<int>(type.m_vFrame.size()))
      direction = type.m_vFrame[s.m_nSwordCel].m_nDirection;
  }
  // Y grows downwards, so 2 gives an upward step (-1) and 3 a downward one (1). Other directions
  // keep the default speeds.
  if (direction == 2 || direction == 3) {
    src.moving = 1;
    src.speedY = direction == 2 ? -1 : 1;
  }
  return src;
}

}  // namespace

int64_t DamageOf(int32_t power, int32_t defence) {
  int64_t d = power;
  // Power 50 against defence 80 gives -30, clamped to 0, so a strong defence never turns a hit
  // into healing. Against defence -20 it gives 70. Power -30 skips this line and heals 30 whatever
  // the defence.
  if (d > 0) d = std::clamp<int64_t>(d - defence, 0, kMaxDamage);
  return d;
}

void SetHitTriggerHook(HitTriggerHook hook) { TriggerHook = hook; }

void FireHitTrigger(cChara& chara, int kind, cChara* other, int8_t idFilter) {
  if (TriggerHook)
    TriggerHook(chara, kind, other, idFilter);
  else
    chara.TriggerEx(static_cast<int8_t>(kind), other, idFilter);
}

void SetHitEffectStarter(HitEffectStarter starter) { EffectStarter = starter; }

void StartHitEffect(int effect, double l1, double t1, double r1, double b1, double l2,
                    double t2, double r2, double b2, int giant) {
  if (EffectStarter) EffectStarter(effect, l1, t1, r1, b1, l2, t2, r2, b2, giant);
}

// A stage value of 0 or less counts as 1, as a factor of 0 would wipe out every immunity time.
int ImmunitySubSteps() { return PlayStage.m_nSubSteps > 0 ? PlayStage.m_nSubSteps : 1; }

// ---- immunity -----------------------------------------------------------------------------

void cChara::SetBlowImmunity() {
  const int time = m_nAttr1 ? PlayStage.m_nEnInvAny : PlayStage.m_nPlInvAny;
  // Replaces whatever was left, even a longer time. With 4 sub-steps and a time of 30 the
  // countdown starts at 120.
  m_nImmunity = ImmunitySubSteps() * time;
}

void cChara::SetHitImmunity(int attacker) {
  SetBlowImmunity();
  const int time = m_nAttr1 ? PlayStage.m_nEnInvSame : PlayStage.m_nPlInvSame;
  // Added without looking for an older entry of the same attacker; the body pass calls this after
  // IsImmuneTo was false. An entry with time 0 still counts until the next StepImmunity.
  m_lstImmunity.push_back({attacker, ImmunitySubSteps() * time});
}

void cChara::StepImmunity() {
  if (m_nImmunity > 0) --m_nImmunity;
  for (auto it = m_lstImmunity.begin(); it != m_lstImmunity.end();) {
    // Lowered before the test, so an entry of 3 goes at the third call. erase returns the next
    // entry, hence no increment in that branch.
    if (--it->countdown <= 0)
      it = m_lstImmunity.erase(it);
    else
      ++it;
  }
}

// Looks at the general countdown alone; the shot pass uses this, so the per-attacker list doesn't
// stop shots.
bool cChara::IsImmune() const { return m_nImmunity > 0; }

bool cChara::IsImmuneTo(int attacker) const {
  if (m_nImmunity > 0) return true;
  // The countdown isn't checked here: being in the list is enough, because StepImmunity removes
  // what has run out.
  return std::any_of(m_lstImmunity.begin(), m_lstImmunity.end(),
                     [attacker](const cImmunity& i) { return i.attacker == attacker; });
}

// ---- damage -------------------------------------------------------------------------------

int cChara::TakeCharaHit(cChara& attacker, int& damage, int& impact) {
  const int64_t d = DamageOf(attacker.m_Data.m_nBodyPower, m_Data.m_nDefence);
  // The reported damage is 0 for an invincible character, which holds back the Dealt triggers,
  // while AddHP below still receives the full change. Healing is reported as a negative number.
  damage = m_Data.m_cInvincible ? 0 : static_cast<int>(std::max<int64_t>(d, INT_MIN));
  // A result of 1 makes the combat pass call the defeat. No trigger fires here: the caller hands
  // damage and impact to TriggerCharaHit, by default after both characters have taken their hits.
  const int result = AddHP(HpChange(d), false, true) ? 1 : 0;
  if (attacker.m_Data.m_sBodyEffect != 0) {
    const cHitBox& a = m_BodyHitBox;
    const cHitBox& b = attacker.m_BodyHitBox;
    StartHitEffect(attacker.m_Data.m_sBodyEffect, a.m_dLeft, a.m_dTop, a.m_dRight, a.m_dBottom,
                   b.m_dLeft, b.m_dTop, b.m_dRight, b.m_dBottom, attacker.m_Data.m_cGiant);
  }
  impact = 0;
  ApplyCharaImpact(*this, attacker, &impact);
  return result;
}

int cChara::TakeShotHit(cShot& shot, int& damage, int& impact) {
  const int64_t d = DamageOf(shot.m_Data.m_nPower, m_Data.m_nDefence);
  damage = m_Data.m_cInvincible ? 0 : static_cast<int>(std::max<int64_t>(d, INT_MIN));
  const int result = AddHP(HpChange(d), false, true) ? 1 : 0;
  if (shot.m_Data.m_sEffect != 0) {
    const cHitBox& a = m_ShotHitBox;
    StartHitEffect(shot.m_Data.m_sEffect, a.m_dLeft, a.m_dTop, a.m_dRight, a.m_dBottom,
                   shot.m_dHitL, shot.m_dHitT, shot.m_dHitR, shot.m_dHitB,
                   shot.m_Data.m_cGiant);
  }
  impact = 0;
  // The shot is reduced to strength, facing and motion first, so shots and swords share one impact
  // path.
  ApplyShotImpact(*this, ImpactOf(shot), &impact);
  return result;
}

// ---- triggers -----------------------------------------------------------------------------

void cChara::TriggerCharaHit(cChara& attacker, int damage, int impact) {
  // A summoned attacker with m_bSummonAttack set is represented by its parent, which also gets the
  // attack triggers. Otherwise the attacker itself is named and no attack trigger fires.
  cChara* summoner = attacker.m_lpParent && attacker.m_bSummonAttack ? attacker.m_lpParent
                                                                     : nullptr;
  cChara* other = summoner ? summoner : &attacker;
  if (attacker.m_Data.m_nBodyPower != 0) {
    FireHitTrigger(*this, kTrigDamageSet, other, 0);
    // Power 10 against defence 20 deals 0: Set fires, Dealt does not. The same holds for healing,
    // whose damage is negative.
    if (damage >= 1) FireHitTrigger(*this, kTrigDamageDealt, other, 0);
    if (summoner) {
      FireHitTrigger(*summoner, kTrigAttackDamageSet, this, attacker.m_cSummonAttackFlow);
      if (damage >= 1) FireHitTrigger(*summoner, kTrigAttackDamageDealt, this, attacker.m_cSummonAttackFlow);
    }
  }
  if (attacker.m_Data.m_cBodyImpact != 0) {
    FireHitTrigger(*this, kTrigImpactSet, other, 0);
    // Unlike damage, an impact of either sign counts as dealt.
    if (impact != 0) FireHitTrigger(*this, kTrigImpactDealt, other, 0);
    if (summoner) {
      FireHitTrigger(*summoner, kTrigAttackImpactSet, this, attacker.m_cSummonAttackFlow);
      if (impact != 0) FireHitTrigger(*summoner, kTrigAttackImpactDealt, this, attacker.m_cSummonAttackFlow);
    }
  }
}

void cChara::TriggerShotHit(cShot& shot, int damage, int impact) {
  cChara* owner = shot.m_lpOwner;
  // The owner may be null and is passed on as such; the attack triggers need both an owner and
  // m_bAttack. The shot pass calls this before the defeat, so a killed character's triggers still
  // fire.
  cChara* attacker = owner && shot.m_bAttack ? owner : nullptr;
  if (shot.m_Data.m_nPower != 0) {
    FireHitTrigger(*this, kTrigDamageSet, owner, 0);
    if (damage >= 1) FireHitTrigger(*this, kTrigDamageDealt, owner, 0);
    if (attacker) {
      FireHitTrigger(*attacker, kTrigAttackDamageSet, this, shot.m_cAttackFlow);
      if (damage >= 1) FireHitTrigger(*attacker, kTrigAttackDamageDealt, this, shot.m_cAttackFlow);
    }
  }
  if (shot.m_Data.m_cImpact != 0) {
    FireHitTrigger(*this, kTrigImpactSet, owner, 0);
    if (impact != 0) FireHitTrigger(*this, kTrigImpactDealt, owner, 0);
    if (attacker) {
      FireHitTrigger(*attacker, kTrigAttackImpactSet, this, shot.m_cAttackFlow);
      if (impact != 0) FireHitTrigger(*attacker, kTrigAttackImpactDealt, this, shot.m_cAttackFlow);
    }
  }
}
