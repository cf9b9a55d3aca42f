// The player's records: the program-wide instances and the paths of their files.
#include "game/app/user_data.h"

const char kOptionFile[] = "user_data\\Option.dat";
const char kFreeFile[] = "user_data\\Free.dat";
const char kReplayListFile[] = "user_data\\Replay.dat";
const char kWindowFile[] = "user_data\\Window.dat";
const char kBootFile[] = "user_data\\Boot.dat";

const int kBgmVolumeLevels[8] = {0, 20, 50, 74, 82, 89, 95, 100};

cOption OptionData;
cFreeData FreeData;
cReplayListData ReplayData;
