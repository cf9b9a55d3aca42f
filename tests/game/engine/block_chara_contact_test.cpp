// Contacts with block characters on small grids: landing and riding with its triggers, a
// side push, a head hit under a block character moving down, crushing between two or by
// covered corners, and the flying kinds.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "game/data/game_globals.h"
#include "game/engine/combat.h"
#include "game/engine/movement.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "script/run_flow.h"

namespace {

std::multiset<std::pair<const cChara*, int>> Triggers;
void Record(cChara& c, int kind, cChara*) { Triggers.insert({&c, kind}); }

class BlockCharaContactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cEdStage s = MakeTestStage(60, 50);
    s.m_vChara[0].m_sCellX = 2;
    s.m_vChara[0].m_sCellY = 2;
    s.m_vChara.push_back(MakePlacedChara(40, 40, 1));
    s.m_vChara.push_back(MakePlacedChara(44, 40, 1));
    s.m_nHitLevel = 1;
    h.Load(s);
    ASSERT_EQ(Charas.size(), 2u);
    for (cCharaCom& b : Charas) {
      b.m_Data.m_cActsAsBlock = 1;
      b.m_bActive = 1;
    }
    C().m_bFlying = 0;
    Triggers.clear();
    SetCharaTriggerHook(Record);
  }
  void TearDown() override {
    SetCharaTriggerHook(nullptr);
    SystemData = cEdSysData();
  }
  static cChara& C() { return Players[0]; }
  static cChara& B(int i) { return *std::next(Charas.begin(), i); }
  // A 32 x 32 box at (x, y), kept as the start of the sub-step too.
  static void Put(cChara& c, double x, double y) {
    c.m_nW = c.m_nH = 32;
    c.m_dX = x;
    c.m_dY = y;
    c.m_dRight = x + 31;
    c.m_dBottom = y + 31;
    c.SavePosition();
  }
  static void MoveTo(cChara& c, double x, double y) {
    c.m_dX = x;
    c.m_dY = y;
    c.m_dRight = x + 31;
    c.m_dBottom = y + 31;
  }
  int Resolve() { return ResolveBlockCharaContact(C(), Charas); }
  cStageHarness h;
};

TEST_F(BlockCharaContactTest, AFallingCharacterLandsAndRides) {
  Put(B(0), 1000, 1000);
  Put(B(1), 1500, 1500);
  Put(C(), 1000, 960);
  MoveTo(C(), 1000, 975);  // 7 pixels into the block character's top
  C().m_dSpeedY = 15;
  ASSERT_EQ(Resolve(), 0);
  EXPECT_EQ(C().m_dY, 968);
  EXPECT_EQ(C().m_dSpeedY, 0);
  EXPECT_NE(C().m_lpRideChara, 0);
  EXPECT_EQ(C().m_nRideCharaId, B(0).m_nId);
  EXPECT_EQ(Triggers.count({&B(0), 18}), 1u);  // ridden by the player
  EXPECT_EQ(Triggers.count({&B(0), 19}), 1u);
  EXPECT_EQ(Triggers.count({&C(), 7}), 1u);
  EXPECT_EQ(Triggers.count({&C(), 8}), 1u);
  // Riding on: no second 18 and 19.
  Triggers.clear();
  C().SavePosition();
  MoveTo(C(), 1000, 969);
  C().m_dSpeedY = 0;
  ASSERT_EQ(Resolve(), 0);
  EXPECT_EQ(Triggers.count({&B(0), 19}), 0u);
  EXPECT_NE(C().m_lpRideChara, 0);
}

TEST_F(BlockCharaContactTest, ABlockCharacterPushesFromTheSide) {
  Put(C(), 1000, 1000);
  Put(B(0), 1025, 1000);
  Put(B(1), 1500, 1500);
  B(0).m_dSpeedX = -2;
  ASSERT_EQ(Resolve(), 0);
  EXPECT_DOUBLE_EQ(C().m_dX, 992.5);
  EXPECT_EQ(C().m_bLeftBlockChara, 1);
  EXPECT_EQ(C().m_bSqueezeX2, 1);
  EXPECT_EQ(C().m_bSqueezeX1, 0);
}

