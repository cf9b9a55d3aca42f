// One-line summaries of commands as the editor's lists show them.
#include "script/command_summary.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/create_shared.h"
#include "model/database_global.h"
#include "model/flow.h"
#include "model/gval_info.h"
#include "model/command_kinds.h"
#include "script/param_table.h"

namespace {

// Palettes with three entries each, named by list; stage variables "ステージ変数N".
class cTestNames : public cSummaryNames {
 public:
  bool PaletteEntryName(int list, int selector, int index, std::string* name) const override {
    // Indexes 0 to 2 have a name. For others the summary still shows the number with nothing after
    // it, as in 「120 」.
    if (index < 0 || index >= 3) return false;
    static const char* const kLists[] = {"ブロック", "キャラ", "アイテム"};
    *name = std::string(selector ? "S" : "C") + kLists[list] + std::to_string(index);
    return true;
  }
  bool StageVarName(int index, std::string* name) const override {
    *name = "ステージ変数" + std::to_string(index);
    return true;
  }
};

// Builds a command whose parts all exist, so that the cases can set fields directly: move, shot
// and condition are there and the 25 parameters are 0. itemCmd matters as much as the kind, since
// the same number names another command there: 20 is a warp, but a sound among the item commands.
cFlowCmd Command(int kind, int itemCmd = 0) {
  cFlowCmd c;
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_cItemCmd = static_cast<int8_t>(itemCmd);
  CreateShared(c.m_spMove);
  CreateShared(c.m_spShot);
  CreateShared(c.m_spCond);
  c.m_vParam.assign(25, 0);
  return c;
}

std::string Line(const cFlowCmd& c) {
  std::string out;
  FormatCommand(out, c);
  return out;
}

class CommandSummaryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildParamTable();
    BuildScrollStateTable();
  }
  void SetUp() override {
    // Database and g_CommonVarInfo are globals. The copies let TearDown undo this setup and also
    // the frame times that a test overwrites.
    saved_ = Database;
    Database.m_vSound.resize(4);
    Database.m_vSound[3].m_strName = "爆発";
    Database.m_vEffect.resize(2);
    Database.m_vEffect[1].m_strName = "火花";
    Database.m_vEffect[1].m_vFrame.resize(3);
    // Three frames of 4 add up to 12, the number in brackets in "0(12)".
    for (auto& f : Database.m_vEffect[1].m_vFrame) f.m_nTime = 4;
    Database.m_vAnime.resize(2);
    Database.m_vAnime[1].m_strName = "歩き";
    Database.m_vAnime[1].m_vFrame.resize(3);
    // This makes 15000 in all, above the 9999 at which the time of an animation is cut off in the
    // line.
    for (auto& f : Database.m_vAnime[1].m_vFrame) f.m_nTime = 5000;
    Database.m_vSwordType.resize(2);
    Database.m_vSwordType[1].m_strName = "大剣";
    Database.m_vCharaEffect.resize(3);
    Database.m_vCharaEffect[0].m_nParam[0] = 0;
    Database.m_vCharaEffect[2].m_strName = "揺れ";
    // A run back and forth takes twice this, 30. Entry 0 above is the one shown as なし with time 0.
    Database.m_vCharaEffect[2].m_nParam[0] = 15;
    Database.m_vScrEffect.resize(2);
    Database.m_vScrEffect[1].m_strName = "暗転";
    Database.m_vScrEffect[1].m_nParam[0] = 6;
    Database.m_vPicture.resize(2);
    Database.m_vPicture[1].m_strName = "背景画";
    savedVars_ = g_CommonVarInfo;
    g_CommonVarInfo.resize(1000);
    g_CommonVarInfo[7].m_strName = "難易度";
    SetSummaryNames(&names_);
  }
  void TearDown() override {
    // The formatter was given a pointer to a member of this fixture, so it has to be taken back
    // before the fixture is destroyed.
    SetSummaryNames(nullptr);
    Database = saved_;
    g_CommonVarInfo = savedVars_;
  }
  cDatabase saved_;
  cModelVector<cEdVarInfo> savedVars_;
  cTestNames names_;
};

}  // namespace

