// The whole game player run in-process on a copy of the shipped project: the project folder,
// the demo stage edited before the run, the run itself with a driver on a 100 ms timer of
// the main thread, the scripted keys the game thread reads, and screens of the back buffer.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/win32/test_deadline.h"

class cEdItem;
class cEdSysData;
class cEdStage;
class cFlowCmd;
class cSceneStage;

// The demo stage's file in a project folder, and the name that plays it when passed on the
// command line.
constexpr char kDemoStageFile[] = "data\\stg4\\Demo-1.stg4_987";
constexpr char kDemoStageArg[] = "data\\stg4\\Demo-1.stg4";

// System.ini of a windowed DirectDraw run without DirectMusic.
constexpr char kPlainSystemIni[] = "Direct3D=0\nWindowMode=1\nVSync=0\nMidi_DirectMusic=0\nExit\n";

// build\win\dist beside the test program's bin folder: the shipped project.
std::string DistFolder();

// A fresh folder `name` holding the shipped project's "default", "bmp", "wave" and "bgm" and
// the given System.ini ("data" is made from "default" at start unless MakeData copies it),
// entered until the object is destroyed.
class cShippedProject {
 public:
  cShippedProject(const char* name, const std::string& systemIni);
  ~cShippedProject();
  cShippedProject(const cShippedProject&) = delete;
  cShippedProject& operator=(const cShippedProject&) = delete;

  // Whether the folder was made, or what failed.
  ::testing::AssertionResult Made() const;
  // Copies "default" to "data", as the start would after asking.
  ::testing::AssertionResult MakeData() const;

 private:
  std::string m_strFailed;
};

// An item's command of `kind` (the item command table's kind).
cFlowCmd ItemCmd(int kind);

// An item taken once on touch, drawn with graphic `graphic` of the item sheet at scale 1,
// whose first command is a status operation adding `gain` to the score.
cEdItem ScoreItem(int graphic, int gain);

// Gives character `chara` of `stage` a flow of timing "always" running `cmd`.
void AddAlwaysFlow(cEdStage& stage, int chara, const cFlowCmd& cmd);

// Loads stage file `from` of the entered project, lets `edit` change it (with the index of
// the player character) and saves it as `to` (a new stage of the project when it is another
// file).
::testing::AssertionResult EditStage(const char* from, const char* to,
                                     const std::function<void(cEdStage&, int player)>& edit);
// The same for the demo stage, saved in place.
::testing::AssertionResult EditDemoStage(const std::function<void(cEdStage&, int player)>& edit);
// Loads "data\System.dat" of the entered project, lets `edit` change it and saves it again.
::testing::AssertionResult EditSystemData(const std::function<void(cEdSysData&)>& edit);

// A flow of character `chara` that runs `cmd` once per press of key `key` (the index of a
// key condition's keys: 11 to 18 are Z X C V A S D F).
void AddKeyFlow(cEdStage& stage, int chara, int key, const cFlowCmd& cmd);
// The flow command "ステージクリア" with transition `mode` (0 the next stage, 3 the world's
// end) and, with `autoSave`, the automatic save before the next stage.
cFlowCmd StageClearCmd(int mode, int autoSave);
// A status operation (flow command, or item command with `item`) of `object` (0 the
// character itself, 5 the system) on status `status`: `operation` with the constant `value`.
cFlowCmd StatusCmd(bool item, int object, int status, int operation, int value);
// The same on common variable `number`.
cFlowCmd CommonVarCmd(bool item, int number, int operation, int value);

// What every in-process run sets up: no fatal stop seen, the game player's way of closing for
// the shared data model. Destroyed, it gives the globals a run leaves back to the next test:
// message boxes recorded and taken, the data model's default closing, the scripted keys and
// key query gone, the scene manager on the title with no play kind, not started by the
// editor.
class cGameRunScope {
 public:
  cGameRunScope();
  ~cGameRunScope();
  cGameRunScope(const cGameRunScope&) = delete;
  cGameRunScope& operator=(const cGameRunScope&) = delete;
};

// Runs the game player with `driver` called every 100 ms on this thread; the timer stays
// until the player has ended, so that a driver may ask again for a slow close. Gives
// GameMain's code.
//
// A player that hangs in its own close or shut-down would keep the test program waiting for
// ever, beyond every limit of the test's own: a watch on another thread then writes which
// test hung and where, and ends the test program with kHungRunCode. It counts from the first
// close asked through CloseGame or StopAndCloseGame, or from the game window's end when the
// player closes itself, and gives up after kCloseLimitMs; a run that nobody asks to close
// ends after kRoadLimitMs + kCloseLimitMs.
int RunGame(TIMERPROC driver, const char* commandLine, int showCommand);
// A close takes a second or two on a quiet machine (a sub-loop's grace adds two).
constexpr DWORD kCloseLimitMs = 60000;
// The test program's exit code when the watch ends it.
constexpr int kHungRunCode = 3;

