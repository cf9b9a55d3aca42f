// The whole game player run in-process on copies of the shipped project: both back ends
// start and present frames, the editor hears started and ended, a missing project file ends
// the start with its message and the failed notice, the single-instance question, and the
// start of a worker that cannot take messages.
#include "game/app/game_main.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/msgbox_layer.h"
#include "foundation/serial_record.h"
#include "foundation/timing.h"
#include "foundation/version.h"
#include "game/app/game_dialogs.h"
#include "game/app/game_run_fixture.h"
#include "game/app/game_wnd.h"
#include "game/app/rank_draw.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_slots.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_colour.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_pixel.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/dd_types.h"
#include "game/graphics/graphics_fixture.h"
#include "model/database_global.h"
#include "model/palette.h"
#include "model/system_data.h"
#include "model/world_map.h"
#include "support/bmp_writer.h"
#include "support/byte_file.h"
#include "support/count_probe.h"
#include "support/file_fixture.h"
#include "support/win32/dialog_driver.h"
#include "support/win32/editor_window_fixture.h"
#include "support/win32/test_deadline.h"

namespace {

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Frames published per second while the game ran, read just before the window was closed.
int g_nFpsSeen = 0;
int g_nTicks = 0;
// One limit for each test of the fixture, restarted by its set-up.
cTestDeadline g_Deadline;
// The system menu's entry for zoom 1, read at the same moment.
std::string g_sZoomEntry;

// Lets the game run a while, then closes its window as the user would.
void CALLBACK CloseLater(HWND, UINT, UINT_PTR id, DWORD) {
  // The program under test may not be the active application in a test process.
  g_bAppActive.store(1);
  if (++g_nTicks < 15) return;
  g_nFpsSeen = GetFps(false);
  // A slow start on a busy machine has published no count yet: wait for it.
  if (g_nFpsSeen <= 0 && !g_Deadline.Passed()) return;
  char text[64] = {};
  GetMenuStringA(GetSystemMenu(static_cast<HWND>(g_hMainWnd), FALSE), 1, text, sizeof text,
                 MF_BYCOMMAND);
  g_sZoomEntry = text;
  StopAndCloseGame(id);
}

// The stage-play state seen just before the window was closed.
int g_nSceneSeen = -1;
int g_nPhaseSeen = -2;
int g_nPlayFramesSeen = -1;

// Whether CloseStageLater waits (within the test's limit) for play frames before it closes,
// so a slow start on a busy machine is not taken for a stage that does not play.
bool g_bWaitForPlay = false;
// The scene CloseStageLater waits for (within the test's limit), -1 for none.
int g_nSceneWanted = -1;

// As CloseLater, reading the stage-play scene first.
void CALLBACK CloseStageLater(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  if (++g_nTicks < 15) return;
  g_nSceneSeen = SceneManager.m_nCurrent;
  if (cSceneStage* scene = StagePlay) {
    g_nPhaseSeen = scene->m_nPhase;
    g_nPlayFramesSeen = scene->Play().m_nPlayFrame;
  }
  if (g_bWaitForPlay && g_nPlayFramesSeen <= 0 && !g_Deadline.Passed()) return;
  // Nor a start that has not reached the scene the case expects (a stage scene that is still
  // loading has no phase yet).
  const bool reached = g_nSceneSeen == g_nSceneWanted &&
                       (g_nSceneWanted != kSceneStage || g_nPhaseSeen >= 0);
  if (g_nSceneWanted >= 0 && !reached && !g_Deadline.Passed()) return;
  StopAndCloseGame(id);
}

class GameStart : public testing::Test {
 protected:
  void SetUp() override {
    g_bFatal = 0;
    MessageBoxTestMode({kIdYes});  // "data" is made from "default"
    g_nFpsSeen = 0;
    g_nTicks = 0;
    g_sZoomEntry.clear();
    g_Deadline.Restart();
  }
  void TearDown() override {
    g_bFatal = 0;
    MessageBoxTestMode();
    SetModelFatalStop(kStopPostClose);  // the game player's way, whatever a test left
  }
};

}  // namespace

TEST_F(GameStart, BothBackEndsStartPresentAndEnd) {
  struct Case {
    const char* folder;
    const char* ini;
    bool direct3d;
  };
  const Case cases[] = {
      {"start_d3d",
       "Direct3D=1\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\nReplay_On=0\n"
       "Replay_PlaybackOrder=2\nExit\n",
       true},
      {"start_dd", "Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\nExit\n", false},
  };
  // The start installs the game player's way of closing for the shared data model.
  SetModelFatalStop(kStopDestroy);
  for (const Case& c : cases) {
    cShippedProject project(c.folder, c.ini);
    ASSERT_TRUE(project.Made()) << c.folder;
    cTestEditorWindow editor;
    Progress.m_nScore = 5;  // left from an earlier game: the start resets the progress
    Progress.m_vStates.clear();
    const int code = RunGame(CloseLater, "", SW_SHOW);
    const bool usedD3D = g_DD.bUseD3D != 0;
    EXPECT_EQ(code, 0) << c.folder;
    EXPECT_EQ(usedD3D, c.direct3d) << c.folder;
    EXPECT_GT(g_nFpsSeen, 0) << c.folder << ": frames were presented";
    // Direct3D in a window offers the zooms in the system menu.
    EXPECT_EQ(g_sZoomEntry, c.direct3d ? "100% (640*480)" : "") << c.folder;

    const std::string report = ReadTestFile("Report_Game.txt");
    EXPECT_EQ(report.rfind("App : ver 987\r\n", 0), 0u) << report.substr(0, 200);
    EXPECT_NE(report.find("OS : "), std::string::npos);
    ASSERT_EQ(cTestEditorWindow::s_Notices.size(), 2u) << c.folder;
    EXPECT_EQ(cTestEditorWindow::s_Notices[0].kind, 1u);
    EXPECT_EQ(cTestEditorWindow::s_Notices[0].value, 1);
    EXPECT_EQ(cTestEditorWindow::s_Notices[1].kind, 0u);
    EXPECT_EQ(cTestEditorWindow::s_Notices[1].value, 1) << "ended, not failed";
    // Closing writes the placement; shut-down the free-play and replay-list records.
    EXPECT_TRUE(Exists("user_data\\Window.dat")) << c.folder;
    EXPECT_TRUE(Exists("user_data\\Free.dat")) << c.folder;
    EXPECT_TRUE(Exists("user_data\\Replay.dat")) << c.folder;
    EXPECT_TRUE(Exists("data\\System.dat")) << "made from default";
    EXPECT_EQ(Progress.m_nScore, 0) << c.folder;
    EXPECT_EQ(Progress.m_vStates.size(), static_cast<size_t>(SystemData.m_nWorldCount));
    EXPECT_EQ(Progress.m_strPlayerName, "aaa");
    // One sound definition per system sound and per database sound after entry 0.
    ASSERT_EQ(SoundDefs.size(), Database.m_vSound.size() + 16) << c.folder;
    EXPECT_EQ(std::string(SoundDefs[0].szFile), SystemData.m_vstrSeFile[0]);
    if (c.direct3d) {
      // "Replay_On=0" switches the replay feature off; a replay option given in the file
      // replaces the player's option and shows its entry in the options menu.
      EXPECT_EQ(SystemData.m_bReplaySave, 0);
      EXPECT_EQ(SystemData.m_bReplayManualSave, 0);
      EXPECT_EQ(SystemData.m_vTitleMenu[4].m_bEnable, 0);
      EXPECT_EQ(OptionData.m_nReplayOrder, 2);
      EXPECT_EQ(SystemData.m_vOptionMenu[7].m_bEnable, 1);
    }
    auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << (boxes.size() > 1 ? boxes[1].text : "");
    EXPECT_EQ(boxes[0].caption, "デフォルトデータ作成の確認");
  }
  // A bad position in a database list posts WM_CLOSE, as every accessor of the game does.
  HWND main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(main, nullptr);
  g_hMainWnd = main;
  Database.m_vBgm.At(-1);
  EXPECT_EQ(g_bFatal, 1);
  EXPECT_TRUE(IsWindow(main));
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, main, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  DestroyWindow(main);
  g_hMainWnd = nullptr;
}

