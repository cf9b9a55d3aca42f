// The world map and its menu driven frame by frame through the scene manager with scripted
// keys: stages started on arrival or asked for, the way back from a stage, the marker's
// walk, a missing stage file, and the menu's saves, autosave and title question.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/menu_cursor.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_wnd.h"
#include "game/app/save_slots.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_slots.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/records/course_rules.h"
#include "game/data/system_ini_game.h"
#include "game/draw/chara_draw.h"
#include "game/draw/flash_colours.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_device.h"
#include "game/graphics/dd_fade.h"
#include "game/graphics/dd_text.h"
#include "game/graphics/graphics_fixture.h"
#include "support/file_fixture.h"

namespace {

std::set<int> g_Held;
bool HeldKey(int vk) { return g_Held.count(vk) != 0; }
std::vector<int> g_Sounds;

LRESULT CALLBACK RecordingProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kMsgPlaySound: g_Sounds.push_back(static_cast<int>(wp)); return 0;
    case kMsgMusic: return 0;
    default: return DefWindowProcA(wnd, msg, wp, lp);
  }
}

uint32_t Checks(int x, int y) { return (x / 16 + y / 16) % 2 ? 0x3060A0 : 0xC0C0C0; }

// Worlds of the test map.
enum { kWorldStage = 1, kWorldMissing = 2, kWorldPassable = 3 };

cEdWorldEvent WorldEvent(int world, const char* stage, int passable) {
  cEdWorldEvent event;
  cEdWorldEventEntry& e = event.m_Pages[0];
  e.m_nType = 0;
  e.m_nWorldNumber = world;
  e.m_nPassableUncleared = passable;
  e.m_strStartStage = stage;
  e.m_strWorldName = "丘";
  return event;
}

class WorldMapSceneTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    m_BackDefinition = BitmapTable[55];
    ResetTestFolder("world_map_scenes");
    SetCurrentDirectoryA("world_map_scenes");
    for (const char* folder : {"bmp", "user_data", "user_data\\story", "data", "data\\stg4"})
      CreateDirectoryA(folder, nullptr);
    WriteBitmap24("bmp\\Accessory.bmp", 128, 128, Checks);
    WriteBitmap24("bmp\\Window.bmp", 64, 64, Checks);
    WriteBitmap24("bmp\\WorldMapChip.bmp", 160, 64, Checks);
    WriteBitmap24("bmp\\WorldEvent.bmp", 64, 64, Checks);
    DDRelease();
    ASSERT_TRUE(DDInit(UseD3D(), m_hWnd, 640, 480, 32, false, 1, 1, 60, false, SurfaceTable,
                       BitmapTable, kBitmapCount));
    Fonts[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 1, 0, &SurfaceTable[46], 1, 3, nullptr, 0);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MLWorldMapMain";
    RegisterClassA(&wc);
    m_hMain = CreateWindowExA(0, wc.lpszClassName, "main", WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr, wc.hInstance, nullptr);
    g_hMainWnd = m_hMain;
    SystemData = cEdSysData();
    SystemData.m_vbInfiniteLives[0] = 0;
    SystemData.m_vnInitialLives[0] = 3;
    SceneManager.DeleteAll();
    SceneManager.SetFactory(nullptr);
    SceneManager.m_nCurrent = SceneManager.m_nNext = SceneManager.m_nPrevious = 0;
    SceneManager.m_nGameMode = 0;
    SceneManager.m_nFrameRate = 60;
    SceneManager.m_nFadeStep = 10;
    SystemIni.ShowFps = 0;
    DDResetFades();
    g_Held.clear();
    g_Sounds.clear();
    SetKeyStateQuery(HeldKey);
    for (cInput& in : Inputs) in.SetRepeat(18, 6);
    TakeRecordedMessageBoxes();
    BuildMap();
    WriteStage("data\\stg4\\W1-1.stg4_987");
    Progress.Reset(0);
    Progress.m_nLives = 2;
  }
  void TearDown() override {
    SceneManager.DeleteAll();
    SetKeyStateQuery(nullptr);
    g_hMainWnd = nullptr;
    DestroyWindow(m_hMain);
    Fonts[1].Release();
    FontList.remove(&Fonts[1]);
    WorldMap = cEdWorldMap();
    BitmapTable[55] = m_BackDefinition;  // the map named its background picture there
    PlayStage = cEdStage(kStageBare);
    LoadedStage = cEdStage(kStageBare);
    PlayerCharaData = cEdChara();
    g_bFatal = 0;
    TakeRecordedMessageBoxes();
    SetCurrentDirectoryA("..");
    ASSERT_TRUE(Start(false, 32));
    GraphicsTest::TearDown();
  }

  // 12 x 10 cells of chip 0; chip 1 (impassable) at (4, 4). The stage of world 1 at (5, 5),
  // world 2 whose file is missing at (7, 5), the passable world 3 at (3, 5); all impassable
  // until cleared except world 3.
  void BuildMap() {
    WorldMap = cEdWorldMap();
    WorldMap.SetSize(12, 10);
    WorldMap.m_Chips.resize(2);
    WorldMap.m_Chips[0].m_nImpassable = 0;
    WorldMap.m_Chips[1].m_nImpassable = 1;
    WorldMap.m_Chips[1].m_nGraphic = 1;
    WorldMap.ClearGrid();
    WorldMap.Cell(4, 4) = 1;
    WorldMap.m_Events.clear();
    WorldMap.PutEvent(WorldEvent(kWorldStage, "data\\stg4\\W1-1.stg4", 0), 5, 5);
    WorldMap.PutEvent(WorldEvent(kWorldMissing, "data\\stg4\\Gone-1.stg4", 0), 7, 5);
    WorldMap.PutEvent(WorldEvent(kWorldPassable, "data\\stg4\\W1-1.stg4", 1), 3, 5);
  }
  // A stage with one player character.
  static void WriteStage(const char* path) {
    cEdStage stage;
    cEdChara& player = stage.m_vChara[stage.CellIndex(1, 3)];
    player.m_sGraphic = 4;
    player.m_cOperator = 0;  // operated by the player
    ASSERT_EQ(stage.SaveFile(path), 1);
  }

  void Frame(std::initializer_list<int> keys = {}) {
    g_Held = keys;
    ASSERT_EQ(SceneManager.Frame(), 1);
  }
  void Press(int vk) {
    Frame({vk});
    Frame();
  }
  // Enters scene `id` coming from `previous`, until its fade-in has ended.
  template <class Scene>
  Scene* Open(int id, int previous) {
    SceneManager.DeleteAll();
    SceneManager.m_nCurrent = id;
    SceneManager.m_nPrevious = previous;
    for (int i = 0; i < 30; ++i) {
      Frame();
      cScene* scene = SceneManager.Scene(id);
      if (scene && scene->m_nPhase >= 1) return static_cast<Scene*>(scene);
    }
    ADD_FAILURE() << "scene " << id << " did not fade in";
    return nullptr;
  }
  cSceneWorldMap* OpenMap(int col, int row, int previous) {
    Progress.m_nMapX = col;
    Progress.m_nMapY = row;
    return Open<cSceneWorldMap>(kSceneWorldMap, previous);
  }
  std::vector<int> Sounds() {
    std::vector<int> s = g_Sounds;
    g_Sounds.clear();
    return s;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : TakeRecordedMessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  HWND m_hMain = nullptr;
  DDBMPDATA m_BackDefinition = {};
};

