// The part of the editor's frame window that the windows below the application reach: its
// window handle (the owner of the test play's program start, which the stage editor window
// also minimises and asks to rebuild it) and the editor window that takes the focus back when
// the editor is activated again. cFrameWnd (editor/app/frame_wnd.h) derives from it.
#pragma once

#include "foundation/win32/wnd.h"

class cFrameHost : public cWnd {
 public:
  int m_nFocusTarget = 0;  // 0 the stage editor window, 1 the world map editor
};

// The frame window (g_FrameWnd) as its host part; defined beside it in
// editor/app/editor_globals.cpp.
extern cFrameHost& g_FrameHost;
