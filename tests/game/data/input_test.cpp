// Input records: the fixed keyboard map, the configured path, key repeat, the single-press
// filter, history rings, key logs and key conditions, and the reading of "KeyConfig.dat".
#include "game/data/input.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>

#include "game/engine/chara_conds.h"
#include "model/flow.h"
#include "support/file_fixture.h"

namespace {

// Virtual key codes that count as down. The set is global because ScriptedKey is a plain function
// and cannot carry state.
std::set<int> g_held;
bool ScriptedKey(int vk) { return g_held.count(vk) != 0; }

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_held.clear();
    SetKeyStateQuery(ScriptedKey);
  }
  void TearDown() override { SetKeyStateQuery(nullptr); }
};

// The size is passed because the record can contain zero bytes, at which a C string would end.
std::string ConfigBytes(const KEYCONFIGDATA& c) {
  return std::string(reinterpret_cast<const char*>(&c), sizeof c);
}

TEST_F(InputTest, TheFixedMapReadsArrowsAndLetterKeys) {
  struct Case {
    std::set<int> keys;
    uint16_t direction, buttons;
    // The codes count in rows from the top left, 1 2 3 over 4 5 6 over 7 8 9, with 5 for no
    // direction; up and right give 3.
    int code;
  };
  const Case cases[] = {
      {{}, 0, 0, 5},
      {{VK_LEFT}, kInLeft, 0, 4},
      {{VK_UP, VK_RIGHT}, kInUp | kInRight, 0, 3},
      {{VK_DOWN, VK_LEFT}, kInDown | kInLeft, 0, 7},
      // Opposite keys both set their bits and cancel in the code.
      {{VK_LEFT, VK_RIGHT}, kInLeft | kInRight, 0, 5},
      {{'Z'}, 0, 1, 5},
      {{'X', 'F'}, 0, 2 | 128, 5},
      {{'C', 'V', 'A', 'S', 'D'}, 0, 4 | 8 | 16 | 32 | 64, 5},
  };
  for (const Case& c : cases) {
    g_held = c.keys;
    cInput in;
    // Source bits 1 and 2 together; the keys come from bit 2, as the read with 1 alone below
    // shows.
    EXPECT_EQ(in.Poll(3), 1);
    EXPECT_EQ(in.m_wDirection, c.direction);
    EXPECT_EQ(in.m_wButtons, c.buttons);
    EXPECT_EQ(in.m_nDirCode, c.code);
  }
  // Source bit 1 alone (joystick only) reads no key.
  g_held = {VK_LEFT, 'Z'};
  cInput in;
  in.Poll(1);
  EXPECT_EQ(in.m_wDirection, 0);
  EXPECT_EQ(in.m_wButtons, 0);
}

TEST_F(InputTest, TheConfiguredPathLetsLeftWinOverRight) {
  KEYCONFIGDATA config;
  SetDefaultKeyConfig(config);
  config.m_bInUse = 1;
  config.m_Entry[4].m_wCode = 'Q';  // button 1 on Q instead of Z
  cVector<cInput> inputs(1);
  g_held = {VK_LEFT, VK_RIGHT, VK_DOWN, 'Q', 'Z'};
  EXPECT_EQ(PollByKeyConfig(inputs, config), 1);
  // Right is held too but its bit is dropped, unlike in the fixed map, where both bits stay and
  // the pair cancels in the code.
  EXPECT_EQ(inputs[0].m_wDirection, kInLeft | kInDown);
  EXPECT_EQ(inputs[0].m_nDirCode, 7);
  EXPECT_EQ(inputs[0].m_wButtons, 1) << "Z is not button 1 any more";
  config.m_bInUse = 0;
  EXPECT_EQ(PollByKeyConfig(inputs, config), 0);
}

