// The system data file: layout, defaults, round trips, upgrades of older files, damage.
#include "model/system_data.h"

#include "foundation/project_paths.h"
#include "model/database_global.h"
#include "support/resave_kinds.h"
#include "tests/support/byte_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char kFile[] = "sysdata_test.dat";
constexpr int kCurrentVersion = 987;

int32_t Int32At(const std::vector<unsigned char>& b, size_t at) {
  uint32_t v = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  return static_cast<int32_t>(v);
}

// Writes the record as the program set back to an older data version writes it.
void SaveAtVersion(int version, const cEdSysData& rec, const char* path) {
  SetSerialOptions(version, 0);
  cEdSysData copy;
  copy = rec;
  bool saved = copy.SaveFile(path);
  SetSerialOptions(kCurrentVersion, 0);
  ASSERT_TRUE(saved);
}

// Music numbers are bounded by the program's Bgm database; tests size it as they need.
void SetBgmCount(int n) { Database.m_vBgm.resize(n); }

class SystemDataTest : public testing::Test {
 protected:
  void SetUp() override {
    SetSerialOptions(kCurrentVersion, 0);
    bgm_count_ = static_cast<int>(Database.m_vBgm.size());
    SetBgmCount(100);
  }
  void TearDown() override {
    SetSerialOptions(kCurrentVersion, 0);
    SetBgmCount(bgm_count_);
  }
  int bgm_count_ = 0;
};

}  // namespace

TEST_F(SystemDataTest, FreshRecordHoldsTheDefaults) {
  cEdSysData d;
  EXPECT_EQ(d.m_nScorePer1Up, 100);
  EXPECT_EQ(d.m_nFont, 60);
  EXPECT_EQ(d.m_nWorldCount, 40);
  EXPECT_EQ(d.m_nInvincibleEffectSpeed, 16);
  EXPECT_EQ(d.m_nDDBpp0Depth, 2);
  EXPECT_EQ(d.m_bSpacePause, 0);
  EXPECT_EQ(d.m_bShowOptionHelp, 1);
  EXPECT_EQ(d.m_strOptionHelp, cEdSysData::DefaultOptionHelp());
  EXPECT_NE(d.m_strOptionHelp.find("\r\n\r\n"), std::string::npos);  // the empty line 2
  for (int no = 1; no <= kCompatSwitchCount; ++no) EXPECT_EQ(d.CompatSwitch(no), 0) << no;

  const int stock_on[] = {0, 1, 13, 14, 16, 17, 19, 20, 21};
  ASSERT_EQ(d.m_vbStock.size(), 25u);
  for (int i = 0; i < 25; ++i) {
    bool on = std::find(std::begin(stock_on), std::end(stock_on), i) != std::end(stock_on);
    EXPECT_EQ(d.m_vbStock[i], on ? 1 : 0) << i;
    EXPECT_EQ(d.m_vbStockReset[i], i == 11 || i == 12 ? 1 : 0) << i;
  }
  ASSERT_EQ(d.m_vStatusItem.size(), 5u);
  EXPECT_EQ(d.m_vStatusItem[4].m_strText, "人");
  EXPECT_EQ(d.m_vStatusItem[0].m_nDigits, 4);
  EXPECT_EQ((std::vector<int>(d.m_vnInitialLives.begin(), d.m_vnInitialLives.end())),
            (std::vector<int>{5, 5, 5, 99}));
  ASSERT_EQ(d.m_vRanking.size(), 4u);
  EXPECT_EQ(d.m_vRanking[2].m_nValue, 1);
  EXPECT_EQ(d.m_vRanking[2].m_vbFlags[4], 1);
  EXPECT_EQ(d.m_vRanking[3].m_nValue, 0);
  EXPECT_EQ(d.m_vRanking[3].m_vbFlags.size(), 5u);
  ASSERT_EQ(d.m_vstrTerm.size(), 39u);
  EXPECT_EQ(d.m_vstrTerm[16], "保存先が不明です！一度は「セーブ」して下さい！");
  EXPECT_EQ(d.m_vstrTerm[38], "ファイル名順↑");
  EXPECT_EQ(d.m_vstrSeFile.size(), 17u);
  EXPECT_EQ(d.m_vbBgmLoop.size(), 6u);
  ASSERT_EQ(d.m_vOptionMenu.size(), 10u);
  EXPECT_EQ(d.m_vOptionMenu[8].m_strText, "リプレイのメッセージ自動進行秒数");
  EXPECT_EQ(d.m_vTitleMenu.size(), 7u);
  EXPECT_EQ(d.m_vMapMenu[1].m_strText, "オートセーブ");
  EXPECT_EQ(d.m_vstrReplayOrderKind[1], "ソート順＆ステージクリアのみ");
  ASSERT_EQ(d.m_vIniKey.size(), 11u);
  EXPECT_EQ(d.m_vIniKey[0].m_strKey, "Direct3D");
  EXPECT_EQ(d.m_vIniKey[0].m_nValue, 2);
  EXPECT_EQ(d.m_vIniKey[8].m_strKey, "FreeStage");
  EXPECT_EQ(d.m_vIniKey[8].m_nKind, 1);
  EXPECT_EQ(d.m_vIniKey[10].m_strKey, "Midi_DirectMusic");
}

