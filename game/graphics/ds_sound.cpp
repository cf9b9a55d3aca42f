// Sound effects of the game player over DirectSound.
#include "game/graphics/ds_sound.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/menu_cursor.h"
#include "foundation/report_log.h"
#include "foundation/wave_file.h"
#include "game/graphics/frame_pacing.h"

// Loads PCM wave files into DirectSound buffers and plays them with adjustable volume. DS_Init
// opens the device; DSCreateSounds then registers the game's player list in the shared g_DS and
// fills players without buffers through DSCreateSound, DSCreateBuffer and LoadWave. DSPlay and the
// volume calls reach a buffer through BufferAt, which gives null without a device, so they then do
// nothing. DSRelease frees the registered players before the device. The table holds hundredths of
// a decibel: step 5 is -800, or 8 dB below full.
const int kSoundVolumeSteps[11] = {-10000, -3000, -2000, -1300, -1000, -800,
                                   -600,   -400,  -200,  -100,  0};

namespace {
// A DS_Init that fails part-way sets lpDS back to null. lpPlayers is borrowed: DSRelease frees the
// players' buffers through it but not the list, so the list must outlive that call.
struct DSSTATE {
  IDirectSound* lpDS;
  IDirectSoundBuffer* lpPrimary;
  cVector<DSSOUNDDATA>* lpPlayers;
};
DSSTATE g_DS;
bool g_bForceNoDevice = false;

BOOL CALLBACK CountDevice(LPGUID lpGuid, LPCSTR lpDescription, LPCSTR, LPVOID lpCount) {
  // The primary driver entry comes without a GUID and does not count.
  if (lpGuid != nullptr && lpDescription != nullptr) ++*static_cast<int*>(lpCount);
  return TRUE;
}

// Range check shared by the play and volume calls. A player whose creation failed part-way still
// has nBuffers 0, so each n is refused for it.
IDirectSoundBuffer* BufferAt(DSSOUNDDATA* lpSound, int n) {
  if (g_DS.lpDS == nullptr || lpSound == nullptr || lpSound->lplpBuffer == nullptr) return nullptr;
  if (n < 0 || n >= lpSound->nBuffers) return nullptr;
  return lpSound->lplpBuffer[n];
}
}  // namespace

bool DSIsAvailable() { return g_DS.lpDS != nullptr; }
void DSForceNoDevice(bool bNone) { g_bForceNoDevice = bNone; }

bool DS_Init(HWND hWnd, int nSamplesPerSec, int nBitsPerSample, int nChannels) {
  int nDevices = 0;
  if (!g_bForceNoDevice) DirectSoundEnumerateA(CountDevice, &nDevices);
  if (nDevices == 0) return false;

  if (FAILED(DirectSoundCreate(nullptr, &g_DS.lpDS, nullptr))) {
    g_DS.lpDS = nullptr;
    TraceLog("DIRECTSOUNDCREATE_ERR!");
    return false;
  }
  // Must come before SetFormat below: DirectSound refuses a format change on the primary buffer at
  // the normal level.
  if (FAILED(g_DS.lpDS->SetCooperativeLevel(hWnd, DSSCL_PRIORITY))) {
    TraceLog("SETCOOPERATIVELEVEL_ERR!");
    g_DS.lpDS->Release();
    g_DS.lpDS = nullptr;
    return false;
  }
  DSBUFFERDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
  if (FAILED(g_DS.lpDS->CreateSoundBuffer(&desc, &g_DS.lpPrimary, nullptr))) {
    TraceLog("CREATESOUNDBUFFER_ERR!");
    g_DS.lpPrimary = nullptr;
    g_DS.lpDS->Release();
    g_DS.lpDS = nullptr;
    return false;
  }
  WAVEFORMATEX wfx = {};
  wfx.wFormatTag = WAVE_FORMAT_PCM;
  wfx.nChannels = WORD(nChannels);
  wfx.nSamplesPerSec = DWORD(nSamplesPerSec);
  wfx.wBitsPerSample = WORD(nBitsPerSample);
  // The values from DSInitGame give 8 / 8 * 1 = 1 byte per sample frame and so 22050 bytes a
  // second.
  wfx.nBlockAlign = WORD(nBitsPerSample / 8 * nChannels);
  wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
  wfx.cbSize = 18;
  g_DS.lpPrimary->SetFormat(&wfx);  // a device that keeps its own format still plays

  g_DS.lpPlayers = nullptr;
  return true;
}

