// Stage files on disk: their names, the damage check with recovery from the backup the
// stage editor keeps while it saves, and the steps of a stage load that both programs share.
#pragma once

#include <string>

#include "model/stage.h"

// Stage files live in "data\stg4\" and are named "<base>.stg4_NNN", NNN the data version of
// the program that saved them; a numbered load takes the highest number present.
constexpr char kStageFolder[] = "data\\stg4\\";
constexpr char kStageExtension[] = "stg4";
// The stage editor's backup folder: a copy of a stage file waits there while the file is
// saved again.
constexpr char kStageBackupFolder[] = "data\\work\\";

// "stg4_987": the extension a stage saved by this program gets.
std::string StageFileExtension();

// 1 when `path` is a stage file of version 174 or later whose last 4 bytes are not the end
// marker; 0 when it is whole, older, missing, unreadable or newer than the program.
int IsStageFileDamaged(const char* path);

// Whether `path` reads as a whole stage: not damaged (IsStageFileDamaged) and read to its end
// by the stage reader, into a stage of its own. Leaves g_nReadVersion as the read left it.
bool IsWholeStageFile(const char* path);

// The backup of a stage file, one per stage: "data\work\", eight hexadecimal digits that
// stand for the stage's folder, "_" and the file's name. Every spelling of one file (with or
// without ".\", relative or absolute, in any letter case) gives the same backup; stages of
// one name in different folders get different ones.
std::string StageBackupPath(const char* path);

// Repairs a damaged stage file from its backup. `path` is relative to the current folder,
// with or without a leading ".\". Nothing happens to a file that is not damaged (1). A
// damaged file, or a missing one whose backup exists, is replaced by its backup in one step,
// and the box "破損ファイル %s を復旧しました！..." names `path` (1). When a damaged file has
// no backup, or the backup cannot be moved, the file stays as it is, an error box says that it
// could not be recovered, and the result is 0. A missing file without a backup is left to the
// load to report (1). Message boxes are owned by the active window.
int RecoverDamagedStage(const char* path);

// The first steps of LoadStage: records the path and the numbered flag in `stage`, resolves
// a numbered path to its highest-numbered copy (false, nothing recorded, when none exists),
// clears the loader result, then runs RecoverDamagedStage on the path to be read.
bool PrepareStageLoad(cEdStage& stage, const char* path, int numbered);
// The loader thread's body: reads the recorded path into `stage`; the loader result becomes
// 1 when the read succeeded.
void RunStageLoad(cEdStage& stage);
// The error box of a failed stage load: "ステージファイル %s の読み込みに失敗しました！".
void ReportStageLoadFailure(const char* path);
