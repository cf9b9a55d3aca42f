// Command kinds with their parameter counts, option tables and status and state tables.
#include "model/command_kinds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "support/word_table_check.h"

// Compares the command kind tables and their lookup functions with values written out here.
// Commands are numbered twice, once for flows and once for items; an item flag picks the
// numbering, and FlowKindOf turns an item kind into the flow kind it stands for. The option,
// status and state tables supply the words and ranges for the parameters, and their lookups answer
// a number out of range with an empty word or an empty description. Most tables can be read
// directly, while the scroll state table is filled by BuildScrollStateTable, which the last test
// calls before reading it.
TEST(CommandKinds, FlowAndItemTablesHoldTheirCounts) {
  struct Case {
    int itemCmd, kind;
    const char* name;
    int params;
  };
  // Some commands stand in both numberings and must agree: stage clear is flow kind 17 and item
  // kind 2 with 11 parameters, and the loop is 39 and 24 with 2.
  const Case cases[] = {
      {0, 0, "", 0},
      {0, 1, "ウエイト", 0},
      {0, 9, "向き変更", 1},
      {0, 10, "ジャンプ", 5},
      {0, 16, "フローの操作", 5},
      {0, 17, "ステージクリア", 11},
      {0, 19, "メッセージ", 21},
      {0, 21, "ターゲットの設定", 17},
      {0, 22, "ステータスの操作", 25},
      {0, 32, "ピクチャーの表示", 16},
      {0, 37, "コードの実行", 0},
      {0, 39, "ループ", 2},
      {1, 0, "", 0},
      {1, 1, "フローの変更", 2},
      {1, 2, "ステージクリア", 11},
      {1, 7, "ステータスの操作", 25},
      {1, 24, "ループ", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.itemCmd << " kind " << c.kind);
    EXPECT_STREQ(CmdKindName(c.itemCmd, c.kind), c.name);
    EXPECT_EQ(CmdParamCount(c.itemCmd, c.kind), c.params);
  }
  // The counts are written as plain numbers, so adding a kind makes this test fail until the new
  // size is entered here. 40 entries mean kinds 0 to 39.
  EXPECT_EQ(sizeof CharaCmdKinds / sizeof CharaCmdKinds[0], 40u);
  EXPECT_EQ(sizeof ItemCmdKinds / sizeof ItemCmdKinds[0], 25u);
  // Every named kind has a name; only kind 0 is empty.
  for (int k = 1; k < kFlowKindCount; ++k) EXPECT_NE(std::strlen(CharaCmdKinds[k].name), 0u) << k;
}

TEST(CommandKinds, ItemKindsRepeatTheLaterFlowKinds) {
  // From item kind 2 on the flow kind is 15 higher: 2 gives 17, 10 gives 25 and 24 gives 39. Item
  // kind 1 is left out because its name and parameter count differ from those of flow kind 16; its
  // mapping is checked after the loop.
  for (int k = 2; k < kItemKindCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(FlowKindOf(1, k), k + 15);
    EXPECT_STREQ(ItemCmdKinds[k].name, CharaCmdKinds[k + 15].name);
    EXPECT_EQ(ItemCmdKinds[k].value, CharaCmdKinds[k + 15].value);
  }
  EXPECT_EQ(FlowKindOf(1, kItemCmdFlowChange), kCmdFlowOp);
  EXPECT_EQ(FlowKindOf(1, 0), kCmdNone);
  EXPECT_EQ(FlowKindOf(0, kCmdLoop), 39);
  EXPECT_EQ(FlowKindOf(1, 10), kCmdGetItem);
}