TEST_F(CommandSummaryTest, LinesOfTheKinds) {
  struct Case {
    const char* name;
    std::function<void(cFlowCmd&)> set;
    int kind;
    int itemCmd;
    const char* line;
  };
  // The front of each line is the time. "P-" comes from m_cParallel or from a command that only
  // clears something, "?" marks a time that is not fixed or was worked out, and brackets hold the
  // running time of what the command starts.
  const Case cases[] = {
      {"wait", [](cFlowCmd& c) { c.m_sTime = 10; }, 1, 0, "10 ◆ ウエイト ◆"},
      {"parallel wait", [](cFlowCmd& c) { c.m_sTime = 5; c.m_cParallel = 1; }, 1, 0,
       "P-5 ◆ ウエイト ◆"},
      {"straight forward", [](cFlowCmd& c) { c.m_sTime = 10; c.m_spMove->m_sSpeed = 20; }, 2, 0,
       "10 ◆ 直線移動 ◆ 前 時10 速20"},
      {"straight with angle",
       [](cFlowCmd& c) { c.m_sTime = 10; c.m_spMove->m_sSpeed = 20; c.m_spMove->m_sAngle = 45; },
       2, 0, "10 ◆ 直線移動 ◆ 前45 時10 速20"},
      {"speed and distance",
       [](cFlowCmd& c) {
         // Time type 2 describes the move by speed and distance. The time is then worked out from
         // them, so "4.0?" stands in front although m_sTime is 0.
         c.m_spMove->m_cTimeType = 2;
         c.m_spMove->m_sSpeed = 20;
         c.m_spMove->m_sDistance = 3;
       },
       3, 0, "4.0? ◆ 地上折り返し移動 ◆ 速20 距3"},
      {"targets",
       [](cFlowCmd& c) {
         // Set type 1 aims at a point, and an axis whose switch is off shows "-", which gives
         // (-,-4). Distance unit 1 adds "dot" to the 8.
         c.m_spMove->m_cSetType = 1;
         c.m_spMove->m_cTargetXOn = 0;
         c.m_spMove->m_cTargetYOn = 1;
         c.m_spMove->m_sTargetY = -4;
         c.m_spMove->m_cTimeType = 1;
         c.m_spMove->m_cDistanceUnit = 1;
         c.m_spMove->m_sDistance = 8;
       },
       2, 0, "0 ◆ 直線移動 ◆ 目標(-,-4) 時0 距8dot"},
      {"effect cleared", [](cFlowCmd&) {}, 29, 0, "P-0 ◆ エフェクトの実行 ◆ エフェクトの消去"},
      {"effect", [](cFlowCmd& c) { c.m_vParam[0] = 1; }, 29, 0, "0(12) ◆ エフェクトの実行 ◆ 火花"},
      {"anime capped", [](cFlowCmd& c) { c.m_vParam[0] = 1; }, 28, 0, "0(9999) ◆ アニメの実行 ◆ 歩き"},
      {"item sound", [](cFlowCmd& c) { c.m_vParam[0] = 3; }, 20, 1, "0 ◆ 効果音の再生 ◆ 爆発"},
      {"item flow change", [](cFlowCmd&) {}, 1, 1, "0 ◆ フローの変更 ◆"},
      {"arrange of a kind without settings", [](cFlowCmd& c) { c.m_vParam[0] = 16; }, 38, 0,
       "0 ◆ アレンジ ◆ ※不正です。設定を見直して下さい。"},
      {"arrange", [](cFlowCmd& c) { c.m_vParam[0] = 11; c.m_vParam[1] = 5; c.m_vParam[2] = 1;
                                     // m_vParam[3] stays 0, so the 7 is taken as a common
                                     // variable; with 2 or 3 there it would be a character or a
                                     // flow variable.
                                     c.m_vParam[4] = 7; },
       38, 0, "0 ◆ アレンジ ◆ 次の 「ショット」 の 発射数 ＋ 「007 難易度」"},
      {"summon beyond the palette",
       [](cFlowCmd& c) { c.m_spShot->m_sSummonIndex = 120; c.m_spShot->m_cSummonPalette = 1; },
       14, 0, "0 ◆ キャラ召喚 ◆ 「120 」"},
      {"summon block",
       [](cFlowCmd& c) { c.m_spShot->m_sSummonIndex = 2; c.m_vParam[0] = 1; }, 13, 0,
       "0 ◆ ブロック召喚 ◆ 「002 Cブロック2」 戻"},
      {"status operation",
       [](cFlowCmd& c) {
         // Parameters 0 to 2 pick the left side, stage variable 4. With parameter 7 at 1 the right
         // side is a range from parameter 9 to parameter 10, here -3 to 5. The last two settings
         // add the % and the 戻.
         c.m_vParam[0] = 1; c.m_vParam[1] = 1; c.m_vParam[2] = 4;
         c.m_vParam[6] = 1; c.m_vParam[7] = 1; c.m_vParam[9] = -3; c.m_vParam[10] = 5;
         c.m_vParam[16] = 1; c.m_vParam[24] = 1;
       },
       22, 0, "0 ◆ ステータスの操作 ◆ 「004 ステージ変数4」を ＋ -3～5% 戻"},
      {"screen colour",
       [](cFlowCmd& c) {
         // The time 4 in parameter 5 is multiplied by the 3 repeats in parameter 7, which gives
         // the 12 in brackets.
         c.m_vParam[0] = 255; c.m_vParam[3] = 50; c.m_vParam[5] = 4; c.m_vParam[6] = 1;
         c.m_vParam[7] = 3;
       },
       33, 0, "0(12) ◆ 画面の色を変更 ◆ R255 G0 B0 50% 瞬間表示 × 3"},
      {"loop", [](cFlowCmd& c) { c.m_vParam[0] = 4; c.m_vParam[1] = 2; }, 39, 0,
       "0 ◆ ループ ◆ 後続 2 個のコマンドを 4 回繰り返す"},
      {"message erase", [](cFlowCmd& c) { c.m_vParam[15] = 1; }, 19, 0,
       "P-0 ◆ メッセージ ◆ メッセージの消去"},
      {"message choice", [](cFlowCmd& c) { c.m_vParam[19] = 1; c.m_strText = "はい"; }, 19, 0,
       "? ◆ メッセージ ◆ 選択肢 はい"},
  };
  for (const Case& c : cases) {
    cFlowCmd cmd = Command(c.kind, c.itemCmd);
    c.set(cmd);
    EXPECT_EQ(Line(cmd), c.line) << c.name;
  }
}

