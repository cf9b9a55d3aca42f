// The whole game player run in-process on a copy of the shipped project.
#include "game/app/game_run_fixture.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/msgbox_layer.h"
#include "game/app/game_main.h"
#include "game/app/menu_scene.h"
#include "game/app/scene_free_select.h"
#include "game/app/scene_manager.h"
#include "game/app/scene_stage.h"
#include "game/data/game_globals.h"
#include "game/data/input.h"
#include "game/graphics/dd_blit.h"
#include "game/graphics/dd_types.h"
#include "game/stage/play_objects.h"
#include "model/command_kinds.h"
#include "model/game_stage.h"
#include "model/stage.h"
#include "model/system_data.h"
#include "script/run_flow.h"
#include "script/status_arith.h"
#include "support/bmp_writer.h"
#include "support/file_fixture.h"
#include "support/program_folder.h"

// Replaces the last part of the program's folder: "build\win\bin" is cut to "build\win" and gets
// "\dist". This relies on the path having no backslash at its end.
std::string DistFolder() {
  const std::string bin = TestProgramFolder();
  return bin.substr(0, bin.find_last_of('\\')) + "\\dist";  // build\win\dist
}

// A constructor cannot return an assertion result, so the first failure is kept in m_strFailed,
// the later steps are skipped, and the test has to ask Made(). The folder is entered before
// copying because the copy targets are relative names.
cShippedProject::cShippedProject(const char* name, const std::string& systemIni) {
  ResetTestFolder(name);
  SetCurrentDirectoryA(name);
  const std::string dist = DistFolder();
  for (const char* folder : {"default", "bmp", "wave", "bgm"}) {
    if (m_strFailed.empty() && CopyFolder(nullptr, folder, (dist + "\\" + folder).c_str()) != 1)
      m_strFailed = std::string("copying ") + folder;
  }
  if (m_strFailed.empty() && !WriteTestFile("System.ini", systemIni))
    m_strFailed = "System.ini";
}

// Goes up exactly one level, so `name` must be a single folder name and the test must be back in
// that folder by now.
cShippedProject::~cShippedProject() { SetCurrentDirectoryA(".."); }

::testing::AssertionResult cShippedProject::Made() const {
  if (m_strFailed.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << m_strFailed;
}

::testing::AssertionResult cShippedProject::MakeData() const {
  // CopyFolder takes the target before the source, as in the constructor, and gives 1 for success.
  if (CopyFolder(nullptr, "data", "default") == 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "copying default to data";
}

::testing::AssertionResult EditDemoStage(
    const std::function<void(cEdStage&, int player)>& edit) {
  return EditStage(kDemoStageFile, kDemoStageFile, edit);
}

::testing::AssertionResult EditStage(const char* from, const char* to,
                                     const std::function<void(cEdStage&, int player)>& edit) {
  // The whole stage is held in memory and written only after the load and the player search have
  // succeeded. So `from` and `to` may be the same file, as in EditDemoStage, and a failure before
  // the save leaves `to` untouched.
  cEdStage stage;
  if (stage.LoadFile(from) != 1) return ::testing::AssertionFailure() << "loading " << from;
  const int player = FindPlayerCharacter(stage);
  if (player < 0) return ::testing::AssertionFailure() << "no player character: " << player;
  // The placed player keeps what the edit gives it: its copy no longer follows its palette
  // entry, as when the inherit checks of the placed copy are cleared in the editor.
  cVector<int8_t>& inherit = stage.m_vChara[player].m_bbInherit;
  inherit.assign(inherit.size(), 0);
  edit(stage, player);
  if (stage.SaveFile(to) != 1) return ::testing::AssertionFailure() << "saving " << to;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EditSystemData(const std::function<void(cEdSysData&)>& edit) {
  const char* path = "data\\System.dat";
  cEdSysData system;
  if (system.LoadFile(path) != 1) return ::testing::AssertionFailure() << "loading " << path;
  edit(system);
  if (system.SaveFile(path) != 1) return ::testing::AssertionFailure() << "saving " << path;
  return ::testing::AssertionSuccess();
}

void AddKeyFlow(cEdStage& stage, int chara, int key, const cFlowCmd& cmd) {
  cKeyCond press;
  press.m_vKey[key] = 1;
  // Equal limits of 1 accept only the first frame of a hold, which makes the command run once per
  // press however long the key stays down.
  press.m_sPressMin = press.m_sPressMax = 1;
  cFlow flow;
  flow.m_vKeyCond.push_back(press);
  flow.m_vCmd.push_back(cmd);
  stage.m_vChara[chara].m_vFlow.push_back(flow);
}

cFlowCmd StageClearCmd(int mode, int autoSave) {
  cFlowCmd clear;
  clear.m_cKind = kCmdStageClear;
  // The parameters must have their full count before single ones are set by index; all but 0 and 9
  // stay 0.
  clear.m_vParam.assign(11, 0);
  clear.m_vParam[0] = mode;
  clear.m_vParam[9] = autoSave;
  return clear;
}

// Both forms share one layout of 25 parameters and differ in the kind: an item's status command is
// numbered 15 below the flow command. Parameter 0 stays 0 here; CommonVarCmd builds on this and
// sets it to 1 to aim at a variable instead of an object's status.
cFlowCmd StatusCmd(bool item, int object, int status, int operation, int value) {
  cFlowCmd op = item ? ItemCmd(kCmdStatus - 15) : cFlowCmd();
  if (!item) op.m_cKind = kCmdStatus;
  op.m_vParam.assign(25, 0);
  op.m_vParam[3] = object;
  op.m_vParam[4] = status;
  op.m_vParam[6] = operation;
  op.m_vParam[8] = value;
  return op;
}

cFlowCmd CommonVarCmd(bool item, int number, int operation, int value) {
  cFlowCmd op = StatusCmd(item, 0, 0, operation, value);
  op.m_vParam[0] = 1;  // a variable
  op.m_vParam[1] = 0;  // common
  op.m_vParam[2] = number;
  return op;
}

// The kind is narrowed to int8_t, so it must lie within -128 to 127. m_cItemCmd marks the number
// as one of the item table, not of the flow table.
cFlowCmd ItemCmd(int kind) {
  cFlowCmd c;
  c.m_cItemCmd = 1;
  c.m_cKind = static_cast<int8_t>(kind);
  return c;
}

cEdItem ScoreItem(int graphic, int gain) {
  cEdItem item;
  item.m_sGraphic = static_cast<int16_t>(graphic);
  item.m_cGraphicKind = 2;
  item.m_cGiant = 1;
  item.m_cTakeType = 0;
  // The list is replaced by this one command: object 5 goes to parameter 3, status 3 to parameter
  // 4 and the gain to parameter 8.
  item.m_vCmd = {StatusCmd(true, 5, 3, kStatusAdd, gain)};  // the system's score
  return item;
}

// Unlike AddKeyFlow, this adds no key condition: the timing alone decides when the command runs.
void AddAlwaysFlow(cEdStage& stage, int chara, const cFlowCmd& cmd) {
  cFlow flow;
  flow.m_cTiming = kTimingAlways;
  flow.m_vCmd.push_back(cmd);
  stage.m_vChara[chara].m_vFlow.push_back(flow);
}

cGameRunScope::cGameRunScope() {
  g_bFatal = 0;
  SetModelFatalStop(kStopDestroy);
}

// Being a destructor, it also runs when a failed ASSERT leaves the test early, so the next test
// does not inherit this run's globals.
cGameRunScope::~cGameRunScope() {
  TakeRecordedMessageBoxes();
  MessageBoxTestMode();
  EndScriptedKeys();
  SetModelFatalStop(kStopPostClose);
  g_bStartedByEditor = 0;
  SceneManager.m_nCurrent = kSceneTitle;
  SceneManager.m_nPlayKind = 0;
}

namespace {

// The driver of the run, called through DriveAndNoteWindow.
TIMERPROC g_pfnDriver = nullptr;
// The game window as the main thread last saw it alive; the watch looks for its end.
std::atomic<HWND> g_hRunWindow{nullptr};
// Whether the run's close was asked or its window seen gone (the main thread and the watch
// may both note it; the first one does), and since when (GetTickCount).
enum : int { kNotClosing, kNotingClose, kClosing };
// kNotingClose covers the moment between claiming the close and writing its time. The watch
// compares times only in kClosing, so it does not measure from a time not yet written.
std::atomic<int> g_nClosing{kNotClosing};
std::atomic<DWORD> g_nClosingSince{0};

void NoteClosing() {
  int none = kNotClosing;
  // Only the first caller gets past the exchange, so asking again does not extend the limit:
  // closes asked at 1000 and 30000 both count from 1000.
  if (!g_nClosing.compare_exchange_strong(none, kNotingClose)) return;
  g_nClosingSince.store(GetTickCount());
  g_nClosing.store(kClosing);
}

void CALLBACK DriveAndNoteWindow(HWND wnd, UINT msg, UINT_PTR id, DWORD time) {
  const HWND game = static_cast<HWND>(g_hMainWnd);
  // The handle is kept here even after g_hMainWnd is cleared, which lets the watch notice that the
  // window is gone when the player closes itself.
  if (game && IsWindow(game)) g_hRunWindow.store(game);
  g_pfnDriver(wnd, msg, id, time);
}

// Watches one run of the player from a thread of its own (see RunGame). Its messages are
// made before the run: the hung player may hold a lock that formatting would need.
class cRunWatch {
 public:
  cRunWatch() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        test ? std::string(test->test_suite_name()) + "." + test->name() : "RunGame";
    m_strClosing = "\n[  HUNG    ] " + name + ": the game player has not ended " +
                   std::to_string(kCloseLimitMs / 1000) +
                   " s after its window was asked to close or went away: it hangs in its own"
                   " close or shut-down, not in a wait of the test. The test program ends here.\n";
    m_strRunning = "\n[  HUNG    ] " + name + ": the game player has run for " +
                   std::to_string((kRoadLimitMs + kCloseLimitMs) / 1000) +
                   " s and nobody asked it to close: the main thread, which runs the test's"
                   " driver and its limit, is stuck. The test program ends here.\n";
    g_hRunWindow.store(nullptr);
    g_nClosing.store(kNotClosing);
    m_nStart = GetTickCount();
    m_hDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The thread may run before this constructor returns, so whatever Watch reads has to be set
    // above this line. m_hThread is assigned only afterwards, and Watch does not touch it.
    m_hThread = CreateThread(nullptr, 0, Body, this, 0, nullptr);
  }
  ~cRunWatch() {
    // The order matters: the signal ends the loop in Watch, the wait lets the thread finish, and
    // only then is the event it waits on closed.
    SetEvent(m_hDone);
    if (m_hThread) {
      WaitForSingleObject(m_hThread, INFINITE);
      CloseHandle(m_hThread);
    }
    CloseHandle(m_hDone);
  }
  cRunWatch(const cRunWatch&) = delete;
  cRunWatch& operator=(const cRunWatch&) = delete;

 private:
  static DWORD WINAPI Body(void* self) {
    static_cast<cRunWatch*>(self)->Watch();
    return 0;
  }

  void Watch() {
    // One wait serves as both the half-second pause and the stop signal: any result other than a
    // timeout ends the watch.
    while (WaitForSingleObject(m_hDone, 500) == WAIT_TIMEOUT) {
      const HWND wnd = g_hRunWindow.load();
      if (wnd && !IsWindow(wnd)) NoteClosing();
      const int closing = g_nClosing.load();
      // The difference is unsigned. Were the clock read first, a close noted just after it, say
      // now 1000 and since 1016, would give 4294967280, far above the limit, and end a healthy
      // run.
      const DWORD now = GetTickCount();  // read after the close's time was written
      if (closing == kClosing && now - g_nClosingSince.load() > kCloseLimitMs)
        return EndProgram(m_strClosing);
      // The two limits add up to 960 seconds. In kNotingClose neither check applies, and the next
      // round decides.
      if (closing == kNotClosing && now - m_nStart > kRoadLimitMs + kCloseLimitMs)
        return EndProgram(m_strRunning);
    }
  }

  // Beside GoogleTest's lines (which it flushes at each test's start).
  static void EndProgram(const std::string& message) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), message.data(), static_cast<DWORD>(message.size()),
              &written, nullptr);
    // TerminateProcess runs no destructors, exit handlers or DLL detach code, which might wait for
    // a lock the hung thread holds. Writing straight to the handle likewise avoids the locks of
    // the C streams.
    TerminateProcess(GetCurrentProcess(), kHungRunCode);
  }

  std::string m_strClosing, m_strRunning;
  DWORD m_nStart = 0;
  HANDLE m_hDone = nullptr;
  HANDLE m_hThread = nullptr;
};

}  // namespace

