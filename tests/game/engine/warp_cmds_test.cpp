// Warps, positions by frame of reference, target setting, status operation 2 and vanish in
// the headless stage.
#include "game/engine/warp_cmds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/engine/movement.h"
#include "game/engine/positions.h"
#include "game/engine/status_ops.h"
#include "game/stage/chara_kinds.h"
#include "game/stage/collision.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/move.h"
#include "support/report_log_fixture.h"

namespace {

cFlowCmd WarpCmd(int setType, int direction, int distance, int store = 1) {
  cFlowCmd c;
  c.m_cKind = kCmdWarp;
  c.m_vParam.assign(1, store);
  c.m_spMove.reset(new cEdMove());
  c.m_spMove->m_cSetType = static_cast<int8_t>(setType);
  c.m_spMove->m_cDirection = static_cast<int8_t>(direction);
  c.m_spMove->m_sDistance = static_cast<int16_t>(distance);
  c.m_spMove->m_sDistanceClone = 0;
  return c;
}

cFlowCmd ParamCmd(int kind, const cVector<int32_t>& params) {
  cFlowCmd c;
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_vParam = params;
  return c;
}

class WarpCmdsTest : public ReportLogTest {
 protected:
  // A 30 x 15 stage: the player at (4, 2), computer characters at `cells` (force 1), a
  // solid block at (14, 3).
  // `edit` may change the stage and its placements before the set-up.
  void Load(const cVector<std::pair<int, int>>& cells,
            const std::function<void(cEdStage&)>& edit = nullptr) {
    cEdStage s = MakeTestStage(30, 15);
    s.m_nHitLevel = 1;
    s.m_vChara[0].m_sCellX = 4;
    s.m_vChara[0].m_sCellY = 2;
    s.m_vChara[0].m_nHp = 10;
    for (const auto& c : cells) {
      cEdChara e = MakePlacedChara(c.first, c.second, 1);
      e.m_nHp = 10;
      s.m_vChara.push_back(e);
    }
    s.m_vBlock.push_back(MakePlacedBlock(14, 3, kBlockSolid));
    if (edit) edit(s);
    h_.Load(s);
    ASSERT_EQ(Charas.size(), cells.size());
    for (cChara& c : Charas) all_.push_back(&c);
    for (cChara* c : all_) {
      c->m_bActive = 1;
      c->UpdateScreenPos();
      c->m_bOnScreen = c->IsOnScreen();
    }
    Players[0].UpdateScreenPos();
  }

  // Runs a command through the handler table for `c` with flow variables.
  void RunCmd(cChara& c, cFlowCmd& cmd) {
    cEvalContext& ctx = EvalContext();
    ctx.m_lpResult = vars_;
    vars_[0] = vars_[1] = -7;
    cRunCmd state;
    state.m_lpCmd = &cmd;
    CmdHandlerTable[FlowCmdType(cmd)](c, state);
    ctx = cEvalContext();
  }

