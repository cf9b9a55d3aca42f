// Items: defaults, layout, round trip with commands, upgrades, validation and inheritance.
#include "model/item.h"

#include <gtest/gtest.h>

#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "record_bytes.h"

namespace {

// The item command that changes flows (item kind 1): add or change flow `id`.
cFlowCmd FlowChange(int operation, int id) {
  cFlowCmd c;
  c.m_cItemCmd = 1;
  c.m_cKind = 1;
  // Two is what CmdParamCount(1, 1) gives, so Validate leaves the length of this list alone.
  c.m_vParam.assign(2, 0);
  c.m_vParam[0] = operation;
  c.m_vParam[1] = id;
  return c;
}

// The values differ from those of a new item, such as graphic kind 0 against 2, Z 7 against 6 and
// enlargement 10 against 1, so a member lost in saving or copying shows up.
cEdItem FullItem() {
  cEdItem i;
  i.m_strName = "Coin";
  i.m_cCondType = 1;
  i.m_sOffsetX = 640;
  i.m_sOffsetY = -640;
  i.m_sGraphic = 9;
  i.m_cGraphicKind = 0;
  i.m_sFrame = 3;
  i.m_cZ = 7;
  i.m_cTransparent = 1;
  i.m_cMark = 1;
  i.m_sMarkNo = 119;
  i.m_cShowAbove = 0;
  i.m_cTakeType = 2;
  i.m_cGiant = 10;
  // The highest index the sound table has, taken from its size so that the item stays valid when
  // the table grows.
  i.m_sSe = static_cast<int16_t>(Database.m_vSound.size() - 1);
  i.m_sCellX = 1;
  i.m_sCellY = 2;
  i.m_bbInherit[5] = 1;
  cCond c;
  c.StartNew(kCondCommonVar);
  i.m_vCond.push_back(c);
  i.m_vCmd.push_back(FlowChange(1, 26));
  return i;
}

class ItemTest : public ::testing::Test {
 protected:
  void SetUp() override { SetStagePalette(&stage_); }
  // The palette is registered by address, so it is taken out again before stage_ is destroyed with
  // the fixture.
  void TearDown() override { SetStagePalette(nullptr); }
  cEdPalette stage_;
};

TEST_F(ItemTest, NewItemIsAnItemGraphicAtZ6ShownAboveTheTaker) {
  cEdItem i;
  EXPECT_EQ(i.m_cGraphicKind, 2);
  EXPECT_EQ(i.m_cZ, 6);
  EXPECT_EQ(i.m_cShowAbove, 1);
  EXPECT_EQ(i.m_cGiant, 1);
  EXPECT_EQ(i.m_sGraphic, 0);
  EXPECT_EQ(i.m_bbInherit.size(), 13u);
  EXPECT_EQ(i.FieldCount(), 17);
}

TEST_F(ItemTest, BodyHoldsTheFieldsInTableOrder) {
  cEdItem i = FullItem();
  // With both lists empty, each takes up only its four-byte count at the end of the body.
  i.m_vCond.clear();
  i.m_vCmd.clear();
  Bytes body = SavedBody(i);
  ASSERT_EQ(U32At(body, 0), 17u);
  // link 1+2, judgement 1+1, offsets 2+2, graphic 2+1, frame 2, Z 1, transparent 1,
  // mark 1+2, then the show-above flag before the take type, enlargement and sound.
  const size_t showAbove = 4 + 3 + 2 + 4 + 3 + 2 + 1 + 1 + 3;
  EXPECT_EQ(body[showAbove], 0);
  EXPECT_EQ(body[showAbove + 1], 2);
  EXPECT_EQ(body[showAbove + 2], 10);
  // The 17 fields take 24 bytes: 19 before the show-above flag, then 1 + 1 + 1 for the flag, take
  // type and enlargement and 2 for the sound.
  const size_t fields = 4 + 24;
  EXPECT_EQ(showAbove + 5, fields);
  // The string count, the length and "Coin" with its zero take 13 bytes, which puts afterName at
  // 28 + 13 = 41.
  const size_t afterName = fields + 4 + 4 + 5;
  // A four-byte word stands before the count of 13 flags, so flag 5 is at 41 + 8 + 5 = 54 and the
  // whole body has 70 bytes.
  EXPECT_EQ(U32At(body, afterName + 4), 13u);
  EXPECT_EQ(body[afterName + 8 + 5], 1);
  EXPECT_EQ(U32At(body, afterName + 8 + 13), 0u);      // conditions
  EXPECT_EQ(U32At(body, afterName + 8 + 13 + 4), 0u);  // commands
  EXPECT_EQ(body.size(), afterName + 8 + 13 + 8);
}

TEST_F(ItemTest, RoundTripWithConditionsAndCommands) {
  cEdItem i = FullItem();
  ASSERT_TRUE(SaveRecordFile(i, "item.dat"));
  cEdItem back;
  ASSERT_TRUE(LoadRecordFile(back, "item.dat"));
  EXPECT_TRUE(back == i);
  ASSERT_EQ(back.m_vCmd.size(), 1u);
  EXPECT_EQ(back.m_vCmd[0].m_cItemCmd, 1);
  EXPECT_EQ(back.m_vCmd[0].m_vParam[1], 26);
  // Comparing bytes as well catches a member that operator== might leave out.
  EXPECT_EQ(SavedBody(back), SavedBody(i));
  back.m_vCmd[0].m_vParam[1] = 3;
  EXPECT_FALSE(back == i);
}

TEST_F(ItemTest, SoundPastTheDatabaseIsSavedAsNone) {
  cEdItem i = FullItem();
  // The first index past the table, written and read at the current version so that no upgrade
  // rule takes part.
  i.m_sSe = static_cast<int16_t>(Database.m_vSound.size());
  cEdItem back;
  ASSERT_TRUE(WriteOldReadNew(i, kProgramVersion, back));
  EXPECT_EQ(back.m_sSe, 0);
  i.m_sSe = -3;
  i.m_cGiant = 0;
  i.Validate();
  EXPECT_EQ(i.m_sSe, 0);
  EXPECT_EQ(i.m_cGiant, 1);
}

TEST_F(ItemTest, CommandsTakeTheParameterCountOfTheItemTable) {
  cEdItem i = FullItem();
  // Seven parameters are cut to the two that command 1 of kind 1 takes.
  i.m_vCmd[0].m_vParam.assign(7, 1);
  i.Validate();
  EXPECT_EQ(i.m_vCmd[0].m_vParam.size(), static_cast<size_t>(CmdParamCount(1, 1)));
  EXPECT_EQ(i.m_vCmd[0].m_vParam.size(), 2u);
}

TEST_F(ItemTest, ShotGraphicsOfOlderFilesMoveUpByOne) {
  struct Case {
    int version, kind, graphic, expected;
  } cases[] = {{218, 3, 5, 6}, {218, 3, 119, 119}, {218, 2, 5, 5}, {219, 3, 5, 5}};
  // Only the first case moves, 5 to 6: graphic 119 stays, kind 2 is not affected, and version 219
  // already stores the new number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version * 1000 + c.graphic);
    cEdItem i;
    i.m_cGraphicKind = static_cast<int8_t>(c.kind);
    i.m_sGraphic = static_cast<int16_t>(c.graphic);
    cEdItem back;
    ASSERT_TRUE(WriteOldReadNew(i, c.version, back));
    EXPECT_EQ(back.m_sGraphic, c.expected);
  }
}

