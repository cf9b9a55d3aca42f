// Character display effects: the recorded drawing of each kind, the end of a run, split
// stripes, the wave phase, the blink's interval while hidden, the no-step flag, 8-bit blur,
// divisors from data and kinds outside the table.
#include "game/draw/chara_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/draw/recording_target.h"
#include "game/engine/chara.h"
#include "game/graphics/dd_effects.h"
#include "game/graphics/dd_types.h"
#include "game/render/draw_source.h"
#include "model/database_global.h"
#include "support/report_log_fixture.h"

namespace {

class CharaEffectsTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    m_Sizes.SetUsual();
    c.m_Data.m_cGraphicKind = 1;
    c.m_Data.m_sGraphic = 17;
    c.m_nPicW = c.m_nPicH = c.m_nBasePicW = c.m_nBasePicH = 32;
    c.m_nScale = 1;
    c.m_nDir = 1;
    c.m_nScrLeft = 100, c.m_nScrTop = 50;
    src.Build(kSourceChara, 1, 17, 0, 1, 0, GameDrawSheets());
  }
  void TearDown() override {
    Database.SetDefault();
    Database.m_vSpareCharaEffect.clear();
    for (auto& t : EffectTemplatesA) t.clear();
    ReportLogTest::TearDown();
  }
  // Entry 1 with `kind` and parameters 1..5, started on the character.
  void Start(int kind, std::vector<int> params, int loop = 0) {
    Database.m_vCharaEffect.assign(2, cEdCharaEffect());
    Database.m_vCharaEffect[1].m_nKind = kind;
    for (size_t i = 0; i < params.size(); ++i) Database.m_vCharaEffect[1].m_nParam[i] = params[i];
    FillSpareEffectLists();
    BuildCharaEffectStates(EffectTemplatesA[0], EffectTemplatesA[1]);
    c.m_CharaEffect.Start(1, 0, loop);
  }
  // One frame: the recorded lines and the handler's result.
  std::vector<std::string> Frame(int* ended = nullptr, int noStep = 0, int draw = 1) {
    cRecordingTarget t;
    const int r = RunCharaFx(c, draw ? &t : nullptr, draw ? &src : nullptr, noStep, draw);
    if (ended) *ended = r;
    return t.Lines();
  }

  cSheetSizes m_Sizes;
  cChara c;
  cDrawSource src;
};

