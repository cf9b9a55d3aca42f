// What stage play does to the player's progress, through the whole game player run
// in-process on a copy of the shipped project with scripted keys: free play chosen from the
// title's list comes back to the title after a clear and after the pause menu's quit, and
// the program ends only when asked, writing its user files; the pause menu's retry puts the
// lives, the score and the common variables back as the stage started them and play goes
// on; a clear that keeps the player's status in the stock starts the next stage of the
// course with that HP and SP; a story save made before the next stage of a course continues
// in that stage from the title's "つづきから"; a story clear that moves the world map's marker
// puts it there on the map and in the save made on the way back; a flow for test play only
// runs in the editor's test play and not in free play.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_slots.h"
#include "game/app/scene_stage.h"
#include "game/app/scene_title.h"
#include "game/app/scene_world_map.h"
#include "game/data/game_globals.h"
#include "game/data/records/progress.h"
#include "game/data/records/user_records.h"
#include "game/data/user_data.h"
#include "game/engine/status_ops.h"
#include "game/graphics/dd_types.h"
#include "game/stage/play_objects.h"
#include "model/stage.h"
#include "model/system_data.h"
#include "model/world_map.h"
#include "script/status_arith.h"
#include "support/win32/editor_window_fixture.h"

namespace {

// The road's limit, restarted by each test.
cTestDeadline g_Deadline;

// The map names its background in entry 55 of the bitmap table: a road that shows the map
// gives it back at the end.
struct cKeepMapBackground {
  DDBMPDATA saved = BitmapTable[55];
  ~cKeepMapBackground() { BitmapTable[55] = saved; }
};

constexpr char kSecondStageFile[] = "data\\stg4\\Demo-2.stg4_987";
constexpr int kKeyC = 13;  // "C" among a key condition's keys
constexpr int kSysScore = 3, kSysLives = 4;
constexpr int kStageClearNext = 0, kStageClearWorld = 3;

// The scripted player: what it does on each tick of the driver once the scene has settled,
// and what it looks at on the game thread in every drawn frame of stage play.
struct cRoad : cRoadClock {
  int leg = 0;           // title visits after a stage
  bool sawStage = false;
  bool closing = false;  // the road asked the program to end
  bool timedOut = false;
};
cRoad g_Road;
std::function<void(cRoad&)> g_Walk;
std::function<void(cSceneStage&)> g_Look;

void LookingDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                   int hintLine) {
  if (g_Look) g_Look(scene);
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
}

void Close(cRoad& r) {
  r.closing = true;
  CloseGame();
}

void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD) {
  g_bAppActive.store(1);
  cRoad& r = g_Road;
  ++r.tick;
  if (r.closing) {
    if (r.tick % 50 == 0) CloseGame();  // asked again until the player has ended
    return;
  }
  if (g_Deadline.Passed()) {  // the road is lost
    r.timedOut = true;
    return Close(r);
  }
  if (r.SeeScene() && r.scene == kSceneTitle && r.sawStage) {
    ++r.leg;
    r.sawStage = false;
  }
  if (r.scene == kSceneStage) r.sawStage = true;
  if (r.Settled()) g_Walk(r);
}

// The title's free play, then the demo stage of its list.
bool WalkToFreePlay(const cRoad& r) {
  if (r.scene == kSceneTitle) {
    ChooseRow(TitleRow(kTitleFree));
    return true;
  }
  if (r.scene == kSceneFreeSelect) {
    ChooseRow(FreeListRow("Demo-1."));
    return true;
  }
  return false;
}

int Phase() { return StagePlay ? StagePlay->m_nPhase : -1; }
int PlayFrame() { return StagePlay ? StagePlay->Play().m_nPlayFrame : 0; }

// One run of the game player with the road's walk and look; the scope, the message boxes
// (every question answered yes) and the drawer around it.
int RunRoad(const char* commandLine = "", int showCommand = SW_SHOWNORMAL) {
  MessageBoxTestMode({kIdYes, kIdYes, kIdYes});
  UseScriptedKeys();
  SetPlayScreenDrawer(LookingDrawer);
  g_Road = cRoad();
  SceneManager.m_nGameMode = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  const int code = RunGame(Drive, commandLine, showCommand);
  SetPlayScreenDrawer(nullptr);
  g_Walk = nullptr;
  g_Look = nullptr;
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
    EXPECT_NE(box.caption, "エラー") << box.text;
  return code;
}

