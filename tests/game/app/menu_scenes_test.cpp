// The menu scenes driven frame by frame through the scene manager with scripted keys: the
// title's menu and save-slot lists, the free-play list and the options, with the sounds and
// requests they send to a recording main window.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/menu_cursor.h"
#include "foundation/msgbox_layer.h"
#include "foundation/report_log.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/app/rank_draw.h"
#include "game/app/replay_game.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_slots.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/records/progress.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_fade.h"
#include "game/graphics/dd_surface.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/ds_sound.h"
#include "game/graphics/frame_pacing.h"
#include "game/graphics/graphics_fixture.h"
#include "model/game_stage.h"
#include "support/file_fixture.h"
#include "support/wave_writer.h"
#include "support/win32/replay_files.h"

namespace {

// ---- Scripted keys and a recording main window -------------------------------------------

std::set<int> g_Held;
bool HeldKey(int vk) { return g_Held.count(vk) != 0; }

std::vector<int> g_Sounds;       // sound-effect slots asked for
std::vector<WPARAM> g_Music;     // music slots asked for
int g_nRankingRequests = 0;

LRESULT CALLBACK RecordingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kMsgPlaySound: g_Sounds.push_back(static_cast<int>(wp)); return 0;
    case kMsgMusic: g_Music.push_back(wp); return 0;
    case kMsgRankingName:
      ++g_nRankingRequests;
      OptionData.m_strRankingName = "xyz";  // as if typed into the dialog
      g_bRankingNameDone.store(1);
      return 0;
    default: return DefWindowProcA(wnd, msg, wp, lp);
  }
}

HWND MakeRecordingWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "MLMenuSceneMain";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

uint32_t Checks(int x, int y) { return (x / 16 + y / 16) % 2 ? 0x3060A0 : 0xC0C0C0; }

class MenuSceneTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ResetTestFolder("menu_scenes");
    SetCurrentDirectoryA("menu_scenes");
    for (const char* folder : {"bmp", "user_data", "user_data\\story", "data", "data\\stg4"}) {
      CreateDirectoryA(folder, nullptr);
    }
    WriteBitmap24("bmp\\Title.bmp", 640, 480, Checks);
    WriteBitmap24("bmp\\GameMode.bmp", 128, 224, Checks);
    WriteBitmap24("bmp\\Accessory.bmp", 96, 32, Checks);
    WriteBitmap24("bmp\\Window.bmp", 64, 64, Checks);
    // The layer over the game's own bitmap table, from which the scenes load their pictures.
    DDRelease();
    ASSERT_TRUE(DDInit(false, m_hWnd, 640, 480, 32, false, 1, 1, 60, false, SurfaceTable,
                       BitmapTable, kBitmapCount));
    Fonts[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 1, 0, &SurfaceTable[46], 1, 3, nullptr, 0);
    Fonts[2].Create("ＭＳ ゴシック", 0, 30, 32, 32, 1, 0, &SurfaceTable[46], 1, 3, nullptr, 0);
    m_hMain = MakeRecordingWindow();
    g_hMainWnd = m_hMain;
    SystemData = cEdSysData();
    OptionData = cOption();
    FreeData = cFreeData();
    SceneManager.DeleteAll();
    SceneManager.SetFactory(nullptr);
    SceneManager.m_nCurrent = SceneManager.m_nNext = SceneManager.m_nPrevious = 0;
    SceneManager.m_nGameMode = 0;
    SceneManager.m_nFrameRate = 60;
    SceneManager.m_nFadeStep = 10;
    SceneManager.m_nLastMusic = 0;
    SystemIni.ShowFps = 0;
    DDResetFades();
    g_Held.clear();
    g_Sounds.clear();
    g_Music.clear();
    g_nRankingRequests = 0;
    SetKeyStateQuery(HeldKey);
    for (cInput& in : Inputs) in.SetRepeat(18, 6);
  }
  void TearDown() override {
    SceneManager.DeleteAll();
    SetKeyStateQuery(nullptr);
    g_hMainWnd = nullptr;
    DestroyWindow(m_hMain);
    for (int i : {1, 2}) {
      Fonts[i].Release();
      FontList.remove(&Fonts[i]);
    }
    g_bFatal = 0;
    SetCurrentDirectoryA("..");
    ASSERT_TRUE(Start(false, 32));
    GraphicsTest::TearDown();
  }

  // One frame with these keys held.
  void Frame(std::initializer_list<int> keys = {}) {
    g_Held = keys;
    ASSERT_EQ(SceneManager.Frame(), 1);
  }
  // A press: one frame held, one released.
  void Press(int vk) {
    Frame({vk});
    Frame();
  }
  // Enters scene `id` and runs it until its fade-in has ended.
  template <class Scene>
  Scene* Open(int id) {
    SceneManager.m_nCurrent = id;
    for (int i = 0; i < 30; ++i) {
      Frame();
      cScene* scene = SceneManager.Scene(id);
      if (scene && scene->m_nPhase >= 1) return static_cast<Scene*>(scene);
    }
    ADD_FAILURE() << "scene " << id << " did not fade in";
    return nullptr;
  }
  int Row() const { return MenuCursor.m_lpTop->nRow; }
  // The sounds since the last call.
  std::vector<int> Sounds() {
    std::vector<int> s = g_Sounds;
    g_Sounds.clear();
    return s;
  }

  HWND m_hMain = nullptr;
};

// ---- Title ---------------------------------------------------------------------------------