TEST_F(CommandSummaryTest, StoredValuesOutsideTheTablesGiveEmptyTexts) {
  cFlowCmd turn = Command(9);
  turn.m_vParam[0] = 1000;
  EXPECT_EQ(Line(turn), "0 ◆ 向き変更 ◆ ");
  cFlowCmd sound = Command(35);
  sound.m_vParam[0] = -7;
  EXPECT_EQ(Line(sound), "0 ◆ 効果音の再生 ◆ ");
  // Only the kind, 11, can be looked up here. Setting, operator and variable each give an empty
  // text while the words around them stay, so the line ends in an empty 「」.
  cFlowCmd arrange = Command(38);
  arrange.m_vParam[0] = 11;
  arrange.m_vParam[1] = 99;   // no such setting
  arrange.m_vParam[2] = 42;   // no such operator
  arrange.m_vParam[3] = 2;
  arrange.m_vParam[4] = 300;  // no such character variable
  EXPECT_EQ(Line(arrange), "0 ◆ アレンジ ◆ 次の 「ショット」 の   「」");
  cFlowCmd bare;               // no parameters, no move, no shot
  bare.m_cKind = 11;
  EXPECT_EQ(Line(bare), "0 ◆ ショット ◆ 直進A 数0(0) 前 速0 威0 直進");
  // Runs kinds 1 to 39 on a command without parameters, move or shot. Whatever a kind reads, it
  // has to cope with their absence and still give a text.
  for (int kind = 1; kind <= 39; ++kind) {
    cFlowCmd empty;
    empty.m_cKind = static_cast<int8_t>(kind);
    EXPECT_FALSE(Line(empty).empty()) << kind;
  }
  cFlowCmd unknown;
  unknown.m_cKind = 77;
  EXPECT_EQ(Line(unknown), "");
}