// A stage file on the editor's command line, or named by "FreeStage", is played at once:
// the editor's test play skips the banners; a missing file starts at the title.
TEST_F(GameStart, AStageFileOnTheCommandLineOrInSystemIniIsPlayed) {
  struct Case {
    const char* folder;
    const char* freeStage;
    const char* commandLine;
    int showCommand;
    int scene;
    bool playing;
  };
  const Case cases[] = {
      {"stage_arg", "", "data\\stg4\\Demo-1.stg4", SW_SHOW, kSceneStage, true},
      {"stage_ini", "data\\stg4\\Demo-1.stg4", "", SW_SHOWNORMAL, kSceneStage, false},
      {"stage_missing", "", "data\\stg4\\Nothing.stg4", SW_SHOW, kSceneTitle, false},
  };
  SetModelFatalStop(kStopDestroy);
  for (const Case& c : cases) {
    const std::string ini = std::string("Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\n") +
                            "FreeStage=" + c.freeStage + "\nExit\n";
    cShippedProject project(c.folder, ini.c_str());
    ASSERT_TRUE(project.Made()) << c.folder;
    MessageBoxTestMode({kIdYes});  // "data" is made from "default"
    cTestEditorWindow editor;
    g_nTicks = 0;
    g_nSceneSeen = -1;
    g_nPhaseSeen = -2;
    g_nPlayFramesSeen = -1;
    g_bWaitForPlay = c.playing;
    g_nSceneWanted = c.scene;
    EXPECT_EQ(RunGame(CloseStageLater, c.commandLine, c.showCommand), 0) << c.folder;
    g_bWaitForPlay = false;
    g_nSceneWanted = -1;
    EXPECT_EQ(g_nSceneSeen, c.scene) << c.folder;
    if (c.scene == kSceneStage && c.playing) {
      EXPECT_EQ(g_nPhaseSeen, cSceneStage::kPhasePlay) << c.folder;
      EXPECT_GT(g_nPlayFramesSeen, 0) << c.folder;
    } else if (c.scene == kSceneStage) {
      // 1.5 seconds: still fading in or showing the banners.
      EXPECT_TRUE(g_nPhaseSeen == cSceneStage::kPhaseFadeIn ||
                  g_nPhaseSeen == cSceneStage::kPhaseReady)
          << c.folder << " " << g_nPhaseSeen;
    }
    EXPECT_EQ(g_bFatal, 0) << c.folder;
    // Every surface of the stage, its effect bitmaps included, is gone before the device.
    for (const auto& box : TakeRecordedMessageBoxes())
      EXPECT_NE(box.text, "解放漏れがあります") << c.folder;
    g_bStartedByEditor = 0;
    SceneManager.m_nCurrent = kSceneTitle;
    SceneManager.m_nPlayKind = 0;
  }
}

// A "System.ini" that cannot be read to its "Exit" line is told, and the start goes on with
// the System data's defaults alone: what the file set before its end is dropped.
TEST_F(GameStart, AnUnreadableSystemIniIsToldAndTheSystemDataDefaultsRule) {
  SetModelFatalStop(kStopDestroy);
  cShippedProject project("ini_unreadable",
                          "Direct3D=1\nWindowMode=0\nShowFps=0\nFreeStage=\n");  // no "Exit"
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  ASSERT_TRUE(EditSystemData([](cEdSysData& system) {
    system.m_vIniKey[0].SetInt("Direct3D", 0);
    system.m_vIniKey[1].SetInt("WindowMode", 1);
    system.m_vIniKey[3].SetInt("VSync", 0);
    system.m_vIniKey[7].SetInt("ShowFps", 2);
    system.m_vIniKey[8].SetString("FreeStage", kDemoStageArg);
    system.m_vIniKey[10].SetInt("Midi_DirectMusic", 0);
  }));
  MessageBoxTestMode();
  g_nTicks = 0;
  g_nSceneSeen = -1;
  g_nPhaseSeen = -2;
  g_nPlayFramesSeen = -1;
  g_nSceneWanted = kSceneStage;
  EXPECT_EQ(RunGame(CloseStageLater, "", SW_SHOWNORMAL), 0);
  g_nSceneWanted = -1;
  // The defaults' windowed DirectDraw and the stage they name, not the file's values.
  EXPECT_EQ(g_nSceneSeen, kSceneStage);
  EXPECT_EQ(g_DD.bUseD3D, 0);
  EXPECT_EQ(g_bWindowed, 1);
  EXPECT_EQ(SystemIni.ShowFps, 2);
  EXPECT_EQ(g_bFatal, 0);
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "System.ini の読み込みに失敗しました！");
  EXPECT_NE(ReadTestFile("Report_Game.txt").find("System.ini の読み込みに失敗しました！"),
            std::string::npos);
  g_bStartedByEditor = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  SceneManager.m_nPlayKind = 0;
}