bool DSInitGame(HWND hWnd) {
  if (DS_Init(hWnd, 22050, 8, 1)) return true;
  TraceLog("DS_Init失敗！");
  LogReport("DSInit Err");
  return false;
}

int DSCreateSounds(cVector<DSSOUNDDATA>* lpPlayers, cVector<DSSOUNDINFO>* lpInfos, int nVolume) {
  // Registered even when lpInfos is null; no player is created then, but DSRelease still walks the
  // list.
  g_DS.lpPlayers = lpPlayers;
  if (lpPlayers == nullptr || lpInfos == nullptr) return 1;
  for (int i = 0; i < static_cast<int>(lpPlayers->size()); ++i) {
    DSSOUNDDATA& player = lpPlayers->At(i);
    // Skipping players that have an array keeps DSCreateSound's memset from dropping their buffer
    // pointers.
    if (player.lplpBuffer != nullptr) continue;
    const DSSOUNDINFO& info = lpInfos->At(i);
    // An nVolume of 0 selects the definition's own volume, although 0 is also full volume in these
    // units.
    DSCreateSound(&player, info.szFile, info.nBuffers, nVolume != 0 ? nVolume : info.nVolume);
  }
  return 1;
}

bool DSCreateSound(DSSOUNDDATA* lpSound, const char* lpFile, int nBuffers, int nVolume) {
  // Counts as success without a device and leaves *lpSound untouched.
  if (g_DS.lpDS == nullptr) return true;
  // Restarts the program's shared stopwatch, so later GetElapsed and GetLapTime values count from
  // here; the returned time is not used.
  GetElapsed(1);
  std::memset(lpSound, 0, sizeof *lpSound);
  if (nBuffers < 1) return false;
  lpSound->lplpBuffer = new (std::nothrow) IDirectSoundBuffer*[nBuffers];
  if (lpSound->lplpBuffer == nullptr) {
    TraceLog("%sのメモリ確保失敗！", lpFile);
    return false;
  }
  // new leaves the pointers unset; the nulls let DSFreeSound see that the first buffer is missing
  // when its file could not be loaded.
  for (int i = 0; i < nBuffers; ++i) lpSound->lplpBuffer[i] = nullptr;

  if (!DSCreateBuffer(&lpSound->lplpBuffer[0], lpFile)) return false;
  for (int i = 1; i < nBuffers; ++i) {
    // A duplicate shares the sample memory but has its own play position and volume, so a sound
    // can overlap itself.
    if (FAILED(g_DS.lpDS->DuplicateSoundBuffer(lpSound->lplpBuffer[0],
                                               &lpSound->lplpBuffer[i]))) {
      lpSound->lplpBuffer[i] = nullptr;
      TraceLog("%sのメモリ共用バッファの生成失敗！", lpFile);
      return false;
    }
  }
  // Set once all the buffers exist, and before the volume loop: DSSetVolume goes through BufferAt,
  // which refuses numbers from nBuffers up.
  lpSound->nBuffers = nBuffers;
  std::snprintf(lpSound->szName, sizeof lpSound->szName, "%s", lpFile);
  if (nVolume != 0)
    for (int i = 0; i < nBuffers; ++i) DSSetVolume(lpSound, i, nVolume, 0);
  return true;
}

