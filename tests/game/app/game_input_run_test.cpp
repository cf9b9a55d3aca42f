// The game player's input as the whole player, run in-process on a copy of the shipped
// project, reads it: keys remapped by a "KeyConfig.dat" found at start-up walk the player on
// the demo stage in place of the arrow keys, and the menus look for a joystick again after
// four seconds without input while the gamepad option is on.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/game_run_fixture.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/data/records/user_records.h"
#include "game/data/user_data.h"
#include "support/win32/test_deadline.h"

namespace {

// How far the player went right between play frames `from` and `to`.
double MovedRight(const std::vector<cPlayerAt>& trace, int from, int to) {
  const cPlayerAt* first = nullptr;
  const cPlayerAt* last = nullptr;
  for (const cPlayerAt& at : trace) {
    if (at.frame < from || at.frame > to) continue;
    if (!first) first = &at;
    last = &at;
  }
  return first ? last->x - first->x : 0;
}

}  // namespace

TEST(GameInputRun, KeysRemappedInKeyConfigDatWalkThePlayer) {
  struct Case {
    const char* folder;
    int inUse;  // the file's switch: 0 keeps the fixed keyboard map
  };
  const Case cases[] = {{"keyconfig_in_use", 1}, {"keyconfig_unused", 0}};
  const cTestDeadline deadline;
  for (const Case& c : cases) {
    cShippedProject project(c.folder, std::string("Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\n"
                                          "FreeStage=") + kDemoStageArg + "\nExit\n");
    ASSERT_TRUE(project.Made()) << c.folder;
    ASSERT_TRUE(CreateDirectoryA("user_data", nullptr));
    KEYCONFIGDATA config;
    SetDefaultKeyConfig(config);
    config.m_Entry[0].m_wCode = 'J';  // left
    config.m_Entry[1].m_wCode = 'L';  // right
    config.m_bInUse = c.inUse;
    FILE* f = std::fopen("user_data\\KeyConfig.dat", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(&config, sizeof config, 1, f), 1u);
    std::fclose(f);

    cGameRunScope run;
    MessageBoxTestMode({kIdYes});  // "data" is made from "default"
    // Sixty play frames each: the right arrow, then "L", then "J".
    const cKeyPlanRun walk =
        RunKeyPlan({{60, VK_RIGHT}, {120, 'L'}, {180, 'J'}}, "", SW_SHOWNORMAL, deadline);
    EXPECT_EQ(walk.code, 0) << c.folder;
    EXPECT_TRUE(walk.timedOut.empty()) << c.folder << ": " << walk.timedOut;
    EXPECT_EQ(g_bFatal, 0) << c.folder;
    // A walk takes a few frames to start and to turn.
    if (c.inUse) {
      EXPECT_LT(MovedRight(walk.trace, 10, 59), 5)
          << c.folder << ": the arrow key is not configured";
      EXPECT_TRUE(Walked(walk.trace, 70, 119, true)) << c.folder;
      EXPECT_TRUE(Walked(walk.trace, 130, 179, false)) << c.folder;
    } else {
      EXPECT_TRUE(Walked(walk.trace, 10, 59, true)) << c.folder;
      EXPECT_LT(MovedRight(walk.trace, 70, 179), 5) << c.folder << ": letters walk nowhere";
    }
    // The defaults or the file, as the start read them.
    EXPECT_EQ(KeyConfig.m_bInUse, c.inUse) << c.folder;
  }
  SetDefaultKeyConfig(KeyConfig);
}

