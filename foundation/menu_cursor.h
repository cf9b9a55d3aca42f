// The menu cursor: a stack of cursor levels moved by the frame's direction edge bits.
//
// Every menu scene of the game player shares one object; a sub-menu pushes its own level and
// pops back to the parent's. The editor keeps one for the first visible cell of its views.
#pragma once

#include "foundation/containers.h"

// Direction edge bits of one frame (set when a direction is newly pressed or repeats).
enum { kEdgeLeft = 1, kEdgeRight = 2, kEdgeUp = 4, kEdgeDown = 8 };

struct MenuCursorLevel {
  int nCol, nRow;  // cell of the cursor
  int nX, nY;      // its screen position
};

class cMenuCursor {
 public:
  cMenuCursor();
  cMenuCursor(const cMenuCursor&) = delete;
  cMenuCursor& operator=(const cMenuCursor&) = delete;

  // Back to exactly one level {0, 0, 0, 0}.
  void Reset();
  // Opens a level {0, 0, 0, 0}; with bCopy 1 it starts from the values of the level below.
  void Push(int bCopy);
  // Closes the top level (nothing with one level); the level below then is cleared (mode
  // 0), takes the closed level's values (2) or stays as it was (any other mode).
  void Pop(int nMode);

  // Moves on a grid of nCols x nRows cells, wrapping on both axes, and places the cursor at
  // (x0 + dx x column, y0 + dy x row). Nothing when nCols or nRows is negative.
  void MoveGrid(int nEdge, int x0, int y0, int dx, int dy, int nCols, int nRows);
  // Moves along a scrolled list of nCount items of which nVisible show from *lpTop: up and
  // down step (scrolling at the edges), with bPageKeys left and right turn pages, with bWrap
  // the ends wrap. The index is the column (nAxis 0) or the row (nAxis 1); the position along
  // the axis is nOrigin + (index - top) x nPitch, the other one nOther.
  void MoveList(int nEdge, int nAxis, int* lpTop, int nOrigin, int nPitch, int nOther,
                int nVisible, int nCount, int bPageKeys, int bWrap);

  int Depth() const { return static_cast<int>(m_Levels.size()); }

  MenuCursorLevel* m_lpTop;    // never null
  MenuCursorLevel* m_lpBelow;  // null with fewer than two levels
  cVector<MenuCursorLevel> m_Levels;

 private:
  void Relink();
};