// The demo stage with a flow of the player's: "C" clears the stage with `mode`.
void ClearOnC(cEdStage& stage, int player, int mode) {
  AddKeyFlow(stage, player, kKeyC, StageClearCmd(mode, 0));
}

TEST(ProgressRoad, FreePlayFromTheListComesBackToTheTitleAndEndsOnlyWhenAsked) {
  g_Deadline.Restart(kRoadLimitMs);
  cGameRunScope run;  // from the start: the edits below are refused after a fatal stop
  cShippedProject project("free_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  ASSERT_TRUE(EditSystemData([](cEdSysData& s) { s.m_bSpacePause = 1; }));
  ASSERT_TRUE(EditDemoStage(
      [](cEdStage& stage, int player) { ClearOnC(stage, player, kStageClearWorld); }));
  static std::atomic<int> nextAfterClear{-1}, nextAfterQuit{-1};
  static bool resultSeen, pauseSeen, quitAsked;
  nextAfterClear = nextAfterQuit = -1;
  resultSeen = pauseSeen = quitAsked = false;
  // Leg 0: the stage is cleared with C and left from the result. Leg 1: the pause menu's
  // quit. Leg 2: the title's "しゅうりょう" ends the program.
  g_Walk = [](cRoad& r) {
    if (r.scene == kSceneTitle && r.leg == 2) {
      ChooseRow(TitleRow(kTitleQuit));
      quitAsked = true;
      return;
    }
    if (WalkToFreePlay(r) || r.scene != kSceneStage) return;
    switch (Phase()) {
      case cSceneStage::kPhasePlay:
        if (PlayFrame() > 10) PressKey(r.leg == 0 ? 'C' : VK_SPACE);
        return;
      case cSceneStage::kPhaseResult:
        resultSeen = true;
        return PressKey('Z');
      case cSceneStage::kPhasePause:
        pauseSeen = true;
        return ChooseRow(0);  // "しゅうりょう"
      case cSceneStage::kPhaseFadeOut:
        if (const cSceneStage* stage = StagePlay)
          (r.leg == 0 ? nextAfterClear : nextAfterQuit).store(stage->m_nNext);
        return;
      default:
        return;
    }
  };
  EXPECT_EQ(RunRoad(), 0);
  EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene << ", leg " << g_Road.leg;
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_TRUE(resultSeen);
  EXPECT_EQ(nextAfterClear.load(), kSceneTitle) << "the course has no further stage";
  EXPECT_TRUE(pauseSeen);
  EXPECT_EQ(nextAfterQuit.load(), kSceneTitle);
  EXPECT_EQ(g_Road.leg, 2) << "back on the title after the clear and after the quit";
  EXPECT_TRUE(quitAsked) << "the program ended before the title's quit was chosen";
  // Written at the end of the run: the stage chosen in the list, and the replay list.
  cFreeData free;
  ASSERT_EQ(free.LoadFile(kFreeFile), 1);
  EXPECT_EQ(free.m_strStageFile, "Demo-1.stg4_987");
  EXPECT_NE(GetFileAttributesA(kReplayListFile), INVALID_FILE_ATTRIBUTES);
}

TEST(ProgressRoad, PauseRetryRestoresLivesScoreAndCommonVariablesAndPlayGoesOn) {
  g_Deadline.Restart(kRoadLimitMs);
  cGameRunScope run;  // from the start: the edits below are refused after a fatal stop
  cShippedProject project("retry_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  ASSERT_TRUE(EditSystemData([](cEdSysData& s) {
    s.m_bSpacePause = 1;
    s.m_vbInfiniteLives.At(kModeFree) = 0;  // free play counts its 5 lives
    s.m_vnInitialLives.At(kModeFree) = 5;
  }));
  // Two cells right of the player an item adds to the score, the lives and common variable 5.
  ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int player) {
    const cEdChara& p = stage.m_vChara[player];
    cEdItem item = ScoreItem(1, 1234);
    item.m_vCmd.push_back(StatusCmd(true, kStatusObjSystem, kSysLives, kStatusAdd, 2));
    item.m_vCmd.push_back(CommonVarCmd(true, 5, kStatusAdd, 7));
    stage.m_vItem[stage.CellIndex(p.m_sCellX + 2, p.m_sCellY)] = item;
  }));
  struct cValues {
    int lives = -1, score = -1, var5 = -1, vars = -1, frame = -1;
  };
  static cValues atStart, taken, afterRetry;
  static std::atomic<int> takenSeen{0}, retried{0}, pauseSeen{0};
  atStart = taken = afterRetry = cValues();
  takenSeen = retried = pauseSeen = 0;
  // The play's keys are set here on the game thread after each play frame, for the next:
  // right until the item is taken, then Space once; the retried stage plays on with nothing
  // held. The pause menu is the driver's.
  g_Look = [](cSceneStage& scene) {
    if (scene.m_nPhase == cSceneStage::kPhasePause) {
      pauseSeen = 1;
      return SetFrameKey(kScriptedKeys);
    }
    if (scene.m_nPhase != cSceneStage::kPhasePlay) return SetFrameKey(0);
    const cValues now{Progress.m_nLives, Progress.m_nScore,
                      Progress.m_vnCommonVars.size() > 5 ? Progress.m_vnCommonVars[5] : -1,
                      static_cast<int>(Progress.m_vnCommonVars.size()),
                      scene.Play().m_nPlayFrame};
    if (atStart.frame < 0) atStart = now;
    if (!takenSeen.load() && Progress.m_nScore > 0) {
      taken = now;
      takenSeen.store(1);
    }
    // The first play after the pause menu is the retried stage's.
    if (pauseSeen.load() && now.frame >= 30 && afterRetry.frame < 0) {
      afterRetry = now;
      retried.store(1);
    }
    SetFrameKey(!takenSeen.load() ? VK_RIGHT : !pauseSeen.load() ? VK_SPACE : 0);
  };
  g_Walk = [](cRoad& r) {
    if (WalkToFreePlay(r) || r.scene != kSceneStage) return;
    if (retried.load()) return Close(r);
    if (Phase() == cSceneStage::kPhasePause) ChooseRow(2);  // "リトライ"
  };
  EXPECT_EQ(RunRoad(), 0);
  EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene << ", phase " << Phase();
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(atStart.lives, 4) << "5 lives, one of them in play";
  EXPECT_EQ(atStart.score, 0);
  EXPECT_EQ(atStart.var5, 0);
  ASSERT_EQ(takenSeen.load(), 1) << "the item was taken";
  EXPECT_EQ(taken.lives, 6);
  EXPECT_EQ(taken.score, 1234);
  EXPECT_EQ(taken.var5, 7);
  ASSERT_EQ(retried.load(), 1) << "play went on after the retry";
  EXPECT_EQ(afterRetry.lives, 4);
  EXPECT_EQ(afterRetry.score, 0);
  EXPECT_EQ(afterRetry.var5, 0);
  EXPECT_EQ(afterRetry.vars, kProgressCommonVars);
}

