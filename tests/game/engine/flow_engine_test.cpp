// The flow engine's hooks for condition lists and starts: character and common variables,
// the engine's condition tests, the flow's once-held conditions, key-input conditions and
// the input index a flow records when it starts.
#include "game/engine/flow_engine.h"

#include <gtest/gtest.h>

#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/engine/chara.h"
#include "game/stage/conditions.h"
#include "game/stage/stage_harness.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "model/shot.h"
#include "script/param_table.h"
#include "support/report_log_fixture.h"

namespace {

cCond Entry(int kind, int var, int compare, int value) {
  cCond e;
  e.m_cKind = static_cast<int8_t>(kind);
  e.m_sVar = static_cast<int16_t>(var);
  e.m_cCompare = static_cast<int8_t>(compare);
  e.m_nValue = value;
  return e;
}

// A character with one flow of timing "なし" (started by TriggerEx(26)) with `conds`.
void MakeChara(cCharaCom& c, const cVector<cCond>& conds, int latch = 0, int mode = 0) {
  cFlowCmd wait;
  wait.m_cKind = 1;
  wait.m_sTime = 100;
  cFlow f;
  f.m_cTiming = 26;
  f.m_vCond = conds;
  f.m_cCondLatch = static_cast<int8_t>(latch);
  f.m_cCondType = static_cast<int8_t>(mode);
  f.m_vCmd = {wait};
  cEdChara data;
  data.m_vFlow = {f};
  data.m_nHp = 1;
  c.Setup(1, data, nullptr, 0, 0, 0);
}

// Whether the flow starts in a fresh frame; it is ended again afterwards.
bool Starts(cChara& c) {
  c.ResetFlowMarks();
  c.Trigger(26);
  const bool started = c.m_vRunFlow[0].m_bRunning != 0;
  c.m_vRunFlow[0].m_bRunning = 0;
  return started;
}

class FlowEngineTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    m_vSavedCommon = Progress.m_vnCommonVars;
    Progress.m_vnCommonVars.assign(1001, 0);
    InstallFlowEngineSources();
  }
  void TearDown() override {
    Progress.m_vnCommonVars = m_vSavedCommon;
    SetCondSources(cCondSources());
    SetFlowConditionCheck(nullptr);
    SetKeyConditionCheck(nullptr);
    SetInputIndexSource(nullptr);
    // The engine's own condition tests go back in with the handler tables.
    SetupCmdTables();
    ReportLogTest::TearDown();
  }
  cVector<int32_t> m_vSavedCommon;
};