// "Direct3D" of 2 or more leaves the drawing mode to "user_data\Boot.dat" or to the start-up
// question: its choice is what the start uses and stores; cancelling it ends the start.
TEST_F(GameStart, AnOpenDrawingModeIsAskedOrTakenFromTheBootFile) {
  struct Case {
    const char* folder;
    const char* direct3d;
    int bootFile;  // -1: none; else the stored drawing mode, asked no more
    int answer;    // the question's button: start or cancel (0: not asked)
    bool d3d;      // the back end that runs
  };
  const Case cases[] = {
      {"boot_file_d3d", "5", 1, 0, true},
      {"boot_file_dd", "2", 0, 0, false},
      {"boot_asked_dd", "2", -1, kBootStart, false},
      {"boot_cancelled", "3", -1, kBootCancel, false},
  };
  SetModelFatalStop(kStopDestroy);
  for (const Case& c : cases) {
    cShippedProject project(c.folder, std::string("Direct3D=") + c.direct3d +
                                          "\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\nExit\n");
    ASSERT_TRUE(project.Made()) << c.folder;
    ASSERT_TRUE(project.MakeData()) << c.folder;
    CreateDirectoryA("user_data", nullptr);
    if (c.bootFile >= 0) {
      cBootData boot;
      boot.m_nDrawMode = c.bootFile;
      boot.m_bNoDialog = 1;
      ASSERT_EQ(boot.SaveFile(kBootFile), 1) << c.folder;
    }
    MessageBoxTestMode();
    cTestEditorWindow editor;
    g_nTicks = 0;
    g_nFpsSeen = 0;
    int asked = 0;
    cDialogDriver driver;
    if (c.answer) {
      driver.Then([&](HWND dlg) {
        ++asked;
        if (c.answer == kBootStart) {
          SendMessageA(GetDlgItem(dlg, kBootDirectDraw), BM_CLICK, 0, 0);
          SendMessageA(GetDlgItem(dlg, kBootNoDialog), BM_CLICK, 0, 0);
        }
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(c.answer, BN_CLICKED), 0);
      });
    }
    EXPECT_EQ(RunGame(CloseLater, "", SW_SHOW), 0) << c.folder;
    EXPECT_EQ(driver.Unexpected(), 0) << c.folder;
    EXPECT_EQ(asked, c.answer ? 1 : 0) << c.folder;
    ASSERT_EQ(cTestEditorWindow::s_Notices.size(), 2u) << c.folder;
    if (c.answer == kBootCancel) {
      EXPECT_EQ(cTestEditorWindow::s_Notices[1].value, 0) << c.folder << ": start failed";
      EXPECT_EQ(FindWindowA(kGameWndClass, nullptr), nullptr) << c.folder;
      EXPECT_FALSE(Exists(kBootFile)) << c.folder << ": nothing stored";
      EXPECT_EQ(g_nFpsSeen, 0) << c.folder;
    } else {
      EXPECT_EQ(cTestEditorWindow::s_Notices[1].value, 1) << c.folder << ": ran and ended";
      EXPECT_GT(g_nFpsSeen, 0) << c.folder;
      EXPECT_EQ(g_DD.bUseD3D != 0, c.d3d) << c.folder;
      cBootData stored;
      ASSERT_EQ(stored.LoadFile(kBootFile), 1) << c.folder;
      EXPECT_EQ(stored.m_nDrawMode, c.d3d ? 1 : 0) << c.folder;
      EXPECT_EQ(stored.m_bNoDialog, 1) << c.folder;
    }
    EXPECT_EQ(g_bFatal, 0) << c.folder;
    TakeRecordedMessageBoxes();
    g_bStartedByEditor = 0;
  }
}

// A System data file of an older version is brought up to date when the start loads it: the
// compatibility switches that the file's version did not store take their old behaviour.
TEST_F(GameStart, AnOlderSystemDataTakesTheOldBehavioursAtStart) {
  struct Case {
    const char* folder;
    int version;  // the file's version
    int flowVarRet, bmpWidth;  // switches 49 (from 981) and 50 (from 986) after the start
  };
  const Case cases[] = {
      {"sysdata_current", kProgramVersion, 0, 0},
      {"sysdata_982", 982, 0, 1},
      {"sysdata_980", 980, 1, 1},
  };
  SetModelFatalStop(kStopDestroy);
  for (const Case& c : cases) {
    cShippedProject project(c.folder, kPlainSystemIni);
    ASSERT_TRUE(project.Made()) << c.folder;
    ASSERT_TRUE(project.MakeData()) << c.folder;
    {
      cEdSysData system;
      ASSERT_EQ(system.LoadFile("data\\System.dat"), 1) << c.folder;
      system.m_bCompat980FlowVarRet = 0;
      system.m_bCompat985BmpWidth = 0;
      SetSerialOptions(c.version, 1);
      const int saved = system.SaveFile("data\\System.dat");
      SetSerialOptions(kProgramVersion, 1);
      ASSERT_EQ(saved, 1) << c.folder;
    }
    MessageBoxTestMode();
    g_nTicks = 0;
    g_nFpsSeen = 0;
    EXPECT_EQ(RunGame(CloseLater, "", SW_SHOWNORMAL), 0) << c.folder;
    EXPECT_GT(g_nFpsSeen, 0) << c.folder << ": the game ran";
    EXPECT_EQ(g_bFatal, 0) << c.folder;
    EXPECT_EQ(SystemData.m_bCompat980FlowVarRet, c.flowVarRet) << c.folder;
    EXPECT_EQ(SystemData.m_bCompat985BmpWidth, c.bmpWidth) << c.folder;
    TakeRecordedMessageBoxes();
  }
}

