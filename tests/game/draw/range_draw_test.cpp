// The distance conditions' range display: outlines by shape and colour, and when a range is
// not drawn.
#include "game/draw/range_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/engine/chara_conds.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/condition.h"
#include "recording_target.h"

namespace {

// Checks where and when a character's distance condition is outlined, by drawing into a recorder
// and reading back the list of operations. SetUp loads a stage with one placed character and
// prepares a condition that draws; the tests then alter the condition or the character. Some hand
// the condition straight to DrawDistanceRange, others store it on the character and let
// DrawDistanceRanges find it through the stage. Expected positions are taken relative to the
// character's screen position.
class RangeDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cEdStage s = MakeTestStage(30, 15);
    s.m_nHitLevel = 1;
    s.m_vChara.push_back(MakePlacedChara(10, 5, 1));
    h_.Load(s);
    // Points into the global Charas list, which the fixture does not own, so it can be taken only
    // after Load has filled that list.
    c_ = &Charas.front();
    c_->m_bActive = 1;
    c_->UpdateScreenPos();
    cond_.m_cKind = kCondDistance;
    // The range is 3 blocks of 16 pixels plus 8 pixels: 3 * 16 + 8 = 56, the distance the tests
    // expect.
    cond_.m_nValue = 3;
    cond_.m_sRightVar = 8;
    cond_.m_cOpt1 = 1;  // always shown
    cond_.m_cItem = 2;  // the third colour
  }

  cStageHarness h_;
  cChara* c_ = nullptr;
  cCond cond_;
};

TEST_F(RangeDrawTest, BandsAreOutlinedRectangles) {
  cRecordingTarget t;
  cond_.m_cDirection = 0;
  ASSERT_TRUE(DrawDistanceRange(t, *c_, cond_, 17, 0));
  ASSERT_EQ(t.ops.size(), 4u);
  // The sight range of the 32-pixel picture: from 56 before its left to 56 past its centre
  // plus half its width; across, from its top to its centre plus half its height.
  const int l = c_->m_nScrLeft - 56, r = c_->m_nScrLeft + 16 + 16 + 56;
  EXPECT_EQ(t.ops[0].x, l);
  EXPECT_EQ(t.ops[0].y, c_->m_nScrTop);
  EXPECT_EQ(t.ops[0].w, r - l + 1);
  EXPECT_EQ(t.ops[0].h, 1);
  EXPECT_EQ(t.ops[1].y, c_->m_nScrTop + 32);
  EXPECT_EQ(t.ops[3].x, r);
  // Colour 2 starts at base + 4 * 2, and the counter 17 adds 17 / 8 = 2 by integer division, so
  // all four edges must carry base + 10.
  for (const cDrawOp& op : t.ops) EXPECT_EQ(op.flags, kRangeColourBase + 4 * 2 + 17 / 8);
}

TEST_F(RangeDrawTest, CirclePointsLieOnTheRange) {
  cRecordingTarget t;
  cond_.m_cDirection = 6;
  ASSERT_TRUE(DrawDistanceRange(t, *c_, cond_, 0, 0));
  // Without this floor an empty list would let the loop below pass with nothing checked.
  ASSERT_GT(t.ops.size(), 100u);
  const int cx = c_->m_nScrLeft + 16, cy = c_->m_nScrTop + 16;
  for (const cDrawOp& op : t.ops) {
    const double d = std::hypot(op.x - cx, op.y - cy);
    // Points are whole pixels, so their distance may miss 56 by up to one.
    EXPECT_NEAR(d, 56.0, 1.0);
  }
}

TEST_F(RangeDrawTest, ACircleOfRadiusZeroDrawsNothing) {
  const struct {
    int blocks, pixels;
    size_t points;  // eight per step of the outline
  } cases[] = {{0, 0, 0u}, {0, 1, 8u}, {0, 2, 16u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    c_->m_Data.m_vCond.clear();
    c_->m_Data.m_vCond.push_back(cond_);
    cCond& circle = c_->m_Data.m_vCond.back();
    circle.m_cDirection = 6;
    circle.m_nValue = c.blocks;
    circle.m_sRightVar = static_cast<int16_t>(c.pixels);
    cRecordingTarget t;
    DrawDistanceRanges(h_.m_Play, t);
    EXPECT_EQ(t.ops.size(), c.points);
    const int cx = c_->m_nScrLeft + 16, cy = c_->m_nScrTop + 16;
    for (const cDrawOp& op : t.ops) {
      EXPECT_NE(std::make_pair(op.x, op.y), std::make_pair(cx, cy)) << "the centre";
      // Keeps tiny outlines near the centre: at radius 1 the two offsets may add up to 2, at
      // radius 2 to 4.
      EXPECT_LE(std::abs(op.x - cx) + std::abs(op.y - cy), 2 * c.pixels);
    }
  }
}

TEST_F(RangeDrawTest, WhenRangesAreNotDrawn) {
  struct Case {
    const char* name;
    int mode, showRanges, active, refresh, transparent, showTransparent;
    bool drawn;
  };
  const Case cases[] = {
      {"display off", 0, 1, 1, 0, 0, 0, false},
      {"test play only, not in test play", 2, 0, 1, 0, 0, 0, false},
      {"test play only, in test play", 2, 1, 1, 0, 0, 0, true},
      {"not appeared", 1, 0, 0, 0, 0, 0, false},
      {"not appeared, shown then", 1, 0, 0, 1, 0, 0, true},
      {"transparent", 1, 0, 1, 0, 1, 0, false},
      {"transparent, shown then", 1, 0, 1, 0, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cRecordingTarget t;
    cond_.m_cOpt1 = static_cast<int8_t>(c.mode);
    cond_.m_cRightKind = static_cast<int8_t>(c.refresh);
    cond_.m_cRightSubject = static_cast<int8_t>(c.showTransparent);
    c_->m_bActive = c.active;
    c_->m_Data.m_cTransparent = static_cast<int8_t>(c.transparent);
    EXPECT_EQ(DrawDistanceRange(t, *c_, cond_, 0, c.showRanges), c.drawn);
    // The return value and the recorded operations must agree, so a false result with a stray edge
    // drawn also fails.
    EXPECT_EQ(!t.ops.empty(), c.drawn);
  }
}

TEST_F(RangeDrawTest, TheStageDrawsTheCharactersConditions) {
  c_->m_Data.m_vCond.push_back(cond_);
  c_->m_Data.m_vCond.back().m_cDirection = 3;
  cRecordingTarget t;
  DrawDistanceRanges(h_.m_Play, t);
  EXPECT_EQ(t.ops.size(), 4u);
  // Kept-once conditions that have held are not shown.
  c_->m_Data.m_cCondLatch = 1;
  // With the latch and the mark both set nothing may be drawn; a fresh recorder keeps the four
  // edges above out of the check.
  c_->m_cCondMark = 1;
  cRecordingTarget none;
  DrawDistanceRanges(h_.m_Play, none);
  EXPECT_TRUE(none.ops.empty());
}

}  // namespace