TEST_F(FlowEngineTest, CharacterAndCommonVariablesDecideTheStart) {
  struct Case {
    const char* name;
    cCond entry;
    int charaVar2, common7;
    bool starts;
  };
  const Case cases[] = {
      {"character variable 2 is 5", Entry(kCondCharaVar, 2, 0, 5), 5, 0, true},
      {"character variable 2 is not 5", Entry(kCondCharaVar, 2, 0, 5), 4, 0, false},
      {"character variable 8 is 0", Entry(kCondCharaVar, 8, 0, 0), 5, 0, true},
      {"common variable 7 at least 3", Entry(kCondCommonVar, 7, 2, 3), 0, 3, true},
      {"common variable 7 below 3", Entry(kCondCommonVar, 7, 2, 3), 0, 2, false},
      {"common variable 1000", Entry(kCondCommonVar, 1000, 0, 0), 0, 9, true},
  };
  for (const Case& k : cases) {
    cCharaCom c;
    MakeChara(c, {k.entry});
    c.m_vCharaVar[2] = k.charaVar2;
    Progress.m_vnCommonVars[7] = k.common7;
    EXPECT_EQ(Starts(c), k.starts) << k.name;
  }
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(FlowEngineTest, VariableOutsideItsListReportsAndReadsTheFirst) {
  cCharaCom c;
  MakeChara(c, {Entry(kCondCharaVar, 9, 0, 0)});
  EXPECT_TRUE(Starts(c));  // element 0, which is 0
  EXPECT_EQ(g_bFatal, 1);
  ASSERT_FALSE(LogLines().empty());
  EXPECT_EQ(LogLines()[0], "err V[9] ( 9 , 4 )");
  g_bFatal = 0;
  Progress.m_vnCommonVars.clear();
  cCharaCom d;
  MakeChara(d, {Entry(kCondCommonVar, 3, 0, 0)});
  EXPECT_TRUE(Starts(d));  // no common variables: the report and a 0
  EXPECT_EQ(g_bFatal, 1);
  EXPECT_EQ(LogLines().back(), "err V[3] ( 0 , 4 )");
}

TEST_F(FlowEngineTest, ConditionsKeptOnceHoldWithoutEvaluation) {
  for (int latch : {0, 1}) {
    cCharaCom c;
    MakeChara(c, {Entry(kCondCharaVar, 1, 0, 1)}, latch);
    EXPECT_FALSE(Starts(c));
    EXPECT_EQ(c.m_vRunFlow[0].m_cCondHeld, 0);
    c.m_vCharaVar[1] = 1;
    EXPECT_TRUE(Starts(c));
    EXPECT_EQ(c.m_vRunFlow[0].m_cCondHeld, 1);
    c.m_vCharaVar[1] = 0;
    EXPECT_EQ(Starts(c), latch == 1) << latch;
  }
  // A flow without conditions holds and marks nothing.
  cCharaCom c;
  MakeChara(c, {});
  EXPECT_TRUE(Starts(c));
  EXPECT_EQ(c.m_vRunFlow[0].m_cCondHeld, 0);
}

TEST_F(FlowEngineTest, EngineTestsAnswerKindsFourToSeven) {
  static const cChara* subject;
  static int calls;
  subject = nullptr;
  calls = 0;
  const auto test = [](const cCond& e, cChara* who) {
    subject = who;
    ++calls;
    return e.m_nValue == 1 ? 1 : 0;
  };
  for (int kind = 4; kind <= 7; ++kind) SetStatusCondTest(kind, nullptr);
  for (int kind = 4; kind <= 7; ++kind) {
    cCharaCom c;
    MakeChara(c, {Entry(kind, 0, 0, 1)});
    EXPECT_FALSE(Starts(c)) << "no test installed for kind " << kind;
    SetStatusCondTest(kind, test);
    EXPECT_TRUE(Starts(c)) << kind;
    EXPECT_EQ(subject, &c);
    c.m_Data.m_vFlow[0].m_vCond[0].m_nValue = 0;
    EXPECT_FALSE(Starts(c)) << kind;
    SetStatusCondTest(kind, nullptr);
  }
  EXPECT_EQ(calls, 8);
  SetStatusCondTest(3, test);  // not an engine kind: reported, nothing installed
  SetStatusCondTest(8, test);
  EXPECT_EQ(LogLines().size(), 2u);
  cCharaCom c;
  MakeChara(c, {Entry(kCondCharaVar, 1, 0, 0)});
  EXPECT_TRUE(Starts(c));
  EXPECT_EQ(calls, 8);
}

TEST_F(FlowEngineTest, KeyConditionsAfterTheConditions) {
  static int keyChecks;
  keyChecks = 0;
  cCharaCom c;
  MakeChara(c, {Entry(kCondCharaVar, 1, 0, 1)});
  c.m_Data.m_vFlow[0].m_vKeyCond.push_back(cKeyCond());
  c.RebindRunFlows();
  c.m_vCharaVar[1] = 1;
  EXPECT_FALSE(Starts(c)) << "no key input is read yet";
  SetKeyConditionCheck([](cChara&, cRunFlow& f) {
    ++keyChecks;
    return f.m_vKeyCond.size() == 1;
  });
  EXPECT_TRUE(Starts(c));
  EXPECT_EQ(keyChecks, 1);
  c.m_vCharaVar[1] = 0;
  EXPECT_FALSE(Starts(c));
  EXPECT_EQ(keyChecks, 1) << "keys are not checked when the conditions fail";
}

TEST_F(FlowEngineTest, StartRecordsTheInputIndexOfTheRightPlayer) {
  struct Case {
    int attr1, player, index;
  };
  // Player-operated characters read their own player's input, the others player 1's:
  // player 1 holds up (direction log 3), a second record holds left (log 1).
  const Case cases[] = {{0, 0, 3}, {0, 1, 1}, {1, 1, 3}, {1, 0, 3}};
  const cGameVector<cInput> saved = Inputs;
  for (const Case& k : cases) {
    cCharaCom c;
    MakeChara(c, {});
    c.m_nAttr1 = k.attr1;
    c.m_nAttr2 = k.player;
    EXPECT_TRUE(Starts(c));
    EXPECT_EQ(c.m_vRunFlow[0].m_nInputIndex, 0) << "no stage play, no input direction";
    {
      // Stage play installs the input direction of the players' input records.
      cStageHarness h;
      h.Load(MakeTestStage(10, 10));
      Inputs.assign(2, cInput());
      Inputs[0].m_wDirection = kInUp;
      Inputs[1].m_wDirection = kInLeft;
      for (cInput& in : Inputs) in.UpdateKeyLogs();
      EXPECT_TRUE(Starts(c));
      EXPECT_EQ(c.m_vRunFlow[0].m_nInputIndex, k.index) << k.attr1 << " " << k.player;
    }
  }
  Inputs = saved;
}

// Lists of known sizes: 5 sounds, 3 effects, 2 character effects, 4 screen effects, 6
// pictures, no music, 2 dedicated bitmaps; palettes: common 3 items, stage 2 items, 4 blocks.
class ArrangedValueTest : public FlowEngineTest {
 protected:
  void SetUp() override {
    FlowEngineTest::SetUp();
    m_SavedCommon = CommonPalette;
    m_SavedStage = PlayStage.m_Palette;
    m_SavedDatabase = Database;
    Database.m_vSound.assign(5, cEdSound());
    Database.m_vEffect.assign(3, cEdEffect());
    Database.m_vCharaEffect.assign(2, cEdCharaEffect());
    Database.m_vScrEffect.assign(4, cEdScrEffect());
    Database.m_vPicture.assign(6, cEdPicture());
    Database.m_vBgm.clear();
    Database.m_vBmpCharaExc.assign(2, cEdBmpCharaExc());
    CommonPalette.m_vItem.assign(3, cEdItem());
    PlayStage.m_Palette.m_vItem.assign(2, cEdItem());
    PlayStage.m_Palette.m_vBlock.assign(4, cEdBlock());
    CommonPalette.m_vBlock.assign(1, cEdBlock());
  }
  void TearDown() override {
    Database = m_SavedDatabase;
    CommonPalette = m_SavedCommon;
    PlayStage.m_Palette = m_SavedStage;
    FlowEngineTest::TearDown();
  }
  cEdPalette m_SavedCommon, m_SavedStage;
  cDatabase m_SavedDatabase;
};

cFlowCmd Command(int kind, const cVector<int32_t>& params, int summonPalette = 0,
                 int itemPalette = 0) {
  cFlowCmd c;
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_vParam = params;
  c.m_spShot.reset(new cEdShot());
  c.m_spShot->m_cSummonPalette = static_cast<int8_t>(summonPalette);
  c.m_spShot->m_cItemPalette = static_cast<int8_t>(itemPalette);
  return c;
}

TEST_F(ArrangedValueTest, ValuesThatNameAListEntryMustLieInsideIt) {
  struct Case {
    const char* name;
    int type, index;
    cFlowCmd cmd;
    int32_t value;
    bool fits;
  };
  const cVector<int32_t> none;
  const Case cases[] = {
      {"sound 4 of 5", 35, 0, Command(35, none), 4, true},
      {"sound 5 of 5", 35, 0, Command(35, none), 5, false},
      {"sound -1", 9, 0, Command(9, none), -1, false},
      {"shot's sound", 11, 14, Command(11, none), 5, false},
      {"summon's sound", 15, 8, Command(15, none), 2, true},
      {"effect 2 of 3", 29, 0, Command(29, none), 2, true},
      {"sword's effect 3 of 3", 12, 4, Command(12, none), 3, false},
      {"character effect", 30, 0, Command(30, none), 2, false},
      {"screen effect", 31, 0, Command(31, none), 3, true},
      {"picture", 32, 0, Command(32, none), 6, false},
      {"no music at all", 36, 0, Command(36, none), 0, false},
      {"graphic 119", 26, 0, Command(26, {1, 0, 0}), 119, true},
      {"graphic 120", 26, 0, Command(26, {1, 0, 0}), 120, false},
      {"dedicated bitmap 2 of 2", 26, 0, Command(26, {4, 0, 0}), 2, false},
      {"common item 2 of 3", 25, 0, Command(25, {0, 1}), 2, true},
      {"stage item 2 of 2", 25, 0, Command(25, {1, 1}), 2, false},
      {"no palette named", 25, 0, Command(25, {7, 1}), 50, true},
      {"summoned stage block 3 of 4", 13, 0, Command(13, none, 1), 3, true},
      {"summoned common block: none", 13, 0, Command(13, none, 0), 1, false},
      {"shot without item", 11, 31, Command(11, none, 0, 0), 50, true},
      {"shot's stage item", 11, 31, Command(11, none, 0, 2), 2, false},
      {"sword's common item", 12, 5, Command(12, none, 0, 1), 2, true},
      {"a setting without list", 11, 19, Command(11, none), 99999, true},
      {"common variable 1000", 22, 0, Command(22, {1, 0}), 1000, true},
      {"common variable 1001", 22, 0, Command(22, {1, 0}), 1001, false},
      {"left character variable 9", 22, 0, Command(22, {0, 0}), 9, false},
      {"left flow variable B", 22, 0, Command(22, {2, 0}), 2, true},
      {"left flow variable 3", 22, 0, Command(22, {2, 0}), 3, false},
      {"right stage variable without a stage", 22, 4,
       Command(22, {0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1}), 5000, true},
      {"right flow variable 3", 22, 4, Command(22, {0, 0, 0, 0, 0, 0, 0, 4}), 3, false},
      {"right constant reads no variable", 22, 4, Command(22, {0, 0, 0, 0, 0, 0, 0, 0}), 5000,
       true},
  };
  for (const Case& k : cases)
    EXPECT_EQ(ArrangedValueFits(k.type, k.index, k.cmd, k.value), k.fits) << k.name;
}

TEST_F(ArrangedValueTest, AnArrangementOutsideTheListKeepsTheOldValue) {
  BuildParamTable();
  cCharaCom c;
  MakeChara(c, {});
  for (int v : {3, 9, 4}) {
    cFlowCmd sound = Command(35, {1});
    c.m_vCharaVar[1] = v;
    ApplyArrangement(sound, {35, 0, 0, 2, 1}, c, nullptr);  // set from character variable 1
    EXPECT_EQ(sound.m_vParam[0], v < 5 ? v : 1) << v;
  }
}

}  // namespace
