// The story road through the whole game player, run in-process on a copy of the shipped
// project: a new game, the world map, the demo stage asked for on arrival and cleared, back
// on the map with the world's flag, the map menu's save into "Story01.dat", and a second run
// that continues that save.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/game_wnd.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_slots.h"
#include "game/data/game_globals.h"
#include "game/graphics/dd_types.h"
#include "model/database_global.h"
#include "support/file_fixture.h"

namespace {

// The road's limit, restarted by each test.
cTestDeadline g_Deadline;

constexpr char kSlotFile[] = "user_data\\story\\Story01.dat";

// What the scripted player does and saw.
struct StoryRoad : cRoadClock {
  bool continuing = false;  // the second run: "つづきから" on slot 1
  int mapVisits = 0;
  bool cleared = false, saved = false, done = false, timedOut = false;
  bool autoSaved = false;  // the slot file was written on the way back to the map
  int resultPhaseSeen = 0;
  // Seen on the map after the clear (first run) or after continuing (second run).
  int flagAfter = -1, markerCol = -1, markerRow = -1, mapColours = -1;
  // The new game's first map screen: its distinct colours, and the view columns left of the
  // map: their width in pixels and the distinct colours drawn there.
  int newMapColours = -1, leftStripWidth = -1, leftStripColours = -1;
  int nextFromResult = -1;
};
StoryRoad g_Road;

void Finish() {
  g_Road.done = true;
  CloseGame();
}

// The scripted clear: asked for by the driver, made by the stage-play scene itself on the
// game thread after its frame, as a clear found by the play frame would be.
std::atomic<int> g_bClearWanted{0};
std::atomic<int> g_nWorldCleared{0};

class cScriptedStage : public cSceneStage {
 public:
  void Frame() override {
    cSceneStage::Frame();
    if (g_bClearWanted.load() && m_nPhase == kPhasePlay && Play().m_nPlayFrame > 30) {
      g_bClearWanted.store(0);
      g_nWorldCleared.store(Progress.m_nWorld);
      ClearStage();
    }
  }
};

// The program's scenes, with the scripted stage play as the live one.
cScene* RoadScenes(int id) {
  if (id != kSceneStage) return CreateScene(id);
  cSceneStage* stage = new cScriptedStage;
  StagePlay = stage;
  return stage;
}

void OnMap(cSceneWorldMap* map) {
  StoryRoad& r = g_Road;
  if (map->m_nPhase == cSceneWorldMap::kPhaseQuestion) return ChooseRow(0);  // "ステージに挑む"
  if (map->m_nPhase != cSceneWorldMap::kPhaseMap) return;
  if (r.continuing || r.cleared) {
    if (r.flagAfter < 0) {
      r.flagAfter = Progress.m_vnWorldFlags.At(1);
      r.markerCol = map->MarkerCol();
      r.markerRow = map->MarkerRow();
    }
    if (!LookedAtPicture(r.mapColours, r.continuing ? "map_continued.bmp" : "map_cleared.bmp"))
      return;
    if (r.continuing) return Finish();
    // To the map menu.
    return PressKey(KeysReleased() ? 'X' : 0);
  }
  if (r.leftStripWidth < 0) {
    if (!LookedAtPicture(r.newMapColours, "map_new_game.bmp")) return;
    // The view starts nine columns left of the marker.
    r.leftStripWidth = 32 * std::max(0, 9 - map->MarkerCol());
    const std::vector<uint32_t> pixels = BackBufferPixels();
    std::set<uint32_t> colours;
    for (int y = 0; y < 480 && !pixels.empty(); ++y) {
      for (int x = 0; x < r.leftStripWidth; ++x) colours.insert(pixels[y * 640 + x]);
    }
    r.leftStripColours = static_cast<int>(colours.size());
  }
  // Walk right onto the world; its question opens by itself.
  PressKey(KeysReleased() ? VK_RIGHT : 0);
}

void OnMapMenu(cSceneMapMenu* menu) {
  StoryRoad& r = g_Road;
  if (!r.autoSaved && GetFileAttributesA(kSlotFile) != INVALID_FILE_ATTRIBUTES) {
    // The automatic save after the stage; gone again, so that the menu's save shows.
    r.autoSaved = true;
    DeleteFileA(kSlotFile);
  }
  if (menu->m_nPhase == cSceneMapMenu::kPhaseMenu) {
    if (!r.saved) return ChooseRow(0);  // "セーブ"
    return ChooseRow(menu->ShownCount() - 1);  // "タイトルへ"
  }
  if (menu->m_nPhase == cSceneMapMenu::kPhaseSave) {
    if (menu->m_nStep == 1) return PressKey(KeysReleased() ? (r.saved ? 'X' : 'Z') : 0);
    if (menu->m_nStep == 2) {
      if (MenuCursor.m_lpTop->nRow == 0 && KeysReleased()) r.saved = true;
      return ChooseRow(0);  // "セーブする"
    }
  }
  if (menu->m_nPhase == cSceneMapMenu::kPhaseTitle) ChooseRow(0);  // "タイトルへ戻る"
}

void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD) {
  g_bAppActive.store(1);
  StoryRoad& r = g_Road;
  ++r.tick;
  if (r.done) {
    // Closing: asked again every five seconds until the player has ended.
    if (r.tick % 50 == 0) Finish();
    return;
  }
  if (g_Deadline.Passed()) {  // the road is lost
    r.timedOut = true;
    return Finish();
  }
  if (r.SeeScene()) {
    if (r.scene == kSceneWorldMap) ++r.mapVisits;
    if (r.scene == kSceneTitle && r.saved && !r.continuing) {
      // Back on the title after saving: this run is over.
      return Finish();
    }
  }
  if (!r.Settled()) return;
  const int scene = r.scene;
  switch (scene) {
    case kSceneTitle: {
      // Every title command is shown: its row is its number. Then slot 1 of the list.
      cScene* title = SceneManager.Scene(kSceneTitle);
      if (title && title->m_nPhase == cSceneTitle::kPhaseMenu)
        return ChooseRow(r.continuing ? kTitleContinue : kTitleNewGame);
      return ChooseRow(0);
    }
    case kSceneWorldMap:
      if (auto* map = dynamic_cast<cSceneWorldMap*>(SceneManager.Scene(kSceneWorldMap)))
        OnMap(map);
      return;
    case kSceneMapMenu:
      if (auto* menu = dynamic_cast<cSceneMapMenu*>(SceneManager.Scene(kSceneMapMenu)))
        OnMapMenu(menu);
      return;
    case kSceneStage: {
      cSceneStage* stage = StagePlay;
      if (!stage) return;
      if (stage->m_nPhase == cSceneStage::kPhasePlay && !r.cleared) {
        r.cleared = true;
        g_bClearWanted.store(1);
        return;
      }
      if (stage->m_nPhase == cSceneStage::kPhaseResult) {
        ++r.resultPhaseSeen;
        PressKey(KeysReleased() ? 'Z' : 0);
      }
      if (stage->m_nPhase == cSceneStage::kPhaseFadeOut) r.nextFromResult = stage->m_nNext;
      return;
    }
    default:
      return;
  }
}

}  // namespace

