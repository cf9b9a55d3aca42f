// Combat in whole play frames, with nothing placed by hand: the characters' boxes, activity
// and immunity come from the frame itself. An enemy's shot costs the player hit points, a
// player's shot defeats an enemy, body contact hurts once per immunity period, and the player
// lands on a block character and rides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/engine/damage.h"
#include "game/engine/shot.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"

namespace {

// A stage of 30 x 15 blocks with a solid floor on row 14 and the player at (column, 13).
cEdStage FloorStage(int column) {
  cEdStage s = MakeTestStage(30, 15);
  s.m_vChara[0].m_sCellX = static_cast<int16_t>(column);
  s.m_vChara[0].m_sCellY = 13;
  s.m_vChara[0].m_nHp = 1000;
  for (int c = 0; c < 30; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 14, 1));
  return s;
}

// An always-flow that fires one shot of `power` forward once per time unit.
cFlow ShootingFlow(int power) {
  cEdShot r;
  r.m_cCount = 1;
  r.m_cDirection = 0;  // forward
  r.m_sSpeed = 80;     // 8 pixels a frame
  r.m_sGraphic = 1;
  r.m_nPower = power;
  cFlowCmd cmd;
  cmd.m_cKind = kCmdShot;
  cmd.m_sTime = 10;
  cmd.m_spShot.reset(new cEdShot(r));
  cFlow flow;
  flow.m_vCmd.push_back(cmd);
  return flow;
}

cFlowCmd Command(int kind, cVector<int32_t> params, int time = 0) {
  cFlowCmd cmd;
  cmd.m_cKind = static_cast<int8_t>(kind);
  cmd.m_vParam = std::move(params);
  cmd.m_sTime = static_cast<int16_t>(time);
  cmd.m_cSeOnScreen = 0;
  return cmd;
}

// A flow of `timing` (and flow id `id`) that plays database sound `sound`.
cFlow SoundFlow(int timing, int id, int sound) {
  cFlow flow;
  flow.m_cTiming = static_cast<int8_t>(timing);
  flow.m_cId = static_cast<int8_t>(id);
  flow.m_vCmd.push_back(Command(kCmdSound, {sound}));
  return flow;
}

// An always-flow that sets target slot `slot` to the choice `what` (of every force).
cFlow TargetFlow(int slot, int what) {
  cVector<int32_t> params(17, 0);
  params[0] = slot;
  params[1] = what;
  params[3] = 1;
  cFlow flow;
  flow.m_vCmd.push_back(Command(kCmdSetTarget, params));
  return flow;
}

class PlayFrameCombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Saved = Inputs;
    Inputs.assign(1, cInput());
  }
  void TearDown() override {
    StageShots().Clear();
    Inputs = m_Saved;
  }
  // One play frame without input; its result.
  static int Frame(cStageHarness& h) {
    int result = kFrameGoOn;
    h.Run({cStageInput()}, [&result](cStagePlay& play, const cStageInput&) {
      Inputs[0].RecordHistory();
      Inputs[0].UpdateKeyLogs();
      result = RunPlayFrame(play);
    });
    return result;
  }
  static int Count(const cVector<int>& v, int x) {
    return static_cast<int>(std::count(v.begin(), v.end(), x));
  }
  cGameVector<cInput> m_Saved;
};

