// The world-map rules (active entries, their comparisons, blocking and the marker's step) and
// the course of stages (next stage files, the last stage, the scene after a clear).
#include "game/data/records/course_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "game/data/records/progress.h"
#include "model/world_map.h"
#include "tests/support/file_fixture.h"

namespace {

// Fields other than these two keep their defaults, which ask for no world, score or variable. A
// test therefore sets only the condition it is about.
cEdWorldEventEntry Entry(int type, int world) {
  cEdWorldEventEntry e;
  e.m_nType = type;
  e.m_nWorldNumber = world;
  return e;
}

// The argument sets how many stage states Reset makes. With the default of 0 that list is empty,
// so a test that indexes m_vStates must pass a count.
cProgress NewProgress(int challengeStages = 0) {
  cProgress p;
  p.Reset(challengeStages);
  return p;
}

// Each operator number gets at least one pair of values that holds and one that does not, mostly
// right at the edge where the answer changes.
TEST(CourseRulesTest, EntryConditionsCompareTheCommonVariableByEachOperator) {
  struct Case {
    int op, var, value;
    bool holds;
  };
  // Operators 0 and 1 are equal and not equal. 2 and 3 still hold on equality but fail one below
  // and one above; 4 and 5 are strictly greater and strictly less. 6 asks whether the variable is
  // a multiple of the value, so -9 against 3 holds, and 7 is its opposite. A value of 0 counts as
  // a multiple, which spares the remainder a division by zero. Numbers outside 0 to 7 never hold.
  const Case cases[] = {
      {0, 5, 5, true},   {0, 5, 4, false},  {1, 5, 4, true},   {1, 5, 5, false},
      {2, 5, 5, true},   {2, 4, 5, false},  {3, 5, 5, true},   {3, 6, 5, false},
      {4, 6, 5, true},   {4, 5, 5, false},  {5, 4, 5, true},   {5, 5, 5, false},
      {6, -9, 3, true},  {6, 7, 3, false},  {6, 7, 0, true},   {7, 7, 3, true},
      {7, -9, 3, false}, {7, 7, 0, false},  {8, 5, 5, false},  {-1, 5, 5, false},
  };
  cProgress p = NewProgress();
  for (const Case& c : cases) {
    cEdWorldEventEntry e = Entry(0, 1);
    // The variable number must not be 0 here, or the condition would be skipped and every case
    // would hold.
    e.m_nCondVar = 12;
    e.m_nCondCompare = c.op;
    e.m_nCondValue = c.value;
    p.m_vnCommonVars[12] = c.var;
    EXPECT_EQ(WorldEntryHolds(e, p), c.holds) << "op " << c.op << " " << c.var << " vs " << c.value;
  }
  // Variable number 0 is no condition at all.
  cEdWorldEventEntry e = Entry(0, 1);
  // Variable 0 is 0 after Reset, so a real comparison 0 == 99 would fail. Only skipping the
  // condition gives true.
  e.m_nCondCompare = 0;
  e.m_nCondValue = 99;
  EXPECT_TRUE(WorldEntryHolds(e, p));
}

// Each of the three entries has one condition of a different kind, and the world numbers 10, 11
// and 12 tell which one was picked.
TEST(CourseRulesTest, TheFirstEntryWhoseFlagVariableAndScoreHoldIsActive) {
  cProgress p = NewProgress();
  cEdWorldEvent event;
  event.m_Pages.clear();
  cEdWorldEventEntry needsWorld3 = Entry(0, 10);
  needsWorld3.m_nRequiredWorld = 3;
  cEdWorldEventEntry needsScore = Entry(2, 11);
  needsScore.m_nRequiredScore = 500;
  cEdWorldEventEntry needsVar = Entry(0, 12);
  needsVar.m_nCondVar = 7;
  needsVar.m_nCondCompare = 2;
  needsVar.m_nCondValue = 2;
  // The order of this list is the priority: the first entry that holds wins, even when later ones
  // hold too.
  event.m_Pages = {needsWorld3, needsScore, needsVar};
  struct Case {
    const char* name;
    int flag3, total, var7;
    int expectedWorld;  // -1: none
  };
  // With flag 1, score 500 and variable 2 all three entries hold and world 10 wins. The last case
  // misses both limits by one, 499 of 500 and 1 of 2. Its entries without a required world must
  // not fail or pass on that account.
  const Case cases[] = {
      {"nothing holds: absent", 0, 0, 0, -1},
      {"the variable alone", 0, 0, 2, 12},
      {"the score before the variable", 0, 500, 2, 11},
      {"the world flag first", 1, 500, 2, 10},
      {"world flag 0 counts as no condition", 0, 499, 1, -1},
  };
  for (const Case& c : cases) {
    // The progress is shared by the cases, so all three inputs are written each time. After the
    // loop flag 0 is still 1 from Reset and flag 4 is still 0, which the checks below rely on.
    p.m_vnWorldFlags[3] = c.flag3;
    p.m_nTotalScore = c.total;
    p.m_vnCommonVars[7] = c.var7;
    const cEdWorldEventEntry* active = ActiveWorldEntry(event, p);
    if (c.expectedWorld < 0) {
      EXPECT_EQ(active, nullptr) << c.name;
    } else {
      // The assertion leaves the test here, before the next line would follow a null pointer.
      ASSERT_NE(active, nullptr) << c.name;
      EXPECT_EQ(active->m_nWorldNumber, c.expectedWorld) << c.name;
    }
  }
  // Cleared by the flag of the world number; world 0 from the start; passable either way.
  cEdWorldEventEntry world0 = Entry(0, 0), world4 = Entry(0, 4);
  EXPECT_TRUE(IsWorldEntryCleared(world0, p));
  EXPECT_FALSE(IsWorldEntryCleared(world4, p));
  EXPECT_FALSE(IsWorldEntryPassable(world4, p));
  // This setting opens the way while flag 4 is still 0. It is taken back below so that the last
  // check rests on the cleared flag alone.
  world4.m_nPassableUncleared = 1;
  EXPECT_TRUE(IsWorldEntryPassable(world4, p));
  world4.m_nPassableUncleared = 0;
  p.m_vnWorldFlags[4] = 1;
  EXPECT_TRUE(IsWorldEntryPassable(world4, p));
}

// A 4 x 3 map: chip 1 is impassable and stands at (2, 0); a wall at (1, 1) that appears once
// world 5 is cleared; a stage at (3, 1) on the impassable chip; an event whose only entry
// never holds at (0, 2), also on the impassable chip.
cEdWorldMap SmallMap() {
  cEdWorldMap map;
  map.SetSize(4, 3);
  // A cell holds an index into this list, so both chips must exist before cells refer to chip 1.
  map.m_Chips.resize(2);
  map.m_Chips[0].m_nImpassable = 0;
  map.m_Chips[1].m_nImpassable = 1;
  // Cells not set below must be chip 0, since the tests take (0, 0) and (1, 1) as passable ground.
  map.ClearGrid();
  map.Cell(2, 0) = 1;
  map.Cell(3, 1) = 1;
  map.Cell(0, 2) = 1;
  cEdWorldEvent wall;
  wall.m_Pages = {Entry(kWorldEntryWall, 0)};
  // The condition is on world 5, not on the wall's own world number 0. Flag 5 thus switches the
  // wall on and off in the tests.
  wall.m_Pages[0].m_nRequiredWorld = 5;
  map.PutEvent(wall, 1, 1);
  cEdWorldEvent stage;
  stage.m_Pages = {Entry(kWorldEntryWorld, 2)};
  map.PutEvent(stage, 3, 1);
  cEdWorldEvent never;
  never.m_Pages = {Entry(kWorldEntryWorld, 3)};
  // The tests on this map never raise the total score, so this entry stays inactive and the event
  // counts as absent.
  never.m_Pages[0].m_nRequiredScore = 1000000;
  map.PutEvent(never, 0, 2);
  return map;
}

// An active entry is asked before the chip: a wall blocks, a stage frees its cell even on chip 1.
// The chip decides only where no entry is active.
TEST(CourseRulesTest, CellsAreBlockedByWallsAndByImpassableChipsWithoutAnEntry) {
  const cEdWorldMap map = SmallMap();
  cProgress p = NewProgress();
  struct Case {
    const char* name;
    int col, row, flag5;
    bool blocked;
  };
  // Cell (1, 1) appears twice with the same plain chip, so only flag 5 can make the difference.
  // Cells (3, 1) and (0, 2) both lie on chip 1 and differ only in whether their entry is active.
  const Case cases[] = {
      {"plain chip", 0, 0, 0, false},
      {"impassable chip", 2, 0, 0, true},
      {"wall not yet there", 1, 1, 0, false},
      {"wall there", 1, 1, 1, true},
      {"stage on an impassable chip", 3, 1, 0, false},
      {"absent event: the chip decides", 0, 2, 0, true},
  };
  for (const Case& c : cases) {
    p.m_vnWorldFlags[5] = c.flag5;
    EXPECT_EQ(IsMapCellBlocked(map, p, c.col, c.row), c.blocked) << c.name;
  }
  // A lookup that raised the fatal flag could still have returned the expected answer, so the flag
  // is checked separately.
  EXPECT_EQ(g_bFatal, 0);
}

// The direction bits are 1 left, 2 right, 4 up and 8 down. The result tells whether a direction
// was given, not whether the marker moved: at an edge or before a blocked cell it turns, stays and
// still returns true.
TEST(CourseRulesTest, TheMarkerStepsOneWayKeptInsideTheMapAndStaysBeforeABlockedCell) {
  const cEdWorldMap map = SmallMap();
  cProgress p = NewProgress();
  p.m_vnWorldFlags[5] = 1;  // the wall stands
  struct Case {
    const char* name;
    int col, row;
    unsigned dir;
    int toCol, toRow, facing;
    bool stepped;
  };
  // When several bits are set only the first in order is tried. From (0, 1) with right and up,
  // right leads into the wall at (1, 1), so the marker stays although (0, 0) above it is free. The
  // step down to (3, 1) succeeds because the stage there lifts the chip's block.
  const Case cases[] = {
      {"left", 1, 0, 1, 0, 0, kFacingLeft, true},
      {"left before right and down", 1, 0, 1 | 2 | 8, 0, 0, kFacingLeft, true},
      {"right before up", 0, 1, 2 | 4, 0, 1, kFacingRight, true},  // the wall at (1, 1)
      {"up at the top edge", 0, 0, 4, 0, 0, kFacingUp, true},
      {"down", 3, 0, 8, 3, 1, kFacingDown, true},
      {"right at the right edge", 3, 2, 2, 3, 2, kFacingRight, true},
      {"into an impassable chip", 1, 0, 2, 1, 0, kFacingRight, true},
      {"no direction", 1, 0, 0, 1, 0, kFacingDown, false},
  };
  for (const Case& c : cases) {
    // The position and facing are both input and output, so each case works on its own copies.
    int col = c.col, row = c.row, facing = kFacingDown;
    EXPECT_EQ(StepMapMarker(map, p, c.dir, &col, &row, &facing), c.stepped) << c.name;
    EXPECT_EQ(col, c.toCol) << c.name;
    EXPECT_EQ(row, c.toRow) << c.name;
    EXPECT_EQ(facing, c.facing) << c.name;
  }
}

// ---- Courses ------------------------------------------------------------------------------

class CourseFileTest : public testing::Test {
 protected:
  // Only the names of these files matter, because the host below records a load instead of
  // reading. Stage 2 is left out to make a gap, and stage 3 exists in two versions to test which
  // is chosen.
  void SetUp() override {
    ResetTestFolder("course_rules");
    ASSERT_TRUE(WriteTestFile("course_rules/Forest-1.stg4_987", "x"));
    ASSERT_TRUE(WriteTestFile("course_rules/Forest-3.stg4_986", "x"));
    ASSERT_TRUE(WriteTestFile("course_rules/Forest-3.stg4_987", "x"));
    ASSERT_TRUE(WriteTestFile("course_rules/Bonus.stg4_987", "x"));
    SetStageFile(m_Progress, "course_rules/Forest-1.stg4_987", 0, 0, 0);
  }
  // Five stage states, so worlds 1 to 5 can be used as challenge stages.
  cProgress m_Progress = NewProgress(5);
};

// A given next-stage name takes precedence over the course number. The search then looks for the
// newest version of the file.
TEST_F(CourseFileTest, NextStageFilesAreTheCourseNumberOrTheNamedStage) {
  ASSERT_EQ(m_Progress.m_bCourse, 1);
  ASSERT_EQ(m_Progress.m_strStagePath, "course_rules/Forest.");
  struct Case {
    const char* name;
    int course, next;
    std::string nextName;
    int number, keep;
    int found;
    std::string out;
  };
  // The keep argument matters only when a name could be built but no file was found: it returns
  // the name without a version, and the result is still 0. Without a course or a next stage there
  // is no name to build, so the output is empty even with keep set.
  const Case cases[] = {
      {"stage 3 of the course, newest version", 1, 3, "", 3, 0, 1,
       "course_rules/Forest-3.stg4_987"},
      {"the named stage whatever the number", 1, 3, "course_rules/Bonus.", 7, 0, 1,
       "course_rules/Bonus.stg4_987"},
      {"no stage 2", 1, 2, "", 2, 0, 0, ""},
      {"no stage 2, name kept", 1, 2, "", 2, 1, 0, "course_rules/Forest-2.stg4"},
      {"no next stage", 1, 0, "", 3, 1, 0, ""},
      {"no course", 0, 3, "", 3, 1, 0, ""},
  };
  for (const Case& c : cases) {
    m_Progress.m_bCourse = c.course;
    m_Progress.m_nNextStage = c.next;
    m_Progress.m_strNextStage = c.nextName;
    // The old text shows that a failed search empties the output rather than leaving it alone.
    std::string out = "old";
    EXPECT_EQ(BuildStageFileName(out, m_Progress, c.number, c.keep), c.found) << c.name;
    EXPECT_EQ(out, c.out) << c.name;
    // A stage is the last exactly when no next file is found, so the same table serves both
    // functions.
    EXPECT_EQ(IsLastStage(m_Progress, c.number), c.found ? 0 : 1) << c.name;
  }
}

// Records what the course asks of the program.
class RecordingHost : public cCourseHost {
 public:
  // The path is recorded before the answer, so a load that fails is counted too.
  bool LoadStage(const std::string& path) override {
    loaded.push_back(path);
    return loadWorks;
  }
  void ClearReplays() override { ++replaysCleared; }
  void SaveStorySlot(int slot) override { savedSlots.push_back(slot); }
  void SaveChallenge() override { ++challengeSaves; }
  void StepReplayList() override { ++replaySteps; }
  void SetTitleRow(int row) override { titleRow = row; }

