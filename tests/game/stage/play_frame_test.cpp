// One play frame in the headless harness: standing still, jumps by kind, the time limit,
// the camera on the player, activation of computer characters, the play clock and the
// current character after an update.
#include "game/stage/play_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/engine/flow_engine.h"
#include "game/engine/movement.h"
#include "game/engine/shot.h"
#include "game/engine/status_ops.h"
#include "game/stage/collision.h"
#include "game/stage/play_objects.h"
#include "game/stage/spawn.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/shot.h"
#include "script/param_table.h"
#include "script/status_arith.h"

namespace {

// A stage of w x 15 blocks with a solid floor on row 14 and the player at (column, 13).
cEdStage FloorStage(int w, int column) {
  cEdStage s = MakeTestStage(w, 15);
  s.m_vChara[0].m_sCellX = static_cast<int16_t>(column);
  s.m_vChara[0].m_sCellY = 13;
  for (int c = 0; c < w; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 14, 1));
  return s;
}

// Runs `frames` play frames with button 1 held in the frames `press` says; the results.
cVector<int> Play(cStageHarness& h, int frames, const std::function<bool(int)>& press) {
  cVector<int> results;
  cVector<cStageInput> script(frames);
  for (int i = 0; i < frames; ++i) script[i].buttons = press(i) ? 1 : 0;
  h.Run(script, [&results](cStagePlay& play, const cStageInput& in) {
    cInput& input = Inputs[0];
    input.m_wDirection = static_cast<uint16_t>(in.dir);
    input.m_wButtons = static_cast<uint16_t>(in.buttons);
    input.RecordHistory();
    input.UpdateKeyLogs();
    results.push_back(RunPlayFrame(play));
  });
  return results;
}

bool Never(int) { return false; }

// Input records as the test found them come back at its end.
class PlayFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Saved = Inputs;
    Inputs.assign(1, cInput());
  }
  void TearDown() override {
    Inputs = m_Saved;
    CmdHandlerTable[10] = m_SavedJump;
  }
  cGameVector<cInput> m_Saved;
  CmdHandler m_SavedJump = CmdHandlerTable[10];
};

// A speed-change block of 50 % under the player brakes its inertia in the play frame at
// every hit-check level, one sub-step a frame included.
TEST_F(PlayFrameTest, ASpeedChangeBlockBrakesTheInertiaAtEveryLevel) {
  for (int level : {1, 2, 10}) {
    double inertia[2] = {};
    for (int speedBlock : {0, 1}) {
      cEdStage s = FloorStage(30, 4);
      s.m_nHitLevel = level;
      for (cEdBlock& b : s.m_vBlock) {
        b.m_cAction = static_cast<int8_t>(speedBlock ? 3 : 0);
        b.m_nActionX = 50;
      }
      cStageHarness h;
      h.Load(s);
      Play(h, 2, Never);  // the player lands on the floor
      Players[0].m_dInertiaX = 1.0;
      Play(h, 1, Never);
      inertia[speedBlock] = Players[0].m_dInertiaX;
    }
    EXPECT_GT(inertia[0], 0) << "level " << level;
    EXPECT_LT(inertia[1], inertia[0]) << "level " << level;
  }
}

TEST_F(PlayFrameTest, ThePlayerStandsOnAFloorForSixHundredFramesWithoutDrifting) {
  for (int level : {1, 5, 10}) {  // 1, 5 and 10 sub-steps a frame
    cEdStage s = FloorStage(30, 4);
    s.m_nHitLevel = level;
    cStageHarness h;
    h.Load(s);
    Play(h, 30, Never);
    const double x = Players[0].m_dX, y = Players[0].m_dY;
    // Gravity pulls the feet into the floor line and landing puts them back within a pixel:
    // the height keeps to that pixel for the whole run.
    double low = y, high = y;
    int results = 0;
    for (int f = 0; f < 600; ++f) {
      results += Play(h, 1, Never)[0] == kFrameGoOn;
      low = std::min(low, Players[0].m_dY);
      high = std::max(high, Players[0].m_dY);
      EXPECT_EQ(Players[0].m_dX, x) << level;
    }
    EXPECT_EQ(results, 600) << level;
    EXPECT_LE(high - low, 1.0) << level;
    EXPECT_NEAR(Players[0].m_dY, y, 1.0) << level;
    EXPECT_EQ(Players[0].m_bDead, 0);
    // The feet rest on the floor's top line.
    EXPECT_NEAR(Players[0].m_dBottom, (14 + kStageMargin) * kCellPixels - 1, 1.0) << level;
  }
}

// A player whose one flow jumps while Z is pressed: kind, the largest and the smallest
// height in half blocks. A bounded key condition wants Z pressed for exactly one frame, so
// the flow starts at the press.
cEdStage JumpStage(int kind, int maxHeight, int minHeight, bool bounded = false) {
  cEdStage s = FloorStage(30, 4);
  cFlow flow;
  cKeyCond z;
  z.SetDefault();
  z.m_vKey[11] = 1;
  z.m_cPressOpen = bounded ? 0 : 1;
  z.m_sPressMin = z.m_sPressMax = 1;
  flow.m_vKeyCond.push_back(z);
  cFlowCmd cmd;
  cmd.m_cKind = 10;
  cmd.m_sTime = 30;  // three seconds: the whole jump
  cmd.m_vParam = {kind, 0, maxHeight, 0, minHeight};
  flow.m_vCmd.push_back(cmd);
  s.m_vChara[0].m_vFlow = {flow};
  return s;
}

// The highest rise of the player's feet in pixels while `press` holds Z.
double Rise(int kind, int maxHeight, int minHeight, const std::function<bool(int)>& press,
            bool bounded = false) {
  cStageHarness h;
  h.Load(JumpStage(kind, maxHeight, minHeight, bounded));
  Play(h, 20, Never);
  const double ground = Players[0].m_dY;
  double top = ground;
  for (int f = 0; f < 150; ++f) {
    Play(h, 1, [&](int) { return press(f); });
    top = std::min(top, Players[0].m_dY);
  }
  EXPECT_NEAR(Players[0].m_dY, ground, 1.0) << "back on the floor";
  return ground - top;
}

// A jump whose height the key sets ends its command once the player has landed with the key
// let go, so a second press soon after the landing jumps again although the command's own
// time (three seconds) has not run out.
TEST_F(PlayFrameTest, AKeyJumpEndsOnLandingSoTheNextPressJumpsAgain) {
  cStageHarness h;
  h.Load(JumpStage(1, 4, 2));
  Play(h, 20, Never);
  const double ground = Players[0].m_dY;
  Play(h, 1, [](int) { return true; });  // a tap: the shortest jump
  int f = 0;
  for (; f < 120 && (Players[0].m_dY < ground - 0.5 || f < 5); ++f) Play(h, 1, Never);
  ASSERT_LT(f, 120) << "landed";
  Play(h, 3, Never);
  ASSERT_NEAR(Players[0].m_dY, ground, 0.5);
  Play(h, 1, [](int) { return true; });
  double top = ground;
  for (int g = 0; g < 30; ++g) {
    Play(h, 1, Never);
    top = std::min(top, Players[0].m_dY);
  }
  EXPECT_GT(ground - top, 8.0) << "the second press jumps";
}

TEST_F(PlayFrameTest, JumpKindsReachTheirHeights) {
  // A fixed jump reaches its level in half blocks (16 pixels each), whatever the key does.
  const double fixed4 = Rise(0, 4, 0, [](int f) { return f == 0; });
  EXPECT_NEAR(fixed4, 4 * 16, 4);
  const double fixed8 = Rise(0, 8, 0, [](int f) { return f == 0; });
  EXPECT_NEAR(fixed8, 8 * 16, 4);
  {
    // The player's jump plays the command's sound (database sound 7, system slot 23) once.
    cEdStage s = JumpStage(0, 4, 0);
    s.m_vChara[0].m_vFlow[0].m_vCmd[0].m_sSe = 7;
    cStageHarness h;
    h.Load(s);
    Play(h, 20, Never);
    Play(h, 60, [](int f) { return f == 0; });
    EXPECT_EQ(std::count(h.m_Services.m_vSounds.begin(), h.m_Services.m_vSounds.end(), 23), 1);
  }
  // A key-held jump held all the way reaches the largest height; let go after one frame, its
  // rise is cut.
  const double held = Rise(1, 8, 2, [](int f) { return f < 60; });
  EXPECT_NEAR(held, 8 * 16, 4);
  const double tapped = Rise(1, 8, 2, [](int f) { return f == 0; });
  EXPECT_GT(tapped, 0);
  EXPECT_LT(tapped, held / 2);
  // The flow's key condition holds only in the frame of the press (1 to 1 frames): the key
  // held on keeps the jump rising all the same, and let go at once it is cut as before.
  const double boundedHeld = Rise(1, 8, 2, [](int f) { return f < 60; }, true);
  EXPECT_NEAR(boundedHeld, 8 * 16, 4);
  const double boundedTapped = Rise(1, 8, 2, [](int f) { return f == 0; }, true);
  EXPECT_NEAR(boundedTapped, tapped, 1);
}