TEST_F(PlayFrameCombatTest, AnEnemysShotCostsThePlayerHitPoints) {
  for (int level : {1, 10}) {
    cEdStage s = FloorStage(4);
    s.m_nHitLevel = level;
    cEdChara enemy = MakePlacedChara(12, 13, 1);  // faces left, towards the player
    enemy.m_vFlow = {ShootingFlow(7)};
    s.m_vChara.push_back(enemy);
    cStageHarness h;
    h.Load(s);
    cCharaPlayer& p = Players[0];
    ASSERT_EQ(p.m_nHP, 1000);
    int firstHit = -1, shotsSeen = 0;
    for (int f = 0; f < 120 && firstHit < 0; ++f) {
      ASSERT_EQ(Frame(h), kFrameGoOn) << level;
      shotsSeen = std::max(shotsSeen, static_cast<int>(StageShots().m_lst.size()));
      if (p.m_nHP < 1000) firstHit = f;
    }
    // 256 pixels between them at 8 pixels a frame.
    EXPECT_GE(firstHit, 25) << level;
    EXPECT_LE(firstHit, 40) << level;
    EXPECT_GT(shotsSeen, 0) << level;
    EXPECT_EQ(p.m_nHP, 993) << "one shot of power 7, level " << level;
    EXPECT_EQ(Count(h.m_Services.m_vSounds, 7), 1) << "the damage sound, level " << level;
    // The shot that hit went; the others keep coming and each costs 7.
    for (int f = 0; f < 60; ++f) Frame(h);
    EXPECT_LT(p.m_nHP, 993) << level;
    EXPECT_EQ((1000 - p.m_nHP) % 7, 0) << level;
    EXPECT_EQ(p.m_bDead, 0) << level;
  }
}

// The sub-steps in which the player was hit by a shot, recorded by the hit-trigger hook.
std::set<int>* HitSteps = nullptr;
void RecordHitStep(cChara& c, int kind, cChara*, int8_t) {
  if (kind == 9 && c.m_nAttr1 == 0 && LiveStagePlay) HitSteps->insert(LiveStagePlay->m_nSubStep);
}

TEST_F(PlayFrameCombatTest, ShotsHitInTheSubStepsTheSupportedSpeedSelects) {
  struct Case {
    int level, speed;
    std::set<int> steps;  // the sub-steps (from 1) that test shots against characters
  };
  const Case cases[] = {
      {1, 1, {1}},         {1, 5, {1}},      {10, 1, {1}},        {10, 2, {1, 6}},
      {10, 3, {1, 4, 7}},  {3, 5, {1, 2, 3}}, {10, 4, {1, 3, 6, 8}},
  };
  for (const Case& c : cases) {
    cEdStage s = FloorStage(4);
    s.m_nHitLevel = c.level;
    s.m_nShotPrecision = c.speed;
    cEdChara enemy = MakePlacedChara(12, 13, 1);
    enemy.m_vFlow = {ShootingFlow(7)};
    s.m_vChara.push_back(enemy);
    cStageHarness h;
    h.Load(s);
    std::set<int> steps;
    HitSteps = &steps;
    SetHitTriggerHook(RecordHitStep);
    for (int f = 0; f < 120; ++f) ASSERT_EQ(Frame(h), kFrameGoOn) << c.level << "/" << c.speed;
    SetHitTriggerHook(nullptr);
    HitSteps = nullptr;
    EXPECT_LT(Players[0].m_nHP, 1000) << "shots hit, level " << c.level << " speed " << c.speed;
    EXPECT_FALSE(steps.empty()) << c.level << "/" << c.speed;
    for (int step : steps)
      EXPECT_EQ(c.steps.count(step), 1u)
          << "a hit in sub-step " << step << ", level " << c.level << " speed " << c.speed;
  }
}

TEST_F(PlayFrameCombatTest, ThePlayersShotDefeatsAnEnemy) {
  cEdStage s = FloorStage(12);  // the player faces left, towards the enemy
  s.m_vChara[0].m_vFlow = {ShootingFlow(20)};
  cEdChara enemy = MakePlacedChara(4, 13, 1);
  enemy.m_nHp = 30;
  s.m_vChara.push_back(enemy);
  cStageHarness h;
  h.Load(s);
  ASSERT_EQ(Charas.size(), 1u);
  int hitAt = -1, deadAt = -1;
  for (int f = 0; f < 150 && deadAt < 0; ++f) {
    ASSERT_EQ(Frame(h), kFrameGoOn);
    if (hitAt < 0 && Charas.front().m_nHP < 30) hitAt = f;
    if (Charas.empty() || Charas.front().m_bDead) deadAt = f;
  }
  ASSERT_GE(hitAt, 0) << "the first shot hit";
  ASSERT_GE(deadAt, 0) << "the second shot defeated it";
  EXPECT_GT(deadAt, hitAt);
  EXPECT_EQ(Count(h.m_Services.m_vSounds, 9), 1) << "the enemy's death sound";
  EXPECT_EQ(Players[0].m_nHP, 1000);
}