TEST_P(MenuSceneTest, TitleShowsTheEnabledCommandsAndItsCursorWraps) {
  struct Case {
    const char* name;
    std::vector<int> enabled;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {"all seven", {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}},
      {"some, in list order", {1, 3, 6}, {1, 3, 6}},
      {"none: command 0 alone", {}, {0}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 7; ++i) SystemData.m_vTitleMenu[i].m_bEnable = 0;
    for (int i : c.enabled) SystemData.m_vTitleMenu[i].m_bEnable = 1;
    SceneManager.DeleteAll();
    cSceneTitle* title = Open<cSceneTitle>(kSceneTitle);
    ASSERT_NE(title, nullptr) << c.name;
    ASSERT_EQ(title->ShownCount(), static_cast<int>(c.shown.size())) << c.name;
    for (int i = 0; i < title->ShownCount(); ++i) EXPECT_EQ(title->ShownCommand(i), c.shown[i]);
    // Up from the first row goes to the last one, down from there back to the first.
    Press(VK_UP);
    EXPECT_EQ(Row(), title->ShownCount() - 1) << c.name;
    Press(VK_DOWN);
    EXPECT_EQ(Row(), 0) << c.name;
  }
  // Each entry asks for the title music in its slot 0.
  EXPECT_EQ(g_Music, std::vector<WPARAM>(3, 0));
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(MenuSceneTest, TitleCommandsLeadToTheirScenes) {
  struct Case {
    int command;
    int next;  // -1: the window is asked to close
    int playKind;
  };
  const Case cases[] = {
      {2, kSceneChallenge, 1}, {3, kSceneFreeSelect, 2}, {4, kSceneReplaySelect, 3},
      {5, kSceneOption, 0},    {6, -1, 0},
  };
  for (const Case& c : cases) {
    SceneManager.DeleteAll();
    SceneManager.m_nCurrent = kSceneTitle;
    SceneManager.m_nGameMode = c.command;  // the cursor starts on the last chosen command
    SceneManager.m_nPlayKind = 0;
    SceneManager.m_nNext = kSceneTitle;
    Progress.m_nScore = 7;
    cSceneTitle* title = Open<cSceneTitle>(kSceneTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Row(), c.command);
    Sounds();
    Frame({'Z'});
    EXPECT_EQ(Sounds(), std::vector<int>{1}) << c.command;
    EXPECT_EQ(SceneManager.m_nGameMode, c.command);
    MSG msg;
    const bool closing = PeekMessageA(&msg, m_hMain, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
    if (c.next < 0) {
      EXPECT_TRUE(closing);
      EXPECT_EQ(title->m_nPhase, cSceneTitle::kPhaseMenu);
      continue;
    }
    EXPECT_FALSE(closing);
    EXPECT_EQ(title->m_nPhase, cSceneTitle::kPhaseFadeOut) << c.command;
    EXPECT_EQ(SceneManager.m_nNext, c.next) << c.command;
    if (c.next != kSceneOption) EXPECT_EQ(SceneManager.m_nPlayKind, c.playKind) << c.command;
    // Without a challenge file the challenge starts from a reset progress.
    if (c.command == 2) EXPECT_EQ(Progress.m_nScore, 0);
    for (int i = 0; i < 12 && SceneManager.m_nCurrent == kSceneTitle; ++i) Frame();
    EXPECT_EQ(SceneManager.m_nCurrent, c.next);
    EXPECT_EQ(SceneManager.m_nPrevious, kSceneTitle);
    SceneManager.DeleteAll();
  }
  EXPECT_EQ(g_bFatal, 0);
}

// A story slot file whose progress says whether it was saved inside a stage.
void WriteSlot(int slot, int inStage) {
  cProgress saved;
  saved.Reset(SystemData.m_nWorldCount);
  saved.m_bInStage = inStage;
  saved.m_nScore = 100 + slot;
  cSlotHeader header;
  ASSERT_EQ(SaveProgressToSlot(saved, slot, cSaveTime{}, WorldMap, header), 1);
}

TEST_P(MenuSceneTest, SaveSlotListsRefuseWithTheBuzzerAndContinueWhereTheGameWasSaved) {
  SystemData.m_bNewGameChooseFile = 1;
  SystemData.m_vbInfiniteLives[0] = 0;
  SystemData.m_vnInitialLives[0] = 3;
  WriteSlot(0, 1);
  WriteSlot(2, 0);
  // The version word, then less than a progress record.
  WriteTestFile("user_data\\story\\Story04.dat", std::string("\xdb\x03\0\0\x05", 5));
  // A whole save whose field count was raised past the fields a progress record holds.
  WriteSlot(4, 0);
  std::string raised = ReadTestFile("user_data\\story\\Story05.dat");
  ASSERT_GT(raised.size(), 8u);
  raised[4] = static_cast<char>(raised[4] + 1);
  WriteTestFile("user_data\\story\\Story05.dat", raised);
  cSceneTitle* title = Open<cSceneTitle>(kSceneTitle);
  ASSERT_NE(title, nullptr);

  // New game on the first slot, which holds a save: the buzzer, and the list stays.
  Frame({'Z'});
  ASSERT_EQ(title->m_nPhase, cSceneTitle::kPhaseNewGame);
  Frame();
  Sounds();
  Press('Z');
  EXPECT_EQ(Sounds(), std::vector<int>{3}) << "a used slot is never overwritten";
  EXPECT_EQ(title->m_nPhase, cSceneTitle::kPhaseNewGame);
  // The list shows ten rows and does not wrap; page keys turn pages.
  EXPECT_EQ(title->m_nSlotPage, 10);
  Press(VK_UP);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(title->m_nSlotScroll, 0);
  for (int i = 0; i < 12; ++i) Press(VK_DOWN);
  EXPECT_EQ(Row(), 12);
  EXPECT_EQ(title->m_nSlotScroll, 3);
  Press(VK_RIGHT);
  EXPECT_EQ(Row(), 21);
  EXPECT_EQ(title->m_nSlotScroll, 12);
  // Cancel goes back to the menu with its cursor level.
  Sounds();
  Press('X');
  EXPECT_EQ(Sounds(), std::vector<int>{2});
  EXPECT_EQ(title->m_nPhase, cSceneTitle::kPhaseMenu);
  EXPECT_EQ(MenuCursor.Depth(), 1);
  EXPECT_EQ(Row(), 0);

  // Continue on an empty slot: the buzzer.
  Press(VK_DOWN);
  Press('Z');
  ASSERT_EQ(title->m_nPhase, cSceneTitle::kPhaseContinue);
  Press(VK_DOWN);
  Sounds();
  Press('Z');
  EXPECT_EQ(Sounds(), std::vector<int>{3});
  EXPECT_EQ(title->m_nPhase, cSceneTitle::kPhaseContinue);
  // Slots 3 and 4 hold damaged saves: they show as used and cannot be read; the player is
  // told which file is damaged, and the buzzer keeps the progress as it was.
  const int scoreBefore = Progress.m_nScore;
  struct Damaged {
    int row;
    const char* text;
  };
  TakeRecordedMessageBoxes();
  for (const Damaged& d : {Damaged{3, "user_data\\story\\Story04.dat の読み込みに失敗しました！"},
                           Damaged{4, "user_data\\story\\Story05.dat の読み込みに失敗しました！"}}) {
    SCOPED_TRACE(d.row);
    EXPECT_EQ(SaveHeaders[d.row].m_bUsed, 1);
    while (Row() < d.row) Press(VK_DOWN);
    Press('Z');
    EXPECT_EQ(Sounds(), std::vector<int>{3});
    EXPECT_EQ(title->m_nPhase, cSceneTitle::kPhaseContinue);
    EXPECT_EQ(Progress.m_nScore, scoreBefore);
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_EQ(boxes[0].text, d.text);
  }
  for (int i = 0; i < 4; ++i) Press(VK_UP);
  // Slot 0 was saved inside a stage: stage play goes on.
  Press(VK_UP);
  Press('Z');
  EXPECT_EQ(title->m_nPhase, cSceneTitle::kPhaseFadeOut);
  EXPECT_EQ(SceneManager.m_nNext, kSceneStage);
  EXPECT_EQ(Progress.m_nScore, 100);
  EXPECT_EQ(g_bFatal, 0);

  // Slot 2 was saved on the map; a new game on empty slot 1 takes that slot.
  struct Case {
    int command, slot, next;
  };
  for (const Case& c : {Case{1, 2, kSceneWorldMap}, Case{0, 1, kSceneWorldMap}}) {
    SceneManager.DeleteAll();
    SceneManager.m_nGameMode = c.command;
    title = Open<cSceneTitle>(kSceneTitle);
    ASSERT_NE(title, nullptr);
    Press('Z');
    for (int i = 0; i < c.slot; ++i) Press(VK_DOWN);
    Press('Z');
    EXPECT_EQ(title->m_nPhase, cSceneTitle::kPhaseFadeOut) << c.command;
    EXPECT_EQ(SceneManager.m_nNext, c.next) << c.command;
  }
  EXPECT_EQ(Progress.m_nSaveSlot, 1);
  EXPECT_EQ(Progress.m_bAutoSave, 1);
  EXPECT_EQ(Progress.m_nScore, 0);
  EXPECT_EQ(Progress.m_nStartLives, 3);
  EXPECT_EQ(Progress.m_nLives, 2);
}

// White pixels of a rectangle.
int WhiteIn(DDSURFACEDATA* sd, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) n += PixelAt(sd, x, y) == 0xFFFFFF;
  }
  return n;
}

