// The rankings of stage play: the places a clear reaches, the registration (fixed name, and
// the name typed into dialog 102 through the main window), the saved file, and the ranking
// display on a real thRanking with the genre key and decide.
#include "game/app/stage_ranking.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_dialogs.h"
#include "game/app/game_main.h"
#include "game/app/game_wnd.h"
#include "game/app/rank_draw.h"
#include "game/app/replay_game.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/user_data.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_palette.h"
#include "game/graphics/dd_surface.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/graphics_fixture.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "support/file_fixture.h"
#include "support/win32/dialog_driver.h"

namespace {

// Frames the ranking display drew, and the keys it is given: 'V' on frame 2, 'Z' from 4.
// F3 is held while g_bF3 is set; the hint-line flag of the last drawn frame is kept.
std::atomic<int> g_nDrawn{0};
std::atomic<int> g_bF3{0};
std::atomic<int> g_bF1{0};
std::atomic<int> g_nLastHint{-1};
void CountDraw(cSceneStage&, int, int, int, int hintLine) {
  ++g_nDrawn;
  g_nLastHint.store(hintLine);
}
bool ScriptedKey(int vk) {
  const int frame = g_nDrawn.load();
  if (vk == VK_F3) return g_bF3.load() != 0;
  if (vk == VK_F1) return g_bF1.load() != 0;
  return (vk == 'V' && frame == 2) || (vk == 'Z' && frame >= 4);
}

// The main window's part in a registration: dialog 102 on this thread, then the done flag.
LRESULT CALLBACK MainProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kMsgRankingName) {
    RunRankingNameDialog();
    g_bRankingNameDone.store(1);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

class StageRankingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestFolder("stage_ranking");
    SetCurrentDirectoryA("stage_ranking");
    CreateDirectoryA("user_data", nullptr);
    CreateDirectoryA("user_data\\challenge", nullptr);
    m_SavedPlay = PlayStage;
    m_SavedLoaded = LoadedStage;
    m_SavedPlayer = PlayerCharaData;
    m_SavedInputs = Inputs;
    m_SavedProgress = Progress;
    m_SavedSystem = SystemData;
    m_SavedOption = OptionData;
    Inputs.assign(1, cInput());
    g_bStartedByEditor = 0;
    g_bAppActive.store(1);
    SceneManager.m_nPlayKind = 1;
    SceneManager.m_nRankingWord = 1;
    SceneManager.m_nGameMode = kTitleChallenge;
    SceneManager.m_nFrameRate = 60;
    OptionData.m_bGamepad = 0;
    SetPlayScreenDrawer(CountDraw);
    SetKeyStateQuery(ScriptedKey);
    g_nDrawn.store(0);
    g_bF3.store(0);
    RankingFile.Reset();
    cEdStage s = MakeTestStage(20, 15);
    for (int c = 0; c < s.m_nWidth; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 14, 1));
    s.m_vChara[0].m_sCellX = 3;
    s.m_vChara[0].m_sCellY = 13;
    PlayStage = LoadedStage = s;
    PlayerCharaData = s.m_vChara.Get(0);
    m_pScene.reset(new cSceneStage(m_Services));
    m_pScene->Play().SetupStage(0, 1);
    StagePlay = m_pScene.get();
    Progress.Reset(5);
    SetStageFile(Progress, "data\\stg4\\c01-1.stg4", 0, 0, 0);
    Progress.m_nWorld = 1;  // challenge stage 1, as the challenge list starts it
    Progress.m_nStage = 1;
    Progress.m_bCourse = 0;
    Progress.m_nTotalScore = 300;
    Progress.m_nClearTime = 4500;
  }
  void TearDown() override {
    StagePlay = nullptr;
    m_pScene.reset();
    SetPlayScreenDrawer(nullptr);
    SetKeyStateQuery(nullptr);
    Players.clear();
    Charas.clear();
    Items.clear();
    BlockTable.clear();
    PlayStage = m_SavedPlay;
    LoadedStage = m_SavedLoaded;
    PlayerCharaData = m_SavedPlayer;
    Inputs = m_SavedInputs;
    Progress = m_SavedProgress;
    SystemData = m_SavedSystem;
    OptionData = m_SavedOption;
    RankingFile.Reset();
    SceneManager.m_nPlayKind = SceneManager.m_nRankingWord = SceneManager.m_nGameMode = 0;
    g_bFatal = 0;
    SetCurrentDirectoryA("..");
  }

  cNullStageServices m_Services;
  std::unique_ptr<cSceneStage> m_pScene;
  cEdStage m_SavedPlay, m_SavedLoaded;
  cEdChara m_SavedPlayer;
  cGameVector<cInput> m_SavedInputs;
  cProgress m_SavedProgress;
  cEdSysData m_SavedSystem;
  cOption m_SavedOption;
};

