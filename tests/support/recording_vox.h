// A music back end for tests: a Vox player that records its calls.
#pragma once

#include <string>
#include <vector>

#include "foundation/vox_api.h"

// The calls of every recording player, oldest first: "open PATH", "play", "stop", "loop N" and
// "volume N" (in percent). Tests clear it.
extern std::vector<std::string> g_VoxCalls;

// A new recording player, for SetMusicLibrariesForTesting; it refuses to open a file whose
// path contains "bad". The caller releases it with Release.
IVoxPlayer* CreateRecordingVox();
