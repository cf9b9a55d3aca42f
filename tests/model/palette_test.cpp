// Palettes: the common palette file, stage palette files, normalising, links to entries,
// the order of inheritance and the range operations.
#include "model/palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/message_box.h"
#include "foundation/msgbox_layer.h"
#include "model_test_util.h"
#include "record_bytes.h"
#include "support/resave_kinds.h"

namespace {

// Exercises palettes of blocks, characters and items: their two file forms, the links by which
// entries and placed objects copy from them, validation, and moving or erasing ranges. The fixture
// registers its own stage palette and afterwards resets the global common palette, the project
// templates and the debug box switch, because the tests change this shared state. Inheritance
// copies one step at a time, so a stage entry must be refreshed from the common palette before the
// objects linked to it. Loads that fail must leave the target palette as it was.
class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStagePalette(&stage_);
    // Empties the record of message boxes, so that a test counting them sees only its own.
    TakeRecordedMessageBoxes();
  }
  void TearDown() override {
    // The stage palette is registered by address and must be taken out before stage_ is destroyed.
    SetStagePalette(nullptr);
    CommonPalette.SetDefault();
    PrjPaletteOptions = cPrjPaletteOptions();
    SetDebugErrorBoxes(false);
  }
  cEdPalette stage_;
};

cEdBlock NamedBlock(const char* name, int graphic) {
  cEdBlock b;
  b.m_strName = name;
  // Range tests also use the graphic number as the identity of an entry, which Order reads back.
  b.m_sGraphic = static_cast<int16_t>(graphic);
  return b;
}

TEST_F(PaletteTest, FileLayoutOfTheCommonPalette) {
  cEdPalette p;
  // A new palette already holds block 0, so the two added here become entries 1 and 2 and the file
  // counts three.
  p.m_vBlock.push_back(NamedBlock("a", 1));
  p.m_vBlock.push_back(NamedBlock("b", 2));
  ASSERT_EQ(p.SaveFile("layout.cplt4"), 1);
  std::string bytes = ReadFileString("layout.cplt4");
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(Int32At(bytes, 0), kProgramVersion);
  EXPECT_EQ(Int32At(bytes, 4), 0);   // no fields
  EXPECT_EQ(Int32At(bytes, 8), 0);   // no strings
  EXPECT_EQ(Int32At(bytes, 12), 3);  // blocks
  // Characters and items were normalised to two entries each.
  cEdPalette back;
  ASSERT_EQ(back.LoadFile("layout.cplt4"), 1);
  EXPECT_EQ(back.m_vBlock.size(), 3u);
  EXPECT_EQ(back.m_vChara.size(), 2u);
  EXPECT_EQ(back.m_vItem.size(), 2u);
  EXPECT_EQ(back.m_vBlock[2].m_strName, "b");
}

TEST_F(PaletteTest, ShortListsGetTheProjectTemplateAsEntryOne) {
  PrjPaletteOptions.templateBlock = NamedBlock("template", 44);
  PrjPaletteOptions.templateChara.m_strName = "hero template";
  PrjPaletteOptions.templateItem.m_strName = "item template";
  // A file with one block entry, written without normalising.
  {
    // Written by hand because SaveFile would normalise the short lists, and the test needs a file
    // that still has them.
    cDataFile* fp = OpenWriteFile("one.cplt4");
    ASSERT_NE(fp, nullptr);
    cEdVector<cEdBlock> blocks(1);
    cEdVector<cEdChara> charas;
    cEdVector<cEdItem> items(3);
    items[2].m_strName = "third";
    // These zeros are the palette's own field count and string count, which come before the three
    // lists.
    ASSERT_TRUE(fp->WriteUInt32(0) && fp->WriteUInt32(0));
    ASSERT_TRUE(cSerialRecord::SaveList(blocks, fp) && cSerialRecord::SaveList(charas, fp) &&
                cSerialRecord::SaveList(items, fp));
    ASSERT_EQ(CloseFile(fp), 1);
  }
  cEdPalette p;
  ASSERT_EQ(p.LoadFile("one.cplt4"), 1);
  // The block list had only entry 0, so the template was added as entry 1; the empty character
  // list received both an entry 0 and the template.
  ASSERT_EQ(p.m_vBlock.size(), 2u);
  EXPECT_EQ(p.m_vBlock[1].m_strName, "template");
  EXPECT_EQ(p.m_vBlock[1].m_sGraphic, 44);
  ASSERT_EQ(p.m_vChara.size(), 2u);
  EXPECT_EQ(p.m_vChara[1].m_strName, "hero template");
  ASSERT_EQ(p.m_vItem.size(), 3u);  // long enough: kept as it was
  // Entry 1 exists in the file, though with default contents, so the template does not replace it.
  EXPECT_EQ(p.m_vItem[1].m_strName, "");
  EXPECT_EQ(p.m_vItem[2].m_strName, "third");
}

