// Character drawing: the cel choice among flow animations, their upkeep, the drawn cel,
// facing, screen lock, stretch, tint and mark, the gauges and the death display.
#include "game/draw/chara_draw.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/data/game_globals.h"
#include "game/draw/recording_target.h"
#include "game/engine/chara.h"
#include "game/graphics/graphics_fixture.h"
#include "game/render/draw_source.h"
#include "model/database_global.h"

namespace {

// The three properties that decide the choice. inChoice is 1 for an animation started by a flow
// command and 0 for one started by the animation command.
struct AnimeSpec {
  int inChoice;
  int countdown;
  int paused;
};

// Makes a flow animation of one sequence with a single cel lasting 100 frames, long enough not to
// run out during a short test. An entry holds the cel, its duration and a mark for the command
// frame.
cFlowAnime Anime(const AnimeSpec& s, int cell = 0) {
  cFlowAnime a;
  a.m_bInChoice = s.inChoice;
  a.m_nCountdown = s.countdown;
  a.m_bPaused = s.paused;
  cVector<cAnimeSeq> seqs(1);
  seqs[0].push_back({cell, 100, 0});
  a.m_Player.SetSequences(seqs);
  return a;
}

// While countdowns are positive the smallest wins, so 3 beats 5. Once they are negative the place
// in the list counts and not the value: for -5, -3, -1 the last entry is chosen although its
// countdown is the largest. A flow command's animation beats one from the animation command on
// either side of it, and paused ones are passed over.
TEST(FlowAnimeChoice, ChosenByCountdownAndKind) {
  struct Case {
    const char* name;
    std::vector<AnimeSpec> list;  // newest first
    int chosen;                   // position, -1 none
  } cases[] = {
      {"countdowns 5 and 3: the 3", {{1, 5, 0}, {1, 3, 0}}, 1},
      {"countdowns -3 and -5: the second", {{1, -3, 0}, {1, -5, 0}}, 1},
      {"-5, -3, -1: the last", {{1, -5, 0}, {1, -3, 0}, {1, -1, 0}}, 2},
      {"animation command alone", {{0, 0, 0}}, 0},
      {"flow command after the animation command wins", {{0, 0, 0}, {1, 5, 0}}, 1},
      {"flow command before the animation command wins", {{1, 5, 0}, {0, 0, 0}}, 0},
      {"paused ones take no part", {{1, 3, 1}, {1, 5, 0}}, 1},
      {"all paused", {{1, 3, 1}, {0, 0, 1}}, -1},
      {"settled choice ignores positive countdowns", {{1, -1, 0}, {1, -2, 0}, {1, 4, 0}}, 1},
  };
  for (const Case& c : cases) {
    std::list<cFlowAnime> list;
    for (const AnimeSpec& s : c.list) list.push_back(Anime(s));
    const cFlowAnime* chosen = ChooseFlowAnime(list);
    int position = -1, i = 0;
    for (const cFlowAnime& a : list) {
      // The choice is a pointer into the list, so it is identified by address; two entries may
      // well have equal contents. If nothing matches, the position stays -1.
      if (&a == chosen) position = i;
      ++i;
    }
    EXPECT_EQ(position, c.chosen) << c.name;
  }
}

// Holds one 32 x 32 character at (100,50) facing right, and keeps the global settings that the
// tests change. Globals not saved here, such as the effect templates, the animation sequences and
// the display effect colours, must be put back by the test that changes them.
class CharaDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    m_Sizes.SetUsual();
    m_SavedStatus = SystemData.m_vStatusItem;
    m_SavedInvincible = SystemData.m_bInvincibleEffect;
    m_SavedCompat = SystemData.m_bCompat903FlowPause;
    m_SavedRate = PlayStage.m_nFrameRate;
    c.m_Data.m_cGraphicKind = 1;
    c.m_Data.m_sGraphic = 17;
    c.m_Data.m_sGraphicOffset = 0;
    c.m_Data.m_sAnimeSet = 0;
    c.m_Data.m_cMark = 0;
    c.m_Data.m_cTransparent = 0;
    c.m_Data.m_cFlight = c.m_Data.m_cInvincible = c.m_Data.m_cActsAsBlock = 0;
    c.m_Data.m_nHp = 100;
    c.m_nHP = 100;
    c.m_dX = 100;
    c.m_dY = 50;
    c.m_nPicW = c.m_nPicH = c.m_nBasePicW = c.m_nBasePicH = 32;
    c.m_nScale = 1;
    c.m_nDir = 1;
    // 1 makes the character an enemy and 0 a player, which matters for how long it stays after
    // death.
    c.m_nAttr1 = 1;
  }
  void TearDown() override {
    SystemData.m_vStatusItem = m_SavedStatus;
    SystemData.m_bInvincibleEffect = m_SavedInvincible;
    SystemData.m_bCompat903FlowPause = m_SavedCompat;
    PlayStage.m_nFrameRate = m_SavedRate;
    // The database is not saved but reset, so tests may change its entries freely.
    Database.SetDefault();
  }
  // Returns what a single draw recorded. The screen position is worked out first, so that changes
  // a test made to the position or the screen lock reach the draw. With noStep at 0 the call also
  // advances the animations by a frame.
  std::vector<std::string> DrawLines(int noStep = 0) {
    cRecordingTarget t;
    c.UpdateScreenPos();
    c.Draw(t, noStep);
    return t.Lines();
  }

  cSheetSizes m_Sizes;
  cChara c;
  cVector<cEdStatusItem> m_SavedStatus;
  int m_SavedInvincible = 0, m_SavedCompat = 0, m_SavedRate = 0;
};

