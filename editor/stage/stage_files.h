// The stage editor's files: the dialogs and texts of opening and saving stages and stage
// palettes, and the time of the last test-play launch.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The file dialogs the stage editor asks with; tests install their own (null: the system's,
// foundation/win32/file_dialogs.h).
struct StageFileDialogs {
  int (*open)(HWND owner, char* buffer, int size, const char* initialFolder, const char* title,
              const char* filter, const char* defaultExtension, int multiple,
              std::vector<std::string>* list);
  int (*save)(HWND owner, char* buffer, const char* initialFolder, const char* title,
              const char* filter, const char* defaultExtension, int keep);
};
void SetStageFileDialogs(const StageFileDialogs* dialogs);

// The steps of saving a stage in place, after each of which the files on disk are a state
// the next open accepts: the stage file's copy waits in its backup (StageBackupPath), then the
// new file has replaced the stage file whole, then the backup is gone. Tests watch them to
// see the files as a save cut short there would leave them (null: none watched).
enum eStageSaveStep { kStageSaveBackedUp, kStageSaveWritten };
using StageSaveWatch = void (*)(eStageSaveStep step, const char* path);
void SetStageSaveWatch(StageSaveWatch watch);

// The folder that receives a stage file of an older version saved again under the current
// version's extension.
constexpr char kOldStageFolder[] = "data\\stg4\\old_ver\\";
constexpr char kStagePaletteFolder[] = "data\\plt4";
constexpr char kStagePaletteExtension[] = "plt4";

// A dialog filter: the description, then the pattern, each ending in a zero byte, and a
// closing zero.
std::string DialogFilter(const char* description, const char* pattern);

// The time (NowMs) of the last test-play launch; a second launch within 3 seconds of it is
// ignored while the test-play flag is set.
extern uint32_t g_nTestPlayLaunchMs;
constexpr uint32_t kTestPlayRepeatMs = 3000;