TEST(StoryRoad, NewGameClearsTheDemoWorldSavesOnTheMapAndContinuesIt) {
  g_Deadline.Restart(kRoadLimitMs);
  cShippedProject project("story_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  cGameRunScope run;
  UseScriptedKeys();
  const DDBMPDATA backDefinition = BitmapTable[55];  // the map names its background there
  SceneManager.SetFactory(RoadScenes);
  g_bClearWanted.store(0);
  g_nWorldCleared.store(0);

  // First run: a new game in slot 1.
  MessageBoxTestMode({kIdYes});  // "data" is made from "default"
  g_Road = StoryRoad();
  SceneManager.m_nGameMode = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene;
  EXPECT_EQ(g_bFatal, 0);
  // Only the question that makes "data" from "default"; no error box.
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
    EXPECT_NE(box.caption, "エラー") << box.text;
  EXPECT_GT(g_Road.newMapColours, 16) << "the new game's map is drawn";
  EXPECT_GT(g_Road.mapColours, 16) << "the map is drawn after the clear";
  // Where the shipped map starts the marker near its left edge (column 4 today), the view
  // columns past the edge show the edge's chips, not one flat background colour.
  ASSERT_GE(g_Road.leftStripWidth, 0) << "the new game's map was seen";
  if (g_Road.leftStripWidth > 0) EXPECT_GT(g_Road.leftStripColours, 1);
  EXPECT_EQ(g_nWorldCleared.load(), 1) << "world 1's demo stage was played";
  EXPECT_GT(g_Road.resultPhaseSeen, 0);
  EXPECT_EQ(g_Road.nextFromResult, kSceneWorldMap);
  EXPECT_EQ(g_Road.flagAfter, 1) << "the world's flag is set after the clear";
  EXPECT_EQ(g_Road.markerCol, 8) << "the marker stays on the cleared world";
  EXPECT_EQ(g_Road.markerRow, 7);
  EXPECT_TRUE(g_Road.autoSaved) << "slot 1 is saved automatically after the stage";
  EXPECT_TRUE(g_Road.saved);
  cProgress saved;
  EXPECT_EQ(saved.LoadFile(kSlotFile), 1);
  EXPECT_EQ(saved.m_vnWorldFlags.At(1), 1);
  EXPECT_EQ(saved.m_nMapX, 8);
  EXPECT_EQ(saved.m_nSaveSlot, 0);

  // Second run: "つづきから" on slot 1 brings the map back where it was saved.
  Progress.Reset(0);
  g_bFatal = 0;
  MessageBoxTestMode();
  g_Road = StoryRoad();
  g_Road.continuing = true;
  ReleaseKeys();
  SceneManager.m_nGameMode = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene;
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(g_Road.mapVisits, 1);
  EXPECT_EQ(g_Road.flagAfter, 1);
  EXPECT_EQ(g_Road.markerCol, 8);
  EXPECT_EQ(g_Road.markerRow, 7);
  EXPECT_GT(g_Road.mapColours, 16);
  TakeRecordedMessageBoxes();

  BitmapTable[55] = backDefinition;
  SceneManager.SetFactory(nullptr);
}

// With replays saved automatically, a replay file that cannot be written (a file stands where
// the replay folder should be) is told to the player once and the game goes on: the map's
// automatic save and the map menu's save write "Story01.dat", and the end of the run writes
// "Replay.dat" and "Free.dat", as when nothing failed.
TEST(StoryRoad, AReplayThatCannotBeWrittenIsToldAndTheOtherSavesStillWork) {
  g_Deadline.Restart(kRoadLimitMs);
  cShippedProject project("story_road_replay",
                          std::string(kPlainSystemIni, std::strlen(kPlainSystemIni) - 5) +
                              "Replay_On=2\nReplay_AutomaticSave=2\nExit\n");
  ASSERT_TRUE(project.Made());
  cGameRunScope run;
  UseScriptedKeys();
  const DDBMPDATA backDefinition = BitmapTable[55];
  SceneManager.SetFactory(RoadScenes);
  g_bClearWanted.store(0);
  g_nWorldCleared.store(0);
  CreateDirectoryA("user_data", nullptr);
  ASSERT_TRUE(WriteTestFile("user_data\\rpl4", "a file where the replay folder should be"));

  MessageBoxTestMode({kIdYes});  // "data" is made from "default"
  g_Road = StoryRoad();
  SceneManager.m_nGameMode = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene;
  EXPECT_EQ(g_bFatal, 0);
  std::vector<std::string> errors;
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
    if (box.caption == "エラー") errors.push_back(box.text);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\\user_data\\rpl4\\"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(".rpl4_987 の保存に失敗しました！"), std::string::npos) << errors[0];
  EXPECT_EQ(g_nWorldCleared.load(), 1);
  EXPECT_TRUE(g_Road.autoSaved) << "slot 1 is saved automatically after the stage";
  EXPECT_TRUE(g_Road.saved);
  cProgress saved;
  EXPECT_EQ(saved.LoadFile(kSlotFile), 1);
  EXPECT_EQ(saved.m_vnWorldFlags.At(1), 1);
  EXPECT_NE(GetFileAttributesA("user_data\\Replay.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA("user_data\\Free.dat"), INVALID_FILE_ATTRIBUTES);

  BitmapTable[55] = backDefinition;
  SceneManager.SetFactory(nullptr);
}