TEST_F(PlayFrameCombatTest, BodyContactHurtsOncePerImmunityPeriod) {
  struct Case {
    int level, anyTime, sameTime;
    int spacing;  // frames between two hits
  };
  const Case cases[] = {
      {1, 0, 30, 30},   // the same attacker's time
      {10, 0, 30, 30},  // counted in sub-steps, ten a frame
      {1, 45, 30, 45},  // the longer general time
  };
  for (const Case& c : cases) {
    cEdStage s = FloorStage(6);
    s.m_nHitLevel = c.level;
    s.m_nPlInvAny = c.anyTime;
    s.m_nPlInvSame = c.sameTime;
    s.m_nEnCharaWalkW = 32;  // its body reaches into the player's
    cEdChara enemy = MakePlacedChara(6, 13, 1);  // standing still
    enemy.m_nBodyPower = 10;
    s.m_vChara.push_back(enemy);
    cStageHarness h;
    h.Load(s);
    cCharaPlayer& p = Players[0];
    cVector<int> hits;
    int hp = p.m_nHP;
    for (int f = 0; f < 100; ++f) {
      ASSERT_EQ(Frame(h), kFrameGoOn);
      if (p.m_nHP != hp) {
        EXPECT_EQ(hp - p.m_nHP, 10) << "one hit a frame, level " << c.level;
        hits.push_back(f);
      }
      hp = p.m_nHP;
    }
    ASSERT_GE(hits.size(), 2u) << c.level << " " << c.anyTime;
    EXPECT_EQ(hits[0], 0) << "they touch from the start";
    for (size_t i = 1; i < hits.size(); ++i)
      EXPECT_EQ(hits[i] - hits[i - 1], c.spacing) << c.level << " " << c.anyTime;
    EXPECT_EQ(static_cast<int>(hits.size()), (99 / c.spacing) + 1);
    EXPECT_EQ(Charas.front().m_nHP, 10) << "the player has no body attack";
  }
}

