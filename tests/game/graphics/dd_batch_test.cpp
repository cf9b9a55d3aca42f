// Draw batches and the fill queue: draw order, runs, suspension, failures and the fill queue.
#include "game/graphics/dd_batch.h"

#include "foundation/fatal.h"
#include "graphics_fixture.h"

namespace {

// An 8 x 8 blank surface filled with one colour, usable as a blit source.
void MakeSolid(DDSURFACEDATA* s, DWORD colour) {
  // ASSERT macros return from the enclosing function, which must therefore be void. A failure here
  // leaves this helper but not the test that called it.
  ASSERT_TRUE(DDCreateSurface(s, 8, 8, 0, 0, 0, 0, 0));
  FillWholeRGB(s, colour);
}

}  // namespace

// Both sources are drawn to the same spot, so the colour left there tells which sprite was drawn
// last and confirms the order that the batch reports.
TEST_P(Direct3DTest, BatchDrawOrderFollowsSortingAndGroups) {
  ScopedSurface a, b;
  MakeSolid(&a, Colour(kRed));
  MakeSolid(&b, Colour(kGreen));
  struct Case {
    const char* name;
    int sort;
    int groupB;  // 0 none, 1 whole surface, 2 its cell (0, 0)
    std::vector<char> sources;
    // Queue positions in the order they are drawn: {0, 2, 1} draws the first sprite, then the
    // third, then the second.
    std::vector<int> order;
    uint32_t top;  // colour left at the shared spot
  };
  // Sorting gathers sprites of one source at the place where that source first appeared, so A B A
  // draws as 0, 2, 1 and leaves green on top. A grouped source comes after the ungrouped ones: B A
  // with B grouped draws as 1, 0.
  const Case cases[] = {
      {"unsorted", 0, 0, {'A', 'B', 'A'}, {0, 1, 2}, kRed},
      {"sorted", 1, 0, {'A', 'B', 'A'}, {0, 2, 1}, kGreen},
      {"sorted, B grouped", 1, 1, {'B', 'A'}, {1, 0}, kGreen},
      {"sorted, no group", 1, 0, {'B', 'A'}, {0, 1}, kRed},
      {"sorted, B again after A", 1, 0, {'B', 'A', 'B'}, {0, 2, 1}, kRed},
      {"sorted, B's cell grouped", 1, 2, {'B', 'A', 'B'}, {1, 0, 2}, kGreen},
      {"unsorted ignores groups", 0, 1, {'B', 'A'}, {0, 1}, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(kBlue);
    DDBeginBatch(c.sort);
    // Groups are registered after the batch is opened and before its first blit is queued.
    if (c.groupB == 1) DDAddBatchGroup(&b);
    if (c.groupB == 2) DDAddBatchGroupCell(&b, 0, 0);
    for (char s : c.sources) DDBltFast(&BackBuffer, 100, 100, 8, 8, s == 'A' ? &a : &b, 0, 0, 0);
    // The order can be read while the batch is open; the next check shows that reading it draws
    // nothing.
    EXPECT_EQ(c.order, DDBatchDrawOrder());
    EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 102, 102)) << "queued blits draw at the end";
    DDEndBatch();
    EXPECT_EQ(0, DDBatchDepth());
    EXPECT_EQ(c.top, PixelAt(&BackBuffer, 102, 102));
  }
}

TEST_P(Direct3DTest, ACellGroupOrdersOnlyThatCell) {
  ScopedSurface a;
  MakeSolid(&a, Colour(kRed));
  DDBeginBatch(1);
  // The cell is matched against the source position of a blit, here (4, 0).
  DDAddBatchGroupCell(&a, 4, 0);
  DDAddBatchGroupCell(&a, 4, 0);  // registered once
  DDAddBatchGroup(&a);            // a whole-surface group of the same source is not added
  DDBltFast(&BackBuffer, 0, 0, 4, 4, &a, 4, 0, 0);  // grouped cell
  DDBltFast(&BackBuffer, 0, 0, 4, 4, &a, 0, 0, 0);  // another cell: ungrouped, own key
  DDBltFast(&BackBuffer, 0, 0, 4, 4, &a, 4, 0, 0);  // takes the grouped sprite's key
  DDBltFast(&BackBuffer, 0, 0, 4, 4, &a, 0, 4, 0);  // takes the ungrouped sprite's key
  // Sprites 1 and 3 are ungrouped and draw first, then the grouped 0 and 2. Sprites with the same
  // key keep their queue order.
  EXPECT_EQ((std::vector<int>{1, 3, 0, 2}), DDBatchDrawOrder());
  DDEndBatch();
}