// The DirectDraw layer over the game's bitmap table, started for one test on a window of its
// own: a window picture of one colour, the 16-pixel font with a frame of its own colour, and
// a marker picture that is red where the place marker is cut from (16, 48), transparent
// elsewhere. Released, no layer runs (the headless tests draw nothing).
constexpr uint32_t kWindowRgb = 0x203040, kFrameRgb = 0x80C0FF, kTextRgb = 0xFFFFFF;
uint32_t WindowColour(int, int) { return kWindowRgb; }
uint32_t MarkColour(int x, int y) {
  return x >= 16 && x < 32 && y >= 48 && y < 64 ? 0xFF0000 : 0xFF00FF;
}
struct cRankScreen {
  HWND wnd = CreateGameTestWindow();
  bool started = false;
  cRankScreen() {
    CreateDirectoryA("bmp", nullptr);
    WriteBitmap24("bmp\\Window.bmp", 640, 480, WindowColour);
    WriteBitmap24("bmp\\Mark.bmp", 256, 480, MarkColour);
    std::memset(PaletteTable, 0, sizeof PaletteTable);
    PaletteTable[0] = {0xFF, 0x00, 0xFF, 0};  // around the letters: the colour key
    PaletteTable[1] = {0xFF, 0xFF, 0xFF, 0};  // the text
    PaletteTable[3] = {0x80, 0xC0, 0xFF, 0};  // the frame
    DDRelease();
    started = DDInit(false, wnd, 640, 480, 32, false, 1, 1, 60, false, SurfaceTable,
                     BitmapTable, kBitmapCount);
    DDSetTransmit(255, 0, 255);
    const int pictures[] = {43, 46};
    started = started && DDLoadSurfaces(SurfaceTable, pictures, 2);
    Fonts[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 1, 0, &SurfaceTable[46], 1, 3, nullptr, 0);
    DDFillRectRGB(&BackBuffer, 0, 0, 640, 480, 0);
  }
  ~cRankScreen() {
    Fonts[1].Release();
    FontList.remove(&Fonts[1]);
    DDReleaseSurface(&SurfaceTable[43]);
    DDReleaseSurface(&SurfaceTable[46]);
    DDRelease();
    DestroyWindow(wnd);
    std::memset(PaletteTable, 0, sizeof PaletteTable);
  }
  // The first pixel of the w x h frame line at (x, y) (one dot thick, along x when h is 1)
  // that is not the frame's colour, as "x,y=rrggbb"; empty when the line is whole.
  static std::string Broken(int x, int y, int w, int h) {
    DDLockScope lock;
    if (!lock.Lock(&BackBuffer)) return "not readable";
    for (int r = y; r < y + h; ++r) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(lock.m_lpBits + r * lock.m_nPitch);
      for (int c = x; c < x + w; ++c) {
        const uint32_t rgb = row[c] & 0xFFFFFF;
        if (rgb == kFrameRgb) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%d,%d=%06x", c, r, static_cast<unsigned>(rgb));
        return text;
      }
    }
    return "";
  }
  // How many pixels of the w x h area at (x, y) have colour `rgb`.
  static int Count(int x, int y, int w, int h, uint32_t rgb) {
    DDLockScope lock;
    if (!lock.Lock(&BackBuffer)) return -1;
    int n = 0;
    for (int r = y; r < y + h; ++r) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(lock.m_lpBits + r * lock.m_nPitch);
      for (int c = x; c < x + w; ++c) n += (row[c] & 0xFFFFFF) == rgb;
    }
    return n;
  }
};

}  // namespace

