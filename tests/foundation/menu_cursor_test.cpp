// cMenuCursor: level stack, grid moves with wrapping and list moves with scrolling and pages.
#include "foundation/menu_cursor.h"

#include <gtest/gtest.h>

namespace {
// Sets only the two indices; nX and nY keep their old values until a move or the caller writes
// them.
void Set(cMenuCursor* c, int col, int row) {
  c->m_lpTop->nCol = col;
  c->m_lpTop->nRow = row;
}
}  // namespace

TEST(MenuCursor, ConstructedWithOneClearedLevel) {
  cMenuCursor c;
  ASSERT_EQ(c.Depth(), 1);
  EXPECT_EQ(c.m_lpTop, &c.m_Levels[0]);
  EXPECT_EQ(c.m_lpBelow, nullptr);
  EXPECT_EQ(c.m_lpTop->nCol + c.m_lpTop->nRow + c.m_lpTop->nX + c.m_lpTop->nY, 0);
}

TEST(MenuCursor, PushAndPopModes) {
  // copy is the argument for Push, mode the one for Pop. child is what the sub-menu holds when it
  // is popped, and parent is what level 0 must hold afterwards. In the first row the child starts
  // as 1, 2, 30, 40, is changed to 3, 4, 0, 0, and Pop(2) hands those values down. Mode 7 in the
  // last row shows that a value without a meaning of its own keeps the parent, as 1 does.
  struct Case { const char* name; int copy; int mode; MenuCursorLevel child; MenuCursorLevel parent; } cases[] = {
      // Pop(2) after Push(1): the parent gets the sub-menu's last values.
      {"copy, give back", 1, 2, {3, 4, 0, 0}, {3, 4, 0, 0}},
      {"copy, clear", 1, 0, {2, 5, 0, 0}, {0, 0, 0, 0}},
      {"copy, keep", 1, 1, {2, 5, 0, 0}, {1, 2, 30, 40}},
      {"fresh, keep", 0, 7, {0, 0, 0, 0}, {1, 2, 30, 40}},
  };
  for (const Case& k : cases) {
    cMenuCursor c;
    *c.m_lpTop = MenuCursorLevel{1, 2, 30, 40};
    c.Push(k.copy);
    ASSERT_EQ(c.Depth(), 2) << k.name;
    EXPECT_EQ(c.m_lpBelow, &c.m_Levels[0]) << k.name;
    EXPECT_EQ(c.m_lpTop, &c.m_Levels[1]) << k.name;
    // A copying Push starts the child with the parent's 1, 2, 30, 40; a fresh one starts it at
    // zero.
    if (k.copy) {
      EXPECT_EQ(c.m_lpTop->nCol, 1) << k.name;
      EXPECT_EQ(c.m_lpTop->nY, 40) << k.name;
    } else {
      EXPECT_EQ(c.m_lpTop->nCol, 0) << k.name;
    }
    // The comma keeps the coordinate reset under the same if, so a fresh child goes to Pop just as
    // Push(0) left it. The copied child now differs from its parent, which is what lets the keep,
    // clear and give-back results be told apart.
    if (k.copy) Set(&c, k.child.nCol, k.child.nRow), c.m_lpTop->nX = c.m_lpTop->nY = 0;
    c.Pop(k.mode);
    ASSERT_EQ(c.Depth(), 1) << k.name;
    EXPECT_EQ(c.m_lpTop, &c.m_Levels[0]) << k.name;
    EXPECT_EQ(c.m_lpBelow, nullptr) << k.name;
    const MenuCursorLevel& p = *c.m_lpTop;
    EXPECT_EQ(p.nCol, k.parent.nCol) << k.name;
    EXPECT_EQ(p.nRow, k.parent.nRow) << k.name;
    EXPECT_EQ(p.nX, k.parent.nX) << k.name;
    EXPECT_EQ(p.nY, k.parent.nY) << k.name;
  }
}

TEST(MenuCursor, PushKeepsPointersValidAcrossGrowth) {
  cMenuCursor c;
  // Every copy is raised by one, so level i holds nCol i and the 40 pushes end at index 40.
  // Pointers left behind by moved storage would miss these values.
  for (int i = 1; i <= 40; ++i) {
    c.Push(1);
    c.m_lpTop->nCol += 1;  // each level one more than its parent
  }
  EXPECT_EQ(c.m_lpTop->nCol, 40);
  EXPECT_EQ(c.m_lpBelow->nCol, 39);
  EXPECT_EQ(c.m_lpBelow, &c.m_Levels[39]);
}

TEST(MenuCursor, ResetLeavesOneClearedLevelAndPopThenDoesNothing) {
  cMenuCursor c;
  c.Push(0);
  c.Push(0);
  *c.m_lpTop = MenuCursorLevel{5, 6, 7, 8};
  // Level 0 gets values too, so Reset has to clear it and not just drop the levels above.
  c.m_Levels[0] = MenuCursorLevel{1, 1, 1, 1};
  c.Reset();
  ASSERT_EQ(c.Depth(), 1);
  EXPECT_EQ(c.m_lpTop, &c.m_Levels[0]);
  EXPECT_EQ(c.m_lpBelow, nullptr);
  EXPECT_EQ(c.m_lpTop->nCol + c.m_lpTop->nRow + c.m_lpTop->nX + c.m_lpTop->nY, 0);
  // A marker: Pop(0) clears the parent when there is one, so a surviving 2 shows that popping the
  // last level changes nothing.
  c.m_lpTop->nCol = 2;
  c.Pop(0);
  EXPECT_EQ(c.Depth(), 1);
  EXPECT_EQ(c.m_lpTop->nCol, 2);
}

