// Characters: defaults, layout per version, the upgrades of older files (the inserted
// inheritance flags among them), validation, flows and inheritance.
#include "model/chara.h"

#include <gtest/gtest.h>

#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "record_bytes.h"

namespace {

// A flow with one command, so that validation keeps it.
cFlow FlowWithMemo(const char* memo) {
  cFlow f;
  // Validation drops a flow that is still like a new one, so the memo keeps this one in the list.
  // It also labels the flow, which lets the tests see which flows came back and in what order.
  f.m_strMemo = memo;
  f.m_cTiming = 2;
  return f;
}

// Members set here whose default is pinned below get another value, such as m_cZ 7 against 3,
// m_nHp 999999 against 10 and m_cInvincibleEffect 9 against 0, so a member lost on the way through
// a file shows as a mismatch.
cEdChara FullChara() {
  cEdChara c;
  c.m_strName = "Hero";
  c.m_sGraphic = 7;
  c.m_cClones = 4;
  c.m_sOffsetX = -640;
  c.m_cZ = 7;
  c.m_cInitEffectExec = 2;
  c.m_cDeathEffectExec = 1;
  c.m_cInvincibleEffect = 9;
  c.m_cScrollSync = 1;
  c.m_cBodyHitRange = 3;
  c.m_nHp = 999999;
  c.m_nDefence = 123456;
  c.m_nScore = -999999;
  c.m_sGroupNo = 59;
  c.m_cActJudge = 2;
  c.m_sCellX = 3;
  c.m_sCellY = 4;
  c.m_nHeldItem = -1;
  // Index 36 is the last of the 37 flags, so a list cut short by one loses it.
  c.m_bbInherit[36] = 1;
  cCond cond;
  cond.StartNew(kCondDistance);
  c.m_vCond.push_back(cond);
  c.m_vFlow.push_back(FlowWithMemo("walk"));
  return c;
}

// Points the global stage palette at a member of the fixture, so that links of kind kLinkStage
// resolve to entries the test fills in. TearDown clears the pointer because stage_ dies with the
// fixture, and gtest builds a new fixture for each test.
class CharaTest : public ::testing::Test {
 protected:
  void SetUp() override { SetStagePalette(&stage_); }
  void TearDown() override { SetStagePalette(nullptr); }
  cEdPalette stage_;
};

TEST_F(CharaTest, DefaultsOfANewCharacter) {
  cEdChara c;
  EXPECT_EQ(c.m_cGraphicKind, 1);
  EXPECT_EQ(c.m_cZ, 3);
  EXPECT_EQ(c.m_cInitEffectLoop, 1);
  EXPECT_EQ(c.m_cOperator, 1);
  EXPECT_EQ(c.m_cForce, 1);
  EXPECT_EQ(c.m_cFacingFixed, 1);
  EXPECT_EQ(c.m_cGiant, 1);
  EXPECT_EQ(c.m_nHp, 10);
  EXPECT_EQ(c.m_sInertiaStop, 10);
  EXPECT_EQ(c.m_cHoldsItem, 1);
  EXPECT_EQ(c.m_cInvincibleEffect, 0);
  EXPECT_EQ(c.m_bbInherit.size(), 37u);
  // Changes one number and one list first, so SetEmpty has both to reset.
  c.m_sGraphic = 5;
  c.m_vFlow.push_back(FlowWithMemo("x"));
  c.SetEmpty();
  EXPECT_EQ(c.m_sGraphic, 0);
  EXPECT_TRUE(c.m_vFlow.empty());
}

TEST_F(CharaTest, BodyOfTheCurrentVersion) {
  cEdChara c = FullChara();
  // With both lists empty, their counts are the last two words of the body and the offsets below
  // stay fixed.
  c.m_vCond.clear();
  c.m_vFlow.clear();
  Bytes body = SavedBody(c);
  EXPECT_EQ(c.FieldCount(), 53);
  ASSERT_GT(body.size(), 4u);
  EXPECT_EQ(U32At(body, 0), 53u);
  // 53 fields: 36 one-byte, 11 two-byte, 6 four-byte.
  const size_t fields = 4 + 36 + 22 + 24;
  EXPECT_EQ(U32At(body, fields), 1u);
  // The fields end at 4 + 36 + 22 + 24 = 86. The word just checked, four more bytes and five for
  // the name lead to 99, so the held item lies at 103, the flag count at 107, the flags from 111,
  // the two list counts at 148 and 152, and the body ends at 156.
  const size_t afterName = fields + 4 + 4 + 5;
  EXPECT_EQ(U32At(body, afterName + 4), 0xFFFFFFFFu);  // the held item
  EXPECT_EQ(U32At(body, afterName + 8), 37u);
  EXPECT_EQ(body[afterName + 12 + 36], 1);
  EXPECT_EQ(U32At(body, afterName + 12 + 37), 0u);      // no conditions
  EXPECT_EQ(U32At(body, afterName + 12 + 37 + 4), 0u);  // no flows
  EXPECT_EQ(body.size(), afterName + 12 + 37 + 8);
}

TEST_F(CharaTest, RoundTripWithConditionsAndFlows) {
  cEdChara c = FullChara();
  cFlow second = FlowWithMemo("jump");
  cFlowCmd cmd;
  cmd.m_cKind = kCmdWait;
  second.m_vCmd.push_back(cmd);
  c.m_vFlow.push_back(second);
  ASSERT_TRUE(SaveRecordFile(c, "chara.dat"));
  cEdChara back;
  ASSERT_TRUE(LoadRecordFile(back, "chara.dat"));
  EXPECT_TRUE(back == c);
  ASSERT_EQ(back.m_vFlow.size(), 2u);
  EXPECT_EQ(back.m_vFlow[1].m_strMemo, "jump");
  EXPECT_EQ(back.m_nHeldItem, -1);
  // Comparing the bytes as well catches a difference that operator== might pass over.
  EXPECT_EQ(SavedBody(back), SavedBody(c));
  back.m_vFlow[1].m_strMemo = "run";
  EXPECT_FALSE(back == c);
}

// The game player outside test play reads a character without its flows for test play only,
// the others in their order.
TEST_F(CharaTest, FlowsForTestPlayOnlyAreDroppedWhileReadingOnlyWhenAsked) {
  cEdChara c = FullChara();
  cFlow testOnly = FlowWithMemo("test");
  testOnly.m_cTestOnly = 1;
  // The flow to be dropped goes in front, so the others have to close up: test, walk, last becomes
  // walk, last.
  c.m_vFlow.insert(c.m_vFlow.begin(), testOnly);
  c.m_vFlow.push_back(FlowWithMemo("last"));
  ASSERT_TRUE(SaveRecordFile(c, "chara.dat"));
  cEdChara kept, dropped;
  ASSERT_TRUE(LoadRecordFile(kept, "chara.dat"));
  EXPECT_EQ(kept.m_vFlow.size(), 3u);
  SetDropTestPlaySubFlows(1);
  const bool ok = LoadRecordFile(dropped, "chara.dat");
  // The switch is global. It is set back before the assertion on ok, because a failing ASSERT
  // leaves the test at once and later tests would then read with the switch still on.
  SetDropTestPlaySubFlows(0);
  ASSERT_TRUE(ok);
  ASSERT_EQ(dropped.m_vFlow.size(), 2u);
  EXPECT_EQ(dropped.m_vFlow[0].m_strMemo, "walk");
  EXPECT_EQ(dropped.m_vFlow[1].m_strMemo, "last");
}

// Flags of a version-150 file, 34 of them, each holding its old position + 40.
TEST_F(CharaTest, OldFlagsMakeRoomForTheThreeGroupsAddedLater) {
  cEdChara c;
  c.m_sGraphic = 1;
  c.m_bbInherit.resize(34);
  for (int i = 0; i < 34; ++i) c.m_bbInherit[i] = static_cast<int8_t>(40 + i);
  cEdChara back;
  ASSERT_TRUE(WriteOldReadNew(c, 150, back));
  ASSERT_EQ(back.m_bbInherit.size(), 37u);
  int expected[37];
  // Old flags 0 to 20 stay, 21 to 23 move up by one, 24 to 26 by two and 27 to 33 by three. The
  // gaps at 21, 25 and 29 are filled with 1. Old flag 27, for example, holds 67 and lands at 30.
  for (int i = 0; i <= 20; ++i) expected[i] = 40 + i;
  expected[21] = 1;
  for (int i = 21; i <= 23; ++i) expected[i + 1] = 40 + i;
  expected[25] = 1;
  for (int i = 24; i <= 26; ++i) expected[i + 2] = 40 + i;
  expected[29] = 1;
  for (int i = 27; i <= 33; ++i) expected[i + 3] = 40 + i;
  for (int i = 0; i < 37; ++i) EXPECT_EQ(back.m_bbInherit[i], expected[i]) << "flag " << i;
}

// The versions stand on both sides of each step: 167 and 168 for flag 29, 200 and 201 for flag 25,
// 209 and 210 for flag 21. The flags start at 0, so a 1 after reading was set by the upgrade.
TEST_F(CharaTest, EachInsertionStepOpensItsOwnFlag) {
  struct Case {
    int version;
    int opened[3];  // set flags, -1 for none
  } cases[] = {
      {167, {21, 25, 29}}, {168, {21, 25, -1}}, {200, {21, 25, -1}},
      {201, {21, -1, -1}}, {209, {21, -1, -1}}, {210, {-1, -1, -1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.version);
    cEdChara c;
    c.m_sGraphic = 1;
    cEdChara back;
    ASSERT_TRUE(WriteOldReadNew(c, k.version, back));
    ASSERT_EQ(back.m_bbInherit.size(), 37u);
    for (int i = 0; i < 37; ++i) {
      // An entry of -1 matches no index, so it opens nothing.
      bool open = i == k.opened[0] || i == k.opened[1] || i == k.opened[2];
      EXPECT_EQ(back.m_bbInherit[i], open ? 1 : 0) << "flag " << i;
    }
  }
}

// One filled character is written at several versions. A member the old layout lacks comes back
// with a fixed value instead of the stored one. That value need not be the default of a new
// character: the invincible effect becomes 1 here, while a new character has 0.
TEST_F(CharaTest, MembersOlderFilesLackTakeTheBehaviourOfTheirTime) {
  cEdChara c = FullChara();
  c.m_vFlow.clear();
  struct Case {
    int version;
    int defence, exec, hitRange, scrollSync, invEffect;
  } cases[] = {
      {150, 0, 0, 0, 0, 1},        {195, 123456, 0, 0, 0, 1},
      {200, 123456, 2, 0, 0, 1},   {209, 123456, 2, 3, 0, 1},
      {284, 123456, 2, 3, 1, 1},   {kProgramVersion, 123456, 2, 3, 1, 9},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.version);
    cEdChara back;
    ASSERT_TRUE(WriteOldReadNew(c, k.version, back));
    EXPECT_EQ(back.m_nDefence, k.defence);
    EXPECT_EQ(back.m_cInitEffectExec, k.exec);
    // FullChara stores 2 and 1 for the two exec members, and both appear from the same row on, so
    // one column serves for both.
    EXPECT_EQ(back.m_cDeathEffectExec, k.exec ? 1 : 0);
    EXPECT_EQ(back.m_cBodyHitRange, k.hitRange);
    EXPECT_EQ(back.m_cScrollSync, k.scrollSync);
    EXPECT_EQ(back.m_cInvincibleEffect, k.invEffect);
    EXPECT_EQ(back.m_strName, "Hero");
    // If the reader took a wrong set of fields for the version, the later members would be read
    // from shifted bytes and this one would differ.
    EXPECT_EQ(back.m_nScore, -999999);  // a member after the inserted ones
  }
}

// Up to version 205 a stored 2 becomes 3, while 0 and 1 keep their meaning. From 206 on a 2 is
// read as it stands.
TEST_F(CharaTest, BodyHitRangesOfVersion205MoveUp) {
  struct Case {
    int version, range, expected;
  } cases[] = {{205, 2, 3}, {205, 1, 1}, {205, 0, 0}, {206, 2, 2}, {201, 2, 3}};
  for (const Case& k : cases) {
    // The trace joins both inputs: version 205 with range 2 prints 2052.
    SCOPED_TRACE(k.version * 10 + k.range);
    cEdChara c;
    c.m_cBodyHitRange = static_cast<int8_t>(k.range);
    cEdChara back;
    ASSERT_TRUE(WriteOldReadNew(c, k.version, back));
    EXPECT_EQ(back.m_cBodyHitRange, k.expected);
  }
}

TEST_F(CharaTest, ShotGraphicsOfOlderFilesMoveUpByOne) {
  cEdChara c;
  c.m_cGraphicKind = 3;
  c.m_sGraphic = 5;
  cEdChara back;
  ASSERT_TRUE(WriteOldReadNew(c, 218, back));
  EXPECT_EQ(back.m_sGraphic, 6);
  // 119 is the upper limit of the move, so it stays instead of becoming 120.
  c.m_sGraphic = 119;
  ASSERT_TRUE(WriteOldReadNew(c, 218, back));
  EXPECT_EQ(back.m_sGraphic, 119);
}

TEST_F(CharaTest, PlayerCharacterNeitherClonesNorActsAsBlock) {
  cEdChara c;
  c.m_sGraphic = 1;
  c.m_cOperator = 0;
  c.m_cClones = 3;
  c.m_cActsAsBlock = 1;
  cEdChara back;
  ASSERT_TRUE(WriteOldReadNew(c, kProgramVersion, back));
  EXPECT_EQ(back.m_cClones, 0);
  EXPECT_EQ(back.m_cActsAsBlock, 0);
  // The clone count and the block flag are set again so that this half does not depend on what the
  // write did to c. Only the operator differs from the first half.
  c.m_cOperator = 1;
  c.m_cClones = 3;
  c.m_cActsAsBlock = 1;
  c.Validate();
  EXPECT_EQ(c.m_cClones, 3);
  EXPECT_EQ(c.m_cActsAsBlock, 1);
}

TEST_F(CharaTest, ReferencesPastTheirListsFallBack) {
  // The limits come from the loaded lists, so the test follows their sizes. The second half uses
  // size - 1, so the lists must not be empty.
  const int bmp = static_cast<int>(Database.m_vBmpCharaExc.size());
  const int animeSets = static_cast<int>(Database.m_vAnimeSet.size());
  const int charaEffects = static_cast<int>(Database.m_vCharaEffect.size());
  const int effects = static_cast<int>(Database.m_vEffect.size());
  cEdChara c;
  c.m_cGraphicKind = 4;
  // An index equal to the size is the first one past the end.
  c.m_sGraphic = static_cast<int16_t>(bmp);
  c.m_cGiant = 0;
  c.m_sAnimeSet = static_cast<int16_t>(animeSets);
  c.m_sInitEffect = -1;
  c.m_sDeathEffect = static_cast<int16_t>(charaEffects);
  c.m_sBodyEffect = static_cast<int16_t>(effects);
  c.m_cLinkKind = kLinkCommon;
  c.m_sLinkIndex = static_cast<int16_t>(CommonPalette.m_vChara.size());
  c.Validate();
  // The graphic falls back to 1 and not to 0, since a cell with graphic 0 counts as empty.
  EXPECT_EQ(c.m_sGraphic, 1);
  EXPECT_EQ(c.m_cGiant, 1);
  EXPECT_EQ(c.m_sAnimeSet, 0);
  EXPECT_EQ(c.m_sInitEffect, 0);
  EXPECT_EQ(c.m_sDeathEffect, 0);
  EXPECT_EQ(c.m_sBodyEffect, 0);
  // A link past its list is dropped as a whole, both the kind and the index.
  EXPECT_EQ(c.m_cLinkKind, kLinkNone);
  EXPECT_EQ(c.m_sLinkIndex, 0);

  cEdChara inside;
  inside.m_cGraphicKind = 4;
  inside.m_sGraphic = static_cast<int16_t>(bmp - 1);
  inside.m_sAnimeSet = static_cast<int16_t>(animeSets - 1);
  inside.m_sBodyEffect = static_cast<int16_t>(effects - 1);
  inside.m_cGiant = 10;
  inside.Validate();
  EXPECT_EQ(inside.m_sGraphic, bmp - 1);
  EXPECT_EQ(inside.m_sAnimeSet, animeSets - 1);
  EXPECT_EQ(inside.m_sBodyEffect, effects - 1);
  EXPECT_EQ(inside.m_cGiant, 10);
  // A graphic of another kind is not checked against the character bitmaps.
  inside.m_cGraphicKind = 1;
  inside.m_sGraphic = 999;
  inside.Validate();
  EXPECT_EQ(inside.m_sGraphic, 999);
}

TEST_F(CharaTest, EmptyFlowsDisappearOnTheNextSave) {
  cEdChara c;
  c.m_sGraphic = 1;
  c.m_vFlow.push_back(cFlow());
  c.m_vFlow.push_back(FlowWithMemo("keep"));
  cFlow withId;
  withId.m_cId = 3;
  c.m_vFlow.push_back(withId);
  c.m_vFlow.push_back(cFlow());
  cFlow withCmd;
  // A command left at its defaults is enough to keep the flow.
  withCmd.m_vCmd.push_back(cFlowCmd());
  c.m_vFlow.push_back(withCmd);
  cEdChara back;
  ASSERT_TRUE(WriteOldReadNew(c, kProgramVersion, back));
  ASSERT_EQ(back.m_vFlow.size(), 3u);
  EXPECT_EQ(back.m_vFlow[0].m_strMemo, "keep");
  EXPECT_EQ(back.m_vFlow[1].m_cId, 3);
  EXPECT_EQ(back.m_vFlow[2].m_vCmd.size(), 1u);
}

TEST_F(CharaTest, FlowsAndSettingsComeFromTheLinkedEntry) {
  // The list gets its size before the reference is taken, since resizing it later could leave
  // entry dangling.
  stage_.m_vChara.assign(3, cEdChara());
  cEdChara& entry = stage_.m_vChara[1];
  entry = FullChara();
  entry.m_bbInherit.assign(37, 0);
  entry.m_cOperator = 0;
  entry.m_vFlow.push_back(FlowWithMemo("second"));

  cEdChara placed;
  placed.m_sGraphic = 2;
  placed.m_cLinkKind = kLinkStage;
  placed.m_sLinkIndex = 1;
  placed.m_bbInherit[kCharaFlowsGroup] = 1;
  placed.m_bbInherit[29] = 1;  // defence
  placed.m_bbInherit[9] = 1;   // graphic kind, number and offset
  placed.ApplyInheritance();
  EXPECT_EQ(placed.m_vFlow, entry.m_vFlow);
  EXPECT_EQ(placed.m_nDefence, 123456);
  EXPECT_EQ(placed.m_sGraphic, 7);
  // The entry holds 0 here, so the 1 shows that an unflagged group is left alone.
  EXPECT_EQ(placed.m_cOperator, 1);  // group 1 was not flagged
  EXPECT_EQ(placed.m_strName, "");

  // The copy is deep: changing the entry afterwards leaves the placed record alone.
  entry.m_vFlow[0].m_strMemo = "changed";
  EXPECT_EQ(placed.m_vFlow[0].m_strMemo, "walk");

  // Every group copies something that differs from a default character.
  cEdChara other = FullChara();
  // These members fill in what FullChara leaves alone. A new group needs a member here that
  // differs from the default, or the loop below reports it.
  other.m_cCondType = 1;
  other.m_cFaceRight = 1;
  other.m_sOffsetY = 5;
  other.m_sAnimeSet = 1;
  other.m_cTransparent = 1;
  other.m_sInitEffect = 1;
  other.m_sDeathEffect = 1;
  other.m_sMarkNo = 2;
  other.m_cFacingFixed = 0;
  other.m_cFlight = 2;
  other.m_cActsAsBlock = 1;
  other.m_cGiant = 3;
  other.m_cViewRange = 8;
  other.m_nSp = 4;
  other.m_nBodyPower = 6;
  other.m_cBodyImpact = -3;
  other.m_sBodyEffect = 1;
  other.m_cImpactResist = 2;
  other.m_sInertiaStop = 200;
  other.m_cOperator = 0;
  other.m_cForce = 5;
  other.m_cCharaId = 9;
  other.m_cHoldsItem = 0;
  cEdChara base;
  // With graphic 0 both records could count as empty cells and compare equal, which would hide a
  // copied member.
  base.m_sGraphic = 1;
  for (int g = 0; g < 37; ++g) {
    SCOPED_TRACE(g);
    // Starting from base each time keeps the difference made by one group from covering for the
    // next.
    cEdChara r = base;
    r.CopyGroup(g, other);
    EXPECT_FALSE(r == base) << "group " << g << " copied nothing";
  }
}

TEST_F(CharaTest, EmptyCellsAreEqualAndFlowsTakePartInEquality) {
  cEdChara a, b;
  a.m_vFlow.push_back(FlowWithMemo("x"));
  // Both cells have graphic 0, so the extra flow in a does not count. Once both have graphic 1 it
  // does.
  EXPECT_TRUE(a == b);
  a.m_sGraphic = b.m_sGraphic = 1;
  EXPECT_FALSE(a == b);
  b.m_vFlow = a.m_vFlow;
  EXPECT_TRUE(a == b);
}

}  // namespace