// The kinds whose details come from the move, the shot, the option tables and the state
// tables, one or more rows each.
TEST_F(CommandSummaryTest, LinesOfTheMoveShotAndStateKinds) {
  struct Case {
    const char* name;
    int kind;
    std::function<void(cFlowCmd&)> set;
    const char* line;
  };
  // The picture rows show three ways to end: parameter 8 at 2 takes the time from parameter 9, at
  // 1 the picture stays to the end of the stage and shows P-0(∞), and at 0 it waits for a key, so
  // the time is "?".
  const Case cases[] = {
      {"circle by time", 4,
       [](cFlowCmd& c) { c.m_sTime = 30; c.m_spMove->m_sAngle = 90; c.m_spMove->m_sDistance = 270; },
       "30 ◆ 円移動 ◆ 時30 角90～270"},
      {"circle by speed", 4,
       [](cFlowCmd& c) {
         // m_sDistance is the end of the angle range here too, 180, while the time is worked out
         // as 10.0 and marked with "?".
         c.m_spMove->m_cTimeType = 1; c.m_spMove->m_sSpeed = 30; c.m_spMove->m_sDistance = 180;
       },
       "10.0? ◆ 円移動 ◆ 速30 角0～180"},
      {"charge", 5,
       [](cFlowCmd& c) { c.m_sTime = 8; c.m_spMove->m_cTarget = 2; c.m_spMove->m_sSpeed = 12; },
       "8 ◆ 突撃移動 ◆ ターゲット3 時8 速12"},
      {"homing by distance", 6,
       [](cFlowCmd& c) {
         // Targets are stored from 0 and shown from 1, so 3 becomes ターゲット4.
         c.m_spMove->m_cTarget = 3; c.m_spMove->m_cTimeType = 1; c.m_spMove->m_sDistance = 2;
         c.m_sTime = 9;
       },
       "9 ◆ 誘導移動 ◆ ターゲット4 時9 距2"},
      {"off-screen by direction", 7,
       [](cFlowCmd& c) { c.m_spMove->m_cDirection = 2; c.m_spMove->m_sAngle = -30; },
       "0 ◆ 画面外回避移動 ◆ 左-30 時0 速10"},
      {"off-screen by target ignores the switches", 7,
       [](cFlowCmd& c) {
         // This kind shows both coordinates even with both switches at 0, unlike the straight
         // move, where a switch at 0 gives "-".
         c.m_spMove->m_cSetType = 1; c.m_spMove->m_cTargetXOn = 0; c.m_spMove->m_cTargetYOn = 0;
         c.m_spMove->m_sTargetX = 5; c.m_spMove->m_sTargetY = -6;
       },
       "0 ◆ 画面外回避移動 ◆ 目標(5,-6) 時0 速10"},
      {"jump", 10, [](cFlowCmd& c) { c.m_vParam[2] = 6; }, "? ◆ ジャンプ ◆ 高さ6"},
      {"jump by inertia", 10,
       [](cFlowCmd& c) { c.m_vParam[0] = 2; c.m_vParam[2] = 9; c.m_vParam[4] = 3; c.m_cParallel = 1; },
       "P-? ◆ ジャンプ ◆ 高さ3～9"},
      {"jump of an unknown type", 10, [](cFlowCmd& c) { c.m_vParam[0] = 3; }, "? ◆ ジャンプ ◆"},
      {"sword", 12,
       [](cFlowCmd& c) { c.m_sTime = 7; c.m_spShot->m_cMoveType = 1; c.m_spShot->m_nPower = 250; },
       "7 ◆ ソード ◆ 大剣 威250"},
      {"flow operation", 16,
       [](cFlowCmd& c) {
         // The condition adds its mark only when m_cUse is set. The next row has a condition
         // object too, but not in use, and shows no mark.
         c.m_vParam[0] = 1; c.m_vParam[1] = 2; c.m_vParam[2] = 3; c.m_vParam[3] = 1;
         c.m_vParam[4] = 1; c.m_spCond->m_cUse = 1;
       },
       "0 ◆ フローの操作 ◆ ターゲット1 の 指定IDのフロー を 終了 (ID:C)  ★条件あり★ 戻"},
      {"flow operation without id", 16, [](cFlowCmd& c) { c.m_vParam[0] = 5; },
       "0 ◆ フローの操作 ◆ 自分 の このフロー を 永久停止"},
      {"warp by direction", 20,
       [](cFlowCmd& c) {
         // The set type means something else for a warp than for a straight move: 1 is a direction
         // and distance from a target here, but a point to aim at there.
         c.m_spMove->m_cSetType = 1; c.m_spMove->m_cDirection = 3; c.m_spMove->m_sDistance = 4;
       },
       "0 ◆ ワープ ◆ ターゲット1からの方向と距離で指定 右 距4"},
      {"warp to a target", 20,
       [](cFlowCmd& c) {
         c.m_spMove->m_cSetType = 5; c.m_spMove->m_cTargetType = 2; c.m_spMove->m_cTargetXOn = 1;
         c.m_spMove->m_cTargetYOn = 0; c.m_spMove->m_sTargetX = 12; c.m_vParam[0] = 1;
       },
       "0 ◆ ワープ ◆ 目標座標で指定 画面座標 (12,-) 戻"},
      {"target", 21,
       [](cFlowCmd& c) { c.m_vParam[0] = 1; c.m_vParam[1] = 2; c.m_vParam[16] = 1; },
       "0 ◆ ターゲットの設定 ◆ ターゲット2 を 最も近いキャラ にする 戻"},
      {"state of a character", 23,
       [](cFlowCmd& c) { c.m_vParam[0] = 2; c.m_vParam[1] = 3; c.m_vParam[2] = 2; },
       "0 ◆ ステータスの操作2 ◆ ターゲット2 の 飛行 を ON (ブロックに当たる) にする"},
      {"state whose choices start at 1", 23,
       [](cFlowCmd& c) { c.m_vParam[1] = 5; c.m_vParam[2] = 3; },
       "0 ◆ ステータスの操作2 ◆ 自分 の 巨大化 を ×9 にする"},
      {"state of the scroll", 23,
       [](cFlowCmd& c) { c.m_vParam[0] = 5; c.m_vParam[1] = 1; c.m_vParam[2] = 1; c.m_vParam[5] = 1; },
       "0 ◆ ステータスの操作2 ◆ 縦スクロール を オートスクロール にする 戻"},
      {"vanish in a range", 24,
       [](cFlowCmd& c) { c.m_vParam[0] = 1; c.m_vParam[1] = 3; c.m_vParam[2] = 1; },
       "0 ◆ 消滅 ◆ ショット 全範囲 対象勢力3"},
      {"vanish of children", 24, [](cFlowCmd& c) { c.m_vParam[0] = 4; c.m_vParam[3] = 1; },
       "0 ◆ 消滅 ◆ 子以下のキャラと子以下のショット 戻"},
      {"character effect back and forth", 30,
       [](cFlowCmd& c) { c.m_vParam[0] = 2; c.m_vParam[1] = 2; c.m_vParam[2] = 1; },
       "0(30) ◆ キャラエフェクトの実行 ◆ 揺れ 往復実行 ループ実行"},
      {"character effect none", 30, [](cFlowCmd&) {}, "0(0) ◆ キャラエフェクトの実行 ◆ なし"},
      {"screen effect reversed", 31, [](cFlowCmd& c) { c.m_vParam[0] = 1; c.m_vParam[1] = 1; },
       "0(6) ◆ 画面エフェクトの実行 ◆ 暗転 反転実行"},
      {"picture for a time", 32,
       [](cFlowCmd& c) { c.m_vParam[0] = 1; c.m_vParam[8] = 2; c.m_vParam[9] = 40; },
       "0(40) ◆ ピクチャーの表示 ◆ 背景画"},
      {"picture to the stage's end", 32, [](cFlowCmd& c) { c.m_vParam[0] = 1; c.m_vParam[8] = 1; },
       "P-0(∞) ◆ ピクチャーの表示 ◆ 背景画"},
      {"picture until a key", 32, [](cFlowCmd& c) { c.m_vParam[0] = 1; },
       "? ◆ ピクチャーの表示 ◆ 背景画"},
      {"picture cleared", 32, [](cFlowCmd&) {}, "P-0 ◆ ピクチャーの表示 ◆ ピクチャーの消去"},
  };
  for (const Case& c : cases) {
    cFlowCmd cmd = Command(c.kind);
    c.set(cmd);
    EXPECT_EQ(Line(cmd), c.line) << c.name;
  }
}