TEST_P(WorldMapSceneTest, AnUnclearedImpassableStageStartsOnArrivalButNotBackFromTheMenu) {
  struct Case {
    const char* name;
    int previous, cleared;
    int phase;  // right after the fade-in
  };
  const Case cases[] = {
      {"a new game on the stage", kSceneTitle, 0, cSceneWorldMap::kPhaseFadeOut},
      {"back from the map menu", kSceneMapMenu, 0, cSceneWorldMap::kPhaseMap},
      {"a cleared stage", kSceneTitle, 1, cSceneWorldMap::kPhaseMap},
  };
  for (const Case& c : cases) {
    Progress.m_vnWorldFlags[kWorldStage] = c.cleared;
    Progress.m_nStage = Progress.m_nWorld = 0;
    PlayStage = cEdStage(kStageBare);
    cSceneWorldMap* map = OpenMap(5, 5, c.previous);
    ASSERT_NE(map, nullptr) << c.name;
    for (const std::string& box : Boxes()) ADD_FAILURE() << box;
    EXPECT_EQ(map->m_nPhase, c.phase) << c.name;
    if (c.phase == cSceneWorldMap::kPhaseFadeOut) {
      EXPECT_EQ(SceneManager.m_nNext, kSceneStage) << c.name;
      EXPECT_EQ(Progress.m_nWorld, kWorldStage);
      EXPECT_EQ(Progress.m_nStage, 1);
      EXPECT_EQ(Progress.m_strStagePath, "data\\stg4\\W1.");
      EXPECT_EQ(Progress.m_bCourse, 1);
      EXPECT_EQ(Progress.m_nStartLives, 3);
      EXPECT_EQ(PlayStage.m_strLoadPath, "data\\stg4\\W1-1.stg4_987");
      continue;
    }
    // Not started: an impassable stage asks, a cleared one waits for decide.
    Frame();
    EXPECT_EQ(map->m_nPhase, c.cleared ? cSceneWorldMap::kPhaseMap
                                       : cSceneWorldMap::kPhaseQuestion) << c.name;
    EXPECT_EQ(map->MarkerCol(), 5);
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(WorldMapSceneTest, BackFromAStageTheMarkerReturnsUnlessTheStageWasCleared) {
  for (int cleared : {0, 1}) {
    Progress.m_vnWorldFlags[kWorldStage] = cleared;
    Progress.m_bBackToMap = 1;
    Progress.m_nPrevMapX = 6;
    Progress.m_nPrevMapY = 5;
    cSceneWorldMap* map = OpenMap(5, 5, kSceneStage);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseMap) << cleared;
    EXPECT_EQ(Progress.m_bBackToMap, 0);
    EXPECT_EQ(map->MarkerCol(), cleared ? 5 : 6) << cleared;
    EXPECT_EQ(map->MarkerRow(), 5);
    Frame();
    EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseMap) << "nothing asks or starts";
  }
}

TEST_P(WorldMapSceneTest, AMissingStageFileOnArrivalKeepsTheGameOnTheMap) {
  cSceneWorldMap* map = OpenMap(7, 5, kSceneTitle);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "ステージファイル data\\stg4\\Gone-1.stg4 が読み込めません！"});
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseMap);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseMap) << "no question on the same cell again";
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(map->MarkerCol(), 7);
  // Walking off and back asks again; the failed load cannot start the stage and the
  // marker goes back off the stage.
  Press(VK_LEFT);
  EXPECT_EQ(map->MarkerCol(), 6);
  Press(VK_RIGHT);
  EXPECT_EQ(map->MarkerCol(), 7);
  EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseQuestion);
  Frame();
  EXPECT_EQ(Boxes().size(), 1u);
  Press(VK_UP);  // row 0, "ステージに挑む"
  Sounds();
  Press('Z');
  EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseMap);
  EXPECT_EQ(map->MarkerCol(), 6);
  EXPECT_EQ(g_bFatal, 0);
}

TEST_P(WorldMapSceneTest, TheMarkerWalksStopsAtBlockedCellsAndAsksOnDecide) {
  cSceneWorldMap* map = OpenMap(4, 5, kSceneTitle);
  ASSERT_NE(map, nullptr);
  Press(VK_UP);  // the impassable chip at (4, 4)
  EXPECT_EQ(map->MarkerRow(), 5);
  EXPECT_EQ(map->m_nFacing, 1);
  EXPECT_EQ(Progress.m_nMapFacing, 1);
  Press(VK_LEFT);  // onto the passable world 3: no question by itself
  EXPECT_EQ(map->MarkerCol(), 3);
  EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseMap);
  EXPECT_EQ(Progress.m_nPrevMapX, 4);
  EXPECT_EQ(Progress.m_strStagePath, "data\\stg4\\W1.") << "the stage was selected";
  Sounds();
  Press('Z');
  EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseQuestion);
  EXPECT_EQ(MenuCursor.m_lpTop->nRow, 1) << "the question starts on \"やっぱりやめる\"";
  Press('X');
  EXPECT_EQ(Sounds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseMap);
  EXPECT_EQ(map->MarkerCol(), 3) << "a passable stage keeps the marker";
  // Decide on "ステージに挑む" starts it.
  Press('Z');
  Press(VK_UP);
  Press('Z');
  EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseFadeOut);
  EXPECT_EQ(SceneManager.m_nNext, kSceneStage);
  EXPECT_EQ(Progress.m_nWorld, kWorldPassable);
  EXPECT_EQ(Progress.m_nMapX, 3);
  // Cancel on the map goes to the map menu with the position kept.
  map = OpenMap(2, 2, kSceneMapMenu);
  ASSERT_NE(map, nullptr);
  Press(VK_DOWN);
  Sounds();
  Press('X');
  EXPECT_EQ(Sounds(), std::vector<int>{4});
  EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseFadeOut);
  EXPECT_EQ(SceneManager.m_nNext, kSceneMapMenu);
  EXPECT_EQ(Progress.m_nMapY, 3);
  EXPECT_TRUE(Boxes().empty());
}

