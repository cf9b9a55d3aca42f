// Checked access of cVector and cList: good positions, bad positions and their fallbacks.
#include "foundation/containers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/report_log_fixture.h"

namespace {

// Exercises the bounds checks of cVector, cList and cEdVector with good and bad positions. A bad
// access writes one line holding the index, the element count and the element size, then sets
// g_bFatal, and only then falls back: a vector gives element 0 or throws if empty, a list gives a
// kept default element. InsertAt and EraseAt treat odd positions as ordinary input and report
// nothing.
struct Quad {  // a 16-byte element, like a field descriptor
  int a = 0, b = 0, c = 0, d = 0;
};
// The expected log lines contain this size as text, so a different layout would break them.
static_assert(sizeof(Quad) == 16, "16-byte element expected");

using ContainersTest = ReportLogTest;

TEST_F(ContainersTest, GoodPositionsNeitherReportNorStop) {
  cVector<int> v{10, 20, 30};
  EXPECT_EQ(10, v.At(0));
  EXPECT_EQ(30, v.At(2));  // size - 1 is still good
  v[1] = 21;
  EXPECT_EQ(21, v.At(1));
  const cVector<int>& cv = v;
  EXPECT_EQ(21, cv[1]);
  cList<std::string> l{"a", "b", "c"};
  EXPECT_EQ("c", l.At(2));
  EXPECT_EQ(0, g_bFatal);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ContainersTest, BadVectorPositionWritesLineStopsAndGivesElementZero) {
  cVector<Quad> v(3);
  v[0].a = 7;
  v[2].a = 9;
  Quad& got = v.At(5);
  // The same object, not a copy, so a write through a bad index lands in element 0.
  EXPECT_EQ(&v.front(), &got);
  EXPECT_EQ(1, g_bFatal);
  ASSERT_EQ(1u, LogLines().size());
  EXPECT_EQ("err V[5] ( 3 , 16 )", LogLines()[0]);
}

TEST_F(ContainersTest, MinusOneAndSizeBothFailOneLineEach) {
  struct Case {
    int index;
    const char* line;
  };
  const Case cases[] = {{-1, "err V[-1] ( 2 , 4 )"}, {2, "err V[2] ( 2 , 4 )"}};
  cVector<int> v{1, 2};
  for (const Case& c : cases) {
    // Cleared for each case so the flag is shown to be set anew; the log is left to grow for the
    // count at the end.
    g_bFatal = 0;
    EXPECT_EQ(1, v.At(c.index)) << c.index;
    EXPECT_EQ(1, g_bFatal) << c.index;
    EXPECT_EQ(c.line, LogLines().back()) << c.index;
  }
  EXPECT_EQ(2u, LogLines().size());  // one line per failure, even after the flag is set
}

TEST_F(ContainersTest, EmptyVectorRaisesAfterLineAndFlag) {
  cVector<double> v;
  try {
    // There is no element 0 to fall back on, so the access throws, but the line and the flag must
    // already be in place for the checks below.
    v.At(0);
    ADD_FAILURE() << "no out-of-range error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ("invalid vector<T> subscript", e.what());
  }
  EXPECT_EQ(1, g_bFatal);
  ASSERT_EQ(1u, LogLines().size());
  EXPECT_EQ("err V[0] ( 0 , 8 )", LogLines()[0]);
}

TEST_F(ContainersTest, BadListPositionGivesDefaultElementEvenWhenEmpty) {
  cList<Quad> empty;
  // Kept as a reference because its address is compared with the fallback of another list further
  // down.
  Quad& fallback = empty.At(0);
  EXPECT_EQ(0, fallback.a);
  EXPECT_EQ(1, g_bFatal);
  EXPECT_EQ("err L[0] ( 0 , 16 )", LogLines().back());
  // The same kept element is handed back by later failures.
  cList<Quad> two(2);
  EXPECT_EQ(&fallback, &two.At(-3));
  EXPECT_EQ("err L[-3] ( 2 , 16 )", LogLines().back());
}

TEST_F(ContainersTest, EditorVariantReportsTheSameLine) {
  cEdVector<Quad> v(1);
  v.At(1);
  EXPECT_EQ(1, g_bFatal);
  EXPECT_EQ("err V[1] ( 1 , 16 )", LogLines().back());
}

TEST_F(ContainersTest, InsertAtAppendsForEveryNonPosition) {
  // Index 3 equals the size and is the normal append; -1 and 100 end up there as well instead of
  // failing.
  struct Case {
    int index;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, {9, 1, 2, 3}}, {2, {1, 2, 9, 3}}, {3, {1, 2, 3, 9}},
      {-1, {1, 2, 3, 9}}, {100, {1, 2, 3, 9}},
  };
  for (const Case& c : cases) {
    cVector<int> v{1, 2, 3};
    v.InsertAt(c.index, 9);
    EXPECT_EQ(c.expected, static_cast<std::vector<int>&>(v)) << c.index;
  }
  cVector<int> empty;
  empty.InsertAt(0, 5);
  EXPECT_EQ(std::vector<int>{5}, static_cast<std::vector<int>&>(empty));
  EXPECT_EQ(0, g_bFatal);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ContainersTest, EraseAtStopsAtTheEndAndKeepsWhatItErased) {
  struct Case {
    // 1 if the whole count was handled, 0 if a position was missing. Erasing 5 from index 2
    // removes 3 and 4, runs out and gives 0 with both still gone, while a count of 0 or -2 removes
    // nothing and gives 1.
    int index, count, result;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {1, 1, 1, {1, 3, 4}},  {1, 2, 1, {1, 4}},     {2, 5, 0, {1, 2}},
      {0, 0, 1, {1, 2, 3, 4}}, {0, -2, 1, {1, 2, 3, 4}}, {-1, 1, 0, {1, 2, 3, 4}},
      {4, 1, 0, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    cVector<int> v{1, 2, 3, 4};
    EXPECT_EQ(c.result, v.EraseAt(c.index, c.count)) << c.index << "," << c.count;
    EXPECT_EQ(c.expected, static_cast<std::vector<int>&>(v)) << c.index << "," << c.count;
  }
  EXPECT_EQ(0, g_bFatal);
}

}  // namespace