TEST_F(StageRankingTest, PlacesOfAClear) {
  // Score table 500, 300, 100 and clear-time table 4000, 5000 of the stage.
  auto fill = [] {
    RankingFile.Reset();
    RankingFile.m_vTables[0].Insert("a", 500);
    RankingFile.m_vTables[0].Insert("b", 300);
    RankingFile.m_vTables[0].Insert("c", 100);
    RankingFile.m_vTables[2].Insert("d", 4000);
    RankingFile.m_vTables[2].Insert("e", 5000);
  };
  struct Case {
    const char* name;
    int word, course, nextStage, editor, stageScore, modeClearTime;
    int places[5];
    int eligible;
  };
  const Case cases[] = {
      {"every genre", 1, 0, 0, 0, 1, 1, {2, 0, 1, 0, 0}, 1},
      {"rankings off", 0, 0, 0, 0, 1, 1, {-1, -1, -1, -1, -1}, 0},
      {"the course goes on to stage 3's file", 1, 1, 3, 0, 1, 1, {-1, -1, -1, -1, -1}, 0},
      {"a next stage without a file ends the course", 1, 1, 2, 0, 1, 1, {2, 0, 1, 0, 0}, 1},
      {"last stage of a course", 1, 1, 0, 0, 1, 1, {2, 0, 1, 0, 0}, 1},
      {"started by the editor", 1, 0, 0, 1, 1, 1, {-1, -1, -1, -1, -1}, 0},
      {"stage without score, mode without clear time", 1, 0, 0, 0, 0, 0, {-1, 0, -1, 0, 0},
       1},
  };
  CreateDirectoryA("data", nullptr);
  CreateDirectoryA("data\\stg4", nullptr);
  ASSERT_TRUE(WriteTestFile("data\\stg4\\c01-3.stg4_987", "x"));  // stored stage 3 only
  for (const Case& c : cases) {
    fill();
    SceneManager.m_nRankingWord = c.word;
    Progress.m_bCourse = c.course;
    Progress.m_nNextStage = c.nextStage;
    g_bStartedByEditor = c.editor;
    PlayStage.m_vRankItem.assign(5, 1);
    PlayStage.m_vRankItem[0] = c.stageScore;
    SystemData.m_vRanking.At(1).m_vbFlags.assign(5, 1);
    SystemData.m_vRanking.At(1).m_vbFlags[2] = static_cast<unsigned char>(c.modeClearTime);
    m_pScene->FindRankPlaces();
    for (int g = 0; g < 5; ++g) EXPECT_EQ(m_pScene->m_anRankPlace[g], c.places[g]) << c.name;
    EXPECT_EQ(m_pScene->m_bRankEligible, c.eligible) << c.name;
  }
  // A full table of better scores ranks nothing.
  g_bStartedByEditor = 0;
  SceneManager.m_nRankingWord = 1;
  Progress.m_bCourse = 0;
  RankingFile.Reset();
  for (int i = 0; i < 20; ++i) RankingFile.m_vTables[0].Insert("z", 1000);
  PlayStage.m_vRankItem.assign(5, 0);
  PlayStage.m_vRankItem[0] = 1;
  m_pScene->FindRankPlaces();
  EXPECT_EQ(m_pScene->m_anRankPlace[0], -1);
  EXPECT_EQ(m_pScene->m_bRankEligible, 0);
}