// Character and flow variables are stored as their position + 1: the line names the
// variable the command acts on. The other sides of the status operation come with them.
TEST_F(CommandSummaryTest, VariablesAreShownAsTheCommandUsesThem) {
  struct Case {
    const char* name;
    int kind;
    std::function<void(cFlowCmd&)> set;
    const char* line;
  };
  // In the status operation parameter 7 picks the right side: 0 is a constant from parameter 8, 2
  // a status, 3 a variable numbered by parameter 12, and 4 a flow variable.
  const Case cases[] = {
      {"character variable to a constant", 22,
       [](cFlowCmd& c) { c.m_vParam[3] = 1; c.m_vParam[2] = 3; c.m_vParam[8] = 12; },
       "0 ◆ ステータスの操作 ◆ ターゲット1 の 「3 キャラ変数-3」を ＝ 12"},
      {"flow variable A from flow variable B", 22,
       [](cFlowCmd& c) {
         // Parameter 5 holds the flow variable on the left and parameter 15 the one on the right,
         // 1 for A and 2 for B. A 0 means none is set and shows as 「」.
         c.m_vParam[0] = 2; c.m_vParam[5] = 1; c.m_vParam[6] = 2; c.m_vParam[7] = 4;
         c.m_vParam[15] = 2;
       },
       "0 ◆ ステータスの操作 ◆ 「1 フロー変数A」を － 「2 フロー変数B」"},
      {"flow variable B from flow variable A", 22,
       [](cFlowCmd& c) { c.m_vParam[0] = 2; c.m_vParam[5] = 2; c.m_vParam[7] = 4; c.m_vParam[15] = 1; },
       "0 ◆ ステータスの操作 ◆ 「2 フロー変数B」を ＝ 「1 フロー変数A」"},
      {"unset flow variable", 22, [](cFlowCmd& c) { c.m_vParam[0] = 2; },
       "0 ◆ ステータスの操作 ◆ 「」を ＝ 0"},
      {"status from a system status", 22,
       [](cFlowCmd& c) {
         c.m_vParam[4] = 1; c.m_vParam[6] = 1; c.m_vParam[7] = 2; c.m_vParam[13] = 5;
         c.m_vParam[14] = 3;
       },
       "0 ◆ ステータスの操作 ◆ 自分 の HP を ＋ スコア"},
      {"coordinate from a character variable", 22,
       [](cFlowCmd& c) {
         // With parameter 14 at 0 the right side is a character variable, numbered by parameter
         // 12. Parameter 20 tells which kind of coordinate the left side is.
         c.m_vParam[4] = 6; c.m_vParam[20] = 2; c.m_vParam[7] = 2; c.m_vParam[13] = 2;
         c.m_vParam[14] = 0; c.m_vParam[12] = 8;
       },
       "0 ◆ ステータスの操作 ◆ 自分 の X座標 (画面座標) を ＝ ターゲット2 の 「8 キャラ変数-8」"},
      {"system status from a common variable", 22,
       [](cFlowCmd& c) {
         c.m_vParam[3] = 5; c.m_vParam[4] = 4; c.m_vParam[7] = 3; c.m_vParam[12] = 7;
       },
       "0 ◆ ステータスの操作 ◆ 残り人数 を ＝ 「007 難易度」"},
      {"variable from a coordinate", 22,
       [](cFlowCmd& c) {
         // Parameter 21 does for a coordinate on the right side what parameter 20 does for one on
         // the left.
         c.m_vParam[0] = 1; c.m_vParam[2] = 7; c.m_vParam[7] = 2; c.m_vParam[13] = 4;
         c.m_vParam[14] = 7; c.m_vParam[21] = 1;
       },
       "0 ◆ ステータスの操作 ◆ 「007 難易度」を ＝ ターゲット4 の Y座標 (絶対座標)"},
      {"arrange by a character variable", 38,
       [](cFlowCmd& c) { c.m_vParam[0] = 2; c.m_vParam[3] = 2; c.m_vParam[4] = 1; },
       "0 ◆ アレンジ ◆ 次の 「直線移動」 の 目標X ＝ 「1 キャラ変数-1」"},
      {"arrange by flow variable B", 38,
       [](cFlowCmd& c) { c.m_vParam[0] = 22; c.m_vParam[1] = 4; c.m_vParam[3] = 3; c.m_vParam[4] = 2; },
       "0 ◆ アレンジ ◆ 次の 「ステータスの操作」 の 変数（右辺） ＝ 「2 フロー変数B」"},
  };
  for (const Case& c : cases) {
    cFlowCmd cmd = Command(c.kind);
    c.set(cmd);
    EXPECT_EQ(Line(cmd), c.line) << c.name;
    // The item kinds lie 15 below the normal ones: 22 becomes 7 and 38 becomes 23. Their
    // parameters have the same layout, so the same set function must give the same line.
    cFlowCmd item = Command(c.kind - 15, 1);  // the item command of the same kind
    c.set(item);
    std::string line = c.line;
    EXPECT_EQ(Line(item), line) << c.name << " (item)";
  }
}