// The white pixels of a rectangle of two surfaces are the same.
bool SameWhite(DDSURFACEDATA* a, DDSURFACEDATA* b, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if ((PixelAt(a, x, y) == 0xFFFFFF) != (PixelAt(b, x, y) == 0xFFFFFF)) return false;
    }
  }
  return true;
}

TEST_P(MenuSceneTest, TheSlotListShowsASaveThatCannotBeReadAsSuchAndAnEmptySlotBlank) {
  // Slot 1 holds a whole save; slots 3 to 5 a save cut in half, text, and less than a version
  // word; slot 2 and the others have no file.
  cProgress good;
  good.Reset(SystemData.m_nWorldCount);
  cSlotHeader header;
  ASSERT_EQ(SaveProgressToSlot(good, 0, cSaveTime{2026, 12, 5, 18, 9, 41, 0, 0}, WorldMap,
                               header), 1);
  const std::string whole = ReadTestFile("user_data\\story\\Story01.dat");
  ASSERT_GT(whole.size(), 16u);
  ASSERT_TRUE(WriteTestFile("user_data\\story\\Story03.dat", whole.substr(0, whole.size() / 2)));
  ASSERT_TRUE(WriteTestFile("user_data\\story\\Story04.dat", "this is not a save file"));
  ASSERT_TRUE(WriteTestFile("user_data\\story\\Story05.dat", std::string("\xdb\x03", 2)));
  const char* const kFailed = "読み込みに失敗";
  const struct {
    int row;
    const char* shown;  // "" for nothing
  } rows[] = {{0, "2026/12/18 09:41"}, {1, ""}, {2, kFailed}, {3, kFailed}, {4, kFailed}, {5, ""}};

  // White text: the fixture's palette leaves colour 1 black, which the colour key hides.
  const PALETTEENTRY saved = PaletteTable[1];
  PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
  Fonts[1].Release();
  Fonts[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 1, 0, &SurfaceTable[46], 1, 3, nullptr, 0);
  PaletteTable[1] = saved;
  SceneManager.m_nGameMode = kTitleContinue;
  cSceneTitle* title = Open<cSceneTitle>(kSceneTitle);
  ASSERT_NE(title, nullptr);
  Press('Z');
  ASSERT_EQ(title->m_nPhase, cSceneTitle::kPhaseContinue);
  // Each row's text drawn straight onto a dark surface of the same size: in the text column
  // of each row (above its line) the screen has white pixels where that text has them. The
  // title picture under the list has none there.
  constexpr int kX = 160, kY = 160, kTextX = kX + 64;
  ScopedSurface reference;
  ASSERT_TRUE(DDCreateSurface(&reference, 640, 480, 1, 0, 0, 0, 0));
  DDFillRectRGB(&reference, 0, 0, 640, 480, Colour(kBlue));
  const int cache = Fonts[1].m_nFastMode;
  Fonts[1].m_nFastMode = 0;
  for (const auto& r : rows) Fonts[1].Draw(&reference, kTextX, kY + 16 * r.row, r.shown);
  Fonts[1].m_nFastMode = cache;
  for (const auto& r : rows) {
    const int y = kY + 16 * r.row;
    EXPECT_EQ(WhiteIn(&reference, kTextX, y, 240, 15) > 20, *r.shown != 0) << r.row;
    EXPECT_TRUE(SameWhite(&BackBuffer, &reference, kTextX, y, 240, 15))
        << "row " << r.row << " shows \"" << r.shown << "\"";
  }

  // A damaged slot, chosen, names its file; an empty one only buzzes.
  TakeRecordedMessageBoxes();
  Sounds();
  Press(VK_DOWN);
  Press('Z');
  EXPECT_EQ(Sounds(), std::vector<int>{3});
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  for (int row = 2; row <= 4; ++row) {
    Press(VK_DOWN);
    Press('Z');
    EXPECT_EQ(Sounds(), std::vector<int>{3}) << row;
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << row;
    EXPECT_EQ(boxes[0].text.rfind("user_data\\story\\Story0" + std::to_string(row + 1) +
                                      ".dat の読み込みに失敗しました！",
                                  0),
              0u)
        << boxes[0].text;
  }
  EXPECT_EQ(title->m_nPhase, cSceneTitle::kPhaseContinue);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(MenuSceneTest, NewGameStartsAtTheMapStartWithTheStoryLives) {
  struct Case {
    int infinite, lives, start, remaining;
  };
  for (const Case& c : {Case{0, 5, 5, 4}, Case{1, 5, 999999, 999999}}) {
    SystemData.m_vbInfiniteLives[0] = c.infinite;
    SystemData.m_vnInitialLives[0] = c.lives;
    WorldMap.m_nStartX = 7;
    WorldMap.m_nStartY = 9;
    Progress.m_nRound = 4;
    Progress.m_nScore = 50;
    StartNewGame();
    EXPECT_EQ(Progress.m_nMapX, 7);
    EXPECT_EQ(Progress.m_nMapY, 9);
    EXPECT_EQ(Progress.m_nRound, 0);
    EXPECT_EQ(Progress.m_nScore, 0);
    EXPECT_EQ(Progress.m_nStartLives, c.start);
    EXPECT_EQ(Progress.m_nLives, c.remaining);
  }
}

// ---- Free-play list --------------------------------------------------------------------------

void WriteStages(const std::vector<std::string>& names) {
  for (const std::string& name : names) WriteTestFile("data\\stg4\\" + name, "x");
}

TEST_P(MenuSceneTest, FreeListFindsTheRememberedFileOnlyAtItsPosition) {
  std::vector<std::string> names;
  for (int i = 0; i < 25; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Stage%02d.stg4_987", i);
    names.push_back(name);
  }
  WriteStages(names);
  ASSERT_EQ(BuildFreeStageList("data\\stg4\\"), 25);
  const std::string at24 = FreeStageList[24].strName;
  const std::string at3 = FreeStageList[3].strName;
  struct Case {
    const char* name;
    int pos;
    std::string file;
    int row, scroll;
    std::string kept;
  };
  const Case cases[] = {
      {"row 24 of 25", 24, at24, 24, 5, at24},
      {"row 3", 3, at3, 3, 3, at3},
      {"moved: the name stands elsewhere", 3, at24, 0, 0, ""},
      {"negative position from the file", -1, at24, 0, 0, ""},
      {"position past the end", 25, at24, 0, 0, ""},
  };
  for (const Case& c : cases) {
    FreeData.m_nListPos = c.pos;
    FreeData.m_strStageFile = c.file;
    SceneManager.DeleteAll();
    cSceneFreeSelect* list = Open<cSceneFreeSelect>(kSceneFreeSelect);
    ASSERT_NE(list, nullptr) << c.name;
    EXPECT_EQ(Row(), c.row) << c.name;
    EXPECT_EQ(list->m_nScroll, c.scroll) << c.name;
    EXPECT_EQ(FreeData.m_strStageFile, c.kept) << c.name;
    EXPECT_EQ(list->m_nShown, std::min(20, 25 - list->m_nScroll)) << c.name;
  }
  EXPECT_EQ(g_bFatal, 0);
  // The list wraps at its ends.
  FreeData.m_nListPos = 0;
  FreeData.m_strStageFile = FreeStageList[0].strName;
  SceneManager.DeleteAll();
  cSceneFreeSelect* list = Open<cSceneFreeSelect>(kSceneFreeSelect);
  ASSERT_NE(list, nullptr);
  Press(VK_UP);
  EXPECT_EQ(Row(), 24);
  EXPECT_EQ(list->m_nScroll, 5);
  Press(VK_DOWN);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(list->m_nScroll, 0);
}

TEST_P(MenuSceneTest, FreeListShowsEveryVersionAndRefusesAVanishedFile) {
  WriteStages({"A.stg4_986", "A.stg4_987", "Notes.txt"});
  cSceneFreeSelect* list = Open<cSceneFreeSelect>(kSceneFreeSelect);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_nCount, 2) << "two stored versions are two rows";
  std::set<std::string> rows;
  for (const FreeStageEntry& e : FreeStageList) rows.insert(e.strName);
  EXPECT_EQ(rows, (std::set<std::string>{"A.stg4_986", "A.stg4_987"}));
  ASSERT_TRUE(DeleteFileA(FreeStageList[0].strPath.c_str()));
  Sounds();
  Press('Z');
  EXPECT_EQ(Sounds(), std::vector<int>{3});
  EXPECT_EQ(list->m_nPhase, cSceneFreeSelect::kPhaseList);
  // Cancel goes back to the title.
  Press('X');
  EXPECT_EQ(Sounds(), std::vector<int>{2});
  EXPECT_EQ(list->m_nPhase, cSceneFreeSelect::kPhaseFadeOut);
  EXPECT_EQ(SceneManager.m_nNext, kSceneTitle);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(MenuSceneTest, FreeListNamesAStageFileThatCannotBeReadBeforeTheGameStops) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"Newer.stg4_988", std::string("\xDC\x03\0\0", 4) + std::string(40, '\0')},  // 988
      {"Empty.stg4_987", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_bFatal = 0;
    ResetTestFolder("data\\stg4");
    WriteTestFile(std::string("data\\stg4\\") + c.name, c.bytes);
    SceneManager.DeleteAll();
    cSceneFreeSelect* list = Open<cSceneFreeSelect>(kSceneFreeSelect);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->m_nCount, 1);
    TakeRecordedMessageBoxes();
    Press('Z');
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_EQ(boxes[0].text, std::string("ステージファイル data\\stg4\\") + c.name +
                                 " の読み込みに失敗しました！");
    EXPECT_EQ(g_bFatal, 1);  // a listed file that does not play ends the game
  }
}

