// The move record: defaults, layout, round trip, upgrades of older files, option tables.
#include "model/move.h"

#include <gtest/gtest.h>

#include "record_bytes.h"
#include "support/word_table_check.h"

namespace {

// A move with every member set away from its default.
cEdMove FullMove() {
  cEdMove m;
  m.m_cSetType = 1;
  m.m_cDirection = 12;
  // The paired members get different values, here opposite signs, so a mix-up between the two
  // cannot pass the round trip.
  m.m_sAngle = -7200;
  m.m_sAngleClone = 7200;
  m.m_cAngleReverse = 0;
  m.m_cTargetXOn = 0;
  m.m_cTargetYOn = 0;
  m.m_sTargetX = -16383;
  m.m_sTargetY = 16383;
  m.m_sTargetXDot = -640;
  m.m_sTargetYDot = 640;
  m.m_cTargetType = 3;
  m.m_cTargetUnit = 1;
  m.m_cGiantPos = 2;
  m.m_cUntilReached = 0;
  m.m_cNoMoveX = 1;
  m.m_cNoMoveY = 1;
  m.m_cMirrorX = 0;
  m.m_cMirrorY = 1;
  m.m_cReverseOnTurn = 0;
  m.m_cNoJitter = 1;
  m.m_cKeepFacing = 1;
  m.m_cTimeType = 2;
  m.m_sSpeed = -200;
  m.m_sSpeedClone = 3;
  m.m_sDistance = 64;
  m.m_sDistanceClone = -40;
  m.m_cDistanceUnit = 1;
  m.m_sRadius = 20;
  m.m_sRadiusClone = -20;
  m.m_cInertia = 1;
  m.m_sMaxSpeed = 200;
  // 9.9 has no exact binary form, so it compares equal after loading only if the full double was
  // stored; passing through a float would change it.
  m.m_dTurnCorrection = 9.9;
  m.m_cAnime = 2;
  m.m_cTarget = 3;
  return m;
}

}  // namespace

TEST(Move, DefaultsOfANewRecord) {
  cEdMove m;
  // A new record starts with this switch on, while files before 158 load it as off.
  EXPECT_EQ(m.m_cAngleReverse, 1);
  EXPECT_EQ(m.m_cTargetXOn, 1);
  EXPECT_EQ(m.m_cTargetYOn, 1);
  EXPECT_EQ(m.m_cUntilReached, 1);
  EXPECT_EQ(m.m_cMirrorX, 1);
  EXPECT_EQ(m.m_cMirrorY, 0);
  EXPECT_EQ(m.m_cReverseOnTurn, 1);
  EXPECT_EQ(m.m_sSpeed, 10);
  EXPECT_EQ(m.m_dTurnCorrection, 1.0);
  EXPECT_EQ(m.m_cAnime, 0);
  EXPECT_EQ(m.m_cTarget, 0);
  EXPECT_EQ(m.m_sDistance, 0);
}

TEST(Move, CurrentBodyIs63Bytes) {
  cEdMove m = FullMove();
  Bytes body = SavedBody(m);
  // The field count takes 4 bytes, 21 one-byte members 21, 13 two-byte members 26, the double 8
  // and the string count 4: 63 in all.
  ASSERT_EQ(body.size(), 63u);
  EXPECT_EQ(U32At(body, 0), 35u);
  // The string count comes after the 55 bytes of fields, at 4 + 55 = 59, and is 0 because a move
  // has no text.
  EXPECT_EQ(U32At(body, 59), 0u);
}

TEST(Move, RoundTripKeepsEveryMemberAndBytes) {
  cEdMove m = FullMove();
  ASSERT_TRUE(SaveRecordFile(m, "move.dat"));
  cEdMove back;
  ASSERT_TRUE(LoadRecordFile(back, "move.dat"));
  EXPECT_TRUE(back == m);
  EXPECT_EQ(back.m_dTurnCorrection, 9.9);
  // Saving the loaded record again shows that loading changed nothing that the comparison above
  // could overlook.
  ASSERT_TRUE(SaveRecordFile(back, "move2.dat"));
  EXPECT_EQ(ReadFileBytes("move.dat"), ReadFileBytes("move2.dat"));

  cEdMove copy = m;
  EXPECT_TRUE(copy == m);
  // Changing one member at a time proves that the comparison looks at the double and at the
  // target; a comparison that skipped them would make the round trip check worthless.
  copy.m_dTurnCorrection = 9.8;
  EXPECT_FALSE(copy == m);
  copy = m;
  copy.m_cTarget = 0;
  EXPECT_FALSE(copy == m);
}