TEST_F(CharaEffectsTest, EachKindDrawsThroughItsEffect) {
  struct Case {
    const char* name;
    int kind;
    std::vector<int> params;
    std::string want;
  };
  const Case cases[] = {
      {"none", 0, {}, "blt T7 (100,50 32x32) <- (0,64 32x32) f1"},
      {"burst", 1, {5, 3, 32}, "sprite op0 T7 (100,50 32x32) <- (0,64 0x0) a 3 b 0 column 0 amount 0 phase 0"},
      {"split across", 2, {5, 4, 32, 3}, "sprite op1 T7 (100,50 32x32) <- (0,64 0x0) a 11 b 4 column 0 amount 0 phase 0"},
      {"split down uses the height", 3, {5, 4, 32, 5}, "sprite op1 T7 (100,50 32x32) <- (0,64 0x0) a 7 b 4 column 1 amount 0 phase 0"},
      {"split count 0 is 1", 2, {5, 4, 32, 0}, "sprite op1 T7 (100,50 32x32) <- (0,64 0x0) a 32 b 4 column 0 amount 0 phase 0"},
      {"wave", 5, {5, 6, 32, 2, 3}, "sprite op2 T7 (100,50 32x32) <- (0,64 0x0) a 2 b 3 column 1 amount 6 phase 0"},
      {"wave roughness 0 is 1", 4, {5, 6, 32, 2, 0}, "sprite op2 T7 (100,50 32x32) <- (0,64 0x0) a 2 b 1 column 0 amount 6 phase 0"},
      {"rotation A from the secondary sheet", 7, {10, 90, 1440}, "sprite op3 T25 (100,50 32x32) <- (0,64 0x0) a 90 b 0 column 0 amount 0 phase 0"},
      {"rotation B the same", 8, {10, 90, 1440}, "sprite op3 T25 (100,50 32x32) <- (0,64 0x0) a 90 b 0 column 0 amount 0 phase 0"},
      {"into depth with the other facing", 9, {10, 40, 256}, "sprite op4 T25 (100,50 32x32) <- (0,64 32x32) a 40 b 0 column 0 amount 0 phase 0 other T24"},
      {"circle", 10, {5, 20, 0, 2}, "sprite op5 T7 (100,50 32x32) <- (0,64 0x0) a 20 b 2 column 0 amount 0 phase 0"},
      {"enlarge to 48", 11, {5, 48, 64}, "blt T25 (92,42 48x48) <- (0,64 32x32) f1"},
      {"enlarge shrinking to 8", 11, {5, 8, 64}, "blt T25 (112,62 8x8) <- (0,64 32x32) f1"},
      {"lens", 12, {10, 100, 5, 3, -2}, "sprite op6 T7 (100,50 32x32) <- (0,64 3x-2) a 26 b 100 column 0 amount 0 phase 0"},
      {"colour change", 13, {10, 2, 4, 300}, "sprite op7 T25 (100,50 32x32) <- (0,64 0x0) a 44 b 2 column 0 amount 0 phase 0"},
      {"half transparency", 14, {10, 9999}, "sprite op8 T25 (100,50 32x32) <- (0,64 0x0) a 0 b 0 column 0 amount 0 phase 0"},
      {"mosaic", 15, {10, 4, 8}, "sprite op9 T25 (100,50 32x32) <- (0,64 0x0) a 4 b 0 column 0 amount 0 phase 0"},
      {"mosaic of size 0 is 1", 15, {10, 0, 8}, "sprite op9 T25 (100,50 32x32) <- (0,64 0x0) a 1 b 0 column 0 amount 0 phase 0"},
      {"blur", 16, {10, 3, 4}, "sprite op10 T25 (100,50 32x32) <- (0,64 0x0) a 3 b 0 column 0 amount 0 phase 0"},
  };
  for (const Case& k : cases) {
    Start(k.kind, k.params);
    const std::vector<std::string> lines = Frame();
    ASSERT_EQ(lines.size(), 1u) << k.name;
    EXPECT_EQ(lines[0], k.want) << k.name;
  }
  // Shrunk to nothing or less: nothing is drawn.
  Start(11, {5, 0, 64});
  EXPECT_TRUE(Frame().empty());
  Start(11, {5, -40, 64});
  EXPECT_TRUE(Frame().empty());
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(CharaEffectsTest, AGiantCharacterIsStretchedIntoWorkFirst) {
  // Giant level 2: the 32 x 32 cel of the stretch sheet drawn at 64 x 64 into work, and the
  // distances of the effect doubled.
  c.m_nScale = 2;
  c.m_nPicW = c.m_nPicH = 64;
  src.Build(kSourceChara, 1, 17, 0, 1, 0, GameDrawSheets());
  struct Case {
    const char* name;
    int kind;
    std::vector<int> params;
    std::string want;
  };
  const Case cases[] = {
      {"burst", 1, {5, 6, 32}, "sprite op0 T25 (100,50 64x64) <- (0,64 0x0) a 12 b 0 column 0 amount 0 phase 0 cel 32x32"},
      {"wave", 4, {5, 6, 32, 2, 3}, "sprite op2 T25 (100,50 64x64) <- (0,64 0x0) a 2 b 6 column 0 amount 12 phase 0 cel 32x32"},
      {"circle", 10, {5, 20, 0, 2}, "sprite op5 T25 (100,50 64x64) <- (0,64 0x0) a 40 b 4 column 0 amount 0 phase 0 cel 32x32 via work"},
      {"mosaic", 15, {10, 4, 8}, "sprite op9 T25 (100,50 64x64) <- (0,64 0x0) a 4 b 0 column 0 amount 0 phase 0 cel 32x32"},
  };
  for (const Case& k : cases) {
    Start(k.kind, k.params);
    const std::vector<std::string> lines = Frame();
    ASSERT_EQ(lines.size(), 1u) << k.name;
    EXPECT_EQ(lines[0], k.want) << k.name;
  }
}

// Rotation A of a giant character under DirectDraw turns the cel at the sheet's scale in a
// square sized from its width, then stretches the square; rotation B stretches first. Under
// Direct3D A is B.
TEST_F(CharaEffectsTest, RotationAOfAGiantUnderDirectDrawTurnsInASquare) {
  c.m_nScale = 2;
  c.m_nPicW = c.m_nPicH = 64;
  src.Build(kSourceChara, 1, 17, 0, 1, 0, GameDrawSheets());
  Start(7, {5, 30, 30});
  std::vector<std::string> a = Frame();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0], "sprite op11 T25 (100,50 64x64) <- (0,64 32x32) a 30 b 45 column 0 amount 0 phase 0");
  Start(8, {5, 30, 30});
  const std::vector<std::string> b = Frame();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], "sprite op3 T25 (100,50 64x64) <- (0,64 0x0) a 30 b 0 column 0 amount 0 phase 0 cel 32x32");
  DTCON device{};
  DTCON* saved = lpDTCon;
  lpDTCon = &device;
  Start(7, {5, 30, 30});
  a = Frame();
  lpDTCon = saved;
  EXPECT_EQ(a, b) << "under Direct3D rotation A is B";
}