// In the expected lines T is followed by the sheet number, the first rectangle is the place on the
// screen and the second one the part of the sheet. Columns are 32 wide, so an x of 256 in the
// sheet means an offset of 8 columns.
TEST_F(CharaDrawTest, CelSheetAndPlacement) {
  struct Case {
    const char* name;
    std::function<void(cChara&)> set;
    std::vector<std::string> lines;
  } cases[] = {
      {"facing right from the mirrored sheet", [](cChara&) {},
       {"blt T7 (100,50 32x32) <- (0,64 32x32) f1"}},
      {"facing left", [](cChara& k) { k.m_nDir = 0; },
       {"blt T6 (100,50 32x32) <- (0,64 32x32) f1"}},
      {"graphic offset and flying offset add columns",
       [](cChara& k) {
         // The two offsets add up: 1 + 2 = 3 columns, hence 96 in the sheet.
         k.m_Data.m_sGraphicOffset = 1;
         k.m_Data.m_cFlight = 1;
         GameAt(Database.m_vAnimeSet, 0).m_nFlyOffset = 2;
       },
       {"blt T7 (100,50 32x32) <- (96,64 32x32) f1"}},
      {"block offset", [](cChara& k) { k.m_Data.m_cActsAsBlock = 1; },
       {"blt T7 (100,50 32x32) <- (256,64 32x32) f1"}},
      {"screen lock on x", [](cChara& k) { k.m_bScreenLockX = 1, k.m_nScreenLockX = 300; },
       {"blt T7 (300,50 32x32) <- (0,64 32x32) f1"}},
      {"screen lock on y", [](cChara& k) { k.m_bScreenLockY = 1, k.m_nScreenLockY = 7; },
       {"blt T7 (100,7 32x32) <- (0,64 32x32) f1"}},
      {"giant level 2 stretches from the secondary sheet",
       [](cChara& k) { k.m_nScale = 2, k.m_nPicW = k.m_nPicH = 64; },
       {"blt T25 (100,50 64x64) <- (0,64 32x32) f1"}},
      {"mark 16 after the character",
       [](cChara& k) { k.m_Data.m_cMark = 1, k.m_Data.m_sMarkNo = 16; },
       {"blt T7 (100,50 32x32) <- (0,64 32x32) f1", "blt T43 (100,50 32x32) <- (32,32 32x32) f1"}},
      {"editor-only mark is not drawn",
       [](cChara& k) { k.m_Data.m_cMark = 2, k.m_Data.m_sMarkNo = 16; },
       {"blt T7 (100,50 32x32) <- (0,64 32x32) f1"}},
      {"giant mark is stretched from the secondary mark sheet",
       [](cChara& k) {
         k.m_nScale = 2, k.m_nPicW = k.m_nPicH = 64;
         k.m_Data.m_cMark = 1, k.m_Data.m_sMarkNo = 1;
       },
       {"blt T25 (100,50 64x64) <- (0,64 32x32) f1", "blt T44 (100,50 64x64) <- (0,32 32x32) f1"}},
      {"transparent: nothing drawn", [](cChara& k) { k.m_Data.m_cTransparent = 1; }, {}},
      {"unknown graphic kind: only the mark",
       [](cChara& k) { k.m_Data.m_cGraphicKind = 9, k.m_Data.m_cMark = 1, k.m_Data.m_sMarkNo = 0; },
       {"blt T43 (100,50 32x32) <- (0,0 32x32) f1"}},
  };
  for (const Case& k : cases) {
    // Undoes the previous case's changes to the character. It also saves the global settings
    // again, so a case must not change any of those, or TearDown would restore the changed value.
    SetUp();
    Database.SetDefault();
    // SetUp does not touch the lock flags, so without this the lock on x would carry over into the
    // later cases.
    c.m_bScreenLockX = c.m_bScreenLockY = 0;
    k.set(c);
    EXPECT_EQ(DrawLines(), k.lines) << k.name;
  }
}

