// A replay of a play with a death, a choice message, a key held over the pause menu and
// computer characters that move by random numbers, through the whole game player run
// in-process twice on a copy of the shipped project.
//
// The first run visits another stage first (a replay of the template stage, left through the
// pause menu), then plays the demo stage in free play: F2 at once finds no previous play
// (that of the other stage is gone), the player walks, answers a choice message whose answer
// moves him, pauses and continues with the decide button still held, and dies when the time
// runs out; after the restart F2 saves that first attempt through the replay-save dialog.
// The second run plays the saved replay back: every play frame shows the player and the
// computer characters where the recording had them, the death comes in the same frame, and
// then the replay starts again from its beginning (the playback order "the same again")
// without a life used or a file saved, after its replay word.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/msgbox_layer.h"
#include "foundation/platform.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/game_wnd.h"
#include "game/app/replay_dialogs.h"
#include "game/app/replay_game.h"
#include "game/app/scene_free_select.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_slots.h"
#include "game/app/scene_stage.h"
#include "game/app/scene_title.h"
#include "game/data/game_globals.h"
#include "game/data/records/user_records.h"
#include "game/stage/play_objects.h"
#include "model/command_kinds.h"
#include "model/stage.h"
#include "model/system_data.h"
#include "script/pause_rules.h"
#include "script/status_arith.h"
#include "support/win32/dialog_driver.h"
#include "support/win32/replay_files.h"

namespace {

// The road's limit, restarted by each test.
cTestDeadline g_Deadline;

constexpr char kOtherReplay[] = "Other.rpl4_987";
constexpr int kTimeLimit = 6;      // seconds: the first attempt dies at its 360th frame
constexpr int kKeyX = 12;          // key index of button 2 in a key-input condition
constexpr int kScreenCoords = 2;   // coordinate type of a status operation's position

// One play frame as the screen showed it.
struct cSample {
  int attempt;  // set-ups of its play kind seen in this run, 1 for the first
  cPlayerAt at;
  double comX;  // the computer characters' x, summed
  int lives;
  bool operator==(const cSample& o) const { return at == o.at && comX == o.comX; }
};

// The play screens' records. While the player runs, only the game thread and the pause
// loop's thread write them, one at a time (the game thread waits for the loop's end), and the
// main thread reads only the counts of attempts; the rest is read after the run, when both
// threads have ended. There is no lock: the close terminates a thread that is slow to end,
// and a lock it held then would stop the test for ever.
std::vector<cSample> g_Samples;
std::vector<int> g_ReadyDraws;  // ready-phase screens before each attempt of the kind shown
// Attempts begun in this run by play kind: the other stage's replay and the saved replay are
// kPlayReplay, the demo stage's play is kPlayFree. An attempt of one kind, such as the other
// stage's replay starting again when the driver is slow to pause it, never shifts another's.
std::atomic<int> g_anAttempts[kPlayReplay + 1];
int g_nLastFrame = 0;
int g_nLastKind = -1;

int Attempts(int kind) { return g_anAttempts[kind].load(); }

// The first run's play of the demo stage's first attempt, followed by the game thread from
// its play screens: the keys of each play frame are set after the one before, so that they
// follow the play frames however slowly the main thread runs. The choice message and the
// pause menu are answered by the driver with the scripted keys, which the game thread gives
// back to it meanwhile.
struct cDemoPlay {
  bool recording = false;  // the first run
  bool asked = false;      // the choice message shows (its loop draws frozen screens)
  bool answered = false, paused = false;
  int answeredAt = 0, resumedAt = 0;  // the first play frames after the message, the pause
};
cDemoPlay g_Demo;

// The key of play frame `next` of the demo's first attempt, after play frame `next` - 1:
// F2 at frame 5 (no previous play of this stage yet), right until frame 50, then X until
// the choice message shows; after its answer right for 20 frames, then Space; after the
// pause menu the decide button is held on for 30 frames (it must not jump), then left.
int DemoKey(cDemoPlay& d, int next) {
  if (d.paused) {
    if (d.resumedAt == 0) d.resumedAt = next - 1;
    return next <= d.resumedAt + 30 ? 'Z' : VK_LEFT;
  }
  if (d.answered) return next <= d.answeredAt + 20 ? VK_RIGHT : VK_SPACE;
  if (d.asked) {
    d.answered = true;
    d.answeredAt = next - 1;
    return VK_RIGHT;
  }
  if (next < 5) return 0;
  if (next == 5) return VK_F2;
  return next < 50 ? VK_RIGHT : 'X';
}

// The keys of the next frame in the first run: the demo's first attempt's from the game
// thread, nothing held into it; elsewhere, and while its message or pause menu shows, the
// driver's.
void SetDemoKeys(cSceneStage& scene, int frozen) {
  cDemoPlay& d = g_Demo;
  const bool demo = d.recording && SceneManager.m_nPlayKind == kPlayFree;
  const int attempts = demo ? Attempts(kPlayFree) : 0;
  switch (scene.m_nPhase) {
    case cSceneStage::kPhaseFadeIn:
    case cSceneStage::kPhaseReady:
      return SetFrameKey(demo && attempts == 0 ? 0 : kScriptedKeys);
    case cSceneStage::kPhasePlay:
      break;
    case cSceneStage::kPhasePause:
      if (demo && attempts == 1) d.paused = true;
      return SetFrameKey(kScriptedKeys);
    default:
      return SetFrameKey(kScriptedKeys);
  }
  if (!demo || attempts != 1) return SetFrameKey(kScriptedKeys);
  if (frozen) {
    d.asked = true;
    return SetFrameKey(kScriptedKeys);
  }
  SetFrameKey(DemoKey(d, scene.Play().m_nPlayFrame + 1));
}

void RecordingDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                     int hintLine) {
  const int kind = SceneManager.m_nPlayKind;
  if (scene.m_nPhase == cSceneStage::kPhaseReady) {
    const size_t attempt = static_cast<size_t>(Attempts(kind));  // the attempts before it
    if (g_ReadyDraws.size() <= attempt) g_ReadyDraws.resize(attempt + 1);
    ++g_ReadyDraws[attempt];
  }
  // A play frame draws live; the message loop's screens are frozen and are none.
  std::vector<cPlayerAt> at;
  if (!frozen) NotePlayer(scene, at);
  if (!at.empty()) {
    if (at[0].frame <= g_nLastFrame || at[0].kind != g_nLastKind) ++g_anAttempts[kind];
    g_nLastFrame = at[0].frame;
    g_nLastKind = at[0].kind;
    double comX = 0;
    for (const cCharaCom& c : Charas) comX += c.m_dX;
    g_Samples.push_back({Attempts(kind), at[0], comX, Progress.m_nLives});
  }
  SetDemoKeys(scene, frozen);
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
}

