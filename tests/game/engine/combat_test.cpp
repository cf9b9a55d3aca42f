// Character damage and the combat passes over a set-up stage of the headless harness: the
// damage rule with defence, cap and healing, the triggers of damage and impact, immunity per
// sub-step and per attacker, shots against characters (harmless shots, invincibility,
// piercing), body contact and shots against shots.
#include "game/engine/combat.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/damage.h"
#include "game/engine/shot.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "script/run_flow.h"

namespace {

struct cFired {
  const cChara* chara;
  int kind;
  const cChara* other;
  int id;
};
std::vector<cFired> Fired;

void Record(cChara& c, int kind, cChara* other, int8_t id) { Fired.push_back({&c, kind, other, id}); }

std::multiset<int> KindsOf(const cChara* c) {
  std::multiset<int> k;
  for (const cFired& f : Fired)
    if (f.chara == c) k.insert(f.kind);
  return k;
}

class CombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cEdStage s = MakeTestStage(40, 20);
    s.m_vChara[0].m_sCellX = 5;
    s.m_vChara[0].m_sCellY = 5;
    s.m_vChara.push_back(MakePlacedChara(20, 5, 1));
    s.m_vChara.push_back(MakePlacedChara(22, 5, 1));
    s.m_nHitLevel = 1;
    h.Load(s);
    ASSERT_EQ(Charas.size(), 2u);
    // The boxes are placed by hand, away from the screen.
    PlayStage.m_nNoDamageOffScreen = 0;
    for (cChara* c : All()) {
      c->m_Data.m_nHp = 100000;
      c->m_nHP = 1000;
      c->m_Data.m_nDefence = 0;
      c->m_Data.m_cInvincible = 0;
      c->m_Data.m_nBodyPower = 0;
      c->m_Data.m_cBodyImpact = 0;
      c->m_Data.m_sBodyEffect = 0;
      c->m_bActive = 1;
      SetBoxes(*c, 2000, 2000);
    }
    // The second enemy stays apart unless a test brings it near.
    SetBoxes(Enemy(1), 4000, 4000);
    Fired.clear();
    SetHitTriggerHook(Record);
  }
  void TearDown() override {
    SetHitTriggerHook(nullptr);
    SetHitEffectStarter(nullptr);
    StageShots().Clear();
    SystemData = cEdSysData();
  }
  static std::vector<cChara*> All() {
    std::vector<cChara*> v{&Players[0]};
    for (cCharaCom& c : Charas) v.push_back(&c);
    return v;
  }
  static cChara& Player() { return Players[0]; }
  static cChara& Enemy(int i) {
    auto it = Charas.begin();
    std::advance(it, i);
    return *it;
  }
  static void SetBoxes(cChara& c, double x, double y) {
    for (cHitBox* b : {&c.m_BodyHitBox, &c.m_ShotHitBox}) {
      b->m_dLeft = x;
      b->m_dTop = y;
      b->m_dRight = x + 31;
      b->m_dBottom = y + 31;
    }
  }
  // A 16 x 16 shot of `owner` at (x, y) of faction `force`, in the stage's shot list.
  cShot& Shot(cChara* owner, int force, double x, double y, int power) {
    cEdShot r;
    r.m_cSameForce = 0;
    r.m_cForce = static_cast<int8_t>(force);
    r.m_nPower = power;
    cShotParam p;
    p.m_nX = static_cast<int>(x);
    p.m_nY = static_cast<int>(y);
    cShot& added = SpawnShot(StageShots(), h.m_Play.m_nShotCounter++,
                             owner ? *owner : Player(), kCmdKindShot, r, p);
    if (!owner) added.Unlink();
    added.m_dHitL = x;
    added.m_dHitT = y;
    added.m_dHitR = x + 15;
    added.m_dHitB = y + 15;
    return added;
  }
  cStageHarness h;
};

TEST_F(CombatTest, DamageRuleWithDefenceCapInvincibilityAndHealing) {
  struct Case {
    int power, defence, invincible;
    int damage, hpAfter;
    bool trigger2;
  };
  const Case cases[] = {
      {30, 50, 0, 0, 1000, false},           // all taken by the defence
      {60, 50, 0, 10, 990, true},
      {2000000, 0, 0, 999999, 0, true},     // capped (HP 1000 reaches 0)
      {10, 0, 1, 0, 1000, false},           // invincible: nothing lost, nothing reported
      {-20, 50, 0, -20, 1020, false},       // a negative power heals, past the defence
      {-20, 0, 1, 0, 1020, false},          // even an invincible one, which reports 0
      {INT_MIN, 0, 0, INT_MIN, 100000, false},  // healing beyond the int range
  };
  for (const Case& c : cases) {
    cChara& hit = Player();
    cChara& by = Enemy(0);
    hit.m_nHP = 1000;
    hit.m_Data.m_nDefence = c.defence;
    hit.m_Data.m_cInvincible = static_cast<int8_t>(c.invincible);
    by.m_Data.m_nBodyPower = c.power;
    Fired.clear();
    int damage = 0, impact = 0;
    const int dead = hit.TakeCharaHit(by, damage, impact);
    hit.TriggerCharaHit(by, damage, impact);
    EXPECT_EQ(damage, c.damage) << c.power;
    EXPECT_EQ(hit.m_nHP, c.hpAfter) << c.power;
    EXPECT_EQ(dead, c.hpAfter == 0 ? 1 : 0) << c.power;
    const auto kinds = KindsOf(&hit);
    EXPECT_EQ(kinds.count(1), 1u) << c.power;
    EXPECT_EQ(kinds.count(2), c.trigger2 ? 1u : 0u) << c.power;
  }
  EXPECT_EQ(DamageOf(2000000, 0), 999999);
  EXPECT_EQ(DamageOf(INT_MIN, 5), INT_MIN);
  EXPECT_EQ(DamageOf(INT_MAX, INT_MIN), 999999);
}

TEST_F(CombatTest, ShotTriggersReachTheOwnerOnlyWithItsAttackFlag) {
  cChara& hit = Enemy(0);
  for (int attack = 0; attack < 2; ++attack) {
    cShot& s = Shot(&Player(), 0, 0, 0, 50);
    s.m_Data.m_cImpact = 2;
    s.m_bAttack = attack;
    s.m_cAttackFlow = 3;
    Fired.clear();
    int damage = 0, impact = 0;
    EXPECT_EQ(hit.TakeShotHit(s, damage, impact), 0);
    hit.TriggerShotHit(s, damage, impact);
    EXPECT_EQ(damage, 50);
    const auto kinds = KindsOf(&hit);
    EXPECT_EQ(kinds, (std::multiset<int>{1, 2, 3, 4}));
    const auto owner = KindsOf(&Player());
    if (attack) {
      EXPECT_EQ(owner, (std::multiset<int>{20, 21, 22, 23}));
      for (const cFired& f : Fired) {
        if (f.chara == &Player()) {
          EXPECT_EQ(f.id, 3);
        }
      }
    } else {
      EXPECT_TRUE(owner.empty());
    }
  }
  // Without an owner: 1 to 4 on the character with no other object.
  cShot& lone = Shot(nullptr, 0, 0, 0, 50);
  lone.m_Data.m_cImpact = 2;
  lone.m_bAttack = 1;
  Fired.clear();
  int damage = 0, impact = 0;
  EXPECT_EQ(hit.TakeShotHit(lone, damage, impact), 0);
  hit.TriggerShotHit(lone, damage, impact);
  EXPECT_EQ(KindsOf(&hit), (std::multiset<int>{1, 2, 3, 4}));
  for (const cFired& f : Fired) EXPECT_EQ(f.other, nullptr);
  EXPECT_EQ(Fired.size(), 4u);
}

TEST_F(CombatTest, HitEffectGoesToTheStarterWithBothBoxes) {
  static int effect = 0;
  static double attackerLeft = 0;
  SetHitEffectStarter([](int e, double, double, double, double, double l2, double, double,
                         double, int) {
    effect = e;
    attackerLeft = l2;
  });
  Enemy(0).m_Data.m_nBodyPower = 5;
  Enemy(0).m_Data.m_sBodyEffect = 7;
  Enemy(0).m_BodyHitBox.m_dLeft = 1234;
  int damage = 0, impact = 0;
  EXPECT_EQ(Player().TakeCharaHit(Enemy(0), damage, impact), 0);
  EXPECT_EQ(effect, 7);
  EXPECT_EQ(attackerLeft, 1234);
}