TEST_P(GraphicsTest, WithoutAnOpenBatchOrUnderDirectDrawBlitsDrawAtOnce) {
  ScopedSurface a;
  MakeSolid(&a, Colour(kRed));
  Clear(kBlue);
  DDEndBatch();  // nothing open: nothing happens
  EXPECT_EQ(0, DDBatchDepth());
  DDBeginBatch(0);
  // Under DirectDraw, beginning a batch opens nothing, so the depth stays 0 and the blit below
  // shows at once. Both back ends end with the same picture.
  EXPECT_EQ(UseD3D() ? 1 : 0, DDBatchDepth());
  DDBltFast(&BackBuffer, 10, 10, 8, 8, &a, 0, 0, 0);
  EXPECT_EQ(UseD3D() ? kBlue : kRed, PixelAt(&BackBuffer, 12, 12));
  DDEndBatch();
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 12, 12));
  EXPECT_EQ(0, DDBatchDepth());
}

TEST_P(Direct3DTest, ASuspendedBatchLetsBlitsDrawAtOnce) {
  ScopedSurface a, b;
  MakeSolid(&a, Colour(kRed));
  MakeSolid(&b, Colour(kGreen));
  Clear(kBlue);
  DDBeginBatch(1);
  DDBltFast(&BackBuffer, 10, 10, 8, 8, &a, 0, 0, 0);
  DDSuspendBatch();
  DDBltFast(&BackBuffer, 10, 10, 8, 8, &b, 0, 0, 0);
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 12, 12));
  DDResumeBatch();
  // The blit made during the suspension went straight to the target, so the queue still holds just
  // sprite 0.
  EXPECT_EQ(std::vector<int>{0}, DDBatchDrawOrder());
  DDEndBatch();
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 12, 12)) << "the queued blit draws over the direct one";
}

TEST_P(Direct3DTest, BatchesNestUpToAHundred) {
  ScopedSurface a, b;
  MakeSolid(&a, Colour(kRed));
  MakeSolid(&b, Colour(kGreen));
  Clear(kBlue);
  DDBeginBatch(0);
  DDBltFast(&BackBuffer, 0, 0, 8, 8, &a, 0, 0, 0);
  DDBeginBatch(0);
  DDBltFast(&BackBuffer, 20, 0, 8, 8, &b, 0, 0, 0);
  DDEndBatch();  // the inner one
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 20, 0));
  // Ending the inner batch drew its own sprite; the outer batch's sprite is still queued.
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 0));
  DDEndBatch();
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 0, 0));
  // The 101st begin is ignored at the limit of 100. The matching 101st end finds nothing open and
  // does nothing.
  for (int i = 0; i < 101; ++i) DDBeginBatch(0);
  EXPECT_EQ(100, DDBatchDepth());
  for (int i = 0; i < 101; ++i) DDEndBatch();
  EXPECT_EQ(0, DDBatchDepth());
}

// A batch scope closes only the batch it opened: none when told not to open one, and none
// when a hundred are already open (the outer batches keep their queued draws).
TEST_P(Direct3DTest, ABatchScopeClosesOnlyTheBatchItOpened) {
  ScopedSurface a;
  MakeSolid(&a, Colour(kRed));
  Clear(kBlue);
  {
    DDBatchScope scope;
    EXPECT_TRUE(scope.IsOpen());
    DDBltFast(&BackBuffer, 0, 0, 8, 8, &a, 0, 0, 0);
    EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 0)) << "queued until the scope ends";
  }
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 0, 0));
  EXPECT_EQ(0, DDBatchDepth());
  DDBeginBatch(0);
  {
    // The second argument tells the scope not to open a batch, so its end must leave the outer
    // batch open.
    DDBatchScope none(1, false);
    EXPECT_FALSE(none.IsOpen());
  }
  EXPECT_EQ(1, DDBatchDepth());
  // Starts at 1 because one batch is already open, which brings the depth to exactly 100.
  for (int i = 1; i < 100; ++i) DDBeginBatch(0);
  {
    DDBatchScope full;
    EXPECT_FALSE(full.IsOpen());
    EXPECT_EQ(100, DDBatchDepth());
  }
  EXPECT_EQ(100, DDBatchDepth());
  for (int i = 0; i < 100; ++i) DDEndBatch();
  EXPECT_EQ(0, DDBatchDepth());
}