namespace {

int g_nKey = 0;  // the key held all along (0: none)
// When the first and the second look for a joystick were seen (GetTickCount), and whether.
DWORD g_dwFirstScanAt = 0, g_dwSecondScanAt = 0;
bool g_bFirstScan = false, g_bSecondScan = false;
// The input updates the title had run when the second look was seen, and at the last tick.
int g_nUpdatesAtSecondScan = 0, g_nUpdates = 0;
// The updates without input after which the menus look again: four seconds of frames.
int g_nRescanUpdates = 0;
cTestDeadline g_Deadline;

// Stays on the title: with no key held until the second look, else until the title has
// updated its input twice as often as the look again waits for, in which no second look may
// come; or until the test's limit. Counted in the game's own input updates, so that a slow
// machine makes the watch longer, not shorter than the countdown.
void CALLBACK WatchScans(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  if (g_nKey) HoldKey(g_nKey);
  g_nRescanUpdates = 4 * SceneManager.m_nFrameRate;
  const int scans = JoystickEnumerations();
  // Read after the looks: the update in which a seen look came is counted.
  g_nUpdates = MenuInputUpdates();
  if (scans >= 1 && !g_bFirstScan) {
    g_bFirstScan = true;
    g_dwFirstScanAt = GetTickCount();
  }
  if (scans >= 2 && !g_bSecondScan) {
    g_bSecondScan = true;
    g_dwSecondScanAt = GetTickCount();
    g_nUpdatesAtSecondScan = g_nUpdates;
  }
  const bool done = g_nKey || !OptionData.m_bGamepad
                        ? g_nRescanUpdates > 0 && g_nUpdates >= 2 * g_nRescanUpdates
                        : g_bSecondScan;
  if (done || g_Deadline.Passed()) StopAndCloseGame(id);
}

}  // namespace

TEST(GameInputRun, MenusLookForAJoystickAgainAfterFourSecondsWithoutInput) {
  struct Case {
    const char* folder;
    int gamepad;  // the player's option
    int key;      // held all along
    bool again;   // a second look
  };
  const Case cases[] = {
      {"joy_idle", 1, 0, true},
      {"joy_key_held", 1, VK_DOWN, false},
      {"joy_option_off", 0, 0, false},
  };
  g_Deadline.Restart(3 * cTestDeadline::kGenerousMs);  // three runs of the player
  for (const Case& c : cases) {
    cShippedProject project(c.folder, kPlainSystemIni);
    ASSERT_TRUE(project.Made()) << c.folder;
    ASSERT_TRUE(CreateDirectoryA("user_data", nullptr));
    cOption option;
    option.m_bGamepad = c.gamepad;
    ASSERT_EQ(option.SaveFile(kOptionFile), 1) << c.folder;

    cGameRunScope run;
    MessageBoxTestMode({kIdYes});  // "data" is made from "default"
    UseScriptedKeys();
    ResetJoystickScan();
    g_nKey = c.key;
    g_nUpdates = g_nUpdatesAtSecondScan = g_nRescanUpdates = 0;
    g_bFirstScan = g_bSecondScan = false;
    EXPECT_EQ(RunGame(WatchScans, "", SW_SHOWNORMAL), 0) << c.folder;
    EXPECT_EQ(g_bFatal, 0) << c.folder;
    EXPECT_EQ(SceneManager.m_nCurrent, kSceneTitle) << c.folder;
    ASSERT_EQ(g_nRescanUpdates, 4 * 60) << c.folder << ": four seconds at 60 frames a second";
    EXPECT_TRUE(g_bFirstScan) << c.folder << ": the first frame looks";
    if (c.again) {
      ASSERT_TRUE(g_bSecondScan)
          << c.folder << ": " << g_Deadline.Kept("the second look for a joystick").message();
      // The first look comes in the first update; the countdown then runs down over
      // 4 x frame rate updates and the next update looks again.
      EXPECT_GE(g_nUpdatesAtSecondScan, g_nRescanUpdates + 2) << c.folder;
      // Four seconds of frames: at 60 frames a second no sooner than 4 s later (less the
      // 100 ms between two looks of the watch, twice).
      EXPECT_GE(g_dwSecondScanAt - g_dwFirstScanAt, 3800u) << c.folder;
    } else {
      ASSERT_GE(g_nUpdates, 2 * g_nRescanUpdates)
          << c.folder << ": the title updated its input " << g_nUpdates << " times, too few to "
          << "show that no second look comes; "
          << g_Deadline.Kept("twice the updates the look again waits for").message();
      EXPECT_EQ(JoystickEnumerations(), 1) << c.folder;
    }
  }
  ResetJoystickScan();
}
