// The play screen: a recorded frame of a small stage, background layers (missing pictures,
// parallax, automatic scroll), the status window and the timer's warning sound.
#include "game/draw/play_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/draw/range_draw.h"
#include "game/draw/recording_target.h"
#include "game/engine/shot_cmds.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/condition.h"
#include "model/database_global.h"

namespace {

class PlayScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    m_Sizes.SetUsual();
    m_SavedSystem = SystemData.m_vStatusItem;
    m_SavedTerms = SystemData.m_vstrTerm;
    m_SavedLives = Progress.m_nLives;
    m_SavedScore = Progress.m_nScore;
    m_SavedTotal = Progress.m_nTotalScore;
    for (cEdStatusItem& s : SystemData.m_vStatusItem) s.m_bShow = 0;
  }
  void TearDown() override {
    SystemData.m_vStatusItem = m_SavedSystem;
    SystemData.m_vstrTerm = m_SavedTerms;
    Progress.m_nLives = m_SavedLives;
    Progress.m_nScore = m_SavedScore;
    Progress.m_nTotalScore = m_SavedTotal;
  }
  // A stage of 30 x 15 blocks: the player at (2, 12) standing on blocks (1..3, 13), an enemy
  // at (8, 12), one block in front at (5, 10); eight layers, layer 0 a picture of 256 x 128 at half
  // parallax, the other layers hidden.
  cEdStage SmallStage() {
    cEdStage s = MakeTestStage(30, 15);
    s.m_vChara.clear();
    s.m_vChara.push_back(MakePlacedChara(2, 12, 0));
    s.m_vChara.push_back(MakePlacedChara(8, 12, 1));
    for (int c = 1; c <= 3; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 13, 1));
    cEdBlock front = MakePlacedBlock(5, 10, 0);
    front.m_cFront = 1;
    front.m_sGraphic = 16;
    s.m_vBlock.push_back(front);
    s.m_vBgLayer.resize(8);
    for (cEdBgLayer& l : s.m_vBgLayer) l.m_nShown = 0;
    s.m_vBgLayer[0].m_nShown = 1;
    s.m_vBgLayer[0].m_nUseColor = 0;
    s.m_vBgLayer[0].m_nFront = 0;
    s.m_vBgLayer[0].m_dScrollX = 0.5;
    s.m_vBgLayer[0].m_dScrollY = 0.5;
    s.m_vBgLayer[0].m_nAutoScrollX = s.m_vBgLayer[0].m_nAutoScrollY = 0;
    s.m_nUseZ = 0;
    s.m_nShowStatus = 0;
    return s;
  }

  cSheetSizes m_Sizes;
  cVector<cEdStatusItem> m_SavedSystem;
  cVector<std::string> m_SavedTerms;
  int m_SavedLives = 0, m_SavedScore = 0, m_SavedTotal = 0;
};

using Lines = std::vector<std::string>;