TEST_F(CharaDrawTest, InvincibleCharacterIsTintedUnderDirect3DOnly) {
  c.m_Data.m_cInvincible = 1;
  c.m_Data.m_cInvincibleEffect = 3;
  SystemData.m_bInvincibleEffect = 1;
  // Entry 3 is the one selected by the character's invincible effect number above; its two values
  // must arrive in the tint unchanged.
  DisplayEffectColours[3] = {0xFFAA0000, 7};
  // DirectDraw: the invincible offset (4 columns) without a tint.
  EXPECT_EQ(DrawLines(), std::vector<std::string>{"blt T7 (100,50 32x32) <- (128,64 32x32) f1"});
  {
    // Direct3D counts as the back end only while this object exists, which is why the DirectDraw
    // check stands before the block.
    FakeBackEnd d3d(true, 32, g_SurfaceFormat);
    cRecordingTarget t;
    c.UpdateScreenPos();
    c.Draw(t, 0);
    EXPECT_EQ(t.Lines(), std::vector<std::string>{"blt T7 (100,50 32x32) <- (128,64 32x32) f1 tint"});
    EXPECT_EQ(t.m_Tint.dwVertexColor, 0xFFAA0000u);
    EXPECT_EQ(t.m_Tint.nColorOp, 7);
    // The switch turns off only the tint; the offset of 4 columns (4 x 32 = 128) stays.
    SystemData.m_bInvincibleEffect = 0;
    EXPECT_EQ(DrawLines(), std::vector<std::string>{"blt T7 (100,50 32x32) <- (128,64 32x32) f1"});
  }
  // TearDown does not restore this table.
  DisplayEffectColours[3] = {0, 0};
}

TEST_F(CharaDrawTest, FlowAnimationsStepAndEnd) {
  cVector<cAnimeSeq> base(1);
  // The character's own animation, which shows again as soon as no flow animation is left.
  base[0].push_back({3, 100, 0});
  c.m_Anime.SetSequences(base);
  // A flow animation: cel 7 for one frame, then the end mark.
  cFlowAnime a = Anime({1, 2, 0}, 7);
  cVector<cAnimeSeq> seqs(1);
  seqs[0].push_back({7, 2, 0});
  seqs[0].push_back({-4, 1, 0});
  // Replaces the single long cel from Anime(). This must happen before the push_back, which stores
  // a copy.
  a.m_Player.SetSequences(seqs);
  c.m_lstAnime.push_back(a);
  EXPECT_EQ(c.StepAnimation(1), 7) << "no step: shown, not advanced";
  EXPECT_EQ(c.m_lstAnime.front().m_nCountdown, 2);
  // The first real step still shows cel 7 and lowers the countdown from 2 to 1. The second one
  // reaches the -4 entry, drops the flow animation from the list and falls back to cel 3.
  EXPECT_EQ(c.StepAnimation(0), 7);
  EXPECT_EQ(c.m_lstAnime.front().m_nCountdown, 1);
  EXPECT_EQ(c.StepAnimation(0), 3) << "reached the end mark: removed, the own cel again";
  EXPECT_TRUE(c.m_lstAnime.empty());
}

TEST_F(CharaDrawTest, TransparentCharacterStillAdvances) {
  cVector<cAnimeSeq> base(1);
  base[0].push_back({1, 1, 0});
  base[0].push_back({2, 1, 0});
  c.m_Anime.SetSequences(base);
  c.m_Data.m_cTransparent = 1;
  cRecordingTarget t;
  // Both entries last one frame, so a single draw must move from entry 0 to entry 1. Hiding the
  // character skips the drawing but not the animation, which therefore stays in time for when it
  // is shown again.
  c.Draw(t, 0);
  EXPECT_TRUE(t.ops.empty());
  EXPECT_EQ(c.m_Anime.CurrentEntry(), 1);
}