// A wall stands on the map while its page's condition on a common variable holds, by the
// comparison codes: "の倍数である" tests the absolute value and holds for 0, "の倍数でない"
// never holds for 0.
TEST_P(WorldMapSceneTest, AWallStandsWhileItsVariableConditionHolds) {
  struct Case {
    const char* name;
    int compare, value, var;
    bool blocked;
  } cases[] = {
      {"-6 の倍数である 3", 6, 3, -6, true},
      {"7 の倍数である 3", 6, 3, 7, false},
      {"7 の倍数である 0", 6, 0, 7, true},
      {"7 の倍数でない 0", 7, 0, 7, false},
      {"7 より上 6", 4, 6, 7, true},
      {"6 より上 6", 4, 6, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildMap();
    cEdWorldEvent wall;
    cEdWorldEventEntry& e = wall.m_Pages[0];
    e.m_nType = kWorldEntryWall;
    e.m_nCondVar = 12;
    e.m_nCondCompare = c.compare;
    e.m_nCondValue = c.value;
    WorldMap.PutEvent(wall, 4, 6);
    Progress.m_vnCommonVars[12] = c.var;
    cSceneWorldMap* map = OpenMap(4, 5, kSceneTitle);
    ASSERT_NE(map, nullptr);
    Press(VK_DOWN);
    EXPECT_EQ(map->MarkerRow(), c.blocked ? 5 : 6);
  }
  EXPECT_TRUE(Boxes().empty());
}

// The 32 x 32 pixels of the back buffer at view cell (column, row).
std::vector<uint32_t> ViewCell(int column, int row) {
  std::vector<uint32_t> out;
  DDLockScope lock;
  if (!lock.Lock(&BackBuffer)) return out;
  for (int y = 32 * row; y < 32 * row + 32; ++y) {
    const uint32_t* line = reinterpret_cast<const uint32_t*>(lock.m_lpBits + y * lock.m_nPitch);
    for (int x = 32 * column; x < 32 * column + 32; ++x) out.push_back(line[x] & 0xFFFFFF);
  }
  return out;
}

// Near the map's edges the view reaches past them: those view cells show the chip of the
// edge cell beside them (here chip 0, a checked pattern), not the bare background colour.
TEST_P(WorldMapSceneTest, ViewCellsPastTheMapsEdgesShowTheEdgeChips) {
  WorldMap.m_nBackColour = 200;
  struct Case {
    const char* name;
    int col, row;            // the marker
    int outCol, outRow;      // a view cell past an edge
    int edgeCol, edgeRow;    // the view cell of the edge cell it repeats
  };
  const Case cases[] = {
      {"left and top", 2, 5, 0, 3, 7, 3},       // view from (-7, -2): map cell (0, 1)
      {"right and bottom", 11, 9, 19, 14, 9, 6},  // view from (2, 2): map cell (11, 8)
  };
  for (const Case& c : cases) {
    cSceneWorldMap* map = OpenMap(c.col, c.row, kSceneMapMenu);
    ASSERT_NE(map, nullptr) << c.name;
    Frame();
    const std::vector<uint32_t> out = ViewCell(c.outCol, c.outRow);
    const std::vector<uint32_t> edge = ViewCell(c.edgeCol, c.edgeRow);
    ASSERT_EQ(out.size(), 32u * 32u) << c.name;
    EXPECT_EQ(std::set<uint32_t>(edge.begin(), edge.end()).size(), 2u) << c.name;
    EXPECT_EQ(out, edge) << c.name;
  }
  // A step right scrolls the view; the cells still past the left edge are drawn as well.
  OpenMap(2, 5, kSceneMapMenu);
  Press(VK_RIGHT);
  Frame();
  EXPECT_EQ(ViewCell(0, 3), ViewCell(6, 3));
}

TEST_P(WorldMapSceneTest, RankingKeysSwitchThePanelAndStepTheGenresOnAStage) {
  struct Case {
    const char* name;
    int rankingOn;
    std::vector<unsigned char> genres;
    int panelBefore;
    int genreSelected;  // the first enabled genre, set when the stage is selected
    int key;
    std::vector<int> sounds;
    int panelAfter, genreAfter;
  };
  const Case cases[] = {
      {"panel on", 1, {1, 1, 0, 0, 0}, 0, 0, 'C', {6}, 1, 0},
      {"panel off again", 1, {1, 1, 0, 0, 0}, 1, 0, 'C', {6}, 0, 0},
      {"ranking off: the panel goes, silently", 0, {1, 1, 0, 0, 0}, 1, 0, 'C', {}, 0, 0},
      {"next enabled genre", 1, {1, 0, 1, 0, 0}, 1, 0, 'V', {6}, 1, 2},
      {"one genre: no step", 1, {0, 0, 0, 1, 0}, 1, 3, 'V', {}, 1, 3},
  };
  for (const Case& c : cases) {
    cEdFlagSet& story = SystemData.m_vRanking.At(0);
    story.m_nValue = c.rankingOn;
    story.m_vbFlags.assign(c.genres.begin(), c.genres.end());
    SceneManager.m_nPlayKind = 0;
    SceneManager.m_nRankingWord = c.rankingOn;
    Progress.m_bRankingPanel = c.panelBefore;
    Progress.m_nRankingGenre = 0;
    cSceneWorldMap* map = OpenMap(3, 5, kSceneTitle);  // the passable world 3
    ASSERT_NE(map, nullptr) << c.name;
    ASSERT_NE(map->m_pEntry, nullptr) << c.name;
    EXPECT_EQ(Progress.m_nRankingGenre, c.genreSelected) << c.name;
    Sounds();
    Press(c.key);
    EXPECT_EQ(Sounds(), c.sounds) << c.name;
    EXPECT_EQ(Progress.m_bRankingPanel, c.panelAfter) << c.name;
    EXPECT_EQ(Progress.m_nRankingGenre, c.genreAfter) << c.name;
    EXPECT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseMap) << c.name;
  }
  EXPECT_EQ(g_bFatal, 0);
}

// ---- Map menu ----------------------------------------------------------------------------

TEST_P(WorldMapSceneTest, MapMenuSavesIntoASlotAndSwitchesAutosave) {
  Progress.m_nSaveSlot = -1;
  Progress.m_bAutoSave = 0;
  Progress.m_nScore = 77;
  for (int i = 0; i < 4; ++i) SystemData.m_vMapMenu[i].m_bEnable = 1;
  cSceneMapMenu* menu = Open<cSceneMapMenu>(kSceneMapMenu, kSceneWorldMap);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->ShownCount(), 4);
  // Autosave without a slot: the message alone, closed by decide.
  Press(VK_DOWN);
  Press('Z');
  EXPECT_EQ(menu->m_nPhase, cSceneMapMenu::kPhaseAutoSave);
  Frame();
  EXPECT_EQ(menu->m_nStep, 2);
  Press('Z');
  EXPECT_EQ(menu->m_nPhase, cSceneMapMenu::kPhaseMenu);
  EXPECT_EQ(Progress.m_bAutoSave, 0);
  // Save into slot 1 ("Story01.dat"), which holds a save cut short: the list stays open for
  // another save, and shows the slot's new time stamp.
  ASSERT_TRUE(WriteTestFile("user_data\\story\\Story01.dat", std::string("\xdb\x03\0\0\x05", 5)));
  Press(VK_UP);
  Press('Z');
  EXPECT_EQ(menu->m_nPhase, cSceneMapMenu::kPhaseSave);
  Frame();
  EXPECT_EQ(menu->m_nSlotPage, 10);
  EXPECT_EQ(SaveHeaders[0].m_bDamaged, 1);
  Press('Z');
  Sounds();
  Press(VK_UP);  // "セーブする"
  Press('Z');
  EXPECT_EQ(Sounds(), std::vector<int>{5});
  EXPECT_EQ(Progress.m_nSaveSlot, 0);
  EXPECT_EQ(SaveHeaders[0].m_bUsed, 1);
  EXPECT_EQ(SaveHeaders[0].m_bDamaged, 0);
  cProgress saved;
  ASSERT_EQ(saved.LoadFile("user_data\\story\\Story01.dat"), 1);
  EXPECT_EQ(saved.m_nScore, 77);
  EXPECT_EQ(menu->m_nPhase, cSceneMapMenu::kPhaseSave);
  // A slot that cannot be written: the buzzer, not the save sound, and one box that names the
  // file; header and slot in use stay, and the menu goes on.
  TakeRecordedMessageBoxes();
  ASSERT_TRUE(CreateDirectoryA("user_data\\story\\Story02.dat", nullptr));
  Press(VK_DOWN);
  Press('Z');
  Press(VK_UP);
  Press('Z');
  EXPECT_EQ(Sounds(), (std::vector<int>{1, 3}));
  EXPECT_EQ(Progress.m_nSaveSlot, 0);
  EXPECT_EQ(SaveHeaders[1].m_bUsed, 0) << "the header stays as it was";
  {
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_EQ(boxes[0].text, "user_data\\story\\Story02.dat の保存に失敗しました！");
    EXPECT_EQ(g_bFatal, 0);
  }
  Press('X');
  EXPECT_EQ(menu->m_nPhase, cSceneMapMenu::kPhaseMenu);
  // With a slot, autosave on writes the slot first and turns the switch on.
  Progress.m_nScore = 88;
  Press(VK_DOWN);
  Press('Z');
  Frame();
  EXPECT_EQ(menu->m_nStep, 1);
  EXPECT_EQ(MenuCursor.m_lpTop->nRow, 1) << "the switch is off";
  Press(VK_UP);
  Press('Z');
  EXPECT_EQ(Progress.m_bAutoSave, 1);
  ASSERT_EQ(saved.LoadFile("user_data\\story\\Story01.dat"), 1);
  EXPECT_EQ(saved.m_nScore, 88);
  EXPECT_EQ(saved.m_bAutoSave, 0) << "the file keeps the switch as it was";
  EXPECT_EQ(menu->m_nPhase, cSceneMapMenu::kPhaseMenu);
}