TEST(MenuCursor, MoveGrid) {
  // Start cell, edge bits and grid size, then the expected cell. In the last row column 5 of 3
  // becomes 0, whereas clamping or a remainder would both give 2.
  struct Case { const char* name; int col, row, edge, cols, rows; int eCol, eRow; } cases[] = {
      {"right from the last column wraps", 2, 0, kEdgeRight, 3, 2, 0, 0},
      {"up from row 0 goes to the last row", 1, 0, kEdgeUp, 3, 4, 1, 3},
      {"left from column 0 wraps", 0, 1, kEdgeLeft, 3, 2, 2, 1},
      {"down from the last row wraps", 0, 1, kEdgeDown, 3, 2, 0, 0},
      {"left wins over right", 1, 0, kEdgeLeft | kEdgeRight, 3, 2, 0, 0},
      {"up wins over down", 0, 1, kEdgeUp | kEdgeDown, 3, 3, 0, 0},
      {"diagonal", 0, 0, kEdgeRight | kEdgeDown, 3, 3, 1, 1},
      {"no edge", 1, 1, 0, 3, 3, 1, 1},
      {"out of range is pulled back by wrapping", 5, 0, 0, 3, 1, 0, 0},
  };
  for (const Case& k : cases) {
    cMenuCursor c;
    Set(&c, k.col, k.row);
    // Origin 100, 50 and cell size 20 by 16 differ per axis, so mixed-up arguments show. Cell 1, 3
    // lands at x 100 + 20 = 120 and y 50 + 48 = 98.
    c.MoveGrid(k.edge, 100, 50, 20, 16, k.cols, k.rows);
    EXPECT_EQ(c.m_lpTop->nCol, k.eCol) << k.name;
    EXPECT_EQ(c.m_lpTop->nRow, k.eRow) << k.name;
    EXPECT_EQ(c.m_lpTop->nX, 100 + 20 * k.eCol) << k.name;
    EXPECT_EQ(c.m_lpTop->nY, 50 + 16 * k.eRow) << k.name;
  }
  cMenuCursor c;
  Set(&c, 1, 1);
  c.MoveGrid(kEdgeRight, 0, 0, 10, 10, -1, 3);
  EXPECT_EQ(c.m_lpTop->nCol, 1);  // negative size: nothing at all
  EXPECT_EQ(c.m_lpTop->nX, 0);
}

TEST(MenuCursor, MoveList) {
  // index is the selected item and top the first visible one. A page moves both by visible - 1:
  // index 1, top 0 becomes 4, 3. From 4, 4 the index goes to 7, but top stops at count - visible =
  // 6. Once top is at that limit, page right selects the last item instead.
  struct Case {
    const char* name;
    int index, top, edge, visible, count, pages, wrap;
    int eIndex, eTop;
  } cases[] = {
      {"down at the last visible row scrolls", 3, 0, kEdgeDown, 4, 10, 0, 0, 4, 1},
      {"down inside the view", 1, 0, kEdgeDown, 4, 10, 0, 0, 2, 0},
      {"up at the first visible row scrolls", 4, 4, kEdgeUp, 4, 10, 0, 0, 3, 3},
      {"up at 0 without wrap stays", 0, 0, kEdgeUp, 4, 10, 0, 0, 0, 0},
      {"down at the end without wrap stays", 9, 6, kEdgeDown, 4, 10, 0, 0, 9, 6},
      {"up at 0 with wrap goes to the end", 0, 0, kEdgeUp, 4, 10, 0, 1, 9, 6},
      {"down at the end with wrap goes to 0", 9, 6, kEdgeDown, 4, 10, 0, 1, 0, 0},
      {"page right on the last page goes to the last item", 7, 6, kEdgeRight, 4, 10, 1, 0, 9, 6},
      {"page right", 1, 0, kEdgeRight, 4, 10, 1, 0, 4, 3},
      {"page right near the end is limited", 4, 4, kEdgeRight, 4, 10, 1, 0, 7, 6},
      {"page left on the first page goes to 0", 2, 0, kEdgeLeft, 4, 10, 1, 0, 0, 0},
      {"page left", 5, 4, kEdgeLeft, 4, 10, 1, 0, 2, 1},
      {"page keys off ignore left and right", 2, 0, kEdgeRight, 4, 10, 0, 0, 2, 0},
      {"shorter list than the view", 2, 0, kEdgeDown, 4, 3, 0, 0, 2, 0},
      {"shorter list wraps to top 0", 0, 0, kEdgeUp, 4, 3, 0, 1, 2, 0},
  };
  // The same table runs with the index in nCol and then in nRow; the edges mean the same on both
  // axes.
  for (int axis = 0; axis < 2; ++axis) {
    for (const Case& k : cases) {
      cMenuCursor c;
      if (axis == 0) Set(&c, k.index, 0); else Set(&c, 0, k.index);
      // The scroll position belongs to the caller, and MoveList updates it through the pointer.
      int top = k.top;
      c.MoveList(k.edge, axis, &top, 40, 24, 300, k.visible, k.count, k.pages, k.wrap);
      const MenuCursorLevel& l = *c.m_lpTop;
      EXPECT_EQ(axis == 0 ? l.nCol : l.nRow, k.eIndex) << k.name << " axis " << axis;
      EXPECT_EQ(axis == 0 ? l.nRow : l.nCol, 0) << k.name << " axis " << axis;
      EXPECT_EQ(top, k.eTop) << k.name << " axis " << axis;
      // The position counts from the first visible item. Scrolling from index 3, top 0 to 4, 1
      // therefore leaves the cursor at 40 + 3 * 24 = 112.
      EXPECT_EQ(axis == 0 ? l.nX : l.nY, 40 + (k.eIndex - k.eTop) * 24) << k.name;
      EXPECT_EQ(axis == 0 ? l.nY : l.nX, 300) << k.name;
    }
  }
}