// The watch is declared first, so it covers the whole call and is stopped on return. The driver
// must be set before the timer starts. The timer has no window, so its ticks come only while this
// thread dispatches messages inside GameMain.
int RunGame(TIMERPROC driver, const char* commandLine, int showCommand) {
  cRunWatch watch;
  g_pfnDriver = driver;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, DriveAndNoteWindow);
  const int code = GameMain(GetModuleHandleA(nullptr), commandLine, showCommand);
  KillTimer(nullptr, timer);  // the program ended itself: the driver stops with it
  return code;
}

void CloseGame() {
  // Noted before the message is posted, so the time limit also covers the wait until the player
  // takes WM_CLOSE from its queue. Posting lets the driver return before the close is handled.
  NoteClosing();
  PostMessageA(static_cast<HWND>(g_hMainWnd), WM_CLOSE, 0, 0);
}

// `id` is the one passed to the driver, the same that SetTimer gave RunGame. After this the driver
// is not called again; one that wants to repeat its request uses CloseGame and keeps its timer.
void StopAndCloseGame(UINT_PTR id) {
  KillTimer(nullptr, id);
  CloseGame();
}

namespace {

// The key held (0: none); the game thread reads it through the query.
std::atomic<int> g_nHeldKey{0};
// Whether the last press has been released.
bool g_bReleased = true;
// The key the game thread set for the frames to come; kScriptedKeys while it has set none.
std::atomic<int> g_nFrameKey{kScriptedKeys};

bool ScriptedKeyHeld(int vk) {
  // Read once, so that the test and the comparison use the same value. With a frame key of 0 and
  // 'Z' held by the main thread, no key counts as down; with kScriptedKeys, 'Z' does.
  const int frameKey = g_nFrameKey.load();
  return vk != 0 && (frameKey != kScriptedKeys ? frameKey : g_nHeldKey.load()) == vk;
}

}  // namespace