bool DSCreateBuffer(IDirectSoundBuffer** lplpBuffer, const char* lpFile) {
  if (g_DS.lpDS == nullptr) return true;
  WAVEDATA wave;
  if (!LoadWave(lpFile, &wave)) {
    LogReport("%s の読み込みに失敗しました！", lpFile);
    return false;
  }
  DSBUFFERDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                 DSBCAPS_GETCURRENTPOSITION2;
  desc.dwBufferBytes = wave.dwSize;
  // desc only points at the format record, so wave must stay unchanged until CreateSoundBuffer
  // returns.
  desc.lpwfxFormat = &wave.wfx;
  if (FAILED(g_DS.lpDS->CreateSoundBuffer(&desc, lplpBuffer, nullptr))) {
    *lplpBuffer = nullptr;
    TraceLog("%s生成失敗！", lpFile);
    FreeWave(&wave);
    return false;
  }
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  if (SUCCEEDED((*lplpBuffer)->Lock(0, wave.dwSize, &p1, &n1, &p2, &n2, 0))) {
    // The lock may come in two parts; never copy more than the wave holds.
    const DWORD c1 = n1 < wave.dwSize ? n1 : wave.dwSize;
    std::memcpy(p1, wave.lpData, c1);
    if (p2 != nullptr && c1 < wave.dwSize) {
      // If the first part took 600 of 1000 bytes, at most the remaining 400 are copied here.
      const DWORD c2 = n2 < wave.dwSize - c1 ? n2 : wave.dwSize - c1;
      std::memcpy(p2, wave.lpData + c1, c2);
    }
    (*lplpBuffer)->Unlock(p1, n1, p2, n2);
  }
  FreeWave(&wave);
  return true;
}

// With 3 buffers, successive plays use 0, 1, 2, 0; the fourth cuts off the first if that is still
// sounding. Stop and position 0 are needed because Play on a running buffer would not start it
// again from the beginning.
void DSPlay(DSSOUNDDATA* lpSound, DWORD dwFlags) {
  IDirectSoundBuffer* buffer = BufferAt(lpSound, lpSound ? lpSound->nNext : 0);
  if (buffer == nullptr) return;
  buffer->Stop();
  buffer->SetCurrentPosition(0);
  buffer->Play(0, 0, dwFlags);
  if (++lpSound->nNext >= lpSound->nBuffers) lpSound->nNext = 0;
}

// nAxes 3 with left and up edges gives two plays, on successive buffers if the player has several;
// left and right together give one. nSlot must be an index in the registered list.
void PlayCursorSound(int nEdge, int nAxes, int nSlot) {
  if (g_DS.lpPlayers == nullptr) return;
  if ((nAxes & 1) && (nEdge & (kEdgeLeft | kEdgeRight))) DSPlay(&g_DS.lpPlayers->At(nSlot), 0);
  if ((nAxes & 2) && (nEdge & (kEdgeUp | kEdgeDown))) DSPlay(&g_DS.lpPlayers->At(nSlot), 0);
}

int DSSetVolume(DSSOUNDDATA* lpSound, int nBuffer, int nVolume, int bRelative) {
  IDirectSoundBuffer* buffer = BufferAt(lpSound, nBuffer);
  if (buffer == nullptr) return 0;
  long v = nVolume;
  if (bRelative) {
    LONG current = 0;
    buffer->GetVolume(&current);
    // A buffer at -9500 changed by -1000 gives -10500, which the limits below raise to -10000.
    v += current;
  }
  if (v < DSBVOLUME_MIN) v = DSBVOLUME_MIN;
  if (v > DSBVOLUME_MAX) v = DSBVOLUME_MAX;
  buffer->SetVolume(v);
  return int(v);
}

// A result of 0 can mean full volume or no buffer.
int DSGetVolume(DSSOUNDDATA* lpSound, int nBuffer) {
  IDirectSoundBuffer* buffer = BufferAt(lpSound, nBuffer);
  if (buffer == nullptr) return 0;
  LONG v = 0;
  buffer->GetVolume(&v);
  return int(v);
}

