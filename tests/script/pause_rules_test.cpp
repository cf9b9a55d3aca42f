// The command list window, the pause menu's entries and the modal wait's frame rule.
#include "script/pause_rules.h"

#include <gtest/gtest.h>

namespace {

cVector<cCmd> Menu(std::initializer_list<std::pair<int, const char*>> entries) {
  cVector<cCmd> cmds;
  for (const auto& e : entries) cmds.push_back(cCmd(e.first, e.second));
  return cmds;
}

// The literal is split before "bcdef" because the hex escape would otherwise take in the letters
// after it. That text is the longest enabled one at 7 bytes: 112 is 7 x 16, and the three enabled
// rows give 48 as 3 x 16.
TEST(CmdListTest, SizeComesFromTheEnabledEntries) {
  int w = 0, h = 0;
  // 4, 6 and 5 characters (one double-byte); the disabled long entry does not count.
  const cVector<cCmd> cmds =
      Menu({{1, "abcd"}, {0, "much longer text"}, {1, "\x82\xA0" "bcdef"}, {1, "abcde"}});
  CmdListSize(cmds, w, h);
  EXPECT_EQ(w, 112);
  EXPECT_EQ(h, 48);
  EXPECT_EQ(CountEnabledCmds(cmds), 3);
  // The list is centred on the given x: 320 - 112 / 2 = 264.
  EXPECT_EQ(CenterCmdListX(320, cmds), 264);
  // One entry is enabled here, but its text is empty and both sizes come out as 0, so the height
  // does not follow from the enabled count alone.
  const cVector<cCmd> empty = Menu({{1, ""}, {0, "hidden"}});
  CmdListSize(empty, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(CenterCmdListX(320, empty), 320);
}

TEST(PauseMenuTest, EntriesByPlayKind) {
  cVector<std::string> terms(30);
  for (int i = 0; i < 7; ++i) terms[kPauseFirstTerm + i] = std::string("entry") + char('0' + i);
  // In the story rows entries 2 and 3 need the fourth context value, and entry 3 also needs the
  // third. In the challenge rows entry 2 needs the sixth. A last value of 0 opens entries 4 to 6
  // of a replay.
  struct Case {
    const char* name;
    cPauseContext context;
    const char* enabled;  // entries 0..6
  } cases[] = {
      {"story", {kPlayStory, 1, 1, 0, 0, 0, 1}, "1100000"},
      {"story cleared", {kPlayStory, 1, 1, 1, 0, 0, 1}, "1111000"},
      {"story cleared, no map", {kPlayStory, 1, 0, 1, 0, 0, 1}, "1110000"},
      {"challenge", {kPlayChallenge, 0, 0, 0, 1, 1, 1}, "1110000"},
      {"challenge not cleared", {kPlayChallenge, 0, 0, 0, 1, 0, 1}, "1100000"},
      {"free", {kPlayFree, 0, 0, 0, 0, 0, 1}, "1110000"},
      {"replay without list", {kPlayReplay, 0, 0, 0, 0, 0, 1}, "1110000"},
      {"replay with list", {kPlayReplay, 0, 0, 0, 0, 0, 0}, "1110111"},
  };
  for (const Case& c : cases) {
    cVector<cCmd> cmds;
    BuildPauseMenu(cmds, terms, c.context);
    // Disabled entries stay in the list, so an index means the same entry in each play kind. A
    // wrong size stops the test before cmds[1] is read.
    ASSERT_EQ(cmds.size(), 7u);
    std::string got;
    for (const cCmd& e : cmds) got += e.m_bEnable ? '1' : '0';
    EXPECT_EQ(got, c.enabled) << c.name;
    EXPECT_EQ(cmds[1].m_strText, "entry1");
  }
  cVector<cCmd> cmds;
  BuildPauseMenu(cmds, cVector<std::string>(20), cPauseContext());
  EXPECT_EQ(cmds[6].m_strText, "");  // missing terms give empty texts
}

TEST(ModalWaitTest, InputDelayOnlyForTheFirstKeyWaitMessage) {
  // The same object is set four times, so the zeros after the first 20 also show that an old delay
  // is overwritten.
  cModalWait w;
  SetModalWait(w, kModalMessage, 1, 0, 0, {});
  EXPECT_EQ(w.delay, 20);
  SetModalWait(w, kModalMessage, 1, 0, 1, {});
  EXPECT_EQ(w.delay, 0);
  SetModalWait(w, kModalMessage, 0, 30, 0, {});
  EXPECT_EQ(w.delay, 0);
  SetModalWait(w, kModalPicture, 1, 0, 0, {});
  EXPECT_EQ(w.delay, 0);
}

// Frames a wait runs before it ends, with decide pressed on every frame from `pressFrom`
// (0: never) and released before it.
int FramesUntilEnd(cModalWait w, int pressFrom, int autoLimit, int* how) {
  // The wait is a copy, so callers can run theirs again. If 999 frames pass without an end, the
  // result is -1 and *how keeps its old value.
  for (int frame = 1; frame < 1000; ++frame) {
    const int down = pressFrom && frame >= pressFrom;
    const int r = StepModalWait(w, down && frame == pressFrom, down, autoLimit);
    if (r != kModalGoOn) {
      *how = r;
      return frame - 1;  // frames drawn before the ending one
    }
  }
  return -1;
}

TEST(ModalWaitTest, FrameRule) {
  int how = 0;
  cModalWait timed;
  timed.frames = 6;  // a game wait of a tenth of a second
  EXPECT_EQ(FramesUntilEnd(timed, 0, -1, &how), 6);
  EXPECT_EQ(how, kModalEndTime);
  timed.frames = 30;  // the extra-life display
  EXPECT_EQ(FramesUntilEnd(timed, 0, -1, &how), 30);

  cModalWait key;
  key.keyWait = 1;
  key.delay = 20;
  // The delay covers frames 1 to 20. A press on frame 5 has its only edge in there, and holding on
  // gives no second one; a press on frame 21 is accepted.
  EXPECT_EQ(FramesUntilEnd(key, 5, -1, &how), -1);  // pressed during the delay, held on
  EXPECT_EQ(FramesUntilEnd(key, 21, -1, &how), 20);
  EXPECT_EQ(how, kModalEndKey);

  // Held when it opened: must be released and pressed again.
  cModalWait held;
  held.keyWait = 1;
  held.heldAtOpen = 1;
  EXPECT_EQ(StepModalWait(held, 1, 1, -1), kModalGoOn);
  EXPECT_EQ(StepModalWait(held, 0, 0, -1), kModalGoOn);
  EXPECT_EQ(StepModalWait(held, 1, 1, -1), kModalEndKey);
}

TEST(ModalWaitTest, ReplayAutomaticProgress) {
  struct Case {
    int setting, frames;
  } cases[] = {{0, 6}, {1, 0}, {3, 60}, {4, 120}, {21, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ReplayAutoProgressFrames(c.setting, 60), c.frames) << c.setting;
    cModalWait w;
    w.keyWait = 1;
    int how = 0;
    // For setting 21 the -1 passed in means no automatic end, and the -1 coming back means that
    // the loop ran out. A limit of 0 ends the wait on its first frame.
    EXPECT_EQ(FramesUntilEnd(w, 0, ReplayAutoProgressFrames(c.setting, 60), &how), c.frames)
        << c.setting;
  }
}

TEST(ChoiceTest, PreselectionAndClamp) {
  auto entry = [](int kind, int value) {
    cChoiceEntry e;
    e.kind = kind;
    e.value = value;
    return e;
  };
  // An entry that meets this test wins even over a default standing before it, as in the fourth
  // row. Without a match the default is taken, and without a default row 0.
  const auto holdsValue3 = [](const cChoiceEntry& e) { return e.value == 3; };
  struct Case {
    cChoiceList list;
    int row;
  } cases[] = {
      {{entry(0, 1), entry(0, 2)}, 0},
      {{entry(0, 1), entry(kChoiceTargetDefault, 2)}, 1},
      {{entry(kChoiceTargetCommon, 3), entry(kChoiceTargetDefault, 2)}, 0},
      {{entry(kChoiceTargetDefault, 1), entry(kChoiceTargetStage, 3),
        entry(kChoiceTargetDefault, 2)},
       1},
      {{entry(kChoiceTargetChara, 4), entry(kChoiceTargetDefault, 2)}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(PreselectChoice(c.list, holdsValue3), c.row);
  EXPECT_EQ(ClampChoice(5, 2), 1);
  EXPECT_EQ(ClampChoice(-3, 2), 0);
  // An empty list also gives 0, which is no valid index into it.
  EXPECT_EQ(ClampChoice(1, 0), 0);
}

}  // namespace