// The frame-rate box of the started game, drawn onto the back buffer as the scene manager
// draws it, shows its text on both back ends: the fonts take their colour from the palette
// the start loaded from the shipped bitmaps, which the fades' copy also holds.
TEST_F(GameStart, StartedFontsDrawVisibleTextInTheirWindowBox) {
  struct Case {
    const char* folder;
    const char* ini;
    bool swatchBelowRow8;  // the palette picture laid out as the true-colour load reads it
  };
  const Case cases[] = {
      {"fps_box_d3d",
       "Direct3D=1\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\nD3D_FontCache=0\nExit\n", false},
      {"fps_box_dd",
       "Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\nDD_FontCache=0\nExit\n", false},
      // Glyph sheets are cleared with palette entry 0, which must be the transparent colour.
      {"fps_box_dd_sheets",
       "Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\nDD_FontCache=1\nExit\n", true},
  };
  for (const Case& c : cases) {
    // Fonts 0 and 1 take their cache kind (2) from the settings; an earlier start in this
    // process has replaced it in the definitions.
    FontTable[0].nFastMode = FontTable[1].nFastMode = 2;
    cShippedProject project(c.folder, c.ini);
    ASSERT_TRUE(project.Made()) << c.folder;
    if (c.swatchBelowRow8) {
      // The shipped colours, with the 16 x 16 swatch at row 8 under rows of entry 0.
      const std::string shipped = ReadTestFile("bmp\\plt\\Palette.bmp");
      ASSERT_GE(shipped.size(), 54u + 1024u);
      BmpFixture palette;
      palette.width = 16;
      palette.height = 24;
      const unsigned char* table = reinterpret_cast<const unsigned char*>(shipped.data()) + 54;
      for (int i = 0; i < 256; ++i) {
        const unsigned char* e = table + 4 * i;
        palette.colours.push_back(uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
      }
      palette.pixel = [](int x, int y) { return y < 8 ? 0u : uint32_t((y - 8) * 16 + x); };
      WriteTestFile("bmp\\plt\\Palette.bmp", MakeBmp(palette));
    }
    ASSERT_TRUE(PrepareGameProcess("", SW_SHOWNORMAL)) << c.folder;
    HANDLE mutex = nullptr;
    ASSERT_EQ(AcquireGameInstance(&mutex), 1) << c.folder;
    ASSERT_TRUE(CreateGameWindow(GetModuleHandleA(nullptr))) << c.folder;
    const bool started = InitGame("", SW_SHOWNORMAL);
    EXPECT_TRUE(started) << c.folder;
    if (started) {
      EXPECT_EQ(std::memcmp(ScreenPalette, PaletteTable, sizeof ScreenPalette), 0) << c.folder;
      // The same box twice, once with blanks of the figure's width and then with the figure:
      // the pixels that differ are the drawn characters.
      std::vector<uint32_t> boxes[2];
      const char* texts[2] = {"     ", "FPS63"};
      for (int i = 0; i < 2; ++i) {
        Fonts[1].DrawWindowText(&BackBuffer, 495, 463, 0, 0, texts[i], 0);
        DDLockScope lock;
        ASSERT_TRUE(lock.Lock(&BackBuffer)) << c.folder;
        ASSERT_EQ(lock.m_nBytesPerPixel, 4) << c.folder;
        for (int y = 463; y < 463 + 16; ++y) {
          const uint32_t* row =
              reinterpret_cast<const uint32_t*>(lock.m_lpBits + size_t(y) * lock.m_nPitch);
          for (int x = 495; x < 495 + 5 * 16; ++x) boxes[i].push_back(row[x] & 0xFFFFFF);
        }
      }
      int differing = 0;
      for (size_t k = 0; k < boxes[0].size(); ++k) differing += boxes[0][k] != boxes[1][k];
      EXPECT_GT(differing, 40) << c.folder << ": the characters of the figure show";
    }
    ShutdownGame();
    if (MainWnd.m_hWnd && IsWindow(MainWnd.m_hWnd)) DestroyWindow(MainWnd.m_hWnd);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    ReleaseGameInstance(mutex);
    TakeRecordedMessageBoxes();
  }
}

TEST_F(GameStart, MissingProjectFileEndsTheStartAndTellsTheEditor) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"data\\WorldMap.dat", "data\\WorldMap.dat のロードに失敗！"},
      {"data\\CommonPalette.cplt4", "data\\CommonPalette.cplt4 のロードに失敗！"},
      {"data\\System.dat", "data\\System.dat の読み込みに失敗…"},
  };
  for (const Case& c : cases) {
    cShippedProject project("missing_file", "Direct3D=0\nWindowMode=1\nExit\n");
    ASSERT_TRUE(project.Made());
    ASSERT_TRUE(project.MakeData());
    ASSERT_TRUE(DeleteFileA(c.file)) << c.file;
    cTestEditorWindow editor;
    MessageBoxTestMode();
    EXPECT_EQ(GameMain(GetModuleHandleA(nullptr), "", SW_SHOW), 0) << c.file;
    auto boxes = TakeRecordedMessageBoxes();
    bool shown = false;
    for (const auto& box : boxes) shown = shown || box.text == c.message;
    EXPECT_TRUE(shown) << c.file << (boxes.empty() ? "" : ": " + boxes.back().text);
    ASSERT_EQ(cTestEditorWindow::s_Notices.size(), 2u) << c.file;
    EXPECT_EQ(cTestEditorWindow::s_Notices[0].kind, 1u) << "started";
    EXPECT_EQ(cTestEditorWindow::s_Notices[1].kind, 0u);
    EXPECT_EQ(cTestEditorWindow::s_Notices[1].value, 0) << "start failed";
    EXPECT_FALSE(Exists("user_data\\Free.dat")) << "nothing written after a failed start";
    EXPECT_EQ(FindWindowA(kGameWndClass, nullptr), nullptr);
  }
}

