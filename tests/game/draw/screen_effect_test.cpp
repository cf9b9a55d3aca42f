// Screen effects: the frame transformation of every kind, shake and wave sequences, the
// blink, frozen frames, the end of an effect, divisors from data, and the place of the effect
// in the play screen (after the objects, before the status window).
#include "game/draw/screen_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/draw/play_screen.h"
#include "game/draw/recording_target.h"
#include "game/stage/stage_harness.h"
#include "model/database_global.h"

namespace {

// Checks screen effects at three levels: the transformation computed for a given value, the state
// stepped frame by frame, and the operations that reach a recorder. Start writes a single effect
// into the global database, fills the spare lists, builds the templates and only then starts the
// effect, because starting refers to the prepared entry by its index. As every call replaces those
// shared lists, the tests finish with one effect before they start the next, and TearDown empties
// the lists again.
class ScreenEffectTest : public testing::Test {
 protected:
  void TearDown() override {
    Database.SetDefault();
    Database.m_vSpareCharaEffect.clear();
    Database.m_vSpareScrEffect.clear();
    EffectTemplatesB[0].clear();
    EffectTemplatesB[1].clear();
  }
  // Entry 1 of the screen-effect list with `kind` and parameters 1..5, prepared and started.
  cScrEffect Start(int kind, std::vector<int> params, int execType = 0, int loop = 0) {
    // Both entries are made anew, so parameters that a case leaves out keep their defaults and
    // nothing carries over from the case before.
    Database.m_vScrEffect.assign(2, cEdScrEffect());
    Database.m_vScrEffect[1].m_nKind = kind;
    for (size_t i = 0; i < params.size(); ++i) Database.m_vScrEffect[1].m_nParam[i] = params[i];
    FillSpareEffectLists();
    BuildScrEffectStates(EffectTemplatesB[0], EffectTemplatesB[1]);
    cScrEffect e;
    e.Start(1, execType, loop);
    return e;
  }
  static std::string Line(const cFrameTransform& t) {
    // Going through a recorder gives the same text as a drawn frame, so the expected strings
    // follow the format of Lines.
    cRecordingTarget r;
    r.TransformFrame(t);
    return r.Lines()[0];
  }
};

TEST_F(ScreenEffectTest, TransformOfEachKind) {
  struct Case {
    const char* name;
    int kind;
    std::vector<int> params;
    // Current value of the effect, between its start and end. Some kinds use just the whole part:
    // 7.5 becomes an amount of 7 for a split and 8.9 a mosaic of 8, while a rotation keeps 45.5.
    double value;
    int cx, cy;  // player 1's centre
    std::string want;  // empty: no transformation
  };
  // Worked numbers: a move at 5 of 10 towards (100,-50) stands at (50,-25). Three bands across are
  // 480 / 3 = 160 high; seven leave a remainder, so 68 becomes 69. The circle about (100,300)
  // reaches to the farther edges, 640 - 100 = 540 across and 300 up. Zoom width 1280 shows a
  // 320x240 part of the frame: about (320,240) it starts at (160,120), but about (20,470) it would
  // start at (-140,350) and is held to (0,240).
  const Case cases[] = {
      {"none", 0, {}, 0, 320, 240, ""},
      {"move halfway", 1, {10, 0, 0, 100, -50}, 5, 320, 240,
       "frame op0 (50,-25 640x480) <- (0,0 640x480) keep 0 band 1 column 0 count 0 amount 0 phase 0"},
      {"move of duration 0 is taken as 1", 1, {0, 0, 0, 100, 40}, 1, 320, 240,
       "frame op0 (100,40 640x480) <- (0,0 640x480) keep 0 band 1 column 0 count 0 amount 0 phase 0"},
      {"split across: 3 bands", 4, {10, 0, 20, 3}, 7.5, 320, 240,
       "frame op1 (0,0 640x480) <- (0,0 640x480) keep 0 band 160 column 0 count 0 amount 7 phase 0"},
      {"split count not dividing gives one more band", 4, {10, 0, 20, 7}, 0, 320, 240,
       "frame op1 (0,0 640x480) <- (0,0 640x480) keep 0 band 69 column 0 count 0 amount 0 phase 0"},
      {"split count 0 is 1", 5, {10, 0, 20, 0}, 0, 320, 240,
       "frame op1 (0,0 640x480) <- (0,0 640x480) keep 0 band 640 column 1 count 0 amount 0 phase 0"},
      {"vertical wave, roughness 0 is 1", 7, {10, 8, 2, 3, 0}, 4.5, 320, 240,
       "frame op2 (0,0 640x480) <- (0,0 640x480) keep 0 band 1 column 1 count 3 amount 4.5 phase 0"},
      {"blink draws no copy", 8, {10, 2}, 0, 320, 240, ""},
      {"rotation", 9, {10, 0, 90}, 45.5, 320, 240,
       "frame op3 (0,0 640x480) <- (0,0 640x480) keep 0 band 1 column 0 count 0 amount 45.5 phase 0"},
      {"circle about the player", 10, {10, 0, 300, 4}, 120.7, 100, 300,
       "frame op4 (100,300 540x300) <- (0,0 640x480) keep 0 band 4 column 0 count 0 amount 120 phase 0"},
      {"zoom in around the player", 11, {10, 1280, 640}, 1280, 320, 240,
       "frame op5 (0,0 640x480) <- (160,120 320x240) keep 0 band 1 column 0 count 0 amount 0 phase 0"},
      {"zoom in kept inside the screen", 11, {10, 1280, 640}, 1280, 20, 470,
       "frame op5 (0,0 640x480) <- (0,240 320x240) keep 0 band 1 column 0 count 0 amount 0 phase 0"},
      {"640 is unzoomed", 11, {10, 640, 640}, 640, 20, 470,
       "frame op5 (0,0 640x480) <- (0,0 640x480) keep 0 band 1 column 0 count 0 amount 0 phase 0"},
      {"zoom out to half", 11, {10, 320, 640}, 320, 20, 470,
       "frame op5 (160,120 320x240) <- (0,0 640x480) keep 0 band 1 column 0 count 0 amount 0 phase 0"},
      {"zoom width below 0 draws nothing", 11, {10, -64, 640}, -64, 20, 470,
       "frame op5 (320,240 0x0) <- (0,0 640x480) keep 0 band 1 column 0 count 0 amount 0 phase 0"},
      {"lens moved from the player", 12, {10, 0, 50, 10, -20}, 30, 300, 200,
       "frame op6 (310,180 640x480) <- (0,0 640x480) keep 0 band 1 column 0 count 466 amount 30 phase 0"},
      {"mosaic", 13, {10, 1, 16}, 8.9, 320, 240,
       "frame op7 (0,0 640x480) <- (0,0 640x480) keep 0 band 8 column 0 count 0 amount 0 phase 0"},
      {"mosaic of size 0 is 1", 13, {10, 0, 16}, 0, 320, 240,
       "frame op7 (0,0 640x480) <- (0,0 640x480) keep 0 band 1 column 0 count 0 amount 0 phase 0"},
  };
  for (const Case& c : cases) {
    cScrEffect e = Start(c.kind, c.params);
    // Setting the value by hand tests one moment of the effect without stepping through the frames
    // before it.
    e.m_dValue = c.value;
    cFrameTransform t;
    const bool any = ScreenEffectTransform(e, c.cx, c.cy, &t);
    EXPECT_EQ(any, !c.want.empty()) << c.name;
    if (any) EXPECT_EQ(Line(t), c.want) << c.name;
  }
}

TEST_F(ScreenEffectTest, ShakeSwingsBetweenItsBounds) {
  // Amplitude 10, one swing over 2 tenths (12 frames): 10 / 3 pixels a frame.
  cScrEffect e = Start(2, {2, 10, 1});
  std::vector<int> xs;
  for (int i = 0; i < 12; ++i) {
    cFrameTransform t;
    ASSERT_TRUE(ScreenEffectTransform(e, 320, 240, &t));
    EXPECT_EQ(t.keep, 1);
    xs.push_back(t.x);
    // Advancing after the position is read makes the first entry the undisturbed frame, 0.
    AdvanceScreenEffect(e);
  }
  // A quarter swing takes 3 frames: 3.33, 6.67 and 10 are cut towards zero to 3, 6 and 10, and
  // likewise to -3, -6 and -10 on the other side.
  const std::vector<int> want = {0, 3, 6, 10, 6, 3, 0, -3, -6, -10, -6, -3};
  EXPECT_EQ(xs, want);
}

TEST_F(ScreenEffectTest, WavePhaseWrapsAt360AndBlinkToggles) {
  cScrEffect wave = Start(6, {100, 5, 5, 2, 4});
  // The phase grows by 1 a frame, so 359 steps reach the last value before the wrap. The duration
  // of 100 tenths is 600 frames, longer than the 361 steps taken here.
  for (int i = 0; i < 359; ++i) AdvanceScreenEffect(wave);
  EXPECT_EQ(wave.m_nWork[0], 359);
  AdvanceScreenEffect(wave);
  EXPECT_EQ(wave.m_nWork[0], 0);
  AdvanceScreenEffect(wave);
  EXPECT_EQ(wave.m_nWork[0], 1);

  struct Case {
    int interval;
    std::string want;  // H hidden, . shown, before each advance
  };
  // The interval is the number of frames between toggles, starting from shown: 2 gives two shown,
  // two hidden, two shown. An interval of 0 acts as 1.
  const Case cases[] = {{1, ".H.H.H"}, {0, ".H.H.H"}, {2, "..HH.."}, {3, "...HHH"}};
  for (const Case& c : cases) {
    cScrEffect blink = Start(8, {10, c.interval});
    std::string got;
    for (int i = 0; i < 6; ++i) {
      got += ScreenEffectHides(blink) ? 'H' : '.';
      AdvanceScreenEffect(blink);
    }
    EXPECT_EQ(got, c.want) << "interval " << c.interval;
  }
}

TEST_F(ScreenEffectTest, DrawingFrozenHoldsAndTheEndClearsTheEffect) {
  cStageHarness h;
  h.Load(MakeTestStage(30, 15));
  // A mosaic from 2 to 8 over one tenth of a second.
  h.m_Play.m_ScrEffect = Start(13, {1, 2, 8});
  cRecordingTarget r;
  DrawScreenEffect(h.m_Play, r, 1);
  DrawScreenEffect(h.m_Play, r, 1);
  ASSERT_EQ(r.ops.size(), 2u);
  // The last argument 1 means frozen: the effect is still drawn, but its value stays at the
  // starting 2, so both frames are the same.
  EXPECT_EQ(r.Lines()[0], r.Lines()[1]);
  EXPECT_DOUBLE_EQ(h.m_Play.m_ScrEffect.m_dValue, 2);

  int frames = 0;
  // The limit of 100 ends the loop even if the effect never does.
  while (h.m_Play.m_ScrEffect.Kind() != 0 && frames < 100) {
    DrawScreenEffect(h.m_Play, r, 0);
    ++frames;
  }
  // One tenth is 6 frames, so the size grows by (8 - 2) / 6 = 1 a frame; seven calls match the
  // seven sizes from 2 to 8.
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(h.m_Play.m_ScrEffect.m_pData, nullptr);
  // Nothing is drawn without an effect.
  r.ops.clear();
  DrawScreenEffect(h.m_Play, r, 0);
  EXPECT_TRUE(r.ops.empty());

  // A looping effect runs on.
  h.m_Play.m_ScrEffect = Start(13, {1, 2, 8}, 0, 1);
  // Thirty frames cover the seven-frame run more than four times, so an effect that stopped after
  // a repeat would be noticed.
  for (int i = 0; i < 30; ++i) DrawScreenEffect(h.m_Play, r, 0);
  EXPECT_EQ(h.m_Play.m_ScrEffect.Kind(), 13);
}

TEST_F(ScreenEffectTest, ThePlayScreenTransformsTheFrameBeforeTheStatusWindow) {
  cStageHarness h;
  cEdStage s = MakeTestStage(30, 15);
  s.m_nShowStatus = 1;
  h.Load(s);
  h.m_Play.m_ScrEffect = Start(9, {10, 0, 90});
  cRecordingTarget r;
  cPlayScreenOptions o;
  o.frozen = 1;
  DrawPlayScreen(h.m_Play, r, o);
  const std::vector<std::string> lines = r.Lines();
  // -1 stands for not found, which the two asserts below rule out before the positions are
  // compared.
  int frame = -1, status = -1;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    // rfind with position 0 tests for a prefix. The last frame transformation is kept but the
    // first blit from sheet 47, so the comparison below holds for all of them.
    if (lines[i].rfind("frame op3", 0) == 0) frame = i;
    if (lines[i].rfind("blt T47 ", 0) == 0 && status < 0) status = i;
  }
  ASSERT_GE(frame, 0);
  ASSERT_GE(status, 0);
  EXPECT_LT(frame, status);
  // Something must have been drawn before the transformation, or it would have no picture to
  // rotate.
  EXPECT_GT(frame, 0);
}

}  // namespace
