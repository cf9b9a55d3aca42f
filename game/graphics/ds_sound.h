// Sound effects of the game player: wave files in DirectSound buffers played round-robin.
//
// Everything runs on the main thread: the game thread asks it to play with message 1029
// (DSPlayRequest). Without a sound device every call returns at once and the game runs
// silently.
#pragma once

#include <windows.h>
#include <dsound.h>

#include "foundation/containers.h"

// A sound definition made by the game.
struct DSSOUNDINFO {
  char szFile[260];
  int nBuffers;
  int nVolume;  // hundredths of a decibel: 0 full, -10000 silent
};

// A player: the first buffer holds the file, the others are duplicates sharing its memory.
// A player with no buffer array is empty.
struct DSSOUNDDATA {
  char szName[260];
  IDirectSoundBuffer** lplpBuffer;
  int nBuffers;
  int nNext;  // buffer of the next play
};

// A wave file read whole: sample bytes (owned, freed by FreeWave) and the format record.
struct WAVEDATA {
  BYTE* lpData;
  DWORD dwSize;
  WAVEFORMATEX wfx;
};

// The eleven volume steps of the game's sound-volume option 0..10.
extern const int kSoundVolumeSteps[11];

// Opens the default sound device for the window with a primary buffer in the given format.
// False when there is no usable device (then nothing else is set up).
bool DS_Init(HWND hWnd, int nSamplesPerSec, int nBitsPerSample, int nChannels);
// The game's start-up call: 22050 Hz, 8 bits, mono; on failure the trace line "DS_Init失敗！"
// and the report line "DSInit Err", and the game goes on without sound.
bool DSInitGame(HWND hWnd);

// Registers both lists (owned by the game) and creates every player that has no buffer array
// yet from the definition of the same index; `nVolume` other than 0 overrides the
// definitions' volumes. Players that cannot be made stay empty. Gives 1.
int DSCreateSounds(cVector<DSSOUNDDATA>* lpPlayers, cVector<DSSOUNDINFO>* lpInfos, int nVolume);
// Creates the player from a wave file with nBuffers buffers; true without a device.
bool DSCreateSound(DSSOUNDDATA* lpSound, const char* lpFile, int nBuffers, int nVolume);
// One static secondary buffer holding the file's samples; true at once without a device.
bool DSCreateBuffer(IDirectSoundBuffer** lplpBuffer, const char* lpFile);

// Plays the player's next buffer from its start (flags 0: once) and moves on to the next.
void DSPlay(DSSOUNDDATA* lpSound, DWORD dwFlags);

// The menu cursor's sound: registered player `nSlot` plays once when nAxes has bit value 1
// and a left or right edge is set, and once more when nAxes has bit value 2 and an up or
// down edge is set (edge bits as cMenuCursor takes them).
void PlayCursorSound(int nEdge, int nAxes, int nSlot);

// Sets (or with bRelative adds to) a buffer's volume, limited to -10000..0; gives the value
// set, 0 without a device or buffer.
int DSSetVolume(DSSOUNDDATA* lpSound, int nBuffer, int nVolume, int bRelative);
int DSGetVolume(DSSOUNDDATA* lpSound, int nBuffer);

// Releases the player's buffers; the player becomes empty.
void DSFreeSound(DSSOUNDDATA* lpSound);
// Frees every registered player and closes the device.
void DSRelease();

// Reads a PCM wave file (no extensible format); false with a report line when it is refused.
[[nodiscard]] bool LoadWave(const char* lpFile, WAVEDATA* lpWave);
void FreeWave(WAVEDATA* lpWave);

// True while a sound device is open.
bool DSIsAvailable();
// Test seam: makes the device enumeration find no device, as on a machine without sound.
void DSForceNoDevice(bool bNone);
