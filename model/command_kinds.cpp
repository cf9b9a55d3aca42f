// Command kinds, option tables and status and state descriptors of the event scripts.
#include "model/command_kinds.h"

// Maps the numbers stored in event scripts to display names, parameter counts, value ranges and
// choice texts. The position of an entry is the stored number, so inserting or reordering entries
// changes what existing data means unless UpgradeFlowCmd and cCond::Load convert it. The kind,
// status and state tables are read through bounded functions that turn an index outside the table
// into an empty entry. The tables are constant data except ScrollStateTable, which
// BuildScrollStateTable must fill before its names and ranges can be used.
const cNameValue CharaCmdKinds[kFlowKindCount] = {
    {"", 0},
    {"ウエイト", 0},
    {"直線移動", 0},
    {"地上折り返し移動", 0},
    {"円移動", 0},
    {"突撃移動", 0},
    {"誘導移動", 0},
    {"画面外回避移動", 0},
    {"移動の無効化", 0},
    {"向き変更", 1},
    {"ジャンプ", 5},
    {"ショット", 0},
    {"ソード", 0},
    {"ブロック召喚", 1},
    {"キャラ召喚", 1},
    {"アイテム召喚", 0},
    {"フローの操作", 5},
    {"ステージクリア", 11},
    {"ゲームウエイト", 1},
    {"メッセージ", 21},
    {"ワープ", 1},
    {"ターゲットの設定", 17},
    {"ステータスの操作", 25},
    {"ステータスの操作2", 6},
    {"消滅", 4},
    {"アイテムの取得", 2},
    {"グラフィックの変更", 3},
    {"基本アニメセットの変更", 1},
    {"アニメの実行", 2},
    {"エフェクトの実行", 10},
    {"キャラエフェクトの実行", 3},
    {"画面エフェクトの実行", 3},
    {"ピクチャーの表示", 16},
    {"画面の色を変更", 8},
    {"背景の変更", 2},
    {"効果音の再生", 1},
    {"BGMの再生", 2},
    {"コードの実行", 0},
    {"アレンジ", 5},
    {"ループ", 2},
};

// Entries 2..24 repeat flow kinds 17..39 (item kind k is flow kind k + 15); written out so
// that the table is constant data, and checked against the flow table by the tests.
const cNameValue ItemCmdKinds[kItemKindCount] = {
    {"", 0},
    {"フローの変更", 2},
    {"ステージクリア", 11},
    {"ゲームウエイト", 1},
    {"メッセージ", 21},
    {"ワープ", 1},
    {"ターゲットの設定", 17},
    {"ステータスの操作", 25},
    {"ステータスの操作2", 6},
    {"消滅", 4},
    {"アイテムの取得", 2},
    {"グラフィックの変更", 3},
    {"基本アニメセットの変更", 1},
    {"アニメの実行", 2},
    {"エフェクトの実行", 10},
    {"キャラエフェクトの実行", 3},
    {"画面エフェクトの実行", 3},
    {"ピクチャーの表示", 16},
    {"画面の色を変更", 8},
    {"背景の変更", 2},
    {"効果音の再生", 1},
    {"BGMの再生", 2},
    {"コードの実行", 0},
    {"アレンジ", 5},
    {"ループ", 2},
};

// The same number means different commands in the two tables: kind 2 is "直線移動" for a flow but
// "ステージクリア" for an item. CmdKindName and CmdParamCount both read through here, so a damaged kind
// such as item kind 25 yields an empty name and 0 parameters instead of a read past the table.
const cNameValue& CmdKindEntry(int itemCmd, int kind) {
  if (itemCmd != 0) {
    return (kind >= 0 && kind < kItemKindCount) ? ItemCmdKinds[kind] : ItemCmdKinds[0];
  }
  return (kind >= 0 && kind < kFlowKindCount) ? CharaCmdKinds[kind] : CharaCmdKinds[0];
}

// Gives both command sets one numbering, so that a check written for flow kinds also covers item
// commands. UpgradeFlowCmd does not use this function; it applies the same offset itself, because
// kinds in older files follow older numbering.
int FlowKindOf(int itemCmd, int kind) {
  if (itemCmd == 0) return (kind >= 0 && kind < kFlowKindCount) ? kind : kCmdNone;
  // This must come before the offset rule, which would turn 1 into 16 only by coincidence of the
  // numbers. The result must not be used to look up the parameter count: flow kind 16 has 5
  // parameters, the item's own flow change has 2.
  if (kind == kItemCmdFlowChange) return kCmdFlowOp;
  // Item kind 2 gives 17 ("ステージクリア") and item kind 24 gives 39 ("ループ"), the last entries of both
  // tables.
  if (kind >= 2 && kind < kItemKindCount) return kind + kItemKindOffset;
  return kCmdNone;
}