// The colour change and the half-transparency keep the character's tint: it colours the cel
// drawn into the work surface, and the effect reads the tinted cel.
TEST_F(CharaEffectsTest, ColourChangeAndHalfTransparencyKeepTheTint) {
  src.m_bTint = 1;
  src.m_Tint = {0x80FF0000u, 4};
  for (int kind : {13, 14}) {
    Start(kind, {10, 2, 4, 300});
    const std::vector<std::string> lines = Frame();
    ASSERT_EQ(lines.size(), 1u) << kind;
    EXPECT_NE(lines[0].find("tint in work"), std::string::npos) << lines[0];
  }
}

// The circle of a giant drawn from a sheet at its own scale: under Direct3D the radius and the
// band follow the giant level as for a stretched cel.
TEST_F(CharaEffectsTest, CircleOfAGiantFromItsOwnScaleFollowsTheLevelUnderDirect3D) {
  c.m_nScale = 2;
  c.m_nPicW = c.m_nPicH = 64;
  src.m_bNativeScale = 1;
  src.m_cScale = 2;
  Start(10, {5, 20, 0, 2});
  const std::vector<std::string> plain = Frame();
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_NE(plain[0].find(" a 20 b 2 "), std::string::npos) << plain[0];
  DTCON device{};
  DTCON* saved = lpDTCon;
  lpDTCon = &device;
  Start(10, {5, 20, 0, 2});
  const std::vector<std::string> d3d = Frame();
  lpDTCon = saved;
  ASSERT_EQ(d3d.size(), 1u);
  EXPECT_NE(d3d[0].find(" a 40 b 4 "), std::string::npos) << d3d[0];
}

