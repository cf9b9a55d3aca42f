// Character damage: the immunity timers, the damage of body hits and of shot and sword hits,
// and the triggers that follow a hit (cChara's damage members are defined in damage.cpp).
// The hit effect goes through one starter that the effect instances install. Game thread
// only.
#pragma once

#include <cstdint>

// Damage is capped here; a positive power loses the defence first.
constexpr int kMaxDamage = 999999;

// The damage of attack power `power` against `defence`: a positive power minus the defence
// within 0 .. kMaxDamage; zero or a negative power (healing) unchanged. 64-bit, so no power
// overflows.
int64_t DamageOf(int32_t power, int32_t defence);

// Starts hit effect `effect` (Effect database, 1 ..) placed from the hit character's box
// and the attacker's box (stage pixels, inclusive), with the attacker's giant level. Until
// a starter is installed nothing is shown; null restores that.
using HitEffectStarter = void (*)(int effect, double l1, double t1, double r1, double b1,
                                  double l2, double t2, double r2, double b2, int giant);
void SetHitEffectStarter(HitEffectStarter starter);
void StartHitEffect(int effect, double l1, double t1, double r1, double b1, double l2,
                    double t2, double r2, double b2, int giant);

// The triggers of hits (damage, impact, contact and attack) start the character's flows
// (cChara::TriggerEx); a hook installed here takes them instead (tests observe them). Null
// restores the flows.
class cChara;
using HitTriggerHook = void (*)(cChara& chara, int kind, cChara* other, int8_t idFilter);
void SetHitTriggerHook(HitTriggerHook hook);
void FireHitTrigger(cChara& chara, int kind, cChara* other, int8_t idFilter);

// Sub-steps per frame of the played stage: every immunity time is multiplied by it.
int ImmunitySubSteps();
