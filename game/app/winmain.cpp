// Entry point of the game player.
#include <windows.h>

#include <cstdint>
#include <ctime>

#include "foundation/fatal.h"
#include "foundation/file_util.h"
#include "foundation/report_log.h"
#include "foundation/serial_record.h"
#include "foundation/version.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TraceLogInit(0, "EC_Game.txt");
  char reportPath[260] = "Report_Game.txt";
  MakeAbsolutePath(reportPath);
  if (!ReportLogCreate(reportPath)) return 1;
  LogReport("App : ver %s", ML_VERSION_TEXT);
  SystemReport();
  RandomSeed(static_cast<uint32_t>(std::time(nullptr)));
  SetSerialOptions(kProgramVersion, 1);
  return 0;
}