// Integers that no default sets are 0, not whatever the memory held (the sanitizer build
// fills fresh heap memory with a pattern, so an unset member shows here).
TEST_F(SystemDataTest, IntegersNoDefaultSetsAreZero) {
  cEdSysData* d = new cEdSysData;
  for (const cEdStatusItem& item : d->m_vStatusItem) {
    EXPECT_EQ(item.m_bShowValue, 0);
    EXPECT_EQ(item.m_nColorLimit, 0);
    EXPECT_EQ(item.m_nColorLimitUnit, 0);
  }
  EXPECT_EQ(d->m_vIniKey[8].m_nValue, 0);
  EXPECT_EQ(d->m_vIniKey[0].m_strValue, "");
  cEdFlagSet* set = new cEdFlagSet;
  EXPECT_EQ(set->m_nValue, 0);
  cEdStatusItem* item = new cEdStatusItem;
  EXPECT_EQ(item->m_nDigits + item->m_bShow + item->m_nColorLimit, 0);
  delete item;
  delete set;
  delete d;
}

// The record body of the current layout: 96 fixed fields (three of them bytes), two strings.
TEST_F(SystemDataTest, CurrentLayoutHasItsFieldsAndStringsInOrder) {
  cEdSysData d;
  d.m_strGameTitle = "abc";
  d.m_cTransR = 0x11;
  d.m_bFreeStageToTitle = 0x5a;
  ASSERT_TRUE(d.SaveFile(kFile));
  std::vector<unsigned char> b = ReadFileBytes(kFile);
  ASSERT_GT(b.size(), 400u);
  EXPECT_EQ(Int32At(b, 0), 987);
  EXPECT_EQ(Int32At(b, 4), 96);
  const size_t fields = 8, strings = fields + 93 * 4 + 3;
  EXPECT_EQ(Int32At(b, fields), 0);           // field 1: 1UP at stage clear
  EXPECT_EQ(Int32At(b, fields + 4), 100);     // field 2: score per 1UP
  EXPECT_EQ(Int32At(b, fields + 20), 60);     // field 6: the font
  // Fields 35 to 37 are bytes after field 34 (the 34th field, at 33 * 4).
  EXPECT_EQ(b[fields + 34 * 4], 0x11);
  EXPECT_EQ(Int32At(b, strings - 4), 0x5a);   // last field: to title after "FreeStage"
  EXPECT_EQ(Int32At(b, strings), 2);
  EXPECT_EQ(Int32At(b, strings + 4), 4);
  EXPECT_EQ(std::memcmp(&b[strings + 8], "abc", 4), 0);
  // The first list (stock) follows the explanation text.
  size_t help_len = std::strlen(cEdSysData::DefaultOptionHelp()) + 1;
  EXPECT_EQ(Int32At(b, strings + 12), static_cast<int32_t>(help_len));
  EXPECT_EQ(Int32At(b, strings + 16 + help_len), 25);
}

TEST_F(SystemDataTest, DefaultRecordRoundTripsByteForByte) {
  cEdSysData d;
  ASSERT_TRUE(d.SaveFile(kFile));
  std::vector<unsigned char> first = ReadFileBytes(kFile);
  cEdSysData back;
  back.m_nScorePer1Up = 1;
  back.m_vTitleMenu.clear();
  ASSERT_TRUE(back.LoadFile(kFile));
  EXPECT_TRUE(IsSameRecord(d, back));
  EXPECT_EQ(back.m_vTitleMenu.size(), 7u);
  ASSERT_TRUE(back.SaveFile(kFile));
  EXPECT_EQ(ReadFileBytes(kFile), first);
}

