// The player's records read at start-up: the program-wide instances and their file names,
// and the message of a save of the player's data that failed.
#pragma once

#include <string>
#include <vector>

#include "game/data/records/user_records.h"

extern cOption OptionData;
extern cFreeData FreeData;
extern cReplayListData ReplayData;

// The music volume levels of the option's 0..7, in percent.
extern const int kBgmVolumeLevels[8];

// The file paths of the three records.
extern const char kOptionFile[];
extern const char kFreeFile[];
extern const char kReplayListFile[];
extern const char kWindowFile[];
extern const char kBootFile[];

// Tells the player that the player's file `path` could not be written: the error box
// "%s の保存に失敗しました！" ("Could not save %s." when "System.ini" sets "English") and the
// same text in the report log. Play goes on. Nothing is said after a fatal stop, when no file
// is written by design and the program is closing. Any thread.
void ReportSaveFailure(const char* path);
// The same for several files at once: one line per file in the report log and in a single
// error box; nothing when `paths` is empty.
void ReportSaveFailures(const std::vector<std::string>& paths);