TEST_F(CombatTest, ImmunityPerAttackerLasts300SubStepsAtLevel10) {
  PlayStage.m_nHitLevel = 10;
  PlayStage.DeriveHitLevel();
  PlayStage.m_nPlInvSame = 30;
  PlayStage.m_nPlInvAny = 0;
  Enemy(0).m_Data.m_nBodyPower = 10;
  Enemy(1).m_Data.m_nBodyPower = 10;
  SetBoxes(Enemy(1), 4000, 4000);
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  EXPECT_EQ(Player().m_nHP, 990);
  EXPECT_TRUE(Player().IsImmuneTo(Enemy(0).m_nId));
  EXPECT_FALSE(Player().IsImmuneTo(Enemy(1).m_nId));
  // A second contact in that time is skipped: one entry, no damage.
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  EXPECT_EQ(Player().m_nHP, 990);
  EXPECT_EQ(Player().m_lstImmunity.size(), 1u);
  for (int n = 0; n < 299; ++n) Player().StepImmunity();
  EXPECT_TRUE(Player().IsImmuneTo(Enemy(0).m_nId));
  Player().StepImmunity();
  EXPECT_FALSE(Player().IsImmuneTo(Enemy(0).m_nId));
  EXPECT_TRUE(Player().m_lstImmunity.empty());
  // Another enemy may hit at once.
  SetBoxes(Enemy(1), 2000, 2000);
  SetBoxes(Enemy(0), 4000, 4000);
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  EXPECT_EQ(Player().m_nHP, 980);
}

TEST_F(CombatTest, BodyContactHitsBothWaysAndDefeatsAnEnemy) {
  Player().m_Data.m_nBodyPower = 2000;
  Enemy(0).m_Data.m_nBodyPower = 15;
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  EXPECT_EQ(Player().m_nHP, 985);
  EXPECT_NE(Enemy(0).m_bDead, 0);
  const auto sounds = h.m_Services.m_vSounds;
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), 7), sounds.end());
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), 9), sounds.end());
  EXPECT_EQ(KindsOf(&Player()).count(6), 1u);
  // The player losing all its HP ends in 2.
  SetBoxes(Enemy(1), 2000, 2000);
  Enemy(1).m_Data.m_nBodyPower = 5000;
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 2);
}

TEST_F(CombatTest, HarmlessShotsAndTheOldSwitch) {
  for (int old = 0; old < 2; ++old) {
    SystemData.m_bCompat759NullShot = old;
    Enemy(0).m_nImmunity = 0;
    Enemy(0).m_lstImmunity.clear();
    PlayStage.m_nEnInvAny = 5;
    h.m_Services.m_vSounds.clear();
    Fired.clear();
    Shot(&Player(), 0, 2000, 2000, 0);
    ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
    // The contact trigger fires either way.
    EXPECT_EQ(KindsOf(&Enemy(0)).count(9), 1u);
    // The old rule lets it pass through; otherwise it hits (sound) without immunity and,
    // piercing nothing, is stopped.
    EXPECT_EQ(h.m_Services.m_vSounds.size(), old ? 0u : 1u) << old;
    EXPECT_EQ(Enemy(0).m_nImmunity, 0);
    EXPECT_EQ(StageShots().m_lst.size(), old ? 1u : 0u) << old;
    StageShots().Clear();
  }
}

// A defeat's flows that vanish shots while the shots hit: a shot they end hits nothing
// more, and it leaves the lists with the combat.
TEST_F(CombatTest, ShotsVanishedByADefeatsFlowsHitNothingMore) {
  cFlowCmd erase;
  erase.m_cKind = kCmdErase;
  erase.m_vParam = {1, 0, 1, 0};  // the shots of faction 0, on the screen or not
  cFlow death;
  death.m_cTiming = kTimingDeath;
  death.m_vCmd.push_back(erase);
  Enemy(0).m_Data.m_vFlow = {death};
  Enemy(0).AddFlows(Enemy(0).m_Data.m_vFlow, false, -1);
  Enemy(0).m_nHP = 10;
  SetBoxes(Enemy(1), 2100, 2000);
  Shot(&Player(), 0, 2000, 2000, 40);
  Shot(&Player(), 0, 2100, 2000, 40);
  ASSERT_EQ(StageShots().m_lst.size(), 2u);
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  EXPECT_NE(Enemy(0).m_bDead, 0);
  EXPECT_EQ(Enemy(1).m_nHP, 1000) << "the second shot ended before it reached its enemy";
  EXPECT_EQ(KindsOf(&Enemy(1)).count(9), 0u);
  EXPECT_TRUE(StageShots().m_lst.empty());
  EXPECT_EQ(h.m_Play.m_bInCombat, 0);
}