TEST_F(PlayFrameCombatTest, ASummonsAttackCountsForItsSummoner) {
  cEdStage s = FloorStage(4);
  s.m_nEnCharaWalkW = 32;  // bodies that reach each other
  s.m_nPlCharaWalkW = 32;
  // The summoned character: a body attack of 10, which marks its summoner's target slots.
  cEdChara imp = MakePlacedChara(0, 0, 1);
  imp.m_nBodyPower = 10;
  imp.m_vFlow = {TargetFlow(1, 4)};  // target 2: its summoner
  s.m_Palette.m_vChara.push_back(imp);  // after the palette's empty entry 0
  // The summoner, one block right of the player and facing it, summons the imp in front of
  // itself (onto the player) once, with the attack setting for its flows of id C (3).
  cEdShot summon;
  summon.m_cCount = 1;
  summon.m_cSummonPalette = 1;
  summon.m_sSummonIndex = static_cast<int16_t>(s.m_Palette.m_vChara.size() - 1);
  summon.m_cSummonForce = 1;  // the summoner's force
  summon.m_cAttack = 1;
  summon.m_cValidFlow = 3;
  cFlowCmd summonCmd = Command(kCmdSummonChara, {0}, 1);
  summonCmd.m_spShot.reset(new cEdShot(summon));
  cFlow summonFlow;
  summonFlow.m_vCmd = {summonCmd, Command(kCmdWait, {}, 999)};
  cEdChara summoner = MakePlacedChara(5, 13, 1);
  summoner.m_vFlow = {summonFlow,
                      SoundFlow(24, 3, 1),   // "アタックを当てた時", flow C
                      SoundFlow(24, 4, 2),   // the same timing for flow D: not started
                      SoundFlow(20, 3, 3),   // "アタックでダメージを与えた時", flow C
                      TargetFlow(2, 5),      // target 3: its last child
                      TargetFlow(3, 6)};     // target 4: its newest child passing the filters
  s.m_vChara.push_back(summoner);
  cStageHarness h;
  h.Load(s);
  ASSERT_EQ(Charas.size(), 1u);
  cCharaPlayer& p = Players[0];
  for (int f = 0; f < 3; ++f) ASSERT_EQ(Frame(h), kFrameGoOn);
  ASSERT_EQ(Charas.size(), 2u) << "one summon";
  cCharaCom& a = Charas.front();
  cCharaCom& b = Charas.back();
  EXPECT_EQ(b.m_lpParent, &a);
  EXPECT_EQ(b.m_nAttr3, a.m_nAttr3);
  EXPECT_LT(p.m_nHP, 1000) << "the imp's body hurt the player";
  const cVector<int>& sounds = h.m_Services.m_vSounds;
  EXPECT_GE(Count(sounds, 16 + 1), 1) << "the summoner's attack flow C";
  EXPECT_EQ(Count(sounds, 16 + 2), 0) << "flow D is not the summon's attack flow";
  EXPECT_GE(Count(sounds, 16 + 3), 1) << "the summoner dealt the damage";
  EXPECT_EQ(b.TargetSlot(1), &a) << "target kind 4: the summoner";
  EXPECT_EQ(a.TargetSlot(2), &b) << "target kind 5: the last child";
  EXPECT_EQ(a.TargetSlot(3), &b) << "target kind 6: a child";
  // A summoner that goes leaves its summon without one.
  RemoveChara(h.m_Play, Charas.begin());
  EXPECT_EQ(Charas.front().m_lpParent, nullptr);
}

TEST_F(PlayFrameCombatTest, ThePlayerLandsOnABlockCharacterAndRidesIt) {
  cEdStage s = FloorStage(8);
  s.m_vChara[0].m_sCellY = 4;  // falls from high up
  cEdChara block = MakePlacedChara(8, 10, 1);
  block.m_cActsAsBlock = 1;
  block.m_cFlight = 1;  // hangs in the air
  s.m_vChara.push_back(block);
  cStageHarness h;
  h.Load(s);
  cCharaPlayer& p = Players[0];
  const cCharaCom& b = Charas.front();
  const double top = b.m_dY;
  for (int f = 0; f < 120; ++f) ASSERT_EQ(Frame(h), kFrameGoOn);
  EXPECT_EQ(b.m_dY, top) << "the block character stays";
  EXPECT_EQ(p.m_dBottom, top - 1) << "the player stands on it, not on the floor";
  EXPECT_EQ(p.m_lpRideChara, 1) << "riding";
  EXPECT_EQ(p.m_nRideCharaId, b.m_nId);
  EXPECT_EQ(p.m_bDead, 0);
}