// The files written at the close ("Window.dat" when the window closes, "Replay.dat" and
// "Free.dat" at shut-down) that cannot be written (a folder stands in their place) are told
// once, in one error box naming each and in the report log; the program still ends normally
// and the files that could be written are.
TEST_F(GameStart, FilesThatCannotBeWrittenAtTheCloseAreToldOnce) {
  struct Case {
    const char* folder;
    std::vector<const char*> blocked;  // a folder stands in each of these files' place
    const char* text;
  };
  const Case cases[] = {
      {"close_saves_all",
       {"user_data\\Window.dat", "user_data\\Replay.dat", "user_data\\Free.dat"},
       "user_data\\Window.dat の保存に失敗しました！\n"
       "user_data\\Replay.dat の保存に失敗しました！\n"
       "user_data\\Free.dat の保存に失敗しました！"},
      {"close_saves_free", {"user_data\\Free.dat"}, "user_data\\Free.dat の保存に失敗しました！"},
      {"close_saves_window", {"user_data\\Window.dat"},
       "user_data\\Window.dat の保存に失敗しました！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    cShippedProject project(c.folder, kPlainSystemIni);
    ASSERT_TRUE(project.Made());
    ASSERT_TRUE(CreateDirectoryA("user_data", nullptr));
    for (const char* file : c.blocked) ASSERT_TRUE(CreateDirectoryA(file, nullptr));
    MessageBoxTestMode({kIdYes});  // "data" is made from "default"
    g_nTicks = 0;
    EXPECT_EQ(RunGame(CloseLater, "", SW_SHOW), 0);
    EXPECT_EQ(g_bFatal, 0);
    std::vector<std::string> errors;
    for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
      if (box.caption == "エラー") errors.push_back(box.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.text);
    const std::string report = ReadTestFile("Report_Game.txt");
    for (const char* file : c.blocked) {
      EXPECT_NE(report.find(std::string(file) + " の保存に失敗しました！"), std::string::npos)
          << file;
      EXPECT_EQ(GetFileAttributesA(file) & FILE_ATTRIBUTE_DIRECTORY,
                static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY))
          << file << " stays as it was";
    }
    // The files that could be written were.
    for (const char* file :
         {"user_data\\Window.dat", "user_data\\Replay.dat", "user_data\\Free.dat"}) {
      bool blocked = false;
      for (const char* b : c.blocked) blocked = blocked || std::strcmp(b, file) == 0;
      if (!blocked) EXPECT_GT(ReadTestFile(file).size(), 4u) << file;
    }
  }
  // With nothing in the way, nothing is said.
  cShippedProject project("close_saves_clear", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  MessageBoxTestMode({kIdYes});
  g_nTicks = 0;
  EXPECT_EQ(RunGame(CloseLater, "", SW_SHOW), 0);
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
    EXPECT_NE(box.caption, "エラー") << box.text;
}

namespace {

// The field count of the world map's first chip.
size_t FirstChipFieldCount() {
  const size_t at = FirstWorldChipFieldCount("data\\WorldMap.dat");
  EXPECT_GT(at, 0u) << "the shipped map has chips";
  return at;
}

}  // namespace

// A field count that a record cannot hold is a damaged file, refused through the load's own
// failure path: a project file ends the start with its message (and the editor hears that the
// start failed), a player's file leaves its defaults and the game runs. No record reads the
// extra fields, so there is no fatal stop and no "err V" line in the report.
TEST_F(GameStart, DamagedFieldCountsAreRefusedThroughTheLoadsFailure) {
  struct Case {
    const char* file;
    size_t (*offset)();   // where the field count is
    uint32_t count;       // the count written there; 0: one more than it was
    const char* message;  // the start's failure message; null: the game runs
  };
  auto first = [] { return size_t(4); };
  const Case cases[] = {
      // A flipped byte: the first chip's 3 fields become 255.
      {"data\\WorldMap.dat", FirstChipFieldCount, 255, "data\\WorldMap.dat のロードに失敗！"},
      {"data\\WorldMap.dat", first, 0, "data\\WorldMap.dat のロードに失敗！"},
      {"data\\System.dat", first, 0, "data\\System.dat の読み込みに失敗…"},
      {"data\\database\\Sound.dat", [] { return size_t(8); }, 0,
       "データベースの読み込みに失敗…"},
      {"data\\CommonPalette.cplt4", first, 0, "data\\CommonPalette.cplt4 のロードに失敗！"},
      {"user_data\\Option.dat", first, 0, nullptr},
      {"user_data\\Window.dat", first, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    cShippedProject project("damaged_count", kPlainSystemIni);
    ASSERT_TRUE(project.Made());
    ASSERT_TRUE(project.MakeData());
    CreateDirectoryA("user_data", nullptr);
    cOption option;
    option.m_nBgmVolume = 3;
    ASSERT_EQ(option.SaveFile("user_data\\Option.dat"), 1);
    cWindowData window;
    window.m_nX = 10;
    window.m_nY = 10;
    window.m_nWidth = 640;
    window.m_nHeight = 480;
    ASSERT_EQ(window.SaveFile("user_data\\Window.dat"), 1);
    ASSERT_TRUE(DamageFieldCount(c.file, c.offset(), c.count));
    const std::string damaged = ReadTestFile(c.file);
    cTestEditorWindow editor;
    MessageBoxTestMode();
    OptionData = cOption();
    g_nTicks = 0;
    g_nFpsSeen = 0;
    const int code = c.message ? GameMain(GetModuleHandleA(nullptr), "", SW_SHOW)
                               : RunGame(CloseLater, "", SW_SHOW);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(g_bFatal, 0);
    const std::string report = ReadTestFile("Report_Game.txt");
    EXPECT_EQ(report.find("err V["), std::string::npos) << report.substr(0, 400);
    std::vector<std::string> texts;
    for (const auto& box : TakeRecordedMessageBoxes()) texts.push_back(box.text);
    ASSERT_EQ(cTestEditorWindow::s_Notices.size(), 2u);
    if (c.message) {
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(texts.back(), c.message);
      EXPECT_EQ(cTestEditorWindow::s_Notices[1].value, 0) << "start failed";
    } else {
      EXPECT_TRUE(texts.empty()) << texts[0];
      EXPECT_EQ(cTestEditorWindow::s_Notices[1].value, 1) << "ended, not failed";
      EXPECT_GT(g_nFpsSeen, 0) << "the game ran";
      EXPECT_EQ(OptionData.m_nBgmVolume, c.file == std::string("user_data\\Option.dat") ? 7 : 3)
          << "a refused file leaves the defaults";
    }
    if (c.file[0] == 'd') EXPECT_EQ(ReadTestFile(c.file), damaged) << "left as it was";
  }
}

namespace {

// Where the counts of the shipped project's files lie (0 when not found).
size_t WorldGridCount() {
  return CountOffsetIn<cEdWorldMap>("data\\WorldMap.dat", [](cEdWorldMap& map) {
    map.m_Grid.push_back(0);
    return true;
  });
}
size_t PaletteInheritCount() {
  return CountOffsetIn<cEdPalette>("data\\CommonPalette.cplt4", [](cEdPalette& palette) {
    if (palette.m_vBlock.size() < 2) return false;
    palette.m_vBlock[1].m_bbInherit.push_back(0);
    return true;
  });
}

}  // namespace

// A count read as negative (its top byte damaged) refuses the file in every reader of the
// start: the start ends with the message naming the file (and the editor hears that it
// failed), no line of the report names no file, and the file is left as it was.
TEST_F(GameStart, NegativeCountsRefuseTheFileWithItsMessage) {
  struct Case {
    const char* name;
    const char* file;
    size_t (*offset)();   // where the count is
    const char* message;  // the message naming the file
  };
  auto first = [] { return size_t(4); };
  const Case cases[] = {
      {"picture list", "data\\database\\Picture.dat", first,
       "data\\database\\Picture.dat の読み込みに失敗しました！"},
      {"sword list", "data\\database\\SwordType.dat", first,
       "data\\database\\SwordType.dat の読み込みに失敗しました！"},
      {"effect list", "data\\database\\Effect.dat", first,
       "data\\database\\Effect.dat の読み込みに失敗しました！"},
      {"system field count", "data\\System.dat", first, "data\\System.dat の読み込みに失敗…"},
      {"world map grid", "data\\WorldMap.dat", WorldGridCount,
       "data\\WorldMap.dat のロードに失敗！"},
      {"palette inherit flags", "data\\CommonPalette.cplt4", PaletteInheritCount,
       "data\\CommonPalette.cplt4 のロードに失敗！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cShippedProject project("negative_count", kPlainSystemIni);
    ASSERT_TRUE(project.Made());
    ASSERT_TRUE(project.MakeData());
    const size_t at = c.offset();
    ASSERT_GT(at, 0u);
    ASSERT_TRUE(MakeCountNegative(c.file, at));
    const std::string damaged = ReadTestFile(c.file);
    cTestEditorWindow editor;
    MessageBoxTestMode();
    g_nTicks = 0;
    g_nFpsSeen = 0;
    EXPECT_EQ(RunGame(CloseLater, "", SW_SHOW), 0);
    EXPECT_EQ(g_bFatal, 0);
    bool shown = false;
    for (const auto& box : TakeRecordedMessageBoxes()) shown = shown || box.text == c.message;
    EXPECT_TRUE(shown);
    const std::string report = ReadTestFile("Report_Game.txt");
    EXPECT_NE(report.find(c.message), std::string::npos) << report.substr(0, 400);
    for (const char* unnamed : {"ソード  読み込み失敗！", "エフェクト  読み込み失敗！"})
      EXPECT_EQ(report.find(unnamed), std::string::npos) << unnamed;
    ASSERT_EQ(cTestEditorWindow::s_Notices.size(), 2u);
    EXPECT_EQ(cTestEditorWindow::s_Notices[1].value, 0) << "start failed";
    EXPECT_EQ(ReadTestFile(c.file), damaged) << "left as it was";
  }
}

namespace {

RECT g_rcWindowSeen{}, g_rcClientSeen{};

// Notes where the game window is, then closes it.
void CALLBACK NoteWindowAndClose(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  if (++g_nTicks < 5) return;
  HWND wnd = static_cast<HWND>(g_hMainWnd);
  GetWindowRect(wnd, &g_rcWindowSeen);
  GetClientRect(wnd, &g_rcClientSeen);
  StopAndCloseGame(id);
}

}  // namespace

// "Window.dat" is not trusted as stored: a window placed off every screen, or larger than the
// desktop, opens on the desktop's work area and within its size; one that fits opens where
// and as large as it was.
TEST_F(GameStart, AStoredWindowOpensOnTheDesktopAndWithinItsSize) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_GE(work.right - work.left, 700) << "a desktop that holds the 640 x 480 window";
  struct Case {
    const char* name;
    int windowMode;
    int x, y, width, height;
    bool kept;  // opens exactly as stored
  };
  const Case cases[] = {
      {"on the desktop", 1, 30, 20, 640, 480, true},
      {"far right of every screen", 1, 45245, 40, 640, 480, false},
      {"far below every screen", 1, 20, 30000, 640, 480, false},
      {"a zoom larger than the desktop", 1, 10, 10, 1920000, 1440000, false},
      {"larger than the desktop, sizable", 2, 10, 10, 1920000, 1440000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ini = "Direct3D=0\nWindowMode=" + std::to_string(c.windowMode) +
                            "\nVSync=0\nMidi_DirectMusic=0\nExit\n";
    cShippedProject project("window_place", ini);
    ASSERT_TRUE(project.Made());
    ASSERT_TRUE(project.MakeData());
    CreateDirectoryA("user_data", nullptr);
    cWindowData stored;
    stored.m_nX = c.x;
    stored.m_nY = c.y;
    stored.m_nWidth = c.width;
    stored.m_nHeight = c.height;
    ASSERT_EQ(stored.SaveFile(kWindowFile), 1);
    cTestEditorWindow editor;
    MessageBoxTestMode();
    g_nTicks = 0;
    EXPECT_EQ(RunGame(NoteWindowAndClose, "", SW_SHOW), 0);
    const RECT& w = g_rcWindowSeen;
    EXPECT_GE(w.left, work.left);
    EXPECT_GE(w.top, work.top);
    EXPECT_LE(w.right, work.right);
    EXPECT_LE(w.bottom, work.bottom);
    EXPECT_GT(w.right - w.left, 100);
    if (c.kept) {
      EXPECT_EQ(w.left, c.x);
      EXPECT_EQ(w.top, c.y);
      EXPECT_EQ(g_rcClientSeen.right, c.width);
      EXPECT_EQ(g_rcClientSeen.bottom, c.height);
    }
    EXPECT_EQ(g_bFatal, 0);
    TakeRecordedMessageBoxes();
  }
}

TEST_F(GameStart, SecondInstanceAsks) {
  ASSERT_EQ(FindWindowA(kGameWndClass, nullptr), nullptr);
  HANDLE first = CreateMutexA(nullptr, FALSE, kGameMutexName);
  ASSERT_NE(first, nullptr);
  MessageBoxTestMode({kIdNo, kIdYes});
  HANDLE second = nullptr;
  EXPECT_EQ(AcquireGameInstance(&second), 0) << "No ends the new copy";
  EXPECT_EQ(second, nullptr);
  HANDLE third = nullptr;
  EXPECT_EQ(AcquireGameInstance(&third), 1) << "Yes with no running window goes on";
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like "
            "to restart the game?");
  EXPECT_EQ(boxes[0].caption, "二重起動");
  EXPECT_EQ(boxes[0].type & 0xF, static_cast<unsigned>(MB_YESNO));
  ReleaseGameInstance(third);
  CloseHandle(first);
  // Without another copy nothing is asked.
  HANDLE only = nullptr;
  EXPECT_EQ(AcquireGameInstance(&only), 1);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  ReleaseGameInstance(only);
}

namespace {
std::atomic<int> g_bGotApp{0};
unsigned __stdcall TakesMessages(void*) {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_APP) g_bGotApp.store(1);
  }
  return 0;
}
unsigned __stdcall EndsAtOnce(void*) { return 0; }
}  // namespace