TEST_F(PaletteTest, LoadingResetsEntryZeroAndClearsEveryInheritanceFlag) {
  cEdPalette p;
  p.m_vChara.resize(3);
  p.m_vChara[0].m_strName = "not empty";
  p.m_vChara[0].m_sGraphic = 5;
  p.m_vChara[2].m_sGraphic = 5;
  // Characters have 37 inheritance flags and items 13; the lengths must survive even though the
  // values are cleared.
  p.m_vChara[2].m_bbInherit.assign(37, 1);
  p.m_vItem.resize(2);
  p.m_vItem[1].m_bbInherit[12] = 1;
  ASSERT_EQ(p.SaveFile("flags.cplt4"), 1);
  cEdPalette back;
  ASSERT_EQ(back.LoadFile("flags.cplt4"), 1);
  ASSERT_EQ(back.m_vChara.size(), 3u);
  EXPECT_EQ(back.m_vChara[0].m_strName, "");
  EXPECT_EQ(back.m_vChara[0].m_sGraphic, 0);
  EXPECT_EQ(back.m_vChara[2].m_bbInherit, cVector<int8_t>(37, 0));
  EXPECT_EQ(back.m_vItem[1].m_bbInherit, cVector<int8_t>(13, 0));
  // Only entry 0 is reset as a whole; later entries lose their flags and keep their settings.
  EXPECT_EQ(back.m_vChara[2].m_sGraphic, 5);
}

TEST_F(PaletteTest, DamagedCommonPaletteLeavesThePaletteAsItWas) {
  cEdPalette p;
  p.m_vBlock.push_back(NamedBlock("kept", 3));
  ASSERT_EQ(p.SaveFile("whole.cplt4"), 1);
  std::string bytes = ReadFileString("whole.cplt4");
  // The cut falls in the items at the end, after the blocks could be read in full, so a loader
  // that stored each list as it went would already have changed the palette.
  ASSERT_TRUE(WriteFileBytes("cut.cplt4", bytes.substr(0, bytes.size() - 5)));
  cEdPalette q = p;
  // Differs from the name in the file, so a partial load would show as "kept".
  q.m_vBlock[1].m_strName = "mine";
  EXPECT_EQ(q.LoadFile("cut.cplt4"), 0);
  ASSERT_EQ(q.m_vBlock.size(), 2u);
  EXPECT_EQ(q.m_vBlock[1].m_strName, "mine");
}