// A player whose flow fires one shot in the input direction ("入力方向") at a press of Z:
// fired while up is held the shot flies up; with no direction held, forward (left).
TEST_F(PlayFrameTest, AnInputDirectionShotGoesWhereThePlayerHolds) {
  struct Case {
    uint16_t dir;
    double vx, vy;  // the signs the velocity must have (0: none)
  };
  const Case cases[] = {{kInUp, 0, -1}, {kInDown, 0, 1}, {kInRight | kInDown, 1, 1}, {0, -1, 0}};
  for (const Case& k : cases) {
    cEdStage s = FloorStage(30, 10);
    cFlow flow;
    cKeyCond z;
    z.SetDefault();
    z.m_vKey[11] = 1;
    z.m_cPressOpen = 1;
    flow.m_vKeyCond.push_back(z);
    cEdShot r;
    r.m_cFormation = 0;
    r.m_cCount = 1;
    r.m_cDirection = 12;  // "入力方向"
    r.m_cAngleReverse = 0;
    r.m_cMirrorX = 0;
    r.m_sSpeed = 40;
    r.m_cGiant = 1;
    r.m_cPierceBlock = 1;  // a shot fired down is not stopped by the floor at once
    cFlowCmd fire;
    fire.m_cKind = kCmdShot;
    fire.m_sTime = 1;
    fire.m_spShot.reset(new cEdShot(r));
    flow.m_vCmd.push_back(fire);
    s.m_vChara[0].m_vFlow = {flow};
    cStageHarness h;
    h.Load(s);
    Play(h, 10, Never);
    ASSERT_TRUE(StageShots().m_lst.empty());
    cVector<cStageInput> script(1);
    script[0].dir = k.dir;
    script[0].buttons = 1;
    h.Run(script, [](cStagePlay& play, const cStageInput& in) {
      cInput& input = Inputs[0];
      input.m_wDirection = static_cast<uint16_t>(in.dir);
      input.m_wButtons = static_cast<uint16_t>(in.buttons);
      input.RecordHistory();
      input.UpdateKeyLogs();
      EXPECT_EQ(RunPlayFrame(play), kFrameGoOn);
    });
    ASSERT_EQ(StageShots().m_lst.size(), 1u) << k.dir;
    const cShot& shot = StageShots().m_lst.front();
    auto Sign = [](double v) { return std::fabs(v) < 1e-9 ? 0.0 : v < 0 ? -1.0 : 1.0; };
    EXPECT_EQ(Sign(shot.m_dVX), k.vx) << k.dir;
    EXPECT_EQ(Sign(shot.m_dVY), k.vy) << k.dir;
    StageShots().Clear();
  }
}

// A speed-change floor changes the player's inertia by (factor - 1) x 4 per second of the
// base, never past 0: 100 % leaves it as on a plain floor, less brakes, more drives.
TEST_F(PlayFrameTest, ASpeedChangeFloorBrakesOrDrivesTheInertia) {
  auto inertia = [](int action, int percent, double start) {
    cEdStage s = FloorStage(60, 20);
    for (auto& b : s.m_vBlock) {
      b.m_cAction = static_cast<int8_t>(action);
      b.m_nActionX = percent;
    }
    cStageHarness h;
    h.Load(s);
    Play(h, 10, Never);
    Players[0].m_dInertiaX = start;
    Play(h, 1, Never);
    return Players[0].m_dInertiaX;
  };
  for (double start : {1.5, -1.5}) {
    SCOPED_TRACE(start);
    const double plain = inertia(0, 0, start);
    EXPECT_DOUBLE_EQ(inertia(3, 100, start), plain);
    EXPECT_LT(std::abs(inertia(3, 50, start)), std::abs(plain));
    EXPECT_GT(std::abs(inertia(3, 150, start)), std::abs(plain));
  }
}

TEST_F(PlayFrameTest, TheTimeLimitKillsThePlayerInTheFrameItRunsOut) {
  cEdStage s = FloorStage(30, 4);
  s.m_nTimeLimitOn = 1;
  s.m_nTimeLimit = 2;
  cStageHarness h;
  h.Load(s);
  EXPECT_EQ(h.m_Play.m_nTimer, 2);
  const cVector<int> results = Play(h, 130, Never);
  const auto died = std::find(results.begin(), results.end(), kFramePlayerDied);
  ASSERT_NE(died, results.end());
  EXPECT_EQ(died - results.begin(), 119) << "two seconds of 60 frames";
  EXPECT_EQ(h.m_Play.m_nTimer, 0);
  EXPECT_EQ(Players[0].m_bDead, 1);
  EXPECT_NE(std::find(h.m_Services.m_vSounds.begin(), h.m_Services.m_vSounds.end(), 8),
            h.m_Services.m_vSounds.end())
      << "the player-death sound";
  // A dead player stops the world: no second death, the timer stays at 0.
  EXPECT_EQ(std::count(results.begin(), results.end(), kFramePlayerDied), 1);
}

TEST_F(PlayFrameTest, CharactersCarriedByTheAutomaticScrollMoveAtItsSpeed) {
  for (int level : {1, 10}) {
    for (int value : {20, 30}) {  // 2 and 3 pixels a frame
      cEdStage s = FloorStage(100, 4);
      s.m_nHitLevel = level;
      s.m_nScrollKindX = 1;
      s.m_nAutoScrollX = value;
      s.m_vChara[0].m_cScrollSync = 1;
      cEdChara walker = MakePlacedChara(8, 13, 1);
      walker.m_cScrollSync = 1;
      cEdChara flyer = MakePlacedChara(10, 5, 1);
      flyer.m_cFlight = 1;
      flyer.m_cScrollSync = 1;
      cEdChara left = MakePlacedChara(12, 13, 1);  // not carried: stays where it stands
      s.m_vChara.push_back(walker);
      s.m_vChara.push_back(flyer);
      s.m_vChara.push_back(left);
      cStageHarness h;
      h.Load(s);
      Play(h, 5, Never);
      const double cam = h.m_Play.m_Cam.x.m_dPos;
      cVector<double> from = {Players[0].m_dX};
      for (const cCharaCom& c : Charas) from.push_back(c.m_dX);
      Play(h, 20, Never);
      const double moved = h.m_Play.m_Cam.x.m_dPos - cam;
      EXPECT_NEAR(moved, 20 * value * 0.1, 1e-6) << level;
      EXPECT_NEAR(Players[0].m_dX - from[0], moved, 1e-6) << "the player, level " << level;
      auto it = Charas.begin();
      EXPECT_NEAR(it->m_dX - from[1], moved, 1e-6) << "the walker, level " << level;
      ++it;
      EXPECT_NEAR(it->m_dX - from[2], moved, 1e-6) << "the flyer, level " << level;
      ++it;
      EXPECT_EQ(it->m_dX, from[3]) << "not carried, level " << level;
    }
  }
}

TEST_F(PlayFrameTest, TheStageTimerKeepsItsRangeAndStopsWithoutALimit) {
  cStageHarness h;
  h.Load(FloorStage(30, 4));
  cStagePlay& play = h.m_Play;
  EXPECT_EQ(play.m_bTimerStopped, 1);
  for (int i = 0; i < 120; ++i) EXPECT_FALSE(TickStageTimer(play, -1));
  EXPECT_EQ(play.m_nTimer, kTimerOff);
  play.m_bTimerStopped = 0;
  play.m_nTimer = 999;
  for (int i = 0; i < 60; ++i) EXPECT_FALSE(TickStageTimer(play, 5));
  EXPECT_EQ(play.m_nTimer, 999) << "a raised limit stays at 999";
  play.m_nTimer = 1;
  int ticks = 0;
  while (!TickStageTimer(play, -1)) ++ticks;
  EXPECT_EQ(ticks, 59);
}

TEST_F(PlayFrameTest, PlayTimeStopsAtItsLargestValue) {
  cStageHarness h;
  h.Load(FloorStage(30, 4));
  cStagePlay& play = h.m_Play;
  for (int i = 0; i < 60; ++i) CountPlayTime(play);
  EXPECT_EQ(play.m_nPlayTime, 100);
  play.m_nPlayedFrames = 359999;
  play.m_nPlayTime = 599998;
  CountPlayTime(play);
  EXPECT_EQ(play.m_nPlayTime, 599998 + 1);
  const int frames = play.m_nPlayedFrames;
  CountPlayTime(play);
  EXPECT_EQ(play.m_nPlayTime, 599999);
  EXPECT_EQ(play.m_nPlayedFrames, frames) << "counting stops";
}

TEST_F(PlayFrameTest, TheCameraCentresThePlayerUntilTheStageEnds) {
  struct Case {
    int column;
    bool centred;
  };
  const Case cases[] = {{50, true}, {2, false}, {97, false}};
  for (const Case& c : cases) {
    cStageHarness h;
    h.Load(FloorStage(100, c.column));
    Play(h, 5, Never);
    const cCharaPlayer& p = Players[0];
    const cScrollAxis& x = h.m_Play.m_Cam.x;
    const double screenCentre = p.m_dX + (p.m_nW >> 1) - x.m_dPos;
    if (c.centred) {
      EXPECT_DOUBLE_EQ(screenCentre, 320.0 - (p.m_nW % 2 ? 0.5 : 0)) << c.column;
    } else {
      EXPECT_TRUE(x.m_dPos == x.m_nMin || x.m_dPos == x.m_nMax - kScreenW) << c.column;
      EXPECT_NE(screenCentre, 320.0) << c.column;
    }
  }
}