TEST_F(PlayFrameCombatTest, AGroundTurningCharacterTurnsBackWhenItStepsOffABlockCharacter) {
  // Three block characters hang in the air at columns 8 to 10 of row 10; a walker on them
  // turns back at their ends (map blocks are far below and do not turn it).
  cEdStage s = FloorStage(2);
  for (int col = 8; col <= 10; ++col) {
    cEdChara block = MakePlacedChara(col, 10, 1);
    block.m_cActsAsBlock = 1;
    block.m_cFlight = 1;
    s.m_vChara.push_back(block);
  }
  cEdMove move;
  move.m_cAnime = 2;
  move.m_sSpeed = 20;  // 2 pixels a frame
  cFlowCmd walk;
  walk.m_cKind = kCmdMoveGroundTurn;
  walk.m_sTime = 10;
  walk.m_spMove.reset(new cEdMove(move));
  cFlow flow;
  flow.m_vCmd.push_back(walk);
  cEdChara walker = MakePlacedChara(9, 9, 1);
  walker.m_vFlow = {flow};
  s.m_vChara.push_back(walker);
  cStageHarness h;
  h.Load(s);
  const cCharaCom* found = nullptr;
  double left = 1e9, right = -1e9, top = 0;
  for (const cCharaCom& c : Charas) {
    if (!c.m_Data.m_cActsAsBlock) {
      found = &c;
      continue;
    }
    left = std::min(left, c.m_dX);
    right = std::max(right, c.m_dRight);
    top = c.m_dY;
  }
  ASSERT_NE(found, nullptr);
  const cCharaCom& w = *found;
  std::set<int> facings;
  double lo = w.m_dX, hi = w.m_dX;
  for (int f = 0; f < 240; ++f) {
    ASSERT_EQ(Frame(h), kFrameGoOn);
    facings.insert(w.m_nDir);
    lo = std::min(lo, w.m_dX);
    hi = std::max(hi, w.m_dX);
  }
  EXPECT_EQ(facings.size(), 2u) << "it turned";
  EXPECT_EQ(w.m_dBottom, top - 1) << "still on the block characters, not on the floor";
  EXPECT_GE(lo, left - w.m_nW) << "it walked to the ends and back";
  EXPECT_LE(hi, right + 1);
  EXPECT_LT(lo, left);
  EXPECT_GT(hi + w.m_nW - 1, right);
}

TEST_F(PlayFrameCombatTest, AShotOnTheScreenWhenTheFrameStartsOutlivesItsVanishTest) {
  cEdStage s = FloorStage(4);
  s.m_nHitLevel = 1;
  cEdVanishArea& v = s.m_VanishArea[3];  // the player's shots
  for (int e = 0; e < 4; ++e) v.m_nOn[e] = v.m_nDistance[e] = 0;
  v.m_nOn[0] = 1;  // at the screen's left edge
  cStageHarness h;
  h.Load(s);
  const double left = h.m_Play.m_Cam.x.m_dPos;
  cEdShot r;
  r.m_cPierceBlock = 1;
  cShotParam p;
  p.m_nX = static_cast<int>(left) - 10;  // its right end on the screen
  p.m_nY = static_cast<int>(h.m_Play.m_Cam.y.m_dPos) + 100;
  p.m_dVX = -6;  // past the edge after one step
  SpawnShot(StageShots(), 0, Players[0], kCmdKindShot, r, p);
  ASSERT_EQ(Frame(h), kFrameGoOn);
  ASSERT_EQ(h.m_Play.m_Cam.x.m_dPos, left);
  ASSERT_EQ(StageShots().m_lst.size(), 1u) << "on the screen when the frame started";
  EXPECT_LT(StageShots().m_lst.front().m_dRight, left);
  EXPECT_EQ(StageShots().m_lst.front().m_bActive, 1);
  ASSERT_EQ(Frame(h), kFrameGoOn);
  EXPECT_TRUE(StageShots().m_lst.empty()) << "off the screen when the next one started";
}

}  // namespace

