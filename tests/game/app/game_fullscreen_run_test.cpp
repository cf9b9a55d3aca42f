// The whole game player run in-process in full screen on the demo stage (they need a screen
// of exactly 640 x 480, which the test entry of their own gives them): an error box the
// player shows from a key's flow command appears over the game screen, owned by the game
// window, and the cursor is hidden again once it closes; at 8 bits under DirectDraw the
// window's palette messages put the game's palette back on the primary surface; the replay
// save dialog of F1, and the error box shown inside its frame, show the cursor each time.
#include <gtest/gtest.h>
#include <windows.h>
#include <ddraw.h>

#include <cstdio>
#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/replay_dialogs.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/app/screen_mode.h"
#include "game/data/game_globals.h"
#include "game/data/records/replay.h"
#include "game/graphics/dd_types.h"
#include "game/stage/picture.h"
#include "model/command_kinds.h"
#include "model/database.h"
#include "model/stage.h"
#include "model/system_data.h"
#include "support/file_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

constexpr int kKeyC = 13;  // "C" among a key condition's keys
constexpr char kMissingPicture[] = "bmp\\NoSuchPicture.bmp";

HWND Main() { return static_cast<HWND>(g_hMainWnd); }

int PlayFrame() {
  cSceneStage* stage = StagePlay;
  return stage && stage->m_nPhase == cSceneStage::kPhasePlay ? stage->Play().m_nPlayFrame : -1;
}

bool CursorShowing() {
  CURSORINFO info{};
  info.cbSize = sizeof info;
  return GetCursorInfo(&info) && (info.flags & CURSOR_SHOWING) != 0;
}

// Sets this thread's cursor display count to 0, where a program starts: the runs share the
// test's main thread.
void FreshCursorCount() {
  int n = ShowCursor(FALSE);
  while (n > 0) n = ShowCursor(FALSE);
  while (n < 0) n = ShowCursor(TRUE);
}

struct BoxSearch {
  const char* caption;
  HWND found = nullptr;
};

// Window enumeration callbacks are stdcall on i686: a named CALLBACK function, not a lambda.
BOOL CALLBACK MatchOwnBox(HWND wnd, LPARAM lp) {
  BoxSearch& s = *reinterpret_cast<BoxSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  char cls[16] = {}, text[256] = {};
  GetClassNameA(wnd, cls, sizeof cls);
  GetWindowTextA(wnd, text, sizeof text);
  if (pid != GetCurrentProcessId() || std::string(cls) != "#32770" || !IsWindowVisible(wnd) ||
      (s.caption && std::string(text) != s.caption))
    return TRUE;
  s.found = wnd;
  return FALSE;
}

// A shown dialog or message box of this process, with `caption` when one is given; null when
// there is none.
HWND FindOwnBox(const char* caption = nullptr) {
  BoxSearch search{caption};
  EnumWindows(MatchOwnBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Whether DirectDraw can switch this display to 640 x 480 at `bpp` bits in full screen, as the
// game's layer asks (32-bit Wine cannot switch to 8 bits).
bool FullScreenModeSettable(int bpp) {
  HWND wnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                             nullptr, nullptr);
  IDirectDraw7* dd = nullptr;
  bool settable = false;
  if (wnd && SUCCEEDED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd),
                                          IID_IDirectDraw7, nullptr))) {
    if (SUCCEEDED(dd->SetCooperativeLevel(wnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE))) {
      settable = SUCCEEDED(dd->SetDisplayMode(640, 480, bpp, 0, 0));
      dd->RestoreDisplayMode();
      dd->SetCooperativeLevel(wnd, DDSCL_NORMAL);
    }
    dd->Release();
  }
  if (wnd) DestroyWindow(wnd);
  return settable;
}

// Whether the primary surface has the game's palette attached.
bool PrimaryHasGamePalette() {
  IDirectDrawSurface7* primary = PrimarySD.lpDD ? PrimarySD.lpDD->lpSurface : nullptr;
  if (!primary) return false;
  IDirectDrawPalette* attached = nullptr;
  if (FAILED(primary->GetPalette(&attached)) || !attached) return false;
  const bool same = attached == g_DD.lpPalette;
  attached->Release();
  return same;
}

