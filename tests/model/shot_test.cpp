// The shot record: defaults, layout, round trip, upgrades, validation and its tables.
#include "model/shot.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/database_global.h"
#include "record_bytes.h"

namespace {

// A shot with every member set away from its default (the effect stays inside the
// default effect database of two entries).
cEdShot FullShot() {
  // Negative values and values wider than a byte make a lost sign or a truncated field visible
  // after a round trip.
  cEdShot s;
  s.m_cCount = 127;
  s.m_cFormation = 3;
  s.m_sFormParam[0] = 40;
  s.m_sFormParam[1] = 50;
  s.m_sFormParam[2] = 39;
  s.m_cSubject = 2;
  s.m_cDirection = 12;
  s.m_cAim = 1;
  s.m_cAimTarget = 3;
  s.m_sAngle = -7200;
  s.m_sAngleClone = 7200;
  s.m_cAngleReverse = 0;
  s.m_sSpread = 180;
  s.m_cPosByAngle = 1;
  s.m_cClones = 20;
  s.m_sOffsetX = -640;
  s.m_sOffsetXClone = 640;
  s.m_sOffsetY = -639;
  s.m_sOffsetYClone = 639;
  s.m_cMirrorX = 0;
  s.m_cMirrorY = 1;
  s.m_sGraphic = 120;
  s.m_cZ = 7;
  s.m_cTransparent = 1;
  s.m_cSameForce = 0;
  s.m_cForce = 6;
  s.m_cReserved1 = 11;
  // 10 passes validation unchanged, as does effect 1 below; a value that saving corrected would no
  // longer test the round trip.
  s.m_cGiant = 10;
  s.m_cReserved2 = 12;
  s.m_cMoveType = 6;
  s.m_sMoveParam[0] = 40;
  s.m_sMoveParam[1] = 999;
  s.m_sMoveParam[2] = 7;
  s.m_cMoveTarget = 2;
  // Move type 6 is a homing type, which the upgrade of older files would force to 1. The 0 shows
  // that the current version keeps the stored value.
  s.m_cScrollSync = 0;
  s.m_sSpeed = -200;
  s.m_sSpeedClone = 200;
  s.m_cAccelOn = 1;
  s.m_sAccel = -199;
  s.m_sAccelClone = 199;
  s.m_cRangeOn = 1;
  s.m_sRange = 64;
  s.m_sRangeClone = -40;
  s.m_cNoVanishAtEnd = 1;
  s.m_cLifeOn = 1;
  s.m_sLife = 999;
  s.m_sLifeClone = -99;
  s.m_cPierceBlock = 1;
  s.m_cPierceChara = 1;
  // Differs from the pierce characters flag on purpose, as the enemy flag below differs from the
  // hero flag: old files copy one to the other, current ones must not.
  s.m_cPierceBlockChara = 0;
  s.m_cVanishByShot = 1;
  s.m_cVanishValue = 9;
  s.m_nPower = -999999;
  s.m_sReserved3 = -300;
  s.m_cImpact = -20;
  s.m_sEffect = 1;
  s.m_cItemPalette = 2;
  s.m_sItemIndex = 33;
  s.m_cSummonType = 2;
  s.m_cFailOnHero = 1;
  s.m_cFailOnEnemy = 0;
  s.m_cSummonPalette = 1;
  s.m_sSummonIndex = 44;
  s.m_cSummonForce = 2;
  s.m_cNoScore = 1;
  s.m_cFaceAway = 1;
  s.m_cAttack = 1;
  s.m_cValidFlow = 26;
  return s;
}

}  // namespace

TEST(Shot, DefaultsOfANewRecord) {
  cEdShot s;
  // The members whose default is not zero come first; a record cleared to all zero bytes would
  // fail here.
  EXPECT_EQ(s.m_cSameForce, 1);
  EXPECT_EQ(s.m_cAngleReverse, 1);
  EXPECT_EQ(s.m_cMirrorX, 1);
  EXPECT_EQ(s.m_cMirrorY, 0);
  EXPECT_EQ(s.m_cGiant, 1);
  EXPECT_EQ(s.m_cAimTarget, 0);
  EXPECT_EQ(s.m_cMoveTarget, 0);
  EXPECT_EQ(s.m_cCount, 0);
  EXPECT_EQ(s.m_nPower, 0);
}

TEST(Shot, CurrentBodyIs105Bytes) {
  cEdShot s = FullShot();
  Bytes body = SavedBody(s);
  // 4 bytes of field count, 97 bytes of field values and a closing word of 4 bytes. The version
  // word lies before the body and is not counted.
  ASSERT_EQ(body.size(), 105u);
  EXPECT_EQ(U32At(body, 0), 64u);
  EXPECT_EQ(U32At(body, 101), 0u);
}