// The four sprites form three runs: sprite 0 to the back buffer, sprites 1 and 2 to the other
// target, and sprite 3 to the back buffer again. The middle run fails, and the last must still
// draw.
TEST_P(Direct3DTest, ARunWhoseTargetCannotBeSetIsSkippedAndTheNextDraws) {
  ScopedSurface a, b, target;
  MakeSolid(&a, Colour(kRed));
  MakeSolid(&b, Colour(kGreen));
  ASSERT_TRUE(DDCreateSurface(&target.sd, 32, 32, 0, 0, 0, 0, 0));
  FillWholeRGB(&target.sd, Colour(kBlue));
  Clear(kBlue);
  DDBeginBatch(0);
  DDBltFast(&BackBuffer, 0, 0, 8, 8, &a, 0, 0, 0);
  DDBltFast(&target.sd, 0, 0, 8, 8, &a, 0, 0, 0);
  DDBltFast(&target.sd, 8, 0, 8, 8, &a, 0, 0, 0);
  DDBltFast(&BackBuffer, 20, 0, 8, 8, &b, 0, 0, 0);
  // Cleared after the blits are queued and before the batch ends, so the failure happens while the
  // queue is being drawn.
  target.sd.lpDT->bRenderTarget = 0;  // the run into it cannot set its render target
  DDEndBatch();
  target.sd.lpDT->bRenderTarget = 1;
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 0, 0));
  EXPECT_EQ(kBlue, PixelAt(&target.sd, 0, 0));
  EXPECT_EQ(kBlue, PixelAt(&target.sd, 8, 0));
  EXPECT_EQ(kGreen, PixelAt(&BackBuffer, 20, 0));
}

TEST_P(Direct3DTest, WhileFatalTheBatchStaysOpenAndDrawsNothing) {
  ScopedSurface a;
  MakeSolid(&a, Colour(kRed));
  Clear(kBlue);
  DDBeginBatch(0);
  DDBltFast(&BackBuffer, 0, 0, 8, 8, &a, 0, 0, 0);
  g_bFatal = 1;
  // With the fatal flag set, ending the batch neither draws nor closes it. The queue is kept, and
  // the second DDEndBatch draws it once the flag is clear.
  DDEndBatch();
  g_bFatal = 0;  // test only: the flag is never cleared in the programs
  EXPECT_EQ(1, DDBatchDepth());
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 0, 0));
  DDEndBatch();
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 0, 0));
}

TEST_P(Direct3DTest, ARunLongerThanTheIndexRangeDrawsEverySprite) {
  ScopedSurface a;
  MakeSolid(&a, Colour(kRed));
  Clear(kBlue);
  // More sprites than one draw call can take, so the single run has to be split.
  const int n = kMaxQuadsPerDraw + 3000;
  DDBeginBatch(0);
  // One-pixel sprites fill the screen row by row, giving each its own pixel: sprite 645 lands at
  // (5, 1).
  for (int i = 0; i < n; ++i) DDBltFast(&BackBuffer, i % 640, i / 640, 1, 1, &a, 0, 0, 0);
  DDEndBatch();
  // The first and last sprites and the two on either side of the split, where a wrong offset would
  // leave a gap.
  for (int i : {0, kMaxQuadsPerDraw - 1, kMaxQuadsPerDraw, n - 1}) {
    EXPECT_EQ(kRed, PixelAt(&BackBuffer, i % 640, i / 640)) << "sprite " << i;
  }
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, n % 640, n / 640));
}

TEST_P(GraphicsTest, QueuedFillsDrawWhenFlushed) {
  ScopedSurface target;
  ASSERT_TRUE(DDCreateSurface(&target.sd, 32, 32, 0, 0, 0, 0, 0));
  FillWholeRGB(&target.sd, Colour(kBlue));
  Clear(kBlue);
  DDBeginFillQueue();
  DDFillRectRGB(&BackBuffer, 0, 0, 4, 4, Colour(kRed));
  DDFillRectRGB(&target.sd, 0, 0, 4, 4, Colour(kGreen));
  // Covers pixels 2 to 5 in both directions and overlaps the red fill at 2 and 3, so yellow at (3,
  // 3) shows that fills to one target keep their order.
  DDFillRectRGB(&BackBuffer, 2, 2, 4, 4, Colour(kYellow));
  // DirectDraw ignores the queue and fills at once.
  EXPECT_EQ(UseD3D() ? kBlue : kRed, PixelAt(&BackBuffer, 0, 0));
  DDFlushFillQueue();
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 0, 0));
  EXPECT_EQ(kYellow, PixelAt(&BackBuffer, 3, 3));
  EXPECT_EQ(kBlue, PixelAt(&BackBuffer, 6, 6));
  // One queue can hold fills for different targets; this one went to the off-screen surface.
  EXPECT_EQ(kGreen, PixelAt(&target.sd, 3, 3));
  // The queue is off again: fills draw at once.
  DDFillRectRGB(&BackBuffer, 10, 10, 2, 2, Colour(kRed));
  EXPECT_EQ(kRed, PixelAt(&BackBuffer, 10, 10));
}