TEST_F(StageRankingTest, FixedNameRegistersOnceSavesAndShowsTheTable) {
  OptionData.m_nRankingEntry = 3;  // automatic, fixed name
  OptionData.m_strRankingName = "fix";
  SystemData.m_vRanking.At(1).m_vbFlags = {1, 0, 1, 0, 0};
  PlayStage.m_vRankItem.assign(5, 1);
  RankingFile.m_vTables[0].Insert("a", 500);
  m_pScene->FindRankPlaces();
  ASSERT_EQ(m_pScene->m_bRankEligible, 1);
  Progress.m_nRankingGenre = 0;
  m_pScene->RegisterRanking();
  EXPECT_EQ(thRanking.m_hThread, nullptr) << "joined";
  EXPECT_GE(g_nDrawn.load(), 4) << "the display ran until decide";
  // Sound 16, the genre key's sound 6, then decide's 1; the genre went from score to
  // clear time.
  EXPECT_EQ(m_Services.m_vSounds, (cVector<int>{16, 6, 1}));
  EXPECT_EQ(Progress.m_nRankingGenre, 2);
  EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[1].m_strName, "fix");
  EXPECT_EQ(RankingFile.m_vTables[2].m_vEntries[0].m_nValue, 4500);
  EXPECT_EQ(RankingFile.m_vTables[1].m_vEntries[0].m_bUsed, 0) << "genre off: not entered";
  cRankFile saved;
  ASSERT_EQ(LoadRankFile(saved, 1, "data\\stg4\\c01.", 0, 0, 0), 1);
  EXPECT_EQ(saved.m_vTables[0].m_vEntries[1].m_nValue, 300);
  EXPECT_EQ(saved.m_vTables[2].m_vEntries[0].m_strName, "fix");
  // A second registration of the same result does nothing.
  m_Services.m_vSounds.clear();
  m_pScene->RegisterRanking();
  EXPECT_TRUE(m_Services.m_vSounds.empty());
  EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[2].m_bUsed, 0);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(StageRankingTest, NameTypedIntoDialog102) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "MLStageRankingMain";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, wc.lpszClassName, "main", WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr, wc.hInstance, nullptr);
  ASSERT_NE(main, nullptr);
  g_hMainWnd = main;
  OptionData.m_nRankingEntry = 0;  // manual, name typed
  Progress.m_strPlayerName = "old";
  SystemData.m_vRanking.At(1).m_vbFlags = {1, 0, 0, 0, 0};
  PlayStage.m_vRankItem.assign(5, 1);
  m_pScene->FindRankPlaces();
  std::string shown;
  {
    cDialogDriver driver;
    driver.Then([&](HWND dlg) {
      char text[64] = "";
      GetDlgItemTextA(dlg, kRankingNameEdit, text, sizeof text);
      shown = text;
      SetDlgItemTextA(dlg, kRankingNameEdit, "ken");
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kRankingNameOk, BN_CLICKED), 0);
    });
    m_pScene->RegisterRanking();
    EXPECT_EQ(driver.Unexpected(), 0);
    EXPECT_EQ(driver.Seen().size(), 1u) << "dialog 102 opened once";
  }
  g_hMainWnd = nullptr;
  DestroyWindow(main);
  EXPECT_EQ(shown, "old") << "the dialog starts from the player's name";
  EXPECT_EQ(Progress.m_strPlayerName, "ken");
  EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[0].m_strName, "ken");
  EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[0].m_nValue, 300);
  ASSERT_FALSE(m_Services.m_vSounds.empty());
  EXPECT_EQ(m_Services.m_vSounds[0], 16);
  cRankFile saved;
  ASSERT_EQ(LoadRankFile(saved, 1, "data\\stg4\\c01.", 0, 0, 0), 1);
  EXPECT_EQ(saved.m_vTables[0].m_vEntries[0].m_strName, "ken");
  EXPECT_EQ(g_bFatal, 0);
}

TEST_F(StageRankingTest, ResultScreenRegistersByF3OrOnLeaving) {
  SystemData.m_vRanking.At(1).m_vbFlags = {1, 0, 1, 0, 0};
  PlayStage.m_vRankItem.assign(5, 1);
  PlayStage.m_nShowClear = 0;  // the result can be left at once
  PlayStage.m_nNoWaitAfterClear = 0;
  struct Case {
    const char* name;
    int entry;       // ranking registration option
    int f3;          // F3 held on the first frame
    int hintLine;    // the play screen's hint line after the first frame
    int registered;  // after the first frame
  };
  const Case cases[] = {
      // Registered, the result no longer offers F3: the hint line comes back.
      {"manual: F3 registers", 1, 1, 1, 1},
      {"manual: nothing without F3", 1, 0, 0, 0},
      {"automatic: F3 does nothing", 3, 1, 1, 0},
  };
  for (const Case& c : cases) {
    OptionData.m_nRankingEntry = c.entry;
    RankingFile.Reset();
    m_pScene->FindRankPlaces();
    ASSERT_EQ(m_pScene->m_bRankEligible, 1) << c.name;
    m_pScene->m_nPhase = cSceneStage::kPhaseResult;
    m_pScene->m_nStep = 0;
    m_Services.m_vSounds.clear();
    g_nDrawn.store(0);
    g_bF3.store(c.f3);
    Inputs[0].m_wButtons = 0;
    m_pScene->Frame();
    g_bF3.store(0);
    EXPECT_EQ(m_pScene->m_bRankRegistered, c.registered) << c.name;
    EXPECT_EQ(g_nLastHint.load(), c.hintLine) << c.name;
    EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseResult) << c.name;
    if (c.registered) {
      EXPECT_EQ(m_Services.m_vSounds, (cVector<int>{16, 6, 1})) << c.name;
    } else {
      EXPECT_TRUE(m_Services.m_vSounds.empty()) << c.name;
    }
    // Decide, pressed anew, leaves: an automatic kind registers instead of the decide sound.
    Inputs[0].m_wButtons = 0;
    m_pScene->Frame();
    m_Services.m_vSounds.clear();
    g_nDrawn.store(0);
    Inputs[0].m_wButtons = 1;
    m_pScene->Frame();
    EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseFadeOut) << c.name;
    const cVector<int> leaving =
        c.entry == 3 ? cVector<int>{16, 6, 1} : cVector<int>{1};
    EXPECT_EQ(m_Services.m_vSounds, leaving) << c.name;
    EXPECT_EQ(RankingFile.m_vTables[0].m_vEntries[0].m_bUsed, c.registered || c.entry == 3)
        << c.name;
  }
  EXPECT_EQ(g_bFatal, 0);
}

