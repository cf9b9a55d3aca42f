// The player's records read at start-up: the program-wide instances and their file names.
#pragma once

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