// After the run.
std::vector<cSample> Samples(int kind, int attempt) {
  std::vector<cSample> out;
  for (const cSample& s : g_Samples)
    if (s.at.kind == kind && s.attempt == attempt) out.push_back(s);
  return out;
}

// Before a run; also the demo's play, for a run that records it (`recording`) or not.
void ResetSamples(bool recording) {
  g_Samples.clear();
  g_ReadyDraws.assign(1, 0);
  for (std::atomic<int>& attempts : g_anAttempts) attempts.store(0);
  g_nLastFrame = 0;
  g_nLastKind = -1;
  g_Demo = cDemoPlay();
  g_Demo.recording = recording;
}

struct Road : cRoadClock {
  bool playback = false;    // the second run
  bool visitedOther = false;
  bool timedOut = false;
  bool saved = false;
  int earlyDialogs = 0;     // save dialogs opened before the restart
  std::string savedCaption;
  std::string chosenFile;   // the second run's replay
};
Road g_Road;

std::vector<std::string> ReplayFileNames();

bool MessageShown() { return thPause.m_hThread != nullptr; }

// The driver's part in the first run's demo stage: the choice message's answer and the
// pause menu's "つづける" in its first attempt (whose play keys are the game thread's), and
// in the attempt after the death F2, which saves the first one.
void PlayDemo(cSceneStage& stage, UINT_PTR id) {
  Road& r = g_Road;
  const int f = stage.Play().m_nPlayFrame;
  const int phase = stage.m_nPhase;
  if (Attempts(kPlayFree) >= 2) {
    if (r.saved) {  // closed once the saved replay is there beside the other stage's
      if (ReplayFileNames().size() >= 2) StopAndCloseGame(id);
      return;
    }
    if (phase == cSceneStage::kPhasePlay && f >= 10) PressKey(VK_F2);
    return;
  }
  if (MessageShown()) return ChooseRow(1);  // the second answer
  if (phase == cSceneStage::kPhasePause) HoldKey('Z');  // "つづける", and the button stays held
}

