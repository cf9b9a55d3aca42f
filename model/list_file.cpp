// Failure report and version test shared by the project's list files.
#include "model/list_file.h"

#include "foundation/report_log.h"

void ReportLoadFailure(const char* path) {
  if (g_bNewerFile) {
    LogReportError(
        "%s の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。",
        path);
  } else {
    LogReportError(
        "%s の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイルをコピーして下さい。",
        path);
  }
}

int IsDataFileOlder(const char* path, int version) {
  cDataFile* fp = OpenReadFile(path);
  if (!fp) return 0;
  int older = g_nReadVersion < version ? 1 : 0;
  (void)CloseFile(fp);  // a file opened for reading always closes with 1
  return older;
}