// The fixed transparent colour of the 24-bit bitmap format is the one the layer keys out at
// 16 and 32 bits on both back ends, and black stays opaque.
TEST(GameTransparentColour, ConfiguredColourIsKeyedAtEachDepthAndBackEnd) {
  const BYTE r = 0, g = 128, b = 128;
  const uint32_t rgb = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  {
    FakeBackEnd fake(true, 16, kPixelFormatA1R5G5B5);
    ApplyConfiguredTransmit(16, r, g, b);
    EXPECT_EQ(0xFF000000u | rgb, DDLoadColorKey(16)) << "Direct3D 16";
  }
  {
    FakeBackEnd fake(true, 32, kPixelFormatA8R8G8B8);
    ApplyConfiguredTransmit(32, r, g, b);
    EXPECT_EQ(0xFF000000u | rgb, DDLoadColorKey(32)) << "Direct3D 32";
  }
  {
    // The reference bitmap gave the screen pixel of the transparent colour before.
    FakeBackEnd fake(false, 16, kPixelFormatR5G6B5);
    g_DD.dwTransColor = 0xF81F;
    ApplyConfiguredTransmit(16, r, g, b);
    // A 24-bit row: the configured colour, then black.
    const uint8_t bits[6] = {b, g, r, 0, 0, 0};
    const BitmapRows rows = {bits, 8, false, 2, 1};
    const RGBTRIPLE key = DDCopyKey16();
    uint16_t out[2] = {};
    ConvertBitmapTo16(rows, 3, 2, 1, reinterpret_cast<uint8_t*>(out), 4, 0, 0,
                      kPixelFormatR5G6B5, key.rgbtRed, key.rgbtGreen, key.rgbtBlue,
                      g_DD.dwTransColor);
    EXPECT_EQ(0xF81F, out[0]) << "DirectDraw 16: the configured colour is transparent";
    EXPECT_EQ(0, out[1]) << "DirectDraw 16: black stays black";
  }
  {
    FakeBackEnd fake(false, 32, kX8R8G8B8);
    ApplyConfiguredTransmit(32, r, g, b);
    EXPECT_EQ(rgb, g_DD.dwTransColor) << "DirectDraw 32";
  }
}