// The index is the flow ID: 0 shows "-", 1 shows "A" and 26 shows "Z". Entry 27 only closes the
// list.
const char* const FlowIdNames[28] = {
    "-",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "",
};
// Same numbering as FlowIdNames; only 0 differs, standing for all flows instead of none chosen.
const char* const FlowIdNamesAll[28] = {
    "全て",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "",
};
const char* const FlowGroupNames[28] = {
    "-",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "",
};

const char* const FlowTimingNames[28] = {
    "常時",
    "ダメージを受けた時（設定値「威力」が0以外）",
    "ダメージを受けた時（受けたダメージが1以上）",
    "衝撃を受けた時（設定値「衝撃」が0以外）",
    "衝撃を受けた時（受けた衝撃が1以上か-1以下）",
    "死亡した時",
    "キャラに当たった時",
    "ブロックキャラに当たった時",
    "ブロックキャラに乗っている時",
    "ショットに当たった時",
    "アイテムに当たった時",
    "ブロックに当たった時",
    "自分の左右にブロックが当たった時",
    "自分の左にブロックが当たった時",
    "自分の右にブロックが当たった時",
    "自分の上下にブロックが当たった時",
    "自分の上にブロックが当たった時",
    "自分の下にブロックが当たった時",
    "主人公に乗られている時",
    "キャラに乗られている時",
    "アタックでダメージを与えた時（設定値「威力」が0以外）",
    "アタックでダメージを与えた時（与えたダメージが1以上）",
    "アタックで衝撃を与えた時（設定値「衝撃」が0以外）",
    "アタックで衝撃を与えた時（与えた衝撃が1以上か-1以下）",
    "アタックを当てた時",
    "ステージ開始前",
    "なし（フローの操作コマンドで実行）",
    "",
};