namespace {

// An item summoned in front of the player is as wide and high as the item's size in blocks:
// fired to the left, its right edge meets the player whatever its size, and it is centred
// on the player in y.
TEST_F(PlayFrameCombatTest, ASummonedItemTakesItsSizeInBlocks) {
  double right = 0, centreY = 0;
  for (int size : {1, 2, 3}) {
    SCOPED_TRACE(size);
    cEdStage s = FloorStage(12);
    s.m_nItemCharaW = s.m_nItemCharaH = 32;  // items fill their cells
    s.m_vChara[0].m_cFaceRight = 0;
    cEdItem item = MakePlacedItem(0, 0);
    item.m_cGiant = static_cast<int8_t>(size);
    s.m_Palette.m_vItem.push_back(item);
    cEdShot summon;
    summon.m_cCount = 1;
    summon.m_cDirection = 0;  // forward
    summon.m_cSummonPalette = 1;
    summon.m_sSummonIndex = static_cast<int16_t>(s.m_Palette.m_vItem.size() - 1);
    cFlowCmd cmd = Command(kCmdSummonItem, {0}, 1);
    cmd.m_spShot.reset(new cEdShot(summon));
    cFlow flow;
    flow.m_vCmd = {cmd, Command(kCmdWait, {}, 999)};
    s.m_vChara[0].m_vFlow = {flow};
    cStageHarness h;
    h.Load(s);
    ASSERT_TRUE(Items.empty());
    ASSERT_EQ(Frame(h), kFrameGoOn);
    ASSERT_EQ(Items.size(), 1u);
    const cItem& it = Items.front();
    EXPECT_EQ(it.m_dRight - it.m_dX + 1, 32 * size);
    EXPECT_EQ(it.m_dBottom - it.m_dY + 1, 32 * size);
    if (size == 1) {
      right = it.m_dRight;
      centreY = (it.m_dY + it.m_dBottom) / 2;
    }
    EXPECT_EQ(it.m_dRight, right);
    EXPECT_EQ((it.m_dY + it.m_dBottom) / 2, centreY);
  }
}

}  // namespace

namespace {

// Computer characters start in the walking sequence (1) when they walk and in sequence 0 when
// they fly; asleep off the screen they keep it through the frames.
TEST_F(PlayFrameCombatTest, ComputerCharactersStartInTheSequenceOfTheirMovementType) {
  cEdStage s = FloorStage(4);
  cEdChara walker = MakePlacedChara(27, 13, 1);
  cEdChara flyer = MakePlacedChara(28, 10, 1);
  flyer.m_cFlight = 1;
  s.m_vChara.push_back(walker);
  s.m_vChara.push_back(flyer);
  cStageHarness h;
  h.Load(s);
  ASSERT_EQ(Charas.size(), 2u);
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(Charas.front().m_Anime.CurrentSequence(), 1) << f;
    EXPECT_EQ(Charas.back().m_Anime.CurrentSequence(), 0) << f;
    ASSERT_EQ(Frame(h), kFrameGoOn);
    ASSERT_EQ(Charas.front().m_bAwake, 0);
  }
}

// The camera keeps the player centred when a computer character resizes it after the
// player's own move in the frame: the bottom edge stays, so the centre rises; x keeps the
// centre of the unscaled box, which is a pixel off for an odd width.
TEST_F(PlayFrameCombatTest, TheCameraFollowsThePlayerResizedByAnotherCharacter) {
  cEdStage s = MakeTestStage(30, 40);  // a floor in the middle: the camera may move up
  s.m_vChara[0].m_sCellX = 15;
  s.m_vChara[0].m_sCellY = 19;
  s.m_vChara[0].m_nHp = 1000;
  s.m_nPlBlockWalkW = 15;
  s.m_nHitLevel = 1;  // one sub-step: nothing moves the player after the resize
  for (int c = 0; c < 30; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 20, 1));
  cFlowCmd grow = Command(kCmdStatus2, {1, 5, 3, 0, 0, 1});  // target 1's size level 3
  cFlow flow;
  flow.m_vCmd = {TargetFlow(0, 0).m_vCmd[0], grow, Command(kCmdWait, {}, 999)};
  cEdChara e = MakePlacedChara(20, 19, 1);
  e.m_vFlow = {flow};
  s.m_vChara.push_back(e);
  cStageHarness h;
  h.Load(s);
  cCharaPlayer& p = Players[0];
  const cStageCamera& cam = h.m_Play.m_Cam;
  bool grown = false;
  for (int f = 0; f < 5; ++f) {
    ASSERT_EQ(Frame(h), kFrameGoOn);
    grown = grown || p.m_nScale == 3;
    EXPECT_DOUBLE_EQ(cam.x.m_dPos, p.m_dX - (320 - (p.m_nW >> 1))) << f;
    EXPECT_DOUBLE_EQ(cam.y.m_dPos, p.m_dY - (240 - (p.m_nH >> 1))) << f;
  }
  EXPECT_TRUE(grown);
}

}  // namespace