TEST(Shot, FileStoresTheRangeBeforeItsFlag) {
  cEdShot s;
  // Three different byte values, so the position of each byte tells the order of the fields and
  // the byte order within the range.
  s.m_sRange = 0x1234;
  s.m_cRangeOn = 0x56;
  s.m_sSpeed = 0;
  Bytes body = SavedBody(s);
  ASSERT_EQ(body.size(), 105u);
  // Field bytes up to the range: 1+1+6+1+1+1+1+2+2+1+2+1+1+2+2+2+2+1+1+2+1+1+1+1+1+1+1+1+6
  // +1+1 (move target, scroll sync) +2+2 (speed) +1+2+2 (acceleration) = 58.
  const size_t at = 4 + 58;
  // The range takes bytes 62 and 63, low byte first, and its flag follows at 64. Writing the flag
  // first would put 0x56 here and break the reading of existing files.
  EXPECT_EQ(body[at], 0x34);
  EXPECT_EQ(body[at + 1], 0x12);
  EXPECT_EQ(body[at + 2], 0x56);
}

TEST(Shot, RoundTripKeepsEveryMemberAndBytes) {
  cEdShot s = FullShot();
  ASSERT_TRUE(SaveRecordFile(s, "shot.dat"));
  cEdShot back;
  ASSERT_TRUE(LoadRecordFile(back, "shot.dat"));
  EXPECT_TRUE(back == s);
  // Reserved values have no effect to observe, but they must survive loading and saving, so they
  // are checked by value and not only through the comparison.
  EXPECT_EQ(back.m_cReserved1, 11);
  EXPECT_EQ(back.m_sReserved3, -300);
  EXPECT_EQ(back.m_sMoveParam[2], 7);
  ASSERT_TRUE(SaveRecordFile(back, "shot2.dat"));
  // Comparing the files also catches a difference in the written bytes that the comparison of
  // members would not see.
  EXPECT_EQ(ReadFileBytes("shot.dat"), ReadFileBytes("shot2.dat"));

  // The round trip above proves little if the comparison skips members. These changes show that it
  // reaches the last element of an array and a reserved member.
  cEdShot copy = s;
  EXPECT_TRUE(copy == s);
  copy.m_sFormParam[2] = 38;  // the third value of a three-value member
  EXPECT_FALSE(copy == s);
  copy = s;
  copy.m_cReserved2 = 0;
  EXPECT_FALSE(copy == s);
}