TEST_F(PaletteTest, StagePaletteFileRoundTripAndFailures) {
  // Gives the common palette entries 0 to 5, so the link to index 5 below has a target.
  CommonPalette.m_vBlock.resize(6);
  stage_.m_vBlock.assign(1, cEdBlock());
  stage_.m_vBlock.push_back(NamedBlock("line\r\nbreak", 2));
  stage_.m_vBlock[1].m_cLinkKind = kLinkCommon;
  stage_.m_vBlock[1].m_sLinkIndex = 5;
  stage_.m_vChara.clear();  // files keep short lists as they are
  ASSERT_EQ(SaveStagePaletteFile(stage_, "stage.plt4"), 1);
  std::string bytes = ReadFileString("stage.plt4");
  EXPECT_EQ(Int32At(bytes, 0), kProgramVersion);
  // Unlike the common palette file, this one has no field and string counts before the first list.
  EXPECT_EQ(Int32At(bytes, 4), 2);  // blocks right after the version word

  cEdPalette loaded;
  loaded.m_vBlock.clear();
  ASSERT_EQ(LoadStagePaletteFile(loaded, "stage.plt4", 0), 1);
  ASSERT_EQ(loaded.m_vBlock.size(), 2u);
  EXPECT_EQ(loaded.m_vBlock[1].m_strName, "line\r\nbreak");
  EXPECT_EQ(loaded.m_vBlock[1].m_cLinkKind, kLinkCommon);
  EXPECT_EQ(loaded.m_vBlock[1].m_sLinkIndex, 5);
  // No normalising takes place here: a list saved empty comes back empty, with no entry 0 or
  // template.
  EXPECT_TRUE(loaded.m_vChara.empty());
  ASSERT_EQ(SaveStagePaletteFile(loaded, "again.plt4"), 1);
  EXPECT_EQ(ReadFileString("again.plt4"), bytes);

  ASSERT_EQ(LoadStagePaletteFile(loaded, "stage.plt4", 1), 1);
  // With 1 as the last argument, the CR LF in a name becomes a single LF; with 0 the text stays as
  // stored, which the byte-identical resave above relies on.
  EXPECT_EQ(loaded.m_vBlock[1].m_strName, "line\nbreak");

  // Missing and damaged files leave the palette unchanged.
  loaded.m_vBlock[1].m_strName = "mine";
  EXPECT_EQ(LoadStagePaletteFile(loaded, "no_such.plt4", 0), 0);
  ASSERT_TRUE(WriteFileBytes("cut.plt4", bytes.substr(0, bytes.size() - 3)));
  EXPECT_EQ(LoadStagePaletteFile(loaded, "cut.plt4", 0), 0);
  ASSERT_EQ(loaded.m_vBlock.size(), 2u);
  EXPECT_EQ(loaded.m_vBlock[1].m_strName, "mine");
}

TEST_F(PaletteTest, InheritanceRunsCommonThenStageThenPlaced) {
  CommonPalette.m_vBlock.assign(3, cEdBlock());
  CommonPalette.m_vBlock[2] = NamedBlock("stone", 30);
  stage_.m_vBlock.assign(2, cEdBlock());
  cEdBlock& entry = stage_.m_vBlock[1];
  entry.m_sGraphic = 1;
  // Flags 0 and 2 are on, and the entry takes both the name and the graphic of common entry 2, its
  // own graphic 1 becoming 30.
  LinkToPaletteEntry(entry, kLinkCommon, 2, cVector<int8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(entry.m_strName, "stone");
  EXPECT_EQ(entry.m_sGraphic, 30);

  cEdBlock placed;
  LinkToPaletteEntry(placed, kLinkStage, 1, cVector<int8_t>(11, 1));
  EXPECT_EQ(placed.m_cLinkKind, kLinkStage);
  EXPECT_EQ(placed.m_sLinkIndex, 1);
  EXPECT_EQ(placed.m_strName, "stone");
  EXPECT_EQ(placed.m_sGraphic, 30);

  // The common entry changes: the placed block sees it once the stage entry has been
  // refreshed before it.
  CommonPalette.m_vBlock[2].m_strName = "marble";
  // The placed block copies from the stage entry, which still says "stone"; it does not follow
  // that entry's own link to the common palette.
  placed.ApplyInheritance();
  EXPECT_EQ(placed.m_strName, "stone");
  entry.ApplyInheritance();
  placed.ApplyInheritance();
  EXPECT_EQ(placed.m_strName, "marble");
}

TEST_F(PaletteTest, LinkingPastTheEndClearsTheLink) {
  stage_.m_vItem.assign(3, cEdItem());
  stage_.m_vItem[2].m_strName = "gem";
  cEdItem item;
  item.m_strName = "own";
  item.m_bbInherit.assign(13, 1);
  // Three entries make 2 the last valid index, so 3 is the first one past the end. The flags
  // passed in are dropped along with the link.
  LinkToPaletteEntry(item, kLinkStage, 3, cVector<int8_t>(13, 1));
  EXPECT_EQ(item.m_cLinkKind, kLinkNone);
  EXPECT_EQ(item.m_sLinkIndex, 0);
  EXPECT_EQ(item.m_bbInherit, cVector<int8_t>(13, 0));
  EXPECT_EQ(item.m_strName, "own");

  // Link kind 0 takes the index and flags as given and copies nothing.
  LinkToPaletteEntry(item, kLinkNone, 2, cVector<int8_t>(13, 1));
  EXPECT_EQ(item.m_sLinkIndex, 2);
  EXPECT_EQ(item.m_strName, "own");

  LinkToPaletteEntry(item, kLinkStage, 2, cVector<int8_t>(13, 1));
  EXPECT_EQ(item.m_strName, "gem");
}

TEST_F(PaletteTest, FlagsOfTheWrongLengthAreTakenAfterADeveloperBox) {
  SetDebugErrorBoxes(true);
  stage_.m_vChara.assign(2, cEdChara());
  cEdChara c;
  // A character has 37 flags. The shorter list is still taken over, and the box only reports the
  // difference.
  LinkToPaletteEntry(c, kLinkStage, 1, cVector<int8_t>(34, 0));
  EXPECT_EQ(c.m_bbInherit.size(), 34u);
  std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("DefInheritCheck.size()"), std::string::npos);
  // The lengths compared are those of the character's present flags and the new ones, so once 34
  // flags are stored, another 34 raise no box.
  LinkToPaletteEntry(c, kLinkStage, 1, cVector<int8_t>(34, 0));
  EXPECT_EQ(TakeRecordedMessageBoxes().size(), 0u);  // lengths now agree
}

