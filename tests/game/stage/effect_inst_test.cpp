// Effect animation instances: placement at a contact, the random offset, the frame player
// with pauses, scaled and unscaled blits from the effect's two pictures, and the effects
// that make no instance.
#include "game/stage/effect_inst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/draw/recording_target.h"
#include "model/database_global.h"
#include "support/report_log_fixture.h"

namespace {

class EffectInstTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    savedEffects_ = Database.m_vEffect;
    savedSeqs_ = EffectSequences;
    // Effect 1: 32 x 16, not scalable, cells 3 and 4 for a tenth of a second each. Effect 2:
    // 20 x 10, scalable, one cell. Entry 0 is the list's dummy.
    Database.m_vEffect.assign(3, cEdEffect());
    cEdEffect& e1 = Database.m_vEffect[1];
    e1.m_nWidth = 32;
    e1.m_nHeight = 16;
    e1.m_vFrame.assign(2, cEdEffectFrame());
    e1.m_vFrame[0].m_nCel = 3;
    e1.m_vFrame[1].m_nCel = 4;
    cEdEffect& e2 = Database.m_vEffect[2];
    e2.m_nWidth = 20;
    e2.m_nHeight = 10;
    e2.m_bAllowGiant = 1;
    e2.m_vFrame.assign(1, cEdEffectFrame());
    e2.m_vFrame[0].m_nCel = 1;
    BuildEffectSeqTable(EffectSequences);
    EffectSurfaces.assign(4, DDSURFACEDATA());
    sheets_.surfaces = &EffectSurfaces;
  }
  void TearDown() override {
    Database.m_vEffect = savedEffects_;
    EffectSequences = savedSeqs_;
    EffectSurfaces.clear();
    ReportLogTest::TearDown();
  }

  cModelVector<cEdEffect> savedEffects_;
  cGameVector<cAnimeSeq> savedSeqs_;
  cEffectSheets sheets_;
};

TEST_F(EffectInstTest, PlacementAtAContact) {
  struct Case {
    const char* name;
    int effect;
    cEffectRect a, b;
    int8_t scale;
    int w, h, scaled;
    double cx, cy;  // before the random offset
    int spread;     // the offset's bound
  };
  const Case cases[] = {
      // Overlap (20..40, 10..30): centre 20 + 10, 10 + 10; less half the picture.
      {"overlap", 1, {0, 0, 40, 30}, {20, 10, 100, 100}, 1, 32, 16, 0, 30 - 16, 20 - 8, 4},
      {"scale ignored when not scalable", 1, {0, 0, 40, 30}, {20, 10, 100, 100}, 3, 32, 16, 0,
       14, 12, 4},
      {"scalable at 1", 2, {0, 0, 40, 30}, {20, 10, 100, 100}, 1, 20, 10, 0, 30 - 10, 20 - 5,
       4},
      {"scalable at 3", 2, {0, 0, 40, 30}, {20, 10, 100, 100}, 3, 60, 30, 1, 30 - 30,
       20 - 15, 12},
      {"no overlap: around the origin", 1, {0, 0, 10, 10}, {50, 50, 60, 60}, 1, 32, 16, 0,
       0 + 0 - 16, 0 + 0 - 8, 4},
      // Edges inclusive, as combat finds contacts: boxes that share one column and one row
      // touch in the pixel (40, 30).
      {"one-pixel contact", 1, {0, 0, 40, 30}, {40, 30, 100, 100}, 1, 32, 16, 0, 40 + 0 - 16,
       30 + 0 - 8, 4},
      {"a one-pixel column", 1, {0, 0, 40, 30}, {40, 10, 100, 20}, 1, 32, 16, 0, 40 - 16,
       10 + 5 - 8, 4},
  };
  for (const Case& c : cases) {
    int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
    for (int seed = 1; seed <= 400; ++seed) {
      RandomSeed(seed);
      cEffectInst e;
      ASSERT_TRUE(e.SetupAtContact(c.effect, c.a, c.b, c.scale)) << c.name;
      EXPECT_EQ(e.m_nW, c.w) << c.name;
      EXPECT_EQ(e.m_nH, c.h) << c.name;
      EXPECT_EQ(e.m_bScaled, c.scaled) << c.name;
      EXPECT_EQ(e.m_nLayer, kEffectLayerFront) << c.name;
      EXPECT_EQ(e.m_bAlwaysAnimate, 0) << c.name;
      const int dx = static_cast<int>(e.m_dX - c.cx), dy = static_cast<int>(e.m_dY - c.cy);
      minX = std::min(minX, dx), maxX = std::max(maxX, dx);
      minY = std::min(minY, dy), maxY = std::max(maxY, dy);
    }
    // Over 400 seeds the offsets fill their whole range and no more.
    EXPECT_EQ(minX, -c.spread) << c.name;
    EXPECT_EQ(maxX, c.spread) << c.name;
    EXPECT_EQ(minY, -c.spread) << c.name;
    EXPECT_EQ(maxY, c.spread) << c.name;
  }
}

