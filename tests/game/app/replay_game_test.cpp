// The game's replays in the headless stage: a play with a message choice is recorded,
// written to a replay file, read back and played: every frame's state equals the
// recording's, and the replay ends right after its last frame. Also the recordings' rotation
// at set-up, the automatic save's file and its refusals.
#include "game/app/replay_game.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/msgbox_layer.h"
#include "foundation/platform.h"
#include "game/app/game_wnd.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/system_ini_game.h"
#include "game/data/user_data.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/engine/message_cmds.h"
#include "game/stage/modal_loop.h"
#include "game/stage/play_frame.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "support/report_log_fixture.h"
#include "support/win32/replay_files.h"

namespace {

constexpr int kChoiceFrame = 40;
// Bits of m_wDirection as the scripts below use them.
constexpr uint16_t kDown = 8, kLeft = 1, kRight = 2;

// The inline sub-loop of a choice window: the scripted keys of the recording (down, then
// decide), or nothing at all (playback takes the recorded choice and closes by itself).
cVector<cStageInput> g_LoopScript;

// Stands in for the window's modal loop. Keys go into Inputs[0], the same object the loop was
// built with, and have to be there before Steer and Advance run. After the script's last entry the
// input is neutral, and the limit of 2000 frames keeps a window that does not close from hanging
// the test.
void RunInline(cStagePlay& play) {
  cInput& in = GameAt(Inputs, 0);
  cModalLoop loop(play, in, 60);
  loop.Begin();
  for (int f = 0; f < 2000; ++f) {
    const cStageInput i = f < static_cast<int>(g_LoopScript.size()) ? g_LoopScript[f]
                                                                     : cStageInput();
    in.m_wDirection = static_cast<uint16_t>(i.dir);
    in.m_wButtons = static_cast<uint16_t>(i.buttons);
    loop.Steer();
    const int how = loop.Advance();
    if (how != kModalGoOn) {
      // The loop is ended with the reason Advance gave, and only when it reports something other
      // than going on.
      loop.End(how);
      return;
    }
  }
}

// A paused key-wait choice message of three entries, the chosen value into A.
cFlowCmd ChoiceMessage() {
  cFlowCmd c;
  c.m_cKind = kCmdMessage;
  c.m_vParam.assign(21, 0);
  c.m_vParam[8] = 1;
  c.m_vParam[19] = 1;
  c.m_vParam[20] = 1;
  // The number after #R is the value of the entry: choosing the second one puts 20 into the
  // variable, while the choice log holds its index, 1.
  c.m_strText = "Which?\n#R10.a\n#R20.b\n#R30.c";
  return c;
}

// The stage has 40 columns and 15 rows, numbered from 0. Row 14, the lowest, is filled with 40
// blocks, and the player starts in row 13 directly above them.
cEdStage FloorStage() {
  cEdStage s = MakeTestStage(40, 15);
  s.m_strName = "Replay floor";
  s.m_vChara[0].m_sCellX = 10;
  s.m_vChara[0].m_sCellY = 13;
  for (int c = 0; c < 40; ++c) s.m_vBlock.push_back(MakePlacedBlock(c, 14, 1));
  s.m_nAllowReplay = 1;
  return s;
}

// Keys that walk both ways, jump and stand still.
cVector<cStageInput> Keys(int frames) {
  cVector<cStageInput> script(frames);
  for (int i = 0; i < frames; ++i) {
    // The direction changes every 17 frames: right in frames 0 to 16, left in 17 to 33, none in 34
    // to 50, then right again from 51.
    script[i].dir = (i / 17) % 3 == 0 ? kRight : (i / 17) % 3 == 1 ? kLeft : 0;
    // The button is held for the first three frames of every 23, so in 0 to 2, 23 to 25 and so on.
    // The two periods differ, so presses fall on different directions.
    script[i].buttons = (i % 23) < 3 ? 1 : 0;
  }
  return script;
}

// Runs the game's replay code without a window. The globals that the tests change are copied into
// members and put back, replay files are removed before and after each test, and choice windows
// are answered by RunInline.
class ReplayGameTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    MessageBoxTestMode();
    m_SavedInputs = Inputs;
    Inputs.assign(1, cInput());
    m_nSavedSwitch = SystemData.m_bReplaySave;
    m_nSavedNameKind = SystemData.m_nReplayNameKind;
    m_nSavedAutoSave = OptionData.m_nReplayAutoSave;
    m_SavedProgress = Progress;
    m_SavedStart = ProgressAtStart;
    m_SavedPrevStart = ProgressAtPrevStart;
    m_SavedList = ReplayData;
    SystemData.m_bReplaySave = 1;
    SetModalLoopRunner(RunInline);
    // Results of commands go into the fixture's own array, so m_nVars[0] shows the value chosen in
    // a message.
    EvalContext().m_lpResult = m_nVars;
    Replay.Empty();
    PrevReplay.Empty();
    plat::MakeFolder("user_data");
    plat::MakeFolder("user_data\\rpl4");
    RemoveReplayFiles("user_data\\rpl4");
  }
  void TearDown() override {
    SetModalLoopRunner(nullptr);
    // The context still points into this fixture's m_nVars, which is gone once the test object is
    // destroyed.
    EvalContext() = cEvalContext();
    Inputs = m_SavedInputs;
    SystemData.m_bReplaySave = m_nSavedSwitch;
    SystemData.m_nReplayNameKind = m_nSavedNameKind;
    OptionData.m_nReplayAutoSave = m_nSavedAutoSave;
    Progress = m_SavedProgress;
    ProgressAtStart = m_SavedStart;
    ProgressAtPrevStart = m_SavedPrevStart;
    ReplayData = m_SavedList;
    ReplayList.clear();
    Replay.Empty();
    PrevReplay.Empty();
    g_bReplaySaved = 0;
    RemoveReplayFiles("user_data\\rpl4");
    // The base class is torn down last, the reverse of SetUp.
    ReportLogTest::TearDown();
  }

  // One play frame as stage play runs it: the replay's input step, then the frame; at
  // kChoiceFrame the player is asked, and the answer moves him (so it shows in the state).
  void Frame(cStagePlay& play, const cStageInput& scripted, int& ended) {
    cInput& in = Inputs[0];
    in.m_wDirection = static_cast<uint16_t>(scripted.dir);
    in.m_wButtons = static_cast<uint16_t>(scripted.buttons);
    // Has to come before the key history is updated: in playback this call replaces the scripted
    // keys with the recorded ones, and the history must see those. A non-zero result means that
    // the replay is over, so the frame is counted in ended and not run.
    if (ReplayFrameInput(play, in)) {
      ++ended;
      return;
    }
    in.RecordHistory();
    in.UpdateKeyLogs();
    if (play.m_nPlayFrame == kChoiceFrame) {
      EvalContext().m_lpResult = m_nVars;  // set-up and frames point it elsewhere
      DoMessage(Players[0], ChoiceMessage(), 0);
      // With the value 20 the player jumps 20 units along x, so a different answer in playback
      // would change every compared state from here on.
      Players[0].m_dX += m_nVars[0];
    }
    EXPECT_EQ(RunPlayFrame(play), kFrameGoOn);
  }

  cGameVector<cInput> m_SavedInputs;
  int m_nSavedSwitch = 0, m_nSavedNameKind = 0, m_nSavedAutoSave = 0;
  cProgress m_SavedProgress, m_SavedStart, m_SavedPrevStart;
  cReplayListData m_SavedList;
  int32_t m_nVars[2] = {0, 0};
};

}  // namespace

