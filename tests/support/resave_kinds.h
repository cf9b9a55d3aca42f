// Loads a data file of a named kind through the model and saves it again (round trips and
// replays of fuzz findings).
#pragma once

#include <string>

// KIND names the file's format, for a list file its database file name ("AnimeSet.dat").
// Returns 0 after a successful load and save; otherwise non-zero with the loader's message
// (or why the kind or the save failed) in `message`. Message boxes must be in test mode.
int ResaveDataFile(const std::string& kind, const char* in, const char* out,
                   std::string* message);
