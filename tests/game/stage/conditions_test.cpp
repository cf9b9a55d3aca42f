// Condition lists: the comparison table, list modes with their early stop, the once-met
// latch of blocks, characters and items, and the block type that collision reads from it.
#include "game/stage/conditions.h"

#include <gtest/gtest.h>

#include <climits>

#include "game/data/game_globals.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"

namespace {

// These tests feed hand-made condition lists to the single-entry, list and holder checks, and to
// the block, item, character and flow checks that use them. An entry's kind picks what is
// compared: 1 a common variable of Progress, 2 a stage variable, 3 a character variable, 4 the
// installed engine test. A result then passes through the list mode and the holder's latch, so the
// tests check the answer and the latch together. The callbacks, stage variables and Progress are
// shared state, which is why tests set them before asking.
cCond Entry(int kind, int var, int compare, int value) {
  cCond e;
  e.m_cKind = static_cast<int8_t>(kind);
  e.m_sVar = static_cast<int16_t>(var);
  e.m_cCompare = static_cast<int8_t>(compare);
  e.m_nValue = value;
  return e;
}

// The callbacks get no pointer to the fixture, so they record into static members. Those outlive a
// single test, and SetUp has to clear them or the counts would carry over.
class ConditionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Load(MakeTestStage(10, 10));
    EngineCalls = 0;
    Subjects.clear();
  }
  // Puts back default sources, so a callback installed by one test cannot answer for the next.
  void TearDown() override { SetCondSources(cCondSources()); }
  // The engine's status test: holds when the entry's value is 1; every call is counted.
  static int CountingTest(const cCond& e, cChara* subject, const void*) {
    ++EngineCalls;
    Subjects.push_back(subject);
    return e.m_nValue == 1;
  }
  // Only index 3 gives 7, so an entry that wants variable 3 to be 7 also proves that the index
  // arrived. The cast only lets the address be stored for comparing.
  static int32_t CharaVar(const cChara& subject, int index) {
    Subjects.push_back(const_cast<cChara*>(&subject));
    return index == 3 ? 7 : 0;
  }
  cStageHarness h;
  static int EngineCalls;
  static std::vector<cChara*> Subjects;
};
int ConditionsTest::EngineCalls = 0;
std::vector<cChara*> ConditionsTest::Subjects;

TEST_F(ConditionsTest, ComparisonTable) {
  // Codes 0 to 5 are equal, not equal, at least, at most, above and below; 6 and 7 are multiple
  // and not a multiple. A plain % is undefined for a divisor of 0 and for INT_MIN with -1, so
  // those rows pin results that need their own handling.
  struct Case {
    int32_t v;
    int code;
    int32_t c;
    int want;
  } cases[] = {
      {5, 0, 5, 1}, {5, 0, 4, 0}, {5, 1, 4, 1}, {5, 1, 5, 0},
      {5, 2, 5, 1}, {4, 2, 5, 0}, {5, 3, 5, 1}, {6, 3, 5, 0},
      {6, 4, 5, 1}, {5, 4, 5, 0}, {4, 5, 5, 1}, {5, 5, 5, 0},
      {7, 6, 0, 1},   // every value is a multiple of 0
      {7, 7, 0, 0},   // and never not a multiple
      {-6, 6, 3, 1}, {-6, 6, -3, 1}, {-7, 6, 3, 0}, {-7, 7, 3, 1}, {9, 6, 1, 1}, {9, 6, -1, 1},
      {INT_MIN, 6, -1, 1}, {INT_MIN, 7, 3, 1}, {INT_MIN, 6, 2, 1},
      {1, 8, 1, 0}, {1, -1, 1, 0},  // unknown comparisons never hold
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CompareCondValue(k.v, k.code, k.c), k.want) << k.v << " " << k.code << " " << k.c;
  }
}

TEST_F(ConditionsTest, ListModesStopAtTheDecidingEntry) {
  cCondSources src;
  src.engineTest = CountingTest;
  SetCondSources(src);
  // The first entry holds and the second fails. Mode all must read both to answer 0, while mode
  // any is decided by the first after one call. An unknown mode answers 0 without asking the
  // engine at all.
  const cVector<cCond> holdsFirst = {Entry(4, 0, 0, 1), Entry(4, 0, 0, 0)};
  struct Case {
    int mode;
    int want, calls;
  } cases[] = {{kCondModeAll, 0, 2}, {kCondModeAny, 1, 1}, {2, 0, 0}, {-1, 0, 0}};
  for (const Case& k : cases) {
    EngineCalls = 0;
    EXPECT_EQ(CheckCondList(holdsFirst, k.mode, nullptr, nullptr), k.want) << k.mode;
    EXPECT_EQ(EngineCalls, k.calls) << k.mode;
  }
  EXPECT_EQ(CheckCondList({}, kCondModeAll, nullptr, nullptr), 1);
  EXPECT_EQ(CheckCondList({}, kCondModeAny, nullptr, nullptr), 0);
  EXPECT_EQ(CheckCond(Entry(9, 0, 0, 0), nullptr, nullptr), 0) << "unknown kind";
}