TEST(ProgressRoad, AClearIntoTheStockStartsTheNextStageWithItsHpAndSp) {
  g_Deadline.Restart(kRoadLimitMs);
  cGameRunScope run;  // from the start: the edits below are refused after a fatal stop
  cShippedProject project("stock_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  ASSERT_TRUE(EditSystemData([](cEdSysData& s) {
    s.m_vbStock.At(kStockHp) = 1;
    s.m_vbStock.At(kStockSp) = 1;
  }));
  // Stage 2 of the course takes the status from the stock; stage 1 keeps it there, and an
  // item where the player starts leaves 2 of its 3 HP and 5 of its 10 SP.
  ASSERT_TRUE(EditStage(kDemoStageFile, kSecondStageFile, [](cEdStage& stage, int player) {
    stage.m_vChara[player].m_nSp = 10;
    stage.m_nStatusFromStock = 1;
  }));
  ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int player) {
    stage.m_vChara[player].m_nSp = 10;
    stage.m_nStatusToStock = 1;
    ClearOnC(stage, player, kStageClearNext);
    cEdItem item = ScoreItem(1, 0);
    item.m_vCmd = {StatusCmd(true, kStatusObjSelf, kStHP, kStatusSet, 2),
                   StatusCmd(true, kStatusObjSelf, kStSP, kStatusSet, 5)};
    stage.m_vItem[player] = item;  // the player's cell of the grid
  }));
  static std::atomic<int> firstHp{-1}, firstSp{-1}, secondHp{-1}, secondSp{-1};
  firstHp = firstSp = secondHp = secondSp = -1;
  g_Look = [](cSceneStage& scene) {
    if (scene.m_nPhase != cSceneStage::kPhasePlay || Players.empty()) return;
    const bool second = PlayStage.m_strLoadPath.find("Demo-2") != std::string::npos;
    if (!second && scene.Play().m_nPlayFrame == 5) {
      firstHp = Players[0].m_nHP;
      firstSp = Players[0].m_nSP;
    }
    if (second && secondHp.load() < 0) {
      secondHp = Players[0].m_nHP;
      secondSp = Players[0].m_nSP;
    }
  };
  g_Walk = [](cRoad& r) {
    if (WalkToFreePlay(r) || r.scene != kSceneStage) return;
    if (secondHp.load() >= 0) return Close(r);
    if (Phase() == cSceneStage::kPhaseResult) return PressKey('Z');
    if (Phase() == cSceneStage::kPhasePlay && PlayFrame() > 10) PressKey('C');
  };
  EXPECT_EQ(RunRoad(), 0);
  EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene << ", phase " << Phase();
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(firstHp.load(), 2) << "the item's status operations";
  EXPECT_EQ(firstSp.load(), 5);
  ASSERT_GE(secondHp.load(), 0) << "the course's second stage was played";
  EXPECT_EQ(secondHp.load(), 2) << "carried from the first stage";
  EXPECT_EQ(secondSp.load(), 5);
}

