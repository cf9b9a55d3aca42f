// Distance conditions in the play frame: a computer character's flow that counts the frames
// in which player 1 lies within its range.
#include "game/stage/play_frame.h"

#include <gtest/gtest.h>

#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "model/condition.h"
#include "model/flow.h"

namespace {

// A flying player at cell (8, 6) whose collision box, 16 by 16, sits at the bottom of its
// 32-pixel picture, and a flying computer character `dx`, `dy` cells from it whose flow adds 1
// to its variable 1 in every frame in which the player is within `dots` of it by `shape`.
cEdStage DistanceStage(int dx, int dy, int shape, int dots) {
  cEdStage s = MakeTestStage(30, 15);
  s.m_nHitLevel = 1;
  s.DeriveHitLevel();
  s.m_nPlBlockFlyW = 16;
  s.m_nPlBlockFlyH = 16;
  s.m_nPlBlockFlyPos = 1;  // at the bottom of the picture
  cEdChara& player = s.m_vChara[0];
  player.m_cFlight = 1;
  player.m_sCellX = 8;
  player.m_sCellY = 6;
  cEdChara enemy = MakePlacedChara(8 + dx, 6 + dy, 1);
  enemy.m_cFlight = 1;
  cFlow flow;
  cCond cond;
  cond.StartNew(kCondDistance);
  cond.m_cSubject = 0;  // "主人公"
  cond.m_cDirection = static_cast<int8_t>(shape);
  cond.m_nValue = dots / 16;
  cond.m_sRightVar = static_cast<int16_t>(dots % 16);
  cond.m_cCompare = 0;
  flow.m_vCond.push_back(cond);
  cFlowCmd count;
  count.m_cKind = kCmdCode;
  count.m_sTime = 0;
  count.m_strText = "v1 = v1 + 1";
  flow.m_vCmd.push_back(count);
  enemy.m_vFlow = {flow};
  s.m_vChara.push_back(enemy);
  return s;
}

// The range reaches the player's collision box inside its picture: 8 pixels in from its
// sides, and from above 16 pixels down to the box's top. From below it meets the box at the
// picture's lower edge, since the box sits there; the rule of 7.32 and earlier (a System data
// switch) asks for the 16 pixels there too.
TEST(PlayFrameDistanceTest, TheRangeReachesThePlayersCollisionBox) {
  const cGameVector<cInput> savedInputs = Inputs;
  Inputs.assign(1, cInput());
  struct Case {
    int dx, dy, shape, dots, oldRule;
    bool counts;
  } cases[] = {
      // "縦", the enemy two cells below: its range's top 24 pixels under the picture's top.
      {0, 2, 3, 40, 0, true},
      {0, 2, 3, 40, 1, false},
      {0, 2, 3, 49, 1, true},
      // "縦", two cells above: the range ends 8 pixels into the picture, above the box.
      {0, -2, 3, 40, 0, false},
      {0, -2, 3, 48, 0, true},
      // "横", two cells to the right, its picture 80 pixels right of the player's: the box
      // ends 8 pixels inside the picture.
      {2, 0, 0, 56, 0, false},
      {2, 0, 0, 57, 0, true},
      {2, 0, 0, 57, 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "cell offset " << k.dx << ", " << k.dy << ", shape "
                                    << k.shape << ", " << k.dots << " dots, older rule "
                                    << k.oldRule);
    SystemData.m_bCompat732DistCond = k.oldRule;
    cStageHarness h;
    h.Load(DistanceStage(k.dx, k.dy, k.shape, k.dots));
    h.Run(cVector<cStageInput>(5), PlayFrameStep);
    ASSERT_EQ(Charas.size(), 1u);
    EXPECT_EQ(Charas.front().m_vCharaVar[1] > 0, k.counts);
  }
  SystemData.m_bCompat732DistCond = 0;
  Inputs = savedInputs;
}

}  // namespace