TEST(Shot, OlderFilesAreUpgraded) {
  // One upgrade rule: store sets the members, the record is written as a file of the given
  // version, and check looks at what the current reader makes of it.
  struct Case {
    const char* what;
    int version;
    void (*store)(cEdShot&);
    void (*check)(const cEdShot&);
  };
  // Where a rule has a limit, cases on both sides pin it, such as 196 and 197. The stored values
  // contradict the upgraded ones: a file of 211 with move type 6 and scroll setting 0 must load as
  // 1, so a reader that took over the stored value would fail.
  const Case cases[] = {
      {"fail on enemy follows fail on hero before 197", 196,
       [](cEdShot& s) { s.m_cFailOnHero = 1; s.m_cFailOnEnemy = 0; },
       [](const cEdShot& s) { EXPECT_EQ(s.m_cFailOnEnemy, 1); }},
      {"fail on enemy stored from 197", 197,
       [](cEdShot& s) { s.m_cFailOnHero = 1; s.m_cFailOnEnemy = 0; },
       [](const cEdShot& s) { EXPECT_EQ(s.m_cFailOnEnemy, 0); }},
      {"homing shots of 211 follow automatic scrolling whatever was stored", 211,
       [](cEdShot& s) { s.m_cMoveType = 6; s.m_cScrollSync = 0; },
       [](const cEdShot& s) { EXPECT_EQ(s.m_cScrollSync, 1); }},
      {"other shots of 211 do not", 211,
       [](cEdShot& s) { s.m_cMoveType = 8; s.m_cScrollSync = 1; },
       [](const cEdShot& s) { EXPECT_EQ(s.m_cScrollSync, 0); }},
      {"move type 4 of 150 follows scrolling", 150,
       [](cEdShot& s) { s.m_cMoveType = 4; },
       [](const cEdShot& s) { EXPECT_EQ(s.m_cScrollSync, 1); }},
      {"scroll setting of 212 is kept", 212,
       [](cEdShot& s) { s.m_cMoveType = 6; s.m_cScrollSync = 0; },
       [](const cEdShot& s) {
         EXPECT_EQ(s.m_cScrollSync, 0);
         EXPECT_EQ(s.m_cAccelOn, 0);  // acceleration came with 213
         EXPECT_EQ(s.m_sAccel, 0);
       }},
      {"acceleration stored from 213", 213,
       [](cEdShot& s) { s.m_cAccelOn = 1; s.m_sAccel = 5; s.m_sAccelClone = -5; },
       [](const cEdShot& s) {
         EXPECT_EQ(s.m_cAccelOn, 1);
         EXPECT_EQ(s.m_sAccel, 5);
         EXPECT_EQ(s.m_sAccelClone, -5);
       }},
      {"pierce block characters follows pierce characters before 636", 635,
       [](cEdShot& s) { s.m_cPierceChara = 1; s.m_cPierceBlockChara = 0; },
       [](const cEdShot& s) { EXPECT_EQ(s.m_cPierceBlockChara, 1); }},
      {"pierce block characters stored from 636", 636,
       [](cEdShot& s) { s.m_cPierceChara = 1; s.m_cPierceBlockChara = 0; },
       [](const cEdShot& s) { EXPECT_EQ(s.m_cPierceBlockChara, 0); }},
      {"subject of 670 is the target", 670,
       [](cEdShot& s) { s.m_cSubject = 2; },
       [](const cEdShot& s) { EXPECT_EQ(s.m_cSubject, 0); }},
      {"subject stored from 671", 671,
       [](cEdShot& s) { s.m_cSubject = 2; },
       [](const cEdShot& s) { EXPECT_EQ(s.m_cSubject, 2); }},
      {"rotation reverse off before 158", 157,
       [](cEdShot& s) { s.m_cAngleReverse = 1; },
       [](const cEdShot& s) { EXPECT_EQ(s.m_cAngleReverse, 0); }},
      {"targets, attack and valid flow absent before their versions", 761,
       [](cEdShot& s) { s.m_cAimTarget = 3; s.m_cMoveTarget = 2; s.m_cAttack = 1; s.m_cValidFlow = 4; },
       [](const cEdShot& s) {
         EXPECT_EQ(s.m_cAimTarget, 0);
         EXPECT_EQ(s.m_cMoveTarget, 0);
         EXPECT_EQ(s.m_cAttack, 0);
         EXPECT_EQ(s.m_cValidFlow, 0);
       }},
      {"attack and valid flow stored from 762", 762,
       [](cEdShot& s) { s.m_cAimTarget = 3; s.m_cAttack = 1; s.m_cValidFlow = 4; },
       [](const cEdShot& s) {
         // Still 0 although 3 was set: the aim target is not yet kept at 762, unlike the attack
         // and valid flow members.
         EXPECT_EQ(s.m_cAimTarget, 0);
         EXPECT_EQ(s.m_cAttack, 1);
         EXPECT_EQ(s.m_cValidFlow, 4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cEdShot stored;
    // Also a check on alignment: reading an earlier field with the wrong width or presence for
    // that version would shift this one away from 4321.
    stored.m_nPower = 4321;  // stored by every version
    c.store(stored);
    cEdShot loaded;
    ASSERT_TRUE(WriteOldReadNew(stored, c.version, loaded));
    EXPECT_EQ(loaded.m_nPower, 4321);
    c.check(loaded);
  }
}

TEST(Shot, ValidationFixesEnlargementAndEffect) {
  struct Case {
    int8_t giant;
    int16_t effect;
    int8_t giantAfter;
    int16_t effectAfter;
  };
  // Taken from the database so that the upper limit follows its size; with two entries the last
  // valid index is 1.
  const int16_t last = static_cast<int16_t>(Database.m_vEffect.size() - 1);
  // Enlargement and effect before, then after. An enlargement below 1 becomes 1. An effect outside
  // the database becomes 0 rather than the nearest valid index, so 30000 gives 0 and not the last
  // entry. Each is corrected without touching the other: {10, 30000} keeps its 10.
  const Case cases[] = {
      {0, last, 1, last}, {-5, 0, 1, 0}, {1, -1, 1, 0}, {10, 30000, 10, 0}, {3, 1, 3, 1},
  };
  for (const Case& c : cases) {
    cEdShot v;
    v.m_cGiant = c.giant;
    v.m_sEffect = c.effect;
    v.Validate();
    // Cast to int because a stream prints an int8_t as a character.
    EXPECT_EQ(v.m_cGiant, c.giantAfter) << int(c.giant);
    EXPECT_EQ(v.m_sEffect, c.effectAfter) << c.effect;
  }
}

TEST(Shot, ValidationRunsOnSave) {
  cEdShot s;
  s.m_cGiant = 0;
  s.m_sEffect = -3;
  // Saving changes the record passed to it, so callers must expect the corrected values afterwards
  // and cannot keep an invalid one for later.
  ASSERT_TRUE(SaveRecordFile(s, "shot_validate.dat"));
  EXPECT_EQ(s.m_cGiant, 1);  // the record in memory is normalised too
  EXPECT_EQ(s.m_sEffect, 0);
  cEdShot back;
  ASSERT_TRUE(LoadRecordFile(back, "shot_validate.dat"));
  EXPECT_EQ(back.m_cGiant, 1);
}

TEST(Shot, FormationAndMoveTypeTables) {
  EXPECT_STREQ(ShotFormationNames[0], "直進A");
  EXPECT_STREQ(ShotFormationNames[5], "包囲");
  EXPECT_EQ(ShotFormationTable[5].param[0].def, 6);
  EXPECT_STREQ(ShotFormationTable[3].param[1].label, "列の数");
  EXPECT_EQ(ShotFormationTable[3].param[1].min, 1);
  EXPECT_EQ(ShotFormationTable[2].param[0].def, 30);
  EXPECT_STREQ(ShotFormationTable[4].param[0].label, "");  // 爆発 has no parameters
  EXPECT_STREQ(ShotMoveTypeNames[0], "直進");
  EXPECT_STREQ(ShotMoveTypeNames[9], "落下");
  EXPECT_EQ(ShotMoveTypeTable[4].param[1].def, 999);
  EXPECT_EQ(ShotMoveTypeTable[8].param[2].max, 359);
  EXPECT_STREQ(ShotMoveTypeTable[7].param[2].label, "対象勢力");
  // An empty string follows the last name, at the index equal to the count. Code that walks the
  // list stops there, so a name added without keeping it would run past the end.
  EXPECT_STREQ(ShotFormationNames[kShotFormationCount], "");
  EXPECT_STREQ(ShotMoveTypeNames[kShotMoveTypeCount], "");
  // Covers every move type, so adding or reordering types shows up here. The homing types are 4 to
  // 7, the same ones that the scroll upgrade of older files goes by.
  for (int t = 0; t < kShotMoveTypeCount; ++t) EXPECT_EQ(IsHomingMoveType(t), t >= 4 && t <= 7);

  EXPECT_EQ(WordCount(ShotSubjectNames), 3);
  EXPECT_STREQ(ShotItemPaletteNames[0], "なし");
  EXPECT_EQ(WordCount(SummonTypeNames), 3);
  EXPECT_STREQ(SummonForceNames[2], "番号で指定");
  // The end mark again: there are two palette names, at 0 and 1.
  EXPECT_STREQ(SummonPaletteNames[2], "");
}

TEST(Shot, ValidationRunsOnLoad) {
  // A file holding an enlargement of 0 and an effect beyond the database (a hand-made or
  // damaged file: the program's own writer validates first).
  cEdShot s;
  // Starts from a valid default record, which is then damaged byte by byte; setting the bad values
  // in memory would not do, since saving corrects them.
  ASSERT_TRUE(SaveRecordFile(s, "shot_bad.dat"));
  Bytes bytes = ReadFileBytes("shot_bad.dat");
  ASSERT_EQ(bytes.size(), 4u + 105u);
  const size_t fields = 4 + 4;  // version word and field count
  // Guards the offset. A new record has enlargement 1, so if the layout moves, the test stops here
  // instead of damaging some other field.
  ASSERT_EQ(bytes[fields + 38], 1);  // the enlargement
  bytes[fields + 38] = 0;
  // Low byte first, making 32767. That is positive and far beyond the database, so it exercises
  // the upper limit rather than the check for negative values.
  bytes[fields + 81] = 0xFF;  // the effect: 0x7FFF
  bytes[fields + 82] = 0x7F;
  FILE* fp = std::fopen("shot_bad.dat", "wb");
  ASSERT_NE(fp, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), fp);
  std::fclose(fp);
  cEdShot back;
  // A value other than the expected 0, so the result must come from loading and not from what the
  // record held before.
  back.m_sEffect = 1;
  ASSERT_TRUE(LoadRecordFile(back, "shot_bad.dat"));
  EXPECT_EQ(back.m_cGiant, 1);
  EXPECT_EQ(back.m_sEffect, 0);
}
