// One-line summaries of commands as the editor's lists show them.
#include "script/command_summary.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/create_shared.h"
#include "model/database_global.h"
#include "model/flow.h"
#include "model/gval_info.h"
#include "script/param_table.h"

namespace {

// Palettes with three entries each, named by list; stage variables "ステージ変数N".
class cTestNames : public cSummaryNames {
 public:
  bool PaletteEntryName(int list, int selector, int index, std::string* name) const override {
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
  static void SetUpTestSuite() { BuildParamTable(); }
  void SetUp() override {
    saved_ = Database;
    Database.m_vSound.resize(4);
    Database.m_vSound[3].m_strName = "爆発";
    Database.m_vEffect.resize(2);
    Database.m_vEffect[1].m_strName = "火花";
    Database.m_vEffect[1].m_vFrame.resize(3);
    for (auto& f : Database.m_vEffect[1].m_vFrame) f.m_nTime = 4;
    Database.m_vAnime.resize(2);
    Database.m_vAnime[1].m_strName = "歩き";
    Database.m_vAnime[1].m_vFrame.resize(3);
    for (auto& f : Database.m_vAnime[1].m_vFrame) f.m_nTime = 5000;
    savedVars_ = g_CommonVarInfo;
    g_CommonVarInfo.resize(1000);
    g_CommonVarInfo[7].m_strName = "難易度";
    SetSummaryNames(&names_);
  }
  void TearDown() override {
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
         c.m_spMove->m_cTimeType = 2;
         c.m_spMove->m_sSpeed = 20;
         c.m_spMove->m_sDistance = 3;
       },
       3, 0, "4.0? ◆ 地上折り返し移動 ◆ 速20 距3"},
      {"targets",
       [](cFlowCmd& c) {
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
         c.m_vParam[0] = 1; c.m_vParam[1] = 1; c.m_vParam[2] = 4;
         c.m_vParam[6] = 1; c.m_vParam[7] = 1; c.m_vParam[9] = -3; c.m_vParam[10] = 5;
         c.m_vParam[16] = 1; c.m_vParam[24] = 1;
       },
       22, 0, "0 ◆ ステータスの操作 ◆ 「004 ステージ変数4」を ＋ -3～5% 戻"},
      {"screen colour",
       [](cFlowCmd& c) {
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
  for (int kind = 1; kind <= 39; ++kind) {
    cFlowCmd empty;
    empty.m_cKind = static_cast<int8_t>(kind);
    EXPECT_FALSE(Line(empty).empty()) << kind;
  }
  cFlowCmd unknown;
  unknown.m_cKind = 77;
  EXPECT_EQ(Line(unknown), "");
}
