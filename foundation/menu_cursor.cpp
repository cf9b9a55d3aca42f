// The menu cursor's level stack and its grid and list moves.
#include "foundation/menu_cursor.h"

// Keeps a stack of cursor levels and turns direction bits into moves of the top one. Push and Pop
// change the stack and call Relink, so that m_lpTop and m_lpBelow, through which the levels are
// written, match the new depth. MoveList also updates a scroll position that the caller stores.
cMenuCursor::cMenuCursor() : m_lpTop(nullptr), m_lpBelow(nullptr) { Reset(); }

void cMenuCursor::Relink() {
  const int n = Depth();
  m_lpTop = &m_Levels.At(n - 1);
  m_lpBelow = n >= 2 ? &m_Levels.At(n - 2) : nullptr;
}

void cMenuCursor::Reset() {
  // The stack is empty only during construction; afterwards the resize just drops the upper
  // levels.
  if (m_Levels.empty()) m_Levels.push_back(MenuCursorLevel{0, 0, 0, 0});
  m_Levels.resize(1);
  m_lpTop = &m_Levels.At(0);
  *m_lpTop = MenuCursorLevel{0, 0, 0, 0};
  m_lpBelow = nullptr;
}

void cMenuCursor::Push(int bCopy) {
  m_Levels.push_back(MenuCursorLevel{0, 0, 0, 0});
  Relink();
  if (bCopy == 1 && m_lpBelow != nullptr) *m_lpTop = *m_lpBelow;
}

void cMenuCursor::Pop(int nMode) {
  if (Depth() < 2) return;
  // Copied before pop_back, since m_lpTop points into the element being removed.
  const MenuCursorLevel removed = *m_lpTop;
  m_Levels.pop_back();
  Relink();
  if (nMode == 0) *m_lpTop = MenuCursorLevel{0, 0, 0, 0};
  if (nMode == 2) *m_lpTop = removed;
}

void cMenuCursor::MoveGrid(int nEdge, int x0, int y0, int dx, int dy, int nCols, int nRows) {
  if (nCols < 0 || nRows < 0) return;
  MenuCursorLevel& c = *m_lpTop;
  if (nEdge & kEdgeLeft) {
    --c.nCol;
  } else if (nEdge & kEdgeRight) {
    ++c.nCol;
  }
  if (nEdge & kEdgeUp) {
    --c.nRow;
  } else if (nEdge & kEdgeDown) {
    ++c.nRow;
  }
  // With 3 rows, down from row 2 gives 3 and wraps to 0; up from row 0 gives -1 and wraps to 2.
  if (c.nRow < 0) {
    c.nRow = nRows - 1;
  } else if (c.nRow >= nRows) {
    c.nRow = 0;
  }
  if (c.nCol < 0) {
    c.nCol = nCols - 1;
  } else if (c.nCol >= nCols) {
    c.nCol = 0;
  }
  c.nX = x0 + dx * c.nCol;
  c.nY = y0 + dy * c.nRow;
}

void cMenuCursor::MoveList(int nEdge, int nAxis, int* lpTop, int nOrigin, int nPitch, int nOther,
                           int nVisible, int nCount, int bPageKeys, int bWrap) {
  MenuCursorLevel& c = *m_lpTop;
  int& index = nAxis == 0 ? c.nCol : c.nRow;
  int& top = *lpTop;
  const int P = nVisible, N = nCount;

  if (nEdge & kEdgeUp) {
    if (index - top <= 0) --top;
    --index;
  } else if (nEdge & kEdgeDown) {
    if (index - top >= P - 1) ++top;
    ++index;
  }
  if (bPageKeys) {
    if (nEdge & kEdgeRight) {
      if (top == N - P) {
        index = N - 1;
      } else {
        // A page is one item short of the window, so one item stays in view. With N = 12 and P =
        // 5, top 4 and index 6 become 8 and 10, and the limit below pulls top back to 7.
        top += P - 1;
        index += P - 1;
      }
    } else if (nEdge & kEdgeLeft) {
      if (top == 0) {
        index = 0;
      } else {
        top -= P - 1;
        index -= P - 1;
      }
    }
  }
  if (bWrap) {
    if (index > N - 1) {
      index = 0;
      top = 0;
    } else if (index < 0) {
      // For a list shorter than the window this top is negative; the limits below bring it to 0.
      index = N - 1;
      top = N - P;
    }
  }
  // The upper limit comes first: in an empty list it gives -1, which the next line raises to 0.
  if (index > N - 1) index = N - 1;
  if (index < 0) index = 0;
  if (top < 0) top = 0;
  const int maxTop = N - P < 0 ? 0 : N - P;
  if (top > maxTop) top = maxTop;

  const int along = nOrigin + (index - top) * nPitch;
  if (nAxis == 0) {
    c.nX = along;
    c.nY = nOther;
  } else {
    c.nY = along;
    c.nX = nOther;
  }
}
