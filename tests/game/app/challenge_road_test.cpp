// The challenge road through the whole game player, run in-process on a copy of the shipped
// project: every world the challenge lists starts its own stage; the first one's goal,
// moved under the player, clears it and the list marks it; the others end through the pause
// menu that Space opens. The pause menu offers retry in a world the challenge has cleared. A
// challenge clear that asks to move the world map's marker leaves the marker where the
// challenge record had it, in play and in the record saved after the clear.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/game_wnd.h"
#include "game/app/scene_challenge.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_slots.h"
#include "game/app/scene_stage.h"
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/data/records/course_rules.h"
#include "game/data/records/progress.h"
#include "model/command_kinds.h"
#include "model/stage.h"
#include "script/pause_rules.h"
#include "script/stage_clear.h"

namespace {

// The road's limit, restarted by each test.
cTestDeadline g_Deadline;

constexpr char kFirstWorldFile[] = "data\\stg4\\c01-1.stg4_987";

// One challenge stage as the play showed it.
struct WorldPlayed {
  int world = 0;          // the progress's world number: the challenge stage chosen
  std::string file;       // the stage file loaded for it
  bool paused = false;    // the pause menu opened on Space
  bool cleared = false;   // it ended in the result of a clear
};

struct ChallengeRoad : cRoadClock {
  int listed = -1;  // the challenge's list length, at its first showing
  std::vector<WorldPlayed> played;
  int firstState = -1;  // world 1's cleared state, seen on the list after its clear
  bool done = false, timedOut = false;
};
ChallengeRoad g_Road;

void Finish() {
  g_Road.done = true;
  CloseGame();
}

// Whether item `item` clears the world when taken.
bool IsGoal(const cEdItem& item) {
  for (const cFlowCmd& cmd : item.m_vCmd) {
    if (cmd.m_cItemCmd && FlowKindOf(1, cmd.m_cKind) == kCmdStageClear &&
        !cmd.m_vParam.empty() && cmd.m_vParam[0] == kStageClearWorld) {
      return true;
    }
  }
  return false;
}

void OnStage(ChallengeRoad& r) {
  cSceneStage* stage = StagePlay;
  if (!stage || r.played.empty()) return;
  WorldPlayed& w = r.played.back();
  if (w.file.empty()) {
    w.world = Progress.m_nWorld;
    w.file = PlayStage.m_strLoadPath;
  }
  switch (stage->m_nPhase) {
    case cSceneStage::kPhasePlay:
      if (w.world != 1) PressKey(KeysReleased() ? VK_SPACE : 0);  // world 1 clears itself
      return;
    case cSceneStage::kPhasePause:
      w.paused = true;
      return ChooseRow(0);  // "しゅうりょう"
    case cSceneStage::kPhaseResult:
      w.cleared = true;
      return PressKey(KeysReleased() ? 'Z' : 0);
    default:
      return;
  }
}

void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD) {
  g_bAppActive.store(1);
  ChallengeRoad& r = g_Road;
  ++r.tick;
  if (r.done) {
    if (r.tick % 50 == 0) Finish();  // asked again until the player has ended
    return;
  }
  if (g_Deadline.Passed()) {  // the road is lost
    r.timedOut = true;
    return Finish();
  }
  if (r.SeeScene() && r.scene == kSceneStage) r.played.emplace_back();
  if (!r.Settled()) return;
  switch (r.scene) {
    case kSceneTitle: {
      const int next = static_cast<int>(r.played.size());
      if (r.listed >= 0 && next >= r.listed) return Finish();  // every world was played
      cScene* title = SceneManager.Scene(kSceneTitle);
      if (title && title->m_nPhase == cSceneTitle::kPhaseMenu)
        return ChooseRow(TitleRow(kTitleChallenge));
      return;
    }
    case kSceneChallenge: {
      auto* list = dynamic_cast<cSceneChallenge*>(SceneManager.Scene(kSceneChallenge));
      if (!list || list->m_nPhase != cSceneChallenge::kPhaseList) return;
      if (r.listed < 0) r.listed = list->m_nCount;
      if (r.played.size() == 1 && r.firstState < 0)
        r.firstState = Progress.m_vStates.empty() ? -2 : Progress.m_vStates.At(0).m_nState;
      const int next = static_cast<int>(r.played.size());
      if (next >= r.listed) return PressKey(KeysReleased() ? 'X' : 0);  // back to the title
      return ChooseRow(next);
    }
    case kSceneStage:
      return OnStage(r);
    default:
      return;
  }
}

}  // namespace

TEST(ChallengeRoad, EveryListedWorldStartsItsStageAndTheGoalClearsIt) {
  g_Deadline.Restart(kRoadLimitMs);
  cShippedProject project("challenge_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  // World 1's goal under the player's feet: taken on the first play frame.
  bool moved = false;
  ASSERT_TRUE(EditStage(kFirstWorldFile, kFirstWorldFile, [&moved](cEdStage& stage, int player) {
    for (int i = 0; i < static_cast<int>(stage.m_vItem.size()); ++i) {
      if (stage.m_vItem[i].m_sGraphic && IsGoal(stage.m_vItem[i])) {
        stage.m_vItem[player] = stage.m_vItem[i];
        stage.m_vItem[i] = cEdItem();
        moved = true;
        break;
      }
    }
  }));
  ASSERT_TRUE(moved) << "world 1 has a goal";
  cGameRunScope run;
  UseScriptedKeys();
  MessageBoxTestMode();
  g_Road = ChallengeRoad();
  SceneManager.m_nGameMode = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene << ", worlds played "
                                << g_Road.played.size();
  EXPECT_EQ(g_bFatal, 0);
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
    ADD_FAILURE() << box.caption << ": " << box.text;  // a stage that cannot be read

  ASSERT_GE(g_Road.listed, 1);
  ASSERT_EQ(g_Road.played.size(), static_cast<size_t>(g_Road.listed));
  for (int n = 1; n <= g_Road.listed; ++n) {
    const WorldPlayed& w = g_Road.played[n - 1];
    char file[32];
    std::snprintf(file, sizeof file, "c%02d-1.stg4_987", n);
    EXPECT_EQ(w.world, n);
    EXPECT_NE(w.file.find(file), std::string::npos) << n << ": " << w.file;
    EXPECT_EQ(w.cleared, n == 1) << n;
    EXPECT_EQ(w.paused, n != 1) << n << ": Space opens the pause menu";
  }
  EXPECT_EQ(g_Road.firstState, 1) << "world 1 is marked cleared on the list";
  cProgress saved;
  ASSERT_EQ(saved.LoadFile("user_data\\challenge\\Challenge.dat"), 1);
  ASSERT_FALSE(saved.m_vStates.empty());
  EXPECT_EQ(saved.m_vStates.At(0).m_nState, 1);
}

namespace {
namespace retry_road {

constexpr char kSecondWorldFile[] = "data\\stg4\\c02-1.stg4_987";
constexpr int kKeyC = 13;  // "C" among a key condition's keys

// The visits of the road, in order: world 1 paused before any clear, world 2 cleared by its
// player's "C", world 2 paused after that clear.
struct Visit {
  int listRow;     // the challenge list's row chosen
  bool pause;      // Space opens the pause menu; else "C" clears the world
};
constexpr Visit kVisits[] = {{0, true}, {1, false}, {1, true}};
constexpr int kVisitCount = 3;

// The pause menu's retry entry as the game thread last built it: -1 not seen, 0 or 1.
std::atomic<int> g_RetryEnabled{-1};

struct Road : cRoadClock {
  int visit = 0;
  int world[kVisitCount] = {};
  int retry[kVisitCount] = {-1, -1, -1};
  bool cleared[kVisitCount] = {};
  bool done = false, timedOut = false;
};
Road g_Road;

// On the game thread, after the pause menu's frame has built its entries.
void PauseDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                 int hintLine) {
  if (scene.m_nPhase == cSceneStage::kPhasePause &&
      scene.m_vPauseCmds.size() > static_cast<size_t>(kPauseRetry)) {
    g_RetryEnabled.store(scene.m_vPauseCmds[kPauseRetry].m_bEnable ? 1 : 0);
  }
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
}

void Finish() {
  g_Road.done = true;
  CloseGame();
}

void OnStage(Road& r) {
  cSceneStage* stage = StagePlay;
  if (!stage) return;
  const Visit& v = kVisits[r.visit];
  r.world[r.visit] = Progress.m_nWorld;
  switch (stage->m_nPhase) {
    case cSceneStage::kPhasePlay:
      return PressKey(KeysReleased() ? (v.pause ? VK_SPACE : 'C') : 0);
    case cSceneStage::kPhasePause: {
      const int seen = g_RetryEnabled.load();
      if (seen < 0) return;  // the menu's first frame has not been drawn yet
      if (r.retry[r.visit] < 0) r.retry[r.visit] = seen;
      return ChooseRow(kPauseQuit);
    }
    case cSceneStage::kPhaseResult:
      r.cleared[r.visit] = true;
      return PressKey(KeysReleased() ? 'Z' : 0);
    default:
      return;
  }
}

void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD) {
  g_bAppActive.store(1);
  Road& r = g_Road;
  ++r.tick;
  if (r.done) {
    if (r.tick % 50 == 0) Finish();
    return;
  }
  if (g_Deadline.Passed()) {
    r.timedOut = true;
    return Finish();
  }
  const int before = r.scene;
  if (r.SeeScene() && before == kSceneStage) {
    ++r.visit;  // a stage visit has ended
    g_RetryEnabled.store(-1);
  }
  if (r.visit >= kVisitCount) return Finish();
  if (!r.Settled()) return;
  switch (r.scene) {
    case kSceneTitle: {
      cScene* title = SceneManager.Scene(kSceneTitle);
      if (title && title->m_nPhase == cSceneTitle::kPhaseMenu)
        return ChooseRow(TitleRow(kTitleChallenge));
      return;
    }
    case kSceneChallenge: {
      auto* list = dynamic_cast<cSceneChallenge*>(SceneManager.Scene(kSceneChallenge));
      if (list && list->m_nPhase == cSceneChallenge::kPhaseList)
        return ChooseRow(kVisits[r.visit].listRow);
      return;
    }
    case kSceneStage:
      return OnStage(r);
    default:
      return;
  }
}

}  // namespace retry_road
}  // namespace

TEST(ChallengeRoad, PauseOffersRetryOnlyInAWorldTheChallengeCleared) {
  namespace rr = retry_road;
  g_Deadline.Restart(kRoadLimitMs);
  cGameRunScope run;
  cShippedProject project("challenge_retry_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  // World 2's player clears it on "C".
  auto clearOnC = [](cEdStage& stage, int player) {
    AddKeyFlow(stage, player, rr::kKeyC, StageClearCmd(kStageClearWorld, 0));
  };
  ASSERT_TRUE(EditStage(rr::kSecondWorldFile, rr::kSecondWorldFile, clearOnC));
  UseScriptedKeys();
  MessageBoxTestMode();
  SetPlayScreenDrawer(rr::PauseDrawer);
  rr::g_Road = rr::Road();
  rr::g_RetryEnabled.store(-1);
  SceneManager.m_nGameMode = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  EXPECT_EQ(RunGame(rr::Drive, "", SW_SHOWNORMAL), 0);
  SetPlayScreenDrawer(nullptr);
  EXPECT_FALSE(rr::g_Road.timedOut)
      << "scene " << rr::g_Road.scene << ", visit " << rr::g_Road.visit;
  EXPECT_EQ(g_bFatal, 0);
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
    ADD_FAILURE() << box.caption << ": " << box.text;

  const int worlds[rr::kVisitCount] = {1, 2, 2};
  const int retry[rr::kVisitCount] = {0, -1, 1};
  for (int i = 0; i < rr::kVisitCount; ++i) {
    EXPECT_EQ(rr::g_Road.world[i], worlds[i]) << "visit " << i;
    EXPECT_EQ(rr::g_Road.cleared[i], !rr::kVisits[i].pause) << "visit " << i;
    EXPECT_EQ(rr::g_Road.retry[i], retry[i]) << "visit " << i << ": retry in the pause menu";
  }
}

namespace {
namespace marker_road {

constexpr int kKeyC = 13;  // "C" among a key condition's keys
constexpr char kChallengeFile[] = "user_data\\challenge\\Challenge.dat";
// Where the challenge record saved before this run has the marker.
constexpr int kRecordCol = 5, kRecordRow = 6, kRecordFacing = kFacingLeft;

// The marker of the progress as the road saw it.
struct Marker {
  int col = -1, row = -1, facing = -1;
};
Marker MarkerNow() { return {Progress.m_nMapX, Progress.m_nMapY, Progress.m_nMapFacing}; }

struct Road : cRoadClock {
  bool recordWritten = false;
  Marker inPlay, afterClear;
  bool sawPlay = false, cleared = false;
  bool done = false, timedOut = false;
};
Road g_Road;

void Finish() {
  g_Road.done = true;
  CloseGame();
}

// A challenge record of an earlier session, with the game data the title has read: world 1
// open, the marker at (kRecordCol, kRecordRow) facing left.
bool WriteChallengeRecord() {
  CreateDirectoryA("user_data", nullptr);
  CreateDirectoryA("user_data\\challenge", nullptr);
  cProgress record;
  record.Reset(SystemData.m_nWorldCount);
  record.m_nMapX = kRecordCol;
  record.m_nMapY = kRecordRow;
  record.m_nMapFacing = kRecordFacing;
  return record.SaveFile(kChallengeFile) != 0;
}

void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD) {
  g_bAppActive.store(1);
  Road& r = g_Road;
  ++r.tick;
  if (r.done) {
    if (r.tick % 50 == 0) Finish();
    return;
  }
  if (g_Deadline.Passed()) {
    r.timedOut = true;
    return Finish();
  }
  r.SeeScene();
  if (!r.Settled()) return;
  switch (r.scene) {
    case kSceneTitle: {
      cScene* title = SceneManager.Scene(kSceneTitle);
      if (!title || title->m_nPhase != cSceneTitle::kPhaseMenu) return;
      if (r.cleared) return Finish();  // back from the list after the clear
      if (!r.recordWritten) {
        r.recordWritten = true;
        if (!WriteChallengeRecord()) return Finish();
      }
      return ChooseRow(TitleRow(kTitleChallenge));
    }
    case kSceneChallenge: {
      auto* list = dynamic_cast<cSceneChallenge*>(SceneManager.Scene(kSceneChallenge));
      if (!list || list->m_nPhase != cSceneChallenge::kPhaseList) return;
      if (!r.cleared) return ChooseRow(0);
      r.afterClear = MarkerNow();
      return PressKey(KeysReleased() ? 'X' : 0);  // back to the title
    }
    case kSceneStage: {
      cSceneStage* stage = StagePlay;
      if (!stage) return;
      if (stage->m_nPhase == cSceneStage::kPhasePlay) {
        if (!r.sawPlay) r.inPlay = MarkerNow();
        r.sawPlay = true;
        return PressKey(KeysReleased() ? 'C' : 0);
      }
      if (stage->m_nPhase == cSceneStage::kPhaseResult) {
        r.cleared = true;
        return PressKey(KeysReleased() ? 'Z' : 0);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace marker_road
}  // namespace

TEST(ChallengeRoad, AClearThatMovesTheMarkerLeavesTheChallengesMarkerAndRecordAlone) {
  namespace mr = marker_road;
  g_Deadline.Restart(kRoadLimitMs);
  cGameRunScope run;
  cShippedProject project("challenge_marker_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(project.MakeData());
  // World 1's player clears it on "C", asking to move the marker to (12, 3).
  ASSERT_TRUE(EditStage(kFirstWorldFile, kFirstWorldFile, [](cEdStage& stage, int player) {
    cFlowCmd clear = StageClearCmd(kStageClearWorld, 0);
    clear.m_vParam[2] = 1;  // "ワールドマップの位置を変更"
    clear.m_vParam[3] = 12;
    clear.m_vParam[4] = 3;
    AddKeyFlow(stage, player, mr::kKeyC, clear);
  }));
  UseScriptedKeys();
  MessageBoxTestMode();
  mr::g_Road = mr::Road();
  SceneManager.m_nGameMode = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  EXPECT_EQ(RunGame(mr::Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(mr::g_Road.timedOut) << "scene " << mr::g_Road.scene;
  EXPECT_EQ(g_bFatal, 0);
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
    ADD_FAILURE() << box.caption << ": " << box.text;

  ASSERT_TRUE(mr::g_Road.recordWritten);
  ASSERT_TRUE(mr::g_Road.cleared) << "world 1 was cleared";
  const mr::Marker want = {mr::kRecordCol, mr::kRecordRow, mr::kRecordFacing};
  for (const mr::Marker* seen : {&mr::g_Road.inPlay, &mr::g_Road.afterClear}) {
    const char* when = seen == &mr::g_Road.inPlay ? "in play" : "after the clear";
    EXPECT_EQ(seen->col, want.col) << when;
    EXPECT_EQ(seen->row, want.row) << when;
    EXPECT_EQ(seen->facing, want.facing) << when;
  }
  cProgress saved;
  ASSERT_EQ(saved.LoadFile(mr::kChallengeFile), 1);
  ASSERT_FALSE(saved.m_vStates.empty());
  EXPECT_EQ(saved.m_vStates.At(0).m_nState, 1) << "saved after the clear";
  EXPECT_EQ(saved.m_nMapX, mr::kRecordCol);
  EXPECT_EQ(saved.m_nMapY, mr::kRecordRow);
  EXPECT_EQ(saved.m_nMapFacing, mr::kRecordFacing);
}