TEST_F(BlockCharaContactTest, HeadHitUnderABlockCharacterMovingDown) {
  Put(C(), 1000, 1000);
  Put(B(0), 1000, 975);
  Put(B(1), 1500, 1500);
  B(0).m_dSpeedY = 2;
  C().m_dSpeedY = -3;
  ASSERT_EQ(Resolve(), 0);
  EXPECT_EQ(C().m_dY, 1007);
  EXPECT_EQ(C().m_dSpeedY, 2);
  EXPECT_EQ(C().m_bSqueezeY1, 1);
}

TEST_F(BlockCharaContactTest, CrushedBetweenTwo) {
  Put(C(), 1000, 1000);
  Put(B(0), 975, 1000);
  Put(B(1), 1025, 1000);
  EXPECT_EQ(Resolve(), 2);
  // Apart, nothing happens.
  Put(C(), 1000, 1000);
  Put(B(0), 900, 1000);
  Put(B(1), 1100, 1000);
  Triggers.clear();
  EXPECT_EQ(Resolve(), 0);
  EXPECT_TRUE(Triggers.empty());
  EXPECT_EQ(C().m_dX, 1000);
}

TEST_F(BlockCharaContactTest, FlyingKinds) {
  Put(C(), 1000, 1000);
  Put(B(0), 1025, 1000);
  Put(B(1), 1500, 1500);
  C().m_bFlying = 1;
  struct Case {
    int flyType, result;
    double x;
  };
  for (const Case& c : {Case{0, 0, 1000}, Case{2, 2, 1000}, Case{1, 0, 993}}) {
    Put(C(), 1000, 1000);
    C().m_cFlyType = static_cast<int8_t>(c.flyType);
    EXPECT_EQ(Resolve(), c.result) << c.flyType;
    EXPECT_DOUBLE_EQ(C().m_dX, c.x) << c.flyType;
  }
}


// The crush by covered corners takes the character's box as it comes into the contact test,
// after its moves of the sub-step, not the box kept at the sub-step's start: a player whose
// flow moves it away from between four block characters over the corners of its box lives
// on; one that stays there is crushed. Run in the first play frame.
TEST(BlockCharaCrushTest, TheCornersAreThoseOfTheBoxTheMovesOfTheSubStepLeft) {
  struct Case {
    const char* name;
    const char* code;  // the player's flow
    int frame;         // the frame's result
  };
  const Case cases[] = {{"moved away", "x_abs = x_abs + 100", kFrameGoOn},
                        {"stays", "C1 = 1", kFramePlayerDied}};
  for (const Case& k : cases) {
    cEdStage s = MakeTestStage(40, 20);
    s.m_vChara[0].m_sCellX = 8;
    s.m_vChara[0].m_sCellY = 8;
    cFlowCmd move;
    move.m_cKind = kCmdCode;
    move.m_strText = k.code;
    cFlow flow;
    flow.m_cTiming = kTimingAlways;
    flow.m_vCmd.push_back(move);
    s.m_vChara[0].m_vFlow.push_back(flow);
    for (int i = 0; i < 4; ++i) {
      cEdChara b = MakePlacedChara(20 + i, 4, 1);
      b.m_cActsAsBlock = 1;
      b.m_cFlight = 1;  // they hold their place
      s.m_vChara.push_back(b);
    }
    cStageHarness h;
    h.Load(s);
    ASSERT_EQ(Charas.size(), 4u);
    const cCharaPlayer& p = Players[0];
    ASSERT_EQ(p.m_bFlying, 0) << "a walking player meets block characters";
    // Small block characters over the four corner points of the player's box.
    const double px[4] = {p.m_dX, p.m_dRight - 1, p.m_dX, p.m_dRight - 1};
    const double py[4] = {p.m_dY, p.m_dY, p.m_dBottom - 1, p.m_dBottom - 1};
    int i = 0;
    for (cCharaCom& b : Charas) {
      b.m_nW = b.m_nH = 4;
      b.m_dX = px[i] - 2, b.m_dY = py[i] - 2;
      b.m_dRight = b.m_dX + 3, b.m_dBottom = b.m_dY + 3;
      ++i;
    }
    const double startX = p.m_dX;
    int result = -1;
    h.Run({cStageInput()}, [&](cStagePlay& play, const cStageInput&) {
      result = RunPlayFrame(play);
    });
    EXPECT_EQ(result, k.frame) << k.name;
    if (k.frame == kFrameGoOn) {
      EXPECT_GT(p.m_dX, startX + 64) << k.name << ": the flow moved the player";
    }
  }
}

}  // namespace