TEST_F(PlayFrameTest, ComputerCharactersActivateByTheirRange) {
  // The player at the left end sees columns 0 to 19; characters stand on the floor.
  struct Case {
    int column;
    int range;  // 0 on screen, 1 x only, 2 y only, 3 anywhere
    int judge;  // 1: once awake, awake from then on
    int awake;
  };
  const Case cases[] = {{10, 0, 0, 1}, {60, 0, 0, 0}, {60, 1, 0, 0}, {60, 2, 0, 1},
                        {60, 3, 0, 1}, {10, 1, 0, 1}};
  for (const Case& c : cases) {
    cEdStage s = FloorStage(80, 2);
    cEdChara com = MakePlacedChara(c.column, 13, 1);
    com.m_cActRange = static_cast<int8_t>(c.range);
    com.m_cActJudge = static_cast<int8_t>(c.judge);
    s.m_vChara.push_back(com);
    cStageHarness h;
    h.Load(s);
    Play(h, 2, Never);
    ASSERT_EQ(Charas.size(), 1u);
    EXPECT_EQ(Charas.front().m_bAwake, c.awake) << c.column << " range " << c.range;
  }
}

TEST_F(PlayFrameTest, AStayActiveCharacterStaysAwakeOffScreen) {
  for (int judge : {0, 1}) {
    cEdStage s = FloorStage(80, 2);
    cEdChara com = MakePlacedChara(10, 13, 1);
    com.m_cActJudge = static_cast<int8_t>(judge);
    s.m_vChara.push_back(com);
    cStageHarness h;
    h.Load(s);
    Play(h, 2, Never);
    ASSERT_EQ(Charas.front().m_bAwake, 1);
    // The character is carried far off screen.
    cCharaCom& c = Charas.front();
    c.m_dX += 60 * kCellPixels;
    c.m_dRight += 60 * kCellPixels;
    Play(h, 2, Never);
    EXPECT_EQ(Charas.front().m_bAwake, judge) << "judge " << judge;
  }
}

TEST_F(PlayFrameTest, AGroupSwitchWakesTheCharactersOfItsGroup) {
  cEdStage s = FloorStage(80, 2);
  cEdChara distant = MakePlacedChara(60, 13, 1);
  distant.m_cHasGroup = 1;
  distant.m_sGroupNo = 7;
  cEdChara close = distant;
  close.m_sCellX = 8;
  cEdChara other = distant;
  other.m_sGroupNo = 8;
  s.m_vChara.push_back(distant);
  s.m_vChara.push_back(close);
  s.m_vChara.push_back(other);
  cStageHarness h;
  h.Load(s);
  Play(h, 1, Never);
  auto it = Charas.begin();
  EXPECT_EQ(it->m_bAwake, 1) << "woken by the visible member of its group, seen later";
  EXPECT_EQ((++it)->m_bAwake, 1);
  EXPECT_EQ((++it)->m_bAwake, 0) << "another group";
}

// A command of the test that notes the current character and ends its character's life.
const cChara* g_seenCurrent = nullptr;
int FatalCommand(cChara& c, cRunCmd&) {
  g_seenCurrent = LiveStagePlay ? LiveStagePlay->m_lpCurrentChara : nullptr;
  c.m_nHP = 0;
  return 0;
}

TEST_F(PlayFrameTest, TheCurrentCharacterIsClearedAfterEveryUpdate) {
  const CmdHandler saved = CmdHandlerTable[2];
  CmdHandlerTable[2] = FatalCommand;
  cEdStage s = FloorStage(30, 4);
  cEdChara com = MakePlacedChara(8, 13, 1);
  cFlow flow;
  cFlowCmd cmd;
  cmd.m_cKind = 2;
  cmd.m_sTime = 10;
  flow.m_vCmd.push_back(cmd);
  com.m_vFlow = {flow};
  s.m_vChara.push_back(com);
  cStageHarness h;
  h.Load(s);
  cCharaCom& c = Charas.front();
  c.Trigger(kTimingAlways);
  g_seenCurrent = nullptr;
  // The update ends early: its command took the hit points.
  EXPECT_EQ(c.UpdateFrame(0), 1);
  EXPECT_EQ(g_seenCurrent, &c) << "set while its flows run";
  EXPECT_EQ(h.m_Play.m_lpCurrentChara, nullptr) << "cleared on the early return";
  EXPECT_EQ(Players[0].UpdateFrame(0), 0);
  EXPECT_EQ(h.m_Play.m_lpCurrentChara, nullptr);
  CmdHandlerTable[2] = saved;
  // A removed character leaves no pointer behind.
  h.m_Play.m_lpCurrentChara = &c;
  RemoveChara(h.m_Play, Charas.begin());
  EXPECT_EQ(h.m_Play.m_lpCurrentChara, nullptr);
  EXPECT_TRUE(Charas.empty());
  for (const auto& list : h.m_Play.m_vFactionCharas)
    for (const cChara* p : list) EXPECT_NE(p, &c);
}

// Items are picked up by the player's box against items, not by its collision box: an item
// just outside a narrow collision box inside a wide item box is taken; one inside a wide
// collision box but outside a small item box is not.
TEST_F(PlayFrameTest, ItemsArePickedUpByThePlayersItemBox) {
  struct Case {
    int bodyW, itemW;
    bool nearRightEdge;  // the item just right of the collision box, else inside its left end
    bool taken;
  };
  const Case cases[] = {{8, 64, true, true}, {32, 2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bodyW);
    cEdStage s = FloorStage(30, 4);
    s.m_nPlBlockWalkW = c.bodyW;
    s.m_nPlItemW = s.m_nPlItemH = c.itemW;
    s.m_vItem.push_back(MakePlacedItem(10, 13));
    cStageHarness h;
    h.Load(s);
    cCharaPlayer& p = Players[0];
    ASSERT_EQ(Items.size(), 1u);
    cItem& item = Items.front();
    item.m_bActive = 1;
    item.m_dX = c.nearRightEdge ? p.m_dRight + 1 : p.m_dX + 1;
    item.m_dRight = item.m_dX + 1;
    item.m_dY = p.m_dY + 4;
    item.m_dBottom = item.m_dY + 1;
    Play(h, 1, Never);
    EXPECT_EQ(Items.empty(), c.taken);
  }
}

// An item that can be taken again keeps what each take leaves in it, as a flow keeps its
// own: its flow variable A, and the setting that its arrangement rewrote (the status
// operation's constant grows by C2 = 5 with every take before it adds itself to C3).
TEST_F(PlayFrameTest, AnItemTakenAgainKeepsItsFlowVariablesAndArrangedSettings) {
  const auto itemCmd = [](int type, const cVector<int32_t>& params, const char* text) {
    cFlowCmd c;
    c.m_cItemCmd = 1;
    c.m_cKind = static_cast<int8_t>(type - kItemCmdTypeShift);
    c.m_vParam = params;
    c.m_strText = text;
    return c;
  };
  cVector<int32_t> addConstant(25, 0);  // C3 += the constant (0 as stored)
  addConstant[0] = 1;                   // a variable: common variable 3
  addConstant[2] = 3;
  addConstant[6] = kStatusAdd;
  // The status operation's setting 1 (its constant) += common variable 2.
  const cVector<int32_t> arrange = {kCmdStatus, 1, kStatusAdd, 0, 2};
  cEdItem item = MakePlacedItem(10, 13);
  item.m_cTakeType = 1;  // "何回でも取れる"
  item.m_vCmd = {itemCmd(kCmdCode, {}, "fA = fA + 1"), itemCmd(kCmdCode, {}, "C1 = fA"),
                 itemCmd(kCmdArrange, arrange, ""), itemCmd(kCmdStatus, addConstant, "")};
  cEdStage s = FloorStage(30, 4);
  s.m_vItem.push_back(item);
  BuildParamTable();
  cStageHarness h;
  h.Load(s);
  Progress.m_vnCommonVars.assign(101, 0);
  Progress.m_vnCommonVars[2] = 5;
  const cCharaPlayer& p = Players[0];
  ASSERT_EQ(Items.size(), 1u);
  const auto putItem = [&p](double dx) {
    cItem& it = Items.front();
    it.m_dX = p.m_dX + dx;
    it.m_dRight = it.m_dX + 1;
    it.m_dY = p.m_dY + 4;
    it.m_dBottom = it.m_dY + 1;
  };
  for (int take = 1; take <= 3; ++take) {
    SCOPED_TRACE(take);
    putItem(1);  // touched: taken
    Play(h, 1, Never);
    ASSERT_EQ(Items.size(), 1u);
    EXPECT_EQ(Progress.m_vnCommonVars[1], take);
    EXPECT_EQ(Progress.m_vnCommonVars[3], 5 * take * (take + 1) / 2);
    putItem(300);  // let go, so that the next touch is a new take
    Play(h, 1, Never);
  }
}