// A new game in slot 1 walks onto the first world at (8, 7), whose stage "C" clears with the
// world's end and the world map's marker moved to (12, 3): back on the map the marker stands
// there, facing down, and the automatic save of the way back keeps it.
TEST(ProgressRoad, AStoryClearThatMovesTheMarkerLeavesItThereOnTheMapAndInTheSave) {
  g_Deadline.Restart(kRoadLimitMs);
  cGameRunScope run;  // from the start: the edits below are refused after a fatal stop
  cShippedProject project("marker_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int player) {
    cFlowCmd clear = StageClearCmd(kStageClearWorld, 0);
    clear.m_vParam[2] = 1;  // "ワールドマップの位置を変更"
    clear.m_vParam[3] = 12;
    clear.m_vParam[4] = 3;
    AddKeyFlow(stage, player, kKeyC, clear);
  }));
  struct cSeen {
    int enteredCol = -1, enteredRow = -1;  // where the marker stood when the stage began
    int col = -1, row = -1, facing = -1;   // on the map after the clear
  };
  static cSeen seen;
  static std::atomic<int> cleared{0};
  seen = cSeen();
  cleared = 0;
  g_Walk = [](cRoad& r) {
    switch (r.scene) {
      case kSceneTitle: {
        const cScene* title = SceneManager.Scene(kSceneTitle);
        if (title && title->m_nPhase == cSceneTitle::kPhaseMenu)
          return ChooseRow(TitleRow(kTitleNewGame));
        return ChooseRow(0);  // slot 1
      }
      case kSceneWorldMap: {
        auto* map = dynamic_cast<cSceneWorldMap*>(SceneManager.Scene(kSceneWorldMap));
        if (!map) return;
        if (map->m_nPhase == cSceneWorldMap::kPhaseQuestion) {
          seen.enteredCol = map->MarkerCol();
          seen.enteredRow = map->MarkerRow();
          return ChooseRow(0);  // "ステージに挑む"
        }
        if (map->m_nPhase != cSceneWorldMap::kPhaseMap) return;
        if (!cleared.load()) return PressKey(KeysReleased() ? VK_RIGHT : 0);
        seen.col = map->MarkerCol();
        seen.row = map->MarkerRow();
        seen.facing = Progress.m_nMapFacing;
        return Close(r);
      }
      case kSceneStage:
        if (Phase() == cSceneStage::kPhaseResult) {
          cleared = 1;
          return PressKey('Z');
        }
        if (Phase() == cSceneStage::kPhasePlay && PlayFrame() > 10) PressKey('C');
        return;
      default:
        return;
    }
  };
  cKeepMapBackground keepBackground;
  EXPECT_EQ(RunRoad(), 0);
  EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene << ", phase " << Phase();
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(seen.enteredCol, 8) << "the first world's stage was asked for";
  EXPECT_EQ(seen.enteredRow, 7);
  ASSERT_EQ(cleared.load(), 1) << "the stage was cleared";
  EXPECT_EQ(seen.col, 12) << "the marker where the clear put it";
  EXPECT_EQ(seen.row, 3);
  EXPECT_EQ(seen.facing, 0);
  cProgress saved;
  ASSERT_EQ(saved.LoadFile("user_data\\story\\Story01.dat"), 1) << "saved on the way back";
  EXPECT_EQ(saved.m_vnWorldFlags.At(1), 1);
  EXPECT_EQ(saved.m_nMapX, 12);
  EXPECT_EQ(saved.m_nMapY, 3);
}