// Takes the palette off the primary surface; whether it is off.
bool TakePaletteAway() {
  IDirectDrawSurface7* primary = PrimarySD.lpDD ? PrimarySD.lpDD->lpSurface : nullptr;
  return primary && SUCCEEDED(primary->SetPalette(nullptr)) && !PrimaryHasGamePalette();
}

// What the driver saw, read after the run.
struct Seen {
  int windowMode = -1, depth = -1;
  bool hiddenInPlay = false;  // the cursor, before the box
  // The palette: taken away, then after each message.
  bool paletteAtStart = false, takenAway = false;
  bool afterQuery = false, afterOtherChanged = false, afterOwnChanged = true;
  // The box.
  HWND box = nullptr, owner = nullptr, gameWindow = nullptr;
  std::string text, caption;
  bool showingWithBox = false;
  bool hiddenAfterBox = false;
  int framesAfterBox = -1;  // play frames drawn after the box closed
  int boxes = 0;            // boxes seen in all
  bool closeAsked = false;
  // A box shown before play began (the screen could not be started): its caption and text.
  std::string startCaption, startText;
};
Seen g_Seen;
int g_nStep = 0, g_nFrameAtClose = 0;
bool g_bPaletteCase = false;
// One limit for each test, over all its runs; the drivers wait for states, never for a count
// of their own ticks, so that a busy machine only makes the runs slower.
cTestDeadline g_Deadline;
// What the driver was waiting for when the limit ran out; empty while it has not.
std::string g_strTimedOut;

void Next() { ++g_nStep; }

// Whether the limit has run out; the first time while the driver still waited for `what`
// (`closeAsked` clear), notes the failure to report after the run. Past the limit the close
// is asked for on every tick until the player has ended.
bool RanOut(bool& closeAsked, const char* what) {
  if (!g_Deadline.Passed()) return false;
  if (!closeAsked && g_strTimedOut.empty()) g_strTimedOut = g_Deadline.Kept(what).message();
  closeAsked = true;
  return true;
}

void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD) {
  static const char* const kWaits[] = {
      "play frame 10 of the demo stage (or a box saying why it cannot start)",
      "the palette messages",
      "the error box of the missing picture",
      "the error box to close",
      "more than ten play frames after the error box closed",
  };
  Seen& s = g_Seen;
  HWND box = FindOwnBox();
  if (box && box != s.box) {
    // The first box is the one under test; any other is answered at once.
    ++s.boxes;
    if (s.box) PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  if (RanOut(s.closeAsked, kWaits[g_nStep])) return CloseGame();
  if (s.closeAsked || !Main()) return;
  switch (g_nStep) {
    case 0:  // the program under test may not be the active application in a test process
      if (box && PlayFrame() < 0) {  // the start failed and says so: answered, the game ends
        char text[256] = {};
        GetWindowTextA(box, text, sizeof text);
        s.startCaption = text;
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        s.startText = text;
        s.closeAsked = true;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return;
      }
      g_bAppActive.store(1);
      if (PlayFrame() > 10) {
        s.windowMode = g_DD.nWindowMode;
        s.depth = g_DD.nBpp;
        s.hiddenInPlay = !CursorShowing();
        Next();
      }
      return;
    case 1:  // the palette messages, at 8 bits only
      if (g_bPaletteCase) {
        HWND wnd = Main();
        s.paletteAtStart = PrimaryHasGamePalette();
        s.takenAway = TakePaletteAway();
        SendMessageA(wnd, WM_QUERYNEWPALETTE, 0, 0);
        s.afterQuery = PrimaryHasGamePalette();
        TakePaletteAway();
        // Another window of the desktop changed the system palette.
        SendMessageA(wnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(GetDesktopWindow()), 0);
        s.afterOtherChanged = PrimaryHasGamePalette();
        TakePaletteAway();
        // The game window's own change is not answered.
        SendMessageA(wnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(wnd), 0);
        s.afterOwnChanged = PrimaryHasGamePalette();
        SendMessageA(wnd, WM_QUERYNEWPALETTE, 0, 0);  // the game's colours back for the rest
      }
      return Next();
    case 2:  // "C" runs the flow whose picture cannot be loaded: the error box
      if (!box) return PressKey('C');
      ReleaseKeys();
      s.box = box;
      s.owner = GetWindow(box, GW_OWNER);
      s.gameWindow = Main();
      {
        char text[256] = {};
        GetWindowTextA(box, text, sizeof text);
        s.caption = text;
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // the box's text control
        s.text = text;
      }
      s.showingWithBox = CursorShowing();
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return Next();
    case 3:  // the box gone, play goes on
      if (IsWindow(s.box)) return;
      g_nFrameAtClose = PlayFrame();
      return Next();
    case 4:  // the box's end hides the cursor before play goes on
      if (PlayFrame() - g_nFrameAtClose <= 10) return;
      s.hiddenAfterBox = !CursorShowing();
      s.framesAfterBox = PlayFrame() - g_nFrameAtClose;
      s.closeAsked = true;
      // The timer stays until the player has ended: a box shown while it closes is answered.
      return CloseGame();
    default:
      return;
  }
}

}  // namespace

