// The whole game player run in-process on a copy of the shipped project whose System data
// asks for the explorer-style file selection: "フリー" on the title opens the stage-file
// dialog instead of the free-play list and plays the stage chosen there; F1 during that play
// opens the save-file dialog with the proposed name and writes the replay under the name
// typed; "リプレイ" opens the replay-file dialog instead of the replay selection and plays
// the chosen replay back; F2 after a retry saves the attempt before it through the same save
// dialog. The dialogs are the main window's, answered as a player answers them.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/game_wnd.h"
#include "game/app/replay_game.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/data/records/progress.h"
#include "game/data/records/replay.h"
#include "model/stage.h"
#include "model/system_data.h"
#include "script/pause_rules.h"
#include "support/win32/dialog_driver.h"
#include "support/win32/replay_files.h"

namespace {

// The road's limit, restarted by each test.
cTestDeadline g_Deadline;

constexpr int kFileNameCombo = 0x47C;  // the file name box of the Explorer-style dialog
constexpr int kFileNameEdit = 0x480;   // the same box in older templates

std::string Caption(HWND dlg) {
  char text[256] = "";
  GetWindowTextA(dlg, text, sizeof text);
  return text;
}

std::string NameBox(HWND dlg) {
  char text[1024] = "";
  if (!GetDlgItemTextA(dlg, kFileNameCombo, text, sizeof text))
    GetDlgItemTextA(dlg, kFileNameEdit, text, sizeof text);
  return text;
}

// Types `name` into an open or save dialog and presses OK.
void Answer(HWND dlg, const std::string& name) {
  if (!SetDlgItemTextA(dlg, kFileNameCombo, name.c_str()))
    SetDlgItemTextA(dlg, kFileNameEdit, name.c_str());
  PostMessageA(dlg, WM_COMMAND, IDOK, 0);
}

struct Road : cRoadClock {
  int answered = 0;  // file dialogs answered: stage, replay save, replay load
  bool timedOut = false;
  std::set<int> scenes;           // every scene shown
  int stageKind = -1;             // the play kind of the first stage play
  int playbackFrames = 0;         // the furthest play frame seen while the replay played back
  int playbackKind = -1;          // the play kind then
  std::string playbackFile;       // the file the stage of the playback came from
  bool backOnTitle = false;
  std::vector<std::string> titles;  // of the file dialogs answered
  std::string proposed;             // the name the save dialog proposed
  std::string saveAs = "picked";    // the name typed into the save dialog
  // The F2 road: the step reached, the seeds of the two attempts, the frames of the first.
  int step = 0;
  int seed1 = 0, seed2 = 0;
  int frames1 = 0;
};
Road g_Road;

// A file dialog by its title: the stage and the replay chosen, the replay saved as "picked".
void AnswerFileDialog(HWND dlg) {
  const std::string title = Caption(dlg);
  const char* answer = nullptr;
  if (title == "ステージファイルの読み込み") {
    answer = "Demo-1.stg4_987";
  } else if (title == "リプレイファイルの保存") {
    ReleaseKeys();  // F1 or F2 is let go while the dialog is open
    g_Road.proposed = NameBox(dlg);
    answer = g_Road.saveAs.c_str();
  } else if (title == "リプレイファイルの読み込み") {
    answer = "picked.rpl4_987";
  } else {
    return;  // the host
  }
  g_Road.titles.push_back(title);
  ++g_Road.answered;
  Answer(dlg, answer);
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
  r.scenes.insert(r.scene);
  if (!r.Settled()) return;
  if (r.scene == kSceneTitle) {
    if (r.answered == 0) return ChooseRow(TitleRow(kTitleFree));
    if (r.answered == 2) {
      r.backOnTitle = true;
      return ChooseRow(TitleRow(kTitleReplay));
    }
    return;
  }
  if (r.scene != kSceneStage || !StagePlay) return;
  cSceneStage& stage = *StagePlay;
  if (r.answered == 3) {
    if (stage.m_nPhase != cSceneStage::kPhasePlay) return;
    r.playbackKind = SceneManager.m_nPlayKind;
    r.playbackFile = PlayStage.m_strLoadPath;
    r.playbackFrames = std::max(r.playbackFrames, stage.Play().m_nPlayFrame);
    if (r.playbackFrames >= 5) StopAndCloseGame(id);
    return;
  }
  if (r.stageKind < 0) r.stageKind = SceneManager.m_nPlayKind;
  if (r.answered == 1) {
    if (stage.m_nPhase == cSceneStage::kPhasePlay && stage.Play().m_nPlayFrame >= 30)
      HoldKey(VK_F1);
    return;
  }
  if (r.answered == 2) {
    if (stage.m_nPhase == cSceneStage::kPhasePause) return ChooseRow(0);  // "しゅうりょう"
    if (stage.m_nPhase == cSceneStage::kPhasePlay) PressKey(VK_SPACE);
  }
}

// F2 with the explorer-style file selection: in the first attempt of the demo stage there is
// no earlier play to save (no dialog); Space, "リトライ"; in the second attempt F2 opens the
// save dialog for the first attempt; Space, "しゅうりょう", and the window closes on the title.
void CALLBACK DriveF2(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  Road& r = g_Road;
  ++r.tick;
  if (g_Deadline.Passed()) {  // the road is lost
    r.timedOut = true;
    return StopAndCloseGame(id);
  }
  r.SeeScene();
  if (!r.Settled()) return;
  if (r.scene == kSceneTitle) {
    if (r.answered == 0) return ChooseRow(TitleRow(kTitleFree));
    if (r.step == 3) {
      r.backOnTitle = true;
      StopAndCloseGame(id);
    }
    return;
  }
  if (r.scene != kSceneStage || !StagePlay) return;
  cSceneStage& stage = *StagePlay;
  const int phase = stage.m_nPhase;
  const int frame = stage.Play().m_nPlayFrame;
  switch (r.step) {
    case 0:  // the first attempt: F2 finds no earlier play
      if (phase != cSceneStage::kPhasePlay || frame < 10) return;
      r.seed1 = Replay.m_nSeed;
      PressKey(VK_F2);
      r.step = 1;
      return;
    case 1:  // F2 let go, then the pause menu's retry
      if (phase == cSceneStage::kPhasePause) {
        if (r.frames1 == 0) r.frames1 = frame;
        return ChooseRow(2);  // "リトライ"
      }
      if (phase != cSceneStage::kPhasePlay) return;
      if (r.frames1 > 0) {
        r.step = 2;
        return;
      }
      if (frame >= 40) PressKey(KeysReleased() ? VK_SPACE : 0);
      return;
    case 2:  // the second attempt: F2 held until the save dialog has been answered
      if (phase != cSceneStage::kPhasePlay || Replay.m_nSeed == r.seed1 || frame < 30) return;
      r.seed2 = Replay.m_nSeed;
      if (r.answered < 2) return HoldKey(VK_F2);
      ReleaseKeys();
      r.step = 3;
      return;
    case 3:  // leave the play through the pause menu
      if (phase == cSceneStage::kPhasePause) return ChooseRow(0);  // "しゅうりょう"
      if (phase == cSceneStage::kPhasePlay) PressKey(KeysReleased() ? VK_SPACE : 0);
      return;
    default:
      return;
  }
}

// The shipped project's data with the explorer-style file selection, replay saving by hand
// and the pause key on, FREE PLAY (and with `replayMenu` REPLAY) on the title, and the demo
// stage allowing replays; replay files a failed run left are removed first.
::testing::AssertionResult MakeFileSelectData(const cShippedProject& project, bool replayMenu) {
  RemoveReplayFiles("user_data\\rpl4");  // read-only ones that a failed run left
  ::testing::AssertionResult made = project.MakeData();
  if (!made) return made;
  made = EditSystemData([replayMenu](cEdSysData& system) {
    system.m_bOldFileDialog = 1;  // the explorer-style file selection
    system.m_bReplaySave = 1;
    system.m_bReplayManualSave = 1;
    system.m_bSpacePause = 1;
    system.m_vTitleMenu[kTitleFree].m_bEnable = 1;
    if (replayMenu) system.m_vTitleMenu[kTitleReplay].m_bEnable = 1;
  });
  if (!made) return made;
  return EditDemoStage([](cEdStage& stage, int) { stage.m_nAllowReplay = 1; });
}

}  // namespace

