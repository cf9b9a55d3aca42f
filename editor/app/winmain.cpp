// Entry point of the editor.
#include <windows.h>

#include "foundation/file_util.h"
#include "foundation/report_log.h"
#include "foundation/serial_record.h"
#include "foundation/version.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TraceLogInit(0, "EC_Editor.txt");
  char reportPath[260] = "Report_Editor.txt";
  MakeAbsolutePath(reportPath);
  if (!ReportLogCreate(reportPath)) return 1;
  LogReport("App : ver %s", ML_VERSION_TEXT);
  SystemReport();
  SetSerialOptions(kProgramVersion, 0);
  return 0;
}