void UseScriptedKeys() {
  // The old key state is cleared before the query is installed, so the game cannot read a key left
  // from an earlier run. EndScriptedKeys removes the query first for the same reason.
  ReleaseKeys();
  SetFrameKey(kScriptedKeys);
  SetKeyStateQuery(ScriptedKeyHeld);
}

void EndScriptedKeys() {
  SetKeyStateQuery(nullptr);
  SetFrameKey(kScriptedKeys);
  ReleaseKeys();
}

void SetFrameKey(int vk) { g_nFrameKey.store(vk); }

bool KeysReleased() { return g_bReleased; }

void HoldKey(int vk) {
  g_nHeldKey.store(vk);
  g_bReleased = vk == 0;
}

void ReleaseKeys() { HoldKey(0); }

// A call made while a key is down only releases it, whatever `vk` says, so two different keys are
// kept apart by a tick without a key. PressKey(0) after a release just uses up a tick.
void PressKey(int vk) {
  if (!g_bReleased) return ReleaseKeys();
  g_nHeldKey.store(vk);
  g_bReleased = false;
}

void ChooseRow(int row) {
  // The cursor is read only on a tick that starts with no key held, after the last press has had
  // time to act. From row 0 to row 2, if a press moves one row, the calls give Down, release,
  // Down, release, 'Z'.
  if (!g_bReleased) return PressKey(0);
  const int at = MenuCursor.m_lpTop->nRow;
  PressKey(at < row ? VK_DOWN : at > row ? VK_UP : 'Z');
}

bool cRoadClock::Settled() const {
  // Eight ticks of the 100 ms timer are about 0.8 seconds. Neither this nor SeeScene advances
  // `tick`; the driver has to.
  if (tick - sceneTick < 8) return false;
  const cScene* shown = SceneManager.Scene(scene);
  return shown && shown->m_nPhase >= 1;  // phase 0 fades in
}