TEST(GameFileSelectRun, TheTitleAndF1UseTheFileDialogsWhenTheSystemDataAsksForThem) {
  g_Deadline.Restart(kRoadLimitMs);
  cShippedProject project("file_select_run", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(MakeFileSelectData(project, true));

  cGameRunScope run;
  MessageBoxTestMode({kIdYes, kIdYes});  // quitting from the playback
  UseScriptedKeys();
  g_Road = Road();
  cDialogDriver driver;
  // Each file dialog is answered by its title; the host dialog around it has already ended.
  for (int i = 0; i < 6; ++i) driver.Then(AnswerFileDialog);
  EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_Road.timedOut) << "scene " << g_Road.scene << ", " << g_Road.answered
                                << " dialogs answered";
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(driver.Unexpected(), 0);
  // The stage, the replay save and the replay load, each once and in this order.
  EXPECT_EQ(g_Road.titles, std::vector<std::string>({"ステージファイルの読み込み",
                                                     "リプレイファイルの保存",
                                                     "リプレイファイルの読み込み"}));
  ASSERT_EQ(g_Road.answered, 3);
  // The dialogs stood in for the lists.
  EXPECT_EQ(g_Road.scenes.count(kSceneFreeSelect), 0u);
  EXPECT_EQ(g_Road.scenes.count(kSceneReplaySelect), 0u);
  EXPECT_EQ(g_Road.stageKind, kPlayFree);
  // The save dialog proposed the stage's replay name; the name typed got the extension.
  EXPECT_NE(g_Road.proposed.find("_Demo-1.rpl4_987"), std::string::npos) << g_Road.proposed;
  const DWORD attributes = GetFileAttributesA("user_data\\rpl4\\picked.rpl4_987");
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(g_Road.backOnTitle);
  // The chosen replay was played back.
  EXPECT_GE(g_Road.playbackFrames, 5);
  EXPECT_EQ(g_Road.playbackKind, kPlayReplay);
  EXPECT_NE(g_Road.playbackFile.find("picked.rpl4_987"), std::string::npos)
      << g_Road.playbackFile;
  RemoveReplayFiles("user_data\\rpl4");
}

