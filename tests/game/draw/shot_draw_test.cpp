// Shots on the play screen: the cel of a shot from its graphic and facing, stretched with
// its enlargement, a transparent shot not drawn, depth layers, and the sheets that shots and
// swords are drawn from under each graphics back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/game_globals.h"
#include "game/data/system_ini_game.h"
#include "game/draw/play_screen.h"
#include "game/draw/recording_target.h"
#include "game/engine/shot.h"
#include "game/engine/shot_cmds.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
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

// The sheet of an enlarged shot and of an enlarged sword, by graphics back end and
// DD_VideoStretch: a shot takes the sheet meant for stretching (38 for 20) unless it is
// unscaled or Direct3D stretches with DD_VideoStretch on; a sword takes its stretch copy
// (type x 4 + facing + 2) unless it is unscaled or DirectDraw stretches with DD_VideoStretch
// on. Under DirectDraw a shot always takes its own sheet.
TEST_F(ShotDrawTest, SheetsOfShotsAndSwordsByBackEndAndVideoStretch) {
  enum BackEnd { kDirectDraw, kDirect3D };
  struct Case {
    const char* name;
    BackEnd backEnd;
    int videoStretch, giant;
    const char* shot;   // the left-facing shot's sheet
    const char* sword;  // the left-facing sword of type 0
  } cases[] = {
      {"DirectDraw, enlarged", kDirectDraw, 0, 2, "T20", "S2"},
      {"DirectDraw stretching, enlarged", kDirectDraw, 1, 2, "T20", "S0"},
      {"DirectDraw stretching, unscaled", kDirectDraw, 1, 1, "T20", "S0"},
      {"Direct3D, enlarged", kDirect3D, 0, 2, "T38", "S2"},
      {"Direct3D stretching, enlarged", kDirect3D, 1, 2, "T20", "S2"},
      {"Direct3D, unscaled", kDirect3D, 0, 1, "T20", "S0"},
  };
  cEdSwordType type;
  cEdSwordFrame cel;
  cel.m_nWidth = 24;
  cel.m_nHeight = 12;
  cel.m_nTime = 5;
  type.m_vFrame = {cel};
  Database.m_vSwordType = {type};
  // Only the pointers are looked at: stand-ins for the back ends' contexts, and a texture
  // mark in sheets 20 and 38 so that both hold a picture under Direct3D.
  DTCON* savedDT = lpDTCon;
  DDCON* savedDD = lpDDCon;
  const int savedStretch = SystemIni.DD_VideoStretch;
  const cVector<DDSURFACEDATA> savedSwords = SwordSurfaces;
  DTDATA texture{};
  texture.lpTexture = reinterpret_cast<IDirect3DTexture9*>(&texture);
  SurfaceTable[20].lpDT = SurfaceTable[38].lpDT = &texture;
  SwordSurfaces.assign(4, DDSURFACEDATA());
  for (const Case& k : cases) {
    lpDTCon = k.backEnd == kDirect3D ? reinterpret_cast<DTCON*>(&texture) : nullptr;
    lpDDCon = k.backEnd == kDirectDraw ? reinterpret_cast<DDCON*>(&texture) : nullptr;
    SystemIni.DD_VideoStretch = k.videoStretch;
    StageShots().Clear();
    Add(3, k.giant, 0, 0);
    cFlowCmd sword;
    sword.m_cKind = kCmdSword;
    cEdShot r;
    r.m_cGiant = static_cast<int8_t>(k.giant);
    sword.m_spShot.reset(new cEdShot(r));
    cRunCmd st;
    st.m_lpCmd = &sword;
    CmdSword(Players[0], st);
    cRecordingTarget t;
    DrawShots(t, 0, 0);
    std::vector<std::string> drawn;
    for (const cDrawOp& op : t.ops) drawn.push_back(op.src);
    EXPECT_EQ(drawn, (std::vector<std::string>{k.shot, k.sword})) << k.name;
  }
  SwordSurfaces = savedSwords;
  SurfaceTable[20].lpDT = SurfaceTable[38].lpDT = nullptr;
  SystemIni.DD_VideoStretch = savedStretch;
  lpDDCon = savedDD;
  lpDTCon = savedDT;
}

}  // namespace