TEST_P(MenuSceneTest, FreeListWithoutFilesShowsDashesAndBuzzes) {
  cSceneFreeSelect* list = Open<cSceneFreeSelect>(kSceneFreeSelect);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_nCount, 0);
  Sounds();
  Press('Z');
  EXPECT_EQ(Sounds(), std::vector<int>{3});
  EXPECT_EQ(g_bFatal, 0);
}

// The pixels of a rectangle of two surfaces agree.
bool SameRect(DDSURFACEDATA* a, DDSURFACEDATA* b, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if (PixelAt(a, x, y) != PixelAt(b, x, y)) return false;
    }
  }
  return true;
}

TEST_P(MenuSceneTest, FreeListDrawsAFileNameWithPercentSignsAsItIs) {
  const char* name = "a%sb%d%n.stg4";
  WriteStages({name});
  cSceneFreeSelect* list = Open<cSceneFreeSelect>(kSceneFreeSelect);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(SceneSurfaces.size(), 1u);
  // The same window and text drawn straight onto a surface of the same size.
  ScopedSurface reference;
  ASSERT_TRUE(DDCreateSurface(&reference, 640, 480, 1, 0, 0, 0, 0));
  Fonts[2].DrawWindow(&reference, 1, 1, 638, 478);
  const int cache = Fonts[1].m_nFastMode;
  Fonts[1].m_nFastMode = 0;
  Fonts[1].Draw(&reference, 32, 160, name);
  Fonts[1].m_nFastMode = cache;
  EXPECT_TRUE(SameRect(&SceneSurfaces.At(0), &reference, 32, 160, 16 * 14, 16));
  EXPECT_EQ(g_bFatal, 0);
}

// ---- Options ---------------------------------------------------------------------------------

class OptionSceneTest : public MenuSceneTest {
 protected:
  cSceneOption* OpenOptions() {
    cSceneOption* options = Open<cSceneOption>(kSceneOption);
    return options;
  }
  // Moves the list cursor down from the first row to option `kind` (all ten shown) and
  // decides.
  void Edit(int kind) {
    for (int i = 0; i < kind; ++i) Press(VK_DOWN);
    Press('Z');
  }
};