TEST_F(ItemTest, CommandsAndSettingsComeFromTheLinkedEntry) {
  stage_.m_vItem.assign(2, cEdItem());
  cEdItem& entry = stage_.m_vItem[1];
  entry = FullItem();
  // The entry's own flags are cleared, so the flags copied from FullItem play no part in the
  // comparisons below.
  entry.m_bbInherit.assign(13, 0);
  cEdItem placed;
  placed.m_sGraphic = 4;
  placed.m_cLinkKind = kLinkStage;
  placed.m_sLinkIndex = 1;
  placed.m_bbInherit[kItemCommandsGroup] = 1;
  placed.m_bbInherit[9] = 1;   // take type
  placed.m_bbInherit[10] = 1;  // show above
  placed.ApplyInheritance();
  EXPECT_EQ(placed.m_vCmd, entry.m_vCmd);
  EXPECT_EQ(placed.m_cTakeType, 2);
  EXPECT_EQ(placed.m_cShowAbove, 0);
  // Groups whose flag is off keep the placed item's own values: graphic 4 and not 9, enlargement 1
  // and not 10.
  EXPECT_EQ(placed.m_sGraphic, 4);
  EXPECT_EQ(placed.m_cGiant, 1);

  cEdItem base;
  base.m_sGraphic = 1;
  // Each group has to change something in base, so FullItem needs at least one value unlike a new
  // item's in every group; a new group needs one too.
  for (int g = 0; g < 13; ++g) {
    SCOPED_TRACE(g);
    cEdItem r = base;
    r.CopyGroup(g, entry);
    EXPECT_FALSE(r == base) << "group " << g << " copied nothing";
  }

  // Index 0 or link kind 0: nothing is copied.
  cEdItem unlinked = placed;
  // The copy already holds inherited commands; emptying them first makes a wrong copy visible.
  unlinked.m_vCmd.clear();
  unlinked.m_sLinkIndex = 0;
  unlinked.ApplyInheritance();
  EXPECT_TRUE(unlinked.m_vCmd.empty());
  // A valid index again, so that only the link kind can stop the copy.
  unlinked.m_sLinkIndex = 1;
  unlinked.m_cLinkKind = kLinkNone;
  unlinked.ApplyInheritance();
  EXPECT_TRUE(unlinked.m_vCmd.empty());
}

}  // namespace