TEST(CommandKinds, KindOutsideItsTableCountsAsKindZero) {
  // 40 is the first number past the flow table, 127 and -128 are the ends of a signed byte, and
  // the int limits would show a range check that overflows.
  for (int kind : {-1, 40, 41, 127, -128, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(kind);
    EXPECT_STREQ(CmdKindName(0, kind), "");
    EXPECT_EQ(CmdParamCount(0, kind), 0);
    EXPECT_EQ(FlowKindOf(0, kind), 0);
  }
  // 39 is a valid flow kind but lies past the 25 item kinds, so it must give 0 and not the loop.
  for (int kind : {-1, 25, 39, 127}) {
    SCOPED_TRACE(kind);
    EXPECT_STREQ(CmdKindName(1, kind), "");
    EXPECT_EQ(CmdParamCount(1, kind), 0);
    EXPECT_EQ(FlowKindOf(1, kind), 0);
  }
  // Any non-zero item flag selects the item numbering.
  EXPECT_EQ(CmdParamCount(2, 1), 2);
}

TEST(CommandKinds, OptionTablesHoldTheirChoices) {
  // Each row holds a table with its expected first and last word.
  const WordTableCase cases[] = {
      ML_WORD_TABLE(FlowIdNames, "-", "Z"),
      ML_WORD_TABLE(FlowIdNamesAll, "全て", "Z"),
      ML_WORD_TABLE(FlowGroupNames, "-", "z"),
      ML_WORD_TABLE(FlowTimingNames, "常時", "なし（フローの操作コマンドで実行）"),
      ML_WORD_TABLE(FlowOwnerNames, "自分", "ターゲット4"),
      ML_WORD_TABLE(FlowOpNames, "開始", "永久停止"),
      ML_WORD_TABLE(FlowSelectNames, "このフロー", "指定IDのフロー"),
      ML_WORD_TABLE(StatusOwnerNames, "自分", "ターゲット4"),
      ML_WORD_TABLE(StatusOwnerNamesSys, "自分", "システム"),
      ML_WORD_TABLE(HeroTargetNamesSys, "主人公", "システム"),
      ML_WORD_TABLE(StatusLeftKinds, "ステータス", "フロー変数"),
      ML_WORD_TABLE(StatusLeftKinds2, "ステータス", "変数"),
      ML_WORD_TABLE(StatusRightKinds, "定数", "フロー変数"),
      ML_WORD_TABLE(StatusRightKinds2, "定数", "変数"),
      ML_WORD_TABLE(VarScopeNames, "コモン変数", "ステージ変数"),
      ML_WORD_TABLE(StatusCalcNames, "通常の計算", "現在値に対する％で指定"),
      ML_WORD_TABLE(CoordTypeNames, "相対座標", "画面座標"),
      ML_WORD_TABLE(CharaCondNames, "左向き", "存在している"),
      ML_WORD_TABLE(KeyJudgeNames, "全てのキーが真なら成立", "1つだけキーが真なら成立"),
      ML_WORD_TABLE(KeyStateNames, "--", "離"),
      ML_WORD_TABLE(StageClearModeNames, "次のステージへ", "ワールドクリア"),
      ML_WORD_TABLE(StageClearDirNames, "左向き", "ステージクリア時の向きと同じ"),
      ML_WORD_TABLE(MessagePosNames, "画面中央に表示", "ステージ座標で指定（中心を指定）"),
      ML_WORD_TABLE(MessageShowNames, "進行キーが押されるまで表示", "時間で指定"),
      ML_WORD_TABLE(TargetSelectNames, "主人公", "ターゲット4"),
      ML_WORD_TABLE(TargetRangeNames, "全範囲（画面内のキャラ優先）", "画面内"),
      ML_WORD_TABLE(TargetNoneNames, "ターゲット無し", "ターゲットを変更しない"),
      ML_WORD_TABLE(EraseTargetNames, "キャラ", "子以下のキャラと孫以下のショット"),
      ML_WORD_TABLE(EraseRangeNames, "画面内", "全範囲"),
      ML_WORD_TABLE(PaletteNames, "コモンパレット", "ステージパレット"),
      ML_WORD_TABLE(PaletteNamesCommon, "コモンパレット", "コモンパレット"),
      ML_WORD_TABLE(EffectPosNames, "画面中央に表示", "ステージ座標で指定（中心を指定）"),
      ML_WORD_TABLE(PictureShowNames, "進行キーが押されるまで表示", "時間で指定"),
      ML_WORD_TABLE(EffectRunNames, "通常実行", "往復実行"),
      ML_WORD_TABLE(BgShowNames, "表示", "反転(表示⇔非表示)"),
      ML_WORD_TABLE(ArrangeVarNames, "コモン変数", "フロー変数"),
  };
  // The counts stand in the order of the rows above, so a new table needs an entry at the same
  // place in both lists. The count also tells lookalikes apart: MessagePosNames and EffectPosNames
  // begin and end with the same words but have 11 and 7 entries.
  const int expectedCounts[] = {27, 27, 27, 27, 5, 6, 3, 5, 6, 6, 3, 2, 5, 4, 2, 3, 3, 5,
                                3,  3,  4,  3,  11, 3, 11, 3, 2, 6, 2, 2, 1, 7, 3, 3, 3, 4};
  ExpectWordTables(cases, expectedCounts);  // one count per table, checked when compiled
  for (const WordTableCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int j = 0; j < c.count; ++j) EXPECT_NE(std::strlen(c.table[j]), 0u) << j;
    // The count is the first index past the end, and -1 lies before the start. WordAt must give an
    // empty word for both without reading the table there.
    EXPECT_STREQ(WordAt(c.table, c.count, c.count), "");
    EXPECT_STREQ(WordAt(c.table, c.count, -1), "");
  }
  // A word from the middle shows a shift that the first word, the last word and the count would
  // miss.
  EXPECT_STREQ(FlowTimingNames[18], "主人公に乗られている時");
  EXPECT_STREQ(FlowIdNames[1], "A");
  EXPECT_STREQ(WordAt(FlowIdNames, 27), "");
}

