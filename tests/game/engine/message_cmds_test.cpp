// The game wait, message, effect and picture commands in the headless stage, with the modal
// sub-loop run inline over scripted input: how long the game is held, choices and their
// record, the notice sound of a chain, the input delay, the replay's automatic progress,
// replacing and erasing messages by ID, and erasing effects.
#include "game/engine/message_cmds.h"

#include <gtest/gtest.h>

#include <string>

#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/stage/modal_loop.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_harness.h"
#include "model/command_kinds.h"
#include "support/report_log_fixture.h"

namespace {

constexpr int kMaxLoopFrames = 2000;
constexpr int kNoticeSound = 11, kAdvanceSound = 12, kDecideSound = 1, kCursorSound = 0;

// The inline sub-loop: player 1's buttons and directions per frame from the script (nothing
// after its end), the frames drawn and the state hashes seen while it ran.
struct InlineLoop {
  cVector<cStageInput> script;
  int buttonsAtOpen = 0;
  int frames = 0;
  int runs = 0;
  int how = kModalGoOn;
  cStageHarness* harness = nullptr;
  cVector<uint64_t> hashes;
} Loop;

void RunInline(cStagePlay& play) {
  cInput& in = GameAt(Inputs, 0);
  in.m_wButtons = static_cast<uint16_t>(Loop.buttonsAtOpen);
  ++Loop.runs;
  Loop.frames = 0;
  cModalLoop loop(play, in, 60);
  loop.Begin();
  for (int f = 0; f < kMaxLoopFrames; ++f) {
    const cStageInput i = f < static_cast<int>(Loop.script.size()) ? Loop.script[f] : cStageInput();
    in.m_wDirection = static_cast<uint16_t>(i.dir);
    in.m_wButtons = static_cast<uint16_t>(i.buttons);
    loop.Steer();
    Loop.how = loop.Advance();
    if (Loop.how != kModalGoOn) {
      loop.End(Loop.how);
      return;
    }
    ++Loop.frames;
    if (Loop.harness) Loop.hashes.push_back(Loop.harness->StateHash());
  }
}

// A script that presses decide at frame `at` (counting from 0) only.
cVector<cStageInput> PressAt(int at, int dir = 0, int dirAt = -1) {
  cVector<cStageInput> s(at + 2);
  s[at].buttons = 1;
  if (dirAt >= 0) s[dirAt].dir = dir;
  return s;
}

cFlowCmd Cmd(int kind, std::initializer_list<std::pair<int, int32_t>> set,
             const std::string& text = "") {
  cFlowCmd c;
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_vParam.assign(21, 0);
  for (const auto& p : set) c.m_vParam[p.first] = p.second;
  c.m_strText = text;
  return c;
}

// A key-wait message held with the pause flag, with more settings from `set`.
cFlowCmd PausedMessage(const std::string& text,
                       std::initializer_list<std::pair<int, int32_t>> set = {}) {
  cFlowCmd c = Cmd(kCmdMessage, {{8, 1}}, text);
  for (const auto& p : set) c.m_vParam[p.first] = p.second;
  return c;
}

class MessageCmdsTest : public ReportLogTest {
 protected:
  void SetUp() override {
    ReportLogTest::SetUp();
    SetModalLoopRunner(RunInline);
    Loop = InlineLoop();
    Loop.harness = &h;
    cEdStage s = MakeTestStage(30, 15);
    s.m_vChara[0].m_sCellX = 4;
    s.m_vChara[0].m_sCellY = 2;
    h.Load(s);
    h.m_Services.m_vSounds.clear();
    EvalContext().m_lpResult = m_nVars;
  }
  void TearDown() override {
    SetModalLoopRunner(nullptr);
    EvalContext() = cEvalContext();
    GameAt(Inputs, 0).ClearButtons();
    ReportLogTest::TearDown();
  }
  cChara& Player() { return Players[0]; }

