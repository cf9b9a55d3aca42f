// One play frame and its sub-steps.
#include "game/stage/play_frame.h"

#include <iterator>

#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/engine/combat.h"
#include "game/engine/flow_frame.h"
#include "game/engine/shot.h"
#include "game/stage/collision.h"
#include "game/stage/conditions.h"
#include "game/stage/play_objects.h"

namespace {

constexpr int kPlayTimeMax = 599999;  // 99:59.99
constexpr int kSoundPlayerDeath = 8;
constexpr int kSoundEnemyDeath = 9;

cCharaPlayer* Player1() { return Players.empty() ? nullptr : &Players[0]; }

// The player-death path: sound, death flows; a death that clears the stage is a clear.
int PlayerDies(cStagePlay& play, cCharaPlayer& p) {
  play.m_Services.PlaySystemSound(kSoundPlayerDeath);
  return p.Kill() == 1 ? kFrameCleared : kFramePlayerDied;
}

// A computer character that died by a move or a contact: sound, death flows. A death that
// clears the stage removes the character; otherwise its death display runs.
[[nodiscard]] int CharaDies(cStagePlay& play, cList<cCharaCom>::iterator it) {
  play.m_Services.PlaySystemSound(kSoundEnemyDeath);
  if (it->Kill() != 1) return kFrameGoOn;
  RemoveChara(play, it);
  return kFrameCleared;
}

// A character whose hit points its own commands brought to 0: its defeat. With the System
// data's death display for such deaths, the character shows its death unless the stage
// ends; without it, the character goes at once.
int DefeatByCommand(cStagePlay& play, cList<cCharaCom>::iterator it) {
  const int r = it->Kill() == 1 ? kFrameCleared : kFrameGoOn;
  if (SystemData.m_bDeathEffectByCmd && r == kFrameGoOn) {
    play.m_Services.PlaySystemSound(kSoundEnemyDeath);
  } else {
    RemoveChara(play, it);
  }
  return r;
}

// Hit points that commands brought to 0 during an update. kFrameGoOn when nothing ends.
int ResolveDefeats(cStagePlay& play, cCharaPlayer& p) {
  if (p.m_nHP <= 0) return PlayerDies(play, p);
  // A dying character is passed over: it was defeated already and a second defeat gives
  // nothing; taken again it would only sound its death once more, or lose its death
  // display, each time another character's command changes hit points.
  for (auto it = Charas.begin(); it != Charas.end();) {
    auto next = std::next(it);
    if (it->m_bKilled) {
      RemoveChara(play, it);
    } else if (!it->m_bDead && it->m_nHP <= 0) {
      if (DefeatByCommand(play, it) != kFrameGoOn) return kFrameCleared;
    }
    it = next;
  }
  return kFrameGoOn;
}

bool Pressed(const cChara& c) {
  return (c.m_bSqueezeX1 && c.m_bSqueezeX2) || (c.m_bSqueezeY1 && c.m_bSqueezeY2);
}

bool Squeezed(const cChara& c) {
  // A character whose size level just changed is not crushed for two frames: the overlap
  // its own growth made is no crush, so nothing of a crush follows, neither the death nor
  // the player's way back to the position a movement-type change kept (RestoreSavedPos).
  if (c.m_nResizeCountdown > 0) return false;
  if (SystemData.m_bCompat911Crush) return Pressed(c);
  return c.IsSqueezedX() || c.IsSqueezedY();
}

// A computer character's update and moves. A frame result; kFrameGoOn also when the
// character was removed and the walk goes on with the next one.
int StepComputer(cStagePlay& play, cList<cCharaCom>::iterator it, cCharaPlayer& p) {
  cCharaCom& c = *it;
  const bool block = c.m_Data.m_cActsAsBlock != 0;
  c.Trigger(kTimingAlways);
  play.m_bHpChangedByCommand = 0;
  if (c.UpdateFrame(0)) {
    if (c.m_bKilled && !block) {
      RemoveChara(play, it);
      return kFrameGoOn;
    }
    return DefeatByCommand(play, it);
  }
  if (play.m_bHpChangedByCommand) {
    const int r = ResolveDefeats(play, p);
    if (r != kFrameGoOn) return r;
  }
  bool dies = false, vanishes = false;
  if (!block && c.m_lpRideChara) RideBlockChara(c, Charas);
  if (c.MoveX() == 4) vanishes = true;
  if (ResolveBlocksX(c) == kCollideDies) dies = true;
  c.ApplyGravity();
  const int y = c.MoveY();
  if (y == 7) dies = true;
  if (y == 8) vanishes = true;
  if (ResolveBlocksY(c) == kCollideDies) dies = true;
  if (!block) {
    if (ResolveBlockCharaContact(c, Charas) == 2) dies = true;
    RecheckBlocksX(c);
    RecheckBlocksY(c);
    if (Squeezed(c)) dies = true;
  }
  if (dies) return CharaDies(play, it);
  if (vanishes) {
    RemoveChara(play, it);
    return kFrameGoOn;
  }
  c.DecayImpacts();
  return kFrameGoOn;
}

// The walk over the computer characters of one kind (block characters or the others).
int StepComputers(cStagePlay& play, cCharaPlayer& p, bool blockCharas) {
  for (auto it = Charas.begin(); it != Charas.end();) {
    auto next = std::next(it);
    cCharaCom& c = *it;
    if ((c.m_Data.m_cActsAsBlock != 0) == blockCharas && !c.m_bDead && c.m_bActive &&
        c.m_bAwake) {
      const int r = StepComputer(play, it, p);
      if (r != kFrameGoOn) return r;
    }
    it = next;
  }
  return kFrameGoOn;
}

// Player 1's update, moves and block collision.
int StepPlayer(cStagePlay& play, cCharaPlayer& p) {
  p.Trigger(kTimingAlways);
  play.m_bHpChangedByCommand = 0;
  if (p.UpdateFrame(0)) return PlayerDies(play, p);
  if (play.m_nEndRequest == 1) return kFrameCleared;
  if (play.m_nEndRequest == 2) return PlayerDies(play, p);
  if (play.m_bHpChangedByCommand) {
    const int r = ResolveDefeats(play, p);
    if (r != kFrameGoOn) return r;
  }
  // A jump block's item may clear the stage (1) or leave the player without hit points (2).
  const int action = RunBlockAction(p, &p.m_bBlockActionActed);
  if (action == 1) return kFrameCleared;
  if (action == 2) return PlayerDies(play, p);
  if (p.m_lpRideChara) RideBlockChara(p, Charas);
  p.MoveX();
  KeepInScreenX(p);
  if (ResolveBlocksX(p) == kCollideDies) return PlayerDies(play, p);
  KeepInScreenX(p);
  p.ApplyGravity();
  if (p.MoveY() == 7) return PlayerDies(play, p);
  if (KeepInScreenY(p) == kCollideDies) return PlayerDies(play, p);
  if (ResolveBlocksY(p) == kCollideDies) return PlayerDies(play, p);
  if (KeepInScreenY(p) == kCollideDies) return PlayerDies(play, p);
  if (Pressed(p) && !p.RestoreSavedPos()) {
    p.RestorePosition();
    return PlayerDies(play, p);
  }
  if (ResolveBlockCharaContact(p, Charas) == 2 && !p.RestoreSavedPos())
    return PlayerDies(play, p);
  if (p.m_bSqueezeX1 || p.m_bSqueezeX2) {
    if (RecheckBlocksX(p) == kCollideDies) {
      if (!p.RestoreSavedPos()) return PlayerDies(play, p);
      return kFrameStopped;
    }
  }
  if (p.m_bSqueezeY1 || p.m_bSqueezeY2) {
    if (RecheckBlocksY(p) == kCollideDies && !p.RestoreSavedPos()) return PlayerDies(play, p);
  }
  if (Squeezed(p) && !p.RestoreSavedPos()) {
    p.RestorePosition();
    return PlayerDies(play, p);
  }
  p.DecayImpacts();
  return kFrameGoOn;
}

// Objects beyond the stage's vanish margins, in the first sub-step of a frame.
void RemoveVanished(cStagePlay& play) {
  const cEdStage& s = PlayStage;
  for (auto it = Charas.begin(); it != Charas.end();) {
    auto next = std::next(it);
    cCharaCom& c = *it;
    const int kind = c.m_Data.m_cActsAsBlock ? 1 : 0;
    if (play.m_nVanish[kind] && !c.m_bDead && c.m_bActive &&
        c.IsPastVanishLine(s.m_VanishArea[kind]))
      RemoveChara(play, it);
    it = next;
  }
  if (play.m_nVanish[2]) {
    for (auto it = Items.begin(); it != Items.end();) {
      auto next = std::next(it);
      if (it->IsPastVanishLine(s.m_VanishArea[2])) Items.erase(it);
      it = next;
    }
  }
}

}  // namespace

void RemoveChara(cStagePlay& play, cList<cCharaCom>::iterator it) {
  cCharaCom& c = *it;
  c.UnlinkAll();
  if (play.m_lpCurrentChara == &c) play.m_lpCurrentChara = nullptr;
  if (c.m_nAttr3 >= 0 && c.m_nAttr3 < static_cast<int>(play.m_vFactionCharas.size())) {
    cVector<cChara*>& list = play.m_vFactionCharas[c.m_nAttr3];
    for (size_t i = list.size(); i-- > 0;)
      if (list[i] == &c) list.erase(list.begin() + i);
  }
  Charas.erase(it);
}

void FilterPlayerInput(cStagePlay& play, cInput& in) {
  if (const cCharaPlayer* p = Player1()) {
    if (p->m_nDirLock) in.ClearDirection();
    if (p->m_nButtonLock) in.ClearButtons();
  }
  if (!in.m_wButtons) {
    play.m_bHeldSuppress = 0;
  } else if (play.m_bHeldSuppress) {
    in.ClearButtons();
  }
}

void CountPlayTime(cStagePlay& play) {
  if (play.m_nPlayTime >= kPlayTimeMax) return;
  ++play.m_nPlayedFrames;
  const long long t = static_cast<long long>(play.m_nPlayedFrames) * 100 / 60;
  play.m_nPlayTime = t > kPlayTimeMax ? kPlayTimeMax : static_cast<int>(t);
}