// Full screen starts only on a screen of the game's own 640 x 480 here; elsewhere (the other
// test entries' larger screen) the runs are skipped, and their own entry fails on a skip.
bool ScreenIsGameSized() {
  return GetSystemMetrics(SM_CXSCREEN) == 640 && GetSystemMetrics(SM_CYSCREEN) == 480;
}

TEST(GameFullScreenRun, BoxesOverTheGameScreenAndThePaletteMessages) {
  if (!ScreenIsGameSized()) GTEST_SKIP() << "needs a screen of 640 x 480";
  g_Deadline.Restart(3 * cTestDeadline::kGenerousMs);  // three runs of the player
  struct Case {
    const char* folder;
    int direct3d;
    int bpp;
  };
  const Case cases[] = {{"fullscreen_dd", 0, 32}, {"fullscreen_d3d", 1, 32},
                        {"fullscreen_dd8", 0, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    cShippedProject project(c.folder, "Direct3D=" + std::to_string(c.direct3d) +
                                          "\nWindowMode=0\nVSync=0\nBpp=" +
                                          std::to_string(c.bpp) +
                                          "\nMidi_DirectMusic=0\nFreeStage=" + kDemoStageArg +
                                          "\nExit\n");
    ASSERT_TRUE(project.Made());
    ASSERT_TRUE(project.MakeData());
    // Picture 1 of the database names a file that does not exist; "C" shows it.
    {
      cDatabase database;
      ASSERT_EQ(database.Load(), 1);
      database.m_vPicture.resize(2);
      database.m_vPicture.At(1).m_strName = "missing";
      database.m_vPicture.At(1).m_strPath = kMissingPicture;
      ASSERT_EQ(database.Save(0), 1);
    }
    ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int player) {
      cFlowCmd picture;
      picture.m_cKind = kCmdPicture;
      picture.m_vParam.assign(16, 0);
      picture.m_vParam[0] = 1;
      picture.m_vParam[1] = kPicScreenTopLeft;
      picture.m_vParam[7] = 100;
      picture.m_vParam[8] = kPicUntilStageEnd;
      AddKeyFlow(stage, player, kKeyC, picture);
    }));

    cGameRunScope run;
    FreshCursorCount();
    MessageBoxNormalMode();  // real boxes: the driver answers them
    UseScriptedKeys();
    g_Seen = Seen{};
    g_nStep = g_nFrameAtClose = 0;
    g_strTimedOut.clear();
    g_bPaletteCase = c.bpp == 8;
    EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
    MessageBoxTestMode();
    EXPECT_TRUE(g_strTimedOut.empty()) << g_strTimedOut;
    EXPECT_EQ(g_bFatal, 0);
    const Seen& s = g_Seen;
    if (c.bpp == 8 && !FullScreenModeSettable(8)) {
      // A display that cannot show the mode: the player is told why the game ends, and the
      // report names the step that failed.
      EXPECT_EQ(s.windowMode, -1) << "play began although the mode cannot be set";
      EXPECT_EQ(s.startCaption, "エラー");
      EXPECT_EQ(s.startText, kScreenStartFailed);
      const std::string report = ReadTestFile("Report_Game.txt");
      const std::string message = kScreenStartFailed;
      const std::string firstLine = message.substr(0, message.find('\n'));
      EXPECT_NE(report.find("SetDisplayMode Err\r\n" + firstLine + "\r\n"), std::string::npos);
      continue;
    }
    EXPECT_TRUE(s.startText.empty()) << s.startText;
    ASSERT_EQ(s.windowMode, 0) << "the layer did not start in full screen";
    EXPECT_EQ(s.depth, c.bpp);
    EXPECT_TRUE(s.hiddenInPlay) << "full screen hides the cursor";

    // The error box: over the game screen through the layer, owned by the game window, with
    // the cursor shown while it is up and hidden again once it has closed.
    ASSERT_NE(s.box, nullptr) << "no box was shown";
    EXPECT_EQ(s.boxes, 1);
    EXPECT_EQ(s.caption, "エラー");
    EXPECT_EQ(s.text, std::string(kMissingPicture) + " 読み込み失敗！");
    EXPECT_EQ(s.owner, s.gameWindow);
    EXPECT_TRUE(s.showingWithBox);
    EXPECT_TRUE(s.hiddenAfterBox);
    EXPECT_GT(s.framesAfterBox, 10) << "play went on after the box";

    if (g_bPaletteCase) {
      EXPECT_TRUE(s.paletteAtStart);
      ASSERT_TRUE(s.takenAway);
      EXPECT_TRUE(s.afterQuery) << "WM_QUERYNEWPALETTE";
      EXPECT_TRUE(s.afterOtherChanged) << "WM_PALETTECHANGED from another window";
      EXPECT_FALSE(s.afterOwnChanged) << "WM_PALETTECHANGED from the game window";
    }
  }
}

