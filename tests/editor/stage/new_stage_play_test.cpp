// From a new stage to a test play, under Wine: a stage made with the new-stage dialog,
// widened through the stage settings sheet, saved under a name and played with F5 in the
// real game player of a program folder as shipped.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/app/editor_globals.h"
#include "editor/stage/new_stage_dlg.h"
#include "editor/stage/stage_files.h"
#include "editor/stage/stage_setting_rules.h"
#include "editor/stage/stage_setting_sheet.h"
#include "editor/stage/stage_wnd.h"
#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "foundation/platform.h"
#include "model/edit_config.h"
#include "model/palette.h"
#include "model/prj_option.h"
#include "model/stage.h"
#include "model/stage_doc.h"
#include "support/bmp_writer.h"
#include "support/file_fixture.h"
#include "support/program_folder.h"
#include "support/win32/dialog_driver.h"
#include "tools/gen/art.h"
#include "tools/gen/audio.h"
#include "tools/gen/hbt.h"
#include "tools/gen/project.h"

namespace {

// The notices and rebuild requests the frame window receives; the rebuild is only recorded
// (this test keeps its one stage editor window).
std::vector<ULONG_PTR> g_Notices;
int g_Rebuilds = 0;
WNDPROC g_FrameProc = nullptr;
LRESULT CALLBACK RecordingFrameProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA && lp) g_Notices.push_back(reinterpret_cast<const COPYDATASTRUCT*>(lp)->dwData);
  if (msg == WM_USER && wp == 1) {
    ++g_Rebuilds;
    return 0;
  }
  return CallWindowProcA(g_FrameProc, wnd, msg, wp, lp);
}

// Runs the thread's messages (through the application's pre-translation, which retires a
// closed sheet) until `done` holds or `ms` pass; true when it held.
template <class F>
bool PumpUntil(F done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!g_App.PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    Sleep(10);
  }
  return true;
}

bool HasNotice(ULONG_PTR kind) {
  for (ULONG_PTR k : g_Notices) {
    if (k == kind) return true;
  }
  return false;
}

void EndGamePlayer() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32First(snap, &entry); ok; ok = Process32Next(snap, &entry)) {
    if (lstrcmpiA(entry.szExeFile, "Marrowlantern_Game.exe") != 0) continue;
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
    if (!process) continue;
    TerminateProcess(process, 1);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
  }
  CloseHandle(snap);
}

// The save dialog answers with this file.
std::string g_SaveAs;
int AnswerSave(HWND, char* buffer, const char*, const char*, const char*, const char*, int) {
  lstrcpynA(buffer, g_SaveAs.c_str(), MAX_PATH);
  return 1;
}
int NoOpen(HWND, char*, int, const char*, const char*, const char*, const char*, int,
           std::vector<std::string>*) {
  return 0;
}
const StageFileDialogs kDialogs = {&NoOpen, &AnswerSave};