void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  Road& r = g_Road;
  ++r.tick;
  if (g_Deadline.Passed()) {  // the road is lost
    r.timedOut = true;
    return StopAndCloseGame(id);
  }
  if (r.SeeScene() && r.scene == kSceneTitle && Attempts(kPlayReplay) >= 1)
    r.visitedOther = true;
  if (!r.Settled()) return;
  switch (r.scene) {
    case kSceneTitle:
      return ChooseRow(TitleRow(r.playback || !r.visitedOther ? kTitleReplay : kTitleFree));
    case kSceneFreeSelect: {
      int row = 0;
      for (int i = 0; i < static_cast<int>(FreeStageList.size()); ++i)
        if (FreeStageList[i].strName.rfind("Demo-1.", 0) == 0) row = i;
      return ChooseRow(row);
    }
    case kSceneReplaySelect: {
      const std::string wanted = r.playback ? r.chosenFile : kOtherReplay;
      int row = -1;
      for (int i = 0; i < static_cast<int>(ReplayList.size()); ++i)
        if (ReplayList[i].name == wanted) row = i;
      if (row >= 0) ChooseRow(row);
      return;
    }
    case kSceneStage:
      break;
    default:
      return;
  }
  if (!StagePlay) return;
  cSceneStage& stage = *StagePlay;
  if (SceneManager.m_nPlayKind == kPlayReplay && !r.playback) {
    // The other stage: left through the pause menu's "しゅうりょう".
    if (stage.m_nPhase == cSceneStage::kPhasePause) return ChooseRow(0);
    if (stage.m_nPhase == cSceneStage::kPhasePlay && stage.Play().m_nPlayFrame > 30)
      PressKey(VK_SPACE);
    return;
  }
  if (r.playback) {
    // The replay twice: its death, then its start again.
    if (Attempts(kPlayReplay) >= 2 && stage.Play().m_nPlayFrame > 120) StopAndCloseGame(id);
    return;
  }
  PlayDemo(stage, id);
}

// Every computer character of the stage also moves by a random step of -3 to 3 dots once a
// pass of its flow, and one more slime walks on the plank in sight; the player asks with X:
// a choice of 10, 20 or 30 dots to the right. The player has hit points enough that only the
// time limit ends the first attempt.
void EditRoadStage(cEdStage& stage, int player) {
  stage.m_nTimeLimitOn = 1;
  stage.m_nTimeLimit = kTimeLimit;
  stage.m_Palette.m_vChara[1].m_nHp = 99;
  stage.m_vChara[player].m_nHp = 99;
  cFlowCmd jitter;
  jitter.m_cKind = kCmdStatus;
  jitter.m_vParam.assign(25, 0);
  jitter.m_vParam[4] = 6;  // X
  jitter.m_vParam[6] = kStatusAdd;
  jitter.m_vParam[7] = 1;  // a random number
  jitter.m_vParam[9] = -3;
  jitter.m_vParam[10] = 3;
  jitter.m_vParam[20] = kScreenCoords;
  for (int i = 2; i < static_cast<int>(stage.m_Palette.m_vChara.size()); ++i)
    for (cFlow& flow : stage.m_Palette.m_vChara[i].m_vFlow) flow.m_vCmd.push_back(jitter);
  for (cEdChara& c : stage.m_vChara)
    if (c.m_sGraphic != 0 && c.m_cOperator == 1)
      for (cFlow& flow : c.m_vFlow) flow.m_vCmd.push_back(jitter);
  cEdChara onPlank = stage.m_vChara[stage.CellIndex(20, 12)];
  onPlank.m_sCellX = 16;
  onPlank.m_sCellY = 7;
  stage.m_vChara[stage.CellIndex(16, 7)] = onPlank;

  cFlowCmd message;
  message.m_cKind = kCmdMessage;
  message.m_vParam.assign(21, 0);
  message.m_vParam[8] = 1;   // the game waits
  message.m_vParam[14] = 1;  // window
  message.m_vParam[19] = 1;  // choices
  message.m_vParam[20] = 1;  // the answer into flow variable A
  message.m_strText = "Which?\n#R10.a\n#R20.b\n#R30.c";
  cFlowCmd step;
  step.m_cKind = kCmdStatus;
  step.m_vParam.assign(25, 0);
  step.m_vParam[4] = 6;  // X
  step.m_vParam[6] = kStatusAdd;
  step.m_vParam[7] = 4;   // a flow variable:
  step.m_vParam[15] = 1;  // A, the answer
  step.m_vParam[20] = kScreenCoords;
  cFlow ask;
  ask.m_strMemo = "ask";
  cKeyCond press;
  press.m_vKey[kKeyX] = 1;
  press.m_sPressMin = 1;
  press.m_sPressMax = 1;
  ask.m_vKeyCond.push_back(press);
  ask.m_vCmd = {message, step};
  stage.m_Palette.m_vChara[1].m_vFlow.push_back(ask);
  stage.m_vChara[player].m_vFlow.push_back(ask);
}

