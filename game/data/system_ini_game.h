// The game player's "System.ini" values: the named settings, their defaults and the reader.
#pragma once

#include "foundation/containers.h"
#include "model/system_data.h"
#include "model/system_ini.h"

// The values of "System.ini", read once at start-up. The first eleven are named by the key
// list of the System data (`cEdSysData::m_vIniKey`, positions 0..10 in field order); the four
// replay settings have fixed names and say whether the file gave them.
struct SYSTEMINIDATA {
  int Direct3D;          // 0 DirectDraw, 1 Direct3D, 2 or more: ask at start-up
  int WindowMode;        // 0 full screen, 1 window with a whole zoom, 2 window of any size
  int Bpp;               // 8, 16 or 32; 0 chooses at start-up
  int VSync;             // 0 off, 1 on, 2 automatic
  int D3D_FontCache;
  int DD_FontCache;
  int DD_VideoStretch;
  int ShowFps;           // 0 none, 2 plain text, other values in a window picture
  char FreeStage[260];   // stage file to start directly; empty for a normal start
  int English;
  int Midi_DirectMusic;
  IniReplaySetting Replay_On;                        // 0 off, 1 on, 2 on with the F1/F2 saves
  IniReplaySetting Replay_AutomaticSave;             // 0..2
  IniReplaySetting Replay_PlaybackOrder;             // 0..2
  IniReplaySetting Replay_AutomaticMessageProgress;  // 0..21, 21 off
};

// The program's one instance, all zero until start-up fills it.
extern SYSTEMINIDATA SystemIni;

// Fills the settings from the key list's defaults and marks the replay settings as not given
// (their values stay). Each of the eleven positions is a checked access: a list of fewer
// entries makes the fatal stop with its report line, and the defaults then come from entry 0
// (or are 0 for an empty list).
void SetSystemIniDefaults(SYSTEMINIDATA* settings, const cVector<cEdIniKey>& keys);

// Reads the file under the key list's names (positions beyond 10 are not settings): 1 when it
// was read to its line "Exit" or a zero byte, 0 when it cannot be opened or ends first. Values
// read before a failure stay; the caller applies the defaults again.
[[nodiscard]] int ReadSystemIni(const char* path, SYSTEMINIDATA* settings,
                                const cVector<cEdIniKey>& keys);