TEST_F(ConditionsTest, BlockFollowsAStageVariableUnlessLatchedOnce) {
  cBlockCell& cell = BlockTable.At(h.m_Play.CellIndex(12, 12));
  cell.m_Block.m_sGraphic = 1;
  cell.m_Block.m_cBlockType = kBlockSolid;
  cell.m_Block.m_cCondType = 0;
  cell.m_Block.m_vCond = {Entry(2, 5, 0, 1)};  // stage variable 5 is 1
  for (int once = 0; once < 2; ++once) {
    // Cleared by hand on both passes: a latch left from the first would make the second, with the
    // once flag set, report solid while the variable is still 0.
    cell.m_cLatch = 0;
    cell.m_Block.m_cCondLatch = static_cast<int8_t>(once);
    h.m_Play.m_vStageVars[5] = 0;
    EXPECT_EQ(BlockTypeForFaction(cell, 0), kBlockPassable) << once;
    EXPECT_EQ(cell.m_cLatch, 0);
    h.m_Play.m_vStageVars[5] = 1;
    EXPECT_EQ(BlockTypeForFaction(cell, 0), kBlockSolid) << once;
    EXPECT_EQ(cell.m_cLatch, 1) << "latched whether or not the once flag is set";
    h.m_Play.m_vStageVars[5] = 0;
    EXPECT_EQ(BlockTypeForFaction(cell, 0), once ? kBlockSolid : kBlockPassable) << once;
  }
}

TEST_F(ConditionsTest, BlockWithoutConditionsAndExemptFaction) {
  cBlockCell& cell = BlockTable.At(h.m_Play.CellIndex(12, 12));
  cell.m_Block.m_cBlockType = kBlockDeadly;
  cell.m_Block.m_cFreeForce = 3;
  EXPECT_EQ(BlockTypeForFaction(cell, 0), kBlockDeadly) << "no conditions, latch 0";
  EXPECT_EQ(cell.m_cLatch, 0);
  // Stage variable 1 is compared with 0 and holds, so faction 3 gets passable because it matches
  // m_cFreeForce, not because the list failed.
  cell.m_Block.m_vCond = {Entry(2, 1, 0, 0)};
  EXPECT_EQ(BlockTypeForFaction(cell, 3), kBlockPassable);
  EXPECT_EQ(cell.m_cLatch, 1) << "the exempt faction's call still latches";
  cell.m_Block.m_cCondType = 2;
  cell.m_cLatch = 0;
  EXPECT_EQ(BlockTypeForFaction(cell, 0), kBlockPassable) << "mode 2 never holds";
}

TEST_F(ConditionsTest, CharacterVariablesOfBlocksAndItemsArePlayerOnes) {
  cCondSources src;
  src.charaVar = CharaVar;
  SetCondSources(src);
  // Blocks and items have no character of their own, so their kind 3 entries read player 0, which
  // must exist.
  ASSERT_FALSE(Players.empty());
  cBlockCell& cell = BlockTable.At(h.m_Play.CellIndex(12, 12));
  cell.m_Block.m_vCond = {Entry(3, 3, 0, 7)};
  EXPECT_EQ(IsBlockPresent(cell), 1);
  cItem item;
  item.m_Record.m_vCond = {Entry(3, 3, 0, 7)};
  item.m_Record.m_cCondType = 0;
  EXPECT_EQ(IsItemPresent(item), 1);
  EXPECT_EQ(item.m_cCondMark, 1);
  cCharaCom chara;
  chara.m_Data.m_vCond = {Entry(3, 3, 0, 7)};
  chara.m_Data.m_cCondType = 0;
  EXPECT_EQ(IsCharaPresent(chara), 1);
  // CharaVar answers 7 for whichever character it is given, so only the recorded addresses tell
  // who was asked. The indices below follow the call order: block, item, character.
  ASSERT_EQ(Subjects.size(), 3u);
  EXPECT_EQ(Subjects[0], &Players.At(0));
  EXPECT_EQ(Subjects[1], &Players.At(0));
  EXPECT_EQ(Subjects[2], &chara) << "a character tests itself";
}

TEST_F(ConditionsTest, OnceLatchSkipsTheList) {
  cCondSources src;
  src.engineTest = CountingTest;
  SetCondSources(src);
  const cVector<cCond> list = {Entry(4, 0, 0, 1)};
  uint8_t latch = 0;
  // The first call evaluates the list and sets the latch through the reference; the later calls
  // reuse that same latch.
  EXPECT_EQ(CheckHolderConds(list, kCondModeAll, 1, latch, nullptr, nullptr), 1);
  EXPECT_EQ(latch, 1);
  EngineCalls = 0;
  EXPECT_EQ(CheckHolderConds(list, kCondModeAll, 1, latch, nullptr, nullptr), 1);
  EXPECT_EQ(EngineCalls, 0) << "latched with the once flag: no evaluation";
  EXPECT_EQ(CheckHolderConds(list, kCondModeAll, 0, latch, nullptr, nullptr), 1);
  EXPECT_EQ(EngineCalls, 1) << "without the once flag the latch does not count";
}

}  // namespace