TEST_F(PlayFrameTest, LifeTimersRemoveCharactersInTheRightSubStep) {
  struct Case {
    int remain;
    int removedAfter;  // sub-steps; -1 never
  };
  const Case cases[] = {{0, 1}, {5, 6}, {kNoLifeLimit, -1}};
  for (const Case& c : cases) {
    cEdStage s = FloorStage(30, 4);
    s.m_nHitLevel = 1;
    s.m_vChara.push_back(MakePlacedChara(8, 13, 1));
    cStageHarness h;
    h.Load(s);
    Charas.front().m_nRemain = c.remain;
    int removed = -1;
    for (int step = 1; step <= 10 && removed < 0; ++step) {
      Play(h, 1, Never);
      if (Charas.empty()) removed = step;
    }
    EXPECT_EQ(removed, c.removedAfter) << c.remain;
  }
}

}  // namespace

namespace {

TEST_F(PlayFrameTest, ACharacterDefeatedByItsOwnUpdateGoesOrShowsItsDeath) {
  for (int display : {0, 1}) {
    const int saved = SystemData.m_bDeathEffectByCmd;
    SystemData.m_bDeathEffectByCmd = display;
    cEdStage s = FloorStage(30, 4);
    s.m_vChara.push_back(MakePlacedChara(8, 13, 1));
    s.m_vChara.push_back(MakePlacedChara(10, 13, 1));
    cStageHarness h;
    h.Load(s);
    Charas.front().m_nHP = 0;  // its update reports the hit points gone
    const cVector<int> results = Play(h, 1, Never);
    EXPECT_EQ(results[0], kFrameGoOn) << "the next character follows";
    const long sounds9 =
        std::count(h.m_Services.m_vSounds.begin(), h.m_Services.m_vSounds.end(), 9);
    if (display) {
      ASSERT_EQ(Charas.size(), 2u);
      EXPECT_EQ(Charas.front().m_bDead, 1) << "its death display runs";
      EXPECT_EQ(sounds9, 1);
    } else {
      ASSERT_EQ(Charas.size(), 1u) << "removed at once";
      EXPECT_EQ(Charas.front().m_bDead, 0) << "the other one stays";
      EXPECT_EQ(sounds9, 0);
    }
    SystemData.m_bDeathEffectByCmd = saved;
  }
}

TEST_F(PlayFrameTest, ACharacterFallingOutOfTheStageDies) {
  cEdStage s = FloorStage(30, 4);
  s.m_vBlock.clear();
  for (int c = 0; c < 8; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 14, 1));
  s.m_vChara.push_back(MakePlacedChara(12, 13, 1));  // over the gap
  cStageHarness h;
  h.Load(s);
  int frames = 0;
  while (!Charas.front().m_bDead && frames < 300) {
    Play(h, 1, Never);
    ++frames;
  }
  EXPECT_EQ(Charas.front().m_bDead, 1);
  EXPECT_LT(frames, 300);
  EXPECT_EQ(std::count(h.m_Services.m_vSounds.begin(), h.m_Services.m_vSounds.end(), 9), 1);
  EXPECT_EQ(Players[0].m_bDead, 0) << "the player on its floor lives";
}

}  // namespace

namespace {

// A computer character at (column, row) whose one always-flow jumps `level` half blocks.
cEdStage ComputerJumpStage(int column, int row, int level) {
  cEdStage s = FloorStage(30, 2);
  cEdChara com = MakePlacedChara(column, row, 1);
  cFlow flow;
  cFlowCmd cmd;
  cmd.m_cKind = 10;
  cmd.m_sTime = 30;
  cmd.m_vParam = {0, 0, level, 0, 0};
  flow.m_vCmd.push_back(cmd);
  com.m_vFlow = {flow};
  s.m_vChara.push_back(com);
  return s;
}

TEST_F(PlayFrameTest, AComputerJumpsFromTheFloorButNotInTheAir) {
  {
    cStageHarness h;
    h.Load(ComputerJumpStage(10, 13, 6));
    const double ground = Charas.front().m_dY;
    double top = ground;
    for (int f = 0; f < 100; ++f) {
      Play(h, 1, Never);
      top = std::min(top, Charas.front().m_dY);
    }
    EXPECT_NEAR(ground - top, 6 * 16, 4) << "a jump of six half blocks";
  }
  // The jump command's sound plays as each jump starts: from a character on the screen,
  // and off it only when the command plays its sound off the screen too (database sound 5
  // is system slot 21).
  for (int onScreenOnly = 0; onScreenOnly < 2; ++onScreenOnly) {
    for (int column : {10, 60}) {
      cEdStage wide = FloorStage(80, 2);
      wide.m_vChara.push_back(ComputerJumpStage(column, 13, 6).m_vChara.back());
      wide.m_vChara.back().m_cActRange = 3;  // acts anywhere
      cFlowCmd& cmd = wide.m_vChara.back().m_vFlow[0].m_vCmd[0];
      cmd.m_sSe = 5;
      cmd.m_cSeOnScreen = static_cast<int8_t>(onScreenOnly);
      cStageHarness h;
      h.Load(wide);
      int jumps = 0;
      for (int f = 0; f < 60; ++f) {
        // A jump starts when the character turns from standing or falling to rising (the
        // next jump may start in the frame of the landing).
        const double before = Charas.front().m_dSpeedY;
        Play(h, 1, Never);
        if (before >= 0 && Charas.front().m_dSpeedY < 0) ++jumps;
      }
      ASSERT_GE(jumps, 1) << column;
      const bool heard = !(onScreenOnly && column == 60);
      EXPECT_EQ(std::count(h.m_Services.m_vSounds.begin(), h.m_Services.m_vSounds.end(), 21),
                heard ? jumps : 0)
          << onScreenOnly << " " << column;
    }
  }
  {
    // Placed high: it falls while the command waits; after four frames (40 steps at the
    // stage's 10 steps a frame) the command gives up and ends, and the flow goes on to a long
    // wait. It jumps neither in the air nor on landing.
    cEdStage s = ComputerJumpStage(10, 2, 6);
    cFlowCmd wait;
    wait.m_cKind = kCmdWait;
    wait.m_sTime = 100;  // ten seconds
    s.m_vChara.back().m_vFlow[0].m_vCmd.push_back(wait);
    cStageHarness h;
    h.Load(s);
    bool jumped = false;
    int landedAt = -1, endedAt = -1;
    for (int f = 0; f < 150 && landedAt < 0; ++f) {
      Play(h, 1, Never);
      jumped = jumped || Charas.front().m_bJumping;
      if (endedAt < 0 && Charas.front().m_vRunFlow[0].m_nPosition == 1) endedAt = f;
      if (!Charas.front().m_bInAir) landedAt = f;
    }
    EXPECT_GT(landedAt, 10) << "it landed during the run, long after the command ended";
    EXPECT_EQ(endedAt, 3) << "the jump command ends in the fourth frame";
    EXPECT_FALSE(jumped);
    EXPECT_EQ(Charas.front().m_bJumpStarted, 1) << "given up";
    EXPECT_EQ(Charas.front().m_bJumping, 0);
  }
}

}  // namespace

namespace {

TEST_F(PlayFrameTest, ComputerBoxesAgainstCharactersAndShots) {
  cEdStage s = FloorStage(30, 2);
  s.m_nEnCharaWalkW = 20, s.m_nEnCharaWalkH = 24, s.m_nEnCharaWalkPos = 1;
  s.m_nEnShotW = 10, s.m_nEnShotH = 12;
  cEdChara walker = MakePlacedChara(8, 13, 1);
  cEdChara shotSized = MakePlacedChara(10, 13, 1);
  shotSized.m_cBodyHitRange = 1;
  cEdChara block = MakePlacedChara(12, 13, 1);
  block.m_cActsAsBlock = 1;
  for (const cEdChara& c : {walker, shotSized, block}) s.m_vChara.push_back(c);
  cStageHarness h;
  h.Load(s);
  ASSERT_EQ(Charas.size(), 3u);
  auto it = Charas.begin();
  const cCharaCom& w = *it++;
  const cCharaCom& m = *it++;
  cCharaCom& b = *it;
  struct Expect {
    const cHitBox& box;
    double width, height;
  };
  // Sizes of the stage rectangles; the body box of a walker stands on the picture's bottom.
  const Expect cases[] = {{w.m_BodyHitBox, 20, 24}, {w.m_ShotHitBox, 10, 12},
                          {m.m_BodyHitBox, 10, 12}, {b.m_BodyHitBox, 0, 0},
                          {b.m_ShotHitBox, 32, 32}};
  for (const Expect& e : cases) {
    EXPECT_EQ(e.box.m_dRight - e.box.m_dLeft + 1, e.width);
    EXPECT_EQ(e.box.m_dBottom - e.box.m_dTop + 1, e.height);
  }
  const double pictureBottom = static_cast<int>(w.m_dY) - w.m_nPicOffY + 31;
  EXPECT_EQ(w.m_BodyHitBox.m_dBottom, pictureBottom);
  EXPECT_EQ((w.m_BodyHitBox.m_dLeft + w.m_BodyHitBox.m_dRight) / 2,
            (w.m_ShotHitBox.m_dLeft + w.m_ShotHitBox.m_dRight) / 2)
      << "both centred on the picture";
  // Rescaled, a block character's boxes are its collision box.
  b.SetScale(2, 1, 1);
  EXPECT_EQ(b.m_ShotHitBox.m_nRel[0][2], b.m_nW);
  EXPECT_EQ(b.m_BodyHitBox.m_nRel[0][3], b.m_nH);
  EXPECT_EQ(b.m_ShotHitBox.m_dLeft, static_cast<int>(b.m_dX));
}

}  // namespace

