// Run-time flows: loop unrolling and stepping (durations, parallel starts, the last command
// ending the flow, wait 0, exclusive-group marks, arrangements applied once, flows before
// the stage starts).
#include "script/run_flow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A command of `kind` tagged by its animation number (also its animation).
cFlowCmd Cmd(int kind, int tag, int time = 0, int parallel = 0) {
  cFlowCmd c;
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_sAnime = static_cast<int16_t>(tag);
  c.m_sTime = static_cast<int16_t>(time);
  c.m_cParallel = static_cast<int8_t>(parallel);
  return c;
}

// The loop command has tag 0, so one left behind by the expansion would show as an extra A. A loop
// from an item list has its type lowered by kItemCmdTypeShift and m_cItemCmd set, a second
// encoding that ExpandLoops has to recognise.
cFlowCmd Loop(int repeats, int following, int item = 0) {
  cFlowCmd c = Cmd(item ? kCmdTypeLoop - kItemCmdTypeShift : kCmdTypeLoop, 0);
  c.m_cItemCmd = static_cast<int8_t>(item);
  c.m_vParam = {repeats, following};
  return c;
}

std::string Tags(const cVector<cFlowCmd>& cmds) {
  std::string s;
  for (const cFlowCmd& c : cmds) s += static_cast<char>('A' + c.m_sAnime);
  return s;
}

// N is the count of following commands and M the repeats. In the nested row the outer N of 3
// includes the inner loop command, so the block is A, loop, B; each pass yields ABB and two passes
// ABBABB. An N beyond the end covers just the commands that are there.
TEST(RunFlowTest, LoopExpansionTable) {
  struct Case {
    const char* name;
    cVector<cFlowCmd> cmds;
    const char* expected;
  };
  const Case cases[] = {
      {"N 2, M 3", {Loop(3, 2), Cmd(1, 0), Cmd(1, 1), Cmd(1, 2)}, "ABABABC"},
      {"following count beyond the end", {Cmd(1, 2), Loop(2, 5), Cmd(1, 0), Cmd(1, 1)}, "CABAB"},
      {"M 1 leaves the block once", {Loop(1, 2), Cmd(1, 0), Cmd(1, 1)}, "AB"},
      {"M 0 leaves the block once", {Loop(0, 2), Cmd(1, 0), Cmd(1, 1)}, "AB"},
      {"negative counts", {Loop(-5, -3), Cmd(1, 0)}, "A"},
      {"N 0", {Loop(4, 0), Cmd(1, 0)}, "A"},
      {"loop at the end", {Cmd(1, 0), Loop(4, 2)}, "A"},
      {"nested", {Loop(2, 3), Cmd(1, 0), Loop(2, 1), Cmd(1, 1)}, "ABBABB"},
      {"item list loop", {Loop(2, 1, 1), Cmd(1, 2)}, "CC"},
  };
  for (const Case& c : cases) {
    cVector<cFlowCmd> v = c.cmds;
    ExpandLoops(v);
    EXPECT_EQ(Tags(v), c.expected) << c.name;
  }
}

TEST(RunFlowTest, HugeRepeatCountIsCappedIn64Bits) {
  // M x N overflows 32 bits; the unrolled list stops at the cap.
  cVector<cFlowCmd> v = {Loop(INT32_MAX, 3), Cmd(1, 0), Cmd(1, 1), Cmd(1, 2), Cmd(1, 3)};
  // INT32_MAX x 3 is 6442450941. The size may end up to two below the cap, which is less than one
  // block of three, and the command after the loop has to fit under the cap as well.
  ExpandLoops(v);
  EXPECT_LE(static_cast<int>(v.size()), kMaxExpandedCommands);
  EXPECT_GT(static_cast<int>(v.size()), kMaxExpandedCommands - 3);
  EXPECT_EQ(Tags(v).substr(0, 6), "ABCABC");
  EXPECT_EQ(v.back().m_sAnime, 3);  // the command after the loop stays last
}