  bool loadWorks = true;
  std::vector<std::string> loaded;
  std::vector<int> savedSlots;
  // A title row of -1 means the host was never asked for one; real rows start at 0.
  int replaysCleared = 0, challengeSaves = 0, replaySteps = 0, titleRow = -1;
};

// Scene 6 plays the next stage, 0 is the title, and 1 follows when the world ends without going to
// the title.
TEST_F(CourseFileTest, StoryClearsGoOnInTheCourseOrEndTheWorldByItsGameClearValue) {
  struct Case {
    const char* name;
    int next, gameClear, saveAfterClear, autoSave, loadWorks;
    int scene, stage;
    bool flagSet;
    std::vector<int> saves;
  };
  // A save needs the context's request, autosave and a successful load together; it then goes to
  // slot 4. If the load fails, the stage number stays 1 and the world ends as if there were no
  // next file. With game clear 1 the flag of world 7 ends up 0, because starting the next round
  // clears the flags again.
  const Case cases[] = {
      {"course goes on", 3, 0, 0, 1, 1, 6, 3, false, {}},
      {"course goes on with the save", 3, 0, 1, 1, 1, 6, 3, false, {4}},
      {"save asked without autosave", 3, 0, 1, 0, 1, 6, 3, false, {}},
      {"next file fails to load", 3, 0, 1, 1, 0, 1, 1, true, {}},
      {"no next file", 2, 0, 0, 0, 1, 1, 1, true, {}},
      {"game clear 2 to the title", 0, 2, 0, 0, 1, 0, 1, true, {}},
      {"game clear 2 keeps the stage asked for", 2, 2, 0, 0, 1, 0, 2, true, {}},
      {"game clear 1: the next round", 0, 1, 0, 0, 1, 1, 1, false, {}},
  };
  cEdWorldMap map;
  map.SetSize(30, 30);
  map.m_nStartX = 12;
  map.m_nStartY = 13;
  // Modes 0 and 1 follow the same rules and differ only in the title row, which equals the mode.
  for (int mode : {0, 1}) {
    for (const Case& c : cases) {
      // Each case changes the progress, so it starts from a fresh copy of the fixture's.
      cProgress p = m_Progress;
      p.m_nWorld = 7;
      p.m_nStage = 1;
      p.m_nScore = 250;
      p.m_nNextStage = c.next;
      p.m_nGameClear = c.gameClear;
      p.m_bAutoSave = c.autoSave;
      p.m_nSaveSlot = 4;
      RecordingHost host;
      host.loadWorks = c.loadWorks != 0;
      cCourseContext context;
      context.nGameMode = mode;
      context.bSaveAfterClear = c.saveAfterClear;
      context.pMap = &map;
      EXPECT_EQ(DecideCourseScene(p, context, host), c.scene) << c.name;
      EXPECT_EQ(p.m_nStage, c.stage) << c.name;
      EXPECT_EQ(p.m_vnWorldFlags[7] != 0, c.flagSet) << c.name;
      EXPECT_EQ(host.savedSlots, c.saves) << c.name;
      EXPECT_EQ(host.replaysCleared, c.scene == 6 ? 1 : 0) << c.name;
      EXPECT_EQ(host.titleRow, c.scene == 0 ? mode : -1) << c.name;
      if (c.scene != 6) {
        // The world's best score is kept, except that the next round forgets nothing of it.
        EXPECT_EQ(p.GetBestScore("course_rules/Forest."), 250) << c.name;
      }
      if (c.gameClear == 1) {
        // The round goes from 0 to 1 and the marker returns to the start of the map in the
        // context.
        EXPECT_EQ(p.m_nRound, 1);
        EXPECT_EQ(p.m_nMapX, 12);
        EXPECT_EQ(p.m_nMapY, 13);
      }
    }
  }
}

// The stage opened next depends on the world just cleared, the number already open and the number
// of challenge stages.
TEST_F(CourseFileTest, ChallengeClearsOpenTheNextStageUpToTheLast) {
  struct Case {
    const char* name;
    int world, open, score, best;
    int openAfter, bestAfter, totalAfter;
  };
  // Clearing world 3 with 3 open opens the fourth, and a score of 100 over a best of 40 adds 60 to
  // the total. World 5 cannot open a sixth, and a score of 10 leaves the best of 40 and the total
  // alone.
  const Case cases[] = {
      {"stage 3 of 5 with 3 open opens 4", 3, 3, 100, 40, 4, 100, 60},
      {"stage 5 of 5 stays 5", 5, 5, 10, 40, 5, 40, 0},
      {"an earlier stage opens nothing", 2, 4, 50, 0, 4, 50, 50},
  };
  for (const Case& c : cases) {
    cProgress p = m_Progress;
    // Without a next stage the course ends, and only then is the clear entered in the states.
    p.m_nNextStage = 0;
    p.m_nWorld = c.world;
    p.m_nStage = 1;
    p.m_nScore = c.score;
    p.m_nOpenStages = c.open;
    p.m_nTotalScore = 0;
    // Worlds count from 1 and the state list from 0, hence the minus one.
    p.m_vStates[c.world - 1].m_nScore = c.best;
    RecordingHost host;
    cCourseContext context;
    context.nGameMode = 2;
    context.nChallengeStages = 5;
    EXPECT_EQ(DecideCourseScene(p, context, host), 3) << c.name;
    EXPECT_EQ(p.m_nOpenStages, c.openAfter) << c.name;
    EXPECT_EQ(p.m_vStates[c.world - 1].m_nState, 1) << c.name;
    EXPECT_EQ(p.m_vStates[c.world - 1].m_nScore, c.bestAfter) << c.name;
    EXPECT_EQ(p.m_nTotalScore, c.totalAfter) << c.name;
    EXPECT_EQ(host.challengeSaves, 1) << c.name;
  }
  // A challenge course that goes on is not saved.
  cProgress p = m_Progress;
  // Stage 3 has a file, so the course continues and the clear is not final yet.
  p.m_nNextStage = 3;
  RecordingHost host;
  cCourseContext context;
  context.nGameMode = 2;
  context.nChallengeStages = 5;
  EXPECT_EQ(DecideCourseScene(p, context, host), 6);
  EXPECT_EQ(host.loaded, std::vector<std::string>{"course_rules/Forest-3.stg4_987"});
  EXPECT_EQ(host.challengeSaves, 0);
}

// Free play, replay and an unknown mode share one table, because what they must leave undone
// matters as much as the scene.
TEST_F(CourseFileTest, FreePlayReplayAndOtherModes) {
  struct Case {
    const char* name;
    int mode, course, oneStage, next;
    int scene, loads, replaySteps;
    int startForced;  // the next stage's forced start is kept
  };
  // Without a course, or in one-stage play, the stage is repeated without a load and its forced
  // start is dropped. A replay only steps its list, although a file for stage 3 exists. An unknown
  // mode goes to scene 3 and changes nothing checked here.
  const Case cases[] = {
      {"free, no course: the same stage again", 3, 0, 0, 3, 6, 0, 0, 0},
      {"free, one-stage play", 3, 1, 1, 3, 6, 0, 0, 0},
      {"free course goes on", 3, 1, 0, 3, 6, 1, 0, 1},
      {"free course ends", 3, 1, 0, 2, 0, 0, 0, 1},
      {"replay: the next of the list", 4, 1, 0, 3, 6, 0, 1, 1},
      {"unknown mode", 9, 1, 0, 3, 3, 0, 0, 1},
  };
  for (const Case& c : cases) {
    cProgress p = m_Progress;
    p.m_bCourse = c.course;
    p.m_nNextStage = c.next;
    p.m_nStage = 1;
    // Set beforehand so that a case can show whether it was cleared.
    p.m_bStartForced = 1;
    RecordingHost host;
    cCourseContext context;
    context.nGameMode = c.mode;
    context.bOneStagePlay = c.oneStage;
    EXPECT_EQ(DecideCourseScene(p, context, host), c.scene) << c.name;
    EXPECT_EQ(static_cast<int>(host.loaded.size()), c.loads) << c.name;
    EXPECT_EQ(host.replaySteps, c.replaySteps) << c.name;
    EXPECT_EQ(p.m_nStage, c.loads ? 3 : 1) << c.name;
    EXPECT_EQ(p.m_bStartForced, c.startForced) << c.name;
  }
}

}  // namespace