bool TickStageTimer(cStagePlay& play, int delta) {
  if (play.m_bTimerStopped) return false;
  if (!play.IntervalTimer(1, 60)) return false;
  play.m_nTimer += delta;
  if (play.m_nTimer > 999) play.m_nTimer = 999;
  if (play.m_nTimer <= 0) {
    play.m_nTimer = 0;
    return true;
  }
  return false;
}

void MarkActiveObjects(cStagePlay& play) {
  if (cCharaPlayer* p = Player1()) p->m_bActive = p->m_bOnScreen = 1;
  for (int8_t& sw : play.m_vSwitches) sw = 0;
  for (cCharaCom& c : Charas) {
    if (IsCharaPresent(c)) {
      c.m_bActive = 1;
      c.m_bOnScreen = c.IsOnScreen();
      c.UpdateVisibility(play.m_vSwitches);
    } else {
      c.m_bActive = c.m_bOnScreen = 0;
      c.m_bVisible = 0;
    }
  }
  for (cCharaCom& c : Charas) c.m_bAwake = c.m_bActive && c.CheckAwake(play.m_vSwitches);
  for (cItem& it : Items) {
    if (IsItemPresent(it)) {
      it.m_bActive = 1;
      it.m_bOnScreen = it.IsOnScreen();
    } else {
      it.m_bActive = it.m_bOnScreen = 0;
    }
  }
  // A shot on the screen now is spared by the vanish margins of this sub-step.
  for (cShot& s : StageShots().m_lst) {
    s.m_bActive = 1;
    s.m_bOnScreen = s.IsOnScreen();
  }
}