TEST_F(PlayScreenTest, RecordedFrame) {
  cStageHarness h;
  h.Load(SmallStage());
  m_Sizes.Set(56, 256, 128);
  cStagePlay& play = h.m_Play;
  play.m_bTimerStopped = 1;
  // The camera 40 pixels right and 10 down of the stage's top-left corner.
  play.m_Cam.x.m_dPos = 360;
  play.m_Cam.y.m_dPos = 330;
  cRecordingTarget t;
  EXPECT_EQ(DrawPlayScreen(play, t, cPlayScreenOptions()), 0);
  const Lines expected = {
      // Layer 0 at half parallax: origin (20, 5), tiled over the screen without colour key.
      "blt T56 (-20,-5 256x128) <- (0,0 256x128) f0",
      "blt T56 (236,-5 256x128) <- (0,0 256x128) f0",
      "blt T56 (492,-5 256x128) <- (0,0 256x128) f0",
      "blt T56 (-20,123 256x128) <- (0,0 256x128) f0",
      "blt T56 (236,123 256x128) <- (0,0 256x128) f0",
      "blt T56 (492,123 256x128) <- (0,0 256x128) f0",
      "blt T56 (-20,251 256x128) <- (0,0 256x128) f0",
      "blt T56 (236,251 256x128) <- (0,0 256x128) f0",
      "blt T56 (492,251 256x128) <- (0,0 256x128) f0",
      "blt T56 (-20,379 256x128) <- (0,0 256x128) f0",
      "blt T56 (236,379 256x128) <- (0,0 256x128) f0",
      "blt T56 (492,379 256x128) <- (0,0 256x128) f0",
      // Blocks behind the objects: stage row 13, columns 1 to 3, block 1 of the sheet.
      "blt T2 (-8,406 32x32) <- (0,32 32x32) f1",
      "blt T2 (24,406 32x32) <- (0,32 32x32) f1",
      "blt T2 (56,406 32x32) <- (0,32 32x32) f1",
      // The player, then the enemy: character 1 facing left, cel 0.
      "blt T4 (24,374 32x32) <- (0,32 32x32) f1",
      "blt T4 (232,374 32x32) <- (0,32 32x32) f1",
      // The block in front: block 16.
      "blt T2 (120,310 32x32) <- (32,32 32x32) f1",
  };
  EXPECT_EQ(t.Lines(), expected);
}

// The distance ranges of test play show over everything of the stage in front of the
// objects: the front blocks and the front background layers are drawn before them.
TEST_F(PlayScreenTest, RangesDrawOverTheFrontBlocksAndLayers) {
  cEdStage s = SmallStage();
  s.m_vBgLayer[1].m_nShown = 1;
  s.m_vBgLayer[1].m_nUseColor = 0;
  s.m_vBgLayer[1].m_nFront = 1;
  cStageHarness h;
  h.Load(s);
  m_Sizes.Set(56, 256, 128);
  m_Sizes.Set(57, 640, 480);
  cStagePlay& play = h.m_Play;
  play.m_bTimerStopped = 1;
  play.m_Cam.x.m_dPos = 360;
  play.m_Cam.y.m_dPos = 330;
  ASSERT_EQ(Charas.size(), 1u);
  cCharaCom& enemy = Charas.front();
  enemy.m_bActive = 1;
  cCond range;
  range.m_cKind = kCondDistance;
  range.m_nValue = 3;
  range.m_sRightVar = 8;
  range.m_cOpt1 = 1;  // always shown
  range.m_cDirection = 3;
  enemy.m_Data.m_vCond.push_back(range);
  cRecordingTarget t;
  DrawPlayScreen(play, t, cPlayScreenOptions());
  int frontBlock = -1, frontLayer = -1, firstRange = -1, ranges = 0;
  for (int i = 0; i < static_cast<int>(t.ops.size()); ++i) {
    const cDrawOp& op = t.ops[i];
    if (op.what == "blt" && op.src == "T2" && op.x == 120 && op.y == 310) frontBlock = i;
    if (op.what == "blt" && op.src == "T57") frontLayer = i;
    if (op.what == "fill" && op.flags >= kRangeColourBase && op.flags < kRangeColourBase + 32) {
      if (firstRange < 0) firstRange = i;
      ++ranges;
    }
  }
  ASSERT_GE(frontBlock, 0);
  ASSERT_GE(frontLayer, 0);
  EXPECT_EQ(ranges, 4) << "the band's outline";
  EXPECT_GT(firstRange, frontBlock);
  EXPECT_GT(firstRange, frontLayer);
}