namespace {

constexpr char kSaveCaption[] = "今回のプレイを保存";
constexpr char kErrorCaption[] = "エラー";

// What the driver of the replay-save runs saw.
struct SaveSeen {
  bool hiddenInPlay = false;
  HWND dialogOwner = nullptr, gameWindow = nullptr;
  bool showingWithDialog = false;
  std::string takenName;  // the file name the dialog offered, made taken before the answer
  HWND box = nullptr, boxOwner = nullptr;
  std::string boxText;
  bool showingWithBox = false;
  int frameAtClose = -1;                    // the play frame when the last dialog closed
  bool hiddenAfter = false;                 // once the dialog and its box have closed
  bool showingWithSecondDialog = false;     // the next save dialog
  bool hiddenAfterSecond = false;
  int unexpected = 0;  // other boxes, answered at once
  bool closeAsked = false;
};
SaveSeen g_Save;

// F1 asks to save the current play: the dialog opens on the main thread; its file name is
// made taken, so that saving shows the error box inside the dialog's frame. After both have
// closed the cursor is hidden; F1 again opens the dialog once more, with the cursor shown.
// The dialog's frame holds the game thread and hides the cursor before it lets it go on:
// once play frames follow the close, the cursor is looked at.
void CALLBACK DriveSave(HWND, UINT, UINT_PTR, DWORD) {
  static const char* const kWaits[] = {
      "play frame 10 of the demo stage",
      "the save dialog of F1",
      "the box saying the replay's name is taken",
      "play to go on after the save dialog and its box closed",
      "the save dialog of F1 the second time",
      "play to go on after the second save dialog closed",
  };
  SaveSeen& s = g_Save;
  if (RanOut(s.closeAsked, kWaits[g_nStep])) {
    if (HWND any = FindOwnBox()) PostMessageA(any, WM_COMMAND, IDCANCEL, 0);
    return CloseGame();
  }
  if (s.closeAsked) {
    if (HWND any = FindOwnBox()) {
      ++s.unexpected;
      PostMessageA(any, WM_COMMAND, IDOK, 0);
    }
    return;
  }
  if (!Main()) return;
  HWND dialog = FindOwnBox(kSaveCaption);
  switch (g_nStep) {
    case 0:
      g_bAppActive.store(1);
      if (PlayFrame() > 10) {
        s.hiddenInPlay = !CursorShowing();
        Next();
      }
      return;
    case 1: {
      if (!dialog) return PressKey(VK_F1);
      ReleaseKeys();
      s.dialogOwner = GetWindow(dialog, GW_OWNER);
      s.gameWindow = Main();
      s.showingWithDialog = CursorShowing();
      // "...ファイル名： NAME" on the not-cleared button: that name is taken now.
      char text[512] = {};
      GetDlgItemTextA(dialog, kReplaySaveNotCleared, text, sizeof text);
      const std::string label = text, mark = "ファイル名： ";
      const size_t at = label.find(mark);
      if (at != std::string::npos) s.takenName = label.substr(at + mark.size());
      if (FILE* f = std::fopen(("user_data\\rpl4\\" + s.takenName).c_str(), "wb")) {
        std::fputs("taken", f);
        std::fclose(f);
      }
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kReplaySaveNotCleared, BN_CLICKED), 0);
      return Next();
    }
    case 2: {  // the box saying the name is taken, shown while the dialog's frame stands
      HWND box = FindOwnBox(kErrorCaption);
      if (!box) return;
      s.box = box;
      s.boxOwner = GetWindow(box, GW_OWNER);
      char text[512] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      s.boxText = text;
      s.showingWithBox = CursorShowing();
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return Next();
    }
    case 3:
      if (s.frameAtClose < 0) {
        if (IsWindow(s.box) || dialog) return;
        s.frameAtClose = PlayFrame();
      }
      if (PlayFrame() - s.frameAtClose <= 5) return;
      s.hiddenAfter = !CursorShowing();
      s.frameAtClose = -1;
      return Next();
    case 4:
      if (!dialog) return PressKey(VK_F1);
      ReleaseKeys();
      s.showingWithSecondDialog = CursorShowing();
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kReplaySaveCancel, BN_CLICKED), 0);
      return Next();
    case 5:
      if (s.frameAtClose < 0) {
        if (dialog) return;
        s.frameAtClose = PlayFrame();
      }
      if (PlayFrame() - s.frameAtClose <= 5) return;
      s.hiddenAfterSecond = !CursorShowing();
      s.closeAsked = true;
      return CloseGame();
    default:
      return;
  }
}

}  // namespace

