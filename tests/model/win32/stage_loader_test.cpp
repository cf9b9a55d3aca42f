// The stage loader thread: the read on its own thread, the caller's messages dropped or
// dispatched meanwhile, WM_QUIT kept for the caller's loop, the failure box.
#include "model/win32/stage_loader.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

#include "foundation/fatal.h"
#include "foundation/msgbox_layer.h"
#include "model/stage_file.h"
#include "support/win32/test_deadline.h"
#include "tests/model/model_test_util.h"

namespace {

// Lies in the range Windows leaves to applications, so no system message carries this number.
constexpr UINT kProbe = WM_APP + 17;

// Whether the calling thread has taken a message of one kind from its queue, seen through a
// message hook of that thread: the loader tests' body holds its thread until the caller's
// wait has taken the message posted before the load, however the machine schedules the two.
std::atomic<UINT> g_awaited{0};
// Set by the hook on the calling thread and polled by the loader thread, hence atomic.
std::atomic<bool> g_taken{false};

// Windows calls this hook when the thread's GetMessage or PeekMessage is about to return a
// message. Peeks that leave the message in the queue do not count, since only a removal shows that
// the wait has taken it.
LRESULT CALLBACK NoteTaken(int code, WPARAM removed, LPARAM lp) {
  const MSG* msg = reinterpret_cast<const MSG*>(lp);
  if (code == HC_ACTION && removed == PM_REMOVE && msg->message == g_awaited.load()) {
    g_taken = true;
  }
  // The rest of the hook chain must still see the message. The first argument is ignored by
  // Windows, so null will do.
  return CallNextHookEx(nullptr, code, removed, lp);
}

// Create it on the thread that will call the loader, and before the load starts, because the hook
// covers only the creating thread. Its state is in the two globals, so only one watch may be alive
// at a time.
class cTakenWatch {
 public:
  explicit cTakenWatch(UINT message) {
    g_awaited = message;
    // Cleared before the hook goes in: a flag left true by an earlier watch would release the next
    // body at once.
    g_taken = false;
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, &NoteTaken, nullptr, GetCurrentThreadId());
  }
  ~cTakenWatch() {
    if (hook_) UnhookWindowsHookEx(hook_);
  }
  cTakenWatch(const cTakenWatch&) = delete;
  cTakenWatch& operator=(const cTakenWatch&) = delete;
  // Checked by the tests before they load, since without the hook the flag stays false and the
  // body waits until the deadline.
  bool Installed() const { return hook_ != nullptr; }

 private:
  HHOOK hook_ = nullptr;
};

// The body of the loader tests: holds the thread until the caller's wait has taken the
// awaited message (within the test's limit), then records that it ran to its end.
struct SlowJob {
  // Must be set before the load starts, as the body dereferences it.
  const cTestDeadline* deadline = nullptr;
  std::atomic<int> finished{0};
  // This and the wait result are plain fields: the body writes them and the test reads them only
  // after RunOnLoaderThread has returned.
  DWORD threadId = 0;
  ::testing::AssertionResult held = ::testing::AssertionSuccess();
};

// The wait result is stored, not asserted, so that the test's own thread reports it. The finished
// mark is set even after a timeout, which is why the tests check both.
void SlowBody(void* p) {
  SlowJob* job = static_cast<SlowJob*>(p);
  job->threadId = GetCurrentThreadId();
  job->held = WaitUntil(*job->deadline, "the caller's wait to take the message posted before it",
                        [] { return g_taken.load(); });
  job->finished = 1;
}