void RunBeforeStageFlows(cStagePlay& play) {
  // Since 6.97 only the characters whose appearance conditions hold run these flows.
  const bool everyone = SystemData.m_bCompat696PreStageFlow != 0;
  if (!everyone) MarkActiveObjects(play);
  if (cCharaPlayer* p = Player1()) p->Trigger(kTimingBeforeStage);
  for (cCharaCom& c : Charas)
    if (everyone || c.m_bActive) c.Trigger(kTimingBeforeStage);
  for (auto it = Charas.begin(); it != Charas.end();) {
    auto next = std::next(it);
    if (it->m_bKilled) {
      RemoveChara(play, it);
    } else if (it->m_nHP <= 0) {
      // Defeated as in play. A defeat that ends the stage (its carried item clears it) is
      // kept as the stage's end request, which the first play frame carries out.
      const int r = DefeatCharacter(*it);
      if ((r == 1 || r == 2) && play.m_nEndRequest == 0) play.m_nEndRequest = r;
      RemoveChara(play, it);
    }
    it = next;
  }
  MarkActiveObjects(play);
}

int GiveBlockItemPass(cStagePlay&, cCharaPlayer& p) { return GiveBlockItem(p); }
int CombatPass(cStagePlay& play, cCharaPlayer&) { return ResolveCombat(play, StageShots()); }
int PickUpPass(cStagePlay&, cCharaPlayer& p) { return PickUpItems(p, p.m_ItemHitBox); }

int RunSubStep(cStagePlay& play) {
  cCharaPlayer* pp = Player1();
  if (!pp) return kFrameGoOn;
  cCharaPlayer& p = *pp;
  const cBlockCharaScan scan;
  MarkActiveObjects(play);
  const bool lives = !p.m_bDead;
  if (lives) {
    for (auto it = Charas.begin(); it != Charas.end();) {
      auto next = std::next(it);
      if (!it->m_bDead && it->m_nRemain != kNoLifeLimit && --it->m_nRemain < 0)
        RemoveChara(play, it);
      it = next;
    }
    for (auto it = Items.begin(); it != Items.end();) {
      auto next = std::next(it);
      if (it->m_nRemain != kNoLifeLimit && --it->m_nRemain < 0) Items.erase(it);
      it = next;
    }
  }
  // Immunity counts down once per sub-step, before anything can hit.
  for (cCharaCom& c : Charas) {
    c.StepImmunity();
    c.ClearContacts();
    c.SavePosition();
    if (!SystemData.m_bCompat912TargetWarp) c.UpdateScreenPos();
  }
  p.StepImmunity();
  p.ClearContacts();
  p.SavePosition();
  p.SaveFacing();
  play.m_Cam.x.Step();
  play.m_Cam.y.Step();
  if (lives) {
    int r = StepComputers(play, p, true);
    if (r != kFrameGoOn) return r;
    r = StepPlayer(play, p);
    if (r != kFrameGoOn) return r;
    r = StepComputers(play, p, false);
    if (r != kFrameGoOn) return r;
  }
  // Shots fly in every sub-step, also while the player is dying.
  StepShots(StageShots(), play.m_nSubStep == 1);
  if (!lives) return kFrameGoOn;
  if (play.m_nSubStep == 1) RemoveVanished(play);
  // Block items, the contacts between factions, then item pick-up: 1 clears the stage,
  // 2 is the player's death.
  for (int (*pass)(cStagePlay&, cCharaPlayer&) : {GiveBlockItemPass, CombatPass, PickUpPass}) {
    const int r = pass(play, p);
    if (r == 1) return kFrameCleared;
    if (r == 2) return PlayerDies(play, p);
  }
  return kFrameGoOn;
}

int RunPlayFrame(cStagePlay& play) {
  ++play.m_nPlayFrame;
  CountPlayTime(play);
  cCharaPlayer* p = Player1();
  if (TickStageTimer(play, -1) && p && !p->m_bDead) return PlayerDies(play, *p);
  BeginCharaFrame();
  const int n = PlayStage.m_nSubSteps > 0 ? PlayStage.m_nSubSteps : 1;
  for (int e = 1; e <= n; ++e) {
    play.m_nSubStep = e;
    const int r = RunSubStep(play);
    if (r != kFrameGoOn) return r;
  }
  return kFrameGoOn;
}