TEST_F(SystemDataTest, ChangedValuesInEveryListSurviveARoundTrip) {
  cEdSysData d;
  d.m_vbStock[24] = 1;
  d.m_vbStockReset[0] = 1;
  d.m_vStatusItem[3].m_nColorLimit = 12;
  d.m_vnInitialLives[3] = 7;
  d.m_vbInfiniteLives[1] = 0;
  d.m_vRanking[3].m_vbFlags[2] = 1;
  d.m_vstrTerm[38] = "x";
  d.m_vstrSeFile[16] = "wave\\a.wav";
  d.m_vnBgm[5] = 3;
  d.m_vbBgmLoop[0] = 0;
  d.m_vTitleMenu[6].m_bEnable = 0;
  d.m_vMapMenu[3].m_strText = "m";
  d.m_vOptionMenu[9].m_strText = "o";
  d.m_vstrRankingKind[3] = "r";
  d.m_vstrReplaySaveKind[2] = "s";
  d.m_vstrReplayOrderKind[2] = "t";
  d.m_vIniKey[7].m_strKey = "Fps";
  d.m_bCompat985BmpWidth = 1;
  d.m_cTransB = 200;
  ASSERT_TRUE(d.SaveFile(kFile));
  cEdSysData back;
  ASSERT_TRUE(back.LoadFile(kFile));
  EXPECT_TRUE(IsSameRecord(d, back));
  EXPECT_EQ(back.m_vbStock[24], 1);
  EXPECT_EQ(back.m_vStatusItem[3].m_nColorLimit, 12);
  EXPECT_EQ(back.m_vRanking[3].m_vbFlags[2], 1);
  EXPECT_EQ(back.m_vstrSeFile[16], "wave\\a.wav");
  EXPECT_EQ(back.m_vnBgm[5], 3);
  EXPECT_EQ(back.m_vTitleMenu[6].m_bEnable, 0);
  EXPECT_EQ(back.m_vstrReplayOrderKind[2], "t");
  EXPECT_EQ(back.m_vIniKey[7].m_strKey, "Fps");
  EXPECT_EQ(back.m_cTransB, 200);
}

TEST_F(SystemDataTest, MusicNumbersOutsideTheBgmDatabaseBecomeZero) {
  SetBgmCount(5);
  cEdSysData d;
  d.m_vnBgm = {4, 5, 6, -1, 0, 1};
  // Saving normalises first: the file never holds a number beyond the database.
  ASSERT_TRUE(d.SaveFile(kFile));
  EXPECT_EQ((std::vector<int>(d.m_vnBgm.begin(), d.m_vnBgm.end())),
            (std::vector<int>{4, 0, 0, 0, 0, 1}));
  // Loading normalises as well (the database may have shrunk since).
  SetBgmCount(2);
  cEdSysData back;
  ASSERT_TRUE(back.LoadFile(kFile));
  EXPECT_EQ((std::vector<int>(back.m_vnBgm.begin(), back.m_vnBgm.end())),
            (std::vector<int>{0, 0, 0, 0, 0, 1}));
}

TEST_F(SystemDataTest, GetCmdNumFindsTheNthEnabledEntry) {
  cVector<cCmd> menu;
  for (int e : {0, 1, 0, 1, 1}) menu.push_back(cCmd(e, "x"));
  EXPECT_EQ(cCmd::GetCmdNum(0, menu), 1);
  EXPECT_EQ(cCmd::GetCmdNum(1, menu), 3);
  EXPECT_EQ(cCmd::GetCmdNum(2, menu), 4);
  EXPECT_EQ(cCmd::GetCmdNum(3, menu), 0);   // no such entry: entry 0
  EXPECT_EQ(cCmd::GetCmdNum(-1, menu), 0);
}

TEST_F(SystemDataTest, NewerFileIsRefusedAndLeavesTheRecord) {
  cEdSysData d;
  ASSERT_TRUE(d.SaveFile(kFile));
  std::vector<unsigned char> b = ReadFileBytes(kFile);
  b[0] = 988 & 0xff;
  b[1] = 988 >> 8;
  ASSERT_TRUE(WriteFileBytes(kFile, b));
  cEdSysData back;
  back.m_nWorldCount = 3;
  EXPECT_FALSE(back.LoadFile(kFile));
  EXPECT_TRUE(g_bNewerFile);
  EXPECT_EQ(back.m_nWorldCount, 3);
}