// The opening play keeps its hint line on the result screen even where a manual registration
// would show the F3 hint.
TEST_F(StageRankingTest, TheOpeningPlaysResultKeepsItsHintLine) {
  SystemData.m_vRanking.At(1).m_vbFlags = {1, 0, 1, 0, 0};
  PlayStage.m_vRankItem.assign(5, 1);
  PlayStage.m_nNoWaitAfterClear = 0;
  OptionData.m_nRankingEntry = 1;
  const int savedSingle = g_bSingleStage, savedReset = g_bTitleResetCursor;
  for (int opening : {0, 1}) {
    g_bSingleStage = g_bTitleResetCursor = opening;
    RankingFile.Reset();
    m_pScene->FindRankPlaces();
    ASSERT_EQ(m_pScene->m_bRankEligible, 1) << opening;
    m_pScene->m_nPhase = cSceneStage::kPhaseResult;
    m_pScene->m_nStep = 0;
    g_nLastHint.store(-1);
    m_pScene->Frame();
    EXPECT_EQ(g_nLastHint.load(), opening) << "opening play " << opening;
  }
  g_bSingleStage = savedSingle;
  g_bTitleResetCursor = savedReset;
}

// Leaving the result of a challenge stage writes its ranking file and the challenge progress.
// A file that cannot be written is told to the player once, by the game's error box naming it;
// the other file is written all the same and the scene goes on to its fade-out.
TEST_F(StageRankingTest, AFailedRankingOrChallengeSaveIsToldOnceAndTheOtherIsWritten) {
  const char* rankings = "user_data\\challenge\\c01.rkg";
  const char* challenge = "user_data\\challenge\\Challenge.dat";
  struct Case {
    const char* name;
    const char* failing;  // the file that cannot be written
    bool replace;         // the old file cannot be replaced, else no file can be made beside it
  };
  const Case cases[] = {
      {"a ranking file that cannot be replaced", rankings, true},
      {"no ranking file can be made", rankings, false},
      {"a challenge file that cannot be replaced", challenge, true},
      {"no challenge file can be made", challenge, false},
  };
  SystemData.m_vRanking.At(1).m_vbFlags = {1, 0, 1, 0, 0};
  PlayStage.m_vRankItem.assign(5, 1);
  PlayStage.m_nShowClear = 0;
  PlayStage.m_nNoWaitAfterClear = 0;
  OptionData.m_nRankingEntry = 3;  // registered on leaving, with the fixed name
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {rankings, challenge}) {
      DeleteFileA(f);
      RemoveDirectoryA(f);
      RemoveDirectoryA((std::string(f) + ".tmp").c_str());
    }
    // A folder stands where the save must write.
    const std::string blocked = c.replace ? c.failing : std::string(c.failing) + ".tmp";
    ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
    RankingFile.Reset();
    Progress.m_vStates.assign(5, cStageState());
    m_pScene->m_bRankRegistered = 0;
    m_pScene->FindRankPlaces();
    ASSERT_EQ(m_pScene->m_bRankEligible, 1);
    m_pScene->m_nPhase = cSceneStage::kPhaseResult;
    m_pScene->m_nStep = 0;
    TakeRecordedMessageBoxes();
    Inputs[0].m_wButtons = 0;
    m_pScene->Frame();
    g_nDrawn.store(0);  // the ranking display's keys start over
    Inputs[0].m_wButtons = 1;
    m_pScene->Frame();
    EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseFadeOut);
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_EQ(boxes[0].text, std::string(c.failing) + " の保存に失敗しました！");
    EXPECT_EQ(g_bFatal, 0);
    const char* written = c.failing == rankings ? challenge : rankings;
    EXPECT_NE(GetFileAttributesA(written), INVALID_FILE_ATTRIBUTES) << written;
    RemoveDirectoryA(blocked.c_str());
    EXPECT_EQ(Progress.m_vStates.At(0).m_nState, 1) << "the clear counts all the same";
  }
  for (const char* f : {rankings, challenge}) {
    RemoveDirectoryA(f);
    RemoveDirectoryA((std::string(f) + ".tmp").c_str());
  }
}