TEST_P(OptionSceneTest, ValuesWrapAndCancelRestores) {
  struct Case {
    const char* name;
    int kind;
    int start;
    int key;
    int after;
    const char* shown;
  };
  const Case cases[] = {
      {"SE up from 10", kOptionSe, 10, VK_UP, 0, "0"},
      {"message progress down from 0", kOptionMessageWait, 0, VK_DOWN, 21, "OFF"},
      {"message progress up from 2", kOptionMessageWait, 2, VK_UP, 3, "1.5"},
      {"gamepad up from on", kOptionGamepad, 1, VK_UP, 0, "OFF"},
      {"gamepad down from off", kOptionGamepad, 0, VK_DOWN, 1, "ON"},
      {"colour down from 0", kOptionColour, 0, VK_DOWN, 23, "23"},
  };
  for (const Case& c : cases) {
    OptionData = cOption();
    int* field[] = {&OptionData.m_nColor, &OptionData.m_bGamepad, nullptr,
                    &OptionData.m_nSeVolume, nullptr, nullptr, nullptr, nullptr,
                    &OptionData.m_nReplayMessageWait};
    *field[c.kind] = c.start;
    SceneManager.DeleteAll();
    cSceneOption* options = OpenOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->ShownCount(), 10);
    Edit(c.kind);
    ASSERT_EQ(options->m_nEditKind, c.kind) << c.name;
    Press(c.key);
    EXPECT_EQ(*field[c.kind], c.after) << c.name;
    EXPECT_EQ(OptionValueText(c.kind), c.shown) << c.name;
    Press('X');
    EXPECT_EQ(*field[c.kind], c.start) << c.name << ": cancel restores";
    EXPECT_EQ(options->m_nPhase, cSceneOption::kPhaseList);
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(OptionSceneTest, TheExplanationIsShownCentredBelowTheListOnlyWhenSwitchedOn) {
  // Two lines, the longer of four cells: 64 pixels wide, so it starts at 320 - 32 and ends
  // before 320 + 32.
  SystemData.m_strOptionHelp = "AB\r\nCDEF";
  const int x = 288, y = 264, w = 64, h = 32;
  // White text: the fixture's palette leaves colour 1 black, which the colour key hides.
  const PALETTEENTRY saved = PaletteTable[1];
  PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
  Fonts[1].Release();
  Fonts[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 1, 0, &SurfaceTable[46], 1, 3, nullptr, 0);
  PaletteTable[1] = saved;
  for (int on : {1, 0}) {
    SystemData.m_bShowOptionHelp = on;
    SceneManager.DeleteAll();
    ASSERT_NE(OpenOptions(), nullptr);
    ASSERT_EQ(SceneSurfaces.size(), 1u);
    // The list's window alone, as the screen is without the explanation.
    ScopedSurface window;
    ASSERT_TRUE(DDCreateSurface(&window, 640, 480, 1, 0, 0, 0, 0));
    Fonts[2].DrawWindow(&window, 1, 1, 638, 478);
    DDSURFACEDATA* screen = &SceneSurfaces.At(0);
    EXPECT_EQ(SameRect(screen, &window, x, y, w, h), on == 0) << on;
    EXPECT_TRUE(SameRect(screen, &window, 0, y, x, h)) << on << ": nothing left of it";
    EXPECT_TRUE(SameRect(screen, &window, x + w, y, 640 - x - w, h)) << on << ": or right";
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(OptionSceneTest, SoundEffectVolumeChangesAtOnceAndMusicOnDecide) {
  ASSERT_TRUE(DS_Init(m_hWnd, 22050, 8, 1));
  WriteFileBytes("se.wav", MakeWave(WaveSpec()));
  SoundDefs.assign(2, DSSOUNDINFO{});
  SoundPlayers.clear();
  for (DSSOUNDINFO& def : SoundDefs) {
    std::snprintf(def.szFile, sizeof def.szFile, "se.wav");
    def.nBuffers = 1;
  }
  SoundPlayers.resize(2);
  std::memset(SoundPlayers.data(), 0, sizeof(DSSOUNDDATA) * 2);
  ASSERT_EQ(DSCreateSounds(&SoundPlayers, &SoundDefs, 0), 1);
  OptionData.m_nSeVolume = 10;
  cSceneOption* options = OpenOptions();
  ASSERT_NE(options, nullptr);
  Edit(kOptionSe);
  Press(VK_UP);
  EXPECT_EQ(OptionData.m_nSeVolume, 0);
  EXPECT_EQ(DSGetVolume(&SoundPlayers[0], 0), -10000) << "silenced at once";
  EXPECT_EQ(DSGetVolume(&SoundPlayers[1], 0), -10000);
  Press(VK_UP);
  EXPECT_EQ(DSGetVolume(&SoundPlayers[1], 0), -3000);
  Press('X');
  EXPECT_EQ(OptionData.m_nSeVolume, 10);
  EXPECT_EQ(DSGetVolume(&SoundPlayers[0], 0), 0) << "cancel restores the volume";
  // The music volume: the options music is asked for again, forced, only on decide.
  EXPECT_EQ(Row(), kOptionSe) << "the list cursor stays on its row";
  Press(VK_UP);
  Press('Z');
  ASSERT_EQ(options->m_nEditKind, kOptionBgm);
  g_Music.clear();
  Press(VK_DOWN);
  EXPECT_TRUE(g_Music.empty());
  Press('Z');
  EXPECT_EQ(g_Music, std::vector<WPARAM>{5});
  EXPECT_EQ(OptionData.m_nBgmVolume, 6);
  SceneManager.DeleteAll();
  DSRelease();
  SoundPlayers.clear();
  SoundDefs.clear();
}

TEST_P(OptionSceneTest, LeavingWritesTheOptionsEvenAfterCancel) {
  DeleteFileA(kOptionFile);
  OptionData.m_nReplayMessageWait = 4;
  cSceneOption* options = OpenOptions();
  ASSERT_NE(options, nullptr);
  // The ranking name is asked for through the main window.
  Edit(kOptionRankingName);
  EXPECT_EQ(g_nRankingRequests, 1);
  EXPECT_EQ(options->m_nStep, 1) << "no value edit for the name";
  Press('X');
  EXPECT_EQ(options->m_nPhase, cSceneOption::kPhaseFadeOut);
  EXPECT_EQ(SceneManager.m_nNext, kSceneTitle);
  for (int i = 0; i < 12 && SceneManager.m_nCurrent == kSceneOption; ++i) Frame();
  EXPECT_EQ(SceneManager.m_nCurrent, kSceneTitle);
  cOption saved;
  ASSERT_EQ(saved.LoadFile(kOptionFile), 1) << "written on leaving";
  EXPECT_EQ(saved.m_nReplayMessageWait, 4);
  EXPECT_EQ(saved.m_strRankingName, "xyz");
  SceneManager.DeleteAll();
}

// A save of the options that cannot be written is told to the player once, in the game's
// error box (in English with "English"), and the game goes on to the title.
TEST_P(OptionSceneTest, AFailedSaveIsToldOnceAndTheGameGoesOn) {
  struct Case {
    const char* name;
    const char* blocked;  // a folder that stands where the save must write
    int english;
    const char* text;
  };
  const Case cases[] = {
      {"no file can be made beside the old one", "user_data\\Option.dat.tmp", 0,
       "user_data\\Option.dat の保存に失敗しました！"},
      {"the old file cannot be replaced", kOptionFile, 0,
       "user_data\\Option.dat の保存に失敗しました！"},
      {"in English", "user_data\\Option.dat.tmp", 1, "Could not save user_data\\Option.dat."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(kOptionFile);
    RemoveDirectoryA(kOptionFile);
    RemoveDirectoryA("user_data\\Option.dat.tmp");
    ASSERT_TRUE(CreateDirectoryA(c.blocked, nullptr));
    SystemIni.English = c.english;
    OptionData = cOption();
    TakeRecordedMessageBoxes();
    SceneManager.DeleteAll();
    ASSERT_NE(OpenOptions(), nullptr);
    Press('X');
    for (int i = 0; i < 12 && SceneManager.m_nCurrent == kSceneOption; ++i) Frame();
    EXPECT_EQ(SceneManager.m_nCurrent, kSceneTitle);
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(g_bFatal, 0);
    // The title runs on, and nothing more is said.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
    RemoveDirectoryA(c.blocked);
  }
  SystemIni.English = 0;
  // With the way clear again the next leave writes the file.
  ASSERT_NE(OpenOptions(), nullptr);
  Press('X');
  for (int i = 0; i < 12 && SceneManager.m_nCurrent == kSceneOption; ++i) Frame();
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  cOption saved;
  EXPECT_EQ(saved.LoadFile(kOptionFile), 1);
  SceneManager.DeleteAll();
}

// ---- Challenge list --------------------------------------------------------------------------

class ChallengeSceneTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    MenuSceneTest::SetUp();
    TakeRecordedMessageBoxes();
    SceneManager.m_nChallengeWord[0] = SceneManager.m_nChallengeWord[1] = 0;
    SceneManager.m_nPlayKind = 1;
    SceneManager.m_nRankingWord = 1;
    CreateDirectoryA("user_data\\challenge", nullptr);
  }
  void TearDown() override {
    PlayStage = cEdStage(kStageBare);
    LoadedStage = cEdStage(kStageBare);
    PlayerCharaData = cEdChara();
    RankingFile.Reset();
    MenuSceneTest::TearDown();
  }
  // A fresh challenge progress of `stages` stages, `open` of them open (or all by the switch).
  cSceneChallenge* OpenList(int stages, int open, int allOpen) {
    SystemData.m_nWorldCount = stages;
    SystemData.m_bAllWorldsOpen = allOpen;
    Progress.Reset(stages);
    if (open > 0) Progress.m_nOpenStages = open;
    SceneManager.DeleteAll();
    return Open<cSceneChallenge>(kSceneChallenge);
  }
};

TEST_P(ChallengeSceneTest, FreshProgressListsTheFirstStageOnly) {
  cSceneChallenge* list = OpenList(25, 0, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_nCount, 1);
  EXPECT_EQ(list->m_nShown, 1);
  EXPECT_EQ(Progress.m_strStagePath, "data\\stg4\\c01.");
  Press(VK_DOWN);
  EXPECT_EQ(Row(), 0) << "one stage: the cursor stays";
  // Three open stages list three.
  list = OpenList(25, 3, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_nCount, 3);
  EXPECT_EQ(list->m_nShown, 3);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(ChallengeSceneTest, TwentyFiveStagesShowTenRowsAndWrap) {
  cSceneChallenge* list = OpenList(25, 0, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_nCount, 25);
  EXPECT_EQ(list->m_nShown, 10);
  Press(VK_UP);
  EXPECT_EQ(Row(), 24) << "from the first stage to the last";
  EXPECT_EQ(list->m_nScroll, 15);
  EXPECT_EQ(list->m_nShown, 10);
  EXPECT_EQ(Progress.m_strStagePath, "data\\stg4\\c25.");
  EXPECT_EQ(MenuCursor.m_lpTop->nY, 160 + 32 * 9);
  Press(VK_DOWN);
  EXPECT_EQ(Row(), 0) << "and back to the first";
  EXPECT_EQ(list->m_nScroll, 0);
  EXPECT_EQ(Progress.m_strStagePath, "data\\stg4\\c01.");
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(ChallengeSceneTest, MissingStageBuzzesAndStays) {
  cSceneChallenge* list = OpenList(5, 0, 1);
  ASSERT_NE(list, nullptr);
  Press(VK_DOWN);
  Sounds();
  Press('Z');
  EXPECT_EQ(Sounds(), std::vector<int>{3});
  const std::vector<RecordedMessageBox> boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ステージファイル data\\stg4\\c02-1.stg4 が読み込めません！");
  EXPECT_EQ(list->m_nPhase, cSceneChallenge::kPhaseList);
  Press('X');
  EXPECT_EQ(Sounds(), std::vector<int>{2});
  EXPECT_EQ(SceneManager.m_nNext, kSceneTitle);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(ChallengeSceneTest, ChosenStageStartsChallengePlayAndTheRowIsKept) {
  cEdStage stage;
  cEdChara& player = stage.m_vChara[stage.CellIndex(2, 3)];
  player.m_sGraphic = 5;  // the player character
  player.m_cOperator = 0;
  ASSERT_EQ(stage.SaveFile("data\\stg4\\c12-1.stg4_987"), 1);
  SystemData.m_vnInitialLives.At(1) = 4;
  SystemData.m_vbInfiniteLives.At(1) = 0;
  cSceneChallenge* list = OpenList(25, 0, 1);
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 11; ++i) Press(VK_DOWN);
  EXPECT_EQ(list->m_nScroll, 2);
  Sounds();
  Press('Z');
  EXPECT_EQ(Sounds(), std::vector<int>{1});
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes()) ADD_FAILURE() << box.text;
  EXPECT_EQ(list->m_nPhase, cSceneChallenge::kPhaseFadeOut);
  EXPECT_EQ(SceneManager.m_nNext, kSceneStage);
  EXPECT_EQ(Progress.m_nWorld, 12);
  EXPECT_EQ(Progress.m_nStage, 1);
  EXPECT_EQ(Progress.m_nStartLives, 4);
  EXPECT_EQ(Progress.m_nLives, 3);
  EXPECT_EQ(Progress.m_bCourse, 1);
  EXPECT_EQ(Progress.m_strStagePath, "data\\stg4\\c12.");
  // Back from play the list stands where it was left.
  SceneManager.DeleteAll();
  list = Open<cSceneChallenge>(kSceneChallenge);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Row(), 11);
  EXPECT_EQ(list->m_nScroll, 2);
  EXPECT_EQ(MenuCursor.m_lpTop->nY, 160 + 32 * 9);
  // A kept place outside the list as it now stands starts at the first stage.
  list = OpenList(25, 3, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(list->m_nScroll, 0);
  EXPECT_EQ(Progress.m_strStagePath, "data\\stg4\\c01.");
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(ChallengeSceneTest, RankingPanelAndGenreKeys) {
  SystemData.m_vRanking.At(1).m_vbFlags = {1, 0, 1, 0, 0};
  cSceneChallenge* list = OpenList(3, 0, 1);
  ASSERT_NE(list, nullptr);
  Progress.m_nRankingGenre = 0;
  Sounds();
  Press('C');  // button 3: the panel
  EXPECT_EQ(Progress.m_bRankingPanel, 1);
  Press('V');  // button 4: the next enabled genre
  EXPECT_EQ(Progress.m_nRankingGenre, 2);
  Press('V');
  EXPECT_EQ(Progress.m_nRankingGenre, 0);
  EXPECT_EQ(Sounds(), (std::vector<int>{6, 6, 6}));
  // Both keys in one frame: the panel goes off and the genre steps on.
  Frame({'C', 'V'});
  Frame();
  EXPECT_EQ(Progress.m_bRankingPanel, 0);
  EXPECT_EQ(Progress.m_nRankingGenre, 2);
  EXPECT_EQ(Sounds(), (std::vector<int>{6, 6}));
  Press('C');
  Press('V');
  EXPECT_EQ(Progress.m_bRankingPanel, 1);
  EXPECT_EQ(Progress.m_nRankingGenre, 0);
  EXPECT_EQ(Sounds(), (std::vector<int>{6, 6}));
  // With the challenge rankings off the key only turns the panel off, silently.
  SystemData.m_vRanking.At(1).m_nValue = 0;
  Press('C');
  EXPECT_EQ(Progress.m_bRankingPanel, 0);
  Press('C');
  EXPECT_EQ(Progress.m_bRankingPanel, 0);
  Press('V');
  EXPECT_EQ(Progress.m_nRankingGenre, 0);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(g_bFatal, 0);
}

// The back buffer's pixels inside (x, y, w, h) of a 32-bit layer, row by row.
std::vector<uint32_t> BackPixels(int x, int y, int w, int h) {
  std::vector<uint32_t> out;
  DDLockScope lock;
  if (!lock.Lock(&BackBuffer)) return out;
  for (int r = y; r < y + h; ++r) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(lock.m_lpBits + r * lock.m_nPitch);
    for (int c = x; c < x + w; ++c) out.push_back(row[c] & 0xFFFFFF);
  }
  return out;
}

TEST_P(ChallengeSceneTest, RankingPanelShowsTheChosenStagesRanking) {
  SystemData.m_bChallengeShowHighScore = 1;
  SystemData.m_bChallengeShowTotalScore = 1;
  cRankFile ranks;
  ranks.m_vTables[0].Insert("abc", 12000);
  ranks.m_vTables[0].Insert("de", 900);
  ASSERT_EQ(SaveRankFile(ranks, 1, "data\\stg4\\c01.", 0, 0, 0), 1);
  SystemData.m_nWorldCount = 12;
  SystemData.m_bAllWorldsOpen = 0;
  Progress.Reset(12);
  Progress.m_nOpenStages = 4;
  Progress.m_vStates[0].m_nState = 1;
  Progress.m_vStates[0].m_nScore = 12000;
  Progress.m_vStates[2].m_nState = 1;
  Progress.m_vStates[2].m_nScore = 340;
  Progress.m_nTotalScore = 12340;
  SceneManager.DeleteAll();
  cSceneChallenge* list = Open<cSceneChallenge>(kSceneChallenge);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_nShown, 4);
  EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[1].m_strName, "de") << "the stage's ranking";
  Frame();
  const std::vector<uint32_t> without = BackPixels(352, 108, 272, 353);
  Press('C');
  Frame();
  const std::vector<uint32_t> with = BackPixels(352, 108, 272, 353);
  ASSERT_FALSE(with.empty());
  EXPECT_NE(with, without) << "the panel is drawn";
  std::set<uint32_t> colours(with.begin(), with.end());
  EXPECT_GT(colours.size(), 2u);
  EXPECT_EQ(g_bFatal, 0);
}

// ---- Replay selection ------------------------------------------------------------------------

// The explorer starts that ShowInExplorer asked for, in place of the shell.
struct cExplorerStart {
  std::string program, parameters, folder;
  HWND owner;
};
std::vector<cExplorerStart> g_ExplorerStarts;
void RecordExplorerStart(const char* program, const char* parameters, const char* folder,
                         HWND owner) {
  g_ExplorerStarts.push_back({program, parameters, folder, owner});
}

class ReplaySelectTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    MenuSceneTest::SetUp();
    Fonts[0].Create("ＭＳ ゴシック", 0, 10, 10, 10, 1, 0, &SurfaceTable[46], 1, 3, nullptr, 0);
    CreateDirectoryA("user_data\\rpl4", nullptr);
    ReplayData = cReplayListData();
    m_nSavedWindowed = g_bWindowed;
    // Reading a replay replaces the stages, the player and the progress.
    m_SavedPlay = PlayStage;
    m_SavedLoaded = LoadedStage;
    m_SavedPlayer = PlayerCharaData;
    m_SavedProgress = Progress;
    m_SavedStart = ProgressAtStart;
  }
  void TearDown() override {
    RemoveReplayFiles("user_data\\rpl4");  // written read-only
    g_bWindowed = m_nSavedWindowed;
    PlayStage = m_SavedPlay;
    LoadedStage = m_SavedLoaded;
    PlayerCharaData = m_SavedPlayer;
    Progress = m_SavedProgress;
    ProgressAtStart = m_SavedStart;
    SetExplorerLauncher(nullptr);
    Replay.Empty();
    ReplayList.clear();
    Fonts[0].Release();
    FontList.remove(&Fonts[0]);
    MenuSceneTest::TearDown();
  }
  // A replay file of `name` whose last write is at the given local time.
  static void WriteReplay(const std::string& name, int day, int hour) {
    const std::string path = "user_data\\rpl4\\" + name;
    ASSERT_TRUE(WriteTestFile(path, "x"));
    SYSTEMTIME t = {};
    t.wYear = 2026, t.wMonth = 1, t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    FILETIME local, utc;
    SystemTimeToFileTime(&t, &local);
    LocalFileTimeToFileTime(&local, &utc);
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    SetFileTime(f, nullptr, nullptr, &utc);
    CloseHandle(f);
  }
  static std::string Names() {
    std::string names;
    for (const cReplayListEntry& e : ReplayList) names += e.name.substr(0, 1);
    return names;
  }
  int m_nSavedWindowed = 0;
  cEdStage m_SavedPlay, m_SavedLoaded;
  cEdChara m_SavedPlayer;
  cProgress m_SavedProgress, m_SavedStart;
};