TEST(ProgressRoad, AStorySaveBeforeTheNextStageContinuesInThatStage) {
  g_Deadline.Restart(kRoadLimitMs);
  cGameRunScope scope;  // from the start: the edits below are refused after a fatal stop
  cShippedProject project("continue_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  // A course of two stages: "C" clears the first and asks for the save before the second;
  // an item where the player starts adds 3 to common variable 9. The world's entry on the
  // map is the variation 20 of common variable 8.
  cEdWorldMap map;
  ASSERT_EQ(map.LoadFile("data\\WorldMap.dat"), 1);
  cEdWorldEventEntry& entry = map.m_Events.At(0).m_Pages.At(0);
  entry.m_nVariation = 1;
  entry.m_nVariationVar = 8;
  entry.m_nVariationValue = 20;
  ASSERT_EQ(map.SaveFile("data\\WorldMap.dat"), 1);
  ASSERT_TRUE(EditStage(kDemoStageFile, kSecondStageFile, [](cEdStage&, int) {}));
  ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int player) {
    AddKeyFlow(stage, player, kKeyC, StageClearCmd(kStageClearNext, 1));
    cEdItem item = ScoreItem(1, 0);
    item.m_vCmd = {CommonVarCmd(true, 9, kStatusAdd, 3)};
    stage.m_vItem[player] = item;
  }));
  static std::atomic<int> stage{-1}, var9{-1}, mapSeen{0}, variation{-1};
  static std::string path;
  const auto look = [](cSceneStage& scene) {
    if (scene.m_nPhase != cSceneStage::kPhasePlay || stage.load() >= 0) return;
    if (PlayStage.m_strLoadPath.find("Demo-2") == std::string::npos) {
      if (variation.load() < 0) variation = Progress.m_vnCommonVars.At(8);
      return;
    }
    path = PlayStage.m_strLoadPath;
    var9 = Progress.m_vnCommonVars.At(9);
    stage = Progress.m_nStage;
  };
  // The title's command, then slot 1 of its list; on the map the marker walks right onto
  // the world and takes its stage; the first stage is cleared with C and left.
  static int command;
  const auto walk = [](cRoad& r) {
    if (stage.load() >= 0) return Close(r);
    switch (r.scene) {
      case kSceneTitle: {
        const cScene* title = SceneManager.Scene(kSceneTitle);
        if (title && title->m_nPhase == cSceneTitle::kPhaseMenu) return ChooseRow(TitleRow(command));
        return ChooseRow(0);
      }
      case kSceneWorldMap: {
        mapSeen = 1;
        const cScene* map = SceneManager.Scene(kSceneWorldMap);
        if (command == kTitleContinue || !map) return Close(r);  // not where the save was made
        if (map->m_nPhase == cSceneWorldMap::kPhaseQuestion) return ChooseRow(0);
        if (map->m_nPhase == cSceneWorldMap::kPhaseMap) PressKey(KeysReleased() ? VK_RIGHT : 0);
        return;
      }
      case kSceneStage:
        if (Phase() == cSceneStage::kPhaseResult) return PressKey('Z');
        if (Phase() == cSceneStage::kPhasePlay && PlayFrame() > 10) PressKey('C');
        return;
      default:
        return;
    }
  };
  cKeepMapBackground keepBackground;
  // First run: a new game in slot 1, played into the second stage, then the window closed.
  {
    cGameRunScope run;
    command = kTitleNewGame;
    stage = var9 = variation = -1;
    mapSeen = 0;
    g_Look = look;
    g_Walk = walk;
    EXPECT_EQ(RunRoad(), 0);
    EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene << ", phase " << Phase();
    EXPECT_EQ(g_bFatal, 0);
    EXPECT_EQ(variation.load(), 20) << "the map entry's variation in its common variable";
    EXPECT_EQ(stage.load(), 2) << "the second stage was played";
    EXPECT_EQ(var9.load(), 3);
  }
  cProgress saved;
  ASSERT_EQ(saved.LoadFile("user_data\\story\\Story01.dat"), 1) << "saved before stage 2";
  EXPECT_EQ(saved.m_bInStage, 1);
  EXPECT_EQ(saved.m_nStage, 2);
  EXPECT_EQ(saved.m_vnCommonVars.At(9), 3);
  // Second run: "つづきから" on slot 1 plays that stage with the progress saved.
  {
    cGameRunScope run;
    Progress.Reset(0);
    command = kTitleContinue;
    stage = var9 = -1;
    mapSeen = 0;
    path.clear();
    g_Look = look;
    g_Walk = walk;
    EXPECT_EQ(RunRoad(), 0);
    EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene << ", phase " << Phase();
    EXPECT_EQ(g_bFatal, 0);
    EXPECT_EQ(mapSeen.load(), 0) << "the world map instead of the stage";
    EXPECT_EQ(stage.load(), 2);
    EXPECT_EQ(var9.load(), 3);
    EXPECT_NE(path.find("Demo-2.stg4"), std::string::npos) << path;
  }
}