namespace {

TEST_F(PlayFrameTest, ThePlayersMovementTypeChangesItsBoxesAndProtectsItBriefly) {
  cEdStage s = FloorStage(30, 4);
  s.m_nPlBlockWalkW = 16, s.m_nPlBlockWalkH = 28;
  s.m_nPlBlockFlyW = 24, s.m_nPlBlockFlyH = 20, s.m_nPlBlockFlyPos = 0;
  s.m_nPlItemW = 8, s.m_nPlItemH = 6;
  cStageHarness h;
  h.Load(s);
  Play(h, 10, Never);
  cCharaPlayer& p = Players[0];
  EXPECT_EQ(p.m_nW, 16);
  EXPECT_EQ(p.m_nH, 28);
  EXPECT_EQ(p.RestoreSavedPos(), 0) << "nothing protects a player at the start";
  p.SetMoveType(1, 1, 1, 1);
  EXPECT_EQ(p.m_bFlying, 1);
  EXPECT_EQ(p.m_nW, 24);
  EXPECT_EQ(p.m_nH, 20);
  EXPECT_EQ(p.m_dRight - p.m_dX + 1, 24);
  EXPECT_EQ(p.m_ItemHitBox.m_dRight - p.m_ItemHitBox.m_dLeft + 1, 8);
  EXPECT_EQ(p.m_ItemHitBox.m_dBottom - p.m_ItemHitBox.m_dTop + 1, 6);
  // Within the protection the saved position comes back once.
  const double savedX = p.m_dX;
  p.m_dX += 40;
  EXPECT_EQ(p.RestoreSavedPos(), 1);
  EXPECT_EQ(p.m_dX, savedX);
  p.m_dX += 40;
  EXPECT_EQ(p.RestoreSavedPos(), 1);
  EXPECT_EQ(p.m_dX, savedX + 40) << "put back only once";
  // Back to walking: speeds and inertia stop.
  p.m_dSpeedX = p.m_dInertiaX = p.m_dSpeedY = p.m_dInertiaY = 2;
  p.SetMoveType(0, 1, 0, 0);
  EXPECT_EQ(p.m_dSpeedX, 0);
  EXPECT_EQ(p.m_dInertiaX, 0);
  EXPECT_EQ(p.m_dSpeedY, 0);
  EXPECT_EQ(p.m_dInertiaY, 0);
  // Two frames later the protection has run out.
  Play(h, 2, Never);
  EXPECT_EQ(p.RestoreSavedPos(), 0);
}

// A standing player made flying is in the air at once, unless the System data keeps the
// older rule (8.17 and earlier), which leaves the flag as it was.
TEST_F(PlayFrameTest, APlayerMadeFlyingIsInTheAirUnlessTheOlderRuleIsKept) {
  for (int compat : {0, 1}) {
    SystemData.m_bCompat817OnBlock = compat;
    cStageHarness h;
    h.Load(FloorStage(30, 4));
    Play(h, 10, Never);
    cCharaPlayer& p = Players[0];
    ASSERT_EQ(p.m_bInAir, 0) << "standing on the floor";
    p.SetMoveType(1, 1, 0, 0);
    EXPECT_EQ(p.m_bFlying, 1);
    EXPECT_EQ(p.m_bInAir, compat ? 0 : 1) << compat;
  }
  SystemData.m_bCompat817OnBlock = 0;
}

}  // namespace

namespace {

TEST_F(PlayFrameTest, ThePlayersScreenRectangleTruncatesByTheCamerasMode) {
  cStageHarness h;
  h.Load(FloorStage(30, 4));
  cCharaPlayer& p = Players[0];
  struct Case {
    int autoX;
    double x, cam;
    int left;
  };
  // 100.7 - 50.6 = 50.1 in one piece, but 100 - 50 apart while the camera scrolls by itself.
  const Case cases[] = {{0, 100.7, 50.6, 50}, {1, 100.7, 50.6, 50}, {0, 100.2, 50.6, 49},
                        {1, 100.2, 50.6, 50}};
  for (const Case& c : cases) {
    h.m_Play.m_Cam.x.m_bAuto = c.autoX;
    h.m_Play.m_Cam.x.m_dPos = c.cam;
    p.m_dX = c.x;
    p.UpdateScreenPosSimple();
    EXPECT_EQ(p.m_nScrLeft, c.left - p.m_nPicOffX) << c.autoX << " " << c.x;
    EXPECT_EQ(p.m_nScrRight, p.m_nScrLeft + p.m_nPicW - 1);
  }
}

}  // namespace

namespace {

TEST_F(PlayFrameTest, TheHitBoxDisplayListsLargerBoxesFirst) {
  cEdStage s = FloorStage(30, 4);
  s.m_nPlBlockWalkW = 20, s.m_nPlBlockWalkH = 20;          // 400
  s.m_nPlItemW = 30, s.m_nPlItemH = 30;                    // 900
  s.m_nPlCharaWalkW = 10, s.m_nPlCharaWalkH = 10;          // 100
  s.m_nPlShotW = 24, s.m_nPlShotH = 24;                    // 576
  s.m_nShowItemRange = 2;
  s.m_nItemRangeColor = 3;
  s.m_nShowShotRange = 1;
  cStageHarness h;
  h.Load(s);
  const cCharaPlayer& p = Players[0];
  ASSERT_EQ(p.m_vHitBoxView.size(), 4u);
  const int order[] = {1, 3, 0, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.m_vHitBoxView[i].m_nBox, order[i]) << i;
  EXPECT_EQ(p.m_vHitBoxView[0].m_nShow, 2);
  EXPECT_EQ(p.m_vHitBoxView[0].m_nColour, 220);
  EXPECT_EQ(p.m_vHitBoxView[1].m_nShow, 1);
  EXPECT_EQ(p.m_vHitBoxView[3].m_nShow, 0);
}

}  // namespace

namespace {

// A jump block's item ends the frame by its result: a stage clear takes the clear path at
// once, a take that leaves no hit points the player's death. The jump block gives its item
// itself when the player already stands on it as the sub-step begins (as after stepping
// over from another item block, whose wait that ends).
TEST_F(PlayFrameTest, AJumpBlocksItemClearsTheStageOrKillsThePlayer) {
  cFlowCmd clear;
  clear.m_cItemCmd = 1;
  clear.m_cKind = kCmdStageClear - kItemCmdTypeShift;
  clear.m_vParam.assign(11, 0);
  clear.m_vParam[0] = 3;  // "ワールドクリア"
  cFlowCmd kill;
  kill.m_cItemCmd = 1;
  kill.m_cKind = kCmdStatus - kItemCmdTypeShift;
  kill.m_vParam.assign(25, 0);
  kill.m_vParam[4] = kStHP;  // the taker's hit points := 0
  kill.m_vParam[6] = kStatusSet;
  struct Case {
    const char* name;
    cFlowCmd cmd;
    int result;
  };
  const Case cases[] = {{"a stage clear", clear, kFrameCleared},
                        {"no hit points left", kill, kFramePlayerDied}};
  for (const Case& c : cases) {
    cEdStage s = FloorStage(30, 4);
    for (cEdBlock& b : s.m_vBlock) {
      if (b.m_sCellX != 4) continue;  // the block under the player
      b.m_cAction = 1;
      b.m_nActionX = 2;
      b.m_cItemPalette = 2;
      b.m_sItemIndex = 1;
    }
    cEdItem item;
    item.m_sGraphic = 1;
    item.m_vCmd = {c.cmd};
    s.m_Palette.m_vItem.resize(2);
    s.m_Palette.m_vItem[1] = item;
    cStageHarness h;
    h.Load(s);
    Players[0].m_nStandCell = Players[0].m_nPrevStandCell =
        h.m_Play.CellIndex(4 + kStageMargin, 14 + kStageMargin);
    const cVector<int> results = Play(h, 10, Never);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results[0], c.result) << c.name;
  }
}

// The walks for block characters are skipped in sub-steps that begin without one: a play
// with the walks forced on gives the same state in every frame, with no block character,
// with placed ones, and with one summoned in the middle of a sub-step.
struct BlockWalkRun {
  cVector<uint64_t> hashes;
  cVector<double> walker;  // y of the walkers at columns 6 and 14
  bool summoned = false;
};

struct BlockWalkCase {
  const char* name;
  bool placed;  // block characters under the walker at column 14 and above the player
  int summonFrame;  // from this frame on, the first trigger summons one; -1: none
};

cEdChara BlockChara(int column, int row) {
  cEdChara c = MakePlacedChara(column, row, 1);
  c.m_cActsAsBlock = 1;
  return c;
}