TEST_F(InputTest, AHeldDirectionRepeatsAfterTheDelayAtTheInterval) {
  cInput in;
  in.SetRepeat(18, 6);
  std::set<int> seen;
  for (int frame = 0; frame < 40; ++frame) {
    // ApplyRepeat removes the suppressed direction from the word, so each frame has to set the raw
    // input again.
    in.m_wDirection = kInRight;
    // Each axis counts by itself: if up restarted the count, right would next act in frame 28
    // instead of 18.
    if (frame == 10) in.m_wDirection |= kInUp;  // the other axis changes
    in.ApplyRepeat();
    if (in.m_wDirection & kInRight) seen.insert(frame);
  }
  // The press acts at once, then after 18 frames and from there every 6; the next would be 42,
  // past the 40 frames run.
  EXPECT_EQ(seen, (std::set<int>{0, 18, 24, 30, 36}));
  // Releasing counts as a change: the next press acts at once.
  in.m_wDirection = 0;
  in.ApplyRepeat();
  in.m_wDirection = kInRight;
  in.ApplyRepeat();
  EXPECT_EQ(in.m_wDirection, kInRight);
}

TEST_F(InputTest, TheSinglePressFilterPassesAPressOnce) {
  struct Step {
    uint16_t held, passes;
  };
  // Z and X together pass together; X pressed while Z is held waits for a full release.
  const Step steps[] = {{1 | 2, 1 | 2}, {1 | 2, 0}, {1, 0}, {1 | 2, 0}, {0, 0}, {2, 2},
                        {2 | 4, 4},     {0, 0}};
  // A button that has passed stays blocked until a frame with nothing held, so X in step 3 is held
  // back although it was up in step 2. A button that has not passed yet still gets through: in
  // step 6 the held 2 is blocked and the new 4 passes.
  cInput in;
  int i = 0;
  for (const Step& s : steps) {
    in.m_wButtons = s.held;
    in.FilterEdges(3);
    EXPECT_EQ(in.m_wButtons, s.passes) << "step " << i++;
  }
}

TEST_F(InputTest, HistoryRingsFindPastWords) {
  cInput in;
  for (int i = 0; i < 100; ++i) {
    in.m_wDirection = kInLeft;
    in.RecordHistory();
  }
  for (int i = 0; i < 3; ++i) {
    in.m_wDirection = kInRight;
    in.RecordHistory();
  }
  // The first argument chooses the ring, 0 for directions and 1 for buttons; the second counts
  // frames back from the newest, which is 0. The 103 recorded words end at index 102, which is
  // still a left.
  EXPECT_EQ(in.GetPastWord(0, 0), kInRight);
  EXPECT_EQ(in.GetPastWord(0, 2), kInRight);
  EXPECT_EQ(in.GetPastWord(0, 3), kInLeft);
  EXPECT_EQ(in.GetPastWord(0, 102), kInLeft);
  EXPECT_EQ(in.GetPastWord(1, 50), 0);
}

TEST_F(InputTest, KeyLogsCountRunsNewestFirstAndKeepThirtyTwoEntries) {
  cInput in;
  in.ResetKeyLogs();
  for (int i = 0; i < 5; ++i) {
    in.m_wDirection = kInUp | kInLeft;  // up-left: log 5
    in.m_wButtons = 1;
    in.UpdateKeyLogs();
  }
  EXPECT_EQ(in.m_vDirLogs[5][0].m_nState, 1);
  EXPECT_EQ(in.m_vDirLogs[5][0].m_nFrames, 5);
  EXPECT_EQ(in.m_vDirLogs[3][0].m_nState, 0) << "up alone is another log";
  EXPECT_EQ(in.m_vDirLogs[9][0].m_nState, 1) << "any direction";
  EXPECT_EQ(in.m_vButtonLogs[1][0].m_nFrames, 5);
  EXPECT_EQ(in.m_vButtonLogs[0][0].m_nState, 0);
  // Changing the button every frame makes 100 runs of one frame each, more than a log keeps; the
  // size must not grow, and the last frame, i = 99, leaves a press of length 1 in front.
  for (int i = 0; i < 100; ++i) {
    in.m_wButtons = i % 2;
    in.UpdateKeyLogs();
  }
  EXPECT_EQ(in.m_vButtonLogs[1].size(), static_cast<size_t>(kKeyLogLength));
  EXPECT_EQ(in.m_vButtonLogs[1][0].m_nFrames, 1);
}