// The colour change and the half-transparency take the speed path under Direct3D when the
// System data's character drawing type is "速度重視" (0): the cel, stretched or not, goes into
// the work surface with its tint, and the colour change keeps the tint for its blend. The
// circle goes through the work surface under Direct3D and for a stretched cel; only an
// unstretched cel under DirectDraw is cut from the primary sheet.
TEST_F(CharaEffectsTest, SpeedPriorityAndCirclePathsGoThroughTheWorkSurface) {
  struct Case {
    const char* name;
    int kind;
    std::vector<int> params;
    bool d3d;
    int drawType;  // 0 speed, 1 compatibility
    int giant;     // 0 normal, 1 stretched level 2, 2 level 2 from a sheet of its own scale
    bool tint;
    std::string want;
  };
  const std::string blend = "sprite op7 T25 (100,50 32x32) <- (0,64 0x0) a 44 b 2 column 0 amount 0 phase 0";
  const std::string half = "sprite op8 T25 (100,50 32x32) <- (0,64 0x0) a 0 b 0 column 0 amount 0 phase 0";
  const Case cases[] = {
      {"colour change, speed", 13, {10, 2, 4, 300}, true, 0, 0, false, blend + " via work"},
      {"colour change, speed, tinted twice", 13, {10, 2, 4, 300}, true, 0, 0, true, blend + " via work tint"},
      {"colour change, compatibility", 13, {10, 2, 4, 300}, true, 1, 0, false, blend},
      {"colour change, compatibility, tint in work only", 13, {10, 2, 4, 300}, true, 1, 0, true, blend + " tint in work tint"},
      {"colour change, speed setting under DirectDraw", 13, {10, 2, 4, 300}, false, 0, 0, false, blend},
      {"colour change, speed, giant", 13, {10, 2, 4, 300}, true, 0, 1, false,
       "sprite op7 T25 (100,50 64x64) <- (0,64 0x0) a 44 b 2 column 0 amount 0 phase 0 cel 32x32 via work"},
      {"half transparency, speed", 14, {10, 9999}, true, 0, 0, false, half + " via work"},
      {"half transparency, speed, tinted", 14, {10, 9999}, true, 0, 0, true, half + " via work tint"},
      {"half transparency, compatibility", 14, {10, 9999}, true, 1, 0, false, half},
      {"half transparency, speed setting under DirectDraw", 14, {10, 9999}, false, 0, 0, false, half},
      {"circle under DirectDraw", 10, {5, 20, 0, 2}, false, 0, 0, false,
       "sprite op5 T7 (100,50 32x32) <- (0,64 0x0) a 20 b 2 column 0 amount 0 phase 0"},
      {"circle under Direct3D", 10, {5, 20, 0, 2}, true, 1, 0, false,
       "sprite op5 T25 (100,50 32x32) <- (0,64 0x0) a 20 b 2 column 0 amount 0 phase 0 via work"},
      {"circle of a giant at its own scale under DirectDraw", 10, {5, 20, 0, 2}, false, 0, 2, false,
       "sprite op5 T7 (100,50 64x64) <- (0,64 0x0) a 20 b 2 column 0 amount 0 phase 0"},
      {"circle of a giant at its own scale under Direct3D", 10, {5, 20, 0, 2}, true, 0, 2, false,
       "sprite op5 T25 (100,50 64x64) <- (0,64 0x0) a 40 b 4 column 0 amount 0 phase 0 via work"},
  };
  const int savedType = SystemData.m_nCharaDrawType;
  for (const Case& k : cases) {
    c.m_nScale = k.giant ? 2 : 1;
    c.m_nPicW = c.m_nPicH = k.giant ? 64 : 32;
    src.Build(kSourceChara, 1, 17, 0, 1, 0, GameDrawSheets());
    src.m_bNativeScale = k.giant == 2;
    src.m_cScale = static_cast<int8_t>(k.giant == 2 ? 2 : 1);
    src.m_bTint = k.tint;
    src.m_Tint = {0x80FF0000u, 4};
    SystemData.m_nCharaDrawType = k.drawType;
    DTCON device{};
    DTCON* saved = lpDTCon;
    if (k.d3d) lpDTCon = &device;
    Start(k.kind, k.params);
    const std::vector<std::string> lines = Frame();
    lpDTCon = saved;
    ASSERT_EQ(lines.size(), 1u) << k.name;
    EXPECT_EQ(lines[0], k.want) << k.name;
  }
  SystemData.m_nCharaDrawType = savedType;
}