cStagePlay* SummonPlay = nullptr;
const cChara* SummonUnder = nullptr;
int SummonFrame = -1;
int FrameNo = 0;
bool Summoned = false;
void SummonOnTrigger(cChara&, int, cChara*) {
  if (Summoned || SummonFrame < 0 || FrameNo < SummonFrame) return;
  Summoned = true;
  cEdShot data;
  data.m_cSummonType = 0;
  data.m_cFailOnHero = data.m_cFailOnEnemy = 0;
  data.m_cRangeOn = data.m_cNoScore = 0;
  // Just under the feet of the falling walker at column 14.
  SummonCharacter(Charas, SummonUnder->m_dX, SummonUnder->m_dBottom - 2, 1, 0, data,
                  BlockChara(0, 0), SummonPlay->m_nCharaCounter, nullptr);
}

BlockWalkRun RunBlockWalkCase(const BlockWalkCase& c, bool forced) {
  cEdStage s = FloorStage(40, 3);
  s.m_vBlock.push_back(MakePlacedBlock(10, 13, 1));  // a wall the player walks into
  for (int column : {6, 14}) s.m_vChara.push_back(MakePlacedChara(column, 9, 1));
  if (c.placed) {
    s.m_vChara.push_back(BlockChara(14, 13));
    s.m_vChara.push_back(BlockChara(4, 10));
  }
  cStageHarness h;
  h.Load(s);
  SummonPlay = &h.m_Play;
  SummonFrame = c.summonFrame;
  FrameNo = 0;
  Summoned = false;
  SetCharaTriggerHook(SummonOnTrigger);
  SetBlockCharaWalksForced(forced);
  cVector<cCharaCom*> walkers;
  for (cCharaCom& w : Charas)
    if (!w.m_Data.m_cActsAsBlock) walkers.push_back(&w);
  SummonUnder = walkers[1];
  BlockWalkRun run;
  cVector<cStageInput> script(90);
  for (int i = 0; i < 90; ++i) {
    script[i].dir = i < 60 ? 2 : 1;  // right into the wall, then back left
    script[i].buttons = i % 20 < 8 ? 1 : 0;
  }
  run.hashes = h.Run(script, [&](cStagePlay& play, const cStageInput& in) {
    cInput& input = Inputs[0];
    input.m_wDirection = static_cast<uint16_t>(in.dir);
    input.m_wButtons = static_cast<uint16_t>(in.buttons);
    input.RecordHistory();
    input.UpdateKeyLogs();
    EXPECT_EQ(RunPlayFrame(play), kFrameGoOn);
    ++FrameNo;
    run.walker.push_back(walkers[0]->m_dY);
    run.walker.push_back(walkers[1]->m_dY);
  });
  run.summoned = Summoned;
  SetBlockCharaWalksForced(false);
  SetCharaTriggerHook(nullptr);
  return run;
}

TEST_F(PlayFrameTest, SkippedBlockCharaWalksChangeNoFrame) {
  const BlockWalkCase cases[] = {
      {"no block character", false, -1},
      {"placed block characters", true, -1},
      {"summoned block character", false, 5},
  };
  const BlockWalkRun none = RunBlockWalkCase(cases[0], false);
  for (const BlockWalkCase& c : cases) {
    const BlockWalkRun skipped = RunBlockWalkCase(c, false);
    const BlockWalkRun walked = RunBlockWalkCase(c, true);
    ASSERT_EQ(skipped.hashes.size(), 90u) << c.name;
    EXPECT_EQ(skipped.hashes, walked.hashes) << c.name;
    EXPECT_EQ(skipped.walker, walked.walker) << c.name;
    EXPECT_EQ(skipped.summoned, c.summonFrame >= 0) << c.name;
    // The block characters make a difference to the walkers.
    if (c.placed || c.summonFrame >= 0) EXPECT_NE(skipped.walker, none.walker) << c.name;
  }
}

TEST(BlockCharaScanTest, SkipsOnlyCharasWithoutBlockCharactersWithinTheScan) {
  cEdStage s = MakeTestStage(30, 20);
  s.m_vChara.push_back(MakePlacedChara(5, 5, 1));
  cStageHarness h;
  h.Load(s);
  ASSERT_EQ(Charas.size(), 1u);
  const cCharaList other = Charas;
  EXPECT_EQ(&BlockCharaWalk(Charas), &Charas) << "outside a scan";
  {
    const cBlockCharaScan scan;
    EXPECT_TRUE(BlockCharaWalk(Charas).empty());
    EXPECT_EQ(&BlockCharaWalk(other), &other) << "another list";
    SetBlockCharaWalksForced(true);
    EXPECT_EQ(&BlockCharaWalk(Charas), &Charas) << "forced";
    SetBlockCharaWalksForced(false);
    // A character without the block flag leaves the skip; a block character ends it.
    cEdShot data;
    data.m_cSummonType = 0;
    data.m_cFailOnHero = data.m_cFailOnEnemy = 0;
    data.m_cRangeOn = data.m_cNoScore = 0;
    SummonCharacter(Charas, 320, 320, 1, 0, data, MakePlacedChara(0, 0, 1),
                    h.m_Play.m_nCharaCounter, nullptr);
    ASSERT_EQ(Charas.size(), 2u);
    EXPECT_TRUE(BlockCharaWalk(Charas).empty());
    SummonCharacter(Charas, 480, 320, 1, 0, data, BlockChara(0, 0), h.m_Play.m_nCharaCounter,
                    nullptr);
    ASSERT_EQ(Charas.size(), 3u);
    EXPECT_EQ(&BlockCharaWalk(Charas), &Charas) << "summoned block character";
  }
  EXPECT_EQ(&BlockCharaWalk(Charas), &Charas) << "after the scan";
  {
    const cBlockCharaScan scan;
    EXPECT_EQ(&BlockCharaWalk(Charas), &Charas) << "a scan that finds one";
  }
}

}  // namespace