TEST_F(CombatTest, InvincibleThroughShotsIsNeverHit) {
  Enemy(0).m_Data.m_cInvincible = 2;
  cShot& s = Shot(&Player(), 0, 2000, 2000, 40);
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  EXPECT_EQ(Enemy(0).m_nHP, 1000);
  EXPECT_EQ(KindsOf(&Enemy(0)).count(9), 0u);
  ASSERT_EQ(StageShots().m_lst.size(), 1u);
  EXPECT_EQ(&StageShots().m_lst.front(), &s);
  // Invincibility 1 is hit, loses nothing, and the shot vanishes.
  Enemy(0).m_Data.m_cInvincible = 1;
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  EXPECT_EQ(Enemy(0).m_nHP, 1000);
  EXPECT_EQ(KindsOf(&Enemy(0)).count(9), 1u);
  EXPECT_TRUE(StageShots().m_lst.empty());
}

TEST_F(CombatTest, ANonPiercingShotHitsEveryEnemyItOverlapsOfOneFaction) {
  SetBoxes(Enemy(1), 2010, 2000);
  Shot(&Player(), 0, 2000, 2000, 40);
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  EXPECT_EQ(Enemy(0).m_nHP, 960);
  EXPECT_EQ(Enemy(1).m_nHP, 960);
  EXPECT_TRUE(StageShots().m_lst.empty());
  // A piercing shot stays and hits each character once.
  cShot& p = Shot(&Player(), 0, 2000, 2000, 40);
  p.m_Data.m_cPierceChara = 1;
  Enemy(0).m_nImmunity = Enemy(1).m_nImmunity = 0;
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  EXPECT_EQ(Enemy(0).m_nHP, 920);
  EXPECT_EQ(Enemy(1).m_nHP, 920);
  EXPECT_EQ(StageShots().m_lst.size(), 1u);
  EXPECT_EQ(p.m_lstHit.size(), 2u);
  // A shot never hits its own faction.
  StageShots().Clear();
  Shot(&Enemy(0), 1, 2000, 2000, 40);
  ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  EXPECT_EQ(Enemy(1).m_nHP, 920);
}

TEST_F(CombatTest, ShotsAgainstShotsByVanishStrength) {
  struct Case {
    int sVanish, sValue, uVanish, uValue;
    bool sStays, uStays;
  };
  const Case cases[] = {
      {0, 0, 0, 0, true, true},   {1, 5, 0, 0, false, true}, {0, 0, 1, 5, true, false},
      {1, 3, 1, 5, false, true},  {1, 5, 1, 3, true, false}, {1, 4, 1, 4, false, false},
  };
  for (const Case& c : cases) {
    StageShots().Clear();
    // Far from every character.
    cShot& s = Shot(&Player(), 2, 100, 100, 0);
    cShot& u = Shot(&Enemy(0), 3, 104, 104, 0);
    s.m_Data.m_cVanishByShot = static_cast<int8_t>(c.sVanish);
    s.m_Data.m_cVanishValue = static_cast<int8_t>(c.sValue);
    u.m_Data.m_cVanishByShot = static_cast<int8_t>(c.uVanish);
    u.m_Data.m_cVanishValue = static_cast<int8_t>(c.uValue);
    const cShot* sp = &s;
    const cShot* up = &u;
    ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
    bool sFound = false, uFound = false;
    for (const cShot& x : StageShots().m_lst) {
      sFound |= &x == sp;
      uFound |= &x == up;
    }
    EXPECT_EQ(sFound, c.sStays) << c.sValue << " " << c.uValue;
    EXPECT_EQ(uFound, c.uStays) << c.sValue << " " << c.uValue;
  }
}

