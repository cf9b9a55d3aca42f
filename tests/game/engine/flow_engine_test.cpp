// The flow engine's hooks for condition lists and starts: character and common variables,
// the engine's condition tests, the flow's once-held conditions, key-input conditions and
// the input index a flow records when it starts.
#include "game/engine/flow_engine.h"

#include <gtest/gtest.h>

#include "game/data/game_globals.h"
#include "game/engine/chara.h"
#include "game/stage/conditions.h"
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
    for (int k = 4; k <= 7; ++k) SetStatusCondTest(k, nullptr);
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
  // Player-operated characters read their own player's input, the others player 1's.
  const Case cases[] = {{0, 0, 3}, {0, 1, 13}, {1, 1, 3}, {1, 0, 3}};
  for (const Case& k : cases) {
    cCharaCom c;
    MakeChara(c, {});
    c.m_nAttr1 = k.attr1;
    c.m_nAttr2 = k.player;
    EXPECT_TRUE(Starts(c));
    EXPECT_EQ(c.m_vRunFlow[0].m_nInputIndex, 0) << "no input source";
    SetInputIndexSource([](int player) { return player * 10 + 3; });
    EXPECT_TRUE(Starts(c));
    EXPECT_EQ(c.m_vRunFlow[0].m_nInputIndex, k.index) << k.attr1 << " " << k.player;
    SetInputIndexSource(nullptr);
  }
}

}  // namespace
