// Character conditions (status 2 and 3, distance) and the key-input conditions of flows over
// player 1's key logs, in the headless stage.
#include "game/engine/chara_conds.h"

#include <gtest/gtest.h>

#include "game/app/replay_game.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/engine/chara.h"
#include "game/stage/conditions.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/condition.h"
#include "model/flow.h"
#include "script/status_arith.h"

namespace {

// Key indexes of a key condition and the input bits behind them.
constexpr int kKeyLeft = 1, kKeyRight = 2, kKeyZ = 11;

cKeyCond Key(int key, int wanted, int minimum, int maximum, int open = 0) {
  cKeyCond k;
  k.SetDefault();
  k.m_vKey[key] = static_cast<int8_t>(wanted);
  k.m_sPressMin = static_cast<int16_t>(minimum);
  k.m_sPressMax = static_cast<int16_t>(maximum);
  k.m_cPressOpen = static_cast<int8_t>(open);
  return k;
}

class CharaCondsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cEdStage s = MakeTestStage(30, 15);
    s.m_nHitLevel = 1;
    s.m_vChara[0].m_sCellX = 4;
    s.m_vChara[0].m_sCellY = 2;
    s.m_vChara.push_back(MakePlacedChara(10, 2, 1));
    h_.Load(s);
    player_ = &Players[0];
    enemy_ = &Charas.front();
    enemy_->SetTargetSlot(0, player_);
    GameAt(Inputs, 0).ResetKeyLogs();
  }
  void TearDown() override {
    cInput& in = GameAt(Inputs, 0);
    in.m_wDirection = in.m_wButtons = 0;
    in.ResetKeyLogs();
    SystemData.m_bCompat668KeyCond = 0;
  }

  // `frames` frames of input with these direction and button bits.
  static void Feed(uint16_t dir, uint16_t buttons, int frames) {
    cInput& in = GameAt(Inputs, 0);
    for (int i = 0; i < frames; ++i) {
      in.m_wDirection = dir;
      in.m_wButtons = buttons;
      in.UpdateKeyLogs();
    }
  }

  // A run flow over `flow`'s key conditions.
  static cRunFlow Run(cFlow& flow) {
    cRunFlow r;
    r.Bind(&flow);
    return r;
  }

  cStageHarness h_;
  cChara* player_ = nullptr;
  cChara* enemy_ = nullptr;
};

TEST_F(CharaCondsTest, HoldTimesAndOncePerPress) {
  cFlow f;
  f.m_vKeyCond.push_back(Key(kKeyRight, 1, 2, 10));
  cRunFlow r = Run(f);
  // Frame by frame while right is held: matches from the 2nd to the 10th frame, and starts
  // the flow once.
  std::string seen, started;
  for (int frame = 1; frame <= 11; ++frame) {
    Feed(kInRight, 0, 1);
    seen += MatchKeySequence(*player_, r, GameAt(Inputs, 0)) ? 'm' : '-';
    started += CheckKeyConditions(*player_, r) ? 's' : '-';
  }
  EXPECT_EQ(seen, "-mmmmmmmmm-");
  EXPECT_EQ(started, "-s---------");
  // Released and pressed again: it starts again.
  Feed(0, 0, 1);
  EXPECT_FALSE(CheckKeyConditions(*player_, r));
  Feed(kInRight, 0, 2);
  EXPECT_TRUE(CheckKeyConditions(*player_, r));
  // With hold-to-repeat it holds on every check.
  f.m_cKeyRepeat = 1;
  EXPECT_TRUE(CheckKeyConditions(*player_, r));
  EXPECT_TRUE(CheckKeyConditions(*player_, r));
}