// The first half records 150 frames and writes them to a file, the second reads the file and plays
// it under wrong keys, a different clock and no script for the choice window. Equal states then
// can come only from what the file holds.
TEST_F(ReplayGameTest, APlayWithAChoicePlaysBackFromItsFileFrameForFrame) {
  const int frames = 150;
  cVector<uint64_t> recorded;
  uint32_t seed = 0;
  {
    cStageHarness h;
    h.Load(FloorStage());
    seed = h.m_Play.m_nSeed;
    g_LoopScript = cVector<cStageInput>(40);
    // Counted from the opening of the choice window, not from the start of the play: down in frame
    // 25 moves to the second entry, and the button in frame 30 decides.
    g_LoopScript[25].dir = kDown;  // the second entry
    g_LoopScript[30].buttons = 1;
    int ended = 0;
    recorded = h.Run(Keys(frames), [&](cStagePlay& p, const cStageInput& in) {
      Frame(p, in, ended);
    });
    EXPECT_EQ(ended, 0);
    // The keys and the choice moved the player: the states differ from frame to frame.
    EXPECT_GT(std::set<uint64_t>(recorded.begin(), recorded.end()).size(), 50u);
    EXPECT_EQ(h.m_Play.m_vChoiceLog, cVector<int32_t>({1}));
    EXPECT_EQ(m_nVars[0], 20);
    ASSERT_EQ(Replay.m_nSeed, static_cast<int32_t>(seed));
    // Keys are stored as runs with a length, so the lengths must add up to the 150 recorded
    // frames, with none dropped or counted twice.
    int total = 0;
    for (int32_t run : Replay.m_vHeldRun) total += run;
    EXPECT_EQ(total, frames);
    // The choices are logged in the play object and have to be taken over into Replay before it is
    // written, or the file would lack them.
    TakeReplayChoices(h.m_Play);
    EXPECT_EQ(Replay.m_vChoice, cVector<int32_t>({1}));
    ASSERT_EQ(WriteReplayTo("user_data\\rpl4\\det.rpl4_987", 0), 1);
  }
  // Emptied so that the playback below depends on the file alone.
  Replay.Empty();
  m_nVars[0] = 0;
  ASSERT_EQ(ReadReplayForPlayback("user_data\\rpl4\\det.rpl4_987"), 1);
  EXPECT_EQ(Replay.m_vChoice, cVector<int32_t>({1}));
  {
    cStageHarness h;
    h.m_Clock.Advance(12345);  // another time: another seed, unless the replay's is used
    // The playback flags are set before SetupStage, which then takes the seed from the replay and
    // does not start a new recording.
    h.m_Play.m_bReplayPlayback = 1;
    h.m_Play.m_nReplayAutoProgress = 0;
    h.m_Play.SetupStage(0, 1);
    EXPECT_EQ(h.m_Play.m_nSeed, seed);
    g_LoopScript = {};  // no keys: the recorded choice and the automatic progress
    int ended = 0;
    // Other keys than the recording's: playback replaces them.
    cVector<cStageInput> other(frames + 5, cStageInput{kLeft, 1});
    const cVector<uint64_t> played = h.Run(other, [&](cStagePlay& p, const cStageInput& in) {
      Frame(p, in, ended);
    });
    // Run gives one state per scripted frame even after the end, and the check keeps the indexing
    // below in range.
    ASSERT_EQ(played.size(), other.size());
    for (int f = 0; f < frames; ++f) ASSERT_EQ(played[f], recorded[f]) << "frame " << f;
    EXPECT_EQ(ended, 5) << "the replay ends right after its last frame";
    EXPECT_EQ(m_nVars[0], 20);
    EXPECT_EQ(h.m_Play.m_vChoiceLog, cVector<int32_t>({1})) << "nothing recorded again";
  }
}

