// The arrange command's parameter table: names, ranges and where each setting is stored.
#include "script/param_table.h"

#include <gtest/gtest.h>

#include "model/create_shared.h"
#include "model/flow.h"

namespace {

class ParamTableTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { BuildParamTable(); }

  // A command of `kind` with a move, a shot and a parameter list of 25 entries.
  static cFlowCmd Command(int kind) {
    cFlowCmd cmd;
    cmd.m_cKind = static_cast<int8_t>(kind);
    CreateShared(cmd.m_spMove);
    CreateShared(cmd.m_spShot);
    cmd.m_vParam.assign(25, 0);
    return cmd;
  }
};

}  // namespace

TEST_F(ParamTableTest, KindsListTheirSettingsInOrder) {
  struct Case { int kind; int count; const char* first; const char* last; int lastMax; };
  const Case cases[] = {
      {2, 6, "目標X", "分身値による増加角度", 7200},
      {5, 6, "目標のズレX(bl)", "分身値による増加角度", 7200},
      {6, 6, "誘導性能の悪さ", "目標Yのズレ(dot)", 640},
      {9, 1, "効果音", "効果音", 9999},
      {11, 32, "グラフィック", "取得アイテム", 9999},
      {12, 7, "勢力", "効果音", 9999},
      {13, 8, "ブロック", "効果音", 9999},
      {14, 10, "キャラ", "効果音", 9999},
      {15, 9, "アイテム", "効果音", 9999},
      {17, 5, "次のステージの番号", "クリア後のワールドマップの位置Y", 999},
      {19, 5, "メッセージID", "表示位置のズレY(dot)", 999},
      {20, 6, "距離(hbl)", "目標Yのズレ(dot)", 640},
      {21, 3, "対象勢力", "キャラ変数と比較する数値", 999999},
      {22, 5, "変数（左辺）", "変数（右辺）", 999},
      {29, 6, "エフェクト", "拡大率(%)", 1000},
      {32, 7, "ピクチャー", "拡大率(%)", 1000},
      {33, 4, "R", "%", 100},
      {36, 1, "BGM", "BGM", 999},
  };
  for (const Case& c : cases) {
    const cVector<cParamDesc>& d = ParamDescs(c.kind);
    ASSERT_EQ(static_cast<int>(d.size()), c.count) << c.kind;
    EXPECT_EQ(d.front().name, c.first) << c.kind;
    EXPECT_EQ(d.back().name, c.last) << c.kind;
    EXPECT_EQ(d.back().max, c.lastMax) << c.kind;
  }
  for (int kind : {0, 1, 3, 4, 7, 8, 16, 18, 23, 27, 28, 37, 38, 39})
    EXPECT_TRUE(ParamDescs(kind).empty()) << kind;
  EXPECT_EQ(ParamDescs(11)[2].max, 2147483647);
  EXPECT_EQ(ParamDescs(11)[28].min, -999999);
}

TEST_F(ParamTableTest, AccessorsReachTheCommandItsMoveAndItsShot) {
  cFlowCmd shot = Command(11);
  shot.m_sSe = 12;
  shot.m_spShot->m_cImpact = -5;
  shot.m_spShot->m_sFormParam[2] = 300;
  int out = 0;
  GetParam(11, 14, shot, out);  // the command's own sound, not a shot member
  EXPECT_EQ(out, 12);
  GetParam(11, 29, shot, out);  // an 8-bit member, sign-extended
  EXPECT_EQ(out, -5);
  GetParam(11, 4, shot, out);
  EXPECT_EQ(out, 300);
  SetParam(11, 14, shot, 40);
  EXPECT_EQ(shot.m_sSe, 40);
  SetParam(11, 27, shot, 9);
  EXPECT_EQ(shot.m_spShot->m_cVanishValue, 9);

  cFlowCmd move = Command(2);
  SetParam(2, 0, move, 70000);  // cut to the member's 16 bits
  EXPECT_EQ(move.m_spMove->m_sTargetX, 4464);
  SetParam(2, 5, move, -90);
  EXPECT_EQ(move.m_spMove->m_sAngleClone, -90);

  cFlowCmd summon = Command(14);
  SetParam(14, 1, summon, 55);  // the lifetime of a summoned character lives in the range
  EXPECT_EQ(summon.m_spShot->m_sRange, 55);
  SetParam(14, 0, summon, 17);
  EXPECT_EQ(summon.m_spShot->m_sSummonIndex, 17);

  cFlowCmd clear = Command(17);
  SetParam(17, 1, clear, 30);
  EXPECT_EQ(clear.m_vParam[6], 30);
}

TEST_F(ParamTableTest, StatusOperationVariablesFollowTheirSources) {
  struct Case { int p0, p7, setting, stored; };
  const Case cases[] = {{2, 0, 0, 5}, {0, 0, 0, 2}, {1, 0, 0, 2},
                        {0, 4, 4, 15}, {0, 3, 4, 12}, {0, 0, 1, 8}};
  for (const Case& c : cases) {
    cFlowCmd cmd = Command(22);
    cmd.m_vParam[0] = c.p0;
    cmd.m_vParam[7] = c.p7;
    SetParam(22, c.setting, cmd, 77);
    EXPECT_EQ(cmd.m_vParam[c.stored], 77) << c.p0 << " " << c.p7 << " " << c.setting;
    int out = 0;
    GetParam(22, c.setting, cmd, out);
    EXPECT_EQ(out, 77);
  }
}

TEST_F(ParamTableTest, UnknownSettingsAndMissingRecordsChangeNothing) {
  cFlowCmd bare;
  bare.m_cKind = 11;  // no shot, no parameters
  int out = 123;
  GetParam(11, 0, bare, out);
  EXPECT_EQ(out, 123);
  SetParam(11, 0, bare, 5);  // nothing to write to
  GetParam(19, 0, bare, out);
  EXPECT_EQ(out, 123);
  cFlowCmd cmd = Command(2);
  cFlowCmd before = cmd;
  for (int kind : {2, 3, 4, 7, 38, 40, -1}) {
    for (int setting : {-1, 6, 100}) {
      GetParam(kind, setting, cmd, out);
      SetParam(kind, setting, cmd, 9);
    }
  }
  EXPECT_EQ(out, 123);
  EXPECT_TRUE(cmd == before);
}