// The conversion of an older project rewrites "data\System.dat" only when it is older; the
// settings sheet writes it always.
TEST_F(SystemDataTest, SaveToTheProjectRewritesOnlyOlderFilesWhenAsked) {
  std::filesystem::create_directory("data");
  const char* path = ProjectPaths[kPathSystem];
  std::remove(path);
  cEdSysData d;
  d.m_nWorldCount = 9;
  EXPECT_EQ(d.Save(1), 1);  // no file: nothing to convert
  EXPECT_TRUE(ReadFileBytes(path).empty());

  SaveAtVersion(900, d, path);
  d.m_nWorldCount = 8;
  EXPECT_EQ(d.Save(1), 1);
  cEdSysData r;
  ASSERT_TRUE(r.LoadFile(path));
  EXPECT_EQ(g_nReadVersion, 987);
  EXPECT_EQ(r.m_nWorldCount, 8);

  d.m_nWorldCount = 7;
  EXPECT_EQ(d.Save(1), 1);  // current already: left as it is
  ASSERT_TRUE(r.LoadFile(path));
  EXPECT_EQ(r.m_nWorldCount, 8);
  EXPECT_EQ(d.Save(0), 1);
  ASSERT_TRUE(r.LoadFile(path));
  EXPECT_EQ(r.m_nWorldCount, 7);
}

// ---- Upgrades --------------------------------------------------------------------------

namespace {

// One member that a file of an older version lacks. A file of version `below` must load
// with `expected` (or, with kKeeps, the value the record held before the load); a file of
// version `from` stores the member and loads the written value.
constexpr int kKeeps = -12345;
struct FieldCase {
  const char* name;
  int cEdSysData::*member;
  int from;
  int below;
  int expected;
};

const FieldCase kFieldCases[] = {
    {"test flows", &cEdSysData::m_bTestFlowsAlways, 113, 112, 0},
    {"title image", &cEdSysData::m_bTitleImage, 157, 156, 0},
    {"story high score", &cEdSysData::m_bStoryShowHighScore, 167, 166, 1},
    {"challenge total score", &cEdSysData::m_bChallengeShowTotalScore, 167, 166, 1},
    {"even spacing", &cEdSysData::m_bEvenCharSpacing, 170, 169, 0},
    {"replay save", &cEdSysData::m_bReplaySave, 184, 183, 1},
    {"1UP at clear", &cEdSysData::m_b1UpOnStageClear, 185, 184, 1},
    {"bitmap format", &cEdSysData::m_nBmpFormat, 187, 186, 0},
    {"story restore", &cEdSysData::m_bStoryRestoreVarsOnMap, 188, 187, 1},
    {"free restore", &cEdSysData::m_bFreeRestoreVars, 188, 187, 1},
    {"map on death", &cEdSysData::m_bMapOnDeath, 191, 190, 0},
    {"lives on map", &cEdSysData::m_bShowLivesOnMap, 191, 190, 0},
    {"test restore", &cEdSysData::m_bTestRestoreVars, 192, 191, 1},
    {"font", &cEdSysData::m_nFont, 205, 204, 60},
    {"story retry", &cEdSysData::m_bStoryPauseRetry, 224, 223, 0},
    {"challenge retry", &cEdSysData::m_bChallengePauseRetry, 224, 223, 0},
    {"death effect", &cEdSysData::m_bDeathEffectByCmd, 272, 271, 0},
    {"invincible effect", &cEdSysData::m_bInvincibleEffect, 287, 286, 0},
    {"effect speed", &cEdSysData::m_nInvincibleEffectSpeed, 515, 514, 16},
    {"D3D depth", &cEdSysData::m_nD3DBpp0Depth, 670, 669, 0},
    {"DD depth", &cEdSysData::m_nDDBpp0Depth, 670, 669, 2},
    {"unused 696", &cEdSysData::m_bUnused696, 696, 695, 1},
    {"pause to map", &cEdSysData::m_bStoryPauseToMap, 757, 756, 0},
    {"choose file", &cEdSysData::m_bNewGameChooseFile, 821, 820, 0},
    {"space pause", &cEdSysData::m_bSpacePause, 838, 837, 1},
    {"space pause v200", &cEdSysData::m_bSpacePause, 838, 200, 1},
    {"drawing type", &cEdSysData::m_nCharaDrawType, 855, 854, 1},
    {"free stage to title", &cEdSysData::m_bFreeStageToTitle, 880, 879, kKeeps},
    {"autosave each stage", &cEdSysData::m_bAutoSaveEachStage, 915, 914, kKeeps},
    {"option help", &cEdSysData::m_bShowOptionHelp, 932, 931, 0},
    {"replay name", &cEdSysData::m_nReplayNameKind, 933, 932, kKeeps},
    {"old file dialog", &cEdSysData::m_bOldFileDialog, 943, 942, 1},
    {"manual replay save takes replay save", &cEdSysData::m_bReplayManualSave, 943, 942, 1},
    {"text shadow", &cEdSysData::m_bTextShadow, 966, 965, 0},
};

// Writes a record whose member holds `written` at `version`, loads it into a record whose
// member holds `before`, and returns the loaded value.
int LoadedValue(int cEdSysData::*member, int version, int written, int before) {
  cEdSysData w;
  w.m_bReplaySave = 1;  // the manual replay switch copies it
  w.*member = written;
  SaveAtVersion(version, w, kFile);
  cEdSysData r;
  r.*member = before;
  EXPECT_TRUE(r.LoadFile(kFile));
  EXPECT_EQ(g_nReadVersion, version);
  return r.*member;
}

}  // namespace