// Records what stepping asks of the character.
class cRecordingHost : public cFlowStepHost {
 public:
  // RunCommand reaches the arrangement queue through this pointer, so it has to be set before an
  // arrange command runs.
  void SetCurrentFlow(cRunFlow* flow) override { m_lpFlow = flow; }
  void RunCommand(cRunCmd& cmd) override {
    m_strStep += static_cast<char>('A' + cmd.m_lpCmd->m_sAnime);
    if (FlowCmdType(*cmd.m_lpCmd) == kCmdTypeArrange)
      m_lpFlow->m_lstArrange.push_back(cVector<int32_t>{2, 0, 1, 0, 1});
  }
  // The queue length is logged as one character, which reads as a digit for up to nine
  // arrangements. Nothing is removed here, so a later count of 0 shows that the run itself empties
  // the queue.
  void ApplyArrangements(cRunCmd& cmd, cRunFlow& flow) override {
    m_strApplied += static_cast<char>('A' + cmd.m_lpCmd->m_sAnime);
    m_strApplied += static_cast<char>('0' + flow.m_lstArrange.size());
  }
  void MarkGroupStarted(int g) override { m_strGroups += "s" + std::to_string(g); }
  void MarkGroupEnded(int g) override { m_strGroups += "e" + std::to_string(g); }
  bool OldKeyHold() const override { return false; }

  cRunFlow* m_lpFlow = nullptr;
  std::string m_strStep;     // commands run in the current step
  std::string m_strApplied;  // starting commands and the arrangements queued then
  std::string m_strGroups;
};

// The flow is declared before the run that is bound to its address, so it is destroyed after it.
// It is filled before Bind, and InitCommands comes last because it prepares the bound flow's
// commands.
struct cFlowFixture {
  cFlowFixture(const cVector<cFlowCmd>& cmds, int steps = 1, int clone = 0, int timing = 0,
               int group = 0) {
    flow.m_vCmd = cmds;
    flow.m_cTiming = static_cast<int8_t>(timing);
    flow.m_cGroup = static_cast<int8_t>(group);
    run.Bind(&flow);
    cStepScale scale;
    scale.steps = steps;
    run.InitCommands(clone, scale);
  }
  // Steps until the flow finishes (at most `limit` steps): the commands run in each step,
  // separated by '|'.
  std::string RunToEnd(int limit = 100) {
    run.Start(host);
    std::string trace;
    for (int i = 0; i < limit; ++i) {
      // Clearing before each step keeps the trace to that step's commands and drops whatever Start
      // has run.
      host.m_strStep.clear();
      const bool finished = run.Step(host);
      trace += host.m_strStep;
      // A finished flow returns a trace without a trailing '|', while one stopped by the limit
      // ends in "...".
      if (finished) {
        run.End(host);
        return trace;
      }
      trace += '|';
    }
    return trace + "...";
  }
  cFlow flow;
  cRunFlow run;
  cRecordingHost host;
};

// One unit of time lasts 6 steps at L 1 and 12 at L 2, and time 0 still takes one step. In the
// last row A runs in steps 1 to 6, B in step 1 only, and C in steps 2 to 7, so the final step
// shows C alone.
TEST(RunFlowTest, SteppingTable) {
  struct Case {
    const char* name;
    cVector<cFlowCmd> cmds;
    int steps;  // L
    int clone;
    const char* trace;
  };
  const Case cases[] = {
      {"wait 0 lasts one step", {Cmd(1, 0)}, 1, 0, "A"},
      {"three in a row, a step boundary between them", {Cmd(1, 0), Cmd(1, 1), Cmd(1, 2)}, 1, 0,
       "A|B|C"},
      {"a parallel first command lets the second start with it",
       {Cmd(1, 0, 0, 1), Cmd(1, 1), Cmd(1, 2)}, 1, 0, "AB|C"},
      {"time 1 at L 1 lasts 6 steps", {Cmd(1, 0, 1)}, 1, 0, "A|A|A|A|A|A"},
      {"time 1 at L 2 lasts 12 steps", {Cmd(1, 0, 1), Cmd(1, 1)}, 2, 0,
       "A|A|A|A|A|A|A|A|A|A|A|A|B"},
      {"the last command ends the flow while a parallel one runs",
       {Cmd(1, 0, 1, 1), Cmd(1, 1)}, 1, 0, "AB"},
      {"parallel command outlasting the next", {Cmd(1, 0, 1, 1), Cmd(1, 1), Cmd(1, 2, 1)}, 1, 0,
       "AB|AC|AC|AC|AC|AC|C"},
  };
  for (const Case& c : cases) {
    cFlowFixture f(c.cmds, c.steps, c.clone);
    EXPECT_EQ(f.RunToEnd(), c.trace) << c.name;
    EXPECT_EQ(f.run.m_bRunning, 0) << c.name;
    // In the row where the last command ends the flow, A still has five of its six steps to go, so
    // its count must be set to 0 when the flow ends.
    for (const cRunCmd& s : f.run.m_vCmd) EXPECT_EQ(s.m_nRemaining, 0) << c.name;
  }
}