namespace {

// The highest rise in pixels over `frames` play frames of the player (who 0) or of the first
// computer character (who 1), button 1 held in the frames `press` says. It is measured from
// the lowest place the jumper reached in those frames, its floor: a character that jumps over
// and over may well be in the air as they start.
double RiseOver(cStageHarness& h, int who, int frames, const std::function<bool(int)>& press) {
  auto y = [who]() { return who == 0 ? Players[0].m_dY : Charas.front().m_dY; };
  double ground = y(), top = y();
  for (int f = 0; f < frames; ++f) {
    Play(h, 1, [&](int) { return press(f); });
    top = std::min(top, y());
    ground = std::max(ground, y());
  }
  return ground - top;
}

// A flow of timing "常時" that jumps `level` half blocks (height fixed) and then waits for a
// moment, run over and over.
cFlow RepeatedJumpFlow(int level) {
  cFlow flow;
  cFlowCmd jump;
  jump.m_cKind = kCmdJump;
  jump.m_sTime = 1;  // the jump's own length replaces it
  jump.m_vParam = {0, 0, level, 0, 0};
  flow.m_vCmd.push_back(jump);
  cFlowCmd wait;
  wait.m_cKind = kCmdWait;
  wait.m_sTime = 0;
  flow.m_vCmd.push_back(wait);
  return flow;
}

// How jumps start, from the stage's blocks and the System data's jump rules: the player on a
// block that forbids jumping does not jump; a jump run over and over rises to its set height
// each time unless the older rule for the player (8.44) lets a new jump start while the last
// one still rises. The computer characters' older rule (8.44) starts no jump in the air.
TEST_F(PlayFrameTest, JumpsStartAsTheBlocksAndTheJumpRulesSay) {
  enum Want { kNone, kAsSet, kHigher };
  struct Case {
    const char* name;
    int who;          // 0 the player, 1 a computer character
    int action;       // the floor's block action under the jumper
    bool repeated;    // the flow jumps over and over (else once at a press of Z)
    int heroShort, enemyJump;
    Want want;
  } cases[] = {
      {"player on a plain floor", 0, 0, false, 0, 0, kAsSet},
      {"player on a block that forbids jumping", 0, 2, false, 0, 0, kNone},
      {"player on a block that forbids jumping, repeated", 0, 2, true, 0, 0, kNone},
      {"player's repeated jump", 0, 0, true, 0, 0, kAsSet},
      {"player's repeated jump, older rule", 0, 0, true, 1, 0, kHigher},
      {"player's repeated jump, the enemies' older rule only", 0, 0, true, 0, 1, kAsSet},
      {"computer's repeated jump", 1, 0, true, 0, 0, kAsSet},
      {"computer's repeated jump, older rule", 1, 0, true, 0, 1, kAsSet},
      {"computer's repeated jump, the player's older rule only", 1, 0, true, 1, 0, kAsSet},
      {"a block that forbids jumping is the player's only", 1, 2, true, 0, 0, kAsSet},
  };
  const int level = 8;
  for (const Case& k : cases) {
    SystemData.m_bCompat844HeroJumpShort = k.heroShort;
    SystemData.m_bCompat844EnemyJump = k.enemyJump;
    cEdStage s = k.who == 0 ? JumpStage(0, level, 0) : ComputerJumpStage(10, 13, level);
    cEdChara& jumper = k.who == 0 ? s.m_vChara[0] : s.m_vChara.back();
    if (k.repeated) jumper.m_vFlow = {RepeatedJumpFlow(level)};
    const int column = k.who == 0 ? 4 : 10;
    for (cEdBlock& b : s.m_vBlock)
      if (std::abs(b.m_sCellX - column) <= 1) b.m_cAction = static_cast<int8_t>(k.action);
    cStageHarness h;
    h.Load(s);
    Play(h, 20, Never);
    const double rise = RiseOver(h, k.who, 200, [](int f) { return f == 0; });
    switch (k.want) {
      case kNone: EXPECT_LT(rise, 1.0) << k.name; break;
      case kAsSet: EXPECT_NEAR(rise, level * 16, 4) << k.name; break;
      case kHigher: EXPECT_GT(rise, level * 16 + 16) << k.name; break;
    }
  }
  SystemData.m_bCompat844HeroJumpShort = SystemData.m_bCompat844EnemyJump = 0;
}

// A computer character that stands on a block character jumps off it as from a floor: the
// jump's start ends the ride, so the ride no longer sets its vertical speed nor holds back
// its gravity.
TEST_F(PlayFrameTest, AComputerJumpsOffTheBlockCharacterItRides) {
  const int level = 6;
  cEdStage s = FloorStage(30, 2);
  cEdChara block = MakePlacedChara(10, 13, 1);
  block.m_cActsAsBlock = 1;
  block.m_cFlight = 1;  // it holds its place
  s.m_vChara.push_back(block);
  cEdChara jumper = MakePlacedChara(10, 12, 1);
  cFlow flow = RepeatedJumpFlow(level);
  cFlowCmd wait;
  wait.m_cKind = kCmdWait;
  wait.m_sTime = 5;  // half a second on the block character first
  flow.m_vCmd.insert(flow.m_vCmd.begin(), wait);
  jumper.m_vFlow = {flow};
  s.m_vChara.push_back(jumper);
  cStageHarness h;
  h.Load(s);
  ASSERT_EQ(Charas.size(), 2u);
  cCharaCom& c = Charas.back();
  ASSERT_EQ(c.m_Data.m_cActsAsBlock, 0);
  Play(h, 10, Never);
  ASSERT_EQ(c.m_lpRideChara, 1) << "it stands on the block character";
  const double ground = c.m_dY;
  double top = ground;
  for (int f = 0; f < 100; ++f) {
    Play(h, 1, Never);
    top = std::min(top, c.m_dY);
  }
  EXPECT_NEAR(ground - top, level * 16, 4) << "a jump of six half blocks";
}

// The player standing on a block character jumps off it at a press of Z as from a floor:
// the jump's start ends the ride, so the ride no longer sets its vertical speed nor holds
// back its gravity.
TEST_F(PlayFrameTest, ThePlayerJumpsOffTheBlockCharacterItRides) {
  const int level = 6;
  cEdStage s = JumpStage(0, level, 0);
  s.m_vChara[0].m_sCellY = 12;
  cEdChara block = MakePlacedChara(4, 13, 1);
  block.m_cActsAsBlock = 1;
  block.m_cFlight = 1;  // it holds its place
  s.m_vChara.push_back(block);
  cStageHarness h;
  h.Load(s);
  ASSERT_EQ(Players.size(), 1u);
  Play(h, 10, Never);
  ASSERT_NE(Players[0].m_lpRideChara, 0) << "it stands on the block character";
  EXPECT_NEAR(RiseOver(h, 0, 200, [](int f) { return f == 0; }), level * 16, 4)
      << "a jump of six half blocks";
}

// A player made flying by its flow holds back jumps for eight frames (the second jump-blocking
// state counts down once per sub-step), unless the System data keeps the older rule (8.17).
TEST_F(PlayFrameTest, APlayerMadeFlyingHoldsBackJumpsForEightFrames) {
  for (int compat : {0, 1}) {
    SystemData.m_bCompat817OnBlock = compat;
    cEdStage s = JumpStage(0, 4, 0, true);
    s.m_nHitLevel = 2;  // 2 sub-steps a frame
    cFlowCmd fly;
    fly.m_cKind = kCmdStatus2;
    fly.m_sTime = 1;
    fly.m_vParam.assign(5, 0);
    fly.m_vParam[1] = 3;  // the movement type
    fly.m_vParam[2] = 1;  // flying
    s.m_vChara[0].m_vFlow[0].m_vCmd = {fly};
    cStageHarness h;
    h.Load(s);
    Play(h, 10, Never);
    cCharaPlayer& p = Players[0];
    ASSERT_EQ(p.m_nJumpBlockSteps, 0) << compat;
    Play(h, 1, [](int) { return true; });
    ASSERT_EQ(p.m_bFlying, 1) << compat;
    if (compat) {
      EXPECT_EQ(p.m_nJumpBlockSteps, 0);
      continue;
    }
    // While the command runs it sets the state to 16 (8 frames of 2 sub-steps) in every
    // sub-step; after it the state counts down by 2 a frame to 0 and stays there.
    EXPECT_EQ(p.m_nJumpBlockSteps, 16);
    int frames = 0;
    while (p.m_nJumpBlockSteps == 16 && frames < 20) {
      Play(h, 1, Never);
      ++frames;
    }
    ASSERT_LT(frames, 20) << "the command ends";
    int want = p.m_nJumpBlockSteps;
    EXPECT_EQ(want, 14);
    for (int f = 0; f < 10; ++f) {
      Play(h, 1, Never);
      want = std::max(want - 2, 0);
      EXPECT_EQ(p.m_nJumpBlockSteps, want) << f;
    }
  }
  SystemData.m_bCompat817OnBlock = 0;
}

}  // namespace

namespace {

// A flying computer character homing on the player with prevent-jitter ("ブレを防止"): once
// it is within one step of the player's centre it is set on that point in the axes it moves
// in, and stays there frame after frame instead of shaking about it; a disabled axis keeps
// its position.
TEST_F(PlayFrameTest, AHomingFlyerWithPreventJitterArrivesExactlyOnItsTarget) {
  struct Case {
    int noMoveX, noMoveY;
  } cases[] = {{0, 0}, {0, 1}, {1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "no x " << k.noMoveX << ", no y " << k.noMoveY);
    cEdStage s = FloorStage(30, 4);
    cEdChara com = MakePlacedChara(9, 9, 1);
    com.m_cFlight = 1;  // flies through blocks
    com.m_nBodyPower = 0;
    cEdMove move;
    move.m_cAnime = 2;
    move.m_cTarget = 0;  // the player
    move.m_cNoJitter = 1;
    move.m_cNoMoveX = static_cast<int8_t>(k.noMoveX);
    move.m_cNoMoveY = static_cast<int8_t>(k.noMoveY);
    move.m_sSpeed = 30;
    move.m_sRadius = 0;
    cFlowCmd homing;
    homing.m_cKind = kCmdMoveHoming;
    homing.m_sTime = 30000;
    homing.m_spMove.reset(new cEdMove(move));
    cFlow flow;
    flow.m_vCmd.push_back(homing);
    com.m_vFlow = {flow};
    s.m_vChara.push_back(com);
    cStageHarness h;
    h.Load(s);
    ASSERT_EQ(Charas.size(), 1u);
    cCharaCom& c = Charas.front();
    cCharaPlayer& p = Players[0];
    const auto centre = [](cChara& o) {
      o.UpdateScreenPos();
      return std::make_pair(o.m_nScrLeft + (o.m_nPicW >> 1), o.m_nScrTop + (o.m_nPicH >> 1));
    };
    const auto start = centre(c);
    Play(h, 120, Never);
    const auto goal = centre(p);
    for (int f = 0; f < 5; ++f) {
      Play(h, 1, Never);
      const auto at = centre(c);
      EXPECT_EQ(at.first, k.noMoveX ? start.first : goal.first) << "frame " << f;
      EXPECT_EQ(at.second, k.noMoveY ? start.second : goal.second) << "frame " << f;
    }
  }
}

}  // namespace

namespace {

// A player on a ledge with the flows of the shipped project's hero: walk right while → is
// held, jump at a press of Z (height by the key, 2 to 8 half blocks), and an always-flow under
// the condition "on a block" that counts in character variable 1 the frames it ran. The ledge
// ends at column 4 of row 10; the ground is row 39.
cEdStage LedgeStage(int level) {
  cEdStage s = MakeTestStage(30, 40);
  s.m_nHitLevel = level;
  s.DeriveHitLevel();
  s.m_vChara[0].m_sCellX = 3;
  s.m_vChara[0].m_sCellY = 9;
  for (int c = 0; c <= 4; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 10, 1));
  for (int c = 0; c < 30; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 39, 1));
  cFlow walk;
  walk.m_cKeyRepeat = 1;
  cKeyCond right;
  right.SetDefault();
  right.m_vKey[2] = 1;
  right.m_sPressMin = right.m_sPressMax = 1;
  right.m_cPressOpen = 1;
  walk.m_vKeyCond.push_back(right);
  cFlowCmd step;
  step.m_cKind = kCmdMoveStraight;
  step.m_sTime = 1;
  cEdMove move;
  move.m_cDirection = 3;  // right
  move.m_sSpeed = 30;     // 3 dots a frame
  move.m_cInertia = 0;
  step.m_spMove.reset(new cEdMove(move));
  walk.m_vCmd.push_back(step);
  cFlow jump = JumpStage(1, 8, 2, true).m_vChara[0].m_vFlow[0];
  cFlow onBlock;
  cCond cond;
  cond.StartNew(kCondStatus3);
  cond.m_cSubject = 0;
  cond.m_cItem = 2;  // "ブロックに乗っている(ブロックキャラも含む)"
  cond.m_cCompare = 0;
  onBlock.m_vCond.push_back(cond);
  cFlowCmd count;
  count.m_cKind = kCmdCode;
  count.m_sTime = 0;
  count.m_strText = "v1 = v1 + 1";
  onBlock.m_vCmd.push_back(count);
  s.m_vChara[0].m_vFlow = {walk, jump, onBlock};
  return s;
}