TEST(GameThreadStart, PostsUntilTheQueueExistsAndStopsForAnEndedThread) {
  cThread taker;
  g_bGotApp.store(0);
  ASSERT_TRUE(StartThreadWithQueue(taker, TakesMessages));
  // The posted message is taken once the thread runs again; on a loaded machine that can
  // take longer than the grace Exit gives a thread before it ends it by force.
  const cTestDeadline deadline;
  EXPECT_TRUE(WaitUntil(deadline, "the thread to take the posted message",
                        [] { return g_bGotApp.load() != 0; }));
  EXPECT_EQ(g_bGotApp.load(), 1);
  taker.Exit();

  // A thread that ends before it has a queue would make the posting loop spin for ever: the
  // start gives up once the thread has ended. Wine may hand an ended thread's id to a new
  // thread with a queue at once, and then a post succeeds, so a few tries are allowed that.
  int refused = 0;
  for (int attempt = 0; attempt < 3 && refused == 0; ++attempt) {
    cThread quitter;
    const DWORD started = GetTickCount();
    if (!StartThreadWithQueue(quitter, EndsAtOnce)) ++refused;
    EXPECT_LT(GetTickCount() - started, 5000u);
    quitter.Join();
  }
  EXPECT_EQ(refused, 1);
}

TEST(GameDrawingMode, BootFileDecidesWhenSystemIniLeavesItOpen) {
  ResetTestFolder("boot_mode");
  SetCurrentDirectoryA("boot_mode");
  CreateDirectoryA("user_data", nullptr);
  struct Case {
    const char* name;
    int direct3d;
    bool writeFile;
    int drawMode;
    int expected;
  };
  const Case cases[] = {
      {"DirectDraw given", 0, true, 1, 0},
      {"Direct3D given", 1, true, 0, 1},
      {"open, no file: the default Direct3D", 2, false, 0, 1},
      {"open, file says DirectDraw", 2, true, 0, 0},
      {"open, file says Direct3D", 5, true, 1, 1},
  };
  for (const Case& c : cases) {
    DeleteFileA(kBootFile);
    if (c.writeFile) {
      cBootData boot;
      boot.m_nDrawMode = c.drawMode;
      boot.m_bNoDialog = 1;
      ASSERT_EQ(boot.SaveFile(kBootFile), 1);
    }
    // Without the file the start-up question comes, answered with its preset choice.
    cDialogDriver driver;
    if (!c.writeFile) {
      driver.Then([](HWND dlg) {
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kBootStart, BN_CLICKED), 0);
      });
    }
    EXPECT_EQ(ResolveDrawingMode(c.direct3d), c.expected) << c.name;
    EXPECT_EQ(driver.Unexpected(), 0) << c.name;
  }
  SetCurrentDirectoryA("..");
}

TEST(GameCommandLine, OnlyTheEditorsStartKeepsTheStageFile) {
  ResetTestFolder("command_line");
  SetCurrentDirectoryA("command_line");
  struct Case {
    const char* commandLine;
    int showCommand;
    int startedByEditor;
    const char* stageFile;
  };
  const Case cases[] = {
      {"", SW_SHOW, 1, ""},
      {"data\\stg4\\a.stg4", SW_SHOW, 1, "data\\stg4\\a.stg4"},
      {"data\\stg4\\a.stg4", SW_SHOWNORMAL, 0, ""},
      {nullptr, SW_SHOW, 1, ""},
      {"x.stg4", SW_SHOWDEFAULT, 0, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PrepareGameProcess(c.commandLine, c.showCommand));
    EXPECT_EQ(g_bStartedByEditor, c.startedByEditor) << c.showCommand;
    EXPECT_EQ(StageFileArg, c.stageFile) << c.showCommand;
  }
  g_bStartedByEditor = 0;
  SetCurrentDirectoryA("..");
}