  cStageHarness h_;
  cVector<cChara*> all_;
  int32_t vars_[2] = {};
};

TEST_F(WarpCmdsTest, WarpsByDirectionIntoWallsAndToTheScreen) {
  Load({{10, 3}});
  cChara& e = *all_[0];
  const double x = e.m_dX, y = e.m_dY;

  // 2 half blocks up-right: 32 x 1/sqrt(2) on each axis.
  cFlowCmd diagonal = WarpCmd(kWarpByDirection, kDirUpRight, 2);
  RunCmd(e, diagonal);
  EXPECT_NEAR(e.m_dX - x, 32 * 0.7071067811865475, 1e-9);
  EXPECT_NEAR(e.m_dY - y, -32 * 0.7071067811865475, 1e-9);
  EXPECT_EQ(vars_[0], 1);

  // Into the solid block 3 blocks to the right: it stays and the command still stores 1.
  e.m_dX = x;
  e.m_dY = y;
  cFlowCmd wall = WarpCmd(kWarpByDirection, kDirRight, 8);
  RunCmd(e, wall);
  EXPECT_DOUBLE_EQ(e.m_dX, x);
  EXPECT_DOUBLE_EQ(e.m_dY, y);
  EXPECT_EQ(vars_[0], 1);
  // One block short of it the warp goes through.
  cFlowCmd shortOfIt = WarpCmd(kWarpByDirection, kDirRight, 4);
  RunCmd(e, shortOfIt);
  EXPECT_DOUBLE_EQ(e.m_dX, x + 64);

  // From an empty target slot: 0, stored as 2.
  e.SetTargetSlot(1, nullptr);
  cFlowCmd fromSlot = WarpCmd(2, kDirRight, 1);
  RunCmd(e, fromSlot);
  EXPECT_EQ(vars_[0], 2);

  // To screen coordinates (dots): the character is pinned where it landed.
  cFlowCmd screen = WarpCmd(kWarpByCoordinates, 0, 0);
  cEdMove& m = *screen.m_spMove;
  m.m_cTargetXOn = m.m_cTargetYOn = 1;
  m.m_cTargetUnit = 1;
  m.m_cGiantPos = 0;
  m.m_sTargetX = 200;
  m.m_sTargetY = 150;
  m.m_sTargetXDot = m.m_sTargetYDot = 0;
  m.m_cTargetType = kFrameScreen;
  RunCmd(e, screen);
  int32_t sx = 0, sy = 0;
  ASSERT_EQ(GetCenterX(&sx, &e, kFrameScreen, nullptr), 1);
  ASSERT_EQ(GetCenterY(&sy, &e, kFrameScreen, kPointCentre, nullptr), 1);
  EXPECT_EQ(sx, 200);
  EXPECT_EQ(sy, 150);
  EXPECT_EQ(e.m_bScreenLockX, 1);
  EXPECT_EQ(e.m_bScreenLockY, 1);
  EXPECT_EQ(e.m_nScreenLockX, e.m_nScrLeft);
  EXPECT_EQ(e.m_nScreenLockY, e.m_nScrTop);
  // A warp of another kind clears the pin.
  RunCmd(e, diagonal);
  EXPECT_EQ(e.m_bScreenLockX, 0);
}

TEST_F(WarpCmdsTest, PositionsByFrameOfReference) {
  Load({{10, 3}});
  cChara& e = *all_[0];
  cChara& p = Players[0];
  int32_t v = -1;
  // The runner's own relative position is 0; a missing runner or character reads nothing.
  ASSERT_EQ(GetCenterX(&v, &e, kFrameRelative, &e), 1);
  EXPECT_EQ(v, 0);
  v = -1;
  EXPECT_EQ(GetCenterX(&v, &e, kFrameRelative, nullptr), 0);
  EXPECT_EQ(GetCenterY(&v, nullptr, kFrameScreen, 0, &e), 0);
  EXPECT_EQ(v, -1);
  ASSERT_EQ(GetCenterX(&v, &e, kFrameRelative, &p), 1);
  EXPECT_EQ(v, (e.m_nScrLeft + 16) - (p.m_nScrLeft + 16));

  // Absolute: the screen position plus the camera less the margin.
  const int camX = static_cast<int>(StageCamera().x.m_dPos) - 320;
  ASSERT_EQ(GetCenterX(&v, &e, kFrameAbsolute, nullptr), 1);
  EXPECT_EQ(v, camX + e.m_nScrLeft + 16);

  // Point option 2: a walker's bottom point (15 dots above its last row), a flier's centre.
  const int camY = static_cast<int>(StageCamera().y.m_dPos) - 320;
  ASSERT_EQ(GetCenterY(&v, &e, kFrameAbsolute, kPointBottomWalking, nullptr), 1);
  EXPECT_EQ(v, camY + e.m_nScrBottom - 15);
  e.m_bFlying = 1;
  ASSERT_EQ(GetCenterY(&v, &e, kFrameAbsolute, kPointBottomWalking, nullptr), 1);
  EXPECT_EQ(v, camY + e.m_nScrTop + 16);
  e.m_bFlying = 0;

  // The writers: a position set through a warp reads back the same in its frame.
  ASSERT_NE(WarpToX(300, &e, kFrameAbsolute), 0);
  ASSERT_EQ(GetCenterX(&v, &e, kFrameAbsolute, nullptr), 1);
  EXPECT_EQ(v, 300);
  ASSERT_NE(WarpToY(100, &e, kFrameScreen, kPointBottom), 0);
  ASSERT_EQ(GetCenterY(&v, &e, kFrameScreen, kPointBottom, nullptr), 1);
  EXPECT_EQ(v, 100);
  EXPECT_EQ(WarpToX(5, nullptr, kFrameScreen), 0);

  // Beyond the limits the writers take +-16384: relative moves that far leave the stage and
  // are undone, exactly as the limit itself is.
  const double x = e.m_dX;
  EXPECT_NE(WarpToX(20000, &e, kFrameRelative), 0);
  EXPECT_DOUBLE_EQ(e.m_dX, x);
  EXPECT_NE(WarpToX(-20000, &e, kFrameRelative), 0);
  EXPECT_DOUBLE_EQ(e.m_dX, x);

  // The status operation on "X座標" limits to 16384 and reports it.
  cFlowCmd op = ParamCmd(kCmdStatus, cVector<int32_t>(25, 0));
  op.m_vParam[3] = 0;   // self
  op.m_vParam[4] = 6;   // "X座標"
  op.m_vParam[6] = 0;   // "＝"
  op.m_vParam[8] = 20000;
  op.m_vParam[20] = kFrameRelative;
  op.m_vParam[24] = 1;
  const int32_t old = e.m_nScrLeft + 16;
  RunStatusOp(e, op, vars_);
  EXPECT_EQ(vars_[1], 16384 - old);
  op.m_vParam[8] = -20000;
  RunStatusOp(e, op, vars_);
  EXPECT_EQ(vars_[1], -16384 - old);
}

// A warp to target coordinates places the character's picture, the rectangle that the
// position readers measure, so a position warped to reads back the same for a hit box
// smaller than the picture and lying at its bottom. The point option moves only a giant: an
// unscaled picture's bottom point is its centre, a twice-sized one's lies 16 dots lower.
TEST_F(WarpCmdsTest, AWarpToCoordinatesPlacesThePictureThatThePositionsRead) {
  struct Case {
    const char* name;
    int giant;  // the record's size, stored as choice + 1
    int flight;
    int frame;
    int option;
    int x, y;
  };
  const Case cases[] = {
      {"absolute, centre", 1, 0, kFrameAbsolute, kPointCentre, 300, 200},
      {"absolute, bottom", 1, 0, kFrameAbsolute, kPointBottom, 300, 200},
      {"screen, centre", 1, 0, kFrameScreen, kPointCentre, 200, 150},
      {"screen, bottom", 1, 0, kFrameScreen, kPointBottom, 200, 150},
      {"giant, absolute, centre", 2, 0, kFrameAbsolute, kPointCentre, 300, 200},
      {"giant, absolute, bottom", 2, 0, kFrameAbsolute, kPointBottom, 300, 200},
      {"giant flier, bottom when walking", 2, 1, kFrameAbsolute, kPointBottomWalking, 300, 200},
      {"giant, screen, bottom", 2, 0, kFrameScreen, kPointBottom, 200, 150},
  };
  std::map<std::string, double> tops;
  for (const Case& k : cases) {
    Load({{10, 5}}, [&k](cEdStage& s) {
      // A 20 x 20 hit box at the bottom of the 32 x 32 picture, walking and flying.
      s.m_nEnBlockWalkW = s.m_nEnBlockWalkH = s.m_nEnBlockFlyW = s.m_nEnBlockFlyH = 20;
      s.m_nEnBlockWalkPos = s.m_nEnBlockFlyPos = 1;
      s.m_vChara.back().m_cGiant = static_cast<int8_t>(k.giant);
      s.m_vChara.back().m_cFlight = static_cast<int8_t>(k.flight);
    });
    cChara& e = *all_.back();
    all_.clear();
    ASSERT_EQ(e.m_nH, 20 * k.giant) << k.name;
    ASSERT_EQ(e.m_nPicH, 32 * k.giant) << k.name;
    cFlowCmd warp = WarpCmd(kWarpByCoordinates, 0, 0);
    cEdMove& m = *warp.m_spMove;
    m.m_cTargetXOn = m.m_cTargetYOn = 1;
    m.m_cTargetUnit = 1;
    m.m_cGiantPos = static_cast<int8_t>(k.option);
    m.m_sTargetX = static_cast<int16_t>(k.x);
    m.m_sTargetY = static_cast<int16_t>(k.y);
    m.m_sTargetXDot = m.m_sTargetYDot = 0;
    m.m_cTargetType = static_cast<int8_t>(k.frame);
    const double y0 = e.m_dY;
    RunCmd(e, warp);
    ASSERT_NE(e.m_dY, y0) << k.name << ": the warp was not undone";
    e.UpdateScreenPos();
    int32_t x = 0, y = 0;
    ASSERT_EQ(GetCenterX(&x, &e, k.frame, nullptr), 1);
    ASSERT_EQ(GetCenterY(&y, &e, k.frame, k.option, nullptr), 1);
    EXPECT_EQ(x, k.x) << k.name;
    EXPECT_EQ(y, k.y) << k.name;
    tops[k.name] = e.m_dY;
  }
  EXPECT_EQ(tops["absolute, bottom"], tops["absolute, centre"]);
  EXPECT_EQ(tops["screen, bottom"], tops["screen, centre"]);
  EXPECT_EQ(tops["giant, absolute, bottom"], tops["giant, absolute, centre"] - 16);
  EXPECT_EQ(tops["giant flier, bottom when walking"], tops["giant, absolute, centre"]);
}

TEST_F(WarpCmdsTest, NearestTargetsAndTheirTies) {
  // Two characters 3 blocks right of the player, 2 rows above and below it (a tie), one
  // further away.
  Load({{7, 0}, {7, 4}, {12, 2}});
  cChara& p = Players[0];
  cFlowCmd cmd = ParamCmd(kCmdSetTarget, cVector<int32_t>(17, 0));
  cmd.m_vParam[0] = 2;   // slot 3
  cmd.m_vParam[1] = 2;   // nearest
  cmd.m_vParam[2] = 1;   // force 1
  cmd.m_vParam[16] = 1;  // store
  RunCmd(p, cmd);
  EXPECT_EQ(p.TargetSlot(2), all_[0]);  // earlier in the force list wins the tie
  EXPECT_EQ(vars_[0], 1);
  EXPECT_EQ(vars_[1], 1);
  // Range 0 prefers the screen: the nearest one off the screen only when none is on it.
  all_[0]->m_bOnScreen = all_[1]->m_bOnScreen = 0;
  RunCmd(p, cmd);
  EXPECT_EQ(p.TargetSlot(2), all_[2]);
  EXPECT_EQ(vars_[1], 1);
  all_[2]->m_bOnScreen = 0;
  RunCmd(p, cmd);
  EXPECT_EQ(p.TargetSlot(2), all_[0]);
  cmd.m_vParam[4] = 2;  // on the screen only: nobody
  cmd.m_vParam[15] = 1;  // keep the old target
  RunCmd(p, cmd);
  EXPECT_EQ(p.TargetSlot(2), all_[0]);
  EXPECT_EQ(vars_[0], 1);
  EXPECT_EQ(vars_[1], 2);
  cmd.m_vParam[15] = 0;  // or clear it
  RunCmd(p, cmd);
  EXPECT_EQ(p.TargetSlot(2), nullptr);
  EXPECT_EQ(vars_[0], 2);
  EXPECT_EQ(vars_[1], 1);
  // Back-links follow the slot both ways.
  for (const cChara::cLink& l : all_[0]->m_vLinkedBy) EXPECT_FALSE(l.other == &p && l.kind == 2);
}

TEST_F(WarpCmdsTest, AnEmptyPlayerListGivesNoTarget) {
  Load({{7, 2}});
  cChara& e = *all_[0];
  cFlowCmd cmd = ParamCmd(kCmdSetTarget, cVector<int32_t>(17, 0));
  cmd.m_vParam[16] = 1;
  Players.clear();
  RunCmd(e, cmd);
  EXPECT_EQ(e.TargetSlot(0), nullptr);
  EXPECT_EQ(vars_[0], 2);
  ASSERT_FALSE(LogLines().empty());
  EXPECT_EQ(LogLines().back().rfind("err V[0] ( 0 ,", 0), 0u);
}

TEST_F(WarpCmdsTest, VanishOfDescendantsCountsThem) {
  // A chain of three generations below the first character, and one stranger.
  Load({{7, 2}, {8, 2}, {9, 2}, {10, 2}, {20, 2}});
  for (int i = 1; i <= 3; ++i) all_[i]->LinkDefaults(all_[i - 1]);
  cFlowCmd cmd = ParamCmd(kCmdErase, {2, 0, 0, 1});
  RunCmd(*all_[0], cmd);
  EXPECT_EQ(vars_[0], 3);
  EXPECT_EQ(vars_[1], 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(all_[i]->m_bKilled, 1);
  EXPECT_EQ(all_[0]->m_bKilled, 0);
  EXPECT_EQ(all_[4]->m_bKilled, 0);
  EXPECT_EQ(h_.m_Play.m_bHpChangedByCommand, 1);

  // "消滅" by status operation 2 on the first player takes its HP, it stays in the list.
  cFlowCmd gone = ParamCmd(kCmdStatus2, {1, 0, 0, 0, 0, 1});
  all_[4]->SetTargetSlot(0, &Players[0]);
  RunCmd(*all_[4], gone);
  EXPECT_EQ(Players[0].m_nHP, 0);
  EXPECT_EQ(Players.size(), 1u);
  EXPECT_EQ(vars_[0], 1);
  // States by status operation 2; an empty slot stores 2.
  cFlowCmd invincible = ParamCmd(kCmdStatus2, {0, 4, 2, 0, 0, 1});
  RunCmd(*all_[4], invincible);
  EXPECT_EQ(all_[4]->m_Data.m_cInvincible, 2);
  cFlowCmd empty = ParamCmd(kCmdStatus2, {3, 1, 1, 0, 0, 1});
  RunCmd(*all_[4], empty);
  EXPECT_EQ(vars_[0], 2);
}

// "巨大化" 1 -> 3 -> 1 on a walking and a flying character: the size change moves y by the
// size rule of the compatibility switches 34 and 1 (current, scaled sizes), and a real change
// without switch 34 keeps the character from being crushed for 2 frames.
TEST_F(WarpCmdsTest, SizeChangesMoveYByTheSwitchesRule) {
  struct Case {
    int flying, sw34, sw1;
    bool keepFeet;  // the rule y += d x picture offset - d x picture height
  } cases[] = {{0, 0, 0, false}, {1, 0, 0, false}, {0, 1, 0, true},
               {1, 1, 0, true},  {1, 1, 1, false}, {1, 0, 1, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "flying " << k.flying << " sw34 " << k.sw34 << " sw1 "
                                    << k.sw1);
    all_.clear();
    Load({{8, 10}});
    SystemData.m_bCompat829GiantFly = k.sw34;
    SystemData.m_bCompat260GiantFlyPos = k.sw1;
    cChara& c = *all_[0];
    if (k.flying) c.SetMoveMode(1);
    EXPECT_EQ(c.m_bFlying, k.flying);
    const double y0 = c.m_dY, x0 = c.m_dX;
    const int h = c.m_nBaseH, off = c.m_nBasePicOffY, picH = c.m_nBasePicH;
    // The y change of d levels, the sizes taken at the new level n.
    auto move = [&](int d, int n) {
      return k.keepFeet ? d * n * off - d * n * picH : -d * n * h;
    };
    cFlowCmd grow = ParamCmd(kCmdStatus2, {0, 5, 3, 0, 0, 1});
    RunCmd(c, grow);
    EXPECT_EQ(vars_[0], 1);
    EXPECT_EQ(c.m_nScale, 3);
    EXPECT_EQ(c.m_Data.m_cGiant, 3);
    EXPECT_EQ(c.m_nH, 3 * h);
    EXPECT_DOUBLE_EQ(c.m_dY, y0 + move(2, 3));
    EXPECT_DOUBLE_EQ(c.m_dX, x0 - 2 * (c.m_nBaseW >> 1)) << "the centre stays";
    EXPECT_EQ(c.m_nResizeCountdown, k.sw34 ? 0 : 2);
    c.m_nResizeCountdown = 0;
    RunCmd(c, grow);  // the same level again: no change at all
    EXPECT_DOUBLE_EQ(c.m_dY, y0 + move(2, 3));
    EXPECT_EQ(c.m_nResizeCountdown, 0);
    cFlowCmd shrink = ParamCmd(kCmdStatus2, {0, 5, 1, 0, 0, 1});
    RunCmd(c, shrink);
    EXPECT_EQ(c.m_nH, h);
    EXPECT_DOUBLE_EQ(c.m_dY, y0 + move(2, 3) + move(-2, 1));
    EXPECT_DOUBLE_EQ(c.m_dX, x0);
    EXPECT_EQ(c.m_nResizeCountdown, k.sw34 ? 0 : 2);
  }
  SystemData = cEdSysData();
}

// The older warp to absolute coordinates (System data switch of 8.21) puts the character on
// the record's cell as a placed character of its size stands there, then adds the dots: a
// giant character's box is centred where a normal one's is.
TEST_F(WarpCmdsTest, TheOlderAbsoluteWarpPlacesOnTheCellLikeAPlacedCharacter) {
  SystemData.m_bCompat821WarpCoord = 1;
  double centreX[2] = {}, topY = 0;
  for (int level : {1, 3}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    all_.clear();
    Load({{8, 10}});
    cChara& c = *all_[0];
    if (level != 1) {
      cFlowCmd grow = ParamCmd(kCmdStatus2, {0, 5, level, 0, 0, 1});
      RunCmd(c, grow);
      ASSERT_EQ(c.m_nScale, level);
    }
    cFlowCmd warp = WarpCmd(kWarpByCoordinates, 0, 0);
    cEdMove& m = *warp.m_spMove;
    m.m_cTargetType = kFrameAbsolute;
    m.m_cTargetUnit = 0;
    m.m_cTargetXOn = m.m_cTargetYOn = 1;
    m.m_sTargetX = 20, m.m_sTargetXDot = 3;
    m.m_sTargetY = 9, m.m_sTargetYDot = 5;
    RunCmd(c, warp);
    centreX[level == 1 ? 0 : 1] = c.m_dX + c.m_nW / 2.0;
    if (level == 1) topY = c.m_dY;
  }
  const cChara& placed = *all_[0];
  EXPECT_DOUBLE_EQ(centreX[0], (20 + 10) * 32 + placed.m_nBasePicOffX + 0.5 + 3 +
                                   placed.m_nBaseW / 2.0);
  EXPECT_DOUBLE_EQ(centreX[1], centreX[0]) << "the giant lands centred on the same cell";
  EXPECT_DOUBLE_EQ(topY, (9 + 10) * 32 + placed.m_nBasePicOffY + 5);
  SystemData = cEdSysData();
}

// A player subject's boxes against characters, shots and items and its hit-box display
// follow its size level.
TEST_F(WarpCmdsTest, APlayersBoxesAndHitBoxDisplayFollowItsSize) {
  Load({{8, 10}});
  cCharaPlayer& p = Players[0];
  const int bodyW = p.m_BodyHitBox.m_nRel[1][2], shotH = p.m_ShotHitBox.m_nRel[1][3];
  const int itemW = p.m_ItemHitBox.m_nRel[1][2], w = p.m_nW;
  auto shown = [&](int box) {
    for (const cHitBoxView& v : p.m_vHitBoxView)
      if (v.m_nBox == box) return v.m_nW;
    return -1;
  };
  EXPECT_EQ(shown(0), w);
  cFlowCmd grow = ParamCmd(kCmdStatus2, {0, 5, 3, 0, 0, 1});
  RunCmd(p, grow);
  EXPECT_EQ(p.m_BodyHitBox.m_nRel[0][2], 3 * bodyW);
  EXPECT_EQ(p.m_ShotHitBox.m_nRel[0][3], 3 * shotH);
  EXPECT_EQ(p.m_ItemHitBox.m_nRel[0][2], 3 * itemW);
  EXPECT_EQ(shown(0), 3 * w);
  EXPECT_EQ(shown(1), 3 * itemW);
  EXPECT_EQ(shown(2), 3 * bodyW);
  EXPECT_DOUBLE_EQ(p.m_BodyHitBox.m_dLeft, SafeTrunc(p.m_dX) + p.m_BodyHitBox.m_nRel[0][0]);
  // Changed by an enemy through its target slot, the player shrinks back.
  all_[0]->SetTargetSlot(0, &p);
  cFlowCmd shrink = ParamCmd(kCmdStatus2, {1, 5, 1, 0, 0, 1});
  RunCmd(*all_[0], shrink);
  EXPECT_EQ(p.m_nScale, 1);
  EXPECT_EQ(shown(0), w);
  EXPECT_EQ(shown(2), bodyW);
}

// A character grown between two walls is pressed from both sides (crushed under switch 50):
// after a real size change it is spared for 2 frames, under switch 34 it is not.
TEST_F(WarpCmdsTest, AGrownCharacterIsNotCrushedForTwoFrames) {
  for (int sw34 : {0, 1}) {
    SCOPED_TRACE(sw34);
    cEdStage s = MakeTestStage(30, 15);
    s.m_nHitLevel = 1;
    s.m_vChara[0].m_sCellX = 1;
    s.m_vChara[0].m_sCellY = 13;
    cEdChara e = MakePlacedChara(10, 13, 1);
    e.m_nHp = 10;
    s.m_vChara.push_back(e);
    // A shaft one cell wide at column 10, walls three cells thick.
    for (int row = 0; row < 15; ++row)
      for (int col : {7, 8, 9, 11, 12, 13})
        s.m_vBlock.push_back(MakePlacedBlock(col, row, kBlockSolid));
    h_.Load(s);
    ASSERT_EQ(Charas.size(), 1u);
    cCharaCom& c = Charas.front();
    c.m_bActive = 1;
    c.SetMoveMode(2);  // flying into blocks: the shaft holds it where it grows
    SystemData.m_bCompat911Crush = 1;
    SystemData.m_bCompat829GiantFly = sw34;
    cFlowCmd grow = ParamCmd(kCmdStatus2, {0, 5, 3, 0, 0, 1});
    RunCmd(c, grow);
    auto alive = [] { return !Charas.empty() && !Charas.front().m_bDead; };
    EXPECT_EQ(RunPlayFrame(h_.m_Play), kFrameGoOn);
    EXPECT_EQ(alive(), sw34 == 0) << "the first frame after the change";
    if (sw34 == 0) {
      EXPECT_EQ(RunPlayFrame(h_.m_Play), kFrameGoOn);
      EXPECT_FALSE(alive()) << "the protection has ended";
    }
    SystemData = cEdSysData();
  }
}

}  // namespace
