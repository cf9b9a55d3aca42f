// The arrange command's parameter table: names, ranges and where each setting is stored.
#include "script/param_table.h"

#include <gtest/gtest.h>

#include "model/create_shared.h"
#include "model/flow.h"

namespace {

// Checks the table that describes the settings of each arrange command kind, and the accessors
// that read and write a setting by kind and number. The fixture builds the table once for the
// whole suite, before the first test, and the tests share it. Two tests compare names and bounds
// through ParamDescs; the others pass commands to GetParam and SetParam and look at the members
// behind them. The helper attaches the records those accessors need, while the last test also uses
// a bare command without them.
class ParamTableTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { BuildParamTable(); }

  // A command of `kind` with a move, a shot and a parameter list of 25 entries.
  static cFlowCmd Command(int kind) {
    cFlowCmd cmd;
    cmd.m_cKind = static_cast<int8_t>(kind);
    CreateShared(cmd.m_spMove);
    CreateShared(cmd.m_spShot);
    // Long enough for the highest element the tests use, 15. The zero fill makes a stored test
    // value stand out.
    cmd.m_vParam.assign(25, 0);
    return cmd;
  }
};

}  // namespace

// Compares only the size, both end names and the last maximum of each list, so a missing or extra
// entry shows up at once. The row table in the next test covers the entries in between.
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
    // A wrong size has to end the test here, because front and back must not be called on an empty
    // list.
    ASSERT_EQ(static_cast<int>(d.size()), c.count) << c.kind;
    EXPECT_EQ(d.front().name, c.first) << c.kind;
    EXPECT_EQ(d.back().name, c.last) << c.kind;
    EXPECT_EQ(d.back().max, c.lastMax) << c.kind;
  }
  // Asking for a kind that has no settings gives an empty list, so callers can loop over the
  // result without a special case.
  for (int kind : {0, 1, 3, 4, 7, 8, 16, 18, 23, 27, 28, 37, 38, 39})
    EXPECT_TRUE(ParamDescs(kind).empty()) << kind;
  EXPECT_EQ(ParamDescs(11)[2].max, 2147483647);
  EXPECT_EQ(ParamDescs(11)[28].min, -999999);
}