TEST_F(ConditionsTest, StagePlayStartsAFlowOnlyWhileItsConditionsHold) {
  // An always flow of one command that holds while stage variable 5 is 1.
  cEdChara data;
  data.m_vFlow.resize(1);
  cFlow& f = data.m_vFlow[0];
  f.m_cTiming = kTimingAlways;
  f.m_vCmd.resize(1);
  f.m_vCmd[0].m_sTime = 10;
  f.m_vCond = {Entry(2, 5, 0, 1)};
  // With a single entry both list modes must agree. The character is made anew for each mode, so a
  // flow left running by one pass cannot decide the next.
  for (int mode : {kCondModeAll, kCondModeAny}) {
    f.m_cCondType = static_cast<int8_t>(mode);
    cCharaCom c;
    c.Setup(1, data, nullptr, 0, 0, 0);
    h.m_Play.m_vStageVars[5] = 0;
    c.ResetFlowMarks();
    c.Trigger(kTimingAlways);
    EXPECT_EQ(c.m_vRunFlow.At(0).m_bRunning, 0) << mode;
    h.m_Play.m_vStageVars[5] = 1;
    c.ResetFlowMarks();
    c.Trigger(kTimingAlways);
    EXPECT_EQ(c.m_vRunFlow.At(0).m_bRunning, 1) << mode;
  }
}

namespace {

const void* SeenTarget = nullptr;
// Holds whatever the entry's value is, so the result says nothing about the comparison and only
// the recorded target matters.
int TargetTest(const cCond&, cChara*, const void* target) {
  SeenTarget = target;
  return 1;
}

TEST_F(ConditionsTest, FlowConditionsLatchInTheRunFlow) {
  cFlow f;
  f.m_vCond = {Entry(2, 5, 0, 1)};
  cRunFlow r;
  // The run flow refers to f, so the changes made to f's latch flag and list after this line are
  // seen by the later checks.
  r.Bind(&f);
  cCharaCom c;
  for (int once : {0, 1}) {
    f.m_cCondLatch = static_cast<int8_t>(once);
    r.m_cCondHeld = 0;
    h.m_Play.m_vStageVars[5] = 0;
    EXPECT_EQ(IsFlowConditionMet(r, c), 0) << once;
    h.m_Play.m_vStageVars[5] = 1;
    EXPECT_EQ(IsFlowConditionMet(r, c), 1) << once;
    EXPECT_EQ(r.m_cCondHeld, 1) << "latched whenever the list holds";
    h.m_Play.m_vStageVars[5] = 0;
    EXPECT_EQ(IsFlowConditionMet(r, c), once) << "only the once flag keeps it holding";
  }
  // The engine's tests get the run flow as the target record.
  SetCondSources(cCondSources{nullptr, nullptr, TargetTest});
  f.m_vCond = {Entry(4, 0, 0, 0)};
  f.m_cCondLatch = 0;
  SeenTarget = nullptr;
  EXPECT_EQ(IsFlowConditionMet(r, c), 1);
  EXPECT_EQ(SeenTarget, &r);
  f.m_vCond.clear();
  // Cleared so that the 1 below comes from the empty list and not from an earlier hold.
  r.m_cCondHeld = 0;
  EXPECT_EQ(IsFlowConditionMet(r, c), 1) << "no conditions";
  // A run flow bound to no flow answers 0, unlike a bound flow whose list is empty.
  cRunFlow unbound;
  EXPECT_EQ(IsFlowConditionMet(unbound, c), 0);
}

}  // namespace

namespace {

TEST_F(ConditionsTest, VariablesOfTheProgressAndTheSubjectCharacter) {
  Progress.m_vnCommonVars.resize(kProgressCommonVars);
  Progress.m_vnCommonVars[12] = -6;
  cCharaCom chara;
  chara.m_vCharaVar.assign(kCharaVarCount, 0);
  chara.m_vCharaVar[2] = 9;
  // No callback is installed here, so kind 3 reads the subject's own m_vCharaVar. Entry(3, 2, 0,
  // 9) compares the stored 9 with 9 and holds; code 4 asks for more than 9 and fails.
  struct Case {
    cCond entry;
    int want;
    const char* name;
  } cases[] = {
      {Entry(1, 12, 6, 3), 1, "common variable 12 (-6) is a multiple of 3"},
      {Entry(1, 12, 0, 6), 0, "and is not 6"},
      {Entry(3, 2, 0, 9), 1, "the subject's variable 2"},
      {Entry(3, 2, 4, 9), 0, "is not above 9"},
  };
  for (const Case& k : cases) EXPECT_EQ(CheckCond(k.entry, &chara, nullptr), k.want) << k.name;
  EXPECT_EQ(CheckCond(Entry(3, 2, 0, 0), nullptr, nullptr), 1) << "no subject reads 0";
  // Progress outlives the test, so the variable is set back to 0.
  Progress.m_vnCommonVars[12] = 0;
}

}  // namespace