// A result that leaves without waiting takes no keys: F1 is not served there.
TEST_F(StageRankingTest, AResultThatLeavesWithoutWaitingTakesNoReplaySaveKey) {
  const int savedSwitch = SystemData.m_bReplaySave, savedManual = SystemData.m_bReplayManualSave;
  const int savedOldDialog = SystemData.m_bOldFileDialog;
  SystemData.m_bReplaySave = 1;
  SystemData.m_bReplayManualSave = 1;
  SystemData.m_bOldFileDialog = 0;
  PlayStage.m_nAllowReplay = 1;
  PlayStage.m_nShowClear = 1;  // 50 frames before the result leaves
  Replay.RecordFrame(1, 1);
  for (int noWait : {0, 1}) {
    PlayStage.m_nNoWaitAfterClear = noWait;
    m_pScene->m_nPhase = cSceneStage::kPhaseResult;
    m_pScene->m_nStep = 0;
    Inputs[0].m_wButtons = 0;
    g_nDrawn.store(0);
    g_bF1.store(1);
    m_pScene->Frame();
    g_bF1.store(0);
    EXPECT_EQ(g_nDrawn.load(), noWait) << "served (no frame drawn) only while waiting";
    EXPECT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseResult) << noWait;
  }
  Replay.Empty();
  SystemData.m_bReplaySave = savedSwitch;
  SystemData.m_bReplayManualSave = savedManual;
  SystemData.m_bOldFileDialog = savedOldDialog;
  EXPECT_EQ(g_bFatal, 0);
}

// F1 and F2 are served in the result, game-over, pause and continue phases too; a served
// request skips the rest of that frame (nothing is drawn, the phase stays).
TEST_F(StageRankingTest, ReplaySaveKeysAreServedOutsidePlayToo) {
  const int savedSwitch = SystemData.m_bReplaySave, savedManual = SystemData.m_bReplayManualSave;
  const int savedOldDialog = SystemData.m_bOldFileDialog;
  SystemData.m_bReplaySave = 1;
  SystemData.m_bReplayManualSave = 1;
  SystemData.m_bOldFileDialog = 0;
  PlayStage.m_nAllowReplay = 1;
  Replay.RecordFrame(1, 1);
  for (int phase : {cSceneStage::kPhaseResult, cSceneStage::kPhaseGameOver,
                    cSceneStage::kPhasePause, cSceneStage::kPhaseContinue}) {
    for (int f1 : {1, 0}) {
      m_pScene->m_nPhase = phase;
      m_pScene->m_nStep = 0;
      Inputs[0].m_wButtons = 0;
      g_nDrawn.store(0);
      g_bF1.store(f1);
      m_pScene->Frame();
      g_bF1.store(0);
      EXPECT_EQ(g_nDrawn.load() == 0, f1 == 1) << "phase " << phase << " F1 " << f1;
      EXPECT_EQ(m_pScene->m_nPhase, phase) << "phase " << phase << " F1 " << f1;
    }
  }
  Replay.Empty();
  SystemData.m_bReplaySave = savedSwitch;
  SystemData.m_bReplayManualSave = savedManual;
  SystemData.m_bOldFileDialog = savedOldDialog;
  EXPECT_EQ(g_bFatal, 0);
}

