// The player's records: the program-wide instances, the paths of their files and the
// message of a failed save.
#include "game/data/user_data.h"

#include <cstdio>

#include "foundation/fatal.h"
#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "game/data/system_ini_game.h"

const char kOptionFile[] = "user_data\\Option.dat";
const char kFreeFile[] = "user_data\\Free.dat";
const char kReplayListFile[] = "user_data\\Replay.dat";
const char kWindowFile[] = "user_data\\Window.dat";
const char kBootFile[] = "user_data\\Boot.dat";

const int kBgmVolumeLevels[8] = {0, 20, 50, 74, 82, 89, 95, 100};

// Constructed apart from game/data/game_globals.cpp; no constructor reads another file's
// program-wide objects (the data version is a constant), so that order does not matter.
cOption OptionData;
cFreeData FreeData;
cReplayListData ReplayData;

void ReportSaveFailure(const char* path) {
  ReportSaveFailures({path ? path : ""});
}

void ReportSaveFailures(const std::vector<std::string>& paths) {
  if (g_bFatal || paths.empty()) return;
  std::string box;
  for (const std::string& path : paths) {
    char line[kMessageBoxTextSize];
    std::snprintf(line, sizeof line,
                  SystemIni.English ? "Could not save %s." : "%s の保存に失敗しました！",
                  path.c_str());
    LogReportText(line);
    if (!box.empty()) box += '\n';
    box += line;
  }
  ErrorBoxText(box.c_str());
}