// A restart has to move the finished recording to PrevReplay and leave Replay without keys but
// already with the new seed. The second part repeats the run with the recording switch off.
TEST_F(ReplayGameTest, SetUpMovesTheRecordingToThePreviousOneAndStartsAnEmptyOne) {
  cStageHarness h;
  h.Load(FloorStage());
  int ended = 0;
  h.Run(Keys(10), [&](cStagePlay& p, const cStageInput& in) { Frame(p, in, ended); });
  ASSERT_TRUE(Replay.HasHeldValue());
  // A copy is needed because the restart empties Replay.
  const cReplay first = Replay;
  // Any value would do: it must turn up in ProgressAtStart, which shows that set-up keeps the
  // progress as it was when the play began.
  Progress.m_nScore = 77;
  h.Restart();
  EXPECT_EQ(PrevReplay.m_vHeld, first.m_vHeld);
  EXPECT_EQ(PrevReplay.m_nSeed, first.m_nSeed);
  EXPECT_FALSE(Replay.HasHeldValue());
  EXPECT_EQ(Replay.m_nSeed, static_cast<int32_t>(h.m_Play.m_nSeed));
  EXPECT_EQ(ProgressAtStart.m_nScore, 77);
  EXPECT_TRUE(h.m_Play.m_vChoiceLog.empty());
  // With the switch off nothing is recorded.
  SystemData.m_bReplaySave = 0;
  Replay.Empty();
  h.Run(Keys(10), [&](cStagePlay& p, const cStageInput& in) { Frame(p, in, ended); });
  EXPECT_FALSE(Replay.HasHeldValue());
}

