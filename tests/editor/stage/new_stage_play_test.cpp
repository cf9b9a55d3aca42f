// From a new stage to a test play, under Wine: a stage made with the new-stage dialog,
// widened through the stage settings sheet, saved under a name and played with F5 in the
// real game player of a program folder as shipped.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/base/win32/editor_globals.h"
#include "editor/stage/new_stage_dlg.h"
#include "editor/stage/stage_files.h"
#include "editor/stage/stage_setting_rules.h"
#include "editor/stage/stage_setting_sheet.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "model/edit_config.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "playable_project.h"
#include "support/file_fixture.h"
#include "support/stage_doc_reset.h"
#include "support/win32/dialog_driver.h"

namespace {

// The save dialog answers with this file.
std::string g_SaveAs;
// Answers the save dialog without showing it: copies at most MAX_PATH - 1 characters of g_SaveAs
// and returns 1 for a chosen file.
int AnswerSave(HWND, char* buffer, const char*, const char*, const char*, const char*, int) {
  lstrcpynA(buffer, g_SaveAs.c_str(), MAX_PATH);
  return 1;
}
int NoOpen(HWND, char*, int, const char*, const char*, const char*, const char*, int,
           std::vector<std::string>*) {
  return 0;
}
// Handed over by address, so it lives at file scope and outlasts the test body, which unsets it at
// the end.
const StageFileDialogs kDialogs = {&NoOpen, &AnswerSave};

// There is no fixture, so the body sets the editor's globals itself and puts them back at its end.
// The steps build on each other: the player's cell exists only after the widening, and the play
// uses the file saved just before.
TEST(NewStagePlay, ANewStageWidenedThroughTheSheetIsSavedAndPlayed) {
  // One time limit shared by the waits below, not a fresh one for each.
  const cTestDeadline deadline(kPlayTestLimitMs);
  InitCommonControls();
  SetDlgScrollIds(1008, 1009);
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  ResetTestFolder("new_stage_play");
  SetCurrentDirectoryA("new_stage_play");
  ASSERT_TRUE(MakePlayableProject());
  // Read after the change of folder, so it is the project's absolute path, which the save dialog's
  // answer needs.
  char here[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, here);
  MessageBoxTestMode();
  g_EditConfig.SetDefault();
  CommonPalette.SetDefault();
  EdStage.SetDefault();
  ResetStageDoc();
  StageDoc.ClearUndo();
  PrjOption().SetDefault();
  PrjOption().m_nAutoDetectGame = 1;
  SetStageFileDialogs(&kDialogs);
  g_bTestPlay = 0;

  // The frame comes first because its window is the parent of the stage window.
  cPlayFrame frame;
  ASSERT_TRUE(frame.Open());
  auto* wnd = new cStageWnd(frame.m_hWnd, &g_App);
  wnd->CreateModeless(0, true);
  ASSERT_TRUE(IsWindow(wnd->m_hWnd));
  wnd->CreateToolWindows();
  HWND stage = wnd->m_hWnd;

  // Ctrl+N: an empty stage with an empty stage palette.
  {
    cDialogDriver driver;
    driver.Then([](HWND dlg) {
      SetDlgItemTextA(dlg, kNewTemplate, "");
      SendMessageA(GetDlgItem(dlg, kNewPaletteChoice), CB_SETCURSEL, kNewPaletteEmpty, 0);
      SendMessageA(dlg, WM_COMMAND, kNewOk, 0);
    });
    // A high word of 1 marks the command as coming from an accelerator key, as Ctrl+N would send
    // it.
    SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdNewStageKey, 1), 0);
  }
  // The request reaches the frame through the message loop, so it has to be pumped for. The count
  // is then checked to be exactly one.
  EXPECT_TRUE(PumpEditorUntil(deadline, "the frame's rebuild request for the new stage",
                              [] { return cPlayFrame::s_Rebuilds > 0; }));
  ASSERT_EQ(StageDoc.m_bStageOpen, 1);
  EXPECT_EQ(cPlayFrame::s_Rebuilds, 1);
  EXPECT_EQ(EdStage.m_nWidth, 20);

  // "ステージの設定": 40 blocks wide.
  SendMessageA(stage, WM_COMMAND, kCmdStageSettings, 0);
  auto* sheet = static_cast<cStageSettingsSheet*>(g_pStageSettingsSheet);
  ASSERT_NE(sheet, nullptr);
  HWND basic = sheet->Basic()->m_hWnd;
  SetDlgItemTextA(basic, kBasicWidth, "40");
  // Tells the page that its width field was edited, so that OK takes the new value.
  SendMessageA(basic, WM_COMMAND, MAKEWPARAM(kBasicWidth, EN_UPDATE), 0);
  SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  // The sheet is retired while messages are pumped, which clears the global pointer. The local
  // sheet and basic must not be used after this.
  EXPECT_TRUE(PumpEditorUntil(deadline, "the settings sheet to close",
                              [] { return g_pStageSettingsSheet == nullptr; }));
  EXPECT_EQ(EdStage.m_nWidth, 40);
  EXPECT_EQ(EdStage.m_nHeight, 15);
  EXPECT_TRUE(IsWindowVisible(stage) && IsWindowEnabled(stage));

  // A floor along the bottom rows and the player above it, at the far end of the new width.
  cEdBlock floor;
  floor.m_sGraphic = 1;
  // Rows 12 to 14 are the bottom three of 15, so this fills 40 by 3 cells.
  for (int x = 0; x < 40; ++x) {
    for (int y = 12; y < 15; ++y) EdStage.m_vBlock[EdStage.CellIndex(x, y)] = floor;
  }
  cEdChara player;
  player.m_sGraphic = 1;
  player.m_cOperator = 0;
  // Column 30 lies outside the former width of 20, and row 11 is directly above the floor.
  EdStage.PlaceChara(EdStage.CellIndex(30, 11), player);
  // The cells were written straight into the model, so the changed flag is set by hand.
  StageDoc.m_bStageChanged = 1;
  int px = -1, py = -1;
  ASSERT_TRUE(EdStage.FindPlayer(&px, &py));
  EXPECT_EQ(px, 30);

  // Saved under a name asked for, then F5.
  g_SaveAs = std::string(here) + "\\data\\stg4\\Widened.stg4_987";
  SendMessageA(stage, WM_COMMAND, kCmdSaveAllAs, 0);
  EXPECT_EQ(StageDoc.m_strPath, "data\\stg4\\Widened.stg4_987");
  {
    cEdStage read;
    ASSERT_EQ(read.LoadFile("data\\stg4\\Widened.stg4_987"), 1);
    EXPECT_EQ(read.m_nWidth, 40);
    // Reports each box shown so far as a failure and empties the record, so the check after F5
    // covers the play command alone.
    for (const auto& box : TakeRecordedMessageBoxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(read.FindPlayer(&px, &py));
    EXPECT_EQ(px, 30);
  }
  SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdTestPlayF5, 1), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_EQ(g_bTestPlay, 1);
  EXPECT_TRUE(PlayUntilClosed(deadline));

  // The stage window goes before the frame that is its parent.
  delete wnd;
  frame.Close();
  SetStageFileDialogs(nullptr);
  ResetStageDoc();
  StageDoc.ClearUndo();
  EdStage.SetDefault();
  CommonPalette.SetDefault();
  PrjOption().SetDefault();
  g_EditConfig.SetDefault();
  g_bFatal = 0;
  g_bTestPlay = 0;
  TakeRecordedMessageBoxes();
  MessageBoxTestMode();
  SetCurrentDirectoryA(previous);
}

}  // namespace