TEST(ProgressRoad, AFlowForTestPlayOnlyRunsInTheEditorsTestPlayAndNotInFreePlay) {
  g_Deadline.Restart(kRoadLimitMs);
  cGameRunScope scope;  // from the start: the edits below are refused after a fatal stop
  cShippedProject project("test_flow_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  // The player's flow for test play only: always, the score + 1.
  ASSERT_TRUE(EditDemoStage([](cEdStage& stage, int player) {
    AddAlwaysFlow(stage, player, StatusCmd(false, kStatusObjSystem, kSysScore, kStatusAdd, 1));
    stage.m_vChara[player].m_vFlow.back().m_cTestOnly = 1;
  }));
  static std::atomic<int> score{-1};
  const auto look = [](cSceneStage& scene) {
    if (scene.m_nPhase == cSceneStage::kPhasePlay && scene.Play().m_nPlayFrame == 30)
      score = Progress.m_nScore;
  };
  const auto walk = [](cRoad& r) {
    if (score.load() >= 0) return Close(r);
    WalkToFreePlay(r);
  };
  struct Case {
    const char* name;
    const char* commandLine;
    int showCommand;
    bool runs;
  };
  const Case cases[] = {
      {"the editor's test play", kDemoStageArg, SW_SHOW, true},
      {"free play from the title's list", "", SW_SHOWNORMAL, false},
  };
  for (const Case& c : cases) {
    cGameRunScope run;
    cTestEditorWindow editor;
    score = -1;
    g_Look = look;
    g_Walk = walk;
    EXPECT_EQ(RunRoad(c.commandLine, c.showCommand), 0) << c.name;
    EXPECT_FALSE(g_Road.timedOut) << c.name;
    EXPECT_EQ(g_bFatal, 0) << c.name;
    ASSERT_GE(score.load(), 0) << c.name << ": 30 play frames";
    if (c.runs) {
      EXPECT_GE(score.load(), 30) << c.name;
    } else {
      EXPECT_EQ(score.load(), 0) << c.name;
    }
  }
}

}  // namespace
