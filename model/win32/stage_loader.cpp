// The loader thread of stage files and the message wait of the thread that asked for it.
#include "model/win32/stage_loader.h"

#include <windows.h>

#include "foundation/file_util.h"
#include "foundation/report_log.h"
#include "model/game_stage.h"
#include "model/stage_file.h"

namespace {

// Runs a stage read on a second thread while the asking thread keeps emptying its message queue.
// Both loads settle the path on the calling thread, hand the stage to RunOnLoaderThread and pick
// the outcome up from m_nLoadResult once the thread is joined. The job lives on the waiting
// function's stack, so that function must not return while the thread runs.
struct LoaderJob {
  void (*body)(void*);
  void* argument;
};

unsigned __stdcall LoaderMain(void* p) {
  const LoaderJob* job = static_cast<const LoaderJob*>(p);
  job->body(job->argument);
  return 0;
}

void LoadBody(void* p) { RunStageLoad(*static_cast<cEdStage*>(p)); }

void GameLoadBody(void* p) {
  cEdStage& stage = *static_cast<cEdStage*>(p);
  stage.m_nLoadResult = ReadGameStageFile(stage, stage.m_strLoadPath.c_str());
}

}  // namespace

bool RunOnLoaderThread(cThread& thread, void (*body)(void*), void* argument, int mode) {
  LoaderJob job{body, argument};
  if (!thread.Start(LoaderMain, &job)) {
    body(argument);
    return true;
  }
  const bool dispatch = mode == kLoaderDispatchMessages;
  // Dropped paint messages would come back at once: the editor leaves them queued and
  // does not wake for them.
  const DWORD wake = dispatch ? QS_ALLINPUT : (QS_ALLINPUT & ~QS_PAINT);
  // The PM_QS_ flags limit the removal to input, posted and sent messages, so a queued paint
  // message is not taken out.
  const UINT remove =
      dispatch ? PM_REMOVE : PM_REMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
  HANDLE handle = thread.m_hThread;
  bool quit = false;
  while (!quit) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, wake);
    // Index 0 is the thread handle; one past it means that messages are waiting.
    if (woke != WAIT_OBJECT_0 + 1) break;  // the thread ended (or the wait failed)
    MSG msg;
    // The wait does not wake again for messages it has already reported, so the queue is emptied
    // before the next wait.
    while (PeekMessageA(&msg, nullptr, 0, 0, remove)) {
      if (msg.message == WM_QUIT) {
        TraceText("msg.message == WM_QUIT");
        PostQuitMessage(static_cast<int>(msg.wParam));
        quit = true;
        break;
      }
      if (dispatch) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  // Also reached after WM_QUIT, because the thread may still be using job and the stage.
  thread.Join();
  return !quit;
}

int LoadStage(cEdStage& stage, cThread& thread, const char* path, int numbered) {
  if (!PrepareStageLoad(stage, path, numbered)) return 0;
  if (!RunOnLoaderThread(thread, LoadBody, &stage, kLoaderDropMessages)) return 0;
  if (stage.m_nLoadResult == 1) return 1;
  ReportStageLoadFailure(stage.m_strLoadPath.c_str());
  return 0;
}

int LoadGameStage(cEdStage& stage, cThread& thread, const char* path, int numbered) {
  std::string target(path ? path : "");
  if (numbered && !FindNumberedFileStr(target, target.c_str(), kStageExtension)) return 0;
  MakeRelativePathStr(target, 0);
  stage.m_strLoadPath = target;
  stage.m_nLoadNumbered = numbered;
  stage.m_nLoadResult = 0;
  if (RefuseDamagedGameStage(target.c_str())) return 0;
  if (!RunOnLoaderThread(thread, GameLoadBody, &stage, kLoaderDispatchMessages)) return 0;
  if (stage.m_nLoadResult != 1) {
    ReportGameStageReadFailure(target.c_str());
    return 0;
  }
  return RequireGamePlayer(stage);
}