// ---- The player's road through the menus -------------------------------------------------

namespace {

// One scripted run: the commands it chooses and what it saw.
struct MenuRoad : cRoadClock {
  int command = 0;             // the title command to choose
  bool chooseDemo = false;     // then the demo stage in the free-play list
  bool sawTitle = false, sawList = false;
  int challengeColours = -1;  // distinct colours of the challenge list
  int panelColours = -1;      // and with the ranking panel
  int titleColours = -1;  // distinct colours of the title screen (32-bit layers)
  int playFrames = -1;
  std::string timedOut;  // what the road waited for when the test's limit ran out
};
MenuRoad g_Road;

void CALLBACK DriveMenus(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  MenuRoad& r = g_Road;
  ++r.tick;
  if (g_Deadline.Passed()) {  // the road is lost
    r.timedOut = g_Deadline.Kept("the road through the menus, last on scene " +
                                 std::to_string(r.scene))
                     .message();
    return StopAndCloseGame(id);
  }
  r.SeeScene();
  if (!r.Settled()) return;
  const int scene = r.scene;
  if (scene == kSceneTitle) {
    r.sawTitle = true;
    if (!LookedAtPicture(r.titleColours, "title_screen.bmp")) return;
    ChooseRow(TitleRow(r.command));
  } else if (scene == kSceneFreeSelect && r.chooseDemo) {
    r.sawList = true;
    int row = 0;
    for (int i = 0; i < static_cast<int>(FreeStageList.size()); ++i) {
      if (FreeStageList[i].strName.rfind("Demo-1.", 0) == 0) row = i;
    }
    ChooseRow(row);
  } else if (scene == kSceneChallenge && SceneManager.Scene(kSceneChallenge) &&
             SceneManager.Scene(kSceneChallenge)->m_nPhase == cSceneChallenge::kPhaseList) {
    // The list as the player sees it, cursor and all; then, after C, with the stage's
    // ranking panel; then the program is closed.
    if (r.challengeColours <= 16) {
      if (LookedAtPicture(r.challengeColours, "..\\challenge_screen.bmp")) PressKey('C');
    } else if (!KeysReleased()) {
      // Held until the game has seen it (a busy machine may run few frames a tick).
      if (Progress.m_bRankingPanel) PressKey(0);
    } else if (LookedAtPicture(r.panelColours, "..\\challenge_panel.bmp")) {
      StopAndCloseGame(id);
    }
  } else if (scene == kSceneStage && StagePlay &&
             StagePlay->m_nPhase == cSceneStage::kPhasePlay) {
    r.playFrames = StagePlay->Play().m_nPlayFrame;
    if (r.playFrames > 30) StopAndCloseGame(id);
  }
}

}  // namespace

// The title opens the game; "フリー" and the demo stage start play in it; "しゅうりょう" ends
// the program normally.
TEST_F(GameStart, TitleChoicesPlayTheDemoStageAndQuit) {
  struct Case {
    const char* folder;
    int command;
    bool chooseDemo;
  };
  const Case cases[] = {
      {"road_free", kTitleFree, true},
      {"road_quit", kTitleQuit, false},
      {"road_challenge", kTitleChallenge, false},
  };
  SetModelFatalStop(kStopDestroy);
  UseScriptedKeys();
  g_Deadline.Restart(3 * cTestDeadline::kGenerousMs);  // three roads through the menus
  for (const Case& c : cases) {
    cShippedProject project(c.folder, kPlainSystemIni);
    ASSERT_TRUE(project.Made()) << c.folder;
    MessageBoxTestMode({kIdYes});  // "data" is made from "default"
    if (c.command == kTitleChallenge) {
      // The first challenge stage has a ranking of two places.
      CreateDirectoryA("user_data", nullptr);
      CreateDirectoryA("user_data\\challenge", nullptr);
      cRankFile ranks;
      ranks.m_vTables[0].Insert("amy", 15300);
      ranks.m_vTables[0].Insert("bob", 920);
      ASSERT_EQ(SaveRankFile(ranks, 1, "data\\stg4\\c01.", 0, 0, 0), 1);
    }
    g_Road = MenuRoad();
    g_Road.command = c.command;
    g_Road.chooseDemo = c.chooseDemo;
    ReleaseKeys();
    SceneManager.m_nGameMode = 0;
    EXPECT_EQ(RunGame(DriveMenus, "", SW_SHOWNORMAL), 0) << c.folder;
    EXPECT_TRUE(g_Road.timedOut.empty()) << c.folder << ": " << g_Road.timedOut;
    EXPECT_TRUE(g_Road.sawTitle) << c.folder;
    // The title picture with its menu (the layer runs at the desktop's 32 bits here).
    EXPECT_GT(g_Road.titleColours, 16) << c.folder;
    EXPECT_EQ(g_bFatal, 0) << c.folder;
    if (c.command == kTitleChallenge) {
      // The list with its window, rows and cursor (a look: challenge_screen.bmp), then with
      // the first stage's ranking (challenge_panel.bmp).
      EXPECT_GT(g_Road.challengeColours, 16);
      EXPECT_GT(g_Road.panelColours, 16);
      EXPECT_EQ(Progress.m_bRankingPanel, 1);
      EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[1].m_strName, "bob");
      EXPECT_EQ(SceneManager.m_nPlayKind, 1);
      EXPECT_EQ(Progress.m_strStagePath, "data\\stg4\\c01.");
    }
    if (c.chooseDemo) {
      EXPECT_TRUE(g_Road.sawList);
      EXPECT_GT(g_Road.playFrames, 30) << "the demo stage plays";
      EXPECT_EQ(SceneManager.m_nPlayKind, 2);
      EXPECT_EQ(FreeData.m_strStageFile, "Demo-1.stg4_987");
      // The chosen file is remembered in "Free.dat" at shut-down.
      cFreeData saved;
      ASSERT_EQ(saved.LoadFile(kFreeFile), 1);
      EXPECT_EQ(saved.m_strStageFile, "Demo-1.stg4_987");
    }
    TakeRecordedMessageBoxes();
    SceneManager.m_nCurrent = kSceneTitle;
    SceneManager.m_nPlayKind = 0;
  }
  EndScriptedKeys();
}