// Goes through the three option values, each with an uncleared and a cleared play. Files stay in
// the folder from one round to the next, so the new one is found by comparing the lists taken
// before and after the save.
TEST_F(ReplayGameTest, TheAutomaticSaveWritesOneReadOnlyFileNamedAfterTheStage) {
  for (int option : {0, 1, 2}) {
    for (int cleared : {0, 1}) {
      cStageHarness h;
      cEdStage s = FloorStage();
      h.Load(s);
      // The file is called Floor but the stage is called "Replay floor". The name check below
      // therefore proves that this name kind uses the stage's own name.
      PlayStage.m_strLoadPath = "data\\stg4\\Floor.stg4_987";
      int ended = 0;
      h.Run(Keys(20), [&](cStagePlay& p, const cStageInput& in) { Frame(p, in, ended); });
      if (cleared) MarkReplayCleared();
      OptionData.m_nReplayAutoSave = option;
      SystemData.m_nReplayNameKind = 1;
      std::vector<std::string> before;
      ListFiles(before, "user_data\\rpl4", "rpl4_987");
      const int saved = AutoSaveReplay(h.m_Play);
      // Option 0 saves nothing, 1 saves only a cleared play and 2 saves both, so the six rounds
      // write three files.
      const int expected = option == 2 || (option == 1 && cleared);
      EXPECT_EQ(saved, expected) << option << cleared;
      EXPECT_EQ(AutoSaveReplay(h.m_Play), 0) << "once per play";
      std::vector<std::string> after;
      ListFiles(after, "user_data\\rpl4", "rpl4_987");
      ASSERT_EQ(after.size(), before.size() + expected) << option << cleared;
      if (!expected) continue;
      std::string name;
      for (const std::string& f : after)
        if (std::find(before.begin(), before.end(), f) == before.end()) name = f;
      EXPECT_NE(name.find("_Replay floor"), std::string::npos) << name;
      EXPECT_EQ(name.find("_CLEAR_") != std::string::npos, cleared != 0) << name;
      const DWORD attributes = GetFileAttributesA(name.c_str());
      // INVALID_FILE_ATTRIBUTES has every bit set, so the read-only test alone would also pass for
      // a file that does not exist.
      EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES &&
                  (attributes & FILE_ATTRIBUTE_READONLY))
          << name;
      cReplay back;
      cEdStage stage(kStageBare), settings(kStageBare);
      cProgress progress;
      ASSERT_EQ(back.ReadFile(name.c_str(), stage, settings, progress), 1) << name;
      EXPECT_EQ(back.m_vHeld, Replay.m_vHeld);
      EXPECT_EQ(back.m_bCleared, cleared);
      // The file carries the stage too: these are the 40 floor blocks of FloorStage.
      EXPECT_EQ(stage.m_vBlock.size(), 40u);
    }
  }
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