TEST_F(SystemDataTest, FieldsMissingFromOlderFilesTakeTheirUpgradeValue) {
  const int sentinel = 7;
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    int expected = c.expected == kKeeps ? sentinel : c.expected;
    EXPECT_EQ(LoadedValue(c.member, c.below, sentinel, sentinel), expected) << c.below;
    EXPECT_EQ(LoadedValue(c.member, c.from, sentinel, 1 - sentinel), sentinel) << c.from;
  }
}

TEST_F(SystemDataTest, CompatibilitySwitchesOfOlderFilesAreSet) {
  struct Rule {
    int no, version, expected;
  };
  std::vector<Rule> rules;
  // Every switch: a file just older than the switch gets 1 ...
  for (int no = 1; no <= kCompatSwitchCount; ++no) {
    if (no != 5) rules.push_back({no, cEdSysData::CompatSwitchVersion(no) - 1, 1});
  }
  // ... except where the old behaviour belonged to a range of versions only.
  const Rule ranged[] = {
      {5, 616, 1},  {5, 617, 0},   {5, 636, 0},       {5, 600, 1},
      {32, 832, 1}, {32, 817, 1},  {32, 816, kKeeps}, {32, 700, kKeeps},
      {39, 844, 1}, {39, 656, 1},  {39, 655, 0},      {39, 700, 1},
      {42, 893, 1}, {42, 822, 1},  {42, 821, kKeeps}, {42, 700, kKeeps},
      {44, 895, 1}, {44, 890, 1},  {44, 889, kKeeps},
      {49, 980, 1}, {49, 979, kKeeps},
      {1, 100, 1},  {50, 985, 1},
  };
  rules.insert(rules.end(), std::begin(ranged), std::end(ranged));
  const int sentinel = 7;
  for (const Rule& r : rules) {
    SCOPED_TRACE(testing::Message() << "switch " << r.no << " version " << r.version);
    cEdSysData w;
    w.CompatSwitch(r.no) = sentinel;
    SaveAtVersion(r.version, w, kFile);
    cEdSysData loaded;
    loaded.CompatSwitch(r.no) = sentinel;
    ASSERT_TRUE(loaded.LoadFile(kFile));
    EXPECT_EQ(loaded.CompatSwitch(r.no), r.expected == kKeeps ? sentinel : r.expected);
  }
  // A file that stores a switch keeps the stored value: 981 holds switch 49.
  cEdSysData w;
  w.CompatSwitch(49) = 0;
  SaveAtVersion(981, w, kFile);
  cEdSysData loaded;
  loaded.CompatSwitch(49) = 1;
  ASSERT_TRUE(loaded.LoadFile(kFile));
  EXPECT_EQ(loaded.CompatSwitch(49), 0);
  EXPECT_EQ(loaded.CompatSwitch(50), 1);  // stored from 986 only
}

TEST_F(SystemDataTest, ColourAnimationFollowsTheBitmapFormatOfOlderFiles) {
  for (int format : {0, 1}) {
    cEdSysData w;
    w.m_nBmpFormat = format;
    SaveAtVersion(288, w, kFile);
    cEdSysData r;
    ASSERT_TRUE(r.LoadFile(kFile));
    EXPECT_EQ(r.m_bColorAnime256, format == 0 ? 1 : 0) << format;
  }
}

TEST_F(SystemDataTest, OlderThan187GetsTheGreenTransparentColour) {
  cEdSysData w;
  SaveAtVersion(186, w, kFile);
  cEdSysData r;
  r.m_cTransR = r.m_cTransG = r.m_cTransB = 9;
  ASSERT_TRUE(r.LoadFile(kFile));
  EXPECT_EQ(r.m_cTransR, 0);
  EXPECT_EQ(r.m_cTransG, 177);
  EXPECT_EQ(r.m_cTransB, 0);
}