bool cRoadClock::SeeScene() {
  const int now = SceneManager.m_nCurrent;
  // `scene` starts at -1, so the first look at a scene counts as a change too. The release keeps a
  // key held for the old scene from acting in the new one.
  if (now == scene) return false;
  scene = now;
  sceneTick = tick;
  ReleaseKeys();
  return true;
}

void NotePlayer(cSceneStage& scene, std::vector<cPlayerAt>& trace) {
  if (scene.m_nPhase != cSceneStage::kPhasePlay || Players.empty()) return;
  const cCharaPlayer& p = Players[0];
  // The play kind is stored, but cPlayerAt's comparison leaves it out, so traces of different play
  // kinds can be compared by frame, place and facing.
  trace.push_back({SceneManager.m_nPlayKind, scene.Play().m_nPlayFrame, p.m_dX, p.m_dY, p.m_nDir});
}

::testing::AssertionResult Walked(const std::vector<cPlayerAt>& trace, int from, int to,
                                  bool right) {
  // Takes the first and last entries within the range, both ends included, in the order recorded,
  // so frame numbers should not start over within the trace. From x 100 to 130 facing 1 passes as
  // a walk right; a move of exactly 20 does not.
  const cPlayerAt* first = nullptr;
  const cPlayerAt* last = nullptr;
  for (const cPlayerAt& at : trace) {
    if (at.frame < from || at.frame > to) continue;
    if (!first) first = &at;
    last = &at;
  }
  if (!first || first == last)
    return ::testing::AssertionFailure() << "no play frames " << from << " to " << to;
  const double moved = last->x - first->x;
  if ((right ? moved : -moved) > 20 && last->dir == (right ? 1 : 0))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "frames " << first->frame << " to " << last->frame << ": x " << first->x << " -> "
         << last->x << ", facing " << last->dir << ", wanted a walk " << (right ? "right" : "left");
}

namespace {

// Filled before the run starts and only read while it lasts, so the game thread needs no lock for
// it.
std::vector<cKeyStep> g_KeyPlan;
std::vector<cPlayerAt> g_KeyPlanTrace;  // written by the game thread, read after the run
std::atomic<bool> g_bKeyPlanDone{false};  // the game thread has passed the plan's last step
const cTestDeadline* g_pKeyPlanDeadline = nullptr;
std::string g_strKeyPlanTimedOut;

// On the game thread after each play frame: the first player's place, then the key of the
// next frame, so that the keys follow the play frames however slowly the main thread runs.
void KeyPlanDrawer(cSceneStage& scene, int objectsInPause, int frozen, int warnSound,
                   int hintLine) {
  NotePlayer(scene, g_KeyPlanTrace);
  if (scene.m_nPhase == cSceneStage::kPhasePlay) {
    const int next = scene.Play().m_nPlayFrame + 1;
    int vk = 0;
    bool done = true;
    // The first step whose end lies beyond the next frame wins, so steps must be sorted by
    // `until`, which is itself excluded. With ends 30 and 60, frame 29 gets the first key, frame
    // 30 the second, and frame 60 ends the plan. An empty plan is done at the first play frame.
    for (const cKeyStep& step : g_KeyPlan) {
      if (next < step.until) {
        vk = step.vk;
        done = false;
        break;
      }
    }
    // Stores the atomic key directly instead of calling HoldKey, which would also write
    // g_bReleased, a plain bool used by the main thread.
    g_nHeldKey.store(vk);
    if (done) g_bKeyPlanDone.store(true);
  }
  DrawStageScreen(scene, objectsInPause, frozen, warnSound, hintLine);
}

void CALLBACK DriveKeyPlan(HWND, UINT, UINT_PTR id, DWORD) {
  g_bAppActive.store(1);
  // Checked before the deadline, so a plan that has finished counts as finished even if the limit
  // has passed by this tick.
  if (g_bKeyPlanDone.load()) {
    ReleaseKeys();
    return StopAndCloseGame(id);
  }
  if (g_pKeyPlanDeadline->Passed()) {
    g_strKeyPlanTimedOut = g_pKeyPlanDeadline->Kept("the key plan's last play frame").message();
    StopAndCloseGame(id);
  }
}

}  // namespace