TEST(StageLoaderTest, BodyRunsOnAnotherThreadAndPostedMessagesAreDropped) {
  const cTestDeadline deadline;
  MSG msg;
  // Empties the queue so that only the probe is pending. The call also makes sure the thread has a
  // message queue, without which PostThreadMessageA fails.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  cTakenWatch watch(kProbe);
  ASSERT_TRUE(watch.Installed());
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), kProbe, 1, 2));
  cThread thread;
  SlowJob job;
  job.deadline = &deadline;
  EXPECT_TRUE(RunOnLoaderThread(thread, SlowBody, &job, kLoaderDropMessages));
  EXPECT_EQ(job.finished.load(), 1);
  EXPECT_TRUE(job.held);
  EXPECT_NE(job.threadId, GetCurrentThreadId());
  EXPECT_EQ(thread.m_hThread, nullptr);  // joined
  // The probe must be gone from the queue: the wait removed it and did not leave it for the
  // caller.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, kProbe, kProbe, PM_REMOVE));
}

std::atomic<int> g_probes{0};
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbe) {
    ++g_probes;
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(StageLoaderTest, GameModeDispatchesTheMessagesItRemoves) {
  const cTestDeadline deadline;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "StageLoaderProbe";
  RegisterClassA(&wc);
  // A message-only window is never shown and receives no broadcasts, so the counter sees just the
  // probe.
  HWND hwnd = CreateWindowA("StageLoaderProbe", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            wc.hInstance, nullptr);
  ASSERT_NE(hwnd, nullptr);
  g_probes = 0;
  cTakenWatch watch(kProbe);
  ASSERT_TRUE(watch.Installed());
  // Posted, not sent: a sent message would reach ProbeProc directly and prove nothing about the
  // wait's dispatching.
  ASSERT_TRUE(PostMessageA(hwnd, kProbe, 0, 0));
  cThread thread;
  SlowJob job;
  job.deadline = &deadline;
  EXPECT_TRUE(RunOnLoaderThread(thread, SlowBody, &job, kLoaderDispatchMessages));
  EXPECT_TRUE(job.held);
  EXPECT_EQ(g_probes.load(), 1);
  DestroyWindow(hwnd);
}

TEST(StageLoaderTest, QuitDuringTheLoadIsKeptForTheCallerAndTheBodyFinishes) {
  const cTestDeadline deadline;
  for (int mode : {kLoaderDropMessages, kLoaderDispatchMessages}) {
    // Made anew in each pass, so the flag from the first mode does not release the body of the
    // second.
    cTakenWatch watch(WM_QUIT);
    ASSERT_TRUE(watch.Installed());
    PostQuitMessage(7);
    cThread thread;
    SlowJob job;
    job.deadline = &deadline;
    // False reports that a quit arrived, not that the load was cut short: the body has still run
    // to its end.
    EXPECT_FALSE(RunOnLoaderThread(thread, SlowBody, &job, mode)) << mode;
    EXPECT_EQ(job.finished.load(), 1) << mode;
    EXPECT_TRUE(job.held) << mode;
    MSG msg;
    // Takes the quit message with its exit code 7 back out of the queue, which also leaves it
    // clean for the next mode.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << mode;
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT)) << mode;
    EXPECT_EQ(msg.wParam, 7u) << mode;
  }
}

TEST(StageLoaderTest, LoadStageReadsTheFileOrShowsWhyNot) {
  // Discards boxes recorded by earlier tests, so the counts below belong to this one.
  TakeRecordedMessageBoxes();
  cEdStage saved;
  saved.m_strName = "loaded";
  saved.SetSize(40, 30, 0, 0);
  ASSERT_EQ(saved.SaveFile("loader.stg4_987"), 1);
  cThread thread;
  cEdStage stage;
  EXPECT_EQ(LoadStage(stage, thread, "loader.stg4_987", 0), 1);
  EXPECT_EQ(stage.m_strName, "loaded");
  EXPECT_EQ(stage.m_nWidth, 40);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());

  // The thread object serves the next load too.
  EXPECT_EQ(LoadStage(stage, thread, "missing.stg4_987", 0), 0);
  // A failed load leaves the stage as the previous load filled it.
  EXPECT_EQ(stage.m_strName, "loaded");
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ステージファイル missing.stg4_987 の読み込みに失敗しました！");

  EXPECT_EQ(LoadStage(stage, thread, "missing.stg4", 1), 0);  // no numbered copy: no box
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());
}