// Every setting of every kind, written out from the arrange dialog's list: name, range and
// position, so a wrong text or bound anywhere in the table shows.
TEST_F(ParamTableTest, EverySettingHasItsNameAndRange) {
  struct Row { int kind; int setting; const char* name; int min; int max; };
  // The setting number is the position in the kind's list, and GetParam and SetParam take the same
  // number. Moving an entry therefore changes what a fixed number means in every call that uses
  // it.
  const Row rows[] = {
{2, 0, "目標X", -16383, 16383},
      {2, 1, "目標X(dot)", -640, 640},
      {2, 2, "目標Y", -16383, 16383},
      {2, 3, "目標Y(dot)", -640, 640},
      {2, 4, "角度", -7200, 7200},
      {2, 5, "分身値による増加角度", -7200, 7200},
      {5, 0, "目標のズレX(bl)", -640, 640},
      {5, 1, "目標Xのズレ(dot)", -640, 640},
      {5, 2, "目標Yのズレ(bl)", -640, 640},
      {5, 3, "目標Yのズレ(dot)", -640, 640},
      {5, 4, "角度", -7200, 7200},
      {5, 5, "分身値による増加角度", -7200, 7200},
      {6, 0, "誘導性能の悪さ", 0, 10},
      {6, 1, "分身値による増加誘導性能の悪さ", 0, 10},
      {6, 2, "目標Xのズレ(bl)", -640, 640},
      {6, 3, "目標Xのズレ(dot)", -640, 640},
      {6, 4, "目標Yのズレ(bl)", -640, 640},
      {6, 5, "目標Yのズレ(dot)", -640, 640},
      {9, 0, "効果音", 1, 9999},
      {10, 0, "効果音", 1, 9999},
      {11, 0, "グラフィック", 1, 120},
      {11, 1, "Z座標", 0, 7},
      {11, 2, "フォーメーション固有1", 0, 2147483647},
      {11, 3, "フォーメーション固有2", 0, 2147483647},
      {11, 4, "フォーメーション固有3", 0, 2147483647},
      {11, 5, "発射数", 1, 127},
      {11, 6, "発射数に対する分身数", 0, 20},
      {11, 7, "角度のズレ", -7200, 7200},
      {11, 8, "分身値による角度のズレ", -7200, 7200},
      {11, 9, "分散角度", 0, 180},
      {11, 10, "発射位置のズレX(dot)", -640, 640},
      {11, 11, "分身値による発射位置のズレX(dot)", -640, 640},
      {11, 12, "発射位置のズレY(dot)", -640, 640},
      {11, 13, "分身値による発射位置のズレY(dot)", -640, 640},
      {11, 14, "効果音", 1, 9999},
      {11, 15, "勢力", 0, 7},
      {11, 16, "移動タイプ固有1", 0, 2147483647},
      {11, 17, "移動タイプ固有2", 0, 2147483647},
      {11, 18, "移動タイプ固有3", 0, 2147483647},
      {11, 19, "速度", -200, 200},
      {11, 20, "分身値による増加速度", -200, 200},
      {11, 21, "加速度", -200, 200},
      {11, 22, "分身値による増加加速度", -200, 200},
      {11, 23, "飛距離(hbl)", 0, 64},
      {11, 24, "分身値による増加飛距離", -40, 40},
      {11, 25, "存在時間(1/10s)", 1, 999},
      {11, 26, "分身値よる増加存在時間", -99, 99},
      {11, 27, "消滅値", 1, 9},
      {11, 28, "威力", -999999, 999999},
      {11, 29, "衝撃", -20, 20},
      {11, 30, "エフェクト", 1, 999},
      {11, 31, "取得アイテム", 1, 9999},
      {12, 0, "勢力", 0, 7},
      {12, 1, "Z座標", 0, 7},
      {12, 2, "威力", -999999, 999999},
      {12, 3, "衝撃", -20, 20},
      {12, 4, "エフェクト", 1, 999},
      {12, 5, "取得アイテム", 1, 9999},
      {12, 6, "効果音", 1, 9999},
      {13, 0, "ブロック", 1, 9999},
      {13, 1, "フォーメーション固有1", 0, 2147483647},
      {13, 2, "フォーメーション固有2", 0, 2147483647},
      {13, 3, "フォーメーション固有3", 0, 2147483647},
      {13, 4, "数", 1, 127},
      {13, 5, "召喚位置のズレX(dot)", -640, 640},
      {13, 6, "召喚位置のズレY(dot)", -640, 640},
      {13, 7, "効果音", 1, 9999},
      {14, 0, "キャラ", 1, 9999},
      {14, 1, "存在時間(1/10s)", 1, 9999},
      {14, 2, "勢力", 0, 7},
      {14, 3, "フォーメーション固有1", 0, 2147483647},
      {14, 4, "フォーメーション固有2", 0, 2147483647},
      {14, 5, "フォーメーション固有3", 0, 2147483647},
      {14, 6, "数", 1, 127},
      {14, 7, "召喚位置のズレX(dot)", -640, 640},
      {14, 8, "召喚位置のズレY(dot)", -640, 640},
      {14, 9, "効果音", 1, 9999},
      {15, 0, "アイテム", 1, 9999},
      {15, 1, "存在時間(1/10s)", 1, 9999},
      {15, 2, "フォーメーション固有1", 0, 2147483647},
      {15, 3, "フォーメーション固有2", 0, 2147483647},
      {15, 4, "フォーメーション固有3", 0, 2147483647},
      {15, 5, "数", 1, 127},
      {15, 6, "召喚位置のズレX(dot)", -640, 640},
      {15, 7, "召喚位置のズレY(dot)", -640, 640},
      {15, 8, "効果音", 1, 9999},
      {17, 0, "次のステージの番号", 1, 99},
      {17, 1, "次のステージの初期位置X(bl)", 0, 999},
      {17, 2, "次のステージの初期位置Y(bl)", 0, 999},
      {17, 3, "クリア後のワールドマップの位置X", 0, 999},
      {17, 4, "クリア後のワールドマップの位置Y", 0, 999},
      {19, 0, "メッセージID", 0, 999},
      {19, 1, "座標X", 0, 16383},
      {19, 2, "座標Y", 0, 16383},
      {19, 3, "表示位置のズレX(dot)", -999, 999},
      {19, 4, "表示位置のズレY(dot)", -999, 999},
      {20, 0, "距離(hbl)", 0, 64},
      {20, 1, "分身値による増加距離(hbl)", -40, 40},
      {20, 2, "目標X", -16383, 16383},
      {20, 3, "目標Y", -16383, 16383},
      {20, 4, "目標Xのズレ(dot)", -640, 640},
      {20, 5, "目標Yのズレ(dot)", -640, 640},
      {21, 0, "対象勢力", 0, 7},
      {21, 1, "対象キャラID", 0, 99},
      {21, 2, "キャラ変数と比較する数値", -999999, 999999},
      {22, 0, "変数（左辺）", 1, 999},
      {22, 1, "定数", -999999, 999999},
      {22, 2, "乱数の最小値", -999999, 999999},
      {22, 3, "乱数の最大値", -999999, 999999},
      {22, 4, "変数（右辺）", 1, 999},
      {24, 0, "対象勢力", 0, 7},
      {25, 0, "アイテム", 1, 9999},
      {26, 0, "グラフィック", 1, 999},
      {26, 1, "ズレ", -999, 999},
      {29, 0, "エフェクト", 1, 999},
      {29, 1, "座標X", 0, 16383},
      {29, 2, "座標Y", 0, 16383},
      {29, 3, "表示位置のズレX(dot)", -999, 999},
      {29, 4, "表示位置のズレY(dot)", -999, 999},
      {29, 5, "拡大率(%)", 1, 1000},
      {30, 0, "キャラエフェクト", 1, 999},
      {31, 0, "画面エフェクト", 1, 999},
      {32, 0, "ピクチャー", 1, 9999},
      {32, 1, "ピクチャーID", 0, 999},
      {32, 2, "座標X", 0, 16383},
      {32, 3, "座標Y", 0, 16383},
      {32, 4, "表示位置のズレX(dot)", -999, 999},
      {32, 5, "表示位置のズレY(dot)", -999, 999},
      {32, 6, "拡大率(%)", 1, 1000},
      {33, 0, "R", 0, 255},
      {33, 1, "G", 0, 255},
      {33, 2, "B", 0, 255},
      {33, 3, "%", 0, 100},
      {34, 0, "背景番号", 1, 8},
      {35, 0, "効果音", 1, 9999},
      {36, 0, "BGM", 1, 999},
  };
  // One counter for each kind from 0 to 39. A kind without rows stays at 0, so its list must be
  // empty.
  int counts[40] = {};
  for (const Row& r : rows) {
    ++counts[r.kind];
    const cVector<cParamDesc>& d = ParamDescs(r.kind);
    ASSERT_LT(r.setting, static_cast<int>(d.size())) << r.kind << " " << r.name;
    EXPECT_EQ(d[r.setting].name, r.name) << r.kind << " " << r.setting;
    EXPECT_EQ(d[r.setting].min, r.min) << r.kind << " " << r.name;
    EXPECT_EQ(d[r.setting].max, r.max) << r.kind << " " << r.name;
  }
  // The row loop alone would miss surplus entries in the table; comparing the sizes finds them.
  // Kind 11, for instance, must have exactly 32 entries, for settings 0 to 31.
  for (int kind = 0; kind < 40; ++kind)
    EXPECT_EQ(static_cast<int>(ParamDescs(kind).size()), counts[kind]) << kind;
}