// What a save cut short left beside a stage ("<file>.tmp", beside its stage or alone) is no
// stage, nor is such a leftover that the editor's start kept aside as unreadable: the
// free-play list leaves them out, and so does the replay list for replays.
TEST_P(ReplaySelectTest, ListsLeaveOutTheFilesASaveCutShortLeft) {
  WriteStages({"A.stg4_987", "A.stg4_987.tmp", "B.stg4_986.tmp", "C.stg4_987.TMP", "N.tmp",
               "D.stg4_987.unreadable", "E.stg4_987.unreadable2", "F.stg4_987.UNREADABLE"});
  cSceneFreeSelect* free = Open<cSceneFreeSelect>(kSceneFreeSelect);
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->m_nCount, 1);
  ASSERT_EQ(FreeStageList.size(), 1u);
  EXPECT_EQ(FreeStageList[0].strName, "A.stg4_987");
  SceneManager.DeleteAll();
  WriteReplay("a.rpl4_987", 1, 1);
  WriteReplay("a.rpl4_987.tmp", 1, 2);
  WriteReplay("b.rpl4_987.tmp", 1, 3);
  cSceneReplaySelect* list = Open<cSceneReplaySelect>(kSceneReplaySelect);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_nCount, 1);
  EXPECT_EQ(Names(), "a");
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(ReplaySelectTest, FourSortSwitchesReturnToTheFirstOrderEachFromRowZero) {
  WriteReplay("b.rpl4_987", 2, 10);
  WriteReplay("a.rpl4_987", 3, 9);
  WriteReplay("c_CLEAR_.rpl4_987", 1, 23);
  cSceneReplaySelect* list = Open<cSceneReplaySelect>(kSceneReplaySelect);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_nCount, 3);
  EXPECT_EQ(Names(), "cba") << "oldest first";
  EXPECT_EQ(ReplayList[1].date, 20260102u);
  EXPECT_EQ(ReplayList[1].time, 100000u);
  // Newest first, names up, names down, oldest first again.
  const struct {
    int order;
    const char* names;
  } steps[] = {{1, "abc"}, {2, "abc"}, {3, "cba"}, {0, "cba"}};
  for (const auto& step : steps) {
    Press(VK_DOWN);  // away from row 0: each switch starts at row 0 again
    Sounds();
    Press('C');
    EXPECT_EQ(Sounds(), std::vector<int>{1}) << step.order;
    EXPECT_EQ(ReplayData.m_nSortOrder, step.order);
    EXPECT_EQ(Names(), step.names) << step.order;
    EXPECT_EQ(Row(), 0) << step.order;
    EXPECT_EQ(list->m_nScroll, 0) << step.order;
  }
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(ReplaySelectTest, PlaybackOrderOneListsOnlyClearedReplays) {
  WriteReplay("a.rpl4_987", 1, 1);
  WriteReplay("b_CLEAR_.rpl4_987", 1, 2);
  WriteReplay("c_CLEAR_ (2).rpl4_987", 1, 3);
  for (int order : {0, 1, 2}) {
    OptionData.m_nReplayOrder = order;
    SceneManager.DeleteAll();
    cSceneReplaySelect* list = Open<cSceneReplaySelect>(kSceneReplaySelect);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(), order == 1 ? "b" : "abc") << order;
  }
}