TEST_F(EffectInstTest, EffectsThatMakeNoInstance) {
  cEffectInst e;
  EXPECT_FALSE(e.SetupAtContact(0, {0, 0, 9, 9}, {0, 0, 9, 9}, 1));
  EXPECT_FALSE(e.SetupAtContact(-3, {0, 0, 9, 9}, {0, 0, 9, 9}, 1));
  EXPECT_FALSE(e.SetupAtContact(2, {0, 0, 9, 9}, {0, 0, 9, 9}, 0));
  EXPECT_FALSE(e.SetupAtContact(2, {0, 0, 9, 9}, {0, 0, 9, 9}, -2));
  EXPECT_FALSE(e.Setup(0, 5, 5, 32, 16, 0, 0));
  EXPECT_TRUE(LogLines().empty());
  // A scale of 0 does not matter to an effect that is not scalable.
  EXPECT_TRUE(e.SetupAtContact(1, {0, 0, 9, 9}, {0, 0, 9, 9}, 0));
  EXPECT_EQ(e.m_nW, 32);
}

TEST_F(EffectInstTest, FramesPausesAndBlits) {
  cEffectInst e;
  ASSERT_TRUE(e.Setup(1, 100.7, 50.2, 32, 16, kEffectLayerBack, 0));
  EXPECT_EQ(e.m_bScaled, 0);
  cRecordingTarget t;
  // A tenth of a second is six frames: cell 3 is shown on steps 1 to 5, cell 4 from the
  // step that reaches its time, 6, to 11; step 12 reaches the end mark. The paused draw
  // shows cell 3 once more without counting.
  int ended = 0, draws = 0;
  for (int i = 0; i < 20 && !ended; ++i) {
    ended = e.Draw(t, i == 2 ? 1 : 0, 10.5, 20, sheets_);
    if (!ended) ++draws;
  }
  EXPECT_EQ(draws, 12);
  ASSERT_EQ(t.ops.size(), 12u);
  const std::vector<std::string> lines = t.Lines();
  EXPECT_EQ(lines[0], "blt E0 (90,30 32x16) <- (96,0 32x16) f1");
  EXPECT_EQ(lines[2], "blt E0 (90,30 32x16) <- (96,0 32x16) f1");  // paused
  EXPECT_EQ(lines[5], "blt E0 (90,30 32x16) <- (96,0 32x16) f1");
  EXPECT_EQ(lines[6], "blt E0 (90,30 32x16) <- (128,0 32x16) f1");
  EXPECT_EQ(lines[11], "blt E0 (90,30 32x16) <- (128,0 32x16) f1");

  // An instance that always animates advances through a paused draw.
  cEffectInst a;
  ASSERT_TRUE(a.Setup(1, 0, 0, 32, 16, kEffectLayerBack, 1));
  int frames = 0;
  while (!a.Draw(t, 1, 0, 0, sheets_) && frames < 20) ++frames;
  EXPECT_EQ(frames, 11);
}

TEST_F(EffectInstTest, ScaledInstancesStretchFromTheRightPicture) {
  struct Case {
    const char* name;
    int fromFirst;
    std::string want;
  };
  const Case cases[] = {
      {"second picture", 0, "blt E3 (5,6 40x20) <- (20,0 20x10) f1"},
      {"first picture", 1, "blt E2 (5,6 40x20) <- (20,0 20x10) f1"},
  };
  for (const Case& c : cases) {
    cEffectInst e;
    ASSERT_TRUE(e.Setup(2, 5, 6, 40, 20, kEffectLayerFront, 0));
    EXPECT_EQ(e.m_bScaled, 1);
    cRecordingTarget t;
    sheets_.stretchFromFirst = c.fromFirst;
    EXPECT_EQ(e.Draw(t, 0, 0, 0, sheets_), 0);
    ASSERT_EQ(t.Lines().size(), 1u) << c.name;
    EXPECT_EQ(t.Lines()[0], c.want) << c.name;
  }
  // Without its pictures nothing is drawn, and it plays on.
  EffectSurfaces.resize(2);
  cEffectInst e;
  ASSERT_TRUE(e.Setup(2, 5, 6, 40, 20, kEffectLayerFront, 0));
  cRecordingTarget t;
  EXPECT_EQ(e.Draw(t, 0, 0, 0, sheets_), 0);
  EXPECT_TRUE(t.ops.empty());
}

TEST_F(EffectInstTest, LayersDrawInOrderAndDropFinishedInstances) {
  cEffectInstList list;
  for (int layer : {kEffectLayerFront, kEffectLayerBack, kEffectLayerFront}) {
    cEffectInst e;
    ASSERT_TRUE(e.Setup(1, 10 * static_cast<int>(list.size()), 0, 32, 16, layer, 0));
    list.push_back(e);
  }
  // Run the back one out: it goes, the front ones stay untouched.
  cRecordingTarget t;
  for (int i = 0; i < 11; ++i) DrawEffectLayer(list, kEffectLayerBack, t, 0, 0, 0, sheets_);
  EXPECT_EQ(list.size(), 3u);
  DrawEffectLayer(list, kEffectLayerBack, t, 0, 0, 0, sheets_);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(t.ops.size(), 11u);
  t.ops.clear();
  DrawEffectLayer(list, kEffectLayerFront, t, 0, 0, 0, sheets_);
  const std::vector<std::string> want = {"blt E0 (0,0 32x16) <- (96,0 32x16) f1",
                                         "blt E0 (20,0 32x16) <- (96,0 32x16) f1"};
  EXPECT_EQ(t.Lines(), want);
}

}  // namespace