TEST_F(CharaCondsTest, FacingRelativeKeysFollowTheFacing) {
  cKeyCond forward = Key(kKeyRight, 1, 1, 10);
  forward.m_cFrontBack = 1;
  cFlow f;
  f.m_vKeyCond.push_back(forward);
  cRunFlow r = Run(f);
  const struct {
    uint16_t dir;
    int facing;
    bool expect;
  } cases[] = {{kInRight, 1, true}, {kInLeft, 1, false}, {kInLeft, 0, true}, {kInRight, 0, false}};
  for (const auto& c : cases) {
    GameAt(Inputs, 0).ResetKeyLogs();
    Feed(c.dir, 0, 3);
    player_->m_nDir = c.facing;
    EXPECT_EQ(MatchKeySequence(*player_, r, GameAt(Inputs, 0)), c.expect)
        << "dir " << c.dir << " facing " << c.facing;
  }
}

TEST_F(CharaCondsTest, SequencesReadTheLogBackwards) {
  struct Step {
    uint16_t dir, buttons;
    int frames;
  };
  struct Case {
    const char* name;
    cVector<Step> input;
    bool twice;  // the sequence is right, right (else right, then Z)
    bool expect;
  };
  const Case cases[] = {
      {"right then Z", {{kInRight, 0, 3}, {0, 0, 2}, {0, 1, 1}}, false, true},
      {"right, Z within the window", {{kInRight, 0, 3}, {0, 0, 3}, {0, 1, 1}}, false, true},
      {"right long ago", {{kInRight, 0, 3}, {0, 0, 9}, {0, 1, 1}}, false, false},
      {"Z alone", {{0, 0, 5}, {0, 1, 1}}, false, false},
      {"one press is not two", {{kInRight, 0, 4}}, true, false},
      {"two presses", {{kInRight, 0, 3}, {0, 0, 2}, {kInRight, 0, 3}}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameAt(Inputs, 0).ResetKeyLogs();
    for (const Step& s : c.input) Feed(s.dir, s.buttons, s.frames);
    cFlow f;
    f.m_cKeyEase = 3;
    f.m_vKeyCond.push_back(Key(kKeyRight, 1, 1, 10, 1));
    f.m_vKeyCond.push_back(c.twice ? Key(kKeyRight, 1, 1, 10, 1) : Key(kKeyZ, 1, 1, 10));
    cRunFlow r = Run(f);
    EXPECT_EQ(MatchKeySequence(*player_, r, GameAt(Inputs, 0)), c.expect);
  }
  // The older key rule lets a single press satisfy a key listed twice.
  SystemData.m_bCompat668KeyCond = 1;
  GameAt(Inputs, 0).ResetKeyLogs();
  Feed(kInRight, 0, 4);
  cFlow f;
  f.m_vKeyCond.push_back(Key(kKeyRight, 1, 1, 10, 1));
  f.m_vKeyCond.push_back(Key(kKeyRight, 1, 1, 10, 1));
  cRunFlow r = Run(f);
  EXPECT_TRUE(MatchKeySequence(*player_, r, GameAt(Inputs, 0)));
}

TEST_F(CharaCondsTest, CursorsStopAtTheOldestSegmentOfAShortLog) {
  cInput& in = GameAt(Inputs, 0);
  Feed(kInRight, 0, 2);
  Feed(kInLeft, 0, 3);
  // A log that holds only two segments (a damaged or new record): a long move back stops at
  // its oldest one, where no key matches.
  cKeyLogList& right = in.m_vDirLogs[kKeyRight];
  right.resize(2);
  cKeyCursors c = StartKeyCursors(in);
  ShiftKeyCursors(c, in, -100);
  EXPECT_EQ(c.log[kKeyRight].index, 1);
  EXPECT_LT(c.log[kKeyRight].frames, 0);
  EXPECT_EQ(c.log[kKeyLeft].index, kKeyLogLength - 1);
  int frames = 0;
  EXPECT_FALSE(MatchKeyStep(Key(kKeyRight, 2, 0, 0), c, in, false, &frames));
  // A move back and forth by the same frames returns the cursor to where it was.
  cKeyCursors d = StartKeyCursors(in);
  ShiftKeyCursors(d, in, -4);
  EXPECT_EQ(d.log[kKeyRight].index, 1);
  EXPECT_EQ(d.log[kKeyRight].frames, 1);
  ShiftKeyCursors(d, in, 4);
  EXPECT_EQ(d.log[kKeyRight].index, 0);
  EXPECT_EQ(d.log[kKeyRight].frames, 3);
}

TEST_F(CharaCondsTest, StatusConditionsTwoAndThree) {
  struct Case {
    const char* name;
    int kind, subject, item, compare;
    int value;
    bool expect;
  };
  enemy_->m_Data.m_cTransparent = 1;
  enemy_->m_Data.m_cGiant = 2;
  enemy_->m_nDir = 0;
  const Case cases[] = {
      {"transparent", kCondStatus2, 0, 1, kCompareEqual, 1, true},
      {"size 2 >= 3", kCondStatus2, 0, 5, kCompareAtLeast, 3, false},
      {"state 0 is never true", kCondStatus2, 0, 0, kCompareEqual, 0, false},
      {"empty slot", kCondStatus2, 2, 1, kCompareEqual, 0, false},
      {"exists, self", kCondStatus3, 0, 4, 0, 0, true},
      {"exists, empty slot", kCondStatus3, 2, 4, 0, 0, false},
      {"exists, empty slot, inverted", kCondStatus3, 2, 4, 1, 0, true},
      {"faces left, empty slot, inverted", kCondStatus3, 2, 0, 1, 0, false},
      {"faces left", kCondStatus3, 0, 0, 0, 0, true},
      {"faces right, inverted", kCondStatus3, 0, 1, 1, 0, true},
      {"target exists", kCondStatus3, 1, 4, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cCond cond;
    cond.m_cKind = static_cast<int8_t>(c.kind);
    cond.m_cSubject = static_cast<int8_t>(c.subject);
    cond.m_cItem = static_cast<int8_t>(c.item);
    cond.m_cCompare = static_cast<int8_t>(c.compare);
    cond.m_sVar = static_cast<int16_t>(c.value);
    EXPECT_EQ(CheckCond(cond, enemy_, nullptr) != 0, c.expect);
  }
  // The scroll mode of the system.
  cCond scroll;
  scroll.m_cKind = kCondStatus2;
  scroll.m_cSubject = 5;
  scroll.m_cItem = 1;
  scroll.m_sVar = 1;
  PlayStage.m_nScrollKindY = 1;
  EXPECT_TRUE(EvalStatusCond2(scroll, *enemy_));
  PlayStage.m_nScrollKindY = 0;
  EXPECT_FALSE(EvalStatusCond2(scroll, *enemy_));
}

TEST_F(CharaCondsTest, DistanceRangesByShape) {
  cCond cond;
  cond.m_cKind = kCondDistance;
  cond.m_nValue = 3;
  cond.m_sRightVar = 8;
  EXPECT_EQ(DistanceRange(cond), 56);
  // The player straight left of the enemy: its picture's right edge `gap` pixels from the
  // enemy's left. Its collision box (16 wide) lies 8 pixels inside its picture, and the range
  // must reach the box: 56 pixels reach a gap of 48. A range in front of a character facing
  // right starts at its centre.
  struct Case {
    int gap, shape, facing, invert;
    bool expect;
  };
  const Case cases[] = {
      {48, 0, 0, 0, true},  {49, 0, 0, 0, false}, {48, 1, 0, 0, true},  {-12, 1, 1, 0, false},
      {48, 2, 1, 0, true},  {48, 3, 0, 0, false}, {49, 0, 0, 1, true},  {48, 7, 0, 0, false},
      {-24, 1, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap << " shape " << c.shape);
    enemy_->UpdateScreenPos();
    player_->m_dX += (enemy_->m_nScrLeft - c.gap) - player_->m_nScrRight;
    player_->m_dY += enemy_->m_nScrTop - player_->m_nScrTop;
    enemy_->m_nDir = c.facing;
    cond.m_cDirection = static_cast<int8_t>(c.shape);
    cond.m_cCompare = static_cast<int8_t>(c.invert);
    EXPECT_EQ(CheckCond(cond, enemy_, nullptr) != 0, c.expect);
  }
  // The circle measures between the centres.
  cond.m_cDirection = 6;
  cond.m_cCompare = 0;
  player_->m_dX = enemy_->m_dX - 56;
  player_->m_dY = enemy_->m_dY;
  player_->m_nW = enemy_->m_nW;
  player_->m_nH = enemy_->m_nH;
  EXPECT_TRUE(EvalDistanceCond(cond, *enemy_));
  player_->m_dX -= 1;
  EXPECT_FALSE(EvalDistanceCond(cond, *enemy_));
}

// "前Y" reaches up from a character facing left and down from one facing right; "後Y" the
// other way. The player's collision box (24 high) sits at the bottom of its 32-pixel
// picture: from above, the range meets it at the picture's lower edge (56 pixels reach a gap
// of 56); from below it must reach 8 pixels into the picture (a gap of 49; the picture of
// the enemy, 32 high, reaches one pixel past its lower edge). The rule of 7.32 and earlier
// wants the 8 pixels from above too.
TEST_F(CharaCondsTest, FrontAndBackYFollowTheFacing) {
  cCond cond;
  cond.m_cKind = kCondDistance;
  cond.m_nValue = 3;
  cond.m_sRightVar = 8;  // 56 pixels
  struct Case {
    int shape, facing;
    bool above;  // the player above the enemy, else below
    bool expect;
  };
  const Case cases[] = {
      {4, 0, true, true},   {4, 0, false, false}, {4, 1, true, false}, {4, 1, false, true},
      {5, 0, true, false},  {5, 0, false, true},  {5, 1, true, true},   {5, 1, false, false},
  };
  for (int oldRule : {0, 1}) {
    SystemData.m_bCompat732DistCond = oldRule;
    for (const Case& c : cases) {
      const int limit = c.above ? (oldRule ? 48 : 56) : 49;
      for (int gap : {limit, limit + 1}) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " facing " << c.facing
                                        << (c.above ? " above" : " below") << " gap " << gap
                                        << " old rule " << oldRule);
        enemy_->UpdateScreenPos();
        player_->UpdateScreenPos();
        player_->m_dX += enemy_->m_nScrLeft - player_->m_nScrLeft;
        player_->m_dY += c.above ? (enemy_->m_nScrTop - gap) - player_->m_nScrBottom
                                 : (enemy_->m_nScrBottom + gap) - player_->m_nScrTop;
        enemy_->m_nDir = c.facing;
        cond.m_cDirection = static_cast<int8_t>(c.shape);
        EXPECT_EQ(CheckCond(cond, enemy_, nullptr) != 0, c.expect && gap == limit);
      }
    }
  }
  SystemData.m_bCompat732DistCond = 0;
}