TEST_F(InputTest, TheKeyTestNowReadsTheCurrentSegmentWhateverTheHoldTimes) {
  cKeyCond cond;
  cond.SetDefault();
  cond.m_vKey[2] = 1;  // right pressed
  cond.m_sPressMin = 2;
  cond.m_sPressMax = 10;
  cInput in;
  in.ResetKeyLogs();
  EXPECT_FALSE(TestKeyNow(cond, in, false)) << "not pressed yet";
  std::set<int> held;
  for (int frame = 1; frame <= 12; ++frame) {
    in.m_wDirection = kInRight;
    in.UpdateKeyLogs();
    if (TestKeyNow(cond, in, false)) held.insert(frame);
  }
  EXPECT_EQ(held, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}))
      << "the press range is not asked";
  // Facing-relative: the forward key is the left key while facing left.
  cond.m_cFrontBack = 1;
  EXPECT_TRUE(TestKeyNow(cond, in, false));
  EXPECT_FALSE(TestKeyNow(cond, in, true));
  // Released keys and the combination modes; no wanted key at all holds for mode 0 only.
  cKeyCond either;
  either.SetDefault();
  either.m_vKey[1] = 1;   // left pressed
  either.m_vKey[11] = 2;  // Z released
  cKeyCond none;
  none.SetDefault();
  // Mode 0 wants all keys to match, mode 1 at least one and mode 2 exactly one. Left is not held
  // and Z is released, so one of the two wishes is met: mode 0 fails, 1 and 2 succeed.
  const struct {
    const cKeyCond* cond;
    int mode;
    bool holds;
  } cases[] = {{&either, 0, false}, {&either, 1, true}, {&either, 2, true},
               {&none, 0, true},    {&none, 1, false},  {&none, 2, false}};
  for (const auto& c : cases) {
    cKeyCond k = *c.cond;
    k.m_cKeyType = static_cast<int8_t>(c.mode);
    EXPECT_EQ(TestKeyNow(k, in, false), c.holds) << (c.cond == &none ? "none" : "left, Z up")
                                                 << " mode " << c.mode;
  }
  in.m_wButtons = 1;  // Z pressed as well: left is still missing
  in.UpdateKeyLogs();
  either.m_cKeyType = 2;
  EXPECT_FALSE(TestKeyNow(either, in, false)) << "exactly one: none";
}

// Here opposite bits do not cancel: left with right gives 4, where Poll's fixed map gives 5.
TEST(DirectionCode, FromBitsLeftAndUpWin) {
  const struct {
    uint16_t bits;
    int code;
  } cases[] = {{0, 5}, {kInLeft, 4}, {kInRight, 6}, {kInLeft | kInRight, 4}, {kInUp, 2},
               {kInDown, 8}, {kInUp | kInDown, 2}, {kInDown | kInRight, 9},
               {kInUp | kInLeft, 1}};
  for (const auto& c : cases) EXPECT_EQ(DirectionCodeFromBits(c.bits), c.code) << c.bits;
}

TEST(KeyConfigFile, AFileOutsideTheOnePlayerBlockIsNotUsed) {
  ResetTestFolder("keyconfig");
  KEYCONFIGDATA good;
  SetDefaultKeyConfig(good);
  good.m_bInUse = 1;
  good.m_Entry[0].m_wCode = 'J';
  good.m_Entry[5].m_nDevice = 0;  // input record 0's joystick
  good.m_Entry[5].m_wCode = 512;
  struct Case {
    const char* name;
    std::string bytes;
    int result;
  };
  // Each copy breaks one field and keeps the rest valid, so a refusal can only come from that
  // field.
  KEYCONFIGDATA many = good, players = good, device = good, few = good;
  many.m_nEntries = 1000000;
  players.m_nPlayers = 40;
  device.m_Entry[3].m_nDevice = 7;
  few.m_nEntries = -3;
  const Case cases[] = {
      {"good.dat", ConfigBytes(good), 1},
      {"short.dat", ConfigBytes(good).substr(0, 100), 0},
      {"many.dat", ConfigBytes(many), 0},
      {"players.dat", ConfigBytes(players), 0},
      {"device.dat", ConfigBytes(device), 0},
      {"few.dat", ConfigBytes(few), 0},
  };
  for (const Case& c : cases) {
    const std::string path = std::string("keyconfig\\") + c.name;
    ASSERT_TRUE(WriteTestFile(path, c.bytes));
    KEYCONFIGDATA read;
    // The defaults have m_bInUse at 0 and the files are built with 1, so a refused file that was
    // copied in anyway would show.
    SetDefaultKeyConfig(read);
    EXPECT_EQ(ReadKeyConfig(path.c_str(), read), c.result) << c.name;
    if (c.result) {
      EXPECT_EQ(std::memcmp(&read, &good, sizeof read), 0);
    } else {
      EXPECT_EQ(read.m_bInUse, 0) << c.name << ": the defaults stay";
    }
  }
  KEYCONFIGDATA read;
  EXPECT_EQ(ReadKeyConfig("keyconfig\\missing.dat", read), 0);
}

