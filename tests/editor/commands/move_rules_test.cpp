// The move dialogs' rules: ratios, the check on OK, enabling and the ratio lines.
#include "editor/commands/move_rules.h"

#include <gtest/gtest.h>

namespace {

// Unit 0 counts in hbl of 16 dots and unit 1 in single dots. The fields not set here keep the
// defaults of MoveCtrlState.
MoveCtrlState Linear(int setType, int time, int speed, int distance, int unit) {
  MoveCtrlState s;
  s.setType = setType;
  s.time = time;
  s.speed = speed;
  s.distance = distance;
  s.distanceUnit = unit;
  return s;
}

struct OkCase {
  const char* name;
  MoveCtrlState state;
  eMoveOk expected;
};

TEST(MoveRules, OkCheckFollowsTheRatioBounds) {
  const OkCase cases[] = {
      {"speed 0 refused", Linear(kMoveSpeedDistance, 1, 0, 1, 1), kMoveOkRefuse},
      {"1 dot / 10 = 0.1", Linear(kMoveSpeedDistance, 1, 10, 1, 1), kMoveOkAccept},
      {"1 dot / -10 = -0.1", Linear(kMoveSpeedDistance, 1, -10, 1, 1), kMoveOkAccept},
      {"1 dot / 11 refused", Linear(kMoveSpeedDistance, 1, 11, 1, 1), kMoveOkRefuse},
      {"1 hbl / 160 = 0.1", Linear(kMoveSpeedDistance, 1, 160, 1, 0), kMoveOkAccept},
      {"64 hbl / time 1 warns", Linear(kMoveTimeDistance, 1, 0, 64, 0), kMoveOkWarn},
      {"37 hbl / time 1 = 592", Linear(kMoveTimeDistance, 1, 0, 37, 0), kMoveOkAccept},
      {"38 hbl / time 1 = 608", Linear(kMoveTimeDistance, 1, 0, 38, 0), kMoveOkWarn},
      {"600 dots / time 1", Linear(kMoveTimeDistance, 1, 0, 600, 1), kMoveOkAccept},
      {"time 0 gives 0.0", Linear(kMoveTimeDistance, 0, 0, 64, 0), kMoveOkAccept},
      {"time and speed never checked", Linear(kMoveTimeSpeed, 1, 0, 64, 0), kMoveOkAccept},
  };
  for (const OkCase& c : cases) EXPECT_EQ(c.expected, CheckMoveOk(c.state)) << c.name;
}

// 64 hbl are 64 * 16 = 1024 dots. A speed of 0 must yield 0.0 instead of dividing, and a negative
// speed keeps its sign: 16 / -5 = -3.2.
TEST(MoveRules, RatiosUseDotsAndIgnoreNothingElse) {
  EXPECT_DOUBLE_EQ(1024.0, MoveDistancePerTime(Linear(kMoveTimeDistance, 1, 0, 64, 0)));
  EXPECT_DOUBLE_EQ(0.0, MoveDistancePerSpeed(Linear(kMoveSpeedDistance, 1, 0, 64, 0)));
  EXPECT_DOUBLE_EQ(-3.2, MoveDistancePerSpeed(Linear(kMoveSpeedDistance, 1, -5, 1, 0)));
  EXPECT_DOUBLE_EQ(16.0, MoveDistanceDots(1, 0));
  EXPECT_DOUBLE_EQ(1.0, MoveDistanceDots(1, 1));
}

// Each setting type takes two of time, speed and distance as input, so the third row is greyed.
// The ratio lines appear only when distance is one of the two, since the ratio divides the
// distance by the other value.
TEST(MoveRules, SettingTypeEnablesItsTwoRowsAndShowsTheRatioLines) {
  struct Case {
    int setType;
    int time, speed, distance;
    const char* ratio;  // null: lines hidden
  } cases[] = {
      {kMoveTimeSpeed, 1, 1, 0, nullptr},
      {kMoveTimeDistance, 1, 0, 1, "距離(dot)÷時間　＝　1024.0 (※分身は無視)"},
      {kMoveSpeedDistance, 0, 1, 1, "距離(dot)÷速度　＝　0.10 (※分身は無視)"},
  };
  for (const Case& c : cases) {
    MoveCtrlState s = Linear(c.setType, 1, 10, 64, 0);
    // The speed type needs its own numbers: 1 dot / 10 gives the expected 0.10, while 64 hbl / 10
    // would give 102.4.
    if (c.setType == kMoveSpeedDistance) s = Linear(c.setType, 1, 10, 1, 1);
    for (eMoveDlg dlg : {kMoveDlgStraight, kMoveDlgGroundTurn, kMoveDlgCharge, kMoveDlgHoming,
                         kMoveDlgOffscreen}) {
      const MoveCtrlEffects fx = MoveCtrlRules(dlg, s);
      SCOPED_TRACE(testing::Message() << "dialog " << dlg << " type " << c.setType);
      EXPECT_EQ(c.time, fx.Enabled(kIdMoveTime));
      EXPECT_EQ(c.time, fx.Enabled(kIdMoveTimeClone));
      EXPECT_EQ(c.speed, fx.Enabled(kIdMoveSpeed));
      EXPECT_EQ(c.speed, fx.Enabled(kIdMoveSpeedClone));
      EXPECT_EQ(c.distance, fx.Enabled(kIdMoveDistance));
      EXPECT_EQ(c.distance, fx.Enabled(kIdMoveDistanceClone));
      EXPECT_EQ(c.distance, fx.Enabled(kIdMoveDistanceUnit));
      EXPECT_EQ(c.ratio ? 1 : 0, fx.Shown(kIdMoveRatioLine));
      EXPECT_EQ(c.ratio ? 1 : 0, fx.Shown(kIdMoveRuleLine));
      if (c.ratio) {
        // This must stop the test on failure, because the next line dereferences the result.
        ASSERT_TRUE(fx.Text(kIdMoveRatioLine));
        EXPECT_EQ(c.ratio, *fx.Text(kIdMoveRatioLine));
      } else {
        EXPECT_FALSE(fx.Text(kIdMoveRatioLine));
      }
      // The direction rows belong to the straight move only.
      EXPECT_EQ(dlg == kMoveDlgStraight ? 1 : -1, fx.Enabled(kIdMoveDirection));
    }
  }
}

// The two settings are crossed to show that they work independently: inertia alone decides the
// maximum speed and turn correction, and only anime type 2 enables the anime.
TEST(MoveRules, InertiaAndAnimeTypeEnableTheirControls) {
  for (int inertia : {0, 1}) {
    for (int anime : {0, 1, 2}) {
      MoveCtrlState s;
      s.inertia = inertia;
      s.animeType = anime;
      const MoveCtrlEffects fx = MoveCtrlRules(kMoveDlgOffscreen, s);
      EXPECT_EQ(inertia, fx.Enabled(kIdMoveMaxSpeed));
      EXPECT_EQ(inertia, fx.Enabled(kIdMoveTurnCorrection));
      EXPECT_EQ(anime == 2 ? 1 : 0, fx.Enabled(kIdMoveAnime));
    }
  }
}

// The test first sets the direction directly (dirSetting 0), which greys the target controls, and
// then aims by target coordinates (dirSetting 1), which greys the direction instead.
TEST(MoveRules, StraightDirectionSettings) {
  MoveCtrlState s;
  s.dirSetting = 0;
  s.direction = kMoveInputDirection;
  MoveCtrlEffects fx = MoveCtrlRules(kMoveDlgStraight, s);
  EXPECT_EQ(1, fx.Enabled(kIdMoveDirection));
  EXPECT_EQ(0, fx.Enabled(kIdMoveTargetType));
  EXPECT_EQ(0, fx.Enabled(kIdMoveTargetX));
  EXPECT_EQ(0, fx.Enabled(kIdMoveAngleReverse)) << "input direction disables 1150";
  // Only the direction changes here, so the input direction alone is what greyed the control
  // above.
  s.direction = 3;
  EXPECT_EQ(1, MoveCtrlRules(kMoveDlgStraight, s).Enabled(kIdMoveAngleReverse));

  // By target coordinates: the coordinate type decides the flip checks, the on checks
  // their rows.
  struct Case {
    int type, xOn, yOn;
    int mirrorX, mirrorY, targetX, targetY;
    bool cleared;
  } cases[] = {
      {0, 1, 1, 1, 1, 1, 1, false}, {1, 1, 0, 1, 0, 1, 0, false},
      {2, 1, 1, 0, 0, 1, 1, true},  {3, 0, 1, 0, 0, 0, 1, true},
      {0, 0, 0, 0, 0, 0, 0, false},
  };
  // With coordinate types 0 and 1 each flip check follows the on check of its axis. Types 2 and 3
  // grey both flips and also untick them, even with both axes on. The last row shows the
  // difference: with type 0 and both axes off the flips are greyed, but their ticks are kept.
  for (const Case& c : cases) {
    MoveCtrlState t;
    t.dirSetting = 1;
    // The input direction is left in place on purpose: the last check of the loop shows that it no
    // longer greys the angle reversal once the direction setting is 1.
    t.direction = kMoveInputDirection;
    t.targetType = c.type;
    t.targetXOn = c.xOn;
    t.targetYOn = c.yOn;
    fx = MoveCtrlRules(kMoveDlgStraight, t);
    SCOPED_TRACE(testing::Message() << "type " << c.type << " x " << c.xOn << " y " << c.yOn);
    EXPECT_EQ(0, fx.Enabled(kIdMoveDirection));
    EXPECT_EQ(0, fx.Enabled(kIdMoveReverseOnTurn));
    EXPECT_EQ(1, fx.Enabled(kIdMoveTargetType));
    EXPECT_EQ(c.mirrorX, fx.Enabled(kIdMoveMirrorX));
    EXPECT_EQ(c.mirrorY, fx.Enabled(kIdMoveMirrorY));
    EXPECT_EQ(c.targetX, fx.Enabled(kIdMoveTargetX));
    EXPECT_EQ(c.targetX, fx.Enabled(kIdMoveTargetXDot));
    EXPECT_EQ(c.targetY, fx.Enabled(kIdMoveTargetY));
    EXPECT_EQ(c.targetY, fx.Enabled(kIdMoveTargetYDot));
    EXPECT_EQ(c.cleared, fx.Unchecked(kIdMoveMirrorX));
    EXPECT_EQ(c.cleared, fx.Unchecked(kIdMoveMirrorY));
    EXPECT_EQ(1, fx.Enabled(kIdMoveAngleReverse));
  }
}

// In the circle dialog the set type is a plain switch: 0 enables the time and greys the speed
// controls, 1 does the opposite. The anime rule still applies, while the ratio line is neither
// shown nor hidden by the rules, hence -1.
TEST(MoveRules, CircleSwapsTimeAndAngleStep) {
  for (int type : {0, 1}) {
    MoveCtrlState s;
    s.setType = type;
    s.animeType = 2;
    const MoveCtrlEffects fx = MoveCtrlRules(kMoveDlgCircle, s);
    EXPECT_EQ(type == 0 ? 1 : 0, fx.Enabled(kIdMoveTime));
    EXPECT_EQ(type == 0 ? 0 : 1, fx.Enabled(kIdMoveSpeed));
    EXPECT_EQ(type == 0 ? 0 : 1, fx.Enabled(kIdMoveSpeedClone));
    EXPECT_EQ(1, fx.Enabled(kIdMoveAnime));
    EXPECT_EQ(-1, fx.Shown(kIdMoveRatioLine));
  }
}

}  // namespace
