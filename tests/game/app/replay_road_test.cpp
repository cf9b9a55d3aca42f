// The whole game player, run in-process twice on a copy of the shipped project, whose System
// data records replays and whose demo stage allows saving them ("System.ini" sets only the
// automatic save option, "全て保存"): the first run plays the demo stage with scripted keys
// (walking right, then left, jumping) and quits it from the pause menu, which saves the
// replay by itself and goes back to the title, where the program is ended; the second run
// chooses that replay in the replay selection and plays it back. Every play frame of the
// playback shows the player where the recording had him, up to
// the recording's last frame. The screens of both are written to "record_screen.bmp" and
// "replay_screen.bmp".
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
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/data/user_data.h"
#include "game/graphics/dd_types.h"
#include "support/file_fixture.h"
#include "support/win32/replay_files.h"

namespace {

// The road's limit, restarted by each test.
cTestDeadline g_Deadline;

std::vector<cPlayerAt> g_Frames;  // written by the game thread, read after the run
// A screen to write after the next whole play frame (set by the driver, taken by the game
// thread once the frame is drawn); empty when none is wanted.
std::string g_ShotPath;
std::atomic<int> g_nShotWanted{0};

// The play screen as the program draws it, with the player's place recorded in play frames.
void RecordingDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                     int hintLine) {
  NotePlayer(scene, g_Frames);
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
  if (scene.m_nPhase == cSceneStage::kPhasePlay && g_nShotWanted.load()) {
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
  int stageTick = -1;
  bool timedOut = false;
  size_t stopAt = 0;  // second run: frames to see before closing
  bool shot = false;
  bool backOnTitle = false;  // first run: the title seen after the pause menu's quit
};
Road g_Road;

// The recorded run's keys by play frame (whatever the machine's speed): walk right, jump,
// walk left, jump, stand.
int PlayKey(int frame) {
  if (frame < 40) return VK_RIGHT;
  if (frame < 50) return 'Z';
  if (frame < 80) return VK_LEFT;
  if (frame < 90) return 'Z';
  return 0;
}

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
    if (r.stageTick >= 0) {  // back after the play: the program is ended here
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
      if (g_Frames.size() >= r.stopAt) {
        if (!r.shot) {
          r.shot = true;
          WantScreen("replay_screen.bmp");  // the playback's screen
          return;
        }
        StopAndCloseGame(id);
      }
      return;
    }
    if (stage.m_nPhase == cSceneStage::kPhasePlay) {
      const int frame = stage.Play().m_nPlayFrame;
      if (frame < 120) {
        HoldKey(PlayKey(frame));
      } else {
        if (r.stageTick < 0) {
          r.stageTick = r.tick;
          WantScreen("record_screen.bmp");  // the recorded play's screen
        }
        PressKey(VK_SPACE);  // the pause menu
      }
    } else if (stage.m_nPhase == cSceneStage::kPhasePause) {
      ChooseRow(0);  // "quit": back to the title, after the automatic save
    }
  }
}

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
  SetPlayScreenDrawer(RecordingDrawer);

  // First run: the recorded play.
  MessageBoxTestMode({kIdYes, kIdYes, kIdYes});  // "data" from "default"; quitting
  g_Frames.clear();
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
  // The player walked and jumped as the keys said (the driver's keys reach the game up to
  // a tick, six frames, late).
  EXPECT_TRUE(Walked(recorded, 10, 39, true));
  EXPECT_TRUE(Walked(recorded, 60, 80, false));
  double minY = recorded[0].y, maxY = recorded[0].y;
  for (const cPlayerAt& s : recorded) minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
  EXPECT_GT(maxY - minY, 10.0);

  // Second run: the replay chosen in the replay selection.
  TakeRecordedMessageBoxes();
  MessageBoxTestMode({kIdYes, kIdYes});
  g_Frames.clear();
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

  SetPlayScreenDrawer(nullptr);
  RemoveReplayFiles("user_data\\rpl4");
}