TEST_F(PlayScreenTest, BackgroundLayers) {
  cStageHarness h;
  h.Load(SmallStage());
  cStagePlay& play = h.m_Play;
  play.m_Cam.x.m_dPos = 400;
  play.m_Cam.y.m_dPos = 320;
  auto& layers = PlayStage.m_vBgLayer;
  struct Case {
    const char* name;
    std::function<void()> set;
    Lines lines;
  } cases[] = {
      {"no visible layer clears to colour 16", [&] { layers[0].m_nShown = 0; }, {"clear 16"}},
      {"a layer whose picture is missing is not drawn", [&] { m_Sizes.Set(56, 0, 0); },
       {"clear 16"}},
      {"fill-only layer", [&] { layers[0].m_nUseColor = 1, layers[0].m_nColor = 30; },
       {"clear 30"}},
      {"parallax 0 keeps the layer still",
       [&] {
         m_Sizes.Set(56, 640, 480);
         layers[0].m_dScrollX = layers[0].m_dScrollY = 0;
       },
       {"blt T56 (0,0 640x480) <- (0,0 640x480) f0"}},
      {"the second layer drawn takes the colour key",
       [&] {
         m_Sizes.Set(56, 640, 480);
         m_Sizes.Set(57, 640, 480);
         layers[0].m_dScrollX = layers[0].m_dScrollY = 0;
         layers[1] = layers[0];
       },
       {"blt T56 (0,0 640x480) <- (0,0 640x480) f0", "blt T57 (0,0 640x480) <- (0,0 640x480) f1"}},
      {"full parallax with an automatic offset",
       [&] {
         m_Sizes.Set(56, 640, 480);
         layers[0].m_dScrollX = layers[0].m_dScrollY = 1;
         layers[0].m_nAutoScrollX = 1;
         layers[0].m_dAutoOffsetX = 100;
       },
       {"blt T56 (-180,0 640x480) <- (0,0 640x480) f0", "blt T56 (460,0 640x480) <- (0,0 640x480) f0"}},
      {"a front layer is not in the back group",
       [&] { layers[0].m_nFront = 1; }, {"clear 16"}},
  };
  const cEdBgLayer saved = layers[0];
  for (const Case& c : cases) {
    layers[0] = saved;
    layers[1].m_nShown = 0;
    m_Sizes.Set(56, 256, 128);
    m_Sizes.Set(57, 0, 0);
    c.set();
    cRecordingTarget t;
    DrawBackgroundLayers(play, t, 0);
    EXPECT_EQ(t.Lines(), c.lines) << c.name;
  }
}

TEST_F(PlayScreenTest, AutomaticScrollWrapsAndSkipsMissingPictures) {
  cStageHarness h;
  h.Load(SmallStage());
  cEdBgLayer& layer = PlayStage.m_vBgLayer[0];
  layer.m_nAutoScrollX = layer.m_nAutoScrollY = 1;
  layer.m_dAutoSpeedX = 100;
  layer.m_dAutoSpeedY = -50;
  layer.m_dAutoOffsetX = layer.m_dAutoOffsetY = 0;
  m_Sizes.Set(56, 256, 128);
  std::vector<double> xs, ys;
  for (int i = 0; i < 4; ++i) {
    ScrollBackgrounds();
    xs.push_back(layer.m_dAutoOffsetX);
    ys.push_back(layer.m_dAutoOffsetY);
  }
  EXPECT_EQ(xs, (std::vector<double>{156, 56, 212, 112}));
  EXPECT_EQ(ys, (std::vector<double>{50, 100, 22, 72}));
  m_Sizes.Set(56, 0, 0);
  ScrollBackgrounds();
  EXPECT_EQ(layer.m_dAutoOffsetX, 112) << "a layer without picture does not scroll";
}

