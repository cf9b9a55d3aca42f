// Loading a stage on the loader thread while the calling thread keeps its messages moving.
#pragma once

#include "foundation/win32/thread.h"
#include "model/stage.h"

// What the waiting thread does with the messages it removes meanwhile.
enum eLoaderMessages {
  kLoaderDropMessages,      // the editor: nothing runs while its stage is being replaced
  kLoaderDispatchMessages,  // the game player: its window keeps answering
};

// Runs body(argument) on `thread` (which must not be running) and waits for it with a
// message wait, removing the calling thread's messages as `mode` says. WM_QUIT arriving
// meanwhile is posted again for the caller's own loop; the body still runs to its end (a
// stage is never left half replaced) and the result is false. True when the body ran without
// a quit. When the thread cannot be started the body runs on the calling thread.
bool RunOnLoaderThread(cThread& thread, void (*body)(void*), void* argument, int mode);

// The editor's stage load: PrepareStageLoad (numbered path, recovery of a damaged file),
// then the read on `thread`. 1 when the stage was read. A read that failed shows
// "ステージファイル %s の読み込みに失敗しました！" with the path and gives 0, the stage as it
// was; a numbered path without any copy, or WM_QUIT during the read, gives 0 without a box.
[[nodiscard]] int LoadStage(cEdStage& stage, cThread& thread, const char* path, int numbered);

// The game player's stage load into `stage` (the placed records as lists, model/game_stage.h):
// a numbered path resolved to its highest-numbered copy (none: 0, no box), the path made
// relative to the current folder, a damaged file refused (box, fatal stop), the read on
// `thread` while the caller's messages are dispatched, the box of a failed read, and the
// refusal of a stage without a player character (box, fatal stop). 1 when the stage was read
// and can be played; the path read is left in the stage's loader path.
[[nodiscard]] int LoadGameStage(cEdStage& stage, cThread& thread, const char* path, int numbered);