TEST_F(SystemDataTest, Version250DropsItsExtraIntegerAndResavesWithoutIt) {
  cEdSysData w;
  w.m_bCompat212ScrollSpeed = 0;
  w.m_vbStock[3] = 1;
  w.m_vstrTerm[0] = "w";
  SaveAtVersion(250, w, kFile);
  std::vector<unsigned char> old_file = ReadFileBytes(kFile);
  SaveAtVersion(260, w, kFile);
  // Version 250 stores one integer more than 260 (no field came between them).
  EXPECT_EQ(Int32At(old_file, 4), Int32At(ReadFileBytes(kFile), 4) + 1);
  ASSERT_TRUE(WriteFileBytes(kFile, old_file));

  cEdSysData r;
  ASSERT_TRUE(r.LoadFile(kFile));
  EXPECT_EQ(r.m_bCompat212ScrollSpeed, 0);  // read from the file, before the dropped one
  EXPECT_EQ(r.m_vbStock[3], 1);             // the lists after it are in step
  EXPECT_EQ(r.m_vstrTerm[0], "w");
  ASSERT_TRUE(r.SaveFile(kFile));
  EXPECT_EQ(Int32At(ReadFileBytes(kFile), 4), 96);
}

TEST_F(SystemDataTest, Version941MusicGainsTheReplayAndOptionScenes) {
  cEdSysData w;
  w.m_vnBgm = {3, 4, 5, 6};
  w.m_vbBgmLoop = {1, 0, 1, 0};
  SaveAtVersion(941, w, kFile);
  cEdSysData r;
  ASSERT_TRUE(r.LoadFile(kFile));
  EXPECT_EQ((std::vector<int>(r.m_vnBgm.begin(), r.m_vnBgm.end())),
            (std::vector<int>{3, 4, 5, 6, 6, 6}));
  EXPECT_EQ((std::vector<int>(r.m_vbBgmLoop.begin(), r.m_vbBgmLoop.end())),
            (std::vector<int>{1, 0, 1, 0, 0, 0}));
}

TEST_F(SystemDataTest, StatusItemsOfOlderFilesShowTheirNumberAndGetBarThresholds) {
  cEdSysData w;
  SaveAtVersion(203, w, kFile);
  cEdSysData r;
  ASSERT_TRUE(r.LoadFile(kFile));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.m_vStatusItem[i].m_bShowValue, 1) << i;
    EXPECT_EQ(r.m_vStatusItem[i].m_nColorLimit, i == 2 || i == 3 ? 33 : 0) << i;
    EXPECT_EQ(r.m_vStatusItem[i].m_nColorLimitUnit, i == 2 || i == 3 ? 1 : 0) << i;
  }
  w.m_vStatusItem[2].m_bShowValue = 0;
  SaveAtVersion(587, w, kFile);
  ASSERT_TRUE(r.LoadFile(kFile));
  EXPECT_EQ(r.m_vStatusItem[2].m_bShowValue, 0);
  EXPECT_EQ(r.m_vStatusItem[2].m_nColorLimit, 0);
}

TEST_F(SystemDataTest, Version168GainsAutosaveInTheMapMenuAndItsWords) {
  cEdSysData w;
  w.m_vMapMenu = {cCmd(1, "a"), cCmd(0, "b"), cCmd(1, "c")};
  w.m_vstrTerm.clear();
  for (int i = 0; i < 28; ++i) w.m_vstrTerm.push_back("w" + std::to_string(i));
  SaveAtVersion(168, w, kFile);
  cEdSysData r;
  ASSERT_TRUE(r.LoadFile(kFile));
  ASSERT_EQ(r.m_vMapMenu.size(), 4u);
  EXPECT_EQ(r.m_vMapMenu[1].m_strText, "オートセーブ");
  EXPECT_EQ(r.m_vMapMenu[1].m_bEnable, 1);
  EXPECT_EQ(r.m_vMapMenu[2].m_strText, "b");
  EXPECT_EQ(r.m_vMapMenu[3].m_strText, "c");
  // The three words went in before the former word 12; the two ranking words that 1.81
  // added at 8 and 9 moved them on by two.
  EXPECT_EQ(r.m_vstrTerm[11], "w9");
  EXPECT_EQ(r.m_vstrTerm[14], "オートセーブＯＮ");
  EXPECT_EQ(r.m_vstrTerm[15], "オートセーブＯＦＦ");
  EXPECT_EQ(r.m_vstrTerm[16], "保存先が不明です！一度は「セーブ」して下さい！");
  EXPECT_EQ(r.m_vstrTerm[17], "w12");
}

namespace {

template <class T>
void RemoveAt(cVector<T>& v, int k) {
  v.erase(v.begin() + k);
}

}  // namespace