TEST(Move, OlderFilesAreUpgraded) {
  struct Case {
    int version;
    int8_t storedAnime;
    // expected after loading:
    int8_t angleReverse, distanceUnit, keepFacing, anime, targetUnit, giantPos, target;
  };
  // FullMove holds angle reverse 0, distance unit 1, keep facing 1, target unit 1, giant
  // position 2 and target 3; a version that lacks a member loads it as the table says.
  const Case cases[] = {
      {157, 1, 0, 0, 0, 0, 0, 0, 0},
      {158, 1, 0, 0, 0, 0, 0, 0, 0},  // member 5 stored (0), unit and facing still absent
      {159, 1, 0, 1, 0, 0, 0, 0, 0},
      {161, 1, 0, 1, 0, 0, 0, 0, 0},  // animation and facing absent: 0
      {162, 1, 0, 1, 1, 2, 0, 0, 0},  // animation 1 of an older file means "その他"
      {500, 1, 0, 1, 1, 2, 0, 0, 0},
      {500, 0, 0, 1, 1, 0, 0, 0, 0},  // 0 stays 0
      {767, 2, 0, 1, 1, 2, 0, 0, 3},
      {829, 1, 0, 1, 1, 2, 0, 0, 3},
      {830, 1, 0, 1, 1, 1, 0, 0, 3},
      {891, 1, 0, 1, 1, 1, 1, 0, 3},
      {892, 1, 0, 1, 1, 1, 1, 2, 3},
      {986, 1, 0, 1, 1, 1, 1, 2, 3},
  };
  // Neighbouring rows bracket the version where a member begins to be stored: the distance unit is
  // 0 at 158 and 1 at 159, the target unit changes between 830 and 891, the giant position between
  // 891 and 892.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " anime " << int(c.storedAnime));
    cEdMove stored = FullMove();
    // FullMove holds animation 2, which reads the same before and after the upgrade; each row
    // therefore stores its own value.
    stored.m_cAnime = c.storedAnime;
    cEdMove loaded;
    ASSERT_TRUE(WriteOldReadNew(stored, c.version, loaded));
    EXPECT_EQ(loaded.m_cAngleReverse, c.angleReverse);
    EXPECT_EQ(loaded.m_cDistanceUnit, c.distanceUnit);
    EXPECT_EQ(loaded.m_cKeepFacing, c.keepFacing);
    // A stored 1 becomes 2 up to version 829 and stays 1 from 830 on, while 0 and 2 come through
    // unchanged.
    EXPECT_EQ(loaded.m_cAnime, c.anime);
    EXPECT_EQ(loaded.m_cTargetUnit, c.targetUnit);
    EXPECT_EQ(loaded.m_cGiantPos, c.giantPos);
    EXPECT_EQ(loaded.m_cTarget, c.target);
    // Members every version stores come through unchanged.
    EXPECT_EQ(loaded.m_sTargetX, -16383);
    EXPECT_EQ(loaded.m_dTurnCorrection, 9.9);
    EXPECT_EQ(loaded.m_sMaxSpeed, 200);
  }
}

TEST(Move, AngleReverseOfAFileBefore158IsOff) {
  // A new record rotates the other way by default; files before 158 did not.
  cEdMove stored;
  // The table above stores angle reverse as 0 and so cannot tell a stored 0 from a missing member.
  // Here the default 1 is saved: version 157 loses it and gives 0, version 158 brings it back.
  cEdMove loaded;
  ASSERT_TRUE(WriteOldReadNew(stored, 157, loaded));
  EXPECT_EQ(loaded.m_cAngleReverse, 0);
  cEdMove current;
  ASSERT_TRUE(WriteOldReadNew(stored, 158, current));
  EXPECT_EQ(current.m_cAngleReverse, 1);
}

TEST(Move, OptionTables) {
  // Each row names a table with its first and last text, so an entry added or removed at either
  // end is noticed.
  const WordTableCase cases[] = {
      ML_WORD_TABLE(MoveSetTypeNames, "方向で指定", "目標座標で指定"),
      ML_WORD_TABLE(WarpSetTypeNames, "方向と距離で指定", "目標座標で指定"),
      ML_WORD_TABLE(MoveDirectionNames, "前", "入力方向"),
      ML_WORD_TABLE(MoveTargetTypeNames, "配置位置からの相対座標", "画面座標"),
      ML_WORD_TABLE(MoveTargetUnitNames, "(bl)で指定", "(dot)で指定"),
      ML_WORD_TABLE(WarpTargetTypeNames, "相対座標", "画面座標"),
      ML_WORD_TABLE(GiantPosNames, "キャラの中心", "歩行なら中央下、飛行なら中心"),
      ML_WORD_TABLE(TargetNoNames, "ターゲット1", "ターゲット4"),
      ML_WORD_TABLE(RotationNames, "右回り", "左向きなら左回り、右向きなら右回り"),
      ML_WORD_TABLE(MoveAnimeNames, "移動アニメ", "その他"),
      ML_WORD_TABLE(DirChangeNames, "左を向く", "最後にブロックが当たった方の逆を向く"),
      ML_WORD_TABLE(MoveTimeTypeNames, "時間と速度を指定", "速度と距離を指定"),
      ML_WORD_TABLE(CircleTimeTypeNames, "時間を指定", "速度を指定"),
      ML_WORD_TABLE(JumpTypeNames, "高さがキーで調節できない", "慣性移動速度に応じて高さを決定(主人公のみ有効)"),
      ML_WORD_TABLE(MoveDistanceUnitNames, "(hbl)で指定", "(dot)で指定"),
  };
  // Counts match the rows above by position: the third, 13, belongs to MoveDirectionNames and the
  // eleventh, 12, to DirChangeNames. A new row needs its count at the same place.
  const int counts[] = {2, 6, 13, 4, 2, 3, 3, 4, 4, 3, 12, 3, 2, 3, 2};
  ExpectWordTables(cases, counts);
  // A text from the middle, which the first and last texts and the count would not catch if
  // entries changed places.
  EXPECT_STREQ(DirChangeNames[5], "ターゲット2がいる方の逆を向く");
  // The table has three names, 0 to 2; an index just past them gives an empty text.
  EXPECT_STREQ(WordAt(MoveAnimeNames, 3), "");
}