TEST_F(InputTest, AJoystickEntryReadsTheRecordsWords) {
  cVector<cInput> inputs(1);
  inputs[0].m_wDirection = kInRight;
  inputs[0].m_wButtons = 4;
  const struct {
    uint16_t code;
    bool held;
  } cases[] = {{256, false}, {512, true}, {1024, false}, {2048, false}, {4, true}, {3, false}};
  // With right and button bit 4 set, 512 is the code that finds right, and 256, 1024 and 2048 ask
  // for other directions. Small codes are button bits: 4 is held, while 3 asks for bits 1 and 2,
  // which are not.
  for (const auto& c : cases) {
    cKeyAssign e;
    e.m_nDevice = 0;
    e.m_wCode = c.code;
    EXPECT_EQ(IsKeyConfigEntryHeld(inputs, e), c.held) << c.code;
  }
}

}  // namespace

namespace {

TEST_F(InputTest, WithoutAJoystickDetectionWaitsForFourSecondsWithoutInput) {
  ResetJoystickScan();
  cVector<cInput> inputs(1);
  ScanJoysticks(60, inputs);
  ASSERT_EQ(inputs[0].m_bJoyConnected, 0) << "the test machine has no joystick";
  EXPECT_EQ(JoystickEnumerations(), 1) << "the first scan looks";
  // A key held for ten seconds: the wait starts again every frame.
  inputs[0].m_wDirection = kInLeft;
  for (int f = 0; f < 600; ++f) ScanJoysticks(60, inputs);
  EXPECT_EQ(JoystickEnumerations(), 1);
  // Released: four seconds later the joysticks are looked for again.
  inputs[0].m_wDirection = 0;
  int frames = 0;
  while (JoystickEnumerations() == 1 && frames < 1000) {
    ScanJoysticks(60, inputs);
    ++frames;
  }
  // Four seconds at 60 frames are 240; the wait must be exceeded, so frame 241 searches.
  EXPECT_EQ(frames, 241);
  ResetJoystickScan();
}

TEST_F(InputTest, ASubLoopBackupKeepsWordsAndLogsButNotTheRings) {
  cInput live;
  live.m_wDirection = kInUp;
  live.m_wButtons = 5;
  live.m_nDirCode = 2;
  live.m_bEdge = 1;
  live.RecordHistory();
  live.UpdateKeyLogs();
  cInput backup;
  live.SaveTo(backup);
  // From here to the restore the record is used as a sub-loop would use it, which wipes words and
  // logs that must come back from the backup.
  live.ClearHistory();
  live.ResetKeyLogs();
  live.ClearDirection();
  live.ClearButtons();
  live.m_wButtons = 2;
  live.RecordHistory();  // the sub-loop's own history
  live.RestoreFrom(backup);
  EXPECT_EQ(live.m_wDirection, kInUp);
  EXPECT_EQ(live.m_wButtons, 5);
  EXPECT_EQ(live.m_nDirCode, 2);
  EXPECT_EQ(live.m_bEdge, 1);
  EXPECT_EQ(live.m_vDirLogs[3][0].m_nState, 1);
  // The newest button word is the 2 recorded in between, not the 5 recorded before the save.
  EXPECT_EQ(live.GetPastWord(1, 0), 2) << "the rings are the sub-loop's";
}

}  // namespace