TEST_F(PlayScreenTest, StatusWindow) {
  cStageHarness h;
  h.Load(SmallStage());
  cStagePlay& play = h.m_Play;
  play.m_bShowStatus = 1;
  cEdStatusItem& score = SystemData.m_vStatusItem[1];
  score.m_bShow = 1, score.m_bSymbol = 1, score.m_nDigits = 6;
  cEdStatusItem& hp = SystemData.m_vStatusItem[2];
  hp.m_bShow = 1, hp.m_bSymbol = 0, hp.m_strText = "HP", hp.m_bShowValue = 1;
  hp.m_nColorLimit = 30, hp.m_nColorLimitUnit = 0;
  cEdStatusItem& lives = SystemData.m_vStatusItem[4];
  lives.m_bShow = 1, lives.m_bSymbol = 1, lives.m_nDigits = 2;
  Progress.m_nScore = 1234;
  Progress.m_nLives = 999999;
  Players[0].m_nHP = 30;  // at the threshold: the warning row
  Players[0].m_Data.m_nHp = 100;
  cRecordingTarget t;
  DrawStatusWindow(play, t);
  // Widths 112, 82 and 48; gap (638 - 242) / 4 = 99.
  const Lines expected = {
      "blt T47 (0,0 640x20) <- (0,0 640x20) f1",
      "blt T50 (99,3 16x16) <- (16,32 16x16) f1",
      "text (115,3) 1234",
      "text (310,3) HP",
      "blt T50 (342,3 50x16) <- (0,128 50x16) f1",
      "blt T50 (342,3 15x16) <- (0,160 15x16) f1",
      "text (342,6) 30",
      "blt T50 (491,3 16x16) <- (64,32 16x16) f1",
      "text (507,3) -",
  };
  EXPECT_EQ(t.Lines(), expected);
  Players[0].m_nHP = 31;
  cRecordingTarget above;
  DrawStatusWindow(play, above);
  EXPECT_EQ(above.Lines()[5], "blt T50 (342,3 15x16) <- (0,144 15x16) f1");
  play.m_bShowStatus = 0;
  cRecordingTarget hidden;
  DrawStatusWindow(play, hidden);
  EXPECT_TRUE(hidden.ops.empty());
}

TEST_F(PlayScreenTest, LongStatusTextsOverlapAtANegativeGap) {
  cStageHarness h;
  h.Load(SmallStage());
  h.m_Play.m_bShowStatus = 1;
  for (cEdStatusItem& s : SystemData.m_vStatusItem) {
    s.m_bShow = 1, s.m_bSymbol = 0, s.m_strText = "ABCDEFGHIJ", s.m_nDigits = 6;
    s.m_bShowValue = 0;
  }
  Progress.m_nLives = 3;
  cRecordingTarget t;
  DrawStatusWindow(h.m_Play, t);
  std::vector<int> xs;
  for (const cDrawOp& op : t.ops)
    if (op.what == "text") xs.push_back(op.x);
  // Widths 256, 256, 210, 210, 256: gap (638 - 1188) / 6 = -91.
  EXPECT_EQ(xs, (std::vector<int>{-91, 74, 239, 358, 477}));
}

TEST_F(PlayScreenTest, TimerAndItsWarningSound) {
  cStageHarness h;
  h.Load(SmallStage());
  cStagePlay& play = h.m_Play;
  PlayStage.m_nWarnTime = 20;
  PlayStage.m_nFrameRate = 60;
  play.m_bTimerStopped = 0;
  play.m_nTimer = 15;
  h.m_Services.m_vSounds.clear();
  cRecordingTarget t;
  // A frame counts the timer's second counter, then draws. The warning follows that counter:
  // once a second, at a frame rate other than 60 too, and again from the start of an attempt.
  PlayStage.m_nFrameRate = 30;
  auto frames = [&](int n, int warnSound) {
    for (int i = 0; i < n; ++i) {
      EXPECT_FALSE(TickStageTimer(play, 0));
      DrawTimer(play, t, warnSound);
    }
  };
  frames(120, 1);
  EXPECT_EQ(t.Lines().front(), "number T52 (272,24) 15");
  EXPECT_EQ(h.m_Services.m_vSounds, (cVector<int>{13, 13})) << "once a second";
  h.m_Services.m_vSounds.clear();
  frames(30, 1);
  EXPECT_TRUE(h.m_Services.m_vSounds.empty()) << "half a second later";
  play.IntervalTimer(0, 30);  // as set-up leaves it
  DrawTimer(play, t, 1);
  EXPECT_EQ(h.m_Services.m_vSounds, (cVector<int>{13})) << "at once when an attempt starts";
  h.m_Services.m_vSounds.clear();
  frames(120, 0);
  EXPECT_TRUE(h.m_Services.m_vSounds.empty()) << "never while a menu draws the screen";
  play.m_nTimer = 21;
  frames(120, 1);
  EXPECT_TRUE(h.m_Services.m_vSounds.empty()) << "not before the warning time";
  play.m_bTimerStopped = 1;
  cRecordingTarget stopped;
  DrawTimer(play, stopped, 1);
  EXPECT_TRUE(stopped.ops.empty());
}