// A replay of the template stage: the player walks right for 200 frames.
::testing::AssertionResult WriteOtherReplay() {
  cEdStage stage;
  if (stage.LoadFile("data\\stg4\\Default.stg4_987") != 1)
    return ::testing::AssertionFailure() << "loading the template stage";
  cReplay replay;
  for (int f = 0; f < 200; ++f) replay.RecordFrame(kInRight, 0);
  replay.m_nSeed = 7;
  cProgress progress;
  progress.m_nLives = 3;
  plat::MakeFolder("user_data");
  plat::MakeFolder("user_data\\rpl4");
  const std::string path = std::string("user_data\\rpl4\\") + kOtherReplay;
  if (replay.WriteFile(path.c_str(), stage, stage, progress) != 1)
    return ::testing::AssertionFailure() << "writing " << path;
  return ::testing::AssertionSuccess();
}

std::vector<std::string> ReplayFileNames() {
  std::vector<std::string> files;
  ListFiles(files, "user_data\\rpl4", "rpl4_987");
  for (std::string& f : files) StripPathStr(f);
  return files;
}

// The dialog of an F2 save: after the restart it saves as not cleared; before it, it should
// not open at all and is cancelled.
void AnswerSaveDialog(HWND dlg) {
  char caption[256] = "";
  GetWindowTextA(dlg, caption, sizeof caption);
  const bool restarted = Attempts(kPlayFree) >= 2;
  ReleaseKeys();  // F2 is let go while the dialog is open
  if (!restarted) ++g_Road.earlyDialogs;
  else g_Road.savedCaption = caption;
  SendMessageA(dlg, WM_COMMAND,
               MAKEWPARAM(restarted ? kReplaySaveNotCleared : kReplaySaveCancel, BN_CLICKED), 0);
  if (restarted) g_Road.saved = true;
}

}  // namespace