TEST_F(PaletteTest, ValidationPassesOverEveryEntry) {
  stage_.m_vItem.assign(2, cEdItem());
  CommonPalette.m_vBlock.assign(2, cEdBlock());
  CommonPalette.m_vBlock[1].m_sGraphic = 1;
  CommonPalette.m_vBlock[1].m_cItemPalette = kLinkStage;
  // The stage palette has items 0 and 1 only, which makes this link point just past the end.
  CommonPalette.m_vBlock[1].m_sItemIndex = 2;
  CommonPalette.m_vChara.assign(2, cEdChara());
  CommonPalette.m_vChara[1].m_cGiant = 0;
  // Pass 0 corrects values inside an entry, such as the enlargement 0 to 1; pass 1 then checks
  // links to items and sets both the index and the palette kind to 0 when the target does not
  // exist.
  CommonPalette.ValidateAll(0);
  EXPECT_EQ(CommonPalette.m_vChara[1].m_cGiant, 1);
  EXPECT_EQ(CommonPalette.m_vBlock[1].m_sItemIndex, 2);  // first pass only
  CommonPalette.ValidateAll(1);
  EXPECT_EQ(CommonPalette.m_vBlock[1].m_sItemIndex, 0);
  EXPECT_EQ(CommonPalette.m_vBlock[1].m_cItemPalette, 0);
}

// The list as the indexes its entries had before an operation (each entry's graphic number).
std::vector<int> Order(const cEdVector<cEdBlock>& list) {
  // An order of 0, 6, 7, 1 means that the old entries 6 and 7 now follow entry 0.
  std::vector<int> order;
  for (const cEdBlock& b : list) order.push_back(b.m_sGraphic);
  return order;
}