TEST_F(PlayScreenTest, HintLine) {
  EXPECT_EQ(HintLineTerm(1, 0, 1), 30);
  EXPECT_EQ(HintLineTerm(1, 1, 1), 29);
  EXPECT_EQ(HintLineTerm(0, 0, 1), 29);
  EXPECT_EQ(HintLineTerm(0, 0, 0), -1);
  cStageHarness h;
  h.Load(SmallStage());
  SystemData.m_vstrTerm[30] = "スペースキーで終了";
  cPlayScreenOptions o;
  o.hintTerm = 30;
  cRecordingTarget t;
  DrawPlayScreen(h.m_Play, t, o);
  EXPECT_EQ(t.Lines().back(), "text (248,456) " + SystemData.m_vstrTerm[30]);
}

TEST_F(PlayScreenTest, PauseCanHideTheObjects) {
  cStageHarness h;
  h.Load(SmallStage());
  const int saved = SystemData.m_bHideObjectsOnPause;
  SystemData.m_bHideObjectsOnPause = 1;
  m_Sizes.Set(56, 256, 128);
  cPlayScreenOptions o;
  o.objectsInPause = 0;
  o.pausePhase = 1;
  o.frozen = 1;
  cRecordingTarget t;
  DrawPlayScreen(h.m_Play, t, o);
  for (const cDrawOp& op : t.ops) EXPECT_EQ(op.src, "T56");
  EXPECT_FALSE(t.ops.empty());
  o.objectsInPause = 1;
  cRecordingTarget all;
  DrawPlayScreen(h.m_Play, all, o);
  EXPECT_GT(all.ops.size(), t.ops.size());
  SystemData.m_bHideObjectsOnPause = saved;
}

TEST_F(PlayScreenTest, EndOfThePlayersDeathDisplayIsReported) {
  cStageHarness h;
  h.Load(SmallStage());
  PlayStage.m_nFrameRate = 60;
  Players[0].m_bDead = 1;
  cPlayScreenOptions o;
  int frames = 0;
  for (; frames < 200; ++frames) {
    cRecordingTarget t;
    if (DrawPlayScreen(h.m_Play, t, o)) break;
  }
  EXPECT_EQ(frames, 60);
}

TEST_F(PlayScreenTest, DeadEnemyWithoutEffectIsRemoved) {
  cStageHarness h;
  h.Load(SmallStage());
  ASSERT_EQ(Charas.size(), 1u);
  Charas.front().m_bDead = 1;
  cRecordingTarget t;
  DrawPlayScreen(h.m_Play, t, cPlayScreenOptions());
  EXPECT_TRUE(Charas.empty());
}

TEST_F(PlayScreenTest, PresentBlocksAreCountedUpToTheFarCorner) {
  cStageHarness h;
  cEdStage s = SmallStage();
  h.Load(s);
  EXPECT_EQ(CountPresentBlocks(), 4);
  s.m_vBlock.push_back(MakePlacedBlock(29, 14, 1));  // the far corner counts too
  h.Load(s);
  EXPECT_EQ(CountPresentBlocks(), 5);
}

}  // namespace