TEST_P(WorldMapSceneTest, MapMenuTitleQuestionStartsOnNoAndBackReturnsToTheMap) {
  SystemData.m_vMapMenu[3].m_bEnable = 1;
  cSceneMapMenu* menu = Open<cSceneMapMenu>(kSceneMapMenu, kSceneWorldMap);
  ASSERT_NE(menu, nullptr);
  Press(VK_UP);  // the last command, "タイトルへ"
  Press('Z');
  EXPECT_EQ(menu->m_nPhase, cSceneMapMenu::kPhaseTitle);
  Frame();
  EXPECT_EQ(MenuCursor.m_lpTop->nRow, 1);
  Press('Z');
  EXPECT_EQ(menu->m_nPhase, cSceneMapMenu::kPhaseMenu);
  Press('Z');
  Press(VK_UP);
  Press('Z');
  EXPECT_EQ(menu->m_nPhase, cSceneMapMenu::kPhaseFadeOut);
  EXPECT_EQ(SceneManager.m_nNext, kSceneTitle);
  // Cancel goes back to the map, which then starts nothing on an impassable stage.
  menu = Open<cSceneMapMenu>(kSceneMapMenu, kSceneWorldMap);
  ASSERT_NE(menu, nullptr);
  Press('X');
  EXPECT_EQ(menu->m_nPhase, cSceneMapMenu::kPhaseFadeOut);
  EXPECT_EQ(SceneManager.m_nNext, kSceneWorldMap);
  Progress.m_nMapX = Progress.m_nMapY = 5;
  for (int i = 0; i < 40 && !(SceneManager.m_nCurrent == kSceneWorldMap &&
                              SceneManager.Scene(kSceneWorldMap) &&
                              SceneManager.Scene(kSceneWorldMap)->m_nPhase >= 1);
       ++i)
    Frame();
  ASSERT_EQ(SceneManager.m_nCurrent, kSceneWorldMap);
  EXPECT_EQ(SceneManager.m_nPrevious, kSceneMapMenu);
  EXPECT_EQ(SceneManager.Scene(kSceneWorldMap)->m_nPhase, cSceneWorldMap::kPhaseMap);
}

// The flashing colours of the display effects pulse under Direct3D: the map moves them once
// in every frame it draws, on the map and while it asks about a stage, as the other menus do.
class WorldMapFlashTest : public WorldMapSceneTest {};

TEST_P(WorldMapFlashTest, EveryFrameOfTheMapMovesTheFlashColoursOnce) {
  const int savedSpeed = SystemData.m_nInvincibleEffectSpeed;
  SystemData.m_nInvincibleEffectSpeed = 10;
  cSceneWorldMap* map = OpenMap(3, 5, kSceneTitle);  // on the passable world 3
  ASSERT_NE(map, nullptr);
  ResetFlashColours();
  // The grey of entry 1 is the pulse before each step: 0, 10, 20, ...
  const auto grey = [] { return static_cast<int>(DisplayEffectColours[1].dwColour & 0xFF); };
  for (int f = 0; f < 4; ++f) {
    Frame();
    EXPECT_EQ(grey(), 10 * f) << "map frame " << f;
  }
  Press('Z');
  ASSERT_EQ(map->m_nPhase, cSceneWorldMap::kPhaseQuestion);
  const int asked = grey();
  for (int f = 1; f <= 3; ++f) {
    Frame();
    EXPECT_EQ(grey(), asked + 10 * f) << "question frame " << f;
  }
  SystemData.m_nInvincibleEffectSpeed = savedSpeed;
  ResetFlashColours();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(DirectDraw, WorldMapSceneTest, testing::Values(false), BackendName);
INSTANTIATE_TEST_SUITE_P(Direct3D, WorldMapFlashTest, testing::Values(true), BackendName);