TEST_F(CharaDrawTest, FlowAnimationUpkeep) {
  auto make = [](int serial, int anime, int countdown, int bias) {
    cFlowAnime a;
    a.m_nFlowSerial = serial;
    a.m_nAnime = anime;
    a.m_nCountdown = countdown;
    a.m_nCountdownBias = bias;
    return a;
  };
  auto fill = [&]() {
    // Two animations share flow serial 1 and two share animation number 10, but only the first has
    // both. This tells removal by flow apart from removal by animation.
    c.m_lstAnime = {make(1, 10, 5, 0), make(2, 11, -3, 2), make(1, 12, -6, 3), make(3, 10, 0, 0)};
  };
  auto serials = [&]() {
    std::string s;
    for (const cFlowAnime& a : c.m_lstAnime)
      s += std::to_string(a.m_nFlowSerial) + (a.m_bPaused ? "p" : "") + " ";
    return s;
  };
  fill();
  c.RemoveFlowAnimes(1);
  EXPECT_EQ(serials(), "2 3 ");
  fill();
  // Matches the animation number and ignores the flow: the first entry (serial 1) and the last
  // (serial 3) go.
  c.RemoveAnimes(10);
  EXPECT_EQ(serials(), "2 1 ");
  fill();
  c.PauseFlowAnimes(1);
  EXPECT_EQ(serials(), "1p 2 1p 3 ");
  c.ResumeFlowAnimes(1);
  EXPECT_EQ(serials(), "1 2 1 3 ");
  // The old pause removes those whose commands had started (countdown + bias - 1 < 0).
  SystemData.m_bCompat903FlowPause = 1;
  fill();
  // For flow 1 the first entry gives 5 + 0 - 1 = 4, so it is paused; the third gives -6 + 3 - 1 =
  // -4, so it is removed. The entry of flow 2 gives -2 but stays, because only the given flow is
  // affected.
  c.PauseFlowAnimes(1);
  EXPECT_EQ(serials(), "1p 2 3 ");
}

TEST_F(CharaDrawTest, HpGaugeAfterALoss) {
  // A limit of 0 keeps the warning colour out, so the filled part comes from the normal row.
  GameAt(SystemData.m_vStatusItem, 2).m_nColorLimit = 0;
  GameAt(SystemData.m_vStatusItem, 2).m_nColorLimitUnit = 0;
  c.UpdateScreenPos();
  // 90 of 100 points fill 45 of the 50 pixels. The lost 10 points are the 5 pixels after them,
  // starting at 91 + 45 = 136.
  EXPECT_FALSE(c.AddHP(-10, false, true));
  cRecordingTarget t;
  c.DrawHpGauge(t);
  // x = 100 + 32 / 2 - 25, y = 50 - 3; the accessory sheet is 224 high: rows from 208 by 2.
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{
                           "blt T50 (91,47 50x2) <- (0,208 50x2) f1",
                           "blt T50 (91,47 45x2) <- (0,210 45x2) f1",
                           "blt T50 (136,47 5x2) <- (0,214 5x2) f1"}));
  // The loss segment shrinks to nothing by frame 60; the gauge shows 120 frames in all.
  int drawnFrames = 1, segmentFrames = 1;
  for (int frame = 2; frame <= 130; ++frame) {
    cRecordingTarget u;
    c.DrawHpGauge(u);
    if (!u.ops.empty()) ++drawnFrames;
    if (u.ops.size() == 3) ++segmentFrames;
  }
  EXPECT_EQ(drawnFrames, 120);
  // The segment of 5 pixels loses 5/60 a frame and is cut to whole pixels.
  EXPECT_GE(segmentFrames, 48);
  // The width 5 - n * 5 / 60 comes down to 1 pixel at n = 48 and is cut to 0 after that. Rounding
  // near that point may cost a frame, so 48 and 49 are both accepted.
  EXPECT_LE(segmentFrames, 49);
  EXPECT_EQ(c.m_HPGauge.m_nFrames, 0);
}