TEST(PaletteRange, MoveCopyAndEraseAsTheDialogDoes) {
  struct Case {
    const char* name;
    int from, to, dest, mode;
    std::vector<int> expected;
  } cases[] = {
      {"move forward", 3, 4, 8, kMoveRangeMove, {0, 1, 2, 5, 6, 7, 3, 4, 8, 9}},
      {"move to right after", 3, 4, 4, kMoveRangeMove, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"move to itself", 3, 4, 3, kMoveRangeMove, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"move into itself", 3, 6, 5, kMoveRangeMove, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"move back", 6, 7, 1, kMoveRangeMove, {0, 6, 7, 1, 2, 3, 4, 5, 8, 9}},
      {"move to the end", 1, 2, 10, kMoveRangeMove, {0, 3, 4, 5, 6, 7, 8, 9, 1, 2}},
      {"copy and insert", 3, 4, 1, kMoveRangeCopyInsert, {0, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"copy into itself", 3, 5, 4, kMoveRangeCopyInsert,
       {0, 1, 2, 3, 3, 4, 5, 4, 5, 6, 7, 8, 9}},
      {"erase", 2, 3, 0, kMoveRangeErase, {0, 1, 4, 5, 6, 7, 8, 9}},
      {"empty range", 5, 4, 0, kMoveRangeErase, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"range past the end", 8, 10, 0, kMoveRangeErase, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"destination past the end", 1, 1, 11, kMoveRangeMove, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  // The destination counts in the list before the change: moving 3 to 4 to destination 8 puts them
  // in front of old entry 8, so they end up at 6 and 7. Destination 10, the size, means the end.
  // An empty range, a range or destination past the end, or a move into itself changes nothing; a
  // range is not shortened to fit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cEdVector<cEdBlock> list;
    for (int i = 0; i < 10; ++i) list.push_back(NamedBlock("", i));
    MovePaletteRange(list, c.from, c.to, c.dest, c.mode);
    EXPECT_EQ(Order(list), c.expected);
  }
}

TEST(PaletteRange, ErasingDoesNotRenumberLinks) {
  cEdPalette stage;
  SetStagePalette(&stage);
  // Removes the default entry, so that each index equals the graphic number given below.
  stage.m_vBlock.clear();
  for (int i = 0; i < 10; ++i) stage.m_vBlock.push_back(NamedBlock("", i));
  stage.m_vBlock[4].m_strName = "four";
  stage.m_vBlock[6].m_strName = "six";
  cEdBlock placed;
  placed.m_sGraphic = 1;
  placed.m_cLinkKind = kLinkStage;
  placed.m_sLinkIndex = 4;
  placed.m_bbInherit[0] = 1;
  placed.ApplyInheritance();
  EXPECT_EQ(placed.m_strName, "four");
  // Erasing 2 and 3 moves every later entry down by two, so old entry 6 now stands at index 4,
  // where the link still points.
  MovePaletteRange(stage.m_vBlock, 2, 3, 0, kMoveRangeErase);
  placed.ApplyInheritance();
  EXPECT_EQ(placed.m_sLinkIndex, 4);
  EXPECT_EQ(placed.m_strName, "six");
  // This test runs without the fixture and has to unregister its local palette itself before it
  // goes out of scope.
  SetStagePalette(nullptr);
}

TEST_F(PaletteTest, ResaveKindsComeOutByteIdentical) {
  MessageBoxTestMode();
  cEdPalette p;
  p.m_vBlock.push_back(NamedBlock("a", 1));
  p.m_vChara.resize(3);
  // A flow with a memo text puts a nested list of variable length inside the character, so the
  // resave covers more than flat fields.
  p.m_vChara[2].m_vFlow.push_back(cFlow());
  p.m_vChara[2].m_vFlow[0].m_strMemo = "flow";
  p.m_vItem.resize(2);
  ASSERT_EQ(p.SaveFile("resave_in.cplt4"), 1);
  std::string message;
  ASSERT_EQ(ResaveDataFile("cplt4", "resave_in.cplt4", "resave_out.cplt4", &message), 0)
      << message;
  EXPECT_EQ(ReadFileString("resave_out.cplt4"), ReadFileString("resave_in.cplt4"));

  // A stage palette file with links into the common palette beside it.
  p.m_vBlock.push_back(NamedBlock("b", 2));
  p.m_vBlock.push_back(NamedBlock("c", 3));
  // Blocks 0 to 3 exist in this file, which makes the stage entry's link to index 3 valid.
  ASSERT_EQ(p.SaveFile("CommonPalette.cplt4"), 1);
  stage_.SetDefault();
  stage_.m_vBlock.push_back(NamedBlock("linked", 4));
  stage_.m_vBlock[1].m_cLinkKind = kLinkCommon;
  stage_.m_vBlock[1].m_sLinkIndex = 3;
  CommonPalette = p;
  ASSERT_EQ(SaveStagePaletteFile(stage_, "resave_in.plt4"), 1);
  // Clears the palette from memory, so the resave has to take the common entries from the file;
  // with the default palette alone, index 3 would have no target.
  CommonPalette.SetDefault();
  ASSERT_EQ(ResaveDataFile("plt4", "resave_in.plt4", "resave_out.plt4", &message), 0)
      << message;
  EXPECT_EQ(ReadFileString("resave_out.plt4"), ReadFileString("resave_in.plt4"));
  EXPECT_NE(ResaveDataFile("plt4", "missing.plt4", "out.plt4", &message), 0);
}

}  // namespace
