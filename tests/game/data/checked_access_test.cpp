// The game's checked element access: bad positions, empty vectors and the stop that follows.
#include "game/data/checked_access.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "foundation/anime_player.h"
#include "foundation/serial_record.h"
#include "model/effect_entries.h"
#include "support/report_log_fixture.h"

namespace {

using GameAtTest = ReportLogTest;

TEST_F(GameAtTest, BadPositionsReportAndGiveElementZero) {
  struct Case {
    int index;
    const char* line;
  };
  const int size = static_cast<int>(sizeof(cEdCharaEffect));
  const std::string tail = " ( 3 , " + std::to_string(size) + " )";
  const Case cases[] = {{-1, "err V[-1]"}, {3, "err V[3]"}, {1000, "err V[1000]"}};
  cGameVector<cEdCharaEffect> v(3);
  v[0].m_nParam[0] = 7;
  for (const Case& c : cases) {
    g_bFatal = 0;
    cEdCharaEffect& got = v.At(c.index);
    EXPECT_EQ(&got, &v.front()) << c.index;
    EXPECT_EQ(got.m_nParam[0], 7) << c.index;
    EXPECT_EQ(g_bFatal, 1) << c.index;
    EXPECT_EQ(LogLines().back(), c.line + tail) << c.index;
  }
  EXPECT_EQ(LogLines().size(), 3u);
}

TEST_F(GameAtTest, GoodPositionsNeitherReportNorStop) {
  cGameVector<int> v{4, 5, 6};
  EXPECT_EQ(v[0], 4);
  EXPECT_EQ(v.At(2), 6);
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(GameAtTest, EmptySequenceReportsStopsAndGivesADefaultEntryInsteadOfThrowing) {
  cAnimeSeq empty;
  cAnimeFrame* got = nullptr;
  EXPECT_NO_THROW(got = &GameAt(empty, 0));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->cell, 0);
  EXPECT_EQ(got->duration, 0);
  EXPECT_EQ(got->uninterruptible, 0);
  EXPECT_EQ(g_bFatal, 1);
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0], "err V[0] ( 0 , 12 )");
  EXPECT_TRUE(empty.empty());  // nothing was added to the vector
}

TEST_F(GameAtTest, SpareOfAnEmptyVectorForgetsEarlierWrites) {
  cGameVector<cAnimeFrame> empty;
  empty.At(0).cell = 42;  // a caller writing into the spare
  EXPECT_EQ(empty.At(5).cell, 0);
  EXPECT_EQ(LogLines().size(), 2u);
  EXPECT_EQ(LogLines()[1], "err V[5] ( 0 , 12 )");
}

TEST_F(GameAtTest, WorkerThreadsGetTheirOwnSpareAndEndCleanly) {
  // The game thread is where such an access happens; its spare record (with strings) must
  // be released without harm when the thread ends.
  int kinds[2] = {-1, -1};
  for (int t = 0; t < 2; ++t) {
    std::thread worker([&kinds, t] {
      cGameVector<cEdCharaEffect> empty;
      cEdCharaEffect& spare = empty.At(t);
      spare.m_strName = "作業中";
      kinds[t] = empty.At(0).m_nKind;
    });
    worker.join();
  }
  EXPECT_EQ(kinds[0], 1);  // a default entry's kind
  EXPECT_EQ(kinds[1], 1);
  EXPECT_EQ(LogLines().size(), 4u);
}

TEST_F(GameAtTest, NoDataFileIsWrittenAfterABadAccess) {
  std::filesystem::remove("after_bad_access.dat");
  cGameVector<int> v{1, 2, 3};
  v.At(-1);
  cEdCharaEffect record;
  EXPECT_EQ(record.SaveFile("after_bad_access.dat"), 0);
  EXPECT_FALSE(std::filesystem::exists("after_bad_access.dat"));
}

// The game player closes its window by posting WM_CLOSE, for a placement grid as for a vector,
// even while the data model's way is still the editor's.
TEST_F(GameAtTest, BadGridCellPostsCloseToTheMainWindow) {
  HWND window = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, window);
  g_hMainWnd = window;
  SetModelFatalStop(kStopDestroy);
  struct Cell {
    int value = 0;
  };
  cCellGrid<Cell> empty;
  GameAt(empty, 3).value = 9;
  const cCellGrid<Cell>& readOnly = empty;
  EXPECT_EQ(GameAt(readOnly, 0).value, 0);  // the spare, set back to its default
  SetModelFatalStop(kStopPostClose);
  EXPECT_EQ(g_bFatal, 1);
  EXPECT_TRUE(IsWindow(window));
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"err V[3] ( 0 , 4 )", "err V[0] ( 0 , 4 )"}));
  g_hMainWnd = nullptr;
  DestroyWindow(window);
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace
