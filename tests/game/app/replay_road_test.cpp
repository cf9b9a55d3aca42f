// The whole game player, run in-process twice on a copy of the shipped project, whose System
// data records replays and whose demo stage allows saving them ("System.ini" sets only the
// automatic save option, "全て保存"): the first run plays the demo stage with scripted keys
// (walking right, then left, jumping) and quits it from the pause menu, which saves the
// replay by itself and goes back to the title, where the program is ended; the second run
// chooses that replay in the replay selection and plays it back. Every play frame of the
// playback shows the player where the recording had him, up to
// the recording's last frame. The screens of both are written to "record_screen.bmp" and
// "replay_screen.bmp". A replay starts with the lives its file recorded, whether chosen from
// the replay selection or reached through the pause menu's "次のリプレイへ".
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/game_wnd.h"
#include "game/app/menu_scene.h"
#include "game/app/replay_game.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_slots.h"
#include "game/app/scene_stage.h"
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/data/records/progress.h"
#include "game/data/records/replay.h"
#include "game/data/user_data.h"
#include "game/graphics/dd_types.h"
#include "model/stage.h"
#include "support/file_fixture.h"
#include "support/win32/replay_files.h"

namespace {

// The road's limit, restarted by each test.
cTestDeadline g_Deadline;

std::vector<cPlayerAt> g_Frames;  // written by the game thread, read after the run
std::atomic<size_t> g_nFrames{0};  // its length, for the driver
// Whether the run records the play (the first run): its keys are then set by the game thread.
std::atomic<bool> g_bRecording{false};
// A screen to write after the next whole play frame (set by the driver, taken by the game
// thread once the frame is drawn); empty when none is wanted.
std::string g_ShotPath;
std::atomic<int> g_nShotWanted{0};

// The recorded run's keys by play frame: walk right, jump, walk left, jump, stand, and from
// frame kPauseFrame on Space, which opens the pause menu instead of that frame.
constexpr int kPauseFrame = 120;
int PlayKey(int frame) {
  if (frame < 40) return VK_RIGHT;
  if (frame < 50) return 'Z';
  if (frame < 80) return VK_LEFT;
  if (frame < 90) return 'Z';
  if (frame < kPauseFrame) return 0;
  return VK_SPACE;
}

// The play screen as the program draws it, with the player's place recorded in play frames;
// in the recorded run the game thread sets the key of the next play frame after each one, so
// that the keys follow the play frames however slowly the main thread runs.
void RecordingDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                     int hintLine) {
  NotePlayer(scene, g_Frames);
  g_nFrames.store(g_Frames.size());
  const bool play = scene.m_nPhase == cSceneStage::kPhasePlay;
  if (g_bRecording.load()) {
    if (play) {
      SetFrameKey(PlayKey(scene.Play().m_nPlayFrame + 1));
    } else if (scene.m_nPhase == cSceneStage::kPhaseFadeIn ||
               scene.m_nPhase == cSceneStage::kPhaseReady) {
      SetFrameKey(0);  // nothing held into the first play frame
    } else {
      SetFrameKey(kScriptedKeys);  // the pause menu: the driver's keys
    }
  }
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
  if (!play) return;
  if (g_bRecording.load() && scene.Play().m_nPlayFrame == kPauseFrame - 1)
    SaveBackBuffer("record_screen.bmp");  // the recorded play's last screen
  if (g_nShotWanted.load()) {
    SaveBackBuffer(g_ShotPath.c_str());
    g_nShotWanted.store(0);
  }
}

// Asks for the screen of the next play frame.
void WantScreen(const char* path) {
  if (g_nShotWanted.load()) return;
  g_ShotPath = path;
  g_nShotWanted.store(1);
}

struct Road : cRoadClock {
  bool playback = false;  // second run: the replay selection
  int pauseTick = -1;     // first run: the tick the pause menu was first seen
  bool timedOut = false;
  size_t stopAt = 0;  // second run: frames to see before closing
  bool shot = false;
  bool backOnTitle = false;  // first run: the title seen after the pause menu's quit
};
Road g_Road;

void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  Road& r = g_Road;
  ++r.tick;
  if (g_Deadline.Passed()) {  // the road is lost
    r.timedOut = true;
    return StopAndCloseGame(id);
  }
  r.SeeScene();
  if (!r.Settled()) return;  // the fade-in
  const int scene = r.scene;
  if (scene == kSceneTitle) {
    SystemData.m_bSpacePause = 1;  // the recorded play ends through the pause menu
    if (r.pauseTick >= 0) {  // back after the play: the program is ended here
      r.backOnTitle = true;
      return ChooseRow(TitleRow(kTitleQuit));
    }
    ChooseRow(TitleRow(r.playback ? kTitleReplay : kTitleFree));
  } else if (scene == kSceneFreeSelect) {
    int row = 0;
    for (int i = 0; i < static_cast<int>(FreeStageList.size()); ++i)
      if (FreeStageList[i].strName.rfind("Demo-1.", 0) == 0) row = i;
    ChooseRow(row);
  } else if (scene == kSceneReplaySelect) {
    ChooseRow(0);
  } else if (scene == kSceneStage && StagePlay) {
    cSceneStage& stage = *StagePlay;
    if (r.playback) {
      if (g_nFrames.load() >= r.stopAt) {
        if (!r.shot) {
          r.shot = true;
          WantScreen("replay_screen.bmp");  // the playback's screen
          return;
        }
        StopAndCloseGame(id);
      }
      return;
    }
    // The recorded play's keys are the game thread's; its pause menu is answered here.
    if (stage.m_nPhase == cSceneStage::kPhasePause) {
      if (r.pauseTick < 0) r.pauseTick = r.tick;
      ChooseRow(0);  // "quit": back to the title, after the automatic save
    }
  }
}

// The drawer installed for the test, and taken away with the recording's keys also when a
// check stops it.
struct cRecordingScope {
  cRecordingScope() { SetPlayScreenDrawer(RecordingDrawer); }
  ~cRecordingScope() {
    SetPlayScreenDrawer(nullptr);
    g_bRecording.store(false);
  }
  cRecordingScope(const cRecordingScope&) = delete;
  cRecordingScope& operator=(const cRecordingScope&) = delete;
};

}  // namespace

TEST(ReplayRoad, TheDemoStageIsRecordedSavedAndPlayedBackToTheSameEndState) {
  g_Deadline.Restart(kRoadLimitMs);
  cShippedProject project("replay_road",
                          "Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\n"
                          "Replay_AutomaticSave=2\nExit\n");
  ASSERT_TRUE(project.Made());
  RemoveReplayFiles("user_data\\rpl4");  // read-only ones that a failed run left
  cGameRunScope run;
  UseScriptedKeys();
  cRecordingScope recording;

  // First run: the recorded play.
  MessageBoxTestMode({kIdYes, kIdYes, kIdYes});  // "data" from "default"; quitting
  g_Frames.clear();
  g_nFrames.store(0);
  g_bRecording.store(true);
  g_Road = Road();
  SceneManager.m_nGameMode = 0;
  EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_Road.timedOut);
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_TRUE(g_Road.backOnTitle) << "the pause menu's quit goes back to the title";
  const std::vector<cPlayerAt> recorded = g_Frames;
  ASSERT_GE(recorded.size(), 100u) << "the demo stage was played";
  std::vector<std::string> files;
  ListFiles(files, "user_data\\rpl4", "rpl4_987");
  ASSERT_EQ(files.size(), 1u) << "saved by itself when the play ended";
  EXPECT_EQ(files[0].find("_CLEAR_"), std::string::npos) << files[0];
  EXPECT_TRUE(GetFileAttributesA(files[0].c_str()) & FILE_ATTRIBUTE_READONLY);
  // The player walked and jumped as the keys said (a walk takes a few frames to start and to
  // turn).
  EXPECT_TRUE(Walked(recorded, 10, 39, true));
  EXPECT_TRUE(Walked(recorded, 60, 80, false));
  double minY = recorded[0].y, maxY = recorded[0].y;
  for (const cPlayerAt& s : recorded) minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
  EXPECT_GT(maxY - minY, 10.0);

  // Second run: the replay chosen in the replay selection.
  TakeRecordedMessageBoxes();
  MessageBoxTestMode({kIdYes, kIdYes});
  g_Frames.clear();
  g_nFrames.store(0);
  g_bRecording.store(false);
  UseScriptedKeys();  // the keys back from the recorded run's game thread
  g_Road = Road();
  g_Road.playback = true;
  g_Road.stopAt = recorded.size() + 20;
  SceneManager.m_nCurrent = kSceneTitle;
  SceneManager.m_nPlayKind = 0;
  SceneManager.m_nGameMode = 0;
  EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_Road.timedOut);
  EXPECT_EQ(g_bFatal, 0);
  const std::vector<cPlayerAt> played = g_Frames;
  ASSERT_GE(played.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    EXPECT_EQ(played[i].kind, 3) << i;
    ASSERT_TRUE(played[i] == recorded[i])
        << "frame " << recorded[i].frame << ": recorded (" << recorded[i].x << ", "
        << recorded[i].y << "), played (" << played[i].x << ", " << played[i].y << ")";
  }
  EXPECT_TRUE(Walked(played, 10, 39, true));
  EXPECT_TRUE(Walked(played, 60, 80, false));
  // After its last frame the replay starts again from its beginning.
  if (played.size() > recorded.size()) {
    EXPECT_LE(played[recorded.size()].frame, 2);
  }
  EXPECT_TRUE(g_Road.shot);

  RemoveReplayFiles("user_data\\rpl4");
}

namespace {
namespace lives_road {

constexpr char kReplayFile[] = "user_data\\rpl4\\Lives.rpl4_987";
// The recorded progress: a story play with 3 lives at its start that had one left.
constexpr int kStartLives = 3;
constexpr int kRecordedLives = 1;

// Progress.m_nLives at the first play frame drawn of each attempt, by the game thread.
constexpr int kMaxAttempts = 4;
std::atomic<int> g_Lives[kMaxAttempts];
std::atomic<int> g_nAttempts{0};
int g_nLastFrame = 0;  // the game thread's

void LivesDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                 int hintLine) {
  if (scene.m_nPhase == cSceneStage::kPhasePlay && !frozen) {
    const int frame = scene.Play().m_nPlayFrame;
    const int n = g_nAttempts.load();
    if ((n == 0 || frame <= g_nLastFrame) && n < kMaxAttempts) {
      g_Lives[n].store(Progress.m_nLives);
      g_nAttempts.store(n + 1);
    }
    g_nLastFrame = frame;
  }
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
}

struct Road : cRoadClock {
  bool timedOut = false;
  bool done = false;
};
Road g_Road;

// The replay chosen in the replay selection, paused, "次のリプレイへ" (the same file again,
// the only one of the list), paused again and left through "しゅうりょう".
void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  Road& r = g_Road;
  ++r.tick;
  if (r.done) return;
  if (g_Deadline.Passed()) {
    r.timedOut = true;
    r.done = true;
    return StopAndCloseGame(id);
  }
  r.SeeScene();
  if (!r.Settled()) return;
  const int attempts = g_nAttempts.load();
  if (r.scene == kSceneTitle) {
    if (attempts >= 2) {
      r.done = true;
      return StopAndCloseGame(id);
    }
    return ChooseRow(TitleRow(kTitleReplay));
  }
  if (r.scene == kSceneReplaySelect) return ChooseRow(0);
  if (r.scene != kSceneStage || !StagePlay) return;
  cSceneStage& stage = *StagePlay;
  if (stage.m_nPhase == cSceneStage::kPhasePlay && stage.Play().m_nPlayFrame > 10)
    return PressKey(KeysReleased() ? VK_SPACE : 0);
  if (stage.m_nPhase == cSceneStage::kPhasePause)
    return ChooseRow(attempts >= 2 ? 0 : 3);  // enabled rows: 0 1 2, then 3 the next replay
}

}  // namespace lives_road
}  // namespace

TEST(ReplayRoad, AReplayStartsWithItsRecordedLivesFromTheListAndAsTheNextReplay) {
  namespace lr = lives_road;
  g_Deadline.Restart(kRoadLimitMs);
  cShippedProject project("replay_lives_road", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  RemoveReplayFiles("user_data\\rpl4");
  ASSERT_TRUE(project.MakeData());
  {
    // The replay file as a play of the demo stage saves it: no keys for a minute.
    cEdStage stage;
    ASSERT_EQ(stage.LoadFile(kDemoStageFile), 1);
    cReplay replay;
    for (int f = 0; f < 3600; ++f) replay.RecordFrame(0, 0);
    replay.m_nSeed = 11;
    cProgress progress;
    progress.m_nStartLives = lr::kStartLives;
    progress.m_nLives = lr::kRecordedLives;
    CreateDirectoryA("user_data", nullptr);
    CreateDirectoryA("user_data\\rpl4", nullptr);
    ASSERT_EQ(replay.WriteFile(lr::kReplayFile, stage, stage, progress), 1);
  }
  cGameRunScope run;
  UseScriptedKeys();
  MessageBoxTestMode();
  SetPlayScreenDrawer(lr::LivesDrawer);
  lr::g_Road = lr::Road();
  lr::g_nAttempts.store(0);
  lr::g_nLastFrame = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  SceneManager.m_nPlayKind = 0;
  SceneManager.m_nGameMode = 0;
  EXPECT_EQ(RunGame(lr::Drive, "", SW_SHOWNORMAL), 0);
  SetPlayScreenDrawer(nullptr);
  EXPECT_FALSE(lr::g_Road.timedOut) << "scene " << lr::g_Road.scene;
  EXPECT_EQ(g_bFatal, 0);
  for (const RecordedMessageBox& box : TakeRecordedMessageBoxes())
    ADD_FAILURE() << box.caption << ": " << box.text;
  ASSERT_EQ(lr::g_nAttempts.load(), 2);
  EXPECT_EQ(lr::g_Lives[0].load(), lr::kRecordedLives) << "chosen from the replay selection";
  EXPECT_EQ(lr::g_Lives[1].load(), lr::kRecordedLives) << "reached by the next replay";
  RemoveReplayFiles("user_data\\rpl4");
}