const char* const FlowOwnerNames[6] = {"自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
const char* const FlowOpNames[7] = {"開始", "終了", "一時停止", "再開", "削除", "永久停止", ""};
const char* const FlowSelectNames[4] = {"このフロー", "このフロー以外全て", "指定IDのフロー", ""};
const char* const StatusOwnerNames[6] = {"自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
// The system sits at index 5, which kSystemOwner must match. It was 2 before the four targets took
// 1 to 4, so the version 767 rules add 3 to a stored 2.
const char* const StatusOwnerNamesSys[7] = {"自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム", ""};
const char* const HeroTargetNamesSys[7] = {"主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム", ""};
// Condition loading relies on this order: 0 is a status and 2 a flow variable on the left side.
// The shorter StatusLeftKinds2 drops only the last choice, so the remaining numbers agree.
const char* const StatusLeftKinds[4] = {"ステータス", "変数", "フロー変数", ""};
const char* const StatusLeftKinds2[3] = {"ステータス", "変数", ""};
// On the right side a status is 2 and a flow variable 4, unlike on the left, so the two numberings
// cannot be exchanged.
const char* const StatusRightKinds[6] = {"定数", "乱数", "ステータス", "変数", "フロー変数", ""};
const char* const StatusRightKinds2[5] = {"定数", "乱数", "ステータス", "変数", ""};
const char* const VarScopeNames[3] = {"コモン変数", "ステージ変数", ""};
const char* const StatusCalcNames[4] = {"通常の計算", "最大値に対する％で指定", "現在値に対する％で指定", ""};
const char* const CoordTypeNames[4] = {"相対座標", "絶対座標", "画面座標", ""};
const char* const CharaCondNames[6] = {
    "左向き", "右向き", "ブロックに乗っている(ブロックキャラも含む)", "画面内にいる", "存在している", "",
};
const char* const KeyJudgeNames[4] = {
    "全てのキーが真なら成立", "1つ以上のキーが真なら成立", "1つだけキーが真なら成立", "",
};
const char* const KeyStateNames[4] = {"--", "押", "離", ""};
// The choice at 2 was inserted later: the version 722 rule turns an old 2 into 3, which keeps it
// "ワールドクリア".
const char* const StageClearModeNames[5] = {"次のステージへ", "番号で指定", "パスで指定", "ワールドクリア", ""};
const char* const StageClearDirNames[4] = {"左向き", "右向き", "ステージクリア時の向きと同じ", ""};
// Choice 8 was inserted by version 891, whose rule moves an old 8 to 9 so that it still means
// stage coordinates by the top left.
const char* const MessagePosNames[12] = {
    "画面中央に表示",
    "自分の上に表示",
    "自分の下に表示",
    "自分の中心に表示",
    "主人公の上に表示",
    "主人公の下に表示",
    "主人公の中心に表示",
    "画面座標で指定（左上を指定）",
    "画面座標で指定（中心を指定）",
    "ステージ座標で指定（左上を指定）",
    "ステージ座標で指定（中心を指定）",
    "",
};
const char* const MessageShowNames[4] = {"進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定", ""};
const char* const TargetSelectNames[12] = {
    "主人公",
    "自分",
    "最も近いキャラ",
    "キャラ（キャラIDで指定）",
    "親キャラ（自分を召喚したキャラ）",
    "子キャラ（最後に召喚したキャラ）",
    "子キャラ（条件付き。後で召喚したキャラ優先)",
    "ターゲット1",
    "ターゲット2",
    "ターゲット3",
    "ターゲット4",
    "",
};
const char* const TargetRangeNames[4] = {"全範囲（画面内のキャラ優先）", "全範囲", "画面内", ""};
const char* const TargetNoneNames[3] = {"ターゲット無し", "ターゲットを変更しない", ""};
const char* const EraseTargetNames[7] = {
    "キャラ",
    "ショット",
    "子以下のキャラ",
    "子のショット",
    "子以下のキャラと子以下のショット",
    "子以下のキャラと孫以下のショット",
    "",
};
const char* const EraseRangeNames[3] = {"画面内", "全範囲", ""};
const char* const PaletteNames[3] = {"コモンパレット", "ステージパレット", ""};
const char* const PaletteNamesCommon[2] = {"コモンパレット", ""};
// Choice 4 was inserted in the same way; an old 4 becomes 5 for both effects and pictures.
const char* const EffectPosNames[8] = {
    "画面中央に表示",
    "キャラの中心に表示",
    "主人公の中心に表示",
    "画面座標で指定（左上を指定）",
    "画面座標で指定（中心を指定）",
    "ステージ座標で指定（左上を指定）",
    "ステージ座標で指定（中心を指定）",
    "",
};
const char* const PictureShowNames[4] = {"進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定", ""};
const char* const EffectRunNames[4] = {"通常実行", "反転実行", "往復実行", ""};
const char* const BgShowNames[4] = {"表示", "非表示", "反転(表示⇔非表示)", ""};
const char* const ArrangeVarNames[5] = {"コモン変数", "ステージ変数", "キャラ変数", "フロー変数", ""};

// Row numbers are stored in commands and conditions, so a new row needs a shift in both
// UpgradeFlowCmd and cCond::Load. When X and Y were inserted at 6 and 7, an old 6 became 8.
// Operand ranges reach below zero even where the status cannot, so negative amounts can be
// applied.
const cStatusDesc CharaStatusTable[kCharaStatusCount] = {
    {"キャラ変数", -999999, 999999, -999999, 999999, 0, 1},
    {"HP", 0, 999999, -999999, 999999, 1, 1},
    {"SP", 0, 999999, -999999, 999999, 1, 1},
    {"最大HP", 0, 999999, -999999, 999999, 0, 1},
    {"最大SP", 0, 999999, -999999, 999999, 0, 1},
    {"キャラID", 0, 99, -99, 99, 0, 0},
    {"X座標", -16384, 16384, -16384, 16384, 0, 0},
    {"Y座標", -16384, 16384, -16384, 16384, 0, 0},
    {"Z座標", 0, 8, -8, 8, 0, 0},
    {"マーク番号", 0, 119, -121, 119, 0, 0},
    {"視界範囲(hbl)", 0, 40, -40, 40, 0, 1},
    {"体当たりの威力", -999999, 999999, -999999, 999999, 0, 1},
    {"体当たりの衝撃", -20, 20, -20, 20, 0, 1},
    {"防御力", 0, 999999, -999999, 999999, 0, 1},
    {"衝撃耐性", 0, 20, -20, 20, 0, 1},
    {"止まりやすさ", 0, 200, -200, 200, 0, 1},
    {"倒したら獲得するスコア", -999999, 999999, -999999, 999999, 0, 1},
};

// Numbered separately from the character statuses; the upgrade shifts for inserted character rows
// skip the system owner for this reason.
const cStatusDesc SystemStatusTable[kSystemStatusCount] = {
    {"時間", 0, 999, -999, 999, 0, 1},
    {"横スクロール速度", -480, 480, -480, 480, 0, 1},
    {"縦スクロール速度", -480, 480, -480, 480, 0, 1},
    {"スコア", 0, 999999, -999999, 999999, 0, 1},
    {"残り人数", 0, 99, -99, 99, 0, 1},
};

namespace {

// The lookups return references, so their fallback entries must be objects that outlive the call.
const cStatusDesc kNoStatus = {"", 0, 0, 0, 0, 0, 0};
const char* const kNoChoices[1] = {""};
const cStateDesc kNoState = {"", 0, 0, 0, kNoChoices, 0};

const char* const kOnChoice[2] = {"ON", ""};
const char* const kOffOnChoices[3] = {"OFF", "ON", ""};
const char* const kFlyChoices[5] = {
    "OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)", "",
};
const char* const kInvincibleChoices[4] = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)", ""};
// The first choice belongs to value 1, and value v shows as v squared: 2 is "×4" and 10 is "×100".
const char* const kGiantChoices[11] = {
    "しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", "",
};
const char* const kScrollChoices[3] = {"主人公の位置に合わせてスクロール", "オートスクロール", ""};

}  // namespace

// For each row, max - firstValue must stay within the choices. "消滅" accepts only value 0, which
// shows as "ON".
const cStateDesc CharaStateTable[kCharaStateCount] = {
    {"消滅", 0, 0, 0, kOnChoice, WordCount(kOnChoice)},
    {"透明", 0, 1, 0, kOffOnChoices, WordCount(kOffOnChoices)},
    {"向き固定", 0, 1, 0, kOffOnChoices, WordCount(kOffOnChoices)},
    {"飛行", 0, 3, 0, kFlyChoices, WordCount(kFlyChoices)},
    {"無敵", 0, 2, 0, kInvincibleChoices, WordCount(kInvincibleChoices)},
    {"巨大化", 1, 10, 1, kGiantChoices, WordCount(kGiantChoices)},
    {"オートスクロールとシンクロ", 0, 1, 0, kOffOnChoices, WordCount(kOffOnChoices)},
};

cStateDesc ScrollStateTable[kScrollStateCount] = {
    {"", 0, 0, 0, kNoChoices, 0},
    {"", 0, 0, 0, kNoChoices, 0},
};

// Overwrites the rows in place, so a reference obtained earlier from ScrollStateAt sees the filled
// values, and a repeated call changes nothing.
void BuildScrollStateTable() {
  ScrollStateTable[0] = {"横スクロール", 0, 1, 0, kScrollChoices, WordCount(kScrollChoices)};
  ScrollStateTable[1] = {"縦スクロール", 0, 1, 0, kScrollChoices, WordCount(kScrollChoices)};
}

const cStatusDesc& CharaStatusAt(int n) {
  return (n >= 0 && n < kCharaStatusCount) ? CharaStatusTable[n] : kNoStatus;
}

const cStatusDesc& SystemStatusAt(int n) {
  return (n >= 0 && n < kSystemStatusCount) ? SystemStatusTable[n] : kNoStatus;
}

const cStateDesc& CharaStateAt(int n) {
  return (n >= 0 && n < kCharaStateCount) ? CharaStateTable[n] : kNoState;
}

const cStateDesc& ScrollStateAt(int n) {
  return (n >= 0 && n < kScrollStateCount) ? ScrollStateTable[n] : kNoState;
}

const char* StateValueName(const cStateDesc& state, int v) {
  // Checking the range first keeps the index below from going negative: value 0 of "巨大化" is under
  // its min of 1 and would give -1.
  if (v < state.min || v > state.max) return "";
  // For "巨大化" value 3 gives index 3 - 1 = 2, "×9".
  return WordAt(state.choices, state.choiceCount, v - state.firstValue);
}