// The ranking display after a registration draws its title and the place marker inside the
// table's frame: the frame's lines stay whole, with a dot of the window between them and the
// title or the marker.
TEST_F(StageRankingTest, TheRankingDisplaysTitleAndMarkerStayInsideTheFrame) {
  cRankScreen screen;
  ASSERT_TRUE(screen.started);
  OptionData.m_nRankingEntry = 3;  // automatic, fixed name
  OptionData.m_strRankingName = "fix";
  SystemData.m_vRanking.At(1).m_vbFlags = {1, 0, 1, 0, 0};
  PlayStage.m_vRankItem.assign(5, 1);
  RankingFile.m_vTables[0].Insert("a", 500);
  m_pScene->FindRankPlaces();
  ASSERT_EQ(m_pScene->m_bRankEligible, 1);
  Progress.m_nRankingGenre = 0;
  m_pScene->RegisterRanking();  // 'V' on its second frame, decide from its fourth
  ASSERT_GE(g_nDrawn.load(), 4);
  // The last frame drawn shows the clear-time table, this play at its first place; the table
  // stands at (184, 64), its frame one dot around the window of 270 x 351 inside it.
  EXPECT_GT(screen.Count(184, 64, 272, 353, kTextRgb), 0) << "the table's texts";
  EXPECT_EQ(screen.Count(186, 80, 16, 16, 0xFF0000), 16 * 16) << "the marker at place 1";
  EXPECT_EQ(screen.Broken(184, 64, 272, 1), "") << "the top line";
  EXPECT_EQ(screen.Broken(184, 64, 1, 353), "") << "the left line";
  // A dot of the window between the frame and what is drawn inside it.
  EXPECT_EQ(screen.Count(185, 65, 270, 1, kTextRgb), 0) << "the title clear of the top line";
  EXPECT_EQ(screen.Count(185, 65, 1, 351, 0xFF0000), 0) << "the marker clear of the left line";
  EXPECT_EQ(screen.Broken(184, 64 + 352, 272, 1), "") << "the bottom line";
  EXPECT_EQ(g_bFatal, 0);
}

// The result panel marks the row of each genre that reached a place, one dot off its frame:
// the score did not rank, the clear time did, so only the clear time's row (the second) is
// marked.
TEST_F(StageRankingTest, TheResultPanelMarksTheRowOfEachPlaceInsideItsFrame) {
  cRankScreen screen;
  ASSERT_TRUE(screen.started);
  OptionData.m_nRankingEntry = 1;  // manual: the result waits
  SystemData.m_vRanking.At(1).m_vbFlags = {1, 0, 1, 0, 0};
  PlayStage.m_vRankItem.assign(5, 1);
  PlayStage.m_nShowClear = 0;
  PlayStage.m_nNoWaitAfterClear = 0;
  for (int i = 0; i < 20; ++i) RankingFile.m_vTables[0].Insert("z", 1000);
  m_pScene->FindRankPlaces();
  ASSERT_EQ(m_pScene->m_anRankPlace[0], -1);
  ASSERT_EQ(m_pScene->m_anRankPlace[2], 0);
  m_pScene->m_nPhase = cSceneStage::kPhaseResult;
  m_pScene->m_nStep = 0;
  Inputs[0].m_wButtons = 0;
  m_pScene->Frame();
  m_pScene->Frame();
  ASSERT_EQ(m_pScene->m_nPhase, cSceneStage::kPhaseResult);
  // The panel at (336, 224): two rows, score then clear time; its frame one dot around.
  EXPECT_GT(screen.Count(336, 224, 200, 32, kTextRgb), 0) << "the rows' texts";
  EXPECT_EQ(screen.Count(337, 240, 16, 16, 0xFF0000), 16 * 16) << "the clear time's row";
  EXPECT_EQ(screen.Count(335, 223, 20, 17, 0xFF0000), 0) << "nothing on the score's row";
  EXPECT_EQ(screen.Count(336, 224, 1, 32, 0xFF0000), 0) << "one dot off the frame";
  EXPECT_EQ(screen.Broken(335, 223, 1, 34), "") << "the left line";
  EXPECT_EQ(g_bFatal, 0);
}