TEST(GameFileSelectRun, F2SavesTheAttemptBeforeTheRetryThroughTheSaveDialog) {
  g_Deadline.Restart(kRoadLimitMs);
  cShippedProject project("file_select_f2_run", kPlainSystemIni);
  ASSERT_TRUE(project.Made());
  ASSERT_TRUE(MakeFileSelectData(project, false));

  cGameRunScope run;
  MessageBoxTestMode({kIdYes, kIdYes});  // quitting
  UseScriptedKeys();
  g_Road = Road();
  g_Road.saveAs = "earlier";
  cDialogDriver driver;
  for (int i = 0; i < 6; ++i) driver.Then(AnswerFileDialog);
  EXPECT_EQ(RunGame(DriveF2, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_Road.timedOut) << "step " << g_Road.step << ", scene " << g_Road.scene << ", "
                                << g_Road.answered << " dialogs answered";
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_EQ(driver.Unexpected(), 0);
  // F2 in the first attempt opened nothing; in the second it opened the save dialog once.
  EXPECT_EQ(g_Road.titles, std::vector<std::string>({"ステージファイルの読み込み",
                                                     "リプレイファイルの保存"}));
  EXPECT_TRUE(g_Road.backOnTitle);
  EXPECT_NE(g_Road.proposed.find("_Demo-1.rpl4_987"), std::string::npos) << g_Road.proposed;
  // The file holds the first attempt, not the one running when F2 was pressed.
  const char* path = "user_data\\rpl4\\earlier.rpl4_987";
  const DWORD attributes = GetFileAttributesA(path);
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
  cEdStage stage, settings;
  cProgress progress;
  cReplay saved;
  ASSERT_EQ(saved.ReadFile(path, stage, settings, progress), 1);
  ASSERT_NE(g_Road.seed1, g_Road.seed2);
  EXPECT_EQ(saved.m_nSeed, g_Road.seed1);
  int frames = 0;
  for (int run : saved.m_vHeldRun) frames += run;
  EXPECT_GE(frames, 40) << "the first attempt played 40 frames before its pause";
  EXPECT_NE(progress.m_strStagePath.find("stg4\\Demo."), std::string::npos)
      << "the snapshot taken when the first attempt started: " << progress.m_strStagePath;
  RemoveReplayFiles("user_data\\rpl4");
}