// While a replay of 781 or lower is played back the target's screen rectangle is taken as it
// was; otherwise it is refreshed first.
TEST_F(CharaCondsTest, DistanceKeepsTheTargetsRectangleForReplaysUpTo781) {
  cCond cond;
  cond.m_cKind = kCondDistance;
  cond.m_nValue = 3;
  cond.m_sRightVar = 8;
  cond.m_cDirection = 0;
  const struct {
    int version;  // 0: no playback
    bool expect;  // the player's stale rectangle, 48 pixels away, is seen
  } cases[] = {{0, false}, {777, true}, {780, true}, {781, true}, {782, false}, {987, false}};
  const cReplay saved = Replay;
  for (const auto& c : cases) {
    h_.m_Play.m_bReplayPlayback = c.version != 0;
    Replay.m_nFileVersion = c.version;
    BeginReplayPlay(h_.m_Play, 1);
    enemy_->UpdateScreenPos();
    player_->UpdateScreenPos();
    player_->m_dX += (enemy_->m_nScrLeft - 48) - player_->m_nScrRight;
    player_->m_dY += enemy_->m_nScrTop - player_->m_nScrTop;
    player_->UpdateScreenPos();
    player_->m_dX -= 200;  // moved away since its rectangle was last taken
    EXPECT_EQ(EvalDistanceCond(cond, *enemy_), c.expect) << c.version;
  }
  EndReplayPlayback();
  h_.m_Play.m_bReplayPlayback = 0;
  Replay = saved;
}

}  // namespace