TEST_F(CharaEffectsTest, BurstEndsInTheFramePassingItsEnd) {
  Start(1, {5, 0, 32});
  std::vector<int> spread;
  int ended = 0, frames = 0;
  while (!ended && frames < 100) {
    const std::vector<std::string> lines = Frame(&ended);
    ASSERT_EQ(lines.size(), 1u);
    spread.push_back(std::stoi(lines[0].substr(lines[0].find(" a ") + 3)));
    ++frames;
  }
  // 32 / 30 a frame: the value passes 32 after 31 advances.
  EXPECT_EQ(frames, 31);
  EXPECT_EQ(spread.front(), 0);
  EXPECT_EQ(spread[16], 17);
  EXPECT_EQ(spread.back(), 31);
  // Kind 0 never ends.
  Start(0, {5});
  for (int i = 0; i < 500; ++i) {
    Frame(&ended);
    ASSERT_EQ(ended, 0);
  }
}

TEST_F(CharaEffectsTest, ThreeStripesOf32RowsDraw22) {
  Start(2, {5, 4, 32, 3});
  std::vector<DDEffectBlit> blits;
  DDSURFACEDATA dst = {};
  cSurfaceTarget t(&dst);
  DDSetEffectRecorder(&blits);
  RunCharaFx(c, &t, &src, 1, 1);
  DDSetEffectRecorder(nullptr);
  int rows = 0;
  for (const DDEffectBlit& b : blits) rows += b.h;
  EXPECT_EQ(blits.size(), 2u);
  EXPECT_EQ(rows, 22);
}

TEST_F(CharaEffectsTest, WavePhaseWrapsAndNoStepKeepsTheState) {
  Start(4, {9999, 0, 32, 2, 2});
  c.m_CharaEffect.m_nWork[0] = 358;
  Frame();
  EXPECT_EQ(c.m_CharaEffect.m_nWork[0], 359);
  Frame();
  EXPECT_EQ(c.m_CharaEffect.m_nWork[0], 0);
  const double value = c.m_CharaEffect.m_dValue;
  int ended = 1;
  const std::vector<std::string> first = Frame(&ended, 1);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(Frame(nullptr, 1), first);
  EXPECT_EQ(c.m_CharaEffect.m_nWork[0], 0);
  EXPECT_DOUBLE_EQ(c.m_CharaEffect.m_dValue, value);
}

TEST_F(CharaEffectsTest, BlinkAndHalfTransparencyCountWhileHidden) {
  struct Case {
    int kind, interval, draw;
    std::string want;  // D drawn, - not, per frame
  };
  const Case cases[] = {
      {6, 2, 1, "---DD--DD-"},
      {6, 1, 1, "--D-D-D-D-"},
      {14, 2, 1, "DDD--DD--D"},
  };
  for (const Case& k : cases) {
    Start(k.kind, {10, k.interval});
    std::string got;
    for (int i = 0; i < 10; ++i) got += Frame().empty() ? '-' : 'D';
    EXPECT_EQ(got, k.want) << k.kind << "/" << k.interval;
  }
  // Hidden (no drawing) the interval and the timer still run.
  Start(6, {1, 2});
  int ended = 0, frames = 0;
  while (!ended && frames < 100) {
    Frame(&ended, 0, 0);
    ++frames;
  }
  EXPECT_EQ(frames, 7);
}

TEST_F(CharaEffectsTest, EightBitBlurBlendsTowardsColour31) {
  Start(16, {10, 3, 4});
  const int saved = g_DD.nBpp;
  g_DD.nBpp = 8;
  const std::vector<std::string> lines = Frame();
  g_DD.nBpp = saved;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "sprite op7 T25 (100,50 32x32) <- (0,64 0x0) a 31 b 3 column 0 amount 0 phase 0");
}

TEST_F(CharaEffectsTest, AKindOutsideTheTableDrawsPlainly) {
  for (int kind : {17, -1, 1000}) {
    Start(kind, {5, 0, 32});
    int ended = 1;
    const std::vector<std::string> lines = Frame(&ended);
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "blt T7 (100,50 32x32) <- (0,64 32x32) f1");
    ASSERT_FALSE(LogLines().empty());
    EXPECT_EQ(LogLines().back(), "character effect kind " + std::to_string(kind) + " has no handler");
  }
}

}  // namespace