TEST(ReplayDeathRoad, ADeathChoicePauseAndRandomPlaySavedWithF2PlayBackFrameForFrame) {
  g_Deadline.Restart(kRoadLimitMs);
  cShippedProject project("replay_death_road",
                          "Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\n"
                          "Replay_On=2\nReplay_AutomaticSave=0\nReplay_PlaybackOrder=2\nExit\n");
  ASSERT_TRUE(project.Made());
  RemoveReplayFiles("user_data\\rpl4");  // read-only ones that a failed run left
  ASSERT_TRUE(project.MakeData());
  ASSERT_TRUE(EditDemoStage(EditRoadStage));
  ASSERT_TRUE(WriteOtherReplay());
  {
    // The project lets SPACE pause play.
    cEdSysData system;
    ASSERT_EQ(system.LoadFile("data\\System.dat"), 1);
    system.m_bSpacePause = 1;
    ASSERT_EQ(system.SaveFile("data\\System.dat"), 1);
  }
  // The message's automatic progress in replays comes from the options record: at once
  // (a tenth of a second).
  cOption option;
  option.m_nReplayMessageWait = 0;
  ASSERT_EQ(option.SaveFile("user_data\\Option.dat"), 1);

  cGameRunScope run;
  UseScriptedKeys();
  SetPlayScreenDrawer(RecordingDrawer);

  // First run: the other stage, then the demo stage recorded, its first attempt saved.
  MessageBoxTestMode({kIdYes, kIdYes});  // quitting
  ResetSamples(true);
  g_Road = Road();
  SceneManager.m_nGameMode = 0;
  {
    cDialogDriver dialogs;
    for (int i = 0; i < 3; ++i) dialogs.Then(AnswerSaveDialog);
    EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  }
  EXPECT_FALSE(g_Road.timedOut);
  EXPECT_EQ(g_bFatal, 0);
  EXPECT_TRUE(g_Road.visitedOther);
  EXPECT_EQ(g_Road.earlyDialogs, 0) << "F2 offered the other stage's play for this stage";
  ASSERT_TRUE(g_Road.saved);
  EXPECT_EQ(g_Road.savedCaption, "1つ前のプレイを保存");
  const std::vector<cSample> recorded = Samples(kPlayFree, 1);
  ASSERT_GE(recorded.size(), 300u) << "the first attempt of the demo stage";
  ASSERT_FALSE(Samples(kPlayFree, 2).empty()) << "the stage started again after the death";
  EXPECT_GT(recorded.back().at.frame, kTimeLimit * 60) << "death by time, then its display";
  // The answer moved the player 20 dots at once; the computer characters moved at random.
  bool answered = false;
  std::set<double> comSteps;
  for (size_t i = 1; i < recorded.size(); ++i) {
    answered |= recorded[i].at.x - recorded[i - 1].at.x >= 19;
    comSteps.insert(recorded[i].comX - recorded[i - 1].comX);
  }
  EXPECT_TRUE(answered);
  EXPECT_GE(comSteps.size(), 4u);
  // Decide held from the pause menu into play did not jump (the lowest jump rises 32 dots).
  const cDemoPlay demo = g_Demo;
  EXPECT_TRUE(demo.asked) << "the choice message showed";
  ASSERT_TRUE(demo.paused);
  ASSERT_GT(demo.resumedAt, 0);
  double standY = 0;
  for (const cSample& s : recorded) {
    if (s.at.frame == demo.resumedAt) standY = s.at.y;
    if (s.at.frame > demo.resumedAt && s.at.frame < demo.resumedAt + 25)
      EXPECT_GT(s.at.y, standY - 8) << "frame " << s.at.frame;
  }
  std::vector<cPlayerAt> trace;
  for (const cSample& s : recorded) trace.push_back(s.at);
  EXPECT_TRUE(Walked(trace, 15, 45, true));

  std::vector<std::string> files = ReplayFileNames();
  ASSERT_EQ(files.size(), 2u);
  g_Road.chosenFile = files[0] == kOtherReplay ? files[1] : files[0];
  EXPECT_EQ(g_Road.chosenFile.find("_CLEAR_"), std::string::npos);
  {
    cReplay back;
    cEdStage stage(kStageBare), settings(kStageBare);
    cProgress progress;
    ASSERT_EQ(back.ReadFile(("user_data\\rpl4\\" + g_Road.chosenFile).c_str(), stage, settings,
                            progress),
              1);
    int frames = 0;
    for (int32_t run : back.m_vHeldRun) frames += run;
    EXPECT_EQ(frames, recorded.back().at.frame) << "the first attempt, to its end";
    EXPECT_EQ(back.m_vChoice, cVector<int32_t>({1}));
    EXPECT_EQ(stage.m_nWidth, 60) << "the demo stage";
    EXPECT_NE(progress.m_strStagePath.find("Demo"), std::string::npos);
  }

  // Second run: the saved replay played back.
  TakeRecordedMessageBoxes();
  MessageBoxTestMode({kIdYes, kIdYes});
  const std::string chosen = g_Road.chosenFile;
  ResetSamples(false);
  UseScriptedKeys();  // the keys back from the first run's game thread
  g_Road = Road();
  g_Road.playback = true;
  g_Road.chosenFile = chosen;
  SceneManager.m_nCurrent = kSceneTitle;
  SceneManager.m_nPlayKind = 0;
  SceneManager.m_nGameMode = 0;
  EXPECT_EQ(RunGame(Drive, "", SW_SHOWNORMAL), 0);
  EXPECT_FALSE(g_Road.timedOut);
  EXPECT_EQ(g_bFatal, 0);
  const std::vector<cSample> played = Samples(kPlayReplay, 1);
  ASSERT_EQ(played.size(), recorded.size()) << "the death comes in the same frame";
  for (size_t i = 0; i < recorded.size(); ++i) {
    ASSERT_TRUE(played[i] == recorded[i])
        << "frame " << recorded[i].at.frame << ": recorded (" << recorded[i].at.x << ", "
        << recorded[i].at.y << ", " << recorded[i].comX << "), played (" << played[i].at.x
        << ", " << played[i].at.y << ", " << played[i].comX << ")";
  }
  // After the death the same replay starts again, from its first frame and its progress.
  const std::vector<cSample> again = Samples(kPlayReplay, 2);
  ASSERT_GE(again.size(), 100u);
  EXPECT_EQ(again[0].at.frame, 1);
  for (size_t i = 0; i < again.size(); ++i) {
    ASSERT_TRUE(again[i] == recorded[i]) << "again, frame " << recorded[i].at.frame;
    EXPECT_EQ(again[i].lives, played[0].lives) << "no life used";
  }
  ASSERT_GE(g_ReadyDraws.size(), 2u);
  EXPECT_EQ(g_ReadyDraws[0], 80) << "the replay word before the first play";
  EXPECT_EQ(g_ReadyDraws[1], 80) << "and again after the death";
  EXPECT_EQ(ReplayFileNames().size(), 2u) << "a replay saves nothing";

  SetPlayScreenDrawer(nullptr);
  RemoveReplayFiles("user_data\\rpl4");
}