TEST(RunFlowTest, DurationCountsClonesAndSteps) {
  cFlowCmd cmd = Cmd(1, 0, 2);
  cmd.m_sTimeClone = 3;
  cFlowFixture f({cmd}, 4, 5);
  // The clone time is added once per clone: (2 + 15) x 6 x 4 = 408 steps.
  EXPECT_EQ(f.run.m_vCmd[0].m_nDuration, (2 + 3 * 5) * 6 * 4);
}

TEST(RunFlowTest, FrameCounterCountsUnfinishedSteps) {
  cFlowFixture f({Cmd(1, 0), Cmd(1, 1), Cmd(1, 2)});
  f.RunToEnd();
  // Three steps run, but the finishing one is not counted. End leaves the counter as it is.
  EXPECT_EQ(f.run.m_nFrame, 2);
}

TEST(RunFlowTest, ArrangementAppliesOnlyToTheNextCommand) {
  // The arrange command queues one arrangement; the command after it starts with it, the
  // one after that with none.
  cFlowFixture f({Cmd(kCmdTypeArrange, 25), Cmd(1, 0), Cmd(1, 1)});
  EXPECT_EQ(f.RunToEnd(), "Z|A|B");
  // Each pair is a starting command and the queue length it saw. The arrange command Z has no
  // pair, so ApplyArrangements is not called for it.
  EXPECT_EQ(f.host.m_strApplied, "A1B0");
  EXPECT_TRUE(f.run.m_lstArrange.empty());
}

TEST(RunFlowTest, ExclusiveGroupMarks) {
  cFlowFixture always({Cmd(1, 0)}, 1, 0, kTimingAlways, 3);
  always.RunToEnd();
  EXPECT_EQ(always.host.m_strGroups, "s3e3");
  // Only the always timing marks a start; every timing marks its end.
  cFlowFixture other({Cmd(1, 0)}, 1, 0, 6, 4);
  other.RunToEnd();
  EXPECT_EQ(other.host.m_strGroups, "e4");
  // Ending a flow that is not running marks nothing.
  other.run.End(other.host);
  EXPECT_EQ(other.host.m_strGroups, "e4");
}

TEST(RunFlowTest, EndCutsParallelCommandsAndStopForeverMarksTheGroup) {
  // Each command lasts 5 x 6 = 30 steps, so after one step the parallel A is still running and
  // StopForever has something to cut.
  cFlowFixture f({Cmd(1, 0, 5, 1), Cmd(1, 1, 5)}, 1, 0, kTimingAlways, 2);
  f.run.Start(f.host);
  f.run.Step(f.host);
  EXPECT_GT(f.run.m_vCmd[0].m_nRemaining, 0);
  f.run.StopForever(f.host);
  EXPECT_EQ(f.run.m_bStopped, 1);
  EXPECT_EQ(f.run.m_bRunning, 1);  // stays marked running, never stepped again
  EXPECT_EQ(f.run.m_vCmd[0].m_nRemaining, 0);
  EXPECT_EQ(f.host.m_strGroups, "s2e2");
}

