// The editor's start-up, main loop, idle step and shut-down.
#pragma once

#include <windows.h>

#include <string>

#include "model/sheet_size.h"

class cEdPrjOption;

// Timer resolution, time base, dialog scroll-bar ids, the move out of the build machine's
// development folder (LeaveDevelopmentFolder with the folder fixed at build time), the report
// log with its version line and system report. False when the report log cannot be created.
bool PrepareEditorProcess();

// When the current folder is `devFolder` (compared without regard to case, slash kind or a
// final separator), makes "..\Game" the current folder. An empty `devFolder` never matches.
// True when the folder was changed; a failed change leaves the folder as it was.
bool LeaveDevelopmentFolder(const char* devFolder);

// The single-instance check: creates the named mutex; when another editor holds it, asks
// whether to start a second one. 1 to go on (the mutex in *mutex), 0 when refused (nothing
// held).
int AcquireEditorInstance(HANDLE* mutex);

// Stores the instance and registers the frame window class. False when it fails.
bool RegisterEditorClasses(HINSTANCE inst);

// The backup's progress hooks (SetBackupProgress), installed by AppStartUp: the progress
// message over the stage editor window, centred, with the wait cursor.
void ShowBackupProgress(void* owner, const char* text, const char* title);
void CloseBackupProgress();

bool AppStartUp();
// One pass of the idle step: pacing, focus, every registered window's OnIdle, the pages of
// the open data windows, the database window's preview and every palette window repainted.
bool AppIdle();
// The idle step's repaint of the data windows the palette windows opened (their current
// page), in the order stage block, character, item, then common block, character, item.
void RepaintPaletteDataWindows();
void AppShutDown();
[[nodiscard]] bool LoadProject();
// Rewrites in the current format the system data, databases and world map files that an
// older program version stored.
void ResaveOldProjectFiles();
// Opens the stage named by the configuration: on success the document holds its path with
// the stage-open flag set; an empty path or a stage that does not load leaves an empty
// 32 x 32 stage and an empty path. Either way the undo snapshots are sized for the stage.
// True when the stage was loaded.
bool OpenLastStage(const std::string& path);

// The message loop: runs until WM_QUIT, then shuts down, releases the mutex and returns the
// quit code.
int RunEditorLoop(HANDLE mutex);

// The editor folders, then the project and user folders, in creation order (ends with "").
extern const char* const EditorFolders[];

// Copies the newest numbered default stage of "default\stg4" into "data\stg4" when
// "data\stg4" holds none. An existing file is not overwritten; a failed copy is ignored.
void ProvideDefaultStage();

// The facts of the running system that the stored dialog-unit scale depends on.
ScreenFacts CurrentScreenFacts();
// Restores the dialog-unit scale from "e_data\SheetSize.dat" or measures and stores it.
// True when it was measured at this call.
bool SetUpSheetScale();

// Whether the start-up backup is due at `nowMinute` (minutes since the system started): the
// option is on and the interval has passed since the last backup, or the system restarted.
bool IsStartUpBackupDue(const cEdPrjOption& option, long long nowMinute);
// When due, stores the minute, saves "data\PrjOption.dat" and backs up "data" and "e_data"
// (a failure is only written to the report log). True when the backup ran.
bool RunStartUpBackup(long long nowMinute);
// The system's up-time in whole minutes.
long long UpTimeMinutes();