TEST(StageLoaderTest, GameLoadTakesTheNewestCopyAndRefusesWhatItCannotPlay) {
  TakeRecordedMessageBoxes();
  cEdStage saved;
  saved.m_strName = "old";
  ASSERT_EQ(saved.SaveFile("game_load.stg4_900"), 1);
  saved.m_strName = "new";
  // This character makes the stage playable. The _900 copy was saved before it was placed, so that
  // copy has no player.
  cEdChara& hero = saved.m_vChara[saved.CellIndex(4, 4)];
  hero.m_sGraphic = 1;
  hero.m_cOperator = 0;
  ASSERT_EQ(saved.SaveFile("game_load.stg4_987"), 1);
  cThread thread;
  cEdStage game(kStageBare);
  // With the last argument 1, the plain name is resolved to a numbered copy. Of _900 and _987 the
  // higher number wins, as the name "new" and the load path show.
  EXPECT_EQ(LoadGameStage(game, thread, "game_load.stg4", 1), 1);
  EXPECT_EQ(game.m_strName, "new");
  EXPECT_EQ(game.m_strLoadPath, "game_load.stg4_987");
  ASSERT_EQ(game.m_vChara.size(), 1u);
  EXPECT_TRUE(TakeRecordedMessageBoxes().empty());

  // The refusal sets this global to 1, so its value is kept here and put back for the code that
  // runs afterwards.
  const int fatal = g_bFatal;
  EXPECT_EQ(LoadGameStage(game, thread, "game_load.stg4_900", 0), 0);  // no player
  auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "主人公が配置されていないのでプレイできません！");
  EXPECT_EQ(g_bFatal, 1);
  g_bFatal = fatal;

  EXPECT_EQ(LoadGameStage(game, thread, "nothing.stg4_987", 0), 0);
  boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ステージファイル nothing.stg4_987 の読み込みに失敗しました！");
}

TEST(StageLoaderTest, GameReportsEveryFailedReadANewerFileIncluded) {
  TakeRecordedMessageBoxes();
  // The file starts with the number 988 followed by 40 zero bytes, so it exists but is refused
  // like the absent one.
  ASSERT_TRUE(WriteFileBytes("newer.stg4_988", Int32Bytes(988) + std::string(40, '\0')));
  cThread thread;
  cEdStage game(kStageBare);
  game.m_strName = "kept";
  for (const char* name : {"newer.stg4_988", "absent.stg4_987"}) {
    EXPECT_EQ(LoadGameStage(game, thread, name, 0), 0) << name;
    const auto boxes = TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_EQ(boxes[0].text, std::string("ステージファイル ") + name + " の読み込みに失敗しました！");
    EXPECT_EQ(game.m_strName, "kept") << name;
  }
}

TEST(StageLoaderTest, GameRefusesADamagedFileWithTheFatalStop) {
  TakeRecordedMessageBoxes();
  cEdStage s;
  ASSERT_EQ(s.SaveFile("gdamaged.stg4_987"), 1);
  std::string b = ReadFileString("gdamaged.stg4_987");
  // Dropping the last two bytes leaves the beginning intact, so the load gets far enough to report
  // damage instead of a failed read.
  b.resize(b.size() - 2);
  ASSERT_TRUE(WriteFileBytes("gdamaged.stg4_987", b));
  cThread thread;
  cEdStage game(kStageBare);
  game.m_strName = "kept";
  const int before = g_bFatal;
  EXPECT_EQ(LoadGameStage(game, thread, "gdamaged.stg4_987", 0), 0);
  EXPECT_EQ(game.m_strName, "kept");
  const auto boxes = TakeRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ステージファイル gdamaged.stg4_987 が破損しています！");
  EXPECT_EQ(g_bFatal, 1);
  g_bFatal = before;
}

}  // namespace