// A player that walks off a ledge counts as in the air once it has had no ground under it for
// eight frames: from then on Z starts no jump and "on a block" does not hold, until it lands.
TEST_F(PlayFrameTest, APlayerFallingOffALedgeIsInTheAirAfterEightFrames) {
  for (int level : {1, 5, 10}) {
    SCOPED_TRACE(testing::Message() << "hit-check level " << level);
    cStageHarness h;
    h.Load(LedgeStage(level));
    cCharaPlayer& p = Players[0];
    Play(h, 10, Never);
    ASSERT_EQ(p.m_bInAir, 0) << "standing on the ledge";
    // Walk right until the feet have left the ledge (the ledge's last pixel is 479).
    const double ledgeEnd = (4 + kStageMargin) * kCellPixels + 31;
    int walked = 0;
    auto frame = [&h](int dir, int buttons) {
      h.Run({cStageInput{dir, buttons}}, [](cStagePlay& play, const cStageInput& in) {
        PlayFrameStep(play, in);
      });
    };
    while (p.m_dX <= ledgeEnd && walked < 60) {
      frame(kInRight, 0);
      ++walked;
    }
    ASSERT_LT(walked, 60) << "walked off the ledge";
    // Falling to the ground, Z pressed in the fifteenth frame of the fall.
    const double groundTop = (39 + kStageMargin) * kCellPixels;
    const int before = p.m_vCharaVar[1];
    int fell = 0, onBlockLate = 0, counted = 0, notInAir = 0;
    double y = p.m_dY;
    bool rose = false;
    while (fell < 200) {
      ++fell;
      const int v1 = p.m_vCharaVar[1];
      frame(0, fell == 15 ? 1 : 0);
      if (p.m_dBottom >= groundTop - 2) break;  // landed in this frame
      rose = rose || p.m_dY < y;
      y = p.m_dY;
      if (p.m_vCharaVar[1] != v1) {
        ++counted;
        if (fell >= 9) ++onBlockLate;
      }
      if (fell >= 9 && !p.m_bInAir) ++notInAir;
    }
    ASSERT_GT(fell, 20) << "a long fall";
    ASSERT_LT(fell, 200) << "landed on the ground";
    EXPECT_EQ(notInAir, 0) << "in the air from the ninth frame of the fall";
    EXPECT_FALSE(rose) << "Z in the air starts no jump";
    EXPECT_GT(counted, 0) << "\"on a block\" holds in the first frames of the fall";
    EXPECT_EQ(onBlockLate, 0) << "\"on a block\" holds no more after eight frames";
    EXPECT_GT(p.m_vCharaVar[1], before);
    // Landed: on a block again, and Z jumps.
    Play(h, 5, Never);
    EXPECT_EQ(p.m_bInAir, 0);
    const int v1 = p.m_vCharaVar[1];
    Play(h, 1, Never);
    EXPECT_GT(p.m_vCharaVar[1], v1) << "on a block after landing";
    const double ground = p.m_dY;
    double top = ground;
    for (int f = 0; f < 30; ++f) {
      Play(h, 1, [f](int) { return f == 0; });
      top = std::min(top, p.m_dY);
    }
    EXPECT_GT(ground - top, 4) << "a jump from the ground";
  }
}

}  // namespace

namespace {

// A computer character whose always-flow jumps `level` half blocks and then waits `wait`
// tenths of a second, run for `frames` frames at hit-check level `hitLevel` after twenty frames
// of settling. Its highest rise above the lowest place it reached (its floor), its jumps, and
// the frames that begin and end with it standing between two jumps.
struct cJumpRun {
  double rise = 0;
  int jumps = 0;
  int idle = 0;
};
cJumpRun RunRepeatedComputerJump(int hitLevel, int level, int wait, int frames) {
  cEdStage s = ComputerJumpStage(10, 13, level);
  s.m_nHitLevel = hitLevel;
  s.DeriveHitLevel();
  cFlow flow = RepeatedJumpFlow(level);
  flow.m_vCmd[1].m_sTime = static_cast<int16_t>(wait);
  s.m_vChara.back().m_vFlow = {flow};
  cStageHarness h;
  h.Load(s);
  Play(h, 20, Never);
  const cCharaCom& c = Charas.front();
  double ground = c.m_dY, top = c.m_dY;
  cJumpRun run;
  for (int f = 0; f < frames; ++f) {
    const double speed = c.m_dSpeedY;
    const bool standing = !c.m_bJumping;
    Play(h, 1, Never);
    ground = std::max(ground, c.m_dY);
    top = std::min(top, c.m_dY);
    if (speed >= 0 && c.m_dSpeedY < 0) ++run.jumps;
    if (run.jumps > 0 && standing && !c.m_bJumping) ++run.idle;
  }
  run.rise = ground - top;
  return run;
}

// The computer characters' jump rule of 8.44 and earlier, kept by a System data switch: a jump
// waits while the floor collision last found no ground under the character, which after a
// landing it often does for a step while the feet settle onto the floor line. A jump followed
// by a very short command and run over and over then pauses now and then between landing and
// the next jump; the current rule jumps again at once. With a tenth of a second's wait after
// the jump, as with no wait, neither rule starts a jump in the air: the jumps keep their height.
TEST_F(PlayFrameTest, TheOlderComputerJumpRulePausesBetweenLandingAndTheNextJump) {
  struct Case {
    int hitLevel, wait, enemyJump;
    bool pauses;
  } cases[] = {
      {2, 0, 0, false}, {2, 0, 1, true}, {5, 0, 0, false}, {5, 0, 1, true},
      {1, 1, 0, true},  {1, 1, 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "level " << k.hitLevel << ", wait " << k.wait
                                    << ", older rule " << k.enemyJump);
    SystemData.m_bCompat844EnemyJump = k.enemyJump;
    const cJumpRun run = RunRepeatedComputerJump(k.hitLevel, 2, k.wait, 600);
    EXPECT_NEAR(run.rise, 2 * 16, 2) << "no jump starts in the air";
    EXPECT_GE(run.jumps, 18) << "it lands and jumps again";
    if (k.pauses) {
      EXPECT_GT(run.idle, 0);
    } else {
      EXPECT_EQ(run.idle, 0);
    }
  }
  SystemData.m_bCompat844EnemyJump = 0;
}

}  // namespace

namespace {

// A player whose one flow walks (or flies) right while → is held, drawn from an animation set
// whose frames, as every set's frames, may not be replaced by a change that is not forced.
TEST_F(PlayFrameTest, TheMovementAnimationReplacesAHeldAnimationFrame) {
  const auto savedSets = Database.m_vAnimeSet;
  Database.m_vAnimeSet.assign(1, cEdAnimeSet());
  cEdAnimeSet& set = Database.m_vAnimeSet[0];
  set.m_vSlot.assign(kAnimeSetSlots, cEdAnime());
  for (cEdAnime& a : set.m_vSlot) a.m_vFrame.assign(2, cEdAnimeFrame());
  struct Case {
    int flying, dir, sequence;
  } cases[] = {{0, 2, kSlotStandMove}, {0, 0, kSlotStand}, {1, 2, kSlotFlyMove},
               {1, 0, kSlotFly}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "flying " << k.flying << ", dir " << k.dir);
    cEdStage s = FloorStage(30, 4);
    s.m_vChara[0].m_cFlight = static_cast<int8_t>(k.flying ? 2 : 0);
    cFlow walk;
    cKeyCond right;
    right.SetDefault();
    right.m_vKey[2] = 1;
    right.m_sPressMin = right.m_sPressMax = 1;
    right.m_cPressOpen = 1;
    walk.m_vKeyCond.push_back(right);
    cFlowCmd step;
    step.m_cKind = kCmdMoveStraight;
    step.m_sTime = 1;
    cEdMove move;
    move.m_cDirection = 3;  // right
    move.m_sSpeed = 30;
    move.m_cInertia = 0;
    move.m_cAnime = 0;  // the moving animation
    step.m_spMove.reset(new cEdMove(move));
    walk.m_vCmd.push_back(step);
    s.m_vChara[0].m_vFlow = {walk};
    cStageHarness h;
    h.Load(s);
    cCharaPlayer& p = Players[0];
    // Start from an animation no movement asks for, as a command would leave it.
    p.m_Anime.SetAnime((k.sequence + 1) % kAnimeSetSlots, true);
    const double x = p.m_dX;
    cStageInput in;
    in.dir = k.dir;
    h.Run(cVector<cStageInput>(3, in), PlayFrameStep);
    EXPECT_EQ(p.m_Anime.CurrentSequence(), k.sequence);
    EXPECT_EQ(p.m_dX > x, k.dir != 0);
  }
  Database.m_vAnimeSet = savedSets;
}

}  // namespace