// Shots against many characters: each shot hits, in list order, exactly the characters
// whose boxes overlap its hit box (edges touching count; boxes of width 0, giant boxes and
// boxes placed on the same left edge), as a test of every pair finds them.
TEST(CombatSearch, ShotsHitExactlyTheOverlappingCharactersInListOrder) {
  constexpr int kEnemies = 60;
  cEdStage st = MakeTestStage(40, 20);
  for (int i = 0; i < kEnemies; ++i) st.m_vChara.push_back(MakePlacedChara(i % 30 + 2, i / 30 + 2, 1));
  cStageHarness h;
  h.Load(st);
  PlayStage.m_nNoDamageOffScreen = 0;
  std::vector<cChara*> enemies;
  for (cCharaCom& c : Charas) enemies.push_back(&c);
  ASSERT_EQ(enemies.size(), static_cast<size_t>(kEnemies));
  uint32_t seed = 12345;
  const auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  int hits = 0, roundsWithHits = 0;
  for (int round = 0; round < 40; ++round) {
    for (cChara* c : enemies) {
      c->m_bActive = 1;
      c->m_bDead = 0;
      c->m_nHP = 1000;
      c->m_Data.m_cInvincible = 0;
      const int w = next(4) == 0 ? 0 : next(8) == 0 ? 200 : 8 + next(40);
      const int hgt = 8 + next(40);
      cHitBox& b = c->m_ShotHitBox;
      b.m_dLeft = 1000 + next(300);
      b.m_dTop = 1000 + next(300);
      b.m_dRight = b.m_dLeft + w - 1;
      b.m_dBottom = b.m_dTop + hgt - 1;
      c->m_BodyHitBox = cHitBox();  // no body contact
    }
    std::vector<cShot*> shots;
    for (int n = 0; n < 30; ++n) {
      cEdShot r;
      r.m_cSameForce = 0;
      r.m_cForce = 0;
      r.m_cPierceChara = 1;  // every overlapping character is hit and listed
      cShotParam p;
      cShot& added =
          SpawnShot(StageShots(), h.m_Play.m_nShotCounter++, Players[0], kCmdKindShot, r, p);
      added.m_dHitL = 990 + next(330);
      added.m_dHitT = 990 + next(330);
      added.m_dHitR = added.m_dHitL + next(30);
      added.m_dHitB = added.m_dHitT + next(30);
      shots.push_back(&added);
    }
    ASSERT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
    int roundHits = 0;
    for (const cShot* s : shots) {
      std::vector<cChara*> expected;
      for (cChara* c : enemies) {
        const cHitBox& b = c->m_ShotHitBox;
        if (s->m_dHitL <= b.m_dRight && b.m_dLeft <= s->m_dHitR && s->m_dHitT <= b.m_dBottom &&
            b.m_dTop <= s->m_dHitB)
          expected.push_back(c);
      }
      const std::vector<cChara*> got(s->m_lstHit.begin(), s->m_lstHit.end());
      EXPECT_EQ(got, expected) << "round " << round;
      roundHits += static_cast<int>(got.size());
    }
    hits += roundHits;
    roundsWithHits += roundHits > 0;
    StageShots().Clear();
  }
  // The rounds did hit, many times.
  EXPECT_GT(roundsWithHits, 30);
  EXPECT_GT(hits, 200);
}

// A hit's reactions that move characters: the shot goes on to hit a character moved into
// its way after the one it hit, and not one moved out of it.
TEST(CombatSearch, CharactersMovedByAHitsReactionsAreFoundWhereTheyAreNow) {
  cEdStage st = MakeTestStage(40, 20);
  for (int i = 0; i < 3; ++i) st.m_vChara.push_back(MakePlacedChara(i + 2, 2, 1));
  cStageHarness h;
  h.Load(st);
  PlayStage.m_nNoDamageOffScreen = 0;
  static std::vector<cChara*> e;
  e.clear();
  for (cCharaCom& c : Charas) e.push_back(&c);
  const auto place = [](cChara& c, double x, double y) {
    c.m_bActive = 1;
    c.m_ShotHitBox.m_dLeft = x;
    c.m_ShotHitBox.m_dTop = y;
    c.m_ShotHitBox.m_dRight = x + 31;
    c.m_ShotHitBox.m_dBottom = y + 31;
    c.m_BodyHitBox = cHitBox();
  };
  place(*e[0], 1000, 1000);  // hit first
  place(*e[1], 3000, 3000);  // moved in by that hit
  place(*e[2], 1000, 1000);  // moved out by that hit
  SetHitTriggerHook([](cChara& c, int kind, cChara*, int8_t) {
    if (kind != 9 || &c != e[0]) return;
    e[1]->m_ShotHitBox = e[0]->m_ShotHitBox;
    e[2]->m_ShotHitBox.m_dLeft += 2000;
    e[2]->m_ShotHitBox.m_dRight += 2000;
  });
  cEdShot r;
  r.m_cSameForce = 0;
  r.m_cForce = 0;
  r.m_cPierceChara = 1;
  cShot& shot = SpawnShot(StageShots(), 0, Players[0], kCmdKindShot, r, cShotParam());
  shot.m_dHitL = shot.m_dHitT = 1010;
  shot.m_dHitR = shot.m_dHitB = 1020;
  EXPECT_EQ(ResolveCombat(h.m_Play, StageShots()), 0);
  SetHitTriggerHook(nullptr);
  const std::vector<cChara*> got(shot.m_lstHit.begin(), shot.m_lstHit.end());
  EXPECT_EQ(got, (std::vector<cChara*>{e[0], e[1]}));
  StageShots().Clear();
}

}  // namespace