TEST(CommandKinds, StatusTablesGiveRangesAndPercentFlags) {
  EXPECT_STREQ(CharaStatusTable[0].name, "キャラ変数");
  EXPECT_STREQ(CharaStatusTable[16].name, "倒したら獲得するスコア");
  EXPECT_EQ(CharaStatusTable[1].percentInCond, 1);   // HP
  EXPECT_EQ(CharaStatusTable[3].percentInCond, 0);   // 最大HP
  EXPECT_EQ(CharaStatusTable[5].percentInOp, 0);     // キャラID
  EXPECT_EQ(CharaStatusTable[9].operandMin, -121);   // マーク番号
  EXPECT_EQ(CharaStatusTable[9].valueMax, 119);
  EXPECT_EQ(CharaStatusTable[6].valueMin, -16384);
  EXPECT_STREQ(SystemStatusTable[0].name, "時間");
  EXPECT_STREQ(SystemStatusTable[4].name, "残り人数");
  EXPECT_EQ(SystemStatusTable[1].valueMin, -480);
  for (int n = 0; n < kSystemStatusCount; ++n) EXPECT_EQ(SystemStatusTable[n].percentInOp, 1);

  // Comparing addresses shows that the lookup returns the table entry itself and not a copy.
  EXPECT_EQ(&CharaStatusAt(16), &CharaStatusTable[16]);
  // A number out of range yields a description with an empty name and a maximum of 0, so the
  // result can be read without a check.
  for (int n : {-1, 17, 127}) {
    EXPECT_STREQ(CharaStatusAt(n).name, "") << n;
    EXPECT_EQ(CharaStatusAt(n).valueMax, 0) << n;
  }
  EXPECT_STREQ(SystemStatusAt(5).name, "");
}

TEST(CommandKinds, StateValuesShowTheirChoiceNames) {
  const cStateDesc& giant = CharaStateTable[5];
  EXPECT_STREQ(giant.name, "巨大化");
  // The choices begin at the minimum, which is 1 here: value 1 takes the first word and 10 the
  // last, while 0 and 11 fall outside and give an empty word.
  EXPECT_STREQ(StateValueName(giant, 5), "×25");
  EXPECT_STREQ(StateValueName(giant, 1), "しない");
  EXPECT_STREQ(StateValueName(giant, 10), "×100");
  EXPECT_STREQ(StateValueName(giant, 0), "");
  EXPECT_STREQ(StateValueName(giant, 11), "");
  EXPECT_STREQ(StateValueName(CharaStateTable[0], 0), "ON");
  EXPECT_STREQ(StateValueName(CharaStateTable[3], 3), "ON (ブロックに当たると即死)");
  EXPECT_STREQ(StateValueName(CharaStateTable[4], 2), "ON (ショットがすり抜ける)");
  EXPECT_STREQ(CharaStateTable[6].name, "オートスクロールとシンクロ");
  for (int n = 0; n < kCharaStateCount; ++n) {
    const cStateDesc& s = CharaStateTable[n];
    SCOPED_TRACE(s.name);
    // For the enlargement this is 10 - 1 + 1 = 10. A range widened without a new word would break
    // the match.
    EXPECT_EQ(s.choiceCount, s.max - s.min + 1);  // one choice per value
    // The entry after the last choice can be read and is empty.
    EXPECT_STREQ(s.choices[s.choiceCount], "");
  }
  EXPECT_STREQ(CharaStateAt(7).name, "");
  // The empty description has no choices either, so the two lookups can be chained for a bad
  // number.
  EXPECT_STREQ(StateValueName(CharaStateAt(-1), 0), "");
}

TEST(CommandKinds, ScrollStateTableIsFilledAtStartUp) {
  // Called here so that the test does not depend on start-up code having run.
  BuildScrollStateTable();
  for (int n = 0; n < kScrollStateCount; ++n) {
    const cStateDesc& s = ScrollStateAt(n);
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, 1);
    EXPECT_STREQ(StateValueName(s, 0), "主人公の位置に合わせてスクロール");
    EXPECT_STREQ(StateValueName(s, 1), "オートスクロール");
  }
  EXPECT_STREQ(ScrollStateTable[0].name, "横スクロール");
  EXPECT_STREQ(ScrollStateTable[1].name, "縦スクロール");
  EXPECT_STREQ(ScrollStateAt(2).name, "");
}