// Times made of stored values (the screen colour's product, frame-time sums, a doubled
// effect time) are shown whole, not wrapped.
TEST_F(CommandSummaryTest, TimesBeyond32Bits) {
  cFlowCmd cmd = Command(33);
  // 100000 * 100000 = 10000000000 is far above 2147483647, the largest 32-bit int, so the product
  // has to be made in a wider type.
  cmd.m_vParam[5] = 100000;
  cmd.m_vParam[6] = 1;
  cmd.m_vParam[7] = 100000;
  EXPECT_EQ(Line(cmd), "0(10000000000) ◆ 画面の色を変更 ◆ R0 G0 B0 0% 瞬間表示 × 100000");
  // Written as a difference because 2147483648 does not fit an int. Multiplied by -1 it gives
  // 2147483648, one above the largest int. The 1 in parameter 4 turns the line into 元に戻す.
  cmd.m_vParam[5] = -2147483647 - 1;
  cmd.m_vParam[7] = -1;
  cmd.m_vParam[4] = 1;
  cmd.m_cParallel = 1;
  EXPECT_EQ(Line(cmd), "P-0(2147483648) ◆ 画面の色を変更 ◆ 元に戻す");

  // The sum is 6442450941 and is still shown as 9999. Effects have no such limit, as the
  // 6000000000 below shows.
  for (auto& f : Database.m_vAnime[1].m_vFrame) f.m_nTime = 2147483647;
  cFlowCmd anime = Command(28);
  anime.m_vParam[0] = 1;
  EXPECT_EQ(Line(anime), "0(9999) ◆ アニメの実行 ◆ 歩き");
  for (auto& f : Database.m_vEffect[1].m_vFrame) f.m_nTime = 2000000000;
  cFlowCmd effect = Command(29);
  effect.m_vParam[0] = 1;
  EXPECT_EQ(Line(effect), "0(6000000000) ◆ エフェクトの実行 ◆ 火花");
  // The run back and forth doubles this to 4294967294, which fits no signed 32-bit number.
  Database.m_vCharaEffect[2].m_nParam[0] = 2147483647;
  cFlowCmd chara = Command(30);
  chara.m_vParam[0] = 2;
  chara.m_vParam[1] = 2;
  EXPECT_EQ(Line(chara), "0(4294967294) ◆ キャラエフェクトの実行 ◆ 揺れ 往復実行");
}