  cStageHarness h;
  int32_t m_nVars[2] = {0, 0};
};

TEST_F(MessageCmdsTest, AGameWaitOfOneTenthHoldsTheGameSixFrames) {
  const uint64_t before = h.StateHash();
  DoGameWait(Player(), Cmd(kCmdGameWait, {{0, 1}}));
  EXPECT_EQ(Loop.runs, 1);
  EXPECT_EQ(Loop.frames, 6);
  EXPECT_EQ(Loop.how, kModalEndTime);
  for (uint64_t hash : Loop.hashes) EXPECT_EQ(hash, before);
  EXPECT_TRUE(h.m_Play.m_lstMessage.empty());  // its record went with the wait
  EXPECT_TRUE(h.m_Services.m_vSounds.empty());
}

TEST_F(MessageCmdsTest, TheSecondOfTwoChoicesStoresTwoAndIsRecorded) {
  // The delay of 20 frames, then down and decide.
  Loop.script = PressAt(22, kInDown, 21);
  DoMessage(Player(), PausedMessage("Which?\n#R1.yes\n#R2.no", {{19, 1}, {20, 1}}), 0);
  EXPECT_EQ(Loop.how, kModalEndKey);
  EXPECT_EQ(m_nVars[0], 2);
  EXPECT_EQ(h.m_Play.m_vChoiceLog, cVector<int32_t>({1}));
  EXPECT_EQ(h.m_Services.m_vSounds, cVector<int>({kNoticeSound, kCursorSound, kDecideSound}));
  EXPECT_TRUE(h.m_Play.m_lstMessage.empty());
  EXPECT_EQ(h.m_Play.m_bHeldSuppress, 1);
}

TEST_F(MessageCmdsTest, ChoicesArePreselectedByTheirTargets) {
  h.m_Play.m_vStageVars.assign(10, 0);
  h.m_Play.m_vStageVars[4] = 2;
  Loop.script = PressAt(20);
  DoMessage(Player(), PausedMessage("#R1_D.a #R2_S4.b #R3.c", {{19, 1}, {20, 1}}), 0);
  EXPECT_EQ(m_nVars[0], 2);
}

TEST_F(MessageCmdsTest, OnlyTheFirstMessageOfAChainSoundsAndDelays) {
  Loop.script = PressAt(20);
  DoMessage(Player(), PausedMessage("first"), 0);
  EXPECT_EQ(Loop.frames, 20);
  Loop.script = PressAt(0);
  DoMessage(Player(), PausedMessage("second"), 1);
  EXPECT_EQ(Loop.frames, 0);
  EXPECT_EQ(Loop.how, kModalEndKey);
  EXPECT_EQ(h.m_Services.m_vSounds, cVector<int>({kNoticeSound, kAdvanceSound, kAdvanceSound}));
}

TEST_F(MessageCmdsTest, DecideDuringTheDelayOrHeldAtTheOpenDoesNotClose) {
  // Pressed in frame 3 and held on: never a new press after the delay.
  Loop.script.assign(40, cStageInput{0, 1});
  for (int f = 0; f < 3; ++f) Loop.script[f].buttons = 0;
  Loop.script.push_back(cStageInput());
  Loop.script.push_back(cStageInput{0, 1});
  DoMessage(Player(), PausedMessage("wait"), 0);
  EXPECT_EQ(Loop.frames, 41);
  // Held when a continued message opens: released, then pressed again.
  Loop.buttonsAtOpen = 1;
  Loop.script = {cStageInput{0, 1}, cStageInput{0, 1}, cStageInput(), cStageInput{0, 1}};
  DoMessage(Player(), PausedMessage("held"), 1);
  EXPECT_EQ(Loop.frames, 3);
}

TEST_F(MessageCmdsTest, ReplayPlaybackProgressesByItselfAndReadsTheChoices) {
  h.m_Play.m_bReplayPlayback = 1;
  struct Case {
    int setting, frames;
  } cases[] = {{0, 6}, {1, 0}, {3, 60}};
  for (const Case& c : cases) {
    h.m_Play.m_nReplayAutoProgress = c.setting;
    DoMessage(Player(), PausedMessage("auto"), 1);
    EXPECT_EQ(Loop.frames, c.frames) << c.setting;
  }
  h.m_Play.m_nReplayAutoProgress = 21;  // waits for the recorded key
  Loop.script = PressAt(100);
  DoMessage(Player(), PausedMessage("key"), 1);
  EXPECT_EQ(Loop.frames, 100);

  // Recorded choices come back limited to the list; nothing is recorded again.
  h.m_Play.m_vChoiceLog = {7, -4};
  h.m_Play.m_nChoiceRead = 0;
  Loop.script = PressAt(0);
  DoMessage(Player(), PausedMessage("#R5.a #R6.b", {{19, 1}, {20, 1}}), 1);
  EXPECT_EQ(m_nVars[0], 6);
  DoMessage(Player(), PausedMessage("#R5.a #R6.b", {{19, 1}, {20, 1}}), 1);
  EXPECT_EQ(m_nVars[0], 5);
  EXPECT_EQ(h.m_Play.m_vChoiceLog.size(), 2u);
  // Once the recorded choices are used up, a choice window takes its first entry.
  h.m_Play.m_vChoiceLog = {1};
  h.m_Play.m_nChoiceRead = 0;
  DoMessage(Player(), PausedMessage("#R5.a #R6.b", {{19, 1}, {20, 1}}), 1);
  EXPECT_EQ(m_nVars[0], 6);
  DoMessage(Player(), PausedMessage("#R5.a #R6.b", {{19, 1}, {20, 1}}), 1);
  EXPECT_EQ(m_nVars[0], 5);
}

TEST_F(MessageCmdsTest, AnIdReplacementKeepsItsPlaceAndErasingAMissingIdDoesNothing) {
  DoMessage(Player(), Cmd(kCmdMessage, {{12, 1}, {13, 5}}, "abc"), 0);
  DoMessage(Player(), Cmd(kCmdMessage, {{12, 1}, {13, 6}}, "other"), 0);
  cTextPicture* first = &h.m_Play.m_lstMessage.front();
  // The same size: the record itself takes the new text.
  DoMessage(Player(), Cmd(kCmdMessage, {{12, 1}, {13, 5}}, "xyz"), 0);
  ASSERT_EQ(h.m_Play.m_lstMessage.size(), 2u);
  EXPECT_EQ(&h.m_Play.m_lstMessage.front(), first);
  EXPECT_EQ(first->m_strText, "xyz");
  // Another size: a new record at the same place.
  DoMessage(Player(), Cmd(kCmdMessage, {{12, 1}, {13, 5}}, "longer text"), 0);
  ASSERT_EQ(h.m_Play.m_lstMessage.size(), 2u);
  EXPECT_EQ(h.m_Play.m_lstMessage.front().m_strText, "longer text");
  EXPECT_EQ(h.m_Play.m_lstMessage.back().m_strText, "other");
  // Erase by an ID that is not shown, then by one that is.
  DoMessage(Player(), Cmd(kCmdMessage, {{12, 1}, {13, 9}, {15, 1}}), 0);
  EXPECT_EQ(h.m_Play.m_lstMessage.size(), 2u);
  DoMessage(Player(), Cmd(kCmdMessage, {{12, 1}, {13, 5}, {15, 1}}), 0);
  ASSERT_EQ(h.m_Play.m_lstMessage.size(), 1u);
  EXPECT_EQ(h.m_Play.m_lstMessage.front().m_strText, "other");
  EXPECT_EQ(Loop.runs, 0);
}

TEST_F(MessageCmdsTest, EffectZeroErasesAllEffects) {
  h.m_Play.m_lstEffect.resize(3);
  DoRunEffect(Player(), Cmd(kCmdEffect, {{0, 0}}));
  EXPECT_TRUE(h.m_Play.m_lstEffect.empty());
  EXPECT_EQ(Loop.runs, 0);
}

TEST_F(MessageCmdsTest, TheHandlersAreInTheTableAndShutDownStopsThem) {
  EXPECT_NE(CmdHandlerTable[kCmdGameWait], nullptr);
  EXPECT_NE(CmdHandlerTable[kCmdMessage], nullptr);
  EXPECT_NE(CmdHandlerTable[kCmdEffect], nullptr);
  EXPECT_NE(CmdHandlerTable[kCmdPicture], nullptr);
  h.m_Play.m_bShutDown = 1;
  DoMessage(Player(), PausedMessage("late"), 0);
  DoGameWait(Player(), Cmd(kCmdGameWait, {{0, 1}}));
  EXPECT_EQ(Loop.runs, 0);
  EXPECT_TRUE(h.m_Play.m_lstMessage.empty());
}

}  // namespace