TEST_P(ReplaySelectTest, TheVKeyActsOnlyInAWindowAndTheListKeysBuzzWhenEmpty) {
  WriteReplay("a.rpl4_987", 1, 1);
  g_bWindowed = 0;
  cSceneReplaySelect* list = Open<cSceneReplaySelect>(kSceneReplaySelect);
  ASSERT_NE(list, nullptr);
  Sounds();
  Press('V');
  EXPECT_TRUE(Sounds().empty()) << "full screen: nothing";
  // In a window a vanished file gives the buzzer (no Explorer is started).
  g_bWindowed = 1;
  ASSERT_TRUE(DeleteFileA("user_data\\rpl4\\a.rpl4_987"));
  Press('V');
  EXPECT_EQ(Sounds(), std::vector<int>{3});
  Press('Z');
  EXPECT_EQ(Sounds(), std::vector<int>{3}) << "a vanished file is not played";
  EXPECT_EQ(list->m_nPhase, cSceneReplaySelect::kPhaseList);
  // A refreshes the list: now empty, so C buzzes.
  Press('A');
  EXPECT_EQ(Sounds(), std::vector<int>{1});
  EXPECT_EQ(list->m_nCount, 0);
  Press('C');
  EXPECT_EQ(Sounds(), std::vector<int>{3});
  EXPECT_EQ(ReplayData.m_nSortOrder, 0);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(ReplaySelectTest, TheVKeyShowsTheChosenReplayInTheExplorer) {
  WriteReplay("a.rpl4_987", 1, 1);
  g_ExplorerStarts.clear();
  SetExplorerLauncher(&RecordExplorerStart);
  g_bWindowed = 0;
  cSceneReplaySelect* list = Open<cSceneReplaySelect>(kSceneReplaySelect);
  ASSERT_NE(list, nullptr);
  Sounds();
  Press('V');
  EXPECT_TRUE(g_ExplorerStarts.empty()) << "full screen: no explorer";
  g_bWindowed = 1;
  Press('V');
  EXPECT_EQ(Sounds(), std::vector<int>{1});
  ASSERT_EQ(g_ExplorerStarts.size(), 1u);
  const cExplorerStart& start = g_ExplorerStarts[0];
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  EXPECT_EQ(start.program, std::string(windows) + "\\EXPLORER.EXE");
  EXPECT_EQ(start.parameters, "/select,\"a.rpl4_987\"");
  char folder[MAX_PATH] = {};
  ASSERT_NE(GetFullPathNameA("user_data\\rpl4\\", MAX_PATH, folder, nullptr), 0u);
  EXPECT_EQ(start.folder, folder);
  EXPECT_EQ(start.owner, static_cast<HWND>(g_hMainWnd));
  EXPECT_EQ(list->m_nPhase, cSceneReplaySelect::kPhaseList);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(ReplaySelectTest, TheRememberedFileCountsOnlyAtItsPosition) {
  for (int i = 0; i < 25; ++i) WriteReplay("r" + std::to_string(100 + i) + ".rpl4_987", 1 + i, 1);
  const struct {
    const char* what;
    int pos;
    const char* file;
    int row, scroll;
    const char* kept;
  } cases[] = {
      {"row 24", 24, "r124.rpl4_987", 24, 5, "r124.rpl4_987"},
      {"moved", 3, "r124.rpl4_987", 0, 0, ""},
      {"negative", -1, "r124.rpl4_987", 0, 0, ""},
      {"most negative", -2147483647 - 1, "r100.rpl4_987", 0, 0, ""},
      {"past the end", 25, "r124.rpl4_987", 0, 0, ""},
  };
  for (const auto& c : cases) {
    ReplayData.m_nListPos = c.pos;
    ReplayData.m_strFileName = c.file;
    SceneManager.DeleteAll();
    cSceneReplaySelect* list = Open<cSceneReplaySelect>(kSceneReplaySelect);
    ASSERT_NE(list, nullptr) << c.what;
    EXPECT_EQ(Row(), c.row) << c.what;
    EXPECT_EQ(list->m_nScroll, c.scroll) << c.what;
    EXPECT_EQ(ReplayData.m_strFileName, c.kept) << c.what;
  }
  EXPECT_EQ(g_bFatal, 0);
}

// Writes "user_data\rpl4\`name`": a replay of one recorded frame with `seed` and a start
// score of `score`, of "s.stg4_987", a small stage with a player written beside it.
void WritePlayableReplay(const char* name, int seed, int score) {
  cEdStage editor;
  editor.m_vChara[editor.CellIndex(2, 3)].m_sGraphic = 1;
  editor.m_vChara[editor.CellIndex(2, 3)].m_cOperator = 0;  // the player
  ASSERT_EQ(editor.SaveFile("s.stg4_987"), 1);
  cEdStage stage(kStageBare);
  ASSERT_EQ(ReadGameStageFile(stage, "s.stg4_987"), 1);
  cEdStage settings = stage;
  cReplay r;
  r.RecordFrame(2, 1);
  r.m_nSeed = seed;
  cProgress start;
  start.m_nScore = score;
  ASSERT_EQ(r.WriteFile(("user_data\\rpl4\\" + std::string(name)).c_str(), settings, stage, start),
            1);
}

TEST_P(ReplaySelectTest, DecideReadsTheReplayAndStartsItsPlayback) {
  ASSERT_NO_FATAL_FAILURE(WritePlayableReplay("b.rpl4_987", 4242, 9));
  WriteReplay("a.rpl4_987", 1, 1);  // not a replay file at all
  ReplayData.m_nSortOrder = 2;      // by name: a, b
  Replay.Empty();
  cSceneReplaySelect* list = Open<cSceneReplaySelect>(kSceneReplaySelect);
  ASSERT_NE(list, nullptr);
  Press(VK_DOWN);
  Sounds();
  Press('Z');
  EXPECT_EQ(Sounds(), std::vector<int>{1});
  EXPECT_EQ(list->m_nPhase, cSceneReplaySelect::kPhaseFadeOut);
  EXPECT_EQ(SceneManager.m_nNext, kSceneStage);
  EXPECT_EQ(ReplayData.m_nListPos, 1);
  EXPECT_EQ(ReplayData.m_strFileName, "b.rpl4_987");
  EXPECT_EQ(Replay.m_nSeed, 4242);
  EXPECT_EQ(Progress.m_nScore, 9);
  EXPECT_EQ(PlayStage.m_strLoadPath, "user_data\\rpl4\\b.rpl4_987");
  ASSERT_EQ(PlayStage.m_vChara.size(), 1u);
  EXPECT_EQ(g_bFatal, 0);
  Replay.Empty();
}

// A replay that cannot be read is named in the game's error box and in the report log; the
// list stays, and another replay of it still plays.
TEST_P(ReplaySelectTest, AReplayThatCannotBeReadIsNamedAndTheListStays) {
  ASSERT_NO_FATAL_FAILURE(WritePlayableReplay("z.rpl4_987", 77, 0));
  const std::string whole = ReadTestFile("user_data\\rpl4\\z.rpl4_987");
  ASSERT_GT(whole.size(), 64u);
  struct Case {
    const char* what;
    std::string content;
  };
  const Case cases[] = {
      {"a real replay cut short", whole.substr(0, whole.size() / 2)},
      {"a real replay without its last byte", whole.substr(0, whole.size() - 1)},
      {"shorter than a version word", "x"},
      {"this version's word, then no replay",
       std::string("\xdb\x03\0\0", 4) + std::string(40, 'x')},
  };
  ReplayData.m_nSortOrder = 2;  // by name: a, z
  ASSERT_EQ(ReportLogCreate("menu_report.txt"), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteTestFile("user_data\\rpl4\\a.rpl4_987", c.content));
    ReplayData.m_nListPos = 0;
    ReplayData.m_strFileName = "";
    Replay.Empty();
    TakeRecordedMessageBoxes();
    SceneManager.DeleteAll();
    cSceneReplaySelect* list = Open<cSceneReplaySelect>(kSceneReplaySelect);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Row(), 0);
    Sounds();
    Press('Z');
    EXPECT_EQ(g_bFatal, 0);
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_EQ(boxes[0].text, "user_data\\rpl4\\a.rpl4_987 の読み込みに失敗しました！");
    EXPECT_NE(ReadTestFile("menu_report.txt").find(boxes[0].text), std::string::npos);
    EXPECT_EQ(Replay.m_nSeed, 0) << "nothing of the damaged file is taken";
    // The list stays and goes on: the next replay plays.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(list->m_nPhase, cSceneReplaySelect::kPhaseList);
    EXPECT_EQ(SceneManager.m_nCurrent, kSceneReplaySelect);
    Press(VK_DOWN);
    Sounds();
    Press('Z');
    EXPECT_EQ(Sounds(), std::vector<int>{1});
    EXPECT_EQ(list->m_nPhase, cSceneReplaySelect::kPhaseFadeOut);
    EXPECT_EQ(SceneManager.m_nNext, kSceneStage);
    EXPECT_EQ(Replay.m_nSeed, 77);
    EXPECT_EQ(ReplayData.m_strFileName, "z.rpl4_987");
    EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
  }
  Replay.Empty();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(DirectDraw, MenuSceneTest, testing::Values(false), BackendName);
INSTANTIATE_TEST_SUITE_P(DirectDraw, OptionSceneTest, testing::Values(false), BackendName);
INSTANTIATE_TEST_SUITE_P(DirectDraw, ChallengeSceneTest, testing::Values(false), BackendName);
INSTANTIATE_TEST_SUITE_P(DirectDraw, ReplaySelectTest, testing::Values(false), BackendName);