TEST_F(CharaDrawTest, GaugeWarningRowAndShortSheet) {
  m_Sizes.Set(50, 128, 200);  // a short accessory sheet: rows from 128 by 16
  GameAt(SystemData.m_vStatusItem, 3).m_nColorLimit = 50;
  // Unit 1 makes the limit a percentage of the maximum, so the warning begins at 5 of 10 points.
  GameAt(SystemData.m_vStatusItem, 3).m_nColorLimitUnit = 1;
  c.m_Data.m_nSp = 10;
  c.m_nSP = 10;
  c.UpdateScreenPos();
  c.AddSP(-5, true);  // 5 of 10 is at the 50 % threshold
  cRecordingTarget t;
  c.DrawSpGauge(t);
  // The warning fill is the third row of the sheet, 128 + 2 * 16 = 160, where the HP test used the
  // second. The loss comes from the fourth, 128 + 3 * 16 = 176. Half the points are left, so fill
  // and loss are 25 pixels each.
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{
                           "blt T50 (91,43 50x2) <- (64,128 50x2) f1",
                           "blt T50 (91,43 25x2) <- (64,160 25x2) f1",
                           "blt T50 (116,43 25x2) <- (64,176 25x2) f1"}));
}

TEST_F(CharaDrawTest, DeadCharacterDrawsNoGauge) {
  // The loss would normally make the gauge appear, so an empty recording shows that being dead
  // suppresses it.
  EXPECT_FALSE(c.AddHP(-10, false, true));
  c.m_bDead = 1;
  cRecordingTarget t;
  c.DrawHpGauge(t);
  EXPECT_TRUE(t.ops.empty());
}

TEST_F(CharaDrawTest, DeathDisplay) {
  PlayStage.m_nFrameRate = 60;
  c.m_bDead = 1;
  cRecordingTarget t;
  EXPECT_EQ(c.DrawDying(t, 0), 1) << "an enemy without a death effect goes at once";
  c.m_nAttr1 = 0;
  // Counts the calls that return 0, that is, the frames in which the player still stays. The limit
  // of 1000 ends the loop if that never changes.
  int frames = 0;
  while (c.DrawDying(t, 0) == 0 && frames < 1000) ++frames;
  EXPECT_EQ(frames, 60) << "a player stays for the frame rate in frames";
  c.m_nDeathFrames = 0;
  // 100 calls are more than the 60 frames a player stays, so a call that counted despite noStep
  // would be noticed.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(c.DrawDying(t, 1), 0);
  EXPECT_EQ(c.m_nDeathFrames, 0) << "no step counts nothing";
}

TEST_F(CharaDrawTest, DeathEffectRunsToItsEndThenTheEnemyGoes) {
  // Character effect 1: enlargement from 16 to 64 over 1 tenth (6 frames of 8).
  Database.m_vCharaEffect[1].m_nKind = 11;
  Database.m_vCharaEffect[1].m_nParam[0] = 1;
  Database.m_vCharaEffect[1].m_nParam[1] = 16;
  Database.m_vCharaEffect[1].m_nParam[2] = 64;
  Database.m_vSpareCharaEffect = Database.m_vCharaEffect;
  for (int r = 0; r < 2; ++r) {
    // Entry 0 is left unprepared, since index 0 stands for no effect; only entry 1 is used.
    EffectTemplatesA[r].assign(2, cCharaEffect());
    EffectTemplatesA[r][1].Prepare(1, r);
  }
  c.m_bDead = 1;
  c.m_CharaEffect.Start(1, 0, 0);
  // Starts at 1 so that the call that ends the loop is counted as well. From 16 to 64 in steps of
  // 8 there are seven sizes, each drawn once: six calls return 0 and the seventh returns 1.
  int frames = 1;
  cRecordingTarget t;
  while (c.DrawDying(t, 0) == 0 && frames < 100) ++frames;
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(c.m_CharaEffect.m_sIndex, 0);
  EXPECT_EQ(t.ops.size(), 7u) << "drawn in every frame of the effect";
  // The templates are global and TearDown leaves them alone.
  for (int r = 0; r < 2; ++r) EffectTemplatesA[r].clear();
  Database.m_vSpareCharaEffect.clear();
}