// Asks the game window to close, as the user would.
void CloseGame();
// Stops the driver's timer `id` and asks the game window to close.
void StopAndCloseGame(UINT_PTR id);

// The scripted player's keys: one key held at a time, read by the game thread through the
// key-state query while the keys are in use.
void UseScriptedKeys();
void EndScriptedKeys();
// Whether no key is held.
bool KeysReleased();
// Holds `vk` (0: none) until the next change.
void HoldKey(int vk);
// Releases whatever is held, so that the next press starts at once.
void ReleaseKeys();
// One key per two calls: held for a call, released for the next.
void PressKey(int vk);
// Moves the menu cursor to `row`, then decides.
void ChooseRow(int row);

// The key of the frames to come as the game thread decides it (a play-screen drawer, after
// the frame it has drawn), so that play follows the play frames however slowly the main
// thread runs: while one is set (0: none held) the game reads it instead of the scripted keys
// that the main thread holds; kScriptedKeys gives the keys back to those. UseScriptedKeys and
// EndScriptedKeys give them back too.
constexpr int kScriptedKeys = -1;
void SetFrameKey(int vk);
// The limit of a test that drives the whole player along a road through several scenes or
// stages: the road takes a minute or two on a quiet machine and up to ten on one loaded five
// times over (four test programs and eight busy loops on eight cores).
constexpr DWORD kRoadLimitMs = 900000;

// A driver's ticks and the scene it last saw; the scripted runs' records build on it.
struct cRoadClock {
  int tick = 0;       // ticks of this run
  int scene = -1;     // the scene the game showed at the last look
  int sceneTick = 0;  // the tick it was first seen
  // Notes the scene the game shows now; on a change the keys are released. True on a change.
  bool SeeScene();
  // Whether the scene has shown for 8 ticks and its fade-in is over (the game thread may
  // run few frames a tick on a busy machine).
  bool Settled() const;
};

// The first player in one play frame, as the screen showed it.
struct cPlayerAt {
  int kind;   // the scene manager's play kind
  int frame;  // the play frame
  double x, y;
  int dir;  // facing: 0 left, 1 right
  bool operator==(const cPlayerAt& o) const {
    return frame == o.frame && x == o.x && y == o.y && dir == o.dir;
  }
};
// Appends the first player's place to `trace` when `scene` is in a play frame (called by a
// play-screen drawer, on the game thread).
void NotePlayer(cSceneStage& scene, std::vector<cPlayerAt>& trace);
// Whether, between play frames `from` and `to` of `trace`, the player walked more than 20
// dots right (`right`) or left and faces that way at the end.
::testing::AssertionResult Walked(const std::vector<cPlayerAt>& trace, int from, int to,
                                  bool right);

// A key held over the play frames of a run: `vk` (0: none) until play frame `until`.
struct cKeyStep {
  int until;
  int vk;
};
// What a run under a plan of keys saw.
struct cKeyPlanRun {
  int code = -1;                 // GameMain's code
  std::string timedOut;          // why the plan did not end within the test's limit; else empty
  std::vector<cPlayerAt> trace;  // the first player in each play frame drawn
};
// Runs the player (RunGame with `commandLine` and `showCommand`) with the scripted keys
// following `plan` from the first play frame on, set by the game thread after each play
// frame for the next; after its last step the keys are released and the window is closed,
// as it is when `deadline` passes first.
cKeyPlanRun RunKeyPlan(const std::vector<cKeyStep>& plan, const char* commandLine,
                       int showCommand, const cTestDeadline& deadline);

// The row of the free-play list whose file name starts with `name` (0 when none does).
int FreeListRow(const char* name);

// The row of title command `command` among the title's shown entries; -1 when not shown.
int TitleRow(int command);

// The back buffer of a 32-bit layer as 0x00RRGGBB, 640 x 480 row by row; empty at other
// depths or when it cannot be read.
std::vector<uint32_t> BackBufferPixels();

// Writes the back buffer of a 32-bit layer to `path` as a 24-bit bitmap and gives the number
// of distinct colours in it; -1 at other depths or when it cannot be read.
int SaveBackBuffer(const char* path);
// SaveBackBuffer into `colours` while `colours` shows no picture yet (16 colours or fewer);
// true once it does. A driver on the main thread looks while the game thread draws, so one
// look may fall between the clearing of the buffer and the drawing of the screen: the driver
// looks again on its next tick, within its test's limit.
bool LookedAtPicture(int& colours, const char* path);

// The game window's 640 x 480 client area through GDI, as 0x00RRGGBB, row by row.
std::vector<uint32_t> CaptureGameWindow();