cKeyPlanRun RunKeyPlan(const std::vector<cKeyStep>& plan, const char* commandLine,
                       int showCommand, const cTestDeadline& deadline) {
  g_KeyPlan = plan;
  g_KeyPlanTrace.clear();
  g_bKeyPlanDone.store(false);
  g_pKeyPlanDeadline = &deadline;
  g_strKeyPlanTimedOut.clear();
  // The key query stays installed when this function returns; the destructor of cGameRunScope
  // takes it out, so callers need such a scope around the run.
  UseScriptedKeys();
  SetPlayScreenDrawer(KeyPlanDrawer);
  cKeyPlanRun run;
  run.code = RunGame(DriveKeyPlan, commandLine, showCommand);
  SetPlayScreenDrawer(nullptr);
  ReleaseKeys();
  g_pKeyPlanDeadline = nullptr;
  run.timedOut = g_strKeyPlanTimedOut;
  // Moved out only after RunGame has returned, when the game thread no longer appends to it. The
  // next run clears the vector before using it.
  run.trace = std::move(g_KeyPlanTrace);
  return run;
}

// Compares only the beginning of each name and takes the first match, so "Demo-1" would also find
// a "Demo-10" listed before it. A result of 0 can mean the first row or no match.
int FreeListRow(const char* name) {
  for (int i = 0; i < static_cast<int>(FreeStageList.size()); ++i)
    if (FreeStageList[i].strName.rfind(name, 0) == 0) return i;
  return 0;
}

int TitleRow(int command) {
  int shown[7];
  // Rows count only the entries shown: if these were commands 0, 2 and 5, command 5 would be row 2
  // and command 1 would give -1.
  const int count = BuildShownCommands(SystemData.m_vTitleMenu, shown, 7);
  for (int i = 0; i < count; ++i) {
    if (shown[i] == command) return i;
  }
  return -1;
}

std::vector<uint32_t> BackBufferPixels() {
  if (g_DD.nBpp != 32) return {};
  std::vector<uint32_t> pixels(640 * 480);
  DDLockScope lock;
  if (!lock.Lock(&BackBuffer)) return {};
  for (int y = 0; y < 480; ++y) {
    // Rows are stepped by the pitch in bytes, which may exceed the 2560 bytes of 640 pixels. The
    // mask below drops the unused top byte, which could otherwise make equal colours count as
    // different.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(lock.m_lpBits + y * lock.m_nPitch);
    for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = row[x] & 0xFFFFFF;
  }
  return pixels;
}

int SaveBackBuffer(const char* path) {
  const std::vector<uint32_t> pixels = BackBufferPixels();
  if (pixels.empty()) return -1;
  BmpFixture f;
  f.width = 640;
  f.height = 480;
  f.bitCount = 24;
  f.pixel = [&pixels](int x, int y) { return pixels[y * 640 + x]; };
  const std::vector<uint8_t> bytes = MakeBmp(f);
  WriteTestFile(path, std::string(bytes.begin(), bytes.end()));
  // A freshly cleared buffer of one colour gives 1, which LookedAtPicture treats as no picture
  // yet.
  return static_cast<int>(std::set<uint32_t>(pixels.begin(), pixels.end()).size());
}

bool LookedAtPicture(int& colours, const char* path) {
  // A failed read gives -1 and is tried again at the next call like a blank screen. Once more than
  // 16 colours are found, the file is not written again. Start `colours` at 16 or less.
  if (colours <= 16) colours = SaveBackBuffer(path);
  return colours > 16;
}

std::vector<uint32_t> CaptureGameWindow() {
  HWND wnd = static_cast<HWND>(g_hMainWnd);
  HDC screen = GetDC(wnd);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 640;
  // A negative height puts the top row first in memory; a positive one would give the picture
  // upside down. Rows of 640 four-byte pixels need no padding, so the bits can be copied as one
  // block.
  bi.bmiHeader.biHeight = -480;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, 640, 480, screen, 0, 0, SRCCOPY);
  // GDI may still hold the copy in its batch, so it must be flushed before the bits are read
  // directly.
  GdiFlush();
  const uint32_t* p = static_cast<const uint32_t*>(bits);
  std::vector<uint32_t> shot(p, p + 640 * 480);
  // The pixels have been copied by now, since deleting the bitmap frees them. The old bitmap goes
  // back first because one still selected into a device context cannot be deleted.
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(wnd, screen);
  return shot;
}