// Returns without freeing once lpDS is null, so players must be freed while the device is still
// open.
void DSFreeSound(DSSOUNDDATA* lpSound) {
  if (g_DS.lpDS == nullptr || lpSound == nullptr || lpSound->lplpBuffer == nullptr) return;
  for (int i = lpSound->nBuffers - 1; i >= 1; --i)
    if (lpSound->lplpBuffer[i]) lpSound->lplpBuffer[i]->Release();
  // A player whose creation failed part-way has nBuffers 0 but may hold its first buffer.
  if (lpSound->lplpBuffer[0]) lpSound->lplpBuffer[0]->Release();
  delete[] lpSound->lplpBuffer;
  lpSound->lplpBuffer = nullptr;
  lpSound->nBuffers = 0;
  lpSound->nNext = 0;
}

// The players go first, because DSFreeSound does nothing without lpDS. Resetting g_DS also ends
// the registration, so a second call finds only nulls; g_bForceNoDevice lies outside it and keeps
// its value.
void DSRelease() {
  if (g_DS.lpPlayers != nullptr)
    for (int i = 0; i < static_cast<int>(g_DS.lpPlayers->size()); ++i)
      DSFreeSound(&g_DS.lpPlayers->At(i));
  if (g_DS.lpPrimary) g_DS.lpPrimary->Release();
  if (g_DS.lpDS) g_DS.lpDS->Release();
  g_DS = DSSTATE();
}

// Reads the whole file, has ParseWave check it and locate the samples, then copies those into an
// array of their own. *lpWave is cleared first, so after a false result lpData is null and there
// is nothing to free.
bool LoadWave(const char* lpFile, WAVEDATA* lpWave) {
  std::memset(lpWave, 0, sizeof *lpWave);
  HANDLE h = CreateFileA(lpFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(h, &high);
  // high is non-zero from 4 GB up; such a size would not fit the DWORD used below.
  if (size == INVALID_FILE_SIZE || high != 0) {
    CloseHandle(h);
    return false;
  }
  // An empty file still gets a 1-byte array; ReadFile then reads 0 bytes and ParseWave is given
  // size 0.
  BYTE* file = new (std::nothrow) BYTE[size ? size : 1];
  DWORD got = 0;
  const bool read = file != nullptr && ReadFile(h, file, size, &got, nullptr) && got == size;
  CloseHandle(h);
  if (!read) {
    delete[] file;
    return false;
  }
  WaveImage image;
  const eWaveParse result = ParseWave(file, size, &image);
  if (result == kWaveNotRiff)
    LogReport("%s の読み込みに失敗しました…\n不正なファイルです。", lpFile);
  if (result == kWaveBadFormat)
    LogReport("%s の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。"
              "本ソフトではWave拡張フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。",
              lpFile);
  if (result != kWaveOk) {
    delete[] file;
    return false;
  }
  lpWave->lpData = new (std::nothrow) BYTE[image.dataSize];
  if (lpWave->lpData == nullptr) {
    delete[] file;
    return false;
  }
  std::memcpy(lpWave->lpData, file + image.dataOffset, image.dataSize);
  lpWave->dwSize = DWORD(image.dataSize);
  const WaveFormat& f = image.format;
  lpWave->wfx.wFormatTag = f.wFormatTag;
  lpWave->wfx.nChannels = f.nChannels;
  lpWave->wfx.nSamplesPerSec = f.nSamplesPerSec;
  lpWave->wfx.nAvgBytesPerSec = f.nAvgBytesPerSec;
  lpWave->wfx.nBlockAlign = f.nBlockAlign;
  lpWave->wfx.wBitsPerSample = f.wBitsPerSample;
  lpWave->wfx.cbSize = f.cbSize;
  delete[] file;
  return true;
}

// delete[] accepts null and the pointer is cleared, so a repeated call has no effect.
void FreeWave(WAVEDATA* lpWave) {
  delete[] lpWave->lpData;
  lpWave->lpData = nullptr;
  lpWave->dwSize = 0;
}
