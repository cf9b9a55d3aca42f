// The three combat passes of a sub-step.
#include "game/engine/combat.h"

#include <algorithm>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/damage.h"
#include "game/engine/shot.h"
#include "game/stage/collision.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"

namespace {

constexpr int kSoundDamage = 7;
constexpr int kSoundEnemyDeath = 9;
constexpr int kTrigCharaHit = 6;
constexpr int kTrigShotHit = 9;
constexpr int kTrigAttackHit = 24;

// Inclusive on all four sides, as RectsOverlap.
inline bool Overlap(double l1, double t1, double r1, double b1, double l2, double t2, double r2,
                    double b2) {
  return l1 <= r2 && l2 <= r1 && t1 <= b2 && t2 <= b1;
}

// The boxes against shots of one faction's characters, taken at one moment and ordered by
// their left edges, so that a shot looks only at the characters whose boxes reach it instead
// of at every character. After a hit, whose reactions could move a character, the boxes are
// compared with the characters' own before the next search and taken again when one moved,
// so the searches find exactly the characters a test of every one would.
class cShotTargets {
 public:
  explicit cShotTargets(const cVector<cChara*>& charas) : m_Charas(charas) { Take(); }

  // The positions in the list (ascending) of the characters from `first` on whose boxes
  // overlap the shot's hit box.
  void Find(const cShot& s, size_t first, cVector<size_t>& out) {
    if (m_bCheck) {
      m_bCheck = false;
      if (Moved()) Take();
    }
    out.clear();
    const auto from = std::lower_bound(m_vByLeft.begin(), m_vByLeft.end(), s.m_dHitL - m_dMaxSpan,
                                       [this](size_t i, double x) { return m_vBox[i].l < x; });
    for (auto it = from; it != m_vByLeft.end() && m_vBox[*it].l <= s.m_dHitR; ++it) {
      const cBox& b = m_vBox[*it];
      if (*it >= first && Overlap(s.m_dHitL, s.m_dHitT, s.m_dHitR, s.m_dHitB, b.l, b.t, b.r, b.b))
        out.push_back(*it);
    }
    std::sort(out.begin(), out.end());
  }
  // A hit's reactions ran: the next search first compares the boxes.
  void AfterHit() { m_bCheck = true; }

 private:
  struct cBox {
    double l, t, r, b;
  };
  static bool Same(double a, double b) { return a == b || (a != a && b != b); }
  static bool Valid(const cBox& b) { return b.l == b.l && b.t == b.t && b.r == b.r && b.b == b.b; }

  void Take() {
    m_vBox.clear();
    m_vByLeft.clear();
    m_dMaxSpan = 0;
    for (size_t i = 0; i < m_Charas.size(); ++i) {
      const cHitBox& h = m_Charas[i]->m_ShotHitBox;
      m_vBox.push_back({h.m_dLeft, h.m_dTop, h.m_dRight, h.m_dBottom});
      // A box with an undefined edge overlaps nothing.
      if (!Valid(m_vBox.back())) continue;
      m_vByLeft.push_back(i);
      m_dMaxSpan = std::max(m_dMaxSpan, h.m_dRight - h.m_dLeft);
    }
    std::stable_sort(m_vByLeft.begin(), m_vByLeft.end(),
                     [this](size_t a, size_t b) { return m_vBox[a].l < m_vBox[b].l; });
  }
  bool Moved() const {
    for (size_t i = 0; i < m_Charas.size(); ++i) {
      const cHitBox& h = m_Charas[i]->m_ShotHitBox;
      const cBox& b = m_vBox[i];
      if (!Same(h.m_dLeft, b.l) || !Same(h.m_dTop, b.t) || !Same(h.m_dRight, b.r) ||
          !Same(h.m_dBottom, b.b))
        return true;
    }
    return false;
  }