namespace {

std::set<int> g_HeldKeys;
// Takes the place of the real keyboard query, so a key counts as held exactly while it is in
// g_HeldKeys.
bool ScriptedKey(int vk) { return g_HeldKeys.count(vk) != 0; }
std::vector<int> g_SoundRequests;
std::vector<int> g_SaveRequests;

// Plays the part of the game's main window. It notes the sound and save requests in order and
// marks a save as done at once, without showing a dialog.
LRESULT CALLBACK RecordingMain(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kMsgPlaySound) {
    g_SoundRequests.push_back(static_cast<int>(wp));
    return 0;
  }
  if (msg == kMsgReplaySave) {
    g_SaveRequests.push_back(static_cast<int>(wp));
    g_bReplaySaveDone.store(1);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

}  // namespace

// The cases run on one play object, and the buzzer's pause carries over from one to the next. The
// one-frame case is the 61st frame only because the 60-frame case stands directly before it, so
// the order of the table matters.
TEST_F(ReplayGameTest, F1AndF2AskForTheSaveOfTheCurrentAndThePreviousPlay) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingMain;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "MLReplayKeysMain";
  RegisterClassA(&wc);
  // Created without WS_VISIBLE, so nothing appears on the screen. It exists only to receive the
  // messages.
  HWND main = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              wc.hInstance, nullptr);
  ASSERT_NE(main, nullptr);
  g_hMainWnd = main;
  SetKeyStateQuery(ScriptedKey);
  // These settings are not covered by the fixture, so the test restores them itself at the end.
  const int savedManual = SystemData.m_bReplayManualSave;
  const int savedOldDialog = SystemData.m_bOldFileDialog;
  SystemData.m_bOldFileDialog = 0;
  cStageHarness h;
  h.Load(FloorStage());
  Replay.RecordFrame(1, 1);
  PrevReplay.Empty();
  struct Case {
    const char* what;
    std::set<int> keys;
    int manual, allow, iniOn, playback, frames;
    int result;
    std::vector<int> sounds, saves;
  };
  // Sound 1 goes with an accepted request and sound 3 with a refusal. In the saves column 0 means
  // the current play and 1 the previous one. An iniOn of -1 means that Replay_On is absent from
  // the settings.
  const Case cases[] = {
      {"manual saves off", {VK_F1}, 0, 1, -1, 0, 1, 0, {}, {}},
      {"no key", {}, 1, 1, -1, 0, 1, 0, {}, {}},
      {"F1: the current play", {VK_F1}, 1, 1, -1, 0, 1, 1, {1}, {0}},
      {"F1 wins over F2", {VK_F1, VK_F2}, 1, 1, -1, 0, 1, 1, {1}, {0}},
      {"F2 without a previous play: one buzzer in 60 frames", {VK_F2}, 1, 1, -1, 0, 60, 0, {3},
       {}},
      {"the 61st frame buzzes again", {VK_F2}, 1, 1, -1, 0, 1, 0, {3}, {}},
      {"a stage without saving buzzes", {VK_F1}, 1, 0, -1, 0, 60, 0, {3}, {}},
      {"unless Replay_On is 2", {VK_F1}, 1, 0, 2, 0, 1, 1, {1}, {0}},
      {"nothing while a replay plays", {VK_F1}, 1, 1, -1, 1, 1, 0, {}, {}},
  };
  const IniReplaySetting savedOn = SystemIni.Replay_On;
  for (const Case& c : cases) {
    g_HeldKeys = c.keys;
    SystemData.m_bReplayManualSave = c.manual;
    PlayStage.m_nAllowReplay = c.allow;
    SystemIni.Replay_On.present = c.iniOn >= 0;
    SystemIni.Replay_On.value = c.iniOn;
    h.m_Play.m_bReplayPlayback = c.playback;
    g_SoundRequests.clear();
    g_SaveRequests.clear();
    int result = 0;
    // Results are combined over the frames, so one accepted frame among 60 is enough to give 1.
    for (int f = 0; f < c.frames; ++f) result |= CheckReplaySaveKeys(h.m_Play);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(g_SoundRequests, c.sounds) << c.what;
    EXPECT_EQ(g_SaveRequests, c.saves) << c.what;
  }
  // F2 with a previous play.
  PrevReplay.RecordFrame(2, 2);
  PlayStage.m_nAllowReplay = 1;
  // The last case of the table left playback on, and then the keys do nothing.
  h.m_Play.m_bReplayPlayback = 0;
  g_HeldKeys = {VK_F2};
  g_SaveRequests.clear();
  EXPECT_EQ(CheckReplaySaveKeys(h.m_Play), 1);
  EXPECT_EQ(g_SaveRequests, std::vector<int>{1});

  SystemIni.Replay_On = savedOn;
  SystemData.m_bReplayManualSave = savedManual;
  SystemData.m_bOldFileDialog = savedOldDialog;
  SetKeyStateQuery(nullptr);
  // Cleared before the window is destroyed, so the global does not keep a dead handle.
  g_hMainWnd = nullptr;
  DestroyWindow(main);
}