// A file of version 100 passes through every step. Its lists are the current defaults with
// every later insertion taken out again (newest first); the upgrade must put each inserted
// entry back where the current layout has it.
TEST_F(SystemDataTest, Version100PassesThroughEveryStepToTheCurrentLists) {
  const cEdSysData current;
  cEdSysData w;
  for (int k : {25, 24, 23, 22, 23, 22, 9, 8, 12, 12, 12}) RemoveAt(w.m_vstrTerm, k);
  for (int k : {1, 7, 6, 5}) RemoveAt(w.m_vOptionMenu, k);
  RemoveAt(w.m_vMapMenu, 1);
  for (int k : {9, 14, 16}) RemoveAt(w.m_vbStock, k);
  w.m_vIniKey.resize(9);  // the keys set in place at 9 and 10 came later
  for (int k : {5, 4, 4, 0}) RemoveAt(w.m_vIniKey, k);
  for (cEdFlagSet& set : w.m_vRanking) set.m_vbFlags.resize(3);
  ASSERT_EQ(w.m_vstrTerm.size(), 28u);
  ASSERT_EQ(w.m_vIniKey.size(), 5u);
  EXPECT_EQ(w.m_vIniKey[0].m_strKey, "WindowMode");
  w.m_vIniKey[2].m_nValue = 3;  // "VSync" 3 no longer exists
  SaveAtVersion(100, w, kFile);

  cEdSysData r;
  ASSERT_TRUE(r.LoadFile(kFile));
  ASSERT_EQ(r.m_vstrTerm.size(), current.m_vstrTerm.size());
  for (size_t i = 0; i < r.m_vstrTerm.size(); ++i)
    EXPECT_EQ(r.m_vstrTerm[i], current.m_vstrTerm[i]) << "word " << i;
  ASSERT_EQ(r.m_vOptionMenu.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(r.m_vOptionMenu[i].m_strText, current.m_vOptionMenu[i].m_strText) << i;
    // The replay entries came hidden; the game pad entry came shown.
    EXPECT_EQ(r.m_vOptionMenu[i].m_bEnable, i >= 6 && i <= 8 ? 0 : 1) << i;
  }
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(r.m_vMapMenu[i].m_strText, current.m_vMapMenu[i].m_strText) << i;
  // The stock entry that 1.68 added (now defence, moved on by two later insertions) came
  // on for old projects, while a new project starts with it off.
  cVector<unsigned char> stock = current.m_vbStock;
  stock[18] = 1;
  EXPECT_EQ(r.m_vbStock, stock);
  ASSERT_EQ(r.m_vIniKey.size(), 11u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(r.m_vIniKey[i].m_strKey, current.m_vIniKey[i].m_strKey) << i;
  EXPECT_EQ(r.m_vIniKey[0].m_nValue, 1);  // "Direct3D" came as 1
  EXPECT_EQ(r.m_vIniKey[3].m_nValue, 2);
  EXPECT_EQ(r.m_vIniKey[5].m_nValue, 1);  // "DD_FontCache"
  EXPECT_EQ(r.m_vIniKey[10].m_nValue, 1);
  // Lists the file lacked.
  EXPECT_EQ(r.m_vbStockReset, cVector<unsigned char>(25, 0));
  EXPECT_EQ((std::vector<int>(r.m_vbInfiniteLives.begin(), r.m_vbInfiniteLives.end())),
            (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(r.m_vbBgmLoop, cVector<unsigned char>(6, 1));
  for (const cEdFlagSet& set : r.m_vRanking) {
    ASSERT_EQ(set.m_vbFlags.size(), 5u);
    EXPECT_EQ(set.m_vbFlags[3] + set.m_vbFlags[4], 0);
  }
  EXPECT_EQ(r.m_strOptionHelp, cEdSysData::DefaultOptionHelp());
  for (int no = 1; no <= kCompatSwitchCount; ++no) {
    // Range-only switches stay clear for a file this old.
    bool ranged = no == 32 || no == 39 || no == 42 || no == 44 || no == 49;
    EXPECT_EQ(r.CompatSwitch(no), ranged ? 0 : 1) << no;
  }
}

// ---- Damaged files -------------------------------------------------------------------------

TEST_F(SystemDataTest, EveryTruncationFailsAndLeavesIndexableLists) {
  cEdSysData d;
  ASSERT_TRUE(d.SaveFile(kFile));
  const std::vector<unsigned char> whole = ReadFileBytes(kFile);
  // Every cut through the record body and the first lists; beyond, a step of 3 still meets
  // every position within the 4-byte counts and lengths.
  for (size_t cut = 4; cut < whole.size(); cut += cut < 800 ? 1 : 3) {
    ASSERT_TRUE(WriteFileBytes(kFile, whole.data(), cut));
    cEdSysData r;
    r.m_vTitleMenu.clear();
    r.m_vIniKey.clear();
    r.m_vRanking.assign(1, cEdFlagSet());
    r.m_vRanking[0].m_vbFlags.clear();
    ASSERT_FALSE(r.LoadFile(kFile)) << cut;
    ASSERT_GE(r.m_vTitleMenu.size(), 7u) << cut;
    ASSERT_GE(r.m_vIniKey.size(), 11u) << cut;
    ASSERT_GE(r.m_vRanking.size(), 4u) << cut;
    ASSERT_GE(r.m_vRanking[0].m_vbFlags.size(), 5u) << cut;
    ASSERT_GE(r.m_vstrTerm.size(), 39u) << cut;
  }
}

TEST_F(SystemDataTest, EmptyOrHugeListCountsInADamagedFile) {
  cEdSysData d;
  d.m_vTitleMenu.clear();  // written as a count of 0
  d.m_vnBgm.clear();
  ASSERT_TRUE(d.SaveFile(kFile));
  cEdSysData r;
  r.m_vnBgm = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(r.LoadFile(kFile));
  // A record list of count 0 is emptied, then grown back to the menu's size.
  ASSERT_EQ(r.m_vTitleMenu.size(), 7u);
  EXPECT_EQ(r.m_vTitleMenu[0].m_strText, "");
  // An integer list of count 0 keeps what it held.
  EXPECT_EQ((std::vector<int>(r.m_vnBgm.begin(), r.m_vnBgm.end())),
            (std::vector<int>{1, 2, 3, 4, 5, 6}));

  // A count far beyond the file's size fails the load without allocating for it.
  cEdSysData big;
  ASSERT_TRUE(big.SaveFile(kFile));
  std::vector<unsigned char> b = ReadFileBytes(kFile);
  size_t help_len = std::strlen(cEdSysData::DefaultOptionHelp()) + 1;
  // Fields, the string count, an empty title, the explanation text, then the stock count.
  size_t stock_count_at = 8 + 93 * 4 + 3 + 4 + 4 + 4 + help_len;
  ASSERT_EQ(Int32At(b, stock_count_at), 25);
  for (int32_t bad : {0x7fffffff, 1 << 24}) {
    std::memcpy(&b[stock_count_at], &bad, 4);
    ASSERT_TRUE(WriteFileBytes(kFile, b));
    cEdSysData r2;
    EXPECT_FALSE(r2.LoadFile(kFile)) << bad;
    EXPECT_GE(r2.m_vbStock.size(), 25u);
  }
}

// ---- The resave tool's "system" kind ----------------------------------------------------------

TEST_F(SystemDataTest, ResaveKeepsCurrentFilesAndUpgradesOlderOnes) {
  cEdSysData d;
  d.m_vnBgm[2] = 7;
  d.m_vstrTerm[5] = "語";
  ASSERT_TRUE(d.SaveFile("resave_sys_in.dat"));
  std::string message;
  ASSERT_EQ(ResaveDataFile("system", "resave_sys_in.dat", "resave_sys_out.dat", &message), 0);
  EXPECT_EQ(message, "");
  EXPECT_EQ(ReadFileBytes("resave_sys_out.dat"), ReadFileBytes("resave_sys_in.dat"));

  SaveAtVersion(500, d, "resave_sys_old.dat");
  ASSERT_EQ(ResaveDataFile("system", "resave_sys_old.dat", "resave_sys_new.dat", nullptr), 0);
  const std::vector<unsigned char> upgraded = ReadFileBytes("resave_sys_new.dat");
  EXPECT_EQ(Int32At(upgraded, 0), 987);
  ASSERT_EQ(ResaveDataFile("system", "resave_sys_new.dat", "resave_sys_again.dat", nullptr), 0);
  EXPECT_EQ(ReadFileBytes("resave_sys_again.dat"), upgraded);

  std::vector<unsigned char> damaged = ReadFileBytes("resave_sys_in.dat");
  damaged.resize(damaged.size() / 2);
  ASSERT_TRUE(WriteFileBytes("resave_sys_damaged.dat", damaged));
  EXPECT_NE(ResaveDataFile("system", "resave_sys_damaged.dat", "resave_sys_x.dat", &message), 0);
  EXPECT_NE(message.find("resave_sys_damaged.dat"), std::string::npos);
  EXPECT_TRUE(ReadFileBytes("resave_sys_x.dat").empty());
}