// A setting number says nothing about storage: it may lead to a member of the command itself, of
// its move or shot, or to an element of the parameter list. The test plants values in the members
// before reading and inspects the members after writing, so the same mistake in both accessors
// cannot cancel out.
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
  // Settings 2 to 4 of this kind are the three formation values, so setting 4 reaches index 2 of
  // the array.
  GetParam(11, 4, shot, out);
  EXPECT_EQ(out, 300);
  SetParam(11, 14, shot, 40);
  EXPECT_EQ(shot.m_sSe, 40);
  SetParam(11, 27, shot, 9);
  EXPECT_EQ(shot.m_spShot->m_cVanishValue, 9);

  cFlowCmd move = Command(2);
  // 70000 - 65536 = 4464. The value is also above this setting's listed maximum of 16383, so
  // SetParam does not apply the table's range; a caller that needs the limit must apply it
  // beforehand.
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
  // Setting 1 is kept in element 6, so a setting number must not be used as an index into the
  // parameter list.
  SetParam(17, 1, clear, 30);
  EXPECT_EQ(clear.m_vParam[6], 30);
}

// Two elements of the parameter list act as selectors. Element 0 decides where setting 0 is kept:
// a 2 sends it to element 5, while 0 or 1 sends it to element 2. Element 7 does the same for
// setting 4, where 3 leads to element 12 and 4 to element 15.
TEST_F(ParamTableTest, StatusOperationVariablesFollowTheirSources) {
  struct Case { int p0, p7, setting, stored; };
  const Case cases[] = {{2, 0, 0, 5}, {0, 0, 0, 2}, {1, 0, 0, 2},
                        {0, 4, 4, 15}, {0, 3, 4, 12}, {0, 0, 1, 8}};
  for (const Case& c : cases) {
    cFlowCmd cmd = Command(22);
    // The selectors have to be in place before SetParam, which picks the element from their
    // current values. Changing them between the write and the read could make GetParam look in a
    // different element.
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
  // An arbitrary marker that would reveal any write. GetParam leaves its output alone when there
  // is nothing to read, so a caller should give the variable a meaningful value first.
  int out = 123;
  GetParam(11, 0, bare, out);
  EXPECT_EQ(out, 123);
  SetParam(11, 0, bare, 5);  // nothing to write to
  GetParam(19, 0, bare, out);
  EXPECT_EQ(out, 123);
  cFlowCmd cmd = Command(2);
  cFlowCmd before = cmd;
  // Kind 2 has settings 0 to 5, so 6 is the first number past its end. Kinds 3, 4, 7 and 38 have
  // empty lists, and 40 and -1 lie outside the kinds 0 to 39 checked above.
  for (int kind : {2, 3, 4, 7, 38, 40, -1}) {
    for (int setting : {-1, 6, 100}) {
      GetParam(kind, setting, cmd, out);
      SetParam(kind, setting, cmd, 9);
    }
  }
  EXPECT_EQ(out, 123);
  EXPECT_TRUE(cmd == before);
}
