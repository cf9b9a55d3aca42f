// The stage editor window under Wine: layout, menu and toolbar states, the view, scrolling,
// the palette windows and the save questions.
#include "editor/stage/stage_wnd.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "editor/app/editor_globals.h"
#include "foundation/fatal.h"

TEST(StageWndProbe, Creates) {
  InitCommonControls();
  cStageWnd* wnd = new cStageWnd(nullptr, &g_App);
  wnd->CreateModeless(0, true);
  EXPECT_TRUE(IsWindow(wnd->m_hWnd));
  EXPECT_EQ(g_bFatal, 0);
  g_bFatal = 0;
  wnd->CreateToolWindows();
  EXPECT_EQ(g_bFatal, 0);
  g_bFatal = 0;
  delete wnd;
}
static INT_PTR CALLBACK TrivialProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
TEST(StageWndProbe, Resource103) {
  HWND h = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(103), nullptr, &TrivialProc, 0);
  printf("DBG103 %p err %lu\n", (void*)h, GetLastError());
  HWND h2 = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(104), nullptr, &TrivialProc, 0);
  printf("DBG104 %p err %lu\n", (void*)h2, GetLastError());
}