// Three files differ only in their seed, 101 to 103, so the seed in Replay tells which list entry
// was read.
TEST_F(ReplayGameTest, TheNextReplayOfTheListIsReadAndTheSameOneStartsAgainWithoutAList) {
  cStageHarness h;
  h.Load(FloorStage());
  PlayStage.m_strLoadPath = "data\\stg4\\Floor.stg4_987";
  for (int seed : {101, 102, 103}) {
    Replay.Empty();
    Replay.RecordFrame(0, 0);
    Replay.m_nSeed = seed;
    ASSERT_EQ(WriteReplayTo(("user_data\\rpl4\\r" + std::to_string(seed) + ".rpl4_987").c_str(),
                            0),
              1);
  }
  ReplayList.clear();
  for (int seed : {101, 102, 103}) {
    cReplayListEntry e;
    e.name = "r" + std::to_string(seed) + ".rpl4_987";
    e.path = "user_data\\rpl4\\" + e.name;
    ReplayList.push_back(e);
  }
  const int savedOrder = OptionData.m_nReplayOrder;
  struct Case {
    int manual, step, order, position;
    int seed, positionAfter;
  };
  // An automatic step goes on by one although step is 0: position 0 becomes 1, and with order 1
  // the last position, 2, wraps to 0. A manual step moves even with order 2, and going back from 0
  // gives 2. The position -5 lies outside the list and must also end at a valid entry, the last.
  const Case cases[] = {
      {0, 0, 0, 0, 102, 1},  {0, 0, 1, 2, 101, 0},  {1, 1, 2, 1, 103, 2},
      {1, -1, 2, 0, 103, 2}, {1, -1, 0, -5, 103, 2},
  };
  for (const Case& c : cases) {
    OptionData.m_nReplayOrder = c.order;
    ReplayData.m_nListPos = c.position;
    // Without this a seed left by the previous case could hide a failed read.
    Replay.Empty();
    StepReplayList(c.manual, c.step);
    EXPECT_EQ(Replay.m_nSeed, c.seed) << c.position << " " << c.step;
    EXPECT_EQ(ReplayData.m_nListPos, c.positionAfter);
    EXPECT_EQ(ReplayData.m_strFileName, "r" + std::to_string(c.seed) + ".rpl4_987");
  }
  EXPECT_EQ(g_bFatal, 0);
  // Playback order 2, or no list: the same replay again, from its stage-start progress.
  OptionData.m_nReplayOrder = 2;
  // The two scores differ, so finding 5 in Progress shows that the stage-start values were copied
  // back.
  ProgressAtStart.m_nScore = 5;
  Progress.m_nScore = 900;
  // No listed file has seed 77, so reading any of them would show.
  Replay.m_nSeed = 77;
  StepReplayList(0, 0);
  EXPECT_EQ(Replay.m_nSeed, 77);
  EXPECT_EQ(Progress.m_nScore, 5);
  // Every listed file gone: the program stops.
  OptionData.m_nReplayOrder = 0;
  // Only the files go. The three list entries stay, so the step finds names that can no longer be
  // read.
  RemoveReplayFiles("user_data\\rpl4");
  StepReplayList(0, 0);
  EXPECT_EQ(g_bFatal, 1);
  // The error was expected, and the flag must not stay set for later tests.
  g_bFatal = 0;
  ReplayList.clear();
  OptionData.m_nReplayOrder = savedOrder;
}
