// Report log and trace log: creation, appends, formatting limits and the trace switch.
#include "foundation/report_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/message_box.h"
#include "foundation/msgbox_layer.h"
#include "support/report_log_fixture.h"

namespace {

using ReportLog = ReportLogTest;

TEST_F(ReportLog, CreateEmptiesAnOldLog) {
  // Puts a line into the log first, so that the empty result below comes from the create call and
  // not from a log that was never written.
  EXPECT_EQ(1, LogReport("old %d", 1));
  ASSERT_EQ(1, ReportLogCreate(kLogPath));
  EXPECT_TRUE(LogLines().empty());
  EXPECT_STREQ(kLogPath, ReportLogPath());
}

TEST_F(ReportLog, WritersAppendOneLineEachInOrder) {
  EXPECT_EQ(1, LogReport("App : ver %s", "987"));
  EXPECT_EQ(1, LogReportText("text 100%s %d"));  // not a format: written unchanged
  EXPECT_EQ(1, LogReportTrace("trace %d,%s", 5, "x"));
  // Drops boxes recorded so far, so the single box counted below belongs to LogReportError.
  TakeRecordedMessageBoxes();
  EXPECT_EQ(1, LogReportError("error %s", "here"));
  std::vector<std::string> expected = {"App : ver 987", "text 100%s %d", "trace 5,x",
                                       "error here"};
  EXPECT_EQ(expected, LogLines());
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("error here", boxes[0].text);
  EXPECT_EQ("エラー", boxes[0].caption);
  EXPECT_EQ(static_cast<unsigned>(kMbOk), boxes[0].type);
}

// The limit applies to the formatted result, not to the format string or to a single argument.
TEST_F(ReportLog, TraceFormsCutLongTextsAt1023Characters) {
  std::string longText(3000, 'x');
  EXPECT_EQ(1, LogReportTrace("%s", longText.c_str()));
  TakeRecordedMessageBoxes();
  // The full text would be 3001 characters: 3000 times x and the exclamation mark. The cut at 1023
  // loses the mark, so both the log line and the box hold only x.
  EXPECT_EQ(1, LogReportError("%s!", longText.c_str()));
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(2u, LogLines().size());
  EXPECT_EQ(std::string(1023, 'x'), LogLines()[0]);
  EXPECT_EQ(std::string(1023, 'x'), LogLines()[1]);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(1023u, boxes[0].text.size());
  // The unbounded forms keep the whole text.
  EXPECT_EQ(1, LogReport("%s", longText.c_str()));
  EXPECT_EQ(1, LogReportText(longText.c_str()));
  EXPECT_EQ(longText, LogLines()[2]);
  EXPECT_EQ(longText, LogLines()[3]);
}

TEST_F(ReportLog, DeletedLogIsNotRecreated) {
  // The path stays set while the file is gone, so each writer has to notice that the file is
  // missing and return 0 instead of making a new one.
  ASSERT_EQ(0, std::remove(kLogPath));
  EXPECT_EQ(0, LogReport("lost"));
  EXPECT_EQ(0, LogReportText("lost"));
  EXPECT_EQ(0, LogReportTrace("lost"));
  // Mode "r" does not create a file, so this check cannot itself bring the log back.
  FILE* file = std::fopen(kLogPath, "r");
  EXPECT_EQ(nullptr, file);
  if (file) std::fclose(file);
}

TEST_F(ReportLog, FailedCreateKeepsThePreviousPath) {
  // One call fails on a missing folder and one on a null path. Neither may replace the stored
  // path, so the next report still lands in the earlier log.
  EXPECT_EQ(0, ReportLogCreate("no_such_folder/report.txt"));
  EXPECT_EQ(0, ReportLogCreate(nullptr));
  EXPECT_STREQ(kLogPath, ReportLogPath());
  EXPECT_EQ(1, LogReport("still here"));
  EXPECT_EQ(std::vector<std::string>{"still here"}, LogLines());
}

// Leaves a file with one known line, so a test can tell an untouched file from an emptied one.
void WriteOldTrace(const char* path) {
  FILE* old = std::fopen(path, "wt");
  ASSERT_NE(nullptr, old);
  std::fputs("old line\n", old);
  std::fclose(old);
}

TEST(TraceLog, OffWritesNothing) {
  const char* path = "test_trace_off.txt";
  WriteOldTrace(path);
  TraceLogInit(0, path);
  EXPECT_FALSE(TraceLogEnabled());
  TraceText("ignored");
  TraceLog("ignored %d", 1);
  // Report lines must not reach the trace file either while the switch is off.
  LogReportText("ignored too");
  EXPECT_EQ(std::vector<std::string>{"old line"}, ReadTextLines(path));
  // Points the global trace path away from this test's file, with the switch still off.
  TraceLogInit(0, "EC_Test.txt");
}

#if GTEST_HAS_DEATH_TEST
// Returns a bool instead of using EXPECT, since it runs in the child process, where the exit code
// carries the result back to the parent.
bool TraceHoldsFirstAndSecond(const char* path) {
  return ReadTextLines(path) == std::vector<std::string>{"first", "second 2"};
}

// The first trace line of a run empties the file; a fresh process is a fresh run.
TEST(TraceLog, FirstLineOfTheRunEmptiesThenLinesAppend) {
  // In this style the child starts the test program again and runs this test from its top, so the
  // old line is written once more before the trace begins.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* path = "test_trace.txt";
  WriteOldTrace(path);
  EXPECT_EXIT(
      {
        TraceLogInit(1, path);
        TraceText("first");
        TraceLog("second %d", 2);
        std::exit(TraceLogEnabled() && TraceHoldsFirstAndSecond(path) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
#endif

TEST(TraceLog, DeveloperErrorBoxesFollowTheSwitch) {
  TakeRecordedMessageBoxes();
  TraceLogInit(1, "test_trace.txt");
  // The trace file is only incidental here; the recorded box is what counts.
  DebugErrorBox("shown %d", 1);
  TraceLogInit(0, "EC_Test.txt");
  // With the switch off the call returns 0 and records no box, so only the first message is found
  // below.
  EXPECT_EQ(0, DebugErrorBox("hidden"));
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("shown 1", boxes[0].text);
}

#if GTEST_HAS_DEATH_TEST
// A fresh process (the test program started again for this test only) has no report log.
TEST(ReportLogBeforeCreate, WritersReturnZero) {
  // Other tests in this process may already have created a log, and the path is global. Only a
  // restarted program shows the state before the first create, with an empty path rather than a
  // null one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool none = ReportLogPath()[0] == '\0' && LogReport("x") == 0 &&
                    LogReportText("x") == 0 && LogReportTrace("x") == 0;
        std::exit(none ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
