// Shots on the play screen: the cel of a shot from its graphic and facing, stretched with
// its enlargement, a transparent shot not drawn, depth layers, and a sword's cel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/game_globals.h"
#include "game/draw/play_screen.h"
#include "game/draw/recording_target.h"
#include "game/engine/shot.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/database_global.h"

namespace {

class ShotDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    cEdStage s = MakeTestStage(30, 15);
    s.m_nUseZ = 1;
    h.Load(s);
    h.m_Play.m_Cam.x.m_dPos = 320;
    h.m_Play.m_Cam.y.m_dPos = 320;
    m_SavedSwords = Database.m_vSwordType;
  }
  void TearDown() override {
    StageShots().Clear();
    Database.m_vSwordType = m_SavedSwords;
  }
  cShot& Add(int graphic, int giant, int facingRight, int z) {
    cEdShot r;
    r.m_sGraphic = static_cast<int16_t>(graphic);
    r.m_cGiant = static_cast<int8_t>(giant);
    r.m_cZ = static_cast<int8_t>(z);
    cShotParam p;
    p.m_dVX = facingRight ? 1 : -1;
    p.m_nX = 420;
    p.m_nY = 400;
    return SpawnShot(StageShots(), 0, Players[0], kCmdKindShot, r, p);
  }
  static std::vector<std::string> ShotLines(int z) {
    cRecordingTarget t;
    DrawShots(t, z, 0);
    return t.Lines();
  }
  cStageHarness h;
  cModelVector<cEdSwordType> m_SavedSwords;
};

TEST_F(ShotDrawTest, CelFromGraphicFacingAndScale) {
  Add(31, 1, 0, 0);  // sheet column pair 1, row 1
  Add(5, 2, 1, 0);   // right-facing sheet, twice the size
  EXPECT_EQ(ShotLines(0), (std::vector<std::string>{
                              "blt T20 (100,80 16x16) <- (32,16 16x16) f1",
                              "blt T21 (100,80 32x32) <- (0,80 16x16) f1",
                          }));
  // The animation alternates cels 0 and 1 every 8 drawings.
  cRecordingTarget t;
  for (int n = 0; n < 9; ++n) DrawShots(t, 0, 0);
  EXPECT_EQ(t.ops[2 * 8].sx, 32 + 16);
  // Paused drawing keeps the cel.
  cRecordingTarget paused;
  for (int n = 0; n < 20; ++n) DrawShots(paused, 0, 1);
  ASSERT_EQ(paused.ops.size(), 40u);
  for (size_t i = 0; i < paused.ops.size(); i += 2) EXPECT_EQ(paused.ops[i].sx, 32 + 16);
}

TEST_F(ShotDrawTest, TransparentShotsAndOtherLayersAreNotDrawn) {
  cShot& s = Add(3, 1, 0, 2);
  EXPECT_TRUE(ShotLines(0).empty());
  EXPECT_EQ(ShotLines(2).size(), 1u);
  s.m_Data.m_cTransparent = 1;
  EXPECT_TRUE(ShotLines(2).empty());
}

TEST_F(ShotDrawTest, PlayScreenDrawsTheShots) {
  Add(3, 1, 0, 0);
  cRecordingTarget t;
  DrawPlayScreen(h.m_Play, t, cPlayScreenOptions());
  int shots = 0;
  for (const std::string& l : t.Lines()) shots += l.rfind("blt T20 (100,80", 0) == 0;
  EXPECT_EQ(shots, 1);
}

}  // namespace
