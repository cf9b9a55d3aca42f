// The command picker's descriptors: buttons, dialogs and the spare buttons.
#include "editor/commands/cmd_picker_table.h"

#include <gtest/gtest.h>

#include "model/command_kinds.h"

namespace {

// The list index is the command kind. Button ids run as 1266 + kind up to kind 32 (1298), then as
// 1267 + kind from kind 33 (1300), because 1299 is stepped over.
TEST(CmdPickerTable, ButtonsSkip1299AndKindsMapToTheirDialogs) {
  const cVector<cCmdButtonDesc> d = MakeCharaPickerDescs();
  ASSERT_EQ(size_t(kPickerDescCount), d.size());
  // Entry 0 stands for no command and exists so that kinds can index the list directly.
  EXPECT_EQ(0, d.At(0).m_wButtonId);
  EXPECT_EQ(0, d.At(0).m_wDialogId);
  struct Case { int k, button, dialog; } cases[] = {
      {1, 1267, 207},  {2, 1268, 208},  {3, 1269, 259}, {4, 1270, 260}, {5, 1271, 261},
      {6, 1272, 214},  {7, 1273, 262},  {8, 1274, 273}, {27, 1293, 230}, {28, 1294, 227},
      {32, 1298, 233}, {33, 1300, 238}, {39, 1306, 280}, {40, 1307, 0},  {45, 1312, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.button, d.At(c.k).m_wButtonId) << c.k;
    EXPECT_EQ(c.dialog, d.At(c.k).m_wDialogId) << c.k;
    // A button is enabled exactly when it has a dialog; kinds 40 and 45 own a button id but stay
    // disabled.
    EXPECT_EQ(c.dialog ? 1 : 0, d.At(c.k).m_bEnabled) << c.k;
  }
  // Each flow kind needs a dialog, so raising kFlowKindCount without adding one fails here.
  for (int k = 1; k < kFlowKindCount; ++k) EXPECT_NE(0, d.At(k).m_wDialogId) << k;
}

TEST(CmdPickerTable, OnlyCommandButtonsDispatch) {
  const cVector<cCmdButtonDesc> d = MakeCharaPickerDescs();
  EXPECT_EQ(2, FindPickerKind(d, 1268));
  EXPECT_EQ(33, FindPickerKind(d, 1300));
  EXPECT_EQ(39, FindPickerKind(d, 1306));
  // The result 0 means no command. The ids cover the zero of entry 0, the gap at 1299, spare
  // buttons without a dialog and ids below the range.
  for (int id : {0, 1299, 1307, 1312, 1000, 1001}) EXPECT_EQ(0, FindPickerKind(d, id)) << id;
}

TEST(CmdPickerTable, ItemKindsTakeTheCharacterDialogsFromStageClearOn) {
  const cVector<cCmdButtonDesc> d = MakeItemPickerDescs();
  ASSERT_EQ(size_t(kPickerDescCount), d.size());
  struct Case { int k, button, dialog; } cases[] = {
      {1, 1267, 217}, {2, 1268, 245}, {3, 1269, 244}, {4, 1270, 239}, {5, 1271, 264},
      {15, 1281, 213}, {16, 1282, 231}, {24, 1290, 280}, {25, 1291, 0}, {45, 1312, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.button, d.At(c.k).m_wButtonId) << c.k;
    EXPECT_EQ(c.dialog, d.At(c.k).m_wDialogId) << c.k;
    EXPECT_EQ(c.dialog ? 1 : 0, d.At(c.k).m_bEnabled) << c.k;
  }
  // Item kind k >= 2 names the same command as character kind k + 15.
  const cVector<cCmdButtonDesc> chara = MakeCharaPickerDescs();
  // For example, item kind 24 and character kind 39 both open dialog 280. The loop starts at 2
  // because item kind 1 has its own dialog, 217, and its own name, checked below.
  for (int k = 2; k < kItemKindCount; ++k) {
    EXPECT_EQ(chara.At(k + 15).m_wDialogId, d.At(k).m_wDialogId) << k;
    EXPECT_STREQ(CmdKindName(0, k + 15), CmdKindName(1, k)) << k;
    EXPECT_EQ(CmdParamCount(0, k + 15), CmdParamCount(1, k)) << k;
  }
  EXPECT_STREQ("フローの変更", CmdKindName(1, 1));
  EXPECT_EQ(1, FindPickerKind(d, 1267));
  // 1291 belongs to item kind 25, which has no dialog, so pressing it must not yield a kind.
  EXPECT_EQ(0, FindPickerKind(d, 1291));
}

}  // namespace