TEST(RunFlowTest, BeforeStageFlowRunsItsParallelCommandsAtOnce) {
  // Types below 16 and commands that are not parallel are passed over.
  cFlowFixture f({Cmd(1, 0, 0, 1), Cmd(20, 1, 0, 1), Cmd(22, 2, 0, 0), Cmd(22, 3, 0, 1)}, 1, 0,
                 kTimingBeforeStage);
  // Start alone runs the commands and leaves the flow not running, so no Step follows. The C that
  // is not parallel is skipped without holding up D, whereas in normal stepping it would keep the
  // next command waiting.
  f.run.Start(f.host);
  EXPECT_EQ(f.host.m_strStep, "BD");
  EXPECT_EQ(f.run.m_bRunning, 0);
  EXPECT_EQ(f.run.m_vCmd[1].m_bDone, 1);
  EXPECT_EQ(f.run.m_vCmd[2].m_bDone, 0);
}

TEST(RunFlowTest, AnimationScheduleTable) {
  // Animation 1 reaches its command frame after 2 + 3 tenths: 30 frames.
  cVector<cEdAnime> animes(2);
  animes[1].m_vFrame.clear();  // a new animation has one frame
  for (int t : {2, 3, 1}) {
    animes[1].m_vFrame.push_back(cEdAnimeFrame());
    animes[1].m_vFrame.back().m_nTime = t;
    animes[1].m_vFrame.back().m_bCommand = t == 1;
  }
  EXPECT_EQ(AnimeLeadFrames(animes, 1), 30);
  EXPECT_EQ(AnimeLeadFrames(animes, 7), 0);  // no such animation
  cFlowCmd jump = Cmd(10, 1, 2);
  jump.m_sAnime = 1;
  cFlowCmd moved = Cmd(2, 1, 2);
  moved.m_sAnime = 1;
  moved.m_spMove.reset(new cEdMove());
  moved.m_spMove->m_cAnime = 0;
  struct Case {
    const char* name;
    cVector<cFlowCmd> cmds;
    int steps;
    bool scheduled;
    int start, skip, length, loop;
  };
  // The first row has 10 x 6 = 60 frames before the command, so a lead of 30 starts at 30. At L 2
  // the start counts steps, 120 - 60 = 60, while skip and length stay in frames. In the third row
  // only 6 frames come before, so the animation starts at 0, skips 30 - 6 = 24 and plays 6.
  const Case cases[] = {
      {"covered by the wait before it", {Cmd(1, 0, 10), Cmd(1, 1, 2)}, 1, true, 30, 0, 30, 1},
      {"covered at L 2", {Cmd(1, 0, 10), Cmd(1, 1, 2)}, 2, true, 60, 0, 30, 1},
      {"not covered: starts with the flow, advanced", {Cmd(1, 0, 1), Cmd(1, 1, 2)}, 1, true, 0,
       24, 6, 1},
      {"first command", {Cmd(1, 1, 2)}, 1, true, 0, 30, 0, 1},
      {"parallel commands do not cover", {Cmd(1, 0, 10, 1), Cmd(1, 1, 2)}, 1, true, 0, 30, 0, 1},
      {"jump does not hold its frame", {Cmd(1, 0, 10), jump}, 1, true, 30, 0, 30, 0},
      {"a move that animates itself", {Cmd(1, 0, 10), moved}, 1, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    cFlowFixture f(c.cmds, c.steps);
    cStepScale scale;
    scale.steps = c.steps;
    f.run.BuildSchedule(animes, scale);
    // The first command of a row with animation 0 gets no entry of its own. The assertion also
    // protects the access to element 0 below.
    ASSERT_EQ(f.run.m_vSchedule.size(), c.scheduled ? 1u : 0u) << c.name;
    if (!c.scheduled) continue;
    const cAnimeSchedule& s = f.run.m_vSchedule[0];
    EXPECT_EQ(s.m_nStart, c.start) << c.name;
    EXPECT_EQ(s.m_nStart2, c.start) << c.name;
    EXPECT_EQ(s.m_sSkip, c.skip) << c.name;
    EXPECT_EQ(s.m_sLength, c.length) << c.name;
    // This is 2 x 6 in the row at L 2 as well, so the command time is not scaled by L.
    EXPECT_EQ(s.m_sCmdTime, 12) << c.name;
    EXPECT_EQ(s.m_bLoop, c.loop) << c.name;
  }
}

}  // namespace