TEST(NewStagePlay, ANewStageWidenedThroughTheSheetIsSavedAndPlayed) {
  InitCommonControls();
  SetDlgScrollIds(1008, 1009);
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  ResetTestFolder("new_stage_play");
  SetCurrentDirectoryA("new_stage_play");
  for (const char* f : {"default", "default/database", "default/stg4", "default/plt4", "bmp",
                        "bmp/plt", "bmp/hbt", "bmp/back", "bmp/chara_sp", "bmp/effect",
                        "bmp/picture", "bmp/sword", "bmp/convert", "e_bmp", "e_data", "wave",
                        "bgm"}) {
    ASSERT_TRUE(plat::MakeFolder(f)) << f;
  }
  std::string failed;
  ASSERT_TRUE(WriteDefaultData(".", &failed) && WritePictures(".", &failed) &&
              WriteSounds(".", &failed) && WriteBlendTables(".", &failed))
      << failed;
  ASSERT_TRUE(WriteTestFile("System.ini", SystemIniText(true)));
  char here[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, here);
  ASSERT_TRUE(plat::ShellCopyFolder(nullptr, (std::string(here) + "\\default").c_str(),
                                    (std::string(here) + "\\data").c_str()));
  for (const auto& strip : {std::make_pair("e_bmp\\ToolBar_Palette.bmp", 3),
                            std::make_pair("e_bmp\\ToolBar_TestPlay.bmp", 2),
                            std::make_pair("e_bmp\\ToolBar_Pen.bmp", 5),
                            std::make_pair("e_bmp\\ToolBar_PltEdit.bmp", 2)}) {
    BmpFixture bmp;
    bmp.width = strip.second * 16;
    bmp.height = 15;
    bmp.bitCount = 24;
    WriteTestFile(strip.first, MakeBmp(bmp));
  }
  const std::string game = TestProgramFolder() + "\\Marrowlantern_Game.exe";
  ASSERT_TRUE(CopyFileA(game.c_str(), "Marrowlantern_Game.exe", FALSE));
  MessageBoxTestMode();
  g_EditConfig.SetDefault();
  CommonPalette.SetDefault();
  EdStage.SetDefault();
  StageDoc.Reset();
  StageDoc.ClearUndo();
  PrjOption().SetDefault();
  PrjOption().m_nAutoDetectGame = 1;
  SetStageFileDialogs(&kDialogs);
  g_bTestPlay = 0;

  HINSTANCE inst = GetModuleHandleA(nullptr);
  WNDCLASSEXA known{};
  known.cbSize = sizeof known;
  const bool registeredHere = !GetClassInfoExA(inst, kFrameWndClass, &known);
  if (registeredHere) {
    ASSERT_TRUE(RegisterEditorClasses(inst));
  }
  HWND frame = CreateWindowExA(0, kFrameWndClass, kFrameWndCaption, 0, 9999, 9999, 10, 10,
                               nullptr, nullptr, inst, nullptr);
  ASSERT_NE(frame, nullptr);
  g_FrameWnd.Attach(frame);
  g_Notices.clear();
  g_Rebuilds = 0;
  g_FrameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingFrameProc)));
  auto* wnd = new cStageWnd(frame, &g_App);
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
    SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdNewStageKey, 1), 0);
  }
  PumpUntil([] { return g_Rebuilds > 0; }, 5000);
  ASSERT_EQ(StageDoc.m_bStageOpen, 1);
  EXPECT_EQ(g_Rebuilds, 1);
  EXPECT_EQ(EdStage.m_nWidth, 20);

  // "ステージの設定": 40 blocks wide.
  SendMessageA(stage, WM_COMMAND, kCmdStageSettings, 0);
  auto* sheet = static_cast<cStageSettingsSheet*>(g_pStageSettingsSheet);
  ASSERT_NE(sheet, nullptr);
  HWND basic = sheet->Basic()->m_hWnd;
  SetDlgItemTextA(basic, kBasicWidth, "40");
  SendMessageA(basic, WM_COMMAND, MAKEWPARAM(kBasicWidth, EN_UPDATE), 0);
  SendMessageA(sheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_TRUE(PumpUntil([] { return g_pStageSettingsSheet == nullptr; }, 10000));
  EXPECT_EQ(EdStage.m_nWidth, 40);
  EXPECT_EQ(EdStage.m_nHeight, 15);
  EXPECT_TRUE(IsWindowVisible(stage) && IsWindowEnabled(stage));

  // A floor along the bottom rows and the player above it, at the far end of the new width.
  cEdBlock floor;
  floor.m_sGraphic = 1;
  for (int x = 0; x < 40; ++x) {
    for (int y = 12; y < 15; ++y) EdStage.m_vBlock[EdStage.CellIndex(x, y)] = floor;
  }
  cEdChara player;
  player.m_sGraphic = 1;
  player.m_cOperator = 0;
  EdStage.PlaceChara(EdStage.CellIndex(30, 11), player);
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
    for (const auto& box : TakeRecordedMessageBoxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(read.FindPlayer(&px, &py));
    EXPECT_EQ(px, 30);
  }
  SendMessageA(stage, WM_COMMAND, MAKEWPARAM(kCmdTestPlayF5, 1), 0);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  EXPECT_EQ(g_bTestPlay, 1);
  EXPECT_TRUE(PumpUntil([] { return HasNotice(kNoticeStarted) || g_bTestPlay == 0; }, 120000));
  EXPECT_TRUE(HasNotice(kNoticeStarted));
  HWND played = nullptr;
  PumpUntil([&] { return (played = FindWindowA("Marrowlantern", nullptr)) || g_bTestPlay == 0; },
            30000);
  EXPECT_NE(played, nullptr);
  PumpUntil([] { return false; }, 1500);
  if (played) PostMessageA(played, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([] { return g_bTestPlay == 0; }, 30000));
  EXPECT_TRUE(HasNotice(kNoticeEnded));
  EndGamePlayer();

  delete wnd;
  SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_FrameProc));
  DestroyWindow(frame);
  g_FrameWnd.m_hWnd = nullptr;
  MSG msg;
  PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  if (registeredHere) UnregisterClassA(kFrameWndClass, inst);
  SetStageFileDialogs(nullptr);
  StageDoc.Reset();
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