TEST_F(CharaDrawTest, AppearanceAndDeathEffectsStart) {
  Database.m_vCharaEffect[1].m_nKind = 11;
  Database.m_vCharaEffect[1].m_nParam[0] = 1;
  Database.m_vCharaEffect[1].m_nParam[1] = 16;
  Database.m_vCharaEffect[1].m_nParam[2] = 64;
  Database.m_vSpareCharaEffect = Database.m_vCharaEffect;
  for (int r = 0; r < 2; ++r) {
    EffectTemplatesA[r].assign(2, cCharaEffect());
    EffectTemplatesA[r][1].Prepare(1, r);
  }
  cEdChara data = c.m_Data;
  data.m_sInitEffect = 1;
  // 1 runs the effect backwards and 0, as for the death effect below, forwards. A backward run
  // starts from the end value 64, a forward one from 16.
  data.m_cInitEffectExec = 1;
  data.m_cInitEffectLoop = 1;
  data.m_sDeathEffect = 1;
  data.m_cDeathEffectExec = 0;
  cChara k;
  k.Setup(&data, 0, 0, 0);
  EXPECT_EQ(k.m_CharaEffect.m_sIndex, 1);
  EXPECT_EQ(k.m_CharaEffect.m_bReversed, 1) << "started backwards";
  EXPECT_EQ(k.m_CharaEffect.m_bLoop, 1);
  EXPECT_DOUBLE_EQ(k.m_CharaEffect.m_dValue, 64);
  // The effect takes about 6 frames, so 100 steps go through it many times, and a missing loop
  // would show.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(k.StepEffectOnly(0), 0) << "a looping effect runs on";
  EXPECT_EQ(k.Kill(), 0);
  EXPECT_EQ(k.m_CharaEffect.m_bLoop, 0) << "the death effect replaces it, without looping";
  EXPECT_EQ(k.m_CharaEffect.m_bReversed, 0);
  EXPECT_DOUBLE_EQ(k.m_CharaEffect.m_dValue, 16);
  data.m_sInitEffect = 0;
  // The death effect is still active here, and with appearance effect 0 nothing replaces it, so
  // the 0 must come from the clearing itself.
  k.Setup(&data, 0, 0, 0);
  EXPECT_EQ(k.m_CharaEffect.m_sIndex, 0) << "set-up clears the running effect";
  for (int r = 0; r < 2; ++r) EffectTemplatesA[r].clear();
  Database.m_vSpareCharaEffect.clear();
}

TEST_F(CharaDrawTest, ScheduledAnimationsAttachWhenDue) {
  // Animation 1: cel 7 for 6 frames, cel 8 (the command frame) for 6, then the end mark.
  AnimeSequences.assign(2, cAnimeSeq());
  AnimeSequences[1].push_back({7, 6, 0});
  AnimeSequences[1].push_back({8, 6, 1});
  AnimeSequences[1].push_back({-4, 0, 0});
  cRunFlow flow;
  flow.m_bRunning = 1;
  flow.m_nSerial = 5;
  // The flow stands at frame 4, the start of the first schedule entry. The second starts at 9 and
  // must not attach yet, although its m_nStart2 is also 4.
  flow.m_nFrame = 4;
  cAnimeSchedule due;
  due.m_nStart = due.m_nStart2 = 4;
  due.m_sAnime = 1;
  due.m_sLength = 12;
  // The command time becomes the countdown bias and also stretches the command frame by 30 - 1 =
  // 29 frames, from 6 to 35.
  due.m_sCmdTime = 30;
  due.m_bLoop = 1;
  due.m_sSkip = 2;
  cAnimeSchedule later = due;
  later.m_nStart = 9;
  flow.m_vSchedule = {due, later};
  c.m_vRunFlow.push_back(flow);
  c.StartScheduledAnimations();
  ASSERT_EQ(c.m_lstAnime.size(), 1u);
  const cFlowAnime& a = c.m_lstAnime.front();
  EXPECT_EQ(a.m_nAnime, 1);
  EXPECT_EQ(a.m_bInChoice, 1);
  EXPECT_EQ(a.m_nCountdown, 12);
  EXPECT_EQ(a.m_nCountdownBias, 30);
  EXPECT_EQ(a.m_nFlowSerial, 5);
  EXPECT_EQ(a.m_Player.FrameCounter(), 2) << "skipped frames";
  // The player works on its own copy of the sequences. Stretching the shared table instead would
  // lengthen the animation for every later use.
  EXPECT_EQ(a.m_Player.Sequences()[0][1].duration, 6 + 29) << "the command frame is held";
  EXPECT_EQ(AnimeSequences[1][1].duration, 6) << "the table stays as it is";
  // A paused flow attaches nothing; removing the flow removes its animations.
  c.m_vRunFlow[0].m_bPaused = 1;
  // The frame is still 4, so without the pause the same entry would be due and a second animation
  // would attach.
  c.StartScheduledAnimations();
  EXPECT_EQ(c.m_lstAnime.size(), 1u);
  c.m_vRunFlow[0].m_bPaused = 0;
  // Gives the character a flow record at index 0 to go with the running flow, as RemoveFlow is
  // called with that index. The animation is then found through flow serial 5.
  c.m_Data.m_vFlow.resize(1);
  c.RemoveFlow(0);
  EXPECT_TRUE(c.m_lstAnime.empty());
  AnimeSequences.clear();
}

}  // namespace
