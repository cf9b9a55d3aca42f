// What the tests of the stage editor's project windows share: a scratch project folder with
// the toolbar strips, a stage editor window, recorded message boxes, the message loop's
// pre-translation, and file helpers.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <string>

#include "editor/base/win32/editor_globals.h"
#include "editor/stage/stage_wnd.h"
#include "editor/toolbar_strips.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/win32/prop_sheet.h"
#include "model/database_global.h"
#include "model/edit_config.h"
#include "model/palette.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/bmp_writer.h"
#include "support/file_fixture.h"
#include "support/stage_doc_reset.h"

class ProjectWindowsTest : public ::testing::Test {
 protected:
  // `folder`: the scratch folder of the test suite.
  void SetUpProject(const char* folder) {
    InitCommonControls();
    SetDlgScrollIds(1008, 1009);
    ResetTestFolder(folder);
    SetCurrentDirectoryA(folder);
    for (const char* f : {"data", "data\\database", "data\\stg4", "e_data", "e_bmp"}) {
      CreateDirectoryA(f, nullptr);
    }
    WriteToolbarStrips();
    MessageBoxTestMode();
    g_EditConfig.SetDefault();
    CommonPalette.SetDefault();
    EdStage.SetDefault();
    ResetStageDoc();
    Database.SetDefault();
    g_WorldMap = cEdWorldMap();
    g_SysData.SetDefault();
    stage_ = new cStageWnd(nullptr, &g_App);
    stage_->CreateModeless(0, true);
    ASSERT_TRUE(IsWindow(stage_->m_hWnd));
    stage_->CreateToolWindows();
  }

  void TearDown() override {
    delete stage_;
    stage_ = nullptr;
    Database.SetDefault();
    g_WorldMap = cEdWorldMap();
    g_SysData.SetDefault();
    ResetStageDoc();
    EdStage.SetDefault();
    CommonPalette.SetDefault();
    g_EditConfig.SetDefault();
    g_bFatal = 0;
    // Back to the test program's own mode: an empty script, boxes answered by default.
    TakeRecordedMessageBoxes();
    MessageBoxTestMode();
    SetCurrentDirectoryA("..");
  }

  // Runs the messages waiting, each first through the application's pre-translation (as the
  // editor's loop does), which retires a sheet that was closed.
  static void Pump() {
    PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (!g_App.PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }

  void Command(int id) { SendMessageA(stage_->m_hWnd, WM_COMMAND, WPARAM(id), 0); }

  static std::string WindowText(HWND wnd) {
    char text[256] = "";
    GetWindowTextA(wnd, text, sizeof text);
    return text;
  }

  // The tab captions of a sheet, in order.
  static std::vector<std::string> TabTexts(HWND sheet) {
    std::vector<std::string> texts;
    HWND tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    const int n = tab ? int(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < n; ++i) {
      char text[64] = "";
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(tab, TCM_GETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
      texts.push_back(text);
    }
    return texts;
  }

  // Presses a sheet's button (PSBTN_OK, PSBTN_APPLYNOW, PSBTN_CANCEL) and runs the loop.
  static void Press(HWND sheet, int button) {
    SendMessageA(sheet, PSM_PRESSBUTTON, WPARAM(button), 0);
    Pump();
  }

  static bool Exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
  }

  // Whether the stage editor window is shown and can take input.
  bool StageShownAndEnabled() const {
    return IsWindowVisible(stage_->m_hWnd) && IsWindowEnabled(stage_->m_hWnd);
  }

  cStageWnd* stage_ = nullptr;
};