TEST(GameFullScreenRun, TheReplaySaveDialogAndTheBoxInsideItShowTheCursorEachTime) {
  if (!ScreenIsGameSized()) GTEST_SKIP() << "needs a screen of 640 x 480";
  g_Deadline.Restart(2 * cTestDeadline::kGenerousMs);  // two runs of the player
  struct Case {
    const char* folder;
    int direct3d;
  };
  const Case cases[] = {{"fullscreen_save_dd", 0}, {"fullscreen_save_d3d", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    cShippedProject project(c.folder, "Direct3D=" + std::to_string(c.direct3d) +
                                          "\nWindowMode=0\nVSync=0\nBpp=32\nMidi_DirectMusic=0\n"
                                          "Replay_On=2\nFreeStage=" + kDemoStageArg + "\nExit\n");
    ASSERT_TRUE(project.Made());
    ASSERT_TRUE(project.MakeData());
    // Replays are recorded and saved by key, through the game's own save dialog.
    ASSERT_TRUE(EditSystemData([](cEdSysData& system) {
      system.m_bReplaySave = 1;
      system.m_bReplayManualSave = 1;
      system.m_bOldFileDialog = 0;
    }));

    cGameRunScope run;
    FreshCursorCount();
    MessageBoxNormalMode();  // real boxes: the driver answers them
    UseScriptedKeys();
    g_Save = SaveSeen{};
    g_nStep = 0;
    g_strTimedOut.clear();
    EXPECT_EQ(RunGame(DriveSave, "", SW_SHOWNORMAL), 0);
    MessageBoxTestMode();
    EXPECT_TRUE(g_strTimedOut.empty()) << g_strTimedOut;
    EXPECT_EQ(g_bFatal, 0);
    const SaveSeen& s = g_Save;
    EXPECT_TRUE(s.hiddenInPlay);
    EXPECT_EQ(s.dialogOwner, s.gameWindow);
    EXPECT_TRUE(s.showingWithDialog);
    ASSERT_FALSE(s.takenName.empty());
    ASSERT_NE(s.box, nullptr) << "no box for the taken name";
    EXPECT_EQ(s.boxOwner, s.gameWindow);
    EXPECT_EQ(s.boxText, kReplayNamesTakenText);
    EXPECT_TRUE(s.showingWithBox);
    EXPECT_TRUE(s.hiddenAfter);
    EXPECT_TRUE(s.showingWithSecondDialog) << "the cursor over the next dialog";
    EXPECT_TRUE(s.hiddenAfterSecond);
    EXPECT_EQ(s.unexpected, 0);
  }
}