  const cVector<cChara*>& m_Charas;
  cVector<cBox> m_vBox;        // by position in the list
  cVector<size_t> m_vByLeft;   // positions, by left edge
  double m_dMaxSpan = 0;       // the widest box's right minus left
  bool m_bCheck = false;
};

bool BoxesOverlap(const cHitBox& a, const cHitBox& b) {
  return Overlap(a.m_dLeft, a.m_dTop, a.m_dRight, a.m_dBottom, b.m_dLeft, b.m_dTop, b.m_dRight,
                 b.m_dBottom);
}

bool ShotTouches(const cShot& s, const cChara& c) {
  const cHitBox& b = c.m_ShotHitBox;
  return Overlap(s.m_dHitL, s.m_dHitT, s.m_dHitR, s.m_dHitB, b.m_dLeft, b.m_dTop, b.m_dRight,
                 b.m_dBottom);
}

bool Harmful(const cShot& s) {
  return s.m_Data.m_nPower != 0 || s.m_Data.m_cImpact != 0 || s.m_Data.m_cItemPalette != 0;
}

// The item a shot gives on hit to the first player; 0 or the take's result.
int GiveShotItem(cStagePlay& play, const cShot& s) {
  const cEdPalette& palette = s.m_Data.m_cItemPalette == 2 ? PlayStage.m_Palette : CommonPalette;
  const int index = s.m_Data.m_sItemIndex;
  if (index < 0 || index >= static_cast<int>(palette.m_vItem.size()) || Players.empty())
    return 0;
  cItem item;
  item.Setup(play.m_nItemCounter++, palette.m_vItem[index], 0);
  item.m_bActive = 1;
  return GiveItemToPlayer(item, Players[0]);
}

bool Eligible(const cChara& c, bool onScreenOnly) {
  return c.m_bActive && !c.m_bDead && (!onScreenOnly || c.IsOnScreen());
}

int Defeat(cStagePlay& play, cChara& c) {
  if (c.m_nAttr1 == 1) play.m_Services.PlaySystemSound(kSoundEnemyDeath);
  return DefeatCharacter(c);
}

// Pass 1: shots of one faction against the characters of the others.
int ShotsAgainstCharas(cStagePlay& play, cShotList& shots) {
  const bool onScreenOnly = PlayStage.m_nNoDamageOffScreen != 0;
  for (int i = 0; i < kFactionCount; ++i) {
    if (shots.m_vForce[i].empty()) continue;
    for (int j = 0; j < kFactionCount; ++j) {
      if (j == i || play.m_vFactionCharas[j].empty()) continue;
      // Copies: a hit may remove shots, and a defeat's item may change the lists.
      const cVector<cShot*> list = shots.m_vForce[i];
      const cVector<cChara*> charas = play.m_vFactionCharas[j];
      cShotTargets targets(charas);
      cVector<size_t> reached;
      for (cShot* s : list) {
        // Ended: by an earlier hit, or by a command of a defeat's flows meanwhile.
        if (s->m_bRemove || !s->m_bListed) continue;
        if (onScreenOnly && !s->IsOnScreen()) continue;
        bool vanish = false;
        targets.Find(*s, 0, reached);
        for (size_t k = 0; k < reached.size();) {
          const size_t at = reached[k++];
          cChara* c = charas[at];
          if (!Eligible(*c, onScreenOnly) || c->m_Data.m_cInvincible == 2) continue;
          if (!ShotTouches(*s, *c) || s->HasHit(c)) continue;
          const bool harmful = Harmful(*s);
          if (harmful && c->IsImmune()) continue;
          const bool goesOn = harmful || !SystemData.m_bCompat759NullShot;
          FireHitTrigger(*c, kTrigShotHit, s->m_lpOwner, 0);
          if (s->m_lpOwner && s->m_bAttack)
            FireHitTrigger(*s->m_lpOwner, kTrigAttackHit, c, s->m_cAttackFlow);
          // Under the old rule a shot without effect passes through: no damage, no piercing.
          if (!goesOn) continue;
          int damage = 0, impact = 0;
          const int killed = c->TakeShotHit(*s, damage, impact);
          c->TriggerShotHit(*s, damage, impact);
          if (killed) {
            const int r = Defeat(play, *c);
            if (r == 1 || r == 2) return r;
          } else {
            play.m_Services.PlaySystemSound(kSoundDamage);
            if (harmful || SystemData.m_bCompat759NullShot) c->SetBlowImmunity();
          }
          if (s->m_bIsShot) {
            const bool pierce = c->m_Data.m_cActsAsBlock ? s->m_Data.m_cPierceBlockChara
                                                         : s->m_Data.m_cPierceChara;
            if (pierce) s->m_lstHit.push_back(c);
            else vanish = true;
          } else {
            s->m_lstHit.push_back(c);
          }
          if (s->m_Data.m_cItemPalette != 0) {
            const int r = GiveShotItem(play, *s);
            if (r) return r;
          }
          // The reactions may have moved a character or the shot: search again past this one.
          targets.AfterHit();
          targets.Find(*s, at + 1, reached);
          k = 0;
        }
        if (vanish && !s->m_bRemove) RemoveShot(shots, *s);
      }
    }
  }
  return 0;
}

// Pass 2: body contact between characters of two factions.
int BodyContact(cStagePlay& play) {
  const bool onScreenOnly = PlayStage.m_nNoDamageOffScreen != 0;
  const auto bodyAttack = [](const cChara& c) {
    return c.m_Data.m_nBodyPower != 0 || c.m_Data.m_cBodyImpact != 0;
  };
  const auto contact = [](cChara& hit, cChara& by) {
    if (by.m_lpParent && by.m_bSummonAttack) {
      FireHitTrigger(hit, kTrigCharaHit, by.m_lpParent, 0);
      FireHitTrigger(*by.m_lpParent, kTrigAttackHit, &hit, by.m_cSummonAttackFlow);
    } else {
      FireHitTrigger(hit, kTrigCharaHit, &by, 0);
    }
  };
  for (int i = 0; i < kFactionCount; ++i) {
    if (play.m_vFactionCharas[i].empty()) continue;
    for (int j = i + 1; j < kFactionCount; ++j) {
      if (play.m_vFactionCharas[j].empty()) continue;
      const cVector<cChara*> qs = play.m_vFactionCharas[i];
      const cVector<cChara*> cs = play.m_vFactionCharas[j];
      for (cChara* q : qs) {
        for (cChara* c : cs) {
          if (!Eligible(*q, onScreenOnly) || !Eligible(*c, onScreenOnly)) continue;
          if (q->m_Data.m_cActsAsBlock || c->m_Data.m_cActsAsBlock) continue;
          if (!BoxesOverlap(q->m_BodyHitBox, c->m_BodyHitBox)) continue;
          const bool bq = q->IsImmuneTo(c->m_nId);
          const bool bc = c->IsImmuneTo(q->m_nId);
          if (!bq) contact(*q, *c);
          if (!bc) contact(*c, *q);
          const bool qTakes = !bq && bodyAttack(*c);
          const bool cTakes = !bc && bodyAttack(*q);
          int kq = 0, kc = 0, dq = 0, iq = 0, dc = 0, ic = 0;
          if (SystemData.m_bCompat759DamageOrder) {
            if (qTakes) {
              kq = q->TakeCharaHit(*c, dq, iq);
              q->TriggerCharaHit(*c, dq, iq);
            }
            if (cTakes) {
              kc = c->TakeCharaHit(*q, dc, ic);
              c->TriggerCharaHit(*q, dc, ic);
            }
          } else {
            if (qTakes) kq = q->TakeCharaHit(*c, dq, iq);
            if (cTakes) kc = c->TakeCharaHit(*q, dc, ic);
            if (qTakes) q->TriggerCharaHit(*c, dq, iq);
            if (cTakes) c->TriggerCharaHit(*q, dc, ic);
          }
          if (qTakes || cTakes) play.m_Services.PlaySystemSound(kSoundDamage);
          if (qTakes) {
            if (kq) {
              const int r = Defeat(play, *q);
              if (r == 1 || r == 2) return r;
            } else {
              q->SetHitImmunity(c->m_nId);
            }
          }
          if (cTakes) {
            if (kc) {
              const int r = Defeat(play, *c);
              if (r == 1 || r == 2) return r;
            } else {
              c->SetHitImmunity(q->m_nId);
            }
          }
        }
      }
    }
  }
  return 0;
}

// Pass 3: shots against shots of two factions.
void ShotsAgainstShots(cShotList& shots) {
  const auto overlap = [](const cShot& a, const cShot& b) {
    return Overlap(a.m_dX, a.m_dY, a.m_dRight, a.m_dBottom, b.m_dX, b.m_dY, b.m_dRight,
                   b.m_dBottom);
  };
  for (int j = 0; j < kFactionCount; ++j) {
    if (shots.m_vForce[j].empty()) continue;
    for (int k = j + 1; k < kFactionCount; ++k) {
      if (shots.m_vForce[k].empty()) continue;
      const cVector<cShot*> ss = shots.m_vForce[j];
      for (cShot* s : ss) {
        bool vanish = false;
        cVector<cShot*> us = shots.m_vForce[k];
        for (cShot*& u : us) {
          if (!u || !overlap(*s, *u)) continue;
          const bool sv = s->m_Data.m_cVanishByShot != 0, uv = u->m_Data.m_cVanishByShot != 0;
          if (!sv && !uv) continue;
          bool sGoes = sv, uGoes = uv;
          if (sv && uv) {
            const int8_t a = s->m_Data.m_cVanishValue, b = u->m_Data.m_cVanishValue;
            sGoes = a <= b;
            uGoes = b <= a;
          }
          if (sGoes) vanish = true;
          if (uGoes) {
            RemoveShot(shots, *u);
            u = nullptr;
          }
        }
        if (vanish) RemoveShot(shots, *s);
      }
    }
  }
}

}  // namespace

int ResolveCombat(cStagePlay& play, cShotList& shots) {
  // While the passes hold pointers to shots, the vanish command only marks the shots it ends.
  struct cCombatScope {
    explicit cCombatScope(cStagePlay& p) : play(p) { play.m_bInCombat = 1; }
    ~cCombatScope() { play.m_bInCombat = 0; }
    cStagePlay& play;
  } scope(play);
  // Sub-steps count from 1, their flags from 0.
  const int flag = play.m_nSubStep - 1;
  const bool checkShots = PlayStage.m_nShotPrecision == 0 ||
                          (flag >= 0 && flag < static_cast<int>(play.m_vSubStepFlags.size()) &&
                           play.m_vSubStepFlags[flag] == 1);
  if (checkShots) {
    const int r = ShotsAgainstCharas(play, shots);
    if (r) return r;
  }
  for (auto it = shots.m_lst.begin(); it != shots.m_lst.end();)
    it = it->m_bRemove ? RemoveShot(shots, it) : std::next(it);
  const int r = BodyContact(play);
  if (r) return r;
  ShotsAgainstShots(shots);
  return 0;
}
