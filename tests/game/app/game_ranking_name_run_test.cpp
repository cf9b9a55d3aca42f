// The whole game player run in-process on a copy of the shipped project: the player opens
// the options from the title and decides the registration name; the options scene asks the
// real main window for the name dialog, the name typed there (three characters at most) is
// what leaving the options writes to "Option.dat".
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_dialogs.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/game_wnd.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_option.h"
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/data/records/user_records.h"
#include "game/data/user_data.h"
#include "model/system_data.h"
#include "support/win32/dialog_driver.h"

namespace {

// The road's limit, restarted by each test.
cTestDeadline g_Deadline;

cRoadClock g_Clock;
int g_nAsked = 0;  // name dialogs opened
bool g_bTimedOut = false;

// Title -> options -> the name row, decided; once the dialog has been answered, back to the
// title and the window is closed.
void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  ++g_Clock.tick;
  if (g_Deadline.Passed()) {  // the road is lost
    g_bTimedOut = true;
    return StopAndCloseGame(id);
  }
  g_Clock.SeeScene();
  if (!g_Clock.Settled()) return;
  if (g_Clock.scene == kSceneTitle) {
    if (g_nAsked) return StopAndCloseGame(id);
    return ChooseRow(TitleRow(kTitleOption));
  }
  if (g_Clock.scene != kSceneOption) return;
  if (g_nAsked) return PressKey('X');
  ChooseRow(kOptionRankingName);
}

}  // namespace

TEST(GameRankingNameRun, TheOptionsNameIsAskedThroughTheMainWindowAndSaved) {
  g_Deadline.Restart(kRoadLimitMs);
  cShippedProject project("ranking_name_run", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  // Every option shown, so that the name is row 5.
  ASSERT_TRUE(EditSystemData([](cEdSysData& system) {
    for (auto& entry : system.m_vOptionMenu) entry.m_bEnable = 1;
    system.m_vTitleMenu[kTitleOption].m_bEnable = 1;
  }));

  cGameRunScope run;
  MessageBoxTestMode({});
  UseScriptedKeys();
  g_Clock = cRoadClock();
  g_nAsked = 0;
  g_bTimedOut = false;
  std::string label, shown;
  HWND owner = nullptr;
  HWND mainWindow = nullptr;
  int suspendedWhileAsked = -1;
  POINT placeOffset{1000, 1000};   // the dialog's corner from where it belongs
  POINT cursorOffset{1000, 1000};  // the mouse from where it belongs
  cDialogDriver driver;
  driver.Then([&](HWND dlg) {
    ++g_nAsked;
    owner = GetWindow(dlg, GW_OWNER);
    mainWindow = static_cast<HWND>(g_hMainWnd);
    // The options scene still waits for its request.
    suspendedWhileAsked = g_bRankingNameDone.load();
    RECT d{}, m{};
    GetWindowRect(dlg, &d);
    GetWindowRect(mainWindow, &m);
    // Placed for a dialog of 175 x 97 pixels centred on the game window, the mouse on its
    // centre 20 pixels lower.
    placeOffset = {d.left - ((m.left + m.right) / 2 - 175 / 2),
                   d.top - ((m.top + m.bottom) / 2 - 97 / 2)};
    POINT cursor{};
    GetCursorPos(&cursor);
    cursorOffset = {cursor.x - (d.left + 175 / 2), cursor.y - (d.top + 97 / 2 + 20)};
    char text[64] = {};
    GetDlgItemTextA(dlg, kRankingNameLabel, text, sizeof text);
    label = text;
    HWND edit = GetDlgItem(dlg, kRankingNameEdit);
    for (const char* ch : {"Q", "W", "E", "R"})
      SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(ch));
    GetDlgItemTextA(dlg, kRankingNameEdit, text, sizeof text);
    shown = text;
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kRankingNameOk, BN_CLICKED), 0);
  });
  EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_bTimedOut) << "scene " << g_Clock.scene;
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(driver.Unexpected(), 0);
  ASSERT_EQ(g_nAsked, 1);
  EXPECT_EQ(owner, mainWindow) << "the dialog belongs to the game's window";
  EXPECT_EQ(suspendedWhileAsked, 0) << "the request was still waiting";
  EXPECT_EQ(placeOffset.x, 0);
  EXPECT_EQ(placeOffset.y, 0);
  EXPECT_EQ(cursorOffset.x, 0);
  EXPECT_EQ(cursorOffset.y, 0);
  EXPECT_EQ(label, "登録名(3文字まで)");
  EXPECT_EQ(shown, "QWE");
  EXPECT_EQ(g_bRankingNameDone.load(), 1);
  cOption saved;
  ASSERT_EQ(saved.LoadFile(kOptionFile), 1) << "written on leaving the options";
  EXPECT_EQ(saved.m_strRankingName, "QWE");
}