namespace {

TEST_F(PlayScreenTest, BlockTilesDrawTheirMarkOnlyWhenShownInPlay) {
  struct Case {
    int markKind, markNo;
    Lines expected;
  } cases[] = {
      // Mark 17: column 1, row 2 of the mark picture (15 marks to a column).
      {1, 17, {"blt T2 (64,96 32x32) <- (0,32 32x32) f1", "blt T43 (64,96 32x32) <- (32,64 32x32) f1"}},
      {1, 0, {"blt T2 (64,96 32x32) <- (0,32 32x32) f1", "blt T43 (64,96 32x32) <- (0,0 32x32) f1"}},
      {0, 17, {"blt T2 (64,96 32x32) <- (0,32 32x32) f1"}},
      {2, 17, {"blt T2 (64,96 32x32) <- (0,32 32x32) f1"}},  // in the editor only
  };
  for (const Case& c : cases) {
    cEdBlock b = MakePlacedBlock(0, 0, 1);
    b.m_cMark = static_cast<int8_t>(c.markKind);
    b.m_sMarkNo = static_cast<int16_t>(c.markNo);
    cRecordingTarget t;
    DrawBlockTile(b, t, 64, 96, GameDrawSheets());
    EXPECT_EQ(t.Lines(), c.expected) << c.markKind << " " << c.markNo;
  }
  // A graphic kind that names no sheet draws nothing, mark included.
  cEdBlock none = MakePlacedBlock(0, 0, 1);
  none.m_cGraphicKind = 9;
  none.m_cMark = 1;
  cRecordingTarget t;
  DrawBlockTile(none, t, 0, 0, GameDrawSheets());
  EXPECT_TRUE(t.Lines().empty());
}

// The player's hit boxes over it: each shown box at its place in the picture, larger boxes
// first, filled or framed, in the first of its four colours that the blink steps through.
TEST_F(PlayScreenTest, ThePlayersHitBoxesAreDrawnOverIt) {
  cEdStage s = SmallStage();
  // In the 32 x 32 picture: the collision box 20 x 24 at the bottom, the box against items
  // 30 x 30 and the box against characters 10 x 10 in the middle, the box against shots hidden.
  s.m_nPlBlockWalkW = 20, s.m_nPlBlockWalkH = 24, s.m_nPlBlockWalkPos = 1;
  s.m_nPlItemW = 30, s.m_nPlItemH = 30;
  s.m_nPlCharaWalkW = 10, s.m_nPlCharaWalkH = 10, s.m_nPlCharaWalkPos = 0;
  s.m_nPlShotW = 24, s.m_nPlShotH = 24;
  s.m_nShowBlockRange = 2, s.m_nBlockRangeColor = 1;  // framed, 212
  s.m_nShowItemRange = 1, s.m_nItemRangeColor = 3;    // filled, 220
  s.m_nShowCharaRange = 2, s.m_nCharaRangeColor = 0;  // framed, 208
  s.m_nShowShotRange = 0;
  cStageHarness h;
  h.Load(s);
  h.m_Play.m_bTimerStopped = 1;
  h.m_Play.m_Cam.x.m_dPos = 360;
  h.m_Play.m_Cam.y.m_dPos = 330;
  // The fills after the player's picture (character sheet 1) in one frame: place relative to
  // the picture, size and colour.
  auto fills = [&](int frozen, int* px, int* py) {
    cPlayScreenOptions o;
    o.frozen = frozen;
    cRecordingTarget t;
    DrawPlayScreen(h.m_Play, t, o);
    std::vector<std::string> out;
    bool seen = false;
    for (const cDrawOp& op : t.ops) {
      if (!seen && op.src == "T4") {
        seen = true;
        *px = op.x, *py = op.y;
        continue;
      }
      if (seen && op.what == "fill") {
        char b[64];
        std::snprintf(b, sizeof b, "(%d,%d %dx%d) %d", op.x - *px, op.y - *py, op.w, op.h,
                      op.flags);
        out.push_back(b);
      }
    }
    return out;
  };
  // Relative to the picture's top-left: the box against items filled (900), the collision
  // box framed (480), the box against characters framed (100).
  auto expected = [](int shade) {
    auto c = [shade](int base) { return " " + std::to_string(base + shade); };
    return std::vector<std::string>{
        "(1,1 30x30)" + c(220),
        "(6,8 20x1)" + c(212),  "(6,31 20x1)" + c(212),  "(6,9 1x22)" + c(212),
        "(25,9 1x22)" + c(212), "(11,11 10x1)" + c(208), "(11,20 10x1)" + c(208),
        "(11,12 1x8)" + c(208), "(20,12 1x8)" + c(208),
    };
  };
  int px = 0, py = 0;
  EXPECT_EQ(fills(1, &px, &py), expected(0));
  EXPECT_EQ(px, 24);
  EXPECT_EQ(py, 374);
  // Frozen frames keep the shade; every eighth frame of play steps it, four shades round.
  for (int i = 0; i < 3; ++i) fills(1, &px, &py);
  EXPECT_EQ(fills(1, &px, &py), expected(0));
  for (int shade = 0; shade < 5; ++shade) {
    for (int f = 0; f < 8; ++f) EXPECT_EQ(fills(0, &px, &py), expected(shade % 4)) << shade;
  }
  // With the 256-colour palette animating the range colours, the first shade only.
  const int savedBpp = g_DD.nBpp, savedAnime = SystemData.m_bColorAnime256;
  g_DD.nBpp = 8;
  SystemData.m_bColorAnime256 = 1;
  for (int f = 0; f < 16; ++f) EXPECT_EQ(fills(0, &px, &py), expected(0)) << f;
  g_DD.nBpp = savedBpp;
  SystemData.m_bColorAnime256 = savedAnime;
  // Nothing shown, nothing drawn.
  PlayStage.m_nShowBlockRange = PlayStage.m_nShowItemRange = PlayStage.m_nShowCharaRange = 0;
  Players[0].BuildHitBoxView();
  EXPECT_TRUE(fills(1, &px, &py).empty());
}

// A computer character's carried item shows its icon above the character for 33 frames of
// every 96 (the 64th to the 96th), counted by the frames that draw it, frozen ones included.
TEST_F(PlayScreenTest, ACarriedItemsIconShowsAboveItsCharacter) {
  struct Case {
    const char* name;
    int showAbove, itemHidden, charaHidden, carries;
    bool shown;
  };
  const Case cases[] = {
      {"shown on its carrier", 1, 0, 0, 1, true},
      {"not shown on its carrier", 0, 0, 0, 1, false},
      {"a hidden item", 1, 1, 0, 1, false},
      {"a hidden character", 1, 0, 1, 1, false},
      {"nothing carried", 1, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    cEdStage s = SmallStage();
    cEdItem item = MakePlacedItem(8, 12);
    item.m_sGraphic = 17;  // column 1, row 2 of the small item sheet
    item.m_cGraphicKind = 2;
    item.m_cShowAbove = static_cast<int8_t>(c.showAbove);
    item.m_cTransparent = static_cast<int8_t>(c.itemHidden);
    s.m_vItem.push_back(item);
    s.m_vChara.back().m_nHeldItem = c.carries ? 0 : -1;
    s.m_vChara.back().m_cTransparent = static_cast<int8_t>(c.charaHidden);
    cStageHarness h;
    h.Load(s);
    h.m_Play.m_bTimerStopped = 1;
    h.m_Play.m_Cam.x.m_dPos = 360;
    h.m_Play.m_Cam.y.m_dPos = 330;
    ASSERT_EQ(Charas.size(), 1u) << c.name;
    EXPECT_EQ(Items.empty(), c.carries != 0) << c.name << ": a carried item is no free item";
    cPlayScreenOptions o;
    o.frozen = 1;
    std::vector<int> frames;
    std::string place;
    for (int f = 1; f <= 200; ++f) {
      cRecordingTarget t;
      DrawPlayScreen(h.m_Play, t, o);
      for (const std::string& line : t.Lines()) {
        if (line.rfind("blt T42 ", 0) != 0) continue;
        frames.push_back(f);
        place = line;
      }
    }
    if (!c.shown) {
      EXPECT_TRUE(frames.empty()) << c.name;
      continue;
    }
    std::vector<int> want;
    for (int f = 64; f <= 96; ++f) want.push_back(f);
    for (int f = 160; f <= 192; ++f) want.push_back(f);
    EXPECT_EQ(frames, want) << c.name;
    // The enemy's picture is at (232, 374): the icon is centred over it, 16 pixels higher.
    EXPECT_EQ(place, "blt T42 (240,358 16x16) <- (32,32 16x16) f1") << c.name;
  }
}

// The player, living or dying, is drawn where its own screen rule places it: the position and
// the camera truncated in one piece, or apart while the camera scrolls by itself.
TEST_F(PlayScreenTest, ThePlayerIsPlacedByItsOwnScreenRule) {
  const cModelVector<cEdCharaEffect> savedEffects = Database.m_vCharaEffect;
  const cModelVector<cEdCharaEffect> savedSpare = Database.m_vSpareCharaEffect;
  const cModelVector<cEdScrEffect> savedSpareScr = Database.m_vSpareScrEffect;
  // Effect 1 is the plain display (kind 0): the death display that never ends.
  Database.m_vCharaEffect.assign(2, cEdCharaEffect());
  Database.m_vCharaEffect[1].m_nKind = 0;
  FillSpareEffectLists();
  BuildCharaEffectStates(EffectTemplatesA[0], EffectTemplatesA[1]);
  struct Case {
    int autoX;
    double x, cam;  // the picture's left edge in the stage, the camera
    int left;
  };
  // 100.2 - 50.6 = 49.6 in one piece; 100 - 50 apart.
  const Case cases[] = {{0, 100.7, 50.6, 50}, {1, 100.7, 50.6, 50}, {0, 100.2, 50.6, 49},
                        {1, 100.2, 50.6, 50}};
  for (int dead : {0, 1}) {
    for (const Case& c : cases) {
      cStageHarness h;
      h.Load(SmallStage());
      h.m_Play.m_bTimerStopped = 1;
      cCharaPlayer& p = Players[0];
      if (dead) {
        p.m_bDead = 1;
        p.m_CharaEffect.Start(1, 0, 0);
      }
      h.m_Play.m_Cam.x.m_bAuto = c.autoX;
      h.m_Play.m_Cam.x.m_dPos = c.cam;
      p.m_dX = c.x + p.m_nPicOffX;
      cPlayScreenOptions o;
      o.frozen = 1;
      cRecordingTarget t;
      EXPECT_EQ(DrawPlayScreen(h.m_Play, t, o), 0);
      int drawnAt = -1000;
      for (const cDrawOp& op : t.ops)
        if (op.src == "T4" && drawnAt == -1000) drawnAt = op.x;
      EXPECT_EQ(drawnAt, c.left) << dead << " " << c.autoX << " " << c.x;
      EXPECT_EQ(p.m_nScrLeft, c.left) << dead << " " << c.autoX << " " << c.x;
    }
  }
  Database.m_vCharaEffect = savedEffects;
  Database.m_vSpareCharaEffect = savedSpare;
  Database.m_vSpareScrEffect = savedSpareScr;
  EffectTemplatesA[0].clear();
  EffectTemplatesA[1].clear();
}

}  // namespace
